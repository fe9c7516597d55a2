// The opening and closing films as a player gets them: each parses, lasts
// 40 to 60 seconds, builds its set from models and clips that exist, keeps
// the actors each shot is about inside the picture on a wide screen and on
// an upright phone, has every title in all eleven languages, and plays to
// its end through the real frame loop with the game's canvas, its music
// cues reaching the canvas's music source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/film/FilmParser.h"
#include "engine/film/FilmPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/FilmLink.h"
#include "game/FilmScreen.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "main/GameStart.h"
#include "tests/support/TextTableRows.h"

namespace {

const char* const kFilms[] = {"opening", "closing"};
const char* const kLanguages[] = {"ru_RU", "en_US", "de_DE", "fr_FR", "cn_CN", "kr_KR",
                                  "br_BR", "jp_JP", "hu_HU", "es_ES", "tr_TR"};

std::string FilmPath(const std::string& name) {
    return EW_SOURCE_DIR "/assets/films/" + name + ".film";
}

TEST(FilmContent, EachFilmTellsItsStoryInFortyToSixtySecondsWithTitlesInEveryLanguage) {
    const ew::test::TextTable table = ew::test::ReadTextTable(EW_SOURCE_DIR "/assets/text/localization.txt");
    for (const char* name : kFilms) {
        SCOPED_TRACE(name);
        const ew::FilmParseResult parsed = ew::FilmParser::LoadFile(FilmPath(name));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        const ew::FilmTimeline& film = parsed.film;
        EXPECT_GE(film.length, 40.0f);
        EXPECT_LE(film.length, 60.0f);
        EXPECT_GE(film.shots.size(), 6u);
        EXPECT_GE(film.titles.size(), 5u);
        // Music from the first moment, faded out before the end, so the
        // menu's track that follows starts clean.
        ASSERT_FALSE(film.cues.empty());
        EXPECT_EQ(film.cues.front().kind, ew::FilmCue::Kind::Music);
        EXPECT_EQ(film.cues.front().time, 0.0f);
        EXPECT_EQ(film.cues.back().kind, ew::FilmCue::Kind::MusicFade);
        EXPECT_LE(film.cues.back().time + film.cues.back().duration, film.length - 0.3f);
        if (table.empty()) continue;  // the text table is not in this checkout
        for (const ew::FilmTitle& title : film.titles) {
            const auto row = table.find(title.key);
            ASSERT_NE(row, table.end()) << title.key << " is not in the text table";
            for (const char* language : kLanguages) {
                const auto text = row->second.find(language);
                EXPECT_TRUE(text != row->second.end() && !text->second.empty())
                    << title.key << " has no " << language << " text";
            }
        }
    }
}

// Whether a point lies well inside the camera's picture (a margin of 4% of
// each side) and in front of it.
bool InPicture(const ew::Camera& camera, const ew::Vector3& point) {
    const ew::Vector3 screen = camera.WorldToScreenPoint(point);
    const float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
    return screen.z > 0.0f && screen.x > 0.04f * w && screen.x < 0.96f * w && screen.y > 0.04f * h &&
           screen.y < 0.96f * h;
}

TEST(FilmContent, TheActorsEachShotIsAboutStayInThePictureOnDesktopAndPhone) {
    ew::LogCapture quiet;
    for (const char* name : kFilms) {
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{390, 844}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
            ew::World world;
            world.System<ew::InputSystem>();
            GameStart start(world, EW_SOURCE_DIR "/assets");
            ew::GameObject& screen = world.CreateObject("Video");
            ew::FilmPlayer& player = screen.AddComponent<ew::FilmPlayer>();
            player.Film = std::string("films/") + name + ".film";
            player.targetTexture = std::make_shared<ew::RenderTexture>(width, height);
            ASSERT_TRUE(player.Prepare()) << player.error();
            const ew::FilmTimeline& film = player.timeline();
            int checked = 0;
            for (const ew::FilmShot& shot : film.shots) {
                // Four moments of each shot, away from its cuts.
                for (int k = 0; k < 4; ++k) {
                    const float t =
                        shot.start + (shot.end - shot.start) * (0.1f + 0.8f * static_cast<float>(k) / 3.0f);
                    player.Seek(t);
                    for (const std::string& actor : shot.focus) {
                        ew::GameObject* object = player.ActorObject(actor);
                        ASSERT_NE(object, nullptr);
                        if (!object->activeSelf()) continue;  // not on stage at this moment
                        // The middle of its body (the characters are about 0.8 high;
                        // a close shot may cut off feet or ears, never the actor).
                        const ew::Vector3 middle =
                            object->transform().position() + ew::Vector3(0.0f, 0.3f, 0.0f);
                        EXPECT_TRUE(InPicture(*player.camera(), middle))
                            << actor << " out of the picture at " << t << " s (shot on line " << shot.line
                            << ")";
                        ++checked;
                    }
                }
            }
            EXPECT_GT(checked, 20);
        }
    }
}

TEST(FilmContent, EachFilmPlaysToItsEndThroughTheFrameLoopWithTheCanvasMusic) {
    for (const char* name : kFilms) {
        SCOPED_TRACE(name);
        ew::LogCapture quiet;
        ew::World world;
        world.System<ew::InputSystem>();
        GameStart start(world, EW_SOURCE_DIR "/assets");
        GameCanvas* canvas = start.canvas();
        ASSERT_NE(canvas, nullptr);
        quiet.Clear();
        ew::FilmPlayer* player = start.PlayFilm(name);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->isPlaying());
        const ew::FilmCue& first = player->timeline().cues.front();
        ew::AudioSource* music = canvas->GameSoundBackground.get();
        ASSERT_NE(music, nullptr);
        ASSERT_LT(static_cast<std::size_t>(first.number), canvas->Music.size());
        EXPECT_EQ(music->clip, canvas->Music[static_cast<std::size_t>(first.number)])
            << "the film's music plays";
        int ends = 0;
        player->onEndReached = [&](ew::FilmPlayer&) { ++ends; };
        const int expected = static_cast<int>(player->length() * 60.0f);
        int frames = 0;
        while (player->isPlaying() && frames < expected + 120) {
            world.Frame(1.0 / 60.0);
            ++frames;
        }
        EXPECT_NEAR(frames, expected, 2);
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(player->endReached());
        EXPECT_FALSE(music->isPlaying()) << "the film's music has faded out";
        for (const ew::LogEntry& entry : quiet.Entries())
            EXPECT_NE(entry.level, ew::LogLevel::Error) << entry.message;
    }
}

TEST(FilmContent, AFilmsMusicFadeEndsWithTheFilmAndLeavesTheMenuTrackAlone) {
    ew::LogCapture quiet;
    ew::World world;
    world.System<ew::InputSystem>();
    GameStart start(world, EW_SOURCE_DIR "/assets");
    GameCanvas* canvas = start.canvas();
    ASSERT_NE(canvas, nullptr);
    ew::FilmPlayer* player = start.PlayFilm("opening", 52.0f);
    ASSERT_NE(player, nullptr);
    ew::AudioSource* music = canvas->GameSoundBackground.get();
    // Into the fade, then skipped; the flow puts the menu's track on.
    for (int i = 0; i < 60; ++i)
        world.Frame(1.0 / 60.0);
    ASSERT_TRUE(player->isPlaying());
    player->Stop();
    canvas->PlayMenuTrack();
    const float volume = music->volume;
    for (int i = 0; i < 300; ++i)
        world.Frame(1.0 / 60.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, volume);
}

TEST(FilmContent, TheCanvasPlaysItsFilmsThroughTheFilmScreenOfTheVideoObject) {
    ew::LogCapture quiet;
    ew::World world;
    world.System<ew::InputSystem>();
    GameStart start(world, EW_SOURCE_DIR "/assets");
    std::string error;
    const ew::GameObject* prefab = world.System<ew::SceneManager>().prefabs().Get("FilmScreen", error);
    ASSERT_NE(prefab, nullptr) << error;
    ew::GameObject& made = world.Instantiate(*prefab);
    ew::GameObject& video = made.transform().Find("Video")->gameObject();
    FilmScreen* screen = video.GetComponent<FilmScreen>();
    ASSERT_NE(screen, nullptr);
    // Asked before the first frame, as the canvas does at its creation.
    screen->Prepare("opening", 640, 360);
    screen->Play();
    EXPECT_TRUE(screen->IsPlaying());
    ew::FilmPlayer* player = video.GetComponent<ew::FilmPlayer>();
    EXPECT_EQ(player->Film, "films/opening.film");
    ASSERT_NE(player->targetTexture, nullptr);
    EXPECT_EQ(player->targetTexture->width(), 640);
    EXPECT_EQ(player->targetTexture->height(), 360);
    for (int i = 0; i < 30; ++i)
        world.Frame(1.0 / 60.0);
    EXPECT_TRUE(screen->IsPlaying());
    screen->Stop();  // a skip
    EXPECT_FALSE(screen->IsPlaying());
    // A film that cannot be played is not playing right after Play.
    screen->Prepare("no-such-film", 640, 360);
    screen->Play();
    EXPECT_FALSE(screen->IsPlaying());
    EXPECT_TRUE(quiet.Contains(ew::LogLevel::Error, "films/no-such-film.film: no such file"));
    EXPECT_EQ(FilmLink::FilmAsset("films/closing.film"), "films/closing.film");
}

}  // namespace
