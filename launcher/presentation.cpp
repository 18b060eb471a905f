#include "launcher/presentation.hpp"

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_log.h>

SDL_Renderer* pc_create_renderer(SDL_Window* window) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!driver) driver = default_render_driver;
    SDL_SetHint(SDL_HINT_GPU_DRIVER, gpu_render_device_driver);

    SDL_Renderer* renderer = SDL_CreateRenderer(window, driver);
    if (!renderer) return nullptr;

    const char* name = SDL_GetRendererName(renderer);
    if (name && SDL_strcmp(name, "gpu") == 0) {
        auto* device = static_cast<SDL_GPUDevice*>(
            SDL_GetPointerProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_GPU_DEVICE_POINTER, nullptr));
        if (!SDL_SetRenderVSync(renderer, 0)) {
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

    if (!SDL_SetRenderVSync(renderer, 0)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Presentation: %s (swap interval %d)", name, 0);
    return renderer;
}
