/*
 * Runs the attract cycle as one task that calls, once per frame, the routine of the current step
 * from a table. A step does its setup while the sub-phase byte in the task slot is 0, then polls a
 * screen until cond_flag or a done mark ends it, and names the next step; changing step puts the
 * sub-phase back to 0. Steps that lead into a game drop all tasks and start a different one.
 * Around the steps run the coin and START tests, the credit prompts and the stage preload, with
 * arguments and results passed in the reg_ registers.
 */
#include "game/frontend/attract.hpp"

#include <cstdio>
#include <cstring>
#include <utility>

#include "game/edition/scripted_demo.hpp"
#include "game/frontend/attract_demo.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/splash.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/clock.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"
#include "platform/frame/vblank.hpp"

std::uint16_t g_attract_demo;
std::uint8_t g_attract_demo_step;
std::uint16_t g_attract_demo_stage;
#if EMBER_EDITION
std::uint16_t D_0028E810;
#endif
std::uint16_t g_debug_number;
std::uint16_t g_game_flow_debug_value, game_flow_debug_clear_state, game_flow_debug_clear_state_2,
    game_flow_debug_clear_state_3;

// The step now running. The word in the task slot only seeds it when the task begins; later
// changes are made here.
std::uint16_t g_attract_step;
// Bit 0 stands for player 1 and bit 1 for player 2; the ship select task receives it in its slot.
std::uint8_t g_attract_start_mask;
std::uint16_t g_attract_blink_timer;
// Set when the title is reached by an interruption or from the menu rather than through the cycle.
// In free play it selects the timed settings notice instead of the one with a fade-in.
std::uint8_t g_attract_title_return;

namespace {

constexpr PadButtons pad_start = 0x0800, pad_circle = 0x0020;
constexpr std::uint16_t blink_on_bit = 0x10;
constexpr std::uint8_t phase_begin = 0, phase_run = 1;
constexpr std::uint16_t ship_select_task = 9, replay_task = 20, simulation_task = 21;
constexpr std::size_t ship_select_mask_byte = 5, replay_routine_byte = 5;
constexpr std::uint8_t replay_run_start = 0, replay_playback_start = 3;
constexpr std::uint16_t continues_attract = 1, continues_game = 9;
constexpr std::uint8_t game_mode_arcade = 0, game_mode_simulation = 2;
constexpr std::uint8_t replay_mode_playback = 2;
constexpr std::uint8_t card_autoload_flags = 0x0C;
constexpr std::size_t session_date_read_bytes = 5;

// Prompt texts: three shared lines of 32 bytes at rows 19, 18, 17 of column 0; two side lines of
// 16 bytes at rows 10 and 9, player 1 at column 0 and player 2 at column 14.
using SharedPrompt = char[3][32];
using SidePrompt = char[2][16];
#define BLANK28 "                            "
#define BLANK14 "              "
// Each line is padded to the full 28 columns, so a new prompt overwrites the one before it without
// a clear in between.
constexpr SharedPrompt attract_text_press_start = {"    PRESS 1P OR 2P START    ", BLANK28, BLANK28};
constexpr SharedPrompt attract_text_insert_coin = {"         INSERT COIN        ", BLANK28, BLANK28};
constexpr SharedPrompt attract_text_insert_coins = {"       INSERT   COINS       ", BLANK28, BLANK28};
constexpr SharedPrompt attract_text_insert_more_coins = {"     INSERT   MORE COINS    ", BLANK28, BLANK28};
constexpr SharedPrompt attract_text_insert_1_more_coin = {"     INSERT 1 MORE COIN     ", BLANK28, BLANK28};
constexpr SharedPrompt attract_text_insert_2_coins = {"       INSERT 2 COINS       ", "      CONTINUE REQUIRES     ",
                                                      "         ONLY 1 COIN        "};
constexpr SharedPrompt attract_text_blank = {BLANK28, BLANK28, BLANK28};
constexpr SidePrompt attract_text_press_start_p1 = {"   PRESS      ", "   1P START   "};
constexpr SidePrompt attract_text_press_start_p2 = {"   PRESS      ", "   2P START   "};
constexpr SidePrompt attract_side_text_insert_coin = {"  INSERT COIN ", BLANK14};
constexpr SidePrompt attract_side_text_insert_2_coins = {"   INSERT     ", "   2 COINS    "};
constexpr SidePrompt attract_side_text_insert_1_more_coin = {"  INSERT      ", "  1 MORE COIN "};
constexpr SidePrompt attract_side_text_insert_more_coins = {"  INSERT      ", "    MORE COINS"};
#undef BLANK28
#undef BLANK14

constexpr std::uint16_t prompt_first_row = 19, side_first_row = 10, side_p2_column = 14;
// Both columns fall in the middle of the three-space gap after INSERT: column 12 in the MORE COINS
// line, column 14 in the COINS line.
constexpr std::uint16_t missing_digit_column = 12, price_digit_column = 14;
// Offsets from the side's first column, on its second line. Offset 2 is blank space before MORE
// COINS; offset 3 is the 2 of "2 COINS", which the real price overwrites.
constexpr std::uint16_t side_missing_offset = 2, side_price_offset = 3;

// The byte lives in the slot at reg_a5, so the step routines need reg_a5 to be the attract task's
// slot.
std::uint8_t sub_phase() { return arcade_byte_read(reg_a5, ATTRACT_SUB_PHASE_BYTE); }
void set_sub_phase(std::uint8_t value) { arcade_byte_write(reg_a5, ATTRACT_SUB_PHASE_BYTE, value); }

// The new step first runs on a later call of the task, and finds sub-phase 0 there.
void go_to(std::uint16_t step) {
    reg_set_w(reg_d0, step);
    attract_step_set();
}

bool stage_loading() { return g_stage_load_state != 0; }

// The start of a screen's stage preload: the disc reads begin and the disc notice shows.
void stage_preload_begin() {
    g_cd_async_busy = 1;
    g_stage_load_state = 0;
    g_cd_async_state = 0;
    disc_notice_begin();
}

// Sub-phase 1 of a screen's stage preload: the load of `stage` runs; once it is in, sub-phase 2
// and the disc notice ends (true in that frame).
bool stage_preload_step(std::uint16_t stage) {
    // Once the sub-phase is 2 the call does nothing, so true is returned a single time per preload
    // and the caller can hang one-time work on it.
    if (sub_phase() != 1) return false;
    g_stage = stage;
    stage_load_step();
    if (g_loaded_stage != g_stage) return false;
    set_sub_phase(2);
    disc_notice_end();
    return true;
}

// The resets of a screen that takes over from the demo or a game: the music stops, the replay and
// stage jump marks and the splash go, the fade and the stage map are reset.
void attract_screen_reset() {
    music_stop();
    g_replay_file_finalized = 0;
    g_stage_jump_state = 255;
    g_splash_visible = 0;
    fade_reset();
    stage_map_reset();
}
bool free_play() { return g_setting_coin_mode == COIN_MODE_FREE_PLAY; }

void print(const char* line, std::uint16_t column, std::uint16_t row) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(line));
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    text_layer_print();
}

void digit_put(std::uint16_t column, std::uint16_t row, std::uint32_t value) {
#if !EMBER_EDITION
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    reg_d4 = value;
    text_layer_put_hex_digit();
#else
    static constexpr char digits[] = "0123456789ABCDEF";
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    reg_d3 = 0;
    // The character goes into the high half of reg_d4: the digit 5, code 0x35, becomes 0x00350000.
    // A value of 12 shows as C.
    reg_d4 = static_cast<std::uint32_t>(static_cast<unsigned char>(digits[value & 0x0F])) << 16;
    text_layer_put();
#endif
}

// All three rows are printed even when two are blank, which wipes what is left of a three-line
// prompt.
void shared_prompt_print(const SharedPrompt& lines) {
    for (std::uint16_t i = 0; i < 3; ++i) print(lines[i], 0, static_cast<std::uint16_t>(prompt_first_row - i));
}

// Two 14-character lines at column reg_d7, rows reg_d6 and reg_d6 - 1.
void side_two_lines_print(const SidePrompt& lines) {
    // Column and row are copied before the prints and written back after them, so the caller finds
    // the same words in reg_d7 and reg_d6, with the high halves cleared.
    const auto column = static_cast<std::uint16_t>(reg_w(reg_d7)), row = static_cast<std::uint16_t>(reg_w(reg_d6));
    print(lines[0], column, row);
    print(lines[1], column, static_cast<std::uint16_t>(row - 1));
    reg_d7 = column;
    reg_d6 = row;
}

// The coin-modes-9-to-16 rule of one side: price and coins of its account.
void side_coins_rule(std::uint32_t price, std::uint32_t coins) {
    const auto column = static_cast<std::uint16_t>(reg_w(reg_d7)), row = static_cast<std::uint16_t>(reg_w(reg_d6));
    if (coins != 0) {
        const std::uint32_t missing = price - coins;
        if (missing == 1) {
            side_two_lines_print(attract_side_text_insert_1_more_coin);
        } else {
            side_two_lines_print(attract_side_text_insert_more_coins);
            digit_put(static_cast<std::uint16_t>(column + side_missing_offset), static_cast<std::uint16_t>(row - 1), missing);
        }
    } else {
        side_two_lines_print(attract_side_text_insert_2_coins);
        digit_put(static_cast<std::uint16_t>(column + side_price_offset), static_cast<std::uint16_t>(row - 1), price);
    }
}

// One side's prompt; never suppressed by a stage load.
void side_prompt(bool player_2) {
    const std::uint8_t mode = g_setting_coin_mode;
    // Both sides come back at once, player 1 in reg_d0 and player 2 in reg_d1; p2_credits_get
    // below returns the coins in the same way.
    p1_credits_get();
    const std::uint32_t credits = player_2 ? reg_d1 : reg_d0;
    if (credits != 0 || mode == COIN_MODE_FREE_PLAY) {
        side_two_lines_print(player_2 ? attract_text_press_start_p2 : attract_text_press_start_p1);
        return;
    }
    // Here two coins make a start: 0 asks for two, 1 asks for one more, and 2 or more already show
    // the start prompt although no credit is booked.
    if (mode == COIN_MODE_COINS) {
        p2_credits_get();
        const std::uint32_t coins = player_2 ? reg_d1 : reg_d0;
        if (coins == 1) {
            side_two_lines_print(attract_side_text_insert_1_more_coin);
        } else if (coins >= 2) {
            side_two_lines_print(player_2 ? attract_text_press_start_p2 : attract_text_press_start_p1);
        } else {
            side_two_lines_print(attract_side_text_insert_2_coins);
        }
        return;
    }
    // Each side has its own account in these modes: coins_get serves player 2 and credits_get
    // player 1, both with the price in reg_d0 and the coins in reg_d1.
    if (mode >= 9) {
        if (player_2) {
            coins_get();
        } else {
            credits_get();
        }
        side_coins_rule(reg_d0, reg_d1);
        return;
    }
    side_two_lines_print(attract_side_text_insert_coin);
}

#if !EMBER_EDITION
// Bit 4 of the timer flips every 16 calls, so the prompt is blank for 16 and drawn for 16. The
// timer wraps at 65536, a multiple of 32, so the rhythm does not jump.
void prompt_blink_and_status() {
    ++g_attract_blink_timer;
    if ((g_attract_blink_timer & blink_on_bit) != 0) {
        attract_prompt_draw();
    } else {
        attract_prompt_clear();
    }
    credit_status_draw();
}
#endif

// The end of the demo step: every task goes, and a new attract task shows the ranking.
void demo_end_restart() {
    std::printf("demo end\n");
    task_reset_all();
    fades_reset();
    attract_demo_state_clear();
    stage_map_reset();
    text_layer_clear();
    reg_set_w(reg_d0, ATTRACT_STEP_RANKING);
    attract_task_start();
    sound_stop_effects();
}

void step_routine_run() { call_routine(routine_at(attract_step_routines, g_attract_step, "Attract step")); }

#if !EMBER_EDITION
// The attract cycle is interrupted: every task goes, and a new attract task shows the title.
void leave_for_title() {
    // Read before attract_demo_state_clear zeroes the flag; otherwise the replay and simulation
    // marks of a running demo would stay set.
    const bool demo = g_attract_demo != 0;
    g_attract_title_return = 1;
    task_reset_all();
    fades_reset();
    attract_demo_state_clear();
    if (demo) {
        g_attract_demo = 0;
        replay_header_clear();
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_replay_buffer_state = 0;
        sound_stop_effects();
        sfx_coin();
        menu_settings_restore();
    }
    // g_attract_step still holds the interrupted step here; the new task replaces it only when it
    // begins.
    if (g_attract_step == ATTRACT_STEP_LOGO) sound_stop_effects();
    text_palette_0_load(text_palette_0.data());
    text_layer_clear();
    bg_layer_clear();
    reg_set_w(reg_d0, ATTRACT_STEP_TITLE);
    attract_task_start();
}

// Coins or credits on either side leave for the title; otherwise the step runs with its prompt
// (the caution text without).
void coin_test() {
    p2_credits_get();
    const std::uint32_t coins = reg_d0 + reg_d1;
    p1_credits_get();
    const std::uint32_t credits = reg_d0 + reg_d1;
    if (coins != 0 || credits != 0) {
        leave_for_title();
        return;
    }
    if (g_attract_step != ATTRACT_STEP_CAUTION) prompt_blink_and_status();
    step_routine_run();
}
#endif

// Takes a whole frame of the task: the phase moves to run, the first step is copied from the slot,
// and the step routine is called from the next frame on.
void task_begin() {
    arcade_byte_write(reg_a5, ATTRACT_PHASE_BYTE, phase_run);
    set_sub_phase(0);
    g_attract_step = arcade_word_read(reg_a5, ATTRACT_FIRST_STEP_WORD);
    reg_set_w(reg_d0, g_attract_step);
    g_attract_start_mask = 0;
    g_attract_blink_timer = 0;
#if EMBER_EDITION
    screen_clear_unused();
#endif
    slowdown_reset();
}

std::uint16_t side_word(std::size_t offset) { return arcade_word_read(g_sim_menu_options, offset); }
// Offsets are in bytes while the header is an array of words: 0x0A writes element 5.
void header_word(std::size_t offset, std::uint16_t value) { g_replay_header[offset / 2] = value; }

// SimMenuOptions offsets.
constexpr std::size_t sim_maxi_level = 0x38, sim_maxi_bomb_count = 0x3A, sim_hyper_count = 0x3C,
                      sim_laser_level = 0x3E, sim_shot_level = 0x40, sim_power_up_item = 0x42,
                      sim_difficulty = 0x48, sim_ship_type = 0x4A, sim_doll = 0x4C, sim_ship_stock = 0x4E,
                      sim_extend = 0x50, sim_start_point = 0x60, sim_miss_rule = 0x62, sim_rank = 0x64,
                      sim_max_bomb = 0x66, sim_stock_bomb = 0x68, sim_hyper_rule = 0x6A, sim_hyper_time = 0x6C,
                      sim_hyper_stock = 0x6E, sim_hyper_gauge = 0x70, sim_stage_index = 0x72, sim_rank_set = 0x74;
// ReplayHeader offsets.
constexpr std::size_t hdr_p1_ship = 0x02, hdr_p1_doll = 0x04, hdr_p2_ship = 0x06, hdr_p2_doll = 0x08,
                      hdr_difficulty = 0x0A, hdr_round = 0x0C, hdr_stage = 0x0E, hdr_laser_level = 0x10,
                      hdr_shot_level = 0x12, hdr_max_bomb = 0x14, hdr_stock_bomb = 0x16, hdr_start_point = 0x18,
                      hdr_miss_rule = 0x1A, hdr_hyper_stock = 0x1C, hdr_hyper_gauge = 0x1E, hdr_rank = 0x20,
                      hdr_rank_set = 0x22, hdr_no_enemy_bullets = 0x24, hdr_ship_stock = 0x26, hdr_extend = 0x28,
                      hdr_hyper_rule = 0x2A, hdr_hyper_time = 0x2C, hdr_maxi_level = 0x2E,
                      hdr_maxi_bomb_count = 0x30, hdr_hyper_count = 0x32, hdr_power_up_item = 0x34;
// The menu options are list positions, while the header wants the values behind them: doll option
// 2 becomes 6, and a level option of 4 becomes 8.
constexpr std::uint16_t attract_step_game_start_ship_table[] = {0, 2};
constexpr std::uint16_t attract_step_game_start_style_table[] = {2, 4, 6};
constexpr std::uint16_t attract_step_game_start_table[] = {0, 2, 4, 6, 8};
constexpr std::uint16_t stages_per_loop = 5;

// The options are edited on pages that keep them in range; a value outside its table takes the
// table's first entry.
template <std::size_t N>
std::uint16_t table_value(const std::uint16_t (&table)[N], std::uint16_t index) {
    return index < N ? table[index] : table[0];
}

// Only the ship and doll of the pad that drives the menu are written. The other side keeps what
// the header held, so the header must be cleared first, as attract_step_game_start does.
void replay_header_from_sim_options() {
    const bool pad_2 = g_menu_pad != 0;
    header_word(pad_2 ? hdr_p2_ship : hdr_p1_ship,
                table_value(attract_step_game_start_ship_table, side_word(sim_ship_type)));
    header_word(pad_2 ? hdr_p2_doll : hdr_p1_doll, table_value(attract_step_game_start_style_table, side_word(sim_doll)));
    header_word(hdr_difficulty, side_word(sim_difficulty));
    const std::uint16_t stage_index = side_word(sim_stage_index);
    // The stage list runs through both values: index 7 is round 1, stage 2.
    header_word(hdr_round, static_cast<std::uint16_t>(stage_index / stages_per_loop));
    header_word(hdr_stage, static_cast<std::uint16_t>(stage_index % stages_per_loop));
    header_word(hdr_laser_level, table_value(attract_step_game_start_table, side_word(sim_laser_level)));
    header_word(hdr_shot_level, table_value(attract_step_game_start_table, side_word(sim_shot_level)));
    header_word(hdr_no_enemy_bullets, 0);
    constexpr std::pair<std::size_t, std::size_t> same_name[] = {
        {hdr_max_bomb, sim_max_bomb},       {hdr_stock_bomb, sim_stock_bomb},     {hdr_start_point, sim_start_point},
        {hdr_miss_rule, sim_miss_rule},     {hdr_hyper_stock, sim_hyper_stock},   {hdr_hyper_gauge, sim_hyper_gauge},
        {hdr_rank, sim_rank},               {hdr_rank_set, sim_rank_set},         {hdr_ship_stock, sim_ship_stock},
        {hdr_extend, sim_extend},           {hdr_hyper_rule, sim_hyper_rule},     {hdr_hyper_time, sim_hyper_time},
        {hdr_maxi_level, sim_maxi_level},   {hdr_maxi_bomb_count, sim_maxi_bomb_count},
        {hdr_hyper_count, sim_hyper_count}, {hdr_power_up_item, sim_power_up_item},
    };
    // These options need no table; their words are copied as they are.
    for (const auto& [to, from] : same_name) header_word(to, side_word(from));
}

// The game's start date for its replays: two clock reads a field apart; zeros when both fail.
void session_date_stamp() {
    std::memset(g_session_date, 0, sizeof g_session_date);
    if (clock_read(g_session_date) != 0) {
        sceGsSyncV(0);
        if (clock_read(g_session_date) != 0) std::memset(g_session_date, 0, session_date_read_bytes);
    }
    std::printf("--date [%d][%d][%d][%d][%d]\n", g_session_date[0], g_session_date[1], g_session_date[2],
                g_session_date[3], g_session_date[4]);
}

}  // namespace

void attract_demo_state_clear() {
    g_attract_demo = 0;
    g_attract_demo_step = 0;
#if EMBER_EDITION
    scripted_demo_state_clear();
#endif
}

// Takes the step in the low word of reg_d0. The sub-phase must go back to 0 with it, or the new
// step would skip its setup and carry on in the middle.
void attract_step_set() {
    g_attract_step = reg_w(reg_d0);
    set_sub_phase(0);
}

void attract_task_start() {
    // Saved first because reg_d0 must carry the task type into task_start. The step then goes into
    // the new slot, which comes back in reg_a0, and task_begin reads it there.
    const std::uint16_t first = reg_w(reg_d0);
    reg_set_w(reg_d0, ATTRACT_TASK_TYPE);
    task_start();
    arcade_word_write(reg_a0, ATTRACT_FIRST_STEP_WORD, first);
}

void attract_task() {
    if (arcade_byte_read(reg_a5, ATTRACT_PHASE_BYTE) == phase_begin) {
        task_begin();
        return;
    }
#if EMBER_EDITION
    // No coins, prompts or credit line in this edition: the step alone runs.
    step_routine_run();
#else
    const bool demo = g_attract_demo != 0;
    // While the demo has disc work under way, coins and credits can still end it, but the START
    // test below is not reached.
    if (demo && g_cd_async_state != 0) {
        coin_test();
        return;
    }
    // Outside the demo a loading stage suspends prompts, coin test and START; only the step runs,
    // and it drives the load itself.
    if (!demo && stage_loading()) {
        step_routine_run();
        return;
    }
    switch (g_attract_step) {
    case ATTRACT_STEP_CAUTION:
    case ATTRACT_STEP_MENU:
    case ATTRACT_STEP_GAME_START:
    case ATTRACT_STEP_CARD_LOAD:
    case ATTRACT_STEP_AUTOSAVE:
    case ATTRACT_STEP_MODE2_START:
        step_routine_run();
        return;
    // These two show the prompt but do not go through coin_test: a credit must not throw the
    // player back to the title that is already showing.
    case ATTRACT_STEP_TITLE:
    case ATTRACT_STEP_SHIP_SELECT:
        prompt_blink_and_status();
        step_routine_run();
        return;
    default:
        break;
    }
    // The loading test matters for the demo alone, since every other step has returned above while
    // a stage loads.
    if (free_play() && !stage_loading() && (g_pad_trigger[2] & pad_start) != 0) {
        leave_for_title();
        return;
    }
    coin_test();
#endif
}

void attract_prompt_clear() { shared_prompt_print(attract_text_blank); }

void attract_prompt_draw() {
    // The credit queries and the prints use the registers freely; the image taken here is put back
    // on both ways out, so callers keep theirs.
    const RegisterImage kept;
    const std::uint8_t mode = g_setting_coin_mode;
    if (g_setting_chute_type == CHUTE_TYPE_MULTI) {
        reg_d6 = side_first_row;
        reg_d7 = 0;
        side_prompt(false);
        reg_d6 = side_first_row;
        reg_d7 = side_p2_column;
        side_prompt(true);
        kept.restore();
        return;
    }
    p1_credits_get();
    // PRESS START is held back while a stage loads, because START would not be answered then. The
    // coin modes keep asking for missing coins during the load.
    if (reg_d0 != 0 || mode == COIN_MODE_FREE_PLAY) {
        if (!stage_loading()) shared_prompt_print(attract_text_press_start);
    } else if (mode == COIN_MODE_COINS) {
        p2_credits_get();
        if (reg_d0 == 1) {
            shared_prompt_print(attract_text_insert_1_more_coin);
        } else if (reg_d0 >= 2) {
            if (!stage_loading()) shared_prompt_print(attract_text_press_start);
        } else {
            shared_prompt_print(attract_text_insert_2_coins);
        }
    } else if (mode >= 9) {
        credits_get();
        const std::uint32_t price = reg_d0, coins = reg_d1;
        if (coins != 0) {
            const std::uint32_t missing = price - coins;
            if (missing == 1) {
                shared_prompt_print(attract_text_insert_1_more_coin);
            } else {
                shared_prompt_print(attract_text_insert_more_coins);
                digit_put(missing_digit_column, prompt_first_row, missing);
            }
        } else {
            shared_prompt_print(attract_text_insert_coins);
            digit_put(price_digit_column, prompt_first_row, price);
        }
    } else if (!stage_loading()) {
        shared_prompt_print(attract_text_insert_coin);
    }
    kept.restore();
}

void attract_step_begin() { task_begin(); }

void attract_step_settings_notice() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        text_layer_clear();
        settings_notice_begin();
    }
    settings_notice_update_with_fade_in();
    // Nonzero means that the notice is still running; the screen updates of the other steps report
    // in the same way.
    if (cond_flag != 0) return;
    g_attract_title_return = 0;
    g_p1_continue_count = g_p2_continue_count = continues_attract;
    go_to(ATTRACT_STEP_DEMO);
}

// The ranking while stage 0 preloads; the ranking's time counts from the end of the load.
void attract_step_stage_preload() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        text_layer_clear();
        text_palette_0_load(text_palette_0.data());
        g_setting_start_round = 0;
        slowdown_init();
        g_slowdown_timer = 0;
        g_ranking_opened_from_menu = 0;
        ranking_screen_begin();
        g_attract_title_return = 0;
        g_replay_file_finalized = 0;
        g_stage_jump_state = 255;
        stage_preload_begin();
    }
    // Restarting the time at the end of the load gives the ranking its full showing however long
    // the disc takes.
    if (stage_preload_step(0)) ranking_screen_time_reset();
    ranking_screen_update();
    if (cond_flag == 0) go_to(ATTRACT_STEP_LOGO);
}

// Free play opens the menu with a confirm sound. The paid modes need a nonzero
// g_credit_display_last_coins and otherwise ignore the button. The menu phase is zeroed so that
// the menu task starts from its beginning.
void attract_start_button_check() {
    if ((g_pad_trigger[2] & pad_start) == 0) return;
    if (free_play()) {
        g_menu_task_phase = 0;
        go_to(ATTRACT_STEP_MENU);
        sfx_confirm();
    } else if (g_credit_display_last_coins != 0) {
        g_menu_task_phase = 0;
        go_to(ATTRACT_STEP_MENU);
    }
}

// The title: the settings notice over the demo stage's preload, waiting for START.
void attract_step_settings_notice_timed() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        text_layer_clear();
        fades_reset();
        settings_notice_begin();
        attract_screen_reset();
#if !EMBER_EDITION
        boot_scratch_clear();
#endif
        stage_preload_begin();
    }
    stage_preload_step(ivory_crown_active() ? g_attract_demo_stage : 0);
    // Only free play lets the title run out into the demo. The paid modes keep the static notice
    // up until START opens the menu.
    if (free_play()) {
        if (g_attract_title_return != 0) {
            settings_notice_update_timed();
        } else {
            settings_notice_update_with_fade_in();
        }
        if (cond_flag == 0) {
            g_attract_title_return = 0;
            g_p1_continue_count = g_p2_continue_count = continues_attract;
            g_p1_stage_start_timer = g_p2_stage_start_timer = 0;
            g_stage_jump_state = 0;
            g_game_mode = game_mode_arcade;
            g_no_enemy_bullets = 0;
            go_to(ATTRACT_STEP_DEMO);
            return;
        }
        // The START check below waits for the preload, so the menu cannot open over a load that is
        // still running.
        if (stage_loading()) return;
    } else {
        settings_notice_draw_static();
        if (stage_loading()) return;
    }
    attract_start_button_check();
}

// The empty routines hold places in attract_step_routines, where the position of an entry is its
// step number.
void attract_step_unused_4() {}
void attract_step_unused_6() {}
void attract_step_unused_7() {}
void attract_step_unused_8() {}
void attract_step_unused_10() {}
void attract_step_unused_11() {}

void attract_step_demo_start() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        attract_demo_begin();
        arcade_word_write(reg_a5, ATTRACT_FIRST_STEP_WORD, 0);
        text_layer_default_palette();
    }
    // Called in the setup frame too, since nothing returns after the setup. A cond_flag of 0 ends
    // the demo, and the restart then drops this task.
    attract_demo_start();
    if (cond_flag != 0) return;
    demo_end_restart();
}

// Ends the demo from outside its step. reg_d0 and reg_a0 are kept because starting the new attract
// task overwrites both.
void attract_demo_cut() {
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    attract_demo_time_out();
    demo_end_restart();
    reg_d0 = d0;
    reg_a0 = a0;
}

void attract_step_splash() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        splash_begin();
    }
    splash_update();
    if (cond_flag != 0) return;
    g_splash_visible = 0;
    // Free play goes to the title, which waits for START; the paid modes show the settings notice
    // and then the demo.
    go_to(free_play() ? ATTRACT_STEP_TITLE : ATTRACT_STEP_SETTINGS_NOTICE);
}

void attract_step_logo() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        logo_screen_begin();
    }
    logo_screen_update();
    if (cond_flag == 0) go_to(ATTRACT_STEP_SPLASH);
}

// The reset must precede task_start, or it would remove the new task as well. The mask lies in a
// global and so outlasts the attract task's slot.
void attract_step_ship_select() {
    task_reset_all();
    reg_set_w(reg_d0, ship_select_task);
    task_start();
    arcade_byte_write(reg_a0, ship_select_mask_byte, g_attract_start_mask);
}

void attract_step_menu() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        fades_reset();
        settings_notice_begin();
        slowdown_init();
        g_slowdown_timer = 0;
        g_p1_stage_start_timer = g_p2_stage_start_timer = 0;
        g_pad_input_locked = 0;
        g_stage_clear_wait_timer = 0;
        g_replay_save_asked = 0;
        g_replay_file_finalized = 0;
        text_layer_clear();
        if (edition::ember || g_attract_title_return != 0) save_snapshot_take();
    }
    if (g_menu_alpha_b == 0) settings_notice_draw_static();
    menu_task_update();
    const auto code = static_cast<std::int8_t>(g_menu_exit_code);
    // The code is compared as signed, so a negative value also counts as a menu that is still
    // open.
    if (code < MENU_EXIT_TITLE) return;
    // The ship select is the result for every exit code that the branches below do not name.
    std::uint16_t next = ATTRACT_STEP_SHIP_SELECT;
    if (code == MENU_EXIT_TITLE) {
        g_attract_title_return = 1;
        next = ATTRACT_STEP_TITLE;
    } else if (code == MENU_EXIT_RUN || code == MENU_EXIT_SIMULATION) {
        g_attract_title_return = 0;
        g_game_frame_ran = 0;
        g_bomb_panel_seen = 0;
        next = code == MENU_EXIT_RUN ? ATTRACT_STEP_GAME_START : ATTRACT_STEP_MODE2_START;
        // The second edition's GAME START stamps the game with the date.
        if (edition::ember && code == MENU_EXIT_SIMULATION) session_date_stamp();
    } else {
        g_p1_continue_count = g_p2_continue_count = continues_game;
        g_unlocked_options_shown = g_unlocked_options;
        g_session_stage_reached = 0;
        session_date_stamp();
    }
    set_sub_phase(0);
    // Without this the next visit to the menu would read the old code and leave in its first
    // frame.
    g_menu_exit_code = 0;
    reg_set_w(reg_d0, next);
    g_attract_step = next;
    fade_start_in();
}

void attract_step_game_start() {
    // A replay loaded on the REPLAY page plays back. The menu may have run in game mode 2 (the
    // second edition's always does), whose frames drop the playback mode that the page set.
    if (g_menu_replay_chosen != 0) g_replay_mode = replay_mode_playback;
    g_game_mode = game_mode_arcade;
    task_reset_all();
    text_layer_default_palette();
    // Cleared before it is filled, because the options write one side's ship and doll only.
    replay_header_clear();
    replay_header_from_sim_options();
    reg_set_w(reg_d0, replay_task);
    task_start();
    // The routine byte decides how the replay task begins: 3 for a playback, 0 for a fresh run.
    arcade_byte_write(reg_a0, replay_routine_byte,
                      g_replay_mode == replay_mode_playback ? replay_playback_start : replay_run_start);
}

void attract_step_card_load() {
    switch (sub_phase()) {
    case 0:
        g_mc_operation_done = 0;
        set_sub_phase(1);
        [[fallthrough]];
    case 1:
        mc_startup_load_begin();
        // The load is called every frame until it raises the done mark. The mark is lowered before
        // moving on because the autoload phase waits on the same one.
        if (g_mc_operation_done == 0) return;
        g_mc_operation_done = 0;
        std::printf("-----[%d]---\n", g_mc_startup_flags);
        // Either bit of 0x0C asks for the autoload: flags of 4 lead to phase 2, flags of 3
        // straight to phase 3.
        set_sub_phase((g_mc_startup_flags & card_autoload_flags) != 0 ? 2 : 3);
        return;
    case 2:
        mc_autoload_update();
        if (g_mc_operation_done == 0) return;
        set_sub_phase(3);
        // The settings are taken over only from a file that was really loaded; otherwise they stay
        // as they are.
        if (g_mc_file_loaded[0] != 0) save_block_to_settings();
        g_mc_operation_done = 0;
        return;
    default:
        go_to(edition::ember ? ATTRACT_STEP_EMBER_CROWN_NOTICE : ATTRACT_STEP_CAUTION);
        return;
    }
}

// The phases run strictly one after another: notice, autosave, unlock notice. Each is polled once
// per frame and passes on with a nonzero result, so the save does not begin before the notice has
// ended.
void attract_step_autosave() {
    switch (sub_phase()) {
    case 0:
        text_layer_clear();
        bg_layer_clear();
        music_stop();
        set_sub_phase(1);
        g_autosave_step = 0;
        g_menu_notice_step = 0;
        menu_settings_restore();
        return;
    case 1:
        if (menu_notice_update() != 0) set_sub_phase(2);
        return;
    case 2:
        if (autosave_update() != 0) {
            set_sub_phase(3);
            g_autosave_unread_flag = 0;
        }
        return;
    default:
        if (unlock_notice_reset() != 0) go_to(edition::ember ? ATTRACT_STEP_EMBER_CROWN_NOTICE : ATTRACT_STEP_RANKING);
        return;
    }
}

// The mode is set before the tasks are replaced, so the task started here finds it in place on its
// first frame.
void attract_step_mode2_start() {
    g_game_mode = game_mode_simulation;
#if EMBER_EDITION
    ember_D_00290DC0 = 0;
#endif
    task_reset_all();
    text_layer_default_palette();
#if EMBER_EDITION
    // The sides choose their ships and dolls first; the ship select hands the choice over to the
    // simulation task.
    reg_set_w(reg_d0, ship_select_task);
    task_start();
    arcade_byte_write(reg_a0, ship_select_mask_byte, g_attract_start_mask);
#else
    reg_set_w(reg_d0, simulation_task);
    task_start();
#endif
}

#if EMBER_EDITION
void attract_step_ember_crown_notice() {
    if (sub_phase() == 0) {
        set_sub_phase(1);
        bg_layer_clear();
        text_layer_clear();
        text_palette_0_load(text_palette_0.data());
        fades_reset();
        attract_screen_reset();
        stage_preload_begin();
    }
    stage_preload_step(0);
    // The menu waits until the load state is back at 0, so it never opens with stage 0 half
    // loaded.
    if (stage_loading()) return;
    g_menu_task_phase = 0;
    go_to(ATTRACT_STEP_MENU);
}
#endif

// Player 2's one-side rule is tested before its price is spent: a refused side pays nothing.
void start_buttons_take_credits() {
    g_attract_start_mask = 0;
    if ((g_pad_trigger[0] & pad_circle) != 0) {
        p1_credit_spend_one();
        if (cond_flag == 0) g_attract_start_mask |= 1;
    }
    if ((g_pad_trigger[1] & pad_circle) != 0) {
        if (g_setting_start_round != 0 && (g_attract_start_mask & 1) != 0) return;
        p2_credit_spend_one();
        if (cond_flag == 0) g_attract_start_mask |= 2;
    }
}

// Indexed by g_attract_step, so entries must stay in the order of the step numbers. Entry 3
// differs between the editions but keeps its place, which leaves the later numbers the same in
// both.
const std::array<Routine, ATTRACT_STEP_COUNT> attract_step_routines{{
    attract_step_begin,
    attract_step_settings_notice,
    attract_step_stage_preload,
#if EMBER_EDITION
    attract_step_ember_crown_notice,
#else
    attract_step_settings_notice_timed,
#endif
    attract_step_unused_4,
    attract_step_demo_start,
    attract_step_unused_6,
    attract_step_unused_7,
    attract_step_unused_8,
    attract_step_splash,
    attract_step_unused_10,
    attract_step_unused_11,
    attract_step_logo,
    attract_step_caution_text,
    attract_step_ship_select,
    attract_step_menu,
    attract_step_game_start,
    attract_step_card_load,
    attract_step_autosave,
    attract_step_mode2_start,
}};

void debug_number_get() { reg_set_w(reg_d0, g_debug_number); }

// Leaves reg_d0 at 0 as well, so a caller that needs its value must save it first.
void game_flow_debug_clear() {
    reg_d0 = 0;
    g_game_flow_debug_value = 0;
    game_flow_debug_clear_state = 0;
    game_flow_debug_clear_state_2 = 0;
    game_flow_debug_clear_state_3 = 0;
}
