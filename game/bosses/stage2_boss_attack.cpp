// The stage-2 boss's sixteen attacks: its turrets' sweeps, knee guns, missiles, cannon and body
// spreads, all through the enemy-bullet fire family.
#include <cstdint>
#include <cstdlib>

#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage2_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/frame_services.hpp"

using namespace stage2_boss;

namespace {

constexpr std::uint16_t TYPE_FAN = 1, TYPE_SHOT = 7, TYPE_VOLLEY = 11, TYPE_FUSED = 18, TYPE_RAPID = 19, TYPE_RAGE = 22;
constexpr std::uint8_t SHOULDER_BULLET_KIND = 50;

bool ivory() { return ivory_crown_active(); }
bool second_loop() { return g_loop != 0; }

// Hands one shot to an enemy-bullet routine through the registers: speed in the high word of
// reg_d0 and type in the low, direction in reg_d1, start and offset pairs in reg_d2 and reg_d3.
// Speed -2 with type 7 goes out as 0xFFFE0007. The direction is cut to a byte, not to 63, because
// the 256-step entries use the whole byte. d4 is 0 except for the quad gun's fuse.
void fire(Routine entry, std::int32_t speed, std::uint16_t type, std::uint32_t direction, CoordPair from,
          CoordPair offset, std::uint32_t d4 = 0) {
    const Kept kept;
    reg_d0 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16 | type;
    reg_d1 = direction & 0xFF;
    reg_d2 = from;
    reg_d3 = offset;
    reg_d4 = d4;
    call_routine(entry);
}

// A pair of bullets; in the second loop each goes 4 faster.
void fast_pair(std::int32_t speed, std::uint16_t type, std::uint32_t direction, CoordPair from, CoordPair offset) {
    fire(bullet_fire_2way, second_loop() ? speed + 4 : speed, type, direction, from, offset);
}

// One bullet in the first loop, three in the second: the direction and one on each side of it.
void fixed_wider_on_loop(std::int32_t speed, std::uint16_t type, std::uint8_t direction, CoordPair from) {
    fire(bullet_fire_fixed, speed, type, direction, from, 0);
    if (!second_loop()) return;
    // The side bullets stand further out in the Ivory Crown edition: with direction 20 the three
    // go to 17, 20 and 23 there, and to 19, 20 and 21 otherwise.
    const int side = ivory() ? 3 : 1;
    fire(bullet_fire_fixed, speed, type, static_cast<std::uint8_t>(direction - side), from, 0);
    fire(bullet_fire_fixed, speed, type, static_cast<std::uint8_t>(direction + side), from, 0);
}

// True for the half circle around direction 32, both ends included, so 16 and 48 count as
// backwards. The shots that use it go slower on that side.
bool back64(std::uint8_t d) { return (d & 63) >= 16 && (d & 63) <= 48; }
// The same half circle in 256 steps: 64 / 4 = 16 and 192 / 4 = 48, so the ends agree with back64.
bool back256(std::uint8_t d) { return d >= 64 && d <= 192; }
CoordPair offset_of(const CoordOffset& o) { return offset_pair(o.y, o.x); }
// Sixty-four directions share 32 muzzle entries, an odd direction taking the entry of the next
// even one: 5 and 6 both give entry 3. Direction 63 gives 32, which the modulo brings back to
// entry 0.
CoordPair muzzle_of(std::uint8_t direction) { return offset_of(shoulder_muzzles[((direction + 1u) / 2) % 32]); }

// The low byte of the random result read as signed, so callers can add it to a direction as jitter
// to either side.
std::int8_t random_signed() {
    const Kept kept;
    rng_next();
    return static_cast<std::int8_t>(reg_d0);
}
void switch_target() {
    const Kept kept;
    enemy_switch_target_player();
}
// On failure the caller's direction stays as it was, so a caller that ignores the result must set
// a default first, as the body spread does with 128.
bool direction256_to_player(std::uint8_t& direction) {
    const Kept kept;
    direction256_to_target_player();
    if (cond_flag != 0) return false;
    direction = static_cast<std::uint8_t>(reg_d1);
    return true;
}

// Turns the turret toward the player through turn_toward. When aim_from fails the turret keeps its
// direction, and the attack carries on with the old one.
void turn_to_player(EnemyEntity& turret, std::uint8_t add = 0) {
    std::uint8_t aimed = 0;
    if (!aim_from(pair_of(turret), aimed)) return;
    direction_set(turret, turn_toward(direction_of(turret), static_cast<std::uint8_t>((aimed + add) & 63)));
}

// ---- Sweeps ----
// Work after the duration word: step, sweep reload and countdown, volley reload and countdown,
// the turrets' steps (bytes 12, 13), their targets.
enum SweepWord : std::size_t { SW_STEP = 1, SW_RELOAD, SW_COUNT, SW_VOLLEY_RELOAD, SW_VOLLEY_COUNT, SW_TARGET_A = 7, SW_TARGET_B };
// These two bytes fill word 6, which is why the word numbers above jump from 5 to 7. A new work
// word must not be put there.
constexpr std::size_t SW_STEP_A = 12, SW_STEP_B = 13;
// Held in the volley reload word to switch volleys off; sweep_run tests for it before the volley
// countdown is touched.
constexpr std::int16_t NO_VOLLEY = -1;

// What sets one sweep apart from another; sweep_run does the rest. A null targets means that the
// start routine has stored both targets and they stay fixed for the whole sweep.
struct SweepKind {
    void (*targets)();  // refreshes the targets (sweeps c and d each frame)
    void (*shot)(std::uint8_t d, CoordPair from, CoordPair muzzle);
    void (*volley)(EnemyEntity& turret);
    bool same_value;    // sweep a: turret b takes turret a's direction
};

// Shared set-up. The targets are not touched here: sweeps a and b store theirs after this call,
// while c and d get theirs from the targets function on the first run.
void sweep_start(std::int16_t reload, std::int16_t first, std::int16_t volley_reload, std::int16_t volley_first) {
    w(SW_STEP) = 0;
    w(SW_RELOAD) = reload;
    w(SW_COUNT) = first;
    w(SW_VOLLEY_RELOAD) = volley_reload;
    w(SW_VOLLEY_COUNT) = volley_first;
    // Each turret draws its own sense of rotation, so the two may sweep together or apart. The
    // step is stored as a byte, -1 becoming 255, and sweep_run must read it back as signed.
    b(SW_STEP_A) = static_cast<std::uint8_t>(random_bit() == 0 ? -1 : 1);
    b(SW_STEP_B) = static_cast<std::uint8_t>(random_bit() == 0 ? -1 : 1);
}

// Runs in two steps. In step 0 the turrets turn to their targets without firing; once both have
// arrived, step 1 moves them by one direction at a time, firing as they go, until the duration is
// used up.
void sweep_run(const SweepKind& kind) {
    EnemyEntity& a = entity(SHOULDER_A);
    EnemyEntity& bt = entity(SHOULDER_B);
    if (w(SW_STEP) == 0) {
        // Refreshing the targets belongs to step 0 alone. After that the sweep turns blindly from
        // where the turrets stood, even if the player moves.
        if (kind.targets != nullptr) kind.targets();
        direction_set(a, turn_toward(direction_of(a), static_cast<std::uint8_t>(w(SW_TARGET_A))));
        // Turret b copies turret a instead of turning by itself. The arrival test below still
        // compares b with its own target word, so the start routine must store the same target for
        // both.
        if (kind.same_value) {
            direction_set(bt, direction_of(a));
        } else {
            direction_set(bt, turn_toward(direction_of(bt), static_cast<std::uint8_t>(w(SW_TARGET_B))));
        }
        if (direction_of(a) == static_cast<std::uint8_t>(w(SW_TARGET_A) & 63) &&
            direction_of(bt) == static_cast<std::uint8_t>(w(SW_TARGET_B) & 63))
            w(SW_STEP) = 1;
        return;
    }
    // Leaving before the countdowns holds the whole sweep: neither the reloads nor the duration
    // run while bullets are blocked, so no part of the attack is lost.
    if (g_bullets_blocked != 0) return;
    if (tick(w(SW_COUNT), w(SW_RELOAD))) {
        for (const auto& [turret, step] : {std::pair<EnemyEntity*, std::size_t>{&a, SW_STEP_A}, {&bt, SW_STEP_B}}) {
            // The signed step and the mask wrap the circle both ways: 0 with step -1 gives 63, and
            // 63 with step 1 gives 0.
            const auto d = static_cast<std::uint8_t>((direction_of(*turret) + static_cast<std::int8_t>(b(step))) & 63);
            direction_set(*turret, d);
            // A turret fires on odd directions, thus on every second step, and the shot gets the
            // next even direction: 5 fires along 6, 63 along 0. That matches the rounding in
            // muzzle_of, so bullet and muzzle belong together.
            if ((d & 1) != 0) kind.shot(static_cast<std::uint8_t>((d + 1) & 0x3E), pair_of(*turret), muzzle_of(d));
        }
        // The duration counts sweep steps, not frames, so a longer reload also makes the attack
        // last longer. The return keeps the volley code below from working on a slot that has just
        // been freed.
        if (--w(PARAM_DURATION) <= 0) {
            slot_free();
            return;
        }
    }
    // The sentinel is tested first, so a sweep without volleys leaves its volley countdown alone.
    // Volleys have their own rhythm and can fall between sweep steps.
    if (w(SW_VOLLEY_RELOAD) != NO_VOLLEY && tick(w(SW_VOLLEY_COUNT), w(SW_VOLLEY_RELOAD))) {
        kind.volley(a);
        kind.volley(bt);
    }
}

// Fires a fan whose bullets each have their own speed, three in the first loop and four or five in
// the second, depending on the edition.
void sweep_a_shot(std::uint8_t d, CoordPair from, CoordPair muzzle) {
    const Routine entry = ivory() ? bullet_fire_fast : bullet_fire_fixed;
    struct Shot {
        int turn, speed;
    };
    static constexpr Shot first[] = {{-2, 4}, {0, 5}, {2, 6}};
    static constexpr Shot second[] = {{-3, 4}, {0, 5}, {3, 6}, {6, 7}, {9, 8}};
    static constexpr Shot first_ivory[] = {{-2, 2}, {0, 3}, {2, 4}};
    static constexpr Shot second_ivory[] = {{-1, 2}, {0, 3}, {1, 4}, {2, 5}};
    const auto run = [&](const auto& shots) {
        for (const Shot& s : shots) {
            const auto dir = static_cast<std::uint8_t>((d + s.turn) & 63);
            // Each bullet's own direction decides whether it loses 8, so one fan can mix both
            // cases. With d = 14 in the second loop of the ordinary edition, turn -3 gives
            // direction 11 at speed 4, and turn 3 gives 17 at 6 - 8 = -2.
            fire(entry, back64(dir) ? s.speed - 8 : s.speed, TYPE_SHOT, dir, from, muzzle);
        }
    };
    if (second_loop()) {
        ivory() ? run(second_ivory) : run(second);
    } else {
        ivory() ? run(first_ivory) : run(first);
    }
}

// Five pairs, 6 directions apart, all leaving from one point: the muzzle moved on by the offset
// for the middle direction. In the Ivory Crown edition the pairs go through fast_pair and so gain
// 4 in the second loop; otherwise the loop changes nothing.
void sweep_b_shot(std::uint8_t d, CoordPair from, CoordPair muzzle) {
    const CoordPair start = coord_pair_add(muzzle, offset_of(g_direction64_offsets_2CC[d & 63]));
    const int speed = ivory() ? 1 : 2;
    for (const int turn : {0, 6, 12, -6, -12}) {
        const auto dir = static_cast<std::uint8_t>((d + turn) & 63);
        const int s = back64(dir) ? speed - 8 : speed;  // backwards: -6, -7 in the Ivory Crown edition
        if (ivory()) {
            fast_pair(s, TYPE_SHOT, dir, from, start);
        } else {
            fire(bullet_fire_2way, s, TYPE_SHOT, dir, from, start);
        }
    }
}

void sweep_c_shot(std::uint8_t d, CoordPair from, CoordPair muzzle) {
    // From here the directions are in 256 steps, which allows the fan to be finer than one of the
    // turret's 64 directions: the turns of 2 below are half such a step.
    const auto D = static_cast<std::uint8_t>(d * 4);
    // Adding 2 before the mask rounds to the nearest of the 64 directions, to index the offset
    // table: D = 20 gives 22, masked 20, entry 5.
    const CoordPair start = coord_pair_add(muzzle, offset_of(g_direction64_offsets_2CC[((D + 2) & 0xFC) / 4 & 63]));
    const int front = ivory() ? 6 : 7, back = ivory() ? -2 : -1;
    const Routine entry = ivory() ? bullet_fire256_fast : bullet_fire256_fixed;
    for (const int turn : {-2, 0, 2}) {
        const auto dir = static_cast<std::uint8_t>(D + turn);
        fire(entry, back256(dir) ? back : front, TYPE_SHOT, dir, from, start);
    }
    if (!second_loop()) return;
    // The two outer bullets of the second loop have their own speeds and use the fixed entry in
    // both editions. In the ordinary edition they are 2 slower than the inner three.
    const int front2 = ivory() ? 6 : 5, back2 = ivory() ? -2 : -3;
    for (const int turn : {3, -3}) {
        const auto dir = static_cast<std::uint8_t>(D + turn);
        fire(bullet_fire256_fixed, back256(dir) ? back2 : front2, TYPE_SHOT, dir, from, start);
    }
}

// Fires bullets one behind another along a single direction, each 2 faster than the last.
// Backwards that is four from speed 0 (-4 in the Ivory Crown edition), forwards two at 23 and 25.
void sweep_d_shot(std::uint8_t d, CoordPair from, CoordPair muzzle) {
    const CoordPair start = coord_pair_add(muzzle, offset_of(g_direction64_offsets_2CC[d & 63]));
    const Routine entry = ivory() ? bullet_fire_fast : bullet_fire_fixed;
    const int s = ivory() ? -4 : 0;
    const auto group = [&](std::uint8_t dir, int back_count, int front_count) {
        if (back64(dir)) {
            for (int i = 0; i < back_count; ++i) fire(entry, s + 2 * i, TYPE_SHOT, dir, from, start);
        } else {
            for (int i = 0; i < front_count; ++i) fire(entry, 23 + 2 * i, TYPE_SHOT, dir, from, start);
        }
    };
    group(d, 4, 2);
    // The second group is judged by its own direction. In the ordinary edition d = 14 gives two
    // forward bullets, while the extra group at 18 counts as backwards and gives two at speeds 0
    // and 2.
    if (second_loop()) group(static_cast<std::uint8_t>((d + (ivory() ? 12 : 4)) & 63), 2, 1);
}

// Fires half a turn away from the turret's stored direction: a turret at 10 sends its volley along
// 42. In sweep c, whose turrets first turn to the aimed direction, the volleys therefore leave
// opposite to the swept shots.
void volley_wide(EnemyEntity& turret) {
    fixed_wider_on_loop(ivory() ? 4 : 6, TYPE_VOLLEY, static_cast<std::uint8_t>((direction_of(turret) + 32) & 63),
                        pair_of(turret));
}
// Also half a turn from the turret's direction, but one bullet in both loops. Sweep d's targets
// are themselves half a turn off the aim, so the two cancel: aim 10, target 42, volley 10.
void volley_single(EnemyEntity& turret) {
    fire(bullet_fire_fixed, 7, TYPE_VOLLEY, static_cast<std::uint8_t>((direction_of(turret) + 32) & 63), pair_of(turret), 0);
}
void no_volley(EnemyEntity&) {}

void targets_c() {
    // Preset to the turret's present direction, so that a failed aim which leaves d alone makes
    // the turret its own target and step 0 can still end.
    std::uint8_t d = direction_of(entity(SHOULDER_A));
    aim_from(pair_of(entity(SHOULDER_A)), d);
    w(SW_TARGET_A) = d;
    d = direction_of(entity(SHOULDER_B));
    aim_from(pair_of(entity(SHOULDER_B)), d);
    w(SW_TARGET_B) = d;
}
void targets_d() {
    for (const auto& [index, word] : {std::pair<std::size_t, std::size_t>{SHOULDER_A, SW_TARGET_A}, {SHOULDER_B, SW_TARGET_B}}) {
        std::uint8_t d = 0;
        // A failed aim takes the present direction without the half turn; adding it would move the
        // target away each time and the turret would never arrive.
        w(word) = aim_from(pair_of(entity(index)), d) ? static_cast<std::int16_t>((d + 32) & 63)
                                                      : static_cast<std::int16_t>(direction_of(entity(index)));
    }
}

constexpr SweepKind sweep_a{nullptr, sweep_a_shot, no_volley, true};
constexpr SweepKind sweep_b{nullptr, sweep_b_shot, volley_wide, false};
constexpr SweepKind sweep_c{targets_c, sweep_c_shot, volley_wide, false};
constexpr SweepKind sweep_d{targets_d, sweep_d_shot, volley_single, false};

}  // namespace

void stage2_boss_fire_shoulder_sweep_a_start() {
    // Reload 0 steps the turrets at the fastest rate, after a first wait of 16.
    sweep_start(0, 16, NO_VOLLEY, 0);
    std::int8_t r;
    // Zero is drawn again because it would put the target at exactly 32. The target is even: r = 3
    // gives 38, r = -20 gives -8, masked to 56. As both turrets start there, the first step of
    // either lands on an odd direction and fires.
    do {
        r = random_signed();
    } while (r == 0);
    w(SW_TARGET_A) = static_cast<std::int16_t>((32 + 2 * r) & 63);
    w(SW_TARGET_B) = w(SW_TARGET_A);
}
void stage2_boss_fire_shoulder_sweep_a() { sweep_run(sweep_a); }
void stage2_boss_fire_shoulder_sweep_b_start() {
    sweep_start(2, 16, 24, 32);
    // Two separate draws, so unlike sweep a the turrets begin at unrelated directions.
    w(SW_TARGET_A) = random_masked();
    w(SW_TARGET_B) = random_masked();
}
void stage2_boss_fire_shoulder_sweep_b() { sweep_run(sweep_b); }
void stage2_boss_fire_shoulder_sweep_c_start() { sweep_start(0, 16, 16, 32); }
void stage2_boss_fire_shoulder_sweep_c() { sweep_run(sweep_c); }
void stage2_boss_fire_shoulder_sweep_d_start() {
    // The volleys start 44 counts before the first sweep step in both editions (24 against 68, 56
    // against 100). Until then the turrets stand still, so these early volleys keep to the line
    // aimed at in step 0.
    sweep_start(0, ivory() ? 100 : 68, 2, ivory() ? 56 : 24);
}
void stage2_boss_fire_shoulder_sweep_d() { sweep_run(sweep_d); }

// ---- Torso rapid: sign, shot count; reload, countdown, wobble offset and step ----
namespace {
// Begins at 2 because words 0 and 1 are the slot's parameters, the sign and the shot count.
enum RapidWord : std::size_t { R_RELOAD = 2, R_COUNT, R_OFFSET, R_STEP };
}
void stage2_boss_fire_torso_rapid_start() {
    w(R_RELOAD) = 5;
    w(R_COUNT) = 5;
    w(R_OFFSET) = 0;
    w(R_STEP) = random_bit() == 0 ? -1 : 1;
}
void stage2_boss_fire_torso_rapid() {
    if (!tick(w(R_COUNT), w(R_RELOAD))) return;
    // The step turns round as soon as the offset is on its own side of zero, so the aim flickers
    // between two neighbouring directions: from step 1 the offset runs 1, 0, 1, 0, and from step
    // -1 it runs -1, 0, -1, 0.
    w(R_OFFSET) = static_cast<std::int16_t>(w(R_OFFSET) + w(R_STEP));
    if ((w(R_STEP) >= 0 && w(R_OFFSET) >= 0) || (w(R_STEP) < 0 && w(R_OFFSET) <= 0)) w(R_STEP) = static_cast<std::int16_t>(-w(R_STEP));
    const CoordPair torso = pair_of(entity(TORSO));
    std::uint8_t aimed = 0;
    // The aim is taken from a point 0x800 along the long axis from the torso, near where the
    // bullets leave, not from the torso itself.
    if (aim_from(coord_pair_add(torso, offset_pair(0x800, 0)), aimed)) {
        // The times 4 turns the 64-step aim into 256 steps, so one unit of wobble is worth 4 here,
        // while the random part is added afterwards in the finer unit.
        const auto D = static_cast<std::uint8_t>((aimed + w(R_OFFSET)) * 4 + random_signed());
        const int speed = ivory() ? 5 : 8;
        // As one 32-bit number 0x07FFFF00 is 0x08000000 - 0x100: the short half is -0x100 and the
        // long half 0x07FF, one less than on the other side.
        const CoordPair base = w(PARAM_SIGN) < 0 ? 0x07FFFF00u : offset_pair(0x0800, 0x0100);
        const auto shot = [&](int turn, Routine entry) {
            const auto dir = static_cast<std::uint8_t>(D + turn);
            fire(entry, speed, TYPE_RAPID, dir, torso, coord_pair_add(base, offset_of(g_direction64_offsets_166[dir & 63])));
        };
        // Three bullets in the first loop. The second adds -20 and -4, and outside the Ivory Crown
        // edition also 4 and 20, making five or seven.
        for (const int turn : {0, 12, -12}) shot(turn, bullet_fire256_fixed);
        if (second_loop()) {
            const Routine entry = ivory() ? bullet_fire256_fast : bullet_fire256_fixed;
            shot(-20, entry);
            shot(-4, entry);
            if (!ivory()) {
                shot(4, bullet_fire256_fixed);
                shot(20, bullet_fire256_fixed);
            }
        }
    }
    // Outside the aim test, so a shot that found no target still counts and the attack ends even
    // with nobody to aim at.
    if (--w(PARAM_COUNT) <= 0) slot_free();
}

// ---- Knee gun: volley count; reload, countdown, speed, side, shots, spread ----
namespace {
enum KneeWord : std::size_t { K_RELOAD = 1, K_COUNT, K_SPEED, K_SIDE, K_SHOTS, K_SPREAD };
constexpr std::int16_t KNEE_SHOTS = 6, KNEE_SPREAD = 12, KNEE_SPREAD_STEP = 10;

// A middle bullet with one on each side at the given spread. The second loop adds a close pair at
// 2 and a slower pair 4 inside the outer one: with spread 12 that makes 0, 2, 8 and 12 to both
// sides, seven bullets.
void knee_shot(std::uint8_t D, CoordPair from, CoordPair muzzle, std::int16_t speed, std::int16_t spread) {
    const CoordPair start = coord_pair_add(muzzle, offset_of(g_direction64_offsets_166[((D + 2) & 0xFC) / 4 & 63]));
    const auto at = [&](int turn, int s) { fire(bullet_fire256_fixed, s, TYPE_SHOT, static_cast<std::uint8_t>(D + turn), from, start); };
    at(0, speed);
    if (second_loop()) {
        at(-2, speed);
        at(2, speed);
    }
    at(spread, speed);
    at(-spread, speed);
    if (second_loop()) {
        at(spread - 4, speed - 4);
        at(-spread + 4, speed - 4);
    }
}
}  // namespace

void stage2_boss_fire_knee_gun_start() {
    w(K_RELOAD) = 4;
    w(K_COUNT) = 16;
    w(K_SPEED) = ivory() ? -2 : -1;
    w(K_SIDE) = 1;
    w(K_SHOTS) = KNEE_SHOTS;
    w(K_SPREAD) = KNEE_SPREAD;
}
// The two turrets fire in turn, six shots each, turret 2 first. Just the one whose turn it is
// follows the player, and it goes on turning while the reload runs.
void stage2_boss_fire_knee_gun() {
    EnemyEntity& knee = entity(w(K_SIDE) > 0 ? TURRET_2 : TURRET_3);
    turn_to_player(knee);
    if (!tick(w(K_COUNT), w(K_RELOAD))) return;
    // Comes after the turret has turned, so this shot still uses the direction found for the old
    // target; a change shows in the next call's turn.
    switch_target();
    const std::uint8_t d = direction_of(knee);
    const CoordOffset& muzzle = g_direction_offsets_500[((d + 1u) / 2) % 32];
    knee_shot(static_cast<std::uint8_t>(d * 4), pair_of(knee), offset_of(muzzle), w(K_SPEED), w(K_SPREAD));
    // The fan opens as the six shots go by: 12, 22, 32, 42, 52, 62. The other turret then starts
    // again at 12.
    w(K_SPREAD) = static_cast<std::int16_t>(w(K_SPREAD) + KNEE_SPREAD_STEP);
    if (--w(K_SHOTS) > 0) return;
    w(K_SIDE) = static_cast<std::int16_t>(-w(K_SIDE));
    w(K_SPREAD) = KNEE_SPREAD;
    w(K_SHOTS) = KNEE_SHOTS;
    // A volley here is one turret's six shots, so an odd parameter gives turret 2 one more turn
    // than turret 3.
    if (--w(PARAM_VOLLEYS) <= 0) slot_free();
}

// ---- Shoulder missile: reload and countdown bytes ----

void stage2_boss_fire_shoulder_missile_start() {}
void stage2_boss_fire_shoulder_missile() {
    turn_to_player(entity(SHOULDER_A));
    turn_to_player(entity(SHOULDER_B));
    // Works as a delay before a single salvo: both turrets track until it runs out, fire once, and
    // the slot is freed.
    if (!tick(b(PARAM_MISSILE_COUNTDOWN), b(PARAM_MISSILE_RELOAD))) return;
    for (const std::size_t i : {SHOULDER_A, SHOULDER_B}) {
        EnemyEntity& t = entity(i);
        fixed_wider_on_loop(ivory() ? 3 : 6, TYPE_VOLLEY, static_cast<std::uint8_t>((direction_of(t) + 32) & 63), pair_of(t));
    }
    slot_free();
}

// ---- Shoulder cannon: work word (reload), shot count; countdown ----
namespace {
constexpr std::size_t C_COUNT = 2;
}
void stage2_boss_fire_shoulder_cannon_start() {
    // Overwrites the parameter word with the reload. The shorter reload of 2 belongs to the second
    // loop of the ordinary edition.
    w(PARAM_CANNON_WORK) = static_cast<std::int16_t>(second_loop() && !ivory() ? 2 : 4);
    w(C_COUNT) = 0;
}
void stage2_boss_fire_shoulder_cannon() {
    if (!tick(w(C_COUNT), w(PARAM_CANNON_WORK))) return;
    const int speed = second_loop() ? (ivory() ? 10 : 18) : -2;
    const Routine entry = ivory() ? bullet_fire_fixed : bullet_fire;
    const CoordPair torso = pair_of(entity(TORSO));
    // One salvo is a bullet from each cannon muzzle, all along direction 32 and without aiming.
    // The shot parameter counts salvos, not bullets.
    for (const CoordOffset& m : cannon_muzzles) fire(entry, speed, TYPE_SHOT, 32, torso, offset_of(m));
    if (--w(PARAM_CANNON_SHOTS) <= 0) slot_free();
}

// ---- Body spread: fan count and step bytes, speed, first and second type; reload, countdown,
// direction ----
namespace {
// Begins at 4: the fan count and step bytes, the speed and the two types take the words before it.
enum SpreadWord : std::size_t { S_RELOAD = 4, S_COUNT, S_DIRECTION };
}
void stage2_boss_fire_body_spread_start() {
    switch_target();
    w(S_RELOAD) = 8;
    w(S_COUNT) = 0;
    b(PARAM_SPREAD_FANS) = 2;
    // The default when no direction to the player is found; 128 is straight backwards. The
    // direction is fixed here, so both fans share it even if the player moves between them.
    std::uint8_t direction = 128;
    direction256_to_player(direction);
    w(S_DIRECTION) = direction;
}
// Fires two fans a reload apart. After the first, the speed, step and type parameters are
// rewritten in place for the second, so they no longer hold what the attack was started with.
void stage2_boss_fire_body_spread() {
    if (!tick(w(S_COUNT), w(S_RELOAD))) return;
    const auto D = static_cast<std::uint8_t>(w(S_DIRECTION));
    const auto type = static_cast<std::uint16_t>(w(PARAM_SPREAD_TYPE_1));
    const std::int16_t speed = w(PARAM_SPREAD_SPEED);
    const std::uint8_t step = b(PARAM_SPREAD_STEP);
    const CoordPair torso = pair_of(entity(TORSO));
    const CoordPair start = coord_pair_add(offset_pair(0x0800, 0), offset_of(g_direction64_offsets_2CC[((D + 2) & 0xFC) / 4 & 63]));
    fire(bullet_fire256_fast, speed, type, D, torso, start);
    // Bullets on each side of the middle one: type 4 gives 7 in a fan, other types 21.
    const int n = type == 4 ? 3 : 10;
    const int slower = ivory() ? 3 : 4;
    for (int k = 1; k <= n; ++k) {
        for (const int side : {1, -1}) {
            fire(bullet_fire256_fast, speed, type, static_cast<std::uint8_t>(D + side * k * step), torso, start);
            if (second_loop())
                fire(bullet_fire256_fast, speed - slower, type, static_cast<std::uint8_t>(D + side * (k * step - 2)), torso, start);
        }
    }
    w(PARAM_SPREAD_SPEED) = static_cast<std::int16_t>(speed + 10);
    b(PARAM_SPREAD_STEP) = static_cast<std::uint8_t>(step + 2);
    w(PARAM_SPREAD_TYPE_1) = w(PARAM_SPREAD_TYPE_2);
    if (--b(PARAM_SPREAD_FANS) == 0) slot_free();
}

// ---- Body rage: reload, countdown, which fire entry next ----
namespace {
enum RageWord : std::size_t { G_RELOAD = 0, G_COUNT, G_ALTERNATE };
// Well below STAGE2_BOSS_RAGE_HP (0x7700 = 30464).
constexpr std::int32_t RAGE_FAST_HP = 12184;

// Fires one scattered shot and reports whether it did. Without a direction to the player it leaves
// before any random draw and before the alternation flips.
bool rage_shot(int bonus) {
    std::uint8_t direction = 0;
    if (!direction256_to_player(direction)) return false;
    const std::int16_t long_axis = static_cast<std::int16_t>(random_word() >> 3);
    const std::int16_t short_axis = static_cast<std::int16_t>(random_word() >> 3);
    const CoordPair from = coord_pair_add(pair_of(entity(TORSO)), offset_pair(0x0600, 0));
    const int r1 = random_signed();
    direction = static_cast<std::uint8_t>(direction + 5 * r1);
    const int r2 = random_signed();
    // A bullet thrown further off the aim also flies faster. With r1 = 3 and r2 = 4 the direction
    // moves by 15 and the speed is 2 + 3 - 6 = -1; r1 of -1, 0 or 1 adds no speed.
    int speed = (r2 >> 1) + (std::abs(r1) >= 2 ? std::abs(r1) : 0) - 6 + bonus;
    const CoordPair offset = offset_pair(long_axis, short_axis);
    // The two fire entries take turns shot by shot, and the extra 6 of the Ivory Crown second loop
    // goes to the 2way one alone.
    if (w(G_ALTERNATE) == 0) {
        fire(bullet_fire256_double, speed, TYPE_RAGE, direction, from, offset);
    } else {
        if (second_loop() && ivory()) speed += 6;
        fire(bullet_fire256_2way, speed, TYPE_RAGE, direction, from, offset);
    }
    w(G_ALTERNATE) = static_cast<std::int16_t>(w(G_ALTERNATE) ^ 1);
    return true;
}
}  // namespace

void stage2_boss_fire_body_rage_start() {
    switch_target();
    w(G_RELOAD) = 0;
    w(G_COUNT) = 0;
    w(G_ALTERNATE) = 0;
    if (ivory()) {
        const Kept kept;
        slowdown_allow_with_boss();
    }
}
// One shot a step; at low hit points the shots speed up and frames with g_frame_mod2 at 0 make
// a second one.
void stage2_boss_fire_body_rage() {
    if (!tick(w(G_COUNT), w(G_RELOAD))) return;
    const bool low = hp() <= RAGE_FAST_HP;
    const int bonus = low ? 3 : 0;
    if (!rage_shot(bonus)) return;
    // Tried just when the first shot succeeded. On such a frame both fire entries are used, one
    // each.
    if (low && g_frame_mod2 == 0) rage_shot(bonus);
}

// ---- Attacks that no mode starts ----

namespace {
enum SpreadFanWord : std::size_t { F_RELOAD = 1, F_COUNT, F_SIDE, F_VOLLEYS };

// Seven bullets 16 apart, which is 22.5 degrees of the 256-step circle, for a fan 135 degrees
// wide.
void rage_fan_a(std::uint8_t D, CoordPair from, CoordPair muzzle) {
    for (const int turn : {0, 16, -16, 32, -32, 48, -48})
        fire(bullet_fire256, -2, TYPE_FAN, static_cast<std::uint8_t>(D + turn), from, muzzle);
}
// Five faster bullets just 2 apart, a narrow bunch instead of the wide fan.
void rage_fan_b(std::uint8_t D, CoordPair from, CoordPair muzzle) {
    for (const int turn : {0, 2, -2, 4, -4}) fire(bullet_fire256, 4, TYPE_FAN, static_cast<std::uint8_t>(D + turn), from, muzzle);
}
constexpr std::array<void (*)(std::uint8_t, CoordPair, CoordPair), 2> shoulder_spread_table_2{rage_fan_a, rage_fan_b};
}  // namespace

void stage2_boss_fire_shoulder_spread_start() {
    w(F_RELOAD) = 8;
    w(F_COUNT) = 8;
    w(F_SIDE) = 1;
    w(F_VOLLEYS) = 2;
}
// Two volleys in all, the first from turret b and the second from turret a, each side with its own
// muzzle table. The pattern parameter picks the fan, and the modulo keeps the index inside the
// table.
void stage2_boss_fire_shoulder_spread() {
    if (!tick(w(F_COUNT), w(F_RELOAD))) return;
    const bool b_side = w(F_SIDE) > 0;
    const EnemyEntity& turret = entity(b_side ? SHOULDER_B : SHOULDER_A);
    const std::uint8_t d = direction_of(turret);
    const std::size_t index = ((d + 1u) / 2) % 32;
    const CoordPair muzzle = offset_of(b_side ? shoulder_spread_table[index] : shoulder_muzzles[index]);
    shoulder_spread_table_2[static_cast<std::size_t>(w(PARAM_PATTERN)) % shoulder_spread_table_2.size()](
        static_cast<std::uint8_t>(((d + 1) & 0x3E) * 4), pair_of(turret), muzzle);
    w(F_SIDE) = static_cast<std::int16_t>(-w(F_SIDE));
    if (--w(F_VOLLEYS) <= 0) slot_free();
}

namespace {
enum QuadWord : std::size_t { Q_RELOAD = 1, Q_COUNT, Q_INDEX, Q_VOLLEYS };
}
void stage2_boss_fire_quad_gun_start() {
    w(Q_RELOAD) = 1;
    w(Q_COUNT) = 0;
    w(Q_INDEX) = 0;
    // A random length around 16: a draw of 3 gives 22.
    w(Q_VOLLEYS) = static_cast<std::uint8_t>(16 + 2 * random_signed());
}
void stage2_boss_fire_quad_gun() {
    if (!tick(w(Q_COUNT), w(Q_RELOAD))) return;
    const CoordPair from = pair_of(entity(LOWER));
    const CoordPair offset = offset_of(quad_gun_table[static_cast<std::size_t>(w(Q_INDEX)) % quad_gun_table.size()]);
    w(Q_INDEX) = static_cast<std::int16_t>((w(Q_INDEX) + 1) % static_cast<std::int16_t>(quad_gun_table.size()));
    const int base = w(PARAM_QUAD_SIGN) < 0 ? 48 : 16;
    // Speed and fuse of the four bullets of a volley: the faster the bullet, the shorter its fuse,
    // so they burn out at different times.
    constexpr std::array<std::pair<int, std::uint16_t>, 4> bullets{{{-20, 320}, {-18, 224}, {-16, 128}, {-14, 32}}};
    for (const auto& [speed, fuse] : bullets)
        fire(bullet_fire, speed, TYPE_FUSED, static_cast<std::uint8_t>(base + random_signed()), from, offset, fuse);
    // Tested before the decrement, unlike the counts of the other attacks, so a stored 22 gives 23
    // volleys and 0 still gives one.
    if (w(Q_VOLLEYS) == 0) {
        slot_free();
        return;
    }
    --w(Q_VOLLEYS);
}

namespace {
enum SideWord : std::size_t { G2_RELOAD = 0, G2_COUNT, G2_SHOTS };
}
void stage2_boss_fire_side_gun_start() {
    w(G2_RELOAD) = 4;
    w(G2_COUNT) = 0;
    w(G2_SHOTS) = 4;
}
// Four volleys of one bullet from each side gun, straight along direction 32, with the short-axis
// offsets mirrored.
void stage2_boss_fire_side_gun() {
    if (!tick(w(G2_COUNT), w(G2_RELOAD))) return;
    fire(bullet_fire, 0, TYPE_SHOT, 32, pair_of(entity(SIDE_GUN_B)), offset_pair(-0x900, 0x80));
    fire(bullet_fire, 0, TYPE_SHOT, 32, pair_of(entity(SIDE_GUN_A)), offset_pair(-0x900, -0x80));
    if (--w(G2_SHOTS) <= 0) slot_free();
}

namespace {
// Asks for a kind 50 object rather than firing through the bullet routines. Its position,
// direction and speed are written into the slot copy inside the request, from byte 4 on, and this
// layout must agree with what the bullet kind reads.
void shoulder_bullet_request(const EnemyEntity& from, std::uint8_t direction, std::uint8_t speed) {
    const Kept kept;
    reg_set_w(reg_d0, SHOULDER_BULLET_KIND);
    spawn_request_add();
    const std::size_t state = offsetof(SpawnRequest, slot_copy) + 4;
    arcade_word_write(reg_a0, state, static_cast<std::uint16_t>(from.y));
    arcade_word_write(reg_a0, state + 2, static_cast<std::uint16_t>(from.x));
    arcade_byte_write(reg_a0, state + 4, direction);
    arcade_byte_write(reg_a0, state + 5, speed);
}
}  // namespace

void stage2_boss_fire_shoulder_shot() {
    const EnemyEntity& turret = entity(w(PARAM_SIDE) < 0 ? SHOULDER_B : SHOULDER_A);
    shoulder_bullet_request(turret, static_cast<std::uint8_t>((direction_of(turret) + 32) & 63), 48);
    slot_free();
}

// Five bullets from turret a in one call, 2 directions apart, beginning half a turn from the
// turret: with the turret at 10 they go to 42, 44, 46, 48 and 50. They have half the speed of the
// single shot.
void stage2_boss_fire_shoulder_triple() {
    const EnemyEntity& turret = entity(SHOULDER_A);
    for (const int add : {32, 34, 36, 38, 40})
        shoulder_bullet_request(turret, static_cast<std::uint8_t>((direction_of(turret) + add) & 63), 24);
    slot_free();
}

namespace {
enum RotatingWord : std::size_t { T_RELOAD = 1, T_COUNT, T_A, T_B, T_DELAY, T_TURN };
}
void stage2_boss_fire_rotating_spread_start() {
    w(T_RELOAD) = 2;
    w(T_COUNT) = 0;
    w(T_A) = static_cast<std::int16_t>(random_signed() + 16);
    w(T_B) = static_cast<std::int16_t>(random_signed() + 48);
    w(T_DELAY) = 64;
    w(T_TURN) = 0;
}
// Two streams leave from both sides of the torso, keep their directions for the first 64 calls,
// then turn in opposite senses, one direction a call. The passes parameter tells how many full
// turns follow; with 0 the attack ends after the steady part.
void stage2_boss_fire_rotating_spread() {
    if (tick(w(T_COUNT), w(T_RELOAD))) {
        const CoordPair torso = pair_of(entity(TORSO));
        const Routine entry = ivory() ? bullet_fire_fixed : bullet_fire;
        // The start directions are a random draw added to 16 and 48 and may lie outside the
        // circle, so they are masked before use.
        const auto a = static_cast<std::uint8_t>(w(T_A) & 63), bb = static_cast<std::uint8_t>(w(T_B) & 63);
        fire(entry, 18, TYPE_SHOT, bb, torso, offset_pair(1024, -256));
        fire(entry, 18, TYPE_SHOT, a, torso, offset_pair(1024, 256));
        // While passes remain each stream is doubled by a second bullet 4 directions to one side;
        // this already applies during the steady part.
        if (b(PARAM_PASSES) != 0) {
            fire(entry, 18, TYPE_SHOT, static_cast<std::uint8_t>((bb - 4) & 63), torso, offset_pair(1024, -256));
            fire(entry, 18, TYPE_SHOT, static_cast<std::uint8_t>((a + 4) & 63), torso, offset_pair(1024, 256));
        }
    }
    if (w(T_DELAY) != 0) {
        --w(T_DELAY);
        return;
    }
    if (b(PARAM_PASSES) == 0) {
        slot_free();
        return;
    }
    w(T_A) = static_cast<std::int16_t>((w(T_A) + 1) & 63);
    w(T_B) = static_cast<std::int16_t>((w(T_B) - 1) & 63);
    w(T_TURN) = static_cast<std::int16_t>((w(T_TURN) + 1) & 63);
    // The turn counter is back at 0 after 64 calls, one full circle, and that takes one pass off;
    // the last one frees the slot.
    if (w(T_TURN) == 0 && --b(PARAM_PASSES) == 0) slot_free();
}
