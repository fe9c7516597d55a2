// The model format: a tree read whole, and one "file:line: problem" for the
// first bad line of a broken file, with nothing made from it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/ModelParser.h"

namespace {

TEST(ModelParser, ReadsTheTreeShapesPlacementAndMaterials) {
    const char* text =
        "# a lamp post\n"
        "part Post\n"
        "    cylinder 0.05 1.2 slices 8\n"
        "    position 0 0.6 0\n"
        "    material Standard\n"
        "        _Color #336699\n"
        "        _Glossiness 0.4\n"
        "    part Lamp\n"
        "        position 0 0.65 0\n"
        "        rotation 0 45 0\n"
        "        scale 2\n"
        "        sphere 0.1 slices 12 stacks 6\n"
        "        shadows false\n"
        "        material Unlit bulb\n"
        "            _Color 1 0.9 0.5 0.8\n"
        "        material Standard\n"
        "            _EmissionColor red\n"
        "        part Glow\n"
        "            rounded-box 0.1 0.2 0.3 radius 0.02 segments 2\n"
        "            submesh 1\n"
        "part Group\n";
    ew::ModelFile model;
    // Parse returns the error text, so an empty string means success.
    ASSERT_EQ(ew::ModelParser::Parse(text, "lamp.model", model), "");
    ASSERT_EQ(model.parts.size(), 2u);
    const ew::ModelPart& post = model.parts[0];
    EXPECT_EQ(post.shape, ew::ModelShape::Cylinder);
    EXPECT_FLOAT_EQ(post.radius, 0.05f);
    EXPECT_FLOAT_EQ(post.height, 1.2f);
    EXPECT_EQ(post.segments, 8);
    EXPECT_EQ(post.position, ew::Vector3(0, 0.6f, 0));
    ASSERT_EQ(post.materials.size(), 1u);
    EXPECT_EQ(post.materials[0].shader(), "Standard");
    // Each pair of hex digits is one channel divided by 255.
    EXPECT_EQ(post.materials[0].GetColor("_Color"), ew::Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f));
    EXPECT_FLOAT_EQ(post.materials[0].GetFloat("_Glossiness"), 0.4f);

    // Find takes the names from the root down, joined by '/', which is why the error table refuses
    // a part name that contains one.
    const ew::ModelPart* lamp = model.Find("Post/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->rotation, ew::Vector3(0, 45, 0));
    // A single number scales all three axes.
    EXPECT_EQ(lamp->scale, ew::Vector3(2.0f));
    EXPECT_EQ(lamp->stacks, 6);
    EXPECT_FALSE(lamp->castShadows);
    ASSERT_EQ(lamp->materials.size(), 2u);
    // The word after the shader is the material's own name.
    EXPECT_EQ(lamp->materials[0].name(), "bulb");
    // A fourth number sets the alpha.
    EXPECT_EQ(lamp->materials[0].GetColor("_Color"), ew::Color(1, 0.9f, 0.5f, 0.8f));
    EXPECT_EQ(lamp->materials[1].GetColor("_EmissionColor"), ew::Color::Red());

    const ew::ModelPart* glow = model.Find("Post/Lamp/Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->shape, ew::ModelShape::RoundedBox);
    EXPECT_EQ(glow->size, ew::Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(glow->radius, 0.02f);
    // Glow has no material of its own: index 1, counted from 0, picks the second material of its
    // parent Lamp, the one with the red emission.
    EXPECT_EQ(glow->submesh, 1);
    // A part with neither shape nor material is allowed and simply groups others.
    EXPECT_EQ(model.parts[1].shape, ew::ModelShape::None);
    EXPECT_EQ(model.Find("Post/Nothing"), nullptr);
}

struct BadModel {
    const char* text;
    const char* error;  // expected message after "bad.model:"
};

// Each BadModel in the table below runs as a test of its own.
class ModelParserErrors : public ::testing::TestWithParam<BadModel> {};

TEST_P(ModelParserErrors, GiveFileLineAndProblemAndNoParts) {
    // Has to exist before Parse, which logs the same message it returns.
    ew::LogCapture capture;
    ew::ModelFile model;
    const std::string error = ew::ModelParser::Parse(GetParam().text, "bad.model", model);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test, and the table may give just the beginning of a message.
    EXPECT_EQ(error.rfind(std::string("bad.model:") + GetParam().error, 0), 0u) << error;
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, error));
    // Holds even where good lines came before the bad one, as with the first of two parts named A.
    EXPECT_TRUE(model.parts.empty());
}

// Indented to hang under a part line, and ends with a material so that lines indented by eight
// spaces can follow as its properties.
const char* const kBox = "    box 1\n    material Standard\n";

// A fault in a single statement is reported at its own line. One that shows only when the whole
// part is known, such as a shape without a material, is reported at the line of the part: "part A"
// followed by "box 1" gives 1, not 2. Indentation is part of the format, so the spaces inside
// these texts matter as much as the words.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelParserErrors,
    ::testing::Values(
        BadModel{"", "1: the model has no parts"},
        BadModel{"# only a comment\n\n", "1: the model has no parts"},
        BadModel{"part A\n\tbox 1\n", "2: a tab in the indentation"},
        BadModel{"part A\n    box 1\n  position 0 0 0\n", "3: not in line"},
        BadModel{"part A\n    position 0 0 0\n        box 1\n",
                 "3: indented under a line that holds nothing"},
        BadModel{"box 1\n", "1: 'box' outside a part"}, BadModel{"part\n", "1: part wants one name"},
        BadModel{"part A/B\n", "1: part name 'A/B' has a '/'"},
        BadModel{"part A\npart A\n", "2: a second part named 'A'"},
        BadModel{"part A\n    teapot 1\n", "2: unknown statement 'teapot'"},
        BadModel{"part A\n    box 1 1\n", "2: wants box x y z"},
        BadModel{"part A\n    box 1 0 1\n", "2: box sizes must be above 0"},
        BadModel{"part A\n    sphere -0.5\n", "2: sphere sizes must be above 0"},
        BadModel{"part A\n    sphere 0.5 slices 2\n", "2: slices wants a whole number from 3 to 64"},
        BadModel{"part A\n    sphere 0.5 segments 4\n", "2: wants sphere radius"},
        BadModel{"part A\n    cylinder 0.5 1 slices\n", "2: wants cylinder radius height"},
        BadModel{"part A\n    rounded-box 1 1 1 radius x\n", "2: radius wants a number"},
        BadModel{"part A\n    box 1\n    sphere 1\n", "3: part 'A' already has a shape"},
        BadModel{"part A\n    box 1\n    position 1 2\n", "3: position wants x y z"},
        BadModel{"part A\n    scale 1 nan 1\n", "2: scale wants x y z or one number"},
        BadModel{"part A\n    shadows maybe\n", "2: shadows wants true or false"},
        BadModel{"part A\n    box 1\n    material Shiny\n", "3: unknown shader 'Shiny'"},
        BadModel{"part A\n    box 1\n    material Standard\n        Color 1 1 1\n",
                 "4: 'Color' is not a material"},
        BadModel{"part A\n    box 1\n    material Standard\n        _Color 1 1\n",
                 "4: _Color wants a number"},
        BadModel{"part A\n    box 1\n    material Standard\n        _Color #12345\n",
                 "4: _Color wants a number"},
        BadModel{"part A\n    box 1\n    material Standard\n        part B\n", "4: a part inside a material"},
        BadModel{"part A\n    material Standard\n", "1: part 'A' has materials but no shape"},
        BadModel{"part A\n    box 1\n", "1: part 'A' has a shape but no material"},
        BadModel{"part A\n    box 1\n    submesh 0\n", "1: part 'A' is a submesh of a part without a shape"},
        BadModel{"part A\n    part B\n        submesh 0\n", "2: part 'B' is a submesh but has no shape"},
        BadModel{"part A\n    box 1\n    material Standard\n    part B\n        box 1\n        submesh 1\n",
                 "4: part 'B' uses material 1 of 'A', which has 1"},
        BadModel{"part A\n    box 1\n    material Standard\n    submesh -1\n",
                 "4: submesh wants a material index"},
        BadModel{"part \"A\n", "1: a quoted text has no closing"}));

// A '#' followed directly by the colour digits stays part of the value, while the '#' with a space
// after it cuts off the rest of the line. The "#abc" in the first line is already inside a comment
// and is dropped with it.
TEST(ModelParser, AHexColourIsNotAComment) {
    ew::ModelFile model;
    // The text added after kBox belongs to the Standard material that kBox ends with.
    ASSERT_EQ(ew::ModelParser::Parse(
                  std::string("part A  # a comment, #abc too\n") + kBox + "        _Color #ff8000 # orange\n",
                  "hex.model", model),
              "");
    EXPECT_EQ(model.parts[0].name, "A");
    // ff8000 splits into 255, 128 and 0, so red is 1 and green is 128 / 255.
    EXPECT_EQ(model.parts[0].materials[0].GetColor("_Color"), ew::Color(1, 128 / 255.0f, 0));
}

}  // namespace
