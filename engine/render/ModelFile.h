#pragma once
// ModelFile: a whole model as read from assets/models/<name>.model: its top
// parts (each with its tree below). The ModelLibrary keeps one per name; the
// Model component builds its objects from it.
//
//   const ew::ModelFile* raccoon = ew::ModelLibrary::Shared().Get("raccoon", error);
//   const ew::ModelPart* lantern = raccoon->Find("Body/Lantern");
//
// Find takes a path of part names joined by '/' and gives nullptr when no part
// has that path.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ModelPart.h"

namespace ew {

struct ModelFile {
    std::string name;
    std::string fileName;
    std::vector<ModelPart> parts;

    const ModelPart* Find(std::string_view path) const {
        const std::vector<ModelPart>* level = &parts;
        const ModelPart* found = nullptr;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view head = path.substr(0, slash);
            found = nullptr;
            for (const ModelPart& part : *level) {
                if (part.name == head) found = &part;
            }
            if (!found) return nullptr;
            level = &found->children;
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return found;
    }
};

}  // namespace ew
