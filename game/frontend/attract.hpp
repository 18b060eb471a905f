#pragma once
// The attract sequence (task type 8), hub of the front end, and its demo.
//
// Between games it cycles the cabinet's screens: ranking while stage 0 preloads, logo, splash, the
// settings notice (coin modes) or the title (free play), the demo, with a blinking coin prompt
// and the credit status line. A coin, a credit, or START in free play leaves the cycle for the
// title; START on the title opens the front-end menu, whose exit code picks the next step. At
// boot it runs the card check first; after a game the password notice and the autosave.
//
// Every way back to the front end starts a fresh attract task with its first step in work word
// 0 (+4 of the record): boot 17, end of the demo 2, leave for the title 3, replay exit 15, end of
// a game 18. Work byte +2 is the step's sub-phase (0 on entering a step), +3 the task phase.

#include <array>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/registers.hpp"

// 1 while the attract demo plays: no pause, vibration or replay label then.
extern std::uint16_t g_attract_demo;
// The demo's start sequence, 0 to 4 (4: the demo plays); while the demo runs with 3 or less the
// game step clears the text layer's edge rows.
extern std::uint8_t g_attract_demo_step;
// Ivory Crown edition: the scripted demo that plays next (0, 1, 2), the stage index of its game;
// the title preloads that stage.
extern std::uint16_t g_attract_demo_stage;
#if EMBER_EDITION
// The power word of the demo being played (both powers of the demo ship); set by the demo's
// begin from its record (game/edition/scripted_demo.hpp).
extern std::uint16_t D_0028E810;
#endif

// A developer word, 0 at load; nothing in the game writes it. The developer test objects read it
// to choose what they spawn.
extern std::uint16_t g_debug_number;
// reg_d0.w = g_debug_number; the high half of reg_d0 is kept.
void debug_number_get();
// Four game-flow debug words; nothing in the game reads them.
extern std::uint16_t g_game_flow_debug_value, game_flow_debug_clear_state, game_flow_debug_clear_state_2,
    game_flow_debug_clear_state_3;
// reg_d0 = 0 and the four game-flow debug words = 0.
void game_flow_debug_clear();

// The current step, 0-19: the index into attract_step_routines.
extern std::uint16_t g_attract_step;
// Sides starting a game: bit value 1 player 1, 2 player 2. The ship select reads it.
extern std::uint8_t g_attract_start_mask;
// Frames of the prompt blink: the prompt shows while bit 0x10 is set.
extern std::uint16_t g_attract_blink_timer;
// 1 when a player's action reached the title (coin, credit, START, back from the menu): the
// free-play title then shows at once for 600 frames, and the menu takes a settings snapshot.
extern std::uint8_t g_attract_title_return;

inline constexpr std::uint16_t ATTRACT_TASK_TYPE = 8;
inline constexpr std::size_t ATTRACT_FIRST_STEP_WORD = 4;
inline constexpr std::size_t ATTRACT_SUB_PHASE_BYTE = 2, ATTRACT_PHASE_BYTE = 3;
inline constexpr std::uint16_t ATTRACT_STEP_COUNT = 20;
enum AttractStep : std::uint16_t {
    ATTRACT_STEP_BEGIN = 0,
    ATTRACT_STEP_SETTINGS_NOTICE = 1,
    ATTRACT_STEP_RANKING = 2,
    ATTRACT_STEP_TITLE = 3,
    ATTRACT_STEP_DEMO = 5,
    ATTRACT_STEP_SPLASH = 9,
    ATTRACT_STEP_LOGO = 12,
    ATTRACT_STEP_CAUTION = 13,
    ATTRACT_STEP_SHIP_SELECT = 14,
    ATTRACT_STEP_MENU = 15,
    ATTRACT_STEP_GAME_START = 16,
    ATTRACT_STEP_CARD_LOAD = 17,
    ATTRACT_STEP_AUTOSAVE = 18,
    ATTRACT_STEP_MODE2_START = 19,
};
// The menu's exit codes that end it: back to the title, an arcade game, a practice run or a
// replay, the simulation game.
inline constexpr std::int8_t MENU_EXIT_TITLE = 10, MENU_EXIT_GAME = 20, MENU_EXIT_RUN = 30,
                             MENU_EXIT_SIMULATION = 40;

extern const std::array<Routine, ATTRACT_STEP_COUNT> attract_step_routines;

// Task routine of type 8 (reg_a5 = the record).
void attract_task();
// Starts a new attract task. in: reg_d0.w = the first step.
void attract_task_start();
// reg_d0's low word into g_attract_step; the sub-phase byte of reg_a5 to 0.
void attract_step_set();

// The steps; each entered with reg_a5 = the attract task.
void attract_step_begin();
void attract_step_settings_notice();
void attract_step_stage_preload();
void attract_step_settings_notice_timed();
void attract_step_unused_4();
void attract_step_demo_start();
void attract_step_unused_6();
void attract_step_unused_7();
void attract_step_unused_8();
void attract_step_splash();
void attract_step_unused_10();
void attract_step_unused_11();
void attract_step_logo();
void attract_step_ship_select();
void attract_step_menu();
void attract_step_game_start();
void attract_step_card_load();
void attract_step_autosave();
void attract_step_mode2_start();

// The title's START rule: in free play START opens the menu with the confirm sound; otherwise only
// with player 1's (shared) credits. Uses reg_a5.
void attract_start_button_check();
// Called by the menu's start pages: spends the price of each side whose circle was newly pressed
// and leaves the sides that paid in g_attract_start_mask. With the start-round setting only one
// side may start: player 2 is neither charged nor started when player 1 starts in the same frame.
void start_buttons_take_credits();

// The coin prompt of the attract steps: the shared prompt at rows 19-17, or with a chute per
// player the side prompts at rows 10 and 9.
void attract_prompt_draw();
// Erases rows 19-17.
void attract_prompt_clear();

// Zeroes the attract demo state.
void attract_demo_state_clear();
// The attract demo (step 5): set-up once, then one frame each call; cond_flag 1 while it runs, 0
// in the frame it ends. The register file is kept. Declared with the demo's own state in
// game/frontend/attract_demo.hpp.
void attract_demo_begin();
void attract_demo_start();
// A demo whose replay cannot go on (the playback check refused its image, its part ended, its run
// ended) ends as its time-out does: the replay state cleared, the settings restored, the next
// demo replay armed, and a new attract task at the ranking. Nothing else of the playback's way out
// (the exit screen to the menu, the card lookup of a next part) runs. Keeps reg_d0 and reg_a0.
void attract_demo_cut();
