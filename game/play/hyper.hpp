#pragma once
// Hyper gauge and hyper mode: each side's gauge, stocks and running hyper. The words are kept;
// the gauge rules and the hyper's start, run and end do nothing yet.

#include <cstdint>

#include "game/play/scores.hpp"

// Per side (player 1's, then player 2's twin): gauge 0-2399 (2400 and more is full), stocks held,
// items earned but not yet released, the request set by the player update, the stocks of the
// running hyper, the hyper time (2399 when an item is taken), the start effect flag, and the
// frames the stage start holds the hyper time. Whether a hyper runs and the stocks used this game
// are scoring's (scores.hpp), which the rank reads too.
extern std::uint16_t g_p1_hyper_gauge, g_p2_hyper_gauge;
extern std::uint16_t g_p1_hyper_items, g_p2_hyper_items;
extern std::uint16_t g_p1_hyper_items_pending, g_p2_hyper_items_pending;
extern std::uint16_t g_p1_hyper_in_effect, g_p2_hyper_in_effect;
extern std::uint16_t g_p1_hyper_level, g_p2_hyper_level;
extern std::uint16_t g_p1_hyper_time, g_p2_hyper_time;
extern std::uint16_t g_p1_hyper_effect_flag, g_p2_hyper_effect_flag;
extern std::uint16_t g_p1_stage_start_timer, g_p2_stage_start_timer;

// End the side's running hyper. Ends nothing yet.
void p1_hyper_end();
void p2_hyper_end();
// The side's bomb stock ran out: release the pending hyper items. Releases nothing yet.
void p1_hyper_items_update();
void p2_hyper_items_update();
// The gauge bonus of a ship loss, and the full-gauge rule after an outside gauge change. Change
// nothing yet.
void p1_hyper_gauge_bonus_add();
void p2_hyper_gauge_bonus_add();
void p1_hyper_gauge_check_full();
void p2_hyper_gauge_check_full();
// Give the side's pending hyper items at once as stock. Gives nothing yet.
void p1_hyper_items_pending_take();
void p2_hyper_items_pending_take();
