/*
 * Runs a large ship built from consecutive entities: two hull hit boxes, four turrets and one
 * record of gunnery counters. The start routine loads the templates and lets shared signal words
 * decide whether this ship may stay. Each frame then moves the bow along its path, places the
 * other parts from it, takes hull hits off one damage total, and goes on to fire and draw. The
 * total wrecks the turrets at fixed marks and at last sinks the ship. Calls to other routines pass
 * their values in the global registers, so these are loaded just before each call.
 */
#include "game/enemies/battleships.hpp"

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace {

enum Part : std::size_t { BOW, STERN, FRONT_LEFT, FRONT_RIGHT, MIDDLE, REAR, STATE };

// Slot: +23 on-screen flag, +24 hull flash mask, +25 hull colour, +26 damage total (ArcadeLong).
constexpr std::size_t SLOT_ON_SCREEN = 23, SLOT_HULL_FLASH = 24, SLOT_HULL_COLOUR = 25, SLOT_DAMAGE = 26;
// Entity bytes: the colour byte passed to the draw (the hull's in E0), and the turrets' normal
// colour, wrecked flag and flash mask.
constexpr std::size_t COLOUR = 28, NORMAL_COLOUR = 29, WRECKED = 30, FLASH = 31;
// E6 bytes.
constexpr std::size_t FRONT_COUNT = 7, MIDDLE_COUNT = 9, REAR_AIM_TIME = 10, REAR_AIM_COUNT = 11, REAR_SHOT_COUNT = 13;
constexpr std::size_t REAR_BURST = 14, REAR_LEFT = 15, BOW_PAUSE = 16, BOW_PAUSE_COUNT = 17, BOW_COUNT = 19;
constexpr std::size_t BOW_BURST = 20, BOW_LEFT = 21, BOW_AIM = 23, RELIEF = 24, FIVE_WAY_FIRED = 25;
constexpr std::size_t SINK_FRAMES = 26, SUNK = 27;

constexpr std::uint16_t HIT_BITS = 0x5C;
// Hull hit points serve as a gauge that is refilled after each hit frame; the ship's real strength
// is the damage total in the slot.
constexpr std::int16_t HIT_POINTS_FULL = 0x7FFF;
constexpr std::int16_t ON_SCREEN_FROM = -9215, FIRES_ABOVE = 0x1800, LAST_BURST_ABOVE = 0x1000;
// The total counts down, so the rear turret goes at 0x2A00, the middle at 0x2000 and the front
// pair at 0x1000. The animation list in D_00257C10 holds the same marks.
constexpr std::int32_t FRONT_PAIR_AT = 0x1000, REAR_AT = 0x2A00, MIDDLE_AT = 0x2000;
constexpr std::uint16_t RELIEF_LINE = 27, SECOND_RELIEF_LINE = 38, SIGNALS_END_LINE = 126;

// The 16-bit casts keep a negative x from spreading its sign into y: pair(0x0400, -0x0400) is
// 0x0400FC00.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t offset_pair(const CoordOffset& o) { return pair(o.y, o.x); }
// Rounds one of 64 directions to one of 32 table entries; the mask wraps the top end, so 5 gives 3
// and 63 gives 0.
std::size_t table_index(unsigned direction) { return ((direction + 1) >> 1) & 31; }

// One ship's routines, from its E0 (the register moves while they call out).
struct Ship {
    EnemyEntity* bow_entity;

    EnemyEntity& part(std::size_t n) { return bow_entity[n]; }
    std::uint8_t byte_of(std::size_t n, std::size_t offset) { return arcade_byte_read(&part(n), offset); }
    void byte_set(std::size_t n, std::size_t offset, unsigned value) {
        arcade_byte_write(&part(n), offset, static_cast<std::uint8_t>(value));
    }
    std::uint8_t state(std::size_t offset) { return byte_of(STATE, offset); }
    void state_set(std::size_t offset, unsigned value) { byte_set(STATE, offset, value); }
    std::uint8_t direction_of(std::size_t n) { return byte_of(n, ENTITY_DIRECTION); }
    bool intact(std::size_t n) { return byte_of(n, WRECKED) == 0; }

    std::uint32_t position_of(std::size_t n) { return pair(part(n).y, part(n).x); }
    void place(std::size_t n, CoordPair at) {
        part(n).y = static_cast<std::int16_t>(coord_pair_y(at));
        part(n).x = static_cast<std::int16_t>(coord_pair_x(at));
    }

    std::int32_t damage_total() { return static_cast<std::int32_t>(arcade_long_read(reg_a5, SLOT_DAMAGE)); }
    void damage_total_set(std::int32_t value) { arcade_long_write(reg_a5, SLOT_DAMAGE, static_cast<std::uint32_t>(value)); }

    // A countdown byte of E6: its old value is tested and it is decremented; on the frame the old
    // value was 0 it is reloaded instead and the caller's action runs.
    bool countdown(std::size_t offset, unsigned reload) {
        // A reload of 32 means 32 decrementing calls and then the action on the 33rd. Callers
        // reload before their own position and g_bullets_blocked tests, so a volley held back
        // there waits for a whole new count.
        if (state(offset) != 0) {
            state_set(offset, state(offset) - 1);
            return false;
        }
        state_set(offset, reload);
        return true;
    }

    // Aim from (y, x) at the slot's target player; true with the direction in reg_d1.
    bool aim_from(int y, int x) {
        reg_set_w(reg_d0, static_cast<std::uint16_t>(y));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(x));
        aim_at_player();
        return cond_flag == 0;
    }
    // Aim from a turret and turn it one step toward the result. Returns the aim's success.
    bool turret_aim(std::size_t n) {
        // aim_from leaves the wanted direction in reg_d1 for direction_turn_toward, so nothing in
        // between may change it. Without a target the turret keeps its direction.
        const bool found = aim_from(part(n).y, part(n).x);
        if (!found) return false;
        reg_set_w(reg_d0, direction_of(n));
        direction_turn_toward();
        byte_set(n, ENTITY_DIRECTION, reg_w(reg_d0));
        return true;
    }

    // One shot of a fire entry: reg_d0 as given, direction d, origin, offset in reg_d3.
    void fire(Routine entry, std::uint32_t d0, unsigned direction, std::uint32_t origin, std::uint32_t offset,
              std::size_t shooter) {
        reg_d0 = d0;
        reg_d1 = direction & 0xFF;
        reg_d2 = origin;
        reg_d3 = offset;
        reg_d4 = 0;
        reg_a0 = reinterpret_cast<std::uint8_t*>(&part(shooter));
        call_routine(entry);
    }

    // Seven- or five-way fans from the bow: each bullet from E0 + the table's offset of its own
    // direction + (0x0400, 0).
    void bow_fan(Routine entry, std::uint32_t d0, const CoordOffset* table, std::uint8_t d,
                 std::initializer_list<int> steps) {
        for (const int step : steps) {
            // The mask wraps the fan around the circle: with d = 2 and step -6, -4 becomes 60.
            const auto dir = static_cast<std::uint8_t>((d + step) & 63);
            fire(entry, d0, dir, position_of(BOW), coord_pair_add(offset_pair(table[dir]), coord_pair_offset(0x0400, 0)),
                 BOW);
        }
    }

    void turret_explosion(std::size_t n, std::uint16_t kind, std::uint16_t word20) {
        reg_set_w(reg_d0, kind);
        explosion_spawn();
        auto* x = reinterpret_cast<Explosion*>(reg_a0);
        x->y = part(n).y;
        x->x = part(n).x;
        x->ground = 2;
        x->debris = 0;
        x->debris_variant = word20;
        x->draw_code = 16;
        // The explosion takes over the bow's speed and heading. The heading is scaled from 64
        // steps to 256, so 16 becomes 64.
        arcade_byte_write(x, 27, arcade_byte_read(&part(BOW), ENTITY_SPEED));
        arcade_byte_write(x, 26, static_cast<std::uint8_t>(arcade_byte_read(&part(BOW), ENTITY_DIRECTION) * 4));
    }

    void kill_score(std::uint32_t value, std::uint32_t hits) {
        reg_d0 = value;
        reg_d1 = hits;
        score_add();
    }

    void sink(std::uint32_t hits) {
        kill_score(0x174, hits);
        // Walks six-word entries until a delay of 0xFFFF. The blast at +0x1C00, toward the bow,
        // has delay 0 and the one at -0x2000, toward the stern, has delay 5.
        for (std::size_t i = 0; D_00257D20[6 * i] != 0xFFFF; ++i) {
            const std::uint16_t* entry = &D_00257D20[6 * i];
            reg_set_w(reg_d0, entry[1]);
            explosion_spawn();
            auto* x = reinterpret_cast<Explosion*>(reg_a0);
            x->y = part(BOW).y;
            x->x = part(BOW).x;
            x->delay = entry[0];
            arcade_byte_write(x, 29, static_cast<std::uint8_t>(entry[2]));
            arcade_long_set(x->start_offset, pair(static_cast<std::int16_t>(entry[3]), static_cast<std::int16_t>(entry[4])));
            x->draw_code = 16;
            x->debris = 0;
            x->debris_variant = 0;
            arcade_byte_write(x, 27, arcade_byte_read(&part(BOW), ENTITY_SPEED));
            arcade_byte_write(x, 26, static_cast<std::uint8_t>(arcade_byte_read(&part(BOW), ENTITY_DIRECTION) * 4));
        }
        sfx_explosion_ground_large();
        last_burst();
        if (state(RELIEF) != 0) g_enemy_signal_e = 0;
        g_enemy_signal_f = 0;
        g_enemy_signal_d = 0;
        // Cutting the hull flags down to ENTITY_LIVE drops the hittable bit, so that no new hits
        // lead back here while the ship goes down.
        part(BOW).flags = ENTITY_LIVE;
        part(STERN).flags = ENTITY_LIVE;
        state_set(SUNK, 1);
    }

    void damage_step(std::uint8_t hits) {
        // The bits must be cleared in the flags, or the same hit would count again next frame; the
        // copy in hits still serves the score calls.
        for (const std::size_t n : {BOW, STERN})
            entity_flag_byte_set(&part(n), entity_flag_byte(&part(n)) & static_cast<std::uint8_t>(~HIT_BITS));
        reg_a6 = reinterpret_cast<std::uint8_t*>(&part(BOW));
        reg_d1 = hits;
        score_add_no_chain();
        // XOR makes the colours alternate on successive hit frames: a turret goes from 0x10 to
        // 0x1F and back. A frame without hits restores the normal colours.
        byte_set(BOW, COLOUR, byte_of(BOW, COLOUR) ^ arcade_byte_read(reg_a5, SLOT_HULL_FLASH));
        for (std::size_t n = FRONT_LEFT; n <= REAR; ++n) byte_set(n, COLOUR, byte_of(n, COLOUR) ^ byte_of(n, FLASH));
        // Both boxes feed one total: with 0x7FF0 left on the bow and 0x7FFD on the stern, 15 + 2 =
        // 17 comes off. Refilling them makes the next loss a plain difference from 0x7FFF again.
        std::int32_t total = damage_total();
        total -= HIT_POINTS_FULL - part(BOW).hp;
        total -= HIT_POINTS_FULL - part(STERN).hp;
        damage_total_set(total);
        part(BOW).hp = HIT_POINTS_FULL;
        part(STERN).hp = HIT_POINTS_FULL;
        // The marks are tested one after another, not as alternatives, so one heavy loss can wreck
        // several turrets in the same call. The front pair goes together, so the left flag stands
        // for both.
        if (intact(FRONT_LEFT) && total <= FRONT_PAIR_AT) {
            kill_score(0x13, hits);
            kill_score(0x13, hits);
            sfx_explosion_air_small();
            byte_set(FRONT_LEFT, WRECKED, 1);
            byte_set(FRONT_RIGHT, WRECKED, 1);
            turret_explosion(FRONT_LEFT, 0x83, 0);
            turret_explosion(FRONT_RIGHT, 0x83, 0);
        }
        if (intact(REAR) && total <= REAR_AT) {
            kill_score(0x11, hits);
            byte_set(REAR, WRECKED, 1);
            turret_explosion(REAR, 0x84, 0x0800);
            sfx_explosion_air_small();
        }
        if (intact(MIDDLE) && total <= MIDDLE_AT) {
            kill_score(0x32, hits);
            byte_set(MIDDLE, WRECKED, 1);
            turret_explosion(MIDDLE, 0x84, 0x0800);
            sfx_explosion_air_small();
        }
        // This test must follow the middle turret's: a total below 0 wrecks that turret just above
        // if it still stood, so the ship can sink at once.
        if (!intact(MIDDLE) && total < 0) sink(hits);
    }

    void front_volley() {
        // A higher g_rank_1_16 shortens the wait: at 16 the reload is 16, so the volley comes on
        // every 17th call.
        if (!countdown(FRONT_COUNT, 32 - g_rank_1_16)) return;
        if (part(FRONT_RIGHT).y <= FIRES_ABOVE) return;
        for (const std::size_t n : {FRONT_LEFT, FRONT_RIGHT}) {
            if (!intact(n)) continue;
            if (g_bullets_blocked != 0) return;
            reg_d1 = direction_of(n);
            reg_d2 = position_of(n);
            reg_d5 = offset_pair(g_direction_offsets_500[table_index(direction_of(n))]);
            reg_a0 = reinterpret_cast<std::uint8_t*>(&part(n));
            battleship_shot_random();
        }
    }

    void middle_turret() {
        if (!intact(MIDDLE)) return;
        turret_aim(MIDDLE);
        if (!countdown(MIDDLE_COUNT, 48 - g_rank_2_16)) return;
        if (part(MIDDLE).y <= FIRES_ABOVE || g_bullets_blocked != 0) return;
        // Rounds to an even direction from 0 to 62, so that d / 2 indexes the 32 muzzle entries;
        // 63 becomes 0. For d = 0 the unsigned d - 2 wraps, and the mask below makes it 62.
        const unsigned d = (direction_of(MIDDLE) + 1u) & 0x3E;
        const std::uint32_t muzzle = offset_pair(g_direction_twin_offsets_400[d / 2].muzzles[0]);
        for (const unsigned dir : {d, d + 2, d - 2}) {
            fire(bullet_fire_2way, 0x00060004, dir & 63, position_of(MIDDLE), muzzle, MIDDLE);
            fire(bullet_fire_2way, 0x00020004, dir & 63, position_of(MIDDLE), muzzle, MIDDLE);
        }
    }

    void rear_turret() {
        if (!intact(REAR)) return;
        // The turret aims between bursts and holds its direction while one lasts. Unlike
        // countdown, this counter is decremented before its test: with the template's 32 the burst
        // is armed on the 32nd aiming call, and the shot counter starts in that same call.
        if (state(REAR_LEFT) == 0) {
            turret_aim(REAR);
            state_set(REAR_AIM_COUNT, state(REAR_AIM_COUNT) - 1);
            if (state(REAR_AIM_COUNT) != 0) return;
            state_set(REAR_AIM_COUNT, state(REAR_AIM_TIME));
            state_set(REAR_LEFT, state(REAR_BURST));
        }
        if (!countdown(REAR_SHOT_COUNT, 8 - (g_rank_1_16 >> 3))) return;
        if (part(REAR).y <= FIRES_ABOVE || g_bullets_blocked != 0) return;
        const unsigned d = (direction_of(REAR) + 1u) & 0x3E;
        for (const CoordOffset& muzzle : g_direction_twin_offsets_400[d / 2].muzzles)
            fire(bullet_fire_fast, 0x00010005, d, position_of(REAR), offset_pair(muzzle), REAR);
        // Reached when the pair of shots was really let off, so a blocked turn delays the burst
        // but does not shorten it.
        state_set(REAR_LEFT, state(REAR_LEFT) - 1);
    }

    void bow_gun() {
        for (std::size_t n = FRONT_LEFT; n <= REAR; ++n)
            if (intact(n)) return;
        // When the pause has run out, the burst is reloaded and one aim is stored for its whole
        // length. If that aim finds no target, BOW_AIM keeps the previous direction.
        if (state(BOW_LEFT) == 0) {
            if (state(BOW_PAUSE_COUNT) != 0) {
                state_set(BOW_PAUSE_COUNT, state(BOW_PAUSE_COUNT) - 1);
                return;
            }
            state_set(BOW_PAUSE_COUNT, state(BOW_PAUSE));
            state_set(BOW_LEFT, state(BOW_BURST));
            if (aim_from(part(BOW).y + 0x0400, part(BOW).x)) state_set(BOW_AIM, reg_w(reg_d1));
        }
        if (!countdown(BOW_COUNT, 16 - (g_rank_1_16 >> 2))) return;
        if (part(BOW).y <= FIRES_ABOVE || g_bullets_blocked != 0) return;
        const std::uint8_t d = state(BOW_AIM);
        // The parity of the volleys left picks the fan: the template's burst of 3 gives four-way,
        // five-way, four-way. The four-way leaves the aimed line itself open.
        if ((state(BOW_LEFT) & 1) != 0) {
            bow_fan(bullet_fire, 0x00020004, g_direction64_offsets_2CC, d, {2, 6, -2, -6});
        } else {
            // Tells last_burst to stay silent when the ship sinks.
            state_set(FIVE_WAY_FIRED, 1);
            bow_fan(bullet_fire, 0x00020004, g_direction64_offsets_2CC, d, {0, 4, 8, -4, -8});
        }
        state_set(BOW_LEFT, state(BOW_LEFT) - 1);
    }

    void gunnery() {
        // The front left turret's aim doubles as the target test for the whole ship, even when
        // that turret is wrecked: without a target no gun fires and no gunnery counter moves.
        if (!turret_aim(FRONT_LEFT)) return;
        turret_aim(FRONT_RIGHT);
        front_volley();
        middle_turret();
        rear_turret();
        bow_gun();
    }

    void turret_draw(std::size_t n, const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites) {
        if (!intact(n)) return;
        reg_d2 = arcade_long_get(sprites[table_index(direction_of(n))]);
        // Subtracting 0x05FF0400 equals adding the pair (-0x0600, -0x0400) as one 32-bit number,
        // with a carry from x into y: 0x30002000 becomes 0x2A011C00. The hull in ship_draw is
        // moved by (-0x2400, -0x0A00) in the same way.
        reg_d1 = position_of(n) - 0x05FF0400u;
        reg_set_w(reg_d3, 0x0620);
        reg_d4 = byte_of(n, COLOUR);
        sprite_draw_layer4_keep();
    }

    void ship_draw() {
        reg_d2 = 0x000018C9;
        reg_d1 = position_of(BOW) - 0x23FF0A00u;
        reg_set_w(reg_d3, 0x2450);
        reg_d4 = byte_of(BOW, COLOUR);
        sprite_draw_layer4_keep();
        turret_draw(FRONT_LEFT, g_direction_sprites_d);
        turret_draw(FRONT_RIGHT, g_direction_sprites_d);
        turret_draw(REAR, g_direction_sprites_b);
        turret_draw(MIDDLE, g_direction_sprites_b);
    }

    void start() {
        reg_a0 = reinterpret_cast<std::uint8_t*>(D_00257C10.data());
        enemy_init_entities();
        // enemy_init_entities leaves reg_a0 behind the seven templates, where the damage-animation
        // list begins. The cursor must take it before reg_a0 is loaded for the state words.
        arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor, enemy_link_pack(reg_a0));
        reg_a0 = reinterpret_cast<std::uint8_t*>(battleship_start_data.data());
        reg_set_w(reg_d0, BATTLESHIP_START_STATE_WORDS - 1);
        enemy_set_task_state();
        reg_a6 = reinterpret_cast<std::uint8_t*>(bow_entity);
        enemy_path_start();
        if (enemy_move_end_requested != 0) return;
        for (std::size_t n = FRONT_LEFT; n <= REAR; ++n) {
            byte_set(n, NORMAL_COLOUR, 0x10);
            byte_set(n, FLASH, 0x0F);
        }
        // Each relief tests its signal before setting any, so a ship that gives way leaves them
        // unchanged. A ship from another line takes all three without a test.
        if (g_scroll_line == SECOND_RELIEF_LINE) {
            if (g_enemy_signal_e != 0) {
                enemy_remove();
                return;
            }
            g_enemy_signal_d = 1;
        } else if (g_scroll_line == RELIEF_LINE) {
            if (g_enemy_signal_f != 0) {
                enemy_remove();
                return;
            }
            state_set(RELIEF, 1);
            g_enemy_signal_e = 1;
            g_enemy_signal_d = 1;
        } else {
            g_enemy_signal_f = 1;
            g_enemy_signal_e = 1;
            g_enemy_signal_d = 1;
        }
    }

    void frame() {
        // Leaving counts only after the bow has once reached this limit, so a ship that starts
        // below it is not removed early. Departure clears g_enemy_signal_d and leaves the other
        // two, so a ship that got away still holds off its reliefs.
        if (part(BOW).y >= ON_SCREEN_FROM) {
            arcade_byte_write(reg_a5, SLOT_ON_SCREEN, 1);
        } else if (arcade_byte_read(reg_a5, SLOT_ON_SCREEN) != 0) {
            g_enemy_signal_d = 0;
            enemy_remove();
            return;
        }
        enemy_path_step();
        if (enemy_move_end_requested != 0) return;
        if (g_scroll_line > SIGNALS_END_LINE) {
            g_enemy_signal_d = 0;
            g_enemy_signal_f = 0;
        }
        const EnemyEntity& bow = part(BOW);
        // The parts are placed after the path step and before hits, gunnery and drawing, so that
        // these work with this frame's positions.
        part(STERN).y = bow.y;
        part(STERN).x = bow.x;
        // The front pair: each half of the bow's position moved by itself.
        place(FRONT_LEFT, coord_pair_add_halves(position_of(BOW), coord_pair_offset(0x0A00, -0x0600)));
        place(FRONT_RIGHT, coord_pair_add_halves(position_of(BOW), coord_pair_offset(0x0A00, 0x0600)));
        part(MIDDLE).y = static_cast<std::int16_t>(bow.y - 0x0300);
        part(MIDDLE).x = bow.x;
        part(REAR).y = static_cast<std::int16_t>(bow.y - 0x1000);
        part(REAR).x = bow.x;

        const auto hits = static_cast<std::uint8_t>((entity_flag_byte(&part(BOW)) | entity_flag_byte(&part(STERN))) & HIT_BITS);
        if (hits != 0) {
            damage_step(hits);
        } else {
            byte_set(BOW, COLOUR, arcade_byte_read(reg_a5, SLOT_HULL_COLOUR));
            for (std::size_t n = FRONT_LEFT; n <= REAR; ++n) byte_set(n, COLOUR, byte_of(n, NORMAL_COLOUR));
        }
        if (state(SUNK) != 0) {
            // The template starts this count at 16 and the frame of the sinking already takes one
            // off, so the ship is removed on the 16th frame, that one included.
            state_set(SINK_FRAMES, state(SINK_FRAMES) - 1);
            if (state(SINK_FRAMES) == 0) {
                reg_a6 = reinterpret_cast<std::uint8_t*>(bow_entity);
                enemy_remove();
                return;
            }
        }
        reg_a6 = reinterpret_cast<std::uint8_t*>(bow_entity);
        reg_d0 = static_cast<std::uint32_t>(damage_total());
        enemy_anims_spawn_listed_long();
        if (g_enemies_stopped == 0) gunnery();
        ship_draw();
        reg_a6 = reinterpret_cast<std::uint8_t*>(bow_entity);
    }

    void last_burst() {
        // The limit is lower than for normal fire, 0x1000 instead of 0x1800, so a ship sunk at y =
        // 0x1400 still answers with this fan.
        if (state(FIVE_WAY_FIRED) != 0 || part(BOW).y <= LAST_BURST_ABOVE) return;
        if (!aim_from(part(BOW).y + 0x0400, part(BOW).x)) return;
        const auto d = static_cast<std::uint8_t>(reg_w(reg_d1));
        bow_fan(bullet_fire_2way, 0x00040004, g_direction64_offsets_432, d, {0, 2, 4, 6, -2, -4, -6});
    }
};

Ship ship_at_registers() { return Ship{reinterpret_cast<EnemyEntity*>(reg_a6)}; }

}  // namespace

// The argument is one less than the number of entities: 6 stands for E0 to E6.
void battleship_first() { enemy_set_entity_count(6); }
void battleship_start() { ship_at_registers().start(); }
void battleship() { ship_at_registers().frame(); }

void battleship_shot_random() {
    // The inputs are copied first because rng_next and bullet_fire work through the same
    // registers.
    const std::uint8_t d = static_cast<std::uint8_t>(reg_d1);
    const std::uint32_t origin = reg_d2, muzzle = reg_d5;
    std::uint8_t* const shooter = reg_a0;
    rng_next();
    const std::uint32_t d0 = (static_cast<std::uint32_t>(reg_w(reg_d0)) << 16) | 5;
    for (const int step : {0, -4, -8, -12, 4, 8, 12}) {
        const auto dir = static_cast<std::uint8_t>((d + step) & 63);
        reg_d0 = d0;
        reg_d1 = dir;
        reg_d2 = origin;
        reg_d3 = coord_pair_add(muzzle, offset_pair(g_direction64_offsets_2CC[dir]));
        reg_d4 = 0;
        reg_a0 = shooter;
        bullet_fire();
    }
    reg_d4 = 0;
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<CoordOffset*>(g_direction64_offsets_2CC));
}

void battleship_part_6_update() { ship_at_registers().last_burst(); }
void battleship_turret_2_draw() { ship_at_registers().turret_draw(FRONT_LEFT, g_direction_sprites_d); }
void battleship_turret_3_draw() { ship_at_registers().turret_draw(FRONT_RIGHT, g_direction_sprites_d); }
void battleship_turret_4_draw() { ship_at_registers().turret_draw(MIDDLE, g_direction_sprites_b); }
void battleship_turret_5_draw() { ship_at_registers().turret_draw(REAR, g_direction_sprites_b); }
