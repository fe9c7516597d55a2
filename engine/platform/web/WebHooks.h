#pragma once
// WebHooks: functions the page (and the browser test) calls into the game
// through Module.ccall. They are exported by the link (cmake/Web.cmake) and
// defined in WebPlatform.cpp.
//
//   Module.ccall('ew_web_frame_count', 'number', [], [])        frames shown so far
//   Module.ccall('ew_web_first_frame_ms', 'number', [], [])     see WebPlatform::firstFrameMs
//   Module.ccall('ew_web_set_pref_int', null, ['string', 'number'], ['Music', 1])   sets and saves now
//   Module.ccall('ew_web_get_pref_int', 'number', ['string', 'number'], ['Music', 0])
//
// Before the platform runs, the counters read 0. A null key is ignored (set)
// or gives the fallback (get).

extern "C" {
double ew_web_frame_count();
double ew_web_first_frame_ms();
void ew_web_set_pref_int(const char* key, int value);
int ew_web_get_pref_int(const char* key, int fallback);
}
