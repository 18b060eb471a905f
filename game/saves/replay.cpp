#include "game/saves/replay.hpp"

#include <algorithm>
#include <iterator>

#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"

std::uint8_t pc_replay[PC_REPLAY_BYTES];
std::uint8_t g_replay_file_loaded[CARD_REPLAY_FILE_BYTES];
std::uint16_t g_replay_header[REPLAY_HEADER_BYTES / 2];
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
std::uint8_t g_game_over_after_continue;

namespace {
constexpr std::uint8_t game_mode_no_replays = 2;
constexpr std::uint8_t buffer_armed = 2;
constexpr std::uint8_t replay_recording = 1;
constexpr std::uint16_t both_sides_played = 3;
}  // namespace

void replay_header_clear() {
    std::fill(std::begin(g_replay_header), std::end(g_replay_header), std::uint16_t{0});
    std::fill(g_replay_header + REPLAY_HEADER_SIDE_WORDS_FIRST, g_replay_header + REPLAY_HEADER_SIDE_WORDS_END,
              REPLAY_SIDE_ABSENT);
}

void replay_start_state_save() {}

int replay_begin_pending() {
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
    return 0;
}

void replay_save_prompt_draw() {}

int replay_save_wanted_check() {
    if (g_game_mode == game_mode_no_replays || g_setting_replay_save == 0) return 0;
    if (g_replay_mode != replay_recording || g_simulation_active != 0) return 0;
    if (g_setting_start_round != 0 || g_two_player_seen == both_sides_played) return 0;
    return g_p1_score_digits == 0 && g_p2_score_digits == 0 ? 1 : 0;
}

int replay_file_finalize() { return 1; }
