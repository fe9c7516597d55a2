// The render walk keeps its lists of cameras, renderers and lights across
// frames; these tests switch things on and off between frames and check that
// every frame still draws exactly what is on, in creation order.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace ew {
namespace {

class RenderListsTest : public ::testing::Test {
protected:
    RenderListsTest() {
        GameObject& object = world.CreateObject("Camera");
        camera = &object.AddComponent<Camera>();
        camera->targetTexture = std::make_shared<RenderTexture>(64, 64, 0);
        object.transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        world.System<RenderSystem>().SetDevice(&device);
    }
    // Each cell its own batch, told apart by "_Id".
    MeshRenderer& Cell(float x, float id) {
        GameObject& cell = world.CreateObject("Cell");
        cell.transform().SetPosition(Vector3(x, 0.0f, 0.0f));
        cell.AddComponent<MeshFilter>(box);
        auto& renderer = cell.AddComponent<MeshRenderer>();
        renderer.material().SetFloat("_Id", id);
        return renderer;
    }
    Light& Sun(float intensity) {
        Light& light = world.CreateObject("Sun").AddComponent<Light>();
        light.type = LightType::Directional;
        light.intensity = intensity;
        return light;
    }
    int Drawn() {
        world.Frame(1.0 / 60.0);
        int instances = 0;
        for (const auto& batch : device.lastBatches())
            instances += static_cast<int>(batch.instanceCount);
        return instances;
    }

    World world;
    NullRenderDevice device;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> box = Mesh::Box();
};

TEST_F(RenderListsTest, RenderersSwitchedBetweenFramesAreDrawnOrLeftOut) {
    MeshRenderer& a = Cell(-1.0f, 1.0f);
    MeshRenderer& b = Cell(1.0f, 2.0f);
    EXPECT_EQ(Drawn(), 2);
    a.SetEnabled(false);
    EXPECT_EQ(Drawn(), 1);
    a.SetEnabled(true);
    b.gameObject().SetActive(false);
    EXPECT_EQ(Drawn(), 1);
    b.gameObject().SetActive(true);
    EXPECT_EQ(Drawn(), 2);
    world.Destroy(a.gameObject());
    EXPECT_EQ(Drawn(), 2) << "destroyed at the end of the frame";
    EXPECT_EQ(Drawn(), 1);
    world.Destroy(b);
    Cell(0.0f, 3.0f);
    EXPECT_EQ(Drawn(), 2);
    EXPECT_EQ(Drawn(), 1);
    ASSERT_EQ(device.lastBatches().size(), 1u);

    const int frames = device.framesRendered();
    camera->SetEnabled(false);
    Drawn();
    EXPECT_EQ(device.framesRendered(), frames) << "no enabled camera, no picture";
}

// Ties go to the one made first, however often things were switched since.
TEST_F(RenderListsTest, SwitchedListsKeepCreationOrder) {
    Light& first = Sun(1.0f);
    first.color = Color::Red();
    Sun(1.0f).color = Color::Red();
    first.SetEnabled(false);
    Drawn();
    first.SetEnabled(true);
    first.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    Drawn();
    EXPECT_NEAR(world.System<RenderSystem>().lastFrame().sunDirection.y, -1.0f, 1e-4f);

    // 40 batches, in pairs at equal distances: near to far, and of a pair the
    // one made first (the sort runs in blocks of 16 that are then merged).
    for (int i = 0; i < 40; ++i)
        Cell(static_cast<float>((i / 2) * (i % 2 ? 1 : -1)) * 0.1f, static_cast<float>(i));
    Drawn();
    const RenderFrame& frame = world.System<RenderSystem>().lastFrame();
    ASSERT_EQ(frame.opaque.size(), 40u);
    for (std::size_t i = 1; i < frame.opaque.size(); ++i) {
        const DrawBatch& before = frame.opaque[i - 1];
        const DrawBatch& after = frame.opaque[i];
        ASSERT_LE(before.distance, after.distance) << i;
        if (before.distance == after.distance) {
            EXPECT_LT(before.material->GetFloat("_Id"), after.material->GetFloat("_Id")) << i;
        }
    }
}

}  // namespace
}  // namespace ew
