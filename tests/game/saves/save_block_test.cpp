// The save block: its layout, the build and the application in game modes 0 and 2 (the ranking
// sets swap, the text rows never do), the reserved and carried bytes of the game file, the checks
// of a loaded block, and the autosave's change check with its codes and debug lines.
#include "game/saves/save_block.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "platform/host/arcade_address.hpp"

namespace save_block_test_cases {

using Bytes = std::vector<std::uint8_t>;

SaveBlock block_in_buffer() {
    SaveBlock block;
    std::memcpy(&block, g_mc_save_buf, sizeof block);
    return block;
}

void block_into_buffer(const SaveBlock& block) { std::memcpy(g_mc_save_buf, &block, sizeof block); }

class SaveBlocks : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        saved_game_mode_ = g_game_mode;
        g_game_mode = 0;
        g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
        std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
        rankings_set_defaults();
        settings_reset();
    }
    void TearDown() override {
        g_game_mode = saved_game_mode_;
        std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
        rankings_set_defaults();
        settings_reset();
    }
    // The change check's result and everything it printed.
    static std::pair<int, std::string> check() {
        testing::internal::CaptureStdout();
        const int result = save_snapshot_changed_check();
        return {result, testing::internal::GetCapturedStdout()};
    }
    std::uint8_t saved_game_mode_ = 0;
};

TEST_F(SaveBlocks, TheBuiltBlockHoldsEachGlobalAtItsOffset) {
    g_setting_coin_mode = 7;
    g_setting_wallpaper = 0x0302;
    g_p2_btn_map_d = 4;
    g_display_offset_y = -8;
    g_unlocked_options = 0x0A0B;
    g_practice_ranking[0][0][1] = 0x11223344;
    g_stage_map_enabled = 0;
    g_ranking_scores[1] = 0xA1B2C3D4;
    g_ember_crown_ranking_names[4][2] = 0x55;
    g_stored_ranking_texts[1][0] = 'Q';
    save_block_from_settings();
    struct Case {
        std::size_t offset;
        Bytes bytes;
    };
    const Case cases[] = {
        {0x25C, {7}},
        {0x268, {0x02, 0x03}},
        {0x26C + 7, {4}},
        {0x275, {0xF8}},
        {0x278, {0x0B, 0x0A}},
        {0x27C + 4, {0x44, 0x33, 0x22, 0x11}},
        {0x5A0, {0}},
        {0x070 + 4, {0xD4, 0xC3, 0xB2, 0xA1}},
        {0x098 + 0x34 + (4 * 3 + 2) * 4, {0x55, 0, 0, 0}},
        {0x1C6 + 30, {'Q'}},
        {0x276, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.offset);
        EXPECT_EQ(Bytes(g_mc_save_buf + c.offset, g_mc_save_buf + c.offset + c.bytes.size()), c.bytes);
    }
}

// Game mode 2 keeps the second set in the live columns: the block takes it from there and the
// first set from the stored copy; applying puts them back the same way. The text rows stay at
// their offsets in every mode.
TEST_F(SaveBlocks, GameModeTwoSwapsTheRankingSetsButNeverTheTextRows) {
    struct Case {
        std::uint8_t game_mode;
        const std::uint32_t* first_source;
        const std::uint32_t* second_source;
    };
    for (const Case& c : {Case{0, g_ranking_scores, g_ember_crown_ranking_scores},
                          Case{2, g_stored_ranking_scores, g_ranking_scores}}) {
        SCOPED_TRACE(int{c.game_mode});
        g_game_mode = c.game_mode;
        rankings_set_defaults();
        g_ranking_scores[0] = 0x01000001;
        g_stored_ranking_scores[0] = 0x01000002;
        g_ember_crown_ranking_scores[0] = 0x01000003;
        g_ember_crown_ranking_texts[0][0] = 'F';
        g_stored_ranking_texts[0][0] = 'S';
        save_block_from_settings();
        SaveBlock block = block_in_buffer();
        EXPECT_EQ(block.first.scores[0], c.first_source[0]);
        EXPECT_EQ(block.second.scores[0], c.second_source[0]);
        EXPECT_EQ(block.first_texts[0][0], 'F');
        EXPECT_EQ(block.second_texts[0][0], 'S');

        block.first.scores[0] = 0x02000001;
        block.second.scores[0] = 0x02000002;
        block.first_texts[0][0] = 'G';
        block.second_texts[0][0] = 'T';
        block_into_buffer(block);
        save_block_to_settings();
        EXPECT_EQ(g_stored_ranking_scores[0], 0x02000001u) << "the first set goes into the stored copy";
        EXPECT_EQ(g_ember_crown_ranking_scores[0], 0x02000002u);
        EXPECT_EQ(g_ranking_scores[0], c.game_mode == 2 ? 0x02000002u : 0x02000001u);
        EXPECT_EQ(g_ember_crown_ranking_texts[0][0], 'G');
        EXPECT_EQ(g_stored_ranking_texts[0][0], 'T');
    }
}

// The build writes back the reserved bytes the buffer held and leaves the carried bytes after
// the block; applying changes nothing of the buffer; the snapshot holds zero there and the change
// check never looks.
TEST_F(SaveBlocks, ReservedAndCarriedBytesAreKept) {
    const std::size_t reserved[] = {0x032, 0x033, 0x098 + 0x32, 0x277, 0x27A, 0x27B, 0x5A1, 0x5A2, 0x5A3};
    for (std::size_t at : reserved) g_mc_save_buf[at] = static_cast<std::uint8_t>(0xA0 + at % 16);
    for (std::size_t at = SAVE_BLOCK_BYTES; at < CARD_GAME_FILE_BYTES; ++at) g_mc_save_buf[at] = static_cast<std::uint8_t>(at);
    const Bytes loaded(std::begin(g_mc_save_buf), std::end(g_mc_save_buf));
    save_block_to_settings();
    EXPECT_EQ(Bytes(std::begin(g_mc_save_buf), std::end(g_mc_save_buf)), loaded) << "applying changes nothing";

    std::memset(g_mc_save_buf, 0, SAVE_BLOCK_BYTES);
    for (std::size_t at : reserved) g_mc_save_buf[at] = static_cast<std::uint8_t>(0xA0 + at % 16);
    save_block_from_settings();
    for (std::size_t at : reserved) {
        EXPECT_EQ(g_mc_save_buf[at], 0xA0 + at % 16) << std::hex << at;
        EXPECT_EQ(settings_snapshot[at], 0) << std::hex << at;
    }
    EXPECT_EQ(Bytes(g_mc_save_buf + SAVE_BLOCK_BYTES, std::end(g_mc_save_buf)),
              Bytes(loaded.begin() + SAVE_BLOCK_BYTES, loaded.end()));
    save_snapshot_take();
    EXPECT_EQ(check().first, 0);
}

// The first difference in the fixed order gives the code, with its debug lines.
TEST_F(SaveBlocks, TheChangeCheckReportsTheFirstDifference) {
    struct Case {
        const char* name;
        void (*change)();
        int result;
        const char* output;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0, "--Data Ok!--"},
        {"a practice score", [] { g_practice_ranking[3][2][1] = 5; }, 1, "--Data Chg!-[26]-\n"},
        {"player 2's slot d", [] { g_p2_btn_map_d = 3; }, 1, "--Data Chg!-[27]-\n"},
        {"a score and a setting",
         [] {
             g_ranking_scores[3] = 0x00000010;
             g_setting_difficulty = 3;
         },
         1, "scohi chg\n--Data Chg!-[0]-\n"},
        {"a power style", [] { g_ranking_power_styles[1] = 6; }, 1, "kyohi chg[1] [4][6]\n--Data Chg!-[0]-\n"},
        {"the second set's continues", [] { g_ember_crown_ranking_continues[4] = 1; }, 1, "--Data Chg!-[0]-\n"},
        {"a name", [] { g_ember_crown_ranking_names[0][2] = 0; }, 1, "--Data Chg!-[1]-\n"},
        {"a text row", [] { g_stored_ranking_texts[4][29] = 'x'; }, 1, "--Data Chg!-[2]-\n"},
        {"the coin setting", [] { g_setting_coin_mode = 0; }, 1, "--Data Chg!-[2]-\n"},
        {"pad 2 vibrating", [] { g_pad_vib_state_p2 = 1; }, 1, "--Data Chg!-[13]-\n"},
        {"the offset y", [] { g_display_offset_y = 1; }, 1, "--Data Chg!-[18]-\n"},
        {"the music set", [] { g_bgm_alternate_set = 1; }, 1, "com_bgm--Data Chg!-[21]-\n"},
        {"map display", [] { g_stage_map_enabled = 0; }, 1, "--Data Chg!-[25]-\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rankings_set_defaults();
        settings_reset();
        g_pad_vib_state_p2 = 0;
        save_snapshot_take();
        g_autosave_step = 7;
        c.change();
        EXPECT_EQ(check(), std::make_pair(c.result, std::string(c.output)));
        save_snapshot_take();
        EXPECT_EQ(g_autosave_step, 0);
        EXPECT_EQ(check().first, 0) << "a new snapshot takes the change";
    }
}

// The reset takes its snapshot before the stage select opens, so the first check after it finds
// the count of 10 (code 19).
TEST_F(SaveBlocks, TheFirstCheckAfterAResetReportsTheStageSelect) {
    EXPECT_EQ(check(), std::make_pair(1, std::string("--Data Chg!-[19]-\n")));
}

// Every field out of range: the settings come back as their boot defaults and the ranking as the
// defaults of its rows, every text byte a dash; what the block holds in range is taken as stored.
TEST_F(SaveBlocks, ABlockWithEveryFieldOutOfRangeAppliesAsDefaults) {
    save_block_from_settings();
    const SaveBlock defaults = block_in_buffer();

    SaveBlock bad;
    std::memset(&bad, 0xFF, sizeof bad);
    bad.offset_x = 9;
    bad.offset_y = -9;
    bad.unlocked_options = defaults.unlocked_options;  // any mask is one
    for (auto* set : {&bad.first, &bad.second}) {
        for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
            set->ship_types[r] = static_cast<std::uint16_t>(r % 2 ? 3 : 8);
            set->power_styles[r] = static_cast<std::uint16_t>(r % 2 ? 0 : 5);
            set->hits[r] = static_cast<std::uint16_t>(r % 2 ? 0x00A0 : 0x10000 - 1);
            set->scores[r] = r % 2 ? 0x0000000A : 0x9999999F;
            set->names[r][r % 3] = r % 2 ? NAME_MARKER_P1 : 2;
        }
    }
    block_into_buffer(bad);
    save_block_to_settings();
    EXPECT_EQ(Bytes(g_mc_save_buf, g_mc_save_buf + sizeof bad),
              Bytes(reinterpret_cast<const std::uint8_t*>(&bad), reinterpret_cast<const std::uint8_t*>(&bad) + sizeof bad));

    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    save_block_from_settings();
    SaveBlock applied = block_in_buffer();
    for (auto& texts : {applied.first_texts, applied.second_texts}) {
        for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts[r]), RANKING_TEXT_BYTES), std::string(30, '-'));
        }
    }
    std::memcpy(applied.first_texts, defaults.first_texts, sizeof applied.first_texts);
    std::memcpy(applied.second_texts, defaults.second_texts, sizeof applied.second_texts);
    EXPECT_EQ(0, std::memcmp(&applied.first, &defaults.first, sizeof applied.first)) << "the first set's defaults";
    EXPECT_EQ(0, std::memcmp(&applied.second, &defaults.second, sizeof applied.second)) << "the second set's";
    EXPECT_EQ(0, std::memcmp(&applied, &defaults, sizeof applied)) << "every setting's default";
    settings_validate();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_display_reset_pending, 1);
    EXPECT_EQ(menu_system_option_adjust_buffer[SYSTEM_ROW_WALLPAPER], WALLPAPER_NONE) << "the pages' buffers follow";
}

// Values in range are taken as stored, and the display page's buffer follows them.
TEST_F(SaveBlocks, ABlockInRangeIsTakenAsStored) {
    save_block_from_settings();
    SaveBlock block = block_in_buffer();
    block.coin_mode = 9;
    block.chute_type = 1;
    block.lever = 1;
    block.monitor_mode = 1;
    block.buttons[0] = 0;
    block.offset_x = -8;
    block.stage_select = 3;
    block.practice[9][3][4] = 99;
    block.first.names[2][1] = NAME_CODE_BLANK;
    block.second.stages[1] = 5;
    block.first_texts[3][0] = 'z';
    block_into_buffer(block);
    save_block_to_settings();
    EXPECT_EQ(g_setting_coin_mode, 9);
    EXPECT_EQ(g_setting_chute_type, 1);
    EXPECT_EQ(g_setting_screen_mode, 1);
    EXPECT_EQ(g_setting_screen_variant, 1);
    EXPECT_EQ(menu_system_option_adjust_buffer[SYSTEM_ROW_LEVER], 1);
    EXPECT_EQ(g_p1_btn_map_a, 0);
    EXPECT_EQ(g_display_offset_x, -8);
    EXPECT_EQ(g_stage_select_unlocked, 3);
    EXPECT_EQ(g_practice_ranking[9][3][4], 99);
    EXPECT_EQ(g_ranking_names[2][1], NAME_CODE_BLANK);
    EXPECT_EQ(g_stored_ranking_names[2][1], NAME_CODE_BLANK);
    EXPECT_EQ(g_ember_crown_ranking_stages[1], 5);
    EXPECT_EQ(g_ember_crown_ranking_texts[3][0], 'z');
}

}  // namespace save_block_test_cases
