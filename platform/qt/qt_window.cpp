// The real window of a core window: a fixed-size top-level with the menu bar
// above the client widget (qt_client_view.cpp) that shows the core's
// framebuffer. The window's place is kept equal to the core's rectangle, so
// that GetCursorPos and ScreenToClient agree with what the user sees.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenuBar>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <xcb/xcb.h>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_client_view.h"

namespace qtbackend {
namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

bool CoversScreen(const RECT& rect, QSize desktop) {
    return rect.left <= 0 && rect.top <= 0 && rect.right >= desktop.width() && rect.bottom >= desktop.height();
}

QRect ScreenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(QPoint(0, 0), DesktopSize());
}

// Runs the events (user input waits) until the condition holds or the time
// is up.
template <typename Condition>
void WaitUntil(Condition condition, int milliseconds) {
    if (condition()) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (condition() || clock.elapsed() >= milliseconds) {
            loop.quit();
        }
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class TopWindow : public QWidget {
public:
    explicit TopWindow(HWND window) : QWidget(nullptr, kWindowFlags), window_(window) {
        setObjectName("k2palWindow");
        setAcceptDrops(true);
        bar_ = new QMenuBar(this);
        bar_->setNativeMenuBar(false);
        // The client view alone has an X window of its own (on X11): in a
        // plain holder, so that its siblings, the menu bar and its menus,
        // do not get one too.
        holder_ = new QWidget(this);
        view_ = new ClientView(window, holder_);
        clock_.start();
        if (const core::WindowInfo* info = core::GetWindowInfo(window)) {
            setWindowTitle(QString::fromUtf8(info->caption));
            if (info->menuBar) {
                AttachMenuBar(info->menuBar, bar_, window);
            }
        }
    }

    void Present(const RECT& painted) {
        if (!gone_) {
            view_->TakePainted(painted);
        }
    }

    // The menu bar's height in a window of this width.
    int BarHeightFor(int width) {
        bar_->resize(width, std::max(bar_->height(), 1));
        const int height = bar_->heightForWidth(width);
        return height > 0 ? height : bar_->sizeHint().height();
    }

    // Puts the real window where the core's record says, at its size, shown
    // or hidden as recorded.
    void FollowCore() {
        const core::WindowInfo* info = core::GetWindowInfo(window_);
        if (gone_) {
            return;
        }
        if (!info || !info->alive) {
            hide();
            return;
        }
        view_->FollowFramebufferSize();
        if (CoversScreen(info->rect, DesktopSize())) {
            Cover();
        } else {
            Uncover(info->rect);
        }
        if (info->visible && !isVisible()) {
            ShowNow();
        } else if (!info->visible && isVisible()) {
            hide();
        }
    }

    // Shows the window, activated. The help overlay waits (briefly) until
    // the window is on the screen, so that it can be made full screen; any
    // other window is drawn when it gets there.
    void ShowNow() {
        show();
        raise();
        activateWindow();
        if (covering_) {
            WaitUntil([this] { return windowHandle() && windowHandle()->isExposed(); }, 500);
            RequestFullScreen();
        }
    }

    // The client area's top-left corner as Qt counts screen points.
    QPoint ClientOrigin() const { return view_->mapToGlobal(QPoint(0, 0)); }

    // This window's X window was destroyed by someone else.
    bool IsNativeWindow(WId id) const { return testAttribute(Qt::WA_WState_Created) && internalWinId() == id; }
    bool Gone() const { return gone_; }
    void DestroyedOutside() {
        gone_ = true;
        // Our dialogs and popups lose their owner: they end as if cancelled,
        // so that the editor's loops unwind to where the window can go.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                dialog->reject();
            }
        }
        core::WindowDestroyedOutside(window_);
    }

protected:
    // The wheel zooms wherever the cursor is, over the menu bar too.
    void wheelEvent(QWheelEvent* event) override { view_->Wheel(event); }

    void dragEnterEvent(QDragEnterEvent* event) override { TakeDrag(gone_ ? nullptr : window_, event); }
    void dragMoveEvent(QDragMoveEvent* event) override { TakeDrag(gone_ ? nullptr : window_, event); }
    void dropEvent(QDropEvent* event) override { TakeDrop(gone_ ? nullptr : window_, event); }

    void closeEvent(QCloseEvent* event) override {
        // The editor decides: it may ask to save first, or stay open.
        event->ignore();
        core::PostClose(window_);
    }

    // The pointer comes back to the window when the compositor's move of
    // it ends.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            view_->EndSystemMove();
        }
        return QWidget::event(event);
    }

    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        ReportUserMove();
    }

private:
    // The help overlay: full screen in the window manager's sense, the menu
    // bar at the top and the client area below it. The core's record was
    // given this shape by PlaceWindow, so the framebuffer's top-left pixel
    // is the client area's.
    void Cover() {
        const QRect area = ScreenArea();
        LayOut(area.width(), area.height());
        covering_ = true;
        if (!isFullScreen()) {
            setGeometry(area);
            RequestFullScreen();
        }
    }

    // The full-screen state is asked of the window manager only while it
    // manages the window: a hidden window's state is dropped when the window
    // manager withdraws it, which may happen after the request. Moving or
    // resizing a window ends the state, so nothing follows it.
    void RequestFullScreen() {
        if (covering_ && !isFullScreen() && isVisible() && windowHandle() && windowHandle()->isExposed()) {
            setWindowState(windowState() | Qt::WindowFullScreen);
        }
    }

    // The window at the core's place: its client area exactly where the
    // core has it, the menu bar above.
    void Uncover(const RECT& rect) {
        const core::WindowInfo* info = core::GetWindowInfo(window_);
        const core::FrameInsets frame = info ? info->frame : core::FrameInsets{};
        if (covering_) {
            covering_ = false;
            setWindowState(windowState() & ~Qt::WindowFullScreen);
            placed_ = false;
        }
        const int width = std::max(1, int(rect.right - rect.left) - frame.left - frame.right);
        const int height = std::max(1, int(rect.bottom - rect.top) - frame.top - frame.bottom);
        const int barHeight = LayOut(width, -height);
        const QPoint target = QPoint(rect.left + frame.left, rect.top + frame.top) - QPoint(0, barHeight);
        if (!placed_ || geometry().topLeft() != target) {
            // The editor drags the window: a compositor that places the
            // windows moves it itself (Qt keeps the place asked for, so
            // that points on the screen stay those the core computes).
            if (placed_) {
                view_->StartSystemMove();
            }
            placed_ = true;
            requests_.push_back({target, clock_.elapsed()});
            setGeometry(QRect(target, size()));
        }
    }

    // Lays out the menu bar and the client widget in a window of this width.
    // A positive height is the whole window's, a negative one the client
    // area's. Returns the menu bar's height.
    int LayOut(int width, int height) {
        const int barHeight = BarHeightFor(width);
        const int clientHeight = height < 0 ? -height : std::max(1, height - barHeight);
        setFixedSize(width, barHeight + clientHeight);
        bar_->setGeometry(0, 0, width, barHeight);
        holder_->setGeometry(0, barHeight, width, clientHeight);
        view_->setGeometry(0, 0, width, clientHeight);
        return barHeight;
    }

    // The window manager moved the window (or placed it when it was shown):
    // the core follows. Moves we asked for ourselves arrive late while the
    // editor drags the window, so they are recognised and skipped.
    void ReportUserMove() {
        if (gone_ || covering_ || !isVisible() || view_->ButtonsHeld() || CompositorPlaces()) {
            return;
        }
        const qint64 now = clock_.elapsed();
        while (!requests_.empty() && now - requests_.front().time > 1000) {
            requests_.pop_front();
        }
        const QPoint at = geometry().topLeft();
        for (const Request& request : requests_) {
            if (request.position == at) {
                return;
            }
        }
        const core::WindowInfo* info = core::GetWindowInfo(window_);
        if (!info) {
            return;
        }
        const QPoint client = view_->mapTo(this, QPoint(0, 0));
        const int x = at.x() + client.x() - info->frame.left;
        const int y = at.y() + client.y() - info->frame.top;
        if (x != info->rect.left || y != info->rect.top) {
            core::WindowMovedByUser(window_, x, y);
        }
    }

    struct Request {
        QPoint position;
        qint64 time;
    };

    HWND window_;
    QMenuBar* bar_;
    QWidget* holder_;
    ClientView* view_;
    bool covering_ = false;
    bool placed_ = false;
    bool gone_ = false;
    std::deque<Request> requests_;
    QElapsedTimer clock_;
};

std::unordered_map<HWND, TopWindow*> windows;

TopWindow* Find(HWND window) {
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second;
}

// Platforms without window opacity (Wayland) only complain about a change; a fade
// still takes its time there.
void SetOpacity(QWidget* widget, double opacity) {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") && !CompositorPlaces()) {
        widget->setWindowOpacity(opacity);
    }
}

void Fade(QWidget* widget, double from, double to, DWORD milliseconds) {
    SetOpacity(widget, from);
    if (milliseconds > 0) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer step;
        step.setTimerType(Qt::PreciseTimer);
        step.setInterval(15);
        QObject::connect(&step, &QTimer::timeout, [&] {
            const double done = std::min(1.0, static_cast<double>(clock.elapsed()) / milliseconds);
            SetOpacity(widget, from + (to - from) * done);
            if (done >= 1.0) {
                loop.quit();
            }
        });
        step.start();
        // The system's animation takes no input meanwhile; it waits in the queue.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    SetOpacity(widget, to);
}

// On X11 another program (or the window manager) can destroy our window
// outright; Qt carries on without it, so we watch for that ourselves.
class OutsideDestructionWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) {
            return false;
        }
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        for (auto& [handle, top] : windows) {
            // The id is still the widget's own: Qt did not destroy it itself.
            if (!top->Gone() && top->IsNativeWindow(static_cast<WId>(destroyed->window))) {
                top->DestroyedOutside();
            }
        }
        return false;
    }
};

void WatchForOutsideDestruction() {
    static bool installed = false;
    if (!installed && QGuiApplication::platformName() == QLatin1String("xcb")) {
        installed = true;
        QCoreApplication::instance()->installNativeEventFilter(new OutsideDestructionWatch);  // lives until the end
    }
}

}  // namespace

QWidget* TopLevelFor(HWND window) { return Find(window); }

bool CompositorPlaces() {
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}

QPoint CoreToQtOffset(HWND window) {
    const TopWindow* top = Find(window);
    const core::WindowInfo* info = core::GetWindowInfo(window);
    if (!CompositorPlaces() || !top || !info) {
        return QPoint();
    }
    return QPoint(info->rect.left + info->frame.left, info->rect.top + info->frame.top) - top->ClientOrigin();
}

QWidget* DialogParentFor(HWND owner) {
    TopWindow* window = Find(owner);
    return window && !window->Gone() && window->isVisible() ? window : nullptr;
}

bool KeysReachEditor(const QWindow* window) {
    if (!window) {
        return false;
    }
    const TopWindow* main = Find(core::MainWindow());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return (main && widget == main) || IsEditorMenu(widget);
        }
    }
    return false;
}

void MenuBarChanged(HWND owner) {
    if (TopWindow* window = Find(owner)) {
        window->FollowCore();
    }
}

}  // namespace qtbackend

namespace backend {

void WindowCreated(HWND window) {
    if (qtbackend::Find(window)) {
        return;
    }
    qtbackend::WatchForOutsideDestruction();
    auto* top = new qtbackend::TopWindow(window);  // lives until the process ends
    qtbackend::windows[window] = top;
    top->FollowCore();
}

void PlaceWindow(HWND window, RECT* outer, core::FrameInsets* frame) {
    // A window asked to cover the screen is shown full screen, the menu bar
    // at the top. Its client area starts below the menu bar and reaches as
    // far past the screen's bottom edge, so that the area from the client's
    // top-left corner to its bottom-right corner taken as a screen point is
    // exactly the part of the screen below the menu bar.
    qtbackend::TopWindow* top = qtbackend::Find(window);
    if (!top || !qtbackend::CoversScreen(*outer, qtbackend::DesktopSize())) {
        return;
    }
    const QRect area = qtbackend::ScreenArea();
    const int bar = top->BarHeightFor(area.width());
    *outer = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height() + bar};
    *frame = core::FrameInsets{0, bar, 0, 0};
}

void WindowShown(HWND window, bool) {
    if (qtbackend::TopWindow* top = qtbackend::Find(window)) {
        top->FollowCore();
    }
}

void WindowGeometryChanged(HWND window) {
    if (qtbackend::TopWindow* top = qtbackend::Find(window)) {
        top->FollowCore();
    }
}

void Present(HWND window, const RECT& painted) {
    if (qtbackend::TopWindow* top = qtbackend::Find(window)) {
        top->Present(painted);
    }
}

BOOL AnimateWindow(HWND window, DWORD milliseconds, DWORD flags) {
    // The core keeps the visible flag; the real window follows here.
    qtbackend::TopWindow* top = qtbackend::Find(window);
    if (!top) {
        return TRUE;
    }
    qtbackend::LoopDriver& driver = qtbackend::LoopDriver::Instance();
    driver.BeginAnimation();
    if (flags & AW_HIDE) {
        if (top->isVisible()) {
            qtbackend::Fade(top, 1.0, 0.0, milliseconds);
        }
        top->hide();
        qtbackend::SetOpacity(top, 1.0);
    } else {
        // The window fades in with what it is about to show, as the system
        // has the window draw itself before the fade.
        core::PaintNow(window);
        qtbackend::SetOpacity(top, 0.0);
        top->FollowCore();
        top->ShowNow();
        qtbackend::Fade(top, 0.0, 1.0, milliseconds);
    }
    driver.EndAnimation();
    return TRUE;
}

}  // namespace backend
