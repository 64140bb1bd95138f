// The message loop's side of the page backend: waiting for the page,
// handing its events to the core, the timer, time, and the end.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

namespace {

web::UnsavedChangesQuery unsavedChanges = nullptr;
// The clock as GetTickCount reads it: taken when the program starts, at each
// turn and each time it wakes, so it advances in steps, as the system's tick
// count does (every 10 to 16 ms there). The page hands it over with the
// first event, which saves the program a call out for it.
DWORD tickCount = 0;

void ReadClock() { tickCount = static_cast<DWORD>(static_cast<unsigned long long>(emscripten_get_now())); }
// The page's "unsaved" flag as last sent, so it is sent only when it changes.
int unsavedSent = -1;
std::deque<web::DialogAnswer> answers;
bool ended = false;
// The editor's message handling for one turn (see k2pal_turn).
void (*turnHandler)() = nullptr;

POINT ScreenPoint(int clientX, int clientY) {
    const POINT origin = web::ClientOrigin();
    return POINT{origin.x + clientX, origin.y + clientY};
}

std::string TakeText() {
    char* text = k2pal_page_event_text();
    if (!text) return {};
    std::string kept(text);
    std::free(text);
    return kept;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void Deliver(web::EventKind kind, const int* f) {
    const HWND main = core::MainWindow();
    switch (kind) {
    case web::EventKind::Tick:
        core::TimerElapsed();
        break;
    case web::EventKind::MouseMove:
        core::SetCursorPos(ScreenPoint(f[0], f[1]));
        core::PostMouseMove(main, ScreenPoint(f[0], f[1]));
        break;
    case web::EventKind::Button:
        core::SetCursorPos(ScreenPoint(f[1], f[2]));
        core::PostMouseButton(main, static_cast<UINT>(f[0]), ScreenPoint(f[1], f[2]));
        break;
    case web::EventKind::Wheel:
        core::SetCursorPos(ScreenPoint(f[1], f[2]));
        core::PostMouseWheel(main, f[0], ScreenPoint(f[1], f[2]));
        break;
    case web::EventKind::Key:
        core::KeyEvent(f[0], f[1] != 0);
        break;
    case web::EventKind::Command:
        if (main) core::PostCommand(main, static_cast<UINT>(f[0]));
        break;
    case web::EventKind::Drop:
        // Refused while a dialog is open, as on the desktop; the copies in
        // the page's memory stay until the page goes.
        if (main) core::DropFiles(main, Lines(TakeText()));
        break;
    case web::EventKind::Answer: {
        web::DialogAnswer answer;
        for (int i = 0; i < 4; ++i) answer.fields[i] = f[i];
        answer.text = TakeText();
        answers.push_back(std::move(answer));
        break;
    }
    case web::EventKind::Viewport:
        core::SetDesktopSize(f[0], f[1]);
        break;
    case web::EventKind::Blur:
        core::ReleaseAllKeys();
        break;
    case web::EventKind::None:
        break;
    }
}

// Page and program meet here before the program waits or goes idle: menus,
// downloads and the "unsaved" flag go to the page.
void ReportToPage() {
    web::SyncMenuBar();
    web::SendDownloads();
    const int unsaved = unsavedChanges && unsavedChanges() ? 1 : 0;
    if (unsaved != unsavedSent) {
        unsavedSent = unsaved;
        k2pal_page_set_unsaved(unsaved);
    }
}

// Hands every event the page has queued to the core; false when there was
// none. The clock comes with the first.
bool DeliverPageEvents() {
    int fields[web::kEventFields] = {};
    int kind = k2pal_page_next_event(fields);
    tickCount = static_cast<DWORD>(fields[web::kEventClock]);
    if (kind == 0) return false;
    do {
        Deliver(static_cast<web::EventKind>(kind), fields);
        kind = k2pal_page_next_event(fields);
    } while (kind != 0);
    return true;
}

}  // namespace

// One turn of the program at the top, called by the page for each event
// while the program is idle: the events go to the core and the editor
// handles what they cause. A dialog opened on the way waits inside the turn
// (Asyncify), and the turn goes on when it closes. The page hears at the
// end that the program is idle again.
extern "C" EMSCRIPTEN_KEEPALIVE void k2pal_turn() {
    DeliverPageEvents();
    do {
        turnHandler();
    } while (DeliverPageEvents());
    ReportToPage();
    k2pal_page_idle();
}

namespace web {

void StartPage(UnsavedChangesQuery query) {
    unsavedChanges = query;
    KeepBridge();
    ReadClock();
    k2pal_page_start();
    core::SetDesktopSize(k2pal_page_viewport_width(), k2pal_page_viewport_height());
    // Emscripten starts a process with the umask 0777, which would leave every
    // file the editor saves unreadable, even to the download: a desktop's.
    ::umask(022);
    // The page has no command line: the editor starts with its own palette.
    core::SetProcessArguments({"k2pal"});
}

void WaitForPage() {
    ReportToPage();
    if (!DeliverPageEvents()) {
        ParkUntilEvent();
        DeliverPageEvents();
    }
}

void RunTurns(void (*handleMessages)()) {
    turnHandler = handleMessages;
    k2pal_turn();
}

std::optional<DialogAnswer> TakeAnswer() {
    if (answers.empty()) return std::nullopt;
    DialogAnswer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

DialogAnswer RunModal() {
    // An answer left from a dialog that closed earlier belongs to nobody.
    answers.clear();
    for (;;) {
        core::PumpModal();
        if (std::optional<DialogAnswer> answer = TakeAnswer()) return *answer;
        WaitForPage();
    }
}

}  // namespace web

namespace backend {

void WaitForEvents() { web::WaitForPage(); }

// The program gives the thread back only at the end of a turn or in
// WaitForPage, and both look at the core's work first: nothing needs waking.
void Wake() {}

void TimerSet(UINT milliseconds) { k2pal_page_set_timer(static_cast<int>(milliseconds)); }

DWORD TickCount() { return tickCount; }

// Time passes and the page's events wait in its queue, as the desktop's
// input waits while the program sleeps.
void Sleep(DWORD milliseconds) {
    emscripten_sleep(milliseconds);
    ReadClock();
}

void ExitProcess(UINT exitCode) {
    if (!ended) {
        ended = true;
        k2pal_page_ended(static_cast<int>(exitCode));
    }
    emscripten_force_exit(static_cast<int>(exitCode));
    std::abort();  // not reached: the runtime is gone
}

}  // namespace backend
