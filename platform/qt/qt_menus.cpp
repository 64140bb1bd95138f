// The core's menus mirrored into a QMenuBar and QMenus. Every change of the
// model (ModifyMenuA) is applied to the mirror in place; the owner-drawn
// spacer of the menu bar becomes an empty item of its measured width.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/qt/qt_backend.h"

namespace qtbackend {
namespace {

// An owner-drawn item of the menu bar is a disabled action whose text is an
// invisible mark; the style gives that mark the item's measured width and
// draws nothing for it.
class SpacerStyle : public QProxyStyle {
public:
    // Each owner-drawn position gets its own mark, so the map holds one width per position and a
    // later call for the same mark overwrites the earlier width.
    void SetWidth(const QString& mark, int width) { widths_[mark] = width; }

    // Only menu bar items whose text is a registered mark are changed: the width Qt computed is
    // replaced by the measured width, and the height Qt computed is kept.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuBarItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                auto found = widths_.find(item->text);
                if (found != widths_.end()) {
                    result.setWidth(found->second);
                }
            }
        }
        return result;
    }

    // A spacer is drawn as an item with no text and without the selected or sunken state, so the
    // bar's background shows there but hovering or pressing it never highlights anything.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                if (widths_.count(item->text) != 0) {
                    QStyleOptionMenuItem blank = *item;
                    blank.text.clear();
                    blank.state &= ~(State_Selected | State_Sunken);
                    QProxyStyle::drawControl(element, &blank, painter, widget);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Keyed by mark text. Entries are never removed, so a mark keeps the last width given for it.
    std::map<QString, int> widths_;
};

// KindOf tests the flags in a fixed order: separator first, then popup, then owner-drawn. An item
// flagged both MF_POPUP and MF_OWNERDRAW therefore counts as a popup.
enum class Kind { Command, Popup, Separator, OwnerDrawn };

Kind KindOf(const core::MenuItem& item) {
    if (item.flags & MF_SEPARATOR) {
        return Kind::Separator;
    }
    if (item.flags & MF_POPUP) {
        return Kind::Popup;
    }
    if (item.flags & MF_OWNERDRAW) {
        return Kind::OwnerDrawn;
    }
    return Kind::Command;
}

// The three vectors run in parallel with the core's item list. A submenus entry is null except at
// popup positions.
struct Mirror {
    QMenuBar* bar = nullptr;  // one of the two
    QMenu* menu = nullptr;
    HWND owner = nullptr;
    std::vector<QAction*> actions;  // one per item, in menu order
    std::vector<Kind> kinds;
    std::vector<HMENU> submenus;

    QWidget* Widget() const { return bar ? static_cast<QWidget*>(bar) : static_cast<QWidget*>(menu); }
};

// Keyed by the core's menu handle. Entries are never erased, and Sync ignores any handle that has
// no entry here.
std::unordered_map<HMENU, Mirror> mirrors;
SpacerStyle* spacerStyle = nullptr;
// While TrackPopupMenu runs, the choice is its result, not a posted command.
int trackingPopups = 0;

// The same text serves two purposes: as a property name it holds an action's menu handle, and as
// an object name it marks the QMenus made by EnsureMenu.
const char kMenuProperty[] = "k2palMenu";
const char kEditorMenuName[] = "k2palMenu";
const char kIdProperty[] = "k2palCommand";
const char kSpacerWidthProperty[] = "k2palSpacerWidth";

void Sync(HMENU handle);

// The mark is one invisible character repeated position + 1 times, so position 0 gets one
// character and position 3 gets four, and no two positions share a mark.
QString SpacerMark(std::size_t position) { return QString(static_cast<qsizetype>(position + 1), QChar(0x2060)); }

// Only non-popup actions carry the property. A submenu's menuAction or a placeholder action yields
// a null handle.
HMENU MenuOfAction(const QAction* action) {
    return reinterpret_cast<HMENU>(action->property(kMenuProperty).value<quintptr>());
}

// When the mirror has no owner, the command goes to the main window. During TrackPopupMenu nothing
// is posted, because the id is returned from there instead.
void Chosen(QAction* action) {
    const HMENU menu = MenuOfAction(action);
    auto found = mirrors.find(menu);
    const HWND owner = found != mirrors.end() ? found->second.owner : nullptr;
    if (trackingPopups == 0) {
        core::PostCommand(owner ? owner : core::MainWindow(),
                          static_cast<UINT>(action->property(kIdProperty).toULongLong()));
    }
    // Qt flips a checkable action by itself; only the editor moves check marks.
    Sync(menu);
}

// The parent is used only when the mirror is first created. The mirror is stored before Sync
// because Sync does nothing for an unknown handle. The menu is read back from the map because the
// local Mirror is a copy.
QMenu* EnsureMenu(HMENU handle, HWND owner, QWidget* parent) {
    auto found = mirrors.find(handle);
    if (found != mirrors.end()) {
        if (found->second.menu) {
            return found->second.menu;
        }
        return nullptr;  // a menu bar cannot open as a popup
    }
    Mirror mirror;
    mirror.menu = new QMenu(parent);  // lives until the process ends
    mirror.menu->setObjectName(kEditorMenuName);
    mirror.owner = owner;
    mirrors[handle] = mirror;
    Sync(handle);
    return mirrors[handle].menu;
}

// Shape means the item count, each position's kind and each popup's submenu handle. A renamed or
// checked command keeps the shape and only needs Update, while an inserted item forces a Rebuild.
bool SameShape(const Mirror& mirror, const std::vector<core::MenuItem>& items) {
    if (mirror.actions.size() != items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (mirror.kinds[i] != KindOf(items[i])) {
            return false;
        }
        if (mirror.kinds[i] == Kind::Popup && mirror.submenus[i] != items[i].submenu) {
            return false;
        }
    }
    return true;
}

// Old popup actions are only removed, not deleted: they belong to the submenu's QMenu, whose
// mirror lives on. Every other old action is deleted later. New submenus are parented to the
// window that holds this menu or bar.
void Rebuild(HMENU handle, const std::vector<core::MenuItem>& items) {
    Mirror& mirror = mirrors[handle];
    QWidget* widget = mirror.Widget();
    for (std::size_t i = 0; i < mirror.actions.size(); ++i) {
        widget->removeAction(mirror.actions[i]);
        if (mirror.kinds[i] != Kind::Popup) {
            mirror.actions[i]->deleteLater();
        }
    }
    std::vector<QAction*> actions;
    std::vector<Kind> kinds;
    std::vector<HMENU> submenus;
    QWidget* parent = widget->window();
    const HWND owner = mirror.owner;
    for (const core::MenuItem& item : items) {
        const Kind kind = KindOf(item);
        QAction* action = nullptr;
        if (kind == Kind::Popup) {
            QMenu* submenu = EnsureMenu(item.submenu, owner, parent);
            action = submenu ? submenu->menuAction() : new QAction(widget);
        } else {
            action = new QAction(widget);
            action->setSeparator(kind == Kind::Separator);
            action->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(handle)));
            QObject::connect(action, &QAction::triggered, [action] { Chosen(action); });
        }
        actions.push_back(action);
        kinds.push_back(kind);
        submenus.push_back(kind == Kind::Popup ? item.submenu : nullptr);
    }
    // EnsureMenu may have added mirrors: look this one up again.
    Mirror& rebuilt = mirrors[handle];
    rebuilt.actions = actions;
    rebuilt.kinds = kinds;
    rebuilt.submenus = submenus;
    // The actions are added in model order, which keeps position i of every vector matched with
    // the widget's i-th action.
    rebuilt.Widget()->addActions(QList<QAction*>(actions.begin(), actions.end()));
}

// Only the fields each kind shows are written. Owner-drawn items inside a popup menu get no text.
// In a bar, the width is remembered on the action, so a spacer whose mark and width are unchanged
// is left untouched.
void Update(const Mirror& mirror, std::size_t position, const core::MenuItem& item) {
    QAction* action = mirror.actions[position];
    // Either flag alone makes the action disabled.
    const bool enabled = (item.flags & (MF_GRAYED | MF_DISABLED)) == 0;
    const bool checked = (item.flags & MF_CHECKED) != 0;
    switch (mirror.kinds[position]) {
    case Kind::Separator:
        return;
    case Kind::Popup:
        action->setText(QString::fromUtf8(item.text));
        action->setEnabled(enabled);
        return;
    case Kind::OwnerDrawn:
        action->setProperty(kIdProperty, QVariant::fromValue<qulonglong>(item.id));
        action->setEnabled(enabled);
        if (mirror.bar) {
            const QString mark = SpacerMark(position);
            const int width = static_cast<int>(item.measuredWidth);
            spacerStyle->SetWidth(mark, width);
            if (action->text() != mark || action->property(kSpacerWidthProperty).toInt() != width) {
                action->setText(QString());  // makes the bar measure the item again
                action->setText(mark);
                action->setProperty(kSpacerWidthProperty, width);
            }
        }
        return;
    case Kind::Command:
        action->setProperty(kIdProperty, QVariant::fromValue<qulonglong>(item.id));
        action->setText(QString::fromUtf8(item.text));
        action->setEnabled(enabled);
        // An item is checkable only while it is checked, so an unchecked command shows no check
        // box at all.
        action->setCheckable(checked);
        action->setChecked(checked);
        return;
    }
}

// Sync returns without change if the handle was never mirrored or the core has no items for it.
// Otherwise it rebuilds only on a change of shape, then rewrites every position from the model.
void Sync(HMENU handle) {
    auto found = mirrors.find(handle);
    if (found == mirrors.end()) {
        return;
    }
    const std::vector<core::MenuItem>* items = core::GetMenuItems(handle);
    if (!items) {
        return;
    }
    if (!SameShape(found->second, *items)) {
        Rebuild(handle, *items);
    }
    const Mirror& mirror = mirrors[handle];
    for (std::size_t i = 0; i < items->size(); ++i) {
        Update(mirror, i, (*items)[i]);
    }
}

}  // namespace

// Menu bars never match here; only QMenus named by EnsureMenu do.
bool IsEditorMenu(const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) && widget->objectName() == QLatin1String(kEditorMenuName);
}

// One style is shared by every bar and is created on the first call. Assigning the mirror replaces
// any earlier mirror for this handle.
void AttachMenuBar(HMENU handle, QMenuBar* bar, HWND owner) {
    if (!spacerStyle) {
        spacerStyle = new SpacerStyle;  // lives until the process ends
    }
    bar->setStyle(spacerStyle);
    Mirror mirror;
    mirror.bar = bar;
    mirror.owner = owner;
    mirrors[handle] = mirror;
    Sync(handle);
}

}  // namespace qtbackend

namespace backend {

// Menus that were never mirrored are ignored. Only a bar's change is passed on, together with its
// owner.
void MenuChanged(HMENU menu) {
    auto found = qtbackend::mirrors.find(menu);
    if (found == qtbackend::mirrors.end()) {
        return;
    }
    qtbackend::Sync(menu);
    const qtbackend::Mirror& mirror = qtbackend::mirrors[menu];
    if (mirror.bar) {
        qtbackend::MenuBarChanged(mirror.owner);
    }
}

// Returns 0 when the handle is a menu bar, when the menu is dismissed, or when a separator is
// chosen. Otherwise it returns the chosen command id.
UINT TrackPopupMenu(HMENU menu, int x, int y, HWND owner) {
    QMenu* popup = qtbackend::EnsureMenu(menu, owner, qtbackend::TopLevelFor(owner));
    if (!popup) {
        return 0;
    }
    // An already-mirrored menu is brought up to the model before it is shown.
    qtbackend::Sync(menu);
    QAction* chosen = nullptr;
    // This is a counter rather than a flag, so a nested TrackPopupMenu still keeps Chosen from
    // posting until the outermost call returns.
    ++qtbackend::trackingPopups;
    chosen = popup->exec(QPoint(x, y) - qtbackend::CoreToQtOffset(owner));
    --qtbackend::trackingPopups;
    if (!chosen || chosen->isSeparator()) {
        return 0;
    }
    return static_cast<UINT>(chosen->property(qtbackend::kIdProperty).toULongLong());
}

}  // namespace backend
