#pragma once
// DisplayListener: stands in for the canvas in the level display's tests. It
// forwards the hero's amulet and firefly hint calls to a display (as
// GameCanvas does to its Interface), answers the display's time limits from
// a table, and records what the display asks of the canvas (the pause menu,
// training cards, opened on `training` when one is given) and the sounds
// it plays.
//
//   DisplayListener canvas;
//   CanvasCalls::Scoped installed{canvas};
//   canvas.display = h.world().FindObjectOfType<InterfaceScript>();
//   canvas.limits[{1, 3}] = 45;

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "game/CanvasListener.h"
#include "ui/InterfaceScript.h"
#include "ui/TrainingPanel.h"

struct DisplayListener : CanvasListener {
    ew::Ref<InterfaceScript> display;
    // When set, the display's hint button opens its cards (GetTraining()).
    ew::Ref<TrainingPanel> training;
    std::map<std::pair<int32_t, int32_t>, int32_t> limits;
    int menus = 0;
    std::vector<int32_t> trainings;
    std::vector<int32_t> sounds;

    void AmuletChangeColor(bool rotateRight, const ew::Color& oldColor) override {
        if (display) display->AmuletChangeColor(rotateRight, oldColor);
    }
    void AmuletAddOrb(const ew::Color& orbColor) override {
        if (display) display->AmuletAddOrb(orbColor);
    }
    void FireflyColorVisible(const ew::Color& color, bool changeOrb) override {
        if (display) display->FireflyColorVisible(color, changeOrb);
    }
    void FireflyColorInvisible() override {
        if (display) display->FireflyColorInvisible();
    }
    void FireflyHintEnable(int32_t state) override {
        if (display) display->FireflyHintEnable(state);
    }
    void FireflyHintDisable() override {
        if (display) display->FireflyHintDisable();
    }
    bool IsAmuletShown() override { return display && display->IsAmuletShown(); }
    void PlaySound(int32_t number, float, bool, bool) override { sounds.push_back(number); }
    void SetMenu() override { ++menus; }
    void SetTraining(int32_t num) override {
        trainings.push_back(num);
        if (training) training->SetTraining(num);
    }
    int32_t LevelTimeLimit(int32_t world, int32_t level) override {
        const auto found = limits.find({world, level});
        return found == limits.end() ? 0 : found->second;
    }
};
