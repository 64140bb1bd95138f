// Replacing a file on POSIX: through links, never over anything but a
// regular file, the old file's mode, owner and group kept as far as the user
// may keep them, its write protection respected, and nothing left behind
// when the write fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "tests/support/unprivileged_user.h"
#include "tests/temporary_folder.h"

namespace fs = std::filesystem;

namespace {

using test_support::AsUnprivilegedUser;
using test_support::kUnprivilegedId;
using test_support::RunningAsRoot;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

Result<void> Replace(const std::string& path, const std::string& text) {
    return ReplaceFileContents(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temporary.Path().empty());
        // The unprivileged user must reach the folder's files.
        chmod(temporary.Path().c_str(), 0755);
    }
    std::string Path(const std::string& name) const { return temporary.File(name); }

    // A folder that the unprivileged user may write.
    std::string UserFolder(const std::string& name) const {
        const std::string folder = Path(name);
        mkdir(folder.c_str(), 0755);
        if (RunningAsRoot() && chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return "";
        return folder;
    }

    test_support::TemporaryFolder temporary{"k2pal-replace"};
};

TEST_F(FileReplacementTest, LinksAreWrittenThroughAndStayLinks) {
    WriteAll(Path("palette.ppl"), "old");
    const struct {
        const char* link;
        std::string pointsTo;
        const char* target;  // the file that gets the bytes
    } cases[] = {
        {"relative.ppl", "palette.ppl", "palette.ppl"},
        {"absolute.ppl", Path("palette.ppl"), "palette.ppl"},
        {"chain.ppl", "relative.ppl", "palette.ppl"},
        {"dangling.ppl", "created.ppl", "created.ppl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(symlink(c.pointsTo.c_str(), Path(c.link).c_str()), 0);
        const std::string text = std::string("through ") + c.link;
        const Result<void> written = Replace(Path(c.link), text);
        ASSERT_TRUE(written) << written.reason();
        EXPECT_TRUE(S_ISLNK(StatOf(Path(c.link)).st_mode));
        EXPECT_EQ(ReadAll(Path(c.target)), text);
    }
    ASSERT_EQ(symlink("loop-b", Path("loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", Path("loop-b").c_str()), 0);
    EXPECT_FALSE(Replace(Path("loop-a"), "x"));
    EXPECT_EQ(Names(temporary.Path()).size(), 8u);  // no temporary file left
}

TEST_F(FileReplacementTest, OnlyARegularFileIsReplaced) {
    ASSERT_EQ(mkdir(Path("folder.ppl").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("pipe.ppl").c_str(), 0644), 0);
    // A device node of our own where root may make one; elsewhere the system's
    // null device, which such a user could not replace anyway.
    std::string device = "/dev/null";
    if (RunningAsRoot() && mknod(Path("null.ppl").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        device = Path("null.ppl");
    }
    ASSERT_EQ(symlink(device.c_str(), Path("device-link.ppl").c_str()), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {Path("folder.ppl"), "is a folder"},
        {Path("pipe.ppl"), "not a regular file"},
        {device, "not a regular file"},
        {Path("device-link.ppl"), "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<void> written = Replace(c.path, "palette");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.reason(), c.reason);
    }
    EXPECT_TRUE(S_ISCHR(StatOf(device).st_mode));
    EXPECT_TRUE(S_ISFIFO(StatOf(Path("pipe.ppl")).st_mode));
    EXPECT_TRUE(S_ISDIR(StatOf(Path("folder.ppl")).st_mode));
    EXPECT_EQ(Names(temporary.Path()).size(), device == "/dev/null" ? 3u : 4u);
}

TEST_F(FileReplacementTest, TheOldFilesModeOwnerAndGroupStay) {
    for (const mode_t mode : {0600, 0640, 0604, 0750, 0444}) {
        SCOPED_TRACE(mode);
        const std::string path = Path("mode-" + std::to_string(mode));
        WriteAll(path, "old");
        chmod(path.c_str(), mode);
        if (mode == 0444 && !RunningAsRoot()) chmod(path.c_str(), 0644);  // only root writes through 0444
        const Result<void> written = Replace(path, "new");
        ASSERT_TRUE(written) << written.reason();
        EXPECT_EQ(ReadAll(path), "new");
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode == 0444 && !RunningAsRoot() ? 0644u : mode);
    }
    // A new file gets what creating a file gives.
    const mode_t old = umask(027);
    const Result<void> created = Replace(Path("new.ppl"), "new");
    umask(old);
    ASSERT_TRUE(created);
    EXPECT_EQ(StatOf(Path("new.ppl")).st_mode & 0777, 0640u);

    if (!RunningAsRoot()) {
        std::printf("skipped: keeping another user's owner and group needs root\n");
        return;
    }
    WriteAll(Path("theirs.ppl"), "old");
    ASSERT_EQ(chown(Path("theirs.ppl").c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    ASSERT_TRUE(Replace(Path("theirs.ppl"), "new"));
    EXPECT_EQ(StatOf(Path("theirs.ppl")).st_uid, kUnprivilegedId);
    EXPECT_EQ(StatOf(Path("theirs.ppl")).st_gid, kUnprivilegedId);
}

// A user who may write the file but not set its group: the new file is the
// user's group's, and that group may do no more than everyone else.
TEST_F(FileReplacementTest, AGroupThatCannotBeKeptGetsNoMoreThanOthers) {
    if (!RunningAsRoot()) {
        GTEST_SKIP() << "a file in a group the user is not in needs root to make";
    }
    const std::string folder = UserFolder("user");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/shared.ppl";
    WriteAll(path, "old");
    ASSERT_EQ(chown(path.c_str(), kUnprivilegedId, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    EXPECT_TRUE(AsUnprivilegedUser([&] { return Replace(path, "new").ok(); }));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(StatOf(path).st_gid, kUnprivilegedId);
    EXPECT_EQ(StatOf(path).st_mode & 0777, 0644u);
}

// The folder would let a new file take the old one's place; the old file's
// own protection still refuses it.
TEST_F(FileReplacementTest, AWriteProtectedFileIsRefusedThoughItsFolderIsWritable) {
    const std::string folder = UserFolder("user");
    ASSERT_FALSE(folder.empty());
    WriteAll(folder + "/locked.ppl", "locked");
    chmod((folder + "/locked.ppl").c_str(), 0444);
    if (RunningAsRoot() && chown((folder + "/locked.ppl").c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
        FAIL() << "cannot give the file away";
    }
    WriteAll(folder + "/roots.ppl", "root's");  // as root: another user's file; otherwise the user's own
    chmod((folder + "/roots.ppl").c_str(), RunningAsRoot() ? 0644 : 0444);
    for (const char* name : {"/locked.ppl", "/roots.ppl"}) {
        SCOPED_TRACE(name);
        const std::string before = ReadAll(folder + name);
        EXPECT_TRUE(AsUnprivilegedUser([&] {
            const Result<void> written = Replace(folder + name, "new");
            return !written && written.reason() == "Permission denied";
        }));
        EXPECT_EQ(ReadAll(folder + name), before);
    }
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"locked.ppl", "roots.ppl"}));
}

TEST_F(FileReplacementTest, AReadOnlyFolderGetsNoFile) {
    const std::string folder = UserFolder("user");
    ASSERT_FALSE(folder.empty());
    WriteAll(folder + "/palette.ppl", "old");
    if (RunningAsRoot() && chown((folder + "/palette.ppl").c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
        FAIL() << "cannot give the file away";
    }
    chmod(folder.c_str(), 0555);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        return !Replace(folder + "/palette.ppl", "new") && !Replace(folder + "/new.ppl", "new");
    }));
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadAll(folder + "/palette.ppl"), "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"palette.ppl"});
}

// A write the system refuses part-way: the old file stays whole and no
// temporary file is left.
TEST_F(FileReplacementTest, AFailedWriteLeavesTheOldFileAndNothingElse) {
    WriteAll(Path("palette.ppl"), "old");
    const std::string palette(768, 'p');
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result<void> written = Replace(Path("palette.ppl"), palette);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.reason(), "File too large");
    EXPECT_EQ(ReadAll(Path("palette.ppl")), "old");
    EXPECT_EQ(Names(temporary.Path()), std::vector<std::string>{"palette.ppl"});
}

// A full disk: a small tmpfs, filled, in a mount namespace of a child
// process of its own, so nothing of it outlives the test.
TEST_F(FileReplacementTest, AFullDiskLeavesTheOldFileAndNothingElse) {
    constexpr int kCannotMount = 77;
    const std::string disk = Path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            _exit(kCannotMount);
        }
        WriteAll(disk + "/palette.ppl", "old");
        const int filler = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        while (write(filler, block.data(), block.size()) > 0) {
        }
        close(filler);
        const Result<void> written = Replace(disk + "/palette.ppl", std::string(768, 'p'));
        const bool sound = !written && written.reason() == "No space left on device" &&
                           ReadAll(disk + "/palette.ppl") == "old" &&
                           Names(disk) == std::vector<std::string>{"filler", "palette.ppl"};
        _exit(sound ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) {
        GTEST_SKIP() << "no tmpfs could be mounted here (that needs root): the full disk was not tried";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
