#include "game/menus/test_mode.hpp"

#include "game/menus/settings.hpp"
#include "game/runtime/registers.hpp"

std::uint8_t g_test_mode_entered;

void test_mode_init() {
    settings_validate();
    if (cond_flag) settings_reset();
}
