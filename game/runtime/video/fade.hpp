#pragma once
// Palette fades: a fade moves a set of palette ranges of the banks, one colour component unit at a
// time, toward a target palette (or black), at a speed chosen per range. Game code starts a fade
// from a script of its arcade data and gets a handle (the packed address of the fade's slot; 0 and
// 0xFFFFFFFF stand for none); fades_update steps every running fade once per unpaused frame; the
// caller asks whether its fade still runs and releases it, or starts a release fade that frees
// itself once it has arrived. Three fades and twenty ranges run at a time.
//
// A range that has arrived goes back to the pool while its fade still runs, so a newer fade may
// take it. The newer start unlinks such a record from the older fade's chain first: each chain
// holds only the records its own start took, so no fade steps, counts or frees another fade's
// ranges.
//
// Scripts (16-bit words): the number of ranges, then per range
//   fade-in:       start colour, area, offset, target (ArcadeLong packed address), last, speed
//   fade-out:      area, offset, target (ArcadeLong), last, speed
//   fade-to-black: area, offset, last, speed
// area = fade area entry x 8 (0 sprite, 8 background, 16 text bank); offset = byte offset of the
// range's first colour in the bank; last = colours - 1 (0-31); speed: low 5 bits index
// fade_speeds.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/palette.hpp"

struct FadeSpeed {
    std::uint16_t delay;  // frames waited between two ticks
    std::uint16_t step;   // unit moves per tick
};
inline constexpr std::size_t FADE_SPEED_COUNT = 32;
extern const FadeSpeed fade_speeds[FADE_SPEED_COUNT];

struct FadeSlot {
    std::uint16_t in_use;   // 0x8000 in use, 0 free
    std::uint16_t release;  // 1: the fade frees itself once it has arrived
    ArcadeLong first;       // packed address of the fade's first FadeRecord
};
static_assert(sizeof(FadeSlot) == 8 && offsetof(FadeSlot, first) == 4);
static_assert(std::is_trivially_copyable_v<FadeSlot> && std::is_standard_layout_v<FadeSlot>);

struct FadeRecord {
    std::uint16_t in_use;       // 0x8000 while set up and running, 0 once free or arrived
    std::uint16_t last;         // colours - 1
    ArcadeLong dirty;           // packed address of the bank's dirty flag
    ArcadeLong target;          // packed address of the target colours
    ArcadeLong destination;     // packed address of the range's first colour in the bank
    std::uint16_t start_color;  // fade-in only
    std::int16_t delay_counter;
    std::uint16_t delay_reload;
    std::uint16_t active;       // 0xFFFF while the range still steps, 0 once it has arrived
    std::uint16_t step;
    std::uint16_t to_black;     // 1: the target stays on its first colour
    std::uint16_t progress;     // + step per tick; arrived once above 31
    ArcadeLong next;            // packed address of the fade's next record, 0 for the last
};
static_assert(sizeof(FadeRecord) == 34 && offsetof(FadeRecord, start_color) == 16 &&
              offsetof(FadeRecord, next) == 30);
static_assert(std::is_trivially_copyable_v<FadeRecord> && std::is_standard_layout_v<FadeRecord>);

inline constexpr std::size_t FADE_SLOT_COUNT = 3;
inline constexpr std::size_t FADE_RECORD_COUNT = 20;
inline constexpr std::uint32_t FADE_NONE = 0xFFFFFFFFu;
extern FadeSlot g_fade_slots[FADE_SLOT_COUNT];
extern FadeRecord g_fade_records[FADE_RECORD_COUNT];

// Starts: in reg_a0 = script.  out: reg_d0 = the handle; 0xFFFFFFFF when no slot was free, 0
// when the record pool ran out (the start is undone; a fade-in's filled ranges stay filled).
// Every other register is kept; reg_d1-reg_d7 pass through save bank 1.
void fade_in();
void fade_in_and_release();
void fade_out();
void fade_out_and_release();
void fade_to_black();
void fade_to_black_and_release();
// in: reg_d0 = handle.  out: cond_flag = 1 while any range of the fade is still active (0 for the
// handles 0 and 0xFFFFFFFF).  keeps: every register.
void fade_is_running();
// in: reg_d0 = handle. Frees the fade and its ranges at once, colours as they are; the handles 0
// and 0xFFFFFFFF are ignored.  keeps: every register.
void fade_release();
// The same with the handle in hand, for the screens that keep theirs: a fade started by `start`
// (fade_in, fade_out_and_release, ...) on the script `words`, its handle returned (reg_a0 =
// the script, reg_d0 = the handle); whether the fade of `handle` still runs, and its release
// (reg_d0 = handle after both).
std::uint32_t fade_started(void (*start)(), const void* words);
bool fade_handle_running(std::uint32_t handle);
void fade_handle_release(std::uint32_t handle);
// Steps every running fade, slots in order; then frees each release fade whose ranges have all
// arrived. Once per unpaused game frame, after the task step.
void fades_update();
// Frees all slots and records.
void fades_reset();

// in: reg_d1.w = colour.  out: low words reg_d4 = red, reg_d3 = green, reg_d2 = blue; reg_d0 = 10.
void color_to_rgb();
// in: low words reg_d4 = red, reg_d3 = green, reg_d2 = blue (each taken modulo 32).
// out: reg_d1 = the colour (high word 0); reg_d4.w, reg_d3.w, reg_d2.w = the components in place
// (red, green << 5, blue << 10); reg_d0 = 10.
void rgb_to_color();
// in: reg_d0.w = colour, reg_d1.w = brightness.  out: reg_d0.w = the colour at that brightness.
void color_at_brightness();
// Each component c becomes (8 c brightness, a 16-bit product) >> 8, at most 31: c x brightness /
// 32 rounded down for brightness up to 132. Bit 15 of the result is clear.
ArcadeColor arcade_color_at_brightness(ArcadeColor color, std::uint16_t brightness);
