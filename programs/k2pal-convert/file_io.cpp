#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#define fsync _commit
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "formats/palette_formats.h"

namespace fs = std::filesystem;

namespace {

#ifdef O_BINARY
constexpr int kBinary = O_BINARY;  // no line-end translation where the C library has one
#else
constexpr int kBinary = 0;
#endif

// Streams are read to their end, in pieces, whatever their kind (a pipe has
// no size to ask for).
Result<Bytes> ReadStream(std::FILE* stream) {
    const ReadSome readSome = [stream](std::span<std::uint8_t> into) -> Result<std::size_t> {
        const std::size_t got = std::fread(into.data(), 1, into.size(), stream);
        if (got < into.size() && std::ferror(stream)) {
            return Fail(std::strerror(errno));
        }
        return got;
    };
    return ReadWhole(readSome, std::nullopt,
                     {kLargestPaletteFile,
                      "larger than " + std::to_string(kLargestPaletteFile >> 20) + " MiB; no palette is"});
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += std::size_t(n);
    }
    return true;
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

std::string WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        if (std::fflush(stdout) != 0 || !written) {
            return std::strerror(errno);
        }
        return {};
    }
    std::error_code code;
    if (fs::is_directory(path, code)) {
        return "is a folder";
    }
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + ".k2pal-" + std::to_string(random()));
        fd = ::open(temporary.string().c_str(), O_WRONLY | O_CREAT | O_EXCL | kBinary, 0666);
        if (fd < 0 && errno != EEXIST) {
            return std::strerror(errno);
        }
    }
    if (fd < 0) {
        return "no free temporary name in its folder";
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        fs::remove(temporary, code);
        return std::strerror(error);
    }
    fs::rename(temporary, target, code);
    if (code) {
        const std::string reason = code.message();
        fs::remove(temporary, code);
        return reason;
    }
    return {};
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    return fs::equivalent(a, b, code) && !code;
}
