// k2pal-convert run as a program, in a folder of the test's own: what it
// printed, what it said on standard error, and how it ended.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace convert_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct ProgramRun {
    int exitCode = -1;  // 128 + the signal's number when a signal ended it, as the shell says
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class ConvertProgram : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("k2pal-convert-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    }
    void Write(const std::string& name, std::string_view text) const { Write(name, Bytes(text.begin(), text.end())); }

    Bytes Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string ReadText(const std::string& name) const {
        const Bytes b = Read(name);
        return std::string(b.begin(), b.end());
    }
    bool Exists(const std::string& name) const { return fs::exists(folder_ / name); }

    // Runs the program in the test's folder; `input` names a file for its standard input.
    ProgramRun Convert(const std::vector<std::string>& args, const std::string& input = "") const {
        return Run("", args, input.empty() ? std::string("/dev/null") : Quote(input), Quote(Path(".out")));
    }

    // The same with shell words before the program (`prefix`: a wrapper such
    // as setpriv, or settings), and standard input and output where the
    // shell words `input` and `output` say.
    ProgramRun Run(const std::string& prefix, const std::vector<std::string>& args, const std::string& input,
                   const std::string& output) const {
        std::string command = prefix + Quote(K2PAL_CONVERT);
        for (const auto& a : args) {
            command += " " + Quote(a);
        }
        return Shell(command + " <" + input + " >" + output + " 2>" + Quote(Path(".err")));
    }

    // A shell line run in the test's folder; what it wrote into .out and .err
    // there is read back.
    ProgramRun Shell(const std::string& line) const {
        const int status = std::system(("cd " + Quote(folder_.string()) + " && " + line).c_str());
        ProgramRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadText(".out");
        run.err = ReadText(".err");
        fs::remove(folder_ / ".out");
        fs::remove(folder_ / ".err");
        return run;
    }

    fs::path folder_;
};

inline Bytes PplRamp() {
    Bytes ppl;
    for (int i = 0; i < 256; ++i) {
        ppl.insert(ppl.end(), {std::uint8_t(i % 64), std::uint8_t((i * 3) % 64), std::uint8_t(63 - i % 64)});
    }
    return ppl;
}

}  // namespace convert_test
