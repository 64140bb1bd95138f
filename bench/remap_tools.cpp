/*
 * Puts three remappers behind RemapTool (the project's MapColours, ImageMagick's map and
 * libimagequant) so the benchmark can time Map and then read each output back through Colours, as
 * one 0xRRGGBB value per pixel. Each tool keeps references to the picture and palette it was made
 * with, so both must outlive it. Pillow instead runs as a separate Python process: it exchanges
 * raw files through a temporary folder and writes its own CPU time. MeanOkLabError scores any of
 * these outputs against the source picture.
 */
#include "remap_tools.h"

#include <Magick++.h>
#include <fcntl.h>
#include <libimagequant.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "imaging/colour_mapping.h"
#include "imaging/oklab.h"

extern char** environ;

namespace {

// Drops alpha: four bytes per pixel become three, in the same R, G, B order.
std::vector<std::uint8_t> RgbBytes(const BenchPicture& picture) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) rgb.insert(rgb.end(), &picture.rgba[i], &picture.rgba[i + 3]);
    return rgb;
}

// Three bytes per entry, R, G, B, which is 768 bytes for 256 entries; the 256 by 1 palette image
// is built from them.
std::vector<std::uint8_t> PaletteBytes(const BenchPalette256& palette) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t c : palette)
        bytes.insert(bytes.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    return bytes;
}

class K2PalTool : public RemapTool {
public:
    K2PalTool(const BenchPicture& picture, const BenchPalette256& palette) : picture_(picture), palette_(palette) {}
    const char* Name() const override { return "K2Pal"; }
    void Map(bool fs) override {
        const RgbaPixels pixels{picture_.width, picture_.height, picture_.rgba};
        // The empty second member sets no team colours, which matches the report's "team colours
        // free".
        mapped_ = MapColours(pixels, palette_, {fs ? Dithering::kFloydSteinberg : Dithering::kNone, {}});
    }
    std::vector<std::uint32_t> Colours() const override {
        std::vector<std::uint32_t> colours;
        for (const std::uint8_t index : mapped_.indices) colours.push_back(palette_[index]);
        return colours;
    }

private:
    const BenchPicture& picture_;
    const BenchPalette256& palette_;
    MappedPixels mapped_;
};

// ImageMagick's remap to a 256-colour palette image, on one thread: the
// benchmark compares CPU time, which idle worker threads would inflate.
class ImageMagickTool : public RemapTool {
public:
    ImageMagickTool(const BenchPicture& picture, const BenchPalette256& palette)
        : width_(picture.width), height_(picture.height) {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::thread(1);
        const std::vector<std::uint8_t> rgb = RgbBytes(picture), table = PaletteBytes(palette);
        source_ = Magick::Image(std::size_t(width_), std::size_t(height_), "RGB", Magick::CharPixel, rgb.data());
        palette_ = Magick::Image(256, 1, "RGB", Magick::CharPixel, table.data());
    }
    const char* Name() const override { return "ImageMagick"; }
    void Prepare(bool fs) override {
        // Assigning alone only shares source_'s pixels, so each iteration starts again from the
        // unmapped source.
        result_ = source_;
        result_.quantizeDitherMethod(fs ? Magick::FloydSteinbergDitherMethod : Magick::NoDitherMethod);
        result_.modifyImage();  // the copy of the pixels is made here, not in the timed remap
    }
    // The second argument asks map to dither, with the method chosen in Prepare.
    void Map(bool fs) override { result_.map(palette_, fs); }
    std::vector<std::uint32_t> Colours() const override {
        std::vector<std::uint8_t> rgb(std::size_t(width_) * std::size_t(height_) * 3);
        Magick::Image copy = result_;
        copy.write(0, 0, std::size_t(width_), std::size_t(height_), "RGB", Magick::CharPixel, rgb.data());
        std::vector<std::uint32_t> colours;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            colours.push_back(std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
        return colours;
    }

private:
    int width_, height_;
    Magick::Image source_, palette_, result_;
};

// libimagequant with every palette entry given as a fixed colour, so it
// chooses no colours of its own and only remaps.
class LibimagequantTool : public RemapTool {
public:
    LibimagequantTool(const BenchPicture& picture, const BenchPalette256& palette)
        : picture_(picture), palette_(palette), indices_(picture.rgba.size() / 4) {}
    const char* Name() const override { return "libimagequant"; }
    void Map(bool fs) override {
        // All libimagequant objects are created and freed inside Map, so each timed iteration
        // includes the quantize step as well as the remap.
        liq_attr* attr = liq_attr_create();
        liq_set_max_colors(attr, 256);
        liq_image* image = liq_image_create_rgba(attr, picture_.rgba.data(), picture_.width, picture_.height, 0);
        for (const std::uint32_t c : palette_)
            liq_image_add_fixed_color(image, liq_color{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 255});
        liq_result* result = nullptr;
        // If quantizing fails, indices_ and colours_ keep what the last successful Map wrote,
        // which is zeros at first.
        if (liq_image_quantize(image, attr, &result) == LIQ_OK) {
            // The dithering level is set on the result before the remap that uses it: 1.0 is full
            // dithering and 0 is none.
            liq_set_dithering_level(result, fs ? 1.0f : 0.0f);
            liq_write_remapped_image(result, image, indices_.data(), indices_.size());
            const liq_palette* out = liq_get_palette(result);
            // The indices refer to the palette that libimagequant returns, so that palette, not
            // palette_, is read into colours_.
            for (unsigned i = 0; i < out->count && i < 256; ++i)
                colours_[i] = std::uint32_t(out->entries[i].r) << 16 | std::uint32_t(out->entries[i].g) << 8 |
                              out->entries[i].b;
            liq_result_destroy(result);
        }
        liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    std::vector<std::uint32_t> Colours() const override {
        std::vector<std::uint32_t> colours;
        for (const std::uint8_t index : indices_) colours.push_back(colours_[index]);
        return colours;
    }

private:
    const BenchPicture& picture_;
    const BenchPalette256& palette_;
    std::vector<std::uint8_t> indices_;
    std::array<std::uint32_t, 256> colours_{};
};

// Returns true only if the file opened and every byte was written.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

// This order is the column order of the report's rows: K2Pal, ImageMagick, then libimagequant.
std::vector<std::unique_ptr<RemapTool>> MakeRemapTools(const BenchPicture& picture, const BenchPalette256& palette) {
    std::vector<std::unique_ptr<RemapTool>> tools;
    tools.push_back(std::make_unique<K2PalTool>(picture, palette));
    tools.push_back(std::make_unique<ImageMagickTool>(picture, palette));
    tools.push_back(std::make_unique<LibimagequantTool>(picture, palette));
    return tools;
}

PillowRun RunPillow(const BenchPicture& picture, const BenchPalette256& palette, bool fs) {
    PillowRun run;
    // mkdtemp replaces the Xs in place, so the template must be a writable array.
    char folderTemplate[] = "/tmp/k2pal-remap-XXXXXX";
    if (!mkdtemp(folderTemplate)) return run.failure = "no temporary folder", run;
    const std::filesystem::path folder = folderTemplate;
    const std::string rgbPath = folder / "picture.rgb", palettePath = folder / "palette.bin",
                      outPath = folder / "indices.bin", timePath = folder / "time.txt";
    if (WriteBytes(rgbPath, RgbBytes(picture)) && WriteBytes(palettePath, PaletteBytes(palette))) {
        // Run directly, without a shell: every argument is passed as it is.
        const std::string width = std::to_string(picture.width), height = std::to_string(picture.height);
        // posix_spawn uses argv[0] as given, without a PATH search. The script gets the picture
        // path, width, height, palette path, dither and output path.
        const char* argv[] = {K2PAL_BENCH_PYTHON, K2PAL_PILLOW_SCRIPT, rgbPath.c_str(), width.c_str(), height.c_str(),
                              palettePath.c_str(), fs ? "fs" : "none", outPath.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output goes to time.txt, from which its CPU seconds are read.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, timePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        int status = 0;
        // Success needs the spawn, the wait, and a normal exit with status 0; anything else is
        // reported as Python with Pillow not running.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream timeFile(timePath);
            std::ifstream indexFile(outPath, std::ios::binary);
            const std::vector<char> indices{std::istreambuf_iterator<char>(indexFile), std::istreambuf_iterator<char>()};
            // The output must hold one index byte per pixel; each byte is taken as unsigned, so
            // bytes above 127 still index entries 128 to 255.
            if (timeFile >> run.cpuSeconds && indices.size() == picture.rgba.size() / 4)
                for (const char index : indices) run.colours.push_back(palette[std::uint8_t(index)]);
            else
                run.cpuSeconds = -1, run.failure = "unexpected output";
        } else {
            run.failure = "python3 with Pillow did not run";
        }
        // The actions are destroyed only in the branch where they were initialised.
        posix_spawn_file_actions_destroy(&actions);
    }
    // Reached on every path after mkdtemp succeeds, including a failed write, so no folder is left
    // behind.
    std::filesystem::remove_all(folder);
    return run;
}

double MeanOkLabError(const BenchPicture& picture, const std::vector<std::uint32_t>& colours) {
    // Returns -1 when the output does not give one colour per pixel, as for a failed tool with no
    // colours; the source's alpha is ignored.
    if (colours.size() != picture.rgba.size() / 4) return -1;
    // Most pairs repeat: convert each colour once.
    std::unordered_map<std::uint32_t, OkLabPrecise> lab;
    const auto of = [&](std::uint32_t rgb) {
        auto found = lab.find(rgb);
        return found != lab.end() ? found->second : lab.emplace(rgb, OkLabPreciseFromRgb(rgb)).first->second;
    };
    double sum = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        sum += OkLabDistance(of(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]), of(colours[i]));
    }
    return sum / double(colours.size());
}
