// k2pal-convert writes its output as the editor saves: through links, never
// over anything but a regular file, the old file's mode and group kept, its
// write protection respected, and nothing left behind on failure. Standard
// output that cannot be written is a failure; a closed pipe ends it quietly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tests/support/unprivileged_user.h"

extern char** environ;

namespace {

using convert_test::ConvertProgram;
using convert_test::PplRamp;
using convert_test::ProgramRun;
using convert_test::Quote;
using test_support::kUnprivilegedId;
using test_support::RunningAsRoot;

struct stat StatOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

class ConvertWrites : public ConvertProgram {
protected:
    void SetUp() override {
        ConvertProgram::SetUp();
        Write("ramp.ppl", PplRamp());
        chmod(folder_.c_str(), 0755);
    }

    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A folder the unprivileged user may write.
    std::string UserFolder() const {
        const std::string folder = Path("user");
        mkdir(folder.c_str(), 0755);
        if (RunningAsRoot() && chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
            return "";
        }
        return folder;
    }

    // The program run as the unprivileged user: under setpriv when this is root.
    ProgramRun ConvertUnprivileged(const std::vector<std::string>& args) const {
        const std::string setpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        return Run(RunningAsRoot() ? setpriv : "", args, "/dev/null", "/dev/null");
    }

    // The program with standard output a pipe whose reader has gone.
    ProgramRun ConvertIntoClosedPipe(const std::vector<std::string>& args, bool pipeSignalIgnored) const {
        int ends[2];
        if (pipe(ends) != 0) return {};
        close(ends[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, Path(".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        std::vector<std::string> words = {K2PAL_CONVERT};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // An ignored signal stays ignored in the program, as a shell's
        // `trap '' PIPE` leaves it.
        const auto previous = std::signal(SIGPIPE, pipeSignalIgnored ? SIG_IGN : SIG_DFL);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        std::signal(SIGPIPE, previous);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        ProgramRun run;
        int status = 0;
        if (spawned == 0 && waitpid(child, &status, 0) == child) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        run.err = ReadText(".err");
        return run;
    }
};

TEST_F(ConvertWrites, ALinkIsWrittenThroughAndADeviceIsRefused) {
    ASSERT_EQ(symlink("target.hex", Path("link.hex").c_str()), 0);
    Write("target.hex", "#000000\n");
    ASSERT_EQ(Convert({"ramp.ppl", "link.hex"}).exitCode, 0);
    EXPECT_TRUE(S_ISLNK(StatOf(Path("link.hex")).st_mode));
    EXPECT_EQ(Read("target.hex").size(), 256u * 7);

    // A device node of our own where root may make one; elsewhere the
    // system's null device, which such a user could not replace anyway.
    std::string device = "/dev/null";
    if (RunningAsRoot() && mknod(Path("null.ppl").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        device = Path("null.ppl");
    }
    const ProgramRun refused = Convert({"--to", "ppl", "ramp.ppl", device});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "k2pal-convert: " + device + ": not a regular file\n");
    EXPECT_TRUE(S_ISCHR(StatOf(device).st_mode));
}

TEST_F(ConvertWrites, TheOldFilesModeAndGroupStay) {
    Write("private.hex", "#000000\n");
    chmod(Path("private.hex").c_str(), 0600);
    Write("shared.hex", "#000000\n");
    chmod(Path("shared.hex").c_str(), 0664);
    const bool otherGroup = RunningAsRoot() && chown(Path("shared.hex").c_str(), 0, kUnprivilegedId) == 0;
    for (const char* name : {"private.hex", "shared.hex"}) {
        SCOPED_TRACE(name);
        const struct stat before = StatOf(Path(name));
        ASSERT_EQ(Convert({"ramp.ppl", name}).exitCode, 0);
        EXPECT_EQ(Read(name).size(), 256u * 7);
        EXPECT_EQ(StatOf(Path(name)).st_mode, before.st_mode);
        EXPECT_EQ(StatOf(Path(name)).st_gid, before.st_gid);
    }
    if (!otherGroup) {
        std::printf("skipped: a file in another group than the user's own needs root to make\n");
    }
}

TEST_F(ConvertWrites, AWriteProtectedFileOrFolderIsRefusedAndKept) {
    const std::string folder = UserFolder();
    ASSERT_FALSE(folder.empty());
    Write("user/locked.hex", "#000000\n");
    chmod(Path("user/locked.hex").c_str(), RunningAsRoot() ? 0644 : 0444);  // root's own file, or a read-only one
    Write("user/ramp.ppl", PplRamp());
    chmod(Path("user/ramp.ppl").c_str(), 0644);

    const ProgramRun locked = ConvertUnprivileged({"user/ramp.ppl", "user/locked.hex"});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_EQ(locked.err, "k2pal-convert: user/locked.hex: Permission denied\n");
    EXPECT_EQ(ReadText("user/locked.hex"), "#000000\n");

    chmod(folder.c_str(), 0555);
    const ProgramRun readOnly = ConvertUnprivileged({"user/ramp.ppl", "user/new.hex"});
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_EQ(readOnly.err, "k2pal-convert: user/new.hex: Permission denied\n");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"locked.hex", "ramp.ppl"}));
}

// A write that fails part-way (a file size limit, and a full tmpfs where
// root may mount one in a mount namespace of its own): exit 1, the old file
// whole, nothing else left.
TEST_F(ConvertWrites, AFailedWriteLeavesTheOldFileAndNothingElse) {
    Write("old.hex", "#ABCDEF\n");
    const ProgramRun limited = Run("trap '' XFSZ; ulimit -f 1; ", {"ramp.ppl", "old.hex"}, "/dev/null", "/dev/null");
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_EQ(limited.err, "k2pal-convert: old.hex: File too large\n");
    EXPECT_EQ(ReadText("old.hex"), "#ABCDEF\n");
    EXPECT_EQ(Names(folder_.string()), (std::vector<std::string>{"old.hex", "ramp.ppl"}));

    if (!RunningAsRoot() || std::system("unshare --mount true 2>/dev/null") != 0) {
        std::printf("skipped: a full disk needs root to mount a small tmpfs\n");
        return;
    }
    ASSERT_EQ(mkdir(Path("disk").c_str(), 0755), 0);
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs disk && echo '#ABCDEF' > disk/old.hex && "
        "{ cat /dev/zero > disk/filler 2>/dev/null; true; } && " +
        Quote(K2PAL_CONVERT) + " ramp.ppl disk/old.hex; echo \"exit $?\"; cat disk/old.hex; ls -A disk";
    const ProgramRun full = Shell("unshare --mount --propagation private sh -c " + Quote(script) + " >.out 2>.err");
    EXPECT_EQ(full.err, "k2pal-convert: disk/old.hex: No space left on device\n");
    EXPECT_EQ(full.out, "exit 1\n#ABCDEF\nfiller\nold.hex\n");
}

TEST_F(ConvertWrites, AFailedWriteToStandardOutputIsTold) {
    Write("other.ppl", std::string(768, '\1'));
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"show", "ramp.ppl"}, 1},
        {{"diff", "ramp.ppl", "other.ppl"}, 2},
        {{"--help"}, 1},
        {{"--version"}, 1},
        {{"--to", "hex", "ramp.ppl", "-"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ProgramRun full = Run("", c.args, "/dev/null", "/dev/full");
        EXPECT_EQ(full.exitCode, c.exitCode);
        EXPECT_EQ(full.err, "k2pal-convert: standard output: No space left on device\n");

        // A reader that has gone ends the program as it ends other tools:
        // by SIGPIPE, without a word, also where the signal was ignored.
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE by default");
            const ProgramRun closed = ConvertIntoClosedPipe(c.args, ignored);
            EXPECT_EQ(closed.exitCode, 128 + SIGPIPE);
            EXPECT_EQ(closed.err, "");
        }
    }
}

}  // namespace
