#include "tests/fuzz/support/fuzz_game.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <SDL3/SDL.h>

#include "game/play/arcade_sprites.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "module/mode_runtime.hpp"
#include "module/quick_state.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/gs/gs.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/bgm.hpp"
#include "platform/sound/sound_virtual.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

// Time moves only when the pacing sleeps: no step waits for the wall clock.
struct VirtualFieldClock final : FieldClock {
    std::uint64_t time_ns = 1'000'000'000;
    std::uint64_t now_ns() override { return time_ns; }
    void sleep_ns(std::uint64_t duration) override { time_ns += duration; }
};

VirtualFieldClock virtual_clock;
SDL_Renderer* renderer;
bool booted;

// One pass of the frame loop as the headless runner makes it, without presenting.
bool step_once() {
    pc_wait_to_poll_input(renderer);
    pc_gs_skip_window_draws(!pc_frame_should_present(false));
    pc_pad_capture();
    if (!booted) {
        booted = game_boot_frame();
    } else {
        game_run_frame();
    }
    sceCdSync(0);
    pc_sound_virtual_field();
    game_take_mode_request();
    return !pc_mode_stopped() && pc_gs_ok();
}

void put_le(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The CRC-32 that SDL_crc32 computes (initial value 0), from a table: SDL's own works bit by bit
// and would cost more than the state load it guards. Left out of the coverage instrumentation,
// which would add a call per byte.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
std::uint32_t crc32(FuzzBytes bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

std::vector<std::uint8_t> fuzz_game_start() {
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xA5};
    FUZZ_REQUIRE(crc32(check) == SDL_crc32(0, check, sizeof check), "the state files' CRC is SDL's");
    FUZZ_REQUIRE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), "SDL starts");
    SDL_Window* window = SDL_CreateWindow("fuzz", 768, 576, SDL_WINDOW_HIDDEN);
    renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
    FUZZ_REQUIRE(renderer != nullptr, "a software renderer is made");
    pc_field_clock_install(&virtual_clock);
    pc_sound_use_virtual_device(true);
    FUZZ_REQUIRE(pc_mode_start(renderer, test_disc_image().c_str(), fuzz_game_mode), "the game starts on the test disc");
    for (int i = 0; i < 600 && !booted; ++i) FUZZ_REQUIRE(step_once(), "the game boots");
    FUZZ_REQUIRE(booted, "the game boots within 600 steps");
    FUZZ_REQUIRE(fuzz_game_step(30), "the booted game steps");
    // Effects and a music track under way, so that the snapshot's sound blocks are not empty.
    pc_sound_command(0x500, 3, 200, 0);
    pc_sound_command(0x580, 0x81, 90, 2);
    pc_sound_command(0x80C0, 0, 0, 0);
    CdFile music{};
    FUZZ_REQUIRE(sceCdSearchFile(&music, "\\BGM\\BGM1.D2;1") == 1, "the test disc has its music");
    pc_sound_command(0x160, static_cast<std::int32_t>(music.size), static_cast<std::int32_t>(music.lsn), 0);
    pc_sound_command(0x150, 0, 0, 0);
    FUZZ_REQUIRE(fuzz_game_step(3), "the game plays on");
    return fuzz_game_snapshot();
}

bool fuzz_game_step(int frames) {
    bool ran = true;
    for (int i = 0; i < frames && ran; ++i) ran = step_once();
    if (!ran) {
        // The run would end here; the next input needs the game back. A graphics failure is
        // sticky until the drawing is bound again (which empties the image store: the caller
        // restores a snapshot after a failed step).
        pc_mode_stop_reset();
        if (!pc_gs_ok()) pc_gs_bind_game(renderer);
    }
    return ran;
}

std::vector<std::uint8_t> fuzz_game_snapshot() {
    SDL_IOStream* stream = pc_snapshot_capture();
    FUZZ_REQUIRE(stream != nullptr, "the running game can be captured");
    std::size_t size = 0;
    const std::uint8_t* bytes = pc_snapshot_bytes(stream, &size);
    std::vector<std::uint8_t> snapshot(bytes, bytes + size);
    SDL_CloseIO(stream);
    return snapshot;
}

std::size_t fuzz_game_fixed_size() { return pc_snapshot_fixed_size(); }

std::vector<std::uint8_t> fuzz_game_patched(const std::vector<std::uint8_t>& base, FuzzBytes input) {
    FuzzCursor cursor(input);
    const std::size_t cut = std::min<std::size_t>(cursor.u32(), base.size());
    std::vector<std::uint8_t> state(base.begin(), base.end() - static_cast<std::ptrdiff_t>(cut));
    while (!cursor.empty()) {
        const std::size_t at = cursor.u32() % (state.size() + 1);
        const FuzzBytes bytes = cursor.take(cursor.u8());
        if (at + bytes.size() > state.size()) state.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), state.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return state;
}

std::vector<std::uint8_t> fuzz_game_patch_between(FuzzBytes base, FuzzBytes target) {
    std::vector<std::uint8_t> input{0, 0, 0, 0};
    for (std::size_t at = 0; at < base.size() && at < target.size();) {
        if (base[at] == target[at]) {
            ++at;
            continue;
        }
        const std::size_t length = std::min<std::size_t>(255, std::min(base.size(), target.size()) - at);
        for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(at >> (8 * i)));
        input.push_back(static_cast<std::uint8_t>(length));
        input.insert(input.end(), target.begin() + static_cast<std::ptrdiff_t>(at),
                     target.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return input;
}

void fuzz_game_write_state(const std::string& path, FuzzBytes payload) {
    std::vector<std::uint8_t> file(QUICK_STATE_HEADER_BYTES);
    std::memcpy(file.data(), QUICK_STATE_MAGIC, sizeof QUICK_STATE_MAGIC);
    put_le(file.data() + offsetof(QuickStateHeader, version), QUICK_STATE_VERSION, 4);
    put_le(file.data() + offsetof(QuickStateHeader, mode), fuzz_game_mode, 4);
    put_le(file.data() + offsetof(QuickStateHeader, build), fuzz_game_build, 8);
    put_le(file.data() + offsetof(QuickStateHeader, payload_length), payload.size(), 4);
    put_le(file.data() + offsetof(QuickStateHeader, payload_crc), crc32(payload), 4);
    file.insert(file.end(), payload.begin(), payload.end());
    FUZZ_REQUIRE(fuzz_write_file(path, file), "the state file is written");
}

void fuzz_game_load_state(const std::string& path, const std::vector<std::uint8_t>& running) {
    if (!pc_game_load(path.c_str(), fuzz_game_mode, fuzz_game_build)) {
        FUZZ_REQUIRE(fuzz_game_snapshot() == running, "a refused quick state leaves the running game byte-identical");
        return;
    }
    fuzz_game_step(2);
    FUZZ_REQUIRE(pc_snapshot_restore(running.data(), running.size()), "the running game's own snapshot restores");
    FUZZ_REQUIRE(fuzz_game_snapshot() == running, "the running game's own snapshot restores byte for byte");
}

void fuzz_game_bind_drawing() {
    static const bool bound = [] {
        pc_gs_bind_game(fuzz_renderer());
        arcade_sprite_init();
        return pc_gs_ok();
    }();
    FUZZ_REQUIRE(bound, "the game's drawing binds to the renderer");
}

bool fuzz_game_mount(const std::string& path) {
    fuzz_game_bind_drawing();
    pc_cdvd_unmount();
    pc_mode_stop_reset();
    if (!pc_cdvd_mount(path.c_str())) return false;
    g_cd_async_state = 0;
    g_cd_async_busy = 0;
    stage_bg_files_locate();
    data_files_locate();
    return !pc_mode_stopped();
}
