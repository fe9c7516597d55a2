/*
 * Sets up an OpenGL ES 3 context through EGL and binds it to the calling thread without any
 * surface. Create works on local handles, from display to API to context to binding, and fills the
 * two members last, so a set context_ marks a context that was fully built. MakeCurrent and
 * Destroy test that pointer and do nothing without it. GetProcAddress needs no object, so its
 * address can be handed on as a plain function loader.
 */
#include "engine/platform/headless/HeadlessGlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace ew {

HeadlessGlContext::~HeadlessGlContext() {
    Destroy();
}

bool HeadlessGlContext::Create() {
    if (context_) return true;
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps a few allocations until exit and is unloaded before
    // the leak check runs, which then reports them from an unknown module.
    // Keeping the driver loaded lets the check see they are still reachable.
    static void* keep = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)keep;
#endif
    // The call belongs to an EGL extension, so it is looked up at run time. A null result leaves
    // display at EGL_NO_DISPLAY and ends in the same error as a refused platform.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        Log::Error("headless GL: EGL has no surfaceless platform (is libegl-mesa0 installed?)");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        Log::Error("headless GL: eglInitialize failed (EGL error ", eglGetError(), ")");
        return false;
    }
    // The bound API is what eglCreateContext builds for, so this must come before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        Log::Error("headless GL: EGL cannot bind OpenGL ES");
        eglTerminate(display);
        return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no config is not an error yet: the context is then tried with a null config, and
    // eglCreateContext decides.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) config = nullptr;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        Log::Error("headless GL: no OpenGL ES 3.0 context (EGL error ", eglGetError(), ")");
        eglTerminate(display);
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Log::Error("headless GL: the context cannot be made current without a surface");
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    // Stored only now, so after a failure context_ is still null and Create can run again from the
    // start.
    display_ = display;
    context_ = context;
    return true;
}

void HeadlessGlContext::MakeCurrent() {
    if (context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

void HeadlessGlContext::Destroy() {
    if (!context_) return;
    // EGL puts off destroying a context while it is current, so it is unbound first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The display stays initialised: EGL shares it between all contexts of
    // the process, and other contexts (another test's) may still use it.
    eglDestroyContext(display_, context_);
    context_ = nullptr;
    display_ = nullptr;
}

void* HeadlessGlContext::GetProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace ew
