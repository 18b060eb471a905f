// The bullet update frame by frame: a trace of what each movement type draws and where (queue A,
// queue B, nothing), the behaviours of the types (attached, fused, firing, bouncing, steering,
// stepping), the cancel fade, the star conversion, the field bounds, the walk's limits and the
// boss slowdown test.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "tests/game/play/bullets_fixture.hpp"

namespace bullets_movement_test_cases {

using namespace bullets_test;

constexpr std::uint16_t Y0 = 0x3000, X0 = 0x1800;

class BulletMovement : public BulletsTest {
protected:
    // Fires one bullet of `type` at speed 0 (the record adds 20 to the caller's -20) in direction 0.
    void fire(std::uint16_t type, std::uint32_t d3 = 0, std::uint32_t d4 = 0, std::uint32_t d5 = 0,
              std::int16_t speed = -20, std::uint8_t direction = 0) {
        fire_registers(speed, type, direction, Y0, X0, d3, d4, d5);
        bullet_spawn256();
        ASSERT_EQ(live_count(), 1u);
    }
    // Player 1 in play or not, at (Y0, X0 + 0x1000), and enemy signal 2.
    static void place_player(bool in_play, std::uint16_t signal) {
        arcade_word_write(g_player1, 0, in_play ? PLAYER_IN_PLAY : 0);
        arcade_word_write(g_player1, 2, Y0);
        arcade_word_write(g_player1, 4, X0 + 0x1000);
        g_enemy_signal_2 = signal;
    }
    // One frame; the token of what the bullet drew: "A" or "B" and the code, or "-", with
    // " freed" when the bullet is gone afterwards.
    std::string frame_token(std::uint16_t frame) {
        run_frame(frame);
        std::string token = "-";
        char text[16];
        if (g_sprite_bullets2_used != 0) {
            std::snprintf(text, sizeof text, "A%x", sprite_queue_entries(SpriteCategory::bullets2)[0].code_low);
            token = text;
        } else if (g_sprite_bullets_used != 0) {
            std::snprintf(text, sizeof text, "B%x", sprite_queue_entries(SpriteCategory::bullets)[0].code_low);
            token = text;
        }
        if (live_count() == 0) token += " freed";
        return token;
    }
    std::vector<std::string> trace(std::size_t frames) {
        std::vector<std::string> tokens;
        for (std::size_t f = 1; f <= frames; ++f) tokens.push_back(frame_token(static_cast<std::uint16_t>(f)));
        return tokens;
    }
};

struct TraceCase {
    std::uint16_t type;
    std::uint32_t d4;
    std::vector<std::string> tokens;
};

// Direction 0 takes oriented look 0 (code 459 = 0x1cb with look phase 0, y + 256). The look
// tables that this program knows only in part are neutral here (look lists and cycle starts hold code 0).
const std::vector<TraceCase>& trace_cases() {
    static const std::vector<TraceCase> cases = {
        {0, 0, {"A1cb", "A140", "A141", "A142", "A143", "A144", "A145", "A140"}},
        {1, 0, {"A1cb", "A146", "A147", "A148", "A149", "A14a", "A14b", "A146"}},
        {2, 0, {"A1cb", "A0", "A0", "A0", "A0", "A0", "A0", "A0"}},
        {3, 0, {"-", "A19e", "A19f", "A19f", "A1a0", "A1a0", "A1a1", "A1a1", "A19e"}},
        {4, 0, {"-", "A1a2", "A1a3", "A1a3", "A1a4", "A1a4", "A1a5", "A1a5", "A1a2"}},
        {5, 0, {"-", "A1a6", "A1a7", "A1a7", "A1a8", "A1a8", "A1a9", "A1a9", "A1a6"}},
        {6, 0, {"-", "A1aa", "A1ab", "A1ab", "A1ac", "A1ac", "A1ad", "A1ad", "A1aa"}},
        {7, 0, {"A1cb", "A0", "A0", "A1", "A1", "A2", "A2", "A0", "A0"}},
        {8, 0, {"A1cb", "A1e6", "A1e7", "A1e8", "A1e9", "A1e6", "A1e7", "A1e8"}},
        {9, 0, {"A1cb", "A1b9", "A1ba", "A1bb", "A1bc", "A1b9", "A1ba", "A1bb"}},
        {10, 0, {"A1cb", "A1bf", "A1c0", "A1c1", "A1c2", "A1bf", "A1c0", "A1c1"}},
        {11, 0, {"A1cb", "A220", "A221", "A222", "A223", "A220", "A221", "A222"}},
        {12, 0, {"A1cb", "A20e", "A20f", "A210", "A211", "A20e", "A20f", "A210"}},
        {13, 0, {"A1cb", "A20e", "A20f", "A210", "A211", "A212", "A213", "A214", "A215", "A216", "A217", "A214", "A215"}},
        {16, 0, {"A1cb", "A0", "A1a6", "A1a6", "A1a6", "A1a6", "A1a6", "A1a6"}},
        {17, 0, {"A1cb", "A0", "A1a6", "A1a6", "A1a6", "A1a6", "A1a6", "A1a6"}},
        {18, 3, {"A1cb", "A0", "A1a6", "A1a6", "A1a6 freed", "- freed", "- freed", "- freed"}},
        {20, 0, {"A1cb", "A1ae", "A1ae", "A1af", "A1af", "A1b0", "A1b0", "A1b1", "A1b1", "A1b2", "A1b2", "A1b3", "A1b3", "A1ae"}},
        {21, 0, {"A1cb", "A0", "A0", "A0", "A0", "A0", "A0", "A0"}},
        {23, 0, {"A1cb", "A220", "A221", "A222", "A223", "A220", "A221", "A222"}},
        {24, 0, {"-", "A297", "A297", "A298", "A298", "A299", "A299", "A29a", "A29a"}},
        {25, 0, {"-", "A283", "A284", "A285", "A286", "A287", "A288", "A289"}},
        {26, 0, {"A1cb", "A0", "A0", "A1", "A1", "A2", "A2", "A0", "A0"}},
        {27, 0x01010005, {"-", "B19e", "B19f", "B1a0", "B1a1", "B19e", "B19f", "B1a0"}},
        {28, 0, {"-", "A283", "A284", "A285", "A286", "A287", "A288", "A289"}},
        {29, 0, {"-", "A283", "A284", "A285", "A286", "A287", "A288", "A289"}},
        {30, 0, {"A1cb", "A220", "A221", "A222", "A223", "A220", "A221", "A222"}},
        {31, 0, {"A1cb", "A220", "A221", "A222", "A223", "A220", "A221", "A222"}},
        {32, 0, {"A1cb", "A1e6", "A1e7", "A1e8", "A1e9", "A1e6", "A1e7", "A1e8"}},
        {33, 0, {"-", "A1b4", "A1b4", "A0", "A0", "A0", "A0", "A0"}},
        {34, 0, {"-", "A283", "A284", "A285", "A286", "A287", "A288", "A289"}},
        {35, 0, {"-", "A1a6", "A1a7", "A1a7", "A1a8", "A1a8", "A1a9", "A1a9", "A1a6"}},
#if EMBER_EDITION
        {36, 0, {"-", "A283", "A283", "A283", "A283", "A283", "A283", "A283"}},
#endif
    };
    return cases;
}

TEST_F(BulletMovement, EachTypeDrawsItsTrace) {
    for (const TraceCase& c : trace_cases()) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        bullets_clear();
        fire(c.type, 0, c.d4);
        EXPECT_EQ(trace(c.tokens.size()), c.tokens);
    }
}

#if !EMBER_EDITION
// The Ivory Crown types cycle four codes of their own in queue B: from 273 + 4 x type + 1 (frame 1)
// up to the one below 0x1A2 + 4 x (type - 35), then four codes back.
TEST_F(BulletMovement, IvoryCrownTypesCycleTheirOwnFourCodes) {
    g_ivory_crown_active = 1;
    const TraceCase cases[] = {
        {36, 0x01010005, {"-", "B1a2", "B1a3", "B1a4", "B1a5", "B1a2", "B1a3"}},
        {37, 0x01010005, {"-", "B1a6", "B1a7", "B1a8", "B1a9", "B1a6", "B1a7"}},
        {38, 0x01010005, {"-", "B1aa", "B1ab", "B1ac", "B1ad", "B1aa", "B1ab"}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        bullets_clear();
        fire(c.type, 0, c.d4);
        EXPECT_EQ(trace(c.tokens.size()), c.tokens);
    }
}
#endif

// The first frame: oriented looks move the bullet by half the look's offset and draw, then set the
// type's own look; hidden types only set theirs. The side scroll does not move a first frame.
TEST_F(BulletMovement, TheFirstFrameSetsTheTypesLook) {
    struct Row {
        std::uint16_t type;
        std::uint16_t y;
        std::int16_t dy, dx;
        std::uint16_t size;
        std::uint32_t move_case;
    };
    const Row rows[] = {
        {0, Y0 + 256, -512, -256, 0x0208, 0},   {2, Y0 + 256, -512, -512, 0x0210, 2},
        {7, Y0 + 256, -1024, -512, 0x0410, 7},  {9, Y0 + 256, -512, -512, 0x0210, 9},
        {11, Y0 + 256, -1024, -512, 0x0410, 11}, {3, Y0, -1024, -512, 0x0410, 3},
        {19, Y0, -1024, -512, 0x0410, 19},       {25, Y0, -1024, -512, 0x0410, 25},
        {27, Y0, -1024, -512, 0x0410, 27},       {33, Y0, -1024, -512, 0x0410, 33},
        {30, Y0 + 256, -1024, -512, 0x0410, 30}, {31, Y0 + 256, -1024, -512, 0x0410, 31},
    };
    g_side_scroll_step = 0x40;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        bullets_clear();
        fire(r.type);
        run_frame(1);
        const EnemyBullet& b = slot(0);
        EXPECT_EQ(b.flags & BULLET_FIRST_FRAME, 0);
        EXPECT_EQ(b.y, r.y);
        EXPECT_EQ(b.x, X0) << "no side scroll on the first frame";
        EXPECT_EQ(b.sprite_dy, r.dy);
        EXPECT_EQ(b.sprite_dx, r.dx);
        EXPECT_EQ(b.size, r.size);
        EXPECT_EQ(arcade_long_get(b.move_case), r.move_case);
        run_frame(2);
        EXPECT_EQ(slot(0).x, X0 - 0x40) << "the side scroll from the second frame on";
    }
}

// The oriented first look by direction rounded to 1/32 turn: entry 0 (0, 512, code 459), entry 1
// (64, 512, code 462), entry 8 (384, 0, code 483, flip 0x2000). A type-8 bullet at (0x3000,
// 0x1800), sprite offsets -1024/-768, moves by half the entry's offsets and is drawn with half added
// to its sprite offsets: entry 1 gives y 0x3100, x 0x1820, drawn at (0x3100 - 768) >> 6 = 184 and
// (0x1820 - 736) >> 6 = 85.
TEST_F(BulletMovement, OrientedFirstLooksMoveAndDrawByTheirDirectionsEntry) {
    struct Row {
        std::uint8_t direction;
        std::uint16_t y, x, long_px, short_px, code, flip;
    };
    const Row rows[] = {
        {3, 0x3100, 0x1800, 184, 84, 459, 0},       // entry 0: (0x1800 - 768) >> 6 = 84
        {4, 0x3100, 0x1820, 184, 85, 462, 0},       // entry 1
        {60, 0x3000, 0x18C0, 176, 90, 483, 0x2000}, // entry 8: (0x3000 - 1024) >> 6, (0x18C0 - 576) >> 6
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int{r.direction});
        bullets_clear();
        fire(8, 0, 0, 0, -20, r.direction);
        run_frame(1);
        ASSERT_EQ(g_sprite_bullets2_used, SPRITE_ENTRY_BYTES);
        const SpriteEntry& e = sprite_queue_entries(SpriteCategory::bullets2)[0];
        EXPECT_EQ(e.code_low, r.code);
        EXPECT_EQ(e.position_long & 0x7FF, r.long_px);
        EXPECT_EQ(e.position_short & 0x3FF, r.short_px);
        EXPECT_EQ(e.attribute & 0x6000, r.flip);
        EXPECT_EQ(slot(0).y, r.y);
        EXPECT_EQ(slot(0).x, r.x);
    }
}

// Slots 14 and 15 of the first-frame table hold type 10's routine; the look phase advances with
// every first frame and picks the oriented look's code.
TEST_F(BulletMovement, TheLookPhaseCyclesOverFirstFrames) {
    for (int i = 0; i < 4; ++i) {
        fire_registers(0, 8, 0, Y0, X0);
        bullet_spawn256();
    }
    run_frame(1);
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i < 4; ++i) codes.push_back(sprite_queue_entries(SpriteCategory::bullets2)[i].code_low);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{459, 460, 461, 459}));
    EXPECT_EQ(D_00299762, 1);
}

// Looks by direction step through their four-frame list on odd frames (a synthetic list here).
TEST_F(BulletMovement, LookListsStepOnOddFrames) {
    static const std::uint16_t list[8] = {0, 0x500, 0, 0x501, 0, 0x502, 0, 0x503};
    for (std::uint16_t type : {2, 21}) {
        SCOPED_TRACE(type);
        bullets_clear();
        fire(type);
        run_frame(1);
        arcade_long_write(slot_bytes(0), 0x12, pc_arcade_address_encode(list));
        std::vector<std::string> tokens;
        for (std::uint16_t f = 2; f <= 9; ++f) tokens.push_back(frame_token(f));
        EXPECT_EQ(tokens, (std::vector<std::string>{"A0", "A0", "A502", "A502", "A501", "A501", "A500", "A500"}));
        EXPECT_EQ(arcade_long_get(slot(0).code), 0x503u) << "from the first pair back to the last";
    }
}

// Attached bullets follow their parent plus their offset, advance every other frame and leave the
// parent at their release code with the velocity they were fired with; a parent that goes frees
// them.
TEST_F(BulletMovement, AttachedBulletsFollowTheirParentUntilReleased) {
    static std::uint8_t parent[32];
    struct Row {
        std::uint16_t type;
        std::vector<std::string> tokens;
    };
    const Row rows[] = {
        {19, {"-", "A283", "A284", "A284", "A285", "A285", "A286", "A286", "A287", "A287", "A288", "A288", "A289"}},
        {22, {"-", "A297", "A298", "A298", "A299", "A299", "A29a", "A29a", "A29b", "A29b", "A29c", "A29c", "A29d"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        bullets_clear();
        arcade_word_write(parent, 0, 0x8000);
        arcade_word_write(parent, 2, 0x2000);
        arcade_word_write(parent, 4, 0xFFF0);
        fire(r.type, 0x01000020, pc_arcade_address_encode(parent), 0, 0, 64);
        std::vector<std::string> tokens;
        for (std::uint16_t f = 1; f <= 9; ++f) {
            tokens.push_back(frame_token(f));
            if (f >= 2) {
                EXPECT_EQ(slot(0).y, 0x2101) << "the carry out of x reaches y";
                EXPECT_EQ(slot(0).x, 0x0010);
            }
        }
        arcade_word_write(parent, 4, 0x1000);
        for (std::uint16_t f = 10; f <= 13; ++f) tokens.push_back(frame_token(f));
        EXPECT_EQ(tokens, r.tokens);
        EXPECT_TRUE(slot(0).params[53 - 38] & 8);
        // Direction 64 at speed 20: 119 x 20 >> 4 = 148 across.
        EXPECT_EQ(slot(0).vx, 148) << "the velocity at firing comes back";

        bullets_clear();
        fire(r.type, 0, pc_arcade_address_encode(parent));
        run_frame(1);
        run_frame(2);
        arcade_word_write(parent, 0, 0x8080);
        EXPECT_EQ(frame_token(3), r.type == 19 ? "A284 freed" : "A298 freed") << "a released parent frees it";
    }
}

// The fused bullet leaves enemy kind 53 where it is when its fuse runs out.
TEST_F(BulletMovement, TheFusedBulletStartsItsBlast) {
    fire(18, 0, 3);
    trace(4);
    EXPECT_TRUE(g_spawn_request_calls.empty());
    run_frame(5);
    ASSERT_EQ(g_spawn_request_calls.size(), 1u);
    EXPECT_EQ(g_spawn_request_calls[0].kind, 53);
    EXPECT_EQ(arcade_word_read(g_request, 22), Y0 + 256);
    EXPECT_EQ(arcade_word_read(g_request, 24), X0);
    EXPECT_EQ(live_count(), 0u);
}

// Type 28 fires one bullet of its own on its twentieth update after the first frame: at the
// target player while g_enemy_signal_2 is set, else 0x50 short of its own direction; nobody in
// play, no bullet.
TEST_F(BulletMovement, TheFiringBulletFiresOnce) {
    struct Row {
        bool player;
        std::uint16_t signal;
        std::uint8_t direction;
        std::uint16_t x;  // after the child's first frame, which runs in the same walk
    };
    const Row rows[] = {{true, 1, 64, X0 + 384 / 2}, {true, 0, static_cast<std::uint8_t>(0x10 - 0x50), X0},
                        {false, 1, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.player << " " << r.signal);
        bullets_clear();
        place_player(r.player, r.signal);
        fire(28, 0, (2u << 16) | 8, 0, -20, 0x10);
        trace(20);
        EXPECT_EQ(live_count(), 1u);
        run_frame(21);
        ASSERT_EQ(live_count(), r.player ? 2u : 1u);
        if (r.player) {
            EXPECT_EQ(slot(1).flags, 0x8208);
            EXPECT_EQ(slot(1).direction, r.direction);
            EXPECT_EQ(slot(1).speed, 22);
            EXPECT_EQ(slot(1).y, Y0);
            EXPECT_EQ(slot(1).x, r.x);
        }
        slot(1).flags = 0;
        for (std::uint16_t f = 22; f <= 40; ++f) run_frame(f);
        EXPECT_EQ(live_count(), 1u) << "once only";
    }
}

// Types 23 and 24 step vy down every (reload + 1) frames for the given number of steps.
TEST_F(BulletMovement, VelocityStepsOfTypes23And30) {
    fire(23, 0, 0x02010010, 3);  // reload 1, first count 2, step 16; three steps
    std::vector<std::int16_t> vy;
    for (std::uint16_t f = 1; f <= 10; ++f) {
        run_frame(f);
        vy.push_back(slot(0).vy);
    }
    EXPECT_EQ(vy, (std::vector<std::int16_t>{0, 0, 0, -16, -16, -32, -32, -48, -48, -48}));
    EXPECT_EQ(arcade_word_read(slot_bytes(0), 54), 0);

    bullets_clear();
    // Speed 16 at direction 0, step angle 64: the velocity a quarter turn back, / 8, added twice.
    fire(30, 0, 0x01000000, 0x00020040, -4);
    // Direction 0xC0 at 16 is (0, -119); -119 >> 3 = -15.
    const std::int16_t step_y = 0, step_x = -15;
    run_frame(1);
    const std::int16_t vx0 = slot(0).vx;
    EXPECT_EQ(static_cast<std::int16_t>(arcade_word_read(slot_bytes(0), 50)), step_x);
    for (std::uint16_t f = 2; f <= 8; ++f) run_frame(f);
    EXPECT_EQ(slot(0).vx, static_cast<std::int16_t>(vx0 + 2 * step_x));
    EXPECT_EQ(static_cast<std::int16_t>(arcade_word_read(slot_bytes(0), 48)), step_y);
    EXPECT_EQ(arcade_word_read(slot_bytes(0), 52), 0);
}

// Bounces: off a side, the top or (29, 34) the bottom, one bounce, then the second code range.
TEST_F(BulletMovement, BouncingBulletsTurnAtTheEdges) {
    struct Row {
        std::uint16_t type;
        std::uint16_t y, x;
        std::uint8_t direction;
        std::uint8_t new_direction;
        std::uint16_t attribute;
    };
    const Row rows[] = {
        {25, 0x3000, 0x0100, 0xD0, 0x30, 0x401A}, {25, 0x3000, 0x3700, 0x30, 0xD0, 0x401A},
        {25, 0x6F00, 0x1800, 0x10, 0x70, 0x201A}, {25, 0x0100, 0x1800, 0x90, 0x90, 0x001A},
        {29, 0x3000, 0x0100, 0xD0, 0x40, 0x401A}, {29, 0x3000, 0x3700, 0x30, 0xC0, 0x401A},
        {29, 0x6F00, 0x1800, 0x10, 0x80, 0x201A}, {29, 0x0100, 0x1800, 0x90, 0x00, 0x201A},
        {34, 0x3000, 0x0100, 0xD0, 0x50, 0x401A}, {34, 0x0100, 0x1800, 0x90, 0x10, 0x201A},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " at " << std::hex << r.y << "/" << r.x);
        bullets_clear();
        fire_registers(-20, r.type, r.direction, r.y, r.x);
        bullet_spawn256();
        run_frame(1);
        const std::string token = frame_token(2);
        const EnemyBullet& b = slot(0);
        EXPECT_EQ(b.direction, r.new_direction);
        EXPECT_EQ(b.attribute, r.attribute);
        const bool bounced = r.new_direction != r.direction;
        EXPECT_EQ(arcade_word_read(slot_bytes(0), 44), bounced ? 0 : 1);
        EXPECT_EQ(arcade_long_get(b.code), bounced ? 0x283u + 20 + 1 : 0x284u);
        EXPECT_EQ(token, "A283");
    }
}

// Steering bullets: drift, turn and speed steps, then (type 27) fly on after 32 frames.
TEST_F(BulletMovement, SteeringBulletsDriftTurnAndSpeedUp) {
    g_enemy_signal_0 = 0x0010;  // y drift
    g_enemy_signal_1 = 0xFFF8;  // x drift
    fire(27, 0, 0x01010005, 0x01010001, -18);  // speed 2
    for (std::uint16_t f = 1; f <= 40; ++f) run_frame(f);
    const EnemyBullet& b = slot(0);
    EXPECT_EQ(arcade_word_read(slot_bytes(0), 48), 0) << "the 32 frames of drift are over";
    EXPECT_EQ(b.direction, 16 * 5) << "a turn every other frame of the 32";
    EXPECT_EQ(b.speed, 2 + 16);
    // Direction 80 at 18: fold 128 - 80 = 48, (67, 110) x 18 >> 4 = (75, 123), the long half back.
    EXPECT_EQ(b.vy, -75);
    EXPECT_EQ(b.vx, 123);
    EXPECT_EQ(g_sprite_bullets_used, 12) << "drawn through queue B";
    EXPECT_EQ(g_sprite_bullets2_used, 0);

    bullets_clear();
    fire(32, 0, 0x01010005, 0x01010001, -18);
    for (std::uint16_t f = 1; f <= 40; ++f) run_frame(f);
    EXPECT_EQ(slot(0).direction, static_cast<std::uint8_t>(19 * 5)) << "type 32 steers without an end";
    EXPECT_EQ(g_sprite_bullets2_used, 12);
#if EMBER_EDITION
    bullets_clear();
    g_ember_boss_form = 2;
    g_twin_boss_bullet_speed_limit = 10;
    fire(27, 0, 0x01010005, 0x01010001, -18);
    for (std::uint16_t f = 1; f <= 40; ++f) run_frame(f);
    EXPECT_EQ(slot(0).speed, 10) << "the twin form's limit holds speed steps";
#endif
}

// Type 17 turns every other frame and speeds up every fifth; type 35 speeds up every eighth.
TEST_F(BulletMovement, Types17And35StepTheirDirectionAndSpeed) {
    // Type 17 from its first frame: the turn counter at 0 with reload 1 turns by 12 every other
    // frame from frame 2 on; the speed counter at 0 with reload 4 adds 1 on frames 2, 7, 12 ...
    fire(17, 0, 0x0000000C);
    std::vector<int> directions, speeds;
    for (std::uint16_t f = 1; f <= 12; ++f) {
        run_frame(f);
        directions.push_back(slot(0).direction);
        speeds.push_back(slot(0).speed);
    }
    EXPECT_EQ(directions, (std::vector<int>{0, 12, 12, 24, 24, 36, 36, 48, 48, 60, 60, 72}));
    EXPECT_EQ(speeds, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}));

    bullets_clear();
    fire(35);
    for (std::uint16_t f = 1; f <= 17; ++f) run_frame(f);
    EXPECT_EQ(slot(0).speed, 2);
    EXPECT_EQ(slot(0).vx, 0);
}

// The cancel fade: the own look once, then 16 codes from 592 (576 for the types whose record is
// preceded by the second-look word), at half speed, then the pickup of +60 if any.
TEST_F(BulletMovement, CancelledBulletsFadeAndLeaveTheirPickup) {
    struct Row {
        std::uint16_t type;
        std::int16_t pickup;
        std::uint16_t first_code;
    };
    const Row rows[] = {{8, -1, 592}, {0, 8, 576}, {11, 0, 576}, {19, -1, 576}, {10, 4, 592}, {24, -1, 576}, {34, -1, 592}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        bullets_clear();
        g_pickup_calls.clear();
        fire(r.type, 0, 0, 0, 12, 32);  // speed 32 at 256-step direction 32: (125, 84) x 32 >> 4 = (250, 168)
        run_frame(1);
        run_frame(2);
        ASSERT_EQ(slot(0).vy, 250);
        ASSERT_EQ(slot(0).vx, 168);
        slot(0).flags |= BULLET_CANCELLED;
        slot(0).pickup_kind = r.pickup;
        std::vector<std::uint16_t> codes;
        const std::uint16_t y = slot(0).y, x = slot(0).x;
        for (std::uint16_t f = 3; f <= 19; ++f) {
            run_frame(f);
            codes.push_back(sprite_queue_entries(SpriteCategory::bullets2)[0].code_low);
            if (f == 3) {
                EXPECT_EQ(slot(0).y, y + 250) << "full speed on the first fade frame";
                EXPECT_EQ(slot(0).x, x + 168) << "full speed on the first fade frame";
            }
            if (f == 4) {
                EXPECT_EQ(slot(0).y, y + 250 + 125) << "then half speed";
                EXPECT_EQ(slot(0).x, x + 168 + 84) << "then half speed";
                EXPECT_EQ(sprite_queue_entries(SpriteCategory::bullets2)[0].size, 0x0410);
            }
        }
        EXPECT_EQ(codes.size(), 17u);
        for (std::size_t i = 1; i < codes.size(); ++i) EXPECT_EQ(codes[i], r.first_code + i - 1);
        EXPECT_EQ(live_count(), 0u);
        if (r.pickup < 0) {
            EXPECT_TRUE(g_pickup_calls.empty());
        } else {
            ASSERT_EQ(g_pickup_calls.size(), 1u);
            EXPECT_EQ(g_pickup_calls[0].kind_x4, r.pickup);
        }
    }
}

// A defeated boss or a bomb other than the laser bomb turns every live bullet into a kind-0 star;
// a bullet that hit a ship is freed, also when cancelled; every live bullet is counted.
TEST_F(BulletMovement, StarsHitsAndTheCount) {
    struct Row {
        const char* name;
        std::uint16_t boss, bomb;
        std::size_t stars;
    };
    const Row rows[] = {
        {"nothing", 0, 0, 0},
        {"boss defeated", 0xC000, 0, 3},
        {"spread bomb", 0, 0x8000, 3},
        {"laser bomb", 0, 0x8001, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bullets_clear();
        g_pickup_calls.clear();
        for (int i = 0; i < 3; ++i) {
            fire_registers(-20, 8, 0, Y0, X0);
            bullet_spawn256();
        }
        run_frame(1);
        slot(2).flags |= BULLET_HIT_SHIP | BULLET_CANCELLED;
        g_boss_present = r.boss;
        g_bomb_entities[0] = r.bomb;
        run_frame(2);
        EXPECT_EQ(g_bullets_alive, 3);
        EXPECT_EQ(g_pickup_calls.size(), r.stars);
        for (const PickupCall& c : g_pickup_calls) EXPECT_EQ(c.kind_x4, 0);
        EXPECT_EQ(live_count(), r.stars != 0 ? 0u : 2u);
        g_boss_present = 0;
        g_bomb_entities[0] = 0;
    }
}

#if EMBER_EDITION
// In the twin form with thinning on, the child of a type-36 bullet passes the gate as any other
// shooter's shot: of two such children fired in one walk the first is made, the second dropped.
// Type 28's child is spawned without the gate: both are made.
TEST_F(BulletMovement, TwinFormThinsType36ChildrenButNotType28s) {
    place_player(true, 0);
    for (const auto& [type, children] : {std::pair<std::uint16_t, std::size_t>{28, 2}, {36, 1}}) {
        SCOPED_TRACE(type);
        bullets_clear();
        g_ember_boss_form = 2;
        g_twin_boss_bullets_halved = 1;
        g_twin_boss_first_bullets = g_twin_boss_second_bullets = 0;
        for (int k = 0; k < 2; ++k) {
            fire_registers(-20, type, 0x10, Y0, X0, 0, (2u << 16) | 8);
            bullet_spawn256();
        }
        for (std::uint16_t f = 1; f <= 21; ++f) run_frame(f);
        EXPECT_EQ(live_count(), 2u + children);
    }
    g_ember_boss_form = 0;
    g_twin_boss_first_bullets = g_twin_boss_second_bullets = 0;
}

// ember-mode's type 36 leaves no star where every other bullet does.
TEST_F(BulletMovement, Type36LeavesNoStar) {
    fire_registers(-20, 36, 0, Y0, X0);
    bullet_spawn256();
    fire_registers(-20, 8, 0, Y0, X0);
    bullet_spawn256();
    run_frame(1);
    g_boss_present = 0xC000;
    run_frame(2);
    EXPECT_EQ(g_pickup_calls.size(), 1u);
    EXPECT_EQ(live_count(), 0u);
    g_boss_present = 0;

    bullets_clear();
    fire_registers(-20, 36, 0, Y0, X0);
    bullet_spawn256();
    run_frame(1);
    slot(0).flags |= BULLET_CANCELLED;
    slot(0).pickup_kind = 4;
    for (std::uint16_t f = 2; f <= 20; ++f) run_frame(f);
    EXPECT_EQ(live_count(), 0u);
    EXPECT_EQ(g_pickup_calls.size(), 1u) << "its fade ends without a star";
}

// Type 36 heading 0x80 with child speed 16 and type 8: on its twentieth update after the set-up
// frame one bullet of type 8 at speed 16 + 20 leaves from where it is, 0x50 short of its heading
// (0x30) without g_enemy_signal_2, at the player (straight along the short axis, 64) with it;
// with nobody in play none, then or later. Its own sprite: code 0x283, offsets -1024 / -512, size
// 0, and the code never steps.
TEST_F(BulletMovement, Type36FiresOneChildTwentyUpdatesAfterItsSetUp) {
    struct Row {
        bool player;
        std::uint16_t signal;
        std::uint8_t direction;
    };
    const Row rows[] = {{true, 0, 0x30}, {true, 1, 64}, {false, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.player << " " << r.signal);
        bullets_clear();
        place_player(r.player, r.signal);
        fire(36, 0, (16u << 16) | 8, 0, -20, 0x80);
        run_frame(1);
        EXPECT_EQ(arcade_long_get(slot(0).code), 0x0283u);
        EXPECT_EQ(slot(0).sprite_dy, -1024);
        EXPECT_EQ(slot(0).sprite_dx, -512);
        EXPECT_EQ(slot(0).size, 0);
        for (std::uint16_t f = 2; f <= 20; ++f) run_frame(f);
        EXPECT_EQ(live_count(), 1u);
        EXPECT_EQ(arcade_long_get(slot(0).code), 0x0283u) << "the look does not cycle";
        const std::uint16_t y = slot(0).y, x = slot(0).x;
        run_frame(21);
        ASSERT_EQ(live_count(), r.player ? 2u : 1u);
        if (r.player) {
            EXPECT_EQ(slot(1).flags & BULLET_TYPE_MASK, 8);
            EXPECT_EQ(slot(1).direction, r.direction);
            EXPECT_EQ(slot(1).speed, 36);
            EXPECT_EQ(slot(1).fired_direction, r.direction);
            if (r.signal != 0) {
                // Left from the parent's place and flying straight along the short axis.
                EXPECT_EQ(slot(1).y, y);
                EXPECT_GT(slot(1).x, x);
            }
        }
        slot(1).flags = 0;
        for (std::uint16_t f = 22; f <= 60; ++f) run_frame(f);
        EXPECT_EQ(live_count(), 1u) << "once only";
    }
    g_enemy_signal_2 = 0;
}
#endif

// The field: x below 0x3800 and y below 0x7000 after the move, unsigned.
TEST_F(BulletMovement, BulletsLeaveTheFieldAtItsBounds) {
    struct Row {
        std::uint16_t y, x;
        bool stays;
    };
    const Row rows[] = {{0x3000, 0x37FF, true}, {0x3000, 0x3800, false}, {0x6FFF, 0x1000, true},
                        {0x7000, 0x1000, false}, {0x0000, 0x1000, true},  {0xFFFF, 0x1000, false},
                        {0x3000, 0xFFFF, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.y << "/" << r.x);
        bullets_clear();
        fire_registers(-20, 3, 0, r.y, r.x);
        bullet_spawn256();
        run_frame(1);
        run_frame(2);
        EXPECT_EQ(live_count(), r.stays ? 1u : 0u);
        if (!r.stays) {
            EXPECT_EQ(slot(0).y, 0xFFFF);
        }
    }
}

// The walk covers the search limit only, and a case out of the table ends it for the frame.
TEST_F(BulletMovement, TheWalkStopsAtTheLimitAndAtABadCase) {
    for (int i = 0; i < 3; ++i) {
        fire_registers(-20, 8, 0, Y0, X0);
        bullet_spawn256();
    }
    g_bullets.bullets[BULLET_SEARCH_LIMITS[0]] = slot(0);
    run_frame(1);
    EXPECT_NE(g_bullets.bullets[BULLET_SEARCH_LIMITS[0]].flags & BULLET_FIRST_FRAME, 0) << "past the limit";
    EXPECT_EQ(g_bullets_alive, 3);
    g_bullet_limit_raised_1 = 1;
    run_frame(2);
    EXPECT_EQ(g_bullets_alive, 4);

    arcade_long_write(slot_bytes(1), 0x22, 14);
    run_frame(3);
    EXPECT_EQ(g_bullets_alive, 2) << "the walk ended at slot 1";
    EXPECT_EQ(g_sprite_bullets2_used, 24) << "slot 1 was drawn before its case";
    for (std::uint32_t bad : {15u, static_cast<std::uint32_t>(BULLET_TYPE_COUNT), 0x10000u}) {
        arcade_long_write(slot_bytes(1), 0x22, bad);
        run_frame(4);
        EXPECT_EQ(g_bullets_alive, 2);
    }
}

// Queue B is appended to after what the frame already queued there, and drops what does not fit.
TEST_F(BulletMovement, TheSecondQueueAppendsAndDropsPastItsRoom) {
    fire(27, 0, 0x01010005, 0x01010001);
    run_frame(1);
    g_sprite_bullets_used = 24;
    g_game_frame = 2;
    bullets_update();
    EXPECT_EQ(g_sprite_bullets_used, 36);
    EXPECT_EQ(g_sprite_bullets2_used, 0);
    const auto room = static_cast<std::uint16_t>(sprite_queue_room(SpriteCategory::bullets) * SPRITE_ENTRY_BYTES);
    g_sprite_bullets_used = room;
    bullets_update();
    EXPECT_EQ(g_sprite_bullets_used, room);
    EXPECT_EQ(g_sprite_bullets2_used, 0);
}

// The boss slowdown test: bullet sprites of both queues against the stage's threshold, while a
// stage boss fights and the slowdown setting is on.
TEST_F(BulletMovement, ManyBulletsDuringABossFightSlowTheFrame) {
    struct Row {
        std::uint16_t loop;
        std::uint16_t sprites;
        std::uint8_t boss_b1, setting;
        std::uint8_t timer;
    };
#if EMBER_EDITION
    const Row rows[] = {{0, 200, 0x12, 1, 1}, {0, 199, 0x12, 1, 0}, {1, 187, 0x12, 1, 1},
                        {1, 186, 0x12, 1, 0}, {0, 200, 0x05, 1, 0}, {0, 200, 0x12, 0, 0}};
#else
    const Row rows[] = {{1, 189, 0x12, 1, 2}, {1, 188, 0x12, 1, 0}, {0, 250, 0x12, 1, 0},
                        {1, 189, 0x05, 1, 0}, {1, 189, 0x12, 0, 0}};
#endif
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "loop " << r.loop << ", " << r.sprites << " sprites");
        bullets_clear();
        g_loop = r.loop;
        g_stage = 0;
        g_slowdown_setting = r.setting;
        g_slowdown_timer = 0;
        boss_present_b1_set(r.boss_b1);
        g_sprite_bullets_used = static_cast<std::uint16_t>(r.sprites * SPRITE_ENTRY_BYTES);
        bullets_update();
        EXPECT_EQ(g_slowdown_timer, r.timer);
    }
    g_boss_present = 0;
}

}  // namespace bullets_movement_test_cases
