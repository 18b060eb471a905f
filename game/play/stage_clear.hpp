#pragma once
// The road from a beaten boss to the next stage. The stage clear task (type 6) lets the ships fly
// out, cycles the clear pictures, runs the tally screen that counts each side's stage stars into
// the score, loads the next stage, clears the old stage's objects and opens the stage doors on the
// new one; after the last stage the tally hands over to the clear bonus task (type 19), which
// leads to the ending, whose staff-roll task (type 15) ends in the game-over task. The same task
// ends a simulation run and a replay playback at the stage's end. Game thread only; every
// routine follows the register-file convention.
//
// stage_doors.cpp holds the doors and the clear pictures, clear_bonus.cpp the clear bonus and the
// staff roll, stage_clear_data.cpp their tables.
//
// The entry points that other flows call between their own steps (the doors' and pictures'
// operations, the checks, boss_defeat_begin, stage_clear_begin, stage_clear_to_next_stage) keep
// every register but their results and the scratch cells reg_tmp to reg_tmp7; the task callbacks
// change registers freely.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/video/palette.hpp"

// ---- Stage clear ----

// Frames the tally waits before the next stage's load begins (the boss hit bonus display sets
// it; in the second edition the clear bonus counts it).
extern std::uint16_t g_stage_clear_wait_timer;

// The stage clear block: +0 the 32 colours built for sprite palette 23 (the clear picture's, at
// half brightness), +64 the 32 colours palette 23 held when the tally began, +128 the tally
// record, further words cleared with it.
inline constexpr std::size_t STAGE_CLEAR_BLOCK_BYTES = 256;
inline constexpr std::size_t STAGE_CLEAR_TALLY = 128;
extern std::uint16_t g_stage_clear[STAGE_CLEAR_BLOCK_BYTES / 2];
// Offsets in the tally record (16-bit words unless said).
namespace tally {
inline constexpr std::size_t flags = 3;          // byte: 0x01 set up, 0x04 background cleared,
                                                 // 0x02 bonuses computed, 0x08 counting finished
inline constexpr std::size_t setup_countdown = 4;
inline constexpr std::size_t slide_step = 6;     // byte offset into the slide table; -1 in place
inline constexpr std::size_t panels = 8;         // +8 to +22: panel positions and slide state
inline constexpr std::size_t slide_left = 22;    // what the slide still absorbs
inline constexpr std::size_t p1_small = 24, p1_small_bonus = 26, p1_large = 28, p1_large_bonus = 30;
inline constexpr std::size_t p2_small = 34, p2_small_bonus = 36, p2_large = 38, p2_large_bonus = 40;
inline constexpr std::size_t wait = 44;
inline constexpr std::size_t display = 58;       // +58 to +91: display positions
inline constexpr std::size_t bonus_anim = 62;    // bonus sprite step 0, 2, ... 46, then -1
inline constexpr std::size_t bonus_sprite = 74;  // +74 to +82: the bonus sprite's words
}  // namespace tally

// 1 while a stage clear runs (stage_clear_running_check reports it to the continue and join
// screens).
extern std::uint16_t D_0028E95C;
// 1 from the task's begin until the next stage is set: a hyper item taken meanwhile turns into a
// score pickup.
extern std::uint16_t D_0028E958;
// Flags word whose second byte, D_0028E961 (the word's high byte), carries 0x01 and 0x08 from the
// begin and 0x02 from the tally's start; 0x01 and 0x02 go when the next stage has loaded, 0x08 when
// the fade to it ends. The HUD reads 0x08.
extern std::uint16_t D_0028E960;
inline constexpr std::uint16_t STAGE_CLEAR_BOSS_LAYOUT = 0x08 << 8;
// Frames between two count sounds of player 2 and player 1.
extern std::uint16_t D_0028E950, D_0028E954;
// 1 once the tally has decided the stage's outcome (the clear bonus took over).
extern std::uint8_t g_stage_clear_screen_shown;
#if EMBER_EDITION
// Each side's lives when the stage clear began, given back after a between-stage clear bonus; the
// clear bonus's hand-back flag (0 when the tally hands over, 1 when the clear bonus is done).
extern std::int16_t ember_D_00290434, ember_D_00290438;
extern std::uint8_t ember_D_00290568;
// 1 once the stage clear's life reward has played its extend sound; the simulation run clears it.
extern std::uint8_t ember_D_00290850;
#endif

// Tables of the tally screen (stage_clear_data.cpp). Palettes 16 to 22 and the colours the tally's
// fade-in brings palette 16 to; the panels' start words; the 40 slide steps (the 39 words of the
// table and the word that follows it in the arcade data).
using TallyPalette = std::array<ArcadeColor, PALETTE_COLORS>;
extern const TallyPalette D_00261F30, stage_clear_screen_update_table, stage_clear_screen_update_table_2,
    stage_clear_screen_update_table_3, stage_clear_screen_update_table_4, stage_clear_screen_update_table_5,
    D_00260FF0;
extern const std::array<std::uint16_t, 9> stage_clear_screen_update_table_6;
inline constexpr std::size_t TALLY_SLIDE_STEPS = 40;
extern const std::array<std::int16_t, TALLY_SLIDE_STEPS> stage_clear_screen_update_table_7;
// The bonus sprite animation: 24 steps of position and sprite offsets.
inline constexpr std::size_t TALLY_BONUS_STEPS = 24;
extern const std::array<std::int16_t, TALLY_BONUS_STEPS> tally_bonus_sprite_draw_table,
    tally_bonus_sprite_draw_table_2, tally_bonus_sprite_draw_table_3, tally_bonus_sprite_draw_table_4;
// Fade scripts: the tally's fade-in (sprite palettes 17 to 22 and 16, each to its table), the
// fade-outs of normal play (to white: the tally's sprite palettes 16 to 23) and of a simulation or
// replay playback (to black: sprite palettes 0 to 10 and 16 to 23), the staff roll's fade to black
// (its sprite palette 2). The target links are stored at boot.
inline constexpr std::size_t TALLY_FADE_IN_RANGES = 7, PLAY_FADE_OUT_RANGES = 8, PLAYBACK_FADE_OUT_RANGES = 19;
inline constexpr std::size_t TALLY_FADE_IN_WORDS = 1 + 7 * TALLY_FADE_IN_RANGES;
inline constexpr std::size_t PLAY_FADE_OUT_WORDS = 1 + 6 * PLAY_FADE_OUT_RANGES;
inline constexpr std::size_t PLAYBACK_FADE_OUT_WORDS = 1 + 6 * PLAYBACK_FADE_OUT_RANGES;
inline constexpr std::size_t STAFF_ROLL_FADE_WORDS = 1 + 4;
extern std::array<std::uint16_t, TALLY_FADE_IN_WORDS> D_00269840;
extern std::array<std::uint16_t, PLAY_FADE_OUT_WORDS> D_002698B0;
extern std::array<std::uint16_t, PLAYBACK_FADE_OUT_WORDS> D_00269920;
extern const std::array<std::uint16_t, STAFF_ROLL_FADE_WORDS> credits_task_table;

// Bosses: the beaten boss's music stop, held shots and held invincibility.
void boss_defeat_begin();
// The clear's start: slowdown reset (not in the Ivory Crown edition), clear music, the fly-out of
// the ships, the boss bar's leave.
void stage_clear_begin();
// stage_clear_begin, then task 6 toward g_stage + 1 (0 after the last stage). Bosses call it when
// their defeat sequence is over.
void stage_clear_to_next_stage();
// The pause menu's stage end. in: reg_d7.w = the stage to go on with.
void stage_clear_from_menu();
// in: reg_d7.w = next stage. Starts task 6.
void stage_clear_task_start();
void enemies_remove_all_entry();
// out: cond_flag = 1 while a stage clear runs.
void stage_clear_running_check();
// Clears the stage clear block and flags; the game task calls it when a game begins.
void stage_clear_state_clear();
// After the last stage's clear bonus: everything reset, the ending task (type 7) started (in the
// second edition's second round the game-over task, the game completed).
void next_stage_begin();
// A simulation's stage end: the game screen torn down, the replay task on its result screen.
void stage_clear_to_replay();
// One frame of player 1's / player 2's count-sound delay.
void stage_clear_delay_a_tick();
void stage_clear_delay_b_tick();
// in: reg_d7 low nibble = digit, reg_a1 = 32-bit sprite codes (ArcadeLong), reg_d1 = position,
// reg_d3, reg_d4 = size and attribute. Moves reg_d1 one digit (512) left, then queues the digit.
void tally_digit_draw();
// in: reg_a6 = the tally record. One step of the bonus sprite animation.
void tally_bonus_sprite_draw();
// in: reg_a6 = the tally record, reg_a5 = the stage clear task. One frame of the tally screen.
void stage_clear_screen_update();
// Task callback of type 6 (reg_a5 = its slot): phase 0 begin, 1 the sub-states, 2 the end.
void stage_clear_task();
void stage_clear_task_begin();

// The tally's star counts of each side (g_p1_stage_stars_small ...) are the score pickups' (pickups.hpp).

// ---- Stage doors and clear pictures (stage_doors.cpp) ----

// The two door halves, 32 bytes each, laid out like an EnemyEntity for drawing.
inline constexpr std::size_t DOOR_HALF_BYTES = 32;
extern std::uint16_t D_002BB470[2 * DOOR_HALF_BYTES / 2];
// Door words: +0 halves still moving, +2 = 1 once both have arrived, and the words cleared with
// them.
extern std::uint16_t D_002BB458[4];
extern std::uint16_t stage_doors_clear_buffer[4];
// Open requested (cleared when the doors have opened); close requested (no movement is tied to
// it); a third flag only ever cleared.
extern std::uint16_t D_0028E7A0, D_0028E798, D_0028E79C;
extern const std::array<std::uint8_t, 5> stage_doors_open_update_table;
extern const std::array<std::uint16_t, 32> stage_doors_open_update_table_2;
extern const std::array<std::uint16_t, 2> stage_doors_open_update_table_3;

// Clear pictures: the five order records (byte +7 = the stage's final picture, +6 down to +2 the
// pictures before it); the picture rows (sprite code, palette); the zoom words; the shuffle
// table; the cycling state.
inline constexpr std::size_t CLEAR_PICTURES = 5;
extern std::uint8_t D_002BB430[CLEAR_PICTURES * 8];
struct ClearPicture {
    std::uint32_t sprite_code;
    const ArcadeColor* palette;
};
extern const std::array<ClearPicture, CLEAR_PICTURES> D_0026B250;
extern const std::array<std::uint32_t, 8> stage_clear_colors_apply_table;
extern const std::array<std::uint8_t, 32> stage_clear_color_orders_shuffle_table;
// 0 cycling, 1 finished, -1 stopped (nothing drawn).
extern std::int16_t D_0028E784;
// 0 first picture due, 1 cycling, 2 hold.
extern std::uint16_t D_0028E794;
// Pictures still to show (4 down to 0); the zoom step (7 down to 0); the phase's frame counter
// and its reload.
extern std::int16_t D_0028E788, D_0028E78C;
extern std::int8_t stage_clear_colors_update_state;
extern std::uint16_t D_0028E790;
// 4 x the stage index whose order record is used.
extern std::uint16_t g_stage_clear_color_index;

void stage_doors_clear();
void stage_doors_open_request();
// out: cond_flag = 1 while the open request is pending.
void stage_doors_open_requested_check();
void stage_doors_close_request();
// Once a frame from the stage flows: the opening step while it is requested.
void stage_doors_update();
// in: reg_a6 = the halves, reg_a4 = the door words.
void stage_doors_open_update();
// At each game start: the five order records, shuffled (consumes random draws).
void stage_clear_color_orders_shuffle();
void stage_clear_colors_reset();
// out: cond_flag = 1 while the cycling runs, 0 once finished.
void stage_clear_colors_update();
void stage_clear_colors_apply();
void stage_clear_colors_stop();
// out: reg_d0 = the picture now due, reg_a0 = its row of D_0026B250.
void stage_clear_color_table_get();

// ---- Clear bonus and staff roll (clear_bonus.cpp) ----

// The clear bonus record: +4/+5 player 2's / player 1's flags (bit 0 started, bit 7 done), +6/+8
// player 1's / player 2's award stage, +10 wait, +12 end countdown, +14 sides collecting, +17 bit
// 0 player 1's award of this frame, +18 the closing fade's handle.
inline constexpr std::size_t CLEAR_BONUS_BYTES = 32;
extern std::uint16_t D_002BAE90[CLEAR_BONUS_BYTES / 2];

// Task callback of type 19.
void clear_bonus_task();
// The task's first-call work on its own: record cleared, phase 1, wait 96, end countdown 16.
void clear_bonus_state_clear();
// in: reg_a6 = the record. One award step of the side.
void clear_bonus_p1_step();
void clear_bonus_p2_step();
// Task callback of type 15, its first call and its end. In the first loop (g_loop 0) the end
// follows on the next call; in the second loop the roll runs, holds, and the screen and music fade
// out first. The end starts the game-over task; in the second edition, which runs no roll (only
// the fade), it starts the edition's second round instead: edition round 1, every task reset, the
// simulation task started.
void credits_task();
void credits_task_begin();
void credits_task_finish();
