#pragma once
// WebLateAssets: the big assets that the browser fetches after the first
// frame, so that the first download stays small: the music and the voice
// lines (Folders()). cmake/Web.cmake packs those folders of the assets into
// emberwick-late.data with a list of its files (emberwick-late.json, made by
// emscripten's file_packager); Fetch gets both and writes the files into the
// virtual file system under /assets, then calls `done`.
//
//   ew::AudioClipLibrary::Shared().ExpectLater(ew::WebLateAssets::Folders());   // before the canvas
//   ew::WebLateAssets::Fetch([](bool ok) { ew::AudioClipLibrary::Shared().ArrivedLater(ok); });
//
// A package that cannot be fetched (offline before the service worker kept
// it, a server without it) is logged once, naming it and the HTTP status,
// and `done(false)` is called; the game goes on without those files.
// Browser builds only; one fetch at a time.

#include <string>
#include <vector>

namespace ew {

class WebLateAssets {
public:
    using Done = void (*)(bool ok);

    static const std::vector<std::string>& Folders();
    static void Fetch(Done done);
};

}  // namespace ew
