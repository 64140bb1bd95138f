/*
 * Read-only accessors over the editor's global state for a scenario runner. Each returns a value,
 * a count or a fixed string, turning flags into bool and enums into lower-case names. Menu looks
 * up one of the menu handles by a short name.
 */
#include "app/observe.h"

#include <cstring>

#include "app/help_overlay.h"
#include "app/menus.h"
#include "app/window_proc.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "scene/peons.h"
#include "scene/sample_mapping.h"
#include "scene/view.h"

namespace observe {

DWORD PaletteEntry(int index) { return GetColor(SwatchImage, index); }
DWORD SceneColor(int index) { return GetColor(SceneImage, index); }
int SelectedEntry() { return selectedEntry; }
bool PaletteModified() { return paletteModified != 0; }
int UndoCount() { return static_cast<int>(HistoryUndoCount()); }
int RedoCount() { return static_cast<int>(HistoryRedoCount()); }
int ZoomShift() { return static_cast<int>(zoomShift); }
int PanX() { return panX; }
int PanY() { return panY; }
unsigned MarkerCountdown() { return markerCountdown; }
POINT MarkerPosition() { return markerPosition; }
// peon is used as an index without a check, so it must be within peonFrames.
int PeonFrame(int peon) { return peonFrames[peon]; }
bool PeonsShown() { return peonsShown != 0; }
bool HelpMode() { return helpMode != 0; }

const char* SampleMode() {
    if (!shownSample || !shownSample->fromFile) return "none";
    // Only a sample shown from a file has a mode. With no sample shown, or one not from a file,
    // the result is "none".
    return shownSample->mode == ::SampleMode::kByIndex ? "index" : "colour";
}

const char* Dithering() {
    switch (sampleChoices.dithering) {
    case ::Dithering::kOrdered: return "ordered";
    case ::Dithering::kFloydSteinberg: return "floyd-steinberg";
    case ::Dithering::kNone: break;
    }
    // kNone, and any value not listed in the switch, give "none".
    return "none";
}

bool TeamColoursKept() { return sampleChoices.keepTeamColours; }

const char* TeamLayout() {
    if (!sampleChoices.teamColours) return "off";
    // A sample no larger than kTeamCellSize in both directions gives "eight". A larger sample, or
    // none shown, gives "one".
    const bool small = shownSample && shownSample->picture->width <= kTeamCellSize &&
                       shownSample->picture->height <= kTeamCellSize;
    return small ? "eight" : "one";
}

int TeamShown() { return sampleChoices.teamShown; }

int TransparentIndex() {
    // Gives the selected entry only when the choice is on and an entry is selected, and 0
    // otherwise.
    return sampleChoices.transparentAsSelected && selectedEntry >= 0 ? selectedEntry : 0;
}

HMENU Menu(const char* name) {
    struct Named {
        const char* name;
        const HMENU* menu;
    };
    const Named menus[] = {{"bar", &menuBar},         {"palette", &paletteMenu}, {"oops", &oopsMenu},
                           {"view", &viewMenu},       {"peons", &peonsMenu},     {"background", &backgroundMenu}, {"sample", &sampleColoursMenu},
                           {"help", &helpMenu},       {"popup", &entryPopup}};
    // A linear search by exact, case-sensitive name. An unknown name gives null.
    for (const Named& m : menus) {
        if (std::strcmp(m.name, name) == 0) return *m.menu;
    }
    return nullptr;
}

}  // namespace observe
