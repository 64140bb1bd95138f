// Fuzz target: any bytes through one picture reader (the .bmp one of every
// depth, or with K2PAL_FUZZ_PNG the PNG one), then through ReadPicture,
// which must agree. The sanitizers watch every read and write; the checks
// below trap when a decoded picture breaks what its users rely on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "imaging/bmp_picture_reader.h"
#include "imaging/decoded_picture.h"
#include "imaging/png_picture_reader.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 20;
// Small pictures keep the fuzzer on the file structure rather than on
// filling memory; the editor's limit is the same code with a larger number.
constexpr std::uint64_t kMaxFuzzPixelBytes = 1 << 20;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckPicture(const DecodedPicture& picture) {
    Check(picture.width >= 1 && picture.height >= 1);
    const std::uint64_t pixels = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    Check(picture.rgba.size() == pixels * 4);
    Check(picture.rgba.size() + picture.indices.size() <= kMaxFuzzPixelBytes);
    if (!picture.HasIndices()) {
        Check(picture.colorTable.empty());
        return;
    }
    Check(picture.indices.size() == pixels);
    Check(!picture.colorTable.empty() && picture.colorTable.size() <= 256);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* rgba = picture.rgba.data() + 4 * i;
        if (picture.indices[i] >= picture.colorTable.size()) {
            Check(rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0);  // past the table: black
            continue;
        }
        const std::uint32_t color = picture.colorTable[picture.indices[i]];
        Check(color <= 0xFFFFFFu);
        Check(rgba[0] == ((color >> 16) & 0xFF) && rgba[1] == ((color >> 8) & 0xFF) && rgba[2] == (color & 0xFF));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data, size);
#ifdef K2PAL_FUZZ_PNG
    const Result<DecodedPicture> read = ReadPngPicture(bytes, kMaxFuzzPixelBytes);
    const PictureKind kind = PictureKind::kPng;
#else
    const Result<DecodedPicture> read = ReadBmpPicture(bytes, kMaxFuzzPixelBytes);
    const PictureKind kind = PictureKind::kBmp;
#endif
    const Result<DecodedPicture> any = ReadPicture(bytes, kMaxFuzzPixelBytes);
    if (!read) {
        Check(!read.reason().empty());
        // Bytes of the other kind may well be a picture to ReadPicture.
        Check(DetectPictureKind(bytes) != kind || !any.ok());
        return 0;
    }
    CheckPicture(*read);
    // ReadPicture gives the same picture, made opaque when its alpha is 0 everywhere.
    Check(any.ok() && any->width == read->width && any->height == read->height && any->indices == read->indices);
    bool anyAlpha = false;
    for (std::size_t i = 3; i < read->rgba.size(); i += 4) {
        anyAlpha = anyAlpha || read->rgba[i] != 0;
    }
    for (std::size_t i = 0; i < read->rgba.size(); i += 4) {
        Check(std::memcmp(&any->rgba[i], &read->rgba[i], 3) == 0);
        Check(any->rgba[i + 3] == (anyAlpha ? read->rgba[i + 3] : 255));
    }
    return 0;
}
