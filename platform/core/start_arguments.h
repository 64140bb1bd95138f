// What the system says about the process itself, for the command line when
// no arguments were handed to the platform. One file per system.
#pragma once

#include <string>
#include <vector>

namespace core::system {

// The arguments the process was started with, as bytes (UTF-8 on Windows),
// the program's own path first.
std::vector<std::string> StartArguments();

// The running program's own file.
std::string ProgramPath();

}  // namespace core::system
