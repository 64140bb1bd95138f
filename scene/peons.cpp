#include "scene/peons.h"

#include <algorithm>
#include <iterator>

#include "bitmap/snapshot_record.h"
#include "pictures/builtin_pictures.h"
#include "pictures/picture_records.h"
#include "scene/sample_mapping.h"
#include "scene/view.h"
#include "shell/commands.h"
#include "shell/hooks.h"

namespace {

struct PeonState {
    BYTE* SceneBackup;
    BYTE* DefaultSceneSnapshot;
    BYTE* PeonVariants[8];
    BYTE peonFrames[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    int peonsRotating;
    int peonsFrozen;
    UINT lastPeonMode = IDM_STAND;
    UINT checkedPeonMode = IDM_STAND;
    int peonsShown = 1;
    DWORD randomState;
} owned;

}  // namespace

BYTE* const& SceneBackup = owned.SceneBackup;
BYTE* const& DefaultSceneSnapshot = owned.DefaultSceneSnapshot;
BYTE* const (&PeonVariants)[8] = owned.PeonVariants;
const BYTE (&peonFrames)[8] = owned.peonFrames;
const int& peonsFrozen = owned.peonsFrozen;
const UINT& lastPeonMode = owned.lastPeonMode;
const UINT& checkedPeonMode = owned.checkedPeonMode;
const int& peonsShown = owned.peonsShown;

namespace {

// SceneImage is the backup with every peon drawn in its current frame, and
// the sheet is the last variant, as a whole redraw leaves them: a turn then
// changes nothing but the turned peon's place. Anything that replaces the
// backup or shows or hides the peons clears it.
bool peonsDrawn = false;

}  // namespace

namespace {

constexpr int kFrameWidth = 38;
constexpr int kFrameHeight = 42;
constexpr int kBackgroundIndex = 4;  // the sheet's transparent background
constexpr int kFrontFrame = 3;
constexpr int kBackFrame = 7;

// Bottom-left corner of each peon's sprite: column and stored row.
constexpr POINT kPeonPlaces[8] = {{128, 440}, {128, 376}, {128, 312}, {128, 248},
                                  {128, 184}, {64, 312},  {64, 248},  {64, 184}};

DWORD RotateLeft(DWORD value, DWORD bits) {
    bits &= 31;
    return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

}  // namespace

void TakeSceneCopies() {
    // Both scene copies are taken before any peon is drawn.
    owned.PeonVariants[0] = SnapshotImage(PeonSheet);
    owned.SceneBackup = SnapshotImage(SceneImage);
    owned.DefaultSceneSnapshot = SnapshotImage(SceneImage);
}

void ReplaceSceneBackup(BYTE* snapshot) {
    peonsDrawn = false;
    GlobalFree(owned.SceneBackup);
    owned.SceneBackup = snapshot;
}

namespace {

// The steps one by one: restore the bare scene, copy in the colours, take a
// new backup from it, redraw the peons.
void RecolorSceneStepByStep(const DWORD* palette) {
    RestoreImage(SceneImage, SceneBackup);
    SetColorTable(SceneImage, palette);
    SetColorTable(PeonSheet, palette);
    // A sample shown by colour is mapped to the new colours before the
    // backup is taken, so the backup always holds what is shown.
    if (SampleFollowsPalette()) DrawShownSample(SceneImage, palette);
    // Should the copy fail, the old backup still holds the bare scene; its
    // stale colours are overwritten by the next palette change.
    BYTE* backup = SnapshotImage(SceneImage);
    if (backup != nullptr) {
        ReplaceSceneBackup(backup);
    }
    RenderPeons();
}

}  // namespace

void RecolorScene(const DWORD* palette) {
    if (SceneBackup == nullptr) {
        RecolorSceneStepByStep(palette);
        return;
    }
    // Those steps would leave the backup as it was but for its colour table,
    // so only the table is written, in place: no scene-sized copy.
    BitmapImage backup = SnapshotRecord(*SceneImage, SceneBackup);
    SetColorTable(&backup, palette);
    if (SampleFollowsPalette()) DrawShownSample(&backup, palette);
    if (peonsShown) {
        // RenderPeons restores the scene from the backup, and leaves the
        // sheet as the last variant, colour table and all; only without any
        // variant would the sheet keep the new colours.
        if (std::none_of(std::begin(PeonVariants), std::end(PeonVariants), [](BYTE* v) { return v != nullptr; })) {
            SetColorTable(PeonSheet, palette);
        }
        RenderPeons();
        return;
    }
    RestoreImage(SceneImage, SceneBackup);
    SetColorTable(PeonSheet, palette);
    RenderPeons();
}

void ResetPeons() {
    peonsDrawn = false;
    for (int peon = 0; peon < 8; ++peon) owned.peonFrames[peon] = static_cast<BYTE>(peon);
    owned.peonsRotating = 0;
    owned.peonsFrozen = 0;
    owned.lastPeonMode = IDM_STAND;
    owned.checkedPeonMode = IDM_STAND;
    owned.peonsShown = 1;
    PublishStateChange();
}

void ShowPeons(int shown) {
    peonsDrawn = false;
    owned.peonsShown = shown;
    PublishStateChange();
}

void BuildPeonVariants() {
    for (int group = 1; group < 8; ++group) {
        RestoreImage(PeonSheet, PeonVariants[0]);
        // The group's four replacements, one after the other, in one pass
        // over the sheet.
        BYTE table[256];
        for (int index = 0; index < 256; ++index) {
            table[index] = static_cast<BYTE>(index);
        }
        for (int k = 0; k < 4; ++k) {
            const auto from = static_cast<BYTE>(TeamColourTable[k]);
            const auto to = static_cast<BYTE>(TeamColourTable[group * 4 + k]);
            for (BYTE& mapped : table) {
                mapped = mapped == from ? to : mapped;
            }
        }
        MapIndices(PeonSheet, table);
        owned.PeonVariants[group] = SnapshotImage(PeonSheet);
    }
}

namespace {

// RenderPeons without its repaint request.
void DrawPeons() {
    // Every drawing starts from the bare scene, so peons never leave traces.
    RestoreImage(SceneImage, SceneBackup);
    // Each peon is copied straight out of its variant rather than out of the
    // sheet restored from it; the sheet is restored once, to the last.
    BitmapImage source = *PeonSheet;
    for (int peon = 0; peon < 8; ++peon) {
        if (PeonVariants[peon] != nullptr) {
            source = SnapshotRecord(*PeonSheet, PeonVariants[peon]);
        }
        BlitIndexed(&source, 0, kFrameHeight * peonFrames[peon], kFrameWidth, kFrameHeight, SceneImage,
                    kPeonPlaces[peon].x, kPeonPlaces[peon].y, kBackgroundIndex);
    }
    if (source.fileImage != PeonSheet->fileImage) {
        RestoreImage(PeonSheet, source.fileImage);
    }
    peonsDrawn = SceneBackup != nullptr && std::all_of(std::begin(PeonVariants), std::end(PeonVariants),
                                                       [](BYTE* v) { return v != nullptr; });
}

// What DrawPeons would leave after one peon turned, with the peons drawn
// before: the peons do not overlap, so only that peon's place changes. The
// bare scene is put back there and the peon drawn in its new frame.
void DrawTurnedPeon(int peon) {
    if (!peonsDrawn) {
        DrawPeons();
        return;
    }
    const POINT at = kPeonPlaces[peon];
    const BitmapImage backup = SnapshotRecord(*SceneImage, SceneBackup);
    BlitIndexed(&backup, at.x, at.y, kFrameWidth, kFrameHeight, SceneImage, at.x, at.y, -1);
    const BitmapImage variant = SnapshotRecord(*PeonSheet, PeonVariants[peon]);
    BlitIndexed(&variant, 0, kFrameHeight * peonFrames[peon], kFrameWidth, kFrameHeight, SceneImage, at.x, at.y,
                kBackgroundIndex);
}

}  // namespace

void RenderPeons() {
    if (peonsShown) {
        DrawPeons();
    }
    InvalidateView();
}

void StepPeon(int peon) {
    DWORD r = Random32();
    if (owned.peonsRotating) r = 0;
    if ((r & 0x3F) == 0) {
        TurnPeon(peon);
        // Only the turned peon's pixels change: only they are redrawn and
        // repainted, which in Rotate mode, a turn every tick, is most of the
        // editor's idle work. Over a sample nothing is drawn, so nothing
        // needs repainting.
        if (peonsShown) {
            DrawTurnedPeon(peon);
            InvalidateScenePixels(kPeonPlaces[peon].x, kPeonPlaces[peon].y, kFrameWidth, kFrameHeight);
        }
    }
}

void TurnPeon(int peon) {
    DWORD r = Random32();
    if (owned.peonsRotating) r = 0;
    if ((r & 3) != 0) {
        owned.peonFrames[peon] = static_cast<BYTE>((peonFrames[peon] + 1) & 7);
    } else {
        owned.peonFrames[peon] = static_cast<BYTE>((peonFrames[peon] + 7) & 7);
    }
}

DWORD RandomStep() {
    DWORD t = GetTickCount();
    DWORD a = t ^ (t >> (t & 7));
    DWORD b = RotateLeft(t, a & 7);
    owned.randomState = (a + owned.randomState) ^ b;
    return owned.randomState;
}

DWORD Random32() {
    DWORD h = RandomStep() >> 16;
    DWORD m = RandomStep();
    DWORD l = RandomStep() << 16;
    return h ^ m ^ l;
}

void SetPeonMode(UINT command) {
    if (command != IDM_FREEZE) owned.lastPeonMode = command;
    // The check mark moves to this mode's item.
    owned.checkedPeonMode = command;
    PublishStateChange();
}

void PeonModeCommand(UINT command) {
    owned.peonsRotating = command == IDM_ROTATE ? 1 : 0;
    owned.peonsFrozen = command == IDM_STAND || command == IDM_ROTATE ? 0 : 1;
    if (command == IDM_FRONT || command == IDM_BACK) {
        BYTE frame = command == IDM_FRONT ? kFrontFrame : kBackFrame;
        for (BYTE& f : owned.peonFrames) f = frame;
    }
    SetPeonMode(command);
    RenderPeons();
}
