#pragma once
// WebPlatform: the browser backend (emscripten). It makes a WebGL2 context on
// the page's canvas, sizes the canvas to its CSS size times the device pixel
// ratio (capped by Options::dprCap), turns html5 touch, mouse, keyboard and
// gamepad input into ew::Input events (pixels of the canvas's backing store,
// origin at the bottom-left, y up; each finger its own touch) and runs the
// frame loop on requestAnimationFrame: every displayed frame calls
// World::Frame with the real time since the last one and shows the picture
// when there is a new one (a frame that would look like the last one is not
// drawn, so the canvas keeps its picture and the browser has nothing to
// composite); lowPower runs every second animation frame, a steady 30 on a
// 60 Hz screen. After three seconds without input, frames that only show
// ambient motion are drawn 15 times a second (7.5 on lowPower; see
// RenderSystem::SetAmbientRate).
//
//   static ew::WebPlatform platform;                 // must outlive main()
//   if (!platform.Open({.dprCap = options.dprCap})) return 1;   // logged
//   platform.Attach(world);
//   platform.Run(world);                             // returns at once; frames follow
//   platform.Run(world, &AfterFrame);                // the same, calling AfterFrame(world, n) after frame n
//
// A lost WebGL context (phones drop them when in the background or short of
// memory; so does the browser under pressure) stops the drawing but not the
// game: frames go on without pictures, and when the browser gives the context
// back every GL object is made again from what the CPU keeps (meshes, shader
// sources), so the next frame looks as before.
//
// Open fails (false, logged) when the page has no such canvas or no WebGL2.
// Browser builds only; page hooks for the browser test are in WebHooks.h.

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/web/WebCanvasMetrics.h"
#include "engine/platform/web/WebGamepadTracker.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace ew {

class WebPlatform {
public:
    struct Options {
        std::string canvas = "#canvas";  // a CSS selector
        double dprCap = 0.0;             // 0: the device's full ratio
        bool lowPower = false;           // every second animation frame
    };

    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    bool Open(const Options& options);
    // Gives the world's RenderSystem this canvas's device and reports the size.
    void Attach(World& world);
    // Called after each frame is drawn, with the number of frames shown so far
    // (1 after the first).
    using FrameDone = void (*)(World& world, long long framesDone);

    // Starts the frame loop on requestAnimationFrame and returns.
    void Run(World& world, FrameDone afterFrame = nullptr);

    GlRenderDevice* device() { return device_.get(); }
    const WebCanvasMetrics& metrics() const { return metrics_; }
    bool contextLost() const { return lost_; }
    long long frameCount() const { return frames_; }
    // performance.now() at the end of the first shown frame (ms since the
    // page started loading); 0 before it.
    double firstFrameMs() const { return firstFrameMs_; }

    // The page address's query string ("?level=..."), "" when none.
    static std::string QueryString();
    // The platform that is running (for the page hooks), or nullptr.
    static WebPlatform* Current();

private:
    void Frame();
    void UpdateSize(bool force);
    void PollGamepad();
    void ContextLost();
    void ContextRestored();
    static void FrameThunk(void* self);
    friend struct WebCallbacks;

    Options options_;
    World* world_ = nullptr;
    FrameDone afterFrame_ = nullptr;
    std::unique_ptr<GlRenderDevice> device_;
    int context_ = 0;
    bool lost_ = false;
    WebCanvasMetrics metrics_;
    WebGamepadTracker gamepad_;
    double lastFrameTime_ = 0.0;
    long long frames_ = 0;
    double firstFrameMs_ = 0.0;
};

}  // namespace ew
