// A synthetic stage played for 2,000 frames: the ground scrolls, placements start along the way,
// a spawner queues requests, enemies walk their paths and burn with animations. Two runs from
// the same start give the same digest of every pool.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/enemies/ground_rig.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/fnv.hpp"

namespace enemy_digest_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using test_support::EnemyScenario;
using test_support::GroundRig;

constexpr std::uint8_t WALKER = 220, SPAWNER = 221;

std::uint16_t g_anim_sequence[] = {0, 4, 8, 0xFFFF};
// Three entries of seven words, filled in by the test body, plus one word for the 0xFFFF that ends
// the list at index 21.
std::uint16_t g_anim_list[3 * 7 + 1];
std::uint8_t g_request_path[] = {0xC0, 12, 0x10, 40, 0x20, 0};

void walker_first() { enemy_set_entity_count(1); }
// Runs with reg_a5 on the slot and reg_a6 on the entity. The 90 hp set here lies above the first
// words of the list entries (80, 50 and 20), and walker_frame counts it down by one a call.
void walker_start() {
    auto& slot = *reinterpret_cast<EnemySlot*>(reg_a5);
    arcade_long_set(slot.anim_cursor, pc_arcade_address_encode(g_anim_list));
    reinterpret_cast<EnemyEntity*>(reg_a6)->hp = 90;
    enemy_path_start();
}
void walker_frame() {
    auto& entity = *reinterpret_cast<EnemyEntity*>(reg_a6);
    entity.hp = static_cast<std::int16_t>(entity.hp - 1);
    enemy_anims_spawn_listed();
    enemy_path_step();
    // Once the path step has asked for the move to end, the bounds check is skipped, so
    // enemy_remove is not called on top of that request.
    if (enemy_move_end_requested != 0) return;
    if (entity.y < -0x1000 || entity.y > 0x7000) enemy_remove();
}
void spawner_first() { enemy_set_entity_count(0); }
void spawner_start() { reinterpret_cast<EnemySlot*>(reg_a5)->kind_word = 0; }
void spawner_frame() {
    auto& slot = *reinterpret_cast<EnemySlot*>(reg_a5);
    // The counter starts at 0 and rises on each call, so a request is queued on the 45th call, the
    // 90th and so on.
    if (++slot.kind_word % 45 != 0) return;
    // reg_d0 carries the request's argument and then the random draw, so the caller's value is
    // kept here and put back at the end.
    const std::uint32_t d0 = reg_d0;
    reg_set_w(reg_d0, static_cast<std::uint16_t>((SLOT_CONTROL_START_POSITION << 8) | WALKER));
    spawn_request_add();
    // reg_a0 is used as the new request from here on, so these writes must follow
    // spawn_request_add.
    arcade_long_write(reg_a0, 18, pc_arcade_address_encode(g_request_path));
    rng_next();
    // The draw is read from the low word of reg_d0, so rng_next has to run after the request is
    // added and before this line.
    arcade_word_write(reg_a0, 72, static_cast<std::uint16_t>(0x5000 + reg_w(reg_d0) * 16));
    arcade_word_write(reg_a0, 74, static_cast<std::uint16_t>(0x0800 + (slot.kind_word & 0x1FFF)));
    reg_d0 = d0;
}

constexpr EnemyKindRoutines walker{walker_first, walker_start, walker_frame};
constexpr EnemyKindRoutines spawner{spawner_first, spawner_start, spawner_frame};

// Each pool's hash seeds the next, so one differing byte anywhere, or a changed order of the
// calls, alters the result.
std::uint64_t digest() {
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, &g_enemy_anims, sizeof g_enemy_anims);
    h = fnv(h, &g_ground_state, sizeof g_ground_state);
    h = fnv(h, &g_scroll_events, sizeof g_scroll_events);
    h = fnv(h, g_scenery.objects, sizeof g_scenery.objects);
    h = fnv(h, g_bg_layer, sizeof g_bg_layer);
    h = fnv(h, &g_scroll_line, sizeof g_scroll_line);
    h = fnv(h, &rng_cursor, sizeof rng_cursor);
    return h;
}

struct Digests {
    std::uint64_t half, full;
    std::size_t most_enemies;
};

Digests play() {
    GroundRig rig;
    rig.plane1({0, 0xFFFF, GroundRig::SPEED, 96,
                30, 0xFFFF, GroundRig::SCENERY, 1, 0x7000, 0x1000,
                60, 0xFFFF, GroundRig::MAP_LOOP, static_cast<std::uint16_t>(-3), 3, 1,
                60, 0xFFFF, GroundRig::LINE_HOLD,
                120, 0xFFFF, GroundRig::SPEED, 160});
    EnemyScenario s;
    s.kind(WALKER, walker).kind(SPAWNER, spawner);
    const auto down = s.path({0x78, 0x00, 0x10, 0x00, 0xC0, 10, 0x20, 30, 0x28, 20, 0x18, 20, 0x80, 3});
    const auto across = s.path({0x70, 0x00, 0x08, 0x00, 0xC0, 16, 0x30, 6, 0x10, 60, 0x8A});
    s.place(SPAWNER, across, 0, 4, 2);
    for (std::int16_t line = 5; line < 180; line += 11)
        s.place(WALKER, static_cast<std::uint16_t>(line % 2 == 0 ? down : across), line % 3 == 0 ? SPAWN_GROUND : 0,
                static_cast<std::uint16_t>(line), line);
    // Both runs must draw the same random numbers, and the first run leaves the cursor moved.
    rng_cursor = 0;
    rig.start();
    Digests d{0, 0, 0};
    for (int frame = 1; frame <= 2000; ++frame) {
        rig.frame();
        s.run(1);
        d.most_enemies = std::max<std::size_t>(d.most_enemies, g_enemy_count);
        // The midpoint digest shows whether two runs had already parted by frame 1000.
        if (frame == 1000) d.half = digest();
    }
    d.full = digest();
    return d;
}

TEST(EnemyDigest, TwoRunsOfASyntheticStageAgree) {
    // Comes before the addresses are encoded, here and in the walker and spawner routines.
    pc_arcade_address_init();
    const std::uint32_t seq = pc_arcade_address_encode(g_anim_sequence);
    for (std::size_t i = 0; i < 3; ++i) {
        // The sequence's encoded address fills the last two words, high half first.
        const std::uint16_t entry[7] = {static_cast<std::uint16_t>(80 - 30 * i), 0x0100, 0,     0, 0x0060,
                                        static_cast<std::uint16_t>(seq >> 16), static_cast<std::uint16_t>(seq)};
        std::memcpy(g_anim_list + 7 * i, entry, sizeof entry);
    }
    g_anim_list[21] = 0xFFFF;
    const Digests first = play();
    const Digests second = play();
    EXPECT_EQ(first.half, second.half);
    EXPECT_EQ(first.full, second.full);
    // Guards against a stage that has stopped changing, where equal digests would prove little.
    EXPECT_NE(first.half, first.full);
    EXPECT_GE(first.most_enemies, 6u) << "the stage must actually be busy";
}

}  // namespace enemy_digest_test_cases
