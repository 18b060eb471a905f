// A replay file as a player who trades replay files would damage it, played in a running game: the
// input is a list of edits to a part that the headless runner recorded (kept_seeds), made on the
// file's own records (whole records, links and codes, values, flags, text cells, header words and
// raw bytes), after which the snapshot checksum is made right again, as a file mended by hand
// would carry it. The image then goes the way the REPLAY page sends a file: the check, and for an
// accepted image its adoption and playback through the playback start, played on for 420 frames
// (the part's stage load, then well over 300 frames of play) with the drawing. A refused image
// changes nothing; an accepted one never stops the game (a crash or a sanitizer report fails it
// as well). The game goes back to its running state after each input.
//
// Input: the first byte picks the part (bit 0: the other edition's, which the check refuses by its
// version word). Then edits, each an operation byte and its operands (zeros past the end):
//   0 R I J          record I of kind R takes the bytes of record J of the same kind
//   1 R I F V16      the word at even offset F of record I of kind R becomes V
//   2 R I            record I of kind R looks live (its flags word's bit 15 set)
//   3 L16 V32        coded link field L (of all the snapshot's link fields) holds V
//   4 L16 C16 K      coded link field L holds the code C of kind 0x80 + K % 4
//   5 C16 V32        text-layer cell C holds V
//   6 H V16          header word H (offsets 0 to 0x36) becomes V
//   7 O16 X          snapshot byte O gets X added
//   8 B S M          side block B of side S (B % 4: 0 the player record's 98 bytes, 1 the option
//                    set's 100, 2 the player slot's 36, 3 the slot's player task: its type, side
//                    and id, +20 to +27): M % 4 = 0 zeroed, 1 copied from the other side, 2
//                    swapped with the other side's, 3 taken from a free slot (a record or option
//                    set as a side that never launched holds it, all zero; a slot as the set-up
//                    leaves it, with no step and no task; a player task id that no task has)
// Compiled with EMBER_EDITION 1 (replay_file_play_ember_fuzz.cpp) it plays the second edition.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "module/quick_state.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "tests/fuzz/support/fuzz_depth.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace replay_snapshot_detail;

constexpr int play_frames = 420;

std::vector<std::uint8_t> running;
Bytes parts[2];  // this edition's recorded part, the other edition's

Bytes kept(const char* edition) {
    Bytes image = fuzz_read_file(std::string(ILKROVAN_FUZZ_KEPT_SEEDS) + "/" + edition + "-replay-after-stage-clear.img");
    FUZZ_REQUIRE(image.size() == REPLAY_IMAGE_BYTES, "the kept part is a whole replay file");
    return image;
}

// The records of the snapshot that the edits address: first record, count, size.
struct Kind {
    std::size_t first, count, size;
};
constexpr Kind kinds[] = {
    {0, PICKUP_RECORDS, PICKUP_RECORD_BYTES},
    {PLAYER1_RECORD, 2, PLAYER2_RECORD - PLAYER1_RECORD},
    {OPTIONS_P1, 2, OPTIONS_P2 - OPTIONS_P1},
    {SHOTS, SHOT_RECORDS, SHOT_RECORD_BYTES},
    {LASER_PARTS_P1, 2 * LASER_PART_RECORDS, LASER_PART_RECORD_BYTES},
    {BOMB_PARTS, BOMB_PART_RECORDS, BOMB_PART_RECORD_BYTES},
    {PLAYER_SLOTS, 2, PLAYER_SLOT_RECORD_BYTES},
    {SCORE_CELLS, 2 * SCORE_CELL_BANK_CELLS, SCORE_CELL_BYTES},
};

// The blocks of a side that edit 8 addresses: each side's first byte and the size.
struct SideBlock {
    std::size_t at[2], size;
};
constexpr SideBlock side_blocks[] = {
    {{PLAYER1_RECORD, PLAYER2_RECORD}, PLAYER_RECORD_SNAPSHOT_BYTES},
    {{OPTIONS_P1, OPTIONS_P2}, OPTION_SET_SNAPSHOT_BYTES},
    {{PLAYER_SLOTS, PLAYER_SLOTS + PLAYER_SLOT_RECORD_BYTES}, PLAYER_SLOT_RECORD_BYTES},
    {{PLAYER_SLOTS + 20, PLAYER_SLOTS + PLAYER_SLOT_RECORD_BYTES + 20}, 8},
};
constexpr std::size_t slot_player_task = 24;

// A player task id that no task of the recorded game had: one past the largest id the slots hold.
std::uint32_t free_task_id(const std::uint8_t* s) {
    std::uint32_t largest = 0;
    for (std::size_t side = 0; side < 2; ++side)
        for (std::size_t id = slot_player_task; id < PLAYER_SLOT_RECORD_BYTES; id += 4) {
            const std::uint8_t* at = s + PLAYER_SLOTS + side * PLAYER_SLOT_RECORD_BYTES + id;
            largest = std::max(largest, std::uint32_t{at[0]} << 16 | std::uint32_t{at[1]} << 24 | at[2] | at[3] << 8);
        }
    return largest + 1;
}

// Every link field of the snapshot: the coded fields and the level links.
std::vector<std::size_t> link_fields() {
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < PICKUP_RECORDS; ++i)
        for (const std::size_t f : {36, 40}) fields.push_back(i * PICKUP_RECORD_BYTES + f);
    for (const std::size_t set : {OPTIONS_P1, OPTIONS_P2})
        for (const std::size_t f : {22, 48, 70, 88}) fields.push_back(set + f);
    for (std::size_t i = 0; i < SHOT_RECORDS; ++i) fields.push_back(SHOTS + i * SHOT_RECORD_BYTES + 30);
    for (std::size_t i = 0; i < 2 * LASER_PART_RECORDS; ++i)
        for (const std::size_t f : {30, 40, 42, 44}) fields.push_back(LASER_PARTS_P1 + i * LASER_PART_RECORD_BYTES + f);
    for (std::size_t i = 0; i < BOMB_PART_RECORDS; ++i)
        for (const std::size_t f : {30, 40, 44}) fields.push_back(BOMB_PARTS + i * BOMB_PART_RECORD_BYTES + f);
    for (std::size_t i = 0; i < 4; ++i) fields.push_back(LEVEL_LINKS + 4 * i);
    fields.push_back(LASER_BOMB_HIT_ENTITY);
    fields.push_back(BOSS_HP_LINK);
    for (std::size_t i = 0; i < 2; ++i) fields.push_back(PLAYER_SLOTS + i * PLAYER_SLOT_RECORD_BYTES + 8);
    for (std::size_t i = 0; i < 2 * SCORE_CELL_BANK_CELLS; ++i) fields.push_back(SCORE_CELLS + i * SCORE_CELL_BYTES + 2);
    return fields;
}
const std::vector<std::size_t>& links() {
    static const std::vector<std::size_t> fields = link_fields();
    return fields;
}

void put16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The edits on the file-form snapshot s (running sums undone) and the image's header.
void edit(Bytes& image, std::uint8_t* s, FuzzCursor& in) {
    const std::uint8_t op = in.u8() % 9;
    switch (op) {
    case 0: {
        const Kind& k = kinds[in.u8() % std::size(kinds)];
        const std::size_t i = in.u8() % k.count;
        const std::size_t j = in.u8() % k.count;
        std::memmove(s + k.first + i * k.size, s + k.first + j * k.size, k.size);
        return;
    }
    case 1: {
        const Kind& k = kinds[in.u8() % std::size(kinds)];
        const std::size_t i = in.u8() % k.count;
        const std::size_t f = (in.u8() % k.size) & ~std::size_t{1};
        if (f + 2 <= k.size) put16(s + k.first + i * k.size + f, in.u16());
        return;
    }
    case 2: {
        const Kind& k = kinds[in.u8() % std::size(kinds)];
        s[k.first + (in.u8() % k.count) * k.size + 1] |= 0x80;
        return;
    }
    case 3: {
        std::uint8_t* at = s + links()[in.u16() % links().size()];
        put32(at, in.u32());
        return;
    }
    case 4: {
        std::uint8_t* at = s + links()[in.u16() % links().size()];
        put16(at, in.u16());
        at[2] = CODE_MARK;
        at[3] = static_cast<std::uint8_t>(CODE_TABLE + in.u8() % 4);
        return;
    }
    case 5: {
        std::uint8_t* at = s + REPLAY_SNAPSHOT_TEXT_LAYER + 4 * (in.u16() % 2048);
        put32(at, in.u32());
        return;
    }
    case 6: {
        std::uint8_t* at = image.data() + 2 * (in.u8() % (rh::version / 2 + 1));
        put16(at, in.u16());
        return;
    }
    case 7: {
        const std::size_t o = in.u16() % REPLAY_SNAPSHOT_BYTES;
        s[o] = static_cast<std::uint8_t>(s[o] + in.u8());
        return;
    }
    default: {
        const SideBlock& b = side_blocks[in.u8() % std::size(side_blocks)];
        const std::size_t side = in.u8() % 2;
        std::uint8_t* mine = s + b.at[side];
        std::uint8_t* other = s + b.at[1 - side];
        switch (in.u8() % 4) {
        case 0: std::memset(mine, 0, b.size); return;
        case 1: std::memcpy(mine, other, b.size); return;
        case 2: std::swap_ranges(mine, mine + b.size, other); return;
        default:
            if (b.size == PLAYER_SLOT_RECORD_BYTES) {
                put16(mine, 0);
                put16(mine + 2, 0);
                std::memset(mine + slot_player_task, 0, PLAYER_SLOT_RECORD_BYTES - slot_player_task);
            } else if (b.size == 8) {
                const std::uint32_t id = free_task_id(s);
                put16(mine + slot_player_task - 20, static_cast<std::uint16_t>(id >> 16));
                put16(mine + slot_player_task - 20 + 2, static_cast<std::uint16_t>(id));
            } else {
                std::memset(mine, 0, b.size);
            }
            return;
        }
    }
    }
}

// The damaged file: the part, the edits, the checksum of the edited snapshot, the running sums.
Bytes damaged(FuzzBytes input) {
    FuzzCursor in(input);
    Bytes image = parts[in.u8() & 1];
    std::uint8_t* s = image.data() + REPLAY_IMAGE_SNAPSHOT;
    delta_encode(s);
    while (!in.empty()) edit(image, s, in);
    put32(image.data() + REPLAY_IMAGE_CHECKSUM, replay_snapshot_checksum(s));
    delta_decode(s);
    return image;
}

Bytes edits(std::initializer_list<int> bytes) {
    Bytes input;
    for (const int b : bytes) input.push_back(static_cast<std::uint8_t>(b));
    return input;
}

// The edit that sets the link field at snapshot offset `field` to 0.
Bytes link_cleared(std::size_t field) {
    const auto at = static_cast<int>(std::find(links().begin(), links().end(), field) - links().begin());
    return edits({0, 3, at & 0xFF, at >> 8, 0, 0, 0, 0});
}

// The edit that puts the code `code` of kind 0x80 + kind into the link field at snapshot offset
// `field`.
Bytes link_coded(std::size_t field, std::uint16_t code, int kind) {
    const auto at = static_cast<int>(std::find(links().begin(), links().end(), field) - links().begin());
    return {4, static_cast<std::uint8_t>(at & 0xFF), static_cast<std::uint8_t>(at >> 8),
            static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(kind)};
}

// A part of edits: the recorded part (0), then each edit in turn.
Bytes part_edits(std::initializer_list<Bytes> each) {
    Bytes input{0};
    for (const Bytes& e : each) input.insert(input.end(), e.begin(), e.end());
    return input;
}

// The level tables' blocks of the code list: the shot levels of row r are block 2r, its laser
// levels block 2r + 1, a block's code 1024 x block + byte offset (kind 1: a block code).
constexpr std::uint16_t shot_levels_code(int row, int word) { return static_cast<std::uint16_t>(2048 * row + 2 * word); }
constexpr std::uint16_t laser_levels_code(int row, int word) {
    return static_cast<std::uint16_t>(2048 * row + 1024 + 2 * word);
}

}  // namespace

void fuzz_setup() {
    parts[0] = kept(EMBER_EDITION ? "ember" : "play");
    parts[1] = kept(EMBER_EDITION ? "play" : "ember");
    running = fuzz_game_start();
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add("recorded-part", edits({0}));
    // Damage that play or the drawing would follow if the check let it through.
    seeds.add("other-edition", edits({1}));
    seeds.add("shot-level-link-0", link_cleared(LEVEL_LINKS));
    seeds.add("laser-level-link-0", link_cleared(LEVEL_LINKS + 4));
    seeds.add("option-set-link-0", link_cleared(OPTIONS_P1 + 70));
    // Level links outside the row of the recorded ship (type 0, style 2: row 0), which the power
    // items would move on past the tables: the next row's first word (one word past the row), the
    // fifth words of the last row (type 2, style 6), and the shot link in the laser table.
    seeds.add("shot-level-link-other-ship", part_edits({link_coded(LEVEL_LINKS, shot_levels_code(1, 0), 1)}));
    seeds.add("laser-level-link-other-ship", part_edits({link_coded(LEVEL_LINKS + 4, laser_levels_code(1, 0), 1)}));
    seeds.add("level-links-fifth-words-of-another-ship",
              part_edits({link_coded(LEVEL_LINKS, shot_levels_code(5, 4), 1),
                          link_coded(LEVEL_LINKS + 4, laser_levels_code(5, 4), 1)}));
    seeds.add("shot-level-link-in-the-laser-table", part_edits({link_coded(LEVEL_LINKS, laser_levels_code(0, 0), 1)}));
    seeds.add("power-style-0", edits({0, 1, 1, 0, 90, 0, 0}));
    seeds.add("live-free-shot", edits({0, 2, 3, 5}));
    seeds.add("text-cell-palette", edits({0, 5, 100, 0, 0x3E, 0, 0, 0}));
    // Record-level damage: a side's record, option set, slot or task zeroed, copied from the
    // other side, swapped with it or taken from a free slot (player 1 plays the recorded part,
    // player 2 never launched).
    const char* const blocks[] = {"record", "option-set", "slot", "task"};
    const char* const ways[] = {"zeroed", "copied", "swapped", "free"};
    for (int b = 0; b < 4; ++b)
        for (int side = 0; side < 2; ++side)
            for (int m = 0; m < 4; ++m)
                seeds.add(std::string("player-") + char('1' + side) + "-" + blocks[b] + "-" + ways[m],
                          edits({0, 8, b, side, m}));
}

void fuzz_one_input(FuzzBytes input) {
    const Bytes image = damaged(input);
    const bool accepted = replay_file_image_check(image.data());
    FUZZ_REQUIRE(!accepted || replay_image_word(image.data(), rh::version) == REPLAY_HEADER_VERSION,
                 "the other edition's replay is refused");
    if (!accepted) {
        FUZZ_REQUIRE(!game_test_replay_play(image.data(), image.size()), "the playback takes only what the check accepts");
        return;
    }
    FUZZ_REACHED("the damaged file is accepted");
    FUZZ_REQUIRE(game_test_replay_play(image.data(), image.size()), "an accepted file starts its playback");
    FUZZ_REQUIRE(fuzz_game_step(play_frames), "an accepted file plays without stopping the game");
    FUZZ_REACHED("the accepted file plays on");
    FUZZ_REQUIRE(pc_snapshot_restore(running.data(), running.size()), "the running game's own snapshot restores");
}
