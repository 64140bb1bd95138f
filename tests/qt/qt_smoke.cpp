// The desktop program on Qt's offscreen platform, driven from inside: a
// script of steps runs on a Qt timer while the editor runs its own loop (and
// its modal loops), checks the real menu bar, window and dialogs, and ends
// through Palette>Exit. Any failed check ends the process with code 1; the
// test passes when the program ends with code 0 after the last step.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/entry.h"
#include "app/help_overlay.h"
#include "platform/core/core.h"
#include "platform/qt/qt_application.h"

namespace {

struct Step {
    const char* name;
    std::function<bool()> run;  // true when done; false to try again on the next poll
};

std::vector<Step> steps;
QTemporaryDir* scratch = nullptr;  // files the program writes
std::size_t current = 0;
int attempts = 0;
constexpr int kPollMilliseconds = 20;
constexpr int kAttemptsPerStep = 400;  // 8 s

// A file whose name is not UTF-8 (the byte 0xE9, Latin-1's e acute). Qt
// cannot name it, so it is removed by its bytes.
const char kNotUtf8Name[] = "caf\xE9.ppl";
QByteArray NotUtf8Bytes() { return QFile::encodeName(scratch->path()) + "/" + kNotUtf8Name; }
QString NotUtf8Path() { return QFile::decodeName(NotUtf8Bytes()); }

// Qt cannot name the files whose names are not UTF-8: each file goes by its
// bytes first.
void RemoveScratch() {
    const QByteArray folder = QFile::encodeName(scratch->path());
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            ::unlink((folder + "/" + entry->d_name).constData());
        }
        ::closedir(listing);
    }
    scratch->remove();
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "qt smoke test, step \"%s\": %s\n", current < steps.size() ? steps[current].name : "end",
                 what.c_str());
    std::fflush(stderr);
    if (scratch) {
        RemoveScratch();
    }
    _exit(1);
}

void Expect(bool condition, const std::string& what) {
    if (!condition) {
        Fail(what);
    }
}

std::string Str(const QString& text) { return text.toStdString(); }

QWidget* TopWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "k2palWindow") {
            return widget;
        }
    }
    return nullptr;
}
QMenuBar* Bar() { return TopWindow()->findChild<QMenuBar*>(); }
QWidget* Client() { return TopWindow()->findChild<QWidget*>("k2palClient"); }

QList<QAction*> Items(QWidget* menu) { return menu->actions(); }
QMenu* Submenu(QWidget* menu, int position) {
    QMenu* submenu = Items(menu).value(position)->menu();
    Expect(submenu != nullptr, "item " + std::to_string(position) + " opens no submenu");
    return submenu;
}

enum class State { Enabled, Grayed };
enum class Check { Checked, Unchecked, Any };
struct ItemExpectation {
    const char* text;
    State state;
    Check check;
};

void ExpectItems(QWidget* menu, const char* name, const std::vector<ItemExpectation>& expected) {
    const QList<QAction*> items = Items(menu);
    Expect(items.size() == static_cast<qsizetype>(expected.size()),
           std::string(name) + ": " + std::to_string(items.size()) + " items, expected " +
               std::to_string(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QAction* item = items[static_cast<qsizetype>(i)];
        const std::string where = std::string(name) + " item " + std::to_string(i);
        if (expected[i].text) {
            Expect(item->text() == QString::fromUtf8(expected[i].text),
                   where + " reads \"" + Str(item->text()) + "\", expected \"" + expected[i].text + "\"");
        }
        Expect(item->isEnabled() == (expected[i].state == State::Enabled),
               where + (item->isEnabled() ? " is enabled" : " is grayed"));
        if (expected[i].check != Check::Any) {
            const bool checked = item->isCheckable() && item->isChecked();
            Expect(checked == (expected[i].check == Check::Checked),
                   where + (checked ? " is checked" : " is not checked"));
        }
    }
}

QPoint ClientToGlobal(QPoint client) { return Client()->mapToGlobal(client); }

void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Click(QPoint client, Qt::MouseButton button) {
    SendMouse(Client(), QEvent::MouseButtonPress, client, button, button);
    SendMouse(Client(), QEvent::MouseButtonRelease, client, button, Qt::NoButton);
}

// Keys go to a window (the editor's unless told), where the program's
// key-state feeder sees them, as the system delivers them.
void SendKey(QEvent::Type type, int key, quint32 nativeVirtualKey = 0, QWindow* to = nullptr) {
    QKeyEvent event(type, key, Qt::NoModifier, 0, nativeVirtualKey, 0);
    QGuiApplication::sendEvent(to ? to : TopWindow()->windowHandle(), &event);
}
constexpr quint32 kLeftControlKeysym = 0xFFE3;

// Ctrl+V and Ctrl+Z typed into a window, Control held down afterwards.
void TypePasteAndUndo(QWindow* to) {
    SendKey(QEvent::KeyPress, Qt::Key_Control, kLeftControlKeysym, to);
    for (int key : {Qt::Key_V, Qt::Key_Z}) {
        SendKey(QEvent::KeyPress, key, 0, to);
        SendKey(QEvent::KeyRelease, key, 0, to);
    }
}

QRgb FramebufferPixel(QPoint client) {
    const core::Framebuffer* framebuffer = core::GetFramebuffer(core::MainWindow());
    return 0xFF000000u | framebuffer->pixels[static_cast<std::size_t>(client.y()) * framebuffer->width + client.x()];
}

// What the client area shows: on X11, where it draws itself to the server,
// as read back from the screen; elsewhere as Qt paints it.
QImage Shown(const QRect& rect = QRect()) {
    const QRect area = rect.isNull() ? Client()->rect() : rect;
    const QPixmap pixels = QGuiApplication::platformName() == QLatin1String("xcb")
                               ? Client()->screen()->grabWindow(Client()->winId(), area.x(), area.y(),
                                                                area.width(), area.height())
                               : Client()->grab(area);
    return pixels.toImage().convertToFormat(QImage::Format_RGB32);
}

QByteArray ShownHash(const QRect& rect) {
    const QImage shown = Shown(rect);
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(shown.constBits()), shown.sizeInBytes()),
        QCryptographicHash::Sha256);
}

QAction* EntryItem() { return Items(Bar()).value(5); }
QAction* UndoItem() { return Items(Submenu(Bar(), 1)).value(0); }
QAction* PeonsItem(int position) { return Items(Submenu(Submenu(Bar(), 2), 0)).value(position); }

RECT CoreRect(bool client) {
    RECT rect{};
    if (client) {
        GetClientRect(core::MainWindow(), &rect);
    } else {
        GetWindowRect(core::MainWindow(), &rect);
    }
    return rect;
}
bool RectIs(const RECT& rect, int left, int top, int right, int bottom) {
    return rect.left == left && rect.top == top && rect.right == right && rect.bottom == bottom;
}
std::string Describe(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}


// On Wayland the compositor places the window and never says where: the
// core keeps the place the editor asked for.
bool Wayland() { return QGuiApplication::platformName().startsWith("wayland"); }

// Where the core's rectangle puts the client area, and where it really is.
QPoint CoreClientOrigin() {
    const RECT rect = core::GetWindowInfo(core::MainWindow())->rect;
    return QPoint(rect.left + core::kFrameLeft, rect.top + core::kFrameTop);
}

// State carried between steps.
QRgb swatchColor = 0;
bool colorDialogSeen = false;
QMenu* entryPopup = nullptr;
QPoint originBeforeDrag;
QPoint windowBeforeDrag;
QPoint windowBeforeHelp;
RECT coreRectBeforeHelp{};
QByteArray viewInDialog;
int pollsSinceTyping = 0;
bool nameMessageSeen = false;
QByteArray viewBeforeWheel;
const QRect kViewRect(532, 10, 256, 512);
bool saveDialogSeen = false;

// The window, its menus and the first clicks on the grid.
void AddStartSteps() {
    steps.push_back({"the window appears", [] {
        QWidget* top = TopWindow();
        return top && top->isVisible() && Bar() && Items(Bar()).size() == 6 && core::MainWindow() != nullptr;
    }});

    steps.push_back({"menus at start", [] {
        Expect(TopWindow()->windowTitle() == "Kestrane 2 Palette Editor", "title " + Str(TopWindow()->windowTitle()));
        ExpectItems(Bar(), "menu bar",
                    {{"&Palette", State::Enabled, Check::Any},
                     {"&Oops", State::Enabled, Check::Any},
                     {"&View", State::Enabled, Check::Any},
                     {"&Help", State::Enabled, Check::Any},
                     {nullptr, State::Grayed, Check::Any},
                     {"", State::Enabled, Check::Any}});
        ExpectItems(Submenu(Bar(), 0), "Palette",
                    {{"&Open", State::Enabled, Check::Unchecked},
                     {"&Save", State::Enabled, Check::Unchecked},
                     {"&Default", State::Enabled, Check::Unchecked},
                     {"E&xit", State::Enabled, Check::Unchecked}});
        ExpectItems(Submenu(Bar(), 1), "Oops",
                    {{"&Undo (0)", State::Grayed, Check::Unchecked},
                     {"&Redo (0)", State::Grayed, Check::Unchecked},
                     {"&Clear", State::Grayed, Check::Unchecked}});
        ExpectItems(Submenu(Bar(), 2), "View",
                    {{"&Peons", State::Enabled, Check::Any}, {"&Background", State::Enabled, Check::Any}});
        ExpectItems(Submenu(Submenu(Bar(), 2), 0), "Peons",
                    {{"&Stand", State::Enabled, Check::Checked},
                     {"&Freeze", State::Enabled, Check::Unchecked},
                     {"&Rotate", State::Enabled, Check::Unchecked},
                     {"Fr&ont", State::Enabled, Check::Unchecked},
                     {"&Back", State::Enabled, Check::Unchecked}});
        ExpectItems(Submenu(Submenu(Bar(), 2), 1), "Background",
                    {{"&Default", State::Enabled, Check::Unchecked},
                     {"&Human Sample", State::Enabled, Check::Unchecked},
                     {"&Load Sample", State::Enabled, Check::Unchecked},
                     {"&Save View", State::Enabled, Check::Unchecked},
                     {"Sample &Colours", State::Enabled, Check::Any}});
        ExpectItems(Submenu(Bar(), 3), "Help",
                    {{"Show &Help", State::Enabled, Check::Unchecked}, {"&About", State::Enabled, Check::Unchecked}});
        // The spacer is the gap the editor measured.
        const QRect spacer = Bar()->actionGeometry(Items(Bar())[4]);
        Expect(spacer.width() == 270, "the spacer is " + std::to_string(spacer.width()) + " pixels wide");
        // The button for items that do not fit gets its icon when drawn.
        const auto* overflow = Bar()->findChild<QToolButton*>("qt_menubar_ext_button");
        Expect(overflow && !overflow->icon().pixmap(16, 16).isNull(), "the menu bar's overflow button has no icon");
        return true;
    }});

    steps.push_back({"the client area shows the framebuffer where the core places it", [] {
        Expect(Client()->size() == QSize(795, 535),
               "client area " + std::to_string(Client()->width()) + "x" + std::to_string(Client()->height()));
        if (Wayland()) {
            Expect(RectIs(CoreRect(false), 100, 100, 907, 687), "window rectangle " + Describe(CoreRect(false)));
        } else {
            Expect(Client()->mapToGlobal(QPoint(0, 0)) == CoreClientOrigin(),
                   "the client area is not where the core has it");
        }
        const QImage shown = Shown();
        for (QPoint at : {QPoint(20, 20), QPoint(300, 400), QPoint(600, 300)}) {
            Expect(shown.pixel(at) == FramebufferPixel(at),
                   "pixel " + std::to_string(at.x()) + "," + std::to_string(at.y()) + " differs from the framebuffer");
        }
        swatchColor = FramebufferPixel(QPoint(20, 20));
        return true;
    }});
}

// Clicks on the grid: the chooser, the Entry item, the popup.
void AddGridSteps() {
    steps.push_back({"a left click on a swatch opens the colour chooser; cancel it", [] {
        if (attempts == 0) {
            Click(QPoint(20, 20), Qt::LeftButton);
            return false;
        }
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            Expect(dialog->currentColor().rgb() == swatchColor, "the chooser does not start at the swatch's colour");
            colorDialogSeen = true;
            dialog->reject();
            return false;
        }
        return colorDialogSeen && EntryItem()->text() == "Entry 0&x00 (0)";
    }});

    steps.push_back({"the Entry item stands at the right of the bar", [] {
        const QRect help = Bar()->actionGeometry(Items(Bar())[3]);
        const QRect entry = Bar()->actionGeometry(EntryItem());
        Expect(entry.left() >= help.right() + 270, "the Entry item is not past the spacer");
        Expect(entry.width() > 0 && entry.right() < Bar()->width(), "the Entry item is not shown in full");
        return true;
    }});

    steps.push_back({"a right click on a swatch opens the entry popup; choose Copy Color", [] {
        if (attempts == 0) {
            Click(QPoint(60, 20), Qt::RightButton);
            return false;
        }
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            entryPopup = popup;
            ExpectItems(popup, "entry popup",
                        {{"&Edit Color", State::Enabled, Check::Unchecked},
                         {"&Copy Color", State::Enabled, Check::Unchecked},
                         {"&Paste Color", State::Grayed, Check::Unchecked},
                         {"&Spread Start", State::Enabled, Check::Unchecked}});
            const QPoint copy = popup->actionGeometry(Items(popup)[1]).center();
            SendMouse(popup, QEvent::MouseButtonPress, copy, Qt::LeftButton, Qt::LeftButton);
            SendMouse(popup, QEvent::MouseButtonRelease, copy, Qt::LeftButton, Qt::NoButton);
            return false;
        }
        // The chosen command reaches the editor, which enables Paste Color.
        return entryPopup && Items(entryPopup)[2]->isEnabled() && EntryItem()->text() == "Entry 0&x01 (1)";
    }});
}

// Shortcuts: where they act and where they must not.
void AddKeyboardSteps() {
    steps.push_back({"View>Peons>Rotate and Palette>Default: the peons move, one undo step", [] {
        if (attempts == 0) {
            PeonsItem(2)->trigger();
            Items(Submenu(Bar(), 0))[2]->trigger();
            return false;
        }
        return PeonsItem(2)->isChecked() && UndoItem()->text() == "&Undo (1)";
    }});

    // Entry 1 is copied: Ctrl+V in the editor would paste it over entry 0,
    // Ctrl+Z would undo the step. Typed into the chooser, neither may act,
    // while the timer keeps the peons moving.
    steps.push_back({"Ctrl+V and Ctrl+Z typed into the colour chooser leave the palette alone", [] {
        if (attempts == 0) {
            Click(QPoint(20, 20), Qt::LeftButton);
            pollsSinceTyping = -1;
            return false;
        }
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            Expect(pollsSinceTyping < 0, "the colour chooser closed by itself");
            return false;
        }
        if (pollsSinceTyping < 0) {
            QLineEdit* hex = nullptr;
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (edit->text().startsWith('#')) {
                    hex = edit;
                }
            }
            Expect(hex != nullptr, "the chooser has no hex field");
            hex->setFocus();
            viewInDialog = ShownHash(kViewRect);
            TypePasteAndUndo(dialog->windowHandle());
            pollsSinceTyping = 0;
            return false;
        }
        ++pollsSinceTyping;
        Expect(FramebufferPixel(QPoint(20, 20)) == swatchColor, "entry 0 changed while the chooser was open");
        Expect(UndoItem()->text() == "&Undo (1)", "the Oops menu reads " + Str(UndoItem()->text()));
        if (pollsSinceTyping < 10 || ShownHash(kViewRect) == viewInDialog) {
            return false;  // some ticks pass, and the peons go on moving
        }
        SendKey(QEvent::KeyRelease, Qt::Key_Control, kLeftControlKeysym, dialog->windowHandle());
        dialog->reject();
        pollsSinceTyping = 0;
        return true;
    }});

    steps.push_back({"the presses made in the chooser are not acted on after it closes", [] {
        Expect(QApplication::activeModalWidget() == nullptr, "a dialog is still open");
        Expect(FramebufferPixel(QPoint(20, 20)) == swatchColor, "entry 0 changed after the chooser closed");
        Expect(UndoItem()->text() == "&Undo (1)", "the Oops menu reads " + Str(UndoItem()->text()));
        return ++pollsSinceTyping >= 10;
    }});
}

// Ctrl+P from the window and from the entry popup.
void AddFreezeSteps() {
    steps.push_back({"Ctrl+P freezes the peons", [] {
        if (attempts == 0) {
            SendKey(QEvent::KeyPress, Qt::Key_Control, kLeftControlKeysym);
            SendKey(QEvent::KeyPress, Qt::Key_P);
            SendKey(QEvent::KeyRelease, Qt::Key_P);
            return false;
        }
        QAction* freeze = Items(Submenu(Submenu(Bar(), 2), 0))[1];
        if (!freeze->isChecked()) {
            return false;
        }
        SendKey(QEvent::KeyRelease, Qt::Key_Control, kLeftControlKeysym);
        return true;
    }});

    // The entry popup counts as the main window: its keys reach the editor.
    steps.push_back({"Ctrl+P typed while the entry popup is open resumes the peons", [] {
        static bool typed = false;
        if (attempts == 0) {
            Click(QPoint(60, 20), Qt::RightButton);
            return false;
        }
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup && !typed) {
            SendKey(QEvent::KeyPress, Qt::Key_Control, kLeftControlKeysym, popup->windowHandle());
            SendKey(QEvent::KeyPress, Qt::Key_P, 0, popup->windowHandle());
            SendKey(QEvent::KeyRelease, Qt::Key_P, 0, popup->windowHandle());
            typed = true;
            return false;
        }
        if (popup) {
            if (PeonsItem(2)->isChecked()) {
                SendKey(QEvent::KeyRelease, Qt::Key_Control, kLeftControlKeysym, popup->windowHandle());
                popup->close();
            }
            return false;
        }
        return typed && PeonsItem(2)->isChecked();
    }});
}

// On Wayland the editor's first step of a window drag asks the compositor
// to move the window; the pointer is the compositor's until it comes back
// to the window, which ends the drag without a click, even on a swatch.
void AddCompositorMoveStep() {
    steps.push_back({"dragging the client area asks the compositor to move the window", [] {
        static RECT before{};
        const QPoint from(20, 20);  // swatch 0: a click here opens the chooser
        const auto moved = [](int dx, int dy) {
            return RectIs(CoreRect(false), before.left + dx, before.top + dy, before.right + dx, before.bottom + dy);
        };
        const auto move = [from](QPoint by) {
            SendMouse(Client(), QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
        };
        switch (attempts) {
        case 0:
            before = CoreRect(false);
            SendMouse(Client(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            return false;
        case 1:
            Expect(moved(0, 0) && core::CaptureWindow() == core::MainWindow(), "the press did not start a drag");
            move(QPoint(30, 20));
            return false;
        case 2:
            Expect(moved(30, 20), "the first step moved the window to " + Describe(CoreRect(false)));
            move(QPoint(60, 40));
            return false;
        case 3: {
            Expect(moved(30, 20), "a move reached the editor during the compositor's move");
            QEnterEvent enter{QPointF(from), QPointF(from), QPointF(ClientToGlobal(from))};
            QApplication::sendEvent(TopWindow(), &enter);
            return false;
        }
        default:
            Expect(QApplication::activeModalWidget() == nullptr, "the end of the move was taken as a click");
            Expect(core::CaptureWindow() == nullptr, "the capture stays after the move");
            Expect(moved(30, 20), "the window moved to " + Describe(CoreRect(false)));
            return attempts >= 8;  // some polls pass without a chooser
        }
    }});
}

// The wheel, a real save dialog and dragging the window.
void AddViewAndSaveSteps() {
    steps.push_back({"a wheel notch over the view zooms it", [] {
        if (attempts == 0) {
            viewBeforeWheel = ShownHash(kViewRect);
            const QPoint at(600, 200);
            QWheelEvent wheel(QPointF(at), QPointF(ClientToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Client(), &wheel);
            return false;
        }
        return ShownHash(kViewRect) != viewBeforeWheel;
    }});

    steps.push_back({"Palette>Save writes the name typed without extension as .ppl", [] {
        if (attempts == 0) {
            Items(Submenu(Bar(), 0))[1]->trigger();
            return false;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            Expect(dialog->windowTitle() == "Kestrane 2 Palette Editor", "dialog title " + Str(dialog->windowTitle()));
            Expect(dialog->acceptMode() == QFileDialog::AcceptSave, "not a save dialog");
            Expect(dialog->selectedNameFilter().startsWith("Palette Files"),
                   "filter " + Str(dialog->selectedNameFilter()));
            saveDialogSeen = true;
            // Typed into the name field, as a user does.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            Expect(name != nullptr, "the dialog has no name field");
            dialog->setDirectory(scratch->path());
            name->setText("smoke");
            QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
            return false;
        }
        const QFileInfo written(scratch->filePath("smoke.ppl"));
        return saveDialogSeen && written.exists() && written.size() == 768;
    }});

    if (Wayland()) {
        AddCompositorMoveStep();
        return;
    }
    // Press, move and release come one poll apart, so that the editor reads
    // the cursor of each before the next arrives, as with a real hand.
    steps.push_back({"dragging the client area moves the real window", [] {
        const QPoint from(5, 5);
        const QPoint to = from + QPoint(30, 20);
        switch (attempts) {
        case 0:
            originBeforeDrag = CoreClientOrigin();
            windowBeforeDrag = TopWindow()->geometry().topLeft();
            SendMouse(Client(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            return false;
        case 1: {
            // The window has not moved yet: the point is taken from where it was.
            QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(Client()->mapToGlobal(to)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Client(), &move);
            return false;
        }
        case 2: {
            const QPoint global = originBeforeDrag + to;
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(Client()->mapFromGlobal(global)), QPointF(global),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(Client(), &release);
            return false;
        }
        default:
            return CoreClientOrigin() == originBeforeDrag + QPoint(30, 20) &&
                   TopWindow()->geometry().topLeft() == windowBeforeDrag + QPoint(30, 20) &&
                   Client()->mapToGlobal(QPoint(0, 0)) == CoreClientOrigin();
        }
    }});
}

// The help overlay over the whole screen and back.
void AddHelpSteps() {
    steps.push_back({"Ctrl+F1 shows help over the whole screen", [] {
        if (attempts == 0) {
            windowBeforeHelp = TopWindow()->geometry().topLeft();
            coreRectBeforeHelp = CoreRect(false);
            SendKey(QEvent::KeyPress, Qt::Key_Control, kLeftControlKeysym);
            SendKey(QEvent::KeyPress, Qt::Key_F1);
            SendKey(QEvent::KeyRelease, Qt::Key_F1);
            return false;
        }
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (!TopWindow()->isVisible() || TopWindow()->geometry() != screen ||
            Items(Submenu(Bar(), 3))[0]->text() != "Dismiss &Help") {
            return false;
        }
        // Below the menu bar the page and its black backdrop fill the
        // screen: not a pixel of the window's grey background shows.
        const QImage shown = Shown();
        const QRgb black = qRgb(0, 0, 0);
        if (shown.pixel(shown.width() - 1, shown.height() - 1) != black) {
            return false;  // not painted yet
        }
        SendKey(QEvent::KeyRelease, Qt::Key_Control, kLeftControlKeysym);
        Expect(TopWindow()->isFullScreen(), "the window is not full screen");
        const int bar = Bar()->height();
        Expect(QRect(Client()->mapTo(TopWindow(), QPoint(0, 0)), Client()->size()) ==
                   QRect(0, bar, screen.width(), screen.height() - bar),
               "the client area does not fill the screen below the menu bar");
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                Expect(shown.pixel(x, y) != qRgb(0xF0, 0xF0, 0xF0),
                       "background grey at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
        for (QPoint corner : {QPoint(0, shown.height() - 1), QPoint(shown.width() - 1, 0)}) {
            Expect(shown.pixel(corner) == black, "a corner of the help screen is not black");
        }
        // The geometry the editor is told: the window reaches as far past
        // the screen's bottom as the menu bar is high, so that its help area
        // is exactly what shows below the menu bar.
        const int w = screen.width();
        const int h = screen.height();
        Expect(RectIs(CoreRect(false), 0, 0, w, h + bar), "window rectangle " + Describe(CoreRect(false)));
        Expect(RectIs(CoreRect(true), 0, 0, w, h), "client rectangle " + Describe(CoreRect(true)));
        Expect(helpArea.width == w && helpArea.height == h - bar,
               "help area " + std::to_string(helpArea.width) + "x" + std::to_string(helpArea.height));
        Expect(!Items(Bar())[0]->isEnabled() && !Items(Bar())[1]->isEnabled() && !Items(Bar())[2]->isEnabled(),
               "Palette, Oops and View stay enabled in help mode");
        return true;
    }});

    steps.push_back({"Escape brings the window back", [] {
        if (attempts == 0) {
            SendKey(QEvent::KeyPress, Qt::Key_Escape);
            return false;
        }
        if (!TopWindow()->isVisible() || TopWindow()->geometry().topLeft() != windowBeforeHelp ||
            Client()->size() != QSize(795, 535) || Items(Submenu(Bar(), 3))[0]->text() != "Show &Help") {
            return false;
        }
        SendKey(QEvent::KeyRelease, Qt::Key_Escape);
        Expect(!TopWindow()->isFullScreen(), "the window stays full screen");
        Expect(Wayland() || Client()->mapToGlobal(QPoint(0, 0)) == CoreClientOrigin(),
               "the client area is not where the core has it");
        const RECT& before = coreRectBeforeHelp;
        Expect(RectIs(CoreRect(false), before.left, before.top, before.right, before.bottom),
               "window rectangle " + Describe(CoreRect(false)) + ", before help " + Describe(before));
        Expect(RectIs(CoreRect(true), 0, 0, 795, 535), "client rectangle " + Describe(CoreRect(true)));
        Expect(Items(Bar())[0]->isEnabled(), "Palette stays grayed after help");
        return true;
    }});
}

// File names that cannot be kept byte for byte.
void AddFileNameSteps() {
    // Qt hands such a name back altered: opening it would open another
    // file, saving over it would write another one.
    for (const bool save : {false, true}) {
        steps.push_back({save ? "Palette>Save over a file whose name is not UTF-8 is refused"
                              : "Palette>Open of a file whose name is not UTF-8 is refused",
                         [save] {
            const QByteArray bytes = NotUtf8Bytes();
            if (attempts == 0) {
                nameMessageSeen = false;
                FILE* file = std::fopen(bytes.constData(), "wb");
                Expect(file != nullptr, "cannot make the fixture");
                const std::string white(768, '\x3F');
                std::fwrite(white.data(), 1, white.size(), file);
                std::fclose(file);
                Items(Submenu(Bar(), 0))[save ? 1 : 0]->trigger();
                return false;
            }
            static bool accepting = false;
            static int steadyPolls = 0;
            if (attempts == 1) {
                accepting = false;
                steadyPolls = 0;
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // The name as the dialog lists it: chosen in the open dialog's
                // list, typed into the save dialog's name field. The dialog
                // may still put its initial name back while it reads the
                // folder, so the choice has to stay a few polls.
                const QString listed = QFileInfo(NotUtf8Path()).fileName();
                if (!dialog->selectedFiles().value(0).endsWith("/" + listed)) {
                    steadyPolls = 0;
                    dialog->setDirectory(scratch->path());
                    if (save) {
                        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                        Expect(name != nullptr, "the dialog has no name field");
                        name->clear();  // so that the dialog hears of the name again
                        // A name typed with the keyboard unselects the file
                        // listed; where no window gets the keyboard (a
                        // compositor without a seat) that is done here.
                        if (!name->hasFocus()) {
                            for (auto* list : dialog->findChildren<QAbstractItemView*>()) {
                                list->clearSelection();
                            }
                        }
                        name->setText(listed);
                    } else {
                        dialog->selectFile(listed);
                    }
                } else if (++steadyPolls >= 3 && !accepting) {
                    accepting = true;
                    // Queued: the dialog may ask before replacing a file.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
                return false;
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->button(QMessageBox::No)) {
                // The dialog asks to replace the file it named before the
                // name was typed: not that one; type it again.
                box->button(QMessageBox::No)->click();
                accepting = false;
                return false;
            }
            if (box) {
                Expect(box->windowTitle() == "Error", "message captioned " + Str(box->windowTitle()));
                Expect(box->text().contains("not valid UTF-8"), "message " + Str(box->text()));
                nameMessageSeen = true;
                box->accept();
                return false;
            }
            struct stat info{};
            Expect(::stat(QFile::encodeName(NotUtf8Path()).constData(), &info) != 0, "a file of another name exists");
            if (!nameMessageSeen) {
                return false;
            }
            Expect(FramebufferPixel(QPoint(20, 20)) == swatchColor, "the palette changed");
            // No change to the file itself either.
            Expect(::stat(bytes.constData(), &info) == 0 && info.st_size == 768, "the file's size changed");
            FILE* file = std::fopen(bytes.constData(), "rb");
            Expect(file != nullptr && std::fgetc(file) == 0x3F, "the file's bytes changed");
            std::fclose(file);
            return true;
        }});
    }
}

// Dropped files, then Palette>Exit ends the run.
void AddDropAndExitSteps() {
    // Qt's drag and drop reach the editor as dropped files: the last of
    // several opens, and a name that is not UTF-8 keeps its bytes.
    struct DropCase {
        const char* name;
        std::vector<QByteArray> files;  // names in the scratch folder; the last is written
        char red, green, blue;          // the .ppl's every entry, 6 bits a channel
        QRgb entry0;
    };
    static const DropCase kDropCases[] = {
        {"two files dropped: the last one opens", {"missing.ppl", "white.ppl"}, 63, 63, 63, qRgb(252, 252, 252)},
        {"a dropped name that is not UTF-8 opens that very file", {"gr\xFCn.ppl"}, 0, 63, 0, qRgb(0, 252, 0)},
    };
    for (const DropCase& drop : kDropCases) {
        steps.push_back({drop.name, [&drop] {
            const QByteArray folder = QFile::encodeName(scratch->path()) + "/";
            const QByteArray written = folder + drop.files.back();
            if (attempts == 0) {
                FILE* file = std::fopen(written.constData(), "wb");
                Expect(file != nullptr, "cannot make the fixture");
                for (int i = 0; i < 256; ++i) {
                    std::fputc(drop.red, file);
                    std::fputc(drop.green, file);
                    std::fputc(drop.blue, file);
                }
                std::fclose(file);
                QList<QUrl> urls;
                for (const QByteArray& name : drop.files) {
                    urls << QUrl::fromEncoded("file://" + (folder + name).toPercentEncoding("/"));
                }
                QMimeData data;
                data.setUrls(urls);
                const QPoint at(300, 300);
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(Client(), &enter);
                Expect(enter.isAccepted(), "the window refuses the drag");
                QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(Client(), &dropped);
                Expect(dropped.isAccepted(), "the window refuses the drop");
                return false;
            }
            Expect(QApplication::activeModalWidget() == nullptr, "a message came up");
            if (FramebufferPixel(QPoint(20, 20)) != drop.entry0) {
                return false;
            }
            return true;
        }});
    }

    steps.push_back({"Palette>Exit ends the program", [] {
        if (attempts == 0) {
            Items(Submenu(Bar(), 0))[3]->trigger();
        }
        return false;  // the program ends from here
    }});
}

void BuildSteps() {
    AddStartSteps();
    AddGridSteps();
    AddKeyboardSteps();
    AddFreezeSteps();
    AddViewAndSaveSteps();
    AddHelpSteps();
    AddFileNameSteps();
    AddDropAndExitSteps();
}

void Poll() {
    if (current >= steps.size()) {
        return;
    }
    if (attempts >= kAttemptsPerStep) {
        Fail("timed out");
    }
    const bool done = steps[current].run();
    ++attempts;
    if (done) {
        ++current;
        attempts = 0;
    }
}

void AtExit(UINT exitCode) {
    if (current + 1 != steps.size()) {
        Fail("the program ended early, with code " + std::to_string(exitCode));
    }
    RemoveScratch();
    std::fprintf(stderr, "qt smoke test: %zu steps passed, exit code %u\n", steps.size(), exitCode);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The editor gets no file to open: only the program's own name.
    qtbackend::StartApplication(argc > 0 ? 1 : 0, argv);
    qtbackend::SetExitObserver(AtExit);
    scratch = new QTemporaryDir(QDir::tempPath() + "/k2pal-qt-smoke-XXXXXX");
    Expect(scratch->isValid(), "no temporary folder");
    BuildSteps();
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, Poll);
    poll->start(kPollMilliseconds);
    EditorMain();
}
