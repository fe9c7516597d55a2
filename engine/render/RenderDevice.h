#pragma once
// RenderDevice: the GPU behind the renderer. The engine's render logic
// (RenderSystem: scene traversal, batching, light choice) builds RenderFrames
// and hands them here; the GL backend (engine/render/gl) draws them, the
// NullRenderDevice only records them for tests that run without a GPU.
//
// Per world frame: BeginFrame, then one Render per camera (targets first),
// then RenderInterface with the interface's quads over the screen's picture
// (when a canvas shows something), then the platform presents. ReadPixels reads the last picture of a target
// (nullptr: the screen) into an image with the origin at the bottom-left; it
// returns false (and logs) when nothing can be read.

#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/UiDrawList.h"

namespace ew {

struct RenderStats {
    int drawCalls = 0;
    int batches = 0;
    int instances = 0;
    long long triangles = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void BeginFrame() { stats_ = {}; }
    virtual void Render(const RenderFrame& frame) = 0;
    // Draws the interface over the screen's picture (see UiDrawList). The
    // default counts the commands as draw calls (devices without a GPU).
    virtual void RenderInterface(const UiDrawList& list) {
        stats_.drawCalls += static_cast<int>(list.commands.size());
    }
    virtual bool ReadPixels(const RenderTexture* target, Image& out) = 0;
    // The counts since BeginFrame.
    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

}  // namespace ew
