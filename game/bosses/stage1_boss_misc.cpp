// The kinds of the stage-1 boss's set: the shell that bursts into three rings of bullets (kind
// 30), the entrance piece that drifts in ahead of the boss (kind 36) and the two breakable
// bullets (kinds 15 and 31), which no spawn list or routine of the game requests.
#include "game/bosses/stage1_boss.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/bosses/breakable_bullets.hpp"
#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

using namespace stage1_boss;

namespace {

// Runs four small kinds that live beside the boss, each as a routine that sets the entity count, a
// start that copies a template into the entities and fills the state words, and a step that moves,
// animates, draws and in the end removes the entity. The routines share nothing but the slot's
// state words and the registers, so the start must have run before the step reads its timers.
// Helpers here put reg_a5 and reg_a6 back after framework calls, because own() and self() read
// those registers afresh on every use. The shell and both bullets also watch the boss's beaten bit
// and end themselves once it is set.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
constexpr std::uint8_t BOSS_BEATEN = 0x40;  // in g_boss_present's byte 1

// Slot state words of the kinds (from the request's state words, then their own).
constexpr std::size_t START_LONG = 0, START_SHORT = 1, START_MOTION = 2, ADJUSTMENT = 3, SPREAD_WORD = 5;
constexpr std::size_t FRAME_TIMER = 6, FRAME_OFFSET = 7, SLOW_TIMER = 8;  // timers: reload high, count low
constexpr std::size_t PIECE_WAIT = 9, PIECE_PHASE = 10;
// Takes words 11 and 12, so FRAME_LIMIT starts at 13. The long accessors want a byte offset, hence
// the 2 * at each use.
constexpr std::size_t FRAME_TABLE = 11;  // ArcadeLong, two words
constexpr std::size_t FRAME_LIMIT = 13;  // ArcadeLong, two words

EnemySlot& own() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
EnemyEntity& self(std::size_t i = 0) { return reinterpret_cast<EnemyEntity*>(reg_a6)[i]; }
std::uint16_t& state(std::size_t w) { return own().state[w]; }
std::uint8_t* address(const void* p) { return reinterpret_cast<std::uint8_t*>(const_cast<void*>(p)); }

// A countdown kept as reload (high byte) and count (low byte) of one word.
bool timer_step(std::uint16_t& timer) {
    // A reload of r makes the timer act every r + 1 calls. 0x0200 acts at once, becomes 0x0202 and
    // then acts on every third call; 0x0101 first acts on the second call; 0 acts on every call.
    const auto reload = static_cast<std::uint8_t>(timer >> 8), count = static_cast<std::uint8_t>(timer);
    if (count == 0) {
        timer = static_cast<std::uint16_t>(reload << 8 | reload);
        return true;
    }
    timer = static_cast<std::uint16_t>(reload << 8 | (count - 1));
    return false;
}

void init_entities(const void* templates) {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    reg_a0 = address(templates);
    enemy_init_entities();
    reg_a5 = a5;
    reg_a6 = a6;
}
// A motion word: direction in the low byte, speed in the high byte.
void motion_set(EnemyEntity& e, std::uint16_t motion) {
    arcade_byte_write(&e, ENTITY_DIRECTION, static_cast<std::uint8_t>(motion));
    arcade_byte_write(&e, ENTITY_SPEED, static_cast<std::uint8_t>(motion >> 8));
}
// Call it after init_entities, so that the requested position and motion are laid over the
// template's.
void take_start_values() {
    self().y = static_cast<std::int16_t>(state(START_LONG));
    self().x = static_cast<std::int16_t>(state(START_SHORT));
    motion_set(self(), state(START_MOTION));
}
bool boss_beaten() { return (boss_present_b1() & BOSS_BEATEN) != 0; }

// One explosion at the entity with its speed byte, direction x 4 and the draw priority.
void burst_explosion(std::uint16_t kind, std::uint16_t priority) {
    EnemyEntity& e = self();
    // The direction x 4 is cut to a byte: 63 gives 252, and 64 would come round to 0.
    const std::uint8_t speed = arcade_byte_read(&e, ENTITY_SPEED), direction = arcade_byte_read(&e, ENTITY_DIRECTION);
    std::uint8_t* const a6 = reg_a6;
    explosion_at(kind, pair_of(e), priority, speed, static_cast<std::uint8_t>(direction * 4), 0, 0);
    reg_a6 = a6;
}

// Puts back reg_a5 but not reg_a6, so self() must not be used afterwards; callers return straight
// away.
void remove_self() {
    std::uint8_t* const a5 = reg_a5;
    enemy_remove();
    reg_a5 = a5;
}

// Draws a sprite from registers through `call`.
void sprite_at(Routine call, CoordPair at, std::uint32_t code, std::uint16_t size, std::uint16_t palette) {
    // The draw routines take position, code, size and palette in reg_d1 to reg_d4. Restoring both
    // address registers lets a step draw twice and still read its state in between.
    reg_d1 = at;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = palette;
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    call_routine(call);
    reg_a5 = a5;
    reg_a6 = a6;
}

// ---- The shell ----

struct Ring {
    // The bullet type of the ring and its turn in 64ths of a circle; the offsets are indexed by
    // the final direction, 0 to 63.
    std::uint8_t type, first;
    const CoordOffset* offsets;
};

void shell_burst() {
    burst_explosion(1, 16);
    call_kept(rng_next_unsigned);
    // One random turn for the whole burst, so the three rings keep their places relative to each
    // other.
    const auto d = static_cast<std::uint8_t>(reg_d0 & 0x3F);
    if (g_enemies_stopped == 0 && g_bullets_blocked == 0) {
        // Bullets of a ring are 4 steps apart, so the shift of 2 puts the second ring in the gaps
        // of the first, while the shift of 4 brings the third back onto the first ring's
        // directions.
        const Ring rings[3] = {{3, 0, g_direction64_offsets_432}, {4, 2, g_direction64_offsets_2CC},
                               {5, 4, g_direction64_offsets_166}};
        int speed = static_cast<std::int16_t>(state(ADJUSTMENT));
        const bool ivory = ivory_crown_active();
        const CoordPair at = pair_of(self());
        for (std::size_t ring = 0; ring < 3; ++ring) {
            // The cuts add up from ring to ring: an adjustment of 0 gives 0, -5 and -10, or 0, -4
            // and -7 with the ivory crown active.
            if (ring == 1) speed -= ivory ? 4 : 5;
            if (ring == 2) speed -= ivory ? 3 : 5;
            for (int k = 0; k < 16; ++k) {
                // The mask wraps the sum: d = 62 in the second ring starts at 64, which becomes 0.
                const auto direction = static_cast<std::uint8_t>((d + rings[ring].first + 4 * k) & 63);
                // Speed goes in the high word and type in the low one. Narrowing to 16 bits first
                // keeps a negative speed intact: -5 with type 4 gives 0xFFFB0004.
                reg_d0 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16 | rings[ring].type;
                reg_d1 = direction;
                reg_d2 = at;
                reg_d3 = pair_of(rings[ring].offsets[direction]);
                reg_d4 = 0;
                call_kept(bullet_fire_fixed);
            }
        }
    }
    // The shell goes even when stopped enemies or blocked bullets kept the rings from being fired.
    remove_self();
}

}  // namespace

// The argument is one less than the number of entities used: 0 here for one, 1 for breakable
// bullet b, which has two.
void stage1_boss_shell_first() { enemy_set_entity_count(0); }
void stage1_boss_shell_start() {
    init_entities(stage1_boss_shell_start_table.data());
    take_start_values();
    state(FRAME_TIMER) = arcade_byte_pair(1, 1);
    state(FRAME_OFFSET) = 0;
    // A reload of 0 makes the slow timer act on every call, so the shell loses one unit of speed
    // per step.
    state(SLOW_TIMER) = 0;
}
void stage1_boss_shell() {
    EnemyEntity& e = self();
    if (boss_beaten()) {
        burst_explosion(1, 16);
        return remove_self();
    }
    const std::uint8_t hits = entity_flag_byte(&e) & HIT_BITS;
    // Hits never wear the shell down: the bits are cleared for the next step and the hit points
    // are filled up again.
    if (hits != 0) {
        entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
        e.hp = BOSS_ACCUMULATOR_FULL;
    }
    call_kept(entity_velocity);
    if (timer_step(state(SLOW_TIMER))) arcade_byte_write(&e, ENTITY_SPEED, static_cast<std::uint8_t>(arcade_byte_read(&e, ENTITY_SPEED) - 1));
    // The speed doubles as the fuse: a start speed of 10 bursts on the tenth step. It has to start
    // at 1 or more, since 0 would become 255 before this test.
    if (arcade_byte_read(&e, ENTITY_SPEED) == 0) return shell_burst();
    // The offset counts bytes in a table of 16 longs, so it grows by 4, wraps from 60 to 0 and is
    // divided by 4 for the index.
    if (timer_step(state(FRAME_TIMER))) state(FRAME_OFFSET) = static_cast<std::uint16_t>((state(FRAME_OFFSET) + 4) & 0x3F);
    sprite_at(sprite_draw_with_bullets, coord_pair_sub(pair_of(e), 0x05FF0300u),
              arcade_long_get(stage1_boss_shell_table[state(FRAME_OFFSET) / 4]), 0x0618, PALETTE_SHELL);
}

// ---- The entrance piece ----

void stage1_boss_entrance_first() { enemy_set_entity_count(0); }
void stage1_boss_entrance_start() {
    init_entities(stage1_boss_entrance_start_table_2.data());
    // Loads the palette row that both draws of the step use.
    reg_set_w(reg_d0, PALETTE_BODY);
    reg_a0 = address(stage1_boss_entrance_start_table.data());
    call_kept(sprite_palette_load);
    state(FRAME_OFFSET) = 0;
    state(FRAME_TIMER) = 0;
    state(PIECE_WAIT) = 288;
    state(PIECE_PHASE) = 0;
    call_kept(enemy_path_start);
    // Read after enemy_path_start, so the shift is skipped if an end of the move has been
    // requested by then.
    if (enemy_move_end_requested == 0) self().y = static_cast<std::int16_t>(self().y + 0x0200);
}
void stage1_boss_entrance() {
    EnemyEntity& e = self();
    if (g_enemies_stopped == 0) {
        call_kept(entity_follow_scroll);
        call_kept(entity_velocity);
        std::uint16_t& wait = state(PIECE_WAIT);
        if (state(PIECE_PHASE) == 0) {
            // The wait is decremented before the test, so 288 runs out on the 288th step that is
            // not stopped.
            if (decrement_to_zero(wait)) {
                motion_set(e, 0x0537);
                // The bytes lie the other way round from timer_step's, which is why the branch
                // below counts by hand. The first speed gain comes on the 8th step, later ones
                // every 9th.
                wait = 0x0708;  // countdown 7 (high byte), reload 8 (low byte)
                state(PIECE_PHASE) = 1;
            }
        } else {
            const auto reload = static_cast<std::uint8_t>(wait), count = static_cast<std::uint8_t>(wait >> 8);
            if (count == 0) {
                wait = static_cast<std::uint16_t>(reload << 8 | reload);
                arcade_byte_write(&e, ENTITY_SPEED, static_cast<std::uint8_t>(arcade_byte_read(&e, ENTITY_SPEED) + 1));
            } else {
                wait = static_cast<std::uint16_t>((count - 1) << 8 | reload);
            }
        }
        if (e.x < -8703) return remove_self();
        if (timer_step(state(FRAME_TIMER))) {
            // From the start speed of 5, the eleventh gain reaches 16; from then on the animation
            // skips ahead three pictures at a time instead of one.
            const bool fast = static_cast<std::int8_t>(arcade_byte_read(&e, ENTITY_SPEED)) >= 16;
            state(FRAME_OFFSET) = static_cast<std::uint16_t>((state(FRAME_OFFSET) + (fast ? 12 : 4)) & 0x3F);
        }
    }
    // Outside the stop test, so a stopped piece stays visible.
    const CoordPair at = pair_of(e);
    sprite_at(sprite_draw_layer1, at, 0x1A3A, 0x1488, PALETTE_BODY);
    sprite_at(sprite_draw_layer1, coord_pair_sub(at, 0x023FFF80u),
              arcade_long_get(stage1_boss_entrance_table[state(FRAME_OFFSET) / 4]), 0x1488, PALETTE_BODY);
}

// ---- Breakable bullet a ----

void stage1_boss_breakable_bullet_first() { enemy_set_entity_count(0); }
void stage1_boss_breakable_bullet_start() {
    // The template is 14 words, taken from word 192 of the table's 208, so it spans the last two
    // records.
    init_entities(&stage1_entrance_data[24 * ENTRANCE_RECORD_WORDS]);
    take_start_values();
    // Rounds 64 directions to 32 looks: 1 and 2 both give look 1, and 63 wraps round to share look
    // 0 with direction 0.
    const std::size_t look = ((arcade_byte_read(&self(), ENTITY_DIRECTION) + 1) & 0x3E) / 2;
    self().colour = static_cast<std::uint16_t>((self().colour & 0x00FF) | (D_0024EEF0[look] & 0xFF) << 8);
    const std::size_t at = D_0024EC80[4 * look] / 4;
    // An index past the table gives link 0, which the step takes as having no frames.
    const std::uint32_t link = at < D_0024EBC0.size() ? arcade_long_get(D_0024EBC0[at]) : 0;
    arcade_long_write(own().state, 2 * FRAME_TABLE, link);
    state(FRAME_TIMER) = 0x0200;
    state(FRAME_OFFSET) = 0;
}
void stage1_boss_breakable_bullet() {
    EnemyEntity& e = self();
    if (boss_beaten()) {
        burst_explosion(1, 12);
        return remove_self();
    }
    // The check receives the flags as they were before the hit bits are cleared below.
    reg_d1 = entity_flag_byte(&e);
    call_kept(breakable_bullet_check);
    if (cond_flag != 0) return remove_self();
    entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
    if (g_enemies_stopped == 0) {
        call_kept(entity_velocity);
        if (e.y < -1024) return remove_self();
        if (timer_step(state(FRAME_TIMER))) {
            // A frame table link of 0 names no table: the bullet keeps its picture.
            const std::uint32_t link = arcade_long_read(own().state, 2 * FRAME_TABLE);
            if (link != 0) {
                const auto* frames = static_cast<const std::uint16_t*>(pc_arcade_address_decode(link));
                // The byte offset runs 0, 4, 8, 12, which is word 0, 2, 4, 6: four pictures of two
                // words each.
                const std::size_t at = state(FRAME_OFFSET) / 2;
                e.sprite[0] = frames[at];
                e.sprite[1] = frames[at + 1];
            }
            state(FRAME_OFFSET) = static_cast<std::uint16_t>((state(FRAME_OFFSET) + 4) & 0x0F);
        }
    }
    call_kept(entity_draw_layer4);
}

// ---- Breakable bullet b ----

namespace {

void bullet_b_burst() {
    EnemyEntity& e = self();
    const auto direction = static_cast<std::uint8_t>(arcade_byte_read(&e, ENTITY_DIRECTION) * 4);
    const auto spread = static_cast<std::uint8_t>(state(SPREAD_WORD) >> 8);
    const auto adjustment = static_cast<std::int16_t>(state(ADJUSTMENT));
    for (int i = 0; i < 4; ++i) {
        // Two draws per bullet, in separate statements so that their order is fixed: the first
        // turns the direction, the second varies the speed.
        const std::int8_t r1 = random_byte();
        const std::int8_t r2 = random_byte();
        // The product wraps within the 256 directions: with a spread of 1, a draw of 3 turns by 6
        // and a draw of -1 by -2.
        const auto d = static_cast<std::uint8_t>(direction + static_cast<std::uint8_t>(r1) * (spread + 1));
        const int speed = adjustment + (r2 >> 1) - 6;  // an arithmetic half: -7 gives -4
        reg_d0 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16 | 5;
        reg_d1 = d;
        reg_d2 = pair_of(e);
        reg_d3 = 0;
        reg_d4 = 0;
        call_kept(bullet_fire256_fixed);
    }
    burst_explosion(2, 12);
    remove_self();
}

}  // namespace

void stage1_boss_breakable_bullet_b_first() { enemy_set_entity_count(1); }
void stage1_boss_breakable_bullet_b_start() {
    init_entities(stage1_boss_breakable_bullet_b_start_table.data());
    take_start_values();
    // Directions here run to 256, so they are divided by 4 before the same rounding as in bullet
    // a: 5 becomes 1, then look 1.
    const std::size_t look = (((arcade_byte_read(&self(), ENTITY_DIRECTION) / 4) + 1) & 0x3E) / 2;
    const std::size_t at = D_0024EEB0[look] / 4;
    const std::uint32_t code = at < BULLET_CYCLE_STARTS ? arcade_long_get(D_0024ED80[at]) : 0;
    self().sprite[0] = static_cast<std::uint16_t>(code >> 16);
    self().sprite[1] = static_cast<std::uint16_t>(code);
    // The first code past the cycle of three pictures; the step goes back to limit - 3 on reaching
    // it.
    arcade_long_write(own().state, 2 * FRAME_LIMIT, code + 3);
    state(FRAME_TIMER) = 0x0200;
}
void stage1_boss_breakable_bullet_b() {
    EnemyEntity& e = self();
    EnemyEntity& shadow = self(1);
    // Copied before the move, so the second entity stays at the place the bullet had at the start
    // of this step.
    shadow.y = e.y;
    shadow.x = e.x;
    if (boss_beaten()) return bullet_b_burst();
    reg_d1 = entity_flag_byte(&e);
    call_kept(breakable_bullet_check);
    if (cond_flag != 0) return remove_self();
    // The second entity's colour word serves as storage: its high byte is the resting palette, its
    // low byte the pattern XORed in on a hit. Restoring the palette first makes the flash last one
    // step and keeps hits on successive steps from cancelling each other.
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | (shadow.colour >> 8));
    // A hit on either entity counts, and both are cleared and refilled together.
    const std::uint8_t hits = (entity_flag_byte(&e) | entity_flag_byte(&shadow)) & HIT_BITS;
    if (hits != 0) {
        entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
        entity_flag_byte_set(&shadow, static_cast<std::uint8_t>(entity_flag_byte(&shadow) & HIT_BITS_CLEAR));
        e.colour = static_cast<std::uint16_t>(e.colour ^ (shadow.colour & 0xFF));
        reg_set_w(reg_d1, hits);
        call_kept(score_add_no_chain);
        e.hp = shadow.hp = BOSS_ACCUMULATOR_FULL;
    }
    reg_d0 = arcade_byte_read(&e, ENTITY_SPEED);
    reg_d1 = arcade_byte_read(&e, ENTITY_DIRECTION);
    call_kept(velocity_from_dir256);
    // velocity_from_dir256 leaves the two steps in reg_d2 and reg_d3; only their low words count,
    // as signed values.
    e.y = static_cast<std::int16_t>(e.y + static_cast<std::int16_t>(reg_w(reg_d2)));
    e.x = static_cast<std::int16_t>(e.x + static_cast<std::int16_t>(reg_w(reg_d3)));
    call_kept(entity_check_bounds);
    if (cond_flag != 0) return remove_self();
    if (timer_step(state(FRAME_TIMER))) {
        const std::uint32_t limit = arcade_long_read(own().state, 2 * FRAME_LIMIT);
        // The two sprite words are joined before adding 1, so a carry reaches the high word.
        std::uint32_t code = (static_cast<std::uint32_t>(e.sprite[0]) << 16 | e.sprite[1]) + 1;
        if (code == limit) code = limit - 3;
        e.sprite[0] = static_cast<std::uint16_t>(code >> 16);
        e.sprite[1] = static_cast<std::uint16_t>(code);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(&self(i));
        enemy_hitbox_debug_draw();
    }
    call_kept(entity_draw_with_bullets);
}
