// Ratios that a benchmark file adds to the report that the benchmark
// program prints at the end, beside the fixed table of ratio_report.cpp.
#pragma once

#include <string>

namespace bench {

struct AddedRatio {
    std::string what;
    std::string measured;  // benchmark names, as registered
    std::string scale;
    double limit = 0;  // below 0: reported without a limit
};

// Called before main runs (from a static initialiser); printed in the order added.
bool AddRatio(AddedRatio ratio);

}  // namespace bench
