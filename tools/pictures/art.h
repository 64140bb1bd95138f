// The drawings: one function per built-in picture, and the figures they share.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "sprite3d.h"

namespace draw {

Canvas DrawSwatchGrid();        // 32 x 32: the 2 x 2 block of each palette entry
Canvas DrawSelectionFrame();    // 32 x 32 bevelled frame in indices 0..4
Canvas DrawDefaultScene();      // 256 x 512 terrain with open grass for the peons
Canvas DrawHumanSample();       // 256 x 512 human town
Canvas DrawPeonSheet();         // 38 x 336: eight frames of 38 x 42
Canvas DrawPickMarker();        // 50 x 42 framed portrait
Canvas DrawHelpPage();          // 816 x 651, indices 0..15
// The program icon, `size` pixels square (64 is the program's own, others go
// to the desktop's icon theme); `opaque` receives 1 for every pixel that shows.
Canvas DrawIcon(int size, std::vector<std::uint8_t>& opaque);

// The worker, as drawn on the sheet: team clothing in `team` (light to dark,
// four indices), facing `heading` degrees (0 = toward the viewer, 90 = east),
// feet at (x, groundY), `scale` in 1/16 (16 = sheet size).
void DrawPeon(Canvas& canvas, int x, int groundY, int heading, int scale, const std::uint8_t team[4],
              bool shadow = true);

// Materials shared by the figures.
std::vector<Material> FigureMaterials(const std::uint8_t team[4]);
enum FigureMaterial { kSkin, kTeam, kLeather, kWood, kMetal, kHair, kBone, kEye, kFigureMaterialCount };

}  // namespace draw
