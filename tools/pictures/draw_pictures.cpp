// Draws the built-in pictures and the program icon.
//
//   k2pal-draw-pictures PICTURE_DIR [ICON_DIR]
//
// Writes the eight .bmp files into PICTURE_DIR, and into ICON_DIR (default:
// PICTURE_DIR) the program's icon k2pal.ico and k2pal.png at 64 pixels and
// k2pal-SIZE.png at the desktop's other icon sizes. The output is the same,
// byte for byte, on every run and machine; the committed files are its output.
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "file_formats.h"
#include "palettes.h"

namespace {

// The sizes of the desktop's icon theme; 64 is also the program's own icon.
constexpr int kIconSizes[] = {32, 48, 64, 128, 256};

bool Write(const std::string& dir, const char* name, const draw::Bytes& bytes) {
    const std::string path = dir + "/" + name;
    if (bytes.empty()) {
        std::fprintf(stderr, "k2pal-draw-pictures: cannot encode %s\n", path.c_str());
        return false;
    }
    if (!draw::WriteFile(path, bytes)) {
        std::fprintf(stderr, "k2pal-draw-pictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: k2pal-draw-pictures PICTURE_DIR [ICON_DIR]\n");
        return 2;
    }
    const std::string pictures = argv[1];
    const std::string icons = argc > 2 ? argv[2] : argv[1];
    using namespace draw;

    const ColourTable palette = kDefaultPalette;
    const ColourTable scene = SceneTable();
    const ColourTable human = HumanSampleTable();
    const ColourTable frame = SelectionFrameTable();

    bool ok = true;
    ok &= Write(pictures, "swatch.bmp", EncodeBmpIndexed(DrawSwatchGrid(), 8, palette.data()));
    ok &= Write(pictures, "selection_frame.bmp", EncodeBmpIndexed(DrawSelectionFrame(), 8, frame.data()));
    ok &= Write(pictures, "default_scene.bmp", EncodeBmpIndexed(DrawDefaultScene(), 8, scene.data()));
    ok &= Write(pictures, "pick_marker.bmp", EncodeBmpIndexed(DrawPickMarker(), 8, palette.data()));
    ok &= Write(pictures, "help_backdrop.bmp", EncodeBmp24(4, 4, std::vector<std::uint32_t>(16, 0x000000)));
    ok &= Write(pictures, "help_image.bmp", EncodeBmpIndexed(DrawHelpPage(), 4, kHelpColours.data()));
    ok &= Write(pictures, "human_sample.bmp", EncodeBmpIndexed(DrawHumanSample(), 8, human.data()));
    ok &= Write(pictures, "peon_sheet.bmp", EncodeBmpIndexed(DrawPeonSheet(), 8, scene.data()));

    for (const int size : kIconSizes) {
        std::vector<std::uint8_t> opaque;
        const Canvas icon = DrawIcon(size, opaque);
        std::vector<std::uint32_t> rgba(icon.pixels.size());
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = opaque[i] ? (0xFF000000u | palette[icon.pixels[i]]) : 0u;
        const Bytes png = EncodePngRgba(icon.width, icon.height, rgba);
        if (size == 64) {
            ok &= Write(icons, "k2pal.ico", EncodeIco8(icon, opaque, palette.data()));
            ok &= Write(icons, "k2pal.png", png);
        } else {
            ok &= Write(icons, ("k2pal-" + std::to_string(size) + ".png").c_str(), png);
        }
    }
    return ok ? 0 : 1;
}
