#pragma once
// LevelEndScript: the level-end panel, made by the canvas from its template
// when the finish cell asks for it (GameCanvas::SetLevelEndPanel). SetPanel
// fills and shows it:
//   - the level-end jingle, with the music lowered while it plays;
//   - the key row: shown with its mark when the key was taken in this run,
//     without the mark when the level still holds a key ("Key" tag), hidden
//     when the level has none; the archive page row the same ("Scroll");
//   - the map button cannot be used at level 20 (next leads back there);
//     the panel after level 2-20 raises the story phase to 4;
//   - in hardcore mode the result: the run is won when the level time, cut
//     to whole seconds, is at most the level's limit (the crown, the win
//     text, and the level's hardcore flag in the progress record); else the
//     lose text; the times as mm:ss (hh:mm:ss from an hour on);
//   - in normal mode the try-hardcore button and the win text;
//   - then the progress record is saved, and the next button is selected
//     so Enter goes on.
// Its buttons call Restart, HardcoreRestart, NextLevel and Map by name; each
// forwards to the canvas and hides the panel.
//
// The parts that show are stacked in the frame without gaps (PanelLayout).
//
// Bad input: parts missing from the template are skipped. Without the
// canvas no jingle plays and a hardcore run is judged against a limit of 0;
// the record is saved whenever it exists (SaveLoadScript refuses to store a
// record that was never created or loaded).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
class Text;
}  // namespace ew

class LevelEndScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    ew::Ref<ew::GameObject> HardcorePanel;
    ew::Ref<ew::GameObject> TryHardcoreButton;
    ew::Ref<ew::GameObject> MapButton;
    ew::Ref<ew::GameObject> NextButton;
    ew::Ref<ew::GameObject> Crown;
    ew::Ref<ew::GameObject> KeyPanel, KeyCheck;
    ew::Ref<ew::GameObject> ScrollPanel, ScrollCheck;
    ew::Ref<ew::Text> YourTime, BestTime;
    ew::Ref<ew::GameObject> WinText, LoseText;
    // The frame whose parts stack up, and the rows of buttons (centred).
    ew::Ref<ew::GameObject> Panel;
    std::vector<ew::Ref<ew::GameObject>> ButtonRows;

    static constexpr float MARGIN_TOP = 30.0f;
    static constexpr float MARGIN_BOTTOM = 38.0f;
    static constexpr float SPACING = 12.0f;
    static constexpr float BUTTON_SPACING = 18.0f;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;

    void SetPanel();
    void Restart();
    void HardcoreRestart();
    void NextLevel();
    void Map();
    void Hide();

    // Whole seconds as "mm:ss", or "hh:mm:ss" when `withHours`.
    static std::string FormatTime(int64_t seconds, bool withHours);
    // The hardcore judgement: the level time cut to whole seconds against the limit.
    static bool HardcoreWon(float levelTime, int32_t limitSeconds);

private:
    void ShowRow(bool taken, const char* tag, const ew::Ref<ew::GameObject>& row,
                 const ew::Ref<ew::GameObject>& check);
    void JudgeHardcore();
    void Arrange();
};
