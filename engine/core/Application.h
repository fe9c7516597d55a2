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
// Bad input: none; asking to quit twice is asking once. Reset() (tests, a new
// run) forgets the request.

namespace ew {

class Application {
public:
    static void Quit();
    static bool QuitRequested();
    // Whether a Quit ends the program (false in the browser).
    static bool CanQuit();
    static void SetCanQuit(bool can);
    static void Reset();
};

}  // namespace ew
