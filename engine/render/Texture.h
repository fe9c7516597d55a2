#pragma once
// Texture: a picture on the CPU that the render device shows on screen (the
// interface's sprite atlases and its glyph atlas). It keeps its pixels, so
// the GPU copy can be remade at any time (after a lost context); every change
// of the pixels must end with MarkChanged(), which makes the device upload
// it again before its next draw.
//
//   auto atlas = ew::Texture::LoadPng("ui/atlas@2x.png", error);  // an asset path
//   ew::Texture glyphs(1024, 1024, ew::TextureFormat::R8);
//   glyphs.data()[...] = 255; glyphs.MarkChanged();
//
// Rows run bottom-up like ew::Image (row 0 is the bottom row); a loaded PNG
// is turned so. Bad input: LoadPng returns nullptr and fills `error` with the
// file and the problem (missing, not a PNG, too big); sizes below 1 are raised to 1.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ew {

enum class TextureFormat {
    Rgba8,  // four bytes a pixel (sprites)
    R8,     // one byte a pixel (signed distance fields of glyphs)
};

class Texture {
public:
    Texture(int width, int height, TextureFormat format);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads a PNG found through AssetPaths (or an absolute path).
    static std::shared_ptr<Texture> LoadPng(const std::string& path, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    // Keeps the pixels that still fit (a growing atlas); new room is zero.
    void Resize(int width, int height);
    void MarkChanged() { ++version_; }

private:
    int width_ = 1, height_ = 1;
    TextureFormat format_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace ew
