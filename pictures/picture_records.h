// The records of the built-in pictures, made once when the main window is
// created and kept for the program's lifetime.
#pragma once

#include "bitmap/bitmap_image.h"

// Set only by CreatePictureRecords; the pictures themselves are edited in
// place by their users.
extern BitmapImage* const& SwatchImage;     // its colour table is the working palette
extern BitmapImage* const& SelectionFrame;
extern BitmapImage* const& HelpImage;
extern BitmapImage* const& HelpBackdrop;
extern BitmapImage* const& HumanSample;
extern BitmapImage* const& SceneImage;      // over the DefaultScene's own bytes: the preview picture
extern BitmapImage* const& PickMarker;
extern BitmapImage* const& PeonSheet;

// Builds the records over the built-in pictures in their fixed order. Part of
// the window's creation, which then takes the copies later operations
// restore from.
void CreatePictureRecords();
