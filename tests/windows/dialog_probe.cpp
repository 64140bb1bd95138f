// Waits, as a user looking at the screen would, until the editor shows what
// the next keys are meant for:
//   dialog_probe.exe editor                the editor's window, active
//   dialog_probe.exe menu                  an open menu
//   dialog_probe.exe TITLE [WANT]          a system dialog (class "#32770")
//                                          with that title, active and enabled
//   dialog_probe.exe Error                 the editor's error box (its text
//                                          is printed)
// where WANT is "empty-name" (a file dialog with an empty name field, as
// after it opened a folder) or "name=TEXT" (the keys typed into the name
// field have all arrived). Prints the text of the dialog's name field.
// A last argument of digits is the time limit in seconds (60 without it).
//
// Exit codes: 0 ready; 1 not within the time limit; 2 bad arguments;
// 3 a message box captioned "Error" came up instead of what was wanted.
#include <windows.h>
#include <dlgs.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

struct Search {
    const wchar_t* className;
    const wchar_t* title;  // any title when null
    HWND found = nullptr;
};

BOOL CALLBACK Consider(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    wchar_t name[64] = L"";
    wchar_t title[256] = L"";
    GetClassNameW(window, name, 64);
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wcscmp(name, search.className) == 0 &&
        (search.title == nullptr || std::wcscmp(title, search.title) == 0)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A shown top-level window of that class (and title); hidden ones that the
// system keeps for later do not count.
HWND FindShown(const wchar_t* className, const wchar_t* title) {
    Search search{className, title};
    EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of a control of another program: WM_GETTEXT is carried across
// processes by the system, GetWindowTextW would not ask the control.
std::wstring ControlText(HWND control) {
    if (control == nullptr) return std::wstring();
    wchar_t text[4096] = L"";
    SendMessageTimeoutW(control, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

// The file name field: a combo box in the Explorer-style dialog, an edit
// field in older ones.
HWND NameField(HWND dialog) {
    HWND field = GetDlgItem(dialog, cmb13);
    if (field == nullptr || !IsWindowVisible(field)) field = GetDlgItem(dialog, edt1);
    return field;
}

void PrintUtf8(const char* label, const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::printf("%s%s\n", label, bytes.c_str());
    std::fflush(stdout);
}

enum class Kind { editor, menu, dialog };

struct Wanted {
    Kind kind = Kind::dialog;
    const wchar_t* title = nullptr;
    bool nameWanted = false;
    std::wstring name;
    int seconds = 60;
};

bool ReadArguments(int argc, wchar_t** argv, Wanted* wanted) {
    if (argc < 2) return false;
    if (std::wcscmp(argv[1], L"editor") == 0) {
        wanted->kind = Kind::editor;
    } else if (std::wcscmp(argv[1], L"menu") == 0) {
        wanted->kind = Kind::menu;
    } else {
        wanted->title = argv[1];
    }
    for (int i = 2; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"empty-name") == 0) {
            wanted->nameWanted = true;
        } else if (std::wcsncmp(argv[i], L"name=", 5) == 0) {
            wanted->nameWanted = true;
            wanted->name = argv[i] + 5;
        } else if (std::iswdigit(argv[i][0])) {
            wanted->seconds = _wtoi(argv[i]);
        } else {
            return false;
        }
    }
    return true;
}

// 0 when the wanted window is ready, -1 while not yet.
int Ready(const Wanted& wanted) {
    if (wanted.kind == Kind::editor) {
        wchar_t name[64] = L"";
        GetClassNameW(GetForegroundWindow(), name, 64);
        if (std::wcscmp(name, L"K2PalWindow") != 0) return -1;
        std::printf("editor active\n");
        return 0;
    }
    if (wanted.kind == Kind::menu) {
        if (FindShown(L"#32768", nullptr) == nullptr) return -1;
        std::printf("menu open\n");
        return 0;
    }
    HWND dialog = FindShown(L"#32770", wanted.title);
    if (dialog == nullptr || !IsWindowEnabled(dialog) || GetForegroundWindow() != dialog) return -1;
    const std::wstring name = ControlText(NameField(dialog));
    if (wanted.nameWanted && name != wanted.name) return -1;
    PrintUtf8("name: ", name);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Wanted wanted;
    if (!ReadArguments(argc, argv, &wanted)) return 2;
    const bool errorWanted = wanted.title != nullptr && std::wcscmp(wanted.title, L"Error") == 0;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(wanted.seconds) * 1000) {
        if (HWND box = FindShown(L"#32770", L"Error")) {
            // The message itself is a static control of the box.
            if (!errorWanted || (IsWindowEnabled(box) && GetForegroundWindow() == box)) {
                PrintUtf8("error: ", ControlText(GetDlgItem(box, 0xFFFF)));
                return errorWanted ? 0 : 3;
            }
        } else if (!errorWanted && Ready(wanted) == 0) {
            return 0;
        }
        Sleep(100);
    }
    std::printf("not ready within %d seconds\n", wanted.seconds);
    return 1;
}
