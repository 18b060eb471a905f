/*
 * Three ground tanks are started, moved, hit, armed and drawn here. A start routine copies entity
 * and state templates through mid_start, overrides single bytes for rank, stage or loop, then
 * prepares the emerging hit box and the treads. The per-frame routine runs tank_frame first; a
 * kill spawns wrecks, stars and blasts and ends in enemy_remove, otherwise treads, attack and
 * drawing follow in that order. Shared helpers reach their state through the byte offsets in
 * TankParts, because two tanks keep it in the second entity and mid_tank_horizontal_b keeps it in
 * the slot.
 */
#include "game/enemies/midsize_tanks.hpp"

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/midsize_frame.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

// The slide overshoots and settles: index 18 gives 0x240, index 20 gives 0x200. Entry 8 is also
// 0x200, so v_attack can put the index back from 20 to 16 without moving the guns, and the way in
// then skips the overshoot.
const std::array<std::int16_t, 11> mid_tank_vertical_table{0,     0x40,  0x80,  0xC0,  0x100, 0x140,
                                                           0x180, 0x1C0, 0x200, 0x240, 0x200};
// V_MUZZLE runs 4, 2, 0 and back to 4, so successive shots use 0x0A80, 0x0C40 and 0x0E00.
const std::array<std::int16_t, 3> mid_tank_vertical_table_3{0x0E00, 0x0C40, 0x0A80};
const std::array<std::uint32_t, 4> mid_tank_vertical_treads{0x18E7, 0x18E8, 0x18E9, 0x18EA};
const std::array<std::uint32_t, 4> mid_tank_horizontal_treads{0x18DF, 0x18E0, 0x18E1, 0x18E2};
const std::array<std::uint32_t, 4> mid_tank_horizontal_b_treads{0x18F8, 0x18F9, 0x18FA, 0x18FB};

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }
constexpr std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }
constexpr std::size_t TEMPLATE_WORDS_1 = 14, TEMPLATE_WORDS_2 = 2 * 14;
constexpr std::uint8_t NO_MOTION = 0x40;

// Templates (full form), then the damage-animation list, unknown to this program: only its end mark.
constexpr std::uint16_t mid_tank_vertical_entities[2 * 14 + 1] = {
    0xA000, N(-0x1000), N(-0x0800), 0, 0, 0, 0x1000, 0x1000, 0x0800, 0x0800, 11520, 0, 0, 0,
    0x8000, 0,          0,          0, 0, 0, 0,      0,      0,      0,      0,     0, 0, 0,
    0xFFFF};
constexpr std::uint16_t mid_tank_horizontal_entities[2 * 14 + 1] = {
    0xA000, N(-0x0C00), N(-0x0C00), 0, 0, 0, 0x0800, 0x0C00, 0x0C00, 0x0C00, 4736, 0, 0, 0,
    0x8000, 0,          0,          0, 0, 0, 0,      0,      0,      0,      0,    0, 0, 0,
    0xFFFF};
constexpr std::uint16_t mid_tank_horizontal_b_entities[14 + 1] = {
    0xA000, N(-0x0C00), N(-0x0800), 0, 0, 0, 0x0C00, 0x0A00, 0x0800, 0x0800, 2816, 0, 0, 0, 0xFFFF};

// ---- Shared: the tread and the emerging box ----

// Where a tank keeps its tread and emerge state (the second entity, or the slot for the single
// entity tank), and how its treads and box behave.
struct TankParts {
    // With on_body set, tread_code is not read, because the code goes to byte 10 of the first
    // entity instead. The other offsets must not overlap live fields of whichever record is passed
    // along with these parts.
    std::size_t tread_count, tread_reload, tread_index, tread_code;  // bytes of the record
    std::size_t emerging, side;                                      // word, byte
    const std::array<std::uint32_t, 4>* treads;
    bool vertical;            // the long-axis box grows; treads step down at direction 0
    bool on_body;             // no separate tread sprite: the body's own code follows
    std::int16_t extent;      // the full extent of the growing side
    std::int16_t rock;        // the hull's long-axis sprite offset (0: no rocking)
};
// In the second entity (bytes from +6, clear of the flag word and the position).
constexpr std::size_t S_TREAD_COUNT = 6, S_TREAD_RELOAD = 7, S_TREAD_INDEX = 8, S_TREAD_CODE = 10, S_EMERGING = 14,
                      S_SIDE = 16;
// The extent 0x1000 has to match the full side in the entity template, since emerge_start negates
// it and emerge_step grows the side back to it.
constexpr TankParts vertical_parts{S_TREAD_COUNT, S_TREAD_RELOAD, S_TREAD_INDEX, S_TREAD_CODE, S_EMERGING, S_SIDE,
                                   &mid_tank_vertical_treads, true, false, 0x1000, -0x1000};
constexpr TankParts horizontal_parts{S_TREAD_COUNT, S_TREAD_RELOAD, S_TREAD_INDEX, S_TREAD_CODE, S_EMERGING, S_SIDE,
                                     &mid_tank_horizontal_treads, false, false, 0x0C00, -0x0C00};

// The S_ offsets are bytes from this address, so the pointer is handed around as a plain byte
// record, just as reg_a5 is for the single-entity tank.
std::uint8_t* second_record() { return reinterpret_cast<std::uint8_t*>(&mid_second()); }

// The box side that starts inverted: long forward / back, or short first / second.
std::int16_t& growing_extent(const TankParts& p, std::uint8_t side) {
    // A reference is returned so that emerge_start can invert the side and emerge_step can grow it
    // in place. Any nonzero side picks hit_up or hit_right.
    EnemyEntity& b = mid_body();
    if (p.vertical) return side != 0 ? b.hit_up : b.hit_down;
    return side != 0 ? b.hit_right : b.hit_left;
}

// At start: a body that the path made not hittable starts with one side of its box inverted.
void emerge_start(const TankParts& p, std::uint8_t* record, std::uint8_t user) {
    // The vertical tank's user byte counts from one: 1 gives side 0 (hit_down) and 2 gives side 1
    // (hit_up). The horizontal tanks use the byte as it is.
    const std::uint8_t side = p.vertical ? B(user - 1) : user;
    // The byte is cleared even for a tank that starts hittable, so callers must have read the user
    // value before this call.
    arcade_byte_write(reg_a6, ENTITY_OWN, 0);
    if ((mid_body().flags & ENTITY_HITTABLE) != 0) return;
    arcade_word_write(record, p.emerging, 1);
    arcade_byte_write(record, p.side, side);
    // A vertical tank starts with -0x1000 on this side, so the box has no depth there until the
    // movement has brought the value back up.
    growing_extent(p, side) = static_cast<std::int16_t>(-p.extent);
}

// Each frame: a hittable body's inverted side grows out with the tank's movement.
void emerge_step(const TankParts& p, std::uint8_t* record, CoordPair movement) {
    // Growth waits for the path to set ENTITY_HITTABLE. The emerging flag stays set afterwards;
    // reaching the full extent is what stops the growth.
    if (arcade_word_read(record, p.emerging) == 0 || (mid_body().flags & ENTITY_HITTABLE) == 0) return;
    const std::uint8_t side = arcade_byte_read(record, p.side);
    std::int16_t& extent = growing_extent(p, side);
    auto step = static_cast<std::int16_t>(p.vertical ? coord_pair_y(movement) : coord_pair_x(movement));
    // Side 0 grows with positive movement and the other side with negative movement, so the sign
    // is turned for the latter. Moving the opposite way shrinks the side again.
    if (side != 0) step = static_cast<std::int16_t>(-step);
    // Both tests amount to "below the full extent", as 0x0FFF is one less than the vertical
    // 0x1000. The limit is tested before the step is added, so the last step may pass it: 0x0FF0
    // plus 0x20 ends at 0x1010.
    const bool grows = p.vertical ? extent <= 0x0FFF : extent < p.extent;
    if (grows) extent = static_cast<std::int16_t>(extent + step);
}

void treads(const TankParts& p, std::uint8_t* record) {
    if (g_enemies_stopped != 0) return;
    EnemyEntity& b = mid_body();
    // The hull goes back to its rest offset first, which undoes the shift made at the end of an
    // earlier call. A frame without a tread step therefore shows the hull at rest.
    if (p.rock != 0) b.sprite_dy = p.rock;
    const std::uint8_t direction = arcade_byte_read(reg_a6, ENTITY_DIRECTION);
    // Direction values run from 0 to 63; 64 and above mean that there is no heading to roll the
    // treads along.
    if (direction >= 64) return;
    const std::uint8_t count = arcade_byte_read(record, p.tread_count);
    if (count != 0) {
        arcade_byte_write(record, p.tread_count, B(count - 1));
        return;
    }
    // A reload of r gives a tread step every r + 1 moving frames: with 2, the counter goes 2, 1, 0
    // and the next step falls on the third frame.
    arcade_byte_write(record, p.tread_count, arcade_byte_read(record, p.tread_reload));
    const bool up = p.vertical ? direction != 0 : direction == 16;
    // Adding 12 and masking with 12 steps back by one frame, as the index is a multiple of 4 from
    // 0 to 12: 0 + 12 gives 12, and 4 + 12 = 16 gives 0.
    const auto index = B((arcade_byte_read(record, p.tread_index) + (up ? 4 : 12)) & 12);
    arcade_byte_write(record, p.tread_index, index);
    const std::uint32_t code = (*p.treads)[index / 4];
    if (p.on_body)
        arcade_long_write(reg_a6, 10, code);
    else
        arcade_long_write(record, p.tread_code, code);
    // The hull jolts on the frame in which the tread moves: -0x1000 becomes -0x0FC0 for the
    // vertical tank and -0x0C00 becomes -0x0C40 for the horizontal one.
    if (p.rock != 0) b.sprite_dy = static_cast<std::int16_t>(p.rock + (p.vertical ? 0x40 : -0x40));
}

void tread_start(const TankParts& p, std::uint8_t* record, std::uint8_t reload) {
    // A zero countdown makes the first treads call with a valid direction step at once, instead of
    // waiting for a reload.
    arcade_byte_write(record, p.tread_count, 0);
    arcade_byte_write(record, p.tread_reload, reload);
    arcade_byte_write(record, p.tread_index, 0);
    if (p.on_body)
        arcade_long_write(reg_a6, 10, (*p.treads)[0]);
    else
        arcade_long_write(record, p.tread_code, (*p.treads)[0]);
}

// Score stars (kind 2) at the offsets.
template <std::size_t N>
void stars(const std::array<CoordPair, N>& offsets) {
    for (const CoordPair o : offsets) {
        // The registers are the arguments of pickup_spawn_plain, so both are loaded again for each
        // star rather than relied on to survive the call.
        reg_d0 = 8;
        reg_d1 = o;
        pickup_spawn_plain();
    }
}

void wreck_at(CoordPair offset, std::uint8_t draw_code) {
    reg_d0 = 12;
    // Just the low byte of reg_d1 is replaced; its upper bytes keep what they held.
    reg_set_b(reg_d1, draw_code);
    reg_d2 = offset;
    wreck_spawn_a();
}

std::uint8_t layer_draw_code() {
    // The result comes back in reg_d1, the register wreck_at also writes, so callers must take the
    // byte before wreck_at loads its own arguments.
    enemy_variant_word_get();
    return reg_b(reg_d1);
}

// ---- mid_tank_vertical ----

constexpr std::size_t V_MODE = MID_OWN, V_COUNT = 26, V_SHOTS = 27, V_SHOTS_RELOAD = 28, V_SLIDE = 29,
                      V_SLIDE_OFFSET = 30, V_GUN_1 = 32, V_GUN_2 = 34, V_MUZZLE = 36, V_CANNON = 38;
// The bytes are laid out to land on the V_ offsets: the fifth is V_COUNT at slot byte 26 and the
// last two are V_CANNON at 38. Adding or dropping a byte shifts all the fields behind it.
constexpr std::uint8_t mid_tank_vertical_state_bytes[] = {
    0, 0,              // mode, seen
    0, 0,              // base palette, flash
    0, 6, 6,           // countdown; shot counter, reload
    0, 0, 0,           // slide index; slide offset
    0xC0, 0x02,        // first gun short position (0x02C0, low byte first)
    0x40, 0xF9,        // second gun short position (-0x06C0)
    4, 0,              // muzzle index, spare
    0x00, 0xF0};       // cannon long offset (-0x1000)
constexpr auto mid_tank_vertical_state = mid_state_words(mid_tank_vertical_state_bytes);
constexpr MidPalettes mid_tank_vertical_palettes{{{18, 13}, {16, 15}, {18, 13}, {18, 13}, {15, 16}}};
const MidKind mid_tank_vertical_kind{{MidWindowKind::range, -0x1600, 0x7800, false, 0, 0}, 2879, false};
constexpr std::array<CoordPair, 7> vertical_stars{mid_pair(0x0800, 0),       mid_pair(0x0400, 0x0400),
                                                 mid_pair(0x0400, -0x0400),  mid_pair(0, 0),
                                                 mid_pair(-0x0400, 0x0400),  mid_pair(-0x0400, -0x0400),
                                                 mid_pair(-0x0800, 0)};
constexpr std::array<MidBlast, 5> mid_tank_vertical_blasts{{
    {133, 0x0400, 0, 0, 0, 0, 1, 0x400, false},
    {13, -0x0600, -0x0200, 0, 160, 3, 1, 0, false},
    {13, -0x0600, 0x0200, 0, 96, 3, 1, 0x400, false},
    {12, -0x0600, -0x0200, 0, 0, 0, 1, 0, false},
    {133, -0x0A00, 0, 0, 128, 7, 1, 0x400, false},
}};

// A tank still rolling out is held at the hit points of its template, on every stage.
constexpr std::int16_t VERTICAL_EMERGING_HP = 11520;

void v_slide(int step) {
    // The index is kept as a byte and the lookup takes it modulo the table size, so even a wrapped
    // index stays inside the 11 entries.
    const auto index = B(mid_byte(V_SLIDE) + step);
    mid_byte_set(V_SLIDE, index);
    arcade_word_write(reg_a5, V_SLIDE_OFFSET,
                      static_cast<std::uint16_t>(mid_tank_vertical_table[(index / 2) % mid_tank_vertical_table.size()]));
}

void v_shot() {
    // Flag bit 0x40 remembers which gun's burst is running. The value is saved here because the
    // flag is toggled further down and the old side is still needed.
    const bool left = (mid_body().flags & 0x40) != 0;
    const int side = left ? -0x0400 : 0x0400;
    std::uint8_t aim = 0;
    // When no aim is found the bullets are left out, but recoil, muzzle and shot counter still
    // advance, so the rhythm of the burst does not depend on the aim.
    if (mid_aim256(mid_pair(0x0E00, side), aim)) {
        rng_next();
        // The random low byte is added as a signed value and the sum wraps at 256, so the two-way
        // shot and the single shot share one scattered aim.
        aim = B(aim + static_cast<std::int8_t>(reg_b(reg_d0)));
        const CoordPair muzzle =
            mid_pair(mid_tank_vertical_table_3[(mid_byte(V_MUZZLE) / 2) % mid_tank_vertical_table_3.size()], side);
        mid_fire(bullet_fire256_2way, 0x13, 3, aim, muzzle);
        rng_next_bit_d5();
        // The second bullet leaves 16 steps to one side of the first, and a random bit chooses the
        // side.
        mid_fire(bullet_fire256, 0x13, 3, B(aim + (reg_w(reg_d5) != 0 ? 16 : -16)), muzzle);
    }
    // The recoil pose pulls each gun 0x40 inwards (0x02C0 to 0x0280, -0x06C0 to -0x0680) and the
    // cannon back by 0x40. Mode 2 of v_attack restores the rest values the next time it runs.
    arcade_word_write(reg_a5, V_GUN_1, 0x0280);
    arcade_word_write(reg_a5, V_GUN_2, N(-0x0680));
    arcade_word_write(reg_a5, V_CANNON, N(-0x1040));
    mid_byte_set(V_MUZZLE, B(mid_byte(V_MUZZLE) == 0 ? 4 : mid_byte(V_MUZZLE) - 2));
    if (!mid_counter_step(V_SHOTS, V_SHOTS_RELOAD)) return;
    mid_body().flags = static_cast<std::uint16_t>(mid_body().flags ^ 0x40);
    // The guns slide in once the left burst is over, so one extension covers a right burst
    // followed by a left one. The new count is the wait in mode 0 and does not run during the
    // slide; with g_rank_4_16 at 16 it is 48.
    if (left) {
        mid_byte_set(V_MODE, 3);
        mid_byte_set(V_COUNT, B(64 - g_rank_4_16));
    }
}

void v_attack() {
    // The modes form a cycle: 0 waits with the guns in, 1 slides them out, 2 fires, and the
    // default case slides them back in and returns to 0.
    switch (mid_byte(V_MODE)) {
    case 0:
        if (!mid_countdown(V_COUNT)) return;
        // Mode 1 leaves this count alone, so the 8 delays the first shot after the guns are fully
        // out.
        mid_byte_set(V_COUNT, 8);
        mid_byte_set(V_MODE, 1);
        return;
    case 1:
        v_slide(2);
        if (mid_byte(V_SLIDE) < 20) return;
        mid_byte_set(V_SLIDE, 16);
        mid_byte_set(V_MODE, 2);
        return;
    case 2:
        // The rest positions are written before the countdown and v_shot, so a shot in this same
        // call can replace them with the recoil pose before v_draw reads them.
        arcade_word_write(reg_a5, V_GUN_1, 0x02C0);
        arcade_word_write(reg_a5, V_GUN_2, N(-0x06C0));
        arcade_word_write(reg_a5, V_CANNON, N(-0x1000));
        if (!mid_countdown(V_COUNT)) return;
        mid_byte_set(V_COUNT, B(5 - g_rank_1_16 / 8));
        v_shot();
        return;
    default:
        v_slide(-2);
        if (mid_byte(V_SLIDE) != 0) return;
        mid_byte_set(V_MODE, 0);
        return;
    }
}

void v_draw() {
    constexpr std::uint16_t size_gun = 0x0810;
    mid_sprite(sprite_draw_layer1, mid_pair(-0x1200, -0x0800), arcade_long_read(second_record(), S_TREAD_CODE), 0x0440);
    entity_draw_layer1();
    const auto cannon = static_cast<std::int16_t>(arcade_word_read(reg_a5, V_CANNON));
    const auto slide = static_cast<std::int16_t>(arcade_word_read(reg_a5, V_SLIDE_OFFSET));
    const auto gun_1 = static_cast<std::int16_t>(arcade_word_read(reg_a5, V_GUN_1));
    const auto gun_2 = static_cast<std::int16_t>(arcade_word_read(reg_a5, V_GUN_2));
    mid_sprite(sprite_draw_layer1, mid_pair(cannon, -0x0700), 0x18E4, 0x1438);
    // The slide is added on one side and subtracted on the other, so the guns part: at 0x200 they
    // stand at 0x04C0 and -0x08C0.
    mid_sprite(sprite_draw_layer1, mid_pair(0x0600, gun_1 + slide), 0x18E6, size_gun);
    mid_sprite(sprite_draw_layer1, mid_pair(0x0600, gun_2 - slide), 0x18E5, size_gun);
}

// ---- mid_tank_horizontal ----

constexpr std::size_t H_FIRE_COUNT = 26, H_BURST = 27, H_BURST_RELOAD = 28, H_TURN = 29, H_TURN_RELOAD = 30,
                      H_T1_CODE = 32, H_T1_DIR = 36, H_T2_DIR = 37, H_T2_CODE = 38, H_FIRE_INTERVAL = 42,
                      H_PATTERN = 43, H_PATTERN_RELOAD = 44;
constexpr std::uint8_t mid_tank_horizontal_state_bytes[] = {
    0, 0,        // spare, seen
    0, 0,        // base palette, flash
    0, 1, 1,     // fire countdown; burst counter, reload
    0, 0, 0,     // turn countdown, reload; spare
    0, 0, 0, 0,  // turret 1 sprite code
    0, 0,        // turret 1 and turret 2 directions
    0, 0, 0, 0,  // turret 2 sprite code
    4, 10, 0};   // fire interval; pattern counter, reload
constexpr auto mid_tank_horizontal_state = mid_state_words(mid_tank_horizontal_state_bytes);
constexpr MidPalettes mid_tank_horizontal_palettes{{{13, 18}, {19, 12}, {19, 12}, {19, 12}, {19, 12}}};
const MidKind mid_tank_horizontal_kind{{MidWindowKind::range, -0x0C00, 0x7C00, true, -0x1400, 0x4C00}, 1183, false};
constexpr CoordPair H_T1_POINT = mid_pair(0x0300, 0x05C0), H_T2_POINT = mid_pair(0x0300, -0x0640);
constexpr std::array<CoordPair, 7> horizontal_stars{mid_pair(0, 0x0800),        mid_pair(0x0400, 0x0400),
                                                   mid_pair(-0x0400, 0x0400),  mid_pair(0, 0),
                                                   mid_pair(0x0400, -0x0400),  mid_pair(-0x0400, -0x0400),
                                                   mid_pair(0, -0x0800)};
constexpr std::array<MidBlast, 4> mid_tank_horizontal_blasts{{
    {13, 0x0200, 0, 0, 0, 0, 1, 0x400, false},
    {12, -0x0200, -0x0600, 0, 192, 5, 1, 0, false},
    {12, -0x0400, 0x0200, 0, 64, 4, 1, 0x400, false},
    {133, -0x0200, 0, 0, 128, 3, 1, 0, false},
}};

// Turret 1's three shots by pattern counter (2 or more, 1, 0); turret 2 fires the mirror.
constexpr std::array<std::array<std::int8_t, 3>, 3> horizontal_patterns{{{0, -5, -10}, {5, 0, -5}, {3, -2, -7}}};

void h_turret_shots(std::size_t direction, CoordPair point, int mirror) {
    const std::uint8_t d = mid_byte(direction);
    // The 64 directions share 32 muzzle offsets: dropping the lowest bit makes 16 and 17 both use
    // entry 8.
    const CoordOffset& o = g_direction_offsets_400[(d & 0x3E) / 2];
    const CoordPair muzzle = coord_pair_add(point, mid_pair(o.y, o.x));
    const std::uint8_t pattern = mid_byte(H_PATTERN);
    const auto& turns = horizontal_patterns[pattern >= 2 ? 0 : pattern == 1 ? 1 : 2];
    const Routine routines[3] = {bullet_fire_2way, bullet_fire_fixed, bullet_fire_2way};
    // The mask wraps the turn around the circle. For direction 2 the first pattern gives 2, 61 and
    // 56; with mirror -1 it gives 2, 7 and 12.
    for (std::size_t k = 0; k < 3; ++k) mid_fire(routines[k], 4, 3, B((d + mirror * turns[k]) & 63), muzzle);
}

void h_attack() {
    if (!mid_countdown(H_FIRE_COUNT)) return;
    // Three pauses are nested: the short interval is written first, then replaced by a longer one
    // when the burst ends, and by the longest when the pattern counter also runs out. The last
    // write wins, so the order matters.
    mid_byte_set(H_FIRE_COUNT, mid_byte(H_FIRE_INTERVAL));
    h_turret_shots(H_T1_DIR, H_T1_POINT, 1);
    h_turret_shots(H_T2_DIR, H_T2_POINT, -1);
    if (!mid_counter_step(H_BURST, H_BURST_RELOAD)) return;
    mid_byte_set(H_FIRE_COUNT, B(10 - g_rank_1_16 / 4));
    if (!mid_counter_step(H_PATTERN, H_PATTERN_RELOAD)) return;
    mid_byte_set(H_FIRE_COUNT, B(96 - g_rank_5_16));
}

void h_draw() {
    enemy_variant_offset_a_get();
    mid_sprite(enemy_variant_offset_c_get, mid_pair(-0x0E00, -0x0B00), arcade_long_read(second_record(), S_TREAD_CODE),
               0x0458);
    // The turret sprites sit at a fixed distance from their aiming points: 0x0300 - 0x0400 on the
    // long axis and 0x05C0 - 0x0300 on the short one. Move H_T1_POINT or H_T2_POINT and these
    // pairs together.
    mid_sprite(enemy_variant_offset_c_get, mid_pair(-0x0100, 0x02C0), arcade_long_read(reg_a5, H_T1_CODE), 0x0418);
    mid_sprite(enemy_variant_offset_c_get, mid_pair(-0x0100, -0x0940), arcade_long_read(reg_a5, H_T2_CODE), 0x0418);
}

// ---- mid_tank_horizontal_b ----

constexpr std::size_t HB_FIRE_COUNT = 26, HB_SHOTS = 27, HB_SHOTS_RELOAD = 28, HB_TURN = 29, HB_TURN_RELOAD = 30,
                      HB_CODE = 32, HB_DIR = 36, HB_PAUSE = 37, HB_PAUSE_RELOAD = 38, HB_TURRET_SHORT = 40,
                      HB_EMERGING = 42, HB_SIDE = 44, HB_TREAD_COUNT = 45, HB_TREAD_RELOAD = 46, HB_TREAD_INDEX = 47;
constexpr std::uint8_t mid_tank_horizontal_b_state_bytes[] = {
    0, 0,        // spare, seen
    0, 0,        // base palette, flash
    0, 8, 8,     // fire countdown; shot counter, reload
    0, 0, 0,     // turn countdown, reload; spare
    0, 0, 0, 0,  // turret sprite code
    0,           // turret direction
    0, 0, 0,     // long-pause counter, reload; spare
    0x80, 0xFD,  // turret short offset (-0x0280, low byte first)
    0, 0,        // emerging flag
    0,           // emerge side
    0, 1, 0};    // tread countdown, reload; tread frame index
constexpr auto mid_tank_horizontal_b_state = mid_state_words(mid_tank_horizontal_b_state_bytes);
constexpr MidPalettes mid_tank_horizontal_b_palettes{{{22, 9}, {10, 21}, {19, 12}, {10, 21}, {19, 12}}};
const MidKind mid_tank_horizontal_b_kind{{MidWindowKind::range, -0x0C00, 0x7C00, false, 0, 0}, 703, false};
// In the slot; the body's own sprite code shows the tread frame.
constexpr TankParts horizontal_b_parts{HB_TREAD_COUNT, HB_TREAD_RELOAD, HB_TREAD_INDEX, 0, HB_EMERGING, HB_SIDE,
                                       &mid_tank_horizontal_b_treads, false, true, 0x0800, 0};
constexpr std::array<CoordPair, 5> horizontal_b_stars{mid_pair(0x0400, 0x0400), mid_pair(0x0400, -0x0400),
                                                     mid_pair(0, 0), mid_pair(-0x0400, -0x0400),
                                                     mid_pair(-0x0400, 0x0400)};

CoordPair hb_turret_point() {
    // The short offset is read from the slot because the start routine can move the turret from
    // -0x0280 to 0x0280; aim, muzzle and sprite then agree.
    return mid_pair(0x0440, static_cast<std::int16_t>(arcade_word_read(reg_a5, HB_TURRET_SHORT)));
}

void hb_attack() {
    if (!mid_countdown(HB_FIRE_COUNT)) return;
    mid_byte_set(HB_FIRE_COUNT, B(3 - g_rank_1_16 / 8));
    const std::uint8_t d = mid_byte(HB_DIR);
    const CoordOffset& o = g_direction_offsets_540[(d & 0x3E) / 2];
    const CoordPair muzzle = coord_pair_add(hb_turret_point(), mid_pair(o.y, o.x));
    // The parity of the shot counter before it steps alternates a pair at two steps either side
    // with a single straight shot.
    if ((mid_byte(HB_SHOTS) & 1) != 0) {
        mid_fire(bullet_fire_double, 12, 2, B((d - 2) & 63), muzzle, mid_owner_link());
        mid_fire(bullet_fire_double, 12, 2, B((d + 2) & 63), muzzle, mid_owner_link());
    } else {
        mid_fire(bullet_fire_double, 12, 2, d, muzzle, mid_owner_link());
    }
    if (!mid_counter_step(HB_SHOTS, HB_SHOTS_RELOAD)) return;
    mid_byte_set(HB_FIRE_COUNT, B(18 - g_rank_1_16));
    if (!mid_counter_step(HB_PAUSE, HB_PAUSE_RELOAD)) return;
    mid_byte_set(HB_FIRE_COUNT, B(112 - g_rank_4_16));
}

// The frame of the three tanks up to their attack: false when the tank has gone.
bool tank_frame(const MidKind& kind, const TankParts& parts, std::uint8_t* record, std::uint32_t& credit) {
    CoordPair movement = 0;
    if (!mid_path_and_window(kind.window, &movement)) return false;
    // The box grows by this frame's movement before hits are taken, so mid_hit_intake works with
    // the updated box.
    emerge_step(parts, record, movement);
    if (parts.vertical && arcade_word_read(record, parts.emerging) != 0) {
        const std::int16_t extent = growing_extent(parts, arcade_byte_read(record, parts.side));
        // The hold covers the first half of the outward growth, 0 to 0x07FF. A side that is still
        // inverted (negative) or further out leaves the hit points alone.
        if (extent >= 0 && extent <= 0x07FF) mid_body().hp = VERTICAL_EMERGING_HP;
    }
    credit = mid_hit_intake(kind);
    // A nonzero credit on return means killed: it is kept when the hit points fell below zero and
    // cleared otherwise. Hit points of exactly zero leave the tank alive.
    if (credit != 0 && mid_body().hp < 0) return true;
    credit = 0;
    mid_anims();
    return true;
}

}  // namespace

// The argument counts the entities beyond the first: 1 here, with a two-entity template, and 0 for
// mid_tank_horizontal_b.
void mid_tank_vertical_first() { enemy_set_entity_count(1); }

void mid_tank_vertical_start() {
    if (!mid_start(mid_tank_vertical_entities, TEMPLATE_WORDS_2, mid_tank_vertical_state.data(),
                   mid_tank_vertical_state.size() - 1))
        return;
    // This replaces the template's 11520. A tank that rolls out is set to 11520 again by
    // tank_frame while its growing side is in the held range.
    if (g_stage == 4) mid_body().hp = 5120;
    mid_byte_set(V_COUNT, B(200 - g_rank_8_16));
    emerge_start(vertical_parts, second_record(), arcade_byte_read(reg_a6, ENTITY_OWN));
    tread_start(vertical_parts, second_record(), 2);
    mid_palettes_set(mid_tank_vertical_palettes);
}

void mid_tank_vertical() {
    std::uint32_t credit = 0;
    if (!tank_frame(mid_tank_vertical_kind, vertical_parts, second_record(), credit)) return;
    if (credit != 0) {
        mid_kill_score(0x162, credit);
        sfx_explosion_ground_large();
        // Wrecks, stars and blasts take offsets from the tank, so they are spawned before
        // enemy_remove gives it up.
        wreck_at(mid_pair(-0x0800, 0), 0);
        wreck_at(mid_pair(0x0800, 0), 0);
        stars(vertical_stars);
        mid_blasts(mid_tank_vertical_blasts, true);
        enemy_remove();
        return;
    }
    treads(vertical_parts, second_record());
    if (mid_attack_allowed()) v_attack();
    v_draw();
}

void mid_tank_horizontal_first() { enemy_set_entity_count(1); }

void mid_tank_horizontal_start() {
    if (!mid_start(mid_tank_horizontal_entities, TEMPLATE_WORDS_2, mid_tank_horizontal_state.data(),
                   mid_tank_horizontal_state.size() - 1))
        return;
    if (g_loop != 0) {
        // Counter and reload change together; otherwise the first burst would differ in length,
        // and the equality test that lets the turrets turn would fail until the first reload.
        mid_byte_set(H_BURST, 2);
        mid_byte_set(H_BURST_RELOAD, 2);
    }
    mid_byte_set(H_FIRE_COUNT, B(128 - g_rank_8_16));
    emerge_start(horizontal_parts, second_record(), arcade_byte_read(reg_a6, ENTITY_OWN));
    tread_start(horizontal_parts, second_record(), 1);
    mid_turret_aim_start(reg_a5, H_T1_CODE, H_T1_DIR, H_T1_POINT, g_direction_sprites_c);
    mid_turret_aim_start(reg_a5, H_T2_CODE, H_T2_DIR, H_T2_POINT, g_direction_sprites_c);
    mid_palettes_set(mid_tank_horizontal_palettes);
}

void mid_tank_horizontal() {
    std::uint32_t credit = 0;
    if (!tank_frame(mid_tank_horizontal_kind, horizontal_parts, second_record(), credit)) return;
    if (credit != 0) {
        mid_kill_score(0x115, credit);
        sfx_explosion_ground_large();
        const std::uint8_t code = layer_draw_code();
        wreck_at(mid_pair(0, -0x0600), code);
        wreck_at(mid_pair(0, 0x0600), code);
        stars(horizontal_stars);
        mid_blasts(mid_tank_horizontal_blasts, true, MidPriority::layer_a);
        enemy_remove();
        return;
    }
    treads(horizontal_parts, second_record());
    if (mid_turns_allowed() && mid_countdown(H_TURN)) {
        mid_byte_set(H_TURN, mid_byte(H_TURN_RELOAD));
        // Equal values mean that no volley of the current burst has been fired yet, so the turrets
        // hold their direction within a burst. Flag bit 0x40 then alternates them, one turret a
        // turn.
        if (mid_byte(H_BURST) == mid_byte(H_BURST_RELOAD)) {
            const bool second = (mid_body().flags & 0x40) != 0;
            mid_body().flags = static_cast<std::uint16_t>(mid_body().flags ^ 0x40);
            if (second)
                mid_turret_turn(reg_a5, H_T2_CODE, H_T2_DIR, H_T2_POINT, g_direction_sprites_c);
            else
                mid_turret_turn(reg_a5, H_T1_CODE, H_T1_DIR, H_T1_POINT, g_direction_sprites_c);
        }
    }
    if (mid_attack_allowed()) h_attack();
    h_draw();
}

void mid_tank_horizontal_b_first() { enemy_set_entity_count(0); }

void mid_tank_horizontal_b_start() {
    if (!mid_start(mid_tank_horizontal_b_entities, TEMPLATE_WORDS_1, mid_tank_horizontal_b_state.data(),
                   mid_tank_horizontal_b_state.size() - 1))
        return;
    const std::uint8_t user = arcade_byte_read(reg_a6, ENTITY_OWN);
    // A nonzero user byte puts the turret on the other side of the hull. This must come before
    // mid_turret_aim_start, which receives the turret point computed from the changed offset.
    if (user != 0) {
        arcade_byte_write(reg_a6, MID_E_ATTRIBUTES, B(arcade_byte_read(reg_a6, MID_E_ATTRIBUTES) | 0x40));
        arcade_word_write(reg_a5, HB_TURRET_SHORT, 0x0280);
    }
    if (ivory_crown_active()) {
        mid_byte_set(HB_SHOTS, 5);
        mid_byte_set(HB_SHOTS_RELOAD, 5);
    }
    mid_byte_set(HB_FIRE_COUNT, B(128 - g_rank_8_16));
    emerge_start(horizontal_b_parts, reg_a5, user);
    tread_start(horizontal_b_parts, reg_a5, 1);
    mid_turret_aim_start(reg_a5, HB_CODE, HB_DIR, hb_turret_point(), g_direction_sprites_a);
    mid_palettes_set(mid_tank_horizontal_b_palettes);
}

void mid_tank_horizontal_b() {
    std::uint32_t credit = 0;
    if (!tank_frame(mid_tank_horizontal_b_kind, horizontal_b_parts, reg_a5, credit)) return;
    if (credit != 0) {
        mid_kill_score(0x88, credit);
        sfx_explosion_air_large();
        wreck_at(mid_pair(-0x0200, 0), layer_draw_code());
        stars(horizontal_b_stars);
        const std::array<MidBlast, 2> blasts{{{13, -0x0400, 0, 0, 0, 0, 1, 0x400, false},
                                              {8, -0x0A00, 0, 0, 0, 0, 1, 0, false}}};
        for (const MidBlast& row : blasts) {
            // The rows are spawned one at a time because reg_a0 must still point to the new
            // explosion when its draw code is changed on the next line.
            mid_blast(row, true, MidPriority::layer_a);
            if (g_stage == 1) reinterpret_cast<Explosion*>(reg_a0)->draw_code = 8;
        }
        enemy_remove();
        return;
    }
    treads(horizontal_b_parts, reg_a5);
    if (mid_turns_allowed() && mid_countdown(HB_TURN)) {
        mid_byte_set(HB_TURN, mid_byte(HB_TURN_RELOAD));
        mid_turret_turn(reg_a5, HB_CODE, HB_DIR, hb_turret_point(), g_direction_sprites_a);
    }
    if (mid_attack_allowed()) hb_attack();
    enemy_variant_offset_a_get();
    const auto turret_short = static_cast<std::int16_t>(arcade_word_read(reg_a5, HB_TURRET_SHORT));
    // The sprite starts 0x0400 to the side of the turret point, so a short offset of -0x0280 draws
    // at -0x0680 and 0x0280 draws at -0x0180.
    mid_sprite(enemy_variant_offset_c_get, mid_pair(-0x01C0, turret_short - 0x0400), arcade_long_read(reg_a5, HB_CODE),
               0x0620);
}
