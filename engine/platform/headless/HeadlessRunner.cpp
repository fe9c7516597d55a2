/*
 * Drives a world frame by frame with a fixed time step, drawing through a GL device on a
 * surfaceless context. Open builds the context, then the device, and gives the device to the
 * world's RenderSystem. RunFrames steps the world and adds up what this runner's device drew, and
 * StatsText turns those sums into averages. The device depends on the context, so it is made after
 * it and released before it.
 */
#include "engine/platform/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/RenderSystem.h"

namespace ew {

HeadlessRunner::HeadlessRunner() = default;

HeadlessRunner::~HeadlessRunner() {
    // world_ is a plain pointer, so it is compared with the current world before it is followed:
    // the world may have gone first. The device test leaves alone a device that someone else has
    // set since.
    if (world_ && World::Current() == world_) {
        if (auto* system = world_->FindSystem<RenderSystem>(); system && system->device() == device_.get())
            system->SetDevice(nullptr);
    }
    // The device's GL objects go while its context is still current.
    device_.reset();
    context_.Destroy();
}

bool HeadlessRunner::Open(World& world, int width, int height) {
    // Pushed before the context is tried, so the world gets its screen size even when Open fails
    // and it runs without pictures.
    Input::Push(InputEvent::WindowSize(width, height));
    if (!context_.Create()) return false;
    auto device = std::make_unique<GlRenderDevice>(&HeadlessGlContext::GetProcAddress);
    if (!device->Initialize()) return false;
    // Kept only once initialised, as a non-null device_ is what hasPictures, RunFrames and
    // ReadPixels go by.
    device_ = std::move(device);
    world_ = &world;
    world.System<RenderSystem>().SetDevice(device_.get());
    return true;
}

void HeadlessRunner::RunFrames(World& world, int frames) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < frames; ++i) {
        // The game's Quit ends a headless run as it ends the window's loop.
        if (Application::QuitRequested()) break;
        // The wall clock only measures here; the world gets its fixed frame.
        const Clock::time_point start = Clock::now();
        world.Frame(kFrameSeconds);
        ++stats_.frames;
        const RenderSystem* render = world.FindSystem<RenderSystem>();
        // A frame counts as drawn only if it went to this runner's device, as device_->stats()
        // would say nothing about any other.
        if (device_ && render && render->drewLastFrame() && render->device() == device_.get()) {
            device_->Finish();
            const RenderStats& s = device_->stats();
            ++stats_.framesDrawn;
            stats_.drawCalls += s.drawCalls;
            stats_.batches += s.batches;
            stats_.triangles += s.triangles;
            stats_.last = s;
            // frames already includes this one, so the 61st is the first to count: 60 frames of
            // 1/60 s make the first second.
            if (stats_.frames > kSettledAfter)
                stats_.mostDrawCalls = std::max(stats_.mostDrawCalls, s.drawCalls);
        }
        stats_.milliseconds += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
}

std::string HeadlessRunner::StatsText() const {
    const Stats& s = stats_;
    // With no frames the sums are zero too, so dividing by 1 prints 0.0. With 120 drawn frames and
    // 1680 draw calls the line says 14.0.
    const double drawn = s.framesDrawn > 0 ? static_cast<double>(s.framesDrawn) : 1.0;
    const double all = s.frames > 0 ? static_cast<double>(s.frames) : 1.0;
    char text[512];
    std::snprintf(text, sizeof text,
                  "frames %lld (drawn %lld, the rest looked the same)\n"
                  "per drawn frame: %.1f draw calls, %.1f batches, %.0f triangles\n"
                  "last drawn frame: %d draw calls, %d batches, %d instances, %lld triangles\n"
                  "most draw calls in a drawn frame after the first second: %d\n"
                  "per frame: %.3f ms (game logic, drawing and the GPU's work)",
                  s.frames, s.framesDrawn, static_cast<double>(s.drawCalls) / drawn,
                  static_cast<double>(s.batches) / drawn, static_cast<double>(s.triangles) / drawn,
                  s.last.drawCalls, s.last.batches, s.last.instances, s.last.triangles, s.mostDrawCalls,
                  s.milliseconds / all);
    return text;
}

bool HeadlessRunner::ReadPixels(Image& out) {
    if (!device_) {
        Log::Error("headless: no GL context, so there is no picture");
        return false;
    }
    return device_->ReadPixels(nullptr, out);
}

bool HeadlessRunner::Screenshot(const std::string& path) {
    Image shot;
    // A failed read stops here, before any file is written.
    return ReadPixels(shot) && shot.WritePng(path);
}

}  // namespace ew
