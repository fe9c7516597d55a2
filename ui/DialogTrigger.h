#pragma once
// DialogTrigger: an invisible zone of a scene (a trigger box tagged
// "DialogTrigger") that starts a story dialog when the hero walks into it.
//
//   place DialogTrigger 3 0 -4 DialogTrigger.DialogNum=5 DialogTrigger.MinPhase=1 DialogTrigger.MaxPhase=2
//
// DialogNum is the dialog's part number (its lines are the table's keys of
// the place it is in, see DialogLines). The zone is live only in its window
// of the story: MinPhase <= GamePhase < MaxPhase, decided once before its
// first frame; outside it, or when the game runs without its canvas (a level
// scene on its own), the zone switches its object off and nothing happens.
// When the hero enters a live zone (Controller, with the canvas present)
// SetDialog starts the dialog through the canvas and switches the zone off,
// so each zone speaks once per scene load. A dialog may have zones in
// several places (each way the story brings the raccoon by): the first one
// entered speaks and switches its twins (same DialogNum) off with it, and a
// zone entered after the story left its window (a twin moved the phase on)
// stays silent.

#include <cstdint>

#include "engine/core/Behaviour.h"

class DialogTrigger : public ew::Behaviour {
public:
    int32_t DialogNum = 0;
    int32_t MinPhase = 0;
    int32_t MaxPhase = 100;

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;

    // Whether the story phase lies in this zone's window.
    bool InPhase(int32_t phase) const { return MinPhase <= phase && phase < MaxPhase; }
    // The hero walked in: the dialog starts and the zone goes.
    void SetDialog();
};
