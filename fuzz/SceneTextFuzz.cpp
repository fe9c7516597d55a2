// Fuzz target: the scene, level and prefab text reader alone (SceneParser).
// Any input is refused with "fuzz.level:<line>: problem" or parses.
#include "engine/scene/SceneParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    ew::SceneDocument doc;
    const std::string error = ew::SceneParser::Parse(ew::fuzz::Text(data, size), "fuzz.level", doc);
    FUZZ_CHECK(error.empty() || error.rfind("fuzz.level:", 0) == 0);
    return 0;
}
