// The eight pictures built into the program, each a complete BMP file image
// in writable static data, and the table that names them.
#pragma once

#include "imaging/team_recolour.h"
#include "platform/win32.h"

struct BuiltinPicture {
    const char* name;   // "SwatchImage", "SelectionFrame", ...
    BYTE* fileImage;    // writable: several pictures are edited in place
    DWORD length;       // bytes of the file image
};

// In the order the window's creation parses them.
enum BuiltinPictureId {
    kSwatchImage,
    kSelectionFrame,
    kHelpImage,
    kHelpBackdrop,
    kHumanSample,
    kDefaultScene,
    kPickMarker,
    kPeonSheet,
    kBuiltinPictureCount
};

extern const BuiltinPicture builtinPictures[kBuiltinPictureCount];

// One past the last byte each picture occupies in the program's data, to
// check that every file image is included whole.
extern const BYTE* const builtinPictureEnds[kBuiltinPictureCount];

// Team group g of the peons is drawn in palette indices teamColourTable[4g .. 4g+3].
inline constexpr const BYTE (&TeamColourTable)[32] = kTeamEntries;
