#pragma once
// NullRenderDevice: a render device without a GPU, for logic tests and the
// headless game without pictures. It counts draws as the GL device would
// (one per batch) and keeps a copy
// of the last frame's view, lights and batch sizes for inspection.
// ReadPixels gives a picture of the last view's size in its clear colour.

#include <vector>

#include "engine/render/RenderDevice.h"

namespace ew {

class NullRenderDevice : public RenderDevice {
public:
    struct BatchRecord {
        const Mesh* mesh = nullptr;  // compare only; not valid after Render
        std::string shader;
        std::uint32_t instanceCount = 0;
        bool transparent = false;
    };

    void Render(const RenderFrame& frame) override;
    bool ReadPixels(const RenderTexture* target, Image& out) override;

    int framesRendered() const { return framesRendered_; }
    const RenderView& lastView() const { return lastView_; }
    const std::vector<PointLightData>& lastPointLights() const { return lastPointLights_; }
    const std::vector<BatchRecord>& lastBatches() const { return lastBatches_; }
    bool lastHasSun() const { return lastHasSun_; }

private:
    int framesRendered_ = 0;
    RenderView lastView_;
    bool lastHasSun_ = false;
    std::vector<PointLightData> lastPointLights_;
    std::vector<BatchRecord> lastBatches_;
};

}  // namespace ew
