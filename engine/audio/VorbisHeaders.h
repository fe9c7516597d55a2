#pragma once
// VorbisHeaders: checks the three header packets of an Ogg Vorbis stream
// (gathered whole by OggPages) as far as their fixed layout goes, so the
// decoder only ever reads headers that hold together.
//  - identification: packet type 1 and "vorbis", alone on the first page,
//    30 bytes, version 0, 1 to 8 channels, a sample rate of 1 to 192000 Hz,
//    block sizes that are powers of two from 64 to 8192 (the short one no
//    longer than the long one), the framing bit;
//  - comment: packet type 3 and "vorbis", the vendor text and every comment
//    within the packet, the framing bit;
//  - setup: packet type 5 and "vorbis", and it finishes its page.
//
//   ew::VorbisHeaders::Layout layout;
//   const std::string problem = ew::VorbisHeaders::Check(summary, layout);
//
// Bad input: the first fault found is returned as text naming the header
// ("the comment header: comment 2 runs past its packet"); an empty text
// means the headers are sound and `layout` is filled in.

#include <cstddef>
#include <string>

#include "engine/audio/OggPages.h"

namespace ew {

class VorbisHeaders {
public:
    static constexpr int kPackets = 3;

    struct Layout {
        int channels = 0;
        int sampleRate = 0;
        int shortBlock = 0;
        int longBlock = 0;
        // What the decoder keeps of the comment header: every text with its
        // terminator, and the list, each rounded up to 8 bytes.
        std::size_t commentMemory = 0;
        std::size_t setupBytes = 0;
    };

    static std::string Check(const OggPages::Summary& pages, Layout& layout);
};

}  // namespace ew
