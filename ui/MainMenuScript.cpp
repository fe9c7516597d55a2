/*
 * Runs the main menu: it lays out the buttons for a wide or tall screen, aims the camera at the
 * room and starts, continues or leaves the game. Awake does the setup that stays fixed, OnEnable
 * repeats what may have changed since the menu was last open, and Update follows a turned screen
 * and waits for the room. Two members link these steps: _layout remembers the arrangement in use,
 * and _placed tells whether the camera still has to be aimed. The button methods set up the
 * progress record and GameManager first and then hand over to the canvas.
 */
#include "ui/MainMenuScript.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "progress/SaveLoadScript.h"
#include "ui/PanelControls.h"

using PanelControls::Canvas;
using PanelControls::SetShown;

void MainMenuScript::DescribeFields(ew::FieldTable& f) {
    f.Add("Version", Version);
    f.Add("Desktop", Desktop);
    f.Add("Mobile", Mobile);
    f.Add("Column", Column);
    f.Add("Links", Links);
    f.Add("ContinueButton", ContinueButton);
    f.Add("NewGameButton", NewGameButton);
    f.Add("ExitButton", ExitButton);
    f.Add("VersionNumber", VersionNumber);
    f.Add("VkUrl", VkUrl);
    f.Add("FacebookUrl", FacebookUrl);
    f.Add("TwitterUrl", TwitterUrl);
    f.Add("SteamUrl", SteamUrl);
    f.Add("SoundDesignerUrl", SoundDesignerUrl);
    f.Add("OurNewGameUrl", OurNewGameUrl);
    f.Add("VkButton", VkButton);
    f.Add("FacebookButton", FacebookButton);
    f.Add("TwitterButton", TwitterButton);
    f.Add("SteamButton", SteamButton);
    f.Add("SoundDesignerButton", SoundDesignerButton);
    f.Add("OurNewGameButton", OurNewGameButton);
}

// The menu's buttons reach these methods by the string, so the names must stay in step with the
// layout.
void MainMenuScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("Continue", [this] { Continue(); });
    t.Add("Play", [this] { Play(); });
    t.Add("CreateNewGame", [this] { CreateNewGame(); });
    t.Add("Settings", [this] { Settings(); });
    t.Add("Gallery", [this] { Gallery(); });
    t.Add("Credits", [this] { Credits(); });
    t.Add("Exit", [this] { Exit(); });
    t.Add("ButtonVk", [this] { ButtonVk(); });
    t.Add("ButtonFacebook", [this] { ButtonFacebook(); });
    t.Add("ButtonTwitter", [this] { ButtonTwitter(); });
    t.Add("ButtonSteam", [this] { ButtonSteam(); });
    t.Add("ButtonSoundDesigner", [this] { ButtonSoundDesigner(); });
    t.Add("ButtonOurNewGame", [this] { ButtonOurNewGame(); });
}

void MainMenuScript::Awake() {
    SetShown(Version, true);
    SetShown(Mobile, true);
    SetShown(Desktop, false);
    // A page cannot end itself: no quit button in the browser.
    SetShown(ExitButton, ew::Application::CanQuit());
    // The column fits the buttons that show (no gap where quit would be).
    PanelControls::FitFrame(Column, kColumnTop, kColumnSpacing, kColumnBottom);
    if (ew::GameObject* version = Version.get()) {
        if (auto* text = version->GetComponent<ew::Text>()) text->SetText("v" + VersionNumber);
    }
    ShowLinks();
}

// Shows the link buttons that have an address, packs them into centred rows and wires the arrow
// keys between them. Called after the quit button is shown or hidden, and it links the first row
// with that button.
void MainMenuScript::ShowLinks() {
    // The order here is the order on screen, left to right and then down.
    const std::pair<const std::string*, ew::GameObject*> links[] = {
        {&VkUrl, VkButton.get()},
        {&FacebookUrl, FacebookButton.get()},
        {&TwitterUrl, TwitterButton.get()},
        {&SteamUrl, SteamButton.get()},
        {&SoundDesignerUrl, SoundDesignerButton.get()},
        {&OurNewGameUrl, OurNewGameButton.get()}};
    // Holds just the visible buttons, so a link without an address leaves no hole in the rows or
    // in the key navigation.
    std::vector<ew::GameObject*> shown;
    for (const auto& [url, button] : links) {
        if (!button) continue;
        button->SetActive(!url->empty());
        if (!url->empty()) shown.push_back(button);
    }
    SetShown(Links, !shown.empty());
    const auto count = static_cast<int>(shown.size());
    // Gives nullptr outside the list, which as a neighbour means there is nowhere to go in that
    // direction.
    const auto at = [&](int i) { return i >= 0 && i < count ? shown[static_cast<std::size_t>(i)] : nullptr; };
    for (int i = 0; i < count; ++i) {
        const int row = i / kLinksPerRow, column = i % kLinksPerRow;
        // The last row may be shorter and is centred by its own count. With rows of three, five
        // buttons give 3 and 2: the first row sits at -1, 0 and 1 steps from the middle, the
        // second at -0.5 and 0.5.
        const int inRow = std::min(kLinksPerRow, count - row * kLinksPerRow);
        if (auto* rect = shown[static_cast<std::size_t>(i)]->GetComponent<ew::RectTransform>())
            rect->anchoredPosition =
                ew::Vector2((static_cast<float>(column) - (inRow - 1) * 0.5f) * kLinkStep,
                            kLinkTop - static_cast<float>(row) * kLinkRowStep);
        auto* button = shown[static_cast<std::size_t>(i)]->GetComponent<ew::Button>();
        if (!button) continue;
        // The neighbours set below are the ones to be used, so the navigation is switched to
        // explicit.
        button->navigation = ew::NavigationMode::Explicit;
        button->selectOnLeft = column > 0 ? at(i - 1) : nullptr;
        button->selectOnRight = column + 1 < inRow ? at(i + 1) : nullptr;
        // Up from the first row is the column's last button (a hidden quit
        // is passed over to the one above it).
        button->selectOnUp = row > 0 ? at(i - kLinksPerRow) : ExitButton.get();
        // Down to the one below, or the last of a shorter row below.
        const bool rowBelow = (row + 1) * kLinksPerRow < count;
        // With rows of three and five buttons, the third (i = 2) would lead to 5, which does not
        // exist, and is held to 4, the last one.
        button->selectOnDown = rowBelow ? at(std::min(i + kLinksPerRow, count - 1)) : nullptr;
    }
    // The way back down from quit to the first link; nullptr when no link shows.
    if (auto* exit = ExitButton ? ExitButton->GetComponent<ew::Button>() : nullptr)
        exit->selectOnDown = at(0);
}

// _placed is cleared by hand because FitLayout returns early when the screen's shape is unchanged,
// and the camera may have been moved since the menu was last open. The save is checked again for
// the same reason: one may have appeared in the meantime.
void MainMenuScript::OnEnable() {
    _placed = false;
    FitLayout();
    PlaceCamera();
    CheckSave();
}

void MainMenuScript::PlaceCamera() {
    // The rig is the parent of the scene's camera (or the camera itself).
    ew::GameObject* camera = world() ? world()->FindWithTag(Tags::MainCamera) : nullptr;
    // _placed stays false here, so Update tries again.
    if (!camera) return;
    ew::Transform* rig = camera->transform().parent();
    // The rig is moved rather than the camera, which keeps the camera's own offset within it.
    camTr = rig ? &rig->gameObject() : camera;
    camTr->transform().SetPosition(ew::Vector3(kCamX, kCamY, kCamZ));
    const bool tall = Tall();
    camTr->transform().SetEulerAngles(
        ew::Vector3(tall ? kTallPitch : kCamPitch, tall ? kTallYaw : kCamYaw, 0.0f));
    // Wider than a level's view: the room around the raccoon.
    if (auto* lens = camera->GetComponent<ew::Camera>()) lens->fieldOfView = kFieldOfView;
    // The view counts as placed only once the room exists. Until then Update sets it again at
    // every call, so a room scene that arrives late still gets the menu's view.
    _placed = world()->FindWithTag("Room") != nullptr;
}

// A square screen counts as wide.
bool MainMenuScript::Tall() const {
    return ew::Input::ScreenHeight() > ew::Input::ScreenWidth();
}

// Cheap enough to call from every Update: it does work only when the shape differs from the one
// last laid out, 1 for tall and 0 for wide.
void MainMenuScript::FitLayout() {
    const int layout = Tall() ? 1 : 0;
    if (layout == _layout) return;
    _layout = layout;
    // Both anchors and the pivot share one point, so the position is a plain offset from it: on a
    // tall screen 230 above the middle of the bottom edge, on a wide one 56 in from the left edge
    // and 10 below the middle.
    if (auto* column = Column ? Column->GetComponent<ew::RectTransform>() : nullptr) {
        const ew::Vector2 anchor = layout ? ew::Vector2(0.5f, 0.0f) : ew::Vector2(0.0f, 0.5f);
        column->anchorMin = column->anchorMax = column->pivot = anchor;
        column->anchoredPosition = layout ? ew::Vector2(0.0f, 230.0f) : ew::Vector2(56.0f, -10.0f);
    }
    // Tall: 40 above the middle of the bottom edge, under the column. Wide: the bottom right
    // corner, 40 in and 30 up.
    if (auto* links = Links ? Links->GetComponent<ew::RectTransform>() : nullptr) {
        const ew::Vector2 anchor = layout ? ew::Vector2(0.5f, 0.0f) : ew::Vector2(1.0f, 0.0f);
        links->anchorMin = links->anchorMax = links->pivot = anchor;
        links->anchoredPosition = layout ? ew::Vector2(0.0f, 40.0f) : ew::Vector2(-40.0f, 30.0f);
    }
    // The camera's pitch and yaw depend on the shape too, so it has to be aimed again.
    _placed = false;
}

void MainMenuScript::Start() {
    _camState = CamState::Game;
    CheckSave();
}

void MainMenuScript::CheckSave() {
    ew::Button* continueButton = ContinueButton.get();
    const bool saved = SaveLoadScript::SaveExists();
    if (continueButton) continueButton->SetInteractable(saved);
    // Keys and a pad start on continue with a save, else on the new game.
    ew::GameObject* first = saved && continueButton ? &continueButton->gameObject() : NewGameButton.get();
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        events->SetFirstSelectedGameObject(first);
        ew::GameObject* selected = events->currentSelectedGameObject();
        // A selection the player has made is kept. It is replaced only when there is none, when it
        // is hidden, or when it is the continue button and no save exists to continue.
        if (!selected || !selected->activeInHierarchy() ||
            (continueButton && selected == &continueButton->gameObject() && !saved))
            events->SetSelectedGameObject(first);
    }
}

void MainMenuScript::Update() {
    // A turned screen lays the menu out again; the room comes with its
    // scene, after the menu showed: the view once more.
    FitLayout();
    if (!_placed) PlaceCamera();
    if (!ew::Input::GetButtonDown(GameCanvas::Cancel)) return;
    GameCanvas* canvas = Canvas();
    // With a panel open over the menu, cancel must not quit the game.
    if (canvas && canvas->IsMenuPanelOpen()) return;
    // The same key is used outside the menu as well, so it quits only in the main menu state.
    if (GameManager::GameState != States::MainMenu) return;
    Exit();
}

void MainMenuScript::PlayClick() {
    if (GameCanvas* canvas = Canvas())
        canvas->PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false,
                          false);
}

void MainMenuScript::Continue() {
    // The latest stored state, whatever was read at start.
    SaveLoadScript::Load();
    PlayClick();
    // Both values are set before EnterGame, so the canvas finds them ready. World 0 is the hub.
    GameManager::IsLoaded = true;
    GameManager::OldActiveWorld = 0;
    if (GameCanvas* canvas = Canvas()) canvas->EnterGame();
}

// Without a save there is nothing to lose and the new game starts at once; CreateNewGame plays the
// click itself. With a save only the confirmation opens, and the record is not touched here.
void MainMenuScript::Play() {
    if (!SaveLoadScript::SaveExists()) {
        CreateNewGame();
        return;
    }
    PlayClick();
    if (GameCanvas* canvas = Canvas()) {
        if (ew::GameObject* confirm = canvas->GetNewGameConfirm()) confirm->SetActive(true);
    }
}

// Asks nothing, so Play is the way in when a save may exist. It differs from Continue in creating
// the record instead of loading it.
void MainMenuScript::CreateNewGame() {
    SaveLoadScript::SaveCreate();
    PlayClick();
    GameManager::IsLoaded = true;
    GameManager::OldActiveWorld = 0;
    if (GameCanvas* canvas = Canvas()) canvas->EnterGame();
}

void MainMenuScript::Settings() {
    if (GameCanvas* canvas = Canvas()) canvas->Settings();
}

void MainMenuScript::Gallery() {
    PlayClick();
    if (GameCanvas* canvas = Canvas()) canvas->Gallery(0);
}

void MainMenuScript::Credits() {
    PlayClick();
    if (GameCanvas* canvas = Canvas()) canvas->Credits();
}

void MainMenuScript::Exit() {
    PlayClick();
    ew::Application::Quit();
}

void MainMenuScript::OpenLink(const std::string& url) {
    // A link without an address is not shown; nothing to open.
    if (url.empty()) return;
    PlayClick();
    ew::Application::OpenURL(url);
}

// The actions in the event table take no argument, so each link needs its own method to pass its
// address on to OpenLink.
void MainMenuScript::ButtonVk() {
    OpenLink(VkUrl);
}
void MainMenuScript::ButtonFacebook() {
    OpenLink(FacebookUrl);
}
void MainMenuScript::ButtonTwitter() {
    OpenLink(TwitterUrl);
}
void MainMenuScript::ButtonSteam() {
    OpenLink(SteamUrl);
}
void MainMenuScript::ButtonSoundDesigner() {
    OpenLink(SoundDesignerUrl);
}
void MainMenuScript::ButtonOurNewGame() {
    OpenLink(OurNewGameUrl);
}
