#include "game/play/zoom.hpp"

#include <algorithm>

#include "game/runtime/registers.hpp"

// Only the first and the last masks are known; the steps between stay 0 (nothing reads them).
const std::array<std::uint16_t, 32> g_zoom_patterns{0x5555};
std::uint16_t g_arcade_zoom_table[32];
std::uint16_t g_arcade_zoom_port;

namespace {
constexpr std::uint16_t zoom_port_value = 528;
}  // namespace

void zoom_init() {
    std::copy(g_zoom_patterns.begin(), g_zoom_patterns.end(), g_arcade_zoom_table);
    g_arcade_zoom_port = zoom_port_value;
    reg_d0 = zoom_port_value;
}
