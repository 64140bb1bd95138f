// Modal dialogs answered from a queue: each kind of dialog takes the oldest
// answer of its kind, lets the prepared number of timer periods pass while
// it is "open", and fills in its record as the real dialog would.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sys/stat.h>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/headless/internal.h"

namespace {

using headless::Answer;
using headless::DialogKind;

// One queue per DialogKind, indexed by the enumerator's value, so kKindCount must equal the number
// of kinds.
constexpr int kKindCount = 5;
std::array<std::deque<Answer>, kKindCount> queues;
// The most recent dialog of each kind, kept after it was answered for the driver to inspect; empty
// until one opens or after ResetDialogs.
std::optional<headless::ShownMessage> lastMessage;
std::optional<headless::ShownFileDialog> lastFileDialog;
std::optional<COLORREF> lastColorStart;
std::optional<POINT> lastPopupPosition;

std::deque<Answer>& QueueOf(DialogKind kind) { return queues[static_cast<int>(kind)]; }

// Backslash and double quote gain a backslash, and CR and LF become backslash r and backslash n,
// keeping each failure message on one line.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// With nothing queued for this kind the run fails through Fail, naming the dialog by description;
// otherwise the oldest answer of that kind is removed and returned.
Answer TakeAnswer(DialogKind kind, const std::string& description) {
    auto& queue = QueueOf(kind);
    if (queue.empty()) {
        headless::internal::Fail(description + " opened, but no '" + headless::DialogKindName(kind) +
                                 "' answer was queued");
    }
    Answer answer = queue.front();
    queue.pop_front();
    return answer;
}

// The core holds the modal state while a dialog is open; the timer keeps
// being dispatched meanwhile, as the system's modal loops do.
void LetTimePass(int ticks) {
    // Each tick advances the clock one period and fires the timer, then PumpModal runs what that
    // dispatched; zero or negative counts pass no time.
    for (int i = 0; i < ticks; ++i) {
        headless::Tick();
        core::PumpModal();
    }
}


// Lists labels of non-separator items without mnemonics, e.g. items "Open", "Save"; an unknown
// menu or one with only separators gives no items.
std::string ItemLabels(HMENU menu) {
    std::string labels;
    if (const std::vector<core::MenuItem>* items = core::GetMenuItems(menu)) {
        for (const core::MenuItem& item : *items) {
            if (!(item.flags & MF_SEPARATOR)) {
                labels += (labels.empty() ? "items " : ", ") + Quoted(headless::WithoutMnemonics(item.text));
            }
        }
    }
    return labels.empty() ? "no items" : labels;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The dialog is recorded before its answer is taken, so LastFileDialog shows it even when no
// answer was queued.
BOOL RunFileDialog(OPENFILENAMEA* dialog, DialogKind kind) {
    headless::ShownFileDialog shown;
    shown.kind = kind;
    shown.title = dialog->lpstrTitle ? dialog->lpstrTitle : "";
    if (dialog->lpstrFile && dialog->nMaxFile > 0) {
        // strnlen bounds the read to nMaxFile, so an initial name lacking a terminator is cut at
        // the buffer's end.
        shown.initialFile.assign(dialog->lpstrFile, strnlen(dialog->lpstrFile, dialog->nMaxFile));
    }
    lastFileDialog = shown;

    std::string description = std::string(kind == DialogKind::Open ? "an open" : "a save") +
                              " file dialog " + Quoted(shown.title) + " (initial name " +
                              Quoted(shown.initialFile) + ")";
    Answer answer = TakeAnswer(kind, description);
    LetTimePass(answer.ticksWhileOpen);
    if (answer.cancel) {
        return FALSE;
    }

    std::string path = answer.path;
    // nameStart is just past the last slash, or 0; a dot before it belongs to a directory and is
    // ignored, e.g. in dir.d/file the dot at 3 precedes nameStart 6.
    std::size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot < nameStart) {
        dot = std::string::npos;
    }
    // A name typed without any extension gets the default one, as the save
    // dialog does; a name ending in "." keeps it and reports no extension.
    if (kind == DialogKind::Save && dot == std::string::npos && dialog->lpstrDefExt &&
        dialog->lpstrDefExt[0] != '\0') {
        // E.g. notes with default extension txt becomes notes.txt, with dot at index 5.
        path += '.';
        dot = path.size() - 1;
        path += dialog->lpstrDefExt;
    }
    // The existence check runs only for open dialogs with OFN_FILEMUSTEXIST, on the path as it
    // will be returned.
    if (kind == DialogKind::Open && (dialog->Flags & OFN_FILEMUSTEXIST) && !FileExists(path)) {
        headless::internal::Fail(description + " was answered with " + Quoted(path) +
                                 ", which does not exist, and the dialog accepts only existing files");
    }

    // The path and its terminator must fit in nMaxFile; e.g. a 9-character path needs at least 10.
    if (!dialog->lpstrFile || path.size() + 1 > dialog->nMaxFile) {
        // The real dialog fails and leaves the size it needed in the first
        // two bytes of the buffer.
        if (dialog->lpstrFile && dialog->nMaxFile >= 2) {
            // The needed size is clamped to 0xFFFF to fit the WORD.
            WORD needed = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(dialog->lpstrFile, &needed, sizeof needed);
        }
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    // Both offsets index lpstrFile; nFileExtension is 0 with no dot or a trailing one, e.g.
    // a/b.txt gives offset 2 and extension 4.
    dialog->nFileOffset = static_cast<WORD>(nameStart);
    dialog->nFileExtension =
        (dot != std::string::npos && dot + 1 < path.size()) ? static_cast<WORD>(dot + 1) : 0;
    if (dialog->lpstrFileTitle && dialog->nMaxFileTitle > 0) {
        std::string name = path.substr(nameStart);
        // The title is truncated to fit nMaxFileTitle with its terminator, whereas a too-small
        // lpstrFile makes the whole call fail.
        std::size_t length = std::min<std::size_t>(name.size(), dialog->nMaxFileTitle - 1);
        std::memcpy(dialog->lpstrFileTitle, name.data(), length);
        dialog->lpstrFileTitle[length] = '\0';
    }
    return TRUE;
}

const char* ButtonName(int button) {
    switch (button) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

// The low four bits pick the button set; any set not listed accepts every button.
bool BoxHasButton(UINT type, int button) {
    switch (type & 0xF) {
    case MB_OK: return button == IDOK;
    case MB_OKCANCEL: return button == IDOK || button == IDCANCEL;
    case MB_YESNOCANCEL: return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO: return button == IDYES || button == IDNO;
    default: return true;
    }
}

}  // namespace

namespace headless {

// A lone ampersand is dropped and a doubled one becomes one, e.g. &Save && Quit becomes Save &
// Quit; a trailing one is dropped.
std::string WithoutMnemonics(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // "&&" stands for one literal ampersand.
            if (i + 1 < label.size() && label[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += label[i];
    }
    return out;
}

const char* DialogKindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Open: return "open";
    case DialogKind::Save: return "save";
    case DialogKind::Color: return "color";
    case DialogKind::Message: return "message";
    case DialogKind::Popup: return "popup";
    }
    return "?";
}

void QueueAnswer(const Answer& answer) { QueueOf(answer.kind).push_back(answer); }

// Answers come out grouped by kind in enumerator order, not in the order they were queued.
std::vector<Answer> PendingAnswers() {
    std::vector<Answer> pending;
    for (const auto& queue : queues) {
        pending.insert(pending.end(), queue.begin(), queue.end());
    }
    return pending;
}

void ClearAnswers() {
    for (auto& queue : queues) {
        queue.clear();
    }
}

std::optional<ShownMessage> LastMessage() { return lastMessage; }
std::optional<ShownFileDialog> LastFileDialog() { return lastFileDialog; }
std::optional<COLORREF> LastColorDialogStart() { return lastColorStart; }
std::optional<POINT> LastPopupPosition() { return lastPopupPosition; }

// Clears every queued answer and every last-shown record.
void internal::ResetDialogs() {
    ClearAnswers();
    lastMessage.reset();
    lastFileDialog.reset();
    lastColorStart.reset();
    lastPopupPosition.reset();
}

}  // namespace headless

namespace backend {

// The box is recorded before its answer is taken; an answer naming a button the box lacks fails
// before any time passes.
int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    headless::ShownMessage shown;
    // A box without a caption is captioned "Error" by the system.
    shown.caption = caption ? caption : "Error";
    shown.text = text ? text : "";
    shown.type = type;
    lastMessage = shown;

    std::string description = "a message box " + Quoted(shown.caption) + " " + Quoted(shown.text);
    Answer answer = TakeAnswer(DialogKind::Message, description);
    if (!BoxHasButton(type, answer.button)) {
        headless::internal::Fail(description + " was answered with " + ButtonName(answer.button) +
                                 ", a button it does not have");
    }
    LetTimePass(answer.ticksWhileOpen);
    return answer.button;
}

BOOL GetOpenFileName(OPENFILENAMEA* dialog) { return RunFileDialog(dialog, DialogKind::Open); }

BOOL GetSaveFileName(OPENFILENAMEA* dialog) { return RunFileDialog(dialog, DialogKind::Save); }

BOOL ChooseColor(CHOOSECOLORA* dialog) {
    // A starting colour is recorded only with CC_RGBINIT; otherwise rgbResult is not treated as a
    // start.
    if (dialog->Flags & CC_RGBINIT) {
        lastColorStart = dialog->rgbResult;
    } else {
        lastColorStart.reset();
    }
    char start[32] = "no colour";
    if (lastColorStart) {
        // Printed as RRGGBB hex, e.g. red 255, green 128, blue 0 gives FF8000.
        std::snprintf(start, sizeof start, "colour %02X%02X%02X", GetRValue(*lastColorStart),
                      GetGValue(*lastColorStart), GetBValue(*lastColorStart));
    }
    Answer answer = TakeAnswer(DialogKind::Color, std::string("a colour chooser starting from ") + start);
    LetTimePass(answer.ticksWhileOpen);
    if (answer.cancel) {
        return FALSE;
    }
    dialog->rgbResult = RGB(answer.red, answer.green, answer.blue);
    return TRUE;
}

// Returns the chosen item's id, or 0 on cancel; the position is recorded before the answer is
// taken.
UINT TrackPopupMenu(HMENU menu, int x, int y, HWND) {
    lastPopupPosition = POINT{x, y};
    Answer answer = TakeAnswer(DialogKind::Popup, "a popup menu (" + ItemLabels(menu) + ")");
    LetTimePass(answer.ticksWhileOpen);
    if (answer.cancel) {
        return 0;
    }
    // The choice is made when the menu closes, so it sees the menu as the
    // ticks left it.
    if (const std::vector<core::MenuItem>* items = core::GetMenuItems(menu)) {
        // Labels compare exactly after dropping mnemonics, the first match winning; a grayed,
        // disabled or submenu item fails the run instead.
        for (const core::MenuItem& item : *items) {
            std::string label = headless::WithoutMnemonics(item.text);
            if (label == answer.label) {
                if (item.flags & (MF_GRAYED | MF_DISABLED)) {
                    headless::internal::Fail("the popup menu item " + Quoted(label) +
                                             " was to be chosen, but it is grayed");
                }
                if (item.flags & MF_POPUP) {
                    headless::internal::Fail("the popup menu item " + Quoted(label) +
                                             " opens a submenu and cannot be chosen");
                }
                return static_cast<UINT>(item.id);
            }
        }
    }
    // Reached when the menu is unknown or no item's label matched the answer.
    headless::internal::Fail("the popup menu has no item " + Quoted(answer.label) + " (" + ItemLabels(menu) + ")");
}

}  // namespace backend
