// The runner end to end on the real editor: the state dump has every key a
// script or an acceptance check relies on, and the temporary folder is gone
// when the run ends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own under the system temp folder. The runner's TMPDIR is pointed
// at its tmp subfolder so that what the runner leaves behind can be checked.
class ScenarioRunner : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep concurrent test processes, and the tests of one
        // process, from sharing a folder.
        folder = fs::temp_directory_path() /
                 ("k2pal-runner-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes leftovers of an earlier run that had the same pid and test name.
        // create_directories then makes both the folder and its tmp subfolder.
        fs::remove_all(folder);
        fs::create_directories(folder / "tmp");
    }
    // The folder is removed whether the test passed or failed.
    void TearDown() override { fs::remove_all(folder); }

    // Runs the script; returns the runner's exit code.
    int Run(const std::string& script) {
        // The temporary stream is flushed and closed at the end of this statement, so the script
        // is on disk before std::system starts the runner.
        std::ofstream(folder / "script.k2s") << script;
        // TMPDIR is set for the runner alone. Each path is wrapped in single quotes so spaces
        // survive the shell, and stderr goes to errors.txt, which the assertions print when they
        // fail. K2PAL_SCENARIO_RUNNER must expand to a string literal, since it is joined to the
        // literals around it at compile time.
        std::string command = "TMPDIR='" + (folder / "tmp").string() + "' '" K2PAL_SCENARIO_RUNNER "' '" +
                              (folder / "script.k2s").string() + "' 2>'" + (folder / "errors.txt").string() + "'";
        // std::system returns a wait status. A runner ended by a signal gives -1, which none of
        // the expected codes match.
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing file leaves the stream failed and the iterator range empty, so Read returns an
    // empty string rather than throwing.
    std::string Read(const std::string& name) {
        std::ifstream file(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    fs::path folder;
};

// The script dumps the state while the editor runs, chooses Palette/Exit, then dumps again, so
// both sides of the exit are checked.
TEST_F(ScenarioRunner, DumpHoldsEveryObservableState) {
    ASSERT_EQ(Run("start\n"
                  "dump running.json\n"
                  "choose Palette/Exit\n"
                  "dump ended.json\n"),
              0)
        << Read("errors.txt");

    const std::string running = Read("running.json");
    for (const char* key : {"palette", "sceneColors", "selectedEntry", "paletteModified", "undoCount", "redoCount",
                            "zoomShift", "panX", "panY", "markerCountdown", "markerPosition", "peonFrames",
                            "peonsShown", "helpMode", "window", "running", "exitCode", "lastMessage", "menus",
                            "bar", "palette", "oops", "view", "peons", "background", "help", "popup"}) {
        // Keys are matched with their quotes, colon and following space, the exact form the dump
        // writes.
        EXPECT_NE(running.find("\"" + std::string(key) + "\": "), std::string::npos) << key;
    }
    // These values pin the state right after start: no entry selected (-1), nothing modified or
    // undone, frames 0 to 7 and the default window rectangle.
    for (const char* value : {"\"selectedEntry\": -1,", "\"paletteModified\": false,", "\"undoCount\": 0,",
                              "\"markerPosition\": [0, 0],", "\"peonFrames\": [0, 1, 2, 3, 4, 5, 6, 7],",
                              "\"peonsShown\": true,", "\"window\": [100, 100, 807, 587],", "\"running\": true,",
                              "\"exitCode\": null,", "\"lastMessage\": null,",
                              "{\"text\": \"&Stand\", \"id\": 517, \"grayed\": false, \"checked\": true}",
                              "{\"text\": \"&Paste Color\", \"id\": 526, \"grayed\": true, \"checked\": false}"}) {
        EXPECT_NE(running.find(value), std::string::npos) << value;
    }
    // 256 six-digit colours in each table.
    for (const char* table : {"\"palette\": [", "\"sceneColors\": ["}) {
        std::size_t begin = running.find(table);
        ASSERT_NE(begin, std::string::npos);
        // The slice runs from the table's key to its first ']'. It holds 2 quotes around the key
        // plus 2 per colour string, so 2 + 2 * 256 = 514 for a full table, and the first colour
        // must be 000000.
        std::string list = running.substr(begin, running.find(']', begin) - begin);
        EXPECT_EQ(std::count(list.begin(), list.end(), '"'), 2 + 2 * 256) << table;
        EXPECT_NE(list.find("[\"000000\", "), std::string::npos) << table;
    }

    // After Palette/Exit the second dump records that the editor stopped with exit code 0.
    const std::string ended = Read("ended.json");
    EXPECT_NE(ended.find("\"running\": false,"), std::string::npos);
    EXPECT_NE(ended.find("\"exitCode\": 0,"), std::string::npos);
}

// The first script passes, checking the screenshot's size in bytes. The second fails on its third
// line with exit code 1. Both runs must leave the runner's TMPDIR empty.
TEST_F(ScenarioRunner, TemporaryFolderIsRemovedWhateverTheResult) {
    EXPECT_EQ(Run("start\nscreenshot $TMP/shot.bmp\nexpect file $TMP/shot.bmp 1277634\n"), 0) << Read("errors.txt");
    EXPECT_EQ(Run("start\nscreenshot $TMP/shot.bmp\nexpect selected 3\n"), 1);
    // Errors name the script file and line. The -1 found is the no-selection value the dump test
    // expects after start.
    EXPECT_NE(Read("errors.txt").find("script.k2s:3: expected selected 3 found -1"), std::string::npos)
        << Read("errors.txt");
    EXPECT_TRUE(fs::is_empty(folder / "tmp"));
}

}  // namespace
