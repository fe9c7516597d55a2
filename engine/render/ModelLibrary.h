#pragma once
// ModelLibrary: the game's models by name. A model named N is read from
// <directory>/N.model the first time something asks for it and kept from then
// on, with its meshes built once: parts of the same shape and size share one
// mesh across every model and instance, so a board of cells draws as a few
// instanced batches.
//
//   auto& models = ew::ModelLibrary::Shared();   // the one the Model component uses
//   models.SetDirectory("assets/models");
//   std::string error;
//   const ew::ModelFile* raccoon = models.Get("raccoon", error);
//
// Names() lists every model there is (files of the directory and texts added
// with AddText), sorted; the scene loader offers these names to Model.
// Parts shaped `mesh NAME` get the mesh the build made, models/meshes/NAME.mesh
// in the asset folders (AssetPaths); a missing or broken one is logged with
// the model file's line and the part is left undrawn.
// Bad input: a missing or broken file gives nullptr and its error (logged the
// first time, then remembered, so a board of 400 broken cells logs once);
// SetDirectory or Clear forgets everything.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/ModelFile.h"

namespace ew {

class ModelLibrary {
public:
    static ModelLibrary& Shared();

    void SetDirectory(std::string directory);
    const std::string& directory() const { return directory_; }

    // The model, reading its file on first use.
    const ModelFile* Get(std::string_view name, std::string& error);
    // Adds a model from text (tests, tools); returns "" or the (logged) error.
    // A name already known is replaced.
    std::string AddText(std::string_view name, std::string_view text, std::string_view fileName = {});
    const std::vector<std::string>& Names();
    // How many model files were read (each should be read once).
    int filesRead() const { return filesRead_; }
    std::size_t meshCount() const { return meshes_.size(); }
    void Clear();

private:
    std::string Load(std::string_view name, std::string_view text, std::string_view fileName);
    void AttachMeshes(std::vector<ModelPart>& parts);
    std::shared_ptr<Mesh> MeshFor(const ModelPart& part);
    std::shared_ptr<Mesh> GeneratedMesh(const ModelPart& part);

    std::string directory_ = "assets/models";
    std::map<std::string, std::unique_ptr<ModelFile>, std::less<>> models_;
    std::map<std::string, std::string, std::less<>> failed_;
    std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::vector<std::string> added_;
    std::string fileName_;  // the model file being read, for messages
    std::vector<std::string> names_;
    bool namesListed_ = false;
    int filesRead_ = 0;
};

}  // namespace ew
