// libpng reports errors by longjmp, so the function that holds the setjmp
// keeps only plain locals, and every C++ object it fills lives in the job
// its caller owns.
#include "imaging/png_picture_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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
    std::vector<png_bytep> rows;
    // An indexed picture's palette as 0xAARRGGBB, alpha from tRNS.
    std::uint32_t palette[256] = {};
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

// Room for the pixels and a pointer to each row; false when memory runs out.
bool Allocate(PngJob* job, png_uint_32 width, png_uint_32 height, bool indexed) {
    try {
        DecodedPicture& picture = *job->picture;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        picture.rgba.resize(std::size_t{width} * height * 4);
        std::uint8_t* target = picture.rgba.data();
        std::size_t rowBytes = std::size_t{width} * 4;
        if (indexed) {
            picture.indices.resize(std::size_t{width} * height);
            target = picture.indices.data();
            rowBytes = width;
        }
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
    SetTransforms(png, info);
    if (!Allocate(job, width, height, indexed)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_image(png, job->rows.data());
    if (indexed) {
        png_colorp palette = nullptr;
        int count = 0;
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        png_get_PLTE(png, info, &palette, &count);
        png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        job->paletteCount = std::clamp(count, 0, 256);
        for (int i = 0; i < job->paletteCount; ++i) {
            const std::uint32_t a = i < alphaCount ? alpha[i] : 255u;
            job->palette[i] = (a << 24) | (std::uint32_t{palette[i].red} << 16) |
                              (std::uint32_t{palette[i].green} << 8) | palette[i].blue;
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
    if (!picture.HasIndices()) {
        return picture;
    }
    // An index past the palette shows black, as libpng's own expansion does.
    std::uint32_t lookup[256];
    std::fill(std::begin(lookup), std::end(lookup), 0xFF000000u);
    for (int i = 0; i < job.paletteCount; ++i) {
        const std::uint32_t c = job.palette[i];
        lookup[i] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | (c & 0xFF000000u);
        picture.colorTable.push_back(c & 0xFFFFFFu);
    }
    std::uint8_t* out = picture.rgba.data();
    for (const std::uint8_t index : picture.indices) {
        std::memcpy(out, &lookup[index], 4);
        out += 4;
    }
    return picture;
}
