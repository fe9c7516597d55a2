/*
 * Converts between UTF-8 bytes and code points. The returning Decode forwards to the one that
 * fills a caller's vector, which walks the text once and picks each sequence's length from its
 * lead byte. Append goes the other way, adding one code point's bytes to a string.
 */
#include "engine/ui/Utf8.h"

#include <string>

namespace ew {

std::vector<char32_t> Utf8::Decode(std::string_view text) {
    std::vector<char32_t> out;
    Decode(text, out);
    return out;
}

void Utf8::Decode(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    // The cast keeps bytes from 0x80 up positive where char is signed, so the comparison and mask
    // tests below hold.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        int length = 0;
        char32_t point = 0, minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // minimum is the smallest point that needs this length: C1 81 gives 0x41, below 0x80,
            // so it is refused as overlong.
            length = 2, point = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07u, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int taken = 1;
        for (; taken < length && i + static_cast<std::size_t>(taken) < text.size(); ++taken) {
            const unsigned char next = byte(i + static_cast<std::size_t>(taken));
            if ((next & 0xC0) != 0x80) break;
            point = (point << 6) | (next & 0x3Fu);
        }
        if (taken < length || point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only the bytes taken are skipped, so the one that broke the sequence is read again
            // as a lead: E2 41 gives U+FFFD, then 'A'.
            i += static_cast<std::size_t>(taken);
            continue;
        }
        out.push_back(point);
        i += static_cast<std::size_t>(length);
    }
}

void Utf8::Append(char32_t p, std::string& out) {
    if (p < 0x80) {
        out += static_cast<char>(p);
    } else if (p < 0x800) {
        out += static_cast<char>(0xC0 | (p >> 6));
        out += static_cast<char>(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
        // For U+20AC the three bytes come out as E2 82 AC.
        out += static_cast<char>(0xE0 | (p >> 12));
        out += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (p & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (p >> 18));
        out += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (p & 0x3F));
    }
}

}  // namespace ew
