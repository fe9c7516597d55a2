#pragma once
// StandInSounds: WAV files that stand in for the game's sounds in tests,
// written into a folder laid out as the assets are (audio/effects/
// sound-NN.wav, audio/music/music-N.wav, audio/voices/<lang>/<NAME>.wav), so
// a test adds that folder to the asset roots and the canvas finds them.
// Every effect is a tone of its own pitch with a 2 ms fade at both ends;
// the tracks are quiet chords; a test picks the lengths it needs. They are
// made here, never shipped; where the build has made the real sounds, a test
// that wants those lists the stand-in root last.
//
//   ew::test::StandInSounds::Write(dir, {{GameManager::SOUND_LEVEL_FINAL, 1.0f}});
//   ew::test::StandInSounds::WriteVoice(dir, "en", "DIALOG_0_1", 0.5f);

#include <map>
#include <string>

namespace ew::test {

class StandInSounds {
public:
    static constexpr float kEffectSeconds = 0.1f;
    static constexpr float kMusicSeconds = 2.0f;

    // All 48 effects (kEffectSeconds unless `lengths` says otherwise, a length
    // below 0 leaves that file out) and the 5 tracks.
    static void Write(const std::string& root, const std::map<int, float>& lengths = {});
    static void WriteVoice(const std::string& root, const std::string& language, const std::string& name,
                           float seconds);
    static float EffectHz(int number) { return 300.0f + 40.0f * static_cast<float>(number); }
};

}  // namespace ew::test
