#pragma once
// World: all live objects of the running game (the scenes and the objects that
// survive scene loads) and the deterministic frame loop that drives them.
//
// One frame (World::Frame):
//   systems' BeginFrame (input)
//   while the accumulator holds a fixed step of 0.02 s (scaled by the time
//   scale): Start for new behaviours, FixedUpdate, systems' FixedStep (physics
//   and contacts), routines waiting for the physics step
//   Update, routines waiting a frame / seconds / real time / a predicate
//   systems' Animate, LateUpdate, systems' Render
//   routines waiting for the end of the frame
//   deferred destroys, systems' EndFrame (scene loads, saving)
// Behaviours enabled in the middle of a pass join the next pass. All lists are
// kept in creation order, so a run is a pure function of its input.
//
// An asset world (Kind::Assets) only stores templates: its objects never wake,
// update or run routines; Instantiate copies them into a play world.
//
// Game code reaches the current play world through World::Current() (and the
// helpers in Time.h); tests create their own World, which becomes current.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"

namespace ew {

class World {
public:
    enum class Kind { Play, Assets };

    explicit World(Kind kind = Kind::Play);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();
    Kind kind() const { return kind_; }
    bool IsAssets() const { return kind_ == Kind::Assets; }

    // Objects. New objects are active; under a parent they join its hierarchy.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Copies an object and its children (from this or another world), with
    // their components; references among the copied objects point at the copies.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Destroys at the end of the frame (children too); until then it still exists.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destroys now, with OnDisable and OnDestroy, for engine code between
    // passes (scene loads). Never from inside the object's own callbacks.
    void DestroyImmediate(GameObject& object);
    // Destroys everything now (scene teardown, end of a test).
    void DestroyAll();

    // Lookups, in creation order, over active objects unless asked otherwise.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : objects_) {
            if (!object || (!includeInactive && !object->activeInHierarchy())) continue;
            if (T* t = object->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& object : objects_) {
            if (!object || (!includeInactive && !object->activeInHierarchy())) continue;
            for (T* t : object->GetComponents<T>())
                found.push_back(t);
        }
        return found;
    }
    // Every object, in creation order (destroyed slots skipped).
    std::vector<GameObject*> AllObjects() const;
    std::size_t ObjectCount() const { return liveObjects_; }

    // The frame loop.
    void Frame(double realDeltaSeconds);
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);
    // The world's own system of type T, made on first use.
    template <class T>
    T& System() {
        if (T* found = FindSystem<T>()) return *found;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        ownedSystems_.push_back(std::move(made));
        AddSystem(ref);
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (EngineSystem* system : systems_) {
            if (auto* t = dynamic_cast<T*>(system)) return t;
        }
        return nullptr;
    }

    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    // A count that moves whenever the object tree may look different: an
    // object activated or deactivated, moved to another parent, made or
    // destroyed, a component added or removed, a behaviour switched on or
    // off. Systems that keep what they found in the tree (the interface's
    // layout) walk it again only when this has moved.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

private:
    friend class GameObject;
    friend class Behaviour;

    // Lifecycle, called by GameObject and Behaviour.
    void OnObjectActivationChanged(GameObject& object);
    void OnParentChanged(GameObject& object);
    void OnComponentAdded(GameObject& object, Component& component);
    void OnBehaviourEnabledChanged(Behaviour& behaviour);

    void RefreshHierarchy(GameObject& root);
    void Wake(Behaviour& behaviour);
    void EnableBehaviour(Behaviour& behaviour);
    void DisableBehaviour(Behaviour& behaviour, bool stopRoutines);
    void RunPendingStarts();
    template <class Call>
    void RunPass(Call call);
    template <class Call>
    void ForEachSystem(Call call);
    void RunFixedStep();
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CompactLists();
    GameObject& NewObject(std::string name);
    // A copy of the tree whose root is not active yet.
    GameObject& CopyTree(const GameObject& original, Transform* parent);

    Kind kind_;
    FrameClock clock_;
    RoutineScheduler routines_;
    std::vector<EngineSystem*> systems_;  // sorted by Order(), stable
    std::uint64_t systemsVersion_ = 0;    // counts additions and removals
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where destroyed
    std::size_t liveObjects_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::vector<Behaviour*> enabled_;  // enabled behaviours of active objects; null where removed
    bool enabledHasHoles_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    int passDepth_ = 0;
    bool tearingDown_ = false;
};

}  // namespace ew
