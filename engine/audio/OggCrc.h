#pragma once
// OggCrc: the checksum every Ogg page carries (CRC-32 with the polynomial
// 0x04C11DB7, most significant bit first, starting from 0, no final
// inversion), computed over the whole page with its checksum field read as
// zero.
//
//   std::uint32_t crc = ew::OggCrc::OfPage(page, pageBytes);
//   ew::OggCrc::RepairPages(bytes);   // crafted files for tests and fuzzing
//
// Bad input: OfPage wants at least the 27 bytes of a page header (fewer give
// 0); RepairPages stops at the first place where no whole page starts.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ew {

class OggCrc {
public:
    // Where the checksum sits in a page header, and the header's fixed size.
    static constexpr std::size_t kChecksumOffset = 22;
    static constexpr std::size_t kHeaderBytes = 27;

    // The checksum a page of `size` bytes should carry.
    static std::uint32_t OfPage(const unsigned char* page, std::size_t size);
    // The checksum stored in a page's header.
    static std::uint32_t Stored(const unsigned char* page);

    // Rewrites the checksum of every whole page from the start of the bytes
    // on, so a file changed on purpose still passes the checksum test and
    // reaches the checks behind it. Returns the number of pages rewritten.
    static int RepairPages(std::vector<unsigned char>& bytes);
};

}  // namespace ew
