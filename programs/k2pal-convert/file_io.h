// Whole-file reads and writes for the converter: "-" is standard input or
// output, a read is bounded, and a written file appears whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InputBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // the reason it could not be read; empty when read
};
InputBytes ReadInputFile(const std::string& path);

// Writes through a temporary file in the same folder, renamed over the
// target only when complete. The reason on failure; empty when written.
std::string WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// True when both name one existing file (links and other spellings too).
bool SameFile(const std::string& a, const std::string& b);
