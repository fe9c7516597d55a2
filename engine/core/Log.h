#pragma once
// The developer log: messages at three levels (info, warning, error).
//
// Use: ew::Log::Error("level.txt:12: unknown cell '", c, "'");  Parts are streamed
// one after another, so no format string can be got wrong. Messages go to
// stderr unless a sink is installed; tests install a LogCapture to read them.
// Logging never throws.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, const std::string& message);

    template <class... Parts>
    static void Info(const Parts&... parts) {
        Write(LogLevel::Info, Join(parts...));
    }
    template <class... Parts>
    static void Warning(const Parts&... parts) {
        Write(LogLevel::Warning, Join(parts...));
    }
    template <class... Parts>
    static void Error(const Parts&... parts) {
        Write(LogLevel::Error, Join(parts...));
    }

    // Replaces the current sink and returns the previous one (empty = stderr).
    static Sink SetSink(Sink sink);

    template <class... Parts>
    static std::string Join(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

// Collects every message written while it lives (and still forwards nothing to
// stderr), so a test can assert on what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    Log::Sink previous_;
};

}  // namespace ew
