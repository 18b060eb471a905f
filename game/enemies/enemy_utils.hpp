#pragma once
// Small routines many enemy kinds share: draws and draw codes chosen by an entity's draw layer,
// the boss level, the target switch and the helicopters' field check. Each runs inside a kind's
// start or per-frame routine: reg_a5 = the enemy slot, reg_a6 = the current entity.
//
// The draw layer: byte +30 of an entity (through the byte accessors, as the path code
// writes it), 0 to 5. Layers 0 and 1 both draw on sprite layer 1. The lookups below read the
// layer byte alone and take a value above 5 as 5, so an entity whose own byte (+31) is set, or
// whose layer byte is out of range, still draws on a layer of the table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

inline constexpr std::size_t DRAW_LAYERS = 6;

// Link tables of the layer draws (packed links as ArcadeLong, 16-bit words), filled at boot:
// entries 0-5 the entity draws of layers 1, 1, 2, 3, 4, 5; from +0x20 six links to their keep
// twins, which the lookups here do not use.
inline constexpr std::size_t DRAW_BY_LAYER_KEEP_AT = 0x20;
inline constexpr std::size_t DRAW_BY_LAYER_WORDS = (DRAW_BY_LAYER_KEEP_AT + 4 * DRAW_LAYERS) / 2;
extern std::array<std::uint16_t, DRAW_BY_LAYER_WORDS> entity_draw_by_layer_routines;
// The same with the sprite draws from registers.
extern std::array<std::uint16_t, DRAW_BY_LAYER_WORDS> sprite_draw_by_layer_routines;
// Six links to the zoomed entity draws of layers 1, 1, 2, 3, 4, 5.
extern std::array<std::uint16_t, 2 * DRAW_LAYERS> D_0025AE50;
// Draw codes (0, 4, ..., 16 for entity_draw_layer1 to _layer5) by draw layer: the same layer
// (D_0025AEA8, D_0025AEB8) or one nearer the front (D_0025AEC8).
extern const std::array<std::int16_t, DRAW_LAYERS> D_0025AEA8;
extern const std::array<std::int16_t, DRAW_LAYERS> D_0025AEB8;
extern const std::array<std::int16_t, DRAW_LAYERS> D_0025AEC8;

// The table index of the entity at reg_a6: its draw-layer byte, above 5 taken as 5.
std::size_t enemy_draw_layer_index();

// Continue into the entity draw (a), the zoomed entity draw (b, zoom in reg_d6) or the sprite
// draw from registers (c, reg_d1-reg_d4 as the caller left them) of reg_a6's draw layer.
void enemy_variant_offset_a_get();
void enemy_variant_offset_b_get();
void enemy_variant_offset_c_get();
// reg_d1.w = D_0025AEA8[layer], reg_d0.w = that word x 2.
void enemy_variant_word_get();
// Word +30 of the record at reg_a0 (a just-spawned explosion or bullet) = D_0025AEB8[layer] (a)
// or D_0025AEC8[layer] (b), the layer that of reg_a6.
void enemy_variant_timer_a_set();
void enemy_variant_timer_b_set();
// reg_d2.w = the whole draw-layer word of reg_a6 (byte +30 low, byte +31 high).
void enemy_variant_get();
// reg_d0 = 88 (then 120), boss_level_get: reg_d2.w = g_rank / 22 (/ 30). The second leaves
// reg_d0 = 4.
void boss_level_get_from_58();
void boss_level_get_from_78();
// Slot reg_a5's target side (byte +2) XOR 1.
void enemy_switch_target_player();
// Helicopters: entity_check_bounds on reg_a6. On the field: slot byte +23 = 1 (seen), cond_flag
// 0. Off the field once seen: enemy_remove, cond_flag 1; not yet seen: cond_flag 0.
void heli_bounds_check();

// in: reg_a0 = an entity. The hit-box display of development builds; draws nothing. The bosses
// call it for each hittable part once a frame.
void enemy_hitbox_debug_draw();

// The hit step of the ground kinds that flash when hit and blink when low (reg_a6 = the body
// entity; palette = the entity's sprite word +28, whose low byte is its palette number): a hit
// (flag bits 0x5C00) pays its credit through score_add_no_chain and flashes the palette (the
// normal number XOR flash, from the normal one even while the blink shows); no hit shows the
// blink palette (25) on the frames g_damage_blink_counter is 0 once the HP is at or below
// blink_below, else the normal one. Returns true when the hit left the HP below 0, with the
// credit (flag bits 0x5C of the high byte) in `credit` and the palette untouched, for the kind's
// own destruction.
bool enemy_hit_flash_step(std::uint8_t* palette, std::uint8_t normal, std::uint8_t flash, std::uint16_t blink_below,
                          std::uint32_t& credit);

// A random blast of a dying stage-4 installation at (y, x): the air-blast sound, large or medium
// at random; then an explosion of one of the 8 kinds in `kinds`, chosen at random, with draw code
// 16, its debris flying in a random direction (byte +26) at a random speed of 3 to 6 (+27), from
// a random start offset: two random words w1, w2 give 1.5 w1 - 0x0800 along y and 0.5 w2 along x,
// `wide` adds a quarter of each. in: nothing. out: reg_a0 = the explosion record, reg_d0 as the
// last random draw left it.
void installation_random_blast(std::int16_t y, std::int16_t x, const std::array<std::uint8_t, 8>& kinds, bool wide);

// The large ground tanks (the hatch gunner and the large tank): reg_a5 = the enemy slot, reg_a6 =
// the body entity, the tread entity right after it.
//
// Their start: the body's and the tread's entities from the two templates at `entities`, the
// damage-animation list right behind them, and the slot's 15 state words from `state`.
void ground_tank_init(const std::uint16_t* entities, const std::uint16_t* state);
// Their damage step: the hit flash (enemy_hit_flash_step) with the slot's normal (byte +29) and
// flash (byte +28) palettes, the blink below `blink_below` hit points. When the hit destroys the
// tank, `destroyed` runs with the kill's credit and the step returns true; otherwise the listed
// damage animations spawn.
bool ground_tank_damage_step(std::uint16_t blink_below, void (*destroyed)(std::uint32_t credit));
// Their treads each frame: the body's sprite offset rests at `rest_dy`; while the body moves
// (direction byte below 0x40) the bob counter (word `bob_at` of the tread entity) steps by 0x20
// and its bit 0x40 moves the sprite `bob_sign` (+1 down, -1 up) by 0x40, and the tread's step
// countdown (byte +7, reloaded from +6) counts; when it has run out the frame index (word +8)
// steps forward (direction 0) or back, and the new index (0, 4, 8 or 12) is returned. -1
// otherwise.
int ground_tank_treads(std::int16_t rest_dy, int bob_sign, std::size_t bob_at);
// An explosion of `kind` on the ground at the body's position, drawn with code 16, with the
// `debris` byte and debris variant `parameter`, started at offset pair `offset` (y high, x low).
void ground_tank_blast(std::uint16_t kind, std::uint8_t debris, std::uint16_t parameter, std::uint32_t offset);

// A countdown byte at `offset` of `record`, tested before it counts: true when found at 0 (left
// there for the caller to reload), otherwise one less and false.
bool countdown_byte_due(std::uint8_t* record, std::size_t offset);

// A kind's entities from `entity_template` (reg_a6, the body entity, kept across their set-up)
// and its `state_words` task state words from `state`.
void enemy_entities_and_state(const std::uint16_t* entity_template, const std::uint16_t* state,
                              std::size_t state_words);
