/*
 * Runs two sorts of ground gun. The four turning guns share one start helper and differ in a shape
 * entry copied into entity and slot, so their frame routine needs no other sign of which gun it
 * runs. The large gun turns four arms, fires volleys from them and, at certain scroll lines, holds
 * a signal word up until it leaves or is destroyed. In a frame both follow the scroll, take hits,
 * turn, fire and draw, passing arguments through the reg_ globals. Their explosions come from
 * lists played by enemy_explode_by_table.
 */
#include "game/enemies/stage3_guns.hpp"

#include <tuple>
#include <utility>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/stage3_kinds_local.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

using namespace stage3_kinds;

// One entry of six words, in the order enemy_explode_by_table reads them: delay, the word handed
// to explosion_spawn in reg_d0, byte 29 of the explosion, long and short start offset, drift. The
// end word must follow the last entry, since nothing else stops the loop.
const std::array<std::uint16_t, 1 * EXPLODE_ENTRY_WORDS + 1> D_00258030{
    4, 0x84, 0, static_cast<std::uint16_t>(-0x0800), static_cast<std::uint16_t>(-0x0500),
    arcade_byte_pair(0x38, 4), EXPLODE_LIST_END};
// Delays 0 to 5 set the large gun's six explosions off one after another, spread around its
// position and without drift.
const std::array<std::uint16_t, 6 * EXPLODE_ENTRY_WORDS + 1> D_002581D0{
    0, 0x8D, 0, static_cast<std::uint16_t>(-0x0E00), static_cast<std::uint16_t>(-0x0800), 0,
    1, 0x0D, 0, static_cast<std::uint16_t>(-0x0400), 0x0C00,                              0,
    2, 0x8D, 0, 0x0200,                              0,                                   0,
    3, 0x8D, 0, static_cast<std::uint16_t>(-0x1200), 0x0E00,                              0,
    4, 0x8D, 0, static_cast<std::uint16_t>(-0x1E00), 0x0600,                              0,
    5, 0x8D, 0, static_cast<std::uint16_t>(-0x1A00), static_cast<std::uint16_t>(-0x0A00), 0,
    EXPLODE_LIST_END,
};

// Muzzle offsets from the pivot for 32 directions, long axis first: entry 0 is (3008, 0), entry 8
// (0, 2432), entry 16 (-3008, 0). The long reach is the greater, so the muzzle runs on an ellipse.
const std::array<CoordOffset, 32> D_00257FB0{{
    {3008, 0},      {3008, 448},    {2816, 896},    {2560, 1280},   {2176, 1600},   {1728, 1984},
    {1152, 2240},   {576, 2432},    {0, 2432},      {-576, 2432},   {-1152, 2240},  {-1728, 1984},
    {-2176, 1600},  {-2560, 1280},  {-2816, 896},   {-3008, 448},   {-3008, 0},     {-3008, -448},
    {-2816, -896},  {-2560, -1280}, {-2176, -1600}, {-1728, -1984}, {-1152, -2240}, {-576, -2432},
    {0, -2432},     {576, -2432},   {1152, -2240},  {1728, -1984},  {2176, -1600},  {2560, -1280},
    {2816, -896},   {3008, -448},
}};

namespace {

constexpr std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

// The frame routines clear these bits as soon as they have read them, so a hit is not counted
// again in the next frame, and pass the old value to the score routines in reg_d1.
constexpr std::uint8_t HIT_BITS = 0x5C;

// ---- Turning gun ----

// Slot bytes and words.
constexpr std::size_t GUN_ON_SCREEN = 23, GUN_COLOUR = 26, GUN_BARREL = 27, GUN_FLASH = 28, GUN_NORMAL = 29;
constexpr std::size_t GUN_DESTROYED = 31, GUN_PAUSE = 33, GUN_SHOT_PERIOD = 34, GUN_SHOT_COUNT = 35;
constexpr std::size_t GUN_SHOTS_LEFT = 37, GUN_BASE_SIZE = 38, GUN_BASE_CODE = 40, GUN_BASE_OFFSET_Y = 44;
constexpr std::size_t GUN_BASE_OFFSET_X = 46, GUN_BARREL_PHASE = 48;
// Start word k lands at slot byte 22 + 2k: word 8 is GUN_BASE_SIZE at 38, word 13 is
// GUN_BARREL_PHASE at 48. Moving one of the offsets above means moving its word in gun_state as
// well.
constexpr std::size_t GUN_STATE_WORDS = 14;
constexpr std::int16_t GUN_ON_SCREEN_FROM = -6144;

// A turning gun's shape: template (long form), start words and start offset.
struct GunShape {
    std::array<std::uint16_t, 14> entity;
    std::array<std::uint16_t, GUN_STATE_WORDS> state;
    std::int16_t start_y, start_x;
};

// The pivot goes into sprite_dy and sprite_dx, where gun_pivot reads it back. Word 10 (0x0780) is
// the hit points, in the place where the large gun's template has 0x7FFF.
constexpr std::array<std::uint16_t, 14> gun_entity(int pivot_y, int pivot_x, int up, int down, int right, int left) {
    return {0xA000, word(pivot_y), word(pivot_x), 0, 0, 0, word(up), word(down), word(right), word(left), 0x0780,
            arcade_byte_pair(0, 0x10), 0, 0};
}
// The pause delays only the first burst, by 96 frames for the first shape and 16 for the others;
// later pauses come from the rank. The base offset matches the size word, so change them together:
// 0x1060 goes with -0x10 * 256 = -0x1000 and -0x60 * 32 = -0x0C00.
constexpr std::array<std::uint16_t, GUN_STATE_WORDS> gun_state(std::uint8_t pause, int base_size, int base_code,
                                                               int base_y, int base_x) {
    return {0,    0,           arcade_byte_pair(0x13, 0),   arcade_byte_pair(0x0C, 0x13), 0,           arcade_byte_pair(0, pause), arcade_byte_pair(4, 4),
            0,    word(base_size), 0,            word(base_code),   word(base_y), word(base_x),   0};
}

// Templates D_00257D90, D_00258060, D_002580A0, D_002580E0 and start words D_00257D70,
// D_00258040, D_00258080, D_002580C0.
constexpr GunShape gun_shapes[4] = {
    {gun_entity(0x0A40, 0x00C0, 0x1100, 0x0200, 0x0C00, 0x0900),
     gun_state(0x60, 0x1060, 0x1CCD, -0x1000, -0x0C00), -128, -640},
    {gun_entity(0x0E00, -0x0240, 0x1500, -0x0200, 0x0900, 0x0600),
     gun_state(0x10, 0x1460, 0x1CCE, -0x1400, -0x0C00), -384, 0},
    {gun_entity(0x09C0, -0x0240, 0x0E00, 0x0500, 0x0400, 0x0A00),
     gun_state(0x10, 0x1250, 0x1CCF, -0x1200, -0x0A00), -1024, 0},
    {gun_entity(0x0E00, 0x0280, 0x1400, -0x0100, 0x0A00, 0x0400),
     gun_state(0x10, 0x1660, 0x1CD0, -0x1600, -0x0C00), -1536, -1024},
};

// The barrel code of muzzle entry k and animation phase (0, 4, 8, 12): four per entry.
constexpr std::uint32_t barrel_code(unsigned k, unsigned phase) { return 0x1647u + 4 * k + phase / 4; }

// The long half is on top. Callers add this as a plain 32-bit value, so the short half can carry
// into the long one: x 0x1000 plus -0x0240 gives 0x0DC0 and adds 1 to y.
std::uint32_t gun_pivot() { return pair(entity().sprite_dy, entity().sprite_dx); }

void gun_start(const GunShape& shape) {
    init_from(shape.entity.data(), shape.state.data(), GUN_STATE_WORDS);
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    // The start offset is added to the position as one long: a negative short half carries.
    const CoordPair at = coord_pair_add(pair_of(entity()), coord_pair_offset(shape.start_y, shape.start_x));
    entity().y = static_cast<std::int16_t>(coord_pair_y(at));
    entity().x = static_cast<std::int16_t>(coord_pair_x(at));
}

void gun_destroyed(std::uint8_t hits) {
    reg_d0 = 0x47;
    reg_d1 = hits;
    score_add();
    // Leaves just the live bit. The hit points stay negative from here on, so a further hit bit
    // would score and explode the gun a second time. The entity itself stays, because its base is
    // still drawn until it scrolls off.
    entity().flags = ENTITY_LIVE;
    slot_byte_set(GUN_DESTROYED, 1);
    const std::uint32_t at = pair_of(entity()) + gun_pivot();
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_00258030.data()));
    reg_d2 = at;
    reg_d3 = 12;
    enemy_explode_by_table();
    // The explosion list has overwritten reg_d0 and reg_d1, so all arguments are loaded afresh.
    // The wreck goes 0x0400 further down the long axis than the pivot.
    reg_d0 = 4;
    reg_d1 = 12;
    reg_d2 = at - 0x04000000u;
    wreck_spawn_b();
    sfx_explosion_ground_medium();
}

// With no shots left the pause runs down first; once it is 0, pause and shots are reloaded and the
// first countdown step happens in the same frame. A higher rank gives shorter pauses and shorter
// bursts: rank 1 gives 23 frames and 4 shots, rank 16 gives 8 frames and 2 shots.
void gun_fire_burst() {
    if (slot_byte(GUN_SHOTS_LEFT) == 0) {
        if (slot_byte(GUN_PAUSE) != 0) {
            slot_byte_set(GUN_PAUSE, slot_byte(GUN_PAUSE) - 1);
            return;
        }
        slot_byte_set(GUN_PAUSE, 24 - g_rank_1_16);
        slot_byte_set(GUN_SHOTS_LEFT, 4 - (g_rank_1_16 >> 3));
    }
    if (!countdown(GUN_SHOT_COUNT, slot_byte(GUN_SHOT_PERIOD))) return;
    // A shot refused here is not taken off GUN_SHOTS_LEFT, so the burst carries on once the gun is
    // back within the limits.
    entity_in_shot_limits_y();
    if (cond_flag != 0) return;
    // Rounds the barrel's 64 directions to 32, so that the bullets match the picture drawn. Barrel
    // 31 and 32 both give muzzle entry 16 and bullet direction 32 * 4 = 128, half of a 256-step
    // turn; barrel 63 wraps to entry 0 and direction 0.
    const unsigned d = slot_byte(GUN_BARREL) + 1u;
    const std::uint32_t muzzle = pair_of(D_00257FB0[(d >> 1) & 31]) + gun_pivot();
    const auto direction = static_cast<std::uint8_t>((d & 0x3E) * 4);
    // One shot is three calls: one along the barrel and a 2-way call 2 steps to each side. The
    // cast wraps the direction, so 0 - 2 becomes 254. The registers are reloaded on each pass, so
    // nothing depends on what a call leaves in them.
    for (const auto& [entry, step] : {std::pair<Routine, int>{bullet_fire256_fixed, 0}, {bullet_fire256_2way, 2},
                                      {bullet_fire256_2way, -2}}) {
        reg_d0 = 0x000A0016;
        reg_d1 = static_cast<std::uint8_t>(direction + step);
        reg_d2 = pair_of(entity());
        reg_d3 = muzzle;
        reg_d4 = 0;
        call_routine(entry);
    }
    slot_byte_set(GUN_SHOTS_LEFT, slot_byte(GUN_SHOTS_LEFT) - 1);
}

// ---- Large gun ----

constexpr std::size_t BIG_ANGLE = 22, BIG_ON_SCREEN = 23, BIG_COLOUR = 26, BIG_ARMS = 27, BIG_FLASH = 28;
constexpr std::size_t BIG_NORMAL = 29, BIG_PAUSE = 30, BIG_PAUSE_COUNT = 31, BIG_VOLLEY_PERIOD = 36;
// BIG_ARM_OFFSETS is the start of four pairs of words, long then short, which take up bytes 40 to
// 55.
constexpr std::size_t BIG_VOLLEY_COUNT = 37, BIG_VOLLEYS = 38, BIG_VOLLEYS_LEFT = 39, BIG_ARM_OFFSETS = 40;
constexpr std::size_t BIG_SPEED = 57, BIG_LINE = 58, BIG_BASE_PHASE = 60, BIG_PROTECTION = 62;
constexpr std::size_t BIG_STATE_WORDS = 21;
constexpr std::int16_t BIG_ON_SCREEN_FROM = -8704, BIG_FIRES_ABOVE = 0x1800;
constexpr std::int16_t BIG_UNHURT = 0x7FFF, BIG_HIT_POINTS = 0x1C00;
constexpr std::uint16_t LINE_ALL = 72, LINE_SECOND = 141, LINE_THIRD = 172;

// Template D_00258130 and start words D_00258100.
constexpr std::uint16_t large_gun_entity[14] = {0xA000, 0,      0,      0,      0,      0,      0x1180,
                                                0x1400, 0x0E00, 0x0E00, 0x7FFF, arcade_byte_pair(0, 0x10), 0, 0};
constexpr std::uint16_t large_gun_state[BIG_STATE_WORDS] = {
    0, 0, arcade_byte_pair(0x12, 0), arcade_byte_pair(0x0D, 0x12), arcade_byte_pair(0x0C, 0), 0, 0, arcade_byte_pair(4, 0), arcade_byte_pair(0x20, 0),
    0, 0, 0,              0,                 0,              0, 0, 0,           arcade_byte_pair(0, 1),
    0, 0, 0x00C0};
// The base sprites (D_00258150) by phase / 4 and the arm sprite (the first long of D_00258190).
constexpr std::uint32_t large_gun_base_code(unsigned phase) { return 0x191Du + phase / 4; }
constexpr std::uint32_t LARGE_GUN_ARM_CODE = 0x192D;

// The signal word a large gun holds up while it lives, by the line it started at.
std::uint16_t* line_signal(std::uint16_t line) {
    switch (line) {
    case LINE_ALL: return &g_enemy_signal_0;
    case LINE_SECOND: return &g_enemy_signal_1;
    case LINE_THIRD: return &g_enemy_signal_2;
    default: return nullptr;
    }
}
// Must run on both ways out, scrolling off and being destroyed. A gun started at any other line
// has no signal, and nothing happens.
void line_signal_clear() {
    if (std::uint16_t* signal = line_signal(slot_word(BIG_LINE))) *signal = 0;
}

// Works the offsets out anew from BIG_ARMS in each frame, so no rounding error builds up. The arms
// stand 64 of 256 steps apart; each offset is four times a speed-64 velocity, and the whole ring
// is shifted 0x0400 along the long axis.
void large_gun_arms() {
    const std::uint8_t base = slot_byte(BIG_ARMS);
    const std::uint8_t angles[4] = {base, static_cast<std::uint8_t>(base + 64), static_cast<std::uint8_t>(base - 128),
                                    static_cast<std::uint8_t>(base - 64)};
    for (std::size_t k = 0; k < 4; ++k) {
        reg_set_w(reg_d0, 64);
        reg_set_w(reg_d1, angles[k]);
        velocity_from_dir256();
        slot_word_set(BIG_ARM_OFFSETS + 4 * k, 4 * static_cast<std::int16_t>(reg_w(reg_d2)) + 0x0400);
        slot_word_set(BIG_ARM_OFFSETS + 4 * k + 2, 4 * static_cast<std::int16_t>(reg_w(reg_d3)));
    }
}

// Each arm fires one bullet and one 2-way call a quarter turn further on. With BIG_ANGLE 10 and s
// 64, arm 0 uses 10 and 74, arm 1 74 and 138, and arm 3 202 and 266, which wraps to 10. The
// directions come from BIG_ANGLE, not from where the arms stand. Too low on the long axis, the gun
// returns without using up a volley.
void large_gun_volley() {
    if (entity().y <= BIG_FIRES_ABOVE) return;
    const std::uint8_t a = slot_byte(BIG_ANGLE);
    // The slot byte is unsigned, so -2 is stored as 254; the cast brings the sign back, and the
    // quarter turns then run the way the gun spins.
    const int s = static_cast<std::int8_t>(slot_byte(BIG_SPEED)) < 0 ? -64 : 64;
    const std::uint32_t faster = g_loop != 0 ? 0x20000u : 0u;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t arm = pair(static_cast<std::int16_t>(slot_word(BIG_ARM_OFFSETS + 4 * k)),
                                       static_cast<std::int16_t>(slot_word(BIG_ARM_OFFSETS + 4 * k + 2)));
        for (const auto& [entry, d0, turn] : {std::tuple<Routine, std::uint32_t, int>{bullet_fire256_fixed, 0x00020004, k},
                                              {bullet_fire256_2way, 0x00000004, k + 1}}) {
            reg_d0 = faster + d0;
            reg_d1 = static_cast<std::uint8_t>(a + turn * s);
            reg_d2 = pair_of(entity());
            reg_d3 = arm;
            reg_d4 = 0;
            call_routine(entry);
        }
    }
    slot_byte_set(BIG_VOLLEYS_LEFT, slot_byte(BIG_VOLLEYS_LEFT) - 1);
}

void large_gun_draw() {
    // Steps through 16 pictures, one per frame: phase 60 is code 0x192C, just before the arm's
    // code, and the next step wraps to 0.
    const auto phase = static_cast<std::uint16_t>((slot_word(BIG_BASE_PHASE) + 4) & 0x3C);
    slot_word_set(BIG_BASE_PHASE, phase);
    reg_d2 = large_gun_base_code(phase);
    // Subtracting 0x21FF1500 is the same as adding the packed pair (-0x2200, -0x1500); the FF
    // makes up for the borrow out of the short half. That matches size 0x22A8: 0x22 * 256 and 0xA8
    // * 32.
    reg_d1 = pair_of(entity()) - 0x21FF1500u;
    reg_d3 = 0x22A8;
    reg_d4 = slot_byte(BIG_COLOUR);
    sprite_draw_layer3_keep();
    for (std::size_t k = 0; k < 4; ++k) {
        const std::uint32_t arm = (static_cast<std::uint32_t>(slot_word(BIG_ARM_OFFSETS + 4 * k)) << 16) |
                                  slot_word(BIG_ARM_OFFSETS + 4 * k + 2);
        reg_d2 = LARGE_GUN_ARM_CODE;
        // The same packing as for the base: this adds (-0x0400, -0x0300), which goes with size
        // 0x0418.
        reg_d1 = pair_of(entity()) + arm - 0x03FF0300u;
        reg_d3 = 0x0418;
        reg_d4 = slot_byte(BIG_COLOUR);
        sprite_draw_layer4_keep();
    }
}

}  // namespace

// Takes the list in reg_a1, the origin in reg_d2 and the draw code in reg_d3. They are copied
// first, so explosion_spawn is free to change the registers; it leaves the new explosion in
// reg_a0. An empty list spawns nothing.
void enemy_explode_by_table() {
    const std::uint32_t origin = reg_d2;
    const std::uint16_t draw = reg_w(reg_d3);
    auto* entry = reg_a1;
    while (arcade_word_read(entry, 0) != EXPLODE_LIST_END) {
        reg_set_w(reg_d0, arcade_word_read(entry, 2));
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.delay = arcade_word_read(entry, 0);
        arcade_byte_write(&x, 29, static_cast<std::uint8_t>(arcade_word_read(entry, 4)));
        arcade_long_set(x.start_offset, (static_cast<std::uint32_t>(arcade_word_read(entry, 6)) << 16) |
                                            arcade_word_read(entry, 8));
        x.y = static_cast<std::int16_t>(origin >> 16);
        x.x = static_cast<std::int16_t>(origin);
        x.draw_code = draw;
        x.debris_variant = 0;
        x.ground = 2;
        x.debris = 0;
        x.drift = arcade_word_read(entry, 10);
        entry += 2 * EXPLODE_ENTRY_WORDS;
    }
    // Leaves reg_a1 just past the end word and the end value in reg_d1.
    reg_a1 = entry + 2;
    reg_set_w(reg_d1, 0xFFFF);
}

void stage3_gun_a_first() { enemy_set_entity_count(0); }
void stage3_gun_b_first() { enemy_set_entity_count(0); }
void stage3_gun_c_first() { enemy_set_entity_count(0); }
void stage3_gun_d_first() { enemy_set_entity_count(0); }
void stage3_gun_a_start() { gun_start(gun_shapes[0]); }
void stage3_gun_b_start() { gun_start(gun_shapes[1]); }
void stage3_gun_c_start() { gun_start(gun_shapes[2]); }
void stage3_gun_d_start() { gun_start(gun_shapes[3]); }

void stage3_gun_a() {
    // Removal waits until the gun has once been at or above this height, so one that starts below
    // it is not dropped in its first frame.
    if (entity().y >= GUN_ON_SCREEN_FROM) {
        slot_byte_set(GUN_ON_SCREEN, 1);
    } else if (slot_byte(GUN_ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    entity_follow_scroll();
    const std::uint8_t hits = entity_flag_byte(&entity()) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&entity(), entity_flag_byte(&entity()) & static_cast<std::uint8_t>(~HIT_BITS));
        reg_d1 = hits;
        score_add_no_chain();
        // Hits in consecutive frames toggle the colour: 0x13 ^ 0x0C is 0x1F, the next hit brings
        // back 0x13. A frame without a hit restores the normal colour.
        slot_byte_set(GUN_COLOUR, slot_byte(GUN_COLOUR) ^ slot_byte(GUN_FLASH));
        if (entity().hp < 0) {
            gun_destroyed(hits);
            slot_byte_set(GUN_COLOUR, slot_byte(GUN_NORMAL));
        }
    } else {
        slot_byte_set(GUN_COLOUR, slot_byte(GUN_NORMAL));
    }
    // Aims from the pivot, not from the entity's position, as the barrel turns there. If aim_from
    // returns false, the barrel holds still and the burst counters stop too.
    if (slot_byte(GUN_DESTROYED) == 0 && aim_from(coord_pair_add(pair_of(entity()), gun_pivot()))) {
        reg_set_w(reg_d0, slot_byte(GUN_BARREL));
        direction_turn_toward();
        slot_byte_set(GUN_BARREL, reg_b(reg_d0));
        gun_fire_burst();
    }
    // Drawn even after the gun is destroyed, and with a fixed colour, so only the barrel flashes.
    reg_d2 = arcade_long_read(reg_a5, GUN_BASE_CODE);
    reg_d1 = pair_of(entity()) + pair(static_cast<std::int16_t>(slot_word(GUN_BASE_OFFSET_Y)),
                                      static_cast<std::int16_t>(slot_word(GUN_BASE_OFFSET_X)));
    reg_d3 = slot_word(GUN_BASE_SIZE);
    reg_d4 = 0x15;
    sprite_draw_layer3_keep();
    stage3_gun_draw_barrel();
}

void stage3_gun_draw_barrel() {
    if (slot_byte(GUN_DESTROYED) != 0) return;
    const auto phase = static_cast<std::uint16_t>((slot_word(GUN_BARREL_PHASE) + 4) & 0xF);
    slot_word_set(GUN_BARREL_PHASE, phase);
    // Uses the same rounding as gun_fire_burst. Barrel 32 is entry 16, and with phase 8 the code
    // is 0x1647 + 64 + 2 = 0x1689.
    reg_d2 = barrel_code(((slot_byte(GUN_BARREL) + 1u) >> 1) & 31, phase);
    reg_d1 = pair_of(entity()) + gun_pivot() - 0x0BFF0A00u;
    reg_d3 = 0x0C50;
    reg_d4 = slot_byte(GUN_COLOUR);
    sprite_draw_layer5_keep();
}

void stage3_large_gun_first() { enemy_set_entity_count(0); }

void stage3_large_gun_start() {
    init_from(large_gun_entity, large_gun_state, BIG_STATE_WORDS);
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    g_bullet_limit_raised_1 = 1;
    slot_word_set(BIG_LINE, g_scroll_line);
    const std::uint16_t line = g_scroll_line;
    if (line == LINE_ALL) g_enemy_signal_0 = g_enemy_signal_1 = g_enemy_signal_2 = 1;
    if (line == LINE_SECOND) g_enemy_signal_1 = 1;
    if (line == LINE_THIRD) g_enemy_signal_2 = 1;
    if (line_signal(line) != nullptr) {
        entity().y = static_cast<std::int16_t>(entity().y + 0x0900);
        entity().x = static_cast<std::int16_t>(entity().x - 0x0100);
    }
    // Replaces the speed of 1 from the start words: bit 7 of the random byte picks which way the
    // gun spins, 2 steps a frame.
    slot_byte_set(BIG_SPEED, static_cast<std::uint8_t>(-2));
    rng_next_unsigned();
    if ((reg_b(reg_d0) & 0x80) != 0) slot_byte_set(BIG_SPEED, 2);
}

void stage3_large_gun() {
    if (entity().y >= BIG_ON_SCREEN_FROM) {
        slot_byte_set(BIG_ON_SCREEN, 1);
    } else if (slot_byte(BIG_ON_SCREEN) != 0) {
        line_signal_clear();
        enemy_remove();
        return;
    }
    entity_follow_scroll();
    // Until the count runs out, the hit points are refilled in each frame before the hit test, so
    // hits score and flash but cannot destroy the gun. From 192 that takes 192 frames, or 96 with
    // a bomb out. Testing against the step also catches a count of 1 when the step is 2; the count
    // then goes negative and this block is skipped for good.
    const auto protection = static_cast<std::int16_t>(slot_word(BIG_PROTECTION));
    if (protection >= 0) {
        const int step = g_bomb_entities[0] != 0 ? 2 : 1;
        entity().hp = protection < step ? BIG_HIT_POINTS : BIG_UNHURT;
        slot_word_set(BIG_PROTECTION, protection - step);
    }
    const std::uint8_t hits = entity_flag_byte(&entity()) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&entity(), entity_flag_byte(&entity()) & static_cast<std::uint8_t>(~HIT_BITS));
        reg_d1 = hits;
        score_add_no_chain();
        slot_byte_set(BIG_COLOUR, slot_byte(BIG_COLOUR) ^ slot_byte(BIG_FLASH));
        if (entity().hp < 0) {
            reg_d0 = 0x632;
            reg_d1 = hits;
            score_add();
            line_signal_clear();
            // Unlike a turning gun, this one leaves no base behind: the entity is removed and the
            // routine returns before drawing.
            reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_002581D0.data()));
            reg_d2 = pair_of(entity());
            reg_d3 = 12;
            enemy_explode_by_table();
            sfx_explosion_ground_large();
            enemy_remove();
            return;
        }
    } else {
        slot_byte_set(BIG_COLOUR, slot_byte(BIG_NORMAL));
    }
    slot_byte_set(BIG_ANGLE, slot_byte(BIG_ANGLE) + slot_byte(BIG_SPEED));
    slot_byte_set(BIG_ARMS, slot_byte(BIG_ARMS) + 1);
    large_gun_arms();
    bool bursting = true;
    // BIG_PAUSE_COUNT starts at 0, so the first burst of 32 volleys comes without a wait; 12 idle
    // frames separate later ones. The period is picked only here, so a change of rank shows from
    // the next burst: 4 frames below rank 192, 3 from 192, 2 from 224.
    if (slot_byte(BIG_VOLLEYS_LEFT) == 0) {
        if (slot_byte(BIG_PAUSE_COUNT) != 0) {
            slot_byte_set(BIG_PAUSE_COUNT, slot_byte(BIG_PAUSE_COUNT) - 1);
            bursting = false;
        } else {
            slot_byte_set(BIG_PAUSE_COUNT, slot_byte(BIG_PAUSE));
            slot_byte_set(BIG_VOLLEYS_LEFT, slot_byte(BIG_VOLLEYS));
            slot_byte_set(BIG_VOLLEY_PERIOD, g_rank < 192 ? 4 : g_rank < 224 ? 3 : 2);
        }
    }
    // The volley countdown stands still during a pause, because the test stops at bursting.
    if (bursting && countdown(BIG_VOLLEY_COUNT, slot_byte(BIG_VOLLEY_PERIOD))) large_gun_volley();
    large_gun_draw();
}
