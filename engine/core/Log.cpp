/*
 * Routes each message to a single shared sink, falling back to stderr when none is set or the sink
 * throws, while LogCapture occupies that sink's place for its lifetime, so nested captures must
 * end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace ew {

namespace {
Log::Sink& CurrentSink() {
    // Built on first use, so a message logged during another file's static initialisation still
    // finds a constructed sink.
    static Log::Sink sink;
    return sink;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, const std::string& message) {
    try {
        if (auto& sink = CurrentSink()) {
            sink(level, message);
            return;
        }
    } catch (...) {
        // A sink that throws must not take the game down; fall back to stderr.
    }
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), message.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    // Must follow the move above at once, since a moved-from std::function holds an unspecified
    // value.
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    // The sink keeps a pointer to this capture, so the object has to stay at its address until the
    // destructor swaps the sink out.
    previous_ = Log::SetSink([this](LogLevel level, const std::string& message) {
        entries_.push_back({level, message});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& entry : entries_) {
        if (entry.level == level && entry.message.find(text) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int count = 0;
    for (const auto& entry : entries_)
        count += entry.level == level ? 1 : 0;
    return count;
}

}  // namespace ew
