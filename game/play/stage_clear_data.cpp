// Tables of the stage clear, the doors, the clear pictures and the staff roll. The tally screen's
// palettes and the ranges of the fade scripts are unknown to this program: the palettes are its
// neutral colours (game/tables/neutral_colours.hpp, each numbered by the sprite palette it is
// loaded into) and each fade acts on whole palettes (game/tables/neutral_fades.hpp). The bonus
// sprite's steps are unknown too and move nothing.
#include "game/menus/menu.hpp"
#include "game/play/stage_clear.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"

const TallyPalette D_00261F30 = neutral_palette(17);
const TallyPalette stage_clear_screen_update_table = neutral_palette(18);
const TallyPalette stage_clear_screen_update_table_2 = neutral_palette(19);
const TallyPalette stage_clear_screen_update_table_3 = neutral_palette(20);
const TallyPalette stage_clear_screen_update_table_4 = neutral_palette(21);
const TallyPalette stage_clear_screen_update_table_5 = neutral_palette(22);
const TallyPalette D_00260FF0 = neutral_palette(16);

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

namespace {
// The tally's palettes in the order of the fade-in's target links: 17 to 22, then 16.
constexpr std::array<NeutralFadeRange, TALLY_FADE_IN_RANGES> tally_ranges{
    {{NEUTRAL_FADE_SPRITES, 17}, {NEUTRAL_FADE_SPRITES, 18}, {NEUTRAL_FADE_SPRITES, 19}, {NEUTRAL_FADE_SPRITES, 20},
     {NEUTRAL_FADE_SPRITES, 21}, {NEUTRAL_FADE_SPRITES, 22}, {NEUTRAL_FADE_SPRITES, 16}}};
// A playback's end: the game's sprite palettes 0 to 10 (ships, shots, bombs, the stage palettes)
// and the tally's 16 to 23.
constexpr std::array<NeutralFadeRange, PLAYBACK_FADE_OUT_RANGES> playback_ranges = [] {
    std::array<NeutralFadeRange, PLAYBACK_FADE_OUT_RANGES> r{};
    for (std::uint16_t i = 0; i < 11; ++i) r[i] = {NEUTRAL_FADE_SPRITES, i};
    for (std::uint16_t i = 0; i < 8; ++i) r[11 + i] = {NEUTRAL_FADE_SPRITES, static_cast<std::uint16_t>(16 + i)};
    return r;
}();
}  // namespace

constinit std::array<std::uint16_t, TALLY_FADE_IN_WORDS> D_00269840 =
    neutral_fade_in(tally_ranges, NEUTRAL_FADE_SPEED);
constinit std::array<std::uint16_t, PLAY_FADE_OUT_WORDS> D_002698B0 =
    neutral_fade_out(neutral_sprite_ranges<PLAY_FADE_OUT_RANGES>(16), NEUTRAL_FADE_SPEED);
constinit std::array<std::uint16_t, PLAYBACK_FADE_OUT_WORDS> D_00269920 =
    neutral_fade_out(playback_ranges, NEUTRAL_FADE_SPEED);
const std::array<std::uint16_t, STAFF_ROLL_FADE_WORDS> credits_task_table =
    neutral_fade_to_black(neutral_sprite_ranges<1>(2), NEUTRAL_FADE_SPEED);

// Door tables: the palette by stage, the two halves as they start opening, the door words.
const std::array<std::uint8_t, 5> stage_doors_open_update_table{23, 23, 23, 23, 23};
const std::array<std::uint16_t, 32> stage_doors_open_update_table_2{
    // First half: along the long axis (direction byte +27 = 0), waits 16 frames.
    0x8000, 0x3800, 0x1C00, 0xC800, 0xE400, 0, 0x11C5, 0x38E0, 0x2000, 16, 0xB000, 0x5C00, 64, arcade_byte_pair(16, 0), 0, 1024,
    // Second half: along the short axis (direction byte +26 = 16), waits 8 frames.
    0x8000, 0x3800, 0x1C40, 0xC800, 0xE400, 0, 0x11C3, 0x38E0, 0x2000, 8, 0xB000, 0x5C00, 64, arcade_byte_pair(16, 0), 0, 1024};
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
