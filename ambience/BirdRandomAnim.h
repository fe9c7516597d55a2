#pragma once
// BirdRandomAnim: a single bird (perched on a post, a roof, a shelf) that
// does not move in step with its neighbours. Before its first frame it starts
// its Animator's state "BirdAnim" at a random point of the clip (0 to 1) and
// gives its Model a random one of `Models`.
//
//   place Bird @bird 3 1.2 -1 Models=["bird-sparrow", "bird-finch"]
//
// Scene values: Renderer (the bird's Model; the one on the object or below
// it when left empty), Models (model names; none keeps the bird's own).
// Bad input: a bird without an Animator keeps its model's rest pose, one
// without a Model only gets its phase. Its randomness is its own stream
// (AmbienceRandom), never the game's shared generator.

#include <string>
#include <vector>

#include "ambience/AmbienceRandom.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class Model;
}

class BirdRandomAnim : public ew::Behaviour {
public:
    ew::Ref<ew::Model> Renderer;
    std::vector<std::string> Models;

    BirdRandomAnim() = default;
    BirdRandomAnim(const BirdRandomAnim& other)
        : Behaviour(other), Renderer(other.Renderer), Models(other.Models) {}

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;

    // Where in "BirdAnim" the bird started (normalised time 0..1).
    float startTime() const { return startTime_; }

private:
    AmbienceRandom random_{"BirdRandomAnim"};
    float startTime_ = 0.0f;
};
