// The window model: classes, windows, their outer rectangles and client
// framebuffers, showing and hiding, and destruction.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

using core::state::Window;
using core::state::WindowClass;

// Registered classes in registration order; FindClass returns a pointer into this vector, which
// push_back may move, so that pointer is only good until the next registration.
std::vector<WindowClass> classes;
// Each window is its own heap block whose address is its handle, so handles stay valid as the
// vector grows; destroyed windows stay here, marked not alive, until ClearWindows.
std::vector<std::unique_ptr<Window>> windows;
// The first window created, returned by MainWindow; cleared again if that window's WM_CREATE
// fails.
HWND mainWindow = nullptr;
int desktopWidth = 1920;
int desktopHeight = 1080;
// New classes get atoms counting up from 0xC000; FindClass treats any name pointer below 0x10000
// as an atom.
ATOM nextAtom = 0xC000;

// The desktop window is a record of its own that is never dispatched to.
HWND__* const kDesktop = reinterpret_cast<HWND__*>(static_cast<ULONG_PTR>(0x10010));

// Lengths must match first; then letters compare ignoring ASCII case only, and every other byte
// must match exactly.
bool SameName(const std::string& a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

const WindowClass* FindClass(LPCSTR name) {
    const auto value = reinterpret_cast<ULONG_PTR>(name);
    for (const WindowClass& windowClass : classes) {
        // A class may also be named by its atom, carried in the pointer.
        if (value < 0x10000 ? windowClass.atom == value : SameName(windowClass.name, name)) return &windowClass;
    }
    return nullptr;
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// The outer size less the frame insets, clamped to zero, so a rectangle narrower than its frame
// yields an empty client area, never a negative width.
int ClientWidth(const RECT& outer, const core::FrameInsets& frame) {
    return std::max(0, Width(outer) - frame.left - frame.right);
}
int ClientHeight(const RECT& outer, const core::FrameInsets& frame) {
    return std::max(0, Height(outer) - frame.top - frame.bottom);
}

// Same size returns early and keeps the pixels. Otherwise a zero-filled width×height buffer
// receives the overlapping top-left block row by row; e.g. 4×3 resized to 6×2 keeps two rows of
// four pixels each.
void ResizeFramebuffer(core::Framebuffer& framebuffer, int width, int height) {
    if (framebuffer.width == width && framebuffer.height == height) return;
    // Keep what is still inside; the rest is painted after the invalidation.
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int keepWidth = std::min(width, framebuffer.width);
    const int keepHeight = std::min(height, framebuffer.height);
    for (int y = 0; y < keepHeight; ++y) {
        std::copy_n(framebuffer.pixels.begin() + static_cast<std::ptrdiff_t>(y) * framebuffer.width, keepWidth,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    framebuffer.pixels = std::move(pixels);
    framebuffer.width = width;
    framebuffer.height = height;
}

}  // namespace

namespace core::state {

// A linear search by address that also finds destroyed windows; FindLiveWindow filters those out.
Window* FindWindow(HWND handle) {
    if (handle == nullptr) return nullptr;
    for (auto& window : windows) {
        if (reinterpret_cast<HWND>(window.get()) == handle) return window.get();
    }
    return nullptr;
}

Window* FindLiveWindow(HWND handle) {
    Window* window = FindWindow(handle);
    return window != nullptr && window->info.alive ? window : nullptr;
}

// The inverse of FindWindow: the handle is the record's address.
HWND HandleOf(const Window& window) { return reinterpret_cast<HWND>(const_cast<Window*>(&window)); }

HWND DesktopHandle() { return kDesktop; }

RECT DesktopRect() { return RECT{0, 0, desktopWidth, desktopHeight}; }

const std::vector<std::unique_ptr<Window>>& AllWindows() { return windows; }

// A call that does not change the state does nothing, so a repeated show neither invalidates nor
// reaches the backend.
void SetVisible(Window& window, bool visible, bool notifyBackend) {
    if (window.info.visible == visible) return;
    window.info.visible = visible;
    // A window that appears has nothing valid on screen yet.
    if (visible) Invalidate(window, nullptr, true);
    if (notifyBackend) backend::WindowShown(HandleOf(window), visible);
}

// The backend may adjust the requested rectangle and supplies the frame insets before anything is
// compared.
void ApplyWindowRect(Window& window, const RECT& requested, Redraw redraw) {
    RECT rect = requested;
    core::FrameInsets frame;
    backend::PlaceWindow(HandleOf(window), &rect, &frame);
    const RECT old = window.info.rect;
    const bool moved = rect.left != old.left || rect.top != old.top;
    const int oldWidth = window.framebuffer.width;
    const int oldHeight = window.framebuffer.height;
    const int width = ClientWidth(rect, frame);
    const int height = ClientHeight(rect, frame);
    // A dimension counts as changed when either its client or its outer extent changed; e.g. an
    // outer width growing by exactly the frame's growth keeps the client width but still counts.
    const bool widthChanged = width != oldWidth || Width(rect) != Width(old);
    const bool heightChanged = height != oldHeight || Height(rect) != Height(old);
    const bool resized = widthChanged || heightChanged;
    // A call that changes nothing returns before writing any state or sending any message; a frame
    // change on its own still goes on to store the new insets.
    if (!moved && !resized && frame == window.info.frame) return;

    window.info.rect = rect;
    window.info.frame = frame;
    if (resized) {
        ResizeFramebuffer(window.framebuffer, width, height);
        // What was waiting to be painted stays inside the new client area.
        RECT& update = window.update;
        // Only right and bottom need clipping because the client origin is 0,0; a pending region
        // left wholly outside collapses to empty and drops its erase request.
        update.right = std::min<LONG>(update.right, width);
        update.bottom = std::min<LONG>(update.bottom, height);
        if (update.left >= update.right || update.top >= update.bottom) {
            update = RECT{};
            window.updateErase = false;
        }
        // Redraw::None skips all invalidation, but the framebuffer is still resized and WM_SIZE
        // still sent.
        if (redraw == Redraw::Default) {
            const UINT style = window.windowClass.style;
            // With CS_HREDRAW or CS_VREDRAW for a changed side the whole client is invalidated;
            // otherwise only the uncovered strips, e.g. 100×50 to 120×60 invalidates
            // {100,0,120,60} and {0,50,120,60}.
            const bool whole = (widthChanged && (style & CS_HREDRAW) != 0) || (heightChanged && (style & CS_VREDRAW) != 0);
            if (whole) {
                Invalidate(window, nullptr, true);
            } else {
                // Only the newly uncovered strips need painting.
                if (width > oldWidth) {
                    const RECT strip{oldWidth, 0, width, height};
                    Invalidate(window, &strip, true);
                }
                if (height > oldHeight) {
                    const RECT strip{0, oldHeight, width, height};
                    Invalidate(window, &strip, true);
                }
            }
        }
        // Sent once the framebuffer and update region already match the new size, with width in
        // the low word and height in the high word.
        SendMessageA(HandleOf(window), WM_SIZE, 0, MAKELPARAM(width, height));
    }
    // The procedure handling WM_SIZE may have destroyed the window, and then the backend is not
    // told of the new geometry.
    if (window.info.alive) backend::WindowGeometryChanged(HandleOf(window));
}

// A dead window returns at once. The window is hidden and loses capture before WM_DESTROY is sent;
// the record stays in windows, only marked not alive, with its pending paint dropped.
void DestroyWindowNow(Window& window) {
    if (!window.info.alive) return;
    const HWND handle = HandleOf(window);
    SetVisible(window, false, true);
    DropCaptureOf(handle);
    SendMessageA(handle, WM_DESTROY, 0, 0);
    window.info.alive = false;
    window.update = RECT{};
    window.updateErase = false;
}

// Drops every class and window record, so every earlier handle stops resolving, and restores the
// default desktop size and atom counter.
void ClearWindows() {
    classes.clear();
    windows.clear();
    mainWindow = nullptr;
    desktopWidth = 1920;
    desktopHeight = 1080;
    nextAtom = 0xC000;
}

}  // namespace core::state

namespace core {

// Negative sizes are clamped to zero.
void SetDesktopSize(int width, int height) {
    desktopWidth = std::max(0, width);
    desktopHeight = std::max(0, height);
}

HWND MainWindow() { return mainWindow; }

const WindowInfo* GetWindowInfo(HWND handle) {
    const Window* window = state::FindWindow(handle);
    return window != nullptr ? &window->info : nullptr;
}

const Framebuffer* GetFramebuffer(HWND handle) {
    const Window* window = state::FindWindow(handle);
    return window != nullptr ? &window->framebuffer : nullptr;
}

// Only the stored origin changes: the size is kept, nothing is invalidated and no message is sent.
void WindowMovedByUser(HWND handle, int x, int y) {
    Window* window = state::FindLiveWindow(handle);
    if (window == nullptr) return;
    RECT& rect = window->info.rect;
    const int width = Width(rect);
    const int height = Height(rect);
    rect = RECT{x, y, x + width, y + height};
}

// Routed through SetWindowPos, so a user resize gets the same framebuffer resize, invalidation and
// WM_SIZE as a program's.
void WindowResizedByUser(HWND handle, int width, int height) {
    SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// Only sets a flag and wakes the backend; no message is sent from here.
void WindowDestroyedOutside(HWND handle) {
    Window* window = state::FindLiveWindow(handle);
    if (window == nullptr) return;
    window->destroyedOutside = true;
    backend::Wake();
}

}  // namespace core

// Returns 0 for a null record, a missing name or procedure, a name given as an atom, or a name
// already registered in any letter case.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) return 0;
    if (reinterpret_cast<ULONG_PTR>(windowClass->lpszClassName) < 0x10000) return 0;
    if (FindClass(windowClass->lpszClassName) != nullptr) return 0;  // already registered
    WindowClass record;
    record.name = windowClass->lpszClassName;
    // The record is copied into classes, so later changes to the caller's WNDCLASSEXA do not
    // affect it.
    record.atom = nextAtom++;
    record.style = windowClass->style;
    record.procedure = windowClass->lpfnWndProc;
    record.background = windowClass->hbrBackground;
    record.icon = windowClass->hIcon;
    record.cursor = windowClass->hCursor;
    classes.push_back(record);
    return record.atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND /*parent*/, HMENU menu, HINSTANCE /*instance*/, LPVOID /*param*/) {
    if (className == nullptr) return nullptr;
    const WindowClass* windowClass = FindClass(className);
    if (windowClass == nullptr) return nullptr;
    if (menu != nullptr && core::state::FindMenu(menu) == nullptr) return nullptr;

    // CW_USEDEFAULT in x replaces y as well, and in width replaces height as well, whatever those
    // arguments hold.
    if (x == CW_USEDEFAULT) {
        x = core::kDefaultWindowX;
        y = core::kDefaultWindowY;
    }
    if (width == CW_USEDEFAULT) {
        width = 807;
        height = 587;
    }
    width = std::max(0, width);
    height = std::max(0, height);

    auto record = std::make_unique<Window>();
    Window& window = *record;
    window.windowClass = *windowClass;
    window.info.caption = windowName != nullptr ? windowName : "";
    window.info.rect = RECT{x, y, x + width, y + height};
    window.info.alive = true;
    window.info.menuBar = menu;
    window.info.icon = windowClass->icon;
    window.info.acceptsFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    // info.frame still holds its default value here, since no backend placement has run for this
    // window yet.
    ResizeFramebuffer(window.framebuffer, ClientWidth(window.info.rect, window.info.frame),
                      ClientHeight(window.info.rect, window.info.frame));
    // Added before WM_CREATE so FindWindow resolves the handle while the procedure handles it.
    windows.push_back(std::move(record));
    const HWND handle = core::state::HandleOf(window);
    const bool first = mainWindow == nullptr;
    if (first) mainWindow = handle;

    // The menu bar is laid out as part of creating the frame, before the
    // window's own creation work.
    if (menu != nullptr) core::state::MeasureOwnerDrawnItems(handle, menu);

    // WM_CREATE returning -1 aborts: the window is destroyed, with WM_DESTROY still sent, and
    // releases the main-window slot if it had taken it.
    if (SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
        core::state::DestroyWindowNow(window);
        if (first) mainWindow = nullptr;
        return nullptr;
    }
    if (!window.info.alive) return nullptr;  // destroyed during its own creation
    // The backend hears of the window only after creation succeeded, and WS_VISIBLE shows it
    // afterwards through ShowWindow.
    backend::WindowCreated(handle);
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL ShowWindow(HWND handle, int command) {
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    // Returns the previous visibility, not success; every command other than SW_HIDE shows.
    const BOOL wasVisible = window->info.visible ? TRUE : FALSE;
    core::state::SetVisible(*window, command != SW_HIDE, true);
    return wasVisible;
}

namespace {

// The desktop's rectangle (the screen, for both questions), or a live
// window's outer rectangle on the screen or its client rectangle.
BOOL RectOf(HWND handle, RECT* rect, bool client) {
    if (rect == nullptr) return FALSE;
    if (handle == kDesktop) {
        *rect = core::state::DesktopRect();
        return TRUE;
    }
    const Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    *rect = client ? RECT{0, 0, window->framebuffer.width, window->framebuffer.height} : window->info.rect;
    return TRUE;
}

}  // namespace

BOOL GetWindowRect(HWND handle, RECT* rect) { return RectOf(handle, rect, false); }

BOOL GetClientRect(HWND handle, RECT* rect) { return RectOf(handle, rect, true); }

BOOL SetWindowPos(HWND handle, HWND /*insertAfter*/, int x, int y, int width, int height, UINT flags) {
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    RECT rect = window->info.rect;
    // Without SWP_NOMOVE the origin moves and the old size is kept; without SWP_NOSIZE the size is
    // set from the (possibly moved) left and top, with negative sizes clamped to zero.
    if ((flags & SWP_NOMOVE) == 0) {
        const int w = Width(rect), h = Height(rect);
        rect = RECT{x, y, x + w, y + h};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    core::state::ApplyWindowRect(*window, rect, core::state::Redraw::Default);
    // WM_SIZE may have destroyed the window; the call still reports TRUE but skips the frame and
    // visibility steps.
    if (!window->info.alive) return TRUE;

    if ((flags & SWP_FRAMECHANGED) != 0 && window->info.menuBar != nullptr) {
        // The frame is laid out again: the menu bar with its current labels.
        core::state::MeasureOwnerDrawnItems(handle, window->info.menuBar);
        backend::MenuChanged(window->info.menuBar);
    }
    // With both flags set the window is shown and then hidden, so it ends hidden.
    if ((flags & SWP_SHOWWINDOW) != 0) core::state::SetVisible(*window, true, true);
    if ((flags & SWP_HIDEWINDOW) != 0) core::state::SetVisible(*window, false, true);
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    // Negative sizes clamp to zero, so the rectangle never inverts.
    const RECT rect{x, y, x + std::max(0, width), y + std::max(0, height)};
    // Without repaint nothing is invalidated, as documented; a pure move
    // keeps the client's pixels, which move with the window.
    core::state::ApplyWindowRect(*window, rect, repaint ? core::state::Redraw::Default : core::state::Redraw::None);
    return TRUE;
}

HWND GetDesktopWindow() { return kDesktop; }

BOOL AnimateWindow(HWND handle, DWORD milliseconds, DWORD flags) {
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    const bool hide = (flags & AW_HIDE) != 0;
    // Hiding a hidden window or showing a shown one is refused, as documented.
    if (hide != window->info.visible) return FALSE;
    // Hiding animates first and marks the window hidden afterwards; showing marks it visible, and
    // so invalidated, before the animation. Neither path notifies the backend through SetVisible.
    if (hide) {
        const BOOL result = backend::AnimateWindow(handle, milliseconds, flags);
        core::state::SetVisible(*window, false, false);
        return result;
    }
    core::state::SetVisible(*window, true, false);
    return backend::AnimateWindow(handle, milliseconds, flags);
}

// Unknown or destroyed handles, and every message other than close, paint and erase, get 0.
LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return 0;
    switch (message) {
    // WM_CLOSE destroys at once, so WM_DESTROY is sent from inside this call.
    case WM_CLOSE:
        core::state::DestroyWindowNow(*window);
        return 0;
    case WM_PAINT: {
        // Validates the update region, so an unhandled paint does not recur.
        PAINTSTRUCT paint{};
        if (BeginPaint(handle, &paint) != nullptr) EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        const HBRUSH brush = window->windowClass.background;
        if (brush == nullptr) return 0;
        const auto value = reinterpret_cast<ULONG_PTR>(brush);
        // Brushes here are system colours + 1; button face is the one in use.
        const DWORD colour = value == static_cast<ULONG_PTR>(5 + 1) ? 0xFFFFFFu : core::kButtonFaceColor;
        core::state::DeviceContext* dc = core::state::FindDeviceContext(reinterpret_cast<HDC>(wParam));
        if (dc == nullptr) return 0;
        core::Framebuffer* framebuffer = core::state::TargetFramebuffer(*dc);
        if (framebuffer == nullptr) return 0;
        // The clip rectangle is cut to the framebuffer; std::max(left, right) keeps a clip lying
        // right of the buffer from giving a span that ends before it starts.
        const LONG left = std::max<LONG>(dc->clip.left, 0);
        const LONG top = std::max<LONG>(dc->clip.top, 0);
        const LONG right = std::min<LONG>(dc->clip.right, framebuffer->width);
        const LONG bottom = std::min<LONG>(dc->clip.bottom, framebuffer->height);
        for (LONG row = top; row < bottom; ++row) {
            DWORD* line = framebuffer->pixels.data() + static_cast<std::size_t>(row) * framebuffer->width;
            std::fill(line + left, line + std::max(left, right), colour);
        }
        // Returning 1 reports that the background was erased.
        return 1;
    }
    default:
        return 0;
    }
}
