/*
 * Stands in for drawing by bookkeeping: Render copies what it needs from the frame and adds up
 * statistics, and ReadPixels later answers from that copy.
 */
#include "engine/render/NullRenderDevice.h"

#include "engine/core/Log.h"

namespace ew {

void NullRenderDevice::Render(const RenderFrame& frame) {
    ++framesRendered_;
    lastView_ = frame.view;
    // The copy outlives this call, so it keeps no pointer to the frame's target.
    lastView_.target = nullptr;
    lastHasSun_ = frame.hasSun;
    lastPointLights_ = frame.pointLights;
    lastBatches_.clear();
    const auto record = [&](const DrawBatch& batch, bool transparent) {
        lastBatches_.push_back({batch.mesh, batch.material ? batch.material->shader() : std::string(),
                                batch.instanceCount, transparent});
        // These totals add up over frames, while lastBatches_ starts anew with each. A 36-index
        // mesh drawn 3 times adds 36 triangles.
        ++stats_.batches;
        stats_.instances += static_cast<int>(batch.instanceCount);
        stats_.drawCalls += 1;
        stats_.triangles +=
            static_cast<long long>(batch.mesh ? batch.mesh->indices().size() / 3 : 0) * batch.instanceCount;
    };
    for (const DrawBatch& batch : frame.opaque)
        record(batch, false);
    for (const DrawBatch& batch : frame.transparent)
        record(batch, true);
}

bool NullRenderDevice::ReadPixels(const RenderTexture* target, Image& out) {
    if (framesRendered_ == 0) {
        Log::Warning("NullRenderDevice: no frame rendered yet, nothing to read");
        return false;
    }
    // A target decides only the size; the fill is the last view's background either way.
    const int w = target ? target->width() : lastView_.width;
    const int h = target ? target->height() : lastView_.height;
    out.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.SetPixel(x, y, lastView_.background);
    return true;
}

}  // namespace ew
