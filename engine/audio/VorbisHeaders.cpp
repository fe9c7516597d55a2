#include "engine/audio/VorbisHeaders.h"

#include <cstdint>
#include <cstring>

namespace ew {

namespace {

constexpr std::size_t kIdentificationBytes = 30;
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 192000;

std::size_t RoundUp8(std::size_t n) {
    return (n + 7) & ~static_cast<std::size_t>(7);
}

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
    const int shortExponent = b[28] & 15;
    const int longExponent = b[28] >> 4;
    if (!IsBlockSize(shortExponent) || !IsBlockSize(longExponent) || shortExponent > longExponent)
        return "the identification header: block sizes " + std::to_string(1 << shortExponent) + " and " +
               std::to_string(1 << longExponent) +
               " (powers of two from 64 to 8192, the short one no longer than the long one)";
    if (!(b[29] & 1)) return "the identification header has no framing bit";
    layout.channels = channels;
    layout.sampleRate = static_cast<int>(rate);
    layout.shortBlock = 1 << shortExponent;
    layout.longBlock = 1 << longExponent;
    return "";
}

// Reads one length-prefixed text of the comment header at `at`, moving past it.
bool ReadText(const std::vector<unsigned char>& b, std::size_t& at, std::size_t& memory) {
    if (b.size() - at < 4) return false;
    const std::uint32_t length = Read32(&b[at]);
    at += 4;
    if (length > b.size() - at) return false;
    at += length;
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
    memory += RoundUp8(static_cast<std::size_t>(count) * sizeof(void*));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadText(b, at, memory))
            return "the comment header: comment " + std::to_string(i + 1) + " runs past its packet";
    }
    if (at >= b.size() || !(b[at] & 1)) return "the comment header has no framing bit";
    layout.commentMemory = memory;
    return "";
}

std::string CheckSetup(const OggPages::Packet& packet, VorbisHeaders::Layout& layout) {
    if (!StartsAs(packet.bytes, 5)) return "the third packet is not a Vorbis setup header";
    if (!packet.endsPage)
        return "the setup header does not finish its page (audio must begin on a fresh page)";
    layout.setupBytes = packet.bytes.size();
    return "";
}

}  // namespace

std::string VorbisHeaders::Check(const OggPages::Summary& pages, Layout& layout) {
    layout = Layout{};
    static const char* const kMissing[kPackets] = {"no identification header", "no comment header",
                                                   "no setup header"};
    if (pages.packets.size() < kPackets) return kMissing[pages.packets.size()];
    // A packet gathered but never finished is cut off by the file's end.
    for (int i = 0; i < kPackets; ++i)
        if (pages.packets[static_cast<std::size_t>(i)].lastPage == 0) return kMissing[i];
    if (std::string problem = CheckIdentification(pages.packets[0], layout); !problem.empty()) return problem;
    if (std::string problem = CheckComment(pages.packets[1], layout); !problem.empty()) return problem;
    return CheckSetup(pages.packets[2], layout);
}

}  // namespace ew
