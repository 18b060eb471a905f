#pragma once
// The launcher's one renderer. Vertical sync stays off: the game modules pace themselves to the
// console's field rate.

#include <SDL3/SDL_platform_defines.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

// The driver used when the "SDL_RENDER_DRIVER" hint is not set, and the GPU driver chosen for
// SDL's GPU renderer.
#ifdef SDL_PLATFORM_WINDOWS
inline constexpr const char* default_render_driver = "direct3d11";
inline constexpr const char* gpu_render_device_driver = "direct3d12";
#else
inline constexpr const char* default_render_driver = "opengl";
inline constexpr const char* gpu_render_device_driver = "vulkan";
#endif

// Tried in this order after the default driver when the hint is not set and the default cannot be
// created: a player's machine or SDL build may lack it, and needs no environment variable.
inline constexpr const char* fallback_render_drivers[] = {"opengl", "software"};

// The two SDL calls that decide whether a renderer comes up; tests put their own in place.
struct RendererCalls {
    SDL_Renderer*(SDLCALL* create)(SDL_Window* window, const char* driver);
    bool(SDLCALL* set_vsync)(SDL_Renderer* renderer, int interval);
};
inline constexpr RendererCalls sdl_renderer_calls{SDL_CreateRenderer, SDL_SetRenderVSync};

// The renderer for the window, or nullptr with SDL's error string set. A driver named by the hint
// is the only one tried; without the hint the default is tried first, then the fallbacks that
// SDL has, each failure logged as a warning.
SDL_Renderer* pc_create_renderer(SDL_Window* window, const RendererCalls& calls = sdl_renderer_calls);
