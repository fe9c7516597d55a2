#include "engine/platform/headless/HeadlessRunner.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/RenderSystem.h"

namespace ew {

HeadlessRunner::HeadlessRunner() = default;

HeadlessRunner::~HeadlessRunner() {
    if (world_ && World::Current() == world_) {
        if (auto* system = world_->FindSystem<RenderSystem>(); system && system->device() == device_.get())
            system->SetDevice(nullptr);
    }
    // The device's GL objects go while its context is still current.
    device_.reset();
    context_.Destroy();
}

bool HeadlessRunner::Open(World& world, int width, int height) {
    Input::Push(InputEvent::WindowSize(width, height));
    if (!context_.Create()) return false;
    auto device = std::make_unique<GlRenderDevice>(&HeadlessGlContext::GetProcAddress);
    if (!device->Initialize()) return false;
    device_ = std::move(device);
    world_ = &world;
    world.System<RenderSystem>().SetDevice(device_.get());
    return true;
}

void HeadlessRunner::RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.Frame(kFrameSeconds);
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
    return ReadPixels(shot) && shot.WritePng(path);
}

}  // namespace ew
