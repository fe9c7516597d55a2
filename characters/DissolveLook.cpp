/*
 * Drives a dissolve amount on a character's materials and lends them the dissolve shader for as
 * long as that amount is above 0, keeping their own shader names by index for the way back.
 */
#include "characters/DissolveLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

void DissolveLook::Use(const std::vector<ew::Ref<ew::Renderer>>& renderers, ew::GameObject& owner) {
    // The saved shaders are indexed by the old list, so they go back before it is replaced.
    Swap(false);
    _renderers = renderers;
    if (_renderers.empty()) {
        for (ew::MeshRenderer* r : owner.GetComponentsInChildren<ew::MeshRenderer>(true))
            _renderers.emplace_back(r);
    }
}

void DissolveLook::Swap(bool dissolving) {
    if (dissolving == _dissolving) return;
    _dissolving = dissolving;
    if (dissolving) _shaders.clear();
    for (std::size_t i = 0; i < _renderers.size(); ++i) {
        ew::Renderer* r = _renderers[i].get();
        // A renderer that is gone still gets an empty entry, which keeps _shaders[i] in step with
        // _renderers[i].
        if (dissolving) _shaders.emplace_back();
        if (!r) continue;
        std::vector<ew::Material>& materials = r->materials();
        for (std::size_t k = 0; k < materials.size(); ++k) {
            if (dissolving) {
                _shaders[i].push_back(materials[k].shader());
                materials[k].SetShader("Dissolve");
            } else if (i < _shaders.size() && k < _shaders[i].size()) {
                materials[k].SetShader(_shaders[i][k]);
            }
        }
    }
}

void DissolveLook::Set(float amount) {
    _amount = amount;
    if (amount > 0.0f) Swap(true);
    for (const ew::Ref<ew::Renderer>& ref : _renderers) {
        if (!ref) continue;
        for (ew::Material& m : ref->materials()) {
            m.SetFloat("_Dissitive", amount);
            m.SetFloat("_Dissolve", amount);
        }
    }
    // The 0 is written before the own shaders return.
    if (amount <= 0.0f) Swap(false);
}
