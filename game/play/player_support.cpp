/*
 * Ends a side's laser, applies power, life and hyper pickups, draws the hyper marks and
 * afterimages, and works out the enemy-bullet speed bonus. Thin p1_ and p2_ entry points hand a
 * SideState to one shared body, so both sides follow the same rules on different globals. Many
 * inputs and results travel in the reg_* register file, so loading and restoring registers is part
 * of these routines' contract. Two shifted histories of past ship positions feed the stock marks
 * and the afterimages. The laser shutdown must save its registers first, because its shared tail
 * ends by restoring them.
 */
#include "game/play/player_support.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/bosses/boss_state.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/maximum.hpp"
#include "game/play/motion.hpp"
#include "game/play/players_local.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t g_p1_position_trail[32], g_p2_position_trail[32];
std::uint16_t g_p1_hyper_ready_anim_delay, g_p2_hyper_ready_anim_delay;
ArcadeLong g_p1_hyper_ready_sprite, g_p2_hyper_ready_sprite;
std::uint16_t g_hyper_bullet_speed;

using namespace player_detail;

namespace {

// ---- Lasers ----

void bank1_save() {
    // There is one save bank and no nesting: a second save before bank1_restore would overwrite
    // the first values. laser_clear saves here and laser_entities_clear restores.
    reg_save_d0 = reg_d0, reg_save_d5 = reg_d5, reg_save_d6 = reg_d6, reg_save_d7 = reg_d7;
    reg_save_a0 = reg_a0, reg_save_a1 = reg_a1, reg_save_a2 = reg_a2, reg_save_a6 = reg_a6;
}
void bank1_restore() {
    reg_d0 = reg_save_d0, reg_d5 = reg_save_d5, reg_d6 = reg_save_d6, reg_d7 = reg_save_d7;
    reg_a0 = reg_save_a0, reg_a1 = reg_save_a1, reg_a2 = reg_save_a2, reg_a6 = reg_save_a6;
}

// The laser-stop sound by ship type (p1_laser_clear_table, D_0028C5E0), the hyper one in a hyper.
constexpr Routine laser_stop_sounds[2][2] = {{sfx_p1_laser_a_stop, sfx_p1_laser_b_stop},
                                             {sfx_p2_laser_a_stop, sfx_p2_laser_b_stop}};
constexpr Routine laser_hyper_stop_sounds[2] = {sfx_p1_laser_hyper_stop, sfx_p2_laser_hyper_stop};

// The stop sound depends on PLAYER_HYPER at the moment of the call, so a caller that changes that
// flag first also changes the sound. The routine ends through laser_entities_clear, which takes
// its four pointers from the registers and then puts the caller's values back.
void laser_clear(const SideState& s) {
    bank1_save();
    std::uint8_t* const rec = s.record();
    if (flags(rec) & PLAYER_HYPER)
        laser_hyper_stop_sounds[s.side]();
    else
        laser_stop_sounds[s.side][word(rec, pr::ship_type) == 0 ? 0 : 1]();
    reg_a2 = s.options();
    reg_a0 = as_bytes(s.laser_header);
    reg_a1 = as_bytes(s.laser_impact);
    reg_a6 = as_bytes(s.laser_entities);
    laser_entities_clear();
}

void option_word_clear(const SideState& s, std::uint16_t bits) {
    arcade_word_write(s.options(), 0, static_cast<std::uint16_t>(arcade_word_read(s.options(), 0) & ~bits));
}

// ---- Power items ----

// Moves a level link on by one word unless it names the fifth word of its table.
void level_link_step(ArcadeLong& link, std::uint32_t table_link) {
    // Level links run in step with the shot power: two more power is one word, or two bytes,
    // further on. Power 8 is therefore table_link + 8, the fifth word, where the link has to stay.
    const std::uint32_t value = arcade_long_get(link);
    if (value != table_link + 8) link = arcade_long_make(value + 2);
}

// reg_a6 is loaded before the clear because the save bank hands the same value back, leaving the
// record in reg_a6 for the caller.
void laser_power_to(const SideState& s, std::uint16_t power) {
    word_set(s.record(), pr::laser_power, power);
    option_word_clear(s, 0x2004);
    reg_a6 = s.record();
    s.laser_clear();
    arcade_word_write(s.options(), 80, 0);
}

// Raises both powers by 2, each up to 8. With shot 4 and laser 8 the sum is 12, so the laser is
// left alone, the shot goes to 6, both level links move one word, and reg_d0 returns 14. At 8 and
// 8 nothing changes and cond_flag is 1.
void power_up(const SideState& s) {
    std::uint8_t* const rec = s.record();
    const std::uint16_t shot = word(rec, pr::shot_power), laser = word(rec, pr::laser_power);
    reg_d0 = static_cast<std::uint32_t>(shot + laser);
    if (shot + laser >= 16) {
        cond_flag = 1;
        return;
    }
    // A laser power already at 8 skips this call, so a pickup that raises just the shot does not
    // cut a firing laser.
    if (laser != 8) laser_power_to(s, static_cast<std::uint16_t>(laser + 2));
    if (shot != 8) {
        word_set(rec, pr::shot_power, static_cast<std::uint16_t>(shot + 2));
        // player_ship_index gives an even number from 0 to 10, so the byte offset o runs from 0 to
        // 40 in steps of 8: the weapon link sits at o and the option link at o + 4.
        const std::size_t o = 4 * player_ship_index(rec);
        level_link_step(s.weapon_level_data, arcade_long_read(player_weapon_tables.data(), o));
        level_link_step(s.option_level_data, arcade_long_read(player_weapon_tables.data(), o + 4));
    }
    reg_d0 = static_cast<std::uint32_t>(word(rec, pr::shot_power) + word(rec, pr::laser_power));
    cond_flag = 0;
}

void power_max(const SideState& s) {
    std::uint8_t* const rec = s.record();
    const std::uint16_t shot = word(rec, pr::shot_power), laser = word(rec, pr::laser_power);
    reg_d0 = static_cast<std::uint32_t>(shot + laser);
    if (shot + laser >= 16) {
        cond_flag = 1;
        return;
    }
    if (laser != 8) laser_power_to(s, 8);
    if (shot != 8) {
        word_set(rec, pr::shot_power, 8);
        const std::size_t o = 4 * player_ship_index(rec);
        // Sets the links from the table base instead of stepping them, so the result is right from
        // any earlier level.
        arcade_long_set(s.weapon_level_data, arcade_long_read(player_weapon_tables.data(), o) + 8);
        arcade_long_set(s.option_level_data, arcade_long_read(player_weapon_tables.data(), o + 4) + 8);
    }
    reg_d0 = 16;
    cond_flag = 0;
}

void life_add(const SideState& s) {
    if (s.lives == 20) return;
    ++s.lives;
    s.lives_put();
}

// The value is a byte that player_update counts down on frames where the game ran. 255 is kept
// there as a hold value that does not count, so timed values must stay below it.
void invincible_start(const SideState& s) {
    const std::uint8_t frames = (boss_present_b1() & 0x04) ? 120 : 80;
    byte_set(s.record(), pr::invincible, frames);
    reg_set_b(reg_d0, frames);
}

void hyper_item_take(const SideState& s) {
    if (s.hyper_items == 0) {
        // All 16 pairs start at the ship, so the first marks come out of it and not from positions
        // left by an earlier stock.
        for (std::size_t pair = 0; pair < 16; ++pair) {
            s.position_trail[2 * pair] = word(s.record(), pr::pos_long);
            s.position_trail[2 * pair + 1] = word(s.record(), pr::pos_short);
        }
    }
    // No upper bound is applied here: marks stop at five and hyper_start clamps its table index
    // for the same reason. Each pickup also sets hyper_time back to 2399 and ends the stage-start
    // timer.
    ++s.hyper_items;
    s.hyper_time = 2399;
    s.bomb_capacity_draw();
    s.hyper_count_put();
    s.stage_start_timer = 0;
}

// ---- Hyper stock marks ----

constexpr std::int16_t mark_long_offsets[5] = {-0x1000, -0xD00, -0xA00, -0x700, -0x400};  // marks 5..1

// Draws and shifts the trail in one pass from the oldest pair down. Marks 5 to 1 sit at pairs 14,
// 11, 8, 5 and 2, so neighbouring marks are three calls apart. The shift goes on even when a mark
// is not drawn, otherwise the trail would stall while hidden.
void hyper_marks_draw(const SideState& s) {
    std::uint8_t* const rec = s.record();
    const std::uint16_t stock = s.hyper_items;
    if (!(flags(rec) & PLAYER_IN_PLAY) || stock == 0) return;
    // Below five stocks the phase takes even values 0 to 30; from five on it takes 0 to 7,
    // changing every second frame.
    const std::uint16_t phase = stock < 5 ? (g_game_frame & 0x1E) : (g_game_frame & 0xF) / 2;
    const bool blink_off = g_loop != 0 && g_frame_mod2 != 0 && byte(rec, pr::laser_firing) != 0;
    std::uint16_t* const trail = s.position_trail;
    for (std::size_t pair = 15; pair >= 2; --pair) {
        if (pair % 3 == 2) {
            const std::size_t mark_index = (14 - pair) / 3;  // 0 for mark 5 .. 4 for mark 1
            const std::uint16_t mark = static_cast<std::uint16_t>(5 - mark_index);
            const auto l = static_cast<std::uint16_t>(trail[2 * pair] + mark_long_offsets[mark_index]);
            const auto x = static_cast<std::uint16_t>(trail[2 * pair + 1] - 0x340);
            if (mark <= stock && !g_players_hidden && static_cast<std::int16_t>(l) >= -0x500 && !blink_off) {
                // The code is folded back into 2882 to 2898. Phase 30 with mark_index 4 gives
                // 2916, which needs two subtractions to reach 2884, hence the loop.
                std::uint16_t code = static_cast<std::uint16_t>(2882 + phase + mark_index);
                while (code > 2898) code = static_cast<std::uint16_t>(code - 16);
                reg_d1 = (static_cast<std::uint32_t>(l) << 16) | x;
                reg_d2 = code;
                reg_set_w(reg_d3, 0x418);
                reg_set_w(reg_d4, 5);
                sprite_draw_with_hyper_display_keep();
            }
        }
        trail[2 * pair] = trail[2 * pair - 2];
        trail[2 * pair + 1] = trail[2 * pair - 1];
    }
    // The newest position enters at pair 1, as the loop above stops at pair 2; pair 0 is not part
    // of the moving trail. It is placed 0x900 or 0x800 behind the ship on the long axis, by ship
    // type.
    trail[2] = static_cast<std::uint16_t>(word(rec, pr::pos_long) - (word(rec, pr::ship_type) == 0 ? 0x900 : 0x800));
    trail[3] = word(rec, pr::pos_short);
}

// ---- Enemy-bullet speed bonus ----

#if !EMBER_EDITION
constexpr std::uint16_t normal_speed_steps[25] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8,
                                                  9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// Rises by one every 5 up to 20, then every 4: 20 gives 4, 21 gives 5 and 25 gives 6.
constexpr std::uint16_t ivory_speed_step_first(std::size_t t) {
    return t <= 20 ? static_cast<std::uint16_t>((t + 4) / 5) : static_cast<std::uint16_t>(5 + (t - 21) / 4);
}
// Rises by one every 4 up to 12, then every 2: 12 gives 3, 13 gives 4 and 15 gives 5.
constexpr std::uint16_t ivory_speed_step_second(std::size_t t) {
    return t <= 12 ? static_cast<std::uint16_t>((t + 3) / 4) : static_cast<std::uint16_t>(4 + (t - 13) / 2);
}
static_assert(ivory_speed_step_first(24) == 5 && ivory_speed_step_first(25) == 6 && ivory_speed_step_first(35) == 8);
static_assert(ivory_speed_step_second(12) == 3 && ivory_speed_step_second(13) == 4 &&
              ivory_speed_step_second(34) == 14 && ivory_speed_step_second(35) == 15);

// Uses the larger of the two sides' hyper totals, cut to a quarter while neither side is in a
// hyper, so 30 counts as 7. A step value from that total gets additions for loop, boss and stage,
// and the sum is capped last. Normal rules, first loop, total 12 with the boss flag set: step 7,
// plus 2, gives 9.
std::uint16_t hyper_speed_bonus() {
    std::uint16_t t = std::max(g_p1_hyper_total, g_p2_hyper_total);
    if (!g_p1_hyper_active && !g_p2_hyper_active) t = static_cast<std::uint16_t>(t / 4);
    const bool second = g_loop != 0;
    const bool last_boss = g_true_last_boss != 0;
    const bool boss_counts = (boss_present_b1() & 0x04) != 0;
    const bool single_loop_final = ivory_crown_active() && g_ivory_crown_single_loop != 0 && g_true_last_boss >= 2;
    // Zero has to leave early, because the table lookup below uses t - 1 as its index.
    if (t == 0) {
        if (!second) return single_loop_final ? 5 : 0;
        return g_stage == 4 && last_boss ? 5 : 1;
    }
    // A total above the tables (a replay header can carry one) reads their last entry.
    int b;
    int v;
    int cap;
    if (!ivory_crown_active()) {
        b = normal_speed_steps[std::min<std::size_t>(t, 25) - 1];
        if (!second)
            v = boss_counts ? b + 2 : b;
        else if (g_stage == 4 && last_boss)
            v = boss_counts ? b + 7 : b + 5;
        else
            v = boss_counts ? b + 3 : b + 1;
        cap = 10;
    } else if (!second) {
        b = ivory_speed_step_first(std::min<std::size_t>(t, 35));
        v = boss_counts ? (g_stage <= 1 ? b + 1 : b + 2) : b;
        if (single_loop_final) v += 5;
        cap = 8;
    } else {
        b = ivory_speed_step_second(std::min<std::size_t>(t, 35));
        if (g_stage == 4 && last_boss)
            v = boss_counts ? b + 7 : b + 5;
        else
            v = boss_counts ? (g_stage <= 1 ? b + 2 : b + 3) : b + 1;
        cap = 15;
    }
    // The cap comes after the additions: under normal rules step 10 plus 7 still returns 10.
    return static_cast<std::uint16_t>(std::min(v, cap));
}
#endif

// ---- Afterimages ----

std::uint32_t pair_at(const std::uint16_t* positions, std::size_t k) {
    return (static_cast<std::uint32_t>(positions[2 * k]) << 16) | positions[2 * k + 1];
}

void afterimages_of(int side, std::uint16_t*& sprites, std::uint16_t*& positions) {
    // The AFTERIMAGES_ constants are byte offsets and the array holds words, hence the halving.
    sprites = g_player_afterimages + (side == 0 ? AFTERIMAGES_P1_SPRITES : AFTERIMAGES_P2_SPRITES) / 2;
    positions = g_player_afterimages + (side == 0 ? AFTERIMAGES_P1_POSITIONS : AFTERIMAGES_P2_POSITIONS) / 2;
}

// With every pair equal to the ship's position, ship_afterimage_update finds no distance to show
// and draws nothing until the ship has moved.
void afterimage_reset(const SideState& s) {
    const std::uint32_t d0 = reg_d0;
    std::uint8_t *const a0 = reg_a0, *const a1 = reg_a1, *const a2 = reg_a2;
    std::uint16_t *sprites, *positions;
    afterimages_of(s.side, sprites, positions);
    for (std::size_t k = 0; k < 16; ++k) {
        sprites[2 * k] = word(s.record(), pr::sprite);
        sprites[2 * k + 1] = word(s.record(), pr::sprite + 2);
        positions[2 * k] = word(s.record(), pr::pos_long);
        positions[2 * k + 1] = word(s.record(), pr::pos_short);
    }
    reg_d0 = d0, reg_a0 = a0, reg_a1 = a1, reg_a2 = a2;
}

}  // namespace

void p1_laser_clear() { laser_clear(side_state(0)); }
void p2_laser_clear() { laser_clear(side_state(1)); }
void p1_laser_stop() {
    option_word_clear(side_state(0), 0x2004);
    p1_laser_clear();
}
void p2_laser_stop() {
    option_word_clear(side_state(1), 0x2004);
    p2_laser_clear();
}
// The hyper flag goes first, so laser_clear picks the stop sound of the ship type and not the
// hyper one.
void p1_laser_release() {
    flags_clear(side_state(0).record(), PLAYER_HYPER);
    p1_laser_stop();
}
void p2_laser_release() {
    flags_clear(side_state(1).record(), PLAYER_HYPER);
    p2_laser_stop();
}

// Must follow bank1_save, or bank1_restore would load stale registers. Each laser part is ended by
// zeroing its first word; the rest of the part is left as it was.
void laser_entities_clear() {
    arcade_word_write(reg_a2, 0, static_cast<std::uint16_t>(arcade_word_read(reg_a2, 0) & ~0x0080));
    arcade_word_write(reg_a0, 0, 0);
    arcade_word_write(reg_a1, 0, 0);
    arcade_word_write(reg_a1, 22, 0);
    for (std::size_t part = 0; part < LASER_PART_COUNT; ++part) arcade_word_write(reg_a6, part * LASER_PART_BYTES, 0);
    bank1_restore();
}

void p1_power_up() { power_up(side_state(0)); }
void p2_power_up() { power_up(side_state(1)); }
void p1_power_max() { power_max(side_state(0)); }
void p2_power_max() { power_max(side_state(1)); }
void p1_life_add() { life_add(side_state(0)); }
void p2_life_add() { life_add(side_state(1)); }
void p1_invincible_start() { invincible_start(side_state(0)); }
void p2_invincible_start() { invincible_start(side_state(1)); }
void p1_hyper_item_take() { hyper_item_take(side_state(0)); }
void p2_hyper_item_take() { hyper_item_take(side_state(1)); }

void hyper_stock_draw() {
    hyper_marks_draw(side_state(0));
    hyper_marks_draw(side_state(1));
}

// Runs the code from 3120 up to 3136 and then round from 3126, resting 16 extra calls on 3130.
// 3137 is stored for one step but drawn as 3126, and the countdown branch turns it into 3126. That
// wrap needs a non-zero reload byte; 257 gives reload 1 and counter 1, so the code moves on every
// second call.
void hyper_ready_mark_draw() {
    auto* const delay = reg_a0;
    auto& code_cell = *reinterpret_cast<ArcadeLong*>(reg_a1);
    std::uint32_t code = arcade_long_get(code_cell);
    const std::uint8_t counter = arcade_byte_read(delay, 1);
    if (counter != 0) {
        arcade_byte_write(delay, 1, static_cast<std::uint8_t>(counter - 1));
        if (code == 3137) code = 3126;
    } else {
        arcade_byte_write(delay, 1, arcade_byte_read(delay, 0));
        ++code;
        if (code == 3130) arcade_byte_write(delay, 1, 16);
    }
    code_cell = arcade_long_make(code);
    reg_d2 = code == 3137 ? 3126 : code;
    reg_set_w(reg_d3, 0x270);
    reg_set_w(reg_d4, 9);
    sprite_draw_with_hyper_ready();
}

void hyper_ready_marks_draw() {
    if (g_select_screen_active) return;
    for (int side = 0; side < 2; ++side) {
        const SideState& s = side_state(side);
        const std::uint8_t* rec = s.record();
        if (!(flags(rec) & PLAYER_IN_PLAY) || s.hyper_items == 0) continue;
        if (word(s.maximum(), mr::value) != 0 && !(flags(rec) & PLAYER_MAXIMUM_SUSPENDED)) {
            // While a running maximum counter shares the screen, the mark blinks, with a different
            // frame pattern for each side.
            const bool shown = side == 0 ? g_frame_mod4 != 0 : (g_game_frame & 2) != 0;
            if (!shown) continue;
        }
        reg_a0 = reinterpret_cast<std::uint8_t*>(&s.hyper_ready_delay);
        reg_a1 = reinterpret_cast<std::uint8_t*>(&s.hyper_ready_sprite);
        reg_d1 = side == 0 ? 0x00810000u : 0x00811C00u;
        hyper_ready_mark_draw();
    }
}

void hyper_bullet_speed_update() {
#if EMBER_EDITION
    g_hyper_bullet_speed = 10;
#else
    g_hyper_bullet_speed = hyper_speed_bonus();
#endif
    reg_d0 = g_hyper_bullet_speed;
}

void bullets_hold_timer_tick() {
    // Leaving at zero keeps the unsigned counter from wrapping to 65535. The kind is dropped
    // together with the last tick.
    if (g_bullet_cancel == 0) return;
    if (--g_bullet_cancel == 0) g_bullet_cancel_kind = 0;
}

void boss_kill_counter_clamp() {
    if (g_bomb_entities[13] >= 20) g_bomb_entities[13] = 20;
}

void ship_afterimage_update() {
    std::uint8_t* const rec = reg_a6;
    // The history is not shifted while the laser is off, so it stays frozen until firing resumes
    // or a reset refills it.
    if (byte(rec, pr::laser_firing) == 0) return;
    const ShipRegisterImage kept;
    std::uint16_t *sprites, *positions;
    afterimages_of(byte(rec, pr::side) == 0 ? 0 : 1, sprites, positions);
    const std::uint32_t ship = (static_cast<std::uint32_t>(word(rec, pr::pos_long)) << 16) | word(rec, pr::pos_short);
    for (std::size_t k = 15; k >= 1; --k) {
        if (k % 3 == 2 && g_frame_mod2 != 0) {
            const std::uint32_t at = pair_at(positions, k);
            // The mask drops the low 7 bits of both coordinates, so an image in the same 128-unit
            // cell as the ship is skipped.
            if ((at & 0xFF80FF80u) != (ship & 0xFF80FF80u)) {
                reg_d1 = coord_pair_sub(at, 0x05FF0400u);
                reg_d2 = (static_cast<std::uint32_t>(sprites[2 * k]) << 16) | sprites[2 * k + 1];
                reg_set_w(reg_d3, 0x620);
                reg_set_w(reg_d4, 31);
                sprite_draw_with_laser_trail_keep();
            }
        }
        sprites[2 * k] = sprites[2 * k - 2];
        sprites[2 * k + 1] = sprites[2 * k - 1];
        positions[2 * k] = positions[2 * k - 2];
        positions[2 * k + 1] = positions[2 * k - 1];
    }
    sprites[0] = word(rec, pr::sprite);
    sprites[1] = word(rec, pr::sprite + 2);
    positions[0] = word(rec, pr::pos_long);
    positions[1] = word(rec, pr::pos_short);
    kept.restore();
}

void p1_afterimage_reset() { afterimage_reset(side_state(0)); }
void p2_afterimage_reset() { afterimage_reset(side_state(1)); }

void player_zoom_in_step() {
    const std::uint16_t zoom = arcade_word_read(reg_a4, pr::option_zoom);
    // The test is for equality, so the zoom must start at a multiple of 4 no greater than 128;
    // from 0 it takes 32 calls.
    if (zoom != 128) arcade_word_write(reg_a4, pr::option_zoom, static_cast<std::uint16_t>(zoom + 4));
}

void player_option_delay_clear() { arcade_word_write(reg_a4, pr::option_zoom, 0); }

void shooter_drone_debug_print() {}
