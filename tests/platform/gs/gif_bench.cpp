// Decoding cost of a frame's sprite packets: the quad queue sends each rectangle as 15 quadwords
// (an A+D block of GS state, then one PACKED sprite), six rectangles per batch. The figure that
// matters is the time for a frame's worth as a share of one field (16.683 ms); the sink does
// nothing, so this is the decoder alone.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gif_stream.hpp"
#include "platform/gs/gs_vocabulary.hpp"

namespace {

constexpr double field_seconds = 0.016683;
constexpr int rectangles_per_batch = 6;
constexpr int quadwords_per_rectangle = 15;

struct Batch {
    std::vector<std::uint64_t> words;  // whole quadwords, 16-byte multiple
};

// No tag is opened here, so none has to be closed: both tags are plain quadwords whose counts are
// fixed in advance. The sum is 1 tag + 7 pairs + 1 tag + 6 packed quadwords = 15. A further pair
// needs the 7 and quadwords_per_rectangle raised with it, or the writes run past the buffer sized
// in frame_batches.
void add_rectangle(GifPacket* p, int i) {
    const auto k = static_cast<std::uint64_t>(i);
    pc_gif_pk_add_quadword(p, gif_ad_tag(7, true));
    sceGifPkAddGsAD(p, gs_texflush, 0);
    sceGifPkAddGsAD(p, gs_tex0_1,
                    gs_tex0_value({.tbw = 8, .psm = gs_psm_t8, .tw = 9, .th = 9, .tcc = 1, .cbp = 0x3700,
                                   .cpsm = gs_psm_ct16, .cld = 1}));
    sceGifPkAddGsAD(p, gs_tex1_1, gs_tex1_nearest);
    sceGifPkAddGsAD(p, gs_clamp_1, 0);
    sceGifPkAddGsAD(p, gs_test_1, gs_test_alpha_nonzero);
    sceGifPkAddGsAD(p, gs_texa, gs_texa_value(0, false, 0x80));
    sceGifPkAddGsAD(p, gs_alpha_1, gs_alpha_blend);
    pc_gif_pk_add_quadword(
        p, gif_tag({.nloop = 1, .nreg = 6, .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2}, 2),
                    .eop = true, .pre = true,
                    .prim = gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .fst = true})}));
    for (std::uint64_t corner = 0; corner < 2; ++corner) {
        pc_gif_pk_add_quadword(p, gif_packed_rgbaq(0x80, 0x80, 0x80, 0x80));
        // Texel coordinates carry four fraction bits, hence the factor 16. For k = 33 the corners
        // have u = 16 * 1 = 16 and 16 * 17 = 272, a span of 16 texels.
        pc_gif_pk_add_quadword(p, gif_packed_uv(static_cast<int>(16 * (k % 32 + 16 * corner)),
                                                static_cast<int>(16 * (k % 16 + 16 * corner))));
        // Positions are in sixteenths of a pixel, with 8 adding half a pixel. For k = 1 the
        // corners are (7 + 1792) * 16 + 8 = 28792 and 256 more, 29048. The modulo keeps x at 36088
        // or below, within 16 bits.
        const auto x = static_cast<int>((k * 7 % 448 + 1792 + 16 * corner) * 16 + 8);
        const auto y = static_cast<int>((k * 3 % 224 + 1936 + 16 * corner) * 16 + 8);
        pc_gif_pk_add_quadword(p, gif_packed_xyzf2(x, y, 10));
    }
}

std::vector<Batch> frame_batches(int rectangles) {
    std::vector<Batch> batches;
    for (int first = 0; first < rectangles; first += rectangles_per_batch) {
        // The last batch takes what is left: 500 rectangles make 83 batches of six and one of two.
        const int count = std::min(rectangles_per_batch, rectangles - first);
        Batch b;
        // The size must be final before sceGifPkInit takes the pointer, since a later resize could
        // move the storage under the packet. A full batch is 6 * 15 * 2 = 180 words.
        b.words.resize(static_cast<std::size_t>(count * quadwords_per_rectangle * 2));
        GifPacket p{};
        sceGifPkInit(&p, b.words.data());
        for (int i = 0; i < count; ++i) add_rectangle(&p, first + i);
        sceGifPkTerminate(&p);
        batches.push_back(std::move(b));
    }
    return batches;
}

// Counts what arrives so the calls cannot be left out, and nothing more.
struct NullSink {
    std::uint64_t calls;
};
void null_register(void* s, std::uint8_t, std::uint64_t) { ++static_cast<NullSink*>(s)->calls; }
void null_packed(void* s, std::uint8_t, std::uint64_t, std::uint64_t) {
    ++static_cast<NullSink*>(s)->calls;
}
void null_image(void* s, const std::uint8_t*, std::size_t) { ++static_cast<NullSink*>(s)->calls; }
constexpr GifSink null_sink{null_register, null_packed, null_image};

void BM_GifDecodeSpriteFrame(benchmark::State& state) {
    const int rectangles = static_cast<int>(state.range(0));
    const std::vector<Batch> batches = frame_batches(rectangles);
    NullSink sink{};
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const Batch& b : batches) {
            // The non-short-circuit form keeps decoding after a failure, so each iteration does
            // the same work. The decoder takes bytes, hence the factor 8.
            ok &= pc_gif_decode(b.words.data(), b.words.size() * 8, null_sink, &sink);
        }
        benchmark::DoNotOptimize(sink.calls);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!ok) {
        state.SkipWithError("a batch did not decode");
        return;
    }
    const double per_frame = elapsed.count() / static_cast<double>(state.iterations());
    // As an example, 0.5 ms a frame gives 0.0005 / 0.016683 * 100, about 3.0 percent.
    state.counters["field_percent"] = per_frame / field_seconds * 100.0;
    // A rectangle makes 7 register writes, 1 PRIM write and 6 packed writes, so 500 rectangles
    // should show 7000.
    state.counters["sink_calls"] =
        static_cast<double>(sink.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GifDecodeSpriteFrame)->Arg(500)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
