/*
 * Builds the editor's menus once and then keeps their items in step with the rest of the editor's
 * state. kRows is a table of every item whose text or flags can change. For each item it holds the
 * menu, how the item is addressed, how to compute what it should show now, and what BuildMenus
 * gave it. WriteChangedItems compares each row's current state with its copy in shown and rewrites
 * only the items that differ. UpdateMenus checks every row, while UpdateUndoMenu checks only the
 * leading Oops rows. BuildMenus must run first, since it creates the handles and seeds shown.
 */
#include "app/menus.h"

#include <iterator>
#include <string>
#include <utility>

#include "app/help_overlay.h"
#include "app/window_geometry.h"
#include "palette/entry_edits.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "scene/peons.h"
#include "scene/sample_mapping.h"
#include "shell/commands.h"
#include "shell/services.h"

namespace {

// Filled by BuildMenus. Other files read these handles through the const references below and
// cannot assign them.
struct Menus {
    HMENU menuBar;
    HMENU paletteMenu;
    HMENU oopsMenu;
    HMENU viewMenu;
    HMENU peonsMenu;
    HMENU backgroundMenu;
    HMENU sampleColoursMenu;
    HMENU helpMenu;
    HMENU entryPopup;
} owned;

// Item data of the owner-drawn spacer; it is measured, never drawn.
char spacerData[] = "                  ";

}  // namespace

const HMENU& menuBar = owned.menuBar;
const HMENU& paletteMenu = owned.paletteMenu;
const HMENU& oopsMenu = owned.oopsMenu;
const HMENU& viewMenu = owned.viewMenu;
const HMENU& peonsMenu = owned.peonsMenu;
const HMENU& backgroundMenu = owned.backgroundMenu;
const HMENU& sampleColoursMenu = owned.sampleColoursMenu;
const HMENU& helpMenu = owned.helpMenu;
const HMENU& entryPopup = owned.entryPopup;

namespace {

// The counts the history last gave its change callback.
DWORD shownUndoCount = 0;
// Copies of the history's counts, so the Oops rows' state functions read them here rather than
// asking the history. Only UpdateUndoMenu sets them, and BuildMenus resets them to 0.
DWORD shownRedoCount = 0;

// What one item shows: its text and its MF_GRAYED and MF_CHECKED bits.
struct ItemState {
    std::string text;
    UINT flags;
    // The defaulted equality compares both text and flags, and WriteChangedItems uses it to decide
    // whether an item needs rewriting.
    bool operator==(const ItemState&) const = default;
};

// One item of a menu and the state it shows. `where` is a position when
// `how` is MF_BYPOSITION, else the item's command; `kind` is MF_STRING or
// MF_POPUP, and `id` gives the command or submenu the item keeps. `built` is
// the item as BuildMenus appends it.
struct MenuItemRow {
    const HMENU* menu;
    UINT where;
    UINT how;
    UINT kind;
    // A function rather than a stored value, because a popup's id is its submenu handle, which
    // exists only after BuildMenus has run, while kRows is made before that.
    UINT_PTR (*id)();
    ItemState (*state)();
    // Must match the text and flags BuildMenus appends for the item, because shown starts as this
    // value and items are written only when they differ from it.
    ItemState built;
};

UINT GrayedUnless(bool usable) { return usable ? 0 : MF_GRAYED; }
// An item is checked only when it is the peon mode recorded in checkedPeonMode.
UINT CheckedFor(UINT command) { return checkedPeonMode == command ? MF_CHECKED : MF_UNCHECKED; }
// Count("&Undo", 3) gives "&Undo (3)".
std::string Count(const char* label, DWORD count) { return label + (" (" + std::to_string(count) + ")"); }

// On the bar, Palette, Oops, View, Help and the owner-drawn spacer come first, so Entry is at
// position 5 counting from 0.
constexpr UINT kEntryItemPosition = 5;

// The Sample Colours items: the mode of a picture shown from a file, and the
// choices remembered for such pictures.
bool FileSampleShown() { return shownSample && shownSample->fromFile; }
UINT ModeFlags(SampleMode mode, bool usable) {
    // Grayed when not usable. Checked only when a sample from a file is shown in this mode, so
    // with no file sample shown neither mode is checked.
    return GrayedUnless(usable) | (FileSampleShown() && shownSample->mode == mode ? MF_CHECKED : MF_UNCHECKED);
}
UINT CheckedIf(bool checked) { return checked ? MF_CHECKED : MF_UNCHECKED; }

const char* const kTeamLabels[8] = {"Team &1 Red",    "Team &2 Blue",  "Team &3 Teal",  "Team &4 Violet",
                                    "Team &5 Orange", "Team &6 Black", "Team &7 White", "Team &8 Yellow"};

template <int team>
ItemState TeamShownItem() {
    // Only the team equal to sampleChoices.teamShown is checked.
    return ItemState{kTeamLabels[team], CheckedIf(sampleChoices.teamShown == team)};
}

template <UINT command>
UINT_PTR Command() {
    // Gives a row a plain function pointer that returns a fixed command, the form the id field
    // takes.
    return command;
}

// One row per team, addressed by its command IDM_TEAM_SHOWN + team. As built, team 0 is checked,
// matching the loop in BuildMenus.
#define K2PAL_TEAM_ROW(team)                                                                                    \
    {&owned.sampleColoursMenu, IDM_TEAM_SHOWN + (team), MF_BYCOMMAND, MF_STRING, Command<IDM_TEAM_SHOWN + (team)>, \
     TeamShownItem<(team)>, {kTeamLabels[(team)], (team) == 0 ? MF_CHECKED : 0u}}

// The Oops items come first: the history's callback writes only them.
const MenuItemRow kRows[] = {
    {&owned.oopsMenu, IDM_UNDO, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_UNDO; },
     [] { return ItemState{Count("&Undo", shownUndoCount), GrayedUnless(shownUndoCount != 0)}; },
     {"&Undo (0)", MF_GRAYED}},
    {&owned.oopsMenu, IDM_REDO, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_REDO; },
     [] { return ItemState{Count("&Redo", shownRedoCount), GrayedUnless(shownRedoCount != 0)}; },
     {"&Redo (0)", MF_GRAYED}},
    {&owned.oopsMenu, IDM_CLEAR_HISTORY, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_CLEAR_HISTORY; },
     [] { return ItemState{"&Clear", GrayedUnless(shownUndoCount != 0 || shownRedoCount != 0)}; },
     {"&Clear", MF_GRAYED}},

    {&owned.menuBar, kEntryItemPosition, MF_BYPOSITION, MF_STRING, []() -> UINT_PTR { return IDM_ENTRY; },
     [] { return ItemState{EntryLabel(labelledEntry), 0}; },
     {"Entry 0&x00 (000)", 0}},
    // In help mode only the Help menu can be opened.
    {&owned.menuBar, 0, MF_BYPOSITION, MF_POPUP, [] { return SubmenuItem(paletteMenu); },
     [] { return ItemState{"&Palette", GrayedUnless(!helpMode)}; },
     {"&Palette", 0}},
    {&owned.menuBar, 1, MF_BYPOSITION, MF_POPUP, [] { return SubmenuItem(oopsMenu); },
     [] { return ItemState{"&Oops", GrayedUnless(!helpMode)}; },
     {"&Oops", 0}},
    {&owned.menuBar, 2, MF_BYPOSITION, MF_POPUP, [] { return SubmenuItem(viewMenu); },
     [] { return ItemState{"&View", GrayedUnless(!helpMode)}; },
     {"&View", 0}},
    {&owned.helpMenu, IDM_HELP, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_HELP; },
     [] { return ItemState{helpMode ? "Dismiss &Help" : "Show &Help", 0}; },
     {"Show &Help", 0}},
    // The Peons submenu is usable only while the peons are on the scene.
    {&owned.viewMenu, 0, MF_BYPOSITION, MF_POPUP, [] { return SubmenuItem(peonsMenu); },
     [] { return ItemState{"&Peons", GrayedUnless(peonsShown != 0)}; },
     {"&Peons", 0}},
    {&owned.peonsMenu, IDM_STAND, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_STAND; },
     [] { return ItemState{"&Stand", CheckedFor(IDM_STAND)}; },
     {"&Stand", MF_CHECKED}},
    {&owned.peonsMenu, IDM_FREEZE, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_FREEZE; },
     [] { return ItemState{"&Freeze", CheckedFor(IDM_FREEZE)}; },
     {"&Freeze", 0}},
    {&owned.peonsMenu, IDM_ROTATE, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_ROTATE; },
     [] { return ItemState{"&Rotate", CheckedFor(IDM_ROTATE)}; },
     {"&Rotate", 0}},
    {&owned.peonsMenu, IDM_FRONT, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_FRONT; },
     [] { return ItemState{"Fr&ont", CheckedFor(IDM_FRONT)}; },
     {"Fr&ont", 0}},
    {&owned.peonsMenu, IDM_BACK, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_BACK; },
     [] { return ItemState{"&Back", CheckedFor(IDM_BACK)}; },
     {"&Back", 0}},
    // Copy Color enables Paste Color for good.
    {&owned.entryPopup, IDM_PASTE_COLOR, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_PASTE_COLOR; },
     [] { return ItemState{"&Paste Color", GrayedUnless(pasteEnabled != 0)}; },
     {"&Paste Color", MF_GRAYED}},
    {&owned.entryPopup, IDM_SPREAD, MF_BYCOMMAND, MF_STRING, []() -> UINT_PTR { return IDM_SPREAD; },
     [] { return ItemState{spreadPending ? "&Spread to Here" : "&Spread Start", 0}; },
     {"&Spread Start", 0}},
    // By index only for a picture of at most 256 table entries.
    {&owned.sampleColoursMenu, IDM_SAMPLE_BY_INDEX, MF_BYCOMMAND, MF_STRING, Command<IDM_SAMPLE_BY_INDEX>,
     [] {
         // Grayed unless a picture from a file is shown and that picture has indices.
         return ItemState{"By &Index",
                          ModeFlags(SampleMode::kByIndex, FileSampleShown() && shownSample->picture->HasIndices())};
     },
     {"By &Index", MF_GRAYED}},
    {&owned.sampleColoursMenu, IDM_SAMPLE_BY_COLOUR, MF_BYCOMMAND, MF_STRING, Command<IDM_SAMPLE_BY_COLOUR>,
     [] { return ItemState{"By &Colour", ModeFlags(SampleMode::kByColour, FileSampleShown())}; },
     {"By &Colour", MF_GRAYED}},
    {&owned.sampleColoursMenu, IDM_DITHER_NONE, MF_BYCOMMAND, MF_STRING, Command<IDM_DITHER_NONE>,
     [] { return ItemState{"&No Dithering", CheckedIf(sampleChoices.dithering == Dithering::kNone)}; },
     {"&No Dithering", MF_CHECKED}},
    {&owned.sampleColoursMenu, IDM_DITHER_ORDERED, MF_BYCOMMAND, MF_STRING, Command<IDM_DITHER_ORDERED>,
     [] { return ItemState{"&Ordered Dithering", CheckedIf(sampleChoices.dithering == Dithering::kOrdered)}; },
     {"&Ordered Dithering", 0}},
    {&owned.sampleColoursMenu, IDM_DITHER_FLOYD_STEINBERG, MF_BYCOMMAND, MF_STRING,
     Command<IDM_DITHER_FLOYD_STEINBERG>,
     [] {
         // The three dithering rows each check one value of sampleChoices.dithering.
         return ItemState{"&Floyd-Steinberg Dithering",
                          CheckedIf(sampleChoices.dithering == Dithering::kFloydSteinberg)};
     },
     {"&Floyd-Steinberg Dithering", 0}},
    {&owned.sampleColoursMenu, IDM_KEEP_TEAM_COLOURS, MF_BYCOMMAND, MF_STRING, Command<IDM_KEEP_TEAM_COLOURS>,
     [] { return ItemState{"&Keep Team Colours", CheckedIf(sampleChoices.keepTeamColours)}; },
     {"&Keep Team Colours", MF_CHECKED}},
    {&owned.sampleColoursMenu, IDM_TEAM_COLOURS, MF_BYCOMMAND, MF_STRING, Command<IDM_TEAM_COLOURS>,
     [] { return ItemState{"&Team Colours", CheckedIf(sampleChoices.teamColours)}; },
     {"&Team Colours", 0}},
    K2PAL_TEAM_ROW(0), K2PAL_TEAM_ROW(1), K2PAL_TEAM_ROW(2), K2PAL_TEAM_ROW(3),
    K2PAL_TEAM_ROW(4), K2PAL_TEAM_ROW(5), K2PAL_TEAM_ROW(6), K2PAL_TEAM_ROW(7),
    {&owned.sampleColoursMenu, IDM_TRANSPARENT_AS_SELECTED, MF_BYCOMMAND, MF_STRING,
     Command<IDM_TRANSPARENT_AS_SELECTED>,
     [] { return ItemState{"T&ransparent as Selected Entry", CheckedIf(sampleChoices.transparentAsSelected)}; },
     {"T&ransparent as Selected Entry", 0}},
    {&owned.sampleColoursMenu, IDM_SAVE_MAPPED_PICTURE, MF_BYCOMMAND, MF_STRING, Command<IDM_SAVE_MAPPED_PICTURE>,
     [] { return ItemState{"Save &Mapped Picture", GrayedUnless(shownSample.has_value())}; },
     {"Save &Mapped Picture", MF_GRAYED}},
};
#undef K2PAL_TEAM_ROW
constexpr std::size_t kRowCount = std::size(kRows);
// The first three rows are the Oops items, and UpdateUndoMenu passes this count so that only they
// are compared. Reordering kRows must keep them at the front.
constexpr std::size_t kOopsRows = 3;

// What each row's item shows now, as last written (or as BuildMenus made it).
ItemState shown[kRowCount];

// rowCount is how many rows, from the start of kRows, are compared and written.
void WriteChangedItems(std::size_t rowCount) {
    bool entryRelabelled = false;
    for (std::size_t i = 0; i < rowCount; ++i) {
        const MenuItemRow& row = kRows[i];
        // Each row's state is recomputed from the current globals. A row that still matches costs
        // no menu call.
        ItemState now = row.state();
        if (now == shown[i]) continue;
        // The kind bits are passed again with the new flags because ModifyMenuA replaces the whole
        // item. For MF_POPUP rows, id() gives the submenu handle, so the submenu stays attached.
        ModifyMenuA(*row.menu, row.where, row.how | row.kind | now.flags, row.id(), now.text.c_str());
        // Notes whether the bar's Entry item was among those rewritten.
        entryRelabelled = entryRelabelled || (row.menu == &owned.menuBar && row.where == kEntryItemPosition);
        // shown is updated only after the write, so the next call compares against what the item
        // now shows.
        shown[i] = std::move(now);
    }
    // The system lays out and redraws the menu bar with its new label.
    if (entryRelabelled) RefreshMenuBar(mainWindow);
}

}  // namespace

void BuildMenus() {
    // Every handle must exist before the appends below, because submenu handles serve as popup
    // item ids.
    owned.menuBar = CreateMenu();
    owned.paletteMenu = CreateMenu();
    owned.oopsMenu = CreateMenu();
    owned.viewMenu = CreateMenu();
    owned.peonsMenu = CreateMenu();
    owned.backgroundMenu = CreateMenu();
    owned.sampleColoursMenu = CreateMenu();
    owned.helpMenu = CreateMenu();
    owned.entryPopup = CreateMenu();

    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(paletteMenu), "&Palette");
    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(oopsMenu), "&Oops");
    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(viewMenu), "&View");
    AppendMenuA(menuBar, MF_POPUP, SubmenuItem(helpMenu), "&Help");
    // The spacer goes between Help and Entry. Its item data is spacerData, which is measured but
    // never drawn.
    AppendMenuA(menuBar, MF_OWNERDRAW | MF_GRAYED, IDM_SPACER, spacerData);
    // Appended last so that it sits at kEntryItemPosition. The placeholder text is the Entry row's
    // built state.
    AppendMenuA(menuBar, MF_STRING, IDM_ENTRY, "Entry 0&x00 (000)");

    AppendMenuA(paletteMenu, MF_STRING, IDM_OPEN, "&Open");
    AppendMenuA(paletteMenu, MF_STRING, IDM_SAVE, "&Save");
    AppendMenuA(paletteMenu, MF_STRING, IDM_DEFAULT_PALETTE, "&Default");
    AppendMenuA(paletteMenu, MF_STRING, IDM_EXIT, "E&xit");

    AppendMenuA(oopsMenu, MF_STRING | MF_GRAYED, IDM_UNDO, "&Undo (0)");
    AppendMenuA(oopsMenu, MF_STRING | MF_GRAYED, IDM_REDO, "&Redo (0)");
    AppendMenuA(oopsMenu, MF_STRING | MF_GRAYED, IDM_CLEAR_HISTORY, "&Clear");

    AppendMenuA(viewMenu, MF_POPUP, SubmenuItem(peonsMenu), "&Peons");
    AppendMenuA(viewMenu, MF_POPUP, SubmenuItem(backgroundMenu), "&Background");

    AppendMenuA(peonsMenu, MF_STRING | MF_CHECKED, IDM_STAND, "&Stand");
    AppendMenuA(peonsMenu, MF_STRING, IDM_FREEZE, "&Freeze");
    AppendMenuA(peonsMenu, MF_STRING, IDM_ROTATE, "&Rotate");
    AppendMenuA(peonsMenu, MF_STRING, IDM_FRONT, "Fr&ont");
    AppendMenuA(peonsMenu, MF_STRING, IDM_BACK, "&Back");

    AppendMenuA(backgroundMenu, MF_STRING, IDM_DEFAULT_SCENE, "&Default");
    AppendMenuA(backgroundMenu, MF_STRING, IDM_HUMAN_SAMPLE, "&Human Sample");
    AppendMenuA(backgroundMenu, MF_STRING, IDM_LOAD_SAMPLE, "&Load Sample");
    AppendMenuA(backgroundMenu, MF_STRING, IDM_SAVE_VIEW, "&Save View");
    AppendMenuA(backgroundMenu, MF_POPUP, SubmenuItem(sampleColoursMenu), "Sample &Colours");

    AppendMenuA(sampleColoursMenu, MF_STRING | MF_GRAYED, IDM_SAMPLE_BY_INDEX, "By &Index");
    AppendMenuA(sampleColoursMenu, MF_STRING | MF_GRAYED, IDM_SAMPLE_BY_COLOUR, "By &Colour");
    AppendMenuA(sampleColoursMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sampleColoursMenu, MF_STRING | MF_CHECKED, IDM_DITHER_NONE, "&No Dithering");
    AppendMenuA(sampleColoursMenu, MF_STRING, IDM_DITHER_ORDERED, "&Ordered Dithering");
    AppendMenuA(sampleColoursMenu, MF_STRING, IDM_DITHER_FLOYD_STEINBERG, "&Floyd-Steinberg Dithering");
    AppendMenuA(sampleColoursMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sampleColoursMenu, MF_STRING | MF_CHECKED, IDM_KEEP_TEAM_COLOURS, "&Keep Team Colours");
    AppendMenuA(sampleColoursMenu, MF_STRING, IDM_TEAM_COLOURS, "&Team Colours");
    // Team 0 starts checked, as the built state of the team rows in kRows says.
    for (int team = 0; team < 8; ++team) {
        AppendMenuA(sampleColoursMenu, MF_STRING | (team == 0 ? MF_CHECKED : 0), IDM_TEAM_SHOWN + team,
                    kTeamLabels[team]);
    }
    AppendMenuA(sampleColoursMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sampleColoursMenu, MF_STRING, IDM_TRANSPARENT_AS_SELECTED, "T&ransparent as Selected Entry");
    AppendMenuA(sampleColoursMenu, MF_STRING | MF_GRAYED, IDM_SAVE_MAPPED_PICTURE, "Save &Mapped Picture");

    AppendMenuA(helpMenu, MF_STRING, IDM_HELP, "Show &Help");
    AppendMenuA(helpMenu, MF_STRING, IDM_ABOUT, "&About");

    AppendMenuA(entryPopup, MF_STRING, IDM_EDIT_COLOR, "&Edit Color");
    AppendMenuA(entryPopup, MF_STRING, IDM_COPY_COLOR, "&Copy Color");
    AppendMenuA(entryPopup, MF_STRING | MF_GRAYED, IDM_PASTE_COLOR, "&Paste Color");
    AppendMenuA(entryPopup, MF_STRING, IDM_SPREAD, "&Spread Start");

    // Seeds shown with what was just appended, so the first UpdateMenus writes only the items
    // whose live state differs from these starting values.
    for (std::size_t i = 0; i < kRowCount; ++i) shown[i] = kRows[i].built;
    // Matches the "(0)" texts just appended to the Oops menu.
    shownUndoCount = 0;
    shownRedoCount = 0;
}

void UpdateMenus() { WriteChangedItems(kRowCount); }

void UpdateUndoMenu(DWORD undoCount, DWORD redoCount) {
    shownUndoCount = undoCount;
    shownRedoCount = redoCount;
    // 1 when there is nothing to redo, and 0 otherwise. It is set before the Oops rows are
    // written.
    SetRedoUnavailable(redoCount == 0 ? 1 : 0);
    // Only the three Oops rows are compared here. The other rows are left for the next
    // UpdateMenus.
    WriteChangedItems(kOopsRows);
}
