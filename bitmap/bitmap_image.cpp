#include "bitmap/bitmap_image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bitmap/file_bytes.h"
#include "imaging/bmp_reader.h"

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr WORD kBmSignature = 0x4D42;  // "BM" read little-endian

// Offsets of the header fields from byte 0 of the file image.
constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kFileSizeOffset = 2;
constexpr std::size_t kOffBitsOffset = 10;
constexpr std::size_t kInfoSizeOffset = 14;
constexpr std::size_t kWidthOffset = 18;
constexpr std::size_t kHeightOffset = 22;
constexpr std::size_t kBitCountOffset = 28;

// A loaded file image starts this far into its block, so that the info
// header (14 bytes in) and the colour table after it are 4-byte aligned.
constexpr std::size_t kLoadOffset = 2;

// Header fields are read byte-wise: a file image need not be aligned.
WORD ReadWord(const BYTE* image, std::size_t offset) {
    return static_cast<WORD>(image[offset] | (image[offset + 1] << 8));
}

DWORD ReadDword(const BYTE* image, std::size_t offset) {
    return static_cast<DWORD>(image[offset]) | (static_cast<DWORD>(image[offset + 1]) << 8) |
           (static_cast<DWORD>(image[offset + 2]) << 16) | (static_cast<DWORD>(image[offset + 3]) << 24);
}

LONG ReadLong(const BYTE* image, std::size_t offset) {
    return static_cast<LONG>(ReadDword(image, offset));
}

// Entries the colour table holds: 2 to the power bitCount, 0 without a table.
DWORD ColorTableEntries(const BitmapImage* image) {
    if (image->colorTable == nullptr || image->bitCount > 8) {
        return 0;
    }
    return DWORD{1} << image->bitCount;
}

BYTE* ColorTableBytes(const BitmapImage* image) {
    return reinterpret_cast<BYTE*>(image->colorTable);
}

// Pixel (x, y) of an 8-bit picture, y in stored-row order.
BYTE* PixelAddress(const BitmapImage* image, int x, int y) {
    return image->pixels + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(image->stride) + x;
}

}  // namespace

BitmapImage* ParseBitmap(BYTE* fileImage) {
    if (fileImage == nullptr) {
        return nullptr;
    }
    auto* image = static_cast<BitmapImage*>(GlobalAlloc(GMEM_FIXED, sizeof(BitmapImage)));
    if (image == nullptr) {
        return nullptr;
    }
    image->fileImage = fileImage;
    image->infoHeader = reinterpret_cast<BITMAPINFOHEADER*>(fileImage + kFileHeaderBytes);
    if (ReadWord(fileImage, kTypeOffset) != kBmSignature) {
        GlobalFree(image);
        return nullptr;
    }

    image->colorTable = nullptr;
    image->colorUse = DIB_RGB_COLORS;
    image->bitCount = ReadWord(fileImage, kBitCountOffset);

    BYTE* p = fileImage + kFileHeaderBytes + ReadDword(fileImage, kInfoSizeOffset);
    if (image->bitCount <= 8) {
        // Always the full 2^bitCount entries, whatever biClrUsed says.
        image->colorTable = reinterpret_cast<DWORD*>(p);
        p += DWORD{4} << image->bitCount;
    }
    image->pixels = p;
    image->width = ReadLong(fileImage, kWidthOffset);
    image->height = ReadLong(fileImage, kHeightOffset);
    image->fileSize = ReadDword(fileImage, kFileSizeOffset);

    // The stride comes from the header's sizes, not from width and depth;
    // a picture of height 0 has no rows to step between.
    const DWORD heightBits = static_cast<DWORD>(image->height);
    const DWORD pixelBytes = image->fileSize - ReadDword(fileImage, kOffBitsOffset);
    image->stride = heightBits != 0 ? pixelBytes / heightBits : 0;
    return image;
}

namespace {

// Copies a file image into a block of its own that FreeBitmap can release.
BitmapImage* AdoptFileImage(const std::vector<std::uint8_t>& fileImage) {
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, fileImage.size() + kLoadOffset));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block + kLoadOffset, fileImage.data(), fileImage.size());
    BitmapImage* image = ParseBitmap(block + kLoadOffset);
    if (image == nullptr) {
        GlobalFree(block);
    }
    return image;
}

}  // namespace

Result<BitmapImage*> ReadBitmapFile(LPCSTR path) {
    // The file lands straight in a block the record can own: most files
    // (the built-in pictures, what the editor saves) are in the one form
    // already and are used where they lie, with no copy.
    BYTE* block = nullptr;
    const Result<std::span<std::uint8_t>> bytes =
        ReadFileInto(path, kMaxBitmapFileBytes, [&block](std::size_t size) -> std::uint8_t* {
            block = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size + kLoadOffset));
            return block != nullptr ? block + kLoadOffset : nullptr;
        });
    const auto refuse = [&block](const Error& error) -> Result<BitmapImage*> {
        GlobalFree(block);
        return error;
    };
    if (!bytes) {
        return refuse(bytes.error());
    }
    if (bytes->empty()) {
        return refuse(Fail("empty file"));
    }
    if (IsNormalEightBitFile(*bytes)) {
        BitmapImage* image = ParseBitmap(bytes->data());
        return image != nullptr ? Result<BitmapImage*>(image) : refuse(Fail("out of memory"));
    }
    const Result<BmpPicture> read = ReadBmpFile(*bytes);
    GlobalFree(block);
    if (!read) {
        return read.error();
    }
    BitmapImage* image = AdoptFileImage(read->fileImage);
    if (image == nullptr) {
        return Fail("out of memory");
    }
    return image;
}

BitmapImage* LoadBitmapFile(LPCSTR path) {
    Result<BitmapImage*> image = ReadBitmapFile(path);
    return image ? *image : nullptr;
}

SaveOutcome SaveBitmapFile(LPCSTR path, const BitmapImage* image) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return SaveOutcome::NotCreated;
    }
    DWORD written = 0;
    const BOOL writeOk = WriteFile(file, image->fileImage, image->fileSize, &written, nullptr);
    const BOOL closeOk = CloseHandle(file);
    return (writeOk && written == image->fileSize && closeOk) ? SaveOutcome::Saved : SaveOutcome::NotWritten;
}

void FreeBitmap(BitmapImage* image) {
    if (image == nullptr) {
        return;
    }
    GlobalFree(image->fileImage - kLoadOffset);
    GlobalFree(image);
}

BYTE* SnapshotImage(const BitmapImage* image) {
    // Rounded up to whole 4-byte units; the tail bytes carry no meaning.
    const SIZE_T blockBytes = (SIZE_T{image->fileSize} + 3) & ~SIZE_T{3};
    auto* snapshot = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, blockBytes));
    if (snapshot == nullptr) {
        return nullptr;
    }
    std::memcpy(snapshot, image->fileImage, image->fileSize);
    std::memset(snapshot + image->fileSize, 0, blockBytes - image->fileSize);
    return snapshot;
}

void RestoreImage(BitmapImage* image, const BYTE* snapshot) {
    if (snapshot == nullptr) {
        return;
    }
    std::memcpy(image->fileImage, snapshot, image->fileSize);
}

void SetColorTable(BitmapImage* image, const DWORD* table) {
    if (image->colorTable == nullptr || table == nullptr) {
        return;
    }
    const DWORD entries = image->bitCount == 8 ? 256 : std::min<DWORD>(2, ColorTableEntries(image));
    std::memcpy(ColorTableBytes(image), table, entries * sizeof(DWORD));
}

PaletteSnapshot CopyColorTable(const BitmapImage* image) {
    auto* palette = static_cast<PaletteSnapshot>(GlobalAlloc(GPTR, kPaletteBytes));
    if (palette == nullptr) {
        return nullptr;
    }
    // A smaller table is followed by pixels (or the file's end): copy only
    // the entries the picture has and leave the rest 0.
    const DWORD entries = std::min<DWORD>(ColorTableEntries(image), 256);
    if (entries != 0) {
        std::memcpy(palette, ColorTableBytes(image), entries * sizeof(DWORD));
    }
    return palette;
}

void SetColor(BitmapImage* image, int index, DWORD color) {
    if (index < 0 || static_cast<DWORD>(index) >= ColorTableEntries(image)) {
        return;
    }
    std::memcpy(ColorTableBytes(image) + static_cast<std::size_t>(index) * sizeof(DWORD), &color,
                sizeof(DWORD));
}

DWORD GetColor(const BitmapImage* image, int index) {
    if (index < 0 || static_cast<DWORD>(index) >= ColorTableEntries(image)) {
        return 0;
    }
    DWORD color = 0;
    std::memcpy(&color, ColorTableBytes(image) + static_cast<std::size_t>(index) * sizeof(DWORD),
                sizeof(DWORD));
    return color;
}

void BlitIndexed(const BitmapImage* source, int sourceX, int sourceY, int width, int height,
                 BitmapImage* destination, int destinationX, int destinationY, int key) {
    if (source->bitCount != 8 || destination->bitCount != 8) {
        return;
    }
    // -1 as a whole makes every index opaque: plain row copies.
    if (key == -1) {
        for (int r = 0; r < height; ++r) {
            std::memmove(PixelAddress(destination, destinationX, destinationY + r),
                         PixelAddress(source, sourceX, sourceY + r), static_cast<std::size_t>(width));
        }
        return;
    }
    // Any other key is an index by its low byte. The choice is made with a
    // mask rather than a branch, so the compiler can do a row many bytes at a
    // time.
    const BYTE transparent = static_cast<BYTE>(key);
    for (int r = 0; r < height; ++r) {
        const BYTE* from = PixelAddress(source, sourceX, sourceY + r);
        BYTE* to = PixelAddress(destination, destinationX, destinationY + r);
        for (int c = 0; c < width; ++c) {
            const BYTE index = from[c];
            const BYTE keep = static_cast<BYTE>(0u - static_cast<unsigned>(index == transparent));
            to[c] = static_cast<BYTE>((to[c] & keep) | (index & ~keep));
        }
    }
}

void ReplaceIndex(BitmapImage* image, int oldIndex, int newIndex) {
    if (image->bitCount != 8) {
        return;
    }
    const BYTE from = static_cast<BYTE>(oldIndex);
    const BYTE to = static_cast<BYTE>(newIndex);
    for (int y = 0; y < image->height; ++y) {
        BYTE* row = PixelAddress(image, 0, y);
        std::replace(row, row + image->width, from, to);
    }
}

void MapIndices(BitmapImage* image, const BYTE (&table)[256]) {
    if (image->bitCount != 8) {
        return;
    }
    for (int y = 0; y < image->height; ++y) {
        BYTE* row = PixelAddress(image, 0, y);
        for (int x = 0; x < image->width; ++x) {
            row[x] = table[row[x]];
        }
    }
}

int GetPixelIndex(const BitmapImage* image, int x, int y) {
    if (image->bitCount != 8) {
        return 0;
    }
    return *PixelAddress(image, x, y);
}

DrawSizes ResolveDrawSizes(const BitmapImage* image, int width, int height, int sourceWidth,
                           int sourceHeight) {
    DrawSizes sizes{};
    sizes.sourceWidth = sourceWidth != 0 ? sourceWidth : image->width;
    sizes.sourceHeight = sourceHeight != 0 ? sourceHeight : image->height;
    sizes.width = width != 0 ? width : sizes.sourceWidth;
    sizes.height = height != 0 ? height : sizes.sourceHeight;
    return sizes;
}

void DrawBitmap(HDC dc, int x, int y, int width, int height, const BitmapImage* image,
                int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    SetStretchBltMode(dc, COLORONCOLOR);
    const DrawSizes sizes = ResolveDrawSizes(image, width, height, sourceWidth, sourceHeight);
    StretchDIBits(dc, x, y, sizes.width, sizes.height, sourceX, sourceY, sizes.sourceWidth,
                  sizes.sourceHeight, image->pixels, reinterpret_cast<const BITMAPINFO*>(image->infoHeader),
                  image->colorUse, SRCCOPY);
}
