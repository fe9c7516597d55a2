#pragma once
// InputText: the small text helpers shared by the input name tables, the
// control config and the event scripts: case-insensitive name comparison,
// splitting a line into words (a '#' starts a comment), and number reading and
// writing that round-trips exactly.
//
// Use: InputText::Words("button Submit key:Return  # ok") gives three words.
// ParseInt/ParseFloat return std::nullopt for anything that is not wholly a
// number (trailing junk, empty text, overflow, NaN or infinity).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

class InputText {
public:
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    // The words of one line, up to a '#' comment.
    static std::vector<std::string_view> Words(std::string_view line);
    // The text split at '\n' (a trailing '\r' is dropped, so CRLF files read the same).
    static std::vector<std::string_view> Lines(std::string_view text);
    static std::optional<std::int64_t> ParseInt(std::string_view word);
    static std::optional<float> ParseFloat(std::string_view word);
    // The shortest decimal text that reads back as exactly the same float.
    static std::string FormatFloat(float value);
    // Reads a whole file of at most `limit` bytes (TextFile); "" or the problem.
    static std::string ReadFile(const std::string& path, std::size_t limit, std::string& out);
};

}  // namespace ew
