// Boss hits and the boss bonus: the boss step of laser contact, the shared hit counter with its
// decay and drawing, and the tally of the counter into the bonus both sides receive.
#include "game/play/boss_bonus.hpp"

#include <algorithm>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_util.hpp"
#include "game/play/scoring_local.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/saves/replay.hpp"

// Keeps one boss hit counter shared by both sides and turns it into a bonus when the boss is done.
// Contact steps take their arguments in registers (reg_d0 a count or value, reg_d1 credit bits,
// reg_d3 the score value), raise the counter and rearm its decay timer. hud_boss_hits_update then
// ages, draws and lowers the counter, and hands over to the bonus once the boss state bits ask for
// it. The tally moves hits into g_boss_hit_bonus, a packed BCD number, and bonus_pay gives the
// full sum to each side in play.
std::int16_t g_boss_hits;
// Counts up while the counter is shown and down while it is hidden, so the same label frames play
// forwards and backwards.
std::int16_t g_boss_hit_anim_count;
// Frames until the counter loses a hit. Zero also tells the contact steps that the chain has
// lapsed.
std::uint16_t g_boss_hit_decay_timer;
std::uint16_t g_boss_hit_palette;
std::uint16_t g_boss_near_death;
std::uint32_t g_boss_hit_bonus;
// Frames until the next tally step, which happens when the value falls below zero.
std::int16_t g_boss_hit_bonus_timer;

namespace {

constexpr std::uint16_t DECAY_AFTER_HIT = 10;
constexpr std::uint16_t DECAY_ONE_SIDE = 10, DECAY_TWO_SIDES = 18;
constexpr std::uint16_t PALETTE_COUNTING = 7, PALETTE_FALLING = 8;
constexpr std::int16_t DISPLAY_RESET_FRAMES = 23;
constexpr std::uint16_t BOSS_GAUGE_FEED = 4, BOSS_GAUGE_FEED_HYPER = 48;
constexpr std::int16_t LASER_GAUGE_RESTART = 8;
constexpr std::uint16_t SKIP_BUTTONS = 0x70;  // A, B, C of the input word
// TALLY_TIMER_ZERO is also compared against in hud_boss_hit_bonus, to hold back payment on the
// frame that sets it.
constexpr std::int16_t TALLY_TIMER_FIRST = 7, TALLY_TIMER_HIDDEN = 18, TALLY_TIMER_ZERO = 8;
constexpr std::uint16_t STAGE_CLEAR_WAIT = 120;
constexpr std::uint16_t LAST_STAGE = 4;

void counter_add(std::int32_t n) {
    // A negative counter is taken as 0, and the sum is capped in 32 bits before it is narrowed, so
    // it cannot wrap.
    const std::int32_t base = std::max<std::int32_t>(g_boss_hits, 0);
    g_boss_hits = static_cast<std::int16_t>(std::min<std::int32_t>(base + n, BOSS_HITS_MAX));
}

// Pending add of the hit value, and the counter back to its counting colour.
void boss_hits_score(const ScoreSide& s, std::uint32_t value) {
    score_cell_add(s.pending, value);
    g_boss_hit_decay_timer = DECAY_AFTER_HIT;
    g_boss_hit_palette = PALETTE_COUNTING;
}

std::int32_t hyper_count(const ScoreSide& s) {
    const std::int32_t level = s.hyper_level;
    // For hyper level 2 this gives 3 outside Ivory Crown; inside it 6 in the first loop and 12
    // later, but on stage 3 just 3 and 5.
    if (!ivory_crown_active()) return level + 1;
    if (g_stage == 3) return g_loop == 0 ? level + 1 : level + 3;
    return g_loop == 0 ? (level + 1) * 2 : (level + 1) * 4;
}

bool skip_held(const ScoreSide& s) {
    if (!record_in_play(s)) return false;
    const ArcadeInputWord input = s.index == 0 ? g_input_p1_held : g_input_p2_held;
    return (input & SKIP_BUTTONS) != 0;
}

void counter_hide_for_tally() {
    g_boss_hits = BOSS_HITS_HIDDEN;
    g_boss_hit_bonus_timer = TALLY_TIMER_HIDDEN;
    g_boss_hit_anim_count = DISPLAY_RESET_FRAMES;
}

// One paid hit: the boss score less its last two digits, five times.
void hit_pay() {
    for (int i = 0; i < 5; ++i) {
        // Repeated addition stands in for a multiplication, as the numbers are BCD. A boss score
        // of 0x12300 gives 0x123, and five additions give 0x615.
        std::uint32_t part = g_boss_score >> 8;
        bcd_add_registers(&part, &g_boss_hit_bonus);
    }
}

void tally_end() {
    // Bit 1 keeps hud_boss_hit_bonus from entering the tally again.
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x02));
    g_replay_save_asked = 0;
    if (g_stage == LAST_STAGE && g_simulation_active == 0) {
        g_stage_clear_wait_timer = 0;
    } else {
        g_stage_clear_wait_timer = STAGE_CLEAR_WAIT;
        music_fade_out();
    }
    // Zero, unlike the hidden value, is what panels_slide_back waits for before it restores the
    // panels.
    g_boss_hits = 0;
    g_boss_hit_bonus_timer = 0;
    g_boss_hit_bonus = 0;
}

void tally_step() {
    // boss_hits_take_on_button answers through cond_flag, hence the comma. It leaves the hits less
    // one in reg_d7, so the loop down to 0 pays each hit once: 5 hits give 4, and five payments.
    if (g_boss_hits > 0 && (boss_hits_take_on_button(), cond_flag)) {
        for (std::int32_t n = static_cast<std::int16_t>(reg_w(reg_d7)); n >= 0; --n) hit_pay();
        counter_hide_for_tally();
        return;
    }
    g_boss_hit_bonus_timer = static_cast<std::int16_t>(g_boss_hit_bonus_timer - 1);
    if (g_boss_hit_bonus_timer >= 0) return;
    if (g_boss_hit_bonus != 0) sfx_bonus_count();
    // This test precedes the one for zero or less, so a counter hidden by an earlier step ends the
    // tally instead of starting another wait.
    if (g_boss_hits == BOSS_HITS_HIDDEN) {
        tally_end();
        return;
    }
    if (g_boss_hits <= 0) {
        g_boss_hits = BOSS_HITS_HIDDEN;
        g_boss_hit_bonus_timer = TALLY_TIMER_ZERO;
        // A negative animation count keeps the counter from being drawn during the tally, as there
        // were no hits to count down.
        g_boss_hit_anim_count = -1;
        return;
    }
    const std::int16_t hits = g_boss_hits;
    int paid;
    if (hits <= 16) {
        paid = 1;
        // The last hits go slower and slower: the timer is 1 at 16 hits, 2 at 12 and 4 at 1.
        g_boss_hit_bonus_timer = static_cast<std::int16_t>((16 - hits) / 4 + 1);
    } else {
        g_boss_hit_bonus_timer = 0;
        // Above 16 hits a step runs every frame, and larger counters pay more per step: 200 hits
        // fall by 4 a frame until 148, then by 3.
        paid = hits <= 49 ? 1 : hits <= 100 ? 2 : hits <= 151 ? 3 : 4;
    }
    paid = std::min<int>(paid, hits);
    for (int i = 0; i < paid; ++i) hit_pay();
    g_boss_hits = static_cast<std::int16_t>(hits - paid);
    if (g_boss_hits == 0) counter_hide_for_tally();
}

void bonus_pay() {
    sfx_bonus_count();
    const ScoringRegisters kept;
    reg_d0 = g_boss_hit_bonus >> 4;
    if (record_in_play(score_side_p1)) score_add_p1();
    // The argument is loaded again because score_add_p1 may have used reg_d0. The shift drops the
    // extra low digit that the bonus carries.
    reg_d0 = g_boss_hit_bonus >> 4;
    if (record_in_play(score_side_p2)) score_add_p2();
    kept.restore();
    g_boss_hit_bonus = 0;
}

}  // namespace

void boss_hyper_gauge_tick(const ScoreSide& s) {
    s.laser_hyper_timer = static_cast<std::uint16_t>(s.laser_hyper_timer - 1);
    // The timer has to go below zero, so a restart value of 8 means one feed in nine calls.
    if (static_cast<std::int16_t>(s.laser_hyper_timer) >= 0) return;
    const std::uint16_t feed = s.hyper_active != 0 ? BOSS_GAUGE_FEED_HYPER : BOSS_GAUGE_FEED;
    s.hyper_gauge = static_cast<std::uint16_t>(s.hyper_gauge + feed);
    if (s.hyper_gauge >= HYPER_GAUGE_FULL) hyper_gauge_after_feed(s);
    s.laser_hyper_timer = LASER_GAUGE_RESTART;
}

void boss_hits_restart(const ScoreSide& s) {
    g_boss_hit_decay_timer = DECAY_AFTER_HIT;
    g_boss_hit_palette = PALETTE_COUNTING;
    g_boss_hits = 0;
    g_boss_hit_anim_count = 0;
    // More laser power shortens the wait for the first hit.
    s.laser_hit_timer = static_cast<std::uint16_t>(16 - record_word(s, PR_LASER_POWER));
}

void boss_hit_late_phase_body(const ScoreSide& s) {
    if (bomb_active() || g_boss_hit_decay_timer != 0) {
        // boss_hits_continue_body reads the score value from reg_d3, while this step receives it
        // in reg_d0. A running bomb keeps the chain going even after the decay timer has run out.
        reg_d3 = reg_d0;
        boss_hits_continue_body(s);
        return;
    }
    boss_hits_restart(s);
}

void boss_hits_continue_body(const ScoreSide& s) {
    const std::uint32_t bits = reg_d1;
    // A hidden counter becomes visible again on contact, even when this call adds no hit.
    if (g_boss_hits == BOSS_HITS_HIDDEN) g_boss_hits = 0;
    boss_hyper_gauge_tick(s);
    s.laser_hit_timer = static_cast<std::uint16_t>(s.laser_hit_timer - 1);
    if (static_cast<std::int16_t>(s.laser_hit_timer) < 0) {
        std::int32_t n;
        if (s.hyper_active == 0) {
            n = 1;
            const auto l = static_cast<std::int16_t>(record_word(s, PR_LASER_POWER));
            // With laser power 3 the timer restarts at 10, or 13 for style 2, so a hit counts
            // every 11 or 14 calls. During a hyper it restarts at 0 and each call counts.
            s.laser_hit_timer =
                static_cast<std::uint16_t>(record_word(s, PR_POWER_STYLE) == 2 ? 16 - l : 13 - l);
        } else {
            n = hyper_count(s);
            s.laser_hit_timer = 0;
        }
        if (bits & CREDIT_DOUBLE) n *= 2;
        counter_add(n);
    }
    // The score value is added on every call, including those that count no hit.
    boss_hits_score(s, reg_d3);
}

void boss_hits_add_body(const ScoreSide& s) {
    // The count comes from the low word of reg_d0 as a signed number, and no laser timer limits
    // it.
    std::int32_t n = static_cast<std::int16_t>(reg_w(reg_d0));
    if (reg_d1 & CREDIT_DOUBLE) n *= 2;
    counter_add(n);
    boss_hits_score(s, reg_d3);
}

void p1_boss_hyper_gauge_tick() { boss_hyper_gauge_tick(score_side_p1); }
void p2_boss_hyper_gauge_tick() { boss_hyper_gauge_tick(score_side_p2); }
void p1_boss_hits_restart() { boss_hits_restart(score_side_p1); }
void p2_boss_hits_restart() { boss_hits_restart(score_side_p2); }
void p1_boss_hits_score() { boss_hits_score(score_side_p1, reg_d3); }
void p2_boss_hits_score() { boss_hits_score(score_side_p2, reg_d3); }
void p1_boss_hits_continue() { boss_hits_continue_body(score_side_p1); }
void p2_boss_hits_continue() { boss_hits_continue_body(score_side_p2); }
void p1_boss_hits_add() { boss_hits_add_body(score_side_p1); }
void p2_boss_hits_add() { boss_hits_add_body(score_side_p2); }
void p1_boss_hit_late_phase() { boss_hit_late_phase_body(score_side_p1); }
void p2_boss_hit_late_phase() { boss_hit_late_phase_body(score_side_p2); }

void p1_laser_bomb_boss_hit() {
    const ScoreSide& s = score_side_p1;
    if (g_boss_hit_decay_timer == 0) {
        boss_hits_restart(s);
        return;
    }
    if (g_boss_near_death != 0) {
        // Once the boss is marked near death, each call adds hits directly, bypassing the laser
        // hit timer. reg_d1 and reg_d3 pass through from the caller.
        reg_d0 = s.hyper_active != 0 ? s.hyper_level + 1u : 1u;
        boss_hits_add_body(s);
    } else {
        boss_hits_continue_body(s);
    }
}

// In a replay playback the input word of the menu pad's side skips as well, in play or not.
bool playback_skip_held() {
    if (g_replay_mode != 2) return false;
    const ArcadeInputWord input = g_menu_pad == 0 ? g_input_p1_held : g_input_p2_held;
    return (input & SKIP_BUTTONS) != 0;
}

void boss_hits_take_on_button() {
    cond_flag = 0;
    if (!skip_held(score_side_p1) && !skip_held(score_side_p2) && !playback_skip_held()) return;
    cond_flag = 1;
    // The counter has to be read before it is cleared. A counter of 0 would give -1 here, and the
    // caller's loop would pay nothing.
    reg_set_w(reg_d7, static_cast<std::uint16_t>(g_boss_hits - 1));
    g_boss_hits = 0;
}

void boss_hits_display_reset() {
    g_boss_hits = BOSS_HITS_HIDDEN;
    // Starting at 23 and falling, the count plays the label's opening frames in reverse; the equal
    // decay timer keeps hud_boss_hits_update drawing meanwhile.
    g_boss_hit_anim_count = DISPLAY_RESET_FRAMES;
    g_boss_hit_decay_timer = DISPLAY_RESET_FRAMES;
}

void hud_boss_hits_update() {
    if ((boss_present_b1() & 0x04) == 0) return;
    const int step = g_boss_hits == BOSS_HITS_HIDDEN ? -1 : 1;
    g_boss_hit_anim_count = static_cast<std::int16_t>(g_boss_hit_anim_count + step);
    if (boss_present_b1() & 0x40) {
        // In this boss state the decay is frozen, so the tally starts from the counter as it
        // stood.
        g_boss_hit_palette = PALETTE_COUNTING;
        g_boss_hit_decay_timer = 0;
        if (g_boss_hit_anim_count >= 0 && g_boss_hits != 0) hud_boss_hits_draw();
    } else if (g_two_player_state < 0) {
        g_boss_hits = 0;
        g_boss_hit_decay_timer = 0;
    } else if (g_boss_hit_decay_timer != 0) {
        // After a hit the timer is 10: nine frames draw the counter unchanged and the tenth takes
        // one hit off, then one more goes every 10 or 18 frames until contact rearms it.
        if (--g_boss_hit_decay_timer != 0) {
            hud_boss_hits_draw();
        } else {
            g_boss_hit_palette = PALETTE_FALLING;
            g_boss_hit_decay_timer = g_two_player_game == 1 ? DECAY_ONE_SIDE : DECAY_TWO_SIDES;
            // The last hit does not fall to 0 directly but goes through the hidden state, which
            // gives the label time to close.
            if (g_boss_hits == 1) {
                boss_hits_display_reset();
            } else if (g_boss_hits <= 0) {
                g_boss_hits = 0;
                g_boss_hit_decay_timer = 0;
            } else {
                --g_boss_hits;
                hud_boss_hits_draw();
            }
        }
    }
    if (boss_present_b1() & 0x08) hud_boss_hit_bonus();
}

void hud_boss_hits_draw() {
    const ScoringRegisters kept;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(std::max<std::int16_t>(g_boss_hits, 0)));
    binary_to_bcd();
    const std::uint32_t digits = reg_d2;
    const std::int16_t count = g_boss_hit_anim_count;
    std::uint16_t short_axis = 0x0240;
    bool shown = false;
    for (int place = 7; place >= 0; --place) {
        const std::uint32_t digit = (digits >> (4 * place)) & 0xF;
        // Leading zeros are skipped, so a counter of 0 draws the label without digits.
        if (digit != 0) shown = true;
        if (shown) {
            const std::uint32_t code =
                count >= 0 && count < 12
                    ? hud_boss_hit_digit_sets[static_cast<std::size_t>(count / 3)] + digit
                    : hud_boss_hit_digits_steady + digit + hud_boss_hit_flicker[(g_game_frame & 6) / 2];
            score_sprite_put(0x5BBF, short_axis, code, 0x610, g_boss_hit_palette);
        }
        // No advance after the last digit, because the label is placed relative to it.
        if (place != 0) short_axis = static_cast<std::uint16_t>(short_axis + 1088);
    }
    // Count 0 gives frame 13 and count 26 gives frame 0. The clamp covers negative counts and
    // large ones, for which the fixed label is used anyway.
    const auto frame = static_cast<std::size_t>(std::clamp(13 - count / 2, 0, 13));
    const std::uint32_t label = count < 27 ? hud_boss_hit_label_frames[frame] : 3639;
    score_sprite_put(0x5BBF - 0x200, static_cast<std::uint16_t>(short_axis + 576), label, 0x420,
                     g_boss_hit_palette);
    kept.restore();
}

void hud_boss_hit_bonus() {
    if ((boss_present_b0() & 0x08) == 0) return;
    // Bit 4 marks the bonus as seeded. The seed is shifted up one digit to match the shift down in
    // bonus_pay, so the boss score itself is paid in full as long as it has at most seven digits.
    if ((boss_present_b0() & 0x10) == 0) {
        boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x10));
        std::uint32_t score = g_boss_score << 4;
        bcd_add_registers(&score, &g_boss_hit_bonus);
        g_boss_hit_bonus_timer = TALLY_TIMER_FIRST;
    }
    if ((boss_present_b0() & 0x04) && !(boss_present_b0() & 0x02)) tally_step();
    // Payment waits until no hits remain, so boss score and hits go out as one sum. The drawing
    // comes first because bonus_pay clears the value.
    if (g_boss_hits <= 0 && g_boss_hit_bonus_timer != TALLY_TIMER_ZERO) {
        hud_boss_hit_bonus_draw();
        if (g_boss_hit_bonus != 0) bonus_pay();
    }
    hud_boss_hit_bonus_draw();
}

void hud_boss_hit_bonus_draw() {
    const ScoringRegisters kept;
    std::uint16_t short_axis = 0x0C00;
    bool shown = false;
    for (int place = 7; place >= 0; --place) {
        const std::uint32_t digit = (g_boss_hit_bonus >> (4 * place)) & 0xF;
        // The last place is always drawn, so an empty bonus shows as 0.
        if (digit != 0 || place == 0) shown = true;
        if (shown) {
            reg_d1 = (0x0E00u << 16) | short_axis;
            reg_d2 = boss_hit_bonus_digits + digit;
            reg_set_w(reg_d3, 0x410);
            reg_set_w(reg_d4, 16);
            sprite_draw_layer2_keep();
        }
        // Skipped leading zeros still advance the position, which keeps the number aligned at its
        // last digit.
        short_axis = static_cast<std::uint16_t>(short_axis + 1024);
    }
    kept.restore();
}

void boss_hit_state_clear() {
    g_boss_near_death = 0;
    // With no HP pointer hp_bar_draw draws nothing, and clearing both bar state bytes makes the
    // next boss start from the first set-up frame.
    g_boss_hp = nullptr;
    g_boss_hp_unit = 0;
    g_lives_display_move_x = g_lives_display_move_y = 0;
    g_boss_hp_bar_move_count = 0;
    g_boss_bar_flags = g_boss_hp_bar_flags = 0;
    g_boss_score = 0;
    g_boss_hit_bonus = 0;
    g_boss_hit_bonus_timer = 0;
    g_boss_hit_palette = 0;
    g_boss_hits = 0;
    g_boss_hit_anim_count = 0;
    g_boss_hit_decay_timer = 0;
}
