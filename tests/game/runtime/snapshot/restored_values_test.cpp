// Quick-state values of the replay header and begin step, the loading notice, the operator
// settings, coins, rankings and the second edition's white fade and noise picture: each comes
// back whole, and a restored setting that would select outside what it indexes is refused with the
// game left as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include "game/edition/white_fade.hpp"
#include "game/frontend/coins.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/saves/replay.hpp"
#include "module/quick_state.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/support/temp_folder.hpp"

namespace restored_values_test_cases {

using Bytes = SnapshotBytes;

class RestoredValues : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        task_reset_all();
        display_reset();
    }
    void TearDown() override {
        g_replay_begin_pending = 0;
        g_disc_notice_kind = g_disc_notice_step = 0;
        disc_notice_draw_state = 0;
        disc_notice_draw_state_2 = 0;
        settings_reset();
        g_menu_pad = 0;
        g_screen_mode = 3;
        g_screen_wide = 0;
        display_reset();
#if EMBER_EDITION
        g_fade_white = 0;
        g_noise_file_buf[NOISE_FILE_BUF_BYTES - 1] = 0;
#endif
        task_reset_all();
    }
    void write_state(const Bytes& payload) {
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, payload.data(), payload.size())) << SDL_GetError();
    }

    TempFolder temp;
    std::string path = temp.file("quick.state");
    static constexpr std::uint64_t build = 0x0000'2000'BEEF'F00Dull;
};

TEST_F(RestoredValues, TheNewStateComesBackWhole) {
    const auto set = [](std::uint8_t seed) {
        replay_header_clear();
        g_replay_header[7] = static_cast<std::uint16_t>(0x1200 + seed);
        g_replay_begin_pending = seed & 1;
        g_disc_notice_kind = DISC_NOTICE_STAGE_LOAD;
        g_disc_notice_step = static_cast<std::uint8_t>(seed % 5);
        disc_notice_draw_state = static_cast<std::int16_t>(8 * seed);
        disc_notice_draw_state_2 = static_cast<std::int8_t>(seed + 30);
        g_setting_difficulty = static_cast<std::uint8_t>(seed % 4);
        g_setting_rapid_fire = seed & 1;
#if EMBER_EDITION
        g_fade_white = seed & 1;
        g_noise_file_buf[NOISE_FILE_BUF_BYTES - 1] = seed;
#endif
    };
    set(3);
    const Bytes saved = capture_bytes();
    ASSERT_TRUE(pc_game_save(path.c_str(), 1, build)) << SDL_GetError();
    set(8);
    ASSERT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(capture_bytes(), saved);
    EXPECT_EQ(g_replay_header[1], 255);
    EXPECT_EQ(g_replay_header[7], 0x1203);
    EXPECT_EQ(g_replay_begin_pending, 1);
    EXPECT_EQ(g_disc_notice_step, 3);
    EXPECT_EQ(disc_notice_draw_state, 24);
    EXPECT_EQ(disc_notice_draw_state_2, 33);
    EXPECT_EQ(g_setting_difficulty, 3);
    EXPECT_EQ(g_setting_rapid_fire, 1);
#if EMBER_EDITION
    EXPECT_EQ(g_fade_white, 1) << "a quick-state saved while the screen is white restores it white";
    EXPECT_EQ(g_noise_file_buf[NOISE_FILE_BUF_BYTES - 1], 3);
#endif
}

// The menu pad indexes the pads' word arrays; the screen mode and the display shape the video
// mode table; the coin mode the coin tables and the coin states their steps; the lever and
// monitor mode the screen tables; the ranking entry a ranking row, and an insert buffer's name
// link a live row.
TEST_F(RestoredValues, SettingsThatSelectOutsideTheirTablesAreRefused) {
    const Bytes good = capture_bytes();
    g_menu_pad = 1;
    g_screen_mode = 5;
    display_reset();  // as a restore does, so that the running state is one a restore makes
    const Bytes running = capture_bytes();

    struct Case {
        const char* name;
        const void* global;
        std::vector<std::uint8_t> bytes;  // little-endian
        std::size_t within = 0;           // byte offset inside the global
        bool tate_lever = false;          // the lever setting at TATE (1) as well
    };
    const Case cases[] = {
        {"menu pad 2", &g_menu_pad, {2}},
        {"menu pad 255", &g_menu_pad, {255}},
        {"screen mode 6", &g_screen_mode, {6, 0, 0, 0}},
        {"screen mode -1", &g_screen_mode, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"display shape 2", &g_screen_wide, {2}},
        {"coin mode 19", &g_setting_coin_mode, {19}},
        {"coin slot state 3", &g_coin_slot_2, {3}, offsetof(CoinSlot, state)},
        {"meter state 3", &g_coin_meter_state, {3}},
        {"lever 2", &g_setting_screen_mode, {2}},
        {"monitor mode 4", &g_setting_screen_variant, {4}},
        {"TATE lever, monitor mode 2", &g_setting_screen_variant, {2}, 0, true},
        {"display page lever 2", &menu_system_option_adjust_buffer, {2}, SYSTEM_ROW_LEVER},
        {"ranking entry 5", &g_ranking_entry_index, {5}},
        {"insert buffer name outside the rows", &p2_rank_entry_insert_buffer, {0, 0, 1, 0},
         offsetof(RankInsertBuffer, name)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        if (c.tate_lever) bytes[payload_offset_of(&g_setting_screen_mode)] = 1;
        std::memcpy(bytes.data() + payload_offset_of(c.global) + c.within, c.bytes.data(), c.bytes.size());
        write_state(bytes);
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        EXPECT_STREQ(SDL_GetError(), "Could not restore gameplay snapshot");
        ASSERT_EQ(capture_bytes(), running);
    }
    write_state(good);
    EXPECT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(g_menu_pad, 0);
}

}  // namespace restored_values_test_cases
