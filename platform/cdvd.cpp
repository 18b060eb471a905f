#include "platform/cdvd.hpp"

#include <SDL3/SDL.h>

#include "platform/disc_image.hpp"

namespace {

// The mounted image; nullptr while no disc is mounted. Reads happen on the game thread for
// now, so the drive keeps no worker of its own.
DiscImage* mounted;

}  // namespace

bool pc_cdvd_mount(const char* disc_path) {
    if (mounted) return SDL_SetError("A disc image is already mounted");
    mounted = disc_image_open(disc_path);
    if (!mounted) {
        return SDL_SetError("Could not open the disc image %s", disc_path ? disc_path : "(none)");
    }
    return true;
}

void pc_cdvd_unmount() {
    disc_image_close(mounted);
    mounted = nullptr;
}
