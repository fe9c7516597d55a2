// Pictures of the board's readability rules, drawn through the real frame
// loop and GL device: a solid ghost cell keeps its own hue under every
// lantern colour (the lantern lights it, never recolours it), and a raccoon
// behind a raised block still shows through it. The pictures go to
// out/screenshots/look-*.png for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "board/GhostCellScript.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/RenderSystem.h"
#include "game/GameComponents.h"
#include "game/Tags.h"
#include "hero/HeroComponents.h"
#include "hero/HeroSeeThrough.h"
#include "main/GameStart.h"
#include "tests/support/Harness.h"

namespace {

using ew::Color;
using ew::Vector3;

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

const std::string kOutDir = EW_SOURCE_DIR "/out/screenshots";

// Hue in degrees (0 red, 120 green, 240 blue) and saturation of a colour.
void HueOf(const Color& c, float& hue, float& saturation) {
    const float top = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    const float span = top - low;
    saturation = top > 0.0f ? span / top : 0.0f;
    if (span <= 1e-4f) {
        hue = 0.0f;
        return;
    }
    if (top == c.r) {
        hue = 60.0f * std::fmod((c.g - c.b) / span + 6.0f, 6.0f);
    } else if (top == c.g) {
        hue = 60.0f * ((c.b - c.r) / span + 2.0f);
    } else {
        hue = 60.0f * ((c.r - c.g) / span + 4.0f);
    }
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

class LookPicture : public testing::Test {
protected:
    void SetUp() override {
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/orb.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/board.anim");
        ew::ModelLibrary& models = ew::ModelLibrary::Shared();
        if (models.directory() != EW_SOURCE_DIR "/assets/models")
            models.SetDirectory(EW_SOURCE_DIR "/assets/models");
        std::filesystem::create_directories(kOutDir);
    }

    // The game's camera (its colours, angle and offset) and evening sun.
    ew::Camera& AddView(ew::test::Harness& h, const Vector3& position) {
        ew::GameObject& eye = h.world().CreateObject("Main Camera");
        eye.SetTag(std::string(Tags::MainCamera));
        auto& camera = eye.AddComponent<ew::Camera>();
        camera.fieldOfView = GameStart::kFieldOfView;
        GameStart::DressCamera(camera);
        eye.transform().SetPosition(position);
        eye.transform().SetEulerAngles(Vector3(25.0f, 60.255f, 0.0f));
        GameStart::AddSun(h.world(), nullptr);
        return camera;
    }

    // Draws one frame and reads it back.
    static ew::Image Shoot(ew::test::Harness& h, ew::HeadlessRunner& runner, const std::string& name) {
        runner.RunFrames(h.world(), 1);
        ew::Image shot;
        EXPECT_TRUE(runner.ReadPixels(shot));
        EXPECT_TRUE(shot.WritePng(kOutDir + "/look-" + name + ".png"));
        return shot;
    }
};

// A solid ghost cell under the lantern's pool of light: the points of its
// top face away from its glyphs must show the cell's own hue whatever the
// lantern shines (a cyan lantern used to turn a yellow cell green).
TEST_F(LookPicture, SolidGhostCellKeepsItsHueUnderEveryLanternColour) {
    ew::test::Harness h(RegisterAll);
    ew::HeadlessRunner runner;
    if (!runner.Open(h.world(), 480, 270)) GTEST_SKIP() << "no OpenGL ES 3 context here";
    runner.device()->SetScreenSamples(0);
    ew::Camera& camera = AddView(h, Vector3(-7.0f, 5.3f, -4.0f));
    ASSERT_TRUE(h.LoadText(R"(legend = TurnedFloorCell
map 0 origin -1 -1
    ===
    ===
    ===
place GhostCell @red 0 1 -1 GhostColor=["red"]
place GhostCell @yellow 0 1 0 GhostColor=["yellow", "cyan"]
place GhostCell @blue 0 1 1 GhostColor=["blue"]
place GhostCell @green -1 1 0 GhostColor=["green"]
object Lantern
    position -1 1.8 -0.5
    component Light
        Type Point
        Intensity 1.6
        Range 3.5
)"));
    ew::Light* lantern = h.world().Find("Lantern")->GetComponent<ew::Light>();
    for (const char* id : {"red", "yellow", "blue", "green"})
        h.Get<GhostCellScript>(id)->StartGhost(false);
    h.Step(60);  // the appear routines run to the end

    struct Cell {
        const char* id;
        float hue;  // of its look colour
        Vector3 centre;
    };
    const std::vector<Cell> cells = {{"red", 0.0f, {0, 1, -1}},
                                     {"yellow", 60.0f, {0, 1, 0}},
                                     {"blue", 240.0f, {0, 1, 1}},
                                     {"green", 120.0f, {-1, 1, 0}}};
    const std::vector<std::pair<const char*, Color>> lanterns = {
        {"red", Color(1, 0, 0)},    {"green", Color(0, 1, 0)}, {"blue", Color(0, 0, 1)},
        {"yellow", Color(1, 1, 0)}, {"cyan", Color(0, 1, 1)},  {"magenta", Color(1, 0, 1)}};
    for (const auto& [lanternName, colour] : lanterns) {
        lantern->color = colour;
        const ew::Image shot = Shoot(h, runner, std::string("hue-under-") + lanternName);
        for (const Cell& cell : cells) {
            // Four points of the top face between its glyphs and its rim.
            Color sum(0, 0, 0, 0);
            for (const Vector3& corner : {Vector3(0.3f, 0.49f, 0.34f), Vector3(-0.3f, 0.49f, 0.34f),
                                          Vector3(0.3f, 0.49f, -0.34f), Vector3(-0.3f, 0.49f, -0.34f)}) {
                const Vector3 screen = camera.WorldToScreenPoint(cell.centre + corner);
                const Color c = shot.Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
                sum = sum + c * 0.25f;
            }
            float hue = 0.0f, saturation = 0.0f;
            HueOf(sum, hue, saturation);
            EXPECT_LT(HueDistance(hue, cell.hue), 15.0f)
                << cell.id << " cell under a " << lanternName << " lantern shows hue " << hue;
            EXPECT_GT(saturation, 0.35f) << cell.id << " cell under a " << lanternName << " lantern";
        }
    }
}

// The raccoon behind a two-cell-high column, as a camera turn can leave it:
// with the hero's see-through the picture where it stands changes when it is
// there and when it is not; without it, the column hides it entirely (which
// shows the fixture really hides it).
TEST_F(LookPicture, RaccoonBehindARaisedBlockStillShows) {
    ew::test::Harness h(RegisterAll);
    ew::HeadlessRunner runner;
    if (!runner.Open(h.world(), 480, 270)) GTEST_SKIP() << "no OpenGL ES 3 context here";
    runner.device()->SetScreenSamples(0);
    ew::Camera& camera = AddView(h, Vector3(-7.0f, 4.3f, -3.0f));
    ASSERT_TRUE(h.LoadText(R"(legend = TurnedFloorCell
map 0 origin -2 -1
    ===
    ===
    ===
map 1 origin -1 -1
    =
    =
map 2 origin -1 -1
    =
    =
place Hero @hero 0 0.5 1
)"));
    ew::GameObject* hero = h.ById("hero");
    ASSERT_NE(hero, nullptr);
    h.Step(90);  // the entry step onto (0, 0)
    auto* seeThrough = hero->GetComponent<HeroSeeThrough>();
    ASSERT_NE(seeThrough, nullptr);

    const Vector3 middle = hero->transform().position() + Vector3(0.0f, 0.4f, 0.0f);
    const Vector3 screen = camera.WorldToScreenPoint(middle);
    // Pixels around the raccoon's middle that differ between two pictures.
    const auto differing = [&](const ew::Image& a, const ew::Image& b) {
        int count = 0;
        for (int y = -14; y <= 14; ++y) {
            for (int x = -10; x <= 10; ++x) {
                const int px = static_cast<int>(screen.x) + x, py = static_cast<int>(screen.y) + y;
                const Color p = a.Pixel(px, py), q = b.Pixel(px, py);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.12f) ++count;
            }
        }
        return count;
    };
    const auto withAndWithout = [&](const std::string& name) {
        const ew::Image with = Shoot(h, runner, name + "-raccoon");
        const ew::Vector4 kept = camera.seeThrough;
        hero->SetActive(false);
        camera.seeThrough = kept;  // the same thinning, only the raccoon gone
        const ew::Image without = Shoot(h, runner, name + "-empty");
        hero->SetActive(true);
        return differing(with, without);
    };

    const int seen = withAndWithout("occluded");
    seeThrough->Radius = 0.0f;
    h.Step(1);
    const int hidden = withAndWithout("occluded-plain");
    EXPECT_EQ(hidden, 0) << "the column should hide the raccoon when nothing thins it";
    EXPECT_GT(seen, 60) << "the raccoon should show through the column";
}

}  // namespace
