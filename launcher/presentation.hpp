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

// The renderer for the window, or nullptr with SDL's error string set.
SDL_Renderer* pc_create_renderer(SDL_Window* window);
