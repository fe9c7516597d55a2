// Fuzz target: the progress snapshot (SaveLoadData). What decodes must be
// the record whose encoding it is.
#include "fuzz/FuzzSupport.h"
#include "progress/SaveLoadData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    std::string error;
    const std::optional<NodesV1> nodes = SaveLoadData::Decode(ew::fuzz::Text(data, size), error);
    FUZZ_CHECK(nodes.has_value() == error.empty());
    if (!nodes) return 0;
    std::string again;
    const std::optional<NodesV1> back = SaveLoadData::Decode(SaveLoadData::Encode(*nodes), again);
    FUZZ_CHECK(back.has_value() && *back == *nodes);
    return 0;
}
