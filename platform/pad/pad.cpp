/*
 * Turns keyboard, SDL gamepad and scripted input into the reports of a two-port console pad
 * library. The scan at mode start and the added and removed events decide which gamepad each port
 * holds. pc_pad_capture then stores buttons and sticks in ports, and scePadRead only repackages
 * them, so reads between two captures see the same input. Whether a port answers at all is checked
 * afresh through usable on the library calls that depend on it.
 */
#include "platform/pad/pad.hpp"

#include <array>
#include <cstring>

#include <SDL3/SDL.h>

std::uint16_t g_pad_script_buttons[2];
std::uint8_t g_pad_script_active[2];

namespace {

// gamepad is an open SDL handle owned by the port until removal or shutdown closes it. open is the
// game's side, set by scePadPortOpen, and does not depend on a gamepad being there.
struct Port {
    SDL_Gamepad* gamepad;
    bool open;
    std::uint16_t buttons;
    std::uint8_t sticks[4];  // report order: right X, right Y, left X, left Y
};

constinit Port ports[2]{};

struct Binding {
    SDL_GamepadButton button;
    std::uint16_t bit;
};
// SDL names the face buttons by position, so south is cross whatever label the gamepad carries. L2
// and R2 are missing because SDL reports triggers as axes; capture_gamepad adds them.
constexpr std::array<Binding, 12> bindings{{
    {SDL_GAMEPAD_BUTTON_DPAD_UP, pad_button_up},
    {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, pad_button_right},
    {SDL_GAMEPAD_BUTTON_DPAD_DOWN, pad_button_down},
    {SDL_GAMEPAD_BUTTON_DPAD_LEFT, pad_button_left},
    {SDL_GAMEPAD_BUTTON_NORTH, pad_button_triangle},
    {SDL_GAMEPAD_BUTTON_EAST, pad_button_circle},
    {SDL_GAMEPAD_BUTTON_SOUTH, pad_button_cross},
    {SDL_GAMEPAD_BUTTON_WEST, pad_button_square},
    {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, pad_button_l1},
    {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, pad_button_r1},
    {SDL_GAMEPAD_BUTTON_BACK, pad_button_select},
    {SDL_GAMEPAD_BUTTON_START, pad_button_start},
}};

// Same order as Port::sticks: entry i fills sticks[i], which scePadRead unpacks by position, so
// change all three together.
constexpr std::array<SDL_GamepadAxis, 4> axes{SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY,
                                              SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY};

struct KeyBinding {
    SDL_Scancode key;
    std::uint16_t bit;
};
constexpr std::array<KeyBinding, 12> keyboard_map{{
    {SDL_SCANCODE_UP, pad_button_up},
    {SDL_SCANCODE_RIGHT, pad_button_right},
    {SDL_SCANCODE_DOWN, pad_button_down},
    {SDL_SCANCODE_LEFT, pad_button_left},
    {SDL_SCANCODE_Z, pad_button_cross},
    {SDL_SCANCODE_X, pad_button_circle},
    {SDL_SCANCODE_C, pad_button_square},
    {SDL_SCANCODE_V, pad_button_triangle},
    {SDL_SCANCODE_Q, pad_button_l1},
    {SDL_SCANCODE_E, pad_button_r1},
    {SDL_SCANCODE_RETURN, pad_button_start},
    {SDL_SCANCODE_BACKSPACE, pad_button_select},
}};

// A trigger reads 0 to 32767; only past half way does it count as the shoulder button.
constexpr Sint16 trigger_threshold = 0x3FFF;
constexpr std::uint8_t stick_rest = 0x80;

bool sdl_key_held(int scancode) {
    int count = 0;
    const bool* state = SDL_GetKeyboardState(&count);
    // The range test keeps a scancode outside SDL's array from being read; it counts as not held.
    return state && scancode >= 0 && scancode < count && state[scancode];
}

constinit KeyHeldFunction key_held = &sdl_key_held;

bool valid(int port, int slot) { return slot == 0 && (port == 0 || port == 1); }

// A port can still hold the handle of an unplugged gamepad until its removed event is handled,
// hence the connection test.
bool gamepad_present(const Port& p) { return p.gamepad && SDL_GamepadConnected(p.gamepad); }

bool usable(int port, int slot) {
    // valid must come first, as it guards the index into ports.
    if (!valid(port, slot) || !ports[port].open) return false;
    return port == 0 || g_pad_script_active[port] || gamepad_present(ports[port]);
}

bool can_rumble(const Port& p) {
    return p.gamepad &&
           SDL_GetBooleanProperty(SDL_GetGamepadProperties(p.gamepad), SDL_PROP_GAMEPAD_CAP_RUMBLE_BOOLEAN,
                                  false);
}

bool holds(const Port& p, SDL_JoystickID id) { return p.gamepad && SDL_GetGamepadID(p.gamepad) == id; }

// A failed open leaves the port free.
void open_into(Port& p, SDL_JoystickID id) { p.gamepad = SDL_OpenGamepad(id); }

// Port 0 first; a third gamepad is ignored until its next added event or the next mode start.
void assign(SDL_JoystickID id) {
    if (ports[0].gamepad) {
        // The same gamepad can arrive twice, from the scan at mode start and from its added event;
        // the holds tests keep it from taking both ports.
        if (holds(ports[0], id)) return;
        if (!ports[1].gamepad) open_into(ports[1], id);
        return;
    }
    // With port 0 free, a gamepad on port 1 stays there and a newcomer takes port 0.
    if (holds(ports[1], id)) return;
    open_into(ports[0], id);
}

// Adds bits to p.buttons without clearing them, so the caller resets the word first; this lets
// keyboard bits survive on port 0.
void capture_gamepad(Port& p) {
    for (const Binding& b : bindings) {
        if (SDL_GetGamepadButton(p.gamepad, b.button)) p.buttons |= b.bit;
    }
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const Sint16 value = SDL_GetGamepadAxis(p.gamepad, axes[i]);
        // Shifts the signed axis to 0 to 65535 and keeps the high byte: -32768 gives 0, 0 gives
        // 0x80 and 32767 gives 0xFF.
        p.sticks[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value + 0x8000) >> 8);
    }
    if (SDL_GetGamepadAxis(p.gamepad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) > trigger_threshold) p.buttons |= pad_button_l2;
    if (SDL_GetGamepadAxis(p.gamepad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) > trigger_threshold) p.buttons |= pad_button_r2;
}

}  // namespace

// Falling back to sdl_key_held keeps key_held non-null, so callers need no check.
void pc_key_held_install(KeyHeldFunction function) { key_held = function ? function : &sdl_key_held; }

bool pc_key_held(int scancode) { return key_held(scancode); }

void pc_pad_script(int port, std::uint16_t buttons) {
    if (port != 0 && port != 1) return;
    g_pad_script_buttons[port] = buttons;
    g_pad_script_active[port] = 1;
}

void pc_pad_open_connected() {
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    if (!ids) return;
    for (int i = 0; i < count; ++i) assign(ids[i]);
    // SDL hands the id array over to the caller; the gamepads opened from it are unaffected.
    SDL_free(ids);
}

void pc_pad_handle_event(const SDL_Event* event) {
    if (event->type == SDL_EVENT_GAMEPAD_ADDED) {
        assign(event->gdevice.which);
    } else if (event->type == SDL_EVENT_GAMEPAD_REMOVED) {
        for (Port& p : ports) {
            if (holds(p, event->gdevice.which)) {
                SDL_CloseGamepad(p.gamepad);
                // Clearing the handle lets assign reuse the port; the other port's gamepad does
                // not move.
                p.gamepad = nullptr;
            }
        }
    }
}

void pc_pad_capture() {
    for (int port = 0; port < 2; ++port) {
        Port& p = ports[port];
        // Resting the sticks first covers scripted ports and ports without a gamepad, which never
        // write them below.
        std::memset(p.sticks, stick_rest, sizeof p.sticks);
        if (g_pad_script_active[port]) {
            p.buttons = g_pad_script_buttons[port];
            continue;
        }
        p.buttons = 0;
        // Keys count only while one of the application's windows has the keyboard focus.
        if (port == 0 && SDL_GetKeyboardFocus()) {
            for (const KeyBinding& k : keyboard_map) {
                if (key_held(k.key)) p.buttons |= k.bit;
            }
        }
        // On port 0 the keyboard and the gamepad act together; the sticks come from the gamepad.
        if (gamepad_present(p)) capture_gamepad(p);
    }
}

void pc_pad_shutdown() {
    for (Port& p : ports) {
        if (p.gamepad) SDL_CloseGamepad(p.gamepad);
        // Also resets open, so the game must call scePadPortOpen again. A function set by
        // pc_key_held_install stays installed.
        p = Port{};
    }
    g_pad_script_buttons[0] = g_pad_script_buttons[1] = 0;
    g_pad_script_active[0] = g_pad_script_active[1] = 0;
}

int scePadInit(int mode) { return mode == 0 ? 1 : 0; }

int scePadPortOpen(int port, int slot, void* /*dma_area*/) {
    if (!valid(port, slot)) return 0;
    ports[port].open = true;
    return 1;
}

int scePadGetState(int port, int slot) { return usable(port, slot) ? pad_state_stable : pad_state_disconnected; }

int scePadRead(int port, int slot, PadData* data) {
    if (!usable(port, slot)) return 0;
    const Port& p = ports[port];
    // A pressed button is a 0 bit in the report: cross alone, 0x0040, becomes 0xFFBF, sent as 0xFF
    // high and 0xBF low.
    const auto inverted = static_cast<std::uint16_t>(~p.buttons);
    *data = PadData{};
    data->status = 0;
    data->id = pad_id_analog;
    data->buttons_high = static_cast<std::uint8_t>(inverted >> 8);
    data->buttons_low = static_cast<std::uint8_t>(inverted);
    data->right_x = p.sticks[0];
    data->right_y = p.sticks[1];
    data->left_x = p.sticks[2];
    data->left_y = p.sticks[3];
    // The 8 bytes end at left_y; the zeroed pressure bytes are not counted.
    return pad_read_bytes;
}

int scePadGetReqState(int port, int slot) { return usable(port, slot) ? 0 : 1; }

int scePadInfoMode(int port, int slot, int term, int /*offset*/) {
    return usable(port, slot) && (term == 1 || term == 2) ? pad_mode_analog_controller : 0;
}

int scePadSetMainMode(int port, int slot, int mode, int lock) {
    return usable(port, slot) && mode == 1 && lock == 3 ? 1 : 0;
}

int scePadInfoAct(int port, int slot, int actuator, int term) {
    // Actuator -1 with term 0 asks for the number of motors; other queries get 0.
    return usable(port, slot) && actuator == -1 && term == 0 && can_rumble(ports[port]) ? 2 : 0;
}

int scePadSetActAlign(int port, int slot, const unsigned char* /*align*/) {
    return usable(port, slot) && can_rumble(ports[port]) ? 1 : 0;
}

int scePadSetActDirect(int port, int slot, const unsigned char* act) {
    if (!usable(port, slot) || !can_rumble(ports[port])) return 0;
    // Multiplying by 257 spreads a byte over the full 16-bit range: 0 stays 0, 128 gives 32896 and
    // 255 gives 65535. act must hold at least two bytes.
    const auto low = static_cast<Uint16>(act[1] * 257);
    const Uint16 high = act[0] != 0 ? 0xFFFF : 0;
    SDL_RumbleGamepad(ports[port].gamepad, low, high, pad_rumble_ms);
    return 1;
}

int scePadInfoPressMode(int /*port*/, int /*slot*/) { return 0; }

int scePadEnterPressMode(int /*port*/, int /*slot*/) { return 0; }
