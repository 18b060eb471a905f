// The enemy bullet pool and the fire entries: the records a fire leaves (type record, speed,
// direction, offset, set-up fields), the second-loop variants, the refusals, the search limits,
// the registers the entries keep, and the bullet block in the combat snapshot.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/snapshot/snapshot.hpp"
#include "tests/game/play/bullets_fixture.hpp"
#include "tests/game/support/register_image.hpp"

namespace bullets_test_cases {

using namespace bullets_test;

// Fires bullets through the game's entry routines and compares the records left in the global pool
// g_bullets with tables of expected values. A case empties the pool, sets the globals and shooter
// bytes that the entries read, loads the register cells with fire_registers and calls the entry.
// The result is then read back from cond_flag and from the pool through made(), slot() or
// live_count(). Pool, globals and registers are shared by the rows of a table, so clearing and
// loading must come before the call being checked. Two tests go on to run an update frame.
struct Made {
    std::uint16_t flags;
    std::uint8_t direction;
    std::uint8_t speed;
};
// EXPECT_EQ on two vectors of Made needs this; it compares element by element, so a missing or
// extra bullet fails as well as a wrong one.
bool operator==(const Made& a, const Made& b) {
    return a.flags == b.flags && a.direction == b.direction && a.speed == b.speed;
}
// gtest finds this by argument-dependent lookup and uses it in failure messages. The int casts
// keep the byte fields from printing as characters. Flags and direction come out in hex and speed
// in decimal: direction 64 with speed 23 prints as {0x8108, 40, 23}.
void PrintTo(const Made& m, std::ostream* os) {
    *os << std::hex << "{0x" << m.flags << ", " << int(m.direction) << ", " << std::dec << int(m.speed) << "}";
}

// Walks the pool in record order and skips records without BULLET_LIVE. In a freshly cleared pool
// that order is the order of firing, which is why the expected lists put a spread's centre shot
// first.
std::vector<Made> made() {
    std::vector<Made> out;
    for (const EnemyBullet& b : g_bullets.bullets) {
        if ((b.flags & BULLET_LIVE) == 0) continue;
        // Holds right after firing, when the current direction and speed still equal the fired
        // copies, so call made() before running an update frame. These must stay EXPECT checks: a
        // gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(b.fired_direction, b.direction);
        EXPECT_EQ(b.fired_speed, b.speed);
        out.push_back({b.flags, b.direction, b.speed});
    }
    return out;
}

// Shooter kinds for the tables; shooter() turns them into the bits that bullet_fire and
// bullet_fire256 look at in the second loop.
enum : std::uint8_t { PLAIN = 0, GROUND = 1, SECOND_POOL = 2, THREE_WAY = 3 };

struct FireCase {
    const char* name;
    Routine entry;
    // 0 is the first loop, 1 the second.
    std::uint16_t loop;
    // Speed as passed in the register. The stored speed is 20 higher before any variant's extra,
    // so 3 becomes 23 and -20 becomes 0.
    std::int16_t speed;
    // In 64 steps for the plain entries and in 256 steps for those with 256 in their name. The
    // record holds 256 steps, so a plain 16 is stored as 64 while a 256-step 200 stays 200.
    std::uint8_t direction;
    std::uint8_t shooter;  // the firing slot's kind, for bullet_fire and bullet_fire256
    // Expected records in pool order.
    std::vector<Made> bullets;
};

const std::vector<FireCase>& fire_cases() {
    // How the rows are worked out: 65 & 63 is 1, and 1 * 4 is stored as 4. A two-way shot spreads
    // 8 of 256 steps to either side, so a 64-step 10 is 40 and gives 32 and 48, and a 256-step 4
    // gives 252 and 12 because the byte wraps. Flag 0x0200 appears on 256-step shots and on
    // spreads. The plain three-way's centre shot is 2 faster than its sides (22 against 20); the
    // 256-step one has equal speeds.
    static const std::vector<FireCase> cases = {
        {"spawn: a 64-step 65 is stored as 4", bullet_spawn, 0, 3, 65, PLAIN, {{0x8108, 4, 23}}},
        {"fire, first loop", bullet_fire, 0, 3, 16, PLAIN, {{0x8108, 64, 23}}},
        {"fire_direct, second loop", bullet_fire_direct, 1, 3, 16, PLAIN, {{0x8108, 64, 23}}},
        {"fire_fixed, second loop", bullet_fire_fixed, 1, 0, 1, PLAIN, {{0x8108, 4, 20}}},
        {"speed -20 gives 0", bullet_spawn, 0, -20, 0, PLAIN, {{0x8108, 0, 0}}},
        {"fire_fast, first loop", bullet_fire_fast, 0, 2, 8, PLAIN, {{0x8108, 32, 22}}},
        {"fire_fast, second loop: +4", bullet_fire_fast, 1, 2, 8, PLAIN, {{0x8108, 32, 26}}},
        {"fire_double, first loop", bullet_fire_double, 0, 0, 8, PLAIN, {{0x8108, 32, 20}}},
        {"fire_double, second loop: +6", bullet_fire_double, 1, 0, 8, PLAIN,
         {{0x8108, 32, 20}, {0x8108, 32, 26}}},
        {"fire_2way, first loop: straight", bullet_fire_2way, 0, 0, 10, PLAIN, {{0x8108, 40, 20}}},
        {"fire_2way, second loop", bullet_fire_2way, 1, 0, 10, PLAIN, {{0x8308, 32, 20}, {0x8308, 48, 20}}},
        {"fire_3way, second loop, 16", bullet_fire_3way, 1, 0, 16, PLAIN,
         {{0x8308, 64, 22}, {0x8308, 56, 20}, {0x8308, 72, 20}}},
        {"fire, second loop, ground enemy", bullet_fire, 1, 1, 8, GROUND, {{0x8108, 32, 21}, {0x8108, 32, 27}}},
        {"fire, second loop, second pool", bullet_fire, 1, 1, 8, SECOND_POOL,
         {{0x8108, 32, 21}, {0x8108, 32, 27}}},
        {"fire, second loop, entity 0x0200", bullet_fire, 1, 1, 8, THREE_WAY,
         {{0x8308, 32, 23}, {0x8308, 24, 21}, {0x8308, 40, 21}}},
        {"fire, second loop, plain", bullet_fire, 1, 1, 8, PLAIN, {{0x8108, 32, 21}, {0x8108, 32, 27}}},
        {"spawn256", bullet_spawn256, 1, 0, 200, PLAIN, {{0x8308, 200, 20}}},
        {"fire256_direct", bullet_fire256_direct, 1, 0, 200, PLAIN, {{0x8308, 200, 20}}},
        {"fire256_fixed", bullet_fire256_fixed, 1, 0, 200, PLAIN, {{0x8308, 200, 20}}},
        {"fire256, first loop", bullet_fire256, 0, 0, 200, THREE_WAY, {{0x8308, 200, 20}}},
        {"fire256, second loop, ground", bullet_fire256, 1, 0, 200, GROUND, {{0x8308, 200, 20}, {0x8308, 200, 26}}},
        {"fire256, second loop, entity 0x0200", bullet_fire256, 1, 0, 200, THREE_WAY,
         {{0x8308, 200, 20}, {0x8308, 192, 20}, {0x8308, 208, 20}}},
        {"fire256, second loop, plain", bullet_fire256, 1, 0, 200, PLAIN, {{0x8308, 200, 20}, {0x8308, 200, 26}}},
        {"fire256_fast, second loop", bullet_fire256_fast, 1, 0, 200, PLAIN, {{0x8308, 200, 24}}},
        {"fire256_double, second loop", bullet_fire256_double, 1, 0, 200, PLAIN,
         {{0x8308, 200, 20}, {0x8308, 200, 26}}},
        {"fire256_2way wraps within the byte", bullet_fire256_2way, 1, 0, 4, PLAIN,
         {{0x8308, 252, 20}, {0x8308, 12, 20}}},
        {"fire256_3way, second loop", bullet_fire256_3way, 1, 5, 0, PLAIN,
         {{0x8308, 0, 25}, {0x8308, 248, 25}, {0x8308, 8, 25}}},
        {"fire256_3way, first loop", bullet_fire256_3way, 0, 5, 0, PLAIN, {{0x8308, 0, 25}}},
    };
    return cases;
}

class BulletFire : public BulletsTest {
protected:
    // Writes both places on every call, so that a kind set for one row does not linger into the
    // next.
    void shooter(std::uint8_t kind) {
        arcade_byte_write(slot_record, 12, kind == GROUND ? 0x01 : kind == SECOND_POOL ? 0x80 : 0x00);
        // THREE_WAY is the one kind marked in the entity instead of the slot record: bit 0x0200 on
        // top of 0x8000.
        arcade_word_write(entity, 0, kind == THREE_WAY ? 0x8200 : 0x8000);
    }
};

TEST_F(BulletFire, EveryEntryMakesItsRecordsInBothLoops) {
    for (const FireCase& c : fire_cases()) {
        SCOPED_TRACE(c.name);
        // Without this, slot(i) below would not line up with the i-th expected bullet, and made()
        // would report earlier rows' shots too.
        bullets_clear();
        shooter(c.shooter);
        g_loop = c.loop;
        fire_registers(c.speed, 8, c.direction, 0x3000, 0x1800);
        c.entry();
        // 0 means the shot was accepted; 1 is what a full pool gives.
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(made(), c.bullets);
        // Every shot of a spread or double has to carry the same position, offsets and size; only
        // flags, direction and speed, compared above, may differ between them.
        for (std::size_t i = 0; i < c.bullets.size(); ++i) {
            const EnemyBullet& b = slot(i);
            EXPECT_EQ(b.y, 0x3000);
            EXPECT_EQ(b.x, 0x1800);
            EXPECT_EQ(b.sprite_dy, -1024);
            EXPECT_EQ(b.sprite_dx, -768);
            EXPECT_EQ(arcade_long_get(b.code), 0u);
            EXPECT_EQ(b.size, 0x0418);
            EXPECT_EQ(b.attribute, 0x001A);
        }
    }
}

// Each type's record: flags (bit 7 for 16-18, 20, 21 and 35), offsets, size; an offset in reg_d3
// moves the position; the speed adds the difficulty's bonus and the hyper's.
TEST_F(BulletFire, TheTypeRecordLaysTheBulletOut) {
    struct Row {
        std::uint16_t type, flags;
        std::int16_t dy, dx;
        std::uint16_t size;
    };
    // The flags are 0x8100 plus the type number, plus 0x80 for the types named above: type 16
    // gives 0x8100 + 0x80 + 0x10 = 0x8190, and type 35 gives 0x81A3.
    const Row rows[] = {
        {0, 0x8100, -1024, -768, 0x0418},  {3, 0x8103, -1024, -512, 0x0410},  {7, 0x8107, -1024, -768, 0x0418},
        {13, 0x810D, -1024, -768, 0x0418}, {16, 0x8190, -1024, -768, 0x0418}, {18, 0x8192, -1024, -768, 0x0418},
        {19, 0x8113, -512, -512, 0x0210},  {20, 0x8194, -1024, -768, 0x0418}, {21, 0x8195, -1024, -768, 0x0418},
        {24, 0x8118, -512, -512, 0x0210},  {27, 0x811B, -1024, -512, 0x0410}, {34, 0x8122, -1024, -768, 0x0418},
        {35, 0x81A3, -1024, -512, 0x0410},
    };
    // The two bonuses differ in sign and size so that leaving either out changes the sum: 4 - 1 +
    // 7 + 20 = 30.
    g_bullet_speed_bonus = -1;
    g_hyper_bullet_speed = 7;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        bullets_clear();
        // The offset 0x0100FF00 is chosen to expose a carry. Its halves are added separately:
        // 0x2000 + 0x0100 = 0x2100 for y, and 0x1000 + 0xFF00 wraps to 0x0F00 for x. One 32-bit
        // addition would carry out of x and make y 0x2101.
        fire_registers(4, r.type, 1, 0x2000, 0x1000, 0x0100FF00);
        bullet_spawn();
        const EnemyBullet& b = slot(0);
        EXPECT_EQ(b.flags, r.flags);
        EXPECT_EQ(b.sprite_dy, r.dy);
        EXPECT_EQ(b.sprite_dx, r.dx);
        EXPECT_EQ(b.size, r.size);
        EXPECT_EQ(b.speed, 4 - 1 + 7 + 20);
        EXPECT_EQ(b.y, 0x2100) << "the offset's high word goes to y";
        EXPECT_EQ(b.x, 0x0F00) << "its low word to x, without a carry into y";
    }
}

// Set-ups take the fire registers into the type's fields (reg_a0 = bullet + 16 on entry).
TEST_F(BulletFire, SetUpsStoreTheirRegisters) {
    // A byte offset within the bullet record and the word expected there.
    struct Field {
        std::size_t offset;
        std::uint16_t word;
    };
    struct Row {
        std::uint16_t type;
        std::vector<Field> words;
        int byte53;  // -1: not written
    };
    // Types 27 and 32 take words 40 and 42 from these globals, where other types store the halves
    // of the offset register, so the values must not match any register pattern used below.
    g_enemy_signal_0 = 0x0ABC;
    g_enemy_signal_1 = 0x0DEF;
    // Each register half has its own repeated digit, so a stored word tells which half it came
    // from: 0x3333 is the high half of 0x33334444. Type 7 has no set-up fields, and its row
    // expects the 0x99 fill to survive.
    const Row rows[] = {
        {3, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}}, 0},
        {19, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}}, 0},
        {23, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}, {54, 0x6666}}, 0},
        {24, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}, {54, 0x6666}}, 0},
        {35, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}}, 0},
        {17, {}, 0x44},
        {18, {{52, 0x4444}}, -1},
        {27, {{40, 0x0ABC}, {42, 0x0DEF}, {44, 0x3333}, {46, 0x4444}, {54, 0x5555}, {56, 0x6666}}, 0},
        {32, {{40, 0x0ABC}, {42, 0x0DEF}, {44, 0x3333}, {46, 0x4444}, {54, 0x5555}, {56, 0x6666}}, 0},
        {28, {{44, 0x3333}, {46, 0x4444}}, -1},
        {30, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}, {52, 0x5555}, {54, 0x6666}}, -1},
        {31, {{40, 0x1111}, {42, 0x2222}, {44, 0x3333}, {46, 0x4444}, {52, 0x5555}, {54, 0x6666}}, -1},
        {7, {{40, 0x9999}, {44, 0x9999}}, 0x99},
    };
    // The target player that type 28's set-up copies into byte 43 of the bullet.
    arcade_byte_write(slot_record, 2, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        bullets_clear();
        // Fills bytes 38 to 57, which cover every field checked here, so that a written 0 can be
        // told from a byte left alone. It has to follow bullets_clear and precede the spawn, and
        // it stays clear of the flags word, so the record still counts as free.
        std::memset(slot_bytes(0) + 38, 0x99, 20);
        fire_registers(0, r.type, 0, 0x2000, 0x1000, 0x11112222, 0x33334444, 0x55556666);
        bullet_spawn();
        for (const Field& f : r.words) EXPECT_EQ(arcade_word_read(slot_bytes(0), f.offset), f.word) << f.offset;
        if (r.byte53 >= 0) {
            EXPECT_EQ(slot_bytes(0)[53], r.byte53);
        }
        if (r.type == 28) {
            EXPECT_EQ(arcade_byte_read(slot_bytes(0), 43), 1) << "the slot's target player";
        }
        // 0x2000 + 0x1111: the offset register still moves the bullet, even for types whose set-up
        // also stores it.
        EXPECT_EQ(slot(0).y, 0x3111);
    }
}

// Refusals report success and make nothing; the no-bullet setting does not even write cond_flag.
TEST_F(BulletFire, RefusalsMakeNothing) {
    struct Row {
        const char* name;
        std::uint16_t stopped, blocked, bomb;
        std::uint8_t no_bullets;
        std::uint16_t type;
        bool made;
    };
    // Stopped and blocked are tested as a 16-bit sum: 0xFFFF + 1 wraps to 0 and the shot is made.
    // Bomb word 0x8001 lets enemies fire although that sum is 6, while 0x8000 alone refuses. Types
    // are taken modulo 64, so 64 fires as type 0.
    const Row rows[] = {
        {"free to fire", 0, 0, 0, 0, 8, true},
        {"enemies stopped", 1, 0, 0, 0, 8, false},
        {"bullets blocked after a new ship", 0, 120, 0, 0, 8, false},
        {"a spread bomb runs", 0, 0, 0x8000, 0, 8, false},
        {"a laser bomb runs: enemies fire", 1, 5, 0x8001, 0, 8, true},
        {"the sum wraps to 0", 0xFFFF, 1, 0, 0, 8, true},
        {"type 14 has no record", 0, 0, 0, 0, 14, false},
        {"type 15 has no record", 0, 0, 0, 0, 15, false},
        {"type 36 in this edition", 0, 0, 0, 0, 36, edition::ember},
        {"type 37", 0, 0, 0, 0, 37, false},
        {"type 63", 0, 0, 0, 0, 63, false},
        {"type 64 is type 0", 0, 0, 0, 0, 64, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bullets_clear();
        g_enemies_stopped = r.stopped;
        g_bullets_blocked = r.blocked;
        g_bomb_entities[0] = r.bomb;
        fire_registers(0, r.type, 3, 0x2000, 0x1000);
        // Preset to 1 so that the 0 expected below shows the entry wrote the flag itself, even
        // when it refused.
        cond_flag = 1;
        bullet_spawn();
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(live_count(), r.made ? 1u : 0u);
    }

    bullets_clear();
    // With the other refusals off, only the no-bullet setting can hold back the shots that follow.
    g_enemies_stopped = g_bullets_blocked = g_bomb_entities[0] = 0;
    g_no_enemy_bullets = 1;
    g_attract_demo = 1;
    fire_registers(0, 8, 3, 0x2000, 0x1000);
    cond_flag = 1;
    bullet_fire_3way();
    EXPECT_EQ(cond_flag, edition::ember ? 0 : 1) << "held back: not written";
    EXPECT_EQ(live_count(), edition::ember ? 1u : 0u) << "ember-mode's attract demo fires all the same";
    g_attract_demo = 0;
    bullets_clear();
    cond_flag = 1;
    // Fires with the registers loaded for the three-way shot above. With the attract demo off,
    // both editions hold this one back and leave cond_flag at 1.
    bullet_fire256();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(live_count(), 0u);
}

#if !EMBER_EDITION
// The Ivory Crown edition's types 36-38 take type 27's record, set-up and movement and keep their
// own number.
TEST_F(BulletFire, IvoryCrownTypesBorrowType27) {
    g_ivory_crown_active = 1;
    g_enemy_signal_0 = 0x0012;
    // 39 is the first number past the borrowed range and must make nothing.
    for (std::uint16_t type = 36; type <= 39; ++type) {
        SCOPED_TRACE(type);
        bullets_clear();
        fire_registers(0, type, 0, 0x2000, 0x1000, 0, 0x01010005, 0x01010001);
        bullet_spawn256();
        if (type == 39) {
            EXPECT_EQ(live_count(), 0u);
            continue;
        }
        // 256-step shots carry 0x0200 as well, so type 36 (0x24) gives 0x8324 and keeps its own
        // number although the record came from type 27.
        EXPECT_EQ(slot(0).flags, 0x8300 | type);
        EXPECT_EQ(slot(0).sprite_dx, -512);
        EXPECT_EQ(arcade_word_read(slot_bytes(0), 40), 0x0012) << "type 27's set-up ran";
        run_frame(0);
        // Movement follows type 27, but the picture code still depends on the bullet's own number:
        // type 36 gives 273 + 144 + 1 = 418 and type 37 gives 422.
        EXPECT_EQ(arcade_long_get(slot(0).move_case), 27u);
        EXPECT_EQ(arcade_long_get(slot(0).code), 273u + 4 * type + 1);
    }
    // The same type must be refused once the edition is switched off.
    g_ivory_crown_active = 0;
    bullets_clear();
    fire_registers(0, 36, 0, 0x2000, 0x1000);
    bullet_spawn256();
    EXPECT_EQ(live_count(), 0u) << "the normal edition has no type 36";
}
#endif

// The search looks at the first 70, 110, 160, 190 or 210 records (ember-mode five times as many);
// a later flag counts only when every earlier one is set.
TEST_F(BulletFire, TheSearchStopsAtTheLimitOfTheFlags) {
    struct Row {
        std::uint16_t f1, f2, f3, clear;
        std::size_t limit_index;
    };
    // The flags count as an unbroken run from the left: {1, 0, 1, 1} stops at the unset second
    // flag and gives index 1, and {0, 1, 1, 1} gives index 0. The clear request acts as the fourth
    // flag.
    const Row rows[] = {
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 1, 0, 0, 2}, {1, 1, 1, 0, 3}, {1, 1, 1, 1, 4},
        {0, 1, 1, 1, 0}, {0, 0, 0, 1, 0}, {1, 0, 1, 1, 1},
    };
    for (const Row& r : rows) {
        bullets_clear();
        g_bullet_limit_raised_1 = r.f1;
        g_bullet_limit_raised_2 = r.f2;
        g_bullet_limit_raised_3 = r.f3;
        g_bullets_clear_request = r.clear;
        const std::size_t limit = BULLET_SEARCH_LIMITS[r.limit_index];
        SCOPED_TRACE(limit);
        EXPECT_EQ(bullet_search_limit(), limit);
        fire_registers(0, 8, 0, 0x2000, 0x1000);
        for (std::size_t i = 0; i < limit; ++i) {
            bullet_spawn();
            // ASSERT rather than EXPECT: if the pool fills early, the remaining spawns and the
            // checks after them would only repeat the failure.
            ASSERT_EQ(cond_flag, 0);
        }
        bullet_spawn();
        EXPECT_EQ(cond_flag, 1) << "full within the limit although records past it are free";
        EXPECT_EQ(live_count(), limit);
        // Frees one record in the middle, for a limit of 70 the one at index 35. It is then the
        // only free record inside the limit, so the next spawn has to land there.
        slot(limit / 2).flags = 0;
        bullet_spawn();
        EXPECT_EQ(cond_flag, 0) << "the first free record is taken again";
        EXPECT_NE(slot(limit / 2).flags, 0);
    }
}

// What the entries keep: every cell but cond_flag, except reg_d1's low byte after a single
// 64-step spawn; a spawn that finds no room or is refused changes no cell.
TEST_F(BulletFire, EntriesKeepTheirCallersRegisters) {
    struct Row {
        const char* name;
        Routine entry;
        std::uint16_t loop;
        bool d1_changes;
    };
    // Only entries that end in a single 64-step spawn may alter reg_d1. Doubles, spreads and
    // 256-step shots must hand it back as it was.
    const Row rows[] = {
        {"bullet_spawn", bullet_spawn, 0, true},
        {"bullet_fire", bullet_fire, 0, true},
        {"bullet_fire loop 2", bullet_fire, 1, false},
        {"bullet_fire_fast loop 2", bullet_fire_fast, 1, true},
        {"bullet_fire_3way loop 2", bullet_fire_3way, 1, false},
        {"bullet_fire256_3way loop 2", bullet_fire256_3way, 1, false},
        {"bullet_fire256_fast loop 2", bullet_fire256_fast, 1, false},
        {"bullet_fire256_direct", bullet_fire256_direct, 0, false},
    };
    for (const Row& r : rows) {
        for (bool full : {false, true}) {
            SCOPED_TRACE(testing::Message() << r.name << (full ? ", full pool" : ""));
            bullets_clear();
            if (full) {
                // Setting the flags alone makes a record count as taken. Filling up to the first
                // limit is enough as long as the limit flags are unset.
                for (std::size_t i = 0; i < BULLET_SEARCH_LIMITS[0]; ++i) slot(i).flags = BULLET_LIVE;
            }
            g_loop = r.loop;
            // Gives the register cells known values first; the inputs the entry needs are then set
            // over them. In the other order the inputs would be lost.
            test_support::fill_register_sentinels();
            reg_a5 = slot_record;
            reg_a6 = entity;
            reg_d0 = 0x00030008;
            // The low byte 0x83 is 131, and 131 & 63 is 3, so a changed register reads 0x12345603
            // with its upper three bytes intact.
            reg_d1 = 0x12345683;
            reg_d3 = 0;
            const auto before = test_support::RegisterImage::capture();
            r.entry();
            const auto after = test_support::RegisterImage::capture();
            std::vector<std::string> changed = test_support::changed_cells(before, after);
            // The entries may write cond_flag, so it is taken out of the comparison and checked by
            // value at the end of the row.
            std::erase(changed, "cond_flag");
            const std::vector<std::string> expected =
                r.d1_changes && !full ? std::vector<std::string>{"reg_d1"} : std::vector<std::string>{};
            EXPECT_EQ(changed, expected);
            if (r.d1_changes && !full) {
                EXPECT_EQ(reg_d1, 0x12345603u) << "direction & 63";
            }
            EXPECT_EQ(cond_flag, full ? 1 : 0);
        }
    }
}

#if EMBER_EDITION
// The twin form: new bullets under the speed limit, and the gated shots thinned per shooter.
TEST_F(BulletFire, TwinFormThinsGatedShotsAndLimitsSpeed) {
    g_ember_boss_form = 2;
    g_loop = 1;
    struct Row {
        const char* name;
        bool first_twin;
        std::vector<std::uint8_t> directions;
    };
    // A 256-step three-way at 200 fires 200, 192 and 208 in that order. Keeping only the second
    // shot leaves 192; keeping the first and third leaves 200 and 208.
    const Row rows[] = {
        {"the first twin keeps only its second shot", true, {192}},
        {"another shooter keeps its first and third", false, {200, 208}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bullets_clear();
        // The thinning goes by these running counts, so each row has to start from zero to keep
        // the expected shots.
        g_twin_boss_first_bullets = g_twin_boss_second_bullets = 0;
        reg_a6 = r.first_twin ? g_twin_boss_first_fire_point : entity;
        fire_registers(0, 8, 200, 0x2000, 0x1000);
        bullet_fire256_3way();
        std::vector<std::uint8_t> directions;
        for (const Made& m : made()) directions.push_back(m.direction);
        EXPECT_EQ(directions, r.directions);
    }

    bullets_clear();
    reg_a6 = entity;
    fire_registers(0, 8, 5, 0x2000, 0x1000);
    bullet_fire_fixed();
    bullet_fire_fixed();
    EXPECT_EQ(live_count(), 2u) << "64-step shots are never thinned";

    const struct {
        std::int16_t speed;
        std::uint8_t form;
        std::uint8_t expected;
    } speeds[] = {{30, 2, 42}, {10, 2, 30}, {30, 1, 50}};
    // Speed 30 would be stored as 50, as form 1 shows; form 2 holds it to 42, while 10 + 20 = 30
    // stays under the limit and is untouched.
    g_loop = 0;
    for (const auto& s : speeds) {
        bullets_clear();
        g_ember_boss_form = s.form;
        fire_registers(s.speed, 8, 5, 0x2000, 0x1000);
        bullet_spawn();
        EXPECT_EQ(slot(0).speed, s.expected);
    }
    // Relies on the last row above having left g_ember_boss_form at 1. Non-zero counts make the
    // reset by the next gated shot visible.
    g_twin_boss_first_bullets = 5;
    g_twin_boss_second_bullets = 6;
    fire_registers(0, 8, 5, 0x2000, 0x1000);
    bullet_fire256_direct();
    EXPECT_EQ(g_twin_boss_first_bullets, 0u) << "a gated shot outside the twin form resets the counts";
    EXPECT_EQ(g_twin_boss_second_bullets, 0u);
}
#endif

// The snapshot keeps the block; a stored block is refused when the update would index outside a
// table with it or spawn a type this run does not fire.
TEST_F(BulletFire, TheCombatSnapshotKeepsTheBlockAndChecksWhatTheUpdateIndexes) {
    std::vector<std::uint8_t> combat(SNAPSHOT_COMBAT_BYTES);
    fire_registers(0, 2, 0, 0x2000, 0x1000);
    bullet_spawn256();
    run_frame(1);  // first frame: the look list is set
    // Set to non-zero values so that the comparison after the restore covers fields outside the
    // bullet records too.
    g_bullet_limit_raised_1 = 1;
    g_bullet_cancel = 3;
    const BulletBlock saved = g_bullets;
    pc_combat_capture(combat.data());
    // The undamaged capture has to pass, otherwise the refusals below would prove nothing.
    ASSERT_TRUE(pc_combat_check(combat.data()));
    // Empties the live block so that the match below can only come from pc_combat_apply.
    bullets_clear();
    pc_combat_apply(combat.data());
    EXPECT_EQ(std::memcmp(&g_bullets, &saved, sizeof saved), 0);

    std::uint8_t* stored = combat.data() + SNAPSHOT_COMBAT_BULLETS;
    // The bullet records lie at the start of the stored block, so damage can be written into the
    // buffer without touching the live pool.
    const auto bullet_at = [&](std::size_t i) { return stored + i * sizeof(EnemyBullet); };
    struct Fault {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; the second argument
        // carries the one outside address that a fault needs.
        void (*apply)(std::uint8_t* b, std::uint8_t* entity_link_target);
    };
    // Each entry damages a single property of bullet 0. 0x810E is type 14, which has no record;
    // 0x8125 is type 37, and ember-mode uses 38 instead. Some faults count only in a certain
    // state, so they set it first: the movement case at 0x22 for the frame index and the parent
    // link, the cancelled bit for the pickup.
    const Fault faults[] = {
        {"type 14", [](std::uint8_t* b, std::uint8_t*) { arcade_word_write(b, 0, 0x810E); }},
        {"a type past the table", [](std::uint8_t* b, std::uint8_t*) { arcade_word_write(b, 0, 0x8125 + edition::ember); }},
        {"look list elsewhere", [](std::uint8_t* b, std::uint8_t* other) {
             arcade_long_write(b, 0x12, pc_arcade_address_encode(other));
         }},
        {"look index 16", [](std::uint8_t* b, std::uint8_t*) { arcade_word_write(b, 0x16, 16); }},
        {"look index 6", [](std::uint8_t* b, std::uint8_t*) { arcade_word_write(b, 0x16, 6); }},
        {"type 33 frame index 22", [](std::uint8_t* b, std::uint8_t*) {
             arcade_long_write(b, 0x22, 33);
             arcade_word_write(b, 44, 22);
         }},
        {"an attached bullet's parent outside the image", [](std::uint8_t* b, std::uint8_t*) {
             arcade_long_write(b, 0x22, 19);
             arcade_long_write(b, 44, pc_arcade_image_size - 2);
         }},
        {"a cancelled bullet's pickup 61", [](std::uint8_t* b, std::uint8_t*) {
             arcade_word_write(b, 0, static_cast<std::uint16_t>(arcade_word_read(b, 0) | BULLET_CANCELLED));
             arcade_word_write(b, 60, 61);
         }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Captures afresh for every fault, so that a refusal comes from this fault and not from
        // damage left by the one before.
        pc_combat_capture(combat.data());
        // g_request serves as an address that can be encoded but is not a look list.
        f.apply(bullet_at(0), g_request);
        EXPECT_FALSE(pc_combat_check(combat.data()));
    }

    // What the update does not index with is taken as it is.
    pc_combat_capture(combat.data());
    // The same word as the pickup fault above, but this bullet is not cancelled, so even 0xFFFF
    // has to pass.
    arcade_word_write(bullet_at(0), 60, 0xFFFF);
    arcade_word_write(bullet_at(5), 0, 0x000E);  // a free record's bits mean nothing
    arcade_long_write(bullet_at(0), 0x22, 40);   // a case past the table ends the walk
    EXPECT_TRUE(pc_combat_check(combat.data()));
}

}  // namespace bullets_test_cases
