#include "game/menus/test_mode.hpp"

std::uint8_t g_test_mode_entered;

void test_mode_init() {}
