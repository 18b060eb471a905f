#pragma once
// A replay part of player 1 alone for tests that make replay images on a game that has not
// started one: the replay check refuses a part whose sides disagree with its header.

#include <cstddef>
#include <cstdint>

#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "platform/host/arcade_address.hpp"

namespace test_support {

// Makes a working-form snapshot (a zeroed one, or one captured before a game) a part that a
// recording of player 1 alone can begin: both player slots set up for their side, player 1's
// record as a ship lost before the part leaves it at its continue (power style `style`, the level
// links of its ship) and player 2 never launched. Its header plays player 1 with doll `style`.
inline void replay_part_of_player1(std::uint8_t* snapshot, std::uint16_t style) {
    using namespace replay_snapshot_detail;
    for (std::uint16_t side = 0; side < 2; ++side) {
        std::uint8_t* slot = snapshot + PLAYER_SLOTS + side * PLAYER_SLOT_RECORD_BYTES;
        arcade_word_write(slot, offsetof(PlayerSlot, task_type), static_cast<std::uint16_t>(2 + side));
        arcade_word_write(slot, offsetof(PlayerSlot, side), side);
    }
    arcade_word_write(snapshot + PLAYER1_RECORD, pr::power_style, style);
    const std::size_t row = player_ship_index_of(0, style) / 2;  // ship type 0
    arcade_long_write(snapshot, LEVEL_LINKS, pc_arcade_address_encode(&player_shot_levels[row]));
    arcade_long_write(snapshot, LEVEL_LINKS + 4, pc_arcade_address_encode(&player_laser_levels[row]));
}

}  // namespace test_support
