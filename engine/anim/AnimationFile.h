#pragma once
// AnimationFile: what one .anim file holds once parsed: its clips and its
// controllers, or the one message that says what is wrong with it
// ("hero.anim:12: key time 1.2 is past the clip's length 1").

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace ew {

struct AnimationFile {
    std::vector<AnimationClip> clips;
    std::vector<AnimatorController> controllers;
    std::string error;  // empty when the file is good; then clips and controllers are complete

    bool ok() const { return error.empty(); }
};

}  // namespace ew
