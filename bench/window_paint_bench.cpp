// A paint of the editor's whole client area, as WM_PAINT does it: the swatch
// grid, the selection frame, the view at a zoom level, and the pick marker.
// Beside it, a plain copy of the same number of framebuffer bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "editor_window.h"
#include "palette/swatch_grid.h"
#include "scene/view.h"
#include "shell/window_geometry.h"

namespace {

void BM_WholeWindowPaint(benchmark::State& state) {
    HWND window = bench::Editor();
    SelectEntry(137);
    zoomShift = static_cast<DWORD>(state.range(0));
    panX = 40;
    panY = 100;
    markerCountdown = 333;
    StartPickMarker();
    for (auto _ : state) {
        InvalidateRect(window, nullptr, FALSE);
        MainWindowProc(window, WM_PAINT, 0, 0);
        benchmark::ClobberMemory();
    }
    markerCountdown = 0;
}
BENCHMARK(BM_WholeWindowPaint)->DenseRange(0, 6, 1)->Unit(benchmark::kMicrosecond);

void BM_WholeWindowMemcpy(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(795) * 535 * 4;
    std::vector<BYTE> from(bytes, 1);
    std::vector<BYTE> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WholeWindowMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
