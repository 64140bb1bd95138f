// libFuzzer target: any bytes as a .bmp file. What ValidateFileImage accepts
// must parse, and every bitmap operation on it must stay inside the file
// image (the sanitizers watch the block). Restoring a snapshot must give back
// the very bytes that were loaded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "bitmap/bitmap_image.h"

namespace {

constexpr std::size_t kMaxInput = 1 << 20;

void Exercise(BitmapImage* image, const BYTE* original, BYTE parameter) {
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
    if (std::memcmp(image->fileImage, original, image->fileSize) != 0) {
        __builtin_trap();
    }
    GlobalFree(snapshot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    // Laid out as LoadBitmapFile lays out a file: 2 bytes into its block.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size + 2));
    if (block == nullptr) {
        return 0;
    }
    BYTE* fileImage = block + 2;
    if (size != 0) {
        std::memcpy(fileImage, data, size);
    }

    if (ValidateFileImage(fileImage, static_cast<DWORD>(size))) {
        BitmapImage* image = ParseBitmap(fileImage);
        if (image == nullptr) {
            __builtin_trap();  // a validated image always parses
        }
        Exercise(image, data, size != 0 ? data[size - 1] : 0);
        GlobalFree(image);
    }
    GlobalFree(block);
    return 0;
}
