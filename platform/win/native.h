// The two halves of the Windows backend and what passes between them.
//
// bridge.cpp sees our Win32 subset (platform/win32.h) and the core; the
// native_*.cpp files see the system's <windows.h>. The two headers cannot
// meet in one file (their DWORD, WCHAR and handle types differ), so
// everything that crosses is a plain type: core windows and menus travel as
// numbers, texts as UTF-8. Message, menu-flag, message-box and colour-chooser
// numbers are the system's own on both sides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace winbackend {

using Handle = std::uintptr_t;  // a window or menu of the core

// ------------------------------------------------ the system side (native_*.cpp)
namespace native {

// Window classes, the hidden helper window that owns the timer, the screen.
void Start();
int DesktopWidth();
int DesktopHeight();

// The loop: wait for one system message and dispatch it.
void WaitForEvents();
// Make the core's work run soon while a modal loop of the system is open.
void Wake();
void SetTimerPeriod(unsigned milliseconds);
std::uint32_t TickCount();
void Sleep(std::uint32_t milliseconds);
[[noreturn]] void Exit(unsigned code);

// Windows: created, or shown, hidden, moved or resized in the core.
void WindowCreated(Handle window);
void WindowChanged(Handle window);
void Present(Handle window, int left, int top, int right, int bottom);
void Animate(Handle window, std::uint32_t milliseconds, std::uint32_t flags);

// Menus (native_menus.cpp).
void* MenuBarFor(Handle menu);  // the system's menu bar mirroring a core menu
void MenuChanged(Handle menu);
unsigned TrackPopup(Handle menu, int x, int y, Handle owner);
// WM_MEASUREITEM and WM_DRAWITEM of the menu bar's owner-drawn item; the
// arguments are the system's records.
bool MeasureMenuItem(void* measureItem);
bool DrawMenuItem(void* drawItem);
void* NativeWindowOf(Handle window);  // HWND, or null

// Dialogs (native_dialogs.cpp).
int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned type);

struct FileDialog {
    bool save = false;
    Handle owner = 0;
    std::string filters;  // label\0pattern\0 ... ending in an empty label
    std::string initialFile;
    std::string initialFolder;
    std::string title;
    std::string defaultExtension;
    std::uint32_t flags = 0;
    std::uint32_t filterIndex = 0;  // 1-based; the chosen filter comes back here
};
// The chosen path as UTF-8, or false when the user cancelled.
bool RunFileDialog(FileDialog& dialog, std::string* chosen);

// `custom` holds 16 colours, read and written back (also on Cancel).
bool PickColor(Handle owner, std::uint32_t* color, std::uint32_t* custom, std::uint32_t flags);

}  // namespace native

// ------------------------------------------------ the core side (bridge.cpp)
namespace core_side {

struct WindowView {
    std::string caption;
    int left = 0, top = 0, right = 0, bottom = 0;  // outer rectangle, screen
    // Where the client area lies inside it.
    int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    bool visible = false;
    bool alive = false;
    bool acceptsFiles = false;
    Handle menuBar = 0;
    const std::uint32_t* pixels = nullptr;  // 0x00RRGGBB, top row first
    int width = 0;
    int height = 0;
};
bool ViewWindow(Handle window, WindowView* view);

struct MenuItemView {
    unsigned flags = 0;
    std::uintptr_t id = 0;
    std::string text;
    Handle submenu = 0;
    unsigned width = 0;  // an owner-drawn item's measure
    unsigned height = 0;
};
bool ViewMenu(Handle menu, std::vector<MenuItemView>* items);

// Input, in screen coordinates.
void MouseButton(Handle window, unsigned message, int x, int y);
void MouseMove(Handle window, int x, int y);
void MouseWheel(Handle window, int delta, int x, int y);
void Key(int virtualKey, bool down);
void ReleaseKeys();
void Command(Handle window, unsigned id);
void Close(Handle window);
// Files dropped on the window (UTF-8 names); false when it takes none now.
bool DropFiles(Handle window, const std::vector<std::string>& files);
void MovedByUser(Handle window, int left, int top);
void DesktopResized(int width, int height);

// The loop.
void TimerElapsed();
void PumpIfModal();
bool InModal();
void EnterModal();
void LeaveModal();

}  // namespace core_side

}  // namespace winbackend
