/*
 * Parses each built-in picture into a global bitmap, copies the default palette out of the swatch
 * image's colour table, and snapshots the peon sheet and the scene. CreatePictureRecords runs once
 * during window creation, before anything reads these globals.
 */
#include "app/picture_records.h"

#include "palette/entry_edits.h"
#include "pictures/builtin_pictures.h"
#include "scene/peons.h"

BitmapImage* SwatchImage;
BitmapImage* SelectionFrame;
BitmapImage* HelpImage;
BitmapImage* HelpBackdrop;
BitmapImage* HumanSample;
BitmapImage* SceneImage;
BitmapImage* PickMarker;
BitmapImage* PeonSheet;

namespace {

BitmapImage* ParseBuiltin(BuiltinPictureId id) { return ParseBitmap(builtinPictures[id].fileImage); }

}  // namespace

void CreatePictureRecords() {
    SwatchImage = ParseBuiltin(kSwatchImage);
    // The default palette comes from the swatch image, so that image must be parsed first.
    DefaultPalette = CopyColorTable(SwatchImage);
    SelectionFrame = ParseBuiltin(kSelectionFrame);
    HelpImage = ParseBuiltin(kHelpImage);
    HelpBackdrop = ParseBuiltin(kHelpBackdrop);
    HumanSample = ParseBuiltin(kHumanSample);
    SceneImage = ParseBuiltin(kDefaultScene);
    PickMarker = ParseBuiltin(kPickMarker);
    PeonSheet = ParseBuiltin(kPeonSheet);

    // Both scene copies are taken before any peon is drawn.
    PeonVariants[0] = SnapshotImage(PeonSheet);
    SceneBackup = SnapshotImage(SceneImage);
    DefaultSceneSnapshot = SnapshotImage(SceneImage);
}
