// The ship's tables: spawn template, start and ship tables, speeds, volleys, the update's
// direction, recoil and hyper-cancel tables, the weapon level tables and the explosion lists.
#include "game/edition/edition.hpp"
#include "game/play/player_tables.hpp"
#include "game/play/players.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::array<std::uint16_t, PLAYER_SPAWN_TEMPLATE_WORDS> spawn_template() {
    std::array<std::uint16_t, PLAYER_SPAWN_TEMPLATE_WORDS> t{};
    t[0] = PLAYER_IN_PLAY;
    t[pr::offset_long / 2] = static_cast<std::uint16_t>(-1536);
    t[pr::offset_short / 2] = static_cast<std::uint16_t>(-1024);
    t[pr::size / 2] = 0x0620;
    t[pr::box_right / 2] = 192;
    t[pr::box_left / 2] = 192;
    t[pr::direction / 2] = arcade_byte_pair(0, 16);  // direction 0, speed 16
    t[pr::bomb_capacity / 2] = arcade_byte_pair(3, 3);
    t[pr::shield_frame / 2] = 60;
    t[pr::flame_frame / 2] = 4;
    t[pr::maximum_mark / 2 + 1] = 3137;
    return t;
}

}  // namespace

// Word 0 is ORed into the flags; words 1 to 48 are copied over +2 to +97.
const std::array<std::uint16_t, PLAYER_SPAWN_TEMPLATE_WORDS> player_spawn_table_4 = spawn_template();

// Position (long, short), side value, shot palettes (low byte hyper, high byte normal).
const std::uint16_t player_spawn_table_5[4] = {0x1000, 0x0E00, 0, 0x0204};
const std::uint16_t player_spawn_table_6[4] = {0x1000, 0x2A00, 1, 0x0304};

// Per ship type (byte offset type x 4): sprite code (+10, +12), hit box (+16, +18).
const std::uint16_t player_spawn_table[8] = {0, 0x4000, 0x100, 0xC0, 0, 0x4050, 0xC0, 0x100};
#if !EMBER_EDITION
const std::uint16_t ivory_crown_ship_bounds[8] = {0, 0x4000, 0x80, 0x100, 0, 0x4050, 0x100, 0x80};
#endif

// By ship index: high byte the normal speed, low byte the laser speed.
const std::uint16_t player_spawn_table_2[6] = {0x1609, 0x1209, 0x1610, 0x120F, 0x1610, 0x120F};
#if !EMBER_EDITION
const std::uint16_t ivory_crown_ship_speeds[6] = {0x160C, 0x130C, 0x1610, 0x130F, 0x1610, 0x130F};
#endif

// Two words per ship index: (+44 low, +45 high), (+54 low, +55 high).
const std::uint16_t player_spawn_table_3[12] = {0x0302, 0x0302, 0x0302, 0x0302, 0x0301, 0x0301,
                                                0x0301, 0x0401, 0x0301, 0x0301, 0x0301, 0x0301};

// Starting bomb capacity, read at power style - 1.
const std::uint8_t D_0028C608[6] = {3, 3, 2, 2, 1, 1};

// Movement direction by the four direction bits b (up, down, left, right), read at b XOR 1: up
// 0x00, up and right 0x08, right 0x10, down and right 0x18, down 0x20, down and left 0x28, left
// 0x30, up and left 0x38; none, opposite bits and three or four bits 0xFF.
const std::uint8_t player_update_table[16] = {
    0x00, 0xFF, 0xFF, 0x20, 0x38, 0x30, 0xFF, 0x28, 0x08, 0x10, 0xFF, 0x18, 0xFF, 0xFF, 0xFF, 0xFF,
};

// The laser-bomb recoil by recoil index / 2.
const std::int16_t player_update_table_2[24] = {0,   -8,  -8,  -16, -16, -16, -24, -24,
                                                -24, -24, -32, -32, -32, -32, -32, -64,
                                                -64, -64, 256, 256, 0,   0,   0,   0};

// The hyper cancel kind by hyper stock 1 to 5.
const std::int16_t player_update_table_3[5] = {-1, 0x20, 0x24, 0x28, 0x2C};
const std::int16_t player_update_table_4[5] = {-1, 0x30, 0x34, 0x38, 0x3C};

// Level tables by ship index / 2, read at byte offset = power.
const std::uint16_t player_shot_levels[6][5] = {
    {4, 4, 5, 6, 6}, {4, 4, 5, 5, 6}, {3, 4, 5, 6, 6}, {3, 4, 4, 5, 6}, {4, 4, 5, 6, 6}, {4, 4, 5, 5, 6},
};
const std::uint16_t player_laser_levels[6][5] = {
    {4, 5, 5, 6, 6}, {3, 4, 5, 5, 6}, {3, 4, 5, 6, 6}, {3, 4, 5, 5, 6}, {4, 5, 5, 6, 6}, {3, 4, 5, 5, 6},
};

// Links of the level tables, stored at boot: per ship index the shot levels, then the laser levels.
constinit std::array<std::uint16_t, 24> player_weapon_tables =
    slot_placeholders_stamp(std::array<std::uint16_t, 24>{}, {0, 4, 12});

// The 38 links, then the negative word that ends the sequence.
constinit std::array<std::uint16_t, PLAYER_EXPLOSION_FRAMES * 2 + 2> D_00255EE0 = slot_placeholders_stamp(
    std::array<std::uint16_t, PLAYER_EXPLOSION_FRAMES * 2 + 2>{
        [] {
            std::array<std::uint16_t, PLAYER_EXPLOSION_FRAMES * 2 + 2> words{};
            words[PLAYER_EXPLOSION_FRAMES * 2] = 0xFFFF;
            words[PLAYER_EXPLOSION_FRAMES * 2 + 1] = 0xFFFF;
            return words;
        }()},
    {0, 4, PLAYER_EXPLOSION_FRAMES});

const std::array<std::uint16_t, 256> player_explosion_lists = player_explosion::layout.words;
