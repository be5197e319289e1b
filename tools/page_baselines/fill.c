/* The baseline program of tools/page_baselines/canvas-wasm.html: fills a
   640 x 480 RGBA frame in its own memory with one opaque colour and hands
   back where it is. Built by tests/web/measure_page.mjs with emcc, no C
   library, about 1 KB of .wasm. */
#define WIDTH 640
#define HEIGHT 480

static unsigned int frame[WIDTH * HEIGHT];

__attribute__((export_name("fill"))) unsigned int* fill(unsigned int rgba) {
    for (int i = 0; i < WIDTH * HEIGHT; ++i) frame[i] = rgba;
    return frame;
}
