/*
 * Keeps clips and controllers by name and hands out shared read-only pointers to them.
 * LoadDirectory calls LoadFile for each path, LoadFile and LoadText pass what the parser returns
 * to the two Add methods, and these alone put entries in the two maps.
 */
#include "engine/anim/AnimationLibrary.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/anim/AnimationParser.h"
#include "engine/core/Log.h"

namespace ew {

AnimationLibrary& AnimationLibrary::Shared() {
    static AnimationLibrary library;
    return library;
}

bool AnimationLibrary::LoadFile(const std::string& path) {
    // A failed load is remembered too, so a second call returns false without reading the file
    // again until Clear.
    if (auto it = loadedFiles_.find(path); it != loadedFiles_.end()) return it->second;
    AnimationFile file = AnimationParser::LoadFile(path);
    bool ok = file.ok();
    // Add stands before && so that it runs even after a failure: one repeated name makes the
    // result false, but the remaining clips still go in.
    for (AnimationClip& clip : file.clips)
        ok = Add(std::move(clip)) && ok;
    for (AnimatorController& controller : file.controllers)
        ok = Add(std::move(controller)) && ok;
    loadedFiles_[path] = ok;
    return ok;
}

bool AnimationLibrary::LoadDirectory(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".anim")
            paths.push_back(entry.path().string());
    }
    if (error) {
        Log::Error(folder, ": cannot read folder");
        return false;
    }
    // Directory order is unspecified; sorting makes it predictable which file's definition of a
    // repeated name is kept.
    std::sort(paths.begin(), paths.end());
    bool ok = true;
    for (const std::string& path : paths)
        ok = LoadFile(path) && ok;
    return ok;
}

bool AnimationLibrary::LoadText(std::string_view text, std::string_view fileName) {
    AnimationFile file = AnimationParser::Parse(text, fileName);
    bool ok = file.ok();
    for (AnimationClip& clip : file.clips)
        ok = Add(std::move(clip)) && ok;
    for (AnimatorController& controller : file.controllers)
        ok = Add(std::move(controller)) && ok;
    return ok;
}

bool AnimationLibrary::Add(AnimationClip clip) {
    if (clips_.find(clip.name) != clips_.end()) {
        Log::Error("animation library: clip '", clip.name, "' is defined twice");
        return false;
    }
    // Sorting has to happen here, before the clip becomes const.
    clip.SortEvents();
    // Copied first because the clip, and its name with it, is moved away in the same call.
    std::string name = clip.name;
    clips_.emplace(std::move(name), std::make_shared<const AnimationClip>(std::move(clip)));
    return true;
}

bool AnimationLibrary::Add(AnimatorController controller) {
    // Hand-built controllers get the checks the parser makes, so players can index freely.
    const int states = static_cast<int>(controller.states.size());
    const int parameters = static_cast<int>(controller.parameters.size());
    bool sound = states > 0 && controller.defaultState >= 0 && controller.defaultState < states;
    // Indexes run from 0 to one below the count: with 3 states, to may be 0 to 2, and from may
    // also be kAnyState.
    for (const AnimatorTransition& t : controller.transitions) {
        sound =
            sound && t.to >= 0 && t.to < states && t.from >= AnimatorTransition::kAnyState && t.from < states;
        for (const AnimatorCondition& c : t.conditions)
            sound = sound && c.parameter >= 0 && c.parameter < parameters;
    }
    if (!sound) {
        Log::Error("animation library: controller '", controller.name,
                   "' has no states, or a default state, transition or condition out of range");
        return false;
    }
    if (controllers_.find(controller.name) != controllers_.end()) {
        Log::Error("animation library: controller '", controller.name, "' is defined twice");
        return false;
    }
    std::string name = controller.name;
    controllers_.emplace(std::move(name), std::make_shared<const AnimatorController>(std::move(controller)));
    return true;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) const {
    // The std::less<> in the map type lets find take a string_view without building a string.
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

void AnimationLibrary::Clear() {
    clips_.clear();
    controllers_.clear();
    // With the paths left in place, LoadFile would skip files whose clips are gone.
    loadedFiles_.clear();
}

}  // namespace ew
