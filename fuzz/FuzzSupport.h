#pragma once
// FuzzSupport: what the fuzz targets share. Each target is one file with
// LLVMFuzzerTestOneInput (libFuzzer's entry point) that hands the bytes to
// one loader and checks that it either refuses them with a message or gives
// a result the game can use. Built with clang's libFuzzer when EW_FUZZ is on;
// otherwise ReplayMain.cpp supplies a main() that runs the files it is given
// (the kept crash inputs and the seeds), so every build replays past faults.
//
// QuietLog() silences the log: loaders log every refusal, and a fuzzer makes
// millions of them. FUZZ_CHECK aborts (a crash libFuzzer reports) when a
// property that must hold does not.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace ew::fuzz {

// Installs a log sink that drops everything (once per process).
void QuietLog();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace ew::fuzz
