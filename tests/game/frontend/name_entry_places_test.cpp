// The name entry as the player sees it, one frame compared whole: the board, the cover over the
// half of a side that does not enter, the score, the player and rank labels, the cursor with its
// highlight and the name line, every sprite in queue order at its place.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/frontend/name_entry.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/frontend/screen_places.hpp"
#include "tests/game/frontend/name_entry_bench.hpp"
#include "tests/game/support/game_start.hpp"

namespace name_entry_places_test_cases {

using screen_places::Placed;
using test_support::GameStart;
constexpr SpriteCategory L1 = SpriteCategory::layer1, L2 = SpriteCategory::layer2, L3 = SpriteCategory::layer3,
                         L4 = SpriteCategory::layer4;
constexpr std::uint16_t TASK_NAME_ENTRY = 12;
constexpr std::uint16_t A = 0x10, START = 0x8000;
// Letters drawn at half size: zoom words 0x4000, moved by (128 - 0x40) x 4 = 0x100 along and
// (128 - 0x40) x 3 = 0xC0 across (size word 0x0418: 4 units of 8 pixels along, 3 across).
constexpr std::uint32_t HALF = 0x40004000;

const std::vector<SpriteCategory> all_layers = {L1, L2, L3, L4, SpriteCategory::layer5};

struct NameEntryPlaces : name_entry_bench::NameEntryBench {
    void TearDown() override {
        NameEntryBench::TearDown();
        sprite_lists_reset();
    }
    // Player 1's entry waits in row 1, player 2's in row 3; the begin and the 47 lead-in frames
    // run, so the next frame is the window's first.
    static void start(std::uint8_t sides) {
        if ((sides & 1) != 0) g_ranking_names[1][0] = NAME_MARKER_P1;
        if ((sides & 2) != 0) g_ranking_names[3][0] = NAME_MARKER_P2;
        g_name_entry_player = sides;
        reg_set_w(reg_d0, TASK_NAME_ENTRY);
        task_start();
        for (int i = 0; i < 1 + 47; ++i) GameStart::frame();
    }
    static void frame(std::uint16_t p1 = 0, std::uint16_t p2 = 0) {
        sprite_lists_reset();
        g_input_p1_pressed = p1;
        g_input_p2_pressed = p2;
        GameStart::frame();
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }
};

// The board of the fade owner: four sprites on layers 1, 3, 4 and 4.
const std::vector<Placed> board = {
    {"board backdrop 5210", L1, 5210, 0x1801, 0x0600, 0x12B0, 4},
    {"board backdrop 5207", L3, 5207, 0x0001, 0x0000, 0x38E0, 2},
    {"board backdrop 5254", L4, 5254, 0x0001, 0x0000, 0x38E0, 3},
    {"board backdrop 5204", L4, 5204, 0x5C81, 0x0640, 0x06B0, 4},
};

std::vector<Placed> joined(std::vector<Placed> a, const std::vector<Placed>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Player 1 alone in the first frame of its window, row 1 of the ranking, score 98760 with one
// continue, nothing entered, the cursor on cell 0 (13568, 2624) = (0x3500, 0x0A40).
TEST_F(NameEntryPlaces, PlayerOneAloneInTheWindowsFirstFrame) {
    g_ranking_scores[1] = 0x00098760;
    g_ranking_score_tops[1] = 0;
    g_ranking_continues[1] = 1;
    start(1);
    frame();
    const std::vector<Placed> side = {
        {"cover of player 2's half 5205", L4, 5205, 0x4481, 0x2080, 0x0A58, 0x43},
        {"cover of player 2's half 5206", L4, 5206, 0x3E01, 0x2000, 0x0458, 0x43},
        // The continues digit, then the score from its units upward, 0x200 apart.
        {"continues digit 1", L4, 5245, 0x4040, 0x1540, 0x0208, 4},
        {"score digit 0", L4, 5244, 0x4040, 0x1340, 0x0208, 4},
        {"score digit 6", L4, 5250, 0x4040, 0x1140, 0x0208, 4},
        {"score digit 7", L4, 5251, 0x4040, 0x0F40, 0x0208, 4},
        {"score digit 8", L4, 5252, 0x4040, 0x0D40, 0x0208, 4},
        {"score digit 9", L4, 5253, 0x4040, 0x0B40, 0x0208, 4},
        {"player 1 label", L3, 5196, 0x5200, 0x0C00, 0x0228, 5},
        {"rank label, rank 1", L4, 5240, 0x5200, 0x0440, 0x0218, 4},
        // Frame step 24 (k = 3) and highlight step 12 in the first window frame.
        // 0x35000A40 + 0xC8010100 = 0xFD010B40
        {"cursor, first sprite", L2, 5262, 0xFD01, 0x0B40, 0x3808, 5},
        // 0x35000A40 + 0xFB80C800 = 0x3080D240
        {"cursor, second sprite", L2, 5258, 0x3080, 0xD240, 0x03C0, 5},
        // 0x35000A40 + 0xFA00FC00 = 0x2F010640 (the short half carries)
        {"cursor highlight", L3, 5274, 0x2F01, 0x0640, 0x0620, 5},
        // The letter under the cursor (A), then two rolling letters at half size: the rolling code
        // has advanced by 4 in each of the 47 lead-in frames, 47 x 4 = 188, less 108 = 80 (U);
        // the next one 13 letters on: 80 + 52 passes 107, so 80 - 56 = 24 (G).
        {"name, letter under the cursor", L4, 5211, 0x4840, 0x0380, 0x0418, 4},
        {"name, first rolling letter", L4, 5211 + 20, 0x4840 + 0x100, 0x0380 + 0x0600 + 0xC0, 0x0418, 4, HALF},
        {"name, second rolling letter", L4, 5211 + 6, 0x4840 + 0x100, 0x0380 + 0x0C00 + 0xC0, 0x0418, 4, HALF},
    };
    screen_places::expect_sprites(joined(board, side), all_layers);
}

// Player 2 alone, the frame after it entered B on its starting cell 1 (13568, 4096) =
// (0x3500, 0x1000): the entered letter at half size, the letter under the cursor, one rolling
// letter. Score 305 with a high part of 2 and three continues: all eight digits and the high part.
TEST_F(NameEntryPlaces, PlayerTwoAloneAfterItsFirstLetter) {
    g_ranking_scores[3] = 0x00000305;
    g_ranking_score_tops[3] = 2;
    g_ranking_continues[3] = 3;
    start(2);
    frame(0, A);
    frame();
    const std::vector<Placed> side = {
        {"cover of player 1's half 5205", L4, 5205, 0x4481, 0x0180, 0x0A58, 3},
        {"cover of player 1's half 5206", L4, 5206, 0x3E01, 0x0200, 0x0458, 3},
        {"continues digit 3", L4, 5247, 0x4040, 0x3300, 0x0208, 4},
        {"score digit 5", L4, 5249, 0x4040, 0x3100, 0x0208, 4},
        {"score digit 0 (tens)", L4, 5244, 0x4040, 0x2F00, 0x0208, 4},
        {"score digit 3", L4, 5247, 0x4040, 0x2D00, 0x0208, 4},
        {"score leading zero 4", L4, 5244, 0x4040, 0x2B00, 0x0208, 4},
        {"score leading zero 5", L4, 5244, 0x4040, 0x2900, 0x0208, 4},
        {"score leading zero 6", L4, 5244, 0x4040, 0x2700, 0x0208, 4},
        {"score leading zero 7", L4, 5244, 0x4040, 0x2500, 0x0208, 4},
        {"score leading zero 8", L4, 5244, 0x4040, 0x2300, 0x0208, 4},
        {"score high part 2", L4, 5246, 0x4040, 0x2100, 0x0208, 4},
        {"player 2 label", L3, 5197, 0x5200, 0x2240, 0x0228, 5},
        {"rank label, rank 3", L4, 5242, 0x5200, 0x2D40, 0x0218, 4},
        // The second window frame: frame step 16 (k = 2); the highlight's countdown ran out in the
        // first (0 - 1), so its step is 8.
        // 0x35001000 + 0xC800FD00 = 0xFD010D00
        {"cursor, first sprite", L2, 5269, 0xFD01, 0x0D00, 0x3808, 5},
        // 0x35001000 + 0xFB80C800 = 0x3080D800
        {"cursor, second sprite", L2, 5265, 0x3080, 0xD800, 0x03C0, 5},
        // 0x35001000 + 0xFA00FC00 = 0x2F010C00
        {"cursor highlight", L3, 5277, 0x2F01, 0x0C00, 0x0620, 5},
        // Rolled 48 times before this frame: 48 x 4 = 192, less 108 = 84 (V).
        {"name, entered B", L4, 5212, 0x4840 + 0x100, 0x2240 + 0xC0, 0x0418, 4, HALF},
        {"name, letter under the cursor", L4, 5212, 0x4840, 0x2240 + 0x0600, 0x0418, 4},
        {"name, rolling letter", L4, 5211 + 21, 0x4840 + 0x100, 0x2240 + 0x0C00 + 0xC0, 0x0418, 4, HALF},
    };
    screen_places::expect_sprites(joined(board, side), all_layers);
}

// Both sides: no cover; player 1 (the fade owner) draws the board and its half, then player 2 its
// own half, each in its first window frame.
TEST_F(NameEntryPlaces, BothSidesDrawTheirHalvesWithoutACover) {
    g_ranking_scores[1] = 0x00000040;
    g_ranking_score_tops[1] = 0;
    g_ranking_continues[1] = 0;
    g_ranking_scores[3] = 0x00000002;
    g_ranking_score_tops[3] = 0;
    g_ranking_continues[3] = 7;
    start(3);
    frame();
    const std::vector<Placed> sides = {
        {"player 1, continues digit 0", L4, 5244, 0x4040, 0x1540, 0x0208, 4},
        {"player 1, score digit 0", L4, 5244, 0x4040, 0x1340, 0x0208, 4},
        {"player 1, score digit 4", L4, 5248, 0x4040, 0x1140, 0x0208, 4},
        {"player 1 label", L3, 5196, 0x5200, 0x0C00, 0x0228, 5},
        {"player 1, rank label 1", L4, 5240, 0x5200, 0x0440, 0x0218, 4},
        {"player 1, cursor first sprite", L2, 5262, 0xFD01, 0x0B40, 0x3808, 5},
        {"player 1, cursor second sprite", L2, 5258, 0x3080, 0xD240, 0x03C0, 5},
        {"player 1, cursor highlight", L3, 5274, 0x2F01, 0x0640, 0x0620, 5},
        {"player 1, letter under the cursor", L4, 5211, 0x4840, 0x0380, 0x0418, 4},
        {"player 1, first rolling letter", L4, 5211 + 20, 0x4940, 0x0A40, 0x0418, 4, HALF},
        {"player 1, second rolling letter", L4, 5211 + 6, 0x4940, 0x1040, 0x0418, 4, HALF},
        {"player 2, continues digit 7", L4, 5251, 0x4040, 0x3300, 0x0208, 4},
        {"player 2, score digit 2", L4, 5246, 0x4040, 0x3100, 0x0208, 4},
        {"player 2 label", L3, 5197, 0x5200, 0x2240, 0x0228, 5},
        {"player 2, rank label 3", L4, 5242, 0x5200, 0x2D40, 0x0218, 4},
        {"player 2, cursor first sprite", L2, 5270, 0xFD01, 0x0D00, 0x3808, 5},
        {"player 2, cursor second sprite", L2, 5266, 0x3080, 0xD800, 0x03C0, 5},
        {"player 2, cursor highlight", L3, 5278, 0x2F01, 0x0C00, 0x0620, 5},
        {"player 2, letter under the cursor", L4, 5212, 0x4840, 0x2240, 0x0418, 4},
        {"player 2, first rolling letter", L4, 5211 + 20, 0x4940, 0x2240 + 0x0600 + 0xC0, 0x0418, 4, HALF},
        {"player 2, second rolling letter", L4, 5211 + 6, 0x4940, 0x2240 + 0x0C00 + 0xC0, 0x0418, 4, HALF},
    };
    screen_places::expect_sprites(joined(board, sides), all_layers);
}

// Player 1 alone, the frame after START with nothing entered: the default name KVX (codes 40, 84
// and 92) stands as three letters at half size, no cursor; the rest of the screen as before.
TEST_F(NameEntryPlaces, AFinishedNameShowsItsThreeLettersWithoutTheCursor) {
    g_ranking_scores[1] = 0x00000005;
    g_ranking_score_tops[1] = 0;
    g_ranking_continues[1] = 0;
    start(1);
    frame(START);
    frame();
    const std::vector<Placed> side = {
        {"cover of player 2's half 5205", L4, 5205, 0x4481, 0x2080, 0x0A58, 0x43},
        {"cover of player 2's half 5206", L4, 5206, 0x3E01, 0x2000, 0x0458, 0x43},
        {"continues digit 0", L4, 5244, 0x4040, 0x1540, 0x0208, 4},
        {"score digit 5", L4, 5249, 0x4040, 0x1340, 0x0208, 4},
        {"player 1 label", L3, 5196, 0x5200, 0x0C00, 0x0228, 5},
        {"rank label, rank 1", L4, 5240, 0x5200, 0x0440, 0x0218, 4},
        {"name K", L4, 5211 + 10, 0x4840 + 0x100, 0x0380 + 0xC0, 0x0418, 4, HALF},
        {"name V", L4, 5211 + 21, 0x4840 + 0x100, 0x0380 + 0x0600 + 0xC0, 0x0418, 4, HALF},
        {"name X", L4, 5211 + 23, 0x4840 + 0x100, 0x0380 + 0x0C00 + 0xC0, 0x0418, 4, HALF},
    };
    screen_places::expect_sprites(joined(board, side), all_layers);
}

}  // namespace name_entry_places_test_cases
