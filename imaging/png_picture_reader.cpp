// libpng reports errors by longjmp, so the function that holds the setjmp
// keeps only plain locals, and every C++ object it fills lives in the job
// its caller owns, sized before libpng runs again.
#include "imaging/png_picture_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "imaging/pixel_rows.h"

namespace {

// No text, profile or other chunk may ask for more, and no more than this
// many ancillary chunks are kept: the pixels are all we want.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kMaxCachedChunks = 256;
// libpng's own largest width and height, far above anything the limit lets through.
constexpr std::uint64_t kMaxSide = 0x7FFFFFFF;

struct PngJob {
    std::span<const std::uint8_t> input;
    std::size_t position = 0;
    std::uint64_t maxPixelBytes = 0;
    DecodedPicture* picture = nullptr;
    bool interlaced = false;
    // Interlaced: a pointer to each row of the whole picture. Otherwise one
    // row at a time, made in these buffers and appended.
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> colourRow;
    // An indexed picture's colours as 8-bit RGBA words, alpha from tRNS; an
    // index past the palette is black.
    std::uint32_t lookup[256] = {};
    std::uint32_t palette[256] = {};  // 0x00RRGGBB
    int paletteCount = 0;
    char error[200] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, sizeof job->error, "damaged PNG: %s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // trouble in an ancillary chunk does not spoil the pixels

void ReadFromJob(png_structp png, png_bytep out, std::size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->input.size() - job->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, job->input.data() + job->position, length);
    job->position += length;
}

// Asks libpng for 8-bit RGBA, or for one index a pixel from an indexed picture.
void SetTransforms(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);
    } else {
        if (png_get_bit_depth(png, info) == 16) {
            png_set_scale_16(png);
        }
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            png_set_tRNS_to_alpha(png);
        } else if ((colorType & PNG_COLOR_MASK_ALPHA) == 0) {
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The palette (PLTE comes before the pixels) and tRNS, as plain values.
void TakePalette(png_structp png, png_infop info, PngJob* job) {
    png_colorp palette = nullptr;
    int count = 0;
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_get_PLTE(png, info, &palette, &count);
    png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
    std::fill(std::begin(job->lookup), std::end(job->lookup), 0xFF000000u);
    job->paletteCount = std::clamp(count, 0, 256);
    for (int i = 0; i < job->paletteCount; ++i) {
        const png_color c = palette[i];
        const std::uint32_t a = i < alphaCount ? alpha[i] : 255u;
        job->palette[i] = (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
        job->lookup[i] = c.red | (std::uint32_t{c.green} << 8) | (std::uint32_t{c.blue} << 16) | (a << 24);
    }
}

// Room for the pixels (and, interlaced, a pointer to each row); false when
// memory runs out. Rows that are appended find the room reserved, so
// appending them allocates nothing.
bool Allocate(PngJob* job, png_uint_32 width, png_uint_32 height, bool indexed) {
    try {
        DecodedPicture& picture = *job->picture;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        const std::size_t pixels = std::size_t{width} * height;
        if (!job->interlaced) {
            picture.rgba.reserve(pixels * 4);
            picture.indices.reserve(indexed ? pixels : 0);
            job->row.resize(indexed ? width : std::size_t{width} * 4);
            job->colourRow.resize(indexed ? std::size_t{width} * 4 : 0);
            return true;
        }
        picture.rgba.resize(pixels * 4);
        picture.indices.resize(indexed ? pixels : 0);
        std::uint8_t* target = indexed ? picture.indices.data() : picture.rgba.data();
        const std::size_t rowBytes = indexed ? width : std::size_t{width} * 4;
        job->rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            job->rows[y] = target + y * rowBytes;
        }
        return true;
    } catch (const std::bad_alloc&) {
        std::snprintf(job->error, sizeof job->error, "out of memory");
        return false;
    }
}

// One row read and appended; the room was reserved, so nothing is allocated.
void ReadOneRow(png_structp png, PngJob* job, bool indexed) {
    DecodedPicture& picture = *job->picture;
    png_read_row(png, job->row.data(), nullptr);
    const std::uint8_t* row = job->row.data();
    if (indexed) {
        pixel_rows::Colour(row, job->row.size(), job->lookup, job->colourRow.data());
        picture.indices.insert(picture.indices.end(), row, row + job->row.size());
        picture.rgba.insert(picture.rgba.end(), job->colourRow.begin(), job->colourRow.end());
    } else {
        picture.rgba.insert(picture.rgba.end(), row, row + job->row.size());
    }
}

bool DecodeInto(PngJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
    if (png == nullptr) {
        std::snprintf(job->error, sizeof job->error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const std::uint64_t side = std::min(kMaxSide, job->maxPixelBytes / 4);
    png_set_user_limits(png, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side));
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_read_fn(png, job, ReadFromJob);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (std::uint64_t{width} * height * (indexed ? 5 : 4) > job->maxPixelBytes) {
        std::snprintf(job->error, sizeof job->error, "picture too large to hold (%lu x %lu)",
                      static_cast<unsigned long>(width), static_cast<unsigned long>(height));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    job->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    SetTransforms(png, info);
    if (indexed) {
        TakePalette(png, info, job);
    }
    if (!Allocate(job, width, height, indexed)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (job->interlaced) {
        png_read_image(png, job->rows.data());
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            ReadOneRow(png, job, indexed);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

Result<DecodedPicture> ReadPngPicture(std::span<const std::uint8_t> bytes, std::uint64_t maxPixelBytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return Fail("not a PNG file");
    }
    DecodedPicture picture;
    PngJob job;
    job.input = bytes;
    job.maxPixelBytes = maxPixelBytes;
    job.picture = &picture;
    if (!DecodeInto(&job)) {
        return Fail(job.error);
    }
    if (picture.HasIndices()) {
        picture.colorTable.assign(job.palette, job.palette + job.paletteCount);
        if (job.interlaced) {
            pixel_rows::Colour(picture.indices.data(), picture.indices.size(), job.lookup, picture.rgba.data());
        }
    }
    return picture;
}
