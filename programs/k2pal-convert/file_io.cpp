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

std::string ReadStream(std::FILE* stream, std::vector<std::uint8_t>* bytes) {
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        if (bytes->size() + got > kLargestPaletteFile) {
            return "larger than " + std::to_string(kLargestPaletteFile >> 20) + " MiB; no palette is";
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            return std::ferror(stream) ? std::string(std::strerror(errno)) : std::string();
        }
    }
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

InputBytes ReadInputFile(const std::string& path) {
    InputBytes input;
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        input.error = ReadStream(stdin, &input.bytes);
        return input;
    }
    std::error_code code;
    if (fs::is_directory(path, code)) {
        input.error = "is a folder";
        return input;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        input.error = std::strerror(errno);
        return input;
    }
    input.error = ReadStream(file, &input.bytes);
    std::fclose(file);
    return input;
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
