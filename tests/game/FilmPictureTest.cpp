// Pictures of the opening and closing films at each title's middle, on a
// 16:9 desktop and on an upright phone, in English and Japanese, drawn
// through the real frame loop and GL device: the picture is not empty and
// every title shows inside its box. They go to out/screenshots/ to be
// looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/film/FilmPlayer.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/render/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "main/GameStart.h"

namespace {

struct Screen {
    int width, height;
    const char* name;
};

// Brightness spread over the picture: a dark or flat frame has almost none.
float Spread(const ew::Image& shot) {
    double sum = 0.0, square = 0.0;
    int n = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4) {
            const ew::Color c = shot.Pixel(x, y);
            const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            sum += l;
            square += l * l;
            ++n;
        }
    const double mean = sum / n;
    return static_cast<float>(std::sqrt(std::max(0.0, square / n - mean * mean)));
}

// Share of a box's pixels much brighter than its median: the cream letters.
float LetterShare(const ew::Image& shot, const ew::UiRect& r) {
    std::vector<float> lum;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(shot.height(), static_cast<int>(r.yMax()));
         ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(shot.width(), static_cast<int>(r.xMax())); ++x) {
            const ew::Color c = shot.Pixel(x, y);
            lum.push_back(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
        }
    if (lum.empty()) return 0.0f;
    std::vector<float> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    const float median = sorted[sorted.size() / 2];
    const auto letters = std::count_if(lum.begin(), lum.end(), [&](float l) { return l > median + 0.3f; });
    return static_cast<float>(letters) / static_cast<float>(lum.size());
}

class FilmPictureTest : public testing::TestWithParam<Screen> {};

TEST_P(FilmPictureTest, EveryTitleMomentIsAFullPictureWithItsTitleInside) {
    const Screen screen = GetParam();
    const std::string outDir = EW_SOURCE_DIR "/out/screenshots";
    std::filesystem::create_directories(outDir);
    for (const char* film : {"opening", "closing"}) {
        for (const char* language : {"en_US", "jp_JP"}) {
            SCOPED_TRACE(std::string(film) + " " + language);
            ew::LogCapture quiet;
            const auto savedTable = GameManager::LocalizeText;
            const std::string savedLanguage = GameManager::Language;
            {
                ew::World world;
                world.System<ew::InputSystem>();
                GameStart start(world, EW_SOURCE_DIR "/assets");
                ew::HeadlessRunner runner;
                if (!runner.Open(world, screen.width, screen.height))
                    GTEST_SKIP() << "no OpenGL ES 3 context here";
                runner.device()->SetScreenSamples(0);
                // The canvas's language system has read the text table.
                ASSERT_FALSE(GameManager::LocalizeText.empty());
                GameManager::Language = language;
                ew::FilmPlayer* player = start.PlayFilm(film);
                ASSERT_NE(player, nullptr);
                const std::vector<ew::FilmTitle> titles = player->timeline().titles;
                for (std::size_t k = 0; k < titles.size(); ++k) {
                    // The second language at every other title: its letters, not the
                    // same pictures again, are what it adds.
                    if (std::string(language) != "en_US" && k % 2 == 1) continue;
                    const ew::FilmTitle& title = titles[k];
                    const float t = 0.5f * (title.start + title.end);
                    SCOPED_TRACE(title.key);
                    player->Seek(t);
                    runner.RunFrames(world, 1);
                    ew::Image shot;
                    ASSERT_TRUE(runner.ReadPixels(shot));
                    char name[160];
                    std::snprintf(name, sizeof name, "%s/film-%s-%s-%s-%02d.png", outDir.c_str(), film,
                                  language, screen.name, static_cast<int>(t));
                    EXPECT_TRUE(shot.WritePng(name));
                    EXPECT_GT(Spread(shot), 0.06f) << "a flat or dark picture";
                    const std::vector<const ew::Text*> shown = player->ShownTitles();
                    ASSERT_EQ(shown.size(), 1u);
                    EXPECT_FALSE(shown[0]->isOverflowing()) << shown[0]->text();
                    const ew::UiRect box = shown[0]->GetComponent<ew::RectTransform>()->ScreenBounds();
                    EXPECT_GT(LetterShare(shot, box), 0.01f)
                        << "the title does not show: " << shown[0]->text();
                }
                player->Stop();
            }
            GameManager::LocalizeText = savedTable;
            GameManager::Language = savedLanguage;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FilmPictureTest,
                         testing::Values(Screen{1280, 720, "1280x720"}, Screen{390, 844, "390x844"}),
                         [](const testing::TestParamInfo<Screen>& p) {
                             return std::string(p.param.width > p.param.height ? "Desktop" : "Phone");
                         });

}  // namespace
