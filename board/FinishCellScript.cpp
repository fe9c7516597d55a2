#include "board/FinishCellScript.h"

#include <cstddef>

#include "board/FeedbackBurst.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "progress/CollectibleTable.h"
#include "progress/SaveLoadScript.h"

void FinishCellScript::DescribeFields(ew::FieldTable& f) {
    f.Add("AllWorlds", AllWorlds);
    f.Add("WorldNum", WorldNum);
}

bool FinishCellScript::IsHero(const ew::Collider& other) {
    if (other.CompareTag(Tags::Player)) return true;
    ew::Rigidbody* body = other.attachedRigidbody();
    return body && body->CompareTag(Tags::Player);
}

void FinishCellScript::OnTriggerEnter(ew::Collider& other) {
    if (!IsHero(other)) return;
    if (_heroContacts++ > 0) return;
    if (AllWorlds) {
        OpenWorld();
    } else {
        // The moment of the finish: sparks and a swelling glow over the cell
        // while the level-end panel comes up.
        FeedbackBurst::Spawn(*world(), transform().position() + ew::Vector3(0.0f, 0.6f, 0.0f),
                             FeedbackBurst::Style::Finish);
        SetFinish();
    }
}

void FinishCellScript::OnTriggerExit(ew::Collider& other) {
    if (IsHero(other) && _heroContacts > 0) --_heroContacts;
}

void FinishCellScript::OpenWorld() const {
    if (WorldNum >= 1 && WorldNum <= CollectibleTable::WorldCount) GameManager::ActiveWorld = WorldNum;
    if (!CanvasCalls::Present()) return;
    CanvasCalls::SetTrainingOff();
    CanvasCalls::SetMap();
}

void FinishCellScript::SetFinish() {
    GameManager::GameState = States::EndLevel;
    if (!CanvasCalls::Present()) return;
    CanvasCalls::SetTrainingOff();
    CanvasCalls::DeleteLoopedSounds();

    NodesV1& nodes = SaveLoadScript::Nodes;
    const int32_t world = GameManager::ActiveWorld;
    const int32_t level = GameManager::ActiveLevel;
    // The hub (world 0) finishes nothing; a level number the worlds do not
    // have would write past the end of the world's list.
    if (world >= 1 && world <= CollectibleTable::WorldCount) {
        if (level >= 1 && level <= CollectibleTable::LevelCount) {
            nodes.Levels(world)[static_cast<std::size_t>(level - 1)] = true;
        } else {
            ew::Log::Error("FinishCellScript: level ", world, "-", level,
                           " does not exist, nothing recorded");
        }
    }

    // The end of the first world moves the story on; the phase never goes back.
    if (world == 1 && level > 19 && nodes.GamePhase <= 1) nodes.GamePhase = 2;

    if (GameManager::KeyLevelTaked) {
        if (const CollectibleSlot* key = CollectibleTable::Find(world, level, CollectibleKind::Key))
            nodes.SetCollected(*key);
    }

    const CollectibleSlot* page = nullptr;
    if (GameManager::ArchiveLevelTaked) {
        page = CollectibleTable::Find(world, level, CollectibleKind::Archive);
        if (page) {
            nodes.SetCollected(*page);
        } else {
            ew::Log::Warning("FinishCellScript: level ", world, "-", level,
                             " has no archive page, the page picked up is not recorded");
        }
    }

    CanvasCalls::SetLevelEndPanel();

    // Only a page that was recorded has an image to show; a stray scroll
    // would otherwise show the first image of the first page as found.
    if (page) {
        CanvasCalls::GallerySetArchive(page->array - 1, false);
        CanvasCalls::GallerySetImage(page->slot);
    }
}
