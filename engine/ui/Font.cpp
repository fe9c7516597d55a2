/*
 * Reads a font face through stb_truetype, whose implementation is compiled privately into this
 * file. Load finds and reads the file, and FromBytes checks the data and fills in the line
 * metrics; a Font is handed out only when all of that succeeded. The other methods then query the
 * prepared face by glyph index, which callers get from GlyphIndex.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>

#include "engine/core/AssetPaths.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace ew {

struct Font::Impl {
    // The fontinfo below keeps pointers into these bytes, so they must stay unchanged for as long
    // as the Font lives.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float fieldScale = 1.0f;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    const std::string file = AssetPaths::Resolve(path);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        error = path + ": the font file is missing";
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), file, error);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                      std::string& error) {
    std::unique_ptr<Font> font(new Font());
    font->name_ = name;
    Impl& d = *font->impl_;
    d.bytes = std::move(bytes);
    // stb_truetype trusts the tables it is given; refuse what is plainly not a
    // font before handing it over.
    if (d.bytes.size() < 12) {
        error = name + ": not a font (" + std::to_string(d.bytes.size()) + " bytes)";
        return nullptr;
    }
    // Index 0 is the first face of a collection, or the only face of a plain font file; a negative
    // offset means there is none.
    const int offset = stbtt_GetFontOffsetForIndex(d.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&d.info, d.bytes.data(), offset)) {
        error = name + ": not a TrueType or OpenType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&d.info, &font->ascent_, &font->descent_, &font->lineGap_);
    // Descent is normally negative, so 900 and -300 give a height of 1200.
    if (font->ascent_ - font->descent_ <= 0) {
        error = name + ": the font has no line height";
        return nullptr;
    }
    d.fieldScale = stbtt_ScaleForMappingEmToPixels(&d.info, kFieldSize);
    return font;
}

int Font::GlyphIndex(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codePoint));
}

float Font::ScaleForSize(float pixelsPerEm) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelsPerEm);
}

int Font::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return advance;
}

int Font::Kerning(int left, int right) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, left, right);
}

// Each value is kFieldEdge on the outline and falls by 128 / 6, about 21.3, per pixel outwards: 64
// at three pixels, 0 at six. On false, out is left untouched.
bool Font::RenderField(int glyph, GlyphBitmap& out) const {
    int w = 0, h = 0, x = 0, y = 0;
    unsigned char* field =
        stbtt_GetGlyphSDF(&impl_->info, impl_->fieldScale, glyph, kFieldPadding,
                          static_cast<unsigned char>(kFieldEdge), kFieldPixelStep, &w, &h, &x, &y);
    if (!field) return false;
    out.width = w;
    out.height = h;
    out.offsetX = x;
    out.offsetY = y;
    out.pixels.assign(field, field + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The library allocated the field, so it is freed here once out has its copy.
    stbtt_FreeSDF(field, nullptr);
    return true;
}

}  // namespace ew
