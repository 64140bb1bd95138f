// `k2pal --help` and `k2pal --version`: answered before any window or
// display is touched, so they work in a plain terminal.
#pragma once

#include <cstdio>

enum class InfoRequest { None, Help, Version };

// Only a command line whose one argument is exactly "--help" or "--version"
// asks for information; anything else (a file named "--help" among other
// arguments, or "./--help") is a palette to open, as always.
InfoRequest InfoRequestOf(int argc, const char* const* argv);

// Writes the usage or the version line to `out`. Returns the exit code:
// 0, or 1 with a note on stderr when the text could not be written.
int PrintInfo(InfoRequest request, std::FILE* out);
