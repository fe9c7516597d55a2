/*
 * Fetches the browser's language tag in JavaScript and hands it to C++ through a heap buffer,
 * which is copied into a std::string.
 */
#include "engine/platform/web/WebSystemLanguage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, ew_web_navigator_language, (), {
    var text = "";
    if (typeof navigator !== "undefined") {
        text = String(navigator.language || (navigator.languages && navigator.languages[0]) || "");
    }
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

namespace ew {

std::string WebSystemLanguage() {
    char* text = ew_web_navigator_language();
    if (text == nullptr) return {};
    std::string tag = text;
    // JavaScript took this buffer from _malloc, so it is freed here, after the copy.
    std::free(text);
    return tag;
}

}  // namespace ew
