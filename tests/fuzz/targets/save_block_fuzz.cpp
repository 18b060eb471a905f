// The save block of a loaded game file: the first input byte picks the game mode (bit 1: 2, else
// 0), the rest fills the game file's buffer (zeros past the input). Applying it must leave the
// buffer unchanged and every setting and ranking field in the range the game writes, so that a
// block built from the result passes the load checks unchanged, keeps the loaded reserved and
// carried bytes, and applies again to the same state.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/save_block.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

void reset_state() {
    g_game_mode = 0;
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    rankings_set_defaults();
    settings_reset();
}

Bytes built_block() {
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    save_block_from_settings();
    return Bytes(g_mc_save_buf, g_mc_save_buf + SAVE_BLOCK_BYTES);
}

Bytes seed_of(std::uint8_t game_mode, const Bytes& block) {
    Bytes seed(1 + block.size());
    seed[0] = game_mode;
    std::copy(block.begin(), block.end(), seed.begin() + 1);
    return seed;
}

}  // namespace

void fuzz_setup() {
    fuzz_game_bind_drawing();
    reset_state();
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    // The defaults; a played card (settings off their defaults, a placed entry with its password
    // row, practice scores); the same in game mode 2; and a file with every reserved and carried
    // byte set.
    seeds.add("defaults", seed_of(0, built_block()));

    g_setting_coin_mode = 12;
    g_setting_chute_type = 1;
    g_setting_difficulty = 3;
    g_p1_btn_map_b = 0;
    g_display_offset_x = -8;
    g_display_offset_y = 8;
    g_setting_wallpaper = 2;
    g_setting_screen_mode = 1;
    g_setting_screen_variant = 1;
    g_practice_ranking[4][1][0] = 123456;
    g_ranking_scores[0] = 0x01234567;
    g_ranking_score_tops[0] = 1;
    g_ranking_names[0][0] = 19 * 4;
    g_ranking_names[0][2] = NAME_CODE_BLANK;
    std::memcpy(g_ember_crown_ranking_texts[0], "AbCdEfGhIjKlMnOpQrSt", 20);
    const Bytes played = built_block();
    seeds.add("played", seed_of(0, played));
    g_game_mode = 2;
    seeds.add("played-mode-2", seed_of(2, built_block()));

    Bytes whole_file(1 + CARD_GAME_FILE_BYTES, 0x5A);
    std::copy(played.begin(), played.end(), whole_file.begin() + 1);
    for (std::size_t at : {0x032u, 0x033u, 0x0CAu, 0x0CBu, 0x277u, 0x27Au, 0x27Bu, 0x5A1u, 0x5A2u, 0x5A3u}) {
        whole_file[1 + at] = 0xC3;
    }
    seeds.add("reserved-and-carried", whole_file);
    reset_state();
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    g_game_mode = (cursor.u8() & 2) != 0 ? 2 : 0;
    const FuzzBytes rest = cursor.rest();
    const FuzzBytes file = rest.first(std::min(rest.size(), CARD_GAME_FILE_BYTES));
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    std::memcpy(g_mc_save_buf, file.data(), file.size());
    const Bytes loaded(std::begin(g_mc_save_buf), std::end(g_mc_save_buf));

    save_block_to_settings();
    FUZZ_REQUIRE(std::memcmp(g_mc_save_buf, loaded.data(), loaded.size()) == 0, "applying changes no byte of the file");
    settings_validate();
    FUZZ_REQUIRE(cond_flag == 0, "every operator setting is in range");
    FUZZ_REQUIRE(screen_settings_restore_valid(g_setting_screen_mode, g_setting_screen_variant),
                 "lever and monitor mode select a screen mode");
    FUZZ_REQUIRE(g_display_offset_x >= -8 && g_display_offset_x <= 8 && g_display_offset_y >= -8 &&
                     g_display_offset_y <= 8,
                 "the offsets are in range");
    for (std::uint8_t button : {g_p1_btn_map_a, g_p1_btn_map_b, g_p1_btn_map_c, g_p1_btn_map_d, g_p2_btn_map_a,
                                g_p2_btn_map_b, g_p2_btn_map_c, g_p2_btn_map_d}) {
        FUZZ_REQUIRE(button < PAD_BUTTON_COUNT, "a button is a pad button");
    }

    // A block built from the applied state passes the checks unchanged and keeps the reserved
    // bytes and the file's tail as loaded.
    save_block_from_settings();
    SaveBlock built;
    std::memcpy(&built, g_mc_save_buf, sizeof built);
    const SaveBlock checked = save_block_checked(built);
    FUZZ_REQUIRE(std::memcmp(&checked, &built, sizeof built) == 0, "the applied state is one the checks keep");
    FUZZ_REQUIRE(std::memcmp(g_mc_save_buf + SAVE_BLOCK_BYTES, loaded.data() + SAVE_BLOCK_BYTES,
                             CARD_GAME_FILE_BYTES - SAVE_BLOCK_BYTES) == 0,
                 "the carried bytes stay");
    for (std::size_t at : {0x032u, 0x033u, 0x0CAu, 0x0CBu, 0x277u, 0x27Au, 0x27Bu, 0x5A1u, 0x5A2u, 0x5A3u}) {
        FUZZ_REQUIRE(g_mc_save_buf[at] == loaded[at], "the reserved bytes stay");
    }
    const Bytes first(g_mc_save_buf, g_mc_save_buf + SAVE_BLOCK_BYTES);
    save_block_to_settings();
    save_block_from_settings();
    FUZZ_REQUIRE(std::memcmp(g_mc_save_buf, first.data(), first.size()) == 0, "applying again changes nothing");

    reset_state();
}
