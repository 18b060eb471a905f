/*
 * Runs memory card operations one frame at a time and records what a frame drew and played. The
 * suite setup boots the game once; for a test, SetUp opens a fresh card folder, samples the
 * commands of four sounds and hooks the text observer. frame() is the centre: texts arrive through
 * observe() in `current`, the recorder's commands are matched to the samples, and both go into
 * `trace`, which runs_at() and sounds() read back. The looping helpers are built on frame(). The
 * game keeps its state in globals that outlive a test, so TearDown resets them for the next one.
 */
#pragma once
// The card screens on the game booted from the test disc, with the card storage on a temporary
// folder: a frame runs one call of an operation driver with the buttons newly pressed that
// frame, then waits until a card request queued in it has been performed, so that runs repeat
// frame for frame. Every frame's card texts (with their x) and sounds are kept as its trace.

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/card_local.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace card_test {

// Shift-JIS (as the game holds its texts) to UTF-8 and back.
inline std::string utf8(const std::string& sjis) {
    // The buffer has room for four UTF-8 bytes per Shift-JIS byte, more than the conversion can
    // need. iconv counts out_left down as it writes, so subtracting what is left cuts the string
    // to the bytes written.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out(sjis.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(sjis.data());
    std::size_t in_left = sjis.size(), out_left = out.size();
    char* at = out.data();
    iconv(cd, &in, &in_left, &at, &out_left);
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}
inline std::string sjis(const std::string& text) {
    // Two bytes per input byte are enough here: a CP932 character takes at most two, and its UTF-8
    // form at least one.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size(), out_left = out.size();
    char* at = out.data();
    iconv(cd, &in, &in_left, &at, &out_left);
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

struct Frame {
    std::vector<std::string> texts;   // "x:text" in UTF-8, in drawing order
    std::vector<std::string> sounds;  // "confirm", "countdown", "extend", "error"
    bool has(const std::string& text) const {
        // The cut is at the first colon, the one after x, so a text with a colon of its own, like
        // the free-space message's "空き容量:40KB", is still compared whole.
        for (const std::string& t : texts) {
            if (t.substr(t.find(':') + 1) == text) return true;
        }
        return false;
    }
    bool has_at(int x, const std::string& text) const {
        for (const std::string& t : texts) {
            if (t == std::to_string(x) + ":" + text) return true;
        }
        return false;
    }
};

// Where observe() puts its texts. It returns a reference to the static pointer so that SetUp can
// aim it at the running test's `current` and TearDown can set it back to null.
inline std::vector<std::string>*& observed() {
    static std::vector<std::string>* texts = nullptr;
    return texts;
}
inline void observe(const char* text, int x) {
    // Texts drawn while no test is listening are dropped.
    if (observed()) observed()->push_back(std::to_string(x) + ":" + utf8(text));
}


class CardTest : public testing::Test {
protected:
    // The disc is built and the game booted once for all the tests of a suite.
    static void SetUpTestSuite() {
        // On the heap and not a member, because the mounted disc image lies in this folder and has
        // to last for the whole suite.
        disc_folder() = new TempFolder;
        const std::string disc = disc_folder()->file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        pc_mode_stop_reset();
        pc_field_clock_install(&suite_clock());
        pc_field_pacing_reset();
        // Swallows what the boot prints. The capture is ended before booted is asserted, so a
        // failed boot does not leave it open for a later capture.
        testing::internal::CaptureStdout();
        game_boot_begin();
        bool booted = false;
        // Gives the boot at most 100 frames. sceCdSync(0) blocks until the disc command in
        // progress has ended, so the next frame does not depend on how fast the host reads.
        for (int i = 0; i < 100 && !booted; ++i) {
            booted = game_boot_frame();
            sceCdSync(0);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(booted);
        task_reset_all();
    }
    // The disc is unmounted before its folder is deleted, since the image file is in it. The
    // pointer goes back to null, which SetUp checks for.
    static void TearDownTestSuite() {
        pc_mc_close_storage();
        task_reset_all();
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
        delete disc_folder();
        disc_folder() = nullptr;
    }
    static TempFolder*& disc_folder() {
        static TempFolder* folder = nullptr;
        return folder;
    }
    static ManualClock& suite_clock() {
        static ManualClock clock;
        return clock;
    }

    void SetUp() override {
        ASSERT_NE(disc_folder(), nullptr);
        // The card of these tests: a folder of their own.
        pc_mc_close_storage();
        ASSERT_TRUE(pc_mc_open_storage((folder.path() / "cards").string().c_str()));
        std::filesystem::create_directories(card());
        // Plays the four sounds once with the recorder on and keeps the commands they send.
        // frame() names a sound by comparing with these samples, so no command values are written
        // down here. The "error" sound is sfx_explosion_air_small.
        for (auto [name, call] : {std::pair{"confirm", &sfx_confirm}, std::pair{"countdown", &sfx_countdown},
                                  std::pair{"extend", &sfx_extend}, std::pair{"error", &sfx_explosion_air_small}}) {
            recorder.install();
            call();
            sound_names.push_back({name, recorder.take()});
        }
        recorder.install();
        observed() = &current;
        mc_text_observer_install(observe);
        g_mc_operation_done = 0;
    }
    void TearDown() override {
        // The observer comes off before its target is cleared, and both before `current` is
        // destroyed with the fixture.
        mc_text_observer_install(nullptr);
        observed() = nullptr;
        SoundCommandRecorder::uninstall();
        pc_mc_set_faults(nullptr);
        pc_mc_set_free_space_query(nullptr);
        pc_mc_close_storage();
        // Back to the names of the ordinary edition.
        for (int file = 0; file < MC_FILES; ++file) {
            g_mc_dir_names[file] = kept_dirs[file];
            g_mc_dir_patterns[file] = kept_patterns[file];
            g_mc_file_paths[file] = kept_paths[file];
        }
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        // The game is not booted again between tests, so an operation left halfway, a loaded file
        // flag or a changed setting would carry over into the next test.
        g_mc_operation_phase = MC_PHASE_BEGIN;
        g_mc_operation_done = 0;
        g_mc_frame_visible = 0;
        g_setting_autosave = 0;
        g_memcard_watch_step = 0;
        replay_slot_infos_clear();
        std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
        std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
        rankings_set_defaults();
        settings_reset();
        mc_state_reset();
        g_mc_task_step = 0;
        g_mc_message_alpha = 0;
        g_mc_replay_list_loaded = 0;
        g_mc_replay_autosave = 0;
        g_autosave_step = 0;
    }

    std::filesystem::path card() const { return folder.path() / "cards" / "card1"; }

    // One frame: the driver with `pressed` newly pressed on the merged pads.
    Frame frame(const std::function<void()>& driver, std::uint32_t pressed = 0) {
        current.clear();
        // Set for the length of the driver call and then zeroed, so that one press is seen in
        // exactly one frame.
        g_pad_trigger[2] = pressed;
        driver();
        g_pad_trigger[2] = 0;
        pc_mc_wait_performed();
        Frame f{current, {}};
        for (const SoundCommand& command : recorder.take()) {
            // A sound is recognised by the first command of its sample alone, so one that sends
            // several commands is named once per playing. A sample that recorded nothing matches
            // nothing.
            for (const auto& [name, commands] : sound_names) {
                if (!commands.empty() && commands.front() == command) f.sounds.push_back(name);
            }
        }
        trace.push_back(f);
        return f;
    }
    void frames(const std::function<void()>& driver, int n) {
        for (int i = 0; i < n; ++i) frame(driver);
    }
    // Frames until `shown` is drawn (that frame included); false after `limit` frames.
    bool until_shown(const std::function<void()>& driver, const std::string& shown, int limit = 600) {
        // On success the frame that showed the text is trace.back(), which the tests use to check
        // its position.
        for (int i = 0; i < limit; ++i) {
            if (frame(driver).has(shown)) return true;
        }
        return false;
    }
    // Frames until the operation has ended; the number of frames, or -1.
    int until_done(const std::function<void()>& driver, int limit = 1000) {
        // Counts from 1, so a result above 0 means the operation ended. Tests that start another
        // operation zero g_mc_operation_done first, as a flag still set could end this loop at its
        // first frame.
        for (int i = 1; i <= limit; ++i) {
            frame(driver);
            if (g_mc_operation_done != 0) return i;
        }
        return -1;
    }
    // The card texts at x over the trace, consecutive repeats folded into "text xN".
    std::vector<std::string> runs_at(int x) const {
        // Frames with nothing at x are skipped and do not break a run: A, nothing, A gives "A x2".
        // If one frame has two texts at x, the later one counts.
        std::vector<std::string> runs;
        std::string last;
        int count = 0;
        const auto flush = [&] {
            if (count > 0) runs.push_back(count == 1 ? last : last + " x" + std::to_string(count));
        };
        for (const Frame& f : trace) {
            std::string here;
            for (const std::string& t : f.texts) {
                // A test for the start of the string. The colon belongs to the prefix, so x 24
                // does not match "248:".
                if (t.rfind(std::to_string(x) + ":", 0) == 0) here = t.substr(t.find(':') + 1);
            }
            if (here.empty()) continue;
            if (here == last) {
                ++count;
            } else {
                flush();
                last = here;
                count = 1;
            }
        }
        // The last run has no different text after it to close it.
        flush();
        return runs;
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> all;
        for (const Frame& f : trace) all.insert(all.end(), f.sounds.begin(), f.sounds.end());
        return all;
    }

    TempFolder folder;
    SoundCommandRecorder recorder;
    std::vector<std::pair<std::string, std::vector<SoundCommand>>> sound_names;
    std::vector<std::string> current;
    std::vector<Frame> trace;
    // Filled when the fixture object is built, before SetUp and the test body can change the
    // names. The eleven entries are written out by hand: with a larger MC_FILES the rest would be
    // null, and TearDown would put those nulls into the game's tables.
    const char* kept_dirs[MC_FILES] = {g_mc_dir_names[0], g_mc_dir_names[1], g_mc_dir_names[2], g_mc_dir_names[3],
                                       g_mc_dir_names[4], g_mc_dir_names[5], g_mc_dir_names[6], g_mc_dir_names[7],
                                       g_mc_dir_names[8], g_mc_dir_names[9], g_mc_dir_names[10]};
    const char* kept_patterns[MC_FILES] = {g_mc_dir_patterns[0], g_mc_dir_patterns[1], g_mc_dir_patterns[2],
                                           g_mc_dir_patterns[3], g_mc_dir_patterns[4], g_mc_dir_patterns[5],
                                           g_mc_dir_patterns[6], g_mc_dir_patterns[7], g_mc_dir_patterns[8],
                                           g_mc_dir_patterns[9], g_mc_dir_patterns[10]};
    const char* kept_paths[MC_FILES] = {g_mc_file_paths[0], g_mc_file_paths[1], g_mc_file_paths[2],
                                        g_mc_file_paths[3], g_mc_file_paths[4], g_mc_file_paths[5],
                                        g_mc_file_paths[6], g_mc_file_paths[7], g_mc_file_paths[8],
                                        g_mc_file_paths[9], g_mc_file_paths[10]};
};

// The drivers as the callers call them.
inline const std::function<void()> save_game = [] { mc_save_update(0); };
inline const std::function<void()> load_game = [] { mc_load_update(0); };
inline const std::function<void()> autoload = [] { mc_autoload_update(); };
// Despite its name this is called in every frame of the check, not once at its start.
inline const std::function<void()> startup = [] { mc_startup_load_begin(); };

inline constexpr std::uint32_t circle = pad_button_circle, left = pad_button_left, right = pad_button_right;

}  // namespace card_test
