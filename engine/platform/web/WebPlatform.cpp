#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/web/WebHooks.h"
#include "engine/platform/web/WebInputMap.h"
#include "engine/platform/web/WebSystemLanguage.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiScreen.h"

// clang-format off
EM_JS(char*, ew_web_query_string, (), {
    var text = String(window.location.search || "");
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// The page's safe-area insets (a phone's notch, rounded corners, home bar)
// in CSS pixels: left, bottom, right, top. A hidden probe padded by env()
// reads them; the page's viewport-fit=cover lets them be non-zero.
EM_JS(void, ew_web_safe_area, (double* out), {
    var probe = document.getElementById("ew-safe-area-probe");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "ew-safe-area-probe";
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    var s = window.getComputedStyle(probe);
    var v = [s.paddingLeft, s.paddingBottom, s.paddingRight, s.paddingTop];
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = parseFloat(v[i]) || 0;
});
// Whether the device's main pointer is a finger (a phone or a tablet), so
// the game shows its on-screen buttons from the first frame.
EM_JS(int, ew_web_touch_screen, (), {
    try {
        return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace ew {

namespace {

WebPlatform* gCurrent = nullptr;

std::map<std::string, WebQuery>& Queries() {
    static std::map<std::string, WebQuery> queries;
    return queries;
}

// The longest frame the world is told about: a tab that comes back from the
// background must not leap the game forward by minutes.
constexpr double kMaxFrameSeconds = 0.25;

}  // namespace

// The html5 callbacks: plain functions handed to emscripten, each with the
// platform as its user data. Returning true tells the browser the event is
// ours (preventDefault): no scrolling, no zoom, no mouse events made up from
// touches.
struct WebCallbacks {
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // Every finger is listed; only the changed ones are news.
            if (!t.isChanged) continue;
            const int finger = static_cast<int>(t.identifier);
            const Vector2 at =
                self->metrics_.ToPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    Input::Push(InputEvent::TouchDown(finger, at));
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    Input::Push(InputEvent::TouchMove(finger, at));
                    break;
                case EMSCRIPTEN_EVENT_TOUCHEND:
                    Input::Push(InputEvent::TouchUp(finger, at));
                    break;
                default:
                    Input::Push(InputEvent::TouchCancel(finger, at));
                    break;
            }
        }
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        const Vector2 at =
            self->metrics_.ToPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            Input::Push(InputEvent::MouseMove(at));
            return EM_FALSE;
        }
        const int button = WebMouseButton(e->button);
        if (button < 0) return EM_FALSE;
        Input::Push(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::MouseDown(button, at)
                                                       : InputEvent::MouseUp(button, at));
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* /*user*/) {
        const auto key = WebKeyFromCode(e->code);
        if (!key) return EM_FALSE;
        // Held keys repeat in the browser; the game counts presses.
        if (!e->repeat)
            Input::Push(type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::KeyDown(*key)
                                                         : InputEvent::KeyUp(*key));
        // The browser keeps its function keys (reload, developer tools) and
        // its shortcuts; arrows and space must not scroll the page.
        const bool browserKey = (*key >= Key::F1 && *key <= Key::F12) || e->ctrlKey || e->metaKey;
        return browserKey ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL OnLost(int /*type*/, const void* /*reserved*/, void* user) {
        static_cast<WebPlatform*>(user)->ContextLost();
        // preventDefault here is what allows the browser to restore the context.
        return EM_TRUE;
    }

    static EM_BOOL OnRestored(int /*type*/, const void* /*reserved*/, void* user) {
        static_cast<WebPlatform*>(user)->ContextRestored();
        return EM_TRUE;
    }
};

WebPlatform::WebPlatform() = default;

WebPlatform::~WebPlatform() {
    if (gCurrent == this) {
        emscripten_cancel_main_loop();
        gCurrent = nullptr;
    }
}

WebPlatform* WebPlatform::Current() {
    return gCurrent;
}

std::string WebPlatform::QueryString() {
    char* text = ew_web_query_string();
    std::string query = text ? text : "";
    std::free(text);
    return query;
}

bool WebPlatform::Open(const Options& options) {
    options_ = options;
    // The game asks for the phone's language on its first run.
    SystemLanguage::SetSource(&WebSystemLanguage);
    const char* canvas = options_.canvas.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The renderer draws into its own multisampled buffer with depth and
    // copies the result to the canvas, so the canvas needs none of these.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        Log::Error("web: no WebGL2 context on '", options_.canvas, "' (error ", context,
                   "); the browser may have WebGL turned off");
        return false;
    }
    context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    auto device = std::make_unique<GlRenderDevice>(&emscripten_webgl_get_proc_address);
    if (!device->Initialize()) return false;
    device_ = std::move(device);
    Log::Info("web: ", device_->versionString());

    UpdateSize(true);
    Input::SetTouchScreen(ew_web_touch_screen() != 0);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &WebCallbacks::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &WebCallbacks::OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &WebCallbacks::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &WebCallbacks::OnTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &WebCallbacks::OnMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, &WebCallbacks::OnMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &WebCallbacks::OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::OnKey);
    emscripten_set_webglcontextlost_callback(canvas, this, EM_TRUE, &WebCallbacks::OnLost);
    emscripten_set_webglcontextrestored_callback(canvas, this, EM_TRUE, &WebCallbacks::OnRestored);
    return true;
}

void WebPlatform::Attach(World& world) {
    world_ = &world;
    world.System<RenderSystem>().SetDevice(lost_ ? nullptr : device_.get());
    // Once the player is quiet, ambient motion alone is drawn 15 times a
    // second (low power: half that); the canvas keeps its picture between.
    world.System<RenderSystem>().SetAmbientRate(options_.lowPower ? RenderSystem::kAmbientRate / 2.0
                                                                  : RenderSystem::kAmbientRate);
    Input::Push(InputEvent::WindowSize(metrics_.pixelWidth, metrics_.pixelHeight));
}

void WebPlatform::Run(World& world, FrameDone afterFrame) {
    if (world_ != &world) Attach(world);
    afterFrame_ = afterFrame;
    gCurrent = this;
    lastFrameTime_ = emscripten_get_now();
    // 0 frames per second: on requestAnimationFrame. Not simulating an
    // endless loop, so main() returns and the runtime stays for the frames.
    emscripten_set_main_loop_arg(&WebPlatform::FrameThunk, this, 0, EM_FALSE);
    if (options_.lowPower) emscripten_set_main_loop_timing(EM_TIMING_RAF, 2);
}

void WebPlatform::FrameThunk(void* self) {
    static_cast<WebPlatform*>(self)->Frame();
}

void WebPlatform::UpdateSize(bool force) {
    const char* canvas = options_.canvas.c_str();
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    const WebCanvasMetrics next =
        WebCanvasMetrics::Compute(cssWidth, cssHeight, emscripten_get_device_pixel_ratio(), options_.dprCap);
    // The interface keeps its buttons out of the notch and the home bar.
    double insets[4] = {0, 0, 0, 0};
    ew_web_safe_area(insets);
    const double k = next.scale();
    UiScreen::SetSafeAreaInsets({static_cast<float>(insets[0] * k), static_cast<float>(insets[1] * k),
                                 static_cast<float>(insets[2] * k), static_cast<float>(insets[3] * k)});
    if (!force && next == metrics_) return;
    const bool pixelsChanged =
        next.pixelWidth != metrics_.pixelWidth || next.pixelHeight != metrics_.pixelHeight;
    metrics_ = next;
    if (force || pixelsChanged) {
        emscripten_set_canvas_element_size(canvas, metrics_.pixelWidth, metrics_.pixelHeight);
        Input::Push(InputEvent::WindowSize(metrics_.pixelWidth, metrics_.pixelHeight));
    }
}

void WebPlatform::PollGamepad() {
    // Pads are sampled, not evented. The first connected pad is the game's pad.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    WebGamepadSample sample;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count && !sample.connected; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        sample.connected = true;
        const int buttons = std::min(pad.numButtons, WebGamepadSample::kButtons);
        for (int b = 0; b < buttons; ++b) {
            sample.pressed[static_cast<std::size_t>(b)] = pad.digitalButton[b] != 0;
            sample.values[static_cast<std::size_t>(b)] = static_cast<float>(pad.analogButton[b]);
        }
        const int axes = std::min(pad.numAxes, WebGamepadSample::kAxes);
        for (int a = 0; a < axes; ++a)
            sample.axes[static_cast<std::size_t>(a)] = static_cast<float>(pad.axis[a]);
    }
    std::vector<InputEvent> events;
    gamepad_.Update(sample, events);
    for (const InputEvent& e : events)
        Input::Push(e);
}

void WebPlatform::Frame() {
    const double now = emscripten_get_now();
    const double delta = std::clamp((now - lastFrameTime_) / 1000.0, 0.0, kMaxFrameSeconds);
    lastFrameTime_ = now;
    // The event may not have come yet when the context went (it is delivered
    // between frames), so look at the context itself as well.
    if (!lost_ && emscripten_is_webgl_context_lost(context_)) ContextLost();
    UpdateSize(false);
    PollGamepad();
    world_->Frame(delta);
    // Untouched, the canvas keeps showing the last picture.
    if (!lost_ && world_->System<RenderSystem>().drewLastFrame())
        device_->Present(metrics_.pixelWidth, metrics_.pixelHeight);
    ++frames_;
    if (afterFrame_) afterFrame_(*world_, frames_);
    if (frames_ == 1) {
        firstFrameMs_ = emscripten_get_now();
        Log::Info("web: first frame shown at ", static_cast<long long>(firstFrameMs_), " ms, canvas ",
                  metrics_.pixelWidth, " x ", metrics_.pixelHeight);
    }
}

void WebPlatform::ContextLost() {
    if (lost_) return;
    lost_ = true;
    Log::Warning("web: the WebGL context was lost; the game goes on without pictures until it is back");
    if (world_) world_->System<RenderSystem>().SetDevice(nullptr);
}

void WebPlatform::ContextRestored() {
    // The browser gives back a fresh context: every GL name the device held
    // means nothing in it, so the device forgets them and makes all anew.
    device_->ForgetGpuObjects();
    emscripten_webgl_make_context_current(context_);
    lost_ = false;
    if (world_) world_->System<RenderSystem>().SetDevice(device_.get());  // draws the next frame anew
    Log::Info("web: the WebGL context is back; remaking GPU objects");
}

void AddWebQuery(const std::string& name, WebQuery query) {
    if (query) {
        Queries()[name] = query;
    } else {
        Queries().erase(name);
    }
}

}  // namespace ew

extern "C" {

EMSCRIPTEN_KEEPALIVE double ew_web_frame_count() {
    const ew::WebPlatform* platform = ew::WebPlatform::Current();
    return platform ? static_cast<double>(platform->frameCount()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE double ew_web_first_frame_ms() {
    const ew::WebPlatform* platform = ew::WebPlatform::Current();
    return platform ? platform->firstFrameMs() : 0.0;
}

EMSCRIPTEN_KEEPALIVE void ew_web_set_pref_int(const char* key, int value) {
    if (!key) return;
    ew::Prefs().SetInt(key, value);
    ew::Prefs().Save();
}

EMSCRIPTEN_KEEPALIVE int ew_web_get_pref_int(const char* key, int fallback) {
    return key ? ew::Prefs().GetInt(key, fallback) : fallback;
}

EMSCRIPTEN_KEEPALIVE double ew_web_camera_fov() {
    const ew::Camera* camera = ew::Camera::main();
    return camera ? static_cast<double>(camera->fieldOfView) : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* ew_web_world_to_screen(double x, double y, double z) {
    // One answer at a time: ccall copies the string before the next call.
    static char text[96];
    text[0] = '\0';
    if (const ew::Camera* camera = ew::Camera::main()) {
        const ew::Vector3 at = camera->WorldToScreenPoint(
            ew::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
        std::snprintf(text, sizeof text, "%.2f %.2f %.3f", static_cast<double>(at.x),
                      static_cast<double>(at.y), static_cast<double>(at.z));
    }
    return text;
}

EMSCRIPTEN_KEEPALIVE const char* ew_web_query(const char* name) {
    // Kept until the next call; ccall copies it at once.
    static std::string answer;
    answer.clear();
    if (name) {
        const auto found = ew::Queries().find(name);
        if (found != ew::Queries().end()) answer = found->second();
    }
    return answer.c_str();
}

}  // extern "C"
