/*
 * Silences the log through a static's initialiser, so later calls install nothing again.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

namespace ew::fuzz {

void QuietLog() {
    static const bool installed = [] {
        Log::SetSink([](LogLevel, const std::string&) {});
        return true;
    }();
    (void)installed;
}

}  // namespace ew::fuzz
