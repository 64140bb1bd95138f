// The core's side of the Windows backend: every function of backend.h, and
// what the system side reads of the core and tells it. Only our own Win32
// subset is seen here; see native.h.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/win/chosen_path.h"
#include "platform/win/native.h"
#include "platform/win/start.h"

namespace winbackend {
namespace {

// Window and menu handles cross to the system side as opaque Handle values, and WindowOf and
// MenuOf turn them back into the same pointer values. The system side therefore never needs the
// core's handle types.
Handle Of(HWND window) { return reinterpret_cast<Handle>(window); }
Handle Of(HMENU menu) { return reinterpret_cast<Handle>(menu); }
HWND WindowOf(Handle handle) { return reinterpret_cast<HWND>(handle); }
HMENU MenuOf(Handle handle) { return reinterpret_cast<HMENU>(handle); }

// A null string becomes empty. Caption, title, initial folder and default extension all go through
// this, so the system side never receives a null.
std::string Text(LPCSTR text) { return text != nullptr ? std::string(text) : std::string(); }

// A zero-terminated string of at most `limit` bytes.
std::string Bounded(LPCSTR text, DWORD limit) {
    // A null text or a zero limit gives an empty string. Without a terminator in the first `limit`
    // bytes, exactly `limit` bytes are kept: "abcdef" with limit 4 gives "abcd".
    if (text == nullptr || limit == 0) return std::string();
    const void* end = std::memchr(text, '\0', limit);
    return std::string(text, end != nullptr ? static_cast<LPCSTR>(end) : text + limit);
}

// The filter list up to its closing empty label; a list without one ends
// at the first label that has no pattern.
std::string FilterList(LPCSTR list) {
    // The result keeps the label and pattern pairs, each ending in its own zero byte, inside one
    // std::string. For example, "Palettes\0*.pal\0\0" gives "Palettes\0*.pal\0". For "Text\0\0",
    // the label has no pattern, so the loop stops and the result is empty.
    std::string result;
    if (list == nullptr) return result;
    while (*list != '\0') {
        const std::string label = list;
        list += label.size() + 1;
        if (*list == '\0') break;
        const std::string pattern = list;
        list += pattern.size() + 1;
        result += label;
        result += '\0';
        result += pattern;
        result += '\0';
    }
    return result;
}

}  // namespace

namespace core_side {

// An unknown handle returns false and leaves `view` untouched. The pixels are a pointer into the
// core's framebuffer, not a copy. That pointer is handed over only when the buffer holds at least
// width × height entries; otherwise it is null with a 0 × 0 size, so a reader indexing rows and
// columns stays inside the buffer.
bool ViewWindow(Handle handle, WindowView* view) {
    const core::WindowInfo* info = core::GetWindowInfo(WindowOf(handle));
    if (info == nullptr) return false;
    view->caption = info->caption;
    view->left = info->rect.left;
    view->top = info->rect.top;
    view->right = info->rect.right;
    view->bottom = info->rect.bottom;
    view->visible = info->visible;
    view->alive = info->alive;
    view->acceptsFiles = info->acceptsFiles;
    view->menuBar = Of(info->menuBar);
    view->frameLeft = info->frame.left;
    view->frameTop = info->frame.top;
    view->frameRight = info->frame.right;
    view->frameBottom = info->frame.bottom;
    const core::Framebuffer* framebuffer = core::GetFramebuffer(WindowOf(handle));
    const bool whole = framebuffer != nullptr && framebuffer->width > 0 && framebuffer->height > 0 &&
                       framebuffer->pixels.size() >=
                           static_cast<std::size_t>(framebuffer->width) * static_cast<std::size_t>(framebuffer->height);
    view->pixels = whole ? framebuffer->pixels.data() : nullptr;
    view->width = whole ? framebuffer->width : 0;
    view->height = whole ? framebuffer->height : 0;
    return true;
}

// `items` is cleared only after the menu is found, so a failed lookup keeps its old contents.
// Submenus are not expanded here: each item carries its submenu's handle, and the system side can
// view that menu with another call.
bool ViewMenu(Handle menu, std::vector<MenuItemView>* items) {
    const std::vector<core::MenuItem>* model = core::GetMenuItems(MenuOf(menu));
    if (model == nullptr) return false;
    items->clear();
    for (const core::MenuItem& item : *model) {
        MenuItemView view;
        view.flags = item.flags;
        view.id = item.id;
        view.text = item.text;
        view.submenu = Of(item.submenu);
        view.width = item.measuredWidth;
        view.height = item.measuredHeight;
        items->push_back(view);
    }
    return true;
}

void MouseButton(Handle window, unsigned message, int x, int y) {
    core::PostMouseButton(WindowOf(window), message, POINT{x, y});
}

void MouseMove(Handle window, int x, int y) { core::PostMouseMove(WindowOf(window), POINT{x, y}); }

void MouseWheel(Handle window, int delta, int x, int y) { core::PostMouseWheel(WindowOf(window), delta, POINT{x, y}); }

void Key(int virtualKey, bool down) { core::KeyEvent(virtualKey, down); }

void ReleaseKeys() { core::ReleaseAllKeys(); }

void Command(Handle window, unsigned id) { core::PostCommand(WindowOf(window), id); }

void Close(Handle window) { core::PostClose(WindowOf(window)); }

// The core's answer to the drop is passed back as it is.
bool DropFiles(Handle window, const std::vector<std::string>& files) { return core::DropFiles(WindowOf(window), files); }

void MovedByUser(Handle window, int left, int top) { core::WindowMovedByUser(WindowOf(window), left, top); }

void DesktopResized(int width, int height) { core::SetDesktopSize(width, height); }

void TimerElapsed() { core::TimerElapsed(); }

// Outside a modal loop this does nothing, so the system side may call it at any time.
void PumpIfModal() {
    if (core::InModalLoop()) core::PumpModal();
}

bool InModal() { return core::InModalLoop(); }

void EnterModal() { core::EnterModal(); }

void LeaveModal() { core::LeaveModal(); }

}  // namespace core_side

// The desktop size is read from native only after native::Start has run, and is handed to the core
// before the editor starts.
void StartPlatform() {
    // The arguments need nothing here: the core reads the command line wide
    // when the editor asks for it.
    native::Start();
    core::SetDesktopSize(native::DesktopWidth(), native::DesktopHeight());
}

}  // namespace winbackend

namespace backend {

using namespace winbackend;

void WaitForEvents() { native::WaitForEvents(); }

DWORD TickCount() { return native::TickCount(); }

void Sleep(DWORD milliseconds) { native::Sleep(milliseconds); }

void WindowCreated(HWND window) { native::WindowCreated(Of(window)); }

// The system's window takes whatever rectangle the editor asks for, larger
// than the screen too (the help overlay), with the core's fixed frame: the
// real window is placed so that its client area matches (native_window.cpp).
void PlaceWindow(HWND, RECT*, core::FrameInsets*) {}

void WindowShown(HWND window, bool) { native::WindowChanged(Of(window)); }

void WindowGeometryChanged(HWND window) { native::WindowChanged(Of(window)); }

void MenuChanged(HMENU menu) { native::MenuChanged(Of(menu)); }

// The painted rectangle goes over as its four edges, not as an origin and size, and without
// clipping to the framebuffer.
void Present(HWND window, const RECT& painted) {
    native::Present(Of(window), painted.left, painted.top, painted.right, painted.bottom);
}

void Wake() { native::Wake(); }

// Success is reported whatever native::Animate does.
BOOL AnimateWindow(HWND window, DWORD milliseconds, DWORD flags) {
    native::Animate(Of(window), milliseconds, flags);
    return TRUE;
}

void TimerSet(UINT milliseconds) { native::SetTimerPeriod(milliseconds); }

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return native::ShowMessageBox(Of(owner), Text(text), Text(caption), type);
}

namespace {

// A missing record, a missing buffer or a zero-sized buffer fails before any dialog opens. The
// filter index goes in through `dialog` and is copied back only when the user chose a file. The
// record's path fields are then written only by StoreChosenPath, whose result is returned.
BOOL RunFileDialog(OPENFILENAMEA* record, bool save) {
    if (record == nullptr || record->lpstrFile == nullptr || record->nMaxFile == 0) return FALSE;
    native::FileDialog dialog;
    dialog.save = save;
    dialog.owner = Of(record->hwndOwner);
    dialog.filters = FilterList(record->lpstrFilter);
    dialog.initialFile = Bounded(record->lpstrFile, record->nMaxFile);
    dialog.initialFolder = Text(record->lpstrInitialDir);
    dialog.title = Text(record->lpstrTitle);
    dialog.defaultExtension = Text(record->lpstrDefExt);
    dialog.flags = record->Flags;
    dialog.filterIndex = record->nFilterIndex;
    std::string chosen;
    if (!native::RunFileDialog(dialog, &chosen)) return FALSE;
    record->nFilterIndex = dialog.filterIndex;
    return StoreChosenPath(*record, chosen);
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAMEA* dialog) { return RunFileDialog(dialog, false); }

BOOL GetSaveFileName(OPENFILENAMEA* dialog) { return RunFileDialog(dialog, true); }

// Without lpCustColors, the chooser gets 16 zero colours. With it, the 16 entries go in and are
// copied back before the result is checked, so custom colours the user edited survive a Cancel.
// rgbResult is passed as the start colour in every case, and the flags go along for
// native::PickColor to read.
BOOL ChooseColor(CHOOSECOLORA* record) {
    if (record == nullptr) return FALSE;
    std::uint32_t custom[16] = {};
    if (record->lpCustColors != nullptr) std::copy(record->lpCustColors, record->lpCustColors + 16, custom);
    std::uint32_t color = record->rgbResult;
    const bool chosen = native::PickColor(Of(record->hwndOwner), &color, custom, record->Flags);
    if (record->lpCustColors != nullptr) std::copy(custom, custom + 16, record->lpCustColors);
    if (!chosen) return FALSE;
    record->rgbResult = color;
    return TRUE;
}

UINT TrackPopupMenu(HMENU menu, int x, int y, HWND owner) { return native::TrackPopup(Of(menu), x, y, Of(owner)); }

// fflush(nullptr) flushes every open output stream, so nothing buffered in stdio is lost however
// native::Exit ends the process.
void ExitProcess(UINT exitCode) {
    std::fflush(nullptr);
    native::Exit(exitCode);
}

}  // namespace backend
