/*
 * Parses each built-in picture's file image into a BitmapImage record. The eight record pointers
 * are published only through references to const pointers, so within this file only
 * CreatePictureRecords writes them.
 */
#include "pictures/picture_records.h"

#include "pictures/builtin_pictures.h"

namespace {

struct PictureRecords {
    BitmapImage* SwatchImage;
    BitmapImage* SelectionFrame;
    BitmapImage* HelpImage;
    BitmapImage* HelpBackdrop;
    BitmapImage* HumanSample;
    BitmapImage* SceneImage;
    BitmapImage* PickMarker;
    BitmapImage* PeonSheet;
} owned;

}  // namespace

BitmapImage* const& SwatchImage = owned.SwatchImage;
BitmapImage* const& SelectionFrame = owned.SelectionFrame;
BitmapImage* const& HelpImage = owned.HelpImage;
BitmapImage* const& HelpBackdrop = owned.HelpBackdrop;
BitmapImage* const& HumanSample = owned.HumanSample;
BitmapImage* const& SceneImage = owned.SceneImage;
BitmapImage* const& PickMarker = owned.PickMarker;
BitmapImage* const& PeonSheet = owned.PeonSheet;

namespace {

// Looks up the file image by its id and hands it to ParseBitmap; the caller stores whatever comes
// back, unchecked.
BitmapImage* ParseBuiltin(BuiltinPictureId id) { return ParseBitmap(builtinPictures[id].fileImage); }

}  // namespace

void CreatePictureRecords() {
    owned.SwatchImage = ParseBuiltin(kSwatchImage);
    owned.SelectionFrame = ParseBuiltin(kSelectionFrame);
    owned.HelpImage = ParseBuiltin(kHelpImage);
    owned.HelpBackdrop = ParseBuiltin(kHelpBackdrop);
    owned.HumanSample = ParseBuiltin(kHumanSample);
    // The preview record is named SceneImage but is parsed from the DefaultScene picture.
    owned.SceneImage = ParseBuiltin(kDefaultScene);
    owned.PickMarker = ParseBuiltin(kPickMarker);
    owned.PeonSheet = ParseBuiltin(kPeonSheet);
}
