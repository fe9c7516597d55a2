/*
 * Turns a solver move into key events and steps the running level until they have taken effect.
 * Play chooses the key, Press queues its down and up events and steps through the hold, Poll hands
 * them over as their frames come, and Settle waits for the level to rest. Play makes the next
 * press only after that, so its presses do not overlap.
 */
#include "tools/solver/MovePlayer.h"

#include "engine/input/Input.h"
#include "game/GameManager.h"
#include "hero/HeroMoveRules.h"
#include "solver/PuzzleText.h"
#include "tools/solver/LevelRun.h"
#include "tools/solver/ReplayMaker.h"

MovePlayer::MovePlayer(LevelRun& run) : run_(run) {
    ew::Input::SetSource(this);
}

MovePlayer::~MovePlayer() {
    ew::Input::SetSource(nullptr);
}

void MovePlayer::Poll(std::int64_t frame, std::vector<ew::InputEvent>& out) {
    // Stops at the first event still to come, so events_ has to stay in frame order.
    while (!events_.empty() && events_.front().frame <= frame) {
        out.push_back(events_.front().event);
        events_.pop_front();
    }
}

ew::Key MovePlayer::DirectionKey(int dx, int dz) {
    struct Button {
        ew::Key key;
        int moveH, moveV;  // as KeyboardControls sets them
    };
    static constexpr Button buttons[] = {
        {ew::Key::Up, 0, 1}, {ew::Key::Down, 0, -1}, {ew::Key::Right, 1, 0}, {ew::Key::Left, -1, 0}};
    for (const Button& b : buttons) {
        const MoveSigns m = HeroMoveRules::ButtonMove(static_cast<float>(b.moveH),
                                                      static_cast<float>(b.moveV), GameManager::camState);
        // The axes are crossed: v is compared with world x and h with world z. When no button
        // matches, Up is returned.
        if (m.v == dx && m.h == dz) return b.key;
    }
    return ew::Key::Up;
}

void MovePlayer::Press(ew::Key key) {
    const std::int64_t at = ew::Input::FrameCount() + 1;
    events_.push_back({at, ew::InputEvent::KeyDown(key)});
    events_.push_back({at + ReplayMaker::kHold, ew::InputEvent::KeyUp(key)});
    // With FrameCount at 100 and kHold 4, the key goes down on 101 and up on 105; the five steps
    // cover both.
    run_.Step(ReplayMaker::kHold + 1);
}

bool MovePlayer::Settle() {
    for (int i = 0; i < ReplayMaker::kMoveLimit; ++i) {
        if (run_.Finished() || run_.Settled()) {
            run_.Step(ReplayMaker::kMargin);
            return true;
        }
        run_.Step();
    }
    return false;
}

bool MovePlayer::Play(const PuzzleMove& move) {
    const int presses = move.kind == MoveKind::Walk ? move.cells : 1;
    for (int p = 0; p < presses && !run_.Finished(); ++p) {
        switch (move.kind) {
            case MoveKind::Walk:
                Press(DirectionKey(move.dx, move.dz));
                break;
            case MoveKind::LightRight:
                Press(ew::Key::X);
                break;
            case MoveKind::LightLeft:
                Press(ew::Key::Z);
                break;
            case MoveKind::Use:
                Press(ew::Key::Return);
                break;
        }
        if (!Settle()) {
            problem_ = PuzzleText::Move(move) + " did not settle";
            return false;
        }
    }
    return true;
}
