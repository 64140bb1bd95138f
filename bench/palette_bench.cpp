// What a palette change costs: ApplyPalette alone beside the two scene-sized
// copies it cannot do without (the restore and the backup), and a 0 to 255
// spread end to end beside one entry edit end to end, each with its repaint.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/menus.h"
#include "editor_window.h"
#include "palette/entry_edits.h"
#include "palette/propagation.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "shell/commands.h"

namespace {

// Two palettes that differ in one entry, applied in turn, so each call is
// a real change.
void BM_ApplyPalette(benchmark::State& state) {
    bench::Editor();
    std::vector<DWORD> first(SwatchImage->colorTable, SwatchImage->colorTable + 256);
    std::vector<DWORD> second = first;
    second[52] ^= 0x040404;
    bool flip = false;
    for (auto _ : state) {
        ApplyPalette(flip ? first.data() : second.data());
        flip = !flip;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyPalette)->Unit(benchmark::kMicrosecond);

// The scale for ApplyPalette: the scene's whole file image copied twice,
// once into it and once out of it.
void BM_MemcpySceneTwice(benchmark::State& state) {
    const std::size_t bytes = bench::Editor() ? SceneImage->fileSize : 0;
    std::vector<BYTE> backup(bytes, 1);
    std::vector<BYTE> scene(bytes, 2);
    std::vector<BYTE> newBackup(bytes, 3);
    for (auto _ : state) {
        std::memcpy(scene.data(), backup.data(), bytes);
        std::memcpy(newBackup.data(), scene.data(), bytes);
        benchmark::DoNotOptimize(newBackup.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpySceneTwice)->Unit(benchmark::kMicrosecond);

// Undo steps pile up over thousands of iterations; start each benchmark
// with an empty history so its memory does not grow without end.
void ClearHistory() {
    HistoryClear();
    HistoryInit(0, 65536, UpdateUndoMenu);
}

// One entry edit as the user makes it: Paste Color on a selected entry
// through the window procedure, then the repaint it asks for.
void BM_OneEditEndToEnd(benchmark::State& state) {
    HWND window = bench::Editor();
    ClearHistory();
    // Entries 1 and 2 hold the two colours pasted in turn.
    SetColor(SwatchImage, 1, 0x103050);
    SetColor(SwatchImage, 2, 0x204060);
    SelectEntry(137);
    bench::Paint(window);
    bool flip = false;
    for (auto _ : state) {
        MarkEntrySelected(flip ? 1 : 2);
        CopyEntryColor();
        MarkEntrySelected(137);
        flip = !flip;
        MainWindowProc(window, WM_COMMAND, IDM_PASTE_COLOR, 0);
        bench::Paint(window);
        benchmark::ClobberMemory();
    }
    ClearHistory();
}
BENCHMARK(BM_OneEditEndToEnd)->Unit(benchmark::kMicrosecond);

// Spread to Here from entry 0 to entry 255 through the window procedure,
// then the repaint. Entry 255 alternates between two colours (written
// straight into the table, outside the timing's meaning but inside its
// loop), so every spread changes nearly all 254 inner entries.
void BM_Spread0To255EndToEnd(benchmark::State& state) {
    HWND window = bench::Editor();
    ClearHistory();
    SetColor(SwatchImage, 0, 0);
    bench::Paint(window);
    bool flip = false;
    for (auto _ : state) {
        SetColor(SwatchImage, 255, flip ? 0xFCFCFC : 0x80A040);
        flip = !flip;
        MarkEntrySelected(0);
        SpreadCommand();  // Spread Start at entry 0
        MarkEntrySelected(255);
        MainWindowProc(window, WM_COMMAND, IDM_SPREAD, 0);
        bench::Paint(window);
        benchmark::ClobberMemory();
    }
    ClearHistory();
}
BENCHMARK(BM_Spread0To255EndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
