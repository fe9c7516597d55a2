#include "tests/support/Harness.h"

#include "engine/core/AssetPaths.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/ModelLibrary.h"

#ifndef EW_SOURCE_DIR
#define EW_SOURCE_DIR "."
#endif
#ifndef EW_GENERATED_ASSET_DIR
#define EW_GENERATED_ASSET_DIR ""
#endif

namespace ew::test {

Harness::Harness(Registration registerComponents) : world_(std::make_unique<World>()) {
    Input::Reset();
    world_->System<InputSystem>();
    scenes_ = &world_->System<SceneManager>();
    scenes_->SetAssetRoot(EW_SOURCE_DIR "/assets");
    // Sounds, fonts and atlases are made by the build, beside the sources.
    AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
    // Prefabs name their models, which the game reads from the same folder.
    ModelLibrary::Shared().SetDirectory(EW_SOURCE_DIR "/assets/models");
    // The game's named controls ("Submit", "Cancel", ...), as the game loads them.
    if (auto controls = InputConfig::LoadFile(EW_SOURCE_DIR "/assets/input/controls.cfg"))
        Input::SetConfig(*controls);
    if (registerComponents) registerComponents(scenes_->registry());
    // The device's language is the test's to give (SystemLanguage::Scoped),
    // never the machine's locale: unset, the game starts in English.
    SystemLanguage::SetSource([] { return std::string(); });
}

Harness::~Harness() {
    SystemLanguage::SetSource(nullptr);
    Input::SetSource(nullptr);
    world_.reset();
    Input::Reset();
}

SceneLoadResult Harness::LoadText(std::string_view text, std::string_view fileName) {
    SceneLoadResult result = scenes_->loader().LoadText(*world_, text, fileName);
    if (result) {
        last_ = result;
        lastFromManager_ = false;
    }
    return result;
}

SceneLoadResult Harness::LoadFile(const std::string& path) {
    const std::string full = !path.empty() && path[0] == '/' ? path : std::string(EW_SOURCE_DIR "/") + path;
    SceneLoadResult result = scenes_->loader().LoadFile(*world_, full);
    if (result) {
        last_ = result;
        lastFromManager_ = false;
    }
    return result;
}

bool Harness::LoadScene(std::string_view name) {
    if (!scenes_->LoadSceneAsync(name)) return false;
    Step(1);
    lastFromManager_ = true;
    return scenes_->IsLoaded(name);
}

bool Harness::Input(std::string_view script, std::string_view fileName) {
    auto parsed = ScriptedInputSource::Parse(script, fileName);
    if (!parsed) return false;
    // Frames are counted from the next one, so "0 key down Right" lands on the next Step.
    std::vector<TimedInputEvent> events = parsed->Events();
    const std::int64_t base = Input::FrameCount() + 1;
    for (TimedInputEvent& e : events)
        e.frame += base;
    input_ = std::make_unique<ScriptedInputSource>(std::move(events));
    ew::Input::SetSource(input_.get());
    return true;
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_->Frame(kFrame);
}

bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(1);
    }
    return done();
}

GameObject* Harness::ById(std::string_view id) const {
    return lastFromManager_ ? scenes_->FindById(id) : last_.ById(id);
}

}  // namespace ew::test
