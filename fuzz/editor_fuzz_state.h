// The whole editor, made once per fuzz program as at start-up but without
// its message loop, for targets that go through the editor's own commands.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/entry.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"

namespace fuzz_editor {

inline void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Dialogs that nobody answers are a fault of the target, not of the input.
inline void StartEditorOnce() {
    static const bool started = [] {
        core::SetProcessArguments({"k2pal"});
        headless::SetFailureHandler([](const std::string& what) {
            std::fprintf(stderr, "unexpected dialog: %s\n", what.c_str());
            std::abort();
        });
        CreateMainWindow();
        return true;
    }();
    (void)started;
}

// The input as a file with the given extension, in a folder of this process.
inline std::string WriteInput(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/k2pal-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    const std::string path = folder + "/input." + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, file) == size);
    Check(std::fclose(file) == 0);
    return path;
}

inline void AnswerMessages(int count) {
    for (int i = 0; i < count; ++i) {
        headless::Answer answer;
        answer.kind = headless::DialogKind::Message;
        answer.button = IDOK;
        headless::QueueAnswer(answer);
    }
}

}  // namespace fuzz_editor
