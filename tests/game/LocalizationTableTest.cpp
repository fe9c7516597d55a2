// The text table's reader on the format's edge cases, the lookup that code
// uses to fill its own widgets (with its error texts), the upper and lower
// case of TextStyle in the game's languages, and the device language each
// start-up maps to one of the eleven.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLanguage.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "localization/LanguageCodes.h"
#include "localization/LocalizationTable.h"
#include "localization/TextLookup.h"
#include "localization/TextStyle.h"

namespace {

using Texts = std::map<std::string, std::string>;

// Names the language columns: the first text after a key is Russian, the second English. The bar
// ends a row, and the tab before it makes the trailing column that the reader leaves out.
const std::string kHeader = "LocalizeString\tru_RU\ten_US\t|\r\n";

// Starts from an empty map, so the result holds only what this one text gave.
LocalizeMap ReadTable(const std::string& text) {
    LocalizeMap map;
    LocalizationTable::Read(text, map);
    return map;
}

// --- The reader ---

TEST(LocalizationTable, LineBreakMarkBecomesCrLfAndTrailingColumnIsUnread) {
    // The dollar sign stands for a line break inside a text, so one cell can hold two lines
    // without ending its row.
    const LocalizeMap map = ReadTable(kHeader + "GREETING\tДобрый$вечер\tGood evening\t|\r\n");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("GREETING"), (Texts{{"ru_RU", "Добрый\r\nвечер"}, {"en_US", "Good evening"}}));
}

// The reader takes the last piece of a row as the trailing column, whatever it holds. Here the
// pieces are GREETING, Привет and Hello, so Hello falls away and only the Russian text is stored.
TEST(LocalizationTable, RowWithoutTrailingColumnLosesItsLastText) {
    const LocalizeMap map = ReadTable(kHeader + "GREETING\tПривет\tHello|");
    EXPECT_EQ(map.at("GREETING"), (Texts{{"ru_RU", "Привет"}}));
}

TEST(LocalizationTable, EmptyRowsDropAndLeadingBlanksAreSkippedButNotTabs) {
    // The bare bars, blanks and line breaks before PLAY give no entries, nor do the blanks after
    // the last bar. A leading tab does count as a column break, so INDENTED moves one column to
    // the right.
    const LocalizeMap map =
        ReadTable(kHeader + "||| \r\n  \nPLAY\tИграть\tPlay\t|\r\n\tINDENTED\tx\t|   \r\n");
    // The tab-led row has an empty key: its "key" is its Russian text.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("PLAY"), (Texts{{"ru_RU", "Играть"}, {"en_US", "Play"}}));
    EXPECT_EQ(map.at(""), (Texts{{"ru_RU", "INDENTED"}, {"en_US", "x"}}));
    EXPECT_EQ(map.count("INDENTED"), 0u);
}

TEST(LocalizationTable, EmptyColumnsGiveNoTextAndShortRowsGiveAKeyWithNone) {
    // LONELY has no tab and LONELY_TAB has one, yet both stay in the map with no texts. The calls
    // to at() below would throw if such keys were dropped.
    const LocalizeMap map = ReadTable(kHeader + "ONLY_EN\t\tOnly English\t|LONELY|LONELY_TAB\t|");
    EXPECT_EQ(map.at("ONLY_EN"), (Texts{{"en_US", "Only English"}}));
    EXPECT_TRUE(map.at("LONELY").empty());
    EXPECT_TRUE(map.at("LONELY_TAB").empty());
}

TEST(LocalizationTable, SecondHeaderAppendsLanguagesAndDialogHeroReadsLikeOne) {
    // The second header adds de_DE and DialogHero as columns three and four behind ru_RU and
    // en_US. It does not start the columns anew, so the last row supplies four texts, while EARLY,
    // read before it, keeps two.
    const LocalizeMap map = ReadTable(kHeader + "EARLY\tр\te\t|" + "LocalizeString\tde_DE\tDialogHero\t|" +
                                      "DIALOG_0_1\tПривет\tHi\tHallo\t2\t|");
    EXPECT_EQ(map.at("EARLY"), (Texts{{"ru_RU", "р"}, {"en_US", "e"}}));
    EXPECT_EQ(map.at("DIALOG_0_1"),
              (Texts{{"ru_RU", "Привет"}, {"en_US", "Hi"}, {"de_DE", "Hallo"}, {"DialogHero", "2"}}));
    EXPECT_EQ(map.count("LocalizeString"), 0u);
}

TEST(LocalizationTable, RepeatedKeyKeepsFirstTextsFillsTheRestAndReadingGoesOn) {
    ew::LogCapture log;
    // The first PLAY row has no English text. The second may fill that gap with Play, but its
    // Начать must not replace Играть.
    const LocalizeMap map = ReadTable(kHeader + "PLAY\tИграть\t\t|PLAY\tНачать\tPlay\t|NEXT\tДалее\tNext\t|");
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "Ключ локализации 'PLAY' уже существует"));
    EXPECT_EQ(log.Count(ew::LogLevel::Error), 1);
    EXPECT_EQ(map.at("PLAY"), (Texts{{"ru_RU", "Играть"}, {"en_US", "Play"}}));
    EXPECT_EQ(map.at("NEXT").at("en_US"), "Next");
}

TEST(LocalizationTable, TextsBeyondTheHeaderAreLeftOutWithAWarning) {
    ew::LogCapture log;
    // Two languages are declared. WIDE carries a third text with no language to go to, which earns
    // the warning; the surplus columns of NARROW are empty.
    const LocalizeMap map = ReadTable(kHeader + "WIDE\tш\tw\tbeyond\t|NARROW\tу\tn\t\t\t|");
    EXPECT_EQ(map.at("WIDE"), (Texts{{"ru_RU", "ш"}, {"en_US", "w"}}));
    EXPECT_EQ(map.at("NARROW").size(), 2u);
    EXPECT_EQ(log.Count(ew::LogLevel::Warning), 1);  // empty extra columns say nothing
    EXPECT_EQ(log.Count(ew::LogLevel::Error), 0);
}

TEST(LocalizationTable, KeysAreCaseSensitiveAndReadingReplacesTheMap) {
    // The old entry shows that reading clears the map first instead of merging into it.
    LocalizeMap map{{"STALE", {{"en_US", "old"}}}};
    LocalizationTable::Read(kHeader + "Play\tИграть\tPlay\t|", map);
    EXPECT_EQ(map.count("STALE"), 0u);
    EXPECT_EQ(map.count("Play"), 1u);
    EXPECT_EQ(map.count("PLAY"), 0u);
}

TEST(LocalizationTable, FilesAreFoundThroughTheAssetRootsAndMayStartWithAByteOrderMark) {
    const auto dir = std::filesystem::temp_directory_path() / "ew-l10n-table-test";
    std::filesystem::create_directories(dir / "text");
    // Binary mode keeps the CR LF pairs as written on every platform. The stream is a temporary,
    // so the file is flushed and closed at the end of this statement, before it is read.
    std::ofstream(dir / "text" / "bom.txt", std::ios::binary) << "\xEF\xBB\xBF" << kHeader << "K\tк\tk\t|";
    // The roots are shared by the whole program, so they are kept here and put back at the end for
    // the tests that follow.
    const auto roots = ew::AssetPaths::Roots();
    ew::AssetPaths::SetRoots({dir.string()});

    LocalizeMap map;
    EXPECT_TRUE(LocalizationTable::ReadFile("text/bom.txt", map));
    EXPECT_EQ(map.at("K").at("en_US"), "k");

    ew::LogCapture log;
    // A failed read must empty the map as well, so that texts of an earlier table don't linger.
    map = {{"STALE", {}}};
    EXPECT_FALSE(LocalizationTable::ReadFile("text/missing.txt", map));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "Файл локализаций отсутствует"));
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "text/missing.txt"));

    ew::AssetPaths::SetRoots(roots);
    std::filesystem::remove_all(dir);
}

// --- The lookup ---

class TextLookupTest : public ::testing::Test {
protected:
    // The table and the language are static members of GameManager, shared with other tests, so
    // their values are saved before this fixture replaces them.
    void SetUp() override {
        savedTexts_ = GameManager::LocalizeText;
        savedLanguage_ = GameManager::Language;
        LocalizationTable::Read(kHeader + "ONLY_EN\t\tOnly English\t|BOTH\tОба\tBoth\t|",
                                GameManager::LocalizeText);
        GameManager::Language = "ru_RU";
    }
    void TearDown() override {
        GameManager::LocalizeText = savedTexts_;
        GameManager::Language = savedLanguage_;
    }

private:
    LocalizeMap savedTexts_;
    std::string savedLanguage_;
};

// Walks through the three outcomes: text found, key without the current language, and unknown key.
// Both failures return a visible message and log it, even where an English text exists.
TEST_F(TextLookupTest, GivesTheCurrentLanguagesTextOrItsErrorTextWithoutFallback) {
    ew::LogCapture log;
    EXPECT_EQ(GameCanvas::getLocalization("BOTH"), "Оба");
    EXPECT_EQ(log.Count(ew::LogLevel::Error), 0);

    EXPECT_EQ(GameCanvas::getLocalization("ONLY_EN"),
              "!!! В локализации для ключа ONLY_EN нет языка ru_RU !!! ");
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "!!! В локализации для ключа ONLY_EN нет языка ru_RU"));

    EXPECT_EQ(GameCanvas::getLocalization("both"), "!!! В локализации нет ключа both !!! ");
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "!!! В локализации нет ключа both"));

    // The language is looked up on each call, so changing it is enough; the table isn't read
    // again.
    GameManager::Language = "en_US";
    EXPECT_EQ(GameCanvas::getLocalization("ONLY_EN"), "Only English");
    EXPECT_TRUE(TextLookup::Has("ONLY_EN"));
    EXPECT_FALSE(TextLookup::Has("only_en"));
}

// --- Text style ---

TEST(TextStyleCase, FollowsEachLanguagesLetters) {
    struct Case {
        const char* text;
        TextStyle style;
        const char* language;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Fête de l'œuf à Noël", TextStyle::Upper, "fr_FR", "FÊTE DE L'ŒUF À NOËL"},
        {"Straße über Äpfel", TextStyle::Upper, "de_DE", "STRASSE ÜBER ÄPFEL"},
        {"Tűzőgép és ő", TextStyle::Upper, "hu_HU", "TŰZŐGÉP ÉS Ő"},
        {"ёжик в тумане", TextStyle::Upper, "ru_RU", "ЁЖИК В ТУМАНЕ"},
        {"ЁЖИК В ТУМАНЕ", TextStyle::Lower, "ru_RU", "ёжик в тумане"},
        {"ışık ile iğne", TextStyle::Upper, "tr_TR", "IŞIK İLE İĞNE"},
        {"IŞIK İLE", TextStyle::Lower, "tr_TR", "ışık ile"},
        {"Ilha İ", TextStyle::Lower, "br_BR", "ilha i"},
        {"inicio", TextStyle::Upper, "es_ES", "INICIO"},
        {"ÑANDÚ Ç", TextStyle::Lower, "es_ES", "ñandú ç"},
        {"ランタン、灯り！ 등불 ｗａｒｍ", TextStyle::Upper, "jp_JP", "ランタン、灯り！ 등불 ＷＡＲＭ"},
        {"As Written ß", TextStyle::None, "de_DE", "As Written ß"},
        {"bad \xC3 byte \xFF end", TextStyle::Upper, "en_US", "BAD \xC3 BYTE \xFF END"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyTextStyle(c.text, c.style, c.language), c.expected) << c.text;
}

// --- The device's language ---

TEST(LanguageChoice, DeviceLanguagesMapToTheGamesEleven) {
    // Only the language part decides, so the region, encoding and modifier don't matter: pt_PT and
    // pt-BR both give br_BR. Languages outside the eleven, and tags that name none, give en_US.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"uk_UA.UTF-8", "ru_RU"}, {"be-BY", "ru_RU"},      {"ru", "ru_RU"},    {"zh-Hans-CN", "cn_CN"},
        {"zh_TW.UTF-8", "cn_CN"}, {"fr_CA", "fr_FR"},      {"de-AT", "de_DE"}, {"hu_HU.UTF-8", "hu_HU"},
        {"ja_JP", "jp_JP"},       {"ko-KR", "kr_KR"},      {"pt_PT", "br_BR"}, {"pt-BR", "br_BR"},
        {"es_MX", "es_ES"},       {"tr_TR@euro", "tr_TR"}, {"en_GB", "en_US"}, {"nl_NL", "en_US"},
        {"C", "en_US"},           {"", "en_US"},           {"1234", "en_US"},  {"sr@latin", "en_US"},
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(LanguageCodes::FromSystemLanguage(tag), code) << tag;
    // Positions count from 1, which leaves 0 free to mean an unknown code.
    EXPECT_EQ(LanguageCodes::Position("tr_TR"), 11);
    EXPECT_EQ(LanguageCodes::Position("xx_XX"), 0);
}

// Sets (or unsets) an environment variable for the test's lifetime.
class EnvVar {
public:
    // A null value unsets the variable, while an empty string sets it to empty; the locale test
    // needs both. The name is kept as a pointer, so it must outlive the object.
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change, because the memory getenv returns may be altered
        // by setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts the old value back, or unsets the variable if there was none. Nested objects are
    // destroyed in reverse order, so an inner one restores what the outer one had set.
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LanguageChoice, DesktopLocaleComesFromLcAllThenLcMessagesThenLang) {
    EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", "de_DE.UTF-8"), lang("LANG", "uk_UA.UTF-8");
    EXPECT_EQ(ew::SystemLanguage::FromEnvironment(), "de_DE.UTF-8");
    {
        EnvVar override("LC_ALL", "fr_FR.UTF-8");
        EXPECT_EQ(ew::SystemLanguage::FromEnvironment(), "fr_FR.UTF-8");
    }
    {
        // A plain C locale in LC_ALL gives an empty answer and still ends the search: LC_MESSAGES
        // holds German here but isn't consulted.
        EnvVar plain("LC_ALL", "C.UTF-8");
        EXPECT_EQ(ew::SystemLanguage::FromEnvironment(), "");
    }
    // An empty variable counts as not set, so the search goes on to LANG.
    EnvVar noMessages("LC_MESSAGES", "");
    EXPECT_EQ(ew::SystemLanguage::FromEnvironment(), "uk_UA.UTF-8");
    {
        // Replaces the device's answer for this block only; after it, Query follows the
        // environment again.
        ew::SystemLanguage::Scoped device("ko-KR");
        EXPECT_EQ(ew::SystemLanguage::Query(), "ko-KR");
    }
    EXPECT_EQ(ew::SystemLanguage::Query(), "uk_UA.UTF-8");
}

}  // namespace
