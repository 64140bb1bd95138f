// Samples, the return to the default scene, Save View and Save Mapped Picture.
#pragma once

#include <memory>

#include "bitmap/bitmap_image.h"
#include "imaging/decoded_picture.h"

// The last picture loaded from a file, of any kind the readers take.
extern const std::shared_ptr<const DecodedPicture>& rememberedSample;

// A new window remembers no sample.
void ForgetSample();
// A built-in picture (shown by its indices), or null to ask for a file.
void ShowSample(BitmapImage* picture);
// Ctrl+L: the remembered picture again, with the current choices; nothing
// when none is remembered.
void ReloadSample();
void RestoreDefaultScene();
// 1 when the view file was written; only then does the palette count as saved.
int SaveView();
// The Sample Colours submenu's commands.
void SampleColoursCommand(UINT command);
// 1 when the file was written; only then does the palette count as saved.
int SaveMappedPicture();
