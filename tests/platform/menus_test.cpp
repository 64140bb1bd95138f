// The menu model: appending, changing items by command (through submenus)
// and by position, and the popup menu's command.
#include "tests/platform/platform_fixture.h"

namespace {

using MenuTest = PlatformTest;

// at() throws on a position past the end, so a missing item fails the test instead of reading past
// the list.
const core::MenuItem& Item(HMENU menu, std::size_t position) { return core::GetMenuItems(menu)->at(position); }

TEST_F(MenuTest, AppendRecordsEachKindOfItem) {
    // Static, so the pointer stored as item data stays valid and can be compared by address.
    static const char data[] = "spacer";
    HMENU sub = CreateMenu();
    HMENU bar = CreateMenu();
    // With MF_POPUP the id argument carries the submenu handle.
    EXPECT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Palette"));
    // For an owner-drawn item the string argument is kept as item data, not as text.
    EXPECT_TRUE(AppendMenuA(bar, MF_OWNERDRAW | MF_GRAYED, 536, data));
    EXPECT_TRUE(AppendMenuA(bar, MF_STRING | MF_CHECKED, 517, "&Stand"));
    EXPECT_TRUE(AppendMenuA(bar, MF_SEPARATOR, 0, nullptr));
    // 12345 is not a menu made by CreateMenu, so nothing is appended; the bar keeps 4 items.
    EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, 12345, "no such submenu"));
    EXPECT_FALSE(AppendMenuA(nullptr, MF_STRING, 1, "x"));

    ASSERT_EQ(core::GetMenuItems(bar)->size(), 4u);
    EXPECT_EQ(Item(bar, 0).submenu, sub);
    EXPECT_EQ(Item(bar, 0).text, "&Palette");
    EXPECT_EQ(Item(bar, 1).id, 536u);
    EXPECT_EQ(Item(bar, 1).itemData, reinterpret_cast<ULONG_PTR>(data));
    EXPECT_TRUE(Item(bar, 1).text.empty());
    EXPECT_EQ(Item(bar, 1).flags, MF_OWNERDRAW | MF_GRAYED);
    // MF_STRING is zero, so the stored flags equal MF_CHECKED alone.
    EXPECT_EQ(Item(bar, 2).flags, MF_CHECKED);
    EXPECT_EQ(Item(bar, 3).flags, MF_SEPARATOR);
}

TEST_F(MenuTest, ModifyByCommandFindsTheFirstMatchThroughSubmenus) {
    HMENU inner = CreateMenu();
    AppendMenuA(inner, MF_STRING, 517, "&Stand");
    AppendMenuA(inner, MF_STRING, 518, "&Freeze");
    HMENU outer = CreateMenu();
    AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&Peons");
    AppendMenuA(outer, MF_STRING, 518, "second Freeze");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(outer), "&View");
    AppendMenuA(bar, MF_STRING, 535, "Entry");

    // The search goes into outer's first item, the submenu, before outer's own second item, so
    // inner's 518 is found first.
    EXPECT_TRUE(ModifyMenuA(bar, 518, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 518, "&Freeze"));
    EXPECT_EQ(Item(inner, 1).flags, MF_CHECKED);
    EXPECT_EQ(Item(outer, 1).flags, MF_STRING);  // only the first match changes

    // The ampersand and the rest of the text are stored as given.
    EXPECT_TRUE(ModifyMenuA(bar, 535, MF_BYCOMMAND | MF_STRING, 535, "Entry 0&x1F (31)"));
    EXPECT_EQ(Item(bar, 1).text, "Entry 0&x1F (31)");
    EXPECT_FALSE(ModifyMenuA(bar, 999, MF_BYCOMMAND | MF_STRING, 999, "missing"));
    // The search goes only down from the given menu; 535 sits in bar, above inner.
    EXPECT_FALSE(ModifyMenuA(inner, 535, MF_BYCOMMAND | MF_STRING, 535, "not below this menu"));
}

TEST_F(MenuTest, ModifyByPositionReplacesTheWholeItem) {
    HMENU sub = CreateMenu();
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Palette");
    AppendMenuA(bar, MF_STRING | MF_CHECKED, 517, "&Stand");

    // By position, flags, id, submenu and text are all replaced by what is passed.
    EXPECT_TRUE(ModifyMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(sub), "&Palette"));
    EXPECT_EQ(Item(bar, 0).flags, MF_POPUP | MF_GRAYED);
    EXPECT_EQ(Item(bar, 0).submenu, sub);
    EXPECT_EQ(Item(bar, 0).text, "&Palette");

    // The check mark goes because the new flags do not carry it.
    EXPECT_TRUE(ModifyMenuA(bar, 1, MF_BYPOSITION | MF_STRING, 520, "Fr&ont"));
    EXPECT_EQ(Item(bar, 1).flags, MF_STRING);
    EXPECT_EQ(Item(bar, 1).id, 520u);
    EXPECT_EQ(Item(bar, 1).text, "Fr&ont");
    // Without MF_POPUP the item no longer has a submenu.
    EXPECT_EQ(Item(bar, 1).submenu, nullptr);

    // Position 2 is one past the bar's two items.
    EXPECT_FALSE(ModifyMenuA(bar, 2, MF_BYPOSITION | MF_STRING, 1, "past the end"));
}

TEST_F(MenuTest, PopupChoiceArrivesAsAPostedCommandAfterThePopupCloses) {
    RegisterRecordingClass("K2Popup");
    HWND window = MakeWindow("K2Popup");
    core::PumpModal();  // the first paint
    HMENU popup = CreateMenu();
    AppendMenuA(popup, MF_STRING, 528, "&Edit Color");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 526, "&Paste Color");

    // Static, because the timer procedure is a lambda without captures, which alone converts to a
    // function pointer.
    static int timerCalls;
    static int commandsSeenByTimer;
    timerCalls = commandsSeenByTimer = 0;
    // The popup's own loop keeps the timer going while the command waits.
    const UINT_PTR timer = SetTimer(nullptr, 130, 15, [](HWND, UINT, UINT_PTR, DWORD) {
        ++timerCalls;
        // current is the fixture running this test, set in SetUp.
        commandsSeenByTimer += current->Count(WM_COMMAND);
    });
    ASSERT_NE(timer, 0u);

    headless::Answer answer;
    answer.kind = headless::DialogKind::Popup;
    answer.label = "Edit Color";
    // The timer runs twice while the popup is open, before the choice is made.
    answer.ticksWhileOpen = 2;
    headless::QueueAnswer(answer);
    received.clear();
    EXPECT_EQ(TrackPopupMenuEx(popup, 0, 300, 200, window, nullptr), TRUE);
    EXPECT_FALSE(core::InModalLoop());
    EXPECT_EQ(timerCalls, 2);
    // While the popup was open, no command had yet reached the window.
    EXPECT_EQ(commandsSeenByTimer, 0);
    EXPECT_EQ(Count(WM_COMMAND), 0);
    // The command was posted as the popup closed and arrives only when the queue is pumped.
    core::PumpModal();
    ASSERT_EQ(Count(WM_COMMAND), 1);
    EXPECT_EQ(received.back().wParam, 528u);

    // With TPM_RETURNCMD the command is the result and nothing is posted.
    answer.ticksWhileOpen = 0;
    headless::QueueAnswer(answer);
    EXPECT_EQ(TrackPopupMenuEx(popup, TPM_RETURNCMD, 300, 200, window, nullptr), 528);
    core::PumpModal();
    // The count stays at 1 from the first choice.
    EXPECT_EQ(Count(WM_COMMAND), 1);

    // A cancelled popup returns FALSE and posts nothing.
    answer.cancel = true;
    headless::QueueAnswer(answer);
    EXPECT_EQ(TrackPopupMenuEx(popup, 0, 300, 200, window, nullptr), FALSE);
    core::PumpModal();
    EXPECT_EQ(Count(WM_COMMAND), 1);
}

}  // namespace
