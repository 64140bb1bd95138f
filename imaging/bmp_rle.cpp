/*
 * Decodes RLE8 and RLE4 streams into one byte a pixel through a Decoder. The Decoder holds the
 * reader, the target geometry and a cursor (x, y) counted in stored rows. Run reads two-byte
 * commands in a loop: a nonzero count is an encoded run, a zero count with a value above 2 is a
 * literal run, and the values 0, 1 and 2 end a line, end the picture or move the cursor. Both
 * kinds of run write only what fits in the current row and advance x by that amount.
 */
#include "imaging/bmp_rle.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace bmp {

namespace {

struct Decoder {
    ByteReader& reader;
    RleKind kind;
    std::uint64_t width;
    std::uint64_t rows;
    std::uint8_t* firstRow;
    std::ptrdiff_t rowStep;
    std::uint64_t x = 0;
    std::uint64_t y = 0;

    Error Failure(const char* what) const {
        return Fail(std::string(kind == RleKind::kRle8 ? "RLE8 " : "RLE4 ") + what);
    }
    // Gives the start of stored row y in the target; rowStep is negative for top-down pictures.
    std::uint8_t* Row() const { return firstRow + static_cast<std::ptrdiff_t>(y) * rowStep; }
    // Pixels of a run of `count` that still fit in the row; x never passes the width.
    std::uint64_t Fitting(std::uint64_t count) const { return std::min(count, width - x); }

    void EncodedRun(std::uint8_t count, std::uint8_t value) {
        // Fitting cuts the run at the row's end: with width 10 and x at 7, a run of 5 writes 3
        // pixels.
        const std::uint64_t n = Fitting(count);
        std::uint8_t* out = Row() + x;
        if (kind == RleKind::kRle8) {
            std::memset(out, value, static_cast<std::size_t>(n));
        } else {
            // The two nibbles take turns, the high one first.
            const std::uint8_t pair[2] = {static_cast<std::uint8_t>(value >> 4), static_cast<std::uint8_t>(value & 15)};
            // For RLE4, value 0x3A with count 3 writes 3, 10, 3.
            for (std::uint64_t i = 0; i < n; ++i) {
                out[i] = pair[i & 1];
            }
        }
        x += n;
    }

    Result<void> AbsoluteRun(std::uint8_t count) {
        // Literal pixels, padded to a whole number of 16-bit words.
        const std::size_t bytes = kind == RleKind::kRle8 ? count : (std::size_t{count} + 1) / 2;
        std::span<const std::uint8_t> literal;
        // The whole literal and its pad byte are consumed even when Fitting keeps fewer pixels, so
        // the next command is read from the right place. RLE4 with 5 pixels takes 3 bytes plus 1
        // pad byte.
        if (!reader.take(bytes + (bytes & 1), &literal)) {
            return Failure("data ends early");
        }
        const std::uint64_t n = Fitting(count);
        std::uint8_t* out = Row() + x;
        if (kind == RleKind::kRle8) {
            std::memcpy(out, literal.data(), static_cast<std::size_t>(n));
        } else {
            for (std::uint64_t i = 0; i < n; ++i) {
                const std::uint8_t pair = literal[static_cast<std::size_t>(i / 2)];
                out[i] = (i & 1) != 0 ? pair & 15 : pair >> 4;
            }
        }
        x += n;
        return Done{};
    }

    Result<void> Run() {
        for (;;) {
            std::uint8_t count = 0;
            std::uint8_t value = 0;
            if (!reader.read_u8(&count) || !reader.read_u8(&value)) {
                return Failure("data ends early");
            }
            // Only pixel data gets past this test; a count of 0 with a value from 0 to 2 is an
            // escape.
            if (count != 0 || value > 2) {
                // An end-of-line or a delta may have left y at rows, and any pixels written from
                // there are refused.
                if (y >= rows) {
                    return Failure("run past the end of the picture");
                }
                if (count != 0) {
                    EncodedRun(count, value);
                } else if (const Result<void> run = AbsoluteRun(value); !run) {
                    return run;
                }
                continue;
            }
            if (value == 0) {  // end of line
                x = 0;
                // y may reach rows here without an error. Only a later run is refused, so a final
                // end-of-line before the end-of-picture mark is accepted.
                ++y;
            } else if (value == 1) {  // end of picture
                return Done{};
            } else {  // delta: move right and up (in stored rows)
                std::uint8_t right = 0;
                std::uint8_t up = 0;
                if (!reader.read_u8(&right) || !reader.read_u8(&up)) {
                    return Failure("data ends early");
                }
                x += right;
                y += up;
                // x equal to width and y equal to rows are still allowed. A following run then
                // writes nothing or is refused.
                if (x > width || y > rows) {
                    return Failure("delta past the picture");
                }
            }
        }
    }
};

}  // namespace

Result<void> DecodeRle(ByteReader& reader, RleKind kind, std::uint64_t width, std::uint64_t rows,
                       std::uint8_t* firstRow, std::ptrdiff_t rowStep) {
    Decoder decoder{reader, kind, width, rows, firstRow, rowStep};
    return decoder.Run();
}

}  // namespace bmp
