#pragma once
// One pass of the frame loop, the only one: the module entry's loop (pc_run_mode) and the
// headless runner both run it, so a scripted run steps exactly what the player runs. A pass waits
// for the moment to read input, takes the host's events, captures the pads, runs a boot frame
// until the boot has finished and a game step after it (serving a quick savestate key first),
// ends the field, checks what ends a run, presents the frame when due and takes the mode request.
//
// What differs between the two hosts is chosen once when the run starts: the FrameHost below,
// and the field clock (pc_field_clock_install), SDL's for the player and a ManualClock for the
// runner.

struct SDL_Renderer;

// The host around the step. The player's window (module/mode_runtime.cpp): SDL's events, Tab for
// fast-forward, and fields in real time, in which the disc worker and the audio device keep up
// by themselves. The headless runner: no events (its keys are scripted), no fast-forward, and
// fields that take no time, so each field's end waits for the drive and plays one field of sound
// on the virtual device.
struct FrameHost {
    // Right after the input wait: takes the host's pending events. A pressed F1 or F2 (SDL
    // scancodes 58 and 59) goes into *hotkey, replacing a key still waiting. False when the user
    // closed the window: the pass ends there.
    virtual bool take_events(int* hotkey) = 0;
    // Whether this pass runs at fast-forward speed.
    virtual bool fast_forward() = 0;
    // After the boot frame or game step, before the checks that end the run.
    virtual void end_field() = 0;

protected:
    ~FrameHost() = default;  // never owned through this interface; the runner's is a module global
};

// A run's frame-loop state: set up when the run starts, carried from pass to pass.
struct FrameRun {
    SDL_Renderer* renderer = nullptr;
    FrameHost* host = nullptr;
    const char* module_path = nullptr;       // this module's file: the savestates' build identity
    const char* quick_state_path = nullptr;  // the quick savestate file, nullptr for none
    int mode_index = 1;                      // 1 to 4, recorded in the savestates
    bool booted = false;                     // the boot has finished; passes run the game
    int hotkey = 0;                          // F1 or F2 waiting to be served, or 0
    int key_result = -1;                     // this pass's key: -1 none served, 0 failed, 1 done
};

// What a pass ends with, besides a mode asked for (1 to 4), which ends the run after the frame
// has been presented.
inline constexpr int frame_step_go_on = 0;
inline constexpr int frame_step_failed = -1;  // drawing, presenting or the game stopped the run;
                                              // SDL's error string says why
inline constexpr int frame_step_closed = -2;  // the user closed the window

// One pass. A served key that failed is logged as "Savestate: %s" and play goes on; its reason is
// left in SDL's error string at the end of a pass that goes on, for the runner to report.
int pc_frame_step(FrameRun& run);
