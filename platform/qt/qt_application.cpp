#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <png.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/core/core.h"
#include "platform/qt/qt_backend.h"

// The program icon, included whole by icon_data.S.
extern "C" const unsigned char k2pal_icon_png[];
extern "C" const unsigned char k2pal_icon_png_end[];

namespace {

qtbackend::ExitObserver exitObserver = nullptr;
QSize desktopSize(1920, 1080);

// Qt's own arguments stay empty: everything on our command line is the
// editor's.
int qtArgc = 1;
char qtProgramName[] = "k2pal";
char* qtArgv[] = {qtProgramName, nullptr};

const char kNoDisplayHelp[] =
    "k2pal: no usable display found: the Kestrane 2 Palette Editor needs a desktop to show its window on.\n"
    "Run it from a desktop session, or on a virtual display:\n"
    "    xvfb-run -a k2pal [PALETTE-FILE]\n"
    "or without showing anything at all:\n"
    "    QT_QPA_PLATFORM=offscreen k2pal [PALETTE-FILE]\n";

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt ends the process with qFatal when it cannot reach the display named in
// DISPLAY; say what to do instead of a bare abort.
QtMessageHandler previousHandler = nullptr;
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n%s", message.toLocal8Bit().constData(), kNoDisplayHelp);
        std::fflush(stderr);
        _exit(1);
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

// Keys reach the key-state table only from the editor's main window and its
// menus. What is typed into a dialog stays there: Ctrl+V in the colour
// chooser's text field pastes text, not a palette entry, even though the
// editor polls its shortcuts inside the dialog's loop. Only the event the
// window itself receives is counted, not the copies that travel on to its
// widgets.
class KeyStateFeeder : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            watched->isWindowType() && qtbackend::KeysReachEditor(static_cast<QWindow*>(watched))) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key repeats as release and press; it stays down throughout.
            if (event->type() == QEvent::KeyRelease && key->isAutoRepeat()) {
                return false;
            }
            int virtualKey = qtbackend::VirtualKeyOf(key->key(), key->nativeScanCode(), key->nativeVirtualKey());
            if (virtualKey != 0) {
                core::KeyEvent(virtualKey, event->type() == QEvent::KeyPress);
            }
        }
        return false;
    }
};

// A thread running `work`, or none where none can be had.
template <typename Work>
std::thread StartThread(Work work) {
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        return std::thread();
    }
}

// The icon is decoded by libpng itself: Qt's image reader would first
// look through its image format plugins, a millisecond at start-up.
QIcon ProgramIcon() {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, k2pal_icon_png,
                                          static_cast<std::size_t>(k2pal_icon_png_end - k2pal_icon_png))) {
        return QIcon();
    }
    // Format_ARGB32's pixels are 0xAARRGGBB words, not premultiplied.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull() || !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()),
                                                 nullptr)) {
        png_image_free(&png);
        return QIcon();
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

namespace qtbackend {

void SetExitObserver(ExitObserver observer) { exitObserver = observer; }
ExitObserver CurrentExitObserver() { return exitObserver; }
QSize DesktopSize() { return desktopSize; }

void StartApplication(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.emplace_back(argv[i] ? argv[i] : "");
    }
    core::SetProcessArguments(arguments);

    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs(kNoDisplayHelp, stderr);
        std::exit(1);
    }

    if (argc > 0 && argv[0]) {
        qtArgv[0] = argv[0];
    }
    QApplication::setApplicationName("k2pal");
    // No display name: Qt would append it to every window title, and the
    // message boxes must be captioned exactly as the editor asks.
    QGuiApplication::setDesktopFileName("k2pal");
    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    // The menu bar is always the window's own. Asked for no native one from
    // the start, Qt does not look for a global menu service on the session
    // bus, which takes milliseconds at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The menu bar measures its text before the window can be shown, and
    // the first text measured makes Qt read the font configuration and
    // fill its font database: milliseconds each. Both are done on other
    // threads beforehand: the configuration while Qt connects to the
    // display, the database (whose functions are thread-safe) while the
    // window is made. Without the threads Qt does it all when first asked.
    std::thread configuration = StartThread([] { FcInit(); });
    auto* application = new QApplication(qtArgc, qtArgv);  // lives until the process ends
    if (configuration.joinable()) {
        configuration.join();
    }
    if (std::thread database = StartThread([] { QFontDatabase::families(); }); database.joinable()) {
        database.detach();
    }
    // Showing the first widget makes Qt's accessibility bridge connect to
    // the session bus and wait for the connection: milliseconds, more where
    // there is no bus and the D-Bus library first tries to start one. The
    // connection, shared by all threads, is made on a thread of its own
    // while the window is made, and the bridge finds it ready.
    if (std::thread bus = StartThread([] { QDBusConnection::sessionBus(); }); bus.joinable()) {
        bus.detach();
    }
    qInstallMessageHandler(previousHandler);

    application->setQuitOnLastWindowClosed(false);
    InstallApplicationStyle();
    application->setWindowIcon(ProgramIcon());
    application->installEventFilter(new KeyStateFeeder);
    // Keys held while the editor loses the keyboard, to another program or
    // to one of its dialogs, would stay down forever: their release goes
    // elsewhere.
    QObject::connect(application, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            core::ReleaseAllKeys();
        }
    });
    QObject::connect(application, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
        if (!qtbackend::KeysReachEditor(window)) {
            core::ReleaseAllKeys();
        }
    });

    // The desktop window is the primary screen, also after it changes.
    auto followScreen = [](QScreen* screen) {
        if (!screen) {
            return;
        }
        desktopSize = screen->geometry().size();
        core::SetDesktopSize(desktopSize.width(), desktopSize.height());
        QObject::connect(screen, &QScreen::geometryChanged, screen, [screen](const QRect& geometry) {
            if (screen == QGuiApplication::primaryScreen()) {
                desktopSize = geometry.size();
                core::SetDesktopSize(desktopSize.width(), desktopSize.height());
            }
        });
    };
    core::SetDesktopSize(desktopSize.width(), desktopSize.height());
    followScreen(QGuiApplication::primaryScreen());
    QObject::connect(application, &QGuiApplication::primaryScreenChanged, followScreen);
    LoopDriver::Instance();
}

}  // namespace qtbackend
