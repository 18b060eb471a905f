// The GAME OVER screen (task 14): the animated GAME OVER sprite (twenty cycles of eight frames, in
// at most two of them with the alternate sixth frame, then seven final frames), its music after
// 32 frames, then the save offer of the recorded run where one is wanted, and 32 frames later the
// end of the game task and the name entry.
#include "game/frontend/continue.hpp"

#include "game/frontend/screen_clears.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/replay.hpp"

namespace {

// Work bytes of the game over task.
constexpr std::size_t G_PHASE = 3, G_TIMER = 4, G_POS_LONG = 8, G_POS_SHORT = 10, G_CODE = 12, G_MODE = 16,
                      G_INDEX = 18, G_RELOAD = 20, G_DIVIDER = 21, G_ALTERNATES = 22, G_FRAME_SET = 23,
                      G_CYCLES = 24, G_MUSIC = 26, G_WAIT = 28;
constexpr std::uint8_t PHASE_ANIMATION = 1, PHASE_FINISH = 2;
// TIMER is only an upper bound: the animation needs 20 * 8 + 7 = 167 calls, far fewer than 480.
constexpr std::uint16_t TIMER = 480, POS_LONG = 0x4400, POS_SHORT = 0x1C00, MUSIC_DELAY = 32, FINAL_WAIT = 32;
// The frame index moves in steps of 4, so 28 is the eighth frame (28 / 4 = 7).
constexpr std::uint16_t CYCLE_END = 28, CYCLES = 20;
constexpr std::uint8_t ALTERNATE_CYCLES_MAX = 2;
constexpr std::uint32_t DRAW_OFFSET = 0x19FF0000;
constexpr std::uint16_t DRAW_SIZE = 6880, DRAW_ATTRIBUTE = 2;
constexpr std::uint16_t TASK_NAME_ENTRY = 12;
constexpr std::uint8_t REPLAY_PLAYBACK = 2, BUFFER_ARMED = 2, NO_STAGE = 255;

// These four accessors work on whatever slot reg_a5 points to at the time of the call, so reg_a5
// must still hold this task's slot.
std::uint16_t word(std::size_t at) { return arcade_word_read(reg_a5, at); }
void set_word(std::size_t at, std::uint16_t value) { arcade_word_write(reg_a5, at, value); }
std::uint8_t byte(std::size_t at) { return arcade_byte_read(reg_a5, at); }
void set_byte(std::size_t at, std::uint8_t value) { arcade_byte_write(reg_a5, at, value); }

void game_over_task_begin() {
    g_replay_buffer_state = BUFFER_ARMED;
    g_stage_jump_state = NO_STAGE;
    g_replay_file_finalized = 0;
    scroll_state_reset();
    text_layer_clear();
    bg_layer_clear();
    stage_map_reset();
    set_byte(G_PHASE, PHASE_ANIMATION);
    set_word(G_MODE, 0);
    set_word(G_INDEX, 0);
    set_byte(G_RELOAD, 0);
    // Reload and divider at 0 make the first animation call step at once. That step writes G_CODE
    // before the draw reads it, which matters because nothing here sets G_CODE.
    set_byte(G_DIVIDER, 0);
    set_byte(G_ALTERNATES, 0);
    set_byte(G_FRAME_SET, 1);
    set_word(G_CYCLES, 0);
    set_word(G_TIMER, TIMER);
    set_word(G_POS_LONG, POS_LONG);
    set_word(G_POS_SHORT, POS_SHORT);
    // The fade routine takes its script from reg_a0, a plain byte pointer, hence the casts; the
    // script itself is constant.
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(game_over_fade_script.data()));
    fade_in_and_release();
    set_word(G_MUSIC, MUSIC_DELAY);
    set_word(G_WAIT, FINAL_WAIT);
}

const std::array<std::uint32_t, 8>& cycle_table() {
    return byte(G_FRAME_SET) == 0 ? game_over_task_table_2 : game_over_task_table;
}

// At the end of a cycle: the next cycle's frames, by the random table.
void next_cycle_choose() {
    rng_next_masked();
    const std::uint8_t r = static_cast<std::uint8_t>(reg_d0);
    // Draws below 8 shift down to 0 and select game_over_task_table_2; larger ones give a non-zero
    // value, for example 20 gives 2, and select game_over_task_table. From the third low draw on,
    // the set is forced back to 1.
    set_byte(G_FRAME_SET, static_cast<std::uint8_t>(r >> 3));
    if (r >= 8) return;
    const auto alternates = static_cast<std::uint8_t>(byte(G_ALTERNATES) + 1);
    set_byte(G_ALTERNATES, alternates);
    if (alternates > ALTERNATE_CYCLES_MAX) set_byte(G_FRAME_SET, 1);
}

void animation_step() {
    std::uint16_t index = word(G_INDEX);
    if (word(G_MODE) != 0) {
        // In the final mode the index is already past frame 0, which was shown on entry. Frame 7
        // is still written to G_CODE before the phase changes, so this call draws it.
        arcade_long_write(reg_a5, G_CODE, game_over_task_table_3[index / 4]);
        if (index == CYCLE_END) {
            set_byte(G_PHASE, PHASE_FINISH);
            set_word(G_INDEX, 0);
            return;
        }
        set_word(G_INDEX, static_cast<std::uint16_t>(index + 4));
        return;
    }
    if (index == CYCLE_END) {
        const auto cycles = static_cast<std::uint16_t>(word(G_CYCLES) + 1);
        set_word(G_CYCLES, cycles);
        // The first final frame takes the place of the twentieth cycle's eighth frame, so the
        // index goes on from 4 and no new cycle is chosen.
        if (cycles == CYCLES) {
            set_word(G_MODE, 1);
            set_byte(G_RELOAD, 0);
            set_byte(G_DIVIDER, 0);
            set_word(G_INDEX, 4);
            arcade_long_write(reg_a5, G_CODE, game_over_task_table_3[0]);
            return;
        }
        next_cycle_choose();
        // The choice comes first, so this eighth frame is already read from the newly chosen
        // table.
        arcade_long_write(reg_a5, G_CODE, cycle_table()[7]);
        set_word(G_INDEX, 0);
        return;
    }
    arcade_long_write(reg_a5, G_CODE, cycle_table()[index / 4]);
    set_word(G_INDEX, static_cast<std::uint16_t>(index + 4));
}

void game_over_animation() {
    const std::uint16_t music = word(G_MUSIC);
    if (music != 0) {
        set_word(G_MUSIC, static_cast<std::uint16_t>(music - 1));
        // Plays on the call that counts from 1 to 0, the 32nd; at 0 the block is skipped, so the
        // music starts once.
        if (music == 1) music_play_bgm12();
    }
    const auto timer = static_cast<std::int16_t>(word(G_TIMER) - 1);
    // The timer is read as signed so that passing zero shows as negative. Even then the rest of
    // this call runs and the sprite is drawn.
    set_word(G_TIMER, static_cast<std::uint16_t>(timer));
    if (timer < 0) set_byte(G_PHASE, PHASE_FINISH);

    auto divider = static_cast<std::int8_t>(byte(G_DIVIDER) - 1);
    if (divider < 0) {
        divider = static_cast<std::int8_t>(byte(G_RELOAD));
        set_byte(G_DIVIDER, static_cast<std::uint8_t>(divider));
        animation_step();
    } else {
        set_byte(G_DIVIDER, static_cast<std::uint8_t>(divider));
    }

    const std::uint32_t position = coord_pair_sub(coord_pair_make(word(G_POS_LONG), word(G_POS_SHORT)), DRAW_OFFSET);
    reg_d1 = position;
    reg_d2 = arcade_long_read(reg_a5, G_CODE);
    reg_d3 = DRAW_SIZE;
    reg_d4 = DRAW_ATTRIBUTE;
    sprite_draw_layer1();
}

void game_over_finish() {
    if (g_game_over_after_continue != 0 && replay_save_wanted_check() == 1) {
        // A result of 0 leaves the phase unchanged, so the next call asks again, and the final
        // wait does not count down meanwhile.
        if (replay_file_finalize() == 0) return;
    } else if (g_replay_mode == REPLAY_PLAYBACK || g_simulation_active != 0) {
        // The replay task takes the run over: the result screen after a practice run, the exit
        // screen after a playback. The teardown ends this task with the others.
        replay_start_result();
        return;
    }
    // Cleared before the wait, so later calls do not enter the playback branch through this mode.
    g_replay_mode = 0;
    const auto wait = static_cast<std::uint16_t>(word(G_WAIT) - 1);
    set_word(G_WAIT, wait);
    // Starting from 32, 31 calls return here and the 32nd goes on.
    if (wait != 0) return;
    reg_set_w(reg_d0, 0);
    reg_set_w(reg_d1, PLAYER_SLOT_END_GAME);
    player_slot_request();
    fades_reset();
    // reg_d0 was the argument of the slot request and now has to carry the task number. The name
    // entry is started before this task stops itself.
    reg_set_w(reg_d0, TASK_NAME_ENTRY);
    task_start();
    task_stop_self();
}

}  // namespace

void game_over_task() {
    // A slot whose phase byte is 0 starts at the beginning; any value other than 0 and 1 counts as
    // the finish phase.
    switch (byte(G_PHASE)) {
    case 0:
        return game_over_task_begin();
    case PHASE_ANIMATION:
        return game_over_animation();
    default:
        return game_over_finish();
    }
}
