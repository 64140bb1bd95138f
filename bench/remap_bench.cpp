// The remapping benchmark: K2Pal's colour mapping beside ImageMagick,
// libimagequant and Pillow, on the same pictures and palette in one run.
// Prints each tool's CPU time and mean OKLab error, then the limits: without
// dither our error is the least of all, and our time is at most a tenth of
// ImageMagick's without dither and at most half of it with Floyd–Steinberg.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "remap_pictures.h"
#include "remap_tools.h"

namespace {

// A picture with the tools that remap it. The tools hold references into `picture`, so a Contest
// must not move once its tools exist; main fills the vector completely before it makes any tool.
struct Contest {
    BenchPicture picture;
    std::vector<std::unique_ptr<RemapTool>> tools;
};

// The same name is built when registering a benchmark and when looking up its time, so the two
// always match; K2Pal on "sprite sheet" without dither gives "BM_Remap/K2Pal/sprite_sheet/none".
std::string BenchName(const BenchPicture& picture, const RemapTool& tool, bool fs) {
    std::string name = "BM_Remap/" + std::string(tool.Name()) + "/" + picture.name + (fs ? "/fs" : "/none");
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

// CPU seconds per iteration of every benchmark run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Only plain iteration runs are kept and aggregates are skipped; a later run of the same
        // name replaces an earlier one. The key is the name as registered, which is what BenchName
        // returns.
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    // Returns -1 for a benchmark that did not run, for example one left out by a filter; Measure
    // then records -1000 ms for it.
    double Seconds(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> seconds_;
};

struct Row {
    double ms[4] = {-1, -1, -1, -1};     // K2Pal, ImageMagick, libimagequant, Pillow
    double error[4] = {-1, -1, -1, -1};
};

// The times come from the finished benchmarks, and the errors from running each tool once more
// here, untimed. Pillow is not a registered benchmark: it is spawned anew for each row and reports
// its own CPU time.
Row Measure(Contest& contest, bool fs, const CollectingReporter& reporter) {
    Row row;
    for (std::size_t t = 0; t < contest.tools.size(); ++t) {
        RemapTool& tool = *contest.tools[t];
        row.ms[t] = reporter.Seconds(BenchName(contest.picture, tool, fs)) * 1e3;
        // Prepare comes first, as in the timed loop: ImageMagick maps the copy that Prepare makes,
        // so skipping Prepare would map an already mapped result.
        tool.Prepare(fs);
        tool.Map(fs);
        row.error[t] = MeanOkLabError(contest.picture, tool.Colours());
    }
    const PillowRun pillow = RunPillow(contest.picture, BenchPalette(), fs);
    // On failure Pillow's columns keep -1 and the reason goes to stderr.
    if (pillow.cpuSeconds >= 0) {
        row.ms[3] = pillow.cpuSeconds * 1e3;
        row.error[3] = MeanOkLabError(contest.picture, pillow.colours);
    } else {
        std::fprintf(stderr, "Pillow: %s\n", pillow.failure.c_str());
    }
    return row;
}

void PrintLimit(const std::string& what, double value, double limit) {
    std::printf("  %-62s %7.3f  <= %.3f  %s\n", what.c_str(), value, limit, value <= limit ? "ok" : "ABOVE LIMIT");
}

void PrintReport(std::vector<Contest>& contests, const CollectingReporter& reporter) {
    std::vector<std::pair<std::string, Row>> rows;
    for (Contest& contest : contests)
        for (const bool fs : {false, true})
            rows.push_back({contest.picture.name + (fs ? ", Floyd-Steinberg" : ", no dither"), Measure(contest, fs, reporter)});
    std::printf("\nRemapping to the default palette, team colours free: CPU ms and mean OKLab error\n");
    std::printf("%-36s %-19s %-19s %-19s %-19s\n", "picture", "K2Pal", "ImageMagick", "libimagequant", "Pillow");
    for (const auto& [name, row] : rows) {
        std::printf("%-36s", name.c_str());
        for (int t = 0; t < 4; ++t) std::printf(" %9.2f  %.5f ", row.ms[t], row.error[t]);
        std::printf("\n");
    }
    std::printf("\nLimits%*s value     limit\n", 58, "");
    for (const auto& [name, row] : rows) {
        // No picture name contains "Floyd", so the dither of a row can be recovered from the label
        // that PrintReport gave it.
        const bool fs = name.find("Floyd") != std::string::npos;
        // For example, 3 ms against ImageMagick's 40 ms gives 0.075, within the 0.1 allowed
        // without dither.
        PrintLimit(name + ": K2Pal time / ImageMagick's", row.ms[0] / row.ms[1], fs ? 0.5 : 0.1);
        if (fs) continue;
        // Tools without an error (-1) are skipped; if none of the others has one, `others` stays
        // 1e9 and the difference is far below 0.
        double others = 1e9;
        for (int t = 1; t < 4; ++t)
            if (row.error[t] >= 0) others = std::min(others, row.error[t]);
        // A limit of 0 lets a tie pass: 0.021 - 0.023 = -0.002 is ok.
        PrintLimit(name + ": K2Pal error - least of the others'", row.error[0] - others, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::vector<Contest> contests;
    contests.push_back({DrawSpriteSheet(), {}});
    contests.push_back({DrawTileset(), {}});
    contests.push_back({DrawTrueColour(1024), {}});
    contests.push_back({DrawTrueColour(2048), {}});
    // The tools keep references to the pictures: made only once the list stands.
    for (Contest& contest : contests) {
        contest.tools = MakeRemapTools(contest.picture, BenchPalette());
        for (const auto& tool : contest.tools)
            for (const bool fs : {false, true})
                benchmark::RegisterBenchmark(BenchName(contest.picture, *tool, fs).c_str(),
                                             [&tool = *tool, fs](benchmark::State& state) {
                                                 for (auto _ : state) {
                                                     // Timing pauses for Prepare, so ImageMagick's copy
                                                     // of the source pixels is not counted.
                                                     state.PauseTiming();
                                                     tool.Prepare(fs);
                                                     state.ResumeTiming();
                                                     tool.Map(fs);
                                                 }
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->MeasureProcessCPUTime();
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintReport(contests, reporter);
    benchmark::Shutdown();
    return 0;
}
