/* The baseline of tools/measure_performance.sh: a bare SDL2 program doing
   the same visible work as vovorev at scale 1, and nothing else. It opens a
   640 x 480 window (centred, like the program's), fills its surface white
   and presents it once; then it sleeps in SDL_WaitEvent, and while the left
   button is held over it shows a 20 x 17 rectangle at (467, 117), where the
   program's maximise button sits, pushed in (black), updating just that
   rectangle. SIGTERM ends it (SDL's own handler: a quit event).

     bare_sdl_window                   as above
     bare_sdl_window full W H [fullscreen]
       The baseline of a full repaint: a W x H window (or the whole desktop)
       that, on each release of the left button, fills its whole surface
       with the other of black and white and presents all of it. With
       BARE_TRACE set, it writes "event US" to that file (CLOCK_MONOTONIC,
       microseconds) when it takes each release, before it repaints. */
#include <SDL.h>
#include <stdio.h>
#include <time.h>

static void fill_rect(SDL_Window* w, Uint32 colour, const SDL_Rect* r) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (s == NULL) return;
    SDL_FillRect(s, r, SDL_MapRGB(s->format, colour >> 16, (colour >> 8) & 255, colour & 255));
    if (r == NULL)
        SDL_UpdateWindowSurface(w);
    else
        SDL_UpdateWindowSurfaceRects(w, r, 1);
}

/* Full repaints, one a release. */
static int full_repaints(SDL_Window* w) {
    const char* trace_path = SDL_getenv("BARE_TRACE");
    FILE* trace = trace_path != NULL ? fopen(trace_path, "w") : NULL;
    Uint32 colour = 0xFFFFFF;
    fill_rect(w, colour, NULL);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
            if (trace != NULL) {
                struct timespec t;
                clock_gettime(CLOCK_MONOTONIC, &t);
                fprintf(trace, "event %lld\n", (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000);
                fflush(trace);
            }
            colour ^= 0xFFFFFF;
            fill_rect(w, colour, NULL);
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    const int full = argc >= 4 && SDL_strcmp(argv[1], "full") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    /* On X11 the window surface straight from the X server, as the program
       has it: left alone, SDL backs the surface with a renderer's texture
       and probes OpenGL, which makes the baseline several times slower.
       Other drivers (Wayland) have no surface of their own: there, as for
       the program, the renderer's is the only one. */
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int width = full ? SDL_atoi(argv[2]) : 640, height = full ? SDL_atoi(argv[3]) : 480;
    const Uint32 flags =
        full && argc >= 5 && SDL_strcmp(argv[4], "fullscreen") == 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    SDL_Window* w =
        SDL_CreateWindow("bare SDL window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (w == NULL) return 1;
    if (full) {
        full_repaints(w);
        SDL_DestroyWindow(w);
        SDL_Quit();
        return 0;
    }
    fill_rect(w, 0xFFFFFF, NULL);
    const SDL_Rect button = {467, 117, 20, 17};
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT)
            fill_rect(w, e.type == SDL_MOUSEBUTTONDOWN ? 0x000000 : 0xFFFFFF, &button);
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
