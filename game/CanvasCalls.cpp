/*
 * Forwards each request from game code to the one installed CanvasListener and does nothing when
 * there is none. The pointer is static and not owned: Install sets it, and whoever installed a
 * listener must take it out before the listener dies. Calls run straight through on the caller's
 * stack, with no queue, so a request made before a listener is installed is lost, not replayed
 * later. Calls that return a value answer false or 0 without a listener, which callers read as
 * "nothing happened".
 */
#include "game/CanvasCalls.h"

// "The canvas is there" and "the calls reach it" are one fact: the canvas
// installs itself as it sets GameManager::CanvasGame and leaves as it clears it.
bool CanvasCalls::Present() {
    return listener_ != nullptr;
}

// The canvas installs itself as the listener; without one (a level scene on
// its own) the calls are taken silently.
void CanvasCalls::PlaySound(int32_t number, float volume, bool muteMusic, bool loop) {
    if (listener_) listener_->PlaySound(number, volume, muteMusic, loop);
}
void CanvasCalls::AddSound(int32_t number, float volume, bool muteMusic, bool loop) {
    if (listener_) listener_->StartAddSound(number, volume, muteMusic, loop);
}
// The null test comes first and && stops there, so a missing listener is never dereferenced. The
// other bool calls below follow the same pattern.
bool CanvasCalls::CheckSound(int32_t number) {
    return listener_ != nullptr && listener_->CheckSound(number);
}
void CanvasCalls::Restart(bool afterDeath) {
    if (listener_) listener_->Restart(afterDeath);
}
// Pass a float here: Restart(1.5f) matches exactly, while the double 1.5 converts equally well to
// bool and to float, so that call does not compile. The listener's method has its own name,
// RestartAfter, and needs no such care.
void CanvasCalls::Restart(float seconds) {
    if (listener_) listener_->RestartAfter(seconds);
}
bool CanvasCalls::SetDialog(int32_t number) {
    return listener_ != nullptr && listener_->SetDialog(number);
}
void CanvasCalls::SetInterfaceVisible() {
    if (listener_) listener_->SetInterfaceVisible();
}
void CanvasCalls::SetInterfaceVisibleAllWorlds() {
    if (listener_) listener_->SetInterfaceVisibleAllWorlds();
}
void CanvasCalls::PlayVoice(const std::string& name, float volume) {
    if (listener_) listener_->PlayVoice(name, volume);
}
void CanvasCalls::DeleteVoices() {
    if (listener_) listener_->DeleteVoices();
}
void CanvasCalls::MuteAllSoundForDialog() {
    if (listener_) listener_->MuteAllSoundForDialog();
}
void CanvasCalls::NormalizeAllSoundForDialog() {
    if (listener_) listener_->NormalizeAllSoundForDialog();
}
void CanvasCalls::ChangeVoices() {
    if (listener_) listener_->ChangeVoices();
}
void CanvasCalls::AmuletChangeColor(bool rotateRight, const ew::Color& oldColor) {
    if (listener_) listener_->AmuletChangeColor(rotateRight, oldColor);
}
void CanvasCalls::AmuletAddOrb(const ew::Color& orbColor) {
    if (listener_) listener_->AmuletAddOrb(orbColor);
}
void CanvasCalls::FireflyColorVisible(const ew::Color& color, bool changeOrb) {
    if (listener_) listener_->FireflyColorVisible(color, changeOrb);
}
void CanvasCalls::FireflyColorInvisible() {
    if (listener_) listener_->FireflyColorInvisible();
}
void CanvasCalls::FireflyHintEnable(int32_t state) {
    if (listener_) listener_->FireflyHintEnable(state);
}
void CanvasCalls::FireflyHintDisable() {
    if (listener_) listener_->FireflyHintDisable();
}
bool CanvasCalls::IsAmuletShown() {
    return listener_ != nullptr && listener_->IsAmuletShown();
}
void CanvasCalls::SetTrainingOff() {
    if (listener_) listener_->SetTrainingOff();
}
void CanvasCalls::DeleteLoopedSounds() {
    if (listener_) listener_->DeleteLoopedSounds();
}
void CanvasCalls::SetLevelEndPanel() {
    if (listener_) listener_->SetLevelEndPanel();
}
void CanvasCalls::SetMap() {
    if (listener_) listener_->SetMap();
}
void CanvasCalls::GallerySetArchive(int32_t archiveNum, bool buttonsActive) {
    if (listener_) listener_->GallerySetArchive(archiveNum, buttonsActive);
}
void CanvasCalls::GallerySetImage(int32_t num) {
    if (listener_) listener_->GallerySetImage(num);
}
void CanvasCalls::CookiesCountText(const std::string& text) {
    if (listener_) listener_->CookiesCountText(text);
}
void CanvasCalls::SetMenu() {
    if (listener_) listener_->SetMenu();
}
void CanvasCalls::SetTraining(int32_t num) {
    if (listener_) listener_->SetTraining(num);
}
// 0 stands both for no listener and for a listener that has no limit for the level, so a caller
// cannot tell the two apart.
int32_t CanvasCalls::LevelTimeLimit(int32_t world, int32_t level) {
    return listener_ ? listener_->LevelTimeLimit(world, level) : 0;
}

bool CanvasCalls::UndoMove() {
    return listener_ != nullptr && listener_->UndoMove();
}

// Only asks, through a const method of the listener, whereas UndoMove acts and reports whether it
// did.
bool CanvasCalls::CanUndoMove() {
    return listener_ != nullptr && listener_->CanUndoMove();
}
