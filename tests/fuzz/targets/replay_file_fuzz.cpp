// A replay file image from outside (card, disc, a replay file): the input is the image (zeros past
// the input, the rest of a longer input dropped). The check must only read; a refused image, or an
// adoption refused by it, leaves the working image, the loaded id and the game as they were. An
// accepted image adopts into a working image whose playback check passes and whose snapshot loads.
// The same image as the next part of a replay being played (its own id as the played one) is
// adopted only when the check accepts it; a refused next part stays in the file image as loaded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/fuzz/support/fuzz_replay_game.hpp"
#include "game/saves/replay_slots.hpp"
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
    Bytes header_only(recorded.begin(), recorded.begin() + REPLAY_IMAGE_LIST_BYTES);
    seeds.add("header-only", header_only);
    seeds.add("empty", Bytes(REPLAY_IMAGE_BYTES, 0));
    test_support::GameStart clean;
}

void fuzz_one_input(FuzzBytes input) {
    Bytes image(REPLAY_IMAGE_BYTES, 0);
    std::copy_n(input.begin(), std::min(input.size(), image.size()), image.begin());
    const Bytes copy = image;
    const Bytes before = globals_snapshot();
    const Bytes working(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    const std::uint32_t checksum = g_replay_checksum;

    const bool accepted = replay_file_image_check(image.data());
    FUZZ_REQUIRE(image == copy, "the check reads only");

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
    replay_snapshot_load(pc_replay + REPLAY_IMAGE_SNAPSHOT);
    test_support::GameStart clean;
}
