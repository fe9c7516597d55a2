/*
 * Keeps a text widget filled in the current language. Enabling and updating compare the language
 * last used with the global one, and a difference runs SetLanguage, which stores the language,
 * picks face and size from it and then writes the table's text. Awake has to come first, because
 * it finds the widget and records the font and size that later switches start from.
 */
#include "localization/Localize.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "localization/LanguageCodes.h"
#include "localization/TextCase.h"

namespace {

// Turkish rules are off whatever the game's language, so "i" in a key gives a plain "I", not a
// dotted capital.
std::string UpperKey(const std::string& key) {
    return TextCase::Upper(key, false);
}

}  // namespace

// lang stays empty in the copy, so its first comparison with a set language differs and fills the
// new widget.
Localize::Localize(const Localize& other)
    : ew::Behaviour(other),
      LocalizeKey(other.LocalizeKey),
      textStyle(other.textStyle),
      prefix(other.prefix),
      postfix(other.postfix) {}

void Localize::DescribeFields(ew::FieldTable& fields) {
    fields.Add("LocalizeKey", LocalizeKey);
    fields.Add("textStyle", textStyle,
               {{"None", TextStyle::None}, {"Upper", TextStyle::Upper}, {"Lower", TextStyle::Lower}});
    fields.Add("prefix", prefix);
    fields.Add("postfix", postfix);
}

void Localize::Awake() {
    _text = GetComponent<ew::Text>();
    if (!_text) ew::Log::Error(gameObject().Name(), ": Localize finds no text widget on its object");
    LocalizeKey = UpperKey(LocalizeKey);
    if (_text) {
        // Read before ApplyFont first changes the widget; read later, they could hold another
        // language's face or the reduced Korean size.
        _font = _text->font();
        _fontSize = _text->fontSize();
    }
}

void Localize::OnEnable() {
    FollowLanguage();
}

void Localize::Start() {
    SetLanguage();
}

void Localize::Update() {
    FollowLanguage();
}

void Localize::FollowLanguage() {
    if (lang != GameManager::Language) SetLanguage();
}

void Localize::SetLanguage() {
    // Stored first because ApplyFont and SetText both read it, and stored even if no text is
    // found, so FollowLanguage does not log the same error every frame.
    lang = GameManager::Language;
    ApplyFont();
    SetText();
}

const std::string* Localize::LanguageFace(std::string_view language, const std::vector<std::string>& fonts) {
    // Chinese and Japanese write the same characters in different forms, and
    // each face holds only its own language's texts: each takes its face.
    std::size_t entry = 0;
    if (language == LanguageCodes::KOREAN) {
        entry = GameCanvas::FONT_KOREAN;
    } else if (language == LanguageCodes::CHINESE) {
        entry = GameCanvas::FONT_CHINESE;
    } else if (language == LanguageCodes::JAPANESE) {
        entry = GameCanvas::FONT_JAPANESE;
    } else {
        return nullptr;
    }
    return entry < fonts.size() ? &fonts[entry] : nullptr;
}

void Localize::ApplyFont() {
    if (!_text) return;
    const GameCanvas* canvas = GameManager::CanvasGame.get();
    // Without a canvas there is no other face to switch to (and the Korean
    // size drop would only shrink the widget's own font).
    const std::string* face = canvas ? LanguageFace(lang, canvas->Fonts) : nullptr;
    _text->SetFont(face ? *face : _font);
    // The drop needs the Korean face itself: 36 becomes 32 with it, but stays 36 when the face is
    // absent.
    const bool korean = face && lang == LanguageCodes::KOREAN;
    _text->SetFontSize(korean ? _fontSize - KOREAN_SIZE_DROP : _fontSize);
}

void Localize::SetText() {
    if (lang.empty()) return;
    if (LocalizeKey.empty()) {
        ew::Log::Error(LocalizeKey, " ключ локализации пуст");
        return;
    }
    const auto entry = GameManager::LocalizeText.find(LocalizeKey);
    if (entry == GameManager::LocalizeText.end()) {
        ew::Log::Error("В словаре нет ключа ", LocalizeKey);
        return;
    }
    const auto& texts = entry->second;
    // Case rules follow the text really shown: an English fallback under Turkish is upper-cased
    // with the plain "I".
    std::string shownLanguage = lang;
    auto text = texts.find(lang);
    if (text == texts.end()) {
        ew::Log::Error("Для ключа локализации ", LocalizeKey, " нет перевода для языка ", lang);
        shownLanguage = std::string(LanguageCodes::FALLBACK);
        text = texts.find(shownLanguage);
        if (text == texts.end()) {
            // No English either: the widget keeps what it shows.
            if (lang != LanguageCodes::FALLBACK)
                ew::Log::Error("Для ключа локализации ", LocalizeKey, " нет перевода для языка ",
                               shownLanguage);
            return;
        }
    }
    if (!_text) return;
    _text->SetText(prefix + ApplyTextStyle(text->second, textStyle, shownLanguage) + postfix);
}

void Localize::SetLocalizationKey(const std::string& key) {
    const std::string upper = UpperKey(key);
    // Awake stores the key in upper case too, so keys differing only in case count as equal.
    if (upper == LocalizeKey) return;
    LocalizeKey = upper;
    SetText();
}
