// A palette edit while a 1024 by 1024 true-colour sample is shown by colour:
// the edit, the remap of the shown part inside ApplyPalette and the repaint,
// as the user waits for them. Without dithering it has a limit in CPU time;
// the two dithers are reported beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/menus.h"
#include "editor_window.h"
#include "palette/entry_edits.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "platform/headless/headless.h"
#include "remap_pictures.h"
#include "scene/sample_mapping.h"
#include "scene/samples.h"
#include "shell/commands.h"

namespace {

// The picture as a 24-bit .bmp, loaded through Load Sample as a user would.
void ShowTrueColourSample(HWND window, UINT dithering) {
    // The file is built once per process and named with the pid, so each run of the benchmark
    // loads the same 24-bit BMP from its own path.
    static const std::string path = [] {
        const BenchPicture picture = DrawTrueColour(1024);
        const std::size_t stride = std::size_t(picture.width) * 3;
        // A 14-byte file header plus a 40-byte info header come before the pixels. Each row is
        // 1024 × 3 = 3072 bytes, a multiple of 4, so the rows need no padding.
        std::vector<std::uint8_t> file(54 + stride * std::size_t(picture.height));
        // Writes `value` little-endian, one byte at a time, as BMP header fields are stored.
        auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) file[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        };
        file[0] = 'B', file[1] = 'M';
        put(2, std::uint32_t(file.size()), 4), put(10, 54, 4), put(14, 40, 4);
        put(18, std::uint32_t(picture.width), 4), put(22, std::uint32_t(picture.height), 4);
        put(26, 1, 2), put(28, 24, 2);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = &picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4];
                // The rows are bottom-up: picture row 0 lands in the last stored row. RGBA is
                // reordered to BMP's B, G, R.
                std::uint8_t* q = &file[54 + std::size_t(picture.height - 1 - y) * stride + std::size_t(x) * 3];
                q[0] = p[2], q[1] = p[1], q[2] = p[0];
            }
        const std::string name = "/tmp/k2pal-bench-true-colour-" + std::to_string(getpid()) + ".bmp";
        FILE* out = std::fopen(name.c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
        return name;
    }();
    // The dither mode is chosen before the load, so the sample is shown with it from the start.
    MainWindowProc(window, WM_COMMAND, dithering, 0);
    // The queued answer stands in for the user at the headless Open dialog. It is cleared
    // afterwards so that later dialogs get no stale path.
    headless::Answer open;
    open.kind = headless::DialogKind::Open;
    open.path = path;
    headless::QueueAnswer(open);
    ShowSample(nullptr);
    headless::ClearAnswers();
}

void EditWithSample(benchmark::State& state, UINT dithering) {
    HWND window = bench::Editor();
    // A fresh history keeps undo entries from earlier runs from piling up during timing.
    HistoryClear();
    HistoryInit(0, 65536, UpdateUndoMenu);
    ShowTrueColourSample(window, dithering);
    if (!shownSample || shownSample->mode != SampleMode::kByColour) {
        state.SkipWithError("the sample is not shown by colour");
        return;
    }
    // Entries 1 and 2 hold two different colours. Alternating between them makes every paste onto
    // entry 137 a real change.
    SetColor(SwatchImage, 1, 0x103050);
    SetColor(SwatchImage, 2, 0x906040);
    SelectEntry(137);
    // The first paint happens outside the timed loop.
    bench::Paint(window);
    bool flip = false;
    for (auto _ : state) {
        MarkEntrySelected(flip ? 1 : 2);
        CopyEntryColor();
        MarkEntrySelected(137);
        flip = !flip;
        // The paste drives the edit, the remap inside ApplyPalette, and then the paint that
        // follows.
        MainWindowProc(window, WM_COMMAND, IDM_PASTE_COLOR, 0);
        bench::Paint(window);
        benchmark::ClobberMemory();
    }
    // Resets the history, the dither and the scene so that later benchmarks start from the default
    // state.
    HistoryClear();
    HistoryInit(0, 65536, UpdateUndoMenu);
    MainWindowProc(window, WM_COMMAND, IDM_DITHER_NONE, 0);
    MainWindowProc(window, WM_COMMAND, IDM_DEFAULT_SCENE, 0);
}

void BM_EditWithSampleByColour(benchmark::State& state) { EditWithSample(state, IDM_DITHER_NONE); }
void BM_EditWithSampleOrdered(benchmark::State& state) { EditWithSample(state, IDM_DITHER_ORDERED); }
void BM_EditWithSampleFloydSteinberg(benchmark::State& state) {
    EditWithSample(state, IDM_DITHER_FLOYD_STEINBERG);
}
BENCHMARK(BM_EditWithSampleByColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditWithSampleOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditWithSampleFloydSteinberg)->Unit(benchmark::kMillisecond);

}  // namespace
