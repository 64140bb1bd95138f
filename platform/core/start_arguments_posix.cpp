// The process's own arguments and file, from /proc.
#include <cstdio>
#include <cstdlib>

#include "platform/core/start_arguments.h"

namespace core::system {

std::vector<std::string> StartArguments() {
    // Plain C reads: the C++ streams would bring their locales into every
    // program for this one file.
    std::string all;
    if (std::FILE* in = std::fopen("/proc/self/cmdline", "rb")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) all.append(chunk, got);
        std::fclose(in);
    }
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        result.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

std::string ProgramPath() {
    std::string self;
    if (char* path = realpath("/proc/self/exe", nullptr)) {
        self = path;
        std::free(path);
    }
    return self;
}

}  // namespace core::system
