#pragma once
// ClipReader: one playing copy of a clip's sound, read from the start block
// by block as stereo frames (left, right, left, right, ...; a mono clip plays
// the same on both sides). The mixer makes one per voice, so several voices
// of one clip each read on their own.
//
//   std::unique_ptr<ew::ClipReader> reader = data->OpenReader();
//   int got = reader->Read(block, 256);   // < 256 only at the clip's end
//   reader->Rewind();                     // from the start again (a loop)
//
// Readers of decoded clips never fail; a stream that turns out to be broken
// part-way through reads as if it ended there.

namespace ew {

class ClipReader {
public:
    virtual ~ClipReader() = default;
    // Writes up to `frames` stereo frames; returns how many (0 at the end).
    virtual int Read(float* stereo, int frames) = 0;
    virtual void Rewind() = 0;
};

}  // namespace ew
