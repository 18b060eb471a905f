// The stage clear, end to end and in its parts. A game on the synthetic test disc: a stub boss on
// the boss slot framework fights and is beaten, the stage clear task runs its sub-states, the
// tally pays the stars, the next stage loads from the disc, the ground starts again and the doors
// open. Then the tally screen's counting and waits, the last stage's hand-over to the clear
// bonus, and the entry operations on their own.
#include "game/play/stage_clear.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/pickups.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/game/support/game_start.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace stage_clear_test_cases {

constexpr std::uint16_t TASK_SCORE = 0, TASK_STAGE_CLEAR = 6, TASK_ENDING = 7, TASK_BOSS = 16, TASK_CLEAR_BONUS = 19,
                        TASK_REPLAY = 20;

// ---- The stub boss ----

struct BossLog {
    int phase_begins = 0, phase_updates = 0, attack_calls = 0, animation_calls = 0;
    std::uint8_t* animation_slot = nullptr;
} boss_log;

void phase_begin() {
    ++boss_log.phase_begins;
    reg_d0 = 0;
    boss_animation_start();
    boss_log.animation_slot = reg_a0;
    reg_d0 = 0;
    boss_attack_start();
}
void phase_update() { ++boss_log.phase_updates; }
void attack_routine() { ++boss_log.attack_calls; }
void animation_routine() { ++boss_log.animation_calls; }

const std::array<Routine, 2> boss_phases{phase_begin, phase_update};
const std::array<Routine, 2> boss_attacks{attack_routine, attack_routine};
const std::array<Routine, 2> boss_animations{animation_routine, animation_routine};
const BossRoutineTables boss_phase_tables{boss_phases}, boss_attack_tables{boss_attacks},
    boss_animation_tables{boss_animations};

// A boss's start and per-frame routine as a task of its own: the framework's set-up, then one run
// a frame; once the slots have ended, the stage clear.
void stub_boss_task() {
    if (arcade_byte_read(reg_a5, 3) == 0) {
        arcade_byte_write(reg_a5, 3, 1);
        reg_a0 = nullptr;
        reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&boss_attack_tables));
        reg_a2 = nullptr;
        reg_a3 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&boss_animation_tables));
        reg_a4 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&boss_phase_tables));
        boss_slots_init();
        reg_d0 = 0;
        boss_phase_start();
        boss_present_b0_set(0x01);
        boss_present_b1_set(0x05 | 0x12);
        return;
    }
    boss_slots_run();
    if (cond_flag != 0) {
        stage_clear_to_next_stage();
        task_stop_self();
    }
}

// The HUD's part of the stage clear: the boss hit bonus display that lets the tally decide.
void hud_stand_in() { hud_boss_hit_bonus(); }

// ---- The disc and the frame ----

class StageClearFlow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const std::string path = folder_->file("disc.iso");
        ASSERT_TRUE(iso::save_file(path, iso::build_image(test_disc::build_test_disc())));
        path_ = new std::string(path);
    }
    static void TearDownTestSuite() {
        delete path_;
        delete folder_;
    }
    void SetUp() override {
        ASSERT_TRUE(pc_cdvd_mount(path_->c_str()));
        pc_mode_stop_reset();
        g_cd_async_state = 0;
        g_cd_async_busy = 0;
        disc_files_locate();
        arcade_sprite_init();
        ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
        boss_log = {};
        g_game_mode = 0;
        g_loaded_stage = 255;
        g_stage_load_state = 0;
        g_p1_hyper_active = g_p2_hyper_active = 0;
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }
    void TearDown() override {
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        task_reset_all();
        fades_reset();
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        g_p1_stage_stars_small = 0;
        g_p1_hyper_active = 0;
    }

    // One game step as the frame loop runs it, the drive finishing its read within the field.
    static void frame() {
        sprite_lists_reset();
        task_run_all();
        frame_counters_advance();
        fades_update();
        if (g_stage_load_finished) g_game_frame_ran = 1;
        sceCdSync(0);
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }

    static TaskSlot* task_of_type(std::uint16_t type) {
        for (TaskSlot& slot : active_tasks)
            if (slot.type == (TASK_TYPE_BUSY | type)) return &slot;
        return nullptr;
    }

    static std::uint8_t ground_bits() {
        TaskSlot* ground = test_support::GameStart::task(g_ground_task_handle);
        return ground == nullptr ? 0 : arcade_byte_read(ground, GROUND_STATE_BITS);
    }

    static TempFolder* folder_;
    static std::string* path_;
};
TempFolder* StageClearFlow::folder_ = nullptr;
std::string* StageClearFlow::path_ = nullptr;

TEST_F(StageClearFlow, ABeatenBossLeadsThroughTheTallyToTheNextStageLoadedFromTheDisc) {
    test_support::GameStart game;
    g_game_mode = 0;
    task_routine_override(TASK_SCORE, hud_stand_in);
    task_routine_override(TASK_BOSS, stub_boss_task);
    game.begin(0);
    test_support::GameStart::apply(0, 2, test_support::SIDE_NOT_PLAYING, 0);
    for (int i = 0; i < 400 && (ground_bits() & GROUND_RUNNING) == 0; ++i) frame();
    ASSERT_EQ(g_loaded_stage, 0) << "the first stage loads from the disc";
    ASSERT_NE(ground_bits() & GROUND_RUNNING, 0);
    // The stage clear ends on picture 3 for this stage: 4, 0, 1, 2 come first.
    const std::uint8_t order[] = {3, 4, 0, 1, 2, 3};
    std::memcpy(D_002BB430 + 2, order, sizeof order);

    // The boss: set-up, then its phase begins and updates.
    reg_set_w(reg_d0, TASK_BOSS);
    task_start();
    frame();
    frame();
    EXPECT_EQ(boss_log.phase_begins, 1);
    EXPECT_EQ(boss_log.animation_slot, reinterpret_cast<std::uint8_t*>(&boss_animation_storage.slots[1]))
        << "animation slot 0 is never handed out";
    frame();
    EXPECT_EQ(boss_log.phase_updates, 1) << "begin once, then the update";
    // A paused attack skips its routine.
    const int attacks = boss_log.attack_calls;
    D_002960B0[0].word |= BOSS_SLOT_PAUSED;
    frame();
    EXPECT_EQ(boss_log.attack_calls, attacks);
    D_002960B0[0].word &= static_cast<std::uint16_t>(~BOSS_SLOT_PAUSED);
    // Hyper: two steps on the odd frame of two.
    g_p1_hyper_active = 1;
    const int updates = boss_log.phase_updates;
    frame();
    frame();
    EXPECT_EQ(boss_log.phase_updates - updates, 3);
    g_p1_hyper_active = 0;
    // A hit flash draws on nine frames.
    reg_d0 = 0x0100;
    boss_flash_start();
    int flash_frames = 0;
    for (int i = 0; i < 20 && boss_phase_storage.flash_state != 0; ++i, ++flash_frames) frame();
    EXPECT_EQ(flash_frames, 9);

    // Beaten: the defeat sequence, then the slots end and the stage clear begins.
    g_p1_stage_stars_small = 7;
    boss_defeat_begin();
    EXPECT_EQ(g_player_shots_disabled, 1);
    EXPECT_EQ(arcade_byte_read(player_record(0), pr::invincible), 255);
    boss_phase_stop_all();
    boss_attack_stop_all();
    slowdown_turn_off();
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0xC0));
    boss_slots_end();
    const std::uint32_t pending_before = g_p1_score_pending;

    std::vector<int> trace;
    std::vector<int> pictures;
    std::vector<int> picture_sprites;  // per frame of the cycle: clear pictures queued
    int frames_without_fly_out = 0;
    int counted_frames = 0;
    std::uint16_t last_bonus = 0;
    bool pressed = false;
    bool doors_seen = false;
    int first_wait_frames = 0, second_wait_frames = 0, waits_without_frame = 0;
    std::uint16_t last_first_wait = 0, last_second_wait = 0;
    std::uint32_t after_press = 0, before_press = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2000; ++i) {
        frame();
        TaskSlot* clear = task_of_type(TASK_STAGE_CLEAR);
        if (clear == nullptr) {
            if (!trace.empty()) break;
            continue;
        }
        const int sub = arcade_byte_read(clear, 7);
        if (trace.empty() || trace.back() != sub) trace.push_back(sub);
        if (sub == 0) {
            if (g_players_stage_clear == 0) ++frames_without_fly_out;
            stage_clear_color_table_get();
            const int picture = static_cast<int>(reg_d0);
            if (pictures.empty() || pictures.back() != picture) pictures.push_back(picture);
            // The frame drew a picture of the sprite data, zoomed, with the bullets.
            const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::bullets);
            const int count = sprite_queue_used(SpriteCategory::bullets) / SPRITE_ENTRY_BYTES;
            int clear_pictures = 0;
            for (int e = 0; e < count; ++e)
                if (entries[e].code_low >= 0x14B5 && entries[e].code_low <= 0x14B9) ++clear_pictures;
            picture_sprites.push_back(clear_pictures);
        }
        // The tally: four counting frames, then A pays the rest at once.
        const std::uint8_t* tally = reinterpret_cast<const std::uint8_t*>(g_stage_clear) + STAGE_CLEAR_TALLY;
        if (sub == 1 && !pressed && arcade_word_read(tally, tally::p1_small_bonus) == 50) {
            ++counted_frames;
            pressed = true;
            before_press = g_p1_score_pending;
            g_input_p1_pressed = 0x10;
            frame();
            after_press = g_p1_score_pending;
        }
        const std::uint16_t bonus = arcade_word_read(tally, tally::p1_small_bonus);
        if (bonus < last_bonus && !pressed) ++counted_frames;
        if (!pressed) last_bonus = bonus;
        // The doors.
        const auto* first = reinterpret_cast<const std::uint8_t*>(D_002BB470);
        const std::uint8_t* second = first + DOOR_HALF_BYTES;
        if (arcade_word_read(first, 0) == 0x8000) {
            if (!doors_seen) {
                doors_seen = true;
                last_first_wait = arcade_word_read(first, 18);
                last_second_wait = arcade_word_read(second, 18);
                EXPECT_EQ(last_first_wait, 16);
                EXPECT_EQ(last_second_wait, 8);
            }
            const std::uint16_t w1 = arcade_word_read(first, 18), w2 = arcade_word_read(second, 18);
            if (w1 != last_first_wait) ++first_wait_frames;
            if (w2 != last_second_wait) ++second_wait_frames;
            if ((w1 != last_first_wait || w2 != last_second_wait) && g_game_frame_ran == 0) ++waits_without_frame;
            last_first_wait = w1;
            last_second_wait = w2;
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(trace, (std::vector<int>{0, 10, 1, 11, 2, 3, 30, 4}));
    EXPECT_EQ(pictures, (std::vector<int>{4, 0, 1, 2, 3}));
    ASSERT_FALSE(picture_sprites.empty());
    EXPECT_EQ(picture_sprites.front(), 0) << "the begin frame draws nothing";
    EXPECT_EQ(std::vector<int>(picture_sprites.begin() + 1, picture_sprites.end()),
              std::vector<int>(picture_sprites.size() - 1, 1))
        << "then one picture a frame";
    EXPECT_EQ(frames_without_fly_out, 0) << "the ships fly out while the pictures cycle";
    EXPECT_TRUE(pressed);
    EXPECT_EQ(counted_frames, 4);
    EXPECT_EQ(after_press - before_press, 0x500u) << "50 units left: 500 points at once";
    EXPECT_EQ(g_p1_score_pending - pending_before, 0x700u) << "7 small stars: 700 points in all";
    EXPECT_EQ(first_wait_frames, 16);
    EXPECT_EQ(second_wait_frames, 8);
    EXPECT_EQ(waits_without_frame, 0) << "the doors wait while no game frame has run";
    EXPECT_NE(out.find("end sco1up  ["), std::string::npos) << out;
    EXPECT_NE(out.find("begin sco2oku ["), std::string::npos) << out;

    // The next stage: loaded from the disc, a new ground running on it, the doors open.
    EXPECT_EQ(g_stage, 1);
    EXPECT_EQ(g_loaded_stage, 1);
    EXPECT_NE(ground_bits() & GROUND_RUNNING, 0) << "the ground starts again";
    EXPECT_EQ(task_of_type(TASK_STAGE_CLEAR), nullptr);
    EXPECT_EQ(D_0028E7A0, 0);
    EXPECT_EQ(D_002BB458[1], 1);
    const auto* first = reinterpret_cast<const std::uint8_t*>(D_002BB470);
    const std::uint8_t* second = first + DOOR_HALF_BYTES;
    EXPECT_LE(std::abs(static_cast<std::int16_t>(0xB000 - arcade_word_read(first, 2))), 0x3FF);
    EXPECT_LE(std::abs(static_cast<std::int16_t>(0x5C00 - arcade_word_read(second, 4))), 0x3FF);
    EXPECT_EQ(D_0028E95C, 0);
    EXPECT_EQ(D_0028E960, 0);
    EXPECT_EQ(g_players_hidden, 0);
    EXPECT_EQ(g_players_stage_clear, 0);
    EXPECT_EQ(g_player_shots_disabled, 0);
    EXPECT_EQ(g_boss_present, 0);
}

// ---- The tally screen and the stage clear's entry operations ----

class Tally : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        task_reset_all();
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        players_clear();
        stage_clear_state_clear();
        g_stage_clear_screen_shown = 0;
        fades_reset();
        sprite_lists_reset();
        g_boss_present = 0;
        g_boss_hits = 0;
        g_replay_mode = 0;
        g_simulation_active = 0;
        g_game_mode = 0;
        g_stage_clear_wait_timer = 0;
        g_input_p1_pressed = g_input_p2_pressed = 0;
        g_p1_score_pending = g_p2_score_pending = 0;
        arcade_word_write(player_record(0), pr::flags, PLAYER_IN_PLAY);
        slot = {};
        slot.type = TASK_TYPE_BUSY | TASK_STAGE_CLEAR;
        arcade_byte_write(&slot, 7, 1);
    }
    void TearDown() override {
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        task_reset_all();
        fades_reset();
        players_clear();
        stage_clear_state_clear();
        g_p1_stage_stars_small = g_p1_stage_stars_large = g_p2_stage_stars_small = g_p2_stage_stars_large = 0;
        g_boss_present = 0;
        g_boss_hits = 0;
        g_replay_mode = 0;
        g_stage = 0;
    }
    std::uint8_t* record() { return reinterpret_cast<std::uint8_t*>(g_stage_clear) + STAGE_CLEAR_TALLY; }
    void step() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        reg_a6 = record();
        stage_clear_screen_update();
    }
    // Steps until the flag is set in the record; the steps taken.
    int until_flag(std::uint8_t flag) {
        int steps = 0;
        while ((arcade_byte_read(record(), tally::flags) & flag) == 0 && steps < 500) {
            step();
            ++steps;
        }
        return steps;
    }
    TaskSlot slot{};
};

// The first call stops the side scroll and loads the tally's sprite palettes: 17 from
// D_00261F30, 18 to 22 from the five update tables, and 16 from the first of them again; the
// palettes on either side, 15 and 23, keep what they held.
TEST_F(Tally, TheFirstCallStopsTheSideScrollAndLoadsTheTallysPalettes) {
    // The six tables differ from each other and from the fill, so each palette shows which one it
    // holds.
    const TallyPalette* tables[] = {&D_00261F30,
                                    &stage_clear_screen_update_table,
                                    &stage_clear_screen_update_table_2,
                                    &stage_clear_screen_update_table_3,
                                    &stage_clear_screen_update_table_4,
                                    &stage_clear_screen_update_table_5};
    for (std::size_t a = 0; a < std::size(tables); ++a) {
        ASSERT_NE(std::count(tables[a]->begin(), tables[a]->end(), ArcadeColor{0x7FFF}),
                  static_cast<std::ptrdiff_t>(PALETTE_COLORS))
            << a;
        for (std::size_t b = a + 1; b < std::size(tables); ++b) ASSERT_NE(*tables[a], *tables[b]) << a << ", " << b;
    }
    g_side_scroll_x = 0x1234;
    g_side_scroll_step = 3;
    std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0x7FFF});
    step();
    EXPECT_EQ(g_side_scroll_x, 0);
    EXPECT_EQ(g_side_scroll_step, 0);
    const std::pair<std::size_t, const TallyPalette*> loads[] = {
        {16, &stage_clear_screen_update_table},   {17, &D_00261F30},
        {18, &stage_clear_screen_update_table},   {19, &stage_clear_screen_update_table_2},
        {20, &stage_clear_screen_update_table_3}, {21, &stage_clear_screen_update_table_4},
        {22, &stage_clear_screen_update_table_5}};
    for (const auto& [palette, colours] : loads)
        EXPECT_TRUE(std::equal(colours->begin(), colours->end(), g_palette_bank_b + palette * PALETTE_COLORS)) << palette;
    for (const std::size_t palette : {15, 23})
        for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
            EXPECT_EQ(g_palette_bank_b[palette * PALETTE_COLORS + i], 0x7FFF) << palette << ", colour " << i;
}

TEST_F(Tally, WaitsBeforeAndAfterTheCount) {
    struct Case {
        const char* name;
        std::uint16_t p1_small, p2_large;
        std::int16_t boss_hits;
        std::uint16_t wait_before, wait_after;
    };
    const Case cases[] = {
        {"no stars on either side", 0, 0, 0, 4, 1},
        {"stars of a side not in play still count as stars", 0, 3, 0, 24, 1},
        {"stars, boss hit", 2, 0, 5, 24, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_clear_state_clear();
        g_p1_stage_stars_small = c.p1_small;
        g_p2_stage_stars_large = c.p2_large;
        g_boss_hits = c.boss_hits;
        until_flag(0x02);
        EXPECT_EQ(arcade_word_read(record(), tally::p2_large_bonus), 0) << "player 2 does not play";
        EXPECT_EQ(boss_present_b0() & 0x08, 0x08) << "the panels are in: the boss bonus may run";
        // The frame that sets the bonuses waits too; the count (or, with nothing to count, its
        // end) comes on the frame after the wait.
        int waited = 1;
        for (;;) {
            const std::uint16_t left = arcade_word_read(record(), tally::p1_small_bonus);
            step();
            if (arcade_word_read(record(), tally::p1_small_bonus) != left ||
                (arcade_byte_read(record(), tally::flags) & 0x08) != 0)
                break;
            ++waited;
        }
        EXPECT_EQ(waited, c.wait_before);
        until_flag(0x08);
        int waited_after = 0;
        while (arcade_word_read(record(), tally::bonus_anim) == 0 && waited_after < 100) {
            step();
            ++waited_after;
        }
        EXPECT_EQ(waited_after - 1, c.wait_after) << "then the bonus sprite's first step";
    }
}

// The panels appear on the third call (palettes, then the background clear, then the set-up
// count) and slide in over 40 frames. The steps are twelve of 128, ten of 256, ten of 512, then
// 128, 64, 64, 0, -64, 0, 0, 64: 9472 in all. Player 1's panel (+8) and player 2's (+12) take every
// step; the second pair (+10, +14) takes what the slide word +22 (4480) cannot absorb: from the
// 23rd step on, 4992 in all. A side that does not play keeps its panel words at 0 or 0x40.
TEST_F(Tally, ThePanelsAppearOnTheThirdCallAndSlideInOverFortyFrames) {
    struct Case {
        const char* name;
        bool p1, p2;
        std::uint16_t p1_first, p1_second, p2_first, p2_second;
    };
    const Case cases[] = {
        {"both sides", true, true, 0xDB00, 0xEC80, 0x2540, 0x13C0},
        {"player 1 alone", true, false, 0xDB00, 0xEC80, 0x0040, 0x0040},
        {"player 2 alone", false, true, 0, 0, 0x2540, 0x13C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_clear_state_clear();
        g_boss_present = 0;
        arcade_word_write(player_record(0), pr::flags, c.p1 ? PLAYER_IN_PLAY : 0);
        arcade_word_write(player_record(1), pr::flags, c.p2 ? PLAYER_IN_PLAY : 0);
        step();
        step();
        EXPECT_EQ(arcade_word_read(record(), 58), 0) << "nothing shown before the third call";
        step();
        const std::pair<std::size_t, std::uint16_t> set_up[] = {
            {6, 0},       {8, 0},       {10, 0},      {12, 64},     {14, 64},     {16, 257},    {18, 257},
            {20, 0xC090}, {22, 4480},   {58, 10},     {64, 0x4D00}, {66, 0x1C00}, {68, 0x2D00}, {70, 0x1C00},
            {72, 0x0E00}, {74, 0x1C00}, {76, 0},      {78, 0},      {80, 0},      {82, 0},      {84, 0},
            {86, 0x0BCF}, {88, 0},      {90, 0x0C0F}};
        for (const auto& [offset, value] : set_up)
            EXPECT_EQ(arcade_word_read(record(), offset), value) << "word +" << offset;

        for (int frame = 1; frame <= 40; ++frame) {
            step();
            if (frame == 12 && c.p1) {
                EXPECT_EQ(arcade_word_read(record(), 8), 0xFA00) << "twelve steps of 128";
                EXPECT_EQ(arcade_word_read(record(), 10), 0) << "absorbed by the slide word";
                EXPECT_EQ(arcade_word_read(record(), 22), 4480 - 1536);
            }
            if (frame == 23 && c.p1) {
                EXPECT_EQ(arcade_word_read(record(), 22), 0);
                EXPECT_EQ(arcade_word_read(record(), 10), 0xFF80) << "the 512 step passes on its last 128";
            }
            if (frame == 39) {
                EXPECT_NE(arcade_word_read(record(), 6), 0xFFFF) << "one step left";
                EXPECT_EQ(boss_present_b0() & 0x08, 0);
            }
        }
        EXPECT_EQ(arcade_word_read(record(), 6), 0xFFFF) << "the panels are in place";
        EXPECT_EQ(boss_present_b0() & 0x08, 0x08);
        EXPECT_EQ(arcade_word_read(record(), 8), c.p1_first);
        EXPECT_EQ(arcade_word_read(record(), 10), c.p1_second);
        EXPECT_EQ(arcade_word_read(record(), 12), c.p2_first);
        EXPECT_EQ(arcade_word_read(record(), 14), c.p2_second);
        EXPECT_EQ(arcade_word_read(record(), 22), 0);
        EXPECT_EQ(arcade_byte_read(record(), tally::flags) & 0x02, 0) << "the bonuses come on the next call";
    }
}

// A tally digit: the digit's sprite code from the table of longs, drawn on sprite layer 1 one digit
// (512, 8 pixels) toward the left of reg_d1, which keeps the moved position for the next digit.
TEST_F(Tally, ADigitIsDrawnOneDigitLeftOfTheLastAndTheCursorMoves) {
    const std::uint16_t codes[20] = {0, 5419, 0, 5420, 0, 5421, 0, 5422, 0, 5423,
                                     0, 5424, 0, 5425, 0, 5426, 0, 5427, 0, 5428};
    sprite_lists_reset();
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(codes));
    reg_d1 = 0x20001000;  // long 128 pixels, short 64 pixels
    reg_d3 = 0x0410;
    reg_d4 = 0x0013;
    struct Digit {
        std::uint32_t d7;
        std::uint16_t code, position_short;
    };
    // Low nibble only: 0x1233 draws a 3.
    const Digit digits[] = {{0x1233, 5422, 0x8000 | 56}, {0x0009, 5428, 0x8000 | 48}, {0x0000, 5419, 0x8000 | 40}};
    for (const Digit& d : digits) {
        reg_d7 = d.d7;
        tally_digit_draw();
        EXPECT_EQ(reg_d7, d.d7) << "kept";
    }
    EXPECT_EQ(reg_d1, 0x20000A00u) << "three digits to the left";
    ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 3 * SPRITE_ENTRY_BYTES);
    const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::layer1);
    for (std::size_t i = 0; i < std::size(digits); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].position_long, 0x8000 | 128);
        EXPECT_EQ(entries[i].position_short, digits[i].position_short);
        EXPECT_EQ(entries[i].code_high, 0);
        EXPECT_EQ(entries[i].code_low, digits[i].code);
        EXPECT_EQ(entries[i].size, 0x0410);
        EXPECT_EQ(entries[i].attribute, 0x0013);
    }
}

// Sub-state 10 holds four frames; on the fourth the doors are asked to close and the clear
// picture's palette 23 is kept at g_stage_clear + 64 and dimmed to half brightness: each
// component halved, rounded down, bit 15 clear.
TEST_F(Tally, TheSetUpHoldsFourFramesThenDimsThePictureToHalfBrightness) {
    GameFixture::SetUpTestSuite();  // the fades' target links
    ArcadeColor* const picture = g_palette_bank_b + 23 * PALETTE_COLORS;
    const std::pair<ArcadeColor, ArcadeColor> colours[] = {
        {0x7FFF, 0x3DEF},  // 31, 31, 31 -> 15, 15, 15
        {0x0D55, 0x04AA},  // 21, 10, 3 -> 10, 5, 1
        {0x801F, 0x000F},  // red 31 with bit 15 -> red 15
        {0x0421, 0x0000},  // 1, 1, 1 -> 0
    };
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) picture[i] = colours[i % std::size(colours)].first;
    arcade_byte_write(&slot, 3, 1);
    arcade_byte_write(&slot, 6, 4);
    arcade_byte_write(&slot, 7, 10);
    const auto run = [this] {
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        stage_clear_task();
    };
    for (int frame = 1; frame <= 3; ++frame) {
        run();
        EXPECT_EQ(arcade_byte_read(&slot, 7), 10) << "frame " << frame;
        EXPECT_EQ(picture[0], 0x7FFF) << "frame " << frame;
        EXPECT_EQ(D_0028E798, 0) << "frame " << frame;
    }
    run();
    EXPECT_EQ(arcade_byte_read(&slot, 7), 1) << "the tally follows";
    EXPECT_EQ(D_0028E798, 1) << "the doors' close request";
    const auto* kept = reinterpret_cast<const ArcadeColor*>(g_stage_clear) + PALETTE_COLORS;
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picture[i], colours[i % std::size(colours)].second);
        EXPECT_EQ(kept[i], colours[i % std::size(colours)].first);
    }
    fades_reset();
}

TEST_F(Tally, EachStarCountsInStepsOfFiftyPoints) {
    g_p1_stage_stars_small = 2;
    g_p1_stage_stars_large = 1;
    until_flag(0x02);
    EXPECT_EQ(arcade_word_read(record(), tally::p1_small), 0x2);
    EXPECT_EQ(arcade_word_read(record(), tally::p1_small_bonus), 20);
    EXPECT_EQ(arcade_word_read(record(), tally::p1_large_bonus), 20);
    until_flag(0x08);
    EXPECT_EQ(g_p1_score_pending, 0x400u) << "a small star is 100 points, a large one 200";
    EXPECT_EQ(g_p2_score_pending, 0u);
}

TEST_F(Tally, ASkipPaysTheRestAtOnceAndAPlaybackReadsTheMenuPad) {
    struct Case {
        const char* name;
        std::uint8_t replay_mode, menu_pad;
        ArcadeInputWord p1_pressed, p2_pressed;
        bool p1_skips, p2_skips;
    };
    const Case cases[] = {
        {"player 1 presses A", 0, 0, 0x10, 0, true, false},
        {"player 2 presses C", 0, 0, 0, 0x40, false, true},
        {"a direction is no skip", 0, 0, 0x01, 0x08, false, false},
        {"playback: pad 2 skips for both", 2, 1, 0, 0x20, true, true},
        {"playback: pad 1 is not read when the menu pad is 2", 2, 1, 0x10, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_clear_state_clear();
        g_p1_score_pending = g_p2_score_pending = 0;
        arcade_word_write(player_record(1), pr::flags, PLAYER_IN_PLAY);
        g_p1_stage_stars_small = 7;
        g_p2_stage_stars_large = 3;
        g_replay_mode = c.replay_mode;
        g_menu_pad = c.menu_pad;
        until_flag(0x02);
        while (arcade_word_read(record(), tally::wait) != 0) step();
        g_input_p1_pressed = c.p1_pressed;
        g_input_p2_pressed = c.p2_pressed;
        step();
        g_input_p1_pressed = g_input_p2_pressed = 0;
        EXPECT_EQ(g_p1_score_pending, c.p1_skips ? 0x700u : 0x50u);
        EXPECT_EQ(g_p2_score_pending, c.p2_skips ? 0x600u : 0x50u) << "credit bit 0x08";
    }
    g_menu_pad = 0;
}

TEST_F(Tally, TheLastStageHandsOverToTheClearBonus) {
    task_routine_override(TASK_CLEAR_BONUS, [] {});
    g_stage = 4;
    arcade_word_write(&slot, 4, 0);
    boss_present_b0_set(0x02);
    for (int i = 0; i < 200 && arcade_byte_read(&slot, 7) == 1; ++i) step();
    EXPECT_EQ(arcade_byte_read(&slot, 7), 21);
    EXPECT_EQ(g_stage_clear_screen_shown, 1);
    // The play-mode tally keeps the stage; the second edition sets it to the word (0).
    EXPECT_EQ(g_stage, edition::ember ? 0 : 4) << "stage index 5 is never set";
    task_run_all();
    EXPECT_EQ(test_support::GameStart::count_of_type(TASK_CLEAR_BONUS), 1);
    const int steps_before = arcade_byte_read(&slot, 7);
    step();
    EXPECT_EQ(arcade_byte_read(&slot, 7), steps_before) << "decided once";
    EXPECT_EQ(test_support::GameStart::count_of_type(TASK_CLEAR_BONUS), 1);
}

TEST_F(Tally, APlaybackThatShowedNoTallyEndsAtSubStateThree) {
    g_replay_mode = 2;
    g_stage = 1;
    arcade_byte_write(&slot, 3, 1);
    arcade_byte_write(&slot, 7, 2);
    arcade_word_write(&slot, 4, 2);
    const ArcadeLong ground = g_ground_task_handle;
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
    stage_clear_task();
    EXPECT_EQ(arcade_byte_read(&slot, 7), 3);
    EXPECT_EQ(g_stage, 1) << "no stage set";
    stage_clear_task();
    EXPECT_EQ(arcade_byte_read(&slot, 3), 2) << "the task ends";
    EXPECT_EQ(arcade_long_get(g_ground_task_handle), arcade_long_get(ground)) << "no new ground";
}

#if !EMBER_EDITION
// A practice run or a playback first counts the tally's wait timer down, one frame each, then
// decides: a practice run fades out (its last stage too), a playback fades out between stages and
// hands the last one over to the clear bonus.
TEST_F(Tally, APracticeRunOrAPlaybackWaitsOutItsTimerThenFadesOrHandsOver) {
    struct Case {
        const char* name;
        std::uint8_t simulation, replay_mode;
        std::uint16_t next;
        std::uint8_t wait_timer;
        int frames;            // steps from the boss bonus's end to the decision
        std::uint8_t substate;  // 11 fade out, 21 the clear bonus
    };
    const Case cases[] = {
        {"practice, stage 2 next, no wait", 1, 0, 1, 0, 1, 11},
        {"practice, stage 2 next, waits 3", 1, 0, 1, 3, 4, 11},
        {"practice, last stage: fades out", 1, 0, 0, 1, 2, 11},
        {"playback, stage 2 next", 0, 2, 1, 0, 1, 11},
        {"playback, last stage: the clear bonus", 0, 2, 0, 2, 3, 21},
    };
    task_routine_override(TASK_CLEAR_BONUS, [] {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task_reset_all();
        stage_clear_state_clear();
        g_stage_clear_screen_shown = 0;
        boss_present_b0_set(0);
        arcade_byte_write(&slot, 7, 1);
        arcade_word_write(&slot, 4, c.next);
        g_simulation_active = c.simulation;
        g_replay_mode = c.replay_mode;
        for (int i = 0; i < 200 && (boss_present_b0() & 0x04) == 0; ++i) step();
        ASSERT_EQ(boss_present_b0() & 0x04, 0x04) << "the bonus sprite has ended";
        boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x02));
        g_stage_clear_wait_timer = c.wait_timer;
        int frames = 0;
        while (arcade_byte_read(&slot, 7) == 1 && frames < 300) {
            step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(arcade_byte_read(&slot, 7), c.substate);
        EXPECT_EQ(g_stage_clear_wait_timer, 0);
        task_run_all();
        EXPECT_EQ(test_support::GameStart::count_of_type(TASK_CLEAR_BONUS), c.substate == 21 ? 1 : 0);
    }
    g_simulation_active = 0;
}
#endif

// A practice run's stage ends, once its fade has ended, in the replay task with work byte +5 set;
// the stage clear task ends.
TEST_F(Tally, APracticeRunEndsInTheReplayTask) {
    task_routine_override(TASK_REPLAY, [] {});
    g_simulation_active = 1;
    arcade_byte_write(&slot, 3, 1);
    arcade_byte_write(&slot, 7, 11);
    arcade_long_write(&slot, 8, 0);  // no fade handle: the fade counts as ended
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
    stage_clear_task();
    EXPECT_EQ(arcade_byte_read(&slot, 3), 2) << "the task ends";
    task_run_all();
    const TaskSlot* replay = nullptr;
    for (const TaskSlot& s : active_tasks)
        if (s.type == (TASK_TYPE_BUSY | TASK_REPLAY)) replay = &s;
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(arcade_byte_read(replay, 5), 1);
    EXPECT_EQ(test_support::GameStart::count_of_type(TASK_STAGE_CLEAR), 0);
    g_simulation_active = 0;
}

TEST_F(Tally, EntryOperations) {
    // The next stage word: g_stage + 1, and 0 after the last stage.
    task_routine_override(TASK_STAGE_CLEAR, [] {});
    for (std::uint16_t stage : {0, 3, 4}) {
        SCOPED_TRACE(stage);
        task_reset_all();
        g_stage = stage;
        stage_clear_to_next_stage();
        task_run_all();
        TaskSlot* clear = nullptr;
        for (TaskSlot& s : active_tasks)
            if (s.type == (TASK_TYPE_BUSY | TASK_STAGE_CLEAR)) clear = &s;
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(arcade_word_read(clear, 4), stage == 4 ? 0 : stage + 1);
    }
    // The begin: the fly-out of a ship in play or destroyed without bit 7, the boss bar's leave.
    const std::pair<std::uint16_t, bool> fly_outs[] = {
        {0x0100 | 0x0080, false},  // destroyed with bit 7
        {0x0100, true},            // destroyed
        {0x0100 | 0x0001, true},   // destroyed in hyper
        {0x0001, false},
    };
    for (const auto& [flags, flies] : fly_outs) {
        SCOPED_TRACE(flags);
        players_clear();
        arcade_word_write(player_record(0), pr::flags, PLAYER_IN_PLAY);
        arcade_word_write(player_record(1), pr::flags, flags);
        g_boss_present = 0x1201;
        stage_clear_begin();
        EXPECT_NE(arcade_word_read(player_record(0), pr::flags) & 0x2000, 0);
        EXPECT_EQ((arcade_word_read(player_record(1), pr::flags) & 0x2000) != 0, flies);
        EXPECT_EQ(g_boss_present, 0x0A01);
    }
    EXPECT_EQ(g_players_stage_clear, 1);
    D_0028E95C = 1;
    stage_clear_running_check();
    EXPECT_EQ(cond_flag, 1);
    stage_clear_state_clear();
    stage_clear_running_check();
    EXPECT_EQ(cond_flag, 0);
}

#if EMBER_EDITION
TEST_F(Tally, GameModeTwoRunsTheClearBonusBetweenStagesAndGivesTheLivesBack) {
    task_routine_override(TASK_CLEAR_BONUS, [] {});
    g_game_mode = 2;
    g_stage = 1;
    g_p1_lives = 3;
    g_p1_hyper_gauge = 300;
    g_p1_hyper_total = 7;
    const auto run = [this] {
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        stage_clear_task();
    };
    arcade_word_write(&slot, 4, 2);
    run();  // the begin: the lives kept
    EXPECT_EQ(ember_D_00290434, 3);
    arcade_byte_write(&slot, 7, 1);
    boss_present_b0_set(0x02);
    for (int i = 0; i < 300 && arcade_byte_read(&slot, 7) == 1; ++i) run();
    EXPECT_EQ(arcade_byte_read(&slot, 7), 22);
    EXPECT_EQ(g_stage, 2) << "the stage is set at once";
    EXPECT_EQ(g_p1_hyper_gauge, 0);
    EXPECT_EQ(g_p1_hyper_total, 0);
    task_run_all();
    EXPECT_EQ(test_support::GameStart::count_of_type(TASK_CLEAR_BONUS), 1);
    // The clear bonus counts the lives into score, then hands back.
    g_p1_lives = 0;
    run();
    EXPECT_EQ(arcade_byte_read(&slot, 7), 22) << "waits for the hand-back";
    ember_D_00290568 = 1;
    run();
    EXPECT_EQ(ember_D_00290568, 0);
    EXPECT_EQ(g_p1_lives, 3) << "the lives as the stage clear began";
    EXPECT_EQ(arcade_byte_read(&slot, 7), 11);
    g_game_mode = 0;
}
#endif

// ---- The stage clear's colours ----

// A fade has brought a colour to its target when each component equals the target's; a fade steps
// over level 16 (15 goes to 17 and back), so a target level of 16 is held as 15 or 17.
bool arrived_from_black(ArcadeColor target, ArcadeColor colour) {
    for (int shift = 0; shift <= 10; shift += 5) {
        const unsigned t = (target >> shift) & 31u, c = (colour >> shift) & 31u;
        if (c != t && !(t == 16 && (c == 15 || c == 17))) return false;
    }
    return true;
}

// The tally's fade-in brings sprite palettes 16 to 22 from black to its seven tables over 32
// frames; the fade-out of normal play then turns palettes 16 to 23 white, that of a playback or
// the clear bonus turns 0 to 10 and 16 to 23 black.
TEST(StageClearColours, TheTallyFadesInAndTheStageEndsFadeOut) {
    GameFixture::SetUpTestSuite();  // the fades' target links
    fades_reset();
    std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0x4210});
    const auto palette = [](std::size_t p) { return g_palette_bank_b + p * PALETTE_COLORS; };
    const auto start = [](void (*kind)(), std::uint16_t* script) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(script);
        kind();
        return reg_d0;
    };
    const auto running = [](std::uint32_t handle) {
        reg_d0 = handle;
        fade_is_running();
        return cond_flag != 0;
    };

    const std::uint32_t in = start(fade_in_and_release, D_00269840.data());
    const std::pair<std::size_t, const TallyPalette*> targets[] = {
        {16, &D_00260FF0}, {17, &D_00261F30}, {18, &stage_clear_screen_update_table},
        {19, &stage_clear_screen_update_table_2}, {20, &stage_clear_screen_update_table_3},
        {21, &stage_clear_screen_update_table_4}, {22, &stage_clear_screen_update_table_5}};
    // The seven targets differ, so each palette shows which one it arrived at.
    for (std::size_t a = 0; a < std::size(targets); ++a)
        for (std::size_t b = a + 1; b < std::size(targets); ++b)
            ASSERT_NE(*targets[a].second, *targets[b].second) << targets[a].first << ", " << targets[b].first;
    for (const auto& [p, target] : targets) EXPECT_EQ(palette(p)[15], 0u) << p << ": from black";
    EXPECT_EQ(palette(23)[15], 0x4210u) << "palette 23 is not the fade's";
    for (int frame = 0; frame < 16; ++frame) fades_update();
    for (const auto& [p, target] : targets) {
        EXPECT_FALSE(std::all_of(palette(p), palette(p) + PALETTE_COLORS, [](ArcadeColor c) { return c == 0; }))
            << p << ": on its way";
        EXPECT_FALSE(std::equal(target->begin(), target->end(), palette(p), arrived_from_black)) << p << ": not there yet";
    }
    for (int frame = 0; frame < 16; ++frame) fades_update();
    EXPECT_FALSE(running(in)) << "arrived after 32 frames, and released";
    for (const auto& [p, target] : targets)
        EXPECT_TRUE(std::equal(target->begin(), target->end(), palette(p), arrived_from_black)) << p;

    const std::uint32_t white = start(fade_out, D_002698B0.data());
    for (int frame = 0; frame < 31; ++frame) fades_update();
    EXPECT_TRUE(running(white));
    fades_update();
    EXPECT_FALSE(running(white));
    for (std::size_t p = 16; p < 24; ++p) {
        EXPECT_TRUE(std::all_of(palette(p), palette(p) + PALETTE_COLORS, [](ArcadeColor c) { return c == 0x7FFF; }))
            << p << ": white";
    }
    EXPECT_EQ(palette(15)[5], 0x4210u) << "the play fade-out keeps to the tally's palettes";
    reg_d0 = white;
    fade_release();

    const std::uint32_t black = start(fade_out, D_00269920.data());
    for (int frame = 0; frame < 32; ++frame) fades_update();
    EXPECT_FALSE(running(black));
    for (std::size_t p = 0; p < 24; ++p) {
        const bool faded = p <= 10 || p >= 16;
        EXPECT_EQ(palette(p)[5], faded ? 0u : 0x4210u) << p;
    }
    reg_d0 = black;
    fade_release();
}

}  // namespace stage_clear_test_cases
