// The level links of a quick state and of a replay part against the ships that move them: a power
// item moves a side's two links on word by word until they name the last word of its ship's row of
// the shot and laser level tables, so a link in another ship's row would be moved past the tables.
// Every state the game saves or records loads; a link outside the row of its ship is refused by
// F2's load and by the replay check, and the running game stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "game/game.hpp"
#include "game/play/game_task.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/support/temp_folder.hpp"

namespace replay_level_links_test_cases {

using namespace replay_snapshot_detail;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t build = 0x0000'1000'CAFE'F00Dull;

// The packed link of word `word` of a row of the shot or laser level tables. Row r holds the
// ship index 2r: r = 0 type 0 style 2, 1 type 2 style 2, 2 type 0 style 4, 3 type 2 style 4,
// 4 type 0 style 6, 5 type 2 style 6. A row is five words (10 bytes), so word 5 of a row is word 0
// of the next.
std::uint32_t shot_link(std::size_t row, std::size_t word) {
    return pc_arcade_address_encode(&player_shot_levels[0][0]) + static_cast<std::uint32_t>(10 * row + 2 * word);
}
std::uint32_t laser_link(std::size_t row, std::size_t word) {
    return pc_arcade_address_encode(&player_laser_levels[0][0]) + static_cast<std::uint32_t>(10 * row + 2 * word);
}

// Where a quick state's payload holds a side's two links: the player block's snapshot and the frame
// regions hold them both, and the two must agree.
constexpr std::size_t block_links = SNAPSHOT_PLAYER_OFFSET + SNAPSHOT_PLAYER_OFFSET + LEVEL_LINKS;
void links_set(Bytes& payload, std::size_t side, std::uint32_t shot, std::uint32_t laser) {
    arcade_long_write(payload.data(), block_links + 8 * side, shot);
    arcade_long_write(payload.data(), block_links + 8 * side + 4, laser);
    arcade_long_write(payload.data(), payload_offset_of(side == 0 ? &g_p1_weapon_level_data : &g_p2_weapon_level_data),
                      shot);
    arcade_long_write(payload.data(), payload_offset_of(side == 0 ? &g_p1_option_level_data : &g_p2_option_level_data),
                      laser);
}

class LevelLinks : public GameFixture {
protected:
    void TearDown() override {
        test_support::GameStart clean;
        input_clear();
        test_support::GameStart::replay_words_clear();
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
        replay_header_clear();
    }

    // The payload of a quick state of the running game.
    Bytes saved() {
        EXPECT_TRUE(pc_game_save(path.c_str(), 1, build)) << SDL_GetError();
        std::size_t length = 0;
        void* read = pc_state_slot_read(path.c_str(), 1, build, &length);
        EXPECT_NE(read, nullptr) << SDL_GetError();
        if (read == nullptr) return {};
        Bytes payload(static_cast<std::uint8_t*>(read), static_cast<std::uint8_t*>(read) + length);
        SDL_free(read);
        return payload;
    }
    // F2's load of a payload; a refused one must report the bad snapshot and change nothing.
    bool loads(const Bytes& payload) {
        Bytes before(pc_snapshot_fixed_size());
        EXPECT_TRUE(pc_snapshot_fixed_capture(before.data(), before.size()));
        EXPECT_TRUE(pc_state_slot_write(path.c_str(), 1, build, payload.data(), payload.size())) << SDL_GetError();
        SDL_ClearError();
        if (pc_game_load(path.c_str(), 1, build)) return true;
        EXPECT_STREQ(SDL_GetError(), "Could not restore gameplay snapshot");
        Bytes after(before.size());
        EXPECT_TRUE(pc_snapshot_fixed_capture(after.data(), after.size()));
        EXPECT_EQ(after, before) << "a refused state changed the running game";
        return false;
    }

    // Player 1's ship hit with no invincibility left, then the frames of its loss sequence: 38 of
    // the explosion, then the wait.
    void player1_hit() {
        arcade_byte_write(g_player1, pr::invincible, 0);
        arcade_word_write(g_player1, pr::flags, static_cast<std::uint16_t>(arcade_word_read(g_player1, pr::flags) | PLAYER_HIT));
        frame();
        ASSERT_NE(arcade_word_read(g_player1, pr::flags) & PLAYER_DESTROYED_FLAG, 0);
    }
    bool player1_flags(std::uint16_t bits) const { return (arcade_word_read(g_player1, pr::flags) & bits) != 0; }

    TempFolder folder;
    std::string path = folder.file("quick.state");
};

// Ships in play at each power that the power items give, each with the links of its own row:
// player 1 in the three rows of ship type 0, 2 and 2 with styles 2, 4 and 6, player 2 beside it
// with the other ship type. Each state loads with its links as saved.
TEST_F(LevelLinks, AShipInPlayLoadsAtEachPower) {
    const struct {
        std::uint16_t type, style, p2_type, p2_style;
        std::size_t row, p2_row;
    } ships[] = {{0, 2, 2, 4, 0, 3}, {2, 4, 0, 2, 3, 0}, {2, 6, 0, 4, 5, 2}};
    for (const auto& ship : ships) {
        SCOPED_TRACE(testing::Message() << "player 1 type " << ship.type << " style " << ship.style);
        start_game(ship.type, ship.style, ship.p2_type, ship.p2_style);
        frames(10);
        for (std::size_t word = 0; word <= 4; ++word) {
            SCOPED_TRACE(testing::Message() << "power " << 2 * word);
            ASSERT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(ship.row, word));
            ASSERT_EQ(arcade_long_get(g_p1_option_level_data), laser_link(ship.row, word));
            ASSERT_EQ(arcade_long_get(g_p2_weapon_level_data), shot_link(ship.p2_row, 0));
            const Bytes payload = saved();
            frames(5, 0x0010);
            EXPECT_TRUE(loads(payload)) << SDL_GetError();
            EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(ship.row, word));
            p1_power_up();  // the power-up item's effect: both links one word on
        }
        p1_power_up();
        EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(ship.row, 4)) << "the fifth word holds";
    }
}

// A lost ship (ship type 2, style 4, power 8): while it explodes, while the side waits for its next
// ship (the record cleared to its power style and powers: ship type 0 beside the links of ship
// type 2, whose row the side's choice names) and once the next ship is in play with its shot power
// lowered and the links kept; then the last ship lost, the side at its continue, and the continue
// taken with another ship before that ship's first frame. Each loads.
TEST_F(LevelLinks, ALostShipsStatesLoad) {
    start_game(2, 4);
    frames(10);
    for (int i = 0; i < 4; ++i) p1_power_up();
    ASSERT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(3, 4));
    const std::uint16_t lives = static_cast<std::uint16_t>(g_p1_lives);
    ASSERT_GT(lives, 0);
    player1_hit();
    frames(10);
    EXPECT_TRUE(loads(saved())) << "exploding";
    int waited = 0;
    while (player1_flags(PLAYER_DESTROYED_FLAG) && waited++ < 100) frame();
    ASSERT_FALSE(player1_flags(PLAYER_DESTROYED_FLAG | PLAYER_IN_PLAY)) << "the record is cleared";
    ASSERT_EQ(arcade_word_read(g_player1, pr::ship_type), 0);
    ASSERT_EQ(g_p1_ship_type, 2);
    EXPECT_TRUE(loads(saved())) << "waiting for the next ship";
    while (!player1_flags(PLAYER_IN_PLAY) && waited++ < 200) frame();
    ASSERT_TRUE(player1_flags(PLAYER_IN_PLAY));
    EXPECT_EQ(arcade_word_read(g_player1, pr::ship_type), 2);
    EXPECT_EQ(arcade_word_read(g_player1, pr::shot_power), 0) << "style 4 keeps no shot power";
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(3, 4)) << "the links are kept";
    frames(5);
    EXPECT_TRUE(loads(saved())) << "the next ship";

    g_p1_lives = 0;
    player1_hit();
    waited = 0;
    while (arcade_long_get(g_player_slots[0].continue_task) == 0 && waited++ < 200) frame();
    ASSERT_NE(arcade_long_get(g_player_slots[0].continue_task), 0u) << "at the continue";
    frames(5);
    EXPECT_TRUE(loads(saved())) << "at the continue";

    // The continue taken with another ship (type 0, style 2): until the next ship's first frame
    // the side's choice names another row than its links, which that spawn sets afresh.
    reg_d0 = 0;
    reg_d1 = 2;
    reg_d2 = 0;
    player_join();
    ASSERT_EQ(g_p1_ship_type, 0);
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(3, 4));
    const Bytes rechosen = saved();
    EXPECT_TRUE(loads(rechosen)) << "the continue taken with another ship";
    // The same state with the queued start of player 1's task keeping the record and the links,
    // as the second loop's start does: the new ship would keep links of another row.
    Bytes keeping = rechosen;
    std::size_t queued = 0;
    const std::size_t requests = SNAPSHOT_TASK_OFFSET + TASK_STATE_START_REQUESTS;
    const std::size_t used = keeping[SNAPSHOT_TASK_OFFSET + TASK_STATE_START_USED] |
                             keeping[SNAPSHOT_TASK_OFFSET + TASK_STATE_START_USED + 1] << 8;
    for (std::size_t at = requests; at < requests + used; at += TASK_SLOT_BYTES) {
        if ((keeping[at] | keeping[at + 1] << 8) != (TASK_TYPE_BUSY | 2)) continue;
        keeping[at + 7] = 1;
        ++queued;
    }
    ASSERT_EQ(queued, 1u) << "player 1's task waits for its first call";
    EXPECT_FALSE(loads(keeping)) << "a start keeping the record";
    ASSERT_TRUE(loads(rechosen));
    frame();
    ASSERT_TRUE(player1_flags(PLAYER_IN_PLAY));
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), shot_link(0, 0));
}

// Damage to a side's links that F2 and the replay check refuse: links naming another ship's row,
// the fifth word of another ship's row, one word past the row (the next row's first word, or past
// the tables after the last row), the two links in two rows, and a waiting side's links in the row
// of its cleared record (ship type 0) rather than its choice's; and links of a side that never
// launched. Each undamaged state loads.
TEST_F(LevelLinks, LinksOutsideTheirShipsRowAreRefused) {
    const struct {
        const char* what;
        std::uint16_t type, style;
        bool waiting;  // player 1's ship lost, the side waiting for its next one
        std::uint32_t shot, laser;
    } cases[] = {
        {"type 2 style 4 with the links of type 0 style 4", 2, 4, false, shot_link(2, 1), laser_link(2, 1)},
        {"type 0 style 2 with the fifth words of type 2 style 6", 0, 2, false, shot_link(5, 4), laser_link(5, 4)},
        {"type 0 style 2 one word past its row", 0, 2, false, shot_link(0, 5), laser_link(0, 5)},
        {"type 2 style 6 one word past its row, past the tables", 2, 6, false, shot_link(5, 5), laser_link(5, 5)},
        {"type 2 style 4 with its laser link in another row", 2, 4, false, shot_link(3, 1), laser_link(1, 1)},
        {"type 2 style 4 waiting, with the links of its record's type 0", 2, 4, true, shot_link(2, 4),
         laser_link(2, 4)},
        {"type 2 style 4 waiting, one word past its row", 2, 4, true, shot_link(3, 5), laser_link(3, 5)},
    };
    // Player 2 never launched: its links are 0 until its first ship sets them, which a join would
    // spawn keeping any others.
    start_game(0, 2);
    frames(10);
    const Bytes one_player = saved();
    Bytes player2_links = one_player;
    links_set(player2_links, 1, shot_link(1, 2), laser_link(1, 2));
    EXPECT_FALSE(loads(player2_links)) << "player 2 never launched, with links";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_game(c.type, c.style);
        frames(10);
        p1_power_up();
        if (c.waiting) {
            player1_hit();
            int waited = 0;
            while (player1_flags(PLAYER_DESTROYED_FLAG) && waited++ < 100) frame();
            ASSERT_FALSE(player1_flags(PLAYER_DESTROYED_FLAG | PLAYER_IN_PLAY));
        }
        const Bytes payload = saved();
        frames(3);
        Bytes damaged = payload;
        links_set(damaged, 0, c.shot, c.laser);
        EXPECT_FALSE(loads(damaged));
        EXPECT_TRUE(loads(payload)) << SDL_GetError();
    }
}

// The replay part's check holds the same rule, the header's ship type and doll as the side's
// choice: a part recorded from a ship at power 4 plays; the same part with the damages above, its
// checksum right, does not; nor does a header whose ship type is another than the ship's in play
// (the next ship would spawn as that one with these links), nor links of the side it does not play.
TEST_F(LevelLinks, AReplayPartsLinksMustLieInItsShipsRow) {
    start_game(2, 4);
    frames(10);
    p1_power_up();
    p1_power_up();
    g_replay_mode = 1;
    g_replay_buffer_state = 2;
    replay_record_begin();
    ASSERT_EQ(replay_image_word(pc_replay, rh::p1_ship_type), 2);
    ASSERT_EQ(replay_image_word(pc_replay, rh::p1_doll), 4);
    const Bytes working(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    const auto file_of = [&](const std::function<void(std::uint8_t*)>& change) {
        std::memcpy(pc_replay, working.data(), working.size());
        change(pc_replay);
        replay_file_image_make();
        return Bytes(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
    };
    const auto links_to = [](std::uint32_t shot, std::uint32_t laser) {
        return [=](std::uint8_t* image) {
            arcade_long_write(image + REPLAY_IMAGE_SNAPSHOT, LEVEL_LINKS, shot);
            arcade_long_write(image + REPLAY_IMAGE_SNAPSHOT, LEVEL_LINKS + 4, laser);
        };
    };
    EXPECT_TRUE(replay_file_image_check(file_of([](std::uint8_t*) {}).data())) << "the recorded part";
    const struct {
        const char* what;
        std::function<void(std::uint8_t*)> change;
    } cases[] = {
        {"links of type 0 style 4", links_to(shot_link(2, 2), laser_link(2, 2))},
        {"the fifth words of type 2 style 6", links_to(shot_link(5, 4), laser_link(5, 4))},
        {"one word past the row", links_to(shot_link(3, 5), laser_link(3, 5))},
        {"the laser link in another row", links_to(shot_link(3, 2), laser_link(0, 2))},
        {"the shot link in the laser table", links_to(laser_link(3, 2), laser_link(3, 2))},
        {"header ship type 0", [](std::uint8_t* image) { replay_image_word_set(image, rh::p1_ship_type, 0); }},
        {"player 2, which the part does not play, with links", [](std::uint8_t* image) {
             arcade_long_write(image + REPLAY_IMAGE_SNAPSHOT, LEVEL_LINKS + 8, shot_link(1, 0));
             arcade_long_write(image + REPLAY_IMAGE_SNAPSHOT, LEVEL_LINKS + 12, laser_link(1, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(replay_file_image_check(file_of(c.change).data()));
    }
}

// A playback waits for its part's start with its input blanked, and loads the part's snapshot, the
// level links with it, before any input reaches a ship: the second loop's first stage spawns its
// ships keeping their records and the links that the playback's clear left 0. A state saved then
// loads; the same ship with a volley of its own or of its options under way, or once the input
// runs, fires through the zero links and is refused.
TEST_F(LevelLinks, ZeroLinksOfAShipInPlayLoadOnlyWhileAPlaybackWaitsForItsPart) {
    start_game(0, 2);
    frames(10);
    const auto zero_links = [] {
        g_p1_weapon_level_data = g_p1_option_level_data = ArcadeLong{0, 0};
    };
    const struct {
        const char* what;
        std::uint8_t buffer_state;
        std::size_t volley_field;
        bool loads;
    } cases[] = {
        {"waiting for the part", 0, 0, true},
        {"waiting, the ship's volley under way", 0, pr::volley_steps, false},
        {"waiting, the options' volley under way", 0, pr::option_volley_steps, false},
        {"the input running", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes good = saved();
        zero_links();
        g_replay_mode = 2;
        g_replay_buffer_state = c.buffer_state;
        arcade_byte_write(g_player1, pr::volley_steps, 0);
        arcade_byte_write(g_player1, pr::option_volley_steps, 0);
        if (c.volley_field != 0) arcade_byte_write(g_player1, c.volley_field, 2);
        const Bytes zero = saved();
        ASSERT_TRUE(loads(good));
        EXPECT_EQ(loads(zero), c.loads);
        g_replay_mode = g_replay_buffer_state = 0;
        ASSERT_TRUE(loads(good));
    }
}

}  // namespace replay_level_links_test_cases
