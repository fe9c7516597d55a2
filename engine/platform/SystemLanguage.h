#pragma once
// SystemLanguage: the language the player's device is set to, as the
// platform names it ("uk_UA.UTF-8" from a desktop's locale, "pt-BR" from a
// browser, "zh-Hans-CN" from a system list). The game maps it to one of its
// own languages on the first run; this layer only reports it.
//
//   std::string tag = ew::SystemLanguage::Query();          // "" when unknown
//   std::string lang = ew::SystemLanguage::PrimaryLanguage(tag);   // "uk"
//
// Each platform installs its own way to ask (SetSource): the desktop reads
// the process's locale and then asks SDL, the browser asks navigator.language.
// Without an installed source (headless runs, tools, tests) Query reads the
// environment's locale. Tests install a fixed answer with Scoped.
//
// Bad input: a locale of "C" or "POSIX", an empty one, or a source that
// answers nothing gives ""; PrimaryLanguage of anything it cannot read is "".
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace ew {

class SystemLanguage {
public:
    using Source = std::function<std::string()>;

    SystemLanguage() = delete;

    // The device's language tag, or "" when the platform cannot tell.
    static std::string Query();
    // Replaces the platform's way to ask; an empty source goes back to the
    // environment's locale.
    static void SetSource(Source source);

    // The locale the process was started with: the first of LC_ALL,
    // LC_MESSAGES and LANG that is set and not empty, the order in which
    // POSIX programs choose their message language; "" for "C" and "POSIX".
    static std::string FromEnvironment();

    // The primary language of a tag, in lower case: "uk_UA.UTF-8" -> "uk",
    // "zh-Hant-TW" -> "zh", "pt" -> "pt"; "" for "C", "POSIX", "" or a tag
    // that does not start with two or three letters.
    static std::string PrimaryLanguage(std::string_view tag);

    // Answers `tag` for its own lifetime (tests).
    class Scoped {
    public:
        explicit Scoped(std::string tag);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Source previous_;
    };

private:
    static Source& Current();
};

}  // namespace ew
