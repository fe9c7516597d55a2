#include "board/GhostCellScript.h"

#include <algorithm>

#include "board/ColorNames.h"
#include "board/Firefly.h"
#include "board/GhostCellGlyphs.h"
#include "board/GhostCellLook.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

namespace {

constexpr const char* kDissitive = "_Dissitive";
constexpr const char* kFreshnelPower = "_FreshnelPower";
constexpr const char* kFresnelColor1 = "_FresnelColor1";
constexpr const char* kFresnelColor2 = "_FresnelColor2";
constexpr const char* kCutoff = "_Cutoff";
constexpr const char* kBaseColor = "_BaseColor";
constexpr const char* kEmissionColor = "_EmissionColor";

// The trap cell's two displayed colours slide over in this many seconds.
constexpr float kSwapSeconds = 0.6f;

float StepTime() {
    return ew::Time::fixedDeltaTime();
}

}  // namespace

void GhostCellScript::DescribeFields(ew::FieldTable& f) {
    f.Add("GhostColor", ghostColorText_);
    f.Add("TrapColor", trapColorText_);
    f.Add("TimeColor", TimeColor);
    f.Add("NewCube", NewCube);
    f.Add("Particles", Particles);
    f.Add("ChangeColorParticles", ChangeColorParticles);
    f.Add("SmallCube", SmallCube);
    f.Add("UpRenderer", UpRenderer);
    f.Add("DownRenderer", DownRenderer);
    f.Add("myRenderer", myRenderer);
}

void GhostCellScript::Awake() {
    const std::string where = "ghost cell '" + gameObject().Name() + "'";
    if (!ghostColorText_.empty()) GhostColor = ColorNames::ParseList(ghostColorText_, where);
    if (!trapColorText_.empty()) TrapColor = ColorNames::ParseList(trapColorText_, where);
    if (GhostColor.empty()) {
        // No colour can ever match: the cell stays a ghost, drawn as if black.
        ew::Log::Error(where, ": GhostColor is empty; the cell is never solid");
    }
    if (!(TimeColor > 0.0f)) {
        ew::Log::Error(where, ": TimeColor must be above 0, not ", TimeColor, "; using 0.5");
        TimeColor = 0.5f;
    }

    myCollider.clear();
    for (ew::Collider* c : gameObject().GetComponentsInChildren<ew::Collider>(true))
        myCollider.emplace_back(c);
    cubeColor = GhostColor;

    const ew::Color first = GhostColor.empty() ? ew::Color::Black() : GhostColor[0];
    NewGhostColor = GenerateColor(first);
    NewTrapColor = HasTrap() ? GenerateColor(TrapColor[0]) : NewGhostColor;
    SetParticlesColor(NewGhostColor);
    shown_ = NewGhostColor;

    if (NewCube) {
        SetBurstColor(first);
        NewGhostEmissionColor = GhostCellLook::EmissionFor(NewGhostColor);
        NewTrapEmissionColor = GhostCellLook::EmissionFor(NewTrapColor);
        if (SmallCube) SmallCube->SetActive(false);
        SetUpColors(NewGhostColor, NewGhostEmissionColor);
        if (HasTrap()) {
            SetDownColors(NewTrapColor, NewTrapEmissionColor);
        } else {
            SetDownColors(NewGhostColor, NewGhostEmissionColor);
        }
    } else if (myRenderer) {
        for (ew::Material& m : myRenderer->materials()) {
            m.SetFloat(kFreshnelPower, 0.0f);
            m.SetColor(kFresnelColor1, NewGhostColor);
            m.SetColor(kFresnelColor2, HasTrap() ? NewTrapColor : NewGhostColor);
            m.SetFloat(kDissitive, GhostCellLook::DISSITIVE_GHOST);
        }
    }
    // A cell starts as a ghost, colliders and all: the hero's first
    // evaluation, before the first frame, makes the cells of the starting
    // colour solid. A faded cell that still blocked until its first change
    // would look walkable-through and be a wall.
    SetColliders(false);
    Ghost = true;
    GhostCellGlyphs::Show(*this);
}

ew::Color GhostCellScript::GenerateColor(const ew::Color& color) const {
    return GhostCellLook::GenerateColor(color, NewCube);
}

bool GhostCellScript::IsHeroBody(ew::Collider& other) {
    // Only the hero's solid boxes count: its trigger volume dips into the
    // floor to feel the footstep surface, and brushes every cell it walks on.
    if (other.isTrigger) return false;
    ew::Rigidbody* body = other.attachedRigidbody();
    return other.CompareTag(Tags::Player) || (body && body->CompareTag(Tags::Player));
}

void GhostCellScript::OnTriggerEnter(ew::Collider& other) {
    if (!IsHeroBody(other)) return;
    // The hero's body and legs both enter: one death.
    if (heroContacts_++ > 0) return;
    if (CanvasCalls::Present()) CanvasCalls::Restart(true);
}

void GhostCellScript::OnTriggerExit(ew::Collider& other) {
    if (IsHeroBody(other) && heroContacts_ > 0) --heroContacts_;
}

void GhostCellScript::StartGhost(bool check) {
    if (check == Ghost) return;
    SetColliders(!check);
    Ghost = check;
    StopAllRoutines();
    // A cell switched off with its object cannot run its look; the colliders
    // and the flag are what the game relies on.
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(check ? Vanish() : Appear());
}

void GhostCellScript::SetTrap() {
    if (!HasTrap() || glowBall) return;
    trapcolor = !trapcolor;
    cubeColor = trapcolor ? TrapColor : GhostColor;
    GhostCellGlyphs::Show(*this);
    swapChime_ = true;
    StartGhost(true);
}

void GhostCellScript::SetCellToGhost() {
    glowBall.Reset();
}

void GhostCellScript::SetColliders(bool enabled) {
    for (const ew::Ref<ew::Collider>& c : myCollider) {
        if (c) c->SetEnabled(enabled);
    }
}

void GhostCellScript::RestartBurst() {
    // Switching the particles off and on fires the burst again; the component
    // rather than its object, which may be the cell itself.
    if (!ChangeColorParticles) return;
    ChangeColorParticles->SetEnabled(false);
    ChangeColorParticles->SetEnabled(true);
}

ew::Color GhostCellScript::ShownColor() const {
    if (NewCube) {
        for (const auto& r : UpRenderer) {
            if (r) return r->material(0).GetColor(kBaseColor);
        }
    } else if (myRenderer) {
        return myRenderer->material(0).GetColor(kFresnelColor1);
    }
    // A cell without its visible parts (a bare test cell) still knows what
    // it would show.
    return shown_;
}

void GhostCellScript::SetParticlesColor(const ew::Color& color) {
    if (Particles) Particles->startColor = color;
}

void GhostCellScript::SetBurstColor(const ew::Color& color) {
    if (ChangeColorParticles) ChangeColorParticles->startColor = color;
}

void GhostCellScript::SetAllFloat(const char* property, float value) {
    if (!myRenderer) return;
    for (ew::Material& m : myRenderer->materials())
        m.SetFloat(property, value);
}

void GhostCellScript::SetTwoPartFloat(const char* property, float value) {
    for (auto* list : {&UpRenderer, &DownRenderer}) {
        for (const auto& r : *list) {
            if (!r) continue;
            for (ew::Material& m : r->materials())
                m.SetFloat(property, value);
        }
    }
}

void GhostCellScript::SetUpColors(const ew::Color& base, const ew::Color& emission) {
    for (const auto& r : UpRenderer) {
        if (!r) continue;
        for (ew::Material& m : r->materials()) {
            m.SetColor(kBaseColor, base);
            m.SetColor(kEmissionColor, emission);
        }
    }
}

void GhostCellScript::SetDownColors(const ew::Color& base, const ew::Color& emission) {
    for (const auto& r : DownRenderer) {
        if (!r) continue;
        for (ew::Material& m : r->materials()) {
            m.SetColor(kBaseColor, base);
            m.SetColor(kEmissionColor, emission);
        }
    }
}

ew::Routine GhostCellScript::Vanish() {
    // The chime of a two-coloured cell marks a swap of its colour sets. The
    // colour it shows differs from the current set's exactly after a swap,
    // unless a slide of its colours was cut short by the cell reappearing;
    // the swap itself is what counts, so that such a cell does not chime
    // again on a later vanish by colour.
    if (HasTrap() && swapChime_ && CanvasCalls::Present()) {
        CanvasCalls::PlaySound(GameManager::SOUND_2COLORS_CUBE, GameManager::VOLUME_SOUND_2COLORS_CUBE);
    }
    swapChime_ = false;

    if (NewCube) {
        RestartBurst();
        float t = 0.0f;
        do {
            t += StepTime();
            SetTwoPartFloat(kCutoff, t * 0.075f / TimeColor + GhostCellLook::CUTOFF_SOLID);
            co_await ew::WaitFixed{};
        } while (t < TimeColor);
        SetTwoPartFloat(kCutoff, GhostCellLook::CUTOFF_GHOST);
    } else {
        float t = TimeColor;
        float dissitive = 1.0f;
        do {
            t -= StepTime();
            dissitive = t / TimeColor;
            SetAllFloat(kDissitive, dissitive);
            if (GameManager::HardMode) {
                SetAllFloat(kFreshnelPower, (dissitive - GhostCellLook::DISSITIVE_GHOST) * 20.0f / 0.6f);
            }
            co_await ew::WaitFixed{};
        } while (dissitive > GhostCellLook::DISSITIVE_GHOST);
        SetAllFloat(kDissitive, GhostCellLook::DISSITIVE_GHOST);
        if (GameManager::HardMode) SetAllFloat(kFreshnelPower, 0.0f);
    }

    if (!HasTrap()) {
        SetParticlesColor(NewGhostColor);
        shown_ = NewGhostColor;
        if (NewCube) {
            SetBurstColor(GhostColor.empty() ? ew::Color::Black() : GhostColor[0]);
            SetUpColors(NewGhostColor, NewGhostEmissionColor);
            SetDownColors(NewGhostColor, NewGhostEmissionColor);
        } else if (myRenderer) {
            for (ew::Material& m : myRenderer->materials()) {
                m.SetColor(kFresnelColor1, NewGhostColor);
                m.SetColor(kFresnelColor2, NewGhostColor);
            }
        }
        co_return;
    }

    SetParticlesColor(CurrentLook());
    if (NewCube) SetBurstColor(cubeColor.empty() ? ew::Color::Black() : cubeColor[0]);
    if (ShownColor() == CurrentLook()) co_return;
    co_await SwapColors();
}

ew::Routine GhostCellScript::SwapColors() {
    const ew::Color current = CurrentLook();
    const ew::Color other = OtherLook();
    const ew::Color currentGlow = trapcolor ? NewTrapEmissionColor : NewGhostEmissionColor;
    const ew::Color otherGlow = trapcolor ? NewGhostEmissionColor : NewTrapEmissionColor;
    auto apply = [&](float k) {
        const auto mix = [k](const ew::Color& a, const ew::Color& b) {
            return ew::Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
                             a.a + (b.a - a.a) * k};
        };
        if (NewCube) {
            SetUpColors(mix(other, current), mix(otherGlow, currentGlow));
            SetDownColors(mix(current, other), mix(currentGlow, otherGlow));
        } else if (myRenderer) {
            for (ew::Material& m : myRenderer->materials()) {
                m.SetColor(kFresnelColor1, mix(other, current));
                m.SetColor(kFresnelColor2, mix(current, other));
            }
        }
    };
    float t = 0.0f;
    do {
        t += StepTime();
        apply(std::min(t / kSwapSeconds, 1.0f));
        co_await ew::WaitFixed{};
    } while (t < kSwapSeconds);
    apply(1.0f);
    shown_ = current;
}

ew::Routine GhostCellScript::Appear() {
    if (NewCube) {
        RestartBurst();
        float u = TimeColor;
        float firstCutoff = GhostCellLook::CUTOFF_GHOST;
        do {
            // Held at 0, so the cut-out ends exactly on the solid value.
            u = std::max(u - StepTime(), 0.0f);
            firstCutoff = u * 0.075f / TimeColor + GhostCellLook::CUTOFF_SOLID;
            SetTwoPartFloat(kCutoff, firstCutoff);
            co_await ew::WaitFixed{};
        } while (firstCutoff > GhostCellLook::CUTOFF_SOLID || u > 0.0f);
        co_return;
    }

    const float s = myRenderer && myRenderer->materialCount() > 0
                        ? myRenderer->material(0).GetFloat(kDissitive)
                        : GhostCellLook::DISSITIVE_GHOST;
    float t = 0.0f;
    while (true) {
        t += StepTime();
        if (myRenderer) {
            for (ew::Material& m : myRenderer->materials()) {
                if (m.GetFloat(kDissitive) < 1.0f)
                    m.SetFloat(kDissitive, std::min(s + (1.0f - s) * t / TimeColor, 1.0f));
            }
        }
        if (GameManager::HardMode) SetAllFloat(kFreshnelPower, t * 20.0f / TimeColor);
        co_await ew::WaitFixed{};
        if (t >= TimeColor) {
            SetAllFloat(kDissitive, GhostCellLook::DISSITIVE_SOLID);
            if (GameManager::HardMode) SetAllFloat(kFreshnelPower, GhostCellLook::FRESHNEL_POWER_SOLID);
            co_return;
        }
    }
}
