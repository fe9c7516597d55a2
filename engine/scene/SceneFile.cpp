/*
 * Leaves the reading checks to TextFile and tests existence by whether stat succeeds, without
 * opening the file.
 */
#include "engine/scene/SceneFile.h"

#include <sys/stat.h>

#include "engine/core/TextFile.h"

namespace ew {

std::string ReadSceneFile(const std::string& path, std::string& text) {
    return TextFile::Read(path, TextFile::kSceneLimit, text);
}

bool SceneFileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace ew
