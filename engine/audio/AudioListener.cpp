/*
 * Adds the listener to its world's AudioSystem on enable and removes it on disable; without a
 * world, both do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldTable.h"
#include "engine/core/World.h"

namespace ew {

void AudioListener::DescribeFields(FieldTable& f) {
    f.Add("volume", volume);
}

void AudioListener::OnEnable() {
    if (World* w = world()) w->System<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
    if (World* w = world()) {
        if (AudioSystem* audio = w->FindSystem<AudioSystem>()) audio->RemoveListener(*this);
    }
}

}  // namespace ew
