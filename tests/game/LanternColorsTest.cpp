/*
 * Checks colour arithmetic on plain values, with no world or frame loop: the order of the
 * lantern's colours, the sum of light and carried orb, and tolerant comparison. The ghost cell
 * tests go on from a cell's colour to its look and from that look to its glow, so the second
 * result depends on the first. The last test covers colours read from text, where a bad entry is
 * logged and dropped and its neighbours are kept.
 */
#include <gtest/gtest.h>

#include "board/ColorNames.h"
#include "board/GhostCellLook.h"
#include "engine/core/Log.h"
#include "hero/LanternColors.h"

namespace {

using ew::Color;

TEST(LanternColors, CyclesInBothOrders) {
    LightState s = LightState::Red;
    const LightState right[] = {LightState::Green, LightState::Blue, LightState::Red};
    for (LightState expected : right) {
        const LightState before = s;
        s = LanternColors::Next(s, true);
        EXPECT_EQ(s, expected);
        EXPECT_EQ(LanternColors::Previous(s, true), before);
    }
    // The state carries over from the first loop, which ended a full circle round on Red; the
    // left-hand order starts from there.
    const LightState left[] = {LightState::Blue, LightState::Green, LightState::Red};
    for (LightState expected : left) {
        const LightState before = s;
        s = LanternColors::Next(s, false);
        EXPECT_EQ(s, expected);
        EXPECT_EQ(LanternColors::Previous(s, false), before);
    }
}

// Channels add and stop at 1: 0.5 + 0.75 = 1.25 gives 1. Black adds nothing, so it can stand for
// no orb.
TEST(LanternColors, CarriedOrbSumsCapAtOne) {
    const Color green = Color::Green();
    EXPECT_EQ(LanternColors::NewColor(Color::Red(), green), Color(1, 1, 0, 1));
    EXPECT_EQ(LanternColors::NewColor(Color::Blue(), green), Color(0, 1, 1, 1));
    EXPECT_EQ(LanternColors::NewColor(Color::Green(), green), Color::Green());
    EXPECT_EQ(LanternColors::NewColor(Color::Blue(), Color::Red()), Color(1, 0, 1, 1));
    EXPECT_EQ(LanternColors::NewColor(Color::Red(), Color::Black()), Color::Red());
    // Alpha is always 1, whatever the inputs carry.
    EXPECT_EQ(LanternColors::NewColor(Color(0.5f, 0, 0, 0.2f), Color(0.75f, 0, 0, 0)), Color(1, 0, 0, 1));
}

TEST(LanternColors, ContainsUsesTolerantEquality) {
    const std::vector<Color> set = {Color::Red(), Color(1, 1, 0, 1)};
    // The green channel is off by about 0.000001, which an exact comparison would reject.
    EXPECT_TRUE(LanternColors::Contains(set, Color(1, 1.000001f, 0, 1)));
    EXPECT_FALSE(LanternColors::Contains(set, Color::Blue()));
    EXPECT_FALSE(LanternColors::Contains({}, Color::Red()));
    EXPECT_TRUE(LanternColors::IsBlack(Color::Black()));
    EXPECT_FALSE(LanternColors::IsBlack(Color::Clear()));
}

TEST(LanternColors, LerpClampsItsFactor) {
    EXPECT_EQ(LanternColors::Lerp(Color::Red(), Color::Blue(), 0.5f), Color(0.5f, 0, 0.5f, 1));
    // Unclamped, a factor of 2 would overshoot to red -1 and blue 2.
    EXPECT_EQ(LanternColors::Lerp(Color::Red(), Color::Blue(), 2.0f), Color::Blue());
    EXPECT_EQ(LanternColors::Lerp(Color::Red(), Color::Blue(), -1.0f), Color::Red());
}

TEST(GhostCellLook, LookAndGlowColours) {
    // The decimals are steps of 1/255: 180 and 40 here, 255 and 80 with the flag set.
    EXPECT_EQ(GhostCellLook::GenerateColor(Color::Red(), false),
              Color(0.7058824f, 0.15686275f, 0.15686275f, 1));
    EXPECT_EQ(GhostCellLook::GenerateColor(Color::Red(), true), Color(1, 0.3137255f, 0.3137255f, 1));
    EXPECT_EQ(GhostCellLook::GenerateColor(Color(1, 1, 0, 0.3f), false),
              Color(0.7058824f, 0.7058824f, 0.15686275f, 1));
    const Color look = GhostCellLook::GenerateColor(Color::Blue(), true);
    // Only the full blue channel glows, at 70/255; the 80/255 in red and green adds none.
    EXPECT_EQ(GhostCellLook::EmissionFor(look), Color(0, 0, 0.27450982f, 1));
}

TEST(ColorNames, NamesNumbersAndBadTexts) {
    const std::pair<const char*, Color> good[] = {
        {"red", Color::Red()},       {"yellow", Color(1, 1, 0, 1)},
        {"cyan", Color(0, 1, 1, 1)}, {"magenta", Color(1, 0, 1, 1)},
        {"0 0 1", Color::Blue()},    {"1 0.5 0 0.25", Color(1, 0.5f, 0, 0.25f)},
    };
    for (const auto& [text, expected] : good) {
        Color c;
        EXPECT_TRUE(ColorNames::Parse(text, c)) << text;
        EXPECT_EQ(c, expected) << text;
    }
    ew::LogCapture capture;
    // Two numbers are too few and five too many; the two good names keep their order.
    const std::vector<Color> list =
        ColorNames::ParseList({"green", "purple", "1 0", "1 0 0 1 1", "blue"}, "cell");
    EXPECT_EQ(list, (std::vector<Color>{Color::Green(), Color::Blue()}));
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "cell: not a colour: 'purple'"));
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "'1 0'"));
}

}  // namespace
