#pragma once
// Application: what the running program offers the game about itself: a way
// to quit. The game asks (a menu's Quit button); the platform's frame loop
// reads the request and ends after the frame in progress, as a closed window
// would. Where a program cannot end itself (a page in a browser) the
// platform says so and the game leaves its Quit button out.
//
//   if (ew::Application::CanQuit()) quitButton.SetActive(true);
//   ew::Application::Quit();                        // the loop ends after this frame
//   while (!ew::Application::QuitRequested()) ...   // a platform's loop
//
// It also opens outside web pages (the main menu's links) through what the
// platform installs: the system's browser on the desktop (SDL_OpenURL, never
// a shell), a new tab in the browser. Without an opener (headless, tests) the
// address is only remembered (LastOpenedUrl).
//
//   ew::Application::OpenURL("https://example.org/");   // false when refused
//
// Bad input: none for quitting; asking to quit twice is asking once. Reset()
// (tests, a new run) forgets the request. OpenURL refuses (logged) anything
// but a plain http or https address: no other scheme, no spaces, quotes,
// control or non-ASCII characters, at most 2048 characters.

#include <string>

namespace ew {

class Application {
public:
    static void Quit();
    static bool QuitRequested();
    // Whether a Quit ends the program (false in the browser).
    static bool CanQuit();
    static void SetCanQuit(bool can);
    static void Reset();

    // The platform's way to show a web page; returns whether it did.
    using UrlOpener = bool (*)(const char* url);
    static void SetUrlOpener(UrlOpener opener);
    static bool OpenURL(const std::string& url);
    // Whether an address is one OpenURL passes on.
    static bool IsSafeUrl(const std::string& url);
    // The last address passed on (tests, headless runs).
    static const std::string& LastOpenedUrl();

    // The window: full screen or not, and its size, where the platform has
    // a window to change (the desktop); elsewhere both answer false.
    struct WindowControl {
        bool (*setFullScreen)(bool on) = nullptr;
        bool (*setWindowSize)(int width, int height) = nullptr;
    };
    static void SetWindowControl(WindowControl control);
    static bool CanChangeWindow();
    static bool SetFullScreen(bool on);
    static bool SetWindowSize(int width, int height);
};

}  // namespace ew
