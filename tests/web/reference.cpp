// What the headless backend, the reference for the editor's behaviour,
// shows and writes for the steps the page's tests take: the first frame with
// the workers facing front, the view one wheel notch zoomed in, the palette
// saved at start, the view with a picture loaded as the sample, that view
// and the mapped picture saved, and the swatches after a .gpl is opened.
// Runs under Node; prints one JSON object.
//
//   node k2pal-web-reference.js GPL_PATH SAMPLE_PATH SCRATCH_FOLDER
//
// The files are saved in SCRATCH_FOLDER under the names the page's tests
// type: start.ppl, view.bmp and mapped.png.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/entry.h"
#include "palette/swatch_grid.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "scene/view.h"
#include "shell/commands.h"

namespace {

DWORD PixelAt(const core::Framebuffer& framebuffer, int x, int y) {
    return framebuffer.pixels[static_cast<std::size_t>(y) * framebuffer.width + x] & 0xFFFFFF;
}

POINT SwatchCentre(int index) {
    POINT cell{}, first{}, second{};
    CellPosition(index, &cell);
    CellPosition(0, &first);
    CellPosition(1, &second);
    const LONG size = second.x - first.x;
    return POINT{cell.x + size / 2, cell.y + size / 2};
}

std::string Swatches(HWND window) {
    const core::Framebuffer& framebuffer = *core::GetFramebuffer(window);
    std::string json = "[";
    for (int i = 0; i < 256; ++i) {
        const POINT centre = SwatchCentre(i);
        char item[48];
        std::snprintf(item, sizeof item, "%s[%ld,%ld,\"%06X\"]", i ? "," : "", static_cast<long>(centre.x),
                      static_cast<long>(centre.y), static_cast<unsigned>(PixelAt(framebuffer, centre.x, centre.y)));
        json += item;
    }
    return json + "]";
}

// The view's pixels, row by row, as hexadecimal RRGGBB.
std::string ViewPixels(HWND window) {
    const core::Framebuffer& framebuffer = *core::GetFramebuffer(window);
    std::string hex;
    for (LONG y = viewRect.top; y < viewRect.bottom; ++y) {
        for (LONG x = viewRect.left; x < viewRect.right; ++x) {
            char pixel[8];
            std::snprintf(pixel, sizeof pixel, "%06X", static_cast<unsigned>(PixelAt(framebuffer, x, y)));
            hex += pixel;
        }
    }
    return hex;
}

void Run(HWND window, UINT command) {
    core::PostCommand(window, command);
    core::PumpModal();
}

void RunWithFile(HWND window, UINT command, headless::DialogKind kind, const std::string& path) {
    headless::Answer answer;
    answer.kind = kind;
    answer.path = path;
    headless::QueueAnswer(answer);
    Run(window, command);
}

// Positive notches turn the wheel away from the user.
void Wheel(HWND window, int notches) {
    core::PostMouseWheel(window, notches * WHEEL_DELTA, core::CursorPos());
    core::PumpModal();
}

std::string HexOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string hex;
    for (unsigned char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: k2pal-web-reference GPL_PATH SAMPLE_PATH SCRATCH_FOLDER\n");
        return 2;
    }
    const std::string scratch = std::string(argv[3]) + "/";
    // Emscripten's process starts with a umask of 0777, so every file saved
    // would have no permissions and could not be read back by a user other
    // than root; the usual mask instead.
    umask(022);
    core::SetProcessArguments({"k2pal"});
    HWND window = CreateMainWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    core::PumpModal();
    Run(window, IDM_FRONT);

    std::printf("{\"view\":[%ld,%ld,%ld,%ld],\n", static_cast<long>(viewRect.left), static_cast<long>(viewRect.top),
                static_cast<long>(viewRect.right), static_cast<long>(viewRect.bottom));
    std::printf("\"start\":%s,\n\"viewPixels\":\"%s\",\n", Swatches(window).c_str(), ViewPixels(window).c_str());
    Wheel(window, 1);
    std::printf("\"zoomedPixels\":\"%s\",\n", ViewPixels(window).c_str());
    Wheel(window, -1);

    RunWithFile(window, IDM_SAVE, headless::DialogKind::Save, scratch + "start.ppl");
    std::printf("\"ppl\":\"%s\",\n", HexOfFile(scratch + "start.ppl").c_str());

    RunWithFile(window, IDM_LOAD_SAMPLE, headless::DialogKind::Open, argv[2]);
    std::printf("\"samplePixels\":\"%s\",\n", ViewPixels(window).c_str());
    RunWithFile(window, IDM_SAVE_VIEW, headless::DialogKind::Save, scratch + "view.bmp");
    RunWithFile(window, IDM_SAVE_MAPPED_PICTURE, headless::DialogKind::Save, scratch + "mapped.png");
    std::printf("\"viewBmp\":\"%s\",\n\"mappedPng\":\"%s\",\n", HexOfFile(scratch + "view.bmp").c_str(),
                HexOfFile(scratch + "mapped.png").c_str());

    RunWithFile(window, IDM_OPEN, headless::DialogKind::Open, argv[1]);
    std::printf("\"gpl\":%s}\n", Swatches(window).c_str());
    return 0;
}
