#include "tests/fuzz/support/fuzz_game.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL3/SDL.h>

#include "game/play/arcade_sprites.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/runtime/task.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/host/byte_io.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "module/mode_runtime.hpp"
#include "module/quick_state.hpp"
#include "platform/card/memory_card.hpp"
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
    // A small window: the game draws its whole frame scaled into it, at a fraction of the cost of
    // rasterising a full-sized one.
    SDL_Window* window = SDL_CreateWindow("fuzz", 192, 144, SDL_WINDOW_HIDDEN);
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
    std::vector<std::uint8_t> running = fuzz_game_snapshot();
    FUZZ_REQUIRE(pc_snapshot_check(running.data(), running.size()), "the running game's own snapshot passes the check");
    return running;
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

std::vector<std::uint8_t> fuzz_game_state_header(FuzzBytes payload) {
    std::vector<std::uint8_t> header(QUICK_STATE_HEADER_BYTES);
    std::memcpy(header.data(), QUICK_STATE_MAGIC, sizeof QUICK_STATE_MAGIC);
    put_le(header.data() + offsetof(QuickStateHeader, version), QUICK_STATE_VERSION, 4);
    put_le(header.data() + offsetof(QuickStateHeader, mode), fuzz_game_mode, 4);
    put_le(header.data() + offsetof(QuickStateHeader, build), fuzz_game_build, 8);
    put_le(header.data() + offsetof(QuickStateHeader, payload_length), payload.size(), 4);
    put_le(header.data() + offsetof(QuickStateHeader, payload_crc), crc32(payload), 4);
    return header;
}

const std::vector<FuzzSection>& fuzz_game_sections() {
    static const std::vector<FuzzSection> sections = [] {
        std::vector<FuzzSection> s{
            {SNAPSHOT_PLAYER_OFFSET, SNAPSHOT_PLAYER_BYTES}, {SNAPSHOT_COMBAT_OFFSET, SNAPSHOT_COMBAT_BYTES},
            {SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES},       {SNAPSHOT_REPLAY_OFFSET, SNAPSHOT_REPLAY_BYTES},
            {SNAPSHOT_MUSIC_OFFSET, SNAPSHOT_MUSIC_BYTES},  {SNAPSHOT_EFFECTS_OFFSET, SNAPSHOT_EFFECTS_BYTES}};
        std::size_t at = SNAPSHOT_REGIONS_OFFSET;
        for (const FrameRegion* list : pc_frame_region_groups()) {
            std::size_t size = 0;
            for (const FrameRegion* r = list; r->size != 0; ++r) size += r->size;
            if (size != 0) s.push_back({at, size});  // an edition may leave a list empty
            at += size;
        }
        return s;
    }();
    return sections;
}

void fuzz_game_patch_sections(std::vector<std::uint8_t>& payload, FuzzBytes input, std::vector<FuzzUndo>& undo) {
    const std::vector<FuzzSection>& sections = fuzz_game_sections();
    FuzzCursor cursor(input);
    while (!cursor.empty()) {
        const FuzzSection& section = sections[cursor.u8() % sections.size()];
        const std::size_t at = section.offset + cursor.u32() % section.size;
        FuzzBytes bytes = cursor.take(cursor.u8());
        bytes = bytes.first(std::min(bytes.size(), section.offset + section.size - at));
        if (bytes.empty() || at + bytes.size() > payload.size()) continue;
        undo.push_back({at, std::vector<std::uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(at),
                                                      payload.begin() + static_cast<std::ptrdiff_t>(at + bytes.size()))});
        std::copy(bytes.begin(), bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void fuzz_game_undo(std::vector<std::uint8_t>& payload, std::vector<FuzzUndo>& undo) {
    for (auto u = undo.rbegin(); u != undo.rend(); ++u) {
        std::copy(u->bytes.begin(), u->bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(u->at));
    }
    undo.clear();
}

std::vector<std::uint8_t> fuzz_game_section_patch_between(FuzzBytes base, FuzzBytes target) {
    std::vector<std::uint8_t> input;
    const std::vector<FuzzSection>& sections = fuzz_game_sections();
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const FuzzSection& s = sections[k];
        for (std::size_t at = s.offset; at < s.offset + s.size;) {
            if (base[at] == target[at]) {
                ++at;
                continue;
            }
            const std::size_t length = std::min<std::size_t>(255, s.offset + s.size - at);
            input.push_back(static_cast<std::uint8_t>(k));
            for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>((at - s.offset) >> (8 * i)));
            input.push_back(static_cast<std::uint8_t>(length));
            input.insert(input.end(), target.begin() + static_cast<std::ptrdiff_t>(at),
                         target.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
    }
    return input;
}

bool fuzz_game_matches(const std::vector<std::uint8_t>& running, bool pixels) {
    // Compared where the state lies, without a capture: a capture writes the whole state (some
    // 12 MB) anew, which would cost more than the rest of an input.
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    if (running.size() <= fixed_size) return false;
    // The structured blocks, captured into a kept work area.
    static std::vector<std::uint8_t> blocks(SNAPSHOT_REGIONS_OFFSET);
    std::fill(blocks.begin(), blocks.end(), 0);
    pc_player_state_capture(blocks.data() + SNAPSHOT_PLAYER_OFFSET);
    pc_combat_capture(blocks.data() + SNAPSHOT_COMBAT_OFFSET);
    pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES>(blocks.data() + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
    pc_replay_frame_capture(blocks.data() + SNAPSHOT_REPLAY_OFFSET);
    FUZZ_REQUIRE(pc_snapshot_music_capture(blocks.data() + SNAPSHOT_MUSIC_OFFSET) &&
                     pc_snapshot_effects_capture(blocks.data() + SNAPSHOT_EFFECTS_OFFSET),
                 "the sound blocks can be captured");
    if (std::memcmp(blocks.data(), running.data(), blocks.size()) != 0) return false;
    // The frame regions, each against the globals it names.
    std::size_t at = SNAPSHOT_REGIONS_OFFSET;
    const auto base = static_cast<std::uintptr_t>(pc_arcade_image_base);
    for (const FrameRegion* list : pc_frame_region_groups()) {
        for (const FrameRegion* r = list; r->size != 0; at += r->size, ++r) {
            if (!r->link) {
                if (std::memcmp(r->address, running.data() + at, r->size) != 0) return false;
                continue;
            }
            void* target = nullptr;
            std::memcpy(&target, r->address, sizeof target);
            const std::uint32_t packed =
                target ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target) - base) + 1 : 0;
            if (ByteReader{running.data() + at, 4}.u32le() != packed) return false;
        }
    }
    // The image store, image by image.
    ByteReader store{running.data() + fixed_size, running.size() - fixed_size};
    std::vector<bool> named(16384);
    for (std::uint16_t block = store.u16le(); store.ok() && block != SNAPSHOT_IMAGE_STORE_END; block = store.u16le()) {
        const GsImageSlot& slot = pc_gs_image_slot(block);
        named[block & 0x3FFF] = true;
        const std::uint32_t fields[] = {store.u16le(), store.u16le(), store.u16le(), store.u16le(),
                                        store.u16le(), store.u16le(), store.u16le(), store.u32le()};
        const std::uint32_t now[] = {slot.psm, slot.width, slot.height, slot.last_x, slot.last_y, slot.last_w, slot.last_h, slot.hash};
        if (!slot.pixels || std::memcmp(fields, now, sizeof now) != 0) return false;
        const std::size_t bytes = std::size_t{slot.width} * slot.height * slot.bytes_per_pixel;
        const std::span<const std::uint8_t> stored = store.view(bytes);
        if (!store.ok() || (pixels && std::memcmp(stored.data(), slot.pixels, bytes) != 0)) return false;
    }
    if (!store.at_end()) return false;
    for (std::uint32_t block = 0; block < 16384; ++block) {
        if (!named[block] && pc_gs_image_slot(block).pixels) return false;
    }
    return true;
}

namespace {

bool depth_wanted() {
    static const bool wanted = std::getenv("ILKROVAN_FUZZ_DEPTH") != nullptr;
    return wanted;
}

// The first check of pc_snapshot_check that a payload of a fixed part and a store fails, in the
// order it runs them.
const char* refusal_of(const std::uint8_t* fixed, FuzzBytes store) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    if (!pc_snapshot_image_store_check(store.data(), store.size())) return "refused by the image store";
    if (ByteReader{fixed, fixed_size}.seek(fixed_size - 4).u32le() != 0) return "refused by the word after the regions";
    if (!pc_combat_check(fixed + SNAPSHOT_COMBAT_OFFSET)) return "refused by the combat block";
    if (!pc_tasks_check(std::span<const std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES))) {
        return "refused by the task block";
    }
    const std::span<const std::uint8_t, TASK_STATE_BYTES> tasks(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES);
    if (!pc_player_state_check(fixed + SNAPSHOT_PLAYER_OFFSET, tasks,
                               pc_replay_playback_waits(fixed + SNAPSHOT_REPLAY_OFFSET))) {
        return "refused by the player block";
    }
    if (!pc_replay_frame_check(fixed + SNAPSHOT_REPLAY_OFFSET)) return "refused by the replay block";
    if (!pc_frame_regions_check(fixed + SNAPSHOT_REGIONS_OFFSET, fixed_size - SNAPSHOT_FIXED_BYTES)) {
        return "refused by the frame regions";
    }
    if (!pc_player_state_regions_check(fixed + SNAPSHOT_PLAYER_OFFSET, fixed + SNAPSHOT_REGIONS_OFFSET, tasks)) {
        return "refused by the frame regions' ships or level links disagreeing with the player block";
    }
    if (!pc_snapshot_music_check(fixed + SNAPSHOT_MUSIC_OFFSET)) return "refused by the music block";
    if (!pc_snapshot_effects_check(fixed + SNAPSHOT_EFFECTS_OFFSET)) return "refused by the effects block";
    return "refused by the images the drawing names";
}

const char* refusal_of(FuzzBytes payload) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    if (payload.size() <= fixed_size) return "refused as incomplete";
    return refusal_of(payload.data(), payload.subspan(fixed_size));
}

// The image slots as the running store left them, taken when the game was last seen to hold it:
// while every slot is as taken (pixel buffer, shape, last transfer, hash and change stamp), no
// upload or load has touched the store since, and its pixels need no compare.
std::vector<GsImageSlot> kept_slots;

bool slots_as_kept() {
    if (kept_slots.empty()) return false;
    for (std::uint32_t block = 0; block < SNAPSHOT_IMAGE_BLOCKS; ++block) {
        const GsImageSlot& a = pc_gs_image_slot(block);
        const GsImageSlot& b = kept_slots[block];
        if (!a.pixels && !b.pixels) continue;  // an empty slot is all zero
        if (a.pixels != b.pixels || a.width != b.width || a.height != b.height || a.psm != b.psm ||
            a.bytes_per_pixel != b.bytes_per_pixel || a.last_x != b.last_x || a.last_y != b.last_y ||
            a.last_w != b.last_w || a.last_h != b.last_h || a.hash != b.hash || a.stamp != b.stamp) {
            return false;
        }
    }
    return true;
}

void keep_slots() {
    kept_slots.resize(SNAPSHOT_IMAGE_BLOCKS);
    for (std::uint32_t block = 0; block < SNAPSHOT_IMAGE_BLOCKS; ++block) kept_slots[block] = pc_gs_image_slot(block);
}

// Whether the running game is `running`: fuzz_game_matches, the store's pixels left out while its
// slots are as kept. A game seen whole to match has its slots kept.
bool matches_kept(const std::vector<std::uint8_t>& running) {
    if (slots_as_kept()) return fuzz_game_matches(running, false);
    if (!fuzz_game_matches(running, true)) return false;
    keep_slots();
    return true;
}

// The running store's image shapes by block (the images check of a fixed part behind it).
const SnapshotImage* running_images(const std::vector<std::uint8_t>& running) {
    static std::vector<SnapshotImage> images;
    static const std::uint8_t* of = nullptr;
    if (of != running.data()) {
        const std::size_t fixed_size = pc_snapshot_fixed_size();
        images.assign(SNAPSHOT_IMAGE_BLOCKS, SnapshotImage{});
        FUZZ_REQUIRE(pc_snapshot_image_store_images(running.data() + fixed_size, running.size() - fixed_size, images.data()),
                     "the running game has an image store");
        of = running.data();
    }
    return images.data();
}

// The frames after an accepted state: the game's whole drawing runs in each (its draw lists, the
// images, textures and colour tables they name), and SDL rasterises the last one. A card request
// the frames left in flight is waited for and collected: its worker writes the game's globals
// (the card's type, free space, format) when it finishes, which would otherwise land after the
// running game is put back or not, as the thread happens to run. The frame loop, too, loads a
// state only while the card is idle.
bool run_frames() {
    pc_gs_leave_out_pixels(true);
    const bool ran = fuzz_game_step(fuzz_game_frames_after_load - 1);
    pc_gs_leave_out_pixels(false);
    const bool last = ran && fuzz_game_step(1);
    int result = 0;
    sceMcSync(0, nullptr, &result);
    return last;
}

// After an accepted payload: the frames must run, then the running game comes back.
void run_and_restore(const std::vector<std::uint8_t>& running) {
    FUZZ_REQUIRE(run_frames(), "an accepted quick state runs its next frames");
    // The running snapshot passed the check when the game started.
    FUZZ_REQUIRE(pc_snapshot_apply(running.data(), running.size()), "the running game's own snapshot restores");
    FUZZ_REQUIRE(fuzz_game_matches(running), "the running game's own snapshot restores byte for byte");
}

// After an accepted part: the frames must run, then the running game comes back by the install of
// its fixed part and, when the input loaded a store or the frames changed it, of its store (as
// pc_snapshot_apply installs them: store, fixed part, display).
void run_and_restore_part(const std::vector<std::uint8_t>& running, bool store_loaded) {
    FUZZ_REQUIRE(run_frames(), "an accepted quick state runs its next frames");
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    const bool store_restored = store_loaded || !slots_as_kept();
    if (store_restored) {
        FUZZ_REQUIRE(pc_snapshot_image_store_load(running.data() + fixed_size, running.size() - fixed_size),
                     "the running game's own image store restores");
    }
    FUZZ_REQUIRE(pc_snapshot_fixed_apply(running.data(), fixed_size), "the running game's own fixed part restores");
    display_reset();
    // A store loaded from the running one holds its pixels: the slots are compared, then kept.
    FUZZ_REQUIRE(store_restored ? fuzz_game_matches(running, false) : matches_kept(running),
                 "the running game's own snapshot restores byte for byte");
    if (store_restored) keep_slots();
}

}  // namespace

bool fuzz_game_try_fixed(FuzzBytes fixed, const std::vector<std::uint8_t>& running) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    FUZZ_REQUIRE(fixed.size() == fixed_size, "a fixed part has the fixed part's size");
    // pc_snapshot_check without the store's own check, which the running store passes.
    if (!pc_snapshot_fixed_check(fixed.data(), fixed_size) ||
        !pc_snapshot_images_check(running_images(running), fixed.data(), fixed_size)) {
        if (depth_wanted()) fuzz_game_depth(refusal_of(fixed.data(), FuzzBytes(running).subspan(fixed_size)));
        FUZZ_REQUIRE(matches_kept(running), "a refused quick state leaves the running game byte-identical");
        return false;
    }
    // pc_snapshot_apply without the load of the store that the game holds.
    FUZZ_REQUIRE(pc_snapshot_fixed_apply(fixed.data(), fixed_size), "a checked quick state installs");
    display_reset();
    fuzz_game_depth("accepted");
    run_and_restore_part(running, false);
    return true;
}

bool fuzz_game_try_store(FuzzBytes store, const std::vector<std::uint8_t>& running) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    // pc_snapshot_check without the fixed part's own check, which the running fixed part passes.
    static std::vector<SnapshotImage> images(SNAPSHOT_IMAGE_BLOCKS);
    bool accepted = pc_snapshot_image_store_check(store.data(), store.size());
    if (accepted) {
        std::fill(images.begin(), images.end(), SnapshotImage{});
        accepted = !pc_snapshot_image_store_images(store.data(), store.size(), images.data()) ||
                   pc_snapshot_images_check(images.data(), running.data(), fixed_size);
    }
    if (!accepted) {
        if (depth_wanted()) fuzz_game_depth(refusal_of(running.data(), store));
        FUZZ_REQUIRE(matches_kept(running), "a refused quick state leaves the running game byte-identical");
        return false;
    }
    // pc_snapshot_apply without the install of the fixed part that the game holds.
    FUZZ_REQUIRE(pc_snapshot_image_store_load(store.data(), store.size()), "a checked quick state installs");
    display_reset();
    fuzz_game_depth("accepted");
    run_and_restore_part(running, true);
    return true;
}

void fuzz_game_depth(const char* reached) {
    if (depth_wanted()) std::fprintf(stderr, "depth: %s\n", reached);
}

bool fuzz_game_load_state(const std::string& path, FuzzBytes payload, const std::vector<std::uint8_t>& running) {
    if (!pc_game_load(path.c_str(), fuzz_game_mode, fuzz_game_build)) {
        const std::string reason = SDL_GetError();
        if (depth_wanted()) {
            // The header's refusals have messages of their own; the payload's are told apart here.
            const bool payload_refused = reason == "Could not restore gameplay snapshot";
            fuzz_game_depth(payload_refused ? refusal_of(payload) : reason.c_str());
        }
        FUZZ_REQUIRE(matches_kept(running), "a refused quick state leaves the running game byte-identical");
        SDL_SetError("%s", reason.c_str());  // the load's reason, for the caller
        return false;
    }
    fuzz_game_depth("accepted");
    run_and_restore(running);
    return true;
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
