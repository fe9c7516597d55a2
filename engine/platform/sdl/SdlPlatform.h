#pragma once
// SdlPlatform: the desktop backend. It opens a resizable SDL2 window (or a
// full-screen one) with an OpenGL ES 3.0 context, loads GL through
// SDL_GL_GetProcAddress, turns SDL's events into ew::Input events (keys,
// mouse, touches, game controllers, window size; positions in pixels with the
// origin at the bottom-left, y up) and runs the frame loop: each displayed
// frame calls World::Frame with the real time since the last one and shows
// the picture. With SDL_VIDEODRIVER=offscreen the same path runs with no X
// server (CI screenshots).
//
// Pacing: the display's refresh paces the frames that draw (vsync, or a
// timer at the display's rate where the driver cannot sync, as under Xvfb;
// lowPower holds a steady 30 a second instead). A frame whose picture would
// be the same as the last (RenderSystem::drewLastFrame) is not shown, and the
// loop sleeps in SDL_WaitEventTimeout until input arrives or the world next
// needs its clock (FramePacer): a still menu, a paused level or a board at
// rest costs next to nothing. After three seconds without input, frames that
// only show ambient motion (the idle raccoon, bobbing collectibles) are drawn
// 15 times a second, 7.5 on lowPower, and half that after a minute without
// input (RenderSystem::SetAmbientRate). idleSleep false draws and shows every
// frame.
//
//   ew::SdlPlatform platform;
//   if (!platform.Open({.width = 1280, .height = 720})) return 1;   // logged
//   platform.Attach(world);
//   platform.Run(world);   // until the window closes
//
// Open fails (false, logged) when SDL has no video or no GL ES 3 context;
// 4x multisampling is asked for and dropped when the driver refuses it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/PictureSize.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace ew {

class SdlPlatform {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        std::string title = "Emberwick";
        bool vsync = true;
        bool lowPower = false;  // a steady 30 frames a second
        bool idleSleep = true;  // leave out frames that look the same, and sleep
    };

    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool Open(const Options& options);
    void Close();
    // Gives the world's RenderSystem this window's device and reports the size.
    void Attach(World& world);
    GlRenderDevice* device() { return device_.get(); }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    // Hands pending SDL events to Input; false once the window was closed.
    bool PumpEvents();
    void Present();
    // Runs frames until the window closes or `frames` frames have run
    // (0: no limit). fixedDelta > 0 feeds that frame time instead of the real
    // one (exact, repeatable runs). afterFrame runs after each frame is drawn
    // and before it is shown. Returns the number of frames run.
    long long Run(World& world, long long frames = 0, double fixedDelta = 0.0,
                  const std::function<void(long long)>& afterFrame = {});

private:
    // The size to open the window at: the one asked for, fitted to the
    // display (and to Input::kMaxScreenSide), with a warning when it shrinks.
    static PictureSize WindowSizeFor(const Options& options);
    void UpdateSize();
    // Sleeps until the next frame is due after a frame that drew.
    void HoldFrameRate(std::uint64_t& nextFrame, double interval);
    void* window_ = nullptr;
    Options options_;
    bool vsyncWorks_ = false;
    double refreshSeconds_ = 1.0 / 60.0;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderDevice> device_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool quit_ = false;
};

}  // namespace ew
