// The player side panels: the panel task's message steps and their restart rule, the requests by
// coin mode, the palette loads and the join choices.
#include <algorithm>
#include <array>
#include <utility>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/frontend/continue.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/side_panel.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/tables/pointer_tables.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/palette_banks.hpp"

namespace side_panel_test_cases {

struct Put {
    std::size_t cell;  // first text-layer cell
    std::uint32_t value;
    std::size_t cells;  // how many cells the block wrote
    bool operator==(const Put&) const = default;
};

void PrintTo(const Put& p, std::ostream* os) {
    *os << std::hex << "{cell 0x" << p.cell << ", value 0x" << p.value << ", cells " << std::dec << p.cells << "}";
}

// The frame's deferred writes gathered by block: a new block where the value does not continue
// the previous cell's.
std::vector<Put> puts() {
    std::vector<Put> out;
    std::uint32_t last = 0;
    for (const auto& e : g_deferred_text.entries) {
        if (e.cell == DEFERRED_TEXT_END) break;
        const auto cell = static_cast<std::size_t>(static_cast<const TileCell*>(pc_arcade_address_decode(e.cell)) - g_text_layer);
        const bool continues = !out.empty() && (out.back().value == 0 ? e.value == 0 : e.value == last + 0x10000);
        last = e.value;
        if (continues) {
            ++out.back().cells;
            continue;
        }
        out.push_back({cell, e.value, 1});
    }
    return out;
}

std::size_t cell_of(std::uint16_t row, std::uint16_t column) { return (row + column) / 4u; }

class SidePanel : public testing::Test {
protected:
    static void SetUpTestSuite() { pc_arcade_address_init(); }
    void SetUp() override {
        std::memset(&slot_, 0, sizeof slot_);
        g_player_panel_p1 = g_player_panel_p2 = {};
        deferred_text_reset();
        g_setting_coin_mode = 0;
        g_setting_chute_type = 0;
        g_loop = 0;
        g_stage = 0;
        scores_reset();
        score_cells_init();
    }
    void TearDown() override { g_loop = 0; }
    void run(int side) {
        arcade_byte_write(&slot_, 6, static_cast<std::uint8_t>(side));
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot_);
        deferred_text_reset();
        player_panel_task();
    }
    static void request(void (*routine)(), int side) {
        reg_d0 = static_cast<std::uint32_t>(side);
        routine();
    }
    TaskSlot slot_{};
};

TEST_F(SidePanel, AStepAnimatesItsFramesAndRequestingItAgainKeepsItRunning) {
    run(0);  // the begin step
    EXPECT_EQ(arcade_byte_read(&slot_, 3), 1);
    request(player_panel_show_unless_step_4, 0);
    run(0);
    // The first frame clears the panel and puts frame 0.
    std::vector<Put> first = puts();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], (Put{cell_of(220, 0), 0, 28}));
    EXPECT_EQ(first[1].cell, cell_of(220, 0x100));
    EXPECT_EQ(first[1].value, player_panel_step1_frames[0]);
    // Then frame 1 after two frames (countdown 1), and a new frame every third frame (reload 2).
    std::vector<std::uint32_t> shown;
    for (int frame = 0; frame < 9; ++frame) {
        run(0);
        const auto p = puts();
        shown.push_back(p.empty() ? 0 : p[0].value);
    }
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, player_panel_step1_frames[1], 0, 0, player_panel_step1_frames[2], 0,
                                                 0, player_panel_step1_frames[3], 0}));
    // The same step requested again: no restart.
    g_player_panel_p1 = {1, 4};
    run(0);
    EXPECT_TRUE(puts().empty());
    EXPECT_EQ(arcade_word_read(&slot_, 12), 12);
    EXPECT_EQ(g_player_panel_p1.show, 0);
    // Another step: it starts over at its first frame.
    request(player_panel_show_by_coin_mode, 0);
    EXPECT_EQ(g_player_panel_p1.step, 12);
    run(0);
    const auto restarted = puts();
    ASSERT_EQ(restarted.size(), 2u);
    EXPECT_EQ(restarted[1], (Put{cell_of(220, 0x200), player_panel_step3_frames[0], 20}));
}

// Each message step's texts, worked out from their tile codes: where each side's block stands,
// its size, and its frames in turn, at the step's pace, then the first frame again.
TEST_F(SidePanel, EachStepShowsItsFramesInTurnThenStartsAgain) {
    const auto text = [](std::uint32_t tile, std::uint32_t attributes) { return (tile << 16) | attributes; };
    std::vector<std::uint32_t> join, start_p1, start_p2, coin;
    for (std::uint32_t tile : {0x6EF, 0x707, 0x71F, 0x737, 0x74F, 0x767, 0x77F, 0x797, 0x7AF, 0x797, 0x77F, 0x767, 0x74F,
                               0x737, 0x71F, 0x707})
        join.push_back(text(tile, 0x16));
    for (std::uint32_t k = 0; k < 8; ++k) {
        start_p1.push_back(text(0x67F + 7 * k, 0x0E));
        start_p2.push_back(text(0x6B7 + 7 * k, 0x10));
    }
    for (std::uint32_t tile : {0x66B, 0x66B, 0x66B, 0x66B, 0x66B, 0x66B, 0x66B, 0x66B, 0x66B, 0x66B, 0x657, 0x657, 0x643,
                               0x643, 0x62F, 0x62F})
        coin.push_back(text(tile, 0x0C));
    struct Case {
        const char* name;
        void (*request)();
        int side;
        std::uint16_t column;
        std::size_t cells;
        const std::vector<std::uint32_t>& frames;
        int pace;  // game frames a frame shows
    };
    const Case cases[] = {{"join, player 1", player_panel_show_unless_step_4, 0, 0x0100, 24, join, 3},
                          {"join, player 2", player_panel_show_unless_step_4, 1, 0x0F00, 24, join, 3},
                          {"start, player 1", player_panel_show_step_8, 0, 0x0100, 7, start_p1, 2},
                          {"start, player 2", player_panel_show_step_8, 1, 0x1200, 7, start_p2, 2},
                          {"coin, player 1", player_panel_show_by_coin_mode, 0, 0x0200, 20, coin, 3},
                          {"coin, player 2", player_panel_show_by_coin_mode, 1, 0x1000, 20, coin, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        run(c.side);
        request(c.request, c.side);
        run(c.side);
        const auto first = puts();
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[1], (Put{cell_of(220, c.column), c.frames[0], c.cells}));
        std::vector<Put> shown;
        for (std::size_t frame = 0; frame + 1 < c.frames.size() * static_cast<std::size_t>(c.pace); ++frame) {
            run(c.side);
            for (const Put& p : puts()) shown.push_back(p);
        }
        std::vector<Put> expected;
        for (std::size_t k = 1; k <= c.frames.size(); ++k)
            expected.push_back({cell_of(220, c.column), c.frames[k % c.frames.size()], c.cells});
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(SidePanel, TheStartStepOfPlayerTwoUsesItsFramesAndMarksItsScoreCells) {
    run(1);
    request(player_panel_show_step_8, 1);
    run(1);
    const auto p = puts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (Put{cell_of(220, 0xE00), 0, 28}));
    EXPECT_EQ(p[1], (Put{cell_of(220, 0x1200), player_panel_step2_frames_p2[0], 7}));
    for (const ScoreCell& cell : g_p2_score_cells) EXPECT_EQ(cell.changed, 1);
    EXPECT_EQ(g_p1_score_cells[0].changed, 0);
    // Delay 1: every second frame; eight frames, then back to the first.
    std::vector<std::uint32_t> shown;
    for (int frame = 0; frame < 16; ++frame) {
        run(1);
        const auto q = puts();
        if (!q.empty()) shown.push_back(q[0].value);
    }
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{player_panel_step2_frames_p2[1], player_panel_step2_frames_p2[2],
                                                 player_panel_step2_frames_p2[3], player_panel_step2_frames_p2[4],
                                                 player_panel_step2_frames_p2[5], player_panel_step2_frames_p2[6],
                                                 player_panel_step2_frames_p2[7], player_panel_step2_frames_p2[0]}));
}

TEST_F(SidePanel, CoinModeRequests) {
    struct Case {
        const char* name;
        std::uint8_t coin_mode, chute;
        std::uint16_t loop, stage;
        bool ivory;
        std::uint16_t step;
    };
    std::vector<Case> cases = {
        {"free play", 18, 0, 0, 0, false, 0},        {"separate chutes", 0, 1, 0, 0, false, 0},
        {"first loop", 0, 0, 0, 2, false, 12},       {"second loop", 0, 0, 1, 2, false, 4},
    };
#if !EMBER_EDITION
    cases.push_back({"second loop, Ivory Crown", 0, 0, 1, 2, true, 12});
    cases.push_back({"second loop, Ivory Crown, last stage", 0, 0, 1, 4, true, 4});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_setting_coin_mode = c.coin_mode;
        g_setting_chute_type = c.chute;
        g_loop = c.loop;
        g_stage = c.stage;
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        g_player_panel_p2 = {0, 8};
        request(player_panel_show_by_coin_mode, 1);
        EXPECT_EQ(g_player_panel_p2.step, c.step);
        EXPECT_EQ(g_player_panel_p2.show, 1);
        // Asked again: step 0 is requested every time, the others only when not yet requested.
        g_player_panel_p2.show = 0;
        request(player_panel_show_by_coin_mode, 1);
        EXPECT_EQ(g_player_panel_p2.show, c.step == 0 ? 1 : 0);
    }
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    reg_d0 = 1;
    player_panel_step_get();
    EXPECT_EQ(reg_d0, g_player_panel_p2.step);
}

TEST_F(SidePanel, JoinChoicesFromTheGame) {
    struct Case {
        std::uint16_t ship_type, power_style, side;
        std::uint32_t ship, doll;
        std::uint8_t not_playing;
    };
    const Case cases[] = {{0, 2, 0, 0, 0, 0}, {2, 4, 0, 1, 1, 0}, {2, 6, 1, 1, 2, 0},
                          {255, 4, 0, 0, 0, 1}, {255, 6, 1, 1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ship_type << "/" << c.power_style << " side " << c.side);
        reg_d6 = c.ship_type;
        reg_d7 = c.power_style;
        reg_d5 = c.side;
        join_select_choice_from_game();
        EXPECT_EQ(reg_d6, c.ship);
        EXPECT_EQ(reg_d7, c.doll);
        EXPECT_EQ(cond_flag, c.not_playing);
    }
    // Both records preset to none, then the sides that play.
    reg_d0 = 2;
    reg_d2 = 6;
    reg_d1 = 255;
    reg_d3 = 0;
    join_select_choices_init();
    EXPECT_EQ(join_select_p1_table_at_8[0], 2);
    EXPECT_EQ(D_0029BF41, 1);
    EXPECT_EQ(join_select_p2_table_at_8[0], 255);
    EXPECT_EQ(D_0029BF31, 255);
    EXPECT_EQ(reg_d0, 2u) << "registers kept";
}

// The join panel's doll search skips the doll the other side plays (after 2 comes 0), and a
// side's ship and doll choices come from its own ship type and power style.
TEST_F(SidePanel, TheJoinPanelSearchesAFreeDollAndTakesItsSidesChoices) {
    const std::uint16_t two_players = g_two_player_game;
    g_two_player_game = 1;
    struct Doll {
        std::uint8_t other, from, found;
    };
    const Doll dolls[] = {{0, 0, 1}, {2, 2, 0}, {1, 0, 0}, {1, 1, 2}};
    for (const Doll& d : dolls) {
        SCOPED_TRACE(testing::Message() << "other " << int(d.other) << " from " << int(d.from));
        arcade_byte_write(&slot_, 6, 0);
        arcade_byte_write(&slot_, 14, d.from);
        join_select_p2_table_at_8[0] = d.other;
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot_);
        join_select_doll_next_free();
        EXPECT_EQ(arcade_byte_read(&slot_, 14), d.found);
        EXPECT_EQ(join_select_p1_table_at_8[0], d.found);
    }
    g_two_player_game = two_players;

    const std::uint16_t kept[4] = {g_p1_ship_type, g_p1_power_style, g_p2_ship_type, g_p2_power_style};
    struct Side {
        std::uint16_t p1_type, p1_style, p2_type, p2_style;
        int side;
        std::uint8_t ship, doll;
    };
    const Side sides[] = {{2, 6, 0, 4, 0, 1, 2}, {2, 6, 0, 4, 1, 0, 1}, {0, 2, 255, 4, 1, 1, 2}, {0, 4, 2, 2, 0, 0, 1}};
    for (const Side& c : sides) {
        SCOPED_TRACE(c.side);
        g_p1_ship_type = c.p1_type;
        g_p1_power_style = c.p1_style;
        g_p2_ship_type = c.p2_type;
        g_p2_power_style = c.p2_style;
        arcade_byte_write(&slot_, 6, static_cast<std::uint8_t>(c.side));
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot_);
        join_select_ship_get();
        EXPECT_EQ(arcade_byte_read(&slot_, 15), c.ship);
        EXPECT_EQ(arcade_byte_read(&slot_, 14), c.doll);
    }
    g_p1_ship_type = kept[0];
    g_p1_power_style = kept[1];
    g_p2_ship_type = kept[2];
    g_p2_power_style = kept[3];
}

TEST_F(SidePanel, ShipPalettesComeFromTheJoinChoiceOrTheSidesOwnSet) {
    const std::int32_t choice_before = D_0028E998;
    D_0028E998 = -1;
    std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0x7FFF});
    fade_areas_1 = 0;
    reg_d0 = 1;
    reg_d1 = 2;
    ship_palettes_load();
    // Player 2's sprite palettes 1, 3 and 4 take set 3's colours (2 x side + 1 for the alternate
    // set); palettes 0 and 2 are untouched.
    const std::size_t p2_palettes[3] = {1, 3, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t palette = p2_palettes[i];
        EXPECT_TRUE(std::equal(ship_palette_sprite_colours[3][i].begin(), ship_palette_sprite_colours[3][i].end(),
                               g_palette_bank_b + palette * PALETTE_COLORS))
            << "palette " << palette;
    }
    EXPECT_EQ(g_palette_bank_b[0], 0x7FFF);
    EXPECT_EQ(g_palette_bank_b[2 * PALETTE_COLORS], 0x7FFF);
    EXPECT_EQ(reg_d0, 1u);

    // The half load: the second 16 colours of an entry only.
    const ArcadeColor colours[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    reg_d0 = 0x0407;  // entry 7 in the low 10 bits
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(colours));
    palette_bank_b_load_half();
    EXPECT_EQ(g_palette_bank_b[7 * PALETTE_COLORS + 15], 0x7FFF);
    EXPECT_EQ(g_palette_bank_b[7 * PALETTE_COLORS + 16], 1);
    EXPECT_EQ(g_palette_bank_b[7 * PALETTE_COLORS + 31], 16);
    EXPECT_EQ(fade_areas_1, 1);
    D_0028E998 = choice_before;
}

// A game's palette loads put each side's ship palette set and the stage's list where they belong:
// player 1's set 0 into sprite palettes 0, 2 and 4 and text palette 9, player 2's set 2 into 1, 3
// and 4 (loaded after player 1's, so 4 holds player 2's) and text palette 10, and the stage list's
// four linked palettes into 5, 7, 8 and 9; no other sprite or text palette changes.
TEST_F(SidePanel, AGamesPaletteLoadsPutTheSetsAndTheStageListInTheirPalettes) {
    constexpr ArcadeColor UNTOUCHED = 0x5A5A;
    const std::int32_t p1_before = D_0028E99C, p2_before = D_0028E998;
    D_0028E99C = D_0028E998 = -1;
    startup_pointers_store_a();  // the stage palette list's links
    std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), UNTOUCHED);
    std::fill_n(fade_areas_4, TEXT_BANK_PALETTES * TEXT_PALETTE_COLORS, UNTOUCHED);
    reg_d0 = 0;
    reg_d1 = 0;
    ship_palettes_load();  // player 1: set 0
    reg_d0 = 1;
    reg_d1 = 0;
    ship_palettes_load();  // player 2: set 2
    stage_palettes_load();

    using test_support::sprite_bank_palette;
    using test_support::text_bank_palette;
    using Sprite = std::array<ArcadeColor, PALETTE_COLORS>;
    using Text = std::array<ArcadeColor, TEXT_PALETTE_COLORS>;
    const auto sprite = [](const std::array<std::uint16_t, 32>& table) {
        Sprite c{};
        std::copy(table.begin(), table.end(), c.begin());
        return c;
    };
    const auto text = [](const std::array<std::uint16_t, 16>& table) {
        Text c{};
        std::copy(table.begin(), table.end(), c.begin());
        return c;
    };
    Sprite fill{};
    fill.fill(UNTOUCHED);
    // Where a palette shows which table went in: no table is the fill throughout.
    for (const auto& set : ship_palette_sprite_colours)
        for (const auto& table : set) ASSERT_NE(sprite(table), fill);
    for (const auto& table : stage_sprite_palettes) ASSERT_NE(sprite(table), fill);
    const std::pair<std::size_t, Sprite> sprites[] = {
        {0, sprite(ship_palette_sprite_colours[0][0])}, {2, sprite(ship_palette_sprite_colours[0][1])},
        {1, sprite(ship_palette_sprite_colours[2][0])}, {3, sprite(ship_palette_sprite_colours[2][1])},
        {4, sprite(ship_palette_sprite_colours[2][2])}, {5, sprite(stage_sprite_palettes[0])},
        {7, sprite(stage_sprite_palettes[1])},          {8, sprite(stage_sprite_palettes[2])},
        {9, sprite(stage_sprite_palettes[3])}};
    for (std::size_t p = 0; p < PALETTE_COUNT; ++p) {
        const auto* loaded = std::find_if(std::begin(sprites), std::end(sprites), [p](const auto& e) { return e.first == p; });
        EXPECT_EQ(sprite_bank_palette(p), loaded == std::end(sprites) ? fill : loaded->second) << "sprite palette " << p;
    }
    Text text_fill{};
    text_fill.fill(UNTOUCHED);
    for (std::size_t t = 0; t < TEXT_BANK_PALETTES; ++t) {
        const Text expected = t == 9 ? text(ship_palette_text_colours[0]) : t == 10 ? text(ship_palette_text_colours[2]) : text_fill;
        EXPECT_EQ(text_bank_palette(t), expected) << "text palette " << t;
    }
    D_0028E99C = p1_before;
    D_0028E998 = p2_before;
}

}  // namespace side_panel_test_cases
