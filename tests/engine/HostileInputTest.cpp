// Files and values a damaged disk or a hostile player could hand the game:
// each is refused at its loader with the file, the line and the problem, or
// read as it was meant, and nothing that passes can crash later. Each case
// is the smallest input that once crashed or misbehaved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/anim/AnimationParser.h"
#include "engine/core/Log.h"
#include "engine/core/StrictNumber.h"
#include "engine/core/TextFile.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputEvent.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/CellHash.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/PictureSize.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"
#include "tests/support/Harness.h"
#include "tests/support/SceneTestComponents.h"

namespace ew::test {
namespace {

namespace fs = std::filesystem;

std::string ParseError(const std::string& text) {
    SceneDocument doc;
    return SceneParser::Parse(text, "hostile.level", doc);
}

// A line of carriage returns with a comment tokenised to nothing, and every
// statement reader but the legend's read its first token.
TEST(HostileInput, CarriageReturnLinesAreBlankWhereverTheyStand) {
    const char* const cases[] = {
        "\r#",
        "\r#\r\nobject A\r\n",
        "object A\r\n\r# a note\r\n    tag Player\r\n",
        "object A\r\n    component TestOrb\r\n \r#\r\n        color red\r\n",
        "object A\n    \r\n    \r\r# two returns\n    tag Player\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        SceneDocument doc;
        EXPECT_EQ(SceneParser::Parse(text, "crlf.level", doc), "");
    }
    // A whole level saved with Windows line endings and comments loads.
    Harness h(RegisterSceneTestComponents);
    SceneLoadResult loaded = h.LoadText(
        "# the hero's start\r\nobject Hero @hero\r\n\r#\r\n    tag Player\r\n    component TestHero\r\n"
        "\r# speed\r\n        MaxSpeed 2\r\n",
        "windows.level");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(h.ById("hero")->tag(), "Player");
}

TEST(HostileInput, MapOriginsAndSizesStayWithinTheBoard) {
    const std::string legend = "legend a TestCell\n";
    const struct {
        std::string text, error;
    } cases[] = {
        {"map 0 origin 1e10 0\n  a\n",
         "hostile.level:2: expected 'origin <x> <z>' with whole numbers from -100000"},
        {"map 0 origin 0 -2147483000\n  a\n", "hostile.level:2: expected 'origin"},
        {"map 0 origin 2.5 0\n  a\n", "hostile.level:2: expected 'origin"},
        {"map 0 origin 100001 0\n  a\n", "hostile.level:2: expected 'origin"},
        {"map 0\n  " + std::string(1025, 'a') + "\n",
         "hostile.level:3: map row is 1025 characters long, more than the 1024"},
        {"map 0\n" +
             [] {
                 std::string rows;
                 for (int i = 0; i < 1025; ++i)
                     rows += "  .\n";
                 return rows;
             }(),
         "hostile.level:2: map has 1025 rows, more than the 1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ParseError(legend + c.text).rfind(c.error, 0), 0u) << ParseError(legend + c.text);
    }
    // The edge of the range still loads, with cells numbered without overflow.
    SceneDocument doc;
    ASSERT_EQ(SceneParser::Parse(legend + "map 0 origin 100000 -100000\n  " + std::string(1024, 'a') + "\n",
                                 "edge.level", doc),
              "");
    ASSERT_EQ(doc.roots.size(), 1024u);
    EXPECT_EQ(doc.roots.back().position->x, 101023.0f);
    EXPECT_EQ(doc.roots.back().position->z, -100000.0f);
}

TEST(HostileInput, NumbersBeyondTheSceneRangeAreRefused) {
    const struct {
        std::string text, error;
    } cases[] = {
        {"object A\n    position 1e39 0 0\n",
         "hostile.level:2: position wants three numbers x y z, got number 1e39 is out of range"},
        {"object A\n    scale 1e39\n", "hostile.level:2: scale wants three numbers"},
        {"place TestCell 3e9 0.5 1\n",
         "hostile.level:1: place needs a position: three numbers x y z after the "
         "prefab and id (number 3e9 is out of range"},
        {"place TestCell 0 0 0 yaw=1e7\n",
         "hostile.level:1: yaw wants a number, got number 1e7 is out of range"},
        // Found by the level fuzzer: words of an error message where the position goes.
        {"place A out of range 0\n",
         "hostile.level:1: place needs a position: three numbers x y z after the "
         "prefab and id"},
        {"object A\n    layer 99999999999\n", "hostile.level:2: layer wants a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseError(c.text).rfind(c.error, 0), 0u) << ParseError(c.text);
    }
    // Component fields go through the same readers.
    Harness h(RegisterSceneTestComponents);
    SceneLoadResult far =
        h.LoadText("object A\n    component TestHero\n        MaxSpeed 1e39\n", "far.level");
    EXPECT_FALSE(far);
    EXPECT_NE(
        far.error.find("far.level:3: TestHero.MaxSpeed wants a number, got number 1e39 is out of range"),
        std::string::npos)
        << far.error;
    EXPECT_TRUE(h.LoadText("object A\n    position 1000000 -1e6 0.5\n", "edge.level"));
}

TEST(HostileInput, CellNumbersSaturateInsteadOfOverflowing) {
    EXPECT_EQ(CellHash::CellOf(3e9f), 1000000000);
    EXPECT_EQ(CellHash::CellOf(-3e9f), -1000000000);
    EXPECT_EQ(CellHash::CellOf(std::numeric_limits<float>::infinity()), 1000000000);
    EXPECT_EQ(CellHash::CellOf(std::nanf("")), -1000000000);
    EXPECT_EQ(CellHash::CellOf(2.4f), 2);
}

TEST(HostileInput, TooManyObjectsAreRefusedBeforeTheyAreMade) {
    // Many small lines: the parser counts every object and map cell.
    std::string many;
    for (int i = 0; i <= SceneParser::kMaxObjects; ++i)
        many += "object A\n";
    EXPECT_EQ(ParseError(many),
              "hostile.level:50001: more than 50000 objects in one file (the most a scene may have)");
    // A small file of large prefabs: the builder counts every part.
    Harness h(RegisterSceneTestComponents);
    std::string wide = "object Wide\n";
    for (int i = 0; i < 999; ++i)
        wide += "    object Part\n";
    ASSERT_TRUE(h.prefabs().AddText("Wide", wide));
    std::string level;
    for (int i = 0; i < 51; ++i)
        level += "place Wide " + std::to_string(i) + " 0 0\n";
    SceneLoadResult big = h.LoadText(level, "big.level");
    EXPECT_FALSE(big);
    EXPECT_EQ(big.error,
              "big.level:51: the scene would have more than 50000 objects with its prefabs' parts "
              "(the most a scene may have)");
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("emberwick-hostile-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Folder(const std::string& name) {
        fs::create_directories(dir_ / name);
        return dir_ / name;
    }
    fs::path dir_;
};

// A folder where a file is expected used to read as an empty file: no
// error, and an empty level or no controls.
TEST_F(HostileFiles, AFolderWhereAFileIsExpectedIsAnErrorNamingIt) {
    LogCapture capture;
    std::string text;
    EXPECT_EQ(TextFile::Read(Folder("x.level").string(), TextFile::kSceneLimit, text),
              "is a folder, not a file");

    Harness h(RegisterSceneTestComponents);
    const std::string level = Folder("levels/a.level").string();
    SceneLoadResult loaded = h.LoadFile(level);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error, level + ":0: is a folder, not a file");

    const std::string replay = Folder("walk.replay").string();
    auto script = ScriptedInputSource::LoadFile(replay);
    EXPECT_FALSE(script);
    EXPECT_EQ(script.error, replay + ": is a folder, not a file");

    const std::string controls = Folder("controls.cfg").string();
    auto config = InputConfig::LoadFile(controls);
    EXPECT_FALSE(config);
    EXPECT_EQ(config.error, controls + ": is a folder, not a file");

    const std::string clip = Folder("hero.anim").string();
    EXPECT_EQ(AnimationParser::LoadFile(clip).error, clip + ": is a folder, not a file");

    ModelLibrary models;
    models.SetDirectory(dir_.string());
    Folder("box.model");
    std::string error;
    EXPECT_EQ(models.Get("box", error), nullptr);
    EXPECT_EQ(error, (dir_ / "box.model").string() + ":0: is a folder, not a file");

    h.prefabs().SetDirectory(dir_.string());
    Folder("Gate.prefab");
    SceneLoadResult placed = h.LoadText("place Gate 0 0 0\n", "gate.level");
    EXPECT_FALSE(placed);
    EXPECT_NE(placed.error.find("Gate.prefab is a folder, not a file"), std::string::npos) << placed.error;
}

TEST_F(HostileFiles, FilesOverTheirLimitAreRefusedBeforeTheyAreRead) {
    const fs::path big = dir_ / "big.level";
    {
        std::ofstream out(big, std::ios::binary);
        const std::string line = "object A\n";
        for (std::size_t written = 0; written <= TextFile::kSceneLimit; written += line.size())
            out << line;
    }
    std::string text = "left over";
    const std::string problem = TextFile::Read(big.string(), TextFile::kSceneLimit, text);
    EXPECT_EQ(problem.rfind("is 1048581 bytes, more than the 1 MiB such a file may have", 0), 0u) << problem;
    EXPECT_TRUE(text.empty());
    Harness h(RegisterSceneTestComponents);
    EXPECT_FALSE(h.LoadFile(big.string()));
    SceneDocument doc;
    EXPECT_EQ(SceneParser::Parse(std::string(TextFile::kSceneLimit + 1, '#'), "text.level", doc),
              "text.level:0: the text is 1048577 bytes, more than the 1 MiB a scene may have");
    EXPECT_EQ(TextFile::Read((dir_ / "none.level").string(), TextFile::kSceneLimit, text), "no such file");
    EXPECT_EQ(TextFile::Read("/dev/null", TextFile::kSceneLimit, text), "is not a plain file");
}

// "0 window 2147483647 2147483647" in a replay aborted the game inside the GL driver.
TEST(HostileInput, WindowSizesAreRefusedOrBroughtWithinTheLimit) {
    for (const char* line : {"0 window 2147483647 2147483647", "0 window 16385 720", "0 window 1280 99999"}) {
        auto parsed = ScriptedInputSource::Parse(line, "big.replay");
        EXPECT_FALSE(parsed) << line;
        EXPECT_NE(parsed.error.find("big.replay:1: window size"), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find("is larger than 16384 on a side"), std::string::npos) << parsed.error;
    }
    EXPECT_TRUE(ScriptedInputSource::Parse("0 window 16384 16384", "edge.replay"));

    // A backend's event is brought within the limit instead.
    Input::Reset();
    LogCapture capture;
    Input::Push(InputEvent::WindowSize(2000000000, 300));
    Input::BeginFrame();
    EXPECT_EQ(Input::ScreenWidth(), Input::kMaxScreenSide);
    EXPECT_EQ(Input::ScreenHeight(), 300);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "larger than 16384"));
    Input::Reset();

    const struct {
        PictureSize wanted;
        int limit;
        PictureSize fitted;
    } fits[] = {
        {{1280, 720}, 16384, {1280, 720}},       {{2147483647, 2147483647}, 16384, {16384, 16384}},
        {{30000, 20000}, 16384, {16384, 10923}}, {{400, 100}, 96, {96, 24}},
        {{100000, 1}, 4096, {4096, 1}},          {{0, -5}, 4096, {1, 1}},
    };
    for (const auto& f : fits) {
        EXPECT_EQ(PictureSize::Fit(f.wanted, f.limit), f.fitted)
            << f.wanted.width << " x " << f.wanted.height << " within " << f.limit;
    }
}

TEST(HostileInput, StrictNumbersTakeWholeTextsInRangeOnly) {
    const struct {
        const char* text;
        bool ok;
        long long value;
    } ints[] = {
        {"120", true, 120},
        {"+7", true, 7},
        {"0", true, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"12abc", false, 0},
        {" 12", false, 0},
        {"-1", false, 0},
        {"1e3", false, 0},
        {"10000001", false, 0},
        {"99999999999", false, 0},
        {"99999999999999999999999", false, 0},
        {"10000000", true, 10000000},
    };
    for (const auto& c : ints) {
        long long value = -5;
        const std::string problem = StrictNumber::ParseInt(c.text, 0, 10000000, value);
        EXPECT_EQ(problem.empty(), c.ok) << c.text << ": " << problem;
        EXPECT_EQ(value, c.ok ? c.value : -5) << c.text;
        if (!c.ok) {
            EXPECT_EQ(problem, std::string("wants a whole number from 0 to 10000000, got '") + c.text + "'");
        }
    }
    const struct {
        const char* text;
        bool ok;
    } reals[] = {{"-35", true},    {"12.5", true},  {"1e2", true}, {"nan", false}, {"inf", false},
                 {"1e400", false}, {"5000", false}, {" 1", false}, {"1x", false},  {"", false}};
    for (const auto& c : reals) {
        double value = 0;
        EXPECT_EQ(StrictNumber::ParseFloat(c.text, -3600, 3600, value).empty(), c.ok) << c.text;
    }
}

}  // namespace
}  // namespace ew::test
