/*
 * Drives the ground installations of a stage: three destructible buildings, an item-dropping base,
 * an opening hangar and two guns that come out, fire and go back. Each start routine loads an
 * entity template and a state block, starts the path and then adjusts palettes or counters for
 * stage, loop or rank. Each frame routine steps the path, checks for leaving the screen, settles
 * hits and then runs its own behaviour. Helpers take arguments and return results in the reg_
 * globals and cond_flag, so values must be read before the next call reuses them. Once
 * enemy_move_end_requested is set, the routines return without touching the enemy again.
 */
#include "game/enemies/stage2_installations.hpp"

#include <cstddef>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/fire_checks.hpp"
#include "game/enemies/ground.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/rank.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// The opening animation walks this table from index 31 down to 0. For the first 16 entries the
// hangar runs 0x1BB7 to 0x1BC6 while the hatch runs 0x1BC7 to 0x1BD6. The hangar then holds 0x1BC6
// while the hatch goes on from 0x1BD7 to 0x1BE6.
constexpr std::array<HangarFrame, 32> make_hangar_frames() {
    std::array<HangarFrame, 32> t{};
    for (std::uint16_t i = 0; i < 32; ++i) {
        if (i >= 16)
            t[i] = {{0, static_cast<std::uint16_t>(0x1BB7 + 31 - i)}, {0, static_cast<std::uint16_t>(0x1BC7 + 31 - i)}};
        else
            t[i] = {{0, 0x1BC6}, {0, static_cast<std::uint16_t>(0x1BD7 + 15 - i)}};
    }
    return t;
}

// Turns a negative offset into its word pattern, -0x1000 into 0xF000, because a braced list of
// unsigned words does not accept negative constants.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

// Full templates: flags, sprite offsets, code, size, hit box, hit points, motion, palette, layer.
constexpr std::uint16_t blooming_base_entities[14] = {0xA000, N(-0x1000), N(-0xB00), 0, 0x1BA1, 0x1058, 0xC00,
                                                      0xC00,  0xC00,      0xC00,      32767, arcade_byte_pair(0, 16), 0, 0};
constexpr std::uint16_t long_warehouse_entities[14] = {0xA000, N(-0x1200), N(-0x800), 0, 0x1BA2, 0x1240, 0x1200,
                                                       0x1200, 0x600,      0x600,      3584, arcade_byte_pair(0, 16), 0, 0};
constexpr std::uint16_t square_warehouse_entities[14] = {0xA000, N(-0x1400), N(-0x600), 0, 0x1BA5, 0x1430, 0x1400,
                                                         0x1400, 0x600,      0x600,      3584, arcade_byte_pair(0, 16), 0, 0};
constexpr std::uint16_t gymnasium_entities[14] = {0xA000, N(-0x1400), N(-0x800), 0, 0x1BB6, 0x1440, 0x1400,
                                                  0x1000, 0x800,      0x800,      3584, arcade_byte_pair(0, 16), 0, 0};
constexpr std::uint16_t boss_hangar_entities[14] = {0x8000, N(-0x200), N(-0x2400), 0, 0x1BB7, 0x2720, 0,
                                                    0,      0,         0,          0, arcade_byte_pair(0, 16), arcade_byte_pair(0, 0x15), 0};

// The words land from slot offset +22 on: dying count 4, threshold 0x7EFF, palettes, armoured 1,
// extra items per step 1, overkill 0. The threshold is the starting 32767 hit points less 256.
constexpr std::uint16_t blooming_base_state[6] = {arcade_byte_pair(4, 0), 0x7EFF, 0, 1, 1, 0};
constexpr std::uint16_t long_warehouse_state[2] = {arcade_byte_pair(12, 0), 0};
constexpr std::uint16_t square_warehouse_state[2] = {arcade_byte_pair(18, 0), 0};
// Interval and countdown are both 2, the frame offset is 248 (entry 31), and the last two words
// form the hatch code that is drawn until the first step.
constexpr std::uint16_t boss_hangar_state[6] = {0, 0, arcade_byte_pair(2, 2), 248, 0, 0x1BC7};

// Normal palette and flash mask by stage index (normal high).
constexpr std::uint16_t PLAIN_PALETTE = 0x100F;

constexpr std::uint8_t BLINK_PALETTE = 25;
constexpr std::uint16_t HIT_BITS = 0x5C00, DYING_FLAGS = 0x8080, DYING = 0x0080;
// Of a state word holding two bytes the first named is the high one (+1). The entity's palette
// is the low byte of its palette word, the attribute bits (0x40 mirrored) the high byte.
constexpr std::size_t ON_SCREEN = 23, DYING_COUNT = 22, E_PALETTE = 28, E_ATTRIBUTE = 29;

EnemyEntity& entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t sbyte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void sbyte_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a5, offset, v); }
// Both halves are cut to 16 bits first, so a negative x cannot spill into y: pair(-0x100, -0x200)
// is 0xFF00FE00.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

// Shared start of the buildings, the base and the hangar. enemy_set_task_state takes the word
// count less one. A false result means that the path has already asked for the end, so the caller
// must not go on to set up the enemy.
bool start_common(const std::uint16_t* templates, const std::uint16_t* state, std::uint16_t words) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(templates));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state));
    reg_set_w(reg_d0, static_cast<std::uint16_t>(words - 1));
    enemy_set_task_state();
    enemy_path_start();
    return enemy_move_end_requested == 0;
}
// The palette pair into the state word at `at` (normal high at +1, flash low) and the entity.
void set_palettes(std::size_t at, std::uint16_t stage_1_pair) {
    // The mask is XORed into the normal palette to make the flash. 0x100F gives 0x10 ^ 0x0F =
    // 0x1F, and the stage pairs used here, such as 0x110E or 0x140B, flash to the same 0x1F. A new
    // pair should keep that relation.
    const std::uint16_t p = g_stage == 1 ? stage_1_pair : PLAIN_PALETTE;
    arcade_word_write(reg_a5, at, p);
    arcade_byte_write(reg_a6, E_PALETTE, static_cast<std::uint8_t>(p >> 8));
}

// Inside the window sets the on-screen flag; outside once it was set removes the enemy (true).
bool left_window(std::uint16_t add, std::uint16_t limit) {
    // The unsigned sum checks both ends at once. With add 0x1000 and limit 0x9000, y is inside
    // from -0x1000 to 0x7FFF.
    if (static_cast<std::uint16_t>(entity().y + add) < limit) {
        sbyte_set(ON_SCREEN, 1);
        return false;
    }
    // An enemy that has not been inside yet is still on its way in and is kept.
    if (sbyte(ON_SCREEN) == 0) return false;
    enemy_remove();
    return true;
}

// The large tank's hit pattern. Returns true when the hit points are negative after a hit;
// `credit` receives the hit bits of the frame, taken before they are cleared.
bool hits(std::size_t palettes, std::uint16_t blink_limit, std::uint32_t& credit) {
    const std::uint8_t normal = sbyte(palettes + 1), flash = sbyte(palettes);
    credit = 0;
    if ((entity().flags & HIT_BITS) != 0) {
        credit = (entity().flags >> 8) & 0x5C;
        // The scoring call takes the credit bits in reg_d1. It runs before the hit point test, so
        // the destroying hit scores as well.
        reg_d1 = credit;
        entity().flags = static_cast<std::uint16_t>(entity().flags & ~HIT_BITS);
        score_add_no_chain();
        if (entity().hp < 0) return true;
        const std::uint8_t current = arcade_byte_read(reg_a6, E_PALETTE);
        // Repeated hit frames toggle between normal and flash palette, 0x10 to 0x1F and back. The
        // blink palette is replaced by normal first, since XORing the mask into 25 would give a
        // palette outside the pair.
        arcade_byte_write(reg_a6, E_PALETTE, static_cast<std::uint8_t>((current == BLINK_PALETTE ? normal : current) ^ flash));
        return false;
    }
    // The unsigned cast turns negative hit points into a large number, which keeps them out of the
    // blink range. Blinking is decided only on frames without a hit, so the flash takes
    // precedence.
    const bool blink = static_cast<std::uint16_t>(entity().hp) <= blink_limit && g_damage_blink_counter == 0;
    arcade_byte_write(reg_a6, E_PALETTE, blink ? BLINK_PALETTE : normal);
    return false;
}

// Replaces the whole flag word, which sets the dying bit and drops 0x2000 and any hit bits. The
// palette goes back to normal so that the remains do not keep a flash or blink colour. The dying
// count is not touched here: it comes from the state block or from the caller.
void die(std::size_t palettes, std::uint32_t score, std::uint32_t credit) {
    sfx_explosion_ground_large();
    reg_d0 = score;
    reg_d1 = credit;
    score_add();
    entity().flags = DYING_FLAGS;
    arcade_byte_write(reg_a6, E_PALETTE, sbyte(palettes + 1));
}

struct Blast {
    std::uint16_t kind;
    std::int16_t debris;
    std::uint16_t parameter, delay;
    int dy, dx;
    bool mirrored;
};
// explosion_spawn leaves the new record in reg_a0, so the pointer is taken at once. The explosion
// starts at the entity's position, and dy and dx go into its start offset as one long with y in
// the high half.
void blast(const Blast& b) {
    reg_set_w(reg_d0, b.kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = entity().y;
    x.x = entity().x;
    x.ground = 1;
    x.debris = b.debris;
    x.debris_variant = b.parameter;
    x.delay = b.delay;
    if (b.mirrored) arcade_byte_write(&x, 29, 0x40);
    arcade_long_write(&x, offsetof(Explosion, start_offset), pair(b.dy, b.dx));
    enemy_variant_timer_a_set();
}

// ---- Warehouses and gymnasium ----

struct Building {
    // Pairs of arguments for left_window, then the score value passed to die. Only the first
    // blast_count blasts are used, and pickups runs once the dying count has run out.
    std::uint16_t window_add, window_limit;
    std::uint32_t score;
    std::array<Blast, 3> blasts;
    std::size_t blast_count;
    void (*pickups)();
};

// Seven items in a zigzag, 0x400 apart along y and 0x100 to either side in x. The registers are
// loaded again for each item because they are the call's arguments.
void long_warehouse_pickups() {
    static constexpr std::int16_t offsets[7][2] = {{0xC00, 0x100}, {0x800, -0x100}, {0x400, 0x100}, {0, -0x100},
                                                   {-0x400, 0x100}, {-0x800, -0x100}, {-0xC00, 0x100}};
    for (const auto& o : offsets) {
        reg_set_w(reg_d0, 8);
        reg_d1 = pair(o[0], o[1]);
        pickup_spawn_plain();
    }
}
void variant_pickup(int dy, int dx) {
    reg_set_w(reg_d0, 12);
    reg_d1 = pair(dy, dx);
    reg_d2 = arcade_byte_read(reg_a6, ENTITY_LAYER);
    pickup_spawn_variant();
}
// The mirrored building leaves its pickup on the other side.
void square_warehouse_pickup() {
    variant_pickup(-0x100, (arcade_byte_read(reg_a6, E_ATTRIBUTE) & 0x40) != 0 ? 0x200 : -0x200);
}
void gymnasium_pickup() { variant_pickup(-0x540, -0x5C0); }

// The blasts run along the building: the one at -0x1200 has delay 0, the middle one 3 and the one
// at 0xA00 has 6. All three delays lie within the dying count of 12.
const Building long_warehouse{0x1200, 0x9400, 0x13,
                              {{{5, 1, 0, 6, 0xA00, 0x80, false}, {5, 2, 0x400, 3, -0x400, -0x80, true}, {5, 1, 0, 0, -0x1200, 0x80, false}}},
                              3, long_warehouse_pickups};
const Building square_warehouse{0x1400, 0x9800, 0x14, {{{13, 1, 0x400, 3, 0, 0, false}, {5, 1, 0, 0, -0xE00, 0x80, false}}},
                                2, square_warehouse_pickup};
const Building gymnasium{0x1400, 0x9800, 0x15,
                         {{{0x85, 1, 0, 2, 0xC00, -0x180, true}, {13, 2, 0x400, 1, -0x600, -0x100, false}, {0x85, 1, 0, 0, -0x1200, 0, false}}},
                         3, gymnasium_pickup};

// One frame of any of the three buildings. The path and window checks also run while it is dying,
// so a building that leaves the window before its count ends is removed without pickups.
void building_frame(const Building& b) {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    if (left_window(b.window_add, b.window_limit)) return;
    if ((entity().flags & DYING) != 0) {
        const std::uint8_t count = sbyte(DYING_COUNT);
        if (count == 0) {
            // Pickups come before the removal because they use the entity, such as its mirror bit
            // and layer. With a count of 12, twelve dying frames count down and the thirteenth
            // arrives here.
            b.pickups();
            enemy_remove();
            return;
        }
        sbyte_set(DYING_COUNT, static_cast<std::uint8_t>(count - 1));
    } else if (std::uint32_t credit = 0; hits(24, 895, credit)) {
        // The dying count has stood in the state block since the start, so a hit only needs to set
        // the dying flags and release the blasts.
        die(24, b.score, credit);
        for (std::size_t i = 0; i < b.blast_count; ++i) blast(b.blasts[i]);
    }
    enemy_variant_offset_a_get();
}

// ---- Blooming base ----

constexpr std::size_t BB_THRESHOLD = 24, BB_PALETTES = 26, BB_ARMOURED = 28, BB_PER_STEP = 30, BB_OVERKILL = 32;

}  // namespace

const std::array<HangarFrame, 32> stage2_boss_hangar_table = make_hangar_frames();
const std::array<std::int16_t, 4> stage2_blooming_base_table{0x480, 0x600, 0x740, 0x8C0};

void stage2_long_warehouse_first() { enemy_set_entity_count(0); }
void stage2_long_warehouse_start() {
    if (start_common(long_warehouse_entities, long_warehouse_state, 2)) set_palettes(24, 0x110E);
}
void stage2_long_warehouse() { building_frame(long_warehouse); }
void stage2_square_warehouse_first() { enemy_set_entity_count(0); }
void stage2_square_warehouse_start() {
    if (start_common(square_warehouse_entities, square_warehouse_state, 2)) set_palettes(24, 0x120D);
}
void stage2_square_warehouse() { building_frame(square_warehouse); }
void stage2_gymnasium_first() { enemy_set_entity_count(0); }
void stage2_gymnasium_start() {
    // The gymnasium shares the square warehouse's state block, and with it the dying count of 18.
    if (start_common(gymnasium_entities, square_warehouse_state, 2)) set_palettes(24, 0x140B);
}
void stage2_gymnasium() { building_frame(gymnasium); }

void stage2_blooming_base_first() { enemy_set_entity_count(0); }
void stage2_blooming_base_start() {
    if (!start_common(blooming_base_entities, blooming_base_state, 6)) return;
    set_palettes(BB_PALETTES, 0x110E);
    // The item loop runs this value plus one times: two items per step on the first loop, one on
    // later loops.
    if (g_loop != 0) arcade_word_write(reg_a5, BB_PER_STEP, 0);
}

// While armoured, the base has its hit points refilled, and every 256 points lost release items.
// The armour ends at a fixed height, which also sets the hit points left for the real fight.
// Unlike the buildings, it does not step its path while dying.
void stage2_blooming_base() {
    if ((entity().flags & DYING) != 0) {
        const std::uint8_t count = sbyte(DYING_COUNT);
        if (count == 0) {
            enemy_remove();
            return;
        }
        sbyte_set(DYING_COUNT, static_cast<std::uint8_t>(count - 1));
        entity_draw_layer1();
        return;
    }
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    if (left_window(0x1000, 0x9000)) return;
    if (arcade_word_read(reg_a5, BB_ARMOURED) != 0) {
        // The armour ends once, when y comes down to 0x3BFF. A base emptied earlier keeps 1024
        // points, one with more than 4095 is cut to 4096, and one already lower keeps what it has.
        // In the first two cases the threshold is set 256 below the new hit points.
        if (entity().y <= 0x3BFF) {
            arcade_word_write(reg_a5, BB_ARMOURED, 0);
            if (arcade_word_read(reg_a5, BB_OVERKILL) != 0) {
                entity().hp = 1024;
                arcade_word_write(reg_a5, BB_THRESHOLD, 768);
            } else if (static_cast<std::uint16_t>(entity().hp) > 4095) {
                // The test above is unsigned, so hit points that went negative on this very frame
                // count as large and also become 4096.
                entity().hp = 4096;
                arcade_word_write(reg_a5, BB_THRESHOLD, 3840);
            }
        } else if (entity().hp < 0) {
            // Refilling before hits() runs means that an armoured base is not destroyed. Each
            // emptying adds one item to every later step and marks the base for the lower hit
            // points.
            entity().hp = 32767;
            arcade_word_write(reg_a5, BB_THRESHOLD, 0x7EFF);
            arcade_word_write(reg_a5, BB_PER_STEP, static_cast<std::uint16_t>(arcade_word_read(reg_a5, BB_PER_STEP) + 1));
            arcade_word_write(reg_a5, BB_OVERKILL, 1);
        }
    }
    std::uint32_t credit = 0;
    if (hits(BB_PALETTES, 1023, credit)) {
        die(BB_PALETTES, 0x32, credit);
        // The starting count may be replaced freely, as this value alone decides how many dying
        // frames are drawn before removal.
        sbyte_set(DYING_COUNT, 4);
        blast({13, 2, 0, 4, -0x600, 0x600, false});
        blast({13, 2, 0x400, 2, -0x600, -0x600, false});
        blast({0x85, 2, 0, 0, -0x200, 0, false});
    } else if (static_cast<std::uint16_t>(entity().hp) < arcade_word_read(reg_a5, BB_THRESHOLD)) {
        // One threshold step is handled per frame, so a large loss pays out over several frames.
        // From 3840 the threshold reaches 0 after 15 steps, and unsigned hit points cannot be
        // below that.
        const std::uint16_t count = arcade_word_read(reg_a5, BB_PER_STEP);
        for (std::uint32_t i = 0; i <= count; ++i) {
            rng_next_0_to_3();
            // The random number arrives in reg_d0 and must be used before that register is loaded
            // with the pickup argument. It picks one of four x offsets, while y stays 0x8C0.
            reg_d1 = pair(0x8C0, stage2_blooming_base_table[reg_d0 & 3]);
            reg_set_w(reg_d0, 16);
            pickup_spawn_plain();
        }
        arcade_word_write(reg_a5, BB_THRESHOLD, static_cast<std::uint16_t>(arcade_word_read(reg_a5, BB_THRESHOLD) - 256));
    }
    entity_draw_layer1();
}

// ---- Boss hangar ----

namespace {
constexpr std::size_t HANGAR_COUNT = 27, HANGAR_INTERVAL = 26, HANGAR_OFFSET = 28, HANGAR_HATCH = 30;
// Scroll lines: the animation starts at 504, the hangar itself is drawn up to 537, and the hatch
// piece up to 558, after which the enemy is removed.
constexpr std::uint16_t HANGAR_OPENS = 504, HANGAR_SHOWN_UNTIL = 537, HANGAR_LAST = 558;
}  // namespace

void stage2_boss_hangar_first() { enemy_set_entity_count(0); }
void stage2_boss_hangar_start() { start_common(boss_hangar_entities, boss_hangar_state, 6); }

// The entity is the hangar itself, while the hatch is a second sprite drawn by hand at the end.
// The hatch is drawn on every frame up to removal, before the opening as well.
void stage2_boss_hangar() {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    if (g_scroll_line > HANGAR_LAST) {
        enemy_remove();
        return;
    }
    if (g_scroll_line < HANGAR_OPENS) {
        entity_draw_layer4();
    } else {
        const auto offset = static_cast<std::int16_t>(arcade_word_read(reg_a5, HANGAR_OFFSET));
        // The offset falls from 248 by 8 per step and becomes -8 after entry 0, which ends the
        // animation. With an interval of 2 a step comes every third frame, so 32 steps take 96
        // frames.
        if (offset >= 0) {
            const std::uint8_t count = sbyte(HANGAR_COUNT);
            if (count != 0) {
                sbyte_set(HANGAR_COUNT, static_cast<std::uint8_t>(count - 1));
            } else {
                sbyte_set(HANGAR_COUNT, sbyte(HANGAR_INTERVAL));
                const HangarFrame& f = stage2_boss_hangar_table[static_cast<std::size_t>(offset / 8) & 31];
                arcade_long_write(reg_a6, 10, arcade_long_get(f.hangar));
                arcade_long_write(reg_a5, HANGAR_HATCH, arcade_long_get(f.hatch));
                arcade_word_write(reg_a5, HANGAR_OFFSET, static_cast<std::uint16_t>(offset - 8));
            }
        }
        if (g_scroll_line <= HANGAR_SHOWN_UNTIL) entity_draw_layer4();
    }
    // Subtracting 0x01FF2400 equals adding 0xFE00DC00, the template's sprite offsets of -0x200 and
    // -0x2400 as one long. It is a single 32-bit sum, so a carry out of the x half reaches y.
    reg_d1 = pair(entity().y + 0x4C00, entity().x) - 0x01FF2400u;
    reg_d2 = arcade_long_read(reg_a5, HANGAR_HATCH);
    reg_d3 = 0x2320;
    reg_d4 = entity().colour;
    sprite_draw_layer4();
}

// ---- Sliding gun ----

namespace {

// Codes run from 0x1BA6 to 0x1BB5 while the extent grows by 0x40 per frame, from 0x600 to 0x9C0,
// so the hit box follows the gun as it slides out.
constexpr std::array<SlidingGunFrame, 16> make_sliding_frames() {
    std::array<SlidingGunFrame, 16> t{};
    for (std::uint16_t i = 0; i < 16; ++i)
        t[i] = {{0, static_cast<std::uint16_t>(0x1BA6 + i)}, static_cast<std::uint16_t>(0x600 + 0x40 * i), 0};
    return t;
}

constexpr std::uint16_t sliding_gun_entities[14] = {0xA000, N(-0x800), N(-0x800), 0, 0x1BA6, 0x0840, 0x800,
                                                    0xA00,  0x600,     0x600,     1536, arcade_byte_pair(0, 16), 0, 0};
constexpr std::uint16_t sliding_gun_state[10] = {arcade_byte_pair(6, 0), 0, 0, arcade_byte_pair(0, 96), arcade_byte_pair(4, 4), 0, arcade_byte_pair(1, 0), 0, 0, 0};
constexpr std::size_t SG_INTERVAL = 22, SG_STATE = 24, SG_PALETTES = 26, SG_COUNT = 29, SG_SHOTS = 31, SG_PER = 30,
                      SG_OFFSET = 32, SG_STEP = 35, SG_STEP_INTERVAL = 34, SG_LINK = 36, SG_MUZZLE = 40;
// The value 3, set after the last shot, has no name here. It is the slide back, handled by the
// default case.
constexpr std::uint16_t SG_HIDDEN = 0, SG_OUT = 1, SG_FIRING = 2;

// The offset counts in eights, so offset 112 is frame 14. The link holds the encoded address of
// the one hit box side that moves, chosen at the start, so this code need not know whether the gun
// is mirrored.
void sliding_show_frame() {
    const SlidingGunFrame& f = D_00262D80[(arcade_word_read(reg_a5, SG_OFFSET) / 8) & 15];
    arcade_long_write(reg_a6, 10, arcade_long_get(f.code));
    auto* word = static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(reg_a5, SG_LINK)));
    arcade_word_write(word, 0, f.extent);
}

// Returns true once the byte is already 0 and does not reload it. A reload of n therefore gives n
// + 1 calls per period, and without a reload every later call is true.
bool count_down(std::size_t offset) {
    const std::uint8_t v = sbyte(offset);
    if (v == 0) return true;
    sbyte_set(offset, static_cast<std::uint8_t>(v - 1));
    return false;
}

// One step of the slide every step interval + 1 frames: frame offset by `delta`. Returns the
// offset before the step, or -1 when no step was due.
int sliding_step(int delta) {
    if (!count_down(SG_STEP)) return -1;
    sbyte_set(SG_STEP, sbyte(SG_STEP_INTERVAL));
    const std::uint16_t before = arcade_word_read(reg_a5, SG_OFFSET);
    arcade_word_write(reg_a5, SG_OFFSET, static_cast<std::uint16_t>(before + delta));
    sliding_show_frame();
    return before;
}

// Fires one aimed pair per interval. The interval is reloaded before the distance check, so a
// refused shot waits a full interval before the next try.
void sliding_fire() {
    if (!count_down(SG_COUNT)) return;
    sbyte_set(SG_COUNT, sbyte(SG_INTERVAL));
    // Refused near a player: no shot, and the shot is not counted.
    enemy_fire_distance_check();
    if (cond_flag != 0) return;
    const auto muzzle = static_cast<std::int16_t>(arcade_word_read(reg_a5, SG_MUZZLE));
    target_player_get();
    // With no target nothing is fired, but the shot still counts below, so the burst ends on time.
    if (cond_flag == 0) {
        reg_set_w(reg_d2, arcade_word_read(reg_a0, 2));
        reg_set_w(reg_d3, arcade_word_read(reg_a0, 4));
        reg_set_w(reg_d0, static_cast<std::uint16_t>(entity().y + 0x300));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(entity().x + muzzle));
        direction256_between();
        // The direction is saved because reg_d1 is both the result of the aiming call and an
        // argument of the shot.
        const std::uint8_t direction = reg_b(reg_d1);
        reg_d0 = 0x00010000u | 12u;
        reg_d1 = direction;
        reg_d2 = pair(entity().y, entity().x);
        reg_d3 = pair(0x300, muzzle);
        reg_d4 = pc_arcade_address_encode(reg_a6);
        bullet_fire256_2way();
    }
    // A stored 4 gives five shots, as the fifth call finds 0. The gun then waits with a count of
    // 16 before sliding back, and the shot count is refilled for the next burst.
    if (!count_down(SG_SHOTS)) return;
    sbyte_set(SG_COUNT, 16);
    arcade_word_write(reg_a5, SG_STATE, 3);
    sbyte_set(SG_SHOTS, sbyte(SG_PER));
}

}  // namespace

const std::array<SlidingGunFrame, 16> D_00262D80 = make_sliding_frames();

void stage2_sliding_gun_first() { enemy_set_entity_count(0); }

void stage2_sliding_gun_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(sliding_gun_entities));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(sliding_gun_state));
    reg_set_w(reg_d0, 9);
    enemy_set_task_state();
    // Two in place of four shortens a burst from five shots to three. It must follow
    // enemy_set_task_state, which loads the state block with its own values.
    if (ivory_crown_active()) {
        sbyte_set(SG_SHOTS, 2);
        sbyte_set(SG_PER, 2);
    }
    // The interval drops from 6 to 2, so shots come every 3 frames instead of every 7.
    if (g_stage >= 2) sbyte_set(SG_INTERVAL, 2);
    sbyte_set(SG_COUNT, static_cast<std::uint8_t>(96 - g_rank_6_16));
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    set_palettes(SG_PALETTES, 0x130C);
    // Outside stage 1 this replaces the plain pair that set_palettes has just stored, in both the
    // slot and the entity.
    if (g_stage != 1) {
        arcade_word_write(reg_a5, SG_PALETTES, 0x120D);
        arcade_byte_write(reg_a6, E_PALETTE, 0x12);
    }
    std::size_t resized = offsetof(EnemyEntity, hit_left);
    // A nonzero byte selects the mirrored gun: it is cleared, the mirror bit is set, and the
    // growing hit box side changes from left to right.
    if (arcade_byte_read(reg_a6, ENTITY_OWN) != 0) {
        arcade_byte_write(reg_a6, ENTITY_OWN, 0);
        arcade_byte_write(reg_a6, E_ATTRIBUTE, static_cast<std::uint8_t>(arcade_byte_read(reg_a6, E_ATTRIBUTE) | 0x40));
        resized = offsetof(EnemyEntity, hit_right);
        arcade_word_write(reg_a5, SG_MUZZLE, 0);
    }
    // The link must be stored before the first step, since sliding_show_frame writes the extent
    // through it.
    arcade_long_write(reg_a5, SG_LINK, pc_arcade_address_encode(reg_a6 + resized));
    arcade_word_write(reg_a6, resized, D_00262D80[(arcade_word_read(reg_a5, SG_OFFSET) / 8) & 15].extent);
}

// A cycle of hidden, sliding out, firing and sliding back, kept in SG_STATE. A destroyed gun has
// no dying phase: it spawns its pickup and explosion and is removed in the same frame.
void stage2_sliding_gun() {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    if (left_window(0xA00, 0x8400)) return;
    std::uint32_t credit = 0;
    if (hits(SG_PALETTES, 383, credit)) {
        sfx_explosion_ground_medium();
        reg_d0 = 0x34;
        reg_d1 = credit;
        score_add();
        reg_set_w(reg_d0, 8);
        reg_d2 = arcade_byte_read(reg_a6, ENTITY_LAYER);
        pickup_spawn_variant_here();
        reg_set_w(reg_d0, 12);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.y = entity().y;
        x.x = entity().x;
        x.ground = 1;
        x.debris = 1;
        x.debris_variant = 0;
        arcade_long_write(&x, offsetof(Explosion, start_offset), pair(-0x300, 0));
        enemy_variant_timer_a_set();
        enemy_remove();
        return;
    }
    // All the gun's counters stand still while this fails, so it can stop halfway through a slide
    // and later go on from there.
    if (g_enemies_stopped == 0 && g_bullets_blocked == 0 && entity().y > 0x2BFF) {
        switch (arcade_word_read(reg_a5, SG_STATE)) {
        case SG_HIDDEN:
            if (count_down(SG_COUNT)) {
                sbyte_set(SG_COUNT, 16);
                arcade_word_write(reg_a5, SG_STATE, SG_OUT);
            }
            break;
        case SG_OUT:
            // sliding_step returns the offset before the step, so 112 means that the gun now
            // stands at 120, the last frame. The value -1, no step due, does not match either end.
            if (sliding_step(8) == 112) arcade_word_write(reg_a5, SG_STATE, SG_FIRING);
            break;
        case SG_FIRING:
            sliding_fire();
            break;
        default:
            // Once the wait has run out the count stays 0, so this lets every following frame
            // through until the slide ends.
            if (!count_down(SG_COUNT)) break;
            // A previous offset of 8 means that the gun is now at 0. A higher rank value shortens
            // the hidden time that follows.
            if (sliding_step(-8) == 8) {
                sbyte_set(SG_COUNT, static_cast<std::uint8_t>(64 - g_rank_4_16));
                arcade_word_write(reg_a5, SG_STATE, SG_HIDDEN);
            }
            break;
        }
    }
    enemy_variant_offset_a_get();
}

// ---- Wrecker gun ----

namespace {

constexpr std::uint16_t wrecker_gun_entities[14] = {0xA000, N(-0x1A00), N(-0x1000), 0, 0x1BE7, 0x1A80, 0x1400,
                                                    0x1400, 0x600,      0x600,      1536, arcade_byte_pair(0, 16), 0, 0};
// Loaded from slot offset +22: volley interval 6, flash mask 0x0D with normal palette 0x12, first
// wait 152, volley counts 6, step interval 1, armour 530, cancel time 100 and wreck time 24.
constexpr std::uint16_t wrecker_gun_state[12] = {arcade_byte_pair(6, 0), 0, arcade_byte_pair(0x0D, 0x12), arcade_byte_pair(0, 152), arcade_byte_pair(6, 6), 0, arcade_byte_pair(1, 0), 530, 0,
                                                 100, 24, 0};
constexpr std::size_t WG_INTERVAL = 22, WG_STATE = 24, WG_PALETTES = 26, WG_COUNT = 29, WG_LEFT = 31, WG_PER = 30,
                      WG_OFFSET = 32, WG_STEP = 35, WG_STEP_INTERVAL = 34, WG_ARMOUR = 36, WG_CANCEL = 40,
                      WG_WRECK = 42, WG_CREDIT = 44;
constexpr std::uint16_t WG_HIDDEN = 0, WG_RISING = 1, WG_FIRING = 2;

// Both hit box sides grow together, from 0x600 to 0x9C0, so no link or mirror choice is needed
// here.
void wrecker_show_frame() {
    const auto i = static_cast<std::uint16_t>((arcade_word_read(reg_a5, WG_OFFSET) / 8) & 15);
    arcade_long_write(reg_a6, 10, 0x1BE7u + i);
    entity().hit_right = entity().hit_left = static_cast<std::int16_t>(0x600 + 0x40 * i);
}

// A step every step interval + 1 frames; returns the new offset, or -1 when none was due.
int wrecker_step(int delta) {
    // Unlike sliding_step, this returns the offset after the step, so callers compare with 120 and
    // 0 instead of 112 and 8.
    if (!count_down(WG_STEP)) return -1;
    sbyte_set(WG_STEP, sbyte(WG_STEP_INTERVAL));
    const auto now = static_cast<std::uint16_t>(arcade_word_read(reg_a5, WG_OFFSET) + delta);
    arcade_word_write(reg_a5, WG_OFFSET, now);
    wrecker_show_frame();
    return now;
}

// Needs reg_a0 still pointing at the target from target_player_get. An even number left gives
// seven shots from -48 to 48 around the aim, with one straight at the target. An odd number gives
// six from -40 to 40, which leave the aim line open, so successive volleys alternate.
void wrecker_volley() {
    reg_set_w(reg_d2, arcade_word_read(reg_a0, 2));
    reg_set_w(reg_d3, arcade_word_read(reg_a0, 4));
    reg_set_w(reg_d0, static_cast<std::uint16_t>(entity().y + 0xA00));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(entity().x));
    direction256_between();
    const std::uint8_t aim = reg_b(reg_d1);
    const bool odd = (sbyte(WG_LEFT) & 1) != 0;
    const int shots = odd ? 6 : 7;
    const int first = ivory_crown_active() ? (odd ? 50 : 60) : (odd ? 40 : 48);
    const int step = ivory_crown_active() ? 20 : 16;
    for (int k = 0; k < shots; ++k) {
        // The cast to a byte wraps around the circle of 256 directions: an aim of 10 with a first
        // offset of 48 starts at 218.
        const auto d = static_cast<std::uint8_t>(aim - first + step * k);
        reg_d0 = 11;
        reg_d1 = d;
        reg_d2 = pair(entity().y, entity().x);
        // Rounds to the nearest of 64 directions: 5 gives entry 1 and 6 gives entry 2. The mask
        // also brings 254 and 255 back to entry 0. In the sum below, the first x half is 0, so
        // nothing carries into y.
        const CoordOffset& o = g_direction64_offsets_432[((d + 2) & 0xFC) / 4];
        reg_d3 = pair(0xA00, 0) + pair(o.y, o.x);
        bullet_fire256();
    }
}

// The wreck cancels bullets for its first 100 frames and takes the wreck sprite after 24; it
// stays until it scrolls out of its window.
void wrecker_dying(bool step_path) {
    const std::uint16_t cancel = arcade_word_read(reg_a5, WG_CANCEL);
    if (cancel != 0) {
        // The stored credit is used because the entity's hit bits were already cleared on the
        // destroying frame.
        reg_d1 = arcade_word_read(reg_a5, WG_CREDIT);
        bullet_cancel_with_flags();
        arcade_word_write(reg_a5, WG_CANCEL, static_cast<std::uint16_t>(cancel - 1));
    }
    std::uint16_t wreck = arcade_word_read(reg_a5, WG_WRECK);
    // The count stops at 0 instead of wrapping, and from then on the wreck code is written on each
    // call.
    if (wreck != 0) arcade_word_write(reg_a5, WG_WRECK, --wreck);
    if (wreck == 0) arcade_long_write(reg_a6, 10, 0x1BF7);
    // False on the destroying frame, where the caller has already stepped the path. A second step
    // would move the gun twice.
    if (step_path) {
        enemy_path_step();
        if (enemy_move_end_requested != 0) return;
    }
    if (static_cast<std::uint16_t>(entity().y + 0x1800) >= 0xA000) {
        enemy_remove();
        return;
    }
    enemy_variant_offset_a_get();
}

// Differs from Blast in giving each explosion a speed and a direction byte. The debris value is
// not listed, because wrecker_destroyed sets it to 0 for all of them.
struct WreckerBlast {
    std::uint16_t kind, parameter, delay;
    int dy, dx;
    bool mirrored;
    std::uint8_t speed, direction;
};
// The delays rise by 2 from 0 to 16. The first four blasts head in directions 0, 64, 128 and 192,
// a quarter circle apart, and the last one has speed 0.
constexpr WreckerBlast wrecker_blasts[9] = {
    {0x85, 0x400, 0, 0, 0, false, 7, 0},          {0x85, 0x400, 2, -0x400, 0x800, false, 7, 64},
    {0x85, 0x400, 4, -0xE00, 0, false, 8, 128},    {0x85, 0x400, 6, -0x400, -0x800, false, 7, 192},
    {0x85, 0, 8, 0x600, -0xA00, true, 4, 208},     {13, 0x400, 10, 0x200, 0x600, false, 4, 48},
    {0x85, 0, 12, -0x1000, 0xA00, false, 4, 80},   {13, 0x400, 14, -0x1000, -0x600, false, 4, 176},
    {13, 0x400, 16, -0xC00, 0, false, 0, 0},
};

// The credit is kept in the slot because wrecker_dying needs it on later frames to cancel bullets.
void wrecker_destroyed(std::uint32_t credit) {
    arcade_word_write(reg_a5, WG_CREDIT, static_cast<std::uint16_t>(credit));
    reg_d0 = 0x256;
    reg_d1 = credit;
    score_add();
    sfx_explosion_ground_large();
    entity().flags = DYING_FLAGS;
    arcade_byte_write(reg_a6, E_PALETTE, sbyte(WG_PALETTES + 1));
    for (const WreckerBlast& b : wrecker_blasts) {
        reg_set_w(reg_d0, b.kind);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.y = entity().y;
        x.x = entity().x;
        x.ground = 1;
        x.draw_code = 12;
        x.debris = 0;
        x.debris_variant = b.parameter;
        x.delay = b.delay;
        arcade_byte_write(&x, 26, b.direction);
        arcade_byte_write(&x, 27, b.speed);
        if (b.mirrored) arcade_byte_write(&x, 29, 0x40);
        arcade_long_write(&x, offsetof(Explosion, start_offset), pair(b.dy, b.dx));
    }
}

}  // namespace

void stage2_wrecker_gun_first() { enemy_set_entity_count(0); }

void stage2_wrecker_gun_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(wrecker_gun_entities));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(wrecker_gun_state));
    reg_set_w(reg_d0, 11);
    enemy_set_task_state();
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    // The palette is written directly and matches the normal byte in the state block, so this gun
    // looks the same in every stage.
    arcade_byte_write(reg_a6, E_PALETTE, 0x12);
    if (ivory_crown_active()) {
        // The stored value is one less than the volleys in a cycle, so this gives six instead of
        // seven. It also makes the first volley an odd one.
        sbyte_set(WG_LEFT, 5);
        sbyte_set(WG_PER, 5);
    }
    if (g_stage >= 2) sbyte_set(WG_INTERVAL, 2);
    sbyte_set(WG_COUNT, static_cast<std::uint8_t>(152 - g_rank_1_16));
}

// Armour, then hits, then the cycle of hidden, rising, firing and sinking. Dying is tested first
// because a wreck keeps moving and cancelling bullets but no longer fires or takes hits.
void stage2_wrecker_gun() {
    if ((entity().flags & DYING) != 0) {
        wrecker_dying(true);
        return;
    }
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    if (left_window(0x1800, 0xA000)) return;
    const auto armour = static_cast<std::int16_t>(arcade_word_read(reg_a5, WG_ARMOUR));
    // Until the timer runs below 0 the hit points are reset each frame, before hits() looks at
    // them, so earlier damage has no effect. From 530 this takes 531 frames, or 266 if the bomb
    // entity's top bit is set throughout. Then 1536 points apply.
    if (armour >= 0) {
        entity().hp = 32767;
        const auto next = static_cast<std::int16_t>(armour - ((g_bomb_entities[0] & 0x8000) != 0 ? 2 : 1));
        arcade_word_write(reg_a5, WG_ARMOUR, static_cast<std::uint16_t>(next));
        if (next < 0) entity().hp = 1536;
    }
    std::uint32_t credit = 0;
    if (hits(WG_PALETTES, 383, credit)) {
        wrecker_destroyed(credit);
        // Starts the wreck's counters on the same frame, without a second path step.
        wrecker_dying(false);
        return;
    }
    if (g_enemies_stopped == 0) {
        switch (arcade_word_read(reg_a5, WG_STATE)) {
        case WG_HIDDEN:
            // The position is tested first, so the wait only runs down while y is above 0xFFF.
            if (entity().y > 0xFFF && count_down(WG_COUNT)) {
                arcade_word_write(reg_a5, WG_STATE, WG_RISING);
                sbyte_set(WG_COUNT, static_cast<std::uint8_t>(24 - g_rank_1_16));
            }
            break;
        case WG_RISING:
            if (wrecker_step(8) == 120) arcade_word_write(reg_a5, WG_STATE, WG_FIRING);
            break;
        case WG_FIRING:
            if (!count_down(WG_COUNT)) break;
            sbyte_set(WG_COUNT, sbyte(WG_INTERVAL));
            if (entity().y > 0xFFF) {
                // The target is fetched immediately before the volley, which reads its position
                // through reg_a0.
                target_player_get();
                if (cond_flag == 0) wrecker_volley();
            }
            // Counted whether fired or not, so the cycle keeps time.
            if (count_down(WG_LEFT)) {
                sbyte_set(WG_LEFT, sbyte(WG_PER));
                sbyte_set(WG_COUNT, static_cast<std::uint8_t>(24 - g_rank_1_16));
                arcade_word_write(reg_a5, WG_STATE, 3);
            }
            break;
        default:
            if (!count_down(WG_COUNT)) break;
            // Back at offset 0 the gun changes its target player and sets the next hidden wait,
            // which a higher rank value shortens. A result of -1 means that no step was due, and
            // the state stays as it is.
            if (wrecker_step(-8) == 0) {
                enemy_switch_target_player();
                sbyte_set(WG_COUNT, static_cast<std::uint8_t>(32 - g_rank_2_16));
                arcade_word_write(reg_a5, WG_STATE, WG_HIDDEN);
            }
            break;
        }
    }
    enemy_variant_offset_a_get();
}
