#pragma once
// GhostCellScript: a board cube that is solid only while the lantern shines in
// one of its colours; otherwise it is a ghost, its colliders off, drawn faded.
//
// The hero decides when a cell must change: StartGhost(true) makes it vanish,
// StartGhost(false) makes it solid; asking for the state it is already in does
// nothing. The colliders switch at once, the look follows over TimeColor
// seconds. A trap cell has a second colour set (TrapColor) and swaps sets each
// time the hero leaves it (SetTrap), vanishing until the lantern matches the
// new set; it sounds a chime after each swap and slides its two displayed
// colours over. An orb dropped on a cell pins it (glowBall): the hero skips
// pinned cells until the orb is taken again (SetCellToGhost).
//
// Two looks: the single-part cube (one renderer with a rim colour and a
// dissolve amount, "_FresnelColor1/2", "_FreshnelPower", "_Dissitive") and the
// two-part cube (NewCube: upper parts show the current set, lower parts the
// other one, with "_BaseColor", "_EmissionColor" and a "_Cutoff" cut-out).
//
// A cell starts as a ghost with its colliders off; the hero's evaluation
// before the first frame makes those of the starting colour solid.
//
// The cell's trigger volume kills the hero: a cell that becomes solid around
// the hero (a ghost wall it walked into) restarts the level as a death.
//
// Scene values: GhostColor and TrapColor as colour texts (see ColorNames.h),
// TimeColor, NewCube, SmallCube, UpRenderer, DownRenderer, myRenderer,
// Particles, ChangeColorParticles. Bad input: an empty GhostColor logs an
// error and the cell is never solid; a TimeColor of 0 or less logs an error
// and counts as 0.5.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class Collider;
class GameObject;
class ParticleSystem;
class Renderer;
}  // namespace ew
class Firefly;

class GhostCellScript : public ew::Behaviour {
public:
    // --- Scene values ---
    std::vector<ew::Color> GhostColor;                 // solid for these; the first sets the look
    std::vector<ew::Color> TrapColor;                  // the second set of a trap cell; empty otherwise
    float TimeColor = 0.5f;                            // seconds of appearing and vanishing
    bool NewCube = false;                              // the two-part look
    ew::Ref<ew::ParticleSystem> Particles;             // steady particles
    ew::Ref<ew::ParticleSystem> ChangeColorParticles;  // two-part look: the burst on a change
    ew::Ref<ew::GameObject> SmallCube;                 // two-part look: hidden at creation
    std::vector<ew::Ref<ew::Renderer>> UpRenderer;
    std::vector<ew::Ref<ew::Renderer>> DownRenderer;
    ew::Ref<ew::Renderer> myRenderer;  // single-part look

    // --- State ---
    std::vector<ew::Color> cubeColor;  // the current set: GhostColor, or TrapColor while trapcolor
    bool trapcolor = false;
    bool Ghost = true;
    ew::Ref<Firefly> glowBall;  // the orb pinning the cell
    std::vector<ew::Ref<ew::Collider>> myCollider;
    ew::Color NewGhostColor;
    ew::Color NewTrapColor;
    ew::Color NewGhostEmissionColor;
    ew::Color NewTrapEmissionColor;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void OnTriggerEnter(ew::Collider& other) override;
    void OnTriggerExit(ew::Collider& other) override;

    // true: vanish; false: become solid. A request for the current state does nothing.
    void StartGhost(bool check);
    // A trap cell swaps its colour set and vanishes; nothing for an ordinary or pinned cell.
    void SetTrap();
    // Releases the pin of the orb lying on the cell.
    void SetCellToGhost();
    // The look colour of a set whose first colour is `color`, in this cell's look.
    ew::Color GenerateColor(const ew::Color& color) const;

    bool HasTrap() const { return !TrapColor.empty(); }
    // The look colour of the current set, and of the other set.
    const ew::Color& CurrentLook() const { return trapcolor ? NewTrapColor : NewGhostColor; }
    const ew::Color& OtherLook() const { return trapcolor ? NewGhostColor : NewTrapColor; }

private:
    ew::Routine Vanish();
    ew::Routine Appear();
    ew::Routine SwapColors();
    void SetColliders(bool enabled);
    void RestartBurst();
    // The colour the cell shows now on its current side.
    ew::Color ShownColor() const;
    void SetAllFloat(const char* property, float value);
    void SetTwoPartFloat(const char* property, float value);
    void SetUpColors(const ew::Color& base, const ew::Color& emission);
    void SetDownColors(const ew::Color& base, const ew::Color& emission);
    void SetParticlesColor(const ew::Color& color);
    void SetBurstColor(const ew::Color& color);

    static bool IsHeroBody(ew::Collider& other);

    ew::Color shown_;         // the current side's colour, as last drawn
    bool swapChime_ = false;  // the sets were swapped since the last vanish
    int heroContacts_ = 0;    // hero boxes inside the cell's death volume
    std::vector<std::string> ghostColorText_;
    std::vector<std::string> trapColorText_;
};
