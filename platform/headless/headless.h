// The headless backend: a virtual clock, input injected through core.h, and
// dialogs answered from a queue of prepared answers. Whoever drives the
// program (the scenario runner, a unit test) uses this header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace headless {

// --------------------------------------------------------------- the clock

// One timer period. Every tick moves the virtual clock by this much and
// fires the timer exactly once; nothing else fires it.
constexpr DWORD kTickMilliseconds = 15;

// The virtual clock in milliseconds, as GetTickCount reads it.
DWORD Now();
void AdvanceClock(DWORD milliseconds);

// One timer period passes: the clock moves and the core queues the timer.
// The caller lets the loop (or a modal pump) dispatch it.
void Tick();

// ------------------------------------------------------------ the driver

// Called whenever the message loop has nothing to do. It must deliver input
// or time through core.h, or end the process; it is how a script advances.
// Without one, a program that reaches an idle message loop stops with a
// message, because nothing could ever wake it.
using IdleHandler = std::function<void()>;
void SetIdleHandler(IdleHandler handler);

// Called by ExitProcess after the exit code has been recorded; must not
// return. Without one, the process exits with the code.
using ExitHandler = std::function<void(UINT exitCode)>;
void SetExitHandler(ExitHandler handler);

// Called when a dialog opens that has no answer of its kind in the queue, or
// when an answer does not fit the dialog; must not return. Without one, the
// message is printed and the process aborts.
using FailureHandler = std::function<void(const std::string& what)>;
void SetFailureHandler(FailureHandler handler);

// ---------------------------------------------------------------- dialogs

// A menu label as the user reads it: '&' marks dropped, "&&" kept as one '&'.
std::string WithoutMnemonics(const std::string& label);

enum class DialogKind { Open, Save, Color, Message, Popup };
const char* DialogKindName(DialogKind kind);  // "open", "save", "color", "message", "popup"

// The answer to the next dialog of its kind.
struct Answer {
    DialogKind kind = DialogKind::Message;
    bool cancel = false;
    std::string path;                 // Open, Save: the path the user picks
    BYTE red = 0, green = 0, blue = 0;  // Color
    int button = IDOK;                // Message: IDOK, IDYES, IDNO or IDCANCEL
    std::string label;                // Popup: the item's label without '&'
    int ticksWhileOpen = 0;           // timer periods that pass before the answer is given
    int sourceLine = 0;               // where the driver queued it, for its messages
};

void QueueAnswer(const Answer& answer);
// Answers queued but not used yet, oldest first within each kind.
std::vector<Answer> PendingAnswers();
void ClearAnswers();

// What the last message box showed; recorded when it opens.
struct ShownMessage {
    std::string caption;
    std::string text;
    UINT type = 0;
};
std::optional<ShownMessage> LastMessage();

// What the last file dialog offered: its title and the initial name that
// was in lpstrFile when it opened.
struct ShownFileDialog {
    DialogKind kind = DialogKind::Open;
    std::string title;
    std::string initialFile;
};
std::optional<ShownFileDialog> LastFileDialog();

// The colour the last colour chooser started from (rgbResult with
// CC_RGBINIT), as a COLORREF; empty when it started without one.
std::optional<COLORREF> LastColorDialogStart();

// Where the last popup menu opened, in screen coordinates.
std::optional<POINT> LastPopupPosition();

// ----------------------------------------------------------- process end

bool Exited();
UINT ExitCode();

// Back to the state at process start: empty queue, nothing shown, not
// exited, no handlers, clock at 0. For unit tests that share one process.
void Reset();

}  // namespace headless
