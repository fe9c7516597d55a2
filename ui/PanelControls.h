#pragma once
// PanelControls: what the canvas's panels (the main menu, the pause menu,
// the level-end panel) each do with their parts: show or hide a part that
// the template may lack, reach the canvas, fit the frame to the parts that
// show, and give the keyboard's and pad's selection back when the panel
// closes, so a button left selected never takes the hero's Enter.
//
//   using PanelControls::SetShown;   SetShown(KeyPanel, taken);
//   if (GameCanvas* canvas = PanelControls::Canvas()) canvas->Restart(false);
//   PanelControls::FitFrame(Panel, 30, 12, 38);      // top, spacing, bottom
//   PanelControls::Close(*this);                     // deselect, then hide
//
// Bad input: a missing part (an empty reference) is passed over; without a
// canvas Canvas() is nullptr; without an event system nothing is selected.

#include "engine/core/Ref.h"

class GameCanvas;

namespace ew {
class Behaviour;
class GameObject;
}  // namespace ew

namespace PanelControls {

void SetShown(const ew::Ref<ew::GameObject>& part, bool shown);
// The persistent canvas, or nullptr when the panel runs without one.
GameCanvas* Canvas();
// Stacks the frame's shown children from `top` down (PanelLayout) and makes
// the frame as tall as they are, plus `bottom`.
void FitFrame(const ew::Ref<ew::GameObject>& frame, float top, float spacing, float bottom);
// Hides the panel, first letting go of a selection inside it.
void Close(ew::Behaviour& panel);

}  // namespace PanelControls
