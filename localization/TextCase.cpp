/*
 * Changes the case of UTF-8 text one code point at a time. Convert walks the bytes, Decode reads a
 * code point and moves the index on, the caller's map picks the new letter through UpperOf or
 * LowerOf, and Encode appends it. Bytes that Decode refuses are copied singly, so the walk always
 * advances and reaches the end.
 */
#include "localization/TextCase.h"

#include <cstdint>

namespace {

// One code point from `text` at `i`, or -1 (and one byte) when the bytes
// there are not valid UTF-8.
int32_t Decode(std::string_view text, std::size_t& i) {
    // char may be signed, and then bytes from 0x80 up would be negative and pass the ASCII test.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    int32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Over-long forms and surrogates are not valid UTF-8.
    static constexpr int32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Bytes C0 AF, for instance, give 0x2F in length 2, below the smallest 0x80, so they are
    // refused.
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(length);
    return code;
}

// ё, 0x0451, takes two bytes: 0x11 above the low six bits gives D1, and the low six, also 0x11,
// give 91.
void Encode(int32_t code, std::string& out) {
    const auto put = [&](int32_t value) { out.push_back(static_cast<char>(value)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

// Latin Extended-A pairs its letters as (upper, lower) from an even code
// point, except from U+0139 to U+0148 and from U+0179 to U+017E, where the
// upper letter sits on the odd one.
bool UpperOnOdd(int32_t code) {
    return (code >= 0x0139 && code <= 0x0148) || (code >= 0x0179 && code <= 0x017E);
}
// The excluded points sit inside the block but do not pair with a neighbour: 0x0130 and 0x0131 go
// with plain i and I, 0x0178 with 0x00FF.
bool InExtendedAPairs(int32_t code) {
    return code >= 0x0100 && code <= 0x017E && code != 0x0130 && code != 0x0131 && code != 0x0138 &&
           code != 0x0149 && code != 0x0178;
}

int32_t UpperOf(int32_t c, bool turkish) {
    if (c >= 'a' && c <= 'z') return (turkish && c == 'i') ? 0x0130 : c - 0x20;
    // 0x00F7 is the division sign, in the middle of the letters; LowerOf leaves out the
    // multiplication sign 0x00D7 likewise.
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return c - 0x20;
    if (c == 0x00FF) return 0x0178;  // ÿ
    if (c == 0x0131) return 'I';     // dotless ı
    if (c == 0x017F) return 'S';     // long s
    if (InExtendedAPairs(c)) {
        // 0x0101 is odd and becomes 0x0100; 0x013A lies where capitals are odd, so being even it
        // becomes 0x0139.
        const bool lower = UpperOnOdd(c) ? (c % 2 == 0) : (c % 2 == 1);
        return lower ? c - 1 : c;
    }
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;  // full-width a-z
    return c;
}

int32_t LowerOf(int32_t c, bool turkish) {
    if (c >= 'A' && c <= 'Z') return (turkish && c == 'I') ? 0x0131 : c + 0x20;
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;
    if (c == 0x0178) return 0x00FF;  // Ÿ
    if (c == 0x0130) return 'i';     // dotted İ
    if (InExtendedAPairs(c)) {
        const bool upper = UpperOnOdd(c) ? (c % 2 == 1) : (c % 2 == 0);
        return upper ? c + 1 : c;
    }
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;  // full-width A-Z
    return c;
}

// The map appends to the output itself rather than returning a code point, so one letter can
// become two, as ß does.
template <class Map>
std::string Convert(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const int32_t code = Decode(text, i);
        if (code < 0) {
            // Decode has moved i by one byte only, so after C3 41 fails, C3 is copied and 41 is
            // read afresh as "A".
            out.push_back(text[at]);
            continue;
        }
        map(code, out);
    }
    return out;
}

}  // namespace

std::string TextCase::Upper(std::string_view utf8, bool turkish) {
    return Convert(utf8, [turkish](int32_t code, std::string& out) {
        // The German sharp s has no upper-case letter in everyday writing.
        if (code == 0x00DF) {
            out += "SS";
            return;
        }
        Encode(UpperOf(code, turkish), out);
    });
}

std::string TextCase::Lower(std::string_view utf8, bool turkish) {
    return Convert(utf8, [turkish](int32_t code, std::string& out) { Encode(LowerOf(code, turkish), out); });
}
