// The effect banks as the module loads them, and the mixer rendered by hand against golden
// buffers: sounds made of hand-made ADPCM blocks whose samples are known exactly.
#include "platform/sound/sfx.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/sound/sound_virtual.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/adpcm_encoder.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::array<std::uint8_t, 28>;

// Filter 0, shift 0: each sample is its code (-8..7) times 4096, with no history.
Bytes block(std::uint8_t flags, const Codes& codes) {
    // Two header bytes and 14 data bytes make a 16-byte block; flags is stored as given, so the
    // caller marks the sound's end and its loop.
    Bytes b{0x00, flags};
    // Two codes share a byte, the earlier one in the low half: codes 1 and 2 become 0x21. A code
    // must stay within 0..15, or its high bits would spill into its neighbour or be cut off.
    for (std::size_t i = 0; i < 28; i += 2) b.push_back(static_cast<std::uint8_t>(codes[i] | codes[i + 1] << 4));
    return b;
}
Codes codes_of(std::uint8_t (*code)(std::size_t)) {
    Codes c{};
    for (std::size_t i = 0; i < 28; ++i) c[i] = code(i);
    return c;
}
// Blocks are joined in the order given, so a loop's start block has to come before its end block.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Codes 8 to 15 are the negative half of a 4-bit two's complement number: 7 gives 28672, 8 gives
// -32768 and 15 gives -4096.
float sample_value(std::uint8_t code) { return static_cast<float>((code & 8) ? code - 16 : code) * 4096.0f; }

// Sound 0: one-shot at 22050 Hz, codes 1 to 7 over and over.
std::uint8_t ramp_code(std::size_t i) { return static_cast<std::uint8_t>(i % 7 + 1); }
// Sound 1: at 88200 Hz, one block before a two-block loop, each block a pattern of its own.
std::uint8_t intro_code(std::size_t i) { return static_cast<std::uint8_t>(i % 8); }
std::uint8_t loop_a_code(std::size_t i) { return static_cast<std::uint8_t>(7 - i % 8); }
std::uint8_t loop_b_code(std::size_t i) { return static_cast<std::uint8_t>(8 + i % 8); }  // negative
// Sound 2: loud, one-shot at 44100 Hz. Sounds 3 and up: quiet, one block, one-shot.
std::uint8_t loud_code(std::size_t) { return 7; }
std::uint8_t quiet_code(std::size_t) { return 1; }

// The decoded form of sound 0, computed from the codes rather than by the module's decoder, so the
// expected values are independent of it.
std::vector<float> ramp_samples() {
    std::vector<float> s;
    for (std::size_t i = 0; i < 28; ++i) s.push_back(sample_value(ramp_code(i)));
    return s;
}
// 84 samples: the intro at 0..27, then the loop at 28..83. The tests' loop start of 28, loop end
// of 84 and loop length of 56 come from this layout.
std::vector<float> looped_samples() {
    std::vector<float> s;
    for (auto code : {intro_code, loop_a_code, loop_b_code})
        for (std::size_t i = 0; i < 28; ++i) s.push_back(sample_value(code(i)));
    return s;
}

Bytes hand_made_entry(std::size_t sound) {
    // Only the first three sounds have a shape of their own. Flag 0x01 ends a one-shot sound; in
    // sound 1, 0x04 marks the block where the loop starts and 0x03 the block that ends it and
    // jumps back.
    switch (sound) {
    case 0: return test_disc::vag_entry(block(0x01, codes_of(ramp_code)), 22050);
    case 1:
        return test_disc::vag_entry(
            concat({block(0x00, codes_of(intro_code)), block(0x04, codes_of(loop_a_code)),
                    block(0x03, codes_of(loop_b_code))}),
            88200);
    case 2: return test_disc::vag_entry(block(0x01, codes_of(loud_code)), 44100);
    default: return test_disc::vag_entry(block(0x01, codes_of(quiet_code)), 44100);
    }
}

// 8355840 is 255 * 32768, so full volume maps a sample of 32768 to 1.0: a sample of 4096 comes out
// as 0.125.
constexpr float full_gain = 255.0f / 8355840.0f;

// Writes a disc whose bank b holds counts[b - 1] entries taken in order from entries.
std::string write_bank_disc(const TempFolder& folder, const std::vector<Bytes>& entries,
                            const std::vector<std::size_t>& counts) {
    // The counts must not add up to more than entries holds, since the slices below are taken
    // without a check. Entries left over are simply not written.
    iso::Image image;
    std::size_t next = 0;
    for (std::size_t bank = 0; bank < counts.size(); ++bank) {
        std::vector<Bytes> bank_entries(entries.begin() + static_cast<std::ptrdiff_t>(next),
                                        entries.begin() + static_cast<std::ptrdiff_t>(next + counts[bank]));
        next += counts[bank];
        // Banks are numbered from 1 in the file names, and a shorter counts list leaves the later
        // bank files off the disc.
        image.files.push_back({"DATA/SE" + std::to_string(bank + 1) + ".VAG;1", test_disc::sound_bank(bank_entries)});
    }
    const std::string disc = folder.file("banks.iso");
    // A failed write gives an empty path and records no test failure here; it shows up in the
    // caller's load.
    if (!iso::save_file(disc, iso::build_image(image))) return {};
    return disc;
}

// Counts other than the default let the load tests build sets that are too small or too large.
std::vector<Bytes> hand_made_entries(std::size_t count = sfx_sound_count) {
    std::vector<Bytes> entries;
    for (std::size_t k = 0; k < count; ++k) entries.push_back(hand_made_entry(k));
    return entries;
}

// Seven banks of eight, 56 sounds in all, so sound n sits in bank n / 8 + 1.
const std::vector<std::size_t> full_counts{8, 8, 8, 8, 8, 8, 8};

std::vector<float> render(std::size_t frames) {
    // The fill value lies outside the mixer's clamped range, so a frame left unwritten cannot pass
    // for silence or for a real sample.
    std::vector<float> out(frames, -99.0f);
    EXPECT_TRUE(pc_sfx_render(out.data(), frames));
    return out;
}

void expect_frames(const std::vector<float>& got, const std::vector<float>& want) {
    // A size mismatch leaves this helper at once, which keeps the loop from reading past the
    // shorter buffer. The calling test itself goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << "frame " << k;
}

EffectSnapshot capture() {
    EffectSnapshot s{};
    EXPECT_TRUE(pc_sfx_capture(&s));
    return s;
}

// ---- Loading ----

class SoundBanks : public ::testing::Test {
protected:
    // The loaded banks belong to the module, not to the fixture, and a second load is refused
    // while they are there. Without this, one test's banks would make the next test's load fail.
    void TearDown() override { pc_sfx_shutdown(); }
    bool load(const std::vector<Bytes>& entries, const std::vector<std::size_t>& counts) {
        const std::string disc = write_bank_disc(folder, entries, counts);
        // Any message read after the load then comes from this load and not from an earlier case.
        SDL_ClearError();
        return pc_sfx_load(disc.c_str());
    }
    TempFolder folder;
};

TEST_F(SoundBanks, TheTestDiscLoadsWithItsLoopsWhereTheGameLoopsThem) {
    const std::string disc = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    ASSERT_TRUE(pc_sfx_load(disc.c_str())) << SDL_GetError();
    const std::array<std::uint32_t, 6> looped{1, 9, 17, 36, 44, 49};
    for (std::uint32_t n = 0; n < sfx_sound_count; ++n) {
        SCOPED_TRACE(n);
        // The loop bit is requested for every sound, so the voice's loop flag shows what the bank
        // data itself allows.
        ASSERT_TRUE(pc_sfx_play(n | sfx_id_loop_bit, 100));
        const bool loops = std::find(looped.begin(), looped.end(), n) != looped.end();
        EXPECT_EQ(capture().voices[0].loop, loops ? 1u : 0u);
        // This also puts the cursor back to 0, so the next sound lands in voice 0 again, where the
        // check looks.
        pc_sfx_stop_all();
    }
}

TEST_F(SoundBanks, LoadErrorsNameTheirCause) {
    std::vector<Bytes> damaged = hand_made_entries();
    // Index 17 is in the third group of eight, which spans 16..23.
    damaged[17][0] = 'X';  // bank 3's second entry loses its magic
    std::vector<Bytes> bad_rate = hand_made_entries();
    bad_rate[55][19] = 0;  // rate 0 in bank 7's last entry
    bad_rate[55][18] = 0;
    bad_rate[55][17] = 0;
    bad_rate[55][16] = 0;
    struct Case {
        const char* what;
        std::vector<Bytes> entries;
        std::vector<std::size_t> counts;
        const char* message;
    };
    // A shortage can only be told once all the banks are read, so it gets the message with the
    // count. An excess is blamed on the bank that goes past 56: with nine sounds in bank 7, or
    // with bank 6 already filling the set so that bank 7's single sound is one too many.
    const Case cases[] = {
        {"55 sounds", hand_made_entries(55), {8, 8, 8, 8, 8, 8, 7}, "Expected 56 sound effects, found 55"},
        {"damaged bank 3", damaged, full_counts, "Unable to decode sound bank DATA/SE3.VAG"},
        {"bad rate in bank 7", bad_rate, full_counts, "Unable to decode sound bank DATA/SE7.VAG"},
        {"57 sounds", hand_made_entries(57), {8, 8, 8, 8, 8, 8, 9}, "Unable to decode sound bank DATA/SE7.VAG"},
        {"56 sounds before bank 7", hand_made_entries(57), {8, 8, 8, 8, 8, 16, 1},
         "Unable to decode sound bank DATA/SE7.VAG"},
        {"no bank 5", hand_made_entries(32), {8, 8, 8, 8}, "Unable to decode sound bank DATA/SE5.VAG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.entries, c.counts));
        EXPECT_STREQ(SDL_GetError(), c.message);
        // A failure in a late bank must also drop the sounds of the banks decoded before it.
        EXPECT_FALSE(pc_sfx_play(0, 255)) << "nothing stays loaded";
        EXPECT_FALSE(pc_sfx_open_device());
        EXPECT_STREQ(SDL_GetError(), "Playback requires one loaded sound bank set");
    }
    // After all those failures a good set still loads.
    EXPECT_TRUE(load(hand_made_entries(), full_counts)) << SDL_GetError();
}

TEST_F(SoundBanks, AMissingDiscAndASecondLoadAreRefused) {
    EXPECT_FALSE(pc_sfx_load(folder.file("missing.iso").c_str()));
    EXPECT_STREQ(SDL_GetError(), "Unable to open the disc for sound banks");
    ASSERT_TRUE(load(hand_made_entries(), full_counts)) << SDL_GetError();
    // The same valid disc that load just wrote, so the refusal can only come from the banks
    // already being loaded.
    const std::string disc = folder.file("banks.iso");
    EXPECT_FALSE(pc_sfx_load(disc.c_str()));
    EXPECT_STREQ(SDL_GetError(), "Sound banks are already loaded");
    EXPECT_TRUE(pc_sfx_play(0, 255)) << "the first set stays";
    pc_sfx_shutdown();
    EXPECT_FALSE(pc_sfx_play(0, 255));
    EXPECT_TRUE(pc_sfx_load(disc.c_str())) << "shutdown frees the banks for a new load";
}

// ---- The mixer, rendered by hand ----

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string disc = write_bank_disc(folder, hand_made_entries(), full_counts);
        // A fatal failure here makes GoogleTest skip the test body, so the mixer tests do not run
        // without their sounds.
        ASSERT_TRUE(pc_sfx_load(disc.c_str())) << SDL_GetError();
    }
    void TearDown() override { pc_sfx_shutdown(); }
    TempFolder folder;
};

TEST_F(Mixer, AHalfRateSoundInterpolatesAndItsLastFrameUsesNoDifference) {
    ASSERT_TRUE(pc_sfx_play(0, 255));
    const std::vector<float> s = ramp_samples();
    std::vector<float> want;
    // At half the output rate each sample covers two frames, so 28 samples last 56 frames. Even
    // frames hit a sample exactly and odd ones fall half way to the next: frame 1 is (4096 + 8192)
    // / 2 = 6144, or 0.1875 after the gain.
    for (std::size_t k = 0; k < 56; ++k) {
        const std::size_t p = k / 2;
        // Frame 55 has no following sample to lean on, so it repeats sample 27 at 28672 instead of
        // fading towards zero or reading past the end.
        const float next = k % 2 == 0 || p + 1 >= s.size() ? s[p] : s[p + 1];
        want.push_back((k % 2 == 0 ? s[p] : (s[p] + next) / 2) * full_gain);
    }
    want.resize(70, 0.0f);  // freed at its end: silence after
    expect_frames(render(70), want);
    EXPECT_EQ(capture().voices[0].sound, 0u) << "the voice was freed";
}

TEST_F(Mixer, VolumeScalesAndIsClamped) {
    ASSERT_TRUE(pc_sfx_play(0, 128));
    // About 0.0627, since 128 of 255 is slightly more than half of the 0.125 at full volume.
    EXPECT_NEAR(render(1)[0], 4096.0f * 128 / 8355840.0f, 1e-7);
    pc_sfx_stop_all();
    ASSERT_TRUE(pc_sfx_play(0, 1000));
    EXPECT_EQ(capture().voices[0].volume, 255u);
    EXPECT_NEAR(render(1)[0], 4096.0f * full_gain, 1e-7);
    pc_sfx_stop_all();
    EXPECT_TRUE(pc_sfx_play(0, 0)) << "volume 0 succeeds";
    // Volume 0 is a success that takes up no voice, so callers need not treat it as an error.
    EXPECT_EQ(capture().voices[0].sound, 0u) << "and plays nothing";
}

TEST_F(Mixer, ALoopedVoiceWrapsIntoItsLoopAndPlaysOn) {
    ASSERT_TRUE(pc_sfx_play(1 | sfx_id_loop_bit, 255));
    const std::vector<float> s = looped_samples();
    std::vector<float> want;
    std::uint32_t position = 0;
    for (int k = 0; k < 120; ++k) {
        want.push_back(s[position] * full_gain);
        position += 2;  // 88200 Hz: two samples per output frame
        // The loop covers samples 28..83. Frame 41 plays sample 82, the step reaches 84, and the
        // position goes back to 28. The remainder keeps any overshoot, so 85 would become 29.
        if (position >= 84) position = 28 + (position - 84) % 56;
    }
    expect_frames(render(120), want);
    const EffectSnapshot snap = capture();
    // A voice stores its sound number plus one, because 0 marks a free voice: 2 here is sound 1.
    EXPECT_EQ(snap.voices[0].sound, 2u) << "still playing";
    EXPECT_EQ(snap.voices[0].position, position);

    // Without the loop bit the same sound plays once: 84 samples, 42 frames.
    pc_sfx_stop_all();
    ASSERT_TRUE(pc_sfx_play(1, 255));
    const std::vector<float> once = render(50);
    // Frame 41 is the last one, at sample 82. The next step reaches the length of 84, which frees
    // the voice.
    EXPECT_NEAR(once[41], s[82] * full_gain, 1e-6);
    EXPECT_EQ(once[42], 0.0f);
    EXPECT_EQ(capture().voices[0].sound, 0u);
}

TEST_F(Mixer, LoopWrapsAcrossTheLoopEndWithAFraction) {
    // Restored at the last loop sample half way: the next sample is the loop's start.
    EffectSnapshot snap{};
    // The fields are sound plus one, position, fraction in 44100ths of a sample, volume, channel
    // and loop flag. A fraction of 22050 is therefore half a sample.
    snap.voices[3] = {2, 83, 22050, 255, -1, 1};
    snap.cursor = 4;
    ASSERT_TRUE(pc_sfx_restore(&snap));
    const std::vector<float> s = looped_samples();
    const std::vector<float> got = render(2);
    // Sample 83 is -20480 and sample 28 is 28672, so the midpoint is 4096 and the output 0.125.
    // Taking sample 83 alone, as at the end of a one-shot, would give -0.625.
    EXPECT_NEAR(got[0], (s[83] + (s[28] - s[83]) / 2) * full_gain, 1e-6);
    // 83 + (22050 + 88200) / 44100 = 85 -> loop start + 1, fraction 22050.
    EXPECT_NEAR(got[1], (s[29] + (s[30] - s[29]) / 2) * full_gain, 1e-6);
}

TEST_F(Mixer, SixteenLoudVoicesAreClampedNotWrapped) {
    for (int v = 0; v < 16; ++v) ASSERT_TRUE(pc_sfx_play(2, 255));
    // Each voice adds 28672 / 32768 = 0.875, so the sum of 14.0 has to be held at 1.0. The sound
    // runs at the output rate, so its 28 samples fill all 28 frames.
    for (float f : render(28)) EXPECT_EQ(f, 1.0f);
}

TEST_F(Mixer, ChannelsPlayStopAndReplace) {
    ASSERT_TRUE(pc_sfx_play_on_channel(3, 200, 3));
    // The stop frees voice 0, yet the search begins at the cursor, now 1, so the new sound goes to
    // voice 1 and voice 0 stays empty.
    ASSERT_TRUE(pc_sfx_play_on_channel(4, 200, 3));  // replaces the first: a free voice comes next
    ASSERT_TRUE(pc_sfx_play(5, 200));
    ASSERT_TRUE(pc_sfx_play_on_channel(6, 200, -1));
    ASSERT_TRUE(pc_sfx_play_on_channel(7, 200, -1));  // -1 stops nothing
    EffectSnapshot snap = capture();
    EXPECT_EQ(snap.voices[0].sound, 0u) << "channel 3's first sound was replaced";
    EXPECT_EQ(snap.voices[1].sound, 5u);
    EXPECT_EQ(snap.voices[1].channel, 3);
    EXPECT_EQ(snap.voices[2].sound, 6u);
    EXPECT_EQ(snap.voices[2].channel, -1);
    EXPECT_EQ(snap.voices[3].channel, -1);
    EXPECT_EQ(snap.voices[4].sound, 8u);
    // Five plays have each moved the cursor on by one, even though one of their voices was stopped
    // along the way.
    EXPECT_EQ(snap.cursor, 5u);

    pc_sfx_stop_channel(-1);
    EXPECT_EQ(capture().voices[2].sound, 6u) << "a negative channel stops nothing";
    pc_sfx_stop_channel(3);
    snap = capture();
    EXPECT_EQ(snap.voices[1].sound, 0u);
    EXPECT_EQ(snap.voices[2].sound, 6u);

    // Channel replacement stops every voice of the channel, whatever it plays.
    ASSERT_TRUE(pc_sfx_play_on_channel(9, 50, 7));
    ASSERT_TRUE(pc_sfx_play_on_channel(10, 50, 7));
    ASSERT_TRUE(pc_sfx_play_on_channel(11, 50, 8));
    ASSERT_TRUE(pc_sfx_play_on_channel(1 | sfx_id_loop_bit, 50, 7));
    snap = capture();
    int channel7 = 0;
    // Voices with sound 0 are free and are left out whatever their channel field holds. Of the
    // three sounds started on channel 7 only the last remains; the one on channel 8 does not
    // count.
    for (const auto& voice : snap.voices) channel7 += voice.sound != 0 && voice.channel == 7;
    EXPECT_EQ(channel7, 1);

    pc_sfx_stop_all();
    snap = capture();
    for (const auto& voice : snap.voices) EXPECT_EQ(voice.sound, 0u);
    // Stopping everything also resets the cursor, which is why other tests can expect voice 0
    // after it.
    EXPECT_EQ(snap.cursor, 0u);
}

TEST_F(Mixer, TheSeventeenthPlayTakesTheVoiceAtTheCursor) {
    // Looped sounds do not end by themselves, so all sixteen voices stay busy, and volumes 1 to 16
    // tell them apart. After the sixteenth the cursor wraps from 15 to 0.
    for (std::uint32_t v = 0; v < 16; ++v) ASSERT_TRUE(pc_sfx_play(1 | sfx_id_loop_bit, v + 1));
    EXPECT_EQ(capture().cursor, 0u);
    ASSERT_TRUE(pc_sfx_play(3, 99));
    const EffectSnapshot snap = capture();
    // Voice 0 is taken over although it is still looping, while voice 1 keeps its volume of 2.
    EXPECT_EQ(snap.voices[0].sound, 4u);
    EXPECT_EQ(snap.voices[0].volume, 99u);
    EXPECT_EQ(snap.voices[0].loop, 0u);
    EXPECT_EQ(snap.voices[1].volume, 2u);
    EXPECT_EQ(snap.cursor, 1u);
}

TEST_F(Mixer, BadIdsPlayNothing) {
    // 56 is the first number past the set, with and without the loop bit. 256 and 0x103 would turn
    // into the valid sounds 0 and 3 if the id were cut to its low byte, so the whole id has to be
    // checked.
    for (std::uint32_t id : {56u, 127u, 0x80u | 56u, 256u, 0x100u | 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(pc_sfx_play(id, 255));
        EXPECT_FALSE(pc_sfx_play_on_channel(id, 255, 2));
    }
    EXPECT_TRUE(pc_sfx_play(0x80 | 0, 255)) << "the loop bit on a sound without a loop";
    // The request for a loop is dropped and the sound plays once.
    EXPECT_EQ(capture().voices[0].loop, 0u);
    EXPECT_TRUE(pc_sfx_play(0x80 | 55, 255));
}

TEST_F(Mixer, RenderRefusesWhatItCannotDo) {
    EXPECT_FALSE(pc_sfx_render(nullptr, 4));
    float one = 0;
    // At four bytes a frame this count is 2^64 bytes, which wraps to 0 in a 64-bit size, so the
    // refusal must come before any such multiplication is relied on.
    EXPECT_FALSE(pc_sfx_render(&one, 0x4000000000000000ull));
    EXPECT_TRUE(pc_sfx_render(&one, 0));
}

TEST_F(Mixer, CaptureAndRestoreContinueWhereTheVoicesWere) {
    ASSERT_TRUE(pc_sfx_play(0, 200));
    ASSERT_TRUE(pc_sfx_play_on_channel(1 | sfx_id_loop_bit, 150, 10));
    render(11);
    const EffectSnapshot saved = capture();
    // Eleven frames at half a sample each come to 5.5 samples: position 5 with a fraction of
    // 22050.
    EXPECT_EQ(saved.voices[0].position, 5u);
    EXPECT_EQ(saved.voices[0].fraction, 22050u);
    EXPECT_EQ(saved.voices[1].channel, 10);
    EXPECT_EQ(saved.voices[1].loop, 1u);
    EXPECT_EQ(saved.cursor, 2u);
    // These 40 frames keep sound 0 between its samples and take the looped voice from sample 22
    // past its loop end at 84, so the comparison covers both the fraction and a wrap.
    const std::vector<float> after = render(40);

    pc_sfx_stop_all();
    // A different state to start from, so the restore has to replace the voices rather than find
    // them as they were.
    ASSERT_TRUE(pc_sfx_play(5, 10));
    ASSERT_TRUE(pc_sfx_restore(&saved));
    expect_frames(render(40), after);
    const EffectSnapshot again = capture();
    // Rendering does not move the cursor; only its restored value is seen here.
    EXPECT_EQ(again.cursor, 2u);
}

TEST_F(Mixer, RestoreChecksEveryRecordBeforeChangingAnything) {
    ASSERT_TRUE(pc_sfx_play(4, 77));
    const EffectSnapshot before = capture();
    EffectSnapshot good{};
    // These values sit at or near the limits: fraction 44099, volumes 0 and 255, cursor 15, and
    // position 27 in a sound of 28 samples. Each case below pushes one field out of range.
    good.voices[5] = {2, 30, 100, 255, 3, 1};
    good.voices[6] = {1, 27, 44099, 0, -5, 0};
    good.cursor = 15;
    struct Case {
        const char* what;
        void (*spoil)(EffectSnapshot&);
    };
    const Case cases[] = {
        {"cursor 16", [](EffectSnapshot& s) { s.cursor = 16; }},
        {"sound 57", [](EffectSnapshot& s) { s.voices[6].sound = 57; }},
        {"volume 256", [](EffectSnapshot& s) { s.voices[6].volume = 256; }},
        {"loop 2", [](EffectSnapshot& s) { s.voices[5].loop = 2; }},
        {"fraction 44100", [](EffectSnapshot& s) { s.voices[6].fraction = 44100; }},
        {"position at length", [](EffectSnapshot& s) { s.voices[6].position = 28; }},
        {"position at loop end", [](EffectSnapshot& s) { s.voices[5].position = 84; }},
        {"looped voice of a sound without a loop", [](EffectSnapshot& s) { s.voices[6].loop = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectSnapshot bad = good;
        c.spoil(bad);
        // Where the fault is in voice 6, the record of voice 5 before it is still valid. A restore
        // that copied each record as it checked it would already have changed voice 5.
        EXPECT_FALSE(pc_sfx_restore(&bad));
        const EffectSnapshot now = capture();
        EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0) << "voices unchanged";
    }
    ASSERT_TRUE(pc_sfx_restore(&good));
    const EffectSnapshot now = capture();
    // An accepted snapshot comes back byte for byte, including volume 0 and channel -5, which are
    // not normalised on the way.
    EXPECT_EQ(std::memcmp(&now, &good, sizeof now), 0);
}

// ---- The device ----

class MixerDevice : public Mixer {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        Mixer::SetUp();
    }
    void TearDown() override {
        // The module has to let go of its device before the audio subsystem is shut down beneath
        // it.
        Mixer::TearDown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(MixerDevice, OpensOnceAndThenMixesOnlyThroughTheDevice) {
    ASSERT_TRUE(pc_sfx_open_device()) << SDL_GetError();
    EXPECT_FALSE(pc_sfx_open_device());
    // A second open fails with the same message as an open without banks, so the text does not
    // tell the two apart.
    EXPECT_STREQ(SDL_GetError(), "Playback requires one loaded sound bank set");
    float frame = 0;
    EXPECT_FALSE(pc_sfx_render(&frame, 1)) << "the device owns the mixing";
    // The game thread's changes go through the stream's lock while the device runs.
    ASSERT_TRUE(pc_sfx_play_on_channel(1 | sfx_id_loop_bit, 255, 10));
    EffectSnapshot snap = capture();
    EXPECT_EQ(snap.voices[0].sound, 2u);
    pc_sfx_stop_channel(10);
    EXPECT_EQ(capture().voices[0].sound, 0u);
    ASSERT_TRUE(pc_sfx_play(1 | sfx_id_loop_bit, 255));
    snap = capture();
    // The device may have mixed further since the capture, so only the restore's success is
    // checked, not the positions.
    ASSERT_TRUE(pc_sfx_restore(&snap));
    pc_sfx_stop_all();
    // The second play went to voice 1, because stopping channel 10 freed voice 0 but left the
    // cursor at 1.
    EXPECT_EQ(capture().voices[1].sound, 0u);
    pc_sfx_shutdown();
    EXPECT_FALSE(pc_sfx_play(0, 255)) << "shutdown frees the sounds";
}

}  // namespace

namespace {

// The headless runner's virtual device: each field plays exactly its share of 44100 frames a
// second at the field rate of 60000/1001 Hz (735.735 frames), so the voices move with the fields.
TEST_F(Mixer, TheVirtualDevicePlaysOneFieldOfFramesPerField) {
    pc_sound_use_virtual_device(true);
    ASSERT_TRUE(pc_sfx_open_device()) << SDL_GetError();
    // The choice matters when the device is opened; the one just opened stays virtual, as the
    // fields below show. Clearing the switch keeps it from reaching later tests in the same
    // program.
    pc_sound_use_virtual_device(false);
    EXPECT_FALSE(pc_sfx_open_device()) << "once only";
    float frame = 0;
    EXPECT_FALSE(pc_sfx_render(&frame, 1)) << "the virtual device owns the mixing";
    ASSERT_TRUE(pc_sfx_play(1 | sfx_id_loop_bit, 255));  // 88200 Hz: two samples a frame
    pc_sound_virtual_field();
    // After 1470 samples the voice is 1386 past the first loop end, and 1386 % 56 = 42 puts it at
    // 70.
    EXPECT_EQ(capture().voices[0].position, 28 + (2 * 735 - 84) % 56) << "735 frames";
    pc_sound_virtual_field();
    // The part of a frame left over is carried on: two fields are 1471.47 frames, so 1471 have
    // been played in total and the second field gets 736. The position is 28 + 2858 % 56 = 30.
    EXPECT_EQ(capture().voices[0].position, 28 + (2 * 1471 - 84) % 56) << "then 736";
    pc_sfx_shutdown();
    // Rendering no frames needs no sounds, so it succeeds after the shutdown unless a device still
    // owns the mixing.
    EXPECT_TRUE(pc_sfx_render(&frame, 0)) << "shutdown closed the virtual device";
}

}  // namespace
