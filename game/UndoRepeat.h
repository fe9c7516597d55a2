#pragma once
// UndoRepeat: the rhythm of a held undo key or button. A press takes back one
// move at once; held on, it waits a short delay and then takes back one more
// at a steady rate, until it is let go.
//
//   UndoRepeat repeat;
//   if (repeat.Step(held, ew::Time::unscaledDeltaTime())) canvas->UndoMove();
//
// It counts the frames' unscaled lengths (the pause menu's time scale does
// not slow it). A negative length counts as none.

class UndoRepeat {
public:
    static constexpr double kDelay = 0.45;     // seconds held before the repeat
    static constexpr double kInterval = 0.15;  // seconds between repeated undos

    // One frame: whether an undo fires in it.
    bool Step(bool held, double seconds) {
        if (!held) {
            held_ = false;
            return false;
        }
        if (!held_) {
            held_ = true;
            heldFor_ = 0.0;
            nextAt_ = kDelay;
            return true;
        }
        heldFor_ += seconds > 0.0 ? seconds : 0.0;
        if (heldFor_ + 1e-9 < nextAt_) return false;
        nextAt_ += kInterval;
        return true;
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
    double heldFor_ = 0.0;
    double nextAt_ = 0.0;
};
