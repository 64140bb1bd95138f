/*
 * Loads the picture that remap works on. ReadPictureBytes reads a file or standard input through
 * ReadAll, capped at 1 GiB. ReadPictureInput refuses empty input and anything whose first bytes
 * are neither BMP nor PNG, then hands the bytes to ReadPicture with the limit on decoded pixels.
 */
#include "picture_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/whole_file.h"
#include "imaging/bmp_reader.h"

namespace {

// As large as a sample file the editor opens; the pixels have their own
// limit in the readers.
constexpr std::uint64_t kLargestPictureFile = std::uint64_t{1} << 30;

Result<Bytes> ReadAll(std::FILE* stream) {
    const ReadSome readSome = [stream](std::span<std::uint8_t> into) -> Result<std::size_t> {
        const std::size_t got = std::fread(into.data(), 1, into.size(), stream);
        if (got < into.size() && std::ferror(stream)) return Fail(std::strerror(errno));
        return got;
    };
    return ReadWhole(readSome, std::nullopt, {kLargestPictureFile, "larger than 1 GiB"});
}

Result<Bytes> ReadPictureBytes(const std::string& path) {
    if (path == "-") {
#ifdef _WIN32
        // Binary mode keeps Windows from translating line ends in the picture's bytes.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return ReadAll(stdin);
    }
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) return Fail("is a folder");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return Fail(std::strerror(errno));
    Result<Bytes> bytes = ReadAll(file);
    std::fclose(file);
    return bytes;
}

}  // namespace

Result<DecodedPicture> ReadPictureInput(const std::string& path) {
    const Result<Bytes> bytes = ReadPictureBytes(path);
    if (!bytes) return bytes.error();
    // Empty input gets its own reason rather than 'not a BMP or PNG picture'.
    if (bytes->empty()) return Fail("the file is empty");
    if (DetectPictureKind(*bytes) == PictureKind::kUnknown) return Fail("not a BMP or PNG picture");
    return ReadPicture(*bytes, kMaxDecodedPixelBytes);
}
