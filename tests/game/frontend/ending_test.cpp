// The ending: the second-loop check, the glyph pacing of the text scripts, whole endings of one
// and two players down to the staff-roll task, the offer's countdown, and the second edition's
// ending, its speech scene once for each player before the staff roll.
#include "game/frontend/ending.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/settings.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/game/support/game_start.hpp"
#include "tests/game/support/palette_banks.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace ending_test_cases {

// Sound sink for the tests that don't look at sound: it accepts the four command words and answers
// 0. A test that counts commands puts a SoundCommandRecorder in its place.
int silent(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }

// One player's standing when the ending begins. It is filled by position (in play, style, deaths,
// bombs, continue digit), so the order of the fields matters: {false} is a player who is out, and
// {true, 6, 5, 5} is style 6 with five ships lost and five bombs used.
struct SideSetup {
    bool in_play = true;
    std::uint16_t style = 2;
    std::uint16_t deaths = 0, bombs = 0, digits = 0;
};

// The code under test works on globals and on emulated registers, so each test has to start from a
// known state and leave one behind. reset() does both. It leaves the picture change, the stage
// loader, the disc notice and the track table alone, so a test that touches those puts them back
// itself.
class Ending : public testing::Test {
protected:
    // The picture fade-ins are linked to their colours at boot.
    static void SetUpTestSuite() { GameFixture::SetUpTestSuite(); }
    void SetUp() override {
        pc_arcade_address_init();
        sound_command_install(silent);
        reset();
    }
    // The reset runs while the silent sink is still installed, and the sink is taken out last.
    void TearDown() override {
        reset();
        sound_command_install(nullptr);
    }
    // Also called between the rows of a table test, because a check leaves its extend flags and
    // bomb refill behind.
    static void reset() {
        task_reset_all();
        // started() replaces task routines with empty ones, and these overrides outlive the call.
        // Clearing the whole range keeps one test's stub out of the next.
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        players_clear();
        fades_reset();
        sprite_lists_reset();
        input_clear();
        g_loop = 0;
        g_game_mode = 0;
        g_setting_loop_count = 0;
        g_two_player_seen = 0;
        g_bee_value_step = 0;
        g_p1_score_digits = g_p2_score_digits = 0;
        g_p1_loop2_extend_ok = g_p2_loop2_extend_ok = 0;
        g_ending_offer_state = 0;
        g_ending_started = 0;
        std::memset(g_ending_work, 0, sizeof g_ending_work);
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
        g_ivory_crown_single_loop = 0;
#endif
    }

    // Writes one player's standing where the ending reads it: the in-play flag goes into the
    // player record, the rest into per-player globals. A player who is out gets lives of -1, not
    // 0. The bee step and the sides-seen value are shared by both players, so tests set them
    // separately.
    static void side(int index, const SideSetup& s) {
        std::uint8_t* rec = player_record(index);
        arcade_word_write(rec, pr::flags, s.in_play ? PLAYER_IN_PLAY : 0);
        (index == 0 ? g_p1_lives : g_p2_lives) = s.in_play ? 1 : -1;
        (index == 0 ? g_p1_power_style : g_p2_power_style) = s.style;
        (index == 0 ? g_p1_death_count : g_p2_death_count) = s.deaths;
        (index == 0 ? g_p1_bombs_used : g_p2_bombs_used) = s.bombs;
        (index == 0 ? g_p1_score_digits : g_p2_score_digits) = s.digits;
    }
    // A side that gets no offer: three ships lost, four bombs used, bee step 8.
    static constexpr SideSetup no_offer(std::uint16_t style) { return {true, style, 3, 4, 0}; }

    // One frame of the task on its own slot, then the fades' step of the frame end.
    void frame() {
        // The queues are emptied first, so after frame() they hold this frame's sprites alone and
        // a test can compare the used size with an exact number of entries.
        sprite_lists_reset();
        // The task finds its slot through register a5. Pointing a5 at the fixture's slot lets the
        // task run without the scheduler, and phase() then reads its progress from byte 3 of that
        // slot.
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        ending_task();
        fades_update();
    }
    // Seen from the tests, 1 is an ending or offer being played and 2 is its finish. The finish
    // either asks for the next task or goes back to 1 for another round, as after a declined
    // offer.
    std::uint8_t phase() const { return arcade_byte_read(&slot, 3); }
    static std::uint16_t work(std::size_t offset) { return arcade_word_read(g_ending_work, offset); }
    // Counts the used glyph records. A record is 8 bytes: the sprite code as a long at offset 0,
    // then the long-axis and short-axis position words at 4 and 6. A zero code marks a free
    // record.
    static int glyphs_placed() {
        int n = 0;
        for (std::size_t i = 0; i < ENDING_GLYPH_RECORDS; ++i) {
            if (arcade_long_read(reinterpret_cast<const std::uint8_t*>(g_spare_entities) + 8 * i, 0) != 0) ++n;
        }
        return n;
    }
    // Whether the slot asked for a task of this type (served by the next task_run_all).
    static bool started(std::uint16_t type) {
        // The empty routine stands in for the real task, so the request can be served and counted
        // without running, say, the staff roll itself.
        task_routine_override(type, [] {});
        task_run_all();
        return test_support::GameStart::count_of_type(type) == 1;
    }

    // The scripts played until the ending asks for the staff roll: the mode and the glyphs each
    // script placed, in order.
    struct Played {
        // The mode tells whose script it was: 0 is the common part, and 1, 2 and 3 are the own
        // endings of styles 2, 4 and 6.
        std::uint16_t mode;
        int glyphs;
        bool operator==(const Played&) const = default;
    };
    // Runs the task and cuts its progress into scripts. A change of list position or mode during a
    // frame means that the script before it is over. The largest glyph count seen since the last
    // change is then stored under the mode read before the frame. For example, the lines of 5, 9
    // and 12 glyphs in the second common script give {0, 26}. The limit ends a run that gets
    // stuck, and the comparison with the expected list then fails.
    std::vector<Played> play_to_the_end(int limit = 20000) {
        std::vector<Played> played;
        int most = 0;
        for (int i = 0; i < limit && !(phase() == 2 && g_ending_offer_state == 0 && finished()); ++i) {
            const std::uint16_t mode = work(ending_work::mode), position = work(ending_work::list_position);
            frame();
            if (work(ending_work::list_position) != position || work(ending_work::mode) != mode) {
                // A change with no glyphs seen, such as the one made by the begin frame, is not a
                // script and leaves no entry.
                if (most != 0) played.push_back({mode, most});
                most = 0;
            } else {
                most = std::max(most, glyphs_placed());
            }
        }
        return played;
    }
    bool finished() const {
        // The finish has run when the stop request of the slot is queued.
        return g_task_stop_requests_used != 0;
    }

    // GoogleTest builds a new fixture object for each test, so the slot starts over each time and
    // the first frame() is the begin of an ending.
    TaskSlot slot{.type = TASK_TYPE_BUSY | 7};
};

// ---- The second-loop check ----

struct CheckCase {
    const char* name;
    std::uint16_t deaths, bombs, bee;
    std::uint16_t digits = 0;
    // 1 when a single player has taken part, 3 when both have. With 3 no offer is made, however
    // good the play was.
    std::uint16_t seen = 1;
    std::uint8_t loop_setting = 0, game_mode = 0;
    std::uint16_t loop = 0;
    bool offer = false, extend = false;
};
// The two editions differ in this one row: a game of mode 2 can earn the offer, and the extend
// with it, except in the edition where edition::ember is set.
constexpr bool mode_2_offered = !edition::ember;
// name, deaths, bombs, bee step, continue digit, sides seen, loop setting, game mode, loop,
// offer, extend.
const CheckCase check_cases[] = {
    {"three ships, four bombs, bee step 8", 3, 4, 8, 0, 1, 0, 0, 0, false, false},
    {"the same with bee step 12", 3, 4, 12, 0, 1, 0, 0, 0, true, false},
    {"bee step 11 is not enough", 3, 4, 11, 0, 1, 0, 0, 0, false, false},
    {"two ships lost", 2, 9, 0, 0, 1, 0, 0, 0, true, false},
    {"three bombs used", 5, 3, 0, 0, 1, 0, 0, 0, true, false},
    {"no ship lost", 0, 9, 0, 0, 1, 0, 0, 0, true, true},
    {"no bomb used", 9, 0, 0, 0, 1, 0, 0, 0, true, true},
    {"continued", 0, 0, 20, 1, 1, 0, 0, 0, false, false},
    {"both players have played", 0, 0, 20, 0, 3, 0, 0, 0, false, false},
    {"a single-loop setting", 0, 0, 20, 0, 1, 1, 0, 0, false, false},
    {"the no-bullet game", 0, 0, 20, 0, 1, 0, 1, 0, false, false},
    {"the second loop", 0, 0, 20, 0, 1, 0, 0, 1, false, false},
    {"a game of mode 2", 0, 0, 20, 0, 1, 0, 2, 0, mode_2_offered, mode_2_offered},
};

// The rows stand on both sides of each limit. An offer takes fewer than three ships lost, fewer
// than four bombs used, or a bee step of at least 12; one of these is enough. The extend takes a
// count of exactly zero for ships or bombs. The rows from "continued" on have a flawless record
// and are refused for a single other reason each, apart from mode 2, which depends on the edition.
TEST_F(Ending, SecondLoopCheckJudgesTheLonePlayer) {
    for (const CheckCase& c : check_cases) {
        SCOPED_TRACE(c.name);
        reset();
        side(0, {true, 4, c.deaths, c.bombs, c.digits});
        side(1, {false});
        g_bee_value_step = c.bee;
        g_two_player_seen = c.seen;
        g_setting_loop_count = c.loop_setting;
        g_game_mode = c.game_mode;
        g_loop = c.loop;
        // Capacity 6 and stock 0 both differ from the refill value of 2, so a refill that wrongly
        // happens and one that wrongly fails to happen both show up below.
        arcade_byte_write(player_record(0), pr::bomb_capacity, 6);
        arcade_byte_write(player_record(0), pr::bomb_stock, 0);
        ending_second_loop_check();
        // The check returns its answer in cond_flag, as the script step does: 1 means that the
        // second loop is offered.
        EXPECT_EQ(cond_flag, c.offer ? 1 : 0);
        EXPECT_EQ(g_p1_loop2_extend_ok, c.extend ? 1 : 0);
        // An offer refills the style's bombs (style 4: two).
        EXPECT_EQ(arcade_byte_read(player_record(0), pr::bomb_capacity), c.offer ? 2 : 6);
        EXPECT_EQ(arcade_byte_read(player_record(0), pr::bomb_stock), c.offer ? 2 : 0);
    }
}

// Player 1 is out but has a clean record, which would earn both the offer and the extend if it
// were judged. Player 2's five ships and five bombs fail both limits, so the offer can come from
// bee step 12 alone, and no extend may be set for either side.
TEST_F(Ending, SecondLoopCheckJudgesPlayerTwoWhenPlayerOneIsOut) {
    side(0, {false, 2, 0, 0});
    side(1, {true, 6, 5, 5});
    g_bee_value_step = 12;
    ending_second_loop_check();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_p1_loop2_extend_ok, 0);
    EXPECT_EQ(g_p2_loop2_extend_ok, 0);
    EXPECT_EQ(arcade_byte_read(player_record(1), pr::bomb_stock), 1) << "style 6 holds one bomb";
    // The rest of the record stays as it was, so the refusal can come from nothing but the
    // continue digit.
    g_p2_score_digits = 2;
    ending_second_loop_check();
    EXPECT_EQ(cond_flag, 0) << "player 2 has continued";
}

// The check ends a running hyper of either player, whatever the outcome; an idle one stays idle.
TEST_F(Ending, TheSecondLoopCheckEndsARunningHyperOfEitherPlayer) {
    side(0, {true, 2, 0, 0});
    side(1, {true, 4, 0, 0});
    for (int running = 0; running < 2; ++running) {
        SCOPED_TRACE(running == 0 ? "player 1's" : "player 2's");
        // One hyper runs in each pass. Both flags are checked afterwards, so ending one player's
        // hyper must not switch on the other's.
        g_p1_hyper_active = running == 0 ? 1 : 0;
        g_p2_hyper_active = running == 1 ? 1 : 0;
        ending_second_loop_check();
        EXPECT_EQ(g_p1_hyper_active, 0);
        EXPECT_EQ(g_p2_hyper_active, 0);
    }
}

// ---- The scripts' data ----

// Every script of every list ends inside its words and names only fades, pictures and fade groups
// that exist: the script step indexes the fade tables with them unchecked.
TEST(EndingScripts, NameOnlyFadesAndPicturesThatExist) {
    // The order of these lists is the order of the counts compared at the end of the test.
    const std::vector<const EndingScriptList*> lists = {
        &ending_common_lists[0], &ending_common_lists[1], &ending_common_lists[2], &ending_doll_b, &ending_doll_c,
        &ending_mode_second_loop_message_table, &ending_mode_doll_a_table_4};
    std::vector<int> scripts_per_list;
    for (const EndingScriptList* list : lists) {
        int scripts = 0;
        for (const std::uint16_t* script : *list) {
            // A list has a fixed number of places, and a null pointer closes one that is shorter.
            if (script == nullptr) break;
            ++scripts;
            SCOPED_TRACE(scripts);
            std::size_t at = 0;
            bool ended = false;
            // Walks the script as the player of scripts does: a command word is followed by its
            // operands, and the walk must step over them, or an operand would be taken for a glyph
            // or a command.
            while (at < ENDING_SCRIPT_WORDS && !ended) {
                const std::uint16_t w = script[at];
                switch (w) {
                    case ENDING_PACE:
                    case ENDING_WAIT: at += 2; break;
                    case ENDING_FADE:
                        EXPECT_LT(script[at + 1], ENDING_TEXT_FADES);
                        at += 2;
                        break;
                    case ENDING_AT: at += 3; break;
                    case ENDING_PICTURE:
                        EXPECT_LT(script[at + 1], ENDING_PICTURES);
                        // Each picture request first fades out what is shown, so the group must
                        // exist among the fade-outs. The fade-in group matters when a new picture
                        // follows; picture 0 clears the screen, and its group may lie beyond the
                        // fade-ins.
                        EXPECT_LT(script[at + 2], PICTURE_OUT_GROUPS);
                        if (script[at + 1] != 0) {
                            EXPECT_LT(script[at + 2], PICTURE_IN_GROUPS);
                        }
                        at += 3;
                        break;
                    default:
                        // Words below ENDING_PACE are glyph numbers. A word at or above it that is
                        // none of the five commands closes the script.
                        if (w >= ENDING_PACE) ended = true;
                        ++at;
                        break;
                }
            }
            EXPECT_TRUE(ended);
            // A command in the last places could carry the walk past the array through its
            // operands. The bound on the final position rules that out.
            EXPECT_LE(at, ENDING_SCRIPT_WORDS);
        }
        scripts_per_list.push_back(scripts);
    }
    // The last list is the offer, a single script. These counts also give the number of scripts
    // played in the whole-ending tests: 5 common ones, then 9, 7 or 6 for the player's style.
    EXPECT_EQ(scripts_per_list, (std::vector<int>{5, 5, 5, 9, 7, 6, 1}));
}

// A script's events as text: P pacing, @ line position (long axis, and the short axis when it is
// not 0x0200), g a run of glyphs, W wait, F text fade, I picture and group. With `layout` only
// the lines and their glyph counts.
std::string script_events(const std::uint16_t* script, bool layout = false) {
    std::string out;
    char item[32];
    int glyphs = 0;
    // Writes the pending run of glyphs before the next event, so the text keeps the script's
    // order. With layout the run stays open, since a pacing change inside a line must not split
    // its count: "@4000 g5 P0808 g3" becomes "@4000 g8".
    const auto put = [&](const char* text) {
        if (glyphs > 0 && !layout) {
            out += "g" + std::to_string(glyphs) + " ";
            glyphs = 0;
        }
        out += text;
    };
    for (std::size_t at = 0; at < ENDING_SCRIPT_WORDS;) {
        const std::uint16_t w = script[at];
        if (w < ENDING_PACE) {
            ++glyphs;
            ++at;
            continue;
        }
        if (w == ENDING_PACE) {
            std::snprintf(item, sizeof item, "P%04X ", script[at + 1]);
            if (!layout) put(item);
            at += 2;
        } else if (w == ENDING_AT) {
            // In layout form a line ends where the next position begins, so the run is closed here
            // by hand. In the full form put() does it.
            if (layout && glyphs > 0) {
                out += "g" + std::to_string(glyphs) + " ";
                glyphs = 0;
            }
            if (script[at + 2] == 0x0200) {
                std::snprintf(item, sizeof item, "@%04X ", script[at + 1]);
            } else {
                std::snprintf(item, sizeof item, "@%04X,%04X ", script[at + 1], script[at + 2]);
            }
            put(item);
            at += 3;
        } else if (w == ENDING_WAIT) {
            std::snprintf(item, sizeof item, "W%d ", script[at + 1]);
            put(item);
            at += 2;
        } else if (w == ENDING_FADE) {
            std::snprintf(item, sizeof item, "F%d ", script[at + 1]);
            put(item);
            at += 2;
        } else if (w == ENDING_PICTURE) {
            std::snprintf(item, sizeof item, "I%d,%d ", script[at + 1], script[at + 2]);
            put(item);
            at += 3;
        } else {
            // The last line has no following position to close it, so in layout form its run is
            // written before the end mark. A script that runs out of words without an end gets no
            // mark, and the comparison fails.
            if (layout && glyphs > 0) {
                out += "g" + std::to_string(glyphs) + " ";
                glyphs = 0;
            }
            put("end");
            break;
        }
    }
    return out;
}

// The fades to black, as fade scripts (ranges, then per range: area 0 for sprite palettes, the
// palette's byte offset, the last colour 31, the speed): the text's five of sprite palette 0 at
// speeds 0 to 4, the picture's nine of sprite palettes 1 and 2 at speeds 0 to 8, and the offer's
// of sprite palettes 0 and 3 at speed 4.
TEST(EndingScripts, TheFadesToBlackTakeTheirPalettesWholeAtTheirSpeeds) {
    // The place in the table is also the speed, so F4 in a script is the text's fade at speed 4.
    for (std::uint16_t k = 0; k < 5; ++k) {
        EXPECT_EQ(ending_common[k], (EndingBlackFade1{1, 0, 0, 31, k})) << k;
    }
    for (std::uint16_t g = 0; g < 9; ++g) {
        // A palette takes 64 bytes, 32 colours of two bytes each, so offsets 64 and 128 are sprite
        // palettes 1 and 2. Both ranges share the speed g, which keeps the two halves of the
        // picture in step.
        EXPECT_EQ(picture_change_update_table[g], (EndingBlackFade2{2, 0, 64, 31, g, 0, 128, 31, g})) << g;
    }
    EXPECT_EQ(ending_mode_doll_a_table, (EndingBlackFade2{2, 0, 0, 31, 4, 0, 3 * 64, 31, 4}));
}

// Every script's lines, glyph counts, pacing, waits, fades and pictures; the offer's lines and
// glyph counts.
TEST(EndingScripts, EachScriptHasItsLinesPacingWaitsFadesAndPictures) {
    const std::string common_1 = "P3000 @3C00,0800 g10 W96 F0 end";
    const std::string common_2 = "P0000 @4800 g5 @4000 g9 @3800 g12 W192 F0 end";
    const std::string common_4 = "P0000 @4800 g13 @4000 g13 @3800 g11 @3000 g6 W256 F0 end";
    const std::string common_5 = "P0000 @4800 g8 @4000 g5 P0808 g3 W128 F4 end";
    // The third common script depends on the style and differs in its first line alone. The totals
    // are 31, 30 and 29 glyphs, and the whole-ending tests use the 31 and the 30 to tell which
    // list was chosen.
    const std::string common_3[3] = {"P0000 @4800 g11 @4000 g12 @3800 g8 W192 F0 end",
                                     "P0000 @4800 g10 @4000 g12 @3800 g8 W192 F0 end",
                                     "P0000 @4800 g9 @4000 g12 @3800 g8 W192 F0 end"};
    const std::vector<std::vector<std::string>> lists = {
        {common_1, common_2, common_3[0], common_4, common_5},
        {common_1, common_2, common_3[1], common_4, common_5},
        {common_1, common_2, common_3[2], common_4, common_5},
        {
            "I1,3 P2000 @3000 g10 @2800 g8 @2000 g8 W192 F0 end",
            "P0000 @3000 g12 @2800 g8 @2000 g7 W192 F0 end",
            "P0404 @3000 g13 @2800 g13 @2000 g8 W96 F0 end",
            "P0000 @3000 g9 @2800 g11 @2000 g13 W192 I2,4 F0 end",
            "P0000 @3000 g9 W96 F0 end",
            "P0000 @3000 g11 @2800 g12 W96 F0 end",
            "P0000 @3000 g9 W96 F0 end",
            "P0000 @3000 g11 @2800 g9 @2000 g6 @1800 P0202 g12 W192 I0,3 F3 end",
            "P0404 @4000,0800 g8 @3800,0800 g7 P1010 g3 W96 F4 end",
        },
        {
            "I3,3 P2000 @3000 g11 @2800 g11 @2000 g10 @1800 g6 W256 F0 end",
            "P0000 @3000 g12 @2800 g11 @2000 g11 W192 F0 end",
            "P0404 @3000 g11 @2800 g11 W96 F0 end",
            "P0000 @3000 g7 @2800 g13 @2000 g10 @1800 g13 W256 I0,3 F3 end",
            "P0808 @5000 g6 P2002 @4800 g13 @4000 g7 @3800 g9 P4002 @2800 g10 @2000 g13 W256 F0 end",
            "I4,4 P2000 @3000 g12 @2800 g6 @2000 g12 @1800 g10 W256 F0 end",
            "I0,7 P0404 @3000 g9 P1818 g3 W96 F4 end",
        },
        {
            "I5,3 P2000 @3000 g12 @2800 g5 @2000 g11 W192 F0 end",
            "P0000 @3000 g9 @2800 g12 @2000 g13 W192 F0 end",
            "P0404 @3000 g13 W96 I0,3 F3 end",
            "P0000 @5000 g8 @4800 g10 @4000 g9 P4002 @3000 g5 W128 F0 end",
            "I6,4 P1000 @3000 g8 @2800 g6 P0808 g3 W96 F0 end",
            "P0005 @3000 g5 @2800 g10 @2000 g5 @1800 g4 I0,6 g6 P1010 g3 W96 F4 end",
        },
    };
    // Paired by index with the expected lists above, so both must keep the same order. The offer's
    // table is left out because it is compared by its layout below.
    const EndingScriptList* tables[] = {&ending_common_lists[0], &ending_common_lists[1], &ending_common_lists[2],
                                        &ending_doll_b, &ending_doll_c, &ending_mode_second_loop_message_table};
    for (std::size_t l = 0; l < std::size(tables); ++l) {
        for (std::size_t i = 0; i < lists[l].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "list " << l << ", script " << i + 1);
            ASSERT_NE((*tables[l])[i], nullptr);
            EXPECT_EQ(script_events((*tables[l])[i]), lists[l][i]);
        }
    }
    // The eight lines add up to 6+4+5+7+11+12+2+3 = 50 glyphs, the number the offer test expects
    // on screen.
    EXPECT_EQ(script_events(ending_mode_doll_a_table_4[0], true),
              "@5000,0600 g6 @4800,0600 g4 @4000,0600 g5 @3800,0600 g7 @3000,0600 g11 @2000,0600 g12 "
              "@1000,0C00 g2 @1000,2600 g3 end");
    const std::uint16_t* offer = ending_mode_doll_a_table_4[0];
    // The layout text drops pacing words, so the offer's pacing is checked here on the raw script.
    EXPECT_EQ(offer[0], ENDING_PACE);
    EXPECT_EQ(offer[1], 0x4004);
}

#if !EMBER_EDITION
// No ship lost and no bomb used would normally earn the offer and the extend. With the single-loop
// flag set the check refuses and leaves the hyper untouched, both its total and its running state.
// The second half clears the flag and keeps the same record, so the flag alone makes the
// difference.
TEST_F(Ending, IvoryCrownSingleLoopGameIsNeverOfferedAndKeepsItsHyper) {
    g_ivory_crown_active = 1;
    g_ivory_crown_single_loop = 1;
    side(0, {true, 2, 0, 0});
    g_p1_hyper_total = 7;
    g_p1_hyper_active = 1;
    ending_second_loop_check();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_p1_hyper_total, 7);
    EXPECT_EQ(g_p1_hyper_active, 1);
    EXPECT_EQ(g_p1_loop2_extend_ok, 0);

    g_p1_hyper_active = 0;
    g_ivory_crown_single_loop = 0;
    arcade_byte_write(player_record(0), pr::bomb_stock, 0);
    ending_second_loop_check();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_p1_hyper_total, 0) << "the edition clears the hyper totals";
    EXPECT_EQ(arcade_byte_read(player_record(0), pr::bomb_stock), 0) << "no bomb refill in this edition";
}

// ---- Script pacing ----

struct PaceCase {
    // The high byte is the number of frames before the first glyph, the low byte the idle frames
    // between two glyphs.
    std::uint16_t pacing;
    std::vector<int> frames;  // frames (from the first step) in which a glyph is placed
};

// 0x0808 holds the first glyph for 8 frames and then leaves 8 frames between glyphs, so they fall
// on frames 8, 17 and 26. 0x3000 waits 0x30 = 48 frames and then places one glyph a frame: 48, 49,
// 50. With 0x0000 the pacing word, the position and the first glyph all pass in frame 0.
TEST_F(Ending, GlyphPacingPlacesOneGlyphPerDueFrame) {
    const PaceCase cases[] = {
        {0x0808, {8, 17, 26}},  // 3 glyphs 9 frames apart after the pacing word
        {0x0000, {0, 1, 2}},
        {0x0404, {4, 9, 14}},
        {0x3000, {48, 49, 50}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.pacing);
        ending_text_lines_clear();
        const std::uint16_t script[] = {ENDING_PACE, c.pacing, ENDING_AT, 0x4000, 0x0200, 5, 6, 7, ENDING_END};
        std::vector<int> placed;
        int frame = 0;
        for (; frame < 200; ++frame) {
            const int before = glyphs_placed();
            // The step is given the start of the script on each call and keeps its own place
            // between calls. The register is loaded again each time, so nothing depends on what
            // the step leaves in it.
            reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(script));
            ending_text_script_step();
            if (glyphs_placed() != before) placed.push_back(frame);
            // A zero cond_flag says that the end word was read. The loop stops without advancing
            // the frame number, which the check on the last frame relies on.
            if (cond_flag == 0) break;
        }
        EXPECT_EQ(placed, c.frames);
        EXPECT_EQ(frame, c.frames.back() + 1) << "the end word is read in the frame after the last glyph";
        const auto* record = reinterpret_cast<const std::uint8_t*>(g_spare_entities);
        EXPECT_EQ(arcade_long_read(record, 0), ENDING_GLYPH_CODE_BASE + 5);
        // Offset 16 is the third record. The glyphs stand 0x0400 apart on the short axis, so glyph
        // 7 is at 0x0200 + 0x0800 = 0x0A00, while the long axis keeps the line's 0x4000.
        EXPECT_EQ(arcade_word_read(record + 16, 4), 0x4000);
        EXPECT_EQ(arcade_word_read(record + 16, 6), 0x0200 + 2 * 0x0400) << "each glyph moves the next one along";
    }
    ending_text_lines_clear();
}

TEST_F(Ending, WaitAndTextFadeHoldTheScript) {
    ending_text_lines_clear();
    const std::uint16_t script[] = {ENDING_WAIT, 3, ENDING_FADE, 4, ENDING_END};
    int frames = 0;
    do {
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(script));
        ending_text_script_step();
        // The script waits until its fade has finished. Without this step the fade would stand
        // still and the loop would run into its limit of 1000.
        fades_update();
        ++frames;
    } while (cond_flag != 0 && frames < 1000);
    EXPECT_GT(frames, 5) << "a wait of 3 holds four frames, the fade at least one more";
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(g_ending_script_fade, 0u) << "the fade was released";
    // The script's own handle being zero is not enough. A slot left in use would be lost to later
    // fades, so the slots themselves are checked as well.
    for (const FadeSlot& s : g_fade_slots) EXPECT_EQ(s.in_use, 0);
}

TEST_F(Ending, TheTextLinesHoldTwoHundredGlyphs) {
    ending_text_lines_clear();
    for (int i = 0; i < 205; ++i) {
        // Each glyph gets a different code, so the last record shows which one it holds: 0x2000 +
        // 199 means that the 200th stayed and that glyphs 201 to 205 did not overwrite it.
        reg_d0 = 0x2000 + i;
        reg_d1 = 0x10000000;
        reg_d2 = 0;
        ending_text_lines_place();
    }
    EXPECT_EQ(glyphs_placed(), 200);
    const auto* last = reinterpret_cast<const std::uint8_t*>(g_spare_entities) + 8 * 199;
    EXPECT_EQ(arcade_long_read(last, 0), 0x2000u + 199) << "further glyphs are dropped";
    ending_text_lines_clear();
}

TEST_F(Ending, APictureRequestDuringAChangeIsIgnored) {
    picture_change_reset();
    g_ending_picture = 0;
    ending_text_lines_clear();
    // Neither picture command ends the frame, so a single step reads both and still places the
    // glyph. The glyph word 0 is an ordinary glyph: the code base is added to it, so its record is
    // not mistaken for a free one.
    const std::uint16_t script[] = {ENDING_PICTURE, 1, 3, ENDING_PICTURE, 2, 4, 0, ENDING_END};
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(script));
    ending_text_script_step();
    EXPECT_EQ(glyphs_placed(), 1) << "both requests are passed in the same frame";
    EXPECT_EQ(g_picture_change_next, 1);
    EXPECT_EQ(g_picture_change_group, 3);
    picture_change_update();
    EXPECT_EQ(g_ending_picture, 1) << "no picture to fade out: the new one is shown at once";
    EXPECT_EQ(g_picture_change_state, 4);
    // State 4 lasts until the fade-in arrives, so the fades must advance between two updates of
    // the picture change. State 0 means that no change is running.
    for (int i = 0; i < 500 && g_picture_change_state != 0; ++i) {
        fades_update();
        picture_change_update();
    }
    EXPECT_EQ(g_picture_change_state, 0);
    fades_reset();
    picture_change_reset();
    g_ending_picture = 0;
}

using Palette = std::array<ArcadeColor, PALETTE_COLORS>;
using test_support::fade_tick;

// Clearing the text lines loads sprite palette 0 with the text colours' table; a picture then
// fades sprite palettes 1 and 2 in from black toward its two tables. Group 0 is speed 0: four
// units a tick, arrived after 8 ticks.
TEST_F(Ending, TheTextAndThePictureShowTheirTables) {
    using test_support::sprite_bank_palette;
    // The fill differs from each table throughout, and the picture's two tables from black.
    for (const Palette* table : {&ending_fade_in_table_at_4, &ending_fade_in_05, &ending_fade_in_09})
        ASSERT_NE(std::count(table->begin(), table->end(), ArcadeColor{0x7FFF}), static_cast<std::ptrdiff_t>(PALETTE_COLORS));
    ASSERT_NE(ending_fade_in_05, Palette{});
    ASSERT_NE(ending_fade_in_09, Palette{});
    // Covers sprite palettes 0, 1 and 2, so a palette that was not written still shows white in
    // the comparisons.
    std::fill_n(g_palette_bank_b, 3 * PALETTE_COLORS, 0x7FFF);
    picture_change_reset();
    g_ending_picture = 0;
    ending_text_lines_clear();
    EXPECT_EQ(sprite_bank_palette(0), ending_fade_in_table_at_4);

    const std::uint16_t script[] = {ENDING_PICTURE, 1, 0, ENDING_END};
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(script));
    ending_text_script_step();
    picture_change_update();
    ASSERT_EQ(g_picture_change_state, 4) << "the picture fades in";
    for (unsigned p = 1; p <= 2; ++p) {
        EXPECT_EQ(sprite_bank_palette(p), Palette{}) << "black at the start " << p;
    }
    // The expected palettes are computed alongside, from black and four units a tick, so each step
    // on the way is compared and not just the arrival.
    Palette first{}, second{};
    int ticks = 0;
    for (int i = 0; i < 500 && g_picture_change_state != 0; ++i) {
        fades_update();
        ++ticks;
        first = fade_tick(first, ending_fade_in_05, 4);
        second = fade_tick(second, ending_fade_in_09, 4);
        EXPECT_EQ(sprite_bank_palette(1), first) << "tick " << ticks;
        EXPECT_EQ(sprite_bank_palette(2), second) << "tick " << ticks;
        // Comes after the comparison, so the tick on which the change ends is still compared and
        // counted.
        picture_change_update();
    }
    EXPECT_EQ(g_picture_change_state, 0);
    // A full channel is 31. Seven ticks of four units reach 28, so an eighth is needed.
    EXPECT_EQ(ticks, 8) << "8 ticks at speed 0";
    EXPECT_TRUE(test_support::palette_near(sprite_bank_palette(1), ending_fade_in_05, 4));
    EXPECT_TRUE(test_support::palette_near(sprite_bank_palette(2), ending_fade_in_09, 4));
    fades_reset();
    picture_change_reset();
    g_ending_picture = 0;
}

// The clear at boot and at the name entry's end: the started flag, both work words and the four
// game-flow debug words go to 0, and the registers are left as the callers find them.
TEST_F(Ending, StateClearZeroesTheFlagTheWorkWordsAndTheDebugWords) {
    g_ending_started = 1;
    ending_state_clear_buffer = 0x1234;
    ending_state_clear_buffer_2 = 0x5678;
    g_game_flow_debug_value = 1;
    game_flow_debug_clear_state = 2;
    game_flow_debug_clear_state_2 = 3;
    game_flow_debug_clear_state_3 = 4;
    // All bits are set beforehand, so clearing just the low word would leave 0xFFFF0000 and be
    // noticed.
    reg_d0 = 0xFFFFFFFF;
    reg_a0 = nullptr;
    ending_state_clear();
    EXPECT_EQ(g_ending_started, 0);
    EXPECT_EQ(ending_state_clear_buffer, 0);
    EXPECT_EQ(ending_state_clear_buffer_2, 0);
    EXPECT_EQ(g_game_flow_debug_value, 0);
    EXPECT_EQ(game_flow_debug_clear_state, 0);
    EXPECT_EQ(game_flow_debug_clear_state_2, 0);
    EXPECT_EQ(game_flow_debug_clear_state_3, 0);
    EXPECT_EQ(reg_d0, 0u) << "the whole register, not only its low word";
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&ending_state_clear_buffer));
}

// ---- Whole endings ----

TEST_F(Ending, OnePlayerOfStyleFourPlaysTheCommonPartThenItsOwnEnding) {
    // Three ships, four bombs and bee step 8 miss each way to the offer, so the common part begins
    // on the first frame and no choice has to be made.
    side(0, no_offer(4));
    side(1, {false});
    g_bee_value_step = 8;
    // The ending's music (track 11) starts once, on the common part's first frame.
    const DiscFileEntry kept_track = g_bgm_files[10];
    // A made-up sector number takes the place of the track's entry, so the command that starts
    // this track can be told from other sound commands. The real entry is put back below, because
    // reset() does not touch this table.
    g_bgm_files[10] = {0x1234, 700};
    SoundCommandRecorder recorder;
    recorder.install();
    const std::vector<Played> played = play_to_the_end();
    int music_starts = 0;
    // The lowest bit of the command code is masked off, so 0x160 and 0x161 both count as a start.
    // The first argument must be the marked sector.
    for (const SoundCommand& c : recorder.take()) music_starts += (c.code & ~1) == 0x160 && c.a == 0x1234 ? 1 : 0;
    SoundCommandRecorder::uninstall();
    g_bgm_files[10] = kept_track;
    EXPECT_EQ(music_starts, 1);
    // Each number is the sum of a script's lines. The third common one is 10+12+8 = 30, the list
    // for style 4, and the fifth of its own is 6+13+7+9+10+13 = 58, the fullest text.
    const std::vector<Played> expected = {
        {0, 10}, {0, 26}, {0, 30}, {0, 43}, {0, 16},                  // common part, scene 3 of style 4
        {2, 38}, {2, 34}, {2, 22}, {2, 43}, {2, 58}, {2, 40}, {2, 12},  // style 4's own ending
    };
    EXPECT_EQ(played, expected);
    EXPECT_EQ(g_ending_started, 1);
    EXPECT_EQ(work(ending_work::endings_played), 1);
    EXPECT_TRUE(started(15)) << "the staff-roll task follows";
}

TEST_F(Ending, TwoPlayersGetTheCommonPartOnceAndTheirOwnEndingsEach) {
    side(0, no_offer(2));
    side(1, no_offer(6));
    // Both sides have played, which alone rules out the offer, so the run goes straight into the
    // common part.
    g_two_player_seen = 3;
    const std::vector<Played> played = play_to_the_end(40000);
    std::vector<std::uint16_t> modes;
    for (const Played& p : played) {
        // Runs of the same mode are folded into one entry. A common part played again for the
        // second player would show up as another 0 between 1 and 3.
        if (modes.empty() || modes.back() != p.mode) modes.push_back(p.mode);
    }
    EXPECT_EQ(modes, (std::vector<std::uint16_t>{0, 1, 3}));
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(played[2].glyphs, 31) << "player 1's style chooses the common scene 3";
    // Five common scripts, nine for style 2 and six for style 6.
    EXPECT_EQ(played.size(), 5u + 9u + 6u);
    EXPECT_EQ(work(ending_work::endings_played), 2);
    EXPECT_TRUE(started(15));
}

TEST_F(Ending, TheOfferTimesOutOnDeclineAndTheEndingPlays) {
    // No ship lost earns the offer, so the first frame already switches to the offer mode.
    side(0, {true, 2, 0, 1});
    side(1, {false});
    frame();
    ASSERT_EQ(work(ending_work::mode), ENDING_MODE_OFFER);
    int frames = 0;
    // Steps 0 and 1 bring up the text. Step 2 waits for the player and runs the countdown, and
    // step 3 follows once a choice is made.
    while (work(ending_work::mode_step) < 2 && frames < 5000) {
        frame();
        ++frames;
    }
    EXPECT_EQ(glyphs_placed(), 50) << "the message and both choices stay on screen";
    EXPECT_EQ(g_ending_offer_state, 1);
    EXPECT_EQ(g_ending_offer_cursor, 1);
    int countdown = 0;
    // Counts the frames spent in step 2 with no input: 600 frames at 60 a second.
    while (work(ending_work::mode_step) == 2 && countdown < 1000) {
        frame();
        ++countdown;
    }
    EXPECT_EQ(countdown, 600) << "ten seconds";
    EXPECT_EQ(g_ending_offer_cursor, 1) << "the untouched cursor declines";
    // The choice is followed by a fade-out, during which the phase stays 1. The frame after it is
    // the finish, which for a declined offer sets the phase back to 1 in the common mode.
    while (phase() == 1 && countdown < 2000) {
        frame();
        ++countdown;
    }
    frame();  // the finish
    EXPECT_EQ(g_ending_offer_state, 0);
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(work(ending_work::mode), ENDING_MODE_COMMON) << "declined: the ending is played";
    EXPECT_EQ(glyphs_placed(), 0);
    EXPECT_EQ(g_loop, 0);
}

TEST_F(Ending, TheAcceptedOfferLoadsTheFirstStageBehindTheNoticeAndStartsTheSecondLoopSelect) {
    // The first stage is read from the test disc; the last stage is the one in memory.
    TempFolder folder;
    const std::string path = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(path, iso::build_image(test_disc::build_test_disc())));
    ASSERT_TRUE(pc_cdvd_mount(path.c_str()));
    pc_mode_stop_reset();
    g_cd_async_state = 0;
    g_cd_async_busy = 0;
    // The files are looked up on the mounted disc, so this must come after the mount and before
    // the loader needs them.
    disc_files_locate();
    arcade_sprite_init();
    // Stage 4 counts as loaded, so stage 0 is not in memory yet and accepting the offer has to
    // read it from the disc.
    g_stage = 4;
    g_loaded_stage = 4;
    g_stage_load_state = 0;

    side(0, {true, 2, 0, 1});
    side(1, {false});
    frame();
    ASSERT_EQ(work(ending_work::mode), ENDING_MODE_OFFER);
    for (int i = 0; i < 5000 && work(ending_work::mode_step) < 2; ++i) frame();
    ASSERT_EQ(work(ending_work::mode_step), 2);
    // The cursor starts on the second choice, which declines. It has to be moved before the button
    // is pressed, and the presses are given on separate frames.
    g_input_p1_pressed = 0x04;  // left: the first choice
    frame();
    g_input_p1_pressed = 0x10;  // confirm
    frame();
    g_input_p1_pressed = 0;
    EXPECT_EQ(g_ending_offer_cursor, 0);
    int fading = 0;
    while (phase() == 1 && fading < 200) {
        frame();
        ++fading;
    }
    ASSERT_EQ(phase(), 2) << "the fade-out ends the offer";

    // The finish: the notice, then stage 0 read frame by frame; loop 1 only once it is in.
    testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(g_ending_offer_state, 2) << "loading";
    EXPECT_EQ(g_disc_notice_kind, DISC_NOTICE_FULL_SCREEN);
    EXPECT_EQ(g_stage, 0);
    EXPECT_EQ(g_loop, 0);
    int loading = 1;
    // Ends when the load is done, after 400 frames, or when the program asks to stop. The last
    // case is checked first below, so a failed read is reported with its own message and not as a
    // wrong stage.
    while (g_ending_offer_state == 2 && loading < 400 && !pc_mode_stopped()) {
        // Waits for the drive's current read before the next frame, so the number of frames
        // doesn't depend on how fast the host reads.
        sceCdSync(0);
        frame();
        ++loading;
        if (g_ending_offer_state == 2) {
            EXPECT_EQ(g_loop, 0) << "frame " << loading;
        }
    }
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    EXPECT_GT(loading, 3) << "the stage takes several frames to read";
    EXPECT_EQ(g_loaded_stage, 0);
    EXPECT_EQ(g_loop, 1);
    EXPECT_EQ(g_ending_offer_state, 0);
    EXPECT_EQ(g_disc_notice_step, 3) << "the notice fades out";
    EXPECT_TRUE(finished()) << "the ending stops";
    EXPECT_TRUE(started(17)) << "the second-loop select";
    // Accepting skips the staff roll: the request goes to task 17 instead of 15.
    EXPECT_FALSE(test_support::GameStart::count_of_type(15) == 1) << "no credits";

    // reset() doesn't cover the disc, the loader and the notice, so they are put back here for the
    // tests that follow.
    pc_cdvd_unmount();
    pc_mode_stop_reset();
    g_loaded_stage = 255;
    g_stage_load_state = 0;
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
    g_disc_notice_kind = 0;
    g_disc_notice_step = 0;
}

TEST_F(Ending, TheOfferCursorMovesWithLeftAndRight) {
    side(0, {true, 2, 0, 1});
    side(1, {false});
    while (work(ending_work::mode_step) < 2) frame();
    const std::uint16_t time = g_ending_offer_time;
    g_input_p1_pressed = 0x04;  // left
    frame();
    EXPECT_EQ(g_ending_offer_cursor, 0);
    // Moving the cursor neither stops nor restarts the countdown: the frame takes one off as
    // usual.
    EXPECT_EQ(g_ending_offer_time, time - 1);
    // The cursor sprite and its mirror on layer 5, then the countdown digit (9 seconds: 249).
    const auto* e = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer5));
    ASSERT_EQ(g_sprite_layer5_used, 3 * sizeof(SpriteEntry));
    EXPECT_EQ(e[0].code_low, 232);
    EXPECT_EQ(e[0].position_short & 0x3FF, 0x0580 >> 6);
    EXPECT_EQ(e[1].attribute, 3 | 0x40);
    // The digit's code is 240 plus the whole seconds left, so 249 shows a 9.
    EXPECT_EQ(e[2].code_low, 249);
    // Each direction flips between the two choices. Both pressed in one frame flip it twice, so
    // the cursor stays on the first choice.
    g_input_p1_pressed = 0x0C;  // left and right together: back and forth
    frame();
    EXPECT_EQ(g_ending_offer_cursor, 0);
    g_input_p1_pressed = 0x10;
    frame();
    EXPECT_EQ(work(ending_work::mode_step), 3) << "a button confirms";
    g_input_p1_pressed = 0;
}

// Where the offer's pieces stand, in pixels (1/64 of the coordinates): the cursor at (0x1200,
// 0x0580) for the first choice and (0x1200, 0x2180) for the second, its mirror 0x1000 further
// along the short axis, the countdown digit at (0x5E00, 0x1C00).
TEST_F(Ending, TheOfferDrawsItsCursorMirrorAndCountdownInPlace) {
    side(0, {true, 2, 0, 1});
    side(1, {false});
    while (work(ending_work::mode_step) < 2) frame();
    struct Case {
        std::uint16_t pressed, cursor, cursor_short, mirror_short, digit;
    };
    // The cases run one after the other in the same offer, so the second starts where the first
    // left the cursor. From the second choice, right leads to the first, just as left does. With
    // 598 frames left, 598 / 60 = 9 gives digit 249.
    const Case cases[] = {
        {0x00, 1, 0x2180 >> 6, 0x3180 >> 6, 249},  // untouched: the second choice, 598 frames left
        {0x08, 0, 0x0580 >> 6, 0x1580 >> 6, 249},  // right: the first choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        g_input_p1_pressed = c.pressed;
        frame();
        ASSERT_EQ(g_ending_offer_cursor, c.cursor);
        const auto* e =
            reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer5));
        ASSERT_EQ(g_sprite_layer5_used, 3 * sizeof(SpriteEntry));
        EXPECT_EQ(e[0].code_low, 232);
        // The position fields are 11 bits on the long axis and 10 on the short one. The mask drops
        // the other bits of the word, and the shift turns 0x1200 into pixel 72.
        EXPECT_EQ(e[0].position_long & 0x7FF, 0x1200 >> 6);
        EXPECT_EQ(e[0].position_short & 0x3FF, c.cursor_short);
        EXPECT_EQ(e[0].attribute, 3);
        EXPECT_EQ(e[1].code_low, 232);
        EXPECT_EQ(e[1].position_long & 0x7FF, 0x1200 >> 6);
        EXPECT_EQ(e[1].position_short & 0x3FF, c.mirror_short);
        EXPECT_EQ(e[1].attribute, 3 | 0x40) << "the mirror is flipped";
        EXPECT_EQ(e[2].code_low, c.digit);
        EXPECT_EQ(e[2].position_long & 0x7FF, 0x5E00 >> 6);
        EXPECT_EQ(e[2].position_short & 0x3FF, 0x1C00 >> 6);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(e[i].size, 0x0210);
    }
    g_input_p1_pressed = 0;
    // With 59 frames left the digit is 0.
    g_ending_offer_time = 60;
    frame();
    const auto* e = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer5));
    EXPECT_EQ(e[2].code_low, 240);
}

// The picture behind the text: its sprite at (0x3800, 0) on layer 1 with size word 0x1CE0 and a
// fourth word that alternates 1, 1, 2, 2 (the blink flips every two frames).
TEST_F(Ending, ThePictureIsDrawnAtItsPlaceAndBlinksEveryTwoFrames) {
    side(0, no_offer(4));
    side(1, {false});
    // Set beforehand so that the begin frame has something to clear.
    g_replay_file_finalized = 1;
    frame();  // begin
    EXPECT_EQ(g_replay_file_finalized, 0) << "the begin closes the pause for the ending";
    std::vector<std::uint16_t> fourth;
    for (int i = 0; i < 6; ++i) {
        // The picture is forced on each frame, with no change running, so it is drawn without
        // waiting for a script to ask for it.
        g_ending_picture = 3;
        g_picture_change_state = 0;
        frame();
        const auto* e = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer1));
        const SpriteEntry* picture = nullptr;
        // The text's glyphs share layer 1 with the picture, so its place in the queue isn't fixed
        // and it is found by its sprite code.
        for (std::size_t k = 0; k < g_sprite_layer1_used / sizeof(SpriteEntry); ++k) {
            if (e[k].code_low == 5474) picture = &e[k];
        }
        ASSERT_NE(picture, nullptr) << "picture 3 is sprite 5474";
        EXPECT_EQ(picture->position_long & 0x7FF, 0x3800 >> 6);
        EXPECT_EQ(picture->position_short & 0x3FF, 0);
        EXPECT_EQ(picture->size, 0x1CE0);
        fourth.push_back(picture->attribute);
    }
    EXPECT_EQ(fourth, (std::vector<std::uint16_t>{1, 1, 2, 2, 1, 1}));
    g_ending_picture = 0;
}

// Each placed glyph is queued on layer 1 at its place with attribute word 0x0410, fourth word 0.
TEST_F(Ending, TheGlyphsAreDrawnAtTheirPlacesWithTheirWords) {
    ending_text_lines_clear();
    reg_d0 = ENDING_GLYPH_CODE_BASE + 7;
    // Both axes are packed into one register: the long axis in the high word and the short axis in
    // the low word. After division by 64 these are pixels 240 and 32.
    reg_d1 = 0x3C000800;
    reg_d2 = 0;
    ending_text_lines_place();
    // Placing and drawing are separate steps. The queue is emptied between them, so the single
    // entry below must come from the draw.
    sprite_lists_reset();
    ending_text_lines_draw();
    const auto* e = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer1));
    ASSERT_EQ(g_sprite_layer1_used, sizeof(SpriteEntry));
    EXPECT_EQ(e[0].code_low, 4267 + 7);
    EXPECT_EQ(e[0].position_long & 0x7FF, 0x3C00 >> 6);
    EXPECT_EQ(e[0].position_short & 0x3FF, 0x0800 >> 6);
    EXPECT_EQ(e[0].size, 0x0410);
    EXPECT_EQ(e[0].attribute, 0);
    ending_text_lines_clear();
    sprite_lists_reset();
}
#else
TEST_F(Ending, TheSecondEditionPlaysTheSpeechSceneForEachPlayerThenTheStaffRoll) {
    // Two styles are used on purpose: both players get a scene of the same length here, with no
    // common part before it and no ending chosen by style.
    side(0, no_offer(2));
    side(1, no_offer(4));
    frame();
    EXPECT_EQ(g_ending_started, 1);
    // The scene's script runs 2892 frames, the last of them ending the phase.
    const auto scene = [&] {
        // Counts from the first frame after the begin up to and including the one that moves the
        // phase to 2. A scene that never ends stops at 4000 and fails the comparison.
        int frames = 0;
        while (phase() == 1 && frames < 4000) {
            frame();
            ++frames;
        }
        return frames;
    };
    EXPECT_EQ(scene(), 2892);
    EXPECT_EQ(phase(), 2);
    // The finish of the first scene. With a second player still to come, it sets the phase back to
    // 1 instead of asking for the staff roll.
    frame();
    EXPECT_EQ(work(ending_work::endings_played), 1) << "the second player's turn";
    // The same length again shows that the script was taken back to its first word. A leftover
    // position would make the second run shorter.
    EXPECT_EQ(scene(), 2892) << "the scene starts over";
    frame();
    EXPECT_TRUE(started(15));
}
#endif

}  // namespace ending_test_cases
