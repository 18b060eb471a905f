// The music tracks and the sound driver's command entry on the virtual device: the worker's
// passes run by hand and the test listens to each track's stream itself, so nothing depends on
// the wall clock.
#include "platform/sound/bgm.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/disc/disc_image.hpp"
#include "platform/sound/sfx.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A music file whose every sample names its place: frame f of the file has left sample f and
// right sample f + 0x4000 (both taken modulo 0x4000 first), stored in the disc's block layout.
Bytes music_file(std::uint32_t bytes) {
    Bytes file(bytes);
    for (std::uint32_t at = 0; at + 2 <= bytes; at += 2) {
        // A block holds 512 bytes of left samples, then 512 of right, so 256 frames each. Byte
        // 1538 is in block 1 at offset 514, in the right half, which gives frame 256 + 1 = 257 and
        // the value 0x4101, low byte first.
        const std::uint32_t block = at / bgm_block_bytes;
        const std::uint32_t in_block = at % bgm_block_bytes;
        const bool right = in_block >= bgm_block_bytes / 2;
        const std::uint32_t frame = block * 256 + (in_block % (bgm_block_bytes / 2)) / 2;
        // The longest file here has 10240 frames, under 0x4000, so no sample value repeats within
        // a file and left can't be mistaken for right.
        const auto value = static_cast<std::uint16_t>((frame % 0x4000) + (right ? 0x4000 : 0));
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return file;
}

// The interleaved frames a listener hears from frame first on: left f, right f + 0x4000.
std::vector<std::int16_t> expected_frames(std::uint32_t first_frame, std::uint32_t frames, std::uint32_t file_frames) {
    std::vector<std::int16_t> samples;
    for (std::uint32_t k = 0; k < frames; ++k) {
        // The modulo lets one call describe a looped listen: with 768 file frames, frame 768 is
        // expected to sound like frame 0 again.
        const std::uint32_t f = (first_frame + k) % file_frames;
        samples.push_back(static_cast<std::int16_t>(f % 0x4000));
        samples.push_back(static_cast<std::int16_t>(f % 0x4000 + 0x4000));
    }
    return samples;
}

struct MusicFile {
    const char* name;
    std::uint32_t bytes;
};
// Tests name these files by index, and extents is filled in the same order, so a new entry belongs
// at the end.
constexpr MusicFile files[] = {
    {"BGM/SHORT.D2;1", 5000},   // plays 4096 bytes
    {"BGM/TINY.D2;1", 1000},    // under one block
    {"BGM/LOOP.D2;1", 3072},    // three blocks
    {"BGM/LONG.D2;1", 40960},   // several refills
    {"BGM/EIGHT.D2;1", 8192},   // one whole refill
};

// Each test gets its own image with the music files, and an open service whose worker moves only
// when pc_bgm_worker_pass is called. The reader opened here serves only to look up the extents
// that the start command needs.
class MusicTracks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        iso::Image image;
        for (const MusicFile& f : files) image.files.push_back({f.name, music_file(f.bytes)});
        disc = folder.file("music.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(image)));
        DiscImage* reader = disc_image_open(disc.c_str());
        ASSERT_NE(reader, nullptr);
        for (const MusicFile& f : files) {
            DiscExtent extent{};
            ASSERT_TRUE(disc_image_find(reader, f.name, &extent));
            extents.push_back(extent);
        }
        disc_image_close(reader);
        // The virtual device is chosen before the service opens and given up only after it has
        // closed.
        pc_bgm_use_virtual_device(true);
        ASSERT_TRUE(pc_bgm_open(disc.c_str())) << SDL_GetError();
    }
    // Runs even when SetUp stopped at a failed assertion. The hook outlives a single test, so it
    // is removed first; SDL's audio goes last because the service's streams depend on it.
    void TearDown() override {
        pc_bgm_set_read_hook(nullptr);
        pc_bgm_close();
        pc_bgm_use_virtual_device(false);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Sets the repeat mode first (0 loops, 2 plays once), then starts the file by size and sector.
    // The track number is the low digit of both codes. Only the start command's answer is
    // returned.
    int start(std::uint32_t track, std::size_t file, bool loop = false) {
        pc_sound_command(0x80C0 + static_cast<std::int32_t>(track), loop ? 0 : 2, 0, 0);
        return pc_sound_command(0x160 + static_cast<std::int32_t>(track), static_cast<std::int32_t>(extents[file].size),
                                static_cast<std::int32_t>(extents[file].sector), 0);
    }
    // Counts bytes, at 4 per stereo frame, so 4096 queued bytes are 1024 frames.
    static int queued(std::uint32_t track) { return SDL_GetAudioStreamQueued(pc_bgm_stream(track)); }
    // Takes bytes of interleaved 16-bit frames out of the track's stream, as a device would.
    static std::vector<std::int16_t> listen(std::uint32_t track, int bytes) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes) / 2);
        // SDL returns the bytes it really delivered, or -1 on failure. Shrinking the vector to
        // that makes a short read fail the comparison with expected_frames. The stream's gain is
        // already applied, so samples match the file only at gain 1.
        const int got = SDL_GetAudioStreamData(pc_bgm_stream(track), samples.data(), bytes);
        samples.resize(got > 0 ? static_cast<std::size_t>(got) / 2 : 0);
        return samples;
    }

    TempFolder folder;
    std::string disc;
    std::vector<DiscExtent> extents;
};

TEST_F(MusicTracks, TheStreamsCarryTheFileFormatUnchanged) {
    // The listening in these tests relies on the stream handing out the samples it was given.
    for (std::uint32_t t = 0; t < bgm_track_count; ++t) {
        SDL_AudioSpec in{}, out{};
        ASSERT_TRUE(SDL_GetAudioStreamFormat(pc_bgm_stream(t), &in, &out));
        EXPECT_EQ(in.format, SDL_AUDIO_S16LE);
        EXPECT_EQ(in.channels, 2);
        EXPECT_EQ(in.freq, 48000);
        // Equal specs on both sides rule out resampling and remixing, so byte counts going in and
        // coming out can be compared directly as well.
        EXPECT_EQ(out.format, in.format);
        EXPECT_EQ(out.channels, in.channels);
        EXPECT_EQ(out.freq, in.freq);
    }
}

TEST_F(MusicTracks, AStartFeedsTheTrackWholeBlocksDeinterleavedWhileItStaysSilent) {
    ASSERT_EQ(start(0, 0), 0);
    // Code 0x100 answers 1 when nothing is queued, 0 when data waits and -1 after a read error.
    EXPECT_EQ(pc_sound_command(0x100, 1, 0, 0), 1) << "nothing queued before the worker's first pass";
    EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0) << "a start leaves the track paused";
    pc_bgm_worker_pass();
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 0);
    EXPECT_EQ(queued(0), 4096) << "a 5000-byte file plays its four whole blocks";
    pc_bgm_virtual_play(4096);
    EXPECT_EQ(queued(0), 4096) << "a paused device takes nothing";
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 4096) << "a one-shot file is fed once";
    // Asks for twice what is queued, so the comparison also fails if the 904 bytes after the
    // fourth block were ever fed.
    EXPECT_EQ(listen(0, 8192), expected_frames(0, 1024, 1024));
    EXPECT_EQ(queued(1), 0) << "track 1 was never started";
}

TEST_F(MusicTracks, StartsThatCannotPlayFailAndLeaveTheTrackStopped) {
    struct Case {
        std::int32_t size, sector;
    };
    // The first two sizes are under one block of 1024 bytes, the second by a single byte; the last
    // two have a negative size and a negative sector.
    const Case cases[] = {{1000, static_cast<std::int32_t>(extents[1].sector)}, {1023, 100}, {-4096, 100},
                          {4096, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.sector);
        // A good file is started and fed first, so that the failing start has something to stop.
        ASSERT_EQ(start(0, 3), 0);
        pc_bgm_worker_pass();
        EXPECT_EQ(pc_sound_command(0x160, c.size, c.sector, 0), -1);
        EXPECT_EQ(queued(0), 0) << "the failed start stopped what played";
        pc_bgm_worker_pass();
        EXPECT_EQ(queued(0), 0);
        EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 1);
        EXPECT_EQ(pc_sound_command(0x150, 0, 0, 0), -1) << "nothing to resume";
    }
}

TEST_F(MusicTracks, ResumePauseAndTheRunningQuery) {
    EXPECT_EQ(pc_sound_command(0x50, 0, 0, 0), -1) << "no file set";
    ASSERT_EQ(start(1, 3), 0);
    // Both resume codes are tried, each with a different pause code: 0x51 with 0x61, then 0x151
    // with 0x111. The start above left the track paused with its file set, which is what resuming
    // needs.
    for (std::int32_t resume : {0x50, 0x150}) {
        EXPECT_EQ(pc_sound_command(resume + 1, 0, 0, 0), 0);
        EXPECT_EQ(pc_sound_command(0x80B1, 0, 0, 0), 0x1000);
        EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0) << "track 0 is another track";
        EXPECT_FALSE(pc_bgm_track_paused(1));
        EXPECT_EQ(pc_sound_command(resume == 0x50 ? 0x61 : 0x111, 0, 0, 0), 0);
        EXPECT_EQ(pc_sound_command(0x80B1, 0, 0, 0), 0);
        EXPECT_TRUE(pc_bgm_track_paused(1));
    }
    // A stop drops the queue and the file; a start needs a new start command.
    pc_bgm_worker_pass();
    EXPECT_GT(queued(1), 0);
    // Both stop codes must behave alike. The track is resumed before each stop, so the running
    // query has to fall from 0x1000 to 0 because of the stop itself.
    for (std::int32_t stop : {0x11, 0x31}) {
        ASSERT_EQ(start(1, 3), 0);
        pc_bgm_worker_pass();
        EXPECT_EQ(pc_sound_command(0x151, 0, 0, 0), 0);
        EXPECT_EQ(pc_sound_command(stop, 0, 0, 0), 0);
        EXPECT_EQ(queued(1), 0);
        EXPECT_EQ(pc_sound_command(0x80B1, 0, 0, 0), 0);
        EXPECT_EQ(pc_sound_command(0x101, 0, 0, 0), 1);
        EXPECT_EQ(pc_sound_command(0x151, 0, 0, 0), -1);
        // Another pass shows that the stop forgot the file too; if it had only emptied the queue,
        // this pass would fill it again.
        pc_bgm_worker_pass();
        EXPECT_EQ(queued(1), 0);
    }
}

TEST_F(MusicTracks, VolumeFactorsTakeTheLowFifteenBitsAndMultiply) {
    SDL_AudioStream* stream = pc_bgm_stream(0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(stream), 1.0f) << "both factors start at 1";
    // The low 15 bits of 0x3FFF3FFF are 0x3FFF = 16383. Factor 1 is divided by 32767, so this is
    // about half volume.
    EXPECT_EQ(pc_sound_command(0x80, 0x3FFF3FFF, 0, 0), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(stream), 16383.0f / 32767.0f);
    // Factor 2 is divided by 16383 instead, so 0x1FFF = 8191 is also about half, and the product
    // is about 0.25.
    EXPECT_EQ(pc_sound_command(0xA0, 0x1FFF, 0, 0), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(stream), 16383.0f / 32767.0f * 8191.0f / 16383.0f);
    EXPECT_EQ(pc_sound_command(0xA0, 0x3FFF3FFF, 0, 0), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(stream), 16383.0f / 32767.0f) << "0x3FFF is factor 2's full";
    EXPECT_EQ(pc_sound_command(0x80, 0x7FFF7FFF, 0, 0), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(stream), 1.0f);
    // 32767 / 16383 would be about 2, which shows the cap.
    EXPECT_EQ(pc_sound_command(0xA1, 0x7FFF, 0, 0), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(pc_bgm_stream(1)), 1.0f) << "factor 2 is capped at 1";
    // 0x10000 has none of its low 15 bits set, so the factor is 0 although the argument is not.
    EXPECT_EQ(pc_sound_command(0x81, 0x10000, 0, 0), 0);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(pc_bgm_stream(1)), 0.0f) << "only the low 15 bits count";
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(stream), 1.0f) << "track 0 untouched";
}

TEST_F(MusicTracks, ALoopingTrackWrapsToTheFileStartWithoutAGap) {
    ASSERT_EQ(start(0, 2, true), 0);
    pc_bgm_worker_pass();
    pc_bgm_worker_pass();
    pc_bgm_worker_pass();
    // The queue grows 0, 3072, 6144, 9216: each pass found less than 8192 bytes and added one full
    // run of the file.
    EXPECT_EQ(queued(0), 3 * 3072) << "refilled while under 8192 bytes";
    EXPECT_EQ(listen(0, 3 * 3072), expected_frames(0, 3 * 768, 768));
    // Repeat mode 2 turns the loop off: the track then ends after the file it is in.
    EXPECT_EQ(pc_sound_command(0x80C0, 2, 0, 0), 0);
    pc_bgm_worker_pass();
    // The reading position stands at the end of the file, because the wrap is made by the next
    // refill. With the loop off there is nothing left to read; turning it on again lets the same
    // track wrap and go on.
    EXPECT_EQ(queued(0), 0);
    EXPECT_EQ(pc_sound_command(0x80C0, 0, 0, 0), 0);
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 3072);
}

TEST_F(MusicTracks, ALongFileIsReadInSteps) {
    ASSERT_EQ(start(0, 3), 0);
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 8192);
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 8192) << "no refill until less than 8192 bytes are queued";
    // Taking a single frame leaves 8188 bytes, just under the refill limit, so the next pass adds
    // a whole 8192.
    EXPECT_EQ(listen(0, 4), expected_frames(0, 1, 10240));
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 8188 + 8192);
    std::vector<std::int16_t> heard = listen(0, 8188 + 8192);
    // 16380 bytes are 4095 frames, starting at frame 1 since frame 0 was taken above. The
    // comparison runs across the seam between the two refills.
    EXPECT_EQ(heard, expected_frames(1, 4095, 10240));
}

TEST_F(MusicTracks, AOneShotTrackStopsRunningOnlyAfterItsQueueIsHeard) {
    ASSERT_EQ(start(0, 4), 0);
    pc_bgm_worker_pass();
    ASSERT_EQ(pc_sound_command(0x150, 0, 0, 0), 0);
    pc_bgm_worker_pass();
    EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0x1000) << "data still queued";
    pc_bgm_virtual_play(8188);
    pc_bgm_worker_pass();
    EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0x1000) << "one frame still queued";
    EXPECT_EQ(queued(0), 4);
    pc_bgm_virtual_play(4);
    // Playing the last frame does not pause the track by itself; the next worker pass finds the
    // file read and the queue empty, and pauses it then.
    EXPECT_FALSE(pc_bgm_track_paused(0));
    pc_bgm_worker_pass();
    EXPECT_TRUE(pc_bgm_track_paused(0));
    EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0) << "played out";
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 1) << "still active, nothing queued";
    // Playing out differs from a stop, which drops the file and makes the resume code answer -1.
    EXPECT_EQ(pc_sound_command(0x150, 0, 0, 0), 0) << "still active: it can be resumed";
}

// The stale refill: a command that comes while the worker reads the disc with the mutex released.
std::int32_t hook_command_code;
// Arguments for the hooked command: size and sector when it is a start.
std::int32_t hook_a, hook_b;
// Sends the prepared command once, then clears the code, so later reads in the same test run
// undisturbed.
void command_during_read(std::uint32_t) {
    if (hook_command_code != 0) pc_sound_command(hook_command_code, hook_a, hook_b, 0);
    hook_command_code = 0;
}

TEST_F(MusicTracks, ARefillOvertakenByAStopOrStartIsThrownAway) {
    pc_bgm_set_read_hook(command_during_read);
    ASSERT_EQ(start(0, 3), 0);
    // The hook sends this stop in the middle of the pass below, after the worker has picked the
    // file to read.
    hook_command_code = 0x10;
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 0) << "the read of the stopped file never reaches the stream";
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 1);

    ASSERT_EQ(start(0, 3), 0);
    hook_command_code = 0x160;
    hook_a = static_cast<std::int32_t>(extents[2].size);
    hook_b = static_cast<std::int32_t>(extents[2].sector);
    pc_bgm_worker_pass();
    EXPECT_EQ(queued(0), 0) << "the old file's data was dropped";
    pc_bgm_worker_pass();
    // Both files begin with the same sample values, so the amount tells them apart: a refill from
    // the long file would have queued 8192 bytes.
    ASSERT_EQ(queued(0), 3072);
    // The new file plays from its start: its frames end at 767, where the long file goes on.
    const std::vector<std::int16_t> heard = listen(0, 3072);
    EXPECT_EQ(heard, expected_frames(0, 768, 768));
}

TEST_F(MusicTracks, AReadFailurePutsTheTrackInErrorUntilItIsStopped) {
    // A sector far past the image's end.
    ASSERT_EQ(pc_sound_command(0x160, 4096, 0x100000, 0), 0);
    pc_bgm_worker_pass();
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), -1);
    EXPECT_EQ(pc_sound_command(0x150, 0, 0, 0), -1);
    pc_bgm_worker_pass();
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), -1) << "no more feeding";
    // The stop clears the error, so the query goes from -1 back to 1, the answer of an idle track.
    EXPECT_EQ(pc_sound_command(0x30, 0, 0, 0), 0);
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 1);
}

TEST_F(MusicTracks, CodesOutsideTheTableAnswerMinusOne) {
    // 0x161 + 2 would start a track 3, but only tracks 0 and 1 exist.
    for (std::int32_t code : {0x20, 0x40, 0x21, 0x501, 0x90, 0x161 + 2, 0}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(pc_sound_command(code, 0, 0, 0), -1);
    }
    // These codes are accepted while the service is open; MusicClosed shows that three of them,
    // 0xE0, 0x200 and 0x8001, fail without it.
    for (std::int32_t code : {0xE0, 0x141, 0x200, 0x8001}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(pc_sound_command(code, 7, 7, 7), 0);
    }
}

TEST_F(MusicTracks, CaptureRecordsTheAudiblePosition) {
    ASSERT_EQ(start(0, 3), 0);
    pc_bgm_worker_pass();
    listen(0, 1000);
    ASSERT_EQ(pc_sound_command(0x80, 0x3FFF, 0, 0), 0);
    MusicTrackRecord records[2];
    // Filling the records with a non-zero pattern proves that capture writes the zero fields and
    // the reserved bytes itself.
    std::memset(records, 0xAB, sizeof records);
    ASSERT_TRUE(pc_bgm_capture(records));
    EXPECT_EQ(records[0].start, std::uint64_t{extents[3].sector} * 2048);
    EXPECT_EQ(records[0].length, 40960u);
    // 8192 bytes were read and 7192 are still queued, so the listener is at 8192 - 7192 = 1000.
    EXPECT_EQ(records[0].position, 1000u) << "what the listener has heard, not what was read";
    EXPECT_FLOAT_EQ(records[0].gain1, 16383.0f / 32767.0f);
    EXPECT_FLOAT_EQ(records[0].gain2, 1.0f);
    EXPECT_EQ(records[0].active, 1);
    EXPECT_EQ(records[0].running, 0);
    EXPECT_EQ(records[0].loop, 0);
    EXPECT_EQ(records[0].error, 0);
    EXPECT_EQ(std::memcmp(records[0].reserved, "\0\0\0\0", 4), 0);
    EXPECT_EQ(records[1].active, 0);
    EXPECT_EQ(records[1].position, 0u) << "an idle track records 0";
}

TEST_F(MusicTracks, CaptureOfALoopWhoseQueueReachesBackPastTheStartWraps) {
    ASSERT_EQ(start(0, 2, true), 0);
    pc_bgm_worker_pass();
    pc_bgm_worker_pass();
    listen(0, 1024);
    // Read: 6144 bytes (the file twice); position 3072 after the wrap; queued 5120.
    MusicTrackRecord records[2];
    ASSERT_TRUE(pc_bgm_capture(records));
    // 3072 - 5120 is -2048, which lies before the file's start; adding the length of 3072 gives
    // 1024.
    EXPECT_EQ(records[0].position, 1024u);
    // A one-shot track in the same state records 0.
    EXPECT_EQ(pc_sound_command(0x80C0, 2, 0, 0), 0);
    ASSERT_TRUE(pc_bgm_capture(records));
    // Without a loop there is no earlier run of the file to reach back into, so the negative
    // result becomes 0.
    EXPECT_EQ(records[0].position, 0u);
    EXPECT_EQ(pc_sound_command(0x80C0, 0, 0, 0), 0);
    listen(0, 2048 + 512);
    ASSERT_TRUE(pc_bgm_capture(records));
    // 2560 bytes remain queued, so 3072 - 2560 = 512 needs no wrap. In all 3584 bytes were heard,
    // one whole file and 512 more.
    EXPECT_EQ(records[0].position, 512u) << "the second time through the file";
}

TEST_F(MusicTracks, RestoreRefillsFromTheExactFrameAndResumes) {
    ASSERT_EQ(start(0, 3), 0);
    pc_bgm_worker_pass();
    MusicTrackRecord records[2]{};
    records[0].start = std::uint64_t{extents[3].sector} * 2048;
    records[0].length = 40960;
    // Seven frames into block 5, so a position that is not on a block boundary: frame 256 * 5 + 7
    // = 1287.
    records[0].position = 1024 * 5 + 4 * 7;
    records[0].gain1 = 0.5f;
    records[0].gain2 = 0.5f;
    records[0].active = 1;
    records[0].loop = 1;
    // The second track stays inactive, but its record is checked as well and carries valid gains.
    records[1].gain1 = records[1].gain2 = 1.0f;
    ASSERT_TRUE(pc_bgm_restore(records));
    EXPECT_EQ(queued(0), 0) << "what was queued belonged to the old state";
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(pc_bgm_stream(0)), 0.25f);
    // Listened to at full gain, so the samples come out unchanged.
    records[0].gain1 = records[0].gain2 = 1.0f;
    ASSERT_TRUE(pc_bgm_restore(records));
    pc_bgm_worker_pass();
    // Left and right lie in separate halves of a block, so the refill reads from the start of
    // block 5 and drops the 28 bytes before the wanted frame.
    EXPECT_EQ(queued(0), 8192 - 4 * 7);
    EXPECT_EQ(listen(0, 64), expected_frames(256 * 5 + 7, 16, 10240));

    // A running record resumes its device.
    records[0].running = 1;
    ASSERT_TRUE(pc_bgm_restore(records));
    EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0x1000);
    EXPECT_FALSE(pc_bgm_track_paused(0));
}

TEST_F(MusicTracks, RestoreRefusesABadRecordAndChangesNothing) {
    ASSERT_EQ(start(0, 3), 0);
    pc_bgm_worker_pass();
    MusicTrackRecord good{};
    good.start = 2048 * 20;
    good.length = 4096;
    good.position = 4;
    good.gain1 = good.gain2 = 1.0f;
    good.active = 1;
    struct Case {
        const char* what;
        // Spoils a fresh copy of the good record, so each case differs from an accepted record
        // only in what its name says.
        void (*spoil)(MusicTrackRecord&);
    };
    // Values are picked so that one check alone can catch them. UINT64_MAX - 2047 is a multiple of
    // 2048, but adding the length of 4096 wraps round to 2048. Position 4100 is on a frame but one
    // past the end, while 6 is inside the file but between frames.
    const Case cases[] = {
        {"active 2", [](MusicTrackRecord& r) { r.active = 2; }},
        {"loop 2", [](MusicTrackRecord& r) { r.loop = 2; }},
        {"error 2", [](MusicTrackRecord& r) { r.error = 2; }},
        {"running without active", [](MusicTrackRecord& r) { r.active = 0; r.running = 1; }},
        {"gain1 above 1", [](MusicTrackRecord& r) { r.gain1 = 1.01f; }},
        {"gain2 negative", [](MusicTrackRecord& r) { r.gain2 = -0.1f; }},
        {"gain NaN", [](MusicTrackRecord& r) { r.gain1 = std::nanf(""); }},
        {"start off a sector", [](MusicTrackRecord& r) { r.start += 1024; }},
        {"end overflows", [](MusicTrackRecord& r) { r.start = UINT64_MAX - 2047; }},
        {"length off a block", [](MusicTrackRecord& r) { r.length = 4000; }},
        {"active with no length", [](MusicTrackRecord& r) { r.length = 0; r.position = 0; }},
        {"position past length", [](MusicTrackRecord& r) { r.position = 4100; }},
        {"position off a frame", [](MusicTrackRecord& r) { r.position = 6; }},
    };
    for (const Case& c : cases) {
        // With the bad record second, record 0 is fine by itself, yet track 0 must keep its queue:
        // both records have to be checked before either is applied.
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE(testing::Message() << c.what << " in record " << which);
            MusicTrackRecord records[2] = {good, good};
            c.spoil(records[which]);
            EXPECT_FALSE(pc_bgm_restore(records));
            EXPECT_EQ(queued(0), 8192) << "track 0 untouched";
            EXPECT_EQ(pc_sound_command(0x101, 0, 0, 0), 1) << "track 1 untouched";
        }
    }
    MusicTrackRecord records[2] = {good, good};
    EXPECT_TRUE(pc_bgm_restore(records)) << "the good record itself is accepted";
}

// ---- Without the service ----

TEST(MusicClosed, MusicCodesFailWhileEffectCodesStillWork) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    TempFolder folder;
    const std::string disc = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    pc_bgm_close();  // harmless when never opened
    for (std::int32_t code : {0x10, 0x30, 0x160, 0x50, 0x150, 0x60, 0x110, 0x80, 0xA0, 0x100, 0x80B0, 0x80C0,
                              0xE0, 0x140, 0x200, 0x8000, 0x11, 0x8001}) {
        SCOPED_TRACE(code);
        // 4096 bytes at sector 0 would be an acceptable start, so for 0x160 the refusal comes from
        // the closed service and not from the arguments.
        EXPECT_EQ(pc_sound_command(code, 4096, 0, 0), -1);
    }
    MusicTrackRecord records[2]{};
    EXPECT_FALSE(pc_bgm_capture(records));
    EXPECT_FALSE(pc_bgm_restore(records));

    EXPECT_EQ(pc_sound_command(0x530, 0, 0, 0), 0);
    EXPECT_EQ(pc_sound_command(0x500, 3, 200, 0), -1) << "no sounds loaded";
    ASSERT_TRUE(pc_sfx_load(disc.c_str())) << SDL_GetError();
    EXPECT_EQ(pc_sound_command(0x500, 3, 200, 0), 0);
    EXPECT_EQ(pc_sound_command(0x580, 4, 200, 6), 0);
    EXPECT_EQ(pc_sound_command(0x500, 56, 200, 0), -1) << "no sound 56";
    EffectSnapshot snapshot{};
    ASSERT_TRUE(pc_sfx_capture(&snapshot));
    // A voice stores its sound number plus one and keeps 0 for a free voice: sound 3 reads back as
    // 4, and sound 4 as 5. The refused sound 56 took no voice.
    EXPECT_EQ(snapshot.voices[0].sound, 4u);
    EXPECT_EQ(snapshot.voices[0].volume, 200u);
    EXPECT_EQ(snapshot.voices[1].sound, 5u);
    EXPECT_EQ(snapshot.voices[1].channel, 6);
    // Stops by channel: only the voice on channel 6 is freed, and the one started on channel 0
    // plays on.
    EXPECT_EQ(pc_sound_command(0x510, 6, 0, 0), 0);
    ASSERT_TRUE(pc_sfx_capture(&snapshot));
    EXPECT_EQ(snapshot.voices[1].sound, 0u);
    EXPECT_EQ(snapshot.voices[0].sound, 4u);
    for (std::int32_t stop_all : {0x520, 0x540}) {
        // A sound is started in each round so that both stop-all codes have a voice to clear; they
        // must also put the cursor back to 0.
        EXPECT_EQ(pc_sound_command(0x500, 3, 200, 0), 0);
        EXPECT_EQ(pc_sound_command(stop_all, 0, 0, 0), 0);
        ASSERT_TRUE(pc_sfx_capture(&snapshot));
        EXPECT_EQ(snapshot.voices[0].sound, 0u);
        EXPECT_EQ(snapshot.cursor, 0u);
    }
    pc_sfx_shutdown();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(MusicOpen, OpensOnceAndNotWithoutAnImage) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    TempFolder folder;
    // Each refusal names its reason: the run stops with it.
    const std::string missing = folder.file("missing.iso");
    // Clearing SDL's error first makes sure the message compared below was set by this call.
    SDL_ClearError();
    EXPECT_FALSE(pc_bgm_open(missing.c_str()));
    EXPECT_EQ(std::string(SDL_GetError()), "Could not open the disc image " + missing + " for music");
    const std::string disc = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    // Unlike the fixture, this test does not ask for the virtual device.
    ASSERT_TRUE(pc_bgm_open(disc.c_str())) << SDL_GetError();
    SDL_ClearError();
    EXPECT_FALSE(pc_bgm_open(disc.c_str()));
    EXPECT_STREQ(SDL_GetError(), "The music service is already open");
    // An open but idle service answers 1 here, where a closed one answers -1.
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 1);
    MusicTrackRecord records[2]{};
    EXPECT_TRUE(pc_bgm_capture(records)) << "the worker runs";
    pc_bgm_close();
    // The second close finds nothing open and must do no harm.
    pc_bgm_close();
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), -1);
    ASSERT_TRUE(pc_bgm_open(disc.c_str())) << "closing really released the service";
    pc_bgm_close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
