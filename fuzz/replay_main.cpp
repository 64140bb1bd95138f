// Replays fuzz inputs through a fuzz target's entry function without
// libFuzzer, so any compiler (and the sanitizer build) can run a committed
// corpus as an ordinary test.
//
//   k2pal-replay-NAME DIR_OR_FILE...
//
// Each file is passed to LLVMFuzzerTestOneInput once; a fault crashes the
// process as it would under the fuzzer. Exit 0 when at least one file was
// replayed, 1 when none was (a corpus folder that went missing must not pass).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Larger files are no fuzz input of ours; skipping them keeps a stray file
// from taking the memory of the test machine.
constexpr std::uintmax_t kMaxReplayBytes = std::uintmax_t{1} << 24;

bool Replay(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxReplayBytes) {
        std::fprintf(stderr, "skipped %s\n", path.string().c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path argument = argv[i];
        std::vector<fs::path> files;
        if (fs::is_directory(argument)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argument)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argument);
        }
        for (const fs::path& file : files) {
            replayed += Replay(file) ? 1 : 0;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
