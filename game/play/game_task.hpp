#pragma once
// The game task (task type 10) and the two player slots: the root of one game. A front-end
// screen starts the game task with the first stage in work word +4 of its slot; the task waits
// (g_game_flow_paused) until ship_select_apply hands it the ships, then starts the tasks that make
// up play and leads each side through first start, new ship, out of ships, continue, join and
// game over. Game thread only; every routine follows the register-file convention.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// One side's life-cycle record (arcade layout; replays and quick states copy it byte for byte).
struct PlayerSlot {
    std::uint16_t step;           // +0  1-9: the step player_slots_update runs next; 0 = none
    std::uint16_t substate;       // +2  0 after every request and at the end of every step
    ArcadeLong unused;            // +4  0 after the set-up; nothing reads it
    ArcadeLong lives_link;        // +8  packed address of the side's lives word
    std::uint16_t respawn_long;   // +12 where a new ship appears
    std::uint16_t respawn_short;  // +14
    std::uint16_t start_long;     // +16 where the first ship appears
    std::uint16_t start_short;    // +18
    std::uint16_t task_type;      // +20 the side's player task: 2 or 3
    std::uint16_t side;           // +22 0 player 1, 1 player 2 (read as a byte)
    ArcadeLong player_task;       // +24 id of the side's player task; 0 = the side is out
    ArcadeLong join_task;         // +28 id of its join-select task (type 11)
    ArcadeLong continue_task;     // +32 id of its continue task (type 13)
};
static_assert(sizeof(PlayerSlot) == 36 && alignof(PlayerSlot) == 2);
static_assert(offsetof(PlayerSlot, lives_link) == 8 && offsetof(PlayerSlot, task_type) == 20);
static_assert(offsetof(PlayerSlot, player_task) == 24 && offsetof(PlayerSlot, continue_task) == 32);
static_assert(std::is_trivially_copyable_v<PlayerSlot> && std::is_standard_layout_v<PlayerSlot>);

inline constexpr std::size_t PLAYER_SLOT_COUNT = 2;
// Player 1's slot, then player 2's directly behind it.
extern PlayerSlot g_player_slots[PLAYER_SLOT_COUNT];

// The start record of each side (player 1 first), eight words each: respawn position (long,
// short), start position (long, short), player task type, side, and the packed address of the
// side's lives word, stored at boot.
inline constexpr std::size_t PLAYER_START_WORDS = 8;
extern std::array<std::uint16_t, PLAYER_SLOT_COUNT * PLAYER_START_WORDS> player_starts;

// Spare ships a side starts with, by the ship-stock setting 0-4.
inline constexpr std::size_t SHIP_STOCK_SETTINGS = 5;
extern const std::uint16_t D_0024F3A8[SHIP_STOCK_SETTINGS];
// The simulation's ship stock that never runs out.
inline constexpr std::uint16_t SIMULATION_UNLIMITED_SHIPS = 20;

// The steps of a player slot (index 1-9; entry 0 is empty).
inline constexpr std::size_t PLAYER_SLOT_STEP_COUNT = 10;
enum PlayerSlotStep : std::uint16_t {
    PLAYER_SLOT_NEXT_SHIP = 1,
    PLAYER_SLOT_OUT_OF_SHIPS = 2,
    PLAYER_SLOT_JOIN = 3,
    PLAYER_SLOT_FIRST_START = 4,
    PLAYER_SLOT_GAME_OVER = 5,
    PLAYER_SLOT_END_GAME = 6,
    PLAYER_SLOT_CONTINUE_WAIT = 7,
    PLAYER_SLOT_CLEAR_CONTINUE_FLAGS = 8,
    PLAYER_SLOT_DRAW_BOMBS = 9,
};

// The step routines by step number; entry 0 is empty.
extern const std::array<Routine, PLAYER_SLOT_STEP_COUNT> player_slot_steps;

// 1 while the game task waits for the ship choice.
extern std::uint16_t g_game_flow_paused;
// Non-zero: the next restart starts both sides' ships (stopping their old tasks first).
extern std::uint16_t g_player_start_request;
// Map line at which the next ground task starts.
extern std::uint16_t g_game_flow_scroll_line;

// Task callback of type 10 (reg_a5 = its slot). Phase 0 = game_task_begin; 1 = running; 2 =
// clear the game state and end.
void game_task();
void game_task_begin();
// in: reg_d0.w = side (0 player 1, otherwise player 2), reg_d1.w = step.  out: reg_a0 = the slot.
// Sets the slot's step and clears its sub-state.
void player_slot_request();
// in: reg_d0.w = ship type, reg_d1.w = power style, reg_d2.w = side.  keeps: every register.
// Stores the choice and lets the side join (or continue) at once.
void player_join();
// in: reg_d0/reg_d1 = player 1's ship type and power style, reg_d2/reg_d3 = player 2's (ship type
// 255: the side does not play), reg_d4 = start request.  keeps: every register.
// Starts play; does nothing unless the game task waits for the ship choice.
void ship_select_apply();
// in: reg_d0, reg_d1 = start positions of player 1 and player 2 (long axis in the high word; a
// negative value keeps the slot's).  keeps: every register.
void game_ships_start();
// Starts the objects and ground tasks and, on a start request, the ships.
void game_tasks_start();
// The building blocks of the restart that ship_select_apply performs inline.
void game_tasks_stop();
void game_ships_stop();
void player_slots_update();
// in: reg_d7.w = start line, reg_d6.w = start request.
void game_restart();

// The slot steps, as player_slot_steps holds them.
void player_slot_next_ship();
void player_slot_out_of_ships();
void player_slot_join_step();
void player_slot_start();
void player_slot_game_over();
void player_slot_set_game_step();
void player_slot_continue_wait();
void player_slot_clear_task_flags();
void player_slot_draw_bombs();
