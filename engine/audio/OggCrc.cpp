/*
 * Computes Ogg page checksums with lookup tables built at compile time, reads the stored ones, and
 * writes fresh ones into a buffer of pages. OfPage feeds one running value through three
 * stretches: the bytes before the checksum field, four zeros in its place, and the rest.
 * RepairPages walks the buffer from page to page, taking each length from WholePageAt, and stops
 * when that gives 0.
 */
#include "engine/audio/OggCrc.h"

#include <array>
#include <cstring>

namespace ew {

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// Slicing by four: table[0] is the classic byte table, table[k] advances a
// byte that lies k bytes further back, so four bytes go in one step.
using Tables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        tables[0][byte] = crc;
    }
    // Each table pushes the entry of the table before through one more zero byte, which is what a
    // byte undergoes when another follows it.
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t previous = tables[k - 1][byte];
            tables[k][byte] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

std::uint32_t Add(std::uint32_t crc, unsigned char byte) {
    return (crc << 8) ^ kTables[0][(crc >> 24) ^ byte];
}

std::uint32_t Add(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        // The earliest byte goes to the top of the word. Three more bytes follow it in this step,
        // so it is looked up in table 3, and the last one in table 0.
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24 | static_cast<std::uint32_t>(bytes[i + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3];
        crc = kTables[3][crc >> 24] ^ kTables[2][(crc >> 16) & 0xFF] ^ kTables[1][(crc >> 8) & 0xFF] ^
              kTables[0][crc & 0xFF];
    }
    for (; i < size; ++i)
        crc = Add(crc, bytes[i]);
    return crc;
}

// The length of the whole page starting at `at`, or 0 when no whole page is there.
std::size_t WholePageAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    // Cannot wrap: RepairPages moves on only by lengths that fit, so `at` is at most the size.
    const std::size_t left = bytes.size() - at;
    if (left < OggCrc::kHeaderBytes || std::memcmp(bytes.data() + at, "OggS", 4) != 0) return 0;
    const std::size_t segments = bytes[at + 26];
    if (left < OggCrc::kHeaderBytes + segments) return 0;
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s)
        body += bytes[at + OggCrc::kHeaderBytes + s];
    const std::size_t page = OggCrc::kHeaderBytes + segments + body;
    return page <= left ? page : 0;
}

}  // namespace

std::uint32_t OggCrc::OfPage(const unsigned char* page, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    static constexpr unsigned char kZeros[4] = {0, 0, 0, 0};
    std::uint32_t crc = Add(0, page, kChecksumOffset);
    // The zeros must be fed in, not skipped, because each one still shifts the running value.
    crc = Add(crc, kZeros, sizeof kZeros);
    return Add(crc, page + kChecksumOffset + 4, size - kChecksumOffset - 4);
}

std::uint32_t OggCrc::Stored(const unsigned char* page) {
    const unsigned char* p = page + kChecksumOffset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int OggCrc::RepairPages(std::vector<unsigned char>& bytes) {
    int pages = 0;
    std::size_t at = 0;
    while (const std::size_t length = WholePageAt(bytes, at)) {
        const std::uint32_t crc = OfPage(bytes.data() + at, length);
        // Lowest byte first, the order in which Stored reads it back.
        for (int i = 0; i < 4; ++i)
            bytes[at + kChecksumOffset + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(crc >> (8 * i));
        at += length;
        ++pages;
    }
    return pages;
}

}  // namespace ew
