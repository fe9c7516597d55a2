/*
 * Turns a sprite, or a plain colour, into the triangles of one widget, and tests pointer hits
 * against the sprite's alpha. Populate picks the atlas page and UV box first, then hands over to
 * Sliced, to Filled or to a single quad. Positions run y up, and UVs are fractions of the atlas,
 * so the same box fits its pages of either density. FindSprite looks the name up again on each
 * call, so no sprite pointer is kept between calls.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteLibrary.h"

namespace ew {

namespace {

// The page to draw from for a canvas drawn `scale` pixels per unit.
float DensityFor(float scale) {
    // A scale of 1.25 still takes the 1x page; 1.3 takes the 2x one.
    return scale > 1.25f ? 2.0f : 1.0f;
}

struct UvBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Flips the vertical axis: in an atlas 100 high, a sprite at y 10 with height 20 gets v0 = 0.7 and
// v1 = 0.9.
UvBox UvOf(const Sprite& s) {
    const float W = s.atlas->width(), H = s.atlas->height();
    // Sprites count from the atlas's top-left; textures from the bottom-left.
    return UvBox{s.x / W, 1.0f - (s.y + s.height) / H, (s.x + s.width) / W, 1.0f - s.y / H};
}

}  // namespace

// Covers the fields declared here that shape the mesh; alphaHitThreshold is left out because only
// HitsAt reads it.
void UiImage::HashDrawnFields(UiStamp::Hash& hash) const {
    hash.String(sprite);
    hash.Value(type);
    hash.Value(fillMethod);
    hash.Value(fillOrigin);
    hash.Value(fillAmount);
    hash.Value(fillClockwise);
    hash.Value(preserveAspect);
}

// An empty name is no error. warnedName_ remembers only the last missing name, so this can run
// repeatedly without flooding the log, yet a different missing name is reported again.
const Sprite* UiImage::FindSprite() const {
    if (sprite.empty()) return nullptr;
    const Sprite* s = SpriteLibrary::Shared().Find(sprite);
    if (!s && warnedName_ != sprite) {
        warnedName_ = sprite;
        Log::Error("Image on '", gameObject().Name(), "': no sprite '", sprite, "' in the loaded atlases");
    }
    return s;
}

void UiImage::Populate(UiMesh& mesh, const UiRect& rect, float scale) {
    const Sprite* s = FindSprite();
    UvBox uv;
    if (s) {
        mesh.texture = s->atlas->Page(DensityFor(scale));
        // A sprite without a page is treated from here on as no sprite at all.
        if (!mesh.texture)
            s = nullptr;
        else
            uv = UvOf(*s);
    }
    if (!s) {
        // A plain rectangle: the atlas's white sprite when there is one, so
        // it joins the atlas's batch; else the device's white texel.
        uv = UvBox{0, 0, 0, 0};
        mesh.texture = nullptr;
        if (const Sprite* white = SpriteLibrary::Shared().Find("white")) {
            if (const Texture* page = white->atlas->Page(DensityFor(scale))) {
                const UvBox box = UvOf(*white);
                // Both corners of the box become the white sprite's centre, so every vertex
                // samples the same spot and stretching never reaches the neighbouring sprites.
                const float cu = (box.u0 + box.u1) * 0.5f, cv = (box.v0 + box.v1) * 0.5f;
                uv = UvBox{cu, cv, cu, cv};
                mesh.texture = page;
            }
        }
    }
    const Color c = drawColor();
    // This comes before the aspect step, so a sliced image always fills the whole rectangle. A
    // sprite whose sliced() is false goes on to the plain quad.
    if (s && type == ImageType::Sliced && s->sliced()) {
        Sliced(mesh, *s, rect, scale, uv.u0, uv.v0, uv.u1, uv.v1);
        return;
    }
    UiRect box = rect;
    if (s && preserveAspect && s->width > 0 && s->height > 0) {
        // The smaller ratio makes both sides fit: a 100 x 50 sprite in a 200 x 200 rectangle gets
        // k = 2, becomes 200 x 100 and is moved up by 50.
        const float k = std::min(rect.width / s->width, rect.height / s->height);
        box.width = s->width * k;
        box.height = s->height * k;
        box.x = rect.x + (rect.width - box.width) * 0.5f;
        box.y = rect.y + (rect.height - box.height) * 0.5f;
    }
    if (type == ImageType::Filled) {
        Filled(mesh, box, uv.u0, uv.v0, uv.u1, uv.v1);
        return;
    }
    mesh.Quad(box.x, box.y, box.xMax(), box.yMax(), uv.u0, uv.v0, uv.u1, uv.v1, c);
}

void UiImage::Sliced(UiMesh& mesh, const Sprite& s, const UiRect& rect, float scale, float u0, float v0,
                     float u1, float v1) const {
    // Borders in pixels; shrunk together when the rectangle is smaller than they are.
    float l = s.borderLeft * scale, r = s.borderRight * scale, b = s.borderBottom * scale,
          t = s.borderTop * scale;
    // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5; the middle column is
    // then left with no width.
    if (l + r > rect.width && l + r > 0) {
        const float k = rect.width / (l + r);
        l *= k, r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        const float k = rect.height / (b + t);
        b *= k, t *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.xMax() - r, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + b, rect.yMax() - t, rect.yMax()};
    // UV per sprite unit. The UV borders use the unscaled, unshrunk sizes, so a shrunk border
    // still shows its whole strip of the sprite.
    const float du = (u1 - u0) / s.width, dv = (v1 - v0) / s.height;
    const float us[4] = {u0, u0 + s.borderLeft * du, u1 - s.borderRight * du, u1};
    const float vs[4] = {v0, v0 + s.borderBottom * dv, v1 - s.borderTop * dv, v1};
    const Color c = drawColor();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as those of a zero border or a squeezed-out middle.
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            mesh.Quad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1],
                      c);
        }
    }
}

void UiImage::Filled(UiMesh& mesh, const UiRect& rect, float u0, float v0, float u1, float v1) const {
    // Clamping alone would let NaN through, so a non-finite amount counts as 0.
    const float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (amount <= 0.0f) return;
    const Color c = drawColor();
    // UVs follow the position in the full rectangle, so a partial fill cuts the sprite instead of
    // squeezing it. With origin 1 and amount 0.25, a width of 200 keeps its right 50 pixels and u
    // starts at 75% of the box.
    const auto uAt = [&](float x) {
        return u0 + (u1 - u0) * (rect.width > 0 ? (x - rect.x) / rect.width : 0.0f);
    };
    const auto vAt = [&](float y) {
        return v0 + (v1 - v0) * (rect.height > 0 ? (y - rect.y) / rect.height : 0.0f);
    };
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        float x0 = rect.x, x1 = rect.xMax(), y0 = rect.y, y1 = rect.yMax();
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 1)
                x0 = x1 - rect.width * amount;
            else
                x1 = x0 + rect.width * amount;
        } else {
            if (fillOrigin == 1)
                y0 = y1 - rect.height * amount;
            else
                y1 = y0 + rect.height * amount;
        }
        mesh.Quad(x0, y0, x1, y1, uAt(x0), vAt(y0), uAt(x1), vAt(y1), c);
        return;
    }
    // Radial: a fan from the centre to the rectangle's edge, one triangle
    // per stretch of edge between the start, the corners and the end.
    const Vector2 centre = rect.center();
    const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    const float kPi = 3.14159265358979f;
    const float origins[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};  // bottom, right, top, left
    const float start = origins[std::clamp(fillOrigin, 0, 3)];
    // With y up, angles grow anticlockwise, so clockwise is negative: a quarter from the bottom
    // runs from -pi/2 to -pi, the left side.
    const float sweep = amount * 2.0f * kPi * (fillClockwise ? -1.0f : 1.0f);
    const auto edgePoint = [&](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        // Distances along the ray to the vertical and horizontal edges; the nearer one is the rim.
        // The huge value stands in for a ray parallel to an edge and avoids dividing by almost
        // zero.
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
        const float t = std::min(tx, ty);
        return Vector2(centre.x + dx * t, centre.y + dy * t);
    };
    // The angles to visit: start, every corner strictly inside the sweep, end.
    std::vector<float> angles{start};
    const float corner = std::atan2(hh, hw);
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    std::vector<float> inside;
    // The corner angles lie between 0 and 2 pi, but a sweep can reach from -2.5 pi to 3 pi, so
    // each corner is also tried whole turns away.
    for (int turn = -2; turn <= 2; ++turn) {
        for (float a : corners) {
            const float angle = a + static_cast<float>(turn) * 2 * kPi;
            // Fraction of the sweep, 0 to 1 in either direction. For a square's clockwise quarter
            // from the bottom, the corner 5 pi/4 one turn back is -3 pi/4, which gives 0.5.
            const float along = (angle - start) / sweep;
            // The margin drops corners that coincide with an end and would add an empty triangle.
            if (along > 1e-5f && along < 1.0f - 1e-5f) inside.push_back(angle);
        }
    }
    std::sort(inside.begin(), inside.end(),
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(start + sweep);
    // The mesh may already hold vertices, so indices count from here: the centre is base and the
    // rim points follow from base + 1.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    UiVertex v;
    UiMesh::PackColor(c, v);
    v.x = centre.x, v.y = centre.y, v.u = uAt(centre.x), v.v = vAt(centre.y);
    mesh.vertices.push_back(v);
    for (float a : angles) {
        const Vector2 p = edgePoint(a);
        v.x = p.x, v.y = p.y, v.u = uAt(p.x), v.v = vAt(p.y);
        mesh.vertices.push_back(v);
    }
    // One triangle fewer than there are angles: three angles give i = 1 and 2, and the last index
    // is base + 3.
    for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(angles.size()) + 1; ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(base + i);
        mesh.indices.push_back(base + i + 1);
    }
}

// Whenever alpha cannot be tested (no threshold, sprite, area or RGBA page), the whole rectangle
// takes the hit.
bool UiImage::HitsAt(Vector2 local, const UiRect& rect) const {
    if (alphaHitThreshold <= 0.0f) return true;
    const Sprite* s = FindSprite();
    if (!s || rect.width <= 0 || rect.height <= 0) return true;
    const Texture* page = s->atlas->Page(1.0f);
    if (!page || page->format() != TextureFormat::Rgba8) return true;
    const UvBox uv = UvOf(*s);
    const float fu = uv.u0 + (uv.u1 - uv.u0) * (local.x - rect.x) / rect.width;
    const float fv = uv.v0 + (uv.v1 - uv.v0) * (local.y - rect.y) / rect.height;
    // The far edge gives fu = 1 for a sprite at the atlas's edge, one texel too far, hence the
    // clamp.
    const int px = std::clamp(static_cast<int>(fu * static_cast<float>(page->width())), 0, page->width() - 1);
    const int py =
        std::clamp(static_cast<int>(fv * static_cast<float>(page->height())), 0, page->height() - 1);
    const std::uint8_t alpha =
        page->data()[(static_cast<std::size_t>(py) * static_cast<std::size_t>(page->width()) +
                      static_cast<std::size_t>(px)) *
                         4 +
                     3];
    // Equality counts as a hit: with a threshold of 0.5, alpha 128 passes and 127 does not.
    return static_cast<float>(alpha) / 255.0f >= alphaHitThreshold;
}

void UiImage::DescribeFields(FieldTable& fields) {
    Graphic::DescribeFields(fields);
    fields.Add("Sprite", sprite);
    fields.Add("Type", type,
               {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
    fields.Add("FillMethod", fillMethod,
               {{"Horizontal", FillMethod::Horizontal},
                {"Vertical", FillMethod::Vertical},
                {"Radial360", FillMethod::Radial360}});
    fields.Add("FillOrigin", fillOrigin);
    fields.Add("FillAmount", fillAmount);
    fields.Add("FillClockwise", fillClockwise);
    fields.Add("PreserveAspect", preserveAspect);
    fields.Add("AlphaHitThreshold", alphaHitThreshold);
}

}  // namespace ew
