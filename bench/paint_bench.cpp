// Painting costs: the stretches of a typical paint of the 795 by 535 client
// area, beside a plain copy of that many pixels for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/core/core.h"
#include "platform/win32.h"
#include "tests/support/bmp_writer.h"

namespace {

// The client area is 795 × 535 = 425,325 pixels, used by Target's framebuffer and by the memcpy
// scale.
constexpr int kClientWidth = 795;
constexpr int kClientHeight = 535;

// A bottom-up BI_RGB picture with a grey-ramp colour table and varied indices.
struct Picture {
    std::vector<BYTE> info;  // header and colour table
    std::vector<BYTE> pixels;

    Picture(int width, int height, int bitCount) {
        // Only depths up to 8 have a table: 8 bits give 256 entries, 4 bits give 16, and 24 bits
        // give none, so the ramp loop and its division by colours - 1 never run.
        const int colours = bitCount <= 8 ? (1 << bitCount) : 0;
        // The file's headers less its first 14 bytes are what StretchDIBits takes.
        const std::vector<BYTE> file = bmp_writer::Blank(width, height, bitCount);
        // Bytes 14 to 54 are the 40-byte info header, and the table follows it; for 8 bits, info
        // holds 40 + 1024 bytes.
        info.assign(file.begin() + 14, file.begin() + 54 + 4 * colours);
        for (int i = 0; i < colours; ++i) {
            // The ramp runs from 0 to 255 across the entries: with 16 colours, entry 5 gets 5 *
            // 255 / 15 = 85.
            const BYTE v = static_cast<BYTE>(i * 255 / (colours - 1));
            BYTE quad[4] = {v, static_cast<BYTE>(255 - v), static_cast<BYTE>(v / 2), 0};
            std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + 4 * i, quad, 4);
        }
        // Rows are padded to whole 32-bit words: 50 pixels at 8 bits give (400 + 31) / 32 = 13
        // words, or 52 bytes.
        const int stride = ((width * bitCount + 31) / 32) * 4;
        pixels.resize(static_cast<std::size_t>(stride) * height);
        // The pattern is fixed, so the stretch reads varied indices and every run draws the same
        // picture.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7 + i / 13);
    }

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

struct Target {
    core::Framebuffer framebuffer;
    HDC dc;

    // The pixels are sized before the DC is made over this framebuffer, and the destructor deletes
    // the DC.
    Target() {
        framebuffer.width = kClientWidth;
        framebuffer.height = kClientHeight;
        framebuffer.pixels.assign(static_cast<std::size_t>(kClientWidth) * kClientHeight, 0);
        dc = core::CreateFramebufferDC(&framebuffer);
    }
    ~Target() { core::DeleteFramebufferDC(dc); }
};

void Stretch(benchmark::State& state, int width, int height, int bitCount, int destX, int destY, int destWidth,
             int destHeight, int zoom) {
    const Picture picture(width, height, bitCount);
    Target target;
    // Zoom shrinks the source region by halves while the destination stays the same. At zoom 6, a
    // 256 by 512 picture shows its 4 by 8 corner over 256 by 512 pixels.
    const int srcWidth = width >> zoom;
    const int srcHeight = height >> zoom;
    for (auto _ : state) {
        StretchDIBits(target.dc, destX, destY, destWidth, destHeight, 0, 0, srcWidth, srcHeight,
                      picture.pixels.data(), picture.Info(), DIB_RGB_COLORS, SRCCOPY);
        // Both calls keep the compiler from dropping the drawing as unobserved.
        benchmark::DoNotOptimize(target.framebuffer.pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_SwatchGrid32To512(benchmark::State& state) { Stretch(state, 32, 32, 8, 10, 10, 512, 512, 0); }
void BM_ViewZoom0(benchmark::State& state) { Stretch(state, 256, 512, 8, 532, 10, 256, 512, 0); }
void BM_ViewZoom6(benchmark::State& state) { Stretch(state, 256, 512, 8, 532, 10, 256, 512, 6); }
void BM_PickMarker50x42To32x27(benchmark::State& state) { Stretch(state, 50, 42, 8, 170, 13, 32, 27, 0); }

// The swatch, view and marker stretches of the single benchmarks, drawn in that order onto one
// target per iteration.
void BM_TypicalPaint(benchmark::State& state) {
    const Picture swatches(32, 32, 8);
    const Picture scene(256, 512, 8);
    const Picture marker(50, 42, 8);
    Target target;
    for (auto _ : state) {
        StretchDIBits(target.dc, 10, 10, 512, 512, 0, 0, 32, 32, swatches.pixels.data(), swatches.Info(),
                      DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(target.dc, 532, 10, 256, 512, 0, 0, 256, 512, scene.pixels.data(), scene.Info(),
                      DIB_RGB_COLORS, SRCCOPY);
        StretchDIBits(target.dc, 170, 13, 32, 27, 0, 0, 50, 42, marker.pixels.data(), marker.Info(), DIB_RGB_COLORS,
                      SRCCOPY);
        benchmark::DoNotOptimize(target.framebuffer.pixels.data());
        benchmark::ClobberMemory();
    }
}

// The help screen on a 1920 by 1080 desktop: the 4 by 4 backdrop over the
// whole client area, the 816 by 651 16-colour page fitted into it.
void BM_HelpScreen(benchmark::State& state) {
    const Picture backdrop(4, 4, 24);
    const Picture page(816, 651, 4);
    core::Framebuffer framebuffer;
    // The framebuffer is built inline at the desktop's size, since Target is fixed at the client
    // area.
    framebuffer.width = 1928;
    framebuffer.height = 1068;
    framebuffer.pixels.assign(static_cast<std::size_t>(1928) * 1068, 0);
    HDC dc = core::CreateFramebufferDC(&framebuffer);
    for (auto _ : state) {
        StretchDIBits(dc, 0, 0, 1932, 1032, 0, 0, 4, 4, backdrop.pixels.data(), backdrop.Info(), DIB_RGB_COLORS,
                      SRCCOPY);
        // The page is scaled from 816 by 651 to 1052 by 840, about 1.29 times each way, at 440,
        // 80.
        StretchDIBits(dc, 440, 80, 1052, 840, 0, 0, 816, 651, page.pixels.data(), page.Info(), DIB_RGB_COLORS,
                      SRCCOPY);
        benchmark::DoNotOptimize(framebuffer.pixels.data());
        benchmark::ClobberMemory();
    }
    // There is no Target here, so the DC is deleted by hand after the loop.
    core::DeleteFramebufferDC(dc);
}

// For scale: copying the whole client area once.
void BM_MemcpyClientArea(benchmark::State& state) {
    // One DWORD per pixel: 425,325 of them, 1,701,300 bytes per copy.
    std::vector<DWORD> from(static_cast<std::size_t>(kClientWidth) * kClientHeight, 0x123456);
    std::vector<DWORD> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(DWORD));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Each registration uses the library's default time unit and iteration count.
BENCHMARK(BM_SwatchGrid32To512);
BENCHMARK(BM_ViewZoom0);
BENCHMARK(BM_ViewZoom6);
BENCHMARK(BM_PickMarker50x42To32x27);
BENCHMARK(BM_TypicalPaint);
BENCHMARK(BM_HelpScreen);
BENCHMARK(BM_MemcpyClientArea);
