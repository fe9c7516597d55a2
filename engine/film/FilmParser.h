#pragma once
// FilmParser: reads a film's timeline file (assets/films/*.film; the format
// is in assets/films/README.md) into a FilmTimeline.
//
//   FilmParseResult parsed = FilmParser::Parse(text, "opening.film");
//   if (!parsed.ok()) show(parsed.error);     // "opening.film:12: problem"
//   FilmParseResult file = FilmParser::LoadFile(path);
//
// Bad input: the first problem (an unknown statement, a missing or extra
// value, a number or colour that is not one, a time outside the film, keys
// or shots out of order, a gap between shots, moves of one actor that
// overlap, a clip or block that is not known or not closed, more than the
// limits below) refuses the whole film with one message naming the file and
// line. Parse never logs, throws or reads past its text, so a fuzzer can
// call it with any bytes (Fuzz below); LoadFile's callers log the error.
// Whether the models and clips a film names exist is asked when it is
// played (FilmPlayer::Prepare), not here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/film/FilmTimeline.h"

namespace ew {

struct FilmParseResult {
    FilmTimeline film;
    std::string error;
    bool ok() const { return error.empty(); }
};

class FilmParser {
public:
    // Limits that keep a hostile file small to hold and quick to play.
    static constexpr float kMaxLength = 600.0f;           // seconds
    static constexpr std::size_t kMaxStatements = 20000;  // of all kinds together
    static constexpr float kMaxCoordinate = 100000.0f;
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;  // 1 MiB (a film is ~10 KB)

    static FilmParseResult Parse(std::string_view text, std::string_view fileName);
    // Read through TextFile: a missing, oversized or unreadable file fails as
    // "path: problem".
    static FilmParseResult LoadFile(const std::string& path);
    // The fuzzing entry point: parses the bytes and, when they make a film,
    // samples it at a few moments. Always returns 0.
    static int Fuzz(const std::uint8_t* data, std::size_t size);
};

}  // namespace ew
