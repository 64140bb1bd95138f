// The benchmark program's main: runs the benchmarks as usual, then prints
// each cost that has a limit as a ratio to its scale measured in the same
// run, so the figures mean the same on a fast and on a slow machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ratio_report.h"

namespace {

struct Ratio {
    const char* what;
    const char* measured;
    const char* scale;  // null: the scale is `fixedScale` milliseconds of CPU time
    double limit;
    double fixedScale = 1.0;
};

constexpr Ratio kRatios[] = {
    {"ApplyPalette / memcpy of twice the scene's file image", "BM_ApplyPalette", "BM_MemcpySceneTwice", 2.0},
    {"Spread 0..255 end to end / one edit end to end", "BM_Spread0To255EndToEnd", "BM_OneEditEndToEnd", 10.0},
    {"Spread 0..255 end to end, CPU ms", "BM_Spread0To255EndToEnd", nullptr, 1.5},
    {"Whole-window paint at zoom 0 / memcpy of the framebuffer", "BM_WholeWindowPaint/0", "BM_WholeWindowMemcpy",
     1.0},
    {"Palette edit, 1024x1024 sample by colour, to the repaint / 2 ms", "BM_EditWithSampleByColour", nullptr, 1.0,
     2.0},
};

// Keeps every benchmark's CPU time per iteration, in seconds: the median
// aggregate when repetitions were asked for, else each run's own figure.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = seconds;
            } else {
                single_[name].push_back(seconds);
            }
        }
    }

    // The median of the repetitions, or -1 when the benchmark did not run.
    double Seconds(const std::string& name) const {
        if (auto found = medians_.find(name); found != medians_.end()) return found->second;
        auto found = single_.find(name);
        if (found == single_.end() || found->second.empty()) return -1;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> single_;
};

std::vector<bench::AddedRatio>& AddedRatios() {
    static std::vector<bench::AddedRatio> ratios;
    return ratios;
}

void PrintRatio(const CollectingReporter& reporter, const char* what, const std::string& measuredName,
                const char* scaleName, double limit, double fixedScaleMs = 1.0) {
    const double measured = reporter.Seconds(measuredName);
    const double scale = scaleName ? reporter.Seconds(scaleName) : fixedScaleMs * 1e-3;
    if (measured < 0 || scale <= 0) return;
    const double value = measured / scale;
    if (limit < 0) {
        std::printf("  %-58s %6.2f  (reported)\n", what, value);
        return;
    }
    std::printf("  %-58s %6.2f  <= %.1f  %s\n", what, value, limit, value <= limit ? "ok" : "ABOVE LIMIT");
}

void PrintRatios(const CollectingReporter& reporter) {
    std::printf("\nRatios (CPU time, medians)%*s value   limit\n", 34, "");
    for (const Ratio& ratio : kRatios) {
        PrintRatio(reporter, ratio.what, ratio.measured, ratio.scale, ratio.limit, ratio.fixedScale);
    }
    for (const bench::AddedRatio& ratio : AddedRatios()) {
        PrintRatio(reporter, ratio.what.c_str(), ratio.measured, ratio.scale.c_str(), ratio.limit);
    }
}

}  // namespace

bool bench::AddRatio(AddedRatio ratio) {
    AddedRatios().push_back(std::move(ratio));
    return true;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
