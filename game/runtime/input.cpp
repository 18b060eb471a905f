/*
 * Turns pad reports into the players' input words and drives the motors. Each frame poll_pad
 * negotiates with or reads both pads, derive turns the three records into held, trigger and repeat
 * words, and port_byte packs pads 1 and 2 into active-low bytes, which input_read joins and
 * rotates into active-high words. input_update_pressed compares those with the previous words.
 * Vibration runs apart from this: a start request only stores power, time and state, and
 * vibration_update sends the commands. pad_init_system has to run first, since it opens the ports.
 */
#include "game/runtime/input.hpp"

#include <cstring>

#include "game/edition/edition.hpp"
#include "game/edition/scripted_demo.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif

PadState g_pads[3];
PadButtons g_pad_held[3];
PadButtons g_pad_prev_held[3];
PadButtons g_pad_trigger[3];
PadButtons g_pad_repeat[3];
std::uint32_t g_pad_repeat_timer[3];
PadButtons g_pad_fast_repeat[3];
std::uint32_t g_pad_fast_repeat_timer[3];
std::uint8_t g_arcade_input_port[2];
std::uint16_t g_arcade_coin_port;
ArcadeInputWord g_input_p1_held, g_input_p2_held;
ArcadeInputWord g_input_p1_previous, g_input_p2_previous;
ArcadeInputWord g_input_p1_pressed, g_input_p2_pressed;
std::uint8_t g_pad_vib_state_p1, g_pad_vib_state_p2;
std::uint16_t g_pad_vib_power_p1, g_pad_vib_power_p2;
std::uint16_t g_pad_vib_timer_p1, g_pad_vib_timer_p2;
std::uint16_t g_pad_vib_saved_power_p1, g_pad_vib_saved_power_p2;
std::uint16_t g_pad_vib_saved_timer_p1, g_pad_vib_saved_timer_p2;
std::uint8_t g_pad_act_direct[6];
std::uint8_t g_pad_act_align[6];
std::uint8_t g_pad_dma_buf_0[PAD_DMA_BYTES];
std::uint8_t g_pad_dma_buf_1[PAD_DMA_BYTES];
std::uint8_t g_pad_dma_area[PAD_DMA_BYTES];
std::uint8_t* g_pad_dma_buf;

namespace {

constexpr int pad_state_stable_finished = 2;  // the library's "finished" state also counts stable
constexpr int req_failed = 1, req_complete = 0;
constexpr std::uint8_t align_bytes[6] = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr PadButtons directions = pad_button_up | pad_button_right | pad_button_down | pad_button_left;
constexpr PadButtons up_or_down = pad_button_up | pad_button_down;
// Raw stick bytes 0x41 to 0xBF, which are deflections -63 to 63, count as centred; 0x40 gives -64
// and is a direction.
constexpr std::int8_t stick_dead_zone = 63;
constexpr std::uint32_t repeat_interval = 10;  // fires when the counter + 1 exceeds it
constexpr std::uint32_t fast_repeat_wrap = 14;
constexpr std::uint16_t resume_minimum_frames = 60;
constexpr std::uint8_t replay_playing = 2;

constexpr std::uint8_t vib_idle = 0, vib_start = 1, vib_running = 2, vib_stop = 3;

// Unsigned, because the negation of -128 is 128, which an int8 cannot hold.
unsigned magnitude(std::int8_t v) { return v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v); }

std::int8_t deflection(std::uint8_t stick) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(stick - 0x80)); }

// The larger deflection of two, `b` on a tie.
std::int8_t larger(std::int8_t a, std::int8_t b) { return magnitude(a) > magnitude(b) ? a : b; }

// After a failed or empty read the buttons and axes keep the zeros poll_pad has just written, so
// the pad looks released.
void read_report(int port, PadState& p) {
    if (scePadRead(port, 0, &p.read_buffer) <= 0) return;
    const PadData& r = p.read_buffer;
    // Without one of these capabilities the axes stay 0. Each axis takes whichever stick is pushed
    // further, the left one on a tie.
    if (p.capability & (pad_cap_no_motors | pad_cap_motors | pad_cap_pressure)) {
        p.analog_x = larger(deflection(r.right_x), deflection(r.left_x));
        p.analog_y = larger(deflection(r.right_y), deflection(r.left_y));
    }
    // The report has a 0 bit for each pressed button. The cast drops the ones that inverting an
    // int sets above bit 15, which would otherwise reach the 32-bit button word.
    p.buttons = static_cast<std::uint16_t>(~(r.buttons_high << 8 | r.buttons_low));
    // A different controller in the port: negotiate it anew.
    if (r.id != p.kept_id && p.kept_id != 0) p.negotiation = pad_neg_start;
    p.kept_id = r.id;
}

// Advances the negotiation without blocking. A pad that starts in mode 4 and supports everything
// passes the mode table, the analog request, start again, the motors and pressure mode before it
// is ready. A request still in progress is looked at again next frame. Until pad_neg_ready reads a
// report, the pad yields no buttons.
void poll_pad(int port, PadState& p) {
    p.buttons = 0;
    p.analog_x = p.analog_y = 0;
    const int state = scePadGetState(port, 0);
    if (state == pad_state_disconnected) {
        p.negotiation = pad_neg_start;
        return;
    }
    const bool stable = state == pad_state_stable || state == pad_state_stable_finished;
    switch (p.negotiation) {
    case pad_neg_start: {
        if (!stable) break;
        int mode = scePadInfoMode(port, 0, 1, 0);
        if (mode != 0) {
            const int extended = scePadInfoMode(port, 0, 2, 0);
            if (extended > 0) mode = extended;
        }
        // Modes other than 4 and 7 go straight to ready and leave capability as it is; while that
        // is 0 the sticks are ignored.
        p.negotiation = mode == 4 ? pad_neg_mode_table : mode == 7 ? pad_neg_motors : pad_neg_ready;
        break;
    }
    case pad_neg_mode_table:
        if (scePadInfoMode(port, 0, 4, -1) == 0) {
            p.capability = pad_cap_digital;
            p.negotiation = pad_neg_ready;
            break;
        }
        p.negotiation = pad_neg_set_analog;
        [[fallthrough]];
    case pad_neg_set_analog:
        if (scePadSetMainMode(port, 0, 1, 3) == 1) p.negotiation = pad_neg_wait_analog;
        break;
    case pad_neg_wait_analog: {
        const int req = scePadGetReqState(port, 0);
        // A failed request is sent again. A completed one goes back to start, so the mode is asked
        // anew and 7 leads on to the motors.
        if (req == req_failed) p.negotiation = pad_neg_set_analog;
        else if (req == req_complete) p.negotiation = pad_neg_start;
        break;
    }
    case pad_neg_motors:
        if (scePadInfoAct(port, 0, -1, 0) == 0) {
            p.capability = pad_cap_no_motors;
            p.negotiation = pad_neg_ready;
            break;
        }
        std::memset(g_pad_act_direct, 0, sizeof g_pad_act_direct);
        std::memcpy(g_pad_act_align, align_bytes, sizeof g_pad_act_align);
        if (scePadSetActAlign(port, 0, g_pad_act_align) == 1) p.negotiation = pad_neg_wait_motors;
        break;
    case pad_neg_wait_motors: {
        const int req = scePadGetReqState(port, 0);
        if (req == req_failed) p.negotiation = pad_neg_motors;
        else if (req == req_complete) p.negotiation = pad_neg_press_mode;
        break;
    }
    case pad_neg_press_mode:
        if (scePadInfoPressMode(port, 0) == 0) {
            p.capability = pad_cap_motors;
            // With no kept id, the next report's id is stored without being taken for a change of
            // controller.
            p.kept_id = 0;
            p.negotiation = pad_neg_ready;
            break;
        }
        p.negotiation = pad_neg_enter_press;
        [[fallthrough]];
    case pad_neg_enter_press:
        p.negotiation = scePadEnterPressMode(port, 0) == 1 ? pad_neg_wait_press : pad_neg_press_mode;
        break;
    case pad_neg_wait_press: {
        const int req = scePadGetReqState(port, 0);
        if (req == req_failed) {
            p.negotiation = pad_neg_enter_press;
        } else if (req == req_complete) {
            p.capability = pad_cap_pressure;
            p.negotiation = pad_neg_ready;
        }
        break;
    }
    case pad_neg_ready:
        if (stable) read_report(port, p);
        break;
    default:
        break;
    }
}

// Reads held and writes turned, so no direction is turned twice: up and right held together become
// left and up.
PadButtons rotate_for_vertical_screen(PadButtons held) {
    PadButtons turned = held & ~directions;
    if (held & pad_button_up) turned |= pad_button_left;
    if (held & pad_button_right) turned |= pad_button_up;
    if (held & pad_button_down) turned |= pad_button_right;
    if (held & pad_button_left) turned |= pad_button_down;
    return turned;
}

// Runs once per frame for each pad after the poll, because each call advances the repeat counters
// and replaces the previous word.
void derive(std::size_t i) {
    PadState& p = g_pads[i];
    PadButtons held = p.buttons;
    // An axis inside the dead zone is zeroed in the record itself; outside it, its sign adds a
    // direction, negative being left or up.
    if (p.analog_x >= -stick_dead_zone && p.analog_x <= stick_dead_zone) p.analog_x = 0;
    else held |= p.analog_x < 0 ? pad_button_left : pad_button_right;
    if (p.analog_y >= -stick_dead_zone && p.analog_y <= stick_dead_zone) p.analog_y = 0;
    else held |= p.analog_y < 0 ? pad_button_up : pad_button_down;
    // Rotation comes after the stick has been added, so the stick and the direction buttons turn
    // alike.
    if (g_pad_tate_rotate) held = rotate_for_vertical_screen(held);
    g_pad_held[i] = held;

    const PadButtons prev = g_pad_prev_held[i];
    if (held == 0) {
        g_pad_repeat[i] = g_pad_fast_repeat[i] = g_pad_trigger[i] = 0;
        g_pad_repeat_timer[i] = g_pad_fast_repeat_timer[i] = 1;
        g_pad_prev_held[i] = 0;
        return;
    }
    // Only a press from nothing held fires the repeat words at once. A button added while another
    // is down shows in the trigger word straight away, but the repeat words wait for the running
    // count.
    if (prev == 0) {
        g_pad_repeat[i] = held;
        g_pad_repeat_timer[i] = 0;
        g_pad_fast_repeat[i] = (held & up_or_down) ? 0 : held;
        g_pad_fast_repeat_timer[i] = 0;
        g_pad_trigger[i] = held;
        g_pad_prev_held[i] = held;
        return;
    }
    // Pressed on frame 0, a button fires again on frame 11, when the count reaches 11; the counter
    // then restarts from 0, so the next is frame 22.
    const std::uint32_t repeat_count = g_pad_repeat_timer[i] + 1;
    if (repeat_count > repeat_interval) {
        g_pad_repeat[i] = held;
        g_pad_repeat_timer[i] = 0;
    } else {
        g_pad_repeat[i] = 0;
        g_pad_repeat_timer[i] = repeat_count;
    }
    const std::uint32_t fast_count = g_pad_fast_repeat_timer[i] + 1;
    g_pad_fast_repeat_timer[i] = fast_count;
    if (fast_count > repeat_interval) {
        g_pad_fast_repeat[i] = held;
        // A count of 15 is stored as 10, so the next frame counts 11 again: the counter stays
        // bounded and still exceeds repeat_interval.
        if (held != prev || fast_count > fast_repeat_wrap) g_pad_fast_repeat_timer[i] = repeat_interval;
        // Up and down move menu cursors: they only ever step at the slow rate.
        if (held & up_or_down) g_pad_fast_repeat[i] = g_pad_fast_repeat_timer[i] = 0;
    } else {
        g_pad_fast_repeat[i] = 0;
    }
    // Needs the previous word before it is overwritten below. With left held before, and left and
    // START now, only START is set.
    g_pad_trigger[i] = held & ~prev;
    g_pad_prev_held[i] = held;
}

// A settings map is a bit number of the button word; one past 15 (a damaged card file) maps no
// button rather than shifting out of range.
bool mapped_held(PadButtons held, std::uint8_t bit) { return bit < 16 && ((held >> bit) & 1u) != 0; }

// Collects pressed buttons as 1 bits and inverts them at the end: START and up alone give 0x03,
// returned as 0xFC. Two maps naming the same button set two port bits.
std::uint8_t port_byte(PadButtons held, std::uint8_t map_a, std::uint8_t map_b, std::uint8_t map_c) {
    std::uint8_t bits = 0;
    if (held & pad_button_start) bits |= 0x01;
    if (held & pad_button_up) bits |= 0x02;
    if (held & pad_button_down) bits |= 0x04;
    if (held & pad_button_left) bits |= 0x08;
    if (held & pad_button_right) bits |= 0x10;
    if (mapped_held(held, map_a)) bits |= 0x20;
    if (mapped_held(held, map_b)) bits |= 0x40;
    if (mapped_held(held, map_c)) bits |= 0x80;
    return static_cast<std::uint8_t>(~bits);
}

std::uint16_t rotate_right_1(std::uint16_t w) { return static_cast<std::uint16_t>(w >> 1 | w << 15); }

struct VibrationPad {
    int port;
    std::uint8_t* state;
    std::uint16_t* power;
    std::uint16_t* timer;
    std::uint16_t* saved_power;
    std::uint16_t* saved_timer;
};
const VibrationPad vib_pad1{0, &g_pad_vib_state_p1, &g_pad_vib_power_p1, &g_pad_vib_timer_p1,
                            &g_pad_vib_saved_power_p1, &g_pad_vib_saved_timer_p1};
const VibrationPad vib_pad2{1, &g_pad_vib_state_p2, &g_pad_vib_power_p2, &g_pad_vib_timer_p2,
                            &g_pad_vib_saved_power_p2, &g_pad_vib_saved_timer_p2};

const VibrationPad& menu_vibration_pad() { return g_menu_pad == 0 ? vib_pad1 : vib_pad2; }

// A length of 0 would wrap the timer on its first step and rumble for 65536 frames.
void vibration_start(const VibrationPad& v, std::uint16_t power, std::uint16_t frames) {
    *v.power = power;
    *v.timer = frames != 0 ? frames : 1;
    *v.state = vib_start;
}

void vibration_stop(const VibrationPad& v) {
    g_pad_act_direct[1] = 0;
    *v.state = vib_idle;
    scePadSetActDirect(v.port, 0, g_pad_act_direct);
}

void vibration_start_for_player(const VibrationPad& v, const std::uint16_t* player, std::uint16_t power,
                                std::uint16_t frames) {
    if (g_attract_demo != 0 || g_pad_vib_enabled == 0) return;
    if (g_replay_mode == replay_playing) {
        if (g_replay_taken_over) vibration_start(menu_vibration_pad(), power, frames);
        return;
    }
    if (player[0] & PLAYER_IN_PLAY) vibration_start(v, power, frames);
}

// The step that sends the start does not count down. With a length of 2, step 1 sends the power,
// steps 2 and 3 bring the timer to 0 and step 4 sends the stop.
void vibration_step(const VibrationPad& v) {
    switch (*v.state) {
    case vib_start:
        g_pad_act_direct[1] = static_cast<std::uint8_t>(*v.power);
        scePadSetActDirect(v.port, 0, g_pad_act_direct);
        *v.state = vib_running;
        break;
    case vib_running:
        if (--*v.timer == 0) *v.state = vib_stop;
        break;
    case vib_stop:
        // Both pads share this command buffer, so the strength is written again before each send.
        g_pad_act_direct[1] = 0;
        scePadSetActDirect(v.port, 0, g_pad_act_direct);
        *v.state = vib_idle;
        break;
    default:
        break;
    }
}

}  // namespace

// Zeroed records put both pads at pad_neg_start with no kept id, so the first poll begins a
// negotiation. The library is initialised before its ports are opened.
void pad_init_system() {
    std::memset(g_pads, 0, sizeof g_pads);
    for (std::size_t i = 0; i < 3; ++i) {
        g_pad_held[i] = g_pad_prev_held[i] = g_pad_trigger[i] = 0;
        g_pad_repeat[i] = g_pad_fast_repeat[i] = 0;
        g_pad_repeat_timer[i] = g_pad_fast_repeat_timer[i] = 0;
    }
    scePadInit(0);
    scePadPortOpen(0, 0, g_pad_dma_buf_0);
    scePadPortOpen(1, 0, g_pad_dma_buf_1);
}

void pad_poll_hardware() {
    poll_pad(0, g_pads[0]);
    poll_pad(1, g_pads[1]);
    PadState& both = g_pads[2];
    both.buttons = g_pads[0].buttons | g_pads[1].buttons;
    both.analog_x = larger(g_pads[0].analog_x, g_pads[1].analog_x);
    both.analog_y = larger(g_pads[0].analog_y, g_pads[1].analog_y);
}

// 0xFF is an active-low port with nothing pressed. The previous words are cleared too, so a button
// still down when the lock ends counts as newly pressed.
void pad_mask_game_inputs() {
    if (g_pad_input_locked == 0) return;
    g_arcade_input_port[0] = g_arcade_input_port[1] = 0xFF;
    input_clear();
}

void pad_update() {
    pad_poll_hardware();
    for (std::size_t i = 0; i < 3; ++i) derive(i);
    g_arcade_input_port[0] = port_byte(g_pad_held[0], g_p1_btn_map_a, g_p1_btn_map_b, g_p1_btn_map_c);
    g_arcade_input_port[1] = port_byte(g_pad_held[1], g_p2_btn_map_a, g_p2_btn_map_b, g_p2_btn_map_c);
    std::uint16_t select = 0;
    if (g_pad_held[0] & pad_button_select) select |= 0x01;
    if (g_pad_held[1] & pad_button_select) select |= 0x02;
    // SELECT on both pads gives 0xFFFC. The lock step does not touch this port, so SELECT still
    // comes through while the input is locked.
    g_arcade_coin_port = static_cast<std::uint16_t>(0xFFFF & ~select);
    reg_d0 = select;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&g_arcade_coin_port);
    pad_mask_game_inputs();
}

void input_read() {
    if (g_paused != 0) return;
    const auto w = static_cast<std::uint16_t>(g_arcade_input_port[0] | g_arcade_input_port[1] << 8);
    reg_a0 = g_arcade_input_port;
    // Rotation brings START from bit 0 to bit 15 and up to bit 0. With only pad 1's up held, w is
    // 0xFFFD, rotated 0xFFFE and inverted 0x0001. Bits 7 to 14 of player 1's word carry pad 2's
    // port bits.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(~rotate_right_1(w)));
    // The shift leaves zeros above player 2's byte, and inversion makes them ones, so an idle pad
    // 2 reads 0x7F80.
    reg_set_w(reg_d1, static_cast<std::uint16_t>(~rotate_right_1(static_cast<std::uint16_t>(w >> 8))));
#if !EMBER_EDITION
    if (ivory_crown_active() && g_attract_demo != 0) {
        reg_set_b(reg_d0, ivory_crown_demo_input());
    } else {
        replay_filter_input();
    }
#else
    scripted_input_apply();
    replay_filter_input();
#endif
    g_input_p1_held = reg_w(reg_d0);
    g_input_p2_held = reg_w(reg_d1);
}

void input_update_pressed() {
    // Uses the previous word before replacing it: previous 0x0001 and held 0x0011 give 0x0010.
    // Called again with no new input, it leaves nothing pressed.
    g_input_p1_pressed = static_cast<std::uint16_t>(g_input_p1_held & ~g_input_p1_previous);
    g_input_p1_previous = g_input_p1_held;
    g_input_p2_pressed = static_cast<std::uint16_t>(g_input_p2_held & ~g_input_p2_previous);
    g_input_p2_previous = g_input_p2_held;
}

void input_clear() {
    g_input_p1_held = g_input_p2_held = 0;
    g_input_p1_previous = g_input_p2_previous = 0;
    g_input_p1_pressed = g_input_p2_pressed = 0;
}

void input_get_p1_held() { reg_set_w(reg_d0, g_input_p1_held); }
void input_get_p2_held() { reg_set_w(reg_d0, g_input_p2_held); }
void input_get_p1_pressed() { reg_set_w(reg_d0, g_input_p1_pressed); }
void input_get_p2_pressed() { reg_set_w(reg_d0, g_input_p2_pressed); }

void vibration_start_pad1(std::uint16_t power, std::uint16_t frames) {
    vibration_start_for_player(vib_pad1, g_player1, power, frames);
}

void vibration_start_pad2(std::uint16_t power, std::uint16_t frames) {
    vibration_start_for_player(vib_pad2, g_player2, power, frames);
}

void vibration_start_active_pad(std::uint16_t power, std::uint16_t frames) {
    vibration_start(menu_vibration_pad(), power, frames);
}

void vibration_stop_pad1() { vibration_stop(vib_pad1); }
void vibration_stop_pad2() { vibration_stop(vib_pad2); }

void vibration_stop_all() {
    g_pad_vib_state_p1 = g_pad_vib_state_p2 = vib_idle;
    g_pad_act_direct[1] = 0;
    scePadSetActDirect(0, 0, g_pad_act_direct);
    scePadSetActDirect(1, 0, g_pad_act_direct);
}

// Has to run before the vibrations are stopped, because an idle pad saves zeros. The states are
// only read here, so this alone does not stop a motor.
void vibration_suspend() {
    for (const VibrationPad* v : {&vib_pad1, &vib_pad2}) {
        *v->saved_power = *v->saved_timer = 0;
        if (*v->state != vib_idle) {
            *v->saved_power = *v->power;
            *v->saved_timer = *v->timer;
        }
    }
}

void vibration_resume() {
    if (g_pad_vib_enabled == 0) return;
    for (const VibrationPad* v : {&vib_pad1, &vib_pad2}) {
        // With 61 frames left it restarts for all 61; 60 or fewer, or the zeros of an idle pad, do
        // not. vib_start makes the next vibration_step send the power again.
        if (*v->saved_timer > resume_minimum_frames) {
            *v->timer = *v->saved_timer;
            *v->power = *v->saved_power;
            *v->state = vib_start;
        }
    }
}

void vibration_update() {
    if (g_attract_demo != 0) return;
    vibration_step(vib_pad1);
    vibration_step(vib_pad2);
}
