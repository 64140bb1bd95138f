// Indexed PNG pictures through libpng: the palette of one (read), and the
// swatch picture as one (write). libpng reports errors by longjmp, so the
// functions that hold a setjmp keep only plain locals.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/indexed_picture.h"
#include "formats/palette_formats.h"

namespace {

// Shared between the public functions and libpng's callbacks, which reach it through the io and
// error pointers; one session serves either a read or a write.
struct PngSession {
    std::span<const std::uint8_t> input;  // what is read
    // Bytes of input already handed to libpng; it never passes input.size().
    std::size_t position = 0;
    std::vector<std::uint8_t>* output = nullptr;  // what is written
    bool outputFailed = false;
    // Filled by OnPngError; snprintf cuts a longer message to fit and always ends it.
    char error[160] = {};
};

// libpng's errors end here; the message becomes the reason given.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    // The message is kept before png_longjmp leaves this frame; control resumes at the setjmp of
    // the function that made the png struct, which then returns false.
    auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
    std::snprintf(session->error, sizeof session->error, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // ancillary trouble does not concern a palette

void ReadFromSession(png_structp png, png_bytep out, std::size_t length) {
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    // Written as a subtraction so position plus length cannot overflow. With 100 input bytes,
    // position 96 and length 8, 8 is more than 4, and png_error longjmps before the memcpy.
    if (length > session->input.size() - session->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, session->input.data() + session->position, length);
    session->position += length;
}

void WriteToSession(png_structp png, png_bytep data, std::size_t length) {
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    // If the vector cannot grow, the bytes are dropped and libpng carries on; the caller sees
    // outputFailed once the write returns.
    try {
        session->output->insert(session->output->end(), data, data + length);
    } catch (...) {
        session->outputFailed = true;  // no exception may cross libpng's C frames
    }
}

// The output is a vector in memory, so there is nothing to flush.
void FlushSession(png_structp) {}

struct PngPalette {
    png_color entries[256];
    // Stays 0 when the file has no PLTE chunk or one outside 1..256 entries.
    int count = 0;
    int colorType = 0;
};

// Returns false only when libpng cannot be set up or reports an error; a file without a palette
// still gives true, with count 0.
bool ReadPaletteChunk(PngSession* session, PngPalette* result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, session, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(session->error, sizeof session->error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns nonzero again when OnPngError longjmps, so this branch also cleans up after
    // any later libpng error.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // 1u << 22 is 4194304 bytes.
    png_set_chunk_malloc_max(png, 1u << 22);  // no text or profile chunk may ask for more
    png_set_read_fn(png, session, ReadFromSession);
    // Only the chunks before the pixels are read: they hold all of the palette.
    png_read_info(png, info);
    result->colorType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    // The count is bounded before the memcpy into the 256-entry array.
    if (png_get_PLTE(png, info, &palette, &count) == PNG_INFO_PLTE && count > 0 && count <= 256) {
        std::memcpy(result->entries, palette, sizeof(png_color) * std::size_t(count));
        result->count = count;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool WriteSwatchPicture(PngSession* session, const png_color* colors) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, session, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(session->error, sizeof session->error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Same recovery point as in ReadPaletteChunk: a libpng error during the write frees both
    // structs here.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, session, WriteToSession, FlushSession);
    png_set_IHDR(png, info, kSwatchPictureSize, kSwatchPictureSize, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors, 256);
    png_write_info(png, info);
    // One row at a time: each row is filled from SwatchPixel and written before the next is worked
    // out.
    png_byte row[kSwatchPictureSize];
    for (int y = 0; y < kSwatchPictureSize; ++y) {
        for (int x = 0; x < kSwatchPictureSize; ++x) {
            row[x] = SwatchPixel(x, y);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Any indexed picture; the swatch picture is one whose rows are worked out
// as they go.
bool WriteIndexedRows(PngSession* session, const png_color* colors, const IndexedPicture* picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, session, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(session->error, sizeof session->error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error during the rows frees both structs here and returns false.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, session, WriteToSession, FlushSession);
    png_set_IHDR(png, info, png_uint_32(picture->width), png_uint_32(picture->height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors, 256);
    png_write_info(png, info);
    for (int y = 0; y < picture->height; ++y) {
        // Row y starts y times width bytes into indices; WriteIndexedPng has already checked that
        // indices hold width times height bytes.
        png_write_row(png, picture->indices.data() + std::size_t(y) * std::size_t(picture->width));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Result<Bytes> WriteIndexedPng(const IndexedPicture& picture) {
    // A 4 by 3 picture needs exactly 12 indices; anything else is refused before libpng is
    // started.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.indices.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        return Fail("no pixels to write");
    }
    png_color colors[256];
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = picture.palette[i];
        // Red comes from bits 16..23, green from 8..15, blue from 0..7, and the top byte is
        // dropped: 0x00FF8000 gives red 255, green 128, blue 0.
        colors[i] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
    }
    Bytes bytes;
    PngSession session;
    session.output = &bytes;
    // outputFailed is checked even when the write returns true, because WriteToSession swallows a
    // failed append and the bytes would be short.
    if (!WriteIndexedRows(&session, colors, &picture) || session.outputFailed) {
        return Fail(session.outputFailed ? std::string("out of memory") : std::string("PNG: ") + session.error);
    }
    return bytes;
}

Result<PaletteColors> ReadPngPalette(std::span<const std::uint8_t> bytes) {
    // The signature is checked first so any other file gets its own reason instead of a libpng
    // error.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return Fail("not a PNG file");
    }
    PngSession session;
    session.input = bytes;
    PngPalette palette;
    if (!ReadPaletteChunk(&session, &palette)) {
        return Fail(std::string("damaged PNG: ") + session.error);
    }
    // A PNG whose pixels are colours is refused even if it also carries a PLTE chunk.
    if (palette.colorType != PNG_COLOR_TYPE_PALETTE) {
        return Fail("not an indexed PNG: its pixels are colours, not palette entries");
    }
    if (palette.count == 0) {
        return Fail("the indexed PNG has no palette");
    }
    PaletteColors colors;
    // Only the entries the file holds are returned: a 16-entry PLTE gives 16 colours.
    for (int i = 0; i < palette.count; ++i) {
        const png_color& c = palette.entries[i];
        colors.push_back(MakePaletteColor(c.red, c.green, c.blue));
    }
    return colors;
}

Result<Bytes> WritePngSwatches(const FullPalette& palette) {
    png_color colors[256];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Entry i takes its channels from palette[i] through RedOf, GreenOf and BlueOf.
        colors[i] = {png_byte(RedOf(palette[i])), png_byte(GreenOf(palette[i])), png_byte(BlueOf(palette[i]))};
    }
    Bytes bytes;
    PngSession session;
    session.output = &bytes;
    if (!WriteSwatchPicture(&session, colors) || session.outputFailed) {
        return Fail(session.outputFailed ? std::string("out of memory") : std::string("PNG: ") + session.error);
    }
    return bytes;
}
