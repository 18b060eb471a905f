/*
 * Holds the storage of the replay state and the small steps around a run: clearing, saving,
 * applying and printing the header, beginning a pending start, deciding whether a run is offered
 * for saving and copying the start scores. These steps meet only through shared globals. At the
 * end of a frame replay_begin_pending turns the pending flag into a call that begins recording or
 * playback, chosen by g_replay_mode. The ship choice in g_replay_header reaches the ship selection
 * through the register variables.
 */
#include "game/saves/replay.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"

std::uint8_t pc_replay[PC_REPLAY_BYTES];
std::uint8_t g_replay_file_loaded[CARD_REPLAY_FILE_BYTES];
std::uint16_t g_replay_header[REPLAY_HEADER_BYTES / 2];
std::uint16_t g_replay_header_saved[REPLAY_HEADER_BYTES / 2];
std::uint8_t g_replay_mode;
std::uint8_t g_replay_taken_over;
std::uint8_t g_replay_buffer_state;
std::uint8_t g_replay_file_finalized;
std::uint8_t g_simulation_active;
std::uint8_t g_replay_begin_pending;
std::uint8_t g_replay_save_prompt_active;
std::uint32_t g_replay_position;
std::uint8_t g_replay_start_pending;
std::uint8_t g_replay_save_asked;
std::uint8_t g_session_date[8];
std::uint8_t g_session_stage_reached;
std::uint8_t pc_loaded_replay_id[8];
std::uint8_t g_replay_mode_begun;
std::uint8_t g_replay_watch_after_run;
std::uint32_t g_replay_fade_id;
std::uint8_t g_game_over_after_continue;
std::uint32_t g_replay_checksum;
std::uint16_t g_replay_start_p1_score_digits, g_replay_start_p2_score_digits;
#if !EMBER_EDITION
std::uint32_t g_replay_start_p1_score, g_replay_start_p2_score;
std::uint16_t g_replay_start_p1_score_billions, g_replay_start_p2_score_billions;
#endif

namespace {
constexpr std::uint8_t game_mode_no_replays = 2;
constexpr std::uint8_t buffer_armed = 2;
constexpr std::uint8_t mode_recording = 1, mode_playback = 2;
constexpr std::uint16_t both_sides_seen = 3;

// Offsets count bytes while the header is an array of 16-bit words, so rh::p2_doll (0x08) reads
// word 4.
std::uint16_t header_field(const std::uint16_t* header, std::size_t offset) { return header[offset / 2]; }

}  // namespace

void replay_header_clear() {
    std::fill(std::begin(g_replay_header), std::end(g_replay_header), std::uint16_t{0});
    // Must follow the zero fill, which would wipe these marks. The end is exclusive: words 1 to 4
    // become 255, word 5 stays 0.
    std::fill(g_replay_header + REPLAY_HEADER_SIDE_WORDS_FIRST, g_replay_header + REPLAY_HEADER_SIDE_WORDS_END,
              REPLAY_SIDE_ABSENT);
}

void replay_header_save() { std::copy(std::begin(g_replay_header), std::end(g_replay_header), g_replay_header_saved); }

void replay_header_apply() {
    const RegisterImage kept;
    // The flag is held apart from the register image, so it needs its own copy and its own
    // restore.
    const std::uint8_t flag = cond_flag;
    // The ship choice travels in reg_d0 to reg_d3, with reg_d4 set to 1; a side that takes no part
    // arrives as 255.
    reg_d0 = header_field(g_replay_header, rh::p1_ship_type);
    reg_d1 = header_field(g_replay_header, rh::p1_doll);
    reg_d2 = header_field(g_replay_header, rh::p2_ship_type);
    reg_d3 = header_field(g_replay_header, rh::p2_doll);
    reg_d4 = 1;
    g_game_frame_ran = 0;
    ship_select_apply();
    replay_header_print(g_replay_header);
    kept.restore();
    cond_flag = flag;
}

void replay_header_print(const std::uint16_t* header) {
    const auto f = [header](std::size_t offset) { return static_cast<int>(header_field(header, offset)); };
    std::printf("fig1p type[%d] doll[%d] \n", f(rh::p1_ship_type), f(rh::p1_doll));
    std::printf("fig2p type[%d] doll[%d] \n", f(rh::p2_ship_type), f(rh::p2_doll));
    std::printf("difficulty[%d]\n", f(rh::difficulty));
    std::printf("round[%d]\n", f(rh::round));
    std::printf("stage[%d]\n", f(rh::stage));
    std::printf("rank[%d]\n", f(rh::rank));
    std::printf("max bom[%d]\n", f(rh::max_bomb));
    std::printf("stock bom[%d]\n", f(rh::stock_bomb));
    std::printf("hyper stock[%d]\n", f(rh::hyper_stock));
    std::printf("hyper gage[%d]\n", f(rh::hyper_gauge));
    std::printf("start[%d]\n", f(rh::start_point));
    std::printf("death[%d]\n", f(rh::miss_rule));
    std::printf("bullet[%d]\n", f(rh::no_enemy_bullets));
}

int replay_begin_pending() {
    // Tested before the pending flag, so this mode resets the state on every call, even with no
    // start pending.
    if (g_game_mode == game_mode_no_replays) {
        g_replay_buffer_state = buffer_armed;
        g_replay_begin_pending = 0;
        g_replay_mode = 0;
        return 0;
    }
    if (g_simulation_active) {
        g_replay_begin_pending = 0;
        return 0;
    }
    if (g_replay_begin_pending == 0) return 0;
    // Cleared before the start is tried, so one request is tried once. A recording request that
    // finds the buffer not armed is dropped, not kept for a later frame.
    g_replay_begin_pending = 0;
    if (g_replay_mode == mode_recording) {
        if (g_replay_buffer_state == buffer_armed) replay_record_begin();
    } else if (g_replay_mode == mode_playback) {
        replay_playback_input_begin();
    }
    return 0;
}

int replay_save_wanted_check() {
    // Every condition must hold. A g_two_player_seen of 1 or 2 passes and 3 refuses; a non-zero
    // digit word on either side also refuses.
    return g_game_mode != game_mode_no_replays && g_setting_replay_save != 0 && g_replay_mode == mode_recording &&
           g_simulation_active == 0 && g_setting_start_round == 0 && g_two_player_seen != both_sides_seen &&
           g_p1_score_digits == 0 && g_p2_score_digits == 0;
}

// Each side's score is spread over three variables, copied together so that they belong to the
// same moment. Another call overwrites the earlier start scores.
void replay_scores_snapshot() {
    g_replay_start_p1_score_digits = g_p1_score_digits;
    g_replay_start_p1_score = g_p1_score;
    g_replay_start_p1_score_billions = g_p1_score_billions;
    g_replay_start_p2_score_digits = g_p2_score_digits;
    g_replay_start_p2_score = g_p2_score;
    g_replay_start_p2_score_billions = g_p2_score_billions;
}
