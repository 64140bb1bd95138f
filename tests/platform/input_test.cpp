// Key state bits, the Control keys, mouse messages and capture.
#include "tests/platform/platform_fixture.h"

namespace {

using InputTest = PlatformTest;

// Virtual-key codes of letters equal their upper-case character codes; 0x5A is Z.
constexpr int kZ = 0x5A;

TEST_F(InputTest, KeyStateBitsFollowPressesAndReads) {
    EXPECT_EQ(GetAsyncKeyState(kZ), 0);
    core::KeyEvent(kZ, true);
    // Bit 15 is set while the key is down, bit 0 if it was pressed since the last read; the cast
    // keeps the set bit 15 from making the value negative.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(kZ)), 0x8001);  // down, and pressed since the last read
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(kZ)), 0x8000);  // the read cleared bit 0
    core::KeyEvent(kZ, false);
    EXPECT_EQ(GetAsyncKeyState(kZ), 0);

    // A press and release between two reads still shows in bit 0, once.
    core::KeyEvent(kZ, true);
    core::KeyEvent(kZ, false);
    core::KeyEvent(kZ, true);
    core::KeyEvent(kZ, false);
    // Two presses and releases: the key is up, so bit 15 is clear, and bit 0 is set once, not
    // counted.
    EXPECT_EQ(GetAsyncKeyState(kZ), 1);
    EXPECT_EQ(GetAsyncKeyState(kZ), 0);

    // Reading one key leaves the others' bits alone.
    core::KeyEvent(VK_F1, true);
    core::KeyEvent(kZ, true);
    EXPECT_EQ(GetAsyncKeyState(kZ) & 1, 1);
    EXPECT_EQ(GetAsyncKeyState(VK_F1) & 1, 1);
    // Clears the down state and bit 0 of every key pressed above.
    core::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState(kZ), 0);
    // Codes below 0 or above the key range answer 0.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(300), 0);
}

TEST_F(InputTest, ControlFollowsEitherControlKey) {
    core::KeyEvent(VK_RCONTROL, true);
    // VK_CONTROL reads as down while either side's key is down.
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_RCONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL) & 0x8000, 0);
    core::KeyEvent(VK_LCONTROL, true);
    core::KeyEvent(VK_RCONTROL, false);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);  // the left one is still down
    core::KeyEvent(VK_LCONTROL, false);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);

    // A plain Control from a keyboard is the left one, which the editor reads.
    core::KeyEvent(VK_CONTROL, true);
    EXPECT_NE(GetAsyncKeyState(VK_LCONTROL) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(InputTest, MouseMessagesCarryClientPointsAndTheWheelScreenPoints) {
    RegisterRecordingClass("K2Mouse");
    HWND window = MakeWindow("K2Mouse");  // at (100, 100): client origin (106, 146)
    core::PumpModal();
    received.clear();

    core::KeyEvent(VK_LCONTROL, true);
    // Screen points less the client origin (106, 146): (116, 166) reaches the window as (10, 20).
    core::PostMouseButton(window, WM_LBUTTONDOWN, POINT{116, 166});
    core::PostMouseMove(window, POINT{120, 170});
    core::PostMouseButton(window, WM_LBUTTONUP, POINT{121, 171});
    core::PostMouseWheel(window, -WHEEL_DELTA, POINT{700, 400});
    core::PumpModal();

    ASSERT_EQ(MessagesOnly(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_MOUSEWHEEL}));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(10, 20));
    // MK_CONTROL comes from the left Control pressed before the click; MK_LBUTTON only while the
    // button is held.
    EXPECT_EQ(received[0].wParam, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(received[1].lParam, MAKELPARAM(14, 24));
    EXPECT_EQ(received[2].lParam, MAKELPARAM(15, 25));
    EXPECT_EQ(received[2].wParam, MK_CONTROL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(received[3].wParam), -WHEEL_DELTA);
    // Unlike the button and move messages, the wheel keeps screen coordinates.
    EXPECT_EQ(GET_X_LPARAM(received[3].lParam), 700);
    EXPECT_EQ(GET_Y_LPARAM(received[3].lParam), 400);

    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 700);
    EXPECT_EQ(cursor.y, 400);
}

TEST_F(InputTest, CaptureRedirectsMouseInputAndReportsTheLoss) {
    RegisterRecordingClass("K2Capture");
    HWND first = MakeWindow("K2Capture");
    HWND second = MakeWindow("K2Capture");
    core::PumpModal();
    EXPECT_EQ(SetCapture(first), nullptr);
    received.clear();
    // Sent to second but delivered to first, in first's client coordinates: 50 - 106 = -56 and 50
    // - 146 = -96.
    core::PostMouseMove(second, POINT{50, 50});
    core::PumpModal();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, first);
    EXPECT_EQ(received[0].lParam, MAKELPARAM(-56, -96));  // beyond the client's top-left corner

    // WM_CAPTURECHANGED reaches first during SetCapture, with no pumping.
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_EQ(received.back().message, WM_CAPTURECHANGED);
    EXPECT_EQ(received.back().window, first);
    // Releasing sends the same notice to second, the window that held the capture.
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(received.back().window, second);
    EXPECT_EQ(core::CaptureWindow(), nullptr);
}

}  // namespace
