/*
 * Loads models by name, keeps them, and gives their parts shared meshes. Get answers from models_
 * or failed_ and otherwise reads the file; AddText takes the text from its caller. Both go through
 * Load, which parses, attaches a mesh to every shaped part in the tree and stores the result.
 * Meshes are kept in meshes_ by a text key, apart from the models, so they outlast a Clear.
 */
#include "engine/render/ModelLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/render/MeshFile.h"
#include "engine/render/ModelParser.h"

namespace ew {

ModelLibrary& ModelLibrary::Shared() {
    static ModelLibrary library;
    return library;
}

// Naming the current directory again keeps everything loaded. A change also drops the models given
// through AddText, so those must be added after it.
void ModelLibrary::SetDirectory(std::string directory) {
    if (directory == directory_) return;
    Clear();
    directory_ = std::move(directory);
}

void ModelLibrary::Clear() {
    models_.clear();
    failed_.clear();
    added_.clear();
    names_.clear();
    namesListed_ = false;
    // Meshes stay: instances still draw with them, and a reloaded model reuses them.
}

// The library owns the model. The pointer stays good while other models load, but not past Clear,
// a change of directory or an AddText of the same name. Tell success by the pointer: for a model
// already kept, error is left untouched.
const ModelFile* ModelLibrary::Get(std::string_view name, std::string& error) {
    if (auto it = models_.find(name); it != models_.end()) return it->second.get();
    if (auto it = failed_.find(name); it != failed_.end()) {
        error = it->second;
        return nullptr;
    }
    const std::string path = directory_ + "/" + std::string(name) + ".model";
    std::string text;
    // An empty name or one with a '/' is turned down without touching the disk.
    std::string problem = name.empty() || name.find('/') != std::string_view::npos
                              ? "no such file"
                              : TextFile::Read(path, TextFile::kModelLimit, text);
    if (!problem.empty()) {
        error = path + ":0: " + (problem == "no such file" ? "no such model file" : problem);
        Log::Error(error);
        failed_.emplace(std::string(name), error);
        return nullptr;
    }
    // Counted before parsing, so a file that turns out broken counts too.
    ++filesRead_;
    error = Load(name, text, std::string(name) + ".model");
    if (!error.empty()) {
        failed_.emplace(std::string(name), error);
        return nullptr;
    }
    return models_.find(name)->second.get();
}

// The old model and any remembered failure go first, even if the new text proves broken. That new
// failure is not remembered, so a later Get of the name tries the file.
std::string ModelLibrary::AddText(std::string_view name, std::string_view text, std::string_view fileName) {
    failed_.erase(std::string(name));
    models_.erase(std::string(name));
    const std::string error =
        Load(name, text, fileName.empty() ? std::string(name) + ".model" : std::string(fileName));
    if (error.empty() && std::find(added_.begin(), added_.end(), name) == added_.end()) {
        added_.emplace_back(name);
        namesListed_ = false;
    }
    return error;
}

std::string ModelLibrary::Load(std::string_view name, std::string_view text, std::string_view fileName) {
    auto model = std::make_unique<ModelFile>();
    std::string error = ModelParser::Parse(text, fileName, *model);
    if (!error.empty()) return error;
    model->name = std::string(name);
    // Set before the meshes are attached, because GeneratedMesh names this file in its log
    // message.
    fileName_ = std::string(fileName);
    AttachMeshes(model->parts);
    models_[std::string(name)] = std::move(model);
    return {};
}

// The list is kept until Clear or until AddText brings a new name; files put in the directory
// meanwhile do not show up.
const std::vector<std::string>& ModelLibrary::Names() {
    if (namesListed_) return names_;
    names_ = added_;
    std::error_code ec;
    // With the error code given, a directory that cannot be opened yields no entries, which leaves
    // just the added names.
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        if (entry.path().extension() == ".model") names_.push_back(entry.path().stem().string());
    }
    std::sort(names_.begin(), names_.end());
    // unique removes only neighbours, so the sort must come first. A model both added as text and
    // present as a file is then listed once.
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    namesListed_ = true;
    return names_;
}

void ModelLibrary::AttachMeshes(std::vector<ModelPart>& parts) {
    for (ModelPart& part : parts) {
        if (part.shape != ModelShape::None) part.mesh = MeshFor(part);
        // Done for group parts without a shape as well, since their children may have one.
        AttachMeshes(part.children);
    }
}

std::shared_ptr<Mesh> ModelLibrary::GeneratedMesh(const ModelPart& part) {
    // The word in front keeps these keys apart from those of MeshFor, which start with a number.
    const std::string key = "mesh " + part.meshName;
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    // Made by the build (tools/models/); a missing or broken one leaves the
    // part undrawn, said once, and is looked for again when the model is
    // read anew (another asset folder, say).
    const std::string relative = "models/meshes/" + part.meshName + ".mesh";
    const std::string path = AssetPaths::Resolve(relative);
    std::string error;
    std::shared_ptr<Mesh> mesh;
    if (path.empty()) {
        error = relative + " is in no asset folder (the build makes it: tools/models/)";
    } else {
        mesh = MeshFile::Read(path, error);
    }
    if (!mesh) {
        Log::Error(fileName_, ":", part.line, ": mesh '", part.meshName, "': ", error);
        return nullptr;
    }
    meshes_[key] = mesh;
    return mesh;
}

// The key holds the shape, five measures and two counts, so parts equal in all of them share one
// mesh. to_string writes six decimals, 0.5 as "0.500000", so sizes that differ only beyond that
// share as well.
std::shared_ptr<Mesh> ModelLibrary::MeshFor(const ModelPart& part) {
    if (part.shape == ModelShape::Mesh) return GeneratedMesh(part);
    const int s = part.segments;
    std::string key = std::to_string(static_cast<int>(part.shape));
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about " " + std::string.
    for (float v : {part.size.x, part.size.y, part.size.z, part.radius, part.height}) {
        key += ' ';
        key += std::to_string(v);
    }
    for (int n : {s, part.stacks}) {
        key += ' ';
        key += std::to_string(n);
    }
    // A new key gets an empty pointer, and the switch fills it in place through this reference.
    auto& mesh = meshes_[key];
    if (mesh) return mesh;
    switch (part.shape) {
        case ModelShape::Box:
            mesh = Mesh::Box(part.size);
            break;
        case ModelShape::RoundedBox:
            mesh = Mesh::RoundedBox(part.size, part.radius, s > 0 ? s : 3);
            break;
        case ModelShape::Sphere:
            // A count of 0 or less means the default: a sphere with neither given is built with 16
            // segments and 10 stacks.
            mesh = Mesh::Sphere(part.radius, s > 0 ? s : 16, part.stacks > 0 ? part.stacks : 10);
            break;
        case ModelShape::Cylinder:
            mesh = Mesh::Cylinder(part.radius, part.height, s > 0 ? s : 16);
            break;
        case ModelShape::Cone:
            mesh = Mesh::Cone(part.radius, part.height, s > 0 ? s : 16);
            break;
        case ModelShape::Plane:
            mesh = Mesh::Plane(Vector2(part.size.x, part.size.z));
            break;
        case ModelShape::Quad:
            mesh = Mesh::Quad(Vector2(part.size.x, part.size.y));
            break;
        // Neither arrives here: AttachMeshes skips None, and Mesh went to GeneratedMesh at the
        // top.
        case ModelShape::None:
        case ModelShape::Mesh:
            break;
    }
    return mesh;
}

}  // namespace ew
