// The ship's volley and the shots' life: which slots a volley fills with which template, the gun
// phases, the end of a volley at a full range; each kind's muzzle frames, launch, flight,
// animation, bounds and impact.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/player_shot_tables.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace player_shots_test_cases {

std::uint8_t* rec1() { return player_record(0); }
std::uint8_t* pool1() { return reinterpret_cast<std::uint8_t*>(D_0029E390); }
std::uint8_t* slot(std::size_t i) { return pool1() + i * PLAYER_SHOT_BYTES; }
std::uint16_t sw(std::size_t i, std::size_t o) { return arcade_word_read(slot(i), o); }
std::uint16_t rw(std::size_t o) { return arcade_word_read(rec1(), o); }

std::vector<std::size_t> live_slots() {
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < PLAYER_SHOT_COUNT; ++i)
        if (sw(i, 0) != 0) live.push_back(i);
    return live;
}

std::vector<std::uint16_t> shot_codes() {
    std::vector<std::uint16_t> codes;
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::player_shots);
    for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::player_shots) / SPRITE_ENTRY_BYTES; ++i)
        codes.push_back(e[i].code_low);
    return codes;
}

class PlayerShots : public GameFixture {
protected:
    void SetUp() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        g_p1_hyper_active = g_p2_hyper_active = 0;
    }
    void TearDown() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        task_reset_all();
    }
    // Player 1 alone (or with player 2 when `both`), spawned, with the shot power set and the
    // pools empty.
    void ship(std::uint16_t type, std::uint16_t style, std::uint16_t power, bool both = false) {
        start_game(type, style, both ? 0 : NOT_PLAYING, both ? 2 : NOT_PLAYING);
        for (int i = 0; i < 8 && !(rw(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        ASSERT_TRUE(rw(pr::flags) & PLAYER_IN_PLAY);
        arcade_word_write(rec1(), pr::shot_power, power);
        weapon_level_data_set(rec1());
        std::memset(D_0029E390, 0, sizeof D_0029E390);
        std::memset(D_0029EA50, 0, sizeof D_0029EA50);
        arcade_byte_write(rec1(), pr::shot_sound_delay, 0);
    }
    void volley() {
        reg_a6 = rec1();
        player_volley_step();
    }
    // Marks slots live (not free) so the searches skip them.
    static void occupy(std::size_t first, std::size_t last) {
        for (std::size_t i = first; i <= last; ++i) arcade_word_write(slot(i), 0, 0x8000);
    }
};

struct VolleyCase {
    const char* name;
    std::uint16_t type, style, power;
    bool hyper, both;
    std::vector<std::size_t> slots;       // filled after one volley from an empty pool
    std::uint16_t kind_word, damage, table;  // of the first slot
};

TEST_F(PlayerShots, AVolleyFillsItsSlotRangesWithTheTemplates) {
    const VolleyCase cases[] = {
        {"type 0 style 2", 0, 2, 0, false, false, {14, 21}, 0x8000, 47, 0},
        {"type 0 style 2 power 8", 0, 2, 8, false, false, {14, 21}, 0x8000, 60, 32},
        {"type 0 style 2 hyper", 0, 2, 4, true, false, {14, 21}, 0x8004, 58, 32},
        {"type 0 style 4", 0, 4, 2, false, false, {9}, 0x8000, 62, 44},
        {"type 0 style 6", 0, 6, 6, false, false, {14, 21}, 0x8000, 61, 84},
        {"type 0 style 6 hyper", 0, 6, 0, true, false, {14, 21}, 0x8004, 57, 92},
        {"type 2 style 2", 2, 2, 0, false, false, {14, 15}, 0x8001, 45, 0},
        {"type 2 style 4", 2, 4, 4, false, false, {9}, 0x8001, 63, 48},
        {"type 2 style 6 hyper", 2, 6, 8, true, false, {14, 15}, 0x8005, 67, 92},
    };
    for (const VolleyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ship(c.type, c.style, c.power, c.both);
        if (c.hyper) arcade_word_write(rec1(), pr::flags, static_cast<std::uint16_t>(rw(pr::flags) | PLAYER_HYPER));
        volley();
        EXPECT_EQ(live_slots(), c.slots);
        const std::size_t first = c.slots[0];
        EXPECT_EQ(sw(first, ps::flags), c.kind_word);
        EXPECT_EQ(sw(first, ps::damage), c.damage);
        EXPECT_EQ(sw(first, ps::table), c.table);
        EXPECT_EQ(sw(first, ps::style), c.style);
        EXPECT_EQ(sw(first, ps::power), c.power + ((c.style & 4) ? 2 : 0));
        // The shot draws with the ship's shot palette: the low byte of its colour word (+28).
        EXPECT_EQ(sw(first, ps::colour) & 0xFF, arcade_byte_read(rec1(), pr::shot_palette));
        EXPECT_TRUE(arcade_byte_read(rec1(), pr::shot_palette) == 2 || arcade_byte_read(rec1(), pr::shot_palette) == 4);
    }
}

TEST_F(PlayerShots, APairIsMirroredAndStartsAtTheShip) {
    ship(0, 2, 0);
    const std::uint16_t along = rw(pr::pos_long), across = rw(pr::pos_short);
    volley();
    EXPECT_EQ(sw(14, ps::pos_long), static_cast<std::uint16_t>(along + 960));
    EXPECT_EQ(sw(14, ps::pos_short), static_cast<std::uint16_t>(across - 320));
    EXPECT_EQ(sw(21, ps::pos_short), static_cast<std::uint16_t>(across + 320));
    EXPECT_EQ(sw(14, ps::direction), 0x50FF);  // speed 80, direction 255
    EXPECT_EQ(sw(21, ps::direction), 0x5001);
    EXPECT_EQ(sw(14, ps::colour) & 0x4000, 0);
    EXPECT_EQ(sw(21, ps::colour) & 0x4000, 0x4000);
    EXPECT_EQ(sw(21, ps::table), 4);
    // Hit box by power 0.
    EXPECT_EQ(sw(14, ps::box), 1280);
    EXPECT_EQ(sw(14, ps::box + 2), 2560);
}

TEST_F(PlayerShots, TheGunPhasesStepAndPickTheGunFrame) {
    ship(0, 2, 0);
    arcade_word_write(rec1(), pr::gun_phase, 8);
    arcade_word_write(rec1(), pr::gun_phase_2, 4);
    volley();
    // The first shot took frame 2 (phase 8), the second frame 1 (phase 4 after one step).
    EXPECT_EQ(sw(14, ps::sprite + 2), shot_gun_code(0, 0, 0, 2));
    EXPECT_EQ(sw(21, ps::sprite + 2), shot_gun_code(0, 0, 0, 1));
    EXPECT_EQ(rw(pr::gun_phase), 0);
    EXPECT_EQ(rw(pr::gun_phase_2), 0);
    EXPECT_EQ(sw(14, ps::frame), 4);  // the second phase before the step: the flight starts out of step
    std::memset(D_0029E390, 0, sizeof D_0029E390);
    volley();
    EXPECT_EQ(rw(pr::gun_phase), 4);  // 0 -> 8 -> 4
    EXPECT_EQ(rw(pr::gun_phase_2), 4);
    EXPECT_EQ(sw(14, ps::frame), 0);
    // Only list 2 fires: the phase steps once.
    occupy(14, 18);
    std::memset(slot(21), 0, PLAYER_SHOT_BYTES);
    volley();
    EXPECT_EQ(rw(pr::gun_phase), 0);
}

TEST_F(PlayerShots, SearchRangesFollowTheLevelAndBothSides) {
    // One side at power 0: level 4, slots 14-18 and 21-25.
    ship(0, 2, 0);
    occupy(14, 17);
    occupy(21, 24);
    volley();
    EXPECT_NE(sw(18, 0) & 0x8000, 0);
    EXPECT_NE(sw(25, 0) & 0x8000, 0);
    // Both sides: at most 3, so slots 14-17 and 21-24 only, at level 4 (power 0) as in a hyper.
    for (const bool hyper : {false, true}) {
        SCOPED_TRACE(hyper ? "hyper" : "level 4");
        ship(0, 2, hyper ? 8 : 0, true);
        if (hyper) arcade_word_write(rec1(), pr::flags, static_cast<std::uint16_t>(rw(pr::flags) | PLAYER_HYPER));
        occupy(14, 17);
        occupy(21, 24);
        volley();
        EXPECT_EQ(sw(18, 0), 0);
        EXPECT_EQ(sw(25, 0), 0);
    }
}

// How many shots a ship keeps in flight follows its row of the shot level table by power (0, 2,
// 4, 6, 8): volleys into a pool whose shots never leave fill, for level n, n + 1 records in each
// of slots 14 on and 21 on (type 0, styles 2 and 6), n + 3 records from slot 9 (style 4), and
// n + 1 pairs from slot 14 (type 2, styles 2 and 6: the pair searches skip at most 2n + 1).
TEST_F(PlayerShots, EachShipKeepsAsManyShotsAsItsLevelAtEachPower) {
    struct Row {
        std::uint16_t type, style;
        std::uint16_t levels[5];
    };
    const Row rows[] = {
        {0, 2, {4, 4, 5, 6, 6}}, {2, 2, {4, 4, 5, 5, 6}}, {0, 4, {3, 4, 5, 6, 6}},
        {2, 4, {3, 4, 4, 5, 6}}, {0, 6, {4, 4, 5, 6, 6}}, {2, 6, {4, 4, 5, 5, 6}},
    };
    for (const Row& row : rows) {
        for (std::uint16_t power = 0; power <= 8; power += 2) {
            const std::size_t n = row.levels[power / 2];
            SCOPED_TRACE(testing::Message() << "type " << row.type << " style " << row.style << " power " << power);
            ship(row.type, row.style, power);
            for (int i = 0; i < 12; ++i) volley();
            std::vector<std::size_t> expected;
            if (row.style == 4) {
                for (std::size_t i = 9; i <= 11 + n; ++i) expected.push_back(i);
            } else if (row.type == 0) {
                for (std::size_t i = 14; i <= 14 + n; ++i) expected.push_back(i);
                for (std::size_t i = 21; i <= 21 + n; ++i) expected.push_back(i);
            } else {
                for (std::size_t i = 14; i <= 15 + 2 * n; ++i) expected.push_back(i);
            }
            EXPECT_EQ(live_slots(), expected);
        }
    }
}

TEST_F(PlayerShots, AFullRangeEndsTheVolleyUnlessAtPower8) {
    for (std::uint16_t power : {0, 8}) {
        SCOPED_TRACE(power);
        ship(2, 4, power);
        arcade_byte_write(rec1(), pr::volley_steps, 5);
        arcade_word_write(rec1(), pr::flags, static_cast<std::uint16_t>(rw(pr::flags) | PLAYER_VOLLEY_FIRED));
        occupy(0, PLAYER_SHOT_COUNT - 1);
        volley();
        EXPECT_EQ(arcade_byte_read(rec1(), pr::volley_steps), power == 8 ? 5 : 0);
        EXPECT_EQ((rw(pr::flags) & PLAYER_VOLLEY_FIRED) != 0, power == 8);
    }
}

TEST_F(PlayerShots, AType2PairNeedsTwoFreeRecords) {
    ship(2, 2, 0);  // level 4: m = 9
    occupy(14, 35);
    std::memset(slot(20), 0, PLAYER_SHOT_BYTES);
    volley();
    EXPECT_EQ(live_slots().size(), 21u) << "one free record fires nothing";
    // Free records 16 and 20: six live records skipped in all, within m.
    std::memset(slot(16), 0, PLAYER_SHOT_BYTES);
    volley();
    EXPECT_NE(sw(16, 0), 0x8000);
    EXPECT_EQ(sw(20, ps::direction) & 0xFF, 254) << "the first template goes into the second record";
    EXPECT_EQ(sw(16, ps::direction) & 0xFF, 2);
}

#if !EMBER_EDITION
TEST_F(PlayerShots, IvoryCrownType0ShotsCarry5MoreDamage) {
    g_ivory_crown_active = 1;
    ship(0, 2, 0);
    volley();
    EXPECT_EQ(sw(14, ps::damage), 52);
    ship(2, 2, 0);
    volley();
    EXPECT_EQ(sw(14, ps::damage), 45);
}
#endif

TEST_F(PlayerShots, TheShotSoundWaitsForItsDelay) {
    ship(0, 2, 0);
    volley();
    EXPECT_EQ(arcade_byte_read(rec1(), pr::shot_sound_delay), 2);
}

TEST_F(PlayerShots, HoldingShotFiresVolleysThatFlyAndAreDrawn) {
    constexpr ArcadeInputWord SHOT = 0x10;
    ship(0, 2, 0);
    arcade_byte_write(rec1(), pr::invincible, 0);
    g_side_scroll_step = 0;
    frames(2, SHOT);
    ASSERT_NE(sw(14, 0), 0) << "the first volley fires into slot 14";
    ASSERT_NE(sw(21, 0), 0) << "and slot 21";
    const std::uint16_t along = sw(14, ps::pos_long);
    frames(6, SHOT);
    EXPECT_NE(sw(14, 0) & SHOT_LAUNCHED, 0);
    EXPECT_GT(sw(14, ps::pos_long), along) << "the shot flies up the field";
    EXPECT_GE(live_slots().size(), 4u) << "later volleys fill the next slots";
    EXPECT_EQ(g_player_shot_count, live_slots().size());
    EXPECT_EQ(shot_codes().size(), live_slots().size()) << "every live shot is drawn once";
    // Released, the shots fly out of the field and free their records.
    frames(120);
    EXPECT_TRUE(live_slots().empty());
}

TEST_F(PlayerShots, ShotFireLeavesItsRegistersForTheNextTemplate) {
    ship(2, 2, 0);
    const auto* const templ = reinterpret_cast<const std::uint8_t*>(ship0_shot_list_3_templates.data());
    reg_a0 = slot(30);
    reg_a1 = const_cast<std::uint8_t*>(templ);
    reg_a6 = rec1();
    player_shot_fire();
    EXPECT_EQ(reg_a1, templ + SHOT_TEMPLATE_BYTES);
    EXPECT_EQ(reg_a0, slot(30) + ps::velocity_long);
    EXPECT_EQ(reg_a2, static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(templ, 10))));
    EXPECT_EQ(reg_d0, sw(30, ps::power));
    EXPECT_EQ(reg_a6, rec1());
    // The second call fires the mirrored partner.
    reg_a0 = slot(31);
    player_shot_fire();
    EXPECT_EQ(sw(30, ps::direction) & 0xFF, 254);
    EXPECT_EQ(sw(31, ps::direction) & 0xFF, 2);
}

TEST_F(PlayerShots, RoutinesKeepTheRegistersTheyPromise) {
    ship(0, 2, 8);
    volley();  // live shots for the update
    std::uint8_t task[80] = {};
    std::uint8_t* const sentinel = task + 7;
    // The update keeps reg_a4 and reg_a5 for the objects task.
    reg_a4 = reg_a5 = sentinel;
    player_shots_update();
    EXPECT_EQ(reg_a4, sentinel);
    EXPECT_EQ(reg_a5, sentinel);
    // The volley keeps the record.
    reg_a5 = task;
    volley();
    EXPECT_EQ(reg_a6, rec1());
    // Each kind routine keeps reg_d6 (the side scroll) and reg_d7 (the loop count), in every phase.
    for (unsigned kind = 0; kind < SHOT_KINDS; ++kind) {
        SCOPED_TRACE(kind);
        std::uint8_t* const s = slot(35);
        std::memset(s, 0, PLAYER_SHOT_BYTES);
        arcade_word_write(s, 0, static_cast<std::uint16_t>(0x8000 | kind));
        arcade_word_write(s, ps::pos_long, 0x3000);
        arcade_word_write(s, ps::pos_short, 0x2000);
        arcade_long_write(s, ps::frames, pc_arcade_address_encode(player_shot_frame_lists.data()));
        for (int step = 0; step < 12 && arcade_word_read(s, 0) != 0; ++step) {
            if (step == 5) arcade_word_write(s, 0, static_cast<std::uint16_t>(arcade_word_read(s, 0) | SHOT_STRUCK));
            reg_d6 = 0x12345678;
            reg_d7 = 0x9ABCDEF0;
            reg_a4 = rec1();
            reg_a6 = s;
            reg_d1 = arcade_word_read(s, 0);
            reg_d0 = reg_d1 & 0x0F;
            call_routine(player_shot_update_routines[reg_d0]);
            EXPECT_EQ(reg_d6, 0x12345678u) << step;
            EXPECT_EQ(reg_d7, 0x9ABCDEF0u) << step;
        }
    }
}

// ---- The shots' life, kind by kind, on hand-made records ----

struct KindCase {
    unsigned kind;
    unsigned muzzle_frames;   // updates before the launch frame
    std::uint16_t start_long, start_short;
    std::uint16_t dir_speed;
    std::uint16_t table;
    bool leaves_long;         // true: it leaves past its long-axis bound, else past the short axis
    unsigned impact_frames;
};

class ShotKinds : public PlayerShots {
protected:
    // A live record of `kind` in slot 0 of player 1's pool with the flight frames of the first
    // pair entry at power 0 (any list of three frames serves).
    static void make(const KindCase& c) {
        std::uint8_t* s = slot(0);
        std::memset(s, 0, PLAYER_SHOT_BYTES);
        arcade_word_write(s, ps::flags, static_cast<std::uint16_t>(0x8000 | c.kind));
        arcade_word_write(s, ps::pos_long, c.start_long);
        arcade_word_write(s, ps::pos_short, c.start_short);
        arcade_word_write(s, ps::direction, c.dir_speed);
        arcade_word_write(s, ps::table, c.table);
        arcade_long_write(s, ps::frames, pc_arcade_address_encode(
            player_shot_frame_lists.data() + shot_flight_frames_at(0, 0, 0) / 2));
        arcade_word_write(s, ps::frame, 4);
    }
    static void update() {
        sprite_lists_reset();
        player_shots_update();
    }
};

const KindCase kind_cases[] = {
    {0, 2, 0x4000, 0x2000, 0x5000, 0, true, 4},
    {1, 2, 0x4000, 0x2000, 0x4000, 0, true, 4},
    {2, 1, 0x4000, 0x2000, 0x4000, 0, true, 7},
    {3, 1, 0x4000, 0x2000, 0x4000, 0, true, 7},
    {4, 2, 0x4000, 0x2000, 0xE800, 0, true, 4},
    {5, 2, 0x2000, 0x2000, 0xD840, 40, false, 4},
    {6, 1, 0x4000, 0x2000, 0x4000, 0, true, 7},
    {7, 1, 0x2000, 0x2000, 0x40C0, 0, false, 7},
};

TEST_F(ShotKinds, EachKindHasItsMuzzleFramesThenLaunchesAndFlies) {
    ship(0, 2, 0);
    arcade_word_write(rec1(), pr::moved_long, 0);
    arcade_word_write(rec1(), pr::moved_short, 0);
    g_side_scroll_step = 0;
    for (const KindCase& c : kind_cases) {
        SCOPED_TRACE(c.kind);
        make(c);
        for (unsigned i = 0; i < c.muzzle_frames; ++i) {
            update();
            EXPECT_EQ(sw(0, 0) & SHOT_LAUNCHED, 0);
            EXPECT_EQ(shot_codes().size(), 1u) << "a muzzle frame is drawn";
        }
        update();
        ASSERT_NE(sw(0, 0) & SHOT_LAUNCHED, 0);
        EXPECT_EQ(g_player_shot_count, 1);
        // The flight record of the entry: sprite offsets and size.
        const ShotFlightRecords& f = player_shot_flight_records[c.kind];
        EXPECT_EQ(sw(0, ps::offset_long), f[c.table / 4 * 4]);
        EXPECT_EQ(sw(0, ps::size), f[c.table / 4 * 4 + 2]);
        const auto vl = static_cast<std::int16_t>(sw(0, ps::velocity_long));
        const auto vs = static_cast<std::int16_t>(sw(0, ps::velocity_short));
        EXPECT_TRUE(vl != 0 || vs != 0);
        // Fly until it leaves: each frame moves by the velocity; the shot is removed undrawn.
        std::vector<std::uint16_t> codes;
        for (int step = 0; step < 400 && sw(0, 0) != 0; ++step) {
            const std::uint16_t l = sw(0, ps::pos_long), s = sw(0, ps::pos_short);
            update();
            if (sw(0, 0) == 0) {
                EXPECT_TRUE(shot_codes().empty());
                const auto nl = static_cast<std::uint16_t>(l + vl), ns = static_cast<std::uint16_t>(s + vs);
                if (c.leaves_long) {
                    if (c.kind == 0 || c.kind == 4) EXPECT_GE(nl, 0x8000);
                    else EXPECT_GT(nl, c.kind == 3 ? 0x73FF : 0x77FF);
                } else {
                    EXPECT_TRUE(ns >= 0x8000 || ns > 0x3000);
                }
                break;
            }
            EXPECT_EQ(sw(0, ps::pos_long), static_cast<std::uint16_t>(l + vl));
            EXPECT_EQ(sw(0, ps::pos_short), static_cast<std::uint16_t>(s + vs));
            codes.push_back(shot_codes().at(0));
        }
        EXPECT_EQ(sw(0, 0), 0) << "never left its bounds";
        ASSERT_GE(codes.size(), 4u);
        // The animation: kinds 0, 1, 4, 5 alternate two frames, 6 and 7 cycle three, 2 and 3 keep one.
        if (c.kind == 2 || c.kind == 3) {
            EXPECT_EQ(codes[1], shot_flight_code(0, 0, 0, 0));
            EXPECT_EQ(codes[2], codes[1]);
        } else if (c.kind >= 6) {
            EXPECT_NE(codes[1], codes[2]);
            EXPECT_NE(codes[2], codes[3]);
            EXPECT_NE(codes[1], codes[3]);
        } else {
            EXPECT_NE(codes[1], codes[2]);
            EXPECT_EQ(codes[1], codes[3]);
        }
    }
}

// Where a flying shot leaves the field, kind by kind. Along: kinds 0, 4 and 5 live up to 0x7FFF
// (0x8000 is negative as a signed word), kinds 1, 2, 6 and 7 up to 0x77FF, kind 3 up to 0x73FF.
// Across: a shot lives while its position plus the kind's bias is at most the limit, as an
// unsigned word, so past either edge it goes: kinds 0 and 2 bias 0x400, limit 0x4000; 1: 0x800,
// 0x4800; 3: 0x600, 0x4400; 4 and 5: 0xC00, 0x5000; 6 and 7: 0xA00, 0x4C00. A removed shot is not
// drawn; a kept one is.
TEST_F(ShotKinds, EachKindLeavesTheFieldAtItsOwnEdges) {
    struct Edges {
        unsigned kind;
        std::uint16_t long_last, bias, limit;
    };
    const Edges edges[] = {
        {0, 0x7FFF, 0x400, 0x4000}, {1, 0x77FF, 0x800, 0x4800}, {2, 0x77FF, 0x400, 0x4000},
        {3, 0x73FF, 0x600, 0x4400}, {4, 0x7FFF, 0xC00, 0x5000}, {5, 0x7FFF, 0xC00, 0x5000},
        {6, 0x77FF, 0xA00, 0x4C00}, {7, 0x77FF, 0xA00, 0x4C00},
    };
    ship(0, 2, 0);
    g_side_scroll_step = 0;
    for (const Edges& e : edges) {
        struct Place {
            const char* name;
            std::uint16_t along, across;
            bool kept;
        };
        const Place places[] = {
            {"at the top", e.long_last, 0x2000, true},
            {"past the top", static_cast<std::uint16_t>(e.long_last + 1), 0x2000, false},
            {"at the right", 0x4000, static_cast<std::uint16_t>(e.limit - e.bias), true},
            {"past the right", 0x4000, static_cast<std::uint16_t>(e.limit - e.bias + 1), false},
            {"at the left", 0x4000, static_cast<std::uint16_t>(0x10000 - e.bias), true},
            {"past the left", 0x4000, static_cast<std::uint16_t>(0xFFFF - e.bias), false},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "kind " << e.kind << " " << p.name);
            make(KindCase{e.kind, 0, p.along, p.across, 0, 0, true, 0});
            arcade_word_write(slot(0), ps::flags, static_cast<std::uint16_t>(0x8000 | SHOT_LAUNCHED | e.kind));
            arcade_word_write(slot(0), ps::velocity_long, 0);
            arcade_word_write(slot(0), ps::velocity_short, 0);
            update();
            EXPECT_EQ(sw(0, 0) != 0, p.kept);
            EXPECT_EQ(shot_codes().size(), p.kept ? 1u : 0u);
        }
    }
}

TEST_F(ShotKinds, AStruckShotRunsItsImpactAndIsRemoved) {
    ship(0, 2, 0);
    g_side_scroll_step = 0;
    for (const KindCase& c : kind_cases) {
        SCOPED_TRACE(c.kind);
        KindCase mid = c;
        mid.start_long = 0x2000;
        mid.start_short = 0x2000;
        make(mid);
        for (unsigned i = 0; i <= c.muzzle_frames + 1; ++i) update();
        ASSERT_NE(sw(0, 0), 0);
        arcade_word_write(slot(0), 0, static_cast<std::uint16_t>(sw(0, 0) | SHOT_STRUCK));  // as collision does
        const std::size_t group = shot_impact_group(c.kind, c.table / 4u);
        std::vector<std::uint16_t> codes;
        for (unsigned i = 0; i < c.impact_frames; ++i) {
            update();
            ASSERT_NE(sw(0, 0), 0);
            EXPECT_NE(sw(0, 0) & SHOT_IMPACT, 0);
            EXPECT_NE(sw(0, 0) & SHOT_LIVE, 0) << "an impacting shot still hits";
            codes.push_back(shot_codes().at(0));
        }
        const std::size_t last = c.impact_frames - 1;
        EXPECT_EQ(codes.front(), shot_impact_code(c.kind, group, last));
        EXPECT_EQ(codes.back(), shot_impact_code(c.kind, group, 0));
        const ShotImpactRecords& r = player_shot_impact_records[c.kind];
        const std::size_t record = shot_impact_index(c.kind, shot_impact_number(c.kind, c.table / 4u));
        EXPECT_EQ(sw(0, ps::size), r[record * SHOT_IMPACT_RECORD_WORDS + 2]);
        update();
        EXPECT_EQ(sw(0, 0), 0);
        EXPECT_TRUE(shot_codes().empty());
    }
}

// At its launch a shot takes the sprite offsets (long, short) and size word of its kind's flight
// record for its style set (2, 4 or 6, by table offset: set 2 at 8 x power index, set 4 at 40 + 4 x
// power index, set 6 at 60 + 8 x power index); kinds 0, 1, 4 and 5 also move along by the
// record's adjustment. Values by power 0, 2, 4, 6, 8.
TEST_F(ShotKinds, AtItsLaunchEachShotTakesItsFlightRecord) {
    struct Flight {
        std::int16_t along, across;
        std::uint16_t size;
        std::int16_t adjust;
    };
    using Set = Flight[5];
    const Set k0_26 = {{-1536, -256, 0x0608, 0}, {-1536, -512, 0x0610, 0}, {-2048, -512, 0x0810, 0},
                       {-2560, -768, 0x0A18, 512}, {-4096, -768, 0x1018, 1024}};
    const Set k0_4 = {{-1024, -256, 0x0408, 0}, {-1536, -256, 0x0608, 0}, {-1536, -512, 0x0610, 0},
                      {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 512}};
    const Set k1_26 = {{-1024, -1024, 0x0420, 0}, {-1024, -1280, 0x0428, 0}, {-1536, -1280, 0x0628, 0},
                       {-1536, -1536, 0x0630, 0}, {-2048, -1792, 0x0838, 0}};
    const Set k1_4 = {{-512, -768, 0x0218, 0}, {-1024, -1024, 0x0420, 0}, {-1024, -1280, 0x0428, 0},
                      {-1536, -1280, 0x0628, 0}, {-1536, -1536, 0x0630, 512}};
    const Set k45_26 = {{-1536, -512, 0x0610, 0}, {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 0},
                        {-3072, -1024, 0x0C20, 512}, {-4096, -1024, 0x1020, 1024}};
    const Set k45_4 = {{-1536, -512, 0x0610, 0}, {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 0},
                       {-3072, -1024, 0x0C20, 0}, {-4096, -1024, 0x1020, 512}};
    const Set k2_26 = {{-1024, -256, 0x0408, 0}, {-1536, -256, 0x0608, 0}, {-1536, -512, 0x0610, 0},
                       {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 0}};
    const Set k2_4 = {{-1024, -256, 0x0408, 0}, {-1536, -512, 0x0610, 0}, {-1536, -512, 0x0610, 0},
                      {-1536, -768, 0x0618, 0}, {-2560, -1024, 0x0A20, 0}};
    const Set k3_2 = {{-512, -512, 0x0210, 0}, {-1024, -768, 0x0418, 0}, {-1024, -1024, 0x0420, 0},
                      {-1536, -1280, 0x0628, 0}, {-2048, -1792, 0x0838, 0}};
    const Set k3_4 = {{-1024, -256, 0x0408, 0}, {-1024, -512, 0x0410, 0}, {-1536, -512, 0x0610, 0},
                      {-1536, -768, 0x0618, 0}, {-2048, -1024, 0x0820, 0}};
    const Set k3_6 = {{-512, -512, 0x0210, 0}, {-1024, -512, 0x0410, 0}, {-1024, -768, 0x0418, 0},
                      {-1536, -1024, 0x0620, 0}, {-1536, -1536, 0x0630, 0}};
    const Set k6 = {{-1024, -256, 0x0408, 0}, {-1024, -512, 0x0410, 0}, {-1536, -512, 0x0610, 0},
                    {-2048, -768, 0x0818, 0}, {-2560, -768, 0x0A18, 0}};
    const Set k7 = {{-1024, -256, 0x0408, 0}, {-1024, -512, 0x0410, 0}, {-1536, -512, 0x0610, 0},
                    {-2048, -768, 0x0818, 0}, {-2048, -768, 0x0A18, 0}};
    struct Row {
        unsigned kind;
        const Set* sets[3];  // style sets 2, 4, 6
    };
    const Row rows[] = {
        {0, {&k0_26, &k0_4, &k0_26}}, {1, {&k1_26, &k1_4, &k1_26}}, {2, {&k2_26, &k2_4, &k2_26}},
        {3, {&k3_2, &k3_4, &k3_6}},   {4, {&k45_26, &k45_4, &k45_26}}, {5, {&k45_26, &k45_4, &k45_26}},
        {6, {&k6, &k6, &k6}},         {7, {&k7, &k7, &k7}},
    };
    ship(0, 2, 0);
    arcade_word_write(rec1(), pr::moved_long, 0);
    arcade_word_write(rec1(), pr::moved_short, 0);
    g_side_scroll_step = 0;
    for (const Row& row : rows) {
        for (std::size_t set = 0; set < 3; ++set) {
            for (std::size_t p = 0; p < 5; ++p) {
                const Flight& f = (*row.sets[set])[p];
                const auto table = static_cast<std::uint16_t>(set == 0 ? 8 * p : set == 1 ? 40 + 4 * p : 60 + 8 * p);
                SCOPED_TRACE(testing::Message() << "kind " << row.kind << " set " << 2 + 2 * set << " power " << 2 * p);
                const unsigned muzzle = kind_cases[row.kind].muzzle_frames;
                make(KindCase{row.kind, muzzle, 0x2000, 0x2000, 0, table, true, 0});
                for (unsigned i = 0; i <= muzzle; ++i) update();
                ASSERT_NE(sw(0, 0) & SHOT_LAUNCHED, 0);
                EXPECT_EQ(static_cast<std::int16_t>(sw(0, ps::offset_long)), f.along);
                EXPECT_EQ(static_cast<std::int16_t>(sw(0, ps::offset_short)), f.across);
                EXPECT_EQ(sw(0, ps::size), f.size);
                EXPECT_EQ(static_cast<std::int16_t>(sw(0, ps::pos_long) - 0x2000), f.adjust);
            }
        }
    }
}

// A struck shot's impact takes the sprite offsets (long, short) and size word of its kind's impact
// record by power: kinds 0 and 1 step at powers 2 and 6, kinds 2 and 3 at 4 and 8 (kind 2 smaller
// at first), kinds 4 and 5 and kinds 6 and 7 at 2 and 6 from sizes of their own.
TEST_F(ShotKinds, AStruckShotTakesItsKindsImpactRecordByPower) {
    struct Shape {
        std::int16_t along, across;
        std::uint16_t size;
    };
    const Shape a{-1024, -768, 0x0418}, b{-1024, -1024, 0x0420}, c{-1536, -1536, 0x0630};
    const Shape d{-1536, -1280, 0x0628}, e{-2048, -1536, 0x0830}, f{-2560, -2048, 0x0A40};
    const Shape small{-512, -768, 0x0218};
    const Shape shapes[SHOT_KINDS][5] = {
        {a, b, b, c, c}, {a, b, b, c, c}, {small, small, b, b, c}, {a, a, b, b, c},
        {d, e, e, f, f}, {d, e, e, f, f}, {a, d, d, e, e},         {a, d, d, e, e},
    };
    ship(0, 2, 0);
    g_side_scroll_step = 0;
    for (unsigned kind = 0; kind < SHOT_KINDS; ++kind) {
        for (std::size_t p = 0; p < 5; ++p) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " power " << 2 * p);
            KindCase mid = kind_cases[kind];
            mid.start_long = 0x2000;
            mid.start_short = 0x2000;
            mid.table = static_cast<std::uint16_t>(8 * p);
            make(mid);
            for (unsigned i = 0; i <= mid.muzzle_frames + 1; ++i) update();
            arcade_word_write(slot(0), 0, static_cast<std::uint16_t>(sw(0, 0) | SHOT_STRUCK));
            update();
            ASSERT_NE(sw(0, 0) & SHOT_IMPACT, 0);
            EXPECT_EQ(static_cast<std::int16_t>(sw(0, ps::offset_long)), shapes[kind][p].along);
            EXPECT_EQ(static_cast<std::int16_t>(sw(0, ps::offset_short)), shapes[kind][p].across);
            EXPECT_EQ(sw(0, ps::size), shapes[kind][p].size);
        }
    }
}

// Kind 1's impact frames are drawn widened by the shot's power word +42: across at zoom index 20,
// 22, 24, 26, 28 and 31 for +42 = 0, 2, 4, 6, 8 and 10 (zoom words 0xA000 to 0xF800), along at the
// natural 16; the impacts of the other kinds keep the natural size both ways.
TEST_F(ShotKinds, AKind1ImpactIsDrawnWidenedByItsPower) {
    struct Case {
        unsigned kind;
        std::uint16_t power;
        unsigned across;
    };
    const Case cases[] = {{1, 0, 20}, {1, 2, 22}, {1, 4, 24}, {1, 6, 26}, {1, 8, 28},
                          {1, 10, 31}, {0, 10, 16}, {3, 10, 16}, {5, 10, 16}};
    ship(0, 2, 0);
    g_side_scroll_step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " power " << c.power);
        KindCase mid = kind_cases[c.kind];
        mid.start_long = 0x2000;
        mid.start_short = 0x2000;
        make(mid);
        arcade_word_write(slot(0), ps::power, c.power);
        for (unsigned i = 0; i <= mid.muzzle_frames + 1; ++i) update();
        arcade_word_write(slot(0), 0, static_cast<std::uint16_t>(sw(0, 0) | SHOT_STRUCK));
        update();
        ASSERT_NE(sw(0, 0) & SHOT_IMPACT, 0);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::player_shots), SPRITE_ENTRY_BYTES);
        const SpriteEntry& e = sprite_queue_entries(SpriteCategory::player_shots)[0];
        EXPECT_EQ(e.position_long >> 11, 16u);
        EXPECT_EQ(e.position_short >> 11, c.across);
    }
}

TEST_F(ShotKinds, AShotStruckBeforeItsLaunchImpactsInTheLaunchFrameWithItsShift) {
    ship(0, 2, 0);
    g_side_scroll_step = 0;
    arcade_word_write(rec1(), pr::moved_long, 0);
    arcade_word_write(rec1(), pr::moved_short, 0);
    struct Shift {
        unsigned kind;
        std::uint16_t style, power;
        int shift;
    };
    // Each case draws the same jitter: the first, without a shift, measures it.
    int jitter = 0;
    for (const Shift& c : {Shift{0, 4, 2, 0}, Shift{0, 2, 0, -0x200}, Shift{1, 2, 0, 0x300}, Shift{0, 6, 10, -0x200}}) {
        SCOPED_TRACE(c.style * 100 + c.kind);
        make({c.kind, 2, 0x4000, 0x2000, 0x0000, 0, true, 4});  // speed 0: only the shift moves it
        arcade_word_write(slot(0), ps::style, c.style);
        arcade_word_write(slot(0), ps::power, c.power);
        update();
        update();
        arcade_word_write(slot(0), 0, static_cast<std::uint16_t>(sw(0, 0) | SHOT_STRUCK));
        rng_cursor = 0;
        update();
        EXPECT_NE(sw(0, 0) & SHOT_IMPACT, 0);
        const int moved = static_cast<std::int16_t>(sw(0, ps::pos_long) - 0x4000);
        if (c.style == 4) jitter = moved;
        else EXPECT_EQ(moved, c.shift + jitter);
    }
}

TEST_F(ShotKinds, HitSparksOnlyWhenOneSidePlays) {
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both);
        ship(0, 2, 0, both);
        EXPECT_EQ(g_two_player_game, both ? 0 : 1);
        g_side_scroll_step = 0;
        sparks_clear();
        make({0, 2, 0x4000, 0x2000, 0x0000, 0, true, 4});
        arcade_word_write(slot(0), 0, static_cast<std::uint16_t>(sw(0, 0) | SHOT_STRUCK));
        update();
        update();
        update();
        EXPECT_NE(sw(0, 0) & SHOT_IMPACT, 0);
        EXPECT_EQ(g_spark_count != 0, !both);
    }
}

TEST_F(ShotKinds, TheSideScrollMovesEveryLiveShot) {
    ship(0, 2, 0);
    make({0, 2, 0x4000, 0x2000, 0x0000, 0, true, 4});
    g_side_scroll_step = 3;
    update();
    EXPECT_EQ(sw(0, ps::pos_short), 0x2000 - 3);
    g_side_scroll_step = 0;
}

TEST_F(ShotKinds, AKind0ShotFollowsTheShipInItsSecondFrameOnlyAndIsMirroredInItsFirst) {
    ship(0, 2, 0);
    g_side_scroll_step = 0;
    arcade_word_write(rec1(), pr::moved_long, 0x40);
    arcade_word_write(rec1(), pr::moved_short, 0x20);
    make({0, 2, 0x4000, 0x2000, 0x0000, 0, true, 4});
    update();
    EXPECT_EQ(sw(0, ps::colour) & 0x4000, 0x4000);
    EXPECT_EQ(sw(0, ps::pos_long), 0x4000);
    update();
    EXPECT_EQ(sw(0, ps::colour) & 0x4000, 0);
    EXPECT_EQ(sw(0, ps::pos_long), 0x4040);
    EXPECT_EQ(sw(0, ps::pos_short), 0x2020);
    update();
    EXPECT_EQ(sw(0, ps::pos_long), 0x4040);
    arcade_word_write(rec1(), pr::moved_long, 0);
    arcade_word_write(rec1(), pr::moved_short, 0);
}

}  // namespace player_shots_test_cases

namespace player_shots_test_cases {

// Where each ship's shot leaves and where it heads, for every style, hyper state and shot power:
// the template's start offset from the ship (long axis, short axis), its speed and its direction.
// Type 0 pairs are mirror images (slot 14 on the minus side heading 255 or 254, slot 21 on the
// plus side heading 1 or 2); style 4 and type 2 style 4 fire one shot from slot 9. With it what
// the shot carries: its damage, its hit box (far edge, length, right edge, half width), its table
// offset into the flight and impact tables, and the muzzle sprite's offsets and size: out of a
// hyper (-1024, -512, 0x0410), (-1536, -768, 0x0618), (-1536, -1024, 0x0620), stepping at powers 2
// and 6 (styles 2 and 6) or 4 and 8 (style 4); in a hyper (-2560, -1280, 0x0A28).
TEST_F(PlayerShots, EachShotLeavesFromItsOffsetWithItsSpeedAndDirection) {
    struct Box {
        std::uint16_t far, length, right, half;
    };
    const Box pair[5] = {{1280, 2560, 384, 384}, {1472, 2944, 640, 640}, {1920, 3840, 704, 704},
                         {2304, 4608, 768, 768}, {3712, 6144, 1024, 1024}};
    const Box pair_style4[5] = {{896, 1792, 384, 384}, pair[0], pair[1], pair[2], pair[3]};
    const Box third[5] = {{1024, 2048, 1152, 1152}, {1280, 2560, 1408, 1408}, {1536, 3072, 1536, 1536},
                          {1792, 3584, 1792, 1792}, {2304, 4608, 2048, 2048}};
    const Box third_style4[5] = {{512, 1024, 640, 640}, third[0], third[1], third[2], third[3]};
    const Box h{3584, 7168, 1664, 1664};
    const Box hyper[5] = {h, h, h, h, h};
    struct Case {
        std::uint16_t type, style;
        bool hyper;
        std::size_t slot;
        std::int16_t along[5], across[5];  // by power 0, 2, 4, 6, 8
        std::uint8_t speed[5], direction[5];
        std::int16_t damage[5];
        const Box* boxes;
        std::uint16_t table[5];
    };
    const Case cases[] = {
        // Type 0, lists 1 and 2 (the list-1 shot; its mirror is checked below).
        {0, 2, false, 14, {960, 960, 960, 960, 960}, {-320, -384, -448, -576, -640}, {80, 88, 96, 104, 128},
         {255, 255, 255, 255, 254}, {47, 50, 52, 57, 60}, pair, {0, 8, 16, 24, 32}},
        {0, 2, true, 14, {1984, 1984, 1984, 1984, 1984}, {-896, -896, -896, -896, -896}, {232, 232, 232, 232, 232},
         {254, 254, 254, 254, 254}, {53, 56, 58, 63, 66}, hyper, {32, 32, 32, 32, 32}},
        {0, 4, false, 9, {1216, 1216, 1216, 1216, 1216}, {0, 0, 0, 0, 0}, {64, 72, 80, 88, 112}, {0, 0, 0, 0, 0},
         {59, 62, 64, 69, 72}, pair_style4, {40, 44, 48, 52, 56}},
        {0, 4, true, 9, {1984, 1984, 1984, 1984, 1984}, {0, 0, 0, 0, 0}, {232, 232, 232, 232, 232}, {0, 0, 0, 0, 0},
         {65, 68, 70, 75, 78}, hyper, {56, 56, 56, 56, 56}},
        {0, 6, false, 14, {960, 960, 960, 960, 960}, {-384, -448, -512, -704, -704}, {86, 94, 102, 110, 134},
         {255, 255, 255, 255, 254}, {51, 54, 56, 61, 64}, pair, {60, 68, 76, 84, 92}},
        {0, 6, true, 14, {1984, 1984, 1984, 1984, 1984}, {-1024, -1024, -1024, -1024, -1024},
         {232, 232, 232, 232, 232}, {254, 254, 254, 254, 254}, {57, 60, 62, 67, 70}, hyper, {92, 92, 92, 92, 92}},
        // Type 2, list 3: the entry's first template goes into the second free record (slot 15).
        {2, 2, false, 15, {640, 896, 896, 1152, 1152}, {-448, -512, -640, -768, -768}, {64, 72, 80, 88, 112},
         {254, 254, 253, 253, 252}, {45, 48, 51, 54, 57}, third, {0, 8, 16, 24, 32}},
        {2, 2, true, 15, {1984, 1984, 1984, 1984, 1984}, {-832, -832, -832, -832, -832}, {216, 216, 216, 216, 216},
         {252, 252, 252, 252, 252}, {51, 54, 57, 60, 63}, hyper, {32, 32, 32, 32, 32}},
        {2, 4, false, 9, {1024, 1024, 1280, 1280, 1408}, {0, 0, 0, 0, 0}, {60, 68, 76, 84, 108}, {0, 0, 0, 0, 0},
         {57, 60, 63, 66, 69}, third_style4, {40, 44, 48, 52, 56}},
        {2, 4, true, 9, {1984, 1984, 1984, 1984, 1984}, {0, 0, 0, 0, 0}, {216, 216, 216, 216, 216}, {0, 0, 0, 0, 0},
         {63, 66, 69, 72, 75}, hyper, {56, 56, 56, 56, 56}},
        {2, 6, false, 15, {640, 896, 896, 1152, 1152}, {-448, -512, -640, -768, -768}, {68, 76, 84, 92, 116},
         {255, 255, 254, 254, 253}, {49, 52, 55, 58, 61}, third, {60, 68, 76, 84, 92}},
        {2, 6, true, 15, {1984, 1984, 1984, 1984, 1984}, {-832, -832, -832, -832, -832}, {216, 216, 216, 216, 216},
         {253, 253, 253, 253, 253}, {55, 58, 61, 64, 67}, hyper, {92, 92, 92, 92, 92}},
    };
    struct Muzzle {
        std::int16_t along, across;
        std::uint16_t size;
    };
    const Muzzle muzzles[3] = {{-1024, -512, 0x0410}, {-1536, -768, 0x0618}, {-1536, -1024, 0x0620}};
    const Muzzle hyper_muzzle{-2560, -1280, 0x0A28};
    for (const Case& c : cases) {
        for (std::size_t p = 0; p < 5; ++p) {
            const auto power = static_cast<std::uint16_t>(2 * p);
            SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << (c.hyper ? " hyper" : "")
                                            << " power " << power);
            ship(c.type, c.style, power);
            if (c.hyper) arcade_word_write(rec1(), pr::flags, static_cast<std::uint16_t>(rw(pr::flags) | PLAYER_HYPER));
            const std::uint16_t along = rw(pr::pos_long), across = rw(pr::pos_short);
            volley();
            ASSERT_NE(sw(c.slot, ps::flags), 0);
            EXPECT_EQ(static_cast<std::int16_t>(sw(c.slot, ps::pos_long) - along), c.along[p]);
            EXPECT_EQ(static_cast<std::int16_t>(sw(c.slot, ps::pos_short) - across), c.across[p]);
            EXPECT_EQ(sw(c.slot, ps::direction) >> 8, c.speed[p]);
            EXPECT_EQ(sw(c.slot, ps::direction) & 0xFF, c.direction[p]);
            EXPECT_EQ(static_cast<std::int16_t>(sw(c.slot, ps::damage)), c.damage[p]);
            const Box& box = c.boxes[p];
            EXPECT_EQ(sw(c.slot, ps::box), box.far);
            EXPECT_EQ(sw(c.slot, ps::box + 2), box.length);
            EXPECT_EQ(sw(c.slot, ps::box + 4), box.right);
            EXPECT_EQ(sw(c.slot, ps::box + 6), box.half);
            EXPECT_EQ(sw(c.slot, ps::table), c.table[p]);
            const std::size_t step = c.style == 4 ? p / 2 : (p + 1) / 2;
            const Muzzle& m = c.hyper ? hyper_muzzle : muzzles[step];
            EXPECT_EQ(static_cast<std::int16_t>(sw(c.slot, ps::offset_long)), m.along);
            EXPECT_EQ(static_cast<std::int16_t>(sw(c.slot, ps::offset_short)), m.across);
            EXPECT_EQ(sw(c.slot, ps::size), m.size);
            if (c.type == 0 && c.style != 4) {
                // The list-2 mirror: the same speed, the other side, the mirrored direction.
                ASSERT_NE(sw(21, ps::flags), 0);
                EXPECT_EQ(static_cast<std::int16_t>(sw(21, ps::pos_long) - along), c.along[p]);
                EXPECT_EQ(static_cast<std::int16_t>(sw(21, ps::pos_short) - across), -c.across[p]);
                EXPECT_EQ(sw(21, ps::direction) >> 8, c.speed[p]);
                EXPECT_EQ(sw(21, ps::direction) & 0xFF, (256 - c.direction[p]) & 0xFF);
                EXPECT_EQ(static_cast<std::int16_t>(sw(21, ps::damage)), c.damage[p]);
                EXPECT_EQ(sw(21, ps::table), c.table[p] + 4) << "the next entry";
            }
        }
    }
}

}  // namespace player_shots_test_cases
