/*
 * Copies a decoded clip out from a running position, writing mono samples to both channels; a
 * count below the one asked for means the clip has ended.
 */
#include "engine/audio/SampleReader.h"

#include <algorithm>
#include <cstring>

namespace ew {

SampleReader::SampleReader(std::shared_ptr<const ClipData> data) : data_(std::move(data)) {}

int SampleReader::Read(float* stereo, int frames) {
    const std::int64_t left = data_->frames() - next_;
    // At the end this gives 0, so further reads write nothing.
    const int count = static_cast<int>(std::clamp<std::int64_t>(left, 0, frames));
    const float* from = data_->samples().data();
    if (data_->channels() == 2) {
        std::memcpy(stereo, from + next_ * 2, sizeof(float) * 2 * static_cast<std::size_t>(count));
    } else {
        for (int i = 0; i < count; ++i) {
            const float s = from[next_ + i];
            stereo[2 * i] = s;
            stereo[2 * i + 1] = s;
        }
    }
    next_ += count;
    return count;
}

}  // namespace ew
