/*
 * Turns text into colours. Parse looks for an exact, lower-case name first and then reads numbers;
 * ParseList keeps the results in order but drops failures, so its list can be shorter than its
 * input and later entries move up.
 */
#include "board/ColorNames.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

bool ColorNames::Parse(std::string_view text, ew::Color& out) {
    struct Named {
        std::string_view name;
        ew::Color color;
    };
    static constexpr Named kNames[] = {
        {"red", {1, 0, 0, 1}},  {"green", {0, 1, 0, 1}},   {"blue", {0, 0, 1, 1}},  {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}, {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}},
    };
    for (const Named& n : kNames) {
        if (n.name == text) {
            out = n.color;
            return true;
        }
    }
    // Three or four numbers separated by spaces.
    const std::string s(text);
    const char* p = s.c_str();
    // Alpha starts at 1, so "0 0 1" gives opaque blue.
    float values[4] = {0, 0, 0, 1};
    int count = 0;
    while (*p != '\0') {
        while (*p == ' ')
            ++p;
        if (*p == '\0') break;
        if (count == 4) return false;
        char* end = nullptr;
        values[count] = std::strtof(p, &end);
        // strtof leaves end at p when it finds no number, as at the x in "1 x 0"; without this
        // test the loop would never advance.
        if (end == p) return false;
        ++count;
        p = end;
    }
    if (count < 3) return false;
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

std::vector<ew::Color> ColorNames::ParseList(const std::vector<std::string>& texts, std::string_view where) {
    std::vector<ew::Color> colors;
    for (const std::string& text : texts) {
        ew::Color c;
        if (Parse(text, c)) {
            colors.push_back(c);
        } else {
            ew::Log::Error(where, ": not a colour: '", text, "'");
        }
    }
    return colors;
}
