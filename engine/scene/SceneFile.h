#pragma once
// SceneFile: reading scene, level and prefab files from disk in one piece,
// through TextFile (so a folder, a device or a file over the scene size
// limit is refused before anything is read).
// ReadSceneFile returns "" or the problem without the file name ("no such
// file", "is a folder, not a file"); the callers put it in their own message.

#include <string>

namespace ew {

std::string ReadSceneFile(const std::string& path, std::string& text);
// True when something is at `path`. A folder counts, so that loading it
// fails with "is a folder, not a file" rather than "no such scene".
bool SceneFileExists(const std::string& path);

}  // namespace ew
