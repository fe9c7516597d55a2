#pragma once
// CanvasListener: everything the board and the hero ask of the canvas (its
// sounds, the level display's amulet and orb hint, restarts), as one
// interface. CanvasCalls forwards each request to the installed listener; a
// test installs a recorder to see what a level would have played and shown
// without a canvas, and the canvas installs itself once it has these
// operations. Default implementations ignore every call.

#include <cstdint>

#include "engine/core/Math.h"

class CanvasListener {
public:
    virtual ~CanvasListener() = default;

    virtual void PlaySound(int32_t /*number*/, float /*volume*/, bool /*muteMusic*/, bool /*loop*/) {}
    // The level restarts; `afterDeath` when the hero died.
    virtual void Restart(bool /*afterDeath*/) {}

    // The level display's amulet and orb hint.
    virtual void AmuletChangeColor(bool /*rotateRight*/, const ew::Color& /*oldColor*/) {}
    virtual void AmuletAddOrb(const ew::Color& /*orbColor*/) {}
    virtual void FireflyColorVisible(const ew::Color& /*color*/, bool /*changeOrb*/) {}
    virtual void FireflyColorInvisible() {}
    virtual void FireflyHintEnable(int32_t /*state*/) {}
    virtual void FireflyHintDisable() {}
    // Whether the level display shows the amulet; the touch handler's colour
    // swipes count only then.
    virtual bool IsAmuletShown() { return false; }
};
