#pragma once
// FoxRunController: the fox of a level's opening scene. Once the raccoon's
// entry step has ended (LevelStarted) the camera flies to the fox in 0.7 s;
// a talking fox speaks there; then the fox laughs, and the laugh's clip calls
// FoxMove(), which runs the fox by Move; when its turn after the run has
// ended, the level's exit grid is told to close (ExitGridClose), the camera
// flies back (0.7 s, to half a unit above and one unit toward -z of where it
// started, which is where it follows the raccoon from), and play begins: the
// level display shows and the state becomes Game. A fox that did not talk at
// the start asks for its level's dialog part 0 instead once the camera is
// back (with no text for it, play simply begins). Then ObjectDisable is
// switched off and the fox leaves the scene.
//
//   place FoxRun @fox 3 0.5 4 Move=[3 0] ObjectDisable=@blocker yaw=240
//
// Which foxes talk when the camera reaches them (TalkFor): 1-20 and 2-19
// part 0, 2-20 and 3-20 part 1; 2-1 part 1, then after an extra run of two
// cells toward +x part 2 when the camera is back; 3-2 part 1, then part 2
// when the camera is back. A level scene started on its own takes its world
// and level from its name ("Level-3-2"). A restarted level skips the whole
// scene: play starts at once, the exit grid closes, the fox leaves.
//
// Dialogs go through StoryDialog, so a canvas without the dialog panel moves
// the scene on as if each dialog had been closed at once; without a canvas
// the fox does not talk. The level fox's steps are silent in world 4.
//
// Scene values: Move (two numbers, x then z, rounded to whole cells; other
// counts of numbers are a warning and the fox runs nowhere), MaxSpeed (2),
// ObjectDisable (may be none). The camera is the object tagged MainCamera
// (without one the flights move nothing). Animation events: FoxMove() in the
// laugh, Steps() at each footfall; without an animator nothing would call
// FoxMove, so the fox runs as soon as it laughs.

#include <cstdint>
#include <vector>

#include "characters/ScriptedFox.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class GameObject;
class Transform;
}  // namespace ew

class FoxRunController : public ScriptedFox {
public:
    // Seconds of each camera flight.
    static constexpr float Time = 0.7f;

    std::vector<float> Move;
    ew::Ref<ew::GameObject> ObjectDisable;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void Start() override;

    // Animation event of the laugh: the run by Move.
    void FoxMove();

    // The dialog part a level's fox uses first and whether it talks when the
    // camera reaches it.
    static void TalkFor(int32_t world, int32_t level, int32_t& textNum, bool& talks);

    // --- State, for the tests ---
    bool cameraBack() const { return CameraBack; }
    bool moving() const { return _moving; }
    bool foxTalk() const { return _foxTalk; }
    int32_t textNum() const { return _textNum; }
    const ew::Vector3& start() const { return startPoint; }
    const ew::Vector3& finish() const { return finishPoint; }

protected:
    void RotateEnded() override;
    bool StepsHeard() const override;

private:
    ew::Routine CamMoveToFox();
    ew::Routine CamMoveBack();
    ew::Routine FoxGo_2_1();
    void PlaceCamera(const ew::Vector3& at);
    void Leave();

    bool CameraBack = false;
    bool _moving = false;
    bool movingTrigger = false;
    bool _foxTalk = false;
    int32_t _textNum = 0;
    ew::Vector3 startPoint{0.0f}, finishPoint{0.0f};
    ew::Ref<ew::Transform> _camera;
};
