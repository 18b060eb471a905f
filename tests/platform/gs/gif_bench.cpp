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

namespace {

constexpr double field_seconds = 0.016683;
constexpr int rectangles_per_batch = 6;
constexpr int quadwords_per_rectangle = 15;

struct Batch {
    std::vector<std::uint64_t> words;  // whole quadwords, 16-byte multiple
};

void add_rectangle(GifPacket* p, int i) {
    const auto k = static_cast<std::uint64_t>(i);
    sceGifPkAddGsData(p, 0x1000000000008007ull);
    sceGifPkAddGsData(p, 0x0E);
    sceGifPkAddGsAD(p, 0x3F, 0);
    sceGifPkAddGsAD(p, 0x06, 0x2010000640000000ull | 0x25320000u | (std::uint64_t{0x3700} << 37));
    sceGifPkAddGsAD(p, 0x14, 0);
    sceGifPkAddGsAD(p, 0x08, 0);
    sceGifPkAddGsAD(p, 0x47, 0x3000F);
    sceGifPkAddGsAD(p, 0x3B, 0x8000000000ull);
    sceGifPkAddGsAD(p, 0x42, 0x44);
    sceGifPkAddGsData(p, 0x60AB400000008001ull);
    sceGifPkAddGsData(p, 0x431431);
    for (std::uint64_t corner = 0; corner < 2; ++corner) {
        sceGifPkAddGsData(p, 0x80 | (std::uint64_t{0x80} << 32));
        sceGifPkAddGsData(p, 0x80 | (std::uint64_t{0x80} << 32));
        sceGifPkAddGsData(p, (16 * (k % 32 + 16 * corner)) | ((16 * (k % 16 + 16 * corner)) << 32));
        sceGifPkAddGsData(p, 0);
        const std::uint64_t x = (k * 7 % 448 + 1792 + 16 * corner) * 16 + 8;
        const std::uint64_t y = (k * 3 % 224 + 1936 + 16 * corner) * 16 + 8;
        sceGifPkAddGsData(p, x | (y << 32));
        sceGifPkAddGsData(p, 10);
    }
}

std::vector<Batch> frame_batches(int rectangles) {
    std::vector<Batch> batches;
    for (int first = 0; first < rectangles; first += rectangles_per_batch) {
        const int count = std::min(rectangles_per_batch, rectangles - first);
        Batch b;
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
    state.counters["field_percent"] = per_frame / field_seconds * 100.0;
    state.counters["sink_calls"] =
        static_cast<double>(sink.calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GifDecodeSpriteFrame)->Arg(500)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
