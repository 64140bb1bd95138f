// A save whose write fails is a failure: the previous file stays, the palette
// stays modified, and the user is told.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "files/palette_files.h"
#include "formats/ppl_triples.h"
#include "tests/palette/editor_fixture.h"
#include "tests/temporary_folder.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void QueueSave(const std::string& path) {
    headless::Answer answer;
    answer.kind = headless::DialogKind::Save;
    answer.path = path;
    headless::QueueAnswer(answer);
}

void QueueOk() {
    headless::Answer answer;
    answer.kind = headless::DialogKind::Message;
    answer.button = IDOK;
    headless::QueueAnswer(answer);
}

// Files of this process may grow to `bytes` only; a longer write fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

class SavePaletteFailure : public palette_test::EditorTest {};

TEST_F(SavePaletteFailure, AFailedWriteKeepsTheOldFileAndThePaletteModified) {
    const test_support::TemporaryFolder folder("k2pal-save");
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder.File("pal.ppl");
    std::ofstream(path, std::ios::binary) << "the previous palette";
    MarkPaletteModified();

    QueueSave(path);
    QueueOk();
    int result;
    {
        const FileSizeLimit limit(100);
        result = SavePaletteFile();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(paletteModified, 1);
    ASSERT_TRUE(headless::LastMessage().has_value());
    EXPECT_EQ(headless::LastMessage()->caption, "Error");
    EXPECT_EQ(headless::LastMessage()->text, "Could not write the file");
    EXPECT_EQ(ReadAll(path), "the previous palette");
    EXPECT_TRUE(headless::PendingAnswers().empty());

    // Without the limit the same save goes through.
    QueueSave(path);
    EXPECT_EQ(SavePaletteFile(), 1);
    EXPECT_EQ(paletteModified, 0);
    EXPECT_EQ(ReadAll(path).size(), kTripleBytes);
}

}  // namespace
