// Pictures from the real GL backend, headless (EGL surfaceless on Mesa): the
// lantern's light colours the cells around it, the ghost and cut-out values
// change what a cell shows, a lost context is recovered from, squashed parts
// keep their normals, a reused shadow map follows a moving caster, and
// merged boards and models look like their parts drawn one by one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessGlContext.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace ew {
namespace {

// Tests also build blank pictures of this size to compare with a shot, and Difference needs both
// of its pictures to be equally large.
constexpr int kWidth = 192, kHeight = 108;

// One GL context serves the whole suite, while the world, device and target are new for each test.
// A test changes the world, Shot runs a frame that draws through the tagged camera into the target
// and reads it back, and ScreenOf with Mean finds the colour shown at a world position.
class RenderGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        context = new HeadlessGlContext();
        // Failing to get a context is not an error here: the pointer goes back to null, and SetUp
        // then skips each test.
        if (!context->Create()) {
            delete context;
            context = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete context;
        context = nullptr;
    }

    void SetUp() override {
        // The skip returns from SetUp at once, leaving device and camera null. TearDown still
        // runs, so it has to cope with that.
        if (!context) GTEST_SKIP() << "no OpenGL ES 3 context can be made here (EGL surfaceless failed)";
        // GL calls act on the current context, so this comes before the device is initialized.
        context->MakeCurrent();
        device = std::make_unique<GlRenderDevice>(&HeadlessGlContext::GetProcAddress);
        ASSERT_TRUE(device->Initialize());
        world.System<RenderSystem>().SetDevice(device.get());
        // Shadows start switched off, so that colours depend on the lights and materials alone;
        // the tests that need shadows turn them on again.
        world.System<RenderSystem>().SetShadows(false);
        GameObject& camObject = world.CreateObject("Camera");
        camObject.SetTag("MainCamera");
        camera = &camObject.AddComponent<Camera>();
        camera->targetTexture = target;
        camera->clearFlags = CameraClear::SolidColor;
        camera->backgroundColor = Color::Black();
        // Straight down on a 5 x 3 board of white cells.
        camObject.transform().SetPosition(Vector3(0.0f, 6.0f, 0.0f));
        // Looking straight down is parallel to the usual up direction, which would leave the
        // camera's roll undefined, so +z is given as up.
        camObject.transform().LookAt(Vector3(0.0f), Vector3(0.0f, 0.0f, 1.0f));
        // The boxes are 0.96 wide and one unit apart, which leaves gaps of 0.04. Their tops lie at
        // -0.5 + 0.48 = -0.02, so tests sample the board at y = 0.
        for (int x = -2; x <= 2; ++x)
            for (int z = -1; z <= 1; ++z)
                Cell(Vector3(x, -0.5f, z), "Standard");
    }
    void TearDown() override {
        // The render system holds a plain pointer to the device, and the world outlives this
        // function, so the pointer is cleared before the device is destroyed.
        if (context) world.System<RenderSystem>().SetDevice(nullptr);
        device.reset();
    }

    MeshRenderer& Cell(Vector3 at, const std::string& shader) {
        GameObject& cell = world.CreateObject("Cell");
        cell.transform().SetPosition(at);
        cell.AddComponent<MeshFilter>(box);
        auto& renderer = cell.AddComponent<MeshRenderer>();
        renderer.material().SetShader(shader);
        renderer.material().SetColor("_Color", Color(0.8f, 0.8f, 0.8f));
        return renderer;
    }
    Image Shot() {
        // The fixed step advances the world equally for each picture, whatever the real time
        // taken. Pixels are read after the frame, so changes made before the call are in the
        // picture.
        world.Frame(1.0 / 60.0);
        Image image;
        EXPECT_TRUE(device->ReadPixels(target.get(), image));
        return image;
    }
    // This uses the camera's present pose, so call it before moving the camera away from where the
    // picture was taken.
    Vector3 ScreenOf(const Vector3& point) const { return camera->WorldToScreenPoint(point); }
    // Mean colour of a small square around a screen point.
    static Color Mean(const Image& image, Vector3 at, int half = 3) {
        // The default half of 3 averages 7 x 7 = 49 pixels, and a half of 2 averages 25. The
        // square should lie inside one evenly coloured surface, or its surroundings blend in.
        Color sum(0, 0, 0, 0);
        int n = 0;
        for (int y = -half; y <= half; ++y)
            for (int x = -half; x <= half; ++x) {
                sum = sum + image.Pixel(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y);
                ++n;
            }
        return sum * (1.0f / static_cast<float>(n));
    }
    // The result is the sum of the red, green and blue differences, averaged over the pixels: 0
    // for equal pictures and 3 for black against white. Alpha is ignored. The loops follow the
    // size of a, so b must match it.
    static float Difference(const Image& a, const Image& b) {
        double total = 0.0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Color p = a.Pixel(x, y), q = b.Pixel(x, y);
                total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        return static_cast<float>(total / (a.width() * a.height()));
    }

    static HeadlessGlContext* context;
    World world;
    std::unique_ptr<GlRenderDevice> device;
    // The target is created with the fixture, before SetUp makes a device, and is shared with the
    // camera.
    std::shared_ptr<RenderTexture> target = std::make_shared<RenderTexture>(kWidth, kHeight, 4);
    std::shared_ptr<Mesh> box = Mesh::Box(Vector3(0.96f));
    Camera* camera = nullptr;
};

HeadlessGlContext* RenderGlTest::context = nullptr;

TEST_F(RenderGlTest, ARedPointLightColoursTheCellsAroundIt) {
    GameObject& sunObject = world.CreateObject("Sun");
    sunObject.transform().SetEulerAngles(Vector3(60.0f, 20.0f, 0.0f));
    Light& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.intensity = 0.3f;
    // Half grey under a weak sun leaves room below full brightness, so the lantern's red can show
    // as a difference between channels.
    for (MeshRenderer* cell : world.FindObjectsOfType<MeshRenderer>())
        cell->material().SetColor("_Color", Color(0.5f, 0.5f, 0.5f));
    GameObject& lanternObject = world.CreateObject("Lantern");
    lanternObject.transform().SetPosition(Vector3(-2.0f, 0.6f, 0.0f));
    Light& lantern = lanternObject.AddComponent<Light>();
    lantern.color = Color::Red();
    lantern.intensity = 3.0f;
    // From x = -2 a range of 2 ends near x = 0, so the cell sampled at x = 2, four units away,
    // gets sunlight alone.
    lantern.range = 2.0f;

    const Image image = Shot();
    const Color near = Mean(image, ScreenOf(Vector3(-2.0f, 0.0f, 0.0f)));
    const Color far = Mean(image, ScreenOf(Vector3(2.0f, 0.0f, 0.0f)));
    EXPECT_GT(near.r, near.g * 1.5f) << "near the lantern: " << near.r << " " << near.g << " " << near.b;
    EXPECT_GT(near.r, near.b * 1.5f);
    EXPECT_GT(near.r, far.r + 0.2f);
    EXPECT_LT(far.r, far.g * 1.05f) << "the far cells are not reddened: " << far.r << " " << far.g;
    EXPECT_GT(far.g, 0.15f) << "the sun lights the board";
    // The samples cover pixels 1 to 5 both ways, in a corner of the picture beyond the board.
    EXPECT_LT(Mean(image, Vector3(3.0f, 3.0f, 0.0f), 2).r, 0.02f) << "the background stays black";
}

TEST_F(RenderGlTest, GhostAndCutoutValuesChangeWhatTheCellShows) {
    world.CreateObject("Sun").AddComponent<Light>().type = LightType::Directional;
    world.Find("Sun")->transform().SetEulerAngles(Vector3(70.0f, 0.0f, 0.0f));
    // The cell stands on the middle of the board with its top at 0.5 + 0.48 = 0.98, hence the
    // sampling height of 1 below.
    MeshRenderer& ghost = Cell(Vector3(0.0f, 0.5f, 0.0f), "Ghost");
    ghost.material().SetColor("_FresnelColor1", Color(0.706f, 0.157f, 0.157f));
    // Both colours are equal, so a blend of the two gives the same red at whatever angle the
    // surface is seen.
    ghost.material().SetColor("_FresnelColor2", Color(0.706f, 0.157f, 0.157f));
    MeshRenderer& cut = Cell(Vector3(2.0f, 0.5f, 0.0f), "Cutout");
    cut.material().SetColor("_BaseColor", Color(0.314f, 1.0f, 0.314f));

    struct Case {
        MeshRenderer* renderer;
        const char* property;
        float a, b;
        Vector3 at;
    };
    // The second case starts at 0.4, so a value that merely switched the ghost on above zero would
    // fail. The cut-out has to react to a step of just 0.075. The order matters too: the last
    // ghost case leaves _Dissitive at 1 for the check after the loop.
    for (const Case& c : {Case{&ghost, "_Dissitive", 0.0f, 1.0f, Vector3(0.0f, 1.0f, 0.0f)},
                          Case{&ghost, "_Dissitive", 0.4f, 1.0f, Vector3(0.0f, 1.0f, 0.0f)},
                          Case{&cut, "_Cutoff", 0.7f, 0.775f, Vector3(2.0f, 1.0f, 0.0f)}}) {
        SCOPED_TRACE(c.property);
        c.renderer->material().SetFloat(c.property, c.a);
        const Image first = Shot();
        c.renderer->material().SetFloat(c.property, c.b);
        const Image second = Shot();
        const Color x = Mean(first, ScreenOf(c.at), 5), y = Mean(second, ScreenOf(c.at), 5);
        EXPECT_GT(std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b), 0.1f);
    }
    // Solid, the ghost cell is its rim colour: red over the white board.
    const Color solid = Mean(Shot(), ScreenOf(Vector3(0.0f, 1.0f, 0.0f)), 4);
    EXPECT_GT(solid.r, solid.g * 1.6f);
}

TEST_F(RenderGlTest, RecoversFromALostContextAndInstancingChangesNothingVisible) {
    world.CreateObject("Sun").AddComponent<Light>().type = LightType::Directional;
    world.Find("Sun")->transform().SetEulerAngles(Vector3(50.0f, 30.0f, 0.0f));
    world.System<RenderSystem>().SetShadows(true);
    const Image before = Shot();
    // The board alone has 15 cells sharing one mesh, so a count above 10 shows that instancing was
    // really in use before it is compared with separate drawing.
    EXPECT_GT(device->stats().instances, 10);
    const int instancedDraws = device->stats().drawCalls;

    world.System<RenderSystem>().SetInstancing(false);
    const Image separate = Shot();
    EXPECT_GT(device->stats().drawCalls, instancedDraws + 10);
    EXPECT_LT(Difference(before, separate), 1e-3f);
    // Instancing goes back on so that the picture after the loss is drawn the same way as the
    // first one.
    world.System<RenderSystem>().SetInstancing(true);

    // A lost context: every GL name is gone; the next frame makes them anew.
    device->ForgetGpuObjects();
    Image lost;
    // Reading must fail here, since the target has no GL objects until a frame has been drawn
    // again.
    EXPECT_FALSE(device->ReadPixels(target.get(), lost));
    const Image after = Shot();
    EXPECT_LT(Difference(before, after), 1e-3f);
    // Without this, two blank pictures would pass the comparisons above.
    EXPECT_GT(Difference(before, Image(kWidth, kHeight)), 0.1f) << "the picture is not empty";
}

TEST_F(RenderGlTest, MergedBoardsAndModelsLookLikeTheirPartsDrawnOneByOne) {
    GameObject& sunObject = world.CreateObject("Sun");
    sunObject.transform().SetEulerAngles(Vector3(55.0f, 30.0f, 0.0f));
    Light& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.shadows = true;
    world.System<RenderSystem>().SetShadows(true);
    camera->transform().SetPosition(Vector3(0.0f, 4.0f, -5.0f));
    camera->transform().LookAt(Vector3(0.0f, 0.5f, 0.0f));
    // A toy of squashed, turned and mirrored parts in several colours, and a
    // glowing one, that rocks between two poses: it never stands still.
    GameObject& toy = world.CreateObject("Toy");
    toy.transform().SetPosition(Vector3(0.0f, 0.8f, 0.0f));
    // Each part is placed relative to its parent, so turns and uneven scales add up down the
    // chain: the cone inherits the head's squash as well as the body's turn. The transform is
    // returned so that a part can be the parent of the next.
    const auto part = [&](Transform& parent, std::shared_ptr<Mesh> mesh, Vector3 at, Vector3 scale,
                          const Color& color, const char* shader) -> Transform& {
        GameObject& object = world.CreateObject("Part", &parent);
        object.transform().SetLocalPosition(at);
        object.transform().SetLocalScale(scale);
        object.transform().SetLocalEulerAngles(Vector3(10.0f, 25.0f, 0.0f));
        object.AddComponent<MeshFilter>(std::move(mesh));
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.material().SetShader(shader);
        renderer.material().SetColor("_Color", color);
        renderer.material().SetFloat("_Glossiness", 0.7f);
        return object.transform();
    };
    Transform& body = part(toy.transform(), Mesh::RoundedBox(Vector3(1.2f, 0.6f, 0.8f), 0.1f), Vector3(0.0f),
                           Vector3(1.0f), Color(0.9f, 0.4f, 0.2f), "Standard");
    Transform& head = part(body, Mesh::Sphere(0.3f), Vector3(0.5f, 0.5f, 0.0f), Vector3(1.0f, 0.7f, 1.2f),
                           Color(0.3f, 0.7f, 0.9f), "Standard");
    // A scale of -1 in x mirrors the cone and reverses the winding of its triangles, so merging
    // must allow for that or the faces turn inside out.
    part(head, Mesh::Cone(0.2f, 0.4f), Vector3(-0.2f, 0.3f, 0.0f), Vector3(-1.0f, 1.0f, 1.0f),
         Color(0.9f, 0.9f, 0.3f), "Standard");
    part(body, Mesh::Sphere(0.15f), Vector3(-0.6f, 0.2f, -0.3f), Vector3(1.0f), Color(1.0f, 0.2f, 0.6f),
         "Unlit");
    // Angles are set outright rather than added, so the same frame number gives the same pose each
    // time. Even frames turn the toy to -15 and tip the head to -5; odd ones use 20 and 15.
    const auto pose = [&](int frame) {
        toy.transform().SetLocalEulerAngles(Vector3(0.0f, frame % 2 ? 20.0f : -15.0f, 0.0f));
        head.SetLocalEulerAngles(Vector3(frame % 2 ? 15.0f : -5.0f, 25.0f, 0.0f));
    };
    // The cells keep still through all 40 frames while the toy changes pose on each one, so the
    // picture compared below comes after a long run of both kinds.
    for (int frame = 0; frame < 40; ++frame) {
        pose(frame);
        Shot();
    }
    pose(40);
    const Image merged = Shot();
    const int mergedDraws = device->stats().drawCalls;
    world.System<RenderSystem>().SetStaticMerging(false);
    // Posing for frame 40 again repeats the pose of the merged picture, so the way of drawing is
    // the one thing that differs.
    pose(40);
    const Image separate = Shot();
    EXPECT_LT(mergedDraws + 3, device->stats().drawCalls) << "the board and the toy were merged";
    EXPECT_LT(Difference(merged, separate), 2e-3f);
    EXPECT_GT(Difference(merged, Image(kWidth, kHeight)), 0.1f) << "the picture is not empty";
}

TEST_F(RenderGlTest, ASphereSquashedFlatIsLitAcrossItsTopLikeADisc) {
    // Sun straight down; a sphere squashed to a wide flat disc. Its top is
    // nearly level, so two thirds of the way out it is about as bright as at
    // the middle (normals turned by the model matrix itself would lean them out
    // sideways and darken it).
    GameObject& sunObject = world.CreateObject("Sun");
    sunObject.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    sunObject.AddComponent<Light>().type = LightType::Directional;
    GameObject& disc = world.CreateObject("Disc");
    disc.transform().SetPosition(Vector3(0.0f, 0.5f, 0.0f));
    // The sphere's radius of 0.5 becomes 1.5 across and 0.15 in height, so the top is at 0.5 +
    // 0.15 = 0.65 and x = 1 is two thirds of the way out.
    disc.transform().SetLocalScale(Vector3(3.0f, 0.3f, 3.0f));
    disc.AddComponent<MeshFilter>(Mesh::Sphere());
    disc.AddComponent<MeshRenderer>().material().SetColor("_Color", Color(0.6f, 0.6f, 0.6f));

    const Image image = Shot();
    const Color middle = Mean(image, ScreenOf(Vector3(0.0f, 0.65f, 0.0f)));
    const Color out = Mean(image, ScreenOf(Vector3(1.0f, 0.6f, 0.0f)));
    EXPECT_GT(middle.g, 0.3f);
    // At x = 1 the true normal leans about 5 degrees from vertical, which costs under 1% of the
    // light. The sphere's normal there, (0.67, 0.75), scaled by the model matrix would become
    // (2.0, 0.22), about 84 degrees over and nearly dark.
    EXPECT_GT(out.g, middle.g * 0.85f) << "middle " << middle.g << ", two thirds out " << out.g;
}

TEST_F(RenderGlTest, TheShadowFollowsACasterThatMovesAndStaysWhileNothingMoves) {
    GameObject& sunObject = world.CreateObject("Sun");
    sunObject.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    Light& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.shadows = true;
    world.System<RenderSystem>().SetShadows(true);
    MeshRenderer& block = Cell(Vector3(-2.0f, 1.5f, 0.0f), "Standard");
    // The block shrinks to about 0.77 wide, so under a vertical sun its shadow falls within the
    // one cell right below it.
    block.transform().SetLocalScale(Vector3(0.8f, 0.2f, 0.8f));
    // The camera looks past the block at the cells' tops from the side.
    camera->transform().SetPosition(Vector3(0.0f, 3.0f, -4.0f));
    camera->transform().LookAt(Vector3(0.0f, 0.0f, 0.0f));
    const auto brightness = [&](const Image& image, float x) {
        const Color c = Mean(image, ScreenOf(Vector3(x, 0.0f, 0.0f)), 2);
        return c.r + c.g + c.b;
    };
    for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the map
        const Image image = Shot();
        // The cells at -2 and 2 mirror each other about the camera, so they are seen from equal
        // distance and angle, and the shadow accounts for the gap in brightness.
        EXPECT_LT(brightness(image, -2.0f), brightness(image, 2.0f) * 0.7f) << "frame " << frame;
    }
    block.transform().SetPosition(Vector3(2.0f, 1.5f, 0.0f));
    // Neither the sun nor the camera has changed, so the block's move alone must cause a new
    // shadow map, and in the very first frame after it. A stale map would still darken x = -2.
    const Image moved = Shot();
    EXPECT_LT(brightness(moved, 2.0f), brightness(moved, -2.0f) * 0.7f);
}

// A window size the device cannot draw (a replay's "window 2147483647 ...")
// used to abort inside the driver; it is drawn at the largest size of the
// same shape that fits, with a warning.
TEST_F(RenderGlTest, APictureLargerThanTheDeviceDrawsIsFittedToItsLimit) {
    // OpenGL ES 3 guarantees textures of at least this size.
    EXPECT_GE(device->maxPictureSide(), 2048);
    device->LimitPictureSide(96);
    EXPECT_EQ(device->maxPictureSide(), 96);
    // With no target texture the camera draws the window's picture, which is the one ReadPixels
    // returns for a null target.
    camera->targetTexture = nullptr;
    // The result is dropped; the call makes sure the input system is in the world before the
    // frames that have to take up the pushed window size.
    world.System<InputSystem>();
    Input::Push(InputEvent::WindowSize(400, 100));
    LogCapture capture;
    world.Frame(1.0 / 60.0);
    // A second frame at the same size gives a repeated warning the chance to show up in the count.
    world.Frame(1.0 / 60.0);
    Image picture;
    ASSERT_TRUE(device->ReadPixels(nullptr, picture));
    EXPECT_EQ(picture.width(), 96);
    // The longer side sets the scale: 96 / 400 = 0.24, and 100 x 0.24 = 24.
    EXPECT_EQ(picture.height(), 24);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << "once per size, not every frame";
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "400 x 100 is larger than this device draws"));
    // Input is reached through static functions, so its state outlives this world; the reset keeps
    // the 400 x 100 window from reaching later tests.
    Input::Reset();
}

}  // namespace
}  // namespace ew
