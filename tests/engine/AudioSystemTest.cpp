// Sound in the frame loop: sources, the listener, the headless device and
// its WAV file, and clips found through the asset roots.
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessAudioDevice.h"

namespace {

namespace fs = std::filesystem;
// At 48000 samples a second one such frame is 800 sample frames, the factor in the counts below.
constexpr double kFrame = 1.0 / 60.0;

// Makes a mono clip with one constant level, so a mixed sample is simply that level times the
// volumes, wherever it is read.
std::shared_ptr<ew::AudioClip> Tone(float seconds, float value = 0.5f) {
    return ew::AudioClip::FromData(
        "tone", ew::ClipData::FromSamples(
                    48000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 48000), value)));
}

// Creates the missing folders and writes a constant mono WAV. A failed ASSERT returns from this
// helper only; the calling test goes on.
void WriteWav(const fs::path& path, float seconds, float value) {
    fs::create_directories(path.parent_path());
    ew::WavWriter out;
    ASSERT_TRUE(out.Open(path.string(), 48000, 1));
    const std::vector<float> samples(static_cast<std::size_t>(seconds * 48000), value);
    out.Write(samples.data(), static_cast<int>(samples.size()));
    ASSERT_TRUE(out.Close());
}

TEST(AudioSystem, ASourcePlaysForItsClipsLengthWithoutADevice) {
    ew::World world;
    auto& source = world.CreateObject("s").AddComponent<ew::AudioSource>();
    source.clip = Tone(0.25f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.clipLength(), 0.25f);
    // The clip has 0.25 x 48000 = 12000 samples. Fourteen frames use 14 x 800 = 11200 of them, so
    // it still plays; the fifteenth uses up the rest.
    for (int i = 0; i < 14; ++i)
        world.Frame(kFrame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 14 * kFrame, 1e-4);
    world.Frame(kFrame);  // 0.25 s
    EXPECT_FALSE(source.isPlaying());
    // Play again starts from the start.
    source.Play();
    world.Frame(kFrame);
    EXPECT_NEAR(source.time(), kFrame, 1e-4);
    // 14 + 1 frames of the first play and 1 of the second: the mix advances with the frames even
    // with no device attached.
    EXPECT_EQ(world.System<ew::AudioSystem>().framesMixed(), 16 * 800);
}

TEST(AudioSystem, TheHeadlessDeviceRecordsEachFramesSoundWithVolumeListenerAndStops) {
    // The process id keeps test processes that run at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("ew-audio-" + std::to_string(::getpid()) + ".wav");
    {
        ew::World world;
        ew::HeadlessAudioDevice device;
        ASSERT_TRUE(device.RecordTo(file.string()));
        world.System<ew::AudioSystem>().SetDevice(&device);
        auto& listener = world.CreateObject("ears").AddComponent<ew::AudioListener>();
        listener.volume = 0.5f;
        ew::GameObject& object = world.CreateObject("s");
        auto& source = object.AddComponent<ew::AudioSource>();
        // 22 frames last about 0.37 s, far less than the clip's 10 s, so the silence at the end
        // can only come from destroying the object.
        source.clip = Tone(10.0f, 0.8f);
        source.loop = true;
        source.Play();
        for (int i = 0; i < 10; ++i)
            world.Frame(kFrame);
        source.volume = 0.5f;  // heard from the end of this frame
        for (int i = 0; i < 10; ++i)
            world.Frame(kFrame);
        world.Destroy(object);  // silent in this very frame's mix
        world.Frame(kFrame);
        world.Frame(kFrame);
        // The device is declared after the world and is therefore destroyed first; detaching it
        // here keeps the audio system from holding a dangling pointer. Finish comes before the
        // file is read back.
        world.System<ew::AudioSystem>().SetDevice(nullptr);
        ASSERT_TRUE(device.Finish()) << device.error();
        EXPECT_EQ(device.frames(), 22 * 800);
    }
    ew::ClipLoadResult wav = ew::ClipFile::Load(file.string(), ew::ClipLoad::Decode);
    fs::remove(file);
    ASSERT_TRUE(wav) << wav.error;
    ASSERT_EQ(wav.data->frames(), 22 * 800);
    ASSERT_EQ(wav.data->channels(), 2);
    // The samples of the two channels are interleaved, so index 2 x frame is the first channel of
    // that frame.
    const auto at = [&](int frame) { return wav.data->samples()[2 * static_cast<std::size_t>(frame)]; };
    EXPECT_NEAR(at(5 * 800), 0.4f, 1e-6f);   // 0.8 x listener 0.5
    EXPECT_NEAR(at(15 * 800), 0.2f, 1e-6f);  // x source 0.5
    // Index 20 x 800 is the first sample of the 21st block and still sounds; 400 samples later the
    // fade is over. Together the two checks tell a fade from a hard cut.
    EXPECT_EQ(at(20 * 800 + 400), 0.0f);     // destroyed at the end of frame 21: its block fades out
    EXPECT_GT(at(20 * 800), 0.0f);
}

// Sets up two asset roots, a and b, with partly the same clip names. The roots and the clip
// library are shared by the whole process, so TearDown resets both before the files go.
class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("ew-audio-clips-" + std::to_string(::getpid()));
        WriteWav(base_ / "a/audio/fx/one.wav", 0.1f, 0.25f);
        WriteWav(base_ / "b/audio/fx/two.wav", 0.2f, 0.25f);
        // The two files of this name differ in length, 0.1 s against 0.3 s, so the length of the
        // loaded clip shows which root it came from.
        WriteWav(base_ / "b/audio/fx/one.wav", 0.3f, 0.25f);  // the first root's wins
        std::ofstream(base_ / "a/audio/fx/broken.ogg") << "not a sound";
        std::ofstream(base_ / "a/audio/fx/notes.txt") << "ignored";
        saved_ = ew::AssetPaths::Roots();
        ew::AssetPaths::SetRoots({(base_ / "a").string(), (base_ / "b").string()});
    }
    void TearDown() override {
        ew::AudioClipLibrary::Shared().Clear();
        ew::AssetPaths::SetRoots(saved_);
        fs::remove_all(base_);
    }
    fs::path base_;
    std::vector<std::string> saved_;
};

TEST_F(AudioClipsTest, ClipsAreFoundByNameAndAMissingOrBrokenFileIsReportedOnce) {
    ew::LogCapture log;
    auto& clips = ew::AudioClipLibrary::Shared();
    // The list merges both roots, drops the extensions, names a clip found twice once and skips
    // the text file. The broken clip is listed as well, and nothing is logged until it is asked
    // for.
    EXPECT_EQ(clips.ListFolder("audio/fx"),
              (std::vector<std::string>{"audio/fx/broken", "audio/fx/one", "audio/fx/two"}));
    const auto one = clips.Get("audio/fx/one");
    EXPECT_EQ(one->name(), "one");
    EXPECT_FLOAT_EQ(one->length(), 0.1f);
    EXPECT_EQ(clips.Get("audio/fx/one"), one) << "one handle per name";
    EXPECT_TRUE(log.Entries().empty());

    // Three rounds of two bad names would give six errors if each request reported again; two are
    // expected.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(clips.Get("audio/fx/none")->available());
        EXPECT_FALSE(clips.Get("audio/fx/broken")->available());
    }
    ASSERT_EQ(log.Count(ew::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "'audio/fx/none.ogg' (nor .wav)"));
    EXPECT_TRUE(
        log.Contains(ew::LogLevel::Error, "audio/fx/broken.ogg: is neither a WAV nor an Ogg Vorbis file"));
    // From root a this path leads back to an existing WAV file, so it is the '..' in the name that
    // gets it refused.
    EXPECT_FALSE(clips.Get("../a/audio/fx/one")->available());

    // A silent clip plays nothing and ends nothing.
    ew::World world;
    auto& source = world.CreateObject("s").AddComponent<ew::AudioSource>();
    source.clip = clips.Get("audio/fx/none");
    source.Play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioClipsTest, AClipExpectedLaterStartsWhenItArrives) {
    ew::LogCapture log;
    auto& clips = ew::AudioClipLibrary::Shared();
    // A name under this folder gives a pending clip instead of an error while its file is absent;
    // the empty log at the end checks that.
    clips.ExpectLater({"audio/music"});
    ew::World world;
    auto& source = world.CreateObject("s").AddComponent<ew::AudioSource>();
    source.clip = clips.Get("audio/music/track", ew::ClipLoad::Stream);
    EXPECT_TRUE(source.clip->pending());
    source.Play();
    world.Frame(kFrame);
    // Play on a pending clip is remembered: the source waits and takes up no voice.
    EXPECT_TRUE(source.waiting());
    EXPECT_EQ(world.System<ew::AudioSystem>().playingVoices(), 0);

    WriteWav(base_ / "b/audio/music/track.wav", 1.0f, 0.25f);
    const auto before = clips.generation();
    // The generation number moves on, and the waiting source starts in the next frame without a
    // second Play.
    clips.ArrivedLater(true);
    EXPECT_GT(clips.generation(), before);
    world.Frame(kFrame);
    EXPECT_FALSE(source.waiting());
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(world.System<ew::AudioSystem>().playingVoices(), 1);
    // The message after << is evaluated only when the check fails, so Entries()[0] is not reached
    // on an empty log.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
}

}  // namespace
