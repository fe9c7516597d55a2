// The emberwick executable's desktop habits, run as a player runs it:
// --help lists every option it takes, a screenshot into folders that do not
// exist yet makes them, a bad option points at --help, and the pause menu's
// Quit, chosen with the keys alone, ends the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome Emberwick(const std::string& arguments) {
    const fs::path log = fs::temp_directory_path() / ("ew-options-" + std::to_string(::getpid()) + ".txt");
    const std::string command =
        std::string("'") + EW_EMBERWICK + "' " + arguments + " >'" + log.string() + "' 2>&1";
    Outcome run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    fs::remove(log);
    return run;
}

TEST(EmberwickOptions, HelpListsEveryOptionTheGameTakes) {
    const Outcome help = Emberwick("--help");
    ASSERT_EQ(help.status, 0) << help.output;
    // The options the source parses, read from its table: each one is listed.
    std::ifstream source(EW_SOURCE_DIR "/main/Main.cpp");
    std::stringstream text;
    text << source.rdbuf();
    const std::string code = text.str();
    const std::regex option(R"re(\{"(--[a-z-]+)",)re");
    int found = 0;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), option); it != std::sregex_iterator();
         ++it) {
        ++found;
        EXPECT_NE(help.output.find("  " + (*it)[1].str()), std::string::npos) << (*it)[1].str();
    }
    EXPECT_GE(found, 20);
    EXPECT_NE(help.output.find("Escape"), std::string::npos) << "and the keys of a level";

    const Outcome bad = Emberwick("--no-such-option");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--help"), std::string::npos) << bad.output;
}

TEST(EmberwickOptions, AScreenshotMakesTheFoldersItGoesIn) {
    const fs::path dir = fs::temp_directory_path() / ("ew-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path shot = dir / "new" / "folder" / "level.png";
    const Outcome run =
        Emberwick("--headless --width 64 --height 36 --frames 2 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(shot)) << run.output;
    fs::remove_all(dir);
}

TEST(EmberwickOptions, ThePauseMenusQuitEndsTheGame) {
    // Escape opens the menu over the first level; down four times from
    // Resume (restart, world map, settings) to Quit; Enter.
    const fs::path script = fs::temp_directory_path() / ("ew-quit-" + std::to_string(::getpid()) + ".replay");
    {
        std::ofstream out(script);
        out << "60 key down Escape\n62 key up Escape\n";
        for (int i = 0; i < 4; ++i)
            out << 80 + 10 * i << " key down Down\n" << 82 + 10 * i << " key up Down\n";
        out << "120 key down Return\n122 key up Return\n";
    }
    const Outcome run = Emberwick(
        "--headless --width 64 --height 36 --frames 600 --no-training --level test-ghost-bridge --input '" +
        script.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ran 121 frames"), std::string::npos) << run.output;
    fs::remove(script);
}

}  // namespace
