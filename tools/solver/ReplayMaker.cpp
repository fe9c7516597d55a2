/*
 * Plays solver moves in a fresh level while writing down the frame of each key event, or plays
 * such a script to see whether it finishes. Record works in turns: press queues a key and adds its
 * two script lines, settle steps until the level rests, and the running state is then compared
 * with the solver's. Play only steps until the finish or a quiet spell after the script. Both
 * count from the first frame after loading, so a recorded script lines up when played.
 */
#include "tools/solver/ReplayMaker.h"

#include <deque>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"
#include "game/GameManager.h"
#include "hero/HeroMoveRules.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleText.h"
#include "tools/solver/LevelRun.h"
#include "tools/solver/MovePlayer.h"

namespace {

// Key events handed to the game as they are decided, frame by frame.
class QueuedInput : public ew::InputSource {
public:
    void Push(std::int64_t frame, const ew::InputEvent& event) { events_.push_back({frame, event}); }
    void Poll(std::int64_t frame, std::vector<ew::InputEvent>& out) override {
        // Only the front is looked at, so Push has to be called in frame order.
        while (!events_.empty() && events_.front().frame <= frame) {
            out.push_back(events_.front().event);
            events_.pop_front();
        }
    }

private:
    std::deque<ew::TimedInputEvent> events_;
};

ew::Key DirectionKey(int dx, int dz) {
    return MovePlayer::DirectionKey(dx, dz);
}

std::string Where(LevelRun& run, PuzzleBoard& board) {
    return PuzzleState::FromWorld(run.world(), board).Describe(board);
}

}  // namespace

ReplayRecording ReplayMaker::Record(const std::string& assetRoot, const std::string& level,
                                    const std::vector<PuzzleMove>& moves,
                                    const std::vector<PuzzleState>& expected) {
    ReplayRecording rec;
    LevelRun run(assetRoot);
    if (!run.Open(level)) {
        rec.problem = run.error();
        return rec;
    }
    // Declared after run, the queue dies first; run's destructor then clears the source, and no
    // frame is stepped in between.
    QueuedInput input;
    ew::Input::SetSource(&input);
    // Taken before StartPlay, so the frames of the entry step count too and the script's first key
    // waits for them.
    const std::int64_t base = ew::Input::FrameCount() + 1;
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            run.Step();
            // Keeps the first finishing frame only, as the margin steps go on after the finish.
            if (rec.finishFrame < 0 && run.Finished()) rec.finishFrame = ew::Input::FrameCount() - base;
        }
    };
    if (!run.StartPlay()) {
        rec.problem = "play did not begin (no entry step onto ground?)";
        return rec;
    }
    PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
    // Index 0 is the start state and i + 1 the state after move i, so n moves go with n + 1
    // states. An empty list turns the comparison off.
    if (!expected.empty()) {
        const std::string diff =
            PuzzleState::Difference(expected[0], PuzzleState::FromWorld(run.world(), board), board);
        if (!diff.empty()) {
            rec.problem = "at the start: " + diff;
            return rec;
        }
    }

    std::ostringstream text;
    int cells = 0;
    for (const PuzzleMove& m : moves)
        cells += m.kind == MoveKind::Walk ? m.cells : 0;
    text << "# Solves " << level << " to its finish: " << moves.size() << " moves, " << cells
         << " cells walked (made by emberwick-solver).\n"
         << "# 60 frames a second; each key goes down once the move before has settled.\n";
    const auto press = [&](ew::Key key) {
        // Example: with base 1 and FrameCount 130, the key goes down on 131 and up on 135, written
        // as 130 and 134. The kHold + 1 steps run through the release.
        const std::int64_t at = ew::Input::FrameCount() + 1;
        input.Push(at, ew::InputEvent::KeyDown(key));
        input.Push(at + kHold, ew::InputEvent::KeyUp(key));
        text << (at - base) << " key down " << ew::KeyName(key) << "\n"
             << (at + kHold - base) << " key up " << ew::KeyName(key) << "\n";
        step(kHold + 1);
    };
    const auto settle = [&]() {
        for (int i = 0; i < kMoveLimit; ++i) {
            // The finish ends the wait as well, since a level that is over need not come to rest.
            if (run.Finished() || run.Settled()) {
                step(kMargin);
                return true;
            }
            step(1);
        }
        return false;
    };

    for (std::size_t i = 0; i < moves.size(); ++i) {
        const PuzzleMove& m = moves[i];
        text << "# " << (i + 1) << ": " << PuzzleText::Move(m) << "\n";
        const int presses = m.kind == MoveKind::Walk ? m.cells : 1;
        // A walk is pressed cell by cell, and presses left over when the level ends are dropped.
        for (int p = 0; p < presses && !run.Finished(); ++p) {
            switch (m.kind) {
                case MoveKind::Walk:
                    press(DirectionKey(m.dx, m.dz));
                    break;
                case MoveKind::LightRight:
                    press(ew::Key::X);
                    break;
                case MoveKind::LightLeft:
                    press(ew::Key::Z);
                    break;
                case MoveKind::Use:
                    press(ew::Key::Return);
                    break;
            }
            if (!settle()) {
                // The script so far is returned with the problem, so the failing move can be
                // played again.
                rec.text = text.str();
                rec.problem = "move " + std::to_string(i + 1) + " (" + PuzzleText::Move(m) +
                              ") did not settle; the game has " + Where(run, board);
                return rec;
            }
        }
        if (i + 1 < expected.size()) {
            const std::string diff =
                PuzzleState::Difference(expected[i + 1], PuzzleState::FromWorld(run.world(), board), board);
            if (!diff.empty()) {
                rec.text = text.str();
                rec.problem =
                    "after move " + std::to_string(i + 1) + " (" + PuzzleText::Move(m) + "): " + diff;
                return rec;
            }
        }
    }
    // Followed without ok means that each move settled and no difference was found, yet the level
    // did not finish.
    rec.followed = true;
    rec.text = text.str();
    if (!run.Finished()) {
        rec.problem = "the moves did not reach the finish; the game has " + Where(run, board);
        return rec;
    }
    rec.ok = true;
    rec.seconds = static_cast<double>(rec.finishFrame) / 60.0;
    return rec;
}

ReplayPlay ReplayMaker::Play(const std::string& assetRoot, const std::string& level,
                             const std::string& script, const std::string& fileName) {
    ReplayPlay play;
    LevelRun run(assetRoot);
    if (!run.Open(level)) {
        play.problem = run.error();
        return play;
    }
    play.loaded = true;
    if (!run.PlayScript(script, fileName)) {
        play.problem = run.error();
        return play;
    }
    // Equals the base inside PlayScript, since no frame was stepped in between, so finishFrame is
    // in script frames.
    const std::int64_t base = ew::Input::FrameCount() + 1;
    // After the last key, a few seconds for the last move and the finish.
    int quiet = 0;
    // Two limits: 72000 frames in all, 20 minutes of play, and 300 frames, 5 seconds, counted once
    // the script is over.
    for (int frame = 0; frame < 60 * 60 * 20 && quiet < 300; ++frame) {
        run.Step();
        if (run.Finished()) {
            play.finished = true;
            play.finishFrame = ew::Input::FrameCount() - base;
            play.seconds = static_cast<double>(play.finishFrame) / 60.0;
            return play;
        }
        if (run.ScriptFinished()) ++quiet;
    }
    PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
    play.endState = Where(run, board);
    play.problem = "the replay ended without reaching the finish; the game has " + play.endState;
    return play;
}
