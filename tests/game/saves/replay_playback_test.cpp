// A part recorded from a running game becomes a file image; a damaged file image is refused
// without changing anything, and a working image that fails its check at the playback's start
// leaves for the exit screen without loading its snapshot.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/game/support/game_start.hpp"

namespace replay_playback_test_cases {

using Bytes = std::vector<std::uint8_t>;

class ReplayPlayback : public GameFixture {
protected:
    void SetUp() override {
        start_game(2, 4);
        frames(30, 0x0010);
        g_session_date[3] = 34;
        g_session_date[4] = 56;
        g_input_p1_held = 0x0011;
        g_replay_mode = 1;
        g_replay_buffer_state = 2;
        replay_record_begin();
        recorded_player1.assign(reinterpret_cast<std::uint8_t*>(g_player1),
                                reinterpret_cast<std::uint8_t*>(g_player1) + 98);
        replay_file_image_make();
        file.assign(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
    }
    void TearDown() override {
        test_support::GameStart clean;
        task_reset_all();
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
        std::memset(g_session_date, 0, sizeof g_session_date);
        std::memset(pc_loaded_replay_id, 0, sizeof pc_loaded_replay_id);
        g_replay_checksum = 0;
        test_support::GameStart::replay_words_clear();
        input_clear();
        replay_header_clear();
    }

    Bytes recorded_player1;
    Bytes file;
};

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
};

void put_word(Bytes& b, std::size_t offset, std::uint16_t value) { replay_image_word_set(b.data(), offset, value); }

TEST_F(ReplayPlayback, DamagedFileImagesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(replay_file_image_check(file.data()));
    EXPECT_EQ(replay_image_word(file.data(), rh::p1_ship_type), 2);
    EXPECT_EQ(replay_image_word(file.data(), rh::p1_doll), 4);
    EXPECT_EQ(replay_image_word(file.data(), rh::p2_doll), REPLAY_SIDE_ABSENT);
    const std::size_t snapshot = REPLAY_IMAGE_SNAPSHOT;
    const Damage damages[] = {
        {"a packed snapshot byte", [&](Bytes& b) { b[snapshot + 100] ^= 0x01; }},
        {"the stored checksum", [](Bytes& b) { b[REPLAY_IMAGE_CHECKSUM] ^= 0x80; }},
        {"no side present", [](Bytes& b) { put_word(b, rh::p1_ship_type, 255), put_word(b, rh::p1_doll, 255); }},
        {"a doll that does not exist", [](Bytes& b) { put_word(b, rh::p1_doll, 5); }},
        {"a round other than the snapshot's loop", [](Bytes& b) { put_word(b, rh::round, 1); }},
        {"a stage other than the snapshot's", [](Bytes& b) { put_word(b, rh::stage, 3); }},
        {"a stage past the last", [](Bytes& b) { put_word(b, rh::stage, 9); }},
        // The score cells' text-layer codes must stay inside the text layer: a code past it, with a
        // checksum that still matches.
        {"a score cell's code past the text layer", [&](Bytes& b) {
             Bytes raw(b.begin() + snapshot, b.begin() + snapshot + REPLAY_SNAPSHOT_BYTES);
             delta_encode(raw.data());
             const std::size_t cell = 0x32B4 + 2;
             raw[cell] = 0x00;
             raw[cell + 1] = 0x20;
             raw[cell + 2] = 0x99;
             raw[cell + 3] = 0x82;
             const std::uint32_t sum = replay_snapshot_checksum(raw.data());
             delta_decode(raw.data());
             std::memcpy(b.data() + snapshot, raw.data(), raw.size());
             for (std::size_t i = 0; i < 4; ++i) b[REPLAY_IMAGE_CHECKSUM + i] = static_cast<std::uint8_t>(sum >> (8 * i));
         }},
    };
    std::memset(pc_replay, 0x5A, REPLAY_IMAGE_BYTES);
    g_replay_checksum = 0x12345678;
    std::memset(pc_loaded_replay_id, 0x77, sizeof pc_loaded_replay_id);
    const Bytes working(pc_replay, pc_replay + sizeof pc_replay);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes damaged = file;
        d.apply(damaged);
        EXPECT_FALSE(replay_file_image_check(damaged.data()));
        std::memcpy(g_replay_file_loaded, damaged.data(), damaged.size());
        EXPECT_FALSE(replay_file_adopt());
        EXPECT_EQ(0, std::memcmp(g_replay_file_loaded, damaged.data(), damaged.size()));
        EXPECT_EQ(0, std::memcmp(pc_replay, working.data(), working.size()));
        EXPECT_EQ(g_replay_checksum, 0x12345678u);
        EXPECT_EQ(pc_loaded_replay_id[5], 0x77);
    }
    // The checksum leaves the snapshot's last four bytes out: a change there still passes.
    Bytes tail_changed = file;
    tail_changed[snapshot + REPLAY_SNAPSHOT_BYTES - 1] ^= 0x01;
    EXPECT_TRUE(replay_file_image_check(tail_changed.data()));
}

TEST_F(ReplayPlayback, AnAdoptedImageStartsItsInputAndADamagedOneLeavesWithoutLoading) {
    std::memcpy(g_replay_file_loaded, file.data(), file.size());
    ASSERT_TRUE(replay_file_adopt());
    EXPECT_EQ(replay_image_word(pc_replay, REPLAY_IMAGE_START_INPUTS), 0x0011);
    EXPECT_EQ(pc_loaded_replay_id[4], 56);

    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case c : {Case{"a damaged working image", true}, Case{"the adopted image", false}}) {
        SCOPED_TRACE(c.name);
        task_reset_all();
        const std::uint32_t checksum = g_replay_checksum;
        if (c.damaged) g_replay_checksum ^= 1;
        g_player1[1] = 0x4321;  // not the recorded record
        input_clear();
        g_replay_mode = 2;
        g_replay_buffer_state = 0;
        g_replay_position = 7;
        g_replay_begin_pending = 1;
        replay_begin_pending();
        EXPECT_EQ(g_replay_begin_pending, 0);
        if (c.damaged) {
            EXPECT_EQ(g_player1[1], 0x4321) << "the snapshot is not loaded";
            EXPECT_EQ(g_input_p1_held, 0);
            EXPECT_NE(g_replay_buffer_state, 1);
            // The exit screen of the replay task is started.
            ASSERT_EQ(g_task_start_requests_used, TASK_SLOT_BYTES);
            EXPECT_EQ(start_requests[0].type & 0xFF, 20);
            EXPECT_EQ(arcade_byte_read(&start_requests[0], 5), REPLAY_SCREEN_EXIT);
        } else {
            EXPECT_EQ(0, std::memcmp(g_player1, recorded_player1.data(), recorded_player1.size()));
            EXPECT_EQ(g_replay_buffer_state, 1);
            EXPECT_EQ(g_replay_position, 0u);
            EXPECT_EQ(g_input_p1_held, 0x0011);
            EXPECT_EQ(g_replay_mode_begun, 2);
        }
        g_replay_checksum = checksum;
    }
}

}  // namespace replay_playback_test_cases

namespace replay_playback_test_cases {

// The image's edition pickup area (bytes 0x200 to 0x3FF) of a recording is zero whatever the
// working image held there, and the file's pointer coding leaves whatever is there alone (the
// first edition fills and codes it only in the Ivory Crown edition).
TEST_F(ReplayPlayback, ARecordingLeavesTheEditionPickupAreaZero) {
    std::memset(pc_replay + 0x200, 0xA5, 0x200);
    g_replay_buffer_state = 2;
    replay_record_begin();
    replay_file_image_make();
    EXPECT_EQ(Bytes(g_replay_file_loaded + 0x200, g_replay_file_loaded + 0x400), Bytes(0x200, 0));
    EXPECT_EQ(Bytes(pc_replay + 0x200, pc_replay + 0x400), Bytes(0x200, 0));

    Bytes image(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
    // Table codes of the snapshot's form ([u16 index][0x99][0x80]) all over the area.
    for (std::size_t i = 0x200; i < 0x400; i += 4) {
        const std::uint8_t code[4] = {static_cast<std::uint8_t>(4 * (i % 8)), 0, 0x99, 0x80};
        std::memcpy(image.data() + i, code, sizeof code);
    }
    const Bytes area(image.begin() + 0x200, image.begin() + 0x400);
    replay_file_pointers_decode(image.data());
    EXPECT_EQ(Bytes(image.begin() + 0x200, image.begin() + 0x400), area);
    replay_file_pointers_encode(image.data());
    EXPECT_EQ(Bytes(image.begin() + 0x200, image.begin() + 0x400), area);
}

// The start state keeps the player side of the second-loop select's moment; loading it clears the
// field first and puts the player side back.
TEST_F(ReplayPlayback, TheStartStateBringsThePlayerSideBackOnAClearedField) {
    g_loop = 1;
    g_p1_score = 0x00123456;
    g_rank = 77;
    replay_start_state_save();
    const Bytes saved_player1(reinterpret_cast<std::uint8_t*>(g_player1),
                              reinterpret_cast<std::uint8_t*>(g_player1) + 98);
    EXPECT_EQ(replay_image_word(pc_replay + REPLAY_IMAGE_START_STATE, 0x15C), 1);  // the loop
    // A second recording start at stage 0 of the second loop keeps it; any other clears it.
    g_replay_buffer_state = 2;
    g_stage = 0;
    replay_record_begin();
    EXPECT_EQ(replay_image_word(pc_replay + REPLAY_IMAGE_START_STATE, 0x15C), 1);

    g_loop = 0;
    g_p1_score = 0;
    g_rank = 3;
    g_player1[1] = 0x7777;
    replay_start_state_load();
    EXPECT_EQ(g_loop, 1);
    EXPECT_EQ(g_p1_score, 0x00123456u);
    EXPECT_EQ(g_rank, 77);
    EXPECT_EQ(0, std::memcmp(g_player1, saved_player1.data(), saved_player1.size()));

    g_loop = 0;
    g_replay_buffer_state = 2;
    replay_record_begin();
    EXPECT_EQ(replay_image_word(pc_replay + REPLAY_IMAGE_START_STATE, 0x15C), 0);
}

}  // namespace replay_playback_test_cases
