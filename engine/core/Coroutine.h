#pragma once
// One spelling of the coroutine library for both builds: g++ has <coroutine>,
// emscripten's older libc++ only <experimental/coroutine>. Use ew::coro::.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace ew::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace ew::coro
#else
#include <experimental/coroutine>
namespace ew::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ew::coro
#endif
