// The replay slot list on the booted game with a temporary card and rebuilt test discs: the
// disc's demo replays (headers, loads, files too short or too long, a broken image), the list's
// input (wrap, cross, circle on each row state), the card saves of the save prompt and its end,
// the card load, and the adoption of a next part (same game, the engine's check, start scores).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_replay_pages.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/runtime/system.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "tests/game/saves/card_fixture.hpp"
#include "tests/game/support/replay_part.hpp"

namespace card_test {
namespace replay_slots_test_cases {

// Page 22's help: its own text in play-mode; the second edition shows the replay page's.
const char* super_replay_help() {
#if EMBER_EDITION
    return g_menu_replay_help[0];
#else
    return g_menu_super_replay_help[0];
#endif
}

namespace fs = std::filesystem;

// The buttons are single bits of a pad word. The same constants serve as newly pressed buttons and
// as held, repeating ones, depending on which parameter of list_frame or page_frame they go to.
constexpr std::uint32_t cross = pad_button_cross, up = pad_button_up, down = pad_button_down;
// The first five bytes name a game and are what the tests compare as its identity. Bytes 0 to 3
// are drawn as month, day, hour and minute, here "12/15" and " 9:41". The entry at
// SESSION_DATE_PART is the part number and starts as 0, so valid_image puts its own part there.
constexpr std::uint8_t date[8] = {12, 15, 9, 41, 7, 0, 0, 0};
// An all-zero row record for the draw at alpha 0, where its contents must not matter.
constexpr std::uint8_t record_of_nothing[1024] = {};

// Fixture for the slot list on top of the card fixture. It teaches the sound table the two menu
// sounds, builds images the replay check accepts, swaps the mounted disc and steps the list one
// frame at a time. The list keeps its state in globals, so TearDown has to put back whatever a
// test may have moved.
class ReplaySlots : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // Each menu sound is played once into a fresh recorder, and what the recorder took is
        // stored under a name. The frame trace can then report "move" and "menu-confirm", the two
        // names sounds_from looks for.
        for (auto [name, call] : {std::pair{"move", &sfx_menu_move}, std::pair{"menu-confirm", &sfx_menu_confirm}}) {
            recorder.install();
            call();
            sound_names.insert(sound_names.begin(), {name, recorder.take()});
        }
        // The last take of the loop ended a recording, so the recorder is installed once more for
        // the test's own frames.
        recorder.install();
        std::memcpy(g_session_date, date, sizeof date);
    }
    void TearDown() override {
        // The suite's shared disc must be back before the next test. Mounting alone is not enough:
        // the demo replays have to be located again, because the positions found last belong to
        // the test's own disc.
        if (remounted) {
            pc_cdvd_unmount();
            ASSERT_TRUE(pc_cdvd_mount(disc_folder()->file("disc.iso").c_str()));
            replay_files_locate();
        }
        replay_slots_reset();
        g_replay_slots_cursor = g_replay_slots_step = g_replay_slots_pad = 0;
        g_replay_slots_saving = g_replay_slots_from_disc = g_replay_slot_loaded = 0;
        replay_slots_card_save_state = 0;
        g_replay_save_prompt_step = 0;
        g_replay_save_prompt_active = 0;
        g_replay_file_finalized = 0;
        g_replay_watch_after_run = 0;
        g_replay_disc_load_step = g_replay_disc_load_slot = g_replay_disc_load_failed = 0;
        g_menu_alpha = g_menu_left_panel_alpha = 0;
        g_menu_fade_state = 0;
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(pc_loaded_replay_id, 0, sizeof pc_loaded_replay_id);
        std::memset(g_session_date, 0, sizeof g_session_date);
        g_replay_start_p1_score = g_replay_start_p2_score = 0;
        g_replay_start_p1_score_digits = g_replay_start_p2_score_digits = 0;
        g_replay_start_p1_score_billions = g_replay_start_p2_score_billions = 0;
        // Busy 1 with state 0 is the armed, idle reader. The second edition's reads leave busy at
        // 0, so without this a later test would begin with a different reader state than the first
        // one did.
        g_cd_async_busy = 1;
        g_cd_async_state = 0;
        // The base fixture goes last, after the list's own globals are reset, in the reverse order
        // of SetUp.
        CardTest::TearDown();
    }

    // A file image the replay engine accepts: a part begun on the booted game, player 1 present,
    // with the session date above and `part` as its part number; input bytes `fill`.
    static std::vector<std::uint8_t> valid_image(std::uint8_t part, std::uint8_t fill) {
        // Beginning a recording overwrites the replay mode, the buffer state and the position.
        // They are kept here and restored at the end, so a test can build images at any point
        // without changing the state it is about to examine.
        const std::uint8_t mode = g_replay_mode, begun = g_replay_mode_begun, buffer = g_replay_buffer_state;
        const std::uint32_t position = g_replay_position;
        std::uint8_t kept_date[8];
        std::memcpy(kept_date, g_session_date, 8);
        std::memcpy(g_session_date, date, 8);
        // The part number has to be in the session date before the recording begins, since that is
        // where the new image's header takes its id from.
        g_session_date[SESSION_DATE_PART] = part;
        replay_record_begin();
        // The snapshot and the header must tell the same story for the check to accept the image:
        // player 1 with ship type 2 and doll 4, player 2 absent. Both are written into the working
        // image before replay_file_image_make packs it, so the stored checksum covers the changed
        // snapshot.
        test_support::replay_part_of_player1(pc_replay + REPLAY_IMAGE_SNAPSHOT, 4);
        replay_image_word_set(pc_replay, rh::p1_ship_type, 2);
        replay_image_word_set(pc_replay, rh::p1_doll, 4);
        replay_image_word_set(pc_replay, rh::p2_ship_type, REPLAY_SIDE_ABSENT);
        replay_image_word_set(pc_replay, rh::p2_doll, REPLAY_SIDE_ABSENT);
        replay_file_image_make();
        std::vector<std::uint8_t> bytes(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
        // The input is filled after the image was made and the check below still passes, because
        // the checksum covers the snapshot and not the input. The fill byte therefore works as a
        // tag: a test reads the first input byte of pc_replay to learn which image was adopted.
        std::memset(&bytes[REPLAY_IMAGE_INPUT], fill, REPLAY_IMAGE_INPUT_BYTES);
        EXPECT_TRUE(replay_file_image_check(bytes.data()));
        // Both buffers are wiped so that no test can pass on leftovers. Later checks rely on it: a
        // player 1 doll of 0 in pc_replay means nothing was adopted, while an adopted image would
        // show 4.
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
        std::memcpy(g_session_date, kept_date, 8);
        g_replay_mode = mode;
        g_replay_mode_begun = begun;
        g_replay_buffer_state = buffer;
        g_replay_position = position;
        return bytes;
    }

    // The test disc with some demo replays replaced, mounted in place of the suite's disc; the
    // boot's locating of the demo replays runs again.
    void mount_with(const std::map<int, std::vector<std::uint8_t>>& replays) {
        // The whole disc is rebuilt in memory, the chosen demo files are exchanged and the result
        // is written to the test's temporary folder. An empty map gives a disc with the standard
        // contents.
        iso::Image tree = test_disc::build_test_disc();
        for (const auto& [n, bytes] : replays) {
            char path[24];
            // The number is padded to two digits and the name carries the ISO 9660 version suffix,
            // so demo 4 is looked up as "REP/SP04.DAT;1".
            std::snprintf(path, sizeof path, "REP/SP%02d.DAT;1", n);
            bool found = false;
            for (iso::File& f : tree.files) {
                if (f.path == path) {
                    f.data = bytes;
                    found = true;
                }
            }
            // A name that matches no file would leave the disc unchanged and let the test run
            // against the standard demo, so a miss is a failure.
            ASSERT_TRUE(found) << path;
        }
        const std::string disc = folder.file("replays.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(tree)));
        pc_cdvd_unmount();
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        // Tells TearDown that the suite's disc has to be mounted again.
        remounted = true;
        replay_files_locate();
        ASSERT_FALSE(pc_mode_stopped());
    }

    // One frame of the list (and its drawing, which steps its fades) with `pressed` newly pressed
    // and `held` repeating on the merged pads; the disc drive finishes between frames.
    int list_frame(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        // Stays -1 if the frame never ran the list, a value the list's own results in these tests
        // (0 closed, 1 open, or loaded) cannot be mistaken for.
        int result = -1;
        // Index 2 is the merged pads' entry. It is set for this one frame and cleared below, so a
        // single call with `down` moves the cursor by one row and the next call starts with
        // nothing held.
        g_pad_repeat[2] = held;
        frame([&] {
            // The update runs before the drawing, and the drawing advances the fades. Leaving the
            // draw out would hold the list in any state that waits for a fade.
            result = replay_slots_update();
            replay_slots_draw();
        }, pressed);
        g_pad_repeat[2] = 0;
        sceCdSync(0);
        return result;
    }
    // Frames until the list state is `state`; false after `limit` frames.
    bool until_state(std::uint8_t state, int limit = 600) {
        // Takes no frame at all when the list is already in the wanted state. The limit turns a
        // list that never gets there into a failed assertion instead of an endless loop.
        for (int i = 0; i < limit && g_replay_slots_state != state; ++i) list_frame();
        return g_replay_slots_state == state;
    }
    // The menu sounds from trace frame `first` on.
    std::vector<std::string> sounds_from(std::size_t first) const {
        // Sounds other than the two menu sounds are dropped, and the order within and across
        // frames is kept. Callers note trace.size() before an action and pass it here, so sounds
        // from earlier steps do not count.
        std::vector<std::string> all;
        for (std::size_t i = first; i < trace.size(); ++i) {
            for (const std::string& name : trace[i].sounds) {
                if (name == "move" || name == "menu-confirm") all.push_back(name);
            }
        }
        return all;
    }
    fs::path slot_file(int slot) const {
        // On the card a replay is a folder holding a file of the same name. Card slots count from
        // 1 while the list's rows and g_replay_slot_infos count from 0, so slot_file(3) is row 2.
        const std::string name = "BIQTRX-41806REPLAY" + std::to_string(slot);
        return card() / name / name;
    }

    // Set by mount_with and read by TearDown; the disc is swapped back only when a test replaced
    // it.
    bool remounted = false;
};

// The test disc's demo replays are stored images that the replay check accepts, keyed by their
// session date, each the part of a game of its own (no two share a date, so none is taken for
// another's next part), its part number the loop and stage it begins at. They are the first
// edition's (version 203): the second edition refuses them as the other edition's replays.
TEST_F(ReplaySlots, TheTestDiscsDemoReplaysAreStoredImagesTheCheckAccepts) {
    // The five identity bytes of each demo seen so far; an insert that reports a duplicate means
    // two demos would count as parts of one game.
    std::set<std::vector<std::uint8_t>> dates;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> image = test_disc::demo_replay_contents(n);
        ASSERT_EQ(image.size(), REPLAY_IMAGE_BYTES);
        EXPECT_EQ(replay_file_image_check(image.data()), !edition::ember);
        // The key stored in the image must be the one derived from its session id, so changing the
        // id without remaking the key would show here.
        std::uint8_t key[REPLAY_KEY_BYTES];
        replay_key_make(key, image.data() + rh::session_id);
        EXPECT_EQ(std::memcmp(key, image.data() + REPLAY_IMAGE_KEY, sizeof key), 0);
        const std::uint8_t* id = image.data() + rh::session_id;
        EXPECT_TRUE(dates.insert(std::vector<std::uint8_t>(id, id + 5)).second) << "a date of its own";
        // Five stages to a round, both counted from 0: round 1, stage 3 gives part 1 * 5 + 3 = 8.
        EXPECT_EQ(id[5], replay_image_word(image.data(), rh::round) * 5 + replay_image_word(image.data(), rh::stage));
    }
    // The demos are numbered 0 to 9; asking for the next number gives no contents.
    EXPECT_TRUE(test_disc::demo_replay_contents(10).empty());
}

TEST_F(ReplaySlots, TheDiscHeadersMarkFilesThatCannotHoldAReplayAsBroken) {
    // One byte short of a whole image, and below one byte more than the load buffer holds: the
    // closest sizes on either side that must be refused. Both files start out as accepted images,
    // so the size alone makes them broken.
    std::vector<std::uint8_t> shorter = valid_image(0, 1);
    shorter.resize(REPLAY_IMAGE_BYTES - 1);
    std::vector<std::uint8_t> longer = valid_image(0, 2);
    longer.resize(LOAD_BUF_BYTES + 1, 0x5A);
    mount_with({{0, valid_image(0, 3)}, {1, shorter}, {2, longer}});
    EXPECT_EQ(replay_disc_headers_load(), 1);
    EXPECT_EQ(g_replay_slot_infos[0].state, SLOT_VALID);
    EXPECT_EQ(g_replay_slot_infos[1].state, SLOT_DAMAGED);
    EXPECT_EQ(g_replay_slot_infos[2].state, SLOT_DAMAGED);
    EXPECT_EQ(g_replay_slot_infos[3].state, SLOT_VALID) << "an untouched test-disc replay";
    // A slot info is read with the same offsets as an image header, except that its first word
    // holds the slot's state. This is why the rh:: offsets work on both.
    const auto* record = reinterpret_cast<const std::uint8_t*>(&g_replay_slot_infos[0]);
    EXPECT_EQ(replay_image_word(record, rh::p1_doll), 4);
    EXPECT_EQ(std::memcmp(record + rh::session_id, date, 5), 0);
    EXPECT_EQ(record[REPLAY_HEADER_BYTES], 0) << "only the 66 header bytes are copied";
    EXPECT_FALSE(replay_disc_file_size_ok(-1));
    EXPECT_FALSE(replay_disc_file_size_ok(10));
}

TEST_F(ReplaySlots, ADiscLoadReadsTheWholeImageAndRefusesBadSizesWithoutReading) {
    const std::vector<std::uint8_t> good = valid_image(0, 9);
    // One file is too short for an image and the other is larger than the load buffer. Both begin
    // with the good image's bytes, so a load that skipped the size test would find a plausible
    // header.
    std::vector<std::uint8_t> shorter = good;
    shorter.resize(100000);
    std::vector<std::uint8_t> longer = good;
    longer.resize(LOAD_BUF_BYTES + 2048, 0x5A);
    mount_with({{4, good}, {5, shorter}, {6, longer}});

    int frames_taken = 0, result = 0;
    // The loader is a step machine called once a frame: 0 means still at work and 1 means
    // finished. The wait for the drive after each call makes the started read complete before the
    // next step looks at it.
    while (result == 0 && frames_taken < 100) {
        result = replay_disc_file_load(4);
        sceCdSync(0);
        ++frames_taken;
    }
    ASSERT_EQ(result, 1);
    EXPECT_GE(frames_taken, 3) << "start, the reader's turn, the read";
    EXPECT_EQ(g_replay_disc_load_failed, 0);
    EXPECT_EQ(std::memcmp(g_replay_file_loaded, good.data(), good.size()), 0);
    // The first edition arms the reader again; the second leaves it as the finished read left it.
    EXPECT_EQ(g_cd_async_busy, edition::ember ? 0 : 1);
    EXPECT_EQ(g_cd_async_state, 0);
    EXPECT_EQ(g_replay_disc_load_step, 0);

    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        // A result of 1 says the load is over, not that it worked; g_replay_disc_load_failed tells
        // the two apart. The buffer held the good image of slot 4 before this, so the check
        // further down shows that a refused load does not leave that image to be taken for the new
        // one.
        EXPECT_EQ(replay_disc_file_load(n), 1) << "refused at once";
        EXPECT_EQ(g_replay_disc_load_failed, 1);
        EXPECT_EQ(g_replay_disc_load_step, 0);
        EXPECT_FALSE(replay_file_image_check(g_replay_file_loaded)) << "the last replay is not left behind";
        EXPECT_FALSE(pc_mode_stopped());
    }
}

TEST_F(ReplaySlots, TheDiscListLoadsAReplayAndRefusesBrokenOnes) {
    const std::vector<std::uint8_t> good = valid_image(0, 9);
    // Two different ways to fail: row 1 is refused by its size before any read, while row 2 has
    // the right size, is read in full and is then refused by the replay check.
    std::vector<std::uint8_t> shorter = good;
    shorter.resize(131815);
    std::vector<std::uint8_t> damaged = good;
    damaged[REPLAY_IMAGE_SNAPSHOT + 100] ^= 0x40;  // the checksum no longer holds
    mount_with({{0, good}, {1, shorter}, {2, damaged}});
    // The capture lasts until the end of the test, because the load messages are checked there.
    testing::internal::CaptureStdout();
    // Opened on the merged pads (2) and from the disc (1); the card test further down passes 0 for
    // both.
    replay_slots_open(0, 2, 1);
    // Opening takes three frames: scanning first, then ready with the overlay at 64 and the list
    // fading in, then input. A press during the first two would not reach the selection.
    EXPECT_EQ(list_frame(), 1);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_SCANNING);
    list_frame();
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_READY);
    EXPECT_EQ(g_menu_alpha, 64);
    EXPECT_EQ(g_replay_slots_fade, 1);
    list_frame();
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING);

    // The broken rows: each load starts, fails and the list takes input again.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        list_frame(0, down);
        ASSERT_EQ(g_replay_slots_cursor, row);
        // Noted after the cursor step, so its "move" sound is left out and the row must add
        // exactly one confirm sound, with none for the failure.
        const std::size_t first = trace.size();
        list_frame(circle);
        EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_LOADING);
        int result = 1;
        // The load takes several frames, and its last result is still 1: the list stays open after
        // a refused replay.
        for (int i = 0; i < 100 && g_replay_slots_state == REPLAY_SLOTS_LOADING; ++i) result = list_frame();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING);
        EXPECT_EQ(sounds_from(first), std::vector<std::string>{"menu-confirm"});
        EXPECT_EQ(replay_image_word(pc_replay, rh::p1_doll), 0) << "nothing adopted";
        EXPECT_FALSE(pc_mode_stopped());
    }

    // Row 2 was read before it was refused: the next load starts all the same (the second
    // edition's reads leave the reader unarmed).
    list_frame(0, up);
    list_frame(0, up);
    ASSERT_EQ(g_replay_slots_cursor, 0);
    list_frame(circle);
    int result = 1;
    // The loop ends on the first result other than 1, so both a loaded replay and an unexpected
    // close leave it, and the assertion below tells them apart.
    for (int i = 0; i < 100 && result == 1; ++i) result = list_frame();
    ASSERT_EQ(result, REPLAY_SLOTS_RESULT_LOADED);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_LOADING) << "the caller leaves the disc list on 3";
    EXPECT_EQ(g_replay_slot_loaded, 0);
    EXPECT_EQ(std::memcmp(pc_loaded_replay_id, date, 5), 0);
    EXPECT_EQ(pc_loaded_replay_id[SESSION_DATE_PART], 0);
    // The working image is the stored one unpacked: same header, snapshot no longer summed.
    EXPECT_EQ(std::memcmp(pc_replay, good.data(), REPLAY_IMAGE_SNAPSHOT), 0);
    EXPECT_EQ(std::memcmp(pc_replay + REPLAY_IMAGE_INPUT, good.data() + REPLAY_IMAGE_INPUT, REPLAY_IMAGE_INPUT_BYTES),
              0);
    EXPECT_EQ(g_replay_checksum, replay_image_stored_checksum(good.data()));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("repdat load start\n"), std::string::npos);
    EXPECT_NE(printed.find("repdat load end\n"), std::string::npos);
}

TEST_F(ReplaySlots, TheListWrapsAndCircleOnEmptyRowsIsSilent) {
    mount_with({});
    // Old slot infos are dropped first, so that the rows shown come from this test's own scan.
    replay_slot_infos_clear();
    replay_slots_open(0, 2, 1);
    ASSERT_TRUE(until_state(REPLAY_SLOTS_SELECTING));
    // Rows 8 and 9 of the test disc: other version and no data.
    g_replay_slot_infos[9].state = SLOT_EMPTY;
    g_replay_slot_infos[8].state = SLOT_OTHER_VERSION;
    std::size_t first = trace.size();
    list_frame(0, up);
    EXPECT_EQ(g_replay_slots_cursor, 9) << "up on row 0 wraps to row 9";
    list_frame(circle);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING) << "no data";
    // Circle and a cursor step in one frame. The cursor goes from 9 to 8 and nothing is loaded, as
    // neither row holds a replay that can be chosen. The two "move" sounds below are the two
    // steps; the refused presses add none.
    list_frame(circle, up);
    EXPECT_EQ(g_replay_slots_cursor, 8);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING) << "other version";
    EXPECT_EQ(sounds_from(first), (std::vector<std::string>{"move", "move"}));
    list_frame(0, down);
    list_frame(0, down);
    EXPECT_EQ(g_replay_slots_cursor, 0) << "down on row 9 wraps to row 0";

    // Cross closes with the confirm sound, also in a frame that moves the cursor.
    while (g_replay_slots_fade != 0) list_frame();
    ASSERT_EQ(g_replay_slots_alpha, 128);
    first = trace.size();
    // Both inputs count in the same frame: the list starts closing and the cursor still moves from
    // 0 to 1. The confirm sound comes before the move sound, which shows that cross is handled
    // first.
    EXPECT_EQ(list_frame(cross, down), 1);
    EXPECT_EQ(g_replay_slots_cursor, 1);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_CLOSING);
    EXPECT_EQ(sounds_from(first), (std::vector<std::string>{"menu-confirm", "move"}));
    int frames_closing = 0;
    while (list_frame() != 0 && frames_closing < 100) ++frames_closing;
    EXPECT_EQ(g_replay_slots_alpha, 0);
    EXPECT_EQ(frames_closing, 32) << "128 down by 4 a frame; closed the frame after the alpha reached 0";
    EXPECT_EQ(replay_slots_draw(), 0);
}

TEST_F(ReplaySlots, TheSavePromptSavesToTwoSlotsAndEndsSixteenFramesAfterTheListCloses) {
    const std::vector<std::uint8_t> image = valid_image(0, 0x21);
    // The recorded working image as the recording left it.
    std::memcpy(g_replay_file_loaded, image.data(), image.size());
    ASSERT_TRUE(replay_file_adopt());
    std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
    // A copy of the working image, to show that packing the file image does not change the image
    // it was made from.
    const std::vector<std::uint8_t> working(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    g_replay_mode = 1;

    int result = -1;
    int saved = 0;
    // What the game does each frame at the end of a recording: advance the prompt, then draw it.
    // `result` is replaced on every frame and stays 0 until the whole prompt is over.
    const std::function<void()> prompt = [&] {
        result = replay_file_finalize();
        replay_save_prompt_draw();
    };
    frame(prompt);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_replay_save_prompt_active, 1);
    EXPECT_EQ(g_replay_slots_saving, 1);
    EXPECT_EQ(std::memcmp(g_replay_file_loaded, image.data(), image.size()), 0) << "the file image is packed";
    EXPECT_EQ(std::memcmp(pc_replay + REPLAY_IMAGE_SNAPSHOT, working.data() + REPLAY_IMAGE_SNAPSHOT,
                          REPLAY_SNAPSHOT_BYTES),
              0)
        << "the working image keeps its form";
    for (int i = 0; i < 400 && g_replay_slots_state != REPLAY_SLOTS_SELECTING; ++i) frame(prompt);
    ASSERT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING);

    // Saves to slot 1 and slot 2, answering the card's questions.
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        // The cursor stays on the row just saved, so the second save needs one step down and the
        // first none.
        if (slot == 2) {
            g_pad_repeat[2] = down;
            frame(prompt);
            g_pad_repeat[2] = 0;
        }
        ASSERT_EQ(g_replay_slots_cursor, slot - 1);
        frame(prompt, circle);
        ASSERT_EQ(g_replay_slots_state, REPLAY_SLOTS_SAVING);
        // The card's messages are answered as they appear in the frame's texts, so the loop does
        // not depend on how many questions a slot asks. A save that never finishes runs into the
        // limit and fails the state check below.
        for (int i = 0; i < 2000 && g_replay_slots_state == REPLAY_SLOTS_SAVING; ++i) {
            const Frame f = frame(prompt);
            bool asked = false;
            // A question is recognised by its full-width question mark followed by ￥, whatever its
            // wording.
            for (const std::string& t : f.texts) asked = asked || t.find("？￥") != std::string::npos;
            if (asked) {
                // Three frames pass before the answer. Choice 0 is the one that lets the save go
                // on, so left is pressed first when the cursor stands elsewhere, and circle then
                // confirms.
                frames(prompt, 3);
                if (g_mc_choice != 0) frame(prompt, left);
                frame(prompt, circle);
            } else if (f.has("セーブが完了しました。￥")) {
                frame(prompt, circle);
            }
        }
        ASSERT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING);
        EXPECT_EQ(replay_slots_card_save_state, 1u);
        ++saved;
    }
    EXPECT_EQ(saved, 2);
    const std::string one = read_file(slot_file(1)), two = read_file(slot_file(2));
    // The card file is larger than the image: the image comes first, unchanged, and more data
    // follows it. The two files are equal, so nothing in them depends on the slot they were saved
    // to.
    ASSERT_EQ(one.size(), CARD_REPLAY_FILE_BYTES);
    EXPECT_EQ(one, two);
    EXPECT_EQ(std::memcmp(one.data(), image.data(), image.size()), 0);
    // The card list reads the edition's own replays back as valid.
    EXPECT_EQ(g_replay_slot_infos[0].state, SLOT_VALID);
    EXPECT_EQ(g_replay_slot_infos[1].state, SLOT_VALID);

    frame(prompt, cross);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_CLOSING);
    int closing = 0;
    // The closing frames are only bounded here, not counted. The count that matters begins after
    // the list has reported itself closed and the prompt has gone to step 2.
    while (g_replay_slots_state != REPLAY_SLOTS_CLOSED && closing < 100) {
        frame(prompt);
        ++closing;
    }
    ASSERT_EQ(result, 0);
    frame(prompt);  // the list reports closed
    EXPECT_EQ(g_replay_save_prompt_step, 2u);
    int after = 0;
    // Counts the frames from step 2 up to and including the one that returns 1.
    while (result == 0 && after < 100) {
        frame(prompt);
        ++after;
    }
    EXPECT_EQ(after, 16);
    EXPECT_EQ(result, 1);
    // The prompt leaves its step and active flag at 0, ready for another recording, and marks this
    // one as finalized.
    EXPECT_EQ(g_replay_file_finalized, 1);
    EXPECT_EQ(g_replay_save_prompt_active, 0);
    EXPECT_EQ(g_replay_save_prompt_step, 0u);
    EXPECT_EQ(g_menu_alpha, 0) << "the overlay has faded out";
    // ReplaySlots::TearDown does not reset the replay mode, so the test does it.
    g_replay_mode = 0;
}

TEST_F(ReplaySlots, AReplayOnTheCardLoadsIntoTheWorkingImage) {
    const std::vector<std::uint8_t> image = valid_image(0, 0x33);
    // A card file built by hand: the image, padded with zeros to the card file's size, with the
    // version written in and the card's checksum placed directly after the image. The version has
    // to go in before the sum is taken over the image bytes. This sum is separate from the
    // replay's own snapshot checksum, and the card list wants it to match.
    std::string bytes(image.begin(), image.end());
    bytes.resize(CARD_REPLAY_FILE_BYTES);
    std::memcpy(&bytes[SLOT_VERSION_OFFSET], &SLOT_VERSION, 2);  // the card list's version
    const std::uint32_t sum = mc_checksum(reinterpret_cast<const std::uint8_t*>(bytes.data()), REPLAY_IMAGE_BYTES);
    std::memcpy(&bytes[REPLAY_IMAGE_BYTES], &sum, 4);
    fs::create_directories(slot_file(3).parent_path());
    ASSERT_TRUE(write_file(slot_file(3), bytes));

    // Opened from the card and on pad 0. The inputs below are therefore written to entry 0 of the
    // pad arrays, since list_frame's `held` goes to the merged pads.
    replay_slots_open(0, 0, 0);
    ASSERT_TRUE(until_state(REPLAY_SLOTS_SELECTING));
    EXPECT_EQ(g_replay_slot_infos[2].state, SLOT_VALID);
    g_pad_trigger[0] = 0;
    list_frame(0, down);  // pad 2 steers nothing here: the list reads player 1's pad
    EXPECT_EQ(g_replay_slots_cursor, 0);
    g_pad_repeat[0] = down;
    // The held button repeats in both frames, one row each: 0 to 1 to 2.
    list_frame();
    list_frame();
    g_pad_repeat[0] = 0;
    ASSERT_EQ(g_replay_slots_cursor, 2);
    g_pad_trigger[0] = circle;
    list_frame();
    g_pad_trigger[0] = 0;
    ASSERT_EQ(g_replay_slots_state, REPLAY_SLOTS_LOADING);
    int result = 1;
    std::uint32_t press = 0;
    for (int i = 0; i < 2000 && result == 1; ++i) {
        result = list_frame(press);
        // The texts of the frame just drawn decide the next frame's input: the message that
        // loading is complete is answered with circle one frame later, and other frames press
        // nothing.
        press = trace.back().has("ロードが完了しました。￥") ? circle : 0;
    }
    EXPECT_EQ(result, REPLAY_SLOTS_RESULT_LOADED);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING) << "the card list is back at its input";
    // This is the row index, 2 for card slot 3.
    EXPECT_EQ(g_replay_slot_loaded, 2);
    EXPECT_EQ(std::memcmp(pc_loaded_replay_id, date, 5), 0);
    // The comparison stops before the version field. The snapshot further on could not be compared
    // either, as it is unpacked in the working image.
    EXPECT_EQ(std::memcmp(pc_replay, image.data(), rh::version), 0);
}

// The narrow texts of a drawn row along one line (x), in order along y from y_first on: each
// glyph's tile code is its character.
std::string row_line(int x, int y_first) {
    // Texts run along y on this screen, so a line is the set of glyphs sharing one x. Pairs of y
    // and character sort by y first, which gives reading order whatever the queue order was. Gaps
    // between texts leave no trace, while a space that was queued as a glyph does: "HARD", "12/15"
    // and " 9:41" read "HARD12/15 9:41".
    std::vector<std::pair<int, char>> glyphs;
    for (int i = 0; i < g_glyph_queue_count; ++i) {
        const GlyphQueueEntry& g = g_glyph_queue[i];
        if (g.x == x && g.y >= y_first) glyphs.emplace_back(g.y, static_cast<char>(g.code));
    }
    std::sort(glyphs.begin(), glyphs.end());
    std::string line;
    for (const auto& [y, c] : glyphs) line += c;
    return line;
}

TEST_F(ReplaySlots, ARowShowsItsReplayWithTextsFromTheTableAloneAndBlanksElsewhere) {
    struct Row {
        // One header to draw and the two lines it must give. 255 stands for a side that was not
        // played.
        const char* name;
        std::uint16_t state, p1_ship, p1_style, p2_ship, p2_style, difficulty, round, stage;
        const char* line_17;  // "STG", ship type, power style
        const char* line_9;   // difficulty, date, time
    };
    const Row rows[] = {
        {"player 1", 1, 2, 6, 255, 255, 3, 1, 4, "STG 2-5BTYPEEXPERT", "V-HARD12/15 9:41"},
        {"player 2 alone", 1, 255, 255, 0, 2, 0, 0, 0, "STG 1-1ATYPESHOT", "EASY12/15 9:41"},
        {"styles 0 and 1 show no style", 1, 0, 1, 255, 255, 1, 0, 0, "STG 1-1ATYPE", "NORMAL12/15 9:41"},
        {"values past the tables", 1, 4, 200, 255, 255, 7, 0, 0, "STG 1-1", "12/15 9:41"},
        {"both sides absent", 1, 255, 255, 255, 255, 2, 0, 0, "STG 1-1", "HARD12/15 9:41"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ReplaySlotInfo info{};
        auto* record = reinterpret_cast<std::uint8_t*>(&info);
        replay_image_word_set(record, 0, r.state);
        replay_image_word_set(record, rh::p1_ship_type, r.p1_ship);
        replay_image_word_set(record, rh::p1_doll, r.p1_style);
        replay_image_word_set(record, rh::p2_ship_type, r.p2_ship);
        replay_image_word_set(record, rh::p2_doll, r.p2_style);
        replay_image_word_set(record, rh::difficulty, r.difficulty);
        replay_image_word_set(record, rh::round, r.round);
        replay_image_word_set(record, rh::stage, r.stage);
        // Six bytes take in the part number too. The hour 9 is drawn with a leading space, so the
        // time keeps its width.
        std::memcpy(record + rh::session_id, date, 6);
        replay_slot_draw(0, 394, 0, 128, 1, record);
        EXPECT_EQ(row_line(394 + 17, 58), r.line_17);
        EXPECT_EQ(row_line(394 + 9, 58), r.line_9);
    }
    // A row without a replay: its number and its state, two tiles a character, nothing else.
    for (const auto& [state, text] : {std::pair{SLOT_EMPTY, "NO DATA"}, std::pair{SLOT_DAMAGED, "BROKEN DATA"},
                                      std::pair{SLOT_OTHER_VERSION, "VERSION ERR"}}) {
        std::uint8_t record[1024] = {};
        replay_image_word_set(record, 0, state);
        // A difficulty is set on purpose: the exact glyph count shows that it is not drawn without
        // a valid replay.
        replay_image_word_set(record, rh::difficulty, 2);
        replay_slot_draw(3, 292, 0, 128, 0, record);
        // Row 3 is shown as number 4. "NO.04" and "NO DATA" have 5 + 7 = 12 characters, so 24
        // tiles. The count covers this row alone although others were drawn before it, so the
        // queue holds the row drawn last.
        EXPECT_EQ(g_glyph_queue_count, static_cast<int>(2 * (std::strlen("NO.04") + std::strlen(text)))) << text;
    }
    // Emptied by hand, because a draw that does nothing would otherwise leave the previous row's
    // glyphs to be counted.
    g_glyph_queue_count = 0;
    replay_slot_draw(0, 394, 0, 0, 1, record_of_nothing);
    EXPECT_EQ(g_glyph_queue_count, 0) << "nothing at alpha 0";
}

// Where each text of a row lands, relative to the row's corner: the number and a state word in
// wide glyphs on the line 17 in, the replay's texts in narrow glyphs on the lines 17 and 9 in.
TEST_F(ReplaySlots, EachRowTextStartsAtItsPlaceInTheRow) {
    struct Place {
        // One expected text: its position from the row's corner, and whether it is drawn in wide
        // glyphs.
        const char* text;
        int x, y, wide;
    };
    ReplaySlotInfo info{};
    auto* record = reinterpret_cast<std::uint8_t*>(&info);
    replay_image_word_set(record, 0, SLOT_VALID);
    replay_image_word_set(record, rh::p1_ship_type, 0);
    replay_image_word_set(record, rh::p1_doll, 4);
    replay_image_word_set(record, rh::difficulty, 2);
    replay_image_word_set(record, rh::round, 0);
    replay_image_word_set(record, rh::stage, 2);
    std::memcpy(record + rh::session_id, date, 6);
    const Place replay[] = {{"NO.07", 17, 12, 1}, {"STG 1-3", 17, 58, 0}, {"HARD", 9, 58, 0},
                            {"ATYPE", 17, 120, 0}, {"LASER", 17, 168, 0}, {"12/15", 9, 120, 0},
                            {" 9:41", 9, 168, 0}};
    // The texts come in the order of the table above and their number is returned; entries past
    // that number are not looked at. Row 6 is numbered "NO.07".
    ReplaySlotRowText texts[REPLAY_SLOT_ROW_TEXTS];
    ASSERT_EQ(replay_slot_row_texts(6, record, texts), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(replay[i].text);
        EXPECT_STREQ(texts[i].text, replay[i].text);
        EXPECT_EQ(texts[i].x, replay[i].x);
        EXPECT_EQ(texts[i].y, replay[i].y);
        EXPECT_EQ(texts[i].wide, replay[i].wide);
    }
    // Only the state changes. The record still holds a complete replay header, yet the row shrinks
    // to its number and the state word.
    replay_image_word_set(record, 0, SLOT_DAMAGED);
    ASSERT_EQ(replay_slot_row_texts(9, record, texts), 2);
    EXPECT_STREQ(texts[0].text, "NO.10");
    EXPECT_STREQ(texts[1].text, "BROKEN DATA");
    EXPECT_EQ(texts[1].x, 17);
    EXPECT_EQ(texts[1].y, 108);
    EXPECT_EQ(texts[1].wide, 1);

    // Drawn in a row at (292, 0): the narrow texts from the row's corner, a glyph every 8 along y.
    replay_image_word_set(record, 0, SLOT_VALID);
    replay_slot_draw(3, 292, 0, 128, 0, record);
    EXPECT_EQ(row_line(292 + 17, 58), "STG 1-3ATYPELASER");
    std::vector<std::pair<int, int>> stg;
    for (int i = 0; i < g_glyph_queue_count; ++i) {
        // 309 is the row's 292 plus the line's 17. The limits keep the stage text and leave out
        // the ship type, which starts at 120. Seven glyphs 8 apart run from 58 to 58 + 6 * 8 =
        // 106.
        if (g_glyph_queue[i].x == 309 && g_glyph_queue[i].y >= 58 && g_glyph_queue[i].y < 120)
            stg.emplace_back(g_glyph_queue[i].y, g_glyph_queue[i].code);
    }
    ASSERT_EQ(stg.size(), 7u);
    EXPECT_EQ(stg.front(), (std::pair<int, int>{58, 'S'}));
    EXPECT_EQ(stg.back(), (std::pair<int, int>{106, '3'}));

    // The list draws its rows from x 394 down by 34: row 9, drawn last, at x 88.
    for (ReplaySlotInfo& r : g_replay_slot_infos) r = info;
    // The list is put straight into its fully shown input state, which lets one draw call show the
    // rows without opening and scanning first.
    g_replay_slots_state = REPLAY_SLOTS_SELECTING;
    g_replay_slots_alpha = 128;
    g_replay_slots_fade = 0;
    ASSERT_EQ(replay_slots_draw(), 1);
    EXPECT_EQ(row_line(88 + 17, 58), "STG 1-3ATYPELASER");
    EXPECT_EQ(row_line(88 + 9, 58), "HARD12/15 9:41");
    replay_slot_infos_clear();
}

// Adds the scores that link two parts of one game. A next part is adopted only if the scores kept
// at the end of the part before it equal those in its snapshot, so tests set the start scores from
// the image they expect to be taken.
class NextPart : public ReplaySlots {
protected:
    // A second part on the card or in g_replay_file_loaded whose stored scores are those of the
    // booted game; the start scores are set to match.
    void start_scores_from(const std::vector<std::uint8_t>& image) {
        // The conversion works in place, so it runs on a copy and the caller's image stays in its
        // stored form. For stored images delta_encode is the direction that makes the values
        // readable; delta_decode turns them back into the file's form.
        std::vector<std::uint8_t> scratch = image;
        delta_encode(scratch.data() + REPLAY_IMAGE_SNAPSHOT);
        // Copies as many bytes as the target variable has, so the same helper serves the 32-bit
        // scores and the 16-bit digit and high parts. The offsets count from the start of the
        // image, not from the snapshot.
        const auto at = [&](std::size_t offset, auto& value) { std::memcpy(&value, &scratch[offset], sizeof value); };
        at(0x368E, g_replay_start_p1_score_digits);
        at(0x367C, g_replay_start_p1_score);
        at(0x3688, g_replay_start_p1_score_billions);
        at(0x3692, g_replay_start_p2_score_digits);
        at(0x3680, g_replay_start_p2_score);
        at(0x368A, g_replay_start_p2_score_billions);
    }
};

TEST_F(NextPart, IsAdoptedOnlyForTheSameGameAValidImageAndEqualStartScores) {
    const std::vector<std::uint8_t> part2 = valid_image(2, 0x44);
    struct Case {
        const char* name;
        int id_byte;          // a byte of the played id changed, or -1
        int broken;           // the image's snapshot damaged
        std::uint32_t* score;  // a start score changed, or null
        std::uint16_t* word;
        bool adopted;
    };
    // Each refusal differs from the accepted case in a single point, so a condition that was
    // dropped from the adoption would make exactly its own row fail.
    const Case cases[] = {
        {"equal", -1, 0, nullptr, nullptr, true},
        {"another game", 4, 0, nullptr, nullptr, false},
        {"another part", 5, 0, nullptr, nullptr, false},
        {"a damaged image", -1, 1, nullptr, nullptr, false},
        {"player 1's score", -1, 0, &g_replay_start_p1_score, nullptr, false},
        {"player 2's score", -1, 0, &g_replay_start_p2_score, nullptr, false},
        {"player 1's digits", -1, 0, nullptr, &g_replay_start_p1_score_digits, false},
        {"player 2's high part", -1, 0, nullptr, &g_replay_start_p2_score_billions, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a zeroed working image the doll word tells whether anything was adopted: 4 from the
        // image, or 0.
        std::memset(pc_replay, 0, sizeof pc_replay);
        g_replay_watch_after_run = 0;
        std::vector<std::uint8_t> image = part2;
        if (c.broken) image[REPLAY_IMAGE_SNAPSHOT + 7] ^= 1;
        std::memcpy(g_replay_file_loaded, image.data(), image.size());
        std::memcpy(pc_loaded_replay_id, date, 8);
        pc_loaded_replay_id[SESSION_DATE_PART] = 2;
        // One flipped bit is enough: byte 4 goes from 7 to 6, and the part byte from 2 to 3.
        if (c.id_byte >= 0) pc_loaded_replay_id[c.id_byte] ^= 1;
        // Taken from the intact image even in the damaged case, so that there the scores agree and
        // the image check has to be what refuses it.
        start_scores_from(part2);
        // The highest bit of a score and the lowest bit of a 16-bit part are changed, differences
        // that a comparison of narrower or rounded values could miss.
        if (c.score) *c.score ^= 0x80000000u;
        if (c.word) *c.word ^= 1;
        EXPECT_EQ(replay_loaded_file_adopt(), c.adopted ? 1 : 0);
        EXPECT_EQ(g_replay_watch_after_run, c.adopted ? 1 : 0);
        EXPECT_EQ(replay_image_word(pc_replay, rh::p1_doll), c.adopted ? 4 : 0);
        // The unchanged buffer is asked for only when the id or the image check refuses. The test
        // says nothing about the buffer after a refusal by the scores.
        if (c.broken || c.id_byte >= 0) {
            EXPECT_EQ(std::memcmp(g_replay_file_loaded, image.data(), image.size()), 0) << "left as loaded";
        }
    }
}

TEST_F(NextPart, TheCardLookupLoadsTheLowestSlotOfTheNextPartAndAdoptsIt) {
    // Writes an image as a complete card file with version and card checksum, so that the list's
    // scan marks the slot as valid.
    const auto put = [&](int slot, const std::vector<std::uint8_t>& image) {
        std::string bytes(image.begin(), image.end());
        bytes.resize(CARD_REPLAY_FILE_BYTES);
        std::memcpy(&bytes[SLOT_VERSION_OFFSET], &SLOT_VERSION, 2);
        const std::uint32_t sum = mc_checksum(reinterpret_cast<const std::uint8_t*>(bytes.data()), REPLAY_IMAGE_BYTES);
        std::memcpy(&bytes[REPLAY_IMAGE_BYTES], &sum, 4);
        fs::create_directories(slot_file(slot).parent_path());
        ASSERT_TRUE(write_file(slot_file(slot), bytes));
    };
    const std::vector<std::uint8_t> part1 = valid_image(0, 0x10), part2 = valid_image(1, 0x11);
    put(1, part1);
    put(6, part2);
    // Another copy of the same part in a higher slot, told apart by its first input byte. The
    // replay check still accepts it, since the input lies outside the snapshot checksum, and put
    // takes the card sum after the change.
    std::vector<std::uint8_t> later = part2;
    later[REPLAY_IMAGE_INPUT] = 0x77;
    put(8, later);
    // The part just played is 0. The look-up raises the part in this id to 1 and searches for it,
    // which fits slots 6 and 8.
    std::memcpy(pc_loaded_replay_id, date, 8);
    start_scores_from(part2);
    g_replay_slots_from_disc = 0;
    int result = 0, frames_taken = 0;
    while (result == 0 && frames_taken < 2000) {
        // Returns 0 while the look-up is at work and 1 when it has ended, whether or not a part
        // was found. g_replay_watch_after_run says which it was.
        frame([&] { result = replay_save_prompt_update(); });
        ++frames_taken;
        if (frames_taken == 1) {
            EXPECT_EQ(g_replay_save_prompt_active, 1);
        }
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(g_replay_save_prompt_active, 0);
    EXPECT_EQ(g_replay_save_prompt_step, 0u);
    EXPECT_EQ(pc_loaded_replay_id[SESSION_DATE_PART], 1);
    EXPECT_EQ(g_replay_watch_after_run, 1);
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_INPUT], 0x11) << "slot 6, the lowest with the next part";

    // A recording of two parts has no third: the lookup finishes without loading.
    g_replay_watch_after_run = 0;
    result = 0;
    for (int i = 0; i < 2000 && result == 0; ++i) frame([&] { result = replay_save_prompt_update(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_replay_watch_after_run, 0);
    // The part is advanced even though no slot holds it.
    EXPECT_EQ(pc_loaded_replay_id[SESSION_DATE_PART], 2);
}

TEST_F(NextPart, TheDiscLookupLoadsTheNextPartAndPartElevenFindsNothing) {
    const std::vector<std::uint8_t> part2 = valid_image(1, 0x55);
    mount_with({{3, valid_image(0, 0x54)}, {7, part2}});
    // The disc look-up searches the headers already in the slot infos, so they are loaded first.
    // Demo 3 becomes part 0 and demo 7 part 1 of the same game.
    replay_disc_headers_load();
    std::memcpy(pc_loaded_replay_id, date, 8);
    start_scores_from(part2);
    g_replay_slots_from_disc = 1;
    int result = 0, frames_taken = 0;
    while (result == 0 && frames_taken < 100) {
        // Called without a game frame around it; the wait for the drive is what lets each read
        // finish before the next call.
        result = replay_save_prompt_update();
        sceCdSync(0);
        ++frames_taken;
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(g_replay_watch_after_run, 1);
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_INPUT], 0x55);

    // Part numbers are round * 5 + stage and a game's two rounds end at 9, so nothing can match
    // after 10. The first call goes directly to the last step and the second reports the end,
    // without touching the disc reader's steps.
    pc_loaded_replay_id[SESSION_DATE_PART] = 10;
    g_replay_watch_after_run = 0;
    EXPECT_EQ(replay_save_prompt_update(), 0);
    EXPECT_EQ(g_replay_save_prompt_step, 3u) << "no row: straight to the end";
    EXPECT_EQ(replay_save_prompt_update(), 1);
    EXPECT_EQ(g_replay_watch_after_run, 0);
}

// Runs the list through the menu pages that host it: page 22 for the disc's replays and page 11
// for the other replay list. Input goes through the menu's own pad, and the page dispatcher drives
// the list.
class ReplayPages : public ReplaySlots {
protected:
    void TearDown() override {
        // The menu's state is cleared before the base fixture takes the list, disc and card down.
        g_menu_page = 0;
        g_menu_task_phase = 0;
        g_menu_exit_code = 0;
        g_menu_replay_chosen = 0;
        g_menu_pad = 0;
        g_replay_mode = 0;
        sim_menu_records_clear();
        ReplaySlots::TearDown();
    }
    // One menu frame: the page, then the page's drawing.
    void page_frame(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        // The buttons go to the pad that steers the menu and are cleared after the frame, so each
        // call is one press. The page may change during the dispatch, and the drawing then already
        // works on the new state.
        g_pad_repeat[g_menu_pad] = held;
        g_pad_trigger[g_menu_pad] = pressed;
        frame([] {
            menu_page_dispatch();
            menu_file_select_draw();
        });
        g_pad_trigger[g_menu_pad] = 0;
        g_pad_repeat[g_menu_pad] = 0;
        sceCdSync(0);
    }
};

TEST_F(ReplayPages, SuperReplayLoadsADiscReplayAndClosesTheMenuForItsPlayback) {
    mount_with({{1, valid_image(0, 0x66)}});
    // A pad other than 0, to show that the list takes over the menu's pad. The replay mode, cursor
    // bar alpha and its fade are likewise set to values the opening has to clear.
    g_menu_pad = 1;
    g_replay_mode = 1;
    g_menu_page = 22;
    g_menu_file_select.step = 0;
    g_menu_box_alpha = 64;  // the simulation page's cursor bar
    g_menu_box_fade_state = 1;
    page_frame();
    EXPECT_EQ(g_menu_alpha, 64) << "the help box starts its fade-in from 64";
    EXPECT_EQ(g_menu_fade_state, 1);
    EXPECT_EQ(g_menu_box_alpha, 0) << "no cursor bar over the list";
    EXPECT_EQ(g_menu_box_fade_state, 0) << "nor one fading in";
    EXPECT_EQ(g_replay_mode, 0) << "the list's opening clears the replay mode";
    EXPECT_EQ(g_replay_slots_from_disc, 1);
    EXPECT_EQ(g_replay_slots_pad, 1);
    EXPECT_STREQ(menu_replay_page_help(22), super_replay_help()) << "always shown";
    // The page keeps its own step beside the list's state: step 0 opens the list, and step 2 is
    // reached once the list takes input.
    for (int i = 0; i < 10 && g_replay_slots_state != REPLAY_SLOTS_SELECTING; ++i) page_frame();
    ASSERT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING);
    EXPECT_EQ(g_menu_file_select.step, 2);
    EXPECT_EQ(g_menu_alpha, 64) << "and again from 64 once the list takes the cursor";
    // One row down is the replaced demo 1, whose input is filled with 0x66; that byte is checked
    // at the end to show which replay was loaded.
    page_frame(0, down);
    ASSERT_EQ(g_replay_slots_cursor, 1);
    // The disc load prints its progress; the capture keeps it out of the test output.
    testing::internal::CaptureStdout();
    page_frame(circle);
    for (int i = 0; i < 100 && g_menu_replay_chosen == 0; ++i) page_frame();
    testing::internal::GetCapturedStdout();
    // Choosing a replay sets mode 2, playback, and leaves the menu by the simulation's exit with
    // page 0. Step 3 remains in the file select record.
    EXPECT_EQ(g_menu_replay_chosen, 1);
    EXPECT_EQ(g_replay_mode, 2);
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_SIMULATION_RUN);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_file_select.step, 3);
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_INPUT], 0x66);

    // Back from the playback: the disc list opens again in its input step.
    menu_replay_pages_reopen();
    EXPECT_EQ(g_menu_page, 22);
    EXPECT_EQ(g_menu_file_select.step, 2);
    EXPECT_EQ(g_replay_slots_state, REPLAY_SLOTS_OPENING);
    EXPECT_EQ(g_replay_slots_from_disc, 1);
    EXPECT_EQ(g_replay_mode, 0);
}

TEST_F(ReplayPages, CrossLeavesTheListForTheSimulationPageOnItsRow) {
    for (const int page : {11, 22}) {
        SCOPED_TRACE(page);
        g_menu_page = static_cast<std::uint8_t>(page);
        g_menu_file_select.step = 0;
        page_frame();
        if (page == 11) {
            EXPECT_EQ(menu_replay_page_help(11), nullptr) << "hidden while the list opens and scans";
        }
        // The card page may need many more frames than the disc page to finish its scan, hence the
        // higher limit.
        for (int i = 0; i < 400 && g_replay_slots_state != REPLAY_SLOTS_SELECTING; ++i) page_frame();
        ASSERT_EQ(g_replay_slots_state, REPLAY_SLOTS_SELECTING);
        EXPECT_STREQ(menu_replay_page_help(page), page == 11 ? g_menu_replay_help[0] : super_replay_help());
        page_frame(cross);
        // The page changes after the list has faded out, not in the frame of the press.
        for (int i = 0; i < 100 && g_menu_page == page; ++i) page_frame();
        EXPECT_EQ(g_menu_page, 7);
        EXPECT_EQ(g_menu_simulation.step, 0);
        // The simulation page's cursor returns to the entry the list was opened from: row 3 for
        // page 11 and row 4 for page 22.
        EXPECT_EQ(g_menu_simulation.row, page == 11 ? 3 : 4);
        EXPECT_EQ(g_menu_file_select.alpha, 0);
    }
}

}  // namespace replay_slots_test_cases
}  // namespace card_test
