// The headless message loop has no outside world: when it runs dry it asks
// the driver (the scenario runner) for the next input, and the end of the
// process is handed to the driver as well.
#include <cstdio>
#include <cstdlib>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/headless/internal.h"

namespace {

headless::IdleHandler idleHandler;
headless::ExitHandler exitHandler;
headless::FailureHandler failureHandler;
bool exited = false;
UINT exitCode = 0;

}  // namespace

namespace headless {

void SetIdleHandler(IdleHandler handler) { idleHandler = std::move(handler); }
void SetExitHandler(ExitHandler handler) { exitHandler = std::move(handler); }
void SetFailureHandler(FailureHandler handler) { failureHandler = std::move(handler); }

bool Exited() { return exited; }
UINT ExitCode() { return exitCode; }

void Reset() {
    idleHandler = nullptr;
    exitHandler = nullptr;
    failureHandler = nullptr;
    exited = false;
    exitCode = 0;
    internal::ResetClock();
    internal::ResetDialogs();
}

void internal::Fail(const std::string& what) {
    if (failureHandler) {
        failureHandler(what);
    }
    std::fprintf(stderr, "headless: %s\n", what.c_str());
    std::fflush(nullptr);
    std::abort();
}

}  // namespace headless

namespace backend {

void WaitForEvents() {
    if (!idleHandler) {
        // Nothing can ever deliver input: waiting would hang the test.
        std::fprintf(stderr, "headless: the message loop is idle and no driver is installed\n");
        std::fflush(nullptr);
        std::abort();
    }
    idleHandler();
}

// The loop never blocks on anything but the driver, so there is nothing to wake.
void Wake() {}

// There is no screen to mirror: the core's model is all there is.
void WindowCreated(HWND) {}
void PlaceWindow(HWND, RECT*, core::FrameInsets*) {}
void WindowShown(HWND, bool) {}
void WindowGeometryChanged(HWND) {}
void MenuChanged(HMENU) {}
void Present(HWND, const RECT&) {}

void ExitProcess(UINT code) {
    exited = true;
    exitCode = code;
    if (exitHandler) {
        exitHandler(code);
        std::fprintf(stderr, "headless: the exit handler returned\n");
        std::abort();
    }
    std::fflush(nullptr);
    std::exit(static_cast<int>(code));
}

}  // namespace backend
