// The stage-4 boss's fire routines other than the spinners: the aimed gun, the centre hatch's
// missiles, the pods, the cutter bays, the cutter launches and the rage attacks, with the fixed
// fans they share.
#include <array>

#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/stage4_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"

using namespace stage4;

namespace {

constexpr std::uint16_t TYPE_GUN = 11, TYPE_POD = 22, TYPE_BAY = 5, TYPE_BAY_B = 19, TYPE_SIDES = 11, TYPE_WINGS = 19;

// Speed goes in the high half and type in the low half, so speed -4 with type 11 gives 0xFFFC000B.
std::uint32_t speed_type(std::int16_t speed, std::uint16_t type) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
}

void shot(Routine entry, std::uint32_t d0, std::uint8_t direction, std::uint32_t where, std::uint32_t offset) {
    KeepRegs keep;
    reg_d0 = d0;
    reg_d1 = direction;
    reg_d2 = where;
    reg_d3 = offset;
    reg_d4 = 0;
    entry();
}

// The fans' own entry: the same speed in both loops, raised in the Ivory Crown edition.
Routine fan_entry() { return ivory_crown_active() ? bullet_fire256_fast : bullet_fire256_fixed; }

// Each fan fires from the shot registers as the caller set them, at the directions given.
void fan(std::initializer_list<int> steps, std::uint8_t base) {
    // Copied before the first shot, because shot() writes these same registers.
    const std::uint32_t d0 = reg_d0, d2 = reg_d2, d3 = reg_d3;
    const Routine entry = fan_entry();
    for (const int k : steps) shot(entry, d0, static_cast<std::uint8_t>(base + k), d2, d3);
}

// Aims at the target player from `from`; with nobody in play `keep` stays.
std::uint8_t aim_from(std::uint32_t from, std::uint8_t keep) {
    KeepRegs regs;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(from >> 16));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(from));
    aim256_at_player();
    return cond_flag != 0 ? keep : reg_b(reg_d1);
}

void switch_target() {
    KeepRegs keep;
    enemy_switch_target_player();
}

// A countdown byte of the slot that reloads itself: true on the frames it acts.
bool tick(std::size_t count, std::uint8_t period) {
    if (!due(count)) return false;
    sb_set(count, period);
    return true;
}

// Spawn request of the boss's sub-object `kind`; returns the request for its state words.
std::uint8_t* request(std::uint16_t kind, std::uint32_t where) {
    // Callers write the words from 26 on through the returned pointer, so reg_a0 is copied out
    // before the guard's scope ends.
    KeepRegs keep;
    reg_set_w(reg_d0, kind);
    spawn_request_add();
    std::uint8_t* const r = reg_a0;
    arcade_word_write(r, 22, static_cast<std::uint16_t>(where >> 16));
    arcade_word_write(r, 24, static_cast<std::uint16_t>(where));
    return r;
}

// ---- aimed gun (3)
constexpr std::size_t G_PERIOD = 2, G_COUNT = 3;

void aimed_gun() {
    // The tick comes first, so a volley that falls due while bullets are blocked is dropped, not
    // delayed: its count has already been reloaded.
    if (!tick(G_COUNT, 32) || g_bullets_blocked != 0) return;
    const std::uint32_t at = position(S4_GUN);
    const std::uint8_t d = aim_from(at, 0);
    // Rounds the 256-step direction to the nearest of 32 table entries. For 132 the signed byte is
    // -124, >> 2 gives -31, + 1 and >> 1 give -15, and & 31 gives 17. Direction 255 wraps round to
    // entry 0.
    const CoordOffset& m = g_direction_offsets_500[((static_cast<std::int8_t>(d) >> 2) + 1) >> 1 & 31];
    const std::uint32_t off = pair(m.y, m.x);
    // The aimed shot goes out once, since the mirrored list below leaves out 0. That makes seven
    // shots 3 apart at speed -4 and, beyond a gap, six more on each side from 26 to 66 at speed
    // -8.
    for (const int k : {0, 3, 6, 9}) shot(bullet_fire256, speed_type(-4, TYPE_GUN), static_cast<std::uint8_t>(d + k), at, off);
    for (int k = 26; k <= 66; k += 8) shot(bullet_fire256, speed_type(-8, TYPE_GUN), static_cast<std::uint8_t>(d + k), at, off);
    for (const int k : {3, 6, 9}) shot(bullet_fire256, speed_type(-4, TYPE_GUN), static_cast<std::uint8_t>(d - k), at, off);
    for (int k = 26; k <= 66; k += 8) shot(bullet_fire256, speed_type(-8, TYPE_GUN), static_cast<std::uint8_t>(d - k), at, off);
}
void aimed_gun_start() {
    sb_set(G_PERIOD, 32);
    sb_set(G_COUNT, 13);
    aimed_gun();
}

// ---- centre hatch (5): word 1 side bits (high byte), word 2 countdown (high) and period (low),
// word 4 launch count.
constexpr std::size_t H_SIDES = 3, H_COUNT = 5, H_PERIOD = 4, H_LAUNCHES = 8, H_INDEX = 10;
// The two rows hold the same places mirrored in the second coordinate. One index serves both, so
// with both side bits set a pair leaves from matching points.
constexpr std::array<Stage4Point, 4> hatch_points{{{1920, -448}, {896, -448}, {-64, -448}, {-1088, -448}}};
constexpr std::array<Stage4Point, 4> hatch_points_2{{{1920, 448}, {896, 448}, {-64, 448}, {-1088, 448}}};

void missile(const Stage4Point& p, std::uint8_t heading_add) {
    // The speed is drawn before the heading; swapping them would hand out the same random sequence
    // differently. Both sums wrap within a byte.
    const auto speed = static_cast<std::uint8_t>(rng_byte() + 32);
    const auto heading = static_cast<std::uint8_t>(rng_byte() + heading_add);
    std::uint8_t* r = request(STAGE4_BOSS_MISSILE_KIND, position(S4_CROSSBAR) + pair(p.y, p.x));
    arcade_word_write(r, 26, static_cast<std::uint16_t>(speed << 8 | heading));
}

// The launch count falls once per volley, whether one side fires or both. It is lowered before the
// test for 0, so it must be at least 1 on entry, as 0 would wrap to 65535. The start sets only the
// index; the other state must already be in the slot.
void center_hatch() {
    if (!tick(H_COUNT, sb(H_PERIOD))) return;
    const std::uint8_t i = sb(H_INDEX) & 3;
    if ((sb(H_SIDES) & 1) != 0) missile(hatch_points[i], 48);
    if ((sb(H_SIDES) & 2) != 0) missile(hatch_points_2[i], 16);
    sb_set(H_INDEX, static_cast<std::uint8_t>((i + 1) & 3));
    sw_set(H_LAUNCHES, static_cast<std::uint16_t>(sw(H_LAUNCHES) - 1));
    if (sw(H_LAUNCHES) == 0) slot_free();
}
void center_hatch_start() {
    sb_set(H_INDEX, 0);
    center_hatch();
}

// ---- pods (6)
constexpr std::size_t P_PERIOD = 2, P_COUNT = 3, P_TURN = 4, P_RIGHT = 5, P_LEFT = 6;
// Each is a 32-bit sum of -1728 in the high half and 448 or -448 in the low half. The negative low
// half borrows one from above, hence 0xF93F on the left instead of 0xF940.
constexpr std::uint32_t RIGHT_POD_MUZZLE = 0xF94001C0, LEFT_POD_MUZZLE = 0xF93FFE40;

void pod_fire(std::size_t pod, std::uint32_t muzzle, std::uint8_t d) {
    const std::uint32_t at = position(pod), d0 = speed_type(-4, TYPE_POD);
    // On loop 0 three shots split the circle in steps of 85, 85 and 86; on later loops four go out
    // 64 apart.
    if (g_loop == 0) {
        for (const int k : {0, 0x55, 0xAA}) shot(bullet_fire256, d0, static_cast<std::uint8_t>(d + k), at, muzzle);
    } else {
        for (const int k : {0, 64, 128, 192}) shot(fan_entry(), d0, static_cast<std::uint8_t>(d + k), at, muzzle);
    }
}
void pods() {
    if (!tick(P_COUNT, sb(P_PERIOD))) return;
    pod_fire(S4_RIGHT_POD, RIGHT_POD_MUZZLE, sb(P_RIGHT));
    pod_fire(S4_LEFT_POD, LEFT_POD_MUZZLE, sb(P_LEFT));
    // P_TURN is ticked only on frames that fired, so it counts volleys, not frames. A volley turns
    // the pods by 4, or by 8 when that tick is due, and the opposite signs keep them mirrored: 4
    // on the left is 252 on the right.
    int turns = 1;
    if (tick(P_TURN, 6)) turns = 2;
    for (int t = 0; t < turns; ++t) {
        sb_set(P_LEFT, static_cast<std::uint8_t>(sb(P_LEFT) + 4));
        sb_set(P_RIGHT, static_cast<std::uint8_t>(sb(P_RIGHT) - 4));
    }
}
void pods_start() {
    sb_set(P_PERIOD, 3);
    sb_set(P_COUNT, 3);
    sb_set(P_TURN, 6);
    sb_set(P_RIGHT, 0);
    sb_set(P_LEFT, 0);
    pods();
}

// ---- cutter bay (8): each side one volley after 4 frames, then every 78 (right) or 33 (left).
constexpr std::size_t B_RIGHT = 2, B_LEFT = 3;

void bay_volley(std::size_t pod, std::uint32_t muzzle, std::initializer_list<int> directions) {
    const std::uint32_t at = position(pod);
    for (const int d : directions) shot(bullet_fire256, speed_type(0, TYPE_BAY), static_cast<std::uint8_t>(d), at, muzzle);
}
// The directions are absolute, with no aiming. The left ones are the right ones plus 128 (68
// becomes 196), and the two sides count down independently.
void cutter_bay() {
    if (tick(B_RIGHT, 77)) bay_volley(S4_RIGHT_POD, 0xF9400200, {68, 76, 60, 52});
    if (tick(B_LEFT, 32)) bay_volley(S4_LEFT_POD, 0xF93FFE00, {196, 204, 188, 180});
}
void cutter_bay_start() {
    sb_set(B_RIGHT, 4);
    sb_set(B_LEFT, 4);
    cutter_bay();
}

// ---- cutter launches (9, 11)
struct CutterRing {
    std::int8_t rotation;
    std::uint8_t count;
    std::array<std::uint8_t, 10> directions, orders;
};
constexpr std::uint8_t ANY = 255;
// Three groups begin about a third of the circle apart, at 0, 85 and 171, and step down by 16
// within each group. The next ring reverses both the steps and the rotation.
constexpr CutterRing D_0026ED30{14, 9, {0, 240, 224, 85, 69, 53, 171, 155, 139}, {ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY}};
constexpr CutterRing D_0026ED40{-14, 9, {0, 16, 32, 85, 101, 117, 171, 187, 203}, {ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY}};
constexpr CutterRing D_0026ED50{14, 8, {0, 32, 64, 96, 128, 160, 192, 224}, {ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY}};
constexpr CutterRing D_0026ED60{-14, 8, {0, 32, 64, 96, 128, 160, 192, 224}, {ANY, ANY, ANY, ANY, ANY, ANY, ANY, ANY}};
constexpr CutterRing D_0026ED70{14, 10, {0, 240, 224, 208, 128, 112, 96, 80, 232, 104}, {0, 1, 2, 3, 4, 5, 6, 7, 112, 113}};
// Each ring is listed twice, so a random number masked with 7 stays inside the table and the four
// rings have equal shares.
constexpr std::array<const CutterRing*, 8> D_0026ED10{&D_0026ED30, &D_0026ED40, &D_0026ED50, &D_0026ED60,
                                                      &D_0026ED30, &D_0026ED40, &D_0026ED50, &D_0026ED60};

constexpr std::size_t C_COUNT = 2, C_LAUNCH = 3, C_WAIT = 4, C_LAUNCHED = 6, C_STEP = 7;

void launch_ring(const CutterRing& ring) {
    const std::uint32_t core = position(S4_CORE);
    const std::uint32_t link = enemy_link_pack(entity(0));
    for (std::size_t k = 0; k < ring.count; ++k) {
        std::uint8_t* r = request(STAGE4_BOSS_CUTTER_KIND, core);
        // The rotation is cut to a byte before the shift: -14 is 0xF2, so with direction 16 the
        // word is 0xF210.
        arcade_word_write(r, 26, static_cast<std::uint16_t>(static_cast<std::uint8_t>(ring.rotation) << 8 | ring.directions[k]));
        arcade_word_write(r, 28, static_cast<std::uint16_t>(link >> 16));
        arcade_word_write(r, 30, static_cast<std::uint16_t>(link));
        arcade_word_write(r, 32, static_cast<std::uint16_t>(sb(C_LAUNCH) << 8 | ring.orders[k]));
    }
}

// Decremented first: the ring goes out seven frames after the start.
bool launch_due() {
    // Must not be called again after it returns true, since 0 would wrap to 255. cutters() moves
    // on to step 1 and cutters_b() frees the slot to ensure this.
    sb_set(C_COUNT, static_cast<std::uint8_t>(sb(C_COUNT) - 1));
    return sb(C_COUNT) == 0;
}

void cutters() {
    if (sb(C_STEP) == 0) {
        if (!launch_due()) return;
        const CutterRing& ring = *D_0026ED10[rng_unsigned() & 7];
        launch_ring(ring);
        sb_set(C_LAUNCHED, ring.count);
        sb_set(C_STEP, 1);
        return;
    }
    // The wait runs only on frames when the boss's cutter counter equals the number launched and
    // signal e is 0. On other frames it stands still, keeping what it has counted so far.
    if (ew(S4_OFFSETS, S4_CUTTER_COUNTER) != sb(C_LAUNCHED) || g_enemy_signal_e != 0) return;
    sw_set(C_WAIT, static_cast<std::uint16_t>(sw(C_WAIT) - 1));
    if (sw(C_WAIT) != 0) return;
    g_enemy_signal_e = 1;
    slot_free();
}
// The counter and signal e are cleared before the launch. A finished run leaves signal e at 1,
// which would otherwise hold up this run's wait.
void cutters_start() {
    sb_set(C_COUNT, 8);
    g_enemy_signal_e = 0;
    sb_set(C_LAUNCH, 72);
    sw_set(C_WAIT, 80);
    sb_set(C_STEP, 0);
    ew_set(S4_OFFSETS, S4_CUTTER_COUNTER, 0);
    cutters();
}

// Sends its fixed ring of ten and frees the slot on the same frame, without waiting on the cutter
// counter as cutters() does.
void cutters_b() {
    if (!launch_due()) return;
    launch_ring(D_0026ED70);
    slot_free();
}
void cutters_b_start() {
    sb_set(C_COUNT, 8);
    sb_set(C_LAUNCH, 72);
    g_enemy_signal_c = 0;
    cutters_b();
}

// ---- cutter bay b (10)
constexpr std::size_t Y_STEP = 2, Y_PERIOD = 3, Y_COUNT = 4, Y_SHOT_PERIOD = 5, Y_SHOT_COUNT = 6, Y_SIZE = 7,
                      Y_LEFT = 8, Y_MUZZLE = 9, Y_DIRECTION = 10, Y_SPEED = 11;
constexpr std::array<Stage4Point, 4> bay_b_muzzles{{{-2496, -1664}, {-2496, 1664}, {-512, -1664}, {-512, 1664}}};
const std::array<Routine, 8> bay_b_fans{stage4_boss_fire_fixed_1,    stage4_boss_fire_fixed_1,
                                        stage4_boss_fire_fixed_2way, stage4_boss_fire_fixed_2way,
                                        stage4_boss_fire_fixed_3way, stage4_boss_fire_fixed_3way,
                                        stage4_boss_fire_fixed_4way, stage4_boss_fire_fixed_4way};

std::uint32_t muzzle_of(const Stage4Point& p) { return pair(p.y, p.x); }
std::uint16_t bay_counter() { return ew(S4_OFFSETS, S4_BAY_COUNTER); }

void bay_b_fan(std::size_t entry, std::int16_t speed, std::uint8_t d, std::uint32_t muzzle) {
    KeepRegs keep;
    reg_d0 = speed_type(speed, TYPE_BAY_B);
    reg_d1 = d;
    reg_d2 = position(S4_CORE);
    reg_d3 = muzzle;
    reg_d4 = 0;
    bay_b_fans[entry & 7]();
}

// Step 0 fires one burst of Y_SIZE fans from each muzzle in turn, with Y_LEFT at 0 between bursts.
// Step 1 fires ten volleys from the last two muzzles together, then frees the slot. Both steps use
// the same period, count and left bytes, so they are reloaded at the change.
void cutter_bay_b() {
    if (sb(Y_STEP) == 0) {
        if (sb(Y_LEFT) == 0) {
            if (!tick(Y_COUNT, sb(Y_PERIOD))) return;
            const std::uint8_t m = sb(Y_MUZZLE);
            // Aimed once per burst from the muzzle about to fire, then shifted by a random byte;
            // the whole burst shares the result.
            const std::uint8_t d = aim_from(position(S4_CORE) + muzzle_of(bay_b_muzzles[m & 3]), sb(Y_DIRECTION));
            sb_set(Y_DIRECTION, static_cast<std::uint8_t>(d + rng_byte()));
            sb_set(Y_LEFT, sb(Y_SIZE));
            sb_set(Y_SHOT_COUNT, 0);
        }
        if (!tick(Y_SHOT_COUNT, sb(Y_SHOT_PERIOD))) return;
        const std::uint8_t m = sb(Y_MUZZLE);
        // The index comes to the muzzle number plus a quarter of the bay counter. With the counter
        // at 0 the four muzzles fire fans of 1, 1, 2 and 2 bullets; at 8 they fire 2, 2, 3 and 3;
        // at 16 they fire 3, 3, 4 and 4.
        bay_b_fan((m * 4u + bay_counter()) / 4, 0, sb(Y_DIRECTION), muzzle_of(bay_b_muzzles[m & 3]));
        sb_set(Y_LEFT, static_cast<std::uint8_t>(sb(Y_LEFT) - 1));
        if (sb(Y_LEFT) != 0) return;
        sb_set(Y_MUZZLE, static_cast<std::uint8_t>(m + 1));
        if (sb(Y_MUZZLE) < 4) return;
        sb_set(Y_STEP, 1);
        sb_set(Y_PERIOD, 2);
        sb_set(Y_COUNT, 48);
        sb_set(Y_LEFT, 10);
        sb_set(Y_SPEED, 8);
        sb_set(Y_DIRECTION, static_cast<std::uint8_t>(aim_from(position(S4_CORE), sb(Y_DIRECTION)) + rng_byte()));
        switch_target();
        return;
    }
    if (!tick(Y_COUNT, sb(Y_PERIOD))) return;
    // The first of the ten volleys aims afresh and the other nine keep its direction. The aim
    // taken at the end of step 0 survives only if nobody is in play here.
    if (sb(Y_LEFT) == 10) {
        switch_target();
        sb_set(Y_DIRECTION, aim_from(position(S4_CORE), sb(Y_DIRECTION)));
    }
    const std::size_t first = bay_counter() / 4u + 2;
    for (std::size_t k = 0; k < 2; ++k)
        bay_b_fan(first + k, static_cast<std::int8_t>(sb(Y_SPEED)), sb(Y_DIRECTION), muzzle_of(bay_b_muzzles[2 + k]));
    sb_set(Y_LEFT, static_cast<std::uint8_t>(sb(Y_LEFT) - 1));
    if (sb(Y_LEFT) != 0) return;
    // The start does not reset this counter, so the next run fires wider fans. It stops at 16,
    // where the highest index is 16 / 4 + 3 = 7, the last entry of the fan table.
    if (bay_counter() != 16) ew_set(S4_OFFSETS, S4_BAY_COUNTER, static_cast<std::uint16_t>(bay_counter() + 8));
    slot_free();
}
void cutter_bay_b_start() {
    sb_set(Y_STEP, 0);
    sb_set(Y_PERIOD, 8);
    sb_set(Y_COUNT, 64);
    sb_set(Y_SHOT_PERIOD, 4);
    sb_set(Y_SIZE, 10);
    sb_set(Y_LEFT, 0);
    sb_set(Y_MUZZLE, 0);
    sb_set(Y_DIRECTION, 0);
    cutter_bay_b();
}

// ---- both sides (13): word 8 = volley count
constexpr std::size_t S_COUNT = 2, S_FAN = 3, S_VOLLEYS = 16;

void both_sides() {
    if (!tick(S_COUNT, 8)) return;
    {
        KeepRegs keep;
        reg_d0 = speed_type(8, TYPE_SIDES);
        // The fans add their upward steps to d1 and their downward steps to d7, so both must hold
        // the centre direction.
        reg_d1 = 128;
        reg_d7 = 128;
        reg_d2 = position(S4_CORE);
        reg_d3 = 0x08000000;
        reg_d4 = 0;
        (sb(S_FAN) == 0 ? stage4_boss_fire_fixed_fan_a : stage4_boss_fire_fixed_fan_b)();
    }
    // Flips between 0 and 4 to alternate the fans. Fan b's odd multiples of 3 fall between fan a's
    // multiples of 6.
    sb_set(S_FAN, static_cast<std::uint8_t>(sb(S_FAN) ^ 4));
    sw_set(S_VOLLEYS, static_cast<std::uint16_t>(sw(S_VOLLEYS) - 1));
    if (sw(S_VOLLEYS) == 0) slot_free();
}
void both_sides_start() {
    sb_set(S_COUNT, 8);
    sb_set(S_FAN, 0);
    both_sides();
}

// ---- rage wings (14): word 8 = burst count
constexpr std::size_t W_BURST = 2, W_SHOT = 3, W_SIZE = 4, W_LEFT = 5, W_DIRECTION = 6, W_MUZZLE = 7, W_SPEED = 10,
                      W_BURSTS = 16;
constexpr std::array<Stage4Point, 4> rage_wing_muzzles{{{2048, 3584}, {2048, 5120}, {2048, -3584}, {2048, -5120}}};

// Each burst is one shot longer than the last, beginning with five. Muzzle and direction are
// picked once per burst, while the speed climbs by 2 a shot: 0, 2, 4, 6, 8 in the first.
void rage_wings() {
    if (sb(W_LEFT) == 0) {
        if (!tick(W_BURST, 4)) return;
        sb_set(W_LEFT, sb(W_SIZE));
        sb_set(W_SIZE, static_cast<std::uint8_t>(sb(W_SIZE) + 1));
        sb_set(W_MUZZLE, static_cast<std::uint8_t>(rng_unsigned() & 3));
        sw_set(W_SPEED, 0);
        sb_set(W_DIRECTION, aim_from(position(S4_CORE) + muzzle_of(rage_wing_muzzles[sb(W_MUZZLE)]), sb(W_DIRECTION)));
        sb_set(W_SHOT, 3);
    }
    if (!tick(W_SHOT, 3)) return;
    shot(bullet_fire256_fast, speed_type(sws(W_SPEED), TYPE_WINGS), sb(W_DIRECTION), position(S4_CORE),
         muzzle_of(rage_wing_muzzles[sb(W_MUZZLE) & 3]));
    sw_set(W_SPEED, static_cast<std::uint16_t>(sw(W_SPEED) + 2));
    sb_set(W_LEFT, static_cast<std::uint8_t>(sb(W_LEFT) - 1));
    if (sb(W_LEFT) != 0) return;
    switch_target();
    sb_set(W_BURST, 4);
    sw_set(W_BURSTS, static_cast<std::uint16_t>(sw(W_BURSTS) - 1));
    if (sw(W_BURSTS) == 0) slot_free();
}
// Direction 128 is what the first burst uses if nobody is in play. The burst count must already be
// in the slot and be at least 1.
void rage_wings_start() {
    sb_set(W_BURST, 4);
    sb_set(W_SHOT, 3);
    sb_set(W_SIZE, 5);
    sb_set(W_LEFT, 0);
    sb_set(W_DIRECTION, 128);
    sw_set(W_SPEED, 0);
    rage_wings();
}

// Entries 0, 4, 7 and 12, which nothing starts, end at once.
void fire_none_start() { slot_free(); }

// Routine k has its start at 2k and its frame step at 2k + 1, so the pods (6) sit at 12 and 13.
// The idle numbers must keep their pairs, or the later routines would shift.
constexpr std::array<Routine, 30> fire_routines{
    fire_none_start,                      stage4_boss_fire_end,
    stage4_boss_fire_right_spinner_start, stage4_boss_fire_right_spinner,
    stage4_boss_fire_left_spinner_start,  stage4_boss_fire_left_spinner,
    aimed_gun_start,                      aimed_gun,
    fire_none_start,                      stage4_boss_fire_end,
    center_hatch_start,                   center_hatch,
    pods_start,                           pods,
    fire_none_start,                      stage4_boss_fire_end,
    cutter_bay_start,                     cutter_bay,
    cutters_start,                        cutters,
    cutter_bay_b_start,                   cutter_bay_b,
    cutters_b_start,                      cutters_b,
    fire_none_start,                      stage4_boss_fire_end,
    both_sides_start,                     both_sides,
    rage_wings_start,                     rage_wings,
};

}  // namespace

const BossRoutineTables stage4_boss_fire_routines{fire_routines};

void stage4_boss_fire_fixed_1() { fan({0}, reg_b(reg_d1)); }
void stage4_boss_fire_fixed_2way() { fan({-10, 10}, reg_b(reg_d1)); }
void stage4_boss_fire_fixed_3way() { fan({0, 14, -14}, reg_b(reg_d1)); }
void stage4_boss_fire_fixed_4way() { fan({-9, -27, 9, 27}, reg_b(reg_d1)); }
void stage4_boss_fire_fixed_fan_a() {
    // Read before the first fan, whose shots go through the registers. The second fan takes d0, d2
    // and d3 from them again, so it relies on shot() leaving them as it found them.
    const std::uint8_t d7 = reg_b(reg_d7);
    fan({0, 6, 12, 18, 24, 30}, reg_b(reg_d1));
    fan({-6, -12, -18, -24, -30}, d7);
}
void stage4_boss_fire_fixed_fan_b() {
    const std::uint8_t d7 = reg_b(reg_d7);
    fan({3, 9, 15, 21, 27}, reg_b(reg_d1));
    fan({-3, -9, -15, -21, -27}, d7);
}
