#pragma once
// GlRenderDevice: the render device on OpenGL ES 3.0 (Mesa on desktop and in
// CI, WebGL2 in browsers: the same GLSL ES 3.00 shaders). This and its .cpp
// are the only files of the engine that make GL calls. GL functions come from
// the platform's loader (SDL_GL_GetProcAddress, eglGetProcAddress), so no GL
// library is linked.
//
//   ew::GlRenderDevice device(loader);
//   if (!device.Initialize()) ...            // logs what is missing
//   world.System<ew::RenderSystem>().SetDevice(&device);
//   ... world.Frame(dt); device.Present(windowWidth, windowHeight);
//
// The screen's picture is drawn into an offscreen buffer (4x multisampled and
// resolved on a GPU, plain on a software rasteriser; see SetScreenSamples),
// so window and headless runs look the same and ReadPixels(nullptr) always
// works; Present copies it to the window (framebuffer 0).
//
// Per frame: the sun's shadow map is drawn only when the sun or a caster
// moved since it was last drawn (a board at rest reuses it); the opaque
// draws come near to far, then the sky fills what they left open, then the
// transparent draws; each pixel lights itself with its instance's point
// lights only. A batch with bones (a merged model, see DrawBatch) hands its
// matrices to the vertex stage as a uniform array (placement.glsl), so every
// part of every instance moves by its own matrix within one draw. The
// interface comes last (RenderInterface), straight onto the resolved
// picture, one draw call per texture run of its list.
//
// Every GL object is made on first use from data kept on the CPU (meshes,
// embedded shader sources, target descriptions), so after a lost context
// ForgetGpuObjects() is all it takes: the next frame remakes everything.
// A shader that fails to compile is logged once and its draws are skipped;
// an unknown shader name draws as "Standard" (logged once).

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace ew {

class GlRenderDevice : public RenderDevice {
public:
    using ProcLoader = void* (*)(const char* name);

    explicit GlRenderDevice(ProcLoader loader);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    // Loads the GL functions from the current context; false (logged) when
    // some are missing.
    bool Initialize();
    bool initialized() const;
    // "OpenGL ES 3.2 Mesa ..." once initialised.
    const char* versionString() const;

    void BeginFrame() override;
    void Render(const RenderFrame& frame) override;
    void RenderInterface(const UiDrawList& list) override;
    bool ReadPixels(const RenderTexture* target, Image& out) override;
    // Copies the screen's picture to the window, scaled to its size.
    void Present(int windowWidth, int windowHeight);
    // Waits for the GPU (benchmarks).
    void Finish();

    // The context is gone: drop every GL name without deleting it.
    void ForgetGpuObjects();
    // Multisampling of the screen buffer (0 or up to 4). The default (-1)
    // takes 4 on a GPU and none on a software rasteriser, where every sample
    // costs fill time.
    void SetScreenSamples(int samples);
    int screenSamples() const;
    bool softwareRasteriser() const;
    // Whether a GL_RENDERER string names a CPU rasteriser (llvmpipe,
    // softpipe, SwiftShader).
    static bool IsSoftwareRasteriser(const std::string& rendererName);
    // The largest side of a picture this device draws: its renderbuffer,
    // texture and viewport limits (2048 until initialised), or the cap set
    // below when that is smaller. Larger windows and targets are drawn at the
    // largest size of the same shape that fits, with a warning.
    int maxPictureSide() const;
    // A lower cap on that side (0: the device's own limits), e.g. to keep a
    // software rasteriser's memory in check.
    void LimitPictureSide(int side);
    // Shadow map resolution (default 1024: a whole board at ~30 texels per cell).
    void SetShadowMapSize(int size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ew
