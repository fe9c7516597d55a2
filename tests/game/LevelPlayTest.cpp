// A level played through the real loop with the canvas exactly as the game
// makes it (GameStart, GameCanvas.prefab): its own level display, training
// cards and film screen, no stand-ins. The level's card pauses its first
// start and Enter closes it; the amulet turns with the lantern; the cookie
// counter and the hardcore countdown count; a fall starts the level again
// with every counter back at its start; a hardcore run out of time is lost
// at the level's end; the pause stands the countdown still; the opening film
// is skipped by two presses (the first shows the skip's hint) and goes on
// into the main menu or whatever the caller asked for; the closing film ends
// in the credits.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/film/FilmPlayer.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/FilmScreen.h"
#include "tests/game/FlowGame.h"
#include "ui/InterfaceScript.h"
#include "ui/LevelEndScript.h"
#include "ui/TrainingPanel.h"

namespace {

using ew::test::FlowGame;

constexpr const char* kBridge = "test-ghost-bridge";    // stands in for level 1-1
constexpr const char* kMechanisms = "test-mechanisms";  // and for level 1-2
constexpr const char* kBridgeReplay = "tests/game/replays/test-ghost-bridge.replay";

bool Shown(const ew::GameObject* object) {
    return object && object->activeInHierarchy();
}
bool Shown(const ew::Ref<ew::GameObject>& object) {
    return Shown(object.get());
}

InterfaceScript* Display(const FlowGame& g) {
    return dynamic_cast<InterfaceScript*>(g.canvas->Display());
}

std::string Label(const ew::Ref<ew::Text>& text) {
    return text ? text->text() : "<none>";
}

// The level's card is up (the game paused on it).
bool CardUp(const FlowGame& g) {
    return GameManager::GameState == States::Traning && Shown(g.Find("TrainingPanel"));
}

TEST(LevelPlay, TheDisplayIsTheCanvasOwnAndFollowsTheHeroTheCookiesAndTheCountdownUntilAFallResetsThem) {
    FlowGame g(FlowGame::Wired);
    ASSERT_NE(g.canvas, nullptr);
    GameManager::HardMode = true;
    ASSERT_TRUE(g.Open(kMechanisms));
    g.Step();
    InterfaceScript* display = Display(g);
    ASSERT_NE(display, nullptr) << "the canvas's Interface is the display of ui/Interface";
    ASSERT_NE(g.canvas->Training(), nullptr) << "the training panel is made from ui/TrainingPanel";
    EXPECT_FALSE(g.canvas->IsDisplayShown()) << "hidden under the cover while the level wakes";

    // Play begins, the display fades in, then the level's card pauses the game.
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    EXPECT_TRUE(g.canvas->IsDisplayShown());
    EXPECT_EQ(Label(display->LevelNum), "1-2");
    EXPECT_EQ(Label(display->CookiesCount), "0/3");
    const std::string limit = InterfaceScript::CountdownText(static_cast<float>(g.canvas->Map1Time[1]));
    EXPECT_EQ(Label(display->LevelTimeText), limit) << "the limit of 1-2 in the canvas's Map1Time";
    EXPECT_TRUE(Shown(display->CookiePanel));
    EXPECT_TRUE(Shown(display->TimePanel));
    EXPECT_TRUE(Shown(display->LevelNumPanel));
    EXPECT_FALSE(Shown(display->KeyPanel));
    EXPECT_TRUE(Shown(display->Hint)) << "1-2 has a training text";
    EXPECT_TRUE(display->IsAmuletShown());
    ASSERT_TRUE(g.StepUntil([&] { return CardUp(g); }, 60));
    EXPECT_EQ(ew::Time::timeScale(), 0.0f);
    const float atCard = display->LevelTime;
    g.Step(60);
    EXPECT_FLOAT_EQ(display->LevelTime, atCard) << "the countdown stands still under the card";
    g.Press("Return", 2);
    EXPECT_EQ(GameManager::GameState, States::Game) << "Enter takes the card's button";
    EXPECT_EQ(ew::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(g.Find("TrainingPanel")));

    // The lantern turns: the amulet follows in its twelve steps.
    EXPECT_EQ(display->activeColor(), ew::Color::Red());
    g.Press("X", 30);
    EXPECT_EQ(display->activeColor(), ew::Color::Green());
    EXPECT_FALSE(display->turning());
    EXPECT_NEAR(display->discAngle(), 120.0f, 0.01f);
    g.Press("Z", 30);
    EXPECT_EQ(display->activeColor(), ew::Color::Red());

    // The key, then the first cookie beyond the gate its switch opens.
    g.Press("Up");
    g.Press("Up");
    g.Press("Up");
    g.Press("Right");
    g.Press("Left");
    g.Press("Up");
    g.Press("Up");
    EXPECT_EQ(GameManager::CookiesLevelTaked, 1);
    EXPECT_EQ(Label(display->CookiesCount), "1/3");
    EXPECT_GT(display->LevelTime, 3.0f);
    EXPECT_NE(Label(display->LevelTimeText), limit);

    // The pause stands the countdown still; Escape resumes it.
    g.Press("Escape", 1);
    ASSERT_EQ(GameManager::GameState, States::Menu);
    const std::string paused = Label(display->LevelTimeText);
    const float pausedAt = display->LevelTime;
    g.Step(120);
    EXPECT_EQ(Label(display->LevelTimeText), paused);
    EXPECT_FLOAT_EQ(display->LevelTime, pausedAt);
    g.Press("Escape", 1);
    ASSERT_EQ(GameManager::GameState, States::Game);

    // Off the board's edge (left of the cookie's cell): the cover comes, the
    // level starts again with every counter at its start and no card.
    g.Keys("0 key down Left\n2 key up Left\n");
    ASSERT_TRUE(g.UntilState(States::Restart, 120));
    ASSERT_TRUE(g.UntilState(States::Game, 240));
    EXPECT_TRUE(g.canvas->IsCoverShown() || g.canvas->CoverAlpha() < 1.0f);
    EXPECT_EQ(Label(display->CookiesCount), "0/3");
    EXPECT_LT(display->LevelTime, 0.5f);
    EXPECT_EQ(Label(display->LevelTimeText), limit);
    EXPECT_EQ(display->activeColor(), ew::Color::Red());
    EXPECT_EQ(display->fireflyColor(), ew::Color::Black());
    g.Step(90);
    EXPECT_FALSE(CardUp(g)) << "a restarted level shows its card no more";
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_TRUE(display->timeRunning());
    EXPECT_FALSE(g.canvas->IsCoverShown());
}

TEST(LevelPlay, AHardcoreRunOutOfTimeCountsPastTheLimitAndIsLostAtTheEnd) {
    FlowGame g(FlowGame::Wired);
    // Without its card, so the recorded solution plays as it was recorded.
    GameManager::HardMode = true;
    ASSERT_TRUE(g.Open(kBridge));
    GameManager::LocalizeText.erase("TRAINING_1_1");
    g.canvas->Map1Time[0] = 2;
    ASSERT_TRUE(g.Replay(kBridgeReplay, 0));
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    InterfaceScript* display = Display(g);
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(Shown(display->Hint)) << "no training text: no hint button";
    // The level's own track plays: the canvas's first frame, which comes after
    // the level was asked for, leaves the music the level chose.
    ew::AudioSource* music = g.canvas->GameSoundBackground.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, g.canvas->Music[static_cast<std::size_t>(GameCanvas::LevelTrack(1, 1))]);
    EXPECT_EQ(Label(display->LevelTimeText), "00:02");
    // No cookie here: the countdown's plaque closes up behind the level number's.
    const auto* levelPlaque = display->LevelNumPanel->GetComponent<ew::RectTransform>();
    const auto* timePlaque = display->TimePanel->GetComponent<ew::RectTransform>();
    EXPECT_FALSE(Shown(display->CookiePanel));
    EXPECT_FLOAT_EQ(timePlaque->anchoredPosition.x,
                    levelPlaque->anchoredPosition.x + levelPlaque->sizeDelta.x + InterfaceScript::PlaqueGap);
    const ew::Color inTime = display->LevelTimeText->color;
    ASSERT_TRUE(g.StepUntil([&] { return display->LevelTime >= 2.5f; }, 400));
    EXPECT_EQ(Label(display->LevelTimeText), "00:00") << "half a second over: no minus yet";
    ASSERT_TRUE(g.StepUntil([&] { return display->LevelTime >= 3.05f; }, 60));
    EXPECT_EQ(Label(display->LevelTimeText), "-00:01") << "a second over: the minus";
    EXPECT_EQ(display->LevelTimeText->color, InterfaceScript::OverTimeColor) << "in red";
    EXPECT_NE(inTime, InterfaceScript::OverTimeColor);
    ASSERT_TRUE(g.UntilState(States::EndLevel, 600));
    g.Step();
    EXPECT_FALSE(display->timeRunning()) << "the countdown ends with the level";
    LevelEndScript* end = g.canvas->GetLevelEnd();
    ASSERT_NE(end, nullptr);
    // The panel opens after the cheer.
    ASSERT_TRUE(g.StepUntil([&] { return end->gameObject().activeInHierarchy(); },
                            static_cast<int>(GameCanvas::LEVEL_END_PANEL_DELAY * 60.0f) + 10));
    EXPECT_TRUE(Shown(end->HardcorePanel));
    EXPECT_TRUE(Shown(end->LoseText));
    EXPECT_FALSE(Shown(end->Crown));
    EXPECT_EQ(Label(end->YourTime), "00:04") << "the display's level time, cut to whole seconds";
    EXPECT_EQ(Label(end->BestTime), "00:02");
    EXPECT_FALSE(SaveLoadScript::Nodes.Map1Hardcore[0]);
}

TEST(LevelPlay, TheHintButtonReopensTheCardAndTheDisplayShowsThePhonesButtonsOnATouchScreen) {
    FlowGame g(FlowGame::Wired);
    ew::Input::SetTouchScreen(true);
    ASSERT_TRUE(g.Open(kBridge));
    ASSERT_TRUE(g.StepUntil([&] { return CardUp(g); }, 200));
    InterfaceScript* display = Display(g);
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(Shown(display->MobileUI)) << "the on-screen buttons on a touch-first device";
    g.Press("Escape", 2);
    EXPECT_EQ(GameManager::GameState, States::Game) << "Cancel closes the card too";
    EXPECT_FALSE(CardUp(g));
    display->HintButton();
    EXPECT_TRUE(CardUp(g));
    EXPECT_EQ(GameManager::OldGameState, States::Game);
    g.Press("Return", 2);
    EXPECT_EQ(GameManager::GameState, States::Game);
    ew::Input::SetTouchScreen(false);
}

// --- The films, on the canvas's own film screen ---

TEST(LevelPlay, TheOpeningFilmIsSkippedByTwoPressesAndGoesOnIntoTheMainMenuOrWhatWasAsked) {
    ew::LogCapture log;  // no main menu scene yet
    FlowGame g(FlowGame::Wired);
    ew::GameObject* video = g.canvas->Video.get();
    ASSERT_NE(video, nullptr);
    ASSERT_NE(g.canvas->Film(), nullptr) << "FilmLink is the Video object's film screen";
    EXPECT_EQ(g.canvas->PrologVideo, "opening");
    EXPECT_EQ(g.canvas->EpilogVideo, "closing");
    g.canvas->PlayProlog();
    g.Step();
    EXPECT_EQ(GameManager::GameState, States::PrologVideo);
    EXPECT_TRUE(Shown(video));
    EXPECT_TRUE(g.canvas->IsFilmPlaying());
    EXPECT_EQ(video->GetComponent<ew::FilmPlayer>()->Film, "films/opening.film");
    g.Step(60);
    EXPECT_FALSE(Shown(g.canvas->FilmSkipHint));
    g.Press("Escape", 30);
    EXPECT_EQ(GameManager::GameState, States::PrologVideo) << "one press only arms the skip";
    EXPECT_TRUE(g.canvas->IsFilmPlaying());
    EXPECT_TRUE(Shown(g.canvas->FilmSkipHint)) << "and says a second one skips";
    g.Keys("0 mouse down 0 400 300\n2 mouse up 0 400 300\n");
    g.Step(4);
    EXPECT_EQ(GameManager::GameState, States::MainMenu) << "the second press (the mouse) skips";
    EXPECT_FALSE(g.canvas->IsFilmPlaying());
    g.Step(2);
    EXPECT_FALSE(Shown(video));
    ew::AudioSource* music = g.canvas->GameSoundBackground.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, g.canvas->Music[GameManager::MUSIC_MENU]) << "the menu's track";
    EXPECT_TRUE(music->isPlaying());

    // Asked to go on into a level, it does so once the film is over.
    bool started = false;
    g.canvas->PlayProlog([&] { started = g.canvas->StartLevel(1, 1); });
    g.Step(10);
    EXPECT_FALSE(started);
    g.Press("Escape", 2);
    g.Press("Escape", 2);
    EXPECT_TRUE(started);
    ASSERT_TRUE(g.UntilState(States::Game, 200));
    EXPECT_EQ(g.scenes().ActiveSceneName(), g.canvas->LevelScene(1, 1));
}

TEST(LevelPlay, AFilmThatCannotPlayGoesStraightOnAndTheClosingFilmEndsInTheCredits) {
    ew::LogCapture log;
    FlowGame g(FlowGame::Wired);
    g.canvas->PrologVideo = "no-such-film";
    bool after = false;
    g.canvas->PlayProlog([&] { after = true; });
    g.Step(2);
    EXPECT_TRUE(after);
    EXPECT_EQ(GameManager::GameState, States::MainMenu);
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "films/no-such-film.film"));

    // The closing film, skipped, then the credits (the canvas's hook).
    ew::GameObject& credits = g.world.CreateObject("Credits", &g.canvas->transform());
    credits.SetActive(false);
    g.canvas->CreditsPanel = &credits;
    g.canvas->Final();
    g.Step();
    EXPECT_EQ(GameManager::GameState, States::EpilogVideo);
    EXPECT_TRUE(g.canvas->IsFilmPlaying());
    EXPECT_EQ(g.canvas->Video->GetComponent<ew::FilmPlayer>()->Film, "films/closing.film");
    g.Press("Escape", 2);
    EXPECT_FALSE(credits.activeSelf());
    g.Press("Escape", 2);
    EXPECT_EQ(GameManager::GameState, States::MainMenu);
    EXPECT_TRUE(credits.activeSelf());
}

}  // namespace
