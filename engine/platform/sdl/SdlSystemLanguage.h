#pragma once
// SdlSystemLanguage: the desktop's answer to SystemLanguage::Query. The
// process's locale comes first (LC_ALL, LC_MESSAGES, LANG: what the player
// set for this program); when it says nothing (unset, "C" or "POSIX"), the
// system's preferred languages through SDL (the desktop's own setting on
// systems that keep one outside the environment).
//
//   ew::SystemLanguage::SetSource(&ew::SdlSystemLanguage);   // SdlPlatform::Open does it
//
// Bad input: none to speak of; "" when neither knows, and SDL's own failure
// to answer is not an error (the game then starts in English).

#include <string>

namespace ew {

std::string SdlSystemLanguage();

}  // namespace ew
