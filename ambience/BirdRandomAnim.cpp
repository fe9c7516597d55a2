/*
 * Gives one bird a random animation phase and, if Models has entries, a random model, all once in
 * Start.
 */
#include "ambience/BirdRandomAnim.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/render/Model.h"

void BirdRandomAnim::DescribeFields(ew::FieldTable& f) {
    f.Add("Renderer", Renderer);
    f.Add("Models", Models);
}

void BirdRandomAnim::Start() {
    ew::RandomStream& random = random_.Of(*this);
    // Drawn before the model pick, so the phase is the same whether or not Models has entries.
    startTime_ = random.Range(0.0f, 1.0f);
    if (!Renderer) Renderer = gameObject().GetComponentInChildren<ew::Model>();
    ew::Model* bird = Renderer.get();
    if (bird && !Models.empty()) {
        // The upper bound is excluded: three models give 0, 1 or 2.
        const int pick = random.Range(0, static_cast<int>(Models.size()));
        bird->SetModel(Models[static_cast<std::size_t>(pick)]);
    }
    ew::Animator* animator = GetComponent<ew::Animator>();
    if (!animator) animator = gameObject().GetComponentInChildren<ew::Animator>();
    if (!animator) return;
    // The parts may have just been made anew; the animator finds them again.
    animator->Rebind();
    animator->Play("BirdAnim", 0, startTime_);
}
