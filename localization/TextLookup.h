#pragma once
// TextLookup: the text of a key in the current language, for code that fills
// its widgets itself (GameCanvas::getLocalization forwards here):
//
//   widget.SetText(GameCanvas::getLocalization("LANGUAGE_NAME"));
//   if (TextLookup::Has("TRAINING_1_3")) ...
//
// It reads GameManager::LocalizeText and GameManager::Language. There is no
// fallback to another language: a missing text is plain to see on screen.
//
// Bad input: a key the table lacks logs "!!! В локализации нет ключа <key>"
// and returns "!!! В локализации нет ключа <key> !!! "; a key without a text
// in the current language logs "!!! В локализации для ключа <key> нет языка
// <language>" and returns "!!! В локализации для ключа <key> нет языка
// <language> !!! ". Keys are compared exactly (case matters).

#include <string>
#include <string_view>

class TextLookup {
public:
    TextLookup() = delete;

    static std::string Get(const std::string& key);
    // Whether the table has the key at all (with or without texts).
    static bool Has(const std::string& key);
    // `pattern` with "{0}" and "{1}" replaced by `first` and `second`.
    static std::string Format(std::string_view pattern, std::string_view first, std::string_view second = {});
};
