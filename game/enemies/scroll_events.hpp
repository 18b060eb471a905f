#pragma once
// Scroll events and the scenery runner. Each stage has two event lists, plane 1 (layer A and the
// stage map) and plane 2 (layer B); the ground step runs the events of the current scroll line
// every frame. An event list, as 16-bit words:
//   +0  palette list (ArcadeLong, packed; 0 = none)
//   +4  sound list (ArcadeLong, packed; 0 = none)
//   +8  events in line order: line (0xFFFF ends the list), a skipped word, the routine code (a
//       byte offset into scroll_event_routines), then the routine's argument words
// Palette list: entries of a packed palette (ArcadeLong) and a sprite palette slot; the address
// 0xFFFFFFFF ends it. Sound list: a code (0xFFFF ends it) and that routine's words.
//
// Up to 8 scenery objects (background sprites started by scenery events) run beside them; their
// setup routines come from the stage's setup table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// One plane's list state, 28 bytes.
struct ScrollListState {
    ArcadeLong cursor;          // 0x00  packed next event
    ArcadeLong palette_cursor;  // 0x04
    ArcadeLong sound_cursor;    // 0x08
    ArcadeLong loop_target;     // 0x0C  packed map row; 0 = no loop
    std::uint16_t repeats;      // 0x10  0xFFFF = endless
    std::uint16_t unused18;
    std::uint16_t period;       // 0x14  in map rows
    std::uint16_t row_counter;  // 0x16
    std::uint16_t held_line;    // 0x18
    std::uint16_t unused26;
};
static_assert(sizeof(ScrollListState) == 28 && offsetof(ScrollListState, held_line) == 24);

// g_scroll_events, 64 bytes, cleared at every stage start.
struct ScrollEventState {
    std::uint16_t replaying;          // 0x00  1 while passed lines are replayed
    ScrollListState planes[2];        // 0x02  plane 1, plane 2
    std::int16_t delayed_checks;      // 0x3A
    ArcadeLong delayed_routine;       // 0x3C  packed; 0 = none
};
static_assert(sizeof(ScrollEventState) == 64 && offsetof(ScrollEventState, delayed_checks) == 58);
static_assert(std::is_trivially_copyable_v<ScrollEventState>);
extern ScrollEventState g_scroll_events;

// A scenery object, 32 bytes; the flag byte (high byte of word 0) is 0x80 while in use.
struct SceneryObject {
    std::uint16_t flags;         // 0x00
    std::int16_t y;              // 0x02  long axis
    std::int16_t x;              // 0x04  short axis
    std::int16_t frame_offset;   // 0x06
    ArcadeLong routine;          // 0x08  packed per-frame routine
    std::uint16_t colour;        // 0x0C
    std::uint16_t word14;
    ArcadeLong code;             // 0x10
    std::uint16_t sprite_word;   // 0x14
    std::uint16_t word22;
    std::uint8_t frame_bytes[2];  // 0x18  byte +24 interval, +25 countdown
    std::uint16_t words26[3];
};
static_assert(sizeof(SceneryObject) == 32 && offsetof(SceneryObject, code) == 16);
inline constexpr std::size_t SCENERY_COUNT = 8;
struct SceneryPool {
    SceneryObject objects[SCENERY_COUNT];
    const Routine* setups;  // the stage's setup table
};
static_assert(sizeof(SceneryPool) == 264);
extern SceneryPool g_scenery;

// The lists of one stage.
struct StageScrollEvents {
    const std::uint16_t* plane1;
    const std::uint16_t* plane2;
};
inline constexpr std::size_t SCROLL_STAGES = 5;
extern const std::array<StageScrollEvents, SCROLL_STAGES> stage_scroll_event_lists;
// The scenery setup tables by stage and their lengths.
struct ScenerySetups {
    const Routine* routines;
    std::size_t count;
};
extern const std::array<ScenerySetups, SCROLL_STAGES> stage_scenery_setups;

extern const std::array<Routine, 7> scroll_event_routines;
extern const std::array<Routine, 3> scroll_sound_routines;

// in: reg_a5 = the ground task. Starts both lists of the stage; a start past line 0 replays the
// events of every passed line at once (no scenery; map loops and holds undone).
void scroll_events_start();
// reg_d7.w = g_scroll_line, then scroll_events_run_line.
void scroll_events_run();
// Runs both lists for the line in reg_d7.w, then checks the delayed call.
void scroll_events_run_line();
// At each new map row, before the row is put (plane 1's map loop).
void scroll_map_loop_step();
void scroll_event_palettes();
void scroll_event_map_loop();
void scroll_event_speed();
void scroll_event_line_hold();
void scroll_event_scenery();
void scroll_event_sounds();
void scroll_event_flags();
void scroll_sound_call();
void scroll_sound_music_stop();
void scroll_sound_music_fade();

// Clears the objects and stores the stage's setup table.
void scenery_reset();
// in: reg_d0.w = setup index, reg_d1 = position (long high, short low). Takes the first free
// object; none free, or an index past the stage's table: nothing. keeps: every register.
void scenery_start();
// Once per ground step: every object in use, moved by the side scroll, runs its routine.
void scenery_run();
// Called by scenery routines with the drawing routine: draws the object at reg_a6 unless
// g_ground_no_draw is set.
void scenery_draw(Routine routine);
// The record at reg_a6 gets flag byte 0 (frees a scenery object).
void entity_release();

// Whether a pointer is one of the stages' setup tables (what g_scenery.setups may hold).
bool scenery_setups_known(const Routine* setups);
// Whether a packed routine is one that a sound list of the stages can arm as the delayed call.
bool scroll_delayed_routine_known(std::uint32_t packed);

// Test seam: replaces the stages' event lists and setup tables (nullptr puts them back).
struct ScrollStageOverride {
    std::array<StageScrollEvents, SCROLL_STAGES> lists;
    std::array<ScenerySetups, SCROLL_STAGES> setups;
};
void scroll_events_override(const ScrollStageOverride* tables);
