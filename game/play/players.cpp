/*
 * Runs both players' ships from spawn through input, movement, shooting, bombs and hypers to loss,
 * and resets their state for new games, stage clears and practice runs. Each player has a task:
 * its first run fills the record through player_spawn, later runs go to player_update, and a lost
 * ship plays its explosion in player_destroyed_update before the task stops itself. What must
 * outlive a ship, such as powers, bomb capacity and the missed marks, is left in the record or in
 * the side's globals for the next spawn. Shared bodies reach either side through a SideState, and
 * reg_a5 and reg_a6 carry task and record between routines.
 */
#include "game/play/players.hpp"

#include <algorithm>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/bombs.hpp"
#include "game/play/collision.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/maximum.hpp"
#include "game/play/motion.hpp"
#include "game/play/options.hpp"
#include "game/play/pickups.hpp"
#include "game/play/rank.hpp"
#include "game/play/player_draw.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players_local.hpp"
#include "game/play/scores.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

// Player 2's record comes first in memory and player 1's second, so an index into this array is
// not a side number; go through side_state or the two references.
std::uint16_t g_player_records[2][PLAYER_RECORD_WORDS];
std::uint16_t (&g_player1)[PLAYER_RECORD_WORDS] = g_player_records[1];
std::uint16_t (&g_player2)[PLAYER_RECORD_WORDS] = g_player_records[0];
std::uint16_t g_player_afterimages[PLAYER_AFTERIMAGES_BYTES / 2];

std::uint16_t g_p1_ship_type, g_p1_power_style, g_p2_ship_type, g_p2_power_style;
std::int16_t g_p1_lives, g_p2_lives;
std::uint16_t g_p1_past_first_ship, g_p2_past_first_ship;
std::uint16_t g_p1_continued, g_p2_continued;
std::uint16_t g_p1_death_count, g_p2_death_count;
std::uint16_t g_p1_missed, g_p2_missed;
std::uint16_t g_p1_died_in_hyper, g_p2_died_in_hyper;
std::uint16_t g_p1_stage_misses, g_p2_stage_misses;
std::uint16_t g_p1_stage_bomb_used, g_p2_stage_bomb_used;
std::uint16_t g_p1_bombs_used, g_p2_bombs_used;
std::uint16_t g_p1_loop2_extend_ok, g_p2_loop2_extend_ok;
ArcadeLong g_p1_weapon_level_data, g_p1_option_level_data;
ArcadeLong g_p2_weapon_level_data, g_p2_option_level_data;
std::uint16_t g_p1_maximum_level, g_p2_maximum_level;
std::uint16_t g_p1_maximum_anim_delay, g_p2_maximum_anim_delay;
std::uint16_t g_p1_maximum_anim_delay_reset, g_p2_maximum_anim_delay_reset;
std::uint16_t g_players_stage_clear, g_players_hidden;
std::uint16_t g_loop2_starting_lives[2];

using namespace player_detail;

namespace player_detail {

// The initialisers are positional: they must keep the order of SideState's members, and a swap
// between two entries of the same type would compile and silently cross two values. The first
// record is the side's own, the second the other player's.
constinit const SideState side_p1{0,
                        g_player_records[1],
                        g_player_records[0],
                        g_p1_options,
                        g_player_afterimages + AFTERIMAGES_P1_MAXIMUM / 2,
                        g_p1_lives,
                        g_p1_ship_type,
                        g_p1_power_style,
                        g_p1_missed,
                        g_p1_past_first_ship,
                        g_p1_continued,
                        g_p1_death_count,
                        g_p1_died_in_hyper,
                        g_p1_stage_misses,
                        g_p1_stage_bomb_used,
                        g_p1_bombs_used,
                        g_p1_weapon_level_data,
                        g_p1_option_level_data,
                        g_p1_maximum_level,
                        g_p1_maximum_anim_delay,
                        g_p1_maximum_anim_delay_reset,
                        g_p1_hyper_ready_anim_delay,
                        g_p1_hyper_ready_sprite,
                        g_p1_position_trail,
                        g_p1_hyper_items,
                        g_p1_hyper_items_pending,
                        g_p1_hyper_gauge,
                        g_p1_hyper_in_effect,
                        g_p1_hyper_active,
                        g_p1_hyper_level,
                        g_p1_hyper_total,
                        g_p1_hyper_time,
                        g_p1_hyper_effect_flag,
                        g_p1_stage_start_timer,
                        g_p1_combo_timer,
                        g_p1_combo_at_bomb,
                        g_p1_combo_decay,
                        g_p1_score_pending,
                        g_p1_laser_bomb_active,
                        g_p1_laser_entities,
                        g_p1_laser_segments,
                        D_0029D730,
                        player_update_table_3,
                        p1_hyper_end,
                        p1_hyper_items_update,
                        p1_laser_stop,
                        p1_laser_clear,
                        bullet_cancel_by_player1,
                        hud_p1_lives_put,
                        hud_p1_hyper_count_put,
                        p1_bomb_capacity_draw,
                        p1_maximum_level_show,
                        p1_hyper_gauge_bonus_add,
                        p1_hyper_gauge_check_full,
                        p1_stage_counts_reset,
                        p1_chain_state_clear,
                        p1_hyper_item_take,
                        vibration_start_pad1};
// Must mirror side_p1 entry by entry, with the records exchanged.
constinit const SideState side_p2{1,
                        g_player_records[0],
                        g_player_records[1],
                        g_p2_options,
                        g_player_afterimages + AFTERIMAGES_P2_MAXIMUM / 2,
                        g_p2_lives,
                        g_p2_ship_type,
                        g_p2_power_style,
                        g_p2_missed,
                        g_p2_past_first_ship,
                        g_p2_continued,
                        g_p2_death_count,
                        g_p2_died_in_hyper,
                        g_p2_stage_misses,
                        g_p2_stage_bomb_used,
                        g_p2_bombs_used,
                        g_p2_weapon_level_data,
                        g_p2_option_level_data,
                        g_p2_maximum_level,
                        g_p2_maximum_anim_delay,
                        g_p2_maximum_anim_delay_reset,
                        g_p2_hyper_ready_anim_delay,
                        g_p2_hyper_ready_sprite,
                        g_p2_position_trail,
                        g_p2_hyper_items,
                        g_p2_hyper_items_pending,
                        g_p2_hyper_gauge,
                        g_p2_hyper_in_effect,
                        g_p2_hyper_active,
                        g_p2_hyper_level,
                        g_p2_hyper_total,
                        g_p2_hyper_time,
                        g_p2_hyper_effect_flag,
                        g_p2_stage_start_timer,
                        g_p2_combo_timer,
                        g_p2_combo_at_bomb,
                        g_p2_combo_decay,
                        g_p2_score_pending,
                        g_p2_laser_bomb_active,
                        g_p2_laser_entities,
                        g_p2_laser_segments,
                        D_0029D710,
                        player_update_table_4,
                        p2_hyper_end,
                        p2_hyper_items_update,
                        p2_laser_stop,
                        p2_laser_clear,
                        bullet_cancel_by_player2,
                        hud_p2_lives_put,
                        hud_p2_hyper_count_put,
                        p2_bomb_capacity_draw,
                        p2_maximum_level_show,
                        p2_hyper_gauge_bonus_add,
                        p2_hyper_gauge_check_full,
                        p2_stage_counts_reset,
                        p2_chain_state_clear,
                        p2_hyper_item_take,
                        vibration_start_pad2};
// Any side number other than 0 means player 2.
const SideState& side_state(int side) { return side == 0 ? side_p1 : side_p2; }

std::uint8_t start_capacity_of(const std::uint8_t* record) {
    return player_start_capacity(word(record, pr::power_style));
}

}  // namespace player_detail

std::uint8_t* player_maximum_record(int side) { return side_state(side).maximum(); }

std::size_t player_ship_index(const std::uint8_t* record) {
    return player_ship_index_of(word(record, pr::ship_type), word(record, pr::power_style));
}

// Gives an even index from 0 to 10: ship type 0 takes 0, 4 and 8 for styles 2, 4 and 6, other
// types take 2, 6 and 10. Type 1 with style 4 is 2 + 8 - 4 = 6. Callers multiply by 4 for a byte
// offset into the link table, or halve it for a row number.
std::size_t player_ship_index_of(std::uint16_t ship_type, std::uint16_t power_style) {
    // A style outside 2, 4, 6 (a stored record) counts as the nearest row.
    const std::size_t style = std::clamp<std::size_t>(power_style, 2, 6) & ~std::size_t{1};
    // Odd styles were rounded down above, so 3 counts as 2 and 5 as 4.
    const std::size_t type = ship_type == 0 ? 0 : 2;
    return type + 2 * style - 4;
}

std::uint8_t player_start_capacity(std::uint16_t power_style) {
    // Styles count from 1 and the table from 0. The clamp sends style 0 to the first entry and a
    // too large one to the last.
    const std::size_t index = std::clamp<std::size_t>(power_style, 1, sizeof D_0028C608) - 1;
    return D_0028C608[index];
}

// Rebuilds both links from the record: table base plus shot power in bytes, so power 6 points at
// the fourth word. The power must be even and at most 8, or the link leaves the five words of its
// level table.
void weapon_level_data_set(std::uint8_t* record) {
    const SideState& s = side_of_record(record);
    const std::size_t o = 4 * player_ship_index(record);
    const std::uint32_t power = word(record, pr::shot_power);
    arcade_long_set(s.weapon_level_data, arcade_long_read(player_weapon_tables.data(), o) + power);
    arcade_long_set(s.option_level_data, arcade_long_read(player_weapon_tables.data(), o + 4) + power);
}

namespace {

// The simulation settings' ship stock word.
constexpr std::size_t SIM_MENU_SHIP_STOCK = 0x4E;

// Task byte 7 tells player_spawn to leave the record as it stands; byte 6 holds the side.
bool keeps_record(const std::uint8_t* task) { return arcade_byte_read(task, 7) != 0; }
int task_side(const std::uint8_t* task) { return arcade_byte_read(task, 6) == 0 ? 0 : 1; }

void maximum_display_reset(const SideState& s) {
    s.maximum_delay = 2;
    s.maximum_delay_reset = 2;
    // 257 is 0x0101: reload 1 and counter 1 for the ready mark's animation, which restarts at code
    // 3120 below.
    s.hyper_ready_delay = 257;
    s.maximum_level = 0;
    s.hyper_ready_sprite = arcade_long_make(3120);
}

// Leaves hyper_total alone, so the speed bonus built on it survives. Only the first trail pair is
// zeroed; hyper_item_take refills the whole trail when a stock is next gained from zero.
void hyper_state_clear(const SideState& s) {
    s.position_trail[0] = s.position_trail[1] = 0;
    s.hyper_active = 0;
    s.hyper_items = 0;
    s.hyper_gauge = 0;
    s.hyper_time = 0;
    s.combo_decay = 0;
    s.hyper_level = 0;
    s.hyper_in_effect = 0;
    s.hyper_items_pending = 0;
}

void call_with_side(Routine routine, int side) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    routine();
}

// The demo ship's powers: both power words and the level links moved on by the demo's power
// word; the Ivory Crown edition's demo also starts with five hyper stocks for player 1.
void attract_demo_power(const SideState& s) {
    // Under the normal rules this returns before touching anything, so the demo ship keeps the
    // powers of its spawn.
    std::uint16_t power;
#if EMBER_EDITION
    power = D_0028E810;
#else
    if (!ivory_crown_active()) return;
    power = ivory_crown_demo_power();
#endif
    std::uint8_t* const rec = s.record();
    word_set(rec, pr::shot_power, power);
    word_set(rec, pr::laser_power, power);
    const std::size_t o = 4 * player_ship_index(rec);
    arcade_long_set(s.weapon_level_data, arcade_long_read(player_weapon_tables.data(), o) + power);
    arcade_long_set(s.option_level_data, arcade_long_read(player_weapon_tables.data(), o + 4) + power);
    if constexpr (!edition::ember) {
        for (int i = 0; i < 5; ++i) p1_hyper_item_take();
    }
    reg_a6 = rec;
}

// The hyper gauge and pending items of a start gauge setting g: g x 24 gauge units, 2400 to an
// item, held one unit short of a fifth pending item (500: 4 items, gauge 2399), as the gauge rules
// never let more than 4 items wait.
void start_gauge_set(const SideState& s, std::uint16_t g) {
    // A setting of 250 is 6000 units: 2 pending items and a gauge of 1200.
    const std::uint32_t units = std::min<std::uint32_t>(g * 24u, 4u * 2400u + 2399u);
    s.hyper_gauge = static_cast<std::uint16_t>(units % 2400);
    s.hyper_items_pending = static_cast<std::uint16_t>(units / 2400);
}

// A practice run's hyper and power rules at a spawn.
void simulation_hyper_rules(const SideState& s, bool missed) {
    // Applies the practice settings after player_spawn has built the ship, so they override the
    // spawn's powers. The ship then either begins inside a hyper or is given its stock through
    // hyper_item_take, which also fills the trail and updates the display.
    std::uint8_t* const rec = s.record();
    // Seeds the number of power items that player_destroyed_begin drops at the next loss; that
    // count then grows by one with each loss.
    if constexpr (!edition::ember) s.death_count = replay_header_word(REPLAY_HEADER_SIM_POWER_ITEMS);
    word_set(rec, pr::shot_power, replay_header_word(REPLAY_HEADER_SIM_SHOT_LEVEL));
    word_set(rec, pr::laser_power, replay_header_word(REPLAY_HEADER_SIM_LASER_LEVEL));
    weapon_level_data_set(rec);
    // Both sides' stocks are emptied, not just this side's, before the stock setting is handed
    // out.
    g_p1_hyper_items = g_p2_hyper_items = 0;
    const std::uint16_t g = g_start_hyper_gauge;
    const std::uint16_t stock = replay_header_word(REPLAY_HEADER_SIM_HYPER_STOCK);
    if (D_0028E2B0 != 0) {
        flags_or(rec, PLAYER_HYPER);
        s.died_in_hyper = 1;
        s.hyper_in_effect = 1;
        s.hyper_active = 1;
        // A hyper needs a level of at least 1, even when the stock setting is 0.
        s.hyper_level = stock == 0 ? 1 : stock;
        start_gauge_set(s, g);
        if (D_0028E2A8 != 0) s.hyper_time = static_cast<std::uint16_t>(D_0028E2A8 * 24);
        s.combo_decay = 0;
    } else {
        for (std::uint16_t i = 0; i < stock; ++i) s.hyper_item_take();
#if EMBER_EDITION
        if (missed) {
            s.hyper_items_pending = 0;
            // After a loss nothing is left pending: a setting up to 99 gives g x 24, at most 2376,
            // and anything higher leaves the gauge one unit short of full.
            s.hyper_gauge = g <= 99 ? static_cast<std::uint16_t>(g * 24) : 2399;
        } else {
            start_gauge_set(s, g);
        }
#else
        if (missed || g_stage_select_choice != 5) {
            start_gauge_set(s, g);
            // After a loss the pending items are turned over to the side's take routine at once,
            // where a first spawn leaves them waiting.
            if (missed) (s.side == 0 ? p1_hyper_items_pending_take : p2_hyper_items_pending_take)();
        } else {
            // hyper_item_take has just set the time to 2399 and the stage-start timer to 0, so
            // both are replaced after the loop and not before it.
            if (s.hyper_items != 0) {
                s.hyper_time = 0;
                s.stage_start_timer = 120;
            }
            start_gauge_set(s, g);
        }
#endif
    }
    s.hyper_total = replay_header_word(REPLAY_HEADER_SIM_HYPER_COUNT);
    reg_a6 = rec;
}

// Bit 0 of task byte 2 separates the first run from the later ones. The first run loads the
// registers player_spawn reads: the record, the past-first-ship mark in reg_d4 and the missed mark
// in reg_d6.
void player_task_body(int side) {
    const SideState& s = side_state(side);
    reg_a6 = s.record();
    reg_a2 = s.options();
    // Collects one bit per side and is not cleared here, so 3 means both sides have had a ship.
    g_two_player_seen |= side == 0 ? 1 : 2;
    const std::uint8_t started = arcade_byte_read(reg_a5, 2);
    if (started & 1) {
        player_update();
        return;
    }
    arcade_byte_write(reg_a5, 2, started | 1);
    s.hyper_effect_flag = 0;
    if (g_replay_mode == 1) g_replay_begin_pending = 1;
    reg_a3 = s.maximum();
    reg_a4 = reinterpret_cast<std::uint8_t*>(&s.weapon_level_data);
    reg_d4 = s.past_first_ship;
    reg_d6 = s.missed;
    // Type and style come from the side's globals, because player_destroyed_update wipes the type
    // from the record. They have to be in place before player_spawn, which reads them back from
    // there.
    word_set(s.record(), pr::ship_type, s.ship_type);
    word_set(s.record(), pr::power_style, s.power_style);
    if (ivory_crown_active()) {
        // A new ship starts a new chain, but the side's best chain of the game stays.
        std::uint16_t& max_hits = side == 0 ? g_p1_max_hits : g_p2_max_hits;
        const std::uint16_t best = max_hits;
        s.chain_state_clear();
        max_hits = best;
    }
    if (!keeps_record(reg_a5)) maximum_display_reset(s);
    player_spawn();
}

}  // namespace

void player1_task() { player_task_body(0); }
void player2_task() { player_task_body(1); }

// Expects reg_a6 = record, reg_a5 = task, reg_d4 = past the first ship and reg_d6 = missed. It
// lays down a template, puts back what must survive, lets the game mode and the practice settings
// override the result, and last sets position, sprite, speeds and volley timing. Later steps
// overwrite earlier ones, so their order matters.
void player_spawn() {
    std::uint8_t* const rec = reg_a6;
    std::uint8_t* const task = reg_a5;
    const SideState& s = side_of_record(rec);
    const bool keep = keeps_record(task);
    const bool missed = reg_w(reg_d6) != 0;
    const bool past_first = reg_w(reg_d4) != 0;

    arcade_word_write(s.options(), 0, 0x8000);
    g_player_shots_disabled = 0;
    g_players_stage_clear = 0;
    g_players_hidden = 0;

    // The flags are merged, not replaced, and the copy below starts at word 1, so a
    // PLAYER_SPEED_RESET kept through a loss is still there after the spawn.
    flags_or(rec, player_spawn_table_4[0]);
    // Read these before the template copy, which covers the fields they come from.
    const std::uint16_t type = word(rec, pr::ship_type), style = word(rec, pr::power_style);
    const std::uint16_t shot = word(rec, pr::shot_power), laser = word(rec, pr::laser_power);
    const std::uint8_t capacity = byte(rec, pr::bomb_capacity);
    if (!keep) {
        for (std::size_t w = 1; w <= 48; ++w) word_set(rec, 2 * w, player_spawn_table_4[w]);
    }
    word_set(rec, pr::ship_type, type);
    word_set(rec, pr::power_style, style);
    byte_set(rec, pr::side, static_cast<std::uint8_t>(task_side(task)));

    if (!keep) {
        for (std::size_t o : {mr::value, mr::value_bcd, std::size_t{6}, mr::half_bcd, std::size_t{10},
                              mr::counter, mr::counter_bcd})
            word_set(s.maximum(), o, 0);
        const std::uint8_t start = start_capacity_of(rec);
        // A ship that follows a loss keeps the powers and capacity that player_destroyed_update
        // left, with its bomb stock filled to that capacity. Otherwise the ship starts with no
        // power and the capacity of its style.
        if (missed && past_first) {
            word_set(rec, pr::shot_power, shot);
            word_set(rec, pr::laser_power, laser);
            byte_set(rec, pr::bomb_capacity, capacity);
            byte_set(rec, pr::bomb_stock, capacity);
        } else {
            byte_set(rec, pr::bomb_capacity, start);
            byte_set(rec, pr::bomb_stock, start);
            word_set(rec, pr::shot_power, 0);
            word_set(rec, pr::laser_power, 0);
            weapon_level_data_set(rec);
        }
    }
    // The practice setup changes capacity and stock, so it comes before the bomb display is
    // requested.
    if (g_simulation_active) player_spawn_power_setup();
    call_with_side(player_slot_request_bomb_display, s.side);
    // Both registers are loaded again after the request, as player_displays_reset below takes the
    // record from reg_a6.
    reg_a6 = rec;
    reg_a5 = task;
    if (g_attract_demo != 0) attract_demo_power(s);
    // This mode gives full power at every spawn. A first ship goes through player_displays_reset,
    // which also sets its hypers and bombs; after a loss just the powers are raised.
    if (g_game_mode == 2) {
        if (missed) {
            word_set(rec, pr::shot_power, 8);
            word_set(rec, pr::laser_power, 8);
        } else {
            player_displays_reset();
        }
        weapon_level_data_set(rec);
    }
    // After a loss the practice rules come back only when g_start_rule_death asks for it, the same
    // condition that player_spawn_power_setup applies to the bombs.
    if (g_simulation_active && (!missed || g_start_rule_death != 0)) simulation_hyper_rules(s, missed);

    std::uint8_t invincible = PLAYER_SPAWN_INVINCIBILITY;
    // A practice run that starts on a stage other than 0 gives its first ship no protection.
    if (g_game_mode != 2 && g_simulation_active && !missed && g_stage != 0) invincible = 0;
    byte_set(rec, pr::invincible, invincible);

    const std::uint16_t* start = s.side == 0 ? player_spawn_table_5 : player_spawn_table_6;
    word_set(rec, pr::pos_long, start[0]);
    word_set(rec, pr::pos_short, start[1]);
    word_set(rec, pr::colour, start[2]);
    // The low byte of the colour word is stored a second time as the side's value, from which
    // player_update restores the colour once invincibility has ended.
    byte_set(rec, pr::side_value, static_cast<std::uint8_t>(start[2]));
    // The fourth table word packs two palettes: the low byte for a hyper, the high byte for normal
    // play. Shots begin with the normal one.
    byte_set(rec, pr::hyper_palette, static_cast<std::uint8_t>(start[3]));
    byte_set(rec, pr::normal_palette, static_cast<std::uint8_t>(start[3] >> 8));
    byte_set(rec, pr::shot_palette, static_cast<std::uint8_t>(start[3] >> 8));
    // The task's words 8 and 10 replace the position just taken from the table, so whoever creates
    // the task decides where the ship appears.
    word_set(rec, pr::pos_long, arcade_word_read(task, 8));
    word_set(rec, pr::pos_short, arcade_word_read(task, 10));

#if EMBER_EDITION
    const std::uint16_t* bounds = player_spawn_table;
    const std::uint16_t* speed_table = player_spawn_table_2;
#else
    const std::uint16_t* bounds = ivory_crown_active() ? ivory_crown_ship_bounds : player_spawn_table;
    const std::uint16_t* speed_table = ivory_crown_active() ? ivory_crown_ship_speeds : player_spawn_table_2;
#endif
    // The bounds table has four words per ship type: a two-word sprite code, then the box's up and
    // down extents.
    const std::size_t t = type == 0 ? 0 : 4;
    word_set(rec, pr::sprite, bounds[t]);
    word_set(rec, pr::sprite + 2, bounds[t + 1]);
    word_set(rec, pr::box_up, bounds[t + 2]);
    word_set(rec, pr::box_down, bounds[t + 3]);
    // The row runs from 0 to 5. Index 6, type 1 with style 4, is row 3, which takes speed word 3
    // and volley words 6 and 7.
    const std::size_t row = player_ship_index(rec) / 2;
    const std::uint16_t speeds = speed_table[row];
    // The high byte is the normal speed and also the current one; the low byte is the speed for
    // firing the laser.
    byte_set(rec, pr::speed, static_cast<std::uint8_t>(speeds >> 8));
    byte_set(rec, pr::normal_speed, static_cast<std::uint8_t>(speeds >> 8));
    byte_set(rec, pr::laser_speed, static_cast<std::uint8_t>(speeds));
    const std::uint16_t volley = player_spawn_table_3[2 * row], option_volley = player_spawn_table_3[2 * row + 1];
    byte_set(rec, pr::volley_base, static_cast<std::uint8_t>(volley));
    byte_set(rec, pr::volley_interval, static_cast<std::uint8_t>(volley >> 8));
    byte_set(rec, pr::option_volley_base, static_cast<std::uint8_t>(option_volley));
    byte_set(rec, pr::option_volley_interval, static_cast<std::uint8_t>(option_volley >> 8));

    reg_a6 = rec;
    reg_a5 = task;
    player_sprite_update();
}

// ---- Update ----

namespace {

// Moves the roll by 4 on one call in three: a step sets the delay to 2, and the next two calls
// just count it down. The sign of limit gives the direction. The stop is a test for equality, so
// the limits must be multiples of 4, like the roll.
void roll_toward(std::uint8_t* rec, std::int16_t limit) {
    const std::int16_t roll = sword(rec, pr::roll);
    if (roll == limit) return;
    const std::uint16_t delay = word(rec, pr::roll_delay);
    if (delay != 0) {
        word_set(rec, pr::roll_delay, static_cast<std::uint16_t>(delay - 1));
        return;
    }
    word_set(rec, pr::roll_delay, 2);
    word_set(rec, pr::roll, static_cast<std::uint16_t>(roll + (limit < 0 ? -4 : 4)));
}

// Levels out by 4 per call without a delay, so a full roll of 32 is gone in 8 calls. Both tests
// use the value read at the start, so a step from -4 to 0 is not followed by a second one.
void roll_return(std::uint8_t* rec) {
    const std::int16_t roll = sword(rec, pr::roll);
    if (roll < 0) word_set(rec, pr::roll, static_cast<std::uint16_t>(roll + 4));
    if (roll > 0) word_set(rec, pr::roll, static_cast<std::uint16_t>(roll - 4));
}

void side_limit_reached(std::uint8_t* rec, std::uint16_t& x, std::uint16_t limit) {
    // Reduces the recorded movement to what was really travelled. A move of -50 that ended at x =
    // 10 with the limit at 30 becomes -50 - 10 + 30 = -30.
    word_set(rec, pr::moved_short, static_cast<std::uint16_t>(word(rec, pr::moved_short) - x + limit));
    x = limit;
    reg_a6 = rec;
    side_scroll_follow_at_limit();
}

// The fly-out of the stage clear. out: true when the update goes on to the sprite tail.
void stage_clear_frame(std::uint8_t* rec, const SideState& s) {
    // The flag makes this block run once per stage clear; player_update drops it again when it
    // handles PLAYER_SPEED_RESET. It ends a running bomb by zeroing the first word of the header
    // and of each part, and stops any volley in progress.
    if (!(flags(rec) & PLAYER_FLY_OUT_DONE)) {
        flags_or(rec, PLAYER_FLY_OUT_DONE);
        g_bomb_entities[0] = 0;
        for (std::size_t part = 1; part < BOMB_PART_COUNT; ++part) g_bomb_entities[part * BOMB_PART_BYTES / 2] = 0;
        flags_clear(rec, PLAYER_BOMBER | PLAYER_RECOIL);
        byte_set(rec, pr::invincible, 1);
        byte_set(rec, pr::volley_steps, 0);
        byte_set(rec, pr::volley_timer, 0);
        byte_set(rec, pr::option_volley_steps, 0);
        byte_set(rec, pr::option_volley_timer, 0);
    }
    // Hits are thrown away on each frame of the clear, so none is left to destroy the ship when
    // normal updates resume.
    flags_clear(rec, PLAYER_HIT);
    if (g_players_hidden) {
        word_set(rec, pr::pos_long, 0x0C00);
        word_set(rec, pr::pos_short, s.side == 0 ? 0x0E00 : 0x2A00);
    }
}

// Takes 2 from the counter and the matching amount from the value. Normally 44 is twice the 22 per
// count that player_spawn_power_setup uses: counter 10 and value 220 become 8 and 176. A counter
// of 1 or less empties both. A suspended maximum costs nothing, so this must run before bomb_start
// sets PLAYER_MAXIMUM_SUSPENDED.
void maximum_bomb_cost(std::uint8_t* rec, const SideState& s) {
    if (flags(rec) & PLAYER_MAXIMUM_SUSPENDED) return;
    const std::uint16_t value = word(s.maximum(), mr::value);
    if (value == 0) return;
    const std::uint16_t counter = word(s.maximum(), mr::counter);
    const std::uint16_t cost = ivory_crown_active() ? 154 : 44;
    if (counter <= 1) {
        word_set(s.maximum(), mr::value, 0);
        word_set(s.maximum(), mr::counter, 0);
    } else {
        word_set(s.maximum(), mr::value, static_cast<std::uint16_t>(value - cost));
        word_set(s.maximum(), mr::counter, static_cast<std::uint16_t>(counter - 2));
    }
    maximum_digits_update(s.maximum());
}

// Needs at least one stock, since stock - 1 is used as an index. It cancels bullets, ends the
// laser and marks the hyper as in effect, but it does not touch the stock count, hyper_active or
// the hyper level.
void hyper_start(std::uint8_t* rec, const SideState& s) {
    g_bullet_cancel = static_cast<std::uint16_t>(g_bullet_cancel + 8);
    // The stock has no upper bound where it is taken; the table holds five.
    const std::size_t stock = std::min<std::size_t>(s.hyper_items, 5);
    g_bullet_cancel_kind = static_cast<std::uint16_t>(s.hyper_cancel_kinds[stock - 1]);
    reg_a0 = s.options();
    // The laser is stopped before PLAYER_HYPER is set, so its ordinary stop sound plays and not
    // the hyper one.
    s.laser_stop();
    s.hyper_in_effect = 1;
    flags_or(rec, PLAYER_HYPER);
    sfx_misc_2();
    s.bullet_cancel();
    g_slowdown_forced_frames = 20;
    byte_set(rec, pr::invincible, 2);
    // The bomb stock is drawn unless a maximum counter is running.
    if ((flags(rec) & PLAYER_MAXIMUM_SUSPENDED) || word(s.maximum(), mr::value) == 0) bomb_stock_draw_side(s.side, rec);
}

// Spends one bomb, settles what the bomb costs the hyper, the chain and the maximum, and then
// splits into a laser bomb or a normal one, depending on whether the laser is firing. The caller
// has already checked that there is a bomb and that no other is active.
void bomb_start(std::uint8_t* rec, const SideState& s) {
    g_slowdown_loop2_allowed = 1;
    const std::uint8_t stock = static_cast<std::uint8_t>(byte(rec, pr::bomb_stock) - 1);
    byte_set(rec, pr::bomb_stock, stock);
    if (stock == 0) s.hyper_items_update();
    s.stage_bomb_used = 1;
    if (s.bombs_used < 99) ++s.bombs_used;
    if (s.hyper_active) {
        // Bombing out of a hyper ends it and takes 3 from the total, stopping at 0: 5 becomes 2,
        // and 2 becomes 0.
        s.hyper_end();
        s.hyper_total = s.hyper_total <= 2 ? 0 : static_cast<std::uint16_t>(s.hyper_total - 3);
    }
    if (s.combo_timer != 0) s.combo_at_bomb = 1;
    maximum_bomb_cost(rec, s);
    bomb_stock_draw_side(s.side, rec);
    // Set after the cost is taken, because maximum_bomb_cost does nothing once the maximum is
    // suspended.
    flags_or(rec, PLAYER_MAXIMUM_SUSPENDED | PLAYER_BOMBER);

    std::uint8_t* const header = as_bytes(g_bomb_entities);
    // Bit 15 marks the bomb as active, and player_update tests it to refuse a second one. 0x80
    // marks player 2, and the ship type is added below: player 2 with type 0 writes 0x8080.
    word_set(header, 0, static_cast<std::uint16_t>(0x8000 + (s.side == 0 ? 0 : 0x80) + word(rec, pr::ship_type)));
    word_set(header, 2, word(rec, pr::pos_long));
    word_set(header, 4, word(rec, pr::pos_short));
    // 255 is the value player_update does not count down, so the protection lasts until other code
    // replaces it.
    byte_set(rec, pr::invincible, 255);

    if (byte(rec, pr::laser_firing) != 0) {
        bomb_palette_load_second();
        flags_or(rec, PLAYER_RECOIL);
        word_set(rec, pr::barrier_reload, 0x0101);
        word_set(rec, pr::shield_frame, 12);
        word_set(header, 0, word(header, 0) | 1);
        g_laser_bomb_impact_frame = 0;
        // The recoil index falls by 2 per update, so 46 gives 23 recoil steps, starting at table
        // entry 23 and ending at entry 1.
        word_set(rec, pr::recoil_index, 46);
        reg_a6 = rec;
        s.laser_clear();
        word_set(s.options(), 56, 38);
        word_set(s.options(), 86, 8);
        s.laser_bomb_active = 1;
        bullet_cancel_begin();
    } else {
        bomb_palette_load_first();
        // A normal bomb makes the ship faster by 6. The normal speed comes back when player_update
        // handles PLAYER_SPEED_RESET.
        byte_set(rec, pr::speed, static_cast<std::uint8_t>(byte(rec, pr::speed) + 6));
        word_set(rec, pr::barrier_reload, 0);
        word_set(rec, pr::shield_frame, 60);
    }
    std::uint8_t* const other = s.other_record();
    // The partner gets the same barrier and the same lasting invincibility, but only while in
    // play, so a record without a ship is not changed.
    if (flags(other) & PLAYER_IN_PLAY) {
        byte_set(other, pr::invincible, 255);
        word_set(other, pr::barrier_reload, word(rec, pr::barrier_reload));
        word_set(other, pr::shield_frame, word(rec, pr::shield_frame));
    }
}

void volley_fire(std::uint8_t* rec, std::uint8_t* task) {
    reg_a6 = rec;
    reg_a5 = task;
    player_volley_step();
}

// A press starts a volley with a number of follow-up steps, and updates without a press work those
// steps off by timer. The shot palette is chosen before the laser check, so it follows the hyper
// flag even while the laser fires.
void shot_button(std::uint8_t* rec, std::uint8_t* task) {
    const bool hyper = (flags(rec) & PLAYER_HYPER) != 0;
    byte_set(rec, pr::shot_palette, byte(rec, hyper ? pr::hyper_palette : pr::normal_palette));
    if (byte(rec, pr::laser_firing) != 0) return;
    if (byte(rec, pr::pressed) & 0x10) {
        byte_set(rec, pr::fire_pressed, 1);
        // Powers 0 and 2 add no steps, 4 and 6 add 2, and 8 adds 4, which equals the extra of a
        // hyper.
        const std::uint8_t extra = hyper ? 4 : static_cast<std::uint8_t>((word(rec, pr::shot_power) / 2) & 6);
        byte_set(rec, pr::volley_steps, static_cast<std::uint8_t>(byte(rec, pr::volley_base) + extra));
        const std::uint16_t f = flags(rec);
        // A press made by the rapid-fire code fires one volley and leaves no steps, as the next
        // volley comes from the next made press.
        if (f & PLAYER_RAPID_PRESS) {
            flags_clear(rec, PLAYER_RAPID_PRESS);
            flags_or(rec, PLAYER_VOLLEY_FIRED);
            byte_set(rec, pr::volley_steps, 0);
            volley_fire(rec, task);
        } else if (f & PLAYER_VOLLEY_FIRED) {
            // A press right after a timed volley does not fire at once: a timer of 1 runs out on
            // the next update without a press, which keeps two volleys from falling on
            // neighbouring updates.
            flags_clear(rec, PLAYER_VOLLEY_FIRED);
            byte_set(rec, pr::volley_timer, 1);
        } else {
            volley_fire(rec, task);
        }
        return;
    }
    flags_clear(rec, PLAYER_VOLLEY_FIRED | PLAYER_RAPID_TOGGLE);
    byte_set(rec, pr::fire_pressed, 0);
    const std::uint8_t steps = byte(rec, pr::volley_steps);
    if (steps == 0) return;
    const std::uint8_t timer = static_cast<std::uint8_t>(byte(rec, pr::volley_timer) - 1);
    byte_set(rec, pr::volley_timer, timer);
    if (timer != 0) return;
    byte_set(rec, pr::volley_steps, static_cast<std::uint8_t>(steps - 1));
    // The two flags tell the next update that a volley has just gone out: one delays a new press,
    // the other makes rapid fire skip a turn.
    flags_or(rec, PLAYER_VOLLEY_FIRED | PLAYER_RAPID_TOGGLE);
    volley_fire(rec, task);
}

}  // namespace

// One frame of a ship, taken in order: loss, stage clear, invincibility and hits, input, movement,
// recoil, rapid fire, bomb or hyper, shots, sprite. Position is worked out in y and x and stored
// once after the clamps. reg_a5 and reg_a6 are loaded again before routines that use them, as the
// calls in between may change registers.
void player_update() {
    std::uint8_t* const task = reg_a5;
    std::uint8_t* const rec = reg_a6;
    const SideState& s = side_of_record(rec);
    byte_set(rec, pr::side, arcade_byte_read(task, 6));

    if (flags(rec) & PLAYER_DESTROYED_FLAG) {
        player_destroyed_update();
        return;
    }
    if (g_players_stage_clear) {
        stage_clear_frame(rec, s);
    } else {
        // A one-time request, cleared when seen. It ends the stage-clear state and undoes a bomb's
        // speed gain. It survives a loss, because both loss routines keep this flag.
        if (flags(rec) & PLAYER_SPEED_RESET) {
            flags_clear(rec, PLAYER_SPEED_RESET);
            if (g_game_mode == 2) player_displays_reset();
            flags_clear(rec, PLAYER_FLY_OUT_DONE);
            byte_set(rec, pr::speed, byte(rec, pr::normal_speed));
        }
        // Any non-zero value discards the hit flag. The count falls only on frames where the game
        // ran, so a slowed-down frame does not use up protection, and 255 holds.
        const std::uint8_t invincible = byte(rec, pr::invincible);
        if (invincible != 0) {
            flags_clear(rec, PLAYER_HIT);
            if (invincible != 255 && g_game_frame_ran) byte_set(rec, pr::invincible, static_cast<std::uint8_t>(invincible - 1));
        } else {
            const bool hit = (flags(rec) & PLAYER_HIT) != 0;
            flags_clear(rec, PLAYER_HIT);
            byte_set(rec, pr::colour, byte(rec, pr::side_value));  // the colour word's low byte
            if (hit) {
                reg_a6 = rec;
                reg_a5 = task;
                player_destroyed_begin();
                return;
            }
        }

        flags_clear(rec, PLAYER_MOVED_SIDEWAYS);
        if (const std::uint8_t delay = byte(rec, pr::shot_sound_delay); delay != 0)
            byte_set(rec, pr::shot_sound_delay, static_cast<std::uint8_t>(delay - 1));

        if (s.side == 0) {
            input_get_p1_held();
            // Both input routines answer in reg_d0, so the held buttons are copied out before the
            // second call replaces them.
            const std::uint8_t held = reg_b(reg_d0);
            input_get_p1_pressed();
            byte_set(rec, pr::held, held);
        } else {
            input_get_p2_held();
            const std::uint8_t held = reg_b(reg_d0);
            input_get_p2_pressed();
            byte_set(rec, pr::held, held);
        }
        byte_set(rec, pr::pressed, reg_b(reg_d0));
        word_set(rec, pr::moved_long, 0);
        word_set(rec, pr::moved_short, 0);
        // Keeps the four direction bits and removes the buttons, so the ship can still be steered
        // but cannot fire or bomb, and it cannot be hit.
        if (g_player_shots_disabled) {
            byte_set(rec, pr::pressed, byte(rec, pr::pressed) & 0x0F);
            byte_set(rec, pr::held, byte(rec, pr::held) & 0x0F);
            byte_set(rec, pr::invincible, 255);
        }
        const std::uint8_t held = byte(rec, pr::held);
        // The index is the direction bits with bit 0 inverted, so no direction reads entry 1. An
        // entry that is negative as a signed byte means no movement.
        byte_set(rec, pr::direction, player_update_table[(held & 0x0F) ^ 1]);

        std::uint16_t y, x;
        if (static_cast<std::int8_t>(byte(rec, pr::direction)) >= 0) {
            reg_a6 = rec;
            // Returns the step in reg_d2 for the long axis and reg_d3 for the short axis. The
            // position is read after the call, and the clamps below treat it as already moved.
            entity_velocity();
            word_set(rec, pr::last_step_short, reg_w(reg_d3));
            word_set(rec, pr::moved_long, reg_w(reg_d2));
            word_set(rec, pr::moved_short, reg_w(reg_d3));
            y = word(rec, pr::pos_long);
            x = word(rec, pr::pos_short);
            if (held & 0x04) {
                flags_or(rec, PLAYER_MOVED_SIDEWAYS);
                roll_toward(rec, -32);
                // The test includes the limit itself: a ship resting on the edge is not moved, but
                // side_scroll_follow_at_limit still runs while the stick is held outward.
                if (static_cast<std::int16_t>(x) <= static_cast<std::int16_t>(PLAYER_SHORT_MIN))
                    side_limit_reached(rec, x, PLAYER_SHORT_MIN);
            } else if (held & 0x08) {
                flags_or(rec, PLAYER_MOVED_SIDEWAYS);
                roll_toward(rec, 32);
                if (static_cast<std::int16_t>(x) >= static_cast<std::int16_t>(PLAYER_SHORT_MAX))
                    side_limit_reached(rec, x, PLAYER_SHORT_MAX);
            } else {
                roll_return(rec);
            }
            // The long axis has no scroll to follow, so it is only clamped, with the recorded
            // movement shortened by the same amount.
            if (held & 0x01) {
                if (static_cast<std::int16_t>(y) > static_cast<std::int16_t>(PLAYER_LONG_MAX)) {
                    word_set(rec, pr::moved_long, static_cast<std::uint16_t>(word(rec, pr::moved_long) - y + PLAYER_LONG_MAX));
                    y = PLAYER_LONG_MAX;
                }
            } else if (held & 0x02) {
                if (static_cast<std::int16_t>(y) < static_cast<std::int16_t>(PLAYER_LONG_MIN)) {
                    word_set(rec, pr::moved_long, static_cast<std::uint16_t>(word(rec, pr::moved_long) - y + PLAYER_LONG_MIN));
                    y = PLAYER_LONG_MIN;
                }
            }
        } else {
            roll_return(rec);
            y = word(rec, pr::pos_long);
            x = word(rec, pr::pos_short);
        }

        // Works through the recoil table from its last entry while the index lasts, changing the
        // offset and not the position. While a laser bomb has something in
        // g_laser_bomb_hit_entity, the ship itself is also pushed back by 0x48 per update, so the
        // lower limit has to be checked again here.
        if (flags(rec) & PLAYER_RECOIL) {
            const std::uint16_t index = word(rec, pr::recoil_index);
            if (index != 0) {
                const std::int16_t v = player_update_table_2[std::min<std::size_t>(index / 2, 23)];
                word_set(rec, pr::offset_long, static_cast<std::uint16_t>(word(rec, pr::offset_long) - v));
                word_set(rec, pr::recoil_index, static_cast<std::uint16_t>(index - 2));
                word_set(rec, pr::last_recoil, static_cast<std::uint16_t>(v));
            }
            if (g_laser_bomb_hit_entity != 0) {
                y = static_cast<std::uint16_t>(y - 0x48);
                word_set(rec, pr::moved_long, static_cast<std::uint16_t>(word(rec, pr::moved_long) - 0x48));
            }
            if (static_cast<std::int16_t>(y) < static_cast<std::int16_t>(PLAYER_LONG_MIN)) {
                word_set(rec, pr::moved_long, static_cast<std::uint16_t>(word(rec, pr::moved_long) + PLAYER_LONG_MIN - y));
                y = PLAYER_LONG_MIN;
            }
        }

        word_set(rec, pr::pos_long, y);
        word_set(rec, pr::pos_short, x);
        // With one player, a ship that is not steered sideways is shifted against the side scroll,
        // which keeps its place relative to the background. This comes after the clamps and works
        // on the stored position.
        if (g_two_player_game == 0 && !(flags(rec) & PLAYER_MOVED_SIDEWAYS))
            word_set(rec, pr::pos_short, static_cast<std::uint16_t>(x - g_side_scroll_step));

        // Turns a held rapid-fire button into single presses. One update sets bit 0x10 and
        // shot_button fires once and sets fire_pressed; on the next, fire_pressed skips this block
        // and shot_button clears both marks, so a press is made on every second update. The real
        // press bit is removed first so that the two do not mix.
        if (g_setting_rapid_fire && (byte(rec, pr::held) & 0x40) && byte(rec, pr::fire_pressed) == 0) {
            flags_clear(rec, PLAYER_RAPID_PRESS);
            byte_set(rec, pr::pressed, byte(rec, pr::pressed) & ~0x10);
            arcade_word_write(s.options(), 0, arcade_word_read(s.options(), 0) & ~0x0008);
            if (flags(rec) & PLAYER_RAPID_TOGGLE) {
                flags_clear(rec, PLAYER_RAPID_TOGGLE);
            } else {
                flags_or(rec, PLAYER_RAPID_TOGGLE | PLAYER_RAPID_PRESS);
                arcade_word_write(s.options(), 0, arcade_word_read(s.options(), 0) | 0x0008);
                byte_set(rec, pr::pressed, byte(rec, pr::pressed) | 0x10);
            }
        }

        bool bombed = false;
        if (g_scroll_line > 3) {
            // Ivory Crown needs a new press of the button; otherwise holding it is enough, so a
            // bomb or hyper starts as soon as the conditions allow.
            const bool button = ivory_crown_active() ? (byte(rec, pr::pressed) & 0x20) != 0
                                                     : (byte(rec, pr::held) & 0x20) != 0;
            if (button) {
                // A hyper stock goes before bombs: the button cannot spend a bomb while one is
                // held.
                if (s.hyper_items != 0) {
                    hyper_start(rec, s);
                } else if (byte(rec, pr::bomb_stock) != 0 && s.hyper_effect_flag == 0 &&
                           !(g_bomb_entities[0] & 0x8000)) {
                    bomb_start(rec, s);
                    bombed = true;
                }
            }
        }
        // The update that starts a bomb fires no shot. One that starts a hyper still does.
        if (!bombed) shot_button(rec, task);
    }
    reg_a6 = rec;
    reg_a5 = task;
    player_sprite_update();
}

// ---- Loss ----

void player_destroyed_begin() {
    // Called with reg_a6 = record and reg_a5 = task, both given back at the end. It settles
    // everything the loss costs, drops items at the ship, and then leaves the record in the
    // destroyed state, so that the next player_update goes to player_destroyed_update.
    std::uint8_t* const rec = reg_a6;
    std::uint8_t* const task = reg_a5;
    const SideState& s = side_of_record(rec);

    side_scroll_reset();
    if (!(flags(rec) & PLAYER_MAXIMUM_SUSPENDED)) bomb_stock_draw_side(s.side, rec);
    sfx_player_explosion();
    g_slowdown_loop2_allowed = 1;
    s.vibration_start(200, 40);
    reg_a6 = rec;
    // Runs while the record still has its hyper flag, so a ship lost in a hyper plays the hyper
    // laser's stop sound.
    s.laser_clear();

    s.stage_misses = static_cast<std::uint16_t>(s.stage_misses + 2);
    // player_task_body passes these two marks to the next player_spawn, which then keeps the
    // reduced powers and does not start afresh.
    s.missed = 1;
    s.past_first_ship = 1;
    s.stage_counts_reset();
    s.hyper_gauge_bonus_add();
    s.hyper_gauge_check_full();

    s.maximum_delay = 8;
    s.maximum_delay_reset = 8;
    s.maximum_level = 0;

    // Copied before hyper_end runs, since player_destroyed_update needs to know later whether the
    // ship fell during a hyper.
    s.died_in_hyper = s.hyper_active;
    s.hyper_end();
    // The total falls to a quarter, rounded down: 15 becomes 3.
    s.hyper_total = static_cast<std::uint16_t>(s.hyper_total >> 2);
    if (s.hyper_items != 0) {
        s.hyper_items = 0;
        s.hyper_count_put();
    }
    // On the last ship the gauge and pending items go too; with ships left they carry over to the
    // next one.
    if (s.lives == 0) hyper_state_clear(s);

    word_set(rec, pr::shield_frame, s.side == 0 ? 2 : 3);
    s.maximum_level_show();

    // The items the loss drops at the ship.
    auto drop = [&](std::uint16_t code, std::uint16_t count) {
        for (std::uint16_t i = 0; i < count; ++i) {
            // Both registers are loaded for each item, because item_spawn takes its inputs there
            // and may change them.
            reg_a6 = rec;
            reg_set_w(reg_d0, code);
            item_spawn();
        }
    };
    const bool unlimited_simulation =
        g_simulation_active && arcade_word_read(g_sim_menu_options, SIM_MENU_SHIP_STOCK) == SIMULATION_UNLIMITED_SHIPS;
    if constexpr (edition::ember) {
        const std::uint16_t items = replay_header_word(REPLAY_HEADER_SIM_POWER_ITEMS);
        if (g_simulation_active) {
            if (items == 0) {
                // The count is used before it is raised, so from 0 the first loss drops nothing,
                // the second one item and the third two. A non-zero setting in the other branch
                // drops a fixed number, the setting less 1.
                drop(0, s.death_count);
                ++s.death_count;
            } else {
                drop(0, static_cast<std::uint16_t>(items - 1));
            }
        } else if (s.lives == 0) {
            // The last ship drops a single item of code 4 in place of power items.
            drop(4, 1);
        } else if (s.continued) {
            drop(0, 3);
        } else {
            drop(0, s.death_count);
            ++s.death_count;
        }
    } else if (s.lives == 0 && !unlimited_simulation) {
        drop(4, 1);
    } else if (!g_simulation_active && s.continued) {
        drop(0, 3);
    } else {
        // Practice runs also come here, even with no lives left if the ship stock is unlimited,
        // and use the count seeded by simulation_hyper_rules.
        drop(0, s.death_count);
        ++s.death_count;
    }

    // Replaces the whole flag word, so in play, hyper, hit and volley marks all go at once. Code
    // that checks PLAYER_IN_PLAY, such as the hyper marks, skips the side from here on.
    flags_set(rec, static_cast<std::uint16_t>((flags(rec) & PLAYER_SPEED_RESET) | PLAYER_DESTROYED_FLAG));
    word_set(rec, pr::ship_frames_left, 6);
    // The cursor is a packed address into the table of links, one link per explosion frame.
    arcade_long_write(rec, pr::explosion_cursor, pc_arcade_address_encode(D_00255EE0.data()));
    reg_a6 = rec;
    reg_a5 = task;
}

namespace {

// Powers move in steps of 2, and the test keeps the unsigned value from wrapping below 0.
std::uint16_t step_down(std::uint16_t power) { return power >= 2 ? static_cast<std::uint16_t>(power - 2) : 0; }

}  // namespace

// Runs in three phases: step through the explosion frames, wait, then build the next ship's
// starting values and end the task. The record is not freed; it carries those values to the next
// spawn.
void player_destroyed_update() {
    std::uint8_t* const rec = reg_a6;
    const SideState& s = side_of_record(rec);
    if (!(flags(rec) & PLAYER_EXPLOSION_DONE)) {
        // Looks at the next link before moving. A link whose upper word is negative ends the
        // table, so the cursor stays on the last real frame.
        const std::uint32_t next = arcade_long_read(rec, pr::explosion_cursor) + 4;
        const auto* entry = static_cast<const std::uint8_t*>(pc_arcade_address_decode(next));
        if (static_cast<std::int16_t>(arcade_word_read(entry, 0)) >= 0) {
            arcade_long_write(rec, pr::explosion_cursor, next);
            return;
        }
        flags_or(rec, PLAYER_EXPLOSION_DONE);
        // The wait starts in this same call: 32 becomes 31 at once, and the ship is finished on
        // the call that reaches -1, the 33rd.
        word_set(rec, pr::explosion_wait, 32);
    }
    const std::int16_t wait = static_cast<std::int16_t>(sword(rec, pr::explosion_wait) - 1);
    word_set(rec, pr::explosion_wait, static_cast<std::uint16_t>(wait));
    if (wait >= 0) return;

    const std::uint16_t style = word(rec, pr::power_style);
    const std::uint16_t shot = word(rec, pr::shot_power), laser = word(rec, pr::laser_power);
    // Decides which powers survive. With shot and laser at 8, style 2 leaves 6 and 0, style 4
    // leaves 0 and 6, and other styles 6 and 6. In the second loop of Ivory Crown, styles 2 and 4
    // also lower both by one step.
    const bool second_loop_rules = ivory_crown_active() && g_loop != 0;
    std::uint16_t next_shot, next_laser;
    if (style == 2 && !second_loop_rules) {
        next_shot = step_down(shot);
        next_laser = 0;
    } else if (style == 4 && !second_loop_rules) {
        next_shot = 0;
        next_laser = step_down(laser);
    } else if (style == 4) {
        next_shot = step_down(shot);
        next_laser = step_down(laser);
    } else if (style == 2) {
        // Here a ship with no laser power left loses its shot power completely; with laser power
        // left both go down by 2.
        next_shot = laser == 0 ? 0 : step_down(shot);
        next_laser = step_down(laser);
    } else {
        next_shot = ivory_crown_active() && laser == 0 ? 0 : step_down(shot);
        next_laser = step_down(laser);
    }
    std::uint8_t capacity = byte(rec, pr::bomb_capacity);
    // Each loss adds one bomb slot, up to twice the style's starting capacity, unless the ship
    // fell during a hyper.
    if (s.died_in_hyper == 0 && capacity < 2 * start_capacity_of(rec)) ++capacity;

    const std::uint16_t kept = flags(rec) & PLAYER_SPEED_RESET;
    // Everything needed later was read above, because this wipes the fields. The ship type is not
    // written back: player_task_body sets it again from the side's global. The bomb stock stays 0
    // until the spawn fills it.
    std::memset(rec, 0, pr::fields_end);
    flags_set(rec, kept);
    word_set(rec, pr::power_style, style);
    word_set(rec, pr::shot_power, next_shot);
    word_set(rec, pr::laser_power, next_laser);
    byte_set(rec, pr::bomb_capacity, capacity);

    std::uint8_t* const task = reg_a5;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(s.side));
    player_slot_request_destroyed();
    // The request goes through the register file, so the task pointer is restored before the task
    // ends itself.
    reg_a5 = task;
    task_stop_self();
}

// ---- New game, stage clear, ending ----

void players_clear() {
    // Clears records, options, lasers, bomb, afterimages and the per-side counters for a new game.
    // Lives, ship choice and the hyper stock and gauge are not touched here; hyper_state_clear
    // handles the hyper values.
    std::memset(g_player_records, 0, sizeof g_player_records);
    std::memset(g_p1_options, 0, sizeof g_p1_options);
    std::memset(g_p2_options, 0, sizeof g_p2_options);
    std::memset(D_0029E390, 0, sizeof D_0029E390);
    std::memset(D_0029EA50, 0, sizeof D_0029EA50);
    std::memset(g_p1_laser_entities, 0, sizeof g_p1_laser_entities);
    std::memset(g_p2_laser_entities, 0, sizeof g_p2_laser_entities);
    std::memset(g_p1_laser_segments, 0, sizeof g_p1_laser_segments);
    std::memset(g_p2_laser_segments, 0, sizeof g_p2_laser_segments);
    std::memset(D_0029D730, 0, sizeof D_0029D730);
    std::memset(D_0029D710, 0, sizeof D_0029D710);
    std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
    g_laser_bomb_impact_frame = 0;
    g_p1_weapon_level_data = g_p1_option_level_data = ArcadeLong{0, 0};
    g_p2_weapon_level_data = g_p2_option_level_data = ArcadeLong{0, 0};
    std::memset(g_player_afterimages, 0, sizeof g_player_afterimages);
    for (int side = 0; side < 2; ++side) {
        const SideState& s = side_state(side);
        s.maximum_level = s.maximum_delay = s.maximum_delay_reset = 0;
        s.missed = s.past_first_ship = s.continued = s.death_count = 0;
        s.stage_misses = s.bombs_used = s.stage_bomb_used = s.died_in_hyper = 0;
        s.laser_bomb_active = 0;
        // Zero is not a working state for the ready mark. maximum_display_reset or
        // hyper_ready_displays_reset must set 257 and 3120 before it is animated.
        s.hyper_ready_delay = 0;
        s.hyper_ready_sprite = ArcadeLong{0, 0};
    }
    g_p1_laser_stop_y = g_p2_laser_stop_y = 0;
    g_p1_loop2_extend_ok = g_p2_loop2_extend_ok = 0;
    g_hyper_bullet_speed = 0;
    g_laser_bomb_hit_entity = 0;
    g_laser_bomb_hit_position = 0;
    g_bomb_afterglow_timer = 0;
    g_player_shot_count = 0;
    g_player_laser_count = 0;
    g_player_shots_disabled = 0;
    g_players_hidden = 0;
    g_players_stage_clear = 0;
}

namespace {

void stage_clear_reward(const SideState& s) {
    // The registers are captured on entry and restored at the end, so the display and sound calls
    // in between do not show to the caller.
    const ShipRegisterImage kept;
    bool reward;
#if EMBER_EDITION
    // The second edition: only the first round rewards; the extend sound plays until the reward
    // that enters the last stage, and never for a side already at 20 lives.
    if (ember_D_00290DC0 != 0) {
        reward = false;
    } else if (g_game_mode == 2) {
        reward = true;
    } else {
        // From the second loop on, one clean count is enough: no miss, or no bomb used.
        reward = g_loop != 0 && (s.stage_misses == 0 || s.stage_bomb_used == 0);
    }
    if (reward && s.lives != 20) {
        ++s.lives;
        s.lives_put();
        if (ember_D_00290850 == 0) {
            // The latch is set on stage 4 just before the sound, so that reward is still heard and
            // later ones are silent.
            if (g_stage == 4) ember_D_00290850 = 1;
            sfx_extend();
        }
    }
#else
    if (g_game_mode == 2) {
        reward = true;
    } else if (g_loop == 0) {
        reward = false;
    } else if (ivory_crown_active()) {
        // Ivory Crown is stricter: the stage without a miss, no continue used, and no spare lives
        // left.
        reward = s.stage_misses == 0 && s.continued == 0 && s.lives == 0;
    } else {
        reward = s.stage_misses == 0 || s.stage_bomb_used == 0;
    }
    if (reward) {
        // At 20 lives the extra ship is withheld, but the sound below can still play.
        if (s.lives != 20) {
            ++s.lives;
            s.lives_put();
        }
        if (g_bomb_panel_seen == 0 && g_stage <= 3) sfx_extend();
    }
#endif
    kept.restore();
}

}  // namespace

void p1_stage_clear_reward() { stage_clear_reward(side_state(0)); }
void p2_stage_clear_reward() { stage_clear_reward(side_state(1)); }

void p1_hyper_state_clear() { hyper_state_clear(side_state(0)); }
void p2_hyper_state_clear() { hyper_state_clear(side_state(1)); }

namespace {

// Unlike hyper_state_clear this also clears the total, but it leaves the stock count and the hyper
// time as they are.
void hyper_state_clear_for_ending(const SideState& s) {
    s.position_trail[0] = s.position_trail[1] = 0;
    s.hyper_active = 0;
    s.hyper_total = 0;
    s.hyper_gauge = 0;
    s.combo_decay = 0;
    s.hyper_level = 0;
    s.hyper_in_effect = 0;
    s.hyper_items_pending = 0;
    reg_d0 = 0;
}

}  // namespace

void p1_hyper_state_clear_for_ending() { hyper_state_clear_for_ending(side_state(0)); }
void p2_hyper_state_clear_for_ending() { hyper_state_clear_for_ending(side_state(1)); }

// Covers both sides, whether in play or not. The stock itself is kept; gauge, pending items and
// total go back to 0.
void hyper_ready_displays_reset() {
    for (int side = 0; side < 2; ++side) {
        const SideState& s = side_state(side);
        s.hyper_ready_delay = 257;
        s.hyper_ready_sprite = arcade_long_make(3120);
        s.hyper_items_pending = 0;
        s.hyper_gauge = 0;
        s.hyper_total = 0;
    }
}

// ---- Simulation ----

void player_displays_reset() {
    // Takes the record from reg_a6 and gives the registers back at the end. Any hyper is ended and
    // the state cleared first; the stock, gauge and total are set afterwards, since clearing would
    // wipe the stock, the gauge and the pending items.
    const ShipRegisterImage kept;
    std::uint8_t* const rec = reg_a6;
    const SideState& s = side_of_record(rec);
    maximum_display_reset(s);
    s.hyper_end();
    hyper_state_clear(s);
    g_p1_hyper_items = g_p2_hyper_items = 0;
    word_set(rec, pr::shot_power, 8);
    word_set(rec, pr::laser_power, 8);
    // The stock is handed out one by one through hyper_item_take, so the trail, the bomb capacity
    // display and the count display follow. The record is loaded again each time because those
    // calls may change reg_a6.
    for (std::uint16_t i = replay_header_word(REPLAY_HEADER_SIM_HYPER_STOCK); i > 0; --i) {
        reg_a6 = rec;
        s.hyper_item_take();
    }
    flags_clear(rec, PLAYER_HYPER);
    // One item short of the next stock (the second edition's second round starts empty).
    s.hyper_items_pending = 4;
    s.hyper_gauge = 2399;
    s.hyper_total = 15;
#if EMBER_EDITION
    if (ember_D_00290DC0 != 0) s.hyper_items_pending = s.hyper_gauge = 0;
    // The second edition also raises the other side's total and the bullet speeds to the top.
    if (s.side == 0) g_p2_hyper_total = 15;
    g_hyper_bullet_speed = 10;
    g_bullet_speed_bonus = 2;
#endif
    // Twice the starting capacity is the same ceiling that losses can reach in
    // player_destroyed_update.
    const std::uint8_t capacity = static_cast<std::uint8_t>(2 * start_capacity_of(rec));
    byte_set(rec, pr::bomb_capacity, capacity);
    byte_set(rec, pr::bomb_stock, capacity);
    // The maximum is suspended, not started, with value and counter at 0, so it costs nothing and
    // does not make the ready mark blink.
    flags_or(rec, PLAYER_MAXIMUM_SUSPENDED);
    flags_clear(rec, PLAYER_MAXIMUM_STARTED);
    word_set(s.maximum(), mr::value, 0);
    word_set(s.maximum(), mr::counter, 0);
    call_with_side(player_slot_request_bomb_display, s.side);
    kept.restore();
}

// Sets bomb capacity and stock from the practice settings. After a loss it leaves the ship as
// spawned, unless g_start_rule_death asks for the starting rules again.
void player_spawn_power_setup() {
    const ShipRegisterImage kept;
    std::uint8_t* const rec = reg_a6;
    const SideState& s = side_of_record(rec);
    if (s.missed != 0 && g_start_rule_death == 0) {
        kept.restore();
        return;
    }
    const std::uint8_t c = start_capacity_of(rec);
    const std::uint16_t m = replay_header_word(REPLAY_HEADER_SIM_MAX_BOMBS);
    // A setting of 6 means the style's own starting capacity; others mean setting + 1, up to twice
    // the start. With c = 2, settings 0 and 3 give 1 and 4, and 5 also gives 4.
    const std::uint8_t capacity =
        m == 6 ? c : (m < 2u * c ? static_cast<std::uint8_t>(m + 1) : static_cast<std::uint8_t>(2 * c));
    byte_set(rec, pr::bomb_capacity, capacity);
    const std::uint16_t k = replay_header_word(REPLAY_HEADER_SIM_BOMB_STOCK);
    // 7 is not a stock count: it fills the stock and starts the ship with the maximum already
    // running.
    if (k == 7) {
        byte_set(rec, pr::bomb_stock, capacity);
        const std::uint16_t bombs = replay_header_word(REPLAY_HEADER_SIM_MAXIMUM_BOMBS);
        const std::uint16_t level = std::min<std::uint16_t>(replay_header_word(REPLAY_HEADER_SIM_MAXIMUM_LEVEL), 2);
        // The counter lies between 1 and 99 and the value is 22 per count: a setting of 9 gives
        // counter 10 and value 220. It must be stored first, because the next line reads it back.
        word_set(s.maximum(), mr::counter, static_cast<std::uint16_t>(std::min<std::uint16_t>(bombs, 98) + 1));
        word_set(s.maximum(), mr::value, static_cast<std::uint16_t>(22 * word(s.maximum(), mr::counter)));
        flags_clear(rec, PLAYER_MAXIMUM_SUSPENDED);
        flags_or(rec, PLAYER_MAXIMUM_STARTED);
        maximum_digits_update(s.maximum());
        // Levels 0, 1 and 2 are stored as 0, 4 and 8, and their animation delays are 2, 1 and 0,
        // so a higher level animates faster.
        s.maximum_level = static_cast<std::uint16_t>(4 * level);
        s.maximum_level_show();
        s.maximum_delay = s.maximum_delay_reset = static_cast<std::uint16_t>(2 - level);
    } else {
        // A stock setting above the capacity is cut down to it.
        byte_set(rec, pr::bomb_stock, k < capacity ? static_cast<std::uint8_t>(k) : capacity);
    }
    kept.restore();
}
