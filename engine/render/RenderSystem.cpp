#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/FramePacer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderablesVersion.h"

namespace ew {

namespace {

const Material& DefaultMaterial() {
    static const Material standard;
    return standard;
}

// What merged meshes are drawn with: their parts' values are in the vertices.
const Material& MergedMaterial(bool unlit) {
    static const Material standard("Standard");
    static const Material unlitMaterial("Unlit");
    return unlit ? unlitMaterial : standard;
}

void HashMix(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::uint64_t FloatBits(float f) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof f);
    return bits;
}

// Values each instance carries itself: "_Color" always, and on the shaders
// that take them per instance (or per vertex, merged) the surface values.
bool PerInstance(const Material& m, const std::string& property) {
    if (property == "_Color") return true;
    return StaticBatcher::Mergeable(m) && (property == "_EmissionColor" || property == "_Glossiness");
}

// A key over the mesh and everything of the material that is not per instance.
std::uint64_t BatchKey(const Mesh& mesh, const Material& m) {
    std::uint64_t h = mesh.id();
    HashMix(h, std::hash<std::string>{}(m.shader()));
    for (const auto& [name, value] : m.floats()) {
        if (PerInstance(m, name)) continue;
        HashMix(h, std::hash<std::string>{}(name));
        HashMix(h, FloatBits(value));
    }
    for (const auto& [name, c] : m.colors()) {
        if (PerInstance(m, name)) continue;
        HashMix(h, std::hash<std::string>{}(name));
        HashMix(h, FloatBits(c.r) ^ (FloatBits(c.g) << 32));
        HashMix(h, FloatBits(c.b) ^ (FloatBits(c.a) << 32));
    }
    return h;
}

// Whether two property maps hold the same values where not per instance.
template <class Map, class Equal>
bool SameShared(const Material& a, const Map& ma, const Material& b, const Map& mb, Equal equal) {
    const auto skip = [](const Material& m, const Map& map, auto it) {
        while (it != map.end() && PerInstance(m, it->first))
            ++it;
        return it;
    };
    auto ia = skip(a, ma, ma.begin());
    auto ib = skip(b, mb, mb.begin());
    while (ia != ma.end() && ib != mb.end()) {
        // Exact values: batching must never change what a cell shows.
        if (ia->first != ib->first || !equal(ia->second, ib->second)) return false;
        ia = skip(a, ma, ++ia);
        ib = skip(b, mb, ++ib);
    }
    return ia == ma.end() && ib == mb.end();
}

bool SameBatch(const Mesh& meshA, const Material& a, const Mesh& meshB, const Material& b) {
    if (meshA.id() != meshB.id() || a.shader() != b.shader()) return false;
    const auto sameFloat = [](float x, float y) { return x == y; };
    const auto sameColor = [](const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    return SameShared(a, a.floats(), b, b.floats(), sameFloat) &&
           SameShared(a, a.colors(), b, b.colors(), sameColor);
}

// A fast digest over plain bytes: four independent lanes of eight bytes, so
// the multiplications overlap, then the tail eight and one at a time.
std::uint64_t MixBytes(std::uint64_t h, const void* data, std::size_t size) {
    constexpr std::uint64_t kPrime = 0x9e3779b97f4a7c15ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    if (size >= 32) {
        std::uint64_t lanes[4] = {h, h ^ 0x6a09e667f3bcc908ull, h ^ 0xbb67ae8584caa73bull,
                                  h ^ 0x3c6ef372fe94f82bull};
        for (; i + 32 <= size; i += 32) {
            for (int k = 0; k < 4; ++k) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + i + 8 * k, 8);
                lanes[k] = (lanes[k] ^ word) * kPrime;
                lanes[k] ^= lanes[k] >> 29;
            }
        }
        h = lanes[0];
        for (int k = 1; k < 4; ++k)
            h = (h ^ lanes[k]) * kPrime;
    }
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

template <class T>
std::uint64_t Mix(std::uint64_t h, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return MixBytes(h, &value, sizeof value);
}

// Whether the material's look moves with the frame's time: the ghost shader's
// noisy front, which shows while a ghost cell is not fully solid.
bool ShowsTime(const Material& m) {
    return m.shader() == "Ghost" && m.HasFloat("_Dissitive") && m.GetFloat("_Dissitive") < 0.999f;
}

}  // namespace

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes)
            p /= glm::length(Vector3(p));
    }
    bool Touches(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes) {
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

namespace {

// A sphere around the mesh's bounds, in its own space.
Vector4 LocalSphere(const Mesh& mesh) {
    const Vector3 low = mesh.boundsMin(), high = mesh.boundsMax();
    return Vector4((low + high) * 0.5f, glm::length(high - low) * 0.5f);
}

// That sphere moved by the model matrix (grown by its largest scale).
Vector4 WorldSphere(const Vector4& local, const Matrix4& model) {
    const Vector3 centre = Vector3(model * Vector4(Vector3(local), 1.0f));
    const float longest = std::max({glm::dot(Vector3(model[0]), Vector3(model[0])),
                                    glm::dot(Vector3(model[1]), Vector3(model[1])),
                                    glm::dot(Vector3(model[2]), Vector3(model[2]))});
    return Vector4(centre, local.w * std::sqrt(longest));
}

Vector4 BoundingSphere(const Mesh& mesh, const Matrix4& model) {
    return WorldSphere(LocalSphere(mesh), model);
}

float Luminance(const Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// std::stable_sort's order through a buffer kept across frames (it would ask
// the heap for a fresh one on every call): insertion-sorted runs, then
// merges, which take the earlier run's item first on a tie.
template <class T, class Less>
void StableSort(std::vector<T>& items, std::vector<T>& buffer, Less less) {
    constexpr std::size_t kRun = 16;
    const std::size_t n = items.size();
    for (std::size_t start = 0; start < n; start += kRun) {
        const std::size_t end = std::min(n, start + kRun);
        for (std::size_t i = start + 1; i < end; ++i) {
            T item = std::move(items[i]);
            std::size_t j = i;
            for (; j > start && less(item, items[j - 1]); --j)
                items[j] = std::move(items[j - 1]);
            items[j] = std::move(item);
        }
    }
    if (n <= kRun) return;
    buffer.resize(n);
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            const auto first = from->begin();
            const std::size_t mid = std::min(n, low + width), high = std::min(n, low + 2 * width);
            std::merge(first + static_cast<std::ptrdiff_t>(low), first + static_cast<std::ptrdiff_t>(mid),
                       first + static_cast<std::ptrdiff_t>(mid), first + static_cast<std::ptrdiff_t>(high),
                       to->begin() + static_cast<std::ptrdiff_t>(low), less);
        }
        std::swap(from, to);
    }
    // Swapping hands the buffer's room to the list and back: no copy, no allocation.
    if (from != &items) items.swap(buffer);
}

std::size_t SlotOf(std::uint64_t key, std::size_t tableSize) {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 32) & (tableSize - 1);
}

}  // namespace

RenderSystem::RenderSystem(World& /*world*/) {}

bool RenderSystem::IsTransparent(const Material& material) {
    const std::string& s = material.shader();
    if (s == "Ghost" || s == "Dissolve" || s == "Particles") return true;
    if ((s == "Standard" || s == "Unlit") && material.HasColor("_Color")) return material.color().a < 0.999f;
    return false;
}

void RenderSystem::Gather(World& world) {
    if (gatheredWorld_ == &world && gatheredVersion_ == RenderablesVersion::Current()) return;
    gatheredWorld_ = &world;
    gatheredVersion_ = RenderablesVersion::Current();
    // Only enabled ones: a component that is listed can only go away after
    // its OnDisable, which moves the version, so no pointer here outlives it.
    const auto gather = [&world](auto& list) {
        using T = std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>;
        list.clear();
        for (T* item : world.FindObjectsOfType<T>()) {
            if (item->enabled()) list.push_back(item);
        }
    };
    gather(cameras_);
    gather(lights_);
    // Renderers keep what was known of them (their merge state above all)
    // while they stay; the types and the mesh filter are looked up here once.
    drawableScratch_.swap(drawables_);
    drawables_.clear();
    std::unordered_map<std::uint64_t, std::size_t> previous;
    const auto key = [](ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; };
    for (std::size_t i = 0; i < drawableScratch_.size(); ++i)
        previous.emplace(key(drawableScratch_[i].id), i);
    for (Renderer* renderer : world.FindObjectsOfType<Renderer>()) {
        if (!renderer->enabled()) continue;
        Drawable d;
        auto found = previous.find(key(renderer->Id()));
        if (found != previous.end() && drawableScratch_[found->second].renderer == renderer) {
            d = drawableScratch_[found->second];
            drawableScratch_[found->second].renderer = nullptr;  // taken over
        } else {
            d.renderer = renderer;
            d.id = renderer->Id();
        }
        d.particles = dynamic_cast<ParticleSystem*>(renderer);
        d.meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
        d.filter = renderer->gameObject().GetComponent<MeshFilter>();
        d.root = renderer->transform().root()->gameObject().Id();
        drawables_.push_back(d);
    }
    // Those switched off or gone leave their merged groups.
    for (Drawable& gone : drawableScratch_) {
        if (!gone.renderer) continue;
        batcher_.Forget(gone.still);
        models_.Leave(gone.part);
    }
    drawableScratch_.clear();
}

void RenderSystem::SetStaticMerging(bool on) {
    if (on == staticMerging_) return;
    staticMerging_ = on;
    ForgetMerging();
}

void RenderSystem::SetInstancing(bool on) {
    if (on == instancing_) return;
    instancing_ = on;
    ForgetMerging();
}

void RenderSystem::ForgetMerging() {
    batcher_.Clear();
    models_.Clear();
    for (Drawable& d : drawables_) {
        d.still = StaticBatcher::PartState{};
        d.part = ModelBatcher::PartState{};
    }
}

void RenderSystem::NoteSolid(Drawable& d, const Transform& transform, const Material& material) {
    const std::uint64_t placed = transform.solidStamp(), look = material.solidVersion();
    if (placed != d.solidPlaced || look != d.solidMaterial) ++solidChanges_;
    d.solidPlaced = placed;
    d.solidMaterial = look;
}

double RenderSystem::ambientRateNow() const {
    return now_ - lastInputTime_ >= kLongQuietSeconds ? ambientRate_ / 2.0 : ambientRate_;
}

double RenderSystem::SecondsUntilAmbientFrame() const {
    if (!ambientHeld_ || ambientRate_ <= 0.0) return 1e30;
    return std::max(0.0, lastDrawnTime_ + 1.0 / ambientRateNow() - now_);
}

void RenderSystem::Refresh(Drawable& d, const Material& material, const Mesh& mesh) const {
    if (d.materialVersion == material.version() && d.meshId == mesh.id()) return;
    d.materialVersion = material.version();
    d.meshId = mesh.id();
    d.batchKey = BatchKey(mesh, material);
    d.transparent = IsTransparent(material);
    d.color = material.HasColor("_Color") ? material.color() : Color::White();
    d.surface = StaticBatcher::SurfaceOf(material);
}

int RenderSystem::FindBatch(std::uint64_t key) const {
    for (std::size_t i = SlotOf(key, batchTable_.size());; i = (i + 1) & (batchTable_.size() - 1)) {
        const BatchSlot& slot = batchTable_[i];
        if (slot.batch < 0) return -1;
        if (slot.key == key) return slot.batch;
    }
}

void RenderSystem::AddBatch(std::uint64_t key, int batch) {
    std::size_t i = SlotOf(key, batchTable_.size());
    while (batchTable_[i].batch >= 0)
        i = (i + 1) & (batchTable_.size() - 1);
    batchTable_[i] = {key, batch};
}

void RenderSystem::Render(World& world) {
    drewLastFrame_ = false;
    if (!device_) return;
    Gather(world);
    cameraOrder_.clear();
    for (Camera* camera : cameras_) {
        if (camera->enabled()) cameraOrder_.push_back(camera);
    }
    StableSort(cameraOrder_, cameraScratch_, [](const Camera* a, const Camera* b) {
        if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr))
            return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    // The player's input, in unscaled time: the quiet that lets ambient
    // frames slow down counts from the last of it (or from the first frame).
    now_ = world.clock().unscaledTime;
    if (!sawTime_ || Input::PlayerInputThisFrame()) lastInputTime_ = now_;
    sawTime_ = true;
    // Build every view first: the digest of them all says whether to draw.
    if (cameraFrames_.size() < cameraOrder_.size()) cameraFrames_.resize(cameraOrder_.size());
    std::uint64_t digest = Mix(0x6a09e667f3bcc908ull, Redraw::Requests());
    digest = Mix(digest, cameraOrder_.size());
    for (std::size_t i = 0; i < cameraOrder_.size(); ++i) {
        BuildFrame(world, *cameraOrder_[i], cameraFrames_[i]);
        digest = Mix(digest, Digest(cameraFrames_[i]));
    }
    digest |= 1u;  // 0 means nothing drawn yet
    // Everything but ambient motion: what the walk met changing, the views,
    // lights and requests.
    std::uint64_t solid = Mix(0x510e527fade682d1ull, Redraw::Requests());
    solid = Mix(solid, RenderablesVersion::Current());
    solid = Mix(solid, solidChanges_);
    for (Light* light : lights_) {
        solid = Mix(solid, light->transform().solidStamp());
        solid = Mix(solid, light->solidStamp());
    }
    for (std::size_t i = 0; i < cameraOrder_.size(); ++i)
        solid = Mix(solid, SolidDigest(cameraFrames_[i]));
    solid |= 1u;
    FramePacer::NoteRendered();
    cameraCount_ = cameraOrder_.size();
    if (skipUnchanged_ && digest == drawnDigest_) {
        ++framesSkipped_;
        ambientHeld_ = false;
        return;
    }
    // Only ambient motion changed, the player is quiet and the last picture
    // is younger than an ambient frame: keep it a little longer.
    if (skipUnchanged_ && ambientRate_ > 0.0 && solid == drawnSolid_ &&
        now_ - lastInputTime_ >= kQuietSeconds && now_ - lastDrawnTime_ < 1.0 / ambientRateNow() - 1e-9) {
        ++framesAmbientHeld_;
        ambientHeld_ = true;
        return;
    }
    ambientHeld_ = false;
    drawnDigest_ = digest;
    drawnSolid_ = solid;
    lastDrawnTime_ = now_;
    drewLastFrame_ = true;
    ++framesDrawn_;
    device_->BeginFrame();
    drewScreen_ = false;
    for (std::size_t i = 0; i < cameraOrder_.size(); ++i) {
        device_->Render(cameraFrames_[i]);
        if (!cameraOrder_[i]->targetTexture) drewScreen_ = true;
    }
    // The interface over the scene; on a screen no camera drew (a menu
    // without a 3D view) it clears the picture first.
    if (interface_ && (!interface_->empty() || !drewScreen_)) {
        interface_->clearScreen = !drewScreen_;
        device_->RenderInterface(*interface_);
    }
}

bool RenderSystem::ReadPixels(const RenderTexture* target, Image& out) {
    if (!device_) {
        Log::Error("RenderSystem: no render device, there is no picture to read");
        return false;
    }
    return device_->ReadPixels(target, out);
}

std::uint64_t RenderSystem::Digest(const RenderFrame& frame) const {
    // Everything the device reads, as the device reads it. Materials count by
    // their version, meshes by id and version; pointers to targets by their
    // description.
    const RenderView& v = frame.view;
    std::uint64_t h = Mix(0xbb67ae8584caa73bull, v.view);
    h = Mix(h, v.projection);
    h = Mix(h, v.cameraPosition);
    h = Mix(h, static_cast<int>(v.clear));
    h = Mix(h, v.background);
    h = Mix(h, v.skyTop);
    h = Mix(h, v.skyHorizon);
    h = Mix(h, v.ground);
    h = Mix(h, v.seeThrough);
    h = Mix(h, v.width);
    h = Mix(h, v.height);
    h = Mix(h, reinterpret_cast<std::uintptr_t>(v.target));
    if (v.target) h = Mix(h, v.target->version());
    h = Mix(h, static_cast<int>(frame.hasSun) | static_cast<int>(frame.sunShadows) << 1);
    h = Mix(h, frame.sunDirection);
    h = Mix(h, frame.sunColor);
    h = Mix(h, frame.sunViewProjection);
    h = Mix(h, frame.ambientTop);
    h = Mix(h, frame.ambientBottom);
    for (const PointLightData& light : frame.pointLights) {
        h = Mix(h, light.position);
        h = Mix(h, light.color);
        h = Mix(h, light.range);
    }
    h = MixBytes(h, frame.instances.data(), frame.instances.size() * sizeof(DrawInstance));
    h = MixBytes(h, frame.bones.data(), frame.bones.size() * sizeof(BoneMatrix));
    bool showsTime = false;
    for (const auto* list : {&frame.opaque, &frame.transparent}) {
        h = Mix(h, list->size());
        for (const DrawBatch& b : *list) {
            h = Mix(h, b.mesh ? b.mesh->id() : 0);
            h = Mix(h, b.mesh ? b.mesh->version() : 0);
            h = Mix(h, reinterpret_cast<std::uintptr_t>(b.material));
            h = Mix(h, b.material ? b.material->version() : 0);
            h = Mix(h, b.firstInstance);
            h = Mix(h, b.instanceCount);
            h = Mix(h, b.firstBone);
            h = Mix(h, b.bonesPerInstance);
            h = Mix(h, static_cast<int>(b.castShadows) | static_cast<int>(b.billboards) << 1);
            if (b.material && ShowsTime(*b.material)) showsTime = true;
        }
    }
    if (showsTime) h = Mix(h, frame.time);
    return h;
}

std::uint64_t RenderSystem::SolidDigest(const RenderFrame& frame) const {
    // The view as the device reads it; the point lights not at all by place
    // (an ambient part may carry one).
    const RenderView& v = frame.view;
    std::uint64_t h = Mix(0x9b05688c2b3e6c1full, v.view);
    h = Mix(h, v.projection);
    h = Mix(h, static_cast<int>(v.clear));
    h = Mix(h, v.background);
    h = Mix(h, v.skyTop);
    h = Mix(h, v.skyHorizon);
    h = Mix(h, v.ground);
    h = Mix(h, v.width);
    h = Mix(h, v.height);
    h = Mix(h, reinterpret_cast<std::uintptr_t>(v.target));
    if (v.target) h = Mix(h, v.target->version());
    h = Mix(h, static_cast<int>(frame.hasSun) | static_cast<int>(frame.sunShadows) << 1);
    h = Mix(h, frame.sunDirection);
    h = Mix(h, frame.sunColor);
    h = Mix(h, frame.ambientTop);
    h = Mix(h, frame.ambientBottom);
    // The point lights' values count through their own solid stamps (a
    // flickering candle is ambient motion), so only their number is here.
    return Mix(h, frame.pointLights.size());
}

void RenderSystem::AddMergedGroups(const Frustum& frustum, RenderFrame& frame) {
    if (batcher_.anyDirty()) {
        members_.clear();
        for (Drawable& d : drawables_) {
            if (!d.still.merged()) continue;
            const Material& material =
                d.renderer->materials().empty() ? DefaultMaterial() : d.renderer->materials()[0];
            const Mesh& mesh = *d.filter->mesh();
            members_.push_back({&d.still, &mesh, &material, BoundingSphere(mesh, d.still.model)});
        }
        batcher_.Rebuild(members_);
    }
    for (const StaticBatcher::Group& g : batcher_.groups()) {
        if (g.members == 0 || g.mesh->indices().empty()) continue;
        if (g.castShadows) AddCaster(g.low, g.high);
        if (!frustum.Touches(Vector3(g.sphere), g.sphere.w)) continue;
        DrawBatch batch;
        batch.mesh = g.mesh.get();
        batch.material = &MergedMaterial(g.unlit);
        batch.castShadows = g.castShadows;
        batch.distance =
            std::max(0.0f, glm::length(Vector3(g.sphere) - frame.view.cameraPosition) - g.sphere.w);
        const int index = static_cast<int>(frame.opaque.size());
        frame.opaque.push_back(batch);
        frame.opaque.back().instanceCount = 1;
        DrawInstance instance;  // the vertices are in place and coloured
        entries_.push_back({index, batch.distance, g.sphere, instance, -1});
    }
}

void RenderSystem::AddCaster(const Vector3& low, const Vector3& high) {
    casterLow_ = anyCaster_ ? glm::min(casterLow_, low) : low;
    casterHigh_ = anyCaster_ ? glm::max(casterHigh_, high) : high;
    anyCaster_ = true;
}

void RenderSystem::AddModelGroups(const Frustum& frustum, RenderFrame& frame) {
    const std::vector<ModelBatcher::Group>& groups = models_.groups();
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const ModelBatcher::Group& g = groups[gi];
        if (!g.mesh || g.members.empty() || g.mesh->indices().empty()) continue;
        // Each part casts and is culled as it would by itself; the model as a
        // whole is culled by the box around its parts.
        Vector3 low(0.0f), high(0.0f);
        for (std::size_t i = 0; i < g.members.size(); ++i) {
            const Vector4& s = g.members[i].sphere;
            const Vector3 partLow = Vector3(s) - Vector3(s.w), partHigh = Vector3(s) + Vector3(s.w);
            if (g.castShadows) AddCaster(partLow, partHigh);
            low = i == 0 ? partLow : glm::min(low, partLow);
            high = i == 0 ? partHigh : glm::max(high, partHigh);
        }
        const Vector4 sphere((low + high) * 0.5f, glm::length(high - low) * 0.5f);
        if (!frustum.Touches(Vector3(sphere), sphere.w)) continue;
        const auto bones = static_cast<std::uint32_t>(g.members.size());
        if (g.dissolve) {
            // Among the see-through draws, far to near; its bones go first.
            DrawBatch batch;
            batch.mesh = g.mesh.get();
            batch.material = g.frameMaterial;
            batch.firstInstance = static_cast<std::uint32_t>(frame.instances.size());
            batch.instanceCount = 1;
            batch.firstBone = static_cast<std::uint32_t>(frame.bones.size());
            batch.bonesPerInstance = bones;
            batch.castShadows = false;
            batch.distance = glm::length(Vector3(sphere) - frame.view.cameraPosition);
            frame.instances.push_back(DrawInstance{});
            instanceSpheres_.push_back(sphere);
            for (const ModelBatcher::Member& m : g.members)
                frame.bones.push_back(BoneMatrix::Of(m.model));
            frame.transparent.push_back(batch);
            continue;
        }
        std::uint64_t key = g.mesh->id() * 0x9e3779b97f4a7c15ull + (g.castShadows ? 1 : 2);
        int batchIndex = -1;
        for (;;) {
            const int found = FindBatch(key);
            if (found < 0) break;
            const DrawBatch& other = frame.opaque[static_cast<std::size_t>(found)];
            // One draw carries at most kMaxBones matrices.
            if (other.mesh == g.mesh.get() && other.castShadows == g.castShadows &&
                (other.instanceCount + 1) * bones <= static_cast<std::uint32_t>(RenderFrame::kMaxBones)) {
                batchIndex = found;
                break;
            }
            ++key;
        }
        if (batchIndex < 0) {
            batchIndex = static_cast<int>(frame.opaque.size());
            AddBatch(key, batchIndex);
            DrawBatch batch;
            batch.mesh = g.mesh.get();
            batch.material = &MergedMaterial(g.unlit);
            batch.castShadows = g.castShadows;
            batch.bonesPerInstance = bones;
            frame.opaque.push_back(batch);
        }
        DrawBatch& batch = frame.opaque[static_cast<std::size_t>(batchIndex)];
        const float distance = glm::length(Vector3(sphere) - frame.view.cameraPosition);
        batch.distance = batch.instanceCount == 0 ? distance : std::min(batch.distance, distance);
        batch.instanceCount++;
        entries_.push_back({batchIndex, distance, sphere, DrawInstance{}, static_cast<int>(gi)});
    }
}

void RenderSystem::BuildFrame(World& world, const Camera& camera, RenderFrame& frame) {
    frame.Clear();
    RenderView& view = frame.view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.cameraPosition = camera.eyePosition();
    view.clear = camera.clearFlags;
    view.background = camera.backgroundColor;
    view.skyTop = camera.skyTopColor;
    view.skyHorizon = camera.skyHorizonColor;
    view.ground = camera.groundColor;
    view.seeThrough = camera.seeThrough;
    view.width = camera.pixelWidth();
    view.height = camera.pixelHeight();
    view.target = camera.targetTexture.get();
    frame.time = static_cast<float>(world.clock().time);
    // The ambient light follows the sky, so a scene's colours stay in key.
    frame.ambientTop = camera.skyTopColor * 0.55f + Color(0.12f, 0.12f, 0.12f, 0.0f);
    frame.ambientBottom = camera.groundColor * 0.5f;
    frame.ambientTop.a = frame.ambientBottom.a = 1.0f;

    const Matrix4 viewProjection = view.projection * view.view;
    const Frustum frustum(viewProjection);
    Gather(world);
    entries_.clear();
    anyCaster_ = false;
    instanceSpheres_.clear();
    // Room for every renderer being its own batch, at most half full, so a
    // probe always ends on an empty slot.
    std::size_t tableSize = 16;
    while (tableSize < drawables_.size() * 2)
        tableSize *= 2;
    batchTable_.assign(tableSize, BatchSlot{});
    // Parts settle into merged groups once per world frame, not per camera.
    const bool offerToBatcher =
        staticMerging_ && instancing_ && !cameraOrder_.empty() && &camera == cameraOrder_.front();
    if (offerToBatcher) models_.BeginFrame();

    for (Drawable& d : drawables_) {
        Renderer* renderer = d.renderer;
        if (!renderer->enabled()) continue;
        const Material& material =
            renderer->materials().empty() ? DefaultMaterial() : renderer->materials()[0];
        if (ParticleSystem* particles = d.particles) {
            // Sparkles are ambient motion: their mesh moves on every frame.
            NoteSolid(d, particles->transform(), material);
            const Mesh& mesh = particles->mesh();
            if (mesh.indices().empty()) continue;
            DrawBatch batch;
            batch.mesh = &mesh;
            batch.material = &material;
            batch.firstInstance = static_cast<std::uint32_t>(frame.instances.size());
            batch.instanceCount = 1;
            batch.castShadows = false;
            batch.billboards = true;
            batch.distance = glm::length(particles->transform().position() - view.cameraPosition);
            DrawInstance instance;
            instance.color = material.HasColor("_Color") ? material.color() : Color::White();
            frame.instances.push_back(instance);
            instanceSpheres_.emplace_back(0.0f, 0.0f, 0.0f, -1.0f);  // particles are not lit
            frame.transparent.push_back(batch);
            continue;
        }
        MeshRenderer* meshRenderer = d.meshRenderer;
        if (!meshRenderer) continue;
        const MeshFilter* filter = d.filter;
        if (!filter || !filter->mesh() || filter->mesh()->indices().empty()) continue;
        const Mesh& mesh = *filter->mesh();
        Refresh(d, material, mesh);
        const Transform& transform = renderer->transform();
        // A part of the still board that stayed exactly as it was: its merged
        // group draws it, and nothing about it needs looking at again.
        if (offerToBatcher && d.still.group >= 0 && transform.changeStamp() == d.spherePlaced &&
            material.version() == d.still.materialVersion && mesh.id() == d.still.meshId &&
            mesh.version() == d.still.meshVersion && meshRenderer->castShadows == d.still.castShadows)
            continue;
        const Matrix4& model = transform.localToWorldMatrix();
        NoteSolid(d, transform, material);
        if (d.sphereMeshId != mesh.id() || d.sphereMeshVersion != mesh.version()) {
            if (d.sphereMeshId != 0) ++solidChanges_;  // another shape, or the same one edited
            d.localSphere = LocalSphere(mesh);
            d.sphereMeshId = mesh.id();
            d.sphereMeshVersion = mesh.version();
            d.spherePlaced = ~std::uint64_t(0);
        }
        if (d.spherePlaced != transform.changeStamp()) {
            d.sphere = WorldSphere(d.localSphere, model);
            d.spherePlaced = transform.changeStamp();
        }
        const Vector4 sphere = d.sphere;
        if (offerToBatcher) {
            if (d.transparent) {
                // Seen through now (a part fading out): drawn far to near, by
                // itself or with its model's other dissolving parts.
                batcher_.Forget(d.still);
                if (material.shader() == "Dissolve" &&
                    models_.OfferDissolving(d.part, d.root, mesh, material, model, sphere))
                    continue;
                models_.Leave(d.part);
            } else if (batcher_.Offer(d.still, mesh, material, model, meshRenderer->castShadows, sphere)) {
                models_.Pass(d.part, mesh, material, meshRenderer->castShadows);
                continue;  // drawn with its merged group
            } else if (models_.Offer(d.part, d.root, mesh, material, meshRenderer->castShadows, model, sphere,
                                     d.still.moved && d.still.stillFrames < ModelBatcher::kMovingFrames)) {
                continue;  // drawn with its model
            }
        } else if (d.still.merged() || d.part.group >= 0) {
            continue;
        }
        if (meshRenderer->castShadows && !d.transparent)
            AddCaster(Vector3(sphere) - Vector3(sphere.w), Vector3(sphere) + Vector3(sphere.w));
        if (!frustum.Touches(Vector3(sphere), sphere.w)) continue;

        DrawInstance instance;
        instance.model = model;
        instance.color = d.color;
        instance.surface = d.surface;
        if (d.transparent) {
            DrawBatch batch;
            batch.mesh = &mesh;
            batch.material = &material;
            batch.firstInstance = static_cast<std::uint32_t>(frame.instances.size());
            batch.instanceCount = 1;
            batch.castShadows = false;
            batch.distance = glm::length(Vector3(sphere) - view.cameraPosition);
            frame.instances.push_back(instance);
            instanceSpheres_.push_back(sphere);
            frame.transparent.push_back(batch);
            continue;
        }
        int batchIndex = -1;
        if (instancing_) {
            std::uint64_t key = d.batchKey;
            // Walk past hash collisions until the batch really matches.
            for (;;) {
                const int found = FindBatch(key);
                if (found < 0) break;
                const DrawBatch& other = frame.opaque[static_cast<std::size_t>(found)];
                if (other.castShadows == meshRenderer->castShadows && other.material != nullptr &&
                    other.mesh != nullptr && other.mesh->surfaces().empty() &&
                    SameBatch(*other.mesh, *other.material, mesh, material)) {
                    batchIndex = found;
                    break;
                }
                ++key;
            }
            if (batchIndex < 0) AddBatch(key, static_cast<int>(frame.opaque.size()));
        }
        if (batchIndex < 0) {
            DrawBatch batch;
            batch.mesh = &mesh;
            batch.material = &material;
            batch.castShadows = meshRenderer->castShadows;
            batchIndex = static_cast<int>(frame.opaque.size());
            frame.opaque.push_back(batch);
        }
        DrawBatch& batch = frame.opaque[static_cast<std::size_t>(batchIndex)];
        const float distance = glm::length(Vector3(sphere) - view.cameraPosition);
        batch.distance = batch.instanceCount == 0 ? distance : std::min(batch.distance, distance);
        batch.instanceCount++;
        entries_.push_back({batchIndex, distance, sphere, instance, -1});
    }
    if (staticMerging_ && instancing_) {
        AddMergedGroups(frustum, frame);
        if (offerToBatcher) models_.Rebuild();
        AddModelGroups(frustum, frame);
    }

    // Lay the opaque instances out batch by batch, after the transparent
    // ones, each batch near to far: llvmpipe and phones alike skip shading a
    // pixel that the depth test already rejects.
    StableSort(entries_, entryScratch_,
               [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    batchFill_.assign(frame.opaque.size(), 0);
    auto next = static_cast<std::uint32_t>(frame.instances.size());
    auto nextBone = static_cast<std::uint32_t>(frame.bones.size());  // after the see-through ones
    for (std::size_t i = 0; i < frame.opaque.size(); ++i) {
        DrawBatch& batch = frame.opaque[i];
        batch.firstInstance = next;
        batchFill_[i] = next;
        next += batch.instanceCount;
        batch.firstBone = nextBone;
        nextBone += batch.instanceCount * batch.bonesPerInstance;
    }
    frame.instances.resize(next);
    instanceSpheres_.resize(next);
    frame.bones.resize(nextBone);
    for (const Entry& entry : entries_) {
        const DrawBatch& batch = frame.opaque[static_cast<std::size_t>(entry.batch)];
        const std::uint32_t at = batchFill_[static_cast<std::size_t>(entry.batch)]++;
        frame.instances[at] = entry.instance;
        instanceSpheres_[at] = entry.sphere;
        if (entry.modelGroup < 0) continue;
        const ModelBatcher::Group& g = models_.groups()[static_cast<std::size_t>(entry.modelGroup)];
        BoneMatrix* bones =
            &frame.bones[batch.firstBone + (at - batch.firstInstance) * batch.bonesPerInstance];
        for (const ModelBatcher::Member& m : g.members)
            *bones++ = BoneMatrix::Of(m.model);
    }
    StableSort(frame.opaque, batchScratch_,
               [](const DrawBatch& a, const DrawBatch& b) { return a.distance < b.distance; });
    StableSort(frame.transparent, transparentScratch_,
               [](const DrawBatch& a, const DrawBatch& b) { return a.distance > b.distance; });

    ChooseLights(camera, viewProjection, frame);
    ListLightsPerInstance(frame);
    if (frame.sunShadows) FitShadow(frame);
}
void RenderSystem::ListLightsPerInstance(RenderFrame& frame) const {
    // A light adds nothing at its range or beyond (the shaders' falloff
    // reaches zero there), so a light that misses an instance's bounding
    // sphere is left out of its list without changing a pixel.
    for (std::size_t i = 0; i < frame.instances.size(); ++i) {
        const Vector4& sphere = instanceSpheres_[i];
        if (sphere.w < 0.0f) continue;
        DrawInstance& instance = frame.instances[i];
        for (std::size_t l = 0; l < frame.pointLights.size(); ++l) {
            const PointLightData& light = frame.pointLights[l];
            const float reach = light.range + sphere.w;
            const Vector3 d = light.position - Vector3(sphere);
            if (glm::dot(d, d) < reach * reach) instance.AddLight(static_cast<int>(l));
        }
    }
}

void RenderSystem::ChooseLights(const Camera& camera, const Matrix4& viewProjection, RenderFrame& frame) {
    const Frustum frustum(viewProjection);
    const Vector3 eye = camera.eyePosition();
    // A camera takes the sun of its own tree when that tree has one (a film's
    // set keeps its own light whatever scene is loaded beside it), else the
    // brightest anywhere.
    const Transform* cameraRoot = const_cast<Transform&>(camera.transform()).root();
    float bestSun = 0.0f;
    bool ownSun = false;
    candidates_.clear();
    int order = 0;
    for (Light* light : lights_) {
        if (!light->enabled() || light->intensity <= 0.0f) continue;
        const Color c = light->color * light->intensity;
        if (light->type == LightType::Directional) {
            const float brightness = Luminance(c);
            const bool own = light->transform().root() == cameraRoot;
            if ((own && !ownSun) || (own == ownSun && brightness > bestSun)) {
                ownSun = own;
                bestSun = brightness;
                frame.hasSun = true;
                frame.sunDirection = glm::normalize(light->transform().forward());
                frame.sunColor = Color(c.r, c.g, c.b, 1.0f);
                frame.sunShadows = shadows_ && light->shadows;
            }
            continue;
        }
        if (light->range <= 0.0f) continue;
        const Vector3 at = light->transform().position();
        // Lights whose reach touches the view come first; among them the
        // bright and near ones, so the lantern always makes the cut.
        const float nearness = 1.0f / (1.0f + glm::length(at - eye) * 0.1f);
        float score = Luminance(c) * light->range * nearness + 1e-6f;
        if (!frustum.Touches(at, light->range)) score -= 1e6f;
        candidates_.push_back({score, order++, {at, Color(c.r, c.g, c.b, 1.0f), light->range}});
    }
    StableSort(candidates_, candidateScratch_,
               [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    for (const Candidate& candidate : candidates_) {
        if (static_cast<int>(frame.pointLights.size()) >= RenderFrame::kMaxPointLights ||
            candidate.score < 0.0f)
            break;
        frame.pointLights.push_back(candidate.light);
    }
}

void RenderSystem::FitShadow(RenderFrame& frame) const {
    if (!anyCaster_) {
        frame.sunShadows = false;
        return;
    }
    // One sphere around every caster: the boards are small, so one map covers
    // the whole level at a steady texel size.
    const Vector3 low = casterLow_, high = casterHigh_;
    const Vector3 centre = (low + high) * 0.5f;
    const float radius = std::max(glm::length(high - low) * 0.5f, 0.5f);
    const Vector3 dir = frame.sunDirection;
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Matrix4 lightView = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
    const Matrix4 lightProjection =
        glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    frame.sunViewProjection = lightProjection * lightView;
}

}  // namespace ew
