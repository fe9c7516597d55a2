// Fuzz target: an animation file (clips and animator controllers).
#include "engine/anim/AnimationParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    const ew::AnimationFile file = ew::AnimationParser::Parse(ew::fuzz::Text(data, size), "fuzz.anim");
    FUZZ_CHECK(file.ok() || file.error.rfind("fuzz.anim:", 0) == 0);
    return 0;
}
