// The cursor, mouse capture, mouse messages and the asynchronous key state.
#include <array>

#include "platform/core/state.h"

namespace {

// The last screen position from SetCursorPos or any mouse call; it moves even when the mouse
// message itself is dropped during a modal loop.
POINT cursor{0, 0};
HWND capture = nullptr;
// Button state kept apart from the key table so that MouseKeys can build the MK_ flags;
// ReleaseAllKeys clears both.
bool leftDown = false;
bool rightDown = false;

// down gives bit 15 of GetAsyncKeyState, pressedSinceRead gives bit 0 until the next read clears
// it.
struct KeyState {
    bool down = false;
    bool pressedSinceRead = false;
};
std::array<KeyState, 256> keys{};

// Keeps every index inside the 256-entry table; 0 and negative keys are ignored.
bool ValidKey(int key) { return key > 0 && key < 256; }

void SetKey(int key, bool down) {
    KeyState& state = keys[static_cast<std::size_t>(key)];
    // Every press counts, the keyboard's repeats included.
    if (down) state.pressedSinceRead = true;
    state.down = down;
}

// Outer top-left plus the frame insets: a window at (100, 100) with the fixed frame has its client
// origin at (106, 146). A handle without a live record gives (0, 0), so conversions through it
// leave points unchanged.
POINT ClientOrigin(HWND window) {
    const core::state::Window* record = core::state::FindLiveWindow(window);
    if (record == nullptr) return POINT{0, 0};
    const RECT& rect = record->info.rect;
    return POINT{rect.left + record->info.frame.left, rect.top + record->info.frame.top};
}

// MK_CONTROL follows VK_CONTROL, which KeyEvent keeps down while either Control key is down.
WPARAM MouseKeys() {
    WPARAM flags = 0;
    if (leftDown) flags |= MK_LBUTTON;
    if (rightDown) flags |= MK_RBUTTON;
    if (keys[VK_CONTROL].down) flags |= MK_CONTROL;
    return flags;
}

// Mouse messages go to the capturing window if there is one. A window
// disabled by a modal dialog gets none.
HWND MouseTarget(HWND window) {
    if (capture != nullptr) return capture;
    return window != nullptr ? window : core::MainWindow();
}

// The modal check comes after the caller has already updated the cursor and button state, so only
// the message is lost.
void PostMouse(HWND window, UINT message, WPARAM wParam, POINT screen) {
    if (core::InModalLoop()) return;
    POINT client = screen;
    ScreenToClient(window, &client);
    PostMessageA(window, message, wParam, MAKELPARAM(client.x, client.y));
}

}  // namespace

namespace core::state {

// Clears the capture without sending WM_CAPTURECHANGED.
void DropCaptureOf(HWND window) {
    if (capture == window) capture = nullptr;
}

// Unlike ReleaseAllKeys, this also forgets pending presses, the cursor and the capture.
void ClearInputState() {
    cursor = POINT{0, 0};
    capture = nullptr;
    leftDown = rightDown = false;
    keys.fill(KeyState{});
}

}  // namespace core::state

namespace core {

void SetCursorPos(POINT screen) { cursor = screen; }

POINT CursorPos() { return cursor; }

HWND CaptureWindow() { return capture; }

// Button state changes before posting, so WM_LBUTTONDOWN carries MK_LBUTTON and WM_LBUTTONUP does
// not. Any other message only moves the cursor.
void PostMouseButton(HWND window, UINT message, POINT screen) {
    cursor = screen;
    switch (message) {
    case WM_LBUTTONDOWN: leftDown = true; SetKey(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: leftDown = false; SetKey(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: rightDown = true; SetKey(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: rightDown = false; SetKey(VK_RBUTTON, false); break;
    default: return;
    }
    PostMouse(MouseTarget(window), message, MouseKeys(), screen);
}

void PostMouseMove(HWND window, POINT screen) {
    cursor = screen;
    PostMouse(MouseTarget(window), WM_MOUSEMOVE, MouseKeys(), screen);
}

void PostMouseWheel(HWND window, int delta, POINT screen) {
    cursor = screen;
    if (InModalLoop()) return;
    // The wheel goes to the window given, and its position stays in screen
    // coordinates, as the system sends it.
    const HWND target = window != nullptr ? window : MainWindow();
    // The low word holds the MK_ flags and the high word holds the delta; one notch toward the
    // user gives -120.
    PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), delta),
                 MAKELPARAM(screen.x, screen.y));
}

void KeyEvent(int virtualKey, bool down) {
    // A plain Control is the left one, as a keyboard sends it.
    if (virtualKey == VK_CONTROL) virtualKey = VK_LCONTROL;
    if (!ValidKey(virtualKey)) return;
    SetKey(virtualKey, down);
    // VK_CONTROL stays down while either side is down. For example, left down, right down, left up
    // still leaves VK_CONTROL down.
    if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL) {
        const bool either = keys[VK_LCONTROL].down || keys[VK_RCONTROL].down;
        KeyState& control = keys[VK_CONTROL];
        if (down) control.pressedSinceRead = true;
        control.down = either;
    }
}

// pressedSinceRead is kept, so a press made before this still shows in bit 0 at the next read; the
// cursor and capture stay too.
void ReleaseAllKeys() {
    for (KeyState& key : keys) key.down = false;
    leftDown = rightDown = false;
}

void PostCommand(HWND window, UINT command) { PostMessageA(window, WM_COMMAND, command, 0); }

void PostClose(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

}  // namespace core

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    *point = cursor;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (point == nullptr) return FALSE;
    // The desktop handle passes; any other handle without a live window fails.
    if (window != core::state::DesktopHandle() && core::state::FindLiveWindow(window) == nullptr) return FALSE;
    const POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (point == nullptr) return FALSE;
    if (window != core::state::DesktopHandle() && core::state::FindLiveWindow(window) == nullptr) return FALSE;
    const POINT origin = ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

// A dead window changes nothing. The old capturer is told after the change, with the new capturer
// in lParam.
HWND SetCapture(HWND window) {
    const HWND previous = capture;
    if (core::state::FindLiveWindow(window) == nullptr) return previous;
    capture = window;
    if (previous != nullptr && previous != window) {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture() {
    const HWND previous = capture;
    capture = nullptr;
    if (previous != nullptr) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// Reading clears bit 0. After one press of a key that is still down, the first read gives 0x8001
// and the second gives 0x8000.
SHORT GetAsyncKeyState(int virtualKey) {
    if (!ValidKey(virtualKey)) return 0;
    KeyState& state = keys[static_cast<std::size_t>(virtualKey)];
    const auto result = static_cast<SHORT>((state.down ? 0x8000 : 0) | (state.pressedSinceRead ? 1 : 0));
    state.pressedSinceRead = false;
    return result;
}
