/*
 * Splits text into lines and words and converts numbers in both directions. Lines and Words return
 * views into the caller's text, so that text must outlive them. FormatFloat tests its own output
 * with ParseFloat, so a change to what one accepts affects the other.
 */
#include "engine/input/InputText.h"

#include "engine/core/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace ew {

namespace {

// Folds ASCII letters only and ignores the locale; other bytes pass through unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

bool InputText::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::vector<std::string_view> InputText::Words(std::string_view line) {
    // A '#' cuts the line even in the middle of a word: "key:A#x" gives "key:A".
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // Trailing blanks leave i equal to start, and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::vector<std::string_view> InputText::Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Uses <= so that the empty piece after a last '\n' is visited too. Empty text therefore gives
    // one empty line, while "a\n" gives "a" and an empty piece that is removed below.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    // A final newline does not start another line.
    if (!lines.empty() && lines.back().empty() && !text.empty() && text.back() == '\n') lines.pop_back();
    return lines;
}

std::optional<std::int64_t> InputText::ParseInt(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // from_chars does not accept a leading '+', so it is stripped first.
    if (word.front() == '+') word.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Requires the whole word to be consumed: "12x" stops at the x and fails, as does a value
    // beyond 64 bits.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<float> InputText::ParseFloat(std::string_view word) {
    // Floating-point from_chars is missing from the browser build's library, so
    // strtof on a terminated copy (the game never changes the C locale).
    if (word.empty() || IsSpace(word.front())) return std::nullopt;
    const std::string copy(word);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // Overflow comes back as infinity, so the finite test catches it along with literal "inf" and
    // "nan".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string InputText::FormatFloat(float value) {
    std::string text;
    // Tries 6 to 9 significant digits and stops at the first that reads back equal; nine are
    // enough for any finite float. 0.1f stops at 6 with "0.1", while 16777216 needs 8, since 6
    // digits read back as 16777200.
    for (int precision = 6; precision <= 9; ++precision) {
        std::ostringstream out;
        out << std::setprecision(precision) << value;
        text = out.str();
        const std::optional<float> back = ParseFloat(text);
        if (back && *back == value) break;
    }
    return text;
}

std::string InputText::ReadFile(const std::string& path, std::size_t limit, std::string& out) {
    return TextFile::Read(path, limit, out);
}

}  // namespace ew
