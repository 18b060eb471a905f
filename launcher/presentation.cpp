#include "launcher/presentation.hpp"

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_log.h>

namespace {

bool sdl_has_render_driver(const char* name) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        const char* driver = SDL_GetRenderDriver(i);
        if (driver && SDL_strcmp(driver, name) == 0) return true;
    }
    return false;
}

// The next fallback after position `after` (-1: before the first) that is not the default and
// that SDL has; nullptr when none is left. `at` receives its position.
const char* next_fallback(int after, int& at) {
    constexpr int count = static_cast<int>(sizeof fallback_render_drivers / sizeof fallback_render_drivers[0]);
    for (at = after + 1; at < count; ++at) {
        const char* name = fallback_render_drivers[at];
        if (SDL_strcmp(name, default_render_driver) != 0 && sdl_has_render_driver(name)) return name;
    }
    return nullptr;
}

// The hint's driver alone, or the default and then the fallbacks.
SDL_Renderer* create_with_fallback(SDL_Window* window, const RendererCalls& calls) {
    const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (hinted) return calls.create(window, hinted);

    const char* driver = default_render_driver;
    int position = -1;
    for (;;) {
        SDL_Renderer* renderer = calls.create(window, driver);
        if (renderer) return renderer;
        const char* next = next_fallback(position, position);
        if (!next) return nullptr;  // the last driver's reason stays in SDL's error string
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Render driver %s is unavailable (%s); trying %s", driver,
                    SDL_GetError(), next);
        driver = next;
    }
}

}  // namespace

SDL_Renderer* pc_create_renderer(SDL_Window* window, const RendererCalls& calls) {
    SDL_SetHint(SDL_HINT_GPU_DRIVER, gpu_render_device_driver);
    SDL_Renderer* renderer = create_with_fallback(window, calls);
    if (!renderer) return nullptr;

    const char* name = SDL_GetRendererName(renderer);
    if (name && SDL_strcmp(name, "gpu") == 0) {
        auto* device = static_cast<SDL_GPUDevice*>(
            SDL_GetPointerProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_GPU_DEVICE_POINTER, nullptr));
        if (!calls.set_vsync(renderer, 0)) {
            SDL_DestroyRenderer(renderer);
            return nullptr;
        }
        if (device) {
            // A mailbox swap chain never blocks the module's own field pacing.
            if (!SDL_SetGPUSwapchainParameters(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR,
                                               SDL_GPU_PRESENTMODE_MAILBOX)) {
                SDL_DestroyRenderer(renderer);
                return nullptr;
            }
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Presentation: %s mailbox", SDL_GetGPUDeviceDriver(device));
            return renderer;
        }
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Presentation: %s (swap interval %d)", name, 0);
        return renderer;
    }

    if (!calls.set_vsync(renderer, 0)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Presentation: %s (swap interval %d)", name, 0);
    return renderer;
}
