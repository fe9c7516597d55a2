#pragma once
// Localize: shows the text of one key of the text table on the text widget
// (ew::Text) of its object, in the current language, and follows language changes by
// itself: when it is enabled and in every frame it compares the language it
// last filled the widget for with GameManager::Language (one string compare)
// and refreshes only when they differ.
//
//   object Label                          (in a panel's prefab)
//       component Text
//           FontSize 36
//       component Localize
//           LocalizeKey "MENU_CONTINUE"
//           textStyle Upper
//   localize.SetLocalizationKey("TRAINING_1_3");   // the training card's text
//
// The key is held in upper case (table keys with lower-case letters are never
// found by it). textStyle writes the text as is, in upper or in lower case;
// prefix and postfix go before and after it. Korean ("kr_KR") switches the
// widget to GameCanvas::Fonts entry 0 at its own size minus 4 (the Korean
// face draws larger); Chinese and Japanese take their own faces (entries 2
// and 3) at the widget's size, so each shows its own forms of the shared
// characters and finds every one of them in its face (the fonts are cut per
// language); every other language gives the widget back the font and size
// it had at creation.
//
// Bad input: an empty key logs "<key> ключ локализации пуст"; a key the table
// lacks logs "В словаре нет ключа <key>" and leaves the widget's text as it
// was; a key without a text in the language logs "Для ключа локализации
// <key> нет перевода для языка <lang>" and shows the English text; with no
// English text either, that is logged for "en_US" too and the widget keeps
// its text. An object without a text widget logs it once and shows nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "localization/TextStyle.h"

namespace ew {
class Text;
}

class Localize : public ew::Behaviour {
public:
    // Korean texts are drawn this much smaller than the widget's own size.
    static constexpr float KOREAN_SIZE_DROP = 4.0f;

    std::string LocalizeKey;
    TextStyle textStyle = TextStyle::None;
    std::string prefix;
    std::string postfix;
    // The language the widget was last filled for.
    std::string lang;

    Localize() = default;
    // A copy (from a template) takes the settings; it finds its own widget.
    Localize(const Localize& other);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void DescribeFields(ew::FieldTable& fields) override;

    // Refreshes for GameManager::Language: the font, then the text.
    void SetLanguage();
    // Fills the widget with the key's text in `lang`.
    void SetText();
    // Shows another key at once; the key already shown changes nothing.
    void SetLocalizationKey(const std::string& key);

    // The face a language's texts take from GameCanvas::Fonts (Korean,
    // Chinese, Japanese), or nullptr when they keep the widget's own.
    static const std::string* LanguageFace(std::string_view language, const std::vector<std::string>& fonts);

private:
    void FollowLanguage();
    void ApplyFont();

    ew::Ref<ew::Text> _text;
    std::string _font;
    float _fontSize = 0.0f;
};
