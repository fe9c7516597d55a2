/*
 * Turns timed input events into single text lines and back. Format writes the frame number
 * followed by the words for that kind of event. Parse takes a line already split into words and
 * checks the frame, the device, the action if the device has one, the word count and then the
 * values. Reader holds the shared count and number checks and writes into the problem string Parse
 * was given, so a failed step only has to return false. The output event is assigned only after
 * every check has passed, so a failure leaves it as it was.
 */
#include "engine/input/InputEventText.h"

#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputText.h"

namespace ew {

namespace {

// Goes through FormatFloat so that Number reads back the identical coordinates.
std::string Position(Vector2 at) {
    return InputText::FormatFloat(at.x) + " " + InputText::FormatFloat(at.y);
}

// Reads the words of one event after its frame number, checking counts and numbers.
class Reader {
public:
    // Keeps references, not copies: both the word list and the problem string must outlive the
    // Reader.
    Reader(const std::vector<std::string_view>& words, std::string& problem)
        : words_(words), problem_(problem) {}

    // The event words must be exactly `count` more after the device and action.
    bool Expect(std::size_t count, const char* usage) {
        // The 3 stands for frame, device and action. "90 mouse down 0 300 200" has six words, so
        // it passes with a count of 3. The message reads words 1 and 2, so the caller must already
        // know that at least three words exist.
        if (words_.size() != 3 + count) {
            problem_ = Log::Join("wrong number of values: '", words_[1], " ", words_[2], "' takes ", usage);
            return false;
        }
        return true;
    }

    // Does not check the index, so the word count has to be verified before this is called; the
    // same holds for Int and Pointer.
    std::optional<float> Number(std::size_t i) {
        std::optional<float> value = InputText::ParseFloat(words_[i]);
        if (!value) problem_ = Log::Join("bad number '", words_[i], "'");
        return value;
    }

    std::optional<int> Int(std::size_t i) {
        const std::optional<std::int64_t> value = InputText::ParseInt(words_[i]);
        // ParseInt yields 64 bits, so the range is tested before narrowing: 3000000000 parses but
        // does not fit a 32-bit int and is refused instead of wrapping.
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
            problem_ = Log::Join("bad whole number '", words_[i], "'");
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    // "<index> <x> <y>" from word 3 on.
    bool Pointer(InputEvent& event) {
        const std::optional<int> index = Int(3);
        if (!index) return false;
        const std::optional<float> x = Number(4);
        if (!x) return false;
        const std::optional<float> y = Number(5);
        if (!y) return false;
        // The event is filled in only once all three numbers are good. Its type is not touched;
        // the caller sets that.
        event.index = *index;
        event.position = Vector2(*x, *y);
        return true;
    }

private:
    const std::vector<std::string_view>& words_;
    std::string& problem_;
};

// Always returns false, so a caller can set the message and leave in one return statement.
bool UnknownAction(std::string_view device, std::string_view action, const char* expected,
                   std::string& problem) {
    problem = Log::Join("unknown ", device, " action '", action, "' (expected ", expected, ")");
    return false;
}

}  // namespace

std::string InputEventText::Format(const TimedInputEvent& timed) {
    const InputEvent& e = timed.event;
    std::string text = std::to_string(timed.frame) + " ";
    switch (e.type) {
        case InputEventType::KeyDown:
            return text + "key down " + KeyName(e.key);
        case InputEventType::KeyUp:
            return text + "key up " + KeyName(e.key);
        case InputEventType::PadButtonDown:
            return text + "pad down " + PadButtonName(e.padButton);
        case InputEventType::PadButtonUp:
            return text + "pad up " + PadButtonName(e.padButton);
        case InputEventType::PadAxisValue:
            return text + "pad axis " + PadAxisName(e.padAxis) + " " + InputText::FormatFloat(e.value);
        case InputEventType::MouseButtonDown:
            return text + "mouse down " + std::to_string(e.index) + " " + Position(e.position);
        case InputEventType::MouseButtonUp:
            return text + "mouse up " + std::to_string(e.index) + " " + Position(e.position);
        case InputEventType::MouseMove:
            return text + "mouse move " + Position(e.position);
        case InputEventType::TouchDown:
            return text + "touch down " + std::to_string(e.index) + " " + Position(e.position);
        case InputEventType::TouchMove:
            return text + "touch move " + std::to_string(e.index) + " " + Position(e.position);
        case InputEventType::TouchUp:
            return text + "touch up " + std::to_string(e.index) + " " + Position(e.position);
        case InputEventType::TouchCancel:
            return text + "touch cancel " + std::to_string(e.index) + " " + Position(e.position);
        case InputEventType::WindowSize:
            return text + "window " + std::to_string(e.width) + " " + std::to_string(e.height);
    }
    // Reached when the type matches no case above. The raw number goes after a '#', which Words
    // treats as the start of a comment.
    return text + "# unknown event type " + std::to_string(static_cast<int>(e.type));
}

bool InputEventText::Parse(const std::vector<std::string_view>& words, TimedInputEvent& out,
                           std::string& problem) {
    // The empty check comes first because words[0] does not exist in an empty list; that case then
    // shares the bad-number message with an empty quoted word.
    const std::optional<std::int64_t> frame = words.empty() ? std::nullopt : InputText::ParseInt(words[0]);
    if (!frame || *frame < 0) {
        problem = Log::Join("bad frame number '", words.empty() ? "" : words[0],
                            "' (expected a whole number, 0 or more)");
        return false;
    }
    if (words.size() < 2) {
        problem = "missing event after the frame number";
        return false;
    }
    const std::string_view device = words[1];
    Reader read(words, problem);
    InputEvent e;

    // Handled apart from the other devices because it has no action word: the width is already
    // word 2, and the total is four words, as in "0 window 1280 720".
    if (device == "window") {
        if (words.size() != 4) {
            problem = "wrong number of values: 'window' takes <width> <height>";
            return false;
        }
        const std::optional<int> w = read.Int(2);
        if (!w) return false;
        const std::optional<int> h = read.Int(3);
        if (!h) return false;
        // Zero is refused along with negatives, so both sides are at least 1; a side of exactly
        // kMaxScreenSide still passes the next test.
        if (*w <= 0 || *h <= 0) {
            problem = Log::Join("window size ", *w, " x ", *h, " is not positive");
            return false;
        }
        if (*w > Input::kMaxScreenSide || *h > Input::kMaxScreenSide) {
            problem = Log::Join("window size ", *w, " x ", *h, " is larger than ", Input::kMaxScreenSide,
                                " on a side");
            return false;
        }
        out = {*frame, InputEvent::WindowSize(*w, *h)};
        return true;
    }

    // Leaves only four possible devices, which is why the final else further down can assume
    // touch.
    if (device != "key" && device != "pad" && device != "mouse" && device != "touch") {
        problem = Log::Join("unknown device '", device, "' (expected key, pad, mouse, touch or window)");
        return false;
    }
    // Guards words[2] here and in Expect, which quotes the action in its message.
    if (words.size() < 3) {
        problem = Log::Join("missing action after '", device, "'");
        return false;
    }
    const std::string_view action = words[2];

    if (device == "key") {
        const bool down = action == "down";
        // After this line, not down means up. Device and action words are compared exactly, so
        // "Down" is an unknown action even though key names ignore case.
        if (!down && action != "up") return UnknownAction(device, action, "down or up", problem);
        if (!read.Expect(1, "a key name")) return false;
        const std::optional<Key> key = ParseKey(words[3]);
        if (!key) {
            problem = Log::Join("unknown key name '", words[3], "'");
            return false;
        }
        e = down ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key);
    } else if (device == "pad") {
        if (action == "axis") {
            // The count is checked before words 3 and 4 are read: "30 pad axis LeftY 0.75" has
            // five words, 3 + 2.
            if (!read.Expect(2, "an axis name and a value")) return false;
            const std::optional<PadAxis> axis = ParsePadAxis(words[3]);
            if (!axis) {
                problem = Log::Join("unknown pad axis name '", words[3], "'");
                return false;
            }
            const std::optional<float> value = read.Number(4);
            if (!value) return false;
            // Both ends are allowed. Two comparisons are enough because ParseFloat has already
            // refused NaN, which would slip past both.
            if (*value < -1.0f || *value > 1.0f) {
                problem = Log::Join("pad axis value ", words[4], " is outside -1..1");
                return false;
            }
            e = InputEvent::PadAxisMoved(*axis, *value);
        } else {
            const bool down = action == "down";
            if (!down && action != "up") return UnknownAction(device, action, "down, up or axis", problem);
            if (!read.Expect(1, "a pad button name")) return false;
            const std::optional<PadButton> button = ParsePadButton(words[3]);
            if (!button) {
                problem = Log::Join("unknown pad button name '", words[3], "'");
                return false;
            }
            e = down ? InputEvent::PadDown(*button) : InputEvent::PadUp(*button);
        }
    } else if (device == "mouse") {
        // A move carries no button, so its coordinates sit at words 3 and 4 and Pointer, which
        // expects an index first, cannot be used.
        if (action == "move") {
            if (words.size() != 5) {
                problem = "wrong number of values: 'mouse move' takes <x> <y>";
                return false;
            }
            const std::optional<float> x = read.Number(3);
            if (!x) return false;
            const std::optional<float> y = read.Number(4);
            if (!y) return false;
            e = InputEvent::MouseMove(Vector2(*x, *y));
        } else {
            const bool down = action == "down";
            if (!down && action != "up") return UnknownAction(device, action, "down, up or move", problem);
            // The order matters: Expect proves that words 3 to 5 exist before Pointer reads them.
            if (!read.Expect(3, "<button> <x> <y>") || !read.Pointer(e)) return false;
            // Valid buttons run from 0 to kMouseButtonCount - 1. Pointer has already stored the
            // index in the local event, but a refusal here still leaves the caller's output alone.
            if (e.index < 0 || e.index >= Input::kMouseButtonCount) {
                problem = Log::Join("mouse button ", e.index, " is out of range (0 to ",
                                    Input::kMouseButtonCount - 1, ")");
                return false;
            }
            // Pointer filled the index and position of a default event, so adding the type gives
            // the same value as the MouseDown or MouseUp factory.
            e.type = down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp;
        }
    } else {  // touch
        // Has no initial value because each branch below either assigns it or returns. The action
        // is settled before the word count, so a misspelt action is reported as such even when
        // values are missing too.
        InputEventType type;
        if (action == "down") {
            type = InputEventType::TouchDown;
        } else if (action == "move") {
            type = InputEventType::TouchMove;
        } else if (action == "up") {
            type = InputEventType::TouchUp;
        } else if (action == "cancel") {
            type = InputEventType::TouchCancel;
        } else {
            return UnknownAction(device, action, "down, move, up or cancel", problem);
        }
        // Unlike the mouse button, the finger id has no range test here; whatever fits an int is
        // accepted.
        if (!read.Expect(3, "<finger> <x> <y>") || !read.Pointer(e)) return false;
        e.type = type;
    }
    out = {*frame, e};
    return true;
}

}  // namespace ew
