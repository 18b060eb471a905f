// The stage-3 battleship on the enemy scenario harness: the relief signals at its start, the
// damage total and the turrets wrecked at its thresholds, the sinking and its removal, each
// turret's volleys (first frames, bullet types, counts), the bow gun, and the ship leaving.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/battleships.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemies.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"

namespace battleships_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t BATTLESHIP = 54;
enum : std::size_t { BOW, STERN, FRONT_LEFT, FRONT_RIGHT, MIDDLE, REAR, STATE };

// New bullets and explosions of each frame, read from the pools (neither is updated here).
struct Recorder {
    std::set<std::size_t> bullets_seen, explosions_seen;
    void operator()(EnemyScenario& s, int frame) {
        for (std::size_t i = 0; i < std::size(g_bullets.bullets); ++i) {
            const EnemyBullet& b = g_bullets.bullets[i];
            if ((b.flags & BULLET_LIVE) == 0 || !bullets_seen.insert(i).second) continue;
            s.bullets.push_back({static_cast<std::uint16_t>(b.flags & BULLET_TYPE_MASK), b.fired_speed,
                                 static_cast<std::uint16_t>(b.fired_direction), (static_cast<std::uint32_t>(b.y) << 16) | b.x,
                                 frame});
        }
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& x = g_explosions[i];
            if (x.kind == 0 || !explosions_seen.insert(i).second) continue;
            s.explosions.push_back({static_cast<std::uint16_t>(x.kind & 0xFF),
                                    (static_cast<std::uint32_t>(static_cast<std::uint16_t>(x.y)) << 16) |
                                        static_cast<std::uint16_t>(x.x),
                                    frame});
        }
    }
};

struct ShipRun {
    EnemyScenario s;
    Recorder recorder;
    explicit ShipRun(std::int16_t line = 10) {
        pc_arcade_address_init();
        if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
        if (arcade_long_get(arcade_long_make(arcade_long_read(D_00257C10.data(), BATTLESHIP_DAMAGE_LINK_AT))) ==
            arcade_long_get(slot_placeholder(BATTLESHIP_DAMAGE_LINK_AT)))
            pointer_tables_init();
        bullets_clear();
        explosions_clear();
        sprite_lists_reset();
        scores_reset();
        g_bullets_blocked = 0;
        g_no_enemy_bullets = 0;
        g_rank_1_16 = g_rank_2_16 = 0;
        g_stage = 2;
        g_stage_x4 = 8;
        s.add_probe([this](EnemyScenario& sc, int frame) { recorder(sc, frame); });
        line_ = line;
    }
    // The ship from (y, 0x1C00) sailing down at speed byte `speed`.
    EnemyScenario& place(std::uint16_t y = 0x6000, std::uint8_t speed = 1) {
        s.place(BATTLESHIP,
                s.path({static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y), 0x1C, 0x00, 0xC0, speed, 32, 0}),
                0, 4, line_);
        return s;
    }
    EnemyEntity& part(std::size_t n) { return *s.entity(n); }
    std::uint8_t state(std::size_t offset) { return arcade_byte_read(s.entity(STATE), offset); }
    bool wrecked(std::size_t n) { return arcade_byte_read(s.entity(n), 30) != 0; }
    std::int32_t total() { return static_cast<std::int32_t>(arcade_long_read(s.slot(), 26)); }
    std::vector<std::uint16_t> explosion_kinds() const {
        std::vector<std::uint16_t> kinds;
        for (const auto& x : s.explosions) kinds.push_back(x.kind);
        return kinds;
    }
    // Bullets of each frame by type: frame -> (type -> count).
    std::map<int, std::map<std::uint16_t, int>> volleys() const {
        std::map<int, std::map<std::uint16_t, int>> out;
        for (const auto& b : s.bullets) ++out[b.frame][b.type];
        return out;
    }

private:
    std::int16_t line_;
};

// The relief placements at lines 27 and 38 stay only while the ship before them is gone.
TEST(Battleship, ReliefSignalsAtTheStart) {
    struct Case {
        const char* name;
        std::int16_t line;
        std::uint16_t f, e;  // before the start
        bool removed;
        std::uint16_t f_after, e_after, d_after;
        std::uint8_t relief;
    };
    const Case cases[] = {
        {"a first ship", 10, 0, 0, false, 1, 1, 1, 0},
        {"line 27 while the first sails", 27, 1, 1, true, 1, 1, 0, 0},
        {"line 27 after the first sank", 27, 0, 0, false, 0, 1, 1, 1},
        {"line 38 while a ship sails", 38, 0, 1, true, 0, 1, 0, 0},
        {"line 38 alone", 38, 0, 0, false, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShipRun r(c.line);
        r.s.player1(0x0800, 0x1C00);
        g_enemy_signal_f = c.f;
        g_enemy_signal_e = c.e;
        r.place().run(1);
        EXPECT_EQ(r.s.removal_frame() != 0, c.removed);
        EXPECT_EQ(g_enemy_signal_f, c.f_after);
        EXPECT_EQ(g_enemy_signal_e, c.e_after);
        EXPECT_EQ(g_enemy_signal_d, c.d_after);
        if (!c.removed) {
            EXPECT_EQ(r.state(24), c.relief);
        }
    }
}

// Every hit comes off one damage total; the hull boxes get their hit points back.
TEST(Battleship, DamageTotalAndTurretThresholds) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().damage(3, BOW, 0x0500).damage(3, STERN, 0x0200).run(3);
    EXPECT_EQ(r.total(), 0x3000 - 0x0700);
    EXPECT_EQ(r.part(BOW).hp, 0x7FFF);
    EXPECT_EQ(r.part(STERN).hp, 0x7FFF);
    EXPECT_TRUE(r.wrecked(REAR)) << "0x2900 is at most 0x2A00";
    EXPECT_FALSE(r.wrecked(MIDDLE));
    EXPECT_FALSE(r.wrecked(FRONT_LEFT));
    EXPECT_EQ(r.explosion_kinds(), std::vector<std::uint16_t>{0x84});
    EXPECT_EQ(r.s.explosions[0].position >> 16, static_cast<std::uint16_t>(r.part(REAR).y));
    EXPECT_EQ(r.part(BOW).flags >> 8, 0xA0) << "hit bits cleared";
    // The rear turret's explosion starts one debris piece (+18 = 0) with parameter 0x0800.
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
        if (g_explosions[i].kind == 0) continue;
        EXPECT_EQ(g_explosions[i].debris, 0);
        EXPECT_EQ(g_explosions[i].debris_variant, 0x0800);
    }

    r.s.damage(5, STERN, 0x0900).run(2);
    EXPECT_TRUE(r.wrecked(MIDDLE));
    EXPECT_FALSE(r.wrecked(FRONT_LEFT));
    r.s.damage(7, BOW, 0x0FFF).run(2);
    EXPECT_FALSE(r.wrecked(FRONT_LEFT)) << "0x1001 is above 0x1000";
    r.s.damage(9, BOW, 0x0001).run(2);
    EXPECT_TRUE(r.wrecked(FRONT_LEFT));
    EXPECT_TRUE(r.wrecked(FRONT_RIGHT));
    EXPECT_EQ(r.explosion_kinds(), (std::vector<std::uint16_t>{0x84, 0x84, 0x83, 0x83}));
    EXPECT_EQ(r.state(27), 0) << "not sunk at 0";
    EXPECT_EQ(r.total(), 0x1000);
}

// One frame from full to below zero: front pair, rear, middle, then the sinking explosions; the
// ship is no longer hittable and goes 16 frames later; the signals are cleared.
TEST(Battleship, SinkingInOneFrame) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().damage(4, BOW, 0x3001).run(4);
    EXPECT_EQ(r.explosion_kinds(),
              (std::vector<std::uint16_t>{0x83, 0x83, 0x84, 0x84, 0x0D, 0x85, 0x85, 0x0D, 0x0D, 0x85}));
    EXPECT_EQ(r.s.explosions[2].position >> 16, static_cast<std::uint16_t>(r.part(REAR).y)) << "rear before middle";
    EXPECT_EQ(r.state(27), 1);
    EXPECT_EQ(r.part(BOW).flags, 0x8000);
    EXPECT_EQ(r.part(STERN).flags, 0x8000);
    EXPECT_EQ(g_enemy_signal_f, 0);
    EXPECT_EQ(g_enemy_signal_d, 0);
    EXPECT_EQ(g_enemy_signal_e, 1) << "cleared only by the line-27 relief";
    const auto& sink = g_explosions[9];
    EXPECT_EQ(sink.delay, 0);
    EXPECT_EQ(g_explosions[4].delay, 5);
    EXPECT_EQ(arcade_long_get(g_explosions[4].start_offset), 0xE0000400u);
    // The sinking burst: 0x3001 came before any five-way fan, the hull is above 0x1000.
    std::size_t burst = 0;
    for (const auto& b : r.s.bullets) burst += b.frame == 4 && b.type == 4;
    EXPECT_EQ(burst, 7u) << "seven shots";
    r.s.run(20);
    EXPECT_EQ(r.s.removal_frame(), 4 + 15);
}

// The sinking burst at a player straight below the bow: the aim from 0x0400 ahead of the bow is
// direction 32, and the seven shots go at 26 to 38, two steps apart; the one at 32 leaves from
// the bow plus 0x0400 plus six times the unit vector toward the bottom (-1074 on the long axis).
TEST(Battleship, SinkingBurstDirectionsAndOrigin) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().damage(4, BOW, 0x3001).run(4);
    const std::uint32_t bow = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(r.part(BOW).y)) << 16) | 0x1C00;
    ASSERT_EQ(r.part(BOW).x, 0x1C00);
    std::multiset<std::uint16_t> directions;
    for (const auto& b : r.s.bullets) {
        if (b.frame != 4 || b.type != 4) continue;
        directions.insert(static_cast<std::uint16_t>(b.direction / 4));
        if (b.direction / 4 == 32) {
            EXPECT_EQ(b.origin, bow + 0x04000000u - (1074u << 16));
        }
    }
    EXPECT_EQ(directions, (std::multiset<std::uint16_t>{26, 28, 30, 32, 34, 36, 38}));
    // Their speed adjustment is 4: two above the middle turret's slower shot of a pair (2; the
    // other has 6), all of bullet type 4.
    ShipRun volley;
    volley.s.player1(0x0800, 0x1C00);
    volley.place().run(49);
    std::set<std::uint16_t> middle;
    for (const auto& b : volley.s.bullets)
        if (b.frame == 49 && b.type == 4) middle.insert(b.speed);
    ASSERT_EQ(middle.size(), 2u);
    ASSERT_EQ(*middle.rbegin() - *middle.begin(), 4);
    for (const auto& b : r.s.bullets) {
        if (b.frame != 4 || b.type != 4) continue;
        EXPECT_EQ(b.speed, *middle.begin() + 2);
    }
}

// The turrets' first volleys with rank 0: the front pair every 33 frames (seven type-5 bullets
// each), the middle turret's six shots (type 4) on frame 49 in three directions, the rear
// turret's burst of three (two type-5 bullets each) from frame 40, nine frames apart, and no more
// of it by frame 70.
TEST(Battleship, TurretVolleys) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().run(70);
    const auto v = r.volleys();
    EXPECT_EQ(v.at(33).at(5), 14);
    EXPECT_EQ(v.at(66).at(5), 14) << "reloaded with 32";
    EXPECT_EQ(v.at(40).at(5), 2);
    EXPECT_EQ(v.at(49).at(5), 2);
    EXPECT_EQ(v.at(58).at(5), 2);
    EXPECT_EQ(v.at(49).at(4), 6);
    // The middle turret, turned to 32 toward the player straight below, fires its pairs along
    // (32 + 1) AND 0x3E = 32, 34 and 30.
    std::multiset<std::uint16_t> middle;
    for (const auto& b : r.s.bullets)
        if (b.frame == 49 && b.type == 4) middle.insert(static_cast<std::uint16_t>(b.direction / 4));
    EXPECT_EQ(middle, (std::multiset<std::uint16_t>{30, 30, 32, 32, 34, 34}));
    // Each front turret's fan goes at d, d -+ 4, 8 and 12: its seven directions share d's residue
    // modulo 4, so every residue counts a multiple of seven bullets.
    std::map<int, int> residues;
    for (const auto& b : r.s.bullets)
        if (b.frame == 33 && b.type == 5) ++residues[(b.direction / 4) % 4];
    for (const auto& [residue, count] : residues) EXPECT_EQ(count % 7, 0) << residue;
    std::set<int> frames;
    for (const auto& [frame, types] : v) frames.insert(frame);
    EXPECT_EQ(frames, (std::set<int>{33, 40, 49, 58, 66}));
}

// Bullets blocked: the front volley is lost with its countdown reloaded; the rear burst waits
// and then fires all three.
TEST(Battleship, BlockedBullets) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().run(30);
    g_bullets_blocked = 1;
    r.s.run(20);  // to frame 50
    EXPECT_TRUE(r.s.bullets.empty());
    EXPECT_EQ(r.state(15), 3) << "the rear burst has not fired";
    g_bullets_blocked = 0;
    r.s.run(30);  // to frame 80
    const auto v = r.volleys();
    EXPECT_EQ(v.count(66), 1u) << "the front pair's next volley comes on time";
    int rear = 0;
    for (const auto& [frame, types] : v)
        if (types.count(5) != 0 && types.at(5) == 2) ++rear;
    EXPECT_EQ(rear, 3);
}

// No player: nothing turns or fires, and the front countdown keeps its value.
TEST(Battleship, NoPlayerNoGunnery) {
    ShipRun r;
    r.place().run(80);
    EXPECT_TRUE(r.s.bullets.empty());
    EXPECT_EQ(r.state(7), 0x20);
    EXPECT_EQ(arcade_byte_read(&r.part(FRONT_LEFT), 26), 0);
}

// With all four turrets wrecked the bow gun fires bursts of three: four-way, five-way, four-way;
// after a five-way fan the sinking burst is no longer fired.
TEST(Battleship, BowGunAndTheLastBurst) {
    // The volleys of a burst come 16 - (g_rank_1_16 >> 2) + 1 frames apart.
    for (const auto& [rank, gap] : {std::pair<std::uint16_t, int>{0, 17}, {4, 16}}) {
        SCOPED_TRACE(rank);
        ShipRun r;
        g_rank_1_16 = rank;
        r.s.player1(0x0800, 0x1C00);
        r.place().damage(2, BOW, 0x2000).run(2);  // total 0x1000: every turret wrecked
        ASSERT_TRUE(r.wrecked(FRONT_LEFT) && r.wrecked(MIDDLE) && r.wrecked(REAR));
        r.s.run(60);
        std::vector<int> sizes, frames;
        for (const auto& [frame, types] : r.volleys()) {
            sizes.push_back(types.at(4));
            frames.push_back(frame);
        }
        ASSERT_GE(sizes.size(), 3u);
        EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.begin() + 3), (std::vector<int>{4, 5, 4}));
        EXPECT_EQ(frames[1] - frames[0], gap);
        EXPECT_EQ(frames[2] - frames[1], gap);
        EXPECT_EQ(r.state(25), 1);
        const std::size_t before = r.s.bullets.size();
        r.s.damage(r.s.frame() + 1, BOW, 0x1001).run(1);
        EXPECT_EQ(r.state(27), 1);
        EXPECT_EQ(r.s.bullets.size(), before) << "no sinking burst after a five-way fan";
        g_rank_1_16 = 0;
    }
}

// Only the two hull boxes take hits, each about the bow's position: E0 from +0x0400 to +0x1B80
// along and 0x0A00 either side across, E1 from -0x1D00 to +0x0800 along and 0x0380 either side.
// A shot point on an edge hits the box, one unit beyond misses it (E1's edge at +0x0800 lies
// inside E0's box and is left out).
TEST(Battleship, HullBoxes) {
    struct Case {
        std::size_t part;
        int dy, dx;
        bool hit;
    };
    const Case cases[] = {
        {BOW, 0x1B80, 0, true},       {BOW, 0x1B81, 0, false},       {BOW, 0x0400, 0, true},
        {BOW, 0x03FF, 0, false},      {BOW, 0x1000, 0x0A00, true},   {BOW, 0x1000, 0x0A01, false},
        {BOW, 0x1000, -0x0A00, true}, {BOW, 0x1000, -0x0A01, false}, {STERN, -0x1D00, 0, true},
        {STERN, -0x1D01, 0, false},   {STERN, 0, 0x0380, true},      {STERN, 0, 0x0381, false},
        {STERN, 0, -0x0380, true},    {STERN, 0, -0x0381, false},
    };
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.s.place(BATTLESHIP, r.s.path({0x60, 0x00, 0x1C, 0x00, 0x40, 0}), 0, 4, 10);
    r.s.run(2);
    ASSERT_EQ(r.part(STERN).y, 0x6000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " at " << c.dy << ", " << c.dx);
        EXPECT_EQ(test_support::shot_meets(r.s, c.part, c.dy, c.dx), c.hit);
    }
}

// The turrets start at direction 0 and turn one step a frame toward the player: straight below
// the keel (32), the rear and middle turrets turn down through 63, 62, 61, 60 on frames 1 to 4,
// drawn with sprite 0x1586 + ((d + 1) >> 1 AND 31): 0x1586, 0x15A5, 0x15A5, 0x15A4.
TEST(Battleship, KeelTurretsTurnFromZeroTowardThePlayer) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place();
    const std::uint16_t codes[4] = {0x1586, 0x15A5, 0x15A5, 0x15A4};
    for (int f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        sprite_lists_reset();
        r.s.run(1);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer4), 5 * SPRITE_ENTRY_BYTES);
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
        EXPECT_EQ(e[3].code_low, codes[f - 1]) << "rear";
        EXPECT_EQ(e[4].code_low, codes[f - 1]) << "middle";
    }
}

// The damage-animation list: each threshold the damage total comes down to starts an animation
// at the ship plus its offset, flags 0x0010 and 0xFFBF: 0x2A00 at (-0x0C00, 0), 0x2000 at
// (-0x0100, 0), then 0x1000 twice, at (0x0E00, 0x0600) and (0x0E00, -0x0600). The boot links a
// sequence that starts nothing; the scenario gives the entries a sequence of its own and puts the
// boot's links back after.
static std::uint16_t g_burn_sequence[] = {0, 4, 8, 0xFFFF};

TEST(Battleship, DamageStartsTheListedAnimationsAtTheirOffsets) {
    ShipRun r;
    std::uint32_t boot_links[BATTLESHIP_DAMAGE_ANIMS];
    for (std::size_t i = 0; i < BATTLESHIP_DAMAGE_ANIMS; ++i) {
        const std::size_t at = BATTLESHIP_DAMAGE_LINK_AT + BATTLESHIP_DAMAGE_ENTRY_BYTES * i;
        boot_links[i] = arcade_long_read(D_00257C10.data(), at);
        arcade_long_write(D_00257C10.data(), at, pc_arcade_address_encode(g_burn_sequence));
    }
    enemy_anims_clear();
    struct Seen {
        std::uint32_t offset, flags;
        int frame;
    };
    // Taken right after the enemy pass and cleared before the animations run: their draw code,
    // 0x0010, names no draw of the animation pass.
    std::vector<Seen> seen;
    r.s.add_pass_probe([&seen](EnemyScenario&, int frame) {
        for (const EnemyAnim& a : g_enemy_anims.anims)
            if (a.word0 != 0) seen.push_back({arcade_long_get(a.offset), arcade_long_get(a.spawn_flags), frame});
        enemy_anims_clear();
    });
    r.s.player1(0x0800, 0x1C00);
    // 0x3000 - 0x0600 = 0x2A00, - 0x0A00 = 0x2000, - 0x1000 = 0x1000.
    r.place().damage(3, BOW, 0x0600).damage(5, BOW, 0x0A00).damage(7, BOW, 0x1000).run(8);
    for (std::size_t i = 0; i < BATTLESHIP_DAMAGE_ANIMS; ++i)
        arcade_long_write(D_00257C10.data(), BATTLESHIP_DAMAGE_LINK_AT + BATTLESHIP_DAMAGE_ENTRY_BYTES * i, boot_links[i]);
    const Seen expected[4] = {{0xF4000000u, 0x0010FFBFu, 3}, {0xFF000000u, 0x0010FFBFu, 5},
                              {0x0E000600u, 0x0010FFBFu, 7}, {0x0E00FA00u, 0x0010FFBFu, 7}};
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].offset, expected[i].offset);
        EXPECT_EQ(seen[i].flags, expected[i].flags);
        EXPECT_EQ(seen[i].frame, expected[i].frame);
    }
}

// The six sinking explosions, after the four turret explosions of the same frame: at the bow's
// position, each with its delay, kind and offset (long, short), attribute byte 0, draw code 16, no
// debris (words +18 and +20 0), not following the ground (the spawn's 0), drifting along the
// ship's direction x 4 (32 x 4 = 128) at its speed byte (1).
TEST(Battleship, SinkingExplosionsStartWhereTheirRowsSay) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().damage(4, BOW, 0x3001).run(4);
    const std::uint32_t bow = test_support::pair_of(r.s.positions()[3].y, 0x1C00);
    const auto row = [bow](std::uint16_t delay, std::uint16_t kind, int along, int across) {
        const std::uint32_t offset = test_support::constant(along, across);
        return test_support::BlastRow{0, kind, bow, delay, offset, 128, 1, 0, 16, 0, 0, 0};
    };
    const auto rows = test_support::started_blast_rows();
    ASSERT_EQ(rows.size(), 10u);
    test_support::expect_blasts(std::vector<test_support::BlastRow>(rows.begin() + 4, rows.end()),
                                {row(5, 0x0D, -0x2000, 0x0400), row(4, 0x85, -0x1400, -0x0400),
                                 row(3, 0x85, -0x0800, 0x0400), row(2, 0x0D, 0x0400, -0x0400),
                                 row(1, 0x0D, 0x1000, 0x0400), row(0, 0x85, 0x1C00, -0x0400)});
}

// The twin barrels at direction 32 (entry 16: (-1088, 320) and (-1088, -320), each half added
// by itself): the middle turret's six shots of frame 49 leave from the first barrel; each pair of
// the rear turret's burst (frames 40, 49, 58) from the first, then the second.
TEST(Battleship, TwinBarrelMuzzles) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().run(58);
    const auto at = [&r](int frame, int keel, int across) {
        const std::int16_t y = r.s.positions()[static_cast<std::size_t>(frame - 1)].y;
        return test_support::halves(test_support::pair_of(y, 0x1C00), keel - 1088, across);
    };
    std::map<int, std::vector<std::uint32_t>> rear, middle;
    for (const auto& b : r.s.bullets) (b.type == 5 ? rear : middle)[b.frame].push_back(b.origin);
    for (const int f : {40, 49, 58}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(rear[f], (std::vector<std::uint32_t>{at(f, -0x1000, 320), at(f, -0x1000, -320)}));
    }
    EXPECT_EQ(middle[49], std::vector<std::uint32_t>(6, at(49, -0x0300, 320)));
}

// A ship that has been on screen and passes below -9215 is removed at once.
TEST(Battleship, LeavesTheScreen) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place(0x1000, 80).run(120);
    ASSERT_NE(r.s.removal_frame(), 0);
    EXPECT_LT(r.s.positions()[r.s.removal_frame() - 2].y, -9215 + 0x400);
    EXPECT_EQ(g_enemy_signal_d, 0);
    EXPECT_EQ(g_enemy_signal_f, 1) << "a ship that merely leaves keeps f";
}

// What the ship draws on layer 4: the hull 0x18C9 at the bow's pair minus 0x23FF0A00 (size word
// 0x2450), then the intact turrets front left, front right, rear and middle at their pairs minus
// 0x05FF0400 (size word 0x0620).
TEST(Battleship, HullAndTurretsAsDrawn) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place().run(1);
    sprite_lists_reset();
    r.s.run(1);
    ASSERT_EQ(sprite_queue_used(SpriteCategory::layer4), 5 * SPRITE_ENTRY_BYTES);
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
    const int y = r.part(BOW).y;
    ASSERT_EQ(r.part(BOW).x, 0x1C00);
    EXPECT_EQ(e[0].code_low, 0x18C9);
    EXPECT_EQ(e[0].size, 0x2450);
    EXPECT_EQ(e[0].position_long, 0x8000 | (((y - 0x23FF) >> 6) & 0x7FF));
    EXPECT_EQ(e[0].position_short, 0x8000 | ((0x1C00 - 0x0A00) >> 6));
    // Front left at short -0x0600, front right at +0x0600, rear and middle on the keel.
    const int shorts[] = {0x1C00 - 0x0600, 0x1C00 + 0x0600, 0x1C00, 0x1C00};
    const int longs[] = {y + 0x0A00, y + 0x0A00, y - 0x1000, y - 0x0300};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[1 + i].size, 0x0620);
        EXPECT_EQ(e[1 + i].position_short, 0x8000 | ((shorts[i] - 0x0400) >> 6));
        EXPECT_EQ(e[1 + i].position_long, 0x8000 | (((longs[i] - 0x05FF) >> 6) & 0x7FF));
    }
}

// The front turrets sit at the bow's position plus (0x0A00, -0x0600) and (0x0A00, 0x0600), each
// half added by itself: no carry crosses from the short half into the long one, where one 32-bit
// sum of those offsets would carry at these short positions.
TEST(Battleship, FrontTurretsArePlacedHalfByHalf) {
    struct Case {
        std::uint16_t x;
        std::uint16_t left_x, right_x;
    };
    // 0x1C00 - 0x0600 = 0x1600, 0x1C00 + 0x0600 = 0x2200; 0xFC00 - 0x0600 = 0xF600,
    // 0xFC00 + 0x0600 = 0x0200 (16-bit wrap); the long half is 0x6000 + 0x0A00 = 0x6A00 in each.
    for (const Case c : {Case{0x1C00, 0x1600, 0x2200}, Case{0xFC00, 0xF600, 0x0200}}) {
        SCOPED_TRACE(c.x);
        ShipRun r;
        r.s.place(BATTLESHIP, r.s.path({0x60, 0x00, static_cast<std::uint8_t>(c.x >> 8), static_cast<std::uint8_t>(c.x), 0x40, 0}),
                  0, 4, 10);
        r.s.run(2);
        ASSERT_EQ(r.part(BOW).y, 0x6000);
        EXPECT_EQ(r.part(FRONT_LEFT).y, 0x6A00);
        EXPECT_EQ(static_cast<std::uint16_t>(r.part(FRONT_LEFT).x), c.left_x);
        EXPECT_EQ(r.part(FRONT_RIGHT).y, 0x6A00);
        EXPECT_EQ(static_cast<std::uint16_t>(r.part(FRONT_RIGHT).x), c.right_x);
    }
}

}  // namespace battleships_test_cases
