#pragma once
// The scheduler's bookkeeping for one started routine (internal to the engine).

#include <cstdint>
#include <functional>

#include "engine/core/Coroutine.h"

namespace ew {

class Behaviour;
class RoutineScheduler;

enum class WaitKind { None, Fixed, Frame, Seconds, Realtime, Until, EndOfFrame };

struct RoutineRecord {
    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    coro::coroutine_handle<> root;  // owned: destroying it destroys awaited children too
    coro::coroutine_handle<> leaf;  // the innermost routine, which the next resume continues
    WaitKind wait = WaitKind::None;
    double until = 0.0;          // for Seconds (game time) and Realtime (unscaled time)
    std::uint64_t passMark = 0;  // the pass during which it started waiting
    std::function<bool()> predicate;
    bool handOff = false;  // the leaf changed without waiting: resume the new leaf at once
    bool running = false;
    bool finished = false;
    bool stopped = false;
    bool alive = true;
};

}  // namespace ew
