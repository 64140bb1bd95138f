// PNG pictures for the tests, made and taken apart with libpng itself, so the
// reader is checked against PNGs it did not write.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace png_test {

// libpng calls this write callback with each piece of output. It appends the piece to the vector
// that MakePng registered as the io pointer.
inline void AppendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is an in-memory vector, so the flush callback has nothing to do.
inline void NoFlush(png_structp) {}

// A width by 4 picture; colorType PNG_COLOR_TYPE_PALETTE with `palette`
// (bitDepth 1, 2, 4 or 8), or PNG_COLOR_TYPE_RGB at 8 bits (palette unused).
inline std::vector<std::uint8_t> MakePng(int colorType, int bitDepth, const std::vector<png_color>& palette) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. This branch frees both structs and turns the
    // error into an exception. It must be set before any libpng call that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test picture");
    }
    constexpr int kWidth = 16;
    constexpr int kHeight = 4;
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, kWidth, kHeight, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_write_info(png, info);
    // One zero-filled row is reused for all 4 rows. Its 48 bytes cover the largest layout allowed,
    // 16 RGB pixels at 3 bytes each. Every pixel is therefore index 0, or black.
    png_byte row[kWidth * 3] = {};
    for (int y = 0; y < kHeight; ++y) {
        png_write_row(png, row);
    }
    // With nullptr as info, only the end of the stream is written after the rows.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Palette entry i: red i, green 255 - i, blue 7 * i (kept to 8 bits).
inline std::vector<png_color> CountingPalette(int count) {
    std::vector<png_color> palette;
    for (int i = 0; i < count; ++i) {
        // The png_byte casts keep the low 8 bits. With count 256, entry 255 gets blue 1785 & 0xFF
        // = 249.
        palette.push_back({png_byte(i), png_byte(255 - i), png_byte(7 * i)});
    }
    return palette;
}

// Read cursor over a byte vector. DecodeIndexedPng hands it to libpng as the io pointer that
// ReadBytes reads from.
struct ReadFrom {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

inline void ReadBytes(png_structp png, png_bytep out, std::size_t length) {
    auto* from = static_cast<ReadFrom*>(png_get_io_ptr(png));
    // The test compares against the bytes left rather than computing position + length, so the sum
    // cannot overflow. Because position only advances after this check, it never passes size.
    if (length > from->bytes->size() - from->position) {
        // png_error does not return. It jumps to the setjmp in DecodeIndexedPng, which throws.
        png_error(png, "short");
    }
    std::memcpy(out, from->bytes->data() + from->position, length);
    from->position += length;
}

// The palette indices of an 8-bit indexed PNG, rows from the top.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    // This stays -1 until png_read_info has filled in the header.
    int colorType = -1;
    int bitDepth = 0;
    // Empty when the file has no PLTE chunk.
    std::vector<png_color> palette;
    // Filled only for 8-bit indexed pictures, one byte per pixel and width * height bytes in all.
    std::vector<std::uint8_t> indices;
};

inline IndexedPicture DecodeIndexedPng(const std::vector<std::uint8_t>& bytes) {
    IndexedPicture picture;
    ReadFrom from{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng could not read the picture");
    }
    png_set_read_fn(png, &from, ReadBytes);
    png_read_info(png, info);
    picture.width = int(png_get_image_width(png, info));
    picture.height = int(png_get_image_height(png, info));
    picture.colorType = png_get_color_type(png, info);
    picture.bitDepth = png_get_bit_depth(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    // The palette is copied only when png_get_PLTE reports a PLTE chunk. Otherwise picture.palette
    // stays empty.
    if (png_get_PLTE(png, info, &palette, &count) == PNG_INFO_PLTE) {
        picture.palette.assign(palette, palette + count);
    }
    // Only 8-bit indexed rows have one byte per pixel, which matches the indices layout. Any other
    // format leaves indices empty.
    if (picture.colorType == PNG_COLOR_TYPE_PALETTE && picture.bitDepth == 8) {
        // The dimensions are widened to size_t before multiplying, so the product cannot overflow
        // int.
        picture.indices.resize(std::size_t(picture.width) * std::size_t(picture.height));
        for (int y = 0; y < picture.height; ++y) {
            // Row y is decoded straight into its place, starting at byte y * width.
            png_read_row(png, picture.indices.data() + std::size_t(y) * std::size_t(picture.width), nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

}  // namespace png_test
