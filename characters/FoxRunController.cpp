/*
 * Plays a level's opening as a chain of routines that hand over through flags polled on fixed
 * steps. Start picks the dialog part and starts CamMoveToFox, which waits for LevelStarted and
 * ends by starting CamMoveBack, on level 2-1 by way of FoxGo_2_1. CamMoveBack then waits for
 * CameraBack, which RotateEnded sets after the fox's run. GameManager::FoxTalk holds the scene
 * during the first dialog, while _foxTalk tells CamMoveBack whether a dialog is still owed at the
 * end.
 */
#include "characters/FoxRunController.h"

#include <algorithm>
#include <cmath>

#include "characters/SceneLevel.h"
#include "characters/StoryDialog.h"
#include "engine/anim/AnimationEventTable.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

void FoxRunController::DescribeFields(ew::FieldTable& f) {
    f.Add("Move", Move);
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("ObjectDisable", ObjectDisable);
}

void FoxRunController::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("FoxMove", [this] { FoxMove(); });
    t.Add("Steps", [this] { Steps(); });
}

void FoxRunController::Awake() {
    ScriptedFox::Awake();
    // An empty Move passes without a warning; FoxMove turns it, like a wrong count, into a run of
    // (0, 0).
    if (!Move.empty() && Move.size() != 2) {
        ew::Log::Warning("FoxRunController '", gameObject().Name(),
                         "': Move needs two numbers (x z), it has ", Move.size(), "; the fox runs nowhere");
    }
}

void FoxRunController::TalkFor(int32_t world, int32_t level, int32_t& textNum, bool& talks) {
    textNum = 0;
    talks = true;
    if ((world == 1 && level == 20) || (world == 2 && level == 19)) return;
    if ((world == 2 && (level == 20 || level == 1)) || (world == 3 && (level == 20 || level == 2))) {
        textNum = 1;
        return;
    }
    talks = false;
}

void FoxRunController::Start() {
    _textNum = 0;
    GameManager::FoxTalk = false;
    if (GameManager::ActiveWorld == 0 && GameManager::ActiveLevel == 0)
        SceneLevel::TakeFromActiveScene(*world());
    bool talks = false;
    TalkFor(GameManager::ActiveWorld, GameManager::ActiveLevel, _textNum, talks);
    GameManager::FoxTalk = talks;
    // This copy outlives the shared flag, which is cleared before the camera flies back.
    _foxTalk = talks;

    if (GameManager::LevelRestarted) {
        // No scene after a restart: play at once.
        CanvasCalls::SetInterfaceVisible();
        // The flag is used up here; left set, it would make the next fox's Start skip its scene
        // too.
        GameManager::LevelRestarted = false;
        GameManager::LevelStarted = false;
        GameManager::GameState = States::Game;
        // The exit grid closes after a restart whether its own creation saw
        // the restart before this fox cleared the flag or not.
        GameManager::ExitGridClose = true;
        Leave();
        return;
    }
    StartRoutine(CamMoveToFox());
}

void FoxRunController::PlaceCamera(const ew::Vector3& at) {
    if (_camera) _camera->SetPosition(at);
}

ew::Routine FoxRunController::CamMoveToFox() {
    while (!GameManager::LevelStarted)
        co_await ew::WaitFixed{};
    GameManager::LevelStarted = false;
    if (ew::GameObject* cam = world()->FindWithTag(Tags::MainCamera)) _camera = cam->transform();
    startPoint = _camera ? _camera->position() : ew::Vector3(0.0f);
    // The fox framed as the camera frames the raccoon at its entry.
    finishPoint = startPoint + transform().position() - ew::Vector3(0.0f, 0.0f, 1.0f);

    float elapsed = 0.0f;
    while (elapsed <= Time) {
        PlaceCamera(startPoint + (finishPoint - startPoint) * std::clamp(elapsed / Time, 0.0f, 1.0f));
        elapsed += ew::Time::fixedDeltaTime();
        co_await ew::WaitFixed{};
    }

    if (!CanvasCalls::Present()) {
        // Start may have set the flag, and with no dialog to end it the wait below would never
        // finish.
        GameManager::FoxTalk = false;
    } else if (_foxTalk) {
        // When nothing opens, the scene goes on at once (GameStart, FoxTalk cleared).
        StoryDialog::Open(_textNum);
    }
    while (GameManager::FoxTalk)
        co_await ew::WaitFixed{};

    const int32_t w = GameManager::ActiveWorld, l = GameManager::ActiveLevel;
    if (w == 3 && l == 2) {
        // Clearing _foxTalk makes CamMoveBack open part 2; on 1-20, where it stays true, play
        // begins without a second dialog.
        _foxTalk = false;
        _textNum = 2;
        StartRoutine(CamMoveBack());
    } else if (w == 2 && l == 1) {
        _foxTalk = false;
        _textNum = 2;
        StartRoutine(FoxGo_2_1());
    } else {
        StartRoutine(CamMoveBack());
    }
}

ew::Routine FoxRunController::FoxGo_2_1() {
    // Set before the run starts, so that RotateEnded credits this run to the trigger and not to
    // CameraBack.
    movingTrigger = true;
    StartRoutine(FoxGo(2, 0));
    while (movingTrigger)
        co_await ew::WaitFixed{};
    StartRoutine(CamMoveBack());
}

ew::Routine FoxRunController::CamMoveBack() {
    if (GameManager::ActiveWorld != 4)
        CanvasCalls::PlaySound(GameManager::SOUND_FOX_LAUGH, GameManager::VOLUME_SOUND_FOX_LAUGH);
    _anim.SetTrigger("Laugh");
    if (!_anim.animator()) FoxMove();  // nothing else would end the laugh
    while (!CameraBack)
        co_await ew::WaitFixed{};
    GameManager::ExitGridClose = true;

    const ew::Vector3 home{startPoint.x, startPoint.y + 0.5f, startPoint.z - 1.0f};
    float elapsed = 0.0f;
    for (;;) {
        // Time is added before the camera is placed, so the last pass clamps to 1 and lands
        // exactly on home.
        elapsed += ew::Time::fixedDeltaTime();
        PlaceCamera(finishPoint + (home - finishPoint) * std::clamp(elapsed / Time, 0.0f, 1.0f));
        if (elapsed > Time) break;
        co_await ew::WaitFixed{};
    }

    if (CanvasCalls::Present() && !_foxTalk) {
        StoryDialog::Open(_textNum);
    } else {
        CanvasCalls::SetInterfaceVisible();
        GameManager::GameState = States::Game;
    }
    Leave();
}

void FoxRunController::FoxMove() {
    const float x = Move.size() == 2 ? Move[0] : 0.0f;
    const float z = Move.size() == 2 ? Move[1] : 0.0f;
    // Whole cells, halves to the even one.
    StartRoutine(FoxGo(static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(z))));
}

// On 2-1 this is called four times: the second call releases FoxGo_2_1, the fourth sets
// CameraBack. Elsewhere the second call already sets CameraBack.
void FoxRunController::RotateEnded() {
    // Two turns per run: out, then back.
    if (!_moving) {
        _moving = true;
        return;
    }
    _moving = false;
    if (movingTrigger) {
        movingTrigger = false;
    } else {
        CameraBack = true;
    }
}

bool FoxRunController::StepsHeard() const {
    return CanvasCalls::Present() && GameManager::ActiveWorld != 4;
}

// Ends both the restart path in Start and the full scene, so ObjectDisable is switched off either
// way.
void FoxRunController::Leave() {
    if (ObjectDisable) ObjectDisable->SetActive(false);
    world()->Destroy(gameObject());
}
