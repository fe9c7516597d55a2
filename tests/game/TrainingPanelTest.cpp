// The tutorial (assets/prefabs/ui/TrainingPanel.prefab: TrainingPanel with
// its cards) through the real frame loop with the game's own text table:
// which card opens for a level, for the hub and for the hint button, the
// pause it makes and the way back; and the content: every level card's text
// has its picture.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "localization/LocalizationTable.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"
#include "tests/support/DisplayListener.h"
#include "tests/support/Harness.h"
#include "ui/InterfaceScript.h"
#include "ui/TrainingObject.h"
#include "ui/TrainingPanel.h"

namespace {

// SetUp gives each test a fresh world holding the panel, and hands that panel to the listener, so
// a call made through the canvas reaches the same object the tests hold. A test picks a level with
// At, asks for a card, steps a frame and reads the result. The game's state is static, so TearDown
// puts it back for the next test.
class Training : public testing::Test {
protected:
    void SetUp() override {
        GameManager::LocalizeText.clear();
        ASSERT_TRUE(LocalizationTable::ReadFile("text/localization.txt", GameManager::LocalizeText));
        GameManager::Language = "en_US";
        GameManager::GameState = GameManager::OldGameState = States::Game;
        ASSERT_TRUE(h.LoadText("object Training from ui/TrainingPanel\n").ok);
        panel = h.world().FindObjectOfType<TrainingPanel>(true);
        ASSERT_NE(panel, nullptr);
        canvas.training = panel;
        hubCard = panel->TrainingObjects.at(TrainingPanel::HubCard).get();
        levelCard = panel->TrainingObjects.at(TrainingPanel::LevelCard).get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use both cards
        // without checking them again.
        ASSERT_TRUE(hubCard && levelCard);
    }
    void TearDown() override {
        // Time scale is global: a test that stops early with a card open would otherwise leave the
        // next one paused.
        ew::Time::SetTimeScale(1.0f);
        GameManager::LocalizeText.clear();
        GameManager::Language.clear();
        GameManager::GameState = GameManager::OldGameState = States::MainMenu;
        GameManager::ActiveWorld = GameManager::ActiveLevel = 0;
        GameManager::MobileButton = false;
        SaveLoadScript::Nodes.GamePhase = 0;
    }
    void At(int world, int level) {
        GameManager::ActiveWorld = world;
        GameManager::ActiveLevel = level;
    }
    // Asks for the whole chain of parents, so a card switched on under a closed panel does not
    // count as shown.
    bool Shown(const TrainingObject* card) const { return card->gameObject().activeInHierarchy(); }
    std::string CardText() const { return levelCard->localize->GetComponent<ew::Text>()->text(); }
    // A missing key or language throws and fails the test, where an empty string could match an
    // empty card.
    const std::string& Table(const std::string& key) const {
        return GameManager::LocalizeText.at(key).at(GameManager::Language);
    }

    DisplayListener canvas;
    // Members are destroyed in reverse order: the harness and its world go first, then this
    // registration, then the canvas it points to.
    CanvasCalls::Scoped installed{canvas};
    ew::test::Harness h{RegisterGameComponents};
    TrainingPanel* panel = nullptr;
    TrainingObject* hubCard = nullptr;
    TrainingObject* levelCard = nullptr;
};

TEST_F(Training, ALevelWithATrainingTextOpensItsCardPausedAndReturnGoesBack) {
    At(1, 3);
    panel->SetTraining(0);
    h.Step(1);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_TRUE(Shown(levelCard));
    EXPECT_FALSE(Shown(hubCard));
    EXPECT_EQ(GameManager::GameState, States::Traning);
    EXPECT_EQ(ew::Time::timeScale(), 0.0f);
    EXPECT_EQ(CardText(), Table("TRAINING_1_3"));
    ew::RawImage* picture = levelCard->Picture.get();
    ASSERT_TRUE(picture && picture->texture);
    EXPECT_TRUE(picture->gameObject().activeSelf());
    EXPECT_EQ(picture->texture->width(), 880) << "drawn at twice the card's size";

    // Another level's card: its own text and picture, in the language now chosen.
    GameManager::Language = "de_DE";
    At(2, 11);
    // The first card is still open here, with the state at Traning. Return must lead to Game all
    // the same, so this second opening may not replace the state to go back to.
    panel->SetTraining(0);
    h.Step(1);
    EXPECT_EQ(CardText(), Table("TRAINING_2_11"));
    EXPECT_NE(picture->texture, nullptr);

    panel->Return();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_EQ(ew::Time::timeScale(), 1.0f);
    EXPECT_TRUE(GameManager::MobileButton) << "the finger on the button is not a board tap";
    // Compares the whole list: one click from Return, and no sound from opening the two cards.
    EXPECT_EQ(canvas.sounds, std::vector<int32_t>{GameManager::SOUND_BUTTON_CLICK});
}

TEST_F(Training, ALevelWithoutATrainingTextShowsNothing) {
    At(1, 4);
    EXPECT_FALSE(TrainingPanel::HasTraining());
    // Neither argument may open the panel, change the state or stop time.
    for (int num : {0, 1}) {
        panel->SetTraining(num);
        h.Step(1);
        EXPECT_FALSE(panel->gameObject().activeSelf()) << num;
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_EQ(ew::Time::timeScale(), 1.0f);
    }
}

TEST_F(Training, TheHubShowsItsCardOnlyWhenAskedAndTheHintButtonReopensIt) {
    ASSERT_TRUE(h.LoadText("object Display from ui/Interface\n").ok);
    InterfaceScript* display = h.world().FindObjectOfType<InterfaceScript>();
    ASSERT_NE(display, nullptr);
    At(0, 0);
    panel->SetTraining(0);
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "a start in the hub asks with 0: nothing";
    // Long after the first game, the hint button of the display.
    SaveLoadScript::Nodes.GamePhase = 5;
    // The button's call goes through the canvas: the listener records it and passes its number on
    // to the panel's SetTraining.
    display->HintButton();
    h.Step(1);
    EXPECT_TRUE(Shown(hubCard));
    EXPECT_FALSE(Shown(levelCard));
    EXPECT_EQ(GameManager::GameState, States::Traning);
    EXPECT_EQ(GameManager::OldGameState, States::Game);
    // Its three lines are the first-game card's, in the player's language.
    std::set<std::string> lines;
    // Gathered into a set, so the order of the texts in the prefab does not matter and a count of
    // 1 below means the text is present.
    for (ew::Text* text : hubCard->gameObject().GetComponentsInChildren<ew::Text>())
        lines.insert(text->text());
    for (const char* key : {"TRAINING_HUB_TITLE", "TRAINING_HUB_MOVE", "TRAINING_HUB_CAMERA",
                            "TRAINING_HUB_PORTALS", "TRAINING_OK"})
        EXPECT_EQ(lines.count(Table(key)), 1u) << key;
    panel->TrainingOff();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Reads the card's own flag, since under a closed panel Shown would be false either way.
    EXPECT_FALSE(hubCard->gameObject().activeSelf());
}

TEST(TrainingContent, EveryLevelCardTextHasItsPictureAndEveryPictureItsText) {
    ew::test::Harness h;  // the asset roots: the sources and what the build made
    GameManager::LocalizeText.clear();
    ASSERT_TRUE(LocalizationTable::ReadFile("text/localization.txt", GameManager::LocalizeText));
    TrainingObject card;
    std::set<std::string> pictures;
    int cards = 0;
    for (const auto& [key, texts] : GameManager::LocalizeText) {
        // The prefix has nine characters, so key[9] is the one after it: TRAINING_1_3 passes with
        // '1', TRAINING_HUB_TITLE stops at 'H'. For the bare prefix it reads the string's
        // terminating null, which is no digit.
        if (key.rfind("TRAINING_", 0) != 0 || !std::isdigit(static_cast<unsigned char>(key[9]))) continue;
        ++cards;
        const std::string path = card.PictureFor(key);
        // Only the bare file name is kept, to compare with the folder's entries below whatever
        // directory each path starts from.
        pictures.insert(std::filesystem::path(path).stem().string());
        std::string error;
        const auto picture = ew::Texture::LoadPng(path, error);
        EXPECT_TRUE(picture) << key << ": " << error;
    }
    // Without a fixed count the loop would pass even if no key matched. A new level card has to
    // raise it.
    EXPECT_EQ(cards, 19);
    for (const auto& entry : std::filesystem::directory_iterator(EW_SOURCE_DIR "/assets/ui/training")) {
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("training-", 0) == 0) {
            EXPECT_EQ(pictures.count(stem), 1u) << stem << " has no card";
        }
    }
    GameManager::LocalizeText.clear();
}

}  // namespace
