// The client area of the desktop window: the core's framebuffer shown as it
// is, and the mouse and wheel passed to the core in screen coordinates.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/qt/x11_presenter.h"
#include "platform/win32.h"

class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace qtbackend {

// The core's framebuffer itself, seen through a QImage over the same memory
// (0x00RRGGBB is Format_RGB32's layout but for the top byte, which only the
// X server ignores). On X11 the widget is a window of its own that draws
// itself: each painted rectangle goes from the core's pixels straight to the
// X server, at once (x11_presenter.h). Elsewhere (Wayland, a scaled
// screen, another depth) Qt draws just that rectangle, in its next paint,
// from an opaque copy. Framebuffer pixel (0, 0) is the widget's top-left
// corner, in the help overlay too.
class ClientView : public QWidget {
public:
    ClientView(HWND window, QWidget* parent);

    // Follows the framebuffer when its size or its memory changed.
    void FollowFramebufferSize();
    void TakePainted(const RECT& painted);
    bool ButtonsHeld() const { return buttonsHeld_; }
    // The editor moves the window while the left button is held: where the
    // compositor places windows (Wayland), it is asked to move this one
    // with the pointer instead; the mouse is its own until the move ends.
    void StartSystemMove();
    // The compositor's move ended (the pointer came back to the window):
    // the drag ends as a release away from the press point does.
    void EndSystemMove();
    // Wheel notches, from over the client area or the menu bar.
    void Wheel(QWheelEvent* event);

    // Null while the widget draws itself: Qt's painters stay away.
    QPaintEngine* paintEngine() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { Button(event, true); }
    // Without double-click messages, the second press of a double click is
    // just another press.
    void mouseDoubleClickEvent(QMouseEvent* event) override { Button(event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override { Button(event, false); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override { Wheel(event); }

private:
    void Button(QMouseEvent* event, bool down);
    void Post(UINT message, POINT at);
    POINT ScreenPoint(const QPointF& global) const;
    bool Bind();
    bool DrawsItself();
    bool OnScreen();
    void DrawDirectly(const QRegion& region);
    const QImage& Opaque(const QRect& rect);
    void ReportPath(bool drawsItself);

    HWND window_;
    QImage image_;
    QImage opaque_;  // the rectangle Qt draws, with every pixel's top byte set
    std::unique_ptr<X11Presenter> presenter_;  // null: Qt draws the widget
    int wheelRest_ = 0;
    bool buttonsHeld_ = false;
    bool leftHeld_ = false;
    bool systemMove_ = false;  // the compositor moves the window
    POINT pressPoint_{};       // the last left press and the last point posted
    POINT lastPoint_{};
    bool exposed_ = false;  // the window has been on the screen
    int reportedPath_ = 0;  // 0 none yet, 1 directly, 2 by Qt
};

}  // namespace qtbackend
