// The bombs: the spread bomb's three phases and the afterglow, the laser bomb's main phase,
// script and beam, and the clear at a bomb's end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bomb_tables.hpp"
#include "game/play/bombs.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/play/bomb_bench.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace bombs_test_cases {

std::uint8_t* part(std::size_t i) { return reinterpret_cast<std::uint8_t*>(g_bomb_entities) + i * BOMB_PART_BYTES; }
std::uint16_t hw(std::size_t o) { return arcade_word_read(part(0), o); }
std::uint8_t* rec(int side) { return player_record(side); }

std::vector<std::uint16_t> bomb_codes() {
    std::vector<std::uint16_t> codes;
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::bombs);
    for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::bombs) / SPRITE_ENTRY_BYTES; ++i)
        codes.push_back(e[i].code_low);
    return codes;
}

// Whether this frame's bomb sprites hold one of the laser bomb part's three codes (0x10 tip,
// 0x20 muzzle, 0x30 impact).
bool part_drawn(bool b, std::size_t part_codes) {
    for (std::uint16_t c : bomb_codes())
        if (c >= laser_bomb_code(b, part_codes) && c < laser_bomb_code(b, part_codes + 3)) return true;
    return false;
}

class Bombs : public bomb_bench::BombBench {
protected:
    void TearDown() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        BombBench::TearDown();
    }
};

TEST_F(Bombs, TheSpreadBombRunsItsThreePhasesAndEnds) {
    for (const std::uint16_t first_frame : {0, 1}) {
        for (const std::uint16_t type : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", frame parity " << first_frame);
            std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
            g_game_frame = first_frame;
            arcade_word_write(rec(0), pr::pos_short, 0x0800);
            start(0, type, false);
            const bool b = type == 2;
            std::vector<std::uint16_t> phase1, phase2, phase3;
            int frames[3] = {0, 0, 0}, total = 0;
            std::uint16_t last_short = 0;
            while (hw(0) & 0x8000) {
                ASSERT_LT(++total, 200);
                const std::uint16_t before = hw(40);
                last_short = hw(4);
                step();
                if (!(hw(0) & 0x8000)) break;
                EXPECT_EQ(hw(2), 0x4400) << "it bursts at the fixed line";
                const std::uint16_t phase = hw(40);
                ++frames[phase];
                if (phase == 1 && before == 1) {
                    const int moved = static_cast<std::int16_t>(hw(4) - last_short);
                    EXPECT_TRUE(moved == 64 || moved == -64) << moved;
                }
                for (std::uint16_t c : bomb_codes()) {
                    if (c < spread_bomb_code(b, 2, 0)) phase1.push_back(c);
                    else if (c < spread_bomb_code(b, 3, 0)) phase2.push_back(c);
                    else phase3.push_back(c);
                }
            }
            EXPECT_EQ(frames[0], 7);
            // Phase 2 shows its 48 frames on even game frames and ends in the frame in which
            // phase 3 starts: 96 frames when it starts on an odd one.
            EXPECT_EQ(frames[1] + 1, (first_frame + 8) % 2 ? 96 : 95);
            EXPECT_EQ(frames[2], 8);
            const std::vector<std::uint16_t> p1 = {spread_bomb_code(b, 1, 0), spread_bomb_code(b, 1, 1), spread_bomb_code(b, 1, 1),
                                                   spread_bomb_code(b, 1, 2), spread_bomb_code(b, 1, 2), spread_bomb_code(b, 1, 3),
                                                   spread_bomb_code(b, 1, 3)};
            EXPECT_EQ(phase1, p1);
            ASSERT_EQ(phase2.size(), 48u) << "6 passes of 8 frames, every other frame";
            for (std::size_t i = 0; i < 48; ++i) EXPECT_EQ(phase2[i], spread_bomb_code(b, 2, 7 - i % 8));
            const std::vector<std::uint16_t> p3 = {spread_bomb_code(b, 3, 0), spread_bomb_code(b, 3, 1), spread_bomb_code(b, 3, 2),
                                                   spread_bomb_code(b, 3, 3)};
            EXPECT_EQ(phase3, p3);
            EXPECT_EQ(g_bomb_afterglow_timer, 40);
            EXPECT_EQ(arcade_word_read(rec(0), pr::flags) & PLAYER_BOMBER, 0);
        }
    }
}

TEST_F(Bombs, TheSpreadBombsFirstPhaseDrawsItsRecordAtTheBombPlusTheOffsetPairAsOneLong) {
    start(0, 0, false);
    step();  // the first update: phase 1 from the burst line
    ASSERT_EQ(hw(40), 0);
    // The bomb at (0x443F, 0x1C00), the record's offsets (-9216, -6144):
    // 0x443F1C00 + 0xDC00E800 = 0x20400400 (the short half carries into the long half).
    arcade_word_write(part(0), 2, 0x443F);
    arcade_word_write(part(0), 4, 0x1C00);
    step();
    ASSERT_EQ(hw(40), 0) << "still the first phase";
    ASSERT_EQ(sprite_queue_used(SpriteCategory::bombs), SPRITE_ENTRY_BYTES);
    const SpriteEntry& e = sprite_queue_entries(SpriteCategory::bombs)[0];
    EXPECT_EQ(e.position_long & 0x7FF, 0x2040 >> 6);
    EXPECT_EQ(e.position_short & 0x3FF, 0x0400 >> 6);
}

TEST_F(Bombs, PressingBombRunsASpreadBombAndItsAfterglowInAGame) {
    constexpr ArcadeInputWord BOMB = 0x20;
    arcade_byte_write(rec(0), pr::invincible, 0);
    g_scroll_line = 4;  // no bomb in the first lines of a stage
    g_p1_hyper_items = 0;
    frame(BOMB);
    ASSERT_NE(hw(0) & 0x8000, 0) << "the player update started a bomb";
    EXPECT_EQ(hw(2), 0x4400) << "its first update ran in the same frame";
    int frames_run = 1;
    while ((hw(0) & 0x8000) && frames_run < 200) {
        frame();
        ++frames_run;
    }
    EXPECT_GE(frames_run, 7 + 95 + 8);
    EXPECT_LE(frames_run, 7 + 96 + 8 + 1);
    EXPECT_EQ(arcade_byte_read(rec(0), pr::invincible), 255) << "both ships stay invincible through the afterglow";
    EXPECT_EQ(arcade_byte_read(rec(1), pr::invincible), 255);
    frames(40);
    EXPECT_EQ(arcade_byte_read(rec(0), pr::invincible), 0);
    EXPECT_EQ(arcade_byte_read(rec(1), pr::invincible), 0);
}

TEST_F(Bombs, TheSpreadBombDriftsWithTheSideScroll) {
    arcade_word_write(rec(0), pr::pos_short, 0x0400);
    start(0, 0, false);
    g_side_scroll_step = 5;
    step();
    step();
    EXPECT_EQ(hw(4), 0x0400 - 10);
    EXPECT_EQ(hw(2), 0x4400);
    g_side_scroll_step = 0;
}

// The first update shakes the bomber's pad at power 200: 100 frames for a spread bomb, 120 for a
// laser bomb.
TEST_F(Bombs, TheFirstUpdateVibratesTheBombersPad) {
    struct Case {
        int side;
        bool laser;
        std::uint16_t frames;
    };
    const Case cases[] = {{0, false, 100}, {1, false, 100}, {0, true, 120}, {1, true, 120}};
    const std::uint8_t kept = g_pad_vib_enabled;
    g_pad_vib_enabled = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " laser " << c.laser);
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
        g_pad_vib_power_p1 = g_pad_vib_power_p2 = g_pad_vib_timer_p1 = g_pad_vib_timer_p2 = 0;
        start(c.side, 0, c.laser);
        step();
        EXPECT_EQ(c.side == 0 ? g_pad_vib_power_p1 : g_pad_vib_power_p2, 200);
        EXPECT_EQ(c.side == 0 ? g_pad_vib_timer_p1 : g_pad_vib_timer_p2, c.frames);
        EXPECT_EQ(c.side == 0 ? g_pad_vib_timer_p2 : g_pad_vib_timer_p1, 0) << "the other pad keeps still";
    }
    g_pad_vib_enabled = kept;
    g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
}

TEST_F(Bombs, TheAfterglowEndsTheInvincibilityPerEdition) {
    struct Case {
        bool ivory;
        std::uint8_t bomber, other;
        std::uint8_t bomber_after, other_after;
    };
    std::vector<Case> cases = {{false, 200, 255, 0, 0}, {false, 255, 100, 0, 0}};
#if !EMBER_EDITION
    cases.push_back({true, 200, 255, 200, 0});
    cases.push_back({true, 255, 100, 0, 0});
#endif
    for (const Case& c : cases) {
        for (int side : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "ivory " << c.ivory << " side " << side << " bomber " << int(c.bomber));
#if !EMBER_EDITION
            g_ivory_crown_active = c.ivory;
#endif
            std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
            start(side, 0, false);
            for (int i = 0; i < 200 && (hw(0) & 0x8000); ++i) step();
            ASSERT_EQ(g_bomb_afterglow_timer, 40);
            arcade_byte_write(rec(side), pr::invincible, c.bomber);
            arcade_byte_write(rec(1 - side), pr::invincible, c.other);
            for (int i = 0; i < 39; ++i) step();
            EXPECT_EQ(arcade_byte_read(rec(side), pr::invincible), c.bomber) << "not before the 40th frame";
            step();
            EXPECT_EQ(arcade_byte_read(rec(side), pr::invincible), c.bomber_after);
            EXPECT_EQ(arcade_byte_read(rec(1 - side), pr::invincible), c.other_after);
            EXPECT_EQ(g_bomb_afterglow_timer, 0);
        }
    }
}

TEST_F(Bombs, TheClearDropsTheChainsOfSidesThatBombedInAChain) {
    start(0, 0, true);
    for (std::size_t i = 1; i < BOMB_PART_COUNT; ++i) arcade_word_write(part(i), 0, 0x8000);
    g_p1_laser_bomb_active = g_p2_laser_bomb_active = 1;
    g_p1_combo_at_bomb = 1;
    g_p2_combo_at_bomb = 0;
    g_p1_hits = g_p2_hits = 7;
    g_p1_combo_timer = g_p2_combo_timer = 30;
    arcade_word_write(rec(1), pr::flags, static_cast<std::uint16_t>(arcade_word_read(rec(1), pr::flags) | PLAYER_BOMBER));
    bombs_clear();
    EXPECT_EQ(g_p1_hits, 0);
    EXPECT_EQ(g_p1_combo_timer, 0);
    EXPECT_EQ(g_p2_hits, 7);
    EXPECT_EQ(g_p2_combo_timer, 30);
    EXPECT_EQ(g_p1_laser_bomb_active, 0);
    EXPECT_EQ(g_p2_laser_bomb_active, 0);
    for (int side : {0, 1}) EXPECT_EQ(arcade_word_read(rec(side), pr::flags) & PLAYER_BOMBER, 0);
    for (std::size_t i = 0; i < BOMB_PART_COUNT; ++i) EXPECT_EQ(arcade_word_read(part(i), 0), 0) << i;
    g_p1_combo_at_bomb = 0;
}

TEST_F(Bombs, TheLaserBombRuns120MainFramesThenItsTwelveScriptFrames) {
    for (const std::uint16_t type : {0, 2}) {
        SCOPED_TRACE(type);
        const bool b = type == 2;
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        start(0, type, true);
        g_p1_laser_bomb_active = 1;
        int main_frames = 0;
        std::vector<std::uint16_t> script_codes;
        for (int i = 0; i < 300 && (hw(0) & 0x8000); ++i) {
            step();
            if (!(hw(0) & 0x8000)) break;
            if (hw(24) == 0) {
                ++main_frames;
                // The base animates through its three frames, and the tip, the muzzle and the
                // impact through theirs at the base's offset.
                for (std::size_t p : {0, 42, 43, 44}) {
                    const std::size_t list = p == 0 ? 0 : 0x10 * (p - 41);
                    EXPECT_EQ(arcade_word_read(part(p), 12), laser_bomb_code(b, list + hw(36) / 4)) << "part " << p;
                }
            } else {
                // The beam laid out again from the ship with the codes of this frame's row, from
                // its last code (offset 28) down, round again after its first.
                const std::size_t row = script_codes.size();
                for (std::size_t seg = 1; seg <= 41; ++seg) {
                    if (!(arcade_word_read(part(seg), 0) & 0x8000)) continue;
                    EXPECT_EQ(arcade_word_read(part(seg), 12), laser_bomb_code(b, 0x80 + 8 * row + 7 - (seg - 1) % 8))
                        << "row " << row << " segment " << seg;
                }
                script_codes.push_back(hw(12));
            }
        }
        EXPECT_EQ(main_frames, 119) << "the 120th frame already plays the script";
        ASSERT_EQ(script_codes.size(), 12u);
        for (std::size_t r = 0; r < 12; ++r) EXPECT_EQ(script_codes[r], laser_bomb_code(b, 0xE0 + 4 * r));
        EXPECT_EQ(hw(0), 0);
        EXPECT_EQ(g_bomb_afterglow_timer, 40);
        EXPECT_EQ(g_p1_laser_bomb_active, 0);
        EXPECT_EQ(arcade_word_read(rec(0), pr::flags) & (PLAYER_BOMBER | PLAYER_RECOIL), 0);
    }
}

TEST_F(Bombs, TheLaserBeamGrowsFromTheShipAndStopsAtAStruckEntity) {
    arcade_word_write(rec(0), pr::pos_long, 0x1000);
    start(0, 0, true);
    for (int i = 0; i < 10; ++i) step();
    std::vector<std::uint16_t> along;
    for (std::size_t i = 1; i <= 41; ++i)
        if (arcade_word_read(part(i), 0) & 0x8000) along.push_back(arcade_word_read(part(i), 2));
    ASSERT_EQ(along.size(), 10u) << "one new segment a frame";
    EXPECT_EQ(along.back(), 0x1000 + 0x600) << "the newest at the ship + 0x600";
    EXPECT_EQ(along.front(), 0x1000 + 0x600 + 9 * 0x400) << "each older one 0x400 further";
    EXPECT_EQ(arcade_word_read(part(42), 0) & 0x0200, 0) << "the tip shows";
    EXPECT_TRUE(part_drawn(false, 0x10)) << "the tip is drawn";
    EXPECT_FALSE(part_drawn(false, 0x30)) << "the impact is not, before a strike";
    // The collision pass stops the beam at an entity; twice, the second time after the tip has
    // restarted from the first impact.
    for (const std::uint16_t at : {0x2000, 0x3000}) {
        SCOPED_TRACE(at);
        g_laser_bomb_hit_entity = 1;
        g_laser_bomb_hit_position = at;
        step();
        for (std::size_t i = 1; i <= 41; ++i) {
            if (arcade_word_read(part(i), 0) & 0x8000) {
                EXPECT_LE(arcade_word_read(part(i), 2), at + 0x200);
            }
        }
        EXPECT_NE(arcade_word_read(part(42), 0) & 0x0200, 0) << "the tip hides";
        EXPECT_FALSE(part_drawn(false, 0x10));
        EXPECT_EQ(arcade_word_read(part(44), 0) & 0x0200, 0) << "the impact shows";
        EXPECT_TRUE(part_drawn(false, 0x30));
        EXPECT_EQ(arcade_word_read(part(44), 2), at);
        // The entity is gone: the impact shows once more with the tip still hidden, then the tip
        // restarts past it.
        g_laser_bomb_hit_entity = 0;
        step();
        EXPECT_EQ(arcade_word_read(part(44), 0) & 0x0200, 0);
        EXPECT_TRUE(part_drawn(false, 0x30));
        EXPECT_NE(arcade_word_read(part(42), 0) & 0x0200, 0) << "the tip stays hidden while the impact shows";
        EXPECT_FALSE(part_drawn(false, 0x10));
        step();
        EXPECT_NE(arcade_word_read(part(44), 0) & 0x0200, 0);
        EXPECT_FALSE(part_drawn(false, 0x30));
        EXPECT_FALSE(part_drawn(false, 0x10));
        EXPECT_EQ(arcade_word_read(part(42), 2), at + 0x400) << "the tip restarts at the impact + 0x400";
        step();
        EXPECT_EQ(arcade_word_read(part(42), 2), at + 0x800);
        EXPECT_EQ(arcade_word_read(part(42), 0) & 0x0200, 0) << "and shows again";
        EXPECT_TRUE(part_drawn(false, 0x10));
    }
}

// Whether the impact shows is its bit 9 alone: the collision pass's hit mark (bit 12 of a part
// that touched an enemy) on a shown impact leaves the script frame's beam ending at the impact.
TEST_F(Bombs, TheScriptBeamEndsAtAShownImpactThatTheCollisionMarked) {
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        arcade_word_write(rec(0), pr::pos_long, 0x1000);
        start(0, 0, true);
        step();
        while (hw(26) > 2) step();
        // The last main frame strikes an entity at 0x3000; it is gone in the first script frame,
        // in which the impact still shows.
        g_laser_bomb_hit_entity = 1;
        g_laser_bomb_hit_position = 0x3000;
        step();
        ASSERT_EQ(hw(24), 0);
        g_laser_bomb_hit_entity = 0;
        if (marked) arcade_word_write(part(44), 0, static_cast<std::uint16_t>(arcade_word_read(part(44), 0) | 0x1000));
        step();
        ASSERT_EQ(hw(24), 1) << "a script frame";
        EXPECT_EQ(arcade_word_read(part(44), 0) & 0x0200, 0) << "the impact shows";
        int live = 0;
        for (std::size_t i = 1; i <= 41; ++i) {
            if (!(arcade_word_read(part(i), 0) & 0x8000)) continue;
            ++live;
            EXPECT_LT(arcade_word_read(part(i), 2), 0x3000 + 0x200) << "segment " << i;
        }
        EXPECT_GT(live, 0);
    }
    g_laser_bomb_hit_entity = 0;
}

TEST_F(Bombs, ABossDefeatCutsTheLaserBombsMainPhase) {
    start(0, 0, true);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(hw(26), 110);
    arcade_word_write(part(0), 26, 20);  // as boss_kill_counter_clamp does
    for (int i = 0; i < 19; ++i) step();
    EXPECT_EQ(hw(24), 0);
    step();
    EXPECT_EQ(hw(24), 1);
}

// Where the laser bomb's parts sit and how fast they go, for a still ship and one moving forward
// 0x100 a frame: the base and muzzle on the ship, the tip from 0x200 behind the ship forward by
// 0x400 plus the ship's movement a frame until it passes 0x7DFF and hides, each beam segment as
// fast as the tip; in the script frames the beam is laid out again from 0x600 ahead of the ship
// less the movement, 0x400 apart, up to the far edge 0x77FF.
TEST_F(Bombs, TheLaserBombsPartsStartAtTheShipAndRunAtTheirSpeeds) {
    for (const std::uint16_t moved : {0, 0x100}) {
        SCOPED_TRACE(moved);
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        arcade_word_write(rec(0), pr::pos_long, 0x1000);
        arcade_word_write(rec(0), pr::pos_short, 0x3000);
        arcade_word_write(rec(0), pr::moved_long, moved);
        start(0, 0, true);
        step();
        EXPECT_EQ(arcade_word_read(part(0), 2), 0x1000);
        EXPECT_EQ(arcade_word_read(part(0), 4), 0x3000);
        EXPECT_EQ(arcade_word_read(part(43), 2), 0x1000) << "the muzzle";
        EXPECT_EQ(arcade_word_read(part(43), 4), 0x3000);
        EXPECT_EQ(arcade_word_read(part(42), 4), 0x3000) << "the tip";
        const int tip_speed = 0x400 + moved;
        EXPECT_EQ(arcade_word_read(part(42), 2), 0x0E00 + tip_speed) << "from 0x200 behind, one step";
        ASSERT_EQ(arcade_word_read(part(1), 0) & 0x8000, 0x8000);
        EXPECT_EQ(arcade_word_read(part(1), 2), 0x1600) << "the first segment 0x600 ahead";
        EXPECT_EQ(arcade_word_read(part(1), 4), 0x3000);
        // Its sprite offsets, size and hit box as a segment has them: what the beam covers.
        const std::uint16_t segment[] = {static_cast<std::uint16_t>(-512), static_cast<std::uint16_t>(-2048), 0x0240,
                                         0x0200, 0x0200, 0x0800, 0x0800};
        const std::size_t at[] = {6, 8, 14, 16, 18, 20, 22};
        for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(arcade_word_read(part(1), at[k]), segment[k]) << "+" << at[k];
        step();
        EXPECT_EQ(arcade_word_read(part(42), 2), 0x0E00 + 2 * tip_speed);
        EXPECT_EQ(arcade_word_read(part(1), 2), 0x1600 + tip_speed) << "a segment as fast as the tip";
        EXPECT_EQ(arcade_word_read(part(2), 2), 0x1600);
        // The tip hides in the frame it passes 0x7DFF.
        const int frames_to_edge = (0x7DFF - 0x0E00) / tip_speed + 1;
        for (int n = 3; n < frames_to_edge; ++n) step();
        EXPECT_EQ(arcade_word_read(part(42), 0) & 0x0200, 0) << "still shown";
        step();
        EXPECT_NE(arcade_word_read(part(42), 0) & 0x0200, 0) << "hidden past the edge";
        while (hw(24) == 0) step();
        // The first script frame lays the beam out again from 0x1600 less the movement, 0x400
        // apart, 25 segments before 0x7800 either way; the frame's beam walk then moves each by
        // 0x400 plus the movement (0x1A00 on) and drops the last one (past 0x77FF).
        std::vector<int> along;
        for (std::size_t i = 1; i <= 41; ++i) {
            if (!(arcade_word_read(part(i), 0) & 0x8000)) continue;
            along.push_back(arcade_word_read(part(i), 2));
            EXPECT_EQ(arcade_word_read(part(i), 4), 0x3000) << i;
        }
        std::sort(along.begin(), along.end());
        std::vector<int> expected;
        for (int k = 0; k < 24; ++k) expected.push_back(0x1A00 + 0x400 * k);
        EXPECT_EQ(along, expected);
    }
    arcade_word_write(rec(0), pr::moved_long, 0);
}

}  // namespace bombs_test_cases
