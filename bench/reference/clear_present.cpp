// The yardstick for bench/window.sh: the least an SDL2 program can do in the
// same window on the same driver. Clears to a colour and presents at 60 Hz
// (sleeping the rest of each 1/60 s when present does not wait), and prints
// the same frame-stats line as the game when it is told to quit.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <vector>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "clear_present: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win =
        SDL_CreateWindow("clear_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!ren) {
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
        SDL_SetRenderDrawColor(ren, 80, 160, 230, 255);
        SDL_RenderClear(ren);
        SDL_RenderPresent(ren);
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
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
