// Figures for the box physics on a full-size board: 40 x 40 cells, 30 bodies
// walking about (or 30 boxes falling, then at rest), 200 triggers (orbs,
// switches) over the cells. One physics step, and batches of 10,000 ray casts
// of the kinds the game makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kBoard = 40;
constexpr int kBodies = 30;
constexpr int kTriggers = 200;

// Walks along one axis and turns back every second, as the snails do.
class Pacer : public ew::Behaviour {
public:
    ew::Vector3 speed{0.0f};
    int steps = 0;
    void FixedUpdate() override {
        if (++steps % 50 == 0) speed = -speed;
        ew::Rigidbody* body = GetComponent<ew::Rigidbody>();
        body->velocity = {speed.x, body->velocity.y, speed.z};
    }
};

// A small fixed generator: the same board on every run.
struct Lcg {
    std::uint32_t state = 12345;
    int Next(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

struct Board {
    std::unique_ptr<ew::World> world = std::make_unique<ew::World>();
    ew::PhysicsWorld* physics = nullptr;

    Board() {
        ew::World& w = *world;
        for (int x = 0; x < kBoard; ++x) {
            for (int z = 0; z < kBoard; ++z) {
                ew::GameObject& cell = w.CreateObject("cell");
                cell.transform().SetPosition({x, 0, z});
                cell.AddComponent<ew::BoxCollider>();
            }
        }
        Lcg random;
        for (int i = 0; i < kTriggers; ++i) {
            ew::GameObject& orb = w.CreateObject("orb");
            orb.transform().SetPosition({random.Next(kBoard), 1, random.Next(kBoard)});
            auto& box = orb.AddComponent<ew::BoxCollider>();
            box.isTrigger = true;
            box.size = {0.5f, 0.5f, 0.5f};
        }
        for (int i = 0; i < kBodies; ++i) {
            ew::GameObject& walker = w.CreateObject("walker");
            walker.transform().SetPosition({1 + random.Next(kBoard - 2), 0.5f, 1 + random.Next(kBoard - 2)});
            auto& box = walker.AddComponent<ew::BoxCollider>();
            box.center = {0, 0.4f, 0};
            box.size = {0.6f, 0.8f, 0.6f};
            walker.AddComponent<ew::Rigidbody>();
            auto& pacer = walker.AddComponent<Pacer>();
            pacer.speed = i % 2 ? ew::Vector3(3, 0, 0) : ew::Vector3(0, 0, 3);
        }
        physics = &w.System<ew::PhysicsWorld>();
        for (int i = 0; i < 10; ++i)
            w.Frame(0.02);
    }
};

// One frame of exactly one physics step: FixedUpdate of the 30 walkers, the
// step with sweeps and contacts, and the frame's other (empty) passes.
void BM_PhysicsStepFullBoard(benchmark::State& state) {
    Board board;
    for (auto _ : state)
        board.world->Frame(0.02);
    state.counters["colliders"] = static_cast<double>(board.physics->colliderCount());
}
BENCHMARK(BM_PhysicsStepFullBoard)->Unit(benchmark::kMicrosecond);

// The board as a general physics engine's benchmark sets it: 1,600 static
// cells (and the 200 triggers), 30 loose boxes dropped from above. Each
// iteration is one frame of one physics step.
struct FallingBoxes {
    std::unique_ptr<ew::World> world = std::make_unique<ew::World>();
    ew::PhysicsWorld* physics = nullptr;
    std::vector<ew::Rigidbody*> boxes;

    FallingBoxes() {
        ew::World& w = *world;
        for (int x = 0; x < kBoard; ++x) {
            for (int z = 0; z < kBoard; ++z) {
                ew::GameObject& cell = w.CreateObject("cell");
                cell.transform().SetPosition({x, 0, z});
                cell.AddComponent<ew::BoxCollider>();
            }
        }
        Lcg random;
        for (int i = 0; i < kTriggers; ++i) {
            ew::GameObject& orb = w.CreateObject("orb");
            orb.transform().SetPosition({random.Next(kBoard), 1, random.Next(kBoard)});
            auto& box = orb.AddComponent<ew::BoxCollider>();
            box.isTrigger = true;
            box.size = {0.5f, 0.5f, 0.5f};
        }
        for (int i = 0; i < kBodies; ++i) {
            ew::GameObject& box = w.CreateObject("box");
            box.AddComponent<ew::BoxCollider>().size = {0.8f, 0.8f, 0.8f};
            boxes.push_back(&box.AddComponent<ew::Rigidbody>());
        }
        physics = &w.System<ew::PhysicsWorld>();
        Drop();
    }
    // Every box 4 to 8 units above a cell of its own, at rest in the air.
    void Drop() {
        Lcg random;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const int x = static_cast<int>(i % 6) * 6 + 2, z = static_cast<int>(i / 6) * 7 + 2;
            boxes[i]->velocity = ew::Vector3(0.0f);
            boxes[i]->transform().SetPosition({x, 4 + random.Next(5), z});
            boxes[i]->WakeUp();
        }
    }
    bool AllAsleep() const {
        for (const ew::Rigidbody* b : boxes)
            if (!b->IsSleeping()) return false;
        return true;
    }
};

// The boxes have fallen and sleep on the board: a world at rest.
void BM_PhysicsStepBoxesAtRest(benchmark::State& state) {
    FallingBoxes board;
    for (int i = 0; i < 600 && !board.AllAsleep(); ++i)
        board.world->Frame(0.02);
    if (!board.AllAsleep()) {
        state.SkipWithError("the boxes did not come to rest");
        return;
    }
    for (auto _ : state)
        board.world->Frame(0.02);
    state.counters["colliders"] = static_cast<double>(board.physics->colliderCount());
}
BENCHMARK(BM_PhysicsStepBoxesAtRest)->Unit(benchmark::kMicrosecond);

// The boxes falling onto the board (dropped again every 40 steps, before they land).
void BM_PhysicsStepBoxesFalling(benchmark::State& state) {
    FallingBoxes board;
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 40 == 0) {
            state.PauseTiming();
            board.Drop();
            state.ResumeTiming();
        }
        board.world->Frame(0.02);
    }
}
BENCHMARK(BM_PhysicsStepBoxesFalling)->Unit(benchmark::kMicrosecond);

// 10,000 of the hero's rays: down from 0.5 above a cell top (1.1 long) and
// forward along an axis (1 long), from cells all over the board.
void BM_Raycast10kHeroRays(benchmark::State& state) {
    Board board;
    Lcg random;
    std::vector<ew::Vector3> origins;
    for (int i = 0; i < 10000; ++i)
        origins.push_back({random.Next(kBoard), 1.0f, random.Next(kBoard)});
    const ew::Vector3 directions[] = {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    int hits = 0;
    for (auto _ : state) {
        ew::RaycastHit hit;
        for (int i = 0; i < 10000; ++i) {
            const ew::Vector3& d = directions[i & 3];
            hits += board.physics->Raycast(origins[i], d, hit, d.y < 0 ? 1.1f : 1.0f) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast10kHeroRays)->Unit(benchmark::kMicrosecond);

// 10,000 taps: a ray from the camera's corner of the board, with no length
// limit, collecting every hit (RaycastAll into one reused vector).
void BM_RaycastAll10kCameraRays(benchmark::State& state) {
    Board board;
    Lcg random;
    const ew::Vector3 camera(-7, 4.3f, -4);
    std::vector<ew::Vector3> directions;
    for (int i = 0; i < 10000; ++i) {
        const ew::Vector3 target(random.Next(kBoard), 0.5f, random.Next(kBoard));
        directions.push_back(target - camera);
    }
    std::vector<ew::RaycastHit> hits;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const ew::Vector3& d : directions)
            total += board.physics->RaycastAll(camera, d, hits);
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_RaycastAll10kCameraRays)->Unit(benchmark::kMillisecond);

}  // namespace
