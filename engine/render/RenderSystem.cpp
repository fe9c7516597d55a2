#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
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

void HashMix(std::uint64_t& h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::uint64_t FloatBits(float f) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof f);
    return bits;
}

// A key over the mesh and everything of the material except "_Color", which
// each instance carries itself.
std::uint64_t BatchKey(const Mesh& mesh, const Material& m) {
    std::uint64_t h = mesh.id();
    HashMix(h, std::hash<std::string>{}(m.shader()));
    for (const auto& [name, value] : m.floats()) {
        HashMix(h, std::hash<std::string>{}(name));
        HashMix(h, FloatBits(value));
    }
    for (const auto& [name, c] : m.colors()) {
        if (name == "_Color") continue;
        HashMix(h, std::hash<std::string>{}(name));
        HashMix(h, FloatBits(c.r) ^ (FloatBits(c.g) << 32));
        HashMix(h, FloatBits(c.b) ^ (FloatBits(c.a) << 32));
    }
    return h;
}

bool SameBatch(const Mesh& meshA, const Material& a, const Mesh& meshB, const Material& b) {
    if (meshA.id() != meshB.id() || a.shader() != b.shader() || a.floats() != b.floats()) return false;
    const auto skipColor = [](const Material& m, auto it) {
        while (it != m.colors().end() && it->first == "_Color")
            ++it;
        return it;
    };
    auto ia = skipColor(a, a.colors().begin());
    auto ib = skipColor(b, b.colors().begin());
    while (ia != a.colors().end() && ib != b.colors().end()) {
        // Exact values: batching must never change what a cell shows.
        if (ia->first != ib->first || ia->second.r != ib->second.r || ia->second.g != ib->second.g ||
            ia->second.b != ib->second.b || ia->second.a != ib->second.a)
            return false;
        ia = skipColor(a, ++ia);
        ib = skipColor(b, ++ib);
    }
    return ia == a.colors().end() && ib == b.colors().end();
}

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

// A sphere around the mesh's bounds moved by the model matrix.
Vector4 BoundingSphere(const Mesh& mesh, const Matrix4& model) {
    const Vector3 low = mesh.boundsMin(), high = mesh.boundsMax();
    const Vector3 centre = Vector3(model * Vector4((low + high) * 0.5f, 1.0f));
    const float scale = std::max(
        {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    return Vector4(centre, glm::length(high - low) * 0.5f * scale);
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
    gather(renderers_);
    gather(lights_);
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
    if (!device_) return;
    device_->BeginFrame();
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
    for (Camera* camera : cameraOrder_) {
        BuildFrame(world, *camera, frame_);
        device_->Render(frame_);
    }
}

bool RenderSystem::ReadPixels(const RenderTexture* target, Image& out) {
    if (!device_) {
        Log::Error("RenderSystem: no render device, there is no picture to read");
        return false;
    }
    return device_->ReadPixels(target, out);
}

void RenderSystem::BuildFrame(World& world, const Camera& camera, RenderFrame& frame) {
    frame.Clear();
    RenderView& view = frame.view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.cameraPosition = camera.transform().position();
    view.clear = camera.clearFlags;
    view.background = camera.backgroundColor;
    view.skyTop = camera.skyTopColor;
    view.skyHorizon = camera.skyHorizonColor;
    view.ground = camera.groundColor;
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
    casterSpheres_.clear();
    instanceSpheres_.clear();
    // Room for every renderer being its own batch, at most half full, so a
    // probe always ends on an empty slot.
    std::size_t tableSize = 16;
    while (tableSize < renderers_.size() * 2)
        tableSize *= 2;
    batchTable_.assign(tableSize, BatchSlot{});

    for (Renderer* renderer : renderers_) {
        if (!renderer->enabled()) continue;
        const Material& material =
            renderer->materials().empty() ? DefaultMaterial() : renderer->materials()[0];
        if (auto* particles = dynamic_cast<ParticleSystem*>(renderer)) {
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
        auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
        if (!meshRenderer) continue;
        const MeshFilter* filter = renderer->gameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->mesh() || filter->mesh()->indices().empty()) continue;
        const Mesh& mesh = *filter->mesh();
        const Matrix4& model = renderer->transform().localToWorldMatrix();
        const Vector4 sphere = BoundingSphere(mesh, model);
        if (meshRenderer->castShadows && !IsTransparent(material)) casterSpheres_.push_back(sphere);
        if (!frustum.Touches(Vector3(sphere), sphere.w)) continue;
        const Color color = material.HasColor("_Color") ? material.color() : Color::White();

        if (IsTransparent(material)) {
            DrawBatch batch;
            batch.mesh = &mesh;
            batch.material = &material;
            batch.firstInstance = static_cast<std::uint32_t>(frame.instances.size());
            batch.instanceCount = 1;
            batch.castShadows = false;
            batch.distance = glm::length(Vector3(sphere) - view.cameraPosition);
            DrawInstance instance;
            instance.model = model;
            instance.color = color;
            frame.instances.push_back(instance);
            instanceSpheres_.push_back(sphere);
            frame.transparent.push_back(batch);
            continue;
        }
        int batchIndex = -1;
        if (instancing_) {
            std::uint64_t key = BatchKey(mesh, material);
            // Walk past hash collisions until the batch really matches.
            for (;;) {
                const int found = FindBatch(key);
                if (found < 0) break;
                const DrawBatch& other = frame.opaque[static_cast<std::size_t>(found)];
                if (SameBatch(*other.mesh, *other.material, mesh, material) &&
                    other.castShadows == meshRenderer->castShadows) {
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
        DrawInstance instance;
        instance.model = model;
        instance.color = color;
        entries_.push_back({batchIndex, distance, sphere, instance});
    }

    // Lay the opaque instances out batch by batch, after the transparent
    // ones, each batch near to far: llvmpipe and phones alike skip shading a
    // pixel that the depth test already rejects.
    StableSort(entries_, entryScratch_,
               [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    batchFill_.assign(frame.opaque.size(), 0);
    auto next = static_cast<std::uint32_t>(frame.instances.size());
    for (std::size_t i = 0; i < frame.opaque.size(); ++i) {
        frame.opaque[i].firstInstance = next;
        batchFill_[i] = next;
        next += frame.opaque[i].instanceCount;
    }
    frame.instances.resize(next);
    instanceSpheres_.resize(next);
    for (const Entry& entry : entries_) {
        const std::uint32_t at = batchFill_[static_cast<std::size_t>(entry.batch)]++;
        frame.instances[at] = entry.instance;
        instanceSpheres_[at] = entry.sphere;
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
    const Vector3 eye = camera.transform().position();
    float bestSun = 0.0f;
    candidates_.clear();
    int order = 0;
    for (Light* light : lights_) {
        if (!light->enabled() || light->intensity <= 0.0f) continue;
        const Color c = light->color * light->intensity;
        if (light->type == LightType::Directional) {
            const float brightness = Luminance(c);
            if (brightness > bestSun) {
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
    if (casterSpheres_.empty()) {
        frame.sunShadows = false;
        return;
    }
    // One sphere around every caster: the boards are small, so one map covers
    // the whole level at a steady texel size.
    Vector3 low(casterSpheres_[0]), high(casterSpheres_[0]);
    for (const Vector4& s : casterSpheres_) {
        low = glm::min(low, Vector3(s) - Vector3(s.w));
        high = glm::max(high, Vector3(s) + Vector3(s.w));
    }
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
