#pragma once
// WebPageOptions: what the page's address asks of the game, from its query
// string (location.search):
//
//   ?level=Level-1-3     open that level instead of the first scene
//   ?dpr=2               draw at most 2 device pixels per CSS pixel
//   ?echo-input          log every touch, click and key the game receives
//                        (the browser test reads these lines)
//
//   auto options = ew::WebPageOptions::Parse("?level=Level-1-3&dpr=1.5");
//
// Values are URL-decoded (%xx and '+'). Bad input: an unknown name is ignored;
// a dpr that is not a positive number is ignored with a warning in the log
// (the full device ratio is used); the last of repeated names wins.

#include <string>
#include <string_view>

namespace ew {

struct WebPageOptions {
    std::string level;
    double dprCap = 0.0;  // 0: no cap
    bool echoInput = false;

    static WebPageOptions Parse(std::string_view query);
    // "%41+b" -> "A b"; a broken escape stays as written.
    static std::string Decode(std::string_view text);
};

}  // namespace ew
