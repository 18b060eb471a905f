// The replay image: its layout, the checksum, the running sums, the key, and the check of file
// images from outside, which refuses a damaged image without changing anything.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/saves/replay.hpp"

namespace replay_image_test_cases {

// Checks the byte-level rules of a replay image with hand-made data, so no game has to run. The
// snapshot tests fill a whole area with one value or a pattern, pass it to the checksum or the
// in-place running sums, and compare the bytes or the total. The key and header tests instead
// build small inputs and vary them around one accepted form. Nothing is shared between tests, so
// their order does not matter.
std::array<std::uint8_t, REPLAY_SNAPSHOT_BYTES> area_of(std::uint8_t value) {
    std::array<std::uint8_t, REPLAY_SNAPSHOT_BYTES> area;
    area.fill(value);
    return area;
}

TEST(ReplayImage, TheLayoutIsTheDiscReplays) {
    EXPECT_EQ(sizeof(SaveHeader), 131816u);
    // Each area must begin where the one before it ends, and the input must close the image; a
    // size changed without its offset fails here.
    EXPECT_EQ(REPLAY_IMAGE_SNAPSHOT + REPLAY_SNAPSHOT_BYTES, REPLAY_IMAGE_START_STATE);
    EXPECT_EQ(REPLAY_IMAGE_START_STATE + REPLAY_START_STATE_BYTES, REPLAY_IMAGE_START_INPUTS);
    EXPECT_EQ(REPLAY_IMAGE_INPUT + REPLAY_IMAGE_INPUT_BYTES, REPLAY_IMAGE_BYTES);
}

// The sum of the first 21,808 bytes: the last four bytes of the snapshot are not summed.
TEST(ReplayImage, TheChecksumIsBlindToTheLastFourBytes) {
    // Two marked bytes, the first and the last one summed, give 200 + 255 = 455, so a sum that
    // starts late or stops early is noticed.
    auto area = area_of(0);
    area[0] = 200;
    area[REPLAY_CHECKSUM_BYTES - 1] = 255;
    EXPECT_EQ(replay_snapshot_checksum(area.data()), 455u);
    for (std::size_t i = REPLAY_CHECKSUM_BYTES; i < REPLAY_SNAPSHOT_BYTES; ++i) area[i] = 0xEE;
    EXPECT_EQ(replay_snapshot_checksum(area.data()), 455u);
    // The largest possible total, 255 * 21,808 = 5,561,040, does not fit in 16 bits, so a narrower
    // sum would fail here.
    area.fill(0xFF);
    EXPECT_EQ(replay_snapshot_checksum(area.data()), 255u * REPLAY_CHECKSUM_BYTES);
}

// Bytes 1 to 21,810 become running sums; byte 0 and byte 21,811 stay as they are.
TEST(ReplayImage, RunningSumsAndTheirInverse) {
    auto zeros = area_of(0);
    delta_decode(zeros.data());
    EXPECT_EQ(zeros, area_of(0));

    auto ones = area_of(1);
    delta_decode(ones.data());
    for (std::size_t k = 0; k <= REPLAY_RUNNING_SUM_LAST; ++k) {
        // The sums wrap at 256: byte 254 is 255, byte 255 is 0 and byte 256 is 1 again.
        ASSERT_EQ(ones[k], static_cast<std::uint8_t>(k + 1)) << k;
    }
    EXPECT_EQ(ones[REPLAY_SNAPSHOT_BYTES - 1], 1);
    delta_encode(ones.data());
    EXPECT_EQ(ones, area_of(1));

    std::array<std::uint8_t, REPLAY_SNAPSHOT_BYTES> varied;
    // The shift adds one more every 128 bytes, so the pattern does not simply repeat every 256 and
    // a misplaced byte shows up.
    for (std::size_t k = 0; k < varied.size(); ++k) varied[k] = static_cast<std::uint8_t>(k * 37 + (k >> 7));
    auto packed = varied;
    delta_decode(packed.data());
    EXPECT_NE(packed, varied);
    delta_encode(packed.data());
    EXPECT_EQ(packed, varied);
}

TEST(ReplayImage, TheKeyFollowsTheSessionMinuteAndSecond) {
    const std::uint8_t date_a[8] = {4, 5, 12, 34, 56, 0, 0, 0};
    // Bytes 3 and 4 match date_a while bytes 0, 1, 2 and 5 differ, so a key drawing on any of
    // those four would probably differ too.
    const std::uint8_t date_b[8] = {9, 9, 9, 34, 56, 3, 0, 0};  // same minute and second
    const std::uint8_t date_c[8] = {4, 5, 12, 35, 56, 0, 0, 0};
    std::uint8_t a[32], b[32], c[32];
    replay_key_make(a, date_a);
    replay_key_make(b, date_b);
    replay_key_make(c, date_c);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
    EXPECT_NE(0, std::memcmp(a, c, sizeof a));
    // Not a constant byte: every frame's input is hidden by another key byte.
    EXPECT_NE(std::vector<std::uint8_t>(a, a + 32), std::vector<std::uint8_t>(32, a[0]));
}

struct HeaderCase {
    const char* name;
    std::uint16_t p1_ship, p1_doll, p2_ship, p2_doll, difficulty, round, stage;
    bool accepted;
};
// 255 in both words marks an absent side. From the doll row on, player 1 is present, player 2
// absent and a single value out of range, so each refusal has one cause.
constexpr HeaderCase header_cases[] = {
    {"player 1 alone", 2, 4, 255, 255, 3, 1, 4, true},
    {"player 2 alone", 255, 255, 6, 2, 0, 0, 0, true},
    {"both sides", 0, 2, 4, 6, 1, 0, 2, true},
    {"no side present", 255, 255, 255, 255, 0, 0, 0, false},
    {"a side half present", 2, 255, 255, 255, 0, 0, 0, false},
    {"a doll that does not exist", 2, 3, 255, 255, 0, 0, 0, false},
    {"a ship type past the ships", 8, 2, 255, 255, 0, 0, 0, false},
    {"a difficulty past the settings", 2, 2, 255, 255, 8, 0, 0, false},
    {"a third loop", 2, 2, 255, 255, 0, 2, 0, false},
    {"a sixth stage", 2, 2, 255, 255, 0, 0, 5, false},
};

TEST(ReplayImage, TheHeaderCheckWantsOneSidePresentAndValuesInRange) {
    // One image serves all cases: every pass rewrites all seven words, so nothing carries over
    // from the case before. The rest stays zero, which the header check must accept.
    std::vector<std::uint8_t> image(REPLAY_IMAGE_BYTES);
    for (const HeaderCase& c : header_cases) {
        SCOPED_TRACE(c.name);
        replay_image_word_set(image.data(), rh::p1_ship_type, c.p1_ship);
        replay_image_word_set(image.data(), rh::p1_doll, c.p1_doll);
        replay_image_word_set(image.data(), rh::p2_ship_type, c.p2_ship);
        replay_image_word_set(image.data(), rh::p2_doll, c.p2_doll);
        replay_image_word_set(image.data(), rh::difficulty, c.difficulty);
        replay_image_word_set(image.data(), rh::round, c.round);
        replay_image_word_set(image.data(), rh::stage, c.stage);
        EXPECT_EQ(replay_image_header_check(image.data()), c.accepted);
    }
}

}  // namespace replay_image_test_cases
