// The scenery objects: every entry's setup and update on its own, the two-part object of stage 2
// against the scroll line, the shipped placements of every stage run by the ground, and the
// Ivory Crown edition's shake step after the scenery.
#include "game/enemies/scenery.hpp"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/enemies/ground_rig.hpp"
#include "tests/game/support/register_image.hpp"

namespace scenery_test_cases {

using test_support::GroundRig;

// One entry of a stage's table: stage index, entry, sprite code, sprite word, colour word, the
// layer it draws on, the release threshold, released in the boss-start modes, released by the
// stage-1 mid-boss's signal.
struct Entry {
    std::size_t stage, entry;
    std::uint16_t code, sprite_word, colour;
    SpriteCategory layer;
    std::uint16_t threshold;
    bool modes, signal;
};
constexpr Entry entries[] = {
    {0, 0, 0x1AC0, 0x24D0, 0x14, SpriteCategory::layer3, 0xB800, true, true},
    {0, 1, 0x1AC1, 0x1470, 0x13, SpriteCategory::layer3, 0xD800, true, false},
    {0, 2, 0x1AC2, 0x1690, 0x13, SpriteCategory::layer3, 0xD401, true, false},
    {0, 3, 0x1AC3, 0x26A8, 0x16, SpriteCategory::layer3, 0xB401, true, false},
    {0, 4, 0x1AC4, 0x26B0, 0x16, SpriteCategory::layer3, 0xB401, true, false},
    {0, 5, 0x1AC5, 0x2860, 0x12, SpriteCategory::layer3, 0xB001, true, false},
    {0, 6, 0x1AC6, 0x28C0, 0x12, SpriteCategory::layer3, 0xB001, true, false},
    {0, 7, 0x1AC7, 0x2660, 0x12, SpriteCategory::layer3, 0xB401, true, false},
    {0, 8, 0x1AC8, 0x2A70, 0x13, SpriteCategory::layer3, 0xAC01, true, false},
    {0, 9, 0x1AC9, 0x2A70, 0x13, SpriteCategory::layer3, 0xAC01, true, false},
    {0, 10, 0x1ACA, 0x1E80, 0x14, SpriteCategory::layer3, 0xC401, false, false},
    {0, 11, 0x1ACB, 0x2090, 0x14, SpriteCategory::layer3, 0xC001, false, false},
    {0, 12, 0x1ACC, 0x0A50, 0x15, SpriteCategory::layer3, 0xEC01, true, false},
    {1, 0, 0x1BF8, 0x2EE0, 0x13, SpriteCategory::layer3, 0xA400, true, false},
    {1, 1, 0x1BA0, 0x1F20, 0x11, SpriteCategory::layer2, 0xC400, true, false},
    {1, 2, 0x1BA3, 0x2050, 0x12, SpriteCategory::layer3, 0xC000, false, false},
    {1, 3, 0x1BA4, 0x2A50, 0x12, SpriteCategory::layer3, 0xAC00, false, false},
    {1, 4, 0x1BA3, 0x2050, 0x52, SpriteCategory::layer3, 0xC000, false, false},
    {1, 5, 0x1BA4, 0x2A50, 0x52, SpriteCategory::layer3, 0xAC00, false, false},
    {1, 6, 0x1BF9, 0x1220, 0x15, SpriteCategory::layer3, 0xDC00, true, false},
    {2, 0, 0x1CBF, 0x38A0, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 1, 0x1CC0, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 2, 0x1CC1, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 3, 0x1CC2, 0x1040, 0x16, SpriteCategory::layer2, 0xE001, true, false},
    {2, 4, 0x1CC3, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 5, 0x1CC4, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 6, 0x1CC5, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 7, 0x1CC6, 0x1720, 0x16, SpriteCategory::layer2, 0xD401, true, false},
    {2, 8, 0x1CC7, 0x3890, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 9, 0x1CC8, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 10, 0x1CC9, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 11, 0x1CCA, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 12, 0x1CCB, 0x3920, 0x16, SpriteCategory::layer2, 0x9001, true, false},
    {2, 13, 0x1CCC, 0x1E70, 0x16, SpriteCategory::layer2, 0xC401, true, false},
    {3, 0, 0x1D84, 0x3520, 0x16, SpriteCategory::layer3, 0x9800, true, false},
    {3, 1, 0x1DBE, 0x0F20, 0x17, SpriteCategory::layer3, 0xE400, true, false},
    {3, 2, 0x1DBF, 0x0F20, 0x16, SpriteCategory::layer3, 0xE400, true, false},
    {3, 3, 0x1DC0, 0x0F20, 0x17, SpriteCategory::layer3, 0xE400, true, false},
    {3, 4, 0x1DC1, 0x0F20, 0x17, SpriteCategory::layer3, 0xE400, false, false},
    {3, 5, 0x1DBD, 0x2F20, 0x16, SpriteCategory::layer3, 0xA400, true, false},
    {3, 6, 0x1D84, 0x3520, 0x56, SpriteCategory::layer3, 0x9800, true, false},
    {4, 0, 0x1F1F, 0x1EA0, 0x17, SpriteCategory::layer2, 0xC400, true, false},
    {4, 1, 0x1F20, 0x2920, 0x17, SpriteCategory::layer2, 0xB000, true, false},
    {4, 2, 0x1F21, 0x1250, 0x17, SpriteCategory::layer2, 0xDC00, true, false},
    {4, 3, 0x1F5E, 0x1B20, 0x17, SpriteCategory::layer2, 0xCC00, true, false},
};

std::uint16_t& used_of(SpriteCategory c) {
    switch (c) {
        case SpriteCategory::layer2: return g_sprite_layer2_used;
        case SpriteCategory::layer3: return g_sprite_layer3_used;
        default: return g_sprite_layer4_used;
    }
}
std::vector<SpriteEntry> queued(SpriteCategory category) {
    std::vector<SpriteEntry> out(used_of(category) / sizeof(SpriteEntry));
    std::memcpy(out.data(), g_sprite_queues + sprite_queue_offset(category), out.size() * sizeof(SpriteEntry));
    return out;
}
std::uint32_t code_of(const SpriteEntry& e) { return (static_cast<std::uint32_t>(e.code_high) << 16) | e.code_low; }

Routine update_of(const SceneryObject& o) {
    return reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_get(o.routine)));
}

class SceneryTest : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        std::memset(&g_scenery, 0, sizeof g_scenery);
        sprite_lists_reset();
        g_layer_b_shift = 0;
        g_enemies_stopped = 0;
        g_ground_no_draw = 0;
        g_game_mode = 0;
        g_simulation_active = 0;
        g_simulation_boss_start = 0;
        g_enemy_signal_1 = 0;
        g_scroll_line = 0;
    }
    void TearDown() override { SetUp(); }
    // Object 0 placed at (y, x) by entry `entry` of the stage's table.
    static SceneryObject& place(std::size_t stage, std::size_t entry, std::int16_t y, std::int16_t x = 0x1000) {
        SceneryObject& o = g_scenery.objects[0];
        o = SceneryObject{};
        entity_flag_byte_set(&o, 0x80);
        o.y = y;
        o.x = x;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&o);
        call_routine(stage_scenery_setups[stage].routines[entry]);
        return o;
    }
    static void update(SceneryObject& o) {
        reg_a6 = reinterpret_cast<std::uint8_t*>(&o);
        call_routine(update_of(o));
    }
    static bool in_use(const SceneryObject& o) { return entity_flag_byte(&o) != 0; }
};

// Each entry's setup fills the sprite and an update; the update moves the object with the ground
// and draws it on its layer while it is at or above its threshold, and releases it (without a
// draw) on the first update that finds it below.
TEST_F(SceneryTest, EveryEntryDrawsUntilItFallsBelowItsThreshold) {
    for (const Entry& e : entries) {
        SCOPED_TRACE(testing::Message() << "stage " << e.stage + 1 << " entry " << e.entry);
        SceneryObject& o = place(e.stage, e.entry, static_cast<std::int16_t>(e.threshold));
        EXPECT_EQ(arcade_long_get(o.code), e.code);
        EXPECT_EQ(o.sprite_word, e.sprite_word);
        EXPECT_EQ(o.colour, e.colour);
        ASSERT_TRUE(scenery_update_known(update_of(o)));
        g_layer_b_shift = 0xFFFFFFE0;  // the ground advances 32 a frame
        sprite_lists_reset();
        update(o);
        ASSERT_TRUE(in_use(o)) << "at its threshold";
        EXPECT_EQ(o.y, static_cast<std::int16_t>(e.threshold - 32));
        const auto drawn = queued(e.layer);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(code_of(drawn[0]), e.code);
        EXPECT_EQ(drawn[0].size, e.sprite_word);
        EXPECT_EQ(drawn[0].attribute, e.colour);
        sprite_lists_reset();
        update(o);
        EXPECT_FALSE(in_use(o)) << "below its threshold";
        EXPECT_EQ(o.y, static_cast<std::int16_t>(e.threshold - 32)) << "released before it moves";
        EXPECT_EQ(used_of(e.layer), 0) << "and not drawn";
    }
}

// The runner relies on the setups to keep its registers: only the scratch cell changes.
TEST_F(SceneryTest, SetupsChangeOnlyTheScratchCell) {
    for (std::size_t stage = 0; stage < SCROLL_STAGES; ++stage) {
        for (std::size_t entry = 0; entry < stage_scenery_setups[stage].count; ++entry) {
            SCOPED_TRACE(testing::Message() << "stage " << stage + 1 << " entry " << entry);
            SceneryObject& o = g_scenery.objects[3];
            o = SceneryObject{};
            test_support::fill_register_sentinels();
            reg_a6 = reinterpret_cast<std::uint8_t*>(&o);
            const auto before = test_support::RegisterImage::capture();
            call_routine(stage_scenery_setups[stage].routines[entry]);
            EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()),
                      std::vector<std::string>{"reg_tmp"});
            EXPECT_EQ(reg_tmp, arcade_long_get(o.routine));
        }
    }
}

// In a boss-start simulation run and in game mode 2 the marked objects go on their first update;
// the stage-1 mid-boss's signal takes stage 1's entry 0. Unmarked objects stay.
TEST_F(SceneryTest, TheBossStartModesAndTheMidBossSignalReleaseMarkedObjects) {
    struct Mode {
        const char* name;
        std::uint8_t game_mode, simulation, boss_start;
        std::uint16_t signal;
    };
    const Mode modes[] = {{"game mode 2", 2, 0, 0, 0},
                          {"boss-start simulation", 0, 1, 1, 0},
                          {"simulation from the stage start", 0, 1, 0, 0},
                          {"mid-boss destroyed", 0, 0, 0, 1}};
    for (const Mode& m : modes) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(testing::Message() << m.name << ", stage " << e.stage + 1 << " entry " << e.entry);
            SceneryObject& o = place(e.stage, e.entry, 0x7000);
            g_game_mode = m.game_mode;
            g_simulation_active = m.simulation;
            g_simulation_boss_start = m.boss_start;
            g_enemy_signal_1 = m.signal;
            sprite_lists_reset();
            update(o);
            const bool released = m.signal != 0 ? e.signal : (e.modes && (m.game_mode == 2 || m.boss_start != 0));
            EXPECT_EQ(in_use(o), !released);
            EXPECT_EQ(used_of(e.layer) != 0, !released);
            SetUp();
        }
    }
}

// Stage 2's entry 7: two parts 0x4C00 apart on layer 4; from line 500 its animation steps every
// third frame from entry 31 down to entry 0 and holds; after line 537 only the second part is
// drawn; after line 558 it goes.
TEST_F(SceneryTest, StageTwoEntrySevenFollowsTheScrollLine) {
    SceneryObject& o = place(1, 7, 0x7200, 0x2400);
    EXPECT_EQ(o.frame_offset, 248);
    EXPECT_EQ(arcade_long_get(o.code), 0x1BB7u);
    EXPECT_EQ(arcade_long_read(&o, 20), 0x1BC7u);
    g_scroll_line = 444;
    update(o);
    auto parts = queued(SpriteCategory::layer4);
    ASSERT_EQ(parts.size(), 2u);
    // Words 0-1 of an entry: the pair shifted arithmetically by 6, the long axis in 11 bits.
    auto long_word = [](std::uint32_t pair) {
        return static_cast<std::uint16_t>(((static_cast<std::int32_t>(pair) >> 6 >> 16) & 0x7FF) | 0x8000);
    };
    const std::uint32_t first_pair = ((0x7200u << 16) | 0x2400u) - 0x01FF2400u;
    EXPECT_EQ(parts[0].position_long, long_word(first_pair));
    EXPECT_EQ(code_of(parts[0]), 0x1BB7u);
    EXPECT_EQ(parts[0].size, 0x2720);
    EXPECT_EQ(parts[0].attribute, 0x15);
    const std::uint32_t second_pair = (((0x7200u + 0x4C00u) & 0xFFFF) << 16 | 0x2400u) - 0x01FF2400u;
    EXPECT_EQ(parts[1].position_long, long_word(second_pair));
    EXPECT_EQ(code_of(parts[1]), 0x1BC7u);
    EXPECT_EQ(parts[1].size, 0x2320);

    // The animation: frames of the first part's code from line 500 on.
    g_scroll_line = 500;
    std::vector<std::uint32_t> firsts;
    for (int f = 0; f < 3 * 34; ++f) {
        update(o);
        firsts.push_back(arcade_long_get(o.code));
    }
    EXPECT_EQ(firsts[0], 0x1BB7u) << "the countdown of 2 runs first";
    EXPECT_EQ(firsts[2], 0x1BB7u) << "entry 31 again";
    EXPECT_EQ(firsts[5], 0x1BB8u) << "entry 30";
    EXPECT_EQ(firsts[3 * 15 - 1], 0x1BC5u) << "entry 17";
    EXPECT_EQ(firsts[3 * 16 - 1], 0x1BC6u) << "entry 16";
    EXPECT_EQ(firsts[3 * 32 - 1], 0x1BC6u) << "entry 0";
    EXPECT_EQ(firsts.back(), 0x1BC6u) << "held";
    EXPECT_EQ(arcade_long_read(&o, 20), 0x1BE6u);
    EXPECT_EQ(o.frame_offset, -8);

    for (const auto& [line, parts_drawn] : {std::pair{537, 2u}, std::pair{538, 1u}, std::pair{558, 1u}}) {
        SCOPED_TRACE(line);
        g_scroll_line = static_cast<std::uint16_t>(line);
        sprite_lists_reset();
        update(o);
        ASSERT_TRUE(in_use(o));
        EXPECT_EQ(queued(SpriteCategory::layer4).size(), parts_drawn);
    }
    g_scroll_line = 559;
    sprite_lists_reset();
    update(o);
    EXPECT_FALSE(in_use(o));
    EXPECT_EQ(g_sprite_layer4_used, 0);

    // The fast-forward's no-draw flag hides it only in the boss-start modes.
    SceneryObject& again = place(1, 7, 0x7200);
    g_scroll_line = 444;
    g_ground_no_draw = 1;
    sprite_lists_reset();
    update(again);
    EXPECT_EQ(queued(SpriteCategory::layer4).size(), 2u);
    g_game_mode = 2;
    sprite_lists_reset();
    update(again);
    EXPECT_EQ(g_sprite_layer4_used, 0);
}

// The shipped placements of every stage, run by the ground from line 0 with the real setups:
// each object appears at its event's line and goes on the first update that finds it below its
// threshold; stage 2's entry 7 draws both parts up to line 537 and goes at line 559.
TEST_F(SceneryTest, TheShippedPlacementsAppearOnTheirLinesAndLeaveAtTheirThresholds) {
    using Placement = std::pair<std::uint16_t, std::size_t>;  // line, entry
    const std::vector<std::vector<Placement>> placements = {
        {{144, 12}, {146, 1}, {158, 2}, {192, 0}, {238, 3}, {254, 5}, {276, 4}, {294, 6}, {326, 8}, {334, 7},
         {368, 9}, {396, 10}, {429, 11}},
        {{36, 0}, {145, 6}, {224, 1}, {326, 2}, {358, 3}, {360, 4}, {392, 5}, {444, 7}},
        {{32, 0}, {60, 1}, {88, 2}, {112, 4}, {116, 3}, {140, 5}, {168, 6}, {196, 7}},
        {{0, 5}, {164, 1}, {360, 2}, {528, 3}, {696, 4}},
        {{74, 0}, {104, 1}, {144, 2}, {375, 3}},
    };
    for (std::size_t stage = 0; stage < SCROLL_STAGES; ++stage) {
        SCOPED_TRACE(testing::Message() << "stage " << stage + 1);
        // Which entry an object is: its update and colour word, as the stage's setups leave them.
        // Stage 2's entry 7 writes no colour word: its update alone names it.
        auto key = [](const SceneryObject& o) {
            const Routine routine = update_of(o);
            return std::pair{routine, routine == stage2_scenery_05_update ? std::uint16_t{0} : o.colour};
        };
        std::map<std::pair<Routine, std::uint16_t>, std::size_t> entry_of;
        for (std::size_t i = 0; i < stage_scenery_setups[stage].count; ++i) entry_of[key(place(stage, i, 0))] = i;
        GroundRig rig;
        scroll_events_override(nullptr);  // the shipped lists and setups on the rig's map
        g_stage = static_cast<std::uint8_t>(stage);
        g_stage_x2 = static_cast<std::uint16_t>(2 * stage);
        g_stage_x4 = static_cast<std::uint16_t>(4 * stage);
        rig.start();
        std::vector<Placement> seen;
        std::vector<std::size_t> released;
        SceneryObject before[SCENERY_COUNT], earlier[SCENERY_COUNT];
        std::memcpy(before, g_scenery.objects, sizeof before);
        std::memcpy(earlier, g_scenery.objects, sizeof earlier);
        const std::uint16_t last_line = placements[stage].back().first;
        int frames = 0;
        while (released.size() < placements[stage].size() && ++frames < 40000) {
            sprite_lists_reset();
            rig.frame();
            const std::uint16_t line = g_scroll_line;
            bool entry7_drawn_whole = false;
            for (std::size_t i = 0; i < SCENERY_COUNT; ++i) {
                const SceneryObject& now = g_scenery.objects[i];
                const SceneryObject& was = before[i];
                if (in_use(now) && (!in_use(was) || key(now) != key(was))) {
                    const auto it = entry_of.find(key(now));
                    ASSERT_NE(it, entry_of.end());
                    seen.emplace_back(line, it->second);
                }
                if (!in_use(now) && in_use(was)) {
                    const std::size_t entry = entry_of.at(key(was));
                    released.push_back(entry);
                    if (stage == 1 && entry == 7) {
                        EXPECT_EQ(line, 559);
                        continue;
                    }
                    for (const Entry& e : entries) {
                        if (e.stage != stage || e.entry != entry) continue;
                        // Its last update found it at or above the threshold and moved it on;
                        // this one finds it below and releases it where it is.
                        EXPECT_GE(earlier[i].y, static_cast<std::int16_t>(e.threshold));
                        EXPECT_LT(now.y, static_cast<std::int16_t>(e.threshold));
                        EXPECT_EQ(now.y, was.y);
                    }
                }
                if (stage == 1 && in_use(now) && update_of(now) == stage2_scenery_05_update)
                    entry7_drawn_whole = queued(SpriteCategory::layer4).size() == 2;
            }
            if (stage == 1 && line >= 444 && line < 559) {
                bool present = false;
                for (const SceneryObject& o : g_scenery.objects)
                    present = present || (in_use(o) && update_of(o) == stage2_scenery_05_update);
                if (present) {
                    EXPECT_EQ(entry7_drawn_whole, line <= 537) << line;
                }
            }
            std::memcpy(earlier, before, sizeof earlier);
            std::memcpy(before, g_scenery.objects, sizeof before);
            if (line > last_line + 400) break;
        }
        EXPECT_EQ(seen, placements[stage]);
        EXPECT_EQ(released.size(), placements[stage].size());
    }
}

#if !EMBER_EDITION
// The ground step runs the Ivory Crown shake after the scenery, also while the enemies stand.
TEST_F(SceneryTest, TheIvoryCrownShakeStepsWithTheGround) {
    GroundRig rig;
    rig.start();
    const std::uint32_t saved = g_ivory_crown_active;
    g_ivory_crown_active = 1;
    ivory_crown_shake_start();
    g_enemies_stopped = 1;
    rig.frame();
    EXPECT_EQ(shake_frame, 2);
    EXPECT_EQ(g_boss_shake_y, -24);
    EXPECT_EQ(g_boss_shake_x, 0);
    g_ivory_crown_active = 0;
    rig.frame();
    EXPECT_EQ(shake_frame, 2) << "not in the normal edition";
    g_ivory_crown_active = saved;
    slowdown_init();
    g_boss_shake_x = g_boss_shake_y = 0;
}
#endif

}  // namespace scenery_test_cases
