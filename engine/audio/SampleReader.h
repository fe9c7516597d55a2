#pragma once
// SampleReader: reads a decoded clip (ClipData with samples) as stereo
// frames, for ClipData::OpenReader. Keeps the clip alive while it reads.

#include <cstdint>
#include <memory>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipReader.h"

namespace ew {

class SampleReader final : public ClipReader {
public:
    explicit SampleReader(std::shared_ptr<const ClipData> data);
    int Read(float* stereo, int frames) override;
    void Rewind() override { next_ = 0; }

private:
    std::shared_ptr<const ClipData> data_;
    std::int64_t next_ = 0;
};

}  // namespace ew
