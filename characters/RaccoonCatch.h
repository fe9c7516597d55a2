#pragma once
// RaccoonCatch: what every character that catches the raccoon does to it:
// the death sound, the raccoon's Die (its move stops, it plays its death),
// and a restart of the level after 1.5 s through the canvas. The character
// stops itself first; the callers make sure a catch happens once (the
// raccoon's body and its trigger volume both reach into a character).
//
//   if (other.CompareTag(Tags::Player) && !_angry) { _angry = true; ...; CatchRaccoon(other); }

namespace ew {
class Collider;
}

// Seconds from the catch to the restart.
inline constexpr float CatchRestartDelay = 1.5f;

void CatchRaccoon(ew::Collider& raccoonPart);
