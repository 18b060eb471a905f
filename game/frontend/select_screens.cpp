/*
 * Defines the flag that the second-loop select raises while it runs.
 */
#include "game/frontend/select_screens.hpp"

std::uint16_t g_select_screen_active;
