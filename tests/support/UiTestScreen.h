#pragma once
// UiTestScreen: interface widgets placed by screen pixels for tests: a
// canvas whose reference resolution is the screen's (one unit, one pixel)
// and images on it by their bottom-left corner and size.
//
//   ew::GameObject& button = UiTestScreen::Rect(world, 20, 20, 120, 120);   // catches touches there

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

class UiTestScreen {
public:
    // The test canvas of this world, made on first use.
    static ew::GameObject& Canvas(ew::World& world) {
        if (ew::GameObject* found = world.Find("Test Canvas")) return *found;
        ew::GameObject& object = world.CreateObject("Test Canvas");
        auto& canvas = object.AddComponent<ew::Canvas>();
        canvas.referenceWidth = static_cast<float>(ew::Input::ScreenWidth());
        canvas.referenceHeight = static_cast<float>(ew::Input::ScreenHeight());
        return object;
    }

    static ew::GameObject& Rect(ew::World& world, float x, float y, float width, float height,
                                const std::string& name = "Widget") {
        ew::GameObject& object = world.CreateObject(name, &Canvas(world).transform());
        object.AddComponent<ew::RectTransform>().Place({0, 0}, {0, 0}, {x, y}, {width, height});
        object.AddComponent<ew::UiImage>();
        return object;
    }
};
