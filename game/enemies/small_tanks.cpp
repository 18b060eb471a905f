/*
 * Runs two tank kinds, a and b, through shared start and frame routines, with a constant record
 * for each kind holding what differs. The start copies templates into entity and slot, adjusts the
 * fire counts by rank and stage, and chooses draw routines by layer. Each frame then follows the
 * path, tests the window, resolves hits, draws the body and last handles the turret. A tank has
 * two lives: losing the first destroys its turret and leaves a smoking hull, losing the second
 * removes it. Tanks b also share two global words that limit their blasts and wrecks.
 */
#include "game/enemies/small_tanks.hpp"

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/fire_checks.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

// Two packed 32-bit addresses for each layer, the entity draw first and the sprite draw 4 bytes
// later, so layer 2 begins at byte 16.
constinit std::array<std::uint16_t, 4 * SMALL_TANK_LAYERS> small_tank_draw_routines = slot_placeholders_stamp(
    std::array<std::uint16_t, 4 * SMALL_TANK_LAYERS>{}, {0, 4, 2 * SMALL_TANK_LAYERS});

// Words as listed in the slot offsets below; a word of two bytes holds its first byte high.
constinit std::array<std::uint16_t, SMALL_TANK_STATE_WORDS> small_tank_a_state = slot_placeholders_stamp(
    std::array<std::uint16_t, SMALL_TANK_STATE_WORDS>{0, arcade_byte_pair(1, 1), arcade_byte_pair(7, 0x10), 0, 0, 0, 0, 0,
                                                      224, arcade_byte_pair(0, 80), 0, 0, 0, 0, 0, arcade_byte_pair(0x14, 0x0B)},
    {0x14, 4, 2});
// Hull points are 112 here and 224 for tank a. The fire count is left at 0 because start_body
// computes it for tank b, while for tank a it only subtracts from the stored 80.
constinit std::array<std::uint16_t, SMALL_TANK_STATE_WORDS> small_tank_b_state = slot_placeholders_stamp(
    std::array<std::uint16_t, SMALL_TANK_STATE_WORDS>{0, arcade_byte_pair(1, 1), arcade_byte_pair(0, 0x10), 0, 0, 0, 0, 0,
                                                      112, 0, 0, 0, 0, 0, 0, arcade_byte_pair(0x15, 0x0A)},
    {0x14, 4, 2});

// Indexed by the draw layer; the last entry also serves every higher layer.
const std::array<std::uint16_t, SMALL_TANK_LAYERS> small_tank_wrecks{0, 0, 4, 8, 12, 16};
const std::array<std::uint16_t, SMALL_TANK_LAYERS> small_tank_destroyed_explosions{0, 0, 4, 8, 12, 16};
// Indexed by the explosion layer, which may differ from the draw layer. The values are 4 above
// those for a destroyed tank until both reach 16.
const std::array<std::uint16_t, SMALL_TANK_LAYERS> small_tank_damaged_explosions{4, 4, 8, 12, 16, 16};

// One entry for every second of the 64 directions: entry 8 is a quarter turn and entry 16 the half
// turn.
const std::array<TankOffset, 32> small_tank_a_muzzles{{
    {0x600, 0x0},     {0x680, 0x100},   {0x640, 0x1C0},   {0x5C0, 0x280},   {0x500, 0x340},   {0x400, 0x3C0},
    {0x300, 0x440},   {0x1C0, 0x4C0},   {0x0, 0x500},     {-0x180, 0x4C0},  {-0x2C0, 0x440},  {-0x3C0, 0x3C0},
    {-0x4C0, 0x340},  {-0x580, 0x280},  {-0x5C0, 0x1C0},  {-0x600, 0x100},  {-0x640, 0x0},    {-0x600, -0x100},
    {-0x5C0, -0x1C0}, {-0x580, -0x280}, {-0x4C0, -0x340}, {-0x3C0, -0x3C0}, {-0x2C0, -0x440}, {-0x180, -0x4C0},
    {0x0, -0x500},    {0x1C0, -0x4C0},  {0x300, -0x440},  {0x400, -0x3C0},  {0x500, -0x340},  {0x5C0, -0x280},
    {0x640, -0x1C0},  {0x680, -0x100},
}};
// fire_b and tank c's aim_and_fire round the turret to a multiple of 4 first, so they read only
// the even entries.
const std::array<TankOffset, 32> small_tank_b_muzzles{{
    {0x580, 0x0},     {0x540, 0xC0},    {0x4C0, 0x180},   {0x4C0, 0x200},   {0x440, 0x280},   {0x380, 0x300},
    {0x2C0, 0x340},   {0x200, 0x380},   {0x100, 0x3C0},   {0x0, 0x380},     {-0x100, 0x300},  {-0x180, 0x2C0},
    {-0x240, 0x240},  {-0x2C0, 0x1C0},  {-0x300, 0x140},  {-0x340, 0xC0},   {-0x380, 0x0},    {-0x340, -0xC0},
    {-0x300, -0x180}, {-0x2C0, -0x1C0}, {-0x240, -0x240}, {-0x180, -0x2C0}, {-0xC0, -0x300},  {0x0, -0x340},
    {0x100, -0x3C0},  {0x200, -0x380},  {0x2C0, -0x340},  {0x380, -0x300},  {0x440, -0x280},  {0x4C0, -0x200},
    {0x500, -0x180},  {0x540, -0xC0},
}};

namespace {

// Offsets in the slot of the state words: of a word holding two bytes, the first named is its
// high byte (+1).
constexpr std::size_t ON_SCREEN = 22;
// The count reloads from the interval when it is found at 0, so an interval of 1 means aiming on
// every second frame.
constexpr std::size_t TURN_COUNT = 25, TURN_INTERVAL = 24;
constexpr std::size_t VOLLEY_INTERVAL = 26;
// A volley has one shot more than VOLLEY_SIZE, because the count is still allowed to fire at 0.
constexpr std::size_t VOLLEY_COUNT = 29, VOLLEY_SIZE = 28;
constexpr std::size_t SMOKE_FRAME = 30;
constexpr std::size_t DAMAGED = 33;
constexpr std::size_t TURRET_SPRITE = 34;
constexpr std::size_t HULL_HP = 38;
constexpr std::size_t FIRE_COUNT = 41;
constexpr std::size_t ENTITY_DRAW = 42, SPRITE_DRAW = 46;
constexpr std::size_t TURRET_DIRECTION = 50;
constexpr std::size_t NORMAL_PALETTE = 53, FLASH_MASK = 52;
// Entity offsets: the palette is the low byte of the palette word +28.
constexpr std::size_t E_SPRITE_CODE = 10, E_PALETTE = 28;

constexpr std::uint8_t DAMAGED_TURRET = 0x80;
// Masks for the whole flags word: 0x5C00 is the 0x5C of the flag byte in the high half.
constexpr std::uint16_t HIT_BITS = 0x5C00, NO_HIT_SCORE = 0x0200;
constexpr std::uint8_t NO_MOTION = 0x40;

// Entity templates (full form): flags, sprite offsets, code, size, hit box, hit points, motion,
// palette, layer.
constexpr std::uint16_t small_tank_a_entities[14] = {
    0xA200, static_cast<std::uint16_t>(-0x800), static_cast<std::uint16_t>(-0x600), 0, 0, 0x0830, 0x600, 0x6C0, 0x540,
    0x540,  192, arcade_byte_pair(16, 4), arcade_byte_pair(20, 0), 0};
constexpr std::uint16_t small_tank_b_entities[14] = {
    0xA200, static_cast<std::uint16_t>(-0x600), static_cast<std::uint16_t>(-0x400), 0, 0, 0x0620, 0x480, 0x600, 0x440,
    0x440,  56,  arcade_byte_pair(16, 4), arcade_byte_pair(21, 0), 0};

// What tells the two small tanks apart.
struct TankSide {
    const std::uint16_t* entities;
    std::array<std::uint16_t, SMALL_TANK_STATE_WORDS>* state;
    // Codes are consecutive, and the turret block follows the 64 body codes: 0x17C7 + 0x40 =
    // 0x1807.
    std::uint16_t turret_sprites, body_sprites;  // first codes of the 32- and 64-entry tables
    std::uint16_t palette;                       // normal palette high, flash mask low (every stage)
    // Each add shifts the lowest accepted position to 0, so one unsigned comparison tests both
    // ends. For tank a the short axis runs from -0x1200 up to, but not including, 0x4A00, and the
    // long axis from -0x0A00 to 0x7A00.
    std::uint16_t window_short_add, window_short_limit, window_long_add, window_long_limit;
    std::uint32_t smoke_offset;                  // added to the pair (one 32-bit addition)
    std::uint32_t turret_offset;                 // subtracted from the pair
    std::uint16_t turret_size;
    std::uint16_t hull_explosion;
    bool b;
};
// The two palette bytes combine as 0x0B ^ 0x14 = 0x1F; tank b's 0x0A ^ 0x15 gives the same flash
// colour.
constexpr TankSide tank_a{small_tank_a_entities, &small_tank_a_state, 0x1807, 0x17C7, 0x0B14, 0x1200, 0x5C00,
                          0x0A00, 0x8400, 0x0000FE00u, 0x05FF0600u, 0x0830, 4, false};
constexpr TankSide tank_b{small_tank_b_entities, &small_tank_b_state, 0x1707, 0x16C7, 0x0A15, 0x0E00, 0x5400,
                          0x0600, 0x7C00, 0x0100FE00u, 0x03FF0400u, 0x0620, 7, true};

std::uint8_t slot_byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void slot_byte_set(std::size_t offset, std::uint8_t value) { arcade_byte_write(reg_a5, offset, value); }
EnemyEntity& entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }

// Both halves pass through an unsigned 16-bit type, since a negative x would otherwise spread its
// sign over the y half.
std::uint32_t position_pair() {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(entity().y)) << 16) |
           static_cast<std::uint16_t>(entity().x);
}

// L, the draw layer byte, above 5 taken as 5.
std::size_t layer_index() {
    const std::uint8_t l = arcade_byte_read(reg_a6, ENTITY_LAYER);
    return l < SMALL_TANK_LAYERS ? l : SMALL_TANK_LAYERS - 1;
}
// E, kept doubled by the start.
std::size_t explosion_index() {
    // Halves the stored value, so it holds only after small_tank_set_draw_routines has doubled it.
    const std::uint8_t e = static_cast<std::uint8_t>(arcade_byte_read(reg_a6, ENTITY_OWN) >> 1);
    return e < SMALL_TANK_LAYERS ? e : SMALL_TANK_LAYERS - 1;
}

void call_slot_link(std::size_t offset) {
    call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_read(reg_a5, offset))));
}

// Turret 16 gives entry 8, code 0x180F for tank a; turret 63 rounds up and wraps to entry 0. Call
// it after each change of TURRET_DIRECTION, because drawing reads only the stored code.
void set_turret_sprite(const TankSide& s) {
    const std::uint8_t turret = slot_byte(TURRET_DIRECTION);
    arcade_long_write(reg_a5, TURRET_SPRITE, static_cast<std::uint32_t>(s.turret_sprites + (((turret + 1) >> 1) & 31)));
}

void credit_bits_to_d1() { reg_d1 = (entity().flags >> 8) & 0x5C; }

// An explosion at the tank that follows the ground, with one piece of debris (or none when
// `debris` is -1) and the first-frame offset (-0x200, 0).
void tank_explosion(std::uint16_t kind, std::uint16_t priority, std::int16_t debris) {
    // The spawn leaves the new record in reg_a0, and the fields are filled in from the tank after
    // that.
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = entity().y;
    x.x = entity().x;
    x.ground = 1;
    x.debris = debris;
    x.debris_variant = 0;
    x.draw_code = priority;
    arcade_long_write(&x, offsetof(Explosion, start_offset), 0xFE000000u);
}

// Template and state words go in first because the rank adjustments work on the copied values.
// Everything that depends on layer or direction waits until the path start has succeeded.
void start_body(const TankSide& s) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(s.entities));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(s.state->data());
    reg_set_w(reg_d0, SMALL_TANK_STATE_WORDS - 1);
    enemy_set_task_state();
    const std::uint16_t stage = g_stage;
    if (!s.b) {
        // Stages 0 and 1 give 2, stages 2 and 3 give 3, stage 4 gives 4. Count and size start
        // equal, which marks a volley that has not begun.
        const auto volley = static_cast<std::uint8_t>(stage / 2 + 2);
        slot_byte_set(VOLLEY_COUNT, volley);
        slot_byte_set(VOLLEY_SIZE, volley);
        slot_byte_set(FIRE_COUNT, static_cast<std::uint8_t>(slot_byte(FIRE_COUNT) - g_rank_5_16));
        slot_byte_set(TURN_INTERVAL, static_cast<std::uint8_t>(slot_byte(TURN_INTERVAL) - (g_rank_1_16 >> 4)));
    } else {
        rng_next_masked();
        auto count = static_cast<std::uint8_t>(96 - g_rank_6_16 + (reg_d0 & 0xFF) / 2);
        // For tank b the rank shortens only the wait before the first aim; the interval stays as
        // stored.
        slot_byte_set(TURN_COUNT, static_cast<std::uint8_t>(slot_byte(TURN_COUNT) - (g_rank_1_16 >> 4)));
        // Replaces the random count late in this stage. The random number has been drawn by then
        // in either case, so the sequence advances equally.
        if (stage == 1 && g_scroll_line > 344) count = static_cast<std::uint8_t>(42 - g_rank_2_16);
        slot_byte_set(FIRE_COUNT, count);
    }
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    // Must precede the choice of draw routines, which reads the layer byte.
    if (stage == 2) arcade_byte_write(reg_a6, ENTITY_LAYER, 2);
    small_tank_set_draw_routines();
    slot_byte_set(TURRET_DIRECTION, arcade_byte_read(reg_a6, ENTITY_DIRECTION));
    set_turret_sprite(s);
    slot_byte_set(NORMAL_PALETTE, static_cast<std::uint8_t>(s.palette >> 8));
    slot_byte_set(FLASH_MASK, static_cast<std::uint8_t>(s.palette));
    arcade_byte_write(reg_a6, E_PALETTE, static_cast<std::uint8_t>(s.palette >> 8));
}

// The short axis includes the side scroll, the long axis does not. A position just below the
// window wraps to a large value: -0x1201 + 0x1200 becomes 0xFFFF, which is outside.
bool outside_window(const TankSide& s) {
    const auto shorts = static_cast<std::uint16_t>(entity().x + g_side_scroll_x + s.window_short_add);
    const auto longs = static_cast<std::uint16_t>(entity().y + s.window_long_add);
    return !(shorts < s.window_short_limit && longs < s.window_long_limit);
}

// `credit`: the hit bits of the killing frame, taken before they were cleared.
void turret_destroyed(const TankSide& s, std::uint32_t credit) {
    if (!s.b) entity().flags = static_cast<std::uint16_t>(entity().flags & ~NO_HIT_SCORE);
    // The hull gets its full points whatever the last hit did: tank a goes from 192 to 224, tank b
    // from 56 to 112.
    entity().hp = static_cast<std::int16_t>(arcade_word_read(reg_a5, HULL_HP));
    reg_d0 = 0x08;
    reg_d1 = credit;
    score_add();
    slot_byte_set(DAMAGED, static_cast<std::uint8_t>(slot_byte(DAMAGED) | DAMAGED_TURRET));
    // The score and the damaged bit are already settled, so a tank b that skips the blast is still
    // damaged.
    if (s.b) {
        // One turret blast a frame among all tanks b: the others of that frame make none.
        if (D_0028E7E0 != 0) return;
        D_0028E7E0 = 1;
    }
    tank_explosion(3, small_tank_damaged_explosions[explosion_index()], 0);
}

// Ends the second life. The entity is read for the explosion, the layer and the wreck, so its
// removal comes last.
void hull_destroyed(const TankSide& s, std::uint32_t credit) {
    reg_d0 = 0x10;
    reg_d1 = credit;
    score_add();
    std::int16_t debris = 0;
    if (s.b) {
        // Unlike the turret blast, this explosion is always made; only its debris is dropped when
        // another tank b has claimed the frame.
        if (D_0028E7E0 != 0) debris = -1;
        D_0028E7E0 = 1;
    }
    tank_explosion(s.hull_explosion, small_tank_destroyed_explosions[explosion_index()], debris);
    bool wreck = true;
    if (s.b) {
        // The counter is shared by all tanks b, and only odd values leave a wreck: the first
        // destroyed tank after a count of 0 leaves one, the second does not.
        D_0028E7DC = static_cast<std::uint16_t>(D_0028E7DC + 1);
        wreck = (D_0028E7DC & 1) != 0;
    }
    if (wreck) {
        reg_d0 = 4;
        reg_set_b(reg_d1, static_cast<std::uint8_t>(small_tank_wrecks[layer_index()]));
        wreck_spawn();
    }
    sfx_explosion_air_small();
    enemy_remove();
}

void fire_a() {
    // This is the wait before trying again when one of the checks below refuses the shot. A shot
    // that goes out replaces it.
    slot_byte_set(FIRE_COUNT, static_cast<std::uint8_t>(24 - g_rank_1_16));
    enemy_fire_zone_check();
    if (cond_flag != 0 || (g_stage == 1 && g_enemy_signal_0 != 0)) return;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(entity().y + 0x200));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(entity().x));
    aim_at_player();
    if (cond_flag != 0) return;
    const std::uint8_t turret = slot_byte(TURRET_DIRECTION);
    // Both directions are rounded to 16 sectors before comparing, so a turret at 3 and a target at
    // 5 both give 4 and count as aligned.
    const bool aligned = ((reg_w(reg_d1) + 2) & 0x3C) == ((turret + 2) & 0x3C);
    // Alignment is needed only for the first shot. Once the volley has begun, it goes on even if
    // the player moves out of line.
    if (!aligned && slot_byte(VOLLEY_COUNT) == slot_byte(VOLLEY_SIZE)) return;
    slot_byte_set(FIRE_COUNT, slot_byte(VOLLEY_INTERVAL));
    // With size 2 the shots go out at counts 2, 1 and 0, seven frames apart. The last one restores
    // the count and sets the long pause, 64 less the rank value.
    if (slot_byte(VOLLEY_COUNT) != 0) {
        slot_byte_set(VOLLEY_COUNT, static_cast<std::uint8_t>(slot_byte(VOLLEY_COUNT) - 1));
    } else {
        slot_byte_set(VOLLEY_COUNT, slot_byte(VOLLEY_SIZE));
        slot_byte_set(FIRE_COUNT, static_cast<std::uint8_t>(64 - g_rank_3_16));
    }
    // The muzzle follows the turret in 32 steps, while the shot's direction is rounded to 16:
    // turret 3 uses entry 2 and fires in direction 4.
    const TankOffset m = small_tank_a_muzzles[((turret + 1) >> 1) & 31];
    reg_d0 = 12;
    reg_set_b(reg_d1, static_cast<std::uint8_t>((turret + 2) & 0x3C));
    reg_d2 = position_pair() + ((static_cast<std::uint32_t>(static_cast<std::uint16_t>(m.y)) << 16) |
                                static_cast<std::uint16_t>(m.x));
    reg_d3 = 0x02000000u;
    bullet_fire_fast();
}

void fire_b() {
    std::uint8_t count = static_cast<std::uint8_t>(164 - g_rank_10_16);
    // The short interval in this part of the stage applies on the first loop only, though the
    // start uses it for the first shot on every loop.
    if (g_loop == 0 && g_stage == 1 && g_scroll_line > 344) count = static_cast<std::uint8_t>(42 - g_rank_2_16);
    slot_byte_set(FIRE_COUNT, count);
    enemy_fire_zone_check();
    if (cond_flag != 0 || (g_stage == 1 && g_enemy_signal_0 != 0) || (entity().flags & ENTITY_HITTABLE) == 0) return;
    const std::uint8_t direction = static_cast<std::uint8_t>((slot_byte(TURRET_DIRECTION) + 2) & 0x3C);
    // The direction is a multiple of 4, so halving it gives an even entry: turret 5 becomes
    // direction 4 and entry 2.
    const TankOffset m = small_tank_b_muzzles[direction / 2 & 31];
    reg_d0 = (g_stage >= 3 ? 0xFFFC0000u : 0u) | 13u;
    reg_set_b(reg_d1, direction);
    reg_d2 = position_pair() + ((static_cast<std::uint32_t>(static_cast<std::uint16_t>(m.y)) << 16) |
                                static_cast<std::uint16_t>(m.x));
    reg_d3 = 0x02000000u;
    bullet_fire_fast();
}

// Hits come before drawing so that the flash and the loss of the turret show in the same frame.
// Every call that may end the tank is followed by a return, because the slot must not be used
// afterwards.
void frame_body(const TankSide& s) {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    if (outside_window(s)) {
        // A tank that has not been inside the window yet is left to drive in; once ON_SCREEN is
        // set, leaving removes it.
        if (arcade_word_read(reg_a5, ON_SCREEN) != 0) {
            enemy_remove();
            return;
        }
    } else {
        arcade_word_write(reg_a5, ON_SCREEN, 1);
    }
    if ((entity().flags & HIT_BITS) != 0) {
        credit_bits_to_d1();
        // Kept in a local because the flags are cleared next and the scoring call may change
        // reg_d1, while the kill score still needs these bits.
        const std::uint32_t credit = reg_d1;
        entity().flags = static_cast<std::uint16_t>(entity().flags & ~HIT_BITS);
        // Works on the current palette, so consecutive hit frames alternate between flash and
        // normal until a frame without hits restores the normal one.
        arcade_byte_write(reg_a6, E_PALETTE,
                          static_cast<std::uint8_t>(arcade_byte_read(reg_a6, E_PALETTE) ^ slot_byte(FLASH_MASK)));
        score_add_no_chain();
        if (entity().hp < 0) {
            if ((slot_byte(DAMAGED) & DAMAGED_TURRET) != 0) {
                hull_destroyed(s, credit);
                return;
            }
            // The frame goes on after this, so the hull is drawn and its smoke can begin at once.
            turret_destroyed(s, credit);
        }
    } else {
        arcade_byte_write(reg_a6, E_PALETTE, slot_byte(NORMAL_PALETTE));
    }
    if (g_enemies_stopped == 0) {
        const std::uint8_t motion = arcade_byte_read(reg_a6, ENTITY_DIRECTION);
        const unsigned tread = (motion & NO_MOTION) == 0 && (g_game_frame & 4) != 0 ? 1 : 0;
        // Each of 32 directions has two tread pictures: direction 5 with tread 1 gives tank a
        // 0x17C7 + 4 + 1 = 0x17CC.
        arcade_long_write(reg_a6, E_SPRITE_CODE, static_cast<std::uint32_t>(s.body_sprites + 2 * ((motion >> 1) & 31) + tread));
    }
    call_slot_link(ENTITY_DRAW);
    if ((slot_byte(DAMAGED) & DAMAGED_TURRET) != 0) {
        if (g_frame_mod2 != 0) {
            reg_d1 = position_pair() + s.smoke_offset;
            small_tank_smoke();
        }
        return;
    }
    if (g_enemies_stopped == 0) {
        // Stays true on frames between two aims, so the fire count runs then too. Only a failed
        // aim holds it for that frame.
        bool aimed = true;
        if (slot_byte(TURN_COUNT) == 0) {
            slot_byte_set(TURN_COUNT, slot_byte(TURN_INTERVAL));
            reg_set_w(reg_d0, static_cast<std::uint16_t>(entity().y + 0x200));
            reg_set_w(reg_d1, static_cast<std::uint16_t>(entity().x));
            aim_at_player();
            if (cond_flag != 0) {
                aimed = false;
            } else {
                // reg_d1 still holds the direction found by aim_at_player, so nothing may change
                // it before the turn.
                reg_d0 = slot_byte(TURRET_DIRECTION);
                direction_turn_toward();
                slot_byte_set(TURRET_DIRECTION, reg_b(reg_d0));
                set_turret_sprite(s);
            }
        } else {
            slot_byte_set(TURN_COUNT, static_cast<std::uint8_t>(slot_byte(TURN_COUNT) - 1));
        }
        // The fire count also stands still while the tank is not hittable.
        if (aimed && (entity().flags & ENTITY_HITTABLE) != 0) {
            const auto count = static_cast<std::uint8_t>(slot_byte(FIRE_COUNT) - 1);
            slot_byte_set(FIRE_COUNT, count);
            if (count == 0) s.b ? fire_b() : fire_a();
        }
    }
    // Drawn last, over the body, with the sprite stored by this frame's aim. The single 32-bit
    // subtraction can borrow from the y half when x is small.
    reg_d1 = position_pair() - s.turret_offset;
    reg_d2 = arcade_long_read(reg_a5, TURRET_SPRITE);
    reg_d3 = s.turret_size;
    reg_d4 = entity().colour;
    call_slot_link(SPRITE_DRAW);
}

}  // namespace

void small_tank_set_draw_routines() {
    const std::size_t l = layer_index();
    arcade_long_write(reg_a5, ENTITY_DRAW, arcade_long_read(small_tank_draw_routines.data(), 8 * l));
    arcade_long_write(reg_a5, SPRITE_DRAW, arcade_long_read(small_tank_draw_routines.data(), 8 * l + 4));
    // An own value of 0 means that the explosion layer follows the draw layer. The result is
    // capped at 5 and stored doubled: layer 2 with own value 0 stores 4. Call it once for each
    // start, because a second call would take the doubled value as a new layer.
    std::uint8_t e = arcade_byte_read(reg_a6, ENTITY_OWN);
    if (e == 0) e = static_cast<std::uint8_t>(l);
    if (e >= SMALL_TANK_LAYERS) e = SMALL_TANK_LAYERS - 1;
    arcade_byte_write(reg_a6, ENTITY_OWN, static_cast<std::uint8_t>(2 * e));
}

// Expects the position in reg_d1 and steps through sprites 0x13D8 to 0x13DB. Tank c calls it too,
// so both slot layouts must keep the smoke frame at +30 and the sprite draw link at +46.
void small_tank_smoke() {
    const auto frame = static_cast<std::uint16_t>((arcade_word_read(reg_a5, SMOKE_FRAME) + 1) & 3);
    arcade_word_write(reg_a5, SMOKE_FRAME, frame);
    reg_d2 = 0x13D8u + frame;
    reg_d3 = 0x0410;
    reg_d4 = 30;
    call_slot_link(SPRITE_DRAW);
}

// The count is passed minus one, so 0 reserves the single entity of the template.
void small_tank_a_first() { enemy_set_entity_count(0); }
void small_tank_a_start() { start_body(tank_a); }
void small_tank_a() { frame_body(tank_a); }
void small_tank_b_first() { enemy_set_entity_count(0); }
void small_tank_b_start() { start_body(tank_b); }
void small_tank_b() { frame_body(tank_b); }
