// The interface redoes work only when something changed: a still canvas is
// neither laid out nor built again, and every change a player can make shows
// on the next frame exactly as a canvas built from nothing would show it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace ew {
namespace {

// A level display in small: a panel with a fade group, a frame that fills
// it, an icon, a label and a button, a picture, a hidden card, a pause
// button in the safe area, a second canvas above.
struct Display {
    // The world owns the objects; the pointers below merely point into it and are good for as long
    // as this Display lives.
    World world;
    Canvas* canvas = nullptr;
    Canvas* overlay = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* frame = nullptr;  // stretched inside the panel: follows its size
    CanvasGroup* group = nullptr;
    UiImage* icon = nullptr;
    Text* label = nullptr;
    Button* button = nullptr;
    RawImage* picture = nullptr;
    GameObject* card = nullptr;
    Text* overlayText = nullptr;

    // Builds the whole interface in code and then lets it settle, so a test that reads the
    // counters straight afterwards starts from a finished picture. Input is static state shared
    // between tests, which is why it is reset before anything is pushed.
    Display() {
        Input::Reset();
        AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
        world.System<InputSystem>();
        // The size arrives as an input event like a player's resize would, so it is taken in by
        // the frames that Settle runs at the end.
        Input::Push(InputEvent::WindowSize(1280, 720));
        GameObject& root = world.CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        panel = &Child("Panel", root.transform());
        // Anchor and pivot are both the top left corner and y grows upward, so (20, -20) puts the
        // panel 20 in from the left and 20 down from the top.
        panel->Place({0, 1}, {0, 1}, {20, -20}, {400, 160});
        group = &panel->gameObject().AddComponent<CanvasGroup>();
        frame = &Child("Frame", panel->transform());
        frame->Stretch(4, 4, 4, 4);
        frame->gameObject().AddComponent<UiImage>().sprite = "panel";
        RectTransform& iconRect = Child("Icon", frame->transform());
        iconRect.Place({0, 0.5f}, {0, 0.5f}, {10, 0}, {48, 48});
        icon = &iconRect.gameObject().AddComponent<UiImage>();
        icon->sprite = "icon-cookie";
        RectTransform& labelRect = Child("Label", frame->transform());
        labelRect.Place({0, 0.5f}, {0, 0.5f}, {70, 0}, {200, 48});
        label = &labelRect.gameObject().AddComponent<Text>();
        label->SetText("3/5");
        RectTransform& buttonRect = Child("Button", root.transform());
        // Held to the lower right corner: on a 1280 by 720 canvas the button spans x 1140 to 1260
        // and y 20 to 140. The "button pressed" case below aims at its middle, (1200, 80), so the
        // two must be changed together.
        buttonRect.Place({1, 0}, {1, 0}, {-20, 20}, {120, 120});
        buttonRect.gameObject().AddComponent<UiImage>().sprite = "button-normal";
        button = &buttonRect.gameObject().AddComponent<Button>();
        RectTransform& pictureRect = Child("Picture", root.transform());
        pictureRect.Place({0.5f, 0}, {0.5f, 0}, {0, 20}, {64, 64});
        picture = &pictureRect.gameObject().AddComponent<RawImage>();
        RectTransform& cardRect = Child("Card", root.transform());
        cardRect.Stretch(100, 100, 100, 100);
        cardRect.gameObject().AddComponent<UiImage>().sprite = "panel";
        card = &cardRect.gameObject();
        // Hidden from the start, so that the "panel shown" case has something to switch on.
        card->SetActive(false);
        RectTransform& safe = Child("Safe", root.transform());
        safe.gameObject().AddComponent<SafeArea>();
        RectTransform& pause = Child("Pause", safe.transform());
        pause.Place({1, 1}, {1, 1}, {-10, -10}, {60, 60});
        pause.gameObject().AddComponent<UiImage>().sprite = "button-normal";
        GameObject& top = world.CreateObject("Overlay");
        overlay = &top.AddComponent<Canvas>();
        // Puts this canvas above the first one; the "canvas order" case later drops it to -5 to
        // swap the two.
        overlay->sortOrder = 5;
        RectTransform& topText = Child("Title", top.transform());
        topText.Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {600, 60});
        overlayText = &topText.gameObject().AddComponent<Text>();
        overlayText->SetText("Level 1");
        Settle();
    }
    // Insets and input are static and outlive the world. Without this clean-up the "safe area"
    // case would leave its insets behind for the next Display. The body runs before the members
    // go, so the world still exists here.
    ~Display() {
        UiScreen::SetSafeAreaInsets({});
        Input::Reset();
    }
    // A copy's pointers would still lead into the first display's world, so copying is ruled out.
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Makes an object under the parent and gives it a RectTransform with its default placing; the
    // caller then places or stretches it.
    RectTransform& Child(const char* name, Transform& parent) {
        return world.CreateObject(name, &parent).AddComponent<RectTransform>();
    }
    UiSystem& ui() { return world.System<UiSystem>(); }
    void Frame() { world.Frame(1.0 / 60.0); }
    // Three frames rather than one, so that work left over from building the interface is done
    // before anything is measured.
    void Settle() {
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    // Digest of the list the last frame left behind. It does no layout or building itself, so a
    // change shows here only after Frame has run.
    std::uint64_t Shown() { return UiSystem::Digest(ui().lastList()); }
    // What a system that remembers nothing builds from the same interface.
    std::uint64_t FromNothing() {
        // Forget first, then lay out, then build: the rectangles have to be fresh before quads are
        // made from them. The result goes into a local list, leaving the one that Shown reads
        // alone. This forces work, so tests compare the counters before they call it.
        ui().Invalidate();
        ui().Layout();
        UiDrawList list;
        ui().Build(list);
        return UiSystem::Digest(list);
    }
};

// The counters prove that no work was done, the digest that the picture stayed. Comparing with a
// rebuild at the end rules out a picture that is steady but stale.
TEST(UiChangeTest, AStillInterfaceIsNeitherLaidOutNorBuiltAgain) {
    Display d;
    // Taken after the constructor has settled the display, so the work of the first frames is not
    // counted.
    const std::uint64_t layouts = d.ui().layoutsMade(), builds = d.ui().canvasesBuilt();
    const std::uint64_t shown = d.Shown();
    for (int i = 0; i < 10; ++i)
        d.Frame();
    EXPECT_EQ(d.ui().layoutsMade(), layouts);
    EXPECT_EQ(d.ui().canvasesBuilt(), builds);
    EXPECT_EQ(d.Shown(), shown);
    EXPECT_EQ(d.FromNothing(), shown) << "what is kept is what would be built";
}

// Runs a table of changes, each on a display of its own. A case passes when the picture differs
// after one frame, when layout ran exactly if expected, and when a rebuild from nothing gives the
// same digest. A new way to change the interface belongs here as a new row.
TEST(UiChangeTest, EveryChangeShowsOnTheNextFrameAsIfBuiltFromNothing) {
    struct Case {
        const char* name;
        // Gets the display as an argument because the display is made afresh inside the loop, long
        // after this table is built.
        std::function<void(Display&)> change;
        bool relayout;  // whether the change moves something (else only quads change)
    };
    // Made once outside the table; the lambda holds its own shared pointer, so the texture stays
    // alive through the loop.
    auto texture = std::make_shared<Texture>(4, 4, TextureFormat::Rgba8);
    const std::vector<Case> cases = {
        {"SetText", [](Display& d) { d.label->SetText("4/5"); }, false},
        {"SetFontSize", [](Display& d) { d.label->SetFontSize(40); }, false},
        {"text field: alignment", [](Display& d) { d.label->alignment = TextAnchor::MiddleRight; }, false},
        {"text field: outline", [](Display& d) { d.label->outline = true; }, false},
        {"SetColor", [](Display& d) { d.icon->SetColor(Color(1, 0, 0, 1)); }, false},
        {"color field", [](Display& d) { d.icon->color.a = 0.25f; }, false},
        {"sprite field", [](Display& d) { d.icon->sprite = "icon-key"; }, false},
        {"fill field",
         [](Display& d) {
             // Plain field writes with no setter call: nothing is told at this moment, and the
             // next frame has to find the difference itself.
             d.icon->type = ImageType::Filled;
             d.icon->fillAmount = 0.5f;
         },
         false},
        {"raw image texture", [texture](Display& d) { d.picture->texture = texture; }, false},
        {"button switched off", [](Display& d) { d.button->SetInteractable(false); }, false},
        {"button pressed",
         [](Display&) {
             // The middle of the button's rectangle. Only its look changes while it is held, so no
             // layout is expected.
             Input::Push(InputEvent::MouseDown(0, {1200, 80}));
         },
         false},
        {"SetAlpha (a fade step)", [](Display& d) { d.group->SetAlpha(0.5f); }, true},
        {"alpha field", [](Display& d) { d.group->alpha = 0.0f; }, true},
        {"SetAnchoredPosition",
         [](Display& d) {
             d.panel->SetAnchoredPosition({60, -60});
         },
         true},
        {"parent's size drives the frame",
         [](Display& d) {
             // From 400 by 160 to 600 by 200. The frame is not touched, yet being stretched it
             // must come out 200 wider and 40 taller, and the icon and label hang on it in turn.
             d.panel->SetSizeDelta({600, 200});
         },
         true},
        {"anchor field", [](Display& d) { d.panel->anchorMin = Vector2(0, 0.5f); }, true},
        {"Stretch", [](Display& d) { d.frame->Stretch(10, 10, 10, 10); }, true},
        {"scale",
         [](Display& d) {
             // Goes through the Transform and not the RectTransform, so layout has to notice
             // changes made there as well.
             d.panel->transform().SetLocalScale({1.5f, 1.5f, 1});
         },
         true},
        {"turn",
         [](Display& d) {
             d.panel->transform().SetLocalEulerAngles({0, 0, 30});
         },
         true},
        {"panel shown", [](Display& d) { d.card->SetActive(true); }, true},
        {"panel hidden", [](Display& d) { d.panel->gameObject().SetActive(false); }, true},
        {"graphic switched off", [](Display& d) { d.icon->SetEnabled(false); }, true},
        {"moved to another parent",
         [](Display& d) { d.icon->transform().SetParent(&d.canvas->transform(), false); }, true},
        {"graphic added",
         [](Display& d) {
             // The new rectangle is never placed; its default one is enough to alter the picture.
             d.Child("New", d.frame->transform()).gameObject().AddComponent<UiImage>().sprite = "icon-key";
         },
         true},
        {"object destroyed", [](Display& d) { d.world.DestroyImmediate(d.label->gameObject()); }, true},
        {"screen resized", [](Display&) { Input::Push(InputEvent::WindowSize(390, 844)); }, true},
        {"safe area",
         [](Display&) {
             // Belongs to the screen and not to this world. It moves the pause button, which sits
             // under the SafeArea object.
             UiScreen::SetSafeAreaInsets({0, 34, 0, 47});
         },
         true},
        {"canvas reference size", [](Display& d) { d.canvas->referenceWidth = 1920; }, true},
        {"canvas order", [](Display& d) { d.overlay->sortOrder = -5; }, true},
        {"overlay's text (the other canvas)", [](Display& d) { d.overlayText->SetText("Level 2"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new display per case, so no change can hide or help the next one.
        Display d;
        const std::uint64_t before = d.Shown(), layouts = d.ui().layoutsMade();
        c.change(d);
        d.Frame();
        const std::uint64_t shown = d.Shown();
        // Guards the table itself: a change that drew the same picture would make the check
        // against a rebuild pass while proving nothing.
        EXPECT_NE(shown, before) << "the change shows";
        // Checks both ways: a row marked true must raise the counter, by any amount, and a row
        // marked false must leave it where it was.
        EXPECT_EQ(d.ui().layoutsMade() > layouts, c.relayout);
        EXPECT_EQ(d.FromNothing(), shown) << "nothing of the old picture is kept by mistake";
    }
}

// Two promises about cost: work stays within the canvas that changed, and a setter given the value
// already there causes none.
TEST(UiChangeTest, AChangeBuildsOnlyItsOwnCanvasAndAnEqualValueNothing) {
    Display d;
    std::uint64_t builds = d.ui().canvasesBuilt();
    d.overlayText->SetText("Level 2");
    d.Frame();
    // There are two canvases, so a count of plus two would mean the untouched one was built again.
    EXPECT_EQ(d.ui().canvasesBuilt(), builds + 1) << "the display's canvas is kept";
    // Read again after the first change, so the second half starts from zero work.
    builds = d.ui().canvasesBuilt();
    const std::uint64_t layouts = d.ui().layoutsMade();
    // Setting what is already there changes nothing.
    d.overlayText->SetText("Level 2");
    // These setters get back the value just read from the field, so they hold whatever the display
    // was built with.
    d.icon->SetColor(d.icon->color);
    d.group->SetAlpha(d.group->alpha);
    d.panel->SetAnchoredPosition(d.panel->anchoredPosition);
    d.Frame();
    EXPECT_EQ(d.ui().canvasesBuilt(), builds);
    EXPECT_EQ(d.ui().layoutsMade(), layouts);
}

// Looks at the stamps directly, with no frame in between, so the setters alone must move them.
TEST(UiChangeTest, StampsMoveWithEverySetterAndOnlyWhenTheValueChanges) {
    Display d;
    struct Case {
        const char* name;
        // A function and not a number, because the stamp is read again before and after the
        // change.
        std::function<std::uint64_t()> stamp;
        std::function<void()> change;
    };
    // The lambdas below capture these by reference. One display serves the whole table, so changes
    // pile up and a new row must set a value that differs from what the rows above left.
    RectTransform& r = *d.panel;
    CanvasGroup& g = *d.group;
    Text& t = *d.label;
    const std::vector<Case> cases = {
        {"SetAnchorMin", [&] { return r.changeStamp(); },
         [&] {
             r.SetAnchorMin({0.1f, 0.1f});
         }},
        {"SetAnchorMax", [&] { return r.changeStamp(); },
         [&] {
             r.SetAnchorMax({0.9f, 0.9f});
         }},
        {"SetPivot", [&] { return r.changeStamp(); },
         [&] {
             r.SetPivot({0, 0});
         }},
        {"SetAnchoredPosition", [&] { return r.changeStamp(); },
         [&] {
             r.SetAnchoredPosition({1, 2});
         }},
        {"SetSizeDelta", [&] { return r.changeStamp(); },
         [&] {
             r.SetSizeDelta({3, 4});
         }},
        {"Place", [&] { return r.changeStamp(); },
         [&] {
             // Sets several values at once over what the rows above left, such as size (3, 4)
             // becoming (6, 6). The test asks that the stamp grows, not by how much.
             r.Place({0, 0}, {0, 0}, {5, 5}, {6, 6});
         }},
        {"SetAlpha", [&] { return g.changeStamp(); }, [&] { g.SetAlpha(0.3f); }},
        {"SetInteractable", [&] { return g.changeStamp(); }, [&] { g.SetInteractable(false); }},
        {"SetBlocksRaycasts", [&] { return g.changeStamp(); }, [&] { g.SetBlocksRaycasts(false); }},
        {"SetText", [&] { return t.changeStamp(); }, [&] { t.SetText("9/9"); }},
        {"SetFont", [&] { return t.changeStamp(); }, [&] { t.SetFont("CJK"); }},
        {"SetFontSize", [&] { return t.changeStamp(); }, [&] { t.SetFontSize(13); }},
        {"SetColor", [&] { return t.changeStamp(); }, [&] { t.SetColor(Color(0, 0, 1, 1)); }},
        {"SetStateTint", [&] { return t.changeStamp(); },
         [&] { t.SetStateTint(Color(0.5f, 0.5f, 0.5f, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = c.stamp();
        // Guards against a stamp that counts its readers: the comparisons below would then mean
        // nothing.
        EXPECT_EQ(c.stamp(), before) << "looking does not move it";
        c.change();
        const std::uint64_t after = c.stamp();
        EXPECT_GT(after, before);
        // The stamp must stay at its value from the first call, which shows that the setter
        // compares before it marks a change.
        c.change();  // the same value again
        EXPECT_EQ(c.stamp(), after);
    }
}

}  // namespace
}  // namespace ew
