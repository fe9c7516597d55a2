#pragma once
// CellRotateScript: turns a plain floor cell by a random quarter at creation
// (0°, 90°, 180° or 270° about the vertical axis, equally likely), so a
// board of identical cells does not repeat its pattern. The draw uses the
// game's seeded ew::Random, so a level looks the same on every run with the
// same seed. No scene values.

#include "engine/core/Behaviour.h"

class CellRotateScript : public ew::Behaviour {
public:
    CellRotateScript() { SkipFrameCalls(); }
    void Awake() override;

    // The quarter drawn at creation: 0 to 3.
    int quarter() const { return _quarter; }

private:
    int _quarter = 0;
};
