/*
 * Turns the clip list into named entries, runs one of them at a time through a playback object,
 * and each frame writes its pose and then sends its events. The entries are rebuilt lazily when
 * the list changes, and the playing index is carried over where possible. A serial number raised
 * by Play and Stop lets the frame step notice that an event handler changed the playback.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/FieldTable.h"

namespace ew {

// Copies the settings only; the copy starts stopped, with no entries, and resolves its clips
// itself.
Animation::Animation(const Animation& other)
    : AnimatedBehaviour(other), Clips(other.Clips), PlayAutomatically(other.PlayAutomatically) {}

void Animation::DescribeFields(FieldTable& fields) {
    fields.Add("Clips", Clips);
    fields.Add("PlayAutomatically", PlayAutomatically);
}

void Animation::Start() {
    // A clip that was started before Start() ran is left playing.
    if (PlayAutomatically && playing_ < 0) Play();
}

void Animation::Resolve() {
    // The cached entries serve only while each has its clip; a missing one causes a new lookup on
    // the next call, so a clip loaded later is found.
    if (resolvedFrom_ == Clips && entries_.size() == Clips.size()) {
        bool complete = true;
        for (const Entry& e : entries_)
            complete = complete && e.clip;
        if (complete) return;
    }
    // A copy, because playingClip() returns a reference into entries_, which is cleared next.
    const std::string playing = playingClip();
    entries_.clear();
    for (const std::string& item : Clips) {
        // "Open=EntryGate.Open" splits into the name "Open" and the library name "EntryGate.Open";
        // without '=' the whole text serves as both.
        const std::size_t eq = item.find('=');
        Entry entry;
        entry.name = eq == std::string::npos ? item : item.substr(0, eq);
        const std::string libraryName = eq == std::string::npos ? item : item.substr(eq + 1);
        entry.clip = AnimationLibrary::Shared().FindClip(libraryName);
        if (!entry.clip)
            WarnOnce("clip|" + libraryName, "no clip '", libraryName, "' in the animation library");
        entries_.push_back(std::move(entry));
    }
    // A retry for missing clips with an unchanged list keeps the bindings.
    if (resolvedFrom_ != Clips) ForgetBindings();
    resolvedFrom_ = Clips;
    playing_ = -1;
    // Playback goes on at its present time only if the same name still leads to the same clip
    // object; otherwise it counts as stopped.
    for (std::size_t i = 0; i < entries_.size() && !playing.empty(); ++i) {
        if (entries_[i].name == playing && entries_[i].clip.get() == playback_.clip())
            playing_ = static_cast<int>(i);
    }
}

int Animation::FindEntry(std::string_view name) {
    Resolve();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The first of duplicate names wins. An entry without a clip gives -1 quietly, since
        // Resolve() has already warned.
        if (entries_[i].name == name) return entries_[i].clip ? static_cast<int>(i) : -1;
    }
    WarnOnce(Log::Join("name|", name), "no clip named '", name, "' in its list");
    return -1;
}

bool Animation::Play() {
    Resolve();
    if (entries_.empty()) {
        WarnOnce("empty", "Play() with no clips");
        return false;
    }
    return Play(entries_.front().name);
}

bool Animation::Play(std::string_view name) {
    const int index = FindEntry(name);
    if (index < 0) return false;
    playing_ = index;
    playback_.Start(entries_[static_cast<std::size_t>(index)].clip, 0.0);
    ++serial_;
    return true;
}

void Animation::Stop() {
    // The parts are not touched, so the model keeps its last pose.
    playing_ = -1;
    ++serial_;
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && entries_[static_cast<std::size_t>(playing_)].name == name;
}

const std::string& Animation::playingClip() const {
    static const std::string none;
    return playing_ < 0 ? none : entries_[static_cast<std::size_t>(playing_)].name;
}

const AnimationClip* Animation::GetClip(std::string_view name) {
    const int index = FindEntry(name);
    return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)].clip.get();
}

float Animation::ClipLength(std::string_view name) {
    const AnimationClip* clip = GetClip(name);
    return clip ? clip->length : 0.0f;
}

void Animation::AdvanceAnimation(float deltaTime) {
    if (playing_ < 0) return;
    if (resolvedFrom_ != Clips) {
        Resolve();
        if (playing_ < 0) return;
    }
    // Shared ownership keeps this clip alive if a handler calls Play() and playback_ moves to
    // another one.
    const std::shared_ptr<const AnimationClip> clip = playback_.sharedClip();
    fired_.clear();
    playback_.Advance(deltaTime, fired_);
    const int serial = serial_;
    // A looping clip going on as it was is ambient motion; its first pose is not.
    const bool ambient = playback_.loops() && appliedSerial_ == serial_;
    // After a first Play() serial_ is 1 and appliedSerial_ still -1, so that pose is not ambient;
    // from the next frame both are 1 and a looping clip is.
    appliedSerial_ = serial_;
    ApplyPose(*clip, playback_.sampleTime(), ambient);
    SendEvents(*clip, fired_);
    fired_.clear();
    // If a handler called Play(), serial_ went from, say, 1 to 2, and the newly started clip must
    // not be stopped here.
    if (serial_ == serial && playback_.finished()) playing_ = -1;
}

}  // namespace ew
