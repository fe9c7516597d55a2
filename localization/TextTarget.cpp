#include "localization/TextTarget.h"

namespace {

// Until the interface's text component exists, objects carry no text widget
// that the game can fill.
std::unique_ptr<TextTarget> FindInterfaceText(ew::GameObject& /*object*/) {
    return nullptr;
}

TextTarget::Finder& CurrentFinder() {
    static TextTarget::Finder finder = &FindInterfaceText;
    return finder;
}

}  // namespace

std::unique_ptr<TextTarget> TextTarget::FindOn(ew::GameObject& object) {
    return CurrentFinder()(object);
}

TextTarget::Finder TextTarget::SetFinder(Finder finder) {
    Finder previous = CurrentFinder();
    CurrentFinder() = finder ? finder : &FindInterfaceText;
    return previous;
}
