// The window model: creation and its messages, geometry changes and
// WM_SIZE, invalidation and the paint cycle, destruction.
#include "tests/platform/platform_fixture.h"

namespace {

using WindowTest = PlatformTest;

// Equal only when all four edges match.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const RECT& r, LONG l, LONG t, LONG rr, LONG b) {
    // An AssertionResult lets a failing EXPECT_TRUE print the rectangle actually found.
    if (SameRect(r, RECT{l, t, rr, b})) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom
                                         << ")";
}

// The bar holds a popup, a grayed owner-drawn spacer and a string item; only the owner-drawn one
// is measured, before WM_CREATE.
TEST_F(WindowTest, CreationMeasuresOwnerDrawnItemsThenSendsCreate) {
    RegisterRecordingClass("K2Test");
    static const char spacer[] = "                  ";
    HMENU popup = CreateMenu();
    AppendMenuA(popup, MF_STRING, 513, "&Open");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Palette");
    // For an owner-drawn item the last argument is kept as its item data, which is why
    // WM_MEASUREITEM brings back the spacer pointer.
    AppendMenuA(bar, MF_OWNERDRAW | MF_GRAYED, 536, spacer);
    AppendMenuA(bar, MF_STRING, 535, "Entry");

    RECT clientDuringCreate{};
    handler = [&](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(measure->CtlType, ODT_MENU);
            EXPECT_EQ(measure->itemID, 536u);
            EXPECT_EQ(measure->itemData, reinterpret_cast<ULONG_PTR>(spacer));
            // The size written here is stored on the menu item and read back below as
            // measuredWidth and measuredHeight.
            measure->itemWidth = 270;
            measure->itemHeight = 5;
            *result = TRUE;
            return true;
        }
        // Read during WM_CREATE to show the client area already has its 795 by 535 size then.
        if (message == WM_CREATE) GetClientRect(window, &clientDuringCreate);
        return false;
    };
    // false keeps the window hidden, as the visible check below confirms.
    HWND window = MakeWindow("K2Test", bar, false);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_MEASUREITEM, WM_CREATE}));
    EXPECT_EQ(received[1].window, window);
    EXPECT_TRUE(RectIs(clientDuringCreate, 0, 0, 795, 535));
    const auto* items = core::GetMenuItems(bar);
    EXPECT_EQ((*items)[1].measuredWidth, 270u);
    EXPECT_EQ((*items)[1].measuredHeight, 5u);

    RECT rect{};
    GetWindowRect(window, &rect);
    // 807 by 587 outside a 795 by 535 client: the frame adds 12 across and 52 down, 6 left and 46
    // top going by the coordinate test.
    EXPECT_TRUE(RectIs(rect, 100, 100, 907, 687));  // CW_USEDEFAULT
    const core::Framebuffer* framebuffer = core::GetFramebuffer(window);
    EXPECT_EQ(framebuffer->width, 795);
    EXPECT_EQ(framebuffer->height, 535);
    EXPECT_EQ(core::GetWindowInfo(window)->menuBar, bar);
    EXPECT_FALSE(core::GetWindowInfo(window)->visible);
    EXPECT_EQ(core::MainWindow(), window);
}

// A WM_CREATE answered with -1 undoes the creation: the window still gets WM_DESTROY and
// MakeWindow returns null, as it does for an unregistered class.
TEST_F(WindowTest, CreationRefusedByTheWindowIsUndone) {
    RegisterRecordingClass("K2Refuse");
    handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        *result = -1;
        return message == WM_CREATE;
    };
    EXPECT_EQ(MakeWindow("K2Refuse"), nullptr);
    EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_EQ(MakeWindow("NoSuchClass"), nullptr);
}

TEST_F(WindowTest, FirstShowAsksForAWholeErasedPaint) {
    RegisterRecordingClass("K2Show");
    HWND window = MakeWindow("K2Show", nullptr, false);
    EXPECT_FALSE(core::PendingUpdate(window, nullptr, nullptr));
    EXPECT_FALSE(core::HasPendingWork());  // hidden windows are not painted

    // Returns the earlier visibility, FALSE on the first show and TRUE on the second; the first
    // leaves the whole client waiting with erasing.
    EXPECT_EQ(ShowWindow(window, SW_SHOWNORMAL), FALSE);
    RECT update{};
    bool erase = false;
    ASSERT_TRUE(core::PendingUpdate(window, &update, &erase));
    EXPECT_TRUE(RectIs(update, 0, 0, 795, 535));
    EXPECT_TRUE(erase);
    EXPECT_EQ(ShowWindow(window, SW_SHOWNORMAL), TRUE);
}

TEST_F(WindowTest, InvalidationGathersRectanglesWithinTheClientArea) {
    RegisterRecordingClass("K2Inval");
    HWND window = MakeWindow("K2Inval");
    PAINTSTRUCT paint{};
    // Empties the update area so the rectangles below start from nothing.
    BeginPaint(window, &paint);  // the first show's paint
    EndPaint(window, &paint);
    EXPECT_FALSE(core::PendingUpdate(window, nullptr, nullptr));

    const RECT view{532, 10, 788, 522};
    const RECT offside{780, 500, 900, 600};
    InvalidateRect(window, &view, FALSE);
    // Kept as one rectangle cut to the client: offside becomes (780, 500)-(795, 535), and its
    // union with the view is (532, 10)-(795, 535).
    InvalidateRect(window, &offside, FALSE);
    RECT update{};
    // Preset to true so the call must write false.
    bool erase = true;
    ASSERT_TRUE(core::PendingUpdate(window, &update, &erase));
    EXPECT_TRUE(RectIs(update, 532, 10, 795, 535));
    EXPECT_FALSE(erase);

    const RECT outside{900, 900, 950, 950};
    // A rectangle that misses the client adds nothing, not even its erase request.
    InvalidateRect(window, &outside, TRUE);  // nothing of it is in the client area
    core::PendingUpdate(window, &update, &erase);
    EXPECT_FALSE(erase);
    // A null rectangle invalidates the whole client and asks for erasing.
    InvalidateRect(window, nullptr, TRUE);
    core::PendingUpdate(window, &update, &erase);
    EXPECT_TRUE(RectIs(update, 0, 0, 795, 535));
    EXPECT_TRUE(erase);
}

TEST_F(WindowTest, BeginPaintErasesOnlyWhenAskedAndOnlyTheUpdateArea) {
    RegisterRecordingClass("K2Paint");
    HWND window = MakeWindow("K2Paint");
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    const core::Framebuffer* framebuffer = core::GetFramebuffer(window);
    auto pixel = [&](int x, int y) { return framebuffer->pixels[static_cast<std::size_t>(y) * 795 + x]; };
    // The first paint erased the whole client to the button-face colour.
    EXPECT_EQ(pixel(0, 0), core::kButtonFaceColor);
    EXPECT_EQ(pixel(794, 534), core::kButtonFaceColor);

    // Paint something, then invalidate part of it without and with erasing.
    HDC whole = core::CreateFramebufferDC(const_cast<core::Framebuffer*>(framebuffer));
    // A 1 by 1, 24-bit row takes the DWORD's low three bytes as blue, green, red on a
    // little-endian machine, so this is stored red; stretched over 795 by 535 it fills the client.
    DWORD red = 0x00FF0000;
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    StretchDIBits(whole, 0, 0, 795, 535, 0, 0, 1, 1, &red, &info, DIB_RGB_COLORS, SRCCOPY);
    core::DeleteFramebufferDC(whole);
    ASSERT_EQ(pixel(15, 15), 0x00FF0000u);

    const RECT part{10, 10, 20, 20};
    InvalidateRect(window, &part, FALSE);
    BeginPaint(window, &paint);
    EXPECT_TRUE(RectIs(paint.rcPaint, 10, 10, 20, 20));
    // Without erasing, fErase is FALSE and nothing is drawn, so the red stays.
    EXPECT_EQ(paint.fErase, FALSE);
    EndPaint(window, &paint);
    EXPECT_EQ(pixel(15, 15), 0x00FF0000u);

    InvalidateRect(window, &part, TRUE);
    received.clear();
    BeginPaint(window, &paint);
    EXPECT_EQ(Count(WM_ERASEBKGND), 1);
    EXPECT_EQ(paint.fErase, FALSE);  // the class brush did it
    // Drawing is clipped to the area being painted.
    DWORD blue = 0x000000FF;
    // paint.hdc is clipped to rcPaint, so only the 10 by 10 square turns blue, as the checks at
    // its corners and just outside show.
    StretchDIBits(paint.hdc, 0, 0, 795, 535, 0, 0, 1, 1, &blue, &info, DIB_RGB_COLORS, SRCCOPY);
    EndPaint(window, &paint);
    EXPECT_EQ(pixel(10, 10), 0x000000FFu);
    EXPECT_EQ(pixel(19, 19), 0x000000FFu);
    EXPECT_EQ(pixel(9, 9), 0x00FF0000u);
    EXPECT_EQ(pixel(20, 20), 0x00FF0000u);
    EXPECT_FALSE(core::PendingUpdate(window, nullptr, nullptr));
    // After EndPaint the paint's DC no longer exists, so the call answers 0.
    EXPECT_EQ(SetStretchBltMode(paint.hdc, COLORONCOLOR), 0);  // the paint's DC is gone

    // The erase itself: a fresh invalidation with erasing, painted by the default.
    InvalidateRect(window, &part, TRUE);
    // The pending paint goes to default handling, which erases only the invalidated square back to
    // button face; the red around it stays.
    core::PumpModal();
    EXPECT_EQ(pixel(15, 15), core::kButtonFaceColor);
    EXPECT_EQ(pixel(9, 9), 0x00FF0000u);
    EXPECT_EQ(pixel(20, 15), 0x00FF0000u);
}

TEST_F(WindowTest, SizeMessagesComeOnlyWithSizeChanges) {
    RegisterRecordingClass("K2Size");
    HWND window = MakeWindow("K2Size");
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    received.clear();

    // Same 807 by 587 size, so these are moves only; SWP_NOSIZE makes the last call ignore 500 by
    // 500 and move to (0, 0).
    SetWindowPos(window, nullptr, 200, 150, 807, 587, SWP_NOZORDER);
    MoveWindow(window, 210, 160, 807, 587, TRUE);
    SetWindowPos(window, nullptr, 0, 0, 500, 500, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(Count(WM_SIZE), 0);
    EXPECT_FALSE(core::PendingUpdate(window, nullptr, nullptr));  // a move keeps the pixels
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_TRUE(RectIs(rect, 0, 0, 807, 587));

    // SWP_NOMOVE ignores (999, 999). WM_SIZE packs the new client size, 1940 - 12 = 1928 by 1120 -
    // 52 = 1068; the framebuffer is resized and wholly invalidated with erasing.
    SetWindowPos(window, nullptr, 999, 999, 1940, 1120, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_EQ(Count(WM_SIZE), 1);
    EXPECT_EQ(received.back().wParam, 0u);
    EXPECT_EQ(received.back().lParam, MAKELPARAM(1928, 1068));
    GetWindowRect(window, &rect);
    EXPECT_TRUE(RectIs(rect, 0, 0, 1940, 1120));
    GetClientRect(window, &rect);
    EXPECT_TRUE(RectIs(rect, 0, 0, 1928, 1068));
    EXPECT_EQ(core::GetFramebuffer(window)->pixels.size(), 1928u * 1068u);
    RECT update{};
    bool erase = false;
    ASSERT_TRUE(core::PendingUpdate(window, &update, &erase));
    EXPECT_TRUE(RectIs(update, 0, 0, 1928, 1068));
    EXPECT_TRUE(erase);

    // MoveWindow without repaint sends WM_SIZE but invalidates nothing.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    // Back to 807 by 587 is a size change, so WM_SIZE comes; repaint FALSE leaves nothing waiting.
    MoveWindow(window, 0, 0, 807, 587, FALSE);
    EXPECT_EQ(Count(WM_SIZE), 2);
    EXPECT_FALSE(core::PendingUpdate(window, nullptr, nullptr));
}

TEST_F(WindowTest, SizeHandlerThatRestoresTheSizeSettles) {
    RegisterRecordingClass("K2Keep");
    HWND window = MakeWindow("K2Keep");
    // The editor answers every WM_SIZE by putting its fixed size back.
    handler = [](HWND w, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_SIZE) return false;
        RECT rect{};
        GetWindowRect(w, &rect);
        // Restoring the size is itself a change and sends a second WM_SIZE; the handler's next
        // call finds the size unchanged, sends none, and the loop ends.
        SetWindowPos(w, nullptr, rect.left, rect.top, 807, 587, SWP_NOZORDER | SWP_FRAMECHANGED);
        return true;
    };
    SetWindowPos(window, nullptr, 300, 200, 900, 700, SWP_NOZORDER);
    EXPECT_EQ(Count(WM_SIZE), 2);  // the change and the change back
    RECT rect{};
    GetWindowRect(window, &rect);
    // The move stays and the size is back: 300 + 807 = 1107, 200 + 587 = 787, and the framebuffer
    // is 795 wide again.
    EXPECT_TRUE(RectIs(rect, 300, 200, 1107, 787));
    EXPECT_EQ(core::GetFramebuffer(window)->width, 795);
}

TEST_F(WindowTest, CloseByDefaultDestroysTheWindow) {
    RegisterRecordingClass("K2Close");
    HWND window = MakeWindow("K2Close");
    SetCapture(window);
    // PostClose queues WM_CLOSE and PumpModal delivers it; default handling destroys the window,
    // which also drops the capture set above.
    core::PostClose(window);
    core::PumpModal();
    EXPECT_EQ(Count(WM_CLOSE), 1);
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_FALSE(core::GetWindowInfo(window)->alive);
    EXPECT_EQ(core::CaptureWindow(), nullptr);
    // A destroyed window gets nothing more.
    received.clear();
    // A destroyed window takes nothing: posting fails and sending returns 0 without reaching the
    // handler.
    EXPECT_EQ(PostMessageA(window, WM_COMMAND, 513, 0), FALSE);
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, 513, 0), 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(WindowTest, ClientCoordinatesStartInsideTheFrame) {
    RegisterRecordingClass("K2Coords");
    HWND window = MakeWindow("K2Coords");
    // The window's corner is (100, 100), so a client origin at (106, 146) means a 6-pixel left
    // frame and 46 on top; client (532, 10) maps to (638, 156).
    POINT point{106, 146};
    ScreenToClient(window, &point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    point = POINT{532, 10};
    ClientToScreen(window, &point);
    EXPECT_EQ(point.x, 638);
    EXPECT_EQ(point.y, 156);

    core::SetDesktopSize(1280, 720);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_TRUE(RectIs(desktop, 0, 0, 1280, 720));
}

TEST_F(WindowTest, FadesHideAndShowTheWindow) {
    RegisterRecordingClass("K2Fade");
    HWND window = MakeWindow("K2Fade");
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    // Hiding a visible window succeeds, hiding it again returns FALSE, and showing it leaves an
    // erased paint waiting.
    EXPECT_TRUE(AnimateWindow(window, 200, AW_HIDE | AW_BLEND));
    EXPECT_FALSE(core::GetWindowInfo(window)->visible);
    EXPECT_FALSE(AnimateWindow(window, 200, AW_HIDE | AW_BLEND));
    EXPECT_TRUE(AnimateWindow(window, 200, AW_ACTIVATE | AW_BLEND));
    EXPECT_TRUE(core::GetWindowInfo(window)->visible);
    bool erase = false;
    EXPECT_TRUE(core::PendingUpdate(window, nullptr, &erase));
    EXPECT_TRUE(erase);
}

// A window whose real window another program destroyed goes as DestroyWindow
// would, but only once no modal dialog of ours is open: the dialog's caller
// finishes first.
TEST_F(WindowTest, WindowDestroyedOutsideGoesWhenNoModalLoopRuns) {
    RegisterRecordingClass("K2Gone");
    HWND window = MakeWindow("K2Gone");
    handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return false;
    };
    // Clears what creation left waiting, so the counts below see only what follows.
    core::PumpModal();
    received.clear();

    core::EnterModal();
    core::WindowDestroyedOutside(window);
    core::PumpModal();
    // While EnterModal holds, the outside destruction waits: pumping sends no WM_DESTROY and the
    // window stays alive.
    EXPECT_EQ(Count(WM_DESTROY), 0);
    EXPECT_TRUE(core::GetWindowInfo(window)->alive);
    core::LeaveModal();

    // After LeaveModal the destruction is pending work, which the next GetMessageA carries out.
    EXPECT_TRUE(core::HasPendingWork());
    MSG message{};
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));  // WM_DESTROY posted the quit
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_EQ(Count(WM_CLOSE), 0);  // nobody is asked: the window is gone already
    EXPECT_FALSE(core::GetWindowInfo(window)->alive);
    EXPECT_FALSE(core::HasPendingWork());
}

TEST_F(WindowTest, PaintNowPaintsOnlyWhatWaits) {
    RegisterRecordingClass("K2PaintNow");
    HWND window = MakeWindow("K2PaintNow");  // shown: a whole paint waits
    // The first whole paint is waiting, so this sends one WM_PAINT; with nothing waiting the
    // second call sends none.
    core::PaintNow(window);
    EXPECT_EQ(Count(WM_PAINT), 1);
    EXPECT_FALSE(core::PendingUpdate(window, nullptr, nullptr));
    core::PaintNow(window);
    EXPECT_EQ(Count(WM_PAINT), 1);
}

}  // namespace
