// mid_flyer_c (side guns and a turning turret, drawn zoomed), mid_flyer_d (aimed fans at far
// players, a backward spray through a sliding hatch at near ones) and mid_flyer_e (side-gun
// pairs and an opening hatch).
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/midsize_flyers.hpp"
#include "game/enemies/midsize_frame.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

// Gives three flying enemies their start, per-frame and shot routines. Two of the start routines
// first ask whether a stage signal cancels the flyer; all three then load templates and a timer
// list and adjust them to the situation. Each frame mid_frame_begin tells whether the flyer is
// gone, destroyed or still flying, and a flying one attacks and is then drawn. One fires bursts
// along stored aims, one switches between fans and a spray, and one steps a hatch through four
// modes. Timers and modes sit at byte offsets in the slot at reg_a5, which the byte lists must
// match.
const std::array<std::uint32_t, 8> mid_flyer_e_table{0x187F, 0x1880, 0x1881, 0x1882, 0x1883, 0x1884, 0x1885, 0x1886};
// The shot counter runs down, so entries are used from the back: 3, 2, 1, 0 give 0, 0x0200,
// 0x0400, 0x0600, and the muzzle moves along the long axis as the burst goes on.
const std::array<std::int16_t, 4> mid_flyer_e_table_2{0x0600, 0x0400, 0x0200, 0};
// By byte offset / 2: 0x40 at offset 0; from offset 72 down a rise of 0x40 a step to 0x2C0,
// held to offset 22; -1 at offset 20; the closing run from offset 18 to 2.
const std::array<std::int16_t, 37> mid_flyer_d_table{
    0x40,  0,     -0x40, -0x80, -0x40, 0x40,  0xC0,  0x140, 0x1C0, 0x240, -1,    0x2C0, 0x2C0,
    0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0, 0x2C0,
    0x2C0, 0x280, 0x240, 0x200, 0x1C0, 0x180, 0x140, 0x100, 0xC0,  0x80,  0x40};

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }
constexpr std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }
constexpr std::size_t TEMPLATE_WORDS = 2 * 14;

// Templates (full form), then the damage-animation list, unknown to this program: only its end mark.
constexpr std::uint16_t mid_flyer_c_entities[2 * 14 + 1] = {
    0xA000, N(-0x0C00), N(-0x0B00), 0, 0, 0, 0x0600, 0x0800, 0x0600, 0x0600, 512, 0, 0, 0,
    0xA000, 0,          0,          0, 0, 0, 0x0800, 0x0C00, 0x0800, 0x0800, 512, 0, 0, 0,
    0xFFFF};
constexpr std::uint16_t mid_flyer_d_entities[2 * 14 + 1] = {
    0xA000, N(-0x1200), N(-0x0E00), 0, 0, 0, 0x0C00, 0x0A00, 0x0900, 0x0900, 5888, 0, 0, 0,
    0xA000, 0,          0,          0, 0, 0, 0,      0x0B00, 0x0C80, 0x0C80, 5888, 0, 0, 0,
    0xFFFF};
constexpr std::uint16_t mid_flyer_e_entities[2 * 14 + 1] = {
    0xA000, N(-0x0E00), N(-0x0C00), 0, 0, 0, 0x0800, 0x0C00, 0x0800, 0x0800, 2432, 0, 0, 0,
    0xA000, 0,          0,          0, 0, 0, 0x0200, 0x0200, 0x0C00, 0x0C00, 2432, 0, 0, 0,
    0xFFFF};

// ---- mid_flyer_c ----

constexpr std::size_t C_SIDE_COUNT = 26, C_SIDE = 27, C_SIDE_RELOAD = 28, C_TURRET_COUNT = 29, C_TURRET = 30,
                      C_TURRET_RELOAD = 31, C_TURN = 32, C_TURN_RELOAD = 33, C_CODE = 34, C_DIR = 38,
                      C_SIDE_INTERVAL = 40, C_TURRET_INTERVAL = 41, C_LEFT = 42, C_RIGHT = 43;
// Byte i belongs at slot offset 22 + i, so the 19th is C_SIDE_INTERVAL at 40. Counters start equal
// to their reloads because equality marks the first shot of a burst in c_side_guns and lets the
// turret turn in mid_flyer_c.
constexpr std::uint8_t mid_flyer_c_state_bytes[] = {
    0, 0,        // spare, seen
    0, 0,        // base palette, flash
    0, 3, 3,     // side-gun countdown; counter, reload
    0, 3, 3,     // turret countdown; counter, reload
    1, 1,        // turn countdown, reload
    0, 0, 0, 0,  // turret sprite code
    0, 0,        // turret direction, spare
    4, 5,        // side-gun interval, turret interval
    0, 0};       // side-gun directions (left, right)
constexpr auto mid_flyer_c_state = mid_state_words(mid_flyer_c_state_bytes);
constexpr MidPalettes mid_flyer_c_palettes{{{12, 19}, {18, 13}, {18, 13}, {12, 19}, {12, 19}}};
const MidKind mid_flyer_c_kind{{MidWindowKind::bounds, 0, 0, false, 0, 0}, 127, true};
constexpr CoordPair C_TURRET_POINT = mid_pair(0x0240, 0);
constexpr CoordPair C_LEFT_GUN = mid_pair(-0x0840, -0x0540), C_RIGHT_GUN = mid_pair(-0x0840, 0x0500);
constexpr std::array<MidBlast, 2> mid_flyer_c_blasts{{
    {13, -0x0A00, 0, 0, 0, 0, 1, 0x400, false},
    {8, -0x0A00, 0, 0, 128, 6, 1, 0x400, true},
}};

// A set signal makes mid_flyer_c_start remove the flyer before anything is loaded. Stage 1 asks
// one signal, stage 5 accepts any of three, and the other stages have no such condition.
bool c_signal_set() {
    if (g_stage == 0) return g_enemy_signal_0 != 0;
    if (g_stage == 4) return g_enemy_signal_1 != 0 || g_enemy_signal_2 != 0 || g_enemy_signal_3 != 0;
    return false;
}

void c_side_guns() {
    if (!mid_countdown(C_SIDE_COUNT)) return;
    mid_byte_set(C_SIDE_COUNT, mid_byte(C_SIDE_INTERVAL));
    // Equality means the first shot of a burst: both aims are taken and stored, and the later
    // shots reuse them, so a burst does not follow the player.
    if (mid_byte(C_SIDE) == mid_byte(C_SIDE_RELOAD)) {
        std::uint8_t left = 0, right = 0;
        // Leaves before the counter steps, so a failed aim costs one interval and the burst still
        // begins with a fresh aim. The stored directions change only when both aims succeed.
        if (!mid_aim256(C_LEFT_GUN, left) || !mid_aim256(C_RIGHT_GUN, right)) return;
        mid_byte_set(C_LEFT, left);
        mid_byte_set(C_RIGHT, right);
        mid_flyer_c_fire_pair_a();
    } else {
        mid_flyer_c_fire_pair_b();
    }
    if (!mid_counter_step(C_SIDE, C_SIDE_RELOAD)) return;
    mid_byte_set(C_SIDE_COUNT, B(108 - g_rank_6_16));
}

void c_turret() {
    if (!mid_countdown(C_TURRET_COUNT)) return;
    mid_byte_set(C_TURRET_COUNT, mid_byte(C_TURRET_INTERVAL));
    const std::uint8_t d = mid_byte(C_DIR);
    const CoordOffset& o = g_direction_offsets_500[(d & 0x3E) / 2];
    mid_fire(bullet_fire_3way, 7, 4, d, coord_pair_add(C_TURRET_POINT, mid_pair(o.y, o.x)), mid_owner_link());
    if (!mid_counter_step(C_TURRET, C_TURRET_RELOAD)) return;
    mid_byte_set(C_TURRET_COUNT, B(100 - g_rank_5_16));
}

// ---- mid_flyer_d ----

constexpr std::size_t D_FAR = MID_OWN, D_FAN_COUNT = 26, D_FAN = 27, D_FAN_RELOAD = 28, D_TRIGGER = 29,
                      D_TRIGGER_RELOAD = 30, D_HATCH_CODE = 32, D_INDEX = 36, D_HATCH_OFFSET = 38,
                      D_FAN_INTERVAL = 40, D_SPRAY_DELAY = 41, D_MODE = 42;
constexpr std::uint8_t mid_flyer_d_state_bytes[] = {
    0, 0,                 // player-far flag, seen
    0, 0,                 // base palette, flash
    48, 3, 3,             // fan countdown; stage-5 fan counter, reload
    16, 16, 0,            // spray-trigger countdown, reload; spare
    0, 0, 0x78, 0x18,     // hatch sprite code (0x1878: words high first, each low byte first)
    72, 0,                // spray table index, spare
    0, 0,                 // hatch offset
    24, 16,               // aimed-fan interval, spray delay
    0, 0};                // mode, spare
constexpr auto mid_flyer_d_state = mid_state_words(mid_flyer_d_state_bytes);
constexpr MidPalettes mid_flyer_d_palettes{{{18, 13}, {18, 13}, {12, 19}, {18, 13}, {12, 19}}};
const MidKind mid_flyer_d_kind{{MidWindowKind::range, -0x1200, 0x7800, true, -0x1600, 0x4E00}, 1471, true};
constexpr std::array<MidBlast, 3> mid_flyer_d_blasts{{
    {5, -0x0A00, -0x0600, 0, 160, 4, 0, 0, true},
    {5, -0x0A00, 0x0500, 0, 96, 4, 0, 0, false},
    {13, -0x0600, 0, 0, 0, 0, 0, 0x400, false},
}};

void d_fans() {
    if (!mid_countdown(D_FAN_COUNT)) return;
    mid_byte_set(D_FAN_COUNT, mid_byte(D_FAN_INTERVAL));
    std::uint8_t aim = 0;
    // The interval is already stored, so a failed aim is tried again after it, and the stage-5 fan
    // counter does not step.
    if (!mid_aim256(mid_pair(-0x0200, 0), aim)) return;
    mid_fan(bullet_fire256, g_stage == 4 ? 12 : 11, -3, aim, 5, 20, 10, g_direction64_offsets_2CC,
            mid_pair(-0x0200, 0));
    // In stage 5 the last fan of a group is followed by a wait of 64; elsewhere the short-circuit
    // leaves the counter alone and the fans keep their plain interval.
    if (g_stage == 4 && mid_counter_step(D_FAN, D_FAN_RELOAD)) mid_byte_set(D_FAN_COUNT, 64);
}

// One side of the spray: six steps from one muzzle, each faster than the last, fanning out from
// the second step on.
void d_spray_side(std::uint8_t base, int short_offset, int turn) {
    // The random routine answers in reg_d1, cleared first so that no old bits remain. One draw of
    // 0 to 3 serves the whole side, so base 126 gives a single direction from 126 to 129.
    reg_d1 = 0;
    rng_next_0_to_3_d1();
    const auto d = B(base + reg_b(reg_d1));
    // Rounds the 256-step direction to the nearest of 64 muzzle offsets: 126 to 129 become 128 / 4
    // = 32, and 130 becomes 132 / 4 = 33.
    const CoordOffset& o = g_direction64_offsets_166[((d + 2) & 0xFC) / 4];
    const CoordPair muzzle = coord_pair_add(mid_pair(o.y, o.x), mid_pair(-1, short_offset));
    const int step_speed = g_stage == 4 ? 3 : 4;
    for (int k = 0; k < 6; ++k) {
        // Speeds run -6, -2, 2, 6, 10, 14, or in stage 5 -6, -3, 0, 3, 6, 9, which keeps the steps
        // closer together there.
        const auto speed = static_cast<std::int16_t>(-6 + step_speed * k);
        mid_fire(bullet_fire256_fixed, 4, speed, d, muzzle);
        // The sign of turn opens the fan to one side: with d = 128 and turn = -1 the added shots
        // go to 112 and 96. Over the six steps one side makes 1 + 2 + 4 * 3 = 15 fire calls.
        if (k >= 1) mid_fire(bullet_fire256_2way, 4, speed, B(d + turn * 16), muzzle);
        if (k >= 2) mid_fire(bullet_fire256_fixed, 4, speed, B(d + turn * 32), muzzle);
    }
}

// The hatch slides open along the table; its -1 mark holds it open while the spray-trigger
// countdown runs, then both sprays leave at once and the hatch slides shut.
void d_spray() {
    const std::uint8_t index = mid_byte(D_INDEX);
    const std::int16_t entry = mid_flyer_d_table[(index / 2) % mid_flyer_d_table.size()];
    // Index 0 ends the cycle: it rewinds the index, gives control back to d_attack's normal mode
    // and refills the trigger, which the wait at the mark had used up.
    if (index == 0) {
        arcade_word_write(reg_a5, D_HATCH_OFFSET, static_cast<std::uint16_t>(mid_flyer_d_table[0]));
        mid_byte_set(D_INDEX, 72);
        mid_byte_set(D_MODE, 0);
        mid_byte_set(D_TRIGGER, mid_byte(D_TRIGGER_RELOAD));
        return;
    }
    if (entry == -1) {
        // The offset is not written on the mark, so the hatch keeps 0x2C0 from the step before and
        // -1 does not reach the sprite position.
        if (!mid_countdown(D_TRIGGER)) return;
        d_spray_side(126, 0x0540, -1);
        d_spray_side(127, -0x0540, 1);
    } else {
        arcade_word_write(reg_a5, D_HATCH_OFFSET, static_cast<std::uint16_t>(entry));
    }
    // A step of 2 is one table entry. From 72 it takes 26 frames to get through offset 22, then
    // the index rests at 20, closes over 18 to 2 and resets at 0. Moving off 20 is what stops the
    // sprays from firing again.
    mid_byte_set(D_INDEX, B(index - 2));
}

void d_attack() {
    // A spray once begun runs to its end; the player's distance and the fans are left aside until
    // d_spray clears the mode.
    if (mid_byte(D_MODE) != 0) {
        d_spray();
        return;
    }
    mid_byte_set(D_FAR, 0);
    bool fans = true;
    // Stage 5 skips the distance test, so fans and spray trigger run together there. Elsewhere the
    // distance left in reg_d0 decides: 3072 or more gives fans, less runs the spray trigger.
    if (g_stage != 4) {
        nearest_player_by_x();
        fans = reg_w(reg_d0) >= 3072;
        if (fans) mid_byte_set(D_FAR, 1);
    }
    if (fans) d_fans();
    if (mid_byte(D_FAR) != 0) {
        // A far player refills the trigger, so the countdown has to run through in one unbroken
        // near spell.
        mid_byte_set(D_TRIGGER, mid_byte(D_TRIGGER_RELOAD));
    } else if (mid_countdown(D_TRIGGER)) {
        mid_byte_set(D_MODE, 1);
        // The same byte now serves d_spray as the time the hatch waits open before firing.
        mid_byte_set(D_TRIGGER, mid_byte(D_SPRAY_DELAY));
    }
}

// ---- mid_flyer_e ----

constexpr std::size_t E_MODE = MID_OWN, E_HATCH_COUNT = 26, E_SHOT = 27, E_SHOT_RELOAD = 28, E_INDEX = 29,
                      E_FRAME = 30, E_FRAME_RELOAD = 31, E_CODE = 32, E_SIDE_COUNT = 36, E_SIDE = 37,
                      E_SIDE_RELOAD = 38, E_SIDE_INTERVAL = 39, E_SHOT_INTERVAL = 40;
constexpr std::uint8_t mid_flyer_e_state_bytes[] = {
    0, 0,                 // hatch mode, seen
    0, 0,                 // base palette, flash
    56, 3, 3,             // hatch countdown; hatch shot counter, reload
    0, 0, 1,              // hatch frame index; frame countdown, reload
    0, 0, 0x7F, 0x18,     // hatch sprite code (0x187F)
    32, 4, 4,             // side-gun countdown; counter, reload
    5, 0, 0};             // side-gun interval, hatch shot interval, spare
constexpr auto mid_flyer_e_state = mid_state_words(mid_flyer_e_state_bytes);
constexpr MidPalettes mid_flyer_e_palettes{{{18, 13}, {12, 19}, {18, 13}, {12, 19}, {12, 19}}};
const MidKind mid_flyer_e_kind{{MidWindowKind::range, -0x1000, 0x8000, false, 0, 0}, 607, true};
const MidKind mid_flyer_e_kind_ivory{{MidWindowKind::range, -0x1000, 0x8000, false, 0, 0}, 575, true};

bool e_signal_set() {
    if (g_stage == 1) return g_scroll_line >= 256 && g_scroll_line <= 363 && g_enemy_signal_0 != 0;
    if (g_stage != 4) return false;
    if (g_scroll_line < 560) return g_enemy_signal_4 != 0;
    if (g_scroll_line < 592) return g_enemy_signal_5 != 0;
    if (g_scroll_line >= 656) return g_enemy_signal_7 != 0;
    return g_enemy_signal_6 != 0;
}

std::uint8_t e_side_reload() { return B((ivory_crown_active() ? 40 : 32) - g_rank_2_16); }

void e_side_guns() {
    if (!mid_countdown(E_SIDE_COUNT)) return;
    mid_byte_set(E_SIDE_COUNT, mid_byte(E_SIDE_INTERVAL));
    // Flag 0x40 picks the gun pair. The template leaves it clear, so the outer pair fires first,
    // and it flips when a burst ends, so one burst stays with one pair.
    const bool inner = (mid_body().flags & 0x40) != 0;
    const CoordPair a = inner ? mid_pair(-0x0C00, -0x0200) : mid_pair(-0x0E00, -0x06C0);
    const CoordPair b = inner ? mid_pair(-0x0C00, 0x0240) : mid_pair(-0x0E00, 0x0700);
    mid_fire(bullet_fire_fixed, 7, 2, 32, a);
    mid_fire(bullet_fire_fixed, 7, 2, 32, b);
    if (!mid_counter_step(E_SIDE, E_SIDE_RELOAD)) return;
    mid_body().flags = static_cast<std::uint16_t>(mid_body().flags ^ 0x40);
    mid_byte_set(E_SIDE_COUNT, e_side_reload());
}

void e_index_set(std::uint8_t index) {
    mid_byte_set(E_INDEX, index);
    arcade_long_write(reg_a5, E_CODE, mid_flyer_e_table[(index / 4) % mid_flyer_e_table.size()]);
}

void e_hatch() {
    // Until the seen byte is set nothing here counts down, so the first wait of 56 starts at that
    // moment.
    if (mid_byte(MID_SEEN) == 0) return;
    const std::uint8_t index = mid_byte(E_INDEX);
    switch (mid_byte(E_MODE)) {
    case 0:
        if (!mid_countdown(E_HATCH_COUNT)) return;
        mid_byte_set(E_MODE, 1);
        // Not counted while the hatch opens; mode 2 spends it as the delay before the first shot.
        mid_byte_set(E_HATCH_COUNT, B(16 - g_rank_1_16));
        return;
    case 1:
        if (!mid_countdown(E_FRAME)) return;
        mid_byte_set(E_FRAME, mid_byte(E_FRAME_RELOAD));
        e_index_set(B(index + 4));
        if (index + 4 >= 28) mid_byte_set(E_MODE, 2);
        return;
    case 2:
        if (!mid_countdown(E_HATCH_COUNT)) return;
        mid_byte_set(E_HATCH_COUNT, mid_byte(E_SHOT_INTERVAL));
        // Fires before the counter steps, because the fire routine takes muzzle position and
        // spread from that same counter.
        mid_flyer_e_hatch_fire();
        if (!mid_counter_step(E_SHOT, E_SHOT_RELOAD)) return;
        mid_byte_set(E_MODE, 3);
        mid_byte_set(E_HATCH_COUNT, B(16 - g_rank_1_16));
        return;
    default:
        // Once run out, this wait is not refilled during closing, so it has to keep answering true
        // while E_FRAME paces the seven steps from 28 back to 0.
        if (!mid_countdown(E_HATCH_COUNT)) return;
        if (!mid_countdown(E_FRAME)) return;
        mid_byte_set(E_FRAME, mid_byte(E_FRAME_RELOAD));
        e_index_set(B(index >= 4 ? index - 4 : 0));
        if (mid_byte(E_INDEX) != 0) return;
        mid_byte_set(E_MODE, 0);
        mid_byte_set(E_HATCH_COUNT, B((g_stage == 4 ? 64 : 48) - g_rank_3_16));
        return;
    }
}

}  // namespace

void mid_flyer_c_first() { enemy_set_entity_count(1); }

void mid_flyer_c_start() {
    if (c_signal_set()) {
        enemy_remove();
        return;
    }
    if (!mid_start(mid_flyer_c_entities, TEMPLATE_WORDS, mid_flyer_c_state.data(), mid_flyer_c_state.size() - 1))
        return;
    mid_byte_set(C_SIDE_COUNT, B(64 - g_rank_3_16));
    mid_byte_set(C_TURRET_COUNT, B((g_loop == 0 ? 84 : 68) - g_rank_3_16));
    mid_turret_aim_start(reg_a5, C_CODE, C_DIR, C_TURRET_POINT, g_direction_sprites_d);
    mid_palettes_set(mid_flyer_c_palettes);
}

void mid_flyer_c_fire_pair_a() {
    if (g_stage < 3) {
        mid_flyer_c_fire_pair_b();
        return;
    }
    const bool ivory = ivory_crown_active();
    const std::int16_t near = ivory ? -3 : -1, far = ivory ? -5 : -3;
    const std::uint8_t left = mid_byte(C_LEFT), right = mid_byte(C_RIGHT);
    // The left pair is bent by +2 and +7, the right pair by -2 and -7, of 256 steps from the
    // stored aims: a left aim of 100 gives 102 and 107.
    mid_fire(bullet_fire256_fast, 13, near, B(left + 2), C_LEFT_GUN);
    mid_fire(bullet_fire256_fast, 13, far, B(left + 7), C_LEFT_GUN);
    mid_fire(bullet_fire256_fast, 13, near, B(right - 2), C_RIGHT_GUN);
    mid_fire(bullet_fire256_fast, 13, far, B(right - 7), C_RIGHT_GUN);
}

void mid_flyer_c_fire_pair_b() {
    const std::int16_t speed = ivory_crown_active() ? 3 : 5;
    mid_fire(bullet_fire256_2way, 12, speed, mid_byte(C_LEFT), C_LEFT_GUN);
    mid_fire(bullet_fire256_2way, 12, speed, mid_byte(C_RIGHT), C_RIGHT_GUN);
}

void mid_flyer_c() {
    const MidStep step = mid_frame_begin(mid_flyer_c_kind);
    if (step.status == MidFrame::gone) return;
    if (step.status == MidFrame::destroyed) {
        mid_kill_score(0x42, step.credit);
        sfx_explosion_air_medium();
        mid_blasts(mid_flyer_c_blasts);
        enemy_remove();
        return;
    }
    if (mid_turns_allowed() && mid_countdown(C_TURN)) {
        mid_byte_set(C_TURN, mid_byte(C_TURN_RELOAD));
        // The turn countdown is refilled even when a burst bars the turn, so the turret holds its
        // direction for the whole burst while the timer goes on.
        if (mid_byte(C_TURRET) == mid_byte(C_TURRET_RELOAD))
            mid_turret_turn(reg_a5, C_CODE, C_DIR, C_TURRET_POINT, g_direction_sprites_d);
    }
    if (mid_attack_allowed()) {
        c_side_guns();
        c_turret();
    }
    // The zoom draw takes its input through this shared register, so the value is set directly
    // before the call.
    reg_d6 = 0x60005000u;
    entity_draw_layer5_zoom();
    mid_sprite(sprite_draw_layer5, mid_pair(-0x03C0, -0x0400), arcade_long_read(reg_a5, C_CODE), 0x0620);
    mid_shadow(mid_pair(-0x1E00, 0x0300), 0x1876, 0x0628);
}

void mid_flyer_d_first() { enemy_set_entity_count(1); }

void mid_flyer_d_start() {
    if (!mid_start(mid_flyer_d_entities, TEMPLATE_WORDS, mid_flyer_d_state.data(), mid_flyer_d_state.size() - 1))
        return;
    // Stages 1 to 4 of the first loop get the longer interval of 24; stage 5 and later loops get
    // 16.
    mid_byte_set(D_FAN_INTERVAL, g_loop == 0 && g_stage <= 3 ? 24 : 16);
    mid_byte_set(D_SPRAY_DELAY, 16);
    if (g_stage == 4) mid_body().hp = g_scroll_line <= 736 ? 4096 : 3712;
    mid_palettes_set(mid_flyer_d_palettes);
}

void mid_flyer_d() {
    const MidStep step = mid_frame_begin(mid_flyer_d_kind);
    if (step.status == MidFrame::gone) return;
    if (step.status == MidFrame::destroyed) {
        mid_kill_score(0x320, step.credit);
        sfx_explosion_ground_large();
        mid_blasts(mid_flyer_d_blasts);
        enemy_remove();
        return;
    }
    if (mid_attack_allowed()) d_attack();
    entity_draw_layer5();
    const auto offset = static_cast<std::int16_t>(arcade_word_read(reg_a5, D_HATCH_OFFSET));
    // The slide table's offset moves the hatch along the long axis: fully open, -0x0E00 + 0x2C0
    // puts it at -0x0B40.
    mid_sprite(sprite_draw_layer5, mid_pair(offset - 0x0E00, -0x0C00), arcade_long_read(reg_a5, D_HATCH_CODE), 0x0E60);
    if (g_stage != 2) mid_shadow(mid_pair(-0x2A00, 0x0900), 0x1879, 0x0A38);
}

void mid_flyer_e_first() { enemy_set_entity_count(1); }

void mid_flyer_e_start() {
    if (e_signal_set()) {
        enemy_remove();
        return;
    }
    if (!mid_start(mid_flyer_e_entities, TEMPLATE_WORDS, mid_flyer_e_state.data(), mid_flyer_e_state.size() - 1))
        return;
    if (ivory_crown_active()) {
        mid_body().hp = mid_second().hp = 2304;
        // Counters are set along with their reloads so that the first burst is already the shorter
        // one. Starting the shots at 2 also skips the muzzle position for counter 3.
        mid_byte_set(E_SHOT, 2);
        mid_byte_set(E_SHOT_RELOAD, 2);
        mid_byte_set(E_SIDE, 3);
        mid_byte_set(E_SIDE_RELOAD, 3);
        mid_byte_set(E_SIDE_INTERVAL, 6);
    }
    mid_byte_set(E_SIDE_COUNT, e_side_reload());
    mid_byte_set(E_SHOT_INTERVAL, g_stage <= 1 ? 5 : 2);
    // Stage 2: lines 256 to 363 are the signal's place (see e_signal_set); other lines from 128
    // on bring the lighter flyer.
    const bool signal_place = g_scroll_line >= 256 && g_scroll_line <= 363;
    if (g_stage == 1 && g_scroll_line >= 128 && !signal_place) mid_body().hp = 1664;
    // The two stage rules come after the ivory values and override the body alone: in stage 5 the
    // body has 2176 either way, while the second entity keeps 2304 or the template's 2432.
    if (g_stage == 4) mid_body().hp = 2176;
    mid_palettes_set(mid_flyer_e_palettes);
}

void mid_flyer_e_hatch_fire() {
    const std::uint8_t counter = mid_byte(E_SHOT);
    const std::int16_t w = mid_flyer_e_table_2[counter % mid_flyer_e_table_2.size()];
    const bool ivory = ivory_crown_active();
    for (const int side : {0x0700, -0x0700}) {
        const CoordPair muzzle = mid_pair(w, side);
        std::uint8_t aim = 0;
        // Each muzzle aims for itself, and a failed aim drops that side alone; e_hatch steps the
        // counter regardless.
        if (!mid_aim256(muzzle, aim)) continue;
        mid_fire(bullet_fire256, 11, ivory ? 2 : 3, aim, muzzle);
        // The spread narrows as the counter falls: counters 3, 2, 1, 0 add 6, 4, 2, 0, so the last
        // fast shot goes along the same aim as the plain one.
        mid_fire(bullet_fire256_fast, 11, ivory ? 5 : 6, B(aim + 2 * counter), muzzle);
    }
}

void mid_flyer_e() {
    const MidStep step = mid_frame_begin(ivory_crown_active() ? mid_flyer_e_kind_ivory : mid_flyer_e_kind);
    if (step.status == MidFrame::gone) return;
    if (step.status == MidFrame::destroyed) {
        mid_kill_score(0x55, step.credit);
        sfx_explosion_ground_large();
        // Direction goes from 64 to 256 steps, for example 32 to 128, so that the blasts carry on
        // along the flyer's course. Both values are read before enemy_remove gives up the slot.
        const auto direction = B(arcade_byte_read(reg_a6, ENTITY_DIRECTION) * 4);
        const std::uint8_t speed = arcade_byte_read(reg_a6, ENTITY_SPEED);
        mid_blast({13, -0x0A00, 0, 0, direction, speed, 1, 0, false}, false, MidPriority::fixed16);
        if (!(g_stage == 1 && g_scroll_line >= 336))
            mid_blast({132, 0x0400, 0, 0, direction, B(speed + 8), 1, 0x400, false}, false, MidPriority::fixed16);
        enemy_remove();
        return;
    }
    if (mid_attack_allowed()) {
        // The side guns join from stage 4 on, or in any stage of a later loop; otherwise their
        // countdown stands still.
        if (g_loop != 0 || g_stage >= 3) e_side_guns();
        e_hatch();
    }
    entity_draw_layer5();
    mid_sprite(sprite_draw_layer5, mid_pair(-0x0300, -0x0900), arcade_long_read(reg_a5, E_CODE), 0x0648);
    if (!(g_stage == 1 && g_scroll_line > 363)) mid_shadow(mid_pair(-0x2800, 0x0200), 0x1887, 0x0830);
}
