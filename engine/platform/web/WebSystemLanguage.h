#pragma once
// WebSystemLanguage: the browser's answer to SystemLanguage::Query, the
// page's navigator.language ("ru", "pt-BR", "zh-CN"): the language the
// player's phone or browser is set to.
//
//   ew::SystemLanguage::SetSource(&ew::WebSystemLanguage);   // WebPlatform::Open does it
//
// Bad input: a browser that hides the language (or has none) gives "", and
// the game starts in English. Browser builds only.

#include <string>

namespace ew {

std::string WebSystemLanguage();

}  // namespace ew
