#pragma once
// The attract demo, step 5 of the attract sequence: about forty seconds of play between the
// settings notice and the ranking, under an animated caption on the text layer. The normal
// edition plays the disc's demo replays "\REP\SP00.DAT;1" to "\REP\SP02.DAT;1" in turn; the Ivory
// Crown edition runs a real game on one of three stages with player 1's buttons from a stored
// script. The second edition plays three short games whose player-1 input comes from the scripts
// of its own (game/edition/scripted_demo.hpp), under the same caption. g_attract_demo
// (attract.hpp) is 1 while a demo plays.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/video/palette.hpp"

inline constexpr std::uint16_t ATTRACT_DEMO_FRAMES = 2400;
// Calls before the scripted demo's ship starts (the Ivory Crown edition's and the second
// edition's).
inline constexpr std::uint32_t ATTRACT_DEMO_WAIT = 16;
inline constexpr std::uint8_t ATTRACT_DEMO_STEP_PLAYING = 4;
// Disc demo replays played in turn, and scripted demos played in turn.
inline constexpr std::uint8_t ATTRACT_DEMO_REPLAYS = 3;
inline constexpr std::uint16_t ATTRACT_DEMO_STAGES = 3;

// Frames left of the demo, 2400 at its begin.
extern std::uint16_t g_attract_demo_time;
// Set at the begin and again by the replay playback start.
extern std::uint8_t g_attract_demo_playing;
// Normal edition: frames of the demo so far (the caption steps on its even values), and the disc
// demo replay that plays next (0, 1, 2).
extern std::uint8_t attract_demo_start_state;
extern std::uint8_t attract_demo_start_state_2;
// Byte offset of the caption's frame in attract_picture_frames: 0, 4, 8, 12.
extern std::uint16_t g_attract_picture_frame;
// Ivory Crown edition: frames before the ship starts, the script's next pair, frames left of the
// current pair, and its buttons.
extern std::uint32_t demo_wait, demo_input_index, demo_input_ticks;
extern std::uint8_t demo_buttons;

// One scripted demo: player 1's ship, power style and power level, and its button script of
// (hold, buttons) byte pairs. A hold of 0 lasts one frame; the buttons are the low byte of the
// player's input word (0x01 up, 0x02 down, 0x04 left, 0x08 right, 0x10, 0x20, 0x40 A, B, C).
struct DemoShip {
    std::uint16_t ship_code, power_style, power_level;
    const std::uint8_t* script;
    std::uint32_t pairs;
};
static_assert(sizeof(DemoShip) == 24);
inline constexpr std::size_t DEMO_STAGE_1_PAIRS = 306, DEMO_STAGE_2_PAIRS = 295, DEMO_STAGE_3_PAIRS = 314;
extern const std::uint8_t stage_1_demo_inputs[2 * DEMO_STAGE_1_PAIRS];
extern const std::uint8_t stage_2_demo_inputs[2 * DEMO_STAGE_2_PAIRS];
extern const std::uint8_t stage_3_demo_inputs[2 * DEMO_STAGE_3_PAIRS];
extern const std::array<DemoShip, ATTRACT_DEMO_STAGES> demo_ships;

// The caption: the first cell (tile code high, attribute low) of each of its four frames, each a
// block of 28 x 6 text cells with consecutive tiles; its 16 colours go into text palette 12.
inline constexpr std::size_t ATTRACT_PICTURE_FRAMES = 4;
inline constexpr std::uint16_t ATTRACT_PICTURE_PALETTE = 12;
extern const std::uint32_t attract_picture_frames[ATTRACT_PICTURE_FRAMES];
extern const ArcadeColor attract_picture_palette[16];

// Queues the caption's current frame as a deferred text block (row offset 136, column 0, 28 x 6
// cells). Keeps the register file. The playback start calls it too while the demo plays.
void attract_picture_draw();
// The normal edition's end of a demo: the replay state cleared, the scroll, background and layers
// reset, the settings restored, the next demo replay armed; g_attract_demo 0 and cond_flag 0.
void attract_demo_time_out();
