#pragma once
// AnimationEventTable: the animation events a behaviour answers, by name, the
// way FieldTable lists its scene values. A behaviour that clips may call
// derives from AnimationEventTarget as well and lists its methods:
//
//   void DescribeAnimationEvents(ew::AnimationEventTable& t) override {
//       t.Add("Steps", [this] { Steps(); });
//       t.Add("ChangeColor", [this] { ChangeColor(); });
//   }
//
// The handlers capture the behaviour, so a table is built when events are
// sent and not kept.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

class AnimationEventTable {
public:
    struct Entry {
        std::string name;
        std::function<void()> call;
    };

    void Add(std::string_view name, std::function<void()> call) {
        entries_.push_back({std::string(name), std::move(call)});
    }
    const std::vector<Entry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace ew
