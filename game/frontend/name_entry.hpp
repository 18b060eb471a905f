#pragma once
// The name entry (task 12) after a game: each side whose result placed in the live ranking enters
// three letters on a board of 28 cells (4 rows of 7: A-Z, a 27th character and the end cell) with
// the 8-way lever, both sides at once, within an 1800-frame window; the name goes into every live
// entry that still waits for that side's name. At the end the game is cleared, a qualifying game
// gets its score password, and the attract sequence starts at its after-game step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/palette.hpp"

inline constexpr std::size_t NAME_BOARD_CELLS = 28, NAME_BOARD_COLUMNS = 7, NAME_BOARD_ROWS = 4;
inline constexpr std::uint16_t NAME_END_CELL = 27;
// The name that replaces an empty, blank or refused one: K V X.
inline constexpr std::uint32_t NAME_DEFAULT[3] = {40, 84, 92};

// One side's record of the name entry (arcade layout, 16-bit fields unless said).
struct NameEntrySide {
    std::uint16_t frame_counter;     // 0x00 0 before the side started; +1 each frame
    std::uint16_t cursor_long;       // 0x02 the current cell's position
    std::uint16_t cursor_short;      // 0x04
    std::uint16_t continues;         // 0x06 the entry's continues
    ArcadeLong score;                // 0x08 eight packed decimal digits
    std::uint16_t score_high;        // 0x0C the digit above them
    std::uint16_t own_bit;           // 0x0E bit number in the still-entering byte: 1 or 2
    std::uint16_t letters;           // 0x10 0 to 3
    std::uint16_t cursor_cell;       // 0x12 0 to 27
    std::uint16_t end_countdown;     // 0x14 0 while entering, 112 once the name is finished
    std::uint8_t lever_countdown;    // 0x16 frames left to wait for the other axis
    std::uint8_t lever_state;        // 0x17 0 idle, 1 waiting
    std::uint8_t anim_reload;        // 0x18
    std::uint8_t anim_countdown;     // 0x19
    std::uint16_t highlight_step;    // 0x1A 0, 4, 8, 12
    std::uint16_t frame_step;        // 0x1C 0, 8, 16, 24
    std::uint16_t direction;         // 0x1E pending lever direction code
    std::uint16_t side;              // 0x20 0 player 1, 1 player 2
    std::uint16_t fade_owner;        // 0x22 1 for the side that draws the board
    ArcadeLong name_link;            // 0x24 packed address of the entry's first name word
    std::uint16_t held, pressed;     // 0x28 this frame's input words
    std::uint16_t rank;              // 0x2C the entry's place 0 to 4
    std::uint16_t rolling;           // 0x2E letter code of the rolling letters, 0 to 104
};
static_assert(sizeof(NameEntrySide) == 48 && offsetof(NameEntrySide, name_link) == 0x24);
static_assert(std::is_trivially_copyable_v<NameEntrySide> && std::is_standard_layout_v<NameEntrySide>);

struct NameEntryState {
    NameEntrySide sides[2];      // player 1's, then player 2's
    std::uint16_t fade_started;  // 1 once one side has started the fade-in
    std::uint16_t still_entering;  // bit 1 player 1, bit 2 player 2
};
static_assert(sizeof(NameEntryState) == 100);
extern NameEntryState name_entry_state;
// g_two_player_seen when the task began: 1 player 1 played, 2 player 2, 3 both. The second
// edition takes no copy (the password's rule reads g_two_player_seen itself).
extern std::uint16_t g_name_entry_sides_seen;

// Tables (name_entry_data.cpp): per cell and direction code (0-15) the neighbour cell or -1;
// each cell's cursor position (long axis, short axis); the replaced names (rows of three letter
// codes, ended by a row whose first value is -1); the screen's four sprite palettes and its fade
// scripts.
inline constexpr std::size_t NAME_DIRECTIONS = 16;
extern const std::array<std::array<std::int8_t, NAME_DIRECTIONS>, NAME_BOARD_CELLS> name_entry_neighbours;
extern const std::array<std::array<std::uint16_t, 2>, NAME_BOARD_CELLS> name_entry_cell_positions;
inline constexpr std::size_t NAME_REPLACED_ROWS = 20;
extern const std::array<std::array<std::uint32_t, 3>, NAME_REPLACED_ROWS> name_entry_replaced_names;
inline constexpr std::size_t NAME_ENTRY_PALETTES = 4;
inline constexpr std::uint16_t NAME_ENTRY_FIRST_PALETTE = 2;
extern const std::array<std::array<ArcadeColor, PALETTE_COLORS>, NAME_ENTRY_PALETTES> name_entry_palettes;
// The fade-in: sprite palettes 2 to 5 from black to the four palettes (links at bytes 8, 22, 36
// and 50, stored at boot).
inline constexpr std::size_t NAME_ENTRY_FADE_IN_WORDS = 1 + 4 * 7;
extern std::array<std::uint16_t, NAME_ENTRY_FADE_IN_WORDS> name_entry_fade_in_script;
extern const std::array<std::uint16_t, 1 + 4 * 4> name_entry_fade_out_script;

// Task callback of type 12 (reg_a5 = the slot): phase 0 begin, 1 the sides, 2 finish.
void name_entry_task();
void name_entry_task_begin();
void name_entry_task_finish();
void name_entry_p1_update();
void name_entry_p2_update();
// in: reg_a4 = the side's record. One frame of an entering or finished side.
void name_entry_side_update();
// in: reg_d0 = the first name word to find (255 player 1's marker, 254 player 2's).
// out: found: cond_flag 0, reg_a0 = that entry's name words, reg_d1 = entry 0-4, reg_d4 = 4 -
// entry, reg_d0 = entry x 4, reg_a1 = its score cell, reg_a2 = its loop cell, reg_a3 = its hits
// cell, reg_d2 = score high part (high half) and continues (low half), reg_d3 = power style (high
// half) and ship type (low half). None: cond_flag 1, reg_d1 = 5, reg_d4 = -1.
// reg_a5 and reg_a6 (the running task and the current object) are kept.
void name_entry_rank_find();
void name_entry_rank_find_p1();
void name_entry_rank_find_p2();
// in: reg_a4 = the side's record, reg_a5 = the task. One lever frame with a newly pressed
// direction (or the wait of a pending one).
void name_entry_lever_input();
// in: reg_a4 = the side's record. Moves the cursor by the pending direction code.
void name_entry_cursor_move();
// in: reg_a4 = the side's record. The finished name into every live entry still holding the
// side's marker.
void name_entry_name_copy_to_own_ranks();

// ---- Score password (password.cpp) ----

// The 32 letters the password's 5-bit indexes pick, ended by 0xFF.
extern const std::array<std::uint8_t, 33> password_bits_unpack_table;
inline constexpr std::size_t PASSWORD_BYTES = 12, PASSWORD_LETTERS = 20;
// 1 when the finished game qualifies for a password (and the debug line is printed), else 0.
int password_conditions_check();
// The password of ranking entry g_ranking_entry_index into its text row (255: nothing).
void password_make();
// The 12 packed bytes into 20 letters (the four bits past the 96 from rand). Returns 1, or 0
// after an index outside the alphabet, with the letters found so far written.
int password_bits_unpack(const std::uint8_t (&bytes)[PASSWORD_BYTES], std::uint8_t (&letters)[PASSWORD_LETTERS]);
// The low byte of the value rotated right by one bit, count times; the upper 24 bits kept.
std::uint32_t password_value_bits_put(std::uint32_t value, unsigned count);
// What the password carries, and its packing into the 12 bytes (password.cpp documents the
// layout; the variant 1 to 3 chooses the rotations).
struct PasswordInputs {
    std::uint32_t score;       // eight packed decimal digits
    std::uint16_t score_high;  // the digit above them
    std::uint32_t name[3];     // letter codes
    std::uint16_t hits;        // packed decimal
    std::uint16_t stage, loop;
    std::uint16_t ship_type, power_style;
    std::uint16_t continues;
    std::uint8_t mode2;        // 1 when the game ran in game mode 2
    std::uint8_t variant;      // 1 to 3
};
void password_block_make(const PasswordInputs& in, std::uint8_t (&bytes)[PASSWORD_BYTES]);
