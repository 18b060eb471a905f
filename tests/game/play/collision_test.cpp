// The collision pass: the ship against bullets, items, pickups and bodies; the shots against both
// entity pools; the laser parts, the beam and the bombs. Records are filled directly at the
// offsets of the common object layout; each test reads back the hit bits and hit points.

#include "game/play/collision.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/objects_task.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/register_image.hpp"

namespace collision_test_cases {

// These are the credit bits a pass receives in reg_d0 and ORs into the flags of the entities,
// items and pickups it hits. Bullets are different: a bullet that hits either ship is marked with
// 0x1000, so 0x9000 on a bullet does not name the side.
constexpr std::uint16_t P1 = 0x1000, P2 = 0x0800;
// Bit 15 marks a live record in both values. 0x2000 lets shots, the beam and the bombs hit an
// entity, while bit 0 makes it an air target, the kind whose body can hit the ship. An entity with
// only one of the two bits is open to only one of these kinds of test.
constexpr std::uint16_t LIVE_HITTABLE = 0xA000, LIVE_AIR = 0x8001;

// The members stand in the order of the record words +16, +18, +20 and +22, so the brace lists
// below read as up, down, right, left. Item records use only the first two words, as a symmetric
// long reach and short reach, which is why their lists end in two zeros.
struct Box {
    std::uint16_t up, down, right, left;
};
constexpr Box ENTITY_BOX{0x400, 0x400, 0x400, 0x400};
// Shot box: long [y - 0x100, y + 0x100], short [x - 0x100, x + 0x100] by the shot test's rule.
constexpr Box SHOT_BOX{0x100, 0x200, 0x100, 0x100};

// Writes only the words at +0 to +4 and +16 to +24; the rest of the record keeps what it held, so
// a record must be cleared beforehand if other words matter. The last argument is hit points for
// an entity, but damage for a shot or a laser part, which share the word at +24.
void put(void* record, std::uint16_t flags, std::uint16_t y, std::uint16_t x, Box box, std::int16_t hp) {
    auto* r = static_cast<std::uint8_t*>(record);
    arcade_word_write(r, 0, flags);
    arcade_word_write(r, 2, y);
    arcade_word_write(r, 4, x);
    arcade_word_write(r, 16, box.up);
    arcade_word_write(r, 18, box.down);
    arcade_word_write(r, 20, box.right);
    arcade_word_write(r, 22, box.left);
    arcade_word_write(r, 24, static_cast<std::uint16_t>(hp));
}
std::uint16_t flags_of(const void* r) { return arcade_word_read(r, 0); }
// Signed, because the tests tell a destroyed entity or a spent shot by a value below 0: a stored
// 0xFFBA must read back as -70. For a shot the same word is the damage it has left.
std::int16_t hp_of(const void* r) { return static_cast<std::int16_t>(arcade_word_read(r, 24)); }

EnemyEntity* entity(std::size_t i) { return &g_enemy_entities[i]; }
// Side 1 is player 1 and any other value is player 2, so 3 - side gives the opponent's pool. The
// index is in whole records, while the pointer counts bytes to suit the word helpers.
std::uint8_t* shot(int side, std::size_t i) {
    auto* pool = reinterpret_cast<std::uint8_t*>(side == 1 ? D_0029E390 : D_0029EA50);
    return pool + i * PLAYER_SHOT_BYTES;
}
std::uint16_t* ship(int side) { return side == 1 ? g_player1 : g_player2; }
std::uint8_t* laser_part(int side, std::size_t i) {
    return reinterpret_cast<std::uint8_t*>(side == 1 ? g_p1_laser_entities : g_p2_laser_entities) + i * LASER_PART_BYTES;
}
std::uint16_t* header(int side) { return side == 1 ? g_p1_laser_segments : g_p2_laser_segments; }
std::uint8_t* bomb_part(std::size_t i) { return reinterpret_cast<std::uint8_t*>(g_bomb_entities) + i * BOMB_PART_BYTES; }

// The full pass of one side with the registers the objects task gives it.
void full_pass(int side) {
    // All eight registers are loaded again on each call, since the pass uses them as working
    // cells: the bullet test, for one, leaves the ship's edges in reg_d0-reg_d3. A second pass
    // that relied on the old reg_d0 would credit its hits with a coordinate.
    reg_a0 = shot(side, 0);
    reg_a1 = reinterpret_cast<std::uint8_t*>(header(side));
    reg_a2 = laser_part(side, 27);
    reg_a3 = laser_part(side, 30);
    reg_a4 = reinterpret_cast<std::uint8_t*>(ship(side));
    reg_d0 = side == 1 ? P1 : P2;
    reg_d1 = side == 1 ? g_p1_hyper_active : g_p2_hyper_active;
    reg_d2 = side == 1 ? g_p1_hyper_level : g_p2_hyper_level;
    player_collisions();
}

// Live entities recounted as their owner keeps them.
void count_entities() {
    // Call this after the last entity has been put down, because the tally is taken from the live
    // bits at that moment. Indexes below ENEMY_ENTITY_COUNT go to the first count and the rest to
    // the second, so entity(100) counts for the second pool.
    g_enemy_count = g_enemy_count_second = 0;
    for (std::size_t i = 0; i < ENEMY_ENTITY_ALL; ++i)
        if ((g_enemy_entities[i].flags & ENTITY_LIVE) != 0) ++(i < ENEMY_ENTITY_COUNT ? g_enemy_count : g_enemy_count_second);
}

// The state under test is global, so SetUp doubles as the reset between table rows: tests call it
// again inside their loops, and anything set before such a call may be lost. The game's own item
// block and pickup pool are not reset here; the tests that use them clear them before and after.
struct CollisionTest : testing::Test {
    void SetUp() override {
        pc_arcade_address_init();
        std::memset(g_enemy_entities, 0, sizeof g_enemy_entities);
        g_enemy_count = g_enemy_count_second = 0;
        bullets_clear();
        std::memset(D_0029E390, 0, sizeof D_0029E390);
        std::memset(D_0029EA50, 0, sizeof D_0029EA50);
        std::memset(g_p1_laser_entities, 0, sizeof g_p1_laser_entities);
        std::memset(g_p2_laser_entities, 0, sizeof g_p2_laser_entities);
        std::memset(g_p1_laser_segments, 0, sizeof g_p1_laser_segments);
        std::memset(g_p2_laser_segments, 0, sizeof g_p2_laser_segments);
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        std::memset(g_player_records, 0, sizeof g_player_records);
        // The value reads the other way round from the name: with 1 a shot of 100 costs an entity
        // 100 hit points, with 0 it costs 75. The fixture starts from full damage, and a test of
        // the two-sided reductions sets 0 after SetUp.
        g_two_player_game = 1;
        g_game_mode = 0;
        g_p1_hyper_active = g_p2_hyper_active = 0;
        g_p1_hyper_level = g_p2_hyper_level = 0;
        g_boss_present = 0;
        g_true_last_boss = 0;
        g_laser_bomb_hit_entity = 0;
        g_laser_bomb_hit_position = 0;
        g_attract_demo = 0;
        g_stage = 0;
        // With the round at 0, style 2 makes the bombs of a simulation game take their whole
        // damage in ember-mode. Any test that expects another result has to set the style after
        // SetUp.
        g_sim_rules.chosen_doll = 2;
#if EMBER_EDITION
        g_ember_boss_form = 0;
        ember_D_00290DC0 = 0;
#endif
    }
    // A ship in play at (0x2000, 0x1000) with a small box, away from every test enemy.
    static void ship_in_play(int side, std::uint16_t extra_flags = 0) {
        // The box spans long 0x1F00 to 0x2100 and short 0x0F80 to 0x1080. SHIP_BOX and the
        // register contract test repeat these edges by hand, so a change of position or reach here
        // must be carried over to them.
        put(ship(side), static_cast<std::uint16_t>(PLAYER_IN_PLAY | extra_flags), 0x2000, 0x1000, {0x100, 0x100, 0x80, 0x80}, 0);
    }
    // The ship firing its laser: the beam from the ship up the field, seen live already.
    static void laser_firing(int side, std::uint16_t length = 0x4000, std::int16_t damage = 100) {
        arcade_byte_write(ship(side), pr::laser_firing, 1);
        std::uint16_t* h = header(side);
        // 0x0200 is the mark a pass leaves on a live beam it sees for the first time, and only a
        // beam that carries it is tested. Starting with 0x8000 instead would make the first
        // full_pass set the mark and hit nothing.
        h[0] = 0x8200;
        h[1] = 0x2000;
        h[2] = 0x1000;
        h[3] = length;
        h[4] = 0x200;
        h[5] = 0x200;
        // Word 7 is the damage of the normal beam. With the hyper active the damage is built from
        // word 14 instead, and a hit in the second pool can overwrite word 7, so a test that needs
        // the value again has to set it again.
        h[7] = static_cast<std::uint16_t>(damage);
    }
};

// ---------------------------------------------------------------------------------------------
// The ship against bullets and bodies.

TEST_F(CollisionTest, ABulletHitsUnlessCancelledAlreadyHitOrInItsFirstFrame) {
    // The offsets are unsigned so that they add to the ship's position with 16-bit wrap: -0x80 is
    // stored as 0xFF80, and 0x1000 + 0xFF80 cut to 16 bits is 0x0F80, the ship's near short edge.
    struct Row {
        const char* name;
        std::uint16_t flags, dy, dx;
        bool hit;
    };
    // The edges belong to the box: with the ship at 0x2000 and a reach of 0x100, a bullet at
    // 0x2100 hits and one at 0x2101 does not. The last three rows stand at the ship's centre, so
    // only their flag bits (0x0100, 0x4000, 0x1000) can keep them from hitting.
    const Row rows[] = {
        {"inside", 0x8000, 0, 0, true},
        {"on the far long edge", 0x8000, 0x100, 0, true},
        {"on the near short edge", 0x8000, 0, static_cast<std::uint16_t>(-0x80), true},
        {"past the long edge", 0x8000, 0x101, 0, false},
        {"past the short edge", 0x8000, 0, 0x81, false},
        {"first frame", 0x8100, 0, 0, false},
        {"cancelled", 0xC000, 0, 0, false},
        {"already hit a ship", 0x9000, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without this reset the hit bit that one row leaves on the ship would still be there for
        // the next row's check.
        SetUp();
        ship_in_play(1);
        EnemyBullet& b = g_bullets.bullets[3];
        b.flags = r.flags;
        b.y = static_cast<std::uint16_t>(0x2000 + r.dy);
        b.x = static_cast<std::uint16_t>(0x1000 + r.dx);
        full_pass(1);
        EXPECT_EQ((g_player1[0] & PLAYER_HIT) != 0, r.hit);
        EXPECT_EQ(g_player_was_hit, r.hit ? 1 : 0);
        // The bullet stays live and gains 0x1000, the same bit that the "already hit a ship" row
        // carries, so one bullet cannot hit in two passes.
        EXPECT_EQ(b.flags, r.hit ? (r.flags | 0x1000) : r.flags);
    }
}

TEST_F(CollisionTest, OneBulletHitsPerPassAndTheScanFollowsTheBulletLimit) {
    ship_in_play(2);
    g_bullets.bullets[5] = EnemyBullet{0x8000, 0x2000, 0x1000};
    g_bullets.bullets[9] = EnemyBullet{0x8000, 0x2000, 0x1000};
    full_pass(2);
    EXPECT_EQ(g_bullets.bullets[5].flags, 0x9000);
    EXPECT_EQ(g_bullets.bullets[9].flags, 0x8000) << "the scan ends at the first hit";

    // The first slot past the edition's first search limit lies beyond the scan until the first
    // limit flag is raised.
    SetUp();
    ship_in_play(1);
    // The limit is a count of slots, so the slot with that index is the first one outside the
    // scan. A bullet there lies squarely on the ship and is missed only because the scan ends
    // before it.
    g_bullets.bullets[BULLET_SEARCH_LIMITS[0]] = EnemyBullet{0x8000, 0x2000, 0x1000};
    // The bullet test is called here without the rest of the pass, so only the ship and the credit
    // bits need to be loaded. It reports through cond_flag: 1 for a hit, 0 for none.
    reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
    reg_d0 = P1;
    reg_d1 = reg_d2 = 0;
    player_bullet_collisions();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_player1[0] & PLAYER_HIT, 0);
    g_bullet_limit_raised_1 = 1;
    reg_d0 = P1;  // the test left the ship's edges in reg_d0-reg_d3
    player_bullet_collisions();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_player1[0] & PLAYER_HIT, PLAYER_HIT);
    // The credit is copied from reg_d0 into this global, from which the item and pickup scans take
    // it later in the pass, when reg_d0 no longer holds it.
    EXPECT_EQ(g_collision_hit_bits, P1);
}

TEST_F(CollisionTest, AShipHitByABulletTakesNoBodyHitInThePass) {
    ship_in_play(1);
    // This body overlaps the ship and would lose 1 hit point and gain the credit bit if it were
    // tested, as the next test shows. Unchanged flags and hit points therefore prove that the
    // bullet hit ended the ship's tests.
    put(entity(0), LIVE_AIR, 0x2000, 0x1000, ENTITY_BOX, 10);
    count_entities();
    g_bullets.bullets[0] = EnemyBullet{0x8000, 0x2000, 0x1000};
    full_pass(1);
    EXPECT_EQ(hp_of(entity(0)), 10);
    EXPECT_EQ(flags_of(entity(0)), LIVE_AIR);
}

TEST_F(CollisionTest, OnlyTheFirstAirTargetOnTheShipHitsIt) {
    ship_in_play(2);
    put(entity(0), 0x8000, 0x2000, 0x1000, ENTITY_BOX, 10);  // ground object
    put(entity(1), LIVE_AIR, 0x2000, 0x1000, ENTITY_BOX, 10);
    // The first record of the second pool, on the same spot. It must stay untouched, which shows
    // that the limit of one body hit holds across both pools and not for each pool by itself.
    put(entity(100), LIVE_AIR, 0x2000, 0x1000, ENTITY_BOX, 10);
    count_entities();
    full_pass(2);
    EXPECT_EQ(g_player2[0] & PLAYER_HIT, PLAYER_HIT);
    EXPECT_EQ(flags_of(entity(0)), 0x8000) << "a ground object does not hit the ship";
    EXPECT_EQ(flags_of(entity(1)), LIVE_AIR | P2);
    // A body that hits the ship pays for it with 1 hit point, whatever the ship carries: 10
    // becomes 9.
    EXPECT_EQ(hp_of(entity(1)), 9);
    EXPECT_EQ(flags_of(entity(100)), LIVE_AIR);
    EXPECT_EQ(hp_of(entity(100)), 10);
}

// The ship's box, biased, as the pass builds it for items and pickups: ship (0x2000, 0x1000)
// with reaches 0x100 / 0x80.
constexpr CollisionBox SHIP_BOX{0x2000 + 0x100 + COLLISION_BIAS, 0x2000 - 0x100 + COLLISION_BIAS,
                                0x1000 + 0x80 + COLLISION_BIAS, 0x1000 - 0x80 + COLLISION_BIAS};

TEST_F(CollisionTest, TheItemScanSkipsEmptyRecordsAndStopsAtTheLastOfTheTwentyFiveRecords) {
    // One record more than the item block, to see that the scan never reaches it.
    alignas(4) static std::uint8_t items[(COLLISION_ITEM_RECORDS + 1) * COLLISION_ITEM_BYTES];
    const auto item = [](std::size_t i) { return items + i * COLLISION_ITEM_BYTES; };
    std::memset(items, 0, sizeof items);
    // Symmetric boxes from +16 (long) and +18 (short): reach 0x600 on both axes.
    put(item(0), 0x8000, 0, 0x1000, {0x2600, 0x600, 0, 0}, 0);  // empty: long position 0, its box on the ship
    // Just within reach: the item's low edge is 0x2500 - 0x600 = 0x1F00, below the ship's high
    // edge of 0x2100. Item 4 is the counterpart on the short axis, where 0x1700 - 0x600 = 0x1100
    // lies past the ship's 0x1080.
    put(item(1), 0x8000, 0x2500, 0x1000, {0x600, 0x600, 0, 0}, 0);
    put(item(2), 0x8080, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);  // refused
    put(item(3), 0x8040, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);
    put(item(4), 0x8000, 0x2000, 0x1700, {0x600, 0x600, 0, 0}, 0);  // beyond the short reach
    put(item(24), 0x8000, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);
    put(item(25), 0x8000, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);
    // ship_vs_items has no argument for the side; it takes the credit bits from this global, which
    // a full pass fills during the bullet test. Called alone, the scan needs it set by hand.
    g_collision_hit_bits = P2;
    // The count of 30 is more than the block can hold, so only the fixed limit of 25 records can
    // end this scan. Record 25 is on the ship and would be marked if the count alone decided.
    ship_vs_items(items, 30, SHIP_BOX);
    EXPECT_EQ(flags_of(item(0)), 0x8000);
    EXPECT_EQ(flags_of(item(1)), 0x8000 | P2);
    EXPECT_EQ(flags_of(item(2)), 0x8080);
    EXPECT_EQ(flags_of(item(3)), 0x8040);
    EXPECT_EQ(flags_of(item(4)), 0x8000);
    EXPECT_EQ(flags_of(item(24)), 0x8000 | P2);
    EXPECT_EQ(flags_of(item(25)), 0x8000) << "past the item block";

    // The count ends the scan: two non-empty records seen, the third not tested.
    std::memset(items, 0, sizeof items);
    // Record 1 stays empty between these. Records 0 and 2 use up the count of 2, so record 3 is
    // left alone; if empty records were counted too, the scan would end before record 2 and the
    // first check below would fail.
    put(item(0), 0x8000, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);
    put(item(2), 0x8000, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);
    put(item(3), 0x8000, 0x2000, 0x1000, {0x600, 0x600, 0, 0}, 0);
    ship_vs_items(items, 2, SHIP_BOX);
    EXPECT_EQ(flags_of(item(2)), 0x8000 | P2);
    EXPECT_EQ(flags_of(item(3)), 0x8000);
}

// The full pass scans the game's own item block and the active pickup pool by their live counts.
TEST_F(CollisionTest, TheFullPassMarksTheItemsAndPickupsOnTheShip) {
    // The fixture leaves items and pickups alone, so leftovers from another test could use up the
    // live counts set below and end the scans early.
    items_clear();
    pickups_clear();
    ship_in_play(1);
    put(&g_item_block.bomb[0], 0x8000, 0x2000, 0x1000, {0x200, 0x200, 0, 0}, 0);
    g_item_count = 1;
    // Slot 3 with a count of 1: the free slots before it must not use up the count, or the scan
    // would end before reaching this pickup.
    put(&pickups_active_pool()[3], 0x8000, 0x2000, 0x1000, {0x100, 0x100, 0x100, 0x100}, 0);
    g_bullet_count = 1;
    full_pass(1);
    EXPECT_EQ(flags_of(&g_item_block.bomb[0]), 0x8000 | P1);
    EXPECT_EQ(flags_of(&pickups_active_pool()[3]), 0x8000 | P1);

    // A ship that a bullet hits collects nothing in that pass.
    items_clear();
    pickups_clear();
    put(&g_item_block.bomb[0], 0x8000, 0x2000, 0x1000, {0x200, 0x200, 0, 0}, 0);
    g_item_count = 1;
    // The bullet test comes before the item scan in the pass, and a hit skips the scan. The item
    // is on the ship just as it was in the first half, so the bullet is the only difference.
    g_bullets.bullets[0] = EnemyBullet{0x8000, 0x2000, 0x1000};
    full_pass(1);
    EXPECT_EQ(g_bullets.bullets[0].flags, 0x9000);
    EXPECT_EQ(flags_of(&g_item_block.bomb[0]), 0x8000);
    items_clear();
    pickups_clear();
}

TEST_F(CollisionTest, ThePickupScanCountsLiveRecordsAndStopsAtThePoolsEnd) {
    // Five records, of which the first call names only four as the pool. The fifth is a live
    // pickup on the ship, there to show a read past the pool's end.
    alignas(4) static std::uint8_t pickups[5 * COLLISION_PICKUP_BYTES];
    const auto pickup = [](std::size_t i) { return pickups + i * COLLISION_PICKUP_BYTES; };
    std::memset(pickups, 0, sizeof pickups);
    put(pickup(0), 0x0000, 0x2000, 0x1000, ENTITY_BOX, 0);  // free: not counted
    put(pickup(1), 0x8000, 0, 0x1000, {0x2400, 0x400, 0x400, 0x400}, 0);  // counted, not tested: long 0, box on the ship
    put(pickup(2), 0x8080, 0x2000, 0x1000, ENTITY_BOX, 0);  // taken already
    put(pickup(3), 0x8000, 0x2000, 0x1000, ENTITY_BOX, 0);
    put(pickup(4), 0x8000, 0x2000, 0x1000, ENTITY_BOX, 0);  // beyond the pool of four
    g_collision_hit_bits = P1;
    // The arguments after the records are the pool's size and the live count. A count of 9 cannot
    // be reached with four records, so the size has to stop the scan.
    ship_vs_pickups(pickups, 4, 9, SHIP_BOX);
    EXPECT_EQ(flags_of(pickup(0)), 0);
    EXPECT_EQ(flags_of(pickup(1)), 0x8000);
    EXPECT_EQ(flags_of(pickup(2)), 0x8080);
    EXPECT_EQ(flags_of(pickup(3)), 0x8000 | P1);
    EXPECT_EQ(flags_of(pickup(4)), 0x8000);
    // Three live records seen: the fourth is not tested.
    std::memset(pickups, 0, sizeof pickups);
    for (std::size_t i = 0; i < 4; ++i) put(pickup(i), 0x8000, 0x2000, 0x1000, ENTITY_BOX, 0);
    // Here the size of 5 leaves room and the count of 3 ends the scan. Record 3 is live and on the
    // ship, and stays unmarked only because three live records came before it.
    ship_vs_pickups(pickups, 5, 3, SHIP_BOX);
    EXPECT_EQ(flags_of(pickup(2)), 0x8000 | P1);
    EXPECT_EQ(flags_of(pickup(3)), 0x8000);
}

// ---------------------------------------------------------------------------------------------
// Shots.

TEST_F(CollisionTest, AShotDamagesAnEntityByTheTable) {
    struct Row {
        const char* name;
        std::uint16_t one_side;  // g_two_player_game
        std::size_t index;       // 0: first pool, 100: second pool
        std::uint16_t y;
        std::int16_t damage, hp;
        std::int16_t shot_after, hp_after;
    };
    // Both numbers come from the values before the hit. The shot keeps its damage less the hit
    // points: 100 - 30 = 70. The entity loses the damage, less a quarter rounded down when both
    // sides play: 100 - 25 = 75 gives -45, 3 - 0 = 3 gives 27, and 4 - 1 = 3 gives 27 too. From
    // 0x6F00 up a first-pool entity loses nothing, yet it is credited and the shot pays; the
    // second pool has no such limit.
    const Row rows[] = {
        {"one side", 1, 0, 0x3000, 100, 30, 70, -70},
        {"both sides: a quarter less", 0, 0, 0x3000, 100, 30, 70, -45},
        {"not yet on the field", 1, 0, 0x6F00, 100, 30, 70, 30},
        {"at the field's edge", 1, 0, 0x6EFF, 100, 30, 70, -70},
        {"leaving the near edge", 1, 0, static_cast<std::uint16_t>(-0x100), 100, 30, 70, -70},
        {"second pool, not yet on the field", 1, 100, 0x6F00, 100, 30, 70, -70},
        {"second pool, both sides", 0, 100, 0x3000, 100, 30, 70, -45},
        {"both sides, damage 1", 0, 0, 0x3000, 1, 30, -29, 29},
        {"both sides, damage 3", 0, 0, 0x3000, 3, 30, -27, 27},
        {"both sides, damage 4", 0, 0, 0x3000, 4, 30, -26, 27},
    };
    for (const Row& r : rows) {
        for (int side : {1, 2}) {
            SCOPED_TRACE(testing::Message() << r.name << ", player " << side);
            // Runs for each side as well as each row, since the shot and the entity are both
            // changed by a hit and the credit differs between the sides.
            SetUp();
            g_two_player_game = r.one_side;
            put(entity(r.index), LIVE_HITTABLE, r.y, 0x1800, ENTITY_BOX, r.hp);
            put(shot(side, 4), 0x8000, r.y, 0x1800, SHOT_BOX, r.damage);
            count_entities();
            full_pass(side);
            EXPECT_EQ(hp_of(entity(r.index)), r.hp_after);
            EXPECT_EQ(flags_of(entity(r.index)), LIVE_HITTABLE | (side == 1 ? P1 : P2));
            EXPECT_EQ(hp_of(shot(side, 4)), r.shot_after);
            // 0x0080 is set on a shot that has hit something. It is set even on a shot with damage
            // left, as in the rows that end at 70.
            EXPECT_EQ(flags_of(shot(side, 4)), 0x8080);
        }
    }
}

TEST_F(CollisionTest, AStrongShotPiercesAndAWeakOneIsSpent) {
    // Four entities share one spot, so the shot meets them in index order. Its damage goes 100,
    // 70, 20, -10, each step less the hit points the entity had; the fourth entity is spared
    // because the damage is then below 0.
    for (std::size_t i = 0; i < 4; ++i) put(entity(i), LIVE_HITTABLE, 0x3000, 0x1800, ENTITY_BOX, i == 1 ? 50 : 30);
    put(shot(1, 0), 0x8000, 0x3000, 0x1800, SHOT_BOX, 100);
    count_entities();
    full_pass(1);
    EXPECT_EQ(hp_of(entity(0)), -70);
    EXPECT_EQ(hp_of(entity(1)), -20);  // 70 left
    EXPECT_EQ(hp_of(entity(2)), 10);   // 20 left
    EXPECT_EQ(hp_of(entity(3)), 30) << "a spent shot is not tested";
    EXPECT_EQ(flags_of(entity(3)), LIVE_HITTABLE);
    EXPECT_EQ(hp_of(shot(1, 0)), -10);
}

TEST_F(CollisionTest, AnEntityTakesShotsUntilDestroyedAndOneShotWhenAlreadyDestroyed) {
    put(entity(0), LIVE_HITTABLE, 0x3000, 0x1800, ENTITY_BOX, 15);
    // This entity starts below 0 and still takes a shot, because its hit points are looked at
    // after a hit and not before the first one. It goes from -5 to -15 and then leaves shot 4
    // unused.
    put(entity(1), LIVE_HITTABLE, 0x3000, 0x2800, ENTITY_BOX, -5);
    for (std::size_t k = 0; k < 3; ++k) {
        put(shot(1, k), 0x8000, 0x3000, 0x1800, SHOT_BOX, 10);
        put(shot(1, 3 + k), 0x8000, 0x3000, 0x2800, SHOT_BOX, 10);
    }
    count_entities();
    full_pass(1);
    // Shot 0 brings 15 to 5, shot 1 brings 5 to -5, and the walk over the shots ends for this
    // entity, so shot 2 keeps its plain 0x8000.
    EXPECT_EQ(hp_of(entity(0)), -5) << "two shots";
    EXPECT_EQ(flags_of(shot(1, 2)), 0x8000);
    EXPECT_EQ(hp_of(entity(1)), -15) << "one shot";
    EXPECT_EQ(flags_of(shot(1, 3)), 0x8080);
    EXPECT_EQ(flags_of(shot(1, 4)), 0x8000);
}

// An entity whose hit points a shot brings to exactly 0 is not yet destroyed: the next shot is
// tested against it too, in either pool.
TEST_F(CollisionTest, AnEntityAtZeroHitPointsTakesTheNextShot) {
    for (std::size_t index : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(index);
        SetUp();
        put(entity(index), LIVE_HITTABLE, 0x3000, 0x1800, ENTITY_BOX, 30);
        // Damage and hit points are equal, so both end at exactly 0. The next shot must still be
        // taken: it brings the entity to 0 - 10 = -10 and keeps all of its own 10, as it pays 0
        // hit points.
        put(shot(1, 0), 0x8000, 0x3000, 0x1800, SHOT_BOX, 30);
        put(shot(1, 1), 0x8000, 0x3000, 0x1800, SHOT_BOX, 10);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(shot(1, 0)), 0);
        EXPECT_EQ(flags_of(shot(1, 1)), 0x8080);
        EXPECT_EQ(hp_of(shot(1, 1)), 10);
        EXPECT_EQ(hp_of(entity(index)), -10);
    }
}

TEST_F(CollisionTest, TheSecondPoolTakesNoShotMarkedForTheFirstPoolOnlyOrSpent) {
    put(entity(0), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 30);
    put(entity(100), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 30);
    put(entity(101), LIVE_HITTABLE, 0x3000, 0x2000, ENTITY_BOX, 30);
    put(entity(102), LIVE_HITTABLE, 0x3000, 0x3000, ENTITY_BOX, 30);
    // The first pool is walked before the second. This shot pays entity 0's 30 hit points there
    // and is left with 10 - 30 = -20, so entity 100 on the same spot gets nothing.
    put(shot(2, 0), 0x8000, 0x3000, 0x1000, SHOT_BOX, 10);  // spent on the first pool
    // Bits 12 and 13, on this shot and the next, each bar a shot from the second pool. Both shots
    // still have their damage and stand on their entities, so the bit alone explains the miss, and
    // a barred shot gains no 0x0080 mark.
    put(shot(2, 1), 0x9000, 0x3000, 0x2000, SHOT_BOX, 10);
    put(shot(2, 2), 0xA000, 0x3000, 0x3000, SHOT_BOX, 10);
    count_entities();
    full_pass(2);
    EXPECT_EQ(hp_of(entity(0)), 20);
    EXPECT_EQ(hp_of(entity(100)), 30);
    EXPECT_EQ(hp_of(entity(101)), 30);
    EXPECT_EQ(hp_of(entity(102)), 30);
    EXPECT_EQ(flags_of(shot(2, 1)), 0x9000);
}

// Which records meet in the shot tests: a live entity without the hittable bit is passed over, a
// shot record without bit 15 is no shot, and a shot whose damage word is 0 (not negative) still
// hits: it marks the entity, is marked itself and is spent by the entity's 30 hit points. A spent
// live shot on the entity (damage -1) opens the union box where needed.
TEST_F(CollisionTest, OnlyHittableEntitiesAndLiveShotsWithDamageNotNegativeMeet) {
    struct Row {
        const char* name;
        std::size_t index;  // 0: first pool, 100: second pool
        std::uint16_t entity_flags, shot_flags;
        std::int16_t damage;
        std::int16_t hp_after;
        std::uint16_t entity_flags_after, shot_flags_after;
        std::int16_t shot_after;
    };
    // In the rows with damage 0 the entity loses nothing and stays at 30, but it gains the credit
    // bit, and the shot pays the 30 hit points and ends at 0 - 30 = -30. The test for a spent shot
    // is therefore "below 0", not "0 or less".
    const Row rows[] = {
        {"first pool, not hittable", 0, 0x8000, 0x8000, 100, 30, 0x8000, 0x8000, 100},
        {"second pool, not hittable", 100, 0x8000, 0x8000, 100, 30, 0x8000, 0x8000, 100},
        {"first pool, a record that is no live shot", 0, LIVE_HITTABLE, 0x0000, 100, 30, LIVE_HITTABLE, 0x0000, 100},
        {"second pool, a record that is no live shot", 100, LIVE_HITTABLE, 0x0000, 100, 30, LIVE_HITTABLE, 0x0000, 100},
        {"first pool, damage 0", 0, LIVE_HITTABLE, 0x8000, 0, 30, LIVE_HITTABLE | P1, 0x8080, -30},
        {"second pool, damage 0", 100, LIVE_HITTABLE, 0x8000, 0, 30, LIVE_HITTABLE | P1, 0x8080, -30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        put(entity(r.index), r.entity_flags, 0x3000, 0x1800, ENTITY_BOX, 30);
        put(shot(1, 4), r.shot_flags, 0x3000, 0x1800, SHOT_BOX, r.damage);
        put(shot(1, 5), 0x8000, 0x3000, 0x1800, SHOT_BOX, -1);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(entity(r.index)), r.hp_after);
        EXPECT_EQ(flags_of(entity(r.index)), r.entity_flags_after);
        EXPECT_EQ(flags_of(shot(1, 4)), r.shot_flags_after);
        EXPECT_EQ(hp_of(shot(1, 4)), r.shot_after);
        EXPECT_EQ(flags_of(shot(1, 5)), 0x8000) << "the spent shot is not tested";
    }
}

TEST_F(CollisionTest, TheShotWalksEndAtTheirPoolsWhateverTheCountsSay) {
    put(entity(100), LIVE_HITTABLE, 0x3000, 0x1800, ENTITY_BOX, 30);
    put(shot(1, 0), 0x8000, 0x3000, 0x1800, SHOT_BOX, 100);
    // count_entities is left out on purpose, since it would put back the true counts. If the first
    // walk followed the 150 into the second pool, entity 100 would be hit twice, by 100 and then
    // by the 70 left, and end at -140.
    g_enemy_count = 150;
    g_enemy_count_second = 1;
    full_pass(1);
    EXPECT_EQ(hp_of(entity(100)), -70) << "hit once, by the second pool's test";
    EXPECT_EQ(hp_of(shot(1, 0)), 70);
}

// ---------------------------------------------------------------------------------------------
// Lasers.

TEST_F(CollisionTest, TheBeamIsTestedFromThePassAfterTheOneThatFirstSeesIt) {
    ship_in_play(1);
    laser_firing(1);
    // Takes away the 0x0200 that laser_firing sets, so that this beam counts as new. The first
    // pass only puts the mark back; the second does the damage of 100.
    header(1)[0] = 0x8000;
    put(entity(0), LIVE_HITTABLE, 0x4000, 0x1000, ENTITY_BOX, 500);
    count_entities();
    full_pass(1);
    EXPECT_EQ(header(1)[0], 0x8200);
    EXPECT_EQ(hp_of(entity(0)), 500);
    full_pass(1);
    EXPECT_EQ(hp_of(entity(0)), 400);
    EXPECT_EQ(flags_of(entity(0)), LIVE_HITTABLE | P1 | 0x0400);
    // A beam that was stopped gains bits 12 and 0. The next pass shows the difference between
    // them: bit 12 goes when nothing is hit any more, while bit 0 stays.
    EXPECT_EQ(header(1)[0], 0x8200 | 0x1001);
    EXPECT_EQ(header(1)[8], 0x4000 - 0x400) << "stopped at the entity's low edge";

    // Nothing on the beam: it runs to 0x7400.
    entity(0)->flags = 0;
    header(1)[0] = 0x9201;
    full_pass(1);
    // This end point is a fixed value, not the beam's reach, which would be 0x2000 + 0x4000 +
    // 0x400 = 0x6400.
    EXPECT_EQ(header(1)[8], 0x7400);
    EXPECT_EQ(header(1)[0], 0x8201) << "bit 12 cleared, bit 0 left";
}

TEST_F(CollisionTest, TheBeamReachesItsLengthAnd0x400Beyond) {
    // Beam from 0x2000, length 0x1000: its far edge is 0x2000 + 0x1000 + 0x400.
    const std::pair<std::uint16_t, std::int16_t> rows[] = {{0x3800, 400}, {0x3801, 500}};
    for (const auto& [y, hp_after] : rows) {
        SCOPED_TRACE(y);
        SetUp();
        ship_in_play(1);
        laser_firing(1, 0x1000);
        put(entity(0), LIVE_HITTABLE, y, 0x1000, ENTITY_BOX, 500);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(entity(0)), hp_after);
    }
}

// A first-pool entity the beam stops at is credited wherever it is, but loses hit points only at
// long 0x6EFF or below.
TEST_F(CollisionTest, TheBeamCostsFirstPoolHitPointsOnlyUpTo0x6EFF) {
    const std::pair<std::uint16_t, std::int16_t> rows[] = {{0x6EFF, 400}, {0x6F00, 500}};
    for (const auto& [y, hp_after] : rows) {
        SCOPED_TRACE(y);
        SetUp();
        ship_in_play(1);
        // The longer beam reaches 0x2000 + 0x5000 + 0x400 = 0x7400, well past the low edges of
        // both entities near 0x6B00, so the reach cannot be what separates the two rows.
        laser_firing(1, 0x5000);
        put(entity(0), LIVE_HITTABLE, y, 0x1000, ENTITY_BOX, 500);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(entity(0)), hp_after);
        EXPECT_EQ(flags_of(entity(0)), LIVE_HITTABLE | P1 | 0x0400);
    }
}

TEST_F(CollisionTest, TheNearerOfTwoEntitiesStopsTheBeam) {
    struct Row {
        const char* name;
        std::size_t near_index, far_index;
        std::int16_t far_hp_after;
    };
    // Entities are hit as the scan meets them, and each hit draws the beam's end in to that
    // entity's low edge. With the nearer one first the end is already at 0x2C00, and the farther
    // one is missed. With the farther one first it is hit before the beam is drawn in, so both
    // lose 100.
    const Row rows[] = {{"nearer first in the scan", 0, 1, 500}, {"farther first in the scan", 1, 0, 400}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        ship_in_play(1);
        laser_firing(1);
        put(entity(r.near_index), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 500);
        put(entity(r.far_index), LIVE_HITTABLE, 0x5000, 0x1000, ENTITY_BOX, 500);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(entity(r.near_index)), 400);
        EXPECT_EQ(hp_of(entity(r.far_index)), r.far_hp_after);
        EXPECT_EQ(header(1)[8], 0x3000 - 0x400);
    }
}

TEST_F(CollisionTest, ThePassThroughBeamDoublesItsDamageAndDoesNotStop) {
    ship_in_play(1);
    laser_firing(1);
    // With header word 13 set, an entity that carries 0x0200 takes twice the damage, 500 - 200 =
    // 300, and does not draw in the beam. The scan then reaches entity 1, which takes the plain
    // 100 and stops the beam at 0x4C00.
    header(1)[13] = 1;
    put(entity(0), LIVE_HITTABLE | 0x0200, 0x3000, 0x1000, ENTITY_BOX, 500);
    put(entity(1), LIVE_HITTABLE, 0x5000, 0x1000, ENTITY_BOX, 500);
    count_entities();
    full_pass(1);
    EXPECT_EQ(hp_of(entity(0)), 300);
    EXPECT_EQ(hp_of(entity(1)), 400);
    EXPECT_EQ(header(1)[8], 0x5000 - 0x400);
}

TEST_F(CollisionTest, InTheSecondPoolTheFirstEntityTakesTheBeamsDamageAndTheNextAnEighth) {
    ship_in_play(2);
    laser_firing(2);
    // The farther entity is placed first so that the beam still reaches the second one after being
    // drawn in; in the other order only one of them would be hit.
    put(entity(100), LIVE_HITTABLE, 0x5000, 0x1000, ENTITY_BOX, 500);
    put(entity(101), LIVE_HITTABLE, 0x4000, 0x1000, ENTITY_BOX, 500);
    count_entities();
    full_pass(2);
    EXPECT_EQ(hp_of(entity(100)), 400);
    EXPECT_EQ(hp_of(entity(101)), 488);
    // After the first hit the header's damage is replaced by its eighth, negated: 100 / 8 rounded
    // down is 12, stored as -12. The next entity loses that amount, 500 - 12 = 488.
    EXPECT_EQ(static_cast<std::int16_t>(header(2)[7]), -12);
    EXPECT_EQ(header(2)[8], 0x4000 - 0x400);
    EXPECT_EQ(flags_of(entity(101)), LIVE_HITTABLE | P2 | 0x0400);
}

// In the second pool the hyper beam's damage is base + step x level again, the step half the base
// once a stage boss has started (bit 0 of g_boss_present_b1), else a quarter: base 40 at level 2
// gives 60, or 80 with the boss.
TEST_F(CollisionTest, InTheSecondPoolTheHyperBeamStepsByHalfTheBaseOnceABossHasStarted) {
    const std::pair<std::uint8_t, std::int16_t> rows[] = {{0x00, 440}, {0x01, 420}};
    for (const auto& [b1, hp_after] : rows) {
        SCOPED_TRACE(int{b1});
        SetUp();
        ship_in_play(1);
        // The 7 in word 7 is there to be ignored: with the hyper active the damage comes from word
        // 14. If it were used, the entity would end at 493.
        laser_firing(1, 0x4000, 7);
        header(1)[14] = 40;
        g_p1_hyper_active = 1;
        g_p1_hyper_level = 2;
        boss_present_b1_set(b1);
        put(entity(100), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 500);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(entity(100)), hp_after);
    }
}

TEST_F(CollisionTest, HyperLevelsZeroAndOneGiveTheSameBeamDamage) {
    // Level 0 is raised to 1, so both give 40 + 10 x 1 = 50 and leave 450; level 2 gives 60 and
    // leaves 440.
    const std::pair<std::uint16_t, std::int16_t> rows[] = {{0, 450}, {1, 450}, {2, 440}};
    for (const auto& [level, hp_after] : rows) {
        SCOPED_TRACE(level);
        SetUp();
        ship_in_play(1);
        laser_firing(1, 0x4000, 7);
        header(1)[14] = 40;  // base: 40 + 10 x level
        g_p1_hyper_active = 1;
        g_p1_hyper_level = level;
        put(entity(0), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 500);
        count_entities();
        full_pass(1);
        EXPECT_EQ(hp_of(entity(0)), hp_after);
    }
}

TEST_F(CollisionTest, TheLaserPartsHitEveryEntityTheyTouch) {
    ship_in_play(1);
    laser_firing(1);
    // Clearing the header's live bit leaves the two laser parts as the only things that can hit,
    // so the losses below are theirs alone.
    header(1)[0] = 0;  // no beam
    g_two_player_game = 0;
    // Laser part 27 reaches far up the field (its high edge is capped) and does 5, halved rounding up: 3.
    put(laser_part(1, 27), 0x8000 | 0x1000, 0x3000, 0x1000, {0x4000, 0x400, 0x400, 0x400}, 5);
    put(laser_part(1, 30), 0x8000, 0x3000, 0x2800, ENTITY_BOX, 5);
    // The hyper doubles part 30 but not part 27, whose 5 still comes to 3. Doubling comes before
    // halving: 5 becomes 10 and then 5.
    g_p1_hyper_active = 1;  // part 30: doubled, then halved: 5
    put(entity(0), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 50);
    put(entity(1), 0x8100, 0x3000, 0x1000, ENTITY_BOX, 50);         // laser target, not hittable
    put(entity(100), LIVE_HITTABLE, 0x6F00, 0x1000, ENTITY_BOX, 50);  // beyond the field: flags only
    put(entity(2), LIVE_HITTABLE, 0x3000, 0x2800, ENTITY_BOX, 50);
    count_entities();
    full_pass(1);
    // The pass clears bit 12 on this part, and the hits it makes do not set it again.
    EXPECT_EQ(flags_of(laser_part(1, 27)), 0x8000);
    EXPECT_EQ(hp_of(entity(0)), 47);
    EXPECT_EQ(hp_of(entity(1)), 47);
    EXPECT_EQ(hp_of(entity(100)), 50);
    // The field limit holds for the laser parts in the second pool as well, unlike for shots: at
    // 0x6F00 the entity is credited with the side and the laser bit 0x0400 but keeps its hit
    // points.
    EXPECT_EQ(flags_of(entity(100)), LIVE_HITTABLE | P1 | 0x0400);
    EXPECT_EQ(hp_of(entity(2)), 45);
    // A hit by part 30 adds 0x4000 on top of the side's bit and the laser bit.
    EXPECT_EQ(flags_of(entity(2)), LIVE_HITTABLE | P1 | 0x4400);
}

// ---------------------------------------------------------------------------------------------
// Bombs.

TEST_F(CollisionTest, TheBombIsTestedOnlyWithLaserPart30LiveOrNoLaserFiring) {
    struct Row {
        const char* name;
        std::uint8_t laser_firing;
        bool part30_live;
        std::uint16_t ship_flags;
        bool bombed;
    };
    const Row rows[] = {
        {"no laser", 0, false, PLAYER_BOMBER, true},
        {"laser without part 30", 1, false, PLAYER_BOMBER, false},
        {"laser with part 30", 1, true, PLAYER_BOMBER, true},
        {"laser-bomb recoil", 1, false, PLAYER_BOMBER | PLAYER_RECOIL, true},
        {"the other side's bomb", 0, false, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        ship_in_play(1, r.ship_flags);
        arcade_byte_write(g_player1, pr::laser_firing, r.laser_firing);
        // Far from the entity and with an empty box, so that the part itself hits nothing. Only
        // its live bit matters here, as the condition that lets the bomb be tested while the laser
        // fires.
        if (r.part30_live) put(laser_part(1, 30), 0x8000, 0x0100, 0x0100, {}, 0);
        g_bomb_entities[0] = 0x8000;
        put(entity(0), LIVE_HITTABLE, 0x5000, 0x1000, ENTITY_BOX, 50);
        count_entities();
        full_pass(1);
        // The header word at +30 is 0, so this is the weak spread bomb, which takes exactly 1 hit
        // point; 49 means that the bomb was tested.
        EXPECT_EQ(hp_of(entity(0)), r.bombed ? 49 : 50);
    }
}

TEST_F(CollisionTest, TheSpreadBombHitsEveryHittableEntityOnTheField) {
    struct Row {
        const char* name;
        std::uint16_t full;  // header word +30
        std::uint8_t game_mode;
        std::int16_t hp_after;
    };
    // In a simulation game play-mode gives a quarter of the damage; ember-mode's first round with
    // power style 2 takes it all.
    const Row rows[] = {{"weak", 0, 0, 49}, {"full", 1, 0, -30}, {"simulation game", 1, 2, edition::ember ? -30 : 70}};
    // The weak bomb takes 1 and the full one 80, so 50 ends at 49 or -30. In a simulation game
    // outside ember-mode a quarter of 80 is given back instead, 50 + 20 = 70.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        ship_in_play(2, PLAYER_BOMBER);
        g_game_mode = r.game_mode;
        // Bit 0 of the header picks the kind of bomb: clear for the spread bomb, which needs no
        // part records, and set for the laser bomb, which hits through its parts.
        g_bomb_entities[0] = 0x8000;
        g_bomb_entities[15] = r.full;
        put(entity(0), LIVE_HITTABLE, 0x6000, 0x0400, ENTITY_BOX, 50);
        put(entity(120), LIVE_HITTABLE, 0x0100, 0x3600, ENTITY_BOX, 50);
        put(entity(1), LIVE_HITTABLE, 0x7401, 0x1000, ENTITY_BOX, 50);  // low edge past 0x7000
        put(entity(2), LIVE_HITTABLE, 0x1000, 0x3C01, ENTITY_BOX, 50);  // low short edge past 0x3800
        put(entity(3), LIVE_HITTABLE, static_cast<std::uint16_t>(-0x1000), 0x1000, ENTITY_BOX, 50);  // behind
        put(entity(4), LIVE_HITTABLE, 0x1000, static_cast<std::uint16_t>(-0x500), ENTITY_BOX, 50);   // off the side
        put(entity(5), 0x8001, 0x3000, 0x1000, ENTITY_BOX, 50);                                      // not hittable
        put(entity(6), LIVE_HITTABLE, 0x1000, static_cast<std::uint16_t>(-0x400), ENTITY_BOX, 50);   // right edge at 0
        count_entities();
        full_pass(2);
        EXPECT_EQ(hp_of(entity(0)), r.hp_after);
        EXPECT_EQ(flags_of(entity(0)), LIVE_HITTABLE | P2);
        EXPECT_EQ(hp_of(entity(6)), r.hp_after) << "an entity whose right edge is at 0 is on the field";
        EXPECT_EQ(hp_of(entity(120)), r.hp_after);
        for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(hp_of(entity(i)), 50) << "entity " << i;
        // SetUp stored 0, so the pass itself wrote this value: 0x7800 is what it leaves when no
        // entity stops the bomb.
        EXPECT_EQ(g_laser_bomb_hit_position, 0x7800);
    }
}

TEST_F(CollisionTest, TheLaserBombStopsAtTheNearestSecondPoolEntityAndErasesBulletsInFront) {
    for (std::uint8_t game_mode : {0, 2}) {
        SCOPED_TRACE(static_cast<int>(game_mode));
        SetUp();
        g_game_mode = game_mode;
        ship_in_play(1, PLAYER_BOMBER);
        g_bomb_entities[0] = 0x8001;  // header: a laser bomb; record 0 has no box
        // Two beam parts over the column x 0x1000, from y 0x2400 to 0x6C00.
        put(bomb_part(1), 0x8000, 0x4800, 0x1000, {0x2400, 0x2400, 0x200, 0x200}, 0);
        // A second part in exactly the same place, so that an entity in front of the stop is hit
        // once by each. Entity 0 loses 2 x 480 = 960 and keeps 40.
        put(bomb_part(2), 0x8000, 0x4800, 0x1000, {0x2400, 0x2400, 0x200, 0x200}, 0);
        put(bomb_part(3), 0x8200, 0x4800, 0x2000, {0x2400, 0x2400, 0x200, 0x200}, 0);  // not a hitting part
        put(bomb_part(4), 0x0000, 0x3000, 0x1A00, {0x400, 0x400, 0x200, 0x200}, 0);    // a free record: no part
        // Its low edge, 0x5400 - 0x400 = 0x5000, becomes the line that divides the rest of the
        // scene: entities and bullets nearer than it can be hit, and those beyond it are spared
        // even where a part covers them.
        put(entity(100), LIVE_HITTABLE, 0x5400, 0x1000, ENTITY_BOX, 1000);  // stop entity
        put(entity(101), LIVE_AIR, 0x6000, 0x1000, ENTITY_BOX, 1000);       // farther
        put(entity(0), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 1000);    // in front: two parts
        // The first part brings 300 to -180, and a destroyed entity takes no further part; a
        // second hit would have left -660.
        put(entity(1), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 300);     // in front: destroyed by one
        put(entity(2), LIVE_AIR, 0x5800, 0x1000, ENTITY_BOX, 1000);         // beyond the stop
        put(entity(3), LIVE_HITTABLE, 0x3000, 0x2000, ENTITY_BOX, 1000);    // under the idle part only
        put(entity(4), LIVE_HITTABLE, 0x3000, 0x1A00, ENTITY_BOX, 1000);    // under the free record only
        count_entities();
        g_bullets.bullets[0] = EnemyBullet{0x8000, 0x3000, 0x1000};  // in front, under a part
        g_bullets.bullets[1] = EnemyBullet{0x8000, 0x5800, 0x1000};  // beyond the stop
        // The parts span short 0x0E00 to 0x1200, so 0x1400 is outside them although the bullet is
        // nearer than the stop.
        g_bullets.bullets[2] = EnemyBullet{0x8000, 0x3000, 0x1400};  // beside the parts
        full_pass(1);
        EXPECT_EQ(g_laser_bomb_hit_position, 0x5400 - 0x400);
        // The global holds the entity's encoded arcade address, not a host pointer, so the
        // expected value has to go through the same encoding.
        EXPECT_EQ(g_laser_bomb_hit_entity, pc_arcade_address_encode(entity(100)));
        // The entity that stops the beam takes 520. In a simulation game outside ember-mode a
        // quarter of that, 130, is given back instead. The first-pool results below are the same
        // in both modes.
        EXPECT_EQ(hp_of(entity(100)), game_mode == 2 && !edition::ember ? 1130 : 480);
        EXPECT_EQ(flags_of(entity(100)), LIVE_HITTABLE | P1 | 0x0400);
        EXPECT_EQ(hp_of(entity(101)), 1000);
        EXPECT_EQ(hp_of(entity(0)), 40);
        EXPECT_EQ(hp_of(entity(1)), -180);
        EXPECT_EQ(hp_of(entity(2)), 1000);
        EXPECT_EQ(hp_of(entity(3)), 1000);
        EXPECT_EQ(hp_of(entity(4)), 1000);
        EXPECT_EQ(flags_of(bomb_part(1)), 0x9000);
        EXPECT_EQ(flags_of(bomb_part(3)), 0x8200);
        EXPECT_EQ(g_bullets.bullets[0].flags, 0);
        // An erased bullet has its position overwritten as well as its flags cleared.
        EXPECT_EQ(g_bullets.bullets[0].y, 0xFFFF);
        EXPECT_EQ(g_bullets.bullets[1].flags, 0x8000);
        EXPECT_EQ(g_bullets.bullets[2].flags, 0x8000);
    }
}

TEST_F(CollisionTest, TheLaserBombStopsNoNearerThanTheShipsReach) {
    ship_in_play(1, PLAYER_BOMBER);
    g_bomb_entities[0] = 0x8001;
    put(bomb_part(1), 0x8000, 0x4800, 0x1000, {0x2400, 0x2400, 0x200, 0x200}, 0);
    // The low edge is 0x2200, only 0x200 past the ship. The stop is held at the ship's 0x2000 plus
    // 0x0C00 instead, which is 0x2C00.
    put(entity(100), LIVE_HITTABLE, 0x2600, 0x1000, ENTITY_BOX, 1000);
    count_entities();
    full_pass(1);
    EXPECT_EQ(g_laser_bomb_hit_position, 0x2000 + 0x0C00);
}

#if EMBER_EDITION
// ember-mode: in game mode 2 the bombs take or give hit points by the chosen power style, the
// round, the stage and the last boss's form.
TEST_F(CollisionTest, InASimulationGameTheBombsFollowStyleRoundStageAndForm) {
    // The last three members are for three separate bombs: the full spread bomb, the weak one, and
    // the laser bomb on the entity that stops it. Their plain damages are 80, 1 and 520.
    struct Row {
        const char* name;
        std::uint8_t game_mode, round;
        std::int16_t style;
        std::uint16_t stage;  // 0 = stage 1
        std::uint8_t form;
        std::int16_t full_change, weak_change, laser_change;  // hit points after minus before
    };
    // The gains are shares of the plain damage: +16 and +104 are a fifth, +8 and +52 a tenth, +80
    // and +520 the whole, +160 and +1040 twice. The weak bomb's 1 has no fifth or tenth in whole
    // numbers, and those rows expect the plain loss of 1. Stages count from 0, so 4 is stage 5.
    const Row rows[] = {
        {"style 4, stage 2", 2, 0, 4, 1, 0, +16, -1, +104},
        {"style 4, stage 5, twin form", 2, 0, 4, 4, 2, -80, -1, -520},
        {"style 4, stage 5, form 1", 2, 0, 4, 4, 1, +8, -1, +52},
        {"style 6, stage 5, twin form", 2, 0, 6, 4, 2, -80, -1, -520},
        {"style 6, stage 5, form 0", 2, 0, 6, 4, 0, +8, -1, +52},
        {"style 6, stage 5, form 1", 2, 0, 6, 4, 1, +8, -1, +52},
        {"style 6, stage 4", 2, 0, 6, 3, 2, +8, -1, +52},
        {"style 6, stage 3", 2, 0, 6, 2, 0, -80, -1, -520},
        {"style 2, stage 2", 2, 0, 2, 1, 0, -80, -1, -520},
        {"another style, first round", 2, 0, 0, 4, 2, +80, +1, +520},
        {"style 255, first round", 2, 0, 255, 0, 0, +80, +1, +520},
        {"second round, style 2, stage 3", 2, 1, 2, 2, 0, +160, +2, +1040},
        {"second round, style 6, stage 1", 2, 1, 6, 0, 0, +160, +2, +1040},
        {"second round, style 2, stage 5", 2, 1, 2, 4, 1, -80, -1, -520},
        {"second round, style 4, stage 5, twin form", 2, 1, 4, 4, 2, -80, -1, -520},
        {"second round, another style", 2, 1, 3, 4, 2, +80, +1, +520},
        {"a normal game", 0, 1, 4, 1, 0, -80, -1, -520},
        {"a normal game, twin form", 1, 0, 6, 4, 1, -80, -1, -520},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Runs before each of the three bombs, because a bomb leaves its credit and changed hit
        // points behind. The row's values go in after SetUp, which sets mode, round, style, stage
        // and form to its own defaults.
        const auto prepare = [&r, this] {
            SetUp();
            g_game_mode = r.game_mode;
            ember_D_00290DC0 = r.round;
            g_sim_rules.chosen_doll = r.style;
            g_stage = r.stage;
            g_ember_boss_form = r.form;
            ship_in_play(2, PLAYER_BOMBER);
        };
        for (const bool full : {true, false}) {
            prepare();
            g_bomb_entities[0] = 0x8000;
            g_bomb_entities[15] = full ? 1 : 0;
            put(entity(0), LIVE_HITTABLE, 0x6000, 0x0400, ENTITY_BOX, 1000);
            count_entities();
            full_pass(2);
            EXPECT_EQ(hp_of(entity(0)), 1000 + (full ? r.full_change : r.weak_change)) << "spread bomb, full " << full;
            EXPECT_EQ(flags_of(entity(0)), LIVE_HITTABLE | P2);
        }
        prepare();
        g_bomb_entities[0] = 0x8001;
        put(bomb_part(1), 0x8000, 0x4800, 0x1000, {0x2400, 0x2400, 0x200, 0x200}, 0);
        put(entity(100), LIVE_HITTABLE, 0x5400, 0x1000, ENTITY_BOX, 1000);
        count_entities();
        full_pass(2);
        // The stop is found in the same way whether the entity then loses or gains hit points, so
        // this holds for all rows.
        EXPECT_EQ(g_laser_bomb_hit_entity, pc_arcade_address_encode(entity(100)));
        EXPECT_EQ(hp_of(entity(100)), 1000 + r.laser_change) << "laser bomb";
        EXPECT_EQ(flags_of(entity(100)), LIVE_HITTABLE | P2 | 0x0400);
    }
}

TEST_F(CollisionTest, ABombsGainWrapsTheHitPointsAtSixteenBits) {
    g_game_mode = 2;
    ember_D_00290DC0 = 1;
    // With the fixture's style 2 this is the "second round, style 2, stage 3" row above, where the
    // full bomb gives 160.
    g_stage = 2;
    ship_in_play(1, PLAYER_BOMBER);
    g_bomb_entities[0] = 0x8000;
    g_bomb_entities[15] = 1;
    put(entity(0), LIVE_HITTABLE, 0x6000, 0x0400, ENTITY_BOX, 32700);
    count_entities();
    full_pass(1);
    // 32700 + 160 = 32860 does not fit a signed 16-bit word and reads back as -32676: the gain is
    // not capped at 32767.
    EXPECT_EQ(hp_of(entity(0)), 32700 + 160 - 65536);
}

// ember-mode: the edition's bullet type 0x24 never hits a ship; the bullet after it does.
TEST_F(CollisionTest, ABulletOfType0x24NeverHitsTheShip) {
    ship_in_play(1);
    // The type is in the low byte of the flags. This bullet comes first in the scan, so the hit by
    // bullet 4 shows that a refused bullet does not end the scan as a real hit does.
    g_bullets.bullets[3] = EnemyBullet{0x8024, 0x2000, 0x1000};
    g_bullets.bullets[4] = EnemyBullet{0x8003, 0x2000, 0x1000};
    full_pass(1);
    EXPECT_EQ(g_bullets.bullets[3].flags, 0x8024);
    EXPECT_EQ(g_bullets.bullets[4].flags, 0x9003);
    EXPECT_EQ(g_player1[0] & PLAYER_HIT, PLAYER_HIT);
    EXPECT_EQ(g_player_was_hit, 1);

    // Alone on the ship it does nothing, in either pass, and the check itself refuses it.
    SetUp();
    ship_in_play(2);
    g_bullets.bullets[0] = EnemyBullet{0x8024, 0x2000, 0x1000};
    full_pass(2);
    EXPECT_EQ(g_bullets.bullets[0].flags, 0x8024);
    EXPECT_EQ(g_player2[0] & PLAYER_HIT, 0);
    EXPECT_EQ(g_player_was_hit, 0);
    reg_a4 = reinterpret_cast<std::uint8_t*>(g_player2);
    reg_d0 = P2;
    player_bullet_collisions();
    EXPECT_EQ(cond_flag, 0);
    reg_set_w(reg_d0, 0x2100);
    reg_set_w(reg_d1, 0x1F00);
    reg_set_w(reg_d2, 0x1080);
    reg_set_w(reg_d3, 0x0F80);
    // The check expects the address of the bullet's second word, its long position, and not the
    // start of the record.
    reg_a6 = reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[0]) + 2;
    // Set to the opposite of the expected result, so that the 0 below must have been written by
    // the check and cannot be left over from the call before.
    cond_flag = 1;
    bullet_hits_player_check();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_bullets.bullets[0].flags, 0x8024);
}

// ember-mode: the attract demo's ship flies through bullets and bodies and still collects items
// and pickups.
TEST_F(CollisionTest, TheDemoShipFliesThroughBulletsAndBodiesAndStillCollects) {
    items_clear();
    pickups_clear();
    g_attract_demo = 1;
    ship_in_play(1);
    g_bullets.bullets[0] = EnemyBullet{0x8000, 0x2000, 0x1000};
    put(entity(1), LIVE_AIR, 0x2000, 0x1000, ENTITY_BOX, 10);
    count_entities();
    put(&g_item_block.bomb[0], 0x8000, 0x2000, 0x1000, {0x200, 0x200, 0, 0}, 0);
    g_item_count = 1;
    put(&g_pickups[3], 0x8000, 0x2000, 0x1000, {0x100, 0x100, 0x100, 0x100}, 0);
    g_bullet_count = 1;
    full_pass(1);
    EXPECT_EQ(g_player1[0] & PLAYER_HIT, 0);
    EXPECT_EQ(g_player_was_hit, 0);
    EXPECT_EQ(g_bullets.bullets[0].flags, 0x8000);
    EXPECT_EQ(flags_of(entity(1)), LIVE_AIR) << "the body keeps its hit bits";
    EXPECT_EQ(hp_of(entity(1)), 10) << "and its hit points";
    EXPECT_EQ(flags_of(&g_item_block.bomb[0]), 0x8000 | P1);
    EXPECT_EQ(flags_of(&g_pickups[3]), 0x8000 | P1);

    // The same scene outside the demo: the bullet hits and nothing is collected.
    g_attract_demo = 0;
    // Both records get their starting flags back: a credit left on the item from the demo pass
    // would look as if it had been collected again.
    g_bullets.bullets[0].flags = 0x8000;
    arcade_word_write(&g_item_block.bomb[0], 0, 0x8000);
    full_pass(1);
    EXPECT_EQ(g_player1[0] & PLAYER_HIT, PLAYER_HIT);
    EXPECT_EQ(g_bullets.bullets[0].flags, 0x9000);
    EXPECT_EQ(flags_of(&g_item_block.bomb[0]), 0x8000);
    items_clear();
    pickups_clear();
}
#endif

// ---------------------------------------------------------------------------------------------
// The objects task hands each side its own records.

void no_step() {}
// One empty routine for each frame step of the objects task, so that in the test below nothing but
// the task's collision pass touches the records.
constexpr std::array<Routine, OBJECTS_FRAME_STEP_COUNT> no_steps = [] {
    std::array<Routine, OBJECTS_FRAME_STEP_COUNT> steps{};
    steps.fill(no_step);
    return steps;
}();

TEST_F(CollisionTest, TheObjectsTaskRunsEachSidesPassWithItsOwnRecords) {
    g_two_player_game = 0;
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        SetUp();
        // SetUp has just put the flag back to 1, so the two-sided damage has to be chosen after it
        // on each turn of the loop.
        g_two_player_game = 0;
        ship_in_play(side);
        laser_firing(side);
        header(side)[0] = 0;
        put(laser_part(side, 30), 0x8000, 0x3000, 0x2800, ENTITY_BOX, 5);
        put(laser_part(side, 27), 0x8000, 0x5000, 0x0800, ENTITY_BOX, 7);
        (side == 1 ? g_p1_hyper_active : g_p2_hyper_active) = 1;
        put(shot(side, 0), 0x8000, 0x3000, 0x1800, SHOT_BOX, 10);
        // The other side's shot is on the same entity. If its pass ran too, the entity would lose
        // another 8 and end at 84, and this shot would gain its 0x0080 mark.
        put(shot(3 - side, 0), 0x8000, 0x3000, 0x1800, SHOT_BOX, 10);
        put(entity(0), LIVE_HITTABLE, 0x3000, 0x1800, ENTITY_BOX, 100);
        put(entity(1), LIVE_HITTABLE, 0x3000, 0x2800, ENTITY_BOX, 100);
        put(entity(2), LIVE_HITTABLE, 0x5000, 0x0800, ENTITY_BOX, 100);
        count_entities();
        alignas(4) std::uint8_t slot[80]{};
        arcade_byte_write(slot, 3, 1);
        reg_a5 = slot;
        // The frame's parity picks the side whose pass runs: 0 for player 1, 1 for player 2.
        g_frame_mod2 = static_cast<std::uint16_t>(side - 1);
        objects_task_override(no_steps.data(), nullptr);
        objects_task();
        // The override outlasts the call, so it is taken back at once; any later run of the
        // objects task would otherwise go through the empty steps.
        objects_task_override(nullptr, nullptr);
        const std::uint16_t credit = side == 1 ? P1 : P2;
        // 10 less a quarter rounded down is 10 - 2 = 8.
        EXPECT_EQ(hp_of(entity(0)), 92) << "one shot of 10, a quarter less";
        EXPECT_EQ(flags_of(entity(0)), LIVE_HITTABLE | credit);
        EXPECT_EQ(flags_of(shot(3 - side, 0)), 0x8000);
        EXPECT_EQ(hp_of(entity(1)), 100 - 5) << "part 30 doubled by the hyper, halved for two sides";
        EXPECT_EQ(hp_of(entity(2)), 100 - 4) << "part 27's 7 halved rounding up";
    }
}

// ---------------------------------------------------------------------------------------------
// Register contracts: every cell filled with a sentinel, the routine's inputs set, the routine
// run, and the changed cells compared with its results.

TEST_F(CollisionTest, RoutinesKeepTheRegistersTheirCallersRelyOn) {
    // The results are the cells a routine may change, not cells it must change: the loop below
    // fails on a changed cell that is missing from the set and accepts a listed one that kept its
    // value. An empty set means that the routine has to leave all the captured cells as they were.
    struct Contract {
        const char* name;
        Routine routine;
        std::function<void()> inputs;
        std::set<std::string> results;
    };
    const auto ship_and_edges = [] {
        // These are the edges of ship_in_play's box, 0x2000 +/- 0x100 and 0x1000 +/- 0x80, without
        // the bias that SHIP_BOX carries.
        reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
        reg_d0 = 0x2100;
        reg_d1 = 0x1F00;
        reg_d2 = 0x1080;
        reg_d3 = 0x0F80;
    };
    const Contract contracts[] = {
        {"bullet_hits_player_check (a hit)", bullet_hits_player_check,
         [&] {
             ship_and_edges();
             reg_a6 = reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[0]) + 2;
         },
         {"reg_a6", "cond_flag"}},
        {"bullet_hits_player_check (a miss)", bullet_hits_player_check,
         [&] {
             ship_and_edges();
             // Slot 1 is left empty by the scene, which makes it the miss; slot 0 holds the live
             // bullet on the ship.
             reg_a6 = reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[1]) + 2;
         },
         {"reg_a6", "cond_flag"}},
        {"player_vs_bullets", player_vs_bullets, [] { reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1); },
         {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d7", "reg_a6", "cond_flag"}},
        {"shots_bounds_get", shots_bounds_get,
         [] {
             reg_a0 = shot(1, 0);
             reg_set_w(reg_d7, COLLISION_BIAS);
         },
         {}},
        {"bomb_bounds_get", bomb_bounds_get, [] { reg_set_w(reg_d6, COLLISION_BIAS); }, {}},
        {"laser_vs_enemies", laser_vs_enemies, [] { reg_a1 = reinterpret_cast<std::uint8_t*>(header(1)); }, {}},
        {"laser_vs_enemies_second", laser_vs_enemies_second,
         [] { reg_a1 = reinterpret_cast<std::uint8_t*>(header(1)); }, {}},
    };
    for (const auto& c : contracts) {
        SCOPED_TRACE(c.name);
        SetUp();
        ship_in_play(1);
        laser_firing(1);
        // One scene serves all the contracts, with a bullet on the ship, a live shot, a bomb part
        // and an entity of each pool in the beam, so that each routine has real work to do while
        // its registers are watched.
        g_bullets.bullets[0] = EnemyBullet{0x8000, 0x2000, 0x1000};
        put(shot(1, 0), 0x8000, 0x3000, 0x1800, SHOT_BOX, 10);
        put(bomb_part(1), 0x8000, 0x4800, 0x1000, {0x2400, 0x2400, 0x200, 0x200}, 0);
        put(entity(0), LIVE_HITTABLE, 0x3000, 0x1000, ENTITY_BOX, 500);
        put(entity(100), LIVE_HITTABLE, 0x4000, 0x1000, ENTITY_BOX, 500);
        count_entities();
        // The order matters: the sentinels go in first, then the inputs over them, and the image
        // is taken after both. Taken earlier, the image would report the inputs themselves as
        // changes made by the routine.
        test_support::fill_register_sentinels();
        c.inputs();
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        c.routine();
        for (const std::string& name : changed_cells(before, test_support::RegisterImage::capture()))
            EXPECT_TRUE(c.results.contains(name)) << name;
    }
}

}  // namespace collision_test_cases
