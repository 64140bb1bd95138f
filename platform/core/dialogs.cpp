// Message boxes and the common dialogs: the backend shows them; while one is
// open the owner is disabled and the timer and painting go on.
#include "platform/core/backend.h"
#include "platform/core/core.h"

namespace {

// Closes the modal state however the dialog ends.
struct ModalScope {
    ModalScope() { core::EnterModal(); }
    ~ModalScope() { core::LeaveModal(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ModalScope modal;
    return backend::MessageBox(owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error", type);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
    if (dialog == nullptr || dialog->lpstrFile == nullptr || dialog->nMaxFile == 0) return FALSE;
    ModalScope modal;
    return backend::GetOpenFileName(dialog);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) {
    if (dialog == nullptr || dialog->lpstrFile == nullptr || dialog->nMaxFile == 0) return FALSE;
    ModalScope modal;
    return backend::GetSaveFileName(dialog);
}

BOOL ChooseColorA(CHOOSECOLORA* dialog) {
    if (dialog == nullptr) return FALSE;
    ModalScope modal;
    return backend::ChooseColor(dialog);
}
