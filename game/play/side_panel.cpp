#include "game/play/side_panel.hpp"

#include <algorithm>
#include <cstddef>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

constinit std::array<std::uint16_t, 17> D_0025F5F0 = slot_placeholders_stamp(
    std::array<std::uint16_t, 17>{5, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0xFFFF}, {4, 8, 4});
const std::uint16_t stage_sprite_palettes[4][32] = {};

void player_panel_task() {}
void ship_palettes_load() {}
void player_panel_show_step_8() {}
// Every stage's list is D_0025F5F0.
void stage_palettes_load() {
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    for (std::size_t entry = 0; D_0025F5F0[entry * 4] != 0xFFFF; ++entry) {
        reg_set_w(reg_d0, D_0025F5F0[entry * 4]);
        reg_a0 = static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(D_0025F5F0.data(), entry * 8 + 4)));
        sprite_palette_load();
    }
    reg_d0 = d0;
    reg_a0 = a0;
}
void join_select_choices_init() {}
void bomb_palette_load_first() {}
void bomb_palette_load_second() {}
void palette_bank_load_for_maximum() {
    const std::size_t entry = reg_w(reg_d0);
    if (entry >= PALETTE_COUNT) return;
    const std::size_t count = std::min<std::size_t>(reg_w(reg_d1) + 1u, PALETTE_COLORS);
    std::copy_n(reinterpret_cast<const ArcadeColor*>(reg_a0), count, g_palette_bank_b + entry * PALETTE_COLORS);
    fade_areas_1 = 1;
}
