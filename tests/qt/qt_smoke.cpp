// The desktop program on Qt's offscreen platform, driven from inside: a
// script of steps runs on a Qt timer while the editor runs its own loop (and
// its modal loops), checks the real menu bar, window and dialogs, and ends
// through Palette>Exit. Any failed check ends the process with code 1; the
// test passes when the program ends with code 0 after the last step.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/entry.h"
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

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "qt smoke test, step \"%s\": %s\n", current < steps.size() ? steps[current].name : "end",
                 what.c_str());
    std::fflush(stderr);
    if (scratch) {
        scratch->remove();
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

// Keys go to the window, where the program's key-state feeder sees them.
void SendKey(QEvent::Type type, int key, quint32 nativeVirtualKey = 0) {
    QKeyEvent event(type, key, Qt::NoModifier, 0, nativeVirtualKey, 0);
    QGuiApplication::sendEvent(TopWindow()->windowHandle(), &event);
}
constexpr quint32 kLeftControlKeysym = 0xFFE3;

QRgb FramebufferPixel(QPoint client) {
    const core::Framebuffer* framebuffer = core::GetFramebuffer(core::MainWindow());
    return 0xFF000000u | framebuffer->pixels[static_cast<std::size_t>(client.y()) * framebuffer->width + client.x()];
}

QByteArray ShownHash(const QRect& rect) {
    const QImage shown = Client()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(shown.constBits()), shown.sizeInBytes()),
        QCryptographicHash::Sha256);
}

QAction* EntryItem() { return Items(Bar()).value(5); }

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
QByteArray viewBeforeWheel;
const QRect kViewRect(532, 10, 256, 512);
bool saveDialogSeen = false;

void BuildSteps() {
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
                     {"&Save View", State::Enabled, Check::Unchecked}});
        ExpectItems(Submenu(Bar(), 3), "Help",
                    {{"Show &Help", State::Enabled, Check::Unchecked}, {"&About", State::Enabled, Check::Unchecked}});
        // The spacer is the gap the editor measured.
        const QRect spacer = Bar()->actionGeometry(Items(Bar())[4]);
        Expect(spacer.width() == 270, "the spacer is " + std::to_string(spacer.width()) + " pixels wide");
        return true;
    }});

    steps.push_back({"the client area shows the framebuffer where the core places it", [] {
        Expect(Client()->size() == QSize(795, 535),
               "client area " + std::to_string(Client()->width()) + "x" + std::to_string(Client()->height()));
        Expect(Client()->mapToGlobal(QPoint(0, 0)) == CoreClientOrigin(), "the client area is not where the core has it");
        const QImage shown = Client()->grab().toImage();
        for (QPoint at : {QPoint(20, 20), QPoint(300, 400), QPoint(600, 300)}) {
            Expect(shown.pixel(at) == FramebufferPixel(at),
                   "pixel " + std::to_string(at.x()) + "," + std::to_string(at.y()) + " differs from the framebuffer");
        }
        swatchColor = FramebufferPixel(QPoint(20, 20));
        return true;
    }});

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

    steps.push_back({"Ctrl+F1 shows help over the whole screen", [] {
        if (attempts == 0) {
            windowBeforeHelp = TopWindow()->geometry().topLeft();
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
        SendKey(QEvent::KeyRelease, Qt::Key_Control, kLeftControlKeysym);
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
        Expect(Client()->mapToGlobal(QPoint(0, 0)) == CoreClientOrigin(), "the client area is not where the core has it");
        Expect(Items(Bar())[0]->isEnabled(), "Palette stays grayed after help");
        return true;
    }});

    steps.push_back({"Palette>Exit ends the program", [] {
        if (attempts == 0) {
            Items(Submenu(Bar(), 0))[3]->trigger();
        }
        return false;  // the program ends from here
    }});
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
    scratch->remove();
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
