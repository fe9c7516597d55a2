#pragma once
// AssetPaths: where the game's asset files are found. Assets come from two
// places: the readable sources in the repository's assets/ folder (levels,
// prefabs, models, clips, the text table) and the files the build makes from
// sources (sounds, music, fonts, sprite atlases) under the build's
// generated/assets/ folder. Both hold the same folder layout, so a caller
// names a file by its path below either root and never needs to know which
// one holds it:
//
//   ew::AssetPaths::SetRoots({"assets", EW_GENERATED_ASSET_DIR});   // at start
//   std::string path = ew::AssetPaths::Resolve("audio/music/music-1.ogg");
//   if (path.empty()) ... // in no root: the caller logs it, naming the file
//
// The roots are searched in the order given; the first that holds the file
// wins, so a source asset can stand in for a generated one. In the browser
// both are packed into one virtual folder and there is one root.
//
// Bad input: an empty root is skipped; a relative path that climbs out of its
// root ("..") or is absolute is refused (Resolve returns ""), so a name read
// from a scene file can never reach a file outside the game's assets.

#include <string>
#include <vector>

namespace ew {

class AssetPaths {
public:
    AssetPaths() = delete;

    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& Roots();

    // The full path of `relative` in the first root that has such a file,
    // or "" when none has it or the path is refused.
    static std::string Resolve(const std::string& relative);
    // The full path `relative` would have in the first root, whether or not
    // the file exists (for error messages and for writing tools); "" when
    // refused or when there is no root.
    static std::string Primary(const std::string& relative);
    // Whether `relative` names a file below a root (no "..", not absolute).
    static bool IsSafeRelative(const std::string& relative);
};

}  // namespace ew
