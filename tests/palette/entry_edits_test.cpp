// Entry edits on the real pictures: masking, the colour chooser, spreads,
// copy and paste, the Spread command's two stages and Palette>Default.
#include "palette/entry_edits.h"

#include "shell/commands.h"
#include "tests/palette/editor_fixture.h"

namespace palette_test {
namespace {

using EntryEditTest = EditorTest;

// One Spread case: the two endpoint entries and colours, and the entries between them that the
// ramp must change; entries outside the list keep the colour they had before the spread.
struct SpreadCase {
    const char* name;
    int first, second;
    DWORD firstColor, secondColor;
    std::vector<std::pair<int, DWORD>> inner;  // entries the ramp stores
};

TEST_F(EntryEditTest, SpreadWritesAMaskedRampAndRecordsOneStep) {
    // The expected values follow from stepping each channel by (high − low) / gap and masking to
    // six bits. In "upward", red goes 0 to 252 over 5 steps, 50.4 a step, giving 50, 100, 151,
    // 201, which mask to 48, 100, 148, 200. In "high first", entry 10 holds the 252, so 11 gets
    // 168 and 12 gets 84. In "below precision", 2 masks to 0.
    const SpreadCase cases[] = {
        {"upward", 0, 5, Rgb(0, 0, 0), Rgb(252, 100, 40),
         {{1, Rgb(48, 20, 8)}, {2, Rgb(100, 40, 16)}, {3, Rgb(148, 60, 24)}, {4, Rgb(200, 80, 32)}}},
        {"endpoints given high first", 13, 10, Rgb(0, 0, 0), Rgb(252, 0, 0),
         {{11, Rgb(168, 0, 0)}, {12, Rgb(84, 0, 0)}}},
        {"channels both ways", 20, 24, Rgb(200, 100, 0), Rgb(0, 100, 200),
         {{21, Rgb(148, 100, 48)}, {22, Rgb(100, 100, 100)}, {23, Rgb(48, 100, 148)}}},
        {"same entry", 30, 30, Rgb(8, 8, 8), Rgb(8, 8, 8), {}},
        {"neighbours", 30, 31, Rgb(0, 0, 0), Rgb(252, 252, 252), {}},
        {"ramp below the game's precision", 40, 42, Rgb(0, 0, 0), Rgb(4, 4, 4), {{41, Rgb(0, 0, 0)}}},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reruns the fixture's reset, so one case's edits and history cannot leak into
        // the next; the matching TearDown closes the case.
        SetUp();
        MarkEntrySelected(200);
        SetColor(SwatchImage, c.first, c.firstColor);
        SetColor(SwatchImage, c.second, c.secondColor);
        // Puts the working palette into the scene first, so the scene check after the spread
        // compares against a known start.
        ApplyWorkingPalette();
        // Starts from the whole current palette, so the endpoints and every entry outside the ramp
        // are expected unchanged.
        std::vector<DWORD> expected = WorkingPalette();
        for (const auto& [entry, color] : c.inner) {
            expected[entry] = color;
        }
        const std::vector<DWORD> before = WorkingPalette();

        SpreadEntries(c.first, c.second);

        EXPECT_EQ(WorkingPalette(), expected);
        EXPECT_EQ(SceneColors(), expected);
        // The whole ramp is one undo step, so one undo below must bring back every entry.
        EXPECT_EQ(HistoryUndoCount(), 1u);
        EXPECT_EQ(paletteModified, 1);
        EXPECT_EQ(undoSuppressed, 0);
        // The selection stays where the user left it.
        EXPECT_EQ(selectedEntry, 200);

        UndoPaletteChange();
        EXPECT_EQ(WorkingPalette(), before);
        TearDown();
    }
}

TEST_F(EntryEditTest, SetEntryColorMasksToSixBitsAndSkipsUnchangedValues) {
    // 255, 1, 130 mask to 252, 0, 128, and the top byte 0xAB is dropped.
    SetEntryColor(7, Rgb(255, 1, 130) | 0xAB000000u);
    EXPECT_EQ(GetColor(SwatchImage, 7), Rgb(252, 0, 128));
    EXPECT_EQ(GetColor(SceneImage, 7), Rgb(252, 0, 128));
    EXPECT_EQ(selectedEntry, 7);
    EXPECT_EQ(HistoryUndoCount(), 1u);

    // The same colour again, once masked: nothing recorded, nothing repainted.
    Validate();
    MarkPaletteSaved();
    // 253, 2, 131 mask to the stored 252, 0, 128, so no history entry, modified flag or repaint is
    // expected.
    SetEntryColor(7, Rgb(253, 2, 131));
    EXPECT_EQ(HistoryUndoCount(), 1u);
    EXPECT_EQ(paletteModified, 0);
    EXPECT_TRUE(SameRect(PendingRect(), RECT{}));

    // Low bits from a loaded palette make the masked value a change.
    SetColor(SwatchImage, 8, Rgb(255, 255, 255));
    SetEntryColor(8, Rgb(255, 255, 255));
    EXPECT_EQ(GetColor(SwatchImage, 8), Rgb(252, 252, 252));
    EXPECT_EQ(HistoryUndoCount(), 2u);
}

TEST_F(EntryEditTest, ColorChooserStartsFromTheEntryAndStoresTheMaskedAnswer) {
    SetColor(SwatchImage, 9, Rgb(10, 20, 30));
    MarkEntrySelected(9);

    headless::Answer cancel;
    cancel.kind = headless::DialogKind::Color;
    cancel.cancel = true;
    // A cancelled dialog must leave the entry and the history alone, yet it still opened at the
    // entry's colour.
    headless::QueueAnswer(cancel);
    EditEntryColor(9);
    EXPECT_EQ(headless::LastColorDialogStart(), std::optional<COLORREF>(RGB(10, 20, 30)));
    EXPECT_EQ(GetColor(SwatchImage, 9), Rgb(10, 20, 30));
    EXPECT_EQ(HistoryUndoCount(), 0u);

    headless::Answer answer;
    answer.kind = headless::DialogKind::Color;
    answer.red = 255;
    answer.green = 1;
    answer.blue = 130;
    headless::QueueAnswer(answer);
    EditEntryColor(9);
    EXPECT_EQ(GetColor(SwatchImage, 9), Rgb(252, 0, 128));
    EXPECT_EQ(HistoryUndoCount(), 1u);
    EXPECT_EQ(paletteModified, 1);
    // The frame around the selected swatch shows the new colour.
    EXPECT_EQ(GetColor(SelectionFrame, 0), Rgb(252, 0, 128));
}

TEST_F(EntryEditTest, CopyThenPastePastesTheColourAsCopied) {
    // Paste with nothing copied does nothing.
    MarkEntrySelected(4);
    PasteEntryColor();
    EXPECT_EQ(HistoryUndoCount(), 0u);
    EXPECT_EQ(FindItem(entryPopup, IDM_PASTE_COLOR)->flags & MF_GRAYED, MF_GRAYED);

    SetColor(SwatchImage, 3, Rgb(101, 102, 103));
    MarkEntrySelected(3);
    CopyEntryColor();
    EXPECT_EQ(copiedColor, Rgb(101, 102, 103));
    const core::MenuItem* paste = FindItem(entryPopup, IDM_PASTE_COLOR);
    EXPECT_EQ(paste->text, "&Paste Color");
    EXPECT_EQ(paste->flags & MF_GRAYED, 0u);
    EXPECT_EQ(pasteEnabled, 1);

    // The source entry changes after the copy, so the paste must use the copied value. That value,
    // 101, 102, 103, masks to 100, 100, 100.
    SetEntryColor(3, Rgb(0, 0, 0));
    MarkEntrySelected(4);
    Validate();
    PasteEntryColor();
    EXPECT_EQ(GetColor(SwatchImage, 4), Rgb(100, 100, 100));
    EXPECT_EQ(HistoryUndoCount(), 2u);
    EXPECT_TRUE(SameRect(PendingRect(), RECT{0, 0, 795, 535}));
}

// A white whose reserved byte is set (possible from a .bmp palette) must not
// read as "nothing copied".
TEST_F(EntryEditTest, CopiedWhiteWithReservedBitsStillPastes) {
    // All four bytes set, reserved byte included; the paste masks it to 252 in each channel.
    SetColor(SwatchImage, 3, 0xFFFFFFFFu);
    MarkEntrySelected(3);
    CopyEntryColor();
    MarkEntrySelected(4);
    PasteEntryColor();
    EXPECT_EQ(GetColor(SwatchImage, 4), Rgb(252, 252, 252));
}

TEST_F(EntryEditTest, SpreadCommandRunsInTwoStagesAndRelabelsItsItem) {
    SetColor(SwatchImage, 50, Rgb(0, 0, 0));
    SetColor(SwatchImage, 53, Rgb(0, 0, 252));
    MarkEntrySelected(53);
    // The first command, with 53 selected, only arms the spread and relabels the item; nothing is
    // written yet.
    SpreadCommand();
    EXPECT_EQ(spreadPending, 1);
    EXPECT_EQ(FindItem(entryPopup, IDM_SPREAD)->text, "&Spread to Here");
    EXPECT_EQ(HistoryUndoCount(), 0u);

    MarkEntrySelected(50);
    // The second command spreads from 50 to 53. Blue goes 0 to 252 over 3 steps, giving 84 and
    // 168.
    SpreadCommand();
    EXPECT_EQ(spreadPending, 0);
    EXPECT_EQ(FindItem(entryPopup, IDM_SPREAD)->text, "&Spread Start");
    EXPECT_EQ(FindItem(entryPopup, IDM_SPREAD)->flags & MF_GRAYED, 0u);
    EXPECT_EQ(GetColor(SwatchImage, 51), Rgb(0, 0, 84));
    EXPECT_EQ(GetColor(SwatchImage, 52), Rgb(0, 0, 168));
    EXPECT_EQ(selectedEntry, 50);
    EXPECT_EQ(HistoryUndoCount(), 1u);
}

TEST_F(EntryEditTest, EntryCommandsDoNothingWithoutASelection) {
    // Nothing copied yet: Copy without a selection copies nothing.
    CopyEntryColor();
    EXPECT_EQ(copiedColor, kNoCopiedColor);
    EXPECT_EQ(pasteEnabled, 0);

    // A colour copied from entry 7, then the selection gone.
    SetColor(SwatchImage, 7, Rgb(4, 4, 4));
    MarkEntrySelected(7);
    CopyEntryColor();
    // With no selection, each command below must leave the palette, the copied colour, the spread
    // state and the history as they are.
    MarkEntrySelected(-1);
    const std::vector<DWORD> before = WorkingPalette();
    CopyEntryColor();
    PasteEntryColor();
    SpreadCommand();
    // selectedEntry is -1 here and no dialog answer is queued.
    EditEntryColor(selectedEntry);  // no dialog may open: none is answered
    EXPECT_EQ(copiedColor, Rgb(4, 4, 4));
    EXPECT_EQ(spreadPending, 0);
    EXPECT_EQ(WorkingPalette(), before);
    EXPECT_EQ(HistoryUndoCount(), 0u);
}

TEST_F(EntryEditTest, DefaultPaletteIsRecordedEvenWhenNothingChanges) {
    RestoreDefaultPalette();
    EXPECT_EQ(HistoryUndoCount(), 1u);
    EXPECT_EQ(paletteModified, 1);

    // After two recorded edits, the second restore makes four history steps in all: one restore,
    // two edits, one restore.
    SetEntryColor(0, Rgb(252, 252, 252));
    SetEntryColor(255, Rgb(4, 8, 12));
    RestoreDefaultPalette();
    EXPECT_EQ(WorkingPalette(), std::vector<DWORD>(DefaultPalette, DefaultPalette + 256));
    EXPECT_EQ(SceneColors(), WorkingPalette());
    EXPECT_EQ(HistoryUndoCount(), 4u);
}

TEST(SwapRedBlue, ExchangesTheOuterChannelsOnly) {
    // The low and high colour bytes trade places and the top byte is kept, so the swap undoes
    // itself when applied twice.
    EXPECT_EQ(SwapRedBlue(0xAB123456u), 0xAB563412u);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x01020304u)), 0x01020304u);
}

}  // namespace
}  // namespace palette_test
