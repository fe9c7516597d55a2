#pragma once
// StaticBatcher: merges the parts of a level that stand still into a few
// meshes, so a board of a hundred cells, each a block with its pebbles and
// moss in their own materials, costs a handful of draw calls instead of one
// per mesh and material. Used by the RenderSystem; game code never sees it.
//
// A part joins when it has stood still for kSettleFrames frames: the same
// place (world matrix), mesh and material. Only opaque "Standard" and "Unlit"
// parts join: their per-part values ("_Color", "_EmissionColor",
// "_Glossiness") travel with the vertices, so one merged mesh holds parts of
// every colour and shine. Parts are grouped by shader, by whether they cast
// a shadow and by a square of kChunkCells x kChunkCells cells, so a part that
// starts moving (a gate opening) makes only its own group be merged again.
// The squares start at the low corner of the parts that settled first (a
// level's cells all settle together), so a small board is one square
// whatever its coordinates.
// Merged vertices are moved and coloured exactly as the vertex shader would
// move and colour them (positions by the matrix, normals by its cofactor,
// colours times "_Color"), so the picture does not change.
//
//   for each opaque renderer: if (batcher.Offer(state, mesh, material, model, ...)) continue;  // merged
//   if (batcher.anyDirty()) batcher.Rebuild(members);  // places and merges what changed
//   then draw batcher.groups()
//
// It keeps no pointer into the scene beyond the frame: parts are known by the
// caller's state record (PartState), groups own their merged meshes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace ew {

class StaticBatcher {
public:
    static constexpr int kSettleFrames = 30;
    static constexpr int kChunkCells = 16;

    // What the batcher remembers of one part across frames (kept by the caller
    // next to its renderer).
    struct PartState {
        Matrix4 model{0.0f};
        std::uint64_t meshId = 0, meshVersion = 0, materialVersion = 0;
        bool castShadows = false;
        int stillFrames = 0;
        bool moved = false;  // its matrix changed since it was first seen (a moving part of a model)
        int group = kNone;   // the group that draws it, kJoining until the next Rebuild, or kNone

        bool merged() const { return group != kNone; }
    };
    static constexpr int kNone = -1, kJoining = -2;

    struct Group {
        bool unlit = false;
        bool castShadows = false;
        int chunkX = 0, chunkZ = 0;
        std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
        Vector3 low{0.0f}, high{0.0f};  // the box around the members' bounding spheres
        Vector4 sphere{0.0f};           // around that box
        int members = 0;
        bool dirty = false;
    };

    // A part as it is this frame. Returns true when a group draws it.
    bool Offer(PartState& state, const Mesh& mesh, const Material& material, const Matrix4& model,
               bool castShadows, const Vector4& boundingSphere);
    // The part is gone (switched off, destroyed): its group is merged again.
    void Forget(PartState& state);
    // Places the parts that joined and merges the groups whose members
    // changed; `members` lists every merged part's state (kJoining ones too)
    // with what it is drawn with (the same calls as Offer's, this frame).
    struct Member {
        PartState* state;
        const Mesh* mesh;
        const Material* material;
        Vector4 sphere;
    };
    void Rebuild(const std::vector<Member>& members);
    bool anyDirty() const { return anyDirty_; }

    const std::vector<Group>& groups() const { return groups_; }
    void Clear();

    // Whether the part can be merged at all.
    static bool Mergeable(const Material& material);
    // "_EmissionColor" in xyz and "_Glossiness" in w, with the shaders' defaults.
    static Vector4 SurfaceOf(const Material& material);

private:
    int GroupFor(bool unlit, bool castShadows, const Vector4& sphere);
    void Leave(PartState& state);
    void PlaceJoining(const std::vector<Member>& members);

    std::vector<Group> groups_;
    bool anyDirty_ = false;
    bool hasOrigin_ = false;
    Vector2 origin_{0.0f};  // the low corner (x, z) of the chunk squares
};

}  // namespace ew
