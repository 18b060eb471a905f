#pragma once
// Hyper gauge and hyper mode. Each side's gauge fills from chained kills and laser contact; a full
// gauge becomes a hyper item (or a pending one, released later), collected items are stocks, and
// a requested hyper turns the stocks into the hyper level for the hyper time. Game thread only;
// register-file routines.

#include <array>
#include <cstdint>

#include "game/runtime/registers.hpp"

// Per side (player 1's, then player 2's twin): gauge 0-2399 (2400 and more is full), stocks held
// (0-5), items earned but not yet released (0-4), the request set by the player update, 1 while a
// hyper runs, the stocks of the running hyper, the stocks used this game (capped; the rank reads
// it), the hyper time (2399 when an item is taken, -2 per game frame in a hyper), the start
// effect's flag, sprite and delay (reload in the high byte, countdown in the low byte), the end
// effect's frame offset (72 down to 0 by 4), and the frames the stage start holds the hyper time.
extern std::uint16_t g_p1_hyper_gauge, g_p2_hyper_gauge;
extern std::uint16_t g_p1_hyper_items, g_p2_hyper_items;
extern std::uint16_t g_p1_hyper_items_pending, g_p2_hyper_items_pending;
extern std::uint16_t g_p1_hyper_in_effect, g_p2_hyper_in_effect;
extern std::uint16_t g_p1_hyper_active, g_p2_hyper_active;
extern std::uint16_t g_p1_hyper_level, g_p2_hyper_level;
extern std::uint16_t g_p1_hyper_total, g_p2_hyper_total;
extern std::uint16_t g_p1_hyper_time, g_p2_hyper_time;
extern std::uint16_t g_p1_hyper_effect_flag, g_p2_hyper_effect_flag;
extern std::uint32_t g_p1_hyper_effect_sprite, g_p2_hyper_effect_sprite;
extern std::uint16_t g_p1_hyper_effect_delay, g_p2_hyper_effect_delay;
extern std::uint16_t g_p1_hyper_effect_frame, g_p2_hyper_effect_frame;
extern std::uint16_t g_p1_stage_start_timer, g_p2_stage_start_timer;
// 1 while a boss fight holds hyper items back (set and cleared by the stage and boss flow).
extern std::uint16_t g_boss_hyper_wait;

inline constexpr std::uint16_t HYPER_GAUGE_FULL = 2400;
inline constexpr std::uint16_t HYPER_GAUGE_HELD = 2399;
inline constexpr std::uint16_t HYPER_STOCKS_MAX = 5;
inline constexpr std::uint16_t HYPER_PENDING_MAX = 4;
inline constexpr std::uint16_t HYPER_ITEM_LONG_FIRST = 0x7000, HYPER_ITEM_LONG_STEP = 0x800;
inline constexpr std::uint16_t HYPER_ITEM_CODE_P1 = 12, HYPER_ITEM_CODE_P2 = 20;
inline constexpr std::uint16_t HYPER_CANCEL_KIND_P1 = 32, HYPER_CANCEL_KIND_P2 = 48;

// Hyper cancel length in frames by the pending count before the award.
extern const std::array<std::uint16_t, 5> D_00255740;
// Gauge bar frames of each side (32 sprite codes), the hyper time bar (45 codes, 0-43 in use),
// the stock-count texts by stocks, the end effect's sprites by frame offset / 4.
extern const std::array<std::uint32_t, 32> hyper_stock_frames_p1, hyper_stock_frames_p2;
extern const std::array<std::uint32_t, 45> hyper_gauge_frames;
extern const std::array<std::uint32_t, 6> hyper_item_count_text;
extern const std::array<std::uint32_t, 19> D_0026B8D0;

// The item spawn through which hyper items are released (in: reg_d0.w = item code, reg_d6.w =
// long-axis position). Tests put a recorder here.
extern Routine g_hyper_item_spawn;

// The full rule after an outside gauge change: a gauge of 2400 or more becomes a hyper item, a
// pending item with a hyper cancel, or is held at 2399. keeps: reg_d2, reg_d6, reg_a0, reg_a2.
// out: reg_d0 = the item code after an award; after a cancel reg_d0 = its kind (32 player 1, 48
// player 2) and reg_d1 = its length in frames, the request of the bullet cancel.
void p1_hyper_gauge_check_full();
void p2_hyper_gauge_check_full();
// Gauge = 2399.
void p1_hyper_gauge_hold_full();
void p2_hyper_gauge_hold_full();
// Gauge += 600, at most 2398 (ship loss).
void p1_hyper_gauge_bonus_add();
void p2_hyper_gauge_bonus_add();
// Release the pending items unless a boss wait holds them; at once for the pending take (player
// spawn). keep: reg_d0, reg_d2, reg_a0, reg_a2; reg_d6.w = 0x7000 after a release.
void p1_hyper_items_update();
void p2_hyper_items_update();
void p1_hyper_items_pending_take();
void p2_hyper_items_pending_take();
// The per-frame hyper step of the score task: start, run and end of the side's hyper.
void hud_p1_hyper_update();
void hud_p2_hyper_update();
// End the side's hyper (bomb, ship loss, display reset, second-loop check).
void p1_hyper_end();
void p2_hyper_end();
// Start effect: start it, draw its frame; the end effect's frame.
void p1_hyper_effect_start();
void p2_hyper_effect_start();
void p1_hyper_effect_draw_first();
void p2_hyper_effect_draw_first();
void p1_hyper_effect_draw();
void p2_hyper_effect_draw();
// Put the side's stock-count text.
void hud_p1_hyper_count_put();
void hud_p2_hyper_count_put();
// Hyper time bar, pending marks and gauge bar at the offsets reg_d6 (short) / reg_d7 (long); the
// entries with offsets 0, the boss bar's (reg_d6 = 0xF000) and with the gauge plate first.
void hud_p1_hyper_gauge_draw_at();
void hud_p2_hyper_gauge_draw_at();
void hud_p1_hyper_gauge_draw();
void hud_p2_hyper_gauge_draw();
void hud_p1_hyper_gauge_draw_boss();
void hud_p2_hyper_gauge_draw_boss();
void hud_p1_gauge_plate_draw();
void hud_p2_gauge_plate_draw();
