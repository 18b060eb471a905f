// The enemy bullet pool and the fire entries: the free-record search within the search limit, the
// spawn that lays a record out from its type, the type set-ups, and the loop-2 variants.
#include "game/play/bullets.hpp"

#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/rank.hpp"
#include "platform/host/arcade_address.hpp"

// Turns fire requests held in the register cells into records of the bullet pool. Depending on the
// entry and on g_loop, a request becomes one shot or a pattern, which varies the speed in reg_d0
// or the direction in reg_d1 and calls the spawn for each shot. The spawn takes the first free
// record, fills it from the type's table entry and may let a set-up routine store the type's own
// parameters. Patterns and spawns save registers in separate cells, so a spawn inside a pattern
// loses nothing, but a pattern inside a pattern would.
BulletBlock g_bullets;
std::uint32_t g_bullet_spawn_saved_d0, g_bullet_spawn_saved_d7;
std::uint8_t *g_bullet_spawn_saved_a0, *g_bullet_spawn_saved_a1;
std::uint32_t g_bullet_fire_saved_d0, g_bullet_fire_saved_d1;
std::uint8_t* g_bullet_fire_saved_a0;

// The first clear flag decides. With flags 1 and 2 set and 3 clear the result is
// BULLET_SEARCH_LIMITS[2], whatever g_bullets_clear_request holds.
std::size_t bullet_search_limit() {
    if (g_bullet_limit_raised_1 == 0) return BULLET_SEARCH_LIMITS[0];
    if (g_bullet_limit_raised_2 == 0) return BULLET_SEARCH_LIMITS[1];
    if (g_bullet_limit_raised_3 == 0) return BULLET_SEARCH_LIMITS[2];
    if (g_bullets_clear_request == 0) return BULLET_SEARCH_LIMITS[3];
    return BULLET_SEARCH_LIMITS[4];
}

bool bullet_type_fires(std::uint16_t type) {
    if (type == 14 || type == 15) return false;
    if (type < BULLET_TYPE_COUNT) return true;
#if !EMBER_EDITION
    return ivory_crown_active() && type >= BULLET_IVORY_FIRST_TYPE && type <= BULLET_IVORY_LAST_TYPE;
#else
    return false;
#endif
}

void bullets_clear() {
    std::memset(&g_bullets, 0, sizeof g_bullets);
    // Must follow the memset, which leaves y at 0. The memset also ends a running cancel and drops
    // the search limit flags, as they share the block.
    for (EnemyBullet& b : g_bullets.bullets) b.y = 0xFFFF;
    D_00299770 = 0;
}

void bullet_slot_reset() {
    // A zero flag word is what free_record looks for. The other fields keep their old contents, so
    // a new bullet has to write every field it relies on.
    bw_set(reg_a6, BF_FLAGS, 0);
    bw_set(reg_a6, BF_Y, 0xFFFF);
}

namespace {

std::uint16_t record_type_of(std::uint16_t type) {
#if !EMBER_EDITION
    if (type >= BULLET_IVORY_FIRST_TYPE) return 27;
#endif
    return type;
}

// Every entry holds its shots back while the no-bullet setting is on; ember-mode's attract demo
// fires all the same.
bool bullets_held_back() {
#if EMBER_EDITION
    return g_attract_demo == 0 && g_no_enemy_bullets != 0;
#else
    return g_no_enemy_bullets != 0;
#endif
}

// Stopped enemies, the block after a new ship and any bomb but the laser bomb refuse a spawn.
bool spawn_refused() {
    const std::uint16_t bomb = g_bomb_entities[0];
    const auto sum = static_cast<std::uint16_t>(g_enemies_stopped + g_bullets_blocked + bomb);
    // A bomb word with bits 15 and 0 both set lifts the refusal, whatever the other two terms
    // hold: 0x8001 lets the shot through, 0x8000 does not.
    return sum != 0 && !((bomb & 0x8000u) != 0 && (bomb & 1u) != 0);
}

std::uint8_t* free_record() {
    const std::size_t limit = bullet_search_limit();
    for (std::size_t i = 0; i < limit; ++i) {
        // The whole flag word must be 0, not just the live bit. Records past the limit are not
        // considered, so the search can fail with room left in the pool.
        if (g_bullets.bullets[i].flags == 0) return reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[i]);
    }
    return nullptr;
}

void spawn(bool dir256) {
    if (bullets_held_back()) return;
    g_bullet_spawn_saved_a1 = reg_a1;
    g_bullet_spawn_saved_d7 = reg_d7;
    g_bullet_spawn_saved_a0 = reg_a0;
    const auto type = static_cast<std::uint16_t>(reg_d0 & BULLET_TYPE_MASK);
    if (spawn_refused() || !bullet_type_fires(type)) {
        cond_flag = 0;
        return;
    }
    std::uint8_t* b = free_record();
    if (b == nullptr) {
        reg_d7 = g_bullet_spawn_saved_d7;
        reg_a0 = g_bullet_spawn_saved_a0;
        cond_flag = 1;
        return;
    }
    g_bullet_spawn_saved_d0 = reg_d0;
    const std::uint16_t record_type = record_type_of(type);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(4 * record_type));
    reg_a1 = static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(bullet_type_records[record_type])));
    const auto word = [](std::size_t w) { return arcade_word_read(reg_a1, 2 * w); };

    std::uint16_t flags = word(TYPE_FLAGS);
    if (dir256) flags |= BULLET_DIR256;
    // The type bits of a borrowed record are replaced: a type 37 shot laid out from record 27 gets
    // 37 in bits 0-5 and keeps the record's other flags.
    if (record_type != type) flags = static_cast<std::uint16_t>((flags & ~BULLET_TYPE_MASK) | type);
    bw_set(b, BF_FLAGS, flags);
    bw_set(b, BF_Y, reg_hi(reg_d2));
    bw_set(b, BF_X, reg_w(reg_d2));
    bw_set(b, BF_SPRITE_DY, word(TYPE_SPRITE_DY));
    bw_set(b, BF_SPRITE_DX, word(TYPE_SPRITE_DX));
    bw_set(b, BF_CODE, word(TYPE_CODE_HIGH));
    bw_set(b, BF_CODE + 2, word(TYPE_CODE_LOW));
    bw_set(b, BF_SIZE, word(TYPE_SIZE));
    bw_set(b, BF_ATTRIBUTE, word(TYPE_ATTRIBUTE));

    // The sum wraps at 16 bits, so a negative term subtracts: 20 plus 0xFFFE gives 18. The record
    // keeps only the low byte.
    auto speed = static_cast<std::uint16_t>(reg_hi(g_bullet_spawn_saved_d0) + g_bullet_speed_bonus +
                                            g_hyper_bullet_speed + word(TYPE_SPEED_ADD));
#if EMBER_EDITION
    if (g_ember_boss_form == 2 && g_twin_boss_bullet_speed_limit < speed) speed = g_twin_boss_bullet_speed_limit;
#endif
    bb_set(b, BF_SPEED, static_cast<std::uint8_t>(speed));
    bb_set(b, BF_FIRED_SPEED, static_cast<std::uint8_t>(speed));

    std::uint8_t direction = reg_b(reg_d1);
    if (!dir256) {
        // 64 steps become 256 with the overflow cut off: 70 * 4 = 280 is stored as 24, and
        // reg_d1.b is left as 24 / 4 = 6, which is 70 & 63.
        direction = static_cast<std::uint8_t>(4 * direction);
        reg_set_b(reg_d1, static_cast<std::uint8_t>(direction / 4));
    }
    bb_set(b, BF_DIRECTION, direction);
    bb_set(b, BF_FIRED_DIRECTION, direction);

    // reg_d3 is also a set-up argument, so a type whose set-up stores it has its starting point
    // moved by the same value.
    if (reg_d3 != 0) {
        // The offset's halves each added by itself: nothing carries from x into y.
        const CoordPair at = coord_pair_add_halves(coord_pair_make(bw(b, BF_Y), bw(b, BF_X)), reg_d3);
        bw_set(b, BF_Y, coord_pair_y(at));
        bw_set(b, BF_X, coord_pair_x(at));
    }
    // Set-ups read their arguments from the caller's registers and find the record through reg_a0,
    // 16 bytes in. Indexing by record type gives the types that borrow record 27 its set-up as
    // well.
    if (word(TYPE_RUNS_SETUP) == 1) {
        reg_a0 = b + 16;
        call_routine(reinterpret_cast<Routine>(
            pc_arcade_address_decode(arcade_long_get(bullet_type_setup_routines[record_type]))));
    }
    reg_d0 = g_bullet_spawn_saved_d0;
    reg_d7 = g_bullet_spawn_saved_d7;
    reg_a0 = g_bullet_spawn_saved_a0;
    reg_a1 = g_bullet_spawn_saved_a1;
    cond_flag = 0;
}

void spawn64() { spawn(false); }
void spawn256() { spawn(true); }

// ember-mode's twin form thins the 256-step shots of the second-loop paths and of
// bullet_fire256_direct: the first twin keeps its even shots, every other shooter its odd ones.
bool shot_passes_gate() {
#if EMBER_EDITION
    // A call outside the twin form puts both counts back to 0. From there the first twin's shots
    // 2, 4, 6 pass and the other shooter's 1, 3, 5. Asking counts the shot, so this must be called
    // exactly once for each one.
    if (g_ember_boss_form != 2) {
        g_twin_boss_first_bullets = 0;
        g_twin_boss_second_bullets = 0;
        return true;
    }
    if (g_twin_boss_bullets_halved == 0) return true;
    if (reg_a6 == g_twin_boss_first_fire_point) return ++g_twin_boss_first_bullets % 2 == 0;
    return ++g_twin_boss_second_bullets % 2 == 1;
#else
    return true;
#endif
}
void spawn256_gated() {
    // A shot dropped here leaves cond_flag as it was, since spawn is not reached.
    if (shot_passes_gate()) spawn256();
}

bool first_loop() { return g_loop == 0; }

void fire_save() {
    g_bullet_fire_saved_d0 = reg_d0;
    g_bullet_fire_saved_d1 = reg_d1;
    g_bullet_fire_saved_a0 = reg_a0;
}
void fire_restore() {
    reg_d0 = g_bullet_fire_saved_d0;
    reg_d1 = g_bullet_fire_saved_d1;
    reg_a0 = g_bullet_fire_saved_a0;
}
void speed_add(int amount) {
    // Counts from the saved speed, not the current one, so repeated calls do not add up.
    // g_bullet_fire_saved_d0 has to be set first; the type in the low word is untouched.
    reg_set_hi(reg_d0, static_cast<std::uint16_t>(reg_hi(g_bullet_fire_saved_d0) + amount));
}
void direction_set(int direction) { reg_set_b(reg_d1, static_cast<std::uint8_t>(direction)); }

// One shot at the saved speed plus `amount`, then the speed back.
void fast(Routine shot) {
    g_bullet_fire_saved_d0 = reg_d0;
    speed_add(4);
    shot();
    reg_d0 = g_bullet_fire_saved_d0;
}

// Two at the given direction, the second 6 faster.
void double_shot(Routine shot) {
    fire_save();
    shot();
    speed_add(6);
    shot();
    fire_restore();
}

// Two at centre - 8 and centre + 8.
void two_way(int centre) {
    fire_save();
    // 8 of 256 steps is 11.25 degrees to each side, with no shot along the centre itself. A centre
    // of 4 gives -4, which wraps to 252, and 12. The 64-step entries also end up in the 256-step
    // spawn here.
    direction_set(centre - 8);
    spawn256_gated();
    direction_set(centre + 8);
    spawn256_gated();
    fire_restore();
}

// The centre (speed + centre_speed), then - 8 and + 8 at the given speed.
void three_way(int centre, int centre_speed) {
    fire_save();
    speed_add(centre_speed);
    direction_set(centre);
    spawn256_gated();
    reg_d0 = g_bullet_fire_saved_d0;
    direction_set(centre - 8);
    spawn256_gated();
    direction_set(centre + 8);
    spawn256_gated();
    fire_restore();
}

// May reach 1020; direction_set cuts it to a byte after the offset is applied, so 70 gives 280,
// and 280 - 8 = 272 is stored as 16.
int centre64() { return 4 * reg_b(reg_d1); }
int centre256() { return reg_b(reg_d1); }

// The second-loop choice of bullet_fire and bullet_fire256 by the firing slot: ground objects and
// enemies of the second entity pool fire two, an enemy whose first entity has flag 0x0200 fires
// three, any other two.
enum class Loop2Shape { double_from_task, three_way, double_shot };
Loop2Shape loop2_shape() {
    if ((arcade_byte_read(reg_a5, 12) & 0x81) != 0) return Loop2Shape::double_from_task;
    const void* entity = pc_arcade_address_decode(arcade_long_read(reg_a5, 6));
    if (entity != nullptr && (arcade_word_read(entity, 0) & 0x0200) != 0) return Loop2Shape::three_way;
    return Loop2Shape::double_shot;
}

}  // namespace

void bullet_spawn() { spawn64(); }
void bullet_fire_direct() { spawn64(); }
void bullet_fire_fixed() { spawn64(); }
void bullet_fire() {
    if (first_loop()) return spawn64();
    bullet_fire_loop2();
}
void bullet_fire_fast() {
    if (first_loop()) return spawn64();
    fast(spawn64);
}
void bullet_fire_double() {
    if (first_loop()) return spawn64();
    bullet_fire_loop2_double();
}
void bullet_fire_2way() {
    if (first_loop()) return spawn64();
    bullet_fire_loop2_2way();
}
void bullet_fire_3way() {
    if (first_loop()) return spawn64();
    bullet_fire_loop2_3way();
}
void bullet_fire_loop2() {
    switch (loop2_shape()) {
        case Loop2Shape::double_from_task: return bullet_fire_loop2_double_from_task();
        case Loop2Shape::three_way: return bullet_fire_loop2_3way();
        case Loop2Shape::double_shot: return bullet_fire_loop2_double();
    }
}
void bullet_fire_loop2_double() { double_shot(spawn64); }
void bullet_fire_loop2_double_from_task() { double_shot(spawn64); }
void bullet_fire_loop2_2way() { two_way(centre64()); }
// The middle shot is 2 faster here, so speed 20 fires 22, 20, 20; the 256-step form passes 0 and
// fires all three alike.
void bullet_fire_loop2_3way() { three_way(centre64(), 2); }

void bullet_spawn256() { spawn256(); }
void bullet_fire256_direct() { spawn256_gated(); }
void bullet_fire256_fixed() {
    if (first_loop()) return spawn256();
    spawn256_gated();
}
void bullet_fire256() {
    if (first_loop()) return spawn256();
    bullet_fire256_loop2();
}
void bullet_fire256_fast() {
    if (first_loop()) return spawn256();
    fast(spawn256_gated);
}
void bullet_fire256_double() {
    if (first_loop()) return spawn256();
    bullet_fire256_loop2_double();
}
void bullet_fire256_2way() {
    if (first_loop()) return spawn256();
    bullet_fire256_loop2_2way();
}
void bullet_fire256_3way() {
    if (first_loop()) return spawn256();
    bullet_fire256_loop2_3way();
}
void bullet_fire256_loop2() {
    switch (loop2_shape()) {
        case Loop2Shape::double_from_task: return bullet_fire256_loop2_double_from_task();
        case Loop2Shape::three_way: return bullet_fire256_loop2_3way();
        case Loop2Shape::double_shot: return bullet_fire256_loop2_double();
    }
}
void bullet_fire256_loop2_double() { double_shot(spawn256_gated); }
void bullet_fire256_loop2_double_from_task() { double_shot(spawn256_gated); }
void bullet_fire256_loop2_2way() { two_way(centre256()); }
void bullet_fire256_loop2_3way() { three_way(centre256(), 0); }

// Type set-ups: reg_a0 = the bullet + 16.
namespace {
std::uint8_t* setup_bullet() { return reg_a0 - 16; }
void store_d3_d4(std::uint8_t* b) {
    bw_set(b, BF_P40, reg_hi(reg_d3));
    bw_set(b, BF_P42, reg_w(reg_d3));
    // Cleared because a reused record keeps its old parameters; bullets_block_check reads bit 3 of
    // this byte to tell whether a bullet is attached.
    bb_set(b, BF_P52 + 1, 0);
    bw_set(b, BF_P44, reg_hi(reg_d4));
    bw_set(b, BF_P46, reg_w(reg_d4));
}
void store_steering(std::uint8_t* b) {
    // These come from the enemy signal cells at the moment of firing, where store_d3_d4 takes
    // reg_d3; here reg_d3 only shifts the starting point.
    bw_set(b, BF_P40, g_enemy_signal_0);
    bw_set(b, BF_P42, g_enemy_signal_1);
    bb_set(b, BF_P52 + 1, 0);
    bw_set(b, BF_P44, reg_hi(reg_d4));
    bw_set(b, BF_P46, reg_w(reg_d4));
    bw_set(b, BF_P54, reg_hi(reg_d5));
    bw_set(b, BF_P56, reg_w(reg_d5));
}
void store_steps(std::uint8_t* b) {
    bw_set(b, BF_P40, reg_hi(reg_d3));
    bw_set(b, BF_P42, reg_w(reg_d3));
    bw_set(b, BF_P44, reg_hi(reg_d4));
    bw_set(b, BF_P46, reg_w(reg_d4));
    bw_set(b, BF_P52, reg_hi(reg_d5));
    bw_set(b, BF_P54, reg_w(reg_d5));
}
}  // namespace

void bullet_type_setup_00() {}
void bullet_type_setup_03() { store_d3_d4(setup_bullet()); }
void bullet_type_setup_17() { bb_set(setup_bullet(), BF_P52 + 1, reg_b(reg_d4)); }
void bullet_type_setup_18() { bw_set(setup_bullet(), BF_P52, reg_w(reg_d4)); }
void bullet_type_setup_19() { store_d3_d4(setup_bullet()); }
void bullet_type_setup_23() {
    std::uint8_t* b = setup_bullet();
    store_d3_d4(b);
    bw_set(b, BF_P54, reg_w(reg_d5));
}
void bullet_type_setup_27() { store_steering(setup_bullet()); }
void bullet_init_from_task() {
    std::uint8_t* b = setup_bullet();
    // Byte 2 of the firing slot becomes the bullet's target byte, so reg_a5 must point at that
    // slot when this set-up runs.
    arcade_byte_write(b, 43, arcade_byte_read(reg_a5, 2));
    bw_set(b, BF_P44, reg_hi(reg_d4));
    bw_set(b, BF_P46, reg_w(reg_d4));
}
void bullet_type_setup_30() { store_steps(setup_bullet()); }
void bullet_type_setup_31() { store_steps(setup_bullet()); }
void bullet_type_setup_32() { store_steering(setup_bullet()); }

// Works on raw offsets in the given block, so a stored copy can be judged without touching
// g_bullets. The first bad record ends the check, and records without the live bit are passed
// over.
bool bullets_block_check(const std::uint8_t* block) {
    const std::uint32_t image = pc_arcade_image_size;
    const auto look_list_known = [](std::uint32_t link) {
        for (std::size_t i = 0; i < BULLET_LOOK_LISTS; ++i) {
            if (link == arcade_long_get(D_0024EBC0[i]) || link == arcade_long_get(D_0024EDB0[i])) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
        const std::uint8_t* b = block + i * sizeof(EnemyBullet);
        const std::uint16_t flags = bw(b, BF_FLAGS);
        if ((flags & BULLET_LIVE) == 0) continue;
        if (!bullet_type_fires(flags & BULLET_TYPE_MASK)) return false;
        const auto pickup = static_cast<std::int16_t>(bw(b, BF_PICKUP_KIND));
        // Kinds 0 to 60 in steps of 4 are accepted: 32 passes, while 34 and 64 fail. A negative
        // kind means no pickup and passes too.
        if ((flags & BULLET_CANCELLED) != 0 && pickup >= 0 && (pickup > 60 || pickup % 4 != 0)) return false;
        // Bullets about to be freed, started or faded are accepted on type and pickup alone; their
        // movement fields are not checked.
        if ((flags & (BULLET_HIT_SHIP | BULLET_FIRST_FRAME | BULLET_CANCELLED)) != 0) continue;
        switch (bl(b, BF_CASE)) {
            case 2:
            case 21: {
                const std::uint16_t index = bw(b, BF_LOOK_INDEX);
                if (!look_list_known(bl(b, BF_LOOK_LIST)) || index > 12 || index % 4 != 0) return false;
                break;
            }
            case 19:
            case 22: {
                // The parent's flag word and position are read while the bullet is attached.
                const std::uint32_t parent = bl(b, BF_P44);
                // parent > image is tested first because the unsigned subtraction would wrap. At
                // least five bytes must remain: with an image of 1000 bytes, 995 passes and 996
                // fails. A link of 0 is accepted.
                if ((bb(b, BF_P52 + 1) & 8) == 0 && parent != 0 && (parent > image || image - parent < 5)) return false;
                break;
            }
            case 33:
                if (bw(b, BF_P44) > 20 || bw(b, BF_P44) % 2 != 0) return false;
                break;
            default:
                break;
        }
    }
    return true;
}

