// The replay image: its checksum, the running-sum packing of the snapshot, the input key, the
// conversions between the working image and the file image, and the check of file images that
// come from outside (cards, the disc, replay files).
#include "game/saves/replay.hpp"

#include <algorithm>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/play/pickups.hpp"

namespace {

// The key generator: a fixed linear congruential generator (the C runtime's classic one), so a
// session date gives the same key on every host.
class KeyGenerator {
public:
    explicit KeyGenerator(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) & 0x7FFF;
    }

private:
    std::uint32_t state_;
};

constexpr std::size_t session_minute = 3, session_second = 4;

std::uint8_t* pickup_list(std::uint8_t* image) { return image + REPLAY_IMAGE_PICKUP_LIST; }

// Header values the game can take: ship types 0-7 and dolls 2, 4, 6 for a side that plays (255
// for both words of a side that does not), difficulty 0-7, loop 0-1, stage 0-4.
constexpr std::uint16_t ship_type_last = 7, difficulty_last = 7, round_last = 1, stage_last = 4;

bool side_valid(std::uint16_t ship, std::uint16_t doll, bool& present) {
    if (ship == REPLAY_SIDE_ABSENT && doll == REPLAY_SIDE_ABSENT) return true;
    present = true;
    return ship <= ship_type_last && (doll == 2 || doll == 4 || doll == 6);
}

}  // namespace

std::uint32_t replay_snapshot_checksum(const std::uint8_t* snapshot) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < REPLAY_CHECKSUM_BYTES; ++i) sum += snapshot[i];
    return sum;
}

void delta_decode(std::uint8_t* snapshot) {
    for (std::size_t k = 1; k <= REPLAY_RUNNING_SUM_LAST; ++k) {
        snapshot[k] = static_cast<std::uint8_t>(snapshot[k] + snapshot[k - 1]);
    }
}

void delta_encode(std::uint8_t* snapshot) {
    // From the end down, so that each difference takes the stored (summed) byte before it.
    for (std::size_t k = REPLAY_RUNNING_SUM_LAST; k >= 1; --k) {
        snapshot[k] = static_cast<std::uint8_t>(snapshot[k] - snapshot[k - 1]);
    }
}

void replay_key_make(std::uint8_t* key, const std::uint8_t* session_date) {
    KeyGenerator generator(std::uint32_t{session_date[session_minute]} * session_date[session_second]);
    for (std::size_t i = 0; i < REPLAY_KEY_BYTES; ++i) key[i] = static_cast<std::uint8_t>(generator.next());
}

void replay_file_pointers_encode(std::uint8_t* image) {
    if (ivory_crown_active()) replay_pickup_pointers_encode(pickup_list(image), REPLAY_PICKUP_LIST_RECORDS);
    std::uint8_t* snapshot = image + REPLAY_IMAGE_SNAPSHOT;
    replay_snapshot_pointers_encode(snapshot);
    replay_text_pointers_encode(image + REPLAY_IMAGE_START_STATE);
    const std::uint32_t sum = replay_snapshot_checksum(snapshot);
    for (std::size_t i = 0; i < 4; ++i) image[REPLAY_IMAGE_CHECKSUM + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

void replay_file_pointers_decode(std::uint8_t* image) {
    if (ivory_crown_active()) replay_pickup_pointers_decode(pickup_list(image), REPLAY_PICKUP_LIST_RECORDS);
    std::uint8_t* snapshot = image + REPLAY_IMAGE_SNAPSHOT;
    g_replay_checksum = replay_snapshot_checksum(snapshot);
    replay_snapshot_pointers_decode(snapshot);
    replay_text_pointers_decode(image + REPLAY_IMAGE_START_STATE);
}

void replay_file_image_make() {
    std::memcpy(pc_replay + rh::session_id, g_session_date, REPLAY_SESSION_ID_BYTES);
    std::memcpy(g_replay_file_loaded, pc_replay, REPLAY_IMAGE_BYTES);
    replay_file_pointers_encode(g_replay_file_loaded);
    delta_decode(g_replay_file_loaded + REPLAY_IMAGE_SNAPSHOT);
}

std::uint32_t replay_image_stored_checksum(const std::uint8_t* image) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum |= std::uint32_t{image[REPLAY_IMAGE_CHECKSUM + i]} << (8 * i);
    return sum;
}

bool replay_image_header_check(const std::uint8_t* image) {
    bool present = false;
    const bool sides = side_valid(replay_image_word(image, rh::p1_ship_type), replay_image_word(image, rh::p1_doll),
                                  present) &&
                       side_valid(replay_image_word(image, rh::p2_ship_type), replay_image_word(image, rh::p2_doll),
                                  present);
    return sides && present && replay_image_word(image, rh::difficulty) <= difficulty_last &&
           replay_image_word(image, rh::round) <= round_last && replay_image_word(image, rh::stage) <= stage_last;
}

bool replay_file_image_check(const std::uint8_t* image) {
    // The packed snapshot is unpacked into scratch space: the image itself is not touched.
    std::uint8_t scratch[REPLAY_SNAPSHOT_BYTES];
    std::memcpy(scratch, image + REPLAY_IMAGE_SNAPSHOT, sizeof scratch);
    delta_encode(scratch);
    if (replay_snapshot_checksum(scratch) != replay_image_stored_checksum(image)) return false;
    // Each edition plays only its own replays: the other edition's snapshot holds other records.
    if (replay_image_word(image, rh::version) != REPLAY_HEADER_VERSION) return false;
    if (!replay_image_header_check(image)) return false;
    if (!replay_part_snapshot_check(scratch, image)) return false;
    if (!replay_text_pointers_check(image + REPLAY_IMAGE_START_STATE)) return false;
    return !ivory_crown_active() || replay_pickup_pointers_check(image + REPLAY_IMAGE_PICKUP_LIST,
                                                                 REPLAY_PICKUP_LIST_RECORDS);
}

bool replay_file_adopt() {
    if (!replay_file_image_check(g_replay_file_loaded)) return false;
    std::memcpy(pc_replay, g_replay_file_loaded, REPLAY_IMAGE_BYTES);
    delta_encode(pc_replay + REPLAY_IMAGE_SNAPSHOT);
    replay_file_pointers_decode(pc_replay);
    std::memcpy(pc_loaded_replay_id, pc_replay + rh::session_id, REPLAY_SESSION_ID_BYTES);
    return true;
}
