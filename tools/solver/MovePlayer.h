#pragma once
// MovePlayer: plays solver moves in a running headless level (LevelRun)
// with the desktop's keys, one at a time, as a player would press them: a
// walk of n cells is n presses of the direction key that leads that way with
// the camera as it stands, a colour change X or Z, the firefly action Enter.
// Each press is held a few frames and followed until the level has settled.
//
//   MovePlayer player(run);
//   if (!player.Play(move)) fail(player.problem());
//
// It installs itself as the input source while it lives. Bad input: a move
// that never settles gives false with the reason in problem().

#include <deque>
#include <string>

#include "engine/input/InputSource.h"
#include "engine/input/Key.h"
#include "engine/input/TimedInputEvent.h"
#include "solver/PuzzleMove.h"

class LevelRun;

class MovePlayer : public ew::InputSource {
public:
    explicit MovePlayer(LevelRun& run);
    ~MovePlayer() override;
    MovePlayer(const MovePlayer&) = delete;
    MovePlayer& operator=(const MovePlayer&) = delete;

    bool Play(const PuzzleMove& move);
    const std::string& problem() const { return problem_; }

    void Poll(std::int64_t frame, std::vector<ew::InputEvent>& out) override;
    // The direction key that walks toward world (dx, dz) with the camera as it stands.
    static ew::Key DirectionKey(int dx, int dz);
    // One key down and up, the frames of the hold stepped, nothing waited for.
    void Press(ew::Key key);

private:
    bool Settle();

    LevelRun& run_;
    std::deque<ew::TimedInputEvent> events_;
    std::string problem_;
};
