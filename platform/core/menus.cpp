// The menu model: menus, their items, changes by command or by position,
// owner-drawn measuring, and the popup menu.
#include <memory>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

using core::MenuItem;
using core::state::Menu;

std::vector<std::unique_ptr<Menu>> menus;

HMENU NewMenu(bool popup) {
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    const HMENU handle = core::state::HandleOf(*menu);
    menus.push_back(std::move(menu));
    return handle;
}

// Builds an item from AppendMenuA's or ModifyMenuA's arguments; false when
// they name a submenu that does not exist.
bool MakeItem(UINT flags, UINT_PTR idOrSubmenu, LPCSTR text, MenuItem* item) {
    *item = MenuItem{};
    item->flags = flags;
    if ((flags & MF_POPUP) != 0) {
        item->submenu = reinterpret_cast<HMENU>(idOrSubmenu);
        if (core::state::FindMenu(item->submenu) == nullptr) return false;
    } else {
        item->id = idOrSubmenu;
    }
    if ((flags & MF_OWNERDRAW) != 0) {
        item->itemData = reinterpret_cast<ULONG_PTR>(text);
    } else if ((flags & MF_SEPARATOR) == 0 && text != nullptr) {
        item->text = text;
    }
    return true;
}

// The first item with the command, searching submenus where they stand, as
// the system does: a popup's own items come before the items after it.
bool FindByCommand(Menu& menu, UINT command, Menu** owner, std::size_t* index, int depth) {
    if (depth > 16) return false;  // a menu that contains itself
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        MenuItem& item = menu.items[i];
        if ((item.flags & MF_POPUP) != 0) {
            Menu* submenu = core::state::FindMenu(item.submenu);
            if (submenu != nullptr && FindByCommand(*submenu, command, owner, index, depth + 1)) return true;
        } else if ((item.flags & MF_SEPARATOR) == 0 && item.id == command) {
            *owner = &menu;
            *index = i;
            return true;
        }
    }
    return false;
}

// True when the command is an enabled item of the menu or its submenus.
bool OffersCommand(Menu& menu, UINT_PTR command, int depth) {
    if (depth > 16) return false;
    for (const MenuItem& item : menu.items) {
        if ((item.flags & (MF_GRAYED | MF_DISABLED)) != 0) continue;
        if ((item.flags & MF_POPUP) != 0) {
            Menu* submenu = core::state::FindMenu(item.submenu);
            if (submenu != nullptr && OffersCommand(*submenu, command, depth + 1)) return true;
        } else if ((item.flags & MF_SEPARATOR) == 0 && item.id == command) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace core::state {

Menu* FindMenu(HMENU handle) {
    if (handle == nullptr) return nullptr;
    for (auto& menu : menus) {
        if (HandleOf(*menu) == handle) return menu.get();
    }
    return nullptr;
}

HMENU HandleOf(const Menu& menu) { return reinterpret_cast<HMENU>(const_cast<Menu*>(&menu)); }

void MeasureOwnerDrawnItems(HWND owner, HMENU handle) {
    Menu* menu = FindMenu(handle);
    if (menu == nullptr) return;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if ((item.flags & MF_OWNERDRAW) == 0 || item.measuredWidth != 0 || item.measuredHeight != 0) continue;
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = static_cast<UINT>(item.id);
        measure.itemData = item.itemData;
        SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        // The window procedure may have changed the menu; find the item again.
        if (i < menu->items.size() && (menu->items[i].flags & MF_OWNERDRAW) != 0) {
            menu->items[i].measuredWidth = measure.itemWidth;
            menu->items[i].measuredHeight = measure.itemHeight;
        }
    }
}

void ClearMenus() { menus.clear(); }

}  // namespace core::state

namespace core {

const std::vector<MenuItem>* GetMenuItems(HMENU handle) {
    const state::Menu* menu = state::FindMenu(handle);
    return menu != nullptr ? &menu->items : nullptr;
}

}  // namespace core

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
    Menu* menu = core::state::FindMenu(handle);
    if (menu == nullptr) return FALSE;
    MenuItem item;
    if (!MakeItem(flags & ~MF_BYPOSITION, idOrSubmenu, text, &item)) return FALSE;
    menu->items.push_back(item);
    backend::MenuChanged(handle);
    return TRUE;
}

BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
    Menu* menu = core::state::FindMenu(handle);
    if (menu == nullptr) return FALSE;
    Menu* owner = menu;
    std::size_t index = 0;
    if ((flags & MF_BYPOSITION) != 0) {
        if (position >= menu->items.size()) return FALSE;
        index = position;
    } else if (!FindByCommand(*menu, position, &owner, &index, 0)) {
        return FALSE;
    }
    MenuItem item;
    if (!MakeItem(flags & ~MF_BYPOSITION, idOrSubmenu, text, &item)) return FALSE;
    // The item is replaced entirely; an owner-drawn item keeps its measure.
    const MenuItem& old = owner->items[index];
    if ((item.flags & MF_OWNERDRAW) != 0 && (old.flags & MF_OWNERDRAW) != 0) {
        item.measuredWidth = old.measuredWidth;
        item.measuredHeight = old.measuredHeight;
    }
    owner->items[index] = item;
    backend::MenuChanged(core::state::HandleOf(*owner));
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, TPMPARAMS* /*params*/) {
    Menu* menu = core::state::FindMenu(handle);
    if (menu == nullptr || core::state::FindLiveWindow(owner) == nullptr) return FALSE;
    core::state::MeasureOwnerDrawnItems(owner, handle);

    core::EnterModal();
    UINT command = backend::TrackPopupMenu(handle, x, y, owner);
    core::LeaveModal();

    // Only an enabled item of this menu can have been chosen.
    menu = core::state::FindMenu(handle);
    if (command != 0 && (menu == nullptr || !OffersCommand(*menu, command, 0))) command = 0;
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(command);
    if (command == 0) return FALSE;
    // The choice arrives later through the queue, like any menu command.
    PostMessageA(owner, WM_COMMAND, command, 0);
    return TRUE;
}
