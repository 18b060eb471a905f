/*
 * Runs the pair of option pods of each player, one side after the other. An entry routine loads
 * the registers, with reg_a6 on the pod set and reg_a4 on the player record, and options_update
 * counts reg_d7 down to go from player 1 to player 2. side_update sets a side up once, moves its
 * pods out of the ship until they are formed, and from then on lets the held shot button choose
 * between spread pods that fire volleys and pods swung together into one laser emitter. Pod 1's
 * angle of zero tells the two forms apart. The routines share these registers and the set's flag
 * word, so the order of calls matters.
 */
#include "game/play/options.hpp"

#include <algorithm>
#include <cstring>

#include "game/play/bombs.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/motion.hpp"
#include "game/play/option_shots.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

// Word 0 of a set is its flag word, which the entry routines test for the active bit. Pod 2's
// record lies inside the same set at os::pod2, with its position, sprite and size at the same
// relative offsets as pod 1's.
std::uint16_t g_p1_options[OPTION_SET_BYTES / 2], g_p2_options[OPTION_SET_BYTES / 2];

namespace {

std::uint16_t W(const std::uint8_t* p, std::size_t o) { return arcade_word_read(p, o); }
std::int16_t SW(const std::uint8_t* p, std::size_t o) { return static_cast<std::int16_t>(arcade_word_read(p, o)); }
// The value is cut to 16 bits, so positions plus negative steps wrap as arcade words do. Offsets
// in these helpers are in bytes, even though the sets are declared as words.
void W_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_word_write(p, o, static_cast<std::uint16_t>(v)); }
std::uint8_t B(const std::uint8_t* p, std::size_t o) { return arcade_byte_read(p, o); }
void B_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_byte_write(p, o, static_cast<std::uint8_t>(v)); }
std::uint32_t L(const void* p, std::size_t o) { return arcade_long_read(p, o); }
// Reads a 32-bit arcade address stored at p + o and turns it into a host pointer.
const std::uint8_t* link_at(const void* p, std::size_t o) {
    return static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(p, o)));
}
std::uint8_t* bytes(std::uint16_t* words) { return reinterpret_cast<std::uint8_t*>(words); }

void flags_set(std::uint8_t* o, std::uint16_t bits) { W_set(o, os::flags, W(o, os::flags) | bits); }
void flags_clear(std::uint8_t* o, std::uint16_t bits) { W_set(o, os::flags, W(o, os::flags) & ~bits); }

// The power style as a table row: a style outside 2, 4, 6 (a stored record) counts as the
// nearest, as the ship's own tables take it.
std::uint16_t power_style(const std::uint8_t* record) {
    // The clamp comes before the mask, so the result is 2, 4 or 6 whatever is stored: 0 and 3 give
    // 2, 5 gives 4, and 9 gives 6. The table lookups below rely on this.
    return static_cast<std::uint16_t>(std::clamp<int>(W(record, pr::power_style), 2, 6) & ~1);
}
bool in_hyper(const std::uint8_t* rec) { return (W(rec, pr::flags) & PLAYER_HYPER) != 0; }

// Laser part slot 28 of a side (reg_d7 = 1 for player 1).
std::uint8_t* muzzle_slot(std::uint32_t side) {
    std::uint16_t* parts = reg_w(side) != 0 ? g_p1_laser_entities : g_p2_laser_entities;
    return bytes(parts) + LASER_MUZZLE_SLOT * LASER_PART_BYTES;
}

// The pods of either side when both have their ship's position.
void pods_to_ship(std::uint8_t* o, const std::uint8_t* rec) {
    for (std::size_t pod : {std::size_t{0}, os::pod2}) {
        // option_move adds the orbit to the stored position, so the pods must go back to the
        // ship's position each frame or the offsets would pile up.
        W_set(o, pod + os::pos_long, W(rec, pr::pos_long));
        W_set(o, pod + os::pos_short, W(rec, pr::pos_short));
    }
}

// A pod routine run on pod 1 (the OptionSet) or pod 2.
void on_pod(std::uint8_t* pod, Routine routine) {
    std::uint8_t* const a6 = reg_a6;
    reg_a6 = pod;
    routine();
    reg_a6 = a6;
}

// No game frame ran, or a playback stands at its first frame: the pods wait.
bool options_wait() { return g_game_frame_ran == 0 || (g_replay_mode == 2 && g_replay_position == 0); }

// Shadows are drawn every other frame, in the first loop, never in the third stage.
bool shadows_shown() { return g_players_hidden == 0 && g_frame_mod2 == 0 && g_loop == 0 && g_stage != 2; }

// A shadow halfway between the pod and (0x1400, 0x1C00), less `lift` as one 32-bit value.
void shadow_put(const std::uint8_t* pod, std::uint32_t code, std::uint16_t size, std::uint16_t colour,
                std::uint32_t lift) {
    const auto halfway = [](std::uint16_t v, std::uint16_t centre) {
        // The difference is taken as a signed word, so the shift halves it on either side of the
        // centre. A long position of 0x1800 is 0x400 away from 0x1400 and gives 0x1600.
        return static_cast<std::uint16_t>((static_cast<std::int16_t>(v - centre) >> 1) + centre);
    };
    const std::uint32_t pair = coord_pair_sub(
        coord_pair_make(halfway(W(pod, os::pos_long), 0x1400), halfway(W(pod, os::pos_short), 0x1C00)), lift);
    // The draw call takes its arguments in registers that the callers still need, so the whole
    // image is saved and put back.
    const RegisterImage kept;
    reg_d1 = pair;
    reg_d2 = code;
    reg_set_w(reg_d3, size);
    reg_set_w(reg_d4, colour);
    sprite_draw_with_player_shadows_keep();
    kept.restore();
}
std::uint16_t shadow_colour(const std::uint8_t* pod) {
    return static_cast<std::uint16_t>((W(pod, os::colour) & 0xFF00) | 24);
}

void pod_draw(std::uint8_t* pod) {
    std::uint8_t* const a6 = reg_a6;
    reg_a6 = pod;
    entity_draw_with_options_keep();
    reg_a6 = a6;
}

// The speed steps: toward the laser speed one step every 4, 5 or 6 frames (styles 2, 4, 6), back
// to the normal speed one step a frame.
void narrow_step(std::uint8_t* o, std::uint8_t* rec) {
    // The test is for equality and the step is downward, so the speed must not start below the
    // laser speed, or it would count away from it. widen_step needs the same in the other
    // direction.
    if (B(rec, pr::speed) == B(rec, pr::laser_speed)) return;
    const auto counter = static_cast<std::uint8_t>(B(o, os::speed_counter) - 1);
    B_set(o, os::speed_counter, counter);
    // The counter is reloaded after a step, so a zero found on entry wraps to 255 and delays the
    // next step by that many frames.
    if (counter != 0) return;
    B_set(rec, pr::speed, B(rec, pr::speed) - 1);
    B_set(o, os::speed_counter, ((power_style(rec) - 2) >> 1) + 4);
}
void widen_step(const std::uint8_t* /*o*/, std::uint8_t* rec) {
    // While a bomb is out, the player who dropped it gets no speed back.
    if (g_bomb_entities[0] != 0 && (W(rec, pr::flags) & PLAYER_BOMBER) != 0) return;
    if (B(rec, pr::speed) != B(rec, pr::normal_speed)) B_set(rec, pr::speed, B(rec, pr::speed) + 1);
}

// The pods back toward their home angles, two steps a frame; there the charge and swing bits end.
void respread_step(std::uint8_t* o) {
    // Pod 1 counts up and pod 2 down on a circle of 64 steps: from the merged state, 0 and 0
    // become 2 and 62. The final branch sets the home angles exactly, so an odd home angle is not
    // overshot.
    if (B(o, os::angle) < B(o, os::home1)) {
        B_set(o, os::angle, B(o, os::angle) + 2);
        B_set(o, os::angle2, (B(o, os::angle2) - 2) & 63);
        return;
    }
    flags_clear(o, OPTIONS_TURN_LOCKED | OPTIONS_FAST_TURN | OPTIONS_CHARGED);
    B_set(o, os::angle, B(o, os::home1));
    B_set(o, os::angle2, B(o, os::home2));
}

// The muzzle of the laser kind: hyper, strong (styles 4 and 6) or kinds a and b.
void muzzle_load(std::uint8_t* rec) {
    if (in_hyper(rec)) {
        reg_a0 = bytes(option_hyper_params.data());
        // Styles 4 and 6 have bit 2 set and style 2 does not. The strong table has a row of 20
        // bytes per ship type, which is five links of 4 bytes.
        option_table_load();
    } else if ((power_style(rec) & 4) != 0) {
        reg_a0 = bytes(option_strong_params.data()) + (W(rec, pr::ship_type) != 0 ? 20 : 0);
        option_table_load();
    } else {
        option_power_values_load();
    }
}

// The merge: pod 1 becomes the laser emitter.
void merge(std::uint8_t* o, std::uint8_t* rec) {
    // From here on pod 1's record stands for the emitter, while pod 2 keeps its own picture, size
    // and offsets for release_step to copy back. option_frames_load works on the set in reg_a6,
    // which must be this one.
    flags_set(o, OPTIONS_LASER_FORM);
    B_set(o, os::speed_counter, 4);
    B_set(o, os::speed_counter_2, 8);
    B_set(o, os::angle, 0);
    B_set(o, os::angle2, 0);
    arcade_long_write(o, os::form_block, L(o, os::first_form_block));
    option_frames_load();
    W_set(o, os::offset_long, static_cast<std::uint16_t>(-1024));
    W_set(o, os::offset_short, static_cast<std::uint16_t>(-768));
    W_set(o, os::size, 0x0418);
    B_set(rec, pr::laser_firing, 1);
    const RegisterImage kept;
    if (rec == bytes(g_player1))
        p1_afterimage_reset();
    else
        p2_afterimage_reset();
    kept.restore();
}

// The shot button held and charged: zoom, narrow, swing in, merge, load the muzzle.
void charged_step(std::uint8_t* o, std::uint8_t* rec) {
    player_zoom_in_step();
    // Once the laser mode is on, the forming steps below are over and the speed is the one thing
    // left to change.
    if ((W(o, os::flags) & OPTIONS_LASER_MODE) != 0) {
        narrow_step(o, rec);
        return;
    }
    // The pods have merged. One form block is loaded per frame until option_frames_load reports
    // the last through cond_flag, and just then the laser mode starts and the muzzle is loaded.
    if (B(o, os::angle) == 0) {
        narrow_step(o, rec);
        option_frames_load();
        if (cond_flag == 0) return;
        flags_set(o, OPTIONS_LASER_MODE);
        W_set(o, os::laser_state, 0);
        const RegisterImage kept;
        muzzle_load(rec);
        kept.restore();
        return;
    }
    // The pods of style 4 circle the ship, so they first hurry to one of the two side positions,
    // 16 or 48. Until then the swing below is held back.
    if (W(o, os::style) == 4 && (W(o, os::flags) & OPTIONS_TURN_LOCKED) == 0) {
        flags_set(o, OPTIONS_FAST_TURN);
        const std::uint8_t aim = B(o, os::aim);
        if (aim != 16 && aim != 48) return;
        // At 48 the pods stand on each other's side. Swapping the aims and flipping the mirror bit
        // of both colours puts pod 1 at 16, where the swing expects it.
        if (aim == 48) {
            W_set(o, os::colour, W(o, os::colour) ^ 0x4000);
            W_set(o, os::colour2, W(o, os::colour2) ^ 0x4000);
            B_set(o, os::aim, 16);
            B_set(o, os::aim2, 48);
        }
        flags_clear(o, OPTIONS_FAST_TURN);
        flags_set(o, OPTIONS_TURN_LOCKED);
    }
    B_set(o, os::angle, B(o, os::angle) - B(o, os::swing));
    B_set(o, os::angle2, B(o, os::angle2) + B(o, os::swing));
    // Pod 2's angle is left unmasked here, unlike in respread_step, because reaching 64 is the
    // sign that the circle has closed. merge then sets both angles to 0.
    if (B(o, os::angle2) < 64) return;
    merge(o, rec);
}

// The release: the laser ends and the pods start back out.
void release_step(std::uint8_t* o, std::uint8_t* rec) {
    for (std::size_t field : {pr::volley_steps, pr::volley_timer, pr::option_volley_steps, pr::option_volley_timer,
                              pr::laser_firing})
        B_set(rec, field, 0);
    {
        const RegisterImage kept;
        if (rec == bytes(g_player1))
            p1_laser_clear();
        else
            p2_laser_clear();
        kept.restore();
    }
    W_set(o, os::flags, W(o, os::flags) & OPTIONS_RELEASE_MASK);
    B_set(o, os::speed_counter, 4);
    B_set(o, os::speed_counter_2, 8);
    const bool laser_form = (W(o, os::flags) & OPTIONS_LASER_FORM) != 0;
    flags_clear(o, OPTIONS_LASER_FORM);
    // merge replaced just pod 1's picture and size, so pod 2 still has the pod look to copy from.
    // The form bit is cleared above, so later calls during the same release skip this copy.
    if (laser_form) {
        arcade_long_write(o, os::sprite, L(o, os::pod2 + os::sprite));
        W_set(o, os::size, W(o, os::pod2 + os::size));
        W_set(o, os::offset_long, W(o, os::pod2 + os::offset_long));
        W_set(o, os::offset_short, W(o, os::pod2 + os::offset_short));
    }
    respread_step(o);
}

void charge_and_release(std::uint8_t* o, std::uint8_t* rec) {
    // This clears the set's own copies of the buttons, not those in the player record, so the pods
    // act as if the shot button had been let go.
    if ((W(rec, pr::flags) & PLAYER_SPEED_RESET) != 0) {
        B_set(o, os::pressed, 0);
        B_set(o, os::held, 0);
    }
    if ((B(o, os::held) & 0x10) != 0) {
        if (B(o, os::charge) != 0) {
            B_set(o, os::charge, B(o, os::charge) - 1);
            // The countdown keeps the pods opening out until it reaches zero, and in that same
            // frame the charged step already runs. Letting go of the button reloads it, so a new
            // press starts the full count again.
            if (B(o, os::charge) != 0) {
                respread_step(o);
                return;
            }
            flags_set(o, OPTIONS_CHARGED);
        }
        charged_step(o, rec);
        return;
    }
    // During recoil the speed goes on narrowing and the release waits, even with the button up.
    if ((W(rec, pr::flags) & PLAYER_RECOIL) != 0) {
        narrow_step(o, rec);
        return;
    }
    player_option_delay_clear();
    widen_step(o, rec);
    B_set(o, os::charge, OPTIONS_CHARGE_FRAMES);
    if ((W(o, os::flags) & OPTIONS_CHARGED) != 0) release_step(o, rec);
}

void style_a_c_update(std::uint8_t* o, Routine fire) {
    // The pictures are chosen first, since option_move draws the pods as it places them. The
    // pair's shadows come last because they use the moved positions.
    option_animate();
    on_pod(o, option_move);
    on_pod(o + os::pod2, option_move);
    option_pair_shadows_draw();
    option_volley_step(fire);
}

void style_b_update(std::uint8_t* o) {
    if ((W(o, os::flags) & OPTIONS_TURN_LOCKED) != 0) {
        on_pod(o, option_move);
        on_pod(o + os::pod2, option_move);
        option_pair_shadows_draw();
    } else {
        // The fast turn takes up to four steps a frame but stops on 16 or 48, so charged_step
        // cannot miss the side position. From 14 it takes two steps and stays at 16.
        const unsigned steps = (W(o, os::flags) & OPTIONS_FAST_TURN) != 0 ? 4 : 1;
        std::uint8_t a = B(o, os::aim), a2 = 0;
        bool aligned = false;
        for (unsigned i = 0; i < steps && !aligned; ++i) {
            a = static_cast<std::uint8_t>((a + 1) & 63);
            aligned = a == 16 || a == 48;
        }
        // Pod 2 is half a circle away, 32 of 64 steps, so 16 goes with 48.
        a2 = aligned ? (a == 16 ? 48 : 16) : static_cast<std::uint8_t>((a + 32) & 63);
        B_set(o, os::aim, a);
        B_set(o, os::aim2, a2);
        const RegisterImage kept;
        reg_a2 = const_cast<std::uint8_t*>(link_at(o, os::sprites));
        reg_a3 = const_cast<std::uint8_t*>(link_at(o, os::shadows));
        reg_d1 = a;
        on_pod(o, option_aim);
        // option_aim hands the shadow code back in reg_d6, and it must be stored before the second
        // call replaces it.
        arcade_long_write(o, os::shadow1, reg_d6);
        reg_d1 = a2;
        on_pod(o + os::pod2, option_aim);
        arcade_long_write(o, os::shadow2, reg_d6);
        kept.restore();
    }
    option_volley_step(option_shots_fire_style_b);
}

void place_and_run(std::uint8_t* o, std::uint8_t* rec) {
    pods_to_ship(o, rec);
    // The merged form is handled before the wait test, so the laser path also runs in frames where
    // the spread pods stand still. Pod 2 is not moved or drawn here.
    if (B(o, os::angle) == 0) {
        option_move();
        W_set(o, os::pos_long, W(o, os::pos_long) + W(o, os::emitter_offset));
        options_laser_fire();
        return;
    }
    if (options_wait()) return;
    switch (power_style(rec)) {
        case 2: style_a_c_update(o, option_shots_fire_style_a); break;
        case 4: style_b_update(o); break;
        case 6: style_a_c_update(o, option_shots_fire_style_c); break;
        default: break;
    }
}

// The opening: the pods move out of the ship until the ship row's radius. false: the whole pass
// ends for this frame.
bool opening(std::uint8_t* o, std::uint8_t* rec) {
    if (options_wait()) return false;
    B_set(o, os::radius, B(o, os::radius) + 8);
    // The index gives three entries to each ship type: styles 2, 4 and 6 use 0, 1 and 2 for type
    // 0, and 3, 4 and 5 for the others. Style 4 with a non-zero type gives (4 + 4) / 2 = 4.
    const int at = (W(rec, pr::ship_type) != 0 ? 4 : -2) + power_style(rec);
    const std::uint16_t target = options_update_table.at(static_cast<std::size_t>(at / 2));
    // The end is found by equality, so the target must be reachable in steps of 8 from the
    // starting radius. The high byte of the flags is kept.
    if (B(o, os::radius) == (target & 0xFF)) W_set(o, os::flags, (W(o, os::flags) & 0xFF00) | 3);
    B_set(o, os::radius2, B(o, os::radius));
    if (power_style(rec) != 4) option_animate();
    pods_to_ship(o, rec);
    option_pair_shadows_draw();
    on_pod(o, option_move);
    on_pod(o + os::pod2, option_move);
    return true;
}

// One side. false: the whole pass ends for this frame.
bool side_update() {
    std::uint8_t* o = reg_a6;
    std::uint8_t* rec = reg_a4;
    std::uint8_t* imp = reg_a2;
    const std::uint16_t flags = W(o, os::flags);
    W_set(o, os::flags, flags | OPTIONS_SET_UP);
    if ((flags & OPTIONS_SET_UP) == 0) {
        // Styles 2, 4 and 6 become byte offsets 0, 4 and 8, one 32-bit link each.
        const std::uint8_t* t = link_at(option_style_params.data(), power_style(rec) * 2u - 4u);
        // The parameter block is read without a gap, 28 bytes and then 62, but it is stored from
        // byte 6 and then from byte 38, which leaves bytes 34 to 37 of the set untouched.
        for (std::size_t i = 0; i < 14; ++i) W_set(o, 6 + 2 * i, W(t, 2 * i));
        for (std::size_t i = 0; i < 31; ++i) W_set(o, 38 + 2 * i, W(t, 28 + 2 * i));
        B_set(o, os::colour, B(rec, pr::colour));
        B_set(o, os::colour2, B(rec, pr::colour));
        W_set(imp, li::linger, 0);
        B_set(imp, 28, B(rec, pr::shot_palette));
        B_set(imp, 31, B(rec, pr::shot_palette));
    }
    B_set(o, os::pressed, B(rec, pr::pressed));
    B_set(o, os::held, B(rec, pr::held));
    if ((W(o, os::flags) & OPTIONS_SKIPPED) != 0) return true;
    if ((W(rec, pr::flags) & PLAYER_DESTROYED_FLAG) != 0) {
        // Zeroing the set also drops its active and set-up bits, so the side is passed over until
        // it is activated again, and then its parameters are loaded afresh.
        std::memset(o, 0, os::cleared_bytes);
        return true;
    }
    if ((W(o, os::flags) & OPTIONS_FORMED) == 0) return opening(o, rec);
    charge_and_release(o, rec);
    place_and_run(o, rec);
    return true;
}

}  // namespace

void options_update() {
    for (;;) {
        {
            // side_update and what it calls change registers freely. Restoring them keeps reg_d7
            // valid for the count below.
            const RegisterImage kept;
            const bool go_on = side_update();
            kept.restore();
            if (!go_on) return;
        }
        // reg_d7 is both the side number and the loop count: 1 runs player 1 and then player 2, 0
        // runs player 2 alone, and the word turning negative ends the loop.
        reg_set_w(reg_d7, reg_w(reg_d7) - 1);
        if (static_cast<std::int16_t>(reg_w(reg_d7)) < 0) return;
        if ((g_p2_options[0] & OPTIONS_ACTIVE) == 0) return;
        reg_a6 = bytes(g_p2_options);
        reg_a4 = bytes(g_player2);
        reg_a2 = bytes(D_0029D710);
    }
}

void p1_options_update() {
    if ((g_p1_options[0] & OPTIONS_ACTIVE) != 0) {
        reg_a6 = bytes(g_p1_options);
        reg_a4 = bytes(g_player1);
        reg_a2 = bytes(D_0029D730);
        reg_d7 = 1;
        options_update();
        return;
    }
    reg_d7 = 0;
    if ((g_p2_options[0] & OPTIONS_ACTIVE) == 0) return;
    reg_a6 = bytes(g_p2_options);
    reg_a4 = bytes(g_player2);
    reg_a2 = bytes(D_0029D710);
    options_update();
}

// Does not set reg_d7 itself. The caller must leave it at 0, because it picks the laser slot and
// ends the loop in options_update.
void p2_options_update() {
    if ((g_p2_options[0] & OPTIONS_ACTIVE) == 0) return;
    reg_a6 = bytes(g_p2_options);
    reg_a4 = bytes(g_player2);
    reg_a2 = bytes(D_0029D710);
    options_update();
}

void option_power_values_load() {
    const std::uint8_t* rec = reg_a4;
    reg_a1 = muzzle_slot(reg_d7);
    // The power is doubled to step over 4-byte links, so it has to be even: powers 0 to 8 cover
    // the 20 bytes of one ship type.
    const std::size_t at = (W(rec, pr::ship_type) != 0 ? 20u : 0u) + W(rec, pr::laser_power) * 2u;
    reg_a0 = const_cast<std::uint8_t*>(link_at(option_power_values.data(), at));
    option_setup_from_template();
}

// Expects the link table in reg_a0 and replaces it with the template found there for the laser
// power.
void option_table_load() {
    reg_a1 = muzzle_slot(reg_d7);
    reg_a0 = const_cast<std::uint8_t*>(link_at(reg_a0, W(reg_a4, pr::laser_power) * 2u));
    option_setup_from_template();
}

void option_setup_from_template() {
    const std::uint8_t* t = reg_a0;
    std::uint8_t* m = reg_a1;
    W_set(m, lp::flags, W(t, 0));
    W_set(m, lp::offset_long, W(t, 2));
    W_set(m, lp::offset_short, W(t, 4));
    W_set(m, lp::size, W(t, 6));
    for (std::size_t i = 0; i < 5; ++i) W_set(m, lp::box + 2 * i, W(t, 8 + 2 * i));
    W_set(m, lp::colour, W(t, 18));
    for (std::size_t i = 0; i < 9; ++i) W_set(m, lp::frames + 2 * i, W(t, 20 + 2 * i));
    W_set(m, lp::side, reg_w(reg_d7));
    // Must follow the copy of the colour word above, which would otherwise overwrite the player's
    // palette byte.
    B_set(m, lp::colour, B(reg_a4, pr::shot_palette));
}

void option_move() {
    const RegisterImage kept;
    std::uint8_t* pod = reg_a6;
    const std::uint8_t* rec = reg_a4;
    reg_d1 = B(pod, os::angle) & 63u;
    reg_d0 = B(pod, os::radius);
    velocity_from_direction();
    const auto v = static_cast<std::int16_t>(reg_w(reg_d2));
    // The long axis keeps about seven eighths of the orbit: 800 gives 700.
    W_set(pod, os::pos_long, W(pod, os::pos_long) + v - (v >> 3));
    auto w = static_cast<std::int16_t>(reg_w(reg_d3));
    if (in_hyper(rec)) w = static_cast<std::int16_t>(w + (w >> 2));
    // The short axis is widened, a quarter more in hyper and then a half more for style 6 or a
    // quarter for the rest. A value of 64 gives 96 in style 6 and 80 otherwise; in hyper it gives
    // 120 and 100.
    W_set(pod, os::pos_short, W(pod, os::pos_short) + w + (power_style(rec) == 6 ? w >> 1 : w >> 2));
    if (g_players_hidden == 0) {
        // The recoil runs only while the pods are in laser form, where pod 1 alone is moved; pod
        // 2's record has other fields where pod 1 keeps the push and shake indexes.
        if ((W(rec, pr::flags) & PLAYER_RECOIL) != 0 && (pod == bytes(g_p1_options) || pod == bytes(g_p2_options))) {
            const std::uint16_t push = W(pod, os::push);
            if (push != 0) {
                // push is an even index that counts down by 2 and stops at 0, so a push of 6 reads
                // entries 3, 2 and 1 in three frames and entry 0 is not used.
                W_set(pod, os::pos_long, W(pod, os::pos_long) - option_offsets.at((push & ~1u) / 2));
                W_set(pod, os::push, push - 2);
                option_shadow_draw_single();
                entity_draw_with_options_keep();
            }
            const std::uint16_t shake = W(pod, os::shake);
            // The shake index runs 8, 4, 0 and back to 8, picking one pair of table words a frame:
            // words 4 and 5, then 2 and 3, then 0 and 1.
            W_set(pod, os::shake, static_cast<std::int16_t>(shake - 4) < 0 ? 8 : shake - 4);
            reg_d0 = D_0025F5A8.at((shake & ~1u) / 2);
            reg_d1 = D_0025F5A8.at((shake & ~1u) / 2 + 1);
            velocity_from_dir_unless_stopped();
            option_shadow_draw_single();
        }
        entity_draw_with_options_keep();
    }
    kept.restore();
}

void option_aim() {
    const RegisterImage kept;
    std::uint8_t* pod = reg_a6;
    const std::uint8_t* rec = reg_a4;
    W_set(pod, os::pos_long, W(rec, pr::pos_long));
    W_set(pod, os::pos_short, W(rec, pr::pos_short));
    const unsigned a = reg_b(reg_d1) & 63u;
    const bool mirrored = a > 32;
    // The tables cover half a circle, 0 to 32, and the other half is mirrored: angle 48 uses entry
    // 16 with the flip bit set and the short offset negated.
    const unsigned c = mirrored ? 64 - a : a;
    W_set(pod, os::colour, mirrored ? W(pod, os::colour) | 0x4000 : W(pod, os::colour) & ~0x4000);
    arcade_long_write(pod, os::sprite, L(kept.a[2], 4 * c));
    const std::uint32_t shadow = L(kept.a[3], 4 * c);
    W_set(pod, os::pos_long, W(pod, os::pos_long) + option_aim_table[2 * c]);
    auto offset = option_aim_table[2 * c + 1];
    // Widened before the sign change, so that both sides stay symmetric under the rounding shift:
    // 10 becomes 12 and then -12, while widening -10 would give -13.
    if (in_hyper(rec)) offset = static_cast<std::int16_t>(offset + (offset >> 2));
    if (mirrored) offset = static_cast<std::int16_t>(-offset);
    W_set(pod, os::pos_short, W(pod, os::pos_short) + offset);
    if (g_players_hidden == 0) {
        reg_d6 = shadow;
        option_shadow_draw();
        entity_draw_with_options_keep();
    }
    kept.restore();
    // Set after the restore, which would otherwise wipe the returned shadow code.
    reg_d6 = shadow;
}

void option_animate() {
    std::uint8_t* o = reg_a6;
    const std::uint8_t counter = B(o, os::anim_counter);
    // A picture stays for anim_reload + 1 calls, since the change comes on the call that finds the
    // counter at 0.
    if (counter != 0) {
        B_set(o, os::anim_counter, counter - 1);
        return;
    }
    B_set(o, os::anim_counter, B(o, os::anim_reload));
    const std::uint16_t at = W(o, os::anim_offset);
    const std::uint32_t code = L(link_at(o, os::sprites), at), shadow = L(link_at(o, os::shadows), at);
    arcade_long_write(o, os::sprite, code);
    arcade_long_write(o, os::pod2 + os::sprite, code);
    arcade_long_write(o, os::shadow1, shadow);
    arcade_long_write(o, os::shadow2, shadow);
    // The offset walks the sprite and shadow lists backwards, one 4-byte code at a time, and
    // starts again from anim_restart after offset 0.
    W_set(o, os::anim_offset, static_cast<std::int16_t>(at - 4) < 0 ? W(o, os::anim_restart) : at - 4);
}

void option_frames_load() {
    std::uint8_t* o = reg_a6;
    const std::uint8_t* block = link_at(o, os::form_block);
    arcade_long_write(o, os::sprite, L(block, 0));
    arcade_long_write(o, os::shadow1, L(block, 4));
    W_set(o, os::emitter_offset, W(block, 8));
    W_set(o, os::form_sixth, W(block, 10));
    // A form block is 12 bytes, and a negative last word marks the end of the chain. The pointer
    // then stays where it is, so a further call would load the last block again.
    if (SW(block, 10) < 0) {
        cond_flag = 1;
        return;
    }
    arcade_long_write(o, os::form_block, pc_arcade_address_encode(block + 12));
    cond_flag = 0;
}

void options_laser_fire() {
    std::uint8_t* o = reg_a6;
    if ((W(o, os::flags) & OPTIONS_LASER_RUNS) != 0) {
        const RegisterImage kept;
        laser_beam_control();
        kept.restore();
    }
    // In recoil option_move does the drawing of the pushed and shaken emitter, so a second picture
    // is not added here.
    if ((W(reg_a4, pr::flags) & PLAYER_RECOIL) != 0) return;
    option_shadow_draw_single();
    pod_draw(o);
}

void option_pair_shadows_draw() {
    const std::uint8_t* o = reg_a6;
    if (!shadows_shown()) return;
    shadow_put(o, L(o, os::shadow1), 0x0208, shadow_colour(o), 0x01FF0100);
    shadow_put(o + os::pod2, L(o, os::shadow2), 0x0208, shadow_colour(o + os::pod2), 0x01FF0100);
}

// For the merged emitter: one shadow with its own size and lift and a fixed colour word, where the
// pair's shadows take the high byte from the pod.
void option_shadow_draw_single() {
    const std::uint8_t* o = reg_a6;
    if (!shadows_shown()) return;
    shadow_put(o, L(o, os::shadow1), 0x0210, 24, 0x01FF0200);
}

// Takes the shadow code in reg_d6 because reg_a6 may be pod 2, whose code is kept in the set and
// not in its own record.
void option_shadow_draw() {
    const std::uint8_t* pod = reg_a6;
    if (!shadows_shown()) return;
    shadow_put(pod, reg_d6, 0x0208, shadow_colour(pod), 0x01FF0100);
}

void options_narrow_step() { narrow_step(reg_a6, reg_a4); }
void options_widen_step() { widen_step(reg_a6, reg_a4); }
