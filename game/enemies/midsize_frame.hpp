#pragma once
// The frame that the mid-size enemy kinds share: the armoured flyers, the heavy tanks, the
// carriers and the ground turrets. Each kind's per-frame routine runs mid_frame_begin (path
// step, visibility window, hit intake with flash and low-HP blink, damage animations), then its
// own attack and drawing with the helpers below: countdowns, aiming, turning turrets, fans and
// explosion clusters. A kind writes down only where it differs.
//
// Slot layout common to every mid-size kind (byte offsets of the state area): +22 the kind's
// own byte, +23 the seen flag (set once the body has been inside the kind's window), the high
// byte of the first state word as for the other kinds, +24 the base palette, +25 the flash value XORed in on hit frames; the kind's own state from +26.
// The body is the first entity (reg_a6 on entry); its palette is byte +28 of the entity, the low
// byte of its sprite word.
//
// Register contract: reg_a5 = the slot and reg_a6 = the body, on entry and on return of every
// helper; the other registers are the helpers' scratch.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/registers.hpp"

inline constexpr std::size_t MID_OWN = 22, MID_SEEN = 23, MID_BASE = 24, MID_FLASH = 25;
// Entity bytes: palette (low byte of the palette word), attributes (its high byte).
inline constexpr std::size_t MID_E_PALETTE = 28, MID_E_ATTRIBUTES = 29;
inline constexpr std::uint8_t MID_BLINK_PALETTE = 25;
inline constexpr std::uint16_t MID_HIT_BITS = 0x5C00;

// (base, flash) by stage index.
struct MidPalette {
    std::uint8_t base, flash;
};
using MidPalettes = std::array<MidPalette, 5>;

// How a kind's visibility is tested: a window of its own, or one of the shared bounds tests.
enum class MidWindowKind : std::uint8_t { range, bounds, bounds_wide };
struct MidWindow {
    MidWindowKind kind;
    std::int32_t long_low, long_high;    // inside: long_low <= long < long_high (16-bit unsigned test)
    bool short_tested;                   // the short axis, with g_side_scroll_x added
    std::int32_t short_low, short_high;
};

struct MidKind {
    MidWindow window;
    std::int16_t low_hp;         // the blink shows while the hit points are at or below this
    bool second_hittable;        // the second entity is a second hit box that follows the body
    Routine before_hits = nullptr;  // runs between the window and the hit intake (invulnerability)
};

enum class MidFrame : std::uint8_t {
    gone,       // the path ended or the window removed the enemy: return at once
    destroyed,  // the hit points went negative this frame
    live,
};
struct MidStep {
    MidFrame status;
    std::uint32_t credit;  // the hit bits of this frame (0x10 player 1, 0x08 player 2), 0 unhit
};

// The head of the frame: path step, window, the second box brought to the body, hit intake with
// flash or blink, damage animations.
MidStep mid_frame_begin(const MidKind& kind);
// True when the window test says the body lies inside (no seen flag or removal).
bool mid_window_inside(const MidWindow& window);

// The path step and the window (seen flag, removal) alone; false when the enemy has gone.
// `movement`, when given, receives the path step's movement of this frame (long high, short low).
bool mid_path_and_window(const MidWindow& window, CoordPair* movement = nullptr);
// The damage animations of the slot's list alone.
void mid_anims();
// The hit intake alone (second box brought to the body, hits, flash or blink): the hit bits of
// this frame (0 when not hit). Used by the kinds whose destruction has two stages or whose box
// changes before the hits are read.
std::uint32_t mid_hit_intake(const MidKind& kind);

// Whether the attack may run this frame: no stop, no bullet block, and the body's long-axis
// position above 0x0FFF.
bool mid_attack_allowed();
// Whether turn countdowns may run this frame.
bool mid_turns_allowed();

// Start: entities from the templates (the damage-animation list right after them is stored as
// the slot's list), `words` + 1 state words copied, the path started. False when the path ended
// the enemy at once.
bool mid_start(const std::uint16_t* templates, std::size_t template_words, const std::uint16_t* state,
               std::size_t words);
// The base palette and flash value of g_stage's row; the body takes the base.
void mid_palettes_set(const MidPalettes& palettes);

// Slot bytes.
std::uint8_t mid_byte(std::size_t offset);
void mid_byte_set(std::size_t offset, std::uint8_t value);
// A countdown: found at 0 it fires (true) and the caller reloads it; else it falls by 1.
bool mid_countdown(std::size_t offset);
// A counter beside its reload: found at 0 it is reloaded and true comes back; else it falls.
bool mid_counter_step(std::size_t counter, std::size_t reload);

EnemyEntity& mid_body();
EnemyEntity& mid_second();
constexpr CoordPair mid_pair(int y, int x) {
    return coord_pair_make(static_cast<ArcadeCoord>(y), static_cast<ArcadeCoord>(x));
}
CoordPair mid_body_pair();

// Aims from (body + offset) at the target player: Direction64 (aim_at_player) or Direction256;
// false with nobody in play.
bool mid_aim64(CoordPair offset, std::uint8_t& direction);
bool mid_aim256(CoordPair offset, std::uint8_t& direction);

// A turning turret: its Direction64 at byte `direction`, its sprite code (an ArcadeLong) at
// byte `code` of the record `base` (the slot, or the state-store entity), from the direction
// sprite table. mid_turret_turn turns it one step toward the target seen from body + point;
// nothing with nobody in play.
void mid_turret_code_set(std::uint8_t* base, std::size_t code, std::size_t direction,
                         const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites);
void mid_turret_aim_start(std::uint8_t* base, std::size_t code, std::size_t direction, CoordPair point,
                          const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites);
void mid_turret_turn(std::uint8_t* base, std::size_t code, std::size_t direction, CoordPair point,
                     const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites);

// One shot through a fire routine: reg_d0 = speed << 16 | type, reg_d1 = direction, reg_d2 = the
// body's position, reg_d3 = the muzzle offset, reg_d4 = `owner` (the owner link of the types that
// take one).
void mid_fire(Routine routine, std::uint16_t type, std::int16_t speed, std::uint8_t direction, CoordPair offset,
              std::uint32_t owner = 0);
// A 256-step fan of `count` bullets from aim - half in steps of `step`; each muzzle is the
// body + the Direction64 offset table's entry for (direction + 2) / 4 + `extra`.
void mid_fan(Routine routine, std::uint16_t type, std::int16_t speed, std::uint8_t aim, int count, int half, int step,
             const CoordOffset* offsets, CoordPair extra);
// The body's packed entity address (the owner link of bullet types 7, 12 and 13).
std::uint32_t mid_owner_link();

// An explosion of a cluster table: started at the body's position.
struct MidBlast {
    std::uint16_t kind;
    std::int16_t offset_long, offset_short;  // added at its first frame
    std::uint8_t delay;
    std::uint8_t direction, speed;           // 256-step motion
    std::int16_t debris;                     // debris kind (pieces - 1); -1 none
    std::uint16_t parameter;
    bool mirrored;
};
inline constexpr std::int16_t MID_NO_DEBRIS = -1;
enum class MidPriority : std::uint8_t { fixed16, layer_a, layer_b };
// Spawns the rows; `ground` makes them follow the ground scroll. Priority 16, or by the body's
// draw layer (enemy_variant_timer_a_set / _b_set).
template <std::size_t N>
void mid_blasts(const std::array<MidBlast, N>& rows, bool ground = false, MidPriority priority = MidPriority::fixed16);
void mid_blast(const MidBlast& row, bool ground, MidPriority priority);

// The kill: score_add with the value (packed decimal) credited to the hitters.
void mid_kill_score(std::uint32_t value, std::uint32_t credit);

// Draws a sprite at body + offset with the body's palette word (or `palette`).
void mid_sprite(Routine draw, CoordPair offset, std::uint32_t code, std::uint16_t size);
void mid_sprite_palette(Routine draw, CoordPair offset, std::uint32_t code, std::uint16_t size, std::uint16_t palette);
// The shadow of the flyers: first loop, odd frames, layer 4, palette 24.
void mid_shadow(CoordPair offset, std::uint32_t code, std::uint16_t size);

template <std::size_t N>
void mid_blasts(const std::array<MidBlast, N>& rows, bool ground, MidPriority priority) {
    for (const MidBlast& row : rows) mid_blast(row, ground, priority);
}

// State tables as the records hold them: bytes two to a word, the first byte low.
template <std::size_t N>
constexpr std::array<std::uint16_t, (N + 1) / 2> mid_state_words(const std::uint8_t (&bytes)[N]) {
    std::array<std::uint16_t, (N + 1) / 2> words{};
    for (std::size_t i = 0; i + 1 < N; i += 2) words[i / 2] = arcade_byte_pair(bytes[i], bytes[i + 1]);
    if (N % 2 != 0) words[N / 2] = arcade_byte_pair(bytes[N - 1], 0);
    return words;
}
