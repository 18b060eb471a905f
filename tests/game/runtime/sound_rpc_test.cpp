// The sound command layer against a recording sound driver: the commands each entry point sends,
// the music slots' state over starts, stops, fades and the pause menu, and the debug lines.
#include "game/runtime/sound_rpc.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/players.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace sound_rpc_test_cases {

using Commands = std::vector<SoundCommand>;

// The same 16-bit value sits in the upper and the lower half. 0x7FFF is 32767, which
// volume_command gives for 100 percent, and 0x3FFF is 16383, which it gives for 50 (50 * 32767 /
// 100, rounded down).
constexpr std::int32_t full = 0x7FFF7FFF;
constexpr std::int32_t half = 0x3FFF3FFF;

// The volume factor 1 command for a volume in percent.
SoundCommand volume_command(std::int32_t track, std::int32_t percent) {
    // Integer division rounds down, so 58 percent becomes 1900486 / 100 = 19004 (0x4A3C) and the
    // argument is 0x4A3C4A3C. Expected values must round this way to match the commands exactly.
    const std::int32_t v = percent * 32767 / 100;
    return {0x80 + track, percent == 0 ? 0 : (v << 16) | v, 0, 0};
}

// Gives each test a closed pair of music slots, a known file table and an empty command list. The
// order in SetUp matters: the recorder has to be installed before sound_init, because the init
// already sends commands.
class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // A demo flag left set would silence both music and effects, so it is cleared before
        // anything is played.
        g_attract_demo = 0;
        g_bgm_alternate_set = 0;
        g_pause_lock_timer = 0;
        g_music_started = 0;
        g_se_volume = 0;
        g_se_priority = 0;
        // Both numbers differ for each entry, so the 0x160 command of a start tells which entry
        // was chosen: entry 13 gives 0x10D00 and 513.
        for (std::size_t e = 0; e < BGM_FILE_COUNT; ++e)
            g_bgm_files[e] = {static_cast<std::uint32_t>(0x10000 + 0x100 * e), static_cast<std::uint32_t>(500 + e)};
        recorder.install();
        sound_init();
        // Drops the five commands of the init so that a test sees its own commands alone.
        recorder.take();
    }
    void TearDown() override {
        // The recorder member outlives TearDown. Its destructor then finds no installed recorder
        // and does nothing.
        SoundCommandRecorder::uninstall();
        g_attract_demo = 0;
        g_bgm_alternate_set = 0;
    }
    // The commands of one music start of entry e on a closed track.
    static Commands start_commands(std::int32_t e, bool once) {
        // The order is part of what is checked. The argument of 0x80C0 is 2 for a piece played
        // once and 0 for a repeating one. The last two commands are sent after 0x160 has
        // succeeded, so a failed start ends with the fifth. When the track is still open, the
        // commands that close it come between the first and the second.
        return {{0x100, 1, 0, 0},
                {0x200, 0, 0, 0},
                {0x8000, 0x30000, 0, 0},
                {0x80C0, once ? 2 : 0, 0, 0},
                {0x160, static_cast<std::int32_t>(0x10000 + 0x100 * e), static_cast<std::int32_t>(500 + e), 0},
                {0x80, full, 0, 0},
                {0x140, 0, 0, 0}};
    }
    // A started piece resumed by the frame's start check: slot 0 open and playing at 100%.
    void start_and_resume() {
        // A start alone leaves the slot closed. Status 0 lets the next sound_update send the
        // resume, and the default resume answer of 0 lets it succeed, which opens the slot.
        music_play_bgm2();
        recorder.status = 0;
        sound_update();
        // The recorder does not work out from the commands whether a track runs, so the test has
        // to say so. Without this, a stop or fade would get "not running" from its 0x80B0 query.
        recorder.running[0] = true;
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // the commands still in the list.
        ASSERT_EQ(g_bgm_fade_state[0].closed, 0);
        recorder.take();
    }
    // Runs frames of sound_update, collecting the volume commands' percent-encoded arguments.
    Commands frames(int count) {
        // The result holds all commands since the last take, including the 0x530 that starts each
        // update, so call take first if earlier commands must not show up.
        for (int k = 0; k < count; ++k) sound_update();
        return recorder.take();
    }

    // googletest builds a new fixture for each test, so the command list and the preset answers
    // start from their defaults.
    SoundCommandRecorder recorder;
};

TEST_F(SoundLayer, InitClosesBothSlotsAndSetsTheBootVolumes) {
    // Slot 1 gets a fade and a pending resume first, so that the checks below prove a reset and
    // not just untouched fields.
    g_bgm_fade_state[1].mode = 3;
    g_bgm_fade_state[1].resume_pending = 1;
    sound_init();
    // Both tracks get half volume on the 0xA0 and the 0x80 codes. A later music start raises 0x80
    // to full and leaves 0xA0 alone.
    const Commands want{{0x540, 0, 0, 0}, {0xA0, half, 0, 0}, {0xA1, half, 0, 0}, {0x80, half, 0, 0}, {0x81, half, 0, 0}};
    EXPECT_EQ(recorder.take(), want);
    for (const MusicFadeSlot& slot : g_bgm_fade_state) {
        EXPECT_EQ(slot.closed, 1);
        EXPECT_EQ(slot.paused, 1);
        EXPECT_EQ(slot.mode, 0);
        EXPECT_EQ(slot.resume_pending, 0);
    }
}

TEST_F(SoundLayer, MusicEntryPointsStartTheirEntryOnceOrRepeating) {
    struct Case {
        void (*entry_point)();
        std::int32_t entry;
        bool once;
    };
    // The entry is the number in the name less one. Entries 9 and 11 are the two that repeat.
    const Case cases[] = {{music_play_bgm1, 0, true},   {music_play_bgm2, 1, true},   {music_play_bgm3, 2, true},
                          {music_play_bgm4, 3, true},   {music_play_bgm5, 4, true},   {music_play_bgm6, 5, true},
                          {music_play_bgm7, 6, true},   {music_play_bgm8, 7, true},   {music_play_bgm9, 8, true},
                          {music_play_bgm10, 9, false}, {music_play_bgm11, 10, true}, {music_play_bgm12, 11, false},
                          {music_play_bgm13, 12, true}};
    // The alternate set lies 13 entries further on: music_play_bgm1 moves from entry 0 to 13 and
    // music_play_bgm13 from 12 to 25.
    for (int alternate = 0; alternate < 2; ++alternate) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "entry " << c.entry << " alternate " << alternate);
            // Each case starts from closed slots, since start_commands describes a start without
            // the commands that close an open track.
            sound_init();
            recorder.take();
            g_bgm_alternate_set = static_cast<std::uint8_t>(alternate);
            // Cleared so that the 70 checked below comes from this start and not from the case
            // before.
            g_pause_lock_timer = 0;
            testing::internal::CaptureStdout();
            c.entry_point();
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "stereo \n");
            EXPECT_EQ(recorder.take(), start_commands(c.entry + 13 * alternate, c.once));
            EXPECT_EQ(g_music_started, 1);
            EXPECT_EQ(g_pause_lock_timer, 70);
            EXPECT_EQ(g_bgm_fade_state[0].volume, 100);
            EXPECT_EQ(g_bgm_fade_state[0].saved_volume, 100);
            EXPECT_EQ(g_bgm_fade_state[0].closed, 1) << "open only once resumed";
        }
    }
    // music_play takes any entry and either flag.
    sound_init();
    recorder.take();
    testing::internal::CaptureStdout();
    // Entry 25 is expected as given, with no 13 added, although the loop last stored 1 in
    // g_bgm_alternate_set. The loop started the same entry as a piece played once; here it
    // repeats, so the flag does not depend on the entry.
    music_play(25, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorder.take(), start_commands(25, false));
}

TEST_F(SoundLayer, TheAttractDemoStartsNoMusic) {
    // The demo blocks the named entry points and music_play alike. With g_music_started still 0
    // there is also nothing for a later frame to resume.
    g_attract_demo = 1;
    music_play_bgm1();
    music_play_bgm12();
    music_play(3, true);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(g_music_started, 0);
}

TEST_F(SoundLayer, AStartOverPlayingMusicStopsTheTrackFirst) {
    start_and_resume();
    // A fade in progress is set up by hand to show that a new start cancels it.
    g_bgm_fade_state[0].mode = 3;
    testing::internal::CaptureStdout();
    music_play_bgm12();
    testing::internal::GetCapturedStdout();
    // After the status query come the three commands stream_close sends for a playing track. The
    // new start follows from its second command on, because the query is already in this list.
    Commands want{{0x100, 1, 0, 0}, {0x110, 0, 0, 0}, {0x30, 0, 0, 0}, {0x10, 0, 0, 0}};
    const Commands rest = start_commands(11, false);
    want.insert(want.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(recorder.take(), want);
    EXPECT_EQ(g_bgm_fade_state[0].mode, 0);
    // The slot counts as closed again, since the new piece has been started but not yet resumed.
    EXPECT_EQ(g_bgm_fade_state[0].closed, 1);
    EXPECT_EQ(g_bgm_fade_state[0].paused, 1);

    // A paused open track is stopped without another pause.
    start_and_resume();
    // With paused set, 0x110 is left out and 0x30 follows the status query directly.
    g_bgm_fade_state[0].paused = 1;
    testing::internal::CaptureStdout();
    music_play_bgm1();
    testing::internal::GetCapturedStdout();
    const Commands got = recorder.take();
    // Stops the test before the indexing below could read past the end of a shorter list.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[1], (SoundCommand{0x30, 0, 0, 0}));
    EXPECT_EQ(got[2], (SoundCommand{0x10, 0, 0, 0}));
}

TEST_F(SoundLayer, AFailedStartLeavesNothingToResume) {
    // The recorder gives this as the answer to 0x160, the fifth command of the start.
    recorder.start_result = -1;
    testing::internal::CaptureStdout();
    music_play_bgm3();
    testing::internal::GetCapturedStdout();
    Commands want = start_commands(2, true);
    want.resize(5);  // no volume, no 0x140
    EXPECT_EQ(recorder.take(), want);
    EXPECT_EQ(g_music_started, 0);
    sound_update();
    // With g_music_started at 0 the frame sends its 0x530 and does not even query the track's
    // status.
    EXPECT_EQ(recorder.take(), (Commands{{0x530, 0, 0, 0}}));
}

TEST_F(SoundLayer, TheFrameResumesTheTrackOnceDataIsQueued) {
    testing::internal::CaptureStdout();
    music_play_bgm1();
    testing::internal::GetCapturedStdout();
    recorder.take();
    // The status decides what the frame does with a started piece: 1 keeps it waiting, 0 makes it
    // send the resume, and -1 gives the piece up.
    recorder.status = 1;
    sound_update();
    EXPECT_EQ(recorder.take(), (Commands{{0x530, 0, 0, 0}, {0x100, 0, 0, 0}})) << "nothing queued yet";
    EXPECT_EQ(g_music_started, 1);
    recorder.status = 0;
    recorder.resume_result = -1;
    sound_update();
    EXPECT_EQ(recorder.take(), (Commands{{0x530, 0, 0, 0}, {0x100, 0, 0, 0}, {0x150, 0, 0, 0}}));
    EXPECT_EQ(g_music_started, 1) << "a failed resume is tried again";
    recorder.resume_result = 0;
    // Called directly, the check sends the same commands as within sound_update, without the 0x530
    // in front.
    music_start_when_ready();
    EXPECT_EQ(recorder.take(), (Commands{{0x100, 0, 0, 0}, {0x150, 0, 0, 0}}));
    EXPECT_EQ(g_music_started, 0);
    EXPECT_EQ(g_bgm_fade_state[0].closed, 0);
    EXPECT_EQ(g_bgm_fade_state[0].paused, 0);

    // A track in error ends the wait; the slot stays closed.
    sound_init();
    testing::internal::CaptureStdout();
    music_play_bgm1();
    testing::internal::GetCapturedStdout();
    recorder.take();
    // No resume is sent for this status, and clearing g_music_started ends the queries, so a
    // broken track is not asked again.
    recorder.status = -1;
    sound_update();
    EXPECT_EQ(recorder.take(), (Commands{{0x530, 0, 0, 0}, {0x100, 0, 0, 0}}));
    EXPECT_EQ(g_music_started, 0);
    EXPECT_EQ(g_bgm_fade_state[0].closed, 1);
}

TEST_F(SoundLayer, StopAndFadeOutBeforeTheResumeLeaveTheNewMusicAlone) {
    testing::internal::CaptureStdout();
    music_play_bgm1();
    testing::internal::GetCapturedStdout();
    recorder.take();
    // The stop asks whether the track runs, gets no, and sends no pause. The pause lock is set to
    // 255 all the same.
    music_stop();
    EXPECT_EQ(recorder.take(), (Commands{{0x80B0, 0, 0, 0}})) << "not running yet";
    EXPECT_EQ(g_pause_lock_timer, 255);
    // Cleared so that the next 255 can be credited to music_fade_out.
    g_pause_lock_timer = 0;
    // Unlike the stop, the fade-out sends not even the 0x80B0 query, so a closed slot is turned
    // away before the track is asked.
    music_fade_out();
    EXPECT_TRUE(recorder.take().empty()) << "the slot is still closed";
    EXPECT_EQ(g_pause_lock_timer, 255);
    EXPECT_EQ(g_bgm_fade_state[0].mode, 0);
    // Both tracks are queried and the effects stopped with 0x520, but no fade starts and no 0x60
    // goes out, as nothing runs.
    streams_pause();
    EXPECT_EQ(recorder.take(), (Commands{{0x80B0, 0, 0, 0}, {0x80B1, 0, 0, 0}, {0x520, 0, 0, 0}}));
    recorder.status = 0;
    // The piece started before the stop, the fade-out and the pause is still waiting, and it
    // resumes as soon as the status allows.
    sound_update();
    EXPECT_EQ(recorder.take(), (Commands{{0x530, 0, 0, 0}, {0x100, 0, 0, 0}, {0x150, 0, 0, 0}}));
    EXPECT_EQ(g_bgm_fade_state[0].paused, 0);
}

TEST_F(SoundLayer, MusicStopPausesARunningTrack) {
    start_and_resume();
    // Mode 2 is a fade-out towards a stop; the stop has to clear it, or later frames would go on
    // stepping the volume.
    g_bgm_fade_state[0].mode = 2;
    music_stop();
    EXPECT_EQ(recorder.take(), (Commands{{0x80B0, 0, 0, 0}, {0x60, 0, 0, 0}}));
    EXPECT_EQ(g_bgm_fade_state[0].paused, 1);
    EXPECT_EQ(g_bgm_fade_state[0].mode, 0);
}

TEST_F(SoundLayer, AFadeOutStepsTheVolumeFor120FramesThenPauses) {
    start_and_resume();
    music_fade_out();
    EXPECT_EQ(recorder.take(), (Commands{{0x80B0, 0, 0, 0}}));
    const MusicFadeSlot& slot = g_bgm_fade_state[0];
    EXPECT_EQ(slot.mode, 2);
    EXPECT_EQ(slot.frames, 120);
    // The accumulator counts hundredths of a percent, so 100 percent is 10000 and the step is 83
    // after rounding down.
    EXPECT_EQ(slot.step, 10000 / 120);
    EXPECT_EQ(slot.saved_volume, 100);

    Commands want;
    // Follows the slot's accumulator frame by frame: 9917 after the first frame, sent as 99
    // percent, and 10000 - 119 * 83 = 123 after frame 119, sent as 1 percent.
    std::int32_t accumulator = 10000;
    for (int k = 1; k < 120; ++k) {
        accumulator -= 10000 / 120;
        want.push_back({0x530, 0, 0, 0});
        want.push_back(volume_command(0, std::max(accumulator / 100, 0)));
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(frames(119), want) << "one volume command a frame";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    // Frame 120 sends no volume. It ends the fade by asking whether the track runs and pausing it,
    // and sets the volume to 0 itself, as the rounded steps add up to 9960 and would leave 40.
    EXPECT_EQ(frames(1), (Commands{{0x530, 0, 0, 0}, {0x80B0, 0, 0, 0}, {0x60, 0, 0, 0}}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bgm fade end vol[0]\nbgm stop\n");
    EXPECT_EQ(slot.volume, 0);
    EXPECT_EQ(slot.mode, 0);
    EXPECT_EQ(slot.paused, 1);
    EXPECT_EQ(frames(1), (Commands{{0x530, 0, 0, 0}})) << "the fade is over";

    // A second fade-out finds the slot paused and only sets the pause lock.
    g_pause_lock_timer = 0;
    // A paused slot is passed over before any query, much like a closed one.
    music_fade_out();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(g_pause_lock_timer, 255);
}

TEST_F(SoundLayer, APauseDuringAFadeOutToAStopPausesAtOnceAndStaysPaused) {
    start_and_resume();
    music_fade_out();
    frames(10);
    recorder.take();
    testing::internal::CaptureStdout();
    // A slot already fading towards a stop gets no 30-frame pause fade. It is paused at once with
    // 0x60, after the queries and the 0x520, and its mode is cleared.
    streams_pause();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "--pause on--\n");
    EXPECT_EQ(recorder.take(), (Commands{{0x80B0, 0, 0, 0}, {0x80B1, 0, 0, 0}, {0x520, 0, 0, 0}, {0x60, 0, 0, 0}}));
    EXPECT_EQ(g_bgm_fade_state[0].paused, 1);
    EXPECT_EQ(g_bgm_fade_state[0].mode, 0);
    testing::internal::CaptureStdout();
    // The slot was stopped rather than held for a resume, so leaving the pause menu does not bring
    // the fading music back.
    streams_resume();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(recorder.take().empty()) << "nothing to resume";
}

TEST_F(SoundLayer, APauseFadesDownIn30FramesAndTheResumeFadesBackUp) {
    start_and_resume();
    // A volume other than 100 shows that the pause remembers the current level and returns to it.
    g_bgm_fade_state[0].volume = 60;
    testing::internal::CaptureStdout();
    streams_pause();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "--pause on--\n");
    EXPECT_EQ(recorder.take(), (Commands{{0x80B0, 0, 0, 0}, {0x80B1, 0, 0, 0}, {0x520, 0, 0, 0}}));
    const MusicFadeSlot& slot = g_bgm_fade_state[0];
    EXPECT_EQ(slot.mode, 4);
    EXPECT_EQ(slot.resume_pending, 1);
    EXPECT_EQ(slot.saved_volume, 60);
    // 60 percent is 6000 in the accumulator, so each of the 30 frames takes off 200, or 2 percent.
    EXPECT_EQ(slot.step, 6000 / 30);
    Commands got = frames(29);
    // Two commands a frame, 0x530 and a volume, over 29 frames. The size is checked first because
    // got is indexed below.
    ASSERT_EQ(got.size(), 58u);
    EXPECT_EQ(got[1], volume_command(0, 58));
    testing::internal::CaptureStdout();
    // The end of a pause fade sends 0x60 without the 0x80B0 query and without the "bgm stop" line
    // that ends a fade to a stop.
    EXPECT_EQ(frames(1), (Commands{{0x530, 0, 0, 0}, {0x60, 0, 0, 0}}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bgm fade end vol[0]\n");
    EXPECT_EQ(slot.paused, 0) << "a fade to a pause leaves the slot playing";

    testing::internal::CaptureStdout();
    streams_resume();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "--pause off--\n");
    // Here the fade-down had finished and the track was paused, so the resume has to send commands
    // before the volume can rise again.
    EXPECT_EQ(recorder.take(), (Commands{{0xE0, 0, 0, 0}, {0x50, 0, 0, 0}}));
    EXPECT_EQ(slot.mode, 3);
    EXPECT_EQ(slot.target, 60);
    EXPECT_EQ(slot.step, 6000 / 30);
    got = frames(29);
    // The fade-in starts from 0 and adds 2 percent a frame: 2 after the first frame, 58 after the
    // 29th, and the target of 60 on the 30th.
    EXPECT_EQ(got[1], volume_command(0, 2));
    EXPECT_EQ(got.back(), volume_command(0, 58));
    testing::internal::CaptureStdout();
    EXPECT_EQ(frames(1), (Commands{{0x530, 0, 0, 0}, volume_command(0, 60)})) << "the fade-in's end sends its volume";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bgm fade end vol[60]\n");
    EXPECT_EQ(slot.mode, 0);
}

TEST_F(SoundLayer, APauseDuringAFadeInFadesDownFromItsTargetAndBackToIt) {
    start_and_resume();
    g_bgm_fade_state[0].volume = 20;
    g_bgm_fade_state[0].saved_volume = 80;
    stream_fade_in(0);
    // The way from 20 to 80 percent is 6000 hundredths, so the step is 200. The five frames that
    // follow bring the volume to 30 percent.
    EXPECT_EQ(g_bgm_fade_state[0].step, 6000 / 30);
    frames(5);
    testing::internal::CaptureStdout();
    streams_pause();
    testing::internal::GetCapturedStdout();
    const MusicFadeSlot& slot = g_bgm_fade_state[0];
    EXPECT_EQ(slot.saved_volume, 80) << "the fade-in's target";
    // The fade-down begins at the target of 80, not at the 30 percent reached so far. Saving the
    // 30 instead would make the music come back too quiet.
    EXPECT_EQ(slot.accumulator, 8000);
    frames(10);
    // Resumed while still fading down: no resume command, the fade turns round.
    testing::internal::CaptureStdout();
    streams_resume();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(slot.mode, 3);
    EXPECT_EQ(slot.target, 80);
    // A fade-in lasts 30 frames, so by now it has ended at its target whatever level it turned
    // round at.
    frames(30);
    EXPECT_EQ(slot.volume, 80);
    EXPECT_EQ(slot.mode, 0);
}

TEST_F(SoundLayer, StreamsStopPausesWhatRunsAndMarksBothSlots) {
    start_and_resume();
    recorder.running[1] = true;
    // Slot 1 gets a fade as well, to show that the stop clears both slots and not just the one
    // that plays music.
    g_bgm_fade_state[1].mode = 3;
    streams_stop();
    // Both queries come first, then the effects stop, then the two pauses. The pauses follow the
    // recorder's running answers.
    EXPECT_EQ(recorder.take(),
              (Commands{{0x80B0, 0, 0, 0}, {0x80B1, 0, 0, 0}, {0x520, 0, 0, 0}, {0x60, 0, 0, 0}, {0x61, 0, 0, 0}}));
    for (const MusicFadeSlot& slot : g_bgm_fade_state) {
        EXPECT_EQ(slot.paused, 1);
        EXPECT_EQ(slot.mode, 0);
    }
}

TEST_F(SoundLayer, TrackPrimitives) {
    start_and_resume();
    // 0x110 is sent because the slot is not marked paused; a paused slot goes straight to 0x30 and
    // 0x10, as slot 1 shows below with its own codes, one higher.
    stream_close(0);
    EXPECT_EQ(recorder.take(), (Commands{{0x110, 0, 0, 0}, {0x30, 0, 0, 0}, {0x10, 0, 0, 0}}));
    stream_close(0);
    EXPECT_TRUE(recorder.take().empty()) << "already closed";
    g_bgm_fade_state[1].closed = 0;
    g_bgm_fade_state[1].paused = 1;
    stream_close(1);
    EXPECT_EQ(recorder.take(), (Commands{{0x31, 0, 0, 0}, {0x11, 0, 0, 0}}));

    recorder.running[1] = true;
    stream_stop(1);
    EXPECT_EQ(recorder.take(), (Commands{{0x80B1, 0, 0, 0}, {0x61, 0, 0, 0}}));

    g_bgm_fade_state[1] = MusicFadeSlot{};
    // The accumulator starts at 100 and not at 0 for a silent slot, and 100 / 120 rounds down to a
    // step of 0.
    stream_fade_out(1);
    EXPECT_EQ(recorder.take(), (Commands{{0x80B1, 0, 0, 0}}));
    EXPECT_EQ(g_bgm_fade_state[1].mode, 2);
    EXPECT_EQ(g_bgm_fade_state[1].accumulator, 100) << "from silence";
    EXPECT_EQ(g_bgm_fade_state[1].step, 0) << "100 / 120";

    g_bgm_fade_state[1] = MusicFadeSlot{};
    g_bgm_fade_state[1].volume = 90;
    g_bgm_fade_state[1].mode = 3;
    // Sets up the 30-frame fade and saves the volume but leaves mode untouched, so the caller has
    // to choose the mode.
    stream_fade_out_for_pause(1);
    EXPECT_EQ(g_bgm_fade_state[1].mode, 3) << "no mode of its own";
    EXPECT_EQ(g_bgm_fade_state[1].frames, 30);
    EXPECT_EQ(g_bgm_fade_state[1].step, 9000 / 30);
    EXPECT_EQ(g_bgm_fade_state[1].saved_volume, 90);

    g_bgm_fade_state[1].volume = 40;
    g_bgm_fade_state[1].saved_volume = 40;
    // With volume and target equal the distance would be 0, but it is taken as 100, which gives a
    // step of 3.
    stream_fade_in(1);
    EXPECT_EQ(g_bgm_fade_state[1].step, 100 / 30) << "already there";
    // Covers stream_fade_out_for_pause as well: both calls change the slot's fields and send
    // nothing by themselves.
    EXPECT_TRUE(recorder.take().empty());
}

// ---- Effects ----

struct EffectCase {
    const char* name;
    void (*entry_point)();
    Commands commands;
    // The values the entry point leaves in g_se_volume and g_se_priority. The volume in the
    // commands is 30 lower, for example 255 stored and 225 sent.
    std::int32_t volume, channel;
};

SoundCommand play(std::int32_t id, std::int32_t volume) { return {0x500, id, volume, 0}; }
// The channel travels with the command here. A plain 0x500 play carries none, even though its
// entry point stores one.
SoundCommand on_channel(std::int32_t id, std::int32_t volume, std::int32_t channel) {
    return {0x580, id, volume, channel};
}

// The preprocessor does not treat braces as grouping, so a list of several commands must be
// wrapped in parentheses or its commas would split it into extra macro arguments. #fn supplies the
// name for the failure trace.
#define EFFECT(fn, commands, volume, channel) {#fn, fn, commands, volume, channel}
const std::vector<EffectCase>& effect_cases() {
    // Built once on first use and shared by the normal and the attract demo test, so a changed
    // effect needs a single edit.
    static const std::vector<EffectCase> cases{
        EFFECT(sfx_menu_denied, {on_channel(7, 63, 10)}, 93, 10),
        EFFECT(sfx_menu_confirm, {play(34, 225)}, 255, 6),
        EFFECT(sfx_menu_tick, {play(19, 98)}, 128, 6),
        EFFECT(sfx_menu_move, {play(54, 118)}, 148, 6),
        EFFECT(sfx_explosion_air_small, {on_channel(5, 150, 0)}, 180, 0),
        EFFECT(sfx_explosion_air_medium, {on_channel(3, 128, 0)}, 158, 0),
        EFFECT(sfx_explosion_air_large, {on_channel(0, 98, 0)}, 128, 0),
        EFFECT(sfx_explosion_ground_small, {on_channel(14, 108, 0)}, 138, 0),
        EFFECT(sfx_explosion_ground_medium, {on_channel(11, 98, 0)}, 128, 0),
        EFFECT(sfx_explosion_ground_large, {play(8, 138)}, 168, 0),
        EFFECT(sfx_explosion_extra_0, {play(41, 138)}, 168, 0),
        EFFECT(sfx_explosion_extra_1, {play(42, 138)}, 168, 0),
        EFFECT(sfx_explosion_extra_2, {play(37, 98)}, 128, 0),
        EFFECT(sfx_explosion_extra_3, {play(38, 98)}, 128, 0),
        EFFECT(sfx_explosion_extra_4, {play(39, 98)}, 128, 0),
        EFFECT(sfx_explosion_extra_5, {play(40, 98)}, 128, 0),
        EFFECT(sfx_explosion_boss, (Commands{play(41, 138), play(42, 138), play(41, 138)}), 168, 0),
        EFFECT(sfx_player_explosion, {play(22, 148)}, 178, 1),
        EFFECT(sfx_shot_a, {play(7, 63)}, 93, 2),
        EFFECT(sfx_shot_b, {play(16, 63)}, 93, 2),
        EFFECT(sfx_shot_hyper, {play(21, 63)}, 93, 2),
        EFFECT(sfx_p1_laser_a_start, {on_channel(0x81, 98, 3)}, 128, 3),
        EFFECT(sfx_p1_laser_b_start, {on_channel(0x89, 98, 3)}, 128, 3),
        EFFECT(sfx_p1_laser_hyper_start, {on_channel(0x91, 200, 3)}, 230, 3),
        EFFECT(sfx_p2_laser_a_start, {on_channel(0x81, 98, 4)}, 128, 4),
        EFFECT(sfx_p2_laser_b_start, {on_channel(0x89, 98, 4)}, 128, 4),
        EFFECT(sfx_p2_laser_hyper_start, {on_channel(0x91, 220, 4)}, 250, 4),
        EFFECT(sfx_laser_bomb_a, {play(2, 198)}, 228, 5),
        EFFECT(sfx_laser_bomb_b, {play(10, 198)}, 228, 5),
        EFFECT(sfx_spread_bomb_a, {play(4, 225)}, 255, 5),
        EFFECT(sfx_spread_bomb_b, (Commands{play(13, 225), play(13, 225), play(13, 225)}), 255, 5),
        EFFECT(sfx_coin, {play(18, 225)}, 255, 6),
        EFFECT(sfx_item_pickup, {play(15, 198)}, 228, 7),
        EFFECT(sfx_score_item_pickup, {on_channel(6, 225, 7)}, 255, 7),
        EFFECT(sfx_score_item_pickup_2, {play(6, 225)}, 255, 7),
        EFFECT(sfx_bee_pickup, {play(33, 225)}, 255, 7),
        EFFECT(sfx_hyper_pickup, {play(47, 225)}, 255, 7),
        EFFECT(sfx_extend, {play(46, 225)}, 255, 7),
        EFFECT(sfx_warning, {play(55, 98)}, 128, 8),
        EFFECT(sfx_countdown, {play(19, 98)}, 128, 6),
        EFFECT(sfx_bonus_count, {play(20, 98)}, 128, 6),
        EFFECT(sfx_confirm, {play(34, 225)}, 255, 6),
        EFFECT(sfx_cursor_move, {play(54, 118)}, 148, 6),
        EFFECT(sfx_enemy_fire_2, {play(52, 98)}, 128, 9),
        EFFECT(sfx_enemy_fire_3, {play(53, 98)}, 128, 9),
        EFFECT(sfx_heli_start, {on_channel(0xAC, 225, 10)}, 255, 10),
        EFFECT(sfx_shockwave, (Commands{play(45, 225), play(45, 225), play(45, 225)}), 255, 10),
        EFFECT(sfx_charge_begin, {play(48, 180)}, 210, 10),
        EFFECT(sfx_charge_loop_start, {on_channel(0xB1, 98, 10)}, 128, 10),
        EFFECT(sfx_beam_fire, {play(35, 225)}, 255, 10),
        EFFECT(sfx_beam_loop_start, {on_channel(0xA4, 225, 10)}, 255, 10),
        EFFECT(sfx_misc_0, {play(43, 98)}, 128, 10),
        EFFECT(sfx_misc_1, {play(51, 98)}, 128, 10),
        EFFECT(sfx_misc_2, {play(12, 98)}, 128, 10),
        EFFECT(sfx_misc_3, {play(50, 98)}, 128, 10),
        EFFECT(voice_power_up, {play(27, 225)}, 255, 11),
        EFFECT(voice_bomb, {play(28, 225)}, 255, 11),
        EFFECT(voice_continue, {play(29, 225)}, 255, 11),
        EFFECT(voice_game_over, {play(30, 225)}, 255, 11),
        EFFECT(voice_warning, {play(23, 225)}, 255, 11),
        EFFECT(voice_hyper, {play(24, 225)}, 255, 11),
        EFFECT(voice_select, {play(25, 225)}, 255, 11),
        EFFECT(voice_ok, {play(26, 225)}, 255, 11),
        EFFECT(voice_bye, {play(31, 225)}, 255, 11),
        EFFECT(voice_logo, {play(32, 225)}, 255, 11),
    };
    return cases;
}
#undef EFFECT

TEST_F(SoundLayer, EveryEffectEntryPointStoresItsVolumeAndChannelAndPlays) {
    for (const EffectCase& c : effect_cases()) {
        SCOPED_TRACE(c.name);
        // No effect in the table stores -1, so a call that failed to store its volume or channel
        // would be noticed.
        g_se_volume = -1;
        g_se_priority = -1;
        c.entry_point();
        EXPECT_EQ(recorder.take(), c.commands);
        EXPECT_EQ(g_se_volume, c.volume);
        EXPECT_EQ(g_se_priority, c.channel);
    }
}

TEST_F(SoundLayer, TheAttractDemoStoresButPlaysNoEffect) {
    g_attract_demo = 1;
    for (const EffectCase& c : effect_cases()) {
        SCOPED_TRACE(c.name);
        // The stored volume and channel change even though no command goes out, so they do not
        // prove that a sound was played.
        c.entry_point();
        EXPECT_TRUE(recorder.take().empty());
        EXPECT_EQ(g_se_volume, c.volume);
        EXPECT_EQ(g_se_priority, c.channel);
    }
    // The boss explosion's slowdown is not an effect: it holds in the demo too.
    g_slowdown_timer = 0;
    // The loop above has already run this effect, so the timer is cleared first and the 60 has to
    // come from this call.
    sfx_explosion_boss();
    EXPECT_EQ(g_slowdown_timer, 60);
}

TEST_F(SoundLayer, EnemyFireZeroAndOnePlayAndStoreNothing) {
    // Values other than 0 make an unwanted store visible.
    g_se_volume = 17;
    g_se_priority = 5;
    sfx_enemy_fire_0();
    sfx_enemy_fire_1();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(g_se_volume, 17);
    EXPECT_EQ(g_se_priority, 5);
}

TEST_F(SoundLayer, EffectsStartVibrationsAfterTheirPlays) {
    // SetUp does not reset these globals, so they are saved here and put back at the end to keep
    // later tests unaffected.
    const std::uint8_t vib_enabled = g_pad_vib_enabled, replay_mode = g_replay_mode;
    const std::uint16_t player1 = g_player1[0], player2 = g_player2[0];
    g_pad_vib_enabled = 1;
    g_replay_mode = 0;
    // Setting the bit with |= keeps the rest of the word, and the saved copy restores it whole.
    g_player1[0] |= PLAYER_IN_PLAY;
    g_player2[0] |= PLAYER_IN_PLAY;
    struct Case {
        void (*entry_point)();
        std::uint16_t power1, timer1, power2, timer2;
    };
    // The boss explosion and the beam shake both pads, while a hyper laser shakes the pad of its
    // own player and leaves the other at 0.
    const Case cases[] = {{sfx_explosion_boss, 200, 80, 200, 80},
                          {sfx_p1_laser_hyper_start, 140, 1200, 0, 0},
                          {sfx_p2_laser_hyper_start, 0, 0, 140, 1200},
                          {sfx_beam_fire, 160, 300, 160, 300}};
    for (const Case& c : cases) {
        // Cleared for each case, or the values of the boss explosion would still stand in the pad
        // a laser must not touch.
        g_pad_vib_power_p1 = g_pad_vib_timer_p1 = g_pad_vib_power_p2 = g_pad_vib_timer_p2 = 0;
        c.entry_point();
        EXPECT_EQ(g_pad_vib_power_p1, c.power1);
        EXPECT_EQ(g_pad_vib_timer_p1, c.timer1);
        EXPECT_EQ(g_pad_vib_power_p2, c.power2);
        EXPECT_EQ(g_pad_vib_timer_p2, c.timer2);
    }
    g_player1[0] = player1;
    g_player2[0] = player2;
    g_pad_vib_enabled = vib_enabled;
    g_replay_mode = replay_mode;
}

TEST_F(SoundLayer, LoopStopsStopTheirChannelAlsoInTheAttractDemo) {
    struct Case {
        void (*entry_point)();
        std::int32_t channel;
    };
    const Case cases[] = {{sfx_heli_stop, 10},       {sfx_charge_loop_stop, 10}, {sfx_beam_loop_stop, 10},
                          {sfx_p1_laser_a_stop, 3},  {sfx_p1_laser_b_stop, 3},   {sfx_p2_laser_a_stop, 4},
                          {sfx_p2_laser_b_stop, 4},  {sfx_p1_laser_hyper_stop, 3}, {sfx_p2_laser_hyper_stop, 4}};
    // Stops go out in the demo too, unlike plays, so a loop that began before the demo can still
    // be ended.
    for (int demo = 0; demo < 2; ++demo) {
        g_attract_demo = static_cast<std::uint16_t>(demo);
        for (const Case& c : cases) {
            g_se_priority = -1;
            c.entry_point();
            EXPECT_EQ(recorder.take(), (Commands{{0x510, c.channel, 0, 0}}));
            EXPECT_EQ(g_se_priority, c.channel);
        }
    }
    g_attract_demo = 0;
    sound_stop_loops();
    // The helicopter, charge and beam loops share channel 10, so three commands cover all nine
    // stops above. The last channel stopped, 4, stays in g_se_priority.
    EXPECT_EQ(recorder.take(), (Commands{{0x510, 10, 0, 0}, {0x510, 3, 0, 0}, {0x510, 4, 0, 0}}));
    EXPECT_EQ(g_se_priority, 4);
}

TEST_F(SoundLayer, NumberedPlaysUseTheStoredVolumeAndChannel) {
    g_se_volume = 255;
    g_se_priority = 10;
    struct Case {
        std::int32_t n, id;
    };
    // The id is the number less one, but not below 0, so 1 and 0 both give 0. The six numbers 2,
    // 10, 18, 37, 45 and 50 also get 0x80 added: 2 gives 0x81, where 3 gives plain 2. These are
    // the ids the loop effects start with.
    const Case cases[] = {{1, 0}, {0, 0}, {2, 0x81}, {10, 0x89}, {18, 0x91}, {37, 0xA4}, {45, 0xAC}, {50, 0xB1},
                          {3, 2}, {56, 55}, {57, 56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        sfx_play(c.n);
        sfx_play_on_channel(c.n);
        EXPECT_EQ(recorder.take(), (Commands{play(c.id, 225), on_channel(c.id, 225, 10)}));
    }
    // 20 less 30 would be -10, which is raised to 0 before it is sent.
    g_se_volume = 20;
    sfx_play(1);
    EXPECT_EQ(recorder.take(), (Commands{play(0, 0)})) << "never below 0";
    // Takes its channel from g_se_priority, still 10 here, while the two calls after it send 0x520
    // with no channel.
    sfx_stop_channel();
    sfx_stop_all();
    sound_stop_effects();
    // Passes the code and both arguments through unchanged and fills the last one with 0;
    // sound_rpc_call3 passes all three.
    sound_rpc_call(0x8000, 1, 2);
    sound_rpc_call3(0x580, 1, 2, 3);
    EXPECT_EQ(recorder.take(), (Commands{{0x510, 10, 0, 0}, {0x520, 0, 0, 0}, {0x520, 0, 0, 0}, {0x8000, 1, 2, 0},
                                         {0x580, 1, 2, 3}}));
    // Numbered plays obey the demo flag just as the named effects do.
    g_attract_demo = 1;
    sfx_play(4);
    sfx_play_on_channel(4);
    EXPECT_TRUE(recorder.take().empty());
}

}  // namespace sound_rpc_test_cases
