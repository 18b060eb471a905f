#pragma once
// Boss hits and the boss bonus. During a boss fight laser contact counts boss hits on one counter
// that both sides share; when the boss is defeated the counter is tallied into a bonus of the
// boss's score that every side in play receives. Game thread only; register-file routines.

#include <array>
#include <cstdint>

// The boss hit counter (0-0x7FFF; -1 hidden), frames since it (re)appeared, frames before it
// starts to fall (10 after a counted hit), its palette (7 while hits come in, 8 while it falls).
extern std::int16_t g_boss_hits;
extern std::int16_t g_boss_hit_anim_count;
extern std::uint16_t g_boss_hit_decay_timer;
extern std::uint16_t g_boss_hit_palette;
// Two bytes tested together: byte 1 bit 0 marks the boss's low-HP voice as played.
extern std::uint16_t g_boss_near_death;
// The bonus being tallied (BCD, one digit more than the sides receive) and the frames to the
// next tally step.
extern std::uint32_t g_boss_hit_bonus;
extern std::int16_t g_boss_hit_bonus_timer;

inline constexpr std::int16_t BOSS_HITS_HIDDEN = -1;
inline constexpr std::int16_t BOSS_HITS_MAX = 0x7FFF;

// Sprite tables of the counter: the growing digit sets (first codes), the steady digits, the
// flicker offsets by g_game_frame & 6 / 2, the HITS label frames; the bonus digits.
extern const std::array<std::uint32_t, 4> hud_boss_hit_digit_sets;
extern const std::uint32_t hud_boss_hit_digits_steady;
extern const std::array<std::uint16_t, 4> hud_boss_hit_flicker;
extern const std::array<std::uint32_t, 14> hud_boss_hit_label_frames;
extern const std::uint32_t boss_hit_bonus_digits;

// in: reg_d3 = hit value, reg_d1 = credit bits. Count boss hits while the side's laser touches.
void p1_boss_hits_continue();
void p2_boss_hits_continue();
// The gauge feed of the boss count (every 9 calls); the start of a count; the pending add of the
// hit value in reg_d3 with the counter back to its counting colour.
void p1_boss_hyper_gauge_tick();
void p2_boss_hyper_gauge_tick();
void p1_boss_hits_restart();
void p2_boss_hits_restart();
void p1_boss_hits_score();
void p2_boss_hits_score();
// in: reg_d0 = hits to add, reg_d3 = value, reg_d1 = credit bits.
void p1_boss_hits_add();
void p2_boss_hits_add();
// The laser-contact step while boss hits count (reg_d0 = hit value).
void p1_boss_hit_late_phase();
void p2_boss_hit_late_phase();
// Player 1's laser bomb on the boss while boss hits count (in: reg_d3 = the per-hit value).
void p1_laser_bomb_boss_hit();
// Bonus skip: cond_flag = 1, reg_d7 = hits - 1 and the counter 0 when a side in play holds A, B
// or C; else cond_flag = 0.
void boss_hits_take_on_button();
// Counter hidden, animation count 23, decay timer 23.
void boss_hits_display_reset();
// The counter step of the score task: decay, drawing, then the bonus step.
void hud_boss_hits_update();
void hud_boss_hits_draw();
// The bonus tally step and the bonus digits.
void hud_boss_hit_bonus();
void hud_boss_hit_bonus_draw();
// Zeroes the boss hit and bonus state and the boss bar's (stage clear and next stage).
void boss_hit_state_clear();
