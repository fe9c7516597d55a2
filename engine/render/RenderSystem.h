#pragma once
// RenderSystem: the engine's render logic, run at the frame loop's render
// point. It walks the world's enabled cameras (lowest depth first, target
// textures before the screen), gathers the renderers and lights, batches
// draws and hands one RenderFrame per camera to the render device:
//
//   - opaque renderers with the same mesh and materials equal apart from
//     "_Color" become one instanced batch (each instance keeps its colour);
//     with instancing off every renderer is its own batch;
//   - transparent ones (shaders Ghost, Dissolve, Particles, or a "_Color"
//     alpha below 1 on Standard and Unlit) are drawn after, far to near;
//   - opaque batches and their instances go near to far, so the depth test
//     spares most hidden pixels their shading;
//   - objects outside the camera's view are skipped;
//   - the sun is the brightest enabled directional light; up to
//     RenderFrame::kMaxPointLights point lights are chosen, those touching
//     the view first, by brightness and nearness to the camera; each
//     instance lists the chosen lights whose range reaches its bounds.
//
//   world.System<ew::RenderSystem>().SetDevice(&device);   // by the platform
//
// Without a device nothing is drawn (headless logic runs); a frame is still
// built on request by BuildFrame, which is how tests check the logic.
//
// A still scene is drawn without heap allocations: the lists of cameras,
// renderers and lights are gathered from the world only after one of them
// was switched on or off (see RenderablesVersion), and every scratch list
// keeps its room from frame to frame.

#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderFrame.h"

namespace ew {

class Camera;
class Light;
class Renderer;
class World;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(World& world);

    int Order() const override { return SystemOrder::Render; }
    void Render(World& world) override;

    void SetDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }
    void SetInstancing(bool on) { instancing_ = on; }
    bool instancing() const { return instancing_; }
    // The sun's shadow map (the game's "Shadows" setting).
    void SetShadows(bool on) { shadows_ = on; }
    bool shadows() const { return shadows_; }

    // Fills `frame` with what `camera` sees in `world`.
    void BuildFrame(World& world, const Camera& camera, RenderFrame& frame);
    const RenderFrame& lastFrame() const { return frame_; }
    // Reads the last picture of the main camera's view (see RenderDevice).
    bool ReadPixels(const RenderTexture* target, Image& out);

    static bool IsTransparent(const Material& material);

private:
    struct Entry {
        int batch = 0;
        float distance = 0.0f;  // from the camera
        Vector4 sphere{0.0f};
        DrawInstance instance;
    };
    // A slot of the open-addressed table from batch keys to opaque batches.
    struct BatchSlot {
        std::uint64_t key = 0;
        int batch = -1;  // -1: empty
    };
    // Gathers the enabled cameras, renderers and lights of active objects in
    // creation order, when the world or any of them changed since last time.
    void Gather(World& world);
    int FindBatch(std::uint64_t key) const;
    void AddBatch(std::uint64_t key, int batch);
    void ChooseLights(const Camera& camera, const Matrix4& viewProjection, RenderFrame& frame);
    void ListLightsPerInstance(RenderFrame& frame) const;
    void FitShadow(RenderFrame& frame) const;

    RenderDevice* device_ = nullptr;
    bool instancing_ = true;
    bool shadows_ = true;
    RenderFrame frame_;
    // Scratch kept across frames so a steady scene allocates nothing new.
    const World* gatheredWorld_ = nullptr;
    std::uint64_t gatheredVersion_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameraOrder_, cameraScratch_;
    std::vector<Entry> entries_, entryScratch_;
    // One buffer per sorted list: the sort swaps a list's room with its buffer's.
    std::vector<DrawBatch> batchScratch_, transparentScratch_;
    std::vector<std::uint32_t> batchFill_;
    std::vector<BatchSlot> batchTable_;  // a power of two long, at most half full
    struct Candidate {
        float score = 0.0f;
        int order = 0;
        PointLightData light;
    };
    std::vector<Candidate> candidates_, candidateScratch_;
    std::vector<Vector4> casterSpheres_;
    // Bounds of frame.instances[i]; a negative radius marks an unlit one.
    std::vector<Vector4> instanceSpheres_;
};

}  // namespace ew
