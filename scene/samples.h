// Samples, the return to the default scene, and Save View.
#pragma once

#include "bitmap/bitmap_image.h"

extern BitmapImage* rememberedSample;

void ShowSample(BitmapImage* picture);
void RestoreDefaultScene();
void SaveView();
