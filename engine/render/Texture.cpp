/*
 * Holds a picture's pixels in memory and fills them from PNG files. LoadPng reads the whole file,
 * checks its size and header, decodes it to four bytes a pixel and copies the rows upside down
 * into a new Texture. The constructor and later size changes both go through Resize, which swaps
 * in a new buffer and raises the version.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"

// The PNG reader is compiled here with internal linkage (see Image.cpp).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace ew {

namespace {
// Ids start at 1 and the counter is atomic, so textures made on different threads get different
// ids.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

// format_ must be set before Resize runs, because bytesPerPixel() reads it to size the buffer.
Texture::Texture(int width, int height, TextureFormat format) : format_(format), id_(NextTextureId()) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The vector starts zeroed, which is what fills the new room. Pointers taken from data()
    // earlier are invalid once it replaces pixels_.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                     static_cast<std::size_t>(bytesPerPixel()));
    const int keepWidth = std::min(width, width_), keepHeight = std::min(height, height_);
    // Empty during construction, when width_ and height_ are already 1 but there is no pixel to
    // copy.
    if (!pixels_.empty()) {
        const auto bpp = static_cast<std::size_t>(bytesPerPixel());
        // Copied row by row because the row length changes: growing an R8 texture from 4 to 8 wide
        // moves row 1 from byte 4 to byte 8.
        for (int y = 0; y < keepHeight; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * bpp],
                        &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * bpp],
                        static_cast<std::size_t>(keepWidth) * bpp);
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    MarkChanged();
}

// On success `error` is left as it was, so callers should test the returned pointer.
std::shared_ptr<Texture> Texture::LoadPng(const std::string& path, std::string& error) {
    const std::string file = AssetPaths::Resolve(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = path + ": the picture is missing";
        return nullptr;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    // The limit is 67108864 bytes, which also keeps the size within the int that stb_image takes.
    if (data.size() > (64u << 20)) {
        error = file + ": the picture is too big (" + std::to_string(data.size()) + " bytes)";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // Refuse pictures whose pixels would not fit a phone's memory before decoding.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()),
                               &w, &h, &channels) ||
        w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        error = file + ": not a PNG picture of at most 8192 x 8192 pixels";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` still reports the file's own
    // count. At 8192 x 8192 this takes 268435456 bytes.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                                            static_cast<int>(data.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = file + ": the PNG does not decode (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h, TextureFormat::Rgba8);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, file row 0 lands in row 2 and file row 2 in row 0.
    for (int y = 0; y < h; ++y)  // the file runs top-down, we run bottom-up
        std::memcpy(texture->data() + static_cast<std::size_t>(h - 1 - y) * row,
                    pixels + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(pixels);
    // The rows were written through data(), which does not raise the version by itself.
    texture->MarkChanged();
    return texture;
}

}  // namespace ew
