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
#include "engine/core/Ref.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRect.h"

namespace ew {

class Canvas;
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
    // Builds the draw list from the last layout.
    void Build(UiDrawList& list);
    const UiDrawList& lastList() const { return list_; }
    // A digest of what a list draws (where, what, from which texture version).
    static std::uint64_t Digest(const UiDrawList& list);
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
    // What the layout makes of a component, by its class.
    enum class Kind : std::uint8_t { Other, Rect, Graphic, Group, Safe };
    Kind KindOf(const Component& component);
    void LayoutBranch(Transform& t, const UiRect& parentRect, const Affine2& parentToScreen, float scale,
                      float alpha, bool blocks, bool root);
    void BuildCanvas(std::size_t first, std::size_t end, UiDrawList& list);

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
    UiMesh mesh_;
    std::vector<UiVertex> scratchVertices_;
    std::vector<std::uint32_t> scratchIndices_;
    std::vector<Batched> batched_, batchOrder_;
};

}  // namespace ew
