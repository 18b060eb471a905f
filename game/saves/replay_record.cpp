// Recording and playback of input: the filter of every unpaused frame, the recording start and
// the start of a playback's input.
#include "game/saves/replay.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/pickups.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"

namespace {

constexpr std::uint8_t buffer_idle = 0, buffer_running = 1;
constexpr std::uint8_t mode_recording = 1, mode_playback = 2;
constexpr std::uint16_t both_sides_seen = 3;
constexpr std::uint8_t idle_low_byte = 0x80;  // no direction, no button
constexpr std::uint8_t low_controls = 0x7F;   // directions and buttons A to C
constexpr std::uint32_t position_last = REPLAY_IMAGE_INPUT_BYTES - 1;
// Playback positions 0 to 2 ignore the menu pad; from position 3 on, a press takes the game over.
constexpr std::uint32_t takeover_first_position = 3;
constexpr std::uint16_t player_doll_offset = 0x5A, player_ship_offset = 0x58;
#if !EMBER_EDITION
// The image keeps the ivory list from slot 70 to its end. The assertion ties that span to the
// stored size, so the copies in both directions stay inside the array.
constexpr std::size_t ivory_list_first_slot = 70;
static_assert((IVORY_CROWN_PICKUP_SLOTS - ivory_list_first_slot) * sizeof(ScorePickup) == REPLAY_PICKUP_LIST_BYTES);
#endif

std::uint8_t* input_bytes() { return pc_replay + REPLAY_IMAGE_INPUT; }
const std::uint8_t* key_bytes() { return pc_replay + REPLAY_IMAGE_KEY; }
const std::uint8_t* snapshot() { return pc_replay + REPLAY_IMAGE_SNAPSHOT; }

// The recorded side is player 2 when player 1 has no doll in the working image's header.
bool player2_recorded() { return replay_image_word(pc_replay, rh::p1_doll) == REPLAY_SIDE_ABSENT; }
bool player1_absent() { return player2_recorded(); }
bool player2_absent() { return replay_image_word(pc_replay, rh::p2_doll) == REPLAY_SIDE_ABSENT; }

// The key repeats along the input: position REPLAY_KEY_BYTES uses key byte 0 again. Recording and
// playback XOR with the same byte, which gives the live byte back.
std::uint8_t key_at(std::uint32_t position) { return key_bytes()[position % REPLAY_KEY_BYTES]; }

// The order of these pointers is the layout of the words in the image; a changed order would load
// old replays into the wrong words.
ArcadeInputWord* const start_inputs[REPLAY_START_INPUT_WORDS] = {
    &g_input_p1_held, &g_input_p1_pressed, &g_input_p1_previous,
    &g_input_p2_held, &g_input_p2_pressed, &g_input_p2_previous,
};

// Stores one frame's low byte, XORed with the key, and leaves the live byte as it was. The caller
// has already brought g_replay_position inside the input area.
void record_frame(std::uint8_t& recorded_low) {
    if (g_replay_mode_begun != mode_recording) g_replay_mode = 0;
    input_bytes()[g_replay_position] = static_cast<std::uint8_t>(recorded_low ^ key_at(g_replay_position));
    ++g_replay_position;
    // The test comes after the store, so the frame that ends the recording still has its byte in
    // the image.
    if (g_two_player_seen == both_sides_seen || g_p1_score_digits != 0 || g_p2_score_digits != 0) g_replay_mode = 0;
}

// The playback of one frame. Returns true when the live words are to be swapped (taken over with
// the menu pad on the other side's port).
bool play_frame(std::uint8_t& low1, std::uint8_t& low2) {
    if (g_replay_position >= takeover_first_position && g_replay_taken_over == 0 && g_attract_demo == 0) {
        // The low seven bits of the menu pad's live byte decide. An idle byte, 0x80, masks to 0,
        // so a pad at rest does not take over.
        const std::uint8_t menu_low = g_menu_pad != 0 ? low2 : low1;
        if ((menu_low & low_controls) != 0) {
            g_replay_taken_over = 1;
            voice_ok();
            std::printf("override start\n");
        }
    }
    // After a takeover the recorded bytes are no longer read and the position stands still. If the
    // menu pad's own side is absent, the words must cross over to reach the side that plays.
    if (g_replay_taken_over != 0) {
        return (g_menu_pad == 0 && player1_absent()) || (g_menu_pad == 1 && player2_absent());
    }
    if (g_replay_mode_begun != mode_playback) g_replay_mode = 0;
    // The reference puts the recorded byte into the caller's copy; the other side's byte stays
    // live.
    std::uint8_t& recorded = player2_recorded() ? low2 : low1;
    recorded = static_cast<std::uint8_t>(input_bytes()[g_replay_position] ^ key_at(g_replay_position));
    ++g_replay_position;
    return false;
}

void store_start_inputs() {
    for (std::size_t i = 0; i < REPLAY_START_INPUT_WORDS; ++i) {
        replay_image_word_set(pc_replay, REPLAY_IMAGE_START_INPUTS + 2 * i, *start_inputs[i]);
    }
}

void load_start_inputs() {
    for (std::size_t i = 0; i < REPLAY_START_INPUT_WORDS; ++i) {
        *start_inputs[i] = replay_image_word(pc_replay, REPLAY_IMAGE_START_INPUTS + 2 * i);
    }
}

// A side's ship type and doll from a snapshot's player record; both 255 when the doll word is 0.
void header_side_from_record(std::size_t record, std::size_t ship_field, std::size_t doll_field) {
    std::uint16_t ship = arcade_word_read(snapshot() + record, player_ship_offset);
    std::uint16_t doll = arcade_word_read(snapshot() + record, player_doll_offset);
    // An absent side needs 255 in both words: side_valid accepts that pair, while 255 in one word
    // alone fails the header check.
    if (doll == 0) ship = doll = REPLAY_SIDE_ABSENT;
    replay_image_word_set(pc_replay, ship_field, ship);
    replay_image_word_set(pc_replay, doll_field, doll);
}

}  // namespace

// Works on the two input words in d0 (player 1) and d1 (player 2). A recorded or played frame
// moves the position on by one, so a second call in the same frame would shift the input against
// the game.
void replay_filter_input() {
    if (g_simulation_active != 0) return;
    // ember-mode: the attract demo's scripted input reaches the game as the scripted input left it.
    if (edition::ember && g_attract_demo != 0) return;
    const auto word1 = reg_w(reg_d0), word2 = reg_w(reg_d1);
    const auto high1 = static_cast<std::uint16_t>(word1 & 0xFF00), high2 = static_cast<std::uint16_t>(word2 & 0xFF00);
    auto low1 = static_cast<std::uint8_t>(word1), low2 = static_cast<std::uint8_t>(word2);
    // Until a recording or playback runs, the position is held at 0 and both sides read as idle;
    // the high bytes still pass.
    if (g_replay_buffer_state == buffer_idle) {
        g_replay_position = 0;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(high1 | idle_low_byte));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(high2 | idle_low_byte));
        return;
    }
    // An armed buffer (state 2, set by the headless runner) ends here: the input passes untouched
    // and the position keeps its value.
    if (g_replay_buffer_state != buffer_running) return;
    if (g_replay_position >= REPLAY_IMAGE_INPUT_BYTES) {
        // A full buffer reuses its last byte: the position steps back to position_last, the frame
        // moves it to REPLAY_IMAGE_INPUT_BYTES again, and the next frame comes back here.
        g_replay_position = position_last;
        std::printf("replay buffer over!!!\n");
    }
    if (g_replay_mode == mode_recording) {
        record_frame(player2_recorded() ? low2 : low1);
    } else if (g_replay_mode == mode_playback) {
        if (play_frame(low1, low2)) {
            // The whole words change places, high bytes included.
            reg_set_w(reg_d0, word2);
            reg_set_w(reg_d1, word1);
            return;
        }
        reg_set_w(reg_d0, static_cast<std::uint16_t>(high1 | low1));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(high2 | low2));
    }
}

void replay_record_begin() {
    g_replay_buffer_state = buffer_running;
    g_replay_mode_begun = mode_recording;
    g_game_over_after_continue = 0;
    g_replay_position = 0;
    std::printf("replay recording start!!\n");
    std::memset(pc_replay, 0, REPLAY_IMAGE_LIST_BYTES);
    std::memset(input_bytes(), 0, REPLAY_IMAGE_INPUT_BYTES);
    std::memset(pc_replay + REPLAY_IMAGE_SNAPSHOT, 0, REPLAY_SNAPSHOT_BYTES);
    // The snapshot has to be taken before the header is filled, because the ship types, dolls,
    // round and stage below are read back out of it.
    replay_snapshot_save(pc_replay + REPLAY_IMAGE_SNAPSHOT);
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        std::memcpy(pc_replay + REPLAY_IMAGE_PICKUP_LIST, &ivory_crown_pickups[ivory_list_first_slot],
                    REPLAY_PICKUP_LIST_BYTES);
    }
#endif
    // The start state saved by the second-loop select belongs to the part at its first stage.
    if (!(g_stage == 0 && g_loop != 0)) std::memset(pc_replay + REPLAY_IMAGE_START_STATE, 0, REPLAY_START_STATE_BYTES);
    replay_key_make(pc_replay + REPLAY_IMAGE_KEY, g_session_date);
    store_start_inputs();
    header_side_from_record(REPLAY_SNAPSHOT_PLAYER1, rh::p1_ship_type, rh::p1_doll);
    header_side_from_record(REPLAY_SNAPSHOT_PLAYER2, rh::p2_ship_type, rh::p2_doll);
    replay_image_word_set(pc_replay, rh::difficulty, g_setting_difficulty);
    replay_image_word_set(pc_replay, rh::no_enemy_bullets, g_no_enemy_bullets);
    replay_image_word_set(pc_replay, rh::round, replay_image_word(snapshot(), REPLAY_SNAPSHOT_LOOP));
    replay_image_word_set(pc_replay, rh::stage, replay_image_word(snapshot(), REPLAY_SNAPSHOT_STAGE));
    std::printf("real_l[%d] real_l_scr[%d]\n", g_scroll_line, g_scroll_line_offset);
}

bool replay_working_image_check() {
    // g_replay_checksum was taken by replay_file_pointers_decode before it decoded the snapshot's
    // pointers, so the sum is compared here and not computed again over the decoded bytes.
    if (replay_image_stored_checksum(pc_replay) != g_replay_checksum) return false;
    if (!replay_image_header_check(pc_replay)) return false;
    // Round and stage are held twice, in the header and in the snapshot; an image whose two copies
    // differ is refused.
    if (replay_image_word(snapshot(), REPLAY_SNAPSHOT_LOOP) != replay_image_word(pc_replay, rh::round) ||
        replay_image_word(snapshot(), REPLAY_SNAPSHOT_STAGE) != replay_image_word(pc_replay, rh::stage)) {
        return false;
    }
    return replay_part_play_check(snapshot(), pc_replay);
}

void replay_playback_input_begin() {
    if (!replay_working_image_check()) {
        std::printf("--chksum err--\n");
        replay_start_result();
        return;
    }
    // play_frame drops g_replay_mode to 0 when it finds another value here.
    g_replay_mode_begun = mode_playback;
    replay_snapshot_load(snapshot());
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        std::memcpy(&ivory_crown_pickups[ivory_list_first_slot], pc_replay + REPLAY_IMAGE_PICKUP_LIST,
                    REPLAY_PICKUP_LIST_BYTES);
    }
#endif
    g_replay_buffer_state = buffer_running;
    g_replay_position = 0;
    // Brings back both sides' input words from the recording start, so the first played frame
    // follows the same input history.
    load_start_inputs();
}
