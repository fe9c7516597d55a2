/*
 * Joins checked relative names onto one process-wide list of root folders. SetRoots replaces that
 * list; Resolve and Primary read it once IsSafeRelative accepts the name, and return an empty
 * string while it is empty.
 */
#include "engine/core/AssetPaths.h"

#include <filesystem>

namespace ew {

namespace {

std::vector<std::string>& RootList() {
    static std::vector<std::string> roots;
    return roots;
}

}  // namespace

void AssetPaths::SetRoots(std::vector<std::string> roots) {
    std::vector<std::string> kept;
    for (std::string& root : roots)
        if (!root.empty()) kept.push_back(std::move(root));
    RootList() = std::move(kept);
}

const std::vector<std::string>& AssetPaths::Roots() {
    return RootList();
}

bool AssetPaths::IsSafeRelative(const std::string& relative) {
    if (relative.empty()) return false;
    const std::filesystem::path path(relative);
    if (path.is_absolute() || path.has_root_name() || relative[0] == '/' || relative[0] == '\\') return false;
    // Whole pieces are compared, so "a..b/c" passes, while "a/../b" is refused even though it
    // stays below the root.
    for (const auto& piece : path)
        if (piece == "..") return false;
    return true;
}

std::string AssetPaths::Resolve(const std::string& relative) {
    if (!IsSafeRelative(relative)) return {};
    std::error_code ec;
    for (const std::string& root : RootList()) {
        std::string full = root + "/" + relative;
        // Passing ec makes a failed check count as a miss instead of throwing, so the next root is
        // tried.
        if (std::filesystem::is_regular_file(full, ec)) return full;
    }
    return {};
}

std::string AssetPaths::Primary(const std::string& relative) {
    if (!IsSafeRelative(relative) || RootList().empty()) return {};
    return RootList().front() + "/" + relative;
}

}  // namespace ew
