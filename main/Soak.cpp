/*
 * Plays randomly driven headless sessions until the clock runs out, then turns heap growth and
 * logged errors into an exit code. Run owns the random engine, the scratch profile, the log sink
 * and one Figures record; PlaySession builds a Session from them, steps it frame by frame and lets
 * it be destroyed before Run samples the heap. Two values pass from session to session: the
 * counter that the next one must read back from the preference file, and the number of minutes
 * already reported. The order matters at both ends, since a session must be fully gone before the
 * heap is measured and the sink must be restored before Figures goes out of scope.
 */
#include "main/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/prefs/FilePreferenceStorage.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/ProfileLock.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "main/GameStart.h"

namespace fs = std::filesystem;

namespace {

// The headless view size, which also bounds the random touch positions.
constexpr int kWidth = 320, kHeight = 180;

// What the heap holds in use (not what it keeps free for later), which is
// what a leak makes grow; resident memory also counts freed pages the
// allocator has not given back.
double HeapInUseMiB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // Large blocks are mapped separately and are not in uordblks, so hblkhd is added; without it a
    // leak of big buffers would not show. The guard is there because mallinfo2 needs glibc 2.33.
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    // With no figure to read, growth works out as 0 and the exit code then depends on logged
    // errors alone.
    return 0.0;
#endif
}

// The second field of statm is the resident size in pages, hence the page size factor. If the file
// can't be opened, the result is 0.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A missing levels directory gives an empty list through the error code instead of an exception,
// and Run then returns 2.
std::vector<std::string> LevelNames(const std::string& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root + "/levels", ec)) {
        // The test levels are the playable ones (as GameStart::FirstTestLevel takes them).
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".level" && name.rfind("test-", 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified; sorting lets the same random index mean the same level from
    // one machine to the next.
    std::sort(names.begin(), names.end());
    return names;
}

struct Figures {
    long long frames = 0, loads = 0, restarts = 0, writes = 0, warnings = 0, errors = 0;
    double startMiB = 0, warmMiB = 0, peakMiB = 0, endMiB = 0;
    std::vector<double> minutes;  // resident memory at the end of each minute
    std::vector<double> between;  // heap in use after each session is gone
};

// Takes the half-open range [begin, end), cut off at the number of samples. An empty range gives
// 0.
double HighestOf(const std::vector<double>& samples, std::size_t begin, std::size_t end) {
    double highest = 0;
    for (std::size_t i = begin; i < end && i < samples.size(); ++i)
        highest = std::max(highest, samples[i]);
    return highest;
}

// One run of the game, from start to restart.
class Session {
public:
    Session(const std::string& root, const fs::path& prefsFile, std::mt19937& random, Figures& figures)
        : random_(random), figures_(figures) {
        store_ =
            std::make_unique<ew::PreferenceStore>(std::make_unique<ew::FilePreferenceStorage>(prefsFile));
        // Made current before the world and GameStart exist, so that anything reaching for
        // ew::Prefs() while they are built finds this session's store.
        ew::SetPrefs(store_.get());
        world_ = std::make_unique<ew::World>();
        world_->System<ew::InputSystem>();
        world_->System<ew::RenderSystem>();
        world_->System<ew::PreferenceFlusher>();
        start_ = std::make_unique<GameStart>(*world_, root);
        runner_ = std::make_unique<ew::HeadlessRunner>();
        runner_->Open(*world_, kWidth, kHeight);
    }

    // Tears down in reverse order of construction: the runner and GameStart were given the world,
    // so they go first, and the global preference pointer is cleared before its store is freed.
    // Input and the shared animation library outlive a session, so they are emptied by hand;
    // leftovers would carry over into the next session and count in the heap figure.
    ~Session() {
        runner_.reset();
        start_.reset();
        world_.reset();
        ew::SetPrefs(nullptr);
        store_.reset();
        ew::Input::Reset();
        ew::AnimationLibrary::Shared().Clear();
    }

    ew::PreferenceStore& store() { return *store_; }

    void Open(const std::string& level) {
        if (start_->OpenLevel(level)) ++figures_.loads;
    }

    // One frame of restless play.
    void Frame(const std::vector<std::string>& levels) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        static const char* const kKeys[] = {"Up", "Down", "Left",  "Right",  "W", "A", "S",     "D",
                                            "Q",  "E",    "Space", "Return", "X", "Z", "Escape"};
        // At 60 frames a second, 0.08 gives about five key events a second. Presses and releases
        // are drawn independently, so a release without a press and a repeated press both occur.
        // Every draw uses the one shared engine, so adding or removing one changes all later play
        // for a given seed.
        if (chance(random_) < 0.08) {
            const auto key = ew::ParseKey(kKeys[random_() % std::size(kKeys)]);
            if (key) {
                const bool down = chance(random_) < 0.55;
                ew::Input::Push(down ? ew::InputEvent::KeyDown(*key) : ew::InputEvent::KeyUp(*key));
            }
        }
        if (chance(random_) < 0.02) Touch();
        if (chance(random_) < 0.01) WritePreferences();
        // One chance in 900 per frame, about one level switch every 15 s of game time.
        if (chance(random_) < 1.0 / (60 * 15) && !levels.empty()) {
            if (world_->System<ew::SceneManager>().LoadSceneAsync(levels[random_() % levels.size()]))
                ++figures_.loads;
        }
        // The input above is pushed before the world steps. GameStart is told the count of
        // finished frames, so the first call gets 1.
        world_->Frame(ew::HeadlessRunner::kFrameSeconds);
        start_->AfterFrame(++framesDone_);
        ++figures_.frames;
    }

    std::int32_t lastCounter() const { return counter_; }

private:
    // Queues a whole gesture within one frame: down, a move to the midpoint, up. From (10, 20) to
    // (110, 60) the move lands on (60, 40).
    void Touch() {
        std::uniform_real_distribution<float> x(0.0f, kWidth), y(0.0f, kHeight);
        const ew::Vector2 from(x(random_), y(random_));
        const ew::Vector2 to(x(random_), y(random_));
        const int finger = static_cast<int>(random_() % 3);
        ew::Input::Push(ew::InputEvent::TouchDown(finger, from));
        ew::Input::Push(ew::InputEvent::TouchMove(finger, (from + to) * 0.5f));
        ew::Input::Push(ew::InputEvent::TouchUp(finger, to));
    }

    void WritePreferences() {
        std::uniform_real_distribution<float> volume(0.0f, 1.0f);
        // Raised before it is stored, so counter_ equals the last value written and can be handed
        // on as the expected one.
        ew::Prefs().SetInt("SoakCounter", ++counter_);
        ew::Prefs().SetFloat("Music", volume(random_));
        ew::Prefs().SetString("SoakNote",
                              std::string(1 + random_() % 40, static_cast<char>('a' + random_() % 26)));
        ++figures_.writes;
    }

    std::mt19937& random_;
    Figures& figures_;
    std::unique_ptr<ew::PreferenceStore> store_;
    std::unique_ptr<ew::World> world_;
    std::unique_ptr<GameStart> start_;
    std::unique_ptr<ew::HeadlessRunner> runner_;
    long long framesDone_ = 0;
    std::int32_t counter_ = 0;
};

// One session, from the game's start to its restart (or the end of the run).
template <class Clock>
void PlaySession(const std::string& root, const fs::path& prefsFile, const std::vector<std::string>& levels,
                 int seconds, const Clock& elapsed, std::mt19937& random, Figures& figures,
                 std::int32_t& expectCounter, int& minute) {
    Session session(root, prefsFile, random, figures);
    // The restart must find what the last session wrote.
    const std::int32_t found = session.store().GetInt("SoakCounter", -1);
    if (expectCounter >= 0 && found != expectCounter)
        ew::Log::Error("soak: the restart read SoakCounter ", found, ", the last session wrote ",
                       expectCounter);
    // Matches the new session's counter_, so a session that ends without any write still leaves
    // the 0 that the next one expects.
    session.store().SetInt("SoakCounter", 0);
    session.Open(levels[random() % levels.size()]);
    // A session lasts 20 to 120 s of game time.
    const long long sessionFrames = 60LL * (20 + static_cast<long long>(random() % 100));
    for (long long f = 0; f < sessionFrames && elapsed() < seconds; ++f) {
        session.Frame(levels);
        // Samples every 256th frame, counted across sessions, to avoid reading /proc on each one.
        if ((figures.frames & 255) == 0) figures.peakMiB = std::max(figures.peakMiB, ResidentMiB());
        // The minute count belongs to Run, so reports continue across restarts. At most one is
        // made per frame.
        if (elapsed() >= 60.0 * (minute + 1)) {
            ++minute;
            const double now = ResidentMiB();
            if (minute == 1) figures.warmMiB = now;
            figures.minutes.push_back(now);
            std::printf("soak: %d min, %lld frames, %lld restarts, resident %.1f MiB\n", minute,
                        figures.frames, figures.restarts, now);
            std::fflush(stdout);
        }
    }
    // Read before the session is destroyed on return.
    expectCounter = session.lastCounter();
}

}  // namespace

int Soak::Run(const std::string& assetRoot, int seconds, unsigned seed) {
    const std::vector<std::string> levels = LevelNames(assetRoot);
    if (levels.empty()) {
        std::fprintf(stderr, "soak: no levels in %s/levels\n", assetRoot.c_str());
        return 2;
    }
    // A scratch profile, so a player's own settings are never touched.
    char pattern[] = "/tmp/emberwick-soak-XXXXXX";
    // Fills in the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern)) {
        std::perror("soak: cannot make a scratch profile");
        return 2;
    }
    const fs::path profile = pattern;
    const fs::path prefsFile = profile / "preferences.json";
    ew::ProfileLock lock;
    lock.Acquire(prefsFile);

    Figures figures;
    // Counting goes on past 20 messages; only the printing stops, so a flood can't bury the
    // output. The lambda refers to the local figures.
    const auto previousSink = ew::Log::SetSink([&figures](ew::LogLevel level, const std::string& message) {
        if (level == ew::LogLevel::Error) {
            if (++figures.errors <= 20) std::fprintf(stderr, "soak: error: %s\n", message.c_str());
        } else if (level == ew::LogLevel::Warning) {
            if (++figures.warnings <= 20) std::fprintf(stderr, "soak: warning: %s\n", message.c_str());
        }
    });
    std::mt19937 random(seed);
    figures.startMiB = figures.peakMiB = ResidentMiB();
    const auto begin = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    std::int32_t expectCounter = -1;
    int minute = 0;
    std::printf("soak: %d s, seed %u, %zu levels, profile %s\n", seconds, seed, levels.size(),
                profile.c_str());
    while (elapsed() < seconds) {
        // Counts sessions started, so the first one is included.
        ++figures.restarts;
        PlaySession(assetRoot, prefsFile, levels, seconds, elapsed, random, figures, expectCounter, minute);
        // Between sessions nothing of a session should be left: the heap in
        // use here is the figure a leak makes grow.
        figures.between.push_back(HeapInUseMiB());
        std::printf(
            "soak: restart %lld after %lld frames: heap in use %.1f MiB between sessions, resident %.1f "
            "MiB\n",
            figures.restarts, figures.frames, figures.between.back(), ResidentMiB());
        std::fflush(stdout);
    }
    figures.endMiB = ResidentMiB();
    figures.peakMiB = std::max(figures.peakMiB, figures.endMiB);
    // A run shorter than a minute has no warm sample, so the end figure stands in.
    if (figures.warmMiB == 0) figures.warmMiB = figures.endMiB;
    ew::Log::SetSink(previousSink);

    // Resident memory swings by hundreds of MiB with every restart (each new
    // GL context has the software rasteriser compile its shaders and start
    // its threads), so it is reported, not judged. The heap in use between
    // sessions is judged: the last such figure against the second (the first
    // session leaves the one-time set-up behind).
    const std::size_t n = figures.between.size();
    // With two sessions the second is also the last and would be compared with itself, so three
    // are needed. A shorter run gets a growth of 0 and counts as flat.
    const double before = n >= 3 ? figures.between[1] : 0.0;
    const double after = n >= 3 ? figures.between.back() : 0.0;
    const double growth = after - before;
    // The larger allowance wins: from 30 MiB the limit is 4 MiB, from 60 MiB it is 6 MiB.
    // Shrinking passes too.
    const bool flat = growth <= std::max(4.0, before * 0.10);
    // Leaves out the first minute as warm-up. Ten samples split into indexes 1 to 5 and 6 to 9.
    const double highestFirst = HighestOf(figures.minutes, 1, 1 + figures.minutes.size() / 2);
    const double highestSecond =
        HighestOf(figures.minutes, 1 + figures.minutes.size() / 2, figures.minutes.size());
    std::printf(
        "soak: done after %.0f s: %lld frames, %lld level loads, %lld restarts, %lld preference writes, "
        "%lld warnings, %lld errors\n"
        "soak: resident memory %.1f MiB at the start, %.1f MiB after the first minute, %.1f MiB at the end, "
        "peak %.1f MiB (highest minute sample %.1f MiB in the first half, %.1f MiB in the second)\n"
        "soak: heap in use between sessions %.1f MiB after the second, %.1f MiB after the last (%+.1f MiB, "
        "%zu restarts measured): %s\n",
        elapsed(), figures.frames, figures.loads, figures.restarts, figures.writes, figures.warnings,
        figures.errors, figures.startMiB, figures.warmMiB, figures.endMiB, figures.peakMiB, highestFirst,
        highestSecond, before, after, growth, n,
        n < 3  ? "too short to judge"
        : flat ? "flat"
               : "GROWING");
    lock.Release();
    std::error_code ec;
    // Cleanup failures go into ec and don't affect the exit code.
    fs::remove_all(profile, ec);
    return figures.errors == 0 && flat ? 0 : 1;
}
