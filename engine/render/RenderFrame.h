#pragma once
// RenderFrame: everything one camera's picture needs, gathered by the
// RenderSystem from the scene and handed to a RenderDevice in one call: the
// view, the sun, the chosen point lights, and the draws batched by mesh and
// material. Instances of a batch are a contiguous range of `instances`; each
// instance lists the point lights that reach it. Opaque batches come near to
// far (fewer pixels shaded twice), transparent ones far to near.
//
// Pointers (meshes, materials, target) point into the scene and stay valid
// only during RenderDevice::Render; devices must not keep them.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

namespace ew {

struct DrawInstance {
    Matrix4 model{1.0f};
    Color color = Color::White();  // the renderer's "_Color"
    // "_EmissionColor" (xyz) and "_Glossiness" (w) of "Standard" and "Unlit"
    // materials; meshes with per-vertex surfaces (merged ones) use theirs.
    Vector4 surface{0.0f};
    // The point lights whose range reaches this instance, as indices into
    // RenderFrame::pointLights, four bits each (lowest first). A pixel then
    // lights itself with only these instead of every light of the frame.
    std::uint32_t lightCount = 0;
    std::uint32_t lightIndices[2] = {0, 0};

    void AddLight(int index) {
        if (lightCount >= 16 || index < 0 || index > 15) return;
        lightIndices[lightCount / 8] |= static_cast<std::uint32_t>(index) << (lightCount % 8 * 4);
        ++lightCount;
    }
    int light(std::uint32_t i) const { return static_cast<int>((lightIndices[i / 8] >> (i % 8 * 4)) & 15u); }
};

// The placement of one part of a merged model: the top three rows of its
// world matrix (the last row is always 0 0 0 1), ready for the shaders.
struct BoneMatrix {
    Vector4 rows[3] = {Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0)};

    static BoneMatrix Of(const Matrix4& m) {
        BoneMatrix b;
        for (int r = 0; r < 3; ++r)
            b.rows[r] = Vector4(m[0][r], m[1][r], m[2][r], m[3][r]);
        return b;
    }
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    // Meshes with bones (Mesh::bones): each instance brings bonesPerInstance
    // matrices, laid out from RenderFrame::bones[firstBone] instance after
    // instance; the vertex's bone picks its matrix and the instance's model
    // matrix is not used. 0: the instance's model matrix places the mesh.
    std::uint32_t firstBone = 0;
    std::uint32_t bonesPerInstance = 0;
    bool castShadows = true;
    // Screen-facing particle quads (their vertices carry the corner offsets).
    bool billboards = false;
    float distance = 0.0f;  // from the camera to the nearest instance (opaque) or the object (transparent)
};

struct PointLightData {
    Vector3 position{0.0f};
    Color color = Color::White();  // colour times intensity
    float range = 10.0f;
};

struct RenderView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 cameraPosition{0.0f};
    CameraClear clear = CameraClear::Sky;
    Color background = Color::Black();
    Color skyTop = Color::White();
    Color skyHorizon = Color::White();
    Color ground = Color::Black();
    int width = 1, height = 1;
    const RenderTexture* target = nullptr;  // nullptr: the screen
    Vector4 seeThrough{0.0f};               // Camera::seeThrough
};

struct RenderFrame {
    // The shaders' fixed array size (and what an instance's light list can
    // name); each pixel evaluates only the few that reach its instance.
    static constexpr int kMaxPointLights = 16;
    // Bone matrices one draw can carry (the shaders' uniform array; three
    // vectors each, well inside the 256 every OpenGL ES 3.0 device offers).
    static constexpr int kMaxBones = 48;

    RenderView view;
    bool hasSun = false;
    Vector3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color sunColor = Color::Black();          // colour times intensity
    bool sunShadows = false;
    Matrix4 sunViewProjection{1.0f};  // world to the shadow map's clip space
    // Hemisphere ambient: from above and from below.
    Color ambientTop{0.45f, 0.47f, 0.55f, 1.0f};
    Color ambientBottom{0.25f, 0.22f, 0.24f, 1.0f};
    std::vector<PointLightData> pointLights;
    std::vector<DrawInstance> instances;
    std::vector<BoneMatrix> bones;
    std::vector<DrawBatch> opaque;       // sorted near to far, instances too
    std::vector<DrawBatch> transparent;  // sorted far to near
    float time = 0.0f;                   // seconds of game time, for animated shaders

    void Clear() {
        pointLights.clear();
        instances.clear();
        bones.clear();
        opaque.clear();
        transparent.clear();
        hasSun = false;
        sunShadows = false;
    }
};

}  // namespace ew
