/*
 * Reads and writes the converter's whole files. ReadInputFile reads a named file or standard input
 * through ReadStream, which hands fread to ReadWhole with a size limit. WriteOutputFile sends
 * bytes to standard output through WriteStandardOutput, or replaces a named file through
 * ReplaceFileContents. A write to a closed pipe ends the program by SIGPIPE through
 * EndByClosedPipe.
 */
#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/file_replacement.h"
#include "formats/palette_formats.h"

namespace fs = std::filesystem;

namespace {

// Streams are read to their end, in pieces, whatever their kind (a pipe has
// no size to ask for).
Result<Bytes> ReadStream(std::FILE* stream) {
    const ReadSome readSome = [stream](std::span<std::uint8_t> into) -> Result<std::size_t> {
        const std::size_t got = std::fread(into.data(), 1, into.size(), stream);
        // fread returns short both at the end of the stream and on an error, and only ferror tells
        // them apart, so a short read without an error is the end.
        if (got < into.size() && std::ferror(stream)) {
            return Fail(std::strerror(errno));
        }
        return got;
    };
    return ReadWhole(readSome, std::nullopt,
                     {kLargestPaletteFile,
                      "larger than " + std::to_string(kLargestPaletteFile >> 20) + " MiB; no palette is"});
}

// Where SIGPIPE was ignored the write fails with EPIPE instead; the program
// ends as the signal would have ended it.
[[noreturn]] void EndByClosedPipe() {
    // Restoring the default action and unblocking the signal let raise end the process. Should
    // raise return, _Exit ends it with the status a shell gives a death by SIGPIPE, 128 plus the
    // signal number.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);
}

}  // namespace

Result<Bytes> ReadInputFile(const std::string& path) {
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return ReadStream(stdin);
    }
    std::error_code code;
    // A folder gets a plain reason here rather than whatever fopen or fread would report for it.
    if (fs::is_directory(path, code)) {
        return Fail("is a folder");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return Fail(std::strerror(errno));
    }
    Result<Bytes> bytes = ReadStream(file);
    std::fclose(file);
    return bytes;
}

Result<void> WriteStandardOutput(std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as an I/O error, so the loop cannot spin; only EINTR is
        // retried.
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            if (error == EPIPE) {
                EndByClosedPipe();
            }
            return Fail(std::strerror(error));
        }
        done += std::size_t(put);
    }
    return Done{};
}

Result<void> WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        return WriteStandardOutput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return ReplaceFileContents(path, bytes);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    return fs::equivalent(a, b, code) && !code;
}
