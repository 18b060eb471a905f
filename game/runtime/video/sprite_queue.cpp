/*
 * Keeps the per-category sprite queues and turns them into one frame list. A compile-time table
 * gives each category an offset and a room in one shared byte store, and a 16-bit byte count says
 * how much of a queue is live. The wrappers at the end reserve an entry and, in the drawing forms,
 * let a builder fill it through the global registers. The build then trims sparks and debris,
 * appends the queues to layer 1, converts layer 1 into the arcade list and zeroes the counts. That
 * order matters because each step reads counts that a later one changes.
 */
#include "game/runtime/video/sprite_queue.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_ops.hpp"

// Entries are not cleared between frames; only the bytes below a queue's count mean anything, and
// whatever lies above is left from earlier frames.
alignas(16) std::uint8_t g_sprite_queues[SPRITE_QUEUES_BYTES];
// Counts are in bytes, not entries. As globals they start at zero, so every queue is empty even
// before the first reset.
std::uint16_t g_sprite_layer1_used,
    g_sprite_layer2_used,
    g_sprite_layer3_used,
    g_sprite_layer4_used,
    g_sprite_items_first_used,
    g_sprite_player_shadows_used,
    g_sprite_debris1_used,
    g_sprite_layer5_used,
    g_sprite_special_items_used,
    g_sprite_debris2_used,
    g_sprite_sight_used,
    g_sprite_stage_clear1_used,
    g_sprite_laser_trail_used,
    g_sprite_bombs_used,
    g_sprite_player_shots_used,
    g_sprite_options_used,
    g_sprite_player_lasers_used,
    g_sprite_items_used,
    g_sprite_hyper_display_used,
    g_sprite_players_used,
    g_sprite_sparks_used,
    g_sprite_warning_used,
    g_sprite_bullets_used,
    g_sprite_bullets2_used,
    g_sprite_extra_used,
    g_sprite_last_boss_used,
    g_sprite_score_used,
    g_sprite_ship_select_used,
    g_sprite_stage_clear2_used,
    g_sprite_maximum_used,
    g_sprite_hyper_ready_used;
// Measured before anything is dropped, so it still shows the full excess after the sparks and
// debris counts have been zeroed.
std::int16_t g_sprite_overflow_bytes;
std::int16_t g_sprite_overflow_count;
std::uint8_t g_sprite_sparks_dropped;
std::uint8_t g_sprite_debris_dropped;
ArcadeSpriteEntry g_arcade_sprites[ARCADE_SPRITE_ENTRY_COUNT];
// Shared by all categories: each dropped entry overwrites the one before, and nothing in the build
// reads it.
SpriteEntry g_sprite_dropped_entry;

namespace {

constexpr std::size_t category_index(SpriteCategory c) { return static_cast<std::size_t>(c); }

// Each queue's bytes in the store. The layer, bullet and wide queues grow with the edition; the
// bullets2 queue keeps its place at 0x9F0 in both, with bullets right after it (the bullet update
// writes them through one cursor).
struct QueuePlace {
    SpriteCategory category;
    // Need not be a multiple of the entry size; a remainder too small for an entry stays unused at
    // the queue's end.
    std::size_t bytes;
};
// This is storage order, which differs from the merge order of the enum. Changing a size moves
// every queue after it. The first four take 848 + 304 + 304 + 1088 = 2544 bytes, which is the
// 0x9F0 where bullets2 must start.
constexpr QueuePlace store_order[SPRITE_CATEGORY_COUNT] = {
    {SpriteCategory::special_items, 848},
    {SpriteCategory::items_first, 304},
    {SpriteCategory::items, 304},
    {SpriteCategory::bombs, 1088},
    {SpriteCategory::bullets2, SPRITE_BULLET_QUEUE_BYTES},
    {SpriteCategory::bullets, SPRITE_BULLET_QUEUE_BYTES},
    {SpriteCategory::layer1, SPRITE_WIDE_QUEUE_BYTES},
    {SpriteCategory::layer2, SPRITE_LAYER_QUEUE_BYTES},
    {SpriteCategory::layer3, SPRITE_LAYER_QUEUE_BYTES},
    {SpriteCategory::layer4, SPRITE_LAYER_QUEUE_BYTES},
    {SpriteCategory::layer5, SPRITE_LAYER_QUEUE_BYTES},
    {SpriteCategory::extra, SPRITE_WIDE_QUEUE_BYTES},
    {SpriteCategory::player_shadows, 80},
    {SpriteCategory::debris1, 240},
    {SpriteCategory::debris2, 240},
    {SpriteCategory::sight, 128},
    {SpriteCategory::stage_clear1, 128},
    {SpriteCategory::laser_trail, 128},
    {SpriteCategory::player_shots, 864},
    {SpriteCategory::options, 48},
    {SpriteCategory::player_lasers, 768},
    {SpriteCategory::hyper_display, 128},
    {SpriteCategory::players, 192},
    {SpriteCategory::sparks, 720},
    {SpriteCategory::warning, 192},
    {SpriteCategory::last_boss, 48},
    {SpriteCategory::score, 384},
    {SpriteCategory::ship_select, 128},
    {SpriteCategory::stage_clear2, 128},
    {SpriteCategory::maximum, 32},
    {SpriteCategory::hyper_ready, 32},
};

struct QueueInfo {
    std::size_t offset;
    // Rounded down: 848 bytes give 70 entries and leave 8 bytes over.
    std::size_t room;  // entries
};

// Walks the storage order with a running offset but files each result under its enum value, so
// lookups need no search. Being constexpr, it lets the assertions below check the layout at
// compile time.
constexpr std::array<QueueInfo, SPRITE_CATEGORY_COUNT> make_queue_infos() {
    std::array<QueueInfo, SPRITE_CATEGORY_COUNT> infos{};
    std::size_t offset = 0;
    for (const QueuePlace& place : store_order) {
        infos[category_index(place.category)] = {offset, place.bytes / SPRITE_ENTRY_BYTES};
        offset += place.bytes;
    }
    return infos;
}
constexpr std::array<QueueInfo, SPRITE_CATEGORY_COUNT> queue_infos = make_queue_infos();

constexpr std::size_t store_bytes() {
    std::size_t total = 0;
    for (const QueuePlace& place : store_order) total += place.bytes;
    return total;
}
// The table must fill the store exactly, so a changed queue size has to be matched in
// SPRITE_QUEUES_BYTES.
static_assert(store_bytes() == SPRITE_QUEUES_BYTES);
static_assert(queue_infos[category_index(SpriteCategory::bullets2)].offset == 0x9F0);
// Layer 1 has room for twice the list maximum, so direct draws into it can pass what the list
// takes; both the merge and the conversion have to allow for that.
static_assert(queue_infos[category_index(SpriteCategory::layer1)].room == 2 * SPRITE_LIST_MAX_SPRITES);
static_assert(queue_infos[category_index(SpriteCategory::layer2)].room == SPRITE_LIST_MAX_SPRITES);
static_assert(queue_infos[category_index(SpriteCategory::bullets)].room == BULLET_POOL_SIZE);
static_assert(queue_infos[category_index(SpriteCategory::sparks)].room == 60);
static_assert(queue_infos[category_index(SpriteCategory::hyper_ready)].room == 2);

struct CountSlot {
    std::uint16_t* used;
};
// Indexed by the enum value, so the rows must stay in SpriteCategory order; a swapped pair would
// make one queue's entries go by another's count.
const CountSlot counts[SPRITE_CATEGORY_COUNT] = {
    {&g_sprite_layer1_used},
    {&g_sprite_layer2_used},
    {&g_sprite_layer3_used},
    {&g_sprite_layer4_used},
    {&g_sprite_items_first_used},
    {&g_sprite_player_shadows_used},
    {&g_sprite_debris1_used},
    {&g_sprite_layer5_used},
    {&g_sprite_special_items_used},
    {&g_sprite_debris2_used},
    {&g_sprite_sight_used},
    {&g_sprite_stage_clear1_used},
    {&g_sprite_laser_trail_used},
    {&g_sprite_bombs_used},
    {&g_sprite_player_shots_used},
    {&g_sprite_options_used},
    {&g_sprite_player_lasers_used},
    {&g_sprite_items_used},
    {&g_sprite_hyper_display_used},
    {&g_sprite_players_used},
    {&g_sprite_sparks_used},
    {&g_sprite_warning_used},
    {&g_sprite_bullets_used},
    {&g_sprite_bullets2_used},
    {&g_sprite_extra_used},
    {&g_sprite_last_boss_used},
    {&g_sprite_score_used},
    {&g_sprite_ship_select_used},
    {&g_sprite_stage_clear2_used},
    {&g_sprite_maximum_used},
    {&g_sprite_hyper_ready_used},
};

// The list takes at most this many sprites; a filler goes before sprite 52, 102, 152, ...
constexpr std::size_t first_filler_after = 51;
// With the first filler after 51 sprites, the next come after 101, 151 and so on.
constexpr std::size_t filler_every = 50;
// Example with 498 sprites: fillers precede indexes 51, 101, up to 451, which is 496 / 50 = 9 of
// them, and the final + 1 is the zero entry, 508 in all.
static_assert(SPRITE_LIST_MAX_SPRITES + (SPRITE_LIST_MAX_SPRITES - 2) / filler_every + 1 <=
                  ARCADE_SPRITE_ENTRY_COUNT,
              "a full list, its fillers and the zero entry after it fit the list");

// Which categories the build merges, from the debug hit display settings.
bool merged(SpriteCategory c) {
    // With the hit display off, only the extra queue stays out of the list.
    if (g_setting_hitbox_display == 0) return c != SpriteCategory::extra;
    // With the hit display on, extra is merged; the second setting then decides whether both
    // bullet queues are left out.
    if (g_setting_hitbox_bullets_shown == 0) return true;
    return c != SpriteCategory::bullets && c != SpriteCategory::bullets2;
}

// The budget's outcome is kept in 16 bits. The total can exceed what 16 bits hold (the second
// edition's queues take 144,496 bytes), so it is summed in full and the excess stored saturated:
// the stored bytes are not negative exactly when the sparks were dropped, and the count is always
// the stored bytes in entries. A 16-bit sum would wrap and leave a queue far over the budget
// undropped, with an overflow that contradicts the drop flags.
void sprite_budget_apply() {
    std::int32_t total = 0;
    for (std::size_t i = 0; i < SPRITE_CATEGORY_COUNT; ++i) {
        const auto c = static_cast<SpriteCategory>(i);
        // A queue that will not be merged takes no list space, so it must not use up budget and
        // cause drops either.
        if (c == SpriteCategory::layer1 || merged(c)) total += *counts[i].used;
    }
    static_assert(SPRITE_QUEUES_BYTES < 0x7FFFFFFF / 2, "the sum of all counts fits");
    const std::int32_t over = total - static_cast<std::int32_t>(SPRITE_BUDGET_BYTES);
    // Example: an excess of 40000 is stored as 32767, and the entry count below becomes 32767 / 12
    // = 2730. The drop decisions further down use the unclamped value.
    g_sprite_overflow_bytes = static_cast<std::int16_t>(std::clamp<std::int32_t>(over, INT16_MIN, INT16_MAX));
    g_sprite_overflow_count =
        static_cast<std::int16_t>(g_sprite_overflow_bytes / static_cast<std::int16_t>(SPRITE_ENTRY_BYTES));
    // Cleared before the early returns, so the flags describe this build and not an earlier one.
    g_sprite_sparks_dropped = 0;
    g_sprite_debris_dropped = 0;
    // An excess of exactly 0 already drops the sparks.
    if (over < 0) return;
    // Must be read before the sparks count is zeroed. With an excess of 24, 36 bytes of sparks
    // leave -12 and the debris stays; 24 bytes of sparks leave 0 and the debris goes too.
    const std::int32_t after_sparks = over - g_sprite_sparks_used;
    g_sprite_sparks_used = 0;
    g_sprite_sparks_dropped = 1;
    if (after_sparks < 0) return;
    // Both debris queues go together, and nothing is checked afterwards; whatever is still too
    // much is cut off by the merge, latest categories first.
    g_sprite_debris1_used = 0;
    g_sprite_debris2_used = 0;
    g_sprite_debris_dropped = 1;
}

// Calls the emit step for each merged queue in enum order, passing its arguments in registers, so
// reg_a0, reg_a1 and cond_flag do not survive a merge.
void sprite_lists_merge() {
    // Layer 1 alone fills the list, so no other queue can add anything.
    if (g_sprite_layer1_used >= SPRITE_MERGE_LIMIT_BYTES) return;
    // Starts at 1 because layer1, value 0, is the destination.
    for (std::size_t i = 1; i < SPRITE_CATEGORY_COUNT; ++i) {
        const auto c = static_cast<SpriteCategory>(i);
        if (!merged(c)) continue;
        reg_a0 = reinterpret_cast<std::uint8_t*>(sprite_queue_entries(c));
        reg_a1 = reinterpret_cast<std::uint8_t*>(counts[i].used);
        sprite_list_emit();
        // Layer 1 is full. The queues not reached keep their counts here, and the reset at the end
        // of the build discards them.
        if (cond_flag) return;
    }
}

// Builds one list entry by value and leaves the queue entry unchanged, so the shake is not added
// to the stored position.
ArcadeSpriteEntry convert(const SpriteEntry& e) {
    std::uint16_t position_long = e.position_long;
    std::uint16_t position_short = e.position_short;
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        // One 32-bit sum: a negative short-axis shake carries into the long axis, as on the
        // cabinet; the zoom bits stay.
        const std::uint32_t p = (std::uint32_t{position_long} << 16) | position_short;
        const std::uint32_t s = (std::uint32_t{static_cast<std::uint16_t>(g_boss_shake_y)} << 16) |
                                static_cast<std::uint16_t>(g_boss_shake_x);
        // Example of the carry: short word 0x8010 with a shake of -16 adds 0x0010 + 0xFFF0 =
        // 0x10000, so the short word becomes 0x8000 and the long axis gains 1.
        const std::uint32_t moved = (p & 0xF800F800u) | (((p & 0x07FF3FFFu) + s) & 0x07FF3FFFu);
        position_long = static_cast<std::uint16_t>(moved >> 16);
        position_short = static_cast<std::uint16_t>(moved);
    }
#endif
    // The two bytes are combined so that a value set in either one counts: 0x4003 gives 0x43. With
    // code_high 0x0002 the output word is then 0x4302.
    const auto attribute = static_cast<std::uint16_t>((e.attribute | (e.attribute >> 8)) & 0xFF);
    return {position_long, position_short,
            static_cast<std::uint16_t>((e.code_high & 0xFF) | (attribute << 8)), e.code_low, e.size};
}

// Reads layer 1 only, so it must follow the merge. With no sprites it writes just the zero entry,
// which stops the renderer at once; older entries behind that one remain in memory.
void sprite_list_convert() {
    const ArcadeSpriteEntry filler = ivory_crown_active() ? SPRITE_FILLER_IVORY_CROWN : SPRITE_FILLER;
    std::size_t n = g_sprite_layer1_used / SPRITE_ENTRY_BYTES;
    // Needed because the merge skips an overfull layer 1 without shortening it.
    if (n > SPRITE_LIST_MAX_SPRITES) n = SPRITE_LIST_MAX_SPRITES;
    const SpriteEntry* sprites = sprite_queue_entries(SpriteCategory::layer1);
    ArcadeSpriteEntry* out = g_arcade_sprites;
    for (std::size_t i = 0; i < n; ++i) {
        // The output pointer advances separately from i, since each filler shifts the later
        // sprites by one more place.
        if (i >= first_filler_after && (i - first_filler_after) % filler_every == 0) *out++ = filler;
        *out++ = convert(sprites[i]);
    }
    // A full list has no terminator: the entry after it is never written by any build.
    if (n != SPRITE_LIST_MAX_SPRITES) *out = ArcadeSpriteEntry{};
}

}  // namespace

std::size_t sprite_queue_offset(SpriteCategory category) {
    return queue_infos[category_index(category)].offset;
}

std::size_t sprite_queue_room(SpriteCategory category) {
    return queue_infos[category_index(category)].room;
}

// Returns a reference to the live count, so writing through it changes the queue's length
// directly.
std::uint16_t& sprite_queue_used(SpriteCategory category) { return *counts[category_index(category)].used; }

SpriteEntry* sprite_queue_entries(SpriteCategory category) {
    return reinterpret_cast<SpriteEntry*>(g_sprite_queues + sprite_queue_offset(category));
}

// The entry is counted before it is written and still holds old words, so the caller has to fill
// all six. The count moves by whole entries, which keeps the index division exact.
SpriteEntry* sprite_queue_reserve(SpriteCategory category) {
    std::uint16_t& used = sprite_queue_used(category);
    const std::size_t index = used / SPRITE_ENTRY_BYTES;
    // Checked before the count moves, so a full queue stays at its room however many more entries
    // are requested.
    if (index >= sprite_queue_room(category)) return &g_sprite_dropped_entry;
    used = static_cast<std::uint16_t>(used + SPRITE_ENTRY_BYTES);
    return sprite_queue_entries(category) + index;
}

// Only the counts change; the entries stay in the store until they are overwritten.
void sprite_lists_reset() {
    for (const CountSlot& slot : counts) *slot.used = 0;
}

void arcade_sprites_clear() {
    // Ties the array to the size in 32-bit words, so the fill covers exactly the list.
    static_assert(sizeof g_arcade_sprites == ARCADE_SPRITE_WORDS * 4);
    std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
    reg_a0 = reinterpret_cast<std::uint8_t*>(std::end(g_arcade_sprites));
    reg_set_w(reg_d0, 0xFFFF);
}

// Example: with 490 of 498 sprites in layer 1 and 20 in the source, 8 are copied, the other 12 are
// lost when the source count is zeroed, and cond_flag becomes 1.
void sprite_list_emit() {
    auto* used = reinterpret_cast<std::uint16_t*>(reg_a1);
    const std::size_t source_count = *used / SPRITE_ENTRY_BYTES;
    std::size_t layer1_count = g_sprite_layer1_used / SPRITE_ENTRY_BYTES;
    // Gives 0 instead of wrapping around when layer 1 already holds the maximum or more.
    const std::size_t room = layer1_count < SPRITE_LIST_MAX_SPRITES ? SPRITE_LIST_MAX_SPRITES - layer1_count : 0;
    const std::size_t taken = source_count < room ? source_count : room;
    if (taken > 0) {
        std::memmove(sprite_queue_entries(SpriteCategory::layer1) + layer1_count, reg_a0,
                     taken * SPRITE_ENTRY_BYTES);
        layer1_count += taken;
        g_sprite_layer1_used = static_cast<std::uint16_t>(layer1_count * SPRITE_ENTRY_BYTES);
    }
    *used = 0;
    // Set on every call, even when nothing was copied, because the merge loop tests it after each
    // one.
    cond_flag = layer1_count >= SPRITE_LIST_MAX_SPRITES ? 1 : 0;
}

// The budget has to come first, since merging zeroes the source counts it adds up. The reset has
// to come last, since the conversion takes its length from the layer 1 count.
void sprite_lists_build() {
    display_control_bit_0_off();
    sprite_budget_apply();
    sprite_lists_merge();
    sprite_list_convert();
    sprite_lists_reset();
    display_control_bit_0_on();
}

// From here on each function binds a category to one shared body. The take_entry forms only
// reserve; the others also run a builder, which on a full queue writes to the scratch entry, so
// callers need no check.
void sprite_items_take_entry() { sprite_ops::take_entry<SpriteCategory::items>(); }
void sprite_draw_with_items() { sprite_ops::regs<SpriteCategory::items>(); }
void sprite_special_items_take_entry() { sprite_ops::take_entry<SpriteCategory::special_items>(); }
void entity_draw_with_special_items() { sprite_ops::entity<SpriteCategory::special_items>(); }
// The keep forms save registers around the plain form. This one restores reg_d0, reg_a0 and reg_a1
// but not reg_tmp.
void entity_draw_with_special_items_keep() { sprite_ops::entity_keep<SpriteCategory::special_items>(); }
void sprite_draw_with_special_items() { sprite_ops::regs<SpriteCategory::special_items>(); }
// Saves only reg_d0 and reg_a0, the registers the plain register form changes.
void sprite_draw_with_special_items_keep() { sprite_ops::regs_keep<SpriteCategory::special_items>(); }
void sprite_player_shadows_take_entry() { sprite_ops::take_entry<SpriteCategory::player_shadows>(); }
void sprite_draw_with_player_shadows() { sprite_ops::regs<SpriteCategory::player_shadows>(); }
void sprite_draw_with_player_shadows_keep() { sprite_ops::regs_keep<SpriteCategory::player_shadows>(); }
void sprite_players_take_entry() { sprite_ops::take_entry<SpriteCategory::players>(); }
void entity_draw_with_players() { sprite_ops::entity<SpriteCategory::players>(); }
void entity_draw_with_players_keep() { sprite_ops::entity_keep<SpriteCategory::players>(); }
void sprite_draw_with_players() { sprite_ops::regs<SpriteCategory::players>(); }
void sprite_draw_with_players_keep() { sprite_ops::regs_keep<SpriteCategory::players>(); }
void sprite_options_take_entry() { sprite_ops::take_entry<SpriteCategory::options>(); }
void entity_draw_with_options() { sprite_ops::entity<SpriteCategory::options>(); }
void entity_draw_with_options_keep() { sprite_ops::entity_keep<SpriteCategory::options>(); }
void sprite_player_shots_take_entry() { sprite_ops::take_entry<SpriteCategory::player_shots>(); }
void entity_draw_with_player_shots() { sprite_ops::entity<SpriteCategory::player_shots>(); }
void entity_draw_with_player_shots_keep() { sprite_ops::entity_keep<SpriteCategory::player_shots>(); }
// Zoom is prepared before the entry is reserved, so reg_a0 points at the new entry when the zoomed
// builder runs.
void entity_draw_with_player_shots_zoom() { sprite_ops::entity_zoom<SpriteCategory::player_shots>(); }
void sprite_player_lasers_take_entry() { sprite_ops::take_entry<SpriteCategory::player_lasers>(); }
void entity_draw_with_player_lasers() { sprite_ops::entity<SpriteCategory::player_lasers>(); }
void entity_draw_with_player_lasers_keep() { sprite_ops::entity_keep<SpriteCategory::player_lasers>(); }
void sprite_bullets_take_entry() { sprite_ops::take_entry<SpriteCategory::bullets>(); }
void entity_draw_with_bullets() { sprite_ops::entity<SpriteCategory::bullets>(); }
void entity_draw_with_bullets_keep() { sprite_ops::entity_keep<SpriteCategory::bullets>(); }
void sprite_draw_with_bullets() { sprite_ops::regs<SpriteCategory::bullets>(); }
void sprite_draw_with_bullets_keep() { sprite_ops::regs_keep<SpriteCategory::bullets>(); }
// Has the same prepare, reserve, build order, but takes the sprite from the registers. It restores
// nothing afterwards, so callers must not count on reg_a0, reg_d4 or reg_d7 being kept.
void sprite_draw_with_bullets_zoom() { sprite_ops::regs_zoom<SpriteCategory::bullets>(); }
void sprite_warning_take_entry() { sprite_ops::take_entry<SpriteCategory::warning>(); }
void entity_draw_with_warning() { sprite_ops::entity<SpriteCategory::warning>(); }
void sprite_draw_with_warning_keep() { sprite_ops::regs_keep<SpriteCategory::warning>(); }
void sprite_score_take_entry() { sprite_ops::take_entry<SpriteCategory::score>(); }
void sprite_draw_with_score() { sprite_ops::regs<SpriteCategory::score>(); }
void sprite_draw_with_score_keep() { sprite_ops::regs_keep<SpriteCategory::score>(); }
void sprite_laser_trail_take_entry() { sprite_ops::take_entry<SpriteCategory::laser_trail>(); }
void sprite_draw_with_laser_trail_keep() { sprite_ops::regs_keep<SpriteCategory::laser_trail>(); }
void sprite_last_boss_take_entry() { sprite_ops::take_entry<SpriteCategory::last_boss>(); }
void sprite_draw_with_last_boss_keep() { sprite_ops::regs_keep<SpriteCategory::last_boss>(); }
void sprite_bombs_take_entry() { sprite_ops::take_entry<SpriteCategory::bombs>(); }
void entity_draw_with_bombs() { sprite_ops::entity<SpriteCategory::bombs>(); }
void entity_draw_with_bombs_keep() { sprite_ops::entity_keep<SpriteCategory::bombs>(); }
void sprite_draw_with_bombs_keep() { sprite_ops::regs_keep<SpriteCategory::bombs>(); }
void sprite_ship_select_take_entry() { sprite_ops::take_entry<SpriteCategory::ship_select>(); }
void sprite_draw_with_ship_select_keep() { sprite_ops::regs_keep<SpriteCategory::ship_select>(); }
void sprite_maximum_take_entry() { sprite_ops::take_entry<SpriteCategory::maximum>(); }
void sprite_draw_with_maximum() { sprite_ops::regs<SpriteCategory::maximum>(); }
void sprite_hyper_ready_take_entry() { sprite_ops::take_entry<SpriteCategory::hyper_ready>(); }
void sprite_draw_with_hyper_ready() { sprite_ops::regs<SpriteCategory::hyper_ready>(); }
void sprite_hyper_display_take_entry() { sprite_ops::take_entry<SpriteCategory::hyper_display>(); }
void sprite_draw_with_hyper_display() { sprite_ops::regs<SpriteCategory::hyper_display>(); }
void sprite_draw_with_hyper_display_keep() { sprite_ops::regs_keep<SpriteCategory::hyper_display>(); }
