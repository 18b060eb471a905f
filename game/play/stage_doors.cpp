// The stage doors (two shutter halves that slide off the field when a stage begins; their end
// releases the hyper items a side is still owed) and the clear pictures (five pictures cycled,
// zoomed, while a stage clear begins, ending on the picture the game's shuffle gave the stage).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"

// While an opening is requested, each stage flow frame steps two door halves kept as raw records;
// D_002BB458[0] counts the halves still moving, and its fall to 0 releases the hyper items and
// ends the request. The clear pictures run apart from the doors: the shuffle at game start fills
// the order records, the reset latches the stage and the counters, the update advances them, and
// the draw reads the same counters to choose picture and zoom. The reset must therefore come
// before the first update. Routines that call register-based helpers put the registers back
// through a RegisterImage.
std::uint16_t D_002BB470[2 * DOOR_HALF_BYTES / 2];
std::uint16_t D_002BB458[4];
std::uint16_t stage_doors_clear_buffer[4];
std::uint16_t D_0028E7A0, D_0028E798, D_0028E79C;

std::uint8_t D_002BB430[CLEAR_PICTURES * 8];
std::int16_t D_0028E784;
std::uint16_t D_0028E794;
std::int16_t D_0028E788, D_0028E78C;
std::int8_t stage_clear_colors_update_state;
std::uint16_t D_0028E790;
std::uint16_t g_stage_clear_color_index;

namespace {

// Door half fields beyond the entity head.
constexpr std::size_t HALF_MOVING = 16, HALF_WAIT = 18, HALF_TARGET_LONG = 20, HALF_TARGET_SHORT = 22;
constexpr std::size_t HALF_DIRECTION_SECOND = 26, HALF_DIRECTION_FIRST = 27, HALF_PALETTE = 28;
constexpr std::uint16_t DOOR_RUNNING = 0x8000;
constexpr std::uint16_t DOOR_SPEED = 0x30;
// A half has arrived when it is this close to its target on its axis.
constexpr std::uint16_t DOOR_ARRIVED = 0x3FF;
constexpr std::uint16_t FIELD_LONG = 0x7000, CENTRE_LONG = 0x3800, CENTRE_SHORT = 0x1C00;
constexpr std::uint32_t FIRST_PARTNER_CODE = 0x11C6, SECOND_PARTNER_CODE = 0x11C4;
constexpr std::uint16_t DOOR_PALETTE = 23;

// The pictures and the doors share sprite palette 23, so the doors' first opening frame overwrites
// the colours of the last picture.
constexpr std::uint16_t CLEAR_PICTURE_PALETTE = 23;
constexpr std::uint32_t PICTURE_POSITION = 0x10000;
constexpr std::uint16_t PICTURE_SIZE = 0x38E0;
constexpr std::int16_t PICTURES_SHOWN = 4, ZOOM_FIRST = 7, PICTURE_FRAMES = 7, HOLD_FRAMES = 31;
constexpr std::size_t ORDER_FINAL = 7;

std::uint8_t* half(int index) { return reinterpret_cast<std::uint8_t*>(D_002BB470) + index * DOOR_HALF_BYTES; }

std::uint16_t word(const std::uint8_t* record, std::size_t offset) { return arcade_word_read(record, offset); }
void set_word(std::uint8_t* record, std::size_t offset, std::uint16_t value) { arcade_word_write(record, offset, value); }

// The doors hold while no game frame has run and, in a replay playback or a simulation run, while
// the playback waits for its stored scroll position.
bool doors_may_move() {
    if (g_game_frame_ran == 0) return false;
    if ((g_replay_mode == 2 || g_simulation_active != 0) && g_replay_start_pending != 0) return false;
    return true;
}

// One half's frame: its wait or one step toward its target on its axis.
void half_move(int index) {
    std::uint8_t* h = half(index);
    // The waits only run down on frames when the doors may move. With the template's waits of 16
    // and 8, the second half starts 8 such frames before the first, and both are drawn in place
    // meanwhile.
    if (word(h, HALF_WAIT) != 0) {
        set_word(h, HALF_WAIT, static_cast<std::uint16_t>(word(h, HALF_WAIT) - 1));
        return;
    }
    const RegisterImage kept;
    reg_set_w(reg_d0, DOOR_SPEED);
    reg_set_w(reg_d1, arcade_byte_read(h, index == 0 ? HALF_DIRECTION_FIRST : HALF_DIRECTION_SECOND));
    velocity_from_direction();
    // Both results must be copied out before the restore, which would overwrite them. Each half
    // then uses just one of them.
    const std::uint16_t long_step = reg_w(reg_d2), short_step = reg_w(reg_d3);
    kept.restore();
    std::uint8_t* first = half(0);
    std::uint8_t* second = half(1);
    std::uint16_t distance;
    if (index == 0) {
        set_word(first, 2, static_cast<std::uint16_t>(word(first, 2) + long_step));
        distance = static_cast<std::uint16_t>(word(h, HALF_TARGET_LONG) - word(first, 2));
    } else {
        set_word(second, 4, static_cast<std::uint16_t>(word(second, 4) + short_step));
        distance = static_cast<std::uint16_t>(word(h, HALF_TARGET_SHORT) - word(second, 4));
    }
    // The 16-bit difference is read as signed so that a small overshoot still counts as near:
    // 0x100 past the target gives 0xFF00, which is -256 and inside the window. The first half
    // starts 0xB000 - 0x3800 = 0x7800 away, just within the positive range; a longer way would
    // read as negative.
    const auto signed_distance = static_cast<std::int16_t>(distance);
    if (std::abs(static_cast<int>(signed_distance)) <= DOOR_ARRIVED) {
        // Clearing the moving word makes the caller skip this half from now on, so the shared
        // count drops once per half.
        set_word(h, HALF_MOVING, 0);
        D_002BB458[0] = static_cast<std::uint16_t>(D_002BB458[0] - 1);
    }
}

// A half and its mirrored partner, both on the bullets queue.
void half_draw(int index) {
    std::uint8_t* h = half(index);
    const RegisterImage kept;
    reg_a6 = h;
    entity_draw_with_bullets_keep();
    const std::uint16_t y = word(h, 2), x = word(h, 4);
    // FIELD_LONG is twice CENTRE_LONG, so this mirrors the half about the long centre; word +6 is
    // then added as the drawing offset.
    const auto partner_long = static_cast<std::uint16_t>(FIELD_LONG - y + word(h, 6));
    std::uint16_t partner_short;
    std::uint32_t code;
    if (index == 0) {
        partner_short = static_cast<std::uint16_t>(x + word(h, 8));
        code = FIRST_PARTNER_CODE;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(2 * (CENTRE_LONG - y)));
    } else {
        // CENTRE_LONG serves here as twice CENTRE_SHORT: x = 0x1C40 gives 0x3800 - 0x1C40 =
        // 0x1BC0, as far below 0x1C00 as x lies above it.
        partner_short = static_cast<std::uint16_t>(CENTRE_LONG - x + word(h, 8));
        code = SECOND_PARTNER_CODE;
        // Twice the distance to the centre is the partner's offset from the half itself. The short
        // axis sits in the high word here, while reg_d1 below has the long axis there.
        reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(2 * (CENTRE_SHORT - x))) << 16) |
                 static_cast<std::uint16_t>(2 * (CENTRE_LONG - y));
    }
    reg_d1 = (static_cast<std::uint32_t>(partner_long) << 16) | partner_short;
    reg_d2 = code;
    reg_set_w(reg_d3, word(h, 14));
    reg_set_w(reg_d4, word(h, HALF_PALETTE));
    sprite_draw_with_bullets_keep();
    kept.restore();
}

void hyper_items_release(int side, void (*update)()) {
    if ((arcade_word_read(player_record(side), pr::flags) & PLAYER_IN_PLAY) == 0) return;
    if ((side == 0 ? g_p1_hyper_active : g_p2_hyper_active) != 0) return;
    const RegisterImage kept;
    update();
    kept.restore();
}

// The order record of the stage whose clear runs.
std::uint8_t* order_record() {
    // The index is the one latched by stage_clear_colors_reset, so a change of g_stage during the
    // cycling does not switch records. An index of 8 picks record 2, at byte 16; stages past the
    // fifth use the last record.
    const std::size_t stage = std::min<std::size_t>(g_stage_clear_color_index / 4, CLEAR_PICTURES - 1);
    return D_002BB430 + stage * 8;
}

// The picture due: byte 7 - remaining of the record (the byte layout is the arcade's: bytes +2 to
// +7 in order).
std::uint8_t picture_due() {
    // Remaining 4 reads byte 3 and remaining 0 reads byte 7, the final picture. Byte 2 is filled
    // by the shuffle but not read here.
    const std::size_t remaining = std::clamp<std::int16_t>(D_0028E788, 0, PICTURES_SHOWN);
    return static_cast<std::uint8_t>(order_record()[ORDER_FINAL - remaining] % CLEAR_PICTURES);
}

void picture_palette_load() {
    const RegisterImage kept;
    reg_set_w(reg_d0, CLEAR_PICTURE_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(D_0026B250[picture_due()].palette));
    sprite_palette_load();
    kept.restore();
}

}  // namespace

void stage_doors_clear() {
    // Zeroing the halves also removes the running mark, so the next opening starts again from the
    // template.
    std::memset(D_002BB470, 0, sizeof D_002BB470);
    std::memset(D_002BB458, 0, sizeof D_002BB458);
    std::memset(stage_doors_clear_buffer, 0, sizeof stage_doors_clear_buffer);
    D_0028E7A0 = D_0028E798 = D_0028E79C = 0;
}

void stage_doors_open_request() { D_0028E7A0 = 1; }

void stage_doors_open_requested_check() { cond_flag = D_0028E7A0 != 0 ? 1 : 0; }

void stage_doors_close_request() { D_0028E798 = 1; }

void stage_doors_update() {
    if (D_0028E7A0 == 0) return;
    const RegisterImage kept;
    reg_a6 = reinterpret_cast<std::uint8_t*>(D_002BB470);
    reg_a4 = reinterpret_cast<std::uint8_t*>(D_002BB458);
    stage_doors_open_update();
    kept.restore();
}

void stage_doors_open_update() {
    std::uint8_t* first = half(0);
    // The template's first word is DOOR_RUNNING, so this setup runs once per opening. The same
    // call goes on to move and draw the halves.
    if (word(first, 0) != DOOR_RUNNING) {
        std::memcpy(D_002BB470, stage_doors_open_update_table_2.data(), sizeof D_002BB470);
        D_002BB458[0] = stage_doors_open_update_table_3[0];
        D_002BB458[1] = stage_doors_open_update_table_3[1];
        const std::uint8_t palette =
            stage_doors_open_update_table[std::min<std::size_t>(g_stage, stage_doors_open_update_table.size() - 1)];
        arcade_byte_write(half(0), HALF_PALETTE, palette);
        arcade_byte_write(half(1), HALF_PALETTE, palette);
        const RegisterImage kept;
        reg_set_w(reg_d0, DOOR_PALETTE);
        reg_a0 = reinterpret_cast<std::uint8_t*>(palette_white);
        sprite_palette_load();
        kept.restore();
    }
    if (D_002BB458[0] != 0) {
        const bool move = doors_may_move();
        for (int index = 0; index < 2; ++index) {
            if (word(half(index), HALF_MOVING) == 0) continue;
            // Held doors are still drawn, but a half that arrives in this step is not: half_move
            // has just cleared its moving word.
            if (move) half_move(index);
            if (word(half(index), HALF_MOVING) != 0) half_draw(index);
        }
    }
    if (D_002BB458[0] != 0) return;
    D_002BB458[1] = 1;
    g_boss_hyper_wait = 0;
    // Playing back a replay's first stage skips the release for both sides.
    if (!(g_replay_mode == 2 && g_stage == 0)) {
        hyper_items_release(0, p1_hyper_items_update);
        hyper_items_release(1, p2_hyper_items_update);
    }
    // Dropping the request stops the per-frame calls and tells stage_doors_open_requested_check
    // that the opening is over. Clearing the first word lets a later request load the template
    // again.
    D_0028E7A0 = 0;
    set_word(first, 0, 0);
}

void stage_clear_color_orders_shuffle() {
    const RegisterImage kept;
    for (std::size_t record = 0; record < CLEAR_PICTURES; ++record) {
        std::uint8_t picture;
        bool taken;
        // Draws are repeated until the picture is not yet taken, so the five stages end on five
        // different pictures. Rejected draws also advance the random sequence, and the frame
        // counter shifts the index; changing either changes everything drawn afterwards.
        do {
            rng_next_unsigned();
            picture = stage_clear_color_orders_shuffle_table[(g_game_frame + reg_w(reg_d0)) & 31];
            taken = false;
            for (std::size_t earlier = 0; earlier < record; ++earlier)
                if (D_002BB430[earlier * 8 + ORDER_FINAL] == picture) taken = true;
        } while (taken);
        D_002BB430[record * 8 + ORDER_FINAL] = picture;
    }
    // The bytes before the final one step back through the pictures in a circle. A final picture
    // of 3 gives 2, 1, 0, 4, 3 in bytes +6 to +2, so the screen shows 4, 0, 1, 2, 3. Adding 10
    // keeps the dividend positive before the remainder.
    for (std::size_t record = 0; record < CLEAR_PICTURES; ++record) {
        const int final_picture = D_002BB430[record * 8 + ORDER_FINAL];
        for (int back = 1; back <= 5; ++back)
            D_002BB430[record * 8 + ORDER_FINAL - back] =
                static_cast<std::uint8_t>((final_picture - back + 5 * 2) % 5);
    }
    kept.restore();
}

void stage_clear_colors_reset() {
    D_0028E784 = 0;
    D_0028E794 = 0;
    D_0028E78C = ZOOM_FIRST;
    // The counter is tested after its decrement for falling below 0, so a start value of 7 gives
    // each picture 8 calls.
    stage_clear_colors_update_state = PICTURE_FRAMES;
    D_0028E790 = PICTURE_FRAMES;
    D_0028E788 = PICTURES_SHOWN;
    g_stage_clear_color_index = g_stage_x4;
}

void stage_clear_colors_update() {
    cond_flag = 1;
    switch (D_0028E794) {
        case 0:
            D_0028E794 = 1;
            picture_palette_load();
            return;
        case 1:
            // The zoom reaches 0 on the seventh call and -1 on the eighth, where it is reloaded at
            // once along with the next picture's palette.
            --D_0028E78C;
            if (--stage_clear_colors_update_state >= 0) return;
            D_0028E78C = ZOOM_FIRST;
            stage_clear_colors_update_state = static_cast<std::int8_t>(D_0028E790);
            --D_0028E788;
            // The remaining count must drop first, because picture_due uses it to choose the
            // palette.
            picture_palette_load();
            if (D_0028E788 != 0) return;
            // The final picture is now due. It begins at zoom 6, runs down to 0 and stays there
            // while the hold lasts 32 calls. With the first call and four changes of 8 calls each,
            // the whole run takes 65 calls.
            D_0028E794 = 2;
            stage_clear_colors_update_state = HOLD_FRAMES;
            if (D_0028E78C != 0) --D_0028E78C;
            return;
        default:
            if (D_0028E78C != 0) --D_0028E78C;
            if (--stage_clear_colors_update_state >= 0) return;
            D_0028E784 = 1;
            cond_flag = 0;
            return;
    }
}

void stage_clear_colors_apply() {
    if (D_0028E784 < 0) return;
    const RegisterImage kept;
    reg_d1 = PICTURE_POSITION;
    reg_d2 = D_0026B250[picture_due()].sprite_code;
    reg_set_w(reg_d3, PICTURE_SIZE);
    reg_set_w(reg_d4, CLEAR_PICTURE_PALETTE);
    // While cycling, the picture goes zoomed to the bullets queue; once finished, it is drawn on
    // layer 1 without a zoom word.
    if (D_0028E784 == 0) {
        reg_d6 = stage_clear_colors_apply_table[static_cast<std::size_t>(std::clamp<std::int16_t>(D_0028E78C, 0, 7))];
        sprite_draw_with_bullets_zoom();
    } else {
        sprite_draw_layer1();
    }
    kept.restore();
}

// The counters stay as they are, so stage_clear_color_table_get still finds the picture that was
// due.
void stage_clear_colors_stop() { D_0028E784 = -1; }

void stage_clear_color_table_get() {
    const std::uint8_t picture = picture_due();
    reg_d0 = picture;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ClearPicture*>(&D_0026B250[picture]));
}
