/*
 * Loads a whole plain file into a string under a size limit and reports trouble as a short text.
 * Read opens the file, examines the open descriptor, then reads to the real end, and the paths
 * past a successful open share one close at the bottom. An empty file also gives an empty string,
 * so success shows only in the returned problem being empty.
 */
#include "engine/core/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ew {

namespace {

// Reads errno, so it must come right after the failing call, before anything else can change it.
std::string SystemProblem(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

}  // namespace

// Uses a larger unit only when it divides evenly: 65536 gives "64 KiB", but 1536 stays "1536
// bytes".
std::string TextFile::DescribeSize(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::size_t{1} << 10) && bytes % (std::size_t{1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string TextFile::Read(const std::string& path, std::size_t limit, std::string& text) {
    text.clear();
    if (path.empty()) return "no file name given";
    int fd;
    do {
        // Without O_NONBLOCK, opening a pipe that has no writer would hang here before the type
        // check below could refuse it.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "no such file";
        return SystemProblem("cannot open the file");
    }
    struct stat info;
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = SystemProblem("cannot read the file");
    } else if (S_ISDIR(info.st_mode)) {
        problem = "is a folder, not a file";
    } else if (!S_ISREG(info.st_mode)) {
        // A pipe or a device could block or never end.
        problem = "is not a plain file";
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        problem = "is " + std::to_string(static_cast<long long>(info.st_size)) + " bytes, more than the " +
                  DescribeSize(limit) + " such a file may have";
    }
    if (problem.empty()) {
        try {
            text.resize(static_cast<std::size_t>(info.st_size));
            std::size_t got = 0;
            // Read until the end even if the file grew or shrank since fstat,
            // but never past the limit.
            for (;;) {
                if (got == text.size()) {
                    if (text.size() >= limit) {
                        char probe;
                        const ssize_t more = ::read(fd, &probe, 1);
                        if (more > 0)
                            problem = "grew past the " + DescribeSize(limit) + " such a file may have";
                        break;
                    }
                    // Extra room lets read() report the end: a 300-byte file under a 1 MiB limit
                    // fills 300 bytes, grows the buffer to 65836, gets 0 from the next read and is
                    // cut back to 300.
                    text.resize(std::min(limit, text.size() + 65536));
                }
                const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    problem = SystemProblem("cannot read the file");
                    break;
                }
                if (n == 0) break;
                got += static_cast<std::size_t>(n);
            }
            text.resize(got);
        } catch (const std::exception& error) {
            problem = std::string("cannot read the file: ") + error.what();
        }
    }
    ::close(fd);
    if (!problem.empty()) text.clear();
    return problem;
}

}  // namespace ew
