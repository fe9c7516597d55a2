// Pictures of the dialog panel on the game's canvas, drawn through the real
// frame loop and GL device, on a 16:9 desktop and on a tall phone, in
// English, Russian, Japanese and Korean, once for each speaker with that
// speaker's longest line of the script in the language: the line, the name
// and the skip button fit their boxes (at a readable size), and the
// portrait is drawn where it stands. The pictures go to out/screenshots/
// (dialog-<speaker>-<language>-<size>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScreen.h"
#include "game/GameCanvas.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"
#include "tests/support/Harness.h"
#include "ui/DialogLines.h"
#include "ui/DialogPanelScript.h"

namespace {

// The name ends up in the picture's file name, so two sizes sharing one would overwrite each
// other's pictures.
struct ScreenSize {
    int width, height;
    const char* name;
};

// Where a line is: its dialog's place and part, and its number.
struct Place {
    // Line numbers start at 1, so a line still at 0 means that no line was found. A part of 0
    // stands for a key that names no part.
    int32_t world = 0, level = 0, part = 0, line = 0;
    // Counted in characters, so that Russian, Japanese and Korean lines are not favoured for
    // taking more bytes each.
    std::size_t length = 0;
};

// Every line of the table, by speaker: the longest one in `language`.
Place LongestLine(int32_t speaker, const std::string& language) {
    Place best;
    for (const auto& [key, texts] : GameManager::LocalizeText) {
        if (key.rfind("DIALOG_", 0) != 0 || DialogLines::Speaker(key) != speaker) continue;
        const std::string* text = DialogLines::Text(key, language);
        // Characters, not bytes: a UTF-8 character starts with anything but 10xxxxxx.
        const std::size_t length =
            text ? static_cast<std::size_t>(
                       std::count_if(text->begin(), text->end(), [](char c) { return (c & 0xC0) != 0x80; }))
                 : 0;
        // On a tie the line met first stays. This also drops a missing or empty text, whose length
        // 0 never beats the starting 0.
        if (length <= best.length) continue;
        std::vector<int> numbers;
        // Starts after the 7 characters of "DIALOG_" and cuts at each underscore: DIALOG_2_20_1_1
        // gives 2, 20, 1, 1. At the last number find returns npos and substr takes the rest of the
        // key. Each piece must be a number, since stoi throws on anything else.
        for (std::size_t at = 7; at < key.size();) {
            const std::size_t end = key.find('_', at);
            numbers.push_back(std::stoi(key.substr(at, end - at)));
            at = end == std::string::npos ? key.size() : end + 1;
        }
        Place p;
        p.length = length;
        p.world = numbers[0];
        std::size_t i = 1;
        if (p.world >= 1) p.level = numbers[i++];
        if (numbers.size() > i + 1) p.part = numbers[i++];
        p.line = numbers[i];
        best = p;
    }
    return best;
}

// The share of a rectangle's pixels away from its most common brightness.
float InkShare(const ew::Image& shot, const ew::UiRect& r) {
    // The rectangle is cut to the picture, so no pixel outside it is read even when a box hangs
    // over the edge.
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(shot.width(), static_cast<int>(r.xMax())),
              y1 = std::min(shot.height(), static_cast<int>(r.yMax()));
    std::vector<float> lum;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const ew::Color c = shot.Pixel(x, y);
            lum.push_back(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
        }
    // A box wholly off the screen or without area has no pixels. It counts as 0, which fails the
    // callers' "more than" checks and avoids a division by zero.
    if (lum.empty()) return 0.0f;
    std::vector<float> sorted = lum;
    // Only the middle value has to land in its place. That median is the background's brightness
    // as long as the background fills more than half of the box.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    const float background = sorted[sorted.size() / 2];
    // Both darker and lighter pixels count: on a background of 0.5, a pixel of 0.25 or 0.75 is ink
    // and one of 0.6 is not.
    const auto ink =
        std::count_if(lum.begin(), lum.end(), [&](float l) { return std::fabs(l - background) > 0.2f; });
    return static_cast<float>(ink) / static_cast<float>(lum.size());
}

class DialogPictureTest : public testing::TestWithParam<ScreenSize> {};

TEST_P(DialogPictureTest, EverySpeakersLongestLineFitsThePanelInFourLanguages) {
    const ScreenSize size = GetParam();
    const std::string outDir = EW_SOURCE_DIR "/out/screenshots";
    std::filesystem::create_directories(outDir);
    const bool phone = size.height > size.width;
    ew::UiScreen::SetSafeAreaInsets(phone ? ew::ScreenInsets{0, 34, 0, 47} : ew::ScreenInsets{});
    ew::PreferenceStore store;
    ew::SetPrefs(&store);
    SaveLoadScript::SaveCreate();

    ew::test::Harness h(RegisterGameComponents);
    ew::HeadlessRunner runner;
    if (!runner.Open(h.world(), size.width, size.height)) GTEST_SKIP() << "no OpenGL ES 3 context here";
    runner.device()->SetScreenSamples(0);
    h.world().CreateObject("Camera").AddComponent<ew::Camera>();
    std::string error;
    const ew::GameObject* prefab = h.prefabs().Get("GameCanvas", error);
    ASSERT_NE(prefab, nullptr) << error;
    GameCanvas* canvas = h.world().Instantiate(*prefab).GetComponent<GameCanvas>();
    ASSERT_NE(canvas, nullptr);
    // The canvas has read the game's text table once this frame has run, and LongestLine searches
    // that table below.
    runner.RunFrames(h.world(), 1);
    DialogPanelScript* panel = canvas->DialogPanel->GetComponent<DialogPanelScript>();
    ASSERT_NE(panel, nullptr);
    ew::Text* name = panel->_speakerName->gameObject().GetComponent<ew::Text>();
    // Pixels per canvas unit at this screen size. Dividing a drawn text size by it lets one limit
    // serve both screens: 12 pixels at a scale of 0.5 are 24 units.
    const float scale = canvas->DialogPanel->GetComponent<ew::Canvas>()->ScaleFor(
        static_cast<float>(size.width), static_cast<float>(size.height));
    ew::Text* skip =
        canvas->DialogPanel->transform().Find("Safe/Box/Skip/Label")->gameObject().GetComponent<ew::Text>();

    for (const char* language : {"en_US", "ru_RU", "jp_JP", "kr_KR"}) {
        // Set before the dialog opens, because the text widget takes the language's font when the
        // panel shows.
        GameManager::Language = language;
        for (int32_t speaker = 0; speaker < DialogLines::SPEAKER_COUNT; ++speaker) {
            const Place p = LongestLine(speaker, language);
            const std::string key = DialogLines::Key(DialogLines::Prefix(p.world, p.level, p.part), p.line);
            SCOPED_TRACE(std::string(language) + " " + key);
            ASSERT_GT(p.line, 0) << "speaker " << speaker << " has no line";
            GameManager::ActiveWorld = p.world;
            GameManager::ActiveLevel = p.level;
            // Reset for each picture: the hub's parts 1 to 3 open only at phase 0, and opening
            // part 3 or 4 raises the phase, which would keep a later one shut.
            SaveLoadScript::Nodes.GamePhase = 0;
            // The panel is called directly here, not through the canvas, so the test sets the
            // dialog state itself.
            GameManager::GameState = States::Dialog;
            ASSERT_TRUE(panel->SetDialog(p.part));
            for (int32_t n = 1; n < p.line; ++n)
                panel->NextButton();
            // Past the fade-in (0.3 s of game time, hurried: each drawn frame costs).
            ew::Time::SetTimeScale(8.0f);
            // At 60 frames a second, 4 frames at 8 times the speed make 4 x 8 / 60 = 0.53 s,
            // enough for the fade.
            runner.RunFrames(h.world(), 4);
            ew::Time::SetTimeScale(1.0f);
            runner.RunFrames(h.world(), 1);
            EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
            EXPECT_EQ(panel->shownSpeaker(), speaker);
            // The text can't be null here: a line above 0 means LongestLine found a text in this
            // language.
            EXPECT_EQ(panel->_dialogText->text(), *DialogLines::Text(key, language));
            ew::Image shot;
            ASSERT_TRUE(runner.ReadPixels(shot));
            // Indexed by speaker number, so the order must follow the speaker constants of
            // DialogLines, or pictures get the wrong name.
            static const char* speakers[] = {"raccoon", "snail", "fox", "angler", "keeper"};
            const std::string file = outDir + "/dialog-" + speakers[speaker] + "-" +
                                     std::string(language).substr(0, 2) + "-" + size.name + ".png";
            EXPECT_TRUE(shot.WritePng(file));
            for (ew::Text* text : {panel->_dialogText.get(), name, skip}) {
                SCOPED_TRACE(text->gameObject().Name() + ": " + text->text());
                EXPECT_FALSE(text->isOverflowing()) << "the text leaves its box";
                // Best fit may shrink a long line a little, never below a readable size.
                const float units = text->layout().size / scale;
                // The spoken line must keep at least 22 units; the speaker's name and the skip
                // label may go down to 14.
                EXPECT_GE(units, text == panel->_dialogText.get() ? 22.0f : 14.0f) << "shrunk to " << units;
                EXPECT_GT(InkShare(shot, text->GetComponent<ew::RectTransform>()->ScreenBounds()), 0.01f);
            }
            const ew::UiRect portrait =
                panel->Portrait(speaker)->GetComponent<ew::RectTransform>()->ScreenBounds();
            EXPECT_GE(portrait.x, 0.0f);
            EXPECT_LE(portrait.yMax(), static_cast<float>(size.height));
            // In screen pixels, not canvas units, so the phone's portrait has to be as large as
            // the desktop's minimum.
            EXPECT_GE(portrait.width, 100.0f) << "the portrait reads at this size";
            // A portrait fills much of its box, so it needs far more ink than the 1% asked of thin
            // letters.
            EXPECT_GT(InkShare(shot, portrait), 0.2f) << "the portrait is drawn";
            // Closes the panel, so the next speaker's dialog opens afresh from its first line.
            panel->SkipButton();
        }
    }
    GameManager::Language.clear();
    GameManager::ActiveWorld = GameManager::ActiveLevel = 0;
    // The store is local to this test, so the global pointer to it must be dropped before it goes
    // away.
    ew::SetPrefs(nullptr);
    SaveLoadScript::Nodes = NodesV1{};
    ew::UiScreen::SetSafeAreaInsets({});
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogPictureTest,
                         testing::Values(ScreenSize{1280, 720, "1280x720"}, ScreenSize{390, 844, "390x844"}),
                         [](const testing::TestParamInfo<ScreenSize>& p) {
                             // The names must differ within the suite: a second wide size would
                             // also be called Desktop, which GoogleTest rejects.
                             return std::string(p.param.width > p.param.height ? "Desktop" : "Phone");
                         });

}  // namespace
