#include "game/FilmLink.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/film/FilmPlayer.h"
#include "engine/render/RenderTexture.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"

namespace {

const std::string kEnglish = "en_US";

}  // namespace

std::string FilmLink::TitleText(const std::string& key) {
    const auto row = GameManager::LocalizeText.find(key);
    if (row == GameManager::LocalizeText.end()) return {};
    const std::string& language = GameManager::Language.empty() ? kEnglish : GameManager::Language;
    auto text = row->second.find(language);
    if (text == row->second.end() || text->second.empty()) text = row->second.find(kEnglish);
    return text == row->second.end() ? std::string() : text->second;
}

std::string FilmLink::FontFor(const std::string& language) {
    if (language == "cn_CN") return "CJK";
    if (language == "jp_JP") return "Japanese";
    if (language == "kr_KR") return "Korean";
    return "Rounded";
}

void FilmLink::Awake() {
    Hook();
}

std::string FilmLink::FilmAsset(const std::string& film) {
    if (film.find('/') != std::string::npos || film.find(".film") != std::string::npos) return film;
    return "films/" + film + ".film";
}

void FilmLink::Prepare(const std::string& film, int32_t width, int32_t height) {
    // The canvas may ask before this link has woken.
    if (!player_.get()) Hook();
    ew::FilmPlayer* player = player_.get();
    if (!player) return;
    player->Stop();
    player->Film = FilmAsset(film);
    player->TitleFont = FontFor(GameManager::Language);
    // The canvas's size for the picture (the settings' resolution); none
    // given: the player's own picture follows the screen.
    player->targetTexture =
        width > 0 && height > 0 ? std::make_shared<ew::RenderTexture>(width, height) : nullptr;
}

void FilmLink::Play() {
    if (!player_.get()) Hook();
    if (ew::FilmPlayer* player = player_.get()) player->Play();
}

bool FilmLink::IsPlaying() const {
    const ew::FilmPlayer* player = gameObject().GetComponent<ew::FilmPlayer>();
    return player && player->isPlaying();
}

void FilmLink::Stop() {
    fadeLeft_ = 0.0f;
    if (ew::FilmPlayer* player = player_.get()) player->Stop();
}

void FilmLink::Hook() {
    ew::FilmPlayer* player = gameObject().GetComponent<ew::FilmPlayer>();
    player_ = player;
    if (!player) return;
    player->localize = &FilmLink::TitleText;
    // The link may go before the player does.
    player->onCue = [self = ew::Ref<FilmLink>(this)](const ew::FilmCue& cue) {
        if (FilmLink* link = self.get()) link->OnCue(cue);
    };
}

void FilmLink::Update() {
    ew::FilmPlayer* player = player_.get();
    // The titles are made when the film is prepared: keep the font in step
    // with the language until then.
    if (player && !player->isPrepared()) player->TitleFont = FontFor(GameManager::Language);
    // A fade belongs to its film: once the film is over the canvas chooses
    // the music again, and a late step must not silence the menu's track.
    if (!player || !player->isPlaying()) fadeLeft_ = 0.0f;
    if (fadeLeft_ <= 0.0f) return;
    fadeLeft_ = std::max(0.0f, fadeLeft_ - ew::Time::unscaledDeltaTime());
    GameCanvas* canvas = GameManager::CanvasGame.get();
    ew::AudioSource* music = canvas ? canvas->GameSoundBackground.get() : nullptr;
    if (!music) {
        fadeLeft_ = 0.0f;
        return;
    }
    music->volume = fadeFrom_ * (fadeLength_ > 0.0f ? fadeLeft_ / fadeLength_ : 0.0f);
    if (fadeLeft_ <= 0.0f) music->Stop();
}

void FilmLink::OnCue(const ew::FilmCue& cue) {
    GameCanvas* canvas = GameManager::CanvasGame.get();
    switch (cue.kind) {
        case ew::FilmCue::Kind::Music:
            if (!canvas) return;
            if (cue.number >= static_cast<int>(canvas->Music.size())) {
                canvas->NextSong(cue.number, cue.volume);  // reports the missing track
                return;
            }
            fadeLeft_ = 0.0f;
            GameCanvas::PlayableMusic.assign(1, canvas->Music[static_cast<std::size_t>(cue.number)]);
            canvas->NextSong(0, cue.volume);
            return;
        case ew::FilmCue::Kind::MusicFade:
            if (!canvas || !canvas->GameSoundBackground.get()) return;
            fadeFrom_ = canvas->GameSoundBackground.get()->volume;
            fadeLength_ = fadeLeft_ = cue.duration;
            return;
        case ew::FilmCue::Kind::Sound:
            CanvasCalls::PlaySound(cue.number, cue.volume);
            return;
    }
}
