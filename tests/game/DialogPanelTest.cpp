// The dialog panel and the zones that start dialogs, through the real frame
// loop: the panel made from its prefab, a small text table of lines, and a
// stand-in for the canvas that does what the canvas's SetDialog does and
// records the sound and display calls. The last tests run the real canvas
// (GameCanvas.prefab with the panel among its children) for the sound the
// dialog lowers and gives back, and the hero walking into zones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "characters/CellCoord.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "hero/HeroComponents.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"
#include "tests/game/HeroBoardFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/StandInSounds.h"
#include "ui/DialogFaces.h"
#include "ui/DialogLines.h"
#include "ui/DialogPanelScript.h"
#include "ui/DialogTrigger.h"

namespace {

using GM = GameManager;

// What the canvas does for a dialog, and what the panel asks of it.
struct DialogCanvas : CanvasListener {
    DialogPanelScript* panel = nullptr;
    std::vector<std::string> calls;  // in order: "voice KEY", "stop voice", "lower", "restore", "click", ...
    std::vector<int32_t> dialogs;
    std::vector<int> phaseAtVoice;  // the stored phase when each voice starts

    bool SetDialog(int32_t part) override {
        dialogs.push_back(part);
        GM::GameState = States::Dialog;
        return panel ? panel->SetDialog(part) : false;
    }
    void PlayVoice(const std::string& name, float volume) override {
        calls.push_back("voice " + name + (volume == 1.0f ? "" : " at another volume"));
        phaseAtVoice.push_back(ew::Prefs().GetInt("GamePhase", -1));
    }
    void DeleteVoices() override { calls.push_back("stop voice"); }
    void MuteAllSoundForDialog() override { calls.push_back("lower"); }
    void NormalizeAllSoundForDialog() override { calls.push_back("restore"); }
    void PlaySound(int32_t number, float volume, bool, bool) override {
        calls.push_back(number == GM::SOUND_BUTTON_CLICK && volume == 1.5f ? "click" : "sound");
    }
    void SetInterfaceVisible() override { calls.push_back("level display"); }
    void SetInterfaceVisibleAllWorlds() override { calls.push_back("hub display"); }
    void SetLevelEndPanel() override { calls.push_back("level end"); }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

using Texts = std::map<std::string, std::string>;

Texts Line(const std::string& english, int speaker) {
    return {{"en_US", english}, {"ru_RU", "ru: " + english}, {"DialogHero", std::to_string(speaker)}};
}

class DialogPanelTest : public ::testing::Test {
protected:
    static std::map<std::string, Texts> FixtureTable() {
        return {
            {"DIALOG_0_1_1", Line("The fox says hello.", DialogLines::FOX)},
            {"DIALOG_0_2_1", Line("The keeper lends the lantern.", DialogLines::KEEPER)},
            {"DIALOG_0_3_1", Line("To the Autumn Wood!", DialogLines::KEEPER)},
            {"DIALOG_0_4_1", Line("Back from the wood.", DialogLines::KEEPER)},
            {"DIALOG_0_5_1", Line("Pages are patient.", DialogLines::KEEPER)},
            {"DIALOG_1_20_1", Line("Meet my friend.", DialogLines::FOX)},
            {"DIALOG_1_20_2", Line("Hellooo.", DialogLines::SNAIL)},
            {"DIALOG_1_20_3", Line("How big is big?", DialogLines::RACCOON)},
            {"DIALOG_1_20_4", Line("An old owl speaks.", DialogLines::KEEPER)},
            {"DIALOG_1_20_5", Line("Nobody we know.", 7)},
            {"DIALOG_1_20_7", Line("Never reached: line 6 is missing.", DialogLines::FOX)},
            {"DIALOG_1_3_1", {{"ru_RU", "Только по-русски."}, {"DialogHero", "0"}}},
            {"DIALOG_1_5_2", Line("A part without its first line.", DialogLines::FOX)},
            {"DIALOG_2_1_1_1", Line("The fox runs on after this.", DialogLines::FOX)},
            {"DIALOG_2_1_2_1", Line("On the ice.", DialogLines::RACCOON)},
            {"DIALOG_2_20_1_1", Line("Catch me first!", DialogLines::FOX)},
            {"DIALOG_2_20_2_1", Line("You caught me.", DialogLines::FOX)},
            {"DIALOG_3_20_1_1", Line("Psst!", DialogLines::FOX)},
            {"DIALOG_3_20_2_1", Line("Our own cage?!", DialogLines::ANGLER)},
            {"DIALOG_1_20_2_1", Line("A part 2 that finishes nothing.", DialogLines::FOX)},
            {"SPEAKER_FOX", {{"en_US", "Fox"}, {"ru_RU", "Лис"}}},
            {"SPEAKER_SNAIL", {{"en_US", "Snail"}, {"ru_RU", "Улитка"}}},
            {"SPEAKER_RACCOON", {{"en_US", "Raccoon"}, {"ru_RU", "Енот"}}},
            {"SPEAKER_KEEPER", {{"en_US", "Archive Keeper"}, {"ru_RU", "Хранитель"}}},
            {"SPEAKER_ANGLER", {{"en_US", "Angler"}, {"ru_RU", "Удильщик"}}},
            {"COMMON_SKIP", {{"en_US", "Skip"}, {"ru_RU", "Пропустить"}}},
        };
    }
    void SetUp() override {
        HeroBoard::ResetGameManager();
        GM::Language = "en_US";
        GM::LocalizeText = FixtureTable();
        DialogFaces::Reset();
        EXPECT_EQ(
            DialogFaces::Parse("DIALOG_1_20_1 grin\nDIALOG_1_20_3 worried\nDIALOG_1_20_4 frown  # none\n",
                               "faces.txt"),
            "");
        ew::SetPrefs(&store_);
        SaveLoadScript::SaveCreate();
    }
    void TearDown() override {
        ew::SetPrefs(nullptr);
        SaveLoadScript::Nodes = NodesV1{};
        GM::LocalizeText.clear();
        GM::Language.clear();
        GM::ActiveWorld = GM::ActiveLevel = 0;
        GM::FoxTalk = false;
        DialogFaces::Reset();
    }

    DialogPanelScript& MakePanel(ew::test::Harness& h) {
        EXPECT_TRUE(h.LoadText("object Panel @panel from DialogPanel\n").ok);
        ew::GameObject* object = h.ById("panel");
        EXPECT_NE(object, nullptr);
        DialogPanelScript* panel = object ? object->GetComponent<DialogPanelScript>() : nullptr;
        EXPECT_NE(panel, nullptr);
        canvas_.panel = panel;
        return *panel;
    }
    static void Place(int32_t world, int32_t level, int32_t phase) {
        GM::ActiveWorld = world;
        GM::ActiveLevel = level;
        SaveLoadScript::Nodes.GamePhase = phase;
    }
    std::string Shown(const DialogPanelScript& panel) const { return panel._dialogText->text(); }

    ew::PreferenceStore store_;
    DialogCanvas canvas_;
};

TEST_F(DialogPanelTest, APartOpensWhereItMayPlayAndTheHubsPartsThreeAndFourMoveTheStoryOn) {
    struct Case {
        int32_t world, level, phase, part;
        bool opens;
        int32_t phaseAfter;
        const char* display;  // shown when it does not open
    };
    const Case cases[] = {
        // In the hub the opening's parts play only before the story moves on.
        {0, 0, 1, 1, false, 1, "hub display"},
        {0, 0, 1, 2, false, 1, "hub display"},
        {0, 0, 1, 3, false, 1, "hub display"},
        {0, 0, 3, 3, false, 3, "hub display"},
        {0, 0, 0, 2, true, 0, ""},
        {0, 0, 0, 3, true, 1, ""},
        // Part 4 and up play at any phase; part 4 raises it to 3 from 2 or below.
        {0, 0, 1, 4, true, 3, ""},
        {0, 0, 2, 4, true, 3, ""},
        {0, 0, 4, 4, true, 4, ""},
        {0, 0, 4, 5, true, 4, ""},
        {0, 0, 0, 9, false, 0, "hub display"},
        // In a level any part plays when its first line is there, in the language.
        {1, 20, 4, 0, true, 4, ""},
        {1, 5, 0, 0, false, 0, "level display"},
        {1, 5, 0, 2, false, 0, "level display"},
        {1, 3, 0, 0, false, 0, "level display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + "-" + std::to_string(c.level) + " phase " +
                     std::to_string(c.phase) + " part " + std::to_string(c.part));
        ew::test::Harness h(RegisterGameComponents);
        DialogPanelScript& panel = MakePanel(h);
        CanvasCalls::Scoped on{canvas_};
        canvas_.calls.clear();
        canvas_.phaseAtVoice.clear();
        Place(c.world, c.level, c.phase);
        SaveLoadScript::Save();
        EXPECT_EQ(CanvasCalls::SetDialog(c.part), c.opens);
        EXPECT_EQ(panel.gameObject().activeSelf(), c.opens);
        EXPECT_EQ(GM::GameState, c.opens ? States::Dialog : States::Game);
        EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, c.phaseAfter);
        if (c.opens) {
            // A raised phase is saved before the first line is spoken and shown.
            ASSERT_EQ(canvas_.phaseAtVoice.size(), 1u);
            EXPECT_EQ(canvas_.phaseAtVoice[0], c.phaseAfter);
            EXPECT_EQ(canvas_.calls.front(), "lower");
        } else {
            EXPECT_EQ(canvas_.calls, std::vector<std::string>{c.display});
        }
    }
}

TEST_F(DialogPanelTest, LinesRunToTheFirstMissingKeyEachWithItsVoicePortraitAndFace) {
    ew::test::Harness h(RegisterGameComponents);
    DialogPanelScript& panel = MakePanel(h);
    CanvasCalls::Scoped on{canvas_};
    Place(1, 20, 2);
    ASSERT_TRUE(CanvasCalls::SetDialog(0));
    EXPECT_EQ(Shown(panel), "Meet my friend.");
    EXPECT_EQ(panel.shownSpeaker(), DialogLines::FOX);
    EXPECT_EQ(panel.Portrait(DialogLines::FOX)->sprite, "portrait-fox-grin");
    EXPECT_EQ(panel._speakerName->gameObject().GetComponent<ew::Text>()->text(), "Fox");
    // It fades in over 0.3 s.
    EXPECT_FLOAT_EQ(panel.alpha(), 0.0f);
    h.Step(6);
    EXPECT_GT(panel.alpha(), 0.2f);
    EXPECT_LT(panel.alpha(), 0.8f);
    h.Step(14);
    EXPECT_FLOAT_EQ(panel.alpha(), 1.0f);

    struct Expected {
        const char* text;
        int32_t speaker;
        const char* sprite;
    };
    const Expected next[] = {
        {"Hellooo.", DialogLines::SNAIL, "portrait-snail"},
        {"How big is big?", DialogLines::RACCOON, "portrait-raccoon-worried"},
        // A face the speaker does not have: its neutral one.
        {"An old owl speaks.", DialogLines::KEEPER, "portrait-keeper"},
        {"Nobody we know.", DialogLines::NO_SPEAKER, ""},
    };
    int line = 1;
    for (const Expected& e : next) {
        SCOPED_TRACE(e.text);
        canvas_.calls.clear();
        panel.NextButton();
        ++line;
        EXPECT_EQ(canvas_.calls, (std::vector<std::string>{"stop voice", "click",
                                                           "voice DIALOG_1_20_" + std::to_string(line)}));
        EXPECT_EQ(Shown(panel), e.text);
        EXPECT_EQ(panel.shownSpeaker(), e.speaker);
        if (e.speaker >= 0) {
            EXPECT_EQ(panel.Portrait(e.speaker)->sprite, e.sprite);
        }
        EXPECT_EQ(panel._speakerPlate->activeSelf(), e.speaker >= 0);
        h.Step();
    }
    // Line 6 is missing: the next press ends the dialog (line 7 is never shown).
    canvas_.calls.clear();
    panel.NextButton();
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(canvas_.calls, (std::vector<std::string>{"stop voice", "restore", "click", "level display"}));
    EXPECT_EQ(GM::GameState, States::Game);
    EXPECT_EQ(Shown(panel), "Nobody we know.");
    panel.NextButton();
    panel.SkipButton();
    EXPECT_EQ(canvas_.calls.size(), 4u) << "an ended dialog answers no more presses";
}

TEST_F(DialogPanelTest, EachLineSpeaksItsOwnVoiceInTheLanguageOfTheText) {
    ew::test::Harness h(RegisterGameComponents);
    DialogPanelScript& panel = MakePanel(h);
    CanvasCalls::Scoped on{canvas_};
    GM::Language = "ru_RU";
    Place(1, 20, 0);
    ASSERT_TRUE(CanvasCalls::SetDialog(0));
    for (int i = 0; i < 4; ++i)
        panel.NextButton();
    std::vector<std::string> voices;
    for (const std::string& call : canvas_.calls)
        if (call.rfind("voice ", 0) == 0) voices.push_back(call.substr(6));
    EXPECT_EQ(voices, (std::vector<std::string>{"DIALOG_1_20_1", "DIALOG_1_20_2", "DIALOG_1_20_3",
                                                "DIALOG_1_20_4", "DIALOG_1_20_5"}));
    EXPECT_EQ(Shown(panel), "ru: Nobody we know.");
    // The text widget takes the face of the language when the panel shows.
    EXPECT_EQ(panel._dialogText->font(), "Rounded");
}

TEST_F(DialogPanelTest, CancelOnTheFirstLineEndsTheWholeDialogAsItsEndWould) {
    for (const char* control : {"key down Escape", "pad down B"}) {
        SCOPED_TRACE(control);
        ew::test::Harness h(RegisterGameComponents);
        DialogPanelScript& panel = MakePanel(h);
        CanvasCalls::Scoped on{canvas_};
        canvas_.calls.clear();
        Place(1, 20, 2);
        ASSERT_TRUE(CanvasCalls::SetDialog(0));
        h.Step(3);
        ASSERT_TRUE(h.Input(std::string("0 ") + control + "\n"));
        h.Step(2);
        EXPECT_FALSE(panel.gameObject().activeSelf());
        EXPECT_EQ(GM::GameState, States::Game);
        EXPECT_EQ(canvas_.calls, (std::vector<std::string>{"lower", "voice DIALOG_1_20_1", "stop voice",
                                                           "restore", "click", "level display"}));
    }
}

TEST_F(DialogPanelTest, TapsEnterAndThePadsAShowTheNextLineAndATapOnSkipEndsIt) {
    ew::test::Harness h(RegisterGameComponents);
    DialogPanelScript& panel = MakePanel(h);
    CanvasCalls::Scoped on{canvas_};
    Place(1, 20, 2);
    ASSERT_TRUE(CanvasCalls::SetDialog(0));
    h.Step(20);
    // The box spans the bottom of the 1280 x 720 screen; the skip button
    // sits on its top edge at the right (window pixels, y up).
    ASSERT_TRUE(
        h.Input("0 touch down 0 640 100\n2 touch up 0 640 100\n"
                "10 key down Return\n12 key up Return\n"
                "20 pad down A\n22 pad up A\n"
                "30 touch down 0 1160 242\n32 touch up 0 1160 242\n"));
    h.Step(5);
    EXPECT_EQ(Shown(panel), "Hellooo.");
    h.Step(10);
    EXPECT_EQ(Shown(panel), "How big is big?");
    h.Step(10);
    EXPECT_EQ(Shown(panel), "An old owl speaks.");
    EXPECT_TRUE(panel.gameObject().activeSelf());
    h.Step(10);
    EXPECT_FALSE(panel.gameObject().activeSelf()) << "skipped";
    EXPECT_EQ(GM::GameState, States::Game);
    EXPECT_EQ(canvas_.Count("restore"), 1);
}

TEST_F(DialogPanelTest, TheEndOfADialogDependsOnWhereItIsAndWhoTalks) {
    struct Case {
        int32_t world, level, part, phase;
        bool foxTalk;
        States after;
        std::vector<std::string> shown;  // display and level end calls
        bool finished;
    };
    const Case cases[] = {
        // Part 2 of level 20 in worlds 2 and 3 finishes the level.
        {2, 20, 2, 4, false, States::EndLevel, {"level end"}, true},
        {3, 20, 2, 4, false, States::EndLevel, {"level end"}, true},
        // Elsewhere, and other parts there, play resumes.
        {3, 20, 1, 4, false, States::Game, {"level display"}, false},
        {2, 20, 1, 4, false, States::Game, {"level display"}, false},
        {1, 20, 2, 4, false, States::Game, {"level display"}, false},
        // A talking fox's scene goes on: GameStart, the display stays hidden.
        {3, 20, 1, 4, true, States::GameStart, {}, false},
        // After 2-1's first part the fox runs on; after its second, play.
        {2, 1, 1, 3, false, States::Game, {}, false},
        {2, 1, 2, 3, false, States::Game, {"level display"}, false},
        // The hub: the opening's first part moves the opening on.
        {0, 0, 1, 0, true, States::GameStart2, {}, false},
        {0, 0, 2, 0, false, States::Game, {"hub display"}, false},
        {0, 0, 5, 3, false, States::Game, {"hub display"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + "-" + std::to_string(c.level) + " part " +
                     std::to_string(c.part) + (c.foxTalk ? " with FoxTalk" : ""));
        ew::test::Harness h(RegisterGameComponents);
        DialogPanelScript& panel = MakePanel(h);
        CanvasCalls::Scoped on{canvas_};
        SaveLoadScript::SaveCreate();
        Place(c.world, c.level, c.phase);
        GM::FoxTalk = c.foxTalk;
        if (c.world == 0 && c.part <= 3) {
            const std::string key = DialogLines::Prefix(0, 0, c.part) + "1";
            GM::LocalizeText[key] = Line("A hub line.", DialogLines::KEEPER);
        } else {
            GM::LocalizeText[DialogLines::Prefix(c.world, c.level, c.part) + "1"] =
                Line("A line.", DialogLines::FOX);
        }
        ASSERT_TRUE(CanvasCalls::SetDialog(c.part));
        h.Step(2);
        canvas_.calls.clear();
        panel.SkipButton();
        EXPECT_EQ(GM::GameState, c.after);
        std::vector<std::string> shown;
        for (const std::string& call : canvas_.calls)
            if (call == "level display" || call == "hub display" || call == "level end")
                shown.push_back(call);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(SaveLoadScript::Nodes.Levels(
                      std::max(c.world, 1))[static_cast<std::size_t>(std::max(c.level, 1) - 1)],
                  c.finished);
        EXPECT_FALSE(GM::FoxTalk);
        EXPECT_FALSE(panel.gameObject().activeSelf());
    }
}

// The real canvas, with stand-in sounds: the dialog lowers the music to a
// fifth and new effects to half, and skipping gives both back, even when a
// loud effect that lowers the music by itself ended during the dialog.
class DialogSound : public DialogPanelTest {
protected:
    void SetUp() override {
        DialogPanelTest::SetUp();
        root_ = std::filesystem::temp_directory_path() / ("ew-dialog-sound-" + std::to_string(::getpid()));
        ew::test::StandInSounds::Write(root_.string(), {{GM::SOUND_LEVEL_FINAL, 0.5f}});
        ew::test::StandInSounds::WriteVoice(root_.string(), "en", "DIALOG_0_2_1", 2.0f);
        GM::MusicWorld = 0;
        GameCanvas::PlayableMusic.clear();
    }
    void TearDown() override {
        ew::AudioClipLibrary::Shared().Clear();
        GameCanvas::PlayableMusic.clear();
        std::filesystem::remove_all(root_);
        DialogPanelTest::TearDown();
    }
    std::filesystem::path root_;
};

TEST_F(DialogSound, SkippingEndsTheDialogAndGivesTheSoundBack) {
    ew::test::Harness h(RegisterGameComponents);
    // The stand-ins, then the sources: the build's sounds would win over the
    // stand-ins, so the panel goes without its sprites and fonts (quietly).
    ew::AssetPaths::SetRoots({root_.string(), EW_SOURCE_DIR "/assets"});
    ew::LogCapture quiet;
    std::string error;
    const ew::GameObject* prefab = h.prefabs().Get("GameCanvas", error);
    ASSERT_NE(prefab, nullptr) << error;
    GameCanvas* canvas = h.world().Instantiate(*prefab).GetComponent<GameCanvas>();
    ASSERT_NE(canvas, nullptr);
    canvas->TrainingPanelMob.clear();  // no level card after the dialog: this is about its sound
    h.Step();
    // The canvas read the game's table; this test speaks its own lines.
    GM::LocalizeText = FixtureTable();
    GM::Language = "en_US";
    canvas->ChangeVoices();
    canvas->PlayMenuTrack();
    const float music = canvas->GameSoundBackground->volume;
    ASSERT_GT(music, 0.0f);
    Place(0, 0, 0);

    ASSERT_TRUE(CanvasCalls::SetDialog(2));
    ew::GameObject* panel = canvas->DialogPanel.get();
    ASSERT_TRUE(panel && panel->activeSelf());
    EXPECT_FLOAT_EQ(canvas->GameSoundBackground->volume, music / 5);
    EXPECT_FLOAT_EQ(canvas->soundVolume(), 0.5f);
    h.Step();
    EXPECT_EQ(canvas->GameVoice->GetComponents<ew::AudioSource>().size(), 1u) << "line 1 speaks";

    // The level-end fanfare lowers the music by itself and gives it back
    // when it ends, in the middle of the dialog.
    CanvasCalls::PlaySound(GM::SOUND_LEVEL_FINAL, GM::VOLUME_SOUND_LEVEL_FINAL, true);
    h.Step(45);
    ASSERT_FALSE(canvas->CheckSound(GM::SOUND_LEVEL_FINAL)) << "the fanfare has ended";
    EXPECT_FLOAT_EQ(canvas->GameSoundBackground->volume, music)
        << "and given the music back (the shared mark)";
    ASSERT_TRUE(h.Input("0 key down Escape\n"));
    h.Step(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(GM::GameState, States::Game);
    EXPECT_FLOAT_EQ(canvas->GameSoundBackground->volume, music);
    EXPECT_FLOAT_EQ(canvas->soundVolume(), 1.0f) << "effects back at full";
    EXPECT_TRUE(canvas->GameVoice->GetComponents<ew::AudioSource>().empty()) << "the voice stopped";
    EXPECT_TRUE(canvas->CheckSound(GM::SOUND_BUTTON_CLICK));
}

// Zones on a small board: the hero's entry step ends in the level's opening
// zone, one step on a zone outside its window of the story does nothing, the
// next one speaks, and a zone speaks once.
TEST_F(DialogPanelTest, ZonesSpeakOnceWhenTheHeroWalksInAndOnlyInTheirWindowOfTheStory) {
    const char* level = R"(
legend w CellWood
map 0 origin -1 -1
    wwwww
    wwwww
    wwwww
place DialogTrigger @opening 0 0 0
place DialogTrigger @later 1 0 0 DialogTrigger.DialogNum=4 DialogTrigger.MinPhase=2 DialogTrigger.MaxPhase=3
place DialogTrigger @now 2 0 0 DialogTrigger.DialogNum=5 DialogTrigger.MinPhase=1 DialogTrigger.MaxPhase=2
place Hero @hero 0 0.5 1
object Flow
    component StandaloneLevelFlow
    component KeyboardControls
)";
    ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
    for (const bool withCanvas : {true, false}) {
        SCOPED_TRACE(withCanvas ? "with the canvas" : "a level on its own");
        ew::test::Harness h([](ew::ComponentRegistry& r) {
            RegisterGameComponents(r);
            RegisterHeroComponents(r);
        });
        // A panel that finds no lines resumes play, so the hero walks on.
        canvas_.panel = nullptr;
        canvas_.dialogs.clear();
        struct Resuming : DialogCanvas {
            bool SetDialog(int32_t part) override {
                dialogs.push_back(part);
                GM::GameState = States::Game;
                return false;
            }
        } resuming;
        std::optional<CanvasCalls::Scoped> on;
        if (withCanvas) on.emplace(resuming);
        Place(1, 1, 1);
        ASSERT_TRUE(h.LoadText(level).ok);
        h.Step(1);
        EXPECT_EQ(h.ById("later")->activeSelf(), false) << "outside its window: off before its first frame";
        EXPECT_EQ(h.ById("now")->activeSelf(), withCanvas);
        ASSERT_TRUE(h.StepUntil([] { return GM::GameState == States::Game; }, 120));
        // Two cells on (toward +x from the first camera), one back and on again.
        ASSERT_TRUE(
            h.Input("10 key down Up\n16 key up Up\n50 key down Up\n56 key up Up\n"
                    "90 key down Down\n96 key up Down\n130 key down Up\n136 key up Up\n"));
        h.Step(180);
        EXPECT_EQ(RoundedCell(h.ById("hero")->transform().position()), (CellCoord{2, 0}));
        EXPECT_EQ(resuming.dialogs, withCanvas ? (std::vector<int32_t>{0, 5}) : std::vector<int32_t>{});
        EXPECT_FALSE(h.ById("opening")->activeSelf());
        EXPECT_FALSE(h.ById("now")->activeSelf());
    }
}

}  // namespace
