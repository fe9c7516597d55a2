/*
 * Fills and shows the panel at the end of a level, and carries out its buttons. SetPanel reads the
 * run's result from GameManager, looks in the world for things left behind, and in hardcore mode
 * hands the judgement to JudgeHardcore. Both may write to the shared progress record, so saving
 * comes after them, and Arrange follows once it is settled which parts show. The button methods
 * pass the choice to the canvas and then close the panel; without a canvas they only close it.
 */
#include "ui/LevelEndScript.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/LevelDisplay.h"
#include "game/Tags.h"
#include "progress/SaveLoadScript.h"
#include "ui/PanelControls.h"
#include "ui/PanelLayout.h"

using PanelControls::Canvas;
using PanelControls::SetShown;

void LevelEndScript::DescribeFields(ew::FieldTable& f) {
    f.Add("HardcorePanel", HardcorePanel);
    f.Add("TryHardcoreButton", TryHardcoreButton);
    f.Add("MapButton", MapButton);
    f.Add("NextButton", NextButton);
    f.Add("Crown", Crown);
    f.Add("KeyPanel", KeyPanel);
    f.Add("KeyCheck", KeyCheck);
    f.Add("ScrollPanel", ScrollPanel);
    f.Add("ScrollCheck", ScrollCheck);
    f.Add("YourTime", YourTime);
    f.Add("BestTime", BestTime);
    f.Add("WinText", WinText);
    f.Add("LoseText", LoseText);
    f.Add("Panel", Panel);
    f.Add("ButtonRows", ButtonRows);
}

// The template's buttons find these actions by the string, so a renamed method must keep its old
// name here or the template must change with it. The actions capture this, so they must not be
// called once the panel is gone.
void LevelEndScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("Restart", [this] { Restart(); });
    t.Add("HardcoreRestart", [this] { HardcoreRestart(); });
    t.Add("NextLevel", [this] { NextLevel(); });
    t.Add("Map", [this] { Map(); });
}

// Negative input counts as 0. For 3725 seconds the result is "01:02:05" with hours and "62:05"
// without.
std::string LevelEndScript::FormatTime(int64_t seconds, bool withHours) {
    if (seconds < 0) seconds = 0;
    char text[32];
    if (withHours) {
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        // Minutes go on past 59 when the caller keeps the hours out (a limit never gets there).
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

bool LevelEndScript::HardcoreWon(float levelTime, int32_t limitSeconds) {
    // Cut to whole seconds: 0.9 s over the limit still wins.
    return static_cast<int64_t>(std::floor(levelTime)) <= limitSeconds;
}

// Both branches that show the row also set the check, so a panel used again never keeps a mark
// from the run before. The tag is searched for only when nothing was taken.
void LevelEndScript::ShowRow(bool taken, const char* tag, const ew::Ref<ew::GameObject>& row,
                             const ew::Ref<ew::GameObject>& check) {
    if (taken) {
        SetShown(row, true);
        SetShown(check, true);
    } else if (world()->FindWithTag(tag)) {
        // The level has one, left behind.
        SetShown(row, true);
        SetShown(check, false);
    } else {
        SetShown(row, false);
    }
}

void LevelEndScript::SetPanel() {
    if (CanvasCalls::Present())
        CanvasCalls::PlaySound(GameManager::SOUND_LEVEL_FINAL, GameManager::VOLUME_SOUND_LEVEL_FINAL, true,
                               false);
    ShowRow(GameManager::KeyLevelTaked, "Key", KeyPanel, KeyCheck);
    ShowRow(GameManager::ArchiveLevelTaked, "Scroll", ScrollPanel, ScrollCheck);

    // Set both ways at each call, so the button works again when the same panel is shown after
    // another level.
    if (ew::GameObject* map = MapButton.get()) {
        if (auto* button = map->GetComponent<ew::Button>())
            button->SetInteractable(GameManager::ActiveLevel != 20);
    }
    // The phase is only ever raised: finishing this level again later leaves a phase above 4 as it
    // is.
    NodesV1& nodes = SaveLoadScript::Nodes;
    if (GameManager::ActiveWorld == 2 && GameManager::ActiveLevel == 20 && nodes.GamePhase < 4)
        nodes.GamePhase = 4;

    // Each branch sets all four of these parts, so nothing stays visible from a run in the other
    // mode.
    if (GameManager::HardMode) {
        JudgeHardcore();
    } else {
        SetShown(HardcorePanel, false);
        SetShown(TryHardcoreButton, true);
        SetShown(WinText, true);
        SetShown(LoseText, false);
    }

    // Saved only now, so that the story phase and the hardcore flag set above are in the stored
    // record.
    SaveLoadScript::Save();
    Arrange();
    gameObject().SetActive(true);
    if (ew::EventSystem* events = ew::EventSystem::current()) events->SetSelectedGameObject(NextButton.get());
}

void LevelEndScript::JudgeHardcore() {
    SetShown(HardcorePanel, true);
    SetShown(TryHardcoreButton, false);
    const int32_t world = GameManager::ActiveWorld;
    const int32_t level = GameManager::ActiveLevel;
    GameCanvas* canvas = Canvas();
    // The hub (world 0) has no limit and records nothing.
    const int32_t limit = canvas ? canvas->LevelTimeLimit(world, level) : 0;
    const LevelDisplay* display = canvas ? canvas->Display() : nullptr;
    const float levelTime = display ? display->LevelTimeSeconds() : 0.0f;
    const bool won = HardcoreWon(levelTime, limit);
    SetShown(Crown, won);
    SetShown(WinText, won);
    SetShown(LoseText, !won);
    // The bounds keep the index inside the record: levels 1 to 20 become entries 0 to 19. A lost
    // run leaves the flag alone, so an earlier win stays.
    if (won && world >= 1 && world <= 4 && level >= 1 && level <= 20)
        SaveLoadScript::Nodes.Hardcore(world)[static_cast<std::size_t>(level - 1)] = true;
    // Cut down the same way as in HardcoreWon, so the times agree with the verdict: 120.9 s
    // against a limit of 120 shows 02:00 for both and is a win, while 121 s shows 02:01 and is a
    // loss.
    const auto shown = static_cast<int64_t>(std::floor(std::max(levelTime, 0.0f)));
    if (ew::Text* best = BestTime.get()) best->SetText(FormatTime(limit, false));
    if (ew::Text* yours = YourTime.get()) yours->SetText(FormatTime(shown, shown >= 3600));
}

// Must run after the last SetShown, since the frame is fitted to the parts that show at that
// moment.
void LevelEndScript::Arrange() {
    for (const ew::Ref<ew::GameObject>& row : ButtonRows)
        if (ew::GameObject* r = row.get()) PanelLayout::Row(*r, BUTTON_SPACING);
    PanelControls::FitFrame(Panel, MARGIN_TOP, SPACING, MARGIN_BOTTOM);
}

void LevelEndScript::Hide() {
    PanelControls::Close(*this);
}

void LevelEndScript::Restart() {
    if (GameCanvas* canvas = Canvas()) canvas->Restart(false);
    Hide();
}

// The mode is set before Restart, so the canvas already finds hardcore mode on when it starts the
// level again.
void LevelEndScript::HardcoreRestart() {
    GameManager::HardMode = true;
    Restart();
}

void LevelEndScript::NextLevel() {
    if (GameCanvas* canvas = Canvas()) canvas->NextLevel();
    Hide();
}

void LevelEndScript::Map() {
    if (GameCanvas* canvas = Canvas()) canvas->MapButton();
    Hide();
}
