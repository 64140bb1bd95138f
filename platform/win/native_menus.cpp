// The core's menus mirrored into the system's menus. Each core menu gets one
// system menu (the menu bar, or a popup); a change of the model is applied
// in place when the items keep their kinds, or the menu is filled anew.
#include <windows.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "base/wide_text.h"
#include "platform/win/native.h"

namespace winbackend::native {
namespace {

struct Mirror {
    HMENU menu = nullptr;
    bool bar = false;
    std::vector<core_side::MenuItemView> items;  // as last applied
};
std::unordered_map<Handle, Mirror> mirrors;

constexpr UINT kKindFlags = MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR;

std::wstring Wide(const std::string& text) {
    std::u16string units;
    if (!WidenForSystem(text, &units)) return std::wstring();
    return std::wstring(units.begin(), units.end());
}

HMENU Ensure(Handle menu, bool bar);

bool SameShape(const std::vector<core_side::MenuItemView>& a, const std::vector<core_side::MenuItemView>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i].flags & kKindFlags) != (b[i].flags & kKindFlags) || a[i].submenu != b[i].submenu) return false;
    }
    return true;
}

// The item as the system takes it: a popup names its system menu, an
// owner-drawn item carries its command as its data.
void Apply(HMENU menu, const core_side::MenuItemView& item, bool append, UINT position) {
    UINT flags = item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | kKindFlags);
    UINT_PTR idOrSubmenu = item.id;
    const std::wstring text = Wide(item.text);
    LPCWSTR data = text.c_str();
    if (item.flags & MF_POPUP) {
        idOrSubmenu = reinterpret_cast<UINT_PTR>(Ensure(item.submenu, false));
    } else if (item.flags & MF_OWNERDRAW) {
        data = reinterpret_cast<LPCWSTR>(item.id);
    } else if (item.flags & MF_SEPARATOR) {
        data = nullptr;
    }
    if (append) {
        AppendMenuW(menu, flags, idOrSubmenu, data);
    } else {
        ModifyMenuW(menu, position, flags | MF_BYPOSITION, idOrSubmenu, data);
    }
}

void Sync(Handle handle) {
    auto found = mirrors.find(handle);
    if (found == mirrors.end()) return;
    std::vector<core_side::MenuItemView> items;
    if (!core_side::ViewMenu(handle, &items)) return;
    const HMENU menu = found->second.menu;
    if (!SameShape(found->second.items, items)) {
        // RemoveMenu leaves the submenus alive; they are mirrors of their own.
        while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
        for (const auto& item : items) Apply(menu, item, true, 0);
    } else {
        const auto& old = found->second.items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].flags != old[i].flags || items[i].id != old[i].id || items[i].text != old[i].text ||
                items[i].width != old[i].width) {
                Apply(menu, items[i], false, static_cast<UINT>(i));
            }
        }
    }
    // Ensure may have added mirrors: look this one up again.
    mirrors[handle].items = items;
}

HMENU Ensure(Handle handle, bool bar) {
    auto found = mirrors.find(handle);
    if (found != mirrors.end()) return found->second.menu;
    Mirror mirror;
    mirror.bar = bar;
    mirror.menu = bar ? CreateMenu() : CreatePopupMenu();
    mirrors[handle] = mirror;
    Sync(handle);
    return mirrors[handle].menu;
}

// The window whose menu bar this is, for redrawing the bar.
HWND BarOwner(HMENU bar) {
    HWND found = nullptr;
    std::pair<HMENU, HWND*> search(bar, &found);
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* pair = reinterpret_cast<std::pair<HMENU, HWND*>*>(data);
            if (GetMenu(hwnd) == pair->first) {
                *pair->second = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

const core_side::MenuItemView* OwnerDrawnItem(UINT id) {
    for (const auto& [handle, mirror] : mirrors) {
        for (const auto& item : mirror.items) {
            if ((item.flags & MF_OWNERDRAW) && item.id == id) return &item;
        }
    }
    return nullptr;
}

}  // namespace

void* MenuBarFor(Handle menu) { return Ensure(menu, true); }

void MenuChanged(Handle handle) {
    auto found = mirrors.find(handle);
    if (found == mirrors.end()) return;
    Sync(handle);
    if (found->second.bar) {
        if (const HWND owner = BarOwner(found->second.menu)) DrawMenuBar(owner);
    }
}

unsigned TrackPopup(Handle menu, int x, int y, Handle owner) {
    const HMENU popup = Ensure(menu, false);
    Sync(menu);
    const HWND window = static_cast<HWND>(NativeWindowOf(owner));
    if (popup == nullptr || window == nullptr) return 0;
    // Without being the foreground window the popup would not close when
    // the user clicks elsewhere.
    SetForegroundWindow(window);
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, x, y, window, nullptr));
    PostMessageW(window, WM_NULL, 0, 0);
    return chosen;
}

bool MeasureMenuItem(void* record) {
    auto* measure = static_cast<MEASUREITEMSTRUCT*>(record);
    if (measure->CtlType != ODT_MENU) return false;
    const core_side::MenuItemView* item = OwnerDrawnItem(measure->itemID);
    if (item == nullptr) return false;
    measure->itemWidth = item->width;
    measure->itemHeight = item->height;
    return true;
}

bool DrawMenuItem(void* record) {
    auto* draw = static_cast<DRAWITEMSTRUCT*>(record);
    if (draw->CtlType != ODT_MENU || OwnerDrawnItem(draw->itemID) == nullptr) return false;
    // An empty gap in the bar's own colour.
    BOOL flat = FALSE;
    SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(flat ? COLOR_MENUBAR : COLOR_MENU));
    return true;
}

}  // namespace winbackend::native
