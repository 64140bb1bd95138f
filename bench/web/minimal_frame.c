// The yardstick for the page's start: a minimal Emscripten page that draws
// one frame of the editor's client size into its canvas, then marks the
// moment as the page marks its first frame.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>

EM_JS(void, show_frame, (const uint8_t* pixels, int width, int height), {
    const canvas = document.getElementById('canvas');
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    canvas.getContext('2d').putImageData(image, 0, 0);
    performance.mark('k2pal-first-frame');
});

int main(void) {
    enum { kWidth = 795, kHeight = 535 };
    uint8_t* pixels = malloc((size_t)kWidth * kHeight * 4);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        pixels[4 * i] = (uint8_t)(i * 7);
        pixels[4 * i + 1] = (uint8_t)(i * 13);
        pixels[4 * i + 2] = (uint8_t)(i * 29);
        pixels[4 * i + 3] = 255;
    }
    show_frame(pixels, kWidth, kHeight);
    return 0;
}
