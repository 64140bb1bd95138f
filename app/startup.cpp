// The program's start: arguments, window class, menus, the main window and
// the message loop.
#include "app/argument_block.h"
#include "app/entry.h"
#include "app/help_overlay.h"
#include "app/menus.h"
#include "app/window_geometry.h"
#include "app/window_proc.h"
#include "files/file_dialog.h"

namespace {

constexpr char kClassName[] = "VURaro";
constexpr char kCaption[] = "Kestrane 2 Palette Editor";

void RegisterMainWindowClass(HINSTANCE module) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = 48;  // the record's classic size; the layer does not look at it
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = module;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, 0, 0, LR_SHARED | LR_LOADTRANSPARENT));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass);
}

}  // namespace

HWND CreateMainWindow() {
    KeepArguments();
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainWindowClass(module);
    BuildMenus();

    // All creation work runs inside this call, on WM_CREATE.
    HWND window = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kClassName, kCaption,
                                  WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, menuBar, module, nullptr);
    SetMainWindow(window);
    SetFileDialogOwner(window);
    ResetHelpMode();
    return window;
}

void EditorMain() {
    StartEditor();
    RunMessageLoop();
}

void StartEditor() {
    CreateMainWindow();
    ShowWindow(mainWindow, SW_SHOWNORMAL);
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Nothing is released: pictures, history and arguments live until the end.
    ExitProcess(0);
}

void HandleWaitingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) ExitProcess(0);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
