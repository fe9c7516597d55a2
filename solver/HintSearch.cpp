#include "solver/HintSearch.h"

#include <limits>

#include "solver/LiveLevel.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleSolver.h"
#include "solver/PuzzleState.h"

HintAnswer HintSearch::Find(ew::World& world, std::size_t maxStates, bool boardOnly) {
    HintAnswer answer;
    if (!LiveLevel::Hero(world)) return answer;
    if (!LiveLevel::Settled(world)) {
        answer.kind = HintKind::NotSettled;
        return answer;
    }
    PuzzleBoard board = PuzzleBoard::FromWorld(world);
    if (!board.ok()) return answer;
    // A snail's place depends on the time the player takes: no move the
    // solver picks is safe then.
    if (board.characterCount > 0 && !boardOnly) {
        answer.kind = HintKind::Unpredictable;
        return answer;
    }
    const PuzzleState now = PuzzleState::FromWorld(world, board);
    answer.fromX = answer.toX = now.x;
    answer.fromZ = answer.toZ = now.z;
    answer.heroY = now.heroY();
    if (now.finished) {
        answer.kind = HintKind::Finished;
        return answer;
    }
    SolveOptions options;
    options.maxStates = maxStates;
    options.maxSeconds = std::numeric_limits<double>::infinity();
    options.stopAtSolution = true;
    const SolveResult r = PuzzleSolver(board).Solve(now, options);
    answer.states = r.states;
    if (r.solved && !r.moves.empty()) {
        answer.kind = HintKind::Move;
        answer.move = r.moves.front();
        answer.movesLeft = static_cast<int>(r.moves.size());
        if (r.path.size() > 1) {
            answer.after = r.path[1];
            if (answer.after.carried < board.palette.size())
                answer.carriedAfter = board.palette[answer.after.carried];
        }
        if (answer.move.kind == MoveKind::Walk) {
            answer.toX = now.x + answer.move.dx * answer.move.cells;
            answer.toZ = now.z + answer.move.dz * answer.move.cells;
        }
        return answer;
    }
    if (r.solved) {
        answer.kind = HintKind::Finished;
        return answer;
    }
    answer.kind = r.complete ? HintKind::DeadEnd : HintKind::OverBudget;
    return answer;
}

const char* HintSearch::KindName(HintKind kind) {
    switch (kind) {
        case HintKind::Move:
            return "move";
        case HintKind::DeadEnd:
            return "dead end";
        case HintKind::Finished:
            return "finished";
        case HintKind::NotSettled:
            return "not settled";
        case HintKind::Unpredictable:
            return "unpredictable";
        case HintKind::OverBudget:
            return "over budget";
        case HintKind::NoBoard:
            return "no board";
    }
    return "?";
}
