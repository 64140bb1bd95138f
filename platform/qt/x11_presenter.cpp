/*
 * Sends the core's pixels to X windows through xcb, but only when the server stores depth-24
 * pixels exactly as Format_RGB32 does. Create checks the connection and the pixmap formats. Ask
 * sends a window's geometry and attribute questions early, and Accepts collects the answers,
 * keeping the verdict for one window. Put and Fill only queue requests on one graphics context
 * made when first needed, and Send flushes them to the server.
 */
#include "platform/qt/x11_presenter.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace qtbackend {
namespace {

constexpr std::uint8_t kDepth = 24;
constexpr std::size_t kPutImageHeader = 24;  // bytes before a PutImage request's data

// The pixels of depth 24 are 32 bits each, rows padded to 32 bits, stored
// least significant byte first: exactly a Format_RGB32 row on this machine.
bool StoresPixelsAsWeDo(const xcb_setup_t* setup) {
    // This byte order covers every pixmap format, so a most-significant-first server would swap
    // each pixel's bytes.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    // Only the first depth-24 format decides; a server with no depth-24 format gets no presenter.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == kDepth) {
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
        }
    }
    return false;
}

// A visual whose pixel is 0x00RRGGBB.
bool IsRgbVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id) {
                    // The search ends at the first visual with this id; a wrong depth or wrong
                    // masks there answer false.
                    return depth.data->depth == kDepth && visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           visual.data->red_mask == 0xFF0000u && visual.data->green_mask == 0xFF00u &&
                           visual.data->blue_mask == 0xFFu;
                }
            }
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::Create() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) ||
        !StoresPixelsAsWeDo(xcb_get_setup(connection))) {
        return nullptr;
    }
    return std::unique_ptr<X11Presenter>(new X11Presenter(connection));
}

X11Presenter::X11Presenter(xcb_connection_t* connection)
    : connection_(connection),
      maxRequestBytes_(static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4) {}

void X11Presenter::Ask(unsigned window) {
    if (window == 0 || window == askedWindow_ || window == checkedWindow_) {
        return;
    }
    // A question asked before and not taken stays unanswered: xcb drops
    // the reply when it comes.
    if (askedWindow_ != 0) {
        xcb_discard_reply(connection_, geometryQuestion_);
        xcb_discard_reply(connection_, attributesQuestion_);
    }
    askedWindow_ = window;
    // Only the sequence numbers are kept; Accepts rebuilds the cookies from them.
    geometryQuestion_ = xcb_get_geometry(connection_, window).sequence;
    attributesQuestion_ = xcb_get_window_attributes(connection_, window).sequence;
}

bool X11Presenter::Accepts(unsigned window) {
    if (window == 0) {
        return false;
    }
    if (window == checkedWindow_) {
        return checkedAccepts_;
    }
    Ask(window);
    // Both calls block until their replies arrive. A failed request gives null, and the window is
    // then refused.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry_cookie_t{geometryQuestion_}, nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes_cookie_t{attributesQuestion_}, nullptr);
    // The pending questions are answered now, so a later Ask must not discard them.
    askedWindow_ = 0;
    // The cache holds one window: checking another replaces it, so alternating between two windows
    // asks the server each time.
    checkedWindow_ = window;
    checkedAccepts_ = geometry != nullptr && attributes != nullptr && geometry->depth == kDepth &&
                      IsRgbVisual(xcb_get_setup(connection_), attributes->visual);
    std::free(geometry);
    std::free(attributes);
    return checkedAccepts_;
}

unsigned X11Presenter::Context(unsigned window) {
    // The context is made against the first window it is asked for and reused for all later ones.
    // X lets a context serve only drawables of the same root and depth.
    if (context_ == 0) {
        context_ = xcb_generate_id(connection_);
        const std::uint32_t noExposures = 0;
        // With exposures off, no GraphicsExpose or NoExpose events come back for drawing done with
        // this context.
        xcb_create_gc(connection_, context_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return context_;
}

void X11Presenter::Put(unsigned window, const QImage& image, const QRect& rect) {
    const QRect area = rect & image.rect();
    if (area.isEmpty() || image.format() != QImage::Format_RGB32) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * 4;
    // Rows that are whole image rows lie one after another already.
    const bool packed = area.width() == image.width() && static_cast<std::size_t>(image.bytesPerLine()) == rowBytes;
    // With a 65535-word limit, (262140 - 24) / 3200 gives 81 rows per request. A row larger than
    // the limit still gets one row per request.
    const int rowsPerRequest =
        static_cast<int>(std::max<std::size_t>(1, (maxRequestBytes_ - kPutImageHeader) / rowBytes));
    const xcb_gcontext_t context = Context(window);
    for (int top = area.top(); top <= area.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.bottom() + 1 - top);
        const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
        // A packed area spans the whole width, so its left edge is 0.
        const uchar* data = image.constScanLine(top) + (packed ? 0 : static_cast<std::size_t>(area.left()) * 4);
        if (!packed) {
            // rows_ is kept between calls and only grows, so repeated narrow rectangles do not
            // reallocate.
            rows_.resize(bytes);
            for (int row = 0; row < rows; ++row) {
                std::memcpy(rows_.data() + rowBytes * static_cast<std::size_t>(row),
                            image.constScanLine(top + row) + static_cast<std::size_t>(area.left()) * 4, rowBytes);
            }
            data = rows_.data();
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context, static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(area.left()),
                      static_cast<std::int16_t>(top), 0, kDepth, static_cast<std::uint32_t>(bytes), data);
    }
}

void X11Presenter::Fill(unsigned window, const QRect& rect, QRgb colour) {
    if (rect.isEmpty()) {
        return;
    }
    const xcb_gcontext_t context = Context(window);
    // The alpha byte is dropped, leaving the 0x00RRGGBB value that an accepted visual takes as its
    // pixel.
    const std::uint32_t pixel = colour & 0x00FFFFFFu;
    xcb_change_gc(connection_, context, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t box{static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                              static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())};
    xcb_poly_fill_rectangle(connection_, window, context, 1, &box);
}

void X11Presenter::Send() { xcb_flush(connection_); }

}  // namespace qtbackend
