#pragma once
// FoxStartGame: the fox of the hub's opening on a new game. It runs six cells
// toward +x, turns back and speaks (the hub's dialog part 1); when that
// dialog ends the opening's second stage begins (GameStart2) and the fox runs
// one cell more; on arrival the third stage begins (GameStart3), and at the
// end of its turn back the fox toggles Gate, whose opening clip plays the
// gate's particles and moves on to the fourth stage (GameStart4), closing the
// gate behind the fox, which then leaves the scene. Meanwhile the archive
// keeper walks up to the raccoon (ArchivekeeperScript).
//
//   place FoxStartGame @fox -4 0.5 1 Gate=@gate/Gate yaw=240
//
// The fox appears only on a new game (story phase 0 or below) with the
// canvas there; otherwise it sets the state Game (play begins in the hub)
// and leaves at once. Without a canvas at the end of its first run, play
// begins there. Its dialog goes through StoryDialog, so a canvas without the
// dialog panel moves the opening on as if the dialog had been closed at once.
//
// Scene values: MaxSpeed (2), Gate (a gate; none: the opening stops at the
// third stage). Animation events: Steps() at each footfall.

#include "characters/ScriptedFox.h"
#include "engine/core/Ref.h"

class GridScript;

class FoxStartGame : public ScriptedFox {
public:
    ew::Ref<GridScript> Gate;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Start() override;
    void Update() override;

    bool phase2() const { return _phase2; }

protected:
    void RunEnded() override;
    void RotateEnded() override;

private:
    void Leave();

    bool _phase2 = false;
    bool _left = false;
};
