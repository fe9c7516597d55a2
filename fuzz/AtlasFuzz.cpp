// Fuzz target: a sprite atlas description (SpriteAtlas). What parses must
// find every sprite it names.
#include "engine/ui/SpriteAtlas.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    std::string error;
    auto atlas = ew::SpriteAtlas::Parse(std::string(ew::fuzz::Text(data, size)), "fuzz.atlas", error);
    FUZZ_CHECK(atlas != nullptr || error.rfind("fuzz.atlas:", 0) == 0);
    if (!atlas) return 0;
    for (const std::string& name : atlas->SpriteNames())
        FUZZ_CHECK(atlas->Find(name) != nullptr);
    return 0;
}
