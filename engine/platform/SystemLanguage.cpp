/*
 * Reports the device's language tag from a replaceable source, or from the environment's locale
 * while none is installed. The source is one shared static, so replacing it affects later queries
 * everywhere; cutting a tag down to its language code is a separate call.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace ew {

SystemLanguage::Source& SystemLanguage::Current() {
    static Source source;
    return source;
}

std::string SystemLanguage::Query() {
    const Source& source = Current();
    std::string tag = source ? source() : FromEnvironment();
    if (tag == "C" || tag == "POSIX" || tag.rfind("C.", 0) == 0) return {};
    return tag;
}

void SystemLanguage::SetSource(Source source) {
    Current() = std::move(source);
}

std::string SystemLanguage::FromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset and the next is tried, but a C locale ends the search:
        // LC_ALL=C with LANG=uk_UA gives "".
        if (value == nullptr || *value == '\0') continue;
        const std::string locale = value;
        // The plain C locale says nothing about the player's language.
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
        return locale;
    }
    return {};
}

std::string SystemLanguage::PrimaryLanguage(std::string_view tag) {
    std::string language;
    for (const char c : tag) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast is needed because isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // ISO 639 codes have two or three letters; "C" and "POSIX" are not languages.
    if (language.size() < 2 || language.size() > 3) return {};
    return language;
}

// Nested scopes must end in reverse order, since each puts back the source it found.
SystemLanguage::Scoped::Scoped(std::string tag) : previous_(Current()) {
    SetSource([tag = std::move(tag)] { return tag; });
}

SystemLanguage::Scoped::~Scoped() {
    SetSource(std::move(previous_));
}

}  // namespace ew
