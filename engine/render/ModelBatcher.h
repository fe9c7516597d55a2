#pragma once
// ModelBatcher: merges the moving parts of each object tree (a model such as
// the raccoon, a cookie, a firefly) into one mesh per shader and shadow flag,
// so a raccoon of forty parts, breathing and walking, is two draws instead of
// forty. Used by the RenderSystem; game code never sees it.
//
// Every part keeps its own world matrix: the merged mesh holds each part's
// vertices in the part's own space with the part's number as the vertex's
// bone, and each frame the part's matrix goes to the draw as that bone. So
// animation, spinning and bobbing need no re-merge, and the picture is the
// one the parts drew by themselves: the same matrices move the same vertices
// (only "_Color" is multiplied into the vertex colours on the CPU instead of
// in the vertex shader).
//
// Parts join when their mesh and material stayed the same for kSettleFrames
// frames (a part whose colour changes every frame draws by itself), and only
// parts that move (those that stand still join the still board's merge). Opaque
// "Standard" and "Unlit" parts join; their per-part values ("_Color",
// "_EmissionColor", "_Glossiness") travel with the vertices. "Dissolve" parts
// (a character fading in or out of a teleport) join too, once their mesh and
// "_Color" stayed the same that long: a fade changes "_Dissolve" on every
// part every frame, so such a group keeps the parts whose other values are
// those of the first part offered in the frame, and draws with that part's
// material, far to near with the other see-through draws. A tree with
// more than RenderFrame::kMaxBones such parts fills several groups. Groups
// whose parts show the same meshes with the same values in the same order
// share one merged mesh, so three cookies are one instanced draw.
//
//   batcher.BeginFrame();
//   for each opaque part that moves: if (batcher.Offer(state, root, mesh, material, ...)) continue;
//   batcher.Rebuild();   // merges what changed; then draw groups(), each member's matrix a bone
//
// A part that is not offered in a frame (gone, switched off, no mesh) leaves
// its group at the next Rebuild; the batcher never reads a part it was not
// given this frame.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace ew {

class ModelBatcher {
public:
    // Frames a part's mesh and material must stay the same before it joins
    // (a dissolving part's mesh and "_Color": its other values are uniforms).
    static constexpr int kSettleFrames = 4;
    static constexpr int kDissolveSettleFrames = 1;
    // A part that stood still longer than this waits for the still board.
    static constexpr int kMovingFrames = 8;

    // What the batcher remembers of one part across frames (kept by the caller
    // next to its renderer).
    struct PartState {
        std::uint64_t meshId = 0, meshVersion = 0, materialVersion = 0;
        bool castShadows = false;
        int steadyFrames = 0;
        int group = -1;  // the group that draws it, or -1
        int member = -1;
        std::uint64_t serial = 0;
        // Dissolve parts count their steadiness by mesh and "_Color".
        bool dissolving = false;
        Color tint = Color::White();
    };

    struct Member {
        PartState* state = nullptr;  // nullptr: left; valid only in the frame it was seen
        std::uint64_t serial = 0;
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Matrix4 model{1.0f};
        Vector4 sphere{0.0f};  // around the part's mesh, in the world
        std::uint64_t seen = 0;
    };

    struct Group {
        ObjectId root;
        bool unlit = false;
        bool castShadows = false;
        // "Dissolve" parts: drawn among the see-through draws with the
        // material of the first part offered this frame (`frameMaterial`,
        // valid in frame `lookFrame` only). `look` tells shaders apart.
        bool dissolve = false;
        std::uint64_t look = 0;
        const Material* frameMaterial = nullptr;
        std::uint64_t lookFrame = 0;
        std::vector<Member> members;
        std::shared_ptr<const Mesh> mesh;  // merged; bone i is members[i]
        bool dirty = false;
    };

    void BeginFrame() { ++frame_; }
    // A part as it is this frame, under the tree whose top object is `root`;
    // `moving`: it moved in the last kMovingFrames frames (only such parts
    // join). Returns true when a group draws it.
    bool Offer(PartState& state, ObjectId root, const Mesh& mesh, const Material& material, bool castShadows,
               const Matrix4& model, const Vector4& sphere, bool moving = true);
    // The same for a "Dissolve" part (see-through, casting no shadow).
    bool OfferDissolving(PartState& state, ObjectId root, const Mesh& mesh, const Material& material,
                         const Matrix4& model, const Vector4& sphere);
    // The part is drawn another way this frame (merged with the still board):
    // it leaves its group, but the batcher keeps count of how long its mesh
    // and material stayed the same, so it joins at once when it moves again.
    void Pass(PartState& state, const Mesh& mesh, const Material& material, bool castShadows);
    // The part is drawn some other way from now on (or is gone).
    void Leave(PartState& state);
    // Drops the parts not offered this frame and merges the groups that changed.
    void Rebuild();

    const std::vector<Group>& groups() const { return groups_; }
    void Clear();

private:
    // What one part contributes to a merged mesh: identical lists give
    // identical meshes.
    struct PartLook {
        std::uint64_t meshId = 0, meshVersion = 0;
        Color tint = Color::White();
        Vector4 surface{0.0f};
        friend bool operator==(const PartLook&, const PartLook&) = default;
    };
    struct Shared {
        std::uint64_t look = 0;
        std::vector<PartLook> looks;
        std::weak_ptr<const Mesh> mesh;
    };

    Member* Find(const PartState& state);
    // Counts the frames the part's mesh and material stayed the same; true
    // once that is kSettleFrames or more.
    static bool Steady(PartState& state, const Mesh& mesh, const Material& material, bool castShadows);
    int GroupFor(ObjectId root, const Material& material, bool castShadows);
    Member& Join(PartState& state, ObjectId root, const Material& material, bool castShadows);
    void Keep(Member& member, PartState& state, const Mesh& mesh, const Material& material,
              const Matrix4& model, const Vector4& sphere);
    // What a group's parts must share: the shader, and for "Dissolve" every
    // value but "_Color".
    static std::uint64_t LookOf(const Material& material);
    static bool SameLook(const Material& a, const Material& b);
    void Merge(Group& group);

    std::vector<Group> groups_;
    std::unordered_map<std::uint64_t, Shared> shared_;
    std::vector<PartLook> looks_;  // scratch
    std::uint64_t frame_ = 0;
    std::uint64_t nextSerial_ = 1;
    bool anyDirty_ = false;
};

}  // namespace ew
