// A second yardstick for the page's idle CPU in Rotate: a minimal Emscripten
// page that, every 15 ms, draws one worker's rectangle (38 by 42 pixels) into
// a canvas of the editor's client size. What any page that animates at the
// editor's pace costs the browser, whatever it runs.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdint.h>

enum { kWidth = 38, kHeight = 42 };
static uint8_t pixels[kWidth * kHeight * 4];
static unsigned ticks;

EM_JS(void, show_rectangle, (const uint8_t* data, int width, int height), {
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, data, width * height * 4), width, height);
    document.getElementById('canvas').getContext('2d').putImageData(image, 600, 200);
});

static void Tick(void* data) {
    (void)data;
    ++ticks;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        pixels[4 * i] = (uint8_t)(ticks * 5 + i);
        pixels[4 * i + 1] = (uint8_t)(ticks * 3);
        pixels[4 * i + 2] = (uint8_t)i;
        pixels[4 * i + 3] = 255;
    }
    show_rectangle(pixels, kWidth, kHeight);
}

int main(void) {
    emscripten_set_interval(Tick, 15, 0);
    return 0;
}
