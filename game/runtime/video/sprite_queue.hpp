#pragma once
// Sprite queues and the frame sprite list. Game code never draws a sprite itself: while the
// frame's tasks run, every visible object appends one SpriteEntry to one of 31 category queues,
// and once per frame sprite_lists_build applies the sprite budget, merges the queues into layer 1
// in a fixed order and turns the result into g_arcade_sprites, which the arcade sprite renderer
// draws in list order. Every queue is empty again when the build returns.
//
// A queue is its storage inside g_sprite_queues and its 16-bit byte count (12 per entry); the
// count is a queue's whole state, so a caller may save the counts and restore them later to
// discard what was queued meanwhile (the ground task's fast-forward relies on this).
//
// Each queue holds at most its room. An entry added to a full queue is dropped: it is written to
// a scratch entry outside every queue and the count does not move, so nothing lands in the next
// queue or past the store.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"

// Six 16-bit words, in the arcade layout.
struct SpriteEntry {
    std::uint16_t position_long;   // bits 0-10 long-axis pixels (11-bit two's complement),
                                   // bits 11-15 zoom index (16 = natural size)
    std::uint16_t position_short;  // bits 0-9 short-axis pixels, bits 11-15 zoom index
    std::uint16_t code_high;       // sprite code, high word (the renderer uses bits 0-6)
    std::uint16_t code_low;        // sprite code, low word
    std::uint16_t size;            // bits 9-14 long side in 16 px, bits 0-8 short side in px
    std::uint16_t attribute;       // OR of its two bytes: bits 0-4 palette, 5-6 flip selector
};
static_assert(sizeof(SpriteEntry) == 12 && offsetof(SpriteEntry, size) == 8);
static_assert(std::is_trivially_copyable_v<SpriteEntry> && std::is_standard_layout_v<SpriteEntry>);

// One entry of the frame sprite list: the sprite's words 0, 1, 3 and 4, and word 2 carrying the
// attribute byte in its high byte.
struct ArcadeSpriteEntry {
    std::uint16_t position_long;
    std::uint16_t position_short;
    std::uint16_t code_high;  // bits 0-6 code, bits 8-12 palette, bits 13-14 flip selector
    std::uint16_t code_low;
    std::uint16_t size;
};
static_assert(sizeof(ArcadeSpriteEntry) == 10);
static_assert(std::is_trivially_copyable_v<ArcadeSpriteEntry> &&
              std::is_standard_layout_v<ArcadeSpriteEntry>);

// The categories in merge order; layer1 is the merge's destination.
enum class SpriteCategory : std::uint8_t {
    layer1,
    layer2,
    layer3,
    layer4,
    items_first,
    player_shadows,
    debris1,
    layer5,
    special_items,
    debris2,
    sight,
    stage_clear1,
    laser_trail,
    bombs,
    player_shots,
    options,
    player_lasers,
    items,
    hyper_display,
    players,
    sparks,
    warning,
    bullets,
    bullets2,
    extra,
    last_boss,
    score,
    ship_select,
    stage_clear2,
    maximum,
    hyper_ready,
};
inline constexpr std::size_t SPRITE_CATEGORY_COUNT = 31;

inline constexpr std::size_t SPRITE_ENTRY_BYTES = sizeof(SpriteEntry);
// Sprites the frame list takes (498 in play-mode), and the byte total of all queues at which
// the budget starts dropping (one entry more).
inline constexpr std::size_t SPRITE_LIST_MAX_SPRITES = SPRITE_MERGE_LIMIT_BYTES / SPRITE_ENTRY_BYTES;

// All queues, one store; each category's place and room are fixed (sprite_queue_offset).
alignas(16) extern std::uint8_t g_sprite_queues[SPRITE_QUEUES_BYTES];
// The byte count of each queue.
extern std::uint16_t g_sprite_layer1_used, g_sprite_layer2_used, g_sprite_layer3_used,
    g_sprite_layer4_used, g_sprite_items_first_used, g_sprite_player_shadows_used,
    g_sprite_debris1_used, g_sprite_layer5_used, g_sprite_special_items_used,
    g_sprite_debris2_used, g_sprite_sight_used, g_sprite_stage_clear1_used,
    g_sprite_laser_trail_used, g_sprite_bombs_used, g_sprite_player_shots_used,
    g_sprite_options_used, g_sprite_player_lasers_used, g_sprite_items_used,
    g_sprite_hyper_display_used, g_sprite_players_used, g_sprite_sparks_used,
    g_sprite_warning_used, g_sprite_bullets_used, g_sprite_bullets2_used, g_sprite_extra_used,
    g_sprite_last_boss_used, g_sprite_score_used, g_sprite_ship_select_used,
    g_sprite_stage_clear2_used, g_sprite_maximum_used, g_sprite_hyper_ready_used;
// The last build's budget: the total less SPRITE_BUDGET_BYTES (negative when within it, held at
// 32767 when larger), that in whole entries, and 1 when sparks / the debris queues were emptied.
// The sparks were emptied exactly when the overflow bytes are not negative.
extern std::int16_t g_sprite_overflow_bytes;
extern std::int16_t g_sprite_overflow_count;
extern std::uint8_t g_sprite_sparks_dropped;
extern std::uint8_t g_sprite_debris_dropped;

// The frame sprite list; the renderer stops at the first all-zero entry.
extern ArcadeSpriteEntry g_arcade_sprites[ARCADE_SPRITE_ENTRY_COUNT];

// The filler entry put among the sprites after the first 51 and then after every 50: code 0
// placed far outside the screen (the Ivory Crown edition has its own).
inline constexpr ArcadeSpriteEntry SPRITE_FILLER{0xFBFF, 0xFC00, 0, 0, 0x0201};
inline constexpr ArcadeSpriteEntry SPRITE_FILLER_IVORY_CROWN{0xFC00, 0x3800, 0, 0, 0x0201};

// A queue's place in g_sprite_queues, its room in entries and its count.
std::size_t sprite_queue_offset(SpriteCategory category);
std::size_t sprite_queue_room(SpriteCategory category);
std::uint16_t& sprite_queue_used(SpriteCategory category);
SpriteEntry* sprite_queue_entries(SpriteCategory category);
// Reserves the next entry of a queue and counts it; a full queue gives the scratch entry and
// keeps its count. The caller writes the six words.
SpriteEntry* sprite_queue_reserve(SpriteCategory category);
// The scratch entry that takes the words of an entry added to a full queue.
extern SpriteEntry g_sprite_dropped_entry;

// Boot: sets all 31 counts to 0.
void sprite_lists_reset();
// Zeroes the whole frame sprite list, ARCADE_SPRITE_WORDS 32-bit words, so the renderer draws
// nothing until the next build. out: reg_a0 = past the list, reg_d0.w = 0xFFFF.
void arcade_sprites_clear();
// Per unpaused frame, after the fades: budget, merge, conversion into g_arcade_sprites, then
// every queue emptied. Clears bit 0 of the display-control word first and sets it last.
void sprite_lists_build();
// One merge step. in: reg_a0 = the source queue's first entry, reg_a1 = the address of its count
// (a std::uint16_t). Appends its entries to layer 1 until layer 1 holds the list's maximum, then
// sets the source's count to 0. out: cond_flag = 1 when layer 1 became full.
void sprite_list_emit();

// ---- Category operations (register interface) ----
// take-entry: out reg_a0 = the reserved entry (count + 12); the caller writes the six words.
// entity form: the entry from the record at reg_a6 (see sprite_entry_from_entity); out reg_a0 =
//   past the entry, reg_d0 = words 0-1, reg_a1 = record + 16, reg_tmp.w = the long-axis sum.
// entity keep form: as the entity form; keeps reg_d0, reg_a0, reg_a1.
// register form: the entry from reg_d1 (position), reg_d2 (code), reg_d3.w (size), reg_d4.w
//   (attribute); out reg_d0 = words 0-1, reg_a0 = past the entry.
// register keep form: as the register form; keeps every register.
void sprite_items_take_entry();
void sprite_draw_with_items();
void sprite_special_items_take_entry();
void entity_draw_with_special_items();
void entity_draw_with_special_items_keep();
void sprite_draw_with_special_items();
void sprite_draw_with_special_items_keep();
void sprite_player_shadows_take_entry();
void sprite_draw_with_player_shadows();
void sprite_draw_with_player_shadows_keep();
void sprite_players_take_entry();
void entity_draw_with_players();
void entity_draw_with_players_keep();
void sprite_draw_with_players();
void sprite_draw_with_players_keep();
void sprite_options_take_entry();
void entity_draw_with_options();
void entity_draw_with_options_keep();
void sprite_player_shots_take_entry();
void entity_draw_with_player_shots();
void entity_draw_with_player_shots_keep();
// As entity_draw_layer1_zoom, into player_shots.
void entity_draw_with_player_shots_zoom();
void sprite_player_lasers_take_entry();
void entity_draw_with_player_lasers();
void entity_draw_with_player_lasers_keep();
void sprite_bullets_take_entry();
void entity_draw_with_bullets();
void entity_draw_with_bullets_keep();
void sprite_draw_with_bullets();
void sprite_draw_with_bullets_keep();
// As sprite_draw_layer5_zoom, into bullets.
void sprite_draw_with_bullets_zoom();
void sprite_warning_take_entry();
void entity_draw_with_warning();
void sprite_draw_with_warning_keep();
void sprite_score_take_entry();
void sprite_draw_with_score();
void sprite_draw_with_score_keep();
void sprite_laser_trail_take_entry();
void sprite_draw_with_laser_trail_keep();
void sprite_last_boss_take_entry();
void sprite_draw_with_last_boss_keep();
void sprite_bombs_take_entry();
void entity_draw_with_bombs();
void entity_draw_with_bombs_keep();
void sprite_draw_with_bombs_keep();
void sprite_ship_select_take_entry();
void sprite_draw_with_ship_select_keep();
void sprite_maximum_take_entry();
void sprite_draw_with_maximum();
void sprite_hyper_ready_take_entry();
void sprite_draw_with_hyper_ready();
void sprite_hyper_display_take_entry();
void sprite_draw_with_hyper_display();
void sprite_draw_with_hyper_display_keep();
