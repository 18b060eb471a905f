#include "platform/sound/silent_output.hpp"

#include <algorithm>
#include <cstdint>

#include <SDL3/SDL.h>

struct SilentOutput {
    SDL_AudioStream* stream;
    std::uint64_t bytes_per_second;
    std::uint32_t frame_bytes;
    SDL_AtomicInt paused;
    SDL_AtomicInt quit;
    SDL_Thread* thread;
};

namespace {

// A device takes its audio in periods of a few milliseconds.
constexpr std::uint32_t period_ms = 5;
// After a stall (a busy machine) no more than this is taken at once: a device plays on from now
// rather than catching up.
constexpr std::uint64_t catch_up_ns = 100'000'000;
constexpr std::uint64_t ns_per_second = 1'000'000'000;

int open_outputs;  // zero at load

int SDLCALL take_audio(void* data) {
    SilentOutput& output = *static_cast<SilentOutput*>(data);
    std::uint8_t sink[4096];
    std::uint64_t last = SDL_GetTicksNS();
    std::uint64_t due_ns = 0;  // time played into nothing that no audio has been taken for yet
    while (SDL_GetAtomicInt(&output.quit) == 0) {
        SDL_Delay(period_ms);
        const std::uint64_t now = SDL_GetTicksNS();
        due_ns = std::min(due_ns + (now - last), catch_up_ns);
        last = now;
        if (SDL_GetAtomicInt(&output.paused) != 0) {
            due_ns = 0;
            continue;
        }
        std::uint64_t due = due_ns * output.bytes_per_second / ns_per_second;
        due -= due % output.frame_bytes;
        due_ns -= due * ns_per_second / output.bytes_per_second;
        while (due > 0) {
            const auto chunk = static_cast<int>(std::min<std::uint64_t>(due, sizeof sink - sizeof sink % output.frame_bytes));
            const int got = SDL_GetAudioStreamData(output.stream, sink, chunk);
            // A stream that runs dry is heard as silence, as on a device: the time is not owed.
            if (got <= 0) break;
            due -= std::min<std::uint64_t>(due, static_cast<std::uint64_t>(got));
        }
    }
    return 0;
}

}  // namespace

SilentOutput* pc_silent_output_open(SDL_AudioStream* stream, const SDL_AudioSpec& spec, bool paused,
                                    const char* reason) {
    auto* output = static_cast<SilentOutput*>(SDL_calloc(1, sizeof(SilentOutput)));
    if (!output) return nullptr;
    output->stream = stream;
    output->frame_bytes = static_cast<std::uint32_t>(SDL_AUDIO_FRAMESIZE(spec));
    output->bytes_per_second = std::uint64_t{output->frame_bytes} * static_cast<std::uint64_t>(spec.freq);
    SDL_SetAtomicInt(&output->paused, paused ? 1 : 0);
    if (output->frame_bytes == 0 || output->bytes_per_second == 0) {
        SDL_free(output);
        SDL_SetError("A silent output needs a stream format");
        return nullptr;
    }
    output->thread = SDL_CreateThread(take_audio, "IlkRoVan silence", output);
    if (!output->thread) {
        SDL_free(output);
        return nullptr;
    }
    if (open_outputs++ == 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "No audio playback device (%s): the game plays on without sound",
                    reason ? reason : "");
    }
    return output;
}

void pc_silent_output_close(SilentOutput* output) {
    if (!output) return;
    SDL_SetAtomicInt(&output->quit, 1);
    SDL_WaitThread(output->thread, nullptr);
    SDL_free(output);
    --open_outputs;
}

void pc_silent_output_pause(SilentOutput* output, bool paused) {
    if (output) SDL_SetAtomicInt(&output->paused, paused ? 1 : 0);
}

bool pc_silent_output_paused(const SilentOutput* output) {
    return !output || SDL_GetAtomicInt(const_cast<SDL_AtomicInt*>(&output->paused)) != 0;
}
