#pragma once
// HeadlessRunner: runs a world with pictures but without a window or a GPU,
// for tests, tools and the game's --headless mode. It makes an EGL
// surfaceless context, gives the world's RenderSystem a GL device and feeds
// fixed frames of 1/60 s, so a run is exact; Screenshot writes the last
// picture as a PNG.
//
//   ew::HeadlessRunner runner;
//   if (!runner.Open(world, 1280, 720)) ...     // no GL at all: logged
//   runner.RunFrames(world, 30);
//   runner.Screenshot("out/shot.png");
//
// The runner detaches its device from the world when it goes first.
// Without a context (Open failed) RunFrames still runs the world, with no
// pictures, and Screenshot returns false.

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessGlContext.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace ew {

class HeadlessRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    HeadlessRunner();
    ~HeadlessRunner();

    bool Open(World& world, int width, int height);
    bool hasPictures() const { return device_ != nullptr; }
    GlRenderDevice* device() { return device_.get(); }

    void RunFrames(World& world, int frames);
    bool ReadPixels(Image& out);
    bool Screenshot(const std::string& path);

private:
    World* world_ = nullptr;
    HeadlessGlContext context_;
    std::unique_ptr<GlRenderDevice> device_;
};

}  // namespace ew
