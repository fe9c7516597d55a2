#pragma once
// LevelDisplay: the level display (the amulet, the counters, the hardcore
// countdown and the hint button over a level and the hub) as the canvas and
// its level-end panel use it. The display's component on the canvas's
// Interface object implements it; the canvas finds it there, shows, hides
// and fades that object itself, forwards the hero's amulet and orb-hint
// requests to it and reads the level time from it:
//
//   if (LevelDisplay* display = canvas.Display()) display->AmuletReset();
//
// Every operation does nothing by default, so a display that lacks a part
// (or a test's stand-in that records only some) still serves. Without a
// display (a canvas whose prefab has none yet) the canvas skips these calls:
// no amulet, no counters, and a level time of 0.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

class LevelDisplay {
public:
    // The parts the level flow shows and hides (the display's KeyPanel,
    // LevelNumPanel, CookiePanel, TimePanel and Hint button).
    enum class Part { KeyPanel, LevelNumPanel, CookiePanel, TimePanel, Hint };
    // Its texts the flow writes: the cookie counter ("0/3"), the level
    // number ("3-12") and the key counter of the hub.
    enum class Label { CookiesCount, LevelNum, KeysCount };

    virtual ~LevelDisplay() = default;

    // The amulet: its first look (red lantern, no firefly), shown; hidden.
    virtual void AmuletReset() {}
    virtual void AmuletOff() {}
    // The hero's requests (CanvasCalls), forwarded by the canvas.
    virtual void AmuletChangeColor(bool /*amuletRotateRight*/, const ew::Color& /*oldColor*/) {}
    virtual void AmuletAddOrb(const ew::Color& /*newOrbColor*/) {}
    virtual void FireflyColorVisible(const ew::Color& /*fireflyColor*/, bool /*changeOrb*/) {}
    virtual void FireflyColorInvisible() {}
    virtual void FireflyHintEnable(int32_t /*state*/) {}
    virtual void FireflyHintDisable() {}
    // The orb-action hint hidden at once (the firefly hint's HintOff too).
    virtual void FireflyHintOff() {}
    virtual bool IsAmuletShown() const { return false; }

    // The hardcore countdown: started from 0 with the level's limit, stopped.
    virtual void SetTime() {}
    virtual void TimeStop() {}
    // Seconds played in this level so far (hardcore mode).
    virtual float LevelTimeSeconds() const { return 0.0f; }

    virtual void ShowPart(Part /*part*/, bool /*shown*/) {}
    virtual void SetLabel(Label /*label*/, const std::string& /*text*/) {}
};
