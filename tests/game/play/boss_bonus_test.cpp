// Boss hits and the boss bonus: the boss step of laser contact, the counter's decay, the tally's
// schedule, the skip, the payment to every side in play and the tally's end; the counter's and
// the bonus's digits.
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/settings.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/play/scoring_fixture.hpp"

namespace boss_bonus_test_cases {

// A defeated boss whose bonus tally may run and counts hits.
void tally_setup(std::int16_t hits, std::uint32_t boss_score) {
    g_boss_present = 0xCC0D;  // byte 1: counts hits, bonus step, defeated; byte 0: on stage, tally
    g_boss_hits = hits;
    g_boss_score = boss_score;
}

// Frames from a tally step at h hits left to the next step: one a frame down to 16 left, then
// every 2 frames (16 to 13 left), 3 (12 to 9), 4 (8 to 5) and 5 (4 to 1).
int frames_after_step_at(int h) {
    if (h > 16) return 1;
    if (h >= 13) return 2;
    if (h >= 9) return 3;
    if (h >= 5) return 4;
    return 5;
}

TEST_F(ScoringTest, TheTallyScheduleOfFortyHits) {
    tally_setup(40, 0x00012300);
    std::vector<int> step_frames;
    std::int16_t last = g_boss_hits;
    for (int frame = 0; frame < 200 && g_boss_hits > 0; ++frame) {
        hud_boss_hit_bonus();
        if (g_boss_hits != last) step_frames.push_back(frame);
        last = g_boss_hits;
    }
    ASSERT_EQ(step_frames.size(), 40u);
    EXPECT_EQ(step_frames[0], 7) << "the first step once the timer of 7 has run out";
    for (std::size_t i = 1; i < step_frames.size(); ++i) {
        const int h = 40 - static_cast<int>(i - 1);
        SCOPED_TRACE(h);
        EXPECT_EQ(step_frames[i] - step_frames[i - 1], frames_after_step_at(h));
    }
    EXPECT_EQ(g_boss_hits, BOSS_HITS_HIDDEN);
    // 0x123000 for the boss score and 40 x 5 x 0x123; paid on the frame the counter is hidden.
    EXPECT_EQ(g_p1_score_pending, 0x14760u);
    EXPECT_EQ(g_p2_score_pending, 0x14760u) << "both sides in play get the whole bonus";
    EXPECT_EQ(g_boss_hit_bonus, 0u);
}

TEST_F(ScoringTest, TheTallyPaysMoreHitsAStepWhenManyAreLeft) {
    struct Case {
        std::int16_t hits;
        int paid;
    };
    constexpr Case cases[] = {{49, 1}, {50, 2}, {100, 2}, {101, 3}, {151, 3}, {152, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        SetUp();
        tally_setup(c.hits, 0x100);
        for (int frame = 0; frame < 8; ++frame) hud_boss_hit_bonus();
        EXPECT_EQ(g_boss_hits, c.hits - c.paid);
    }
}

// A, B or C held skips; a direction or another button does not (the first step is still to come).
TEST_F(ScoringTest, ASkipButtonPaysEverythingAtOnce) {
    struct Case {
        const char* name;
        ArcadeInputWord held;
        bool skipped;
    };
    constexpr Case cases[] = {{"A", 0x10, true},         {"B", 0x20, true},          {"C", 0x40, true},
                              {"bit 0", 0x01, false},    {"bit 3", 0x08, false},     {"bit 7", 0x80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        tally_setup(30, 0x00012300);
        hud_boss_hit_bonus();
        g_input_p1_held = c.held;
        hud_boss_hit_bonus();
        g_input_p1_held = 0;
        EXPECT_EQ(g_boss_hits, c.skipped ? BOSS_HITS_HIDDEN : 30);
        // (123000 + 30 x 615) / 10 in BCD
        EXPECT_EQ(g_p1_score_pending, c.skipped ? 0x14145u : 0u);
        if (c.skipped) {
            EXPECT_EQ(g_boss_hit_bonus, 0u);
        }
    }
}

// In a replay playback the menu pad's side skips too, even when that side is not in play; outside
// a playback a side out of play never skips.
TEST_F(ScoringTest, InAPlaybackTheMenuPadsSideSkipsToo) {
    struct Case {
        const char* name;
        std::uint8_t replay_mode, menu_pad;
        bool skipped;
    };
    constexpr Case cases[] = {{"playback, menu pad 2", 2, 1, true},
                              {"playback, menu pad 1", 2, 0, false},
                              {"no playback", 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        tally_setup(30, 0x00012300);
        arcade_word_write(g_player2, 0, 0);  // player 2 out of play
        g_replay_mode = c.replay_mode;
        g_menu_pad = c.menu_pad;
        hud_boss_hit_bonus();
        g_input_p2_held = 0x40;  // C on player 2's side
        hud_boss_hit_bonus();
        g_input_p2_held = 0;
        g_replay_mode = 0;
        g_menu_pad = 0;
        // Skipped: (123000 + 30 x 615) / 10 in BCD at once; else the first step is still to come.
        EXPECT_EQ(g_boss_hits, c.skipped ? BOSS_HITS_HIDDEN : 30);
        EXPECT_EQ(g_p1_score_pending, c.skipped ? 0x14145u : 0u);
    }
}

int sound_commands = 0;
int count_sound(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    ++sound_commands;
    return 0;
}

// Paid with the count sound on the first frame; the timer of 7 runs out on the 8th, whose step
// (a bonus of 0: no sound) hides the counter with a timer of 8, which runs out on the 17th: the
// tally ends (the last stage: no music fade).
TEST_F(ScoringTest, ABossWithoutHitsPaysItsScore) {
    g_stage = 4;
    tally_setup(0, 0x00500000);
    arcade_word_write(g_player2, 0, 0);  // player 2 out of play
    sound_command_install(count_sound);
    std::vector<int> sound_frames;
    int frames = 0;
    while (!(g_boss_present & 0x02) && frames < 100) {
        sound_commands = 0;
        hud_boss_hit_bonus();
        ++frames;
        if (sound_commands != 0) sound_frames.push_back(frames);
        if (frames == 1) {
            EXPECT_EQ(g_p1_score_pending, 0x00500000u);
            EXPECT_EQ(g_p2_score_pending, 0u);
        }
        if (frames == 8) {
            EXPECT_EQ(g_boss_hits, BOSS_HITS_HIDDEN);
        }
    }
    sound_command_install(nullptr);
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(sound_frames, std::vector<int>{1});
    EXPECT_EQ(g_p1_score_pending, 0x00500000u) << "paid once";
    g_stage = 0;
}

TEST_F(ScoringTest, TheTallyEndsWithTheStageClearWait) {
    struct Case {
        std::uint16_t stage;
        std::uint8_t simulation;
        std::uint16_t wait;
    };
    constexpr Case cases[] = {{0, 0, 120}, {4, 0, 0}, {4, 1, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        SetUp();
        g_stage = c.stage;
        g_simulation_active = c.simulation;
        tally_setup(2, 0x100);
        g_stage_clear_wait_timer = 999;
        g_replay_save_asked = 1;
        for (int frame = 0; frame < 100 && !(g_boss_present & 0x02); ++frame) hud_boss_hit_bonus();
        EXPECT_TRUE(g_boss_present & 0x02);
        EXPECT_EQ(g_stage_clear_wait_timer, c.wait);
        EXPECT_EQ(g_boss_hits, 0);
        EXPECT_EQ(g_replay_save_asked, 0);
    }
    g_simulation_active = 0;
}

TEST_F(ScoringTest, TheCounterStandsThenFallsBySideCount) {
    struct Case {
        std::uint16_t one_side;
        int fall;
        std::uint16_t boss_present;
    };
    // 0x0401: boss hits count; 0x1701: as in a fight whose entrance has ended (byte 1 0x05 | 0x12).
    constexpr Case cases[] = {{0, 18, 0x0401}, {1, 10, 0x0401}, {0, 18, 0x1701}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fall);
        SCOPED_TRACE(c.boss_present);
        SetUp();
        g_boss_present = c.boss_present;
        g_two_player_game = c.one_side;
        g_boss_hits = 3;
        g_boss_hit_decay_timer = 10;  // as a counted hit leaves it
        std::vector<int> changes;
        std::int16_t last = g_boss_hits;
        for (int frame = 0; frame < 100; ++frame) {
            hud_boss_hits_update();
            if (g_boss_hits != last) changes.push_back(frame);
            last = g_boss_hits;
        }
        ASSERT_GE(changes.size(), 4u);
        EXPECT_EQ(changes[0], 9) << "stands for 10 frames";
        EXPECT_EQ(changes[1] - changes[0], c.fall);
        EXPECT_EQ(changes[2] - changes[1], c.fall) << "from 1 it becomes hidden";
        EXPECT_EQ(g_boss_hits, 0) << "held at 0 once the hidden counter's label has slid out";
        EXPECT_EQ(g_boss_hit_palette, 8);
    }
}

// The animation count steps once a frame (back once while hidden) and picks the drawn frames:
// a counting counter of 5 from count 0 shows digit sets 0, 0, 1, 1, 1, 2 and label frames 13,
// 12, 12, 11, 11, 10; a defeated, hidden counter's label slides out from count 3 and is drawn
// down to count 0.
TEST_F(ScoringTest, TheCounterAnimatesOneStepAFrame) {
    struct Case {
        const char* name;
        std::uint16_t boss_present;
        std::int16_t hits, count;
        std::vector<std::vector<std::uint32_t>> frames;  // the codes drawn each frame
    };
    const Case cases[] = {
        {"counting", 0x0401, 5, 0,
         {{0xD9E + 5, 0xE37 - 13}, {0xD9E + 5, 0xE37 - 12}, {0xDA8 + 5, 0xE37 - 12}, {0xDA8 + 5, 0xE37 - 11},
          {0xDA8 + 5, 0xE37 - 11}, {0xDB2 + 5, 0xE37 - 10}}},
        {"defeated, hidden", 0xC401, BOSS_HITS_HIDDEN, 3, {{0xE37 - 12}, {0xE37 - 13}, {0xE37 - 13}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_boss_present = c.boss_present;
        g_boss_hits = c.hits;
        g_boss_hit_anim_count = c.count;
        g_boss_hit_decay_timer = 50;
        g_boss_hit_palette = 7;
        g_game_frame = 0;
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE(frame);
            sprite_lists_reset();
            hud_boss_hits_update();
            EXPECT_EQ(score_sprite_codes(), c.frames[frame]);
        }
    }
}

// The laser's gauge feed on a boss: the timer counts down a call and feeds once it goes below 0,
// then restarts at 8: a feed on the 1st, 10th and 19th call, 4 a feed (48 in hyper).
TEST_F(ScoringTest, TheBossGaugeFeedEveryNinthCall) {
    struct Case {
        std::uint16_t hyper;
        int calls;
        std::uint16_t gauge;
    };
    constexpr Case cases[] = {{0, 1, 4}, {0, 9, 4}, {0, 10, 8}, {0, 18, 8}, {0, 19, 12}, {1, 10, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        SetUp();
        g_p1_hyper_active = c.hyper;
        g_p1_laser_hyper_timer = 0;
        for (int i = 0; i < c.calls; ++i) p1_boss_hyper_gauge_tick();
        EXPECT_EQ(g_p1_hyper_gauge, c.gauge);
    }
}

TEST_F(ScoringTest, LaserContactOnTheBossCountsBossHits) {
    g_boss_present = 0x0401;  // boss hits count
    std::uint16_t entity[16] = {};
    std::vector<int> counts;
    std::int16_t last = 0;
    for (int frame = 0; frame < 40; ++frame) {
        reg_a6 = reinterpret_cast<std::uint8_t*>(entity);
        reg_d1 = CREDIT_P1 | CREDIT_LASER;
        score_add_no_chain();
        if (g_boss_hits != last) counts.push_back(frame);
        last = g_boss_hits;
    }
    // Frame 0 starts the count (timer 16 - 8), the first hit 9 calls later, then every 13 - 8 + 1.
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0], 9);
    EXPECT_EQ(counts[1] - counts[0], 6);
    EXPECT_EQ(g_p1_score_pending, 0x39u) << "every call after the start adds the hit value (BCD)";
    EXPECT_EQ(g_p1_hits, 0) << "no chain while boss hits count";
    EXPECT_EQ(g_boss_hit_decay_timer, 10);
}

// Player 1 in a hyper at level 2 hitting a boss on stage with its laser (hit value 2).
void hyper_boss_hits_begin() {
    g_boss_present = 0x0401;
    g_p1_hyper_active = 1;
    g_p1_hyper_level = 2;
    g_boss_hit_decay_timer = 5;
    g_p1_laser_hit_timer = 0;
    reg_d3 = 2;
}

TEST_F(ScoringTest, BossHitsInHyperCountTheLevelAndDoubleWithBit40) {
    hyper_boss_hits_begin();
    reg_d1 = CREDIT_P1 | CREDIT_LASER | CREDIT_DOUBLE;
    p1_boss_hits_continue();
    EXPECT_EQ(g_boss_hits, 6);
    p1_boss_hits_continue();
    EXPECT_EQ(g_boss_hits, 12) << "a count every call in hyper";
    g_boss_hits = 0x7FFE;
    p1_boss_hits_continue();
    EXPECT_EQ(g_boss_hits, 0x7FFF);
}

// In hyper at level 2 each call counts: level + 1; the Ivory Crown edition counts level + 1 on
// stage index 3 in the first loop and level + 3 in the second, elsewhere (level + 1) x 2 and x 4.
TEST_F(ScoringTest, BossHitsInHyperByEditionStageAndLoop) {
    struct Case {
        const char* name;
        bool ivory_crown;
        std::uint16_t stage, loop;
        std::int16_t hits;
    };
    const std::vector<Case> cases = {
        {"stage 4, first loop", false, 3, 0, 3},
        {"stage 2, second loop", false, 1, 1, 3},
#if !EMBER_EDITION
        {"Ivory Crown, stage 4, first loop", true, 3, 0, 3},
        {"Ivory Crown, stage 4, second loop", true, 3, 1, 5},
        {"Ivory Crown, stage 5, first loop", true, 4, 0, 6},
        {"Ivory Crown, stage 3, second loop", true, 2, 1, 12},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        g_stage = c.stage;
        g_loop = c.loop;
        hyper_boss_hits_begin();
        reg_d1 = CREDIT_P1 | CREDIT_LASER;
        p1_boss_hits_continue();
        EXPECT_EQ(g_boss_hits, c.hits);
    }
    g_stage = 0;
    g_loop = 0;
}

TEST_F(ScoringTest, PlayerOnesLaserBombOnANearlyBeatenBoss) {
    g_boss_present = 0x0401;
    g_bomb_entities[0] = 0x8001;  // player 1's laser bomb
    g_boss_hit_decay_timer = 4;
    g_boss_near_death = 0x0001;
    std::uint16_t entity[16] = {};
    reg_a6 = reinterpret_cast<std::uint8_t*>(entity);
    reg_d1 = CREDIT_P1;
    score_add_no_chain();
    EXPECT_EQ(g_boss_hits, 1);
    EXPECT_EQ(g_p1_score_pending, 2u) << "the pre-step's value, then the per-hit add";
}

// A queued sprite: its code, the entry's position words, size and attribute words.
struct Drawn {
    std::uint32_t code;
    std::uint16_t position_long, position_short, size, attribute;
    bool operator==(const Drawn&) const = default;
};
void PrintTo(const Drawn& d, std::ostream* os) {
    *os << std::hex << "{code 0x" << d.code << ", pos 0x" << d.position_long << "/0x" << d.position_short
        << ", size 0x" << d.size << ", attr 0x" << d.attribute << "}";
}
std::vector<Drawn> drawn(SpriteCategory category) {
    std::vector<Drawn> out;
    const SpriteEntry* e = sprite_queue_entries(category);
    for (std::size_t i = 0; i < sprite_queue_used(category) / SPRITE_ENTRY_BYTES; ++i)
        out.push_back({(std::uint32_t{e[i].code_high} << 16) | e[i].code_low, e[i].position_long,
                       e[i].position_short, e[i].size, e[i].attribute});
    return out;
}
// A natural-size sprite at (long, short) in 1/64 pixel: whole pixels, zoom index 16.
Drawn at(std::uint32_t code, std::uint16_t long_axis, std::uint16_t short_axis, std::uint16_t size,
         std::uint16_t attribute) {
    return {code, static_cast<std::uint16_t>(0x8000 | ((static_cast<std::int16_t>(long_axis) >> 6) & 0x7FF)),
            static_cast<std::uint16_t>(0x8000 | ((short_axis >> 6) & 0x3FF)), size, attribute};
}

// The counter's digits from the first non-zero one: places 7 to 0 from short 0x240 on, 1088 apart,
// long 0x5BBF; digit set count / 3 (0xD9E, 0xDA8, 0xDB2, 0xDBC) while the animation count is below
// 12, then 0xDEE plus the flicker (0, 20, 10, 20 by frame & 6). The label 576 past the last place
// and 0x200 nearer on the long axis: frame 13 - count / 2 of the codes 0xE37 falling, from count 27
// on 3639. Size words 0x610 and 0x420, the counter's palette.
TEST_F(ScoringTest, TheCounterIsDrawnDigitByDigitWithItsLabel) {
    constexpr std::uint16_t place5 = 0x240 + 2 * 1088, place4 = place5 + 1088, place3 = place4 + 1088,
                            place2 = place3 + 1088, place1 = place2 + 1088, place0 = place1 + 1088;
    const auto digit = [](std::uint32_t code, std::uint16_t short_axis) { return at(code, 0x5BBF, short_axis, 0x610, 7); };
    const auto label = [](std::uint32_t code) { return at(code, 0x5BBF - 0x200, place0 + 576, 0x420, 7); };
    struct Case {
        const char* name;
        std::int16_t hits, count;
        std::uint32_t frame;
        std::vector<Drawn> sprites;
    };
    const Case cases[] = {
        {"7 hits, count 0", 7, 0, 0, {digit(0xD9E + 7, place0), label(0xE37 - 13)}},
        {"123 hits, count 4", 123, 4, 0,
         {digit(0xDA8 + 1, place2), digit(0xDA8 + 2, place1), digit(0xDA8 + 3, place0), label(0xE37 - 11)}},
        {"2000 hits, count 11: the zeros after the first digit", 2000, 11, 0,
         {digit(0xDBC + 2, place3), digit(0xDBC, place2), digit(0xDBC, place1), digit(0xDBC, place0),
          label(0xE37 - 8)}},
        {"5 hits, count 12, frame 6", 5, 12, 6, {digit(0xDEE + 5 + 20, place0), label(0xE37 - 7)}},
        {"123 hits, count 26, frame 4", 123, 26, 4,
         {digit(0xDEE + 1 + 10, place2), digit(0xDEE + 2 + 10, place1), digit(0xDEE + 3 + 10, place0),
          label(0xE37)}},
        {"123 hits, count 27, frame 2", 123, 27, 2,
         {digit(0xDEE + 1 + 20, place2), digit(0xDEE + 2 + 20, place1), digit(0xDEE + 3 + 20, place0), label(3639)}},
        {"hidden: the label alone", BOSS_HITS_HIDDEN, 20, 0, {label(0xE37 - 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite_lists_reset();
        g_boss_hits = c.hits;
        g_boss_hit_anim_count = c.count;
        g_boss_hit_palette = 7;
        g_game_frame = c.frame;
        hud_boss_hits_draw();
        EXPECT_EQ(drawn(SpriteCategory::score), c.sprites);
    }
    g_game_frame = 0;
}

// The bonus digits from the first non-zero one (the last always), short 0xC00 on, 1024 apart,
// long 0xE00, codes 0x149F + digit, size word 0x410 and attribute 16, on sprite layer 2.
TEST_F(ScoringTest, TheBonusDigitsAreDrawnOnLayerTwo) {
    const auto digit = [](std::uint32_t d, int place) {
        return at(0x149F + d, 0xE00, static_cast<std::uint16_t>(0xC00 + 1024 * (7 - place)), 0x410, 16);
    };
    struct Case {
        std::uint32_t bonus;
        std::vector<Drawn> sprites;
    };
    const Case cases[] = {
        {0, {digit(0, 0)}},
        {0x00012340, {digit(1, 4), digit(2, 3), digit(3, 2), digit(4, 1), digit(0, 0)}},
        {0x90000005, {digit(9, 7), digit(0, 6), digit(0, 5), digit(0, 4), digit(0, 3), digit(0, 2), digit(0, 1),
                      digit(5, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        sprite_lists_reset();
        g_boss_hit_bonus = c.bonus;
        hud_boss_hit_bonus_draw();
        EXPECT_EQ(drawn(SpriteCategory::layer2), c.sprites);
    }
    g_boss_hit_bonus = 0;
}

TEST_F(ScoringTest, DisplayResetAndStateClear) {
    boss_hits_display_reset();
    EXPECT_EQ(g_boss_hits, -1);
    EXPECT_EQ(g_boss_hit_anim_count, 23);
    EXPECT_EQ(g_boss_hit_decay_timer, 23);
    std::uint16_t hp[2] = {};
    g_boss_hp = hp;
    g_boss_hp_unit = 100;
    g_boss_bar_flags = 0x90;
    boss_hit_state_clear();
    EXPECT_EQ(g_boss_hp, nullptr);
    EXPECT_EQ(g_boss_hp_unit, 0u);
    EXPECT_EQ(g_boss_bar_flags, 0);
    EXPECT_EQ(g_boss_hits, 0);
}

}  // namespace boss_bonus_test_cases
