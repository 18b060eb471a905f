/*
 * Drives one game as a task with three phases: set-up, running and finishing. Set-up prepares the
 * state and pauses; ship_select_apply lifts the pause and restarts the play tasks, which also asks
 * each playing side for its first start. From then on each side moves through its life by a step
 * number in its player slot: a request stores the number, and the next player_slots_update runs
 * the matching routine with reg_a6 pointing at the slot. Steps normally end by setting the number
 * back to 0, and the end-game step moves the task itself to its finishing phase.
 */
#include "game/play/game_task.hpp"

#include <algorithm>
#include <array>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/maximum.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/play/hud.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/table_checks.hpp"

PlayerSlot g_player_slots[PLAYER_SLOT_COUNT];

// The lives links (the last two words of each row) are stored at boot.
constinit std::array<std::uint16_t, PLAYER_SLOT_COUNT * PLAYER_START_WORDS> player_starts =
    slot_placeholders_stamp(std::array<std::uint16_t, PLAYER_SLOT_COUNT * PLAYER_START_WORDS>{
                                0x1000, 0x0E00, 0x1000, 0x0E00, 2, 0, 0, 0,
                                0x1000, 0x2A00, 0x1000, 0x2A00, 3, 1, 0, 0,
                            },
                            {12, 2 * PLAYER_START_WORDS, PLAYER_SLOT_COUNT});

// The settings are not in rising order: setting 0 gives 2 spare ships, while setting 3 gives none
// and setting 4 gives one.
const std::uint16_t D_0024F3A8[SHIP_STOCK_SETTINGS] = {2, 3, 4, 0, 1};

std::uint16_t g_game_flow_paused;
std::uint16_t g_player_start_request;
std::uint16_t g_game_flow_scroll_line;

namespace {

constexpr std::uint16_t TASK_SCORE = 0, TASK_GROUND = 1, TASK_PLAYER_PANEL = 4, TASK_OBJECTS = 5;
constexpr std::uint16_t TASK_JOIN_SELECT = 11, TASK_CONTINUE = 13, TASK_GAME_OVER = 14;
constexpr std::uint16_t SHIP_NOT_PLAYING = 255;
constexpr std::uint16_t STAGE_LAST = 4;
constexpr std::uint16_t BULLET_BLOCK_FRAMES = 120;
// The map line of a first stage that a simulation, a replay or the attract demo starts at.
constexpr std::uint16_t DEMO_START_LINE = 56;
// Where both ships start on a start request: long axis in the high word.
constexpr std::uint32_t P1_START_POSITION = 0x10000E00, P2_START_POSITION = 0x10002A00;
// Phase byte of a continue task that its side has begun to join: it closes its panel and ends.
constexpr std::uint8_t CONTINUE_PHASE_JOINING = 3;
// Game task phases (byte +3 of its slot).
constexpr std::uint8_t GAME_PHASE_RUNNING = 1, GAME_PHASE_FINISHING = 2;

}  // namespace

// The position in this table is the step number, so the order must match PlayerSlotStep. Entry 0
// can stay null because player_slots_update passes over slots whose step is 0.
constexpr std::array<Routine, PLAYER_SLOT_STEP_COUNT> player_slot_steps{{
    nullptr,
    player_slot_next_ship,
    player_slot_out_of_ships,
    player_slot_join_step,
    player_slot_start,
    player_slot_game_over,
    player_slot_set_game_step,
    player_slot_continue_wait,
    player_slot_clear_task_flags,
    player_slot_draw_bombs,
}};

namespace {

constexpr const char* PLAYER_SLOT_STEP_FAULT = "Player slot step without routine";

struct TextPaletteLoad {
    std::uint16_t number;
    ArcadeColor* colours;
};
// The palette number is stored with each entry because the numbers have a gap: 8 is followed by
// 11.
const TextPaletteLoad game_text_palettes[] = {
    {0, text_palette_0.data()}, {1, text_palette_1.data()}, {2, text_palette_2.data()}, {3, text_palette_3.data()},
    {4, text_palette_4.data()}, {5, text_palette_5.data()}, {6, text_palette_6.data()}, {7, text_palette_7.data()},
    {8, text_palette_8.data()}, {11, text_palette_11.data()},
};

// The side of a slot, read as the byte it is.
int slot_side(const PlayerSlot& slot) { return (slot.side & 0xFF) == 0 ? 0 : 1; }
PlayerSlot& slot_of_side(int side) { return g_player_slots[side == 0 ? 0 : 1]; }
// Valid only inside a step routine, after player_slots_update has put the slot's address in
// reg_a6.
PlayerSlot& current_slot() { return *reinterpret_cast<PlayerSlot*>(reg_a6); }

// Returns a reference so that steps can count down or replace the lives word in place.
std::int16_t& lives_of(int side) { return side == 0 ? g_p1_lives : g_p2_lives; }
std::uint16_t ship_type_of(int side) { return side == 0 ? g_p1_ship_type : g_p2_ship_type; }

// Spare ships by the ship-stock setting; a setting out of range (a stored one) counts as the
// last entry.
std::int16_t stock_lives() {
    // A stored setting of 9 is cut to index 4 and gives 1 spare ship, so the table is never read
    // past its end.
    const std::size_t setting = std::min<std::size_t>(g_setting_ship_stock, SHIP_STOCK_SETTINGS - 1);
    return static_cast<std::int16_t>(D_0024F3A8[setting]);
}

// Starts a task of the given type. out: reg_a0 = its slot (or the spare), the id returned.
ArcadeLong start_task(std::uint16_t type) {
    reg_set_w(reg_d0, type);
    task_start();
    return arcade_long_make(reg_d0);
}

// The id is passed by address in reg_a0, which is saved around the request so that a caller still
// using its own slot pointer keeps it.
void stop_task(ArcadeLong& id) {
    std::uint8_t* const kept = reg_a0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&id);
    task_request_stop();
    reg_a0 = kept;
}

// Starts the side's player task into slot +24 with its work bytes.
void start_player_task(PlayerSlot& slot, int side, std::uint8_t loop, std::uint16_t at_long,
                       std::uint16_t at_short) {
    slot.player_task = start_task(slot.task_type);
    // reg_a0 still points at the task just started, so these writes must come before any other
    // task call. Byte +6 is the side, +7 the loop, and words +8 and +10 the position.
    arcade_byte_write(reg_a0, 7, loop);
    arcade_byte_write(reg_a0, 6, static_cast<std::uint8_t>(side));
    arcade_word_write(reg_a0, 8, at_long);
    arcade_word_write(reg_a0, 10, at_short);
}

// Starts a task of type 11 or 13 for the side with work byte +6 = side.
ArcadeLong start_side_task(std::uint16_t type, int side) {
    const ArcadeLong id = start_task(type);
    arcade_byte_write(reg_a0, 6, static_cast<std::uint8_t>(side));
    return id;
}

// Makes the slot idle: player_slots_update passes over it until another request arrives. A step
// that returns without this, and without choosing another step, would run again on the next pass.
void end_step(PlayerSlot& slot) {
    slot.step = 0;
    slot.substate = 0;
}

// Reads the stored ship type, so the choice must be saved before this call, as player_join does
// before it calls join_side.
void palettes_load_for_side(int side) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    reg_set_w(reg_d1, ship_type_of(side));
    ship_palettes_load();
}

void panel_show_for_side(int side) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    player_panel_show_step_8();
}

// The join of a side (player_join and step 3): lives from the stock table, a new player task at
// the start position, the side's HUD and score services, the panel, the count of sides.
void join_side(int side) {
    PlayerSlot& slot = slot_of_side(side);
    // Balances the increment made by player_slot_continue_wait, so the count returns to 0 once
    // each waiting side has joined.
    --g_continue_pending_count;
    lives_of(side) = stock_lives();
    start_player_task(slot, side, 0, slot.start_long, slot.start_short);
    palettes_load_for_side(side);
    if (side == 0) {
        p1_score_digits_grow();
        p1_score_cells_reset_short();
        p1_extend_score_set();
        hud_p1_caption_refresh();
        p1_chain_state_clear();
        hud_p1_hyper_count_put();
        hud_p1_lives_put();
    } else {
        p2_score_digits_grow();
        p2_score_cells_reset_short();
        p2_extend_score_set();
        hud_p2_caption_refresh();
        p2_chain_state_clear();
        hud_p2_hyper_count_put();
        hud_p2_lives_put();
    }
    end_step(slot);
    panel_show_for_side(side);
    // Comes after the new player task id is stored, because the count looks only at those ids. It
    // also sets the enemies running again if the other side was out.
    game_players_count();
}

// Leaves step and substate alone; for a first loop game_state_clear has already zeroed them. Rows
// are eight words apart, so player 2's row begins at word 8.
void player_slots_init() {
    for (std::size_t side = 0; side < PLAYER_SLOT_COUNT; ++side) {
        const std::uint16_t* row = player_starts.data() + side * PLAYER_START_WORDS;
        PlayerSlot& slot = g_player_slots[side];
        slot.unused = {0, 0};
        slot.lives_link = {row[6], row[7]};
        slot.respawn_long = row[0];
        slot.respawn_short = row[1];
        slot.start_long = row[2];
        slot.start_short = row[3];
        slot.task_type = row[4];
        slot.side = row[5];
        slot.player_task = {0, 0};
        slot.join_task = {0, 0};
        slot.continue_task = {0, 0};
    }
    // The score and panel tasks are started here rather than in game_tasks_start, so they live on
    // through restarts and end only when the game-over step stops them.
    g_gauge_task_handle = start_task(TASK_SCORE);
    g_player_panel1_task_handle = start_task(TASK_PLAYER_PANEL);
    arcade_byte_write(reg_a0, 6, 0);
    g_player_panel2_task_handle = start_task(TASK_PLAYER_PANEL);
    arcade_byte_write(reg_a0, 6, 1);
}

// The restart of ship_select_apply: new objects and ground tasks (and, on a start request, new
// ships), the stage signals cleared, one pass of both slots.
void restart(std::uint16_t start_line) {
    // The start line and the start request must be set before the tasks are handled:
    // game_tasks_stop and game_tasks_start both read the request, and the second one clears it.
    // The closing pass over the slots runs the first-start steps just requested, so the ships
    // exist when this returns.
    g_player_shots_disabled = 0;
    g_game_flow_scroll_line = start_line;
    game_tasks_stop();
    game_stage_signals_clear();
    game_tasks_start();
    player_slots_update();
}

}  // namespace

void player_slots_update() {
    // Each slot runs at most one step per pass. A step that selects a follow-up for its own slot
    // therefore sees it run on the next pass, not in this one.
    for (PlayerSlot& slot : g_player_slots) {
        if (slot.step == 0) continue;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&slot);
        reg_d0 = slot.step;
        const Routine step = routine_at(player_slot_steps, slot.step, PLAYER_SLOT_STEP_FAULT);
        if (!step) routine_table_fatal(PLAYER_SLOT_STEP_FAULT, slot.step);
        call_routine(step);
    }
}

void game_task_begin() {
    arcade_byte_write(reg_a5, 3, GAME_PHASE_RUNNING);
    for (const TextPaletteLoad& load : game_text_palettes) {
        reg_set_w(reg_d0, load.number);
        reg_a0 = reinterpret_cast<std::uint8_t*>(load.colours);
        text_palette_load();
    }
    // Until ship_select_apply clears this, game_task runs the slot steps but no timers, rank or
    // continue panels.
    g_game_flow_paused = 1;
    g_player_start_request = 0;
    // A second loop carries on the same game, so only the lives, the continue count and the task
    // ids are reset, while g_loop and the play time survive. The other branch sets g_loop to 0,
    // which agrees with the test further down.
    if (g_loop != 0) {
        g_continue_pending_count = 0;
        g_p1_lives = -1;
        g_p2_lives = -1;
        g_player_panel2_task_handle = {0, 0};
        g_player_panel1_task_handle = {0, 0};
        g_gauge_task_handle = {0, 0};
        g_misc_task_handle = {0, 0};
        g_ground_task_handle = {0, 0};
    } else {
        game_state_clear();
    }
    // The stage comes from the screen that started the game (a replay header among them): it
    // indexes every per-stage table, so a stage past the last one plays the last.
    reg_set_w(reg_d0, std::min(arcade_word_read(reg_a5, 4), STAGE_LAST));
    // Must follow game_state_clear, which would set the stage back to 0.
    game_stage_set();
    stage_clear_state_clear();
    stage_clear_color_orders_shuffle();
    // Pickups, scores and player data start fresh in a first loop only; a second loop keeps what
    // the players have earned.
    if (g_loop == 0) {
        pickups_clear();
        scores_reset();
        score_cells_init();
        players_clear();
    }
    // Has to come after the state is cleared, because it stores the ids of tasks it starts, and
    // clearing would lose them.
    player_slots_init();
    continue_panels_clear();
}

// Phase 0 returns right after set-up, so the first slot pass by this task comes on its next call.
// When a step selects the finishing phase, the current call still runs to its end and the state is
// cleared on the next one.
void game_task() {
    switch (arcade_byte_read(reg_a5, 3)) {
        case 0: game_task_begin(); return;
        case GAME_PHASE_FINISHING:
            game_state_clear();
            task_stop_self();
            return;
        default: break;
    }
    // Stands before the pause test so that requested steps are carried out even while the ship
    // choice is open.
    player_slots_update();
    if (g_game_flow_paused != 0) return;
    // The mask keeps the even values 0 to 14, so the phase changes every second frame and repeats
    // after 16. Frame 21 gives 4.
    g_damage_blink_counter = g_game_frame & 0x0E;
    if (g_enemies_stopped == 0) {
        if (g_bullets_blocked != 0) --g_bullets_blocked;
        if (g_stage_load_state == 0 && g_replay_save_prompt_active == 0) ++g_play_time;
    }
    rank_update();
    continue_panels_update();
    if (g_loop != 0) g_bullet_limit_raised_1 = 1;
}

// Only records the request; the routine runs in the next player_slots_update. A step still pending
// in the slot is replaced, not queued.
void player_slot_request() {
    PlayerSlot& slot = slot_of_side(reg_w(reg_d0) == 0 ? 0 : 1);
    slot.step = reg_w(reg_d1);
    slot.substate = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&slot);
}

void player_join() {
    // The join starts tasks and so overwrites the registers. The arguments are read before that,
    // and the caller's values are put back at the end.
    const RegisterImage saved;
    const int side = reg_w(reg_d2) == 0 ? 0 : 1;
    (side == 0 ? g_p1_ship_type : g_p2_ship_type) = reg_w(reg_d0);
    (side == 0 ? g_p1_power_style : g_p2_power_style) = reg_w(reg_d1);
    join_side(side);
    saved.restore();
}

void ship_select_apply() {
    // The pause flag doubles as a one-time latch: the first call clears it, so a repeated call
    // changes nothing.
    if (g_game_flow_paused == 0) return;
    const RegisterImage saved;
    g_game_flow_paused = 0;
    D_0028E998 = -1;
    D_0028E99C = -1;
    g_p1_ship_type = reg_w(reg_d0);
    g_p1_power_style = reg_w(reg_d1);
    g_p2_ship_type = reg_w(reg_d2);
    g_p2_power_style = reg_w(reg_d3);
    g_player_start_request = reg_w(reg_d4);
    // join_select_choices_init expects both ship types first and then both power styles, unlike
    // the order in which they arrived. Loading from the globals avoids overwriting a register that
    // is still needed.
    reg_d0 = g_p1_ship_type;
    reg_d1 = g_p2_ship_type;
    reg_d2 = g_p1_power_style;
    reg_d3 = g_p2_power_style;
    join_select_choices_init();
    const bool demo_start = g_simulation_active == 1 || g_replay_mode == 2 || g_attract_demo != 0;
    restart(demo_start && g_stage == 0 ? DEMO_START_LINE : 0);
    saved.restore();
}

// With a start request of 0 the objects and ground tasks are replaced while the ships' tasks are
// left running.
void game_restart() {
    g_player_start_request = reg_w(reg_d6);
    restart(reg_w(reg_d7));
}

void game_tasks_stop() {
    stop_task(g_misc_task_handle);
    stop_task(g_ground_task_handle);
    if (g_player_start_request != 0) game_ships_stop();
}

// Asks for all three tasks of each side, since a side may be flying, choosing a ship or waiting at
// its continue screen.
void game_ships_stop() {
    for (PlayerSlot& slot : g_player_slots) {
        stop_task(slot.player_task);
        stop_task(slot.join_task);
        stop_task(slot.continue_task);
    }
}

void game_tasks_start() {
    g_misc_task_handle = start_task(TASK_OBJECTS);
    g_ground_task_handle = start_task(TASK_GROUND);
    // reg_a0 belongs to the task started last, so the ground task must stay directly before this
    // write or another task would receive the start line.
    arcade_word_write(reg_a0, 6, g_game_flow_scroll_line);
    if (g_player_start_request != 0) {
        reg_d0 = P1_START_POSITION;
        reg_d1 = P2_START_POSITION;
        game_ships_start();
        // Cleared once served, so that a later restart does not start the ships again unless it
        // asks for it.
        g_player_start_request = 0;
    }
    text_palette_0_load(g_default_text_palette.data());
    stage_palettes_load();
    difficulty_apply();
}

void game_ships_start() {
    const RegisterImage saved;
    const std::uint32_t positions[PLAYER_SLOT_COUNT] = {saved.d[0], saved.d[1]};
    for (int side = 0; side < 2; ++side) {
        // Tested as a signed number, so a set top bit means no new position. 0x10000E00 is
        // positive and splits into 0x1000 for the long axis and 0x0E00 for the short one.
        if (static_cast<std::int32_t>(positions[side]) < 0) continue;
        g_player_slots[side].start_long = reg_hi(positions[side]);
        g_player_slots[side].start_short = reg_w(positions[side]);
    }
    for (int side = 0; side < 2; ++side) {
        PlayerSlot& slot = g_player_slots[side];
        // A side that does not play gets a join-select task instead of a ship and no step is
        // requested for it, so it can still enter later.
        if (ship_type_of(side) == SHIP_NOT_PLAYING) {
            slot.join_task = start_side_task(TASK_JOIN_SELECT, side);
            continue;
        }
        slot.step = PLAYER_SLOT_FIRST_START;
        slot.substate = 0;
        if (g_loop == 0) (side == 0 ? p1_score_cells_reset : p2_score_cells_reset)();
    }
    score_panel_intro_begin();
    saved.restore();
}

void player_slot_next_ship() {
    PlayerSlot& slot = current_slot();
    const int side = slot_side(slot);
    // The old ship's task is over. If no ship follows, this zero is what makes the next recount
    // treat the side as out.
    slot.player_task = {0, 0};
    g_bullets_blocked = BULLET_BLOCK_FRAMES;
    side_scroll_reset();
    std::int16_t& lives = lives_of(side);
    --lives;
    // An unlimited simulation holds the word at 0: each loss takes it to -1 and this sets it back,
    // so the side never runs out. Otherwise 1 spare becomes 0 and a ship still appears, while 0
    // becomes -1 and the side is out.
    if (g_simulation_active == 1 && lives < 0 &&
        replay_header_sim_ship_stock() == SIMULATION_UNLIMITED_SHIPS)
        lives = 0;
    if (lives >= 0) {
        (side == 0 ? hud_p1_lives_put : hud_p2_lives_put)();
        start_player_task(slot, side, 0, slot.respawn_long, slot.respawn_short);
        end_step(slot);
        return;
    }
    (side == 0 ? g_p1_past_first_ship : g_p2_past_first_ship) = 0;
    (side == 0 ? g_p1_continued : g_p2_continued) = 1;
    (side == 0 ? g_p1_death_count : g_p2_death_count) = 0;
    // Selects the follow-up step directly instead of calling end_step, so the next pass goes on
    // with player_slot_out_of_ships.
    slot.step = PLAYER_SLOT_OUT_OF_SHIPS;
    slot.substate = 0;
}

void player_slot_out_of_ships() {
    PlayerSlot& slot = current_slot();
    const int side = slot_side(slot);
    // The side's task id is already 0 here, so this takes it out of the count and stops the
    // enemies if the other side is out too.
    game_players_count();
    if (g_attract_demo == 0) {
        (side == 0 ? p1_rank_entry_insert : p2_rank_entry_insert)();
        // The bits gather over both sides: 1 for player 1, 2 for player 2, and 3 when both inserts
        // came back with cond_flag 0.
        if (cond_flag == 0) g_name_entry_player |= static_cast<std::uint8_t>(side == 0 ? 1 : 2);
    }
    slot.continue_task = start_side_task(TASK_CONTINUE, side);
    slot.join_task = start_side_task(TASK_JOIN_SELECT, side);
    end_step(slot);
}

// Takes no ship choice of its own, so the ship type and power style stored for the side are the
// ones it joins with.
void player_slot_join_step() {
    const RegisterImage saved;
    join_side(slot_side(current_slot()));
    saved.restore();
}

void player_slot_start() {
    PlayerSlot& slot = current_slot();
    const int side = slot_side(slot);
    // Later rules override earlier ones: the stock setting, then the second loop's own count or 0,
    // then the simulation's stock. A simulation stock of 5 gives 5 lives, and 20 gives 0, which
    // player_slot_next_ship then holds there.
    std::int16_t lives = stock_lives();
    if (g_loop != 0) lives = ivory_crown_active() ? static_cast<std::int16_t>(g_loop2_starting_lives[side]) : 0;
    if (g_simulation_active == 1) {
        const std::uint16_t stock = replay_header_sim_ship_stock();
        lives = stock == SIMULATION_UNLIMITED_SHIPS ? 0 : static_cast<std::int16_t>(stock);
    }
    lives_of(side) = lives;
    start_player_task(slot, side, static_cast<std::uint8_t>(g_loop), slot.start_long,
                      slot.start_short);
    palettes_load_for_side(side);
    // Set in a first loop only, so the second loop keeps the extend score already reached.
    if (g_loop == 0) (side == 0 ? p1_extend_score_set : p2_extend_score_set)();
    panel_show_for_side(side);
    end_step(slot);
    // When both sides start in one pass, player 1's step counts one side and player 2's step then
    // corrects it to two.
    game_players_count();
}

// One side's step shuts down play for both: the waiting screens, the objects, ground, score and
// panel tasks, and the sound. The game task itself runs on until the end-game step moves it to its
// finishing phase.
void player_slot_game_over() {
    PlayerSlot& slot = current_slot();
    for (PlayerSlot& each : g_player_slots) {
        stop_task(each.join_task);
        stop_task(each.continue_task);
    }
    stop_task(g_misc_task_handle);
    stop_task(g_ground_task_handle);
    stop_task(g_gauge_task_handle);
    stop_task(g_player_panel1_task_handle);
    stop_task(g_player_panel2_task_handle);
    music_stop();
    sound_stop_effects();
    start_task(TASK_GAME_OVER);
    end_step(slot);
}

void player_slot_set_game_step() {
    // reg_a5 must be the game task's slot, which holds when the pass over the slots is made by
    // game_task.
    arcade_byte_write(reg_a5, 3, GAME_PHASE_FINISHING);
    end_step(current_slot());
}

void player_slot_continue_wait() {
    PlayerSlot& slot = current_slot();
    ++g_continue_pending_count;
    // task_find turns the id in reg_d0 into the task's slot in reg_a0, so continue_task must still
    // name the continue task when this step runs.
    reg_d0 = arcade_long_get(slot.continue_task);
    task_find();
    arcade_byte_write(reg_a0, 3, CONTINUE_PHASE_JOINING);
    end_step(slot);
}

void player_slot_clear_task_flags() {
    // Clears byte +4 in the continue tasks of both sides, whichever slot made the request.
    for (const PlayerSlot& each : g_player_slots) {
        reg_d0 = arcade_long_get(each.continue_task);
        task_find();
        arcade_byte_write(reg_a0, 4, 0);
    }
    end_step(current_slot());
}

// Draws once per request, since end_step then leaves the slot idle.
void player_slot_draw_bombs() {
    PlayerSlot& slot = current_slot();
    (slot_side(slot) == 0 ? p1_bomb_panel_draw : p2_bomb_panel_draw)();
    end_step(slot);
}
