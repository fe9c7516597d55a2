#pragma once
// Image: an RGBA picture of 8-bit channels on the CPU, with the origin at the
// BOTTOM-LEFT (row 0 is the bottom row), as the GPU reads pixels back and as
// screen points count. WritePng flips it to the usual top-down file order.
//
//   ew::Image shot;  device.ReadPixels(nullptr, shot);
//   shot.WritePng("out/screenshots/demo.png");
//
// Reading outside the picture gives transparent black; WritePng logs an error
// and returns false when the file cannot be written or the image is empty.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ew {

class Image {
public:
    Image() = default;
    Image(int width, int height) { Resize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    void Resize(int width, int height);

    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    // The pixel as floats in 0..1.
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);

    bool WritePng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace ew
