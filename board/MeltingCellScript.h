#pragma once
// MeltingCellScript: a cell of thin ice or rotten wood that carries the hero
// only a few more times. MeltingLevel is the number of crossings left (1 to
// 3); each time the hero walks off the cell one is used up and the cell
// cracks further ("SetBreak" on its animator); when none is left the cell's
// own colliders switch off, so it carries nothing any more, and it breaks
// with a sound. The hero standing on it is safe until it leaves. At creation
// the animator is put into the look of the crossings left ("SetState1" to
// "SetState3").
//
// The crossing is counted from the cell's trigger volume: the hero enters it
// when it arrives and leaves it when it walks on. Only the hero's solid parts
// count, and the cell waits until the last of them has left.
//
// Scene value: MeltingLevel. Values outside 1 to 3 set no look; 0 or below
// breaks the cell on the next exit.

#include <cstdint>

#include "engine/core/Behaviour.h"

class MeltingCellScript : public ew::Behaviour {
public:
    int32_t MeltingLevel = 1;
    bool entering = false;

    MeltingCellScript() { SkipFrameCalls(); }

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void OnTriggerEnter(ew::Collider& other) override;
    void OnTriggerExit(ew::Collider& other) override;

    bool broken() const { return _broken; }

private:
    static bool IsHeroBody(const ew::Collider& other);
    void Crossed();

    int _heroContacts = 0;
    bool _broken = false;
};
