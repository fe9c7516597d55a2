// Fuzz target: the controls file (InputConfig). What parses is installed and
// its controls are read once.
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "fuzz/FuzzSupport.h"

// Parses the bytes as a controls file, looks up each button by its name, then installs the config
// in Input and checks that each axis reads within -1 to 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    auto parsed = ew::InputConfig::Parse(ew::fuzz::Text(data, size), "fuzz.cfg");
    FUZZ_CHECK(parsed || parsed.error.rfind("fuzz.cfg:", 0) == 0);
    if (!parsed) return 0;
    for (const ew::InputControl& button : parsed->Buttons())
        FUZZ_CHECK(parsed->FindButton(button.name) != nullptr);
    // Taken before the config is moved into Input, after which parsed must not be read.
    const std::vector<ew::InputControl> axes = parsed->Axes();
    ew::Input::SetConfig(std::move(*parsed));
    ew::Input::BeginFrame();
    for (const ew::InputControl& axis : axes) {
        const float value = ew::Input::GetAxisRaw(axis.name);
        FUZZ_CHECK(value >= -1.0f && value <= 1.0f);
    }
    ew::Input::Reset();
    return 0;
}
