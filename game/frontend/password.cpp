// The score password: a verification code of a ranking entry's result, for checking outside the
// game; the game only makes it. 20 letters of a 32-letter alphabet carry 96 bits (the twentieth
// letter carries one bit and four random ones).
//
// The 12 bytes, the one layout every password uses:
//   byte 0       the control byte, never rotated: bits 7-6 the variant (1 to 3), bit 5 the loop,
//                bit 4 set for a game of game mode 2, bits 3-0 the continues (0 to 9).
//   bytes 1-10   80 data bits, most significant first: the score as one binary number (34 bits:
//                high part x 100,000,000 + the eight packed digits), the three name letters as
//                code / 4 (5 bits each; the blank is 28), the maximum hits as a binary number
//                (14 bits), the stage (3 bits), the ship type / 2 (2 bits), the power style / 2 - 1
//                (2 bits), 10 zero bits. Data byte n (1 to 10) is then rotated right by
//                1 + (variant + n) mod 3 bits.
//   byte 11      the check byte, never rotated: 0xA5 XOR byte 0 XOR the ten rotated data bytes.
// A checker reads the variant from byte 0, rotates the data bytes back and compares the fold.
#include "game/frontend/name_entry.hpp"

#include <cstdio>
#include <cstdlib>

#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/saves/replay.hpp"

// The alphabet's order is the password's own; 0xFF ends it.
const std::array<std::uint8_t, 33> password_bits_unpack_table{
    'K', 'X', 'M', 'b', 'R', 'F', 'a', 'T', 'C', 'H', 'W', 'd', 'L', 'Y', 'P', 'e', 'N',
    'U', 'G', 'g', 'Z', 'A', 'h', 'Q', 'J', 'S', 'm', 'E', 'D', 'V', 'n', 'B', 0xFF,
};

namespace {

constexpr std::uint8_t GAME_MODE_SIMULATION = 2;
constexpr std::uint8_t CHECK_SEED = 0xA5;
constexpr std::size_t SESSION_SECONDS = 4;
constexpr std::uint16_t BOTH_SIDES = 3;

// Most significant bit first into the data bytes.
struct BitWriter {
    std::uint8_t* bytes;
    std::size_t bit = 0;
    void put(std::uint64_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (((value >> i) & 1) != 0) bytes[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
            ++bit;
        }
    }
};

std::uint64_t bcd_value(std::uint32_t packed, int digits) {
    std::uint64_t value = 0;
    for (int i = digits - 1; i >= 0; --i) value = value * 10 + ((packed >> (4 * i)) & 0xF);
    return value;
}

unsigned rotation_of(unsigned variant, std::size_t data_byte) { return 1 + (variant + data_byte) % 3; }

}  // namespace

std::uint32_t password_value_bits_put(std::uint32_t value, unsigned count) {
    std::uint8_t low = static_cast<std::uint8_t>(value);
    for (unsigned i = 0; i < count; ++i) low = static_cast<std::uint8_t>(low >> 1 | low << 7);
    return (value & 0xFFFFFF00u) | low;
}

void password_block_make(const PasswordInputs& in, std::uint8_t (&bytes)[PASSWORD_BYTES]) {
    for (std::uint8_t& b : bytes) b = 0;
    const unsigned variant = in.variant;
    bytes[0] = static_cast<std::uint8_t>((variant & 3) << 6 | (in.loop & 1) << 5 | (in.mode2 & 1) << 4 |
                                         (in.continues & 0xF));
    BitWriter data{bytes + 1};
    data.put(static_cast<std::uint64_t>(bcd_value(in.score_high, 1)) * 100000000u + bcd_value(in.score, 8), 34);
    for (std::uint32_t letter : in.name) data.put(letter / 4, 5);
    data.put(bcd_value(in.hits, 4), 14);
    data.put(in.stage, 3);
    data.put(in.ship_type / 2u, 2);
    data.put(in.power_style / 2u - 1u, 2);
    std::uint8_t check = static_cast<std::uint8_t>(CHECK_SEED ^ bytes[0]);
    for (std::size_t n = 1; n <= 10; ++n) {
        bytes[n] = static_cast<std::uint8_t>(password_value_bits_put(bytes[n], rotation_of(variant, n)));
        check ^= bytes[n];
    }
    bytes[11] = check;
}

int password_bits_unpack(const std::uint8_t (&bytes)[PASSWORD_BYTES], std::uint8_t (&letters)[PASSWORD_LETTERS]) {
    std::size_t alphabet = 0;
    while (password_bits_unpack_table[alphabet] != 0xFF) ++alphabet;
    const auto bit_at = [&bytes](std::size_t bit) -> unsigned { return (bytes[bit / 8] >> (7 - bit % 8)) & 1; };
    for (std::size_t n = 0; n < PASSWORD_LETTERS; ++n) {
        unsigned index = 0;
        for (std::size_t b = 0; b < 5; ++b) {
            const std::size_t bit = n * 5 + b;
            index = index << 1 | (bit < PASSWORD_BYTES * 8 ? bit_at(bit) : static_cast<unsigned>(std::rand() & 1));
        }
        if (index >= alphabet) {
            std::printf("error:変換された文字テーブル参照値が不正です。\n");
            return 0;
        }
        letters[n] = password_bits_unpack_table[index];
    }
    return 1;
}

int password_conditions_check() {
    if (g_setting_difficulty != 1 || g_setting_extend != 0 || g_setting_ship_stock != 0 || g_game_mode != 0)
        return 0;
#if EMBER_EDITION
    // The second edition reads the sides seen in the game itself; the name entry takes no copy.
    if (g_p1_score_digits != 0 || g_p2_score_digits != 0 || g_two_player_seen == BOTH_SIDES) return 0;
    std::printf("-----pass word ok!!------");
#else
    if (g_p1_score_digits != 0 || g_p2_score_digits != 0 || g_name_entry_sides_seen == BOTH_SIDES) return 0;
    std::printf("-----pass word ok!!---[%d]---\n", g_name_entry_sides_seen);
#endif
    return 1;
}

void password_make() {
    const std::size_t entry = g_ranking_entry_index;
    if (entry >= RANKING_ROWS) return;
    PasswordInputs in{};
    in.score = g_ranking_scores[entry];
    in.score_high = g_ranking_score_tops[entry];
    for (std::size_t i = 0; i < RANKING_NAME_WORDS; ++i) in.name[i] = g_ranking_names[entry][i];
    in.hits = g_ranking_hits[entry];
    in.stage = g_ranking_stages[entry];
    in.loop = g_ranking_loops[entry];
    in.ship_type = g_ranking_ship_types[entry];
    in.power_style = g_ranking_power_styles[entry];
    in.continues = g_ranking_continues[entry];
    in.mode2 = g_game_mode == GAME_MODE_SIMULATION ? 1 : 0;
    in.variant = static_cast<std::uint8_t>(g_session_date[SESSION_SECONDS] & 3);
    if (in.variant == 0) in.variant = 1;
    std::printf("--no[%x]\n", static_cast<unsigned>(entry));
    std::printf("--byou[%x]\n", in.variant);
    std::printf("--okuhi[%x]\n", in.score_high);
    std::printf("--scohi[%x]\n", in.score);
    std::printf("--aerahi[%x]\n", in.stage);
    std::printf("--typehi[%x]\n", in.ship_type);
    std::printf("--kyokhi[%x]\n", in.power_style);
    std::printf("--roundhi[%x]\n", in.loop);
    std::printf("--gphi[%x]\n", in.mode2);
    std::printf("--cnthi[%x]\n", in.continues);
    std::printf("--name[%x][%x][%x]\n", in.name[0], in.name[1], in.name[2]);

    std::uint8_t bytes[PASSWORD_BYTES];
    password_block_make(in, bytes);
    std::uint8_t letters[PASSWORD_LETTERS] = {};
    const int whole = password_bits_unpack(bytes, letters);
    std::uint8_t* row = (g_game_mode == GAME_MODE_SIMULATION ? g_stored_ranking_texts : g_ember_crown_ranking_texts)[entry];
    // After a failed lookup the letters found so far stay, the rest of the row as it was.
    for (std::size_t i = 0; i < PASSWORD_LETTERS; ++i) {
        if (whole == 0 && letters[i] == 0) break;
        row[i] = letters[i];
    }
    if (whole == 0) return;
    for (std::size_t i = PASSWORD_LETTERS; i < RANKING_TEXT_BYTES; ++i) row[i] = 0;
}
