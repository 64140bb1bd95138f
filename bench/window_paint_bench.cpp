// A paint of the editor's whole client area, as WM_PAINT does it: the swatch
// grid, the selection frame, the view at a zoom level, and the pick marker.
// Beside it, a plain copy of the same number of framebuffer bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "editor_window.h"
#include "palette/swatch_grid.h"
#include "scene/view.h"

namespace {

void BM_WholeWindowPaint(benchmark::State& state) {
    HWND window = bench::Editor();
    SelectEntry(137);
    ResetView();
    for (int64_t step = 0; step < state.range(0); ++step) ZoomView(+1);
    // Dragging the picture 40 pixels to the left and 100 down.
    PanView(-40, 100);
    StartPickMarker();
    for (auto _ : state) {
        InvalidateRect(window, nullptr, FALSE);
        MainWindowProc(window, WM_PAINT, 0, 0);
        benchmark::ClobberMemory();
    }
    ResetView();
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
