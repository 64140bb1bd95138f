// Message boxes and the common dialogs: the system's own. While one is open
// the system's modal loop runs; the helper window's timer keeps the core
// going inside it.
#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "base/wide_text.h"
#include "platform/win/native.h"

namespace winbackend::native {
namespace {

std::wstring Wide(const std::string& text) {
    std::u16string units;
    if (!WidenForSystem(text, &units)) return std::wstring();
    return std::wstring(units.begin(), units.end());
}

std::string Narrow(const wchar_t* text) {
    const std::wstring wide(text);
    return NarrowFromSystem(std::u16string(wide.begin(), wide.end()));
}

// A dialog's owner is the editor's window while it is shown; a hidden
// owner would hide the dialog with it.
HWND OwnerFor(Handle owner) {
    const HWND window = static_cast<HWND>(NativeWindowOf(owner));
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// "label\0pattern\0...\0" as the system's wide list, each part converted
// on its own, ending in two zeros.
std::wstring WideFilters(const std::string& filters) {
    std::wstring result;
    std::size_t start = 0;
    while (start < filters.size()) {
        const std::size_t end = filters.find('\0', start);
        result += Wide(filters.substr(start, end - start));
        result += L'\0';
        if (end == std::string::npos) break;
        start = end + 1;
    }
    result += L'\0';
    return result;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder that the name a file dialog returned stands for, or an empty
// text when it names a file. A save dialog may already have added its
// default extension to a typed folder's name ("Palettes" became
// "Palettes.ppl"); such a name counts as the folder only while no file of
// that name exists.
std::wstring TypedFolder(const std::wstring& path, const std::wstring& extension) {
    if (IsFolder(path)) return path;
    if (extension.empty() || path.size() <= extension.size() + 1) return std::wstring();
    const std::size_t dot = path.size() - extension.size() - 1;
    if (path[dot] != L'.' || CompareStringOrdinal(path.c_str() + dot + 1, -1, extension.c_str(), -1, TRUE) != CSTR_EQUAL ||
        GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return std::wstring();
    }
    const std::wstring stem = path.substr(0, dot);
    return IsFolder(stem) ? stem : std::wstring();
}

}  // namespace

int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption, unsigned type) {
    return MessageBoxW(OwnerFor(owner), Wide(text).c_str(), Wide(caption).c_str(), type);
}

bool RunFileDialog(FileDialog& dialog, std::string* chosen) {
    // Room for the longest path the system knows.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring initial = Wide(dialog.initialFile);
    if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
    const std::wstring filters = WideFilters(dialog.filters);
    std::wstring folder = Wide(dialog.initialFolder);
    const std::wstring title = Wide(dialog.title);
    const std::wstring extension = Wide(dialog.defaultExtension);

    for (;;) {
        OPENFILENAMEW record{};
        record.lStructSize = sizeof record;
        record.hwndOwner = OwnerFor(dialog.owner);
        record.lpstrFilter = dialog.filters.empty() ? nullptr : filters.c_str();
        record.nFilterIndex = dialog.filterIndex;
        record.lpstrFile = file.data();
        record.nMaxFile = static_cast<DWORD>(file.size());
        record.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        record.lpstrTitle = title.empty() ? nullptr : title.c_str();
        record.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
        // Only the flags that mean the same in the system's dialog; hooks and
        // templates are never asked for (a hook would also give the older
        // look of the dialog on current systems).
        record.Flags = (dialog.flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOVALIDATE |
                                        OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) |
                       OFN_EXPLORER;
        const BOOL ok = dialog.save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
        if (!ok) return false;
        dialog.filterIndex = record.nFilterIndex;
        // Without its own checks (OFN_NOVALIDATE) the dialog hands back a
        // folder typed into its name field as if it were a file. Users mean
        // to look into it, so the dialog opens again there, with an empty
        // name; no message tells a running dialog to change its folder.
        folder = TypedFolder(file.data(), extension);
        if (folder.empty()) break;
        std::fill(file.begin(), file.end(), L'\0');
    }
    *chosen = Narrow(file.data());
    return true;
}

bool PickColor(Handle owner, std::uint32_t* color, std::uint32_t* custom, std::uint32_t flags) {
    COLORREF colors[16];
    for (int i = 0; i < 16; ++i) colors[i] = custom[i];
    CHOOSECOLORW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = OwnerFor(owner);
    record.rgbResult = *color;
    record.lpCustColors = colors;
    record.Flags = flags & (CC_RGBINIT | CC_FULLOPEN);
    const BOOL ok = ChooseColorW(&record);
    for (int i = 0; i < 16; ++i) custom[i] = static_cast<std::uint32_t>(colors[i]);
    if (!ok) return false;
    *color = static_cast<std::uint32_t>(record.rgbResult);
    return true;
}

}  // namespace winbackend::native
