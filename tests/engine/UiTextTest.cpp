// Text: UTF-8, line breaking, fitting, and the fonts: every character the
// game writes has a glyph in the font chain of its language, in the subset
// fonts the build made.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"
#include "tests/support/UiSampleTexts.h"

namespace ew {
namespace {

class UiTextTest : public testing::Test {
protected:
    void SetUp() override {
        AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
        FontLibrary::Shared().Clear();
    }
    TextLayoutResult Lay(const std::string& text, float width, float height, float size = 24,
                         TextAnchor anchor = TextAnchor::UpperLeft, bool bestFit = false) {
        TextLayoutSettings s;
        s.size = size;
        s.width = width;
        s.height = height;
        s.anchor = anchor;
        s.bestFit = bestFit;
        TextLayoutResult r;
        TextLayout::Lay(Utf8::Decode(text), s, r);
        return r;
    }
};

TEST(Utf8Test, DecodesEveryLengthAndReplacesWhatIsBroken) {
    EXPECT_EQ(Utf8::Decode("aő한𝄞"), (std::vector<char32_t>{U'a', U'ő', U'한', U'𝄞'}));
    // A lone continuation byte, a cut sequence, an overlong slash, a surrogate.
    EXPECT_EQ(Utf8::Decode("\x80x"), (std::vector<char32_t>{Utf8::kReplacement, U'x'}));
    EXPECT_EQ(Utf8::Decode("\xE2\x82"), (std::vector<char32_t>{Utf8::kReplacement}));
    EXPECT_EQ(Utf8::Decode("\xC0\xAF!"), (std::vector<char32_t>{Utf8::kReplacement, U'!'}));
    EXPECT_EQ(Utf8::Decode("\xED\xA0\x80"), (std::vector<char32_t>{Utf8::kReplacement}));
    std::string back;
    for (char32_t c : Utf8::Decode("Grüße, 世界"))
        Utf8::Append(c, back);
    EXPECT_EQ(back, "Grüße, 世界");
}

TEST_F(UiTextTest, LinesBreakAtSpacesAndBetweenIdeographsButNeverBeforeClosingMarks) {
    EXPECT_TRUE(TextLayout::MayBreakBetween(U' ', U'w'));
    EXPECT_TRUE(TextLayout::MayBreakBetween(U'灯', U'笼'));
    EXPECT_FALSE(TextLayout::MayBreakBetween(U'笼', U'。'));
    EXPECT_FALSE(TextLayout::MayBreakBetween(U'「', U'灯'));
    EXPECT_FALSE(TextLayout::MayBreakBetween(U'k', U'o')) << "inside a word";
    EXPECT_FALSE(TextLayout::MayBreakBetween(0x00A0, U'!')) << "French keeps its space before '!'";

    const auto one = Lay("Guide the raccoon", 2000, 100);
    EXPECT_EQ(one.lines, 1);
    const auto wrapped = Lay("Guide the raccoon across the board", 200, 400);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.textWidth, 200.5f);
    EXPECT_FALSE(wrapped.overflows);
    EXPECT_EQ(Lay("one\ntwo\n", 2000, 400).lines, 3) << "a forced break, and a last empty line";
    // A word longer than the line is cut, not left sticking out.
    const auto cut = Lay("Einstellungsmöglichkeiten", 120, 400);
    EXPECT_GT(cut.lines, 1);
    EXPECT_LE(cut.textWidth, 120.5f);
    const auto cjk = Lay("带领小浣熊穿过棋盘。改变灯笼的颜色", 150, 400);
    EXPECT_GT(cjk.lines, 1);
    EXPECT_LE(cjk.textWidth, 150.5f);
}

TEST_F(UiTextTest, TooTallTextOverflowsOrShrinksToFitWithBestFit) {
    const std::string text = "Guide the raccoon across the board and let the fireflies add their light.";
    const auto tall = Lay(text, 200, 60);
    EXPECT_TRUE(tall.overflows);
    const auto fitted = Lay(text, 200, 60, 24, TextAnchor::UpperLeft, true);
    EXPECT_FALSE(fitted.overflows);
    EXPECT_LT(fitted.size, 24.0f);
    EXPECT_GE(fitted.size, 10.0f);
    // Glyph quads carry the distance field's margin around the ink.
    const float margin = Font::kFieldPadding * fitted.size / Font::kFieldSize;
    for (const LaidGlyph& g : fitted.glyphs) {
        EXPECT_GE(g.x0 + margin, -1.0f);
        EXPECT_LE(g.x1 - margin, 201.0f);
    }
    // Centred: equal room left and right, and above and below.
    const auto centred = Lay("Play", 300, 100, 30, TextAnchor::MiddleCenter);
    EXPECT_NEAR(centred.left, 300 - centred.right, 0.6f);
    EXPECT_NEAR(centred.bottom, 100 - centred.top, 0.6f);
    EXPECT_TRUE(Lay("x", 100, 100, std::numeric_limits<float>::quiet_NaN()).glyphs.empty());
}

TEST_F(UiTextTest, KerningPullsPairsTogether) {
    const Font* rounded = FontLibrary::Shared().Get("Rounded");
    ASSERT_NE(rounded, nullptr);
    int kerned = 0;
    for (const char* pair : {"AV", "To", "Ty", "LT", "Yo", "VA", "WA", "P."}) {
        if (rounded->Kerning(rounded->GlyphIndex(static_cast<unsigned char>(pair[0])),
                             rounded->GlyphIndex(static_cast<unsigned char>(pair[1]))) < 0)
            ++kerned;
    }
    EXPECT_GT(kerned, 0) << "the subset face kept its kerning";
}

// Every character of every sample text and of the game's text table has a
// glyph in its language's font chain: no missing-glyph boxes anywhere. The
// fonts read here are the build's subsets, so it also proves they kept them;
// a language set in its own face (not the CJK or Korean ones) must find
// every letter in that face, not in a fallback.
TEST_F(UiTextTest, EveryCharacterOfEveryTextHasAGlyphInItsLanguagesFonts) {
    const std::string table = EW_SOURCE_DIR "/assets/text/localization.txt";
    std::vector<UiLanguageText> texts = UiSampleTexts::Table(table);
    if (std::ifstream(table)) {
        EXPECT_GT(texts.size(), 11u) << "the text table was read";
    }
    const auto samples = UiSampleTexts::Samples(EW_SOURCE_DIR "/assets/ui/sample-texts.txt");
    ASSERT_EQ(samples.size(), 11u) << "a sample per language";
    for (const auto& [language, keys] : samples)
        for (const auto& [key, text] : keys)
            texts.push_back({language, key, text});
    FontLibrary& fonts = FontLibrary::Shared();
    for (const char* name : {"Rounded", "CJK", "Japanese", "Korean"})
        ASSERT_NE(fonts.Get(name), nullptr) << name << ": the build's subset is missing";
    int missing = 0;
    for (const UiLanguageText& t : texts) {
        const std::string font = UiSampleTexts::FontFor(t.language);
        for (char32_t c : Utf8::Decode(t.text)) {
            if (c == U'\n' || c == U'\r') continue;
            const FontLibrary::Face* face = fonts.Resolve(font, c);
            const bool ownFace =
                font != "Rounded" || (face && face->font == fonts.Get("Rounded")) || c > 0x2E80;
            if (!face || !ownFace) {
                std::string s;
                Utf8::Append(c, s);
                ADD_FAILURE() << t.language << " " << t.key << ": '" << s << "' (U+" << std::hex
                              << static_cast<unsigned>(c) << std::dec << ") has no glyph in " << font;
                if (++missing > 20) return;
            }
        }
    }
}

TEST_F(UiTextTest, FontListErrorsNameTheFileAndLine) {
    LogCapture capture;
    FontLibrary library;
    {
        std::ofstream f(testing::TempDir() + "test-fonts.txt");
        f << "font Good fonts/Rounded.ttf\nfont\nfont Broken fonts/none.ttf Good\n";
    }
    AssetPaths::SetRoots({testing::TempDir(), EW_GENERATED_ASSET_DIR});
    EXPECT_FALSE(library.LoadConfig("test-fonts.txt"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "test-fonts.txt:2"));
    // A font that cannot be read falls through to its chain.
    const FontLibrary::Face* face = library.Resolve("Broken", U'a');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->font, library.Get("Good"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "none.ttf"));
    std::string error;
    EXPECT_EQ(
        Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, "junk.ttf", error),
        nullptr);
    EXPECT_NE(error.find("junk.ttf"), std::string::npos);
}

TEST_F(UiTextTest, GlyphAtlasMakesEachGlyphOnceAndStartsAfreshWhenFull) {
    GlyphAtlas atlas(128);
    const Font* rounded = FontLibrary::Shared().Get("Rounded");
    ASSERT_NE(rounded, nullptr);
    const AtlasGlyph& a = atlas.Find(*rounded, 1, rounded->GlyphIndex(U'a'));
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.u1, a.u0);
    EXPECT_GT(a.v1, a.v0);
    const std::uint64_t version = atlas.texture().version();
    atlas.Find(*rounded, 1, rounded->GlyphIndex(U'a'));
    EXPECT_EQ(atlas.texture().version(), version) << "a glyph is made once";
    EXPECT_FALSE(atlas.Find(*rounded, 1, rounded->GlyphIndex(U' ')).visible);
    // Fill it with the same glyphs under many font ids until it grows.
    const std::uint64_t generation = atlas.generation();
    for (int id = 2; atlas.generation() == generation && id < 500; ++id)
        atlas.Find(*rounded, id, rounded->GlyphIndex(U'W'));
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_EQ(atlas.texture().width(), 128);
    EXPECT_EQ(atlas.texture().height(), 256);
    EXPECT_EQ(atlas.glyphCount(), 1u) << "the bigger atlas starts with only the glyph that did not fit";
}

}  // namespace
}  // namespace ew
