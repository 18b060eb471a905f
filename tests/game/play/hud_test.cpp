// The HUD: the score task, the caption animations, the panels' captions, the big hit counter,
// the combo gauge, the panel intro, and the boss bar's entering and leaving sequences, read from
// the score sprite queue and the deferred text list that each frame fills.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/player_tables.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/palette.hpp"
#include "tests/game/play/scoring_fixture.hpp"
#include "tests/game/support/game_start.hpp"

namespace hud_test_cases {

struct Sprite {
    std::uint32_t code;
    std::uint32_t position;  // the entry's two position words
    std::uint16_t size, attribute;
    bool operator==(const Sprite&) const = default;
};

void PrintTo(const Sprite& s, std::ostream* os) {
    *os << std::hex << "{code 0x" << s.code << ", pos 0x" << s.position << ", size 0x" << s.size << ", attr 0x"
        << s.attribute << "}";
}

// The entry's position words for a sprite at (long, short) in 1/64 pixel, as the queue converts it.
std::uint32_t at(std::uint16_t long_axis, std::uint16_t short_axis) {
    const auto pair = static_cast<std::int32_t>((std::uint32_t{long_axis} << 16) | short_axis);
    return (static_cast<std::uint32_t>(pair >> 6) & 0x07FF03FFu) | 0x80008000u;
}

Sprite sprite(std::uint32_t code, std::uint16_t long_axis, std::uint16_t short_axis, std::uint16_t size,
              std::uint16_t attribute) {
    return {code, at(long_axis, short_axis), size, attribute};
}

std::vector<Sprite> score_sprites() {
    std::vector<Sprite> out;
    const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::score);
    const std::size_t count = sprite_queue_used(SpriteCategory::score) / SPRITE_ENTRY_BYTES;
    for (std::size_t i = 0; i < count; ++i) {
        const SpriteEntry& e = entries[i];
        out.push_back({(std::uint32_t{e.code_high} << 16) | e.code_low,
                       (std::uint32_t{e.position_long} << 16) | e.position_short, e.size, e.attribute});
    }
    return out;
}

bool has_code(const std::vector<Sprite>& sprites, std::uint32_t code) {
    for (const Sprite& s : sprites)
        if (s.code == code) return true;
    return false;
}

const Sprite* find_code(const std::vector<Sprite>& sprites, std::uint32_t code) {
    for (const Sprite& s : sprites)
        if (s.code == code) return &s;
    return nullptr;
}

// The text-layer cell that a deferred write of (row offset, column offset) lands in.
std::size_t cell_of(std::uint16_t row, std::uint16_t column) { return (row + column) / 4u; }
std::size_t deferred_cell(const DeferredTextEntry& e) {
    return static_cast<std::size_t>(static_cast<const TileCell*>(pc_arcade_address_decode(e.cell)) - g_text_layer);
}
// Whether a deferred write put value into the cell.
bool cell_written(std::uint16_t row, std::uint16_t column, std::uint32_t value) {
    for (const auto& e : g_deferred_text.entries) {
        if (e.cell == DEFERRED_TEXT_END) break;
        if (deferred_cell(e) == cell_of(row, column) && e.value == value) return true;
    }
    return false;
}

// A text of tile code `tile`, attribute 0x000A.
constexpr std::uint32_t text(std::uint32_t tile) { return (tile << 16) | 0x000A; }

// Whether a deferred block of `cells` x `runs` went in from (row, column): each run 4 rows back,
// each cell one column (256) on, the tile code one further per cell and `sheet` further per run.
bool block_written(std::uint16_t row, std::uint16_t column, int cells, int runs, std::uint32_t first, int sheet) {
    for (int k = 0; k < runs; ++k)
        for (int j = 0; j < cells; ++j)
            if (!cell_written(static_cast<std::uint16_t>(row - 4 * k), static_cast<std::uint16_t>(column + 256 * j),
                              first + static_cast<std::uint32_t>((k * sheet + j) << 16)))
                return false;
    return true;
}

int g_sound_commands = 0;
int sound_count(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    ++g_sound_commands;
    return 0;
}

class Hud : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        std::memset(&slot_, 0, sizeof slot_);
        std::memset(g_player_afterimages, 0, sizeof g_player_afterimages);
        g_game_frame = 0;
        g_frame_mod2 = 0;
        g_game_frame_ran = 1;
        g_replay_mode = 0;
        std::memset(pc_replay, 0, sizeof pc_replay);
        g_boss_hp = nullptr;
        g_boss_hp_unit = 0;
        g_sound_commands = 0;
        sound_command_install(sound_count);
    }
    void TearDown() override {
        sound_command_install(nullptr);
        ScoringTest::TearDown();
    }
    // One HUD frame with empty queues before it.
    void hud_frame() {
        sprite_lists_reset();
        deferred_text_reset();
        hud_update();
        ++g_game_frame;
    }
    TaskSlot slot_{};
};

TEST_F(Hud, TheScoreTaskRunsItsPhasesAndWaitsForAPlaybacksFirstFrame) {
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot_);
    score_task();
    EXPECT_EQ(arcade_byte_read(&slot_, 3), 1);
    EXPECT_EQ(g_score_task_active, 1);

    // A playback of stage 0 before its first game frame: scores apply, nothing is drawn.
    g_replay_mode = 2;
    g_game_frame_ran = 0;
    g_p1_score_pending = 0x500;
    g_p1_extend_score = EXTEND_NONE;
    g_p1_combo_timer = 20;
    score_task();
    EXPECT_EQ(g_p1_score, 0x500u);
    EXPECT_EQ(g_p1_combo_timer, 20) << "the HUD frame did not run";
    EXPECT_TRUE(score_sprites().empty());
    EXPECT_TRUE(deferred_values().empty());
    g_game_frame_ran = 1;
    score_task();
    EXPECT_EQ(g_p1_combo_timer, 19);
    EXPECT_TRUE(has_code(score_sprites(), 3453));

    arcade_byte_write(&slot_, 3, 2);
    score_task();
    EXPECT_EQ(g_score_task_active, 0);
    EXPECT_EQ(g_task_stop_requests_used, TASK_SLOT_BYTES);
    task_reset_all();
}

// After scores_reset the caption starts at its last frame and shows each of its 15 frames for two
// HUD frames, the intro's frames included.
TEST_F(Hud, TheHyperCaptionShowsEachFrameTwice) {
    score_panel_intro_begin();
    std::vector<std::uint32_t> seen;
    for (int frame = 0; frame < 62; ++frame) {
        hud_frame();
        seen.push_back(g_hyper_text_anim_sprite);
    }
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seen[static_cast<std::size_t>(frame)], 0xD30u + static_cast<std::uint32_t>((frame / 2) % 15));
    }
    EXPECT_EQ(seen[60], 0xD30u);
}

TEST_F(Hud, TheBigHitCounterGrowsSettlesAndSlidesOut) {
    g_p1_hits_shown = 0x10;
    g_p1_hit10_display_timer = 240;
    g_p1_hit10_anim_count = 0;
    struct Frame {
        std::vector<Sprite> digits;
        Sprite label;
    };
    std::vector<Frame> frames;
    for (int frame = 0; frame < 241; ++frame) {
        g_frame_mod2 = static_cast<std::uint16_t>(frame & 1);
        sprite_lists_reset();
        deferred_text_reset();
        hud_p1_panel();
        Frame f{};
        for (const Sprite& s : score_sprites()) {
            if (s.size == 0x610) f.digits.push_back(s);
            if (s.size == 0x420) f.label = s;
        }
        frames.push_back(f);
    }
    const auto digits_at = [](std::uint32_t first, std::int32_t short_axis) {
        return std::vector<Sprite>{sprite(first + 1, 0x4FC0, static_cast<std::uint16_t>(short_axis), 0x610, 7),
                                   sprite(first + 0, 0x4FC0, static_cast<std::uint16_t>(short_axis + 1152), 0x610, 7)};
    };
    for (int frame = 0; frame < 240; ++frame) {
        SCOPED_TRACE(frame);
        const Frame& f = frames[static_cast<std::size_t>(frame)];
        const std::uint32_t steady = (frame & 1) ? 3275 : 3285;
        const std::uint32_t first = frame < 3 ? 0xCA3 : frame < 6 ? 0xCAD : frame < 9 ? 0xCB7 : frame < 12 ? 0xCC1 : steady;
        // The last 42 frames slide out by 128 per frame.
        const std::int32_t old_timer = 240 - frame;
        const std::int32_t short_axis = frame >= 198 ? (old_timer - 43) * 128 + 0x40 : 0x40;
        EXPECT_EQ(f.digits, digits_at(first, short_axis));
        const std::uint32_t label = frame < 23 ? 0xD78u - static_cast<std::uint32_t>((23 - frame) / 2) : 3448u;
        EXPECT_EQ(f.label, sprite(label, 0x4EC0, static_cast<std::uint16_t>(short_axis + 2 * 1152 - 512), 0x420, 7));
    }
    EXPECT_TRUE(frames[240].digits.empty()) << "the counter is gone after 240 frames";
    EXPECT_EQ(g_p1_hit10_display_timer, 0);
}

// Settled, each digit is the steady base plus the digit: all ten digits over two counts.
TEST_F(Hud, TheSettledCounterShowsEveryDigit) {
    struct Case {
        std::uint16_t hits;
        std::uint32_t digits[4];
    };
    const Case cases[] = {{0x4567, {4, 5, 6, 7}}, {0x8901, {8, 9, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        sprite_lists_reset();
        g_p1_hits_shown = c.hits;
        g_p1_hit10_display_timer = 100;
        g_p1_hit10_anim_count = 30;
        hud_p1_panel();
        std::vector<Sprite> digits, expected;
        for (const Sprite& s : score_sprites())
            if (s.size == 0x610) digits.push_back(s);
        for (int i = 0; i < 4; ++i)
            expected.push_back(sprite(3285 + c.digits[i], 0x4FC0, static_cast<std::uint16_t>(0x40 + 1152 * i), 0x610, 7));
        EXPECT_EQ(digits, expected);
    }
}

TEST_F(Hud, PlayerTwosCounterIsRightAlignedAndUsesItsPalette) {
    g_p2_hits_shown = 0x123;
    g_p2_hit10_display_timer = 100;
    g_p2_hit10_anim_count = 30;
    g_p2_hit10_color_timer = 5;
    hud_p2_panel();
    std::vector<Sprite> digits;
    for (const Sprite& s : score_sprites())
        if (s.size == 0x610) digits.push_back(s);
    // The thousands place is skipped and moves the digits one place on (short axis above 0x1C00).
    const std::uint16_t first = 0x1FC0 + 1152;
    EXPECT_EQ(digits, (std::vector<Sprite>{sprite(3285 + 1, 0x4FC0, first, 0x610, 8),
                                           sprite(3285 + 2, 0x4FC0, first + 1152, 0x610, 8),
                                           sprite(3285 + 3, 0x4FC0, first + 2304, 0x610, 8)}));
    EXPECT_EQ(g_p2_hit10_color_timer, 4);
    EXPECT_EQ(g_p2_hit10_anim_count, 31);
    EXPECT_EQ(fade_areas_1, 1) << "the flash palette half was loaded";
}

// The counter's palette half (colours 16 to 31 of player 2's palette 8): the flash colours while
// the colour timer runs, else the base colours, the high ones from 100 hits; each visible (15 lit
// colours, the last one transparent) and each different from the others.
TEST_F(Hud, TheHitCounterColoursAreVisibleAndChangeWithTheFlashAndAHundredHits) {
    const auto half_after = [](std::uint16_t hits, std::uint16_t colour_timer) {
        std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0});
        g_p2_hits_shown = hits;
        g_p2_hit10_display_timer = 100;
        g_p2_hit10_anim_count = 30;
        g_p2_hit10_color_timer = colour_timer;
        hud_p2_panel();
        std::vector<ArcadeColor> half(g_palette_bank_b + 8 * PALETTE_COLORS + 16, g_palette_bank_b + 9 * PALETTE_COLORS);
        EXPECT_TRUE(std::all_of(g_palette_bank_b + 8 * PALETTE_COLORS, g_palette_bank_b + 8 * PALETTE_COLORS + 16,
                                [](ArcadeColor c) { return c == 0; }))
            << "the first half is not the counter's";
        return half;
    };
    const std::vector<ArcadeColor> flash = half_after(0x50, 5), base = half_after(0x50, 0), high = half_after(0x123, 0);
    for (const auto* half : {&flash, &base, &high}) {
        for (std::size_t i = 0; i < 15; ++i) {
            const ArcadeColor c = (*half)[i];
            EXPECT_GE((c & 31u) + ((c >> 5) & 31u) + ((c >> 10) & 31u), 12u) << "colour " << 16 + i;
        }
        EXPECT_EQ(half->back(), 0u) << "colour 31 stays transparent";
    }
    EXPECT_NE(flash[14], base[14]);
    EXPECT_NE(high[14], base[14]);
    EXPECT_NE(high[14], flash[14]);
}

TEST_F(Hud, TheComboGaugeFollowsTheTimerAndAnEndedChainDrawsNothing) {
    g_p1_combo_timer = 5;
    g_p2_combo_timer = 1;
    g_p2_chain_points = 0x1234;
    g_p2_chain_first_score = 0x10;
    hud_p1_panel();
    const auto sprites = score_sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0], sprite(3453 + combo_gauge_levels_loop1[4], 0x5BC0, 0, 0x810, 9));
    EXPECT_EQ(g_p1_combo_timer, 4);
    EXPECT_EQ(g_p2_combo_timer, 0);
    EXPECT_EQ(g_p2_chain_points, 0u);
    EXPECT_EQ(g_p2_chain_first_score, 0u);

    sprite_lists_reset();
    g_p2_combo_timer = 2;
    hud_p2_panel();
    EXPECT_EQ(score_sprites(), (std::vector<Sprite>{sprite(3453 + 31, 0x5BC0, 0x3400, 0x810, 0x4009)}));
}

TEST_F(Hud, ASideWithoutLivesDrawsNoPanelButTheOtherSideDoes) {
    g_p1_lives = -1;
    g_p1_combo_timer = 5;
    g_p1_hits_shown = 0x10;
    g_p1_hit10_display_timer = 50;
    g_p2_combo_timer = 5;
    hud_p1_panel();
    EXPECT_EQ(g_p1_combo_timer, 5);
    EXPECT_EQ(g_p1_hit10_display_timer, 50);
    EXPECT_EQ(score_sprites(), (std::vector<Sprite>{sprite(3453 + combo_gauge_levels_loop1[4], 0x5BC0, 0x3400, 0x810, 0x4009)}));
    EXPECT_FALSE(cell_written(212, 512, 0x053D000A));
    EXPECT_TRUE(cell_written(212, 0x1400, 0x053D000A));
}

// Outside hyper with a MAXIMUM value: the maximum-hits caption while bit 6 of the game frame is
// clear; while it is set the MAXIMUM sprite and then the multiplier, player 1 switching at 20 and
// player 2 at 44.
TEST_F(Hud, TheCaptionsTakeTurnsByTheGameFrame) {
    for (int side = 0; side < 2; ++side) {
        std::uint16_t* record = reinterpret_cast<std::uint16_t*>(player_maximum_record(side));
        record[0] = 33;      // value
        record[7] = 0x0003;  // counter in BCD
    }
    g_p1_max_hits = 0x0042;
    g_p2_max_hits = 0x1234;
    g_p1_maximum_level = 4;
    struct Case {
        std::uint16_t frame;
        const char *p1, *p2;
    };
    const Case cases[] = {{0x00, "hits", "hits"}, {0x3F, "hits", "hits"}, {0x40, "sprite", "sprite"},
                          {0x53, "sprite", "sprite"}, {0x54, "multiplier", "sprite"},
                          {0x6B, "multiplier", "sprite"}, {0x6C, "multiplier", "multiplier"},
                          {0x7F, "multiplier", "multiplier"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        g_game_frame = c.frame;
        hud_frame();
        const auto sprites = score_sprites();
        const std::uint32_t sprite_code = arcade_long_get(g_maximum_text[c.frame & 63]);
        for (int side = 0; side < 2; ++side) {
            const std::string kind = side == 0 ? c.p1 : c.p2;
            const std::uint16_t column = side == 0 ? 512 : 0x1400;
            const Sprite maximum = sprite(sprite_code, 0x64C0, side == 0 ? 0x0400 : 0x2800, 0x430, 9);
            const bool sprite_drawn = std::find(sprites.begin(), sprites.end(), maximum) != sprites.end();
            EXPECT_EQ(sprite_drawn, kind == "sprite") << side;
            EXPECT_EQ(cell_written(212, column, 0x054F000A), kind == "sprite") << side;
            EXPECT_EQ(cell_written(212, column, 0x053D000A), kind == "hits") << side;
            // The one-digit multiplier text of 3.
            EXPECT_EQ(cell_written(212, column, (static_cast<std::uint32_t>(0x4C8 + 27) << 16) | 0x0A), kind == "multiplier")
                << side;
        }
    }
    // The maximum-hits digits: player 1's 42 from the hundreds place on, one row per place.
    g_game_frame = 0;
    hud_frame();
    EXPECT_TRUE(block_written(212, 512 + 512 + 2 * 256, 1, 3, text(0x5E5 + 4), 10));
    EXPECT_TRUE(block_written(212, 512 + 512 + 3 * 256, 1, 3, text(0x603 + 2), 10));
    EXPECT_EQ(deferred_values().size(), 2u * 18 + 2 * 3 + 4 * 3) << "two labels, player 1's two digits, player 2's four";
    EXPECT_TRUE(block_written(212, 0x1400 + 512, 1, 3, text(0x5AA), 10));
    EXPECT_TRUE(block_written(212, 0x1400 + 512 + 256, 1, 3, text(0x5C7 + 2), 10));
}

// The maximum-hits caption's digits, each place's own texts (row 0: 0x5AA for 1 on; row 1 0x5C7,
// row 2 0x5E5, row 3 0x603 for 0 on), leading zeros skipped, inner zeros shown.
TEST_F(Hud, TheMaximumHitsCaptionPutsEachPlacesDigitTexts) {
    struct Case {
        std::uint16_t hits;
        std::vector<std::uint32_t> tiles;  // from the first shown place on
    };
    const Case cases[] = {{0x0010, {0x5E5 + 1, 0x603}},
                          {0x0905, {0x5C7 + 9, 0x5E5, 0x603 + 5}},
                          {0x1000, {0x5AA, 0x5C7, 0x5E5, 0x603}},
                          {0x9876, {0x5AA + 8, 0x5C7 + 8, 0x5E5 + 7, 0x603 + 6}},
                          {0x0009, {0x603 + 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        deferred_text_reset();
        reg_d0 = 212;
        reg_d1 = 512;
        reg_d6 = c.hits;
        hud_max_hits_text_put();
        EXPECT_TRUE(block_written(212, 512, 6, 3, 0x053D000A, 6)) << "the label";
        ASSERT_EQ(deferred_values().size(), 18 + 3 * c.tiles.size());
        const std::size_t first_place = 4 - c.tiles.size();
        for (std::size_t i = 0; i < c.tiles.size(); ++i)
            EXPECT_TRUE(block_written(212, static_cast<std::uint16_t>(1024 + 256 * (first_place + i)), 1, 3, text(c.tiles[i]), 10))
                << "place " << first_place + i;
    }
}

// The multiplier caption: from 0x10 the tens text (0x492 + 6 x (tens - 1), 2 x 3) and one column
// on the ones text (0x4CA + 9 x ones, 1 x 3 of a width-3 sheet); below 0x10 the one-digit text
// (0x4C8 + 9 x value, 3 x 3); three columns on the suffix by the level (0x522, 0x525, 0x528,
// 3 x 3 of a width-9 sheet).
TEST_F(Hud, TheMultiplierCaptionPutsTensOnesAndSuffix) {
    struct Case {
        std::uint16_t value, level;
        std::uint32_t tens, ones, single, suffix;  // tiles, 0 = none
    };
    const Case cases[] = {{0x09, 0, 0, 0, 0x4C8 + 81, 0x522}, {0x10, 0, 0x492, 0x4CA, 0, 0x522},
                          {0x12, 4, 0x492, 0x4CA + 18, 0, 0x525}, {0x25, 8, 0x492 + 6, 0x4CA + 45, 0, 0x528},
                          {0x99, 8, 0x492 + 48, 0x4CA + 81, 0, 0x528}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        deferred_text_reset();
        reg_d0 = 212;
        reg_d1 = 512;
        reg_d6 = c.value;
        reg_d5 = c.level;
        hud_multiplier_text_put();
        if (c.tens != 0) {
            EXPECT_TRUE(block_written(212, 512, 2, 3, text(c.tens), 2));
            EXPECT_TRUE(block_written(212, 1024, 1, 3, text(c.ones), 3));
        } else {
            EXPECT_TRUE(block_written(212, 512, 3, 3, text(c.single), 3));
        }
        EXPECT_TRUE(block_written(212, 512 + 768, 3, 3, text(c.suffix), 9));
        EXPECT_EQ(deferred_values().size(), 9u + 9u);
    }
}

TEST_F(Hud, InHyperTheCaptionFrameIsPutOnceAndTheHyperSpriteEveryFrame) {
    g_p1_hyper_active = 1;
    g_p1_hyper_time = 2000;
    hud_frame();
    EXPECT_TRUE(cell_written(212, 512, 0x054F000A));
    EXPECT_TRUE(cell_written(200, 512, 0x0414000A));
    EXPECT_EQ(g_p1_score_panel_flags & 1, 1);
    const Sprite hyper = sprite(g_hyper_text_anim_sprite, 0x64C0, 0x0400, 0x430, 9);
    auto sprites = score_sprites();
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), hyper), sprites.end());
    hud_frame();
    EXPECT_FALSE(cell_written(212, 512, 0x054F000A)) << "once only";
    sprites = score_sprites();
    EXPECT_TRUE(has_code(sprites, g_hyper_text_anim_sprite));
    g_p1_hyper_active = 0;
    g_p1_hyper_in_effect = 0;
    hud_frame();
    EXPECT_EQ(g_p1_score_panel_flags & 1, 0);
}

TEST_F(Hud, TheIntroSlidesThePanelsInThenPutsTheTexts) {
    g_p2_lives = -1;
    g_p1_hyper_items = 3;
    score_panel_intro_begin();
    EXPECT_EQ(g_score_panel_intro, 1);
    EXPECT_EQ(g_boss_hp_bar_move_count, 83);
    for (std::uint16_t count = 83; count > 0; --count) {
        SCOPED_TRACE(count);
        hud_frame();
        const auto s = static_cast<std::uint16_t>(64 - 64 * count);
        const auto sprites = score_sprites();
        const Sprite* plate = find_code(sprites, 0xE65);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(*plate, sprite(0xE65, 0x5BC0, s, 0x840, 9));
        const std::uint16_t row_short = static_cast<std::uint16_t>(1344 - 64 * count);
        // The mark at the row less (512, 256), the stock count at the row plus (256, -256), each
        // as one long (the mark's long half drops one more unit while the short half is below 256).
        const std::uint32_t row = 0x5DC00000u | row_short;
        const std::uint32_t mark = row - 0x02000100u, stock = row + 0x0100FF00u;
        EXPECT_EQ(*find_code(sprites, 0xA4C), (Sprite{0xA4C, at(mark >> 16, mark & 0xFFFF), 0x208, 0}));
        EXPECT_EQ(*find_code(sprites, 0xD2A + 3), (Sprite{0xD2A + 3, at(stock >> 16, stock & 0xFFFF), 0x430, 9}));
        EXPECT_FALSE(has_code(sprites, 0xE63)) << "player 2 does not play";
        EXPECT_TRUE(deferred_values().empty());
    }
    EXPECT_EQ(g_score_panel_intro, 1);
    hud_frame();
    EXPECT_EQ(g_score_panel_intro, 0);
    EXPECT_TRUE(score_sprites().empty());
    EXPECT_TRUE(cell_written(212, 512, 0x054F000A));
    EXPECT_TRUE(cell_written(188, 512, lives_text_p1[0]));
    EXPECT_TRUE(cell_written(188, 512 + 0x100, lives_text_p1[0]));
    EXPECT_FALSE(cell_written(212, 0x1400, 0x054F000A));
}

// The ship and stock row: the first ship mark at the position less (512, 256) and the stock count
// at the position plus (256, -256) (player 2: (256, -2816)), each taken as one long, so a borrow or
// carry of the short half moves the long half by one unit; positions chosen so that it crosses a
// pixel.
TEST_F(Hud, TheShipRowStandsAtOffsetPairsTakenAsOneLong) {
    struct Row {
        const char* what;
        Routine routine;
        std::uint32_t position;
        std::uint32_t code;
        std::uint16_t long_axis, short_axis;  // worked out by hand
    };
    g_p1_hyper_items = 2;
    g_p2_hyper_items = 2;
    const Row rows[] = {
        // 0x5DC000C0 - 0x02000100 = 0x5BBFFFC0 (the short half borrows)
        {"player 1's mark", hud_p1_ship_and_hyper_count_draw, 0x5DC000C0, 0xA4C, 0x5BBF, 0xFFC0},
        // 0x5DC00080 - 0x02000100 = 0x5BBFFF80
        {"player 2's mark", hud_p2_ship_and_hyper_count_draw, 0x5DC00080, 0xA4D, 0x5BBF, 0xFF80},
        // 0x5DBF1000 + 0x0100FF00 = 0x5EC00F00 (the short half carries)
        {"player 1's stock count", hud_p1_ship_and_hyper_count_draw, 0x5DBF1000, 0xD2A + 2, 0x5EC0, 0x0F00},
        // 0x5DBF3300 + 0x0100F500 = 0x5EC02800
        {"player 2's stock count", hud_p2_ship_and_hyper_count_draw, 0x5DBF3300, 0xD2A + 2, 0x5EC0, 0x2800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sprite_lists_reset();
        reg_d0 = 0;  // one mark
        reg_d1 = row.position;
        reg_d3 = 0x208;
        row.routine();
        const std::vector<Sprite> sprites = score_sprites();
        const Sprite* drawn = find_code(sprites, row.code);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->position, at(row.long_axis, row.short_axis));
    }
    // Three marks: each next one 0x200 on along the short axis (player 2: back), the long axis kept.
    struct Marks {
        Routine routine;
        std::uint32_t code;
        std::uint16_t first_short;
        int step;
    };
    const Marks sides[] = {{hud_p1_ship_and_hyper_count_draw, 0xA4C, 0x1000 - 256, 0x200},
                           {hud_p2_ship_and_hyper_count_draw, 0xA4D, 0x3000 - 256, -0x200}};
    for (const Marks& m : sides) {
        SCOPED_TRACE(m.code);
        sprite_lists_reset();
        reg_d0 = 2;
        reg_d1 = 0x5DC00000u | static_cast<std::uint16_t>(m.first_short + 256);
        reg_d3 = 0x208;
        m.routine();
        std::vector<std::uint32_t> marks;
        for (const Sprite& s : score_sprites())
            if (s.code == m.code) marks.push_back(s.position);
        std::vector<std::uint32_t> expected;
        for (int k = 0; k < 3; ++k) expected.push_back(at(0x5DC0 - 512, static_cast<std::uint16_t>(m.first_short + k * m.step)));
        EXPECT_EQ(marks, expected);
    }
}

TEST_F(Hud, TheLivesRowPutsItsMarksTowardTheSidesInside) {
    struct Case {
        const char* name;
        Routine routine;
        std::uint32_t marks_less_1;
        std::uint16_t column;
        int step;
        std::uint32_t value;
        int marks;
    };
    g_p2_ship_type = 2;
    const Case cases[] = {{"player 1, three marks", hud_p1_lives_row_draw, 2, 512, 0x100, lives_text_p1[0], 3},
                          {"player 2 of ship type 2, two marks", hud_p2_lives_row_draw, 1, 0x1900, -0x100, lives_text_p2[1], 2},
                          {"none", hud_p1_lives_row_draw, 0xFFFF, 512, 0x100, lives_text_p1[0], 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deferred_text_reset();
        reg_d7 = c.marks_less_1;
        reg_d0 = 188;
        reg_d1 = c.column;
        c.routine();
        EXPECT_EQ(deferred_values().size(), static_cast<std::size_t>(2 * c.marks));
        for (int i = 0; i < c.marks; ++i)
            EXPECT_TRUE(cell_written(188, static_cast<std::uint16_t>(c.column + i * c.step), c.value)) << i;
        EXPECT_EQ(reg_d7, c.marks_less_1);
    }
}

TEST_F(Hud, TheIntroLengthDependsOnTheRun) {
    struct Case {
        const char* name;
        std::uint8_t replay_mode, simulation;
        std::uint16_t stage, recorded_loop, boss;
        std::uint16_t count;
    };
    const Case cases[] = {
        {"a game", 0, 0, 0, 0, 0, 83},
        {"a playback of stage 0 recorded in loop 1", 2, 0, 0, 0, 0, 149},
        {"a playback of stage 0 recorded in loop 2", 2, 0, 0, 1, 0, 190},
        {"a playback of stage 2", 2, 0, 2, 1, 0, 83},
        {"a simulation", 0, 1, 3, 0, 0, 1},
        {"a boss on stage keeps the count", 0, 0, 0, 0, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_replay_mode = c.replay_mode;
        g_simulation_active = c.simulation;
        g_stage = c.stage;
        std::memcpy(pc_replay + 0x35BC, &c.recorded_loop, 2);
        g_boss_present = c.boss;
        g_boss_hp_bar_move_count = 7;
        score_panel_intro_begin();
        EXPECT_EQ(g_score_panel_intro, 1);
        EXPECT_EQ(g_boss_hp_bar_move_count, c.count);
    }
    g_simulation_active = 0;
    g_replay_mode = 0;
}

// ---- The boss bar ----

class BossBar : public Hud {
protected:
    void SetUp() override {
        Hud::SetUp();
        g_boss_present = 0x1201;  // on stage, the fight on, boss hits not counted
        arcade_long_write(hp_, 0, 224 * 1000);
        g_boss_hp = hp_;
        g_boss_hp_unit = 1000;
        g_stage = 1;
    }
    struct Step {
        std::uint8_t flags;
        std::int16_t count;
        std::vector<Sprite> sprites;
        std::uint16_t move_x, move_y;
        bool bar_text, lives_text;  // the bar frame text and player 1's lives marks on the bar
        bool bar_block;             // the bar frame text as a whole 28 x 2 block and no more
    };
    Step step() {
        hud_frame();
        return {g_boss_bar_flags,
                static_cast<std::int16_t>(g_boss_hp_bar_move_count),
                score_sprites(),
                g_lives_display_move_x,
                g_lives_display_move_y,
                cell_written(212, 0, 0x03B6000A),
                cell_written(192, 0, lives_text_p1[0]),
                block_written(212, 0, 28, 2, 0x03B6000A, 28) && !cell_written(212, 28 * 256, 0x03B6000A + (28u << 16))};
    }
    std::uint16_t hp_[2]{};
};

// An intro begun with a boss on stage ends in its first frame, which goes on with the boss bar:
// the bar's set-up runs, and the lives marks go onto the bar once, when it is in place.
TEST_F(BossBar, AnIntroWithABossOnStageEndsInItsFirstFrame) {
    score_panel_intro_begin();
    ASSERT_EQ(g_score_panel_intro, 1);
    std::vector<Step> steps;
    for (int frame = 0; frame < 120; ++frame) steps.push_back(step());
    EXPECT_EQ(g_score_panel_intro, 0);
    EXPECT_EQ(steps[0].flags, 0x02);
    EXPECT_EQ(steps[1].flags, 0x06);
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.lives_text; }), 1);
}

TEST_F(BossBar, EnteringRunsItsFlagSequenceAndTheHpBarGrowsToFullLength) {
    std::vector<Step> steps;
    for (int frame = 0; frame < 3 + 32 + 57 + 141 + 2; ++frame) steps.push_back(step());
    // Set-up frames: bits 0x02, 0x04, then 0x01; the count restarts at 50 and falls with the slide.
    EXPECT_EQ(steps[0].flags, 0x02);
    EXPECT_EQ(steps[1].flags, 0x06);
    EXPECT_EQ(steps[2].flags, 0x07);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(*find_code(steps[static_cast<std::size_t>(k)].sprites, 0xE65), sprite(0xE65, 0x5BC0, 0, 0x840, 9));
        EXPECT_EQ(steps[static_cast<std::size_t>(k)].count, 49);
    }
    // The panels slide away with counts 49 down to 18.
    for (int count = 49, k = 3; count >= 18; --count, ++k) {
        SCOPED_TRACE(k);
        const auto b = static_cast<std::uint16_t>((count - 50) * 128);
        EXPECT_EQ(*find_code(steps[static_cast<std::size_t>(k)].sprites, 0xE65), sprite(0xE65, 0x5BC0, b, 0x840, 9));
        EXPECT_EQ(*find_code(steps[static_cast<std::size_t>(k)].sprites, 0xE63),
                  sprite(0xE63, 0x5BC0, static_cast<std::uint16_t>(0x2800 - b), 0x840, 9));
    }
    EXPECT_EQ(steps[34].flags, 0x0F);
    EXPECT_EQ(steps[34].count, 56);
    // The bar slides in with c = 56 down to 1; at c = 0 it is in place.
    for (int c = 56, k = 35; c >= 1; --c, ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(*find_code(steps[static_cast<std::size_t>(k)].sprites, 3234),
                  sprite(3234, static_cast<std::uint16_t>(0x6780 + 64 * c), 0, 0x2E0, 9));
        EXPECT_FALSE(has_code(steps[static_cast<std::size_t>(k)].sprites, 0xE65));
    }
    // The ship and stock rows: move x falls from 8 by one a frame after the set-up; move y from
    // 8 once the bar's count is 12 or less. Player 1's first mark sits 512 / 256 before the row.
    for (std::size_t k = 0; k < 92; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(steps[k].move_x, k < 3 ? 7 : std::max(0, 9 - static_cast<int>(k)));
        EXPECT_EQ(steps[k].move_y, k < 78 ? 8 : std::max(0, 8 - (static_cast<int>(k) - 77)));
    }
    // Step 5 draws with move x 5, left by step 4.
    EXPECT_EQ(*find_code(steps[5].sprites, lives_sprites_p1[0]),
              sprite(lives_sprites_p1[0], 0x5F80 - 64 * 8 - 512, 128 * 5 + 256 - 256, 0x208, 0));
    EXPECT_EQ(*find_code(steps[5].sprites, lives_sprites_p2[0]),
              sprite(lives_sprites_p2[0], 0x5F80 - 64 * 8 - 512, 0x3700 - 128 * 5 - 256, 0x208, 1));
    EXPECT_FALSE(steps[90].bar_text);
    EXPECT_TRUE(steps[91].bar_text);
    EXPECT_TRUE(steps[91].bar_block) << "the whole 28 x 2 bar frame text, nothing past it";
    EXPECT_TRUE(steps[91].lives_text) << "the lives marks move onto the bar as text";
    EXPECT_FALSE(steps[92].lives_text) << "once";
    EXPECT_EQ(steps[91].flags, 0x1F);
    EXPECT_EQ(steps[91].count, -30);
    EXPECT_EQ(g_lives_display_move_x, 0);
    EXPECT_EQ(g_lives_display_move_y, 0);
    // The HP bar grows from count -30: nothing for 29 frames, then widths 514, 516, ... 734.
    for (int before = -30, k = 92; before < 110; ++before, ++k) {
        SCOPED_TRACE(k);
        const Sprite* hp = find_code(steps[static_cast<std::size_t>(k)].sprites, 3233);
        if (before < -1) {
            EXPECT_EQ(hp, nullptr);
            continue;
        }
        ASSERT_NE(hp, nullptr);
        EXPECT_EQ(*hp, sprite(3233, 0x67C0, 0, static_cast<std::uint16_t>(516 + 2 * before), 9));
    }
    // Then the HP bar: 224 whole units.
    for (std::size_t k : {232u, 233u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(steps[k].flags, 0x9F);
        EXPECT_EQ(*find_code(steps[k].sprites, 3233), sprite(3233, 0x67C0, 0x01C0, 512 + 224, 9));
    }
    EXPECT_EQ(g_sound_commands, 0);
}

// The third set-up frame loads the big hit counter's palettes for the boss hit counter: the flash
// colours into sprite palette 7, the base colours into 8.
TEST_F(BossBar, TheSetUpLoadsTheHitCounterPalettes) {
    std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0x7FFF});
    step();
    step();
    EXPECT_EQ(g_palette_bank_b[7 * PALETTE_COLORS + 1], 0x7FFF) << "not before the third frame";
    step();
    EXPECT_TRUE(std::equal(hit_count_flash_palette.begin(), hit_count_flash_palette.end(), g_palette_bank_b + 7 * PALETTE_COLORS));
    EXPECT_TRUE(std::equal(hit_count_base_palette.begin(), hit_count_base_palette.end(), g_palette_bank_b + 8 * PALETTE_COLORS));
    for (std::size_t other : {6u, 9u}) EXPECT_EQ(g_palette_bank_b[other * PALETTE_COLORS + 1], 0x7FFF) << other;
}

TEST_F(BossBar, TheHpBarShowsWholeUnitsAndNeedsAnHpAndAUnit) {
    g_boss_bar_flags = 0x9F;
    struct Case {
        const char* name;
        std::int32_t hp;
        std::uint32_t unit;
        bool pointer;
        int width;  // 0: no HP bar
    };
    const Case cases[] = {{"224 units", 224000, 1000, true, 512 + 224}, {"a unit and a half", 1500, 1000, true, 513},
                          {"under one unit", 999, 1000, true, 0},        {"a unit of 0", 5000, 0, true, 0},
                          {"no HP pointer", 5000, 1000, false, 0},       {"negative HP", -5, 1000, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arcade_long_write(hp_, 0, static_cast<std::uint32_t>(c.hp));
        g_boss_hp_unit = c.unit;
        g_boss_hp = c.pointer ? hp_ : nullptr;
        const auto sprites = step().sprites;
        const Sprite* hp = find_code(sprites, 3233);
        if (c.width == 0) {
            EXPECT_EQ(hp, nullptr);
        } else {
            ASSERT_NE(hp, nullptr);
            EXPECT_EQ(hp->size, c.width);
        }
    }
}

TEST_F(BossBar, TheLowHpVoicePlaysOnceAndNotOnTheLastStageOfTheSecondLoop) {
    g_boss_bar_flags = 0x9F;
    arcade_long_write(hp_, 0, 28601);
    step();
    EXPECT_EQ(g_sound_commands, 0);
    EXPECT_EQ(find_code(score_sprites(), 3233)->attribute, 9);
    arcade_long_write(hp_, 0, 28600);
    step();
    const int once = g_sound_commands;
    EXPECT_GT(once, 0);
    EXPECT_EQ(g_boss_near_death, 0x0100);
    EXPECT_EQ(find_code(score_sprites(), 3233)->attribute, 25);
    step();
    EXPECT_EQ(g_sound_commands, once) << "once per boss";
    // An HP of 0 is not negative: no bar, but the voice of a boss that has not had it yet.
    g_boss_near_death = 0;
    g_sound_commands = 0;
    arcade_long_write(hp_, 0, 0);
    step();
    EXPECT_EQ(g_sound_commands, once);
    EXPECT_EQ(find_code(score_sprites(), 3233), nullptr);
    arcade_long_write(hp_, 0, 28600);

    // A laser bomb holds the voice back; the colour still changes.
    g_boss_near_death = 0;
    g_sound_commands = 0;
    g_bomb_entities[0] = 0x8001;
    step();
    EXPECT_EQ(g_sound_commands, 0);
    EXPECT_EQ(find_code(score_sprites(), 3233)->attribute, 25);
    g_bomb_entities[0] = 0;

    g_stage = 4;
    g_loop = 1;
    step();
    EXPECT_EQ(g_sound_commands, 0);
    EXPECT_EQ(find_code(score_sprites(), 3233)->attribute, 9);
    g_loop = 0;
}

TEST_F(BossBar, LeavingSlidesTheBarOutAndThePanelsBackAfterTheTally) {
    g_boss_bar_flags = 0x9F;
    boss_present_b1_set(0xD8);  // defeated, the bar leaves
    g_boss_hits = 5;
    g_p1_hit10_display_timer = 99;
    std::vector<std::uint8_t> flags;
    std::vector<std::vector<Sprite>> sprites;
    std::vector<std::uint16_t> move_x, move_y;
    for (int frame = 0; frame < 3 + 55 + 70; ++frame) {
        hud_frame();
        flags.push_back(g_boss_hp_bar_flags);
        sprites.push_back(score_sprites());
        move_x.push_back(g_lives_display_move_x);
        move_y.push_back(g_lives_display_move_y);
    }
    // The rows: move y falls from 8 a frame at a time; move x stays at 16 until the panels'
    // count is 16 or less (frame 106), then falls to 0.
    for (std::size_t k = 0; k < move_x.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(move_y[k], k < 3 ? 7 : std::max(0, 9 - static_cast<int>(k)));
        EXPECT_EQ(move_x[k], k < 106 ? 16 : std::max(0, 16 - (static_cast<int>(k) - 105)));
    }
    EXPECT_EQ(flags[0], 0x02);
    EXPECT_EQ(flags[1], 0x06);
    EXPECT_EQ(flags[2], 0x07);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(*find_code(sprites[static_cast<std::size_t>(k)], 3234), sprite(3234, 0x75C0 - 64 * 56, 0, 0x2E0, 9));
    for (int count = 55, k = 3; count >= 1; --count, ++k)
        EXPECT_EQ(*find_code(sprites[static_cast<std::size_t>(k)], 3234),
                  sprite(3234, static_cast<std::uint16_t>(0x75C0 - 64 * count), 0, 0x2E0, 9));
    EXPECT_EQ(flags[57], 0x0F);
    // Frame 60: move y 0 and move x 16, the rows at 0x5DC0 and short 1280 - 1024 (player 2 0x3300
    // + 1024), the first mark of each 512 / 256 before.
    EXPECT_EQ(find_code(sprites[60], lives_sprites_p1[0])->position, at(0x5DC0 - 512, 1280 - 1024 - 256));
    EXPECT_EQ(find_code(sprites[60], lives_sprites_p2[0])->position, at(0x5DC0 - 512, 0x3300 + 1024 - 256));
    // While the tally runs the panels slide back: counts 64 down to 0, then they stand.
    for (int count = 64, k = 58; k < 128; --count, ++k) {
        SCOPED_TRACE(k);
        const auto b = static_cast<std::uint16_t>(-64 * std::max(count, 0));
        EXPECT_EQ(*find_code(sprites[static_cast<std::size_t>(k)], 0xE65), sprite(0xE65, 0x5BC0, b, 0x840, 9));
        EXPECT_EQ(flags[static_cast<std::size_t>(k)], 0x0F);
    }
    // The tally ends: the panels are back, the captions return.
    g_boss_hits = 0;
    hud_frame();
    EXPECT_EQ(g_boss_hp_bar_flags, 0x8F);
    EXPECT_EQ(g_p1_hit10_display_timer, 0);
    EXPECT_TRUE(cell_written(212, 512, 0x054F000A));
    EXPECT_TRUE(cell_written(212, 0x1400, 0x054F000A));
    EXPECT_TRUE(cell_written(188, 512, lives_text_p1[0]));
    // From then on the normal panels run.
    g_p1_combo_timer = 5;
    hud_frame();
    EXPECT_EQ(g_p1_combo_timer, 4);
}

// After the boss has gone, the stage clear keeps the boss layout running until the fade to the
// next stage ends; then the panels run again.
TEST_F(BossBar, TheStageClearKeepsTheBossLayout) {
    g_boss_present = 0;
    D_0028E960 = 0;
    arcade_byte_write(&D_0028E960, 1, 0x08);  // bit 3 of the flags' second byte, D_0028E961
    g_p1_combo_timer = 5;
    hud_frame();
    EXPECT_EQ(g_boss_bar_flags, 0x02) << "the boss bar's first set-up frame";
    EXPECT_EQ(g_p1_combo_timer, 5) << "the panels do not run";
    D_0028E960 = 0;
    hud_frame();
    EXPECT_EQ(g_boss_bar_flags, 0x02);
    EXPECT_EQ(g_p1_combo_timer, 4);
}

TEST_F(BossBar, PanelsReturnAtOnceWhenTheTallyEndedFirst) {
    g_boss_bar_flags = 0x9F;
    boss_present_b1_set(0xD8);
    g_boss_hits = 0;
    for (int frame = 0; frame < 3 + 55; ++frame) hud_frame();
    EXPECT_EQ(g_boss_hp_bar_flags, 0x0F);
    hud_frame();
    EXPECT_EQ(g_boss_hp_bar_flags, 0x8F);
    EXPECT_FALSE(has_code(score_sprites(), 0xE65)) << "no slide back";
}

TEST_F(BossBar, ASideWithoutLivesGetsNoPlateGaugeOrRow) {
    g_p2_lives = -1;
    g_p2_hyper_gauge = 100;
    g_p1_hyper_gauge = 100;
    for (int frame = 0; frame < 10; ++frame) {
        const auto sprites = step().sprites;
        EXPECT_TRUE(has_code(sprites, 0xE65));
        EXPECT_FALSE(has_code(sprites, 0xE63));
        EXPECT_FALSE(has_code(sprites, lives_sprites_p2[0]));
        EXPECT_TRUE(has_code(sprites, lives_sprites_p1[0]));
        EXPECT_FALSE(has_code(sprites, hyper_stock_frames_p2[0]));
    }
}

}  // namespace hud_test_cases

namespace hud_test_cases {

// A game started as the front end starts one: the score task runs the intro and then the
// panels, each side's panel task shows its start message, and the join choices follow the ships.
TEST(HudInAGame, TheScoreAndPanelTasksRunWithTheGame) {
    test_support::GameStart game;
    game.begin();
    game.frame();  // the ship choice comes at least a frame later: the panel tasks have begun
    game.apply(2, 4, test_support::SIDE_NOT_PLAYING, 0);
    EXPECT_EQ(join_select_p1_table_at_8[0], 1);
    EXPECT_EQ(D_0029BF41, 1);
    EXPECT_EQ(join_select_p2_table_at_8[0], 255);
    game.frames(3);
    EXPECT_EQ(g_score_task_active, 1);
    EXPECT_EQ(g_score_panel_intro, 1);
    game.frames(90);
    EXPECT_EQ(g_score_panel_intro, 0);
    const TaskSlot* panel = test_support::GameStart::task(g_player_panel1_task_handle);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(arcade_word_read(panel, 4), 8) << "player 1's start message";
    EXPECT_EQ(arcade_byte_read(panel, 2), 1);
}

}  // namespace hud_test_cases
