/*
 * Decides which still parts are drawn from shared meshes and refills those meshes when their
 * membership changes. Offer compares a part with what its PartState remembers and, after enough
 * unchanged calls, marks it kJoining; Rebuild then gives joining parts a group and merges the
 * dirty groups. The group index in PartState is the link between a part and its group, so groups_
 * only grows until Clear. Within a frame, offers and forgets come first, then Rebuild, then
 * drawing.
 */
#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ew {

namespace {

// Compares bytes, so the smallest change counts as movement. 0.0 and -0.0 differ too, which only
// makes a part wait again.
bool SameMatrix(const Matrix4& a, const Matrix4& b) {
    return std::memcmp(&a, &b, sizeof(Matrix4)) == 0;
}

// What mesh.vert does to a normal: the cofactor matrix (the inverse
// transpose up to 1/det, removed by the shader's normalize), turned round for
// mirrored parts.
Vector3 TurnNormal(const Matrix4& m, const Vector3& n) {
    const Vector3 c0(m[0]), c1(m[1]), c2(m[2]);
    const glm::mat3 cofactor(glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1));
    // Mirroring x gives c0 = (-1,0,0) and the cofactor diag(1,-1,-1); the factor -1 turns it into
    // diag(-1,1,1), so just the normal's x flips.
    const float side = glm::dot(c0, glm::cross(c1, c2)) < 0.0f ? -1.0f : 1.0f;
    return cofactor * n * side;
}

}  // namespace

// Tests the shader name alone; keeping transparent parts out is up to the caller.
bool StaticBatcher::Mergeable(const Material& material) {
    const std::string& shader = material.shader();
    return shader == "Standard" || shader == "Unlit";
}

Vector4 StaticBatcher::SurfaceOf(const Material& material) {
    // The defaults are those of the GL device's shader table.
    const Color emission =
        material.HasColor("_EmissionColor") ? material.GetColor("_EmissionColor") : Color::Black();
    // Unlit parts keep 0 here even when their material has a "_Glossiness".
    float gloss = 0.0f;
    if (material.shader() == "Standard")
        gloss = material.HasFloat("_Glossiness") ? material.GetFloat("_Glossiness") : 0.3f;
    return Vector4(emission.r, emission.g, emission.b, gloss);
}

int StaticBatcher::GroupFor(bool unlit, bool castShadows, const Vector4& sphere) {
    const float size = static_cast<float>(kChunkCells);
    // A bare cast rounds towards zero and would put offsets -3 and 3 in one square; with floor and
    // size 16, -3 gives -1, 3 gives 0 and 20 gives 1. origin_.y holds a z.
    const int cx = static_cast<int>(std::floor((sphere.x - origin_.x) / size));
    const int cz = static_cast<int>(std::floor((sphere.z - origin_.y) / size));
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        if (g.unlit == unlit && g.castShadows == castShadows && g.chunkX == cx && g.chunkZ == cz)
            return static_cast<int>(i);
    }
    Group& g = groups_.emplace_back();
    g.unlit = unlit;
    g.castShadows = castShadows;
    g.chunkX = cx;
    g.chunkZ = cz;
    return static_cast<int>(groups_.size() - 1);
}

// A joining part is not yet counted in a group, so it just returns to kNone. A placed one is
// uncounted and its group marked dirty, because its vertices stay in the merged mesh until the
// next Rebuild.
void StaticBatcher::Leave(PartState& state) {
    if (state.group == kJoining) state.group = kNone;
    if (state.group < 0) return;
    Group& g = groups_[static_cast<std::size_t>(state.group)];
    --g.members;
    g.dirty = anyDirty_ = true;
    state.group = -1;
}

void StaticBatcher::Forget(PartState& state) {
    Leave(state);
    state.stillFrames = 0;
}

bool StaticBatcher::Offer(PartState& state, const Mesh& mesh, const Material& material, const Matrix4& model,
                          bool castShadows, const Vector4& boundingSphere) {
    const bool same = state.meshId == mesh.id() && state.meshVersion == mesh.version() &&
                      state.materialVersion == material.version() && state.castShadows == castShadows &&
                      SameMatrix(state.model, model);
    if (!same) {
        Leave(state);
        // meshId 0 marks a state that was not offered before, so first sight is not taken for
        // movement.
        if (state.meshId != 0 && !SameMatrix(state.model, model)) state.moved = true;
        state.stillFrames = 0;
        state.meshId = mesh.id();
        state.meshVersion = mesh.version();
        state.materialVersion = material.version();
        state.castShadows = castShadows;
        state.model = model;
        return false;
    }
    // kJoining counts as merged, so the caller already skips the part; without a Rebuild before
    // drawing it would be missing from the frame.
    if (state.merged()) return true;
    // The call that records a change leaves the count at 0, so the part joins on the 30th
    // unchanged call after it.
    if (++state.stillFrames < kSettleFrames || !Mergeable(material)) return false;
    (void)boundingSphere;  // placed in a square at the next Rebuild
    state.group = kJoining;
    anyDirty_ = true;
    return true;
}

void StaticBatcher::PlaceJoining(const std::vector<Member>& members) {
    if (!hasOrigin_) {
        bool any = false;
        for (const Member& m : members) {
            if (m.state->group != kJoining) continue;
            // Half a unit below the lowest centre: centres from 0 to 15 give origin -0.5 and
            // offsets 0.5 to 15.5, all in square 0. The origin then stays until Clear, so squares
            // do not shift under placed parts.
            const Vector2 at(m.sphere.x - 0.5f, m.sphere.z - 0.5f);
            origin_ = any ? glm::min(origin_, at) : at;
            any = true;
        }
        hasOrigin_ = any;
    }
    for (const Member& m : members) {
        if (m.state->group != kJoining) continue;
        m.state->group = GroupFor(m.material->shader() == "Unlit", m.state->castShadows, m.sphere);
        Group& g = groups_[static_cast<std::size_t>(m.state->group)];
        ++g.members;
        g.dirty = true;
    }
}

void StaticBatcher::Rebuild(const std::vector<Member>& members) {
    if (!anyDirty_) return;
    anyDirty_ = false;
    // Comes before the loop because it sets the dirty flags the loop reads.
    PlaceJoining(members);
    for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
        Group& g = groups_[gi];
        if (!g.dirty) continue;
        g.dirty = false;
        Mesh& merged = *g.mesh;
        merged.vertices().clear();
        merged.indices().clear();
        merged.surfaces().clear();
        bool first = true;
        bool closed = true;
        for (const Member& m : members) {
            if (m.state->group != static_cast<int>(gi)) continue;
            const Matrix4& model = m.state->model;
            const Color tint = m.material->HasColor("_Color") ? m.material->color() : Color::White();
            const Vector4 surface = SurfaceOf(*m.material);
            const auto base = static_cast<std::uint32_t>(merged.vertices().size());
            for (const Vertex& v : m.mesh->vertices()) {
                Vertex out = v;
                out.position = Vector3(model * Vector4(v.position, 1.0f));
                out.normal = TurnNormal(model, v.normal);
                out.color =
                    Color(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a);
                merged.vertices().push_back(out);
                merged.surfaces().push_back(surface);
            }
            // Each part's indices count from its own first vertex: after a part of 24 vertices,
            // the next part's index 0 becomes 24.
            for (std::uint32_t index : m.mesh->indices())
                merged.indices().push_back(base + index);
            closed = closed && m.mesh->closedSurface();
            const Vector3 low = Vector3(m.sphere) - Vector3(m.sphere.w);
            const Vector3 high = Vector3(m.sphere) + Vector3(m.sphere.w);
            g.low = first ? low : glm::min(g.low, low);
            g.high = first ? high : glm::max(g.high, high);
            first = false;
        }
        // Unit spheres at x 2 and 6 make a box from (1,-1,-1) to (7,1,1): centre x 4, radius about
        // 3.32.
        g.sphere = Vector4((g.low + g.high) * 0.5f, glm::length(g.high - g.low) * 0.5f);
        merged.SetPartsClosed(closed);
        merged.MarkChanged();
    }
}

// Does not touch the callers' PartStates. They must be reset as well, since Leave would use an old
// group index on the emptied list.
void StaticBatcher::Clear() {
    groups_.clear();
    anyDirty_ = false;
    hasOrigin_ = false;
}

}  // namespace ew
