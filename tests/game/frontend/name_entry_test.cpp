// The name entry through the scheduler with scripted presses: the names it stores (the default
// name KVX for empty, blank and refused names), the lever's timing and edges, the closing; and
// the score password, read back by a decoder of its own that knows only the documented layout.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/name_entry.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/frontend/name_entry_bench.hpp"
#include "tests/game/support/game_start.hpp"
#include "tests/game/support/palette_banks.hpp"

namespace name_entry_test_cases {

using test_support::GameStart;

constexpr std::uint16_t TASK_NAME_ENTRY = 12, TASK_ATTRACT = 8;
constexpr std::uint16_t UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8, A = 0x10, B = 0x20, C = 0x40, START = 0x8000;
constexpr std::size_t P1_ROW = 1, P2_ROW = 3;

std::string name_of(std::size_t row) {
    std::string text;
    for (std::uint32_t code : g_ranking_names[row]) {
        text += code == NAME_CODE_BLANK ? '_' : code <= 100 ? static_cast<char>('A' + code / 4) : '?';
    }
    return text;
}

std::uint8_t* name_entry_task() {
    for (TaskSlot& slot : active_tasks) {
        if (slot.type == (TASK_TYPE_BUSY | TASK_NAME_ENTRY)) return reinterpret_cast<std::uint8_t*>(&slot);
    }
    return nullptr;
}

struct NameEntry : name_entry_bench::NameEntryBench {
    void TearDown() override {
        NameEntryBench::TearDown();
        g_setting_difficulty = 1;
        g_setting_extend = g_setting_ship_stock = 0;
    }

    // The sides that owe a name (bit 0 player 1, bit 1 player 2): their entries wait in rows 1
    // and 3. Runs the begin and the lead-in: the next frame is the first that takes input.
    static void start(std::uint8_t sides) {
        if ((sides & 1) != 0) g_ranking_names[P1_ROW][0] = NAME_MARKER_P1;
        if ((sides & 2) != 0) g_ranking_names[P2_ROW][0] = NAME_MARKER_P2;
        g_name_entry_player = sides;
        reg_set_w(reg_d0, TASK_NAME_ENTRY);
        task_start();
        GameStart::frame();  // the begin
        for (int i = 0; i < 47; ++i) GameStart::frame();
    }
    static void frame(std::uint16_t p1 = 0, std::uint16_t p2 = 0) {
        g_input_p1_pressed = p1;
        g_input_p2_pressed = p2;
        GameStart::frame();
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }
    // A press, then frames without one: a single direction moves in the fourth frame after it.
    static void press(std::uint16_t bits) {
        frame(bits);
        const bool single_axis = ((bits & (UP | DOWN)) != 0) != ((bits & (LEFT | RIGHT)) != 0);
        for (int i = 0; i < (single_axis ? 4 : 1); ++i) frame();
    }
    static void presses(const std::vector<std::uint16_t>& script) {
        for (std::uint16_t bits : script) press(bits);
    }
    static std::uint16_t cell(int side = 0) { return name_entry_state.sides[side].cursor_cell; }
};

// From cell 0 to the end cell (27) in three diagonals and three single moves.
const std::vector<std::uint16_t> to_end = {DOWN | RIGHT, DOWN | RIGHT, DOWN | RIGHT, RIGHT, RIGHT, RIGHT};

struct NameCase {
    const char* what;
    std::vector<std::uint16_t> script;
    bool run_out;  // let the 1800-frame window end after the script
    const char* stored;
};

std::vector<std::uint16_t> join(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(NameEntry, StoresTheNameOrKvxByTheRulesOfEachEnding) {
    const NameCase cases[] = {
        {"START before anything", {START}, false, "KVX"},
        {"AAA is refused", {A, A, A}, false, "KVX"},
        // D (cell 3), I (cell 8), E (cell 4): on the list of refused names.
        {"DIE is refused", {RIGHT, RIGHT, RIGHT, A, DOWN | LEFT, LEFT, A, UP | RIGHT, RIGHT, RIGHT, A}, false, "KVX"},
        {"DIG is kept",
         {RIGHT, RIGHT, RIGHT, A, DOWN | LEFT, LEFT, A, UP | RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, A},
         false,
         "DIG"},
        {"end cell with nothing", join(to_end, {A}), false, "KVX"},
        {"end cell after one A", join({A}, join(to_end, {C})), false, "KVX"},
        {"end cell after two A's", join({A, A}, join(to_end, {A})), false, "KVX"},
        {"time out on cell 0 with nothing", {}, true, "KVX"},
        {"end cell keeps the letters", join({RIGHT, A, RIGHT, A}, join({LEFT, LEFT}, join(to_end, {A}))), false,
         "BC_"},
        {"time out: two letters and the cursor's", {RIGHT, A, RIGHT, A, RIGHT}, true, "BCD"},
        {"START: two letters and the cursor's", {RIGHT, A, RIGHT, A, RIGHT, START}, false, "BCD"},
        {"START on the end cell", join({RIGHT, A, LEFT}, join(to_end, {START})), false, "KVX"},
        {"time out on the end cell", join({RIGHT, A, LEFT}, to_end), true, "KVX"},
        {"B takes a letter back, and with none does nothing", {B, RIGHT, A, B, B, A, A, A}, false, "BBB"},
        {"the 27th character", join({DOWN | RIGHT, DOWN | RIGHT, DOWN | RIGHT, RIGHT, RIGHT}, {A, A, A}), false,
         "???"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameStart fresh;
        rankings_set_defaults();
        start(1);
        presses(c.script);
        if (c.run_out) {
            for (int i = 0; i < 2000 && name_entry_state.sides[0].end_countdown == 0; ++i) frame();
        }
        EXPECT_NE(name_entry_state.sides[0].end_countdown, 0) << "the name is finished";
        EXPECT_EQ(name_of(P1_ROW), c.stored);
    }
}

struct Drawn {
    std::uint32_t code;
    std::uint16_t size, attribute;
    int long_px, short_px;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> queued(SpriteCategory c) {
    std::vector<Drawn> out;
    const SpriteEntry* e = sprite_queue_entries(c);
    for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i) {
        out.push_back({static_cast<std::uint32_t>(e[i].code_high) << 16 | e[i].code_low, e[i].size, e[i].attribute,
                       e[i].position_long & 0x7FF, e[i].position_short & 0x3FF});
    }
    return out;
}

// Pixels of a 1/64-pixel coordinate.
int px(int value) { return (value & 0xFFFF) >> 6; }

// Player 1 alone, in the first frame of its window: the board's cover over player 2's half, the
// score (continues digit, then the score from its units upward without leading zeros, 0x200 apart),
// the player and rank labels, the letter under the cursor and the cursor's highlight.
TEST_F(NameEntry, PlayerOneAloneSeesItsScoreLabelsNameAndCursorInPlace) {
    g_ranking_scores[P1_ROW] = 0x00098760;
    g_ranking_score_tops[P1_ROW] = 0;
    g_ranking_continues[P1_ROW] = 1;
    start(1);
    sprite_lists_reset();
    frame();
    const std::vector<Drawn> layer3 = queued(SpriteCategory::layer3), layer4 = queued(SpriteCategory::layer4);

    std::vector<Drawn> digits;
    for (const Drawn& d : layer4) {
        if (d.code >= 5244 && d.code <= 5253) digits.push_back(d);
    }
    const auto digit = [](std::uint32_t value, int short_axis) {
        return Drawn{5244 + value, 0x0208, 4, px(0x4040), px(short_axis)};
    };
    EXPECT_EQ(digits, (std::vector<Drawn>{digit(1, 0x1540), digit(0, 0x1340), digit(6, 0x1140), digit(7, 0x0F40),
                                          digit(8, 0x0D40), digit(9, 0x0B40)}));

    const auto has = [](const std::vector<Drawn>& list, const Drawn& want) {
        for (const Drawn& d : list)
            if (d == want) return true;
        return false;
    };
    // The board backdrop of the fade owner: 5210 on layer 1, 5207 on layer 3, 5254 and 5204 on 4.
    const std::vector<Drawn> layer1 = queued(SpriteCategory::layer1);
    EXPECT_TRUE(has(layer1, {5210, 0x12B0, 4, px(0x1801), px(0x0600)})) << "board";
    EXPECT_TRUE(has(layer3, {5207, 0x38E0, 2, px(0x0001), px(0x0000)}));
    EXPECT_TRUE(has(layer4, {5254, 0x38E0, 3, px(0x0001), px(0x0000)}));
    EXPECT_TRUE(has(layer4, {5204, 0x06B0, 4, px(0x5C81), px(0x0640)}));
    EXPECT_TRUE(has(layer4, {5205, 0x0A58, 0x43, px(0x4481), px(0x2080)})) << "cover of player 2's half";
    EXPECT_TRUE(has(layer4, {5206, 0x0458, 0x43, px(0x3E01), px(0x2000)}));
    EXPECT_TRUE(has(layer3, {5196, 0x0228, 5, px(0x5200), px(0x0C00)})) << "player label";
    EXPECT_TRUE(has(layer4, {5239 + P1_ROW, 0x0218, 4, px(0x5200), px(0x0440)})) << "rank label";
    EXPECT_TRUE(has(layer4, {5211, 0x0418, 4, px(0x4840), px(0x0380)})) << "A under the cursor, first position";
    // Cell 0 at (13568, 2624) plus (0xFA00, 0xFC00) as one 32-bit value: the short half carries.
    EXPECT_TRUE(has(layer3, {5271 + 12 / 4, 0x0620, 5, px(0x2F01), px(0x0640)})) << "cursor highlight";

    // With nothing entered the two positions after the cursor's letter roll, zoomed as below: the
    // second shows the letter 13 on from the first (code + 52, or - 56 past 107).
    const auto zoomed_letters = [] {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> found;  // (short-axis word, letter index)
        const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::layer4);
        for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer4) / SPRITE_ENTRY_BYTES; ++i) {
            if (entries[i].position_long == 0x4125 && entries[i].code_low >= 5211 && entries[i].code_low <= 5238) {
                found.emplace_back(entries[i].position_short, static_cast<std::uint16_t>(entries[i].code_low - 5211));
            }
        }
        return found;
    };
    const auto rolling = zoomed_letters();
    ASSERT_EQ(rolling.size(), 2u) << "positions 1 and 2 only";
    EXPECT_EQ(rolling[0].first, 0x4029);  // (0x0380 + 0x600 + 0xC0) >> 6, zoom bits 0x4000
    EXPECT_EQ(rolling[1].first, 0x4041);  // (0x0380 + 0xC00 + 0xC0) >> 6
    EXPECT_EQ(rolling[1].second, rolling[0].second <= 13 ? rolling[0].second + 13 : rolling[0].second - 14);

    // An entered letter is drawn at half size (zoom 0x40004000), moved by (128 - 0x40) times the
    // size's multipliers to keep its centre: 64 x 4 = 0x100 along, 64 x 3 = 0xC0 across. Its
    // entry words: (0x4840 + 0x100) >> 6 = 0x125 and (0x0380 + 0xC0) >> 6 = 0x11, each with the
    // zoom bits 0x4000; the letter under the cursor moves on to the second position, unzoomed.
    frame(A);
    sprite_lists_reset();
    frame();
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
    int entered = 0;
    for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer4) / SPRITE_ENTRY_BYTES; ++i) {
        if (e[i].code_low != 5211) continue;
        if (e[i].position_long == 0x4125 && e[i].position_short == 0x4011) ++entered;
    }
    EXPECT_EQ(entered, 1) << "the entered A";
    EXPECT_TRUE(has(queued(SpriteCategory::layer4), {5211, 0x0418, 4, px(0x4840), px(0x0380 + 0x0600)}))
        << "A under the cursor, second position";
}

TEST_F(NameEntry, TheWindowLasts1800FramesAfterTheLeadIn) {
    start(1);
    for (int i = 0; i < 1800; ++i) frame();
    EXPECT_EQ(name_entry_state.sides[0].end_countdown, 0);
    frame();
    EXPECT_EQ(name_entry_state.sides[0].end_countdown, 112);
}

TEST_F(NameEntry, TheLeverMovesInItsFourthFrameOrDiagonallyWithinThree) {
    start(1);
    frame(RIGHT);
    frame();
    frame();
    frame();
    EXPECT_EQ(cell(), 0);
    frame();
    EXPECT_EQ(cell(), 1) << "right alone moves in the fourth frame after the press";
    frame(DOWN);
    frame();
    frame();
    frame(LEFT);  // the third frame after: the second axis is still in time
    EXPECT_EQ(cell(), 7);
    frame(DOWN);
    frame();
    frame();
    frame();
    frame(RIGHT);  // too late: down has moved already in this frame
    EXPECT_EQ(cell(), 14);
    frame(UP);
    frame();
    frame();
    frame();
    EXPECT_EQ(cell(), 14);
    frame();
    EXPECT_EQ(cell(), 7) << "up alone moves a row up in the fourth frame";
    frame(UP | RIGHT);
    EXPECT_EQ(cell(), 1) << "up-right at once";
}

// The cursor's highlight stands on each cell's place: rows 13568, 11712, 9728, 7808 and columns
// 2624, 4096, 5632, 7040, 8704, 10176, 11648, plus (0xFA00, 0xFC00) as one 32-bit sum (the short
// half carries: long - 0x5FF, short - 0x400).
TEST_F(NameEntry, TheCursorHighlightStandsOnEachCellsPlace) {
    constexpr int rows[] = {13568, 11712, 9728, 7808};
    constexpr int columns[] = {2624, 4096, 5632, 7040, 8704, 10176, 11648};
    const auto highlight_at = [](int row, int column) {
        sprite_lists_reset();
        frame();
        int found = 0;
        for (const Drawn& d : queued(SpriteCategory::layer3)) {
            const bool highlight = d.code >= 5271 && d.code <= 5274;
            if (highlight && d.long_px == px(row - 0x5FF) && d.short_px == px(column - 0x400)) ++found;
        }
        return found;
    };
    start(1);
    for (int c = 1; c < 7; ++c) {
        press(RIGHT);
        ASSERT_EQ(cell(), c);
        EXPECT_EQ(highlight_at(rows[0], columns[c]), 1) << "column " << c;
    }
    for (int r = 1; r < 4; ++r) {
        press(DOWN);
        ASSERT_EQ(cell(), 7 * r + 6);
        EXPECT_EQ(highlight_at(rows[r], columns[6]), 1) << "row " << r;
    }
}

TEST_F(NameEntry, TheCursorStopsAtTheBoardsEdgesSilently) {
    SoundCommandRecorder recorder;
    recorder.install();
    start(1);
    recorder.take();
    for (std::uint16_t bits : {UP, LEFT, static_cast<std::uint16_t>(UP | LEFT), static_cast<std::uint16_t>(DOWN | LEFT)}) {
        press(bits);
        EXPECT_EQ(cell(), 0) << bits;
    }
    EXPECT_TRUE(recorder.take().empty()) << "no move, no sound";
    presses({DOWN, DOWN, DOWN, DOWN});
    EXPECT_EQ(cell(), 21);
    presses({RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT});
    EXPECT_EQ(cell(), 27);
    recorder.take();
    press(DOWN | RIGHT);
    EXPECT_EQ(cell(), 27);
    EXPECT_TRUE(recorder.take().empty());
    SoundCommandRecorder::uninstall();
}

// The begin loads the screen's four palettes into sprite palettes 2 to 5; the first side's first
// frame fades them in from black at speed 2 (two units a tick), each tick as the fade's rule takes
// it toward its table, every colour within a step of its table by the 16th.
TEST_F(NameEntry, ItsFourPalettesFadeInFromBlackToTheirTables) {
    using test_support::sprite_bank_palette;
    // The four tables differ, so each palette shows which one it holds.
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = a + 1; b < 4; ++b) ASSERT_NE(name_entry_palettes[a], name_entry_palettes[b]) << a << ", " << b;
    fades_reset();
    g_ranking_names[P1_ROW][0] = NAME_MARKER_P1;
    g_name_entry_player = 1;
    reg_set_w(reg_d0, TASK_NAME_ENTRY);
    task_start();
    GameStart::frame();  // the begin
    for (unsigned p = 2; p <= 5; ++p) EXPECT_EQ(sprite_bank_palette(p), name_entry_palettes[p - 2]) << "loaded " << p;
    GameStart::frame();  // the side's first frame
    ASSERT_EQ(name_entry_state.sides[0].fade_owner, 1);
    std::array<std::array<ArcadeColor, PALETTE_COLORS>, 4> expected{};
    for (unsigned p = 2; p <= 5; ++p) EXPECT_EQ(sprite_bank_palette(p), expected[p - 2]) << "black at the start " << p;
    for (int tick = 1; tick <= 15; ++tick) {
        fades_update();
        for (unsigned p = 2; p <= 5; ++p) {
            expected[p - 2] = test_support::fade_tick(expected[p - 2], name_entry_palettes[p - 2], 2);
            EXPECT_EQ(sprite_bank_palette(p), expected[p - 2]) << "palette " << p << ", tick " << tick;
        }
    }
    fades_update();
    for (unsigned p = 2; p <= 5; ++p) {
        EXPECT_TRUE(test_support::palette_near(sprite_bank_palette(p), name_entry_palettes[p - 2], 2)) << p;
    }
    for (const FadeSlot& slot : g_fade_slots) EXPECT_EQ(slot.in_use, 0) << "the release fade is freed";
}

// The closing fade takes all four palettes, 2 to 5, to black.
TEST_F(NameEntry, TheClosingFadeTakesItsFourPalettesToBlack) {
    using test_support::sprite_bank_palette;
    fades_reset();
    start(1);
    frame(START);
    ASSERT_NE(name_entry_state.sides[0].end_countdown, 0);
    for (int i = 0; i < 200 && name_entry_state.sides[0].end_countdown != 47; ++i) frame();
    ASSERT_EQ(name_entry_state.sides[0].end_countdown, 47) << "the fade-out has started";
    for (int tick = 0; tick < 64; ++tick) fades_update();
    for (unsigned p = 2; p <= 5; ++p) {
        EXPECT_EQ(sprite_bank_palette(p), (std::array<ArcadeColor, PALETTE_COLORS>{})) << "black at the end " << p;
    }
    fades_reset();
}

TEST_F(NameEntry, BothSidesEnterAndTheScreenClosesHundredTwelveFramesAfterTheLast) {
    start(3);
    EXPECT_EQ(cell(0), 0);
    EXPECT_EQ(cell(1), 1) << "player 2 starts on cell 1";
    EXPECT_EQ(name_entry_state.sides[0].fade_owner, 1);
    frame(START);
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_NE(name_entry_task(), nullptr) << "player 2 still enters";
    EXPECT_EQ(name_entry_state.sides[0].end_countdown, 112);
    frame(0, A);
    frame(0, A);
    frame(0, START);
    EXPECT_EQ(name_of(P1_ROW), "KVX");
    EXPECT_EQ(name_of(P2_ROW), "BBB");
    int frames = 0;
    while (arcade_byte_read(name_entry_task(), 3) != 2 && frames < 300) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 112);
    frame();  // the finish: the task asks to stop and starts the attract task
    frame();
    EXPECT_EQ(name_entry_task(), nullptr);
    EXPECT_EQ(GameStart::count_of_type(TASK_ATTRACT), 1);
}

// The begin places each side in play into the ranking and lets that side enter: player 2 alone
// with the best score takes row 0, enters its name there, and player 1 shows nothing.
TEST_F(NameEntry, APlacedPlayerTwoEntersTheNameOfItsOwnRow) {
    arcade_word_write(g_player2, pr::flags, PLAYER_IN_PLAY);
    g_p2_score = 0x99999999;
    g_p2_score_billions = 0;
    g_name_entry_player = 0;
    reg_set_w(reg_d0, TASK_NAME_ENTRY);
    task_start();
    GameStart::frame();  // the begin
    EXPECT_EQ(g_name_entry_player, 2);
    ASSERT_NE(name_entry_task(), nullptr);
    EXPECT_EQ(arcade_byte_read(name_entry_task(), 4), 2);
    EXPECT_EQ(g_ranking_names[0][0], NAME_MARKER_P2);
    for (int i = 0; i < 47; ++i) GameStart::frame();
    frame(0, START);  // no letter: the default name
    EXPECT_EQ(name_of(0), "KVX");
    EXPECT_EQ(name_entry_state.sides[0].frame_counter, 0) << "player 1 never starts";
    arcade_word_write(g_player2, pr::flags, 0);
    g_p2_score = 0;
}

TEST_F(NameEntry, ASideWithoutAMarkedEntryDropsOut) {
    g_name_entry_player = 2;  // nothing marked: the task finishes at once
    reg_set_w(reg_d0, TASK_NAME_ENTRY);
    task_start();
    for (int i = 0; i < 4; ++i) GameStart::frame();
    EXPECT_EQ(name_entry_task(), nullptr);
    EXPECT_EQ(GameStart::count_of_type(TASK_ATTRACT), 1);
}

TEST_F(NameEntry, RankFindKeepsTheTaskAndObjectRegisters) {
    g_ranking_names[2][0] = NAME_MARKER_P2;
    g_ranking_ship_types[2] = 6;
    g_ranking_power_styles[2] = 4;
    std::uint8_t task_cell = 0, object_cell = 0;
    reg_a5 = &task_cell;
    reg_a6 = &object_cell;
    name_entry_rank_find_p2();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_d1, 2u);
    EXPECT_EQ(reg_d3, 0x00040006u);
    EXPECT_EQ(reg_a5, &task_cell);
    EXPECT_EQ(reg_a6, &object_cell);
    name_entry_rank_find_p1();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(reg_d1, 5u);
}

// ---- Score password ----

// What a checker outside the game knows: the alphabet and the layout written in password.cpp.
struct Decoded {
    std::uint8_t bytes[PASSWORD_BYTES];
    bool fold_ok;
    PasswordInputs in;
};

Decoded decode(const std::uint8_t (&letters)[PASSWORD_LETTERS]) {
    Decoded d{};
    std::vector<int> bits;
    for (std::uint8_t letter : letters) {
        int index = -1;
        for (int i = 0; i < 32; ++i) {
            if (password_bits_unpack_table[i] == letter) index = i;
        }
        EXPECT_GE(index, 0) << "a letter outside the alphabet";
        for (int b = 4; b >= 0; --b) bits.push_back((index >> b) & 1);
    }
    for (std::size_t i = 0; i < PASSWORD_BYTES * 8; ++i) {
        d.bytes[i / 8] = static_cast<std::uint8_t>(d.bytes[i / 8] | bits[i] << (7 - i % 8));
    }
    std::uint8_t fold = 0xA5;
    for (std::size_t i = 0; i < 11; ++i) fold ^= d.bytes[i];
    d.fold_ok = fold == d.bytes[11];
    const unsigned variant = d.bytes[0] >> 6;
    std::uint8_t data[10];
    for (std::size_t n = 1; n <= 10; ++n) {
        const unsigned r = 1 + (variant + n) % 3;
        data[n - 1] = static_cast<std::uint8_t>(d.bytes[n] << r | d.bytes[n] >> (8 - r));
    }
    std::size_t at = 0;
    const auto take = [&data, &at](unsigned count) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < count; ++i, ++at) v = v << 1 | ((data[at / 8] >> (7 - at % 8)) & 1);
        return v;
    };
    const auto bcd = [](std::uint64_t value, int digits) {
        std::uint32_t packed = 0;
        for (int i = 0; i < digits; ++i, value /= 10) packed |= static_cast<std::uint32_t>(value % 10) << (4 * i);
        return packed;
    };
    const std::uint64_t score = take(34);
    d.in.score = bcd(score % 100000000u, 8);
    d.in.score_high = static_cast<std::uint16_t>(score / 100000000u);
    for (std::uint32_t& letter : d.in.name) letter = static_cast<std::uint32_t>(take(5) * 4);
    d.in.hits = static_cast<std::uint16_t>(bcd(take(14), 4));
    d.in.stage = static_cast<std::uint16_t>(take(3));
    d.in.ship_type = static_cast<std::uint16_t>(take(2) * 2);
    d.in.power_style = static_cast<std::uint16_t>(take(2) * 2 + 2);
    EXPECT_EQ(take(10), 0u) << "the spare bits";
    d.in.variant = static_cast<std::uint8_t>(variant);
    d.in.loop = (d.bytes[0] >> 5) & 1;
    d.in.mode2 = (d.bytes[0] >> 4) & 1;
    d.in.continues = d.bytes[0] & 0xF;
    return d;
}

TEST(Password, ADecoderRecoversTheNinetySixBitsAndTheInputs) {
    const PasswordInputs table[] = {
        {0x00000000, 0, {0, 0, 0}, 0x0000, 0, 0, 0, 2, 0, 0, 1},
        {0x12345678, 9, {40, 84, 92}, 0x9999, 5, 1, 6, 6, 9, 1, 3},
        {0x99999999, 9, {104, 112, 112}, 0x0420, 3, 0, 4, 4, 0, 0, 2},
        {0x00050000, 0, {100, 0, 48}, 0x0001, 1, 1, 2, 2, 3, 1, 1},
    };
    for (const PasswordInputs& in : table) {
        SCOPED_TRACE(in.score);
        std::uint8_t bytes[PASSWORD_BYTES];
        password_block_make(in, bytes);
        std::uint8_t letters[PASSWORD_LETTERS];
        ASSERT_EQ(password_bits_unpack(bytes, letters), 1);
        const Decoded d = decode(letters);
        EXPECT_EQ(std::memcmp(d.bytes, bytes, sizeof bytes), 0);
        EXPECT_TRUE(d.fold_ok);
        EXPECT_EQ(d.in.score, in.score);
        EXPECT_EQ(d.in.score_high, in.score_high);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d.in.name[i], in.name[i]) << i;
        EXPECT_EQ(d.in.hits, in.hits);
        EXPECT_EQ(d.in.stage, in.stage);
        EXPECT_EQ(d.in.loop, in.loop);
        EXPECT_EQ(d.in.ship_type, in.ship_type);
        EXPECT_EQ(d.in.power_style, in.power_style);
        EXPECT_EQ(d.in.continues, in.continues);
        EXPECT_EQ(d.in.mode2, in.mode2);
        EXPECT_EQ(d.in.variant, in.variant);
    }
}

// The 20th letter holds the last bit of the block and four bits drawn from rand, one call each,
// the first drawn the highest.
TEST(Password, TheLastLettersFourLowBitsAreDrawnFromRand) {
    const PasswordInputs in{0x12345678, 9, {40, 84, 92}, 0x9999, 5, 1, 6, 6, 9, 1, 3};
    std::uint8_t bytes[PASSWORD_BYTES];
    password_block_make(in, bytes);
    for (const unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        unsigned drawn = 0;
        for (int b = 0; b < 4; ++b) drawn = drawn << 1 | static_cast<unsigned>(std::rand() & 1);
        std::srand(seed);
        std::uint8_t letters[PASSWORD_LETTERS];
        ASSERT_EQ(password_bits_unpack(bytes, letters), 1);
        int index = -1;
        for (int i = 0; i < 32; ++i) {
            if (password_bits_unpack_table[i] == letters[19]) index = i;
        }
        EXPECT_EQ(index, static_cast<int>((bytes[11] & 1u) << 4 | drawn));
    }
}

// The variant is the low two bits of the start time's seconds, 0 counting as 1.
TEST(Password, TheVariantComesFromTheSecondsOfTheStartTime) {
    GameStart game;
    rankings_set_defaults();
    g_game_mode = 0;
    const std::pair<std::uint8_t, unsigned> cases[] = {{56, 1}, {57, 1}, {58, 2}, {59, 3}};
    for (const auto& [seconds, variant] : cases) {
        SCOPED_TRACE(int{seconds});
        g_session_date[4] = seconds;
        g_ranking_entry_index = P1_ROW;
        testing::internal::CaptureStdout();
        password_make();
        testing::internal::GetCapturedStdout();
        std::uint8_t letters[PASSWORD_LETTERS];
        std::memcpy(letters, g_ember_crown_ranking_texts[P1_ROW], PASSWORD_LETTERS);
        EXPECT_EQ(decode(letters).in.variant, variant);
    }
    g_ranking_entry_index = RANKING_NO_ENTRY;
    rankings_set_defaults();
}

TEST(Password, TheVariantRotatesTheDataBytesButNotTheControlAndCheckBytes) {
    PasswordInputs in{0x00123456, 0, {8, 12, 16}, 0x0300, 2, 0, 2, 4, 0, 0, 1};
    std::uint8_t one[PASSWORD_BYTES], two[PASSWORD_BYTES];
    password_block_make(in, one);
    in.variant = 2;
    password_block_make(in, two);
    EXPECT_NE(std::memcmp(one + 1, two + 1, 10), 0);
    EXPECT_EQ(one[0] & 0x3F, two[0] & 0x3F);
    EXPECT_EQ(password_value_bits_put(0x12345681u, 1), 0x123456C0u);
    EXPECT_EQ(password_value_bits_put(0xABCDEF01u, 8), 0xABCDEF01u);
}

struct PasswordGame {
    const char* what;
    void (*change)();
    bool password;
};

TEST_F(NameEntry, OnlyAQualifyingGameGetsAPassword) {
    const PasswordGame cases[] = {
        {"one player, default settings, no continue", [] {}, true},
        {"difficulty 2", [] { g_setting_difficulty = 2; }, false},
        {"an extend setting", [] { g_setting_extend = 1; }, false},
        {"a ship stock setting", [] { g_setting_ship_stock = 1; }, false},
        {"after a continue", [] { g_p1_score_digits = 1; }, false},
        {"both players played", [] { g_two_player_seen = 3; }, false},
    };
    for (const PasswordGame& c : cases) {
        SCOPED_TRACE(c.what);
        GameStart fresh;
        rankings_set_defaults();
        g_setting_difficulty = 1;
        g_setting_extend = g_setting_ship_stock = 0;
        g_game_mode = 0;
        g_p1_score_digits = g_p2_score_digits = 0;
        g_session_date[4] = 57;
        std::memcpy(g_ember_crown_ranking_texts[P1_ROW], rank_text_blank, RANKING_TEXT_BYTES);
        g_ranking_entry_index = P1_ROW;
        g_ranking_scores[P1_ROW] = 0x00456700;
        g_two_player_seen = 1;
        c.change();
        start(1);
        frame(START);
        testing::internal::CaptureStdout();
        for (int i = 0; i < 120 && name_entry_task() != nullptr; ++i) frame();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(name_entry_task(), nullptr);
        // The debug line of a qualifying game: the second edition's has no count of the sides.
        const std::string ok_line = edition::ember ? "-----pass word ok!!------" : "-----pass word ok!!---[1]---\n";
        EXPECT_EQ(out.find(ok_line) != std::string::npos, c.password) << out;
        if (edition::ember) {
            EXPECT_EQ(out.find("-----pass word ok!!---["), std::string::npos);
        }
        const std::uint8_t* row = g_ember_crown_ranking_texts[P1_ROW];
        if (c.password) {
            EXPECT_EQ(g_ranking_entry_index, P1_ROW);
            std::uint8_t letters[PASSWORD_LETTERS];
            std::memcpy(letters, row, PASSWORD_LETTERS);
            const Decoded d = decode(letters);
            EXPECT_TRUE(d.fold_ok);
            EXPECT_EQ(d.in.score, 0x00456700u);
            EXPECT_EQ(d.in.variant, 1) << "the seconds' low bits";
            EXPECT_EQ(d.in.name[0], 40u);
            for (std::size_t i = PASSWORD_LETTERS; i < RANKING_TEXT_BYTES; ++i) EXPECT_EQ(row[i], 0) << i;
        } else {
            EXPECT_EQ(g_ranking_entry_index, RANKING_NO_ENTRY);
            EXPECT_EQ(std::memcmp(row, rank_text_blank, RANKING_TEXT_BYTES), 0);
        }
        g_p1_score_digits = 0;
    }
}

}  // namespace name_entry_test_cases
