/*
 * Runs a flying mid-boss as three enemy kinds: an arrival animation that starts the gunship, the
 * gunship itself, and the wave beams it spawns. The gunship keeps six entities at reg_a6: three
 * hittable parts, then one record each for the move, the attack and the dying. Its update takes
 * hits, moves, places the side parts, attacks and draws, in that order. Move and attack hand over
 * to each other: fan with patrol, chase, beams with zigzag, then fan again. Beams reach back to
 * the gunship through a stored parent address and vanish once g_enemy_signal_1 is 0.
 */
#include "game/bosses/stage5_midboss_4.hpp"

#include "game/bosses/midboss_explode.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// Negative offsets are stored as 16-bit two's complement, so N(-0x0800) is 0xF800. The cast is
// needed because a braced list rejects a negative constant for an unsigned element.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

// Waypoints of the patrol, walked in order and wrapping after the ninth. The random start picks
// among the first eight, so the ninth is reached only by walking to it. The x values are stage
// positions; the side scroll is subtracted at use.
const std::array<Stage5Midboss4Point, 9> stage5_midboss4_move_between_points_table{{
    {0x5C00, 0x0C00}, {0x4800, 0x2C00}, {0x5C00, 0x2C00}, {0x5400, 0x0E00}, {0x5400, 0x2E00},
    {0x6000, 0x1E00}, {0x4C00, 0x1E00}, {0x5400, 0x1E00}, {0x4800, 0x0C00},
}};
// Six rows of six words, one row per blast. dying_step keeps its cursor in bytes, so a row is 12
// and the whole table 72.
const std::array<std::uint16_t, 36> stage5_midboss4_dying_table{
    0, 0x08, 0,    0x0800,     0x0400,     0, 0, 0x85, 0, 0,          0x0200, 0,
    0, 0x8D, 0,    N(-0x0800), 0,          0, 0, 0x08, 0x40, N(-0x1000), N(-0x0400), 0,
    0, 0x85, 0,    N(-0x1800), N(-0x0400), 0, 0, 0x8D, 0, N(-0x1800), 0x0800, 0,
};
// The same six blasts for the final explosion, differing in the first word of each row. No length
// is passed along with this table, so the end marker has to stay last.
const std::array<std::uint16_t, 37> stage5_midboss4_dying_table_2{
    2, 0x08, 0,    0x0800,     0x0400,     0, 4,  0x85, 0, 0,          0x0200, 0,
    0, 0x8D, 0,    N(-0x0800), 0,          0, 6,  0x08, 0x40, N(-0x1000), N(-0x0400), 0,
    8, 0x85, 0,    N(-0x1800), N(-0x0400), 0, 10, 0x8D, 0, N(-0x1800), 0x0800, 0,
    EXPLOSION_LIST_END,
};
// Hit box of the beam for each wave image, indexed by WAVE / 16 (0 to 12). Only eight rows are
// written out; the other five are zero-filled, so the box collapses to nothing while the last
// images play. The left and right extents are swapped for side 1.
const std::array<Stage5BeamBox, 13> stage5_midboss4_wave_beam_table{{
    {0x400, 0x600, 0x400, 0},
    {0x200, 0x1200, 0x400, 0},
    {0, 0x3480, 0x400, 0},
    {0, 0x3480, 0x3C0, -0x40},
    {0, 0x3480, 0x380, -0x80},
    {0, 0x3480, 0x340, -0xC0},
    {0, 0x3480, 0x300, -0x100},
    {0, 0x3480, 0x2C0, -0x140},
}};

namespace {

// The palette byte of an entity (the low byte of word 14) and the attribute byte of an explosion
// (the high byte of its attribute word).
constexpr std::size_t TEMPLATE_WORDS = 14, ENTITIES = 6, PALETTE_BYTE = 28;
// HITTABLE and HIT_BITS share no bit (0xA001 & 0x5C00 is 0), so clearing the recorded hits leaves
// a part hittable. NONE is the attack type that means no attack runs.
constexpr std::uint16_t PRESENT = 0x8000, HARMFUL = 0x8001, HITTABLE = 0xA001, HIT_BITS = 0x5C00, NONE = 0xFFFF;
// Flashing XORs the palette with FLASH_MASK: 18 ^ 13 is 31, and a second XOR brings back 18.
constexpr std::uint8_t BODY_PALETTE = 18, ARRIVAL_PALETTE = 19, BEAM_PALETTE = 20, FLASH_MASK = 0x0D;

}  // namespace

// The palettes of the gunship, the arrival and the beam (sprite palettes 18, 19 and 20): their
// colours are unknown to this program, so they are its neutral colours in the hues of those
// slots. The destruction fades the gunship's palette out to black.
const std::array<std::array<std::uint16_t, 32>, 3> stage5_midboss4_palettes = neutral_palettes<32, 3>(18);

namespace {

// The registers hold mutable pointers, so const is cast away here. The tables are constant
// objects: whatever receives such a pointer may only read through it.
std::uint8_t* as_bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
EnemyEntity& at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
std::uint8_t* ent(std::size_t i) { return reg_a6 + i * sizeof(EnemyEntity); }
EnemyEntity& body() { return at(reg_a6); }

// Packs a position into one long, y in the high word and x in the low. Each half goes through 16
// bits first, otherwise a negative x would sign-extend over y. Sums of two pairs carry from x into
// y, which is why some offsets look one short: y 0x3000, x 0x1C00 minus pair(0x1DFF, 0x1A00) gives
// y 0x1201, x 0x0200, and a borrow makes the y step 0x1E00.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t position_of(const EnemyEntity& e) { return pair(e.y, e.x); }
void position_set(EnemyEntity& e, std::uint32_t p) {
    e.y = static_cast<std::int16_t>(p >> 16);
    e.x = static_cast<std::int16_t>(p);
}

// Accepts 18 to 20 only: the palette number less 18 picks the table, and at() throws for an index
// outside it.
void palette_load(std::uint16_t palette) {
    reg_set_w(reg_d0, palette);
    reg_a0 = as_bytes(stage5_midboss4_palettes.at(palette - BODY_PALETTE).data());
    sprite_palette_load();
}

void draw(std::uint32_t where, std::uint16_t code, std::uint16_t attribute, std::uint16_t palette, Routine layer) {
    reg_d1 = where;
    reg_d2 = code;
    reg_d3 = attribute;
    reg_d4 = palette;
    layer();
}

// A countdown byte tested before it is decremented: true (reloaded) when found at 0.
bool due(std::uint8_t* record, std::size_t count, std::size_t reload) {
    // The counter fires on the call that finds 0, so the period is reload + 1 calls: a reload of 2
    // fires on every third call, a reload of 0 on every call.
    const std::uint8_t v = arcade_byte_read(record, count);
    if (v != 0) {
        arcade_byte_write(record, count, static_cast<std::uint8_t>(v - 1));
        return false;
    }
    arcade_byte_write(record, count, arcade_byte_read(record, reload));
    return true;
}

// First row of (bound, speed) whose bound is at least d, else the default.
struct SpeedRow {
    std::uint16_t bound;
    std::uint8_t speed;
};
// Rows have to be in ascending order of bound, because the first match wins. A distance beyond the
// last bound gets the fallback, which continues the table with a higher speed.
template <std::size_t R>
std::uint8_t speed_for(const std::array<SpeedRow, R>& rows, std::uint8_t fallback, std::uint16_t d) {
    for (const SpeedRow& r : rows)
        if (r.bound >= d) return r.speed;
    return fallback;
}
// Patrol speeds in bands of distance, with bounds from 0x40 to 0x600. For example 0x1C0 gives 1,
// while 0x1C1 falls to the row bound 0x200 and gives 2; past 0x600 the caller's fallback of 5
// applies.
constexpr std::array<SpeedRow, 24> make_points_speeds() {
    std::array<SpeedRow, 24> t{};
    for (int i = 0; i < 24; ++i) {
        const int bound = 0x40 * (i + 1);
        t[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(bound),
                                          static_cast<std::uint8_t>(bound <= 0x1C0 ? 1 : bound <= 0x3C0 ? 2 : bound <= 0x500 ? 3 : 4)};
    }
    return t;
}
// Chase speeds grow by 2 for each 0x80 of distance. Distance 0x300 is the row with i = 4, so 6 + 8
// = 14; the last row is 0xB80 with 48, and the caller uses 50 beyond it.
constexpr std::array<SpeedRow, 24> make_chase_speeds() {
    std::array<SpeedRow, 24> t{};
    t[0] = {0x40, 2};
    t[1] = {0x80, 4};
    for (int i = 0; i < 22; ++i)
        t[static_cast<std::size_t>(i + 2)] = {static_cast<std::uint16_t>(0x100 + 0x80 * i), static_cast<std::uint8_t>(6 + 2 * i)};
    return t;
}
// Zigzag speeds rise by one per row up to 11, then by one every second row, so braking is gentler
// from far away and sharper close in.
constexpr std::array<SpeedRow, 24> make_zigzag_speeds() {
    constexpr std::uint8_t speeds[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17};
    std::array<SpeedRow, 24> t{};
    for (std::size_t i = 0; i < 24; ++i) t[i] = {static_cast<std::uint16_t>(0x40 * (i + 1)), speeds[i]};
    return t;
}
constexpr auto stage5_midboss4_move_between_points_table_2 = make_points_speeds();
constexpr auto stage5_midboss4_move_to_player_table = make_chase_speeds();
constexpr auto stage5_midboss4_move_zigzag_table = make_zigzag_speeds();

// ---- The arrival (kind 67) ----

constexpr std::size_t AR_PHASE = 22, AR_STEP_RELOAD = 24, AR_STEP_COUNT = 25, AR_FRAME = 26, AR_SLOW_RELOAD = 28,
                      AR_SLOW_COUNT = 29, AR_TIMER = 30;
constexpr std::array<std::uint16_t, 14> stage5_midboss4_arrival_start_table{
    PRESENT, 0, 0, 0, 0, 0, 0xC00, 0xB00, 0xA00, 0xA00, 0, arcade_byte_pair(0, 36), ARRIVAL_PALETTE, 0};
// Fills the fields from AR_PHASE on. The pair (2, 2) advances the animation every third update,
// (1, 1) slows the approach every second one, and the timer of 1 runs out on the first update.
constexpr std::array<std::uint16_t, 5> stage5_midboss4_arrival_state{0, arcade_byte_pair(2, 2), 0, arcade_byte_pair(1, 1), 1};

void arrival_draw() {
    // AR_FRAME counts in fours, so 0 to 60 selects images 0x1E80 to 0x1E8F.
    const std::uint16_t code = static_cast<std::uint16_t>(0x1E80 + (arcade_word_read(reg_a5, AR_FRAME) / 4 & 15));
    draw(position_of(body()) - pair(0x1DFF, 0x1A00), code, 0x1AD0, arcade_byte_read(reg_a6, PALETTE_BYTE),
         sprite_draw_layer1);
}

// ---- The gunship (kind 68) ----

// Entity 3: the move.
constexpr std::size_t POINT = 10, ZZ_LONG = 12, ZZ_SHORT = 14, ZZ_DELAY = 16, LEGS = 18, TARGET_SPEED = 20,
                      CHASE_LONG = 22, CHASE_SHORT = 24;
// Entity 4: the attack.
constexpr std::size_t FIRST_DONE = 8, A_RELOAD = 10, A_COUNT = 11, B_RELOAD = 12, B_COUNT = 13, ACCUMULATOR = 14,
                      DURATION = 16, BEAM_RELOAD = 10, BEAM_COUNT = 11, BEAM_SIDE = 18;
// Entity 5: the dying.
constexpr std::size_t STAGE = 6, X_RELOAD = 8, X_COUNT = 9, ROW = 10, PASSES = 12, CREDIT = 14, REMOVAL = 17;
constexpr std::size_t RECOIL = 6;
// AWAY has no case of its own in move_step: it is handled by the default branch.
constexpr std::uint16_t BETWEEN_POINTS = 0, CHASE = 1, ZIGZAG = 2, DYING_MOVE = 3, AWAY = 4;
constexpr std::uint16_t FAN = 0, BEAMS = 1;

// Builds the start image of the six entities as one flat word array. The hit points of the three
// parts start at 0x7FFF because hits() measures damage as the drop from that value.
constexpr std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES> make_gunship() {
    std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES> t{};
    const std::uint16_t rows[3][TEMPLATE_WORDS] = {
        {HITTABLE, 0, 0, 0, 0, 0, 0xE00, 0xB00, 0x1180, 0x1180, 0x7FFF, 0, BODY_PALETTE, 0},
        {HITTABLE, 0, 0, 0, 0, 0, 0x900, 0x800, 0x600, 0x800, 0x7FFF, 0, BODY_PALETTE, 0},
        {HITTABLE, 0, 0, 0, 0, 0, 0x900, 0x800, 0x800, 0x600, 0x7FFF, 0, BODY_PALETTE, 0},
    };
    for (std::size_t e = 0; e < 3; ++e)
        for (std::size_t w = 0; w < TEMPLATE_WORDS; ++w) t[e * TEMPLATE_WORDS + w] = rows[e][w];
    // The last three entities are storage and take no hits. Their zeroed fields also select the
    // opening behaviour: move type 0 is the patrol, attack type 0 the fan, and a clear FIRST_DONE
    // makes the fan set itself up.
    for (std::size_t e = 3; e < ENTITIES; ++e) t[e * TEMPLATE_WORDS] = PRESENT;
    // Byte 2k of an entity is template word k - 2 of its row.
    t[5 * TEMPLATE_WORDS + X_RELOAD / 2 - 2] = arcade_byte_pair(8, 8);
    // Byte 12 of the entity is template word 12 / 2 - 2 = 4. Two passes over six rows make 12
    // blasts before the final explosion.
    t[5 * TEMPLATE_WORDS + PASSES / 2 - 2] = 2;
    return t;
}
constexpr auto stage5_midboss4_start_table = make_gunship();
// The hit points are a 32-bit value laid out high word first, as arcade_long_read expects when
// hits() reads them back.
constexpr std::array<std::uint16_t, 3> stage5_midboss4_state{
    0, static_cast<std::uint16_t>(STAGE5_MIDBOSS4_HIT_POINTS >> 16), static_cast<std::uint16_t>(STAGE5_MIDBOSS4_HIT_POINTS)};

// These accessors resolve through reg_a6 on each call, so reg_a6 must point at the gunship's first
// entity whenever a move, attack or dying step runs.
std::uint16_t w3(std::size_t o) { return arcade_word_read(ent(3), o); }
void w3_set(std::size_t o, std::uint16_t v) { arcade_word_write(ent(3), o, v); }
std::uint16_t w4(std::size_t o) { return arcade_word_read(ent(4), o); }
void w4_set(std::size_t o, std::uint16_t v) { arcade_word_write(ent(4), o, v); }
std::uint8_t b5(std::size_t o) { return arcade_byte_read(ent(5), o); }
void b5_set(std::size_t o, std::uint8_t v) { arcade_byte_write(ent(5), o, v); }

std::uint8_t direction_byte() { return arcade_byte_read(reg_a6, ENTITY_DIRECTION); }
void direction_set(std::uint8_t v) { arcade_byte_write(reg_a6, ENTITY_DIRECTION, v); }
std::uint8_t speed_byte() { return arcade_byte_read(reg_a6, ENTITY_SPEED); }
void speed_set(std::uint8_t v) { arcade_byte_write(reg_a6, ENTITY_SPEED, v); }

// Asking for the move already running changes nothing, so its progress is kept. A real change
// restarts the new move at state 0.
void set_move(std::uint16_t type) {
    if (w3(S5MB4_MOVE_TYPE) == type) return;
    w3_set(S5MB4_MOVE_TYPE, type);
    w3_set(S5MB4_MOVE_STATE, 0);
}
// FIRST_DONE is cleared even when the type stays the same, so the attack runs its setup again.
// That matters because the fan and the beams use the same bytes 10 and 11 for different counters.
void attack_set(std::uint16_t type) {
    w4_set(S5MB4_ATTACK_TYPE, type);
    w4_set(FIRST_DONE, 0);
}
void attack_stop() { attack_set(NONE); }

// Direction (Direction256) and distance from the body to (y, x).
std::uint8_t direction_to(int y, int x) {
    // Overwrites reg_d0 to reg_d3 and takes the answer from the low byte of reg_d1. A caller must
    // not keep anything in these registers across the call.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(x));
    direction256_between();
    return reg_b(reg_d1);
}
// Loads the same four registers again, since a preceding direction_to has used them. The answer
// comes back in the low word of reg_d0.
std::uint16_t distance_to(int y, int x) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(x));
    distance_between();
    return reg_w(reg_d0);
}
void speed_step_toward(std::uint8_t target) {
    if (speed_byte() < target)
        speed_set(static_cast<std::uint8_t>(speed_byte() + 1));
    else if (speed_byte() > target)
        speed_set(static_cast<std::uint8_t>(speed_byte() - 1));
}
// Picks the stage edge opposite the half the body is in: at x 0x1C00 or less it is 0x3800,
// otherwise 0.
std::int16_t far_side() { return body().x < 0x1C01 ? 0x3800 : 0; }

void move_between_points() {
    if (w3(S5MB4_MOVE_STATE) == 0) {
        w3_set(S5MB4_MOVE_STATE, 1);
        // Keeps three random bits and stores the waypoint as a multiple of 4, so POINT runs from 0
        // to 32.
        rng_next_unsigned();
        w3_set(POINT, static_cast<std::uint16_t>(4 * (reg_b(reg_d0) & 7)));
    }
    const Stage5Midboss4Point& p = stage5_midboss4_move_between_points_table[(w3(POINT) / 4) % 9];
    const int x = p.x - static_cast<std::int16_t>(g_side_scroll_x);
    direction_set(direction_to(p.y, x));
    const std::uint16_t d = distance_to(p.y, x);
    // Within 0x80 the next waypoint is chosen, and steering towards it starts on the next update.
    // 36 is nine points times 4, so 32 goes back to 0.
    if (d <= 0x80) w3_set(POINT, static_cast<std::uint16_t>((w3(POINT) + 4) % 36));
    speed_step_toward(speed_for(stage5_midboss4_move_between_points_table_2, 5, d));
}

// Follows the target player until the body is within 0x600 of the goal, then freezes the goal
// (state 2) and finishes the run. With no target it skips straight to the beams.
void move_to_player() {
    const std::uint16_t state = w3(S5MB4_MOVE_STATE);
    bool nobody = false;
    if (state < 2) {
        w3_set(S5MB4_MOVE_STATE, 1);
        target_player_get();
        if (cond_flag != 0) {
            nobody = true;
        } else {
            // Aims 0x1E00 further along y than the player, so the gunship stops at a distance
            // instead of on top of the player.
            w3_set(CHASE_LONG, static_cast<std::uint16_t>(arcade_word_read(reg_a0, 2) + 0x1E00));
            w3_set(CHASE_SHORT, arcade_word_read(reg_a0, 4));
        }
    }
    std::uint16_t d = 1;
    if (!nobody) {
        const auto y = static_cast<std::int16_t>(w3(CHASE_LONG)), x = static_cast<std::int16_t>(w3(CHASE_SHORT));
        direction_set(direction_to(y, x));
        d = distance_to(y, x);
        if (d <= 0x600) w3_set(S5MB4_MOVE_STATE, 2);
    }
    if (nobody || d <= 0x100) {
        // Only the attack is changed here. attack_beams runs later in the same update and switches
        // the move to the zigzag, which picks up the goal and the delay stored below.
        attack_set(BEAMS);
        w3_set(ZZ_LONG, static_cast<std::uint16_t>(body().y));
        w3_set(ZZ_SHORT, static_cast<std::uint16_t>(far_side()));
        w3_set(ZZ_DELAY, 80);
        d = 1;
    }
    speed_set(speed_for(stage5_midboss4_move_to_player_table, 50, d));
}

// Hovers, crosses to the far side, turns, crosses back, then heads for the middle and starts the
// stronger fan. State 0 waits, 1 flies a leg straight, 2 turns gradually, 3 returns to the centre.
void move_zigzag() {
    std::uint16_t state = w3(S5MB4_MOVE_STATE);
    if (state == 0) {
        speed_set(0);
        // Counts down before testing, so a delay of 80 holds the body for 79 updates and the 80th
        // goes on into state 1 at once.
        const auto delay = static_cast<std::uint16_t>(w3(ZZ_DELAY) - 1);
        w3_set(ZZ_DELAY, delay);
        if (delay != 0) return;
        state = 1;
        w3_set(S5MB4_MOVE_STATE, state);
        w3_set(LEGS, 2);
    }
    const auto zz_y = [] { return static_cast<std::int16_t>(w3(ZZ_LONG)); };
    // The goal is kept in stage coordinates and the scroll is taken off at each use, so it stays
    // put while the screen moves sideways.
    const auto zz_x = [] { return static_cast<std::int16_t>(w3(ZZ_SHORT)) - static_cast<std::int16_t>(g_side_scroll_x); };
    if (state == 1) {
        direction_set(direction_to(zz_y(), zz_x()));
        const std::uint16_t d = distance_to(zz_y(), zz_x());
        w3_set(TARGET_SPEED, speed_for(stage5_midboss4_move_zigzag_table, 18, d));
        if (d <= 0x80) {
            w3_set(S5MB4_MOVE_STATE, 2);
            auto y = static_cast<std::uint16_t>(w3(ZZ_LONG) + 0x100);
            // Keeps the turning point from creeping further along y: 0x5880 + 0x100 is 0x5980,
            // which is pulled to 0x5A00.
            if (y >= 0x5900 && y <= 0x7EFF) y = 0x5A00;
            w3_set(ZZ_LONG, y);
        }
    } else if (state == 2) {
        // The wanted direction first: taking it uses the registers the step reads.
        const std::uint8_t wanted = direction_to(zz_y(), zz_x());
        reg_set_w(reg_d0, direction_byte());
        reg_set_w(reg_d1, wanted);
        direction_step_toward();
        direction_set(reg_b(reg_d0));
        const std::uint16_t d = distance_to(zz_y(), zz_x());
        w3_set(TARGET_SPEED, 4);
        // The leg ends only after the speed has settled at 4 and the goal is near. LEGS starts at
        // 2, so the first turn begins another crossing and the second one sends the body to the
        // centre.
        if (speed_byte() == 4 && d <= 0x1000) {
            const auto legs = static_cast<std::uint16_t>(w3(LEGS) - 1);
            w3_set(LEGS, legs);
            w3_set(S5MB4_MOVE_STATE, 1);
            w3_set(ZZ_LONG, static_cast<std::uint16_t>(w3(ZZ_LONG) + 0x1C00));
            if (legs != 0) {
                w3_set(ZZ_SHORT, static_cast<std::uint16_t>(far_side()));
            } else {
                w3_set(ZZ_SHORT, 0x1C00);
                w3_set(S5MB4_MOVE_STATE, 3);
                // The local copy is updated too, so the return to the centre starts in this same
                // update.
                state = 3;
            }
        }
    }
    if (state == 3) {
        const int x = 0x1C00 - static_cast<std::int16_t>(g_side_scroll_x);
        direction_set(direction_to(zz_y(), x));
        const std::uint16_t d = distance_to(zz_y(), x);
        w3_set(TARGET_SPEED, 10);
        if (d <= 0x1000) {
            attack_stop();
            w3_set(TARGET_SPEED, 2);
            // The fan waits until the body has braked to exactly 2. Its setup then sees the
            // variant flag and puts the move back to the patrol.
            if (speed_byte() == 2) {
                arcade_word_write(ent(4), S5MB4_FAN_VARIANT, 1);
                attack_set(FAN);
            }
        }
    }
    // Speed moves one unit every fourth game frame, so braking from 18 to 4 takes about 56 frames.
    if ((g_game_frame & 3) == 0) speed_step_toward(static_cast<std::uint8_t>(w3(TARGET_SPEED)));
}

// Each move only sets direction and speed; the single advance at the end applies them.
void move_step() {
    switch (w3(S5MB4_MOVE_TYPE)) {
        case BETWEEN_POINTS: move_between_points(); break;
        case CHASE: move_to_player(); break;
        case ZIGZAG: move_zigzag(); break;
        case DYING_MOVE:
            direction_set(0x80);
            speed_set(4);
            break;
        default:
            direction_set(body().x > 0x1C00 ? 0x40 : 0xC0);
            speed_set(12);
            // The limits are 0x3800 either side of the centre 0x1C00. Crossing one only sets the
            // flag, and the entities are given up at the start of the next update.
            if (body().x > 0x53FF || body().x < -0x1BFF) b5_set(REMOVAL, 1);
            break;
    }
    entity_advance256();
}

// Register layout shared by the bullet routines: speed and type in reg_d0, direction in reg_d1,
// the body's position in reg_d2 and the muzzle offset in reg_d3.
void fire(std::uint32_t type_speed, std::uint8_t direction, std::uint32_t offset, Routine entry) {
    reg_d0 = type_speed;
    reg_d1 = direction;
    reg_d2 = position_of(body());
    reg_d3 = offset;
    reg_d4 = 0;
    entry();
}
// Speed sits in the high word and type in the low one. The cast to 16 bits keeps a negative speed
// out of the type: type 11 at speed -1 is 0xFFFF000B.
std::uint32_t type_speed(std::uint16_t type, int speed) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
}
// Rounds a 256-step direction to the nearest of 64 table entries. The mask handles the wrap: 254 +
// 2 is 256, shifted to 64, which becomes entry 0.
std::uint32_t muzzle(const CoordOffset* table, std::uint8_t direction) {
    const CoordOffset& o = table[((direction + 2) >> 2) & 63];
    return pair(o.y, o.x);
}

// Fires a wide rotating fan and a narrower aimed one on separate counters until DURATION runs out,
// then hands over to the chase. The variant halves the fan's reload and lasts 320 updates instead
// of 256.
void attack_fan() {
    std::uint8_t* const a = ent(4);
    if (w4(FIRST_DONE) == 0) {
        w4_set(FIRST_DONE, 1);
        if (w3(S5MB4_MOVE_TYPE) != BETWEEN_POINTS) set_move(BETWEEN_POINTS);
        const bool variant = w4(S5MB4_FAN_VARIANT) != 0;
        arcade_byte_write(a, A_RELOAD, variant ? 18 : 36);
        arcade_byte_write(a, A_COUNT, 1);
        arcade_byte_write(a, B_RELOAD, 32);
        arcade_byte_write(a, B_COUNT, 1);
        w4_set(ACCUMULATOR, 128);
        w4_set(DURATION, variant ? 320 : 256);
    }
    // The counter reloads even while bullets are blocked, so a blocked volley is dropped and not
    // fired late.
    if (due(a, A_COUNT, A_RELOAD) && g_bullets_blocked == 0) {
        const auto acc = static_cast<std::uint8_t>(w4(ACCUMULATOR));
        // Centres 23 directions, 11 apart, on the accumulator. From 128 the base is 7 and the last
        // direction 7 + 242 = 249, leaving a gap of 14 across the wrap. The accumulator turns by
        // 14 per volley, so the next one starts at 21.
        const auto base = static_cast<std::uint8_t>(acc - 121);
        w4_set(ACCUMULATOR, static_cast<std::uint16_t>(w4(ACCUMULATOR) + 14));
        for (int k = 0; k < 23; ++k) {
            const auto d = static_cast<std::uint8_t>(base + 11 * k);
            fire(type_speed(11, -1), d, muzzle(g_direction64_offsets_432, d), bullet_fire256_2way);
        }
    }
    if (due(a, B_COUNT, B_RELOAD) && g_bullets_blocked == 0) {
        direction256_to_target_player();
        // A nonzero cond_flag means there was no target, so reg_d1 holds no aim to use.
        if (cond_flag == 0) {
            const std::uint8_t aim = reg_b(reg_d1);
            for (const int step : {0, 6, 12, -6, -12}) {
                const auto d = static_cast<std::uint8_t>(aim + step);
                fire(type_speed(4, 3), d, muzzle(g_direction64_offsets_2CC, d), bullet_fire256);
            }
        }
    }
    const auto left = static_cast<std::uint16_t>(w4(DURATION) - 1);
    w4_set(DURATION, left);
    if (left != 0) return;
    attack_stop();
    set_move(CHASE);
}

// Spawns a beam every 41 updates, alternating sides from a random first one. It has no end of its
// own: the zigzag stops it on the way back to the centre.
void attack_beams() {
    std::uint8_t* const a = ent(4);
    if (w4(FIRST_DONE) == 0) {
        w4_set(FIRST_DONE, 1);
        set_move(ZIGZAG);
        arcade_byte_write(a, BEAM_RELOAD, 40);
        arcade_byte_write(a, BEAM_COUNT, 40);
        rng_next_unsigned();
        w4_set(BEAM_SIDE, static_cast<std::uint16_t>(reg_b(reg_d0) & 1));
    }
    if (!due(a, BEAM_COUNT, BEAM_RELOAD) || g_bullets_blocked != 0) return;
    // Spawning goes through the shared registers, so they are saved and put back around the
    // request. The new beam's record is in reg_a0, and its parent and side must be written before
    // the restore.
    const RegisterImage kept;
    reg_set_w(reg_d0, STAGE5_MIDBOSS4_BEAM_KIND);
    spawn_request_add();
    // The pointer is stored as an encoded 32-bit address, which beam_parent decodes again.
    arcade_long_write(reg_a0, S5BEAM_PARENT, pc_arcade_address_encode(reg_a6));
    arcade_word_write(reg_a0, S5BEAM_SIDE, w4(BEAM_SIDE));
    kept.restore();
    w4_set(BEAM_SIDE, static_cast<std::uint16_t>(w4(BEAM_SIDE) ^ 1));
}

// Plays the destruction in stages: 12 spaced blasts, a pause of 16 updates, the final explosion,
// then the removal flag. Bullets are cancelled on every update of it, credited with the hit bits
// kept in CREDIT.
void dying_step() {
    if (b5(S5MB4_DYING) == 0) return;
    reg_d1 = arcade_word_read(ent(5), CREDIT);
    bullet_cancel_with_flags();
    switch (b5(STAGE)) {
        case 0: {
            if (!due(ent(5), X_COUNT, X_RELOAD)) return;
            sfx_explosion_air_medium();
            // ROW is a byte offset and the table is made of words: offset 12 is word 6, the start
            // of the second row.
            const std::size_t row = arcade_word_read(ent(5), ROW) / 2;
            Explosion& x = midboss_dying_blast(stage5_midboss4_dying_table.data() + row, body().y, body().x);
            // The blast takes over the gunship's direction and speed, so it drifts along with the
            // wreck.
            arcade_byte_write(&x, 26, direction_byte());
            arcade_byte_write(&x, 27, speed_byte());
            const auto next = static_cast<std::uint16_t>(arcade_word_read(ent(5), ROW) + 12);
            if (next < 72) {
                arcade_word_write(ent(5), ROW, next);
                return;
            }
            arcade_word_write(ent(5), ROW, 0);
            const auto passes = static_cast<std::uint16_t>(arcade_word_read(ent(5), PASSES) - 1);
            arcade_word_write(ent(5), PASSES, passes);
            if (passes != 0) return;
            b5_set(STAGE, 1);
            b5_set(X_COUNT, 16);
            return;
        }
        case 1: {
            // Unlike due(), this decrements first, so 16 means exactly 16 updates.
            const auto left = static_cast<std::uint8_t>(b5(X_COUNT) - 1);
            b5_set(X_COUNT, left);
            if (left != 0) return;
            reg_a1 = as_bytes(stage5_midboss4_dying_table_2.data());
            reg_d2 = position_of(body());
            midboss_explode_by_table();
            rng_next();
            const auto r1 = reg_b(reg_d0);
            reg_set_w(reg_d0, 0);
            // Doubling a random byte and wrapping to 8 bits gives an even direction: 200 becomes
            // 464, which is stored as 208.
            reg_d1 = static_cast<std::uint8_t>(2 * r1 + 0x40);
            reg_d2 = position_of(body()) - pair(0x7FF, -0x800);
            reg_set_w(reg_d3, 12);
            explosion_burst_small();
            rng_next();
            const auto r2 = reg_b(reg_d0);
            reg_set_w(reg_d0, 0);
            reg_d1 = static_cast<std::uint8_t>(2 * r2 - 0x40);
            reg_d2 = position_of(body()) + pair(0x1FF, -0x800);
            reg_set_w(reg_d3, 12);
            explosion_burst_small();
            sfx_explosion_extra_1();
            vibration_start_pad1(180, 60);
            vibration_start_pad2(180, 60);
            b5_set(STAGE, 2);
            return;
        }
        default:
            b5_set(REMOVAL, 1);
            return;
    }
}

void release_ground() {
    reg_set_w(reg_d0, 32);
    reg_set_w(reg_d1, 32);
    ground_speeds_request();
}

void palettes_set(std::uint8_t v) {
    for (std::size_t i = 0; i < 3; ++i) arcade_byte_write(ent(i), PALETTE_BYTE, v);
}

// Clearing the parts down to PRESENT stops further hits, so this runs once. Dropping
// g_enemy_signal_1 makes live beams remove themselves.
void destroyed() {
    for (std::size_t i = 0; i < 3; ++i) at(ent(i)).flags = PRESENT;
    attack_stop();
    set_move(DYING_MOVE);
    b5_set(S5MB4_DYING, 1);
    release_ground();
    g_enemy_signal_1 = 0;
    midboss_palette_fade_to_black(BODY_PALETTE);
    // The hit that got here has just flipped the parts to the flash palette; they must go back to
    // 18, the palette being faded.
    palettes_set(BODY_PALETTE);
}

// Merges the hits of the three parts into one shared pool of hit points. Updates without a hit
// restore the normal palette, so the flash ends by itself, and steady hits alternate 18 and 31.
void hits() {
    std::uint16_t bits = 0;
    for (std::size_t i = 0; i < 3; ++i) bits |= at(ent(i)).flags & HIT_BITS;
    if (bits == 0) {
        palettes_set(BODY_PALETTE);
        return;
    }
    std::int32_t damage = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EnemyEntity& e = at(ent(i));
        e.flags = static_cast<std::uint16_t>(e.flags & ~HIT_BITS);
        arcade_byte_write(ent(i), PALETTE_BYTE, static_cast<std::uint8_t>(arcade_byte_read(ent(i), PALETTE_BYTE) ^ FLASH_MASK));
        const std::int32_t taken = 0x7FFF - e.hp;
        // Takes the largest loss among the parts, not the sum: losses of 15 and 4 count as 15. One
        // shot overlapping two parts is thus not charged twice.
        if (taken > damage) damage = taken;
        e.hp = 0x7FFF;
    }
    arcade_word_write(ent(5), CREDIT, static_cast<std::uint16_t>(bits >> 8));
    reg_d1 = bits >> 8;
    score_add_no_chain();
    // While leaving, hits still score and flash but no longer wear the gunship down.
    if (arcade_byte_read(reg_a5, S5MB4_LEAVING) != 0) return;
    const auto left = static_cast<std::int32_t>(arcade_long_read(reg_a5, S5MB4_HIT_POINTS)) - damage;
    arcade_long_write(reg_a5, S5MB4_HIT_POINTS, static_cast<std::uint32_t>(left));
    // Exactly 0 hit points is still alive; the total has to go below zero.
    if (left < 0) destroyed();
}

// The body is drawn as two images from one position. The side parts use their own entities, so
// their recoil shows.
void gunship_draw() {
    const std::uint32_t p = position_of(body());
    draw(p - pair(0x1DFF, 0x1A00), 0x1E7F, 0x10D0, arcade_byte_read(ent(0), PALETTE_BYTE), sprite_draw_layer4);
    draw(p - pair(0x15FF, 0x1A00), 0x1E7C, 0x16D0, arcade_byte_read(ent(0), PALETTE_BYTE), sprite_draw_layer4);
    draw(position_of(at(ent(1))) - pair(0x9FF, 0x800), 0x1E7D, 0xA40, arcade_byte_read(ent(1), PALETTE_BYTE),
         sprite_draw_layer4);
    draw(position_of(at(ent(2))) - pair(0x9FF, 0x800), 0x1E7E, 0xA40, arcade_byte_read(ent(2), PALETTE_BYTE),
         sprite_draw_layer4);
}

// ---- The wave beam (kind 83) ----

constexpr std::size_t CHARGE = 30, CHARGE_RELOAD = 32, CHARGE_COUNT = 33, BURST = 34, BURST_RELOAD = 36,
                      BURST_COUNT = 37, WAVE = 38, WAVE_RELOAD = 40, WAVE_COUNT = 41;
// Independent bits, since burst, wave and recoil run together after the charge.
constexpr std::uint8_t CHARGING = 1, BURSTING = 2, WAVING = 4, RECOILING = 8;
// Each beam update adds 256 while each gunship update takes 64 off, so from rest the part goes
// 256, 192, 448, 384, 640 and is full on the third push.
constexpr std::int16_t FULL_RECOIL = 640;
constexpr std::array<std::uint16_t, 14> stage5_midboss4_wave_beam_start_table_2{
    PRESENT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7FFF, 0, BEAM_PALETTE, 0};
// The flags byte (charging) at the state's first byte.
constexpr std::array<std::uint16_t, 8> stage5_midboss4_wave_beam_start_table{arcade_byte_pair(CHARGING, 0), 0, 0, 0,
                                                                            arcade_byte_pair(2, 2), 0, arcade_byte_pair(2, 2), 0};

struct BurstImage {
    std::uint16_t code;
    std::int16_t y, x;
    std::uint16_t attribute;
};
constexpr std::array<BurstImage, 9> stage5_midboss4_wave_beam_draw_burst_table{{
    {0x1F07, -0x200, -0x200, 0x210}, {0x1F08, -0x200, -0x200, 0x210}, {0x1F09, -0x600, -0x600, 0x630},
    {0x1F0A, -0xA00, -0xC00, 0xA60}, {0x1F0B, -0xA00, -0xC00, 0xA60}, {0x1F0C, -0xA00, -0xC00, 0xA60},
    {0x1F0D, -0xC00, -0xC00, 0xC60}, {0x1F0E, -0xC00, -0xC00, 0xC60}, {0x1F0F, -0xC00, -0xC00, 0xC60},
}};
// Both offset pairs of a wave image together (the first pair carries them, the second is 0).
constexpr std::array<BurstImage, 13> stage5_midboss4_wave_beam_draw_wave_table{{
    {0x1F10, -0xA00, -0xC80, 0x860},   {0x1F11, -0x1800, -0xC00, 0x1060}, {0x1F12, -0x3E00, -0xC00, 0x2060},
    {0x1F13, -0x3E00, -0xA00, 0x2050}, {0x1F14, -0x3E00, -0xA00, 0x2050}, {0x1F15, -0x3E00, -0xA00, 0x2050},
    {0x1F16, -0x3E00, -0xA00, 0x2050}, {0x1F17, -0x3E00, -0x400, 0x2020}, {0x1F18, -0x3E00, -0x400, 0x2020},
    {0x1F19, -0x3E00, -0x400, 0x2020}, {0x1F1A, -0x3E00, -0x400, 0x2020}, {0x1F1B, -0x3E00, -0x200, 0x2010},
    {0x1F1C, -0x3E00, -0x200, 0x2010},
}};

std::uint8_t* beam_parent() {
    return static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(reg_a5, S5BEAM_PARENT)));
}
bool beam_side1() { return arcade_word_read(reg_a5, S5BEAM_SIDE) != 0; }
std::uint8_t beam_flags() { return arcade_byte_read(reg_a5, S5BEAM_FLAGS); }
void beam_flags_set(std::uint8_t v) { arcade_byte_write(reg_a5, S5BEAM_FLAGS, v); }
// Moves x alone, without a carry into y: x 0x0040 moved by -0x80 becomes 0xFFC0 and y is
// untouched.
std::uint16_t short_moved(std::uint32_t p, int by) { return static_cast<std::uint16_t>(static_cast<std::uint16_t>(p) + by); }

// The spread from the parent body's position: 64-step directions, type 11, bullet_fire_fixed.
void beam_fire(std::uint32_t origin) {
    // Fires 11 groups, 3 directions apart, sweeping down from 27 on side 1 and up from 37 on the
    // other. Groups are strings of bullets on one heading at speeds 4 apart, 45 bullets in total.
    // When g_loop is nonzero one more group of two is added and each string bends by one direction
    // per bullet.
    const bool side1 = beam_side1();
    const int g = side1 ? -3 : 3;
    int b = side1 ? 27 : 37;
    if (side1 && g_loop == 0 && ivory_crown_active()) b = 24;
    const int s = g_loop == 0 ? 0 : (side1 ? 1 : -1);
    const auto group = [&](int d, int top, int last) {
        // The mask also wraps negative directions: 27 - 30 is -3, which is entry 61. The whole
        // string uses the offset of its first direction, so it leaves from one spot.
        const CoordOffset& o = g_direction64_offsets_432[d & 63];
        int k = 0;
        for (int speed = top; speed >= last; speed -= 4, ++k) {
            reg_d0 = type_speed(11, speed);
            reg_d1 = static_cast<std::uint32_t>((d + k * s) & 63);
            reg_d2 = origin;
            reg_d3 = pair(o.y, o.x);
            reg_d4 = 0;
            bullet_fire_fixed();
        }
    };
    if (g_loop != 0) group(b - g, 4, 0);
    constexpr int tops[11] = {8, 12, 16, 20, 20, 20, 20, 20, 20, 20, 20};
    constexpr int lasts[11] = {0, 0, 0, 0, 0, 0, 4, 8, 12, 16, 20};
    for (int n = 0; n < 11; ++n) group(b + n * g, tops[n], lasts[n]);
}

void beam_draw(std::uint32_t p) {
    // The flags are read afresh from the record, so a beam that fired in this update already shows
    // its burst and wave.
    const std::uint8_t f = beam_flags();
    const std::uint16_t palette = body().colour;
    const bool side1 = beam_side1();
    if ((f & CHARGING) != 0) {
        const auto code = static_cast<std::uint16_t>(0x1EEF + (arcade_word_read(reg_a5, CHARGE) / 4) % 24);
        draw(p - pair(0x1FF, 0x400), code, 0x220, palette, sprite_draw_layer5);
    }
    if ((f & BURSTING) != 0) {
        const BurstImage& i = stage5_midboss4_wave_beam_draw_burst_table[(arcade_word_read(reg_a5, BURST) / 16) % 9];
        const std::uint32_t at = (p & 0xFFFF0000u) | short_moved(p, side1 ? -0x80 : 0x280);
        draw(at + pair(i.y, i.x), i.code, i.attribute, palette, sprite_draw_layer5);
    }
    if ((f & WAVING) != 0) {
        const BurstImage& i = stage5_midboss4_wave_beam_draw_wave_table[(arcade_word_read(reg_a5, WAVE) / 16) % 13];
        std::uint32_t at = p + pair(i.y, i.x);
        at = (at & 0xFFFF0000u) | short_moved(at, side1 ? -0x280 : 0x280);
        draw(at, i.code, i.attribute, palette, sprite_draw_layer5);
    }
}

}  // namespace

void stage5_midboss4_arrival_first() { enemy_set_entity_count(0); }

void stage5_midboss4_arrival_start() {
    reg_a0 = as_bytes(stage5_midboss4_arrival_start_table.data());
    enemy_init_entities();
    // The state table is copied with its length less one in reg_d0, here 4 for five words.
    reg_a0 = as_bytes(stage5_midboss4_arrival_state.data());
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage5_midboss4_arrival_state.size() - 1));
    enemy_set_task_state();
    // Set after enemy_init_entities, whose template carries zeros for the position.
    body().y = 0x3000;
    body().x = static_cast<std::int16_t>(0x1C00 - g_side_scroll_x);
    // Loads the gunship's and the beam's palettes as well; their own start routines load none.
    for (const std::uint16_t p : {BODY_PALETTE, ARRIVAL_PALETTE, BEAM_PALETTE}) palette_load(p);
}

// Waits with the scroll, glides in while slowing to speed 2, then plays 16 images. The phases are
// separate tests, so one update can pass from one phase into the next.
void stage5_midboss4_arrival() {
    if (g_enemies_stopped != 0) {
        arrival_draw();
        return;
    }
    if (arcade_byte_read(reg_a5, AR_PHASE) == 0) {
        entity_follow_scroll();
        const auto timer = static_cast<std::uint16_t>(arcade_word_read(reg_a5, AR_TIMER) - 1);
        arcade_word_write(reg_a5, AR_TIMER, timer);
        if (timer == 0) arcade_byte_write(reg_a5, AR_PHASE, 1);
    }
    if (arcade_byte_read(reg_a5, AR_PHASE) == 1) {
        entity_velocity();
        if (due(reg_a5, AR_SLOW_COUNT, AR_SLOW_RELOAD)) {
            speed_set(static_cast<std::uint8_t>(speed_byte() - 1));
            if (speed_byte() == 2) arcade_byte_write(reg_a5, AR_PHASE, 2);
        }
    }
    if (arcade_byte_read(reg_a5, AR_PHASE) == 2 && due(reg_a5, AR_STEP_COUNT, AR_STEP_RELOAD)) {
        const std::uint16_t offset = arcade_word_read(reg_a5, AR_FRAME);
        if (offset == 60) {
            enemy_remove();
            return;
        }
        // The gunship is requested one step before the removal, so the last arrival image covers
        // its start. Its position goes into bytes 22 and 24 of the new record, where
        // stage5_midboss4_start reads it.
        if (offset == 56) {
            const RegisterImage kept;
            reg_set_w(reg_d0, STAGE5_MIDBOSS4_KIND);
            enemy_request_start();
            arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(body().y));
            arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(body().x));
            kept.restore();
        }
        arcade_word_write(reg_a5, AR_FRAME, static_cast<std::uint16_t>(offset + 4));
    }
    arrival_draw();
}

// The count passed is one less than the number of entities: 5 for six here, 0 for the single
// entity of the arrival and of the beam.
void stage5_midboss4_first() { enemy_set_entity_count(ENTITIES - 1); }

void stage5_midboss4_start() {
    // The handed-over position is read first, because setting up the task state below fills this
    // record with the gunship's own fields.
    const auto y = static_cast<std::int16_t>(arcade_word_read(reg_a5, 22));
    const auto x = static_cast<std::int16_t>(arcade_word_read(reg_a5, 24));
    reg_a0 = as_bytes(stage5_midboss4_start_table.data());
    enemy_init_entities();
    body().y = y;
    body().x = x;
    reg_a0 = as_bytes(stage5_midboss4_state.data());
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage5_midboss4_state.size() - 1));
    enemy_set_task_state();
    // Must be up before any beam runs, as a beam that finds it at 0 removes itself.
    g_enemy_signal_1 = 1;
    g_bullet_limit_raised_1 = 1;
}

void stage5_midboss4_main() {
    if (g_enemies_stopped != 0) {
        gunship_draw();
        return;
    }
    if (b5(REMOVAL) != 0) {
        g_enemy_signal_1 = 0;
        release_ground();
        enemy_remove();
        return;
    }
    // Leaving starts only on the exact scroll line and is latched, and a gunship already dying
    // finishes its destruction instead.
    if (arcade_byte_read(reg_a5, S5MB4_LEAVING) == 0 && b5(S5MB4_DYING) == 0 && g_scroll_line == STAGE5_MIDBOSS4_LEAVE_LINE) {
        arcade_byte_write(reg_a5, S5MB4_LEAVING, 1);
        attack_stop();
        set_move(AWAY);
    }
    hits();
    dying_step();
    move_step();
    const std::uint32_t p = position_of(body());
    // Both side parts sit 0x900 back in y and 0x800 to either side in x. The second offset uses
    // 0x8FF because subtracting -0x800 borrows one from y at ordinary x values. Recoil is then
    // added to y.
    position_set(at(ent(1)), p - pair(0x900, 0x800));
    at(ent(1)).y = static_cast<std::int16_t>(at(ent(1)).y + at(ent(1)).sprite_dy);
    position_set(at(ent(2)), p - pair(0x8FF, -0x800));
    at(ent(2)).y = static_cast<std::int16_t>(at(ent(2)).y + at(ent(2)).sprite_dy);
    // Read after the move, since the move may just have started or stopped an attack.
    const std::uint16_t attack = w4(S5MB4_ATTACK_TYPE);
    if (attack == FAN)
        attack_fan();
    else if (attack != NONE)
        attack_beams();
    for (std::size_t i = 1; i <= 2; ++i) {
        std::int16_t& r = at(ent(i)).sprite_dy;
        // Recoil eases back by 64 per update and stops at 0, so a full 640 takes ten updates.
        if (r > 0) r = static_cast<std::int16_t>(r > 64 ? r - 64 : 0);
    }
    gunship_draw();
}

void stage5_midboss4_wave_beam_first() { enemy_set_entity_count(0); }

void stage5_midboss4_wave_beam_start() {
    reg_a0 = as_bytes(stage5_midboss4_wave_beam_start_table_2.data());
    enemy_init_entities();
    // Writes only from S5BEAM_FLAGS on, leaving the parent and side that the gunship stored in
    // this record as they are.
    for (std::size_t i = 0; i < stage5_midboss4_wave_beam_start_table.size(); ++i)
        arcade_word_write(reg_a5, S5BEAM_FLAGS + 2 * i, stage5_midboss4_wave_beam_start_table[i]);
    if (beam_side1()) body().colour = static_cast<std::uint16_t>(body().colour | 0x40);
}

void stage5_midboss4_wave_beam() {
    // No bullets, no beam: it would only stand idle and hold its slot.
    if (g_no_enemy_bullets != 0) {
        enemy_remove();
        return;
    }
    // Refilled on every update, so the beam cannot be worn down.
    body().hp = 0x7FFF;
    // This test has to come before the parent is used: the signal drops when the gunship is
    // destroyed or removed, and its entities are not to be read after that.
    if (g_enemy_signal_1 == 0) {
        enemy_remove();
        return;
    }
    std::uint8_t* const parent = beam_parent();
    const bool side1 = beam_side1();
    const std::uint32_t origin = position_of(at(parent));
    const std::uint32_t p = side1 ? origin - pair(0xE00, 0x780) : origin + pair(-0xE00, 0x780);
    position_set(body(), p);
    std::uint8_t f = beam_flags();
    if ((f & CHARGING) != 0 && due(reg_a5, CHARGE_COUNT, CHARGE_RELOAD)) {
        const std::uint16_t d = arcade_word_read(reg_a5, CHARGE);
        // 96 is 24 charge images times 4, so the beam fires on the 24th step, from 92.
        if (d + 4 == 96) {
            arcade_word_write(reg_a5, CHARGE, 0);
            // The local flags change too, so burst, wave and recoil begin in this same update and
            // the hit box is in place as soon as the beam becomes harmful.
            f = BURSTING | WAVING | RECOILING;
            beam_flags_set(f);
            beam_fire(origin);
            sfx_shockwave();
            body().flags = HARMFUL;
        } else {
            arcade_word_write(reg_a5, CHARGE, static_cast<std::uint16_t>(d + 4));
        }
    }
    if ((f & BURSTING) != 0 && due(reg_a5, BURST_COUNT, BURST_RELOAD)) {
        const std::uint16_t b = arcade_word_read(reg_a5, BURST);
        if (b < 128) {
            arcade_word_write(reg_a5, BURST, static_cast<std::uint16_t>(b + 16));
        } else {
            arcade_word_write(reg_a5, BURST, 0);
            f = static_cast<std::uint8_t>(f & ~BURSTING);
            beam_flags_set(f);
        }
    }
    if ((f & WAVING) != 0) {
        if (due(reg_a5, WAVE_COUNT, WAVE_RELOAD)) {
            const auto w = static_cast<std::uint16_t>(arcade_word_read(reg_a5, WAVE) + 16);
            // 208 is 13 images times 16. At three updates per image the beam lasts 39 updates from
            // firing, and the burst is over after 27.
            if (w == 208) {
                arcade_word_write(reg_a5, WAVE, 0);
                enemy_remove();
                return;
            }
            arcade_word_write(reg_a5, WAVE, w);
        }
        const Stage5BeamBox& box = stage5_midboss4_wave_beam_table[arcade_word_read(reg_a5, WAVE) / 16];
        body().hit_up = box.up;
        body().hit_down = box.down;
        body().hit_right = side1 ? box.left : box.right;
        body().hit_left = side1 ? box.right : box.left;
    }
    if ((f & RECOILING) != 0) {
        // Side 1 pushes entity 1 and the other side entity 2, the part each beam comes from.
        std::int16_t& recoil = at(parent + (side1 ? 1 : 2) * sizeof(EnemyEntity)).sprite_dy;
        if (recoil != FULL_RECOIL) recoil = static_cast<std::int16_t>(recoil + 256);
        if (recoil >= FULL_RECOIL) {
            recoil = FULL_RECOIL;
            beam_flags_set(static_cast<std::uint8_t>(f & ~RECOILING));
        }
    }
    beam_draw(p);
}
