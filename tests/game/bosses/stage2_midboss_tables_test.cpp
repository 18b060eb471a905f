// The second stage's gunship through one whole cycle and into the next, against tables worked
// out from its rules: one recorded run (the gunship holding still at (0x4000, 0x1C00), armed
// after 30 frames, player 1 alone at (0x1000, 0x1C00), the random draws from a set cursor)
// serving every table: the beam's growth, its ten volleys with every bullet and its retraction;
// the pincer's passes; the four rings; the second cycle's pincer and rings; where each part is
// drawn on either layer; the reserve at the start and after a known hit.
#include "game/bosses/stage2_midboss.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects_tables.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"
#include "tests/game/support/random_tables.hpp"

namespace stage2_midboss_tables_test_cases {

using test_support::constant;
using test_support::Drawn;
using test_support::drawn_at;
using test_support::EnemyScenario;
using test_support::halves;
using test_support::offset_from;
using test_support::pair_of;
using test_support::ring_entry;
using test_support::rule_aim256;
using test_support::ShotRow;

constexpr std::uint8_t GUNSHIP = 140;
constexpr int FRAMES = 1250;
constexpr std::uint32_t BODY = 0x40001C00;
constexpr std::uint16_t PLAYER_LONG = 0x1000, PLAYER_SHORT = 0x1C00;
constexpr std::uint16_t CURSOR = 40;
// Player 1 steps aside (short 0x1000) for frames 430 to 479, in the first pincer.
constexpr int ASIDE_FROM = 430, ASIDE_TO = 479;
constexpr std::uint16_t ASIDE_SHORT = 0x1000;
std::uint16_t player_short(int frame) { return frame >= ASIDE_FROM && frame <= ASIDE_TO ? ASIDE_SHORT : PLAYER_SHORT; }
// The frames of the run drawn with the scroll past line 285 (the high layers), and the hit.
constexpr int HIGH_LAYER_FRAME = 201, HIT_FRAME = 60;
constexpr std::int16_t HIT = 1234;

struct Frame {
    std::vector<ShotRow> shots;  // the bullets fired in the frame, their speed words less the frame's bonus
    std::uint32_t body = 0;
    std::vector<Drawn> layer1, layer4, layer5;
    std::int32_t reserve = 0;
    std::uint16_t frame_mod2 = 0, game_frame = 0;
    std::array<std::int16_t, 4> beam_box{};  // the lower entity's box: ahead, behind, to each side
};

const std::map<int, Frame>& tape() {
    static const std::map<int, Frame> frames = [] {
        test_support::MidbossTableBench bench{&g_enemy_signal_0};
        std::map<int, Frame> out;
        EnemyScenario& s = bench.s;
        s.place(GUNSHIP, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00}), 0, 4, 100)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .player2_out()
            .rng(CURSOR)
            .record();
        s.damage(HIT_FRAME, 0, HIT);
        s.add_pass_probe([&out](EnemyScenario& sc, int frame) {
            Frame& f = out[frame];
            sc.bullets_empty();
            f.layer1 = test_support::queued(SpriteCategory::layer1);
            f.layer4 = test_support::queued(SpriteCategory::layer4);
            f.layer5 = test_support::queued(SpriteCategory::layer5);
            sprite_lists_reset();
            f.frame_mod2 = g_frame_mod2;
            f.game_frame = static_cast<std::uint16_t>(g_game_frame);
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            f.body = pair_of(sc.entity(0));
            f.reserve = static_cast<std::int32_t>(arcade_long_read(sc.entity(1), 28));
            const EnemyEntity& lower = *sc.entity(1);
            f.beam_box = {lower.hit_up, lower.hit_down, lower.hit_right, lower.hit_left};
        });
        s.add_probe([](EnemyScenario& sc, int frame) {
            g_scroll_line = frame + 1 == HIGH_LAYER_FRAME ? 300 : 100;
            sc.player1(PLAYER_LONG, player_short(frame + 1));
        });
        test_support::AttackRecording rec(s, test_support::watch_plan(s));
        s.run(FRAMES);
        for (const ShotRow& r : rec.finish().shots) out[r.frame].shots.push_back(r);
        return out;
    }();
    return frames;
}

// The rows of the bullets of `types` fired in frames `first` to `last`, in firing order.
std::vector<ShotRow> shots_of(int first, int last, std::initializer_list<std::uint16_t> types) {
    return test_support::shots_of_types(tape(), first, last, types);
}

class Stage2MidbossTables : public testing::Test {
protected:
    void SetUp() override { (void)tape(); }
    static const Frame& at(int f) { return tape().at(f); }
};

// The beam: 96 frames of wait, then a step of 4 every second frame from frame 98 to full length
// (92) at frame 142, its box growing with it (ahead -0x600, behind 0xE00 + 0x40 a step, each
// side 0x900 + 0x40 a step up to 0xD80); the first volley 17 frames later, then one every 17 frames (16 - rank / 4
// with rank 0), ten in all (the second beam's from frame 725); 80 frames of wait for the next beam start as it retracts, a step every
// second frame from frame 314 to 0 at frame 358. Each volley: twelve type-19 bullets at speed -2,
// bullet i at the aim from 0x800 below the body (straight below: 128) plus 8 times its draw of
// -7..7, from the body + the i-th muzzle + the 166 ring offset of its direction (one 32-bit sum).
TEST_F(Stage2MidbossTables, TheBeamGrowsFiresTenVolleysAndRetracts) {
    const struct {
        int frame, index;
    } beam[] = {{97, 0}, {98, 4}, {100, 8}, {141, 88}, {142, 92}, {313, 92}, {314, 88}, {356, 4}, {358, 0}, {600, 0}};
    for (const auto& b : beam) {
        SCOPED_TRACE(b.frame);
        const int k = b.index / 4;
        const std::int16_t side = static_cast<std::int16_t>(std::min(0x900 + 0x40 * k, 0xD80));
        EXPECT_EQ(at(b.frame).beam_box, (std::array<std::int16_t, 4>{-0x600, static_cast<std::int16_t>(0xE00 + 0x40 * k), side, side}));
        ASSERT_GE(at(b.frame).layer1.size(), 2u);
        EXPECT_EQ(at(b.frame).layer1[1],
                  drawn_at(BODY - constant(0x1C00, 0xE00), static_cast<std::uint16_t>(0x1B87 + b.index / 4), 0x1670, 23));
    }
    const int muzzles[12][2] = {{-0xA00, -0x500}, {-0xE00, 0x880},  {-0xC40, -0x500}, {-0x7C0, 0x880},
                                {-0x1080, 0x500}, {-0xC40, 0x500},  {-0xB00, -0x880}, {-0x1080, -0x500},
                                {-0xB00, 0x880},  {-0x7C0, -0x880}, {-0xE00, -0x880}, {-0xA00, 0x500}};
    std::vector<ShotRow> expected;
    int draw = CURSOR;
    for (int v = 0; v < 20; ++v) {
        if (v == 10) draw += 2;  // the rings' two draws
        const int frame = (v < 10 ? 159 : 725 - 170) + 17 * v;
        for (int i = 0; i < 12; ++i) {
            const int d = (128 + 8 * test_support::written::SIGNED[++draw & 0xFF]) & 0xFF;
            expected.push_back({frame, 19, d, -2, offset_from(BODY, constant(muzzles[i][0], muzzles[i][1]) + ring_entry(2, d))});
        }
    }
    // The first bullet by hand: draw 41 is 4, so 128 + 32 = 160, entry 160 / 4 (third quarter,
    // fold 32: 2 x (125, 84)) = (-250, -168); with the muzzle as one long 0xF600FB00 +
    // 0xFF06FF58 = 0xF507FA58 (the short half's carry takes the long half to 0xF507): long
    // 0x4000 + 0xF507 = 0x3507, short 0x1C00 + 0xFA58 = 0x1658. The last of the first beam:
    // draw 160 is -4, 128 - 32 = 96 (second quarter, fold 32: (250, 168), the long half back),
    // muzzle (-0xA00, 0x500): 0xF6000500 + 0xFF0600A8 = 0xF50605A8: (0x3506, 0x21A8).
    EXPECT_EQ(expected.front(), (ShotRow{159, 19, 160, -2, 0x35071658}));
    EXPECT_EQ(expected[119], (ShotRow{159 + 17 * 9, 19, 96, -2, 0x350621A8}));
    SCOPED_TRACE("the beam's volleys");
    EXPECT_TRUE(test_support::same_shots(shots_of(1, FRAMES, {19}), expected));
}

// The turrets' directions frame by frame: each starts aimed from its own origin, (0xAC0,
// +0x780) for turret A and (0xAC0, -0x780) for turret B added to the body as one long, at the
// player; then they take turns,
// A on odd frames and B on even ones, turning toward the player the short way (a half turn
// downward) by 1 step, or by 4 while a pincer runs (after its first pass up to its last).
std::uint8_t turret_aim(bool b, int frame) {
    return rule_aim256(BODY + constant(0xAC0, b ? -0x780 : 0x780), PLAYER_LONG, player_short(frame));
}
bool in_pincer(int frame) { return (frame > 422 && frame <= 473) || (frame > 972 && frame <= 1041); }
std::uint8_t turret(bool b, int frame) {
    static const auto directions = [] {
        std::array<std::vector<std::uint8_t>, 2> out;
        for (const bool t : {false, true}) {
            std::uint8_t d = turret_aim(t, 1);
            out[t].push_back(d);
            for (int f = 1; f <= FRAMES; ++f) {
                const bool turns = t ? f % 2 == 0 : f % 2 == 1;
                if (!turns) {
                    out[t].push_back(d);
                    continue;
                }
                const int steps = in_pincer(f) ? 4 : 1;
                const auto diff = static_cast<std::int8_t>(turret_aim(t, f) - d);
                if (diff != 0) d = static_cast<std::uint8_t>(d + (diff > 0 ? 1 : -1) * std::min<int>(steps, std::abs(int{diff})));
                out[t].push_back(d);
            }
        }
        return out;
    }();
    return directions[b][static_cast<std::size_t>(frame)];
}

// The pincer: the first pass 64 frames after the beam is in (frame 422), then one every third
// frame, 18 passes (the player aside: the turrets turning after it); the second pincer 48 frames after the second beam is in (frame 972), 24
// passes. Each pass, per turret (A then B): a type-7 bullet at speed 24 along the turret from
// the body + ((0xAC0, +-0x780) + the 400 ring offset of the turret's direction, summed as one
// long), and a second one
// from there the spread off it, outward (A less, B more); the spread is the base (8, then 6) +
// 2 x the passes left after this one.
TEST_F(Stage2MidbossTables, ThePincersCloseInPassByPass) {
    std::vector<ShotRow> expected;
    const struct {
        int first, passes, base;
    } pincers[] = {{422, 18, 8}, {972, 24, 6}};
    for (const auto& pincer : pincers)
        for (int p = 0; p < pincer.passes; ++p) {
            const int spread = pincer.base + 2 * (pincer.passes - 1 - p);
            const int frame = pincer.first + 3 * p;
            for (const bool b : {false, true}) {
                const std::uint8_t t = turret(b, frame);
                const test_support::UnitPair& o = test_support::turret_muzzle_400(t);
                const std::uint32_t from =
                    offset_from(BODY, constant(o.along, o.across) + constant(0xAC0, b ? -0x780 : 0x780));
                expected.push_back({frame, 7, t, 24, from});
                expected.push_back({frame, 7, (b ? t + spread : t - spread) & 0xFF, 24, from});
            }
        }
    SCOPED_TRACE("the pincers");
    EXPECT_TRUE(test_support::same_shots(shots_of(1, FRAMES, {7}), expected));
}

// The rings, 32 frames after a pincer's last pass, then every 25 frames, by volley index 12, 8,
// 4, 0: (muzzle base, direction step, bullets) (-0xA00, +0x280) 16 x 16, (-0xA00, -0x280) 8 x
// 32, (-0xF80, +0x280) 16 x 16, (-0xF80, -0x280) 8 x 32; indexes 12 and 4 start at a random
// direction (a draw of 0..255), 8 and 0 aimed from 0x6C0 below the body (straight below: 128).
// Each bullet type 3 at speed (base - index) / 2, the base 16 in the first cycle and 24 in the
// second, from the body + the muzzle base + the 432 ring offset of its direction; with an odd
// count of bullets left after it, a type-4 one 6 slower beside it.
TEST_F(Stage2MidbossTables, TheRingsFollowTheirTable) {
    const int bases[4][2] = {{-0xF80, -0x280}, {-0xF80, 0x280}, {-0xA00, -0x280}, {-0xA00, 0x280}};
    const int steps[4] = {8, 16, 8, 16};
    const struct {
        int frame, index, speed_base, draw;
    } rings[] = {{506, 12, 16, CURSOR + 121}, {531, 8, 16, 0},  {556, 4, 16, CURSOR + 122}, {581, 0, 16, 0},
                 {1074, 12, 24, CURSOR + 243}, {1099, 8, 24, 0}, {1124, 4, 24, CURSOR + 244}, {1149, 0, 24, 0}};
    std::vector<ShotRow> expected;
    for (const auto& r : rings) {
        const int row = r.index / 4, speed = (r.speed_base - r.index) / 2, n = 256 / steps[row];
        int d = r.draw != 0 ? test_support::written::UNSIGNED[r.draw & 0xFF] : 128;
        for (int left = n - 1; left >= 0; --left, d = (d + steps[row]) & 0xFF) {
            const std::uint32_t from = offset_from(BODY, constant(bases[row][0], bases[row][1]) + ring_entry(6, d));
            expected.push_back({r.frame, 3, d, speed, from});
            if (left % 2 == 1) expected.push_back({r.frame, 4, d, speed - 6, from});
        }
    }
    // The first ring's first pair by hand: draw 161 of the byte table is 81, entry 80 / 4
    // (second quarter, fold 48: 6 x (67, 110), the long half back) = (-402, 660); with the
    // muzzle as one long 0xF6000280 + 0xFE6E0294 = 0xF46E0514: long 0x4000 + 0xF46E = 0x346E,
    // short 0x1C00 + 0x514 = 0x2114; speed (16 - 12) / 2 = 2, the type-4 one 6 slower. The
    // second ring's first: 128 straight below, entry 32, (-1074, 0) past (-0xA00, -0x280):
    // 0xF600FD80 + 0xFBCE0000 = 0xF1CEFD80: (0x31CE, 0x1980), speed 4.
    EXPECT_EQ(expected[0], (ShotRow{506, 3, 81, 2, 0x346E2114}));
    EXPECT_EQ(expected[1], (ShotRow{506, 4, 81, -4, 0x346E2114}));
    EXPECT_EQ(expected[16 + 8], (ShotRow{531, 3, 128, 4, 0x31CE1980}));
    SCOPED_TRACE("the rings");
    EXPECT_TRUE(test_support::same_shots(shots_of(1, FRAMES, {3, 4}), expected));
}

// Every part drawn, in order, in a frame of the beam's wait, a hit frame and a frame of the
// volleys with the scroll past line 285: the body entity (code 0x1B7E at (-0x1200, -0xF00),
// size 0x1278, palette 21), the beam (0x1B87 + index / 4 at (-0x1C00, -0xE00), size 0x1670,
// palette 23), turret A at (0x6C0, 0x480) and turret B at (0x6C0, -0xA80) (the 32-direction
// turret code of each one's direction, size 0x0418, the body's palette), the body frame
// (0x1B7F + one step a frame over eight, at (-0x700, -0x1200), size 0x1290, palette 22); on
// frames of the odd frame count the extra sprite 0x1B9F at (-0x2A00, 0), size 0x0C48, palette
// 0x18 (0x4018, mirrored, when bit 1 of the frame count is set). Up to line 285 all on layer 1;
// past it the parts on layer 5 and the extra sprite on layer 4. A hit frame shows all in 31.
// The reserve: 45056 from the start, 1234 less after a hit of 1234 (frame 60).
TEST_F(Stage2MidbossTables, EveryPartIsDrawnInItsPlaceAndTheHitCounts) {
    const struct {
        int frame, beam;
        bool high, hit;
    } rows[] = {{20, 0, false, false}, {21, 0, false, false}, {HIT_FRAME, 0, false, true}, {HIGH_LAYER_FRAME, 92, true, false},
                {HIGH_LAYER_FRAME + 1, 92, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frame);
        const Frame& f = at(r.frame);
        const auto palette = [&](std::uint16_t normal) { return static_cast<std::uint16_t>(r.hit ? 31 : normal); };
        const auto turret_code = [](bool b) {
            return static_cast<std::uint16_t>(0x15A6 + (((turret(b, 1) + 4) & 0xFF) >> 3));
        };
        const std::vector<Drawn> parts{
            drawn_at(halves(BODY, -0x1200, -0xF00), 0x1B7E, 0x1278, palette(21)),
            drawn_at(BODY - constant(0x1C00, 0xE00), static_cast<std::uint16_t>(0x1B87 + r.beam / 4), 0x1670, palette(23)),
            drawn_at(BODY + constant(0x6C0, 0x480), turret_code(false), 0x0418, palette(21)),
            drawn_at(BODY + constant(0x6C0, -0xA80), turret_code(true), 0x0418, palette(21)),
            drawn_at(BODY - constant(0x700, 0x1200), static_cast<std::uint16_t>(0x1B7F + ((r.frame - 1) & 7)), 0x1290, palette(22))};
        std::vector<Drawn> extra;
        if (f.frame_mod2 != 0)
            extra.push_back(drawn_at(BODY - constant(0x2A00, 0), 0x1B9F, 0x0C48, (f.game_frame & 2) != 0 ? 0x4018 : 0x0018));
        std::vector<Drawn> low = parts;
        if (!r.high) low.insert(low.end(), extra.begin(), extra.end());
        EXPECT_EQ(f.layer1, r.high ? std::vector<Drawn>{} : low);
        EXPECT_EQ(f.layer5, r.high ? parts : std::vector<Drawn>{});
        EXPECT_EQ(f.layer4, r.high ? extra : std::vector<Drawn>{});
    }
    EXPECT_NE(at(20).frame_mod2, at(21).frame_mod2) << "one frame with the extra sprite, one without";
    // From a place a sixty-fourth short of the next pixel on both axes, (0x403F, 0x1C3F), every
    // part of its second frame still lands on the pixel of its own offset; turret B's offset,
    // + 0x06C0F580, carries out of the short half and puts it one pixel further on (0x4700).
    std::vector<Drawn> odd;
    std::uint32_t odd_body = 0;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_0};
        EnemyScenario& s = bench.s;
        s.place(GUNSHIP, s.path({0x40, 0x3F, 0x1C, 0x3F, 0x40, 0x00}), 0, 4, 100)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .player2_out()
            .record();
        s.add_pass_probe([&](EnemyScenario& sc, int) {
            odd = test_support::queued(SpriteCategory::layer1);
            sprite_lists_reset();
            if (sc.slot() != nullptr && sc.slot()->in_use != 0) odd_body = pair_of(sc.entity(0));
        });
        s.run(2);
    }
    ASSERT_EQ(odd_body, 0x403F1C3Fu);
    const std::uint32_t places[] = {halves(odd_body, -0x1200, -0xF00),  // the body entity's own sprite offset
                                    0x243F0E3F,                         // 0x403F1C3F - 0x1C000E00
                                    0x46FF20BF,                         // 0x403F1C3F + 0x06C00480
                                    0x470011BF,                         // 0x403F1C3F + 0x06C0F580
                                    0x393F0A3F,                         // 0x403F1C3F - 0x07001200
                                    0x163F1C3F};                        // 0x403F1C3F - 0x2A000000
    ASSERT_GE(odd.size(), 5u);
    ASSERT_LE(odd.size(), 6u);
    for (std::size_t i = 0; i < odd.size(); ++i) {
        const Drawn place = drawn_at(places[i], 0, 0, 0);
        EXPECT_EQ(odd[i].at_long, place.at_long) << i;
        EXPECT_EQ(odd[i].at_short, place.at_short) << i;
    }
    EXPECT_EQ(at(HIT_FRAME - 1).reserve, STAGE2_MIDBOSS_HIT_POINTS);
    EXPECT_EQ(at(HIT_FRAME).reserve, 45056 - HIT);
}

// The destruction's twelve blasts, all started in the killing frame at the body: kind, start
// delay, start offset, drift (direction, speed), debris parameter from their list, the third
// one mirrored (attribute 64); drawn at priority 16, not following the ground.
TEST_F(Stage2MidbossTables, ItsDestructionStartsEveryBlastInItsPlace) {
    constexpr int KILL = 41;
    std::vector<test_support::BlastRow> started;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_0};
        EnemyScenario& s = bench.s;
        s.place(GUNSHIP, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00}), 0, 4, 100)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .player2_out();
        s.damage(KILL - 1, 0, 32767).damage(KILL, 0, 32767);
        s.add_pass_probe([&](EnemyScenario&, int frame) {
            if (frame == KILL - 1) explosions_clear();
            if (frame == KILL) started = test_support::started_blast_rows(KILL);
        });
        s.run(KILL);
    }
    const int list[12][8] = {
        {13, 0, 0x400, 0, 0, 0, 0x400, 0},          {0x84, 1, 0x400, 0x200, 0x4C, 4, 0, 0},
        {0x84, 2, 0x400, -0x200, 0xB4, 4, 0x400, 64}, {13, 2, -0x600, -0x200, 0xA8, 6, 0, 0},
        {0x85, 4, -0x400, 0x100, 0x58, 8, 0, 0},     {0x85, 6, -0xC00, -0x200, 0x88, 10, 0x400, 0},
        {13, 4, -0xC00, 0x400, 0x78, 10, 0x400, 0},  {13, 8, 0, -0xE00, 0xA0, 4, 0x400, 0},
        {13, 8, 0, 0xE00, 0x60, 4, 0x400, 0},         {0x85, 10, -0x1600, -0xA00, 0x90, 10, 0x400, 0},
        {0x85, 10, -0x1600, 0xA00, 0x70, 10, 0x400, 0}, {0x85, 8, -0x1C00, 0x200, 0x88, 5, 0x400, 0}};
    std::vector<test_support::BlastRow> expected;
    for (const auto& e : list)
        expected.push_back({KILL, static_cast<std::uint16_t>(e[0]), BODY, static_cast<std::uint16_t>(e[1]), constant(e[2], e[3]),
                            static_cast<std::uint8_t>(e[4]), static_cast<std::uint8_t>(e[5]), static_cast<std::uint8_t>(e[7]), 16, 0,
                            0, static_cast<std::uint16_t>(e[6])});
    test_support::expect_blasts(started, expected);
}

// Under rank 192 (a sixteenth 12, five sixteenths 60) the beam volleys come every 14 frames
// (16 - 12 / 4, reloaded at each volley; the first still 16 frames after full length), and the
// wait for the next beam is 20 frames (80 - 60): its first step at frame 577.
TEST_F(Stage2MidbossTables, TheRankQuickensTheBeam) {
    std::vector<int> volleys;
    std::map<int, std::uint16_t> beam_code;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_0};
        EnemyScenario& s = bench.s;
        s.place(GUNSHIP, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00}), 0, 4, 100)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .player2_out()
            .rank(192)
            .record();
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame && b.type == 19 && (volleys.empty() || volleys.back() != frame)) volleys.push_back(frame);
            sc.bullets_empty();
            const auto drawn = test_support::queued(SpriteCategory::layer1);
            if (drawn.size() > 1) beam_code[frame] = drawn[1].code;
            sprite_lists_reset();
        });
        s.run(580);
    }
    std::vector<int> expected;
    for (int v = 0; v < 10; ++v) expected.push_back(159 + 14 * v);
    EXPECT_EQ(volleys, expected);
    EXPECT_EQ(beam_code.at(576), 0x1B87);
    EXPECT_EQ(beam_code.at(577), 0x1B88);
}

}  // namespace stage2_midboss_tables_test_cases
