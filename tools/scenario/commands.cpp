// The command table: each command's name, when in a run it may stand, and
// the preparer that checks its arguments and adds its steps.
#include "tools/scenario/commands.h"

#include <cstdio>
#include <map>

#include "tools/scenario/handlers.h"
#include "tools/scenario/screenshot.h"
#include "tools/scenario/state_dump.h"

namespace scenario {

namespace {

// All words are copied without any check; the runner receives them through command.startArguments.
void PrepareStart(const Arguments& args, Command& command) {
    for (std::size_t i = 0; i < args.Count(); ++i) {
        command.startArguments.push_back(args.Word(i));
    }
}

// Opened in binary mode so the text is written byte for byte.
bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is called even after a short write, so the handle is always released. Success needs
    // both a full write and a clean close.
    return std::fclose(file) == 0 && written;
}

// The path is resolved while the script is read, so a relative path is taken from the script's
// folder. The JSON itself is produced only when the step runs.
void PrepareDump(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, "dump PATH");
    std::string path = ResolvePath(args.Word(0));
    command.steps.push_back([path] {
        if (!WriteText(path, StateDumpJson())) {
            FailWith("cannot write " + path);
        }
        // Writing a file delivers no input or time, so the runner moves straight on to the next
        // step.
        return false;
    });
}

void PrepareScreenshot(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, "screenshot PATH");
    std::string path = ResolvePath(args.Word(0));
    command.steps.push_back([path] {
        // MainWindow ends the run when no main window exists. A window without a framebuffer is
        // reported separately just below.
        const core::Framebuffer* framebuffer = core::GetFramebuffer(MainWindow());
        if (!framebuffer) {
            Fail("a client area to save", "none");
        }
        if (!WriteScreenshot(*framebuffer, path)) {
            FailWith("cannot write " + path);
        }
        return false;
    });
}

// `phase` decides where in a run the command may stand; `prepare` checks the arguments and appends
// the steps.
struct CommandKind {
    Phase phase;
    Prepare prepare;
};

// Several names share one preparer: five mouse commands use PrepareClick, and keydown and keyup
// use PrepareKeyChange. The word used stays reachable through args.Name().
const std::map<std::string, CommandKind> kCommands = {
    {"desktop", {Phase::BeforeStart, PrepareDesktop}},
    {"start", {Phase::Start, PrepareStart}},
    {"tick", {Phase::Drive, PrepareTick}},
    {"lclick", {Phase::Drive, PrepareClick}},
    {"ldown", {Phase::Drive, PrepareClick}},
    {"lup", {Phase::Drive, PrepareClick}},
    {"move", {Phase::Drive, PrepareClick}},
    {"rclick", {Phase::Drive, PrepareClick}},
    {"wheel", {Phase::Drive, PrepareWheel}},
    {"key", {Phase::Drive, PrepareKey}},
    {"keydown", {Phase::Drive, PrepareKeyChange}},
    {"keyup", {Phase::Drive, PrepareKeyChange}},
    {"choose", {Phase::Drive, PrepareChoose}},
    {"command", {Phase::Drive, PrepareCommandNumber}},
    {"resize", {Phase::Drive, PrepareResize}},
    {"close", {Phase::Drive, PrepareClose}},
    {"drop", {Phase::Drive, PrepareDrop}},
    {"answer", {Phase::Anytime, PrepareAnswer}},
    {"expect", {Phase::Observe, PrepareExpect}},
    {"dump", {Phase::Observe, PrepareDump}},
    {"screenshot", {Phase::Observe, PrepareScreenshot}},
};

}  // namespace

HWND MainWindow() {
    HWND window = core::MainWindow();
    // Fail never returns, so every caller receives a non-null window.
    if (!window) {
        Fail("the editor's main window", "none was created");
    }
    return window;
}

// Either MF_GRAYED or MF_DISABLED counts as grayed, so "expect item ... enabled" fails on both.
bool IsGrayed(const core::MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

Command PrepareCommand(const ScriptLine& line) {
    Arguments args(line);
    auto kind = kCommands.find(args.Name());
    // The lookup is an exact, case-sensitive std::map match on the first word.
    if (kind == kCommands.end()) {
        args.Error("unknown command '" + args.Name() + "'");
    }
    Command command;
    command.line = line.line;
    command.name = args.Name();
    command.phase = kind->second.phase;
    // Line, name and phase are set before the preparer runs. If the preparer throws ScriptError,
    // no command is returned.
    kind->second.prepare(args, command);
    return command;
}

}  // namespace scenario
