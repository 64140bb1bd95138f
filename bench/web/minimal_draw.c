// A second yardstick for the page's idle CPU: a minimal Emscripten page that
// ticks every 15 ms and draws one worker's rectangle (38 by 42 pixels) into a
// canvas of the editor's client size, on every tick as Rotate turns a worker,
// or on every 64th (index.html?every=64) as Stand does on average. What any
// page that shows as many frames costs the browser, whatever it runs.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdint.h>

enum { kWidth = 38, kHeight = 42 };
static uint8_t pixels[kWidth * kHeight * 4];
static unsigned ticks;
static unsigned every = 1;

EM_JS(int, ticks_per_drawing, (), {
    const asked = new URLSearchParams(location.search).get("every");
    return Math.max(1, Number(asked) || 1);
});

EM_JS(void, show_rectangle, (const uint8_t* data, int width, int height), {
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, data, width * height * 4), width, height);
    document.getElementById('canvas').getContext('2d').putImageData(image, 600, 200);
});

static void Tick(void* data) {
    (void)data;
    ++ticks;
    if (ticks % every != 0) return;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        pixels[4 * i] = (uint8_t)(ticks * 5 + i);
        pixels[4 * i + 1] = (uint8_t)(ticks * 3);
        pixels[4 * i + 2] = (uint8_t)i;
        pixels[4 * i + 3] = 255;
    }
    show_rectangle(pixels, kWidth, kHeight);
}

int main(void) {
    every = (unsigned)ticks_per_drawing();
    emscripten_set_interval(Tick, 15, 0);
    return 0;
}
