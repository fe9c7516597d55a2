#pragma once
// AudioClipLibrary: the game's sound clips by name below the asset roots
// (ew::AssetPaths). A name without an extension finds "<name>.ogg", or else
// "<name>.wav" (a stand-in made by hand or by a test); a clip is read the
// first time it is asked for and kept from then on, one handle per name.
//
//   auto& clips = ew::AudioClipLibrary::Shared();
//   auto click = clips.Get("audio/effects/sound-00");                   // decoded whole
//   auto track = clips.Get("audio/music/music-1", ew::ClipLoad::Stream); // decoded as it plays
//   auto line = clips.Get("audio/voices/en/DIALOG_0_1", ew::ClipLoad::Stream, false);  // read when played
//   for (const std::string& key : clips.ListFolder("audio/voices/en")) ...
//
// Files that come later (the browser fetches music and voices after the
// first frame): ExpectLater names their folders, so a clip there that is not
// yet found is pending instead of missing; ArrivedLater reads them when they
// have come and moves generation() on, so holders of clips know to look again.
//
// Bad input: a missing file (in no root, and not expected later) or a broken
// one gives a clip without data and ONE error naming the file and what is
// wrong; later Gets of that name return the same silent clip without a new
// error. A name that climbs out of the roots ("..") counts as missing. Other
// asset roots (AssetPaths::SetRoots) start the library afresh.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipFile.h"

namespace ew {

class AudioClipLibrary {
public:
    static AudioClipLibrary& Shared();

    // readNow false: the file is read when the clip is first played (Ensure),
    // for sets of many clips that play rarely (voice lines).
    std::shared_ptr<AudioClip> Get(const std::string& key, ClipLoad mode = ClipLoad::Decode,
                                   bool readNow = true);
    // Reads a clip that was asked for without reading it; nothing otherwise.
    void Ensure(AudioClip& clip);
    // The clip names (keys, without extension) of the sound files in a folder
    // of any root, sorted; a name in two roots is listed once.
    std::vector<std::string> ListFolder(const std::string& folder) const;

    void ExpectLater(std::vector<std::string> folders);
    // The late files are there (ok): every pending clip is read again, and
    // those still missing log their error now. Not ok (the fetch failed,
    // which its fetcher reported): the pending clips stay silent quietly.
    void ArrivedLater(bool ok);
    bool IsExpectedLater(const std::string& key) const;
    std::uint64_t generation() const { return generation_; }

    void Clear();

private:
    void Load(AudioClip& clip);
    void Refresh();

    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::vector<std::string> roots_;  // the asset roots the clips were read from
    std::vector<std::string> later_;
    std::uint64_t generation_ = 1;
};

}  // namespace ew
