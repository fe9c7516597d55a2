// The main menu and its panels through the real loop, with the canvas as the
// game makes it (GameStart opening the scene "MainMenu"): continue only with
// a save, the new-game confirmation only with one (its cancel changes
// nothing, its yes erases the progress and enters the game), Escape quitting
// only with no panel up, the settings stored when the panel closes and read
// back by the next canvas, the language stepping one per push and every
// shown text following, the gallery's pages and counts, its opening by
// itself after a page was found, the credits' climb, and the links' safety.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "localization/Localize.h"
#include "tests/game/FlowGame.h"
#include "ui/CreditsScript.h"
#include "ui/GalleryScript.h"
#include "ui/HintScript.h"
#include "ui/MainMenuScript.h"
#include "ui/NewGameConfirmScript.h"
#include "ui/Settings.h"

namespace {

using ew::test::FlowGame;

// The game at its main menu, the opening over.
struct MenuGame : FlowGame {
    // The save is written before the menu opens, so the menu comes up already knowing about it.
    // With saved false this step is skipped and the tests expect Continue to be off.
    explicit MenuGame(bool saved) {
        if (saved) {
            SaveLoadScript::SaveCreate();
            // Index 0 is level 1, so this marks 1-1 as finished. It is stored under the key
            // "Map1_0", which the new-game test reads back as 1 before the erasing and 0 after it.
            SaveLoadScript::Nodes.Levels(1)[0] = true;
            SaveLoadScript::Save();
        }
        // EXPECT and not ASSERT, because gtest's fatal checks return from the function and cannot
        // be used in a constructor. A test that needs the menu checks for it itself.
        EXPECT_TRUE(start->OpenMainMenu());
        Step(3);
    }
    MainMenuScript* menu() { return canvas->MainMenuComponent(); }
    // Gives the named links an address and lays the link rows out again.
    void SetLinks(std::initializer_list<std::string MainMenuScript::*> urls) {
        // The caller passes pointers to members, so one loop can fill whichever address fields it
        // names. Fields left out keep what they held, so a second call adds links and does not
        // clear the earlier ones.
        for (std::string MainMenuScript::*url : urls)
            menu()->*url = "https://example.org/page";
        // Changing the strings alone does not move the buttons; the rows are laid out from the
        // addresses here, and the step after it lets a frame run before the keys are used.
        menu()->ShowLinks();
        Step();
    }
    void SetAllLinks() {
        SetLinks({&MainMenuScript::VkUrl, &MainMenuScript::FacebookUrl, &MainMenuScript::TwitterUrl,
                  &MainMenuScript::SteamUrl, &MainMenuScript::SoundDesignerUrl,
                  &MainMenuScript::OurNewGameUrl});
    }
    ew::GameObject* selected() {
        ew::EventSystem* events = ew::EventSystem::current();
        return events ? events->currentSelectedGameObject() : nullptr;
    }
    // With no event system or nothing selected this gives an empty string, so a comparison fails
    // with a readable message instead of crashing on a null pointer.
    std::string selectedName() {
        ew::GameObject* s = selected();
        return s ? s->Name() : "";
    }
};

TEST(MainMenu, WithoutASaveContinueIsOffAndNewGameStartsAtOnce) {
    MenuGame g(false);
    ASSERT_NE(g.menu(), nullptr);
    EXPECT_EQ(GameManager::GameState, States::MainMenu);
    EXPECT_TRUE(g.canvas->MainMenu->activeInHierarchy());
    EXPECT_TRUE(g.scenes().IsLoaded("MainMenu"));
    EXPECT_FALSE(g.menu()->ContinueButton->IsInteractable());
    EXPECT_EQ(g.selectedName(), "NewGame") << "keys start on the new game without a save";
    g.Press("Up");
    EXPECT_EQ(g.selectedName(), "NewGame") << "continue cannot be used: nothing above";
    g.menu()->Play();
    EXPECT_FALSE(g.canvas->GetNewGameConfirm()->activeSelf()) << "nothing to confirm";
    // Checked before another frame is stepped: Play itself must create the save, and not the hub
    // once it has loaded.
    EXPECT_TRUE(SaveLoadScript::SaveExists());
    EXPECT_FALSE(g.canvas->MainMenu->activeSelf());
    // Both conditions are needed, since the checks below look for the hero and the active world
    // once loading has ended. The limit is 240 frames, four seconds at 60 a second.
    EXPECT_TRUE(g.StepUntil([&] { return g.scenes().IsLoaded("AllWorlds") && !g.scenes().IsLoading(); }, 240))
        << "the game begins in the hub";
    EXPECT_EQ(GameManager::ActiveWorld, 0);
    EXPECT_NE(g.Hero(), nullptr);
}

TEST(MainMenu, WithASaveNewGameAsksAndCancelChangesNothingWhileYesErases) {
    MenuGame g(true);
    EXPECT_TRUE(g.menu()->ContinueButton->IsInteractable());
    EXPECT_EQ(g.selectedName(), "Continue") << "keys start on continue with a save";
    g.menu()->Play();
    // The panel's pointer is kept and used again after the second Play, so the test also relies on
    // the canvas reusing one confirmation object.
    ew::GameObject* confirm = g.canvas->GetNewGameConfirm();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->activeSelf());
    EXPECT_EQ(g.selectedName(), "No") << "the safe answer is selected";
    g.Press("Escape");
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_FALSE(ew::Application::QuitRequested()) << "Escape closed the confirmation, not the game";
    EXPECT_TRUE(g.prefs.GetInt("Map1_0", 0) == 1) << "the saved progress is untouched";
    EXPECT_EQ(GameManager::GameState, States::MainMenu);

    g.menu()->Play();
    ASSERT_TRUE(confirm->activeSelf());
    // No is the right-hand answer, so Right has nowhere to go and must leave the selection alone;
    // Left then reaches Yes.
    g.Press("Right");
    EXPECT_EQ(g.selectedName(), "No");
    g.Press("Left");
    EXPECT_EQ(g.selectedName(), "Yes");
    g.Press("Return");
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_FALSE(SaveLoadScript::Nodes.Levels(1)[0]) << "a new game starts from nothing";
    // The fallback is 1 here and 0 in the check after the cancel, so a missing key fails both
    // times: the erased level must really be stored as 0, not just dropped.
    EXPECT_EQ(g.prefs.GetInt("Map1_0", 1), 0);
    EXPECT_TRUE(g.StepUntil([&] { return g.scenes().IsLoaded("AllWorlds"); }, 240)) << "into the hub";
}

TEST(MainMenu, EscapeQuitsOnlyWithNoPanelOpen) {
    MenuGame g(false);
    g.menu()->Settings();
    g.Step();
    ASSERT_TRUE(g.canvas->GetSettings()->activeSelf());
    // The quit request is looked at after each Escape, so a press that closed the panel and also
    // quit would be caught at that press.
    g.Press("Escape");
    EXPECT_FALSE(g.canvas->GetSettings()->activeSelf()) << "Escape closes the settings";
    EXPECT_FALSE(ew::Application::QuitRequested());
    g.menu()->Gallery();
    g.Press("Escape");
    EXPECT_FALSE(g.canvas->GetGallery()->activeSelf());
    EXPECT_FALSE(ew::Application::QuitRequested());
    g.Press("Escape");
    EXPECT_TRUE(ew::Application::QuitRequested()) << "in the menu itself Escape quits";
}

TEST(MainMenu, KeysWalkTheColumnAndTheLinkRow) {
    MenuGame g(true);
    g.SetAllLinks();
    // The walk starts on Continue, which is why the list begins with NewGame. Vk at the end is
    // reachable because the links were given addresses; without them the column ends at Exit.
    const char* column[] = {"NewGame", "Settings", "Gallery", "Credits", "Exit", "Vk"};
    for (const char* expected : column) {
        g.Press("Down");
        EXPECT_EQ(g.selectedName(), expected);
    }
    g.Press("Right");
    EXPECT_EQ(g.selectedName(), "Facebook");
    g.Press("Down");
    EXPECT_EQ(g.selectedName(), "SoundDesigner");
    // The first Up returns from the second link row to the first, and the second leaves the links
    // for the column's last button.
    g.Press("Up");
    g.Press("Up");
    EXPECT_EQ(g.selectedName(), "Exit");
}

// One push down, right, ... by the keyboard, the pad's cross or its stick.
void Push(FlowGame& g, const std::string& device, const std::string& direction) {
    if (device == "key") {
        g.Press(direction, 6);
    } else if (device == "cross") {
        // The frame numbers in the script count from this call, so the same text works for each
        // push. The button is released at frame 2 and the remaining steps run with it up.
        g.Keys("0 pad down Dpad" + direction + "\n2 pad up Dpad" + direction + "\n");
        g.Step(6);
    } else {
        const bool vertical = direction == "Up" || direction == "Down";
        // Traced: Up gives true and true, so LeftY 1; Down gives false and true, so LeftY -1; Left
        // gives true and false, so LeftX -1; Right gives false and false, so LeftX 1.
        const bool negative = direction == "Up" || direction == "Left";
        // The stick's y reads upward.
        const std::string value = negative == vertical ? "1" : "-1";
        const std::string axis = vertical ? "LeftY" : "LeftX";
        // The stick is held for 8 frames and then centred for the rest of the 12, because a new
        // push counts only after the stick has come back.
        g.Keys("0 pad axis " + axis + " " + value + "\n8 pad axis " + axis + " 0\n");
        g.Step(12);
    }
}

TEST(MenuNavigation, EveryMenuWalksInItsOrderByKeysCrossAndStick) {
    struct Step {
        const char* direction;
        const char* selected;
    };
    const std::vector<Step> mainMenu = {{"Down", "NewGame"},   {"Down", "Settings"},      {"Down", "Gallery"},
                                        {"Down", "Credits"},   {"Down", "Exit"},          {"Down", "Vk"},
                                        {"Right", "Facebook"}, {"Down", "SoundDesigner"}, {"Up", "Facebook"}};
    // These are fragments looked for in "parent/name", not whole names, because a control such as
    // the slider is told apart by the row it sits in.
    const std::vector<Step> settings = {{"Down", "Sound"},  {"Down", "Voice"}, {"Down", "FlagBG"},
                                        {"Down", "Toggle"}, {"Down", "Back"},  {"Up", "Toggle"}};
    const std::vector<Step> confirm = {{"Left", "Yes"}, {"Right", "No"}};
    const std::vector<Step> gallery = {{"Left", "Close"}, {"Left", "Previous"}, {"Right", "Close"}};
    for (const char* device : {"key", "cross", "stick"}) {
        SCOPED_TRACE(device);
        // A new game for each device puts the selection back on Continue, so the three walks start
        // alike and one device's failure does not shift the next one's.
        MenuGame g(true);
        g.SetAllLinks();
        ASSERT_EQ(g.selectedName(), "Continue");
        for (const Step& step : mainMenu) {
            Push(g, device, step.direction);
            EXPECT_EQ(g.selectedName(), step.selected) << "main menu, " << step.direction;
        }
        g.canvas->Settings();
        g.Step();
        ASSERT_EQ(g.selectedName(), "Slider") << "the music slider first";
        for (const Step& step : settings) {
            Push(g, device, step.direction);
            const ew::GameObject* selected = g.selected();
            // With nothing selected, or a selection without a parent, this stays empty and the
            // search below fails, as no expected fragment is empty.
            const std::string where =
                selected && selected->transform().parent()
                    ? selected->transform().parent()->gameObject().Name() + "/" + selected->Name()
                    : "";
            EXPECT_NE(where.find(step.selected), std::string::npos)
                << "settings, " << step.direction << ": " << where;
        }
        // Each panel is closed before the next is opened, so the pushes go to one panel at a time.
        g.canvas->GetSettings()->GetComponent<Settings>()->ReturnButton();
        g.menu()->Play();
        g.Step();
        ASSERT_EQ(g.selectedName(), "No");
        for (const Step& step : confirm) {
            Push(g, device, step.direction);
            EXPECT_EQ(g.selectedName(), step.selected) << "confirmation, " << step.direction;
        }
        // Cancelling keeps the save and stays in the menu, which the gallery part below needs; Yes
        // would have left for the hub.
        g.canvas->GetNewGameConfirm()->GetComponent<NewGameConfirmScript>()->Cancel();
        g.menu()->Gallery();
        g.Step();
        ASSERT_EQ(g.selectedName(), "Next");
        for (const Step& step : gallery) {
            Push(g, device, step.direction);
            EXPECT_EQ(g.selectedName(), step.selected) << "gallery, " << step.direction;
        }
    }
}

TEST(MenuNavigation, TheStickHeldDownMovesOneButtonOnly) {
    MenuGame g(true);
    // Held for a full second. The selection starts on Continue, so one move ends on NewGame; a
    // repeating stick would have gone on to Settings or further.
    g.Keys("0 pad axis LeftY -1\n60 pad axis LeftY 0\n");
    g.Step(70);
    EXPECT_EQ(g.selectedName(), "NewGame");
}

TEST(Settings, VolumesAreStoredWhenThePanelClosesAndTheNextGameReadsThem) {
    MenuGame g(false);
    EXPECT_FLOAT_EQ(GameManager::MusicVolume, 0.5f) << "first run";
    // The fallback of -1 tells a stored 1 from a missing key, so the first run must have written
    // the flag itself.
    EXPECT_EQ(g.prefs.GetInt("Shadows", -1), 1) << "shadows on unless turned off";
    g.canvas->Settings();
    auto* settings = g.canvas->GetSettings()->GetComponent<Settings>();
    ASSERT_NE(settings, nullptr);
    g.Step();
    settings->MusicSlider->SetValue(0.2f);
    settings->SoundSlider->SetValue(0.9f);
    settings->VoiceSlider->SetValue(0.0f);
    EXPECT_FLOAT_EQ(GameManager::MusicVolume, 0.2f) << "at once";
    EXPECT_FALSE(g.prefs.HasKey("Music")) << "stored only when the panel closes";
    settings->ShadowsChange();
    EXPECT_EQ(g.prefs.GetInt("Shadows", -1), 0) << "the shadows flag is stored at each change";
    EXPECT_FALSE(GameManager::Shadows);
    g.Press("Escape");
    EXPECT_FALSE(g.canvas->GetSettings()->activeSelf());
    // -1 lies outside the values set above, so a key that was never written cannot pass, not even
    // for the voice, whose stored value is 0.
    EXPECT_FLOAT_EQ(g.prefs.GetFloat("Music", -1.0f), 0.2f);
    EXPECT_FLOAT_EQ(g.prefs.GetFloat("Sound", -1.0f), 0.9f);
    EXPECT_FLOAT_EQ(g.prefs.GetFloat("Voice", -1.0f), 0.0f);

    // The next run on the same store.
    g.start.reset();
    g.world.DestroyAll();
    // These values are static and outlive the first game. They are put back to the first-run ones
    // so that the checks below can pass only if the new canvas reads the store.
    GameManager::MusicVolume = GameManager::SoundVolume = GameManager::VoiceVolume = 0.5f;
    GameManager::Shadows = true;
    ew::World next;
    next.System<ew::InputSystem>();
    GameStart again(next, EW_SOURCE_DIR "/assets");
    ASSERT_NE(again.canvas(), nullptr);
    EXPECT_FLOAT_EQ(GameManager::MusicVolume, 0.2f);
    EXPECT_FLOAT_EQ(GameManager::SoundVolume, 0.9f);
    // A stored 0 must come back as 0 and not be taken for a missing setting, which would give 0.5.
    EXPECT_FLOAT_EQ(GameManager::VoiceVolume, 0.0f);
    EXPECT_FALSE(GameManager::Shadows);
    next.DestroyAll();
}

TEST(Settings, AHeldStickStepsTheLanguageOncePerPushAndEveryShownTextFollows) {
    MenuGame g(false);
    g.SetAllLinks();  // their title is a text of the menu too
    // Set directly so the starting point does not depend on the language a former test or the
    // machine left behind; the steps after it let the game run on with it before the panel opens.
    GameManager::Language = "en_US";
    g.Step(2);
    g.canvas->Settings();
    g.Step();
    auto* settings = g.canvas->GetSettings()->GetComponent<Settings>();
    // The language row is selected directly, as the walk down to it is tested elsewhere.
    ew::EventSystem::current()->SetSelectedGameObject(g.Find("FlagBG"));
    // Held right for 30 frames: one step.
    g.Keys("0 key down Right\n30 key up Right\n");
    // 30 frames with the key held and 10 after its release, so a late repeat would show up as a
    // language past German.
    g.Step(40);
    EXPECT_EQ(GameManager::Language, "de_DE") << "English, then German";
    EXPECT_EQ(g.prefs.GetString("Language", ""), "de_DE");
    EXPECT_EQ(settings->GetFlagText()->text(), "Deutsch");
    g.Step(2);
    // Every shown text of the menu and the panel in German.
    int checked = 0;
    for (Localize* text : g.world.FindObjectsOfType<Localize>()) {
        // Hidden texts are left out: the rule tested is that what the player can see has followed
        // the change.
        if (!text->gameObject().activeInHierarchy()) continue;
        ew::Text* shown = text->gameObject().GetComponent<ew::Text>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(),
                  text->prefix + GameCanvas::getLocalization(text->LocalizeKey) + text->postfix)
            << text->LocalizeKey;
        ++checked;
    }
    // Without this bound the loop would also pass if it found no shown text at all.
    EXPECT_GT(checked, 15);
    // The loop above compares with the game's own lookup, so it would agree with a lookup that
    // returned the wrong language. A German label written out here closes that gap.
    EXPECT_EQ(g.Find("NewGame")->transform().Find("Label")->gameObject().GetComponent<ew::Text>()->text(),
              "Neues Spiel");
    g.Keys("0 key down Left\n2 key up Left\n");
    g.Step(10);
    EXPECT_EQ(GameManager::Language, "en_US");
}

TEST(Gallery, PagesCountTheirFindsAndTheArrowsWrap) {
    MenuGame g(true);
    // Pages count from 0 but the archive arrays from 1, so array 2 is page 1. Its slots 3 and 5
    // are the two pictures expected to be visible below.
    SaveLoadScript::Nodes.Archives(2)[3] = true;
    SaveLoadScript::Nodes.Archives(2)[5] = true;
    g.menu()->Gallery();
    GalleryScript* gallery = g.canvas->GalleryComponent();
    ASSERT_NE(gallery, nullptr);
    const int counts[] = {3, 7, 6, 6};
    const int found[] = {0, 2, 0, 0};
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(gallery->archiveNum(), page);
        EXPECT_EQ(gallery->Images(page).size(), static_cast<std::size_t>(counts[page]));
        EXPECT_EQ(gallery->foundOnPage(), found[page]);
        // For page 1 this is " - 2/7": two found of the seven slots of that array.
        EXPECT_EQ(gallery->ArchiveName->postfix,
                  " - " + std::to_string(found[page]) + "/" + std::to_string(counts[page]));
        for (int i = 0; i < counts[page]; ++i)
            EXPECT_FLOAT_EQ(gallery->Images(page)[i]->color.a, page == 1 && (i == 3 || i == 5) ? 1.0f : 0.0f);
        // Called once at the end of each pass, so after four passes the arrow has gone 0, 1, 2, 3
        // and round to 0 again.
        gallery->NextArchiveButton();
    }
    EXPECT_EQ(gallery->archiveNum(), 0) << "from the last page the next arrow shows the first";
    gallery->PreviousArchiveButton();
    EXPECT_EQ(gallery->archiveNum(), 3);
    EXPECT_TRUE(gallery->NextButton->activeSelf());
}

TEST(Gallery, APageFoundInALevelOpensTheGalleryOnItsPageWithoutArrowsAndFadesIn) {
    MenuGame g(true);
    // What the finish cell asks after the page of level 2-17 (page 0, slot 2).
    CanvasCalls::GallerySetArchive(0, false);
    // The page is chosen first and the picture second, because the slot number means nothing
    // without its page: slot 2 is the last of page 0's three.
    CanvasCalls::GallerySetImage(2);
    GalleryScript* gallery = g.canvas->GalleryComponent();
    ASSERT_TRUE(gallery->gameObject().activeSelf());
    EXPECT_EQ(gallery->archiveNum(), 0);
    for (const ew::Ref<ew::GameObject>& arrow : gallery->Buttons)
        EXPECT_FALSE(arrow->activeSelf()) << "no page arrows";
    ew::UiImage* image = gallery->Images(0)[2].get();
    EXPECT_LT(image->color.a, 0.05f) << "the new picture starts transparent";
    g.Step(30);
    // 30 frames are half of the one-second fade, so the alpha should be near 0.5; the wide bounds
    // allow for the frame on which the fade begins.
    EXPECT_GT(image->color.a, 0.3f);
    EXPECT_LT(image->color.a, 0.7f) << "half way through a second";
    // 70 frames in all, more than the fade needs, so the alpha must have stopped at exactly 1 and
    // the fade must have ended.
    g.Step(40);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_FALSE(gallery->fading());
}

TEST(Credits, TheTextClimbsToTheTopStaysFifteenSecondsAndHides) {
    EXPECT_FLOAT_EQ(CreditsScript::EndPosition(768.0f), 718.0f);
    EXPECT_FLOAT_EQ(CreditsScript::StepPerTick(768.0f), 1.4f);
    MenuGame g(false);
    g.menu()->Credits();
    CreditsScript* credits = g.canvas->CreditsComponent();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->scrolling());
    g.Step(60);
    const float climbed = credits->posY;
    EXPECT_GT(climbed, 50.0f);
    g.Press("Escape", 3);
    EXPECT_FALSE(g.canvas->CreditsPanel->activeSelf()) << "Escape closes the credits";
    EXPECT_FALSE(ew::Application::QuitRequested());
    // Opened again after the Escape, so this run must go from a closed panel to the end without
    // help from the first one.
    g.canvas->Credits();
    // Forty seconds of frames have to cover the climb and the stay at the top; the wait ends when
    // the panel hides itself.
    ASSERT_TRUE(g.StepUntil([&] { return !g.canvas->CreditsPanel->activeSelf(); }, 60 * 40));
    EXPECT_GE(credits->posY, CreditsScript::EndPosition(720.0f));
}

TEST(MainMenu, ALinkWithoutAnAddressIsHiddenAndPassedOverByKeys) {
    MenuGame g(true);
    MainMenuScript& menu = *g.menu();
    // As the game ships: no addresses, so neither the links nor their title.
    EXPECT_FALSE(menu.Links->activeSelf());
    // Exit stands twice because the sixth Down finds nothing below it and must leave the selection
    // where it is.
    for (const char* step : {"NewGame", "Settings", "Gallery", "Credits", "Exit", "Exit"}) {
        g.Press("Down");
        EXPECT_EQ(g.selectedName(), step) << "nothing below the column";
    }
    // The last address is kept for the whole process and may come from a former test, so the check
    // is that it did not change, not that it is empty.
    const std::string opened = ew::Application::LastOpenedUrl();
    menu.ButtonVk();
    EXPECT_EQ(ew::Application::LastOpenedUrl(), opened) << "an empty address opens nothing";

    // Four of six: they fill the rows in order, without gaps.
    g.SetLinks({&MainMenuScript::FacebookUrl, &MainMenuScript::TwitterUrl, &MainMenuScript::SteamUrl,
                &MainMenuScript::OurNewGameUrl});
    EXPECT_TRUE(menu.Links->activeSelf());
    EXPECT_FALSE(menu.VkButton->activeSelf());
    EXPECT_FALSE(menu.SoundDesignerButton->activeSelf());
    const auto place = [](const ew::Ref<ew::GameObject>& button) {
        return button->GetComponent<ew::RectTransform>()->anchoredPosition;
    };
    // The rows hold three links 200 apart around the centre, and the second row lies 54 lower.
    // Facebook takes the first place because the hidden Vk keeps none.
    EXPECT_EQ(place(menu.FacebookButton), ew::Vector2(-200.0f, -62.0f));
    EXPECT_EQ(place(menu.TwitterButton), ew::Vector2(0.0f, -62.0f));
    EXPECT_EQ(place(menu.SteamButton), ew::Vector2(200.0f, -62.0f));
    EXPECT_EQ(place(menu.OurNewGameButton), ew::Vector2(0.0f, -116.0f)) << "alone in its row, centred";
    struct Move {
        const char* key;
        const char* selected;
    };
    // The walk starts on Exit. The second Right on Steam finds no neighbour and stays, and Up from
    // the lower row goes to Facebook, the first of the upper row, not back to Steam.
    const Move moves[] = {{"Down", "Facebook"}, {"Right", "Twitter"},   {"Right", "Steam"},
                          {"Right", "Steam"},   {"Down", "OurNewGame"}, {"Up", "Facebook"},
                          {"Up", "Exit"}};
    for (const Move& move : moves) {
        g.Press(move.key);
        EXPECT_EQ(g.selectedName(), move.selected) << move.key;
    }
    // Where the game cannot quit (the browser) the links join the column's last button.
    g.Press("Down");
    ASSERT_EQ(g.selectedName(), "Facebook");
    // Hidden while a link is selected and without laying the links out again, so the neighbours
    // must be worked out from what is active when the key is pressed.
    menu.ExitButton->SetActive(false);
    g.Press("Up");
    EXPECT_EQ(g.selectedName(), "Credits");
    g.Press("Down");
    EXPECT_EQ(g.selectedName(), "Facebook");
    g.Press("Up");
    EXPECT_EQ(g.selectedName(), "Credits");
}

TEST(MainMenu, LinksOpenOnlyPlainWebAddresses) {
    struct Case {
        const char* url;
        bool safe;
    };
    // The accepted ones have the scheme http or https, a host, and no space or quote; each refused
    // one breaks one or more of these conditions.
    const Case cases[] = {{"https://example.org/page?x=1", true},
                          {"http://example.org", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"https://example.org/a b", false},
                          {"https://example.org/\"; rm -rf ~", false},
                          {"https:///nohost", false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ew::Application::IsSafeUrl(c.url), c.safe) << c.url;
    MenuGame g(false);
    g.menu()->SteamUrl = "https://store.example.org/dev";
    g.menu()->ButtonSteam();
    EXPECT_EQ(ew::Application::LastOpenedUrl(), "https://store.example.org/dev");
    // The address is set straight into the field, so the button reads it when pushed. A refused
    // one must leave the last opened address as it was.
    g.menu()->SteamUrl = "steam://run/1";
    g.menu()->ButtonSteam();
    EXPECT_EQ(ew::Application::LastOpenedUrl(), "https://store.example.org/dev") << "refused";
}

}  // namespace

namespace {

// The key-hint panel alone, as the level display holds it.
struct HintGame : ew::test::FlowGame {
    HintGame() {
        std::string error;
        const ew::GameObject* prefab = scenes().prefabs().Get("ui/KeyHint", error);
        EXPECT_NE(prefab, nullptr) << error;
        // If the prefab is missing, hint stays null and the failure carries the loader's message;
        // the tests then stop at their own null check or would crash on first use.
        if (prefab) hint = world.Instantiate(*prefab).GetComponent<HintScript>();
        Step();
    }
    HintScript* hint = nullptr;
};

TEST(KeyHint, ShowsForTenSecondsThenSlidesAwayWithTheHeadStillPeeking) {
    HintGame g;
    ASSERT_NE(g.hint, nullptr);
    EXPECT_TRUE(g.hint->hintShowed());
    EXPECT_FLOAT_EQ(g.hint->PanelY(), 20.0f);
    EXPECT_FLOAT_EQ(g.hint->HeadY(), 165.8f);
    g.Step(9 * 60);
    EXPECT_FLOAT_EQ(g.hint->PanelY(), 20.0f) << "still shown after 9 s";
    // Eleven seconds in all: past the ten of showing and the 0.4 of the slide. The panel sinks by
    // 160 while the head rises 29.2 inside it.
    g.Step(2 * 60);
    EXPECT_FALSE(g.hint->hintShowed());
    EXPECT_FLOAT_EQ(g.hint->PanelY(), -140.0f);
    EXPECT_FLOAT_EQ(g.hint->HeadY(), 195.0f) << "the head rises within the sunk panel: it peeks";
}

TEST(KeyHint, TheHintKeyTogglesAtOnceAndTurnsASlideBackFromWhereItWas) {
    HintGame g;
    // 30 frames are half a second, longer than the slide's 0.4 s, so the panel has come to rest
    // before it is checked.
    g.Press("H", 30);  // during the first 10 s: hides, the timer is gone
    EXPECT_FALSE(g.hint->hintShowed());
    EXPECT_FLOAT_EQ(g.hint->PanelY(), -140.0f);
    // Twelve seconds outlast the ten of the first timer, so one still running would have acted by
    // now.
    g.Step(12 * 60);
    EXPECT_FALSE(g.hint->hintShowed()) << "no timer brings it back";
    // Show, then 0.1 s into the hiding slide press again: the showing slide
    // starts at 0.3 s of its 0.4.
    g.Press("H", 30);
    ASSERT_TRUE(g.hint->hintShowed());
    g.Keys("0 key down H\n2 key up H\n");
    // The key goes through a script here, and the frames are stepped singly, because the test has
    // to look while the panel is still moving.
    g.Step(1);
    ASSERT_TRUE(g.hint->sliding());
    const float before = g.hint->PanelY();
    g.Step(5);  // about 0.1 s of hiding
    const float turned = g.hint->PanelY();
    EXPECT_LT(turned, before);
    g.Keys("0 key down H\n2 key up H\n");
    g.Step(2);
    EXPECT_TRUE(g.hint->hintShowed());
    // A slide begun from the start would be at about 0.03 s after these two frames; one that takes
    // over gets 0.4 - 0.1 = 0.3 s.
    EXPECT_GT(g.hint->currTime, 0.25f) << "the reverse slide starts where the other stopped";
    // The panel covers 160 in 0.4 s, on average under 7 a frame, so two frames fit well within 25
    // while a jump to either end of the slide would mostly not.
    EXPECT_NEAR(g.hint->PanelY(), turned, 25.0f) << "no jump";
    g.Step(30);
    EXPECT_FLOAT_EQ(g.hint->PanelY(), 20.0f);
}

}  // namespace
