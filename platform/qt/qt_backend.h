// What the files of the Qt backend share among themselves. Nothing outside
// platform/qt includes this header; the program and the smoke test use
// qt_application.h.
#pragma once

#include <QObject>
#include <QBasicTimer>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/core/core.h"

class QWidget;
class QWindow;
class QMenuBar;
class QMimeData;
class QDropEvent;

namespace qtbackend {

// Drives the core from Qt: the window timer, waking the loop, and keeping
// the timer and painting going while one of our modal loops runs.
class LoopDriver : public QObject {
    Q_OBJECT
public:
    static LoopDriver& Instance();

    void SetTimerPeriod(int milliseconds);
    void Wake();
    // Dispatches the core's pending work when a modal loop of ours is open,
    // as the system's own modal loops do.
    void PumpIfModal();

    // An animation runs its own short loop; the core is not dispatched in it.
    void BeginAnimation() { ++animating_; }
    void EndAnimation() { --animating_; }

private:
    LoopDriver();
    void timerEvent(QTimerEvent* event) override;

    QBasicTimer timer_;
    bool wakePosted_ = false;
    int animating_ = 0;
};

// The real window that shows a core window, or null.
QWidget* TopLevelFor(HWND window);
// The parent for a dialog owned by this window: its real window while it is
// shown, otherwise none.
QWidget* DialogParentFor(HWND owner);

// Keys reach the editor only from its main window and the menus that belong
// to it (menu bar popups, the entry popup): never from a dialog.
bool KeysReachEditor(const QWindow* window);

// Dropped files (qt_drops.cpp): the local files' names as their bytes; a
// drag or drop over the window, accepted when the window takes files now.
std::vector<std::string> DroppedFileNames(const QMimeData* data);
void TakeDrag(HWND window, QDropEvent* event);
void TakeDrop(HWND window, QDropEvent* event);

// The platform's style, with the menu bar's overflow icon read only when it
// is first drawn (qt_style.cpp). Set before the first widget is made.
void InstallApplicationStyle();

// Builds the menu bar's mirror when the window is created.
void AttachMenuBar(HMENU menu, QMenuBar* bar, HWND owner);
// The menu bar's layout may have changed (its height); the window follows.
void MenuBarChanged(HWND owner);
// One of the editor's menus (a menu bar popup or the entry popup).
bool IsEditorMenu(const QWidget* widget);

// The virtual key of a key event, or 0 for keys the editor never reads.
int VirtualKeyOf(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey);

// Wayland: the compositor places and moves the windows, and never says
// where they are; a client can only ask it to move one with the pointer.
bool CompositorPlaces();
// Where the compositor places the windows, Qt counts screen points from
// where it takes the window to be, and the core from where the editor
// asked for it: the core's points less this are Qt's. (0, 0) elsewhere.
QPoint CoreToQtOffset(HWND window);

// The screen size the platform was told (the desktop window's rectangle).
QSize DesktopSize();

}  // namespace qtbackend
