// What the ship select draws, read back from the sprite queues and palette banks of one frame:
// the banners, frame, plates, cursor and divider of the ship and doll choice; the launching ship
// where the player will start, its flame and the doll object; the screen's palettes and the start
// sprites' pulse; the second-loop select with only its playing side; the start-round option
// without prompts; and the side records' input links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "game/frontend/select_screen_data.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/frontend/ship_select_bench.hpp"
#include "tests/game/support/game_start.hpp"

namespace ship_select_draw_test_cases {

using test_support::GameStart;

constexpr std::uint16_t SHOT_A = 0x10, MOVE_UP = 0x08, START = 0x8000;

std::uint8_t* record(int side) { return g_ship_select_state + side * SELECT_SIDE_RECORD_SIZE; }
std::uint8_t state(int side) { return arcade_byte_read(record(side), 0); }
std::uint16_t word(int side, std::size_t off) { return arcade_word_read(record(side), off); }

struct Drawn {
    SpriteCategory category;
    std::uint32_t code;
    std::uint16_t size, palette, attribute;
    int long_px, short_px;
};

// The entries queued in the sprite queues the select and its game draw into.
std::vector<Drawn> queued() {
    std::vector<Drawn> out;
    for (const SpriteCategory c : {SpriteCategory::layer1, SpriteCategory::layer5}) {
        const std::size_t count = sprite_queue_used(c) / SPRITE_ENTRY_BYTES;
        for (std::size_t i = 0; i < count; ++i) {
            SpriteEntry e;
            std::memcpy(&e, g_sprite_queues + sprite_queue_offset(c) + i * SPRITE_ENTRY_BYTES, sizeof e);
            const auto long_px = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.position_long << 5)) >> 5;
            out.push_back({c, static_cast<std::uint32_t>(e.code_high) << 16 | e.code_low, e.size,
                           static_cast<std::uint16_t>(e.attribute & 0x1F), e.attribute, long_px,
                           e.position_short & 0x3FF});
        }
    }
    return out;
}

int count_of(const std::vector<Drawn>& drawn, std::uint32_t code, int palette = -1) {
    return static_cast<int>(std::count_if(drawn.begin(), drawn.end(), [&](const Drawn& d) {
        return d.code == code && (palette < 0 || d.palette == palette);
    }));
}

int count_of_size(const std::vector<Drawn>& drawn, std::uint32_t code, std::uint16_t size) {
    return static_cast<int>(
        std::count_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.code == code && d.size == size; }));
}

struct SelectDraw : ship_select_bench::ShipSelectBench {
    static void start(std::uint8_t mask) {
        g_attract_start_mask = mask;
        attract_step_ship_select();
        GameStart::frame();
        GameStart::frame();
    }
    // One frame with these newly pressed buttons; what it queued.
    static std::vector<Drawn> frame(std::uint16_t p1 = 0, std::uint16_t p2 = 0) {
        sprite_lists_reset();
        g_input_p1_pressed = p1;
        g_input_p2_pressed = p2;
        GameStart::frame();
        g_input_p1_pressed = g_input_p2_pressed = 0;
        return queued();
    }
    // A frame with the game frame odd, so that the blinking pieces show.
    static std::vector<Drawn> odd_frame() {
        std::vector<Drawn> drawn = frame();
        if (g_frame_mod2 == 0) drawn = frame();
        return drawn;
    }
};

TEST_F(SelectDraw, TheShipChoiceDrawsBannersFramePlateCursorAndTheOtherHalf) {
    start(1);
    const std::vector<Drawn> drawn = odd_frame();
    for (std::uint32_t code : {2766u, 2767u, 2779u, 2780u, 2768u, 2769u, 2770u, 2771u}) {
        EXPECT_EQ(count_of(drawn, code), 1) << code;
    }
    // The banner pieces' attribute and priority words: the outer pair 3192 and 19, the inner 5712
    // and 20.
    for (const auto& [code, size, palette] : {std::tuple{2766u, 3192, 19}, std::tuple{2767u, 3192, 19},
                                              std::tuple{2779u, 5712, 20}, std::tuple{2780u, 5712, 20}}) {
        EXPECT_EQ(count_of_size(drawn, code, size), 1) << code;
        EXPECT_EQ(count_of(drawn, code, palette), 1) << code;
    }
    EXPECT_EQ(count_of(drawn, 2764), 2);  // the frame and its mirror
    EXPECT_EQ(count_of(drawn, 0x0ADD, 6), 1) << "player 1's plate of ship 0";
    EXPECT_EQ(count_of(drawn, 0x0AE1 + (g_game_frame & 3), 8), 1) << "its picture, animated";
    EXPECT_EQ(count_of(drawn, 0x0ADF), 0) << "player 2 does not play";
    EXPECT_EQ(count_of(drawn, 2717, 18), 1) << "the blinking cursor of the ship choice";
    // Player 2 does not play: player 1's pass draws both halves of the divider frame.
    const auto with_attribute = [&](std::uint32_t code, std::uint16_t attribute) {
        return std::count_if(drawn.begin(), drawn.end(),
                             [&](const Drawn& d) { return d.code == code && d.attribute == attribute; });
    };
    EXPECT_EQ(with_attribute(2776, 22), 1) << "player 2's half";
    EXPECT_EQ(count_of(drawn, 2777), 1);
    EXPECT_EQ(with_attribute(2776, 118), 1) << "player 1's own half, mirrored";
    EXPECT_EQ(count_of(drawn, 2778), 1);
    // The normal edition hides the arrow of the end the cursor stands at: one arrow, then the
    // other after a move.
    const auto arrows = [](const std::vector<Drawn>& d) {
        return std::count_if(d.begin(), d.end(), [](const Drawn& e) { return e.size == 1584; });
    };
    EXPECT_EQ(arrows(drawn), 1);
    const std::vector<Drawn> moved = frame(MOVE_UP);
    EXPECT_EQ(word(0, 0x02), 1);
    EXPECT_EQ(arrows(moved), 1);
    EXPECT_EQ(count_of(moved, 0x0ADE, 5), 1) << "the plate of ship 1 comes in";
    // The countdown: its label and three zoomed digits.
    EXPECT_EQ(std::count_if(moved.begin(), moved.end(), [](const Drawn& e) { return e.size == 536; }), 1);
    EXPECT_EQ(std::count_if(moved.begin(), moved.end(),
                            [](const Drawn& e) { return e.size == 2072 || e.size == 1552; }),
              3);
}

TEST_F(SelectDraw, TwoSidesDrawTheSharedPiecesOnceAndTheDollChoiceItsPlates) {
    start(3);
    std::vector<Drawn> drawn = odd_frame();
    EXPECT_EQ(count_of(drawn, 2766), 1);
    EXPECT_EQ(count_of(drawn, 2764), 2);
    EXPECT_EQ(count_of(drawn, 0x0ADD), 1);
    EXPECT_EQ(count_of(drawn, 0x0ADF), 1);
    // Each pass draws the other side's half only.
    EXPECT_EQ(count_of(drawn, 2777), 1);
    EXPECT_EQ(count_of(drawn, 2778), 1);
    frame(SHOT_A, 0);
    drawn = odd_frame();
    ASSERT_EQ(state(0), 4);
    EXPECT_EQ(word(0, 0x04), 0);
    EXPECT_EQ(count_of(drawn, 0x0AF5, 24), 1) << "player 1's plate of doll 0";
    // Doll 0's picture and, on odd frames, its name: attribute 6864, priority 28 both.
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const Drawn& d) {
                                return d.code == select_screen_art.doll_pictures[0][0] && d.size == 6864 &&
                                       d.palette == 28;
                            }),
              2);
    EXPECT_EQ(count_of(drawn, 2718), 1) << "the doll choice's cursor";
    EXPECT_EQ(count_of(drawn, 2717), 1) << "player 2 still chooses its ship";
}

#if !EMBER_EDITION
// The second edition has no launch: its doll choice hands the game over (ship_select_test).
TEST_F(SelectDraw, TheLaunchDrawsTheShipWhereThePlayerStartsAndTheDollObject) {
    start(1);
    frame(SHOT_A);
    frame(SHOT_A);
    ASSERT_EQ(state(0), 7);
    bool doll_seen = false;
    std::vector<Drawn> drawn;
    for (int i = 0; i < 180; ++i) {
        drawn = frame();
        doll_seen = doll_seen || count_of(drawn, 0x0AF7, 22) > 0;
    }
    EXPECT_TRUE(doll_seen) << "the doll object's body once the choices are applied";
    const auto ship = std::find_if(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.size == 1568; });
    ASSERT_NE(ship, drawn.end());
    EXPECT_EQ(ship->category, SpriteCategory::layer1);
    EXPECT_EQ(ship->palette, 0);
    EXPECT_EQ(count_of(drawn, 2765, 17), 1) << "the flame";
    // The ship is drawn where the record says the player will start (zoom keeps the centre).
    EXPECT_NE(word(0, 0x56), 0xFFFF);
    EXPECT_EQ(count_of(drawn, 2764), 2);
    // Player 1's plates of the dolls leave with the launch; the banners are gone from frame 170.
    EXPECT_EQ(count_of(drawn, 2766), 0);
}

// The ship lands in launch frame 181 (0x1AC0 less 38 a frame): the landing shakes it 64 units
// along the short axis for the next two frames. From launch frame 240 the zoomed banners speed
// away by the step table (32, 0, 32, 0, 64, twelve 0s, 64, six 0s, ...), their short-axis word by
// half of each step, each until it passes 0x37FF or 0x1BFF.
TEST_F(SelectDraw, TheLandingShakesTheShipAndTheZoomedBannersSpeedAwayByTheirSteps) {
    start(1);
    frame(SHOT_A);
    frame(SHOT_A);
    ASSERT_EQ(state(0), 7);
    ASSERT_EQ(word(0, 0x32), 1);
    struct At {
        int launch_frame;
        std::uint16_t drawn_short, banner_long, banner_short;
    };
    const At cases[] = {
        {180, 5312 - 8, 0, 0},       // 0x1AC0 - 179 * 38 = 8 units of descent left
        {181, 5312, 0, 0},           // landed
        {182, 5312 - 64, 0, 0},      // shaken
        {183, 5312 - 64, 0, 0},
        {184, 5312, 0, 0},           // the shake's last count
        {276, 5312, 320, 160},       // 37 steps: 32 + 32 + 64 x 4
        {300, 5312, 832, 416},       // 61 steps: ... + 64 x 8
        {330, 5312, 2880, 1440},     // 91 steps
        {361, 5312, 7552, 3776},     // 122 steps: the whole table
        {380, 5312, 12416, 6208},    // and 19 more of 256
    };
    std::size_t next = 0;
    for (int i = 0; i < 400 && next < std::size(cases); ++i) {
        frame();
        if (word(0, 0x32) != cases[next].launch_frame) continue;
        SCOPED_TRACE(cases[next].launch_frame);
        EXPECT_EQ(word(0, 0x58), cases[next].drawn_short) << "the ship's short axis as drawn";
        EXPECT_EQ(word(0, 0x4E), cases[next].banner_long);
        EXPECT_EQ(word(0, 0x50), cases[next].banner_short);
        ++next;
    }
    EXPECT_EQ(next, std::size(cases));
}
#endif

// The doll object's body stands at its position less (0x0BFF, 0x1C00), taken as one long: a
// borrow of the short half lowers the long half by one unit (here across a pixel).
TEST_F(SelectDraw, TheDollObjectsBodyStandsAtItsPositionLessAPairAsOneLong) {
    std::uint8_t* obj = g_select_doll_objects;
    std::memset(obj, 0, SELECT_DOLL_OBJECT_SIZE);
    arcade_byte_write(obj, 0x01, 3);        // running, its palettes loaded
    arcade_word_write(obj, 0x04, 0x5E3F);  // long
    arcade_word_write(obj, 0x06, 0x1BC0);  // short
    arcade_word_write(obj, 0x0E, 23);
    sprite_lists_reset();
    reg_a6 = obj;
    join_select_object_update();
    const std::vector<Drawn> drawn = queued();
    ASSERT_EQ(count_of(drawn, 0x0AF7, 22), 1);
    // 0x5E3F1BC0 - 0x0BFF1C00 = 0x523FFFC0
    EXPECT_EQ(drawn[0].long_px, 0x523F >> 6);
    EXPECT_EQ(drawn[0].short_px, 0xFFC0 >> 6);
    std::memset(obj, 0, SELECT_DOLL_OBJECT_SIZE);
}

// The doll picture shows frame set 0 until the plate has arrived; from the first frame with the
// plate in place a 180-frame timer runs, and each time it ends the next set shows (4, 8, 0, ...).
TEST_F(SelectDraw, TheDollPictureChangesItsFrameSetEvery180FramesOnceThePlateHasArrived) {
    start(1);
    frame(SHOT_A);
    frame();
    ASSERT_EQ(state(0), 4);
    int arrived_frames = 0;
    std::vector<std::pair<int, std::uint16_t>> changes;  // (frames with the plate in place, set)
    std::uint16_t set = word(0, 0x5C);
    ASSERT_EQ(set, 0);
    for (int i = 0; i < 400; ++i) {
        const std::vector<Drawn> drawn = frame();
        if (word(0, 0x2C) != 0) ++arrived_frames;
        if (word(0, 0x5C) != set) {
            set = word(0, 0x5C);
            changes.emplace_back(arrived_frames, set);
        }
        // The picture of the set, the set of 4 animated by game frame (a step every 4 frames).
        const unsigned frame_index = set + (set == 4 ? (g_game_frame >> 2) & 3 : 0);
        EXPECT_GE(count_of_size(drawn, select_screen_art.doll_pictures[0][frame_index], 6864), 1) << i;
    }
    ASSERT_GT(arrived_frames, 360);
    const std::vector<std::pair<int, std::uint16_t>> expected = {{180, 4}, {360, 8}};
    EXPECT_EQ(changes, expected);
}

TEST_F(SelectDraw, ThePalettesAreLoadedAndTheStartSpritesPulseUntilJoiningCloses) {
    // The task's set-up and the ship choice's begin load these sprite palettes from the screen's
    // tables: palettes left from before show nowhere.
    const std::uint16_t loaded[] = {2, 24, 25, 27, 26, 28, 18, 19, 20, 16, 21, 22, 23, 17, 29, 30, 12, 13, 14, 15};
    for (const std::uint16_t n : loaded) std::fill_n(&g_palette_bank_b[n * 32], 32, ArcadeColor{0x7C1F});
    start(1);
    for (const std::uint16_t n : loaded) {
        EXPECT_EQ(std::memcmp(&g_palette_bank_b[n * 32], select_screen_art.palette.data(), 64), 0) << n;
    }
    EXPECT_EQ(std::memcmp(&g_palette_bank_b[18 * 32], select_screen_art.palette.data(), 64), 0);
    EXPECT_EQ(std::memcmp(g_select_pulse_base_palette, select_screen_art.palette.data(), 64), 0);
    std::vector<std::uint16_t> seen;
    for (int i = 0; i < 12; ++i) {
        frame();
        seen.push_back(g_palette_bank_b[11 * 32 + 10]);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1) << "palette 11 pulses";
    if (edition::ember) return;  // the doll choice ends the select task there
    frame(SHOT_A);
    frame(SHOT_A);
    frame();
    EXPECT_EQ(g_select_join_closed, 1);
    const std::uint8_t angle = ship_select_palette_pulse_state;
    frame();
    EXPECT_EQ(ship_select_palette_pulse_state, angle) << "the pulse stops once joining has closed";
}

TEST_F(SelectDraw, StartRoundShowsNoPromptAndNoStartSprite) {
    for (int start_round = 0; start_round < 2; ++start_round) {
        SCOPED_TRACE(start_round);
        GameStart fresh;
        SetUp();
        g_setting_start_round = static_cast<std::uint8_t>(start_round);
        start(1);
        const std::vector<Drawn> drawn = frame();
        // Player 2's start sprite, in the pulsing palette 11, only while it may join.
        EXPECT_EQ(count_of(drawn, 0x0A81, 11), start_round ? 0 : 1);
    }
}

TEST_F(SelectDraw, TheSecondLoopSelectShowsOnlyThePlayingSide) {
    g_loop = 1;
    arcade_word_write(g_player1, 0, 0);
    arcade_word_write(g_player2, 0, 0x8000);
    arcade_word_write(g_player2, 0x58, 0);
    arcade_word_write(g_player2, 0x5A, 2);
    reg_set_w(reg_d0, 17);
    task_start();
    GameStart::frame();
    std::vector<Drawn> all;
    for (int i = 0; i < 60; ++i) {
        const std::vector<Drawn> drawn = frame();
        all.insert(all.end(), drawn.begin(), drawn.end());
    }
    const auto ships = [&](int palette) {
        return std::count_if(all.begin(), all.end(),
                             [&](const Drawn& d) { return d.size == 1568 && d.palette == palette; });
    };
    EXPECT_EQ(ships(1), 60) << "player 2's ship every frame";
    EXPECT_EQ(ships(0), 0) << "nothing of player 1";
    // No countdown, no divider frame, no doll plates in the second loop.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Drawn& d) { return d.size == 536; }), 0);
    EXPECT_EQ(count_of(all, 2776), 0);
    EXPECT_EQ(count_of(all, 0x0AF2) + count_of(all, 0x0AF4) + count_of(all, 0x0AF6), 0);
    arcade_word_write(g_player2, 0, 0);
}

TEST_F(SelectDraw, TheChoicesReadTheirInputThroughTheSideRecordsLinks) {
    start(3);
    // Player 1's ship record linked to player 2's pressed input: player 2's press moves player 1.
    const std::uint32_t kept = arcade_long_read(figsel_data_1p.data(), SELECT_PRESSED_LINK);
    arcade_long_write(figsel_data_1p.data(), SELECT_PRESSED_LINK, pc_arcade_address_encode(reinterpret_cast<const void*>(&input_get_p2_pressed)));
    frame(0, MOVE_UP);
    arcade_long_write(figsel_data_1p.data(), SELECT_PRESSED_LINK, kept);
    EXPECT_EQ(word(0, 0x02), 1);
    EXPECT_EQ(word(1, 0x02), 1);
    frame(MOVE_UP, 0);
    EXPECT_EQ(word(1, 0x02), 1);
}

}  // namespace ship_select_draw_test_cases
