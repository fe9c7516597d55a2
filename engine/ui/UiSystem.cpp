#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiScreen.h"

namespace ew {

UiSystem::UiSystem(World& world) : world_(world) {}

void UiSystem::Add(Canvas& canvas) {
    Remove(canvas);
    canvases_.emplace_back(canvas);
    ++canvasesVersion_;
    // Pointers and navigation come with the first canvas.
    world_.System<EventSystem>();
}

void UiSystem::Remove(Canvas& canvas) {
    std::erase_if(canvases_, [&canvas](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
    ++canvasesVersion_;
}

std::size_t UiSystem::canvasCount() const {
    return static_cast<std::size_t>(std::count_if(canvases_.begin(), canvases_.end(),
                                                  [](const Ref<Canvas>& c) { return c.get() != nullptr; }));
}

void UiSystem::AddSelectable(Selectable& selectable) {
    RemoveSelectable(selectable);
    selectableRefs_.emplace_back(selectable);
}

void UiSystem::RemoveSelectable(Selectable& selectable) {
    std::erase_if(selectableRefs_,
                  [&selectable](const Ref<Selectable>& s) { return !s || s.get() == &selectable; });
}

const std::vector<Selectable*>& UiSystem::selectables() {
    selectables_.clear();
    for (const Ref<Selectable>& s : selectableRefs_)
        if (Selectable* p = s.get()) selectables_.push_back(p);
    return selectables_;
}

void UiSystem::BeginFrame(World& world) {
    // The event system has laid the interface out already this frame, just
    // before it looked for what is under the pointers; the render point lays
    // it out again after the game's changes.
    if (world.FindSystem<EventSystem>()) return;
    Layout();
}

void UiSystem::Layout() {
    if (!LayoutStillHolds()) Relayout();
    // Looks follow what can be used now (a group switched off, a disabled
    // button); a look that changes stamps its graphic.
    for (Selectable* s : selectables())
        s->UpdateLook();
}

void UiSystem::Invalidate() {
    layoutValid_ = false;
    listValid_ = false;
    for (Built& built : builds_)
        built.valid = false;
}

void UiSystem::CollectRootCanvases() {
    ordered_.clear();
    for (const Ref<Canvas>& c : canvases_) {
        Canvas* canvas = c.get();
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) ordered_.push_back(canvas);
    }
    // By order, then by when they joined (insertion sort: a handful of
    // canvases, and no buffer from the heap as std::stable_sort would take).
    for (std::size_t i = 1; i < ordered_.size(); ++i)
        for (std::size_t j = i; j > 0 && ordered_[j]->sortOrder < ordered_[j - 1]->sortOrder; --j)
            std::swap(ordered_[j], ordered_[j - 1]);
}

bool UiSystem::LayoutStillHolds() {
    // The tree itself: which objects are active, where they hang, which
    // components they have (a destroyed object moves this count before any
    // pointer below could dangle).
    if (!layoutValid_ || world_.hierarchyVersion() != laidHierarchy_ ||
        canvasesVersion_ != laidCanvasesVersion_)
        return false;
    const int width = UiScreen::Width(), height = UiScreen::Height();
    if (width != laidWidth_ || height != laidHeight_) return false;
    const UiRect safe = UiScreen::SafeArea();
    if (safe.x != laidSafe_.x || safe.y != laidSafe_.y || safe.width != laidSafe_.width ||
        safe.height != laidSafe_.height)
        return false;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::size_t i = 0; i < laidCanvases_.size(); ++i) {
        const Canvas& canvas = *laidCanvases_[i];
        if (canvas.sortOrder != laidOrders_[i] || canvas.ScaleFor(w, h) != laidScales_[i]) return false;
    }
    for (const Node& node : nodes_) {
        if (node.rect && node.rect->changeStamp() != node.rectStamp) return false;
        const Quaternion& q = node.transform->localRotation();
        const Vector3& s = node.transform->localScale();
        if (q.w != node.rotation.w || q.x != node.rotation.x || q.y != node.rotation.y ||
            q.z != node.rotation.z || s.x != node.scale.x || s.y != node.scale.y)
            return false;
    }
    for (const GroupSeen& seen : groups_)
        if (seen.group->changeStamp() != seen.stamp) return false;
    return true;
}

void UiSystem::Relayout() {
    CollectRootCanvases();
    elements_.clear();
    canvasRanges_.clear();
    nodes_.clear();
    groups_.clear();
    laidCanvases_ = ordered_;
    laidOrders_.clear();
    laidScales_.clear();
    laidWidth_ = UiScreen::Width();
    laidHeight_ = UiScreen::Height();
    laidSafe_ = UiScreen::SafeArea();
    laidHierarchy_ = world_.hierarchyVersion();
    laidCanvasesVersion_ = canvasesVersion_;
    const auto w = static_cast<float>(laidWidth_), h = static_cast<float>(laidHeight_);
    for (Canvas* canvas : ordered_) {
        const float scale = canvas->ScaleFor(w, h);
        canvas->SetScaleFactor(scale);
        laidOrders_.push_back(canvas->sortOrder);
        laidScales_.push_back(scale);
        const std::size_t first = elements_.size();
        LayoutBranch(canvas->transform(), UiRect{0, 0, w, h}, Affine2{}, scale, 1.0f, true, true);
        canvasRanges_.emplace_back(first, elements_.size());
    }
    layoutValid_ = true;
    ++layoutSerial_;
}

UiSystem::Kind UiSystem::KindOf(const Component& component) {
    // What a component is to the layout depends on its class alone, so it is
    // worked out once per class: a panel has hundreds of components, and a
    // failed dynamic_cast compares type names (several times per frame).
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : kinds_)
        if (known == type) return kind;
    Kind kind = Kind::Other;
    if (dynamic_cast<const RectTransform*>(&component))
        kind = Kind::Rect;
    else if (dynamic_cast<const Graphic*>(&component))
        kind = Kind::Graphic;
    else if (dynamic_cast<const CanvasGroup*>(&component))
        kind = Kind::Group;
    else if (dynamic_cast<const SafeArea*>(&component))
        kind = Kind::Safe;
    kinds_.emplace_back(type, kind);
    return kind;
}

void UiSystem::LayoutBranch(Transform& t, const UiRect& parentRect, const Affine2& parentToScreen,
                            float scale, float alpha, bool blocks, bool root) {
    GameObject& object = t.gameObject();
    if (!object.activeInHierarchy()) return;
    // One walk over the components sorts out what the layout needs (each
    // failed cast costs, and a panel has hundreds of objects every frame).
    RectTransform* rt = nullptr;
    SafeArea* safeArea = nullptr;
    const std::size_t firstGraphic = graphicScratch_.size();
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (c == &t) continue;
        switch (KindOf(*c)) {
            case Kind::Rect:
                if (!rt) rt = static_cast<RectTransform*>(c);
                break;
            case Kind::Graphic:
                if (auto* graphic = static_cast<Graphic*>(c); graphic->enabled())
                    graphicScratch_.push_back(graphic);
                break;
            case Kind::Group:
                if (auto* group = static_cast<CanvasGroup*>(c); group->enabled()) {
                    groups_.push_back(GroupSeen{group, group->changeStamp()});
                    alpha *= group->clampedAlpha();
                    blocks = blocks && group->blocksRaycasts;
                }
                break;
            case Kind::Safe:
                if (auto* safe = static_cast<SafeArea*>(c); safe->enabled()) safeArea = safe;
                break;
            case Kind::Other:
                break;
        }
    }
    UiRect rect = parentRect;
    if (root) {
        // A root canvas covers the screen whatever its RectTransform says.
    } else if (safeArea) {
        // The safe area is on the screen; bring its corners into the parent's frame.
        bool ok = false;
        const Affine2 toParent = parentToScreen.Inverse(ok);
        const UiRect s = UiScreen::SafeArea();
        const Vector2 a = ok ? toParent.Apply(Vector2(s.x, s.y)) : Vector2(s.x, s.y);
        const Vector2 b = ok ? toParent.Apply(Vector2(s.xMax(), s.yMax())) : Vector2(s.xMax(), s.yMax());
        rect = UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    } else if (rt) {
        rect = rt->Compute(parentRect, scale);
    }
    // The object's own turn and scale, about its pivot (not a root canvas's).
    Affine2 toScreen = parentToScreen;
    const Quaternion& q = t.localRotation();
    const Vector3& s = t.localScale();
    const bool turned = !(q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f);
    if (!root && (turned || s.x != 1.0f || s.y != 1.0f)) {
        const Vector2 pivot =
            rt ? Vector2(rect.x + rect.width * rt->pivot.x, rect.y + rect.height * rt->pivot.y)
               : rect.center();
        const float degrees = turned ? t.localEulerAngles().z : 0.0f;
        toScreen = parentToScreen * Affine2::Turn(pivot, degrees, Vector2(s.x, s.y));
    }
    if (rt) rt->SetLayout(rect, toScreen);
    if (!root) nodes_.push_back(Node{&t, rt, rt ? rt->changeStamp() : 0, q, s});
    for (std::size_t i = firstGraphic; i < graphicScratch_.size(); ++i) {
        Element e;
        Graphic* graphic = graphicScratch_[i];
        e.graphic = graphic;
        e.rect = rt;
        e.local = rect;
        e.toScreen = toScreen;
        e.alpha = alpha;
        e.scale = scale;
        e.blocks = blocks;
        elements_.push_back(e);
    }
    graphicScratch_.resize(firstGraphic);
    for (Transform* child : t.children())
        LayoutBranch(*child, rect, toScreen, scale, alpha, blocks, false);
}

GameObject* UiSystem::Raycast(Vector2 screen) const {
    for (auto range = canvasRanges_.rbegin(); range != canvasRanges_.rend(); ++range) {
        for (std::size_t i = range->second; i-- > range->first;) {
            const Element& e = elements_[i];
            if (!e.blocks || !e.graphic->raycastTarget) continue;
            // A destroyed or hidden graphic since the layout catches nothing.
            if (!e.graphic->isActiveAndEnabled()) continue;
            bool ok = false;
            const Vector2 local = e.toScreen.Inverse(ok).Apply(screen);
            if (!ok || !e.local.Contains(local)) continue;
            if (!e.graphic->HitsAt(local, e.local)) continue;
            return &e.graphic->gameObject();
        }
    }
    return nullptr;
}

void UiSystem::Render(World& world) {
    RenderSystem* render = world.FindSystem<RenderSystem>();
    if (canvasCount() == 0) {
        if (!list_.empty()) Redraw::Request();  // the last canvas went: draw without it
        list_.Clear();
        drawnDigest_ = 0;
        listValid_ = false;
        if (render) render->SetInterface(nullptr);
        return;
    }
    Layout();
    if (BuildCanvases() || !listValid_) {
        Assemble(list_);
        vertexDigest_ = VertexDigest(list_);
        listValid_ = true;
    }
    // The renderer leaves out frames that look like the last one; it cannot
    // see the interface, so a changed interface asks for the frame. The
    // textures' versions are read every frame (a film playing into a raw
    // image changes its picture, not its quads).
    const std::uint64_t digest = TextureDigest(list_, vertexDigest_) | 1u;
    if (digest != drawnDigest_) {
        drawnDigest_ = digest;
        Redraw::Request();
    }
    if (render) render->SetInterface(&list_);
}

std::uint64_t UiSystem::Digest(const UiDrawList& list) {
    return TextureDigest(list, VertexDigest(list)) | 1u;
}

std::uint64_t UiSystem::VertexDigest(const UiDrawList& list) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    mix(static_cast<std::uint64_t>(list.width) << 32 | static_cast<std::uint32_t>(list.height));
    for (const UiDrawCommand& c : list.commands)
        mix(static_cast<std::uint64_t>(c.firstIndex) << 32 | c.indexCount);
    // The vertices, eight bytes at a time: what every quad shows and where.
    const std::size_t bytes = list.vertices.size() * sizeof(UiVertex);
    const auto* data = reinterpret_cast<const unsigned char*>(list.vertices.data());
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, data + i, sizeof w);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < bytes; ++i)
        mix(data[i]);
    return h;
}

std::uint64_t UiSystem::TextureDigest(const UiDrawList& list, std::uint64_t h) {
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (const UiDrawCommand& c : list.commands) {
        mix(c.texture ? c.texture->id() << 20 ^ c.texture->version() : 0);
        mix(c.renderTexture ? c.renderTexture->id() << 20 ^ c.renderTexture->version() : 1);
    }
    return h;
}

void UiSystem::Build(UiDrawList& list) {
    BuildCanvases();
    Assemble(list);
}

bool UiSystem::BuildCanvases() {
    bool rebuilt = false;
    // A glyph atlas that started over moved every glyph: every text is laid
    // out again. (Taken before building: a start-over while building is seen
    // by the next frame.)
    // So does a sprite atlas that came or went, for the images.
    const std::uint64_t glyphs = GlyphAtlas::Shared().generation();
    const std::uint64_t sprites = SpriteLibrary::Shared().generation();
    const bool glyphsMoved = glyphs != builtGlyphs_ || sprites != builtSprites_;
    builtGlyphs_ = glyphs;
    builtSprites_ = sprites;
    if (builds_.size() != canvasRanges_.size()) {
        builds_.resize(canvasRanges_.size());
        rebuilt = true;  // a canvas came or went
    }
    for (std::size_t k = 0; k < canvasRanges_.size(); ++k) {
        const auto [first, end] = canvasRanges_[k];
        Built& built = builds_[k];
        bool fresh = built.valid && !glyphsMoved && built.layoutSerial == layoutSerial_ &&
                     built.stamps.size() == end - first;
        for (std::size_t i = first; fresh && i < end; ++i)
            fresh = elements_[i].graphic->changeStamp() == built.stamps[i - first];
        if (fresh) continue;
        BuildCanvas(first, end, built);
        rebuilt = true;
    }
    return rebuilt;
}

void UiSystem::Assemble(UiDrawList& list) const {
    list.Clear();
    list.width = UiScreen::Width();
    list.height = UiScreen::Height();
    for (const Built& built : builds_) {
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        const auto indexBase = static_cast<std::uint32_t>(list.indices.size());
        list.vertices.insert(list.vertices.end(), built.vertices.begin(), built.vertices.end());
        for (std::uint32_t index : built.indices)
            list.indices.push_back(base + index);
        for (UiDrawCommand c : built.commands) {
            c.firstIndex += indexBase;
            // A run may go on from the canvas below when it draws from the same texture.
            if (!list.commands.empty()) {
                UiDrawCommand& last = list.commands.back();
                if (last.texture == c.texture && last.renderTexture == c.renderTexture &&
                    last.firstIndex + last.indexCount == c.firstIndex) {
                    last.indexCount += c.indexCount;
                    continue;
                }
            }
            list.commands.push_back(c);
        }
    }
}

void UiSystem::BuildCanvas(std::size_t first, std::size_t end, Built& out) {
    ++canvasesBuilt_;
    out.vertices.clear();
    out.indices.clear();
    out.commands.clear();
    out.stamps.clear();
    out.layoutSerial = layoutSerial_;
    out.valid = true;
    scratchVertices_.clear();
    scratchIndices_.clear();
    batched_.clear();
    for (std::size_t i = first; i < end; ++i) {
        const Element& e = elements_[i];
        out.stamps.push_back(e.graphic->changeStamp());
        if (e.alpha <= 0.0f) continue;
        mesh_.Clear();
        e.graphic->Populate(mesh_, e.local, e.scale);
        if (mesh_.indices.empty()) continue;
        Batched b;
        b.texture = mesh_.texture;
        b.renderTexture = mesh_.renderTexture;
        b.key = mesh_.texture         ? mesh_.texture->id() * 2
                : mesh_.renderTexture ? mesh_.renderTexture->id() * 2 + 1
                                      : 0;
        b.order = static_cast<std::uint32_t>(batched_.size());
        b.firstVertex = static_cast<std::uint32_t>(scratchVertices_.size());
        b.vertexCount = static_cast<std::uint32_t>(mesh_.vertices.size());
        b.firstIndex = static_cast<std::uint32_t>(scratchIndices_.size());
        b.indexCount = static_cast<std::uint32_t>(mesh_.indices.size());
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        const bool plain = e.toScreen.IsTranslation();
        for (UiVertex v : mesh_.vertices) {
            const Vector2 p = plain ? Vector2(v.x + e.toScreen.tx, v.y + e.toScreen.ty)
                                    : e.toScreen.Apply(Vector2(v.x, v.y));
            v.x = p.x, v.y = p.y;
            if (e.alpha < 1.0f)
                v.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(v.a) * e.alpha));
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            scratchVertices_.push_back(v);
        }
        for (std::uint32_t index : mesh_.indices)
            scratchIndices_.push_back(index);  // relative to the element's first vertex
        b.bounds = UiRect{x0, y0, x1 - x0, y1 - y0};
        batched_.push_back(b);
    }
    // Each element's depth: one above the deepest earlier element it
    // overlaps that uses another texture, level with those of its own
    // texture. Drawing by depth, then texture, keeps every overlap in order
    // and gathers all the rest into one run per texture.
    for (std::size_t i = 0; i < batched_.size(); ++i) {
        int depth = 0;
        for (std::size_t j = 0; j < i; ++j) {
            if (!batched_[j].bounds.Overlaps(batched_[i].bounds)) continue;
            depth = std::max(depth, batched_[j].depth + (batched_[j].key == batched_[i].key ? 0 : 1));
        }
        batched_[i].depth = depth;
    }
    batchOrder_ = batched_;
    // The order field makes the key unique, so a plain sort keeps the order.
    std::sort(batchOrder_.begin(), batchOrder_.end(), [](const Batched& a, const Batched& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.key != b.key) return a.key < b.key;
        return a.order < b.order;
    });
    for (const Batched& b : batchOrder_) {
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), scratchVertices_.begin() + b.firstVertex,
                            scratchVertices_.begin() + b.firstVertex + b.vertexCount);
        const auto firstIndex = static_cast<std::uint32_t>(out.indices.size());
        for (std::uint32_t k = 0; k < b.indexCount; ++k)
            out.indices.push_back(base + scratchIndices_[b.firstIndex + k]);
        if (!out.commands.empty()) {
            UiDrawCommand& last = out.commands.back();
            if (last.texture == b.texture && last.renderTexture == b.renderTexture &&
                last.firstIndex + last.indexCount == firstIndex) {
                last.indexCount += b.indexCount;
                continue;
            }
        }
        out.commands.push_back(UiDrawCommand{b.texture, b.renderTexture, firstIndex, b.indexCount});
    }
}

}  // namespace ew
