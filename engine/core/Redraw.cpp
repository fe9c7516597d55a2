/*
 * Keeps a running count of redraw requests for others to compare.
 */
#include "engine/core/Redraw.h"

namespace ew {

namespace {
std::uint64_t g_requests = 0;
}  // namespace

void Redraw::Request() {
    ++g_requests;
}

std::uint64_t Redraw::Requests() {
    return g_requests;
}

}  // namespace ew
