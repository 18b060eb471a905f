#pragma once
// Gamepads for tests: an SDL virtual joystick attached as a gamepad with every standard button
// and axis, opened here so that the test can set them, its rumble requests recorded, and
// detached when it goes (or earlier, as a pad pulled out). SDL's joystick or gamepad subsystem
// must be running from before the pad is made until after it is gone.

#include <utility>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

struct RumbleCall {
    Uint16 low, high;
    Uint64 ticks;  // SDL_GetTicks when SDL passed the request on

    std::pair<Uint16, Uint16> motors() const { return {low, high}; }
};

class VirtualPad {
public:
    struct Options {
        const char* name = "virtual pad";
        bool rumble = false;  // takes rumble requests (into rumbles); without it SDL refuses them
        // Called by SDL on every joystick update (SDL_UpdateJoysticks and the event pump).
        void (*update)(void* userdata) = nullptr;
        void* userdata = nullptr;
    };

    VirtualPad() : VirtualPad(Options{}) {}
    explicit VirtualPad(const Options& options) : update_(options.update), userdata_(options.userdata) {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = options.name;
        desc.userdata = this;
        if (options.rumble) desc.Rumble = record_rumble;
        if (options.update) desc.Update = forward_update;
        id_ = SDL_AttachVirtualJoystick(&desc);
        if (id_ != 0) joystick_ = SDL_OpenJoystick(id_);
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Attached and opened; SDL's error says why not.
    bool attached() const { return joystick_ != nullptr; }
    SDL_JoystickID id() const { return id_; }
    SDL_Joystick* joystick() const { return joystick_; }
    // The gamepad that SDL reports behind the device, once something opened it as one.
    SDL_Gamepad* gamepad() const { return SDL_GetGamepadFromID(id_); }

    // Take effect at SDL's next joystick update.
    void set_button(SDL_GamepadButton button, bool down) {
        EXPECT_TRUE(SDL_SetJoystickVirtualButton(joystick_, button, down)) << SDL_GetError();
    }
    void set_axis(SDL_GamepadAxis axis, Sint16 value) {
        EXPECT_TRUE(SDL_SetJoystickVirtualAxis(joystick_, axis, value)) << SDL_GetError();
    }

    // Closes and detaches the device; SDL sends its removal. Later calls do nothing.
    void detach() {
        if (joystick_) SDL_CloseJoystick(joystick_);
        if (id_ != 0) SDL_DetachVirtualJoystick(id_);
        joystick_ = nullptr;
        id_ = 0;
    }

    // The rumble requests SDL passed on, in order.
    std::vector<RumbleCall> rumbles;

private:
    static bool SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(userdata)->rumbles.push_back({low, high, SDL_GetTicks()});
        return true;
    }
    static void SDLCALL forward_update(void* userdata) {
        const VirtualPad& pad = *static_cast<VirtualPad*>(userdata);
        pad.update_(pad.userdata_);
    }

    void (*update_)(void*) = nullptr;
    void* userdata_ = nullptr;
    SDL_JoystickID id_ = 0;
    SDL_Joystick* joystick_ = nullptr;
};
