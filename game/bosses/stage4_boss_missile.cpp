// The stage-4 boss's sub-objects, started by its fire routines through spawn requests: the
// centre hatch's missile (kind 65), a breakable bullet that brakes while it spins, turns once
// toward its target player and speeds up again; and the cutter (kind 66), a blade that chases a
// point on a circle around the boss's core, hands its damage to the boss and obeys the boss's
// signals (leave, rage, rotation pulses, explode).
#include <array>
#include <cstdlib>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/breakable_bullets.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/stage4_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

// The enemy bullets' attribute byte of each of the 32 looks.
extern const std::array<std::uint16_t, 32> D_0024EEF0;

namespace {

// The two masks are complements: 0x5C picks the hit bits out of an entity's flag byte and 0xA3
// keeps the rest, so clearing hits leaves the other flags alone. Change one and the other must
// follow.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
// Entities here take damage by counting hp down from this value, so one frame's damage is 0x7FFF -
// hp, and hp must be put back to it after each hit is read.
constexpr std::int16_t ACCUMULATOR_FULL = 0x7FFF;

using Template = std::array<std::uint16_t, 14>;
constexpr std::uint16_t w(int v) { return static_cast<std::uint16_t>(v); }

const std::array<Template, 1> stage4_boss_missile_start_table{{
    {0x8001, w(-1024), w(-512), 0, 0x01B8, 0x0410, 0x0080, 0x0080, 0x0080, 0x0080, 0x7FFF, 0, arcade_byte_pair(26, 0), 0},
}};
const std::array<Template, 5> stage4_boss_cutter_start_table{{
    {0x8000, 0, 0, 0, 0x01B8, 0x0410, 0x0200, 0x0100, 0x0100, 0x0100, 0x7FFF, 0, arcade_byte_pair(26, 0), 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

EnemyEntity& self(std::size_t i = 0) { return reinterpret_cast<EnemyEntity*>(reg_a6)[i]; }
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t pair_of(const EnemyEntity& e) { return pair(e.y, e.x); }

// Calls that keep the kind's registers.
void call_kept(Routine routine) {
    // Just these two registers are restored. reg_d0 to reg_d6 and cond_flag come back as the
    // routine left them, which is how callers here read its results.
    std::uint8_t *const a5 = reg_a5, *const a6 = reg_a6;
    routine();
    reg_a5 = a5;
    reg_a6 = a6;
}
void init_entities(const void* templates) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<void*>(templates));
    call_kept(enemy_init_entities);
}
void remove_self() { call_kept(enemy_remove); }
bool off_after_entered(std::uint8_t* entered) {
    call_kept(entity_check_bounds);
    // Leaving the bounds counts only after the entity has been inside them once, so one started
    // outside lives until it has come in and gone out again.
    if (cond_flag != 0) return *entered != 0;
    *entered = 1;
    return false;
}
std::uint8_t speed_of(const EnemyEntity& e) { return arcade_byte_read(&e, ENTITY_SPEED); }
std::uint8_t heading_of(const EnemyEntity& e) { return arcade_byte_read(&e, ENTITY_DIRECTION); }
void speed_set(EnemyEntity& e, std::uint8_t v) { arcade_byte_write(&e, ENTITY_SPEED, v); }
void heading_set(EnemyEntity& e, std::uint8_t v) { arcade_byte_write(&e, ENTITY_DIRECTION, v); }

void sprite_at(Routine call, std::uint32_t at, std::uint32_t code, std::uint16_t size, std::uint16_t attribute) {
    reg_d1 = at;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = attribute;
    call_kept(call);
}

// ---- missile: slot bytes after the request words
constexpr std::size_t M_PHASE = 28, M_ENTERED = 29, M_STEP_PERIOD = 30, M_STEP_COUNT = 31, M_FRAME = 32;
std::uint8_t mb(std::size_t o) { return arcade_byte_read(reg_a5, o); }
void mb_set(std::size_t o, std::uint8_t v) { arcade_byte_write(reg_a5, o, v); }

// Counts down and reloads from the period: with period P it is true once in P + 1 calls, and with
// period 0 on every call.
bool speed_step() {
    if (mb(M_STEP_COUNT) != 0) {
        mb_set(M_STEP_COUNT, static_cast<std::uint8_t>(mb(M_STEP_COUNT) - 1));
        return false;
    }
    mb_set(M_STEP_COUNT, mb(M_STEP_PERIOD));
    return true;
}

// The picture of look k (0 to 31): the attribute byte and the sprite entry through the enemy
// bullets' look tables; a look without a list names no picture.
bool missile_look(std::size_t k, std::uint16_t& attribute, std::uint32_t& code) {
    k &= 31;
    // The high byte comes from the look and the low byte from the entity's colour word, so all 32
    // looks share the missile's palette.
    attribute = static_cast<std::uint16_t>((D_0024EEF0[k] & 0xFF) << 8 | (self().colour & 0xFF));
    // The table gives a byte offset into a list of four-byte links, hence the division by 4. An
    // offset past the list, a zero link or one that decodes to null leaves the missile undrawn for
    // the frame, while its movement goes on.
    const std::size_t at = D_0024EC80[4 * k] / 4u;
    if (at >= D_0024EBC0.size()) return false;
    const std::uint32_t link = arcade_long_get(D_0024EBC0[at]);
    if (link == 0) return false;
    const auto* entry = static_cast<const std::uint16_t*>(pc_arcade_address_decode(link));
    if (entry == nullptr) return false;
    code = static_cast<std::uint32_t>(entry[0]) << 16 | entry[1];
    return true;
}

}  // namespace

// The count is one less than the number of template records: 0 with the missile's single record, 4
// with the cutter's five.
void stage4_boss_missile_first() { enemy_set_entity_count(0); }

void stage4_boss_missile_start() {
    const std::uint16_t y = arcade_word_read(reg_a5, 22), x = arcade_word_read(reg_a5, 24),
                        motion = arcade_word_read(reg_a5, 26);
    init_entities(stage4_boss_missile_start_table.data());
    EnemyEntity& e = self();
    e.y = static_cast<std::int16_t>(y);
    e.x = static_cast<std::int16_t>(x);
    // The motion word is split by byte: 0x1408 gives speed 20 and heading 8 of 64.
    speed_set(e, static_cast<std::uint8_t>(motion >> 8));
    heading_set(e, static_cast<std::uint8_t>(motion));
    // With period and count both 0 the braking takes one speed unit per frame, so a start speed of
    // 20 is used up on the 20th frame. The request's speed must be at least 1, because the main
    // routine subtracts before it tests for zero.
    for (const std::size_t o : {M_PHASE, M_ENTERED, M_STEP_PERIOD, M_STEP_COUNT}) mb_set(o, 0);
    // The picture starts out facing along the heading; from then on M_FRAME turns on its own while
    // the heading stays put.
    mb_set(M_FRAME, static_cast<std::uint8_t>(motion));
}

// Runs removal tests, hits, bounds, velocity, phase and drawing in that order. The velocity call
// comes before the phase step, so a changed speed or heading counts from the next frame. Each
// removal returns at once, since the entity must not be used afterwards.
void stage4_boss_missile() {
    EnemyEntity& e = self();
    if (g_no_enemy_bullets != 0) return remove_self();
    // The hit bits are copied before they are cleared, because breakable_bullet_check needs them
    // in reg_d1 further down. It is called on frames without a hit as well, with 0.
    const std::uint8_t hits = entity_flag_byte(&e) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
        e.hp = ACCUMULATOR_FULL;
    }
    if (ivory_crown_active() && g_enemy_signal_5 != 0) return remove_self();
    reg_d1 = hits;
    call_kept(breakable_bullet_check);
    if (cond_flag != 0) return remove_self();
    // The flag lives in the slot in arcade byte order, so it goes through a local copy and is
    // written back before the result is acted on.
    std::uint8_t entered = mb(M_ENTERED);
    const bool gone = off_after_entered(&entered);
    mb_set(M_ENTERED, entered);
    if (gone) return remove_self();
    call_kept(entity_velocity);
    if (mb(M_PHASE) == 0) {
        // While braking, the picture turns 4 of 64 steps a frame, a full turn in 16 frames,
        // without touching the heading.
        mb_set(M_FRAME, static_cast<std::uint8_t>((mb(M_FRAME) + 4) & 0x3F));
        if (speed_step()) speed_set(e, static_cast<std::uint8_t>(speed_of(e) - 1));
        if (speed_of(e) == 0) {
            mb_set(M_PHASE, 1);
            // Phase 1 also steps on every frame, so the missile climbs from 0 to 36 in 36 frames.
            mb_set(M_STEP_PERIOD, 0);
            mb_set(M_STEP_COUNT, 0);
            call_kept(direction_to_target_player);
            const auto d = static_cast<std::uint8_t>(reg_d1 & 0x3F);
            // With cond_flag set the direction is not used and the missile speeds up again along
            // its old heading. In both cases the picture then snaps from its spin to the heading,
            // and it is not aimed a second time.
            if (cond_flag == 0) heading_set(e, d);
            mb_set(M_FRAME, heading_of(e) & 0x3F);
        }
    } else if (speed_step() && speed_of(e) < 36) {
        speed_set(e, static_cast<std::uint8_t>(speed_of(e) + 1));
    }
    std::uint16_t attribute = 0;
    std::uint32_t code = 0;
    // Rounds 64 directions to 32 looks: frames 3 and 4 both give look 2, and frame 63 wraps to
    // look 0.
    if (missile_look(((mb(M_FRAME) + 1u) & 0x3E) / 2, attribute, code)) {
        reg_d6 = 0xF800F800;
        // The offset is taken from the packed pair as one 32-bit subtraction, so a short
        // coordinate below 0x200 borrows one unit from the long one.
        sprite_at(sprite_draw_with_bullets_zoom, pair_of(e) - 0x01FF0200u, code, 0x0210, attribute);
    }
}

// ---- cutter
namespace {

// The cutter's state in its unseen entities 1 to 3, by (entity, byte offset after the position).
struct Field {
    // Names a place in the cutter's spare entities. It doesn't record the width: a field must be
    // used through b and b_set, or through wd, ws and w_set, as its spacing to the next offset
    // allows. A word access to a byte field would also hit its neighbour.
    std::size_t entity, offset;
};
constexpr Field ORBIT{1, 6}, ROTATION{1, 8}, TARGET_ROTATION{1, 10}, ROT_PERIOD{1, 12}, ROT_COUNT{1, 13},
    SAVED_ROTATION{1, 14}, REVERSED{1, 16}, QUIET{1, 18}, ORDER{1, 19}, OUT{1, 20}, RADIUS{1, 21},
    CENTRE_OFFSET{1, 22}, ENTERED{1, 24}, LEAVING{1, 25}, LEAVE_TIMER{1, 26}, FROZEN_Y{1, 28}, FROZEN_X{1, 30},
    RADIUS_PHASE{2, 6}, SHOT_PERIOD{2, 7}, SHOT_COUNT{2, 8}, BURST_SIZE{2, 9}, SHOTS_LEFT{2, 10},
    BURST_DIRECTION{2, 11}, PUMP_STATE{2, 12}, PUMP_RELOAD{2, 14}, PUMP_COUNT{2, 15}, PUMP_STEP_PERIOD{2, 16},
    PUMP_STEP_COUNT{2, 17}, PUMP_STEP{2, 18}, PULSE_PERIOD{2, 19}, PULSE_STATE{2, 20}, PULSE_STEP{2, 22},
    PULSE_COUNT{2, 24}, AIM_PERIOD{2, 25}, PULSE_LIMIT{2, 26}, AIM_COUNT{2, 28}, FRAME_PERIOD{2, 29},
    FRAME_INDEX{2, 30}, FRAME_COUNT{3, 6}, FLASH_MASK{3, 7}, NORMAL_PALETTE{3, 8};

std::uint8_t b(Field f) { return arcade_byte_read(&self(f.entity), f.offset); }
void b_set(Field f, std::uint8_t v) { arcade_byte_write(&self(f.entity), f.offset, v); }
std::uint16_t wd(Field f) { return arcade_word_read(&self(f.entity), f.offset); }
std::int16_t ws(Field f) { return static_cast<std::int16_t>(wd(f)); }
void w_set(Field f, int v) { arcade_word_write(&self(f.entity), f.offset, static_cast<std::uint16_t>(v)); }

const std::array<std::uint32_t, 8> stage4_boss_cutter_table{0x1D42, 0x1D43, 0x1D44, 0x1D45,
                                                            0x1D46, 0x1D47, 0x1D48, 0x1D49};
// (distance bound, speed): (64, 1), (128, 2), then from (192, 4) every 64 more 2 more, up to
// (1536, 46); the end mark -1.
constexpr std::array<std::int16_t, 2 * 24 + 1> make_speeds() {
    std::array<std::int16_t, 2 * 24 + 1> t{};
    t[0] = 64, t[1] = 1, t[2] = 128, t[3] = 2;
    for (int i = 0; i < 22; ++i) t[4 + 2 * i] = static_cast<std::int16_t>(192 + 64 * i), t[5 + 2 * i] = static_cast<std::int16_t>(4 + 2 * i);
    t[48] = -1;
    return t;
}
constexpr auto stage4_boss_cutter_table_2 = make_speeds();
static_assert(stage4_boss_cutter_table_2[46] == 1536 && stage4_boss_cutter_table_2[47] == 46);

// Takes the first bound not below the distance, so the blade slows as it nears its point: distance
// 200 falls under bound 256 and gives speed 6. Beyond 1536 it is 64.
std::uint8_t chase_speed(std::uint16_t distance) {
    for (std::size_t i = 0; stage4_boss_cutter_table_2[i] != -1; i += 2)
        if (stage4_boss_cutter_table_2[i] >= static_cast<std::int16_t>(distance)) return static_cast<std::uint8_t>(stage4_boss_cutter_table_2[i + 1]);
    return 64;
}

// The boss's entity 0 through the request's link; null when the link names nothing.
EnemyEntity* boss() {
    return static_cast<EnemyEntity*>(pc_arcade_address_decode(arcade_long_read(reg_a5, 28)));
}
// ORBIT holds the angle in sixteenths of a Direction256 step, 0 to 4095. A ROTATION of 16 thus
// moves one direction step per frame and goes round in 256 frames.
std::uint8_t orbit_direction() { return static_cast<std::uint8_t>(wd(ORBIT) / 16); }

// The offset from the centre of a point at `radius` toward `direction`, eight times the velocity.
std::uint32_t orbit_offset(std::uint8_t radius, std::uint8_t direction) {
    std::uint8_t *const a5 = reg_a5, *const a6 = reg_a6;
    reg_d0 = radius;
    reg_d1 = direction;
    velocity_from_dir256();
    reg_a5 = a5;
    reg_a6 = a6;
    return pair(8 * static_cast<std::int16_t>(reg_w(reg_d2)), 8 * static_cast<std::int16_t>(reg_w(reg_d3)));
}

void cutter_shot(Routine entry, std::int16_t speed, std::uint8_t direction) {
    // The cast to 16 bits keeps a negative speed inside the high half: -6 with bullet type 7
    // becomes 0xFFFA0007.
    reg_d0 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16 | 7;
    reg_d1 = direction;
    reg_d2 = pair_of(self());
    reg_d3 = 0;
    reg_d4 = 0;
    call_kept(entry);
}

// The cutter's version of speed_step, on any pair of byte fields: a shot period of 2 is due on
// every third call.
bool count_due(Field count, Field period) {
    if (b(count) != 0) {
        b_set(count, static_cast<std::uint8_t>(b(count) - 1));
        return false;
    }
    b_set(count, b(period));
    return true;
}

// Normal fire is a burst of four in one direction, while a leaving cutter fires two-way shots on
// every fourth game frame. Nothing is fired before the blade is out.
void cutter_fire() {
    if (b(OUT) == 0) return;
    if (b(LEAVING) != 0) {
        if ((g_game_frame & 3) != 0) return;
        if (b(RADIUS_PHASE) == 1) {
            // While the circle grows, shots go back toward its centre, half a turn from the orbit
            // direction. They stop at a long coordinate of 0x600 or less and for QUIET cutters.
            if (self().y > 0x600 && b(QUIET) == 0)
                cutter_shot(bullet_fire256_2way, -6, static_cast<std::uint8_t>(orbit_direction() - 128));
        } else {
            cutter_shot(bullet_fire256_2way, 0, orbit_direction());
        }
        return;
    }
    if (b(SHOTS_LEFT) == 0) {
        // Bursts start on game frames divisible by 32, which keeps the cutters in step with each
        // other. The direction is stored then, so the four shots follow one line while the blade
        // moves on. With the count starting at 2 they leave on frames 2, 5, 8 and 11 of the burst.
        if ((g_game_frame & 0x1F) != 0) return;
        b_set(SHOTS_LEFT, b(BURST_SIZE));
        b_set(BURST_DIRECTION, orbit_direction());
    }
    if (!count_due(SHOT_COUNT, SHOT_PERIOD)) return;
    cutter_shot(bullet_fire256_fast, 0, b(BURST_DIRECTION));
    b_set(SHOTS_LEFT, static_cast<std::uint8_t>(b(SHOTS_LEFT) - 1));
}

// Moves the radius between 32 and 96 in rage. After a wait of 65 calls it changes by one every
// second call; at either end the step's sign flips and the wait begins again.
void rage_pump() {
    if (wd(PUMP_STATE) == 0) {
        if (!count_due(PUMP_COUNT, PUMP_RELOAD)) return;
        w_set(PUMP_STATE, 1);
    }
    if (!count_due(PUMP_STEP_COUNT, PUMP_STEP_PERIOD)) return;
    const auto step = static_cast<std::int8_t>(b(PUMP_STEP));
    b_set(RADIUS, static_cast<std::uint8_t>(b(RADIUS) + step));
    if ((step >= 0 && b(RADIUS) > 95) || (step < 0 && b(RADIUS) <= 32)) {
        b_set(PUMP_STEP, static_cast<std::uint8_t>(-step));
        w_set(PUMP_STATE, 0);
    }
}

// Swings the target rotation through zero to the other side, one step every five calls. State 0
// waits for the boss's signal, state 1 slows the turn to 4 or less, and state 2 carries on past
// zero to the limit. ROTATION itself follows in the main routine.
void rage_pulse() {
    if (wd(PULSE_STATE) == 0) {
        if (g_enemy_signal_d == 0) return;
        w_set(PULSE_STATE, 1);
    }
    if (!count_due(PULSE_COUNT, PULSE_PERIOD)) return;
    w_set(TARGET_ROTATION, ws(TARGET_ROTATION) - ws(PULSE_STEP));
    if (wd(PULSE_STATE) == 1) {
        if (ws(TARGET_ROTATION) <= 4) {
            w_set(PULSE_STATE, 2);
            // The long count holds the slow turn for 96 calls before state 2 takes its first step;
            // after that the normal period is back.
            b_set(PULSE_COUNT, 95);
        }
    } else if (std::abs(ws(TARGET_ROTATION)) >= ws(PULSE_LIMIT)) {
        w_set(PULSE_STATE, 0);
        // Each pulse runs opposite to the last and a little further: the first ends at -10, the
        // next at 12, then -14 and 16, and from there the limit stays at 16. Starting from a
        // negative target, state 1 is over after one step.
        w_set(PULSE_STEP, -ws(PULSE_STEP));
        if (ws(PULSE_LIMIT) != 16) w_set(PULSE_LIMIT, ws(PULSE_LIMIT) + 2);
    }
}

// Cutters of orders 112 and 113 act as markers: they post their orbit directions in the high and
// low byte of g_enemy_signal_6 on each call and don't shoot. The others aim from those two bytes
// on every seventh call.
void rage_fire() {
    const std::uint8_t order = b(ORDER);
    const std::uint8_t d = orbit_direction();
    if (order == 112) g_enemy_signal_6 = static_cast<std::uint16_t>((g_enemy_signal_6 & 0x00FF) | d << 8);
    if (order == 113) g_enemy_signal_6 = static_cast<std::uint16_t>((g_enemy_signal_6 & 0xFF00) | d);
    if (!count_due(AIM_COUNT, AIM_PERIOD) || order == 112 || order == 113 || b(OUT) == 0) return;
    const auto h = static_cast<std::uint8_t>(g_enemy_signal_6 >> 8), l = static_cast<std::uint8_t>(g_enemy_signal_6);
    struct Aim {
        std::uint8_t base;
        int add;
        bool two_way;
    };
    Aim aim{l, -128, false};
    switch (order) {
    // Adding 128 would point straight opposite the marker, so these offsets spread the shots
    // around that line. With h = 64 the opposite is 192, and orders 0 to 3 fire at 176, 188, 196
    // and 208; orders 4 to 7 do the same from l.
    case 0: aim = {h, 112, true}; break;
    case 1: aim = {h, 124, false}; break;
    case 2: aim = {h, -124, false}; break;
    case 3: aim = {h, -112, true}; break;
    case 4: aim = {l, 112, true}; break;
    case 5: aim = {l, -132, false}; break;
    case 6: aim = {l, -124, false}; break;
    case 7: aim = {l, -112, true}; break;
    default: aim = order >= 128 ? Aim{h, -128, false} : Aim{l, -128, false}; break;
    }
    cutter_shot(aim.two_way ? bullet_fire256_2way : bullet_fire256_fixed, -3, static_cast<std::uint8_t>(aim.base + aim.add));
}

void cutter_leave_step() {
    if (wd(LEAVE_TIMER) != 0) {
        w_set(LEAVE_TIMER, wd(LEAVE_TIMER) - 1);
        // The step that brings the timer to 0 falls through and restores the saved rotation. Later
        // calls find 0 and do nothing, so this happens once.
        if (wd(LEAVE_TIMER) != 0) return;
        w_set(ROTATION, ws(SAVED_ROTATION));
        w_set(TARGET_ROTATION, ws(SAVED_ROTATION));
        b_set(RADIUS_PHASE, 0);
    }
}

// The radius after the leave timer: false when the cutter is gone.
bool cutter_radius_step() {
    if (b(LEAVING) == 0 || wd(LEAVE_TIMER) != 0) return true;
    if (b(RADIUS_PHASE) == 0) {
        // The circle closes by one a frame down to 8, then opens by two a frame, beginning on the
        // very frame that reaches 8.
        b_set(RADIUS, static_cast<std::uint8_t>(b(RADIUS) - 1));
        if (b(RADIUS) > 8) return true;
        b_set(RADIUS, 8);
        b_set(RADIUS_PHASE, 1);
    }
    // The sum is an int so that passing 255 can be seen: 254 + 2 is 256 and ends the cutter, where
    // a byte would wrap to 0.
    const int grown = b(RADIUS) + 2;
    if (grown > 255) return false;
    b_set(RADIUS, static_cast<std::uint8_t>(grown));
    return true;
}

}  // namespace

void stage4_boss_cutter_first() { enemy_set_entity_count(4); }

void stage4_boss_cutter_start() {
    const std::uint16_t motion = arcade_word_read(reg_a5, 26), launch = arcade_word_read(reg_a5, 32);
    init_entities(stage4_boss_cutter_start_table.data());
    EnemyEntity& e = self();
    speed_set(e, 0);
    const auto rotation = static_cast<std::int8_t>(motion >> 8);
    const auto start = static_cast<std::uint8_t>(motion);
    b_set(ORDER, static_cast<std::uint8_t>(launch));
    w_set(ROTATION, rotation);
    w_set(TARGET_ROTATION, rotation);
    w_set(SAVED_ROTATION, rotation);
    w_set(REVERSED, rotation < 0 ? 1 : 0);
    // The mask ignores bit 5, so starts 0x45, 0x65, 0x9B and 0xBB are quiet, and 16 too. QUIET
    // only matters while the leaving circle grows.
    b_set(QUIET, ((start & 0xDF) == 0x45 || (start & 0xDF) == 0x9B || start == 16) ? 1 : 0);
    // A start direction of 64 becomes 1024 in the sixteenths that ORBIT counts.
    w_set(ORBIT, start * 16);
    b_set(RADIUS, static_cast<std::uint8_t>(launch >> 8));
    b_set(ENTERED, 0);
    b_set(LEAVING, 0);
    b_set(OUT, 0);
    b_set(SHOT_PERIOD, 2), b_set(SHOT_COUNT, 2), b_set(BURST_SIZE, 4);
    b_set(PUMP_RELOAD, 64), b_set(PUMP_COUNT, 64), b_set(PUMP_STEP_PERIOD, 1), b_set(PUMP_STEP_COUNT, 1);
    b_set(PUMP_STEP, 1);
    w_set(PULSE_STEP, 1);
    b_set(PULSE_PERIOD, 4), b_set(PULSE_COUNT, 4);
    w_set(PULSE_LIMIT, 10);
    b_set(AIM_PERIOD, 6), b_set(AIM_COUNT, 6);
    b_set(FLASH_MASK, 0x0C), b_set(NORMAL_PALETTE, 19);
    const EnemyEntity* const body = boss();
    // The start needs the core's position, so a cutter whose link decodes to null removes itself
    // here, and the main routine repeats the test each frame.
    if (body == nullptr) return remove_self();
    const EnemyEntity& core = body[S4_CORE];
    // The first place on the orbit, each coordinate from the core's own: long + 8 l - 0x2000,
    // short + 8 s (the chase target of every later frame is the centre + (8 l, 8 s) as one long).
    const CoordPair at = coord_pair_add_halves(pair(core.y - 0x2000, core.x), orbit_offset(b(RADIUS), orbit_direction()));
    e.y = static_cast<std::int16_t>(coord_pair_y(at));
    e.x = static_cast<std::int16_t>(coord_pair_x(at));
    // Must match the 0x2000 used for the first place above, or the blade would begin off its
    // circle and have to chase it.
    w_set(CENTRE_OFFSET, 0x2000);
    w_set(FRAME_INDEX, 0);
    b_set(FRAME_PERIOD, 0), b_set(FRAME_COUNT, 0);
}

void stage4_boss_cutter() {
    EnemyEntity& e = self();
    const std::uint8_t order = b(ORDER);
    if (ivory_crown_active() && g_enemy_signal_e == 2 && order == 255) return remove_self();
    if (g_enemy_signal_c != 0) {
        // The shared damage is wiped along with the blades, so a hit taken just before the signal
        // isn't passed on. A cutter that is not yet out goes without an explosion.
        g_enemy_signal_8 = 0;
        g_enemy_signal_9 = 0;
        if (b(OUT) != 0) stage4::explosion_at(2, pair_of(e), 16, heading_of(e), speed_of(e), 0);
        return remove_self();
    }
    const std::uint8_t hits = entity_flag_byte(&e) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
        reg_d1 = hits;
        call_kept(score_add_no_chain);
        const auto d = static_cast<std::int16_t>(ACCUMULATOR_FULL - e.hp);
        // Only the largest damage is kept, not the sum, and the hit bits go with it: hits of 5 and
        // 9 leave 9 with the second one's bits.
        if (d > static_cast<std::int16_t>(g_enemy_signal_8)) {
            g_enemy_signal_8 = static_cast<std::uint16_t>(d);
            g_enemy_signal_9 = hits;
        }
        e.hp = ACCUMULATOR_FULL;
        // Toggles the palette on each hit frame, 19 to 31 and back to 19 if the next frame is a
        // hit too. The first frame without a hit restores the normal one.
        e.colour = static_cast<std::uint16_t>(e.colour ^ b(FLASH_MASK));
    } else {
        e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | b(NORMAL_PALETTE));
    }
    if (b(LEAVING) != 0) {
        // One unsigned compare covers both sides: x from -1023 to 15359 passes, and anything lower
        // wraps to a large value.
        if (static_cast<std::uint16_t>(e.x + 1023) > 16382) return remove_self();
        std::uint8_t entered = b(ENTERED);
        const bool gone = off_after_entered(&entered);
        b_set(ENTERED, entered);
        if (gone) return remove_self();
    }
    EnemyEntity* const body = boss();
    if (body == nullptr) return remove_self();
    // Stopping the enemies freezes movement, orbit and fire; hits above and the drawing below
    // still run.
    if (g_enemies_stopped == 0) {
        std::uint32_t centre;
        if (b(LEAVING) != 0) {
            // A leaving cutter circles the stored point instead of the core, and that point has to
            // be shifted with the side scroll to stay in place on the ground.
            w_set(FROZEN_X, ws(FROZEN_X) - g_side_scroll_step);
            centre = pair(ws(FROZEN_Y), ws(FROZEN_X));
        } else {
            centre = pair(body[S4_CORE].y - ws(CENTRE_OFFSET), body[S4_CORE].x);
        }
        const CoordPair target = coord_pair_add(centre, orbit_offset(b(RADIUS), orbit_direction()));
        reg_set_w(reg_d0, static_cast<std::uint16_t>(e.y));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(e.x));
        reg_set_w(reg_d2, static_cast<std::uint16_t>(target >> 16));
        reg_set_w(reg_d3, static_cast<std::uint16_t>(target));
        call_kept(direction256_between);
        heading_set(e, reg_b(reg_d1));
        // The direction call returns its result in reg_d1, over one of its inputs, so all four are
        // loaded again for the distance.
        reg_set_w(reg_d0, static_cast<std::uint16_t>(e.y));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(e.x));
        reg_set_w(reg_d2, static_cast<std::uint16_t>(target >> 16));
        reg_set_w(reg_d3, static_cast<std::uint16_t>(target));
        call_kept(distance_between);
        speed_set(e, chase_speed(reg_w(reg_d0)));
        call_kept(entity_advance256);
        // The mask wraps both ways: 0 with rotation -8 becomes 4088, direction 255.
        w_set(ORBIT, (wd(ORBIT) + ws(ROTATION)) & 0xFFF);
        if (b(ROT_COUNT) != 0) {
            b_set(ROT_COUNT, static_cast<std::uint8_t>(b(ROT_COUNT) - 1));
        } else {
            b_set(ROT_COUNT, b(ROT_PERIOD));
            if (ws(ROTATION) != ws(TARGET_ROTATION))
                w_set(ROTATION, ws(ROTATION) + (ws(ROTATION) < ws(TARGET_ROTATION) ? 1 : -1));
        }
        const std::uint8_t od = orbit_direction();
        // The blade comes out when its orbit passes direction 0; until then it is hidden and holds
        // its fire. Directions 255, 0 and 1 span 48 of ORBIT's units, so a rotation of up to 48 a
        // frame cannot jump over them.
        if (b(OUT) == 0 && (od == 255 || od <= 1)) {
            b_set(OUT, 1);
            e.flags = 0xA001;
            e.hp = ACCUMULATOR_FULL;
            auto* const offsets = reinterpret_cast<std::uint8_t*>(&body[S4_OFFSETS]);
            // Tells the boss that one more blade is out. OUT is set first and not cleared again,
            // so each cutter counts once.
            arcade_word_write(offsets, S4_CUTTER_COUNTER,
                              static_cast<std::uint16_t>(arcade_word_read(offsets, S4_CUTTER_COUNTER) + 1));
        }
        // Runs before the leave signal is looked at, so the timer set below is first counted down
        // on the next frame.
        if (b(LEAVING) != 0) {
            cutter_leave_step();
            if (!cutter_radius_step()) return remove_self();
        }
        if (b(LEAVING) == 0 && g_enemy_signal_e == 1) {
            b_set(LEAVING, 1);
            w_set(SAVED_ROTATION, ws(ROTATION));
            // Both are zeroed: with the target left alone, the rotation would creep back up during
            // the pause.
            w_set(ROTATION, 0);
            w_set(TARGET_ROTATION, 0);
            w_set(LEAVE_TIMER, 96);
            // Stored without CENTRE_OFFSET, so from the next frame the circle lies around the
            // core's own place and the blade chases across to it.
            w_set(FROZEN_Y, body[S4_CORE].y);
            w_set(FROZEN_X, body[S4_CORE].x);
            cutter_fire();
        } else if (g_enemy_signal_e == 2) {
            // Cutters that started with a negative rotation keep circling in the rage but don't
            // pump, pulse or fire.
            if (ws(REVERSED) == 0) {
                rage_pump();
                rage_pulse();
                rage_fire();
            }
        } else {
            cutter_fire();
        }
    }
    if (b(FRAME_COUNT) != 0) {
        b_set(FRAME_COUNT, static_cast<std::uint8_t>(b(FRAME_COUNT) - 1));
    } else {
        b_set(FRAME_COUNT, b(FRAME_PERIOD));
        // The index moves in steps of 4 and wraps at 32, giving pictures 0 to 7; with a period of
        // 0 the blade makes its cycle in eight frames.
        w_set(FRAME_INDEX, (wd(FRAME_INDEX) + 4) & 0x1F);
    }
    // The two marker cutters still move and count as out, but are not drawn.
    if (b(OUT) == 0 || order == 112 || order == 113) return;
    sprite_at(b(RADIUS_PHASE) == 1 ? sprite_draw_with_bullets : sprite_draw_layer3, pair_of(e) - 0x05FF0400u,
              stage4_boss_cutter_table[(wd(FRAME_INDEX) / 4) & 7], 0x0620, e.colour);
}
