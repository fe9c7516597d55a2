#pragma once
// Transform: position, rotation and scale of a GameObject, local to its parent,
// and the parent/children hierarchy. World values are computed through the
// parents and cached until something above changes.
//
// Rotations are quaternions; the degree helpers use the usual game-engine
// Euler order: roll about z first, then pitch about x, then yaw about y
// (headings are yaw: degrees about the up axis from +z toward +x).
// Reparenting keeps the world pose unless told otherwise.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ew {

enum class Space { Self, World };

class Transform;

// Where watched transforms list their moves (see Transform::Watch).
struct TransformMoveLog {
    std::vector<Transform*> moved;
};

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World values.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    // Turns this transform about an axis through a world point (camera orbits).
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    // A stamp of the last change to this transform's world placement (its own
    // or a parent's), from one count shared by every transform: something
    // that saw Changes() == n and this stamp <= n has seen no move since.
    // (A transform whose matrix nobody read since a change keeps the stamp of
    // the first such change: whoever reads it then sees the latest matrix.)
    std::uint64_t changeStamp() const { return changeStamp_; }
    static std::uint64_t Changes();

    // A system that must hear of every move of this transform (its own or a
    // parent's) without looking at every transform it knows (the physics
    // world and its colliders) watches it: each move then lists it once in
    // the watcher's log, until the watcher takes it from there (TakeFromLog)
    // and reads its matrix. Counted per watcher; one log per transform. The
    // watcher unwatches before the transform goes (colliders leave first).
    void Watch(TransformMoveLog& log);
    void Unwatch(TransformMoveLog& log);
    void TakeFromLog() { logged_ = false; }

    // A stamp of the last change to this transform's world placement (its own
    // or a parent's) that was not ambient motion (see AmbientMotion), from a
    // count shared by every transform: it moves only when something really
    // happened. Setting a value a transform already has changes nothing.
    std::uint64_t solidStamp() const {
        localToWorldMatrix();
        return worldSolid_;
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;  // direct child by name; "a/b" paths
    bool IsChildOf(const Transform& ancestor) const;
    Transform* root();
    int GetSiblingIndex() const;

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void NoteChange();  // MarkDirty, and the solid stamp unless ambient
    void Detach();

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4 world_{1.0f};
    mutable bool dirty_ = true;
    mutable std::uint64_t worldSolid_ = 0;
    std::uint64_t localSolid_ = 0;
    bool logged_ = false;
    std::uint32_t watchers_ = 0;
    TransformMoveLog* moveLog_ = nullptr;
    std::uint64_t changeStamp_ = 0;
};

// Quaternion from Euler degrees (z, then x, then y) and back; angles come back in [0, 360).
Quaternion EulerDegrees(const Vector3& degrees);
Vector3 ToEulerDegrees(const Quaternion& rotation);
// A rotation of `degrees` about `axis` (any length but zero).
Quaternion AngleAxis(float degrees, const Vector3& axis);

}  // namespace ew
