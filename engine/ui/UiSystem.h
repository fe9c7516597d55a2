#pragma once
// UiSystem: lays out and draws the interface of a world. Every enabled
// Canvas joins it; each frame it
//   1. lays every root canvas out (RectTransform anchors against the
//      screen, scaled from the canvas's reference resolution; SafeArea
//      objects fit the screen's safe area; turned objects turn their branch)
//      and lists the graphics in drawing order (parents before children,
//      siblings in order, canvases by SortOrder), with the opacity of the
//      CanvasGroups above them;
//   2. at the render point, just before the renderer, asks each graphic for
//      its quads and batches them into a UiDrawList: a graphic moves into an
//      earlier run of the same texture when nothing it overlaps was drawn in
//      between, so a panel of frames, icons and texts draws in a handful of
//      draw calls (one per texture run). The renderer draws the list over
//      the 3D scene (RenderSystem::SetInterface) whenever it draws a frame;
//      a list that differs from the last one asks for that frame
//      (Redraw::Request), so an idle menu is not drawn again and again.
// The EventSystem uses the same layout to find what is under a pointer.
//
// Nothing is done twice for an interface that stands still: the system keeps
// the change stamps (UiStamp) it last laid out and built each canvas from.
// The layout is made again only when the object tree moved
// (World::hierarchyVersion), the screen or its safe area changed, a canvas's
// scale or order changed, or a RectTransform, a CanvasGroup or the turn or
// scale of an interface object changed; a canvas's quads are built again
// only after a new layout or when one of its graphics' stamps moved (or the
// glyph atlas started over, or sprite atlases came or went); the draw list is joined and hashed again only
// when a canvas was built. A still frame costs one pass over the stamps.
//
//   world.System<ew::UiSystem>();       // made by the first canvas
//   const ew::UiDrawList& list = ui.lastList();   // what the last frame drew
//
// Nothing here fails: objects without a RectTransform fill their parent,
// graphics without a texture draw plain quads, and without a render device
// the list is still built (tests read it).

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRect.h"

namespace ew {

class Canvas;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;
class Selectable;
class Transform;
class World;

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(World& world);

    // Just before the renderer: the list is handed over (and a redraw asked
    // for when it changed) before the renderer decides whether to draw.
    int Order() const override { return SystemOrder::Render - 5; }
    void BeginFrame(World& world) override;
    void Render(World& world) override;

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void AddSelectable(Selectable& selectable);
    void RemoveSelectable(Selectable& selectable);
    const std::vector<Selectable*>& selectables();

    // Lays out every canvas for the current screen (done by the frame loop;
    // tests call it after changing a layout).
    void Layout();
    // Forgets what the last layout and build were made from: the next frame
    // lays out and builds every canvas.
    void Invalidate();
    // Builds the draw list from the last layout (only the canvases whose
    // graphics changed are built again).
    void Build(UiDrawList& list);
    const UiDrawList& lastList() const { return list_; }
    // A digest of what a list draws (where, what, from which texture version).
    static std::uint64_t Digest(const UiDrawList& list);
    // How often the layout was made and canvases built since the start
    // (tests and benchmarks see what a frame redid).
    std::uint64_t layoutsMade() const { return layoutSerial_; }
    std::uint64_t canvasesBuilt() const { return canvasesBuilt_; }
    int lastDrawCalls() const { return static_cast<int>(list_.commands.size()); }

    // The object of the topmost graphic that catches the pointer at this
    // screen point (last layout), or nullptr.
    GameObject* Raycast(Vector2 screen) const;
    std::size_t canvasCount() const;

private:
    struct Element {
        Graphic* graphic = nullptr;
        RectTransform* rect = nullptr;  // may be null: the graphic fills its parent
        UiRect local;                   // its rectangle, its own frame
        Affine2 toScreen;
        float alpha = 1.0f;
        float scale = 1.0f;
        bool blocks = true;
    };
    struct Batched {
        std::uint64_t key = 0;  // texture identity
        const Texture* texture = nullptr;
        const RenderTexture* renderTexture = nullptr;
        UiRect bounds;
        int depth = 0;
        std::uint32_t order = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstIndex = 0, indexCount = 0;
    };
    // An interface object laid out: what would move it.
    struct Node {
        Transform* transform = nullptr;
        RectTransform* rect = nullptr;
        std::uint64_t rectStamp = 0;
        Quaternion rotation;
        Vector3 scale;
    };
    struct GroupSeen {
        CanvasGroup* group = nullptr;
        std::uint64_t stamp = 0;
    };
    // One canvas's part of the draw list as last built (indices and
    // commands count from its own first vertex and index).
    struct Built {
        std::vector<UiVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<UiDrawCommand> commands;
        std::vector<std::uint64_t> stamps;  // of its graphics, in element order
        std::uint64_t layoutSerial = 0;
        bool valid = false;
    };
    // What the layout makes of a component, by its class.
    enum class Kind : std::uint8_t { Other, Rect, Graphic, Group, Safe };
    Kind KindOf(const Component& component);
    void LayoutBranch(Transform& t, const UiRect& parentRect, const Affine2& parentToScreen, float scale,
                      float alpha, bool blocks, bool root);
    void CollectRootCanvases();
    bool LayoutStillHolds();
    void Relayout();
    bool BuildCanvases();  // true when a canvas was built again
    void Assemble(UiDrawList& list) const;
    void BuildCanvas(std::size_t first, std::size_t end, Built& out);
    static std::uint64_t VertexDigest(const UiDrawList& list);
    static std::uint64_t TextureDigest(const UiDrawList& list, std::uint64_t h);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> ordered_;
    std::vector<Ref<Selectable>> selectableRefs_;
    std::vector<Selectable*> selectables_;
    std::vector<Element> elements_;
    std::vector<std::pair<const std::type_info*, Kind>> kinds_;  // a few dozen classes at most
    std::vector<Graphic*> graphicScratch_;                       // the graphics of the objects being laid out
    // elements_ ranges of each laid-out canvas, in drawing order
    std::vector<std::pair<std::size_t, std::size_t>> canvasRanges_;
    UiDrawList list_;
    std::uint64_t drawnDigest_ = 0;
    // What the last layout was made from.
    std::vector<Node> nodes_;
    std::vector<GroupSeen> groups_;
    std::vector<Canvas*> laidCanvases_;
    std::vector<int> laidOrders_;
    std::vector<float> laidScales_;
    std::uint64_t laidHierarchy_ = 0, canvasesVersion_ = 0, laidCanvasesVersion_ = 0;
    int laidWidth_ = -1, laidHeight_ = -1;
    UiRect laidSafe_;
    bool layoutValid_ = false;
    std::uint64_t layoutSerial_ = 0;
    // What the last build was made from.
    std::vector<Built> builds_;
    std::uint64_t builtGlyphs_ = 0, builtSprites_ = 0;
    std::uint64_t canvasesBuilt_ = 0;
    std::uint64_t vertexDigest_ = 0;
    bool listValid_ = false;
    UiMesh mesh_;
    std::vector<UiVertex> scratchVertices_;
    std::vector<std::uint32_t> scratchIndices_;
    std::vector<Batched> batched_, batchOrder_;
};

}  // namespace ew
