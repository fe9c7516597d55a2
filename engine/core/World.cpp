/*
 * Owns the objects of a world, takes their behaviours from Awake to OnDestroy, and steps them
 * frame by frame. Changes to activation, parent, components or the enabled flag lead to Wake,
 * EnableBehaviour or DisableBehaviour, which maintain the list of enabled behaviours and the queue
 * of pending starts. Frame drains that queue before each behaviour pass, with engine systems and
 * routines run in between. A behaviour that leaves the list leaves a null hole, and Destroy only
 * queues, so a running pass never sees entries shift; CompactLists closes the holes once the
 * passes are over.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/FieldTable.h"
#include "engine/core/Log.h"

namespace ew {

namespace {

// One pointer shared by all worlds, null until a play world is made or MakeCurrent is called.
World*& CurrentWorld() {
    static World* current = nullptr;
    return current;
}

// Index in the high half, generation in the low: index 3, generation 2 gives 3 * 2^32 + 2 =
// 12884901890. Two ids that share an index but differ in generation therefore get different keys.
std::uint64_t Key(ObjectId id) {
    return (std::uint64_t(id.index) << 32) | id.generation;
}

// Pre-order list of an object and everything below it.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    // Parents come before their children. RefreshHierarchy needs this to read a parent's settled
    // flag, and DestroyNow walks the list backwards to free children first.
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        CollectTree(child->gameObject(), out);
}

}  // namespace

World::World(Kind kind) : kind_(kind), routines_(clock_) {
    // The newest play world takes over as current; an asset world leaves the current one in place.
    if (kind_ == Kind::Play) CurrentWorld() = this;
}

World::~World() {
    tearingDown_ = true;
    // Systems shut down while all objects still exist, so Shutdown can still look at them.
    ForEachSystem([this](EngineSystem& system) { system.Shutdown(*this); });
    DestroyAll();
    // Owned systems go after the objects, which may still call them while torn down.
    systems_.clear();
    // The raw pointers in systems_ are dropped first, so the list never holds a system that has
    // already been freed.
    ownedSystems_.clear();
    // Another world may have become current since; its claim is left alone.
    if (CurrentWorld() == this) CurrentWorld() = nullptr;
}

World* World::Current() {
    return CurrentWorld();
}
void World::MakeCurrent() {
    CurrentWorld() = this;
}

// ---- Objects -------------------------------------------------------------

GameObject& World::NewObject(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    // slot_ must match the index in objects_, because DestroyNow frees the object through it.
    // CompactLists rewrites it when objects move.
    object->slot_ = objects_.size();
    object->serial_ = nextSerial_++;
    // Taken before the move empties the pointer. The object itself stays put on the heap when
    // objects_ grows, so the reference remains valid.
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    ++liveObjects_;
    return ref;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    GameObject& object = NewObject(std::move(name));
    if (parent) {
        object.transform().SetParent(parent, false);  // refreshes activation
    } else {
        // Without a parent nothing else would work out activeInHierarchy_, so the refresh is made
        // here.
        RefreshHierarchy(object);
    }
    return object;
}

// Works in two rounds: the first builds all copies and records old id to new id, the second
// rewrites references. A single round could not resolve a reference to a child or component that
// is copied later.
GameObject& World::CopyTree(const GameObject& original, Transform* parent) {
    std::unordered_map<std::uint64_t, ObjectId> copies;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;

    // Build the copy inactive, so that no behaviour wakes before every
    // component and child is in place and every reference points right.
    struct Builder {
        World& world;
        std::unordered_map<std::uint64_t, ObjectId>& copies;
        std::vector<std::pair<const GameObject*, GameObject*>>& pairs;

        GameObject& Copy(const GameObject& from, Transform* under, bool isRoot) {
            GameObject& to = world.NewObject(isRoot ? from.Name() + "(Clone)" : from.Name());
            to.tag_ = from.tag_;
            to.layer_ = from.layer_;
            // Only the root is forced inactive, which keeps the whole copy asleep. Children keep
            // their own flag, so they come out right when Instantiate restores the root's.
            to.activeSelf_ = isRoot ? false : from.activeSelf_;
            const Transform& ft = from.transform();
            Transform& tt = to.transform();
            tt.localPosition_ = ft.localPosition_;
            tt.localRotation_ = ft.localRotation_;
            tt.localScale_ = ft.localScale_;
            if (under) tt.SetParent(under, false);
            copies[Key(from.Id())] = to.Id();
            copies[Key(ft.Id())] = tt.Id();
            pairs.emplace_back(&from, &to);
            // Starts at 1 because the new object already has its transform, whose local values
            // were copied above.
            for (std::size_t i = 1; i < from.components_.size(); ++i) {
                const Component& component = *from.components_[i];
                std::unique_ptr<Component> clone = component.Clone();
                // A component left out gets no entry in the map, so the second round does not
                // touch references to it.
                if (!clone) {
                    Log::Error("Instantiate: a component of '", from.Name(), "' cannot be copied; left out");
                    continue;
                }
                copies[Key(component.Id())] = clone->Id();
                to.Attach(std::move(clone), component.cloner_);
            }
            for (Transform* child : ft.children())
                Copy(child->gameObject(), &tt, false);
            return to;
        }
    };
    Builder builder{*this, copies, pairs};
    // The root stays without a parent during the walk. Copying an object under itself or one of
    // its children therefore ends, since the walk never meets the copy.
    GameObject& root = builder.Copy(original, nullptr, true);

    // References into the copied tree now name the copies.
    for (auto& [from, to] : pairs) {
        (void)from;
        for (auto& component : to->components_) {
            FieldTable fields;
            component->DescribeFields(fields);
            for (FieldEntry& entry : fields.entries()) {
                auto remap = [&](void* slot) {
                    auto found = copies.find(Key(entry.getRef(slot)));
                    // An id that is not in the map lies outside the copied tree, and the reference
                    // stays as Clone made it.
                    if (found != copies.end()) entry.setRef(slot, found->second);
                };
                if (entry.kind == FieldKind::Ref) remap(entry.target);
                if (entry.kind == FieldKind::RefList) {
                    for (std::size_t i = 0, n = entry.listSize(entry.target); i < n; ++i) {
                        remap(entry.listElement(entry.target, i));
                    }
                }
            }
        }
    }

    // The root is still inactive, so joining an active parent wakes nothing yet.
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    GameObject& copy = CopyTree(original, parent);
    // Restoring the flag and refreshing is what wakes the copy. If the original is inactive
    // itself, its copy stays asleep too.
    copy.activeSelf_ = original.activeSelf_;
    RefreshHierarchy(copy);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    // Place the copy before it wakes, so Awake already sees its position.
    GameObject& copy = CopyTree(original, parent);
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    copy.activeSelf_ = original.activeSelf_;
    RefreshHierarchy(copy);
    return copy;
}

void World::Destroy(GameObject& object) {
    // An object of another world is ignored, and the flag keeps an object from being queued twice.
    if (object.world_ != this || object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroy: the Transform of '", component.gameObject().Name(),
                   "' cannot be removed; destroy the object instead");
        return;
    }
    // A component may be queued more than once; ProcessDestroys skips references that no longer
    // resolve.
    destroyComponentQueue_.emplace_back(component);
}

void World::DestroyImmediate(GameObject& object) {
    if (object.world_ != this) return;
    // The assert holds only in debug builds. A pass walks raw behaviour pointers, so freeing an
    // object under it could leave the pass with a dangling one.
    assert(passDepth_ == 0 && "DestroyImmediate during an update pass");
    DestroyNow(object);
}

void World::DestroyAll() {
    // Objects created while others are torn down are torn down too.
    for (;;) {
        std::vector<GameObject*> roots;
        for (auto& object : objects_) {
            // Only roots are gathered, since DestroyNow takes everything below them along.
            if (object && !object->transform().parent()) roots.push_back(object.get());
        }
        if (roots.empty()) break;
        for (GameObject* root : roots) {
            if (Object::Resolve(root->Id()) == root) DestroyNow(*root);
        }
    }
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    routines_.Compact();
    CompactLists();
}

void World::ProcessDestroys() {
    // Callbacks may queue further destroys, so rounds repeat until both queues stay empty. Each
    // queue is swapped out first, so that additions do not disturb the loop over it.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyQueue_);
        for (auto& ref : objects) {
            if (GameObject* object = ref.get()) DestroyNow(*object);
        }
        std::vector<Ref<Component>> components;
        components.swap(destroyComponentQueue_);
        for (auto& ref : components) {
            if (Component* component = ref.get()) DestroyComponentNow(*component);
        }
    }
}

// Goes in three steps over a list made before any callback: disable everything, call OnDestroy
// everywhere, then free. During the callbacks all objects of the tree still exist in memory.
void World::DestroyNow(GameObject& root) {
    ++hierarchyVersion_;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Disable what is enabled, as a deactivation would, then say goodbye.
    for (GameObject* object : tree) {
        const bool wasActive = object->activeInHierarchy_;
        object->activeInHierarchy_ = false;
        if (!wasActive || IsAssets()) continue;
        // Indexed with the size read again each time, because a callback may add components and
        // move the array.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(object->components_[i].get())) {
                if (b->onEnableCalled_) DisableBehaviour(*b, true);
            }
        }
    }
    for (GameObject* object : tree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(object->components_[i].get())) {
                // Needed even after the disabling above: a behaviour that was merely switched off
                // keeps its routines, and OnDisable may have started new ones.
                b->StopAllRoutines();
                // A behaviour that never had Awake gets no OnDestroy. Clearing the flag before the
                // call keeps OnDestroy from running twice.
                if (b->awoken_ && !IsAssets()) {
                    b->awoken_ = false;
                    b->OnDestroy();
                }
            }
        }
    }
    if (root.transform().parent()) root.transform().Detach();
    // Children first, so no transform outlives its parent's list.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* object = *it;
        // OnDestroy may have moved a child elsewhere; it still goes with the tree.
        if (object->transform().parent_) object->transform().Detach();
        // The tree's own children have been detached by now, so what remains was attached during
        // the callbacks. It lives on as a root.
        for (Transform* child : object->transform().children_)
            child->parent_ = nullptr;
        object->transform().children_.clear();
        const std::size_t slot = object->slot_;
        // Frees the object but keeps the hole, so the slot_ of every other object stays right.
        objects_[slot].reset();
        --liveObjects_;
    }
}

void World::DestroyComponentNow(Component& component) {
    ++hierarchyVersion_;
    GameObject& owner = component.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->onEnableCalled_) DisableBehaviour(*b, true);
        b->StopAllRoutines();
        if (b->awoken_ && !IsAssets()) {
            b->awoken_ = false;
            b->OnDestroy();
        }
    }
    auto& list = owner.components_;
    // Searched only after the callbacks, which may have changed the list. Erasing frees the
    // component, so it must not be used after this.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

// ---- Lookups ---------------------------------------------------------------

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects_) {
        if (object && object->activeInHierarchy_ && object->tag_ == tag) return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects_) {
        if (object && object->activeInHierarchy_ && object->tag_ == tag) found.push_back(object.get());
    }
    return found;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object && object->activeInHierarchy_ && object->Name() == name) return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> all;
    all.reserve(liveObjects_);
    for (const auto& object : objects_) {
        if (object) all.push_back(object.get());
    }
    return all;
}

// ---- Lifecycle -------------------------------------------------------------

void World::OnObjectActivationChanged(GameObject& object) {
    RefreshHierarchy(object);
}
void World::OnParentChanged(GameObject& object) {
    RefreshHierarchy(object);
}

void World::OnComponentAdded(GameObject& object, Component& component) {
    ++hierarchyVersion_;
    // On an inactive object the component just waits; RefreshHierarchy wakes it when the object
    // becomes active.
    if (IsAssets() || !object.activeInHierarchy_) return;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        Wake(*b);
        // Everything is checked again because Awake may have disabled the behaviour, deactivated
        // the object or already caused OnEnable.
        if (b->enabled_ && object.activeInHierarchy_ && !b->onEnableCalled_) EnableBehaviour(*b);
    }
}

void World::OnBehaviourEnabledChanged(Behaviour& behaviour) {
    ++hierarchyVersion_;
    if (IsAssets() || !behaviour.gameObject().activeInHierarchy_) return;
    if (behaviour.enabled_ && !behaviour.onEnableCalled_) {
        EnableBehaviour(behaviour);
    } else if (!behaviour.enabled_ && behaviour.onEnableCalled_) {
        // Passing false lets routines run on while only the behaviour is switched off.
        // Deactivating the object does stop them, in RefreshHierarchy.
        DisableBehaviour(behaviour, false);
    }
}

void World::RefreshHierarchy(GameObject& root) {
    ++hierarchyVersion_;
    // First settle every flag in the tree, then make the calls, so a callback
    // always sees the hierarchy as it now is.
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<GameObject*> woke, slept;
    for (GameObject* object : tree) {
        const Transform* parent = object->transform().parent();
        // An object is active only if its own flag and its parent's settled state both are: a
        // child with activeSelf_ true under an inactive parent comes out inactive.
        const bool active = object->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
        if (active == object->activeInHierarchy_) continue;
        object->activeInHierarchy_ = active;
        (active ? woke : slept).push_back(object);
    }
    if (IsAssets()) return;
    for (GameObject* object : slept) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(object->components_[i].get());
            // An earlier callback may have reactivated the object, in which case it must not be
            // put to sleep here.
            if (!b || object->activeInHierarchy_) continue;
            if (b->onEnableCalled_) DisableBehaviour(*b, false);
            b->StopAllRoutines();
        }
    }
    for (GameObject* object : woke) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(object->components_[i].get());
            if (!b || !object->activeInHierarchy_) continue;
            Wake(*b);
            if (b->enabled_ && !b->onEnableCalled_ && object->activeInHierarchy_) EnableBehaviour(*b);
        }
    }
}

void World::Wake(Behaviour& behaviour) {
    if (behaviour.awoken_) return;
    behaviour.awoken_ = true;
    behaviour.Awake();
}

void World::EnableBehaviour(Behaviour& behaviour) {
    // Set before OnEnable so that a nested change to the behaviour sees it as already enabled and
    // OnEnable is not called twice.
    behaviour.onEnableCalled_ = true;
    // Behaviours without frame calls stay out of the list and cost nothing per pass, but still get
    // Start.
    if (behaviour.frameCalls_) {
        behaviour.updateSlot_ = enabled_.size();
        enabled_.push_back(&behaviour);
    }
    if (!behaviour.started_ && !behaviour.startQueued_) {
        behaviour.startQueued_ = true;
        pendingStart_.emplace_back(behaviour);
    }
    behaviour.OnEnable();
}

void World::DisableBehaviour(Behaviour& behaviour, bool stopRoutines) {
    behaviour.onEnableCalled_ = false;
    // updateSlot_ may be out of date, so the entry is cleared only if it really is this behaviour;
    // otherwise another one would lose its updates.
    if (behaviour.updateSlot_ < enabled_.size() && enabled_[behaviour.updateSlot_] == &behaviour) {
        enabled_[behaviour.updateSlot_] = nullptr;
        enabledHasHoles_ = true;
    }
    if (stopRoutines) behaviour.StopAllRoutines();
    behaviour.OnDisable();
}

void World::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(pendingStart_);
        for (auto& ref : batch) {
            Behaviour* b = ref.get();
            if (!b) continue;
            // Cleared before the check below, so that EnableBehaviour can queue a skipped
            // behaviour again.
            b->startQueued_ = false;
            // Disabled before its turn: it starts when enabled again.
            if (b->started_ || !b->onEnableCalled_) continue;
            b->started_ = true;
            b->Start();
        }
    }
}

template <class Call>
void World::RunPass(Call call) {
    ++passDepth_;
    // The count is fixed up front, so behaviours appended during the pass wait for the next one.
    // Entries are read by index because appending may move the array.
    const std::size_t count = enabled_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = enabled_[i];
        // Skips those disabled earlier in this pass and those whose Start has not run yet.
        if (b && b->started_) call(*b);
    }
    --passDepth_;
}

void World::CompactLists() {
    // Moving entries during a pass would make it skip or repeat behaviours.
    if (passDepth_ > 0 || !enabledHasHoles_) return;
    std::size_t out = 0;
    for (Behaviour* b : enabled_) {
        if (!b) continue;
        // Keeps order and slots in step: A, null, B becomes A in slot 0 and B in slot 1.
        b->updateSlot_ = out;
        enabled_[out++] = b;
    }
    enabled_.resize(out);
    enabledHasHoles_ = false;
    // The object list keeps its slots stable within a frame; squeeze it when
    // more than half of it is holes.
    if (liveObjects_ * 2 < objects_.size()) {
        std::size_t slot = 0;
        for (auto& object : objects_) {
            if (!object) continue;
            object->slot_ = slot;
            objects_[slot++] = std::move(object);
        }
        objects_.resize(slot);
    }
}

// ---- The frame loop --------------------------------------------------------

void World::AddSystem(EngineSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) != systems_.end()) return;
    // Finds the first system with a higher order, so equals stay in the order they were added:
    // adding 20 to 10, 20, 20, 30 puts it at index 3.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), system.Order(),
                               [](int order, const EngineSystem* s) { return order < s->Order(); });
    systems_.insert(at, &system);
    ++systemsVersion_;
}

void World::RemoveSystem(EngineSystem& system) {
    // Only ends the calls; a system owned by the world stays alive until the world goes. Any other
    // system must be removed before it dies, as the list holds raw pointers.
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
    ++systemsVersion_;
}

// Systems may come or go while a pass calls them (the scene manager's end of
// frame loads a level whose first body makes the physics system; a canvas
// enabled by a scene load makes the interface's), which would move the list
// under a plain loop. The pass goes on after the system that
// just ran, wherever the change put it: one added after it runs in this pass,
// one added before it from the next frame on, one removed is not called again.
template <class Call>
void World::ForEachSystem(Call call) {
    std::size_t i = 0;
    while (i < systems_.size()) {
        EngineSystem* current = systems_[i];
        const std::uint64_t before = systemsVersion_;
        call(*current);
        if (systemsVersion_ == before) {
            ++i;
            continue;
        }
        // If B runs at index 1 of A, B, C and X is added before it, B is found at 2 and C at 3
        // comes next. If B is removed instead, index 1 already holds C.
        const auto at = std::find(systems_.begin(), systems_.end(), current);
        // When it went, the one now at its place is the next one.
        i = at != systems_.end() ? static_cast<std::size_t>(at - systems_.begin()) + 1 : i;
    }
}

void World::RunFixedStep() {
    clock_.inFixedStep = true;
    clock_.fixedTime += FrameClock::kFixedStep;
    ++clock_.fixedStepCount;
    RunPendingStarts();
    RunPass([](Behaviour& b) { b.FixedUpdate(); });
    ForEachSystem([this](EngineSystem& system) { system.FixedStep(*this); });
    // Comes after the systems' FixedStep, so a routine that waited for physics sees the finished
    // step.
    routines_.RunFixedPass();
    clock_.inFixedStep = false;
}

void World::Frame(double realDeltaSeconds) {
    assert(!IsAssets() && "an asset world has no frame loop");
    // The cap limits how many fixed steps a long stall can cause in one frame. Real time below
    // still counts the full delta, and a negative delta counts as zero.
    const double frameDelta = std::clamp(realDeltaSeconds, 0.0, FrameClock::kMaxFrameDelta);
    ++clock_.frameCount;
    clock_.realtimeSinceStartup += std::max(realDeltaSeconds, 0.0);
    clock_.unscaledDeltaTime = frameDelta;
    clock_.unscaledTime += frameDelta;
    // Worked out once, before any callback, so a time scale changed during this frame takes effect
    // in the next.
    clock_.deltaTime = frameDelta * clock_.timeScale;

    ForEachSystem([this](EngineSystem& system) { system.BeginFrame(*this); });

    // A tiny tolerance keeps steps from slipping a frame through rounding
    // (three 1/60 s frames hold exactly two and a half steps).
    clock_.fixedAccumulator += clock_.deltaTime;
    // What is left over carries on: 0.05 s gives two steps and keeps 0.01 s. At time scale 0
    // nothing is added and no step runs.
    while (clock_.fixedAccumulator >= FrameClock::kFixedStep - 1e-9) {
        clock_.fixedAccumulator -= FrameClock::kFixedStep;
        RunFixedStep();
    }
    // A step taken within the tolerance can leave a tiny negative rest, which is dropped here.
    if (clock_.fixedAccumulator < 0.0) clock_.fixedAccumulator = 0.0;

    // Moves on only after the fixed steps, so FixedUpdate still sees the previous frame's time.
    clock_.time += clock_.deltaTime;
    // Needed again because a frame may hold no fixed step at all.
    RunPendingStarts();
    RunPass([](Behaviour& b) { b.Update(); });
    routines_.RunFramePass();

    ForEachSystem(
        [this](EngineSystem& system) { system.Animate(*this, static_cast<float>(clock_.deltaTime)); });

    // Behaviours enabled during Update, routines or Animate start here and so still get this
    // frame's LateUpdate.
    RunPendingStarts();
    RunPass([](Behaviour& b) { b.LateUpdate(); });
    ForEachSystem([this](EngineSystem& system) { system.Render(*this); });
    routines_.RunEndOfFramePass();

    // Follows rendering and the end-of-frame routines, so objects queued during the frame last
    // through both. Compacting comes next to close the holes this leaves.
    ProcessDestroys();
    routines_.Compact();
    CompactLists();
    ForEachSystem([this](EngineSystem& system) { system.EndFrame(*this); });
}

}  // namespace ew
