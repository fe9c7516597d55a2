/*
 * Draws whole frames and the interface through OpenGL ES 3 function pointers loaded by name,
 * keeping a GPU copy of each mesh, texture, program and render target it meets. Callers hand over
 * plain frame data; Render uploads the instances, redraws the shadow map if its contents changed,
 * draws opaque batches, sky and transparent batches, then resolves multisampling into a texture.
 * RenderInterface blends quads over that resolved picture, and Present or ReadPixels takes it from
 * there. GPU copies are matched by id and version, so they are refreshed when the source changes,
 * and a running serial tells which have gone idle. Initialize has to succeed first, with the
 * context current, because the drawing calls return at once until then.
 */
#include "engine/render/gl/GlRenderDevice.h"

// Has to come before the GL header: with 0 it declares the types and constants but no functions,
// so every call must go through the table below and nothing links against a GL library directly.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/PictureSize.h"
#include "engine/render/gl/ShaderSources.h"

namespace ew {

namespace {

// The GL functions the renderer uses, loaded by name.
#define EW_GL_FUNCTIONS(X)                                                     \
    X(PFNGLGETSTRINGPROC, GetString)                                           \
    X(PFNGLGETERRORPROC, GetError)                                             \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                       \
    X(PFNGLENABLEPROC, Enable)                                                 \
    X(PFNGLDISABLEPROC, Disable)                                               \
    X(PFNGLVIEWPORTPROC, Viewport)                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                         \
    X(PFNGLCLEARPROC, Clear)                                                   \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                           \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                           \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                           \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                           \
    X(PFNGLCULLFACEPROC, CullFace)                                             \
    X(PFNGLFRONTFACEPROC, FrontFace)                                           \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                             \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                           \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                           \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                           \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                           \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                         \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, BufferData)                                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                       \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                     \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                   \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                         \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                       \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                       \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                         \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                   \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                   \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                   \
    X(PFNGLFINISHPROC, Finish)

// One pointer per entry of EW_GL_FUNCTIONS, null until Initialize fills it. A function added to
// that list gets both its member here and its loading there, and also becomes required: if the
// loader cannot find it, Initialize fails.
struct Gl {
#define EW_GL_MEMBER(type, name) type name = nullptr;
    EW_GL_FUNCTIONS(EW_GL_MEMBER)
#undef EW_GL_MEMBER
};

// Default for one material property. SetMaterialUniforms reads f or c according to the GL type of
// the uniform, so an entry must fill the member that fits the shader's declaration.
struct Value {
    bool isColor = false;
    float f = 0.0f;
    Color c = Color::Black();
};

// What a material shows when it never set a property: the looks the game's
// cells start with.
const std::map<std::string, std::map<std::string, Value>>& ShaderDefaults() {
    // Keys are the exact uniform names in the shader sources. A material uniform without an entry
    // falls back to 0 or black, so only defaults that matter need listing: a Cutout material that
    // never set _Cutoff is drawn with 0.7.
    static const std::map<std::string, std::map<std::string, Value>> defaults = {
        {"Standard", {{"_EmissionColor", {true, 0.0f, Color::Black()}}, {"_Glossiness", {false, 0.3f, {}}}}},
        {"Unlit", {{"_EmissionColor", {true, 0.0f, Color::Black()}}}},
        {"Ghost",
         {{"_FresnelColor1", {true, 0.0f, Color(0.706f, 0.157f, 0.157f)}},
          {"_FresnelColor2", {true, 0.0f, Color(0.706f, 0.157f, 0.157f)}},
          {"_FreshnelPower", {false, 0.0f, {}}},
          {"_Dissitive", {false, 1.0f, {}}}}},
        {"Cutout",
         {{"_BaseColor", {true, 0.0f, Color::White()}},
          {"_EmissionColor", {true, 0.0f, Color::Black()}},
          {"_Cutoff", {false, 0.7f, {}}}}},
        {"Dissolve",
         {{"_EmissionColor", {true, 0.0f, Color::Black()}},
          {"_EdgeColor", {true, 0.0f, Color(1.0f, 0.62f, 0.25f)}},
          {"_Dissolve", {false, 0.0f, {}}}}},
        {"Particles", {}},
    };
    return defaults;
}

// Opaque switches blending off, Alpha mixes by source alpha, and Additive sums the colours and
// never writes depth; see ApplyState.
enum class Blend { Opaque, Alpha, Additive };

// How to build a program and which state to draw it with. The file names are keys for
// ShaderSource, and the state part is applied per batch by ApplyState.
struct ShaderInfo {
    const char* vertex;
    const char* fragment;
    bool lit;  // gets the mesh inputs and common.glsl
    Blend blend;
    bool depthWrite;
    bool placed;  // the vertex stage places meshes with placement.glsl (instances or bones)
};

// Names a material may ask for, plus the ones with a leading underscore that the device requests
// itself. The map is built once and never changes, so the ShaderInfo pointers held in Program stay
// valid for the life of the process.
const std::map<std::string, ShaderInfo>& Shaders() {
    static const std::map<std::string, ShaderInfo> shaders = {
        {"Standard", {"mesh.vert", "standard.frag", true, Blend::Opaque, true, true}},
        {"Unlit", {"mesh.vert", "unlit.frag", true, Blend::Opaque, true, true}},
        {"Ghost", {"mesh.vert", "ghost.frag", true, Blend::Alpha, true, true}},
        {"Cutout", {"mesh.vert", "cutout.frag", true, Blend::Opaque, true, true}},
        {"Dissolve", {"mesh.vert", "dissolve.frag", true, Blend::Alpha, true, true}},
        {"Particles", {"particles.vert", "particles.frag", false, Blend::Additive, false, false}},
        {"_Sky", {"sky.vert", "sky.frag", false, Blend::Opaque, false, false}},
        {"_Shadow", {"shadow.vert", "shadow.frag", false, Blend::Opaque, true, true}},
        {"_Ui", {"ui.vert", "ui.frag", false, Blend::Alpha, false, false}},
    };
    return shaders;
}

// A location of -1 means "not in the program"; GL silently ignores uniform calls with that
// location.
struct Uniform {
    GLint location = -1;
    GLenum type = 0;
};

// A linked program with what was learned about its uniforms. An entry with failed set stays in the
// cache, so a broken shader is compiled and logged once, not at every draw.
struct Program {
    GLuint id = 0;
    bool failed = false;
    const ShaderInfo* info = nullptr;
    // The transparent comparator std::less<> lets Location search with a string_view or a literal
    // without building a std::string.
    std::map<std::string, Uniform, std::less<>> uniforms;
    // Material uniforms (names starting with '_'), with the shader's defaults.
    std::vector<std::pair<std::string, Uniform>> materialUniforms;
    // Starts at 0, while the device's serial is at least 1 by the time anything is drawn, so a new
    // program always gets its common uniforms on first use.
    std::uint64_t frameSerial = 0;            // the frame whose common uniforms are set
    GLint bonesPerInstance = -1, bones = -1;  // placement.glsl's uniforms
    // Returns -1 for a uniform the shader lacks or the linker dropped. Callers pass that straight
    // to GL, which ignores it, so one setter can serve programs with different uniforms.
    GLint Location(std::string_view name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? -1 : it->second.location;
    }
};

// Buffers and vertex layout of one Mesh, found by mesh id. The version is the one last uploaded,
// and GetMesh uploads again when the mesh reports another.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint surfaceVbo = 0;        // per-vertex surfaces (merged meshes)
    GLuint boneVbo = 0;           // per-vertex bones (merged models)
    bool vertexSurfaces = false;  // else the surface comes with each instance
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    std::uint64_t lastUsed = 0;
    // Read by the shadow pass alone, to decide whether back faces can be culled there.
    bool closed = false;  // see IsClosed
};

// A picture to draw into. With samples above 0 the scene goes to msaaFbo and is resolved into fbo;
// with 0 the msaa names stay 0 and the scene is drawn straight into fbo. Sampling, reading back
// and presenting use the resolved half.
struct Target {
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint fbo = 0, texture = 0, depth = 0;  // the resolved picture
    int width = 0, height = 0, samples = 0;
    // TargetFor compares a request with these, not with width and height. Compared with the fitted
    // size, a window too large for the device would never match and its picture would be rebuilt
    // at every frame.
    int askedWidth = 0, askedHeight = 0;  // before fitting to the device's limits
    std::uint64_t version = 0;
    // DeleteTarget does nothing while this is false, so it must be set as soon as any GL name
    // exists.
    bool valid = false;
};

// Size and version of the last upload. The size tells UploadTexture whether the existing storage
// can be overwritten or has to be made anew.
struct GpuTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
};

// The model matrix takes four locations, 4 to 7, one per column, and 4 to 10 form the unbroken
// per-instance run that GetMesh loops over. Nothing here binds attribute names to numbers, so the
// vertex shaders must declare these same locations.
constexpr GLuint kAttribPosition = 0, kAttribNormal = 1, kAttribUv = 2, kAttribColor = 3, kAttribModel = 4,
                 kAttribInstanceColor = 8, kAttribLights = 9, kAttribSurface = 10, kAttribBone = 11;

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer; this makes
// the cast explicit.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// All state of the device. The GL names belong to the context that was current when they were
// made: Release deletes them there, while Forget just drops them.
struct GlRenderDevice::Impl {
    ProcLoader loader;
    Gl gl;
    // Set when every GL function was found. Until then pointers in gl may be null, so each public
    // method that calls GL tests this first.
    bool ready = false;
    std::map<std::string, Program> programs;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, Target> targets;
    // The window's picture is drawn off screen here and reaches the window in Present.
    Target screen;
    int screenSamples = -1;  // -1: chosen for the GPU (ScreenSamplesFor)
    bool softwareRasteriser = false;
    // The largest side of a picture this device draws (renderbuffer, texture
    // and viewport limits), and a lower cap a caller may set.
    int deviceMaxSide = 2048;
    // 0 means no cap. The cap can lower the device's limit but not raise it; see MaxSide.
    int capSide = 0;
    GLuint instanceVbo = 0;
    GLuint skyVao = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    // shadowSize is the wanted size and shadowBuiltSize the size of the existing texture;
    // EnsureShadowMap rebuilds when they differ.
    int shadowSize = 1024, shadowBuiltSize = 0;
    // What the shadow map holds: a digest of the sun's matrix and every
    // caster (0: nothing valid).
    std::uint64_t shadowContents = 0;
    // Counts drawing calls rather than frames: Render and RenderInterface each add one. A frame
    // that uses both therefore moves it by 2, which halves how many frames the idle limit in
    // BeginFrame lasts.
    std::uint64_t frameSerial = 0;
    std::set<std::string> warned;
    // The interface's textures (atlases, glyphs), its quad buffers and a
    // white texel for untextured quads.
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0, whiteTexture = 0;

    // The insert succeeds only for a key not seen before, so a problem met at every draw is logged
    // once. Forget leaves the set alone, so messages are not repeated after a context loss either.
    void WarnOnce(const std::string& key, const std::string& message) {
        if (warned.insert(key).second) Log::Error(message);
    }

    // Returns 0 when compiling fails, after logging the driver's message cut to 4095 characters.
    // The name serves the log alone.
    GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
        GLuint shader = gl.CreateShader(stage);
        const char* text = source.c_str();
        // A null length array tells GL that the text ends at its terminating zero.
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[4096] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            Log::Error("shader ", name, ": does not compile: ", log);
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // The null check matters because building a std::string from a null pointer is undefined.
    static std::string Source(const char* file) {
        const char* text = ew::ShaderSource(file);
        return text ? text : "";
    }

    // Builds a program at first request and returns the cached one afterwards. Check failed before
    // using the id. The reference stays good while other programs are added, since std::map does
    // not move its elements. A first build leaves the new program in use, so callers bind the one
    // they want themselves.
    Program& GetProgram(const std::string& requested) {
        std::string name = requested;
        if (Shaders().find(name) == Shaders().end()) {
            WarnOnce("shader:" + name, "material shader '" + name + "' is unknown; drawn as Standard");
            name = "Standard";
        }
        auto it = programs.find(name);
        if (it != programs.end()) return it->second;
        // The entry is inserted before compiling, so that an early return below still leaves a
        // record with failed set.
        Program& program = programs[name];
        const ShaderInfo& info = Shaders().at(name);
        program.info = &info;
        // The #version line has to be the very first thing in a GLSL ES 3.00 source, so everything
        // else is appended to this. Fragment shaders also have no default float precision and must
        // state one.
        const std::string prefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
        std::string vs = prefix;
        // MAX_BONES takes its value from the constant that SetBones checks against, so the
        // shader's array and the upload limit cannot drift apart. The define has to precede
        // placement.glsl, which is put before the vertex source that uses it.
        if (info.placed)
            vs += "#define MAX_BONES " + std::to_string(RenderFrame::kMaxBones) + "\n" +
                  Source("placement.glsl");
        vs += Source(info.vertex);
        std::string fs = prefix;
        // The shared pieces go in front because GLSL needs declarations before their use.
        if (info.lit) fs += Source("mesh_in.glsl") + Source("common.glsl");
        fs += Source(info.fragment);
        GLuint v = Compile(GL_VERTEX_SHADER, vs, info.vertex);
        GLuint f = Compile(GL_FRAGMENT_SHADER, fs, info.fragment);
        if (!v || !f) {
            program.failed = true;
            return program;
        }
        program.id = gl.CreateProgram();
        gl.AttachShader(program.id, v);
        gl.AttachShader(program.id, f);
        gl.LinkProgram(program.id);
        // Shaders attached to a program are only marked here; GL frees them when the program
        // itself goes.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint ok = 0;
        gl.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[4096] = {};
            gl.GetProgramInfoLog(program.id, sizeof log, nullptr, log);
            Log::Error("shader ", name, ": does not link: ", log);
            program.failed = true;
            return program;
        }
        GLint count = 0;
        gl.GetProgramiv(program.id, GL_ACTIVE_UNIFORMS, &count);
        // Asking the linked program what it uses, instead of keeping a list by hand, lets a shader
        // gain a material property without any change here.
        for (GLint i = 0; i < count; ++i) {
            char uniformName[256] = {};
            GLint size = 0;
            GLenum type = 0;
            gl.GetActiveUniform(program.id, static_cast<GLuint>(i), sizeof uniformName, nullptr, &size, &type,
                                uniformName);
            std::string key = uniformName;
            // GL reports an array by its first element. "u_Bones[0]" has 10 characters and is cut
            // to the 7 of "u_Bones", so lookups use the plain name, while the location below is
            // still asked for with the full one.
            if (key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0) key.resize(key.size() - 3);
            Uniform u{gl.GetUniformLocation(program.id, uniformName), type};
            program.uniforms[key] = u;
            // The underscore marks properties that come from the material; the others are set by
            // the device. They are kept apart so that SetMaterialUniforms walks just these for
            // each batch.
            if (!key.empty() && key[0] == '_') program.materialUniforms.emplace_back(key, u);
        }
        // Kept outside the map because SetBones needs both for every draw.
        program.bonesPerInstance = program.Location("u_BonesPerInstance");
        program.bones = program.Location("u_Bones");
        // Uniform1i writes to the program in use, so it has to be bound first. The value stays
        // with the program: unit 0 is where Render binds the shadow map, and setting it once is
        // enough.
        gl.UseProgram(program.id);
        gl.Uniform1i(program.Location("u_ShadowMap"), 0);
        return program;
    }

    // Returns the GPU copy, uploading when the mesh is new or its version changed. The vertex
    // array is left bound only after an upload, so Draw binds it in any case. The reference holds
    // until BeginFrame erases the entry, because adding to an unordered_map does not move its
    // elements.
    GpuMesh& GetMesh(const Mesh& mesh) {
        GpuMesh& gpu = meshes[mesh.id()];
        gpu.lastUsed = frameSerial;
        if (gpu.vao && gpu.version == mesh.version()) return gpu;
        // A first upload finds vao at 0 and gets GL_STATIC_DRAW; any later one gets
        // GL_DYNAMIC_DRAW, a hint to the driver that the data changes.
        const bool dynamic = gpu.vao != 0;  // changed once: expect more changes
        if (!gpu.vao) {
            gl.GenVertexArrays(1, &gpu.vao);
            gl.GenBuffers(1, &gpu.vbo);
            gl.GenBuffers(1, &gpu.ibo);
            // From here on the vertex array records the attribute settings, each with the buffer
            // bound to GL_ARRAY_BUFFER at that moment. They are set once per mesh, not per draw.
            gl.BindVertexArray(gpu.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
            const auto stride = static_cast<GLsizei>(sizeof(Vertex));
            gl.EnableVertexAttribArray(kAttribPosition);
            gl.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                                   Offset(offsetof(Vertex, position)));
            gl.EnableVertexAttribArray(kAttribNormal);
            gl.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                                   Offset(offsetof(Vertex, normal)));
            gl.EnableVertexAttribArray(kAttribUv);
            gl.VertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
            gl.EnableVertexAttribArray(kAttribColor);
            gl.VertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride,
                                   Offset(offsetof(Vertex, color)));
            // Locations 4 to 10 step once per instance. Their pointers are not set here: they
            // depend on the batch and come from PointInstances before each draw.
            for (GLuint i = 0; i < 7; ++i) {  // model matrix, colour, light list, surface
                gl.EnableVertexAttribArray(kAttribModel + i);
                gl.VertexAttribDivisor(kAttribModel + i, 1);
            }
            // The index buffer binding is part of the vertex array, so this must happen while it
            // is bound.
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        } else {
            // The vertex array comes first: binding the index buffer before it would change
            // whichever vertex array was bound then.
            gl.BindVertexArray(gpu.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        }
        const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        // Fills the buffer now bound to GL_ARRAY_BUFFER, so it has to run before the surface and
        // bone buffers take over that binding below.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                      mesh.vertices().data(), usage);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                      mesh.indices().data(), usage);
        // A merged mesh brings each vertex's surface; others take it per instance.
        gpu.vertexSurfaces = !mesh.surfaces().empty() && mesh.surfaces().size() == mesh.vertices().size();
        // Surfaces count only if there is one for every vertex; with fewer, the GPU would read
        // past the end of the buffer. The buffer name is made at first need and reused by later
        // versions.
        if (gpu.vertexSurfaces) {
            if (!gpu.surfaceVbo) gl.GenBuffers(1, &gpu.surfaceVbo);
            gl.BindBuffer(GL_ARRAY_BUFFER, gpu.surfaceVbo);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.surfaces().size() * sizeof(Vector4)),
                          mesh.surfaces().data(), usage);
            gl.VertexAttribPointer(kAttribSurface, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        }
        // Set on every upload, both ways, because a new version of a mesh may gain or lose its own
        // surfaces. Divisor 0 steps per vertex, 1 per instance.
        gl.VertexAttribDivisor(kAttribSurface, gpu.vertexSurfaces ? 0 : 1);
        // A merged model brings each vertex's bone: which part's matrix places it.
        if (!mesh.bones().empty() && mesh.bones().size() == mesh.vertices().size()) {
            // One byte per vertex, so the element count is also the byte count given to
            // BufferData.
            if (!gpu.boneVbo) gl.GenBuffers(1, &gpu.boneVbo);
            gl.BindBuffer(GL_ARRAY_BUFFER, gpu.boneVbo);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.bones().size()), mesh.bones().data(),
                          usage);
            // Not normalised: bone 5 reaches the shader as 5.0, not as 5/255.
            gl.VertexAttribPointer(kAttribBone, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
            gl.EnableVertexAttribArray(kAttribBone);
        } else {
            // With the array off, the shader reads the attribute's constant value, whose first
            // component is 0 by default, so every vertex names bone 0. It also undoes the setting
            // of an earlier version that had bones.
            gl.DisableVertexAttribArray(kAttribBone);
        }
        gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
        gpu.version = mesh.version();
        // Merged meshes are many parts side by side that may touch: their far
        // sides may be culled when every part is closed (the merger checked).
        gpu.closed = mesh.partsClosed() || (!gpu.vertexSurfaces && mesh.closedSurface());
        return gpu;
    }

    // Deletes whatever names exist and resets the struct. GL ignores name 0, so a target without
    // multisampling needs no special case.
    void DeleteTarget(Target& t) {
        if (!t.valid) return;
        gl.DeleteFramebuffers(1, &t.msaaFbo);
        gl.DeleteFramebuffers(1, &t.fbo);
        gl.DeleteRenderbuffers(1, &t.msaaColor);
        gl.DeleteRenderbuffers(1, &t.msaaDepth);
        gl.DeleteRenderbuffers(1, &t.depth);
        gl.DeleteTextures(1, &t.texture);
        t = Target{};
    }

    // On a device that draws 4096, a cap of 1024 gives 1024, while a cap of 8192 or of 0 gives
    // 4096.
    int MaxSide() const { return capSide > 0 ? std::min(capSide, deviceMaxSide) : deviceMaxSide; }

    // Replaces t with a fresh picture of undefined contents and returns false, leaving t empty,
    // when the driver rejects it. The framebuffer, texture and renderbuffer bindings change, so
    // callers must bind the framebuffer they want afterwards. The version is reset too and is for
    // TargetFor to fill in.
    bool BuildTarget(Target& t, int askedWidth, int askedHeight, int samples) {
        DeleteTarget(t);
        // A window or picture larger than the device can draw would make the
        // driver fail or abort: it is drawn at the largest size that fits.
        const PictureSize fitted = PictureSize::Fit({askedWidth, askedHeight}, MaxSide());
        if (fitted.width != askedWidth || fitted.height != askedHeight) {
            Log::Warning("GlRenderDevice: a picture of ", askedWidth, " x ", askedHeight,
                         " is larger than this device draws (at most ", MaxSide(), " on a side); drawing ",
                         fitted.width, " x ", fitted.height);
        }
        const int width = fitted.width, height = fitted.height;
        t.askedWidth = askedWidth;
        t.askedHeight = askedHeight;
        t.width = width;
        t.height = height;
        t.samples = samples;
        gl.GenTextures(1, &t.texture);
        gl.BindTexture(GL_TEXTURE_2D, t.texture);
        // Null data reserves storage without filling it.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps; with a single level the texture would be
        // incomplete and could not be sampled by the interface.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.GenFramebuffers(1, &t.fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        gl.GenRenderbuffers(1, &t.depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // A sample count of 0 makes an ordinary buffer, so one GL function serves both kinds. The
        // resolved framebuffer needs its own depth because the scene is drawn straight into it
        // when multisampling is off.
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // ES 3.0 has no multisampled textures, so the samples live in renderbuffers and Render
        // copies them into the texture.
        if (samples > 0 && ok) {
            gl.GenFramebuffers(1, &t.msaaFbo);
            gl.BindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo);
            gl.GenRenderbuffers(1, &t.msaaColor);
            gl.BindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
            // The format must equal the texture's GL_RGBA8, because ES 3.0 refuses to resolve
            // between different colour formats.
            gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
            gl.GenRenderbuffers(1, &t.msaaDepth);
            gl.BindRenderbuffer(GL_RENDERBUFFER, t.msaaDepth);
            gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth);
            ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        // Set before the check below, since DeleteTarget would otherwise skip the names just made
        // and lose them.
        t.valid = true;
        if (!ok) {
            Log::Error("render target ", width, "x", height, " (", samples, " samples) is not complete");
            DeleteTarget(t);
            return false;
        }
        return true;
    }

    // A phone's tiled GPU resolves 4x multisampling on chip almost for free;
    // a CPU rasteriser (llvmpipe in CI, SwiftShader in a headless browser)
    // pays for every sample, so it gets a plain buffer unless asked.
    int ScreenSamples() const {
        // An explicit request wins, 0 included; -1 leaves the choice to the kind of GPU.
        if (screenSamples >= 0) return screenSamples;
        return softwareRasteriser ? 0 : 4;
    }

    // Finds the picture for a view, building it when it is missing or no longer fits. Null means
    // that it could not be made, and the caller then draws nothing; the next call tries again. The
    // pointer stays good while other targets are added to the map.
    Target* TargetFor(const RenderView& view) {
        if (view.target) {
            Target& t = targets[view.target->id()];
            // A new version means a rebuild, which also discards what had been drawn.
            if (!t.valid || t.version != view.target->version()) {
                if (!BuildTarget(t, view.target->width(), view.target->height(), view.target->samples()))
                    return nullptr;
                // Written after BuildTarget, which clears the whole struct first.
                t.version = view.target->version();
            }
            return &t;
        }
        const int samples = ScreenSamples();
        // Render and RenderInterface both come through here for the window. They must ask for the
        // same size within a frame: a different one rebuilds the picture and throws away the scene
        // just drawn. A changed sample setting takes effect here as well.
        if (!screen.valid || screen.askedWidth != view.width || screen.askedHeight != view.height ||
            screen.samples != samples) {
            if (!BuildTarget(screen, view.width, view.height, samples)) return nullptr;
        }
        return &screen;
    }

    // A digest of what the shadow pass would draw. Instances are summed, so
    // the camera's near-to-far order does not count, only what casts.
    static std::uint64_t ShadowDigest(const RenderFrame& frame) {
        // Takes the running hash as an argument, so that several pieces of data chain into one
        // value. It compares raw bytes: 0.0 and -0.0 count as different, which costs at most one
        // needless redraw.
        const auto mixBytes = [](std::uint64_t h, const void* data, std::size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i)
                h = (h ^ bytes[i]) * 0x100000001b3ull;  // FNV-1a
            return h;
        };
        std::uint64_t digest = mixBytes(0xcbf29ce484222325ull, &frame.sunViewProjection, sizeof(Matrix4));
        // Unsigned addition gives the same result in any order and may wrap without harm. Unlike
        // xor, it does not let two identical casters cancel each other out.
        std::uint64_t casters = 0;
        for (const DrawBatch& batch : frame.opaque) {
            if (!batch.castShadows || !batch.mesh || !batch.instanceCount) continue;
            // The version is included so that a mesh edited in place changes the digest even when
            // its matrices stay the same.
            const std::uint64_t mesh[2] = {batch.mesh->id(), batch.mesh->version()};
            const std::uint64_t meshKey = mixBytes(0xcbf29ce484222325ull, mesh, sizeof mesh);
            for (std::uint32_t i = 0; i < batch.instanceCount; ++i) {
                const Matrix4& model = frame.instances[batch.firstInstance + i].model;
                std::uint64_t h = mixBytes(meshKey, &model, sizeof(Matrix4));
                // An instance's bones are hashed only if its whole range exists. With firstBone 10
                // and 4 bones each, instance 2 uses bones 18 to 21, so frame.bones must hold at
                // least 10 + 3 * 4 = 22.
                if (batch.bonesPerInstance > 0 &&
                    batch.firstBone + (i + 1) * batch.bonesPerInstance <= frame.bones.size())
                    h = mixBytes(h, &frame.bones[batch.firstBone + i * batch.bonesPerInstance],
                                 batch.bonesPerInstance * sizeof(BoneMatrix));
                // Folds the high bits into the low ones before adding, so that similar casters
                // differ in more bits of the sum.
                casters += h ^ (h >> 29);
            }
        }
        digest = mixBytes(digest, &casters, sizeof casters);
        return digest | 1u;  // never 0, which means "nothing drawn"
    }

    // Makes the depth texture at first use and again after SetShadowMapSize changed the size.
    // Building leaves the shadow framebuffer and texture bound; Render binds its own framebuffer
    // and texture afterwards.
    bool EnsureShadowMap() {
        if (shadowFbo && shadowBuiltSize == shadowSize) return true;
        if (shadowFbo) {
            gl.DeleteFramebuffers(1, &shadowFbo);
            gl.DeleteTextures(1, &shadowTexture);
        }
        gl.GenTextures(1, &shadowTexture);
        gl.BindTexture(GL_TEXTURE_2D, shadowTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                      GL_UNSIGNED_INT, nullptr);
        // Depth is compared per texel with NEAREST filtering, the one form
        // every GLES 3.0 / WebGL2 device defines for a depth texture with a
        // comparison mode (LINEAR there is left to the implementation, and
        // some phone GPUs give blocky or missing shadows for it); the
        // shaders blend the taps themselves (SunShadow in common.glsl).
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Lookups beyond the map repeat its border texels instead of wrapping round to shadows
        // from the opposite side.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now returns the result of a comparison instead of a depth: it passes where the
        // reference is no farther from the sun than the stored surface.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl.GenFramebuffers(1, &shadowFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour output and reading are switched off for this
        // framebuffer.
        gl.DrawBuffers(1, &none);
        gl.ReadBuffer(GL_NONE);
        shadowBuiltSize = shadowSize;
        // The new texture holds nothing usable. A digest is never 0, so this makes Render fill the
        // map before it is used.
        shadowContents = 0;
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            WarnOnce("shadow", "the shadow map cannot be made; shadows are off");
            return false;
        }
        return true;
    }

    // Sets what is the same for every batch of one Render call. The program has to be in use
    // already, because GL writes uniforms to the current one.
    void SetCommonUniforms(Program& p, const RenderFrame& frame, const Matrix4& viewProjection,
                           bool shadowOn) {
        // Uniforms persist in their program, so once per program and Render call is enough. Each
        // Render call raises the serial, so a second camera in the same frame gets its own values.
        if (p.frameSerial == frameSerial) return;
        p.frameSerial = frameSerial;
        gl.UniformMatrix4fv(p.Location("u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        gl.UniformMatrix4fv(p.Location("u_View"), 1, GL_FALSE, glm::value_ptr(frame.view.view));
        const Vector3& eye = frame.view.cameraPosition;
        gl.Uniform3f(p.Location("u_CameraPos"), eye.x, eye.y, eye.z);
        const Vector3& sun = frame.sunDirection;
        gl.Uniform3f(p.Location("u_SunDir"), sun.x, sun.y, sun.z);
        // Without a sun its colour is black, so the shaders need no separate switch for it.
        const Color sunColor = frame.hasSun ? frame.sunColor : Color::Black();
        gl.Uniform3f(p.Location("u_SunColor"), sunColor.r, sunColor.g, sunColor.b);
        gl.Uniform3f(p.Location("u_AmbientTop"), frame.ambientTop.r, frame.ambientTop.g, frame.ambientTop.b);
        gl.Uniform3f(p.Location("u_AmbientBottom"), frame.ambientBottom.r, frame.ambientBottom.g,
                     frame.ambientBottom.b);
        // Lights beyond kMaxPointLights are dropped, which keeps the writes below inside the fixed
        // arrays. The first ones in the frame's list win.
        const int count = std::min(static_cast<int>(frame.pointLights.size()), RenderFrame::kMaxPointLights);
        GLfloat posRange[RenderFrame::kMaxPointLights * 4] = {};
        GLfloat colors[RenderFrame::kMaxPointLights * 3] = {};
        for (int i = 0; i < count; ++i) {
            const PointLightData& l = frame.pointLights[static_cast<std::size_t>(i)];
            posRange[i * 4 + 0] = l.position.x;
            posRange[i * 4 + 1] = l.position.y;
            posRange[i * 4 + 2] = l.position.z;
            // The range travels in the fourth component, so position and range share one vec4 per
            // light.
            posRange[i * 4 + 3] = l.range;
            colors[i * 3 + 0] = l.color.r;
            colors[i * 3 + 1] = l.color.g;
            colors[i * 3 + 2] = l.color.b;
        }
        if (count > 0) {
            gl.Uniform4fv(p.Location("u_PointPosRange"), count, posRange);
            gl.Uniform3fv(p.Location("u_PointColor"), count, colors);
        }
        gl.Uniform1i(p.Location("u_ShadowOn"), shadowOn ? 1 : 0);
        gl.UniformMatrix4fv(p.Location("u_ShadowMatrix"), 1, GL_FALSE,
                            glm::value_ptr(frame.sunViewProjection));
        // Fog takes the colour that the sky pass receives for its horizon, so distant objects fade
        // towards what is drawn behind them.
        const Color& haze = frame.view.skyHorizon;
        gl.Uniform3f(p.Location("u_FogColor"), haze.r, haze.g, haze.b);
        gl.Uniform2f(p.Location("u_FogRange"), 25.0f, 90.0f);
        gl.Uniform1f(p.Location("u_Time"), frame.time);
        const Vector4& focus = frame.view.seeThrough;
        gl.Uniform4f(p.Location("u_SeeThrough"), focus.x, focus.y, focus.z, focus.w);
    }

    // Each property comes from the material if set, else from ShaderDefaults, else it is 0 or
    // black. All of them are written for every batch: the program still holds the previous
    // material's values, and a skipped one would carry over. Uniforms other than float, vec3 and
    // vec4 are left alone.
    void SetMaterialUniforms(const Program& p, const Material& material) {
        static const std::map<std::string, Value> none;
        const auto defaultsIt = ShaderDefaults().find(material.shader());
        const auto& defaults = defaultsIt == ShaderDefaults().end() ? none : defaultsIt->second;
        for (const auto& [name, u] : p.materialUniforms) {
            if (u.type == GL_FLOAT) {
                float v = 0.0f;
                if (material.HasFloat(name)) {
                    v = material.GetFloat(name);
                } else if (auto d = defaults.find(name); d != defaults.end()) {
                    v = d->second.f;
                }
                gl.Uniform1f(u.location, v);
            } else if (u.type == GL_FLOAT_VEC4 || u.type == GL_FLOAT_VEC3) {
                Color c = Color::Black();
                if (material.HasColor(name)) {
                    c = material.GetColor(name);
                } else if (auto d = defaults.find(name); d != defaults.end()) {
                    c = d->second.c;
                }
                if (u.type == GL_FLOAT_VEC4) {
                    gl.Uniform4f(u.location, c.r, c.g, c.b, c.a);
                } else {
                    // A vec3 uniform takes the colour without its alpha.
                    gl.Uniform3f(u.location, c.r, c.g, c.b);
                }
            }
        }
    }

    // ES 3.0 draws cannot start at a given instance, so the attribute pointers are moved instead:
    // with firstInstance 10 they begin 10 * sizeof(DrawInstance) bytes into the buffer. The mesh's
    // vertex array must be bound, since it records these pointers.
    void PointInstances(std::uint32_t firstInstance, bool instanceSurface) {
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
        const std::size_t base = firstInstance * sizeof(DrawInstance);
        // One pointer per matrix column, each sizeof(Vector4) bytes after the last.
        for (GLuint i = 0; i < 4; ++i)
            gl.VertexAttribPointer(kAttribModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                                   Offset(base + offsetof(DrawInstance, model) + i * sizeof(Vector4)));
        gl.VertexAttribPointer(kAttribInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                               Offset(base + offsetof(DrawInstance, color)));
        // The integer form keeps the values as exact uints instead of converting them to float. It
        // reads three in a row starting at lightCount, so the order of the members in DrawInstance
        // matters.
        gl.VertexAttribIPointer(kAttribLights, 3, GL_UNSIGNED_INT, stride,
                                Offset(base + offsetof(DrawInstance, lightCount)));
        // A merged mesh points this attribute at its own surface buffer; setting it here would
        // replace that.
        if (instanceSurface)
            gl.VertexAttribPointer(kAttribSurface, 4, GL_FLOAT, GL_FALSE, stride,
                                   Offset(base + offsetof(DrawInstance, surface)));
    }

    // Uploads the bones of the whole batch at once and tells the shader how many each instance
    // has. 0 stands for "no bones", which is also sent when the batch holds more than kMaxBones in
    // total or its range runs past frame.bones.
    void SetBones(const Program& p, const DrawBatch& batch, const RenderFrame& frame) {
        // Widened before multiplying, so that large counts cannot wrap round and pass the check
        // below.
        const std::size_t count = std::size_t(batch.instanceCount) * batch.bonesPerInstance;
        const bool bones = count > 0 && count <= std::size_t(RenderFrame::kMaxBones) &&
                           batch.firstBone + count <= frame.bones.size();
        gl.Uniform1i(p.bonesPerInstance, bones ? static_cast<GLint>(batch.bonesPerInstance) : 0);
        // A bone is three vec4 rows: 2 instances with 12 bones each make 24 bones and 72 vectors.
        if (bones)
            gl.Uniform4fv(p.bones, static_cast<GLsizei>(count * 3),
                          glm::value_ptr(frame.bones[batch.firstBone].rows[0]));
    }

    // Draws one batch with the program and state the caller has set up; both the shadow pass and
    // DrawPass use it. The instance buffer must already hold this frame's instances.
    void Draw(const Program& p, const DrawBatch& batch, const RenderFrame& frame, RenderStats& stats) {
        // Comes before the vertex array is bound, because an upload binds buffers and arrays of
        // its own.
        GpuMesh& mesh = GetMesh(*batch.mesh);
        gl.BindVertexArray(mesh.vao);
        PointInstances(batch.firstInstance, !mesh.vertexSurfaces);
        SetBones(p, batch, frame);
        // A plain draw reads per-instance attributes from their first element, which
        // PointInstances has placed at this instance. Callers skip batches with a count of 0.
        if (batch.instanceCount == 1) {
            gl.DrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        } else {
            gl.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                     static_cast<GLsizei>(batch.instanceCount));
        }
        ++stats.drawCalls;
        // Shadow draws are counted too. 36 indices drawn for 5 instances add 12 * 5 = 60
        // triangles; the cast makes the product 64 bits wide.
        stats.triangles += static_cast<long long>(mesh.indexCount / 3) * batch.instanceCount;
    }

    // Sets blending and depth writes for one batch. An opaque shader used in the transparent pass,
    // such as Standard, is promoted to alpha blending, while Alpha and Additive shaders keep their
    // own mode.
    void ApplyState(const ShaderInfo& info, bool transparentColor) {
        Blend blend = info.blend;
        if (blend == Blend::Opaque && transparentColor) blend = Blend::Alpha;
        if (blend == Blend::Opaque) {
            gl.Disable(GL_BLEND);
        } else {
            gl.Enable(GL_BLEND);
            if (blend == Blend::Alpha) {
                gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                // Adds the source colour in full; its alpha does not scale it.
                gl.BlendFunc(GL_ONE, GL_ONE);
            }
        }
        // Follows the shader's own flag even when blending: Ghost writes depth and so hides what
        // is drawn behind it later.
        gl.DepthMask(info.depthWrite && blend != Blend::Additive ? GL_TRUE : GL_FALSE);
    }

    // Draws the batches in the order given, without sorting. Blending depends on order, so the
    // transparent list has to arrive already sorted.
    void DrawPass(const std::vector<DrawBatch>& batches, const RenderFrame& frame,
                  const Matrix4& viewProjection, bool shadowOn, bool transparent, RenderStats& stats) {
        for (const DrawBatch& batch : batches) {
            // The test for 0 instances is also what allows Draw to treat every count but 1 as
            // instanced.
            if (!batch.mesh || !batch.material || batch.instanceCount == 0) continue;
            Program& p = GetProgram(batch.material->shader());
            if (p.failed) continue;
            // Must precede the uniform setters, which write to the program in use.
            gl.UseProgram(p.id);
            SetCommonUniforms(p, frame, viewProjection, shadowOn);
            SetMaterialUniforms(p, *batch.material);
            ApplyState(*p.info, transparent);
            // Both sides of billboards are drawn, so their winding on screen does not matter.
            if (batch.billboards) {
                gl.Disable(GL_CULL_FACE);
            } else {
                gl.Enable(GL_CULL_FACE);
            }
            Draw(p, batch, frame, stats);
            ++stats.batches;
            stats.instances += static_cast<int>(batch.instanceCount);
        }
    }

    // Returns the GL name, uploading if the texture is new or its version changed. An upload also
    // binds it to the active unit, so callers still bind the result themselves.
    GLuint UploadTexture(const Texture& texture) {
        GpuTexture& gpu = textures[texture.id()];
        gpu.lastUsed = frameSerial;
        if (gpu.name && gpu.version == texture.version()) return gpu.name;
        // With an unchanged size the pixels go into the existing storage, which saves the driver a
        // new allocation.
        const bool fresh = !gpu.name || gpu.width != texture.width() || gpu.height != texture.height();
        if (!gpu.name) gl.GenTextures(1, &gpu.name);
        gl.BindTexture(GL_TEXTURE_2D, gpu.name);
        // Rows are stored without padding. With GL's default of 4, an R8 texture 5 texels wide
        // would be read as if each row took 8 bytes, which skews the picture and reads past its
        // end.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool red = texture.format() == TextureFormat::R8;
        if (fresh) {
            gl.TexImage2D(GL_TEXTURE_2D, 0, red ? GL_R8 : GL_RGBA8, texture.width(), texture.height(), 0,
                          red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(),
                             red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.data());
        }
        // Back to GL's default, so that this setting does not leak into other uploads.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gpu.version = texture.version();
        gpu.width = texture.width();
        gpu.height = texture.height();
        return gpu.name;
    }

    // Made at first need and kept until Release or Forget.
    GLuint WhiteTexture() {
        if (whiteTexture) return whiteTexture;
        const unsigned char white[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &whiteTexture);
        gl.BindTexture(GL_TEXTURE_2D, whiteTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return whiteTexture;
    }

    // Chooses a command's picture: its texture first, then its render target, else the white
    // texel. A result of 0 makes RenderInterface skip the command. A render target gives its
    // resolved texture, so its view has to be rendered earlier than the interface that shows it.
    GLuint TextureFor(const UiDrawCommand& command) {
        if (command.texture) return UploadTexture(*command.texture);
        if (command.renderTexture) {
            // Uses find rather than [], so that asking does not leave empty entries behind.
            auto it = targets.find(command.renderTexture->id());
            // A target nothing has drawn into yet shows as nothing.
            return it != targets.end() && it->second.valid ? it->second.texture : 0;
        }
        return WhiteTexture();
    }

    // Records the vertex layout once. The buffers are empty at this point, and RenderInterface
    // refills them on each call. Attributes 0 to 3 belong to the interface shader and are
    // unrelated to the mesh numbering.
    void EnsureUiBuffers() {
        if (uiVao) return;
        gl.GenVertexArrays(1, &uiVao);
        gl.GenBuffers(1, &uiVbo);
        gl.GenBuffers(1, &uiIbo);
        gl.BindVertexArray(uiVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, x)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, u)));
        gl.EnableVertexAttribArray(2);
        // Four consecutive bytes starting at r, normalised so that 255 becomes 1.0.
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(UiVertex, r)));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, sdfEdge)));
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    }

    // Drops every GL name without calling GL, for when the context that owned them is gone.
    // Deleting then would be wrong, since the same numbers may name new objects in a new context.
    // Everything is made again when next needed; the function table and ready are kept.
    void Forget() {
        textures.clear();
        uiVao = uiVbo = uiIbo = whiteTexture = 0;
        programs.clear();
        meshes.clear();
        targets.clear();
        screen = Target{};
        instanceVbo = 0;
        skyVao = 0;
        shadowFbo = shadowTexture = 0;
        shadowBuiltSize = 0;
        shadowContents = 0;
    }

    // Deletes everything this device made, so the owning context must be current. Without ready
    // the pointers may be null and nothing was created. Forget at the end makes a second call
    // harmless.
    void Release() {
        if (!ready) return;
        for (auto& [name, p] : programs)
            if (p.id) gl.DeleteProgram(p.id);
        for (auto& [id, m] : meshes) {
            gl.DeleteVertexArrays(1, &m.vao);
            gl.DeleteBuffers(1, &m.vbo);
            gl.DeleteBuffers(1, &m.ibo);
            if (m.surfaceVbo) gl.DeleteBuffers(1, &m.surfaceVbo);
            if (m.boneVbo) gl.DeleteBuffers(1, &m.boneVbo);
        }
        for (auto& [id, t] : targets)
            DeleteTarget(t);
        DeleteTarget(screen);
        if (instanceVbo) gl.DeleteBuffers(1, &instanceVbo);
        if (skyVao) gl.DeleteVertexArrays(1, &skyVao);
        if (shadowFbo) gl.DeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) gl.DeleteTextures(1, &shadowTexture);
        for (auto& [id, t] : textures)
            gl.DeleteTextures(1, &t.name);
        if (whiteTexture) gl.DeleteTextures(1, &whiteTexture);
        if (uiVao) gl.DeleteVertexArrays(1, &uiVao);
        if (uiVbo) gl.DeleteBuffers(1, &uiVbo);
        if (uiIbo) gl.DeleteBuffers(1, &uiIbo);
        Forget();
    }
};

// Stores the loader and makes no GL call, so a device can be built before the context exists.
GlRenderDevice::GlRenderDevice(ProcLoader loader) : impl_(std::make_unique<Impl>()) {
    impl_->loader = loader;
}

// The context must still be current here. If it has been lost, call ForgetGpuObjects first;
// Release then finds no names to delete.
GlRenderDevice::~GlRenderDevice() {
    impl_->Release();
}

// Loads the function table and reads the GPU's limits; the context has to be current. The result
// is false when the loader or any function is missing.
bool GlRenderDevice::Initialize() {
    Impl& d = *impl_;
    if (!d.loader) {
        Log::Error("GlRenderDevice: no GL function loader");
        return false;
    }
    bool ok = true;
// Builds the name to load from the list entry: GetString becomes "glGetString". Loading goes on
// after a failure, so the log names every missing function in one run.
#define EW_GL_LOAD(type, name)                                                \
    d.gl.name = reinterpret_cast<type>(d.loader("gl" #name));                 \
    if (!d.gl.name) {                                                         \
        Log::Error("GlRenderDevice: the GL function gl" #name " is missing"); \
        ok = false;                                                           \
    }
    EW_GL_FUNCTIONS(EW_GL_LOAD)
#undef EW_GL_LOAD
    d.ready = ok;
    if (ok) {
        const auto* renderer = reinterpret_cast<const char*>(d.gl.GetString(GL_RENDERER));
        // GetString may return null, which must not reach std::string.
        d.softwareRasteriser = IsSoftwareRasteriser(renderer ? renderer : "");
        GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
        d.gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        d.gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        d.gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        // A picture needs a texture, renderbuffers and a viewport, so the smallest limit counts:
        // 8192, 4096 and 8192 x 8192 give 4096. An answer below 2048 ends up as 2048.
        int side = std::min({renderbuffer, texture, viewport[0], viewport[1]});
        // ES 3.0 promises 2048; a driver that answers less is taken at that.
        d.deviceMaxSide = std::max(side, 2048);
    }
    return ok;
}

int GlRenderDevice::maxPictureSide() const {
    return impl_->MaxSide();
}

// A negative side counts as 0, which removes the cap. Existing pictures keep their size, because
// TargetFor compares the size asked for; the cap applies to those built afterwards.
void GlRenderDevice::LimitPictureSide(int side) {
    impl_->capSide = std::max(side, 0);
}

bool GlRenderDevice::initialized() const {
    return impl_->ready;
}

// Gives an empty string before initialisation. Afterwards the text belongs to GL and must not be
// freed.
const char* GlRenderDevice::versionString() const {
    if (!impl_->ready) return "";
    return reinterpret_cast<const char*>(impl_->gl.GetString(GL_VERSION));
}

// Frees GPU copies that have gone idle. A mesh or texture that turns up again later is simply
// uploaded as new.
void GlRenderDevice::BeginFrame() {
    RenderDevice::BeginFrame();
    Impl& d = *impl_;
    if (!d.ready) return;
    // Meshes not drawn for a few seconds give their buffers back.
    for (auto it = d.meshes.begin(); it != d.meshes.end();) {
        // A mesh last used at serial 100 goes once the serial reaches 401. The loop has no
        // increment of its own, because erase already returns the next element.
        if (d.frameSerial > it->second.lastUsed + 300) {
            d.gl.DeleteVertexArrays(1, &it->second.vao);
            d.gl.DeleteBuffers(1, &it->second.vbo);
            d.gl.DeleteBuffers(1, &it->second.ibo);
            if (it->second.surfaceVbo) d.gl.DeleteBuffers(1, &it->second.surfaceVbo);
            if (it->second.boneVbo) d.gl.DeleteBuffers(1, &it->second.boneVbo);
            it = d.meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = d.textures.begin(); it != d.textures.end();) {
        if (d.frameSerial > it->second.lastUsed + 300) {
            d.gl.DeleteTextures(1, &it->second.name);
            it = d.textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws one view into its target. The order is fixed: shadow map, opaque batches, sky, transparent
// batches, resolve. It may be called several times per frame for different views.
void GlRenderDevice::Render(const RenderFrame& frame) {
    Impl& d = *impl_;
    if (!d.ready) return;
    Gl& gl = d.gl;
    // Raised before anything else is touched, so that meshes used now are stamped with it and each
    // program gets this view's common uniforms.
    ++d.frameSerial;
    Target* target = d.TargetFor(frame.view);
    if (!target) return;

    if (!d.instanceVbo) gl.GenBuffers(1, &d.instanceVbo);
    // All instances go up in one upload that both the shadow pass and the colour passes read;
    // batches pick their part by firstInstance. GL_STREAM_DRAW fits data replaced on every call.
    gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(DrawInstance)),
                  frame.instances.data(), GL_STREAM_DRAW);

    // The sun's depth, seen from the sun.
    bool shadowOn = frame.sunShadows && frame.hasSun && d.EnsureShadowMap();
    // The map is drawn again only when the sun or a caster moved: a board at
    // rest (most frames of a puzzle) reuses the last one.
    const std::uint64_t shadowDigest = shadowOn ? Impl::ShadowDigest(frame) : 0;
    if (shadowOn && shadowDigest != d.shadowContents) {
        Program& p = d.GetProgram("_Shadow");
        // Without the program the scene is still drawn; u_ShadowOn becomes 0 and no map is bound.
        if (p.failed) {
            shadowOn = false;
        } else {
            gl.BindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
            gl.Viewport(0, 0, d.shadowSize, d.shadowSize);
            // Clearing obeys the depth mask: with writes off, the old depths would stay in the
            // map.
            gl.DepthMask(GL_TRUE);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(GL_LEQUAL);
            gl.Disable(GL_BLEND);
            gl.CullFace(GL_BACK);
            // The sun's view does not mirror, so the world's counter-clockwise
            // faces stay counter-clockwise here.
            gl.FrontFace(GL_CCW);
            // Pushes the stored depth slightly away from the sun. Otherwise rounding would make
            // lit surfaces shadow themselves in stripes. The first factor of PolygonOffset grows
            // with the slope of the face, the second is a constant step.
            gl.Enable(GL_POLYGON_OFFSET_FILL);
            gl.PolygonOffset(1.5f, 2.0f);
            gl.UseProgram(p.id);
            gl.UniformMatrix4fv(p.Location("u_ViewProj"), 1, GL_FALSE,
                                glm::value_ptr(frame.sunViewProjection));
            // A closed mesh's nearest surface toward the sun is always a face
            // turned to it, so its far side is culled: half the triangles
            // llvmpipe sets up. Open meshes (flat parts) keep both sides.
            for (const DrawBatch& batch : frame.opaque) {
                // Must stay the same test as in ShadowDigest; a caster drawn here but not hashed
                // there could move without the map being redrawn.
                if (!batch.castShadows || !batch.mesh || !batch.instanceCount) continue;
                // This may upload the mesh; Draw asks again and then finds it current.
                const bool closed = d.GetMesh(*batch.mesh).closed;
                if (closed) {
                    gl.Enable(GL_CULL_FACE);
                } else {
                    gl.Disable(GL_CULL_FACE);
                }
                d.Draw(p, batch, frame, stats_);
            }
            // Switched off so that the colour passes do not shift their depths as well.
            gl.Disable(GL_POLYGON_OFFSET_FILL);
            // Recorded after drawing, so that the next call with the same digest keeps the map.
            d.shadowContents = shadowDigest;
        }
    }

    gl.BindFramebuffer(GL_FRAMEBUFFER, target->msaaFbo ? target->msaaFbo : target->fbo);
    gl.Viewport(0, 0, target->width, target->height);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    const Color& bg = frame.view.background;
    gl.ClearColor(bg.r, bg.g, bg.b, 1.0f);
    // DepthOnly keeps the colours already in the target, so a second view can be laid over the
    // first. Depth is cleared in either case.
    gl.Clear(frame.view.clear == CameraClear::DepthOnly ? GL_DEPTH_BUFFER_BIT
                                                        : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Matrix4 viewProjection = frame.view.projection * frame.view.view;
    gl.ActiveTexture(GL_TEXTURE0);
    // Unit 0 is the one u_ShadowMap was given in GetProgram. Shadow building and texture uploads
    // change this binding, so it is set again for each view.
    gl.BindTexture(GL_TEXTURE_2D, shadowOn ? d.shadowTexture : 0);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.CullFace(GL_BACK);
    // The camera's view mirrors z (the game's frame is left-handed), so faces
    // wound counter-clockwise in the world arrive clockwise on screen.
    gl.FrontFace(GL_CW);
    d.DrawPass(frame.opaque, frame, viewProjection, shadowOn, false, stats_);
    // The sky after the opaque draws, at the far plane behind the depth test:
    // only the pixels the board leaves open pay for its gradient.
    if (frame.view.clear == CameraClear::Sky) {
        Program& sky = d.GetProgram("_Sky");
        if (!sky.failed) {
            // The sky reads no vertex attributes, and an empty vertex array of its own keeps it
            // from depending on the last mesh drawn.
            if (!d.skyVao) gl.GenVertexArrays(1, &d.skyVao);
            gl.BindVertexArray(d.skyVao);
            gl.UseProgram(sky.id);
            const Matrix4 inverse = glm::inverse(viewProjection);
            // The sky's uniforms are set by hand here, since SetCommonUniforms is called from
            // DrawPass alone.
            gl.UniformMatrix4fv(sky.Location("u_InvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
            const Vector3& eye = frame.view.cameraPosition;
            gl.Uniform3f(sky.Location("u_CameraPos"), eye.x, eye.y, eye.z);
            gl.Uniform3f(sky.Location("u_SunDir"), frame.sunDirection.x, frame.sunDirection.y,
                         frame.sunDirection.z);
            const Color sun = frame.hasSun ? frame.sunColor : Color::Black();
            gl.Uniform3f(sky.Location("u_SunColor"), sun.r, sun.g, sun.b);
            gl.Uniform3f(sky.Location("u_SkyTop"), frame.view.skyTop.r, frame.view.skyTop.g,
                         frame.view.skyTop.b);
            gl.Uniform3f(sky.Location("u_SkyHorizon"), frame.view.skyHorizon.r, frame.view.skyHorizon.g,
                         frame.view.skyHorizon.b);
            gl.Uniform3f(sky.Location("u_SkyGround"), frame.view.ground.r, frame.view.ground.g,
                         frame.view.ground.b);
            gl.Disable(GL_BLEND);
            gl.Disable(GL_CULL_FACE);
            // The sky must not write depth, or it could hide transparent batches that follow.
            gl.DepthMask(GL_FALSE);
            // A single triangle without buffers; the vertex shader has to work out the corners
            // itself.
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
        }
    }

    // Comes after the sky because blended surfaces mix with what is already there; a sky drawn
    // later would paint over those that write no depth.
    d.DrawPass(frame.transparent, frame, viewProjection, shadowOn, true, stats_);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    // Unbinding keeps later index buffer bindings from altering the last mesh's vertex array.
    gl.BindVertexArray(0);

    // Resolves the samples into the texture that the interface, ReadPixels and Present use. Source
    // and destination rectangles must be equal for a multisampled source. It overwrites the whole
    // picture, so an interface drawn earlier into this target would be lost.
    if (target->msaaFbo) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target->msaaFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->fbo);
        gl.BlitFramebuffer(0, 0, target->width, target->height, 0, 0, target->width, target->height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the interface over the window's picture, so it has to follow the Render calls for the
// window and precede Present.
void GlRenderDevice::RenderInterface(const UiDrawList& list) {
    Impl& d = *impl_;
    // An empty list still goes on when it asks for a clear; the early return further down then
    // ends the call after clearing.
    if (!d.ready || (list.empty() && !list.clearScreen)) return;
    Gl& gl = d.gl;
    ++d.frameSerial;
    // With no render texture in the view, TargetFor picks the window's picture.
    RenderView screenView;
    screenView.width = list.width;
    screenView.height = list.height;
    Target* target = d.TargetFor(screenView);
    if (!target) return;
    // Over the resolved picture: glyph edges are smoothed by their shader,
    // so the interface needs no multisampling.
    gl.BindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    gl.Viewport(0, 0, target->width, target->height);
    if (list.clearScreen) {
        gl.ClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Program& p = d.GetProgram("_Ui");
    if (p.failed || list.empty()) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    gl.UseProgram(p.id);
    gl.Uniform2f(p.Location("u_ScreenSize"), static_cast<float>(target->width),
                 static_cast<float>(target->height));
    gl.Uniform1i(p.Location("u_Texture"), 0);
    // Later commands simply cover earlier ones, so the order of the list decides what is on top.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    // Opaque widgets make the picture opaque where they are (a screenshot
    // keeps its alpha: a see-through particle under a panel must not show).
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d.EnsureUiBuffers();
    gl.BindVertexArray(d.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    // Vertices and indices of the whole list are uploaded once, and each command then draws a
    // range. Indices count from the start of the vertex buffer, not from the command's first
    // vertex.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                  list.vertices.data(), GL_STREAM_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiIbo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                  GL_STREAM_DRAW);
    gl.ActiveTexture(GL_TEXTURE0);
    for (const UiDrawCommand& command : list.commands) {
        if (command.indexCount == 0) continue;
        // An upload inside may change the bound texture, so the binding follows it.
        const GLuint texture = d.TextureFor(command);
        if (!texture) continue;
        gl.BindTexture(GL_TEXTURE_2D, texture);
        // The offset is in bytes: firstIndex 6 starts at byte 24.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                        Offset(command.firstIndex * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += command.indexCount / 3;
    }
    gl.BindVertexArray(0);
    gl.Disable(GL_BLEND);
    // Depth writes go back on, because a later clear of the depth buffer would have no effect
    // without them.
    gl.DepthMask(GL_TRUE);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies a finished picture to the CPU, from the given target or, for null, from the window's
// picture. On failure out is left untouched. The GPU has to finish the drawing first, so the call
// can wait.
bool GlRenderDevice::ReadPixels(const RenderTexture* target, Image& out) {
    Impl& d = *impl_;
    if (!d.ready) {
        Log::Error("GlRenderDevice: not initialised, no picture to read");
        return false;
    }
    const Target* t = nullptr;
    if (target) {
        auto it = d.targets.find(target->id());
        if (it != d.targets.end() && it->second.valid) t = &it->second;
    } else if (d.screen.valid) {
        t = &d.screen;
    }
    if (!t) {
        Log::Error("GlRenderDevice: nothing has been drawn into that target yet");
        return false;
    }
    // The size is that of the picture really drawn, which can be smaller than the one asked for.
    out.Resize(t->width, t->height);
    // Always the resolved framebuffer, since ES 3.0 cannot read pixels from a multisampled one.
    d.gl.BindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    d.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows arrive in GL's order, starting at y = 0; nothing here flips them.
    d.gl.ReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    d.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Copies the window's picture to framebuffer 0, stretched to the window if the sizes differ, for
// instance when the picture was fitted to the device's limit. ES 3.0 allows the scaling because
// the source is the resolved framebuffer. Swapping the buffers is left to the caller.
void GlRenderDevice::Present(int windowWidth, int windowHeight) {
    Impl& d = *impl_;
    if (!d.ready || !d.screen.valid) return;
    d.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, d.screen.fbo);
    d.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    d.gl.BlitFramebuffer(0, 0, d.screen.width, d.screen.height, 0, 0, windowWidth, windowHeight,
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);
    d.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Blocks until the GPU has carried out everything issued so far.
void GlRenderDevice::Finish() {
    if (impl_->ready) impl_->gl.Finish();
}

// Meant for a lost context: no GL call is made, and each object is created again at its next use.
void GlRenderDevice::ForgetGpuObjects() {
    impl_->Forget();
}

// Any negative value restores the automatic choice and values above 4 become 4, the count every ES
// 3.0 device supports for these formats. The picture is rebuilt at the next draw, when TargetFor
// sees the difference.
void GlRenderDevice::SetScreenSamples(int samples) {
    impl_->screenSamples = samples < 0 ? -1 : std::min(samples, 4);
}

int GlRenderDevice::screenSamples() const {
    return impl_->ScreenSamples();
}

bool GlRenderDevice::softwareRasteriser() const {
    return impl_->softwareRasteriser;
}

// Looks for known names anywhere in the renderer string, since drivers add versions and other text
// around them. The search is case-sensitive, hence the two spellings of SwiftShader.
bool GlRenderDevice::IsSoftwareRasteriser(const std::string& rendererName) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swiftshader", "Software Rasterizer"})
        if (rendererName.find(name) != std::string::npos) return true;
    return false;
}

// A size of 100 becomes 256 and 10000 becomes 4096. The texture is remade at the next Render that
// needs shadows.
void GlRenderDevice::SetShadowMapSize(int size) {
    impl_->shadowSize = std::clamp(size, 256, 4096);
}

}  // namespace ew
