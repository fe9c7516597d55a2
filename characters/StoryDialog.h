#pragma once
// StoryDialog: how the story's characters (the level fox, the hub fox, the
// archive keeper, the angler) open their dialogs, so that no scene waits for
// a dialog panel that is not there.
//
//   if (CanvasCalls::Present()) StoryDialog::Open(2);
//
// Open asks the canvas for the dialog. When a dialog panel opened it, the
// panel ends it once the player closes it, and what comes next (the hub's
// next opening stage, a talking fox's scene going on, the level finishing
// after part 2 of 2-20 and 3-20) is the panel's. When nothing opened (a
// canvas that has no dialog panel yet, or a panel that found no text for
// that part), EndAtOnce does what the end of that dialog does, as if the
// player had closed it at once:
//   - in the hub on a new game, part 1 moves the opening on to GameStart2;
//   - part 2 of level 20 in worlds 2 and 3 finishes the level;
//   - in the hub otherwise: play (Game, unless the opening moved on) and
//     FoxTalk cleared;
//   - in a level: GameStart while a fox talks (its scene goes on) or else
//     Game with the level display (unless play has resumed already: a panel
//     that finds no text shows the display itself); FoxTalk cleared.
// So a panel without text for a part cannot leave a scene waiting: a talking
// fox's scene goes on, the hub's opening moves on, and the caged angler's
// level still finishes.
// Without any canvas the callers keep their own rules and do not call this.

#include <cstdint>

class StoryDialog {
public:
    StoryDialog() = delete;

    // True when a dialog panel opened dialog `part`; otherwise EndAtOnce(part).
    static bool Open(int32_t part);
    static void EndAtOnce(int32_t part);
};
