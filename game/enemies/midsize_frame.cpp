/*
 * Runs the shared frame of enemies built from a slot at reg_a5 and one or two entities starting at
 * reg_a6. mid_start sets up both records and starts the path; from then on mid_frame_begin moves
 * the body, tests its window, takes in hits and steps the damage animations. The remaining helpers
 * aim, fire, spawn explosions and draw relative to the body's position after that step. Arguments
 * and results of the engine routines travel through the global reg_* registers and cond_flag, so
 * results are read before another call can overwrite them, and reg_a6 is put back after calls that
 * may move it.
 */
#include "game/enemies/midsize_frame.hpp"

#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

EnemyEntity& mid_body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
// The second entity is the record directly behind the body in memory, so this holds only for kinds
// whose templates create at least two.
EnemyEntity& mid_second() { return *(reinterpret_cast<EnemyEntity*>(reg_a6) + 1); }

CoordPair mid_body_pair() { return mid_pair(mid_body().y, mid_body().x); }

std::uint8_t mid_byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void mid_byte_set(std::size_t offset, std::uint8_t value) { arcade_byte_write(reg_a5, offset, value); }

// The byte stays at 0 after firing, so a caller that doesn't reload it gets true again on the next
// call. Reloaded with 3, it returns false three times and true on the fourth.
bool mid_countdown(std::size_t offset) {
    const std::uint8_t v = mid_byte(offset);
    if (v == 0) return true;
    mid_byte_set(offset, static_cast<std::uint8_t>(v - 1));
    return false;
}

// The period is the reload value plus one: with a reload of 3 the counter goes 3, 2, 1, 0 and
// fires on the call that finds 0. A reload of 0 fires on every call.
bool mid_counter_step(std::size_t counter, std::size_t reload) {
    const std::uint8_t v = mid_byte(counter);
    if (v == 0) {
        mid_byte_set(counter, mid_byte(reload));
        return true;
    }
    mid_byte_set(counter, static_cast<std::uint8_t>(v - 1));
    return false;
}

bool mid_start(const std::uint16_t* templates, std::size_t template_words, const std::uint16_t* state,
               std::size_t words) {
    std::uint8_t* const body = reg_a6;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(templates));
    enemy_init_entities();
    reg_a6 = body;
    // The damage-animation list lies right behind the templates.
    arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor,
                    pc_arcade_address_encode(templates + template_words));
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state));
    reg_set_w(reg_d0, static_cast<std::uint16_t>(words));
    enemy_set_task_state();
    enemy_path_start();
    reg_a6 = body;
    // Starting the path can already request the end of the enemy, so the caller must test this
    // result before using the entity further.
    return enemy_move_end_requested == 0;
}

void mid_palettes_set(const MidPalettes& palettes) {
    // Stages past the table use its last row: with five rows, stage 7 reads row 4.
    const MidPalette& p = palettes[g_stage < palettes.size() ? g_stage : palettes.size() - 1];
    mid_byte_set(MID_BASE, p.base);
    mid_byte_set(MID_FLASH, p.flash);
    arcade_byte_write(reg_a6, MID_E_PALETTE, p.base);
}

bool mid_window_inside(const MidWindow& window) {
    switch (window.kind) {
    case MidWindowKind::bounds:
        entity_check_bounds();
        return cond_flag == 0;
    case MidWindowKind::bounds_wide:
        entity_bounds_check_wide();
        return cond_flag == 0;
    case MidWindowKind::range:
        break;
    }
    const EnemyEntity& b = mid_body();
    // One unsigned comparison covers both edges, because a position below the low edge wraps to a
    // large value. With a window of 0x1000 to 0x5000, 0x0FFF gives 0xFFFF, which is not below the
    // width 0x4000, while 0x1000 gives 0. The width must stay below 0x10000, or it is cut to 0 and
    // nothing counts as inside.
    const auto long_offset = static_cast<std::uint16_t>(b.y - window.long_low);
    if (long_offset >= static_cast<std::uint16_t>(window.long_high - window.long_low)) return false;
    if (!window.short_tested) return true;
    const auto short_offset = static_cast<std::uint16_t>(b.x + static_cast<std::int16_t>(g_side_scroll_x) - window.short_low);
    return short_offset < static_cast<std::uint16_t>(window.short_high - window.short_low);
}

bool mid_path_and_window(const MidWindow& window, CoordPair* movement) {
    std::uint8_t* const body = reg_a6;
    enemy_path_step();
    reg_a6 = body;
    if (enemy_move_end_requested != 0) return false;
    // Copied before the window test, since the shared bounds routines may use the same registers.
    // The caller's value stays untouched when the path has ended, but is already written when the
    // window removes the enemy.
    if (movement != nullptr) *movement = mid_pair(reg_w(reg_d2), reg_w(reg_d3));
    if (mid_window_inside(window)) {
        mid_byte_set(MID_SEEN, 1);
    } else if (mid_byte(MID_SEEN) != 0) {
        enemy_remove();
        reg_a6 = body;
        return false;
    }
    return true;
}

std::uint32_t mid_hit_intake(const MidKind& kind) {
    EnemyEntity& body = mid_body();
    EnemyEntity* const second = kind.second_hittable ? &mid_second() : nullptr;
    if (second != nullptr) {
        // The second box follows on every call, hit or not, so its position is never older than
        // the body's.
        second->y = body.y;
        second->x = body.x;
    }
    // The shift brings the hit bits down to the credit format the score routines take: 0x1000 in
    // the flags becomes 0x10. Hits on either box are merged into one credit.
    std::uint32_t bits = (body.flags & MID_HIT_BITS) >> 8;
    if (second != nullptr) bits |= (second->flags & MID_HIT_BITS) >> 8;
    if (bits == 0) {
        const bool blink = body.hp <= kind.low_hp && g_damage_blink_counter == 0;
        // An unhit frame also ends a flash, since the palette is rewritten with the base whenever
        // the blink isn't showing.
        arcade_byte_write(reg_a6, MID_E_PALETTE, blink ? MID_BLINK_PALETTE : mid_byte(MID_BASE));
        return 0;
    }
    // Cleared once read, otherwise the same hit would score and flash again next frame.
    body.flags = static_cast<std::uint16_t>(body.flags & ~MID_HIT_BITS);
    if (second != nullptr) second->flags = static_cast<std::uint16_t>(second->flags & ~MID_HIT_BITS);
    reg_d1 = bits;
    score_add_no_chain();
    std::uint8_t palette = arcade_byte_read(reg_a6, MID_E_PALETTE);
    // A blink palette is first swapped for the base, so the XOR gives the proper flash colour.
    // Under continuous fire the palette alternates: base 4 with flash 3 gives 7, then 4, then 7.
    if (palette == MID_BLINK_PALETTE) palette = mid_byte(MID_BASE);
    arcade_byte_write(reg_a6, MID_E_PALETTE, static_cast<std::uint8_t>(palette ^ mid_byte(MID_FLASH)));
    if (second != nullptr) {
        // Both boxes stand for one pool of hit points, so the lower value goes to both. If they
        // held 10 and now hold 8 and 7, both become 7; losses in the same frame don't add up.
        const std::int16_t lower = body.hp < second->hp ? body.hp : second->hp;
        body.hp = lower;
        second->hp = lower;
    }
    return bits;
}

// The order matters: the path moves the body before the window and hits are judged, and
// before_hits can still change the hit state. Destruction needs a hit in this frame and hit points
// below 0, so an enemy at exactly 0 lives on. The damage animations are skipped for an enemy that
// is gone or destroyed.
MidStep mid_frame_begin(const MidKind& kind) {
    if (!mid_path_and_window(kind.window)) return {MidFrame::gone, 0};
    if (kind.before_hits != nullptr) kind.before_hits();
    const std::uint32_t credit = mid_hit_intake(kind);
    if (credit != 0 && mid_body().hp < 0) return {MidFrame::destroyed, credit};
    mid_anims();
    return {MidFrame::live, credit};
}

void mid_anims() {
    std::uint8_t* const body = reg_a6;
    enemy_anims_spawn_listed();
    reg_a6 = body;
}

bool mid_turns_allowed() { return g_enemies_stopped == 0 && g_bullets_blocked == 0; }
bool mid_attack_allowed() { return mid_turns_allowed() && mid_body().y > 0x0FFF; }

namespace {

// The aim routine takes the origin in reg_d0 and reg_d1 and answers in reg_d1. When cond_flag
// reports no target, direction keeps its old value.
bool aim_from(CoordPair offset, std::uint8_t& direction, Routine aim) {
    const CoordPair p = coord_pair_add(mid_body_pair(), offset);
    reg_set_w(reg_d0, coord_pair_y(p));
    reg_set_w(reg_d1, coord_pair_x(p));
    aim();
    if (cond_flag != 0) return false;
    direction = reg_b(reg_d1);
    return true;
}

}  // namespace

bool mid_aim64(CoordPair offset, std::uint8_t& direction) { return aim_from(offset, direction, aim_at_player); }
bool mid_aim256(CoordPair offset, std::uint8_t& direction) { return aim_from(offset, direction, aim256_at_player); }

void mid_turret_code_set(std::uint8_t* base, std::size_t code, std::size_t direction,
                         const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites) {
    const std::uint8_t d = arcade_byte_read(base, direction);
    // Two neighbouring directions share a sprite, and the mask keeps the index within 0 to 31:
    // directions 12 and 13 both give 6, and 63 gives 31.
    arcade_long_write(base, code, arcade_long_get(sprites[(d & 0x3E) / 2]));
}

void mid_turret_aim_start(std::uint8_t* base, std::size_t code, std::size_t direction, CoordPair point,
                          const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites) {
    std::uint8_t d = 0;
    // With no target the turret starts out facing the body's own direction, so it always gets a
    // valid sprite.
    if (!mid_aim64(point, d)) d = arcade_byte_read(reg_a6, ENTITY_DIRECTION);
    arcade_byte_write(base, direction, static_cast<std::uint8_t>(d & 63));
    mid_turret_code_set(base, code, direction, sprites);
}

void mid_turret_turn(std::uint8_t* base, std::size_t code, std::size_t direction, CoordPair point,
                     const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites) {
    std::uint8_t wanted = 0;
    if (!mid_aim64(point, wanted)) return;
    reg_d0 = arcade_byte_read(base, direction);
    reg_d1 = wanted;
    direction_turn_toward();
    // The mask wraps the turn around the 64-step circle, so a step past 63 continues at 0.
    arcade_byte_write(base, direction, static_cast<std::uint8_t>(reg_b(reg_d0) & 63));
    mid_turret_code_set(base, code, direction, sprites);
}

std::uint32_t mid_owner_link() {
    return arcade_long_get(reinterpret_cast<const EnemySlot*>(reg_a5)->first_entity);
}

void mid_fire(Routine routine, std::uint16_t type, std::int16_t speed, std::uint8_t direction, CoordPair offset,
              std::uint32_t owner) {
    // Speed fills the high word and type the low one: speed 0x0180 with type 7 gives 0x01800007.
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    reg_d1 = direction;
    reg_d2 = mid_body_pair();
    reg_d3 = offset;
    reg_d4 = owner;
    call_routine(routine);
}

void mid_fan(Routine routine, std::uint16_t type, std::int16_t speed, std::uint8_t aim, int count, int half, int step,
             const CoordOffset* offsets, CoordPair extra) {
    for (int k = 0; k < count; ++k) {
        // Directions wrap at 256. With aim 10, half 24, step 12 and count 5 the shots go to 242,
        // 254, 10, 22 and 34. The fan is centred on the aim only when half equals step * (count -
        // 1) / 2.
        const auto d = static_cast<std::uint8_t>(aim - half + k * step);
        // Rounds the 256-step direction to the nearest of 64 table entries: 13 gives 3, 14 gives
        // 4, and 254 wraps round to entry 0. The table therefore needs 64 entries.
        const CoordOffset& o = offsets[((d + 2) & 0xFC) / 4];
        mid_fire(routine, type, speed, d, coord_pair_add(mid_pair(o.y, o.x), extra));
    }
}

void mid_blast(const MidBlast& row, bool ground, MidPriority priority) {
    reg_set_w(reg_d0, row.kind);
    explosion_spawn();
    // explosion_spawn hands back the new record in reg_a0, and the row is then written over it
    // field by field.
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = mid_body().y;
    x.x = mid_body().x;
    x.ground = ground ? 1 : 0;
    x.debris = row.debris;
    if (row.debris >= 0) x.debris_variant = row.parameter;
    x.delay = row.delay;
    arcade_byte_write(&x, 26, row.direction);
    arcade_byte_write(&x, 27, row.speed);
    if (row.mirrored) arcade_byte_write(&x, 29, 0x40);
    switch (priority) {
    case MidPriority::fixed16: x.draw_code = 16; break;
    case MidPriority::layer_a: enemy_variant_timer_a_set(); break;
    case MidPriority::layer_b: enemy_variant_timer_b_set(); break;
    }
    // The row's offset is kept apart from the position set above, packed as one pair for the
    // explosion to add later.
    arcade_long_write(&x, offsetof(Explosion, start_offset), mid_pair(row.offset_long, row.offset_short));
}

void mid_kill_score(std::uint32_t value, std::uint32_t credit) {
    reg_d0 = value;
    reg_d1 = credit;
    score_add();
}

void mid_sprite_palette(Routine draw, CoordPair offset, std::uint32_t code, std::uint16_t size, std::uint16_t palette) {
    reg_d1 = coord_pair_add(mid_body_pair(), offset);
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = palette;
    call_routine(draw);
}

void mid_sprite(Routine draw, CoordPair offset, std::uint32_t code, std::uint16_t size) {
    // Passing the body's own palette word makes this sprite flash and blink together with the
    // body.
    mid_sprite_palette(draw, offset, code, size, mid_body().colour);
}

void mid_shadow(CoordPair offset, std::uint32_t code, std::uint16_t size) {
    if (g_loop != 0 || g_frame_mod2 == 0) return;
    // The fixed palette keeps hit flashes from tinting the shadow.
    mid_sprite_palette(sprite_draw_layer4, offset, code, size, 24);
}
