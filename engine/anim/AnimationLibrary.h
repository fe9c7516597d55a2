#pragma once
// AnimationLibrary: the clips and animator controllers of the game, loaded
// once from .anim files and shared by every Animator and Animation that names
// them. The game loads assets/anim/ at start; tests and tools may add their
// own files, texts or hand-built data.
//
//   AnimationLibrary& library = AnimationLibrary::Shared();
//   library.LoadDirectory("assets/anim");
//   auto walk = library.FindClip("Hero.Walk");
//
// Bad input: a file that fails to parse adds nothing and its error is logged
// (see AnimationParser.h); loading the same path again does nothing and gives
// the first result. A name defined a second time (in another file) is an
// error and the first definition stays. Lookups of unknown names give null.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace ew {

class AnimationLibrary {
public:
    // The game's one library.
    static AnimationLibrary& Shared();

    // Loads a file once; false (error logged) when it cannot be read or parsed.
    bool LoadFile(const std::string& path);
    // Loads every *.anim file of a folder, in name order; false if any failed.
    bool LoadDirectory(const std::string& folder);
    // Parses a text as if it were the file `fileName`.
    bool LoadText(std::string_view text, std::string_view fileName);
    // Adds hand-built data; false (error logged) if the name is taken, or a
    // controller has no states or indexes states or parameters it lacks.
    bool Add(AnimationClip clip);
    bool Add(AnimatorController controller);

    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
    std::shared_ptr<const AnimatorController> FindController(std::string_view name) const;
    std::size_t ClipCount() const { return clips_.size(); }
    std::size_t ControllerCount() const { return controllers_.size(); }
    // Forgets everything; players keep what they already hold.
    void Clear();

private:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, bool> loadedFiles_;  // path -> loaded without error
};

}  // namespace ew
