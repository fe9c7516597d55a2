/*
 * Checks the three Vorbis header packets gathered by OggPages before a decoder reads them, and
 * records in a Layout the figures found on the way. VorbisHeaders::Check first makes sure that all
 * three packets are there and finished, then passes them in order to CheckIdentification,
 * CheckComment and CheckSetup. The last one steps through the codebooks bit by bit, since each
 * one's length is known only by reading it. The first problem is returned as text; an empty text
 * means the checks passed.
 */
#include "engine/audio/VorbisHeaders.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ew {

namespace {

constexpr std::size_t kIdentificationBytes = 30;
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 192000;

std::size_t RoundUp8(std::size_t n) {
    // 1 and 8 give 8, 9 gives 16.
    return (n + 7) & ~static_cast<std::size_t>(7);
}

// The size test comes first and also assures the callers that byte 7, where their own reading
// starts, is at most one past the end.
bool StartsAs(const std::vector<unsigned char>& packet, unsigned char type) {
    return packet.size() >= 7 && packet[0] == type && std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsBlockSize(int exponent) {
    return exponent >= 6 && exponent <= 13;
}

std::string CheckIdentification(const OggPages::Packet& packet, VorbisHeaders::Layout& layout) {
    const std::vector<unsigned char>& b = packet.bytes;
    if (!StartsAs(b, 1)) return "the first packet is not a Vorbis identification header";
    if (packet.firstPage != 1 || packet.lastPage != 1 || !packet.endsPage)
        return "the identification header is not alone on the first page";
    if (b.size() != kIdentificationBytes)
        return "the identification header has " + std::to_string(b.size()) + " bytes (30 are due)";
    if (const std::uint32_t version = Read32(&b[7]); version != 0)
        return "the identification header: Vorbis version " + std::to_string(version) + " (only 0 exists)";
    const int channels = b[11];
    if (channels < 1 || channels > kMaxChannels)
        return "the identification header: " + std::to_string(channels) + " channels (1 to 8)";
    const std::uint32_t rate = Read32(&b[12]);
    if (rate < 1 || rate > static_cast<std::uint32_t>(kMaxSampleRate))
        return "the identification header: a sample rate of " + std::to_string(rate) + " Hz (1 to 192000)";
    // One byte holds both exponents, the short block's in the low four bits: 0xB8 gives 1 << 8 =
    // 256 and 1 << 11 = 2048.
    const int shortExponent = b[28] & 15;
    const int longExponent = b[28] >> 4;
    if (!IsBlockSize(shortExponent) || !IsBlockSize(longExponent) || shortExponent > longExponent)
        return "the identification header: block sizes " + std::to_string(1 << shortExponent) + " and " +
               std::to_string(1 << longExponent) +
               " (powers of two from 64 to 8192, the short one no longer than the long one)";
    if (!(b[29] & 1)) return "the identification header has no framing bit";
    // Filled in only after every test above has passed, so a rejected header leaves these fields
    // as they were.
    layout.channels = channels;
    layout.sampleRate = static_cast<int>(rate);
    layout.shortBlock = 1 << shortExponent;
    layout.longBlock = 1 << longExponent;
    return "";
}

// Reads one length-prefixed text of the comment header at `at`, moving past it.
bool ReadText(const std::vector<unsigned char>& b, std::size_t& at, std::size_t& memory) {
    // `at` never passes the size, so this subtraction cannot wrap. The length below is compared
    // with what is left, not added to `at` first, so a huge value cannot overflow.
    if (b.size() - at < 4) return false;
    const std::uint32_t length = Read32(&b[at]);
    at += 4;
    if (length > b.size() - at) return false;
    at += length;
    // Counts one byte more than the text and rounds up to 8, so a text of 8 bytes counts as 16 and
    // an empty one as 8.
    memory += RoundUp8(static_cast<std::size_t>(length) + 1);
    return true;
}

std::string CheckComment(const OggPages::Packet& packet, VorbisHeaders::Layout& layout) {
    const std::vector<unsigned char>& b = packet.bytes;
    if (!StartsAs(b, 3)) return "the second packet is not a Vorbis comment header";
    std::size_t at = 7;
    std::size_t memory = 0;
    if (!ReadText(b, at, memory)) return "the comment header: the vendor text runs past its packet";
    if (b.size() - at < 4) return "the comment header: the count of comments runs past its packet";
    const std::uint32_t count = Read32(&b[at]);
    at += 4;
    // Each comment takes at least its four length bytes.
    if (count > (b.size() - at) / 4)
        return "the comment header: " + std::to_string(count) + " comments cannot fit its packet";
    // Adds one pointer for each comment: 3 comments take 24 bytes where pointers have 8.
    memory += RoundUp8(static_cast<std::size_t>(count) * sizeof(void*));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadText(b, at, memory))
            return "the comment header: comment " + std::to_string(i + 1) + " runs past its packet";
    }
    if (at >= b.size() || !(b[at] & 1)) return "the comment header has no framing bit";
    layout.commentMemory = memory;
    return "";
}

// Reads a Vorbis packet's bits, least significant first; past the end every
// read fails.
class BitReader {
public:
    BitReader(const std::vector<unsigned char>& bytes, std::size_t startByte)
        : bytes_(bytes), bit_(startByte * 8) {}

    bool Read(int count, std::uint32_t& out) {
        out = 0;
        // All or nothing: a read that does not fit leaves the position where it was and `out` at
        // 0.
        if (bit_ + static_cast<std::size_t>(count) > bytes_.size() * 8) return false;
        for (int i = 0; i < count; ++i, ++bit_)
            if (bytes_[bit_ / 8] >> (bit_ % 8) & 1) out |= std::uint32_t{1} << i;
        return true;
    }
    // Skips `count` bits (a codebook's value table).
    bool Skip(std::uint64_t count) {
        // Compared with the bits left, so a large count cannot overflow the position.
        if (count > bytes_.size() * 8 - bit_) return false;
        bit_ += static_cast<std::size_t>(count);
        return true;
    }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t bit_;
};

// The bits needed to write `x`.
int BitsFor(std::uint32_t x) {
    // 0 needs no bits, 5 needs 3, 8 needs 4.
    int bits = 0;
    for (; x; x >>= 1)
        ++bits;
    return bits;
}

// r to the power `exponent`, or UINT64_MAX once it passes `cap`.
std::uint64_t PowerUpTo(std::uint64_t r, std::uint32_t exponent, std::uint64_t cap) {
    std::uint64_t power = 1;
    for (std::uint32_t i = 0; i < exponent; ++i) {
        // The power is at most `cap` before each step. The callers keep `cap` below 2^31 and `r`
        // little above 2^24, so the product fits 64 bits.
        power *= r;
        if (power > cap) return UINT64_MAX;
    }
    return power;
}

// The number of values of a lattice codebook: the largest r with
// r^dimensions <= entries (entries and dimensions >= 1).
std::uint64_t LatticeValues(std::uint32_t entries, std::uint32_t dimensions) {
    // The floating-point root is only a first guess and may land just beside a whole number; the
    // two loops settle it in whole numbers. For 81 entries in 4 dimensions a guess of 2 is raised
    // to 3, as 3^4 = 81 fits and 4^4 = 256 does not.
    auto r = static_cast<std::uint64_t>(std::floor(std::pow(double(entries), 1.0 / double(dimensions))));
    r = std::max<std::uint64_t>(r, 1);
    while (r > 1 && PowerUpTo(r, dimensions, entries) > entries)
        --r;
    while (PowerUpTo(r + 1, dimensions, entries) <= entries)
        ++r;
    return r;
}

// One codebook, walked as the decoder will read it. Beyond what the layout
// forces, a codebook needs at least one entry and one dimension: the
// decoder divides by its dimensions and takes logarithms of its entries.
std::string CheckCodebook(BitReader& bits) {
    // The reads must follow the stream's order and widths exactly, because the next codebook
    // begins at the bit where this one stops.
    std::uint32_t sync = 0, dimensions = 0, entries = 0, ordered = 0;
    if (!bits.Read(24, sync) || !bits.Read(16, dimensions) || !bits.Read(24, entries) ||
        !bits.Read(1, ordered))
        return "ends inside its head";
    if (sync != 0x564342) return "has no codebook sync pattern";
    if (dimensions == 0) return "has no dimensions";
    if (entries == 0) return "has no entries";
    std::uint32_t value = 0;
    // Unordered books give a 5-bit length per entry. In a sparse book one bit comes first and
    // tells whether the entry has a length at all.
    if (!ordered) {
        std::uint32_t sparse = 0;
        if (!bits.Read(1, sparse)) return "ends inside its code lengths";
        for (std::uint32_t i = 0; i < entries; ++i) {
            std::uint32_t used = 1;
            if (sparse && !bits.Read(1, used)) return "ends inside its code lengths";
            if (used && !bits.Read(5, value)) return "ends inside its code lengths";
        }
    } else {
        std::uint32_t length = 0;
        if (!bits.Read(5, length)) return "ends inside its code lengths";
        // Ordered books store how many entries share each length, for lengths that grow by one per
        // round. A round may hold 0 entries; the length test then still ends the loop.
        for (std::uint32_t entry = 0; entry < entries; ++length) {
            // `length` counts from 0: the codes are one bit longer.
            if (length + 1 >= 32) return "has codes of 32 bits or more";
            // The count is only as wide as the entries left require. With 10 entries split into 4
            // and 6, the first count takes 4 bits and the second, with 6 left, takes 3.
            if (!bits.Read(BitsFor(entries - entry), value)) return "ends inside its code lengths";
            // Keeps `entry` from passing `entries`, which would make the subtraction above wrap in
            // the next round.
            if (value > entries - entry) return "has more code lengths than entries";
            entry += value;
        }
    }
    std::uint32_t lookup = 0;
    if (!bits.Read(4, lookup)) return "ends before its lookup type";
    if (lookup > 2) return "has lookup type " + std::to_string(lookup) + " (0 to 2 exist)";
    // Type 0 has no value table, so the codebook ends here.
    if (lookup == 0) return "";
    std::uint32_t minimum = 0, delta = 0, valueBits = 0, sequence = 0;
    if (!bits.Read(32, minimum) || !bits.Read(32, delta) || !bits.Read(4, valueBits) ||
        !bits.Read(1, sequence))
        return "ends inside its value table";
    // Type 1 stores one short list shared by all dimensions, type 2 a value for each entry and
    // dimension. For 81 entries in 4 dimensions that is 3 values against 324.
    const std::uint64_t values =
        lookup == 1 ? LatticeValues(entries, dimensions) : std::uint64_t{entries} * dimensions;
    // The decoder works the lattice out in floating point and whole ints: a
    // side of (values + 2) must still fit an int however it rounds.
    if (lookup == 1 && PowerUpTo(values + 2, dimensions, INT_MAX) > INT_MAX)
        return "has a lattice too large to read";
    // The stored width is one less than the real one: 3 values with valueBits 3 take 12 bits. The
    // largest product stays far below 64 bits.
    if (!bits.Skip(values * (valueBits + 1))) return "ends inside its value table";
    return "";
}

std::string CheckSetup(const OggPages::Packet& packet, VorbisHeaders::Layout& layout) {
    if (!StartsAs(packet.bytes, 5)) return "the third packet is not a Vorbis setup header";
    if (!packet.endsPage)
        return "the setup header does not finish its page (audio must begin on a fresh page)";
    // The codebooks come first; what follows them the decoder checks itself.
    BitReader bits(packet.bytes, 7);
    std::uint32_t count = 0;
    // The stored count is one less than the number of codebooks, hence the <= in the loop; a
    // stored 0 still means one codebook.
    if (!bits.Read(8, count)) return "the setup header has no codebooks";
    for (std::uint32_t i = 0; i <= count; ++i) {
        if (std::string problem = CheckCodebook(bits); !problem.empty())
            return "the setup header: codebook " + std::to_string(i + 1) + " " + problem;
    }
    layout.setupBytes = packet.bytes.size();
    return "";
}

}  // namespace

std::string VorbisHeaders::Check(const OggPages::Summary& pages, Layout& layout) {
    // Cleared first so nothing from an earlier call remains. If a later header fails, the fields
    // of the headers before it stay filled in, so the layout counts only when the returned text is
    // empty.
    layout = Layout{};
    static const char* const kMissing[kPackets] = {"no identification header", "no comment header",
                                                   "no setup header"};
    // The number of packets present is also the index of the first one missing: with 1 packet the
    // text is "no comment header".
    if (pages.packets.size() < kPackets) return kMissing[pages.packets.size()];
    // A packet gathered but never finished is cut off by the file's end.
    for (int i = 0; i < kPackets; ++i)
        if (pages.packets[static_cast<std::size_t>(i)].lastPage == 0) return kMissing[i];
    if (std::string problem = CheckIdentification(pages.packets[0], layout); !problem.empty()) return problem;
    if (std::string problem = CheckComment(pages.packets[1], layout); !problem.empty()) return problem;
    return CheckSetup(pages.packets[2], layout);
}

}  // namespace ew
