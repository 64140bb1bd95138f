// A save whose write fails is a failure: the previous file stays, the palette
// stays modified, and the user is told. Palette>Save and Save View tell the
// same cause in the same words.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "files/palette_files.h"
#include "formats/ppl_triples.h"
#include "scene/samples.h"
#include "tests/palette/editor_fixture.h"
#include "tests/support/unprivileged_user.h"
#include "tests/temporary_folder.h"

namespace {

// Takes the whole file as bytes; a missing file gives an empty string.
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

// A failed save shows a message box, and this answer closes it.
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
        // SIGXFSZ is ignored first so that a write past the limit fails with an error instead of
        // ending the test process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered, so the destructor can raise it again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old handler comes back, so no write can raise the signal
        // while it is handled by default.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and handler twice.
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
    // Modified beforehand, so the test can check a failed save does not clear the flag.
    MarkPaletteModified();

    QueueSave(path);
    QueueOk();
    int result;
    {
        // The limit lasts only for this block, so the checks and the second save below are not cut
        // short.
        const FileSizeLimit limit(100);
        result = SavePaletteFile();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(paletteModified, 1);
    ASSERT_TRUE(headless::LastMessage().has_value());
    EXPECT_EQ(headless::LastMessage()->caption, "Error");
    EXPECT_EQ(headless::LastMessage()->text, "Could not write the file");
    // The old bytes must survive, so the failed save cannot have emptied the target before its
    // write failed.
    EXPECT_EQ(ReadAll(path), "the previous palette");
    EXPECT_TRUE(headless::PendingAnswers().empty());

    // Without the limit the same save goes through.
    QueueSave(path);
    // No OK answer is queued this time: a save that succeeds must show no message.
    EXPECT_EQ(SavePaletteFile(), 1);
    EXPECT_EQ(paletteModified, 0);
    EXPECT_EQ(ReadAll(path).size(), kTripleBytes);
}

// A save command under test with its menu name for the trace.
struct SaveKind {
    const char* name;
    int (*run)();
};

// One way to make a save fail, with the message each save must show for it.
struct FailureCause {
    const char* what;
    const char* file;     // in the test's folder
    const char* message;  // the same for every kind of save
    // A read-only folder stops only non-root users, since root ignores the write permission bit.
    bool unprivileged = false;
    bool fullDisk = false;
};

// The message a save shows when `cause` stops it.
std::string MessageOfFailedSave(const SaveKind& save, const FailureCause& cause, const std::string& path) {
    // Clears the message of the previous case, so a save that shows none reports "no message".
    headless::Reset();
    QueueSave(path);
    QueueOk();
    if (cause.fullDisk) {
        const FileSizeLimit limit(100);
        save.run();
    } else {
        save.run();
    }
    return headless::LastMessage() ? headless::LastMessage()->text : "no message";
}

TEST_F(SavePaletteFailure, PaletteSaveAndSaveViewTellTheSameCauseInTheSameWords) {
    const test_support::TemporaryFolder folder("k2pal-save-causes");
    ASSERT_FALSE(folder.Path().empty());
    // Others must be able to enter the folder, or the unprivileged user could not reach "locked"
    // at all.
    chmod(folder.Path().c_str(), 0755);
    // Writable by no one but root, so creating a file there fails for the unprivileged user.
    mkdir(folder.File("locked").c_str(), 0555);
    chmod(folder.File("locked").c_str(), 0555);
    // Directories with the very names a save would create, so opening them as files fails.
    mkdir(folder.File("folder.ppl").c_str(), 0755);
    mkdir(folder.File("folder.bmp").c_str(), 0755);

    const SaveKind saves[] = {{"Palette>Save", SavePaletteFile}, {"Save View", SaveView}};
    // Each file name ends in a dot and gets "ppl" or "bmp" appended below, for example
    // "missing/new.ppl".
    const FailureCause causes[] = {
        {"no such folder", "missing/new.", "Could not create the file"},
        {"a read-only folder", "locked/new.", "Could not create the file", true},
        {"a folder in the file's place", "folder.", "Could not create the file"},
        {"a full disk", "big.", "Could not write the file", false, true},
    };
    for (const SaveKind& save : saves) {
        for (const FailureCause& cause : causes) {
            SCOPED_TRACE(std::string(save.name) + ", " + cause.what);
            const std::string extension = save.run == SaveView ? "bmp" : "ppl";
            const std::string path = folder.File(cause.file) + extension;
            std::string message;
            const auto check = [&] {
                message = MessageOfFailedSave(save, cause, path);
                return message == cause.message;
            };
            if (cause.unprivileged) {
                EXPECT_TRUE(test_support::AsUnprivilegedUser(check)) << "as user 65534";
            } else {
                check();
                EXPECT_EQ(message, cause.message);
            }
            // No file may be left behind; in the folder-in-the-way case the path is still a
            // directory, which is not a regular file.
            EXPECT_FALSE(std::filesystem::is_regular_file(path));
            EXPECT_TRUE(headless::PendingAnswers().empty());
        }
    }
}

}  // namespace
