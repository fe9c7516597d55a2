/*
 * Decides whether an arrival is sent on, and where to, from the partner reference and the
 * positions at the moment of the call; no answer is cached.
 */
#include "board/TeleportCube.h"

#include <cmath>

#include "board/CellParticles.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {
// The board's cell of a position; std::nearbyint rounds halves to even.
bool SameCell(const ew::Vector3& a, const ew::Vector3& b) {
    // Height is ignored. An x of 1.5 and one of 2.5 both count as cell 2.
    return std::nearbyint(a.x) == std::nearbyint(b.x) && std::nearbyint(a.z) == std::nearbyint(b.z);
}
}  // namespace

void TeleportCube::DescribeFields(ew::FieldTable& f) {
    f.Add("teleportCube", teleportCube);
    f.Add("_particles", _particles);
}

void TeleportCube::Teleport() {
    CellParticles::PlayOn(_particles.get());
}

bool TeleportCube::CanSend(const ew::GameObject* fox) const {
    const TeleportCube* partner = teleportCube.get();
    if (!partner) return false;
    // With no fox in the level, nothing can block the partner's cell.
    return !fox || !SameCell(fox->transform().position(), partner->transform().position());
}

ew::Vector3 TeleportCube::Destination() const {
    const TeleportCube* partner = teleportCube.get();
    return partner ? partner->transform().position() : transform().position();
}
