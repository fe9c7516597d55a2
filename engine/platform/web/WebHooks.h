#pragma once
// WebHooks: functions the page (and the browser test) calls into the game
// through Module.ccall. They are exported by the link (cmake/Web.cmake) and
// defined in WebPlatform.cpp.
//
//   Module.ccall('ew_web_frame_count', 'number', [], [])        frames shown so far
//   Module.ccall('ew_web_first_frame_ms', 'number', [], [])     see WebPlatform::firstFrameMs
//   Module.ccall('ew_web_set_pref_int', null, ['string', 'number'], ['Music', 1])   sets and saves now
//   Module.ccall('ew_web_get_pref_int', 'number', ['string', 'number'], ['Music', 0])
//   Module.ccall('ew_web_camera_fov', 'number', [], [])         the main camera's vertical angle, degrees
//   Module.ccall('ew_web_world_to_screen', 'string', ['number', 'number', 'number'], [x, y, z])
//        -> "px py depth": where the main camera shows that world point, in
//           canvas pixels from the bottom-left, y up (as Input reports touches)
//
//   Module.ccall('ew_web_query', 'string', ['string'], ['audio'])
//        -> "state page-level mixer-level voices" (see WebGame.cpp), e.g. "running 0.0412 0.0398 1"
//   Module.ccall('ew_web_query', 'string', ['string'], ['hero-cell'])
//        -> the answer of a read-out the game added with ew::AddWebQuery
//           (the engine cannot know the game's objects); "" for an unknown name
//
// Before the platform runs, the counters read 0. A null key is ignored (set)
// or gives the fallback (get). Without a main camera the angle reads 0 and
// the screen point is "" (empty).

#include <string>

namespace ew {

// A named read-out of the game's state for the page; the answer is text.
using WebQuery = std::string (*)();
// Adding a name again replaces its read-out; a null query removes it.
void AddWebQuery(const std::string& name, WebQuery query);

}  // namespace ew

extern "C" {
double ew_web_frame_count();
double ew_web_first_frame_ms();
void ew_web_set_pref_int(const char* key, int value);
int ew_web_get_pref_int(const char* key, int fallback);
double ew_web_camera_fov();
const char* ew_web_world_to_screen(double x, double y, double z);
const char* ew_web_query(const char* name);
}
