#pragma once
// The scrolling ground of the stage: the ground task (type 1) waits for the stage's assets, fills
// the background ring from the stage map, advances the two scroll layers, counts scroll lines
// (the clock of the spawn lists and scroll events), puts a map row into the ring every four
// lines, and moves the field sideways after the players (the side scroll).
//
// Units: positions and the side scroll in 1/64 pixel; the layers advance in sub-units of which
// 512 make a scroll line (8 pixels) and 2048 a map row (4 lines).

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/video/palette.hpp"

// Scroll position of the current stage in map lines.
extern std::uint16_t g_scroll_line;
// A column base of the enemy paths that the game flow clears and nothing else writes.
extern std::uint16_t g_scroll_line_step;
// The line accumulator after this frame (0-511).
extern std::uint16_t g_scroll_line_offset;
// 1 while the boss-start fast-forward runs: nothing it queues is drawn.
extern std::uint8_t g_ground_no_draw;
// 1 while the current stage's data is loaded and play runs (set by the ground task).
extern std::uint8_t g_stage_load_finished;
// Frames the current stage load has waited.
extern std::uint16_t g_ground_load_frames;

// The ground's shared state, 32 bytes, cleared at every ground start.
struct GroundState {
    std::int16_t push;             // 0x00  side scroll push gathered this frame
    std::uint16_t push_mode;       // 0x02  non-zero: follow the pushes even with one player
    std::int16_t change;           // 0x04  side scroll change this frame, for the layer scrolls
    std::int16_t side_scroll_x_prev;  // 0x06
    std::uint16_t side_scroll_x;   // 0x08  -2048..2048
    std::uint16_t side_scroll_pixels;  // 0x0A  (offset as u16) >> 6
    std::int16_t side_scroll_step;  // 0x0C  this frame's change in whole pixels x 64
    std::int16_t step_sum;         // 0x0E  running sum of minus the steps
    std::uint16_t at_limit;        // 0x10  the wanted offset was beyond 2048 this frame
    std::uint16_t unused18;
    std::uint16_t hold_request;    // 0x14  1 hold the line, 2 release it
    std::uint16_t speed_request;   // 0x16  speed request pending
    std::uint16_t speed_a_request;  // 0x18
    std::uint16_t speed_b_request;  // 0x1A
    std::uint16_t map_row;         // 0x1C  the ring row after this frame
    std::uint16_t map_row_offset;  // 0x1E  the row accumulator after this frame
};
static_assert(sizeof(GroundState) == 32 && offsetof(GroundState, side_scroll_x) == 8);
static_assert(offsetof(GroundState, hold_request) == 20 && offsetof(GroundState, map_row) == 28);
static_assert(std::is_trivially_copyable_v<GroundState> && std::is_standard_layout_v<GroundState>);
extern GroundState g_ground_state;
// The named fields of g_ground_state that other code reads.
// Short-axis offset of the field that the side scroll has reached; the bounds tests add it to x.
inline constexpr std::uint16_t& g_side_scroll_x = g_ground_state.side_scroll_x;
inline constexpr std::int16_t& g_side_scroll_x_prev = g_ground_state.side_scroll_x_prev;
inline constexpr std::uint16_t& g_side_scroll_pixels = g_ground_state.side_scroll_pixels;
// Subtracted from the short-axis position of every playfield object each frame.
inline constexpr std::int16_t& g_side_scroll_step = g_ground_state.side_scroll_step;
inline constexpr std::uint16_t& g_ground_map_row = g_ground_state.map_row;
inline constexpr std::uint16_t& g_ground_map_row_offset = g_ground_state.map_row_offset;

// The ground task's record (its TaskSlot), byte offsets.
inline constexpr std::size_t GROUND_STATE_BITS = 2;    // byte: 0x01 started, 0x02 loaded, 0x04, 0x08 running
inline constexpr std::size_t GROUND_FLAGS = 3;         // byte: bit 0 cleared at start
inline constexpr std::size_t GROUND_START_LINE = 6;    // word, written by the starter
inline constexpr std::size_t GROUND_LINE_HOLD = 8;     // word: 1 = the line does not advance
inline constexpr std::size_t GROUND_MAP_CURSOR = 10;   // long: packed next map row
inline constexpr std::size_t GROUND_RING_ROW = 14;     // word: 0-63
inline constexpr std::size_t GROUND_PLANE2_CURSOR = 16;  // long: plane 2's map cursor
inline constexpr std::size_t GROUND_SPEED_A = 28, GROUND_LINE_ACC = 30, GROUND_ROW_ACC = 32;
inline constexpr std::size_t GROUND_SPEED_B = 34;
inline constexpr std::size_t GROUND_SIDE_NOW = 40, GROUND_SIDE_WANTED = 42;
inline constexpr std::size_t GROUND_EDGES = 49;        // byte: 0x80 low edge, 0x40 high edge
inline constexpr std::uint8_t GROUND_STARTED = 0x01, GROUND_LOADED = 0x02, GROUND_AT_START = 0x04,
                              GROUND_RUNNING = 0x08;

// A stage map: rows of 9 tile cells, row r holding lines 4r to 4r + 3.
struct StageMapRow {
    std::uint32_t cells[9];
};
static_assert(sizeof(StageMapRow) == 36);
struct StageMap {
    const StageMapRow* rows;
    std::size_t count;
};
inline constexpr std::size_t STAGE_MAP_STAGES_COUNT = 5;
inline constexpr std::size_t RING_ROWS = 64;
// The maps and their 32 background palettes, by stage (the stage_maps and stage_map_palettes
// tables). Rows outside a map are put as empty rows.
extern const std::array<StageMap, STAGE_MAP_STAGES_COUNT> stage_maps;
extern const std::array<const ArcadeColor*, STAGE_MAP_STAGES_COUNT> stage_map_palettes;
// The background palettes every stage's entry names: unknown to this program, they are its
// neutral colours, palette n numbered n (background palette 0 at the front), so that the ground
// shows.
extern const std::array<ArcadeColor, PALETTE_COUNT * PALETTE_COLORS> stage_background_palettes;
// The boss line of each stage that the boss-start fast-forward runs to.
extern const std::array<std::uint16_t, STAGE_MAP_STAGES_COUNT> ground_boss_lines;

// Task callback of type 1 (reg_a5 = its slot; word +6 = the line to start at).
void ground_task();
void ground_start();
void ground_wait_stage_load();
// One frame of the ground: speeds, side scroll, scroll events, line and row counting, the
// layers; then the scenery and, in the Ivory Crown edition, the boss shake step (both also while
// the enemies are stopped).
void ground_step();
// Fills ring rows 0-14 from the map cursor, then ring row 15.
void ground_rows_fill();
// The boss-start fast-forward: ground steps until g_scroll_line is the stage's boss line. A run
// that cannot reach the line (a line held for good) stops after a bound and reports it.
void ground_boss_fast_forward();
// in: reg_d0.w = speed of layer A, reg_d1.w = speed of layer B; taken at the next ground step.
void ground_speeds_request();
// Requests the end of a line hold.
void scroll_line_release();
void side_scroll_step();
// Push mode on, push 0: after a lost ship or when the next ship comes.
void side_scroll_reset();
// Push mode off when the wanted offset was beyond the limit this frame.
void side_scroll_follow_at_limit();

// Test seam: replaces the maps, palettes and boss lines (nullptr puts the stage's own back).
struct GroundStageOverride {
    std::array<StageMap, STAGE_MAP_STAGES_COUNT> maps;
    std::array<std::uint16_t, STAGE_MAP_STAGES_COUNT> boss_lines;
};
void ground_stage_override(const GroundStageOverride* tables);
// Test seam: the stage loader's step (nullptr puts stage_load_step back).
void ground_stage_loader_override(void (*step)());
// Set when the last boss-start fast-forward stopped at its bound without reaching the line.
extern std::uint8_t g_ground_fast_forward_failed;
