#pragma once
// SceneFile: reading scene, level and prefab files from disk in one piece.
// Returns false (and leaves `text` empty) when the file cannot be read; the
// callers turn that into their own "file not found" message.

#include <string>

namespace ew {

bool ReadSceneFile(const std::string& path, std::string& text);
bool SceneFileExists(const std::string& path);

}  // namespace ew
