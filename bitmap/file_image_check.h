// Whether a file image can be used by the picture record as it stands.
#pragma once

#include "platform/win32.h"

// Null when the first `length` bytes hold a file image that ParseBitmap and
// every picture operation can use without touching a byte outside it: "BM",
// bfSize within `length`, bfOffBits within bfSize, an info header of at least
// 40 bytes (a multiple of 4), a width and height above 0, 1, 4, 8, 16, 24 or
// 32 bits per pixel, rows of at least the padded row length, and the colour
// table and every row (as located by pixels, stride and height) within bfSize.
// Otherwise a short reason.
const char* FileImageFault(const BYTE* fileImage, DWORD length);
bool ValidateFileImage(const BYTE* fileImage, DWORD length);
