// The film player's video habits (prepare, play, is playing, stop, the end
// reached) through the real frame loop, the timeline's moments, and the
// parser's refusals with their file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/film/FilmParser.h"
#include "engine/film/FilmPlayer.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace ew {
namespace {

// Two seconds: a stone cell and an orb that bobs across it, two shots, one
// title, a fade in and three cues.
const char* kFilm = R"(film tiny
length 2
prop Stone cell-stone 0 -0.5 0
actor Orb orb
  clip Bob Tiny.Bob
  place 0 0 0.5 0 yaw 10
  play 0 Bob
  move 0.5 1.5 1 0.5 0 ease linear
  hide 1.8
end
shot 0 1
  camera 0 0 1 -4 look 0 0.5 0
end
shot 1 2
  camera 1 3 1 -3 look 0 0.5 0 fov 30
  camera 2 3 2 -3 look 0 0.5 0 fov 50
end
title 0.2 1.0 TINY_TITLE
fade 0 0.5 in
music 0 2 volume 0.5
sound 1.0 7
music-fade 1.5 0.5
)";

// Bobs the actor's child named Firefly: y rises from 0 to 0.2 in the first half second and falls
// back in the second. Halfway up, at 0.25 s, it is 0.1, the value the seek test reads.
const char* kClip = R"(clip Tiny.Bob
  length 1
  loop true
  track Firefly position
    key 0 0 0 0
    key 0.5 0 0.2 0
    key 1 0 0 0
end
)";

// Gives each test a world to step, a temporary folder of films and a record of what the players
// report. The players' handlers write into cues and ends of the fixture, so several players in one
// test share them.
struct FilmFixture : testing::Test {
    test::Harness h;
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ew-film-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "films");
        Write("films/tiny.film", kFilm);
        // The temporary folder holds the films only; the repository's assets are the second root
        // for everything else a film names.
        AssetPaths::SetRoots({dir.string(), EW_SOURCE_DIR "/assets"});
        // The animation library is shared by the whole process and is not emptied in TearDown, so
        // the clip is loaded only if an earlier test has not done so.
        if (!AnimationLibrary::Shared().FindClip("Tiny.Bob")) {
            ASSERT_TRUE(AnimationLibrary::Shared().LoadText(kClip, "tiny.anim"));
        }
    }
    void TearDown() override {
        AssetPaths::SetRoots({EW_SOURCE_DIR "/assets"});
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a player opens it. The folder must exist already.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // Each call makes a new object with its own player, and earlier ones stay in the world. The
    // RawImage sits on the same object because the film's picture and its fade show through it.
    FilmPlayer& MakePlayer(const std::string& film = "films/tiny.film") {
        GameObject& screen = h.world().CreateObject("Video");
        screen.AddComponent<RawImage>();
        FilmPlayer& player = screen.AddComponent<FilmPlayer>();
        player.Film = film;
        player.localize = [](const std::string& key) { return key == "TINY_TITLE" ? "A tiny film" : ""; };
        player.onCue = [this](const FilmCue& cue) { cues.push_back(cue); };
        player.onEndReached = [this](FilmPlayer&) { ++ends; };
        return player;
    }
    std::vector<FilmCue> cues;
    int ends = 0;
};

TEST_F(FilmFixture, PlaysToItsEndOnTheFrameClockAndReportsItOnce) {
    FilmPlayer& player = MakePlayer();
    EXPECT_FALSE(player.isPrepared());
    // Prepare loads the film without starting it: the length is known, but no cue has been sent.
    EXPECT_TRUE(player.Prepare());
    EXPECT_TRUE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FLOAT_EQ(player.length(), 2.0f);
    player.Play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(player.isPreparing());
    // A cue at time 0 is sent from within Play, before any frame has been stepped, so the handler
    // must be set beforehand.
    ASSERT_EQ(cues.size(), 1u);  // the music at 0 starts with the film
    EXPECT_EQ(cues[0].kind, FilmCue::Kind::Music);
    EXPECT_EQ(cues[0].number, 2);

    // The film draws into its own picture, shown by the raw image.
    Camera* camera = player.camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->targetTexture, player.targetTexture);
    EXPECT_EQ(player.GetComponent<RawImage>()->renderTexture, player.targetTexture);

    const auto redraws = Redraw::Requests();
    int frames = 0;
    // The limit of 1000 frames ends the loop when a film does not finish; the frame count check
    // then fails instead of the test hanging.
    while (player.isPlaying() && frames < 1000) {
        h.Step();
        ++frames;
    }
    EXPECT_GT(Redraw::Requests(), redraws);
    // 2 s at 60 frames a second.
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_TRUE(player.endReached());
    EXPECT_EQ(ends, 1);
    // The cues arrive in the order of their times: music at 0 s, sound at 1 s, music fade at 1.5
    // s.
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[1].kind, FilmCue::Kind::Sound);
    EXPECT_EQ(cues[1].number, 7);
    EXPECT_EQ(cues[2].kind, FilmCue::Kind::MusicFade);
    EXPECT_EQ(cues[2].duration, 0.5f);
    // The set is taken down at the end.
    EXPECT_EQ(player.camera(), nullptr);
    EXPECT_EQ(h.world().Find("Film tiny"), nullptr);
    // Ten more frames after the end show that it is not reported a second time.
    h.Step(10);
    EXPECT_EQ(ends, 1);
}

TEST_F(FilmFixture, RunsOnTheUnscaledClockWhileTheGameIsPaused) {
    FilmPlayer& player = MakePlayer();
    player.Play();
    Time::SetTimeScale(0.0f);
    // 30 frames of 1/60 s make 0.5 s of film although the scaled clock stands still.
    h.Step(30);
    // The time scale is global, so it is put back before the check and for the tests that follow.
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(player.time(), 0.5f, 1e-3f);
}

TEST_F(FilmFixture, StopsCleanlyAtAnyMomentAndPlaysAfreshAfter) {
    FilmPlayer& player = MakePlayer();
    // Stopped before any frame, after one, at 37 / 60 = 0.62 s while the title is up, and one
    // frame short of the end at 120.
    for (int stopAt : {0, 1, 37, 119}) {
        SCOPED_TRACE(stopAt);
        cues.clear();
        player.Play();
        h.Step(stopAt);
        player.Stop();
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.endReached());
        EXPECT_FALSE(player.isPrepared());
        EXPECT_EQ(player.time(), 0.0f);
        // 200 frames are more than the film's 120, so an end that was still due would show up
        // here.
        h.Step(200);
        EXPECT_EQ(ends, 0) << "a stopped film does not report an end";
        EXPECT_EQ(h.world().Find("Film tiny"), nullptr) << "the set is gone";
        EXPECT_EQ(h.world().Find("TINY_TITLE"), nullptr) << "the titles are gone";
    }
    // Stopped with the Update of a cue's handler: nothing is left playing.
    player.onCue = [&](const FilmCue& cue) {
        // This handler replaces the recording one and calls Stop while the player is in the middle
        // of sending the cue at 1 s, so the player must cope with its set going away during its
        // own update.
        if (cue.kind == FilmCue::Kind::Sound) player.Stop();
    };
    player.Play();
    h.Step(200);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(ends, 0);
}

TEST_F(FilmFixture, ShowsEachMomentTheSameWhetherPlayedOrSought) {
    FilmPlayer& player = MakePlayer();
    player.Play();
    h.Step(66);  // 1.1 s: past halfway through the move, in the second shot
    GameObject* orb = player.ActorObject("Orb");
    ASSERT_NE(orb, nullptr);
    // The move runs from x 0 at 0.5 s to x 1 at 1.5 s, so at 1.1 s the orb is at (1.1 - 0.5) / 1 =
    // 0.6. Both camera keys of the second shot have x 3, while the first shot has x 0.
    const Vector3 played = orb->transform().localPosition();
    const Vector3 cameraPlayed = player.camera()->transform().localPosition();
    EXPECT_NEAR(played.x, 0.6f, 1e-3f);
    EXPECT_NEAR(played.y, 0.5f, 1e-3f);
    EXPECT_NEAR(cameraPlayed.x, 3.0f, 1e-3f);
    // Going back into the first shot and then to 1.1 s again must give the same picture: a moment
    // depends on its time alone, not on the path to it.
    player.Seek(0.25f);
    player.Seek(1.1f);
    EXPECT_NEAR(glm::length(orb->transform().localPosition() - played), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(player.camera()->transform().localPosition() - cameraPlayed), 0.0f, 1e-4f);
    // The bob clip's pose is the one of its moment.
    Transform* firefly = orb->transform().Find("Firefly");
    ASSERT_NE(firefly, nullptr);
    // The clip starts with the film, so film time 0.25 s is clip time 0.25 s, halfway to the key
    // of 0.2.
    player.Seek(0.25f);
    EXPECT_NEAR(firefly->localPosition().y, 0.1f, 1e-3f);
    // The title shows in its own time, with its text; the fade brightens.
    player.Seek(0.6f);
    // 0.6 s lies within the title's 0.2 to 1.0 s and after the fade, which ends at 0.5 s, so the
    // picture has its full brightness.
    ASSERT_EQ(player.ShownTitles().size(), 1u);
    EXPECT_EQ(player.ShownTitles()[0]->text(), "A tiny film");
    EXPECT_FLOAT_EQ(player.GetComponent<RawImage>()->color.r, 1.0f);
    player.Seek(0.25f);
    // Halfway through the fade; the loose bound checks that the picture is darker without fixing
    // the curve.
    EXPECT_LT(player.GetComponent<RawImage>()->color.r, 0.9f);
    player.Seek(1.2f);
    EXPECT_TRUE(player.ShownTitles().empty());
    player.Seek(1.9f);
    // Hiding switches the object off but does not destroy it, so the pointer taken earlier is
    // still good.
    EXPECT_FALSE(orb->activeSelf()) << "hidden from 1.8 s";
}

TEST_F(FilmFixture, ABrokenOrMissingFilmIsRefusedAndEndsAtOnce) {
    // The only shot ends at 1 s of a 2 s film, so the text itself is refused. The next two films
    // are well formed and fail only when their model or clip is looked up.
    Write("films/broken.film", "film broken\nlength 2\nshot 0 1\n  camera 0 0 1 -4 look 0 0 0\nend\n");
    Write(
        "films/nomodel.film",
        "film nomodel\nlength 1\nprop P no-such-model 0 0 0\nshot 0 1\n  camera 0 0 1 -4 look 0 0 0\nend\n");
    Write("films/noclip.film",
          "film noclip\nlength 1\nactor A orb\n  clip X No.Such\nend\nshot 0 1\n  camera 0 0 1 -4 look 0 0 "
          "0\nend\n");
    const std::pair<const char*, const char*> cases[] = {
        {"films/broken.film", "broken.film:3: the last shot ends at 1 s, but the film lasts 2 s"},
        {"films/nomodel.film", "nomodel.film:3: no model 'no-such-model'"},
        {"films/noclip.film", "noclip.film:3: actor 'A' has no clip 'No.Such'"},
        {"films/absent.film", "absent.film: no such file"},
    };
    for (const auto& [film, message] : cases) {
        SCOPED_TRACE(film);
        // Players of earlier cases are still in the world and share this counter, so it starts
        // again from 0 for each film.
        ends = 0;
        FilmPlayer& player = MakePlayer(film);
        player.Play();
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.isPreparing());
        // A refused film counts as having reached its end, so a caller that waits for the end is
        // not left waiting; error() tells the two apart.
        EXPECT_TRUE(player.endReached());
        // Searched for anywhere in the text, so a folder in front of the file name does not
        // matter.
        EXPECT_NE(player.error().find(message), std::string::npos) << player.error();
        EXPECT_EQ(h.world().Find("Film broken"), nullptr);
        h.Step();
        EXPECT_EQ(ends, 1) << "the end is reported in the next frame";
        h.Step(3);
        EXPECT_EQ(ends, 1);
    }
}

TEST(FilmParser, RefusesBadFilesNamingTheLine) {
    const std::string head = "film f\nlength 4\n";
    const std::string shots = "shot 0 4\n  camera 0 0 1 -4 look 0 0 0\nend\n";
    const std::pair<std::string, const char*> cases[] = {
        {"length 4\n", "f.film:1: a film starts with 'film NAME'"},
        {"film f\n" + shots, "f.film:1: no 'length' line"},
        {head, "f.film:2: a film needs shots from 0 to its length"},
        {head + "shot 0 2\n  camera 0 0 1 -4 look 0 0 0\nend\nshot 3 4\n  camera 3 0 1 -4 look 0 0 0\nend\n",
         "f.film:6: this shot begins at 3 s, but the shot on line 3 ends at 2 s"},
        {head + "shot 0 4\nend\n", "f.film:3: a shot needs at least one 'camera' key"},
        {head + "shot 0 4\n  camera 5 0 1 -4 look 0 0 0\nend\n",
         "f.film:4: this key at 5 s is outside its shot"},
        {head + "shot 0 4\n  camera 0 0 1 -4 at 0 0 0\nend\n", "f.film:4: 'camera T X Y Z look X Y Z'"},
        {head + "shot 0 4\n  camera 0 0 1 0 look 0 0 0\nend\n", "f.film:4: the camera must look somewhere"},
        {head + "shot 0 4\n  camera 0 0 1 -4 look 0 0 0\n", "f.film:3: 'shot' has no 'end'"},
        {head + shots + "actor A orb\n  play 0 Walk\nend\n", "f.film:7: actor 'A' has no clip 'Walk'"},
        {head + shots + "actor A orb\n  move 0 2 1 0 0\n  move 1 3 2 0 0\nend\n",
         "f.film:8: this move begins before the move on line 7 ends"},
        {head + shots + "actor A orb\n  move 2 1 1 0 0\nend\n", "f.film:7: 'move' ends after it begins"},
        {head + shots + "actor A orb\n  place 9 0 0 0\nend\n", "f.film:7: the time 9 s is outside the film"},
        {head + shots + "actor A orb\nend\nactor A orb\nend\n", "f.film:8: a second actor named 'A'"},
        {head + shots + "title 1 0.5 KEY\n", "f.film:6: a title ends after it begins"},
        {head + shots + "title 0 1 lower\n", "f.film:6: 'lower' is not a text key"},
        {head + shots + "sun 40 30 red 1\n", "f.film:6: 'red' is not a colour"},
        {head + shots + "music 2 0\nmusic 1 0\n", "f.film:7: cues go in time order"},
        {head + shots + "music 0 1 volume 2\n", "f.film:6: 'volume' is from 0 to 1"},
        {head + shots + "prop P cell-stone 0 0 zero\n", "f.film:6: 'zero' is not a number"},
        {head + shots + "prop P cell-stone 0 0 0 tilt 4\n", "f.film:6: unknown option 'tilt'"},
        {head + shots + "fade 0 1 up\n", "f.film:6: a fade is 'in'"},
        {head + shots + "teleport 1\n", "f.film:6: unknown statement 'teleport'"},
        {head + shots + "end\n", "f.film:6: 'end' without an 'actor' or 'shot'"},
        {"film f\nlength 4000\n", "f.film:2: a film lasts at most 600 s"},
        {head + shots + "prop P cell-stone 0 0 1e30\n", "f.film:6: '1e30' is not a number"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const FilmParseResult parsed = FilmParser::Parse(text, "f.film");
        EXPECT_FALSE(parsed.ok());
        // rfind from position 0 finds the message only at the very start, so the line number must
        // match exactly while more text may follow.
        EXPECT_EQ(parsed.error.rfind(message, 0), 0u) << parsed.error;
        // Many of these errors come after a complete shot has been read, so the parser must drop
        // what it had gathered so far.
        EXPECT_TRUE(parsed.film.shots.empty()) << "a refused film holds nothing";
    }
}

TEST(FilmParser, ReadsColoursCommentsOptionsAndOrdersAnActorsEvents) {
    // The sign # begins a comment in the first line but a colour in 'sky' and 'sun', and colours
    // come with six or eight digits. The actor's events are written out of order on purpose.
    const FilmParseResult parsed = FilmParser::Parse(
        "film f   # a comment\n"
        "length 3\n"
        "sky #102030 #405060ff #708090\n"
        "sun 40 30 #ffffff 0.5 shadows false\n"
        "actor A orb scale 2\n"
        "  clip Walk Hero.Walk\n"
        "  move 1 2 4 0 0 ease in-out\n"
        "  place 0 2 0 0 yaw 90\n"
        "  turn 0 1 180\n"
        "end\n"
        "shot 0 3\n  camera 0 0 1 -4 look 0 0 0 fov 30\n  camera 3 0 1 -3 look 0 0 0\nend\n"
        "title 0 1 KEY top size 60\n",
        "f.film");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const FilmTimeline& film = parsed.film;
    EXPECT_NEAR(film.look.skyTop.g, 0x20 / 255.0f, 1e-6f);
    EXPECT_FALSE(film.look.sunShadows);
    ASSERT_EQ(film.actors.size(), 1u);
    EXPECT_EQ(film.actors[0].scale, 2.0f);
    // Written out of order, played in time order.
    EXPECT_EQ(film.actors[0].events[0].kind, FilmActorEvent::Kind::Place);
    // At 1.5 s the move from x 2 to 4 is half done, and the in-out ease passes through the middle
    // there, giving 3. The turn ended at 1 s, so yaw stays at 180; at 0.5 s it is halfway from 90,
    // at 135.
    const FilmActorPose halfway = film.ActorAt(film.actors[0], 1.5f);
    EXPECT_NEAR(halfway.position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(halfway.yaw, 180.0f, 1e-4f);
    EXPECT_NEAR(film.ActorAt(film.actors[0], 0.5f).yaw, 135.0f, 1e-4f);
    // The second key keeps the first one's field of view.
    EXPECT_EQ(film.shots[0].keys[1].fov, 30.0f);
    EXPECT_EQ(film.titles[0].place, FilmTitle::Place::Top);
    EXPECT_EQ(film.titles[0].size, 60.0f);
    // A phone held upright keeps a good share of the 16:9 picture's width.
    EXPECT_EQ(film.FovFor(40.0f, 16.0f / 9.0f), 40.0f);
    // Keeping the full 16:9 width here would take about 109 degrees: tan 20 x 1.778 / 0.462 =
    // 1.40, the tangent of half the angle. A result between 60 and 90 keeps part of the width.
    const float tall = film.FovFor(40.0f, 390.0f / 844.0f);
    EXPECT_GT(tall, 60.0f);
    EXPECT_LT(tall, 90.0f);
}

TEST(FilmParser, SurvivesAnyBytes) {
    // Cut-offs and bit flips of a good film, and plain junk: parsed or
    // refused, never a crash (the fuzz target runs the same entry point).
    const std::string good = std::string(kFilm);
    // A fixed seed gives the same 2000 texts in every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        // Taking the remainder by size + 1 allows every length from 0 to the whole film.
        std::string text = good.substr(0, static_cast<std::size_t>(i * 7) % (good.size() + 1));
        // Overwrites up to three bytes, the place from the remainder and the value from the top
        // eight bits of the seed. An empty text is skipped, since the remainder by 0 is undefined.
        for (int k = 0; k < 3 && !text.empty(); ++k) {
            seed = seed * 1664525u + 1013904223u;
            text[seed % text.size()] = static_cast<char>(seed >> 24);
        }
        // The result is not checked, as a damaged film may still be a valid one; the call only has
        // to return.
        FilmParser::Fuzz(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // The size is passed along with the pointer because a C string would end at the first of these
    // zero bytes.
    const std::string junk(64, '\0');
    EXPECT_EQ(FilmParser::Fuzz(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()), 0);
}

}  // namespace
}  // namespace ew
