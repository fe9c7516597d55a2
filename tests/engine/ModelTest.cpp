// Model instances: the parts a model file names become child objects with
// their materials, built even in a prefab's asset world so files can refer to
// them; meshes are shared; the game's own models all load.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelSubmesh.h"
#include "tests/support/Harness.h"

namespace {

// A three-level part tree told by indentation: Stand holds Frame, Frame holds Glass. Frame lists
// two materials, so brass is index 0 and glass is index 1, and each _Color line belongs to the
// material above it. Glass names no material of its own: "submesh 1" makes it draw with its
// parent's material 1, the red Unlit one. Tests below count on these indexes and on Stand being
// the only root part.
const char* const kLantern =
    "part Stand\n"
    "    part Frame\n"
    "        box 0.2 0.05 0.2\n"
    "        position 0 0.5 0\n"
    "        material Standard brass\n"
    "            _Color #b8893f\n"
    "        material Unlit glass\n"
    "            _Color red\n"
    "        part Glass\n"
    "            cylinder 0.05 0.1\n"
    "            submesh 1\n";

// The model library is one shared object for the whole process, so each test starts from a cleared
// library holding just the lantern text and clears it again at the end. Models from disk are read
// when a test first asks for them.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& models = ew::ModelLibrary::Shared();
        models.SetDirectory(EW_SOURCE_DIR "/assets/models");
        // The raccoon's fur parts are meshes the build makes.
        ew::AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
        // Clear has to come before AddText, or the lantern would go with it. The directory set
        // above outlives Clear: the tests still load files from it.
        models.Clear();
        // AddText gives back an error text, empty when the model was accepted. A fatal failure
        // here in SetUp makes gtest skip the test body.
        ASSERT_EQ(models.AddText("test-lantern", kLantern), "");
    }
    void TearDown() override { ew::ModelLibrary::Shared().Clear(); }

    // Null means either that no part has this path or that the part has no MeshRenderer. A test
    // that expects null must therefore check separately, with Find, that the part exists.
    static ew::MeshRenderer* RendererAt(ew::GameObject& root, const char* path) {
        ew::Transform* part = root.transform().Find(path);
        return part ? part->gameObject().GetComponent<ew::MeshRenderer>() : nullptr;
    }
};

TEST_F(ModelTest, RaccoonPartsAndMaterialsAreNamedAsInItsFile) {
    ew::World world;
    ew::GameObject& hero = world.CreateObject("Hero");
    hero.AddComponent<ew::Model>("raccoon");

    // The animations move "Body" and "Body/Lantern" from their rest place.
    ASSERT_NE(hero.transform().Find("Body"), nullptr);
    ew::Transform* lantern = hero.transform().Find("Body/Lantern");
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->localPosition(), ew::Vector3(0.0f));
    // Body only groups its children: it can be moved as a whole but draws nothing itself.
    EXPECT_EQ(hero.transform().Find("Body")->gameObject().GetComponent<ew::MeshRenderer>(), nullptr);
    for (const char* part : {"Body/Torso", "Body/Head/Face", "Body/Head/EarLeft", "Body/Head/EyeLeft/Shine",
                             "Body/Tail/Fur", "Body/LegBackRight", "Body/ShoulderRight/ArmRight"})
        EXPECT_NE(RendererAt(hero, part), nullptr) << part;

    ew::MeshRenderer* frame = RendererAt(hero, "Body/Lantern/Hold/Frame");
    ASSERT_NE(frame, nullptr);
    // Fatal on purpose, since material(1) is read below.
    ASSERT_EQ(frame->materialCount(), 2);
    EXPECT_EQ(frame->material(0).shader(), "Standard");
    EXPECT_EQ(frame->material(0).name(), "brass");
    EXPECT_EQ(frame->material(1).name(), "glass");
    EXPECT_EQ(frame->material(1).shader(), "Unlit");
    EXPECT_NE(
        hero.transform().Find("Body/Lantern/Hold/Frame/Glass")->gameObject().GetComponent<ew::ModelSubmesh>(),
        nullptr);
    // The face is one mesh coloured per vertex: the dark mask and the cream
    // muzzle are in it, under a white material.
    ew::MeshRenderer* face = RendererAt(hero, "Body/Head/Face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->material(0).GetColor("_Color"), ew::Color::White());
    const ew::Mesh& mesh = *face->gameObject().GetComponent<ew::MeshFilter>()->mesh();
    bool dark = false, cream = false;
    // The two flags gather over the whole mesh and must come from different vertices, as red
    // cannot be both under 0.2 and over 0.9.
    for (const ew::Vertex& v : mesh.vertices()) {
        dark |= v.color.r < 0.2f && v.color.g < 0.2f;
        cream |= v.color.r > 0.9f && v.color.g > 0.85f && v.color.b > 0.75f;
    }
    EXPECT_TRUE(dark && cream);
}

TEST_F(ModelTest, AMissingGeneratedMeshNamesItsLineAndLeavesThePartUndrawn) {
    auto& models = ew::ModelLibrary::Shared();
    ew::LogCapture log;
    // A mesh name with no file behind it is still valid model text, so AddText returns no error;
    // the loss shows up in the log instead.
    ASSERT_EQ(models.AddText("test-mesh",
                             "part Blob\n    mesh no-such-blob\n    material Standard\n"
                             "part Stick\n    box 0.1\n    material Standard\n"),
              "");
    ew::World world;
    ew::GameObject& thing = world.CreateObject("Thing");
    thing.AddComponent<ew::Model>("test-mesh");
    ASSERT_NE(thing.transform().Find("Blob"), nullptr);
    EXPECT_EQ(RendererAt(thing, "Blob"), nullptr);
    EXPECT_NE(RendererAt(thing, "Stick"), nullptr);
    EXPECT_TRUE(
        log.Contains(ew::LogLevel::Error,
                     "test-mesh.model:1: mesh 'no-such-blob': models/meshes/no-such-blob.mesh is in no "
                     "asset folder"));
    // Unlike a missing file, a mesh name that climbs out of its folder is refused as the text is
    // added.
    EXPECT_NE(models.AddText("test-bad", "part Blob\n    mesh ../up\n    material Standard\n"), "");
}

TEST_F(ModelTest, InstancesShareMeshesButOwnTheirMaterials) {
    // Only the difference is tested, so the count may start anywhere.
    const int readBefore = ew::ModelLibrary::Shared().filesRead();
    ew::World world;
    ew::GameObject& a = world.CreateObject("A");
    ew::GameObject& b = world.CreateObject("B");
    a.AddComponent<ew::Model>("cell-stone");
    b.AddComponent<ew::Model>("cell-stone");
    ew::Transform* blockA = a.transform().Find("Block");
    ew::Transform* blockB = b.transform().Find("Block");
    ASSERT_TRUE(blockA && blockB);
    // This compares which mesh object is held, not its shape: equal copies would fail.
    EXPECT_EQ(blockA->gameObject().GetComponent<ew::MeshFilter>()->mesh(),
              blockB->gameObject().GetComponent<ew::MeshFilter>()->mesh());
    // The switch's stone block has the same shape: one mesh across models too.
    ew::GameObject& sw = world.CreateObject("Switch");
    sw.AddComponent<ew::Model>("cell-switch");
    EXPECT_EQ(sw.transform().Find("Block")->gameObject().GetComponent<ew::MeshFilter>()->mesh(),
              blockA->gameObject().GetComponent<ew::MeshFilter>()->mesh());
    // Three instances but two files, cell-stone and cell-switch.
    EXPECT_EQ(ew::ModelLibrary::Shared().filesRead() - readBefore, 2);  // each file once

    RendererAt(a, "Block")->material(0).SetColor("_Color", ew::Color::Red());
    EXPECT_NE(RendererAt(b, "Block")->material(0).GetColor("_Color"), ew::Color::Red());
}

TEST_F(ModelTest, SubmeshFollowsItsParentsMaterialEachFrame) {
    ew::World world;
    ew::GameObject& lamp = world.CreateObject("Lamp");
    lamp.AddComponent<ew::Model>("test-lantern");
    ew::MeshRenderer* frame = RendererAt(lamp, "Stand/Frame");
    ew::MeshRenderer* glass = RendererAt(lamp, "Stand/Frame/Glass");
    ASSERT_TRUE(frame && glass);
    EXPECT_EQ(glass->material(0).shader(), "Unlit");
    EXPECT_EQ(glass->material(0).GetColor("_Color"), ew::Color::Red());

    frame->material(1).SetColor("_Color", ew::Color::Blue());
    // The parent's change reaches Glass during a frame, so one must run before the colour is read
    // again.
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(glass->material(0).GetColor("_Color"), ew::Color::Blue());
    // The brass slot keeps #b8893f, which is 184, 137 and 63 over 255; only index 1 was changed.
    EXPECT_EQ(frame->material(0).GetColor("_Color"), ew::Color(0xb8 / 255.0f, 0x89 / 255.0f, 0x3f / 255.0f));
}

TEST_F(ModelTest, PrefabFilesReferToPartsAndCopiesKeepOneSetOfParts) {
    ew::test::Harness h;
    // The child path "Stand/Frame" is not declared in this text. It exists only because the Model
    // component builds its parts while the prefab itself is loaded, which lets a Light be added to
    // one of them.
    ASSERT_TRUE(h.prefabs().AddText("Lamp",
                                    "object Lamp @lamp\n"
                                    "    component Model\n"
                                    "        Model test-lantern\n"
                                    "    component MeshRenderer\n"
                                    "    child \"Stand/Frame\"\n"
                                    "        component Light\n"
                                    "            Range 3\n"));
    ASSERT_TRUE(
        h.LoadText("place Lamp @a 0 0 0\n"
                   "place Lamp @b 2 0 0\n"
                   "object Picker\n"
                   "    component Camera\n"
                   "    component Model\n"
                   "        Model test-lantern\n"));
    for (const char* id : {"a", "b"}) {
        ew::GameObject* lamp = h.ById(id);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->transform().childCount(), 1) << id;  // the copy's parts, not a second set
        ew::Transform* frame = lamp->transform().Find("Stand/Frame");
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(frame->gameObject().GetComponent<ew::Light>(), nullptr);
        EXPECT_FLOAT_EQ(frame->gameObject().GetComponent<ew::Light>()->range, 3.0f);
        EXPECT_TRUE(lamp->GetComponent<ew::Model>()->built());
    }
    // Each copy has part objects of its own.
    EXPECT_NE(h.ById("a")->transform().Find("Stand/Frame"), h.ById("b")->transform().Find("Stand/Frame"));
    // An object written straight into the scene, with no prefab, gets its parts too.
    EXPECT_NE(h.Find("Picker")->transform().Find("Stand/Frame/Glass"), nullptr);
}

// A bad name in a scene file fails the load and lists the known models; the same name given from
// code only logs and leaves the object without parts.
TEST_F(ModelTest, UnknownModelNamesFailTheSceneOrLogOnce) {
    ew::test::Harness h;
    {
        // The inner scope ends this capture before the next one opens, so the count below sees
        // only errors from the two AddComponent calls.
        ew::LogCapture capture;
        EXPECT_FALSE(h.LoadText("object A\n    component Model\n        Model teapot\n", "bad.level"));
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "bad.level:3: Model.Model wants one of "));
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "raccoon"));
    }
    ew::LogCapture capture;
    ew::GameObject& a = h.world().CreateObject("A");
    ew::GameObject& b = h.world().CreateObject("B");
    a.AddComponent<ew::Model>("teapot");
    b.AddComponent<ew::Model>("teapot");
    EXPECT_EQ(a.transform().childCount(), 0);
    // Two objects ask for the same unknown model, yet one error is logged.
    EXPECT_EQ(capture.Count(ew::LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "teapot.model:0: no such model file"));
}

TEST_F(ModelTest, SettingAnotherModelReplacesTheParts) {
    // No frame is run in this test, so SetModel has to swap the parts within the call.
    ew::World world(ew::World::Kind::Assets);
    ew::GameObject& cell = world.CreateObject("Cell");
    auto& model = cell.AddComponent<ew::Model>();
    model.SetModel("cell-stone");
    EXPECT_NE(cell.transform().Find("Block/Moss"), nullptr);
    model.SetModel("ghost-cell");
    // One child means the old Block is already gone; removal put off to a later frame would leave
    // two.
    EXPECT_EQ(cell.transform().childCount(), 1);
    EXPECT_EQ(cell.transform().Find("Block"), nullptr);
    EXPECT_EQ(RendererAt(cell, "Cube")->material(0).shader(), "Ghost");
}

TEST_F(ModelTest, EveryGameModelLoads) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EW_SOURCE_DIR "/assets/models")) {
        if (entry.path().extension() != ".model") continue;
        std::string error;
        EXPECT_NE(ew::ModelLibrary::Shared().Get(entry.path().stem().string(), error), nullptr) << error;
        ++count;
    }
    // A lower bound, so that new models need no change here, while a folder with few or no models
    // cannot pass by checking nothing.
    EXPECT_GE(count, 9);
}

// The board's scripts and clips reach into some models by part path (a
// switch's sinking button, the mirror's turning top, the walkway clips'
// chevrons); renaming one of these parts would leave a mechanism dead.
TEST_F(ModelTest, PartsTheBoardNamesAreInItsModels) {
    // Each path is counted from the model's root. A part renamed in a model file must be renamed
    // here and wherever scripts or clips use it.
    const struct {
        const char* model;
        const char* path;
    } rows[] = {
        {"cell-switch", "Button"},
        {"walkway-switch", "Button"},
        {"mirror-cell", "Top"},
        {"walkway-belt", "Stripes"},
    };
    for (const auto& row : rows) {
        std::string error;
        const ew::ModelFile* model = ew::ModelLibrary::Shared().Get(row.model, error);
        ASSERT_NE(model, nullptr) << error;
        // The path is looked up in the parsed file, so no world or instance is needed. A missing
        // part lets the other rows run on, while a missing model ends the test.
        EXPECT_NE(model->Find(row.path), nullptr) << row.model << ": " << row.path;
    }
}

}  // namespace
