// Figures for the box physics on a full-size board: 40 x 40 cells, 30 bodies
// walking about, 200 triggers (orbs, switches) over the cells. One physics step,
// and batches of 10,000 ray casts of the kinds the game makes.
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
