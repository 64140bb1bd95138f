#include "pictures/picture_records.h"

#include "pictures/builtin_pictures.h"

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
    SelectionFrame = ParseBuiltin(kSelectionFrame);
    HelpImage = ParseBuiltin(kHelpImage);
    HelpBackdrop = ParseBuiltin(kHelpBackdrop);
    HumanSample = ParseBuiltin(kHumanSample);
    SceneImage = ParseBuiltin(kDefaultScene);
    PickMarker = ParseBuiltin(kPickMarker);
    PeonSheet = ParseBuiltin(kPeonSheet);
}
