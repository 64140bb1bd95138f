// Whole-file reads and writes for the converter: "-" is standard input or
// output, a read is bounded, and a written file appears whole or not at all,
// written as the editor saves (base/file_replacement.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/whole_file.h"

// The whole file, or standard input, at most the largest palette file.
Result<Bytes> ReadInputFile(const std::string& path);

// The whole file, or standard output for "-"; the reason on failure.
Result<void> WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// All of `text` on standard output, or the reason why not (a full disk, an
// I/O error). A reader that has gone away (a closed pipe) ends the program
// there, quietly, by SIGPIPE, as it ends other command-line tools, even
// when the signal was ignored.
Result<void> WriteStandardOutput(std::string_view text);

// True when both name one existing file (links and other spellings too).
bool SameFile(const std::string& a, const std::string& b);
