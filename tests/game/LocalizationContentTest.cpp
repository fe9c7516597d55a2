// The game's own text table (assets/text/localization.txt): it reads without
// a complaint, its header names the eleven languages, every key has a text in
// each of them, rows have exactly their columns (so no text holds a stray TAB
// or "|"), format placeholders agree across languages, and the keys the code
// builds (dialog lines, training cards, gallery pages) have the shape it expects.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Utf8.h"
#include "game/GameCanvas.h"
#include "localization/LanguageCodes.h"
#include "localization/LocalizationTable.h"
#include "localization/Localize.h"
#include "localization/TextCase.h"
#include "localization/TextStyle.h"

#ifndef EW_SOURCE_DIR
#define EW_SOURCE_DIR "."
#endif
#ifndef EW_GENERATED_ASSET_DIR
#define EW_GENERATED_ASSET_DIR ""
#endif

namespace {

const std::string kTable = "text/localization.txt";

std::string ReadRaw() {
    std::ifstream in(std::string(EW_SOURCE_DIR "/assets/") + kTable, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        pieces.push_back(piece);
    if (!text.empty() && text.back() == separator) pieces.emplace_back();
    return pieces;
}

std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        found.insert(it->str());
    return found;
}

class LocalizationContent : public ::testing::Test {
protected:
    LocalizeMap table;
    void SetUp() override {
        const auto roots = ew::AssetPaths::Roots();
        ew::AssetPaths::SetRoots({EW_SOURCE_DIR "/assets"});
        ew::LogCapture log;
        const bool read = LocalizationTable::ReadFile(kTable, table);
        ew::AssetPaths::SetRoots(roots);
        ASSERT_TRUE(read);
        // A repeated key or a text beyond the header would have been logged.
        EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    }
};

TEST_F(LocalizationContent, HeaderNamesTheElevenLanguagesAndEveryRowHasAllItsColumns) {
    std::vector<std::string> header;
    for (const std::string_view code : LanguageCodes::Codes)
        header.emplace_back(code);
    header.emplace_back(LocalizationTable::DIALOG_HERO);

    const std::string raw = ReadRaw();
    EXPECT_EQ(raw.find('$'), std::string::npos) << "line breaks are not used in this table";
    int rows = 0;
    for (std::string row : Split(raw, '|')) {
        row.erase(0, row.find_first_not_of(" \r\n"));
        if (row.empty()) continue;
        const std::vector<std::string> columns = Split(row, '\t');
        // Key, eleven texts, DialogHero and the unread trailing column.
        ASSERT_EQ(columns.size(), header.size() + 2) << "row " << rows << ": " << row.substr(0, 60);
        EXPECT_EQ(columns.back(), "") << columns[0];
        if (rows++ == 0) {
            EXPECT_EQ(columns[0], LocalizationTable::HEADER_KEY);
            EXPECT_EQ(std::vector<std::string>(columns.begin() + 1, columns.end() - 1), header);
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(rows), table.size() + 1);
}

TEST_F(LocalizationContent, EveryKeyHasAllElevenLanguagesWithMatchingPlaceholders) {
    for (const auto& [key, texts] : table) {
        EXPECT_EQ(key, TextCase::Upper(key, false)) << "Localize only finds upper-case keys";
        const auto english = texts.find("en_US");
        ASSERT_NE(english, texts.end()) << key;
        for (const std::string_view code : LanguageCodes::Codes) {
            const auto text = texts.find(std::string(code));
            ASSERT_NE(text, texts.end()) << key << " has no " << code;
            EXPECT_EQ(Placeholders(text->second), Placeholders(english->second)) << key << " in " << code;
            EXPECT_EQ(text->second.find_first_of("\t|\r\n"), std::string::npos) << key << " in " << code;
        }
    }
}

TEST_F(LocalizationContent, TypographyFollowsEachLanguage) {
    struct Rule {
        const char* languages;  // codes it applies to, or "" for all
        std::regex forbidden;
        const char* why;
    };
    const std::vector<Rule> rules = {
        {"", std::regex(R"(["']|\.\.\.)"), "typographic quotes, apostrophes and ellipses"},
        {"fr_FR", std::regex("(^|[^\u00a0])[?!:;]|«[^\u00a0]|[^\u00a0]»"), "no-break spaces"},
        {"cn_CN jp_JP", std::regex(R"([,.!?:;()])"), "full-width punctuation"},
    };
    for (const auto& [key, texts] : table) {
        for (const auto& [code, text] : texts) {
            for (const Rule& rule : rules) {
                if (*rule.languages && std::string(rule.languages).find(code) == std::string::npos) continue;
                EXPECT_FALSE(std::regex_search(text, rule.forbidden))
                    << key << " in " << code << ": " << rule.why;
            }
        }
    }
}

TEST_F(LocalizationContent, KeysTheCodeBuildsHaveTheirShape) {
    EXPECT_EQ(table.count("LANGUAGE_NAME"), 1u);
    const std::regex dialog(R"(DIALOG_(0|[1-4]_([1-9]|1[0-9]|20))(_[1-9][0-9]*)?_[1-9][0-9]*)");
    const std::regex training(R"(TRAINING_[1-4]_([1-9]|1[0-9]|20))");
    int dialogs = 0, trainings = 0;
    for (const auto& [key, texts] : table) {
        const auto hero = texts.find(std::string(LocalizationTable::DIALOG_HERO));
        if (key.rfind("DIALOG_", 0) == 0) {
            ++dialogs;
            EXPECT_TRUE(std::regex_match(key, dialog)) << key;
            ASSERT_NE(hero, texts.end()) << key << " names no speaker";
            // 0 raccoon, 1 snail, 2 fox, 3 angler, 4 the archive keeper: each has a portrait.
            EXPECT_TRUE(hero->second.size() == 1 && hero->second[0] >= '0' && hero->second[0] <= '4') << key;
        } else {
            EXPECT_EQ(hero, texts.end()) << key << " is no dialog line";
        }
        if (key.rfind("TRAINING_", 0) == 0 && std::isdigit(static_cast<unsigned char>(key[9]))) {
            ++trainings;
            EXPECT_TRUE(std::regex_match(key, training)) << key;
        }
    }
    EXPECT_GT(dialogs, 0);
    EXPECT_GT(trainings, 0);
    // A dialog ends at its first missing line: lines are numbered from 1 without gaps.
    for (const auto& [key, texts] : table) {
        const std::size_t cut = key.find_last_of('_');
        if (key.rfind("DIALOG_", 0) != 0 || key.substr(cut + 1) == "1") continue;
        const int line = std::stoi(key.substr(cut + 1));
        EXPECT_EQ(table.count(key.substr(0, cut + 1) + std::to_string(line - 1)), 1u) << key;
    }
    // The gallery: a title per page, a caption per picture (3, 7, 6 and 6).
    const int pictures[] = {3, 7, 6, 6};
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(table.count("ARCHIVE_" + std::to_string(page)), 1u) << page;
        for (int slot = 0; slot < pictures[page]; ++slot)
            EXPECT_EQ(table.count("ARCHIVE_" + std::to_string(page) + "_" + std::to_string(slot)), 1u);
        EXPECT_EQ(table.count("ARCHIVE_" + std::to_string(page) + "_" + std::to_string(pictures[page])), 0u);
    }
}

// Every character of every text, in each case a Localize style can give it,
// has a glyph in the face Localize sets for its language (the build cuts the
// faces down to the table's characters).
TEST_F(LocalizationContent, EveryTextHasItsGlyphsInItsLanguagesFaceInEveryCase) {
    const auto roots = ew::AssetPaths::Roots();
    ew::AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
    ew::FontLibrary fonts;
    ASSERT_TRUE(fonts.LoadConfig(ew::FontLibrary::kDefaultConfig));
    const std::vector<std::string> faces = GameCanvas().Fonts;
    const auto faceFor = [&](std::string_view code) {
        const std::string* own = Localize::LanguageFace(code, faces);
        return own ? *own : faces[GameCanvas::FONT_LATIN];
    };
    int missing = 0;
    for (const auto& [key, texts] : table) {
        for (const std::string_view code : LanguageCodes::Codes) {
            const std::string& text = texts.at(std::string(code));
            const std::string face = faceFor(code);
            for (const TextStyle style : {TextStyle::None, TextStyle::Upper, TextStyle::Lower}) {
                for (const char32_t c : ew::Utf8::Decode(ApplyTextStyle(text, style, code))) {
                    if (fonts.Resolve(face, c) || ++missing > 10) continue;
                    std::string glyph;
                    ew::Utf8::Append(c, glyph);
                    ADD_FAILURE() << key << " in " << code << ": '" << glyph << "' has no glyph in " << face;
                }
            }
        }
    }
    ew::AssetPaths::SetRoots(roots);
}

}  // namespace
