/*
 * Plays an animated sign at a fixed place, with a voice at the start and a sound repeated at
 * intervals, then removes itself. Start fills the entity and the slot from two constant blocks;
 * each update then runs a sound countdown and a separate frame timer. When that timer is at zero,
 * the frame step shows the table entry at the slot's byte index, and the phase (intro, loop,
 * outro) decides where the index goes next.
 */
#include "game/enemies/warning_sign.hpp"

#include <cstddef>

#include "game/enemies/enemies.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace {

constexpr std::array<WarningSignFrame, WARNING_SIGN_FRAMES> make_frames() {
    std::array<WarningSignFrame, WARNING_SIGN_FRAMES> frames{};
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = {{0, static_cast<std::uint16_t>(0x0E98 + i)}, 1, 0};
    return frames;
}

constexpr std::uint16_t warning_sign_entities[14] = {
    0x8000, static_cast<std::uint16_t>(-0x800), static_cast<std::uint16_t>(-0x1C00), 0, 0, 0x08E0, 0, 0, 0, 0, 0, 0, 0, 0};
// Phase, frame timer, frame index, loop repeats left, sound countdown (high) and interval (low),
// warning sounds left.
constexpr std::uint16_t warning_sign_state[6] = {0, 0, 0, 6, 64, 5};

// Offsets in the slot; the sound countdown is the high byte of its word, the interval the low.
constexpr std::size_t PHASE = 22, TIMER = 24, INDEX = 26, REPEATS = 28, SOUND_COUNT = 31, SOUND_INTERVAL = 30,
                      SOUNDS_LEFT = 32;
constexpr std::uint16_t INTRO = 0, LOOP = 1;
// Byte offsets into the frame table at 8 bytes an entry: 232 is entry 29, 288 entry 36, 256 entry
// 32 and 552 entry 69, the last. A change to the size of WarningSignFrame means working them out
// again.
constexpr std::uint16_t INTRO_LAST = 232, LOOP_LAST = 288, LOOP_FIRST = 256, OUTRO_LAST = 552;
constexpr std::int16_t SIGN_Y = 0x4000, SIGN_X = 0x1C00;

EnemyEntity& entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint16_t word(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
void word_set(std::size_t offset, std::uint16_t value) { arcade_word_write(reg_a5, offset, value); }
// A stage number past the tables gets the last row, 4; both palette tables have five rows, so one
// index serves both.
std::size_t stage_row() { return g_stage < warning_sign_palette_numbers.size() ? g_stage : warning_sign_palette_numbers.size() - 1; }

}  // namespace

const std::array<WarningSignFrame, WARNING_SIGN_FRAMES> warning_sign_frames = make_frames();
const std::array<std::uint16_t, 5> warning_sign_palette_numbers{11, 13, 10, 10, 10};
const std::array<std::uint16_t, 5> warning_sign_second_palette_numbers{13, 12, 11, 11, 11};

void warning_sign_first() { enemy_set_entity_count(0); }

void warning_sign_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(warning_sign_entities));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(warning_sign_state));
    // The count is passed less one: 5 stands for the six state words.
    reg_set_w(reg_d0, 5);
    enemy_set_task_state();
    entity().y = SIGN_Y;
    entity().x = SIGN_X;
    voice_warning();
    const std::size_t stage = stage_row();
    reg_set_w(reg_d0, warning_sign_palette_numbers[stage]);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(warning_sign_start_table.data()));
    sprite_palette_load();
    entity().colour = warning_sign_palette_numbers[stage];
    // The hit counter's table holds 32 colours (the counter uses its second 16), so this load of
    // 32 stays inside it.
    static_assert(sizeof hit_count_flash_palette == 32 * sizeof(std::uint16_t));
    reg_set_w(reg_d0, warning_sign_second_palette_numbers[stage]);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(hit_count_flash_palette.data()));
    sprite_palette_load();
}

void warning_sign_set_frame() {
    // Index 240 gives entry 30 and code 0x0EB6; an index past the table shows the last entry.
    const std::size_t entry = word(INDEX) / sizeof(WarningSignFrame);
    const WarningSignFrame& frame = warning_sign_frames[entry < WARNING_SIGN_FRAMES ? entry : WARNING_SIGN_FRAMES - 1];
    arcade_long_write(reg_a6, 10, arcade_long_get(frame.code));
    word_set(TIMER, frame.duration);
}

void warning_sign() {
    if (word(SOUNDS_LEFT) != 0) {
        const std::uint8_t count = arcade_byte_read(reg_a5, SOUND_COUNT);
        if (count != 0) {
            arcade_byte_write(reg_a5, SOUND_COUNT, static_cast<std::uint8_t>(count - 1));
        } else {
            // With a first countdown of 0 and an interval of 64, the sound comes on updates 1, 66
            // and 131, 65 apart.
            arcade_byte_write(reg_a5, SOUND_COUNT, arcade_byte_read(reg_a5, SOUND_INTERVAL));
            sfx_warning();
            word_set(SOUNDS_LEFT, static_cast<std::uint16_t>(word(SOUNDS_LEFT) - 1));
        }
    }
    entity().x = SIGN_X;
    const std::uint16_t timer = word(TIMER);
    if (timer != 0) {
        word_set(TIMER, static_cast<std::uint16_t>(timer - 1));
    } else {
        // A duration of 1 holds an entry for two updates: one counts the timer down to 0, the next
        // takes a new entry.
        warning_sign_set_frame();
        const std::uint16_t shown = word(INDEX);
        const std::uint16_t phase = word(PHASE);
        if (phase == INTRO) {
            word_set(INDEX, static_cast<std::uint16_t>(shown + 8));
            // The index has already moved on to 240, so the first pass of the loop shows entries
            // 30 to 36 and later passes entries 32 to 36.
            if (shown == INTRO_LAST) word_set(PHASE, LOOP);
        } else if (phase == LOOP) {
            if (shown == LOOP_LAST) {
                word_set(INDEX, LOOP_FIRST);
                const std::uint16_t repeats = word(REPEATS);
                // Starting from 6, the loop's end is reached seven times before the phase changes.
                // The index is back at 256, so the outro shows entries 32 to 36 once more before
                // 37.
                if (repeats == 0) word_set(PHASE, 2);
                word_set(REPEATS, static_cast<std::uint16_t>(repeats - 1));
            } else {
                word_set(INDEX, static_cast<std::uint16_t>(shown + 8));
            }
        } else {
            if (shown == OUTRO_LAST) {
                // The return skips the draws below, so nothing is drawn for the removed entity.
                enemy_remove();
                return;
            }
            word_set(INDEX, static_cast<std::uint16_t>(shown + 8));
        }
    }
    entity_draw_with_warning();
    if (g_frame_mod2 != 0) {
        // The second copy is shifted 64 units up or down in turn; y is put back because the other
        // steps of the update do not set it.
        const std::int16_t y = entity().y;
        entity().y = static_cast<std::int16_t>(y + ((g_game_frame & 2) != 0 ? -64 : 64));
        entity_draw_with_warning();
        entity().y = y;
    }
}
