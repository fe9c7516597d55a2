#pragma once
// StoryCanvas: a stand-in for the canvas with its dialog panel, for the story
// scenes' replays (the angler's cage, the hub's opening, the level foxes, the
// keeper). It records what CharacterCanvas records and answers SetDialog as
// the canvas and its dialog panel do: the state becomes Dialog; a part that
// may play (in a level; in the hub part 4 and up at any phase, parts 1 to 3
// only on a new game) and whose first line the text table holds (`lines`,
// keys such as "DIALOG_3_20_2_1") opens, raises the hub's story phase for
// parts 3 and 4, and after `framesOpen` frames ends as when the player closes
// the panel; any other part does not open and play resumes at once. Put it
// on an object of the harness's world so its Update runs every frame:
//
//   ew::test::Harness h(RegisterStoryComponents);
//   StoryCanvas& canvas = StoryCanvas::Make(h);
//   CanvasCalls::Scoped on{canvas};
//   canvas.lines = {"DIALOG_3_20_2_1"};

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board/FinishCellScript.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "progress/SaveLoadScript.h"
#include "tests/characters/CharacterFixture.h"

class StoryCanvas : public ew::Behaviour, public CharacterCanvas {
public:
    struct Request {
        int32_t part;
        std::string key;  // line 1's key
        bool opened;
        std::int64_t frame;
    };

    std::set<std::string> lines;
    int framesOpen = 30;
    std::vector<Request> requests;
    int levelEndPanels = 0;
    int hubDisplayShown = 0;
    int dialogsEnded = 0;

    static StoryCanvas& Make(ew::test::Harness& h) {
        return h.world().CreateObject("Canvas").AddComponent<StoryCanvas>();
    }

    // Line n's key of part p where the player is now.
    static std::string Key(int32_t part, int32_t line) {
        std::string key = "DIALOG_" + std::to_string(GameManager::ActiveWorld) + "_";
        if (GameManager::ActiveWorld != 0) key += std::to_string(GameManager::ActiveLevel) + "_";
        if (part >= 1) key += std::to_string(part) + "_";
        return key + std::to_string(line);
    }
    bool open() const { return framesLeft_ > 0; }
    std::vector<int32_t> Parts() const {
        std::vector<int32_t> parts;
        for (const Request& r : requests)
            parts.push_back(r.part);
        return parts;
    }

    bool SetDialog(int32_t part) override {
        dialogs.push_back(part);
        GameManager::GameState = States::Dialog;  // the canvas's SetDialog
        part_ = part;
        const bool hub = GameManager::ActiveWorld == 0;
        int32_t& phase = SaveLoadScript::Nodes.GamePhase;
        const bool mayPlay = !hub || part > 3 || phase <= 0;
        const std::string key = Key(part, 1);
        const bool opens = mayPlay && lines.count(key) != 0;
        requests.push_back({part, key, opens, frame_});
        if (!opens) {
            ShowDisplay();
            GameManager::GameState = States::Game;
            return false;
        }
        if (hub && part == 3 && phase <= 0) phase = 1;
        if (hub && part == 4 && phase <= 2) phase = 3;
        framesLeft_ = framesOpen;
        return true;
    }
    void SetLevelEndPanel() override { ++levelEndPanels; }

    void Update() override {
        ++frame_;
        if (framesLeft_ > 0 && --framesLeft_ == 0) Close();
    }

private:
    void ShowDisplay() {
        if (GameManager::ActiveWorld != 0) {
            ++interfaceShown;
        } else {
            ++hubDisplayShown;
        }
    }
    // The panel's skip or end.
    void Close() {
        ++dialogsEnded;
        const int32_t world = GameManager::ActiveWorld, level = GameManager::ActiveLevel;
        const bool hub = world == 0;
        if (hub && SaveLoadScript::Nodes.GamePhase <= 0 && part_ == 1)
            GameManager::GameState = States::GameStart2;
        if ((world == 2 || world == 3) && level == 20 && part_ == 2) {
            FinishCellScript::SetFinish();
            return;
        }
        if (hub) {
            if (GameManager::GameState != States::GameStart2) {
                GameManager::GameState = States::Game;
                ShowDisplay();
            }
            GameManager::FoxTalk = false;
            return;
        }
        const bool foxTalk = GameManager::FoxTalk;
        GameManager::GameState = foxTalk ? States::GameStart : States::Game;
        GameManager::FoxTalk = false;
        if (!foxTalk && !(world == 2 && level == 1 && part_ == 1)) ShowDisplay();
    }

    int framesLeft_ = 0;
    int32_t part_ = 0;
    std::int64_t frame_ = 0;
};
