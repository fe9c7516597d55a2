#pragma once
// ReplayMaker: turns a solution into a replay script that the game's real
// frame loop plays to the finish, and plays replay scripts to see where they
// end.
//
// Record() plays the solution in a fresh headless level (LevelRun) move by
// move with the desktop keys, the camera left facing as the level starts:
// each key goes down once everything the previous move set off has settled
// (the hero idle on the ground, fades, orb actions, slides, rides, teleports,
// gates and switch buttons all done) plus a few frames' margin, and is held
// for a few frames. The frames it took are written down as the script, so
// the script waits exactly as long as the game needs. After every move the
// running level is read back (PuzzleState::FromWorld) and compared with the
// state the solver expected: a difference means the solver's rules and the
// game disagree, and is reported with both states.
//
//   ReplayRecording rec = ReplayMaker::Record(assets, "test-mechanisms", result.moves, result.path);
//   if (rec.ok) WriteText("tests/game/replays/test-mechanisms.replay", rec.text);
//   ReplayPlay play = ReplayMaker::Play(assets, "test-mechanisms", rec.text, "x.replay");
//
// Play() reads the script as the game reads a --input file and steps until
// the level is finished, or the script is over and a few seconds have
// passed. Bad input (a level that does not load, a script that does not
// parse) is reported in `problem`.

#include <cstdint>
#include <string>
#include <vector>

#include "solver/PuzzleMove.h"
#include "solver/PuzzleState.h"

struct ReplayRecording {
    bool ok = false;        // followed, and the level was finished
    bool followed = false;  // the game did every move as the solver expected
    std::string problem;
    std::string text;               // the script, as far as the game followed it
    std::int64_t finishFrame = -1;  // the frame on which the level ended
    double seconds = 0.0;           // finishFrame at 60 frames a second
};

struct ReplayPlay {
    bool loaded = false;
    bool finished = false;
    std::int64_t finishFrame = -1;
    double seconds = 0.0;
    std::string problem;
    std::string endState;  // where the hero ended, in words
};

class ReplayMaker {
public:
    ReplayMaker() = delete;

    // Frames a key is held, and frames waited after everything has settled.
    static constexpr int kHold = 4;
    static constexpr int kMargin = 4;
    // No move may take longer than this to settle (a teleport takes 90 frames).
    static constexpr int kMoveLimit = 1200;

    static ReplayRecording Record(const std::string& assetRoot, const std::string& level,
                                  const std::vector<PuzzleMove>& moves,
                                  const std::vector<PuzzleState>& expected);
    static ReplayPlay Play(const std::string& assetRoot, const std::string& level, const std::string& script,
                           const std::string& fileName);
};
