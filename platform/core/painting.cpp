// Invalidation and the paint cycle: each window keeps the bounding box of
// what waits to be painted and whether the background is to be erased;
// BeginPaint hands out a device context clipped to it.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/state.h"

namespace {

using core::state::DeviceContext;
using core::state::Window;

// This vector owns every live device context. A handle is the record's address, so erasing an
// entry frees the record and FindDeviceContext stops recognising its handle.
std::vector<std::unique_ptr<DeviceContext>> deviceContexts;
// Holds the stretch mode of the DC most recently ended by EndPaint, as returned by
// LastStretchMode. ClearPaintState resets it to 0.
int lastStretchMode = 0;

// A rectangle with zero or negative width or height is empty, for example {5,5,5,10}.
bool IsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Rectangles with no overlap give the all-zero rectangle. For example, {0,0,10,10} and
    // {20,0,30,10} give {}.
    return IsEmpty(result) ? RECT{} : result;
}

// An empty side is ignored, so the first area added to an empty update box becomes the box
// exactly. Example: {} then {2,2,4,4} gives {2,2,4,4}; adding {8,0,9,1} gives {2,0,9,4}, a
// bounding box that also covers pixels nobody asked for.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

HDC NewDeviceContext(Window* window, core::Framebuffer* framebuffer, const RECT& clip) {
    auto dc = std::make_unique<DeviceContext>();
    dc->window = window;
    dc->framebuffer = framebuffer;
    dc->clip = clip;
    // The handle is taken before the move. Moving the unique_ptr into the vector leaves the
    // record's address, and so the handle, unchanged.
    const HDC handle = core::state::HandleOf(*dc);
    deviceContexts.push_back(std::move(dc));
    return handle;
}

void DeleteDeviceContext(HDC handle) {
    auto found = std::find_if(deviceContexts.begin(), deviceContexts.end(),
                              [&](const auto& dc) { return core::state::HandleOf(*dc) == handle; });
    // An unknown handle is ignored, so deleting the same handle twice does nothing the second
    // time.
    if (found != deviceContexts.end()) deviceContexts.erase(found);
}

}  // namespace

namespace core::state {

HDC HandleOf(const DeviceContext& dc) { return reinterpret_cast<HDC>(const_cast<DeviceContext*>(&dc)); }

DeviceContext* FindDeviceContext(HDC handle) {
    if (handle == nullptr) return nullptr;
    for (auto& dc : deviceContexts) {
        if (HandleOf(*dc) == handle) return dc.get();
    }
    return nullptr;
}

Framebuffer* TargetFramebuffer(DeviceContext& dc) {
    // A window DC finds no framebuffer once its window is dead. Drawing through such a DC then
    // stops at the null check.
    if (dc.window != nullptr) return dc.window->info.alive ? &dc.window->framebuffer : nullptr;
    return dc.framebuffer;
}

void Invalidate(Window& window, const RECT* rect, bool erase) {
    const RECT client{0, 0, window.framebuffer.width, window.framebuffer.height};
    // A null rect means the whole client area. Otherwise the rect is clipped to it. Example: a
    // 100x50 client and {90,40,200,200} give {90,40,100,50}.
    const RECT area = rect != nullptr ? Intersect(*rect, client) : client;
    if (IsEmpty(area)) return;
    window.update = Union(window.update, area);
    // The erase request sticks until the next BeginPaint, even if later invalidations do not ask
    // for it.
    if (erase) window.updateErase = true;
    // Wake is called only when the area is not empty.
    backend::Wake();
}

bool NeedsPaint(const Window& window) {
    // A hidden window keeps its update box but needs no paint until it is shown.
    return window.info.alive && window.info.visible && !IsEmpty(window.update);
}

void ClearPaintState() {
    deviceContexts.clear();
    lastStretchMode = 0;
}

}  // namespace core::state

namespace core {

HDC CreateFramebufferDC(Framebuffer* framebuffer) {
    if (framebuffer == nullptr) return nullptr;
    // A framebuffer DC starts with a clip covering its whole framebuffer.
    return NewDeviceContext(nullptr, framebuffer, RECT{0, 0, framebuffer->width, framebuffer->height});
}

void SetDeviceClip(HDC handle, const RECT& clip) {
    if (state::DeviceContext* dc = state::FindDeviceContext(handle)) dc->clip = clip;
}

void DeleteFramebufferDC(HDC handle) {
    state::DeviceContext* dc = state::FindDeviceContext(handle);
    // Only framebuffer DCs are deleted here. A paint DC stays alive until EndPaint deletes it.
    if (dc != nullptr && dc->window == nullptr) DeleteDeviceContext(handle);
}

int LastStretchMode() { return lastStretchMode; }

void PaintNow(HWND handle) {
    const state::Window* window = state::FindLiveWindow(handle);
    // WM_PAINT is sent directly, so it is handled before PaintNow returns, and only when there is
    // something to paint.
    if (window != nullptr && state::NeedsPaint(*window)) SendMessageA(handle, WM_PAINT, 0, 0);
}

bool PendingUpdate(HWND handle, RECT* update, bool* erase) {
    const state::Window* window = state::FindLiveWindow(handle);
    if (window == nullptr || IsEmpty(window->update)) return false;
    if (update != nullptr) *update = window->update;
    if (erase != nullptr) *erase = window->updateErase;
    return true;
}

}  // namespace core

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    if (handle == nullptr) {
        // No window named: every window.
        for (const auto& window : core::state::AllWindows()) {
            if (window->info.alive) core::state::Invalidate(*window, rect, erase != FALSE);
        }
        return TRUE;
    }
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr) return FALSE;
    core::state::Invalidate(*window, rect, erase != FALSE);
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* window = core::state::FindLiveWindow(handle);
    if (window == nullptr || paint == nullptr) return nullptr;
    // The box and flag are copied before they are cleared below, because the DC and PAINTSTRUCT
    // are built from the copies.
    const RECT area = window->update;
    const bool erase = window->updateErase;
    // The region is valid from here on: what is invalidated during the
    // paint makes another paint.
    window->update = RECT{};
    window->updateErase = false;

    // The paint DC is clipped to the update box, so drawing outside it is dropped.
    const HDC dc = NewDeviceContext(window, nullptr, area);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = area;
    paint->fErase = FALSE;
    if (erase && !IsEmpty(area)) {
        // The window procedure may erase itself; the default fills with the
        // class brush and reports that it did.
        paint->fErase = SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0 ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    // The DC's stretch mode is saved before the DC is deleted.
    if (DeviceContext* dc = core::state::FindDeviceContext(paint->hdc)) lastStretchMode = dc->stretchMode;
    DeleteDeviceContext(paint->hdc);
    // The painted box is presented only if the window is still alive and the box is not empty.
    // This happens even when the DC handle was not found.
    if (core::state::FindLiveWindow(handle) != nullptr && !IsEmpty(paint->rcPaint)) {
        backend::Present(handle, paint->rcPaint);
    }
    return TRUE;
}

int SetStretchBltMode(HDC handle, int mode) {
    DeviceContext* dc = core::state::FindDeviceContext(handle);
    // An unknown DC or an out-of-range mode leaves the mode unchanged and returns 0.
    if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}
