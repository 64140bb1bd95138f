// A fresh folder for one test's files, under $TMPDIR when it is set, removed
// with everything in it when the test is done.
#pragma once

#include <stdlib.h>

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
#ifdef _WIN32
        // The Windows C library has no mkdtemp: a random name, made only if new.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
            std::error_code code;
            if (std::filesystem::create_directory(candidate, code)) path_ = candidate.string();
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        }
#endif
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
