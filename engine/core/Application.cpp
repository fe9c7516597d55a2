/*
 * Holds the requests and hooks that pass between the game and its platform, as state shared by the
 * whole program. Quitting is just a flag for the frame loop to poll, while web pages and window
 * changes go through function pointers the platform installs, and give false while those are null.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace ew {

namespace {
bool gQuitRequested = false;
bool gCanQuit = true;
Application::UrlOpener gUrlOpener = nullptr;
std::string gLastUrl;
Application::WindowControl gWindow;
constexpr std::size_t kMaxUrl = 2048;
}  // namespace

void Application::Quit() {
    gQuitRequested = true;
}

bool Application::QuitRequested() {
    return gQuitRequested;
}

bool Application::CanQuit() {
    return gCanQuit;
}

void Application::SetCanQuit(bool can) {
    gCanQuit = can;
}

// Only the quit request and the remembered address are cleared; the platform's hooks and the
// CanQuit answer stay.
void Application::Reset() {
    gQuitRequested = false;
    gLastUrl.clear();
}

void Application::SetUrlOpener(UrlOpener opener) {
    gUrlOpener = opener;
}

bool Application::IsSafeUrl(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrl) return false;
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Printable ASCII only, and none of what could end a quoted argument.
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\' || c == '\'' || c == '`' || c == '<' || c == '>')
            return false;
    }
    const std::size_t host = url.find("://") + 3;
    return host < url.size() && url[host] != '/';
}

bool Application::OpenURL(const std::string& url) {
    if (!IsSafeUrl(url)) {
        Log::Warning("Application: not opening '", url.substr(0, 80), "': not a plain http(s) address");
        return false;
    }
    // Stored before the opener is looked up, so the address is remembered even when this returns
    // false for want of one.
    gLastUrl = url;
    if (!gUrlOpener) return false;
    return gUrlOpener(url.c_str());
}

const std::string& Application::LastOpenedUrl() {
    return gLastUrl;
}

void Application::SetWindowControl(WindowControl control) {
    gWindow = control;
}

bool Application::CanChangeWindow() {
    return gWindow.setFullScreen != nullptr;
}

bool Application::SetFullScreen(bool on) {
    return gWindow.setFullScreen && gWindow.setFullScreen(on);
}

bool Application::SetWindowSize(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    return gWindow.setWindowSize && gWindow.setWindowSize(width, height);
}

}  // namespace ew
