#include "game/frontend/splash.hpp"

std::uint8_t g_splash_visible;
