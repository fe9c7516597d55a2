#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// (g++ mistakes a replaced operator delete calling free for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The array and nothrow forms of the standard library fall back on these two.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace ew::bench {

long Allocations() {
    return g_allocations.load();
}

}  // namespace ew::bench
