// The once-a-frame bullet update: the walk over the live bullets within the search limit (star
// conversion, first frames, the cancel fade, the move and the field bounds, the sprite and the
// movement case), the two bullet sprite queues and the boss slowdown test.
#include "game/play/bullets.hpp"

#include <iterator>

#include "game/bosses/boss_state.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t D_00299770;
std::uint16_t g_bullet_queue_a_used;

namespace {

Routine g_pickup_spawn_override;
Routine g_spawn_request_override;

constexpr std::uint16_t FADE_FRAMES = 15;
constexpr std::uint32_t FADE_CODE = 591, FADE_CODE_SECOND = 575;

// Appends the bullet's sprite to a bullet queue whose fill is `used` bytes; a full queue drops it.
void emit_into(SpriteCategory queue, std::uint16_t& used, const std::uint8_t* b) {
    if (used / SPRITE_ENTRY_BYTES >= sprite_queue_room(queue)) return;
    SpriteEntry* e = sprite_queue_entries(queue) + used / SPRITE_ENTRY_BYTES;
    const CoordPair at = coord_pair_add(coord_pair_make(bw(b, BF_Y), bw(b, BF_X)),
                                        coord_pair_make(bw(b, BF_SPRITE_DY), bw(b, BF_SPRITE_DX)));
    const std::uint32_t words = coord_pair_sprite_words(at);
    e->position_long = static_cast<std::uint16_t>(words >> 16);
    e->position_short = static_cast<std::uint16_t>(words);
    e->code_high = bw(b, BF_CODE);
    e->code_low = bw(b, BF_CODE + 2);
    e->size = bw(b, BF_SIZE);
    e->attribute = bw(b, BF_ATTRIBUTE);
    used = static_cast<std::uint16_t>(used + SPRITE_ENTRY_BYTES);
}

std::uint16_t record_type_of(std::uint16_t type) {
#if !EMBER_EDITION
    if (type >= BULLET_IVORY_FIRST_TYPE) return 27;
#endif
    return type;
}

// A score star of kind reg_d0.w / 4 at the bullet; reg_d7 kept across the spawn.
void star_at_bullet() {
    g_bullet_spawn_saved_d7 = reg_d7;
#if EMBER_EDITION
    bullet_cancel_to_pickup();
#else
    bullets_call_pickup_spawn_here();
#endif
    reg_d7 = g_bullet_spawn_saved_d7;
}

bool stars_instead_of_bullets() {
    const std::uint16_t bomb = g_bomb_entities[0];
    return (g_boss_present & 0x8000u) != 0 || ((bomb & 0x8000u) != 0 && (bomb & 1u) == 0);
}

void first_frame(std::uint8_t* b) {
    reg_d1 = bb(b, BF_DIRECTION);
    reg_d0 = bb(b, BF_SPEED);
    bullet_velocity_from_dir256();
    bw_set(b, BF_VY, reg_w(reg_d2));
    bw_set(b, BF_VX, reg_w(reg_d3));
    const std::uint16_t type = record_type_of(bw(b, BF_FLAGS) & BULLET_TYPE_MASK);
    if (type >= bullet_move_routines.size()) routine_table_fatal("Bullet type past its table", type);
    call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_get(bullet_move_routines[type]))));
    D_00299762 = D_00299762 >= 2 ? 0 : static_cast<std::uint16_t>(D_00299762 + 1);
}

// The cancel look: the bullet drifts on at half its speed through 16 codes after its own look,
// then leaves the pickup its +60 names, if any.
void fade(std::uint8_t* b) {
    bw_set(b, BF_X, static_cast<std::uint16_t>(bw(b, BF_X) - reg_w(reg_d6) + bw(b, BF_VX)));
    bw_set(b, BF_Y, static_cast<std::uint16_t>(bw(b, BF_Y) + bw(b, BF_VY)));
    bullet_sprite_emit();
    std::uint16_t flags = bw(b, BF_FLAGS);
    if ((flags & BULLET_FADE_STARTED) == 0) {
        bw_set(b, BF_FLAGS, flags | BULLET_FADE_STARTED);
        const std::uint16_t type = record_type_of(flags & BULLET_TYPE_MASK);
        const auto* record = static_cast<const std::uint8_t*>(
            pc_arcade_address_decode(arcade_long_get(bullet_type_records[type])));
        const bool second_look = arcade_word_read(record - 2, 0) == 1;
        bl_set(b, BF_CODE, (second_look ? FADE_CODE_SECOND : FADE_CODE) + 1);
        bw_set(b, BF_SPRITE_DY, static_cast<std::uint16_t>(-1024));
        bw_set(b, BF_SPRITE_DX, static_cast<std::uint16_t>(-512));
        bw_set(b, BF_SIZE, 0x0410);
        bw_set(b, BF_LOOK_INDEX, FADE_FRAMES);
        bw_set(b, BF_VY, static_cast<std::uint16_t>(static_cast<std::int16_t>(bw(b, BF_VY)) >> 1));
        bw_set(b, BF_VX, static_cast<std::uint16_t>(static_cast<std::int16_t>(bw(b, BF_VX)) >> 1));
        return;
    }
    bl_set(b, BF_CODE, bl(b, BF_CODE) + 1);
    const std::uint16_t left = bw(b, BF_LOOK_INDEX);
    if (left != 0) {
        bw_set(b, BF_LOOK_INDEX, static_cast<std::uint16_t>(left - 1));
        return;
    }
    const auto kind = static_cast<std::int16_t>(bw(b, BF_PICKUP_KIND));
    if (kind >= 0) {
        reg_d0 = static_cast<std::uint16_t>(kind);
        star_at_bullet();
    }
    bullet_slot_reset();
}

// Returns false when the bullet's case ends the walk.
bool normal_frame(std::uint8_t* b) {
    const auto x = static_cast<std::uint16_t>(bw(b, BF_X) + bw(b, BF_VX) - reg_w(reg_d6));
    const auto y = static_cast<std::uint16_t>(bw(b, BF_Y) + bw(b, BF_VY));
    bw_set(b, BF_X, x);
    bw_set(b, BF_Y, y);
    if (x >= 0x3800 || y >= 0x7000) {
        bullet_slot_reset();
        return true;
    }
    bullet_sprite_emit();
    const std::uint32_t c = bl(b, BF_CASE);
    if (bullet_case_ends_walk(c)) return false;
    call_routine(bullet_case_routines[c]);
    return true;
}

}  // namespace

void bullets_update_loop() {
    const std::size_t limit = bullet_search_limit();
    reg_set_w(reg_d6, static_cast<std::uint16_t>(g_side_scroll_step));
    for (std::size_t i = 0; i < limit; ++i) {
        auto* b = reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[i]);
        const std::uint16_t flags = bw(b, BF_FLAGS);
        if ((flags & BULLET_LIVE) == 0) continue;
        reg_a6 = b;
        reg_set_w(reg_d7, static_cast<std::uint16_t>(limit - 1 - i));
        g_bullets_alive = static_cast<std::uint16_t>(g_bullets_alive + 1);
        if (stars_instead_of_bullets()) {
            reg_d0 = 0;
            star_at_bullet();
            bullet_slot_reset();
            continue;
        }
        // Flag bit 7, which the records of types 16-18, 20, 21 and 35 carry, sends no bullet to
        // the fade: those types run their own cases. The stage-2 boss relies on type 18's fuse
        // starting its blast (enemy kind 53), and a fade would end with whatever pickup the
        // record last held.
        if ((flags & BULLET_HIT_SHIP) != 0) {
            bullet_slot_reset();
        } else if ((flags & BULLET_FIRST_FRAME) != 0) {
            first_frame(b);
        } else if ((flags & BULLET_CANCELLED) != 0) {
            fade(b);
        } else if (!normal_frame(b)) {
            return;
        }
    }
}

namespace {

void boss_slowdown_test() {
    if (g_slowdown_setting == 0) return;
    const auto count = static_cast<std::uint16_t>((g_sprite_bullets_used + g_sprite_bullets2_used) / SPRITE_ENTRY_BYTES);
    reg_tmp = count;
    if ((boss_present_b1() & 0x02) == 0) return;
#if EMBER_EDITION
    const std::int16_t* table = g_loop == 0 ? bullets_update_table : bullets_update_table_2;
    if (g_stage >= std::size(bullets_update_table)) return;
    if (static_cast<std::int16_t>(count) < table[g_stage]) return;
    // This build's frame end counts a timer of 1 away without an extra field.
    g_slowdown_timer = 1;
    g_slowdown_setting |= 0x80;
#else
    if (g_loop == 0 || g_stage >= std::size(D_0024F330) || count <= D_0024F330[g_stage]) return;
    g_slowdown_timer = 2;
#endif
}

}  // namespace

void bullet_sprite_emit() { emit_into(SpriteCategory::bullets2, g_bullet_queue_a_used, reg_a6); }

void bullets_update() {
    bullets_cancel_update();
    g_bullets_alive = 0;
    g_bullet_queue_a_used = 0;
    D_00299770 = g_sprite_bullets_used;
    bullets_update_loop();
    g_sprite_bullets2_used = g_bullet_queue_a_used;
    g_sprite_bullets_used = D_00299770;
    reg_a4 = reinterpret_cast<std::uint8_t*>(sprite_queue_entries(SpriteCategory::bullets2)) + g_bullet_queue_a_used;
    boss_slowdown_test();
}

void bullet_velocity_from_dir256() { velocity_from_dir256(); }

void bullet_sprite_to_second_queue() {
    if (g_bullet_queue_a_used < SPRITE_ENTRY_BYTES) return;
    g_bullet_queue_a_used = static_cast<std::uint16_t>(g_bullet_queue_a_used - SPRITE_ENTRY_BYTES);
    const SpriteEntry moved = sprite_queue_entries(SpriteCategory::bullets2)[g_bullet_queue_a_used / SPRITE_ENTRY_BYTES];
    if (D_00299770 / SPRITE_ENTRY_BYTES >= sprite_queue_room(SpriteCategory::bullets)) return;
    sprite_queue_entries(SpriteCategory::bullets)[D_00299770 / SPRITE_ENTRY_BYTES] = moved;
    D_00299770 = static_cast<std::uint16_t>(D_00299770 + SPRITE_ENTRY_BYTES);
}

#if EMBER_EDITION
bool bullet_is_type_24() { return (arcade_word_read(reg_a6, 0) & BULLET_TYPE_MASK) == 0x24; }
void bullet_cancel_to_pickup() {
    if (bullet_is_type_24()) return;
    bullets_call_pickup_spawn_here();
}
#endif

void bullets_call_pickup_spawn_here() {
    call_routine(g_pickup_spawn_override != nullptr ? g_pickup_spawn_override : pickup_spawn_here);
}
void bullets_call_spawn_request_add() {
    call_routine(g_spawn_request_override != nullptr ? g_spawn_request_override : spawn_request_add);
}
void bullets_neighbour_calls_for_test(Routine pickup_spawn_here_routine, Routine spawn_request_add_routine) {
    g_pickup_spawn_override = pickup_spawn_here_routine;
    g_spawn_request_override = spawn_request_add_routine;
}
