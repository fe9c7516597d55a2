#pragma once
// OggPages: checks the page structure of an Ogg file held in memory before
// any decoder sees it, and gathers its first packets whole (for Vorbis, the
// three header packets). Every page must carry the capture pattern "OggS",
// structure version 0, known header type flags, the one stream's serial
// number, the next sequence number, a segment table and body within the
// bytes, and a matching checksum (OggCrc). The first page opens the stream,
// the last one ends it and nothing follows; a continued page follows a page
// that left its packet open and only then; granule positions never go back,
// and pages on which only header packets end carry granule 0.
//
//   ew::OggPages::Summary summary;
//   const std::string problem = ew::OggPages::Check(bytes, size, 3, summary);
//   if (!problem.empty()) ...            // "page 3: checksum mismatch"
//
// Bad input: the first fault found is returned as text naming the page
// (counted from 1); an empty text means every page is sound.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ew {

class OggPages {
public:
    // Where a gathered packet lay: the pages it began and ended on (from 1),
    // and whether it ended its last page.
    struct Packet {
        std::vector<unsigned char> bytes;
        int firstPage = 0;
        int lastPage = 0;
        bool endsPage = false;
    };
    struct Summary {
        std::vector<Packet> packets;  // the first packets, as many as asked for (or fewer)
        int pages = 0;
        std::int64_t lastGranule = -1;  // the last page's that is not -1
    };

    static std::string Check(const unsigned char* bytes, std::size_t size, int packetsWanted,
                             Summary& summary);
};

}  // namespace ew
