// The system's side of the Windows backend: the real top-level window that
// shows a core window's framebuffer, the hidden helper window that owns the
// timer, the message loop, the keyboard, time and the end of the process.
#include <windows.h>
#include <windowsx.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/wide_text.h"
#include "platform/win/native.h"

namespace winbackend::native {
namespace {

const wchar_t kWindowClass[] = L"K2PalWindow";
const wchar_t kHelperClass[] = L"K2PalHelper";
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kTimerId = 1;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;

HINSTANCE instance = nullptr;
HWND helper = nullptr;
bool wakePosted = false;

struct NativeWindow {
    HWND hwnd = nullptr;
    bool placing = false;  // our own SetWindowPos is running: its moves are not the user's
    int wheelRest = 0;
};
std::unordered_map<Handle, NativeWindow> windows;

Handle HandleOfNative(HWND hwnd) { return static_cast<Handle>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

NativeWindow* Find(Handle window) {
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

std::wstring Wide(const std::string& text) {
    std::u16string units;
    if (!WidenForSystem(text, &units)) return std::wstring();
    return std::wstring(units.begin(), units.end());
}

// ---------------------------------------------------------------- keys

// The keys the key-state table knows; the system's state is global, so it
// is taken only while the editor's main window is the active one.
constexpr std::array<int, 2> kControls = {VK_LCONTROL, VK_RCONTROL};
std::array<bool, 256> lastDown{};
bool wasActive = false;

bool PolledKey(int key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || (key >= VK_F1 && key <= VK_F12) ||
           key == VK_ESCAPE || key == VK_LCONTROL || key == VK_RCONTROL;
}

// The editor's main window is the active one. A dialog of ours does not
// count: what is typed there (Ctrl+V in the colour chooser's text field)
// belongs to the dialog, not to the palette. The menus of the main window
// leave it active.
bool MainWindowIsActive() {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr) return false;
    for (const auto& [handle, window] : windows) {
        if (window.hwnd == foreground) return true;
    }
    return false;
}

// Every key is read on every tick, also while another program or a dialog
// is active, so that a press made there is used up and never reaches the
// editor. Only a
// Control key still held when our window becomes active again counts as down.
void PollKeys() {
    const bool active = MainWindowIsActive();
    if (wasActive && !active) core_side::ReleaseKeys();
    for (int key = 1; key < 256; ++key) {
        if (!PolledKey(key)) continue;
        const bool down = (GetAsyncKeyState(key) & 0x8000) != 0;
        if (active) {
            const bool control = std::find(kControls.begin(), kControls.end(), key) != kControls.end();
            if (down != lastDown[key] || (!wasActive && down && control)) core_side::Key(key, down);
        }
        lastDown[key] = down;
    }
    wasActive = active;
}

// A key message to our window: a press shorter than a tick is not lost.
void KeyMessage(WPARAM key, bool down) {
    const int virtualKey = static_cast<int>(key);
    if (virtualKey <= 0 || virtualKey >= 256 || !PolledKey(virtualKey) || down == lastDown[virtualKey]) return;
    lastDown[virtualKey] = down;
    core_side::Key(virtualKey, down);
}

// ------------------------------------------------------------- helper

LRESULT CALLBACK HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kTimerId) {
            PollKeys();
            core_side::TimerElapsed();
            // Inside a modal loop of the system nobody else dispatches the core.
            core_side::PumpIfModal();
        }
        return 0;
    case kWakeMessage:
        wakePosted = false;
        core_side::PumpIfModal();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// ---------------------------------------------------------- the window

POINT MessageScreenPoint() {
    const DWORD position = GetMessagePos();
    return POINT{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(hwnd, &paint);
    core_side::WindowView view;
    const bool known = core_side::ViewWindow(HandleOfNative(hwnd), &view) && view.pixels != nullptr;
    RECT image{0, 0, known ? view.width : 0, known ? view.height : 0};
    RECT shown{};
    if (known && IntersectRect(&shown, &paint.rcPaint, &image)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = view.width;
        info.bmiHeader.biHeight = -view.height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The whole image in one call; the paint's clipping keeps it to the
        // update region.
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(view.width), static_cast<DWORD>(view.height), 0, 0, 0,
                          static_cast<UINT>(view.height), view.pixels, &info, DIB_RGB_COLORS);
    }
    // What lies outside the framebuffer shows the window's background.
    HRGN outside = CreateRectRgnIndirect(&paint.rcPaint);
    HRGN inside = CreateRectRgnIndirect(&image);
    CombineRgn(outside, outside, inside, RGN_DIFF);
    FillRgn(dc, outside, GetSysColorBrush(COLOR_BTNFACE));
    DeleteObject(inside);
    DeleteObject(outside);
    EndPaint(hwnd, &paint);
}

void ReportUserMove(HWND hwnd) {
    const Handle handle = HandleOfNative(hwnd);
    NativeWindow* window = Find(handle);
    if (window == nullptr || window->placing || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    core_side::WindowView view;
    if (!core_side::ViewWindow(handle, &view)) return;
    const int left = origin.x - view.frameLeft;
    const int top = origin.y - view.frameTop;
    if (left != view.left || top != view.top) core_side::MovedByUser(handle, left, top);
}

void Wheel(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    NativeWindow* window = Find(HandleOfNative(hwnd));
    if (window == nullptr) return;
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if ((delta > 0) != (window->wheelRest > 0)) window->wheelRest = 0;
    window->wheelRest += delta;
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // One message per notch, however finely the wheel reports.
    while (window->wheelRest >= WHEEL_DELTA) {
        core_side::MouseWheel(HandleOfNative(hwnd), WHEEL_DELTA, x, y);
        window->wheelRest -= WHEEL_DELTA;
    }
    while (window->wheelRest <= -WHEEL_DELTA) {
        core_side::MouseWheel(HandleOfNative(hwnd), -WHEEL_DELTA, x, y);
        window->wheelRest += WHEEL_DELTA;
    }
}

void MouseButton(HWND hwnd, UINT message, WPARAM wParam) {
    const POINT at = MessageScreenPoint();
    // Capture keeps a drag going when the cursor leaves the window.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        SetCapture(hwnd);
    } else if ((wParam & (MK_LBUTTON | MK_RBUTTON)) == 0 && GetCapture() == hwnd) {
        ReleaseCapture();
    }
    core_side::MouseButton(HandleOfNative(hwnd), message, at.x, at.y);
}

// Files dragged from Explorer: their wide names become UTF-8 for the core,
// which posts the editor its own WM_DROPFILES.
void Drop(HWND hwnd, HDROP drop) {
    std::vector<std::string> names;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        if (DragQueryFileW(drop, i, name.data(), length + 1) != length) continue;
        name.resize(length);
        names.push_back(NarrowFromSystem(std::u16string(name.begin(), name.end())));
    }
    DragFinish(drop);
    core_side::DropFiles(HandleOfNative(hwnd), names);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Handle handle = HandleOfNative(hwnd);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers everything
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        MouseButton(hwnd, message, wParam);
        return 0;
    case WM_LBUTTONDBLCLK:  // the class asks for no double clicks; just in case
        MouseButton(hwnd, WM_LBUTTONDOWN, wParam);
        return 0;
    case WM_MOUSEMOVE: {
        const POINT at = MessageScreenPoint();
        core_side::MouseMove(handle, at.x, at.y);
        return 0;
    }
    case WM_MOUSEWHEEL:
        Wheel(hwnd, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        KeyMessage(wParam, message == WM_KEYDOWN);
        return 0;
    case WM_DROPFILES:
        Drop(hwnd, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLOSE:
        // The editor decides: it may ask to save first, or stay open.
        core_side::Close(handle);
        return 0;
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0) core_side::Command(handle, LOWORD(wParam));
        return 0;
    case WM_MEASUREITEM:
        if (MeasureMenuItem(reinterpret_cast<void*>(lParam))) return TRUE;
        break;
    case WM_DRAWITEM:
        if (DrawMenuItem(reinterpret_cast<void*>(lParam))) return TRUE;
        break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        // The system's own modal loops: the core dispatches from the timer
        // while they run, as it does inside dialogs.
        core_side::EnterModal();
        break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        core_side::LeaveModal();
        break;
    case WM_MOVE:
        ReportUserMove(hwnd);
        break;
    case WM_GETMINMAXINFO: {
        // The help overlay makes the window larger than the screen.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize = POINT{32000, 32000};
        info->ptMaxSize = POINT{32000, 32000};
        return 0;
    }
    case WM_ACTIVATEAPP:
        if (!wParam) core_side::ReleaseKeys();
        break;
    case WM_DISPLAYCHANGE:
        core_side::DesktopResized(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Places the system's window so that its client area is exactly the core's:
// at the core's rectangle plus its fixed frame, whatever frame the system
// draws.
void Place(NativeWindow& window, const core_side::WindowView& view) {
    const int clientLeft = view.left + view.frameLeft;
    const int clientTop = view.top + view.frameTop;
    const int clientWidth = std::max(1, view.right - view.left - view.frameLeft - view.frameRight);
    const int clientHeight = std::max(1, view.bottom - view.top - view.frameTop - view.frameBottom);
    RECT outer{clientLeft, clientTop, clientLeft + clientWidth, clientTop + clientHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window.hwnd, GWL_STYLE)),
                       GetMenu(window.hwnd) != nullptr, static_cast<DWORD>(GetWindowLongPtrW(window.hwnd, GWL_EXSTYLE)));
    window.placing = true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SetWindowPos(window.hwnd, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // A menu bar that wraps, or a frame other than the one assumed:
        // correct by what the client area really became.
        POINT origin{0, 0};
        ClientToScreen(window.hwnd, &origin);
        RECT client{};
        GetClientRect(window.hwnd, &client);
        const int dx = clientLeft - origin.x;
        const int dy = clientTop - origin.y;
        const int dw = clientWidth - (client.right - client.left);
        const int dh = clientHeight - (client.bottom - client.top);
        if (dx == 0 && dy == 0 && dw == 0 && dh == 0) break;
        OffsetRect(&outer, dx, dy);
        outer.right += dw;
        outer.bottom += dh;
    }
    window.placing = false;
}

void Follow(Handle handle) {
    NativeWindow* window = Find(handle);
    core_side::WindowView view;
    if (window == nullptr || !core_side::ViewWindow(handle, &view)) return;
    if (!view.alive) {
        ShowWindow(window->hwnd, SW_HIDE);
        return;
    }
    Place(*window, view);
    DragAcceptFiles(window->hwnd, view.acceptsFiles ? TRUE : FALSE);
    const bool shown = IsWindowVisible(window->hwnd) != FALSE;
    if (view.visible && !shown) {
        ShowWindow(window->hwnd, SW_SHOW);
        SetForegroundWindow(window->hwnd);
    } else if (!view.visible && shown) {
        ShowWindow(window->hwnd, SW_HIDE);
    }
}

}  // namespace

void Start() {
    instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    WNDCLASSEXW helperClass{};
    helperClass.cbSize = sizeof helperClass;
    helperClass.lpfnWndProc = HelperProc;
    helperClass.hInstance = instance;
    helperClass.lpszClassName = kHelperClass;
    RegisterClassExW(&helperClass);
    helper = CreateWindowExW(0, kHelperClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

int DesktopWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int DesktopHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void WaitForEvents() {
    MSG message{};
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Wake() {
    // The core is dispatched after every system message anyway; only a modal
    // loop of the system needs telling.
    if (wakePosted || helper == nullptr || !core_side::InModal()) return;
    wakePosted = PostMessageW(helper, kWakeMessage, 0, 0) != FALSE;
}

void SetTimerPeriod(unsigned milliseconds) {
    if (helper != nullptr) SetTimer(helper, kTimerId, milliseconds, nullptr);
}

std::uint32_t TickCount() { return GetTickCount(); }

void Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

void Exit(unsigned code) { ::ExitProcess(code); }

void WindowCreated(Handle handle) {
    if (Find(handle) != nullptr) return;
    core_side::WindowView view;
    if (!core_side::ViewWindow(handle, &view)) return;
    const HWND hwnd = CreateWindowExW(kExStyle, kWindowClass, Wide(view.caption).c_str(), kStyle, view.left, view.top,
                                      view.right - view.left, view.bottom - view.top, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(handle));
    NativeWindow& window = windows[handle];
    window.hwnd = hwnd;
    if (view.menuBar != 0) SetMenu(hwnd, static_cast<HMENU>(MenuBarFor(view.menuBar)));
    Follow(handle);
}

void WindowChanged(Handle handle) { Follow(handle); }

void Present(Handle handle, int left, int top, int right, int bottom) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    const RECT painted{left, top, right, bottom};
    InvalidateRect(window->hwnd, &painted, FALSE);
}

void Animate(Handle handle, std::uint32_t milliseconds, std::uint32_t flags) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    if (flags & AW_HIDE) {
        if (IsWindowVisible(window->hwnd) && !AnimateWindow(window->hwnd, milliseconds, AW_HIDE | AW_BLEND)) {
            ShowWindow(window->hwnd, SW_HIDE);
        }
        return;
    }
    core_side::WindowView view;
    if (core_side::ViewWindow(handle, &view)) Place(*window, view);
    if (!AnimateWindow(window->hwnd, milliseconds, AW_ACTIVATE | AW_BLEND)) ShowWindow(window->hwnd, SW_SHOW);
    // The fade leaves the contents to be drawn afresh.
    InvalidateRect(window->hwnd, nullptr, FALSE);
    SetForegroundWindow(window->hwnd);
}

void* NativeWindowOf(Handle handle) {
    NativeWindow* window = Find(handle);
    return window != nullptr ? window->hwnd : nullptr;
}

}  // namespace winbackend::native
