#pragma once
// RenderTexture: an offscreen picture a camera draws into instead of the
// window (screenshots, previews, the gallery's pictures). It is only a
// description (size, multisampling); the render device makes the GPU side on
// first use and remakes it after a size change or a lost context. Read the
// pixels back with RenderSystem::ReadPixels.
//
// Sizes below 1 are raised to 1; samples are 0 (none) or up to 4 (what Mesa
// and phones offer), larger requests are lowered to 4.

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace ew {

class RenderTexture {
public:
    RenderTexture(int width, int height, int samples = 4) : id_(NextId()) { Resize(width, height, samples); }
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

    void Resize(int width, int height, int samples) {
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
        samples_ = std::clamp(samples, 0, 4);
        ++version_;
    }

private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    int width_ = 1, height_ = 1, samples_ = 0;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

}  // namespace ew
