#pragma once
// AudioListener: the ears of the scene, usually on the camera. The game's
// sounds are not placed in space, so the listener only carries the volume of
// everything heard (1 = as mixed); with no listener the mix plays at 1. The
// first enabled listener counts; when it goes, the next one enabled does.
//
// Scene values: volume (0 or more; below 0 counts as 0).

#include "engine/core/Behaviour.h"

namespace ew {

class AudioListener final : public Behaviour {
public:
    float volume = 1.0f;

    AudioListener() { SkipFrameCalls(); }
    void DescribeFields(FieldTable& fields) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ew
