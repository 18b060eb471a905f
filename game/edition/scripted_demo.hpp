#pragma once
// The second edition's scripted attract demo: three short games whose player-1 lever and buttons
// come from input scripts held in the program. Attract step 5 drives it (attract_demo_begin once,
// then attract_demo_start every frame, game/frontend/attract_demo.cpp); the input read hands
// player 1's word to scripted_input_apply every frame, which replaces its low byte while a demo's
// script runs. ember-mode only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"

#if EMBER_EDITION

// One demo (16 bytes): the stage it plays (the game task's start word), player 1's ship type,
// power style and power level, the packed address of its input script (0: none), and a long the
// demo start copies and nothing reads.
struct AttractDemoRecord {
    std::uint16_t stage;
    std::uint16_t ship_type;
    std::uint16_t power_style;
    std::uint16_t power;
    ArcadeLong script;  // stored at boot (startup_pointers_store_a); ships its placeholder
    ArcadeLong reserved;
};
static_assert(sizeof(AttractDemoRecord) == 16);
inline constexpr std::size_t ATTRACT_DEMO_RECORD_SCRIPT = 8;  // byte offset of the script link

// The demos by g_attract_demo_stage. Records 0 to 2 play in turn; record 3 has no script and is
// never reached.
inline constexpr std::size_t ATTRACT_DEMO_RECORDS = 4;
extern AttractDemoRecord debug_table_views[ATTRACT_DEMO_RECORDS];

// An input script: 1024 pairs of (hold count, input byte). The input byte is the low byte of
// player 1's input word (up 0x01, down 0x02, left 0x04, right 0x08, A 0x10, B 0x20, C 0x40); the
// count is how many frames it lasts (0 lasts one frame). Each script opens with a pause.
inline constexpr std::size_t DEMO_SCRIPT_BYTES = 2048;
using DemoScript = std::array<std::uint8_t, DEMO_SCRIPT_BYTES>;
extern const DemoScript D_00274040, D_00274840, D_00275040;

// The demo's state, zeroed by attract_demo_state_clear (with the demo power D_0028E810,
// attract.hpp).
extern std::uint32_t D_0028E7F8;        // the record's reserved long
extern const std::uint8_t* D_0028E7FC;  // the current script, none when the record has none
extern std::uint16_t D_0028E800;        // script cursor: byte offset of the next pair, 0..2048
extern std::int16_t D_0028E804;         // frames left of the current input byte
extern std::uint8_t ember_D_00291195;   // the current input byte
extern std::uint16_t D_0028E80C;        // scripted input: 0 off, 1 starting, 2 running
extern std::uint16_t D_0028E814;        // the demo's power style
extern std::uint16_t D_0028E818;        // the demo's ship type
extern std::uint16_t D_0028E81C;        // caption: byte offset into attract_picture_frames
extern std::uint16_t D_0028E820;        // frames left of the demo's play
extern std::uint16_t D_0028E824;        // calls left before the ship starts
extern std::uint16_t D_0028E828;        // phase: 0 waiting, 2 ships placed, 1 running

inline constexpr std::uint16_t SCRIPTED_INPUT_OFF = 0, SCRIPTED_INPUT_STARTING = 1, SCRIPTED_INPUT_RUNNING = 2;
inline constexpr std::uint16_t DEMO_PHASE_WAITING = 0, DEMO_PHASE_RUNNING = 1, DEMO_PHASE_PLACED = 2;

// Zeroes the demo's state words (called by attract_demo_state_clear).
void scripted_demo_state_clear();

// Player 1's input word in reg_d0's low half, in and out. While the scripted input is off, or the
// demo has no script, the word passes unchanged. On its starting frame the frame counters are
// reset and the low byte is 0; then the low byte follows the script, one pair after the other;
// past the script's end it stays 0. Bits 8 to 15 (START among them) always pass. The rest of the
// register file is kept.
void scripted_input_apply();

#endif
