// The spawner kinds and the formation fire timer placed through a spawn list: the children's
// stream and count, the lost request, the pulse of g_enemy_signal_1 and its speed.
#include "game/enemies/spawners.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/enemy_path.hpp"
#include "game/play/player_support.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace spawners_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t SPAWNER = 33, FORMATION_FIRE_TIMER = 166, CHILD = 200;

// The children: a kind of the test's own that starts at the request's position and counts.
std::vector<std::pair<std::int16_t, std::int16_t>> g_children;
void child_first() { enemy_set_entity_count(0); }
void child_start() {
    static constexpr std::uint16_t templates[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(templates));
    enemy_init_entities();
    enemy_path_start();
    const auto& e = *reinterpret_cast<const EnemyEntity*>(reg_a6);
    g_children.emplace_back(e.y, e.x);
}
void child_frame() {}
constexpr EnemyKindRoutines child_kind{child_first, child_start, child_frame};

class Spawners : public testing::Test {
protected:
    void SetUp() override {
        g_children.clear();
        g_layer_b_shift = 0;
        g_hyper_bullet_speed = 0;
    }
    void TearDown() override {
        g_layer_b_shift = 0;
        g_hyper_bullet_speed = 0;
    }
    // Frames after which requests were queued.
    static void record_requests(EnemyScenario& s, std::vector<int>& frames) {
        s.add_probe([&frames](EnemyScenario&, int frame) {
            for (std::uint16_t n = 0; n < g_spawn_request_end / sizeof(SpawnRequest); ++n) frames.push_back(frame);
        });
    }
};

// Count 0: a child every interval + 1 frames from the first frame, until the ground scroll carries
// the spawner out of its window; each child starts where the spawner stood, on the child path.
TEST_F(Spawners, CountZeroStreamsUntilItLeavesItsWindow) {
    EnemyScenario s;
    s.kind(CHILD, child_kind);
    const auto block = s.path({0x70, 0x00, 0x10, 0x00, 0x00, CHILD, 0x00, 0x00, 0x00, 3, 0x40, 0x00});
    s.place(SPAWNER, block);
    g_layer_b_shift = 0x40;  // one pixel a frame along the long axis
    std::vector<int> requests;
    record_requests(s, requests);
    s.run(60);
    // Long 0x7000 + 0x40 a frame passes 0x77FF on frame 32.
    EXPECT_EQ(s.removal_frame(), 32);
    std::vector<int> expected;
    for (int f = 1; f < 32; f += 4) expected.push_back(f);
    EXPECT_EQ(requests, expected);
    ASSERT_EQ(g_children.size(), expected.size());
    EXPECT_EQ(g_children[0].first, 0x7040);
    EXPECT_EQ(g_children[1].first, 0x7040 + 4 * 0x40);
}

// A count of 3 (a fixed spawner): three children, the spawner gone with the third.
TEST_F(Spawners, CountedSpawnerEndsWithItsLastChild) {
    EnemyScenario s;
    s.kind(CHILD, child_kind);
    const auto block = s.path({0x40, 0x00, 0x10, 0x00, 0x00, 0x02, 0x00, CHILD, 0x00, 3, 0x00, 5, 0x40, 0x00});
    s.place(SPAWNER, block);
    g_layer_b_shift = 0x40;  // ignored: the spawner stays fixed
    std::vector<int> requests;
    record_requests(s, requests);
    s.run(40);
    EXPECT_EQ(requests, std::vector<int>({1, 7, 13}));
    EXPECT_EQ(s.removal_frame(), 13);
    ASSERT_EQ(g_children.size(), 3u);
    EXPECT_EQ(g_children[2].first, 0x4000);
}

// With the request queue full the child is lost, yet the count falls. The count is the low byte of
// the second state word (+24); its high byte (+25) stays 0.
TEST_F(Spawners, LostRequestStillCounts) {
    EnemyScenario s;
    const auto block = s.path({0x40, 0x00, 0x10, 0x00, 0x00, CHILD, 0x00, 5, 0x00, 0, 0x40, 0x00});
    s.place(SPAWNER, block);
    s.run(1);
    ASSERT_NE(s.slot(), nullptr);
    EXPECT_EQ(arcade_byte_read(s.slot(), 24), 4);
    EXPECT_EQ(arcade_byte_read(s.slot(), 25), 0);
    g_spawn_request_end = SPAWN_REQUEST_COUNT * sizeof(SpawnRequest);
    reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
    reg_a6 = reinterpret_cast<std::uint8_t*>(s.entity());
    enemy_spawner_main();
    EXPECT_EQ(arcade_byte_read(s.slot(), 24), 3);
    EXPECT_EQ(g_spawn_request_end, SPAWN_REQUEST_COUNT * sizeof(SpawnRequest));
    EXPECT_EQ(arcade_byte_read(&g_spawn_request_spare, REQUEST_KIND), CHILD);
    g_spawn_request_end = 0;
}

// Every child starts at the spawner's point, read from the block high byte first: long half from
// its first two bytes, short half from the next two; the path start then moves the short half by
// its column offset, column 0 of a request: -0x800.
TEST_F(Spawners, ChildrenStartAtTheBlocksPoint) {
    EnemyScenario s;
    s.kind(CHILD, child_kind);
    const auto block = s.path({0x43, 0x21, 0x1A, 0x2B, 0x00, 0x02, 0x00, CHILD, 0x00, 2, 0x00, 5, 0x40, 0x00});
    s.place(SPAWNER, block).run(10);
    using Point = std::pair<std::int16_t, std::int16_t>;
    EXPECT_EQ(g_children, (std::vector<Point>{{0x4321, 0x1A2B - 0x800}, {0x4321, 0x1A2B - 0x800}}));
}

// Seen inside its window, a spawner is removed on the first frame it stands outside: the short
// half plus g_side_scroll_x from -0x1C00 up to 0x53FF, the long half from -0x07FF up to 0x77FF.
TEST_F(Spawners, RemovedOnceOutsideItsWindow) {
    struct Case {
        std::int16_t y, x;
        std::uint16_t side;
        bool inside;
    };
    const Case cases[] = {
        {0x4000, 0x53FF, 0, true},        {0x4000, 0x5400, 0, false},       {0x4000, -0x1C00, 0, true},
        {0x4000, -0x1C01, 0, false},      {0x77FF, 0x1000, 0, true},        {0x7800, 0x1000, 0, false},
        {-0x07FF, 0x1000, 0, true},       {-0x0800, 0x1000, 0, false},      {0x4000, 0x5300, 0x00FF, true},
        {0x4000, 0x5300, 0x0100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.y << ", " << c.x << " side " << c.side);
        EnemyScenario s;
        s.kind(CHILD, child_kind);
        // Fixed, without end, a child every 201 frames.
        s.place(SPAWNER, s.path({0x40, 0x00, 0x10, 0x00, 0x00, 0x02, 0x00, CHILD, 0x00, 0, 0x00, 200, 0x40, 0x00}));
        s.run(1);
        ASSERT_NE(s.entity(), nullptr);
        s.entity()->y = c.y;
        s.entity()->x = c.x;
        g_side_scroll_x = c.side;
        s.run(1);
        EXPECT_EQ(s.removal_frame(), c.inside ? 0 : 2);
        g_side_scroll_x = 0;
    }
}

// A spawner and a formation fire timer each hold one entity record of the pool.
TEST_F(Spawners, EachHoldsOneEntityRecord) {
    for (const std::uint8_t kind : {SPAWNER, FORMATION_FIRE_TIMER}) {
        SCOPED_TRACE(int{kind});
        g_children.clear();
        EnemyScenario s;
        s.kind(CHILD, child_kind);
        s.place(kind, s.path({0x40, 0x00, 0x10, 0x00, 0x00, 0x02, 0x00, CHILD, 0x00, 0, 0x00, 200, 0x40, 0x00}));
        s.run(1);
        ASSERT_NE(s.slot(), nullptr);
        int live = 0;
        for (const EnemyEntity& e : g_enemy_entities) live += (e.flags & ENTITY_LIVE) != 0;
        EXPECT_EQ(live, 1 + static_cast<int>(g_children.size()));  // and a record for each child started
    }
}

// The pulse: +1 and -1 alternately every 8 frames; under hyper bullet speed every 7, 6 or 5, the
// new speed taking effect at the next reload; past line 735 the timer is gone and the word stays.
TEST_F(Spawners, FormationPulse) {
    struct Case {
        std::uint16_t speed;
        int gap;
    };
    for (const Case c : {Case{0, 8}, Case{1, 7}, Case{6, 7}, Case{7, 6}, Case{13, 6}, Case{14, 5}, Case{15, 5}}) {
        SCOPED_TRACE(c.speed);
        EnemyScenario s;
        s.place(FORMATION_FIRE_TIMER, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00}));
        std::vector<std::pair<int, std::uint16_t>> pulses;
        s.add_probe([&pulses](EnemyScenario&, int frame) {
            if (g_enemy_signal_1 != 0) pulses.emplace_back(frame, g_enemy_signal_1);
        });
        s.run(10);  // first pulse at 8 at the plain speed; the next reload (at 8) still used 7
        g_hyper_bullet_speed = c.speed;
        s.run(40);
        ASSERT_GE(pulses.size(), 4u);
        EXPECT_EQ(pulses[0], std::make_pair(8, std::uint16_t{1}));
        EXPECT_EQ(pulses[1], std::make_pair(16, std::uint16_t{0xFFFF}));
        for (std::size_t i = 2; i < pulses.size(); ++i) {
            EXPECT_EQ(pulses[i].first - pulses[i - 1].first, c.gap) << i;
            EXPECT_EQ(pulses[i].second, (i % 2 == 0) ? 1 : 0xFFFF);
        }
        g_scroll_line = 736;
        const std::uint16_t last = g_enemy_signal_1;
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 51);
        EXPECT_EQ(g_enemy_signal_1, last);
        g_hyper_bullet_speed = 0;
    }
}

}  // namespace spawners_test_cases
