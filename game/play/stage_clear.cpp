/*
 * Carries the game from a beaten stage to what follows, as one task that advances a step per
 * frame. A clear request marks the ships to fly out and starts the task with the number of the
 * next stage, 0 meaning that none follows. The task keeps its phase and sub-state in its own slot,
 * reached through reg_a5, while the tally's words live in g_stage_clear and reach the tally
 * routines through reg_a6. It counts star bonuses into the scores, then fades, switches the stage,
 * clears the old objects and waits for the doors. Helpers take arguments and give results in
 * global registers, so RegisterImage puts these back where a caller still needs its own.
 */
#include "game/play/stage_clear.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/frontend/continue.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/settings.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_util.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/maximum.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/replay.hpp"

// Frames still to wait in the first edition's tally decision. In a simulation or playback it holds
// up the outcome, in normal play only the first load step.
std::uint16_t g_stage_clear_wait_timer;
// One block for two palette copies, the dimmed one first and the untouched one after it, and for
// the tally record at STAGE_CLEAR_TALLY. stage_clear_state_clear zeroes all of it, which also puts
// the tally back to its first step.
std::uint16_t g_stage_clear[STAGE_CLEAR_BLOCK_BYTES / 2];
// D_0028E95C is 1 while the stage clear runs and is what stage_clear_running_check reports.
// D_0028E958 is set with it but drops earlier, when the stage is switched.
std::uint16_t D_0028E95C, D_0028E958, D_0028E960;
// Frames left before the counting sound may play again: D_0028E954 for the first side, D_0028E950
// for the second.
std::uint16_t D_0028E950, D_0028E954;
// Set when the final clear bonus takes over, cleared when the task begins. During playback a zero
// here makes the task end the run instead of setting up another stage.
std::uint8_t g_stage_clear_screen_shown;
#if EMBER_EDITION
// Lives of both sides as they were when the task began. They are written back after a clear bonus
// between stages, so a change made meanwhile does not last.
std::int16_t ember_D_00290434, ember_D_00290438;
// Handshake with the clear bonus between stages: zeroed before that task starts, and sub-state 22
// goes on once it reads 1.
std::uint8_t ember_D_00290568;
std::uint8_t ember_D_00290850;
#endif

namespace {

constexpr std::uint16_t TASK_STAGE_CLEAR = 6, TASK_ENDING = 7, TASK_GAME_OVER = 14, TASK_CLEAR_BONUS = 19,
                        TASK_REPLAY = 20;
// Stages are numbered from 0, so clearing stage 3 asks for stage 4, and clearing stage 4 asks for
// 0, which the task takes as "no next stage".
constexpr std::uint16_t STAGE_LAST = 4;

// Task 6's work area: phase byte, next stage word, countdown byte, sub-state byte, fade handle.
constexpr std::size_t PHASE = 3, NEXT_STAGE = 4, COUNTDOWN = 6, SUBSTATE = 7, FADE_HANDLE = 8;
// Phase 0 is a slot that has just been started. PHASE_END makes the next run of the task clean up
// and stop.
constexpr std::uint8_t PHASE_RUNNING = 1, PHASE_END = 2;
constexpr std::uint8_t SETUP_FRAMES = 4;
// The values do not give the order. A normal pass between stages goes 0, 10, 1, 11, 2, 3, 30, 4;
// 21 follows 1 when the last stage is cleared, and 22 stands between 1 and 11 in the second
// edition's game mode 2.
enum : std::uint8_t {
    SUB_PICTURES = 0,
    SUB_TALLY = 1,
    SUB_SET_STAGE = 2,
    SUB_CLEAR_OBJECTS = 3,
    SUB_DOORS = 4,
    SUB_TALLY_SETUP = 10,
    SUB_FADE = 11,
    SUB_CLEAR_BONUS = 21,
    SUB_CLEAR_BONUS_BETWEEN = 22,
    SUB_LOAD = 30,
};

// Bits of D_0028E961, the high byte of D_0028E960.
constexpr std::uint16_t FLAG_BEGUN = 0x01 << 8, FLAG_TALLY = 0x02 << 8, FLAG_FADE = STAGE_CLEAR_BOSS_LAYOUT;

constexpr std::uint16_t PICTURE_PALETTE = 23;
constexpr std::uint16_t HALF_BRIGHTNESS = 16;
// Player flag bits the stage clear reads and sets.
constexpr std::uint16_t PLAYER_FLY_OUT = 0x2000, PLAYER_DESTROYED = 0x0100, PLAYER_BIT_7 = 0x0080;
constexpr std::uint8_t HELD_INVINCIBLE = 255;
constexpr std::uint8_t CREDIT_P1 = 0x10, CREDIT_P2 = 0x08;
constexpr std::uint16_t SKIP_BUTTONS = 0x70;
// One bonus unit is worth 10 points, so a counting step takes 5 units and credits 50 points,
// written 0x50 in packed decimal. The two constants have to change together.
constexpr std::uint16_t COUNT_UNITS = 5;
constexpr std::uint32_t COUNT_POINTS_BCD = 0x50;
constexpr std::uint16_t COUNT_SOUND_DELAY = 3;
// In units of 10 points: a small star gives 100 points and a large one 200. Both are multiples of
// COUNT_UNITS, so the count ends exactly on zero.
constexpr std::uint16_t STAR_SMALL_UNITS = 10, STAR_LARGE_UNITS = 20;
constexpr std::uint16_t WAIT_BONUSES = 24, WAIT_NO_STARS = 4, WAIT_AFTER_HITS = 8, WAIT_AFTER_NO_HITS = 1;
constexpr std::int16_t SLIDE_DONE = -1, BONUS_ANIM_DONE = -1;

std::uint8_t* tally_record() { return reinterpret_cast<std::uint8_t*>(g_stage_clear) + STAGE_CLEAR_TALLY; }
std::uint16_t tw(const std::uint8_t* r, std::size_t offset) { return arcade_word_read(r, offset); }
void tw_set(std::uint8_t* r, std::size_t offset, std::uint16_t value) { arcade_word_write(r, offset, value); }

std::uint8_t substate() { return arcade_byte_read(reg_a5, SUBSTATE); }
void substate_set(std::uint8_t value) { arcade_byte_write(reg_a5, SUBSTATE, value); }
void phase_set(std::uint8_t value) { arcade_byte_write(reg_a5, PHASE, value); }

bool in_play(int side) { return (arcade_word_read(player_record(side), pr::flags) & PLAYER_IN_PLAY) != 0; }

bool replay_playback() { return g_replay_mode == 2; }

// Starts a task of the type. out: reg_a0 = its slot.
void start_task(std::uint16_t type) {
    reg_set_w(reg_d0, type);
    task_start();
}

// The next stage has to be written while reg_a0 still points at the new slot, that is before the
// caller's registers are restored.
void start_stage_clear_task(std::uint16_t next_stage) {
    const RegisterImage kept;
    start_task(TASK_STAGE_CLEAR);
    arcade_word_write(reg_a0, NEXT_STAGE, next_stage);
    kept.restore();
}

void stage_set(std::uint16_t stage) {
    const RegisterImage kept;
    reg_set_w(reg_d0, stage);
    game_stage_set();
    kept.restore();
}

// A fade of the script, its handle into the task's words +8/+10.
void fade_out_into_task(std::uint16_t* script) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(script);
    fade_out();
    arcade_long_write(reg_a5, FADE_HANDLE, reg_d0);
}

#if EMBER_EDITION
std::uint16_t* fade_script_of_play() {
    return (g_simulation_active != 0 || replay_playback()) ? D_00269920.data() : D_002698B0.data();
}
#endif

// Every point of a 32-bit count in packed decimal (the tally adds at most 299,700 at once).
std::uint32_t points_to_bcd(std::uint32_t points) {
    std::uint32_t bcd = 0;
    for (int shift = 0; shift < 32 && points != 0; shift += 4) {
        bcd |= (points % 10) << shift;
        points /= 10;
    }
    return bcd;
}

// Only the low word of the result is kept, which leaves room for four decimal digits.
std::uint16_t stars_bcd(std::uint16_t count) {
    const RegisterImage kept;
    reg_set_w(reg_d0, count);
    binary_to_bcd();
    const auto bcd = static_cast<std::uint16_t>(reg_d2);
    kept.restore();
    return bcd;
}

void score_add_for(std::uint8_t credit, std::uint32_t bcd) {
    const RegisterImage kept;
    reg_d0 = bcd;
    reg_d1 = credit;
    score_add_masked();
    kept.restore();
}

void print_scores(const char* when) {
    std::printf("%s sco1up  [%x]\n", when, static_cast<unsigned>(g_p1_score));
    std::printf("%s sco1cnt [%x]\n", when, static_cast<unsigned>(g_p1_score_digits));
    std::printf("%s sco1oku [%x]\n", when, static_cast<unsigned>(g_p1_score_billions));
    std::printf("%s sco2up  [%x]\n", when, static_cast<unsigned>(g_p2_score));
    std::printf("%s sco2cnt [%x]\n", when, static_cast<unsigned>(g_p2_score_digits));
    std::printf("%s sco2oku [%x]\n", when, static_cast<unsigned>(g_p2_score_billions));
}

void sprite_palette_from(std::uint16_t number, const ArcadeColor* colours) {
    reg_set_w(reg_d0, number);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(colours));
    sprite_palette_load();
}

// The tally's palettes 16 to 22.
void tally_palettes_load() {
    // Each load overwrites reg_d0 and reg_a0, hence the saved registers. Palettes 16 and 18
    // receive the same colours.
    const RegisterImage kept;
    sprite_palette_from(17, D_00261F30.data());
    sprite_palette_from(18, stage_clear_screen_update_table.data());
    sprite_palette_from(19, stage_clear_screen_update_table_2.data());
    sprite_palette_from(20, stage_clear_screen_update_table_3.data());
    sprite_palette_from(21, stage_clear_screen_update_table_4.data());
    sprite_palette_from(22, stage_clear_screen_update_table_5.data());
    sprite_palette_from(16, stage_clear_screen_update_table.data());
    kept.restore();
}

// The panels appear: their start words and the display words.
void tally_panels_set(std::uint8_t* r) {
    // The first table word lands on slide_step itself, so this table also decides where the slide
    // begins.
    for (std::size_t i = 0; i < stage_clear_screen_update_table_6.size(); ++i)
        tw_set(r, tally::slide_step + 2 * i, stage_clear_screen_update_table_6[i]);
    tw_set(r, 58, 10);
    const std::uint16_t display[] = {0x4D00, 0x1C00, 0x2D00, 0x1C00, 0x0E00, 0x1C00, 0, 0, 0, 0, 0, 0x0BCF, 0, 0x0C0F};
    for (std::size_t i = 0; i < std::size(display); ++i) tw_set(r, 64 + 2 * i, display[i]);
}

// One slide-in step: the left panel moves in, the right one out of the way; the slide word takes
// what it can, the rest moves the second pair.
void tally_slide_step(std::uint8_t* r) {
    const std::uint16_t at = tw(r, tally::slide_step);
    // slide_step counts bytes, two per table entry. The index is held at the last entry so that a
    // larger value cannot read past the table.
    const std::size_t index = std::min<std::size_t>(at / 2, TALLY_SLIDE_STEPS - 1);
    int step = stage_clear_screen_update_table_7[index];
    tw_set(r, tally::slide_step, static_cast<std::uint16_t>(at + 2));
    tw_set(r, 8, static_cast<std::uint16_t>(tw(r, 8) - step));
    tw_set(r, 12, static_cast<std::uint16_t>(tw(r, 12) + step));
    const int left = tw(r, tally::slide_left);
    // With a step of 8 and 5 left in slide_left, the first pair (words 8 and 12) moves by 8,
    // slide_left drops to 0 and the second pair (10 and 14) moves by the remaining 3. Zero or
    // negative steps are never absorbed and move both pairs alike.
    if (step > 0 && left > 0) {
        const int absorbed = std::min(step, left);
        tw_set(r, tally::slide_left, static_cast<std::uint16_t>(left - absorbed));
        step -= absorbed;
    }
    tw_set(r, 10, static_cast<std::uint16_t>(tw(r, 10) - step));
    tw_set(r, 14, static_cast<std::uint16_t>(tw(r, 14) + step));
    if (index + 1 >= TALLY_SLIDE_STEPS) {
        // Stored as 0xFFFF and read back as signed, so the test for a value of at least 0 in
        // stage_clear_screen_update fails and the slide is not entered again.
        tw_set(r, tally::slide_step, static_cast<std::uint16_t>(SLIDE_DONE));
        boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x08));
    }
    // Runs after the movement so that it overrides it: the panel words of a side that is not in
    // play stay at fixed values for the whole slide.
    if (!in_play(0)) {
        tw_set(r, 8, 0);
        tw_set(r, 10, 0);
    }
    if (!in_play(1)) {
        tw_set(r, 12, 0x0040);
        tw_set(r, 14, 0x0040);
    }
}

// Runs once, guarded by flag 0x02. For a side in play it stores four words in a row: small stars
// in packed decimal, their units, large stars in packed decimal, their units. With 12 small stars
// and 2 large ones these are 0x0012, 120, 0x0002 and 40. The unit words hold 16 bits, so they are
// exact up to 6553 small and 3276 large stars.
void tally_bonuses_set(std::uint8_t* r) {
    arcade_byte_write(r, tally::flags, static_cast<std::uint8_t>(arcade_byte_read(r, tally::flags) | 0x02));
    tw_set(r, tally::wait, WAIT_BONUSES);
    struct Side {
        std::uint16_t small, large;
        std::size_t at;
    };
    const Side sides[] = {{g_p1_stage_stars_small, g_p1_stage_stars_large, tally::p1_small},
                          {g_p2_stage_stars_small, g_p2_stage_stars_large, tally::p2_small}};
    bool any = false;
    for (int side = 0; side < 2; ++side) {
        const Side& s = sides[side];
        if (s.small == 0 && s.large == 0) continue;
        // Stars of a side that is no longer in play still earn the long wait of 24 frames,
        // although its bonus words are left alone.
        any = true;
        if (!in_play(side)) continue;
        tw_set(r, s.at, stars_bcd(s.small));
        tw_set(r, s.at + 2, static_cast<std::uint16_t>(s.small * STAR_SMALL_UNITS));
        tw_set(r, s.at + 4, stars_bcd(s.large));
        tw_set(r, s.at + 6, static_cast<std::uint16_t>(s.large * STAR_LARGE_UNITS));
    }
    if (!any) tw_set(r, tally::wait, WAIT_NO_STARS);
}

// One counting frame of a side. out: true when the side had bonus left.
bool tally_count_side(std::uint8_t* r, int side) {
    const std::size_t small_at = side == 0 ? tally::p1_small_bonus : tally::p2_small_bonus;
    const std::size_t large_at = side == 0 ? tally::p1_large_bonus : tally::p2_large_bonus;
    const std::uint16_t small = tw(r, small_at), large = tw(r, large_at);
    // False comes only when both words were already zero on entry. The frame that empties them
    // still returns true, so the caller sees the end of the count one frame later.
    if (small == 0 && large == 0) return false;
    const std::uint8_t credit = side == 0 ? CREDIT_P1 : CREDIT_P2;
    ArcadeInputWord pressed = side == 0 ? g_input_p1_pressed : g_input_p2_pressed;
    // In playback both sides listen to the pad named by g_menu_pad, so one press skips both
    // counts.
    if (replay_playback()) pressed = g_menu_pad == 0 ? g_input_p1_pressed : g_input_p2_pressed;
    if ((pressed & SKIP_BUTTONS) != 0) {
        // Skipping credits the whole rest at once: 120 small and 40 large units are 160 units,
        // 1600 points, passed on as 0x1600.
        score_add_for(credit, points_to_bcd((static_cast<std::uint32_t>(small) + large) * 10));
        tw_set(r, small_at, 0);
        tw_set(r, large_at, 0);
        return true;
    }
    // Small and large bonuses run down in the same frame, so a side gains 100 points per frame
    // while both last. 120 small units take 24 frames and add 1200 points.
    for (std::size_t at : {small_at, large_at}) {
        const std::uint16_t left = tw(r, at);
        if (left == 0) continue;
        tw_set(r, at, static_cast<std::uint16_t>(left > COUNT_UNITS ? left - COUNT_UNITS : 0));
        score_add_for(credit, COUNT_POINTS_BCD);
    }
    (side == 0 ? stage_clear_delay_a_tick : stage_clear_delay_b_tick)();
    return true;
}

// *next*: the fade to the next stage.
void tally_next(std::uint16_t* script) {
    substate_set(SUB_FADE);
    fade_out_into_task(script);
    music_fade_out();
}

#if !EMBER_EDITION
// *end B*: the clear bonus takes over.
void tally_to_clear_bonus() {
    substate_set(SUB_CLEAR_BONUS);
    g_stage_clear_screen_shown = 1;
    start_task(TASK_CLEAR_BONUS);
    music_fade_out();
}

bool stage_loaded() { return g_loaded_stage == g_stage; }

// The tally's decision: the stage's outcome once the counts, the bonus sprite and the boss hit
// bonus display are done.
void tally_decide(std::uint8_t* r) {
    const std::uint16_t next = arcade_word_read(reg_a5, NEXT_STAGE);
    (void)r;
    // A simulation or playback neither loads the stage nor offers a save here. It sits out the
    // wait timer and then fades, except that with no next stage the clear bonus takes over unless
    // g_simulation_active is exactly 1.
    if (g_simulation_active != 0 || replay_playback()) {
        if (g_stage_clear_wait_timer != 0) {
            --g_stage_clear_wait_timer;
            return;
        }
        g_replay_save_asked = 0;
        if (next == 0) {
            if (g_simulation_active == 1) {
                tally_next(D_00269920.data());
            } else {
                tally_to_clear_bonus();
            }
            return;
        }
        g_stage_clear_wait_timer = 0;
        tally_next(D_00269920.data());
        return;
    }
    if (next == 0) {
        tally_to_clear_bonus();
        return;
    }
    // Comes before the load tests because stage_loaded compares the loaded stage with g_stage,
    // which has to name the next stage by then.
    stage_set(next);
    // From a timer of 3 the first load step comes on the third frame, when it goes from 1 to 0;
    // after that the load is stepped once per frame until the stage is in. The timer does not hold
    // back the fade: a stage that is already loaded can go on at once.
    if (g_stage_clear_wait_timer != 0) {
        const bool was_last = g_stage_clear_wait_timer == 1;
        --g_stage_clear_wait_timer;
        if (was_last && !stage_loaded()) stage_load_step();
    } else if (!stage_loaded()) {
        stage_load_step();
    }
    // The recorded run is offered for saving once; the tally goes on when the prompt has finished
    // and the stage is loaded.
    if (g_replay_save_asked == 0 && replay_save_wanted_check() != 0) {
        // A zero result means the prompt is still busy. Returning leaves g_replay_save_asked at 0,
        // so the next frame comes back to this call.
        if (replay_file_finalize() == 0) return;
        g_replay_save_asked = 1;
    }
    if (stage_loaded()) tally_next(D_002698B0.data());
}
#else
// The second edition's hand-over: each side's hyper ends and its hyper state and stock go, the
// clear bonus starts.
void tally_hand_over() {
    // Only sides in play lose their hyper state. The stock is drawn after the clear, and its draw
    // routine finds the player through reg_a6, which is why the registers are saved for each side.
    hyper_ready_displays_reset();
    for (int side = 0; side < 2; ++side) {
        if (!in_play(side)) continue;
        const RegisterImage kept;
        (side == 0 ? p1_hyper_end : p2_hyper_end)();
        (side == 0 ? p1_hyper_state_clear : p2_hyper_state_clear)();
        reg_a6 = player_record(side);
        (side == 0 ? p1_bomb_stock_draw : p2_bomb_stock_draw)();
        kept.restore();
    }
    start_task(TASK_CLEAR_BONUS);
    music_fade_out();
}

void tally_between_stages() {
    // Has to be zeroed before the clear bonus starts, or a 1 left from an earlier stage would end
    // sub-state 22 at once.
    ember_D_00290568 = 0;
    substate_set(SUB_CLEAR_BONUS_BETWEEN);
    tally_hand_over();
}

// Leaves the tally in the same call, without waiting for a load. A next stage leads to the fade,
// with the clear bonus in between only in game mode 2. With no next stage the final clear bonus
// runs, unless g_simulation_active is 1, which follows the same mode rule as between stages.
void tally_decide(std::uint8_t*) {
    const std::uint16_t next = arcade_word_read(reg_a5, NEXT_STAGE);
    stage_set(next);
    if (next != 0) {
        if (g_game_mode != 2) {
            // Outside game mode 2 the next stage follows the fade without the clear bonus's
            // hand-over, so each side keeps its hyper stock, gauge and total into it.
            tally_next(fade_script_of_play());
        } else {
            tally_between_stages();
        }
        return;
    }
    if (g_simulation_active != 1) {
        substate_set(SUB_CLEAR_BONUS);
        g_stage_clear_screen_shown = 1;
        tally_hand_over();
    } else if (g_game_mode != 2) {
        tally_next(D_00269920.data());
    } else {
        tally_between_stages();
    }
}
#endif

void tally_update_in_task() {
    // The tally wants its record in reg_a6 and the task's slot in reg_a5, so only reg_a6 is
    // changed here and the caller's registers come back afterwards.
    const RegisterImage kept;
    reg_a6 = tally_record();
    stage_clear_screen_update();
    kept.restore();
}

// Sub-state 10's last frame: the doors are asked to close, the tally fades in and the picture
// dims behind it.
void tally_setup_end() {
    stage_doors_close_request();
    const RegisterImage kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(D_00269840.data());
    fade_in_and_release();
    auto* saved = reinterpret_cast<ArcadeColor*>(g_stage_clear) + PALETTE_COLORS;
    auto* dimmed = reinterpret_cast<ArcadeColor*>(g_stage_clear);
    const ArcadeColor* palette = g_palette_bank_b + PICTURE_PALETTE * PALETTE_COLORS;
    // Both copies are taken from palette 23 before the dimmed one is loaded over it, so the saved
    // colours are the full-brightness ones.
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        saved[i] = palette[i];
        dimmed[i] = arcade_color_at_brightness(palette[i], HALF_BRIGHTNESS);
    }
    sprite_palette_from(PICTURE_PALETTE, dimmed);
    kept.restore();
}

// Runs on the frame after the phase was set to PHASE_END. Zeroing D_0028E95C is what makes
// stage_clear_running_check report that the stage clear is over.
void task_end() {
    D_0028E960 = 0;
    D_0028E95C = 0;
    task_stop_self();
}

// Sub-state 11 once its fade has ended. out: false when the task has ended.
bool fade_done() {
    // A simulation ends at the fade: the replay task takes over and no further stage is prepared.
    // The false result keeps the caller from touching the doors.
    if (g_simulation_active != 0) {
        stage_clear_to_replay();
        phase_set(PHASE_END);
        return false;
    }
    reg_d0 = arcade_long_read(reg_a5, FADE_HANDLE);
    fade_release();
    p1_next_stage_setup();
    p2_next_stage_setup();
    g_boss_present = 0;
    // Undoes the lock set by boss_defeat_begin, so shots stay disabled from the boss's defeat
    // until the screen has faded out.
    g_player_shots_disabled = 0;
    D_0028E960 = static_cast<std::uint16_t>(D_0028E960 & ~FLAG_FADE);
    substate_set(SUB_SET_STAGE);
    return true;
}

bool playback_without_tally() { return replay_playback() && g_stage_clear_screen_shown == 0; }

}  // namespace

// Both effects outlast the call: shots stay disabled until the task's fade has ended, and 255 is
// written as the invincibility of the sides in play only.
void boss_defeat_begin() {
    music_stop();
    g_player_shots_disabled = 1;
    for (int side = 0; side < 2; ++side)
        if (in_play(side)) arcade_byte_write(player_record(side), pr::invincible, HELD_INVINCIBLE);
}

void stage_clear_begin() {
    // While ivory_crown_active holds, the slowdown is left running here. In the first edition the
    // task's first frame resets it and stops the shake.
    if (!ivory_crown_active()) slowdown_reset();
    music_play_bgm10();
    g_players_stage_clear = 1;
    boss_present_b1_set(static_cast<std::uint8_t>((boss_present_b1() & ~0x10) | 0x08));
    for (int side = 0; side < 2; ++side) {
        std::uint8_t* rec = player_record(side);
        const std::uint16_t flags = arcade_word_read(rec, pr::flags);
        // A ship with bit 0x0100 set but 0x0080 clear also flies out although it is not in play:
        // flags 0x0100 become 0x2100. Flags 0x0180 without the in-play bit stay as they are.
        const bool destroyed_pending = (flags & PLAYER_DESTROYED) != 0 && (flags & PLAYER_BIT_7) == 0;
        if ((flags & PLAYER_IN_PLAY) != 0 || destroyed_pending)
            arcade_word_write(rec, pr::flags, static_cast<std::uint16_t>(flags | PLAYER_FLY_OUT));
    }
}

void stage_clear_to_next_stage() {
    stage_clear_begin();
    start_stage_clear_task(g_stage >= STAGE_LAST ? 0 : static_cast<std::uint16_t>(g_stage + 1));
}

void stage_clear_from_menu() {
    enemies_remove_all();
    pickups_clear();
    stage_clear_begin();
    // reg_d7 carries the requested stage and is read only now, so the calls above must leave it
    // intact.
    start_stage_clear_task(reg_w(reg_d7));
}

void stage_clear_task_start() { start_stage_clear_task(reg_w(reg_d7)); }

void enemies_remove_all_entry() { enemies_remove_all(); }

void stage_clear_running_check() { cond_flag = D_0028E95C != 0 ? 1 : 0; }

// The ships' fly-out and hiding are left alone: the stage clear's begin calls this while the
// ships fly out of the stage just cleared.
void stage_clear_state_clear() {
    std::memset(g_stage_clear, 0, sizeof g_stage_clear);
    D_0028E95C = D_0028E958 = D_0028E960 = 0;
    D_0028E950 = D_0028E954 = 0;
}

// Despite its name this starts task 7, or in the second edition task 14 when ember_D_00290DC0 is
// set. The start comes last so that task_reset_all does not touch the new task.
void next_stage_begin() {
    fades_reset();
    task_reset_all();
    stage_clear_state_clear();
    stage_counts_reset();
    boss_hit_state_clear();
    g_boss_present = 0;
    p1_next_stage_setup();
    p2_next_stage_setup();
    g_score_panel_intro = 0;
#if EMBER_EDITION
    if (ember_D_00290DC0 != 0) {
        g_game_completed = 1;
        start_task(TASK_GAME_OVER);
        return;
    }
#endif
    start_task(TASK_ENDING);
}

void stage_clear_to_replay() {
    game_screen_teardown();
    start_task(TASK_REPLAY);
    // Goes into the slot that start_task has just left in reg_a0, so no call that changes reg_a0
    // may come in between.
    arcade_byte_write(reg_a0, 5, 1);
}

// Plays on the first call and then on every fourth: the sound sets the delay to 3, the next three
// calls count it to 0, and the fifth plays again. Each side has its own delay, so the two rhythms
// do not disturb each other.
void stage_clear_delay_a_tick() {
    if (D_0028E954 != 0) {
        --D_0028E954;
        return;
    }
    sfx_bonus_count();
    D_0028E954 = COUNT_SOUND_DELAY;
}

void stage_clear_delay_b_tick() {
    if (D_0028E950 != 0) {
        --D_0028E950;
        return;
    }
    sfx_bonus_count();
    D_0028E950 = COUNT_SOUND_DELAY;
}

void tally_digit_draw() {
    const RegisterImage kept;
    // The low four bits of reg_d7 pick a long from the table at reg_a1.
    const std::uint32_t digit = reg_d7 & 0x0F;
    const std::uint32_t code = arcade_long_read(reg_a1, digit * 4);
    reg_d1 = (reg_d1 & 0xFFFF0000u) | static_cast<std::uint16_t>(reg_w(reg_d1) - 512);
    const std::uint32_t position = reg_d1;
    reg_d2 = code;
    sprite_draw_layer1();
    kept.restore();
    // All registers come back except reg_d1, which keeps the moved position. Repeated calls
    // therefore place digits side by side, each 512 lower in the low word, as from 0x4000 to
    // 0x3E00, with the high word unchanged.
    reg_d1 = position;
}

// Moves the sprite rather than drawing it: the table entries are differences added to its four
// words, so a step that is skipped or run twice shifts what follows. After the last entry
// bonus_anim becomes -1, and further calls do nothing.
void tally_bonus_sprite_draw() {
    std::uint8_t* r = reg_a6;
    const auto step = static_cast<std::int16_t>(tw(r, tally::bonus_anim));
    if (step < 0) return;
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(step) / 2, TALLY_BONUS_STEPS - 1);
    const std::array<std::int16_t, TALLY_BONUS_STEPS>* tables[] = {
        &tally_bonus_sprite_draw_table, &tally_bonus_sprite_draw_table_2, &tally_bonus_sprite_draw_table_3,
        &tally_bonus_sprite_draw_table_4};
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        const std::size_t at = tally::bonus_sprite + 2 * i;
        tw_set(r, at, static_cast<std::uint16_t>(tw(r, at) + (*tables[i])[index]));
    }
    const int next = step + 2;
    tw_set(r, tally::bonus_anim,
           static_cast<std::uint16_t>(next >= static_cast<int>(2 * TALLY_BONUS_STEPS) ? BONUS_ANIM_DONE : next));
}

// Does one stage of the tally per call and returns early, so the order of the tests is the order
// on screen: palettes, layer clear, panels, slide, counting, bonus sprite, decision. Progress is
// held in the record's flag bits and countdowns, not in the task's sub-state.
void stage_clear_screen_update() {
    std::uint8_t* r = reg_a6;
    const std::uint8_t flags = arcade_byte_read(r, tally::flags);
    if ((flags & 0x01) == 0) {
        arcade_byte_write(r, tally::flags, static_cast<std::uint8_t>(flags | 0x01));
        D_0028E960 |= FLAG_TALLY;
        g_side_scroll_x = 0;
        g_side_scroll_step = 0;
        tally_palettes_load();
        return;
    }
    if ((flags & 0x04) == 0) {
        arcade_byte_write(r, tally::flags, static_cast<std::uint8_t>(flags | 0x04));
        tw_set(r, tally::setup_countdown, 1);
        bg_layer_clear();
        return;
    }
    // The countdown starts at 1, so the panels are set on the very next call. Together with the
    // palette and layer calls this makes three, and the last of the four SETUP_FRAMES reaches the
    // slide test.
    if (tw(r, tally::setup_countdown) != 0) {
        const auto left = static_cast<std::uint16_t>(tw(r, tally::setup_countdown) - 1);
        tw_set(r, tally::setup_countdown, left);
        if (left == 0) tally_panels_set(r);
        return;
    }
    if (static_cast<std::int16_t>(tw(r, tally::slide_step)) >= 0) {
        tally_slide_step(r);
        reg_a6 = r;
        tally_frame_animate();
        return;
    }
    if ((flags & 0x02) == 0) tally_bonuses_set(r);
    reg_a6 = r;
    tally_frame_animate();
    tally_players_draw();
    if (tw(r, tally::wait) != 0) {
        tw_set(r, tally::wait, static_cast<std::uint16_t>(tw(r, tally::wait) - 1));
        return;
    }
    if ((arcade_byte_read(r, tally::flags) & 0x08) == 0) {
        const bool p1 = tally_count_side(r, 0);
        const bool p2 = tally_count_side(r, 1);
        if (!p1 && !p2) {
            arcade_byte_write(r, tally::flags, static_cast<std::uint8_t>(arcade_byte_read(r, tally::flags) | 0x08));
            // The finished count is followed by a pause of 8 frames if the boss hit count is not
            // zero, otherwise of 1, before the bonus sprite moves.
            tw_set(r, tally::wait, g_boss_hits != 0 ? WAIT_AFTER_HITS : WAIT_AFTER_NO_HITS);
        }
        return;
    }
    if (static_cast<std::int16_t>(tw(r, tally::bonus_anim)) != BONUS_ANIM_DONE) {
        tally_bonus_sprite_draw();
        if (static_cast<std::int16_t>(tw(r, tally::bonus_anim)) == BONUS_ANIM_DONE)
            boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x04));
        return;
    }
    // The decision waits for bit 0x02, which this routine only reads. The bits it sets itself are
    // 0x08 after the slide and 0x04 after the bonus sprite.
    if ((boss_present_b0() & 0x02) == 0) return;
    const std::uint8_t sub = substate();
    // The tally keeps being updated during the fade and the clear bonus. Without this test the
    // decision would run again each frame and start another fade or bonus task.
    if (sub == SUB_FADE || sub == SUB_CLEAR_BONUS || sub == SUB_CLEAR_BONUS_BETWEEN) return;
    tally_decide(r);
}

void stage_clear_task_begin() {
    phase_set(PHASE_RUNNING);
    substate_set(SUB_PICTURES);
    arcade_byte_write(reg_a5, COUNTDOWN, SETUP_FRAMES);
    g_stage_jump_state = 255;
    vibration_stop_all();
    stage_map_hide();
    fades_reset();
    // Has to come before the flags and D_0028E95C are set below, since it zeroes them too.
    stage_clear_state_clear();
    chain_states_clear();
    D_0028E960 |= FLAG_BEGUN | FLAG_FADE;
    stage_doors_clear();
    g_bullet_limit_raised_1 = 0;
    g_bullet_limit_raised_2 = 0;
    g_bullet_limit_raised_3 = 0;
    g_bullets_clear_request = 0;
    D_0028E95C = 1;
    D_0028E958 = 1;
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        slowdown_reset();
        ivory_crown_shake_stop();
    }
#endif
    stage_clear_colors_reset();
    game_ground_task_stop();
    g_stage_clear_screen_shown = 0;
    g_players_hidden = 1;
    g_replay_buffer_state = 2;
#if EMBER_EDITION
    ember_D_00290434 = g_p1_lives;
    ember_D_00290438 = g_p2_lives;
#endif
}

void stage_clear_task() {
    const std::uint8_t phase = arcade_byte_read(reg_a5, PHASE);
    // The first run only prepares. Later runs first apply the picture colours and then act on the
    // sub-state, and any phase other than running ends the task.
    if (phase == 0) {
        stage_clear_task_begin();
        return;
    }
    if (phase != PHASE_RUNNING) {
        task_end();
        return;
    }
    stage_clear_colors_apply();
    switch (substate()) {
        case SUB_PICTURES:
            stage_clear_colors_update();
            // A zero cond_flag means that the picture colours have nothing left to do.
            if (cond_flag == 0) substate_set(SUB_TALLY_SETUP);
            break;
        case SUB_TALLY_SETUP: {
            tally_update_in_task();
            const auto left = static_cast<std::uint8_t>(arcade_byte_read(reg_a5, COUNTDOWN) - 1);
            arcade_byte_write(reg_a5, COUNTDOWN, left);
            if (left == 0) {
                tally_setup_end();
                substate_set(SUB_TALLY);
            }
            break;
        }
        case SUB_TALLY: tally_update_in_task(); break;
        case SUB_FADE:
            tally_update_in_task();
            reg_d0 = arcade_long_read(reg_a5, FADE_HANDLE);
            fade_is_running();
            // While the fade runs the doors are not updated; the same holds for the clear bonus
            // sub-states, which return as well.
            if (cond_flag != 0) return;
            if (!fade_done()) return;
            break;
#if EMBER_EDITION
        case SUB_CLEAR_BONUS_BETWEEN:
            tally_update_in_task();
            // Waits for the clear bonus to report 1, then consumes the report and restores the
            // lives before the fade, so the next stage starts with the counts taken at the
            // beginning.
            if (g_game_mode == 2 && ember_D_00290568 == 1) {
                ember_D_00290568 = 0;
                g_p1_lives = ember_D_00290434;
                g_p2_lives = ember_D_00290438;
                tally_next(fade_script_of_play());
            }
            return;
#endif
        case SUB_CLEAR_BONUS: tally_update_in_task(); return;
        case SUB_SET_STAGE:
            // In playback without the final bonus no stage is set up; the next sub-state ends the
            // recorded run instead.
            if (playback_without_tally()) {
                substate_set(SUB_CLEAR_OBJECTS);
                return;
            }
            stage_set(arcade_word_read(reg_a5, NEXT_STAGE));
            stage_counts_reset();
            D_0028E958 = 0;
            stage_clear_colors_stop();
            g_game_frame_ran = 0;
            stage_doors_open_request();
            boss_hit_state_clear();
            g_players_hidden = 0;
            substate_set(SUB_CLEAR_OBJECTS);
            break;
        case SUB_CLEAR_OBJECTS:
            if (playback_without_tally()) {
                // The playback's part ends here: the replay task looks for the next part.
                replay_start_run_end();
                phase_set(PHASE_END);
                return;
            }
            print_scores("end");
            // Cleared again before the objects go, so that sub-state 30 moves on only after a game
            // frame that ran with them removed.
            g_game_frame_ran = 0;
            game_stage_objects_clear();
            substate_set(SUB_LOAD);
            break;
        case SUB_LOAD:
            // This block does not leave the sub-state, so it can run on several frames; repeating
            // it writes the same values. Moving on depends on g_game_frame_ran alone.
            if (g_stage_load_finished != 0) {
                if (g_replay_mode == 1) g_replay_begin_pending = 1;
                g_players_stage_clear = 0;
                D_0028E960 = static_cast<std::uint16_t>(D_0028E960 & ~(FLAG_BEGUN | FLAG_TALLY));
            }
            if (g_game_frame_ran != 0) {
                print_scores("begin");
                substate_set(SUB_DOORS);
            }
            break;
        case SUB_DOORS:
            // A zero cond_flag means the request to open the doors is no longer pending, which
            // ends the stage clear.
            stage_doors_open_requested_check();
            if (cond_flag == 0) {
                phase_set(PHASE_END);
                return;
            }
            break;
        default: break;
    }
    // Reached only by the sub-states that break; those that return leave the doors as they are for
    // that frame.
    stage_doors_update();
}
