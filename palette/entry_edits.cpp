#include "palette/entry_edits.h"

#include "palette/propagation.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "shell/hooks.h"
#include "shell/services.h"

namespace {

struct EntryEditState {
    PaletteSnapshot DefaultPalette = nullptr;
    DWORD copiedColor = kNoCopiedColor;
    int pasteEnabled = 0;
    int spreadPending = 0;
    int spreadStart = 0;
    COLORREF customColors[16] = {};
} owned;

}  // namespace

const PaletteSnapshot& DefaultPalette = owned.DefaultPalette;
const DWORD& copiedColor = owned.copiedColor;
const int& pasteEnabled = owned.pasteEnabled;
const int& spreadPending = owned.spreadPending;
const int& spreadStart = owned.spreadStart;

namespace {

// The game keeps 6 bits per channel; the reserved byte is cleared as well.
constexpr DWORD kEntryMask = 0xFCFCFC;

// The colour chooser's record lives as long as the program, like its custom colours.
CHOOSECOLORA colorChooser;

bool IsEntry(int index) { return index >= 0 && index <= 255; }

// SetEntryColor without moving the selection: a spread writes its inner
// entries through this, so the frame and the Entry label stay together.
void WriteEntryColor(int index, DWORD color) {
    const DWORD masked = color & kEntryMask;
    if (GetColor(SwatchImage, index) == masked) {
        return;
    }
    RecordUndo();
    SetColor(SwatchImage, index, masked);
    ApplyWorkingPalette();
}

// One channel of a spread ramp, in 16.16 fixed point.
struct RampChannel {
    long long value;
    long long step;  // signed: the direction from the lower entry to the higher
};

RampChannel StartRamp(DWORD lowColor, DWORD highColor, int shift, int steps) {
    const long long a = static_cast<long long>((lowColor >> shift) & 0xFF) << 16;
    const long long b = static_cast<long long>((highColor >> shift) & 0xFF) << 16;
    const long long magnitude = (b > a ? b - a : a - b) / steps;
    return RampChannel{a, b > a ? magnitude : -magnitude};
}

DWORD AdvanceRamp(RampChannel& channel) {
    channel.value += channel.step;
    if (channel.value < 0) {
        channel.value = 0;
    }
    return static_cast<DWORD>((channel.value >> 16) & 0xFF);
}

}  // namespace

void KeepDefaultPalette() {
    GlobalFree(owned.DefaultPalette);
    owned.DefaultPalette = CopyColorTable(SwatchImage);
}

void ResetEntryEdits() {
    owned.copiedColor = kNoCopiedColor;
    owned.pasteEnabled = 0;
    owned.spreadPending = 0;
}

DWORD SwapRedBlue(DWORD color) {
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

void SetEntryColor(int index, DWORD color) {
    if (!IsEntry(index)) {
        return;
    }
    MarkEntrySelected(index);
    WriteEntryColor(index, color);
}

void EditEntryColor(int index) {
    if (!IsEntry(index)) {
        return;
    }
    colorChooser = CHOOSECOLORA{};
    colorChooser.lStructSize = 36;  // the record's classic size
    colorChooser.hwndOwner = mainWindow;
    colorChooser.hInstance = nullptr;
    colorChooser.rgbResult = SwapRedBlue(GetColor(SwatchImage, index));
    colorChooser.lpCustColors = owned.customColors;
    colorChooser.Flags = CC_RGBINIT | CC_FULLOPEN;
    colorChooser.lCustData = 0;
    colorChooser.lpfnHook = nullptr;
    colorChooser.lpTemplateName = nullptr;
    if (ChooseColorA(&colorChooser)) {
        SetEntryColor(index, SwapRedBlue(colorChooser.rgbResult));
    }
}

void SpreadEntries(int first, int second) {
    if (!IsEntry(first) || !IsEntry(second)) {
        return;
    }
    // One undo step for the whole ramp, even when no entry changes.
    RecordUndo();
    UndoSuppression oneStep;
    // Each changed entry still goes through the one entry write; the
    // pictures take the finished ramp once.
    DeferredPropagation oneApply;

    const int lo = first < second ? first : second;
    const int hi = first < second ? second : first;
    const int steps = hi - lo;
    if (steps >= 2) {
        const DWORD lowColor = GetColor(SwatchImage, lo);
        const DWORD highColor = GetColor(SwatchImage, hi);
        RampChannel blue = StartRamp(lowColor, highColor, 0, steps);
        RampChannel green = StartRamp(lowColor, highColor, 8, steps);
        RampChannel red = StartRamp(lowColor, highColor, 16, steps);
        for (int k = 1; k < steps; ++k) {
            const DWORD b = AdvanceRamp(blue);
            const DWORD g = AdvanceRamp(green);
            const DWORD r = AdvanceRamp(red);
            WriteEntryColor(lo + k, (r << 16) | (g << 8) | b);
        }
    }
}

void CopyEntryColor() {
    if (selectedEntry < 0) {
        return;
    }
    owned.copiedColor = GetColor(SwatchImage, selectedEntry);
    // A stored white with its reserved byte set would read as "nothing
    // copied"; pasting masks the reserved byte away, so drop it here.
    if (copiedColor == kNoCopiedColor) {
        owned.copiedColor &= 0x00FFFFFFu;
    }
    if (!pasteEnabled) {
        owned.pasteEnabled = 1;
        PublishStateChange();
    }
}

void PasteEntryColor() {
    if (selectedEntry < 0 || copiedColor == kNoCopiedColor) {
        return;
    }
    SetEntryColor(selectedEntry, copiedColor);
    InvalidateWindow();
}

void SpreadCommand() {
    if (selectedEntry < 0) {
        return;
    }
    if (!spreadPending) {
        owned.spreadPending = 1;
        owned.spreadStart = selectedEntry;
        PublishStateChange();
    } else {
        owned.spreadPending = 0;
        SpreadEntries(spreadStart, selectedEntry);
        PublishStateChange();
    }
}

void RestoreDefaultPalette() {
    RecordUndo();
    ApplyPalette(DefaultPalette);
}
