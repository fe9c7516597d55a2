/*
 * Builds a parsed scene in two passes. Make and Apply walk the nodes recursively, creating
 * objects, adding components and setting fields, while references found in values are collected in
 * pending_. Resolve then points those references at their targets, which works in either file
 * order because every object exists by then. Each step returns false on the first problem, and
 * Build hands back the message kept in error_.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/core/FieldTable.h"
#include "engine/scene/PrefabLibrary.h"

namespace ew {

namespace {

// Counts the object itself and all its descendants: a leaf gives 1, a parent with two leaves gives
// 3.
int CountParts(const Transform& t) {
    int count = 1;
    for (const Transform* child : t.children())
        count += CountParts(*child);
    return count;
}

std::string FieldNames(const FieldTable& table) {
    std::string names;
    for (const FieldEntry& e : table.entries())
        names += (names.empty() ? "" : ", ") + e.name;
    return names.empty() ? "none" : names;
}

}  // namespace

// Called before the objects are made, so a scene over the limit stops before the copy that would
// exceed it. With 49990 objects made, a prefab of 10 parts still fits at exactly 50000, while one
// of 11 fails.
bool SceneBuilder::CountObjects(int line, int more) {
    objects_ += more;
    if (objects_ <= kMaxObjects) return true;
    return Fail(line, "the scene would have more than " + std::to_string(kMaxObjects) +
                          " objects with its prefabs' parts (the most a scene may have)");
}

// Keeps the first problem only and returns false in every case, so a caller can report and leave
// in one statement.
bool SceneBuilder::Fail(int line, const std::string& problem) {
    if (error_.empty()) error_ = file_ + ":" + std::to_string(line) + ": " + problem;
    return false;
}

// Clears the state of an earlier run first, so one builder can build several documents in turn.
// The caller's roots are extended only after Resolve succeeds; on failure they stay as they were,
// though objects may already exist in the world.
std::string SceneBuilder::Build(const SceneDocument& doc, World& world, Transform* parent,
                                std::vector<GameObject*>& roots) {
    world_ = &world;
    file_ = doc.fileName;
    error_.clear();
    ids_.clear();
    roots_.clear();
    pending_.clear();
    objects_ = 0;
    for (const SceneNode& node : doc.roots) {
        GameObject* made = nullptr;
        if (!Make(node, parent, made)) return error_;
        roots_.push_back(made);
    }
    if (!Resolve()) return error_;
    roots.insert(roots.end(), roots_.begin(), roots_.end());
    return {};
}

// Makes one object, from a prefab or empty, and leaves the rest to Apply. Children come back here
// through Apply, so prefabs can sit at any depth.
bool SceneBuilder::Make(const SceneNode& node, Transform* parent, GameObject*& made) {
    if (!node.prefab.empty()) {
        if (!prefabs_)
            return Fail(node.line, "prefab '" + node.prefab + "' cannot be used here (no prefab library)");
        std::string problem;
        const GameObject* prefab = prefabs_->Get(node.prefab, problem);
        if (!prefab) return Fail(node.line, problem);
        // A prefab counts with all its parts, since Instantiate copies the whole tree at once.
        if (!CountObjects(node.line, CountParts(prefab->transform()))) return false;
        made = &world_->Instantiate(*prefab, parent);
        made->SetName(node.name.empty() ? prefab->Name() : node.name);
    } else {
        if (!CountObjects(node.line, 1)) return false;
        made = &world_->CreateObject(node.name, parent);
    }
    // Entered before Apply goes on to the children. emplace does not replace an existing entry, so
    // the first object to take an id keeps it.
    if (!node.id.empty()) ids_.emplace(node.id, made);
    return Apply(node, *made);
}

// Applies a node to a new object or to an existing child. Only values the node states are written;
// an unset optional leaves what the prefab or the new object already has.
bool SceneBuilder::Apply(const SceneNode& node, GameObject& object) {
    if (node.tag) object.SetTag(*node.tag);
    if (node.layer) object.SetLayer(*node.layer);
    if (node.active) object.SetActive(*node.active);
    Transform& t = object.transform();
    if (node.position) t.SetLocalPosition(*node.position);
    if (node.rotation) t.SetLocalEulerAngles(*node.rotation);
    if (node.scale) t.SetLocalScale(*node.scale);

    // Components come before fields, so a bare field name below can find a component that this
    // same node adds.
    for (const SceneComponentUse& use : node.components) {
        const ComponentRegistry::Entry* entry = registry_.Find(use.type);
        if (!entry) return Fail(use.line, "unknown component type '" + use.type + "'");
        // The object's first component of the type is edited (one may come from
        // a prefab); a repeated block of the type adds the next one.
        while (!registry_.FindOn(object, *entry, use.ordinal))
            entry->factory(object);
    }
    for (const SceneFieldSet& set : node.fields) {
        if (!SetField(set, object)) return false;
    }
    // Children come last, after the object's own fields. An edit goes straight to Apply, so the
    // edited child itself is neither created nor counted again; other children go through Make.
    for (const SceneNode& child : node.children) {
        if (!child.editPath.empty()) {
            Transform* found = t.Find(child.editPath);
            if (!found)
                return Fail(child.line, "'" + object.Name() + "' has no child '" + child.editPath + "'");
            if (!Apply(child, found->gameObject())) return false;
            continue;
        }
        GameObject* made = nullptr;
        if (!Make(child, &t, made)) return false;
    }
    return true;
}

// Finds the field in one of two ways. With a component name it looks only at that component;
// without one it searches every component of the object and demands exactly one match.
bool SceneBuilder::SetField(const SceneFieldSet& set, GameObject& object) {
    FieldTable table;
    if (!set.component.empty()) {
        const ComponentRegistry::Entry* entry = registry_.Find(set.component);
        if (!entry) return Fail(set.line, "unknown component type '" + set.component + "'");
        Component* component = registry_.FindOn(object, *entry, set.ordinal);
        // Naming a component in a field is enough to add it when it is not there yet, so a
        // separate component block is not required.
        if (!component) component = &entry->factory(object);
        component->DescribeFields(table);
        const FieldEntry* field = table.Find(set.field);
        if (!field)
            return Fail(set.line, set.component + " has no field '" + set.field +
                                      "' (fields: " + FieldNames(table) + ")");
        // The whole token list is passed on. References cannot be set yet, as their targets may
        // come later in the file, so pending_ goes along for Resolve.
        std::string problem = AssignSceneField(*field, set.value, 0, set.value.size(), set.line, pending_);
        if (!problem.empty()) return Fail(set.line, set.component + "." + problem);
        return true;
    }
    // A bare field name: the one component of the object that has it.
    const FieldEntry* field = nullptr;
    std::string owner;
    // One table per component, sized before the loop and kept until the end, because field points
    // into one of them. A table local to the loop body would leave that pointer dangling.
    std::vector<FieldTable> tables(object.components().size());
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& component = *object.components()[i];
        component.DescribeFields(tables[i]);
        if (const FieldEntry* e = tables[i].Find(set.field)) {
            const std::string_view name = registry_.NameOf(component);
            // A second match is an error rather than a silent first choice; two components of the
            // same type that share the field also count as two.
            if (field)
                return Fail(set.line, "field '" + set.field + "' is on more than one component of '" +
                                          object.Name() + "'; write <Component>." + set.field);
            field = e;
            owner = name.empty() ? "component" : std::string(name);
        }
    }
    if (!field)
        return Fail(set.line, "no component of '" + object.Name() + "' has a field '" + set.field + "'");
    std::string problem = AssignSceneField(*field, set.value, 0, set.value.size(), set.line, pending_);
    if (!problem.empty()) return Fail(set.line, owner + "." + problem);
    return true;
}

// Runs after all roots are built. A path splits at its first slash: in door/Frame/Hinge the head
// is door, and Frame/Hinge is looked up below it.
bool SceneBuilder::Resolve() {
    for (const PendingReference& ref : pending_) {
        const std::size_t slash = ref.path.find('/');
        const std::string head = ref.path.substr(0, slash);
        GameObject* target = nullptr;
        // Ids are tried first, so an id wins over a top-level object of the same name.
        if (auto found = ids_.find(head); found != ids_.end()) {
            target = found->second;
        } else {
            // Not an id: the name of a top-level object of this file, if only one has it.
            int count = 0;
            for (GameObject* root : roots_) {
                if (root->Name() == head) {
                    target = root;
                    ++count;
                }
            }
            if (count > 1) return Fail(ref.line, "@" + head + " names more than one object; give one an id");
        }
        if (!target)
            return Fail(ref.line,
                        ref.entry.name + " refers to @" + head + ", which this file does not define");
        if (slash != std::string::npos) {
            Transform* child = target->transform().Find(ref.path.substr(slash + 1));
            if (!child)
                return Fail(ref.line, ref.entry.name + " refers to @" + ref.path + ", but '" +
                                          target->Name() + "' has no child '" + ref.path.substr(slash + 1) +
                                          "'");
            target = &child->gameObject();
        }
        // The field's own entry chooses what to take from the target, the object or one of its
        // parts, and then confirms the type. The slot receives the Id of the chosen object.
        Object* picked = ref.entry.pickFrom(*target);
        if (!picked || !ref.entry.accepts(picked))
            return Fail(ref.line, ref.entry.name + ": '" + target->Name() + "' (@" + ref.path +
                                      ") has no component of the type this field refers to");
        ref.entry.setRef(ref.slot, picked->Id());
    }
    return true;
}

}  // namespace ew
