/*
 * Reads a script, turns each line into a Command, checks the order of phases, then runs the
 * commands. Commands before start run their steps directly. At start, the runner installs
 * RunUntilDelivered as the headless idle handler and RunAfterExit as the exit handler, then enters
 * EditorMain, so from then on the editor's message loop calls back into the runner. All progress
 * lives in the single RunState: the next command, the running command with its step index, and the
 * line used in messages. Failures and the end of the script go through EndRun, which removes the
 * temporary folder and exits.
 */
#include "tools/scenario/runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

#include "app/entry.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "tools/scenario/commands.h"
#include "tools/scenario/script.h"

namespace scenario {

namespace {

// Shared by the idle handler, the exit handler and the failure reporters; it is filled once before
// the program starts.
struct RunState {
    std::string scriptName;  // as given on the command line, for messages
    std::string scriptDir;   // absolute
    std::string tmpDir;
    std::vector<Command> commands;
    std::size_t next = 0;              // the next command to run
    // Points into commands; the vector is complete before the first step runs, so the pointer does
    // not move.
    const Command* current = nullptr;  // the command whose steps are running
    // Index of the next step of current to call.
    std::size_t step = 0;
    // The line every Fail and FailWith message names; it changes as each command is taken up.
    int line = 0;
};

// Never destroyed: the run ends with exit() from deep inside the editor's
// message loop, while steps of these commands may still be on the stack.
RunState& state = *new RunState;

// Output is flushed before exit so that messages already printed are not lost; errors removing the
// temporary folder are ignored.
[[noreturn]] void EndRun(int code) {
    std::fflush(nullptr);
    if (!state.tmpDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(state.tmpDir, ignored);
    }
    std::exit(code);
}

// Exit code 2 marks a mistake in the script rather than a failed expectation.
[[noreturn]] void ScriptFault(int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: error: %s\n", state.scriptName.c_str(), line, message.c_str());
    EndRun(2);
}

// A dialog answer that was prepared but never consumed is a failure, reported at the line of the
// first one left.
[[noreturn]] void Finish() {
    std::vector<headless::Answer> unused = headless::PendingAnswers();
    if (!unused.empty()) {
        state.line = unused.front().sourceLine;
        Fail(std::string("the '") + headless::DialogKindName(unused.front().kind) + "' answer to be used",
             "no such dialog opened before the end of the script");
    }
    EndRun(0);
}

// The message loop is idle: run commands until one delivers input or time.
void RunUntilDelivered() {
    // A step returning true has delivered input or time, so control goes back to the message loop;
    // false moves straight on to the next step or command.
    while (true) {
        if (state.current && state.step < state.current->steps.size()) {
            if (state.current->steps[state.step++]()) {
                return;
            }
            continue;
        }
        // Finish never returns, so the end of the script ends the run here.
        if (state.next >= state.commands.size()) {
            Finish();
        }
        state.current = &state.commands[state.next++];
        state.step = 0;
        state.line = state.current->line;
    }
}

// The program has ended: what is left of the script can only look at it.
[[noreturn]] void RunAfterExit(UINT exitCode) {
    state.current = nullptr;  // the command it ended in does not go on
    while (state.next < state.commands.size()) {
        const Command& command = state.commands[state.next++];
        state.line = command.line;
        // CheckOrder keeps BeforeStart and Start commands ahead of start, so only Drive, Observe
        // and Anytime commands reach this point; Drive commands need a live program. The other
        // commands' steps run in full and their return values are ignored.
        if (command.phase == Phase::Drive) {
            Fail("a running program for '" + command.name + "'",
                 "it ended with exit code " + std::to_string(exitCode));
        }
        for (const Step& step : command.steps) {
            step();
        }
    }
    Finish();
}

// Reads the whole file as bytes; false if it cannot be opened or a read error occurs.
bool ReadScript(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// mkdtemp replaces the XXXXXX and creates the folder; an unset or empty TMPDIR falls back to /tmp.
// An empty result means failure.
std::string MakeTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/k2pal-scenario-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        return {};
    }
    return buffer.data();
}

// Start-up happens once, after desktop and early answers; input, time and
// observations need the program to have started.
void CheckOrder() {
    // Goes through commands in file order, remembering the first start so that a second one can
    // name it.
    const Command* start = nullptr;
    for (const Command& command : state.commands) {
        switch (command.phase) {
        case Phase::Start:
            if (start) {
                ScriptFault(command.line, "start may appear only once (first at line " +
                                              std::to_string(start->line) + ")");
            }
            start = &command;
            break;
        case Phase::BeforeStart:
            if (start) {
                ScriptFault(command.line, "'" + command.name + "' must come before start");
            }
            break;
        case Phase::Drive:
        case Phase::Observe:
            if (!start) {
                ScriptFault(command.line, "'" + command.name + "' needs the program started first");
            }
            break;
        case Phase::Anytime:
            break;
        }
    }
    if (!start) {
        ScriptFault(state.commands.empty() ? 1 : state.commands.back().line, "the script never starts the program");
    }
}

}  // namespace

// Exit code 1: an expectation did not hold at the current line.
void Fail(const std::string& expected, const std::string& found) {
    std::fprintf(stderr, "%s:%d: expected %s found %s\n", state.scriptName.c_str(), state.line, expected.c_str(),
                 found.c_str());
    EndRun(1);
}

void FailWith(const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", state.scriptName.c_str(), state.line, message.c_str());
    EndRun(1);
}

// Absolute and empty paths pass through unchanged; "data/a.txt" becomes scriptDir + "/data/a.txt".
std::string ResolvePath(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    return state.scriptDir + "/" + path;
}

int CurrentLine() { return state.line; }

int Run(int argc, char** argv) {
    // Usage and read errors return 2 before any temporary folder exists, so they do not go through
    // EndRun.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCRIPT\n", argc > 0 ? argv[0] : "k2pal-scenario");
        return 2;
    }
    state.scriptName = argv[1];
    std::string text;
    if (!ReadScript(state.scriptName, text)) {
        std::fprintf(stderr, "%s: cannot read the script\n", state.scriptName.c_str());
        return 2;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(state.scriptName, error).parent_path();
    state.scriptDir = std::filesystem::weakly_canonical(folder, error).string();
    state.tmpDir = MakeTemporaryFolder();
    if (state.tmpDir.empty()) {
        std::fprintf(stderr, "%s: cannot make a temporary folder\n", state.scriptName.c_str());
        return 2;
    }

    // Every line is prepared before anything runs, so a bad argument anywhere stops the run with
    // exit code 2 before the program starts.
    try {
        std::map<std::string, std::string> variables = {{"TMP", state.tmpDir}, {"SCRIPTDIR", state.scriptDir}};
        for (const ScriptLine& line : ParseScript(text, variables)) {
            state.commands.push_back(PrepareCommand(line));
        }
    } catch (const ScriptError& fault) {
        ScriptFault(fault.line(), fault.what());
    }
    CheckOrder();

    // Arguments given to the program, like fixtures, are relative to the
    // script's folder.
    if (::chdir(state.scriptDir.c_str()) != 0) {
        ScriptFault(1, "cannot enter the script's folder " + state.scriptDir);
    }
    // Failures reported by the headless backend end the run like a failed expectation.
    headless::SetFailureHandler([](const std::string& what) { FailWith(what); });

    while (state.next < state.commands.size()) {
        const Command& command = state.commands[state.next++];
        state.line = command.line;
        // The program's arguments start with "k2pal", followed by the start line's own words.
        if (command.phase == Phase::Start) {
            std::vector<std::string> arguments = {"k2pal"};
            arguments.insert(arguments.end(), command.startArguments.begin(), command.startArguments.end());
            core::SetProcessArguments(arguments);
            // These handlers must be set before EditorMain, which is where the editor starts
            // calling them.
            headless::SetIdleHandler(RunUntilDelivered);
            headless::SetExitHandler(RunAfterExit);
            EditorMain();
        }
        for (const Step& step : command.steps) {
            step();
        }
    }
    return 2;  // not reached: CheckOrder made sure there is a start
}

}  // namespace scenario
