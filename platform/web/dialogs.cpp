// Message boxes, the colour chooser and the file dialogs as the page's HTML
// dialogs. Each opens in page.js and runs the core's modal pump until the
// page answers, so the timer and painting go on meanwhile.
//
// Files live in the page's memory: an opened file is copied there from the
// one the user picked, and a saved one is offered as a download once the
// editor has written it. Every save goes to a folder of its own, so no save
// ever meets an older file (and a download never overwrites: no question).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/web/bridge.h"

namespace {

struct Download {
    std::string path;
    std::string name;
};
std::vector<Download> downloads;
int saveFolders = 0;

// "label\0pattern;pattern\0...\0\0" as the page's list of filters.
std::string FiltersJson(LPCSTR list) {
    std::string json = "[";
    while (list && *list) {
        const char* label = list;
        const char* patterns = label + std::strlen(label) + 1;
        if (!*patterns) break;  // a label without its patterns ends the list
        if (json.size() > 1) json += ',';
        json += "{\"label\":" + web::JsonString(label) + ",\"patterns\":[";
        std::string all(patterns);
        std::size_t start = 0;
        bool first = true;
        while (start <= all.size()) {
            std::size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) {
                json += (first ? "" : ",") + web::JsonString(all.substr(start, end - start));
                first = false;
            }
            start = end + 1;
        }
        json += "]}";
        list = patterns + std::strlen(patterns) + 1;
    }
    return json + "]";
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fills in the record as the system's dialog does; a path that does not fit
// fails the dialog and leaves the size it needed in the first two bytes.
BOOL StoreChosenPath(OPENFILENAMEA& dialog, const std::string& path) {
    if (path.size() + 1 > dialog.nMaxFile) {
        if (dialog.nMaxFile >= 2) {
            const WORD needed = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(dialog.lpstrFile, &needed, sizeof needed);
        }
        return FALSE;
    }
    std::memcpy(dialog.lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t nameStart = path.size() - NameOf(path).size();
    const std::size_t dot = path.rfind('.');
    dialog.nFileOffset = static_cast<WORD>(nameStart);
    dialog.nFileExtension =
        (dot != std::string::npos && dot >= nameStart && dot + 1 < path.size()) ? static_cast<WORD>(dot + 1) : 0;
    if (dialog.lpstrFileTitle && dialog.nMaxFileTitle > 0) {
        const std::string name = NameOf(path);
        const std::size_t length = std::min<std::size_t>(name.size(), dialog.nMaxFileTitle - 1);
        std::memcpy(dialog.lpstrFileTitle, name.data(), length);
        dialog.lpstrFileTitle[length] = '\0';
    }
    return TRUE;
}

// The name typed into the save dialog as a file name of the page's memory:
// its last part only, with the default extension when it has none.
std::string SaveName(const std::string& typed, LPCSTR defaultExtension) {
    std::string name = typed;
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos) name = name.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") return {};
    if (name.find('.') == std::string::npos && defaultExtension && *defaultExtension) {
        name += '.';
        name += defaultExtension;
    }
    return name;
}

BOOL RunFileDialog(OPENFILENAMEA* dialog, bool save) {
    std::string initial;
    if (dialog->lpstrFile) initial.assign(dialog->lpstrFile, strnlen(dialog->lpstrFile, dialog->nMaxFile));
    k2pal_page_file_dialog(save ? 1 : 0, dialog->lpstrTitle ? dialog->lpstrTitle : "",
                           FiltersJson(dialog->lpstrFilter).c_str(), static_cast<int>(dialog->nFilterIndex),
                           NameOf(initial).c_str());
    const web::DialogAnswer answer = web::RunModal();
    if (answer.fields[0] == 0) return FALSE;
    if (answer.fields[1] > 0) dialog->nFilterIndex = static_cast<DWORD>(answer.fields[1]);
    if (!save) return StoreChosenPath(*dialog, answer.text);

    const std::string name = SaveName(answer.text, dialog->lpstrDefExt);
    if (name.empty()) return FALSE;
    const std::string folder = "/saved/" + std::to_string(++saveFolders);
    ::mkdir("/saved", 0755);
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    if (!StoreChosenPath(*dialog, path)) return FALSE;
    web::QueueDownload(path, name);
    return TRUE;
}

}  // namespace

namespace web {

void QueueDownload(const std::string& path, const std::string& name) { downloads.push_back({path, name}); }

// A save the editor has finished is offered to the user; one that failed
// left no file, and nothing is offered.
void SendDownloads() {
    for (const Download& download : downloads) {
        struct stat info {};
        if (::stat(download.path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            k2pal_page_download(download.path.c_str(), download.name.c_str());
        }
    }
    downloads.clear();
}

}  // namespace web

namespace backend {

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    k2pal_page_message_box(caption ? caption : "Error", text ? text : "", static_cast<int>(type));
    return web::RunModal().fields[0];
}

BOOL GetOpenFileName(OPENFILENAMEA* dialog) { return dialog ? RunFileDialog(dialog, false) : FALSE; }

BOOL GetSaveFileName(OPENFILENAMEA* dialog) { return dialog ? RunFileDialog(dialog, true) : FALSE; }

BOOL ChooseColor(CHOOSECOLORA* dialog) {
    if (!dialog) return FALSE;
    int custom[16];
    for (int i = 0; i < 16; ++i) {
        custom[i] = dialog->lpCustColors ? static_cast<int>(dialog->lpCustColors[i]) : 0xFFFFFF;
    }
    k2pal_page_color_dialog((dialog->Flags & CC_RGBINIT) ? static_cast<int>(dialog->rgbResult) : 0, custom);
    const web::DialogAnswer answer = web::RunModal();
    // The custom colours the user defined are kept, also on Cancel.
    if (dialog->lpCustColors) {
        const char* cursor = answer.text.c_str();
        for (int i = 0; i < 16 && *cursor; ++i) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(cursor, &end, 10);
            if (end == cursor) break;
            dialog->lpCustColors[i] = static_cast<COLORREF>(value & 0xFFFFFF);
            cursor = *end == ',' ? end + 1 : end;
        }
    }
    if (answer.fields[0] == 0) return FALSE;
    dialog->rgbResult = static_cast<COLORREF>(answer.fields[1]) & 0xFFFFFF;
    return TRUE;
}

}  // namespace backend
