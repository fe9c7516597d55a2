/*
 * Builds clip handles; FromData marks its clip as read, so the library's Ensure leaves it alone
 * instead of looking for a file.
 */
#include "engine/audio/AudioClip.h"

namespace ew {

namespace {

std::string StemOf(const std::string& key) {
    const std::size_t slash = key.find_last_of('/');
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

// name_ is derived from key_, not from the moved-from parameter, which relies on key_ being
// declared first.
AudioClip::AudioClip(std::string key, ClipLoad mode)
    : key_(std::move(key)), name_(StemOf(key_)), mode_(mode) {}

std::shared_ptr<AudioClip> AudioClip::FromData(std::string name, std::shared_ptr<const ClipData> data) {
    auto clip = std::make_shared<AudioClip>(std::move(name), ClipLoad::Decode);
    clip->data_ = std::move(data);
    clip->read_ = true;
    return clip;
}

}  // namespace ew
