/*
 * Downloads a file list and one packed data file side by side, cuts the data into files in the
 * virtual file system, and reports the outcome once. Control goes from Fetch into the page's
 * script and returns later through the exported C function, with gDone holding the callback
 * meanwhile.
 */
#include "engine/platform/web/WebLateAssets.h"

#include <emscripten/emscripten.h>

#include "engine/core/Log.h"

// clang-format off
EM_JS(void, ew_web_fetch_late, (), {
    var get = function(url, read) {
        return fetch(url).then(function(r) {
            // fetch also resolves for replies such as 404, so the status is thrown here to reach
            // the catch below.
            if (!r.ok) throw { status: r.status };
            return read(r);
        });
    };
    Promise.all([get('emberwick-late.json', function(r) { return r.json(); }),
                 get('emberwick-late.data', function(r) { return r.arrayBuffer(); })])
        .then(function(got) {
            var files = got[0].files || [];
            var bytes = new Uint8Array(got[1]);
            for (var i = 0; i < files.length; ++i) {
                var f = files[i];
                // The folders must exist before the write; start is the first byte of the file and
                // end is one past its last.
                FS.mkdirTree(f.filename.substring(0, f.filename.lastIndexOf('/')));
                FS.writeFile(f.filename, bytes.subarray(f.start, f.end));
            }
            _ew_web_late_assets_done(1, files.length);
        })
        .catch(function(e) { _ew_web_late_assets_done(0, e && e.status ? e.status : 0); });
});
// clang-format on

namespace ew {

namespace {
WebLateAssets::Done gDone = nullptr;
}

const std::vector<std::string>& WebLateAssets::Folders() {
    static const std::vector<std::string> folders = {"audio/music", "audio/voices"};
    return folders;
}

void WebLateAssets::Fetch(Done done) {
    // A second call during a waiting fetch is dropped, and its callback is never called.
    if (gDone) return;
    gDone = done;
    ew_web_fetch_late();
}

}  // namespace ew

extern "C" {

EMSCRIPTEN_KEEPALIVE void ew_web_late_assets_done(int ok, int detail) {
    if (ok) {
        ew::Log::Info("web: the music and voices are here (", detail, " files)");
    } else {
        ew::Log::Warning("web: the music and voices (emberwick-late.data) could not be fetched (",
                         detail ? "HTTP " + std::to_string(detail) : std::string("no network"),
                         "); the game goes on without them");
    }
    ew::WebLateAssets::Done done = ew::gDone;
    // Cleared before the call, so the callback may itself start another Fetch.
    ew::gDone = nullptr;
    if (done) done(ok != 0);
}

}  // extern "C"
