// The floor of a desktop start: an SDL window that only fills itself with
// one colour, drawn the way lumiroka draws (into the window's own pixels),
// and then waits for its end. BM_ProgramFirstFrame starts it in turn with
// lumiroka and holds their first pictures against each other.
//   lumiroka_floor_window WIDTH HEIGHT RRGGBB
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const auto rgb = static_cast<Uint32>(std::strtoul(argv[3], nullptr, 16));
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF));
    SDL_UpdateWindowSurface(window);
    for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
    }
    SDL_Quit();
    return 0;
}
