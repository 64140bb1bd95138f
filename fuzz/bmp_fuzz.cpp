// Fuzz target: any bytes as a .bmp file, through the reader that Palette>Open,
// the command line and Load Sample use, then through every picture operation
// on what it gives. The sanitizers watch every read and write; the checks
// below trap when a result breaks what the rest of the editor relies on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "bitmap/bitmap_image.h"
#include "imaging/bmp_reader.h"
#include "imaging/file_image_check.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 20;
// Small pictures keep the fuzzer fast; the editor's own limit is the same
// code with a larger number.
constexpr std::uint64_t kMaxFuzzPixelBytes = 1 << 20;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

DWORD Read32(const BYTE* bytes, std::size_t at) {
    DWORD value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// The 8-bit form: 1078 bytes of headers and table, then whole rows.
void CheckNormalised(const BmpPicture& read) {
    const std::vector<BYTE>& image = read.fileImage;
    Check(image.size() >= 1078);
    Check(Read32(image.data(), 2) == image.size());
    Check(Read32(image.data(), 10) == 1078);
    Check(Read32(image.data(), 14) == 40);
    Check(read.tableEntries >= 1 && read.tableEntries <= 256);
    const DWORD width = Read32(image.data(), 18);
    const DWORD height = Read32(image.data(), 22);
    Check(width >= 1 && height >= 1);
    Check(image.size() - 1078 == std::uint64_t{(width + 3) / 4 * 4} * height);
    Check(image.size() - 1078 <= kMaxFuzzPixelBytes);
    // A short table is recorded as the colours used.
    const DWORD clrUsed = Read32(image.data(), 46);
    Check(read.tableEntries < 256 ? clrUsed == read.tableEntries : (clrUsed == 0 || clrUsed == 256));
    for (std::size_t i = 4 * read.tableEntries; i < 1024; ++i) {
        Check(image[54 + i] == 0);  // entries the file did not hold
    }
}

void Exercise(BitmapImage* image, BYTE parameter) {
    const std::vector<BYTE> original(image->fileImage, image->fileImage + image->fileSize);
    BYTE* snapshot = SnapshotImage(image);
    if (snapshot == nullptr) {
        return;
    }
    PaletteSnapshot palette = CopyColorTable(image);
    if (palette != nullptr) {
        SetColorTable(image, palette);
        GlobalFree(palette);
    }
    for (int index : {0, 1, 15, 255, static_cast<int>(parameter)}) {
        SetColor(image, index, GetColor(image, index) ^ 0x00FFFFFFu);
    }
    const int width = image->width;
    const int height = image->height;
    GetPixelIndex(image, 0, 0);
    GetPixelIndex(image, width - 1, height - 1);
    ReplaceIndex(image, parameter, parameter ^ 0x5A);
    // Within the picture: the whole of it onto itself, and its top-right
    // quarter onto its bottom-left corner.
    const int key = (parameter & 1) ? -1 : parameter;
    BlitIndexed(image, 0, 0, width, height, image, 0, 0, key);
    BlitIndexed(image, width / 2, height / 2, width - width / 2, height - height / 2, image, 0, 0, key);
    ResolveDrawSizes(image, 0, 0, 0, 0);

    RestoreImage(image, snapshot);
    Check(std::memcmp(image->fileImage, original.data(), original.size()) == 0);
    GlobalFree(snapshot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    const Result<BmpPicture> result = ReadBmpFile(std::span<const BYTE>(data, size), kMaxFuzzPixelBytes);
    if (!result) {
        Check(!result.reason().empty());
        return 0;
    }
    const BmpPicture& read = *result;
    Check(!read.fileImage.empty());
    if (read.bitCount == 8) {
        CheckNormalised(read);
    } else {
        Check(read.fileImage.size() == size && std::memcmp(read.fileImage.data(), data, size) == 0);
    }
    // Every picture the reader gives must be one the record can work on safely.
    Check(ValidateFileImage(read.fileImage.data(), static_cast<DWORD>(read.fileImage.size())));

    // Laid out as LoadBitmapFile lays it out: 2 bytes into its block.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, read.fileImage.size() + 2));
    if (block == nullptr) {
        return 0;
    }
    std::memcpy(block + 2, read.fileImage.data(), read.fileImage.size());
    BitmapImage* image = ParseBitmap(block + 2);
    Check(image != nullptr);
    Exercise(image, data[size - 1]);
    GlobalFree(image);
    GlobalFree(block);
    return 0;
}
