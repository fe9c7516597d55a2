#pragma once
// StandInDisplay: a level display for tests of the level flow (the canvas
// drives the display but does not own it). A component a test puts on an
// object of the canvas; it records what the canvas asked and keeps the one
// thing the flow reads back as the real display does: the hardcore clock,
// counting the time played in state Game after SetTime.
//
//   auto& display = canvasObject.AddComponent<StandInDisplay>();   // + a CanvasGroup
//   canvas.Interface = &displayObject;
//   EXPECT_TRUE(display.Shown(LevelDisplay::Part::CookiePanel));

#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "game/LevelDisplay.h"

namespace ew::test {

class StandInDisplay : public ew::Behaviour, public LevelDisplay {
public:
    std::vector<std::string> calls;
    std::map<Part, bool> parts;
    std::map<Label, std::string> labels;
    float levelTime = 0.0f;
    bool timing = false;
    bool amulet = false;

    void Update() override {
        // The countdown's clock: it runs in play, stands still in a pause,
        // a dialog or the opening, and ends with the level.
        const States state = GameManager::GameState;
        if (state == States::EndLevel || state == States::Restart) timing = false;
        if (timing && state == States::Game) levelTime += ew::Time::deltaTime();
    }

    bool Shown(Part part) const {
        const auto found = parts.find(part);
        return found != parts.end() && found->second;
    }
    bool Called(const std::string& name) const {
        for (const std::string& call : calls)
            if (call == name) return true;
        return false;
    }

    void AmuletReset() override { calls.push_back("AmuletReset"), amulet = true; }
    void AmuletOff() override { calls.push_back("AmuletOff"), amulet = false; }
    void AmuletChangeColor(bool, const ew::Color&) override { calls.push_back("AmuletChangeColor"); }
    void AmuletAddOrb(const ew::Color&) override { calls.push_back("AmuletAddOrb"); }
    void FireflyColorVisible(const ew::Color&, bool) override { calls.push_back("FireflyColorVisible"); }
    void FireflyColorInvisible() override { calls.push_back("FireflyColorInvisible"); }
    void FireflyHintEnable(int32_t) override { calls.push_back("FireflyHintEnable"); }
    void FireflyHintDisable() override { calls.push_back("FireflyHintDisable"); }
    void FireflyHintOff() override { calls.push_back("FireflyHintOff"); }
    bool IsAmuletShown() const override { return amulet; }
    void SetTime() override {
        calls.push_back("SetTime");
        levelTime = 0.0f;
        timing = true;
    }
    void TimeStop() override {
        calls.push_back("TimeStop");
        timing = false;
    }
    float LevelTimeSeconds() const override { return levelTime; }
    void ShowPart(Part part, bool shown) override { parts[part] = shown; }
    void SetLabel(Label label, const std::string& text) override { labels[label] = text; }
};

}  // namespace ew::test
