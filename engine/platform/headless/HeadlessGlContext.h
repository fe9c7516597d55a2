#pragma once
// HeadlessGlContext: an OpenGL ES 3 context with no window and no display,
// through EGL's surfaceless platform (Mesa's llvmpipe on machines without a
// GPU). The renderer draws into its own framebuffers, so no surface is needed.
//
//   ew::HeadlessGlContext context;
//   if (!context.Create()) { /* no GL here: skip, or run without pictures */ }
//   ew::GlRenderDevice device(&ew::HeadlessGlContext::GetProcAddress);
//
// Create returns false and logs why (no EGL, no surfaceless platform, no ES 3
// context); it can be retried. The context is made current on the calling
// thread and destroyed with the object.

namespace ew {

class HeadlessGlContext {
public:
    HeadlessGlContext() = default;
    ~HeadlessGlContext();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    bool Create();
    bool valid() const { return context_ != nullptr; }
    void MakeCurrent();
    void Destroy();

    static void* GetProcAddress(const char* name);

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace ew
