#pragma once
// TrainingPanel: the tutorial. It pauses the game (time scale 0, state
// Traning) and shows the card that explains where the player is: the
// first-game card in the hub (card 0, when asked with 1), or the level's
// card (card 3) with the text "TRAINING_<world>_<level>" when the text table
// has that key. The level start asks with 0 and the hint button with 0 in a
// level and 1 in the hub, so the hub's card comes only when asked for and a
// level without a training text shows nothing.
//
//   training.SetTraining(0);   // GameCanvas::GetTraining() at a level's start
//   training.Return();         // the card's button: back to OldGameState
//
// Before opening it the caller keeps GameState in GameManager::OldGameState;
// Return (and the canvas's cancel keys) go back to it. Bad input: a card
// missing from TrainingObjects is skipped (logged once), and nothing opens.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "game/TrainingDisplay.h"

class TrainingObject;

class TrainingPanel : public ew::Behaviour, public ew::AnimationEventTarget, public TrainingDisplay {
public:
    static constexpr int HubCard = 0;
    static constexpr int LevelCard = 3;

    std::vector<ew::Ref<TrainingObject>> TrainingObjects;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;

    // The canvas reaches these as its TrainingDisplay (GameCanvas::Training).
    void SetTraining(int32_t num) override;
    void TrainingOff() override;
    void Return();

    // "TRAINING_{world}_{level}".
    static std::string TrainingKey(int32_t world, int32_t level);
    // Whether the text table has that key for the current world and level.
    static bool HasTraining();

private:
    // Opens card `index` with (num, key): paused, state Traning, panel shown.
    bool Open(int index, int32_t num, const std::string& key);
    bool _warned = false;
};
