/*
 * Chooses a tutorial card from the active world and level and freezes play while it is up.
 * SetTraining closes whatever is open, then Open shows the card, stops time and changes the game
 * state. Return undoes the freeze and hides the panel, whereas TrainingOff only hides things and
 * leaves time scale and state alone.
 */
#include "ui/TrainingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "ui/TrainingObject.h"

void TrainingPanel::DescribeFields(ew::FieldTable& fields) {
    fields.Add("TrainingObjects", TrainingObjects);
}

void TrainingPanel::DescribeAnimationEvents(ew::AnimationEventTable& table) {
    table.Add("Return", [this] { Return(); });
}

std::string TrainingPanel::TrainingKey(int32_t world, int32_t level) {
    return "TRAINING_" + std::to_string(world) + "_" + std::to_string(level);
}

bool TrainingPanel::HasTraining() {
    // Only the key's presence counts: an entry with an empty text still opens a card.
    return GameManager::LocalizeText.count(TrainingKey(GameManager::ActiveWorld, GameManager::ActiveLevel)) >
           0;
}

void TrainingPanel::SetTraining(int32_t num) {
    // Closing first means a request that matches no card, such as 0 in world 0, leaves the panel
    // hidden.
    TrainingOff();
    if (num == 1 && GameManager::ActiveWorld == 0) {
        Open(HubCard, 1, {});
        return;
    }
    if (GameManager::ActiveWorld > 0 && HasTraining())
        Open(LevelCard, num, TrainingKey(GameManager::ActiveWorld, GameManager::ActiveLevel));
}

bool TrainingPanel::Open(int index, int32_t num, const std::string& key) {
    // An index past the end is treated like an empty reference: with three entries, card 3 fails 3
    // < 3 and becomes null.
    TrainingObject* card = index < static_cast<int>(TrainingObjects.size())
                               ? TrainingObjects[static_cast<std::size_t>(index)].get()
                               : nullptr;
    // Leaving before the time scale and state change keeps a missing card from freezing the game.
    // Both cards share the one warning.
    if (!card) {
        if (!_warned) ew::Log::Warning("TrainingPanel on '", gameObject().Name(), "': no card ", index);
        _warned = true;
        return false;
    }
    gameObject().SetActive(true);
    card->SetTraining(num, key);
    ew::Time::SetTimeScale(0.0f);
    GameManager::GameState = States::Traning;
    return true;
}

void TrainingPanel::TrainingOff() {
    for (const auto& ref : TrainingObjects) {
        TrainingObject* card = ref.get();
        if (card && card->gameObject().activeSelf()) card->DisableTraining();
    }
    gameObject().SetActive(false);
}

void TrainingPanel::Return() {
    // The finger that pressed the button is not a tap on the board.
    GameManager::MobileButton = true;
    ew::Time::SetTimeScale(1.0f);
    CanvasCalls::PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK);
    GameManager::GameState = GameManager::OldGameState;
    // The card's own active flag stays set here; the TrainingOff call in the next SetTraining
    // clears it.
    gameObject().SetActive(false);
}
