// Hyper gauge and hyper mode: the full-gauge rule, pending hyper items and their release, the
// per-frame start, run and end of a hyper, its start and end effects, and the HUD's stock text
// and gauge bars.
#include "game/play/hyper.hpp"

#include <algorithm>

#include "game/edition/edition.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/play/bullets.hpp"
#include "game/play/items.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/scoring_local.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"

// Turns a full gauge into hyper items, holds items back as pending during boss waits or a running
// hyper, and runs each side's hyper from request to end. The shared bodies take a ScoreSide, and
// the p1/p2 entries at the end bind them to one player. The gauge leads to hyper_gauge_award,
// which spawns an item or raises the pending count; hyper_items_release later pays the pending
// ones out. hud_hyper_update_body is the per-frame step: it starts a requested hyper, counts its
// time and ends it. Arguments and results of several entries travel in the register file, so the
// order of saving and restoring registers matters.
std::uint16_t g_p1_hyper_gauge, g_p2_hyper_gauge;
std::uint16_t g_p1_hyper_items, g_p2_hyper_items;
std::uint16_t g_p1_hyper_items_pending, g_p2_hyper_items_pending;
std::uint16_t g_p1_hyper_in_effect, g_p2_hyper_in_effect;
std::uint16_t g_p1_hyper_active, g_p2_hyper_active;
std::uint16_t g_p1_hyper_level, g_p2_hyper_level;
std::uint16_t g_p1_hyper_total, g_p2_hyper_total;
std::uint16_t g_p1_hyper_time, g_p2_hyper_time;
std::uint16_t g_p1_hyper_effect_flag, g_p2_hyper_effect_flag;
std::uint32_t g_p1_hyper_effect_sprite, g_p2_hyper_effect_sprite;
std::uint16_t g_p1_hyper_effect_delay, g_p2_hyper_effect_delay;
std::uint16_t g_p1_hyper_effect_frame, g_p2_hyper_effect_frame;
std::uint16_t g_p1_stage_start_timer, g_p2_stage_start_timer;
std::uint16_t g_boss_hyper_wait;

// Receives the item code in reg_d0.w and the long-axis position in reg_d6.w. item_spawn_at_y sets
// no short-axis position; the hyper item sets its own on its first step.
Routine g_hyper_item_spawn = item_spawn_at_y;

namespace {

constexpr std::uint16_t HYPER_TOTAL_CAP = 15, HYPER_TOTAL_CAP_IVORY_CROWN = 35;
// The bonus stops at 2398, one short of HYPER_GAUGE_HELD, because a gauge of exactly 2399 is paid
// out as an item by hyper_items_release.
constexpr std::uint16_t GAUGE_BONUS = 600, GAUGE_BONUS_MAX = 2398;
constexpr std::uint16_t HIT10_HYPER_DISPLAY = 120;
constexpr std::uint16_t STAGE_START_HOLD = 120, STAGE_START_HOLD_AFTER_HYPER = 10;
// The end sprite is exclusive: 0x9E8 to 0xA03 are shown, 28 sprites.
constexpr std::uint32_t EFFECT_FIRST_SPRITE = 0x9E8, EFFECT_END_SPRITE = 0xA04;
constexpr std::uint16_t EFFECT_DELAY_START = 0x0001;  // reload 1 (low byte), countdown 0 (high byte)
constexpr std::uint16_t EFFECT_END_FRAME = 72;
// The effect's sprite is drawn this far from the ship: long axis high, short axis low.
constexpr std::uint32_t EFFECT_OFFSET = 0x0DFF0A00;
constexpr std::uint32_t HYPER_COUNT_TEXT_IN_HYPER = 0x0414000A;
constexpr std::uint16_t BOSS_HYPER_WAIT_NONE = 0;

std::uint16_t hyper_total_cap() {
    return ivory_crown_active() ? HYPER_TOTAL_CAP_IVORY_CROWN : HYPER_TOTAL_CAP;
}

// The hyper cancel, which turns every live bullet into score pickups of the side's kind for a
// time that grows with the items already pending; it overwrites any cancel under way.
// out: reg_d0 = the kind, reg_d1 = the length in frames.
void hyper_cancel_start(const ScoreSide& s, std::uint16_t pending_before) {
    // The clamp keeps the index inside the five-entry table, since hyper_gauge_award can raise the
    // pending count without testing it against the maximum.
    reg_d1 = D_00255740[std::min<std::uint16_t>(pending_before, HYPER_PENDING_MAX)];
    reg_d0 = s.cancel_kind;
    g_bullet_cancel = static_cast<std::uint16_t>(reg_d1);
    g_bullet_cancel_kind = static_cast<std::int16_t>(s.cancel_kind);
}

// The cancel length depends on the count before this award, so the old count is kept: with none
// pending it uses entry 0 although the count is already 1.
void pending_add_with_cancel(const ScoreSide& s) {
    const std::uint16_t before = s.hyper_items_pending;
    s.hyper_items_pending = static_cast<std::uint16_t>(before + 1);
    hyper_cancel_start(s, before);
}

// A gauge that cannot become an item is parked at 2399. That is below the 2400 tested here, so the
// award does not fire, yet hyper_items_release recognises it as one more item owed.
void check_full_body(const ScoreSide& s) {
    if (s.hyper_gauge < HYPER_GAUGE_FULL) return;
    if (s.hyper_items >= HYPER_STOCKS_MAX || s.hyper_items_pending >= HYPER_PENDING_MAX) {
        s.hyper_gauge = HYPER_GAUGE_HELD;
        return;
    }
    hyper_gauge_award(s);
}

// During a boss wait a ship in play keeps its pending items back while it has bombs in stock, and
// a side with lives left but no ship in play keeps them too. A ship without bombs, or a side whose
// lives word is negative, gets them released even then.
void items_update_body(const ScoreSide& s) {
    if (g_boss_hyper_wait != BOSS_HYPER_WAIT_NONE) {
        if (record_in_play(s)) {
            if (record_byte(s, PR_BOMB_STOCK) != 0) return;
        } else if (s.lives >= 0) {
            return;
        }
    }
    hyper_items_release(s);
}

void effect_start_body(const ScoreSide& s) {
    s.effect_sprite = EFFECT_FIRST_SPRITE;
    s.effect_flag = 1;
    s.effect_delay = EFFECT_DELAY_START;
}

// Packs the position's two words into one coordinate pair, the word at PR_POSITION high and the
// next one low, as coord_pair_sub takes it.
std::uint32_t ship_position(const ScoreSide& s) {
    return (static_cast<std::uint32_t>(record_word(s, PR_POSITION)) << 16) | record_word(s, PR_POSITION + 2);
}

// Drawn only for a ship in play while the ships are shown.
void effect_sprite_draw(const ScoreSide& s, std::uint32_t code) {
    if (!record_in_play(s) || g_players_hidden != 0) return;
    hyper_display_sprite_put(coord_pair_sub(ship_position(s), EFFECT_OFFSET), code, 0xE50, 4);
}

// Draws the current sprite, then steps the delay: countdown in the high byte, reload in the low
// byte. Starting from 0x0001, the first call draws 0x9E8 and the countdown falls to -1, so the
// next sprite is due at once; each later sprite stays for two calls. On reaching 0xA04 the flag
// drops before that code is drawn, after 55 draws in all.
void effect_draw_first_body(const ScoreSide& s) {
    if (s.effect_flag == 0) return;
    effect_sprite_draw(s, s.effect_sprite);
    auto countdown = static_cast<std::int8_t>(s.effect_delay >> 8);
    --countdown;
    if (countdown < 0) {
        countdown = static_cast<std::int8_t>(s.effect_delay & 0xFF);
        ++s.effect_sprite;
        if (s.effect_sprite == EFFECT_END_SPRITE) s.effect_flag = 0;
    }
    s.effect_delay = static_cast<std::uint16_t>((s.effect_delay & 0x00FF) |
                                                (static_cast<std::uint8_t>(countdown) << 8));
}

// The frame offset counts down by 4 and 0 means no effect. From 72 it draws table entry 18 first
// and entry 1 last, 18 draws; entry 0 is reached only by an offset of 1 to 3.
void effect_draw_body(const ScoreSide& s) {
    if (s.effect_frame == 0) return;
    effect_sprite_draw(s, D_0026B8D0[std::min<std::size_t>(s.effect_frame / 4, D_0026B8D0.size() - 1)]);
    // An offset below 4 goes straight to 0, since the unsigned word would otherwise wrap and
    // restart a long effect.
    s.effect_frame = static_cast<std::uint16_t>(s.effect_frame < 4 ? 0 : s.effect_frame - 4);
}

// May be called with no hyper running: the end effect then does not start, but the laser is still
// released and a waiting request is dropped. hyper_active must be cleared before the count text is
// put, because the text is chosen by it, and before pending items come out, because a hyper item
// turns into a pickup while its side's hyper runs.
void hyper_end_body(const ScoreSide& s) {
    if (s.hyper_active != 0) s.effect_frame = EFFECT_END_FRAME;
    call_routine(s.index == 0 ? p1_laser_release : p2_laser_release);
    s.hyper_active = 0;
    s.hyper_time = 0;
    s.hyper_level = 0;
    s.hyper_in_effect = 0;
    hyper_count_put_body(s);
    items_update_body(s);
}

// Order matters: hyper_active is set before the count text is put so the in-hyper text appears,
// and the stocks are read into the level and the total before they are cleared. The request word
// stays set until hyper_end_body clears it.
void hyper_start(const ScoreSide& s) {
    s.hyper_active = 1;
    effect_start_body(s);
    hyper_count_put_body(s);
    // A chain under way gets its full time back; a combo timer at 0 is left alone, so no chain is
    // revived.
    if (s.combo_timer != 0) s.combo_timer = g_max_combo_time;
    s.hyper_level = s.hyper_items;
    // With the cap at 15, a total of 13 and 4 stocks used gives 15, not 17.
    s.hyper_total =
        std::min<std::uint16_t>(static_cast<std::uint16_t>(s.hyper_total + s.hyper_items), hyper_total_cap());
    s.hyper_items = 0;
    call_routine(s.index == 0 ? p1_invincible_start : p2_invincible_start);
}

// Without a hyper or a request, only the end effect is stepped. A start falls through into the
// running part, so the start effect's first sprite is drawn and the time is counted in the same
// call.
void hud_hyper_update_body(const ScoreSide& s) {
    if (s.hyper_active == 0) {
        if (s.hyper_in_effect == 0) {
            effect_draw_body(s);
            return;
        }
        // The ship is destroyed or hit: the request waits.
        if (record_flags(s) & 0x1100) return;
        hyper_start(s);
    }
    effect_draw_first_body(s);
    if (record_flags(s) & 0x0100) {
        hyper_end_body(s);
        return;
    }
    // While the chain holds, the colour timer follows the combo timer and the display timer is
    // reloaded to 120 on each call, including the calls below where the hyper time stands still.
    if (s.hits >= 0x10 && s.combo_timer != 0) {
        s.hit10_color_timer = s.combo_timer;
        s.hit10_display_timer = HIT10_HYPER_DISPLAY;
    }
    // Hyper time stands still on these screens and on calls where no game frame ran; the effect
    // and the timers above have already been handled.
    if (g_select_screen_active != 0 || (boss_present_b1() & 0x40) || g_replay_save_prompt_active != 0) return;
    if (g_game_frame_ran == 0) return;
    s.hyper_time = static_cast<std::uint16_t>(s.hyper_time - 2);
    // The word is unsigned, so running out shows as a negative signed value. From 2399 the time
    // reaches 1 after 1199 steps and -1 on the 1200th, which ends the hyper.
    if (static_cast<std::int16_t>(s.hyper_time) < 0) {
        hyper_end_body(s);
        // Applies only when the hyper runs out of time, and only to a hold still at its full 120;
        // a hold that has begun to count keeps its value.
        if (s.stage_start_timer == STAGE_START_HOLD) s.stage_start_timer = STAGE_START_HOLD_AFTER_HYPER;
    }
}

// The time bar's place: over the panel, or on the boss bar while it moves or stands.
void time_bar_position(const ScoreSide& s, std::uint16_t& long_axis, std::uint16_t& short_axis) {
    const bool p2 = s.index != 0;
    long_axis = 0x5EC0;
    short_axis = p2 ? 0x2800 : 0x0400;
    if (!boss_layout()) return;
    const auto mx = g_lives_display_move_x, my = g_lives_display_move_y;
    if ((g_boss_bar_flags & 0x10) == 0) {
        // Moves of 0 give the standing boss bar place of the last branch, and moves of 8 give the
        // panel place: 0x60C0 - 64 * 8 = 0x5EC0, and for player 1 128 * 8 = 0x0400.
        long_axis = static_cast<std::uint16_t>(0x60C0 - 64 * my);
        short_axis = static_cast<std::uint16_t>(p2 ? 0x2C00 - 128 * mx : 128 * mx);
    } else if (boss_present_b1() & 0x08) {
        // Here the moves are measured from the panel place instead, so 0 leaves the bar at 0x5EC0
        // and a long move of 8 brings it to 0x60C0.
        long_axis = static_cast<std::uint16_t>(0x5EC0 + 64 * my);
        short_axis = static_cast<std::uint16_t>(p2 ? 0x2800 + 64 * mx : 0x400 - 64 * mx);
    } else {
        long_axis = 0x60C0;
        short_axis = p2 ? 0x2C00 : 0x0000;
    }
}

// Draws the time bar, then the pending marks, then the gauge bar. The offsets are copied out of
// reg_d6 and reg_d7 first, and the registers are restored at the end. Player 2's short axis
// mirrors player 1's, so its offset is subtracted and its marks step the other way.
void gauge_draw_at_body(const ScoreSide& s) {
    const ScoringRegisters kept;
    const bool p2 = s.index != 0;
    const auto d6 = reg_w(reg_d6), d7 = reg_w(reg_d7);
    if (s.hyper_active != 0) {
        // Fixed-point division: 874 / 65536 is about 1 / 75. A time of 2399 gives 52778 >> 4 =
        // 3298, then frame 43, the last one used. The product is cut to 16 bits, which holds for
        // times up to 2978.
        const auto scaled = static_cast<std::uint16_t>(s.hyper_time * 22) >> 4;
        const std::size_t i = std::min<std::size_t>((scaled * 874u) >> 16, 43);
        std::uint16_t long_axis, short_axis;
        time_bar_position(s, long_axis, short_axis);
        score_sprite_put(long_axis, short_axis, hyper_gauge_frames[i], 0x430, 9);
    }
    const auto long_axis = static_cast<std::uint16_t>(0x5FC0 - d7);
    auto short_axis = static_cast<std::uint16_t>(p2 ? 0x2600 - d6 : 0x1000 + d6);
    const std::int16_t step = p2 ? -0x200 : 0x200;
    if (s.hyper_active != 0 || g_boss_hyper_wait != BOSS_HYPER_WAIT_NONE) {
        // Each mark moves short_axis on, so the gauge bar is placed after the last one: two
        // pending items for player 1 at offset 0 put the bar at 0x1400 instead of 0x1000.
        for (std::uint16_t i = 0; i < s.hyper_items_pending; ++i) {
            score_sprite_put(long_axis, short_axis, p2 ? 0xE3A : 0xCFF, 0x608, 9);
            short_axis = static_cast<std::uint16_t>(short_axis + step);
        }
    }
    if (s.hyper_gauge != 0) {
        const auto& frames = p2 ? hyper_stock_frames_p2 : hyper_stock_frames_p1;
        // One frame per 75 gauge points: 74 gives frame 0, 75 gives frame 1 and 2399 gives 31. The
        // clamp covers 2400, which would give 32.
        const std::size_t i = std::min<std::size_t>(((s.hyper_gauge & 0xFFFu) * 874u) >> 16, frames.size() - 1);
        score_sprite_put(long_axis, short_axis, frames[i], 0x608, 9);
    }
    kept.restore();
}

void gauge_draw_at_side(const ScoreSide& s) {
    (s.index == 0 ? hud_p1_hyper_gauge_draw_at : hud_p2_hyper_gauge_draw_at)();
}

void gauge_draw_body(const ScoreSide& s) {
    const ScoringRegisters kept;
    reg_d6 = 0;
    reg_d7 = 0;
    gauge_draw_at_side(s);
    kept.restore();
}

// The offset 0xF000 works by 16-bit wrap: player 1's gauge lands at 0x1000 + 0xF000 = 0x0000 and
// player 2's at 0x2600 - 0xF000 = 0x3600. reg_d7 is not set here, so the caller supplies the long
// offset.
void gauge_draw_boss_body(const ScoreSide& s) {
    if (s.lives < 0) return;
    const ScoringRegisters kept;
    reg_d6 = 0xF000;
    gauge_draw_at_side(s);
    kept.restore();
}

// Takes the short offset in reg_d6 and hands the same offset on to the gauge, so plate and gauge
// move together; the long offset is forced to 0.
void gauge_plate_draw_body(const ScoreSide& s) {
    if (s.lives < 0) return;
    const ScoringRegisters kept;
    const auto d6 = reg_w(reg_d6);
    score_sprite_put(0x5BC0, static_cast<std::uint16_t>(s.index == 0 ? d6 : 0x2800 - d6),
                     s.index == 0 ? 0xE65 : 0xE63, 0x840, 9);
    reg_d7 = 0;
    gauge_draw_at_side(s);
    kept.restore();
}

// A gauge of 1000 becomes 1600 and one of 2000 becomes 2398. A held 2399 also comes out as 2398.
std::uint16_t gauge_with_bonus(std::uint16_t gauge) {
    return std::min<std::uint16_t>(static_cast<std::uint16_t>(gauge + GAUGE_BONUS), GAUGE_BONUS_MAX);
}

}  // namespace

// Empties the gauge first, whichever way the award goes, and does not test that it was full.
// During a boss wait the item becomes pending, with a cancel if the ship is in play and has bombs;
// a ship without bombs goes on to the normal rule. That rule spawns an item at once, or makes it
// pending while a hyper runs.
void hyper_gauge_award(const ScoreSide& s) {
    s.hyper_gauge = 0;
    if (g_boss_hyper_wait != BOSS_HYPER_WAIT_NONE) {
        if (!record_in_play(s)) {
            ++s.hyper_items_pending;
            return;
        }
        if (record_byte(s, PR_BOMB_STOCK) != 0) {
            pending_add_with_cancel(s);
            return;
        }
    }
    if (s.hyper_active == 0) {
        const ScoringRegisters kept;
        reg_set_w(reg_d0, s.item_code);
        reg_set_w(reg_d6, HYPER_ITEM_LONG_FIRST);
        call_routine(g_hyper_item_spawn);
        kept.restore();
        // Set after the restore, which would otherwise overwrite this result.
        reg_d0 = s.item_code;
        return;
    }
    if (record_in_play(s)) {
        pending_add_with_cancel(s);
    } else {
        ++s.hyper_items_pending;
        reg_d0 = s.item_code;
    }
}

// The gauge steps raise the gauge themselves: five stocks or four pending items hold it full.
void hyper_gauge_after_feed(const ScoreSide& s) {
    if (s.hyper_items >= HYPER_STOCKS_MAX || s.hyper_items_pending >= HYPER_PENDING_MAX) {
        s.hyper_gauge = HYPER_GAUGE_HELD;
        return;
    }
    const std::uint32_t d2 = reg_d2, d6 = reg_d6;
    std::uint8_t *a0 = reg_a0, *a2 = reg_a2;
    hyper_gauge_award(s);
    reg_d2 = d2, reg_d6 = d6, reg_a0 = a0, reg_a2 = a2;
}

void hyper_items_release(const ScoreSide& s) {
    const std::uint32_t d0 = reg_d0, d2 = reg_d2;
    std::uint8_t *a0 = reg_a0, *a2 = reg_a2;
    std::uint16_t n = s.hyper_items_pending;
    if (s.hyper_gauge == HYPER_GAUGE_HELD) {
        s.hyper_gauge = 0;
        ++n;
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        reg_set_w(reg_d0, s.item_code);
        reg_set_w(reg_d6, static_cast<std::uint16_t>(HYPER_ITEM_LONG_FIRST + i * HYPER_ITEM_LONG_STEP));
        call_routine(g_hyper_item_spawn);
    }
    s.hyper_items_pending = 0;
    reg_set_w(reg_d6, HYPER_ITEM_LONG_FIRST);
    reg_d0 = d0, reg_d2 = d2, reg_a0 = a0, reg_a2 = a2;
}

// In the boss layout nothing is put until the bar's flag 0x10 is set. Stocks are clamped to 5, the
// last entry of the six texts.
void hyper_count_put_body(const ScoreSide& s) {
    std::uint16_t row = 200;
    std::uint16_t column = s.index == 0 ? 512 : 0x1400;
    if (boss_layout()) {
        if ((g_boss_bar_flags & 0x10) == 0) return;
        row = 204;
        column = s.index == 0 ? 0 : 0x1600;
    }
    const std::uint16_t stocks = std::min<std::uint16_t>(s.hyper_items, HYPER_STOCKS_MAX);
    const std::uint32_t value = s.hyper_active != 0 ? HYPER_COUNT_TEXT_IN_HYPER : hyper_item_count_text[stocks];
    text_block_put(row, column, 5, 2, value);
}

// reg_d0 and reg_d1 are left out of the saved set on purpose: they carry the award's or the
// cancel's result to the caller.
void p1_hyper_gauge_check_full() {
    const std::uint32_t d2 = reg_d2, d6 = reg_d6;
    std::uint8_t *a0 = reg_a0, *a2 = reg_a2;
    check_full_body(score_side_p1);
    reg_d2 = d2, reg_d6 = d6, reg_a0 = a0, reg_a2 = a2;
}
void p2_hyper_gauge_check_full() {
    const std::uint32_t d2 = reg_d2, d6 = reg_d6;
    std::uint8_t *a0 = reg_a0, *a2 = reg_a2;
    check_full_body(score_side_p2);
    reg_d2 = d2, reg_d6 = d6, reg_a0 = a0, reg_a2 = a2;
}

void p1_hyper_gauge_hold_full() { g_p1_hyper_gauge = HYPER_GAUGE_HELD; }
void p2_hyper_gauge_hold_full() { g_p2_hyper_gauge = HYPER_GAUGE_HELD; }

void p1_hyper_gauge_bonus_add() { g_p1_hyper_gauge = gauge_with_bonus(g_p1_hyper_gauge); }
void p2_hyper_gauge_bonus_add() { g_p2_hyper_gauge = gauge_with_bonus(g_p2_hyper_gauge); }

void p1_hyper_items_update() { items_update_body(score_side_p1); }
void p2_hyper_items_update() { items_update_body(score_side_p2); }
// Unlike the update entries above, these skip the boss wait test and release at once.
void p1_hyper_items_pending_take() { hyper_items_release(score_side_p1); }
void p2_hyper_items_pending_take() { hyper_items_release(score_side_p2); }

void hud_p1_hyper_update() { hud_hyper_update_body(score_side_p1); }
void hud_p2_hyper_update() { hud_hyper_update_body(score_side_p2); }

void p1_hyper_end() { hyper_end_body(score_side_p1); }
void p2_hyper_end() { hyper_end_body(score_side_p2); }

void p1_hyper_effect_start() { effect_start_body(score_side_p1); }
void p2_hyper_effect_start() { effect_start_body(score_side_p2); }
void p1_hyper_effect_draw_first() { effect_draw_first_body(score_side_p1); }
void p2_hyper_effect_draw_first() { effect_draw_first_body(score_side_p2); }
void p1_hyper_effect_draw() { effect_draw_body(score_side_p1); }
void p2_hyper_effect_draw() { effect_draw_body(score_side_p2); }

void hud_p1_hyper_count_put() { hyper_count_put_body(score_side_p1); }
void hud_p2_hyper_count_put() { hyper_count_put_body(score_side_p2); }

void hud_p1_hyper_gauge_draw_at() { gauge_draw_at_body(score_side_p1); }
void hud_p2_hyper_gauge_draw_at() { gauge_draw_at_body(score_side_p2); }
void hud_p1_hyper_gauge_draw() { gauge_draw_body(score_side_p1); }
void hud_p2_hyper_gauge_draw() { gauge_draw_body(score_side_p2); }
void hud_p1_hyper_gauge_draw_boss() { gauge_draw_boss_body(score_side_p1); }
void hud_p2_hyper_gauge_draw_boss() { gauge_draw_boss_body(score_side_p2); }
void hud_p1_gauge_plate_draw() { gauge_plate_draw_body(score_side_p1); }
void hud_p2_gauge_plate_draw() { gauge_plate_draw_body(score_side_p2); }
