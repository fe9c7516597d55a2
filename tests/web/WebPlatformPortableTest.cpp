// The browser platform's arithmetic and maps, which build natively: canvas
// sizes and event positions, page options, key and pad codes, pad tracking.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/web/WebCanvasMetrics.h"
#include "engine/platform/web/WebGamepadTracker.h"
#include "engine/platform/web/WebInputMap.h"
#include "engine/platform/web/WebPageOptions.h"

namespace ew {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WebCanvasMetrics, BackingStoreIsCssSizeTimesCappedRatio) {
    struct Case {
        double w, h, ratio, cap;
        int pixelWidth, pixelHeight;
    };
    const Case cases[] = {
        {390, 844, 2.0, 0.0, 780, 1688},    // the phone of the browser test
        {390, 844, 3.0, 2.0, 780, 1688},    // ?dpr=2 on a ratio-3 phone
        {390, 844, 1.0, 2.0, 390, 844},     // a cap above the ratio changes nothing
        {390, 844, 2.75, 0.0, 1073, 2321},  // fractional ratios round
        {390, 844, 0.0, 0.0, 390, 844},     // a ratio that is not positive counts as 1
        {390, 844, kNaN, kInf, 390, 844},   // nor finite; an endless cap is no cap
        {390, 844, 2.0, -1.0, 780, 1688},   // a negative cap is no cap
        {0, 0, 2.0, 0.0, 2, 2},             // a hidden canvas still has pixels
    };
    for (const Case& c : cases) {
        const auto m = WebCanvasMetrics::Compute(c.w, c.h, c.ratio, c.cap);
        EXPECT_EQ(m.pixelWidth, c.pixelWidth) << c.w << " x " << c.h << " @" << c.ratio << " cap " << c.cap;
        EXPECT_EQ(m.pixelHeight, c.pixelHeight) << c.w << " x " << c.h << " @" << c.ratio << " cap " << c.cap;
    }
}

TEST(WebCanvasMetrics, EventPositionsBecomeBottomLeftPixels) {
    const auto m = WebCanvasMetrics::Compute(390, 844, 2.0, 0.0);
    EXPECT_EQ(m.ToPixels(100, 200), Vector2(200, 1288));
    EXPECT_EQ(m.ToPixels(0, 0), Vector2(0, 1688));     // top-left corner
    EXPECT_EQ(m.ToPixels(390, 844), Vector2(780, 0));  // bottom-right corner
    // Capped, the scale is the store's, not the device's.
    const auto capped = WebCanvasMetrics::Compute(390, 844, 3.0, 1.0);
    EXPECT_EQ(capped.ToPixels(100, 200), Vector2(100, 644));
}

TEST(WebPageOptions, ReadsTheAddressQuery) {
    const auto o = WebPageOptions::Parse("?level=Level-1-3&dpr=1.5&samples=0&echo-input&panel=SamplePanel");
    EXPECT_EQ(o.level, "Level-1-3");
    EXPECT_EQ(o.panel, "SamplePanel");
    EXPECT_DOUBLE_EQ(o.dprCap, 1.5);
    EXPECT_EQ(o.samples, 0);
    EXPECT_TRUE(o.echoInput);

    const auto none = WebPageOptions::Parse("");
    EXPECT_EQ(none.level, "");
    EXPECT_EQ(none.dprCap, 0.0);
    EXPECT_EQ(none.samples, -1);
    EXPECT_FALSE(none.echoInput);

    // Decoding, repeats (the last wins), unknown names, an explicit off.
    const auto odd = WebPageOptions::Parse("level=My%20Level&x=1&level=Two+Words&echo-input=0&&");
    EXPECT_EQ(odd.level, "Two Words");
    EXPECT_FALSE(odd.echoInput);
    // A name without a value is a switch for the game; one with a value is not.
    const auto switches = WebPageOptions::Parse("?no-training&x=1&level=a&echo-input");
    EXPECT_TRUE(switches.Has("no-training"));
    EXPECT_FALSE(switches.Has("x"));
    EXPECT_FALSE(switches.Has("echo-input"));
    EXPECT_FALSE(odd.Has("x"));
    EXPECT_EQ(WebPageOptions::Decode("100%"), "100%");
    EXPECT_EQ(WebPageOptions::Decode("%4"), "%4");
    EXPECT_EQ(WebPageOptions::Decode("%zz%41"), "%zzA");
}

TEST(WebPageOptions, BadValuesAreIgnoredWithAWarning) {
    for (const char* query : {"dpr=0", "dpr=-2", "dpr=abc", "dpr=2x", "dpr=", "dpr=inf", "dpr=nan"}) {
        LogCapture capture;
        EXPECT_EQ(WebPageOptions::Parse(query).dprCap, 0.0) << query;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "dpr=")) << query;
    }
    for (const char* query : {"samples=5", "samples=-1", "samples=", "samples=2.5", "samples=x"}) {
        LogCapture capture;
        EXPECT_EQ(WebPageOptions::Parse(query).samples, -1) << query;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "samples=")) << query;
    }
}

TEST(WebInputMap, KeyCodes) {
    struct Case {
        const char* code;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"KeyA", Key::A},
        {"KeyZ", Key::Z},
        {"Digit0", Key::Digit0},
        {"Digit9", Key::Digit9},
        {"Numpad7", Key::Keypad7},
        {"F1", Key::F1},
        {"F12", Key::F12},
        {"ArrowLeft", Key::Left},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::KeypadEnter},
        {"ShiftRight", Key::RightShift},
        {"Equal", Key::Equals},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"F01", std::nullopt},
        {"Key", std::nullopt},
        {"Keya", std::nullopt},
        {"KeyAB", std::nullopt},
        {"", std::nullopt},
        {"CapsLock", std::nullopt},
        {"a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebKeyFromCode(c.code), c.key) << "'" << c.code << "'";
}

TEST(WebInputMap, MouseButtonsAndPadIndices) {
    // Browser: 0 left, 1 middle, 2 right; ours: 0 left, 1 right, 2 middle.
    EXPECT_EQ(WebMouseButton(0), 0);
    EXPECT_EQ(WebMouseButton(1), 2);
    EXPECT_EQ(WebMouseButton(2), 1);
    EXPECT_EQ(WebMouseButton(4), 4);
    EXPECT_EQ(WebMouseButton(5), -1);
    EXPECT_EQ(WebMouseButton(-1), -1);
    EXPECT_EQ(WebPadButtonFromIndex(0), PadButton::A);
    EXPECT_EQ(WebPadButtonFromIndex(3), PadButton::Y);
    EXPECT_EQ(WebPadButtonFromIndex(6), std::nullopt);  // a trigger: an axis
    EXPECT_EQ(WebPadButtonFromIndex(9), PadButton::Start);
    EXPECT_EQ(WebPadButtonFromIndex(15), PadButton::DpadRight);
    EXPECT_EQ(WebPadButtonFromIndex(16), PadButton::Guide);
    EXPECT_EQ(WebPadButtonFromIndex(17), std::nullopt);
    EXPECT_EQ(WebPadAxisFromIndex(3), PadAxis::RightY);
    EXPECT_EQ(WebPadAxisFromIndex(4), std::nullopt);
}

TEST(WebGamepadTracker, ReportsChangesOnlyAndReleasesAPadThatGoes) {
    WebGamepadTracker tracker;
    std::vector<InputEvent> out;
    WebGamepadSample pad;
    pad.connected = true;
    pad.pressed[0] = true;  // A
    pad.axes[1] = -1.0f;    // left stick pushed up (the browser counts y down)
    pad.values[7] = 0.5f;   // right trigger half in
    tracker.Update(pad, out);
    const std::vector<InputEvent> first = {InputEvent::PadDown(PadButton::A),
                                           InputEvent::PadAxisMoved(PadAxis::LeftY, 1.0f),
                                           InputEvent::PadAxisMoved(PadAxis::TriggerRight, 0.5f)};
    EXPECT_EQ(out, first);

    // The same sample again, and a stick jitter below the threshold: nothing new.
    out.clear();
    pad.axes[1] = -1.0f + WebGamepadTracker::kAxisEpsilon / 2;
    tracker.Update(pad, out);
    EXPECT_TRUE(out.empty());

    // Bad values count as rest, out-of-range ones are clamped.
    out.clear();
    pad.axes[0] = std::numeric_limits<float>::quiet_NaN();
    pad.axes[2] = 3.0f;
    tracker.Update(pad, out);
    EXPECT_EQ(out, std::vector<InputEvent>{InputEvent::PadAxisMoved(PadAxis::RightX, 1.0f)});

    // The pad goes: held buttons are released, moved axes return to rest.
    out.clear();
    tracker.Update(WebGamepadSample{}, out);
    const std::vector<InputEvent> gone = {InputEvent::PadUp(PadButton::A),
                                          InputEvent::PadAxisMoved(PadAxis::LeftY, 0.0f),
                                          InputEvent::PadAxisMoved(PadAxis::RightX, 0.0f),
                                          InputEvent::PadAxisMoved(PadAxis::TriggerRight, 0.0f)};
    EXPECT_EQ(out, gone);
}

}  // namespace
}  // namespace ew
