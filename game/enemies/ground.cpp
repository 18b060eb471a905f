/*
 * Runs the stage's ground: the scroll line, two background layers, the map rows fed to them and
 * the sideways scroll. ground_task goes through start, load wait and running, one phase a call,
 * with its progress held as bits in the task slot at reg_a5. While running, ground_step applies
 * speed requests, moves the side scroll, runs the scroll events and then advances the layers, the
 * line and the map ring. Changes are asked for through g_ground_state and picked up by the step. A
 * boss start repeats ground_step within one call until the boss line is reached.
 */
#include "game/enemies/ground.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/simulation.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/replay.hpp"

std::uint16_t g_scroll_line;
std::uint16_t g_scroll_line_step;
std::uint16_t g_scroll_line_offset;
std::uint8_t g_ground_no_draw;
std::uint8_t g_stage_load_finished;
GroundState g_ground_state;
std::uint8_t g_ground_fast_forward_failed;
std::uint16_t g_ground_load_frames;

namespace {

constexpr std::uint16_t START_SPEED = 32;
// Four lines make one map row, 4 x 512 = 2048. At the start speed of 32 a row takes 64 steps.
constexpr std::uint16_t LINE_UNITS = 512, ROW_UNITS = 2048;
constexpr std::size_t MAP_CELLS = 9;
constexpr std::int16_t SIDE_LIMIT = 2048;
// The edges lie 0x1900 from the centre: 0x1C00 - 0x1900 = 0x300, and 0x1C00 + 0x1900 = 0x3500, the
// first value past EDGE_HIGH.
constexpr std::uint16_t EDGE_LOW = 0x300, EDGE_HIGH = 0x34FF, FIELD_CENTRE = 0x1C00;
constexpr std::size_t PLAYER_X_WORD = 2, PLAYER_MOVE_WORD = 46;
// Ground steps one fast-forward may take: far more than any stage needs at the slowest speed (a
// line every 16 steps), so only a line that never moves on reaches it.
constexpr std::uint32_t FAST_FORWARD_STEP_LIMIT = 1u << 20;
// The stage-2 line at which the fast-forward ends a line hold of the stage's events.
constexpr std::uint16_t STAGE2_HOLD_LINE = 228;

// Set only by tests.
const GroundStageOverride* g_ground_override;
void (*g_loader_override)();

const StageMap& current_map() {
    static constexpr StageMap no_map{};
    const std::size_t stage = g_stage_x4 / 4u;
    // A stage outside the tables gets a map without rows, which is put as empty rows.
    if (stage >= STAGE_MAP_STAGES_COUNT) return no_map;
    return g_ground_override != nullptr ? g_ground_override->maps[stage] : stage_maps[stage];
}

std::uint16_t boss_line() {
    const std::size_t stage = g_stage < STAGE_MAP_STAGES_COUNT ? g_stage : 0;
    return g_ground_override != nullptr ? g_ground_override->boss_lines[stage] : ground_boss_lines[stage];
}

// A map cursor is the packed address of the map's first row plus 36 bytes a row; only rows that
// lie inside the map are read, so loops and starts that leave it put empty rows.
std::uint32_t map_base() {
    // Without a map the cursor still needs an address to count from; map_row_at returns no row in
    // that case, so the anchor's cells are not read.
    static constexpr StageMapRow anchor{};
    const StageMap& map = current_map();
    return enemy_link_pack(map.rows != nullptr ? map.rows : &anchor);
}
const StageMapRow* map_row_at(std::uint32_t cursor) {
    const StageMap& map = current_map();
    if (map.rows == nullptr) return nullptr;
    // The signed 64-bit difference keeps a cursor below the base negative instead of wrapping to a
    // huge index. A cursor 108 bytes on is row 3.
    const std::int64_t delta = static_cast<std::int64_t>(cursor) - map_base();
    if (delta < 0 || delta % sizeof(StageMapRow) != 0) return nullptr;
    const auto index = static_cast<std::size_t>(delta / static_cast<std::int64_t>(sizeof(StageMapRow)));
    return index < map.count ? &map.rows[index] : nullptr;
}

// Reads reg_a5 afresh, so after a call that moves reg_a5 it must be put back before the task
// helpers are used again.
std::uint8_t* task() { return reg_a5; }
std::uint8_t state_bits() { return arcade_byte_read(task(), GROUND_STATE_BITS); }
void state_bits_set(std::uint8_t bits) { arcade_byte_write(task(), GROUND_STATE_BITS, state_bits() | bits); }
std::uint16_t task_word(std::size_t offset) { return arcade_word_read(task(), offset); }
void task_word_set(std::size_t offset, std::uint16_t value) { arcade_word_write(task(), offset, value); }

// Puts the map row at the cursor into ring row `ring` (an empty row outside the map).
void ring_row_put(std::uint32_t cursor, std::uint16_t ring) {
    const StageMapRow* row = map_row_at(cursor);
    // bg_layer_put takes its cell, ring row and map value in these registers, so the caller's
    // values are put back afterwards.
    const std::uint32_t d0 = reg_d0, d1 = reg_d1, d4 = reg_d4;
    for (std::size_t cell = 0; cell < MAP_CELLS; ++cell) {
        reg_d0 = static_cast<std::uint32_t>(cell);
        reg_d1 = ring;
        reg_d4 = row != nullptr ? row->cells[cell] : 0;
        bg_layer_put();
    }
    reg_d0 = d0;
    reg_d1 = d1;
    reg_d4 = d4;
}

// The stage's 32 background palettes into bank A.
void background_palettes_load() {
    const std::size_t stage = g_stage_x4 / 4u;
    const ArcadeColor* palettes = stage < STAGE_MAP_STAGES_COUNT ? stage_map_palettes[stage] : nullptr;
    if (palettes == nullptr) {
        std::memset(g_palette_bank_a, 0, sizeof g_palette_bank_a);
    } else {
        std::memcpy(g_palette_bank_a, palettes, sizeof g_palette_bank_a);
    }
    fade_areas_3 = 1;
}

bool boss_start_run() {
    return (g_simulation_active != 0 && g_simulation_boss_start != 0) || g_game_mode == 2;
}

bool in_play(const std::uint16_t* player) { return (player[0] & PLAYER_IN_PLAY) != 0; }

// A second-loop game starts its first stage with a held hyper item's time spent and the stage
// start timer at 120; a practice run starts with no stage start timer (the ember build keeps the
// second loop's timers, the other keeps them for the stage-select choice 5).
constexpr std::uint16_t LOOP2_STAGE_START_FRAMES = 120;
#if !EMBER_EDITION
constexpr std::uint8_t STAGE_SELECT_KEEP_TIMERS = 5;
#endif

void stage_start_timers_set() {
    if (g_simulation_active != 0) {
#if EMBER_EDITION
        const bool keep = g_loop != 0;
#else
        const bool keep = g_stage_select_choice == STAGE_SELECT_KEEP_TIMERS;
#endif
        if (!keep) g_p1_stage_start_timer = g_p2_stage_start_timer = 0;
        return;
    }
    if (g_loop == 0) {
        g_p1_stage_start_timer = g_p2_stage_start_timer = 0;
        return;
    }
    if (g_stage != 0) return;
    // Player 2 is looked at only when player 1 does not qualify, so at most one side gets the
    // timer.
    if (in_play(g_player1) && g_p1_hyper_items != 0) {
        g_p1_hyper_time = 0;
        g_p1_stage_start_timer = LOOP2_STAGE_START_FRAMES;
    } else if (in_play(g_player2) && g_p2_hyper_items != 0) {
        g_p2_hyper_time = 0;
        g_p2_stage_start_timer = LOOP2_STAGE_START_FRAMES;
    }
}

// While a side that has not continued plays, the stage reached is noted for the stage select and
// becomes the part number of the replay's session id.
void session_stage_note() {
    const bool fresh = (in_play(g_player1) && g_p1_score_digits == 0) || (in_play(g_player2) && g_p2_score_digits == 0);
    if (!fresh) return;
    // With g_loop at 1 and g_stage at 2 the second form gives 1 x 5 + 2 = 7.
    g_session_stage_reached =
        static_cast<std::uint8_t>(g_setting_start_round != 0 ? g_stage + 5 : g_loop * 5 + g_stage);
    g_session_date[SESSION_DATE_PART] = g_session_stage_reached;
}

// A stage start timer of 60 frames or less runs down with the ground; its end takes the side's
// hyper start effect away. Longer timers are counted elsewhere.
void stage_start_timer_step(std::uint16_t& timer, std::uint16_t& effect_flag) {
    if (timer == 0 || timer > 60) return;
    if (--timer == 0) effect_flag = 0;
}

// The 30 sprite-queue counts kept across the fast-forward (every queue but the extra one).
std::uint16_t* const fast_forward_counts[] = {
    &g_sprite_ship_select_used, &g_sprite_stage_clear1_used, &g_sprite_stage_clear2_used,
    &g_sprite_maximum_used,     &g_sprite_hyper_ready_used,  &g_sprite_layer1_used,
    &g_sprite_layer2_used,      &g_sprite_layer3_used,       &g_sprite_layer4_used,
    &g_sprite_layer5_used,      &g_sprite_hyper_display_used, &g_sprite_last_boss_used,
    &g_sprite_debris1_used,     &g_sprite_debris2_used,      &g_sprite_player_shadows_used,
    &g_sprite_special_items_used, &g_sprite_items_first_used, &g_sprite_items_used,
    &g_sprite_player_shots_used, &g_sprite_player_lasers_used, &g_sprite_options_used,
    &g_sprite_players_used,     &g_sprite_sparks_used,       &g_sprite_bullets_used,
    &g_sprite_bullets2_used,    &g_sprite_warning_used,      &g_sprite_score_used,
    &g_sprite_sight_used,       &g_sprite_laser_trail_used,  &g_sprite_bombs_used,
};
static_assert(std::size(fast_forward_counts) == 30);

}  // namespace

void ground_stage_override(const GroundStageOverride* tables) { g_ground_override = tables; }
void ground_stage_loader_override(void (*step)()) { g_loader_override = step; }

void ground_task() {
    g_ground_no_draw = 0;
    const std::uint8_t bits = state_bits();
    if ((bits & GROUND_RUNNING) != 0) {
        ground_step();
        return;
    }
    if ((bits & GROUND_STARTED) == 0) {
        state_bits_set(GROUND_STARTED);
        ground_start();
        bool notice = g_simulation_active != 0 || g_replay_mode == 2;
        if constexpr (!edition::ember) notice = g_simulation_active != 0 || (g_replay_mode == 2 && g_attract_demo == 0);
        if (notice && g_loaded_stage != g_stage) disc_notice_begin_for_stage();
        g_stage_load_state = 0;
        g_cd_async_busy = 1;
        g_cd_async_state = 0;
        // ground_wait_stage_load waits for this to become non-zero, so the ground does not begin
        // before a game frame has run.
        g_game_frame_ran = 0;
        g_stage_load_finished = 0;
#if !EMBER_EDITION
        if (ivory_crown_active() && g_attract_demo != 0 && g_loaded_stage == g_stage) g_stage_load_finished = 1;
#endif
        return;
    }
    if ((bits & GROUND_LOADED) == 0) {
        ground_wait_stage_load();
        return;
    }
    // The ground steps from the next call on; this call moves it only for a boss start.
    state_bits_set(GROUND_RUNNING);
    if (boss_start_run()) ground_boss_fast_forward();
}

void ground_start() {
    g_ground_load_frames = 0;
    g_pause_lock_timer = 60;
    g_slowdown_timer = 0;
    // Read before bytes 4 to 63 of the task slot are cleared below.
    const std::uint16_t line = task_word(GROUND_START_LINE);
    g_scroll_line = line;
    std::memset(&g_ground_state, 0, sizeof g_ground_state);
    std::memset(task() + 4, 0, 60);
    layers_reset();
    task_word_set(GROUND_SPEED_A, START_SPEED);
    task_word_set(GROUND_SPEED_B, START_SPEED);
    const auto row_acc = static_cast<std::uint16_t>((line & 3u) * LINE_UNITS);
    task_word_set(GROUND_ROW_ACC, row_acc);
    reg_d0 = row_acc;
    reg_d1 = ROW_UNITS;
    layer_b_scroll();
    reg_d0 = row_acc;
    reg_d1 = ROW_UNITS;
    layer_a_scroll();
    task_word_set(GROUND_LINE_ACC, 0);
    g_scroll_line_offset = 0;
    background_palettes_load();
    arcade_byte_write(task(), GROUND_FLAGS, static_cast<std::uint8_t>(arcade_byte_read(task(), GROUND_FLAGS) & ~1u));
    arcade_long_write(task(), GROUND_MAP_CURSOR,
                      map_base() + static_cast<std::uint32_t>(line / 4u) * sizeof(StageMapRow));
    task_word_set(GROUND_RING_ROW, 0);
    scroll_events_start();
    scenery_reset();
    // Must follow the memset above, which leaves it 0. Non-zero makes the players' movement push
    // the side scroll; 0 lets it follow a lone player.
    g_ground_state.push_mode = 1;
    state_bits_set(GROUND_AT_START);
}

void ground_wait_stage_load() {
    // A playback waiting for its start position holds the load until the panel intro has run.
    if (g_stage_load_state == 6 && g_replay_mode == 2 && g_replay_start_pending != 0 && g_score_panel_intro != 0)
        return;
    call_routine(g_loader_override != nullptr ? g_loader_override : stage_load_step);
    ++g_ground_load_frames;
    if (g_stage_load_finished == 0) {
        if (g_loaded_stage == g_stage) {
            g_stage_load_finished = 1;
            frame_counters_reset();
        }
        return;
    }
    if (g_game_frame_ran == 0) return;
    state_bits_set(GROUND_LOADED);
    if (g_attract_demo == 0) {
        g_stage_jump_state = 0;
        g_replay_file_finalized = 1;
    }
    g_stage_load_finished = 0;
    ground_rows_fill();
    disc_notice_end();
    difficulty_apply();
    stage_map_show();
    stage_start_timers_set();
    if (g_simulation_active != 0 || g_replay_mode == 2) return;
    session_stage_note();
}

// Fills ring rows 0 to 14 and leaves the cursor 15 rows on, where ground_step goes on feeding.
void ground_rows_fill() {
    std::uint32_t cursor = arcade_long_read(task(), GROUND_MAP_CURSOR);
    constexpr std::uint16_t filled = 15;
    for (std::uint16_t ring = 0; ring < filled; ++ring) {
        ring_row_put(cursor, ring);
        cursor += sizeof(StageMapRow);
    }
    task_word_set(GROUND_RING_ROW, filled);
    arcade_long_write(task(), GROUND_MAP_CURSOR, cursor);
}

void ground_step() {
    if (g_enemies_stopped == 0) {
        stage_start_timer_step(g_p1_stage_start_timer, g_p1_hyper_effect_flag);
        stage_start_timer_step(g_p2_stage_start_timer, g_p2_hyper_effect_flag);
        // A speed request raised during the scroll events waits for the next step, while a hold
        // request raised there takes effect in this one.
        if (g_ground_state.speed_request != 0) {
            task_word_set(GROUND_SPEED_A, g_ground_state.speed_a_request);
            task_word_set(GROUND_SPEED_B, g_ground_state.speed_b_request);
            g_ground_state.speed_request = 0;
        }
        side_scroll_step();
        std::uint8_t* const ground = task();
        scroll_events_run();
        reg_a5 = ground;
        if (g_ground_state.hold_request == 1) task_word_set(GROUND_LINE_HOLD, 1);
        if (g_ground_state.hold_request == 2) task_word_set(GROUND_LINE_HOLD, 0);
        g_ground_state.hold_request = 0;

        const std::uint16_t speed_a = task_word(GROUND_SPEED_A);
        const auto change = static_cast<std::uint16_t>(g_ground_state.change);
        reg_d0 = speed_a;
        reg_d1 = change;
        layer_a_scroll();
        // 500 + 32 = 532 moves the line on and keeps 20. At most one line is taken a step, so the
        // speed must not exceed 512 or the remainder grows past a line.
        auto line_acc = static_cast<std::uint16_t>(task_word(GROUND_LINE_ACC) + speed_a);
        if (line_acc > LINE_UNITS - 1) {
            line_acc = static_cast<std::uint16_t>(line_acc - LINE_UNITS);
            // A hold stops the count alone: the layers and the map rows go on moving.
            if (task_word(GROUND_LINE_HOLD) == 0) ++g_scroll_line;
        }
        task_word_set(GROUND_LINE_ACC, line_acc);
        g_scroll_line_offset = line_acc;

        auto row_acc = static_cast<std::uint16_t>(task_word(GROUND_ROW_ACC) + speed_a);
        std::uint16_t ring = task_word(GROUND_RING_ROW);
        if (row_acc > ROW_UNITS - 1) {
            row_acc = static_cast<std::uint16_t>(row_acc - ROW_UNITS);
            // The cursor is read after this call, so a change made to it here decides which row
            // goes in.
            scroll_map_loop_step();
            reg_a5 = ground;
            const std::uint32_t cursor = arcade_long_read(ground, GROUND_MAP_CURSOR);
            ring_row_put(cursor, ring);
            arcade_long_write(ground, GROUND_MAP_CURSOR, cursor + static_cast<std::uint32_t>(sizeof(StageMapRow)));
            ring = static_cast<std::uint16_t>((ring + 1) & (RING_ROWS - 1));
            task_word_set(GROUND_RING_ROW, ring);
        }
        task_word_set(GROUND_ROW_ACC, row_acc);
        g_ground_map_row = ring;
        g_ground_map_row_offset = row_acc;

        reg_d0 = task_word(GROUND_SPEED_B);
        reg_d1 = change;
        layer_b_scroll();
    }
    std::uint8_t* const ground = task();
    scenery_run();
#if !EMBER_EDITION
    if (ivory_crown_active()) ivory_crown_shake_step();
#endif
    reg_a5 = ground;
}

void ground_boss_fast_forward() {
    g_ground_no_draw = 1;
    // Saved so that sprites queued by the skipped steps are dropped when the counts go back at the
    // end.
    std::uint16_t saved[std::size(fast_forward_counts)];
    for (std::size_t i = 0; i < std::size(fast_forward_counts); ++i) saved[i] = *fast_forward_counts[i];
    const std::uint16_t target = boss_line();
    bool released = false;
    std::uint32_t steps = 0;
    g_ground_fast_forward_failed = 0;
    std::uint8_t* const ground = task();
    while (static_cast<std::int16_t>(g_scroll_line) < static_cast<std::int16_t>(target)) {
        // While the hold lasts the line cannot advance, so a hold that nothing else lifts would
        // run the loop to its step limit. The release goes through the normal request and happens
        // once.
        if (g_stage == 2 && !released && g_scroll_line == STAGE2_HOLD_LINE &&
            arcade_word_read(ground, GROUND_LINE_HOLD) == 1) {
            g_ground_state.hold_request = 2;
            released = true;
        }
        // At 16 steps a line the limit equals 65536 lines, the whole range of the counter. On
        // reaching it the run goes on from the line it got to, with the failure flag set.
        if (++steps > FAST_FORWARD_STEP_LIMIT) {
            g_ground_fast_forward_failed = 1;
            std::printf("error! boss line [%u] not reached: line [%u]\n", static_cast<unsigned>(target),
                        static_cast<unsigned>(g_scroll_line));
            break;
        }
        ground_step();
        reg_a5 = ground;
    }
    for (std::size_t i = 0; i < std::size(fast_forward_counts); ++i) *fast_forward_counts[i] = saved[i];
}

void ground_speeds_request() {
    g_ground_state.speed_a_request = reg_w(reg_d0);
    g_ground_state.speed_b_request = reg_w(reg_d1);
    g_ground_state.speed_request = 1;
}

void scroll_line_release() { g_ground_state.hold_request = 2; }

// Works in two ways. In push mode, or with both or neither player in play, the players' movement
// shifts the wanted offset; otherwise the offset follows the lone player's position. The wanted
// offset keeps fractions of a pixel, while the applied one is whole pixels of 64 units.
void side_scroll_step() {
    const bool p1 = in_play(g_player1), p2 = in_play(g_player2);
    std::uint8_t* const ground = task();
    const auto now = static_cast<std::int16_t>(arcade_word_read(ground, GROUND_SIDE_NOW));
    const auto wanted_before = static_cast<std::int16_t>(arcade_word_read(ground, GROUND_SIDE_WANTED));
    std::int32_t wanted;
    if (g_ground_state.push_mode != 0 || p1 == p2) {
        std::uint8_t edges = static_cast<std::uint8_t>(arcade_byte_read(ground, GROUND_EDGES) & ~0xC0u);
        for (const std::uint16_t* player : {g_player1, g_player2}) {
            if (!in_play(player)) continue;
            const std::uint16_t x = player[PLAYER_X_WORD];
            // One player at an edge sets the bit that stops both players' pushes of one sign: 0x80
            // stops positive ones, 0x40 negative ones.
            if (x <= EDGE_LOW) edges |= 0x80;
            if (x > EDGE_HIGH) edges |= 0x40;
        }
        arcade_byte_write(ground, GROUND_EDGES, edges);
        std::int32_t push = g_ground_state.push;
        for (std::uint16_t* player : {g_player1, g_player2}) {
            const auto movement = static_cast<std::int16_t>(player[PLAYER_MOVE_WORD]);
            // Cleared for a player who is not in play too, so old movement cannot push later.
            player[PLAYER_MOVE_WORD] = 0;
            if ((movement >> 2) == 0) continue;
            // Three eighths of the movement: 64 gives 16 + 8 = 24.
            const std::int32_t d = (movement >> 2) + (movement >> 3);
            if (d >= 0 && (edges & 0x80) != 0) continue;
            if (d < 0 && (edges & 0x40) != 0) continue;
            // Pushes the same way do not add up, the larger one counts: 24 and 16 give 24.
            // Opposite ones are summed: 24 and -16 give 8.
            if (push == 0)
                push = d;
            else if ((push < 0) == (d < 0))
                push = (d < 0 ? -d : d) > (push < 0 ? -push : push) ? d : push;
            else
                push += d;
        }
        wanted = wanted_before + push;
    } else {
        const std::uint16_t* player = p1 ? g_player1 : g_player2;
        // Dividing first keeps the target a whole number of pixels: 1000 above the centre gives 5
        // x 64 = 320, and less than 200 gives 0.
        const std::int32_t target = ((static_cast<std::int32_t>(player[PLAYER_X_WORD]) - FIELD_CENTRE) / 200) * 64;
        // Subtracting the applied offset leaves the old fraction on top of the target, so the
        // applied offset lands on the target in a single step.
        wanted = wanted_before + (target - now);
    }
    g_ground_state.push = 0;
    g_ground_state.at_limit = 0;
    std::int32_t offset;
    if (wanted > SIDE_LIMIT || wanted < -SIDE_LIMIT) {
        g_ground_state.at_limit = 1;
        // The clamp is stored as the wanted offset as well, so no excess builds up and a push back
        // takes effect at once. Exactly 2048 does not count as at the limit.
        offset = wanted = wanted > 0 ? SIDE_LIMIT : -SIDE_LIMIT;
    } else {
        // Masking rounds down, also below zero: 100 becomes 64 and -10 becomes -64. The rest stays
        // in the wanted word, so small pushes add up.
        offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(wanted) & 0xFFC0u);
    }
    arcade_word_write(ground, GROUND_SIDE_WANTED, static_cast<std::uint16_t>(wanted));
    g_ground_state.change = static_cast<std::int16_t>(offset - now);
    arcade_word_write(ground, GROUND_SIDE_NOW, static_cast<std::uint16_t>(offset));
    g_side_scroll_x_prev = static_cast<std::int16_t>(g_side_scroll_x);
    g_side_scroll_x = static_cast<std::uint16_t>(offset);
    const std::uint16_t old_pixels = g_side_scroll_pixels;
    g_side_scroll_pixels = static_cast<std::uint16_t>(static_cast<std::uint16_t>(offset) >> 6);
    // The pixel count comes from an unsigned shift, so going from 0 to -64 units gives 1023
    // pixels; shifting the difference back and cutting it to 16 bits gives 0xFFC0, which is -64
    // again.
    g_side_scroll_step = static_cast<std::int16_t>(static_cast<std::uint16_t>((g_side_scroll_pixels - old_pixels) << 6));
    g_ground_state.step_sum = static_cast<std::int16_t>(g_ground_state.step_sum - g_side_scroll_step);
    reg_set_w(reg_d1, static_cast<std::uint16_t>(offset));
    reg_set_w(reg_d0, old_pixels);
    reg_set_w(reg_d2, static_cast<std::uint16_t>(g_side_scroll_step));
}

// The offset stays where it is, and later steps push from there.
void side_scroll_reset() {
    g_ground_state.push_mode = 1;
    g_ground_state.push = 0;
}

// Goes by the result of the latest side_scroll_step. The switch to following matters only while
// one player alone is in play.
void side_scroll_follow_at_limit() {
    if (g_ground_state.at_limit != 0) g_ground_state.push_mode = 0;
}
