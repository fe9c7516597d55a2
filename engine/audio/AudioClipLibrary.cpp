/*
 * Keeps one handle per key and fills it from disk through Load, which leaves a clip with data,
 * silent after a logged error, or pending when its folder is expected later. Get and Ensure lead
 * into Load on demand, and ArrivedLater runs it again for pending clips. The read_ and pending_
 * flags on each clip decide whether a file is looked for again.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace ew {

namespace {

bool HasSoundExtension(const std::string& name) {
    const std::string ext = std::filesystem::path(name).extension().string();
    return ext == ".ogg" || ext == ".wav";
}

std::string Folder(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

AudioClipLibrary& AudioClipLibrary::Shared() {
    static AudioClipLibrary library;
    return library;
}

void AudioClipLibrary::Refresh() {
    // Only the map forgets its clips here; handles held elsewhere live on with their old data, and
    // the new generation tells holders to ask again.
    if (roots_ != AssetPaths::Roots()) {
        clips_.clear();
        roots_ = AssetPaths::Roots();
        ++generation_;
    }
}

std::shared_ptr<AudioClip> AudioClipLibrary::Get(const std::string& key, ClipLoad mode, bool readNow) {
    Refresh();
    auto found = clips_.find(key);
    // A known key keeps the mode of its first Get; the mode passed now is ignored.
    if (found != clips_.end()) {
        if (readNow) Ensure(*found->second);
        return found->second;
    }
    auto clip = std::make_shared<AudioClip>(key, mode);
    clips_.emplace(key, clip);
    if (readNow) Load(*clip);
    return clip;
}

void AudioClipLibrary::Ensure(AudioClip& clip) {
    // A pending clip is skipped, since ArrivedLater reads it.
    if (!clip.read_ && !clip.pending_) Load(clip);
}

void AudioClipLibrary::Load(AudioClip& clip) {
    const std::string& key = clip.key_;
    // Set before the lookup so that the failing returns below leave it set and Ensure does not
    // repeat the error.
    clip.read_ = true;
    std::string path;
    if (HasSoundExtension(key)) {
        path = AssetPaths::Resolve(key);
    } else {
        path = AssetPaths::Resolve(key + ".ogg");
        if (path.empty()) path = AssetPaths::Resolve(key + ".wav");
    }
    clip.pending_ = false;
    if (path.empty()) {
        if (IsExpectedLater(key)) {
            clip.pending_ = true;
            clip.read_ = false;
            return;
        }
        const std::string file = HasSoundExtension(key) ? key : key + ".ogg";
        Log::Error("audio: no sound file '", file, "'", HasSoundExtension(key) ? "" : " (nor .wav)",
                   " in the assets; it stays silent");
        return;
    }
    ClipLoadResult loaded = ClipFile::Load(path, clip.mode_);
    if (!loaded) {
        Log::Error("audio: ", loaded.error, "; it stays silent");
        return;
    }
    clip.data_ = std::move(loaded.data);
}

// The set sorts the names and merges duplicates, so "a.ogg" and "a.wav" give one entry. A root
// without the folder only sets ec and adds nothing.
std::vector<std::string> AudioClipLibrary::ListFolder(const std::string& folder) const {
    const std::string base = Folder(folder);
    std::set<std::string> names;
    if (!AssetPaths::IsSafeRelative(base)) return {};
    std::error_code ec;
    for (const std::string& root : AssetPaths::Roots()) {
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + base, ec)) {
            const std::string file = entry.path().filename().string();
            if (!entry.is_regular_file(ec) || !HasSoundExtension(file)) continue;
            names.insert(base + "/" + entry.path().stem().string());
        }
    }
    return {names.begin(), names.end()};
}

void AudioClipLibrary::ExpectLater(std::vector<std::string> folders) {
    later_.clear();
    // The closing slash keeps the prefix test to whole folder names: "audio/music" becomes
    // "audio/music/", which does not match "audio/music2/x".
    for (std::string& folder : folders)
        later_.push_back(Folder(std::move(folder)) + "/");
}

bool AudioClipLibrary::IsExpectedLater(const std::string& key) const {
    return std::any_of(later_.begin(), later_.end(),
                       [&](const std::string& folder) { return key.rfind(folder, 0) == 0; });
}

void AudioClipLibrary::ArrivedLater(bool ok) {
    // Must come before the loads: with the folders still listed, a missing file would turn pending
    // again instead of logging its error.
    later_.clear();
    for (auto& [key, clip] : clips_) {
        if (!clip->pending_) continue;
        // Files that will not come were reported once, by whoever fetched them.
        if (ok) {
            Load(*clip);
        } else {
            clip->pending_ = false;
            clip->read_ = true;
        }
    }
    ++generation_;
}

void AudioClipLibrary::Clear() {
    clips_.clear();
    later_.clear();
    roots_ = AssetPaths::Roots();
    ++generation_;
}

}  // namespace ew
