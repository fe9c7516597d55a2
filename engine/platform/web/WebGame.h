#pragma once
// WebGame: the game's start in the browser, the counterpart of the desktop
// main(). It reads the page address (WebPageOptions: ?level=NAME, ?dpr=N,
// ?samples=N, ?echo-input), keeps the preferences in localStorage, makes the
// world with its engine systems, shows the first scene (or the level asked
// for) and starts the frame loop on the page's canvas.
//
//   int main() { return ew::RunWebGame(&BuildFirstScene); }
//
// A game that sets up more itself (registers its component types, loads its
// data, picks its first level) passes a starter instead, which gets the world
// with its engine systems and the ?level= name ("" when none), with the
// assets preloaded under "/assets":
//
//   int main() { return ew::RunWebGame(&StartGame); }   // void StartGame(ew::World&, const std::string&)
//
// and, when the game needs to finish its start once the first frames are
// through (a level wakes at the end of the first), a function called after
// every shown frame with the count of frames so far:
//
//   int main() { return ew::RunWebGame(&StartGame, &AfterFrame); }   // void AfterFrame(ew::World&, long
//   long)
//
// The world plays its sound into Web Audio (WebAudioDevice, resumed by the
// first tap or click), and after the first frame the music and voices are
// fetched (WebLateAssets); the page's read-out "audio" (WebHooks.h) tells
// the audio context's state and the output level.
//
// RunWebGame returns at once (0) and the frames go on: the world, the store
// and the platform live as long as the page. It returns 1 (logged) when the
// page has no WebGL2. A level that cannot be loaded is logged and the first
// scene shows instead. Browser builds only.

#include <string>

namespace ew {

class World;

using SceneBuilder = void (*)(World& world);
using GameStarter = void (*)(World& world, const std::string& level);
using AfterFrame = void (*)(World& world, long long framesDone);

int RunWebGame(SceneBuilder firstScene);
int RunWebGame(GameStarter start, AfterFrame afterFrame = nullptr);

}  // namespace ew
