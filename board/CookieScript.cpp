#include "board/CookieScript.h"

#include <algorithm>
#include <string>

#include "board/FeedbackBurst.h"
#include "board/FinishCellScript.h"
#include "board/GridScript.h"
#include "engine/core/AmbientMotion.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "progress/CollectibleTable.h"
#include "progress/SaveLoadScript.h"

namespace {

// The key or page of the level being played was saved as collected.
bool AlreadyCollected(CollectibleKind kind) {
    const CollectibleSlot* slot =
        CollectibleTable::Find(GameManager::ActiveWorld, GameManager::ActiveLevel, kind);
    return slot && SaveLoadScript::Nodes.Collected(*slot);
}

}  // namespace

void CookieScript::DescribeFields(ew::FieldTable& f) {
    f.Add("minY", minY);
    f.Add("maxY", maxY);
    f.Add("destroy", destroy);
}

CookieScript::Kind CookieScript::kind() const {
    const ew::GameObject& object = gameObject();
    if (object.CompareTag(Tags::Cookie)) return Kind::Cookie;
    if (object.CompareTag(Tags::Key)) return Kind::Key;
    if (object.CompareTag(Tags::Scroll)) return Kind::Scroll;
    return Kind::Other;
}

float CookieScript::height() const {
    return transform().localPosition().y;
}

void CookieScript::SetHeight(float y) {
    ew::Vector3 p = transform().localPosition();
    p.y = y;
    // Bobbing only keeps a waiting collectible alive (the idle game may draw it less often).
    ew::AmbientMotion::Scope ambient;
    transform().SetLocalPosition(p);
}

void CookieScript::Start() {
    const Kind k = kind();
    if (k == Kind::Key) {
        transform().SetEulerAngles({KEY_PITCH, static_cast<float>(ew::Random::Range(0, 360)), 0.0f});
        if (AlreadyCollected(CollectibleKind::Key)) destroy = true;
    } else if (k == Kind::Scroll) {
        transform().SetEulerAngles({SCROLL_PITCH, static_cast<float>(ew::Random::Range(0, 360)), 0.0f});
        if (AlreadyCollected(CollectibleKind::Archive)) destroy = true;
    }
    if (destroy) {
        gameObject().SetActive(false);
        return;
    }

    const float y = height();
    minY = y - delta;
    maxY = y + delta;
    SetHeight(ew::Random::Range(minY, maxY));

    if (k == Kind::Cookie || k == Kind::Other) {
        transform().SetEulerAngles({COOKIE_PITCH, static_cast<float>(ew::Random::Range(0, 360)), 0.0f});
    }
    StartRoutine(Bobbing());
    StartRoutine(Spinning());
}

ew::Routine CookieScript::Bobbing() {
    // Each phase blends toward a point just past its end with a factor that
    // grows with the phase's time, so the turn at either end is slow and the
    // middle of the way quick. The first pass runs at creation, outside the
    // physics step, so the time counts in whole physics steps.
    for (;;) {
        _rising = true;
        float t = 0.0f;
        while (height() <= maxY) {
            const float y = height();
            SetHeight(y + (maxY + OVERSHOOT - y) * std::min(t / Time, 1.0f));
            t += ew::Time::fixedDeltaTime();
            co_await ew::WaitFixed{};
        }
        _rising = false;
        t = 0.0f;
        while (height() >= minY) {
            const float y = height();
            SetHeight(y + (minY - OVERSHOOT - y) * std::min(t / Time, 1.0f));
            t += ew::Time::fixedDeltaTime();
            co_await ew::WaitFixed{};
        }
    }
}

ew::Routine CookieScript::Spinning() {
    for (;;) {
        {
            ew::AmbientMotion::Scope ambient;  // like the bobbing
            transform().Rotate(ew::Vector3(0.0f, 1.0f, 0.0f), SPIN_STEP, ew::Space::World);
        }
        co_await ew::WaitFixed{};
    }
}

void CookieScript::OnTriggerEnter(ew::Collider& other) {
    if (_taken || !FinishCellScript::IsHero(other)) return;
    const Kind k = kind();
    if (k == Kind::Other) {
        ew::Log::Warning("CookieScript: '", gameObject().Name(), "' is tagged '", gameObject().tag(),
                         "', not Cookie, Key or Scroll; nothing to pick up");
        return;
    }
    _taken = true;
    switch (k) {
        case Kind::Cookie:
            CanvasCalls::AddSound(GameManager::SOUND_COOKIE_ADD, GameManager::VOLUME_SOUND_COOKIE_ADD);
            if (other.gameObject().GetComponentInParent<Controller>()) UpdateCookies();
            break;
        case Kind::Key:
            CanvasCalls::AddSound(GameManager::SOUND_KEY_ADD, GameManager::VOLUME_SOUND_KEY_ADD);
            GameManager::KeyLevelTaked = true;
            break;
        case Kind::Scroll:
            CanvasCalls::AddSound(GameManager::SOUND_KEY_ADD, GameManager::VOLUME_SOUND_KEY_ADD);
            GameManager::ArchiveLevelTaked = true;
            break;
        case Kind::Other:
            break;
    }
    FeedbackBurst::Spawn(*world(), transform().position(), FeedbackBurst::Style::Pickup);
    world()->Destroy(gameObject());
}

void CookieScript::UpdateCookies() {
    GameManager::CookiesLevelTaked += 1;
    if (CanvasCalls::Present()) {
        CanvasCalls::CookiesCountText(std::to_string(GameManager::CookiesLevelTaked) + "/" +
                                      std::to_string(GameManager::CookiesLevelCount));
    }
    if (GameManager::CookiesLevelTaked < GameManager::CookiesLevelCount) return;
    // ChangeState toggles; only a closed grid is opened, so a cookie counted
    // past the total (a snail's, or a level shown without its display, whose
    // total stays 0) cannot shut the way out again.
    ew::World* world = ew::World::Current();
    ew::GameObject* exit = world ? world->FindWithTag(Tags::ExitGate) : nullptr;
    GridScript* grid = exit ? exit->GetComponent<GridScript>() : nullptr;
    if (grid && grid->state == GridScript::GateState::Closed) grid->ChangeState(false);
}
