// The yardstick for bench/window.sh: the least an SDL2 program can do in the
// same window on the same driver. Clears to a colour and presents at 60 Hz
// (sleeping the rest of each 1/60 s when present does not wait), and prints
// the same frame-stats line as the game when it is told to quit.
//   bench_clear_present            clears and presents the whole window
//   bench_clear_present --areas    presents the whole window once, then each
//                                  frame only fills and presents two small
//                                  areas the size of the idle menu's moving
//                                  parts (the level line, the gift's glow):
//                                  the least a 60 Hz animation of that size costs
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Fills the menu-sized areas with a colour that changes every frame and hands
// the system only those rectangles, as the game's software path does.
bool PresentAreas(SDL_Window* _win, long long _frame) {
    SDL_Surface* s = SDL_GetWindowSurface(_win);
    if (!s) return false;
    if (_frame == 0) {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 80, 160, 230));
        return SDL_UpdateWindowSurface(_win) == 0;
    }
    const SDL_Rect areas[] = {{185, 96, 170, 67}, {400, 300, 127, 127}};
    const Uint8 step = Uint8(_frame * 4);
    for (const SDL_Rect& a : areas) SDL_FillRect(s, &a, SDL_MapRGB(s->format, step, 90, 255 - step));
    return SDL_UpdateWindowSurfaceRects(_win, areas, 2) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool areasOnly = argc > 1 && std::strcmp(argv[1], "--areas") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "clear_present: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win =
        SDL_CreateWindow("clear_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* ren = win && !areasOnly ? SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!win || (!areasOnly && !ren)) {
        std::fprintf(stderr, "clear_present: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    long long frames = 0, firstUs = 0;
    std::vector<Uint64> presentedMs;
    for (bool quit = false; !quit;) {
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) quit = true;
        if (areasOnly) {
            if (!PresentAreas(win, frames)) {
                std::fprintf(stderr, "clear_present: %s\n", SDL_GetError());
                return 1;
            }
        } else {
            SDL_SetRenderDrawColor(ren, 80, 160, 230, 255);
            SDL_RenderClear(ren);
            SDL_RenderPresent(ren);
        }
        if (++frames == 1)
            firstUs = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        presentedMs.push_back(SDL_GetTicks64());
        next += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(Uint32((next - now) * 1000 / freq));
        else
            next = now;
    }
    // The count of the last ten seconds, as the game reports it.
    long long recent = 0;
    for (Uint64 t : presentedMs)
        if (t + 10000 >= SDL_GetTicks64()) ++recent;
    std::printf("frame-stats: frames=%lld presents=%lld presents_last_10s=%lld first_frame_unix_us=%lld\n", frames,
                frames, recent, firstUs);
    if (ren) SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
