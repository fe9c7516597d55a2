#pragma once
// WebGame: the game's start in the browser, the counterpart of the desktop
// main(). It reads the page address (WebPageOptions: ?level=NAME, ?dpr=N,
// ?samples=N, ?echo-input), keeps the preferences in localStorage, makes the
// world with its engine systems, shows the first scene (or the level asked
// for) and starts the frame loop on the page's canvas.
//
//   int main() { return ew::RunWebGame(&BuildFirstScene); }
//
// RunWebGame returns at once (0) and the frames go on: the world, the store
// and the platform live as long as the page. It returns 1 (logged) when the
// page has no WebGL2. A level that cannot be loaded is logged and the first
// scene shows instead. Browser builds only.

namespace ew {

class World;

using SceneBuilder = void (*)(World& world);

int RunWebGame(SceneBuilder firstScene);

}  // namespace ew
