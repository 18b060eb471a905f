#include "game/runtime/main.hpp"

#include "game/edition/edition.hpp"
#include "platform/arcade_address.hpp"
#include "platform/mode.hpp"
#include "platform/vblank.hpp"

// Links into the module's image are packed from the first step of the boot on.
void game_boot_begin() { pc_arcade_address_init(); }

// Nothing is loaded from the disc yet, so the boot is complete after its first frame; that frame
// still waits for its field like every other.
bool game_boot_frame() {
    sceGsSyncV(0);
    return true;
}

void game_run_frame() { sceGsSyncV(0); }

int executable_launch(int index) {
    int mode = 1;
    switch (index) {
    case 0:
        mode = 3;
        break;
    case 1:
        mode = 2;
        break;
    case 3:
        // Only play-mode carries the Ivory Crown edition.
        if constexpr (!edition::ember) mode = 4;
        break;
    default:
        break;
    }
    game_request_mode(mode);
    return 0;
}
