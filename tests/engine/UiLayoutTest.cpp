// Interface layout: anchors, pivots and offsets; one reference layout on a
// 16:9 desktop and on a tall phone; the safe area; turned widgets; and how
// few draw calls a panel takes.
#include <gtest/gtest.h>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace ew {
namespace {

class UiLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
        world.System<InputSystem>();
        canvasObject = &world.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        UiScreen::SetSafeAreaInsets({});
        Input::Reset();
    }
    void Screen(int w, int h) {
        Input::Push(InputEvent::WindowSize(w, h));
        Input::BeginFrame();
    }
    RectTransform& Child(const char* name, Transform* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? parent : &canvasObject->transform());
        return o.AddComponent<RectTransform>();
    }
    UiRect Laid(RectTransform& r) {
        world.System<UiSystem>().Layout();
        return r.ScreenBounds();
    }
    static void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.x, x, 0.01f);
        EXPECT_NEAR(r.y, y, 0.01f);
        EXPECT_NEAR(r.width, w, 0.01f);
        EXPECT_NEAR(r.height, h, 0.01f);
    }

    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, AnchorsPivotsAndOffsetsPlaceTheRectangle) {
    Screen(1280, 720);
    RectTransform& r = Child("Box");
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    };
    const Case cases[] = {
        // Centred by default: 100 x 100 around the middle.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {590, 310, 100, 100}},
        // Top-right corner, pivot at its own top-right, 20 in from both edges.
        {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 50}, {1060, 650, 200, 50}},
        // Stretched over the width with 40 of inset each side, 80 tall at the bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-80, 80}, {40, 10, 1200, 80}},
        // Stretched both ways: the parent less its insets.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -60}, {50, 30, 1180, 660}},
    };
    for (const Case& c : cases) {
        r.anchorMin = c.anchorMin, r.anchorMax = c.anchorMax, r.pivot = c.pivot;
        r.anchoredPosition = c.position, r.sizeDelta = c.size;
        ExpectRect(Laid(r), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
    // A child lays out in its parent's rectangle.
    RectTransform& inner = Child("Inner", &r.transform());
    inner.Stretch(10, 10, 10, 10);
    ExpectRect(Laid(inner), 60, 40, 1160, 640);
}

TEST_F(UiLayoutTest, OneReferenceLayoutServesADesktopAndATallPhone) {
    canvas->referenceWidth = 1280, canvas->referenceHeight = 720, canvas->matchWidthOrHeight = 0.5f;
    RectTransform& panel = Child("Panel");
    panel.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 620});
    RectTransform& corner = Child("Corner");
    corner.Place({1, 1}, {1, 1}, {-10, -10}, {64, 64});

    Screen(1280, 720);
    EXPECT_FLOAT_EQ(canvas->ScaleFor(1280, 720), 1.0f);
    ExpectRect(Laid(panel), 340, 50, 600, 620);

    // 390 x 844 (9:19.5): the geometric mean of 390/1280 and 844/720.
    Screen(390, 844);
    const float scale = std::sqrt(390.0f / 1280.0f * 844.0f / 720.0f);
    EXPECT_NEAR(canvas->ScaleFor(390, 844), scale, 1e-5f);
    const UiRect p = Laid(panel);
    EXPECT_NEAR(p.width, 600 * scale, 0.01f);
    EXPECT_LE(p.width, 390.0f) << "the panel fits the phone's width";
    EXPECT_NEAR(p.center().x, 195, 0.01f);
    EXPECT_NEAR(p.center().y, 422, 0.01f);
    ExpectRect(Laid(corner), 390 - (10 + 64) * scale, 844 - (10 + 64) * scale, 64 * scale, 64 * scale);

    canvas->scaleMode = CanvasScaleMode::Expand;
    EXPECT_NEAR(canvas->ScaleFor(390, 844), 390.0f / 1280.0f, 1e-6f);
    canvas->scaleMode = CanvasScaleMode::Shrink;
    EXPECT_NEAR(canvas->ScaleFor(390, 844), 844.0f / 720.0f, 1e-6f);
    canvas->referenceWidth = 0;  // reported, read as 1280 x 720
    EXPECT_NEAR(canvas->ScaleFor(390, 844), 844.0f / 720.0f, 1e-6f);
}

TEST_F(UiLayoutTest, SafeAreaKeepsWidgetsClearOfTheNotchAndHomeBar) {
    Screen(390, 844);
    canvas->referenceWidth = 390, canvas->referenceHeight = 844;
    UiScreen::SetSafeAreaInsets({0, 34, 0, 47});
    RectTransform& safe = Child("Safe");
    safe.gameObject().AddComponent<SafeArea>();
    RectTransform& top = Child("TopBar", &safe.transform());
    top.Place({0, 1}, {0, 1}, {0, 0}, {100, 40});
    ExpectRect(Laid(safe), 0, 34, 390, 844 - 34 - 47);
    EXPECT_NEAR(Laid(top).yMax(), 844 - 47, 0.01f) << "below the notch";
    // Bad insets count as none; insets wider than the screen leave nothing.
    UiScreen::SetSafeAreaInsets({-5, std::numeric_limits<float>::quiet_NaN(), 0, 0});
    ExpectRect(Laid(safe), 0, 0, 390, 844);
    UiScreen::SetSafeAreaInsets({300, 0, 300, 0});
    EXPECT_NEAR(Laid(safe).width, 0, 0.01f);
}

TEST_F(UiLayoutTest, TurnedWidgetDrawsAndCatchesThePointerTurned) {
    Screen(1280, 720);
    RectTransform& disc = Child("Disc");
    disc.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});  // a bar through the middle
    disc.gameObject().AddComponent<UiImage>();
    world.System<UiSystem>().Layout();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Vector2(730, 360)));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(Vector2(640, 450)));
    disc.transform().SetLocalEulerAngles(Vector3(0, 0, 90));  // stood up
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(Vector2(730, 360)));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Vector2(640, 450)));
    Vector2 corners[4];
    disc.ScreenCorners(corners);
    EXPECT_NEAR(corners[0].x, 660, 0.01f);  // the bottom-left corner turned to the bottom-right
    EXPECT_NEAR(corners[0].y, 260, 0.01f);
}

TEST_F(UiLayoutTest, PanelDrawsInAFewBatchedCallsAndKeepsOverlapsInOrder) {
    Screen(1280, 720);
    SpriteLibrary::Shared().Clear();
    canvas->referenceWidth = 1280, canvas->referenceHeight = 720;
    // A frame, then 30 rows of an icon and a label: atlas and glyphs alternate.
    RectTransform& frame = Child("Frame");
    frame.Stretch(20, 20, 20, 20);
    frame.gameObject().AddComponent<UiImage>().sprite = "panel";
    for (int i = 0; i < 30; ++i) {
        RectTransform& icon = Child("Icon", &frame.transform());
        icon.Place({0, 1}, {0, 1},
                   {40.0f + static_cast<float>(i % 3) * 400.0f, -40.0f - static_cast<float>(i / 3) * 60.0f},
                   {40, 40});
        icon.gameObject().AddComponent<UiImage>().sprite = "icon-cookie";
        RectTransform& label = Child("Label", &frame.transform());
        label.Place({0, 1}, {0, 1},
                    {180.0f + static_cast<float>(i % 3) * 400.0f, -40.0f - static_cast<float>(i / 3) * 60.0f},
                    {200, 40});
        label.gameObject().AddComponent<Text>().SetText("Cookies " + std::to_string(i));
    }
    UiSystem& ui = world.System<UiSystem>();
    ui.Layout();
    UiDrawList list;
    ui.Build(list);
    EXPECT_EQ(list.commands.size(), 2u) << "one atlas run under one glyph run";
    // A button over a label must come after it, so the texts split in two.
    RectTransform& cover = Child("Cover", &frame.transform());
    cover.Place({0, 1}, {0, 1}, {180, -40}, {100, 40});
    cover.gameObject().AddComponent<UiImage>().sprite = "button-normal";
    ui.Layout();
    ui.Build(list);
    EXPECT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands.back().texture, list.commands.front().texture)
        << "the cover is drawn last, from the atlas";
    // A group at alpha 0 draws nothing; half alpha halves the vertices' alpha.
    auto& group = frame.gameObject().AddComponent<CanvasGroup>();
    group.alpha = 0.0f;
    ui.Layout();
    ui.Build(list);
    EXPECT_TRUE(list.commands.empty());
    group.alpha = 0.5f;
    ui.Layout();
    ui.Build(list);
    ASSERT_FALSE(list.vertices.empty());
    EXPECT_NEAR(list.vertices.front().a, 128, 1);
}

TEST_F(UiLayoutTest, FilledImagesShowTheirShareAndSlicedOnesKeepTheirCorners) {
    SpriteLibrary::Shared().Clear();
    UiImage& image = canvasObject->AddComponent<UiImage>();
    image.sprite = "icon-timer-fill";
    image.type = ImageType::Filled;
    UiMesh mesh;
    const UiRect r{0, 0, 100, 100};
    const auto area = [&] {
        float sum = 0;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const UiVertex& a = mesh.vertices[mesh.indices[i]];
            const UiVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const UiVertex& c = mesh.vertices[mesh.indices[i + 2]];
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return sum;
    };
    // Radial: the share of the turn; on a square an eighth, a quarter and a
    // half of a turn from the bottom cover that share of its area.
    image.fillMethod = FillMethod::Radial360;
    for (float amount : {0.0f, 0.125f, 0.25f, 0.5f, 0.875f, 1.0f}) {
        image.fillAmount = amount;
        mesh.Clear();
        image.Populate(mesh, r, 1.0f);
        EXPECT_NEAR(area(), 10000 * amount, 1.0f) << amount;
    }
    image.fillMethod = FillMethod::Horizontal;
    image.fillAmount = 0.3f;
    mesh.Clear();
    image.Populate(mesh, r, 1.0f);
    EXPECT_NEAR(area(), 3000, 0.5f);
    EXPECT_NEAR(mesh.vertices[1].x, 30, 0.01f);

    image.sprite = "panel";  // border 40 at 1x
    image.type = ImageType::Sliced;
    mesh.Clear();
    image.Populate(mesh, UiRect{0, 0, 400, 300}, 0.5f);
    ASSERT_EQ(mesh.vertices.size(), 36u) << "nine quads";
    EXPECT_NEAR(mesh.vertices[1].x, 20, 0.01f) << "the corner keeps its size, scaled with the canvas";
}

}  // namespace
}  // namespace ew

namespace ew {
namespace {

// The renderer leaves out frames that look like the last one; the interface
// asks for a frame when it changed, and only then.
TEST_F(UiLayoutTest, ChangedInterfaceAsksForAFrameAndAStillOneDoesNot) {
    Screen(1280, 720);
    NullRenderDevice device;
    RenderSystem& render = world.System<RenderSystem>();
    render.SetDevice(&device);
    RectTransform& box = Child("Label");
    box.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    Text& label = box.gameObject().AddComponent<Text>();
    label.SetText("3/5");
    const auto frames = [&](int n) {
        const long long before = render.framesDrawn();
        for (int i = 0; i < n; ++i)
            world.Frame(1.0 / 60.0);
        return render.framesDrawn() - before;
    };
    EXPECT_EQ(frames(1), 1) << "the first picture, with no camera: the interface alone";
    EXPECT_GT(device.stats().drawCalls, 0);
    EXPECT_EQ(frames(10), 0) << "nothing changed, nothing drawn";
    label.SetText("4/5");
    EXPECT_EQ(frames(1), 1);
    box.anchoredPosition = Vector2(10, 0);
    EXPECT_EQ(frames(1), 1) << "a widget moved";
    canvasObject->SetActive(false);
    EXPECT_EQ(frames(1), 1) << "the interface went away";
    EXPECT_EQ(frames(5), 0);
    render.SetDevice(nullptr);
}

}  // namespace
}  // namespace ew
