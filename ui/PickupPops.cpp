/*
 * Turns rises in the level's pickup counts into short-lived "+N" labels. Each frame Watch compares
 * the counts with those it saw last and calls Spawn for what is new; Animate then ages the labels,
 * poses them through LookAt and drops the finished ones. The counts seen and the frame number are
 * the memory between calls, so Update has to run each frame for a rise to be noticed.
 */
#include "ui/PickupPops.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/GameManager.h"
#include "ui/InterfaceScript.h"

namespace {

// Below the plaques, which hang 24 units under the top edge and are 68 high.
constexpr float kStartY = -150.0f;
// Spawn also uses this width to turn a wanted left or right edge into the pop's centre.
constexpr float kPopWidth = 132.0f;
constexpr float kPopHeight = 64.0f;
constexpr float kIconSize = 48.0f;

ew::RectTransform* RectOf(ew::GameObject* object) {
    return object ? object->GetComponent<ew::RectTransform>() : nullptr;
}

ew::GameObject& MakeChild(ew::GameObject& parent, const char* name) {
    // The child is made in the parent's world and takes its layer, so it is drawn along with the
    // plaques.
    ew::GameObject& child = parent.world()->CreateObject(name, &parent.transform());
    child.SetLayer(parent.layer());
    return child;
}

}  // namespace

// Clamped because the last frame of a pop usually overshoots its life; it then gets the end look,
// fully risen and transparent.
PickupPops::Look PickupPops::LookAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Fast at first, slowing to a stop: at t = 0.5 this is 0.75, so the pop has already risen 30
    // of its 40 units.
    const float out = 1.0f - (1.0f - t) * (1.0f - t);
    // A quick swell past full size, then settling.
    float scale = 1.0f;
    // The two ramps meet at 1.15 and the second ends at 1, so the scale never jumps: 0.6 at t = 0,
    // 1.15 at 0.15, 1 from 0.3 on.
    if (t < 0.15f) {
        scale = 0.6f + 0.55f * (t / 0.15f);
    } else if (t < 0.3f) {
        scale = 1.15f - 0.15f * ((t - 0.15f) / 0.15f);
    }
    // Opaque for the first 60 percent of its life, then a straight fade: t = 0.8 gives 0.5.
    const float alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
    return {RISE * out, scale, alpha};
}

void PickupPops::Update(InterfaceScript& display) {
    // Watching comes first, so a new pop gets its place, scale and opacity in the frame it is made
    // and is not left at its unposed state.
    Watch(display);
    Animate();
}

void PickupPops::Watch(InterfaceScript& display) {
    const std::int64_t frame = ew::Time::frameCount();
    // True when the last call was in the previous frame or in this same one. _lastFrame starts at
    // -2, so the very first call counts as a break and just records the counts.
    const bool continuous = frame == _lastFrame + 1 || frame == _lastFrame;
    _lastFrame = frame;
    const int32_t cookies = GameManager::CookiesLevelTaked;
    const bool key = GameManager::KeyLevelTaked;
    const bool page = GameManager::ArchiveLevelTaked;
    // What changed while the display was down is not news any more.
    if (continuous) {
        // Several cookies taken between two calls share one pop: from 2 to 4 gives a single "+2".
        if (cookies > _cookiesSeen) Spawn(display, true, "icon-cookie", cookies - _cookiesSeen);
        if (key && !_keySeen) Spawn(display, false, "icon-key", 1);
        if (page && !_pageSeen) Spawn(display, false, "icon-scroll", 1);
    }
    // Recorded even when no pop was made. A restart that takes the count from 3 to 0 is silent,
    // and the next cookie is again measured as "+1".
    _cookiesSeen = cookies;
    _keySeen = key;
    _pageSeen = page;
}

void PickupPops::Spawn(InterfaceScript& display, bool byCookies, const char* icon, int amount) {
    ew::RectTransform* cookiePlaque = RectOf(display.CookiePanel.get());
    ew::RectTransform* firstPlaque = RectOf(display.LevelNumPanel.get());
    ew::RectTransform* anchor = cookiePlaque ? cookiePlaque : firstPlaque;
    // The pop becomes a sibling of the plaques, so their positions can be used for it directly;
    // without a plaque or its parent there is no such frame of reference.
    if (!anchor || !anchor->transform().parent()) return;
    ew::GameObject& row = anchor->transform().parent()->gameObject();

    ew::Vector2 start{0.0f, kStartY};
    // A hidden cookie counter sends the pop to the end of the row, where it also needs its icon.
    // This flag therefore settles position, icon and text alignment together.
    const bool underCookies = byCookies && cookiePlaque && display.CookiePanel->activeSelf();
    if (underCookies) {
        // Under the count, so it reads as going into it.
        start.x = cookiePlaque->anchoredPosition.x + cookiePlaque->sizeDelta.x - kPopWidth * 0.5f;
    } else {
        // After the last plaque shown, where a counter of its own would be.
        float end = 0.0f;
        // Takes the furthest right edge among the active plaques, whatever their order; with none
        // active, end stays 0 and the pop starts at the row's left.
        for (ew::GameObject* plaque : {display.LevelNumPanel.get(), display.KeyPanel.get(),
                                       display.CookiePanel.get(), display.TimePanel.get()}) {
            ew::RectTransform* rect = RectOf(plaque);
            if (rect && plaque->activeSelf())
                end = std::max(end, rect->anchoredPosition.x + rect->sizeDelta.x);
        }
        // The pop is pivoted at its centre, hence the half width: its left edge sits one PlaqueGap
        // past end.
        start.x = end + InterfaceScript::PlaqueGap + kPopWidth * 0.5f;
    }

    ew::GameObject& pop = MakeChild(row, "Pickup Pop");
    auto& rect = pop.AddComponent<ew::RectTransform>();
    rect.Place({0.0f, 1.0f}, {0.5f, 0.5f}, start, {kPopWidth, kPopHeight});
    pop.AddComponent<ew::CanvasGroup>();

    // Under the cookie counter the amount says it all; elsewhere the thing
    // taken comes first: "[key] +1".
    float textLeft = 0.0f;
    if (!underCookies) {
        ew::GameObject& picture = MakeChild(pop, "Icon");
        picture.AddComponent<ew::RectTransform>().Place({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f},
                                                        {kIconSize, kIconSize});
        auto& image = picture.AddComponent<ew::UiImage>();
        image.sprite = icon;
        // Keeps the picture, like the text below, from catching presses meant for what lies under
        // it.
        image.raycastTarget = false;
        textLeft = kIconSize + 4.0f;
    }

    ew::GameObject& label = MakeChild(pop, "Text");
    label.AddComponent<ew::RectTransform>().Stretch(textLeft, 0.0f, 0.0f, 0.0f);
    auto& text = label.AddComponent<ew::Text>();
    text.SetText("+" + std::to_string(amount));
    text.SetFontSize(FONT_SIZE);
    text.color = Fill;
    text.outline = true;
    text.outlineColor = Outline;
    text.outlineWidth = 3.0f;
    text.alignment = underCookies ? ew::TextAnchor::MiddleCenter : ew::TextAnchor::MiddleLeft;
    text.wrap = false;
    text.raycastTarget = false;

    // The start is kept because Animate places the pop at start plus rise each frame; adding to
    // the current position would let the steps pile up.
    _pops.push_back({&pop, 0.0f, start});
    ++_made;
    ew::Redraw::Request();
}

void PickupPops::Animate() {
    const float dt = ew::Time::deltaTime();
    for (Pop& pop : _pops) {
        pop.age += dt;
        ew::GameObject* object = pop.object.get();
        // The object can be gone before its time, for example with its row; the entry is then
        // skipped here and erased below.
        if (!object) continue;
        const Look look = LookAt(pop.age / SECONDS);
        if (auto* rect = object->GetComponent<ew::RectTransform>())
            rect->anchoredPosition = pop.start + ew::Vector2(0.0f, look.rise);
        object->transform().SetLocalScale(ew::Vector3(look.scale, look.scale, 1.0f));
        if (auto* group = object->GetComponent<ew::CanvasGroup>()) group->alpha = look.alpha;
        ew::Redraw::Request();
        if (pop.age >= SECONDS) object->world()->Destroy(*object);
    }
    // Done after the loop, since erasing inside it would invalidate the iteration. The age test
    // drops a finished pop without depending on when Destroy empties the reference.
    _pops.erase(std::remove_if(_pops.begin(), _pops.end(),
                               [](const Pop& pop) { return !pop.object || pop.age >= SECONDS; }),
                _pops.end());
}
