/*
 * Opens the default sound output through SDL and fills its blocks from a pull function that can be
 * swapped while it plays. Open keeps stderr quiet during the attempt, then either logs one warning
 * or starts playback. SDL's audio thread enters through Callback, which uses the attached pull or
 * writes silence. Attach and the callback share pull_, guarded by SDL's device lock.
 */
#include "engine/platform/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace ew {

namespace {

// ALSA writes a page of complaints to stderr when there is no card; the game
// says it once, in its own words, instead.
class QuietStderr {
public:
    // The redirection is done on the file descriptor, so it also catches output that does not go
    // through our stderr stream. It holds for the whole process while the object lives. The flush
    // sends earlier text to the real target first.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // Without a saved copy there would be no way back, so stderr then stays as it is.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    // Made before the device is opened, because its address goes to SDL as the callback's
    // userdata.
    std::unique_ptr<SdlAudioDevice> self(new SdlAudioDevice());
    std::string problem;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
        } else {
            SDL_AudioSpec want{};
            want.freq = kRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = kBlockFrames;
            want.callback = &SdlAudioDevice::Callback;
            want.userdata = self.get();
            SDL_AudioSpec have{};
            // No changes allowed: SDL converts to whatever the card takes.
            self->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (self->device_ == 0) {
                // Copied before the subsystem is shut down, while the message is still the one for
                // this failure.
                problem = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!self->device_) {
        Log::Warning("audio: no sound device (", problem.empty() ? "unknown reason" : problem,
                     "); the game goes on silently");
        return nullptr;
    }
    if (const char* name = SDL_GetCurrentAudioDriver()) self->driver_ = name;
    // SDL opens a device paused; the callbacks start here.
    SDL_PauseAudioDevice(self->device_, 0);
    return self;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Zero means Open failed and has already given back the subsystem where it was started.
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Attach(Pull pull) {
    SDL_LockAudioDevice(device_);
    pull_ = std::move(pull);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // A frame is two floats, 8 bytes, so a block of 4096 bytes holds 512 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (device->pull_) {
        device->pull_(out, frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

}  // namespace ew
