#include "game/saves/replay.hpp"

std::uint8_t pc_replay[PC_REPLAY_BYTES];
std::uint8_t g_replay_file_loaded[CARD_REPLAY_FILE_BYTES];
std::uint8_t g_replay_mode;
std::uint8_t g_replay_taken_over;
std::uint8_t g_replay_buffer_state;
std::uint8_t g_replay_file_finalized;
std::uint8_t g_simulation_active;

void replay_slot_infos_clear() {}

void replay_header_clear() {}

void replay_begin_pending() {}

void replay_save_prompt_draw() {}
