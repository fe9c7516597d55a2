/*
 * Places the active children of a panel from their own sizes and pivots, and returns the room they
 * take so the caller can size a frame around them.
 */
#include "ui/PanelLayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

float PanelLayout::Stack(ew::GameObject& parent, float top, float spacing) {
    float y = top;
    bool first = true;
    for (ew::Transform* child : parent.transform().children()) {
        ew::GameObject& object = child->gameObject();
        auto* rect = object.GetComponent<ew::RectTransform>();
        if (!rect || !object.activeSelf()) continue;
        // The gap goes before each shown child but the first, so neither end of the stack carries
        // a stray one.
        if (!first) y += spacing;
        first = false;
        // Anchored at the top with its pivot there too, it hangs from y.
        rect->anchoredPosition.y = -y - (1.0f - rect->pivot.y) * rect->sizeDelta.y;
        y += rect->sizeDelta.y;
    }
    return y;
}

float PanelLayout::Row(ew::GameObject& parent, float spacing) {
    float width = 0.0f;
    int shown = 0;
    for (ew::Transform* child : parent.transform().children()) {
        ew::GameObject& object = child->gameObject();
        auto* rect = object.GetComponent<ew::RectTransform>();
        if (!rect || !object.activeSelf()) continue;
        width += rect->sizeDelta.x;
        ++shown;
    }
    if (shown > 1) width += spacing * static_cast<float>(shown - 1);
    // Widths 100 and 60 with spacing 20 make 180, so x starts at -90; with centred pivots the
    // children land at -40 and 60.
    float x = -width * 0.5f;
    for (ew::Transform* child : parent.transform().children()) {
        ew::GameObject& object = child->gameObject();
        auto* rect = object.GetComponent<ew::RectTransform>();
        if (!rect || !object.activeSelf()) continue;
        rect->anchoredPosition.x = x + rect->pivot.x * rect->sizeDelta.x;
        x += rect->sizeDelta.x + spacing;
    }
    return width;
}
