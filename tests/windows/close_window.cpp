// Asks the editor's window to close, as the close button of its frame does:
// finds the window by its class and posts WM_CLOSE. Exit code 0 when the
// request was delivered, 1 when no such window appeared within 30 seconds.
#include <windows.h>

int main() {
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (HWND window = FindWindowW(L"K2PalWindow", nullptr)) {
            return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
        }
        Sleep(100);
    }
    return 1;
}
