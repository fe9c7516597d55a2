#pragma once
// HeadlessRunner: runs a world with pictures but without a window or a GPU,
// for tests, tools and the game's --headless mode. It makes an EGL
// surfaceless context, gives the world's RenderSystem a GL device and feeds
// fixed frames of 1/60 s, so a run is exact; Screenshot writes the last
// picture as a PNG. Each drawn frame's GPU work is finished before the next
// frame (glFinish): the driver would otherwise queue frame after frame and
// the process would grow without limit. stats() sums what the frames drew.
//
//   ew::HeadlessRunner runner;
//   if (!runner.Open(world, 1280, 720)) ...     // no GL at all: logged
//   runner.RunFrames(world, 30);
//   runner.Screenshot("out/shot.png");
//
// The runner detaches its device from the world when it goes first.
// Without a context (Open failed) RunFrames still runs the world, with no
// pictures, and Screenshot returns false. RunFrames stops early once the
// game asked to quit (Application::Quit).

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessGlContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace ew {

class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr long long kSettledAfter = 60;  // frames

    HeadlessRunner();
    ~HeadlessRunner();

    bool Open(World& world, int width, int height);
    bool hasPictures() const { return device_ != nullptr; }
    GlRenderDevice* device() { return device_.get(); }

    void RunFrames(World& world, int frames);

    // Totals over the frames run; draws count only frames that drew.
    struct Stats {
        long long frames = 0;
        long long framesDrawn = 0;
        long long drawCalls = 0, batches = 0, triangles = 0;
        double milliseconds = 0.0;  // wall time of the frames, GPU work included
        RenderStats last;           // the last drawn frame
        // The busiest drawn frame after the first second (while a level's
        // parts settle into their merged meshes, frames draw more).
        int mostDrawCalls = 0;
    };
    const Stats& stats() const { return stats_; }
    // "frames 600 (drawn 120): per drawn frame 14.0 draw calls, ..." for --stats.
    std::string StatsText() const;
    bool ReadPixels(Image& out);
    bool Screenshot(const std::string& path);

private:
    World* world_ = nullptr;
    HeadlessGlContext context_;
    std::unique_ptr<GlRenderDevice> device_;
    Stats stats_;
};

}  // namespace ew
