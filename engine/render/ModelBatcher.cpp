#include "engine/render/ModelBatcher.h"

#include <cstring>

#include "engine/render/RenderFrame.h"
#include "engine/render/StaticBatcher.h"

namespace ew {

namespace {

std::uint64_t HashLooks(bool unlit, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = unlit ? 0x84222325cbf29ce4ull : 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;  // FNV-1a
    return h;
}

}  // namespace

ModelBatcher::Member* ModelBatcher::Find(const PartState& state) {
    if (state.group < 0 || static_cast<std::size_t>(state.group) >= groups_.size()) return nullptr;
    Group& g = groups_[static_cast<std::size_t>(state.group)];
    if (state.member < 0 || static_cast<std::size_t>(state.member) >= g.members.size()) return nullptr;
    Member& m = g.members[static_cast<std::size_t>(state.member)];
    return m.serial == state.serial && m.state ? &m : nullptr;
}

int ModelBatcher::GroupFor(ObjectId root, bool unlit, bool castShadows) {
    int empty = -1;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        if (g.members.empty() && !g.dirty && empty < 0) empty = static_cast<int>(i);
        if (g.root == root && g.unlit == unlit && g.castShadows == castShadows &&
            static_cast<int>(g.members.size()) < RenderFrame::kMaxBones)
            return static_cast<int>(i);
    }
    if (empty < 0) {
        empty = static_cast<int>(groups_.size());
        groups_.emplace_back();
    }
    Group& g = groups_[static_cast<std::size_t>(empty)];
    g = Group{};
    g.root = root;
    g.unlit = unlit;
    g.castShadows = castShadows;
    return empty;
}

bool ModelBatcher::Steady(PartState& state, const Mesh& mesh, const Material& material, bool castShadows) {
    const bool same = state.meshId == mesh.id() && state.meshVersion == mesh.version() &&
                      state.materialVersion == material.version() && state.castShadows == castShadows;
    if (!same) {
        state.meshId = mesh.id();
        state.meshVersion = mesh.version();
        state.materialVersion = material.version();
        state.castShadows = castShadows;
        state.steadyFrames = 0;
        return false;
    }
    if (state.steadyFrames < kSettleFrames) ++state.steadyFrames;
    return state.steadyFrames >= kSettleFrames;
}

void ModelBatcher::Pass(PartState& state, const Mesh& mesh, const Material& material, bool castShadows) {
    Leave(state);
    Steady(state, mesh, material, castShadows);
}

bool ModelBatcher::Offer(PartState& state, ObjectId root, const Mesh& mesh, const Material& material,
                         bool castShadows, const Matrix4& model, const Vector4& sphere) {
    if (!Steady(state, mesh, material, castShadows)) {
        Leave(state);
        return false;
    }
    Member* member = Find(state);
    if (member && groups_[static_cast<std::size_t>(state.group)].root != root) {
        Leave(state);  // moved to another tree: it joins that tree's group
        member = nullptr;
    }
    if (!member) {
        state.group = state.member = -1;
        if (!StaticBatcher::Mergeable(material)) return false;
        state.group = GroupFor(root, material.shader() == "Unlit", castShadows);
        Group& g = groups_[static_cast<std::size_t>(state.group)];
        state.member = static_cast<int>(g.members.size());
        state.serial = nextSerial_++;
        member = &g.members.emplace_back();
        member->serial = state.serial;
        g.dirty = anyDirty_ = true;
    }
    member->state = &state;
    member->mesh = &mesh;
    member->material = &material;
    member->model = model;
    member->sphere = sphere;
    member->seen = frame_;
    return true;
}

void ModelBatcher::Leave(PartState& state) {
    if (Member* m = Find(state)) {
        m->state = nullptr;
        groups_[static_cast<std::size_t>(state.group)].dirty = anyDirty_ = true;
    }
    state.group = state.member = -1;
}

void ModelBatcher::Rebuild() {
    for (Group& g : groups_) {
        for (const Member& m : g.members) {
            if (!m.state || m.seen != frame_) {
                g.dirty = anyDirty_ = true;
                break;
            }
        }
    }
    if (!anyDirty_) return;
    anyDirty_ = false;
    for (Group& g : groups_) {
        if (!g.dirty) continue;
        g.dirty = false;
        // Keep the parts seen this frame, in the order they joined; only
        // those have a state to tell their new place to.
        std::size_t out = 0;
        for (std::size_t i = 0; i < g.members.size(); ++i) {
            Member& m = g.members[i];
            if (!m.state || m.seen != frame_) continue;
            m.state->member = static_cast<int>(out);
            if (out != i) g.members[out] = m;
            ++out;
        }
        g.members.resize(out);
        g.mesh.reset();
        if (!g.members.empty()) Merge(g);
    }
    for (auto it = shared_.begin(); it != shared_.end();) {
        it = it->second.mesh.expired() ? shared_.erase(it) : std::next(it);
    }
}

void ModelBatcher::Merge(Group& g) {
    looks_.clear();
    for (const Member& m : g.members) {
        PartLook look;
        look.meshId = m.mesh->id();
        look.meshVersion = m.mesh->version();
        look.tint = m.material->HasColor("_Color") ? m.material->color() : Color::White();
        look.surface = StaticBatcher::SurfaceOf(*m.material);
        looks_.push_back(look);
    }
    const std::uint64_t key = HashLooks(g.unlit, looks_.data(), looks_.size() * sizeof(PartLook));
    auto found = shared_.find(key);
    if (found != shared_.end() && found->second.unlit == g.unlit && found->second.looks == looks_) {
        if (auto mesh = found->second.mesh.lock()) {
            g.mesh = std::move(mesh);
            return;
        }
    }
    auto merged = std::make_shared<Mesh>();
    bool closed = true;
    for (std::size_t i = 0; i < g.members.size(); ++i) {
        const Mesh& part = *g.members[i].mesh;
        const PartLook& look = looks_[i];
        const auto base = static_cast<std::uint32_t>(merged->vertices().size());
        for (const Vertex& v : part.vertices()) {
            Vertex out = v;
            out.color = Color(v.color.r * look.tint.r, v.color.g * look.tint.g, v.color.b * look.tint.b,
                              v.color.a * look.tint.a);
            merged->vertices().push_back(out);
            merged->surfaces().push_back(look.surface);
            merged->bones().push_back(static_cast<std::uint8_t>(i));
        }
        for (std::uint32_t index : part.indices())
            merged->indices().push_back(base + index);
        closed = closed && part.closedSurface();
    }
    merged->SetPartsClosed(closed);
    merged->MarkChanged();
    if (found == shared_.end() || found->second.mesh.expired()) {
        Shared& entry = shared_[key];
        entry.unlit = g.unlit;
        entry.looks = looks_;
        entry.mesh = merged;
    }
    g.mesh = std::move(merged);
}

void ModelBatcher::Clear() {
    groups_.clear();
    shared_.clear();
    anyDirty_ = false;
}

}  // namespace ew
