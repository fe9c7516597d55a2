/*
 * Sorts parts into groups, each drawn as one merged mesh, and merges again only the groups marked
 * dirty. Offer and OfferDissolving judge whether a part has settled, look up its Member with Find
 * or make one with Join, and let Keep store this frame's pointers and matrix. Leave only marks a
 * slot; Rebuild drops marked and unseen slots and calls Merge, which takes an equal living mesh
 * from shared_ if it can. Group, index and serial tie a PartState to its Member. Each frame needs
 * BeginFrame, then the offers, then Rebuild before the groups are drawn.
 */
#include "engine/render/ModelBatcher.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "engine/render/RenderFrame.h"
#include "engine/render/StaticBatcher.h"

namespace ew {

namespace {

// The look goes into the starting value, so the same list of parts under another look starts from
// another hash.
std::uint64_t HashLooks(std::uint64_t look, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = 0xcbf29ce484222325ull ^ look;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;  // FNV-1a
    return h;
}

}  // namespace

// A state can outlive its slot, because Rebuild drops unseen members without telling their states.
// The range checks and the serial catch that. With serials 5, 6, 7 in slots 0, 1, 2 and the middle
// part unseen, 7 moves to slot 1; the dropped part still says slot 1, but its 6 does not match and
// it gets nullptr. The pointer holds only until the member list grows or is compacted.
ModelBatcher::Member* ModelBatcher::Find(const PartState& state) {
    if (state.group < 0 || static_cast<std::size_t>(state.group) >= groups_.size()) return nullptr;
    Group& g = groups_[static_cast<std::size_t>(state.group)];
    if (state.member < 0 || static_cast<std::size_t>(state.member) >= g.members.size()) return nullptr;
    Member& m = g.members[static_cast<std::size_t>(state.member)];
    return m.serial == state.serial && m.state ? &m : nullptr;
}

std::uint64_t ModelBatcher::LookOf(const Material& material) {
    const std::string& shader = material.shader();
    std::uint64_t h = std::hash<std::string>{}(shader);
    if (shader != "Dissolve") return h;  // the rest is in the vertices
    const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (const auto& [name, value] : material.floats()) {
        std::uint32_t bits = 0;
        // Copies the float's bits; a plain conversion to an integer would turn 0.25 and 0.75 both
        // into 0 and hide the difference.
        std::memcpy(&bits, &value, sizeof bits);
        mix(std::hash<std::string>{}(name));
        mix(bits);
    }
    for (const auto& [name, c] : material.colors()) {
        if (name == "_Color") continue;
        const float parts[4] = {c.r, c.g, c.b, c.a};
        std::uint64_t word[2] = {0, 0};
        std::memcpy(word, parts, sizeof parts);
        mix(std::hash<std::string>{}(name));
        mix(word[0]);
        mix(word[1]);
    }
    return h;
}

bool ModelBatcher::SameLook(const Material& a, const Material& b) {
    if (a.shader() != b.shader()) return false;
    if (a.shader() != "Dissolve") return true;
    if (a.floats() != b.floats()) return false;
    auto ia = a.colors().begin(), ib = b.colors().begin();
    const auto skip = [](auto it, auto end) {
        return it != end && it->first == "_Color" ? std::next(it) : it;
    };
    // Walks both colour lists in step and passes over "_Color" in either, so a list with "_Color"
    // and X matches one with X alone. Equal colours match only if both lists give their names in
    // the same order.
    for (;;) {
        ia = skip(ia, a.colors().end());
        ib = skip(ib, b.colors().end());
        if (ia == a.colors().end() || ib == b.colors().end()) break;
        if (ia->first != ib->first || !(ia->second == ib->second)) return false;
        ++ia;
        ++ib;
    }
    // If just one list has ended, the other holds a further colour and the looks differ.
    return ia == a.colors().end() && ib == b.colors().end();
}

// Gives the index of a group with room that fits, or sets up a new one. A dissolving group can be
// compared only once its frameMaterial was set this frame, so lookFrame is tested before the
// pointer is followed. Slots whose part has left count towards kMaxBones until Rebuild removes
// them.
int ModelBatcher::GroupFor(ObjectId root, const Material& material, bool castShadows) {
    const std::uint64_t look = LookOf(material);
    int empty = -1;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        if (g.members.empty() && !g.dirty && empty < 0) empty = static_cast<int>(i);
        // A dissolving group shows this frame's look of its first part offered.
        if (g.root == root && g.look == look && g.castShadows == castShadows &&
            static_cast<int>(g.members.size()) < RenderFrame::kMaxBones &&
            (!g.dissolve || (g.lookFrame == frame_ && SameLook(*g.frameMaterial, material))))
            return static_cast<int>(i);
    }
    if (empty < 0) {
        empty = static_cast<int>(groups_.size());
        groups_.emplace_back();
    }
    Group& g = groups_[static_cast<std::size_t>(empty)];
    // Emptied slots are reused, not erased, because each PartState stores its group as an index
    // into groups_. The fresh Group wipes what the slot held before.
    g = Group{};
    g.root = root;
    g.unlit = material.shader() == "Unlit";
    g.dissolve = material.shader() == "Dissolve";
    g.look = look;
    g.castShadows = castShadows;
    g.frameMaterial = &material;
    g.lookFrame = frame_;
    return empty;
}

// Must run once per frame and part, as each call counts as a frame. With kSettleFrames at 4, a
// change seen in frame 10 sets the count to 0, frames 11 to 13 bring it to 3, and frame 14 returns
// true.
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
    state.dissolving = false;
    // Called for its count alone; the result does not matter here.
    Steady(state, mesh, material, castShadows);
}

// The new member has no state until the caller passes it to Keep, which must happen before
// Rebuild, or the slot is dropped as left. The reference is good only until the next Join, which
// may move the vectors.
ModelBatcher::Member& ModelBatcher::Join(PartState& state, ObjectId root, const Material& material,
                                         bool castShadows) {
    state.group = GroupFor(root, material, castShadows);
    Group& g = groups_[static_cast<std::size_t>(state.group)];
    state.member = static_cast<int>(g.members.size());
    state.serial = nextSerial_++;
    Member& member = g.members.emplace_back();
    member.serial = state.serial;
    g.dirty = anyDirty_ = true;
    return member;
}

void ModelBatcher::Keep(Member& member, PartState& state, const Mesh& mesh, const Material& material,
                        const Matrix4& model, const Vector4& sphere) {
    // Written anew on every offer, since these pointers are only good for this frame. The seen
    // mark is what keeps the member through Rebuild.
    member.state = &state;
    member.mesh = &mesh;
    member.material = &material;
    member.model = model;
    member.sphere = sphere;
    member.seen = frame_;
}

bool ModelBatcher::Offer(PartState& state, ObjectId root, const Mesh& mesh, const Material& material,
                         bool castShadows, const Matrix4& model, const Vector4& sphere, bool moving) {
    state.dissolving = false;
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
        // Movement is asked for only on joining; a part already in a group stays there while it is
        // offered, even when it stands still.
        if (!moving || !StaticBatcher::Mergeable(material)) return false;
        member = &Join(state, root, material, castShadows);
    }
    Keep(*member, state, mesh, material, model, sphere);
    return true;
}

bool ModelBatcher::OfferDissolving(PartState& state, ObjectId root, const Mesh& mesh,
                                   const Material& material, const Matrix4& model, const Vector4& sphere) {
    // Steady by mesh and "_Color": those are in the merged vertices; the
    // other values are the group's uniforms and may change every frame.
    const Color tint = material.HasColor("_Color") ? material.color() : Color::White();
    const bool same = state.dissolving && state.meshId == mesh.id() && state.meshVersion == mesh.version() &&
                      state.tint == tint;
    if (!same) {
        // Leave has to come before the reset, because it finds the member through the group, index
        // and serial that the reset wipes.
        Leave(state);
        state = PartState{};
        state.dissolving = true;
        state.meshId = mesh.id();
        state.meshVersion = mesh.version();
        state.tint = tint;
        return false;
    }
    if (state.steadyFrames < kDissolveSettleFrames) ++state.steadyFrames;
    Member* member = Find(state);
    if (member) {
        Group& g = groups_[static_cast<std::size_t>(state.group)];
        if (g.root != root) {
            Leave(state);
            member = nullptr;
        } else if (g.lookFrame != frame_) {
            g.lookFrame = frame_;  // the first part offered this frame sets the look
            g.frameMaterial = &material;
        } else if (!SameLook(*g.frameMaterial, material)) {
            // The steady count is kept, so the part can join a group with matching values on its
            // next offer.
            Leave(state);  // drawn by itself while its values differ from the others'
            return false;
        }
    }
    if (!member) {
        if (state.steadyFrames < kDissolveSettleFrames || material.shader() != "Dissolve") return false;
        member = &Join(state, root, material, false);
    }
    Keep(*member, state, mesh, material, model, sphere);
    return true;
}

// The slot stays in place, since removing it would shift the indexes held by the other parts'
// states. Calling this for a part in no group is harmless.
void ModelBatcher::Leave(PartState& state) {
    if (Member* m = Find(state)) {
        m->state = nullptr;
        groups_[static_cast<std::size_t>(state.group)].dirty = anyDirty_ = true;
    }
    state.group = state.member = -1;
}

void ModelBatcher::Rebuild() {
    // A part that was simply not offered never called Leave, so it is found here by its old seen
    // mark. Its state pointer may be stale and is not followed.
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
        // Every member left was seen this frame, so the mesh and material pointers Merge reads are
        // current.
        if (!g.members.empty()) Merge(g);
    }
    // Forgets meshes that no group holds any more. This comes after all merges, so a mesh just
    // taken over by another group is still alive.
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
    const std::uint64_t key = HashLooks(g.look, looks_.data(), looks_.size() * sizeof(PartLook));
    auto found = shared_.find(key);
    // The hash only picks a candidate; the full comparison decides, so two lists with the same key
    // cannot swap meshes.
    if (found != shared_.end() && found->second.look == g.look && found->second.looks == looks_) {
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
        // Indices are shifted past the vertices already merged: after a first part of 24 vertices,
        // index 5 of the second becomes 29.
        const auto base = static_cast<std::uint32_t>(merged->vertices().size());
        for (const Vertex& v : part.vertices()) {
            Vertex out = v;
            out.color = Color(v.color.r * look.tint.r, v.color.g * look.tint.g, v.color.b * look.tint.b,
                              v.color.a * look.tint.a);
            merged->vertices().push_back(out);
            merged->surfaces().push_back(look.surface);
            // The part's place in members is its bone number, so both must keep the same order.
            // One byte is enough while kMaxBones is at most 256.
            merged->bones().push_back(static_cast<std::uint8_t>(i));
        }
        for (std::uint32_t index : part.indices())
            merged->indices().push_back(base + index);
        // A single open part makes the whole merged mesh count as not closed.
        closed = closed && part.closedSurface();
    }
    merged->SetPartsClosed(closed);
    merged->MarkChanged();
    // A living entry with the same key but other parts is left alone; this group then holds its
    // mesh unshared.
    if (found == shared_.end() || found->second.mesh.expired()) {
        Shared& entry = shared_[key];
        entry.look = g.look;
        entry.looks = looks_;
        // The entry holds a weak pointer, so the groups decide how long the mesh lives. It must be
        // set before merged is moved from below.
        entry.mesh = merged;
    }
    g.mesh = std::move(merged);
}

// Callers' states still carry old indexes and serials. nextSerial_ is not reset, so such a state
// cannot match a member made later.
void ModelBatcher::Clear() {
    groups_.clear();
    shared_.clear();
    anyDirty_ = false;
}

}  // namespace ew
