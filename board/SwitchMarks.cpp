/*
 * Gives a switch and the gates it lists the same number of small spheres, so that the pairing can
 * be read by counting. The number is worked out from the whole world: the switches are sorted by
 * position, their gate lists become comparable sets, and the place of this switch's set among the
 * distinct ones picks the count. The child objects named kMarkName are also the only record that
 * something is already marked, so other children must not use that name.
 */
#include "board/SwitchMarks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/CellGateScript.h"
#include "board/GateBarsEase.h"
#include "board/GridScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

const char* const kMarkName = "Mark";

// Empty references are dropped and the pointers sorted, so two switches that list the same gates
// in a different order compare equal. The order by address has no meaning beyond that comparison.
std::vector<const GridScript*> GateSet(const CellGateScript& cell) {
    std::vector<const GridScript*> gates;
    for (const auto& gate : cell.Gates) {
        if (const GridScript* g = gate.get()) gates.push_back(g);
    }
    std::sort(gates.begin(), gates.end());
    return gates;
}

// Height plays no part. The x values are compared exactly, so z decides only between switches
// whose x is identical.
bool Before(const CellGateScript* a, const CellGateScript* b) {
    const ew::Vector3 p = const_cast<CellGateScript*>(a)->transform().position();
    const ew::Vector3 q = const_cast<CellGateScript*>(b)->transform().position();
    if (p.x != q.x) return p.x < q.x;
    return p.z < q.z;
}

// Built on the first call and shared by all studs after that.
const std::shared_ptr<ew::Mesh>& StudMesh() {
    static const std::shared_ptr<ew::Mesh> mesh = ew::Mesh::Sphere(0.055f, 10, 6);
    return mesh;
}

// The position is local to the parent, so a stud follows whatever its parent does.
void AddStud(ew::GameObject& parent, const ew::Vector3& at) {
    ew::World* world = parent.world();
    ew::GameObject& stud = world->CreateObject(kMarkName, &parent.transform());
    stud.transform().SetLocalPosition(at);
    stud.AddComponent<ew::MeshFilter>(StudMesh());
    auto& renderer = stud.AddComponent<ew::MeshRenderer>();
    renderer.castShadows = false;
    ew::Material material("Standard");
    // Ivory with a faint glow of its own, readable on stone, iron or bronze
    // and under any lantern colour.
    material.SetColor(ew::Color(0.95f, 0.90f, 0.78f, 1.0f));
    material.SetColor("_EmissionColor", ew::Color(0.22f, 0.20f, 0.16f, 1.0f));
    material.SetFloat("_Glossiness", 0.5f);
    renderer.SetMaterials({material});
}

bool HasMark(ew::GameObject& object) {
    for (ew::Transform* child : object.transform().children()) {
        if (child->gameObject().Name() == kMarkName) return true;
    }
    return false;
}

// Falls back to the gate object itself when it has no GateBarsEase or that component has no bars
// set.
ew::GameObject& BarsOf(GridScript& gate) {
    if (auto* ease = gate.gameObject().GetComponent<GateBarsEase>()) {
        if (ew::Transform* bars = ease->Bars.get()) return bars->gameObject();
    }
    return gate.gameObject();
}

}  // namespace

int SwitchMarks::StudsOf(const CellGateScript& cell) {
    ew::World* world = const_cast<CellGateScript&>(cell).world();
    if (!world) return 1;
    std::vector<CellGateScript*> all = world->FindObjectsOfType<CellGateScript>();
    std::sort(all.begin(), all.end(), Before);
    // One mark per distinct set of gates, in board order.
    std::vector<std::vector<const GridScript*>> sets;
    const std::vector<const GridScript*> mine = GateSet(cell);
    for (const CellGateScript* other : all) {
        const std::vector<const GridScript*> set = GateSet(*other);
        const auto found = std::find(sets.begin(), sets.end(), set);
        const auto index = found == sets.end() ? sets.size() : static_cast<std::size_t>(found - sets.begin());
        if (found == sets.end()) sets.push_back(set);
        // For switches with the sets A, B, A, the third finds A at index 0 and gets one stud like
        // the first. A sixth distinct set has index 5, and 5 % 5 + 1 starts again at one.
        if (set == mine) return static_cast<int>(index % MAX_STUDS) + 1;
    }
    return 1;
}

void SwitchMarks::Mark(CellGateScript& cell) {
    ew::GameObject& self = cell.gameObject();
    if (HasMark(self)) return;
    const int studs = StudsOf(cell);
    // Round the button's ring on the cell's top, the first toward the camera's
    // usual side.
    for (int i = 0; i < studs; ++i) {
        // Sine goes to x and cosine to z, so angle 0 points along +z. The first stud, at 225°,
        // lies at about (-0.27, -0.27); with two studs the second is opposite it, at 405°, which
        // is 45°.
        const float a = glm::radians(225.0f + 360.0f * static_cast<float>(i) / static_cast<float>(studs));
        AddStud(self, ew::Vector3(std::sin(a) * 0.385f, 0.5f, std::cos(a) * 0.385f));
    }
    for (const auto& gateRef : cell.Gates) {
        GridScript* gate = gateRef.get();
        if (!gate) continue;
        // On the bars the player sees, which glide where the gate steps.
        ew::GameObject& bars = BarsOf(*gate);
        if (HasMark(bars)) continue;
        // Along the top rail, on both of its faces.
        for (int i = 0; i < studs; ++i) {
            // Centres the row on the rail whatever the count: two studs sit at -0.08 and 0.08,
            // three at -0.16, 0 and 0.16.
            const float x = (static_cast<float>(i) - static_cast<float>(studs - 1) * 0.5f) * 0.16f;
            AddStud(bars, ew::Vector3(x, 0.02f, 0.07f));
            AddStud(bars, ew::Vector3(x, 0.02f, -0.07f));
        }
    }
}
