// Fuzz target: the preference document. What decodes must encode again and
// decode to the same entries, so a document the game accepted once is never
// turned into one it refuses (and moves aside) on the next start.
#include "engine/prefs/PreferenceDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    const ew::PreferenceDocument::Decoded decoded =
        ew::PreferenceDocument::Decode(ew::fuzz::Text(data, size));
    if (!decoded.ok) return 0;
    const ew::PreferenceDocument::Decoded again =
        ew::PreferenceDocument::Decode(ew::PreferenceDocument::Encode(decoded.entries));
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.entries == decoded.entries);
    return 0;
}
