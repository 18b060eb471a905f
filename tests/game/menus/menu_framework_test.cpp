// The menu framework without a disc: the row slide, the cursor rules, the exit codes of the menu
// task, the opening state, and every Shift-JIS text of the menus (ended where the layout stops,
// and reading back as the wording the player sees).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/edition/edition.hpp"
#include "game/menus/ivory_crown_menu.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_replay_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay_slots.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/menus/menu_tables_keeper.hpp"

namespace menu_framework_test_cases {

// Drives the menu code through its global state: a test sets rows, pad words, cursor or task phase
// by hand, calls the update function once for each frame and reads the globals back. The globals
// outlive a test, so the fixture clears the pad words before and after each one and records the
// sound commands in between. A slide has to be started with menu_items_slide_in or
// menu_items_place before menu_items_slide_update can count it down. The text tests do without the
// fixture and hand tables of Shift-JIS strings to check_texts, which looks for the end glyph and
// compares the wording in UTF-8.
class MenuFramework : public testing::Test {
protected:
    void SetUp() override {
        recorder.install();
        // Inside the braces both arrays decay to pointers, so sizeof words would give the size of
        // a pointer; the three words (pad 1, pad 2, both together) are therefore counted out.
        for (auto& words : {g_pad_repeat, g_pad_trigger}) std::memset(words, 0, sizeof(PadButtons) * 3);
    }
    // Runs while the fixture's members still exist, so the recorder is uninstalled before it is
    // destroyed. The cursor test ends with pad 2's up held and g_menu_pad at 1, which would reach
    // the next test without these resets.
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        // Here the arrays are named directly, so sizeof covers all their elements.
        std::memset(g_pad_repeat, 0, sizeof g_pad_repeat);
        std::memset(g_pad_trigger, 0, sizeof g_pad_trigger);
        g_menu_pad = 0;
    }
    // Built anew for each test, so a test starts without commands from the one before; a test that
    // loops over cases has to clear it itself.
    SoundCommandRecorder recorder;
    MenuTablesKeeper tables;
};

// The main page's row 1 (at rest at x 356) from -356: the shown x lags the fixed-point position
// by one step, and the row arrives exactly in the 60th frame.
TEST_F(MenuFramework, ASlideShowsTheRowOneStepBehindAndArrivesInItsSixtiethFrame) {
    // Puts the rows at their starting places and sets the timer; nothing moves until the first
    // update.
    menu_items_slide_in(0);
    // A reference into the global table, so row.x and row.timer below show the current state after
    // each update.
    const MenuItem& row = g_menu_items[0][1];
    EXPECT_EQ(row.x, -356);
    EXPECT_EQ(row.timer, 60);
    struct Frame {
        int frame, x;
    };
    // The steps shrink on the way: 712 units in 60 even steps would be about 12 a frame, but the
    // first visible step is 24 (-356 to -332) and the last is 2 (354 to 356). Frame 1 still shows
    // the starting place.
    constexpr Frame frames[] = {{1, -356}, {2, -332}, {59, 354}, {60, 356}};
    // One element more than there are frames, so that the index is the frame number; element 0
    // stays unused.
    std::vector<int> shown(61), arrived(61);
    for (int f = 1; f <= 60; ++f) {
        arrived[f] = menu_items_slide_update(0);
        shown[f] = row.x;
    }
    for (const Frame& f : frames) EXPECT_EQ(shown[f.frame], f.x) << "frame " << f.frame;
    // Stops at the first early arrival, since the later frames would only repeat the failure.
    for (int f = 1; f < 60; ++f) ASSERT_EQ(arrived[f], 0) << "frame " << f;
    EXPECT_EQ(arrived[60], 1);
    // A 61st update must neither move the row past 356 nor restart the slide; a page may go on
    // calling it after arrival.
    EXPECT_EQ(menu_items_slide_update(0), 1) << "and stays arrived";
    EXPECT_EQ(row.x, 356);
    // The title row waits at its mirror place too; so does a row of another page.
    EXPECT_EQ(g_menu_items[0][0].x, 396);
    menu_items_slide_in(13);
    EXPECT_EQ(g_menu_items[13][14].x, -20);
    // The return values are dropped here; only the resting place after the full 60 updates
    // matters.
    for (int f = 0; f < 60; ++f) menu_items_slide_update(13);
    EXPECT_EQ(g_menu_items[13][14].x, 20);
}

TEST_F(MenuFramework, APlacedPageArrivesOnlyAfterItsTimerAndAPageWithoutRowsAtOnce) {
    // Blanks the page's rows first, so the places, depth and visibility checked below can only
    // come from menu_items_place.
    for (MenuItem& item : g_menu_items[14]) item = MenuItem{};
    // The rows stand at their resting places at once, yet the timer still runs: the update reports
    // 0 for 59 calls and 1 on the 60th. Code that waits for the arrival waits as long for a placed
    // page as for a sliding one.
    menu_items_place(14);
    EXPECT_EQ(g_menu_items[14][0].x, 396) << "the title row is placed too";
    EXPECT_EQ(g_menu_items[14][0].visible, 1);
    // Rows lie 24 apart below row 1, so row 3 rests at 356 - 2 * 24 = 308.
    EXPECT_EQ(g_menu_items[14][3].x, 308);
    EXPECT_EQ(g_menu_items[14][3].depth, 114);
    EXPECT_EQ(g_menu_items[14][3].visible, 1);
    for (int f = 1; f < 60; ++f) ASSERT_EQ(menu_items_slide_update(14), 0) << "frame " << f;
    EXPECT_EQ(menu_items_slide_update(14), 1);
    // With no rows to move, the very first update reports the arrival, so a step that waits for it
    // goes on without the 60 frames.
    for (int page : {21, 24}) {
        menu_items_slide_in(page);
        EXPECT_EQ(menu_items_slide_update(page), 1) << page;
    }
    // Page 15 rests on its own positions.
    menu_items_place(15);
    // One row spacing higher than the 356 where row 1 of the main page rests.
    EXPECT_EQ(g_menu_items[15][1].x, 380);
}

TEST_F(MenuFramework, TheCursorWrapsNeverRestsOnTheTitleAndPassesPageFifteensHeader) {
    // One call of menu_cursor_input: the page and starting row, the repeat words of both pads, the
    // value of g_menu_pad, then the expected row and return value.
    struct Case {
        int page;
        std::int8_t from;
        PadButtons p1, p2;
        std::uint8_t menu_pad;
        std::int8_t to;
        int moved;
    };
    constexpr PadButtons up = pad_button_up, down = pad_button_down;
    // The main page's last row: EXIT (the second edition's row 5, play-mode's 9).
    constexpr std::int8_t main_last = edition::ember ? 5 : 9;
    // Row 0 is the title, so up from row 1 goes to the last row and down from the last row to 1.
    // On page 15, down from 7 would land on the header in row 8 and goes on to 9; up from 9 skips
    // it the same way. On page 7 with g_menu_pad at 1, up on pad 1 leaves the cursor at 2, while
    // up on pad 2 takes it to 1.
    const Case cases[] = {
        {0, 1, up, 0, 0, main_last, 1},     {0, main_last, down, 0, 0, 1, 1},   {0, 5, up, 0, 0, 4, 1},
        {0, 5, up | down, 0, 0, 4, 1},  // up is tested first
        {14, 1, up, 0, 0, 5, 1},    {15, 7, down, 0, 0, 9, 1},  {15, 9, up, 0, 0, 7, 1},
        {15, 1, up, 0, 0, 13, 1},   {15, 13, down, 0, 0, 1, 1}, {0, 3, 0, up, 0, 2, 1},  // pad 2 moves too
        // The simulation pages read only the pad that entered them.
        {7, 2, up, 0, 1, 2, 0},     {7, 2, 0, up, 1, 1, 1},     {7, 1, 0, up, 1, 5, 1},
    };
    for (const Case& c : cases) {
        // The row is an 8-bit integer, which a stream would print as a character; int{} makes it a
        // number in the failure message.
        SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << int{c.from});
        g_menu_cursor = c.from;
        g_menu_pad = c.menu_pad;
        g_pad_repeat[0] = c.p1;
        g_pad_repeat[1] = c.p2;
        // The third word holds the buttons of both pads together, so it has to be kept in step
        // with the two set above.
        g_pad_repeat[2] = c.p1 | c.p2;
        // The recorder lives for the whole test, so without this the count below would include the
        // moves of earlier cases.
        recorder.commands.clear();
        EXPECT_EQ(menu_cursor_input(c.page), c.moved);
        EXPECT_EQ(g_menu_cursor, c.to);
        // Input that does not move the cursor, such as pad 1 on a page entered by pad 2, must stay
        // silent too.
        EXPECT_EQ(recorder.commands.size(), c.moved != 0 ? 1u : 0u) << "one move sound";
    }
}

// Unlike the menu pages, this list has no title row: the entries are 0 to 4, so up from 0 gives 4
// and down from 4 gives 0.
TEST_F(MenuFramework, TheRankingCursorWrapsOverTheFiveEntries) {
    g_menu_cursor = 0;
    // Setting the combined word alone is enough, so either player can move this cursor.
    g_pad_repeat[2] = pad_button_up;
    EXPECT_EQ(menu_ranking_cursor_move(), 1);
    EXPECT_EQ(g_menu_cursor, 4);
    g_pad_repeat[2] = pad_button_down;
    menu_ranking_cursor_move();
    EXPECT_EQ(g_menu_cursor, 0);
}

// The leave step waits for the screen fade and maps the code; any code but 2, 3 and 4 leaves to
// the title.
TEST_F(MenuFramework, TheLeaveStepMapsTheExitCodeOnceTheFadeHasEnded) {
    struct Case {
        std::uint8_t code, after;
    };
    // Codes 1 to 4 become ten times their value; 0, 5 and 9 fall back to 10, so an unknown code is
    // not multiplied (5 gives 10, not 50).
    constexpr Case cases[] = {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {0, 10}, {5, 10}, {9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        // Has to be set again for each case: the mapping puts the phase back to 0, where the next
        // update would open the menu instead of leaving it.
        g_menu_task_phase = 2;
        g_menu_exit_code = c.code;
        // A fade still running: the update below must leave both the code and the phase alone,
        // however often it is called.
        g_fade_state = 3;
        menu_task_update();
        EXPECT_EQ(g_menu_exit_code, c.code) << "not while the fade runs";
        EXPECT_EQ(g_menu_task_phase, 2);
        // Nothing here advances the fade, so its end is set by hand; the next update then maps the
        // code in that same call.
        g_fade_state = 0;
        menu_task_update();
        EXPECT_EQ(g_menu_exit_code, c.after);
        // Phase 0 is the opening phase, so the next run of the task starts the menu afresh.
        EXPECT_EQ(g_menu_task_phase, 0);
    }
}

TEST_F(MenuFramework, TheFirstFrameResetsTheMenuAndRunsTheMainPage) {
    g_menu_task_phase = 0;
    // Leftovers of an earlier visit, each different from the value expected after the reset, so a
    // field that the opening forgets shows up.
    g_menu_page = 24;
    g_menu_main_step = 3;
    g_menu_main_cursor = 7;
    g_menu_arcade_cursor = 4;
    g_menu_alpha = 100;
    // The settings work the other way round: the opening must keep them and copy them into the
    // pages' buffers, difficulty into game option row 1 and the hitbox display into debug option
    // row 2.
    g_setting_difficulty = 3;
    g_setting_hitbox_display = 1;
    // Row 6 of the game options is the way back and has no setting behind it, so a stale 9 here
    // must become 0.
    menu_game_option_adjust_buffer[6] = 9;
    // A replay slot list left up by a result menu: the menu opens without it.
    g_replay_slots_state = REPLAY_SLOTS_OPENING;
    g_replay_slots_fade = 1;
    g_replay_slots_alpha = 128;
    // Arbitrary marks in the register file: the menu task uses registers while it runs and must
    // give its caller's values back.
    reg_d3 = 0x12345678;
    cond_flag = 1;
    menu_task_update();
    EXPECT_EQ(g_menu_task_phase, 1);
    // The code starts at 1, which the leave step maps to 10, so a menu left without another choice
    // goes to the title.
    EXPECT_EQ(g_menu_exit_code, 1);
    EXPECT_EQ(g_menu_page, 0);
    // The cursor starts on the first selectable row, as row 0 is the title.
    EXPECT_EQ(g_menu_main_cursor, 1);
    EXPECT_EQ(g_menu_arcade_cursor, 0);
    EXPECT_EQ(g_menu_alpha, 0);
    EXPECT_EQ(g_menu_main_step, 1) << "the main page's first step ran in the same frame";
    // The slide has been started but not moved on: row 1 is still at its starting place.
    EXPECT_EQ(g_menu_items[0][1].x, -356);
    EXPECT_EQ(menu_game_option_adjust_buffer[1], 3);
    EXPECT_EQ(menu_game_option_adjust_buffer[6], 0);
    EXPECT_EQ(menu_debug_option_adjust_buffer[2], 1);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_CLOSED);
    EXPECT_EQ(g_replay_slots_fade, 0);
    EXPECT_EQ(g_replay_slots_alpha, 0);
    EXPECT_EQ(replay_slots_draw(), 0) << "no slot rows drawn";
    EXPECT_EQ(reg_d3, 0x12345678u) << "the register file is kept";
    EXPECT_EQ(cond_flag, 1);
    // TearDown does not touch the settings, so they are put back here for later tests. The checks
    // above are all EXPECT, which lets the test reach these lines even after a failure.
    g_setting_difficulty = 1;
    g_setting_hitbox_display = 0;
}

// ---- Texts ----

struct TextCase {
    // Names the table entry in the failure trace.
    const char* name;
    // The bytes as the game holds them, in Shift-JIS; check_texts converts them before comparing.
    const char* text;
    const char* wording;  // UTF-8
};

// The length in characters up to and including the first end glyph, or -1 without one within
// 256 characters.
int characters_to_end(const char* text) {
    // Where char is signed, a lead byte such as 0x81 would be negative and pass the test for
    // one-byte characters; unsigned bytes keep the comparisons right.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // n counts characters, not bytes: the four bytes 82 A0 81 97 give 2, one character and the end
    // glyph. The limit stops the walk in a text that has neither an end glyph nor a NUL.
    for (int n = 1; n <= 256; ++n) {
        // A NUL before the end glyph counts as a missing end, even though it ends the C string.
        if (p[0] == 0) return -1;
        // Bytes up to 0x80 are characters of one byte; each higher byte is taken as the first of
        // two.
        if (p[0] <= 0x80) {
            ++p;
            continue;
        }
        // The two glyphs that end a text in the layout: 81 8F is "￥", 81 97 is "＠".
        if (p[0] == 0x81 && (p[1] == 0x8F || p[1] == 0x97)) return n;
        p += 2;
    }
    return -1;
}

// Gives an empty string when the conversion fails. No text in the tables converts to an empty one,
// as even the blank entries hold "￥", so a failure cannot pass for a match.
std::string as_utf8(const char* sjis) {
    // The + 1 converts the NUL as well, so the result is a terminated string.
    char* converted = SDL_iconv_string("UTF-8", "SHIFT-JIS", sjis, std::strlen(sjis) + 1);
    if (!converted) return {};
    // Copied before SDL_free, because SDL allocated the buffer and the caller has to release it.
    std::string out = converted;
    SDL_free(converted);
    return out;
}

void check_texts(const std::vector<TextCase>& cases) {
    // Tries one known character, "あ", first: without a converter every wording would fail for a
    // reason that has nothing to do with the tables. GTEST_SKIP returns from this function only,
    // which therefore has to be void.
    if (as_utf8("\x82\xA0").empty()) GTEST_SKIP() << "no Shift-JIS conversion in this SDL";
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This and the wording check complement each other: the walk stops at the first end glyph,
        // while the conversion runs to the NUL, so comparing the whole string also shows that
        // nothing follows the "￥".
        EXPECT_GT(characters_to_end(c.text), 0) << "ends in the end glyph within 256 characters";
        EXPECT_EQ(as_utf8(c.text), c.wording);
    }
}

TEST(MenuTexts, EveryTextEndsWhereTheLayoutStopsAndReadsAsItsWording) {
    // In the tables that start with a lone "￥", entry 0 belongs to the title row and draws
    // nothing, and the other entries follow the row numbers. "／" is the layout's line break, so
    // moving one changes how the help box is filled although the words stay the same.
    const std::vector<TextCase> cases = {
#if EMBER_EDITION
    {"g_menu_main_help[0]", g_menu_main_help[0], "￥"},
    {"g_menu_main_help[1]", g_menu_main_help[1], "ゲームを開始します。￥"},
    {"g_menu_main_help[2]", g_menu_main_help[2], "エンバークラウンのランキングを／表示します。￥"},
    {"g_menu_main_help[3]", g_menu_main_help[3], "システムオプションの設定を／変更します。￥"},
    {"g_menu_main_help[4]", g_menu_main_help[4], "ゲームデータの／セーブ・ロードを行います。￥"},
    {"g_menu_main_help[5]", g_menu_main_help[5], "緋翼鋼鉄騎兵団を／起動します。￥"},
    {"g_menu_main_help[6]", g_menu_main_help[6], "デバックオプションの設定を／変更します。￥"},
#else
    {"g_menu_main_help[0]", g_menu_main_help[0], "￥"},
    {"g_menu_main_help[1]", g_menu_main_help[1], "アーケードモードで／遊びます。￥"},
    {"g_menu_main_help[2]", g_menu_main_help[2], "シミュレーションモードで／遊びます。￥"},
    {"g_menu_main_help[3]", g_menu_main_help[3], "エンバークラウンを起動します。￥"},
    {"g_menu_main_help[4]", g_menu_main_help[4], "アイボリークラウンで／遊びます。￥"},
    {"g_menu_main_help[5]", g_menu_main_help[5], "ギャラリーを起動します。￥"},
    {"g_menu_main_help[6]", g_menu_main_help[6], "ランキングを表示します。￥"},
    {"g_menu_main_help[7]", g_menu_main_help[7], "システムオプションの設定を／変更します。￥"},
    {"g_menu_main_help[8]", g_menu_main_help[8], "ゲームデータのセーブ、／ロードを行います。￥"},
    {"g_menu_main_help[9]", g_menu_main_help[9], "タイトル画面に戻ります。￥"},
    {"g_menu_main_help[10]", g_menu_main_help[10], "デバックオプションの設定を／変更します。￥"},
#endif
    {"g_menu_arcade_help[0]", g_menu_arcade_help[0], "￥"},
    {"g_menu_arcade_help[1]", g_menu_arcade_help[1], "ゲームを開始します。￥"},
    {"g_menu_arcade_help[2]", g_menu_arcade_help[2], "敵弾無しで／ゲームを開始します。￥"},
    {"g_menu_arcade_help[3]", g_menu_arcade_help[3], "ゲームオプションの設定を／変更します。￥"},
    {"g_menu_arcade_help[4]", g_menu_arcade_help[4], "リプレイセーブのON/OFFを／設定します。￥"},
    {"g_menu_arcade_help[5]", g_menu_arcade_help[5], "前のメニューに戻ります。￥"},
    {"g_menu_game_option_help[0]", g_menu_game_option_help[0], "￥"},
    {"g_menu_game_option_help[1]", g_menu_game_option_help[1], "難易度を設定します。￥"},
    {"g_menu_game_option_help[2]", g_menu_game_option_help[2], "残機数を設定します。￥"},
    {"g_menu_game_option_help[3]", g_menu_game_option_help[3], "エクステンドを設定します。￥"},
    {"g_menu_game_option_help[4]", g_menu_game_option_help[4], "振動のON/OFFを設定します。￥"},
    {"g_menu_game_option_help[5]", g_menu_game_option_help[5], "設定を初期値に戻します。￥"},
    {"g_menu_game_option_help[6]", g_menu_game_option_help[6], "前のメニューに戻ります。￥"},
    {"g_menu_save_load_help[0]", g_menu_save_load_help[0], "￥"},
    {"g_menu_save_load_help[1]", g_menu_save_load_help[1], "ゲームデータを／ロードします。￥"},
    {"g_menu_save_load_help[2]", g_menu_save_load_help[2], "ゲームデータを／セーブします。￥"},
    {"g_menu_save_load_help[3]", g_menu_save_load_help[3], "オートセーブの／ON/OFFを設定します。￥"},
    {"g_menu_save_load_help[4]", g_menu_save_load_help[4], "前のメニューに戻ります。￥"},
    {"g_menu_save_load_help[5]", g_menu_save_load_help[5], "デバック項目SE TEST￥"},
    {"g_menu_save_load_help[6]", g_menu_save_load_help[6], "デバック項目MUSIC TEST￥"},
    {"g_menu_debug_option_help[0]", g_menu_debug_option_help[0], "￥"},
    {"g_menu_debug_option_help[1]", g_menu_debug_option_help[1], "ゲーム開始ラウンドを設定／します。￥"},
    {"g_menu_debug_option_help[2]", g_menu_debug_option_help[2], "敵の当たり判定領域表示の／ON/OFFを設定します。￥"},
    {"g_menu_debug_option_help[3]", g_menu_debug_option_help[3], "HIT DISP ON時、敵弾表示の／ON/OFFを設定します。￥"},
    {"g_menu_debug_option_help[4]", g_menu_debug_option_help[4], "周回数を設定します。￥"},
#if EMBER_EDITION
    {"g_menu_debug_option_help[5]", g_menu_debug_option_help[5], "敵弾スピードのリミット／を設定します。￥"},
    {"g_menu_debug_option_help[6]", g_menu_debug_option_help[6], "敵弾発射奇数偶数。￥"},
    {"g_menu_debug_option_help[7]", g_menu_debug_option_help[7], "前のメニューに戻ります。￥"},
    {"menu_help_draw_table[0]", menu_help_draw_table[0], "￥"},
    {"menu_help_draw_table[1]", menu_help_draw_table[1], "機体タイプを設定します。￥"},
    {"menu_help_draw_table[2]", menu_help_draw_table[2], "強化タイプを設定します。￥"},
    {"menu_help_draw_table[3]", menu_help_draw_table[3], "前のメニューに戻ります。￥"},
#else
    {"g_menu_debug_option_help[5]", g_menu_debug_option_help[5], "前のメニューに戻ります。￥"},
#endif
    {"g_menu_unlock_condition_help[0]", g_menu_unlock_condition_help[0], "なんらかの項目出現条件表示￥"},
    {"g_menu_system_option_help[0]", g_menu_system_option_help[0], "￥"},
    {"g_menu_system_option_help[1]", g_menu_system_option_help[1], "モニター設置方向を設定。￥"},
    {"g_menu_system_option_help[2]", g_menu_system_option_help[2], "画像の表示方向・内容を／設定します。￥"},
    {"g_menu_system_option_help[3]", g_menu_system_option_help[3], "モニターのタイプを／変更します。￥"},
    {"g_menu_system_option_help[4]", g_menu_system_option_help[4], "横画面での背景の壁紙を／設定します。￥"},
    {"g_menu_system_option_help[5]", g_menu_system_option_help[5], "横画面で、マップ表示の／ON/OFFを設定します。￥"},
    {"g_menu_system_option_help[6]", g_menu_system_option_help[6], "BGMを変更します。￥"},
    {"g_menu_system_option_help[7]", g_menu_system_option_help[7], "画面表示位置を調整します。／○ボタンを押下すると／調整モードに移行します。￥"},
    {"g_menu_system_option_help[8]", g_menu_system_option_help[8], "￥"},
    {"g_menu_system_option_help[9]", g_menu_system_option_help[9], "ショットボタンを／設定します。￥"},
    {"g_menu_system_option_help[10]", g_menu_system_option_help[10], "ボンバーボタンを／設定します。￥"},
    {"g_menu_system_option_help[11]", g_menu_system_option_help[11], "連射ボタンを設定します。￥"},
    {"g_menu_system_option_help[12]", g_menu_system_option_help[12], "設定を初期値に戻します。￥"},
    {"g_menu_system_option_help[13]", g_menu_system_option_help[13], "前のメニューに戻ります。￥"},
    {"g_menu_lever_set_help[0]", g_menu_lever_set_help[0], "横配置用方向キー入力に／設定します。￥"},
    {"g_menu_lever_set_help[1]", g_menu_lever_set_help[1], "縦配置用方向キー入力に／設定します。￥"},
#if EMBER_EDITION
    {"menu_help_draw_table_2[1]", menu_help_draw_table_2[1], "緋翼鋼鉄騎兵団を／起動しますか？￥"},
    {"menu_help_draw_table_3[1]", menu_help_draw_table_3[1], "　　　　　注意　　　　　／緋翼鋼鉄騎兵団を起動すると／現在のゲームデータは／失われます。セーブを／行ってから起動して下さい。￥"},
    {"g_menu_replay_help[0]", g_menu_replay_help[0], "ロードするファイルを選択／して下さい。／      ○決定  ×戻る￥"},
#else
    {"g_menu_launch_ask[0]", g_menu_launch_ask[0], "￥"},
    {"g_menu_launch_ask[1]", g_menu_launch_ask[1], "ギャラリーを起動しますか？￥"},
    {"g_menu_launch_ask[2]", g_menu_launch_ask[2], "エンバークラウンを／起動しますか？￥"},
    {"g_menu_launch_warning[0]", g_menu_launch_warning[0], "￥"},
    {"g_menu_launch_warning[1]", g_menu_launch_warning[1], "　　　　　注意　　　　　／ギャラリーを起動すると、／現在のゲームデータは／失われます。セーブを／行ってから起動して下さい。￥"},
    {"g_menu_launch_warning[2]", g_menu_launch_warning[2], "　　　　　注意　　　　　／エンバークラウンを起動すると、／現在のゲームデータは／失われます。セーブを／行ってから起動して下さい。￥"},
#endif
    {"g_menu_ranking_help[0]", g_menu_ranking_help[0], "○インターネットランキング／　パスワードを表示。／×前のメニューに戻る。￥"},
    {"g_menu_simulation_help[0]", g_menu_simulation_help[0], "￥"},
    {"g_menu_simulation_help[1]", g_menu_simulation_help[1], "プレイヤーの設定を／変更します。￥"},
    {"g_menu_simulation_help[2]", g_menu_simulation_help[2], "ステージを選択して／ゲームを開始します。￥"},
    {"g_menu_simulation_help[3]", g_menu_simulation_help[3], "リプレイを再生します。￥"},
    {"g_menu_simulation_help[4]", g_menu_simulation_help[4], "スーパーリプレイを／再生します。￥"},
    {"g_menu_simulation_help[5]", g_menu_simulation_help[5], "前のメニューに戻ります。￥"},
    {"g_menu_pause_help_a[0]", g_menu_pause_help_a[0], "￥"},
    {"g_menu_pause_help_a[1]", g_menu_pause_help_a[1], "画像の表示方向・内容を／設定します。￥"},
    {"g_menu_pause_help_a[2]", g_menu_pause_help_a[2], "振動のON/OFFを設定します。￥"},
    {"g_menu_pause_help_a[3]", g_menu_pause_help_a[3], "横画面での背景の壁紙を／設定します。￥"},
    {"g_menu_pause_help_a[4]", g_menu_pause_help_a[4], "横画面でのマップ表示の／ON/OFFを設定します。￥"},
    {"g_menu_pause_help_a[5]", g_menu_pause_help_a[5], "画面表示位置を調整します。／○ボタンを押下すると／調整モードに移行します。￥"},
    {"g_menu_pause_help_a[6]", g_menu_pause_help_a[6], "最初からやり直します。￥"},
    {"g_menu_pause_help_a[7]", g_menu_pause_help_a[7], "ゲームを終了します。￥"},
#if !EMBER_EDITION
    {"g_menu_pause_help_b[0]", g_menu_pause_help_b[0], "￥"},
    {"g_menu_pause_help_b[1]", g_menu_pause_help_b[1], "画像の表示方向・内容を／設定します。￥"},
    {"g_menu_pause_help_b[2]", g_menu_pause_help_b[2], "振動のON/OFFを設定します。￥"},
    {"g_menu_pause_help_b[3]", g_menu_pause_help_b[3], "横画面での背景の壁紙を／設定します。￥"},
    {"g_menu_pause_help_b[4]", g_menu_pause_help_b[4], "横画面でのマップ表示の／ON/OFFを設定します。￥"},
    {"g_menu_pause_help_b[5]", g_menu_pause_help_b[5], "画面表示位置を調整します。／○ボタンを押下すると／調整モードに移行します。￥"},
    {"g_menu_pause_help_b[6]", g_menu_pause_help_b[6], "最初からやり直します。￥"},
    {"g_menu_pause_help_b[7]", g_menu_pause_help_b[7], "このステージを終了します。￥"},
#endif
    {"g_menu_pause_help_c[0]", g_menu_pause_help_c[0], "￥"},
    {"g_menu_pause_help_c[1]", g_menu_pause_help_c[1], "画像の表示方向・内容を／設定します。￥"},
    {"g_menu_pause_help_c[2]", g_menu_pause_help_c[2], "振動のON/OFFを設定します。￥"},
    {"g_menu_pause_help_c[3]", g_menu_pause_help_c[3], "横画面での背景の壁紙を／設定します。￥"},
    {"g_menu_pause_help_c[4]", g_menu_pause_help_c[4], "横画面でのマップ表示の／ON/OFFを設定します。￥"},
    {"g_menu_pause_help_c[5]", g_menu_pause_help_c[5], "画面表示位置を調整します。／○ボタンを押下すると／調整モードに移行します。￥"},
    {"g_menu_pause_help_c[6]", g_menu_pause_help_c[6], "最初からやり直します。￥"},
    {"g_menu_pause_help_c[7]", g_menu_pause_help_c[7], "リプレイを終了します。￥"},
    {"g_menu_pause_questions[0]", g_menu_pause_questions[0], "リトライしますか？￥"},
    {"g_menu_pause_questions[1]", g_menu_pause_questions[1], "ゲームを終了しますか？￥"},
    {"g_menu_pause_questions[2]", g_menu_pause_questions[2], "リプレイを終了しますか？￥"},
#if !EMBER_EDITION
    {"g_menu_pause_questions[3]", g_menu_pause_questions[3], "本当に終了しますか？￥"},
#endif
    {"g_menu_password_title", g_menu_password_title, "　　　　パスワード￥"},
    {"g_menu_screen_adjust_help", g_menu_screen_adjust_help, "方向キーの↑↓←→で／画面位置を調整します。／○ボタンで決定、×ボタンで／キャンセルできます。／SELECTで初期値に戻ります。￥"},

    };
    check_texts(cases);
}

#if !EMBER_EDITION
TEST(MenuTexts, TheIvoryCrownEditionRewordsTheMainPageAndTheGalleryQuestion) {
    // Has to be constructed before the call below rewrites the global tables, so that it holds the
    // wording from before the change.
    MenuTablesKeeper tables;
    ivory_crown_menu_init();
    // Indexed by row: 0 is the title, 1 to 9 are the selectable rows, and 10 lies beyond the
    // page's row count.
    const char* const main_items[] = {"IVORY CROWN", "GAME START", "SIMULATION MODE", "NO BULLET MODE", "REPLAY SAVE",
                                      "GAME OPTION", "RANKING", "SYSTEM OPTION", "SAVE/LOAD", "EXIT", "DEBUG OPTION"};
    // The loop bound comes from the menu code, so main_items needs at least MENU_MAIN_TEXTS
    // entries; a row added there needs its text here as well.
    for (std::size_t r = 0; r < MENU_MAIN_TEXTS; ++r) EXPECT_STREQ(g_menu_main_items[r], main_items[r]) << r;
    // The count includes the title: rows 0 to 4, with EXIT on 4. With the ordinary tables EXIT is
    // on row 5, where the cursor test wraps to; this edition has no super replay row.
    EXPECT_EQ(g_menu_page_item_counts[7], 5);
    EXPECT_STREQ(g_menu_simulation_items[4], "EXIT");
    // The six scores are padded to 15 characters: seven digits take two spaces, eight take one and
    // nine none. The comparison is exact, so the spaces count.
    const char* const extend_names[] = {"1ST 20000000PTS", "2ND 50000000PTS", "1ST 60000000PTS", "2ND120000000PTS",
                                        "1ST  7000000PTS", "2ND 18000000PTS", "NO EXTEND"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_STREQ(g_menu_extend_names[i], extend_names[i]) << i;
    // Only a selection of the reworded entries is checked. Because a skip leaves check_texts
    // alone, the comparisons above have already run when no converter is available.
    check_texts({
        {"main help 1", g_menu_main_help[1], "ゲームを開始します。￥"},
        {"main help 2", g_menu_main_help[2], "シミュレーションモードで／遊びます。￥"},
        {"main help 3", g_menu_main_help[3], "敵弾無しで／ゲームを開始します。￥"},
        {"main help 4", g_menu_main_help[4], "リプレイセーブのON/OFFを／設定します。￥"},
        {"main help 5", g_menu_main_help[5], "ゲームオプションの設定を／変更します。￥"},
        {"main help 9", g_menu_main_help[9], "緋翼鋼鉄騎兵団を／起動します。￥"},
        {"ask 1", g_menu_launch_ask[1], "緋翼鋼鉄騎兵団を／起動しますか？￥"},
        {"ask 2", g_menu_launch_ask[2], "エンバークラウンを／起動しますか？￥"},
        {"warning 1", g_menu_launch_warning[1],
         "　　　　　注意　　　　　／緋翼鋼鉄騎兵団を起動すると／現在のゲームデータは／失われます。セーブを／行ってから起動して下さい。￥"},
        {"simulation help 4", g_menu_simulation_help[4], "前のメニューに戻ります。￥"},
    });
}
#endif

}  // namespace menu_framework_test_cases
