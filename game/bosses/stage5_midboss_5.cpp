/*
 * Runs the carrier one frame at a time as small state machines whose variables sit in the slot
 * (reg_a5) and in the entities behind the body (reg_a6). The main routine takes hits first, then
 * advances either the dying sequence or the current move and the two launcher groups, and draws
 * last. Moves hand over to one another through set_move and switch the launchers on and off by
 * their enable words. Missiles and drones are only requested here, with a packed start position
 * and one extra word. Many helpers take their arguments in the shared registers, so those are
 * loaded just before the call.
 */
#include "game/bosses/stage5_midboss_5.hpp"

#include "game/bosses/midboss_explode.hpp"
#include "game/bosses/stage5_midboss_5_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

using namespace stage5_midboss5_local;

// Indexed by the move type, so the order must match the S5MB5_ move constants. The null entry
// keeps S5MB5_AWAY at index 7.
const std::array<Routine, 8> stage5_midboss5_move_routines{
    stage5_midboss5_move_arrive,          stage5_midboss5_move_between_points,
    stage5_midboss5_move_launch_drones,   stage5_midboss5_move_after_drones,
    stage5_midboss5_move_launch_spin_drones, stage5_midboss5_move_after_spin_drones,
    nullptr,                              stage5_midboss5_move_away,
};

// The start position is packed, long coordinate in the high word and short in the low.
// spawn_request_add takes the kind in reg_d0 and leaves the new request in reg_a0, which the three
// writes then fill. The register image is restored at the end, so a caller can request twice in a
// row without reloading its own registers.
void stage5_midboss5_local::request(std::uint8_t kind, std::uint32_t where, std::uint16_t word) {
    const RegisterImage kept;
    reg_set_w(reg_d0, kind);
    spawn_request_add();
    arcade_word_write(reg_a0, S5MB5_REQUEST_LONG, static_cast<std::uint16_t>(where >> 16));
    arcade_word_write(reg_a0, S5MB5_REQUEST_SHORT, static_cast<std::uint16_t>(where));
    arcade_word_write(reg_a0, S5MB5_REQUEST_WORD, word);
    kept.restore();
}

// Starts an explosion of the given kind on the body. The spawn leaves the explosion in reg_a0, so
// its fields must be filled before the registers are restored.
void stage5_midboss5_local::explosion_here(std::uint16_t kind) {
    const RegisterImage kept;
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = body().y;
    x.x = body().x;
    x.draw_code = MIDBOSS_EXPLOSION_PRIORITY;
    kept.restore();
}

namespace {

// The palette byte of an entity (the low byte of word 14) and the attribute byte of an explosion
// (the high byte of its attribute word).
constexpr std::size_t TEMPLATE_WORDS = 14, ENTITIES = 5, PALETTE_BYTE = 28;
// HITTABLE includes the PRESENT bit, so replacing it with plain PRESENT ends hit detection without
// dropping the entity. HIT_BITS all lie in the high byte, which is why hits() shifts them down by
// 8 to get the credit.
constexpr std::uint16_t PRESENT = 0x8000, HITTABLE = 0xA001, HIT_BITS = 0x5C00;
// XOR with the mask swaps palette 18 with 31 (0x12 ^ 0x0D = 0x1F), so a run of hit frames
// alternates between the two.
constexpr std::uint8_t BODY_PALETTE = 18, FLASH_MASK = 0x0D;
// At 64 a frame the hull needs 24 frames to open or close (0x600 / 64).
constexpr std::uint16_t HULL_OPEN = 0x600, HULL_STEP = 64;

// Entity 1: the move.
constexpr std::size_t POINT = 10, DRONE_DIRECTION_1 = 12, DRONE_DIRECTION_2 = 13, PAIRS = 14, SPIN_PHASE = 15,
                      SPIN_INDEX = 16, SPIN_COUNT = 17, TIMER = 18, SLOW_RELOAD = 20, SLOW_COUNT = 21;
// Entities 2 (small) and 3 (large): the launchers.
constexpr std::size_t ENABLE = 6, LEFT_KICK = 8, RIGHT_KICK = 10, LAUNCH_STATE = 12, LARGE_RELOAD = 14,
                      LARGE_COUNT = 15;
// Entity 4: the dying.
constexpr std::size_t STAGE = 6, X_RELOAD = 8, X_COUNT = 9, ROW = 10, PASSES = 12, CREDIT = 14;
constexpr std::size_t MOVE = 1, SMALL = 2, LARGE = 3, DYING = 4;

// Templates in the 14-word form: flag word, then entity words 3 to 15 (bytes 6 to 31).
constexpr std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES> make_carrier() {
    // Zero is the default for every word, so the rows after the body need only their flag word and
    // the few values set below.
    std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES> t{};
    const std::uint16_t body_row[TEMPLATE_WORDS] = {PRESENT, 0,      0,      0,      0, 0,           0x1000,
                                                    0xB00,   0xE00,  0xE00,  0x7FFF, 0, BODY_PALETTE, 0};
    for (std::size_t w = 0; w < TEMPLATE_WORDS; ++w) t[w] = body_row[w];
    for (std::size_t e = 1; e < ENTITIES; ++e) t[e * TEMPLATE_WORDS] = PRESENT;
    // Word k of an entity sits at byte 2k, template word k - 2 of the row.
    t[SMALL * TEMPLATE_WORDS + PALETTE_BYTE / 2 - 2] = BODY_PALETTE;
    t[LARGE * TEMPLATE_WORDS + PALETTE_BYTE / 2 - 2] = BODY_PALETTE;
    // The count starts equal to its reload, so the first dying blast also waits its turn; the row
    // list is then run for two passes.
    t[DYING * TEMPLATE_WORDS + X_RELOAD / 2 - 2] = arcade_byte_pair(8, 8);
    t[DYING * TEMPLATE_WORDS + PASSES / 2 - 2] = 2;
    return t;
}
constexpr auto stage5_midboss5_start_table_5 = make_carrier();
// These six words line up with slot bytes 22 to 33: layer and leaving bytes, alternation, hit
// points (high word first, 0x0001 then 0x2000), hull and launchers-stopped. Moving one of those
// offsets means changing this list too.
constexpr std::array<std::uint16_t, 6> stage5_midboss5_start_table_4{
    0, 0, static_cast<std::uint16_t>(STAGE5_MIDBOSS5_HIT_POINTS >> 16),
    static_cast<std::uint16_t>(STAGE5_MIDBOSS5_HIT_POINTS), 0, 0};

// The short accessors below take an entity index and a byte offset; sw and sw_set address the slot
// instead. The same offset means different things in different entities, for instance 8 is the
// move state in entity 1 and the left kick in entity 2.
std::uint8_t* ent(std::size_t i) { return reg_a6 + i * sizeof(EnemyEntity); }
std::uint16_t w(std::size_t e, std::size_t o) { return arcade_word_read(ent(e), o); }
void w_set(std::size_t e, std::size_t o, std::uint16_t v) { arcade_word_write(ent(e), o, v); }
std::uint8_t b(std::size_t e, std::size_t o) { return arcade_byte_read(ent(e), o); }
void b_set(std::size_t e, std::size_t o, std::uint8_t v) { arcade_byte_write(ent(e), o, v); }
std::uint16_t sw(std::size_t o) { return arcade_word_read(reg_a5, o); }
void sw_set(std::size_t o, std::uint16_t v) { arcade_word_write(reg_a5, o, v); }
bool dying() { return b(DYING, S5MB5_DYING) != 0; }

std::uint16_t move_state() { return w(MOVE, S5MB5_MOVE_STATE); }
void move_state_set(std::uint16_t v) { w_set(MOVE, S5MB5_MOVE_STATE, v); }
// Asking for the current type changes nothing, so its progress is kept. A real change clears the
// sub-state, and sub-state 0 is what makes the new routine run its setup.
void set_move(std::uint16_t type) {
    if (w(MOVE, S5MB5_MOVE_TYPE) == type) return;
    w_set(MOVE, S5MB5_MOVE_TYPE, type);
    move_state_set(0);
}

void palette_load(std::uint16_t palette, const std::array<std::uint16_t, 32>& colours) {
    reg_set_w(reg_d0, palette);
    reg_a0 = as_bytes(colours.data());
    sprite_palette_load();
}

// Called both on the kill and on removal, so a carrier that leaves alive also makes this request.
void release_ground() {
    reg_set_w(reg_d0, 32);
    reg_set_w(reg_d1, 32);
    ground_speeds_request();
}

// Works in int so that closing past 0 clamps instead of wrapping to a large unsigned opening.
void hull_step(int by) {
    int h = static_cast<int>(sw(S5MB5_HULL)) + by;
    h = h < 0 ? 0 : h > HULL_OPEN ? HULL_OPEN : h;
    sw_set(S5MB5_HULL, static_cast<std::uint16_t>(h));
}

// Travel toward (y, x before the side scroll): the speed drops to 8 and then 6 near the point;
// true on arrival (then no steering that frame), else the direction turns one step toward it.
bool travel(std::int16_t y, std::int16_t x) {
    // Points are stored before the side scroll, while the body's position already has it taken
    // off, so the target is brought into the same frame of reference on each call.
    const auto target_x = static_cast<std::int16_t>(x - static_cast<std::int16_t>(g_side_scroll_x));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(target_x));
    entity_distance_to();
    const std::uint16_t d = reg_w(reg_d0);
    // At distance 0x180 the speed becomes 8, at 0x80 it becomes 6. Beyond 0x200 it is left alone,
    // so the speed set near one point carries into the next leg, and a caller that began at 4 goes
    // on at 6.
    if (d < 0x200) speed_set(d >= 0x100 ? 8 : 6);
    if (d < 0x40) return true;
    // The target is loaded again because the distance call works through the same registers and is
    // not relied on to keep them.
    reg_set_w(reg_d2, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(target_x));
    direction_to_point();
    entity_dir_turned_toward();
    direction_set(static_cast<std::uint8_t>(reg_w(reg_d1) & 63));
    return false;
}

// A pair of swarm kinds from the two hull bays, each shifted by the launch offset `entry`.
void swarm_pair(std::uint8_t kind, std::size_t entry, std::uint8_t first, std::uint8_t second) {
    // Only the low three bits pick the offset, so a count running down from 16 uses entries 0, 7,
    // 6 ... 1 twice.
    const Stage5Midboss5Point& e = D_00266270[entry & 7];
    const std::uint32_t p = position_of(body()) + pair(e.y, e.x);
    // Packed sums carry between the halves. Adding short -0xA00 (0xF600) to a short of 0x1C00
    // overflows into the long word, so 0xC7F here gives the same long offset as 0xC80 in the other
    // bay. Offsets elsewhere that differ by one between sides have the same reason.
    request(kind, p + pair(0xC7F, -0xA00), first);
    request(kind, p + pair(0xC80, 0xA00), second);
}

// After a swarm: close the hull while travelling to the parking point, then wait out the timer.
void after_swarm(std::uint16_t timer) {
    // Sub-state 0 is setup, 1 is travel and 2 is the wait. The timer is stored at once but counts
    // only in sub-state 2, so the travel time comes on top of it.
    if (move_state() == 0) {
        move_state_set(1);
        speed_set(16);
        w_set(MOVE, TIMER, timer);
    }
    // Runs in all sub-states, so the hull goes on closing whether the carrier is travelling or
    // parked.
    hull_step(-HULL_STEP);
    if (move_state() == 1) {
        if (!travel(0x5C00, 0x1C00)) return;
        // The velocity step still runs while parked, so the speed must be zero or the carrier
        // would drift on along its last direction.
        speed_set(0);
        move_state_set(2);
        return;
    }
    const std::uint16_t left = w(MOVE, TIMER);
    if (left != 0) {
        w_set(MOVE, TIMER, static_cast<std::uint16_t>(left - 1));
        return;
    }
    set_move(S5MB5_BETWEEN_POINTS);
}

void small_launchers_start() {
    // Resetting the launch state drops a recoil that was still pending when the launchers were
    // last stopped.
    w_set(SMALL, ENABLE, 1);
    w_set(SMALL, LAUNCH_STATE, 0);
}
void small_launchers_stop() { w_set(SMALL, ENABLE, 0); }
void large_launchers_start() {
    w_set(LARGE, ENABLE, 1);
    w_set(LARGE, LAUNCH_STATE, 0);
    // On the first loop the reload is 24, on later loops 4. The count gets the same value, so the
    // first missile waits a full reload.
    const std::uint8_t reload = g_loop == 0 ? 24 : 4;
    b_set(LARGE, LARGE_RELOAD, reload);
    b_set(LARGE, LARGE_COUNT, reload);
}
void large_launchers_stop() { w_set(LARGE, ENABLE, 0); }

// Stops at zero exactly, because the words are unsigned and the launchers fire again only when a
// kick equals 0. A small kick of 0xA00 less 0x100 a frame is gone in 10 frames, a large one of
// 0x800 less 0x80 in 16.
void kicks_decay(std::size_t launcher, std::uint16_t by) {
    for (const std::size_t kick : {LEFT_KICK, RIGHT_KICK}) {
        const std::uint16_t k = w(launcher, kick);
        if (k != 0) w_set(launcher, kick, static_cast<std::uint16_t>(k > by ? k - by : 0));
    }
}

// Firing and recoil take turns. If both missiles are requested on frame N, the kicks are set on
// N+1 and have decayed to zero by the end of N+10, so the next pair comes on N+11.
void small_launchers() {
    if (w(SMALL, ENABLE) != 0) {
        const std::uint16_t state = w(SMALL, LAUNCH_STATE);
        if (state == 0) {
            if (w(SMALL, LEFT_KICK) == 0 && w(SMALL, RIGHT_KICK) == 0) {
                const std::uint32_t p = position_of(body());
                request(STAGE5_SMALL_MISSILE_KIND, p - pair(0x3C0, 0x1380), static_cast<std::uint16_t>(-0x600));
                request(STAGE5_SMALL_MISSILE_KIND, p - pair(0x3BF, -0x1380), 0x600);
                w_set(SMALL, LAUNCH_STATE, 1);
            }
        } else if (state == 1) {
            w_set(SMALL, LEFT_KICK, 0xA00);
            w_set(SMALL, RIGHT_KICK, 0xA00);
            w_set(SMALL, LAUNCH_STATE, 0);
        }
    }
    // Outside the enable test, so launchers that have just been stopped still slide back to rest.
    kicks_decay(SMALL, 0x100);
}

// The ring holds fire unless a player in play is level with the carrier or above it.
void ring() {
    std::uint16_t highest = 0;
    for (const std::uint16_t* p : {g_player1, g_player2})
        if ((p[0] & PLAYER_IN_PLAY) != 0 && p[1] > highest) highest = p[1];
    // The margin of 0x400 lets a player slightly below still count: with the carrier at 0x5C00,
    // any player at 0x5800 or more triggers the ring. With nobody in play highest stays 0, which
    // holds fire at normal heights.
    if (highest < static_cast<std::uint16_t>(body().y - 0x400)) return;
    for (int k = 0; k < 37; ++k) {
        // Directions run from 46 through 63 and 0 to 18, an arc of 18 steps either side of
        // direction 0, the way the carrier leaves. The bullet's arguments are loaded anew for each
        // shot.
        const int d = (46 + k) & 63;
        const CoordOffset& o = g_direction64_offsets_2CC[d];
        reg_d0 = type_speed(7, 1);
        reg_d1 = static_cast<std::uint32_t>(d);
        reg_d2 = position_of(body());
        reg_d3 = pair(o.y, o.x);
        reg_d4 = 0;
        bullet_fire_fast();
    }
}

void large_launchers() {
    if (w(LARGE, ENABLE) == 0) return;
    const std::uint16_t state = w(LARGE, LAUNCH_STATE);
    // Turns last frame's launch into a recoil of that side's barrel. It must come before a new
    // launch is chosen below, or the kick would start on the launch frame itself.
    if (state == 1 || state == 2) {
        w_set(LARGE, state == 1 ? LEFT_KICK : RIGHT_KICK, 0x800);
        w_set(LARGE, LAUNCH_STATE, 0);
    }
    if (g_frame_mod16 == 0) ring();
    // due() stands first so that its count is run even while a barrel recoils; a turn that falls
    // during the recoil is passed over rather than saved up.
    if (due(ent(LARGE), LARGE_COUNT, LARGE_RELOAD) && w(LARGE, LEFT_KICK) == 0 && w(LARGE, RIGHT_KICK) == 0) {
        rng_next_unsigned();
        const std::uint32_t p = position_of(body());
        // One random bit picks the side. State 2 belongs to the launch at short +0x400 and kicks
        // the right barrel, state 1 to the one at -0x400 and kicks the left.
        if ((reg_b(reg_d0) & 1) != 0) {
            request(STAGE5_LARGE_MISSILE_KIND, p - pair(0xB7F, -0x400), 0);
            w_set(LARGE, LAUNCH_STATE, 2);
        } else {
            request(STAGE5_LARGE_MISSILE_KIND, p - pair(0xB80, 0x400), 0);
            w_set(LARGE, LAUNCH_STATE, 1);
        }
    }
    kicks_decay(LARGE, 0x80);
}

void dying_step() {
    if (!dying()) return;
    // The only movement while dying, since the main routine skips the move step then: 64 units,
    // one pixel, a frame.
    body().y = static_cast<std::int16_t>(body().y - 64);
    // The credit saved by the last hit goes with the bullet cancel on every dying frame, not just
    // on the frame of the kill.
    reg_d1 = w(DYING, CREDIT);
    bullet_cancel_with_flags();
    switch (b(DYING, STAGE)) {
        case 0: {
            if (!due(ent(DYING), X_COUNT, X_RELOAD)) return;
            sfx_explosion_air_medium();
            Explosion& x =
                midboss_dying_blast(stage5_midboss5_dying_table.data() + w(DYING, ROW) / 2, body().y, body().x);
            // The carrier steers in 64 steps; the explosion drifts in 256.
            arcade_byte_write(&x, 26, static_cast<std::uint8_t>(direction_byte() * 4));
            arcade_byte_write(&x, 27, speed_byte());
            // ROW is a byte offset into a table of words, hence the halving above. A row is 12
            // bytes, so 72 bytes make 6 rows and two passes give 12 blasts.
            const auto next = static_cast<std::uint16_t>(w(DYING, ROW) + 12);
            if (next < 72) {
                w_set(DYING, ROW, next);
                return;
            }
            w_set(DYING, ROW, 0);
            const auto passes = static_cast<std::uint16_t>(w(DYING, PASSES) - 1);
            w_set(DYING, PASSES, passes);
            if (passes != 0) return;
            b_set(DYING, STAGE, 1);
            // The blast counter is reused as a plain countdown, a pause of 16 frames before the
            // final explosion.
            b_set(DYING, X_COUNT, 16);
            return;
        }
        case 1: {
            const auto left = static_cast<std::uint8_t>(b(DYING, X_COUNT) - 1);
            b_set(DYING, X_COUNT, left);
            if (left != 0) return;
            reg_a1 = as_bytes(stage5_midboss5_dying_table_2.data());
            reg_d2 = position_of(body());
            midboss_explode_by_table();
            for (const int side : {0, 1}) {
                rng_next();
                const std::uint8_t r = reg_b(reg_d0);
                reg_set_w(reg_d0, 0);
                // The sum is cut to a byte, so it wraps: a random 0x90 gives 0x60 on side 0 and
                // 0xE0 on side 1. The random value must be read before reg_d0 is cleared for the
                // burst.
                reg_d1 = static_cast<std::uint8_t>(side == 0 ? 2 * r + 0x40 : 2 * r - 0x40);
                reg_d2 = side == 0 ? position_of(body()) - pair(0x7FF, -0x800) : position_of(body()) + pair(0x1FF, -0x800);
                reg_set_w(reg_d3, 12);
                explosion_burst_small();
            }
            sfx_explosion_extra_1();
            vibration_start_pad1(180, 60);
            vibration_start_pad2(180, 60);
            b_set(DYING, STAGE, 2);
            return;
        }
        default:
            // Only marks the carrier. The main routine removes it at the start of its next run, so
            // it is still drawn this frame.
            b_set(DYING, S5MB5_REMOVAL, 1);
            return;
    }
}

void destroyed(std::uint16_t credit) {
    reg_d0 = ivory_crown_active() ? 0x700 : 0x1000;
    reg_d1 = credit;
    score_add();
    // Dropping the hittable bits here stops further shots from scoring on the wreck.
    body().flags = PRESENT;
    b_set(DYING, S5MB5_DYING, 1);
    g_enemy_signal_3 = 0;
    g_enemy_signal_4 = 0;
    release_ground();
    set_move(S5MB5_DYING_MOVE);
    midboss_palette_fade_to_black(BODY_PALETTE);
    // hits() has just flipped this byte, perhaps to the flash palette, so it is put back to the
    // palette that is now fading to black.
    b_set(0, PALETTE_BYTE, BODY_PALETTE);
}

void hits() {
    const std::uint16_t bits = body().flags & HIT_BITS;
    if (bits == 0) {
        b_set(0, PALETTE_BYTE, BODY_PALETTE);
        return;
    }
    // The bits are cleared once read, so a hit is scored and flashed on one frame only.
    body().flags = static_cast<std::uint16_t>(body().flags & ~HIT_BITS);
    // Kept for the dying sequence, which runs after these bits are gone.
    w_set(DYING, CREDIT, static_cast<std::uint16_t>(bits >> 8));
    reg_d1 = bits >> 8;
    score_add_no_chain();
    b_set(0, PALETTE_BYTE, static_cast<std::uint8_t>(b(0, PALETTE_BYTE) ^ FLASH_MASK));
    // The entity's own hit points are only a meter, refilled to 0x7FFF each time; what is missing
    // is the damage. If it reads 0x7FF0, 15 is taken from the 32-bit total in the slot, which is
    // too large for one word.
    const auto damage = static_cast<std::int32_t>(0x7FFF - body().hp);
    body().hp = 0x7FFF;
    // A leaving carrier still flashes and gives hit score but loses nothing, so it cannot be
    // destroyed on its way out.
    if (arcade_byte_read(reg_a5, S5MB5_LEAVING) != 0) return;
    const auto left = static_cast<std::int32_t>(arcade_long_read(reg_a5, S5MB5_HIT_POINTS)) - damage;
    // Zero hit points is still alive: the kill needs the total to go below zero.
    arcade_long_write(reg_a5, S5MB5_HIT_POINTS, static_cast<std::uint32_t>(left));
    // A carrier already dying is no longer hittable: it has no second kill.
    if (left < 0 && !dying()) destroyed(static_cast<std::uint16_t>(bits >> 8));
}

void move_step() {
    const Routine move =
        routine_at(stage5_midboss5_move_routines, w(MOVE, S5MB5_MOVE_TYPE), "Stage-5 carrier move past its routines");
    if (move != nullptr) call_routine(move);
    // Applied after the move routine, so a speed or direction set there takes effect on the same
    // frame.
    entity_velocity();
}

void carrier_draw() {
    const Routine layer = arcade_byte_read(reg_a5, S5MB5_LAYER) != 0 ? sprite_draw_layer4 : sprite_draw_layer1;
    const EnemyEntity& c = body();
    const std::uint32_t p = position_of(c);
    const std::uint8_t large = b(LARGE, PALETTE_BYTE), small = b(SMALL, PALETTE_BYTE), hull = b(0, PALETTE_BYTE);
    // The large barrels recoil along the long axis, so the kick is added before packing. The two
    // sides keep separate kicks and share entity 3's palette byte.
    draw(pair(c.y + w(LARGE, LEFT_KICK), c.x) - pair(0x157F, 0x600), 0x1E93, 0xA10, large, layer);
    draw(pair(c.y + w(LARGE, RIGHT_KICK), c.x) - pair(0x157E, -0x200), 0x1E93, 0xA10, large, layer);
    // The small launchers recoil along the short axis, each away from the middle.
    const std::uint32_t left = p - pair(0x3C0, 0x1380), right = p - pair(0x3BF, -0x1380);
    // The halves are split apart so that the kick changes only the short coordinate and cannot
    // carry into the long one.
    draw(pair(static_cast<int>(left >> 16), static_cast<int>(left) + w(SMALL, LEFT_KICK)) - pair(0x5FF, 0x100), 0x1E94,
         0x608, small, layer);
    draw(pair(static_cast<int>(right >> 16), static_cast<int>(right) - w(SMALL, RIGHT_KICK)) - pair(0x5FF, 0x100),
         0x1E94, 0x608, small, layer);
    draw(p - pair(0x12FF, 0x700), 0x1E92, 0xA38, hull, layer);
    // This piece alone slides with the hull opening, up to 0x600 units or 24 pixels along the long
    // axis.
    draw(pair(c.y + sw(S5MB5_HULL), c.x) - pair(0x17F, 0x1100), 0x1E91, 0xE88, hull, layer);
    draw(p - pair(0xDFF, 0x1A00), 0x1E90, 0xED0, hull, layer);
}

}  // namespace

void stage5_midboss5_move_arrive() {
    if (move_state() == 0) {
        move_state_set(1);
        direction_set(0);
        speed_set(22);
        b_set(MOVE, SLOW_RELOAD, 2);
        b_set(MOVE, SLOW_COUNT, 2);
    }
    // The order matters: the slowdown count does not run until the body has reached 0x2000, so the
    // carrier holds speed 22 up to there and then loses one step at a time.
    if (body().y < 0x2000 || !due(ent(MOVE), SLOW_COUNT, SLOW_RELOAD)) return;
    const auto speed = static_cast<std::uint8_t>(speed_byte() - 1);
    speed_set(speed);
    if (speed != 0) return;
    // Only at a full stop does it change layer and become hittable, both before the first attack
    // begins.
    arcade_byte_write(reg_a5, S5MB5_LAYER, 1);
    body().flags = HITTABLE;
    set_move(S5MB5_BETWEEN_POINTS);
}

void stage5_midboss5_move_between_points() {
    if (move_state() == 0) {
        move_state_set(1);
        speed_set(4);
        w_set(MOVE, TIMER, 300);
        small_launchers_start();
        large_launchers_start();
        w_set(MOVE, POINT, 0);
    }
    // POINT is a byte offset, 0 or 4, so dividing by 4 gives the index and the XOR on arrival
    // swaps the two points.
    const Stage5Midboss5Point& p = stage5_midboss5_move_between_points_table[(w(MOVE, POINT) / 4) & 1];
    if (travel(p.y, p.x)) w_set(MOVE, POINT, static_cast<std::uint16_t>(w(MOVE, POINT) ^ 4));
    // The timer runs regardless of where the carrier is, so the cruise can end between the points.
    const std::uint16_t left = w(MOVE, TIMER);
    if (left != 0) {
        w_set(MOVE, TIMER, static_cast<std::uint16_t>(left - 1));
        return;
    }
    // Picks this visit's swarm and flips the word for the next one: 0 gives drones and stores 1,
    // then spin drones and back to 0.
    const std::uint16_t alternation = sw(S5MB5_ALTERNATION);
    set_move(alternation == 0 ? S5MB5_LAUNCH_DRONES : S5MB5_LAUNCH_SPIN_DRONES);
    sw_set(S5MB5_ALTERNATION, alternation == 0 ? 1 : 0);
    small_launchers_stop();
    large_launchers_stop();
}

void stage5_midboss5_move_launch_drones() {
    if (move_state() == 0) {
        move_state_set(1);
        speed_set(16);
        b_set(MOVE, DRONE_DIRECTION_1, 0);
        b_set(MOVE, DRONE_DIRECTION_2, 0);
        b_set(MOVE, PAIRS, 16);
    }
    // The sub-states are tested in sequence, not as alternatives, so arriving starts the hull
    // opening on the same frame and a fully open hull can release on the same frame.
    if (move_state() == 1) {
        if (!travel(0x2800, 0x1C00)) return;
        speed_set(0);
        move_state_set(2);
    }
    if (move_state() == 2) {
        hull_step(HULL_STEP);
        if (sw(S5MB5_HULL) < HULL_OPEN) return;
        move_state_set(3);
    }
    // A pair leaves on even frames only. Sixteen pairs at 4 steps each take both direction
    // counters once round the 64-step circle.
    if ((g_game_frame & 1) != 0) return;
    const std::uint8_t first = b(MOVE, DRONE_DIRECTION_1), second = b(MOVE, DRONE_DIRECTION_2);
    swarm_pair(STAGE5_DRONE_KIND, b(MOVE, PAIRS), first, second);
    // The two bays start together and fan out in opposite senses.
    b_set(MOVE, DRONE_DIRECTION_1, static_cast<std::uint8_t>((first + 4) & 63));
    b_set(MOVE, DRONE_DIRECTION_2, static_cast<std::uint8_t>((second - 4) & 63));
    const auto pairs = static_cast<std::uint8_t>(b(MOVE, PAIRS) - 1);
    b_set(MOVE, PAIRS, pairs);
    if (pairs == 0) set_move(S5MB5_AFTER_DRONES);
}

void stage5_midboss5_move_after_drones() { after_swarm(240); }

// Two machines run side by side: the move state walks three points, while SPIN_PHASE is 0 for
// idle, 1 for opening the hull and 2 for releasing.
void stage5_midboss5_move_launch_spin_drones() {
    if (move_state() == 0) {
        move_state_set(1);
        speed_set(8);
        b_set(MOVE, SPIN_PHASE, 0);
    }
    if (move_state() == 1 && travel(0x3200, 0x1C00)) {
        speed_set(4);
        b_set(MOVE, SPIN_PHASE, 1);
        move_state_set(2);
    }
    if (move_state() == 2 && travel(0x3600, 0x2A00)) {
        // Starts the second batch. The hull is already open, so phase 1 passes straight to 2 with
        // the count back at 8.
        b_set(MOVE, SPIN_PHASE, 1);
        move_state_set(3);
    }
    if (move_state() == 3 && travel(0x3600, 0x0E00)) set_move(S5MB5_AFTER_SPIN_DRONES);
    if (b(MOVE, SPIN_PHASE) == 1) {
        hull_step(HULL_STEP);
        if (sw(S5MB5_HULL) < HULL_OPEN) return;
        b_set(MOVE, SPIN_COUNT, 8);
        b_set(MOVE, SPIN_INDEX, 0);
        b_set(MOVE, SPIN_PHASE, 2);
    }
    if (b(MOVE, SPIN_PHASE) != 2 || (g_game_frame & 7) != 0) return;
    // Directions step down from 4: the pairs are 4 and 3, 2 and 1, 0 and 63, 62 and 61, after
    // which the index wraps to 0. A batch of 8 goes through this twice, one pair every 8 frames.
    std::uint8_t index = b(MOVE, SPIN_INDEX);
    const auto first = static_cast<std::uint8_t>((4 - index) & 63);
    index = static_cast<std::uint8_t>((index + 1) & 7);
    const auto second = static_cast<std::uint8_t>((4 - index) & 63);
    index = static_cast<std::uint8_t>((index + 1) & 7);
    b_set(MOVE, SPIN_INDEX, index);
    swarm_pair(STAGE5_SPIN_DRONE_KIND, b(MOVE, SPIN_COUNT), first, second);
    const auto count = static_cast<std::uint8_t>(b(MOVE, SPIN_COUNT) - 1);
    b_set(MOVE, SPIN_COUNT, count);
    if (count == 0) b_set(MOVE, SPIN_PHASE, 0);
}

void stage5_midboss5_move_after_spin_drones() { after_swarm(64); }

// Upward until the long coordinate wraps past the top of the signed range.
void stage5_midboss5_move_away() {
    if (move_state() == 0) {
        move_state_set(1);
        direction_set(0);
    }
    // Only raises the speed, so a carrier interrupted while travelling at 16 keeps it.
    if (speed_byte() < 8) speed_set(static_cast<std::uint8_t>(speed_byte() + 1));
    // The limit is far below the arrival height of -0xC00, so only a wrapped coordinate meets it,
    // not a carrier still near the lower edge.
    if (body().y < -0x67FF) b_set(DYING, S5MB5_REMOVAL, 1);
}

void stage5_midboss5_first() { enemy_set_entity_count(ENTITIES - 1); }

void stage5_midboss5_start() {
    // The template leaves the position at zero, so the body is placed only after the entities are
    // set up.
    reg_a0 = as_bytes(stage5_midboss5_start_table_5.data());
    enemy_init_entities();
    reg_a0 = as_bytes(stage5_midboss5_start_table_4.data());
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage5_midboss5_start_table_4.size() - 1));
    enemy_set_task_state();
    body().y = -0xC00;
    body().x = static_cast<std::int16_t>(0x1C00 - g_side_scroll_x);
    g_bullet_limit_raised_1 = 1;
    g_enemy_signal_3 = 1;
    g_enemy_signal_4 = 1;
    for (std::uint16_t i = 0; i < stage5_midboss5_palettes.size(); ++i)
        palette_load(static_cast<std::uint16_t>(BODY_PALETTE + i), stage5_midboss5_palettes[i]);
}

void stage5_midboss5_main() {
    // While enemies are stopped the carrier is still drawn, but its timers, hits and moves stand
    // still.
    if (g_enemies_stopped != 0) {
        carrier_draw();
        return;
    }
    if (b(DYING, S5MB5_REMOVAL) != 0) {
        // Signal 3 is cleared here as well for the carrier that left alive; signal 4 is cleared
        // only by a kill.
        g_enemy_signal_3 = 0;
        release_ground();
        enemy_remove();
        return;
    }
    // An equality test, so leaving begins only on a frame that sees this exact line; a carrier
    // already dying then finishes dying instead.
    if (arcade_byte_read(reg_a5, S5MB5_LEAVING) == 0 && !dying() && g_scroll_line == STAGE5_MIDBOSS5_LEAVE_LINE) {
        arcade_byte_write(reg_a5, S5MB5_LEAVING, 1);
        // Separate from the launchers' enable words, so it silences both groups whatever move was
        // interrupted.
        sw_set(S5MB5_LAUNCHERS_STOPPED, 1);
        set_move(S5MB5_AWAY);
    }
    hits();
    dying_step();
    // Tested again after hits(), since a kill on this very frame must already skip the move and
    // the launchers.
    if (!dying()) move_step();
    if (!dying() && sw(S5MB5_LAUNCHERS_STOPPED) == 0) {
        small_launchers();
        large_launchers();
    }
    carrier_draw();
}
