// The scenario commands: each script line becomes a command with its
// arguments checked once, before anything runs, and its work split into
// steps that the runner executes between the message loop's idle moments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/scenario/script.h"
#include "platform/win32.h"

namespace scenario {

enum class Phase {
    BeforeStart,  // desktop: only before start
    Anytime,      // answer: queued for later dialogs, before start too
    Start,        // start
    Observe,      // expect, dump, screenshot: after start, also once the program has ended
    Drive,        // delivers input or time: needs a running program
};

// One step of a command. It returns true when it delivered input or time,
// so that the message loop runs until idle (every pending paint done)
// before the next step.
using Step = std::function<bool()>;

struct Command {
    int line = 0;
    std::string name;
    Phase phase = Phase::Drive;
    std::vector<Step> steps;
    std::vector<std::string> startArguments;  // start only
};

// Throws ScriptError for an unknown command or bad arguments.
Command PrepareCommand(const ScriptLine& line);

// ----------------------------------------------- provided by the runner

// Reports a failed expectation ("SCRIPT:LINE: expected ... found ...") and
// ends the run with exit code 1.
[[noreturn]] void Fail(const std::string& expected, const std::string& found);
// The same for a failure that is not a comparison.
[[noreturn]] void FailWith(const std::string& message);
// A path from the script: relative paths are taken from the script's folder.
std::string ResolvePath(const std::string& path);
// The line of the command being run, for the answers it queues.
int CurrentLine();

}  // namespace scenario
