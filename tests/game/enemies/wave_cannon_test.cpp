// Scenarios of the stage-4 wave cannon (its modes by position, the slide out of the housing, the
// beam, the kill) and of the tachyon particles it draws in while it charges.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/stage4_installations.hpp"
#include "game/enemies/wave_cannon.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace wave_cannon_test_cases {

using test_support::EnemyScenario;
using test_support::started_blast_rows;

constexpr std::uint8_t WAVE_CANNON = 159, PARTICLE = 164;

void prepare(EnemyScenario& s) {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(D_00263B80.data(), WAVE_CANNON_ANIMS_AT + 10) ==
        arcade_long_get(slot_placeholder(WAVE_CANNON_ANIMS_AT + 10)))
        pointer_tables_init();
    bullets_clear();
    explosions_clear();
    rng_cursor = 0;
    s.stage(3);
    s.player1(0x0400, 0x1C00);
}

// Placed above the field, coming down the field for 190 frames (to about 0x3E00, where the beam
// has come on) and standing there.
std::uint16_t falling(EnemyScenario& s) { return s.path({0xB8, 0x00, 0x24, 0x00, 0xC0, 16, 0x20, 190, 0x40, 0}); }

std::uint16_t mode(EnemyScenario& s) { return arcade_word_read(s.slot(), 24); }
std::int16_t sound_timer(EnemyScenario& s) { return static_cast<std::int16_t>(arcade_word_read(s.slot(), 56)); }

int live_of_kind(std::uint8_t kind) {
    int n = 0;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
        n += g_enemy_slots[i].in_use != 0 && arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) == kind ? 1 : 0;
    return n;
}

struct Switch {
    int frame;
    std::uint16_t mode;
    std::int16_t y, y_before;
};

// Runs until the beam is on (at most `frames`), noting each change of mode with the body's long
// position after that frame and after the frame before.
std::vector<Switch> run_to_beam(EnemyScenario& s, int frames) {
    std::vector<Switch> switches;
    std::uint16_t last = 0;
    std::int16_t y_before = 0;
    for (int f = 0; f < frames && last != 5; ++f) {
        s.run(1);
        if (s.slot() == nullptr || s.removal_frame() != 0) break;
        const std::uint16_t m = mode(s);
        if (m != last) switches.push_back({s.frame(), m, s.entity(0)->y, y_before});
        last = m;
        y_before = s.entity(0)->y;
    }
    return switches;
}

// Runs the cannon on until its beam is on.
void run_until_beam(EnemyScenario& s) {
    (void)run_to_beam(s, 1200);
    ASSERT_EQ(mode(s), 5);
}

// Runs it on until its beam is on and its protection has run out.
void run_past_protection(EnemyScenario& s) {
    ASSERT_NO_FATAL_FAILURE(run_until_beam(s));
    s.run(arcade_word_read(s.slot(), 50));
    ASSERT_EQ(arcade_word_read(s.slot(), 50), 0);
}

// Kills the cannon once its beam is on and its protection has run out.
void kill_after_beam(EnemyScenario& s) {
    ASSERT_NO_FATAL_FAILURE(run_past_protection(s));
    s.damage(s.frame() + 1, 0, 0x7900).run(1);
    ASSERT_EQ(s.entity(0)->flags, 0x8080);
}

TEST(WaveCannon, ModesFollowTheLongPositionUpToTheBeam) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    const std::vector<Switch> switches = run_to_beam(s, 1200);
    ASSERT_EQ(switches.size(), 5u);
    constexpr std::uint16_t limits[4] = {0x7000, 0x5000, 0x4600, 0x4000};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(switches[i].mode, i + 1);
        EXPECT_LE(static_cast<std::uint16_t>(switches[i].y), limits[i]);
        EXPECT_GT(static_cast<std::uint16_t>(switches[i].y_before), limits[i]);
    }
    EXPECT_EQ(switches[4].mode, 5);
    const EnemyEntity& beam = *s.entity(1);
    EXPECT_EQ(beam.flags, 0xA001) << "the beam hits ships on contact";
    EXPECT_EQ(arcade_long_get(ArcadeLong{beam.sprite[0], beam.sprite[1]}), 0x1DE7u) << "0x1DE6 brought it on";
    EXPECT_EQ(sound_timer(s), 63);
    bool fired = false;
    for (const SoundCommand& c : s.sounds().back()) fired = fired || c.a == 35;
    EXPECT_TRUE(fired) << "the beam shot sound";
    // Shots on the beam are dropped: no hit points lost, no flash, no score.
    const std::int16_t body_hp = s.entity(0)->hp;
    s.damage(s.frame() + 1, 1, 0x0100).run(1);
    EXPECT_EQ(s.entity(1)->hp, 0x7FFF);
    EXPECT_EQ(s.entity(1)->flags, 0xA001);
    EXPECT_EQ(s.entity(0)->hp, body_hp);
    s.run(62);
    EXPECT_EQ(sound_timer(s), 0);
    s.run(1);
    EXPECT_EQ(sound_timer(s), -1) << "the beam's loop sound plays from here";
    s.run(5);
    EXPECT_EQ(sound_timer(s), -1);
}

TEST(WaveCannon, SlidesOutOfItsHousingBeforeItCanBeHitAndParticlesStreamWhileCharging) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    int charge_start = 0, hittable_at = 0, most_particles = 0;
    s.run(1);
    for (int f = 2; f <= 900 && hittable_at == 0; ++f) {
        s.run(1);
        if (charge_start == 0 && mode(s) == 2) charge_start = f;
        if (hittable_at == 0 && (s.entity(0)->flags & ENTITY_HITTABLE) != 0) hittable_at = f;
        if (mode(s) == 2) most_particles = std::max(most_particles, live_of_kind(PARTICLE));
        if (charge_start != 0 && hittable_at == 0) {
            EXPECT_EQ(s.entity(0)->flags, 0x8000) << f;
            EXPECT_EQ(s.entity(2)->flags, 0x8000) << f;
        }
    }
    ASSERT_NE(charge_start, 0);
    EXPECT_EQ(hittable_at - charge_start, 65) << "0x1040 in steps of 0x40, then back by one";
    EXPECT_EQ(arcade_word_read(s.slot(), 42), 0x1000);
    EXPECT_EQ(s.entity(2)->flags, 0xA000) << "the second box too";
    EXPECT_GE(most_particles, 4) << "one particle requested a frame, each lives 10 to 16 frames";
    EXPECT_LE(most_particles, 17);
}

TEST(WaveCannon, WithoutBulletsTheEmitterStandsAndTheBeamNeverComes) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    g_no_enemy_bullets = 1;
    int most_particles = 0;
    for (int f = 0; f < 400; ++f) {
        s.run(1);
        most_particles = std::max(most_particles, live_of_kind(PARTICLE));
    }
    g_no_enemy_bullets = 0;
    EXPECT_EQ(mode(s), 4);
    EXPECT_EQ(s.entity(1)->flags, 0x8000);
    EXPECT_EQ(s.entity(1)->sprite[1], 0) << "the emitter never got a frame";
    EXPECT_GT(most_particles, 0);
}

TEST(WaveCannon, ProtectedThenKilledItSwitchesTheBeamOffBlowsUpAndLeavesItsWreck) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    ASSERT_NO_FATAL_FAILURE(run_until_beam(s));
    ASSERT_GT(arcade_word_read(s.slot(), 50), 0) << "still protected";
    const int now = s.frame();
    s.damage(now + 1, 2, 0x7900).run(1);
    EXPECT_EQ(s.entity(0)->flags & 0x80, 0) << "protection refills the hit points";
    EXPECT_EQ(s.entity(0)->hp, s.entity(2)->hp) << "both boxes keep the lower";
    const int left = arcade_word_read(s.slot(), 50);
    s.run(left);
    // Below every threshold of the damage list: its boot links name sequences that start nothing.
    EXPECT_EQ(arcade_long_read(D_00263B80.data(), WAVE_CANNON_ANIMS_AT + 10), pc_arcade_address_encode(D_0028C0C8.data()));
    EXPECT_EQ(arcade_long_read(D_00263B80.data(), WAVE_CANNON_ANIMS_AT + 52),
              pc_arcade_address_encode(large_tank_entities_at_47.data()));
    s.damage(s.frame() + 1, 0, 0x6000).run(2);
    EXPECT_EQ(s.entity(0)->hp, 0x1800);
    EXPECT_EQ(g_enemy_anims.count, 0);
    s.damage(s.frame() + 1, 2, 0x7900).run(1);
    ASSERT_EQ(s.entity(0)->flags, 0x8080);
    EXPECT_EQ(s.entity(1)->flags, 0x8000) << "the beam is off";
    EXPECT_EQ(s.entity(2)->flags, 0x8000);
    EXPECT_EQ(arcade_word_read(s.slot(), 58), 0x10) << "player 1's credit kept for the cancels";
    s.run(223);
    EXPECT_EQ(arcade_word_read(s.slot(), 44), 1);
    s.run(1);
    EXPECT_EQ(started_blast_rows().size(), 22u) << "two clusters of eleven on a cleared pool";
    s.run(41);
    EXPECT_NE(s.entity(0)->sprite[1], 0x1DD3);
    // Palette 19 filled with a colour the wreck's table does not hold, to see the wreck's load.
    ASSERT_NE(std::count(stage4_wave_cannon_table.begin(), stage4_wave_cannon_table.end(), ArcadeColor{0x5A5A}), 32);
    std::fill_n(g_palette_bank_b + 19 * PALETTE_COLORS, PALETTE_COLORS, ArcadeColor{0x5A5A});
    s.run(1);
    EXPECT_EQ(s.entity(0)->sprite[1], 0x1DD3) << "the wreck";
    EXPECT_TRUE(std::equal(stage4_wave_cannon_table.begin(), stage4_wave_cannon_table.end(),
                           g_palette_bank_b + 19 * PALETTE_COLORS))
        << "the wreck's table in palette 19";
}

// The body's colour byte frame by frame once it can be hit: 0x13, a hit on either box flips it by
// 0x0C (to 0x1F), and at 0x1DFF hit points or fewer it shows 0x19 on the frames the damage blink
// counter is 0, where a hit turns it to 0x1F (0x19 XOR 0x0C would be 0x15).
TEST(WaveCannon, ItsColourFlashesOnHitsAndBlinksWhenLow) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    ASSERT_NO_FATAL_FAILURE(run_past_protection(s));
    struct Step {
        const char* what;
        std::size_t box;         // entity hit before the frame, 3 for none
        std::int16_t damage;     // hit points it loses
        std::int16_t hp_before;  // E0's hit points set before the frame (0: left as they are)
        std::uint16_t blink;     // g_damage_blink_counter during the frame
        std::uint8_t colour;
    };
    const Step steps[] = {
        {"no hit", 3, 0, 0, 0, 0x13},
        {"a hit on the body", 0, 0x0100, 0, 2, 0x1F},
        {"no hit after it", 3, 0, 0, 2, 0x13},
        {"a hit on the second box", 2, 0x0100, 0, 2, 0x1F},
        {"at 0x1E00, blink 0", 3, 0, 0x1E00, 0, 0x13},
        {"at 0x1DFF, blink 0", 3, 0, 0x1DFF, 0, 0x19},
        {"at 0x1DFF, blink 2", 3, 0, 0x1DFF, 2, 0x13},
        {"at 0x1DFF, blink 0 again", 3, 0, 0x1DFF, 0, 0x19},
        {"a hit while damaged", 0, 0x0100, 0, 0, 0x1F},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (st.hp_before != 0) s.entity(0)->hp = s.entity(2)->hp = st.hp_before;
        if (st.box != 3) s.damage(s.frame() + 1, st.box, st.damage);
        g_damage_blink_counter = st.blink;
        s.run(1);
        EXPECT_EQ(static_cast<std::uint8_t>(s.entity(0)->colour), st.colour);
    }
    g_damage_blink_counter = 0;
    EXPECT_EQ(s.entity(0)->flags & 0x80, 0) << "still standing";
}

// A cannon standing at (0x7C00, 0x0800): the emitter sits 0x2400 below it along the long axis,
// (0x5800, 0x0800), with its hit points kept at 0x7FFF; the second box lies on the body.
TEST(WaveCannon, TheEmitterStandsBelowTheBodyAndTheSecondBoxOnIt) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, s.path({0x7C, 0x00, 0x08, 0x00, 0x40, 0}), 0x81);
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        s.run(1);
        EXPECT_EQ(s.entity(0)->y, 0x7C00);
        EXPECT_EQ(s.entity(1)->y, 0x5800);
        EXPECT_EQ(s.entity(1)->x, 0x0800);
        EXPECT_EQ(s.entity(1)->hp, 0x7FFF);
        EXPECT_EQ(s.entity(2)->y, 0x7C00);
        EXPECT_EQ(s.entity(2)->x, 0x0800);
    }
}

// The kill's double blast: on the frame the 224 destruction frames run out, two clusters of
// eleven at the body's long position, short 0x0D80 either side of it, and both pads shake
// (power 180 for 100 frames).
TEST(WaveCannon, TheDoubleBlastStandsEitherSideOfTheBodyAndShakesBothPads) {
    EnemyScenario s;
    prepare(s);
    s.player2(0x0400, 0x2400);
    s.place(WAVE_CANNON, falling(s), 0x81);
    ASSERT_NO_FATAL_FAILURE(kill_after_beam(s));
    s.run(223);
    ASSERT_EQ(arcade_word_read(s.slot(), 44), 1);
    const std::int16_t y = s.entity(0)->y, x = s.entity(0)->x;
    const std::uint8_t vib_enabled = g_pad_vib_enabled;
    g_pad_vib_enabled = 1;
    g_pad_vib_power_p1 = g_pad_vib_timer_p1 = g_pad_vib_power_p2 = g_pad_vib_timer_p2 = 0;
    s.run(1);
    g_pad_vib_enabled = vib_enabled;
    EXPECT_EQ(s.entity(0)->y, y);
    EXPECT_EQ(s.entity(0)->x, x) << "put back after the blasts";
    for (std::size_t i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_explosions[i].y, y);
        EXPECT_EQ(g_explosions[i].x, static_cast<std::int16_t>(i < 11 ? x - 0x0D80 : x + 0x0D80));
    }
    EXPECT_EQ(started_blast_rows().size(), 22u) << "the two clusters and no more";
    EXPECT_EQ(g_pad_vib_power_p1, 180);
    EXPECT_EQ(g_pad_vib_timer_p1, 100);
    EXPECT_EQ(g_pad_vib_power_p2, 180);
    EXPECT_EQ(g_pad_vib_timer_p2, 100);
    g_pad_vib_power_p1 = g_pad_vib_timer_p1 = g_pad_vib_power_p2 = g_pad_vib_timer_p2 = 0;
    g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
}

// A fade has brought a colour to its target when each component equals the target's; a fade steps
// over level 16 (15 goes to 17 and back), so a target level of 16 is held as 15 or 17.
bool arrived_from_black(std::uint16_t target, std::uint16_t colour) {
    for (int shift = 0; shift <= 10; shift += 5) {
        const unsigned t = (target >> shift) & 31u, c = (colour >> shift) & 31u;
        if (c != t && !(t == 16 && (c == 15 || c == 17))) return false;
    }
    return true;
}

ArcadeColor* bank_b_palette(std::size_t p) { return g_palette_bank_b + p * PALETTE_COLORS; }
unsigned component(ArcadeColor c, unsigned shift) { return (c >> shift) & 31u; }

// The cannon's start loads its three tables into palettes 19, 20 and 21.
struct CannonPalette {
    std::size_t palette;
    const std::array<std::uint16_t, 32>* table;
};
const CannonPalette cannon_palettes[] = {
    {19, &D_002618B0}, {20, &stage4_wave_cannon_start_table_2}, {21, &stage4_wave_cannon_start_table}};

// The three tables differ, so each palette shows which one it holds.
void expect_cannon_tables_differ() {
    ASSERT_NE(D_002618B0, stage4_wave_cannon_start_table_2);
    ASSERT_NE(D_002618B0, stage4_wave_cannon_start_table);
    ASSERT_NE(stage4_wave_cannon_start_table_2, stage4_wave_cannon_start_table);
}

// The brightest component of palette 19's table (its colour and the component's shift), which the
// fades below are followed by; above 16, the level a fade toward black steps over.
struct Followed {
    std::size_t index;
    unsigned shift, level;
};
Followed brightest_of_palette_19() {
    Followed f{0, 0, 0};
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
        for (unsigned shift = 0; shift <= 10; shift += 5)
            if (component(D_002618B0[i], shift) > f.level) f = {i, shift, component(D_002618B0[i], shift)};
    EXPECT_GT(f.level, 16u) << "a component above level 16 to follow";
    return f;
}
unsigned followed_level(const Followed& f) { return component(bank_b_palette(19)[f.index], f.shift); }
// A unit move down: 17 goes to 15, 16 is never taken.
unsigned one_down(unsigned level) { return level == 17 ? 15 : level == 0 ? 0 : level - 1; }

// Runs `frames` frames, each with the fades' step after it, as the frame loop runs them.
void run_with_fades(EnemyScenario& s, int frames) {
    for (int f = 0; f < frames; ++f) {
        s.run(1);
        fades_update();
    }
}

// Palettes 19 to 21 hold the cannon's three tables (a fade that brought them back may end a level
// off at 16); a failure names the first colour that differs.
testing::AssertionResult at_cannon_palettes() {
    for (const CannonPalette& p : cannon_palettes) {
        for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
            const ArcadeColor seen = bank_b_palette(p.palette)[i], table = (*p.table)[i];
            if (!arrived_from_black(table, seen))
                return testing::AssertionFailure() << "palette " << p.palette << " colour " << i << ": 0x" << std::hex
                                                   << seen << ", the table's 0x" << table;
        }
    }
    return testing::AssertionSuccess() << "at the cannon's palettes";
}

// The cannon's start loads its three tables into palettes 19 to 21; the charge's fade-out takes
// them toward black a level a frame, and the fade-in when it is charged brings them back to its
// palettes in 32 frames.
TEST(WaveCannon, ItsPalettesShowAndTheChargeFadesThemOutAndBackIn) {
    ASSERT_NO_FATAL_FAILURE(expect_cannon_tables_differ());
    const Followed followed = brightest_of_palette_19();
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    s.run(1);
    for (const CannonPalette& p : cannon_palettes)
        EXPECT_TRUE(std::equal(p.table->begin(), p.table->end(), bank_b_palette(p.palette)))
            << "palette " << p.palette << " loaded at the start";

    // Frame by frame with the fades' step.
    int charging = 0, charged = 0;
    std::vector<unsigned> levels;  // the followed component of palette 19 from the charge on
    for (int f = 0; f < 1200 && (charged == 0 || s.frame() < charged + 40); ++f) {
        run_with_fades(s, 1);
        if (charging == 0 && mode(s) == 2) charging = s.frame();
        if (charged == 0 && mode(s) == 4) charged = s.frame();
        if (charging != 0) levels.push_back(followed_level(followed));
        if (charged != 0 && s.frame() == charged + 16) {
            EXPECT_FALSE(at_cannon_palettes()) << "on its way back";
        }
    }
    ASSERT_NE(charging, 0);
    ASSERT_NE(charged, 0);
    const std::size_t charge_frames = static_cast<std::size_t>(charged - charging);
    ASSERT_GT(charge_frames, 2u);
    // Darker each frame while charging: the followed component falls a level a frame from the
    // charge's first frame on.
    unsigned expected = followed.level;
    for (std::size_t i = 0; i < charge_frames; ++i) {
        expected = one_down(expected);
        EXPECT_EQ(levels[i], expected) << "charge frame " << i;
    }
    EXPECT_TRUE(at_cannon_palettes()) << "back at its palettes 32 frames after the charge";
}

// Requests a tachyon particle whose owner stands at (0x3000, 0x2000), with its start word 0x0800;
// it starts with the next frame.
void request_particle(EnemyScenario& s) {
    static EnemyEntity owner{};
    owner.y = 0x3000;
    owner.x = 0x2000;
    s.request(PARTICLE, -1);
    arcade_long_write(reg_a0, 36, pc_arcade_address_encode(&owner));
    arcade_word_write(reg_a0, 40, 0x0800);
}

// From cursor 0 (entries 2 (0), 3 (233 AND 0x7F = 105), 4 (set 2), 5 (2)) the particle starts at
// 0x09E2, ends at 0x09E8, with speed 112 - 4 = 108 after its first frame and direction 105 + 64.
TEST(TachyonParticle, RunsOutOnItsFramesAndStandsStillWhileEnemiesAreStopped) {
    EnemyScenario s;
    prepare(s);
    request_particle(s);
    rng_cursor = 0;
    s.run(1);
    ASSERT_NE(s.slot(), nullptr);
    const std::uint32_t end = arcade_long_read(s.slot(), 22);
    const std::uint32_t first = arcade_long_get(ArcadeLong{s.entity(0)->sprite[0], s.entity(0)->sprite[1]});
    EXPECT_EQ(end, 0x09E8u);
    EXPECT_EQ(first, 0x09E2u);
    const std::uint8_t speed = arcade_byte_read(s.entity(0), ENTITY_SPEED);
    EXPECT_EQ(speed, 108);
    EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_DIRECTION), 169);
    const EnemyEntity before = *s.entity(0);
    g_enemies_stopped = 1;
    s.run(1);
    EXPECT_EQ(s.entity(0)->y, before.y);
    EXPECT_EQ(s.entity(0)->x, before.x);
    EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_SPEED), speed) << "stopped: no slowing";
    s.run(40);
    g_enemies_stopped = 0;
    const int steps = static_cast<int>(end - first);
    EXPECT_EQ(s.removal_frame(), 2 * steps) << "a frame step every second frame";
}


TEST(TachyonParticle, APlacedParticleWithoutAnOwnerLeavesAtOnce) {
    EnemyScenario s;
    prepare(s);
    s.place(PARTICLE, s.path({0x40, 0x00, 0x20, 0x00, 0x40, 0})).run(2);
    EXPECT_NE(s.removal_frame(), 0);
    EXPECT_LE(s.removal_frame(), 2);
}

// The cover of a wave cannon standing at (0x7C00, 0x0800), still waiting (mode 0), with its slide
// +30 set: the drawn pixel words (long high, short low), or 0 when the cover is not drawn.
std::uint32_t cover_words(std::uint16_t slide) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, s.path({0x7C, 0x00, 0x08, 0x00, 0x40, 0}), 0x81).run(1);
    EXPECT_EQ(mode(s), 0);
    EXPECT_EQ(s.entity(0)->y, 0x7C00);
    EXPECT_EQ(s.entity(0)->x, 0x0800);
    arcade_word_write(s.slot(), 30, slide);
    sprite_lists_reset();
    s.run(1);
    for (const test_support::Drawn& d : test_support::queued(SpriteCategory::layer1))
        if (d.code == 0x1DD4) return (static_cast<std::uint32_t>(d.at_long) << 16) | d.at_short;
    return 0;
}
std::uint32_t cover_at_rest() { return cover_words(0); }
std::uint32_t cover_slid() { return cover_words(0x0400); }

// The cover is drawn at the position less (0x4800 + slide, 0x0C00) in one 32-bit subtraction: the
// short half's borrow takes one unit off the long half, which a sum axis by axis would not.
TEST(WaveCannonPairSums, TheCoverIsDrawnAtThePositionLessItsOffsetAsOneLong) {
    struct Case {
        const char* what;
        std::uint32_t (*observe)();
        std::uint32_t expected;
    };
    const Case cases[] = {
        // 0x7C000800 - 0x48000C00 = 0x33FFFC00: pixel long 0x33FF >> 6 = 0xCF, short 0xFC00 >> 6 = 0x3F0
        // (10 bits).
        {"cover at rest", cover_at_rest, 0x80CF83F0},
        // 0x7C000800 - 0x4C000C00 (0x4800 + 0x0400) = 0x2FFFFC00: pixel long 0x2FFF >> 6 = 0xBF.
        {"cover slid 0x0400", cover_slid, 0x80BF83F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.observe(), c.expected);
    }
}

// After the kill a random explosion comes on every fourth frame (period 3, countdown 3), on
// destroyed frames 4, 8, ... 220: 55 before the double blast. With the cursor at 0 before the
// fourth frame, the first draws: entry 1 (16) the medium sound, entry 2 (118 AND 7 = 6) the kind
// 0x0A, the 0-3 entry 3 (3) the speed 3 + 3, entry 4 (37) the direction, the words of entries 5
// (-3 x 1024) and 6 (0): long offset -3072 - 1536 - 768 - 0x0800 = -0x1D00, short offset 0.
TEST(WaveCannon, AfterTheKillARandomExplosionComesEveryFourthFrame) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    ASSERT_NO_FATAL_FAILURE(kill_after_beam(s));
    s.run(3);
    EXPECT_EQ(started_blast_rows().size(), 0u);
    rng_cursor = 0;
    s.run(1);
    ASSERT_EQ(started_blast_rows().size(), 1u);
    const Explosion& e = g_explosions[0];
    EXPECT_EQ(e.kind, 0x8000 | 0x0A);
    EXPECT_EQ(e.y, s.entity(0)->y);
    EXPECT_EQ(e.x, s.entity(0)->x);
    EXPECT_EQ(arcade_byte_read(&e, 27), 6);
    EXPECT_EQ(arcade_byte_read(&e, 26), 37);
    EXPECT_EQ(e.draw_code, 16);
    EXPECT_EQ(e.debris_variant, 0x0800);
    EXPECT_EQ(static_cast<std::int16_t>(e.start_offset.hi), -0x1D00);
    EXPECT_EQ(static_cast<std::int16_t>(e.start_offset.lo), 0);
    for (int f = 5; f <= 223; ++f) {
        s.run(1);
        ASSERT_EQ(started_blast_rows().size(), static_cast<std::size_t>(f / 4)) << "destroyed frame " << f;
    }
}

// The kill fades the cannon's palettes 19 to 21 out, a level a frame (palette 19's brightest
// component falls from its table's level), and keeps them dark; on the frame before the double
// blast the fade is let go and a fade-in brings them back to the cannon's palettes in 32 frames.
TEST(WaveCannon, TheKillFadesItsPalettesOutAndTheBlastBringsThemBack) {
    const Followed followed = brightest_of_palette_19();
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    run_with_fades(s, 1);
    for (int f = 0; f < 1200 && mode(s) != 5; ++f) run_with_fades(s, 1);
    ASSERT_EQ(mode(s), 5);
    run_with_fades(s, 40);
    ASSERT_TRUE(at_cannon_palettes()) << "back from the charge's fades";
    s.run(arcade_word_read(s.slot(), 50));
    fades_update();
    s.damage(s.frame() + 1, 0, 0x7900);
    run_with_fades(s, 1);
    ASSERT_EQ(s.entity(0)->flags, 0x8080);
    unsigned expected = one_down(followed.level);
    EXPECT_EQ(followed_level(followed), expected);
    for (int frame = 1; frame < 10; ++frame) {
        run_with_fades(s, 1);
        expected = one_down(expected);
        EXPECT_EQ(followed_level(followed), expected) << "kill frame " << frame;
    }
    while (arcade_word_read(s.slot(), 44) > 1) run_with_fades(s, 1);
    EXPECT_LE(followed_level(followed), 1u) << "held dark";
    run_with_fades(s, 16);
    EXPECT_FALSE(at_cannon_palettes()) << "on its way back";
    run_with_fades(s, 17);
    EXPECT_TRUE(at_cannon_palettes());
}

// Standing at (0x4000, 0x2400): mode 1 on frame 1, 2 on frame 2, and on frame 3 (slid 0x40 out,
// to 0x4040, at most 0x4600) mode 3, where it stays (sliding out keeps it above 0x4000, mode 4's
// line). The emitter steps a frame every frame: the idle pair 0x1DD9, 0x1DDA on frames 1 and 2
// (offsets 0 and 4, end 8 back to 0), then from frame 3 up from 0x1DD9 to 0x1DE0 and looping on
// 0x1DDF/0x1DE0 (offsets 24 to 28, end 32).
TEST(WaveCannon, ChargedTheEmitterRunsUpToItsChargeLoop) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, s.path({0x40, 0x00, 0x24, 0x00, 0x40, 0}), 0x81);
    std::vector<std::uint16_t> modes, codes;
    for (int f = 1; f <= 14; ++f) {
        s.run(1);
        modes.push_back(mode(s));
        codes.push_back(s.entity(1)->sprite[1]);
    }
    EXPECT_EQ(modes, (std::vector<std::uint16_t>{1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x1DD9, 0x1DDA, 0x1DD9, 0x1DDA, 0x1DDB, 0x1DDC, 0x1DDD, 0x1DDE,
                                                 0x1DDF, 0x1DE0, 0x1DDF, 0x1DE0, 0x1DDF, 0x1DE0}));
}

// A particle's step frame draws it and then its trail sprite on layer 4, both with the particle's
// code, its size word 0x0418 and its colour word 0x0015 (its flip bits, toggled every frame, back
// off on frame 2). From cursor 0 it starts at 0x09E2 with speed 108 and direction 169 after its
// first frame (see the start draws below); frame 2 steps the code to 0x09E3. Direction 169 (third
// quarter, fold 41: long 95, short 100, both negated) at speed 108: the particle moves from the
// owner's (0x3000, 0x2000) plus (0x0800, 6) by twice (-10260 >> 1, -10800 >> 1), to (0x0FEC,
// 0x0AEE); the trail stands once (-10260 >> 3, -10800 >> 3) = (-1282, -1350) from that point, at
// (0x32FE, 0x1AC0). Each is drawn less (0x0400, 0x0300) in one 32-bit sum.
TEST(TachyonParticle, ItsTrailIsDrawnWithItsCodeAndSize) {
    EnemyScenario s;
    prepare(s);
    request_particle(s);
    rng_cursor = 0x00;
    s.run(1);
    sprite_lists_reset();
    s.run(1);
    ASSERT_EQ(s.removal_frame(), 0);
    using test_support::drawn_at;
    using test_support::plus;
    EXPECT_EQ(test_support::queued(SpriteCategory::layer4),
              (std::vector<test_support::Drawn>{drawn_at(plus(0x0FEC0AEE, -0x0400, -0x0300), 0x09E3, 0x0418, 0x0015),
                                                drawn_at(plus(0x32FE1AC0, -0x0400, -0x0300), 0x09E3, 0x0418, 0x0015)}));
}

// A particle's start draws, from a set cursor: the pair (one step), the signed draw r (speed
// byte 112 + 2r), the unsigned byte (direction (b AND 0x7F) + 64), the 0-2 draw (its set: first
// and end code 0x09D0/0x09D8, 0x09D8/0x09E0, 0x09E0/0x09E8) and the 0-3 draw added to the first
// code. Its first frame takes 4 off the speed and does not step the code yet.
TEST(TachyonParticle, ItsStartDrawsGiveItsSpeedDirectionAndFrames) {
    struct Case {
        std::uint16_t cursor;
        std::uint32_t first, end;
        std::uint8_t speed, direction;
    };
    const Case cases[] = {
        // Entries 0x7E (4), 0x7F (59), 0x80 AND 0x7F (set 0), 0x81 AND 0x3F (2).
        {0x7C, 0x09D2, 0x09D8, 112 + 8 - 4, 59 + 64},
        // Entries 0 (7), 1 (16), 2 (set 1), 3 (3).
        {0xFE, 0x09DB, 0x09E0, 112 + 14 - 4, 16 + 64},
        // Entries 2 (0), 3 (233 AND 0x7F = 105), 4 (set 2), 5 (2).
        {0x00, 0x09E2, 0x09E8, 112 - 4, 105 + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        EnemyScenario s;
        prepare(s);
        request_particle(s);
        rng_cursor = c.cursor;
        s.run(1);
        ASSERT_NE(s.slot(), nullptr);
        EXPECT_EQ(arcade_long_get(ArcadeLong{s.entity(0)->sprite[0], s.entity(0)->sprite[1]}), c.first);
        EXPECT_EQ(arcade_long_read(s.slot(), 22), c.end);
        EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_SPEED), c.speed);
        EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_DIRECTION), c.direction);
        s.run(20);
        EXPECT_EQ(s.removal_frame(), 2 * static_cast<int>(c.end - c.first));
    }
}

// Shots hit each box of the cannon on its own reaches (up, down, right, left along the long and
// short axes) from its entity's place: the body and its second box 0x0400, 0x2400, 0x1000,
// 0x1000; the beam 0x0600, 0x1E00, 0x0E00, 0x0E00. Each is checked with the other two boxes
// made unhittable.
TEST(WaveCannon, TheBodyTheSecondBoxAndTheBeamHitOnTheirOwnBoxes) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, falling(s), 0x81);
    ASSERT_NO_FATAL_FAILURE(run_until_beam(s));
    s.run(80);  // slid out of its housing
    EnemyEntity* const boxes[3] = {s.entity(0), s.entity(1), s.entity(2)};
    const std::uint16_t flags[3] = {boxes[0]->flags, boxes[1]->flags, boxes[2]->flags};
    struct Case {
        const char* what;
        std::size_t entity;
        int up, down, right, left;
    };
    const Case cases[] = {
        {"body", 0, 0x0400, 0x2400, 0x1000, 0x1000},
        {"beam", 1, 0x0600, 0x1E00, 0x0E00, 0x0E00},
        {"second box", 2, 0x0400, 0x2400, 0x1000, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < 3; ++i)
            boxes[i]->flags = static_cast<std::uint16_t>(i == c.entity ? flags[i] : flags[i] & ~ENTITY_HITTABLE);
        ASSERT_NE(boxes[c.entity]->flags & ENTITY_HITTABLE, 0);
        test_support::expect_box_edges(s, c.entity, c.up, c.down, c.right, c.left);
    }
    for (std::size_t i = 0; i < 3; ++i) boxes[i]->flags = flags[i];
}

// On a path that gives no speed of its own the body moves at its own speed 16: direction 0x20
// (down the field) for 10 frames takes 179 x 16 >> 4 = 179 off its long position a frame.
TEST(WaveCannon, OnAPathWithoutASpeedTheBodyMovesAtItsOwnSpeed) {
    EnemyScenario s;
    prepare(s);
    s.place(WAVE_CANNON, s.path({0x7C, 0x00, 0x08, 0x00, 0x20, 10, 0x40, 0}), 0x81).run(1);
    const std::int16_t y = s.entity(0)->y;
    s.run(5);
    EXPECT_EQ(s.entity(0)->y, y - 5 * 179);
    EXPECT_EQ(s.entity(0)->x, 0x0800);
}

}  // namespace wave_cannon_test_cases
