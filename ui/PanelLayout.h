#pragma once
// PanelLayout: the few arrangements the game's panels need when some of
// their parts show and others do not (a level without a key has no key row,
// the pause menu of the hub has other buttons than a level's): the shown
// children of an object put one under the other, or side by side, with no
// gaps where hidden ones would be.
//
//   float height = PanelLayout::Stack(panel, 36, 14);   // top margin, spacing
//   panelRect.sizeDelta.y = height + 40;                 // fits what shows
//   PanelLayout::Row(buttonRow, 20);                     // centred side by side
//
// Children are taken in order; each needs a RectTransform, anchored at its
// parent's top (Stack) or middle (Row); those without one are left alone.
// Hidden children (inactive) keep their places and take no room.

namespace ew {
class GameObject;
}

class PanelLayout {
public:
    // Puts the shown children under each other from `top` down; returns the
    // height they take, `top` included.
    static float Stack(ew::GameObject& parent, float top, float spacing);
    // Puts the shown children side by side, centred; returns their width.
    static float Row(ew::GameObject& parent, float spacing);
};
