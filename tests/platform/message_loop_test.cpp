// The message loop: order of posted messages, paints and timers; coalesced
// timers; the quit request; modal loops and re-entry from a timer.
#include "tests/platform/platform_fixture.h"

namespace {

using LoopTest = PlatformTest;

struct TimerLog {
    static inline std::vector<std::pair<UINT_PTR, DWORD>> calls;
    static void Procedure(HWND, UINT message, UINT_PTR id, DWORD time) {
        EXPECT_EQ(message, WM_TIMER);
        calls.emplace_back(id, time);
    }
};

// A shown window (its paint pending) with timer 7 due and commands 513 and
// 514 posted.
HWND WindowWithWork(PlatformTest& test, const char* className) {
    test.RegisterRecordingClass(className);
    HWND window = test.MakeWindow(className);
    SetTimer(window, 7, 15, nullptr);
    core::TimerElapsed();
    PostMessageA(window, WM_COMMAND, 513, 0);
    PostMessageA(window, WM_COMMAND, 514, 0);
    return window;
}

TEST_F(LoopTest, GetMessageTakesPostedThenQuitThenPaintThenTimer) {
    HWND window = WindowWithWork(*this, "K2Order");

    MSG message{};
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_COMMAND);
    EXPECT_EQ(message.wParam, 513u);
    DispatchMessageA(&message);
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 514u);
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_PAINT);
    DispatchMessageA(&message);  // the default paint validates
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, 0);

    InvalidateRect(window, nullptr, FALSE);
    PostQuitMessage(3);
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_TRUE(core::QuitPosted());
    EXPECT_EQ(core::QuitCode(), 3);
}

TEST_F(LoopTest, PeekMessageTakesWhatGetMessageWouldAndNeverWaits) {
    WindowWithWork(*this, "K2Peek");

    MSG message{};
    // A peek that would leave the message is not in the subset: it takes nothing.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, 0));
    for (WPARAM command : {513u, 514u}) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_COMMAND);
        EXPECT_EQ(message.wParam, command);
    }
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    DispatchMessageA(&message);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

    // WM_QUIT comes once, as a message, then the queue is empty again.
    PostQuitMessage(4);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 4u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(LoopTest, TimerMessagesAreCoalescedAndCallTheirProcedure) {
    TimerLog::calls.clear();
    const UINT_PTR id = SetTimer(nullptr, 130, 15, &TimerLog::Procedure);
    ASSERT_NE(id, 0u);
    // The same timer again is replaced, not doubled.
    EXPECT_EQ(SetTimer(nullptr, id, 15, &TimerLog::Procedure), id);

    headless::AdvanceClock(45);
    core::TimerElapsed();
    core::TimerElapsed();
    core::TimerElapsed();
    EXPECT_TRUE(core::HasPendingWork());
    core::PumpModal();
    ASSERT_EQ(TimerLog::calls.size(), 1u);
    EXPECT_EQ(TimerLog::calls[0].first, id);
    EXPECT_EQ(TimerLog::calls[0].second, 45u);
    EXPECT_FALSE(core::HasPendingWork());

    // A posted WM_TIMER naming a procedure that no timer has is not called.
    PostMessageA(nullptr, WM_TIMER, 1, reinterpret_cast<LPARAM>(&DefWindowProcA));
    core::PumpModal();
    EXPECT_EQ(TimerLog::calls.size(), 1u);
}

TEST_F(LoopTest, ModalLoopDropsMouseInputAndKeepsCommandsForLater) {
    RegisterRecordingClass("K2Modal");
    HWND window = MakeWindow("K2Modal");
    core::PumpModal();
    received.clear();

    core::PostMouseButton(window, WM_LBUTTONDOWN, POINT{300, 300});  // before the dialog, still queued
    core::EnterModal();
    core::PostMouseButton(window, WM_LBUTTONUP, POINT{300, 300});
    core::PostMouseWheel(window, WHEEL_DELTA, POINT{300, 300});
    core::PostCommand(window, 516);
    PostMessageA(window, WM_NULL, 0, 0);
    core::PumpModal();
    EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_NULL}));
    EXPECT_FALSE(core::HasPendingWork());
    core::LeaveModal();

    EXPECT_TRUE(core::HasPendingWork());
    core::PumpModal();
    EXPECT_EQ(MessagesOnly(), (std::vector<UINT>{WM_NULL, WM_COMMAND}));
    EXPECT_EQ(received.back().wParam, 516u);
}

// A timer procedure that opens a modal dialog, inside which the timer runs
// again: the shortcut polling of the editor does exactly this.
TEST_F(LoopTest, TimerProcedureMayOpenANestedModalLoop) {
    static int depth, deepest, calls;
    depth = deepest = calls = 0;
    SetTimer(nullptr, 130, 15, [](HWND, UINT, UINT_PTR, DWORD) {
        ++calls;
        ++depth;
        deepest = std::max(deepest, depth);
        if (depth < 3) {
            core::EnterModal();
            headless::Tick();
            core::PumpModal();
            core::LeaveModal();
        }
        --depth;
    });
    headless::Tick();
    core::PumpModal();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(deepest, 3);
    EXPECT_FALSE(core::InModalLoop());
    EXPECT_FALSE(core::HasPendingWork());
}

TEST_F(LoopTest, MessageBoxRunsModallyThroughTheBackend) {
    headless::Answer answer;
    answer.kind = headless::DialogKind::Message;
    answer.button = IDNO;
    headless::QueueAnswer(answer);
    EXPECT_EQ(MessageBoxA(nullptr, "Do you wish to save it?", "Confirm", MB_YESNOCANCEL), IDNO);
    ASSERT_TRUE(headless::LastMessage().has_value());
    EXPECT_EQ(headless::LastMessage()->caption, "Confirm");
    EXPECT_FALSE(core::InModalLoop());
}

}  // namespace
