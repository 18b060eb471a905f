// The album-mode module's one export.
#include "gallery/gallery_main.hpp"

#include "module/mode_runtime.hpp"

PC_MODULE_EXPORT bool pc_run_mode(SDL_Renderer* renderer, const char* disc_path, const char* /*module_path*/,
                                  const char* /*quick_state_path*/, int /*mode_index*/, int* next_mode) {
    *next_mode = 0;  // the launcher passes 0 already; a closed window leaves it so
    return gallery_run_mode(renderer, disc_path, next_mode);
}
