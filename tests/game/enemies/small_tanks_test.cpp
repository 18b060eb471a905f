// The small tanks a and b placed through a spawn list on a still path: their turret, their
// volleys and fire countdowns, the muzzles their shots leave from, their hit boxes, the hull and
// turret as drawn, their two-step death and the one-blast-a-frame rule of tanks b.
#include "game/enemies/small_tanks.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"

namespace small_tanks_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t SMALL_TANK_A = 16, SMALL_TANK_B = 17;
// Slot bytes: the fire countdown is the high byte of word 9, the turret direction the low byte
// of word 14, the damaged flag the high byte of word 5.
constexpr std::size_t FIRE_COUNT = 41, TURRET_DIRECTION = 50, DAMAGED = 33;
constexpr std::int16_t TANK_Y = 0x5000, TANK_X = 0x1C00;

void boot_links() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(small_tank_draw_routines.data(), 0) == arcade_long_get(slot_placeholder(0)))
        pointer_tables_init();
}

// A bullet made: its type, direction, origin and frame.
struct Shot {
    std::uint16_t type;
    std::uint8_t direction;
    int frame;
};

// Records every bullet that appears in the pool (nothing moves or frees them here).
void record_bullets(EnemyScenario& s, std::vector<Shot>& shots, std::vector<bool>& seen) {
    s.add_probe([&shots, &seen](EnemyScenario&, int frame) {
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
            const EnemyBullet& b = g_bullets.bullets[i];
            const bool live = (b.flags & BULLET_LIVE) != 0;
            if (live && !seen[i]) shots.push_back({static_cast<std::uint16_t>(b.flags & BULLET_TYPE_MASK), b.direction, frame});
            seen[i] = live;
        }
    });
}

std::vector<const Explosion*> explosions_of(std::uint16_t kind) {
    std::vector<const Explosion*> found;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i)
        if (g_explosions[i].kind != 0 && (g_explosions[i].kind & 0xFF) == kind) found.push_back(&g_explosions[i]);
    return found;
}
int live_wrecks() {
    int n = 0;
    for (std::size_t i = 0; i < WRECK_COUNT; ++i) n += (g_wrecks[i].flags & 0x8000) != 0;
    return n;
}

// The entities of every live enemy of `kind`.
std::vector<EnemyEntity*> tanks_of_kind(std::uint8_t kind) {
    std::vector<EnemyEntity*> found;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
        EnemySlot& slot = g_enemy_slots[i];
        if (slot.in_use == 0 || arcade_byte_read(&slot, SLOT_KIND) != kind) continue;
        found.push_back(static_cast<EnemyEntity*>(pc_arcade_address_decode(arcade_long_get(slot.first_entity))));
    }
    return found;
}
void hit(EnemyEntity* e, std::int16_t amount) {
    e->hp = static_cast<std::int16_t>(e->hp - amount);
    e->flags = static_cast<std::uint16_t>(e->flags | 0x1000);
}

// Player 1 a quarter turn from the turret of the followed tank, far enough to be fired at.
void player_beside_turret(EnemyScenario& sc) {
    const std::uint8_t turret = arcade_byte_read(sc.slot(), TURRET_DIRECTION);
    const double angle = ((turret + 16) & 63) * (2 * M_PI / 64);
    sc.player1(static_cast<std::uint16_t>(TANK_Y + 0x200 + std::lround(0x2800 * std::cos(angle))),
               static_cast<std::uint16_t>(TANK_X + std::lround(0x2800 * std::sin(angle))));
}

class SmallTanks : public testing::Test {
protected:
    void SetUp() override {
        boot_links();
        explosions_clear();
        wrecks_clear();
        bullets_clear();
        rank_clear();
        sprite_lists_reset();
        seen_.assign(BULLET_POOL_SIZE, false);
    }
    void TearDown() override { g_enemy_signal_0 = 0; }
    static void stage(std::uint16_t index) {
        g_stage = index;
        g_stage_x2 = static_cast<std::uint16_t>(2 * index);
        g_stage_x4 = static_cast<std::uint16_t>(4 * index);
    }
    // A path that starts at (y, x) and stands still for good.
    static std::uint16_t still_path(EnemyScenario& s, std::int16_t y = TANK_Y, std::int16_t x = TANK_X) {
        const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
        return s.path({static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy), static_cast<std::uint8_t>(ux >> 8),
                       static_cast<std::uint8_t>(ux), 0x40, 0x00});
    }
    std::vector<Shot> shots_;
    std::vector<bool> seen_;
};

// A player straight ahead along the long axis: the turret (direction 0 from the path) is lined
// up, the first attempt starts a volley of stage index / 2 + 3 shots 7 frames apart; once begun
// it goes on (the turret turning away) although the player has moved to where the turret cannot
// line up, and after it no new volley starts.
TEST_F(SmallTanks, VolleyOnceBegunFollowsAtSevenFrameSteps) {
    EnemyScenario s;
    s.place(SMALL_TANK_A, still_path(s)).player1(TANK_Y + 0x2800, TANK_X);
    record_bullets(s, shots_, seen_);
    s.add_probe([](EnemyScenario& sc, int) {
        if (g_bullets.bullets[0].flags != 0) player_beside_turret(sc);
    });
    s.run(400);
    ASSERT_EQ(shots_.size(), 3u);
    EXPECT_EQ(shots_[0].type, 12);
    EXPECT_EQ(shots_[0].frame, 80);  // the first countdown of 80, counted down to 0
    EXPECT_EQ(shots_[0].direction, 0);
    EXPECT_NE(shots_[2].direction, 0);
    EXPECT_EQ(shots_[1].frame - shots_[0].frame, 7);
    EXPECT_EQ(shots_[2].frame - shots_[1].frame, 7);
    EXPECT_EQ(s.removal_frame(), 0);
}

// The same tank with the player kept a quarter turn from the turret fires nothing; the turret
// keeps turning after it.
TEST_F(SmallTanks, UnalignedTurretFiresNoVolley) {
    EnemyScenario s;
    s.place(SMALL_TANK_A, still_path(s)).player1(TANK_Y + 0x2800, TANK_X);
    record_bullets(s, shots_, seen_);
    std::vector<std::uint8_t> turrets;
    s.add_probe([&turrets](EnemyScenario& sc, int) {
        turrets.push_back(arcade_byte_read(sc.slot(), TURRET_DIRECTION));
        player_beside_turret(sc);
    });
    s.run(400);
    EXPECT_TRUE(shots_.empty());
    EXPECT_GT((turrets.back() - turrets.front()) & 63, 0);
}

// The first kill destroys the turret: hull hit points, a turret blast, per-hit scores from now
// on, smoke and no fire; the second kill leaves the hull's blast and a wreck.
TEST_F(SmallTanks, FirstKillLeavesASmokingHull) {
    EnemyScenario s;
    s.place(SMALL_TANK_A, still_path(s)).player1(TANK_Y + 0x2800, TANK_X).damage(10, 0, 193).damage(300, 0, 225);
    record_bullets(s, shots_, seen_);
    s.run(10);
    EnemyEntity* e = s.entity();
    EXPECT_EQ(e->hp, 224);
    EXPECT_EQ(e->flags & 0x0200, 0);
    EXPECT_NE(arcade_byte_read(s.slot(), DAMAGED) & 0x80, 0);
    const auto turret_blasts = explosions_of(3);
    ASSERT_EQ(turret_blasts.size(), 1u);
    EXPECT_EQ(turret_blasts[0]->draw_code, 4);
    EXPECT_EQ(turret_blasts[0]->debris, 0);
    s.run(289);
    EXPECT_TRUE(shots_.empty());
    EXPECT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(live_wrecks(), 0);
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 300);
    EXPECT_EQ(explosions_of(4).size(), 1u);
    EXPECT_EQ(live_wrecks(), 1);
}

// On stage index 1 a live hatch gunner (g_enemy_signal_0) silences both tanks; their fire
// countdowns keep being reloaded by the refused attempts. Without it the same tanks fire.
TEST_F(SmallTanks, LiveGunnerSilencesTanksOnStageIndexOne) {
    for (const std::uint16_t gunners : {1, 0}) {
        for (const std::uint8_t kind : {SMALL_TANK_A, SMALL_TANK_B}) {
            SCOPED_TRACE(testing::Message() << "kind " << int{kind} << " gunners " << gunners);
            bullets_clear();
            shots_.clear();
            seen_.assign(BULLET_POOL_SIZE, false);
            EnemyScenario s;
            stage(1);
            s.place(kind, still_path(s)).player1(TANK_Y + 0x2800, TANK_X);
            g_enemy_signal_0 = gunners;
            record_bullets(s, shots_, seen_);
            std::vector<std::uint8_t> counts;
            s.add_probe([&counts](EnemyScenario& sc, int) { counts.push_back(arcade_byte_read(sc.slot(), FIRE_COUNT)); });
            s.run(400);
            EXPECT_EQ(shots_.empty(), gunners != 0);
            int reloads = 0;
            for (std::size_t i = 1; i < counts.size(); ++i) reloads += counts[i] > counts[i - 1];
            EXPECT_GE(reloads, 2);
            stage(0);
        }
    }
}

// Tanks b killed in one frame: each makes its blast, but only the first throws debris, and only
// the first leaves a wreck; their turrets, killed together before, made one blast. A tank b
// killed alone leaves its wreck.
TEST_F(SmallTanks, TanksBKilledInOneFrame) {
    for (const std::size_t count : {std::size_t{2}, std::size_t{1}}) {
        SCOPED_TRACE(count);
        explosions_clear();
        wrecks_clear();
        EnemyScenario s;
        const std::uint16_t left = still_path(s, TANK_Y, 0x1000), right = still_path(s, TANK_Y, 0x2800);
        s.place(SMALL_TANK_B, left);
        if (count == 2) s.place(SMALL_TANK_B, right);
        s.player1(TANK_Y + 0x2800, TANK_X);
        s.run(2);
        auto tanks = tanks_of_kind(SMALL_TANK_B);
        ASSERT_EQ(tanks.size(), count);
        for (EnemyEntity* e : tanks) hit(e, 57);
        s.run(1);
        EXPECT_EQ(explosions_of(3).size(), 1u);
        EXPECT_EQ(tanks_of_kind(SMALL_TANK_B).size(), count);
        for (EnemyEntity* e : tanks) hit(e, 113);
        s.run(1);
        EXPECT_TRUE(tanks_of_kind(SMALL_TANK_B).empty());
        const auto blasts = explosions_of(7);
        ASSERT_EQ(blasts.size(), count);
        int with_debris = 0;
        for (const Explosion* b : blasts) with_debris += b->debris == 0;
        EXPECT_EQ(with_debris, 1);
        EXPECT_EQ(live_wrecks(), 1);
        EXPECT_EQ(D_0028E7E0, 0);
        EXPECT_EQ(D_0028E7DC, 0);
    }
}

// A shot leaves from the tank's pair plus the muzzle pair of its turret direction T, added as one
// 32-bit value (a negative short half carries into the long half), then 0x0200 further along the
// long axis, in direction (T + 2) & 0x3C (256-step: times 4). Tank a's muzzle entry is
// ((T + 1) >> 1) & 31, tank b's ((T + 2) & 0x3C) / 2. The tanks stand on (0x5000, 0x1C00) with
// their turn countdown held so that the turret stays where the bench puts it: tank a begins its
// volley lined up at direction 0 and the bench turns the turret to T after the first shot, so the
// second shot (frame 87) leaves from T; tank b fires along T whatever the aim.
TEST_F(SmallTanks, ShotsLeaveTheMuzzleOfTheTurretDirection) {
    constexpr std::size_t TURN_COUNT = 25;
    struct Case {
        std::uint8_t kind, turret;
        std::uint32_t origin;
        std::uint16_t direction;
    };
    const Case cases[] = {
        {SMALL_TANK_A, 2, 0x58801D00, 16},    // entry 1 (0x680, 0x100): 0x50001C00 + 0x06800100 = 0x56801D00
        {SMALL_TANK_A, 18, 0x508020C0, 80},   // entry 9 (-0x180, 0x4C0): + 0xFE8004C0 = 0x4E8020C0
        {SMALL_TANK_A, 20, 0x4F402040, 80},   // entry 10 (-0x2C0, 0x440): + 0xFD400440 = 0x4D402040
        {SMALL_TANK_A, 32, 0x4BC01C00, 128},  // entry 16 (-0x640, 0): + 0xF9C00000 = 0x49C01C00
        {SMALL_TANK_A, 42, 0x4E411840, 176},  // entry 21 (-0x3C0, -0x3C0): + 0xFC40FC40 = 0x4C411840
        {SMALL_TANK_A, 46, 0x50811740, 192},  // entry 23 (-0x180, -0x4C0): + 0xFE80FB40 = 0x4E811740
        {SMALL_TANK_B, 40, 0x4FC119C0, 160},  // entry 20 (-0x240, -0x240): + 0xFDC0FDC0 = 0x4DC119C0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " turret " << int{c.turret});
        bullets_clear();
        EnemyScenario s;
        s.place(c.kind, still_path(s)).player1(TANK_Y + 0x2800, TANK_X).record();
        const bool a = c.kind == SMALL_TANK_A;
        s.add_probe([&c, a](EnemyScenario& sc, int frame) {
            if (sc.slot() == nullptr) return;
            arcade_byte_write(sc.slot(), TURN_COUNT, 2);
            if (!a || frame >= 80) arcade_byte_write(sc.slot(), TURRET_DIRECTION, c.turret);
        });
        s.run(a ? 87 : 130);
        ASSERT_EQ(s.entity()->y, TANK_Y);
        ASSERT_EQ(s.entity()->x, TANK_X);
        ASSERT_EQ(s.bullets.size(), a ? 2u : 1u);
        const auto& shot = s.bullets.back();
        EXPECT_EQ(shot.type, a ? 12 : 13);
        if (a) {
            EXPECT_EQ(s.bullets[0].origin, 0x58001C00u) << "entry 0 (0x600, 0) at direction 0";
            EXPECT_EQ(shot.frame, 87);
        }
        EXPECT_EQ(shot.origin, c.origin);
        EXPECT_EQ(shot.direction, c.direction);
    }
}

// As started, the hit box reaches from the tank's position (+long, -long, +short, -short): tank
// a 0x600, 0x6C0, 0x540, 0x540; tanks b and c (kind 61) 0x480, 0x600, 0x440, 0x440.
TEST_F(SmallTanks, HitBoxes) {
    struct Case {
        std::uint8_t kind;
        std::int16_t up, down, right, left;
    };
    for (const Case c : {Case{SMALL_TANK_A, 0x600, 0x6C0, 0x540, 0x540}, Case{SMALL_TANK_B, 0x480, 0x600, 0x440, 0x440},
                         Case{61, 0x480, 0x600, 0x440, 0x440}}) {
        SCOPED_TRACE(int{c.kind});
        EnemyScenario s;
        s.place(c.kind, still_path(s)).run(1);
        const EnemyEntity* e = s.entity();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->hit_up, c.up);
        EXPECT_EQ(e->hit_down, c.down);
        EXPECT_EQ(e->hit_right, c.right);
        EXPECT_EQ(e->hit_left, c.left);
    }
}

// A moving tank's hull is drawn (layer 1, as its layer index is 0) with the body code for its
// motion direction d, 0x17C7 (a) or 0x16C7 (b) + 2 x ((d >> 1) & 31), plus 1 on frames with bit 2
// of the game frame set, at size 0x0830 (a) or 0x0620 (b); its turret after it at the same size.
TEST_F(SmallTanks, HullAndTurretAsDrawn) {
    struct Case {
        std::uint8_t kind, direction;
        std::uint16_t body, size;
    };
    for (const Case c : {Case{SMALL_TANK_A, 10, 0x17D1, 0x0830}, Case{SMALL_TANK_B, 40, 0x16EF, 0x0620}}) {
        SCOPED_TRACE(int{c.kind});
        sprite_lists_reset();
        EnemyScenario s;
        std::vector<bool> treads;
        s.add_probe([&c, &treads](EnemyScenario&, int) {
            ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 2 * SPRITE_ENTRY_BYTES) << "hull, turret";
            const SpriteEntry* drawn = sprite_queue_entries(SpriteCategory::layer1);
            const bool tread = (g_game_frame & 4) != 0;
            treads.push_back(tread);
            EXPECT_EQ(drawn[0].code_high, 0);
            EXPECT_EQ(drawn[0].code_low, c.body + (tread ? 1 : 0));
            EXPECT_EQ(drawn[0].size, c.size);
            EXPECT_EQ(drawn[1].size, c.size);
            sprite_lists_reset();
        });
        s.place(c.kind, s.path({0x50, 0x00, 0x1C, 0x00, 0xC0, 0x01, c.direction, 0x00})).player1(TANK_Y + 0x2800, TANK_X);
        s.run(8);
        EXPECT_NE(std::count(treads.begin(), treads.end(), true), 0);
        EXPECT_NE(std::count(treads.begin(), treads.end(), false), 0);
    }
}

// Outside its window after having been inside it, a tank leaves without blast or wreck.
TEST_F(SmallTanks, LeavingTheScreenLeavesNothing) {
    EnemyScenario s;
    const std::uint16_t path = s.path({0x50, 0x00, 0x1C, 0x00, 0xC0, 0x40, 0x20, 0x00});  // speed, towards -long
    s.place(SMALL_TANK_B, path);
    s.run(400);
    EXPECT_GT(s.removal_frame(), 0);
    EXPECT_EQ(live_wrecks(), 0);
    EXPECT_TRUE(explosions_of(7).empty());
}

// Path data choose the layers: a draw layer or user byte out of range takes layer 5's entries.
TEST_F(SmallTanks, LayerIndicesFromThePathAreBounded) {
    static EnemySlot slot;
    static EnemyEntity e;
    slot = EnemySlot{};
    e = EnemyEntity{};
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
    reg_a6 = reinterpret_cast<std::uint8_t*>(&e);
    struct Case {
        std::uint8_t layer, user, doubled;
        std::size_t pair;
    };
    constexpr Case cases[] = {{0, 0, 0, 0}, {3, 0, 6, 3}, {2, 4, 8, 2}, {9, 0, 10, 5}, {1, 200, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.layer} << " " << int{c.user});
        arcade_byte_write(&e, ENTITY_LAYER, c.layer);
        arcade_byte_write(&e, ENTITY_OWN, c.user);
        small_tank_set_draw_routines();
        EXPECT_EQ(arcade_byte_read(&e, ENTITY_OWN), c.doubled);
        EXPECT_EQ(arcade_long_read(&slot, 42), arcade_long_read(small_tank_draw_routines.data(), 8 * c.pair));
        EXPECT_EQ(arcade_long_read(&slot, 46), arcade_long_read(small_tank_draw_routines.data(), 8 * c.pair + 4));
    }
}

}  // namespace small_tanks_test_cases

namespace small_tanks_test_cases {

constexpr std::uint8_t LARGE_TANK = 26;

// At 1983 hit points the large tank shows palette 25 on frames without a hit while the blink
// counter is 0; a hit on such a frame flashes from the normal palette; at 1984 it does not blink.
TEST_F(SmallTanks, LargeTankBlinksAt1983) {
    struct Case {
        std::int16_t damage;
        std::uint8_t palette;
    };
    for (const Case c : {Case{7936 - 1984, 0x15}, Case{7936 - 1983, 25}}) {
        SCOPED_TRACE(c.damage);
        EnemyScenario s;
        s.place(LARGE_TANK, still_path(s)).player1(TANK_Y + 0x2800, TANK_X).damage(3, 0, c.damage).damage(6, 0, 1);
        g_damage_blink_counter = 0;
        s.run(4);
        // The palette the tank draws with: byte +28, the low byte of its palette word.
        EXPECT_EQ(arcade_byte_read(s.entity(), 28), c.palette);
        s.run(2);
        EXPECT_EQ(arcade_byte_read(s.entity(), 28), 0x15 ^ 0x0A);
        g_damage_blink_counter = 1;
        s.run(1);
        EXPECT_EQ(arcade_byte_read(s.entity(), 28), 0x15);
        g_damage_blink_counter = 0;
    }
}

// Driving out of its window after having been inside, the large tank leaves no blast and no
// wreck; killed, it leaves its blasts and wreck.
TEST_F(SmallTanks, LargeTankLeavesNothingWhenItDrivesOff) {
    {
        EnemyScenario s;
        s.place(LARGE_TANK, s.path({0x50, 0x00, 0x1C, 0x00, 0xC0, 0x40, 0x20, 0x00}));
        s.run(300);
        EXPECT_GT(s.removal_frame(), 0);
        EXPECT_TRUE(explosions_of(13).empty());
        EXPECT_TRUE(explosions_of(5).empty());
        EXPECT_EQ(live_wrecks(), 0);
    }
    {
        EnemyScenario s;
        s.place(LARGE_TANK, still_path(s)).damage(3, 0, 7937);
        s.run(3);
        EXPECT_EQ(s.removal_frame(), 3);
        EXPECT_EQ(explosions_of(13).size(), 1u);
        EXPECT_EQ(explosions_of(5).size(), 2u);
        EXPECT_EQ(live_wrecks(), 1);
    }
}

// A killed large tank pays its kill value 0x550 on the kill frame (in both editions; the Ivory
// Crown edition, which the second edition lacks, pays 0x350).
TEST_F(SmallTanks, LargeTankKillScore) {
    EnemyScenario s;
    s.place(LARGE_TANK, still_path(s)).player1(TANK_Y + 0x2800, TANK_X).record().damage(3, 0, 7937);
    s.run(3);
    std::vector<std::uint32_t> paid;
    for (const auto& sc : s.scores)
        if (sc.frame == 3) paid.push_back(sc.value);
    EXPECT_EQ(paid, std::vector<std::uint32_t>{0x550u + 1}) << "the kill value and the hit's point";
}

// The main gun fires fans of 7 in series of 4, the side guns pairs: both only with somebody to
// aim at; the first side volley starts on frame 96 and its first pair follows 5 frames later.
TEST_F(SmallTanks, LargeTankGuns) {
    EnemyScenario s;
    s.place(LARGE_TANK, still_path(s)).player1(TANK_Y + 0x2800, TANK_X);
    record_bullets(s, shots_, seen_);
    s.run(200);
    std::map<int, int> fans, pairs;
    for (const Shot& sh : shots_) ++(sh.type == 5 ? fans : pairs)[sh.frame];
    ASSERT_FALSE(fans.empty());
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(fans.begin()->second, 7);
    EXPECT_EQ(pairs.begin()->second, 2);
    EXPECT_EQ(pairs.begin()->first, 96 + 5);
}

// The side guns aim from the position plus (-0x600, 0x680) and minus (0x600, 0x680), each one
// 32-bit operation, so a carry or borrow out of the short half moves the aim point's long half;
// the turret is drawn at the position with each half moved by itself, (+0x500, -0x400). Player 1
// stands one unit across from the point the gun aims from: the aim is then exactly 64, which it
// is not from the point one unit along. The turret's place lies on a 64-unit edge, so a carry
// would show in its sprite word.
TEST_F(SmallTanks, LargeTankAimPointsAndTurretPlace) {
    constexpr std::size_t GUN_2 = 50, GUN_1 = 51, PAIRS_LEFT = 49;
    struct AimCase {
        const char* name;
        std::int16_t x;
        std::uint16_t player_y, player_x;
        std::size_t gun;
    };
    const AimCase aims[] = {
        // 0x5000FF00 + 0xFA000680 = 0x4A010580 (the carry out of the short half lifts the long half).
        {"first gun, short carrying", -0x100, 0x4A01, 0x0581, GUN_1},
        // 0x50000100 - 0x06000680 = 0x49FFFA80 (the borrow lowers it).
        {"second gun, short borrowing", 0x100, 0x49FF, 0xFA81, GUN_2},
    };
    for (const AimCase& c : aims) {
        SCOPED_TRACE(c.name);
        EnemyScenario s;
        s.place(LARGE_TANK, still_path(s, TANK_Y, c.x)).player1(c.player_y, c.player_x);
        for (int frame = 0; frame < 200 && (s.slot() == nullptr || arcade_byte_read(s.slot(), PAIRS_LEFT) == 0); ++frame)
            s.run(1);
        ASSERT_EQ(arcade_byte_read(s.slot(), PAIRS_LEFT), 11) << "a side volley has started";
        EXPECT_EQ(arcade_byte_read(s.slot(), c.gun), 64);
    }

    EnemyScenario s;
    s.place(LARGE_TANK, still_path(s, 0x4AFF, TANK_X)).player1(TANK_Y + 0x2800, TANK_X).run(2);
    sprite_lists_reset();
    s.run(1);
    ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 2 * SPRITE_ENTRY_BYTES) << "body, turret";
    const SpriteEntry& turret = sprite_queue_entries(SpriteCategory::layer1)[1];
    // (0x4AFF + 0x500, 0x1C00 - 0x400) = (0x4FFF, 0x1800); one long would carry: 0x50001800.
    EXPECT_EQ(turret.position_long, 0x813F);
    EXPECT_EQ(turret.position_short, 0x8060);
}

// The main gun fires a fan of 7 bullets of type 5 first on frame 64, then one every fan interval
// (4 frames; 6 from stage index 2) until a series of 4, then pauses 48 frames before the next
// series.
TEST_F(SmallTanks, LargeTankFansComeInSeriesOfFourAfterAPauseOf48) {
    struct Case {
        std::uint16_t stage;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {0, {64, 68, 72, 76, 124, 128, 132, 136, 184, 188, 192, 196}},  // 76 + 48 = 124, 136 + 48 = 184
        {2, {64, 70, 76, 82, 130, 136, 142, 148, 196}},                  // 82 + 48 = 130, 148 + 48 = 196
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        EnemyScenario s;
        stage(c.stage);
        s.place(LARGE_TANK, still_path(s)).player1(TANK_Y + 0x2800, TANK_X).record();
        s.add_probe([](EnemyScenario& sc, int) { sc.bullets_empty(); });
        s.run(200);
        std::map<int, int> fans;
        for (const auto& b : s.bullets)
            if (b.type == 5) ++fans[b.frame];
        std::vector<int> frames;
        for (const auto& [frame, n] : fans) {
            frames.push_back(frame);
            EXPECT_EQ(n, 7) << "frame " << frame;
        }
        EXPECT_EQ(frames, c.frames);
        stage(0);
    }
}

// The palettes by stage index: drawn (body and turret) in the normal palette on a frame without a
// hit and in the normal palette XOR the flash mask on a hit frame: 0x15 and 0x0A on stage indexes
// 0 to 3, 0x0A and 0x15 on index 4 (0x1F on the hit frame either way).
TEST_F(SmallTanks, LargeTankPalettesByStage) {
    for (std::uint16_t index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        EnemyScenario s;
        stage(index);
        s.place(LARGE_TANK, still_path(s)).player1(TANK_Y + 0x2800, TANK_X).damage(3, 0, 1).run(1);
        const std::uint8_t normal = index < 4 ? 0x15 : 0x0A;
        for (const std::uint8_t palette : {normal, std::uint8_t{0x1F}}) {
            sprite_lists_reset();
            s.run(1);
            ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 2 * SPRITE_ENTRY_BYTES) << "body, turret";
            for (std::size_t i = 0; i < 2; ++i)
                EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[i].attribute & 0xFF, palette) << "frame " << s.frame();
        }
        stage(0);
    }
}

// Killed, the tank leaves three blasts at its position, following the ground, draw priority 16,
// debris kind 0: kind 13 with parameter 0 at the first-frame offset (0x400, 0), kind 5 with
// parameter 0x400 at (-0x800, 0x600) and kind 5 with parameter 0x400 at (-0xA00, -0x600).
TEST_F(SmallTanks, LargeTankBlastsWhereItDies) {
    EnemyScenario s;
    s.place(LARGE_TANK, still_path(s)).damage(3, 0, 7937).run(3);
    ASSERT_EQ(s.removal_frame(), 3);
    // No delay, no drift, attribute byte 0, ground word 1.
    using test_support::BlastRow;
    using test_support::constant;
    constexpr std::uint32_t AT = 0x50001C00;
    test_support::expect_blasts(test_support::started_blast_rows(),
                                {
                                    BlastRow{0, 13, AT, 0, constant(0x400, 0), 0, 0, 0, 16, 1, 0, 0},
                                    BlastRow{0, 5, AT, 0, constant(-0x800, 0x600), 0, 0, 0, 16, 1, 0, 0x400},
                                    BlastRow{0, 5, AT, 0, constant(-0xA00, -0x600), 0, 0, 0, 16, 1, 0, 0x400},
                                });
}

// The turret turns toward the player as seen from 0x0B00 ahead of the tank: a player level with
// that point on either side is straight across (16 or 48), so the turret drawn is sprite 0x1566 +
// direction / 2 on every frame.
TEST_F(SmallTanks, LargeTankTurretAimsFrom0x0B00Ahead) {
    struct Case {
        std::uint16_t player_x;
        std::uint16_t code;
    };
    for (const Case c : {Case{TANK_X + 0x40, 0x1566 + 8}, Case{TANK_X - 0x40, 0x1566 + 24}}) {
        SCOPED_TRACE(c.player_x);
        EnemyScenario s;
        s.place(LARGE_TANK, still_path(s)).player1(TANK_Y + 0x0B00, c.player_x);
        for (int f = 1; f <= 8; ++f) {
            sprite_lists_reset();
            s.run(1);
            ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 2 * SPRITE_ENTRY_BYTES);
            EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[1].code_low, c.code) << "frame " << f;
        }
    }
}

// Both guns work only past long 0x0FFF: at 0x1000 the first fan comes on frame 64 and the first
// side pair on frame 101; at 0x0FFF neither fires.
TEST_F(SmallTanks, LargeTankGunsFireOnlyPastLong0x0FFF) {
    struct Case {
        std::int16_t y;
        std::vector<int> fans, pairs;
    };
    const Case cases[] = {{0x1000, {64, 68, 72, 76}, {101}}, {0x0FFF, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EnemyScenario s;
        s.place(LARGE_TANK, still_path(s, c.y)).player1(static_cast<std::uint16_t>(c.y + 0x2800), TANK_X).record();
        s.run(101);
        std::vector<int> fans, pairs;
        for (const auto& b : s.bullets) {
            std::vector<int>& frames = b.type == 5 ? fans : pairs;
            if (frames.empty() || frames.back() != b.frame) frames.push_back(b.frame);
        }
        EXPECT_EQ(fans, c.fans);
        EXPECT_EQ(pairs, c.pairs);
    }
}

// With nobody in play the main gun is silent, but the side guns still fire their volleys: both
// guns along 128 plus each draw shifted right by 2, type 0x16 at speed word 2, from (-0x600,
// 0x680) and (-0x601, -0x680) off the tank, each half added by itself.
TEST_F(SmallTanks, LargeTankSideGunsFireAlong128WithNobodyInPlay) {
    EnemyScenario s;
    s.place(LARGE_TANK, still_path(s)).player1_out().record();
    constexpr std::uint16_t CURSOR = 6;
    s.add_probe([](EnemyScenario& sc, int frame) {
        if (frame == 100) sc.rng(CURSOR);
    });
    s.run(101);
    ASSERT_EQ(s.bullets.size(), 2u);
    // The draws from cursor 6 (entries 7 and 8 of the signed table) are -7 and 6: 128 + (-7 >> 2) and
    // 128 + (6 >> 2).
    const int first = 126, second = 129;
    const std::uint32_t from[2] = {0x4A002280, 0x49FF1580};  // (0x5000 - 0x600, 0x1C00 + 0x680), (0x5000 - 0x601, 0x1C00 - 0x680)
    const int direction[2] = {first, second};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.bullets[i].frame, 101);
        EXPECT_EQ(s.bullets[i].type, 0x16);
        EXPECT_EQ(s.bullets[i].speed, test_support::fired_speed(2, 0x16));
        EXPECT_EQ(s.bullets[i].direction, direction[i]);
        EXPECT_EQ(s.bullets[i].origin, from[i]);
    }
}

// The large tank's damage-animation list: each threshold the hit points come down to starts an
// animation at the body plus its offset, mode pair (4, 0), from the record the entry links. The
// boot links records of other kinds (BootLinkStoresTest checks those slots); the scenario gives
// the entries a burning sequence of its own and puts the boot's links back after.
static std::uint16_t g_burn_sequence[] = {0, 4, 8, 0xFFFF};

TEST_F(SmallTanks, LargeTankDamageStartsTheListedAnimationsAtTheirOffsets) {
    for (std::size_t i = 0; i < 4; ++i)
        arcade_long_write(large_tank_entities.data(), LARGE_TANK_ANIM_LINKS_AT + 14 * i,
                          pc_arcade_address_encode(g_burn_sequence));
    enemy_anims_clear();
    EnemyScenario s;
    struct Seen {
        std::uint32_t offset, flags;
        int frame;
    };
    auto seen = std::make_shared<std::vector<Seen>>();
    s.add_probe([seen](EnemyScenario&, int frame) {
        for (const EnemyAnim& a : g_enemy_anims.anims) {
            if (a.word0 == 0) continue;
            const Seen v{arcade_long_get(a.offset), arcade_long_get(a.spawn_flags), frame};
            bool known = false;
            for (const Seen& k : *seen) known = known || k.offset == v.offset;
            if (!known) seen->push_back(v);
        }
    });
    // 7936 hit points: 825 leaves 7111; then 7110, 5530, 3160 and 1975, the four thresholds.
    s.place(LARGE_TANK, still_path(s))
        .player1(TANK_Y + 0x2800, TANK_X)
        .damage(20, 0, 825)
        .damage(30, 0, 1)
        .damage(40, 0, 1580)
        .damage(50, 0, 2370)
        .damage(60, 0, 1185)
        .run(62);
    pointer_tables_init();
    ASSERT_EQ(seen->size(), 4u);
    const Seen expected[4] = {{0x04000400u, 0x00040000u, 30}, {0xFA00FE00u, 0x00040000u, 40},
                              {0xFE000800u, 0x00040000u, 50}, {0x0800F800u, 0x00040000u, 60}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*seen)[i].offset, expected[i].offset);
        EXPECT_EQ((*seen)[i].flags, expected[i].flags);
        EXPECT_EQ((*seen)[i].frame, expected[i].frame);
    }
}

}  // namespace small_tanks_test_cases
