#pragma once
// LangSystem: the game's language. It sits on the persistent canvas; when it
// is created it chooses the language and reads the text table into
// GameManager::LocalizeText, and before its first frame it finds the
// language's place in the list. The settings panel's arrows call
// SwitchButton; every Localize component follows the change by itself.
//
// Choosing: the preference entry "Language" when it exists, used as stored
// (even a code the game does not know); otherwise the device's language
// (SystemLanguage, mapped by LanguageCodes::FromSystemLanguage), which is
// then stored under "Language". GameManager::Language holds the result.
//
//   auto& lang = canvas.AddComponent<LangSystem>();
//   lang.TextFile = "text/localization.txt";     // the prefab sets it
//   ... lang.SwitchButton(true);                 // next language
//   std::string flag = lang.GetFlag();           // "flag-us"
//
// On a second canvas (a later load of the menu scene makes one, which
// destroys itself) it does nothing.
//
// Bad input: no TextFile, or one that cannot be read, logs "Файл
// локализаций отсутствует" and leaves the map empty; every text then shows
// its error text (TextLookup) or keeps the scene's text (Localize). A stored
// language that is not one of the eleven keeps the position at 1, so the
// arrows go on from Russian. Problems inside the table are logged by
// LocalizationTable and reading goes on.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "localization/LanguageCodes.h"

namespace ew {
class Text;
}

class LangSystem : public ew::Behaviour {
public:
    // The preference entry of the current language.
    static constexpr const char* LANGUAGE_ENTRY = "Language";

    // One flag sprite per language, in the order of LanguageCodes (names in
    // the interface's sprite atlas "ui"; English flies the US flag).
    std::vector<std::string> flags = {"flag-ru", "flag-us", "flag-de", "flag-fr", "flag-cn", "flag-kr",
                                      "flag-br", "flag-jp", "flag-hu", "flag-es", "flag-tr"};
    // The text table, below the assets folder; empty means none was set.
    std::string TextFile;
    // The settings panel's language name; the panel points it at its own
    // text when it is made, and SwitchButton refreshes it (absent: skipped).
    ew::Ref<ew::Text> FlagText;

    void Awake() override;
    void Start() override;
    void DescribeFields(ew::FieldTable& fields) override;

    // The next (true) or previous (false) language, wrapping round.
    void SwitchButton(bool plus);
    // The flag sprite of the current language ("" if `flags` has none there).
    std::string GetFlag() const;
    // 1-based position of the current language among the eleven.
    int langIndex() const { return _langIndex; }

private:
    void ChooseLanguage();
    void ReadTable();
    void FindPosition();

    int _langIndex = 1;
    static constexpr const std::array<std::string_view, LanguageCodes::COUNT>& _langArray =
        LanguageCodes::Codes;
};
