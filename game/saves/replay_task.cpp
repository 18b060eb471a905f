// The replay task (type 20): the start of a practice run, the screen after it, the way back to
// the menus, the start of a playback part and its end; and the entry points that leave a run.
#include "game/saves/replay.hpp"
#include "game/saves/replay_task.hpp"
#include "game/saves/replay_slots.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/attract_demo.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/result_menu.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"

namespace {

constexpr std::uint16_t task_replay = 20, task_game = 10, task_attract = 8;
// exit_to_menus hands this step to attract_task_start in reg_d0.
constexpr std::uint16_t attract_menu_step = 15;
// The task record: phase byte +3 (0 begin, 1 run, 2 stop), sub-screen byte +5, and one step
// word per sub-screen in the work area behind them.
constexpr std::size_t phase_byte = 3, screen_byte = 5, step_words = 8;
constexpr std::uint8_t phase_begin = 0, phase_run = 1, phase_stop = 2;
constexpr std::size_t game_task_stage_word = 4;
constexpr std::uint8_t mode_playback = 2;
constexpr std::uint16_t continues_of_recorded_side = 9;
// Stored through a cast to a signed 16-bit value, so both lives counters read -1.
constexpr std::uint16_t lives_not_playing = 0xFFFF;

// The full-screen white box of the playback start.
constexpr int box_width = 450, box_height = 224, box_depth = 80, box_alpha = 128, white = 255;

// Scroll points of a stage-0 part's opening.
constexpr std::uint16_t loop2_players_line = 105, loop2_players_offset = 320;
constexpr std::uint16_t counters_line = 56;
// The counters agree with one another: 282 leaves 2 modulo 4, 2 modulo 8 and 10 modulo 16, and 0
// modulo 2 and 3, which playback_scroll_wait writes as plain zeros. Changing the frame number
// means recomputing all of them.
constexpr std::uint16_t counters_game_frame = 282, counters_mod4 = 2, counters_mod8 = 2, counters_mod16 = 10;
constexpr std::uint32_t counters_play_time_base = 283;

constexpr std::size_t player_record_bytes = 98;

std::uint8_t* task() { return reg_a5; }
std::uint8_t phase() { return arcade_byte_read(task(), phase_byte); }
void set_phase(std::uint8_t value) { arcade_byte_write(task(), phase_byte, value); }
std::uint8_t screen() { return arcade_byte_read(task(), screen_byte); }
// The word's place follows the sub-screen byte: sub-screen 0 uses byte 8 of the record, sub-screen
// 3 uses byte 14. step() and set_step() therefore depend on the sub-screen byte being set first.
std::size_t step_word() { return step_words + 2 * screen(); }
std::uint16_t step() { return arcade_word_read(task(), step_word()); }
void set_step(std::uint16_t value) { arcade_word_write(task(), step_word(), value); }

const std::uint8_t* snapshot() { return pc_replay + REPLAY_IMAGE_SNAPSHOT; }
std::uint16_t snapshot_word(std::size_t offset) { return replay_image_word(snapshot(), offset); }
// The offset counts bytes and is halved to index the header's words: offset 6 reads element 3.
std::uint16_t header(std::size_t offset) { return g_replay_header[offset / 2]; }

void white_box(int alpha) { gfx_draw_color_box(0, 0, box_width, box_height, box_depth, alpha, white, white, white); }

// Task 20 at a sub-screen, for the next frame; reg_d0 and reg_a0 as the caller had them.
void replay_task_start(std::uint8_t sub_screen) {
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    reg_set_w(reg_d0, task_replay);
    task_start();
    // task_start leaves the new record in reg_a0. The step word is not written here; the begin
    // phase of each sub-screen sets it on its first call.
    arcade_byte_write(reg_a0, phase_byte, phase_begin);
    arcade_byte_write(reg_a0, screen_byte, sub_screen);
    reg_d0 = d0;
    reg_a0 = a0;
}

// Unlike replay_task_start, this leaves reg_d0 and reg_a0 changed for the caller.
void game_task_start(std::uint16_t stage) {
    reg_set_w(reg_d0, task_game);
    task_start();
    arcade_word_write(reg_a0, game_task_stage_word, stage);
}

void stop() { task_stop_self(); }

// --- Sub-screen 0: a practice run starts ------------------------------------------------------

void run_start() {
    if (phase() == phase_begin) {
        // Step 18 waits for this flag to become nonzero, so it has to be cleared before the game
        // task is started below.
        g_game_frame_ran = 0;
        g_bomb_panel_seen = 0;
        g_replay_start_pending = 1;
        g_replay_file_finalized = 0;
        g_simulation_active = 1;
        set_phase(phase_run);
        set_step(0);
        game_task_start(header(rh::stage));
        stage_doors_clear();
        text_layer_default_palette();
        // This saved copy is what replay_start_run restores when the player picks RETRY.
        replay_header_save();
        return;
    }
    stage_doors_update();
    // The step is read once, so a call performs one step even when it sets the next one.
    const std::uint16_t s = step();
    // Steps 0 to 15 take one call each, so the settings of step 16 are applied on the seventeenth
    // call after the begin phase.
    if (s == 0) {
        stage_doors_open_request();
        set_step(1);
    } else if (s < 16) {
        set_step(static_cast<std::uint16_t>(s + 1));
    } else if (s == 16) {
        // The practice rules chosen for the run sit in the header and replace the live settings
        // here, before the enemies are stopped and the pad is locked. Both stay that way until
        // step 18 sees a game frame.
        g_setting_difficulty = static_cast<std::uint8_t>(header(rh::difficulty));
        g_no_enemy_bullets = static_cast<std::uint8_t>(header(rh::no_enemy_bullets));
        g_simulation_boss_start = static_cast<std::uint8_t>(header(rh::start_point));
        g_start_rule_death = static_cast<std::uint8_t>(header(rh::miss_rule));
        g_start_rule_rank = static_cast<std::uint8_t>(header(rh::rank));
        D_0028E2B0 = static_cast<std::uint8_t>(header(rh::hyper_rule));
        D_0028E2A8 = static_cast<std::uint8_t>(header(rh::hyper_time));
        g_start_hyper_gauge = header(rh::hyper_gauge);
        replay_header_apply();
        enemies_stop();
        g_pad_input_locked = 1;
        set_step(17);
    } else if (s == 17) {
        // The run is held here while the score panel intro is still going; g_replay_start_pending
        // drops in the same call that ends the wait.
        if (g_score_panel_intro == 0) {
            g_replay_start_pending = 0;
            set_step(18);
        }
    } else if (s == 18) {
        // Repeated on every call of this step, including the one that sees the first game frame,
        // so counts gathered while waiting do not carry over into the run.
        frame_counters_reset();
        if (g_game_frame_ran != 0) {
            g_pad_input_locked = 0;
            // The loop is taken from the header only now, in the same call that unlocks the pad
            // and lets the enemies go on.
            g_loop = header(rh::round);
            enemies_resume();
            if (header(rh::stage) == 0) music_play_bgm2();
            set_step(19);
        }
    } else if (s == 19) {
        // The check answers through cond_flag. The task keeps updating the doors until the flag
        // comes back 0, then ends itself.
        stage_doors_open_requested_check();
        if (cond_flag == 0) stop();
    }
}

// --- Sub-screen 1: after a practice run -------------------------------------------------------

// The screen's steps: 0 the fade-in, 1 the menu, then from 300 (RETRY) or 400 (QUIT) the
// fade-out, its 16-frame count with the wait for its end, and the row's action one step later.
constexpr std::uint16_t result_fading_in = 0, result_menu_open = 1, result_retry = 300, result_quit = 400;
// Counts from the row's base: RETRY walks from 300 to 317 and QUIT from 400 to 417, waiting at 316
// or 416 for the fade to end.
constexpr std::uint16_t result_fade_wait = 16, result_leave = 17;

// The fade routines take the fade's id in reg_d0, and this one answers in cond_flag.
bool replay_fade_running() {
    reg_d0 = g_replay_fade_id;
    fade_is_running();
    return cond_flag != 0;
}

void replay_fade_release() {
    reg_d0 = g_replay_fade_id;
    fade_release();
}

// The fade script goes in through reg_a0 and the new fade's id comes back in reg_d0. There is one
// id variable for both directions, so the fade-in must be released before the fade-out is started.
void result_fade_start(bool out) {
    if (out) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(ranking_fade_out_script.data()));
        fade_to_black();
    } else {
        reg_a0 = reinterpret_cast<std::uint8_t*>(ranking_fade_in_script.data());
        fade_in();
    }
    g_replay_fade_id = reg_d0;
}

// The same practice run again from the header saved at its start. The game screen was torn down
// when the run ended.
void result_retry_run() {
    // The reset comes before the new task is started, so that it does not apply to that task.
    // replay_start_run then brings back the saved header.
    task_reset_all();
    replay_start_run();
    g_replay_mode = 1;
    g_result_menu_step = 0;
}

// The teardown also clears the replay mode and the practice flag, and it has to come before the
// exit task is started.
void result_quit_run() {
    task_reset_all();
    game_screen_teardown();
    replay_task_start(REPLAY_SCREEN_EXIT);
    g_result_menu_step = 0;
}

void result_menu() {
    if (phase() == phase_begin) {
        text_layer_clear();
        text_palette_0_load(text_palette_0.data());
        set_phase(phase_run);
        set_step(result_fading_in);
        result_menu_reset();
        result_fade_start(false);
        return;
    }
    ranking_sprite_draw();
    const std::uint16_t s = step();
    if (s == result_fading_in) {
        // The menu opens only after the fade-in has ended and its id has been released.
        if (!replay_fade_running()) {
            replay_fade_release();
            set_step(result_menu_open);
        }
        return;
    }
    if (s == result_menu_open) {
        // A return value other than the two rows leaves the step alone, so the menu is updated
        // again on the next call.
        const int row = result_menu_update();
        if (row == RESULT_MENU_RETRY) set_step(result_retry);
        if (row == RESULT_MENU_QUIT) set_step(result_quit);
        return;
    }
    // Keeps the subtraction below from wrapping: a step of 5 would otherwise give a count of
    // 65241.
    if (s < result_retry) return;
    // The base tells the rows apart and the rest is a shared count: step 417 gives base 400 and
    // count 17, which is the QUIT action.
    const std::uint16_t base = s >= result_quit ? result_quit : result_retry;
    const std::uint16_t count = static_cast<std::uint16_t>(s - base);
    if (count == 0) {
        result_fade_start(true);
        set_step(static_cast<std::uint16_t>(s + 1));
    } else if (count < result_fade_wait) {
        set_step(static_cast<std::uint16_t>(s + 1));
    } else if (count == result_fade_wait) {
        // The step stays at this count until the fade has ended, however long that takes beyond
        // the counted frames.
        if (!replay_fade_running()) {
            replay_fade_release();
            set_step(static_cast<std::uint16_t>(s + 1));
        }
    } else if (count == result_leave) {
        if (base == result_retry) {
            result_retry_run();
        } else {
            result_quit_run();
        }
    }
}

// --- Sub-screen 2: back to the menus ----------------------------------------------------------

void exit_to_menus() {
    if (phase() == phase_begin) {
        text_layer_clear();
        text_palette_0_load(text_palette_0.data());
        set_phase(phase_run);
        set_step(0);
        return;
    }
    switch (step()) {
    case 0:
        g_cd_async_busy = 1;
        g_stage_load_state = 0;
        g_cd_async_state = 0;
        // Stage 0 is requested here, and step 1 drives the loader once per call until
        // g_loaded_stage matches it. The disc notice stays up for that whole time.
        g_stage = 0;
        disc_notice_begin();
        set_step(1);
        break;
    case 1:
        stage_load_step();
        if (g_loaded_stage == g_stage) {
            disc_notice_end();
            set_step(2);
        }
        break;
    case 2:
        settings_notice_begin();
        settings_notice_draw_static();
        // The menus come back where the player left them: the stage select after a practice
        // run, the replay list after a playback chosen there.
        if (g_menu_replay_chosen != 0) {
            menu_reset_keep_sim_rules_and_page();
        } else {
            menu_reset_keep_sim_rules();
        }
        set_step(3);
        break;
    case 3:
        // An idle step: one call passes between the menu reset and the start of the attract task.
        set_step(4);
        break;
    case 4:
        // The attract task takes over from here, so this task ends itself in the same call.
        reg_set_w(reg_d0, attract_menu_step);
        attract_task_start();
        stop();
        break;
    default:
        break;
    }
}

// --- Sub-screen 3: a playback part starts -----------------------------------------------------

bool stage0_part() { return snapshot_word(REPLAY_SNAPSHOT_STAGE) == 0; }

// Copies both player records out of the snapshot, 98 bytes each. Without the flags the first word
// of each record is set to 0 after the copy, while the rest keeps the snapshot's values.
void players_from_snapshot(bool with_flags) {
    std::uint8_t* const records[2] = {reinterpret_cast<std::uint8_t*>(g_player1),
                                      reinterpret_cast<std::uint8_t*>(g_player2)};
    const std::size_t sources[2] = {REPLAY_SNAPSHOT_PLAYER1, REPLAY_SNAPSHOT_PLAYER2};
    for (std::size_t i = 0; i < 2; ++i) {
        std::memcpy(records[i], snapshot() + sources[i], player_record_bytes);
        if (!with_flags) arcade_word_write(records[i], 0, 0);
    }
}

void playback_start_check() {
    // Used by parts that do not begin in stage 0. While the score panel intro runs, step 101
    // brings playback_start back here; once it is over, the begin flag is raised and step 102
    // follows.
    if (g_score_panel_intro != 0) {
        set_step(101);
        return;
    }
    g_replay_start_pending = 0;
    g_replay_begin_pending = 1;
    enemies_resume();
    std::printf("replay play start!!\n");
    set_step(102);
}

void playback_load_wait() {
    // Step 101 means different things for the two kinds of part. Outside stage 0 it repeats
    // playback_start_check; in stage 0 it waits in playback_scroll_wait for the recorded scroll
    // position. Step 100 repeats this function while the stage is still loading.
    if (!stage0_part()) {
        if (g_stage_load_finished != 0) {
            playback_start_check();
        } else {
            set_step(100);
        }
        return;
    }
    if (g_stage_load_finished == 0) {
        set_step(100);
        return;
    }
    if (header(rh::stage) == 0 && g_attract_demo == 0) music_play_bgm2();
    enemies_resume();
    g_replay_start_pending = 0;
    if (g_loop != 0) {
        g_players_hidden = 1;
    } else {
        players_from_snapshot(false);
    }
    set_step(101);
}

void playback_scroll_wait() {
    // This branch excludes the counter branch within one call, but the start test at the end runs
    // after either of them.
    if (g_loop != 0 && g_scroll_line == loop2_players_line && g_scroll_line_offset == loop2_players_offset) {
        players_from_snapshot(true);
        g_players_hidden = 0;
        g_replay_start_pending = 0;
    } else if (g_scroll_line == counters_line) {
        g_game_frame = counters_game_frame;
        g_frame_mod2 = 0;
        g_frame_mod3 = 0;
        g_frame_mod4 = counters_mod4;
        g_frame_mod8 = counters_mod8;
        g_frame_mod16 = counters_mod16;
        std::uint32_t play_time = 0;
        std::memcpy(&play_time, snapshot() + REPLAY_SNAPSHOT_PLAY_TIME, sizeof play_time);
        // Keeps the snapshot's distance between play time and game frame. With a play time of 5000
        // at frame 4800 the result is 5000 - 4800 + 283 = 483.
        g_play_time = play_time - snapshot_word(REPLAY_SNAPSHOT_GAME_FRAME) + counters_play_time_base;
    }
    // Line and offset must both be equal to the snapshot's; being past the point does not start
    // the playback.
    if (g_scroll_line == snapshot_word(REPLAY_SNAPSHOT_SCROLL_LINE) &&
        g_scroll_line_offset == snapshot_word(REPLAY_SNAPSHOT_SCROLL_OFFSET)) {
        g_replay_begin_pending = 1;
        // playback_start clears this flag on each call below step 200, so it holds only because
        // step 200 is set in the same call.
        g_score_task_active = 1;
        std::printf("replay play start!!\n");
        set_step(200);
    }
}

void playback_settings_apply() {
    // Five of the recorded settings are consecutive bytes in the snapshot, in the order read here.
    // They replace the live settings, while the bullet rule comes from the header.
    const std::uint8_t* settings = snapshot() + REPLAY_SNAPSHOT_SETTINGS;
    g_setting_difficulty = settings[0];
    g_setting_extend = settings[1];
    g_setting_ship_stock = settings[2];
    g_setting_loop_count = settings[3];
    g_setting_start_round = settings[4];
    g_no_enemy_bullets = static_cast<std::uint8_t>(header(rh::no_enemy_bullets));
    replay_header_apply();
    enemies_stop();
}

void playback_begin_screen() {
    // Must come first: it copies the image's header into g_replay_header, and the ship types below
    // are read from there.
    replay_playback_begin();
    white_box(box_alpha);
    g_p1_ship_palette_set = -1;
    g_p2_ship_palette_set = -1;
    const std::uint16_t ships[2] = {header(rh::p1_ship_type), header(rh::p2_ship_type)};
    for (std::uint16_t side = 0; side < 2; ++side) {
        // ship_palettes_load takes the side in reg_d0 and the ship type in reg_d1.
        reg_set_w(reg_d0, side);
        reg_d1 = ships[side];
        ship_palettes_load();
    }
    replay_text_layer_load(snapshot());
    g_score_task_active = 0;
    if constexpr (!edition::ember) {
        if (g_attract_demo != 0) g_attract_demo_playing = 1;
    }
}

void playback_start() {
    if (phase() == phase_begin) {
        playback_begin_screen();
        return;
    }
    const std::uint16_t s = step();
    // From step 200 the playback is under way and the task only waits for the doors. Below 200
    // each call clears the finalized and score task flags again, so they can be relied on only
    // from here.
    if (s >= 200) {
        stage_doors_update();
        if (s == 200) {
            g_replay_file_finalized = 1;
            set_step(201);
        }
        stage_doors_open_requested_check();
        if (cond_flag == 0) stop();
        return;
    }
    g_replay_file_finalized = 0;
    g_score_task_active = 0;
    if (!stage0_part()) {
        // Parts outside stage 0 finish here: 101 repeats the check for the score panel intro, and
        // 102 turns the score task on one call after the begin flag was raised.
        if (s > 100) {
            stage_doors_update();
            if (s == 101) {
                playback_start_check();
            } else if (s == 102) {
                g_score_task_active = 1;
                set_step(200);
            }
            return;
        }
        // Up to step 100 the text is reset and both lives are put back to -1 on every call, for
        // parts outside stage 0.
        deferred_text_reset();
        if constexpr (!edition::ember) {
            if (g_attract_demo != 0) attract_picture_draw();
        }
        g_p1_lives = static_cast<std::int16_t>(lives_not_playing);
        g_p2_lives = static_cast<std::int16_t>(lives_not_playing);
    }
    stage_doors_update();
    // As in run_start, sixteen calls pass before the recorded settings are applied. The load is
    // looked at in that same call, so a stage that is already loaded does not go through step 100.
    if (s == 0) {
        stage_doors_open_request();
        white_box(box_alpha);
        set_step(1);
    } else if (s < 16) {
        set_step(static_cast<std::uint16_t>(s + 1));
    } else if (s == 16) {
        playback_settings_apply();
        playback_load_wait();
    } else if (s == 100) {
        playback_load_wait();
    } else if (s == 101 && stage0_part()) {
        playback_scroll_wait();
    }
}

// --- Sub-screen 4: a playback part has ended --------------------------------------------------

void run_end() {
    if (phase() == phase_begin) {
        set_phase(phase_run);
        g_replay_mode = mode_playback;
        g_replay_file_finalized = 0;
        set_step(0);
        return;
    }
    const std::uint16_t s = step();
    if (s == 0) {
        // A replay the watcher took over ends here; else the next part is looked up on the card
        // or the disc the replay came from, and playback goes on with it once it is adopted.
        if (g_replay_taken_over != 0) {
            // Dropped so that no further part is followed after a takeover.
            g_replay_watch_after_run = 0;
            replay_start_result();
            return;
        }
        // Zero means the lookup is still going on, and the step is repeated. After that
        // g_replay_watch_after_run decides between the next part and leaving.
        if (replay_save_prompt_update() == 0) return;
        if (g_replay_watch_after_run != 0) {
            set_step(1);
        } else {
            replay_start_result();
        }
    } else if (s < 16) {
        // The white box gets denser by 8 per call, from 8 at step 1 to 120 at step 15; step 16
        // draws it at 128, the same alpha the next part's start screen begins with.
        white_box(s * 8);
        set_step(static_cast<std::uint16_t>(s + 1));
    } else if (s == 16) {
        white_box(box_alpha);
        g_replay_mode = mode_playback;
        g_replay_file_finalized = 1;
        // The reset precedes the start of the next part's task. That task's begin phase then reads
        // the header out of the image.
        task_reset_all();
        replay_task_start(REPLAY_SCREEN_PLAYBACK_START);
    }
}

}  // namespace

// Runs one call of the current sub-screen. A phase of 2 ends the task before the sub-screen is
// looked at, and an unknown sub-screen byte ends it as well.
void replay_task() {
    if (phase() == phase_stop) {
        stop();
        return;
    }
    switch (screen()) {
    case REPLAY_SCREEN_RUN_START:
        run_start();
        break;
    case REPLAY_SCREEN_RESULT:
        result_menu();
        break;
    case REPLAY_SCREEN_EXIT:
        exit_to_menus();
        break;
    case REPLAY_SCREEN_PLAYBACK_START:
        playback_start();
        break;
    case REPLAY_SCREEN_RUN_END:
        run_end();
        break;
    default:
        stop();
        break;
    }
}

// Has to run inside the replay task, since set_phase and set_step write to the record in reg_a5.
// The header copy comes before the reads of the stage and the recorded side further down.
void replay_playback_begin() {
    g_replay_buffer_state = 0;
    g_replay_position = 0;
    g_game_frame_ran = 0;
    g_replay_start_pending = 1;
    g_bomb_panel_seen = 0;
    g_replay_taken_over = 0;
    g_replay_file_finalized = 0;
    std::memcpy(g_replay_header, pc_replay + REPLAY_IMAGE_HEADER, REPLAY_HEADER_BYTES);
    set_phase(phase_run);
    set_step(0);
    // A second-loop part that begins in stage 0 gets its player side from the start state. Loading
    // it clears the game first, so it is done before the continue counts are set and the game task
    // is started.
    if (stage0_part() && snapshot_word(REPLAY_SNAPSHOT_LOOP) != 0) replay_start_state_load();
    // The first edition's attract demo keeps the continue counts it has.
    if (edition::ember || g_attract_demo == 0) {
        // An absent first side means the second player was recorded. The recorded side gets 9
        // continues and the other side 0.
        const bool player2 = header(rh::p1_doll) == REPLAY_SIDE_ABSENT;
        g_p1_continue_count = player2 ? 0 : continues_of_recorded_side;
        g_p2_continue_count = player2 ? continues_of_recorded_side : 0;
    }
    game_task_start(header(rh::stage));
    stage_doors_clear();
    text_layer_default_palette();
    label_draw(nullptr, 0, 0, nullptr);
    replay_header_save();
}

// Starts from the header as replay_header_save last stored it, dropping changes made to the
// working header since.
void replay_start_run() {
    std::memcpy(g_replay_header, g_replay_header_saved, REPLAY_HEADER_BYTES);
    replay_task_start(REPLAY_SCREEN_RUN_START);
}

namespace {

// The attract demo's playback does not leave through the exit screen or look for a next part: it
// ends as the demo's time-out ends it (attract_demo_cut).
bool attract_demo_cut_instead() {
    // A true result means the demo has already been ended and the caller must return without a
    // teardown or a new task.
    if constexpr (edition::ember) return false;
    if (g_attract_demo == 0) return false;
    attract_demo_cut();
    return true;
}

}  // namespace

void replay_start_result() {
    if (attract_demo_cut_instead()) return;
    // The teardown clears the replay mode and the practice flag: the screen is chosen first.
    const bool result_screen = g_simulation_active != 0 && g_replay_mode != mode_playback;
    // The teardown may use these registers; the caller gets them back, since replay_task_start
    // preserves them too.
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    game_screen_teardown();
    reg_d0 = d0;
    reg_a0 = a0;
    replay_task_start(result_screen ? REPLAY_SCREEN_RESULT : REPLAY_SCREEN_EXIT);
}

void replay_start_run_end() {
    if (attract_demo_cut_instead()) return;
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    // Taken before the teardown, while the scores of the part that just ended are still in place.
    replay_scores_snapshot();
    game_screen_teardown();
    reg_d0 = d0;
    reg_a0 = a0;
    replay_task_start(REPLAY_SCREEN_RUN_END);
}
