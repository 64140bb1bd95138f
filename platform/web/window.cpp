// The editor's main window as the page shows it: a canvas of the client
// size under the HTML menu bar. The page is the screen: the window stays
// where it was created (a press and drag on the page moves nothing), and a
// window asked to cover the screen covers the page.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/core.h"
#include "platform/web/bridge.h"

namespace {

bool covering = false;
std::vector<std::uint32_t> rgba;  // one present's pixels as RGBA, reused

bool IsMain(HWND window) { return window != nullptr && window == core::MainWindow(); }

bool CoversPage(const RECT& rect) {
    const int width = k2pal_page_viewport_width();
    const int height = k2pal_page_viewport_height();
    return rect.left <= 0 && rect.top <= 0 && rect.right >= width && rect.bottom >= height;
}

void FollowCore(HWND window) {
    const core::WindowInfo* info = core::GetWindowInfo(window);
    if (!info) return;
    const int width = std::max(1, int(info->rect.right - info->rect.left) - info->frame.left - info->frame.right);
    const int height = std::max(1, int(info->rect.bottom - info->rect.top) - info->frame.top - info->frame.bottom);
    k2pal_page_layout(width, height, covering ? 1 : 0, info->visible ? 1 : 0);
}

}  // namespace

namespace web {

POINT ClientOrigin() {
    const core::WindowInfo* info = core::GetWindowInfo(core::MainWindow());
    if (!info) return POINT{0, 0};
    return POINT{info->rect.left + info->frame.left, info->rect.top + info->frame.top};
}

}  // namespace web

namespace backend {

// The window only the main window exists as on the page; the editor makes
// no other.
void WindowCreated(HWND window) {
    if (IsMain(window)) FollowCore(window);
}

void PlaceWindow(HWND window, RECT* outer, core::FrameInsets* frame) {
    if (!IsMain(window) && core::MainWindow() != nullptr) return;
    if (CoversPage(*outer)) {
        // As on the desktop: the menu bar at the top of the page, the client
        // area below it, exactly the rest of the page.
        const int bar = k2pal_page_menu_bar_height();
        *outer = RECT{0, 0, k2pal_page_viewport_width(), k2pal_page_viewport_height() + bar};
        *frame = core::FrameInsets{0, bar, 0, 0};
        covering = true;
        return;
    }
    covering = false;
    const LONG width = outer->right - outer->left;
    const LONG height = outer->bottom - outer->top;
    *outer = RECT{core::kDefaultWindowX, core::kDefaultWindowY, core::kDefaultWindowX + width,
                  core::kDefaultWindowY + height};
}

void WindowShown(HWND window, bool) {
    if (IsMain(window)) FollowCore(window);
}

void WindowGeometryChanged(HWND window) {
    if (IsMain(window)) FollowCore(window);
}

void Present(HWND window, const RECT& painted) {
    const core::Framebuffer* framebuffer = core::GetFramebuffer(window);
    if (!IsMain(window) || !framebuffer) return;
    const int left = std::max<int>(0, painted.left);
    const int top = std::max<int>(0, painted.top);
    const int right = std::min<int>(framebuffer->width, painted.right);
    const int bottom = std::min<int>(framebuffer->height, painted.bottom);
    if (right <= left || bottom <= top) return;
    const int width = right - left;
    const int height = bottom - top;
    rgba.resize(static_cast<std::size_t>(width) * height);
    std::uint32_t* out = rgba.data();
    for (int y = top; y < bottom; ++y) {
        const DWORD* row = framebuffer->pixels.data() + static_cast<std::size_t>(y) * framebuffer->width;
        for (int x = left; x < right; ++x) {
            // 0x00RRGGBB to the bytes R, G, B, 255 (WebAssembly is little-endian).
            const std::uint32_t pixel = row[x];
            *out++ = 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
        }
    }
    k2pal_page_present(reinterpret_cast<const unsigned char*>(rgba.data()), left, top, width, height);
}

// The page fades the window; the program waits it out, its events queued
// meanwhile, as the desktop's fade dispatches nothing.
BOOL AnimateWindow(HWND window, DWORD milliseconds, DWORD flags) {
    if (!IsMain(window)) return FALSE;
    k2pal_page_fade(static_cast<int>(milliseconds), (flags & AW_HIDE) ? 1 : 0);
    backend::Sleep(milliseconds);
    return TRUE;
}

}  // namespace backend
