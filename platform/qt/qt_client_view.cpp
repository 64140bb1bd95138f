#include "platform/qt/qt_client_view.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/core/core.h"
#include "platform/qt/qt_backend.h"

namespace qtbackend {
namespace {

const QColor kBackground = QColor::fromRgb(static_cast<QRgb>(core::kButtonFaceColor));

}  // namespace

ClientView::ClientView(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName("k2palClient");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    presenter_ = X11Presenter::Create();
    if (presenter_) {
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

QPaintEngine* ClientView::paintEngine() const { return presenter_ ? nullptr : QWidget::paintEngine(); }

// Whether the widget draws itself, looked at on every drawing (a new
// screen may scale it; the presenter keeps its answer for each window).
// Where its window cannot take our pixels as they are (a scaled screen,
// another kind of visual), Qt draws it from then on.
bool ClientView::DrawsItself() {
    if (!presenter_) {
        return false;
    }
    // Without a window yet there is nothing to draw on, nor to look at.
    const auto id = static_cast<unsigned>(internalWinId());
    if (id == 0 || (devicePixelRatioF() == 1.0 && presenter_->Accepts(id))) {
        return true;
    }
    presenter_.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
    return false;
}

bool ClientView::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange && presenter_) {
        presenter_->Ask(static_cast<unsigned>(internalWinId()));
    }
    return QWidget::event(event);
}

// Whether pixels sent now can be seen. A window shown for the first time
// takes them at once: without a window manager it is on the screen as soon
// as the server maps it, and with one the server drops them until then and
// the window is drawn whole when it gets there. A window that was on the
// screen and is not (minimised) is drawn when it comes back.
bool ClientView::OnScreen() {
    if (internalWinId() == 0 || !windowHandle()) {
        return false;
    }
    if (windowHandle()->isExposed()) {
        exposed_ = true;
        return true;
    }
    return !exposed_ && isVisible();
}

void ClientView::DrawDirectly(const QRegion& region) {
    if (!OnScreen()) {
        return;
    }
    ReportPath(true);
    const auto id = static_cast<unsigned>(internalWinId());
    const QRect shown = image_.rect();
    for (const QRect& rect : region) {
        presenter_->Put(id, image_, rect & shown);
        for (const QRect& outside : QRegion(rect).subtracted(QRegion(shown))) {
            presenter_->Fill(id, outside, kBackground.rgb());
        }
    }
    presenter_->Send();
}

void ClientView::FollowFramebufferSize() {
    if (Bind()) {
        update();
    }
}

void ClientView::TakePainted(const RECT& painted) {
    if (Bind()) {
        update();
        return;
    }
    const QRect rect =
        QRect(QPoint(painted.left, painted.top), QPoint(painted.right - 1, painted.bottom - 1)) & image_.rect();
    if (rect.isEmpty()) {
        return;
    }
    if (DrawsItself()) {
        DrawDirectly(QRegion(rect));
    } else {
        update(rect);
    }
}

// A point of Qt's screen as the core counts it (they differ on Wayland).
POINT ClientView::ScreenPoint(const QPointF& global) const {
    const QPoint p = global.toPoint() + CoreToQtOffset(window_);
    return POINT{p.x(), p.y()};
}

void ClientView::Wheel(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        return;
    }
    if ((delta > 0) != (wheelRest_ > 0)) {
        wheelRest_ = 0;
    }
    wheelRest_ += delta;
    const POINT at = ScreenPoint(event->globalPosition());
    // One message per notch, as the system sends them.
    while (wheelRest_ >= WHEEL_DELTA) {
        core::PostMouseWheel(window_, 1, at);
        wheelRest_ -= WHEEL_DELTA;
    }
    while (wheelRest_ <= -WHEEL_DELTA) {
        core::PostMouseWheel(window_, -1, at);
        wheelRest_ += WHEEL_DELTA;
    }
    event->accept();
}

void ClientView::paintEvent(QPaintEvent* event) {
    // image_ must never show memory the core has let go of since the last
    // present; if the pixels moved, all of them are drawn again.
    if (Bind()) {
        update();
    }
    if (presenter_) {
        if (DrawsItself()) {
            DrawDirectly(event->region());
        }
        return;
    }
    ReportPath(false);
    QPainter painter(this);
    const QRect shown = image_.rect();
    for (const QRect& rect : event->region()) {
        const QRect inside = rect & shown;
        if (!inside.isEmpty()) {
            painter.drawImage(inside.topLeft(), Opaque(inside), QRect(QPoint(0, 0), inside.size()));
        }
        for (const QRect& outside : QRegion(rect).subtracted(QRegion(shown))) {
            painter.fillRect(outside, kBackground);
        }
    }
}

// Qt takes a Format_RGB32 pixel as 0xFFRRGGBB and may copy its top byte as
// it is: onto a surface with an alpha channel (Wayland's) the framebuffer's
// 0x00 would make the client area transparent. The rectangle is copied
// with that byte set first.
const QImage& ClientView::Opaque(const QRect& rect) {
    if (opaque_.width() < rect.width() || opaque_.height() < rect.height()) {
        opaque_ = QImage(std::max(opaque_.width(), rect.width()), std::max(opaque_.height(), rect.height()),
                         QImage::Format_RGB32);
    }
    for (int y = 0; y < rect.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(image_.constScanLine(rect.top() + y)) + rect.left();
        auto* to = reinterpret_cast<quint32*>(opaque_.scanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            to[x] = from[x] | 0xFF000000u;
        }
    }
    return opaque_;
}

// Which way the client area is drawn, on standard error when
// K2PAL_REPORT_DRAWING is set, once and again whenever it changes: the
// tests of each way check that they see the one they mean to.
void ClientView::ReportPath(bool drawsItself) {
    static const bool wanted = qEnvironmentVariableIsSet("K2PAL_REPORT_DRAWING");
    const int path = drawsItself ? 1 : 2;
    if (wanted && reportedPath_ != path) {
        reportedPath_ = path;
        std::fprintf(stderr, "k2pal: the client area is drawn %s (%s)\n",
                     drawsItself ? "directly on the X server" : "by Qt",
                     QGuiApplication::platformName().toUtf8().constData());
        std::fflush(stderr);
    }
}

void ClientView::mouseMoveEvent(QMouseEvent* event) {
    if (systemMove_) {
        // The compositor has the pointer; a move without the button means
        // its move is over.
        if (!(event->buttons() & Qt::LeftButton)) {
            EndSystemMove();
        }
        return;
    }
    // Qt reports moves only while a button is held, which is when the editor
    // looks at them (dragging and panning), wherever the cursor is.
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton)) {
        Post(WM_MOUSEMOVE, ScreenPoint(event->globalPosition()));
    }
}

void ClientView::Button(QMouseEvent* event, bool down) {
    if (systemMove_) {
        EndSystemMove();
        if (!down && event->button() == Qt::LeftButton) {
            return;  // the release that ended the move, sent already
        }
    }
    buttonsHeld_ = (event->buttons() & (Qt::LeftButton | Qt::RightButton)) != 0;
    leftHeld_ = (event->buttons() & Qt::LeftButton) != 0;
    UINT message = 0;
    if (event->button() == Qt::LeftButton) {
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    } else if (event->button() == Qt::RightButton) {
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    }
    if (message != 0) {
        const POINT at = ScreenPoint(event->globalPosition());
        if (message == WM_LBUTTONDOWN) {
            pressPoint_ = at;
        }
        Post(message, at);
    }
}

void ClientView::Post(UINT message, POINT at) {
    lastPoint_ = at;
    if (message == WM_MOUSEMOVE) {
        core::PostMouseMove(window_, at);
    } else {
        core::PostMouseButton(window_, message, at);
    }
}

// Asked at the first move the editor makes of the window, never at the
// press: a press and release on one pixel stays a click.
void ClientView::StartSystemMove() {
    if (systemMove_ || !leftHeld_ || !CompositorPlaces()) {
        return;
    }
    // From here the pointer is the compositor's, also where it declines
    // (no seat to move with): the window stays, and the release, or the
    // pointer coming back, ends the drag all the same.
    systemMove_ = true;
    if (QWindow* top = window()->windowHandle()) {
        top->startSystemMove();
    }
}

void ClientView::EndSystemMove() {
    if (!systemMove_) {
        return;
    }
    systemMove_ = false;
    buttonsHeld_ = leftHeld_ = false;
    // The pointer is where it was in the window, which the editor moved by
    // its first step: the last point posted, away from the press point.
    POINT at = lastPoint_;
    if (at.x == pressPoint_.x && at.y == pressPoint_.y) {
        ++at.x;
    }
    Post(WM_LBUTTONUP, at);
}

// Points image_ at the framebuffer's pixels; true when they moved or changed
// size (the help overlay), so that everything is drawn again.
bool ClientView::Bind() {
    const core::Framebuffer* framebuffer = core::GetFramebuffer(window_);
    const bool whole = framebuffer && framebuffer->width > 0 && framebuffer->height > 0 &&
                       framebuffer->pixels.size() >=
                           static_cast<std::size_t>(framebuffer->width) * static_cast<std::size_t>(framebuffer->height);
    const auto* pixels = whole ? reinterpret_cast<const uchar*>(framebuffer->pixels.data()) : nullptr;
    if (pixels == image_.constBits() &&
        (!whole || (framebuffer->width == image_.width() && framebuffer->height == image_.height()))) {
        return false;
    }
    // A QImage made over const memory never writes to it nor copies it.
    image_ = whole ? QImage(pixels, framebuffer->width, framebuffer->height, framebuffer->width * 4,
                            QImage::Format_RGB32)
                   : QImage();
    return true;
}

}  // namespace qtbackend
