// The state behind the Win32 calls, shared by the core's own files only.
// Backends and the editor see it through core.h and win32.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace core::state {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};

struct Window {
    WindowInfo info;
    WindowClass windowClass;  // a copy: the class record cannot change under a window
    Framebuffer framebuffer;
    RECT update{};            // bounding box of the update region, client coordinates
    bool updateErase = false;
    bool destroyedOutside = false;  // to be destroyed when no modal loop runs
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// A device context: a framebuffer with a clip rectangle. A window's DC
// reads the window's framebuffer at each draw, so a resize during a paint
// cannot leave it pointing at freed pixels.
struct DeviceContext {
    Window* window = nullptr;            // or
    Framebuffer* framebuffer = nullptr;  // for a DC over a caller's framebuffer
    RECT clip{};
    int stretchMode = BLACKONWHITE;
};

// Handles are the addresses of these records; the records are never freed
// while the program runs, so a stale handle is recognised instead of used.
Window* FindWindow(HWND window);          // live or destroyed
Window* FindLiveWindow(HWND window);      // null once destroyed
Menu* FindMenu(HMENU menu);
DeviceContext* FindDeviceContext(HDC dc);
Framebuffer* TargetFramebuffer(DeviceContext& dc);

HWND HandleOf(const Window& window);
HMENU HandleOf(const Menu& menu);
HDC HandleOf(const DeviceContext& dc);

// The special handle of the desktop window.
HWND DesktopHandle();
RECT DesktopRect();

// Window geometry changes go through one place so that WM_SIZE, the
// framebuffer, the invalidation and the backend stay in step.
enum class Redraw { Default, None };
void ApplyWindowRect(Window& window, const RECT& rect, Redraw redraw);
void DestroyWindowNow(Window& window);
void SetVisible(Window& window, bool visible, bool notifyBackend);

// Owner-drawn items not yet measured get their WM_MEASUREITEM now.
void MeasureOwnerDrawnItems(HWND owner, HMENU menu);

// Painting.
void Invalidate(Window& window, const RECT* rect, bool erase);
bool NeedsPaint(const Window& window);
void ClearPaintState();

// Menus.
void ClearMenus();

// The loop.
void ClearLoopState();
void DropCaptureOf(HWND window);

// Input.
void ClearInputState();

// Windows.
void ClearWindows();

// Dropped files.
void ClearDrops();
const std::vector<std::unique_ptr<Window>>& AllWindows();

}  // namespace core::state
