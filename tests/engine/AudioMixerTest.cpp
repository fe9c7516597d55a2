// The mixer on rendered samples: sums, gains, loops, ramps, the limiter and
// resampling; and the clip readers: WAV and Ogg Vorbis, whole and streamed.
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/SamplePacer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<const ew::ClipData> Sine(double hz, double seconds, int rate = 48000,
                                         float amplitude = 0.5f) {
    // The length is rounded to a whole number of samples: 0.1 s at 48000 Hz gives 4800.
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate));
    return ew::ClipData::FromSamples(rate, 1, std::move(s));
}

// The length counts frames, so the buffer holds frames * channels values.
std::shared_ptr<const ew::ClipData> Constant(float value, int frames, int channels = 1) {
    return ew::ClipData::FromSamples(48000, channels,
                                     std::vector<float>(static_cast<std::size_t>(frames * channels), value));
}

// Opens a new reader for each voice, so several voices can play one clip, each at its own place in
// it.
ew::VoiceId Play(ew::Mixer& mixer, const std::shared_ptr<const ew::ClipData>& clip, float gain,
                 bool loop = false) {
    return mixer.Play(clip, clip->OpenReader(), gain, loop);
}

// The left channel of `frames` rendered frames, with the limiter's delay
// taken off (so index 0 is the first frame of the voices).
std::vector<float> Render(ew::Mixer& mixer, int frames) {
    // The mixer runs on by frames + latency, not by frames alone. A second call therefore returns
    // voice frames that start a further latency frames on, and the ones between are never
    // returned; tests that render twice must count them in.
    const int latency = mixer.latencyFrames();
    // The output is interleaved stereo, two floats a frame; the left channel sits at the even
    // indices.
    std::vector<float> out(2 * static_cast<std::size_t>(frames + latency));
    mixer.Render(out.data(), frames + latency);
    std::vector<float> left(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        left[static_cast<std::size_t>(i)] = out[2 * static_cast<std::size_t>(i + latency)];
    return left;
}

// The length of a voice's fade-in in frames. Comparisons with the clip's own samples start after
// it, since the gain is still rising before.
int StartRamp() {
    return static_cast<int>(std::lround(ew::Mixer::kStartRampSeconds * ew::Mixer::kSampleRate));
}

TEST(AudioMixer, SourcesSumAndGainsScale) {
    const auto a = Sine(440, 0.1);
    const auto b = Sine(660, 0.1);
    // Separate mixers, so that summing and scaling are checked apart. The sum peaks at no more
    // than 0.5 + 0.6 * 0.5 = 0.8, and the comparison below holds only while the limiter leaves
    // that level alone.
    ew::Mixer both, half;
    Play(both, a, 1.0f);
    Play(both, b, 0.6f);
    Play(half, a, 0.5f);
    const std::vector<float> sum = Render(both, 4000);
    const std::vector<float> scaled = Render(half, 4000);
    for (int i = StartRamp(); i < 4000; ++i) {
        const float x = a->samples()[static_cast<std::size_t>(i)],
                    y = b->samples()[static_cast<std::size_t>(i)];
        ASSERT_NEAR(sum[static_cast<std::size_t>(i)], x + 0.6f * y, 1e-6f) << i;
        ASSERT_NEAR(scaled[static_cast<std::size_t>(i)], 0.5f * x, 1e-6f) << i;
    }
    // The start fades in rather than jumping: the first frame is near silence.
    EXPECT_LT(std::fabs(sum[1]), 0.02f);
}

TEST(AudioMixer, ALoopJoinsSampleForSampleAndAnEndedClipEndsItsVoice) {
    std::vector<float> pattern(97);
    // Neighbouring values differ irregularly within -0.3 to 0.3, so a sample dropped or repeated
    // at the join shows up as a mismatch.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = 0.01f * static_cast<float>((i * 37) % 61) - 0.3f;
    const auto clip = ew::ClipData::FromSamples(48000, 1, pattern);
    ew::Mixer mixer;
    const ew::VoiceId looping = Play(mixer, clip, 1.0f, true);
    // This voice is silent, so it can run out after 300 frames without changing the sum that the
    // loop is compared with.
    const ew::VoiceId once = Play(mixer, Constant(0.0f, 300), 1.0f);
    const std::vector<float> out = Render(mixer, 2000);
    // Compared for exact equality: at the mixer's own rate and a gain of 1, samples must come
    // through unaltered once the fade-in is over.
    for (int i = StartRamp(); i < 2000; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], pattern[static_cast<std::size_t>(i) % pattern.size()])
            << i;
    EXPECT_TRUE(mixer.IsPlaying(looping));
    // The position is how far the voice has been read, which includes the latency frames Render
    // added, wrapped to the 97-frame clip.
    EXPECT_NEAR(mixer.Position(looping), std::fmod(2000.0 + mixer.latencyFrames(), 97.0) / 48000.0, 1e-9);
    EXPECT_FALSE(mixer.IsPlaying(once));
    // Turning the loop off lets the clip play on to the end of this pass.
    mixer.SetLoop(looping, false);
    const int played = 2000 + mixer.latencyFrames();
    // What remains of the current pass. If played is an exact multiple of 97 this is 97, a whole
    // pass still to come.
    const int left = 97 - played % 97;
    const std::vector<float> tail = Render(mixer, 200);
    for (int i = 0; i < 200; ++i) {
        const float expected = i < left ? pattern[static_cast<std::size_t>(played + i) % 97] : 0.0f;
        ASSERT_EQ(tail[static_cast<std::size_t>(i)], expected) << i;
    }
    EXPECT_FALSE(mixer.IsPlaying(looping));
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST(AudioMixer, AStopAndAGainJumpGlideInsteadOfStepping) {
    ew::Mixer mixer;
    const ew::VoiceId v = Play(mixer, Constant(0.8f, 48000), 1.0f);
    // Lets the voice come up from its start fade first, so that the steps measured next belong to
    // the gain change.
    Render(mixer, 1000);
    mixer.SetGain(v, 0.25f);
    std::vector<float> out = Render(mixer, 1000);
    // The largest step allowed between neighbouring samples: a glide over the full 0.8 spread
    // evenly across the stop ramp. The checks add 1% for rounding.
    const float rampStep = 0.8f / (ew::Mixer::kStopRampSeconds * 48000);
    const auto largestStep = [](const std::vector<float>& s) {
        float step = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            step = std::max(step, std::fabs(s[i] - s[i - 1]));
        return step;
    };
    EXPECT_LE(largestStep(out), rampStep * 1.01f);
    // The glide has to arrive at the new level: 0.8 * 0.25 = 0.2.
    EXPECT_NEAR(out.back(), 0.2f, 1e-6f);
    mixer.Stop(v);
    EXPECT_TRUE(mixer.IsPlaying(v)) << "a stopping voice fades first";
    out = Render(mixer, 1000);
    EXPECT_LE(largestStep(out), rampStep * 1.01f);
    // Render takes the limiter's delay off, so index 0 is the first frame after the stop; index
    // 100 is 100 / 48000 = 2.1 ms on, and index 400 is 8.3 ms on.
    EXPECT_GT(out[100], 0.05f) << "still fading 2 ms after the stop";
    EXPECT_EQ(out[400], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(v));
    std::vector<std::unique_ptr<ew::ClipReader>> finished;
    // A finished voice's reader is handed over to the caller here. The one voice of this test has
    // ended, so one reader is expected.
    mixer.TakeFinished(finished);
    EXPECT_EQ(finished.size(), 1u);
}

TEST(AudioMixer, ThirtyTwoFullScaleSoundsStayBelowFullScale) {
    // In phase: the worst case, 32 times full scale before the limiter.
    std::vector<float> square(4800);
    // The sign changes every 40 samples, a period of 80. The 4800 samples hold 60 whole periods,
    // and the sine holds 220 * 0.1 = 22, so both loop without a jump.
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 40) % 2 ? 1.0f : -1.0f;
    const auto squares = ew::ClipData::FromSamples(48000, 1, square);
    const auto sine = Sine(220, 0.1, 48000, 1.0f);
    ew::Mixer mixer;
    for (int i = 0; i < 32; ++i)
        Play(mixer, i % 2 ? squares : sine, 1.0f, true);
    std::vector<float> out(2 * 48000);
    // Calls the mixer directly and not the Render helper, so the peak covers both channels and the
    // very first frames.
    mixer.Render(out.data(), 48000);
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, ew::Limiter::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.8f) << "held down, not silenced";
    // The level comes down by gain alone: no voice is dropped to make room.
    EXPECT_EQ(mixer.playingVoices(), 32);
}

TEST(AudioMixer, AClipAt44100HzPlaysAtItsPitchAndLength) {
    const auto clip = Sine(441.0, 1.0, 44100);
    ew::Mixer mixer;
    const ew::VoiceId v = Play(mixer, clip, 1.0f);
    // The extra 200 frames run past the clip's end, so that its voice can finish and the silence
    // after it can be checked.
    const std::vector<float> out = Render(mixer, 48000 + 200);
    // A 441 Hz sine crosses zero upward 441 times a second.
    int upward = 0;
    for (int i = 1; i < 48000; ++i)
        upward += out[static_cast<std::size_t>(i - 1)] < 0.0f && out[static_cast<std::size_t>(i)] >= 0.0f;
    // One crossing either way is allowed, since the count depends on how the first and last
    // samples fall.
    EXPECT_NEAR(upward, 441, 1);
    // Cubic interpolation keeps the tone clean: full amplitude, smooth.
    float peak = 0.0f;
    // The first and last 1000 frames are left out, which keeps the fade-in and the clip's end from
    // affecting the peak.
    for (int i = 1000; i < 47000; ++i)
        peak = std::max(peak, std::fabs(out[static_cast<std::size_t>(i)]));
    EXPECT_NEAR(peak, 0.5f, 0.005f);
    EXPECT_FALSE(mixer.IsPlaying(v)) << "one second of clip is one second of output";
    EXPECT_LT(std::fabs(out[48000 + 100]), 1e-6f);
}

TEST(AudioMixer, FramesPerFrameNeverDriftFromTheClock) {
    ew::SamplePacer pacer(48000);
    long long total = 0;
    for (int i = 0; i < 3600; ++i) {
        // 48000 / 60 is 800, but 1.0 / 60.0 has no exact binary form. Cutting off the fraction
        // without care could give 799 now and then, so each of the 3600 steps is checked as well
        // as the total.
        const int n = pacer.Advance(1.0 / 60.0);
        ASSERT_EQ(n, 800) << i;
        total += n;
    }
    EXPECT_EQ(total, 60 * 48000);
    // Time running backwards asks for no samples, not a negative count.
    EXPECT_EQ(pacer.Advance(-1.0), 0);
}

// --- Files -----------------------------------------------------------------

std::vector<unsigned char> Wav(int format, int channels, int rate, int bits,
                               const std::vector<unsigned char>& data, bool withFmt = true) {
    std::vector<unsigned char> b;
    // Writes the lowest byte first, as WAV numbers are stored.
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    // The overall size is left at 0, and the encodings test expects such files to load, so the
    // reader must not rely on this field.
    put(0, 4);
    tag("WAVE");
    if (withFmt) {
        tag("fmt ");
        put(16, 4);
        put(static_cast<std::uint32_t>(format), 2);
        put(static_cast<std::uint32_t>(channels), 2);
        put(static_cast<std::uint32_t>(rate), 4);
        // Bytes a second, then bytes a frame: 16-bit mono at 22050 Hz gives 44100 and 2.
        put(static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
        put(static_cast<std::uint32_t>(channels * bits / 8), 2);
        put(static_cast<std::uint32_t>(bits), 2);
    }
    tag("LIST");  // a chunk the reader does not know, skipped
    // The size says 3 but four bytes follow: RIFF chunks of odd length are padded to an even one,
    // and the pad byte is not counted. A reader that forgets it looks for the data chunk one byte
    // early.
    put(3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(AudioFiles, WavEncodingsReadAsTheSameSamples) {
    struct Case {
        // Format 1 is integer PCM and 3 is floating point. 8-bit PCM is unsigned with its zero at
        // 128, while the wider integer sizes are signed.
        int format, bits;
        std::vector<unsigned char> data;
    };
    // Full negative, zero and half positive in each encoding.
    const std::vector<Case> cases = {
        {1, 8, {0x00, 0x80, 0xC0}},
        {1, 16, {0x00, 0x80, 0x00, 0x00, 0x00, 0x40}},
        {1, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}},
        {1, 32, {0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {3, 32, {0, 0, 0x80, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        ew::ClipLoadResult r =
            ew::ClipFile::Parse(Wav(c.format, 1, 22050, c.bits, c.data), ew::ClipLoad::Decode, "t.wav");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.data->sampleRate(), 22050);
        // Exact comparison works because -1, 0 and 0.5 are all exact as floats.
        EXPECT_EQ(r.data->samples(), (std::vector<float>{-1.0f, 0.0f, 0.5f}));
    }
}

TEST(AudioFiles, BrokenFilesAreRefusedWithTheFileAndTheProblem) {
    const std::vector<unsigned char> pcm = {0, 0, 0, 0};
    auto truncated = Wav(1, 1, 48000, 16, pcm);
    // The header takes 12 bytes, the format chunk 24 and the next chunk's tag and size 8, so that
    // chunk's body starts at byte 44 and is cut after two of its four bytes.
    truncated.resize(46);  // inside the unknown chunk
    const struct {
        std::vector<unsigned char> bytes;
        const char* problem;
    } cases[] = {
        {{}, "is empty"},
        {{'h', 'e', 'l', 'l', 'o'}, "neither a WAV nor an Ogg Vorbis"},
        {Wav(1, 1, 48000, 16, pcm, false), "no \"fmt \" chunk"},
        {truncated, "runs past the end"},
        {Wav(2, 1, 48000, 4, pcm), "an encoding other than"},
        {Wav(1, 6, 48000, 16, std::vector<unsigned char>(12)), "6 channels"},
        {Wav(1, 1, 1000, 16, pcm), "a sample rate of 1000 Hz"},
        {{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0}, "page 1: cut short"},
    };
    for (const auto& c : cases) {
        ew::ClipLoadResult r = ew::ClipFile::Parse(c.bytes, ew::ClipLoad::Decode, "bad.wav");
        EXPECT_FALSE(r);
        // The message must name the file as well as the problem, so that a bad clip can be found
        // from the log.
        EXPECT_NE(r.error.find("bad.wav: "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
    }
    EXPECT_NE(ew::ClipFile::Load("/nonexistent/x.ogg", ew::ClipLoad::Stream).error.find("/nonexistent/x.ogg"),
              std::string::npos);
}

TEST(AudioFiles, StreamedMusicGivesTheSamplesOfTheWholeDecode) {
    for (const char* name : {"tone-stereo.ogg", "tone-mono.ogg"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(EW_TEST_SOUND_DIR) + "/" + name;
        ew::ClipLoadResult whole = ew::ClipFile::Load(path, ew::ClipLoad::Decode);
        ew::ClipLoadResult streamed = ew::ClipFile::Load(path, ew::ClipLoad::Stream);
        ASSERT_TRUE(whole && streamed) << whole.error << streamed.error;
        EXPECT_TRUE(streamed.data->streamed());
        EXPECT_TRUE(streamed.data->samples().empty()) << "a stream holds no samples";
        // Compares bytes with bytes: the encoded stream must take less than a quarter of the
        // decoded samples' memory.
        EXPECT_LT(streamed.data->encoded().size(), whole.data->samples().size() * sizeof(float) / 4);
        EXPECT_EQ(streamed.data->frames(), whole.data->frames());
        EXPECT_EQ(whole.data->sampleRate(), 48000);

        // Read in odd chunks, twice (the second time after a rewind, as a loop does).
        const auto wholeReader = whole.data->OpenReader();
        const auto stream = streamed.data->OpenReader();
        ASSERT_TRUE(stream);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<float> a, b, chunk(2 * 1000);
            // Read takes and returns frames and writes two floats for each, for the mono file too.
            // The request runs from 1 to 1 + 37 * 22 = 815 frames, so it fits the 1000-frame
            // buffer and is never 0; a result of 0 therefore means the end.
            for (int got; (got = stream->Read(chunk.data(), 1 + 37 * (static_cast<int>(b.size()) % 23))) > 0;)
                b.insert(b.end(), chunk.begin(), chunk.begin() + 2 * got);
            for (int got; (got = wholeReader->Read(chunk.data(), 1000)) > 0;)
                a.insert(a.end(), chunk.begin(), chunk.begin() + 2 * got);
            ASSERT_EQ(a.size(), b.size());
            EXPECT_TRUE(a == b) << "pass " << pass;
            // Both readers go back to the start, so the second pass compares full clips again and
            // shows that rewinding loses no samples.
            stream->Rewind();
            wholeReader->Rewind();
        }

        // And through the mixer, looping across the clip's end.
        ew::Mixer m1, m2;
        m1.Play(whole.data, whole.data->OpenReader(), 0.7f, true);
        m2.Play(streamed.data, streamed.data->OpenReader(), 0.7f, true);
        // 5000 frames more than the clip holds force both voices around the loop. Any difference
        // in where they join would break the exact comparison.
        const int frames = static_cast<int>(whole.data->frames()) + 5000;
        EXPECT_TRUE(Render(m1, frames) == Render(m2, frames));
    }
}

}  // namespace
