#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"

namespace ew {
namespace {

TEST(InputConfig, ReadsBindingsSignsCommentsAndCrlf) {
    const auto config = InputConfig::Parse(
        "# controls\r\n"
        "button Submit key:return  key:KeypadEnter pad:a  # case-insensitive device names\r\n"
        "\r\n"
        "axis Vertical +key:Up -key:S pad:LeftY -pad:RightY +pad:DpadUp\r\n"
        "button Fire -pad:TriggerLeft\r\n",
        "c.cfg");
    ASSERT_TRUE(config) << config.error;
    const InputControl* submit = config->FindButton("Submit");
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->line, 2);
    ASSERT_EQ(submit->bindings.size(), 3u);
    EXPECT_EQ(submit->bindings[0].ToText(), "key:Return");
    EXPECT_EQ(submit->bindings[2].ToText(), "pad:A");

    const InputControl* vertical = config->FindAxis("Vertical");
    ASSERT_NE(vertical, nullptr);
    std::string texts;
    for (const InputBinding& binding : vertical->bindings)
        texts += binding.ToText() + " ";
    EXPECT_EQ(texts, "+key:Up -key:S +pad:LeftY -pad:RightY +pad:DpadUp ");
    EXPECT_EQ(config->FindButton("Vertical"), nullptr);
    EXPECT_EQ(config->FindButton("submit"), nullptr);  // control names are exact
    EXPECT_EQ(config->FindButton("Fire")->bindings[0].ToText(), "-pad:TriggerLeft");
}

TEST(InputConfig, ErrorsNameFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"buton Submit key:Return", "pads.cfg:1: unknown word 'buton'"},
        {"\n  button Submit\n", "pads.cfg:2: malformed line: expected 'button <Name> <binding>...'"},
        {"axis", "pads.cfg:1: malformed line: expected 'axis <Name>"},
        {"button Sub-mit key:Return", "pads.cfg:1: malformed button name 'Sub-mit'"},
        {"button Submit Return", "pads.cfg:1: malformed binding 'Return' (expected device:Name"},
        {"button Submit key:", "pads.cfg:1: malformed binding 'key:'"},
        {"button Submit joy:A", "pads.cfg:1: unknown device 'joy' in 'joy:A'"},
        {"button Submit key:Retrun", "pads.cfg:1: unknown key name 'Retrun'"},
        {"button Submit pad:Q", "pads.cfg:1: unknown pad button or axis name 'Q'"},
        {"axis Vertical key:Up", "pads.cfg:1: 'key:Up' in an axis needs + or -"},
        {"button Submit +key:Return",
         "pads.cfg:1: '+key:Return': a key or pad button in a button takes no sign"},
        {"button Fire pad:TriggerRight",
         "pads.cfg:1: 'pad:TriggerRight': a pad axis in a button needs + or -"},
        {"button Submit key:Return\n# again\nbutton Submit pad:A",
         "pads.cfg:3: duplicate button 'Submit' (first defined on line 1)"},
        {"axis Hint +key:H\naxis Hint +pad:X", "pads.cfg:2: duplicate axis 'Hint' (first defined on line 1)"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        const auto config = InputConfig::Parse(c.text, "pads.cfg");
        EXPECT_FALSE(config) << c.text;
        EXPECT_NE(config.error.find(c.message), std::string::npos) << "got: " << config.error;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.text;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.text;
    }
}

TEST(InputConfig, MissingFileFailsWithItsPath) {
    LogCapture capture;
    const auto config = InputConfig::LoadFile("/nonexistent/controls.cfg");
    EXPECT_FALSE(config);
    EXPECT_EQ(config.error, "/nonexistent/controls.cfg: no such file");
}

TEST(InputConfig, GameControlsFileDefinesEveryNameTheGameReads) {
    const auto config = InputConfig::LoadFile(EW_SOURCE_DIR "/assets/input/controls.cfg");
    ASSERT_TRUE(config) << config.error;
    for (const char* name : {"Cancel", "CancelJS", "B", "Y", "Submit", "ChangeLight", "Hint"}) {
        EXPECT_NE(config->FindButton(name), nullptr) << "button " << name;
    }
    for (const char* name : {"ChangeLight", "Hint", "Vertical", "VerticalJS", "Horizontal"}) {
        EXPECT_NE(config->FindAxis(name), nullptr) << "axis " << name;
    }

    // A few bindings the game relies on, read through Input.
    Input::Reset();
    Input::SetConfig(*config);
    Input::Push(InputEvent::KeyDown(Key::KeypadEnter));
    Input::Push(InputEvent::KeyDown(Key::W));
    Input::Push(InputEvent::KeyDown(Key::Left));
    Input::Push(InputEvent::PadAxisMoved(PadAxis::LeftY, -0.8f));
    Input::Push(InputEvent::PadDown(PadButton::B));
    Input::Push(InputEvent::PadDown(PadButton::LeftShoulder));
    Input::Push(InputEvent::KeyDown(Key::Escape));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::GetAxisRaw("VerticalJS"), -1.0f);
    EXPECT_TRUE(Input::GetButtonDown("CancelJS"));
    EXPECT_TRUE(Input::GetButtonDown("B"));
    EXPECT_TRUE(Input::GetButtonDown("ChangeLight"));
    EXPECT_EQ(Input::GetAxisRaw("ChangeLight"), -1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::GetButton("Hint"));
    Input::Reset();
}

}  // namespace
}  // namespace ew
