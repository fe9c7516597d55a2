/*
 * Keeps each pose relative to a parent and works out the world matrix on demand. A change goes
 * through NoteChange and MarkDirty down to the children; a later read in localToWorldMatrix climbs
 * to the nearest clean parent and cleans the path on the way back. This relies on one rule: below
 * a dirty transform everything is dirty too. World setters convert their value into the parent's
 * space and end in the local setters, so they mark, stamp and list a move the same way.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/AmbientMotion.h"
#include "engine/core/GameObject.h"

namespace ew {

namespace {

float NormalizeDegrees(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 by adding a full
    // turn.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Values a hair under 360 from rounding read better as 0.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion EulerDegrees(const Vector3& degrees) {
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
           AngleAxis(degrees.z, {0, 0, 1});
}

Vector3 ToEulerDegrees(const Quaternion& rotation) {
    // The rotation matrix is Ry * Rx * Rz; glm stores columns, so (row r, col c) is m[c][r].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // This element is minus the sine of the pitch. When its size nears 1, the cosine of the pitch
    // nears zero, and the atan2 calls for yaw and roll would see little but rounding noise.
    const float m12 = m[2][1];
    float x, y, z;
    if (std::fabs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis.
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // At a pitch of 90 only yaw minus roll can be recovered, and yaw gets all of it: pitch 90,
        // yaw 30, roll 10 comes back as 90, 20, 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)),
            NormalizeDegrees(glm::degrees(z))};
}

// Copies the local pose only: the new transform starts without parent, children or watcher, and
// dirty, so its matrix is computed at the first read.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
    if (moveLog_) {  // a watcher forgot to let go: never leave it a dangling entry
        watchers_ = 1;
        Unwatch(*moveLog_);
    }
    // The world deletes children before parents and detaches first; this only
    // guards against a stray link.
    for (Transform* child : children_)
        child->parent_ = nullptr;
    if (parent_) Detach();
}

namespace {
std::uint64_t g_transformChanges = 0;
std::uint64_t g_solidChanges = 0;
}  // namespace

std::uint64_t Transform::Changes() {
    return g_transformChanges;
}

void Transform::MarkDirty() {
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    changeStamp_ = ++g_transformChanges;
    // A watched transform is clean or listed: it turns dirty only here.
    if (moveLog_ && !logged_) {
        // Stays set until TakeFromLog. The watcher must read the matrix after that, or the
        // transform remains dirty and a parent's next move stops at the check above without
        // listing it.
        logged_ = true;
        moveLog_->moved.push_back(this);
    }
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::Watch(TransformMoveLog& log) {
    assert((!moveLog_ || moveLog_ == &log) && "a transform has one watcher's log");
    moveLog_ = &log;
    ++watchers_;
    // Clean now, so the next move lists it.
    localToWorldMatrix();
}

void Transform::Unwatch(TransformMoveLog& log) {
    if (moveLog_ != &log || watchers_ == 0) return;
    if (--watchers_ > 0) return;
    if (logged_) {
        auto& moved = log.moved;
        moved.erase(std::remove(moved.begin(), moved.end(), this), moved.end());
        logged_ = false;
    }
    moveLog_ = nullptr;
}

void Transform::NoteChange() {
    // Clearing the flag first lets MarkDirty run in full for a transform that is dirty already, so
    // its own change still gets a new stamp.
    dirty_ = false;
    MarkDirty();
    if (!AmbientMotion::Active()) localSolid_ = ++g_solidChanges;
}

namespace {
// Exactly the same bits: writing what is there already is no change (an
// animation holding a pose, a camera told to stay where it is).
template <class T>
bool Same(const T& a, const T& b) {
    // Stricter than ==: 0.0 and -0.0 differ here, while a NaN with the same bits counts as
    // unchanged.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(const Vector3& position) {
    if (Same(position, localPosition_)) return;
    localPosition_ = position;
    NoteChange();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Normalized before the comparison because the stored value is; a raw input of another length
    // would look like a change each time.
    const Quaternion normalized = glm::normalize(rotation);
    if (Same(normalized, localRotation_)) return;
    localRotation_ = normalized;
    NoteChange();
}

void Transform::SetLocalScale(const Vector3& scale) {
    if (Same(scale, localScale_)) return;
    localScale_ = scale;
    NoteChange();
}

Vector3 Transform::localEulerAngles() const {
    return ToEulerDegrees(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(EulerDegrees(degrees));
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Translation * rotation * scale, composed in place: the same numbers
        // as the two matrix products (they only add zeros and multiply by
        // ones), at a fraction of the work; animated parts do this every frame.
        Matrix4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vector4(localPosition_, 1.0f);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        // The parent is clean now, and so its own solid stamp is up to date.
        worldSolid_ = parent_ ? std::max(parent_->worldSolid_, localSolid_) : localSolid_;
        dirty_ = false;
    }
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    // Multiplies rotations up the parents instead of reading the cached matrix, whose axes also
    // carry scale.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

Vector3 Transform::eulerAngles() const {
    return ToEulerDegrees(rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(EulerDegrees(degrees));
}

Vector3 Transform::lossyScale() const {
    // Multiplies scales axis by axis and ignores rotation, so the result is only approximate under
    // unevenly scaled parents with turned children.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // TransformDirection turns the offset without scaling it, so one unit stays one world unit
    // even for a scaled transform.
    const Vector3 worldOffset = relativeTo == Space::Self ? TransformDirection(offset) : offset;
    SetPosition(position() + worldOffset);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = EulerDegrees(eulerDegrees);
    if (relativeTo == Space::Self) {
        // A turn multiplied on the right acts about the transform's own axes; one on the left, as
        // below, acts about the world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
    } else {
        SetRotation(AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion turn = AngleAxis(degrees, axis);
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 toward = worldPoint - position();
    if (glm::dot(toward, toward) < 1e-12f) return;
    const Vector3 z = glm::normalize(toward);
    Vector3 x = glm::cross(worldUp, z);
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(Vector3(0, 0, 1), z);  // looking along the up hint
    x = glm::normalize(x);
    // Built from z and x rather than taken from worldUp, so the three axes are perpendicular even
    // when the hint is tilted.
    const Vector3 y = glm::cross(z, x);
    SetRotation(glm::quat_cast(glm::mat3(x, y, z)));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const {
    return rotation() * local;
}
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

// Needs a parent whose list holds this transform. It leaves the cached matrix as it was; SetParent
// marks it dirty afterwards through NoteChange.
void Transform::Detach() {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        assert(!"a transform cannot become a child of itself or of its own child");
        return;
    }
    if (parent && parent->gameObject().world() != gameObject().world()) {
        assert(!"a transform cannot be parented to an object of another world");
        return;
    }
    // Read before relinking, since rotation() and lossyScale() climb whatever parent is set.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Written directly, because the setters would notify once per value and skip equal ones,
        // while the NoteChange below must run in any case as the parent changed. A world x of 5
        // under an unturned, unscaled parent at 3 becomes local 2.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation) : worldRotation;
        localScale_ = parent_ ? worldScale / parent_->lossyScale() : worldScale;
    }
    NoteChange();
    gameObject().OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // "arm/hand" looks for "arm" here and for "hand" inside it. Only the first child with a
    // matching name is entered, even if a later one of that name holds the rest of the path.
    for (Transform* child : children_) {
        if (child->gameObject().Name() == head) {
            return slash == std::string_view::npos ? child : child->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        // The walk begins at this transform, so it counts as a child of itself.
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace ew
