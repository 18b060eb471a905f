// The option pods and the lasers in a frame-stepped game: the opening, the formed pods' places and
// animation, the charge, the swing and the style-b alignment, the merge, the muzzle script and the
// laser start, the beam's growth with one segment a frame, a stop line as the collision pass sets
// it (impact, linger, resumed front), the release, the speed steps and the laser bomb's push-back.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bombs.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/motion.hpp"
#include "game/play/options.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace lasers_test_cases {

constexpr ArcadeInputWord SHOT = 0x10, BOMB = 0x20;

std::uint8_t* p1() { return reinterpret_cast<std::uint8_t*>(g_player1); }
std::uint8_t* opts() { return reinterpret_cast<std::uint8_t*>(g_p1_options); }
std::uint8_t* header() { return reinterpret_cast<std::uint8_t*>(g_p1_laser_segments); }
std::uint8_t* impact() { return reinterpret_cast<std::uint8_t*>(D_0029D730); }
std::uint8_t* part(std::size_t slot) {
    return reinterpret_cast<std::uint8_t*>(g_p1_laser_entities) + slot * LASER_PART_BYTES;
}
std::uint16_t w(const std::uint8_t* p, std::size_t o) { return arcade_word_read(p, o); }
std::uint8_t b(const std::uint8_t* p, std::size_t o) { return arcade_byte_read(p, o); }
void w_set(std::uint8_t* p, std::size_t o, std::uint16_t v) { arcade_word_write(p, o, v); }

std::size_t live_segments() {
    std::size_t n = 0;
    for (std::size_t slot = 0; slot < LASER_SEGMENT_SLOTS; ++slot) {
        const std::uint16_t word0 = w(part(slot), lp::flags);
        if ((word0 & LASER_PART_LIVE) != 0 && (word0 & 0x1F) % 5 == 0) ++n;
    }
    return n;
}
std::size_t queued(SpriteCategory category) { return sprite_queue_used(category) / SPRITE_ENTRY_BYTES; }

class Lasers : public GameFixture {
protected:
    void SetUp() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        g_game_mode = 0;
        g_setting_ship_stock = 0;
        g_setting_rapid_fire = 1;
        g_loop = 0;
        g_p1_hyper_active = g_p2_hyper_active = 0;
    }
    void TearDown() override { task_reset_all(); }

    // A game with player 1 alone, run until its pods have opened into their formation.
    void start_formed(std::uint16_t type, std::uint16_t style) {
        start_game(type, style);
        for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
        ASSERT_TRUE(w(opts(), os::flags) & OPTIONS_FORMED) << "the pods never formed";
    }
    // Holds the shot button until the pods have merged into the laser emitter; returns the frames.
    int hold_until_merged() {
        int n = 0;
        while ((w(opts(), os::flags) & OPTIONS_LASER_FORM) == 0 && n < 80) frame(SHOT), ++n;
        EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_LASER_FORM);
        return n;
    }
    // Holds the shot button until the header is active (the muzzle started the laser).
    int hold_until_laser() {
        int n = 0;
        while ((w(header(), lh::flags) & LASER_ACTIVE) == 0 && n < 120) frame(SHOT), ++n;
        EXPECT_TRUE(w(header(), lh::flags) & LASER_ACTIVE);
        return n;
    }
    // A game with both sides (ship type 0, style 2), both holding shot until both lasers are active.
    void start_both_lasers() {
        start_game(0, 2, 2, 2);
        auto* p2_opts = reinterpret_cast<std::uint8_t*>(g_p2_options);
        auto* p2_header = reinterpret_cast<std::uint8_t*>(g_p2_laser_segments);
        for (int i = 0; i < 80 && (w(p2_opts, os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
        for (int i = 0; i < 60 && (w(p2_header, lh::flags) & LASER_ACTIVE) == 0; ++i) frame(SHOT, SHOT);
        ASSERT_TRUE(w(header(), lh::flags) & LASER_ACTIVE);
        ASSERT_TRUE(w(p2_header, lh::flags) & LASER_ACTIVE);
    }
};

TEST_F(Lasers, ThePodsOpenToTheirRowsRadiusAndHomeAngles) {
    // Formed, styles 2 and 6 stand each pod at its angle and radius from the ship: seven eighths
    // of the long step, the short step and a quarter of it (a half with style 6). Style 4 aims.
    struct Case {
        std::uint16_t type, style;
        std::uint8_t radius, home1, home2;
        bool placed;
        std::int16_t along, across1, across2;
    };
    for (const Case c : {Case{0, 2, 224, 16, 48, true, 0, 2082, -2083}, Case{0, 6, 240, 24, 40, true, -1640, 1890, -1890},
                         Case{2, 4, 232, 9, 55, false, 0, 0, 0}, Case{2, 6, 248, 24, 40, true, -1694, 1953, -1953}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style);
        start_game(c.type, c.style);
        int opening = 0;
        for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) {
            frame();
            if ((w(opts(), os::flags) & OPTIONS_SET_UP) != 0) ++opening;
        }
        EXPECT_EQ(opening, c.radius / 8) << "eight a frame";
        EXPECT_EQ(b(opts(), os::radius), c.radius);
        EXPECT_EQ(b(opts(), os::radius2), c.radius);
        EXPECT_EQ(b(opts(), os::home1), c.home1);
        EXPECT_EQ(b(opts(), os::home2), c.home2);
        EXPECT_EQ(w(opts(), os::style), c.style);
        EXPECT_EQ(b(opts(), os::charge), OPTIONS_CHARGE_FRAMES);
        EXPECT_EQ(w(opts(), os::pod2 + os::colour) & 0x4000, 0x4000) << "pod 2 is mirrored";
        for (int i = 0; c.placed && i < 3; ++i) {
            frame();
            const std::uint16_t along = w(p1(), pr::pos_long), across = w(p1(), pr::pos_short);
            EXPECT_EQ(w(opts(), os::pos_long), static_cast<std::uint16_t>(along + c.along)) << "frame " << i;
            EXPECT_EQ(w(opts(), os::pos_short), static_cast<std::uint16_t>(across + c.across1)) << "frame " << i;
            EXPECT_EQ(w(opts(), os::pod2 + os::pos_long), static_cast<std::uint16_t>(along + c.along)) << "frame " << i;
            EXPECT_EQ(w(opts(), os::pod2 + os::pos_short), static_cast<std::uint16_t>(across + c.across2)) << "frame " << i;
        }
        task_reset_all();
    }
}

TEST_F(Lasers, HoldingShotChargesForTenFramesAndAnEarlyReleaseStartsNothing) {
    start_formed(0, 2);
    // A tap leaves the ship's volley running with the button up: type 0, style 2 fires its
    // three steps (base 2) every third frame, each a new shot in slots 14 to 18.
    const auto live = [] {
        int n = 0;
        for (std::size_t i = 14; i <= 18; ++i)
            if (w(reinterpret_cast<const std::uint8_t*>(D_0029E390) + i * PLAYER_SHOT_BYTES, 0) != 0) ++n;
        return n;
    };
    std::vector<int> steps;
    for (int i = 0, before = live(); i < 9; ++i) {
        frame(i == 0 ? SHOT : 0);
        if (live() > before) steps.push_back(i);
        before = live();
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(b(opts(), os::charge), OPTIONS_CHARGE_FRAMES);
    frames(9, SHOT);
    EXPECT_EQ(b(opts(), os::charge), 1);
    EXPECT_FALSE(w(opts(), os::flags) & OPTIONS_CHARGED);
    frame();
    EXPECT_EQ(b(opts(), os::charge), OPTIONS_CHARGE_FRAMES) << "back at 10 on the first frame without the button";
    frames(5);
    EXPECT_EQ(w(header(), lh::flags), 0);
    EXPECT_EQ(b(opts(), os::angle), 16);
    frames(10, SHOT);
    EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_CHARGED) << "charged on the tenth held frame";
    EXPECT_EQ(b(opts(), os::angle), 14) << "the swing starts in the frame of the charge";
    EXPECT_EQ(b(opts(), os::angle2), 50);
    frame(SHOT);
    EXPECT_EQ(b(opts(), os::angle), 12);
    EXPECT_EQ(b(opts(), os::angle2), 52);
}

TEST_F(Lasers, StylesSwingInAtTheirStepAndMerge) {
    struct Case {
        std::uint16_t style;
        int swing_frames;
    };
    for (const Case c : {Case{2, 7}, Case{6, 2}}) {
        SCOPED_TRACE(c.style);
        start_formed(0, c.style);
        frames(10, SHOT);  // the charge frame swings once
        EXPECT_EQ(hold_until_merged(), c.swing_frames);
        EXPECT_EQ(b(opts(), os::angle), 0);
        EXPECT_EQ(b(opts(), os::angle2), 0);
        EXPECT_EQ(b(p1(), pr::laser_firing), 1);
        EXPECT_EQ(static_cast<std::int16_t>(w(opts(), os::offset_short)), -768);
        EXPECT_EQ(w(opts(), os::size), 0x0418);
        EXPECT_EQ(arcade_long_read(opts(), os::sprite), arcade_long_read(option_laser_form_blocks[c.style / 2 - 1].data(), 0));
        task_reset_all();
    }
}

TEST_F(Lasers, StyleBRotatesFastToSixteenOrFortyEightAndSwapsAtFortyEight) {
    start_formed(0, 4);
    frames(9, SHOT);
    // Pod 1 at angle 40 when the charge completes: the fast rotation reaches 48 in two frames.
    arcade_byte_write(opts(), os::aim, 40);
    frame(SHOT);  // charged: bit 11 set, not yet aligned
    ASSERT_TRUE(w(opts(), os::flags) & OPTIONS_FAST_TURN);
    EXPECT_EQ(b(opts(), os::aim), 44) << "four steps a frame";
    frame(SHOT);
    EXPECT_EQ(b(opts(), os::aim), 48) << "stops early at 48";
    EXPECT_EQ(b(opts(), os::aim2), 16);
    const std::uint16_t colour1 = w(opts(), os::colour), colour2 = w(opts(), os::pod2 + os::colour);
    frame(SHOT);
    EXPECT_EQ(b(opts(), os::aim), 16) << "swapped";
    EXPECT_EQ(b(opts(), os::aim2), 48);
    EXPECT_EQ(w(opts(), os::colour), colour1 ^ 0x4000);
    EXPECT_EQ(w(opts(), os::pod2 + os::colour), colour2 ^ 0x4000);
    EXPECT_FALSE(w(opts(), os::flags) & OPTIONS_FAST_TURN);
    EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_TURN_LOCKED);
    EXPECT_EQ(b(opts(), os::angle), 9 - 6) << "the swing runs in the same frame";
    EXPECT_EQ(b(opts(), os::angle2), 55 + 6);
    frame(SHOT);
    EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_LASER_FORM) << "67 reaches 64: merged";
}

// Each frame a style-b pod stands at the ship plus the offsets of its aim c (64 - aim past 32,
// the short offset then negated), shows entry c of the sprite list, mirrored past 32.
TEST_F(Lasers, StyleBCirclesOncePerSixtyFourFramesOpposite) {
    static constexpr std::int16_t offsets[33][2] = {
        {2304, 0},    {2304, 128},  {2304, 320},  {2304, 448},  {2240, 640},  {2240, 832},  {2176, 1024},
        {2112, 1216}, {2048, 1408}, {1984, 1472}, {1920, 1600}, {1856, 1664}, {1792, 1792}, {1728, 1792},
        {1664, 1792}, {1600, 1856}, {1536, 1856}, {1472, 1856}, {1408, 1792}, {1344, 1792}, {1280, 1792},
        {1216, 1664}, {1152, 1600}, {1088, 1472}, {1024, 1408}, {960, 1216},  {896, 1024},  {832, 832},
        {832, 640},   {768, 448},   {768, 320},   {768, 128},   {768, 0}};
    start_formed(0, 4);
    const std::uint8_t a0 = b(opts(), os::aim);
    std::vector<std::uint8_t> seen;
    for (int i = 0; i < 64; ++i) {
        frame();
        EXPECT_EQ(b(opts(), os::aim2), (b(opts(), os::aim) + 32) & 63);
        seen.push_back(b(opts(), os::aim));
        for (const std::size_t pod : {std::size_t{0}, os::pod2}) {
            const int aim = b(opts(), pod == 0 ? os::aim : os::aim2);
            const bool mirrored = aim > 32;
            const int c = mirrored ? 64 - aim : aim;
            SCOPED_TRACE(testing::Message() << "pod at +" << pod << " aim " << aim);
            EXPECT_EQ(w(opts(), pod + os::pos_long), static_cast<std::uint16_t>(w(p1(), pr::pos_long) + offsets[c][0]));
            EXPECT_EQ(w(opts(), pod + os::pos_short),
                      static_cast<std::uint16_t>(w(p1(), pr::pos_short) + (mirrored ? -offsets[c][1] : offsets[c][1])));
            EXPECT_EQ(arcade_long_read(opts(), pod + os::sprite), arcade_long_read(option_sprite_lists[1].data(), 4 * c));
            // Player 1's palette value is 0.
            EXPECT_EQ(w(opts(), pod + os::colour), mirrored ? 0x4000 : 0);
        }
    }
    EXPECT_EQ(seen.front(), (a0 + 1) & 63);
    EXPECT_EQ(seen.back(), a0);
}

// Styles 2 and 6 animate both pods down their sprite list from its last entry, two frames an
// entry, the shadows through the shadow list in step: 32 entries with style 2, 16 with style 6.
TEST_F(Lasers, ThePodsStepDownTheirSpriteListEveryTwoFrames) {
    for (const std::uint16_t style : {2, 6}) {
        SCOPED_TRACE(style);
        start_formed(0, style);
        const auto& sprites = option_sprite_lists.at(style / 2 - 1);
        const auto& shadows = option_shadow_lists.at(style / 2 - 1);
        const int n = style == 2 ? 32 : 16;
        const auto entry_of = [&sprites](std::uint32_t code) {
            for (int k = 0; k < 33; ++k)
                if (arcade_long_read(sprites.data(), 4 * k) == code) return k;
            return -1;
        };
        std::vector<int> seen;
        for (int i = 0; i < 2 * n + 4; ++i) {
            frame();
            const int k = entry_of(arcade_long_read(opts(), os::sprite));
            ASSERT_GE(k, 0) << "frame " << i << ": a code off the list";
            EXPECT_EQ(arcade_long_read(opts(), os::pod2 + os::sprite), arcade_long_read(opts(), os::sprite));
            EXPECT_EQ(arcade_long_read(opts(), os::shadow1), arcade_long_read(shadows.data(), 4 * k));
            EXPECT_EQ(arcade_long_read(opts(), os::shadow2), arcade_long_read(shadows.data(), 4 * k));
            seen.push_back(k);
        }
        const int first = seen[0] != seen[1] ? 1 : 2;  // the first frame of an entry
        for (int i = first; i < static_cast<int>(seen.size()); ++i)
            EXPECT_EQ(seen[i], ((seen[first] - (i - first) / 2) % n + n) % n) << "frame " << i;
        task_reset_all();
    }
}

TEST_F(Lasers, TheMuzzleStartsTheLaserAndTheBeamGrowsWithASegmentAFrame) {
    start_game(0, 2);
    for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
    frames(10, SHOT);
    hold_until_merged();
    frame(SHOT);  // the end of the laser-form blocks: laser mode and the muzzle
    ASSERT_TRUE(w(opts(), os::flags) & OPTIONS_LASER_MODE);
    EXPECT_EQ(w(part(LASER_MUZZLE_SLOT), lp::flags), 0x8002) << "laser kind a's muzzle";
    EXPECT_EQ(w(part(LASER_MUZZLE_SLOT), lp::step), 0x0A00);
    EXPECT_EQ(w(part(LASER_MUZZLE_SLOT), lp::side), 1);
    // The muzzle shows its first frame in the frame it is loaded; the fourth starts the laser.
    EXPECT_EQ(hold_until_laser(), 3);
    EXPECT_EQ(w(part(LASER_MUZZLE_SLOT), lp::control), static_cast<std::uint16_t>(~MUZZLE_SCRIPT_START));
    EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_LASER_RUNS);
    EXPECT_EQ(w(header(), lh::base_long), w(p1(), pr::pos_long) + 0x800);
    EXPECT_EQ(w(header(), lh::base_short), w(p1(), pr::pos_short)) << "the beam stands on the ship's own line";
    EXPECT_EQ(w(header(), lh::extent_high), 0x180);
    EXPECT_EQ(w(header(), lh::damage), 148);
    EXPECT_EQ(w(part(LASER_SHIP_GLOW_SLOT), lp::flags), 0x8003);
    EXPECT_EQ(w(part(LASER_OPTION_GLOW_SLOT), lp::flags), 0x8004);
    EXPECT_EQ(w(part(LASER_SHIP_GLOW_SLOT), lp::damage), 148);
    // First growing frame: the fresh front 0x600 behind the pods, no segment.
    frame(SHOT);
    EXPECT_EQ(w(header(), lh::length), 0x800);
    EXPECT_EQ(w(part(LASER_FRONT_SLOT), lp::flags) & 0x1FF, 1);
    EXPECT_EQ(w(part(LASER_FRONT_SLOT), lp::pos_long) , w(opts(), os::pos_long) - 0x600 + 0x800)
        << "made in the beam control, then moved once";
    EXPECT_EQ(w(opts(), os::laser_state), 2);
    EXPECT_EQ(live_segments(), 0u);
    EXPECT_TRUE(w(header(), lh::flags) & LASER_RESUMES);
    for (std::uint16_t n = 1; n <= 6; ++n) {
        frame(SHOT);
        EXPECT_EQ(w(header(), lh::length), 0x800 * (n + 1));
        EXPECT_EQ(live_segments(), n) << "one segment a frame";
        EXPECT_EQ(w(opts(), os::segment_frame), (4 * n) % 40) << "consecutive frames of the list";
    }
    // The muzzle ends after its eighth frame.
    frames(2, SHOT);
    EXPECT_EQ(w(part(LASER_MUZZLE_SLOT), lp::flags), 0);
    // Segments reach the far edge: the edge mark, then the beam stops growing.
    for (int i = 0; i < 40 && w(header(), lh::edge) == 0; ++i) frame(SHOT);
    ASSERT_EQ(w(header(), lh::edge), 1);
    const std::uint16_t length = w(header(), lh::length);
    frame(SHOT);
    EXPECT_LE(w(header(), lh::length), length);
}

// The beam's width and damage by ship type, power style and laser power: the two short-axis
// extents from the laser kind's row (a and b alike, strong its own), the damage from the laser
// damage table; the Ivory Crown edition adds 2 or 4 to three rows.
TEST_F(Lasers, TheBeamsWidthAndDamageFollowTypeStyleAndPower) {
    struct Case {
        std::uint16_t type, style, power, extent, damage;
        bool ivory;
    };
    // Every row of the damage table at every power, with the extents of its laser kind.
    struct Row {
        std::uint16_t type, style, damage[5];
    };
    const Row rows[] = {
        {0, 2, {148, 150, 152, 154, 156}}, {0, 4, {156, 160, 164, 168, 172}}, {0, 6, {158, 162, 166, 170, 174}},
        {2, 2, {142, 144, 146, 148, 150}}, {2, 4, {156, 160, 164, 168, 172}}, {2, 6, {160, 164, 168, 172, 176}},
    };
    const std::uint16_t extents_ab[5] = {0x180, 0x1C0, 0x2C0, 0x3C0, 0x500};
    const std::uint16_t extents_strong[5] = {0x180, 0x200, 0x2C0, 0x3C0, 0x540};
    std::vector<Case> cases;
    for (const Row& r : rows)
        for (std::uint16_t p = 0; p < 5; ++p)
            cases.push_back({r.type, r.style, static_cast<std::uint16_t>(2 * p),
                             r.style == 2 ? extents_ab[p] : extents_strong[p], r.damage[p], false});
#if !EMBER_EDITION
    for (const Case c : {Case{0, 2, 0, 0x180, 150, true}, Case{2, 2, 2, 0x1C0, 148, true}, Case{0, 6, 4, 0x2C0, 170, true},
                         Case{0, 4, 0, 0x180, 156, true}, Case{2, 6, 8, 0x540, 176, true}})
        cases.push_back(c);
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << " power " << c.power
                                        << (c.ivory ? " ivory" : ""));
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        ASSERT_NO_FATAL_FAILURE(start_formed(c.type, c.style));
        w_set(p1(), pr::laser_power, c.power);
        frames(10, SHOT);
        hold_until_merged();
        hold_until_laser();
        EXPECT_EQ(w(header(), lh::extent_high), c.extent);
        EXPECT_EQ(w(header(), lh::extent_low), c.extent);
        EXPECT_EQ(w(header(), lh::damage), c.damage);
        EXPECT_EQ(w(header(), lh::base_damage), c.damage);
        task_reset_all();
    }
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
}

TEST_F(Lasers, WithEverySegmentSlotTakenTheBeamGrowsWithoutANewSegment) {
    start_game(0, 2);
    for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
    frames(10, SHOT);
    hold_until_merged();
    hold_until_laser();
    frames(3, SHOT);
    for (std::size_t slot = 0; slot < LASER_SEGMENT_SLOTS; ++slot) {
        w_set(part(slot), lp::flags, 0x8000);
        w_set(part(slot), lp::pos_long, 0x2000);
    }
    const std::uint16_t length = w(header(), lh::length);
    frame(SHOT);
    EXPECT_EQ(live_segments(), LASER_SEGMENT_SLOTS) << "the 29 moved on; none was added";
    for (std::size_t slot = 0; slot < LASER_SEGMENT_SLOTS; ++slot)
        EXPECT_EQ(w(part(slot), lp::pos_long), 0x2000 + 0x800 + w(p1(), pr::moved_long)) << slot;
    EXPECT_EQ(w(header(), lh::length), length + 0x800) << "the beam's hit box grows all the same";
}

TEST_F(Lasers, AStopLineStopsTheBeamLightsTheImpactLingersAndResumesWithANewFront) {
    start_game(0, 2);
    for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
    frames(10, SHOT);
    hold_until_merged();
    hold_until_laser();
    frames(8, SHOT);
    ASSERT_GE(live_segments(), 6u);
    const std::uint16_t stop = static_cast<std::uint16_t>(w(header(), lh::base_long) + 0x1800);
    // The collision pass: the beam struck, the enemy's near edge as the stop line.
    w_set(header(), lh::flags, w(header(), lh::flags) | LASER_STRUCK);
    w_set(header(), lh::stop, stop);
    frame(SHOT);
    EXPECT_EQ(g_p1_laser_stop_y, stop);
    EXPECT_EQ(w(header(), lh::stop_taken), stop);
    EXPECT_EQ(w(header(), lh::length), stop - w(header(), lh::base_long));
    EXPECT_FALSE(w(opts(), os::flags) & OPTIONS_BEAM_GROWS);
    EXPECT_EQ(w(impact(), li::linger), LASER_IMPACT_LINGER);
    ASSERT_TRUE(w(impact(), li::flags) & 0x8000);
    EXPECT_EQ(w(impact(), li::pos_long), stop + 0x180) << "player 1's impact is 0x180 beyond the stop line";
    for (std::size_t slot = 0; slot < LASER_SEGMENT_SLOTS; ++slot) {
        if ((w(part(slot), lp::flags) & 0x801F) == 0x8000) {
            EXPECT_LT(w(part(slot), lp::pos_long), stop);
        }
    }
    // The next pass finds nothing: the impact lingers nine frames of the beam control.
    w_set(header(), lh::flags, w(header(), lh::flags) & ~LASER_STRUCK);
    const std::uint16_t stopped = w(header(), lh::length);
    for (int i = 1; i <= 8; ++i) {
        frame(SHOT);
        EXPECT_EQ(w(impact(), li::linger), 9 - i);
        EXPECT_EQ(w(header(), lh::length), stopped) << "no growth while the impact lingers";
        EXPECT_TRUE(w(impact(), li::flags) & 0x8000);
    }
    frame(SHOT);
    EXPECT_EQ(w(header(), lh::length), stopped + 0x800) << "the ninth attempt grows again";
    const std::uint8_t* front = part(LASER_FRONT_SLOT);
    EXPECT_EQ(w(front, lp::flags), 0x8000 | LASER_FRONT_RESUMED | 1) << "a resumed front";
    EXPECT_EQ(w(front, lp::pos_long), stop + 0x800 + w(p1(), pr::moved_long)) << "from the stop line, moved once";
    EXPECT_FALSE(w(impact(), li::flags) & 0x8000) << "a segment switched the impact off";
}

TEST_F(Lasers, ReleaseClearsTheLaserAndSpreadsThePodsBackOut) {
    start_game(0, 2);
    for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
    frames(10, SHOT);
    hold_until_merged();
    hold_until_laser();
    frames(5, SHOT);
    ASSERT_GT(live_segments(), 0u);
    frame();
    EXPECT_EQ(w(header(), lh::flags), 0);
    EXPECT_EQ(w(impact(), li::flags), 0);
    for (std::size_t slot = 0; slot < LASER_PART_COUNT; ++slot) EXPECT_EQ(w(part(slot), lp::flags), 0) << slot;
    EXPECT_EQ(w(opts(), os::flags) & (OPTIONS_LASER_RUNS | OPTIONS_LASER_MODE | OPTIONS_LASER_FORM | OPTIONS_BEAM_GROWS), 0);
    EXPECT_EQ(b(p1(), pr::laser_firing), 0);
    EXPECT_EQ(static_cast<std::int16_t>(w(opts(), os::offset_short)), -512) << "pod 1's own look is back";
    EXPECT_EQ(w(opts(), os::size), 0x0410);
    EXPECT_EQ(b(opts(), os::angle), 2);
    EXPECT_EQ(b(opts(), os::angle2), 62);
    frames(7);
    EXPECT_EQ(b(opts(), os::angle), 16);
    EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_CHARGED) << "the release repeats until the home angles";
    frame();
    EXPECT_FALSE(w(opts(), os::flags) & OPTIONS_CHARGED);
    EXPECT_EQ(b(opts(), os::angle2), 48);
}

TEST_F(Lasers, TheSpeedNarrowsEveryFourFiveOrSixFramesAndWidensOneAFrame) {
    for (const std::uint16_t style : {2, 4, 6}) {
        SCOPED_TRACE(style);
        start_formed(0, style);
        frames(10, SHOT);
        hold_until_merged();
        const std::uint8_t normal = b(p1(), pr::normal_speed), laser = b(p1(), pr::laser_speed);
        ASSERT_EQ(b(p1(), pr::speed), normal);
        std::vector<int> steps;
        int since = 0;
        while (b(p1(), pr::speed) != laser && since < 20) {
            const std::uint8_t before = b(p1(), pr::speed);
            frame(SHOT);
            ++since;
            if (b(p1(), pr::speed) != before) {
                EXPECT_EQ(b(p1(), pr::speed), before - 1);
                steps.push_back(since);
                since = 0;
            }
        }
        ASSERT_EQ(b(p1(), pr::speed), laser);
        // The first step counts down from the merge's 4, the others from the style's reload.
        std::vector<int> expected(steps.size(), (style - 2) / 2 + 4);
        expected.at(0) = 4;
        EXPECT_EQ(steps, expected);
        frames(3, SHOT);
        EXPECT_EQ(b(p1(), pr::speed), laser) << "held at the laser speed";
        frame();
        EXPECT_EQ(b(p1(), pr::speed), laser + 1);
        frame();
        EXPECT_EQ(b(p1(), pr::speed), laser + 2);
        task_reset_all();
    }
}

// The emitter in a laser bomb (type 0, style 2): pod 1 at angle 0 and radius 224 stands seven
// eighths of 179 x 224 >> 4 = 2506 ahead of the ship (2193), less the push-back of its index (38 in
// the bomb's frame, then 2 less a frame), plus the shake: speed 8 ahead (179 x 8 >> 4 = 89), back,
// still, from the bomb's frame on.
TEST_F(Lasers, ALaserBombPushesTheEmitterBackForNineteenFrames) {
    static constexpr std::int16_t push_back[20] = {0,   0,   8,   16,  32,  48,  64,  88,  112, 136,
                                                   160, 192, 224, 256, 288, 320, 384, 448, 512, 256};
    static constexpr std::int16_t shake[3] = {89, -89, 0};
    start_game(0, 2);
    for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
    frames(10, SHOT);
    hold_until_merged();
    hold_until_laser();
    frames(3, SHOT);
    g_scroll_line = 10;  // bombs are taken once the scroll has begun
    frame(SHOT | BOMB);
    ASSERT_TRUE(w(p1(), pr::flags) & PLAYER_RECOIL) << "the bomb started as a laser bomb";
    // The player task starts the bomb before the pods run: the first push is in the bomb's frame.
    ASSERT_EQ(w(opts(), os::push), 36);
    EXPECT_EQ(w(opts(), os::pos_long), static_cast<std::uint16_t>(w(p1(), pr::pos_long) + 2193 - 256 + 89));
    std::vector<std::uint16_t> pushes;
    for (int k = 1; k <= 21; ++k) {
        const std::uint16_t index = w(opts(), os::push);
        frame();
        pushes.push_back(index);
        if (index == 0) continue;
        EXPECT_EQ(w(opts(), os::pos_long),
                  static_cast<std::uint16_t>(w(p1(), pr::pos_long) + 2193 - push_back[index / 2] + shake[k % 3]))
            << "push index " << index;
        EXPECT_TRUE(w(opts(), os::flags) & OPTIONS_LASER_FORM) << "the emitter stays in laser form";
    }
    std::vector<std::uint16_t> expected_pushes;
    for (int i = 36; i >= 2; i -= 2) expected_pushes.push_back(static_cast<std::uint16_t>(i));
    expected_pushes.insert(expected_pushes.end(), 3, 0);
    EXPECT_EQ(pushes, expected_pushes) << "nineteen frames of push-back with the bomb's own";
}

TEST_F(Lasers, PodsWithTheSkipBitAreNotDrawnAndADestroyedShipClearsItsSet) {
    start_formed(0, 2);
    frame();
    EXPECT_EQ(queued(SpriteCategory::options), 2u);
    w_set(opts(), os::flags, w(opts(), os::flags) | OPTIONS_SKIPPED);
    frame();
    EXPECT_EQ(queued(SpriteCategory::options), 0u);
    w_set(opts(), os::flags, w(opts(), os::flags) & ~OPTIONS_SKIPPED);
    w_set(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_DESTROYED_FLAG);
    frame();
    for (std::size_t o = 0; o < os::cleared_bytes; o += 2) EXPECT_EQ(w(opts(), o), 0) << o;
}

TEST_F(Lasers, ShadowsComeOnEvenFramesOfTheFirstLoopOutsideTheThirdStage) {
    start_formed(0, 2);
    int with_shadows = 0;
    for (int i = 0; i < 4; ++i) {
        frame();
        if (queued(SpriteCategory::player_shadows) > 1) ++with_shadows;
    }
    EXPECT_EQ(with_shadows, 2);
    g_loop = 1;
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_LE(queued(SpriteCategory::player_shadows), 1u) << "the ship's own shadow at most";
    }
    g_loop = 0;
}

TEST_F(Lasers, BothSidesDrawTheirLasersOnAlternateFramesAndPlayer2sImpactSitsAtTheStopLine) {
    start_both_lasers();
    if (HasFatalFailure()) return;
    auto* p2_header = reinterpret_cast<std::uint8_t*>(g_p2_laser_segments);
    auto* p2_impact = reinterpret_cast<std::uint8_t*>(D_0029D710);
    frames(6, SHOT, SHOT);
    // Segment codes: kind a's list (player 1, ship type 0) and kind b's (player 2, ship type 2).
    const std::uint16_t a_first = arcade_long_read(laser_segment_frames[0].data(), 0);
    const std::uint16_t b_first = arcade_long_read(laser_segment_frames[1].data(), 0);
    for (int i = 0; i < 4; ++i) {
        frame(SHOT, SHOT);
        bool a_seen = false, b_seen = false;
        const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::player_lasers);
        for (std::size_t e = 0; e < queued(SpriteCategory::player_lasers); ++e) {
            a_seen = a_seen || (entries[e].code_low >= a_first && entries[e].code_low < a_first + 10);
            b_seen = b_seen || (entries[e].code_low >= b_first && entries[e].code_low < b_first + 10);
        }
        EXPECT_EQ(a_seen, g_frame_mod2 == 0) << "player 1's segments on even frames";
        EXPECT_EQ(b_seen, g_frame_mod2 != 0) << "player 2's segments on odd frames";
    }
    const std::uint16_t stop = static_cast<std::uint16_t>(w(p2_header, lh::base_long) + 0x1400);
    w_set(p2_header, lh::flags, w(p2_header, lh::flags) | LASER_STRUCK);
    w_set(p2_header, lh::stop, stop);
    frame(SHOT, SHOT);
    ASSERT_TRUE(w(p2_impact, li::flags) & 0x8000);
    EXPECT_EQ(g_p2_laser_stop_y, stop);
    EXPECT_EQ(w(p2_impact, li::pos_long), stop) << "player 2's impact at the stop line itself";
    EXPECT_EQ(w(impact(), li::flags), 0) << "player 1's beam runs on";
}

// Every glow routine of a side, whatever its laser kind, places its glow on that side's ship (the
// ship glow) or on that side's pods (the option glow), never on the other side's.
TEST_F(Lasers, EachSidesGlowRoutinesFollowThatSidesShipAndPods) {
    start_both_lasers();
    if (HasFatalFailure()) return;
    auto* p2_opts = reinterpret_cast<std::uint8_t*>(g_p2_options);
    struct Side {
        std::uint8_t *record, *options, *parts;
        Routine ship_glows[4], option_glows[4];
    };
    const Side sides[2] = {
        {p1(), opts(), reinterpret_cast<std::uint8_t*>(g_p1_laser_entities),
         {p1_laser_ship_glow_a, p1_laser_ship_glow_b, p1_laser_ship_glow_strong, p1_laser_ship_glow_hyper},
         {p1_laser_option_glow_a, p1_laser_option_glow_b, p1_laser_option_glow_strong, p1_laser_option_glow_hyper}},
        {reinterpret_cast<std::uint8_t*>(g_player2), p2_opts, reinterpret_cast<std::uint8_t*>(g_p2_laser_entities),
         {p2_laser_ship_glow_a, p2_laser_ship_glow_b, p2_laser_ship_glow_strong, p2_laser_ship_glow_hyper},
         {p2_laser_option_glow_a, p2_laser_option_glow_b, p2_laser_option_glow_strong, p2_laser_option_glow_hyper}},
    };
    // The two sides far apart on both axes.
    w_set(p1(), pr::pos_long, 0x1000);
    w_set(p1(), pr::pos_short, 0x0E00);
    w_set(sides[1].record, pr::pos_long, 0x2400);
    w_set(sides[1].record, pr::pos_short, 0x2A00);
    w_set(opts(), os::pos_long, 0x1A00);
    w_set(opts(), os::pos_short, 0x0E00);
    w_set(p2_opts, os::pos_long, 0x2E00);
    w_set(p2_opts, os::pos_short, 0x2A00);
    for (std::size_t side = 0; side < 2; ++side) {
        const Side& s = sides[side];
        std::uint8_t* const ship_glow = s.parts + LASER_SHIP_GLOW_SLOT * LASER_PART_BYTES;
        std::uint8_t* const option_glow = s.parts + LASER_OPTION_GLOW_SLOT * LASER_PART_BYTES;
        for (std::size_t kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(testing::Message() << "player " << side + 1 << " kind " << kind);
            w_set(ship_glow, lp::pos_long, 0);
            w_set(ship_glow, lp::pos_short, 0);
            reg_a6 = ship_glow;
            s.ship_glows[kind]();
            EXPECT_EQ(w(ship_glow, lp::pos_long), w(s.record, pr::pos_long));
            EXPECT_EQ(w(ship_glow, lp::pos_short), w(s.record, pr::pos_short));
            w_set(option_glow, lp::pos_long, 0);
            w_set(option_glow, lp::pos_short, 0);
            reg_a6 = option_glow;
            s.option_glows[kind]();
            EXPECT_EQ(w(option_glow, lp::pos_long), w(s.options, os::pos_long));
            EXPECT_EQ(w(option_glow, lp::pos_short), w(s.options, os::pos_short));
        }
    }
}

// A beam's impact starts 0x200 beyond the stop position, on the segment's short axis and in its
// palette, at the first frame offset 30 of the impact list of its laser kind: a for ship type 0 and
// b for ship type 2 in style 2, strong for styles 4 and 6, hyper in a hyper, at every laser power.
TEST_F(Lasers, AnImpactShowsTheFramesOfItsLaserKind) {
    struct Case {
        std::uint16_t type, style;
        bool hyper;
        std::size_t list;
    };
    const Case cases[] = {{0, 2, false, 0}, {2, 2, false, 1}, {0, 4, false, 2}, {2, 6, false, 2}, {2, 2, true, 3}};
    start_game(0, 2);
    std::uint8_t segment[LASER_PART_BYTES] = {};
    w_set(segment, lp::pos_short, 0x1E40);
    w_set(segment, lp::colour, 0x0305);
    for (const Case& c : cases) {
        for (std::uint16_t power = 0; power <= 8; power += 2) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << (c.hyper ? " hyper" : "")
                                            << " power " << power);
            w_set(p1(), pr::ship_type, c.type);
            w_set(p1(), pr::power_style, c.style);
            w_set(p1(), pr::laser_power, power);
            w_set(p1(), pr::flags, c.hyper ? PLAYER_IN_PLAY | PLAYER_HYPER : PLAYER_IN_PLAY);
            std::fill_n(impact(), LASER_IMPACT_BYTES, std::uint8_t{0});
            reg_a0 = impact();
            reg_a6 = segment;
            reg_a5 = p1();
            reg_d1 = 0x3000;
            laser_impact_start();
            EXPECT_EQ(w(impact(), li::flags), 0x8000);
            EXPECT_EQ(w(impact(), li::pos_long), 0x3200);
            EXPECT_EQ(w(impact(), li::pos_short), 0x1E40);
            EXPECT_EQ(w(impact(), li::colour), 0x05);
            EXPECT_EQ(w(impact(), li::frame), 30);
            EXPECT_EQ(w(impact(), li::restart), 30);
            EXPECT_EQ(pc_arcade_address_decode(arcade_long_read(impact(), li::frames)), laser_impact_frames[c.list].data());
        }
    }
}

// The ship glow's sprite by laser kind: offsets (-2048, -1280) and size 0x0828 for kinds a and b,
// (-2560, -1792) and 0x0A38 for strong (styles 4 and 6), (-4608, -2560) and 0x0E50 in a hyper.
TEST_F(Lasers, TheShipGlowIsSizedByTheLaserKind) {
    struct Case {
        std::uint16_t type, style;
        bool hyper;
        std::int16_t along, across;
        std::uint16_t size;
    };
    const Case cases[] = {
        {0, 2, false, -2048, -1280, 0x0828}, {2, 2, false, -2048, -1280, 0x0828}, {0, 4, false, -2560, -1792, 0x0A38},
        {2, 6, false, -2560, -1792, 0x0A38}, {0, 2, true, -4608, -2560, 0x0E50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << (c.hyper ? " hyper" : ""));
        start_formed(c.type, c.style);
        if (c.hyper) w_set(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
        frames(10, SHOT);
        hold_until_merged();
        hold_until_laser();
        const std::uint8_t* glow = part(LASER_SHIP_GLOW_SLOT);
        ASSERT_NE(w(glow, lp::flags) & 0x8000, 0);
        EXPECT_EQ(w(glow, lp::flags) & 0x1F, c.hyper ? 18 : c.style == 2 ? (c.type == 0 ? 3 : 8) : 13);
        EXPECT_EQ(static_cast<std::int16_t>(w(glow, lp::offset_long)), c.along);
        EXPECT_EQ(static_cast<std::int16_t>(w(glow, lp::offset_short)), c.across);
        EXPECT_EQ(w(glow, lp::size), c.size);
        task_reset_all();
    }
}

// The front's sprite grows with the laser power: offsets (-2048, -1024) and size 0x0820 at powers 0
// and 2, (-2560, -1536) and 0x0A30 at 4 and 6, (-3072, -2048) and 0x0C40 at 8, for every kind but
// hyper (front kinds 1, 6 and 11 for a, b and strong); in a hyper (kind 16) (-2560, -2304) and
// 0x0A48 at every power.
TEST_F(Lasers, TheFrontsSpriteGrowsWithTheLaserPower) {
    struct Case {
        std::uint16_t type, style, power;
        bool hyper;
        std::uint16_t kind;
        std::int16_t along, across;
        std::uint16_t size;
    };
    const Case cases[] = {
        {0, 2, 0, false, 1, -2048, -1024, 0x0820},  {0, 2, 2, false, 1, -2048, -1024, 0x0820},
        {0, 2, 4, false, 1, -2560, -1536, 0x0A30},  {0, 2, 6, false, 1, -2560, -1536, 0x0A30},
        {0, 2, 8, false, 1, -3072, -2048, 0x0C40},  {2, 2, 8, false, 6, -3072, -2048, 0x0C40},
        {0, 4, 8, false, 11, -3072, -2048, 0x0C40}, {2, 4, 8, false, 11, -3072, -2048, 0x0C40},
        {2, 6, 0, false, 11, -2048, -1024, 0x0820}, {0, 2, 0, true, 16, -2560, -2304, 0x0A48},
        {2, 4, 8, true, 16, -2560, -2304, 0x0A48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << " power " << c.power
                                        << (c.hyper ? " hyper" : ""));
        start_formed(c.type, c.style);
        w_set(p1(), pr::laser_power, c.power);
        if (c.hyper) w_set(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
        frames(10, SHOT);
        hold_until_merged();
        hold_until_laser();
        frame(SHOT);  // the first growing frame makes the front
        const std::uint8_t* front = part(LASER_FRONT_SLOT);
        ASSERT_NE(w(front, lp::flags) & 0x8000, 0);
        EXPECT_EQ(w(front, lp::flags) & 0x1F, c.kind);
        EXPECT_EQ(static_cast<std::int16_t>(w(front, lp::offset_long)), c.along);
        EXPECT_EQ(static_cast<std::int16_t>(w(front, lp::offset_short)), c.across);
        EXPECT_EQ(w(front, lp::size), c.size);
        task_reset_all();
    }
}

// The front of a beam that runs (one side in play) throws sparks every 6, 5, 4, 3 and 2 frames at
// laser power 0, 2, 4, 6 and 8: its spark counter starts at the reload (5 down to 1), runs down to
// 0, sparks and is reloaded.
TEST_F(Lasers, TheFrontThrowsSparksAtItsPowersPace) {
    for (std::uint16_t power = 0; power <= 8; power += 2) {
        SCOPED_TRACE(testing::Message() << "power " << power);
        start_formed(0, 2);
        w_set(p1(), pr::laser_power, power);
        frames(10, SHOT);
        hold_until_merged();
        hold_until_laser();
        frame(SHOT);  // the first growing frame makes the front
        std::uint8_t* const front = part(LASER_FRONT_SLOT);
        ASSERT_EQ(w(front, lp::flags) & 0x1F, 1);
        std::vector<int> sparks;
        for (int i = 0; i < 16; ++i) {
            w_set(front, lp::pos_long, 0x2000);  // kept short of the far edge
            sparks_clear();
            reg_a6 = front;
            p1_laser_front_a();
            if (g_spark_count != 0) sparks.push_back(i);
        }
        ASSERT_GE(sparks.size(), 2u);
        // The counter starts at the reload: one step in the front's first frame, the rest here.
        EXPECT_EQ(sparks[0], 4 - power / 2) << "the first sparks";
        for (std::size_t k = 1; k < sparks.size(); ++k) EXPECT_EQ(sparks[k] - sparks[k - 1], 6 - power / 2) << k;
        task_reset_all();
    }
}

// A live impact throws hit sparks only while one side plays: player 1's on odd frames, player 2's
// on even frames, and none while the side's laser bomb runs.
TEST_F(Lasers, AnImpactThrowsSparksOnlyWhenOneSidePlays) {
    struct Case {
        const char* name;
        int side;
        std::uint16_t one_side, frame_mod2, laser_bomb;
        bool sparks;
    };
    const Case cases[] = {
        {"player 1, odd frame", 0, 1, 1, 0, true},     {"player 1, even frame", 0, 1, 0, 0, false},
        {"player 1, both sides", 0, 0, 1, 0, false},   {"player 1, laser bomb", 0, 1, 1, 1, false},
        {"player 2, even frame", 1, 1, 0, 0, true},    {"player 2, odd frame", 1, 1, 1, 0, false},
        {"player 2, both sides", 1, 0, 0, 0, false},
    };
    start_game(0, 2);
    std::uint8_t segment[LASER_PART_BYTES] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t* const own = c.side == 0 ? impact() : reinterpret_cast<std::uint8_t*>(D_0029D710);
        std::fill_n(impact(), LASER_IMPACT_BYTES, std::uint8_t{0});
        std::fill_n(reinterpret_cast<std::uint8_t*>(D_0029D710), LASER_IMPACT_BYTES, std::uint8_t{0});
        reg_a0 = own;
        reg_a6 = segment;
        reg_a5 = p1();
        reg_d1 = 0x3000;
        laser_impact_start();
        g_two_player_game = c.one_side;
        g_frame_mod2 = c.frame_mod2;
        (c.side == 0 ? g_p1_laser_bomb_active : g_p2_laser_bomb_active) = c.laser_bomb;
        sparks_clear();
        laser_impacts_update();
        EXPECT_EQ(g_spark_count != 0, c.sparks);
        g_p1_laser_bomb_active = g_p2_laser_bomb_active = 0;
    }
    g_two_player_game = 1;
    std::fill_n(reinterpret_cast<std::uint8_t*>(D_0029D710), LASER_IMPACT_BYTES, std::uint8_t{0});
}

TEST_F(Lasers, GlowsFollowTheirRules) {
    start_game(0, 2);
    for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
    frames(10, SHOT);
    hold_until_merged();
    hold_until_laser();
    std::uint8_t* ship_glow = part(LASER_SHIP_GLOW_SLOT);
    std::uint8_t* option_glow = part(LASER_OPTION_GLOW_SLOT);
    // The ship glow animates on player 1's even frames only: 20, 16, ... 0, 20.
    std::vector<std::uint16_t> offsets;
    for (int i = 0; i < 8; ++i) {
        frame(SHOT);
        offsets.push_back(w(ship_glow, lp::frame));
        EXPECT_EQ(w(ship_glow, lp::pos_long), w(p1(), pr::pos_long));
    }
    std::vector<std::uint16_t> changes;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] != offsets[i - 1]) changes.push_back(offsets[i]);
    EXPECT_EQ(changes.size(), 3u) << "half rate";
    // Six frames, 20 down to 0, then 20 again.
    for (int i = 0; i < 24; ++i) {
        frame(SHOT);
        if (w(ship_glow, lp::frame) != changes.back()) changes.push_back(w(ship_glow, lp::frame));
    }
    ASSERT_GE(changes.size(), 14u);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_EQ(changes[i], changes[i - 1] == 0 ? 20 : changes[i - 1] - 4) << i;
    // The option glow: the power's frame set, restarted when the power changes.
    EXPECT_EQ(w(option_glow, lp::glow_link), 0);
    const auto set_of = [](std::uint16_t power) {
        return arcade_long_read(laser_option_glow_frame_sets[0][power / 2].data(), 0);
    };
    EXPECT_EQ(arcade_long_read(option_glow, lp::glow_frames), set_of(0));
    w_set(p1(), pr::laser_power, 4);
    frame(SHOT);
    EXPECT_EQ(w(option_glow, lp::glow_link), 4);
    EXPECT_EQ(arcade_long_read(option_glow, lp::glow_frames), set_of(4));
    EXPECT_EQ(w(option_glow, lp::frame), 4) << "restarted at 8 and shown once";
    EXPECT_EQ(w(option_glow, lp::pos_long), w(opts(), os::pos_long));
    // The frame delay word +34 holds the reload 1 in its low byte and the counter in its high byte:
    // each frame of the set stays two frames (8, 4, 0, 8 ...).
    EXPECT_EQ(b(option_glow, lp::control), 1) << "the reload";
    std::vector<std::uint16_t> glow_offsets;
    for (int i = 0; i < 6; ++i) {
        frame(SHOT);
        glow_offsets.push_back(w(option_glow, lp::frame));
    }
    EXPECT_EQ(glow_offsets, (std::vector<std::uint16_t>{4, 0, 0, 8, 8, 4}));
}

// A part kind past the 20 of the routine tables is a program fault, not a jump through nothing.
TEST(LasersDeathTest, APartKindPastTheTableStopsWithItsFault) {
    EXPECT_DEATH(
        {
            g_player1[0] = PLAYER_IN_PLAY;
            g_p1_laser_entities[0] = 0x8000 | LASER_PART_KINDS;
            player_lasers_update();
        },
        "Laser part kind past its table: 20");
}

}  // namespace lasers_test_cases
