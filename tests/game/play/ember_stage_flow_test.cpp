// The second edition's way between stages on a started game of game mode 2 (the test disc, the
// game task, the real stage clear, clear bonus and stage loads; no enemy spawns): what each clear
// bonus pays for a life and for a bomb by the side's doll, the lives given back and the stage
// clear's life reward with its extend sound, the hyper state the tally's end takes away, the
// ending after the first round's last stage and the game over of the second round's, and no
// replay-save question at any stage clear.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"

#if EMBER_EDITION

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "tests/game/support/game_start.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace ember_stage_flow_test_cases {

constexpr std::uint16_t TASK_SCORE = 0, TASK_STAGE_CLEAR = 6, TASK_ENDING = 7, TASK_GAME_OVER = 14,
                        TASK_CLEAR_BONUS = 19;
constexpr std::int32_t SOUND_PLAY = 0x500, SOUND_EXTEND = 46, SOUND_HYPER_PICKUP = 47;

// The extend sounds the game asks for, and those of the clear bonus's fanfare (the extend with
// the hyper pickup sound): the stage clear's own rewards are the difference.
int extend_sounds = 0, fanfares = 0;
int count_sound(std::int32_t command, std::int32_t a, std::int32_t, std::int32_t) {
    if (command == SOUND_PLAY && a == SOUND_EXTEND) ++extend_sounds;
    if (command == SOUND_PLAY && a == SOUND_HYPER_PICKUP) ++fanfares;
    return 0;
}

// The HUD's part of the stage clear: the boss hit bonus display that lets the tally decide. The
// pending scores stay pending, so each award shows as its addition.
void hud_stand_in() { hud_boss_hit_bonus(); }

// A packed decimal score as its number.
std::uint64_t decimal(std::uint32_t bcd) {
    std::uint64_t value = 0;
    for (int shift = 28; shift >= 0; shift -= 4) value = value * 10 + ((bcd >> shift) & 0xF);
    return value;
}

TaskSlot* task_of_type(std::uint16_t type) {
    for (TaskSlot& slot : active_tasks)
        if (slot.type == (TASK_TYPE_BUSY | type)) return &slot;
    return nullptr;
}

// What one stage clear did, from the clear's begin to the next stage's running ground (or the
// ending or game-over task).
struct Clear {
    std::vector<std::uint64_t> awards;  // the clear bonus's additions to player 1's score
    std::int16_t lives_counted = -1;    // player 1's lives when the clear bonus had counted them
    std::int16_t lives_after = -1;      // and when the next stage runs
    int rewards_sounded = 0;            // extend sounds that were not the clear bonus's fanfare
    bool hyper_cleared = false;         // stock, gauge and total 0 when the tally handed over
    bool save_asked = false;            // a replay-save prompt came up
    bool ending = false, game_over = false;
};

class EmberStageFlow : public testing::Test {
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
        // No enemy spawns: the stages reach their boss lines empty, and the test ends each one.
        empty_[0] = SPAWN_LIST_END;
        for (StageEnemyTables& row : rows_) row = StageEnemyTables{empty_, offsets_, paths_, 1, sizeof paths_};
        enemy_stage_tables_override(rows_);
        extend_sounds = fanfares = 0;
        sound_command_install(count_sound);
    }
    void TearDown() override {
        sound_command_install(nullptr);
        enemy_stage_tables_override(nullptr);
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        task_reset_all();
        fades_reset();
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        g_game_mode = 0;
        g_loop = 0;
        ember_D_00290DC0 = 0;
        ember_D_00290850 = 0;
        g_game_completed = 0;
        g_p1_hyper_items = 0;
        g_sim_rules.p1_ship_type = g_sim_rules.p1_doll = SIM_RULES_SIDE_ABSENT;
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
    static std::uint8_t ground_bits() {
        TaskSlot* ground = test_support::GameStart::task(g_ground_task_handle);
        return ground == nullptr ? 0 : arcade_byte_read(ground, GROUND_STATE_BITS);
    }
    static bool running_stage(std::uint16_t stage) {
        return g_stage == stage && g_loaded_stage == stage && (ground_bits() & GROUND_RUNNING) != 0 &&
               task_of_type(TASK_STAGE_CLEAR) == nullptr;
    }

    // A one-player game of the ship select's kind: game mode 2, loop 1, the edition round, player
    // 1 with ship type 0 and the doll, begun at the stage and run until its ground runs.
    void start(std::uint8_t round, std::uint16_t stage) {
        game_.emplace_back();
        g_game_mode = 2;
        g_loop = 1;
        ember_D_00290DC0 = round;
        ember_D_00290850 = 0;
        g_game_completed = 0;
        g_sim_rules.p1_ship_type = 0;
        g_sim_rules.p1_doll = 2;
        g_sim_rules.p2_ship_type = g_sim_rules.p2_doll = SIM_RULES_SIDE_ABSENT;
        task_routine_override(TASK_SCORE, hud_stand_in);
        game_.back().begin(stage);
        test_support::GameStart::apply(0, 2, test_support::SIDE_NOT_PLAYING, 0);
        for (int i = 0; i < 2000 && !running_stage(stage); ++i) frame();
        ASSERT_TRUE(running_stage(stage)) << "stage " << stage;
        frames_until_ship();
    }
    // Until player 1's ship is in play and its start timer has run out.
    void frames_until_ship() {
        for (int i = 0; i < 600; ++i) {
            if ((arcade_word_read(player_record(0), pr::flags) & PLAYER_IN_PLAY) != 0 && g_p1_stage_start_timer == 0)
                return;
            frame();
        }
        FAIL() << "player 1 never took the field";
    }

    // The stage's boss beaten: the stage clear from its begin to the next stage's running ground,
    // or to the ending or game-over task.
    Clear clear(std::int16_t lives, std::uint8_t bombs) {
        Clear c;
        const std::uint16_t next = g_stage == 4 ? 0 : static_cast<std::uint16_t>(g_stage + 1);
        g_p1_lives = lives;
        arcade_byte_write(player_record(0), pr::bomb_stock, bombs);
        // A hyper stock, a gauge and a hyper total, for the tally's end to take.
        g_p1_hyper_items = 3;
        g_p1_hyper_gauge = 1200;
        g_p1_hyper_total = 9;
        g_p1_score_pending = 0;
        boss_present_b0_set(0x01);
        boss_present_b1_set(0x05 | 0x12 | 0xC0);
        stage_clear_to_next_stage();
        bool bonus_seen = false, bonus_over = false, handed_over = false;
        for (int i = 0; i < 6000; ++i) {
            const std::uint32_t pending = g_p1_score_pending;
            const int extends = extend_sounds, pickups = fanfares;
            frame();
            // An extend sound without the fanfare's hyper pickup sound is the reward's.
            c.rewards_sounded += std::max(0, (extend_sounds - extends) - (fanfares - pickups));
            if (g_p1_score_pending != pending) c.awards.push_back(decimal(g_p1_score_pending) - decimal(pending));
            g_p1_score_pending = 0;  // eight packed digits: 20 lives of 7,000,000 would overflow it
            if (g_replay_save_prompt_active != 0) c.save_asked = true;
            TaskSlot* clear_task = task_of_type(TASK_STAGE_CLEAR);
            if (!handed_over && clear_task != nullptr && arcade_byte_read(clear_task, 7) >= 21 &&
                arcade_byte_read(clear_task, 7) <= 22) {
                handed_over = true;
                c.hyper_cleared = g_p1_hyper_items == 0 && g_p1_hyper_gauge == 0 && g_p1_hyper_total == 0;
            }
            const bool bonus = task_of_type(TASK_CLEAR_BONUS) != nullptr;
            if (bonus) {
                bonus_seen = true;
                c.lives_counted = g_p1_lives;
            }
            if (bonus_seen && !bonus) bonus_over = true;
            if (task_of_type(TASK_ENDING) != nullptr) c.ending = true;
            if (task_of_type(TASK_GAME_OVER) != nullptr) c.game_over = true;
            if (c.ending || c.game_over || (next != 0 && bonus_over && running_stage(next))) break;
        }
        EXPECT_TRUE(bonus_over) << "the clear bonus ran and ended";
        EXPECT_TRUE(c.ending || c.game_over || running_stage(next)) << "stage " << next << " runs";
        c.lives_after = g_p1_lives;
        if (next != 0 && !c.ending && !c.game_over) frames_until_ship();
        return c;
    }

    static TempFolder* folder_;
    static std::string* path_;
    std::vector<test_support::GameStart> game_;
    // The game keeps packed links to the tables: they lie in the program's image.
    static SpawnListEntry empty_[1];
    static std::uint16_t offsets_[1];
    static std::uint8_t paths_[16];
    static StageEnemyTables rows_[2 * STAGE_COUNT];
};
SpawnListEntry EmberStageFlow::empty_[1];
std::uint16_t EmberStageFlow::offsets_[1];
std::uint8_t EmberStageFlow::paths_[16];
StageEnemyTables EmberStageFlow::rows_[2 * STAGE_COUNT];
TempFolder* EmberStageFlow::folder_ = nullptr;
std::string* EmberStageFlow::path_ = nullptr;

// The first round through its five stages, the side's doll changed before each clear: each clear
// bonus pays 7,000,000 a life (1,000,000 in a first loop) and each bomb by the doll; the lives
// come back, one more with the reward, whose extend sound plays up to the stage-4 entry; a side at
// 20 lives gets nothing and hears nothing; the last stage goes to the ending.
TEST_F(EmberStageFlow, TheFirstRoundPaysByDollGivesTheLivesBackAndRewardsUpToTheLastStage) {
    struct Row {
        std::uint16_t loop;
        std::int16_t doll;
        std::int16_t lives;
        std::uint8_t bombs;
        std::vector<std::uint64_t> awards;
        std::int16_t lives_after;
        int rewards_sounded;
    };
    const Row rows[] = {
        // stage 0 -> 1: doll 2, a bomb 1,000,000; the reward sounds
        {1, 2, 2, 2, {7'000'000, 7'000'000, 1'000'000, 1'000'000}, 3, 1},
        // stage 1 -> 2: doll 4, 1,500,000 a bomb
        {1, 4, 1, 2, {7'000'000, 1'500'000, 1'500'000}, 2, 1},
        // stage 2 -> 3: a first loop pays 1,000,000 a life and nothing for bombs; 20 lives are
        // given back, with no reward and no sound
        {0, 6, 20, 1, std::vector<std::uint64_t>(20, 1'000'000), 20, 0},
        // stage 3 -> 4: a side whose doll word holds none pays 3,000,000 a bomb; entering the last
        // stage still sounds
        {1, SIM_RULES_SIDE_ABSENT, 1, 1, {7'000'000, 3'000'000}, 2, 1},
        // stage 4: the round's last; the clear bonus ends it, the reward after it is silent
        {1, 6, 0, 1, {3'000'000}, 1, 0},
    };
    start(0, 0);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE("stage " + std::to_string(i));
        ASSERT_EQ(g_stage, i);
        g_loop = r.loop;
        g_sim_rules.p1_doll = r.doll;
        const Clear c = clear(r.lives, r.bombs);
        EXPECT_EQ(c.awards, r.awards);
        EXPECT_EQ(c.lives_counted, 0) << "every life counted into score";
        EXPECT_EQ(c.lives_after, r.lives_after);
        EXPECT_EQ(c.rewards_sounded, r.rewards_sounded);
        EXPECT_TRUE(c.hyper_cleared) << "hyper stock, gauge and total gone at the tally's end";
        EXPECT_FALSE(c.save_asked);
        EXPECT_FALSE(c.game_over);
        EXPECT_EQ(c.ending, i == 4);
        g_loop = 1;
    }
    EXPECT_EQ(ember_D_00290850, 1);
    EXPECT_EQ(g_game_completed, 0);
}

// The second round: no reward at any stage clear, the lives come back as they were, and the last
// stage ends the game with the game-over task, the game marked completed and its ranking entry
// at loop 1, stage 5.
TEST_F(EmberStageFlow, TheSecondRoundRewardsNothingAndEndsInGameOverWithTheCompletedMark) {
    start(1, 3);
    Clear c = clear(2, 0);
    EXPECT_EQ(c.awards, (std::vector<std::uint64_t>{7'000'000, 7'000'000}));
    EXPECT_EQ(c.lives_after, 2) << "the lives of the clear's begin, no reward";
    EXPECT_EQ(c.rewards_sounded, 0);
    EXPECT_FALSE(c.save_asked);
    ASSERT_EQ(g_stage, 4);
    c = clear(1, 0);
    EXPECT_TRUE(c.game_over);
    EXPECT_FALSE(c.ending);
    EXPECT_FALSE(c.save_asked);
    EXPECT_EQ(g_game_completed, 1);
    p1_rank_entry_insert_buffer = {};
    // The game over leads to the name entry, which enters the side's score.
    for (int i = 0; i < 3000 && p1_rank_entry_insert_buffer.stage == 0; ++i) frame();
    EXPECT_EQ(p1_rank_entry_insert_buffer.loop, 1);
    EXPECT_EQ(p1_rank_entry_insert_buffer.stage, 5);
}

}  // namespace ember_stage_flow_test_cases

#endif
