// A replay file image from outside (card, disc, a replay file): the input is the image (zeros past
// the input, the rest of a longer input dropped). The check must only read; a refused image, or an
// adoption refused by it, leaves the working image, the loaded id and the game as they were. An
// accepted image adopts into a working image whose playback check passes and whose snapshot loads;
// its playback then starts in a running game and plays a few frames of its input.
// The same image as the next part of a replay being played (its own id as the played one) is
// adopted only when the check accepts it; a refused next part stays in the file image as loaded.
// Compiled with FUZZ_IVORY_CROWN 1 (replay_file_ivory_crown_fuzz.cpp) it runs the Ivory Crown
// edition, whose images also hold the edition's pickup list with its codes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/play/pickups.hpp"
#include "game/saves/replay_slots.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "tests/fuzz/support/fuzz_depth.hpp"
#include "tests/fuzz/support/fuzz_replay_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

using fuzz_replay::Bytes;
using fuzz_replay::globals_snapshot;

// A part recorded from a game that has run a while with its shots out, as its file image. No
// disc and no ground: the ground task holds its place and does nothing.
Bytes recorded_file_image() {
    test_support::GameStart game;
    fuzz_replay::game_begin(game);
    fuzz_replay::frames(game, 60, 0);
    fuzz_replay::frames(game, 60, 0x0010);
#if FUZZ_IVORY_CROWN
    // Bees in the edition's own records (70 to 79), which the image's pickup list holds: a
    // flying bee and a ground bee drawn through a layer, each with its links.
    for (const std::uint32_t kind : {4 * PICKUP_KIND_FLYING_BEE, 4 * PICKUP_KIND_GROUND_BEE}) {
        alignas(4) std::uint16_t source[16]{};
        source[1] = 0x2000;
        source[2] = 0x1000;
        reg_a6 = reinterpret_cast<std::uint8_t*>(source);
        reg_d0 = kind;
        reg_d2 = 2;
        bee_pickup_spawn();
    }
    fuzz_replay::frames(game, 10, 0);
#endif
    g_replay_mode = 1;
    g_replay_buffer_state = 2;
    replay_record_begin();
    for (std::uint32_t i = 0; i < 200; ++i) pc_replay[REPLAY_IMAGE_INPUT + i] = static_cast<std::uint8_t>(i * 7);
    replay_file_image_make();
    Bytes image(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
    fuzz_replay::input_release();
    return image;
}

}  // namespace

void fuzz_setup() { fuzz_replay::links_store(); }

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const Bytes recorded = recorded_file_image();
    FUZZ_REQUIRE(replay_file_image_check(recorded.data()), "a recorded part's own file image is accepted");
    seeds.add("recorded-part", recorded);
    // A part that the headless runner recorded after a stage clear, its lasers' links coded.
    const Bytes kept = fuzz_read_file(std::string(ILKROVAN_FUZZ_KEPT_SEEDS) + "/play-replay-after-stage-clear.img");
    FUZZ_REQUIRE(kept.size() == REPLAY_IMAGE_BYTES && replay_file_image_check(kept.data()),
                 "the kept part after a stage clear is accepted");
    seeds.add("part-after-stage-clear", kept);
    Bytes header_only(recorded.begin(), recorded.begin() + REPLAY_IMAGE_LIST_BYTES);
    seeds.add("header-only", header_only);
    seeds.add("empty", Bytes(REPLAY_IMAGE_BYTES, 0));
    fuzz_replay::plain_game();
}

// The adopted working image's playback in a running game, as the playback start begins it: the
// image's check, its snapshot and start inputs, then a few frames fed by its input bytes.
void playback_frames() {
    test_support::GameStart game;
    fuzz_replay::game_begin(game);
    g_replay_mode = 2;
    g_replay_buffer_state = 0;
    g_replay_begin_pending = 1;
    replay_begin_pending();
    FUZZ_REQUIRE(g_replay_buffer_state == 1, "an adopted image starts its playback");
    FUZZ_REACHED("the playback starts");
    for (int frame = 0; frame < 6; ++frame) {
        g_arcade_input_port[0] = g_arcade_input_port[1] = 0xFF;
        input_read();
        input_update_pressed();
        game.frame();
    }
    FUZZ_REACHED("the playback plays 6 frames");
}

void fuzz_one_input(FuzzBytes input) {
    Bytes image(REPLAY_IMAGE_BYTES, 0);
    std::copy_n(input.begin(), std::min(input.size(), image.size()), image.begin());
    const Bytes copy = image;
    const Bytes before = globals_snapshot();
    const Bytes working(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    const std::uint32_t checksum = g_replay_checksum;

    if (replay_image_header_check(image.data())) FUZZ_REACHED("the header is in range");
    Bytes unpacked(image.begin() + REPLAY_IMAGE_SNAPSHOT, image.begin() + REPLAY_IMAGE_SNAPSHOT + REPLAY_SNAPSHOT_BYTES);
    delta_encode(unpacked.data());
    if (replay_image_stored_checksum(image.data()) == replay_snapshot_checksum(unpacked.data()))
        FUZZ_REACHED("the snapshot checksum is right");
#if FUZZ_IVORY_CROWN
    const std::uint8_t* list = image.data() + REPLAY_IMAGE_PICKUP_LIST;
    bool coded = false;
    for (std::size_t r = 0; r < REPLAY_PICKUP_LIST_RECORDS; ++r) coded = coded || list[44 * r + 38] == 0x99 || list[44 * r + 42] == 0x99;
    if (coded && replay_pickup_pointers_check(list, REPLAY_PICKUP_LIST_RECORDS))
        FUZZ_REACHED("the edition's pickup list holds codes that pass");
#endif
    const bool accepted = replay_file_image_check(image.data());
    FUZZ_REQUIRE(image == copy, "the check reads only");
    if (accepted) FUZZ_REACHED("the file image check accepts");

    std::memcpy(g_replay_file_loaded, image.data(), image.size());
    std::uint8_t played_id[REPLAY_SESSION_ID_BYTES];
    std::memcpy(played_id, pc_loaded_replay_id, sizeof played_id);
    std::memcpy(pc_loaded_replay_id, image.data() + rh::session_id, sizeof played_id);
    const int next_part = replay_loaded_file_adopt();
    std::memcpy(pc_loaded_replay_id, played_id, sizeof played_id);
    g_replay_watch_after_run = 0;
    FUZZ_REQUIRE(accepted || next_part == 0, "a next part is adopted only when the check accepts it");
    if (!accepted) {
        FUZZ_REQUIRE(std::equal(image.begin(), image.end(), g_replay_file_loaded), "a refused next part stays as loaded");
        FUZZ_REQUIRE(std::equal(working.begin(), working.end(), pc_replay), "a refused next part changes no working image");
        FUZZ_REQUIRE(globals_snapshot() == before, "a refused next part changes no game state");
    }
    std::memcpy(g_replay_file_loaded, image.data(), image.size());
    FUZZ_REQUIRE(replay_file_adopt() == accepted, "the adoption takes exactly what the check accepts");
    if (!accepted) {
        FUZZ_REQUIRE(std::equal(working.begin(), working.end(), pc_replay), "a refused image changes no working image");
        FUZZ_REQUIRE(g_replay_checksum == checksum, "a refused image changes no checksum");
        FUZZ_REQUIRE(globals_snapshot() == before, "a refused image changes no game state");
        return;
    }
    FUZZ_REQUIRE(replay_working_image_check(), "an adopted image passes the playback's check");
    FUZZ_REACHED("the adopted image passes the playback's check");
    playback_frames();
    input_clear();
    g_replay_mode = g_replay_mode_begun = g_replay_buffer_state = g_replay_begin_pending = 0;
    g_replay_position = 0;
    fuzz_replay::plain_game();
}
