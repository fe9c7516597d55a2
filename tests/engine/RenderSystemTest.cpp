// The render logic without a GPU: batching, merging of still parts and of
// models, draw order, culling, light choice and each instance's lights, and
// the primitives the game's models are made of.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatcher.h"

namespace ew {
namespace {

// Builds small scenes in a World and checks the draw lists that come out of them. The fixture has
// two ways in: Build() fills frame straight from the scene as it stands, so a test can read its
// batches, instances, bones and lights, while world.Frame() runs a whole frame, which the merging
// of still boards and moving models needs first and which updates the device's draw call count.
// Cells share one camera and one box mesh, so what separates their batches is the material. The
// closing tests check light packing, primitive meshes and particles without the fixture.
class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        GameObject& object = world.CreateObject("Camera");
        object.SetTag("MainCamera");
        camera = &object.AddComponent<Camera>();
        camera->targetTexture = std::make_shared<RenderTexture>(320, 180, 0);
        // From (0, 8, -8) the origin is 11.3 away and 45 degrees down. The ordering tests lean on
        // this: along the board a larger z is farther away, and z = -30 lies behind the camera.
        object.transform().SetPosition(Vector3(0.0f, 8.0f, -8.0f));
        object.transform().LookAt(Vector3(0.0f));
        system().SetDevice(&device);
    }
    RenderSystem& system() { return world.System<RenderSystem>(); }
    // Returns the renderer so that a test can go on changing its material or switch it off. The
    // material is the renderer's own: a value set on one cell leaves the others as they were.
    MeshRenderer& Cell(Vector3 at, const Color& color, std::string shader = "Standard") {
        GameObject& cell = world.CreateObject("Cell");
        cell.transform().SetPosition(at);
        cell.AddComponent<MeshFilter>(box);
        auto& renderer = cell.AddComponent<MeshRenderer>();
        renderer.material().SetShader(std::move(shader));
        renderer.material().SetColor("_Color", color);
        return renderer;
    }
    // The type is left at its default, and the tests find these lights in frame.pointLights; a sun
    // has to set LightType::Directional itself.
    Light& PointLight(Vector3 at, float intensity, float range = 3.0f) {
        GameObject& object = world.CreateObject("Light");
        object.transform().SetPosition(at);
        Light& light = object.AddComponent<Light>();
        light.intensity = intensity;
        light.range = range;
        return light;
    }
    // Refills the one frame member, so a reference into its lists is good only until the next
    // call. No frame passes here: a change that a batcher has to notice needs a world.Frame()
    // before it.
    const RenderFrame& Build() {
        system().BuildFrame(world, *camera, frame);
        return frame;
    }

    World world;
    NullRenderDevice device;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> box = Mesh::Box();
    RenderFrame frame;
};

TEST_F(RenderSystemTest, EqualMaterialsShareOneInstancedBatchEachKeepingItsColour) {
    for (int x = 0; x < 4; ++x)
        Cell(Vector3(x, 0, 0), Color(0.1f * x, 0.5f, 0.5f));
    // A value of its own that the shader takes as a uniform: a batch of its own.
    Cell(Vector3(0, 0, 1), Color::White()).material().SetFloat("_Id", 1.0f);
    // Glow and shine travel with each instance, like the colour: it joins the board.
    MeshRenderer& glowing = Cell(Vector3(1, 0, 1), Color::White());
    // Neither value splits the batch, because both end up in the instance's surface: emission in
    // x, y and z, glossiness in w. Red glow with a shine of 0.8 becomes (1, 0, 0, 0.8).
    glowing.material().SetColor("_EmissionColor", Color::Red());
    glowing.material().SetFloat("_Glossiness", 0.8f);
    auto other = Mesh::Sphere();
    world.CreateObject("Ball").AddComponent<MeshFilter>(other);
    world.Find("Ball")->AddComponent<MeshRenderer>();

    Build();
    // Three batches: the four cells with the glowing one, the cell with its own "_Id", and the
    // sphere, whose mesh differs.
    ASSERT_EQ(frame.opaque.size(), 3u);
    EXPECT_EQ(frame.opaque[0].instanceCount, 5u);
    EXPECT_EQ(frame.opaque[1].instanceCount, 1u);
    const DrawBatch& board = frame.opaque[0];
    // Slots follow distance. The cells at x = 0 to 3 are sqrt(128 + x * x) from the camera, 11.3
    // to 11.7, and the glowing one at (1, 0, 1) is 12.1 away, so it takes slot 4.
    for (std::uint32_t i = 0; i < 4; ++i) {
        const DrawInstance& instance = frame.instances[board.firstInstance + i];
        EXPECT_EQ(instance.color, Color(0.1f * static_cast<float>(i), 0.5f, 0.5f));
        EXPECT_FLOAT_EQ(instance.model[3].x, static_cast<float>(i));
        EXPECT_EQ(instance.surface, Vector4(0.0f, 0.0f, 0.0f, 0.3f)) << "the shader's default shine";
    }
    EXPECT_EQ(frame.instances[board.firstInstance + 4].surface, Vector4(1.0f, 0.0f, 0.0f, 0.8f));

    // Without instancing each object is a draw of its own: 4 cells, the "_Id" cell, the glowing
    // cell and the ball make 7. With it the count falls back to the 3 batches above.
    system().SetInstancing(false);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(device.stats().drawCalls, 7);
    system().SetInstancing(true);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(device.stats().drawCalls, 3);
}

TEST_F(RenderSystemTest, TransparentDrawsComeAfterFarToNearAndHiddenOnesAreSkipped) {
    Cell(Vector3(0, 0, 0), Color::White());
    Cell(Vector3(0, 0, 3), Color::White(), "Ghost").material().SetFloat("_Dissitive", 0.4f);
    Cell(Vector3(0, 0, -3), Color::White(), "Ghost");
    Cell(Vector3(1, 0, 0), Color(1, 1, 1, 0.5f));              // see-through standard
    Cell(Vector3(0, 0, -30), Color::White());                  // behind the camera
    Cell(Vector3(5, 0, 0), Color::White()).SetEnabled(false);  // hidden renderer
    GameObject& dust = world.CreateObject("Dust");
    // Particles have no MeshRenderer, yet they go into the same transparent list and are sorted
    // with the rest, which makes the fourth entry beside the two ghosts and the see-through cell.
    dust.AddComponent<ParticleSystem>().Emit(3);

    Build();
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].instanceCount, 1u);
    ASSERT_EQ(frame.transparent.size(), 4u);
    // Equal distances are allowed, hence not a strict comparison: the dust and the cell at x = 1
    // are nearly as far away as each other.
    for (std::size_t i = 1; i < frame.transparent.size(); ++i)
        EXPECT_GE(frame.transparent[i - 1].distance, frame.transparent[i].distance);
    // The ghost at z = 3 is sqrt(64 + 121) = 13.6 from the camera, the one at z = -3 only 9.4. Its
    // "_Dissitive" value tells it from the other ghost.
    EXPECT_EQ(frame.transparent[0].material->shader(), "Ghost");  // the far one, at z = 3
    EXPECT_FLOAT_EQ(frame.transparent[0].material->GetFloat("_Dissitive"), 0.4f);
}

TEST_F(RenderSystemTest, ChoosesTheSunAndTheMostTellingPointLights) {
    GameObject& sunObject = world.CreateObject("Sun");
    // A quarter turn about x tips the light's forward direction straight down, which is why
    // sunDirection.y is expected at -1.
    sunObject.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    Light& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.shadows = true;
    Cell(Vector3(0.0f), Color::White());
    // Twenty lights on the board, a lantern among them, one far out of view,
    // one switched off.
    for (int i = 0; i < 20; ++i)
        PointLight(Vector3(static_cast<float>(i % 5) - 2.0f, 0.5f, static_cast<float>(i / 5) - 2.0f), 0.5f);
    Light& lantern = PointLight(Vector3(4.0f, 0.5f, 4.0f), 3.0f);
    lantern.color = Color::Red();
    PointLight(Vector3(0.0f, 0.0f, -200.0f), 50.0f);
    PointLight(Vector3(0.0f, 0.5f, 0.0f), 10.0f).SetEnabled(false);

    Build();
    EXPECT_TRUE(frame.hasSun);
    EXPECT_NEAR(frame.sunDirection.y, -1.0f, 1e-5f);
    EXPECT_TRUE(frame.sunShadows);
    // 21 point lights are on and near the board, so the list is full and a choice had to be made
    // among them.
    ASSERT_EQ(static_cast<int>(frame.pointLights.size()), RenderFrame::kMaxPointLights);
    // The stored colour already includes the intensity: red times 3 is (3, 0, 0). The lantern
    // comes first although it was made after the twenty dim lights and stands off to the side.
    EXPECT_EQ(frame.pointLights[0].color, Color(3, 0, 0));
    // The two lights left out would show themselves here: the far one by its z of -200, the
    // switched-off one by its intensity of 10, well above the lantern's 3.
    for (const PointLightData& light : frame.pointLights) {
        EXPECT_GT(light.position.z, -100.0f);
        EXPECT_LT(light.color.r, 5.0f);
    }
    // The system's switch wins over the light's own shadows flag, which is still true.
    system().SetShadows(false);
    Build();
    EXPECT_FALSE(frame.sunShadows);
}

TEST_F(RenderSystemTest, EachInstanceListsTheLightsThatReachItAndOpaqueDrawsGoNearToFar) {
    // A row of cells from near the camera (z -4) to far (z 4), one wide slab,
    // and lights of range 1 at both ends of the row.
    for (int z = 4; z >= -4; --z)
        Cell(Vector3(0.0f, 0.0f, static_cast<float>(z)), Color::White());
    // A sphere mesh rather than the shared box, so the slab gets a batch of its own and the row
    // stays one batch of nine.
    GameObject& slab = world.CreateObject("Slab");
    slab.transform().SetLocalScale(Vector3(12.0f, 0.2f, 12.0f));
    slab.transform().SetPosition(Vector3(0.0f, -1.0f, 0.0f));
    slab.AddComponent<MeshFilter>(Mesh::Sphere());
    slab.AddComponent<MeshRenderer>();
    PointLight(Vector3(0.0f, 0.5f, -4.0f), 2.0f, 1.0f);
    PointLight(Vector3(0.0f, 0.5f, 4.0f), 1.0f, 1.0f);

    Build();
    ASSERT_EQ(frame.pointLights.size(), 2u);
    ASSERT_EQ(frame.opaque.size(), 2u);
    // Which of the two batches comes first is not what is tested, so the row is picked out by its
    // nine instances.
    const DrawBatch& cells = frame.opaque[0].instanceCount == 9 ? frame.opaque[0] : frame.opaque[1];
    float last = -1.0f;
    for (std::uint32_t i = 0; i < cells.instanceCount; ++i) {
        const DrawInstance& cell = frame.instances[cells.firstInstance + i];
        // Column 3 of the model matrix is the instance's position. The cells were created from far
        // to near, so creation order would fail the check below; only sorting passes it.
        const float distance = glm::length(Vector3(cell.model[3]) - camera->transform().position());
        EXPECT_GT(distance, last) << "near to far";
        last = distance;
        const float z = cell.model[3].z;
        SCOPED_TRACE(z);
        // A cell at z -3 or 3 still touches its end's light (the box's corner
        // sphere reaches 1.87 from the light); the middle ones get none.
        std::vector<Vector3> lit;
        // An instance holds indices into frame.pointLights, not light data, so each one is looked
        // up there.
        for (std::uint32_t l = 0; l < cell.lightCount; ++l)
            lit.push_back(frame.pointLights[static_cast<std::size_t>(cell.light(l))].position);
        // The light sits 0.5 above the row. From a cell one step along it is sqrt(1 + 0.25) = 1.12
        // away, within 1.87; from a cell two steps along it is sqrt(4 + 0.25) = 2.06 away, out of
        // reach. So z = -4, -3, 3 and 4 are lit.
        if (std::abs(z) < 2.5f) {
            EXPECT_TRUE(lit.empty());
        } else {
            ASSERT_EQ(lit.size(), 1u);
            EXPECT_FLOAT_EQ(lit[0].z, z < 0.0f ? -4.0f : 4.0f);
        }
    }
    const DrawInstance& wide =
        frame.instances[frame.opaque[0].instanceCount == 9 ? frame.opaque[1].firstInstance
                                                           : frame.opaque[0].firstInstance];
    // Both lights must be listed, and as different indices: one light entered twice would also
    // give a count of 2.
    ASSERT_EQ(wide.lightCount, 2u) << "the slab under the row meets both lights";
    EXPECT_NE(wide.light(0), wide.light(1));
}

TEST_F(RenderSystemTest, AStillBoardAcrossTheOriginIsOneMeshAndACellFadingOutLeavesIt) {
    // A 3 x 3 board from -1 to 1: the chunk squares start at its corner, so
    // the cells either side of 0 share one merged mesh.
    std::vector<MeshRenderer*> cells;
    // z runs fastest, so a cell's index is (x + 1) * 3 + (z + 1) and cells[4] is the one at the
    // centre. The colours differ by x, and the cells must still merge.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            cells.push_back(&Cell(Vector3(x, 0, z), Color(0.5f, 0.1f * static_cast<float>(x + 2), 0.5f)));
    // The cells have to keep still for a number of frames before they are merged; the loop runs
    // one frame more than kSettleFrames.
    for (int i = 0; i <= StaticBatcher::kSettleFrames; ++i)
        world.Frame(1.0 / 60.0);
    Build();
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].mesh->vertices().size(), 9 * box->vertices().size());

    // Seen through now: drawn by itself, far to near, and no longer merged.
    cells[4]->material().SetColor("_Color", Color(1, 1, 1, 0.5f));
    // The change of alpha reaches the merged mesh in a world frame, so one has to run before
    // Build(). After it the board is rebuilt from the other 8 boxes.
    world.Frame(1.0 / 60.0);
    Build();
    ASSERT_EQ(frame.transparent.size(), 1u);
    EXPECT_EQ(frame.transparent[0].mesh, box.get());
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].mesh->vertices().size(), 8 * box->vertices().size());
}

TEST_F(RenderSystemTest, MovingPartsOfATreeMergeWithTheirMatricesAsBonesAndEqualTreesShareADraw) {
    auto ball = Mesh::Sphere(0.3f, 8, 6);
    struct Toy {
        Transform* root;
        MeshRenderer *body, *head, *eye;
    };
    std::vector<Toy> toys;
    const auto part = [&](const char* name, Transform& parent, std::shared_ptr<Mesh> mesh, Vector3 at,
                          const Color& color, const char* shader) -> MeshRenderer& {
        // Each part hangs under the one before it, so turning the root moves all three and nodding
        // the head carries the eye along.
        GameObject& object = world.CreateObject(name, &parent);
        object.transform().SetLocalPosition(at);
        object.AddComponent<MeshFilter>(std::move(mesh));
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.material().SetShader(shader);
        renderer.material().SetColor("_Color", color);
        return renderer;
    };
    for (int i = 0; i < 2; ++i) {
        GameObject& root = world.CreateObject("Toy");
        root.transform().SetPosition(Vector3(2.0f * static_cast<float>(i), 0, 0));
        Toy toy{&root.transform(), nullptr, nullptr, nullptr};
        toy.body = &part("Body", root.transform(), box, Vector3(0), Color::Red(), "Standard");
        toy.head =
            &part("Head", toy.body->transform(), ball, Vector3(0, 0.8f, 0), Color::White(), "Standard");
        toy.eye = &part("Eye", toy.head->transform(), ball, Vector3(0, 0, 0.3f), Color::Blue(), "Unlit");
        toys.push_back(toy);
    }
    // They turn and nod every frame: never still, so never merged as a board.
    const auto move = [&] {
        for (Toy& toy : toys) {
            toy.root->Rotate(Vector3(0, 3, 0));
            toy.head->transform().Rotate(Vector3(2, 0, 0));
        }
        world.Frame(1.0 / 60.0);
    };
    // Frames are counted with the toys moving in each one, so that they settle as models and not
    // as a still board.
    for (int i = 0; i <= ModelBatcher::kSettleFrames; ++i)
        move();
    Build();
    // One draw of both toys' bodies and heads, one of their eyes.
    ASSERT_EQ(frame.opaque.size(), 2u);
    // Parts are grouped by shader: body and head are "Standard" and give two bones per toy, the
    // eye is "Unlit" and gives one.
    for (const DrawBatch& batch : frame.opaque) {
        EXPECT_EQ(batch.instanceCount, 2u);
        const bool eyes = batch.material->shader() == "Unlit";
        ASSERT_EQ(batch.bonesPerInstance, eyes ? 1u : 2u);
        // Near to far: the toy at x = 0 first; each part's own matrix is its bone.
        for (std::uint32_t i = 0; i < 2; ++i) {
            // Bones lie one instance after another. With two per instance, the second toy's body
            // is at firstBone + 2 and its head at firstBone + 3.
            const BoneMatrix* bones = &frame.bones[batch.firstBone + i * batch.bonesPerInstance];
            const Toy& toy = toys[i];
            const MeshRenderer* parts[2] = {eyes ? toy.eye : toy.body, toy.head};
            for (std::uint32_t b = 0; b < batch.bonesPerInstance; ++b) {
                const BoneMatrix expected = BoneMatrix::Of(parts[b]->transform().localToWorldMatrix());
                for (int r = 0; r < 3; ++r)
                    EXPECT_EQ(bones[b].rows[r], expected.rows[r]) << "toy " << i << " bone " << b;
            }
        }
        // Each vertex names its bone, so both lists are the same length. Parts are joined in tree
        // order: the first vertex is the body's red, the last the head's white.
        const Mesh& merged = *batch.mesh;
        ASSERT_EQ(merged.bones().size(), merged.vertices().size());
        EXPECT_EQ(merged.vertices().front().color, eyes ? Color::Blue() : Color::Red())
            << "the tint is baked";
        EXPECT_EQ(merged.vertices().back().color, eyes ? Color::Blue() : Color::White());
    }
    // Recoloured, one head draws by itself; its body stays merged, apart
    // from the other toy's (which shows other values now), and the eyes keep
    // sharing their draw.
    toys[0].head->material().SetColor("_Color", Color::Green());
    move();
    Build();
    // Four draws: the green head, the first toy's body alone, the second toy's body with its head,
    // and both eyes together.
    ASSERT_EQ(frame.opaque.size(), 4u);
    int single = 0, bodies = 0;
    for (const DrawBatch& batch : frame.opaque) {
        // No bones means the part is drawn unmerged, with its own mesh and its tint in the
        // instance instead of in the vertices.
        if (batch.bonesPerInstance == 0) {
            ++single;
            EXPECT_EQ(batch.mesh, ball.get());
            EXPECT_EQ(frame.instances[batch.firstInstance].color, Color::Green());
        } else if (batch.material->shader() == "Standard") {
            ++bodies;
            EXPECT_EQ(batch.instanceCount, 1u);
        }
    }
    EXPECT_EQ(single, 1);
    EXPECT_EQ(bodies, 2);
}

TEST_F(RenderSystemTest, AFadingModelDrawsAsOneSeeThroughMeshUntilAPartFadesOnItsOwn) {
    // A character stepping into a teleport: every part turns "Dissolve" and
    // all fade together, each frame a little more.
    auto ball = Mesh::Sphere(0.3f, 8, 6);
    GameObject& root = world.CreateObject("Toy");
    std::vector<MeshRenderer*> parts;
    const Color colors[3] = {Color::Red(), Color::White(), Color::Blue()};
    for (int i = 0; i < 3; ++i) {
        GameObject& object = world.CreateObject("Part", &root.transform());
        object.transform().SetLocalPosition(Vector3(0, 0.6f * static_cast<float>(i), 0));
        object.AddComponent<MeshFilter>(i == 0 ? box : ball);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.material().SetShader("Dissolve");
        renderer.material().SetColor("_Color", colors[i]);
        // The edge colour is the same on every part, so only "_Color" differs, and that can be
        // baked into the vertices.
        renderer.material().SetColor("_EdgeColor", Color::Green());
        parts.push_back(&renderer);
    }
    float amount = 0.0f;
    const auto fade = [&] {
        // After three calls amount is about 0.06. The tests below compare floats exactly because
        // the value is only handed through, never computed again.
        amount += 0.02f;
        for (MeshRenderer* part : parts)
            part->material().SetFloat("_Dissolve", amount);
        world.Frame(1.0 / 60.0);
    };
    for (int i = 0; i < 3; ++i)
        fade();
    Build();
    ASSERT_EQ(frame.transparent.size(), 1u);
    // This refers into frame, which the later Build() refills, so it is read only before that.
    const DrawBatch& merged = frame.transparent[0];
    EXPECT_EQ(merged.bonesPerInstance, 3u);
    EXPECT_EQ(merged.material->shader(), "Dissolve");
    EXPECT_EQ(merged.material->GetFloat("_Dissolve"), amount) << "this frame's fade, not a stale one";
    EXPECT_FALSE(merged.castShadows);
    EXPECT_EQ(frame.instances[merged.firstInstance].color, Color::White()) << "tints are in the vertices";
    ASSERT_EQ(merged.mesh->vertices().size(), box->vertices().size() + 2 * ball->vertices().size());
    EXPECT_EQ(merged.mesh->vertices().front().color, Color::Red());
    for (std::uint32_t b = 0; b < 3; ++b) {
        const BoneMatrix expected = BoneMatrix::Of(parts[b]->transform().localToWorldMatrix());
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(frame.bones[merged.firstBone + b].rows[r], expected.rows[r]) << "bone " << b;
    }
    EXPECT_TRUE(frame.opaque.empty());

    // The head runs ahead of the others: it draws by itself with its own
    // value, the other two stay one draw.
    fade();
    // The others are at about 0.08 by now. One material value per draw means the part at 0.9
    // cannot stay with them.
    parts[1]->material().SetFloat("_Dissolve", 0.9f);
    world.Frame(1.0 / 60.0);
    Build();
    ASSERT_EQ(frame.transparent.size(), 2u);
    int alone = 0, together = 0;
    for (const DrawBatch& batch : frame.transparent) {
        if (batch.material->GetFloat("_Dissolve") == 0.9f) {
            ++alone;  // by itself, or as a group of one
            EXPECT_LE(batch.bonesPerInstance, 1u);
            EXPECT_EQ(batch.mesh->vertices().size(), ball->vertices().size());
        } else {
            ++together;
            EXPECT_EQ(batch.bonesPerInstance, 2u);
            EXPECT_EQ(batch.material->GetFloat("_Dissolve"), amount);
        }
    }
    EXPECT_EQ(alone, 1);
    EXPECT_EQ(together, 1);
}

TEST(RenderInstanceLights, SixteenIndicesPackAndTheSeventeenthIsDropped) {
    DrawInstance instance;
    // Fills the slots with 15, 14 and so on down to 0, then tries 15 once more. Slot i holds 15 -
    // i, which never equals i, so a slot that merely gave back its own number would fail.
    for (int i = 0; i < 17; ++i)
        instance.AddLight(15 - i % 16);
    ASSERT_EQ(instance.lightCount, 16u);
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(instance.light(i), 15 - static_cast<int>(i));
}

TEST(RenderMesh, PrimitivesAreClosedAndWoundOutward) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    };
    for (const Case& c :
         {Case{"box", Mesh::Box(Vector3(1, 2, 3))}, Case{"rounded", Mesh::RoundedBox(Vector3(1), 0.2f)},
          Case{"sphere", Mesh::Sphere()}, Case{"cylinder", Mesh::Cylinder()}, Case{"cone", Mesh::Cone()}}) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_FALSE(m.indices().empty());
        // The divergence theorem: outward triangles enclose a positive volume.
        double volume = 0.0;
        for (std::size_t i = 0; i < m.indices().size(); i += 3) {
            const Vector3 a = m.vertices()[m.indices()[i]].position,
                          b = m.vertices()[m.indices()[i + 1]].position,
                          d = m.vertices()[m.indices()[i + 2]].position;
            // Adds the signed volume of the tetrahedron between the origin and the triangle. Faces
            // turned away from the origin add, faces turned towards it subtract; for the 1 x 2 x 3
            // box the sum is 6.
            volume += glm::dot(a, glm::cross(b, d)) / 6.0;
            // Each triangle faces the way its vertex normals point.
            EXPECT_GE(glm::dot(glm::cross(b - a, d - a), m.vertices()[m.indices()[i]].normal), -1e-6f);
        }
        EXPECT_GT(volume, 0.0);
    }
    // Meshes are centred on the origin, so the upper bound is half the size: (1, 2, 3) gives (0.5,
    // 1, 1.5).
    EXPECT_NEAR(glm::length(Mesh::Box(Vector3(1, 2, 3))->boundsMax() - Vector3(0.5f, 1.0f, 1.5f)), 0.0f,
                1e-6f);
    // A rounded box keeps its size; its radius is capped at half the smallest side.
    const auto capped = Mesh::RoundedBox(Vector3(1.0f, 0.4f, 1.0f), 5.0f);
    // The radius of 5 is cut to 0.4 / 2 = 0.2. Uncut, it would push the bounds past half the size.
    EXPECT_NEAR(capped->boundsMax().y, 0.2f, 1e-5f);
    EXPECT_NEAR(capped->boundsMax().x, 0.5f, 1e-5f);
}

TEST(RenderParticles, BurstsAndSteadyEmissionRepeatExactly) {
    World world;
    ParticleSystem& a = world.CreateObject("A").AddComponent<ParticleSystem>();
    a.bursts = {{0.0f, 12}, {0.5f, 5}};
    a.emissionRate = 10.0f;
    a.startLifetime = 2.0f;
    // Clear() and Play() follow the settings, so that the run starts from time 0 with these
    // bursts.
    a.Clear();
    a.Play();
    EXPECT_EQ(a.particleCount(), 12);  // the burst at 0 shows at once
    for (int i = 0; i < 30; ++i)
        a.Simulate(1.0f / 60.0f);  // half a second
    // 12 from the first burst, 5 from the one at 0.5 s, and 10 per second for half a second. With
    // a lifetime of 2 s none has died yet.
    EXPECT_EQ(a.particleCount(), 12 + 5 + 5);
    // Each particle is a quad of two triangles, so 6 indices for each of the 22.
    EXPECT_EQ(a.mesh().indices().size(), 6u * 22u);

    // Made from a after a has already run, so b has to be started over before the same 30 steps
    // can give exactly the same positions.
    ParticleSystem& b = world.CreateObject("B").AddComponent<ParticleSystem>(a);
    b.Clear();
    b.Play();
    for (int i = 0; i < 30; ++i)
        b.Simulate(1.0f / 60.0f);
    ASSERT_EQ(b.particleCount(), a.particleCount());
    for (int i = 0; i < a.particleCount(); ++i)
        EXPECT_EQ(a.particles()[static_cast<std::size_t>(i)].position,
                  b.particles()[static_cast<std::size_t>(i)].position);

    // Stopping ends emission, but living particles go on. A step of 2.5 s is longer than the 2 s
    // lifetime, so even the youngest is gone.
    a.Stop();
    a.Simulate(2.5f);
    EXPECT_EQ(a.particleCount(), 0);
}

}  // namespace
}  // namespace ew
