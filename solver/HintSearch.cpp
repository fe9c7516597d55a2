/*
 * Finds the next move to suggest for the level as it stands. The constructor answers the cases
 * that need no search; otherwise it sets the answer to Searching and starts a PuzzleSearch from
 * the board and state read from the world. Step advances that search in slices and, once it ends,
 * turns its outcome into the answer, while Find runs both to the end in one blocking call.
 */
#include "solver/HintSearch.h"

#include "solver/LiveLevel.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleSearch.h"
#include "solver/PuzzleState.h"

HintSearch::HintSearch(ew::World& world, std::size_t maxStates, bool boardOnly) {
    HintAnswer& answer = answer_;
    if (!LiveLevel::Hero(world)) return;
    if (!LiveLevel::Settled(world)) {
        answer.kind = HintKind::NotSettled;
        return;
    }
    board_ = std::make_unique<PuzzleBoard>(PuzzleBoard::FromWorld(world));
    if (!board_->ok()) return;
    // A snail's place depends on the time the player takes: no move the
    // solver picks is safe then.
    if (board_->characterCount > 0 && !boardOnly) {
        answer.kind = HintKind::Unpredictable;
        return;
    }
    now_ = PuzzleState::FromWorld(world, *board_);
    // Start and target are both the hero's place for now; Step moves the target only when the
    // first move is a walk.
    answer.fromX = answer.toX = now_.x;
    answer.fromZ = answer.toZ = now_.z;
    answer.heroY = now_.heroY();
    if (now_.finished) {
        answer.kind = HintKind::Finished;
        return;
    }
    answer.kind = HintKind::Searching;
    search_ = std::make_unique<PuzzleSearch>(*board_, now_, maxStates);
}

HintSearch::~HintSearch() = default;

bool HintSearch::Step(std::size_t expansions) {
    // search_ exists only while the kind is Searching, so this test also keeps later calls from
    // using a null pointer.
    if (answer_.kind != HintKind::Searching) return true;
    if (!search_->Step(expansions)) return false;
    HintAnswer& answer = answer_;
    answer.states = search_->states();
    switch (search_->outcome()) {
        case SearchOutcome::Solved: {
            const std::vector<PuzzleMove>& moves = search_->moves();
            // This must come before front(), which is undefined on an empty vector.
            if (moves.empty()) {
                answer.kind = HintKind::Finished;
                break;
            }
            answer.kind = HintKind::Move;
            answer.move = moves.front();
            answer.movesLeft = static_cast<int>(moves.size());
            answer.after = search_->path()[1];
            // An index past the palette leaves carriedAfter as it was.
            if (answer.after.carried < board_->palette.size())
                answer.carriedAfter = board_->palette[answer.after.carried];
            if (answer.move.kind == MoveKind::Walk) {
                // A walk from x = 5 with dx = -1 and cells = 3 ends at x = 2.
                answer.toX = now_.x + answer.move.dx * answer.move.cells;
                answer.toZ = now_.z + answer.move.dz * answer.move.cells;
            }
            break;
        }
        case SearchOutcome::Exhausted:
            answer.kind = HintKind::DeadEnd;
            break;
        case SearchOutcome::OverBudget:
        case SearchOutcome::Running:
            answer.kind = HintKind::OverBudget;
            break;
    }
    // Every case above has replaced Searching, so the search can be released and further Step
    // calls return true at once.
    search_.reset();
    return true;
}

HintAnswer HintSearch::Find(ew::World& world, std::size_t maxStates, bool boardOnly) {
    HintSearch search(world, maxStates, boardOnly);
    while (!search.Step(maxStates)) {
    }
    return search.answer();
}

const char* HintSearch::KindName(HintKind kind) {
    switch (kind) {
        case HintKind::Move:
            return "move";
        case HintKind::DeadEnd:
            return "dead end";
        case HintKind::Finished:
            return "finished";
        case HintKind::Searching:
            return "searching";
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
