// The records of the built-in pictures, made once when the main window is
// created and kept for the program's lifetime.
#pragma once

#include "bitmap/bitmap_image.h"

extern BitmapImage* SwatchImage;     // its colour table is the working palette
extern BitmapImage* SelectionFrame;
extern BitmapImage* HelpImage;
extern BitmapImage* HelpBackdrop;
extern BitmapImage* HumanSample;
extern BitmapImage* SceneImage;      // over the DefaultScene's own bytes: the preview picture
extern BitmapImage* PickMarker;
extern BitmapImage* PeonSheet;

// Builds the records over the built-in pictures in their fixed order. Part of
// the window's creation, which then takes the copies later operations
// restore from.
void CreatePictureRecords();
