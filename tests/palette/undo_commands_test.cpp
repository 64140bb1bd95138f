// The Undo, Redo and Clear commands on the working palette, and the Oops
// menu labels that follow the counts.
#include "shell/commands.h"
#include "tests/palette/editor_fixture.h"

namespace palette_test {
namespace {

using UndoCommandTest = EditorTest;

struct OopsLabels {
    const char* undo;
    bool undoGrayed;
    const char* redo;
    bool redoGrayed;
    bool clearGrayed;
};

// Looks up the three items by command ID and compares each label and MF_GRAYED bit with want. It
// also requires the redoUnavailable global to follow the Redo item's gray state: 1 when grayed, 0
// otherwise. The Clear label is expected to stay the same in every state.
void ExpectOopsMenu(const OopsLabels& want) {
    const core::MenuItem* undo = FindItem(oopsMenu, IDM_UNDO);
    const core::MenuItem* redo = FindItem(oopsMenu, IDM_REDO);
    const core::MenuItem* clear = FindItem(oopsMenu, IDM_CLEAR_HISTORY);
    // An ASSERT in a void helper returns from the helper only, so a missing item stops the checks
    // before a null pointer is dereferenced, and the calling test carries on.
    ASSERT_TRUE(undo && redo && clear);
    EXPECT_EQ(undo->text, want.undo);
    EXPECT_EQ((undo->flags & MF_GRAYED) != 0, want.undoGrayed);
    EXPECT_EQ(redo->text, want.redo);
    EXPECT_EQ((redo->flags & MF_GRAYED) != 0, want.redoGrayed);
    EXPECT_EQ(redoUnavailable, want.redoGrayed ? 1 : 0);
    EXPECT_EQ(clear->text, "&Clear");
    EXPECT_EQ((clear->flags & MF_GRAYED) != 0, want.clearGrayed);
}

TEST_F(UndoCommandTest, ThreeEditsUndoneAndRedoneThroughTheCommands) {
    ExpectOopsMenu({"&Undo (0)", true, "&Redo (0)", true, true});
    // shown[0] is the palette before any edit and shown[i] is the palette after edit i. Undoing
    // from three edits should therefore step back through shown[2], shown[1] and shown[0].
    std::vector<std::vector<DWORD>> shown{WorkingPalette()};
    for (DWORD blue : {4u, 8u, 12u}) {
        SetEntryColor(60, Rgb(0, 0, blue));
        shown.push_back(WorkingPalette());
    }
    ExpectOopsMenu({"&Undo (3)", false, "&Redo (0)", true, false});

    const OopsLabels afterUndo[] = {
        {"&Undo (2)", false, "&Redo (1)", false, false},
        {"&Undo (1)", false, "&Redo (2)", false, false},
        {"&Undo (0)", true, "&Redo (3)", false, false},
    };
    // MarkPaletteSaved sets paletteModified to 0 before each Undo, so the flag check below proves
    // that this very Undo set it again. Step 0 undoes edit 3 and restores shown[2]; step 2 undoes
    // edit 1 and restores shown[0].
    for (int step = 0; step < 3; ++step) {
        MarkPaletteSaved();
        UndoPaletteChange();
        EXPECT_EQ(WorkingPalette(), shown[2 - step]);
        EXPECT_EQ(SceneColors(), shown[2 - step]);
        EXPECT_EQ(paletteModified, 1);
        ExpectOopsMenu(afterUndo[step]);
    }
    // Redo walks forward again: step 0 brings back shown[1], and step 2 brings back shown[3], the
    // palette after all three edits.
    for (int step = 0; step < 3; ++step) {
        RedoPaletteChange();
        EXPECT_EQ(WorkingPalette(), shown[step + 1]);
    }
    ExpectOopsMenu({"&Undo (3)", false, "&Redo (0)", true, false});

    // Nothing to redo: the command changes nothing, not even the flag.
    MarkPaletteSaved();
    RedoPaletteChange();
    EXPECT_EQ(paletteModified, 0);
    EXPECT_EQ(WorkingPalette(), shown[3]);
}

TEST_F(UndoCommandTest, UndoOnAnEmptyHistoryChangesNothing) {
    // SetColor changes only the swatch picture's table. The scene keeping its own entry 61
    // therefore shows that an Undo with nothing in the history did not push the swatch colours
    // through.
    SetColor(SwatchImage, 61, Rgb(1, 2, 3));  // not applied: Undo must not apply either
    UndoPaletteChange();
    EXPECT_EQ(paletteModified, 0);
    EXPECT_NE(GetColor(SceneImage, 61), Rgb(1, 2, 3));
    ExpectOopsMenu({"&Undo (0)", true, "&Redo (0)", true, true});
}

// After the single edit is undone, the history holds one redo entry and no undo entry. A further
// Undo still reapplies the oldest palette and sets paletteModified, unlike Undo on an empty
// history.
TEST_F(UndoCommandTest, UndoWithEverythingUndoneReappliesAndMarksModified) {
    SetEntryColor(62, Rgb(8, 8, 8));
    UndoPaletteChange();
    const std::vector<DWORD> oldest = WorkingPalette();
    MarkPaletteSaved();
    UndoPaletteChange();
    EXPECT_EQ(WorkingPalette(), oldest);
    EXPECT_EQ(paletteModified, 1);
    ExpectOopsMenu({"&Undo (0)", true, "&Redo (1)", false, false});
}

// HistoryClear drops the undo entry and the redo entry left by the Undo, yet leaves the displayed
// palette and the modified flag as they were. The final Redo confirms that the redo entry is gone.
TEST_F(UndoCommandTest, ClearGraysTheMenuAndKeepsThePaletteAndFlag) {
    SetEntryColor(63, Rgb(8, 8, 8));
    SetEntryColor(63, Rgb(12, 8, 8));
    UndoPaletteChange();
    const std::vector<DWORD> shown = WorkingPalette();
    HistoryClear();
    EXPECT_EQ(WorkingPalette(), shown);
    EXPECT_EQ(paletteModified, 1);
    ExpectOopsMenu({"&Undo (0)", true, "&Redo (0)", true, true});
    RedoPaletteChange();
    EXPECT_EQ(WorkingPalette(), shown);
}

}  // namespace
}  // namespace palette_test
