// What the backend-independent core offers to the backends and to the
// scenario runner: the state behind the Win32 calls, and the way input gets
// in. The editor never includes this header.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace core {

// Fixed frame metrics: the client area starts at the window's top-left
// corner plus (kFrameLeft, kFrameTop); the outer size is the client size plus
// (kFrameLeft + kFrameRight, kFrameTop + kFrameBottom).
constexpr int kFrameLeft = 6;
constexpr int kFrameRight = 6;
constexpr int kFrameTop = 46;
constexpr int kFrameBottom = 6;

// The frame around a window's client area, as insets from its outer
// rectangle. Every window has the fixed frame unless the backend's window
// manager gives it another (backend::PlaceWindow).
struct FrameInsets {
    int left = kFrameLeft;
    int top = kFrameTop;
    int right = kFrameRight;
    int bottom = kFrameBottom;

    bool operator==(const FrameInsets&) const = default;
};
// Where a window created at CW_USEDEFAULT is placed.
constexpr int kDefaultWindowX = 100;
constexpr int kDefaultWindowY = 100;

// ---------------------------------------------------------------- process

// The process's arguments as bytes, argv[0] included. GetCommandLineW and
// CommandLineToArgvW carry them through UTF-16 and back without loss.
void SetProcessArguments(const std::vector<std::string>& arguments);

// The screen size (the desktop window's rectangle). Default 1920 by 1080.
void SetDesktopSize(int width, int height);

// --------------------------------------------------------------- windows

// The client area's pixels, 0x00RRGGBB, row 0 at the top.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

struct WindowInfo {
    std::string caption;
    RECT rect{};          // outer rectangle, screen coordinates
    FrameInsets frame;    // where the client area lies inside it
    bool visible = false;
    bool alive = false;   // false once destroyed
    bool acceptsFiles = false;  // DragAcceptFiles or WS_EX_ACCEPTFILES
    HMENU menuBar = nullptr;
    HICON icon = nullptr;
};

// The first top-level window created (the editor's main window), or null.
HWND MainWindow();
const WindowInfo* GetWindowInfo(HWND window);
const Framebuffer* GetFramebuffer(HWND window);

// The window manager or the user moved the window (outer top-left corner).
void WindowMovedByUser(HWND window, int x, int y);
// The user dragged the window's border: the outer size changes as the
// system would change it, with WM_SIZE sent to the window.
void WindowResizedByUser(HWND window, int width, int height);
// The real window was destroyed by someone else (another program, the
// window manager). The window is destroyed as DestroyWindow would, with
// WM_DESTROY, as soon as no modal dialog or popup of ours is open.
void WindowDestroyedOutside(HWND window);
// Paints the window at once if part of it waits to be painted, as
// UpdateWindow does.
void PaintNow(HWND window);

// ------------------------------------------------------------------ menus

struct MenuItem {
    UINT flags = 0;              // MF_ flags as last given (MF_GRAYED, MF_CHECKED, MF_POPUP, MF_OWNERDRAW ...)
    UINT_PTR id = 0;             // the command, or 0 for a popup
    std::string text;            // label with '&' mnemonic, empty for owner-drawn items
    HMENU submenu = nullptr;     // for MF_POPUP items
    ULONG_PTR itemData = 0;      // for MF_OWNERDRAW items
    UINT measuredWidth = 0;      // from WM_MEASUREITEM, for owner-drawn items
    UINT measuredHeight = 0;
};

const std::vector<MenuItem>* GetMenuItems(HMENU menu);

// ------------------------------------------------------------------ input
// All points are screen coordinates; the core converts them for the window
// under the cursor (or the capturing window) and posts the message.

void SetCursorPos(POINT screen);
POINT CursorPos();
void PostMouseButton(HWND window, UINT message, POINT screen);  // WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP
void PostMouseMove(HWND window, POINT screen);
void PostMouseWheel(HWND window, int delta, POINT screen);       // delta as the system gives it (WHEEL_DELTA, 120, per notch), positive away from the user
HWND CaptureWindow();

// Key state: bit 15 of GetAsyncKeyState while down, bit 0 once pressed
// since the last read. A key event for VK_LCONTROL or VK_RCONTROL also sets
// VK_CONTROL. The backend feeds keys only while the window is active.
void KeyEvent(int virtualKey, bool down);
void ReleaseAllKeys();

void PostCommand(HWND window, UINT command);   // a menu item was chosen
// Files (8-bit names, whatever their bytes) were dropped on the window: posts
// WM_DROPFILES with a new HDROP. False when the window takes no files now
// (it never accepted them, or a modal dialog of ours is open) or no name is
// usable; the backend then refuses the drop.
bool DropFiles(HWND window, const std::vector<std::string>& files);
// Drops not yet released with DragFinish, for tests.
std::size_t OpenDrops();
void PostClose(HWND window);                   // the frame's close button

// ------------------------------------------------------------- the loop

// The timer's period elapsed: queue one WM_TIMER for every timer (at most
// one pending per timer, as the system coalesces them).
void TimerElapsed();

// Dispatch everything that is pending (posted messages, timers, paints)
// until nothing is left. Modal dialogs and popups call this while open so
// that the timer and painting go on; the input of the owner window is
// dropped meanwhile, as the owner is disabled.
// While no modal dialog is open it dispatches everything, like the main loop.
void PumpModal();
bool InModalLoop();
// A backend's modal dialog or popup opens and closes.
void EnterModal();
void LeaveModal();

// True when a posted message, a due timer or a pending paint waits.
bool HasPendingWork();

// The last paint's device context stretch mode and whether a quit was
// posted; for the runner's checks.
bool QuitPosted();
int QuitCode();

// ------------------------------------------------------------ arguments

// Arguments travel as UTF-16 the way the system's command line does: valid
// UTF-8 becomes UTF-16, and every byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC00 + byte (0x80..0xFF give U+DC80..U+DCFF).
// A double quote inside the program's own path (argv[0]), which the command
// line cannot quote, travels as U+DC22. NarrowArgument undoes all of it, so
// any byte string comes back exactly.
std::u16string WidenArgument(const std::string& bytes);
std::string NarrowArgument(const WCHAR* argument);

// ------------------------------------------------------------ resources

// What LoadImageA gives for icon resource 1 and LoadCursorA for IDC_ARROW;
// the backend recognises them in WindowInfo::icon and the class record.
HICON ProgramIcon();
HCURSOR ArrowCursor();

// The colour of the COLOR_BTNFACE + 1 class brush.
constexpr DWORD kButtonFaceColor = 0xF0F0F0;

// -------------------------------------------------------------- drawing

// A device context over a caller's framebuffer, clipped to the whole of it,
// for drawing outside a window's paint (tests, benchmarks, screenshots).
HDC CreateFramebufferDC(Framebuffer* framebuffer);
void SetDeviceClip(HDC dc, const RECT& clip);
void DeleteFramebufferDC(HDC dc);

// The stretch mode the last painting device context had at EndPaint.
int LastStretchMode();

// The window's pending update rectangle (client coordinates) and whether it
// asks for erasing; false when nothing waits to be painted.
bool PendingUpdate(HWND window, RECT* update, bool* erase);

// ---------------------------------------------------------------- tests

// Forgets every window, class, menu, timer, posted message, key and the
// quit request, as at process start. For unit tests that share one process;
// handles made before become invalid.
void ResetForTesting();

// The `count`-th GlobalAlloc from now (1: the next one) fails as if memory
// had run out; the others succeed. 0 makes none fail.
void FailAllocation(long count);

}  // namespace core
