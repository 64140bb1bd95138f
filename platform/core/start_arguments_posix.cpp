// The process's own arguments and file, from /proc.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/start_arguments.h"

namespace core::system {

std::vector<std::string> StartArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
