// The enemy engine under a full screen: 33 enemies of three entities each (99 of the first
// pool's 100 entities) walking looping paths, with the ten animation records live, one frame of
// enemies_frame and enemy_anims_update per iteration. The figure that matters is the time of
// one such frame as a share of one field (16.683 ms).

#include <chrono>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/frame_services.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

constexpr double field_seconds = 0.016683;
constexpr std::uint8_t KIND = 250;
constexpr std::size_t ENEMIES = 33;

std::uint8_t g_path[] = {0x30, 0x00, 0x1C, 0x00, 0xC0, 12, 0x08, 30, 0x18, 30, 0x28, 30, 0x38, 30, 0x80, 5};
std::uint16_t g_offsets[1] = {0};
// One more than the enemies, for the end mark.
SpawnListEntry g_placements[ENEMIES + 1];
StageEnemyTables g_rows[2 * STAGE_COUNT];
std::uint16_t g_sequence[] = {0, 4, 8, 12, 0xFFFF};
std::uint16_t g_anim_list[7 + 1];

// The argument is the number of entities beyond the first, so 2 gives three per enemy and 33 * 3 =
// 99 in all.
void walker_first() { enemy_set_entity_count(2); }
void walker_start() {
    arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor, pc_arcade_address_encode(g_anim_list));
    enemy_path_start();
}
// The path step has to come first: it leaves the movement in reg_d2, whose low word then carries
// the second and third entities along in y.
void walker_frame() {
    enemy_anims_spawn_listed();
    enemy_path_step();
    auto* entity = reinterpret_cast<EnemyEntity*>(reg_a6);
    entity[1].y = static_cast<std::int16_t>(entity[1].y + reg_w(reg_d2));
    entity[2].y = static_cast<std::int16_t>(entity[2].y + reg_w(reg_d2));
}
constexpr EnemyKindRoutines walker{walker_first, walker_start, walker_frame};

void BM_EnemiesFullScreenFrame(benchmark::State& state) {
    pc_arcade_address_init();
    for (std::size_t i = 0; i < ENEMIES; ++i)
        g_placements[i] = SpawnListEntry{1, static_cast<std::uint16_t>(i * 2), KIND << 8, 0};
    g_placements[ENEMIES] = SPAWN_LIST_END;
    // Every row gets the same tables, so it does not matter which one the engine selects.
    for (StageEnemyTables& row : g_rows) row = StageEnemyTables{g_placements, g_offsets, g_path, 1, sizeof g_path};
    const std::uint32_t seq = pc_arcade_address_encode(g_sequence);
    // The sequence address is split into two words, high half first: 0x00123456 would be stored as
    // 0x0012, 0x3456.
    const std::uint16_t entry[8] = {0, 0, 0, 0, 0x0060, static_cast<std::uint16_t>(seq >> 16),
                                    static_cast<std::uint16_t>(seq), 0xFFFF};
    std::memcpy(g_anim_list, entry, sizeof entry);
    // Must follow the memcpy, which writes 0 to this word.
    g_anim_list[0] = 0x7FFF;
    enemy_stage_tables_override(g_rows);
    enemy_kind_override(KIND, &walker);
    g_stage_x4 = 0;
    // Placements start only while the scroll line equals their own, which is 1 here.
    g_scroll_line = 1;
    enemy_anims_clear();
    enemies_reset();
    // Starts the enemies outside the timed loop. The line then stays at 1, but its entries start
    // only once.
    enemies_frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame_counters_advance();
        enemies_frame();
        enemy_anims_update();
        benchmark::DoNotOptimize(g_enemy_count);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double per_frame = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["field_percent"] = per_frame / field_seconds * 100.0;
    // This counts entities, so a full screen shows 99 and not 33.
    state.counters["enemies"] = g_enemy_count;
    // The overrides are global, so both are withdrawn before the benchmark returns.
    enemy_kind_override(KIND, nullptr);
    enemy_stage_tables_override(nullptr);
}
BENCHMARK(BM_EnemiesFullScreenFrame);

}  // namespace

BENCHMARK_MAIN();
