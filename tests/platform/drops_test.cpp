// Dropped files: which windows take them, the WM_DROPFILES message and its
// handle, reading the names with DragQueryFileA and releasing with DragFinish.
#include <cstring>
#include <string>

#include "tests/platform/platform_fixture.h"

namespace {

using DropTest = PlatformTest;

constexpr UINT kCount = 0xFFFFFFFF;

HDROP LastDrop(const std::vector<PlatformTest::Received>& received) {
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
        if (it->message == WM_DROPFILES) return reinterpret_cast<HDROP>(it->wParam);
    }
    return nullptr;
}

TEST_F(DropTest, OnlyAWindowThatAcceptsFilesGetsThemAndNotWhileAModalLoopRuns) {
    RegisterRecordingClass("K2Drop");
    HWND window = MakeWindow("K2Drop");
    core::PumpModal();
    EXPECT_FALSE(core::DropFiles(window, {"/tmp/a.ppl"}));  // not yet accepted

    DragAcceptFiles(window, TRUE);
    EXPECT_FALSE(core::DropFiles(window, {}));
    EXPECT_FALSE(core::DropFiles(window, {""}));
    core::EnterModal();
    EXPECT_FALSE(core::DropFiles(window, {"/tmp/a.ppl"}));
    core::LeaveModal();
    EXPECT_EQ(core::OpenDrops(), 0u);

    ASSERT_TRUE(core::DropFiles(window, {"/tmp/a.ppl"}));
    core::PumpModal();
    ASSERT_EQ(Count(WM_DROPFILES), 1);
    EXPECT_EQ(received.back().lParam, 0);
    EXPECT_EQ(core::OpenDrops(), 1u);  // the window has not released it
    DragFinish(LastDrop(received));
    EXPECT_EQ(core::OpenDrops(), 0u);

    DragAcceptFiles(window, FALSE);
    EXPECT_FALSE(core::DropFiles(window, {"/tmp/a.ppl"}));

    // The extended style says the same at creation.
    HWND other = CreateWindowExA(WS_EX_ACCEPTFILES, "K2Drop", "Other", WS_CAPTION, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    EXPECT_TRUE(core::DropFiles(other, {"/tmp/b.ppl"}));
}

// A drop that came before a dialog opened waits for it to close, as commands do.
TEST_F(DropTest, ADropWaitsWhileAModalLoopRuns) {
    RegisterRecordingClass("K2DropWait");
    HWND window = MakeWindow("K2DropWait");
    DragAcceptFiles(window, TRUE);
    core::PumpModal();
    ASSERT_TRUE(core::DropFiles(window, {"/tmp/a.ppl"}));
    core::EnterModal();
    core::PumpModal();
    EXPECT_EQ(Count(WM_DROPFILES), 0);
    core::LeaveModal();
    core::PumpModal();
    EXPECT_EQ(Count(WM_DROPFILES), 1);
}

TEST_F(DropTest, DragQueryFileCountsMeasuresAndCopiesNames) {
    RegisterRecordingClass("K2DropQuery");
    HWND window = MakeWindow("K2DropQuery");
    DragAcceptFiles(window, TRUE);
    // The names are bytes: one of them is not UTF-8.
    const std::string second = "/tmp/caf\xE9.pcx";
    ASSERT_TRUE(core::DropFiles(window, {"/tmp/a.ppl", second}));
    core::PumpModal();
    HDROP drop = LastDrop(received);
    ASSERT_NE(drop, nullptr);

    struct Case {
        UINT index;
        bool buffer;
        UINT size;
        UINT result;
        const char* copied;  // null: the buffer is left alone
    };
    const Case cases[] = {
        {kCount, false, 0, 2, nullptr},       // the count, whatever else is given
        {kCount, true, 64, 2, nullptr},
        {0, false, 0, 10, nullptr},           // the length, without the terminating zero
        {1, false, 0, 13, nullptr},
        {0, true, 64, 10, "/tmp/a.ppl"},      // the whole name
        {0, true, 11, 10, "/tmp/a.ppl"},      // exactly room for it and its zero
        {0, true, 10, 9, "/tmp/a.pp"},        // cut to the size less one
        {0, true, 1, 0, ""},
        {0, true, 0, 0, nullptr},             // no room at all: nothing written
        {1, true, 64, 13, second.c_str()},
        {2, true, 64, 0, nullptr},            // past the last name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + ", size " + std::to_string(c.size));
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(DragQueryFileA(drop, c.index, c.buffer ? buffer : nullptr, c.size), c.result);
        if (c.copied != nullptr) {
            EXPECT_STREQ(buffer, c.copied);
            EXPECT_EQ(buffer[std::strlen(c.copied) + 1], '#');
        } else {
            EXPECT_EQ(buffer[0], '#');
        }
    }

    // Released, the handle answers nothing and is not released twice.
    DragFinish(drop);
    char buffer[8] = "#######";
    EXPECT_EQ(DragQueryFileA(drop, kCount, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "#######");
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileA(nullptr, kCount, nullptr, 0), 0u);
}

}  // namespace
