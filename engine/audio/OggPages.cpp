/*
 * Walks an Ogg file page by page, stops at the first fault, and collects the first packets on the
 * way. For each page, ReadPage finds its bounds, CheckPage compares it with the state left by the
 * pages before, and Gather then takes its packets and updates that state. The order matters: the
 * later steps use the lacing values and body without testing bounds again. Faults travel back as
 * text, and an empty text lets the walk go on.
 */
#include "engine/audio/OggPages.h"

#include <cstring>

#include "engine/audio/OggCrc.h"

namespace ew {

namespace {

constexpr unsigned kContinued = 0x01;
constexpr unsigned kFirstPage = 0x02;
constexpr unsigned kLastPage = 0x04;
constexpr std::size_t kHeaderBytes = OggCrc::kHeaderBytes;

// Put together byte by byte, so the field may lie at any address and the host's byte order plays
// no part.
std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t Read64(const unsigned char* p) {
    const std::uint64_t low = Read32(p);
    const std::uint64_t high = Read32(p + 4);
    return static_cast<std::int64_t>(low | high << 32);
}

// One page's fields, once its header and segment table are known to fit.
struct Page {
    // This and `lacing` point into the caller's bytes; nothing is copied, so a Page is good only
    // while those bytes stay in place.
    const unsigned char* start = nullptr;
    unsigned flags = 0;
    std::int64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    const unsigned char* lacing = nullptr;
    std::size_t segments = 0;
    std::size_t bodyBytes = 0;
    std::size_t length() const { return kHeaderBytes + segments + bodyBytes; }
    // A segment of 255 bytes says that its packet goes on, and a shorter one ends it. A packet of
    // exactly 255 bytes therefore needs a closing segment of length 0.
    bool leavesPacketOpen() const { return segments > 0 && lacing[segments - 1] == 255; }
};

// Holds the state carried from page to page: the stream's serial, the sequence number due next,
// whether a packet is open, and how many have ended. One Walk serves one Run.
class Walk {
public:
    Walk(const unsigned char* bytes, std::size_t size, int packetsWanted, OggPages::Summary& summary)
        : bytes_(bytes), size_(size), wanted_(packetsWanted), summary_(summary) {}

    std::string Run() {
        std::size_t at = 0;
        bool ended = false;
        while (at < size_) {
            // Tested before the next page is read, so anything after the last page is reported as
            // such, even if it is no page at all.
            if (ended) return "bytes after the end-of-stream page " + std::to_string(pageNumber_);
            ++pageNumber_;
            Page page;
            if (std::string problem = ReadPage(at, page); !problem.empty()) return Name(problem);
            if (std::string problem = CheckPage(page); !problem.empty()) return Name(problem);
            Gather(page);
            at += page.length();
            ended = (page.flags & kLastPage) != 0;
        }
        if (pageNumber_ == 0) return "no Ogg page in the file";
        if (!ended)
            return "the file ends after page " + std::to_string(pageNumber_) +
                   " without an end-of-stream page (cut short?)";
        // Set only on success; after a fault the count stays 0, though packets gathered so far
        // remain in the summary.
        summary_.pages = pageNumber_;
        return "";
    }

private:
    std::string Name(const std::string& problem) const {
        return "page " + std::to_string(pageNumber_) + ": " + problem;
    }

    std::string ReadPage(std::size_t at, Page& page) const {
        const std::size_t left = size_ - at;
        const unsigned char* p = bytes_ + at;
        if (left < 4 || std::memcmp(p, "OggS", 4) != 0)
            return "no capture pattern \"OggS\" at byte " + std::to_string(at);
        if (left < kHeaderBytes)
            return "cut short (" + std::to_string(left) + " bytes where a page header needs 27)";
        if (p[4] != 0) return "stream structure version " + std::to_string(p[4]) + " (only 0 exists)";
        page.start = p;
        page.flags = p[5];
        page.granule = Read64(p + 6);
        page.serial = Read32(p + 14);
        page.sequence = Read32(p + 18);
        page.segments = p[26];
        page.lacing = p + kHeaderBytes;
        // The segment table must fit before the loop below adds up its entries, and the body can
        // be tested only once that sum is known.
        if (left < kHeaderBytes + page.segments) return "its segment table runs past the end of the file";
        for (std::size_t s = 0; s < page.segments; ++s)
            page.bodyBytes += page.lacing[s];
        if (left < page.length())
            return "cut short (its segments hold " + std::to_string(page.bodyBytes) + " bytes, " +
                   std::to_string(left - kHeaderBytes - page.segments) + " are left)";
        return "";
    }

    std::string CheckPage(const Page& page) {
        if (page.flags & ~(kContinued | kFirstPage | kLastPage))
            return "unknown header type flags " + std::to_string(page.flags);
        // Comes before the serial and sequence tests, so a page damaged in those fields is
        // reported as a checksum mismatch and not as a foreign or missing page.
        if (OggCrc::OfPage(page.start, page.length()) != OggCrc::Stored(page.start))
            return "checksum mismatch";
        const bool first = pageNumber_ == 1;
        if (first && !(page.flags & kFirstPage)) return "the file does not begin with a stream's first page";
        if (!first && (page.flags & kFirstPage))
            return "a second beginning-of-stream page (chained or interleaved streams do not play)";
        // The first page sets the serial and the starting sequence number, so a stream need not
        // count from 0.
        if (first) {
            serial_ = page.serial;
            nextSequence_ = page.sequence;
        }
        if (page.serial != serial_)
            return "a page of another stream (serial " + std::to_string(page.serial) + ")";
        if (page.sequence != nextSequence_)
            return "sequence number " + std::to_string(page.sequence) + " where " +
                   std::to_string(nextSequence_) + " was expected (a page is missing or out of order)";
        ++nextSequence_;
        // The flag must agree with how the page before ended, in both directions; otherwise Gather
        // would join pieces of different packets or split one in two.
        const bool continued = (page.flags & kContinued) != 0;
        if (continued && !packetOpen_) return "continues a packet where none was left open";
        if (!continued && packetOpen_) return "does not continue the packet the page before left open";
        if ((page.flags & kLastPage) && page.leavesPacketOpen()) return "the stream ends inside a packet";
        return CheckGranule(page);
    }

    std::string CheckGranule(const Page& page) {
        // -1 marks a page on which no packet ends. It leaves lastGranule alone, so the next real
        // position is compared with the last real one.
        if (page.granule == -1) return "";
        if (page.granule < 0) return "negative granule position " + std::to_string(page.granule);
        if (page.granule < summary_.lastGranule)
            return "granule position " + std::to_string(page.granule) + " goes back from " +
                   std::to_string(summary_.lastGranule);
        // With 3 packets wanted and 1 completed, a page ending 2 more holds only headers (1 + 2 <=
        // 3) and must carry 0. If it ended 3, the last would be past the headers and another
        // position is allowed.
        if (page.granule != 0 && EndsOnlyHeaders(page))
            return "granule position " + std::to_string(page.granule) + " on a header page (0 is due)";
        summary_.lastGranule = page.granule;
        return "";
    }

    // True when every packet that ends on the page is one of the gathered
    // (header) packets.
    bool EndsOnlyHeaders(const Page& page) const {
        int ends = 0;
        for (std::size_t s = 0; s < page.segments; ++s)
            ends += page.lacing[s] < 255;
        return ends > 0 && completed_ + ends <= wanted_;
    }

    // Segments of 255, 255 and 10 bytes make one packet of 520 bytes. Packets past the wanted ones
    // are still counted but not copied.
    void Gather(const Page& page) {
        const unsigned char* body = page.lacing + page.segments;
        for (std::size_t s = 0; s < page.segments; ++s) {
            const std::size_t length = page.lacing[s];
            if (completed_ < wanted_) AddToPacket(body, length, s + 1 == page.segments);
            body += length;
            if (length < 255) ++completed_;
        }
        packetOpen_ = page.leavesPacketOpen();
    }

    void AddToPacket(const unsigned char* bytes, std::size_t length, bool lastSegment) {
        // While a packet is being gathered the list is one longer than completed_. Equal sizes
        // therefore mean a new packet starts here; otherwise the segment is added to the last one,
        // which may have begun on an earlier page.
        if (summary_.packets.size() == static_cast<std::size_t>(completed_)) {
            summary_.packets.emplace_back();
            summary_.packets.back().firstPage = pageNumber_;
        }
        OggPages::Packet& packet = summary_.packets.back();
        packet.bytes.insert(packet.bytes.end(), bytes, bytes + length);
        // Until this runs lastPage stays 0, which is how VorbisHeaders::Check tells an unfinished
        // packet from a whole one.
        if (length < 255) {
            packet.lastPage = pageNumber_;
            packet.endsPage = lastSegment;
        }
    }

    const unsigned char* bytes_;
    std::size_t size_;
    int wanted_;
    OggPages::Summary& summary_;
    int pageNumber_ = 0;
    std::uint32_t serial_ = 0;
    std::uint32_t nextSequence_ = 0;
    bool packetOpen_ = false;
    int completed_ = 0;  // packets ended so far
};

}  // namespace

std::string OggPages::Check(const unsigned char* bytes, std::size_t size, int packetsWanted,
                            Summary& summary) {
    summary = Summary{};
    if (!bytes || size == 0) return "no Ogg page in the file";
    return Walk(bytes, size, packetsWanted, summary).Run();
}

}  // namespace ew
