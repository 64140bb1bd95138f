// Samples, the return to the default scene, and Save View.
#pragma once

#include "bitmap/bitmap_image.h"

extern BitmapImage* const& rememberedSample;

// A new window remembers no sample.
void ForgetSample();
void ShowSample(BitmapImage* picture);
void RestoreDefaultScene();
// 1 when the view file was written; only then does the palette count as saved.
int SaveView();
