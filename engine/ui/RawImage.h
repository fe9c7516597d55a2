#pragma once
// RawImage: a whole texture in the widget's rectangle: the picture a camera
// draws into a RenderTexture (the films, previews) or a Texture made in
// code. UvRect picks the part shown (x, y, width, height in 0..1 of the
// texture, from its bottom-left).
//
//   auto target = std::make_shared<ew::RenderTexture>(640, 360);
//   filmCamera.targetTexture = target;
//   screen.AddComponent<ew::RawImage>().renderTexture = target;
//
// Without a texture it draws a plain rectangle of its colour; a render
// texture nothing has drawn into yet draws nothing.

#include <memory>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace ew {

class RawImage : public Graphic {
public:
    std::shared_ptr<RenderTexture> renderTexture;
    std::shared_ptr<Texture> texture;
    float uvX = 0, uvY = 0, uvWidth = 1, uvHeight = 1;

    RawImage() = default;
    RawImage(const RawImage& other) = default;
    void Populate(UiMesh& mesh, const UiRect& rect, float scale) override;
    void DescribeFields(FieldTable& fields) override;

protected:
    void HashDrawnFields(UiStamp::Hash& hash) const override;
};

}  // namespace ew
