// Whole-file reads and writes for the converter: "-" is standard input or
// output, a read is bounded, and a written file appears whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/whole_file.h"

// The whole file, or standard input, at most the largest palette file.
Result<Bytes> ReadInputFile(const std::string& path);

// Writes through a temporary file in the same folder, renamed over the
// target only when complete. The reason on failure; empty when written.
std::string WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// True when both name one existing file (links and other spellings too).
bool SameFile(const std::string& a, const std::string& b);
