// StretchDIBits: a nearest-neighbour stretch of a bottom-up device-
// independent bitmap (1, 4, 8 or 24 bits, BI_RGB) into a 32-bit framebuffer.
//
// Destination pixel i of a span of width dw samples source pixel
// floor((2i + 1) * sw / (2 * dw)): the pixel under the centre of the
// destination pixel. The same rule runs top-down over the source rectangle,
// whose rows count from the bottom, so at a whole-number zoom the view and
// the picking arithmetic (i >> zoom) agree on every pixel. Destination
// pixels whose source pixel lies outside the picture stay as they are.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/state.h"

namespace {

struct Column {
    std::uint32_t byte;   // offset of the pixel's byte(s) in a source row
    std::uint32_t shift;  // for 1 and 4 bits: where the index sits in the byte
};

template <int Bits>
inline DWORD Sample(const BYTE* row, const Column& column, const DWORD* colours) {
    if constexpr (Bits == 24) {
        const BYTE* p = row + column.byte;
        return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
    } else if constexpr (Bits == 8) {
        return colours[row[column.byte]];
    } else {
        return colours[(row[column.byte] >> column.shift) & ((1u << Bits) - 1)];
    }
}

template <int Bits>
void DrawRow(DWORD* out, const BYTE* row, const Column* columns, std::size_t count, const DWORD* colours) {
    for (std::size_t k = 0; k < count; ++k) out[k] = Sample<Bits>(row, columns[k], colours);
}

// An 8-bit span drawn at its own size: the columns are consecutive bytes,
// so the index is read straight from the row.
void DrawRun8(DWORD* out, const BYTE* row, std::size_t count, const DWORD* colours) {
    for (std::size_t k = 0; k < count; ++k) out[k] = colours[row[k]];
}

Column ColumnFor(int bits, std::int64_t x) {
    const auto ux = static_cast<std::uint64_t>(x);
    switch (bits) {
    case 1: return Column{static_cast<std::uint32_t>(ux >> 3), static_cast<std::uint32_t>(7 - (ux & 7))};
    case 4: return Column{static_cast<std::uint32_t>(ux >> 1), (ux & 1) != 0 ? 0u : 4u};
    case 8: return Column{static_cast<std::uint32_t>(ux), 0};
    default: return Column{static_cast<std::uint32_t>(ux * 3), 0};
    }
}

// The colour table, once per call, as 0x00RRGGBB values.
void ReadColours(const BITMAPINFO* info, int bitCount, DWORD* colours) {
    if (bitCount > 8) return;
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
    for (int i = 0; i < (1 << bitCount); ++i) {
        DWORD value = 0;
        std::memcpy(&value, table + 4 * i, 4);
        colours[i] = value & 0x00FFFFFFu;
    }
}

// A horizontal span of the destination and the source: the visible columns
// [clipLeft, clipRight) of a destination span that starts at destX and is
// destWidth wide, sampling srcWidth source pixels from srcX.
struct Span {
    std::int64_t clipLeft, clipRight, destX, destWidth, srcX, srcWidth;
};

// The source column of every visible destination column; the columns whose
// source lies outside the picture are left out at either end (the sampling
// is monotonic, so they can only be there). Returns the destination x of the
// first column kept.
std::int64_t SourceColumns(const Span& span, int bitCount, std::int64_t pictureWidth, std::vector<Column>& columns) {
    columns.clear();
    std::int64_t firstX = span.clipRight;
    for (std::int64_t x = span.clipLeft; x < span.clipRight; ++x) {
        const std::int64_t i = x - span.destX;
        const std::int64_t sx = span.srcX + (2 * i + 1) * span.srcWidth / (2 * span.destWidth);
        if (sx < 0 || sx >= pictureWidth) {
            if (columns.empty()) continue;
            break;
        }
        if (columns.empty()) firstX = x;
        columns.push_back(ColumnFor(bitCount, sx));
    }
    return firstX;
}

// One source row into the framebuffer. At one source pixel per destination
// pixel (the view at zoom 0) the column table is not needed.
void DrawSourceRow(DWORD* out, const BYTE* row, int bitCount, bool run8, const std::vector<Column>& columns,
                   const DWORD* colours) {
    const std::size_t count = columns.size();
    switch (bitCount) {
    case 1: DrawRow<1>(out, row, columns.data(), count, colours); break;
    case 4: DrawRow<4>(out, row, columns.data(), count, colours); break;
    case 8:
        if (run8) {
            DrawRun8(out, row + columns.front().byte, count, colours);
        } else {
            DrawRow<8>(out, row, columns.data(), count, colours);
        }
        break;
    default: DrawRow<24>(out, row, columns.data(), count, colours); break;
    }
}

}  // namespace

int StretchDIBits(HDC handle, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    core::state::DeviceContext* dc = core::state::FindDeviceContext(handle);
    if (dc == nullptr || bits == nullptr || info == nullptr) return 0;
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int bitCount = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB) return 0;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return 0;
    // Top-down pictures and mirrored or empty rectangles are not drawn.
    if (header.biWidth <= 0 || header.biHeight <= 0) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    core::Framebuffer* framebuffer = core::state::TargetFramebuffer(*dc);
    if (framebuffer == nullptr) return 0;

    const std::int64_t pictureWidth = header.biWidth;
    const std::int64_t pictureHeight = header.biHeight;
    const std::int64_t stride = ((pictureWidth * bitCount + 31) / 32) * 4;

    // The part of the destination rectangle inside the clip and the framebuffer.
    const std::int64_t clipLeft = std::max<std::int64_t>({dc->clip.left, 0, destX});
    const std::int64_t clipTop = std::max<std::int64_t>({dc->clip.top, 0, destY});
    const std::int64_t clipRight =
        std::min<std::int64_t>({dc->clip.right, framebuffer->width, std::int64_t{destX} + destWidth});
    const std::int64_t clipBottom =
        std::min<std::int64_t>({dc->clip.bottom, framebuffer->height, std::int64_t{destY} + destHeight});
    if (clipLeft >= clipRight || clipTop >= clipBottom) return srcHeight;

    DWORD colours[256] = {};
    ReadColours(info, bitCount, colours);

    static thread_local std::vector<Column> columns;
    const std::int64_t firstX =
        SourceColumns({clipLeft, clipRight, destX, destWidth, srcX, srcWidth}, bitCount, pictureWidth, columns);
    if (columns.empty()) return srcHeight;
    const bool run8 = bitCount == 8 && destWidth == srcWidth;

    const auto* source = static_cast<const BYTE*>(bits);
    const std::int64_t h = destHeight, sh = srcHeight;
    const std::size_t count = columns.size();
    std::int64_t previousSourceRow = -1;
    const DWORD* previousOut = nullptr;
    for (std::int64_t y = clipTop; y < clipBottom; ++y) {
        const std::int64_t j = y - destY;
        // Top-down position in the source rectangle, then the stored row.
        const std::int64_t fromTop = (2 * j + 1) * sh / (2 * h);
        const std::int64_t sourceRow = srcY + sh - 1 - fromTop;
        if (sourceRow < 0 || sourceRow >= pictureHeight) {
            previousOut = nullptr;
            continue;
        }
        DWORD* out = framebuffer->pixels.data() + y * framebuffer->width + firstX;
        if (previousOut != nullptr && sourceRow == previousSourceRow) {
            std::memcpy(out, previousOut, count * sizeof(DWORD));
        } else {
            DrawSourceRow(out, source + sourceRow * stride, bitCount, run8, columns, colours);
        }
        previousOut = out;
        previousSourceRow = sourceRow;
    }
    return srcHeight;
}
