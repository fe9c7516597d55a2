/*
 * Stores pixels as tightly packed RGBA bytes, row after row from the bottom, and converts to and
 * from float colours at the edges. Pixel and SetPixel use the same index formula, (y * width + x)
 * * 4, after a bounds check.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

// The writer is compiled here with internal linkage, so other parts of the
// engine (fonts, tools) can bring their own stb pieces without clashes.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ew {

void Image::Resize(int width, int height) {
    // Negative sizes become 0, which empty() reports.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // The old picture is discarded, not rescaled: every pixel becomes transparent black. Widening
    // before multiplying keeps large sizes from overflowing int.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                      static_cast<std::size_t>(x)) *
                                     4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)) *
                               4];
    const auto channel = [](float v) {
        // Clamps first so the byte can't wrap, then rounds to nearest: 0.5 becomes 127.5, stored
        // as 128. A colour read by Pixel therefore writes back the same bytes.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    p[0] = channel(color.r);
    p[1] = channel(color.g);
    p[2] = channel(color.b);
    p[3] = channel(color.a);
}

bool Image::WritePng(const std::string& path) const {
    if (empty()) {
        Log::Error(path, ": nothing to write, the image is empty");
        return false;
    }
    // This is a global setting of the stb writer, so it is set before each write.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4);
    if (!ok) {
        Log::Error(path, ": could not write the PNG file");
        return false;
    }
    return true;
}

}  // namespace ew
