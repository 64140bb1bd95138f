// The one builder of .bmp files for tests, benchmarks and the soak. Blank
// gives a plain file of any depth to change by hand; Encode writes one 8-bit
// picture as a file of any of the kinds other programs write: short colour
// tables, the 12-byte core header or a longer info header, a gap before the
// pixels, top-down rows, RLE8 or RLE4 data, a wrong bfSize. The fixture generator
// and the reader's tests build their files with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp_writer {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;   // width bytes per row, stored (bottom-up) row 0 first
    std::vector<std::uint32_t> table;   // the entries the file holds, 0x00RRGGBB (reserved byte kept)

    std::uint8_t At(int x, int storedRow) const {
        return pixels[static_cast<std::size_t>(storedRow) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

constexpr std::uint32_t kExactSize = 0xFFFFFFFFu;

struct Layout {
    std::uint32_t infoSize = 40;        // 12 (core), 40, 52, 56, 64, 108 or 124
    std::uint32_t clrUsed = 0;          // biClrUsed as written (not in a core header)
    std::uint32_t gap = 0;              // bytes between the colour table and the pixels
    bool topDown = false;               // negative height, rows stored from the top
    bool rle8 = false;
    bool rle4 = false;                  // 4 bits a pixel, RLE4 (indices 0..15)
    std::uint32_t bfSize = kExactSize;  // any other value is written as it stands
};

inline std::size_t Stride(int width) { return (static_cast<std::size_t>(width) + 3) / 4 * 4; }

inline void Put16(Bytes& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Bytes of one stored row: `width` pixels of `bitCount` bits, padded to 4 bytes.
inline std::size_t RowBytes(std::int64_t width, int bitCount) {
    return static_cast<std::size_t>((width * bitCount + 31) / 32 * 4);
}

// A whole colour table at `bitCount` bits: 4 bytes for each of 2^bitCount
// entries at 8 bits or less, none above.
inline std::size_t FullTableBytes(int bitCount) { return bitCount <= 8 ? std::size_t{4} << bitCount : 0; }

// A well-formed bottom-up file at any depth: 40-byte info header, the full
// colour table at 8 bits or less, pixels right after it, bfSize exact; the
// table and the pixels are 0.
inline Bytes Blank(std::int32_t width, std::int32_t height, int bitCount) {
    const std::size_t offBits = 54 + FullTableBytes(bitCount);
    Bytes out(offBits + RowBytes(width, bitCount) * static_cast<std::size_t>(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, static_cast<std::uint32_t>(offBits));
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);  // planes
    Put16(out, 28, static_cast<std::uint32_t>(bitCount));
    return out;
}

// A 32-bit file of RGBA rows from the top (red, green, blue, alpha a
// pixel), its 56-byte header giving the alpha mask, so the alpha counts.
inline Bytes Rgba32(int width, int height, const std::vector<std::uint8_t>& rgba) {
    constexpr std::size_t kOffBits = 14 + 56;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Bytes out(kOffBits + count * 4, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, kOffBits);
    Put32(out, 14, 56);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, 32);
    Put32(out, 30, 3);  // bit fields
    const std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    for (std::size_t i = 0; i < 4; ++i) {
        Put32(out, 54 + 4 * i, masks[i]);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            const std::size_t to =
                kOffBits + (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            out[to] = rgba[from + 2];
            out[to + 1] = rgba[from + 1];
            out[to + 2] = rgba[from];
            out[to + 3] = rgba[from + 3];
        }
    }
    return out;
}

// Uncompressed rows in the order the file stores them.
inline Bytes PlainRows(const Picture& picture, bool topDown) {
    const std::size_t stride = Stride(picture.width);
    Bytes rows(stride * static_cast<std::size_t>(picture.height), 0);
    for (int i = 0; i < picture.height; ++i) {
        const int storedRow = topDown ? picture.height - 1 - i : i;
        for (int x = 0; x < picture.width; ++x) {
            rows[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(x)] = picture.At(x, storedRow);
        }
    }
    return rows;
}

// RLE8 data for the rows bottom-up: runs of 3 or more equal pixels as
// encoded runs, other stretches of 3 or more as absolute runs (padded to an
// even length), single pixels as runs of 1; stretches of 4 or more zeros
// inside a row are skipped with a delta, zeros ending a row by the end of
// line, so every escape of the format occurs.
inline Bytes Rle8Rows(const Picture& picture) {
    Bytes out;
    auto runLength = [&](int x, int y) {
        int n = 1;
        while (x + n < picture.width && n < 255 && picture.At(x + n, y) == picture.At(x, y)) {
            ++n;
        }
        return n;
    };
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const int run = runLength(x, y);
            if (picture.At(x, y) == 0 && x + run == picture.width) {
                break;  // the end of line leaves the rest at 0
            }
            if (picture.At(x, y) == 0 && run >= 4) {
                out.insert(out.end(), {0, 2, static_cast<std::uint8_t>(run), 0});
                x += run;
                continue;
            }
            if (run >= 3) {
                out.insert(out.end(), {static_cast<std::uint8_t>(run), picture.At(x, y)});
                x += run;
                continue;
            }
            // A literal stretch ends where a run of 3 starts.
            int end = x;
            while (end < picture.width && end - x < 255 && runLength(end, y) < 3) {
                ++end;
            }
            const int length = end - x;
            if (length < 3) {
                for (int i = x; i < end; ++i) {
                    out.insert(out.end(), {1, picture.At(i, y)});
                }
            } else {
                out.insert(out.end(), {0, static_cast<std::uint8_t>(length)});
                for (int i = x; i < end; ++i) {
                    out.push_back(picture.At(i, y));
                }
                if (length % 2 != 0) {
                    out.push_back(0);
                }
            }
            x = end;
        }
        if (y + 1 < picture.height) {
            out.insert(out.end(), {0, 0});
        }
    }
    out.insert(out.end(), {0, 1});
    return out;
}

// RLE4 data for the rows bottom-up (indices 0..15): runs of 3 or more equal
// pixels as encoded runs, a pair of different pixels as an encoded run of
// two alternating nibbles, other stretches of 3 or more as absolute runs
// (padded to a whole 16-bit word), zeros ending a row by the end of line.
inline Bytes Rle4Rows(const Picture& picture) {
    Bytes out;
    auto same = [&](int x, int y) {
        int n = 1;
        while (x + n < picture.width && n < 255 && picture.At(x + n, y) == picture.At(x, y)) {
            ++n;
        }
        return n;
    };
    auto nibbles = [](std::uint8_t high, std::uint8_t low) { return static_cast<std::uint8_t>((high << 4) | low); };
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const int run = same(x, y);
            const std::uint8_t p = picture.At(x, y);
            if (p == 0 && x + run == picture.width) {
                break;
            }
            if (run >= 3 || x + 1 == picture.width) {
                out.insert(out.end(), {static_cast<std::uint8_t>(run), nibbles(p, p)});
                x += run;
                continue;
            }
            int end = x;
            while (end < picture.width && end - x < 255 && same(end, y) < 3) {
                ++end;
            }
            const int length = end - x;
            if (length < 3) {
                out.insert(out.end(), {static_cast<std::uint8_t>(length), nibbles(p, picture.At(end - 1, y))});
            } else {
                out.insert(out.end(), {0, static_cast<std::uint8_t>(length)});
                const std::size_t start = out.size();
                for (int i = x; i < end; i += 2) {
                    out.push_back(nibbles(picture.At(i, y), i + 1 < end ? picture.At(i + 1, y) : 0));
                }
                if ((out.size() - start) % 2 != 0) {
                    out.push_back(0);
                }
            }
            x = end;
        }
        if (y + 1 < picture.height) {
            out.insert(out.end(), {0, 0});
        }
    }
    out.insert(out.end(), {0, 1});
    return out;
}

inline Bytes Encode(const Picture& picture, const Layout& layout) {
    const bool core = layout.infoSize == 12;
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t tableStart = 14 + layout.infoSize;
    const std::size_t offBits = tableStart + picture.table.size() * entryBytes + layout.gap;
    const Bytes rows = layout.rle8 ? Rle8Rows(picture) : layout.rle4 ? Rle4Rows(picture) : PlainRows(picture, layout.topDown);

    Bytes out(offBits + rows.size(), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, layout.bfSize == kExactSize ? static_cast<std::uint32_t>(out.size()) : layout.bfSize);
    Put32(out, 10, static_cast<std::uint32_t>(offBits));
    Put32(out, 14, layout.infoSize);
    if (core) {
        Put16(out, 18, static_cast<std::uint32_t>(picture.width));
        Put16(out, 20, static_cast<std::uint32_t>(picture.height));
        Put16(out, 22, 1);
        Put16(out, 24, 8);
    } else {
        const std::int32_t height = layout.topDown ? -picture.height : picture.height;
        Put32(out, 18, static_cast<std::uint32_t>(picture.width));
        Put32(out, 22, static_cast<std::uint32_t>(height));
        Put16(out, 26, 1);
        Put16(out, 28, layout.rle4 ? 4 : 8);
        Put32(out, 30, layout.rle8 ? 1 : layout.rle4 ? 2 : 0);
        Put32(out, 34, static_cast<std::uint32_t>(rows.size()));
        Put32(out, 38, 2835);
        Put32(out, 42, 2835);
        Put32(out, 46, layout.clrUsed);
        // Later headers: colour masks, then (108 and 124 bytes) the "sRGB" colour space.
        if (layout.infoSize >= 108) {
            Put32(out, 14 + 56, 0x73524742);
        }
    }
    for (std::size_t i = 0; i < picture.table.size(); ++i) {
        const std::uint32_t entry = picture.table[i];
        for (std::size_t b = 0; b < entryBytes; ++b) {
            out[tableStart + i * entryBytes + b] = static_cast<std::uint8_t>(entry >> (8 * b));
        }
    }
    for (std::size_t i = 0; i < layout.gap; ++i) {
        out[offBits - layout.gap + i] = 0xA5;  // not pixels: drawn, they would show
    }
    std::copy(rows.begin(), rows.end(), out.begin() + static_cast<std::ptrdiff_t>(offBits));
    return out;
}

// The same picture in the plain form: 40-byte header, 256-entry table (zeros
// after the picture's own entries), bottom-up rows, pixels right after the table.
inline Bytes EncodePlain(const Picture& picture) {
    Picture full = picture;
    full.table.resize(256, 0);
    return Encode(full, Layout{});
}

// The picture every fixture holds: 21 by 9, runs of equal pixels, literal
// stretches and zeros, no two rows alike, so a flip, a shift or a wrong
// decode shows. Indices 0..15; the colour table holds 16 distinct colours.
inline Picture TestPicture() {
    Picture picture;
    picture.width = 21;
    picture.height = 9;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t index = 0;
            if (x < 10) {
                index = static_cast<std::uint8_t>((x / 5 + 2 * y + 1) % 16);
            } else if (x < 15) {
                index = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
            } else if (x < 19) {
                index = 0;
            } else if (y % 3 != 0) {
                index = static_cast<std::uint8_t>(15 - y);
            }
            picture.pixels.push_back(index);
        }
    }
    for (std::uint32_t i = 0; i < 16; ++i) {
        picture.table.push_back(((i * 16 + 8) << 16) | ((255 - i * 16) << 8) | ((i * 40 + 20) % 256));
    }
    return picture;
}

}  // namespace bmp_writer
