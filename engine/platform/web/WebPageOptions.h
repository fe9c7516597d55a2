#pragma once
// WebPageOptions: what the page's address asks of the game, from its query
// string (location.search):
//
//   ?level=Level-1-3     open that level instead of the first scene
//   ?dpr=2               draw at most 2 device pixels per CSS pixel
//   ?samples=0           multisampling of the picture, 0..4 (default: the
//                        renderer's 4); small pixels need less of it
//   ?echo-input          log every touch, click and key the game receives
//                        (the browser test reads these lines)
//   ?panel=SamplePanel   show an interface prefab over the level (to look at it)
//   ?no-training         any other name without a value is a switch the game
//                        reads itself (this one: no training cards; ?no-film:
//                        the main menu at once, without the opening film)
//
//   auto options = ew::WebPageOptions::Parse("?level=Level-1-3&dpr=1.5");
//
// Values are URL-decoded (%xx and '+'). Bad input: an unknown name is ignored;
// a dpr that is not a positive number, or samples that are not a whole number
// from 0 to 4, are ignored with a warning in the log (the defaults are used);
// the last of repeated names wins.

#include <string>
#include <string_view>
#include <vector>

namespace ew {

struct WebPageOptions {
    std::string level;
    double dprCap = 0.0;  // 0: no cap
    int samples = -1;     // -1: the renderer's default
    bool echoInput = false;
    std::string panel;
    // Every other name given without a value ("?no-training"): switches the
    // game reads for itself.
    std::vector<std::string> switches;
    bool Has(std::string_view name) const;

    static WebPageOptions Parse(std::string_view query);
    // "%41+b" -> "A b"; a broken escape stays as written.
    static std::string Decode(std::string_view text);
};

}  // namespace ew
