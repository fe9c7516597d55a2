// The language system on the canvas (the start-up choice, the position among
// the eleven and the settings panel's arrows) and the Localize component on a
// text widget (its lookups, fallbacks and messages, the Korean font, and a
// language switch reaching every text on screen), through the frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "localization/LangSystem.h"
#include "localization/LocalizationTable.h"
#include "localization/Localize.h"
#include "tests/support/Harness.h"

namespace {

// Counts the calls that a language switch makes to the canvas listener, so tests can compare the
// count before and after.
struct VoiceCanvas : CanvasListener {
    int voiceChanges = 0;
    void ChangeVoices() override { ++voiceChanges; }
};

// Only four of the eleven languages are present, so switching to French, Chinese, Portuguese or
// Japanese exercises the English fallback. ONLY_RU has no English to fall back on, and Mixed_Case
// has a key that Localize can't reach.
const char* const kTable =
    "LocalizeString\tru_RU\ten_US\tde_DE\tkr_KR\t|\r\n"
    "MENU_PLAY\tИграть\tPlay\tSpielen\t시작\t|\r\n"
    "MENU_SETTINGS\tНастройки\tSettings\tEinstellungen\t설정\t|\r\n"
    "ONLY_RU\tТолько по-русски\t\t\t\t|\r\n"
    "EN_ONLY\t\tEnglish only\t\t\t|\r\n"
    "Mixed_Case\tСмешанный\tMixed\tGemischt\t혼합\t|\r\n"
    "LANGUAGE_NAME\tРусский\tEnglish\tDeutsch\t한국어\t|\r\n";

// Members are destroyed in reverse order, so the listener's registration ends before the listener
// it refers to, and the harness with its world goes last.
class LocalizeTest : public ::testing::Test {
protected:
    ew::test::Harness h{RegisterGameComponents};
    ew::PreferenceStore prefs;
    VoiceCanvas voices;
    CanvasCalls::Scoped installed{voices};
    GameCanvas canvas;

    // Fills the static state that the components read. The preferences and the canvas are handed
    // over as pointers to members of this fixture, so TearDown must clear both before the members
    // are destroyed.
    void SetUp() override {
        ew::SetPrefs(&prefs);
        LocalizationTable::Read(kTable, GameManager::LocalizeText);
        GameManager::Language = "en_US";
        GameManager::CanvasGame = &canvas;
    }
    void TearDown() override {
        GameManager::CanvasGame = nullptr;
        GameManager::LocalizeText.clear();
        GameManager::Language.clear();
        ew::SetPrefs(nullptr);
    }

    // A text widget with a Localize component, awake and started.
    ew::Text& Text(const std::string& key, TextStyle style = TextStyle::None, bool active = true) {
        // Made inactive, as a scene's objects are filled before they wake.
        auto& object = h.world().CreateObject("Text " + key);
        object.SetActive(false);
        auto& widget = Widget(object);
        auto& localize = object.AddComponent<Localize>();
        localize.LocalizeKey = key;
        localize.textStyle = style;
        // With active false the object stays asleep, and its Localize doesn't touch the widget
        // until a test switches it on.
        object.SetActive(active);
        h.Step(1);
        return widget;
    }

    // A text widget as a panel's prefab would set it.
    static ew::Text& Widget(ew::GameObject& object) {
        auto& widget = object.AddComponent<ew::Text>();
        // This text marks a widget that Localize has left alone. The font and the size of 30 are
        // the values that must come back after an Asian language.
        widget.SetText("scene text");
        widget.SetFont("Rounded");
        widget.SetFontSize(30.0f);
        return widget;
    }

    // Sets the file name while the object is inactive, so it is in place when LangSystem wakes.
    // The step then lets the component start, and the language is chosen on return. With no file
    // name, the table read in SetUp stays in use.
    LangSystem& Languages(const std::string& textFile = "") {
        auto& object = h.world().CreateObject("Canvas");
        object.SetActive(false);
        auto& lang = object.AddComponent<LangSystem>();
        lang.TextFile = textFile;
        object.SetActive(true);
        h.Step(1);
        return lang;
    }
};

// --- The start-up choice and the arrows ---

TEST_F(LocalizeTest, FirstRunOnAUkrainianDeviceStartsInRussianAndStoresIt) {
    // The preferences are empty here, so the choice falls to the device's language, and Ukrainian
    // maps to Russian.
    ew::SystemLanguage::Scoped device("uk_UA.UTF-8");
    LangSystem& lang = Languages("text/localization.txt");
    EXPECT_EQ(GameManager::Language, "ru_RU");
    EXPECT_EQ(prefs.GetString("Language"), "ru_RU");
    EXPECT_EQ(lang.langIndex(), 1);
    EXPECT_EQ(lang.GetFlag(), "flag-ru");
    // The game's own table is read with it.
    EXPECT_EQ(GameCanvas::getLocalization("LANGUAGE_NAME"), "Русский");
}

TEST_F(LocalizeTest, StoredLanguageWinsOverTheDeviceAndIsUsedUnchanged) {
    ew::SystemLanguage::Scoped device("de_DE");
    prefs.SetString("Language", "xx_XX");
    LangSystem& lang = Languages();
    EXPECT_EQ(GameManager::Language, "xx_XX");
    // An unknown code is kept as the language but counts as position 1. The plus arrow therefore
    // moves to position 2, en_US, and only then is a known code stored.
    EXPECT_EQ(lang.langIndex(), 1);
    lang.SwitchButton(true);
    EXPECT_EQ(GameManager::Language, "en_US");
    EXPECT_EQ(prefs.GetString("Language"), "en_US");
}

TEST_F(LocalizeTest, ArrowsWrapAtBothEndsAndTellTheVoicesAndTheFlagText) {
    struct Case {
        const char* stored;
        bool plus;
        const char* expected;
        int index;
    };
    // The position runs from 1 to 11 and wraps: 1 minus one gives 11, and 11 plus one gives 1. The
    // unknown code starts from 1, so minus takes it to tr_TR; de_DE at 3 simply moves to 4.
    for (const Case& c : {Case{"xx_XX", false, "tr_TR", 11}, Case{"tr_TR", true, "ru_RU", 1},
                          Case{"ru_RU", false, "tr_TR", 11}, Case{"de_DE", true, "fr_FR", 4}}) {
        prefs.SetString("Language", c.stored);
        // Each round makes a new LangSystem, which takes its language from the preference just
        // stored and not from the round before.
        LangSystem& lang = Languages();
        auto& widget = Widget(h.world().CreateObject("FlagText"));
        lang.FlagText = &widget;
        // The listener lives through all rounds, so only the difference counts.
        const int voicesBefore = voices.voiceChanges;
        lang.SwitchButton(c.plus);
        EXPECT_EQ(GameManager::Language, c.expected) << c.stored;
        EXPECT_EQ(prefs.GetString("Language"), c.expected);
        EXPECT_EQ(lang.langIndex(), c.index);
        // The index counts from 1 and the flag list from 0.
        EXPECT_EQ(lang.GetFlag(), lang.flags[static_cast<std::size_t>(c.index - 1)]);
        EXPECT_EQ(voices.voiceChanges, voicesBefore + 1);
        // Compared with the lookup and not with a fixed name, because the table has no French or
        // Turkish column. There the lookup returns its error text, and the widget must show that
        // same string.
        EXPECT_EQ(widget.text(), GameCanvas::getLocalization("LANGUAGE_NAME"));
    }
}

TEST_F(LocalizeTest, NoTableFileLeavesTheMapEmptyWithItsMessage) {
    // SetUp has filled the map; it must be empty for the missing file to be noticed.
    GameManager::LocalizeText.clear();
    ew::LogCapture log;
    Languages();
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "Файл локализаций отсутствует"));
    EXPECT_TRUE(GameManager::LocalizeText.empty());
}

// --- Localize ---

TEST_F(LocalizeTest, ShowsTheKeyInUpperCaseWithStylePrefixAndPostfix) {
    auto& object = h.world().CreateObject("Title");
    object.SetActive(false);
    auto& widget = Widget(object);
    auto& localize = object.AddComponent<Localize>();
    // Written in lower case on purpose: the component turns its own key into upper case before the
    // lookup, which the check on LocalizeKey below confirms.
    localize.LocalizeKey = "menu_play";
    localize.textStyle = TextStyle::Upper;
    localize.prefix = "> ";
    localize.postfix = " <";
    object.SetActive(true);
    h.Step(1);
    EXPECT_EQ(localize.LocalizeKey, "MENU_PLAY");
    EXPECT_EQ(localize.lang, "en_US");
    // The English text Play becomes PLAY through the style and is then set between the prefix and
    // the postfix.
    EXPECT_EQ(widget.text(), "> PLAY <");
}

TEST_F(LocalizeTest, MissingTextsFallBackToEnglishOrKeepTheWidgetsText) {
    GameManager::Language = "de_DE";
    ew::LogCapture log;
    // Unlike GameCanvas::getLocalization, the component falls back to English, but it still logs
    // the language that was missing.
    EXPECT_EQ(Text("EN_ONLY").text(), "English only");
    EXPECT_TRUE(
        log.Contains(ew::LogLevel::Error, "Для ключа локализации EN_ONLY нет перевода для языка de_DE"));

    // Neither German nor English: the scene's text stays, both are logged.
    EXPECT_EQ(Text("ONLY_RU").text(), "scene text");
    // The second message names en_US because the fallback was tried and failed too.
    EXPECT_TRUE(
        log.Contains(ew::LogLevel::Error, "Для ключа локализации ONLY_RU нет перевода для языка en_US"));

    // Table keys with lower-case letters are never found, whatever the case asked.
    EXPECT_EQ(Text("Mixed_Case").text(), "scene text");
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "В словаре нет ключа MIXED_CASE"));

    EXPECT_EQ(Text("").text(), "scene text");
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, " ключ локализации пуст"));

    // No text widget on the object: said once, and language changes pass it by.
    auto& bare = h.world().CreateObject("Bare");
    bare.AddComponent<Localize>().LocalizeKey = "MENU_PLAY";
    // Checked without a frame in between: the object is active, so the component reports the
    // missing widget as soon as it is added.
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "Bare: Localize finds no text widget on its object"));
    // The frames after this change must pass without the component reaching for the widget it
    // doesn't have.
    GameManager::Language = "ru_RU";
    h.Step(2);
}

TEST_F(LocalizeTest, SameKeyAgainDoesNotRefreshAnotherKeyDoesAtOnce) {
    ew::Text& widget = Text("MENU_PLAY");
    auto* localize = widget.gameObject().GetComponent<Localize>();
    widget.SetText("changed by hand");
    // The key is compared after conversion to upper case, so this equals MENU_PLAY and the text
    // set by hand survives.
    localize->SetLocalizationKey("menu_play");
    EXPECT_EQ(widget.text(), "changed by hand");
    // A different key is looked up within the call itself; no frame has to pass.
    localize->SetLocalizationKey("menu_settings");
    EXPECT_EQ(widget.text(), "Settings");
    // Frames without a language change leave the widget alone.
    widget.SetText("changed by hand");
    h.Step(5);
    EXPECT_EQ(widget.text(), "changed by hand");
}

TEST_F(LocalizeTest, LanguageSwitchReachesEveryTextAndEachAsianLanguageTakesItsFace) {
    // Stored before LangSystem is made, so the switches below start from German at position 3.
    prefs.SetString("Language", "de_DE");
    LangSystem& lang = Languages();
    ew::Text& play = Text("MENU_PLAY");
    ew::Text& settings = Text("MENU_SETTINGS", TextStyle::Upper);
    // Never woken so far, so it keeps the scene's text through the switches until it is enabled.
    ew::Text& hidden = Text("MENU_PLAY", TextStyle::None, false);
    EXPECT_EQ(play.text(), "Spielen");
    EXPECT_EQ(settings.text(), "EINSTELLUNGEN");
    EXPECT_EQ(hidden.text(), "scene text");

    lang.SwitchButton(true);  // de_DE -> fr_FR: no French here, English shows
    h.Step(1);
    EXPECT_EQ(play.text(), "Play");
    EXPECT_EQ(settings.text(), "SETTINGS");

    lang.SwitchButton(true);  // fr_FR -> cn_CN: Chinese takes its own face
    h.Step(1);
    // The face follows the chosen language, not the language of the text shown: this table has no
    // Chinese, so the words are still English.
    EXPECT_EQ(play.font(), "CJK");
    EXPECT_FLOAT_EQ(play.fontSize(), 30.0f);

    lang.SwitchButton(true);  // cn_CN -> kr_KR
    h.Step(1);
    EXPECT_EQ(play.text(), "시작");
    EXPECT_EQ(settings.text(), "설정");
    EXPECT_EQ(play.font(), "Korean");
    // Korean is the only face here that also changes the size, from 30 to 26.
    EXPECT_FLOAT_EQ(play.fontSize(), 26.0f);

    // A text switched on later catches up when it is enabled.
    hidden.gameObject().SetActive(true);
    // No step comes between enabling and this check, so the text, like the font, is refreshed by
    // the enabling itself.
    EXPECT_EQ(hidden.text(), "시작");
    EXPECT_EQ(hidden.font(), "Korean");

    lang.SwitchButton(true);  // kr_KR -> br_BR, then jp_JP, within one frame
    lang.SwitchButton(true);
    h.Step(1);
    EXPECT_EQ(play.font(), "Japanese");
    // The size is 30 again although the widget was at 26 in Korean, so it is taken from the
    // widget's original size and not from the current one.
    EXPECT_FLOAT_EQ(play.fontSize(), 30.0f);

    lang.SwitchButton(false);  // back to br_BR: the widget's own font and size
    h.Step(1);
    EXPECT_EQ(play.text(), "Play");
    EXPECT_EQ(play.font(), "Rounded");
    EXPECT_FLOAT_EQ(play.fontSize(), 30.0f);
}

// The fields are set by name from scene text, the style by its own name. Settings becomes settings
// in lower case and gains the colon; the prefix isn't given and adds nothing.
TEST_F(LocalizeTest, SceneFilesSetTheKeyAndTheStyle) {
    ASSERT_TRUE(
        h.LoadText("object Title @title\n"
                   "    component Text\n"
                   "        Text \"scene text\"\n"
                   "    component Localize\n"
                   "        LocalizeKey \"menu_settings\"\n"
                   "        textStyle Lower\n"
                   "        postfix \":\"\n"));
    h.Step(1);
    EXPECT_EQ(h.Get<ew::Text>("title")->text(), "settings:");
}

// --- On the game's canvas ---

TEST(LanguageOnTheCanvas, ThePrefabChoosesTheLanguageAndASecondCanvasLeavesItAlone) {
    ew::PreferenceStore prefs;
    ew::SetPrefs(&prefs);
    prefs.SetString("Language", "hu_HU");
    // The map must be empty so that the prefab's own table is read. Its Hungarian name, checked
    // below, doesn't occur in the small table above.
    GameManager::LocalizeText.clear();
    {
        // The inner block destroys the world before the preferences are detached and the static
        // values cleared.
        ew::test::Harness h(RegisterGameComponents);
        std::string error;
        const ew::GameObject* prefab = h.prefabs().Get("GameCanvas", error);
        ASSERT_NE(prefab, nullptr) << error;
        GameCanvas* canvas = h.world().Instantiate(*prefab).GetComponent<GameCanvas>();
        h.Step(1);
        ASSERT_EQ(GameManager::CanvasGame.get(), canvas);
        EXPECT_EQ(GameManager::Language, "hu_HU");
        EXPECT_EQ(GameCanvas::getLocalization("LANGUAGE_NAME"), "Magyar");
        EXPECT_EQ(canvas->Fonts.front(), "Korean");

        // A later load of the menu scene makes another canvas, which goes.
        prefs.SetString("Language", "de_DE");
        // The changed preference and the erased key act as probes: if the second canvas chose a
        // language or read the table again, German would be set or MENU_EXIT would return.
        GameManager::LocalizeText.erase("MENU_EXIT");
        h.world().Instantiate(*prefab);
        h.Step(1);
        EXPECT_EQ(GameManager::Language, "hu_HU");
        EXPECT_EQ(GameManager::LocalizeText.count("MENU_EXIT"), 0u) << "the table is read once";
    }
    // This test doesn't use the fixture, so it clears the shared state itself.
    GameManager::LocalizeText.clear();
    GameManager::Language.clear();
    ew::SetPrefs(nullptr);
}

}  // namespace
