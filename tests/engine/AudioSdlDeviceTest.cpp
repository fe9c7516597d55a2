// The desktop's sound device through SDL: with no usable driver the game
// goes on with one log line; with SDL's dummy driver (no card needed) its
// audio thread pulls the mix while the game thread starts and stops sounds.
#include "engine/platform/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// Points SDL_AUDIODRIVER at one driver for a test's scope and puts the former value back in the
// destructor. The environment belongs to the whole process, so a leftover value would choose the
// driver for later tests too.
class DriverEnv {
public:
    explicit DriverEnv(const char* driver) {
        // Copied into a string at once, since the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverEnv() {
        // Empty covers both a variable that was unset and one set to an empty string; either ends
        // up unset.
        if (saved_.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        }
    }

private:
    std::string saved_;
};

TEST(AudioSdlDevice, WithoutADeviceTheGameGoesOnSilentlyWithOneLine) {
    DriverEnv env("no-such-driver");
    ew::LogCapture log;
    EXPECT_EQ(ew::SdlAudioDevice::Open(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("no sound device"), std::string::npos);
    EXPECT_NE(log.Entries()[0].message.find("goes on silently"), std::string::npos);
}

TEST(AudioSdlDevice, TheAudioThreadPullsTheMixWhileTheGameChangesIt) {
    DriverEnv env("dummy");
    // Declared outside the block below, so the device still exists while the world and its audio
    // system are destroyed.
    auto device = ew::SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->driver(), "dummy");
    {
        ew::World world;
        auto& audio = world.System<ew::AudioSystem>();
        audio.SetDevice(device.get());
        auto clip = ew::AudioClip::FromData(
            "tone", ew::ClipData::FromSamples(48000, 1, std::vector<float>(4800, 0.25f)));
        std::vector<ew::AudioSource*> sources;
        for (int i = 0; i < 8; ++i) {
            sources.push_back(&world.CreateObject("s").AddComponent<ew::AudioSource>());
            sources.back()->clip = clip;
        }
        // The loop lasts 250 ms of real time, while the check after it asks for more than 48000 /
        // 10 = 4800 frames, or 100 ms of sound, which leaves room for a slow start.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
            // With 8 sources and a cycle of 3 calls each source gets both Play and Stop: source 0
            // is stopped in frame 0 and played in frames 8 and 16.
            ew::AudioSource& s = *sources[static_cast<std::size_t>(frame) % sources.size()];
            if (frame % 3) {
                s.Play();
            } else {
                s.Stop();
            }
            s.volume = 0.1f * static_cast<float>(frame % 10);
            world.Frame(1.0 / 240);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        // The dummy driver takes blocks at roughly the real rate.
        EXPECT_GT(audio.framesMixed(), 48000 / 10);
        audio.SetDevice(nullptr);
        // Read after detaching, so a pull that still went on would raise the count during the
        // sleep.
        const auto mixed = audio.framesMixed();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        EXPECT_EQ(audio.framesMixed(), mixed) << "detached: no more pulls";
    }
}

}  // namespace
