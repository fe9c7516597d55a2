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

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderFrame.h"

namespace ew {

class Camera;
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
        int batch;
        float distance;  // from the camera
        Vector4 sphere;
        DrawInstance instance;
    };
    void ChooseLights(World& world, const Camera& camera, const Matrix4& viewProjection, RenderFrame& frame);
    void ListLightsPerInstance(RenderFrame& frame) const;
    void FitShadow(RenderFrame& frame) const;

    RenderDevice* device_ = nullptr;
    bool instancing_ = true;
    bool shadows_ = true;
    RenderFrame frame_;
    // Scratch kept across frames so a steady scene allocates nothing new.
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> batchFill_;
    std::unordered_map<std::uint64_t, int> batchByKey_;
    struct Candidate {
        float score;
        int order;
        PointLightData light;
    };
    std::vector<Candidate> candidates_;
    std::vector<Vector4> casterSpheres_;
    // Bounds of frame.instances[i]; a negative radius marks an unlit one.
    std::vector<Vector4> instanceSpheres_;
};

}  // namespace ew
