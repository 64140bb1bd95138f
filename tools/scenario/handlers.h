// What stands behind the runner's command table: each preparer checks one
// line's arguments before anything runs and adds the steps that do the work.
#pragma once

#include "platform/core/core.h"
#include "tools/scenario/arguments.h"
#include "tools/scenario/commands.h"

namespace scenario {

using Prepare = void (*)(const Arguments& args, Command& command);

// Input and time (input_commands.cpp).
void PrepareDesktop(const Arguments& args, Command& command);
void PrepareTick(const Arguments& args, Command& command);
void PrepareClick(const Arguments& args, Command& command);
void PrepareWheel(const Arguments& args, Command& command);
void PrepareKey(const Arguments& args, Command& command);
void PrepareKeyChange(const Arguments& args, Command& command);
void PrepareChoose(const Arguments& args, Command& command);
void PrepareCommandNumber(const Arguments& args, Command& command);
void PrepareResize(const Arguments& args, Command& command);
void PrepareClose(const Arguments& args, Command& command);
void PrepareDrop(const Arguments& args, Command& command);

// Dialog answers (answer_command.cpp).
void PrepareAnswer(const Arguments& args, Command& command);

// Expectations (expectations.cpp).
void PrepareExpect(const Arguments& args, Command& command);

// The editor's main window; a run without one fails.
HWND MainWindow();
bool IsGrayed(const core::MenuItem& item);

}  // namespace scenario
