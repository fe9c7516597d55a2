#pragma once
// SceneValues: reading the values of scene lines into C++ values by the kind
// the receiving field has (see FieldTable.h):
//   bool       true | false
//   int        -3
//   float      0.25 (an int is fine too)
//   text       "quoted"
//   vector     1 0.5 -2      or  (1, 0.5, -2)
//   colour     red | green | blue | black | white | clear | none
//              or 3 or 4 numbers (r g b [a], alpha 1 when left out)
//   enum       one of the names the field lists
//   reference  @id  |  @id/Child/Path  |  none
//   list       [a, b, c]  ([] is empty; number lists may also separate by spaces)
// Reals beyond +-kSceneNumberLimit (and so 1e39, past a float) are refused
// as out of range; whole numbers must fit an int.
// Every reader takes the token range [begin, end) and returns "" on success or
// a short problem ("MaxSpeed wants a number, got \"fast\""); the caller adds
// "file:line: ".

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneToken.h"

namespace ew {

using SceneTokens = std::vector<SceneToken>;

// The largest size a real number of a scene may have, either way.
inline constexpr double kSceneNumberLimit = 1000000.0;

// A reference waiting for every object of the file to exist: `slot` is the
// Ref<T> inside the component that `entry` describes.
struct PendingReference {
    FieldEntry entry;
    void* slot = nullptr;
    std::string path;  // "gate1" or "hero/Legs"
    int line = 0;
};

std::string ReadSceneBool(const SceneTokens& t, std::size_t begin, std::size_t end, bool& out);
std::string ReadSceneInt(const SceneTokens& t, std::size_t begin, std::size_t end, int& out);
std::string ReadSceneFloat(const SceneTokens& t, std::size_t begin, std::size_t end, float& out);
std::string ReadSceneVector(const SceneTokens& t, std::size_t begin, std::size_t end, Vector3& out);
std::string ReadSceneVector2(const SceneTokens& t, std::size_t begin, std::size_t end, Vector2& out);
std::string ReadSceneColor(const SceneTokens& t, std::size_t begin, std::size_t end, Color& out);

// Writes a value into the field `entry` describes. References are not looked
// up here: they are appended to `pending` (and the field cleared) for later.
std::string AssignSceneField(const FieldEntry& entry, const SceneTokens& t, std::size_t begin,
                             std::size_t end, int line, std::vector<PendingReference>& pending);

// The end of the value that starts at `begin`: one token, or a whole [...] or
// (...) group. Returns `begin` when the group is not closed.
std::size_t SceneValueEnd(const SceneTokens& t, std::size_t begin);

}  // namespace ew
