/*
 * Runs two families of objects that give something up when destroyed. The carriers are armed
 * bodies with a turret; item_carrier does the frame work for both start routines and picks the
 * drop by the slot's kind. The containers move with the scroll, one shown only near a player or
 * during a bomb, the other not drawn, and release the pickup kind stored in their slot at the
 * start. On a kill, score and drop come before enemy_remove, while slot and body can still be
 * read.
 */
#include "game/enemies/carriers.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/midsize_frame.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace {

// These casts let negative numbers stand in the braced tables, where a narrowing conversion would
// not compile.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }
constexpr std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }

// carrier_state_bytes is laid into the slot from +22 on, so its fifth byte, 64, is C_FIRE_COUNT at
// +26. An offset and its place in the table must change together.
constexpr std::size_t C_FIRE_COUNT = 26, C_SHOTS = 27, C_SHOTS_RELOAD = 28, C_TURN = 29, C_TURN_RELOAD = 30,
                      C_CODE = 32, C_DIR = 36;
constexpr std::uint8_t carrier_state_bytes[2 * CARRIER_STATE_WORDS] = {
    0, 0,        // spare, seen
    0, 0,        // base palette, flash
    64, 2, 2,    // fire countdown; shot counter, reload
    1, 1, 0,     // turn countdown, reload; spare
    0, 0, 0, 0,  // turret sprite code
    0};          // turret direction

}  // namespace

const std::array<std::uint16_t, CARRIER_STATE_WORDS> carrier_start_common_table = mid_state_words(carrier_state_bytes);

namespace {

// Body (sprite code 0x1935) and second box, then the damage-animation list, unknown to this program:
// only its end mark.
constexpr std::uint16_t carrier_entities[2 * 14 + 1] = {
    0xA000, N(-0x0E00), N(-0x0700), 0, 0x1935, 0, 0,      0x0E00, 0x0400, 0x0400, 1792, 0, 0, 0,
    0xA000, 0,          0,          0, 0,      0, 0x0C00, 0,      0x0600, 0x0600, 1792, 0, 0, 0,
    0xFFFF};
constexpr std::size_t CARRIER_TEMPLATE_WORDS = 2 * 14;
constexpr MidPalettes item_carrier_start_table{{{15, 16}, {15, 16}, {15, 16}, {14, 17}, {14, 17}}};
constexpr MidPalettes bomb_carrier_start_table{{{18, 13}, {14, 17}, {14, 17}, {13, 18}, {13, 18}}};
const MidKind carrier_kind{{MidWindowKind::bounds_wide, 0, 0, false, 0, 0}, 447, true};
constexpr CoordPair TURRET_POINT = mid_pair(-0x0700, 0);
constexpr std::array<MidBlast, 3> carrier_blasts{{
    {5, 0x0200, 0x0200, 0, 0, 0, 0, 0x400, false},
    {12, -0x0A00, 0, 0, 0, 0, 0, 0, false},
    {132, -0x1200, -0x0200, 0, 0, 0, 0, 0, false},
}};

void carrier_start(const MidPalettes& palettes) {
    if (!mid_start(carrier_entities, CARRIER_TEMPLATE_WORDS, carrier_start_common_table.data(),
                   CARRIER_STATE_WORDS - 1))
        return;
    mid_turret_aim_start(reg_a5, C_CODE, C_DIR, TURRET_POINT, g_direction_sprites_d);
    // Must follow mid_start, which loads the 64. A higher g_rank_4_16 brings the first shot
    // earlier: at 16 the count becomes 48.
    mid_byte_set(C_FIRE_COUNT, B(mid_byte(C_FIRE_COUNT) - g_rank_4_16));
    mid_palettes_set(palettes);
}

void item_drop() {
    // Both carriers share item_carrier, so the kind in the slot is what tells them apart here.
    const bool bomb = arcade_byte_read(reg_a5, SLOT_KIND) == 134;
    reg_d0 = bomb ? ITEM_BOMB : ITEM_POWER_UP;
    item_spawn();
    // g_two_player_game is 0 while both sides take part: each gets its power-up.
    if (!bomb && g_two_player_game == 0) {
        reg_d0 = ITEM_POWER_UP;
        item_spawn();
    }
}

// ---- Containers ----

constexpr std::size_t PICKUP_KIND = 24;
// The pickup kind x 4 is the word at +24 (its low byte first).
constexpr std::uint8_t bee_container_start_table_2_bytes[] = {0, 0, 4, 0, 0, 0};
constexpr auto bee_container_start_table_2 = mid_state_words(bee_container_start_table_2_bytes);
constexpr std::uint8_t star_container_start_table_2_bytes[] = {0, 0, 8, 0};
constexpr auto star_container_start_table_2 = mid_state_words(star_container_start_table_2_bytes);
// Present and not hittable; sprite 0x0BBD, palette 28.
constexpr std::uint16_t bee_container_start_table[14 + 1] = {
    0x8100, N(-0x0600), N(-0x0300), 0, 0x0BBD, 0, 0x0500, 0x0700, 0x0400, 0x0400, 10, 0, arcade_byte_pair(28, 0), 0, 0xFFFF};
// Present, hittable, no per-hit score; never drawn.
constexpr std::uint16_t star_container_start_table[14 + 1] = {
    0xA200, 0, 0, 0, 0, 0, 0x0500, 0x0500, 0x0200, 0x0200, 32, 0, 0, 0, 0xFFFF};
const MidWindow bee_window{MidWindowKind::range, -0x0400, 0x7000, true, -0x0C00, 0x4400};
const MidWindow star_window{MidWindowKind::range, -0x0400, 0x7000, false, 0, 0};

bool boss_defeated() { return (boss_present_b1() & 0x80) != 0; }

// The window without a path step: seen flag, removal once seen; false when removed.
bool container_window(const MidWindow& window) {
    // Outside the window but not yet seen still counts as present, so a container placed ahead of
    // the screen can scroll in.
    if (mid_window_inside(window)) {
        mid_byte_set(MID_SEEN, 1);
        return true;
    }
    if (mid_byte(MID_SEEN) == 0) return true;
    enemy_remove();
    return false;
}

// The shared head of both containers: false when the container has gone.
bool container_head(const MidWindow& window) {
    if (boss_defeated()) {
        enemy_remove();
        return false;
    }
    // entity_follow_scroll may move reg_a6, and the code after it reaches the body through that
    // register.
    std::uint8_t* const body = reg_a6;
    entity_follow_scroll();
    reg_a6 = body;
    return container_window(window);
}

// Hit bits cleared without a per-hit score; the credit of a kill (0 while it lives).
std::uint32_t container_hits() {
    EnemyEntity& b = mid_body();
    const std::uint32_t bits = (b.flags & MID_HIT_BITS) >> 8;
    b.flags = static_cast<std::uint16_t>(b.flags & ~MID_HIT_BITS);
    return bits;
}

void container_blast(std::uint16_t kind) {
    mid_blast({kind, 0, 0, 0, 0, 0, MID_NO_DEBRIS, 0, false}, true, MidPriority::layer_a);
}

// Shown while a bomb is live or a player in play is within 575 of it on the short axis.
bool bee_container_shown() {
    if (g_bomb_entities[0] != 0) return true;
    players_alive_mask();
    const std::uint32_t alive = reg_d0;
    const std::int16_t x = mid_body().x;
    const std::uint16_t* players[2] = {g_player1, g_player2};
    for (int side = 0; side < 2; ++side) {
        if ((alive & (1u << side)) == 0) continue;
        // The difference is held in an int, so it cannot overflow 16 bits. With the container at x
        // = 4096, a player at 4671 reveals it and one at 4672 does not.
        const int d = static_cast<std::int16_t>(players[side][2]) - x;
        if ((d < 0 ? -d : d) <= 575) return true;
    }
    return false;
}

}  // namespace

void item_carrier_first() { enemy_set_entity_count(1); }
void item_carrier_start() { carrier_start(item_carrier_start_table); }
void bomb_carrier_first() { enemy_set_entity_count(1); }
void bomb_carrier_start() { carrier_start(bomb_carrier_start_table); }

void item_carrier() {
    const MidStep step = mid_frame_begin(carrier_kind);
    if (step.status == MidFrame::gone) return;
    // A destroyed carrier keeps its slot until enemy_remove, which therefore comes last, after the
    // drop has read the kind.
    if (step.status == MidFrame::destroyed) {
        mid_kill_score(0x25, step.credit);
        item_drop();
        mid_blasts(carrier_blasts);
        sfx_explosion_air_medium();
        enemy_remove();
        return;
    }
    if (mid_turns_allowed() && mid_countdown(C_TURN)) {
        mid_byte_set(C_TURN, mid_byte(C_TURN_RELOAD));
        // The shot counter equals its reload between bursts, so the turret holds its direction
        // once a burst has begun.
        if (mid_byte(C_SHOTS) == mid_byte(C_SHOTS_RELOAD))
            mid_turret_turn(reg_a5, C_CODE, C_DIR, TURRET_POINT, g_direction_sprites_d);
    }
    if (mid_attack_allowed() && mid_countdown(C_FIRE_COUNT)) {
        // Six is the gap inside a burst. When mid_counter_step reports the burst complete, the
        // long pause replaces it: with g_rank_2_16 at 16, 80 - 16 = 64.
        mid_byte_set(C_FIRE_COUNT, 6);
        const std::uint8_t d = mid_byte(C_DIR);
        // The muzzle index rounds down, so directions 4 and 5 share entry 2, while the bullet is
        // given the exact direction.
        const CoordOffset& o = g_direction_offsets_500[(d & 0x3E) / 2];
        mid_fire(bullet_fire_fixed, 13, -1, d, coord_pair_add(TURRET_POINT, mid_pair(o.y, o.x)));
        if (mid_counter_step(C_SHOTS, C_SHOTS_RELOAD)) mid_byte_set(C_FIRE_COUNT, B(80 - g_rank_2_16));
    }
    entity_draw_layer5();
    // This is TURRET_POINT moved by (-0x0600, -0x0400): -0x0700 - 0x0600 = -0x0D00. A change of
    // the turret's place must be made in both.
    mid_sprite(sprite_draw_layer5, mid_pair(-0x0D00, -0x0400), arcade_long_read(reg_a5, C_CODE), 0x0620);
    if (g_stage != 2) mid_shadow(mid_pair(-0x1C00, 0x0400), 0x1936, 0x0820);
}

void bee_container_first() { enemy_set_entity_count(0); }

void bee_container_start() {
    if (!mid_start(bee_container_start_table, 14, bee_container_start_table_2.data(),
                   bee_container_start_table_2.size() - 1))
        return;
    // Must follow mid_start, which fills the slot with the table's 4. A body that arrives with a
    // nonzero ENTITY_OWN gets 64 instead, which is kind 16 times 4, and the byte is cleared after
    // use.
    if (arcade_byte_read(reg_a6, ENTITY_OWN) != 0) {
        arcade_word_write(reg_a5, PICKUP_KIND, 64);
        arcade_byte_write(reg_a6, ENTITY_OWN, 0);
    }
}

void bee_container() {
    if (!container_head(bee_window)) return;
    const std::uint32_t credit = container_hits();
    // Hit points of exactly 0 still count as alive: from the template's 10 it takes 11 points of
    // damage.
    if (mid_body().hp < 0) {
        mid_kill_score(0x01, credit);
        sfx_explosion_air_small();
        reg_d0 = arcade_word_read(reg_a5, PICKUP_KIND);
        reg_d2 = 0;
        enemy_variant_get();
#if EMBER_EDITION
        pickup_spawn_variant_here();
#else
        bee_pickup_spawn();
#endif
        container_blast(12);
        enemy_remove();
        return;
    }
    if (!bee_container_shown()) return;
    EnemyEntity& b = mid_body();
    // The 0x40 flag toggles on each shown frame, so the part below runs on every second one. There
    // the XOR swaps the sprite codes 0x0BBD and 0x0BBE. Hidden frames return earlier and leave
    // both as they are.
    b.flags = static_cast<std::uint16_t>(b.flags ^ 0x40);
    if ((b.flags & 0x40) == 0) return;
    arcade_long_write(reg_a6, 10, arcade_long_read(reg_a6, 10) ^ 3u);
    enemy_variant_offset_a_get();
}

void star_container_first() { enemy_set_entity_count(0); }

void star_container_start() {
    if (!mid_start(star_container_start_table, 14, star_container_start_table_2.data(),
                   star_container_start_table_2.size() - 1))
        return;
    if (g_stage == 1 && g_scroll_line <= 3) mid_body().flags = 0x8000;
}

void star_container() {
    if (!container_head(star_window)) return;
    if (g_stage == 1 && g_scroll_line >= 4) mid_body().flags = static_cast<std::uint16_t>(mid_body().flags | ENTITY_HITTABLE);
    const std::uint32_t credit = container_hits();
    if (mid_body().hp >= 0) return;
    mid_kill_score(0x01, credit);
    sfx_explosion_air_small();
    // Kind and variant are fetched for the spawn before enemy_remove gives up the slot.
    reg_d0 = arcade_word_read(reg_a5, PICKUP_KIND);
    reg_d2 = 0;
    enemy_variant_get();
    pickup_spawn_variant_here();
    container_blast(1);
    enemy_remove();
}
