#include "ambience/BirdFly.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Model.h"

void BirdFly::DescribeFields(ew::FieldTable& f) {
    f.Add("Speed", Speed);
    f.Add("_animators", _animators);
    f.Add("Renderers", Renderers);
    f.Add("Models", Models);
}

void BirdFly::Start() {
    body_ = GetComponent<ew::Rigidbody>();
    // The flock only keeps the sky alive: its flight is ambient motion.
    if (ew::Rigidbody* body = body_.get()) body->ambientMotion = true;
    if (Speed < 1) ew::Log::Warning("BirdFly '", gameObject().Name(), "': Speed ", Speed, " counts as 1");
    FindMembers();
    started_ = true;
    flights_ = StartRoutine(Flights());
}

void BirdFly::OnEnable() {
    // Deactivating the flock ended its flights; coming back starts a new crossing.
    if (!started_) return;
    StopRoutine(flights_);
    flights_ = StartRoutine(Flights());
}

int BirdFly::EffectiveSpeed() const {
    return std::max(1, Speed);
}

int BirdFly::FlightInterval() const {
    return FLIGHT_TIME / EffectiveSpeed();
}

void BirdFly::FindMembers() {
    if (_animators.empty()) {
        for (ew::Animator* animator : gameObject().GetComponentsInChildren<ew::Animator>(true))
            _animators.emplace_back(animator);
    }
    if (Renderers.empty()) {
        for (const ew::Ref<ew::Animator>& member : _animators) {
            if (member) Renderers.emplace_back(member->GetComponent<ew::Model>());
        }
    }
}

ew::Routine BirdFly::Flights() {
    for (;;) {
        co_await SetFly();
        co_await ew::WaitSeconds{static_cast<float>(FlightInterval())};
    }
}

ew::Routine BirdFly::SetFly() {
    StopBody();
    int steps = 0;
    while (!FindCrossing()) {
        // Every crossing tried was blocked: the search goes on a few tries
        // per physics step, so the game never stalls; after half a second of
        // it the birds wait out of sight for a flight interval.
        if (++steps < SEARCH_STEPS) {
            co_await ew::WaitFixed{};
            continue;
        }
        steps = 0;
        if (!waiting_) HideMembers();
        waiting_ = true;
        if (!warnedBlocked_) {
            warnedBlocked_ = true;
            ew::Log::Warning("BirdFly '", gameObject().Name(), "': no free crossing in ",
                             TRIES_PER_STEP * SEARCH_STEPS, " tries; the flock waits and tries again");
        }
        co_await ew::WaitSeconds{static_cast<float>(FlightInterval())};
    }
    waiting_ = false;
    ShowMembers();
    GiveModel();
    Launch();
}

void BirdFly::StopBody() {
    if (ew::Rigidbody* body = body_.get()) body->Sleep();  // also clears its velocity
}

bool BirdFly::FindCrossing() {
    for (int i = 0; i < TRIES_PER_STEP; ++i) {
        if (TryCrossing()) return true;
    }
    return false;
}

bool BirdFly::TryCrossing() {
    ew::RandomStream& random = random_.Of(*this);
    const float x = random.Range(-HALF_WIDTH, HALF_WIDTH);
    const float b = random.Range(0, 2) == 0 ? -SIDE : SIDE;
    const ew::Vector3 from(x, transform().localPosition().y, -b);
    transform().SetLocalPosition(from);
    const float x2 = random.Range(-HALF_WIDTH, HALF_WIDTH);
    _direction = ew::Vector3(x2, 0.0f, b);
    const ew::Vector3 way = WorldWay();
    const ew::Vector3 at = transform().position();
    // The birds face the way they fly (level, so they never fly sideways).
    transform().LookAt(at + way);
    return WayIsFree(at, way);
}

ew::Vector3 BirdFly::WorldWay() const {
    // The crossing is drawn in the parent's space: its place, turn and scale
    // carry over to the way (and so to the push and the ray).
    const ew::Transform* parent = transform().parent();
    if (!parent) return _direction;
    return parent->TransformPoint(_direction) - parent->TransformPoint(ew::Vector3(0.0f));
}

bool BirdFly::WayIsFree(const ew::Vector3& from, const ew::Vector3& way) const {
    // CLEAR_WAY units of the crossing's space along the way; trigger volumes
    // are no obstacle to a bird, and the flock's own boxes (if it has any)
    // are not either.
    const float reach = CLEAR_WAY * glm::length(way) / glm::length(_direction);
    ew::RaycastHit hit;
    if (!ew::Physics::Raycast(from, way, hit, reach, ew::Physics::DefaultRaycastLayers,
                              ew::QueryTriggers::Ignore)) {
        return true;
    }
    if (!hit.transform() || !hit.transform()->IsChildOf(transform())) return false;
    for (const ew::RaycastHit& h : ew::Physics::RaycastAll(
             from, way, reach, ew::Physics::DefaultRaycastLayers, ew::QueryTriggers::Ignore)) {
        if (h.transform() && !h.transform()->IsChildOf(transform())) return false;
    }
    return true;
}

void BirdFly::ShowMembers() {
    ew::RandomStream& random = random_.Of(*this);
    for (std::size_t i = 0; i < _animators.size(); ++i) {
        ew::Animator* member = _animators[i].get();
        if (!member) continue;
        if (i == 0) {
            SetMemberShown(*member, true);
            continue;
        }
        const bool shown = random.Range(0, 2) == 1;
        SetMemberShown(*member, shown);
        if (shown) member->Play("Flying", 0, random.Range(FLYING_FROM, 1.0f));
    }
}

void BirdFly::HideMembers() {
    for (const ew::Ref<ew::Animator>& member : _animators) {
        if (member) SetMemberShown(*member, false);
    }
}

void BirdFly::SetMemberShown(ew::Animator& member, bool shown) {
    // A member on the flock's own object (or above it) stays: hiding it would
    // end the flock's flights with it.
    if (transform().IsChildOf(member.transform())) return;
    member.gameObject().SetActive(shown);
}

void BirdFly::GiveModel() {
    if (Models.empty() || Renderers.empty()) return;
    ew::RandomStream& random = random_.Of(*this);
    const std::string& model =
        Models[static_cast<std::size_t>(random.Range(0, static_cast<int>(Models.size())))];
    for (const ew::Ref<ew::Model>& renderer : Renderers) {
        ew::Model* bird = renderer.get();
        if (!bird || !bird->gameObject().activeInHierarchy() || bird->modelName() == model) continue;
        bird->SetModel(model);
        // The new parts have the old names; the member's animator finds them again.
        for (ew::Animator* animator : bird->gameObject().GetComponents<ew::Animator>())
            animator->Rebind();
    }
}

void BirdFly::Launch() {
    ew::Rigidbody* body = body_.get();
    if (!body) {
        if (!warnedBody_) {
            warnedBody_ = true;
            ew::Log::Warning("BirdFly '", gameObject().Name(), "': no Rigidbody; the flock does not fly");
        }
        return;
    }
    body->WakeUp();
    body->AddForce(WorldWay() * static_cast<float>(EffectiveSpeed()), ew::ForceMode::Force);
    ++crossings_;
}
