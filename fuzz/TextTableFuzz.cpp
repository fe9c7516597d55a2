// Fuzz target: the text table (LocalizationTable). Any text reads into a map
// (an empty key is allowed: a row that starts with a tab has one).
#include "fuzz/FuzzSupport.h"
#include "localization/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    LocalizeMap table;
    LocalizationTable::Read(ew::fuzz::Text(data, size), table);
    std::size_t texts = 0;
    for (const auto& [key, byLanguage] : table)
        texts += byLanguage.size();
    FUZZ_CHECK(texts <= size);
    return 0;
}
