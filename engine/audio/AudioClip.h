#pragma once
// AudioClip: a named sound asset, as game code holds it: the effect
// "sound-04", the track "music-1", the voice line "DIALOG_1_3_2". The sound
// itself (ClipData) is read by AudioClipLibrary; a clip whose file is missing
// or broken has no data and plays nothing, and a clip whose file is still on
// its way (the browser fetches music and voices after the first frame) gets
// its data when the file arrives, under the same handle.
//
//   std::shared_ptr<ew::AudioClip> clip = ew::AudioClipLibrary::Shared().Get("audio/effects/sound-04");
//   clip->name();    // "sound-04"
//   clip->length();  // seconds, 0 without data
//
// FromData makes a clip of sound made in code (tests, tools).

#include <memory>
#include <string>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipFile.h"

namespace ew {

class AudioClip {
public:
    AudioClip(std::string key, ClipLoad mode);
    static std::shared_ptr<AudioClip> FromData(std::string name, std::shared_ptr<const ClipData> data);

    // The file's name without its folder and extension.
    const std::string& name() const { return name_; }
    // The name it was asked for below the asset roots ("audio/effects/sound-04").
    const std::string& key() const { return key_; }
    ClipLoad mode() const { return mode_; }

    const std::shared_ptr<const ClipData>& data() const { return data_; }
    bool available() const { return data_ != nullptr; }
    // Waiting for its file, which is expected to arrive later.
    bool pending() const { return pending_; }
    float length() const { return data_ ? static_cast<float>(data_->seconds()) : 0.0f; }

private:
    friend class AudioClipLibrary;

    std::string key_;
    std::string name_;
    ClipLoad mode_;
    std::shared_ptr<const ClipData> data_;
    bool pending_ = false;
    bool read_ = false;  // its file was looked for (found or not)
};

}  // namespace ew
