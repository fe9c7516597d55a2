// Fuzz target: a .model file, parsed and given its meshes as the game's
// model library does.
#include "engine/render/ModelLibrary.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    ew::ModelLibrary library;
    const std::string error = library.AddText("fuzz", ew::fuzz::Text(data, size), "fuzz.model");
    std::string again;
    FUZZ_CHECK(error.empty() == (library.Get("fuzz", again) != nullptr));
    return 0;
}
