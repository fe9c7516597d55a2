#pragma once
// AllWorldController: the hub's start. Before the hub's first frame it puts
// the raccoon where the player comes back to, by the world whose level or
// map they left (GameManager::OldActiveWorld), opens the doors to the worlds
// the progress record has earned, and sets up the statue of the archives'
// hall. On the very first visit (story phase 0) the raccoon arrives through
// the portal without its lantern and StartGame plays the portal's farewell.
//
//   object Hub
//       component AllWorldController
//           Player @hero
//           World2Door @door2
//           World3Door @door3
//           World4Door @door4
//           Portal @arrival
//           Statue1 @statueKeeper
//           Statue2 @statueLantern
//
// Where the raccoon starts (x, y, z; y = 1.5 stands on the gallery above):
//   no canvas (the hub opened on its own)     (-6, 0.5, -2)
//   a first game (phase 0 or below)           (-5, 0.5, -2), in the portal
//   a continued game: the furthest world      (3, 0.5, -1), (3, 1.5, -6),
//     whose last level is finished              (3, 0.5, -12), (14, 0.5, -30)
//   back from world 1, 2, 3 or 4              the same four places
// Each of them is the cell beside that world's portal. Then OldActiveWorld
// goes back to 0. Doors: world 2's opens once level 1-20 is finished, world
// 3's with 2-20 and world 4's with 3-20; with 3-20 the first statue gives way
// to the second.
//
// Bad input: any field left empty is skipped (a hub without statues or a
// portal still starts); a world number other than 0 to 4 is read as 0.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class GameObject;
class Transform;
}  // namespace ew

class AllWorldController : public ew::Behaviour {
public:
    // --- Scene values ---
    ew::Ref<ew::Transform> Player;  // the raccoon (its Controller is on the same object)
    ew::Ref<ew::GameObject> World2Door, World3Door, World4Door;
    ew::Ref<ew::GameObject> Portal;  // the portal the raccoon steps out of on a first game
    ew::Ref<ew::GameObject> Statue1, Statue2;

    // Seconds of the portal intro: the raccoon waits, turns away, the portal
    // waits, then shrinks away over the last.
    static constexpr float IntroWait = 0.5f;
    static constexpr float PortalShrinkTime = 0.6f;

    // The raccoon's place in the hub, by the world it comes back from (0 to 4).
    static ew::Vector3 ReturnPlace(int world);
    // The furthest world whose last level is finished (0 to 3) in the record.
    static int FurthestWorldDone();

    // Where the hub's camera starts when the game's canvas runs the hub: the
    // raccoon keeps the camera's offset from (-6, 0.5, -2) and follows, so
    // this is that place plus the levels' view from behind and above.
    static inline const ew::Vector3 CameraPlace{-13.0f, 4.8f, -6.0f};

    void DescribeFields(ew::FieldTable& fields) override;
    // Puts the camera at CameraPlace before the raccoon reads its offset.
    void Awake() override;
    void Start() override;

    // The portal intro of a first game: the raccoon turns away from the
    // portal and steps out, and the portal shrinks away.
    ew::Routine StartGame();

private:
    void PlaceHero(const ew::Vector3& place);
    void OpenDoors();
    static void SetShown(const ew::Ref<ew::GameObject>& object, bool shown);
};
