// Pictures of the sample panel (assets/prefabs/SamplePanel.prefab) in each of
// the eleven languages, on a 16:9 desktop and on a tall phone, drawn through
// the real frame loop and GL device: every text is present (its rectangle
// holds ink) and none leaves its box. The pictures go to out/screenshots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Harness.h"
#include "tests/support/UiSampleTexts.h"

namespace ew {
namespace {

struct ScreenSize {
    int width, height;
    const char* name;
};

// The share of a rectangle's pixels that stand out from its most common
// brightness: the ink of a text over its background.
float InkShare(const Image& shot, const UiRect& r, int& pixels) {
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(shot.width(), static_cast<int>(r.xMax())),
              y1 = std::min(shot.height(), static_cast<int>(r.yMax()));
    std::vector<float> lum;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = shot.Pixel(x, y);
            lum.push_back(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
        }
    pixels = static_cast<int>(lum.size());
    if (lum.empty()) return 0.0f;
    std::vector<float> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    const float background = sorted[sorted.size() / 2];
    const auto ink =
        std::count_if(lum.begin(), lum.end(), [&](float l) { return std::fabs(l - background) > 0.2f; });
    return static_cast<float>(ink) / static_cast<float>(lum.size());
}

class UiPictureTest : public testing::TestWithParam<ScreenSize> {};

TEST_P(UiPictureTest, SamplePanelInEveryLanguageShowsEveryTextInsideItsBox) {
    const ScreenSize size = GetParam();
    const auto samples = UiSampleTexts::Samples(EW_SOURCE_DIR "/assets/ui/sample-texts.txt");
    ASSERT_EQ(samples.size(), 11u);
    const std::string outDir = EW_SOURCE_DIR "/out/screenshots";
    std::filesystem::create_directories(outDir);
    // A phone's notch and home bar.
    const bool phone = size.height > size.width;
    UiScreen::SetSafeAreaInsets(phone ? ScreenInsets{0, 34, 0, 47} : ScreenInsets{});
    for (const auto& [language, texts] : samples) {
        SCOPED_TRACE(language);
        test::Harness h;
        HeadlessRunner runner;
        if (!runner.Open(h.world(), size.width, size.height)) GTEST_SKIP() << "no OpenGL ES 3 context here";
        // No multisampling: the interface's edges are smoothed by its own
        // shading, and the software rasteriser spends its time elsewhere.
        runner.device()->SetScreenSamples(0);
        // An evening sky behind the panel, as over a level.
        GameObject& cameraObject = h.world().CreateObject("Camera");
        cameraObject.AddComponent<Camera>();
        ASSERT_TRUE(h.LoadText("object Panel from SamplePanel\n").ok);
        GameObject* panel = h.world().Find("Panel");
        ASSERT_NE(panel, nullptr);
        const std::string font = UiSampleTexts::FontFor(language);
        const std::pair<const char*, const char*> fields[] = {
            {"Title", "TITLE"},          {"Paragraph", "PARAGRAPH"}, {"MusicLabel", "MUSIC"},
            {"ShadowsLabel", "SHADOWS"}, {"Play/Label", "PLAY"},     {"Settings/Label", "SETTINGS"}};
        std::vector<Text*> shown;
        Transform* box = panel->transform().Find("Safe/Panel");
        ASSERT_NE(box, nullptr);
        for (const auto& [path, key] : fields) {
            Transform* t = box->Find(path);
            ASSERT_NE(t, nullptr) << path;
            Text* text = t->gameObject().GetComponent<Text>();
            text->SetText(texts.at(key));
            text->SetFont(font);
            shown.push_back(text);
        }
        box->Find("Icons/Flag")->gameObject().GetComponent<UiImage>()->sprite =
            UiSampleTexts::FlagFor(language);
        runner.RunFrames(h.world(), 2);
        Image shot;
        ASSERT_TRUE(runner.ReadPixels(shot));
        EXPECT_TRUE(shot.WritePng(outDir + "/ui-panel-" + language + "-" + size.name + ".png"));
        for (Text* text : shown) {
            SCOPED_TRACE(text->gameObject().Name() + ": " + text->text());
            EXPECT_FALSE(text->isOverflowing()) << "the text leaves its box";
            int pixels = 0;
            const float ink = InkShare(shot, text->GetComponent<RectTransform>()->ScreenBounds(), pixels);
            EXPECT_GT(pixels, 200) << "the box is on screen";
            // Even one short word in a wide box inks a good many pixels.
            EXPECT_GT(ink, 0.005f) << "the box shows text";
            EXPECT_GT(ink * static_cast<float>(pixels), 40.0f) << "the box shows text";
        }
        // A handful of draw calls for the whole panel: atlas runs and glyph runs.
        EXPECT_LE(h.world().System<UiSystem>().lastDrawCalls(), 6);
    }
    UiScreen::SetSafeAreaInsets({});
}

INSTANTIATE_TEST_SUITE_P(Screens, UiPictureTest,
                         testing::Values(ScreenSize{1280, 720, "1280x720"}, ScreenSize{390, 844, "390x844"}),
                         [](const testing::TestParamInfo<ScreenSize>& p) {
                             return std::string(p.param.width > p.param.height ? "Desktop" : "Phone");
                         });

}  // namespace
}  // namespace ew
