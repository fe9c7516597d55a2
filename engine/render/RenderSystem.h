#pragma once
// RenderSystem: the engine's render logic, run at the frame loop's render
// point. It walks the world's enabled cameras (lowest depth first, target
// textures before the screen), gathers the renderers and lights, batches
// draws and hands one RenderFrame per camera to the render device:
//
//   - opaque renderers with the same mesh and materials equal apart from
//     "_Color" become one instanced batch (each instance keeps its colour;
//     on "Standard" and "Unlit" also "_EmissionColor" and "_Glossiness");
//     with instancing off every renderer is its own batch;
//   - opaque "Standard" and "Unlit" parts that stood still for half a second
//     are merged into a few meshes (StaticBatcher): a still board is a
//     handful of draws whatever its cells are made of;
//   - the other opaque "Standard" and "Unlit" parts of an object tree (a
//     model: the raccoon, a cookie) are merged into one mesh per shader, each
//     part moved by its own matrix as a bone (ModelBatcher); identical
//     models share that mesh and draw as one instanced batch;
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
//
// Frames that would look like the last one drawn are not drawn at all (the
// idle game sleeps instead): every frame is built, and its digest (views,
// lights, every instance's matrix, colour and lights, every batch's mesh and
// material version, the time when a shader shows it, Redraw requests) is
// compared with the last drawn frame's. drewLastFrame() tells the platform
// whether there is a new picture to show. SetSkipUnchanged(false) draws
// every frame, as before. The interface (SetInterface) is drawn last, over
// every drawn frame; it asks for a redraw itself when it changes.
//
// A level is rarely still: the raccoon breathes, fireflies bob, cookies
// spin, sparkles drift. Once the player has given no input for
// kQuietSeconds, frames whose only changes since the last drawn one are such
// ambient motion (see AmbientMotion: looping clips, collectibles, particles,
// the ghosts' shimmer, lights set as ambient motion) are drawn at most
// SetAmbientRate() a second (0, the default: drawn like any change), half
// that after kLongQuietSeconds without input. A change of anything else (a transform or
// material changed outside an ambient scope, a renderer, light or camera,
// the view, a Redraw request) or any input is drawn in its own frame. Game
// logic never sees the difference: only drawing is left out.

#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/render/ModelBatcher.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/StaticBatcher.h"

namespace ew {

class Camera;
class Light;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class World;

struct Frustum;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(World& world);

    int Order() const override { return SystemOrder::Render; }
    void Render(World& world) override;

    void SetDevice(RenderDevice* device) {
        device_ = device;
        drawnDigest_ = drawnSolid_ = 0;  // a new device (or a context given back) starts blank
    }
    RenderDevice* device() const { return device_; }
    // Off draws every renderer as its own batch (and merges nothing).
    void SetInstancing(bool on);
    bool instancing() const { return instancing_; }
    // Merging still parts and the parts of models (on by default; off draws
    // each batch by itself).
    void SetStaticMerging(bool on);
    bool staticMerging() const { return staticMerging_; }
    // Leaves out frames that look like the last one drawn (on by default).
    void SetSkipUnchanged(bool on) { skipUnchanged_ = on; }
    bool skipUnchanged() const { return skipUnchanged_; }
    // Whether the last render point drew a picture (false: the screen shows
    // the one before, which is what that frame would have shown).
    bool drewLastFrame() const { return drewLastFrame_; }
    long long framesDrawn() const { return framesDrawn_; }
    long long framesSkipped() const { return framesSkipped_; }
    // Ambient frames: how many a second the quiet game draws (the platforms
    // use kAmbientRate, half that on low power), and how many were held back.
    static constexpr double kQuietSeconds = 3.0;
    static constexpr double kAmbientRate = 15.0;
    // After a minute without input, ambient frames come at half the rate
    // (7.5 a second; a player who has looked away for that long does not
    // see the breathing slow, and the battery does).
    static constexpr double kLongQuietSeconds = 60.0;
    void SetAmbientRate(double framesPerSecond) {
        ambientRate_ = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
    }
    double ambientRate() const { return ambientRate_; }
    // The rate that holds now: SetAmbientRate()'s, halved after a long quiet.
    double ambientRateNow() const;
    long long framesAmbientHeld() const { return framesAmbientHeld_; }
    // Seconds of unscaled time until a held ambient frame is due (a huge
    // number when none is held): the idle loop sleeps no longer than that.
    double SecondsUntilAmbientFrame() const;
    // The sun's shadow map (the game's "Shadows" setting).
    void SetShadows(bool on) { shadows_ = on; }
    bool shadows() const { return shadows_; }

    // Fills `frame` with what `camera` sees in `world`.
    void BuildFrame(World& world, const Camera& camera, RenderFrame& frame);
    // The last camera's frame of the last render point (or of BuildFrame's
    // own frame when nothing was rendered yet).
    const RenderFrame& lastFrame() const { return cameraCount_ ? cameraFrames_[cameraCount_ - 1] : frame_; }
    // The interface, drawn over the cameras' pictures whenever a frame is
    // drawn (the UiSystem hands its list over before the render point and
    // asks for a redraw when it changed); nullptr for none. Not owned.
    void SetInterface(UiDrawList* list) { interface_ = list; }
    // Whether a camera drew the screen in the last drawn frame (else the
    // interface clears it first).
    bool drewScreen() const { return drewScreen_; }
    // Reads the last picture of the main camera's view (see RenderDevice).
    bool ReadPixels(const RenderTexture* target, Image& out);

    static bool IsTransparent(const Material& material);

private:
    // A gathered renderer with what is known of it across frames.
    struct Drawable {
        Renderer* renderer = nullptr;
        ObjectId id;
        MeshRenderer* meshRenderer = nullptr;
        ParticleSystem* particles = nullptr;
        const MeshFilter* filter = nullptr;
        // Worked out again when the material's version or the mesh changes.
        std::uint64_t materialVersion = 0, meshId = 0;
        std::uint64_t batchKey = 0;
        bool transparent = false;
        Color color = Color::White();
        Vector4 surface{0.0f};
        // The bounding sphere around the mesh (in its own space, and in the
        // world), worked out again when the mesh or the transform's change
        // stamp moved on.
        Vector4 localSphere{0.0f}, sphere{0.0f};
        std::uint64_t spherePlaced = ~std::uint64_t(0), sphereMeshId = 0, sphereMeshVersion = 0;
        // The solid stamps last seen (see AmbientMotion): a new one is a change
        // that is not ambient.
        std::uint64_t solidPlaced = ~std::uint64_t(0), solidMaterial = ~std::uint64_t(0);
        StaticBatcher::PartState still;
        ModelBatcher::PartState part;
        ObjectId root;  // the top object of its tree
    };
    struct Entry {
        int batch = 0;
        float distance = 0.0f;  // from the camera
        Vector4 sphere{0.0f};
        DrawInstance instance;
        int modelGroup = -1;  // a ModelBatcher group: its members' matrices are the bones
    };
    // A slot of the open-addressed table from batch keys to opaque batches.
    struct BatchSlot {
        std::uint64_t key = 0;
        int batch = -1;  // -1: empty
    };
    // Gathers the enabled cameras, renderers and lights of active objects in
    // creation order, when the world or any of them changed since last time.
    void Gather(World& world);
    void Refresh(Drawable& d, const Material& material, const Mesh& mesh) const;
    void ForgetMerging();
    void AddMergedGroups(const Frustum& frustum, RenderFrame& frame);
    void AddModelGroups(const Frustum& frustum, RenderFrame& frame);
    void AddCaster(const Vector3& low, const Vector3& high);
    std::uint64_t Digest(const RenderFrame& frame) const;
    // What the frame shows apart from ambient motion (SetAmbientRate).
    std::uint64_t SolidDigest(const RenderFrame& frame) const;
    void NoteSolid(Drawable& d, const Transform& transform, const Material& material);
    int FindBatch(std::uint64_t key) const;
    void AddBatch(std::uint64_t key, int batch);
    void ChooseLights(const Camera& camera, const Matrix4& viewProjection, RenderFrame& frame);
    void ListLightsPerInstance(RenderFrame& frame) const;
    void FitShadow(RenderFrame& frame) const;

    RenderDevice* device_ = nullptr;
    bool drewScreen_ = false;
    UiDrawList* interface_ = nullptr;
    bool instancing_ = true;
    bool shadows_ = true;
    bool staticMerging_ = true;
    bool skipUnchanged_ = true;
    bool drewLastFrame_ = false;
    long long framesDrawn_ = 0, framesSkipped_ = 0, framesAmbientHeld_ = 0;
    std::uint64_t drawnDigest_ = 0;
    // Ambient frames: the solid digest of the last drawn frame, when it was
    // drawn and when the player last gave input (unscaled seconds), and the
    // count of solid changes the walk met.
    std::uint64_t drawnSolid_ = 0;
    double ambientRate_ = 0.0;
    double lastDrawnTime_ = 0.0, lastInputTime_ = 0.0, now_ = 0.0;
    bool sawTime_ = false, ambientHeld_ = false;
    std::uint64_t solidChanges_ = 0;
    RenderFrame frame_;
    // One frame per camera of the current render point (room kept).
    std::vector<RenderFrame> cameraFrames_;
    std::size_t cameraCount_ = 0;
    StaticBatcher batcher_;
    std::vector<StaticBatcher::Member> members_;
    ModelBatcher models_;
    // Scratch kept across frames so a steady scene allocates nothing new.
    const World* gatheredWorld_ = nullptr;
    std::uint64_t gatheredVersion_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Drawable> drawables_, drawableScratch_;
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
    // The box around every shadow caster's bounding sphere (FitShadow).
    Vector3 casterLow_{0.0f}, casterHigh_{0.0f};
    bool anyCaster_ = false;
    // Bounds of frame.instances[i]; a negative radius marks an unlit one.
    std::vector<Vector4> instanceSpheres_;
};

}  // namespace ew
