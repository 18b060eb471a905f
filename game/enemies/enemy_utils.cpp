/*
 * Shared helpers for enemy kinds, working on the slot in reg_a5 and the entity in reg_a6. One
 * group picks a routine or number by the entity's draw layer, with the layer clamped in one place.
 * Another handles hits: enemy_hit_flash_step turns hit bits into score and palette changes, and
 * ground_tank_damage_step builds on it. The blast helpers pass a kind in reg_d0 to explosion_spawn
 * and fill in the record it leaves in reg_a0. The rest set up entities, animate tank treads and
 * count down timers.
 */
#include "game/enemies/enemy_utils.hpp"

#include "game/bosses/boss_slots.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_local.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/tables/table_checks.hpp"

// The links ship their placeholders; the boot's link stores fill them.
constinit std::array<std::uint16_t, DRAW_BY_LAYER_WORDS> entity_draw_by_layer_routines = slot_placeholders_stamp(
    slot_placeholders_stamp(std::array<std::uint16_t, DRAW_BY_LAYER_WORDS>{}, {0, 4, DRAW_LAYERS}),
    {DRAW_BY_LAYER_KEEP_AT, 4, DRAW_LAYERS});
constinit std::array<std::uint16_t, DRAW_BY_LAYER_WORDS> sprite_draw_by_layer_routines = slot_placeholders_stamp(
    slot_placeholders_stamp(std::array<std::uint16_t, DRAW_BY_LAYER_WORDS>{}, {0, 4, DRAW_LAYERS}),
    {DRAW_BY_LAYER_KEEP_AT, 4, DRAW_LAYERS});
// Two words per layer, because each link is a 32-bit value.
constinit std::array<std::uint16_t, 2 * DRAW_LAYERS> D_0025AE50 =
    slot_placeholders_stamp(std::array<std::uint16_t, 2 * DRAW_LAYERS>{}, {0, 4, DRAW_LAYERS});

const std::array<std::int16_t, DRAW_LAYERS> D_0025AEA8{0, 0, 4, 8, 12, 16};
const std::array<std::int16_t, DRAW_LAYERS> D_0025AEB8{0, 0, 4, 8, 12, 16};
// One step of 4 above D_0025AEB8 for the same layer, capped at 16: layer 3 gives 12 here and 8
// there.
const std::array<std::int16_t, DRAW_LAYERS> D_0025AEC8{4, 4, 8, 12, 16, 16};

namespace {

constexpr std::size_t SLOT_SEEN = 23;  // the helicopter has been on the field

// Each link takes four bytes, so layer 3 reads at byte offset 12. The link is a packed address and
// must be decoded before the call.
Routine layer_routine(const std::array<std::uint16_t, DRAW_BY_LAYER_WORDS>& table) {
    const std::uint32_t link = arcade_long_read(table.data(), 4 * enemy_draw_layer_index());
    return reinterpret_cast<Routine>(pc_arcade_address_decode(link));
}

}  // namespace

// The path's draw-layer command can store any byte as the layer. Clamping to the last layer keeps
// the table reads in range.
std::size_t enemy_draw_layer_index() {
    const std::uint8_t layer = arcade_byte_read(reg_a6, ENTITY_LAYER);
    return layer < DRAW_LAYERS ? layer : DRAW_LAYERS - 1;
}

void enemy_variant_offset_a_get() { call_routine(layer_routine(entity_draw_by_layer_routines)); }

void enemy_variant_offset_b_get() {
    call_routine(reinterpret_cast<Routine>(
        pc_arcade_address_decode(arcade_long_read(D_0025AE50.data(), 4 * enemy_draw_layer_index()))));
}

void enemy_variant_offset_c_get() { call_routine(layer_routine(sprite_draw_by_layer_routines)); }

// Returns the code in reg_d1 and its double in reg_d0: layer 3 gives 8 and 16.
void enemy_variant_word_get() {
    const auto code = static_cast<std::uint16_t>(D_0025AEA8[enemy_draw_layer_index()]);
    reg_set_w(reg_d1, code);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(code * 2));
}

void enemy_variant_timer_a_set() {
    arcade_word_write(reg_a0, 30, static_cast<std::uint16_t>(D_0025AEB8[enemy_draw_layer_index()]));
}

void enemy_variant_timer_b_set() {
    arcade_word_write(reg_a0, 30, static_cast<std::uint16_t>(D_0025AEC8[enemy_draw_layer_index()]));
}

// Packs the entity's own byte above its layer byte, here without the clamp: own 2 and layer 3 give
// 0x0203.
void enemy_variant_get() {
    const auto word = static_cast<std::uint16_t>(arcade_byte_read(reg_a6, ENTITY_LAYER) |
                                                 (arcade_byte_read(reg_a6, ENTITY_OWN) << 8));
    reg_set_w(reg_d2, word);
}

void boss_level_get_from_58() {
    reg_d0 = 88;
    boss_level_get();
}

void boss_level_get_from_78() {
    reg_d0 = 120;
    boss_level_get();
    // Replaces whatever boss_level_get left in reg_d0.
    reg_d0 = 4;
}

void enemy_switch_target_player() {
    arcade_byte_write(reg_a5, SLOT_TARGET, static_cast<std::uint8_t>(arcade_byte_read(reg_a5, SLOT_TARGET) ^ 1));
}

// Lets a helicopter start outside the field and removes it once it leaves after having been
// inside. cond_flag is 1 on return only when it was removed.
void heli_bounds_check() {
    entity_check_bounds();
    if (cond_flag == 0) {
        arcade_byte_write(reg_a5, SLOT_SEEN, 1);
        return;
    }
    if (arcade_byte_read(reg_a5, SLOT_SEEN) != 0) {
        enemy_remove();
        cond_flag = 1;
        return;
    }
    // Not seen yet, so the out-of-field result is hidden from the caller.
    cond_flag = 0;
}

void enemy_hitbox_debug_draw() {}

// Returns true when a hit has taken hp below zero; hp 0 still lives. credit is written only on a
// hit, and the palette byte is left alone on destruction.
bool enemy_hit_flash_step(std::uint8_t* palette, std::uint8_t normal, std::uint8_t flash, std::uint16_t blink_below,
                          std::uint32_t& credit) {
    constexpr std::uint16_t HIT_BITS = 0x5C00;
    constexpr std::uint8_t BLINK_PALETTE = 25;
    EnemyEntity& body = *reinterpret_cast<EnemyEntity*>(reg_a6);
    if ((body.flags & HIT_BITS) == 0) {
        // Without a hit the palette is rewritten every call, which also ends an earlier flash. At
        // low hp the blink palette shows while the counter is 0.
        const bool blink = static_cast<std::uint16_t>(body.hp) <= blink_below && g_damage_blink_counter == 0;
        arcade_byte_write(palette, 0, blink ? BLINK_PALETTE : normal);
        return false;
    }
    // Taken before the bits are cleared, and they are cleared so that one hit does not score again
    // next frame. Flags 0x5401 give credit 0x54 and leave 0x0001.
    credit = (body.flags >> 8) & 0x5C;
    body.flags = static_cast<std::uint16_t>(body.flags & ~HIT_BITS);
    reg_d1 = credit;
    score_add_no_chain();
    if (body.hp < 0) return true;
    const std::uint8_t current = arcade_byte_read(palette, 0);
    // The flash mask is meant for the normal palette, so a blinking body starts from that: normal
    // 4 and mask 3 give 7, where 25 would give 26. A second hit in a row flips 7 back to 4.
    const std::uint8_t base = current == BLINK_PALETTE ? normal : current;
    arcade_byte_write(palette, 0, static_cast<std::uint8_t>(base ^ flash));
    return false;
}

void installation_random_blast(std::int16_t y, std::int16_t x, const std::array<std::uint8_t, 8>& kinds, bool wide) {
    // Each draw replaces reg_d0, so it must be used before the next one. Reordering the draws also
    // changes which random numbers go where.
    rng_next_unsigned();
    if (reg_b(reg_d0) >= 128) sfx_explosion_air_large(); else sfx_explosion_air_medium();
    rng_next_unsigned();
    reg_set_w(reg_d0, kinds[reg_b(reg_d0) & 7]);
    explosion_spawn();
    auto& blast = *reinterpret_cast<Explosion*>(reg_a0);
    blast.y = y;
    blast.x = x;
    blast.draw_code = 16;
    blast.debris = 0;
    blast.debris_variant = 0x0800;
    rng_next_0_to_3();
    arcade_byte_write(&blast, 27, static_cast<std::uint8_t>(reg_d0 + 3));
    rng_next_unsigned();
    arcade_byte_write(&blast, 26, static_cast<std::uint8_t>(reg_d0));
    rng_next_word();
    const auto w1 = static_cast<std::int16_t>(reg_d0);
    rng_next_word();
    const auto w2 = static_cast<std::int16_t>(reg_d0);
    // The offset is 1.5 * w1 - 0x0800 by 0.5 * w2, or 1.75 and 0.75 times when wide. With both
    // words 0x0400 that is -0x0200 by 0x0200, or wide -0x0100 by 0x0300.
    const int quarter_y = wide ? w1 >> 2 : 0, quarter_x = wide ? w2 >> 2 : 0;
    blast.start_offset = arcade_long_make(effect_pair(static_cast<std::int16_t>(w1 + (w1 >> 1) + quarter_y - 0x0800),
                                                      static_cast<std::int16_t>((w2 >> 1) + quarter_x)));
}

// The template holds 28 words for the entities, directly followed by the animation list that the
// slot's cursor is set to. The state block is 15 words, passed as its last index, 14.
void ground_tank_init(const std::uint16_t* entities, const std::uint16_t* state) {
    constexpr std::size_t anim_list_at = 2 * 14, last_state_word = 14;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entities));
    enemy_init_entities();
    arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor, pc_arcade_address_encode(entities + anim_list_at));
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state));
    reg_set_w(reg_d0, last_state_word);
    enemy_set_task_state();
}

// The slot holds the normal palette and the flash mask; the body's palette byte is the one
// changed. On destruction the callback gets the credit and the listed animations are not spawned.
bool ground_tank_damage_step(std::uint16_t blink_below, void (*destroyed)(std::uint32_t credit)) {
    constexpr std::size_t normal_at = 29, flash_at = 28;
    std::uint32_t credit = 0;
    if (enemy_hit_flash_step(reg_a6 + 28, arcade_byte_read(reg_a5, normal_at), arcade_byte_read(reg_a5, flash_at),
                             blink_below, credit)) {
        destroyed(credit);
        return true;
    }
    enemy_anims_spawn_listed();
    return false;
}

// Returns the new tread frame offset (0, 4, 8 or 12), or -1 when the treads do not change. The
// tread entity must directly follow the body in memory.
int ground_tank_treads(std::int16_t rest_dy, int bob_sign, std::size_t bob_at) {
    constexpr std::size_t count_at = 7, interval_at = 6, index_at = 8;
    auto& body = *reinterpret_cast<EnemyEntity*>(reg_a6);
    std::uint8_t* const tread = reg_a6 + sizeof(EnemyEntity);
    body.sprite_dy = rest_dy;
    const std::uint8_t motion = arcade_byte_read(reg_a6, ENTITY_DIRECTION);
    if (motion >= 0x40) return -1;
    // Adding 0x20 flips bit 0x40 every second moving call, so the body sits at rest height for two
    // calls and 64 units off it for two.
    const auto bob = static_cast<std::uint16_t>(arcade_word_read(tread, bob_at) + 0x20);
    arcade_word_write(tread, bob_at, bob);
    body.sprite_dy = static_cast<std::int16_t>(body.sprite_dy + bob_sign * (bob & 0x40));
    const std::uint8_t count = arcade_byte_read(tread, count_at);
    if (count != 0) {
        arcade_byte_write(tread, count_at, static_cast<std::uint8_t>(count - 1));
        return -1;
    }
    // An interval of 3 gives one tread step every four moving calls.
    arcade_byte_write(tread, count_at, arcade_byte_read(tread, interval_at));
    const std::uint16_t index = arcade_word_read(tread, index_at);
    // Adding 12 modulo 16 is a step back by 4, so direction 0 runs 0, 4, 8, 12 and the other
    // directions run the cycle in reverse.
    const auto next = static_cast<std::uint16_t>((motion == 0 ? index + 4 : index + 12) & 12);
    arcade_word_write(tread, index_at, next);
    return next;
}

void ground_tank_blast(std::uint16_t kind, std::uint8_t debris, std::uint16_t parameter, std::uint32_t offset) {
    const auto& body = *reinterpret_cast<const EnemyEntity*>(reg_a6);
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& blast = *reinterpret_cast<Explosion*>(reg_a0);
    blast.y = body.y;
    blast.x = body.x;
    blast.ground = 1;
    blast.draw_code = 16;
    blast.debris = debris;
    blast.debris_variant = parameter;
    blast.start_offset = arcade_long_make(offset);
}

// Does not reload: a byte of 3 gives false three times, then true on every call until the caller
// sets it again.
bool countdown_byte_due(std::uint8_t* record, std::size_t offset) {
    const std::uint8_t v = arcade_byte_read(record, offset);
    if (v == 0) return true;
    arcade_byte_write(record, offset, static_cast<std::uint8_t>(v - 1));
    return false;
}

void enemy_entities_and_state(const std::uint16_t* entity_template, const std::uint16_t* state,
                              std::size_t state_words) {
    std::uint8_t* const entity = reg_a6;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entity_template));
    enemy_init_entities();
    // Put back so that the caller still has its first entity in reg_a6 after the set-up.
    reg_a6 = entity;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state));
    // Passed as the count less one, so state_words must be at least 1; zero would wrap to 0xFFFF.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(state_words - 1));
    enemy_set_task_state();
}
