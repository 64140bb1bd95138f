// What loading a picture costs: each reader on a 2048 by 2048 picture (the
// default scene tiled, as the project's tools draw it) beside a memcpy of
// the pixels it decodes to, and beside QImage loading the same file in the
// same run. The files are written once, to a temporary folder.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <QImage>
#include <QString>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bitmap/bitmap_image.h"
#include "bitmap/file_bytes.h"
#include "imaging/bmp_reader.h"
#include "imaging/decoded_picture.h"
#include "ratio_report.h"
#include "tests/support/bmp_writer.h"

namespace {

namespace fs = std::filesystem;
using bmp_writer::Bytes;

// Every test picture is 2048 by 2048, or 4,194,304 pixels.
constexpr int kSide = 2048;
// The limit is 256 MiB, passed to ReadPicture and ReadFileInto; a 2048 square at 4 bytes a pixel
// is only 16 MiB.
constexpr std::uint64_t kLimit = std::uint64_t{256} << 20;

// The default scene's indices and colours, tiled to kSide by kSide, rows from the top.
struct Scene {
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> table;  // 0x00RRGGBB
};

// The scene is built once, on the first call. It reads default_scene.bmp from the source tree,
// decodes it with ReadBmpFile, and repeats its rows and columns to fill the square. On a failed
// read it prints the reason and keeps an empty Scene.
const Scene& TiledScene() {
    static const Scene scene = [] {
        std::ifstream in(std::string(K2PAL_SOURCE_DIR) + "/pictures/default_scene.bmp", std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), {}};
        const Result<BmpPicture> read = ReadBmpFile(file);
        Scene tiled;
        if (!read) {
            std::fprintf(stderr, "default_scene.bmp: %s\n", read.reason().c_str());
            return tiled;
        }
        const Bytes& image = read->fileImage;
        // Width and height come from the info header, at offsets 18 and 22 of the file image.
        const int width = static_cast<int>(bmp_writer::Get32(image, 18));
        const int height = static_cast<int>(bmp_writer::Get32(image, 22));
        const std::size_t stride = bmp_writer::Stride(width);
        for (int i = 0; i < 256; ++i) {
            // The table starts at offset 54; masking off the top byte of each entry leaves
            // 0x00RRGGBB.
            tiled.table.push_back(bmp_writer::Get32(image, 54 + 4 * static_cast<std::size_t>(i)) & 0xFFFFFF);
        }
        tiled.indices.resize(std::size_t{kSide} * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Stored rows run bottom-up, so scene row y comes from stored row height - 1 - (y
                // mod height): with height 512, y = 600 reads stored row 511 - 88 = 423.
                const std::size_t stored = static_cast<std::size_t>(height - 1 - y % height);
                tiled.indices[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
                    image[1078 + stored * stride + static_cast<std::size_t>(x % width)];
            }
        }
        return tiled;
    }();
    return scene;
}

// The colour of pixel i, looked up through its index.
std::uint32_t ColourAt(const Scene& scene, std::size_t i) { return scene.table[scene.indices[i]]; }

// A bottom-up file of any depth through the test builder; `pixel` writes one
// pixel's bits or bytes into its stored row.
Bytes DirectBmp(int bitCount, const std::function<void(std::uint8_t* row, int x, std::size_t i)>& pixel) {
    // Blank gives the headers and room for the rows; the pixel offset is read back from the header
    // at byte 10.
    Bytes bytes = bmp_writer::Blank(kSide, kSide, bitCount);
    const std::size_t offBits = bmp_writer::Get32(bytes, 10);
    const std::size_t rowBytes = bmp_writer::RowBytes(kSide, bitCount);
    for (int y = 0; y < kSide; ++y) {
        // Scene row y goes to stored row kSide - 1 - y, so the top scene row lands last in the
        // file.
        std::uint8_t* row = bytes.data() + offBits + static_cast<std::size_t>(kSide - 1 - y) * rowBytes;
        for (int x = 0; x < kSide; ++x) {
            pixel(row, x, static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x));
        }
    }
    return bytes;
}

Bytes IndexedBmp(int bitCount) {
    const Scene& scene = TiledScene();
    // Only the low bitCount bits of an index are kept: at 4 bits, index 0x9C is written as 0xC.
    const unsigned mask = (1u << bitCount) - 1;
    Bytes bytes = DirectBmp(bitCount, [&](std::uint8_t* row, int x, std::size_t i) {
        const unsigned bit = static_cast<unsigned>(x) * static_cast<unsigned>(bitCount);
        // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12, in byte 1,
        // shifted by 8 - 4 - 4 = 0 into the low nibble. At 1 bit, x = 0 goes to bit 7. The OR
        // keeps whatever the byte already held.
        row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | ((scene.indices[i] & mask) << (8 - bitCount - bit % 8)));
    });
    // Writes the first mask + 1 table entries: 2, 16 or 256.
    for (std::size_t i = 0; i <= mask; ++i) {
        bmp_writer::Put32(bytes, 54 + 4 * i, scene.table[i]);
    }
    return bytes;
}

Bytes RleBmp(bool four) {
    const Scene& scene = TiledScene();
    bmp_writer::Picture picture;
    picture.width = kSide;
    picture.height = kSide;
    for (int y = kSide - 1; y >= 0; --y) {  // stored rows, bottom-up
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t index = scene.indices[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)];
            // For RLE4, the index is cut to its low four bits so it fits the 16-entry table below.
            picture.pixels.push_back(four ? index & 15 : index);
        }
    }
    picture.table.assign(scene.table.begin(), scene.table.begin() + (four ? 16 : 256));
    return bmp_writer::Encode(picture, bmp_writer::Layout{.rle8 = !four, .rle4 = four});
}

// This is libpng's write callback: each block of output is appended to the Bytes that Png
// registered as the io pointer.
void AppendPng(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

Bytes Png(int colorType) {
    const Scene& scene = TiledScene();
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here; the structures are freed and an empty file is
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPng, NoFlush);
    // Always 8 bits per sample; the colour type alone chooses palette, RGB or RGBA.
    png_set_IHDR(png, info, kSide, kSide, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const std::uint32_t c : scene.table) {
        palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_write_info(png, info);
    // 1 byte per pixel for the palette type, 3 for RGB, and 4 for any other type.
    const int channels = colorType == PNG_COLOR_TYPE_PALETTE ? 1 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    std::vector<png_byte> row(static_cast<std::size_t>(kSide * channels));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x);
            png_byte* p = row.data() + static_cast<std::size_t>(x * channels);
            if (channels == 1) {
                p[0] = scene.indices[i];
                continue;
            }
            const std::uint32_t c = ColourAt(scene, i);
            p[0] = png_byte(c >> 16);
            p[1] = png_byte(c >> 8);
            p[2] = png_byte(c);
            if (channels == 4) {
                // Alpha follows x mod 256, so it varies along each row instead of holding one
                // value.
                p[3] = png_byte(x % 256);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture kind: its name, which names its benchmarks and its file, and the function that builds
// its bytes.
struct Kind {
    const char* name;
    std::function<Bytes()> make;
};

// Built once. Entry 0 must stay bmp8, because the editor's own reader benchmarks take Kinds()[0].
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"bmp8", [] { return IndexedBmp(8); }},
        {"bmp4", [] { return IndexedBmp(4); }},
        {"bmp1", [] { return IndexedBmp(1); }},
        {"bmp16", [] {
             const Scene& scene = TiledScene();
             return DirectBmp(16, [&](std::uint8_t* row, int x, std::size_t i) {
                 const std::uint32_t c = ColourAt(scene, i);
                 // 5 bits per channel, with red in bits 10 to 14, green in 5 to 9 and blue in 0 to
                 // 4: pure red 0xFF0000 becomes 31 << 10 = 0x7C00.
                 const unsigned v = ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
                 // The low byte is stored first.
                 row[2 * x] = static_cast<std::uint8_t>(v);
                 row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
             });
         }},
        {"bmp24", [] {
             const Scene& scene = TiledScene();
             return DirectBmp(24, [&](std::uint8_t* row, int x, std::size_t i) {
                 const std::uint32_t c = ColourAt(scene, i);
                 // On a little-endian host, the low three bytes of 0x00RRGGBB are blue, green,
                 // red, which is the order BMP stores.
                 std::memcpy(row + 3 * x, &c, 3);
             });
         }},
        {"bmp32", [] {
             const Scene& scene = TiledScene();
             return DirectBmp(32, [&](std::uint8_t* row, int x, std::size_t i) {
                 const std::uint32_t c = ColourAt(scene, i);
                 // All four bytes are copied, so the fourth byte of each pixel is the 0 top byte.
                 std::memcpy(row + 4 * x, &c, 4);
             });
         }},
        {"rle8", [] { return RleBmp(false); }},
        {"rle4", [] { return RleBmp(true); }},
        {"png8", [] { return Png(PNG_COLOR_TYPE_PALETTE); }},
        {"png24", [] { return Png(PNG_COLOR_TYPE_RGB); }},
        {"png32", [] { return Png(PNG_COLOR_TYPE_RGB_ALPHA); }},
    };
    return kinds;
}

// Each kind's file, written once; its bytes kept for the in-memory decodes.
struct PictureFile {
    // Empty until the file is written; FileOf takes an empty path to mean the file is not made
    // yet.
    std::string path;
    Bytes bytes;
};

const PictureFile& FileOf(const Kind& kind) {
    // Keyed by kind name. std::map keeps each element at a fixed address, so the references FileOf
    // returns stay valid as more files are added.
    static std::map<std::string, PictureFile> files;
    // One folder per process, named with its pid, made on first use and removed at exit.
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("k2pal-picture-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::atexit([] { std::error_code ignored; fs::remove_all(fs::temp_directory_path() / ("k2pal-picture-bench-" + std::to_string(::getpid())), ignored); });
        return made;
    }();
    PictureFile& file = files[kind.name];
    if (file.path.empty()) {
        file.bytes = kind.make();
        // Names starting with p get .png, the rest .bmp.
        file.path = (folder / (std::string(kind.name) + (kind.name[0] == 'p' ? ".png" : ".bmp"))).string();
        // The temporary stream closes at the end of this statement, before anything reads the
        // file.
        std::ofstream(file.path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    }
    return file;
}

// The scale: the decoded pixels (colours and, for a picture with a colour
// table, indices) copied into fresh memory, as a reader must fill it.
void Memcpy(benchmark::State& state, std::size_t bytes) {
    // The source is filled once; each iteration copies into a new allocation, not a reused one.
    const std::vector<std::uint8_t> source(bytes, 0x5A);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes]);
        std::memcpy(copy.get(), source.data(), bytes);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
}

// The scale's size is one in-memory decode's colour bytes plus its index bytes, or 0 if the decode
// fails. For bmp8 that is 16,777,216 + 4,194,304.
std::size_t DecodedBytes(const Kind& kind) {
    const Result<DecodedPicture> read = ReadPicture(FileOf(kind).bytes, kLimit);
    return read ? read->rgba.size() + read->indices.size() : 0;
}

void Decode(benchmark::State& state, const Kind& kind) {
    const Bytes& bytes = FileOf(kind).bytes;
    for (auto _ : state) {
        // Decodes from the bytes kept in memory, so no file access is timed.
        Result<DecodedPicture> read = ReadPicture(bytes, kLimit);
        if (!read) {
            // A failed read stops this benchmark with the reader's reason instead of timing
            // failures.
            state.SkipWithError(read.reason().c_str());
            return;
        }
        benchmark::DoNotOptimize(read->rgba.data());
    }
}

// From the file to the picture: the file through the editor's bounded read,
// into memory that is not filled first, then the reader.
void Load(benchmark::State& state, const Kind& kind) {
    const std::string& path = FileOf(kind).path;
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> memory;
        // ReadFileInto asks the callback for memory of the size it will read. The memory is owned
        // here and replaced each iteration, and nothrow new gives null instead of throwing.
        const Result<std::span<std::uint8_t>> bytes = ReadFileInto(path.c_str(), kLimit, [&memory](std::size_t size) {
            memory.reset(new (std::nothrow) std::uint8_t[size]);
            return memory.get();
        });
        // A failed file read is carried into the decode's Result type, so one check covers both
        // steps.
        Result<DecodedPicture> read = bytes ? ReadPicture(*bytes, kLimit) : Result<DecodedPicture>(bytes.error());
        if (!read) {
            state.SkipWithError(read.reason().c_str());
            return;
        }
        benchmark::DoNotOptimize(read->rgba.data());
    }
}

// QImage as it loads the file, and converted to what our reader gives (8-bit
// RGBA), the like-for-like comparison for a reader that gives colours.
void QImageLoad(benchmark::State& state, const Kind& kind, bool toRgba) {
    const QString path = QString::fromStdString(FileOf(kind).path);
    for (auto _ : state) {
        // QImage detects the format from the file and loads it on construction.
        QImage image(path);
        if (image.isNull()) {
            state.SkipWithError("QImage could not load the file");
            return;
        }
        // No conversion is done when QImage already loaded RGBA8888, so nothing extra is timed in
        // that case.
        if (toRgba && image.format() != QImage::Format_RGBA8888) {
            image = image.convertToFormat(QImage::Format_RGBA8888);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The editor's own 8-bit reader, behind Load Sample and Palette>Open today.
void EditorDecode(benchmark::State& state) {
    // Kinds()[0] is the bmp8 file.
    const Bytes& bytes = FileOf(Kinds()[0]).bytes;
    for (auto _ : state) {
        Result<BmpPicture> read = ReadBmpFile(bytes);
        benchmark::DoNotOptimize(read->fileImage.data());
    }
}

void EditorLoad(benchmark::State& state) {
    const std::string& path = FileOf(Kinds()[0]).path;
    for (auto _ : state) {
        // Each image is freed within its iteration, so memory does not pile up over the run.
        BitmapImage* image = LoadBitmapFile(path.c_str());
        if (image == nullptr) {
            state.SkipWithError("LoadBitmapFile refused the file");
            return;
        }
        benchmark::DoNotOptimize(image->pixels);
        FreeBitmap(image);
    }
}

// Registered before main runs: the names are those the ratio table names.
const bool registered = [] {
    // Registers five benchmarks per kind, named family/kind so the ratios below can name them. The
    // lambdas capture kind by reference, which stays valid because Kinds() is a static vector.
    for (const Kind& kind : Kinds()) {
        const std::string name = kind.name;
        benchmark::RegisterBenchmark(("BM_PictureMemcpy/" + name).c_str(),
                                     [&kind](benchmark::State& s) { Memcpy(s, DecodedBytes(kind)); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PictureDecode/" + name).c_str(),
                                     [&kind](benchmark::State& s) { Decode(s, kind); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PictureLoad/" + name).c_str(), [&kind](benchmark::State& s) { Load(s, kind); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_QImageLoad/" + name).c_str(),
                                     [&kind](benchmark::State& s) { QImageLoad(s, kind, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_QImageLoadRgba/" + name).c_str(),
                                     [&kind](benchmark::State& s) { QImageLoad(s, kind, true); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_EditorBmpMemcpy/bmp8", [](benchmark::State& s) {
        // The editor's 8-bit pixels: kSide rows of Stride(kSide) bytes.
        Memcpy(s, bmp_writer::Stride(kSide) * kSide);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EditorBmpDecode/bmp8", EditorDecode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EditorBmpLoad/bmp8", EditorLoad)->Unit(benchmark::kMillisecond);

    // Each ratio gives a label, the two benchmarks it divides by name, and a number that
    // ratio_report takes.
    bench::AddRatio({"8-bit .bmp, editor's reader / memcpy of its pixels", "BM_EditorBmpDecode/bmp8",
                     "BM_EditorBmpMemcpy/bmp8", 2.0});
    bench::AddRatio({"8-bit .bmp, editor's LoadBitmapFile / QImage", "BM_EditorBmpLoad/bmp8", "BM_QImageLoad/bmp8",
                     1.0});
    for (const Kind& kind : Kinds()) {
        const std::string name = kind.name;
        // Only kinds whose names start with bmp are compared with memcpy; the rle and png kinds
        // get only the two QImage ratios.
        if (name.rfind("bmp", 0) == 0) {
            bench::AddRatio({name + ", ReadPicture / memcpy of its pixels", "BM_PictureDecode/" + name,
                             "BM_PictureMemcpy/" + name, 2.0});
        }
        bench::AddRatio({name + ", file to picture / QImage to RGBA", "BM_PictureLoad/" + name,
                         "BM_QImageLoadRgba/" + name, 1.0});
        bench::AddRatio({name + ", file to picture / QImage as it loads", "BM_PictureLoad/" + name,
                         "BM_QImageLoad/" + name, -1});
    }
    // The value is not read anywhere in this file; the initialiser exists so the lambda runs
    // before main.
    return true;
}();

}  // namespace
