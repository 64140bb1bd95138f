/*
 * Answers --help and --version: InfoRequestOf classifies the command line, and PrintInfo writes
 * the chosen text and turns a failed write into exit code 1.
 */
#include "app/program_info.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "app/version.h"

namespace {

const char kUsage[] =
    "Usage: k2pal [PALETTE]\n"
    "Edit the 256-colour palette of the game Kestrane 2 in a desktop window.\n"
    "\n"
    "PALETTE is a palette file to open at start, such as the game's .ppl file.\n"
    "When several arguments are given, the last one is opened.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Either option works only as the one argument; a file named --help can also\n"
    "be opened as ./--help.\n";

}  // namespace

InfoRequest InfoRequestOf(int argc, const char* const* argv) {
    // Exactly one argument is needed, so `k2pal --help x` gives None.
    if (argc != 2 || argv[1] == nullptr) return InfoRequest::None;
    if (std::strcmp(argv[1], "--help") == 0) return InfoRequest::Help;
    if (std::strcmp(argv[1], "--version") == 0) return InfoRequest::Version;
    return InfoRequest::None;
}

int PrintInfo(InfoRequest request, std::FILE* out) {
    // Every request other than Help, None included, prints the version line, such as "k2pal "
    // followed by the version and a newline.
    const std::string text =
        request == InfoRequest::Help ? std::string(kUsage) : "k2pal " + std::string(kK2PalVersion) + "\n";
    // errno is cleared first so that a failure which sets no errno is reported as EIO and not as a
    // stale code.
    errno = 0;
    const bool written = std::fputs(text.c_str(), out) >= 0;
    // A full disk or a closed pipe shows only when the buffer is flushed.
    if (std::fflush(out) != 0 || !written) {
        std::fprintf(stderr, "k2pal: cannot write: %s\n", std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}
