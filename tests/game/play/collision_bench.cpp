// The heaviest scene that play can hold: a two-player game started as the front end starts one,
// every enemy slot that the spawn requests can claim busy (the first entity pool full, the second
// nearly so), the bullet pool full up to its highest search limit, both sides' 36 shots live,
// both lasers live with their special parts and beam, and player 1's laser bomb running with
// nothing to stop its beam, so that it sweeps the first pool and the bullets. Two
// figures, each as a share of one field (16.683 ms): the collision pass of one side, and one
// game step without drawing (every task once, the objects task ending with its collision pass).
// The scene is laid out afresh before every measured frame, outside the timing, so that hits
// spent in one frame do not lighten the next. The boot's link stores are made as the boot makes
// them, and the laser bomb is a real one, run until its beam reaches the top of the field; its
// first segment's record (with its frame-list links) then fills all 41 segment records, and the
// records are moved into the four columns. The program fails when the
// scene does not hold (a full bullet pool, every enemy slot's entities, the whole beam), so that
// the test command's brief run catches a bench that no longer measures its scene.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <benchmark/benchmark.h>

#include "game/enemies/enemies.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision.hpp"
#include "game/play/hyper.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/game_start.hpp"
#include "tests/support/bench_scene.hpp"

namespace {

constexpr std::uint16_t ENEMY_FLAGS = ENTITY_HITTABLE | ENTITY_AIR;
constexpr std::size_t BEAM_SEGMENTS = 41;  // records 1-41
constexpr std::uint16_t ENTITIES_IN_SCENE = 150;

// Marks the run failed when the scene has lost what it is there to measure.
bool scene_holds(benchmark::State& state, bool holds, const char* what) {
    if (holds) return true;
    bench_scene::fail(state, "collision_bench", what);
    return false;
}

// The enemies hold their places: the start routine lays the slot's entities out in a column from
// the position the request gave (state words +22/+24).
void place_entities() {
    auto* slot = reinterpret_cast<EnemySlot*>(reg_a5);
    auto* e = reinterpret_cast<EnemyEntity*>(reg_a6);
    for (std::size_t k = 0; k <= slot->entity_count; ++k) {
        e[k].flags = static_cast<std::uint16_t>(e[k].flags | ENEMY_FLAGS);
        e[k].y = static_cast<std::int16_t>(slot->state[0] + k * 0x300);
        e[k].x = static_cast<std::int16_t>(slot->state[1]);
        e[k].hit_up = e[k].hit_down = e[k].hit_right = e[k].hit_left = 0x300;
    }
}
template <std::uint16_t Entities>
void entities_first() { enemy_set_entity_count(Entities - 1); }
void hold_place() {}
constexpr EnemyKindRoutines kinds[] = {{entities_first<2>, place_entities, hold_place},
                                       {entities_first<3>, place_entities, hold_place},
                                       {entities_first<6>, place_entities, hold_place},
                                       {entities_first<7>, place_entities, hold_place}};
constexpr std::uint8_t KIND_2 = 248, KIND_3 = 249, KIND_6 = 250, KIND_7 = 251;

void request(std::uint8_t kind, bool second_pool, std::uint16_t y, std::uint16_t x) {
    reg_set_w(reg_d0, kind);
    if (second_pool)
        enemy_request_start();
    else
        spawn_request_add();
    arcade_word_write(reg_a0, 22, y);
    arcade_word_write(reg_a0, 24, x);
}

struct Scene {
    test_support::GameStart game;
    BulletBlock bullets{};
    std::uint16_t ship_y[2]{};

    std::array<std::uint16_t, std::size(g_bomb_entities)> bomb{};
    std::size_t beam_segments = 0;

    Scene() {
        // GameStart has made the checked stores and the first startup stores; the rest of the
        // boot's stores here, once each.
        pointer_tables_init();
        startup_pointers_store_b();
        game.begin();
        game.apply(0, 0, 0, 0);
        for (int i = 0; i < 3000 && ((g_player1[0] & PLAYER_IN_PLAY) == 0 || (g_player2[0] & PLAYER_IN_PLAY) == 0); ++i)
            game.frame();
        // Player 1's laser bomb, run until its beam reaches the top of the field; its segments
        // are then copies of the first (with its frame-list links), so that all 41 take part.
        g_player1[0] = static_cast<std::uint16_t>(g_player1[0] | PLAYER_BOMBER);
        g_p1_laser_bomb_active = 1;
        g_bomb_entities[0] = 0x8001;
        for (int i = 0; i < 30; ++i) game.frame();
        beam_segments = live_segments();
        if (beam_segments != 0) {
            const std::uint16_t* first = g_bomb_entities + BOMB_PART_BYTES / 2;
            for (std::size_t k = 2; k <= BEAM_SEGMENTS; ++k)
                std::copy(first, first + BOMB_PART_BYTES / 2, g_bomb_entities + k * BOMB_PART_BYTES / 2);
        }
        std::copy(std::begin(g_bomb_entities), std::end(g_bomb_entities), bomb.begin());
        for (std::uint8_t k = 0; k < 4; ++k) enemy_kind_override(static_cast<std::uint8_t>(KIND_2 + k), &kinds[k]);
        // Every slot that requests claim: 40 in the first pool (20 of three entities, 20 of two:
        // all 100), then 8 in the second (six of six, two of seven: all 50); the queue holds 40
        // requests a frame.
        for (std::uint16_t i = 0; i < 40; ++i)
            request(i < 20 ? KIND_3 : KIND_2, false, static_cast<std::uint16_t>(0x3000 + (i / 8) * 0x800),
                    static_cast<std::uint16_t>(0x0400 + (i % 8) * 0x600));
        game.frame();
        for (std::uint16_t i = 0; i < 8; ++i)
            request(i < 6 ? KIND_6 : KIND_7, true, 0x5800, static_cast<std::uint16_t>(0x0600 + i * 0x600));
        game.frame();
        // A full pool of bullets above the ships, kept to be laid out again before each frame.
        bullets_clear();
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = g_bullets_clear_request = 1;
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
            reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-19)) << 16) | (i % 3 == 0 ? 8u : 0u);
            reg_d1 = static_cast<std::uint8_t>(i * 37);
            reg_d2 = (static_cast<std::uint32_t>(0x2C00 + (i * 97) % 0x3C00) << 16) | (0x0400 + (i * 53) % 0x2C00);
            reg_d3 = 0;
            reg_d4 = 0x01010003;
            reg_d5 = 0x01010001;
            bullet_spawn256();
        }
        for (EnemyBullet& b : g_bullets.bullets) b.flags = static_cast<std::uint16_t>(b.flags & ~BULLET_FIRST_FRAME);
        bullets = g_bullets;
        ship_y[0] = g_player1[1];
        ship_y[1] = g_player2[1];
    }

    static std::size_t live_segments() {
        std::size_t live = 0;
        for (std::size_t k = 1; k <= BEAM_SEGMENTS; ++k) live += g_bomb_entities[k * BOMB_PART_BYTES / 2] != 0;
        return live;
    }
    std::size_t live_bullets() const {
        std::size_t live = 0;
        for (const EnemyBullet& b : bullets.bullets) live += (b.flags & BULLET_LIVE) != 0;
        return live;
    }
    bool holds(benchmark::State& state) const {
        return scene_holds(state, live_bullets() == BULLET_POOL_SIZE, "the bullet pool is not full") &&
               scene_holds(state, g_enemy_count + g_enemy_count_second == ENTITIES_IN_SCENE,
                           "the enemy slots do not hold their entities") &&
               scene_holds(state, beam_segments != 0 && (bomb[0] & 0x8100) == 0x8100, "the laser bomb does not run");
    }

    // Everything the frame spends or moves, laid out again.
    void lay_out() const {
        g_bullets = bullets;
        for (EnemyEntity& e : g_enemy_entities) {
            if ((e.flags & ENTITY_LIVE) == 0) continue;
            e.flags = static_cast<std::uint16_t>(ENTITY_LIVE | ENEMY_FLAGS);
            e.hp = 0x7FFF;
        }
        for (int side = 0; side < 2; ++side) {
            std::uint16_t* player = side == 0 ? g_player1 : g_player2;
            player[0] = static_cast<std::uint16_t>(player[0] | PLAYER_IN_PLAY);
            arcade_byte_write(player, pr::invincible, 255);
            arcade_byte_write(player, pr::laser_firing, 1);
            player[1] = ship_y[side];
            auto* shots = reinterpret_cast<std::uint8_t*>(side == 0 ? D_0029E390 : D_0029EA50);
            for (std::size_t k = 0; k < PLAYER_SHOT_COUNT; ++k) {
                std::uint8_t* s = shots + k * PLAYER_SHOT_BYTES;
                const std::uint16_t words[] = {0x8000, static_cast<std::uint16_t>(0x1800 + (k / 6) * 0x0C00),
                                               static_cast<std::uint16_t>(0x0600 + (k % 6) * 0x0800)};
                for (std::size_t w = 0; w < 3; ++w) arcade_word_write(s, 2 * w, words[w]);
                arcade_word_write(s, 16, 0x200);
                arcade_word_write(s, 18, 0x400);
                arcade_word_write(s, 20, 0x100);
                arcade_word_write(s, 22, 0x100);
                arcade_word_write(s, 24, 40);
            }
            auto* parts = reinterpret_cast<std::uint8_t*>(side == 0 ? g_p1_laser_entities : g_p2_laser_entities);
            for (std::size_t part : {27u, 30u}) {
                std::uint8_t* p = parts + part * LASER_PART_BYTES;
                arcade_word_write(p, 0, 0x8000);
                arcade_word_write(p, 2, static_cast<std::uint16_t>(ship_y[side] + 0x800));
                arcade_word_write(p, 4, side == 0 ? 0x1400 : 0x2400);
                for (std::size_t w = 16; w <= 22; w += 2) arcade_word_write(p, w, 0x400);
                arcade_word_write(p, 24, 10);
            }
            std::uint16_t* header = side == 0 ? g_p1_laser_segments : g_p2_laser_segments;
            const std::uint16_t words[] = {0x8200, ship_y[side], side == 0 ? std::uint16_t{0x1400} : std::uint16_t{0x2400},
                                           0x5000, 0x300, 0x300, 0, 30};
            std::memcpy(header, words, sizeof words);
        }
        g_player1[0] = static_cast<std::uint16_t>(g_player1[0] | PLAYER_BOMBER);
        // Player 1's laser bomb: its 41 beam segments and the tip, muzzle and impact in four
        // columns up the field.
        std::copy(bomb.begin(), bomb.end(), std::begin(g_bomb_entities));
        for (std::size_t k = 1; k < BOMB_PART_COUNT; ++k) {
            std::uint16_t* p = g_bomb_entities + k * BOMB_PART_BYTES / 2;
            p[0] = 0x8000;
            p[1] = static_cast<std::uint16_t>(0x1000 + (k % 11) * 0x0600);
            p[2] = static_cast<std::uint16_t>(0x0C00 + (k / 11) * 0x0200);
            p[8] = p[9] = 0x300;
            p[10] = p[11] = 0x100;
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void collision_registers(int side) {
    const bool p1 = side == 0;
    auto* const lasers = reinterpret_cast<std::uint8_t*>(p1 ? g_p1_laser_entities : g_p2_laser_entities);
    reg_a0 = reinterpret_cast<std::uint8_t*>(p1 ? D_0029E390 : D_0029EA50);
    reg_a1 = reinterpret_cast<std::uint8_t*>(p1 ? g_p1_laser_segments : g_p2_laser_segments);
    reg_a2 = lasers + 27 * LASER_PART_BYTES;
    reg_a3 = lasers + 30 * LASER_PART_BYTES;
    reg_a4 = reinterpret_cast<std::uint8_t*>(p1 ? g_player1 : g_player2);
    reg_d0 = p1 ? 0x1000 : 0x0800;
    reg_d1 = p1 ? g_p1_hyper_active : g_p2_hyper_active;
    reg_d2 = p1 ? g_p1_hyper_level : g_p2_hyper_level;
}

void BM_CollisionPassHeaviestScene(benchmark::State& state) {
    const Scene& s = scene();
    if (!s.holds(state)) return;
    double seconds = 0;
    std::uint64_t passes = 0;
    for (auto _ : state) {
        s.lay_out();
        collision_registers(static_cast<int>(passes++ & 1));
        seconds += bench_scene::timed([&] { player_collisions(); });
        benchmark::DoNotOptimize(g_enemy_entities[0].hp);
    }
    // What the last pass (player 1's, with the laser bomb) did, to show the scene is the heavy one.
    std::size_t laser_hits = 0, shot_hits = 0, bullets_left = 0;
    s.lay_out();
    collision_registers(0);
    player_collisions();
    for (const EnemyEntity& e : g_enemy_entities) {
        laser_hits += (e.flags & 0x0400) != 0;
        shot_hits += (e.flags & 0x1000) != 0;
    }
    for (const EnemyBullet& b : g_bullets.bullets) bullets_left += (b.flags & BULLET_LIVE) != 0;
    state.counters["field_percent"] = bench_scene::field_percent(seconds / static_cast<double>(state.iterations()));
    state.counters["entities"] = g_enemy_count + g_enemy_count_second;
    state.counters["bullets_scanned"] = static_cast<double>(bullet_search_limit());
    state.counters["p1_laser_hits"] = static_cast<double>(laser_hits);
    state.counters["p1_hits"] = static_cast<double>(shot_hits);
    state.counters["p1_bullets_left"] = static_cast<double>(bullets_left);
}
BENCHMARK(BM_CollisionPassHeaviestScene);

void BM_GameStepHeaviestScene(benchmark::State& state) {
    Scene& s = scene();
    if (!s.holds(state)) return;
    double seconds = 0;
    for (auto _ : state) {
        s.lay_out();
        seconds += bench_scene::timed([&] { s.game.frame(); });
        benchmark::DoNotOptimize(g_bullets_alive);
    }
    std::size_t busy = 0;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) busy += g_enemy_slots[i].in_use != 0;
    state.counters["field_percent"] = bench_scene::field_percent(seconds / static_cast<double>(state.iterations()));
    state.counters["enemy_slots_busy"] = static_cast<double>(busy);
    state.counters["entities"] = g_enemy_count + g_enemy_count_second;
    state.counters["bullets_alive"] = g_bullets_alive;
}
BENCHMARK(BM_GameStepHeaviestScene);

}  // namespace

int main(int argc, char** argv) { return bench_scene::main(argc, argv); }
