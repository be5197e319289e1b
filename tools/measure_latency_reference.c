/* The start-up reference for tools/measure_latency.sh: a bare SDL window
   with a renderer and one present. Prints the monotonic time of that
   present in microseconds, then quits. */
#include <SDL.h>
#include <stdio.h>
#include <time.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : NULL;
    if (r == NULL) return 1;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    printf("present %lld\n", (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
