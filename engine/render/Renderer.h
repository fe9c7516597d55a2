#pragma once
// Renderer: the base of components that draw something (meshes, particles).
// Each renderer owns its materials, so changing one cell's "_Dissitive" never
// changes another's. Disabling the behaviour hides what it draws.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/RenderablesVersion.h"

namespace ew {

class Renderer : public Behaviour {
public:
    int materialCount() const { return static_cast<int>(materials_.size()); }
    // The material at that index; index 0 is made on first use.
    Material& material(int index = 0) {
        if (materials_.empty()) materials_.emplace_back();
        if (index < 0 || index >= materialCount()) index = 0;
        return materials_[static_cast<std::size_t>(index)];
    }
    std::vector<Material>& materials() { return materials_; }
    const std::vector<Material>& materials() const { return materials_; }
    void SetMaterials(std::vector<Material> materials) { materials_ = std::move(materials); }

    // The RenderSystem keeps its list of renderers until one is switched on
    // or off; a renderer that overrides these must call them too.
    void OnEnable() override { RenderablesVersion::Bump(); }
    void OnDisable() override { RenderablesVersion::Bump(); }

private:
    std::vector<Material> materials_;
};

}  // namespace ew
