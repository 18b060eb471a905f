// The clear bonus (task 19): after a loop's last stage each side that played it through without
// continuing turns its ships, its MAXIMUM value and its bombs into score, one award every 48
// frames with a fanfare, before the ending; in the second edition it also runs between the stages
// of a game of game mode 2 and loads the next stage meanwhile. The staff roll (task 15) follows the
// ending and hands over to the game-over task; in the second edition it fades out and starts the
// edition's second round.
#include <cstring>

#include "game/frontend/ending.hpp"
#include "game/frontend/staff_roll.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/maximum.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"

std::uint16_t D_002BAE90[CLEAR_BONUS_BYTES / 2];

namespace {

// The record's fields.
constexpr std::size_t P2_FLAGS = 4, P1_FLAGS = 5, P1_STAGE = 6, P2_STAGE = 8, WAIT = 10, END = 12,
                      COLLECTING = 14, AWARD_BITS = 17, FADE_HANDLE = 18;
constexpr std::uint8_t SIDE_STARTED = 0x01, SIDE_DONE = 0x80, P1_AWARDED = 0x01;
constexpr std::uint16_t WAIT_FIRST = 96, WAIT_AWARD = 48, END_FRAMES = 16;
enum : std::uint16_t { AWARD_SHIPS_LOOP1 = 1, AWARD_SHIPS_LOOP2 = 2, AWARD_MAXIMUM = 3, AWARD_BOMBS = 4 };
constexpr std::uint32_t SHIP_AWARD_LOOP1 = 0x01000000;
constexpr std::uint32_t SHIP_AWARD_LOOP2 = edition::ember ? 0x07000000 : 0x05000000;
constexpr std::uint32_t MAXIMUM_AWARD = 0x10000000;
constexpr std::uint32_t BOMB_AWARD = 0x01000000;
#if !EMBER_EDITION
constexpr std::uint32_t IVORY_CROWN_BOMB_AWARD = 0x00500000;
#else
constexpr std::uint32_t BOMB_AWARD_DOLL_4 = 0x01500000, BOMB_AWARD_OTHER_DOLL = 0x03000000;
#endif

constexpr std::uint16_t TASK_GAME_OVER = 14;
#if EMBER_EDITION
constexpr std::uint16_t TASK_SIMULATION = 21;
constexpr std::uint16_t NEXT_STAGE_LOAD_WAIT = 120;
#endif

// The staff roll's work area: phase byte, fade flag, hold countdown, fade handle.
constexpr std::size_t ROLL_PHASE = 3, ROLL_FADING = 4, ROLL_HOLD = 6, ROLL_FADE = 8;
constexpr std::uint16_t ROLL_HOLD_FRAMES = 128;
constexpr std::uint16_t ROLL_PALETTE = 2;

std::uint8_t* record() { return reinterpret_cast<std::uint8_t*>(D_002BAE90); }
std::uint16_t word(std::size_t offset) { return arcade_word_read(record(), offset); }
void set_word(std::size_t offset, std::uint16_t value) { arcade_word_write(record(), offset, value); }
std::uint8_t byte(std::size_t offset) { return arcade_byte_read(record(), offset); }
void set_byte(std::size_t offset, std::uint8_t value) { arcade_byte_write(record(), offset, value); }

struct Side {
    int index;
    std::size_t flags, stage;
    std::int16_t& lives;
    std::uint32_t& extend_score;
    std::uint16_t& score_digits;
    Routine score_add, lives_put, bomb_stock_draw;
};

const Side& side_of(int index) {
    static const Side sides[] = {
        {0, P1_FLAGS, P1_STAGE, g_p1_lives, g_p1_extend_score, g_p1_score_digits, score_add_p1, hud_p1_lives_put,
         p1_bomb_stock_draw},
        {1, P2_FLAGS, P2_STAGE, g_p2_lives, g_p2_extend_score, g_p2_score_digits, score_add_p2, hud_p2_lives_put,
         p2_bomb_stock_draw},
    };
    return sides[index];
}

std::uint16_t record_flags(int side) { return arcade_word_read(player_record(side), pr::flags); }

void side_done(const Side& s, bool was_collecting) {
    set_byte(s.flags, static_cast<std::uint8_t>(byte(s.flags) | SIDE_DONE));
    if (was_collecting) set_word(COLLECTING, static_cast<std::uint16_t>(word(COLLECTING) - 1));
}

void side_collects(const Side& s, std::uint16_t stage) {
    set_word(COLLECTING, static_cast<std::uint16_t>(word(COLLECTING) + 1));
    set_word(s.stage, stage);
}

// The first step: who collects, from which award stage.
void side_start(const Side& s) {
    set_byte(s.flags, static_cast<std::uint8_t>(byte(s.flags) | SIDE_STARTED));
    if ((record_flags(s.index) & PLAYER_IN_PLAY) == 0) {
        side_done(s, false);
        return;
    }
    s.extend_score = 0xFFFFFFFFu;
    if (s.score_digits != 0) {
        side_done(s, false);
        return;
    }
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        if (g_loop != 0) {
            side_collects(s, AWARD_SHIPS_LOOP2);
        } else {
            // The first loop pays nothing: the ships go on into the second loop.
            g_loop2_starting_lives[s.index] = static_cast<std::uint16_t>(s.lives);
            side_done(s, false);
        }
        return;
    }
#endif
    side_collects(s, g_loop != 0 ? AWARD_SHIPS_LOOP2 : AWARD_SHIPS_LOOP1);
}

// One bomb's worth for the side.
std::uint32_t bomb_award(int side) {
#if !EMBER_EDITION
    (void)side;
    if (ivory_crown_active()) return IVORY_CROWN_BOMB_AWARD;
    return BOMB_AWARD;
#else
    // The second edition pays a bomb by the side's doll in the ship select's rules: 2 pays
    // 1,000,000, 4 pays 1,500,000, any other value (6, or 255 for no doll) 3,000,000.
    switch (side == 0 ? g_sim_rules.p1_doll : g_sim_rules.p2_doll) {
        case 2: return BOMB_AWARD;
        case 4: return BOMB_AWARD_DOLL_4;
        default: return BOMB_AWARD_OTHER_DOLL;
    }
#endif
}

enum class Award { none, ship_first_loop, other_ship, other };

// One award of the side's stage, or the move to the next stage. out: what was awarded.
Award side_award(const Side& s, std::uint32_t& amount) {
    std::uint8_t* rec = player_record(s.index);
    switch (word(s.stage)) {
        case AWARD_SHIPS_LOOP1:
        case AWARD_SHIPS_LOOP2: {
            const bool first_loop = word(s.stage) == AWARD_SHIPS_LOOP1;
            if (s.lives > 0) {
                --s.lives;
                amount = first_loop ? SHIP_AWARD_LOOP1 : SHIP_AWARD_LOOP2;
                return first_loop ? Award::ship_first_loop : Award::other_ship;
            }
            if (first_loop) {
                side_done(s, true);
            } else {
                set_word(s.stage, AWARD_MAXIMUM);
            }
            return Award::none;
        }
        case AWARD_MAXIMUM: {
            std::uint8_t* maximum = player_maximum_record(s.index);
            if (arcade_word_read(maximum, mr::value) != 0 && (record_flags(s.index) & PLAYER_MAXIMUM_SUSPENDED) == 0) {
                arcade_word_write(maximum, mr::value, 0);
                amount = MAXIMUM_AWARD;
                return Award::other;
            }
            set_word(s.stage, AWARD_BOMBS);
            return Award::none;
        }
        default: {
            const std::uint8_t stock = arcade_byte_read(rec, pr::bomb_stock);
            if (stock != 0) {
                arcade_byte_write(rec, pr::bomb_stock, static_cast<std::uint8_t>(stock - 1));
                amount = bomb_award(s.index);
                return Award::other;
            }
            side_done(s, true);
            return Award::none;
        }
    }
}

void fanfare() {
    sfx_extend();
    sfx_hyper_pickup();
    sfx_score_item_pickup_2();
}

void side_step(const Side& s) {
    const std::uint8_t flags = byte(s.flags);
    if ((flags & SIDE_DONE) != 0) return;
    if ((flags & SIDE_STARTED) == 0) {
        side_start(s);
        return;
    }
    std::uint32_t amount = 0;
    const Award award = side_award(s, amount);
    if (award == Award::none) return;
    const RegisterImage kept;
    reg_d0 = amount;
    s.score_add();
    if (award == Award::other) {
        reg_a6 = player_record(s.index);
        s.bomb_stock_draw();
    } else {
        s.lives_put();
    }
    kept.restore();
    if (s.index == 0) {
        set_byte(AWARD_BITS, static_cast<std::uint8_t>(byte(AWARD_BITS) | P1_AWARDED));
    } else if ((byte(AWARD_BITS) & P1_AWARDED) != 0) {
        // Player 1 has sounded this frame's fanfare and set the wait.
        set_byte(AWARD_BITS, static_cast<std::uint8_t>(byte(AWARD_BITS) & ~P1_AWARDED));
        if (award == Award::ship_first_loop) set_word(WAIT, WAIT_AWARD);
        return;
    }
    set_word(WAIT, WAIT_AWARD);
    fanfare();
}

void closing_fade_start() {
    set_word(END, 0);
    const RegisterImage kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(D_00269920.data());
    fade_out();
    arcade_long_write(record(), FADE_HANDLE, reg_d0);
    kept.restore();
}

bool closing_fade_running() {
    reg_d0 = arcade_long_read(record(), FADE_HANDLE);
    fade_is_running();
    return cond_flag != 0;
}

void task_free_now() { arcade_word_write(reg_a5, 0, 0); }

#if EMBER_EDITION
// The next stage's load, once the wait before it is over.
void next_stage_load_step() {
    if (g_stage_clear_wait_timer != 0) --g_stage_clear_wait_timer;
    if (g_stage_clear_wait_timer == 0 && g_loaded_stage != g_stage) stage_load_step();
}
#endif

}  // namespace

void clear_bonus_state_clear() {
    std::memset(D_002BAE90, 0, sizeof D_002BAE90);
    arcade_byte_write(reg_a5, 3, 1);
    set_word(WAIT, WAIT_FIRST);
    set_word(END, END_FRAMES);
}

void clear_bonus_p1_step() { side_step(side_of(0)); }
void clear_bonus_p2_step() { side_step(side_of(1)); }

void clear_bonus_task() {
    if (arcade_byte_read(reg_a5, 3) == 0) {
        clear_bonus_state_clear();
#if EMBER_EDITION
        g_stage_clear_wait_timer = NEXT_STAGE_LOAD_WAIT;
#endif
        return;
    }
#if EMBER_EDITION
    next_stage_load_step();
#endif
    if (word(WAIT) != 0) {
        set_word(WAIT, static_cast<std::uint16_t>(word(WAIT) - 1));
        return;
    }
    reg_a6 = record();
    clear_bonus_p1_step();
    reg_a6 = record();
    clear_bonus_p2_step();
    if (word(COLLECTING) != 0) return;
    const std::uint16_t end = word(END);
    if (end > 1) {
        set_word(END, static_cast<std::uint16_t>(end - 1));
        return;
    }
    if (end == 1) {
#if EMBER_EDITION
        if (g_loaded_stage != g_stage) return;
        if (g_game_mode == 2 && g_stage_clear_screen_shown == 0) {
            // Between stages the stage clear goes on: its sub-state 22 takes the hand-back.
            ember_D_00290568 = 1;
            task_free_now();
            return;
        }
#endif
        // The recorded run is offered for saving before the fade (this edition alone).
        if constexpr (!edition::ember) {
            if (replay_save_wanted_check() != 0 && replay_file_finalize() == 0) return;
        }
        closing_fade_start();
        return;
    }
    if (closing_fade_running()) return;
    reg_d0 = arcade_long_read(record(), FADE_HANDLE);
    fade_release();
    if (g_replay_mode == 2) {
        // A playback's run ends in the replay task: after the second loop's last stage at the
        // exit screen, else at the end of the part (the next part, if one follows).
        if (g_loop == 1 && g_stage == 4) {
            replay_start_result();
        } else {
            replay_start_run_end();
        }
        task_free_now();
        return;
    }
    next_stage_begin();
    task_free_now();
}

void credits_task_begin() {
    arcade_byte_write(reg_a5, ROLL_PHASE, 1);
    credits_roll_begin();
    reg_set_w(reg_d0, ROLL_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(settings_notice_fade_palettes_at_18.data()));
    sprite_palette_load();
    arcade_word_write(reg_a5, ROLL_FADING, 0);
    arcade_word_write(reg_a5, ROLL_HOLD, ROLL_HOLD_FRAMES);
    if (g_loop == 0) {
        arcade_byte_write(reg_a5, ROLL_PHASE, 2);
        return;
    }
    if constexpr (!edition::ember) g_game_completed = 1;
}

void credits_task_finish() {
#if EMBER_EDITION
    ember_D_00290DC0 = 1;
    task_reset_all();
    reg_set_w(reg_d0, TASK_SIMULATION);
    task_start();
#else
    reg_set_w(reg_d0, TASK_GAME_OVER);
    task_start();
    g_ending_started = 0;
    task_stop_self();
#endif
}

namespace {

void roll_fade_start() {
    arcade_word_write(reg_a5, ROLL_FADING, 1);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(credits_task_table.data()));
    fade_to_black();
    arcade_long_write(reg_a5, ROLL_FADE, reg_d0);
    reg_d1 = 0;
    music_fade_out();
}

void roll_fade_wait() {
    reg_d0 = arcade_long_read(reg_a5, ROLL_FADE);
    fade_is_running();
    if (cond_flag != 0) return;
    fade_release();
    arcade_byte_write(reg_a5, ROLL_PHASE, 2);
}

}  // namespace

void credits_task() {
    switch (arcade_byte_read(reg_a5, ROLL_PHASE)) {
        case 0: credits_task_begin(); return;
        case 1: break;
        default: credits_task_finish(); return;
    }
#if EMBER_EDITION
    if (arcade_word_read(reg_a5, ROLL_FADING) == 0) roll_fade_start();
    if (arcade_word_read(reg_a5, ROLL_FADING) == 1) roll_fade_wait();
#else
    // The roll goes on being drawn through the hold and the fade; the hold counts once it has
    // stopped.
    credits_roll_update();
    if (arcade_word_read(reg_a5, ROLL_FADING) == 0) {
        if (g_credits_roll[credits_roll::speed] != 0) return;
        const auto hold = static_cast<std::uint16_t>(arcade_word_read(reg_a5, ROLL_HOLD) - 1);
        arcade_word_write(reg_a5, ROLL_HOLD, hold);
        if (hold == 0) roll_fade_start();
        return;
    }
    roll_fade_wait();
#endif
}
