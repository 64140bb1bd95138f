// Puts the core's pixels straight on an X window. On X11 the client view
// draws itself this way instead of through Qt's backing store: a peon's turn
// then costs one PutImage of its rectangle, with no paint event, no painter
// and no round trip to the X server.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace qtbackend {

class X11Presenter {
public:
    // A presenter, or null where the pixels cannot go as they are: not on
    // X11, or a screen whose 24-bit pixels are not 0x00RRGGBB stored
    // little-endian in 32 bits, the framebuffer's own layout.
    static std::unique_ptr<X11Presenter> Create();

    // Whether `window` (a native window id) can take our pixels: a window
    // of depth 24 with a 0x00RRGGBB visual. Ask sends the question as soon as
    // the window exists; Accepts takes the answer (asking first if need be),
    // by the time the window is drawn it is there, with no wait.
    void Ask(unsigned window);
    bool Accepts(unsigned window);

    // Copies rectangle `rect` of `image` (Format_RGB32) to the same place in
    // `window`, and fills `rect` of it with `colour`. Both only queue the
    // requests; Send hands them to the server.
    void Put(unsigned window, const QImage& image, const QRect& rect);
    void Fill(unsigned window, const QRect& rect, QRgb colour);
    void Send();

private:
    explicit X11Presenter(xcb_connection_t* connection);
    unsigned Context(unsigned window);

    xcb_connection_t* connection_;
    unsigned context_ = 0;  // one graphics context for every window of depth 24
    unsigned askedWindow_ = 0;
    unsigned geometryQuestion_ = 0;  // the sequence numbers of the two questions
    unsigned attributesQuestion_ = 0;
    unsigned checkedWindow_ = 0;
    bool checkedAccepts_ = false;
    std::size_t maxRequestBytes_;
    std::vector<uchar> rows_;  // a rectangle narrower than the image, packed
};

}  // namespace qtbackend
