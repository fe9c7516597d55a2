#pragma once
// TextTarget: the text widget that a Localize component (or the settings
// panel's language name) fills, seen through the six calls the game's texts
// need. FindOn gives the widget on an object, or nullptr when it has none;
// the interface's text component is found this way, and a test can install
// a finder of its own (SetFinder) to watch what the texts would show.
//
//   std::unique_ptr<TextTarget> widget = TextTarget::FindOn(gameObject());
//   if (widget && widget->Exists()) widget->SetText("Jouer");
//
// Bad input: a widget destroyed after it was found reads as absent
// (Exists() false), and its setters then do nothing.

#include <memory>
#include <string>

namespace ew {
class GameObject;
}

class TextTarget {
public:
    virtual ~TextTarget() = default;

    virtual bool Exists() const = 0;
    virtual std::string text() const = 0;
    virtual void SetText(std::string utf8) = 0;
    virtual std::string font() const = 0;
    virtual void SetFont(std::string fontName) = 0;
    virtual float fontSize() const = 0;
    virtual void SetFontSize(float size) = 0;

    using Finder = std::unique_ptr<TextTarget> (*)(ew::GameObject& object);
    // The text widget on `object`, or nullptr.
    static std::unique_ptr<TextTarget> FindOn(ew::GameObject& object);
    // Replaces the way widgets are found; nullptr goes back to the interface's
    // text component. Returns the previous finder.
    static Finder SetFinder(Finder finder);
};
