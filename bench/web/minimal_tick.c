// The yardstick for the page's idle CPU: a minimal Emscripten page whose
// program runs every 15 ms, as the editor's timer does, and does nothing.
#include <emscripten.h>
#include <emscripten/html5.h>

static unsigned ticks;

static void Tick(void* data) {
    (void)data;
    ++ticks;
}

int main(void) {
    emscripten_set_interval(Tick, 15, 0);
    return 0;
}
