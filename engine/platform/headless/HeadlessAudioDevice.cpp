/*
 * Pulls each frame's sound from the attached callback in chunks, or makes silence without one, and
 * passes it to the WAV writer while counting frames.
 */
#include "engine/platform/headless/HeadlessAudioDevice.h"

#include <algorithm>

namespace ew {

namespace {
constexpr int kChunk = 1024;
}

HeadlessAudioDevice::HeadlessAudioDevice(int sampleRate)
    : rate_(sampleRate), pacer_(sampleRate), buffer_(2 * kChunk) {}

bool HeadlessAudioDevice::RecordTo(const std::string& path) {
    if (wav_.Open(path, rate_, 2)) return true;
    error_ = wav_.error();
    return false;
}

bool HeadlessAudioDevice::Finish() {
    // With no file open, an error kept from a failed RecordTo still makes this false.
    if (!wav_.isOpen()) return error_.empty();
    if (wav_.Close()) return true;
    error_ = wav_.error();
    return false;
}

void HeadlessAudioDevice::Frame(double seconds) {
    // The buffer holds 1024 stereo frames, so 2500 go as 1024, 1024 and 452.
    for (int left = pacer_.Advance(seconds); left > 0;) {
        const int n = std::min(left, kChunk);
        if (pull_) {
            pull_(buffer_.data(), n);
        } else {
            std::fill(buffer_.begin(), buffer_.begin() + 2 * n, 0.0f);
        }
        wav_.Write(buffer_.data(), n);
        frames_ += n;
        left -= n;
    }
}

}  // namespace ew
