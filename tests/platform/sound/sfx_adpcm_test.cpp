#include "platform/sound/sfx_adpcm.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <set>
#include <vector>

#include "tools/test_disc/adpcm_encoder.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A hand-made block: filter, shift, flags and the 28 codes (0-15, low nibble first in each byte).
Bytes block(unsigned filter, unsigned shift, std::uint8_t flags, const std::array<std::uint8_t, 28>& codes = {}) {
    Bytes b{static_cast<std::uint8_t>(filter << 4 | shift), flags};
    for (std::size_t i = 0; i < 28; i += 2) b.push_back(static_cast<std::uint8_t>(codes[i] | codes[i + 1] << 4));
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes entry_of(const Bytes& blocks, std::uint32_t rate = 22050) { return test_disc::vag_entry(blocks, rate); }

void put_u32le(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_u32be(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// --- The sample arithmetic --------------------------------------------------------------------

struct SampleCase {
    unsigned filter, shift, code;
    std::int32_t s1, s2;
    std::int16_t expected;
};
constexpr SampleCase sample_cases[] = {
    {0, 0, 7, 0, 0, 28672},           // largest positive code at shift 0
    {0, 0, 8, 0, 0, -32768},          // code 8 is -8
    {0, 12, 1, 0, 0, 1},              // shift 12: one unit per code step
    {0, 12, 15, 0, 0, -1},            // code 15 is -1
    {0, 4, 15, 0, 0, -256},
    {0, 7, 5, 0, 0, 160},
    {0, 0, 0, 12345, -999, 0},        // filter 0 ignores the history
    {1, 12, 0, 1000, 0, 938},         // 60/64 of s1
    {1, 12, 0, -1, 0, -1},            // (-60 + 32) >> 6 rounds towards minus infinity, not to 0
    {1, 12, 15, -1, 5, -2},           // filter 1 ignores s2
    {2, 12, 0, 1000, 500, 1391},      // (115000 - 26000 + 32) >> 6
    {2, 9, 3, -3, 7, 13},
    {3, 12, 0, -1000, 2000, -3250},   // (-98000 - 110000 + 32) >> 6 = floor(-3249.5)
    {3, 10, 2, 100, -100, 247},
    {4, 12, 0, -1, 0, -2},
    {4, 0, 7, 30000, -30000, 32767},  // clamped at the top
    {4, 0, 8, -30000, 30000, -32768}, // clamped at the bottom
};

TEST(AdpcmArithmetic, ShiftFilterAndClampPerSample) {
    for (const auto& c : sample_cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " shift " << c.shift << " code " << c.code
                                        << " s1 " << c.s1 << " s2 " << c.s2);
        AdpcmHistory h{c.s1, c.s2};
        EXPECT_EQ(adpcm_decode_sample(c.code, c.filter, c.shift, h), c.expected);
        EXPECT_EQ(h.s1, c.expected);  // the clamped value is what the next sample predicts from
        EXPECT_EQ(h.s2, c.s1);
    }
}

TEST(AdpcmArithmetic, BlockTakesTheLowNibbleFirst) {
    std::array<std::uint8_t, 28> codes{};
    for (std::size_t i = 0; i < 28; ++i) codes[i] = static_cast<std::uint8_t>(i % 16);
    const Bytes b = block(0, 12, 0, codes);
    ASSERT_EQ(b[2], 0x10);
    ASSERT_EQ(b[3], 0x32);
    AdpcmHistory h;
    std::array<std::int16_t, 28> out{};
    ASSERT_TRUE(adpcm_decode_block(std::span<const std::uint8_t, 16>{b.data(), 16}, h, out));
    for (std::size_t i = 0; i < 28; ++i) {
        const int v = static_cast<int>(i % 16);
        EXPECT_EQ(out[i], v < 8 ? v : v - 16) << i;
    }
}

TEST(AdpcmArithmetic, BlockRefusesFilterAboveFourAndShiftAboveTwelve) {
    for (std::uint8_t head : {0x50, 0x0D, 0xF0, 0x0F, 0x4D}) {
        Bytes b = block(0, 0, 0);
        b[0] = head;
        AdpcmHistory h{7, 8};
        std::array<std::int16_t, 28> out{};
        out.fill(99);
        EXPECT_FALSE(adpcm_decode_block(std::span<const std::uint8_t, 16>{b.data(), 16}, h, out)) << int(head);
        EXPECT_EQ(out[0], 99);
        EXPECT_EQ(h.s1, 7);
        // The same block inside a sound fails the sound.
        EffectSound s;
        EXPECT_FALSE(pc_sfx_decode_entry(entry_of(concat({block(0, 0, 0), b})), s)) << int(head);
    }
    for (std::uint8_t head : {0x4C, 0x00, 0x0C, 0x40}) {
        const Bytes b = concat({block(0, 0, 0)});
        Bytes ok = b;
        ok[0] = head;
        EffectSound s;
        EXPECT_TRUE(pc_sfx_decode_entry(entry_of(ok), s)) << int(head);
    }
}

// The history runs on from one block to the next: a second block of zero codes continues the
// first block's last two samples through each filter.
TEST(AdpcmArithmetic, HistoryCarriesAcrossBlocks) {
    struct Case { unsigned filter; std::int16_t first, second; };
    // The first block ends with s2 = 4096 (code 1 at shift 0) and s1 = -8192 (code -2).
    constexpr Case cases[] = {
        {0, 0, 0},
        {1, -7680, -7200},           // (60 * -8192 + 32) >> 6 = -7680; then 60/64 of that
        {2, -18048, -25774},         // (115 * -18048 - 52 * -8192 + 32) >> 6 = floor(-25773.5)
        {3, -16064, -17558},         // floor(-16063.5), floor(-17557.5)
        {4, -19456, -29408},         // floor(-19455.5), floor(-29407.5)
    };
    std::array<std::uint8_t, 28> first{};
    first[26] = 1;
    first[27] = 14;  // -2
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EffectSound s;
        ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 0, 0, first), block(c.filter, 12, 1)})), s));
        ASSERT_EQ(s.length, 56u);
        EXPECT_EQ(s.samples[26], 4096);
        EXPECT_EQ(s.samples[27], -8192);
        EXPECT_EQ(s.samples[28], c.first);
        EXPECT_EQ(s.samples[29], c.second);
    }
}

// --- Flags ------------------------------------------------------------------------------------

TEST(AdpcmFlags, LoopStartAndLoopEnd) {
    EffectSound s;
    // Block 1 starts the loop (its flags as the console writes them, bits 1 and 2), block 2 ends
    // it; block 3 lies past the end and must not be decoded, even with an invalid filter.
    Bytes past = block(0, 0, 0);
    past[0] = 0xFF;
    ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 12, 0), block(0, 12, 0x06), block(0, 12, 0x03), past}), 44100), s));
    EXPECT_EQ(s.length, 84u);
    EXPECT_EQ(s.samples.size(), 84u);
    EXPECT_EQ(s.loop_start, 28u);
    EXPECT_EQ(s.loop_end, 84u);
    EXPECT_EQ(s.rate, 44100u);

    // A loop ending in its own start block.
    ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 12, 0), block(0, 12, 0x04), block(0, 12, 0x06 | 0x01)})), s));
    EXPECT_EQ(s.length, 56u);  // 0x07 is the empty end block, not a loop
    EXPECT_EQ(s.loop_end, 0u);

    // Without a loop start flag the loop runs from the first sample.
    ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 12, 0), block(0, 12, 0x03)})), s));
    EXPECT_EQ(s.loop_start, 0u);
    EXPECT_EQ(s.loop_end, 56u);

    // A start flag with a plain end: no loop (loop end 0), the start is kept.
    ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 12, 0x04), block(0, 12, 0x01), block(0, 12, 0)})), s));
    EXPECT_EQ(s.length, 56u);
    EXPECT_EQ(s.loop_end, 0u);
}

TEST(AdpcmFlags, EmptyEndBlockAndMissingEnd) {
    std::array<std::uint8_t, 28> codes{};
    codes.fill(3);
    Bytes end_block = block(0, 0, 0x07, codes);
    end_block[0] = 0xFF;  // an end block carries no samples: its filter and shift are not read
    EffectSound s;
    ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 12, 0, codes), block(0, 12, 0, codes), end_block, block(0, 12, 0)})), s));
    EXPECT_EQ(s.length, 56u);
    EXPECT_EQ(s.samples.size(), 56u);
    EXPECT_EQ(s.samples[55], 3);

    // The empty end block first: no samples at all, refused.
    EffectSound untouched;
    untouched.length = 5;
    EXPECT_FALSE(pc_sfx_decode_entry(entry_of(concat({end_block, block(0, 12, 0)})), untouched));
    EXPECT_EQ(untouched.length, 5u);

    // No end flag anywhere: the sound is all of its data.
    ASSERT_TRUE(pc_sfx_decode_entry(entry_of(concat({block(0, 12, 0), block(0, 12, 0), block(0, 12, 0, codes)})), s));
    EXPECT_EQ(s.length, 84u);
    EXPECT_EQ(s.loop_end, 0u);
    EXPECT_EQ(s.samples[83], 3);
}

// --- Entry headers ----------------------------------------------------------------------------

TEST(AdpcmEntry, HeaderChecks) {
    const Bytes good = entry_of(concat({block(0, 12, 0), block(0, 12, 1)}), 22050);
    struct Case { const char* what; std::size_t at; std::uint32_t be_value; bool ok; };
    const Case cases[] = {
        {"as built", 0, 0x56414770, true},
        {"magic", 0, 0x56414750, false},           // "VAGP"
        {"data size one block short", 12, 16, false},
        {"data size one block long", 12, 48, false},
        {"data size not whole blocks", 12, 31, false},
        {"rate 0", 16, 0, false},
        {"rate 1", 16, 1, true},
        {"rate 192000", 16, 192000, true},
        {"rate 192001", 16, 192001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes e = good;
        put_u32be(e, c.at, c.be_value);
        EffectSound s;
        EXPECT_EQ(pc_sfx_decode_entry(e, s), c.ok);
        if (c.ok) {
            EXPECT_EQ(s.rate, c.at == 16 ? c.be_value : 22050u);
        }
    }
    // Sizes that do not hold a header and a block.
    EffectSound s;
    Bytes header_only(good.begin(), good.begin() + 48);
    put_u32be(header_only, 12, 0);
    EXPECT_FALSE(pc_sfx_decode_entry(header_only, s));
    EXPECT_FALSE(pc_sfx_decode_entry(std::span<const std::uint8_t>(good.data(), 47), s));
    // A data size whose sum with the header wraps must not pass as equal.
    Bytes odd = good;
    put_u32be(odd, 12, 0xFFFFFFF0u);
    EXPECT_FALSE(pc_sfx_decode_entry(odd, s));
}

// --- Banks ------------------------------------------------------------------------------------

Bytes sample_bank() {
    const std::vector<Bytes> entries{entry_of(concat({block(0, 12, 1)}), 11025),
                                     entry_of(concat({block(0, 12, 0), block(0, 12, 3)}), 22050),
                                     entry_of(concat({block(0, 12, 0), block(0, 12, 0), block(0, 12, 7)}), 44100)};
    return test_disc::sound_bank(entries);
}

TEST(SfxBank, DecodesEveryEntryInOrderAndAppends) {
    const Bytes bank = sample_bank();
    std::vector<EffectSound> sounds(1);
    sounds[0].length = 999;
    ASSERT_TRUE(pc_sfx_decode_bank(bank, 3, sounds));
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0].length, 999u);
    EXPECT_EQ(sounds[1].rate, 11025u);
    EXPECT_EQ(sounds[1].length, 28u);
    EXPECT_EQ(sounds[2].rate, 22050u);
    EXPECT_EQ(sounds[2].loop_end, 56u);
    EXPECT_EQ(sounds[3].rate, 44100u);
    EXPECT_EQ(sounds[3].length, 56u);
}

TEST(SfxBank, DamagedBanksAreRefusedWhole) {
    const Bytes good = sample_bank();  // table of 16 bytes; entries at 16, 80, 160; size 256
    ASSERT_EQ(good.size(), 256u);
    struct Case { const char* what; std::size_t at; std::uint32_t value; std::uint32_t max_sounds; };
    const Case cases[] = {
        {"no entries", 0, 0, 56},
        {"more entries than sounds still missing", 0, 3, 2},
        {"table beyond the file", 0, 67, 0xFFFFFFFFu},
        {"count whose table size overflows 32 bits", 0, 0x40000000u, 0xFFFFFFFFu},
        {"largest count", 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"entry inside the table", 4, 12, 56},
        {"entries out of order", 8, 200, 56},
        {"entry at the next entry's offset", 8, 160, 56},
        {"entry shorter than a header", 8, 130, 56},
        {"last entry at the end of the file", 12, 256, 56},
        {"last entry past the end of the file", 12, 0xFFFFFFF0u, 56},
        {"second entry's magic", 80, 0, 56},
        {"third entry's first block is an end block", 160 + 48 + 1, 7, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bank = good;
        put_u32le(bank, c.at, c.value);
        std::vector<EffectSound> sounds(2);
        EXPECT_FALSE(pc_sfx_decode_bank(bank, c.max_sounds, sounds));
        EXPECT_EQ(sounds.size(), 2u);
    }
    std::vector<EffectSound> sounds;
    EXPECT_FALSE(pc_sfx_decode_bank(std::span<const std::uint8_t>(good.data(), 3), 56, sounds));
    Bytes huge = good;
    huge.resize(1048577);
    EXPECT_FALSE(pc_sfx_decode_bank(huge, 56, sounds));
    huge.resize(1048576);  // the last entry grows with the file: its data size no longer matches
    EXPECT_FALSE(pc_sfx_decode_bank(huge, 56, sounds));
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(pc_sfx_decode_bank(good, 3, sounds));

    // A last entry too short for its header, behind a sound entry that is whole.
    const std::vector<Bytes> short_last{entry_of(block(0, 12, 1)), Bytes(40, 0x56)};
    sounds.clear();
    EXPECT_FALSE(pc_sfx_decode_bank(test_disc::sound_bank(short_last), 56, sounds));
    EXPECT_TRUE(sounds.empty());
}

// --- Round trips through the test disc's encoder ----------------------------------------------

std::vector<std::int16_t> sine(std::size_t n, double period, double amplitude) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * static_cast<double>(i) / period)));
    return out;
}
std::vector<std::int16_t> triangle(std::size_t n, std::size_t period, double amplitude) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = static_cast<double>(i % period) / static_cast<double>(period);
        out[i] = static_cast<std::int16_t>(std::lround(amplitude * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase)));
    }
    return out;
}
std::vector<std::int16_t> noise(std::size_t n, std::int32_t amplitude, std::uint32_t seed) {
    std::vector<std::int16_t> out(n);
    for (auto& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<std::int16_t>(static_cast<std::int32_t>(seed >> 16) % (2 * amplitude + 1) - amplitude);
    }
    return out;
}

// The bound: filter 0 at the finest step q = 2^(12 - shift) whose codes -8..7 reach the block's
// peak (peak <= 7q) quantises every sample to within q/2, so that choice alone has a squared error
// of at most 28 (q/2)^2. The encoder keeps the least-error filter and shift of each block, so no
// block may do worse than that; the predictive filters must do far better on smooth tones.
std::uint64_t block_bound(std::span<const std::int16_t> block) {
    std::int32_t peak = 0;
    for (auto v : block) peak = std::max(peak, std::abs(static_cast<std::int32_t>(v)));
    std::int32_t q = 1;
    while (7 * q < peak) q *= 2;
    return 28 * static_cast<std::uint64_t>(q / 2) * static_cast<std::uint64_t>(q / 2);
}

struct RoundTrip {
    EffectSound sound;
    Bytes blocks;
    double rms_error = 0;
};

RoundTrip round_trip(const std::vector<std::int16_t>& in, const test_disc::AdpcmEncodeOptions& options) {
    RoundTrip r;
    r.blocks = test_disc::adpcm_encode(in, options);
    EXPECT_TRUE(pc_sfx_decode_entry(entry_of(r.blocks), r.sound));
    EXPECT_EQ(r.sound.length, (in.size() + 27) / 28 * 28);
    if (r.sound.samples.size() < in.size()) return r;
    double sum = 0;
    for (std::size_t b = 0; b * 28 < in.size(); ++b) {
        std::array<std::int16_t, 28> original{};
        for (std::size_t i = 0; i < 28 && b * 28 + i < in.size(); ++i) original[i] = in[b * 28 + i];
        std::uint64_t sse = 0;
        for (std::size_t i = 0; i < 28; ++i) {
            const std::int64_t d = static_cast<std::int64_t>(r.sound.samples[b * 28 + i]) - original[i];
            sse += static_cast<std::uint64_t>(d * d);
        }
        EXPECT_LE(sse, block_bound(original)) << "block " << b;
        sum += static_cast<double>(sse);
    }
    r.rms_error = std::sqrt(sum / static_cast<double>(r.sound.length));
    return r;
}

TEST(AdpcmRoundTrip, SineTriangleAndNoiseStayWithinTheFormatsError) {
    std::set<unsigned> filters_used;
    struct Signal { const char* what; std::vector<std::int16_t> samples; double max_rms; };
    const Signal signals[] = {
        // Smooth tones: the second-order filters predict them closely.
        {"sine 440 Hz at 22050 Hz", sine(2000, 22050.0 / 440, 20000), 80},
        {"sine, quiet", sine(1000, 37.3, 300), 2},
        {"sine, high pitch", sine(1000, 5.1, 12000), 800},
        {"triangle", triangle(1500, 100, 16000), 150},
        // Noise has nothing to predict: only the bound holds.
        {"noise", noise(1500, 8000, 1), 1000},
        {"noise, quiet", noise(700, 20, 2), 8},
        {"silence then a click", [] { std::vector<std::int16_t> v(300); v[150] = 27000; return v; }(), 2000},
    };
    for (const auto& s : signals) {
        SCOPED_TRACE(s.what);
        const RoundTrip r = round_trip(s.samples, {});
        EXPECT_LE(r.rms_error, s.max_rms);
        for (std::size_t b = 0; b < r.blocks.size(); b += 16) filters_used.insert(r.blocks[b] >> 4);
    }
    EXPECT_EQ(filters_used, (std::set<unsigned>{0, 1, 2, 3, 4}));
}

TEST(AdpcmRoundTrip, EncoderWritesLoopAndEndFlagsTheDecoderReads) {
    const auto tone = sine(28 * 5 - 3, 28, 10000);  // the last block padded with silence
    using test_disc::AdpcmEnding;
    struct Case { const char* what; test_disc::AdpcmEncodeOptions options; std::size_t blocks;
                  std::uint32_t loop_start, loop_end; };
    const Case cases[] = {
        {"end flag", {AdpcmEnding::last_block_flag, {}}, 5, 0, 0},
        {"empty end block", {AdpcmEnding::empty_end_block, {}}, 6, 0, 0},
        {"no end", {AdpcmEnding::none, {}}, 5, 0, 0},
        {"loop from block 2", {AdpcmEnding::last_block_flag, test_disc::AdpcmLoop{2}}, 5, 56, 140},
        {"loop from block 0, empty end block", {AdpcmEnding::empty_end_block, test_disc::AdpcmLoop{0}}, 6, 0, 140},
        {"one-block loop at the end", {AdpcmEnding::last_block_flag, test_disc::AdpcmLoop{4}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.blocks == 0) {
            EXPECT_THROW(test_disc::adpcm_encode(tone, c.options), std::invalid_argument);
            continue;
        }
        const RoundTrip r = round_trip(tone, c.options);
        EXPECT_EQ(r.blocks.size(), c.blocks * 16);
        EXPECT_EQ(r.sound.loop_start, c.loop_start);
        EXPECT_EQ(r.sound.loop_end, c.loop_end);
        if (c.options.ending == AdpcmEnding::empty_end_block) {
            EXPECT_EQ(r.blocks[r.blocks.size() - 15], 7);
        }
    }
    // A single block looping on itself has no start flag, which would make it an end block.
    const auto one = sine(28, 28, 5000);
    const RoundTrip r = round_trip(one, {AdpcmEnding::last_block_flag, test_disc::AdpcmLoop{0}});
    EXPECT_EQ(r.blocks[1], 0x03);
    EXPECT_EQ(r.sound.loop_end, 28u);
}

}  // namespace
