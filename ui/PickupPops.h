#pragma once
// PickupPops: the display's answer to a pickup. When the raccoon takes a
// cookie, a "+1" pops up under the cookie counter and rises into it while
// it fades; a key or an archive page gets a "+1" beside its icon at the end
// of the row of plaques (in a level the key counter itself is hidden). Each
// lasts SECONDS, large enough to read on a phone, in the display's gold
// with a dark outline so it reads over any board.
//
//   PickupPops pops;        // a member of the display
//   pops.Update(display);   // every frame the display is up
//
// It watches the level's counts (GameManager::CookiesLevelTaked,
// KeyLevelTaked, ArchiveLevelTaked) and never writes them; counts that go
// down (a restart) or that changed while the display was hidden make no
// pop. Its objects are children of the plaques' parent and remove
// themselves; while one moves it asks for a redraw each frame, and when
// none lives it asks for nothing. Bad input: a layout without the plaques
// shows no pops.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
class Transform;
}  // namespace ew
class InterfaceScript;

class PickupPops {
public:
    static constexpr float SECONDS = 0.9f;
    // How far a pop rises (canvas units), and its text size.
    static constexpr float RISE = 40.0f;
    static constexpr float FONT_SIZE = 44.0f;
    static inline const ew::Color Fill = ew::Color(1.0f, 0.86f, 0.42f, 1.0f);
    static inline const ew::Color Outline = ew::Color(0.33f, 0.17f, 0.06f, 1.0f);

    void Update(InterfaceScript& display);

    // The pops on screen now, and how many were made.
    int live() const { return static_cast<int>(_pops.size()); }
    int made() const { return _made; }
    // The pop's look at a share t (0..1) of its life: rise (canvas units),
    // scale and opacity.
    struct Look {
        float rise, scale, alpha;
    };
    static Look LookAt(float t);

private:
    struct Pop {
        ew::Ref<ew::GameObject> object;
        float age = 0.0f;
        ew::Vector2 start{0.0f};
    };
    void Watch(InterfaceScript& display);
    void Spawn(InterfaceScript& display, bool byCookies, const char* icon, int amount);
    void Animate();

    std::vector<Pop> _pops;
    int32_t _cookiesSeen = 0;
    bool _keySeen = false;
    bool _pageSeen = false;
    std::int64_t _lastFrame = -2;
    int _made = 0;
};
