#include "engine/platform/sdl/SdlSystemLanguage.h"

#include <SDL.h>

#include "engine/platform/SystemLanguage.h"

namespace ew {

std::string SdlSystemLanguage() {
    std::string tag = SystemLanguage::FromEnvironment();
    if (!tag.empty()) return tag;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return {};
    // The list ends with an entry without a language; the first is preferred.
    if (locales[0].language != nullptr) {
        tag = locales[0].language;
        if (locales[0].country != nullptr) tag += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return tag;
}

}  // namespace ew
