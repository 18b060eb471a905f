// Tables of the stage clear, the doors, the clear pictures and the staff roll. The tally screen's
// palettes, the bonus sprite's steps and the ranges of the fade scripts are not given: the
// palettes are black, the bonus steps move nothing, and each fade script has no range (it starts
// and has ended at once, so nothing waits on it).
#include "game/menus/menu.hpp"
#include "game/play/stage_clear.hpp"

const ArcadeColor D_00261F30[PALETTE_COLORS] = {};
const ArcadeColor stage_clear_screen_update_table[PALETTE_COLORS] = {};
const ArcadeColor stage_clear_screen_update_table_2[PALETTE_COLORS] = {};
const ArcadeColor stage_clear_screen_update_table_3[PALETTE_COLORS] = {};
const ArcadeColor stage_clear_screen_update_table_4[PALETTE_COLORS] = {};
const ArcadeColor stage_clear_screen_update_table_5[PALETTE_COLORS] = {};

// The tally record's words +6 to +22 when its panels appear.
const std::array<std::uint16_t, 9> stage_clear_screen_update_table_6{0, 0, 0, 64, 64, 257, 257, 0xC090, 4480};

const std::array<std::int16_t, TALLY_SLIDE_STEPS> stage_clear_screen_update_table_7{
    128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,  //
    256, 256, 256, 256, 256, 256, 256, 256, 256, 256,            //
    512, 512, 512, 512, 512, 512, 512, 512, 512, 512,            //
    128, 64,  64,  0,   -64, 0,   0,
    // The fortieth step reads the word that follows the table in the arcade data.
    64};

const std::array<std::int16_t, TALLY_BONUS_STEPS> tally_bonus_sprite_draw_table{};
const std::array<std::int16_t, TALLY_BONUS_STEPS> tally_bonus_sprite_draw_table_2{};
const std::array<std::int16_t, TALLY_BONUS_STEPS> tally_bonus_sprite_draw_table_3{};
const std::array<std::int16_t, TALLY_BONUS_STEPS> tally_bonus_sprite_draw_table_4{};

const std::array<std::uint16_t, 1> D_00269840{0}, D_002698B0{0}, D_00269920{0}, credits_task_table{0};

// Door tables: the palette by stage, the two halves as they start opening, the door words.
const std::array<std::uint8_t, 5> stage_doors_open_update_table{23, 23, 23, 23, 23};
const std::array<std::uint16_t, 32> stage_doors_open_update_table_2{
    // First half: along the long axis (direction byte +27 = 0), waits 16 frames.
    0x8000, 0x3800, 0x1C00, 0xC800, 0xE400, 0, 0x11C5, 0x38E0, 0x2000, 16, 0xB000, 0x5C00, 64, 0x1000, 0, 1024,
    // Second half: along the short axis (direction byte +26 = 16), waits 8 frames.
    0x8000, 0x3800, 0x1C40, 0xC800, 0xE400, 0, 0x11C3, 0x38E0, 0x2000, 8, 0xB000, 0x5C00, 64, 0x1000, 0, 1024};
const std::array<std::uint16_t, 2> stage_doors_open_update_table_3{2, 0};

// Clear pictures: sprite code 0x14B5 + picture and the picture's palette.
const std::array<ClearPicture, CLEAR_PICTURES> D_0026B250{{
    {0x14B5, g_menu_wallpapers_1.data()},
    {0x14B6, g_menu_wallpapers_3.data()},
    {0x14B7, g_menu_wallpapers_5.data()},
    {0x14B8, g_menu_wallpapers_7.data()},
    {0x14B9, g_menu_wallpapers_9.data()},
}};
const std::array<std::uint32_t, 8> stage_clear_colors_apply_table{
    0x80008000, 0x90009000, 0xA000A000, 0xB000B000, 0xC000C000, 0xD000D000, 0xE000E000, 0xF000F000};
const std::array<std::uint8_t, 32> stage_clear_color_orders_shuffle_table{
    0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
