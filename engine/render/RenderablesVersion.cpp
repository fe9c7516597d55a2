#include "engine/render/RenderablesVersion.h"

namespace ew {

namespace {
// Starts at 1, so a RenderSystem that has seen 0 gathers on its first frame.
std::uint64_t g_version = 1;
}  // namespace

std::uint64_t RenderablesVersion::Current() {
    return g_version;
}

void RenderablesVersion::Bump() {
    ++g_version;
}

}  // namespace ew
