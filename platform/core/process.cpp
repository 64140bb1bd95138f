// The process: its module handle and resources, time, and its end.
#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

// Tokens that stand for the program's module, its icon and the arrow
// cursor; nothing is behind them but their identity.
HINSTANCE__* const kModule = reinterpret_cast<HINSTANCE__*>(static_cast<ULONG_PTR>(0x400000));
HICON__* const kProgramIcon = reinterpret_cast<HICON__*>(static_cast<ULONG_PTR>(0x10020));
HCURSOR__* const kArrowCursor = reinterpret_cast<HCURSOR__*>(static_cast<ULONG_PTR>(0x10030));

constexpr ULONG_PTR kIconResource = 1;

}  // namespace

namespace core {

HICON ProgramIcon() { return kProgramIcon; }

HCURSOR ArrowCursor() { return kArrowCursor; }

}  // namespace core

HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName == nullptr ? kModule : nullptr; }

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int /*width*/, int /*height*/, UINT /*flags*/) {
    // The program's resources hold one icon, resource 1.
    if (instance == kModule && type == IMAGE_ICON && reinterpret_cast<ULONG_PTR>(name) == kIconResource) {
        return kProgramIcon;
    }
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return instance == nullptr && name == IDC_ARROW ? kArrowCursor : nullptr;
}

void ExitProcess(UINT exitCode) { backend::ExitProcess(exitCode); }

void Sleep(DWORD milliseconds) { backend::Sleep(milliseconds); }

DWORD GetTickCount() { return backend::TickCount(); }
