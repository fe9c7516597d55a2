/*
 * Draws one quad over the widget's rectangle, with a render texture taking precedence over a plain
 * texture, and hashes what that quad depends on.
 */
#include "engine/ui/RawImage.h"

namespace ew {

void RawImage::Populate(UiMesh& mesh, const UiRect& rect, float /*scale*/) {
    float u0 = uvX, v0 = uvY, u1 = uvX + uvWidth, v1 = uvY + uvHeight;
    if (renderTexture) {
        mesh.renderTexture = renderTexture.get();
    } else if (texture) {
        mesh.texture = texture.get();
    } else {
        // Nothing to sample, so the coordinates collapse to zero and only the colour shows.
        u0 = v0 = u1 = v1 = 0;
    }
    mesh.Quad(rect.x, rect.y, rect.xMax(), rect.yMax(), u0, v0, u1, v1, drawColor());
}

void RawImage::HashDrawnFields(UiStamp::Hash& hash) const {
    hash.Value(renderTexture.get());
    hash.Value(texture.get());
    hash.Value(uvX);
    hash.Value(uvY);
    hash.Value(uvWidth);
    hash.Value(uvHeight);
}

void RawImage::DescribeFields(FieldTable& fields) {
    Graphic::DescribeFields(fields);
    fields.Add("UvX", uvX);
    fields.Add("UvY", uvY);
    fields.Add("UvWidth", uvWidth);
    fields.Add("UvHeight", uvHeight);
}

}  // namespace ew
