// A fresh folder for one test's files, under $TMPDIR when it is set, removed
// with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix) {
        // temp_directory_path() reads TMPDIR, so parallel runs and sandboxes
        // that point it elsewhere keep their files apart.
        // create_directory fails on a name already taken, so a folder made
        // here is this test's alone, as mkdtemp would give, on every system.
        std::random_device seed;
        std::error_code error;
        const auto base = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; attempt < 100 && !error; ++attempt) {
            const auto candidate = base / (prefix + "-" + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate.string();
                return;
            }
        }
    }
    ~TemporaryFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace test_support
