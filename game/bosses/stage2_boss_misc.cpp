// The stage-2 boss's small kinds: the ripples under its lower part (77), the blast a fused bullet
// leaves (53), and the shoulder bullet, spread bullet and cannon shell (50 to 52), which only
// attacks that no mode starts would send.
#include <cstdint>

#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage2_boss_local.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/random.hpp"
#include "platform/host/arcade_address.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"

using namespace stage2_boss;

namespace {

// Slot state words: the request's position pair and motion word (0-2), the cannon shell's
// second reload (3), then the kind's own: seen on the field, frame reload and countdown, frame
// offset, blast reload and countdown, and the spread bullet's frame list link (two words).
enum SmallWord : std::size_t {
    ST_Y, ST_X, ST_MOTION, ST_SECOND, ST_SEEN, ST_FRAME_RELOAD, ST_FRAME_COUNT, ST_FRAME, ST_BLAST_RELOAD, ST_BLAST_COUNT,
    ST_LIST
};

std::uint16_t& state(std::size_t i) { return slot().state[i]; }
EnemyEntity& self() { return entity(0); }

constexpr std::uint16_t bullet_template[14] = {0x8001, static_cast<std::uint16_t>(-1024), static_cast<std::uint16_t>(-512),
                                               0, 0x01B8, 0x0410, 0x0400, 0x0400, 0x0200, 0x0200, 0x7FFF, 0, arcade_byte_pair(26, 0), 0};
constexpr std::uint16_t spread_template[14] = {0x8001, static_cast<std::uint16_t>(-512), static_cast<std::uint16_t>(-512),
                                               0, 0, 0x0210, 0x0200, 0x0200, 0x0100, 0x0100, 0x7FFF, 0, arcade_byte_pair(26, 0), 0};
constexpr std::uint16_t shell_template[14] = {0x8000, static_cast<std::uint16_t>(-1024), static_cast<std::uint16_t>(-512),
                                              0, 0x01B8, 0x0410, 0x0400, 0x0400, 0x0200, 0x0200, 0x7FFF, 0, arcade_byte_pair(26, 0), 0};
constexpr std::uint16_t bomb_template[14] = {0xA001, static_cast<std::uint16_t>(-1024), static_cast<std::uint16_t>(-512),
                                             0, 0x01B8, 0x0410, 0x0400, 0x0400, 0x0200, 0x0200, 0x7FFF, 0, arcade_byte_pair(26, 0), 0};
constexpr std::uint16_t ripple_template[14] = {0x8000, static_cast<std::uint16_t>(-1024), static_cast<std::uint16_t>(-512),
                                               0, 0x01B8, 0x0410, 0x0400, 0x0400, 0x0200, 0x0200, 0x7FFF, 0, arcade_byte_pair(26, 0), 0};

void small_start(const std::uint16_t* entity_template) {
    const Kept kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entity_template));
    enemy_init_entities();
    kept.restore();
    self().y = static_cast<std::int16_t>(state(ST_Y));
    self().x = static_cast<std::int16_t>(state(ST_X));
    state(ST_SEEN) = 0;
}

void motion_from_request() { arcade_word_write(&self(), ENTITY_DIRECTION, arcade_word_read(slot().state, 2 * ST_MOTION)); }

// On the field the seen flag is set; off it, the object goes once it has been seen. true: gone.
bool left_the_field() {
    {
        const Kept kept;
        entity_check_bounds();
        if (cond_flag == 0) {
            state(ST_SEEN) = 1;
            return false;
        }
    }
    if (state(ST_SEEN) == 0) return false;
    const Kept kept;
    enemy_remove();
    return true;
}

void move() {
    const Kept kept;
    entity_velocity();
}

void absorb_hits() {
    entity_flag_byte_set(&self(), static_cast<std::uint8_t>(entity_flag_byte(&self()) & 0xA3));
    self().hp = 0x7FFF;
}

void blast_here(std::uint16_t kind) { explosion_at(kind, pair_of(self()), 0, 16, -1); }

}  // namespace

// ---- 77: ripple ----

void stage2_boss_ripple_first() { enemy_set_entity_count(0); }
void stage2_boss_ripple_start() {
    small_start(ripple_template);
    state(ST_FRAME_RELOAD) = 2;
    state(ST_FRAME_COUNT) = 2;
    state(ST_FRAME) = 0;
}
void stage2_boss_ripple() {
    if (left_the_field()) return;
    move();
    {
        const Kept kept;
        entity_follow_scroll();
    }
    if (tick(state(ST_FRAME_COUNT), state(ST_FRAME_RELOAD))) state(ST_FRAME) = static_cast<std::uint16_t>(state(ST_FRAME) + 4);
    if (state(ST_FRAME) >= 32) {
        const Kept kept;
        enemy_remove();
        return;
    }
    const Kept kept;
    reg_d1 = coord_pair_sub(pair_of(self()), 0x05FF0400u);
    reg_d2 = arcade_long_get(ripple_table[state(ST_FRAME) / 4]);
    reg_d3 = 0x0620;
    reg_d4 = 23;
    sprite_draw_layer1();
}

// ---- 53: the blast of a fused bullet ----

void stage2_boss_dropped_bomb_first() { enemy_set_entity_count(0); }
void stage2_boss_dropped_bomb_start() {
    small_start(bomb_template);
    motion_from_request();
    {
        const Kept kept;
        direction_to_target_player();
        if (cond_flag == 0) direction_set(self(), static_cast<std::uint8_t>(reg_d1));
    }
    state(ST_FRAME_RELOAD) = 2;
}
void stage2_boss_dropped_bomb() {
    blast_here(3);
    const Kept kept;
    enemy_remove();
}

// ---- 50: shoulder bullet ----

void stage2_boss_shoulder_bullet_first() { enemy_set_entity_count(0); }
void stage2_boss_shoulder_bullet_start() {
    small_start(bullet_template);
    motion_from_request();
}
void stage2_boss_shoulder_bullet() {
    absorb_hits();
    if (left_the_field()) return;
    move();
    // Its pictures by direction come from a table this program leaves empty: a code of 0 shows
    // nothing.
    const std::uint8_t direction = direction_of(self());
    const std::uint8_t code = shoulder_bullet_buffer[(direction & 63) / 4];
    if (code == 0) return;
    const Kept kept;
    reg_d1 = coord_pair_sub(pair_of(self()), 0x07FF0400u);
    reg_d2 = code;
    reg_d3 = 0x0820;
    reg_d4 = direction <= 32 ? 26 : 90;
    sprite_draw_layer5();
}

// ---- 51: spread bullet ----

void stage2_boss_spread_bullet_first() { enemy_set_entity_count(0); }
void stage2_boss_spread_bullet_start() {
    small_start(spread_template);
    motion_from_request();
    // Its four-frame list is the enemy bullets' look for its direction rounded to an even
    // 64-step direction: the look's byte offset into the look lists, then the list's link.
    const std::size_t look = ((direction_of(self()) + 2u) >> 2 & 0x3Eu) / 2;
    const std::size_t at = D_0024EC80[4 * look] / 4u;
    const std::uint32_t link = at < D_0024EBC0.size() ? arcade_long_get(D_0024EBC0[at]) : 0;
    arcade_long_write(slot().state, 2 * ST_LIST, link);
    state(ST_FRAME_RELOAD) = 2;
    state(ST_FRAME_COUNT) = 2;
    state(ST_FRAME) = 0;
}
// It moves along its 256-step direction, leaves past the far edges, shows the next of the four
// frames of its list every third frame (a list link of 0 leaves the template's picture) and
// draws with the enemy bullets.
void stage2_boss_spread_bullet() {
    absorb_hits();
    {
        const Kept kept;
        entity_advance256();
    }
    if (static_cast<std::uint16_t>(self().y) > 0x7000 || static_cast<std::uint16_t>(self().x) > 0x3800) {
        const Kept kept;
        enemy_remove();
        return;
    }
    if (tick(state(ST_FRAME_COUNT), state(ST_FRAME_RELOAD))) state(ST_FRAME) = static_cast<std::uint16_t>((state(ST_FRAME) + 4) & 12);
    const std::uint32_t link = arcade_long_read(slot().state, 2 * ST_LIST);
    if (link != 0) {
        const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(link));
        arcade_long_write(&self(), 10, arcade_long_read(list, state(ST_FRAME)));
    }
    const Kept kept;
    entity_draw_with_bullets();
}

// ---- 52: cannon shell ----

void stage2_boss_cannon_shell_first() { enemy_set_entity_count(0); }
void stage2_boss_cannon_shell_start() {
    small_start(shell_template);
    motion_from_request();
    direction_set(self(), static_cast<std::uint8_t>(direction_of(self()) & 63));
    state(ST_BLAST_RELOAD) = 4;
    state(ST_BLAST_COUNT) = 4;
    state(ST_FRAME_RELOAD) = 2;
    state(ST_FRAME_COUNT) = 2;
    state(ST_FRAME) = 0;
}
void stage2_boss_cannon_shell() {
    if (left_the_field()) return;
    move();
    if (tick(state(ST_BLAST_COUNT), state(ST_BLAST_RELOAD))) blast_here(6);
    if (tick(state(ST_FRAME_COUNT), state(ST_FRAME_RELOAD))) state(ST_FRAME) ^= 1;
    const ArcadeLong code = cannon_shell_table[state(ST_FRAME) & 1];
    arcade_long_write(&self(), 10, arcade_long_get(code));
    const Kept kept;
    entity_draw_layer5();
}

std::uint8_t stage2_boss::random_bit() {
    const Kept kept;
    rng_next_bit();
    return static_cast<std::uint8_t>(reg_d0 & 1);
}

std::uint8_t stage2_boss::random_masked() {
    const Kept kept;
    rng_next_masked();
    return static_cast<std::uint8_t>(reg_d0);
}

std::int16_t stage2_boss::random_word() {
    const Kept kept;
    rng_next_word();
    return static_cast<std::int16_t>(reg_d0);
}

std::uint8_t stage2_boss::random_unsigned() {
    const Kept kept;
    rng_next_unsigned();
    return static_cast<std::uint8_t>(reg_d0);
}
