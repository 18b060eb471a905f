/*
 * Runs the attract demo from set-up to end, built as one of two versions of the same pair of
 * calls. attract_demo_begin sets the counters and raises g_attract_demo; attract_demo_start then
 * runs once per frame and leaves cond_flag at 1 until the frame that ends the demo, where it is 0.
 * The normal edition loads a disc replay and hands it to the replay task; the scripted demos start
 * a game task, wait 16 calls and then place player 1's ship. The index of the next demo outlives
 * each run, so the demos take turns.
 */
#include "game/frontend/attract_demo.hpp"

#include "game/edition/scripted_demo.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/menu_values.hpp"
#include "game/play/game_task.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t g_attract_demo_time;
std::uint8_t g_attract_demo_playing;
std::uint8_t attract_demo_start_state;
std::uint8_t attract_demo_start_state_2;
std::uint16_t g_attract_picture_frame;
std::uint32_t demo_wait, demo_input_index, demo_input_ticks;
std::uint8_t demo_buttons;

namespace {

constexpr std::uint16_t task_game = 10, task_replay = 20;
constexpr std::size_t game_task_stage_word = 4, replay_screen_byte = 5;
constexpr std::uint8_t mode_playback = 2;
constexpr std::uint32_t caption_row_offset = 136, caption_width = 28, caption_height = 6;
constexpr std::uint16_t caption_frame_mask = 15, caption_frame_step = 4;
// Stands in both of player 2's values for ship_select_apply, since player 1 plays the demos alone.
constexpr std::uint32_t side_absent = 255;

// The caption's colours into text palette 12.
void caption_palette_load() {
    const RegisterImage kept;
    reg_set_w(reg_d0, ATTRACT_PICTURE_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(attract_picture_palette));
    text_palette_load();
    kept.restore();
}

// The caption's frame at byte offset `offset` of attract_picture_frames, queued as a deferred
// text block. Keeps the register file.
void caption_put(std::uint16_t offset) {
    const RegisterImage kept;
    reg_d0 = caption_row_offset;
    reg_d1 = 0;
    reg_d3 = caption_width - 1;
    reg_d2 = caption_height - 1;
    // The byte offset is masked to 0-15 and divided by 4, so 8 picks entry 2 and no offset reaches
    // past the four frames.
    reg_d4 = attract_picture_frames[(offset & caption_frame_mask) / caption_frame_step];
    deferred_text_put();
    kept.restore();
}

// Goes 0, 4, 8, 12 and back to 0, as 12 + 4 = 16 masks to 0. It is called on even counts only, so
// one round of the four pictures takes eight counts.
void caption_offset_step(std::uint16_t& offset) {
    offset = static_cast<std::uint16_t>((offset + caption_frame_step) & caption_frame_mask);
}

#if EMBER_EDITION

// The 16th call of a scripted demo: the script's first pair, the counters from 0, the doors
// opening and player 1 alone placed with the demo's ship.
void ember_ship_start() {
    D_0028E828 = DEMO_PHASE_PLACED;
    // The first pair, bytes 0 and 1, is taken here, so the position moves on to 2. Without a
    // script the zeroes from attract_demo_begin stay.
    if (D_0028E7FC != nullptr) {
        D_0028E804 = D_0028E7FC[0];
        ember_D_00291195 = D_0028E7FC[1];
        D_0028E800 = 2;
    }
    frame_counters_reset();
    // Cleared so that attract_demo_start can tell when a game frame has run after the placing; it
    // leaves DEMO_PHASE_PLACED only then.
    g_game_frame_ran = 0;
    stage_doors_open_request();
    reg_d0 = D_0028E818;
    reg_d1 = D_0028E814;
    reg_d2 = side_absent;
    reg_d3 = side_absent;
    reg_d4 = 1;
    ship_select_apply();
}

#else

void caption_step() { caption_offset_step(g_attract_picture_frame); }

// The disc demo replay in the working image, played from its start by the replay task.
void normal_demo_playback_start() {
    g_replay_mode = mode_playback;
    reg_set_w(reg_d0, task_replay);
    task_start();
    // task_start leaves the new record in reg_a0, so this write has to come before anything else
    // changes that register.
    arcade_byte_write(reg_a0, replay_screen_byte, REPLAY_SCREEN_PLAYBACK_START);
}

// Walks g_attract_demo_step from 0 to 4. The 2400 frames are counted in the last step alone, so a
// slow load does not shorten the demo.
void normal_demo_frame() {
    ++attract_demo_start_state;
    cond_flag = 1;
    switch (g_attract_demo_step) {
    case 0:
        g_attract_demo_step = 1;
        replay_disc_headers_load();
        caption_palette_load();
        [[fallthrough]];
    case 1:
        // 0 means the load is not finished: the step stays at 1, the caption keeps moving and the
        // next frame asks again.
        if (replay_disc_file_load(attract_demo_start_state_2) == 0) break;
        g_attract_demo_step = 2;
        // A disc replay that could not be read or fails the image check is not played: the demo
        // ends at once, as its time-out ends it, and the next one is armed.
        if (g_replay_disc_load_failed != 0 || !replay_file_adopt()) {
            attract_demo_time_out();
            return;
        }
        normal_demo_playback_start();
        break;
    case 2:
        if (g_attract_demo_playing != 0) g_attract_demo_step = 3;
        break;
    case 3:
        g_attract_demo_step = ATTRACT_DEMO_STEP_PLAYING;
        break;
    default:
        if (--g_attract_demo_time == 0) {
            // This overwrites the cond_flag of 1 set above, and the return keeps the caption from
            // being queued onto layers that were just reset.
            attract_demo_time_out();
            return;
        }
        break;
    }
    attract_picture_draw();
    if ((attract_demo_start_state & 1) == 0) caption_step();
}

// The scripted pair at demo_input_index becomes the current one.
void script_pair_take() {
    // demo_input_index is not checked here: the callers have either just zeroed it or compared it
    // with the script's pair count.
    const DemoShip& ship = demo_ships[g_attract_demo_stage % ATTRACT_DEMO_STAGES];
    const std::uint8_t* pair = ship.script + 2 * demo_input_index;
    demo_input_ticks = pair[0];
    demo_buttons = pair[1];
    ++demo_input_index;
}

void scripted_demo_frame() {
    const DemoShip& ship = demo_ships[g_attract_demo_stage % ATTRACT_DEMO_STAGES];
    // True in the first call only, because demo_wait drops to 15 further down in that same call;
    // the game task is thus started once.
    if (demo_wait == ATTRACT_DEMO_WAIT) {
        reg_set_w(reg_d0, task_game);
        task_start();
        arcade_word_write(reg_a0, game_task_stage_word, g_attract_demo_stage);
        stage_doors_clear();
        caption_palette_load();
    }
    stage_doors_update();
    attract_picture_draw();
    if ((g_game_frame & 1) == 0) caption_step();
    if (demo_wait != 0 && --demo_wait == 0) {
        frame_counters_reset();
        demo_input_index = 0;
        script_pair_take();
        stage_doors_open_request();
        reg_d0 = ship.ship_code;
        reg_d1 = ship.power_style;
        reg_d2 = side_absent;
        reg_d3 = side_absent;
        reg_d4 = 1;
        ship_select_apply();
    }
    // The placing call already counts: the time goes from 2400 to 2399 in call 16 and reaches 0 in
    // call 2415. demo_wait must be tested first, or the time would run down during the wait.
    if (demo_wait == 0 && --g_attract_demo_time == 0) {
        bg_scroll_reset();
        bg_layer_clear();
        layers_reset();
        g_attract_demo_stage = static_cast<std::uint16_t>((g_attract_demo_stage + 1) % ATTRACT_DEMO_STAGES);
        g_attract_demo = 0;
        cond_flag = 0;
        return;
    }
    cond_flag = 1;
}

#endif

}  // namespace

void attract_picture_draw() { caption_put(g_attract_picture_frame); }

#if EMBER_EDITION

void attract_demo_begin() {
    const RegisterImage kept;
    D_0028E7F8 = 0;
    D_0028E7FC = nullptr;
    g_attract_demo = 1;
    D_0028E800 = 0;
    D_0028E804 = 0;
    ember_D_00291195 = 0;
    D_0028E80C = SCRIPTED_INPUT_OFF;
    D_0028E81C = 0;
    D_0028E828 = DEMO_PHASE_WAITING;
    D_0028E824 = ATTRACT_DEMO_WAIT;
    D_0028E820 = ATTRACT_DEMO_FRAMES;
    // An index outside the table (never set by the game) plays the first demo.
    const AttractDemoRecord& record =
        debug_table_views[g_attract_demo_stage < ATTRACT_DEMO_RECORDS ? g_attract_demo_stage : 0];
    D_0028E818 = record.ship_type;
    D_0028E814 = record.power_style;
    D_0028E810 = record.power;
    D_0028E7FC = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(record.script)));
    D_0028E7F8 = arcade_long_get(record.reserved);
    reg_set_w(reg_d0, task_game);
    task_start();
    // The stage comes from the record, so it need not equal the demo's index.
    arcade_word_write(reg_a0, game_task_stage_word, record.stage);
    stage_doors_clear();
    caption_palette_load();
    kept.restore();
}

void attract_demo_start() {
    const RegisterImage kept;
    stage_doors_update();
    caption_put(D_0028E81C);
    if ((g_game_frame & 1) == 0) caption_offset_step(D_0028E81C);
    bool ended = false;
    if (D_0028E828 == DEMO_PHASE_WAITING) {
        if (--D_0028E824 == 0) ember_ship_start();
    } else {
        if (D_0028E828 == DEMO_PHASE_PLACED && g_game_frame_ran != 0) {
            D_0028E828 = DEMO_PHASE_RUNNING;
            // A demo without a script keeps its input off: the pad passes.
            if (D_0028E7FC != nullptr) D_0028E80C = SCRIPTED_INPUT_STARTING;
        }
        // The call that enters DEMO_PHASE_RUNNING is itself the first of the 2400 counted here.
        if (D_0028E828 == DEMO_PHASE_RUNNING && --D_0028E820 == 0) {
            bg_scroll_reset();
            bg_layer_clear();
            layers_reset();
            D_0028E80C = SCRIPTED_INPUT_OFF;
            g_attract_demo_stage = static_cast<std::uint16_t>(g_attract_demo_stage + 1);
            if (g_attract_demo_stage >= ATTRACT_DEMO_STAGES) g_attract_demo_stage = 0;
            g_attract_demo = 0;
            ended = true;
        }
    }
    kept.restore();
    cond_flag = ended ? 0 : 1;
}

// Drops the two flags only; the layer reset and the step to the next stage belong to the countdown
// in attract_demo_start.
void attract_demo_time_out() {
    g_attract_demo = 0;
    cond_flag = 0;
}

#else

void attract_demo_begin() {
    g_attract_demo_time = ATTRACT_DEMO_FRAMES;
    g_attract_demo_step = 0;
    g_attract_demo = 1;
    g_attract_picture_frame = 0;
    g_menu_pad = 0;
    g_attract_demo_playing = 1;
    if (ivory_crown_active()) {
        // A scripted demo has no disc load to step through, so it starts at the playing step.
        g_attract_demo_step = ATTRACT_DEMO_STEP_PLAYING;
        demo_input_index = 0;
        demo_input_ticks = 0;
        demo_buttons = 0;
        demo_wait = ATTRACT_DEMO_WAIT;
    }
}

void attract_demo_start() {
    const RegisterImage kept;
    if (ivory_crown_active()) {
        scripted_demo_frame();
    } else {
        normal_demo_frame();
    }
    kept.restore();
}

void attract_demo_time_out() {
    cond_flag = 0;
    g_attract_demo_step = 0;
    g_attract_demo = 0;
    g_replay_mode = 0;
    g_replay_buffer_state = 0;
    bg_scroll_reset();
    bg_layer_clear();
    layers_reset();
    menu_settings_restore();
    // Advances after a failed load too, so the next demo tries another replay; 2 is followed by 0.
    attract_demo_start_state_2 = static_cast<std::uint8_t>((attract_demo_start_state_2 + 1) % ATTRACT_DEMO_REPLAYS);
}

// Gives the buttons for one call and moves the script on. Stage 1 opens with (76, 0x00) and (24,
// 0x01): the placing has already taken the first pair, so 75 calls count 76 down to 1, and the
// 76th takes the second pair and returns 0x01, which then holds for 24 calls in all.
std::uint8_t ivory_crown_demo_input() {
    if (demo_wait != 0) return 0;
    if (demo_input_ticks > 1) {
        --demo_input_ticks;
        return demo_buttons;
    }
    const DemoShip& ship = demo_ships[g_attract_demo_stage % ATTRACT_DEMO_STAGES];
    // demo_input_ticks stays at 1 or less once the script is used up, so later calls of the same
    // demo end here too, with nothing pressed.
    if (demo_input_index >= ship.pairs) {
        demo_buttons = 0;
        return 0;
    }
    script_pair_take();
    return demo_buttons;
}

std::uint16_t ivory_crown_demo_power() {
    return demo_ships[g_attract_demo_stage % ATTRACT_DEMO_STAGES].power_level;
}

#endif
