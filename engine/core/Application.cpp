#include "engine/core/Application.h"

namespace ew {

namespace {
bool gQuitRequested = false;
bool gCanQuit = true;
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

void Application::Reset() {
    gQuitRequested = false;
}

}  // namespace ew
