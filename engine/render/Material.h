#pragma once
// Material: a shader and its named properties ("_Color", "_EmissionColor",
// "_Dissitive", "_Cutoff", ...). Game code and animation clips set exactly the
// values their logic names; the renderer hands them to the shader as uniforms
// of the same name. Reading a property that was never set gives the shader's
// default (or 0 / black when the shader has none).
//
// Every change gives the material a new version (a number no other change of
// any material had), so the renderer sees a changed value without comparing
// every property; a copy keeps the version, as it shows the same. Changes
// made as ambient motion (see AmbientMotion) leave solidVersion() as it was.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/AmbientMotion.h"
#include "engine/core/Math.h"

namespace ew {

class Material {
public:
    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) {
        shader_ = std::move(shader);
        Changed();
    }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetFloat(std::string_view property, float value) {
        auto it = floats_.find(property);
        if (it == floats_.end()) {
            floats_.emplace(std::string(property), value);
        } else if (it->second == value) {
            return;  // animations set the same value frame after frame
        } else {
            it->second = value;
        }
        Changed();
    }
    float GetFloat(std::string_view property) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void SetColor(std::string_view property, const Color& value) {
        auto it = colors_.find(property);
        if (it == colors_.end()) {
            colors_.emplace(std::string(property), value);
        } else if (it->second == value) {
            return;
        } else {
            it->second = value;
        }
        Changed();
    }
    Color GetColor(std::string_view property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color::Black() : it->second;
    }
    bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
    bool HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
    // The usual main colour.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    std::uint64_t version() const { return version_; }
    std::uint64_t solidVersion() const { return solidVersion_; }

private:
    void Changed() {
        version_ = NextVersion();
        if (!AmbientMotion::Active()) solidVersion_ = version_;
    }
    static std::uint64_t NextVersion() {
        static std::uint64_t last = 0;
        return ++last;
    }

    std::string shader_ = "Standard";
    std::string name_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::uint64_t version_ = NextVersion();
    std::uint64_t solidVersion_ = version_;
};

}  // namespace ew
