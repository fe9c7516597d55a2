// Fuzz target: a film's timeline (assets/films/*.film), parsed and, when it
// makes a film, sampled at moments across it as the player would.
#include "engine/film/FilmParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    const ew::FilmParseResult parsed = ew::FilmParser::Parse(ew::fuzz::Text(data, size), "fuzz.film");
    if (!parsed.ok()) {
        // Refused with its file and line, holding nothing.
        FUZZ_CHECK(parsed.error.rfind("fuzz.film:", 0) == 0);
        FUZZ_CHECK(parsed.film.shots.empty() && parsed.film.actors.empty());
        return 0;
    }
    // A film that parses has shots end to end over its whole length.
    FUZZ_CHECK(!parsed.film.shots.empty() && parsed.film.shots.front().start == 0.0f);
    FUZZ_CHECK(parsed.film.shots.back().end == parsed.film.length);
    ew::FilmParser::Fuzz(data, size);
    return 0;
}
