/*
 * Names each built-in picture and pairs it with the start of its embedded file image and the
 * length that image should have. A second table keeps each picture's end address. Both tables
 * follow the order of BuiltinPictureId, so the included size of any picture can be checked against
 * its expected length.
 */
#include "pictures/builtin_pictures.h"

// Defined in the generated assembler file that includes the .bmp files.
extern "C" {
// Each picture is reached through a start symbol and an end symbol that bracket its bytes.
extern BYTE k2pal_picture_swatch[], k2pal_picture_swatch_end[];
extern BYTE k2pal_picture_selection_frame[], k2pal_picture_selection_frame_end[];
extern BYTE k2pal_picture_help_image[], k2pal_picture_help_image_end[];
extern BYTE k2pal_picture_help_backdrop[], k2pal_picture_help_backdrop_end[];
extern BYTE k2pal_picture_human_sample[], k2pal_picture_human_sample_end[];
extern BYTE k2pal_picture_default_scene[], k2pal_picture_default_scene_end[];
extern BYTE k2pal_picture_pick_marker[], k2pal_picture_pick_marker_end[];
extern BYTE k2pal_picture_peon_sheet[], k2pal_picture_peon_sheet_end[];
}

// The lengths are the pictures' fixed file-image sizes; the tests compare
// them with what was actually included.
const BuiltinPicture builtinPictures[kBuiltinPictureCount] = {
    {"SwatchImage", k2pal_picture_swatch, 2102},
    {"SelectionFrame", k2pal_picture_selection_frame, 2102},
    {"HelpImage", k2pal_picture_help_image, 265726},
    {"HelpBackdrop", k2pal_picture_help_backdrop, 102},
    {"HumanSample", k2pal_picture_human_sample, 132150},
    {"DefaultScene", k2pal_picture_default_scene, 132150},
    {"PickMarker", k2pal_picture_pick_marker, 3262},
    {"PeonSheet", k2pal_picture_peon_sheet, 14518},
};

// Indexed like builtinPictures: builtinPictureEnds[i] minus builtinPictures[i].fileImage is the
// included size to compare with length.
const BYTE* const builtinPictureEnds[kBuiltinPictureCount] = {
    k2pal_picture_swatch_end,       k2pal_picture_selection_frame_end, k2pal_picture_help_image_end,
    k2pal_picture_help_backdrop_end, k2pal_picture_human_sample_end,    k2pal_picture_default_scene_end,
    k2pal_picture_pick_marker_end,  k2pal_picture_peon_sheet_end,
};

