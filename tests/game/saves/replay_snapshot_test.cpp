// The replay snapshot: its capture and load, its position-free codes against the format's tables,
// and the checks that refuse a damaged snapshot before any of it reaches the game.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bomb_tables.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hyper.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/options.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_shot_tables.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/game/support/replay_part.hpp"
#include "tests/support/temp_folder.hpp"

namespace replay_snapshot_test_cases {

using namespace replay_snapshot_detail;
using Snapshot = std::vector<std::uint8_t>;

// Fields of the first records: a shot's frame list, player 1's lives link, a pickup's draw link.
constexpr std::size_t shot_field = SHOTS + 30, lives_field = PLAYER_SLOTS + 8, draw_field = 40;

Snapshot snapshot_of_globals() {
    Snapshot s(REPLAY_SNAPSHOT_BYTES);
    capture_replay_snapshot(s.data(), 0);
    return s;
}

std::uint32_t packed(const void* p) { return pc_arcade_address_encode(p); }
std::uint32_t packed_routine(Routine r) { return pc_arcade_address_encode(reinterpret_cast<const void*>(r)); }

std::array<std::uint8_t, 4> bytes_at(const Snapshot& s, std::size_t at) { return {s[at], s[at + 1], s[at + 2], s[at + 3]}; }
void code_at(Snapshot& s, std::size_t at, std::uint16_t value, std::uint8_t kind) {
    s[at] = static_cast<std::uint8_t>(value);
    s[at + 1] = static_cast<std::uint8_t>(value >> 8);
    s[at + 2] = CODE_MARK;
    s[at + 3] = kind;
}

// The running game's task block, which tells the quick state's player block check which sides run.
std::array<std::uint8_t, TASK_STATE_BYTES> running_tasks() {
    std::array<std::uint8_t, TASK_STATE_BYTES> tasks{};
    pc_tasks_capture(tasks);
    return tasks;
}

// The whole run state that a quick savestate holds, as bytes: the digest of every global the
// snapshot code could change.
std::vector<std::uint8_t> globals_digest() {
    std::vector<std::uint8_t> bytes(pc_snapshot_fixed_size());
    EXPECT_TRUE(pc_snapshot_fixed_capture(bytes.data(), bytes.size()));
    return bytes;
}

// The replay file of a first-stage part that player 1 plays alone (ship 0, doll 2) from the
// snapshot, its header then changed by `header` (when given).
std::vector<std::uint8_t> player1_part_file(const Snapshot& s, const std::function<void(std::uint8_t*)>& header) {
    std::memcpy(pc_replay + REPLAY_IMAGE_SNAPSHOT, s.data(), s.size());
    replay_image_word_set(pc_replay, rh::p1_ship_type, 0);
    replay_image_word_set(pc_replay, rh::p1_doll, 2);
    replay_image_word_set(pc_replay, rh::p2_ship_type, REPLAY_SIDE_ABSENT);
    replay_image_word_set(pc_replay, rh::p2_doll, REPLAY_SIDE_ABSENT);
    replay_image_word_set(pc_replay, rh::round, 0);
    replay_image_word_set(pc_replay, rh::stage, 0);
    replay_image_word_set(pc_replay, rh::version, REPLAY_HEADER_VERSION);
    if (header) header(pc_replay);
    replay_file_image_make();
    return std::vector<std::uint8_t>(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
}

class ReplaySnapshot : public GameFixture {
protected:
    void TearDown() override {
        test_support::GameStart clean;
        g_input_p1_held = g_input_p1_pressed = 0;
        g_boss_hp = nullptr;
    }
    // A game of player 1 alone that has fired shots, options and a bomb.
    void play_a_while(std::uint16_t ship, std::uint16_t style) {
        start_game(ship, style);
        frames(200);
        frames(60, 0x0010);  // button A: shots and option shots
        frame(0x0020);       // button B: a bomb
        frames(20, 0x0010);
    }
};

// The format's table and block-list sizes; every named target lies inside the module.
TEST_F(ReplaySnapshot, TablesHaveTheFormatsSizesAndOrder) {
    struct Size {
        CodeTable table;
        std::size_t entries;
    };
    constexpr Size sizes[] = {{CodeTable::players, 2},         {CodeTable::lives, 2},
                              {CodeTable::draw_routines, 6},   {CodeTable::option_style_a, 3},
                              {CodeTable::option_style_b, 3},  {CodeTable::option_style_c, 3},
                              {CodeTable::option_params_a, 5}, {CodeTable::option_params_b, 20},
                              {CodeTable::option_sprites, 44}, {CodeTable::bomb, 54},
                              {CodeTable::shot_lists, 336}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(static_cast<int>(s.table));
        const auto table = code_table(s.table);
        ASSERT_EQ(table.size(), s.entries);
        for (const CodeTarget& t : table) {
            if (t.named) {
                EXPECT_NE(code_target_link(t), 0u);
                EXPECT_LE(code_target_link(t), pc_arcade_image_size);
            }
        }
    }
    EXPECT_EQ(code_blocks(CodeBlocks::weapon_levels).size(), 12u);
    EXPECT_EQ(code_blocks(CodeBlocks::bomb).size(), 6u);
    ASSERT_EQ(code_blocks(CodeBlocks::option_params).size(), 24u);
    const std::uint16_t option_block_sizes[24] = {50, 50, 50, 50, 14, 14, 14, 14, 14, 14, 14, 14,
                                                  14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14};
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(code_blocks(CodeBlocks::option_params)[i].size, option_block_sizes[i]);
    // Spot checks of the order: first and last entries of the longest lists.
    EXPECT_EQ(code_target_link(code_table(CodeTable::bomb)[0]), packed(&laser_bomb_a_frames.base));
    EXPECT_EQ(code_target_link(code_table(CodeTable::bomb)[52]), packed(&laser_bomb_template));
    EXPECT_EQ(code_target_link(code_table(CodeTable::option_sprites)[19]), packed(&option_power_value[0]));
    EXPECT_EQ(code_target_link(code_table(CodeTable::option_sprites)[43]), packed(&option_hyper_param[4]));
    EXPECT_EQ(code_block_link(code_blocks(CodeBlocks::weapon_levels)[11]), packed(&player_laser_levels[5]));
    EXPECT_EQ(code_block_link(code_blocks(CodeBlocks::option_params)[23]), packed(&laser_hyper_header_template));
}

// All zero bytes and all one bits pass through both directions unchanged: nothing in them is a
// link of this module or a code.
TEST_F(ReplaySnapshot, AllZeroAndAllOnesSnapshotsPassUnchanged) {
    for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(static_cast<int>(fill));
        Snapshot s(REPLAY_SNAPSHOT_BYTES, fill);
        const Snapshot original = s;
        replay_snapshot_pointers_encode(s.data());
        EXPECT_EQ(s, original);
        replay_snapshot_pointers_decode(s.data());
        EXPECT_EQ(s, original);
    }
    const Snapshot zero(REPLAY_SNAPSHOT_BYTES, 0);
    EXPECT_TRUE(replay_snapshot_check(zero.data(), 0, 0));
    EXPECT_TRUE(replay_snapshot_links_check(zero.data()));
    const Snapshot ones(REPLAY_SNAPSHOT_BYTES, 0xFF);
    EXPECT_FALSE(replay_snapshot_check(ones.data(), 0xFFFF, 0xFFFF)) << "links to nothing of the module";
}

// The format's edge cases of the codes, each on one field of an otherwise empty snapshot.
TEST_F(ReplaySnapshot, CodeEdgeCases) {
    // A pickup drawn on layer 1 is always coded as entry 0, and entry 1 decodes to the same routine.
    Snapshot s(REPLAY_SNAPSHOT_BYTES, 0);
    arcade_long_write(s.data(), 3 * PICKUP_RECORD_BYTES + 40, packed_routine(entity_draw_layer1));
    replay_snapshot_pointers_encode(s.data());
    EXPECT_EQ(bytes_at(s, 3 * PICKUP_RECORD_BYTES + 40), (std::array<std::uint8_t, 4>{0x00, 0x00, 0x99, 0x80}));
    code_at(s, 3 * PICKUP_RECORD_BYTES + 40, 4, CODE_TABLE);
    replay_snapshot_pointers_decode(s.data());
    EXPECT_EQ(arcade_long_read(s.data(), 3 * PICKUP_RECORD_BYTES + 40), packed_routine(entity_draw_layer1));

    // A bomb part 10 bytes into ship type 2's phase-2 frame list: block 3, offset 10.
    s.assign(REPLAY_SNAPSHOT_BYTES, 0);
    const std::size_t bomb_field = BOMB_PARTS + 5 * BOMB_PART_RECORD_BYTES + 30;
    arcade_long_write(s.data(), bomb_field, packed(&spread_bomb_b_phase2_frames) + 10);
    replay_snapshot_pointers_encode(s.data());
    EXPECT_EQ(bytes_at(s, bomb_field), (std::array<std::uint8_t, 4>{0x0A, 0x0C, 0x99, 0x81}));
    replay_snapshot_pointers_decode(s.data());
    EXPECT_EQ(arcade_long_read(s.data(), bomb_field), packed(&spread_bomb_b_phase2_frames) + 10);

    // The boss HP link into the spare enemy slot is stored; one outside the slots is 0 and loads
    // as none.
    g_boss_hp = reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(g_enemy_slots) + 4640 + 22);
    s = snapshot_of_globals();
    std::uint32_t link = 0;
    std::memcpy(&link, s.data() + BOSS_HP_LINK, 4);
    EXPECT_EQ(link, ENEMY_SLOTS_ADDRESS_BASE + 4640 + 22);
    g_boss_hp = nullptr;
    replay_snapshot_load(s.data());
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(g_boss_hp), reinterpret_cast<std::uint8_t*>(g_enemy_slots) + 4662);
    g_boss_hp = &g_p1_hits;
    s = snapshot_of_globals();
    std::memcpy(&link, s.data() + BOSS_HP_LINK, 4);
    EXPECT_EQ(link, 0u);
    link = ENEMY_SLOTS_ADDRESS_BASE + 4640 + 24;  // not an HP field
    std::memcpy(s.data() + BOSS_HP_LINK, &link, 4);
    replay_snapshot_load(s.data());
    EXPECT_EQ(g_boss_hp, nullptr);

    // A score cell at the text layer's last cell is coded; one past the layer is left as it is.
    s.assign(REPLAY_SNAPSHOT_BYTES, 0);
    const std::size_t last = SCORE_CELLS + 8 * SCORE_CELL_BYTES + 2, past = SCORE_CELLS + 17 * SCORE_CELL_BYTES + 2;
    arcade_long_write(s.data(), last, TEXT_LAYER_ADDRESS_BASE + 0x1FFC);
    arcade_long_write(s.data(), past, TEXT_LAYER_ADDRESS_BASE + 0x2000);
    const Snapshot before = s;
    replay_snapshot_pointers_encode(s.data());
    EXPECT_EQ(bytes_at(s, last), (std::array<std::uint8_t, 4>{0xFC, 0x1F, 0x99, 0x82}));
    EXPECT_EQ(bytes_at(s, past), bytes_at(before, past));
    EXPECT_FALSE(replay_snapshot_check(s.data(), 0, 0)) << "a score cell outside the text layer";

    // The muzzle's header link written as block 20 at offset 48 names the hyper header template.
    s.assign(REPLAY_SNAPSHOT_BYTES, 0);
    const std::size_t header_field = LASER_PARTS_P1 + 28 * LASER_PART_RECORD_BYTES + 44;
    code_at(s, header_field, 0x5030, CODE_BLOCK);
    replay_snapshot_pointers_decode(s.data());
    EXPECT_EQ(arcade_long_read(s.data(), header_field), packed(&laser_hyper_header_template));
}

// Entries and blocks whose object this game does not have keep their place in the format but name
// nothing: no link codes to them, and a code naming one (or a place past the list) is refused by
// the check and left undecoded, never turned into a link; every named one decodes to its target.
// A link that no named entry matches stays raw and is refused.
TEST_F(ReplaySnapshot, UnnamedEntriesAreNeitherCodedNorAccepted) {
    struct TableField {
        CodeTable table;
        std::size_t field;
    };
    const TableField tables[] = {
        {CodeTable::players, 36},
        {CodeTable::lives, PLAYER_SLOTS + 8},
        {CodeTable::draw_routines, 40},
        {CodeTable::option_style_a, OPTIONS_P1 + 22},
        {CodeTable::option_style_b, OPTIONS_P1 + 70},
        {CodeTable::option_style_c, OPTIONS_P1 + 88},
        {CodeTable::option_params_a, LASER_PARTS_P1 + 40},
        // The laser parts' lists: the format's, then this program's own entries.
        {CodeTable::glow_params, LASER_PARTS_P1 + 31 * LASER_PART_RECORD_BYTES + 42},
        {CodeTable::laser_sprites, LASER_PARTS_P1 + 30},
        {CodeTable::glow_sprites, LASER_PARTS_P2 + 31 * LASER_PART_RECORD_BYTES + 30},
        {CodeTable::bomb, BOMB_PARTS + 42 * BOMB_PART_RECORD_BYTES + 30},
        {CodeTable::shot_lists, SHOTS + 30},
    };
    std::size_t unnamed = 0;
    for (const TableField& t : tables) {
        const auto entries = code_table(t.table);
        for (std::size_t i = 0; i <= entries.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "table " << static_cast<int>(t.table) << " entry " << i);
            Snapshot s(REPLAY_SNAPSHOT_BYTES, 0);
            code_at(s, t.field, static_cast<std::uint16_t>(4 * i), CODE_TABLE);
            Snapshot decoded = s;
            replay_snapshot_pointers_decode(decoded.data());
            if (i < entries.size() && entries[i].named) {
                EXPECT_TRUE(replay_snapshot_check(s.data(), 0, 0));
                EXPECT_EQ(arcade_long_read(decoded.data(), t.field), code_target_link(entries[i]));
                // The target's own link is coded by the first entry that names it, never by an
                // unnamed one.
                Snapshot raw(REPLAY_SNAPSHOT_BYTES, 0);
                arcade_long_write(raw.data(), t.field, code_target_link(entries[i]));
                replay_snapshot_pointers_encode(raw.data());
                ASSERT_EQ(raw[t.field + 2], CODE_MARK);
                const std::size_t coded = (raw[t.field] | raw[t.field + 1] << 8) / 4u;
                ASSERT_LT(coded, entries.size());
                EXPECT_TRUE(entries[coded].named);
                EXPECT_LE(coded, i);
                // One byte past the target names nothing: it stays raw and is refused.
                raw.assign(REPLAY_SNAPSHOT_BYTES, 0);
                arcade_long_write(raw.data(), t.field, code_target_link(entries[i]) + 1);
                const Snapshot before = raw;
                replay_snapshot_pointers_encode(raw.data());
                EXPECT_EQ(raw, before);
                EXPECT_FALSE(replay_snapshot_check(raw.data(), 0, 0));
            } else {
                unnamed += i < entries.size();
                EXPECT_FALSE(replay_snapshot_check(s.data(), 0, 0));
                EXPECT_EQ(decoded, s) << "the code is left in the field";
            }
        }
    }
    // option_params_b 20, option_sprites 9 (in both of its extended lists), shot_lists 10.
    EXPECT_EQ(unnamed, 48u);

    struct BlockField {
        CodeBlocks blocks;
        std::size_t field;
    };
    const BlockField block_fields[] = {
        {CodeBlocks::weapon_levels, LEVEL_LINKS},
        {CodeBlocks::bomb, BOMB_PARTS + 30},
        {CodeBlocks::option_params, LASER_PARTS_P1 + 44},
    };
    std::size_t unnamed_blocks = 0;
    for (const BlockField& b : block_fields) {
        const auto blocks = code_blocks(b.blocks);
        for (std::size_t i = 0; i <= blocks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "block list " << static_cast<int>(b.blocks) << " block " << i);
            Snapshot s(REPLAY_SNAPSHOT_BYTES, 0);
            code_at(s, b.field, static_cast<std::uint16_t>(1024 * i + 2), CODE_BLOCK);
            Snapshot decoded = s;
            replay_snapshot_pointers_decode(decoded.data());
            if (i < blocks.size() && blocks[i].named) {
                EXPECT_TRUE(replay_snapshot_check(s.data(), 0, 0));
                EXPECT_EQ(arcade_long_read(decoded.data(), b.field), code_block_link(blocks[i]) + 2);
            } else {
                unnamed_blocks += i < blocks.size();
                EXPECT_FALSE(replay_snapshot_check(s.data(), 0, 0));
                EXPECT_EQ(decoded, s);
            }
        }
    }
    EXPECT_EQ(unnamed_blocks, 4u) << "the four header templates this game does not have";

    // A file image holding a code of an unnamed entry: its checksum is right, yet the image is
    // refused and adopting it changes nothing.
    std::memset(pc_replay, 0, sizeof pc_replay);
    replay_image_word_set(pc_replay, rh::p1_ship_type, 0);
    replay_image_word_set(pc_replay, rh::p1_doll, 2);
    replay_image_word_set(pc_replay, rh::p2_ship_type, REPLAY_SIDE_ABSENT);
    replay_image_word_set(pc_replay, rh::p2_doll, REPLAY_SIDE_ABSENT);
    replay_image_word_set(pc_replay, rh::version, REPLAY_HEADER_VERSION);
    test_support::replay_part_of_player1(pc_replay + REPLAY_IMAGE_SNAPSHOT, 2);
    replay_file_image_make();
    EXPECT_TRUE(replay_file_image_check(g_replay_file_loaded)) << "the image without the code passes";
    std::uint8_t* const field = pc_replay + REPLAY_IMAGE_SNAPSHOT + SHOTS + 30;
    const std::uint8_t code[4] = {4 * 135 & 0xFF, 4 * 135 >> 8, CODE_MARK, CODE_TABLE};
    std::memcpy(field, code, sizeof code);
    replay_file_image_make();
    Snapshot encoded(pc_replay + REPLAY_IMAGE_SNAPSHOT, pc_replay + REPLAY_IMAGE_SNAPSHOT + REPLAY_SNAPSHOT_BYTES);
    replay_snapshot_pointers_encode(encoded.data());
    EXPECT_EQ(replay_snapshot_checksum(encoded.data()), replay_image_stored_checksum(g_replay_file_loaded));
    EXPECT_FALSE(replay_file_image_check(g_replay_file_loaded));
    std::memset(pc_replay, 0x5A, sizeof pc_replay);
    EXPECT_FALSE(replay_file_adopt());
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_SNAPSHOT + SHOTS + 30], 0x5A) << "the working image is untouched";
    std::memset(pc_replay, 0, sizeof pc_replay);
    std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
}

// A running game's snapshot: encoded, checked and decoded, it comes back byte for byte; loaded
// and captured again, the globals give the same bytes.
TEST_F(ReplaySnapshot, RunningGameRoundTripsByteExact) {
    play_a_while(0, 4);

    const Snapshot working = snapshot_of_globals();
    ASSERT_NE(g_player1[0] & 0x8000, 0) << "player 1 plays";
    EXPECT_EQ(std::memcmp(working.data() + PLAYER1_RECORD, g_player1, PLAYER_RECORD_SNAPSHOT_BYTES), 0);
    EXPECT_EQ(std::memcmp(working.data() + PLAYER2_RECORD, g_player2, PLAYER_RECORD_SNAPSHOT_BYTES), 0);
    ASSERT_TRUE(replay_snapshot_links_check(working.data()));
    Snapshot file = working;
    replay_snapshot_pointers_encode(file.data());
    std::size_t codes = 0;
    for (std::size_t i = 2; i + 1 < file.size(); ++i) codes += file[i] == CODE_MARK && file[i + 1] >= 0x80 && file[i + 1] <= 0x83;
    EXPECT_GT(codes, 20u) << "the live records' links are coded";
    EXPECT_NE(file, working);
    EXPECT_TRUE(replay_snapshot_check(file.data(), g_loop, g_stage));
    Snapshot decoded = file;
    replay_snapshot_pointers_decode(decoded.data());
    EXPECT_EQ(decoded, working);

    const auto digest = globals_digest();
    replay_snapshot_load(decoded.data());
    EXPECT_EQ(snapshot_of_globals(), working);
    EXPECT_EQ(globals_digest(), digest) << "loading the game's own snapshot changes nothing";
}

// A damaged file snapshot is refused by the check, before anything is decoded or loaded, and the
// game is left as it was.
TEST_F(ReplaySnapshot, DamagedSnapshotsAreRefusedAndChangeNothing) {
    play_a_while(2, 2);
    Snapshot good = snapshot_of_globals();
    replay_snapshot_pointers_encode(good.data());
    ASSERT_TRUE(replay_snapshot_check(good.data(), g_loop, g_stage));

    struct Damage {
        const char* name;
        void (*apply)(Snapshot&);
    };
    const Damage damages[] = {
        {"table code past its table", [](Snapshot& s) { code_at(s, shot_field, 4 * 336, CODE_TABLE); }},
        {"table code not a multiple of 4", [](Snapshot& s) { code_at(s, shot_field, 2, CODE_TABLE); }},
        {"code of an entry this game does not have", [](Snapshot& s) { code_at(s, shot_field, 4 * 135, CODE_TABLE); }},
        {"block code where a table code belongs", [](Snapshot& s) { code_at(s, shot_field, 0, CODE_BLOCK); }},
        {"block code at an odd offset",
         [](Snapshot& s) { code_at(s, BOMB_PARTS + 30, 3 * 1024 + 9, CODE_BLOCK); }},
        {"block code past its block", [](Snapshot& s) { code_at(s, BOMB_PARTS + 30, 4 * 1024 + 20, CODE_BLOCK); }},
        {"text code past the layer", [](Snapshot& s) { code_at(s, SCORE_CELLS + 2, 0x2000, CODE_TEXT); }},
        {"entity code inside an entity", [](Snapshot& s) { code_at(s, LASER_BOMB_HIT_ENTITY, 0x10, CODE_ENTITY); }},
        {"entity code past the pool", [](Snapshot& s) { code_at(s, LASER_BOMB_HIT_ENTITY, 0x640, CODE_ENTITY); }},
        {"lives link to the player record",
         [](Snapshot& s) { arcade_long_write(s.data(), lives_field, pc_arcade_address_encode(g_player_records[0])); }},
        {"draw link to a routine that is not a draw routine",
         [](Snapshot& s) {
             arcade_long_write(s.data(), draw_field, pc_arcade_address_encode(reinterpret_cast<const void*>(&entity_draw)));
         }},
        {"shot frame list link into the middle of a list",
         [](Snapshot& s) {
             arcade_long_write(s.data(), shot_field, pc_arcade_address_encode(&player_shot_frame_lists) + 2);
         }},
        {"level link at an odd byte",
         [](Snapshot& s) { arcade_long_write(s.data(), LEVEL_LINKS, pc_arcade_address_encode(&player_laser_levels[5]) + 1); }},
        {"link outside the module", [](Snapshot& s) { arcade_long_write(s.data(), lives_field, pc_arcade_image_size + 1); }},
        {"stage other than the header's", [](Snapshot& s) { arcade_word_write(s.data(), REPLAY_SNAPSHOT_STAGE, 1); }},
    };
    const auto digest = globals_digest();
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Snapshot damaged = good;
        d.apply(damaged);
        ASSERT_NE(damaged, good);
        const Snapshot copy = damaged;
        EXPECT_FALSE(replay_snapshot_check(damaged.data(), g_loop, g_stage));
        EXPECT_EQ(damaged, copy) << "the check reads only";
        ASSERT_EQ(globals_digest(), digest);
    }
    EXPECT_FALSE(replay_snapshot_check(good.data(), static_cast<std::uint16_t>(g_loop + 1), g_stage));
}

// The recording's capture fills the working image's header from the recorded side.
TEST_F(ReplaySnapshot, RecordingCaptureFillsTheHeader) {
    start_game(NOT_PLAYING, NOT_PLAYING, 2, 6);
    frames(120);
    std::memset(pc_replay, 0xEE, 0x40);
    replay_snapshot_save(pc_replay + REPLAY_SNAPSHOT_IMAGE_OFFSET);
    const auto word = [](std::size_t at) { return arcade_word_read(pc_replay, at); };
    EXPECT_EQ(word(0x00), 0xEEEE) << "the slot and side words are the recording start's";
    EXPECT_EQ(word(0x0C), g_loop);
    EXPECT_EQ(word(0x0E), g_stage);
    EXPECT_EQ(word(0x18), 0);
    EXPECT_EQ(word(0x20), g_rank);
    EXPECT_EQ(word(0x22), 1);
    EXPECT_EQ(word(0x24), 0xEEEE) << "no_enemy_bullets is the recording start's";
    EXPECT_EQ(word(0x26), static_cast<std::uint16_t>(g_p2_lives)) << "player 2 is the recorded side";
    EXPECT_EQ(word(0x36), REPLAY_HEADER_VERSION);
    EXPECT_EQ(word(0x38), 0xEEEE) << "the session id is stamped later";
    std::memset(pc_replay, 0, 0x40);
}

// The header words that the editions fill by their own rules, from player 1's record: the bomb
// stock (+0x16), the hyper gauge (+0x1E) and the ships lost since the last continue (+0x34); and
// the first edition's debug lines, which the second never prints.
TEST_F(ReplaySnapshot, RecordingHeaderRulesOfTheEdition) {
    struct Case {
        const char* name;
        std::uint16_t flags;  // besides "in play"
        std::uint16_t maximum_value, pending, gauge, lost;
        std::uint16_t stock_play, stock_ember, gauge_play, gauge_ember, lost_play;
        const char* lines_play;
    };
    // The record's bomb stock byte is 3 in every case.
    const Case cases[] = {
        {"bit 1, MAXIMUM value 0", 0x0002, 0, 0, 0, 0, 3, 7, 0, 1, 0, "------1  on-------6  off-------[0]\n"},
        {"bit 1, MAXIMUM value 5", 0x0002, 5, 2, 48, 3, 7, 7, 202, 202, 3, "------1  on-------6  off-------[5]\n"},
        {"bits 1 and 14, MAXIMUM value 5", 0x4002, 5, 3, 0, 12, 3, 7, 300, 301, 8,
         "------1  on-------6  on-------[5]\n"},
        {"bit 1 clear", 0x0000, 5, 0, 23, 8, 3, 3, 0, 0, 8, "------1  off-------6  off-------[5]\n"},
        {"gauge 24, nothing pending", 0x4000, 0, 0, 24, 1, 3, 3, 1, 1, 1, "------1  off-------6  on-------[0]\n"},
    };
    start_game(0, 2);
    frames(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_player1[0] = static_cast<std::uint16_t>(0x8000 | c.flags);
        arcade_byte_write(reinterpret_cast<std::uint8_t*>(g_player1), 0x25, 3);
        g_player_afterimages[0x10 / 2] = c.maximum_value;
        g_p1_hyper_items_pending = c.pending;
        g_p1_hyper_gauge = c.gauge;
        g_p1_death_count = c.lost;
        std::memset(pc_replay, 0xEE, 0x40);
        testing::internal::CaptureStdout();
        replay_snapshot_save(pc_replay + REPLAY_SNAPSHOT_IMAGE_OFFSET);
        const std::string out = testing::internal::GetCapturedStdout();
        const auto word = [](std::size_t at) { return arcade_word_read(pc_replay, at); };
        if (edition::ember) {
            EXPECT_EQ(word(0x16), c.stock_ember);
            EXPECT_EQ(word(0x1E), c.gauge_ember);
            EXPECT_EQ(word(0x34), 0);
            EXPECT_EQ(word(0x36), 110);
            EXPECT_EQ(out, "replay size[21812]\n");
        } else {
            EXPECT_EQ(word(0x16), c.stock_play);
            EXPECT_EQ(word(0x1E), c.gauge_play);
            EXPECT_EQ(word(0x34), c.lost_play);
            EXPECT_EQ(word(0x36), 203);
            EXPECT_EQ(out, std::string("replay size[21812]\n") + c.lines_play);
        }
    }
    std::memset(pc_replay, 0, 0x40);
}

// The boss HP link codes every slot's HP word on the edition's base and back; any other pointer,
// and a code on the other edition's base, is 0 or comes back as none.
TEST_F(ReplaySnapshot, BossHpCodesRoundTripOnTheEditionsBase) {
    constexpr std::uint32_t base = edition::ember ? 0x690C30 : 0x2BE0C0;
    constexpr std::uint32_t other_base = edition::ember ? 0x2BE0C0 : 0x690C30;
    ASSERT_EQ(ENEMY_SLOTS_ADDRESS_BASE, base);
    auto* const slots = reinterpret_cast<std::uint8_t*>(g_enemy_slots);
    const auto link_of = [](const Snapshot& s) {
        std::uint32_t link = 0;
        std::memcpy(&link, s.data() + BOSS_HP_LINK, 4);
        return link;
    };
    const auto load_link = [](std::uint32_t link) {
        Snapshot s = snapshot_of_globals();
        std::memcpy(s.data() + BOSS_HP_LINK, &link, 4);
        g_boss_hp = &g_p1_hits;
        replay_snapshot_load(s.data());
        return g_boss_hp;
    };
    // Every offset of the 4720-byte slot array: the HP word of each of the 59 slots (22 past a
    // multiple of 80, at most 0x126F) is coded; any other word is not.
    std::size_t coded = 0;
    for (std::size_t offset = 0; offset < 4720; offset += 2) {
        SCOPED_TRACE(offset);
        const bool hp_word = offset % 80 == 22 && offset <= 0x126F;
        g_boss_hp = reinterpret_cast<std::uint16_t*>(slots + offset);
        const Snapshot s = snapshot_of_globals();
        EXPECT_EQ(link_of(s), hp_word ? base + offset : 0u);
        const std::uint16_t* loaded = load_link(static_cast<std::uint32_t>(base + offset));
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(loaded), hp_word ? slots + offset : nullptr);
        EXPECT_EQ(load_link(static_cast<std::uint32_t>(other_base + offset)), nullptr) << "the other edition's base";
        coded += hp_word;
    }
    EXPECT_EQ(coded, 59u);
    for (std::uint16_t* pointer : {static_cast<std::uint16_t*>(nullptr), &g_p1_hits}) {
        g_boss_hp = pointer;
        EXPECT_EQ(link_of(snapshot_of_globals()), 0u);
    }
    for (const std::uint32_t link : {0u, base - 58u, base + 0x1270u + 22u, 0xFFFFFFFFu}) {
        EXPECT_EQ(load_link(link), nullptr) << link;
    }
    g_boss_hp = nullptr;
}

// The quick state's player block starts with the snapshot; a damaged link in it refuses the state.
TEST_F(ReplaySnapshot, QuickStatePlayerBlockHoldsTheSnapshotAndChecksItsLinks) {
    play_a_while(0, 6);
    std::vector<std::uint8_t> block(SNAPSHOT_PLAYER_BYTES);
    pc_player_state_capture(block.data());
    EXPECT_EQ(Snapshot(block.begin(), block.begin() + REPLAY_SNAPSHOT_BYTES), snapshot_of_globals());
    EXPECT_EQ(std::memcmp(block.data() + SNAPSHOT_OPTIONS1_TAIL, reinterpret_cast<std::uint8_t*>(g_p1_options) + 0x64, 12), 0);
    EXPECT_TRUE(pc_player_state_check(block.data(), running_tasks(), false));
    arcade_long_write(block.data(), SHOTS + 30, pc_arcade_address_encode(&g_rank));
    EXPECT_FALSE(pc_player_state_check(block.data(), running_tasks(), false));
}

// What play would follow from a snapshot it starts from: one change each, in a running game's
// snapshot, refuses both the quick state's player block and a replay file made from it (its
// checksum right); the unchanged snapshot passes both. A replay file of the other edition's
// version is refused as well.
TEST_F(ReplaySnapshot, DamageThatPlayWouldFollowRefusesTheQuickStateAndTheReplayFile) {
    play_a_while(0, 2);
    frames(3, 0x0010);  // shots in flight at the capture
    const Snapshot running = snapshot_of_globals();
    ASSERT_NE(arcade_word_read(running.data() + PLAYER1_RECORD, pr::flags) & PLAYER_IN_PLAY, 0);
    ASSERT_EQ(arcade_word_read(running.data() + OPTIONS_P1, os::flags) & (OPTIONS_ACTIVE | OPTIONS_SET_UP),
              OPTIONS_ACTIVE | OPTIONS_SET_UP);
    std::size_t free_shot = SHOT_RECORDS, live_shot = SHOT_RECORDS;
    for (std::size_t i = 0; i < SHOT_RECORDS; ++i) {
        const bool live = arcade_word_read(running.data() + SHOTS + i * SHOT_RECORD_BYTES, ps::flags) != 0;
        if (live && live_shot == SHOT_RECORDS) live_shot = i;
        if (!live && free_shot == SHOT_RECORDS) free_shot = i;
    }
    ASSERT_LT(live_shot, SHOT_RECORDS) << "a shot flies";
    ASSERT_LT(free_shot, SHOT_RECORDS);
    const auto word_to = [](std::size_t at, std::uint16_t v) {
        return [=](Snapshot& s) { arcade_word_write(s.data(), at, v); };
    };
    const auto long_to = [](std::size_t at, std::uint32_t v) {
        return [=](Snapshot& s) { arcade_long_write(s.data(), at, v); };
    };
    const std::size_t p1 = PLAYER1_RECORD, live = SHOTS + live_shot * SHOT_RECORD_BYTES;
    const struct {
        const char* what;
        std::function<void(Snapshot&)> change;
    } cases[] = {
        {"player 1's shot level link 0", long_to(LEVEL_LINKS, 0)},
        {"player 1's laser level link 0", long_to(LEVEL_LINKS + 4, 0)},
        {"player 1's power style 0", word_to(p1 + pr::power_style, 0)},
        {"player 1's power style 5", word_to(p1 + pr::power_style, 5)},
        {"player 1's shot power 10", word_to(p1 + pr::shot_power, 10)},
        {"player 1's laser power 3", word_to(p1 + pr::laser_power, 3)},
        {"player 1's option sprite list 0", long_to(OPTIONS_P1 + os::sprites, 0)},
        {"player 1's option form block 0", long_to(OPTIONS_P1 + os::form_block, 0)},
        {"a free shot record made live", word_to(SHOTS + free_shot * SHOT_RECORD_BYTES, 0x8000)},
        {"a live shot's frame list 0", long_to(live + ps::frames, 0)},
        {"a live shot's table offset past its tables", word_to(live + ps::table, 4 * SHOT_TABLE_ENTRIES)},
        {"a laser part of kind 20", word_to(LASER_PARTS_P1, 0x8000 | 20)},
        {"a laser front without frames", word_to(LASER_PARTS_P1, 0x8000 | 1)},
        {"a bomb segment out without frames", word_to(BOMB_PARTS + 17 * BOMB_PART_RECORD_BYTES, 0x8000)},
        {"a text cell of palette 16", [](Snapshot& s) {
             const std::uint32_t cell = 16 << 1;  // a cell as the text layer holds it, host order
             std::memcpy(s.data() + REPLAY_SNAPSHOT_TEXT_LAYER + 400, &cell, sizeof cell);
         }},
        // Player 1's task has run its first call: every frame updates its record as a ship,
        // whatever the record's flags say.
        {"player 1's record zeroed",
         [](Snapshot& s) { std::memset(s.data() + PLAYER1_RECORD, 0, PLAYER_RECORD_SNAPSHOT_BYTES); }},
        {"the two records swapped", [](Snapshot& s) {
             std::swap_ranges(s.begin() + PLAYER1_RECORD, s.begin() + PLAYER1_RECORD + PLAYER_RECORD_SNAPSHOT_BYTES,
                              s.begin() + PLAYER2_RECORD);
         }},
        {"player 1 not in play, with power style 0", [p1](Snapshot& s) {
             arcade_word_write(s.data() + p1, pr::flags, 0);
             arcade_word_write(s.data() + p1, pr::power_style, 0);
         }},
        {"player 1 not in play, with a laser part of kind 20", [p1](Snapshot& s) {
             arcade_word_write(s.data() + p1, pr::flags, 0);
             arcade_word_write(s.data(), LASER_PARTS_P1, 0x8000 | 20);
         }},
        // An active option set takes its style's template and the ship's power from its record.
        {"player 2's option set copied from player 1's", [](Snapshot& s) {
             std::memcpy(s.data() + OPTIONS_P2, s.data() + OPTIONS_P1, OPTION_SET_SNAPSHOT_BYTES);
         }},
    };
    const auto file_of = [](const Snapshot& s, std::uint16_t version) {
        return player1_part_file(s, [version](std::uint8_t* image) {
            replay_image_word_set(image, rh::version, version);
        });
    };
    std::vector<std::uint8_t> block(SNAPSHOT_PLAYER_BYTES);
    pc_player_state_capture(block.data());
    ASSERT_TRUE(pc_player_state_check(block.data(), running_tasks(), false));
    ASSERT_TRUE(replay_file_image_check(file_of(running, REPLAY_HEADER_VERSION).data()));
    EXPECT_FALSE(replay_file_image_check(file_of(running, edition::ember ? 203 : 110).data()))
        << "the other edition's replay";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot damaged = running;
        c.change(damaged);
        std::vector<std::uint8_t> damaged_block = block;
        std::memcpy(damaged_block.data() + SNAPSHOT_PLAYER_OFFSET, damaged.data(), damaged.size());
        EXPECT_FALSE(pc_player_state_check(damaged_block.data(), running_tasks(), false));
        const std::vector<std::uint8_t> file = file_of(damaged, REPLAY_HEADER_VERSION);
        EXPECT_EQ(replay_image_stored_checksum(file.data()), [&] {
            Snapshot encoded(file.begin() + REPLAY_IMAGE_SNAPSHOT, file.begin() + REPLAY_IMAGE_SNAPSHOT + REPLAY_SNAPSHOT_BYTES);
            delta_encode(encoded.data());
            return replay_snapshot_checksum(encoded.data());
        }()) << "the checksum is right";
        EXPECT_FALSE(replay_file_image_check(file.data()));
    }
}

// A replay part starts where a recording began, and its header's sides are the player tasks the
// playback starts. A side's record, option set and player slot that disagree with that in a way
// no recording leaves are refused with the file's checksum right; the states a lost ship leaves
// (destroyed with its task named, its task ended and the next ship asked for, the side at its
// continue) are played, and so is each in the quick state's player block with player 1's task
// running.
TEST_F(ReplaySnapshot, AReplayPartsSidesMustBeAsARecordingLeavesThem) {
    play_a_while(0, 2);
    const Snapshot running = snapshot_of_globals();
    const std::size_t p1 = PLAYER1_RECORD, slot1 = PLAYER_SLOTS, slot2 = PLAYER_SLOTS + PLAYER_SLOT_RECORD_BYTES;
    ASSERT_NE(arcade_long_read(running.data(), slot1 + offsetof(PlayerSlot, player_task)), 0u);
    ASSERT_EQ(arcade_long_read(running.data(), slot2 + offsetof(PlayerSlot, player_task)), 0u);
    ASSERT_EQ(arcade_word_read(running.data() + PLAYER2_RECORD, pr::power_style), 0);
    using Header = std::function<void(std::uint8_t*)>;
    const auto slot_word = [](std::size_t slot, std::size_t field, std::uint16_t v) {
        return [=](Snapshot& s) { arcade_word_write(s.data(), slot + field, v); };
    };
    const auto slot_task = [](std::size_t slot, std::uint32_t id) {
        return [=](Snapshot& s) { arcade_long_write(s.data(), slot + offsetof(PlayerSlot, player_task), id); };
    };
    // Player 1's record as the end of its explosion leaves it: flags cleared, the power style, the
    // powers and the capacity kept.
    const auto ship_lost = [p1](Snapshot& s) {
        std::uint8_t* record = s.data() + p1;
        const std::uint16_t style = arcade_word_read(record, pr::power_style);
        std::memset(record, 0, PLAYER_RECORD_SNAPSHOT_BYTES);
        arcade_word_write(record, pr::power_style, style);
        arcade_word_write(record, pr::shot_power, 2);
        arcade_byte_write(record, pr::bomb_capacity, 4);
    };
    const struct {
        const char* what;
        std::function<void(Snapshot&)> change;
        Header header;
        bool played;
    } cases[] = {
        {"the recorded part", [](Snapshot&) {}, nullptr, true},
        {"player 1 destroyed, its task named",
         [p1](Snapshot& s) {
             arcade_word_write(s.data() + p1, pr::flags, PLAYER_DESTROYED_FLAG);
             arcade_long_write(s.data() + p1, pr::explosion_cursor, pc_arcade_address_encode(D_00255EE0.data()) + 8);
         },
         nullptr, true},
        {"player 1 lost, its slot asking for the next ship",
         [&](Snapshot& s) {
             ship_lost(s);
             slot_word(slot1, offsetof(PlayerSlot, step), PLAYER_SLOT_NEXT_SHIP)(s);
         },
         nullptr, true},
        {"player 1 lost, at its continue",
         [&](Snapshot& s) {
             ship_lost(s);
             slot_task(slot1, 0)(s);
             arcade_long_write(s.data(), slot1 + offsetof(PlayerSlot, continue_task), 9);
         },
         nullptr, true},
        {"player 1's slot names no task", slot_task(slot1, 0), nullptr, false},
        {"player 1 destroyed, its slot naming no task",
         [&](Snapshot& s) {
             arcade_word_write(s.data() + p1, pr::flags, PLAYER_DESTROYED_FLAG);
             arcade_long_write(s.data() + p1, pr::explosion_cursor, pc_arcade_address_encode(D_00255EE0.data()) + 8);
             slot_task(slot1, 0)(s);
         },
         nullptr, false},
        {"player 2's slot names a task", slot_task(slot2, 40), nullptr, false},
        {"player 1's slot with player 2's task type", slot_word(slot1, offsetof(PlayerSlot, task_type), 3), nullptr,
         false},
        {"player 1's slot of side 1", slot_word(slot1, offsetof(PlayerSlot, side), 1), nullptr, false},
        {"player 1's slot zeroed",
         [=](Snapshot& s) { std::memset(s.data() + slot1, 0, PLAYER_SLOT_RECORD_BYTES); }, nullptr, false},
        {"player 1's slot asking for a first start",
         slot_word(slot1, offsetof(PlayerSlot, step), PLAYER_SLOT_FIRST_START), nullptr, false},
        {"player 1's slot asking for a join", slot_word(slot1, offsetof(PlayerSlot, step), PLAYER_SLOT_JOIN), nullptr,
         false},
        {"player 1's slot asking for the next ship with the ship in play",
         slot_word(slot1, offsetof(PlayerSlot, step), PLAYER_SLOT_NEXT_SHIP), nullptr, false},
        {"player 1's slot asking for step 10", slot_word(slot1, offsetof(PlayerSlot, step), 10), nullptr, false},
        {"player 2's record in play, copied from player 1's",
         [=](Snapshot& s) { std::memcpy(s.data() + PLAYER2_RECORD, s.data() + p1, PLAYER_RECORD_SNAPSHOT_BYTES); },
         nullptr, false},
        {"player 2's option set active",
         [](Snapshot& s) { arcade_word_write(s.data() + OPTIONS_P2, os::flags, OPTIONS_ACTIVE); }, nullptr, false},
        {"player 1's doll 4 in the header", [](Snapshot&) {},
         [](std::uint8_t* h) { replay_image_word_set(h, rh::p1_doll, 4); }, false},
        {"player 2 played by the header",
         [](Snapshot&) {},
         [](std::uint8_t* h) {
             replay_image_word_set(h, rh::p2_ship_type, 0);
             replay_image_word_set(h, rh::p2_doll, 2);
         },
         false},
    };
    const bool p1_runs[2] = {true, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = running;
        c.change(s);
        EXPECT_EQ(replay_file_image_check(player1_part_file(s, c.header).data()), c.played);
        if (c.played) {
            EXPECT_TRUE(replay_snapshot_play_check(s.data(), p1_runs, false));
        }
    }
}

// The payload of a quick state of the running game, saved to path.
std::vector<std::uint8_t> saved_quick_state(const std::string& path, std::uint64_t build) {
    EXPECT_TRUE(pc_game_save(path.c_str(), 1, build)) << SDL_GetError();
    std::size_t length = 0;
    void* read = pc_state_slot_read(path.c_str(), 1, build, &length);
    EXPECT_NE(read, nullptr) << SDL_GetError();
    if (read == nullptr) return {};
    std::vector<std::uint8_t> payload(static_cast<std::uint8_t*>(read), static_cast<std::uint8_t*>(read) + length);
    SDL_free(read);
    return payload;
}

// The quick state shares the check: a state whose player 1 record is zeroed beside player 1's
// running task is refused with the message of a bad snapshot, and the running game stays as it
// was; the undamaged state loads.
TEST_F(ReplaySnapshot, AQuickStateWhoseRecordDisagreesWithItsRunningTaskIsRefused) {
    play_a_while(0, 2);
    TempFolder folder;
    const std::string path = folder.file("quick.state");
    constexpr std::uint64_t build = 0x0000'1000'CAFE'F00Dull;
    const std::vector<std::uint8_t> payload = saved_quick_state(path, build);
    ASSERT_FALSE(payload.empty());
    frames(30, 0x0010);
    const std::vector<std::uint8_t> running = globals_digest();

    std::vector<std::uint8_t> damaged = payload;
    std::memset(damaged.data() + SNAPSHOT_PLAYER_OFFSET + SNAPSHOT_PLAYER_OFFSET + PLAYER1_RECORD, 0,
                PLAYER_RECORD_SNAPSHOT_BYTES);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, damaged.data(), damaged.size())) << SDL_GetError();
    SDL_ClearError();
    EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
    EXPECT_STREQ(SDL_GetError(), "Could not restore gameplay snapshot");
    EXPECT_EQ(globals_digest(), running);

    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, payload.data(), payload.size())) << SDL_GetError();
    EXPECT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
}

// The frame regions hold the ships' records and level links again, and are installed after the
// player block: a state whose regions give a side a record or a level link other than its player
// block's (which passes the block's check) is refused with the message of a bad snapshot and the
// running game stays as it was. Taken, the zero links, power style and record would have player
// 1's next volley or option shot read its level or its shot list through a null link. The running
// game then fires on; the undamaged state loads with player 1's links as saved.
TEST_F(ReplaySnapshot, AQuickStateWhoseRegionsDisagreeWithItsPlayerBlockIsRefused) {
    play_a_while(0, 2);
    TempFolder folder;
    const std::string path = folder.file("quick.state");
    constexpr std::uint64_t build = 0x0000'1000'CAFE'F00Dull;
    const std::vector<std::uint8_t> payload = saved_quick_state(path, build);
    ASSERT_FALSE(payload.empty());
    const std::size_t p1_record = payload_offset_of(&g_player_records) +
                                  static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(g_player1) -
                                                           reinterpret_cast<std::uint8_t*>(g_player_records));
    const std::size_t p2_record = payload_offset_of(&g_player_records) +
                                  static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(g_player2) -
                                                           reinterpret_cast<std::uint8_t*>(g_player_records));
    const std::size_t p1_weapon = payload_offset_of(&g_p1_weapon_level_data);
    const std::size_t p1_option = payload_offset_of(&g_p1_option_level_data);
    const std::size_t block_links = SNAPSHOT_PLAYER_OFFSET + SNAPSHOT_PLAYER_OFFSET + LEVEL_LINKS;
    const std::uint32_t weapon_link = arcade_long_read(payload.data(), block_links);
    const std::uint32_t option_link = arcade_long_read(payload.data(), block_links + 4);
    ASSERT_NE(weapon_link, 0u);
    ASSERT_NE(option_link, 0u);
    ASSERT_EQ(arcade_long_read(payload.data(), p1_weapon), weapon_link);
    ASSERT_EQ(arcade_long_read(payload.data(), p1_option), option_link);
    ASSERT_EQ(arcade_word_read(payload.data() + p1_record, pr::power_style), 2);
    ASSERT_EQ(arcade_word_read(payload.data() + p2_record, pr::power_style), 0);
    frames(30, 0x0010);
    const std::vector<std::uint8_t> running = globals_digest();

    using Bytes = std::vector<std::uint8_t>;
    const struct {
        const char* what;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"player 1's weapon link 0", [&](Bytes& b) { arcade_long_write(b.data(), p1_weapon, 0); }},
        {"player 1's option link 0", [&](Bytes& b) { arcade_long_write(b.data(), p1_option, 0); }},
        {"player 1's weapon link one level on",
         [&](Bytes& b) { arcade_long_write(b.data(), p1_weapon, weapon_link + 2); }},
        {"player 1's power style 0", [&](Bytes& b) { arcade_word_write(b.data() + p1_record, pr::power_style, 0); }},
        {"player 1's record zeroed",
         [&](Bytes& b) { std::memset(b.data() + p1_record, 0, PLAYER_RECORD_SNAPSHOT_BYTES); }},
        // Player 2 does not play: its block record and links are empty.
        {"player 2's record as player 1's",
         [&](Bytes& b) { std::memcpy(b.data() + p2_record, b.data() + p1_record, PLAYER_RECORD_SNAPSHOT_BYTES); }},
        {"player 2's option link as player 1's",
         [&](Bytes& b) { arcade_long_write(b.data(), payload_offset_of(&g_p2_option_level_data), option_link); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = payload;
        c.change(damaged);
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, damaged.data(), damaged.size())) << SDL_GetError();
        SDL_ClearError();
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        EXPECT_STREQ(SDL_GetError(), "Could not restore gameplay snapshot");
        EXPECT_EQ(globals_digest(), running);
    }
    // Fire tapped, so that the ship fires volleys and its options shoot through the links.
    for (int i = 0; i < 20; ++i) frame(i % 2 ? 0x0010 : 0);

    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, payload.data(), payload.size())) << SDL_GetError();
    EXPECT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), weapon_link);
    EXPECT_EQ(arcade_long_get(g_p1_option_level_data), option_link);
}

// Both sides' lasers, option glows and bombs out, then let go: the laser parts keep their frame
// lists and glow links, as when a part begins after a stage clear.
class ReplayLaserLinks : public ReplaySnapshot {
protected:
    static constexpr ArcadeInputWord SHOT = 0x0010, BOMB = 0x0020;
    void lasers_fired(std::uint16_t p1_type, std::uint16_t p1_style, std::uint16_t p2_type, std::uint16_t p2_style) {
        start_game(p1_type, p1_style, p2_type, p2_style);
        frames(80);
        frames(150, SHOT, SHOT);
        frame(BOMB, BOMB);
        frames(60, SHOT, SHOT);
        frames(10);
    }
    // The file form of the current run's snapshot, as a replay file holds it.
    static Snapshot file_snapshot() {
        Snapshot s = snapshot_of_globals();
        replay_snapshot_pointers_encode(s.data());
        return s;
    }
};

// Every link a laser part holds after the lasers have fired, the frame lists and glow tables that
// no format entry names included, is written as a code: none stays a raw link of this build. The
// codes load back to the same links.
TEST_F(ReplayLaserLinks, EveryLaserPartLinkIsWrittenAsACode) {
    struct Case {
        std::uint16_t p1_type, p1_style, p2_type, p2_style;
    };
    for (const Case c : {Case{0, 2, 2, 6}, Case{2, 4, 0, 6}}) {
        SCOPED_TRACE(testing::Message() << "ships " << c.p1_type << "/" << c.p1_style << " and " << c.p2_type << "/"
                                        << c.p2_style);
        lasers_fired(c.p1_type, c.p1_style, c.p2_type, c.p2_style);
        const Snapshot working = snapshot_of_globals();
        const Snapshot file = file_snapshot();
        std::size_t links = 0;
        for (const std::size_t side : {std::size_t{LASER_PARTS_P1}, std::size_t{LASER_PARTS_P2}}) {
            for (std::size_t k = 0; k < LASER_PART_RECORDS; ++k) {
                const std::size_t record = side + k * LASER_PART_RECORD_BYTES;
                const std::vector<std::size_t> fields =
                    k == 31 ? std::vector<std::size_t>{30, 42} : std::vector<std::size_t>{30, 40, 44};
                for (const std::size_t field : fields) {
                    const std::size_t at = record + field;
                    if (arcade_long_read(working.data(), at) == 0) continue;
                    ++links;
                    EXPECT_EQ(file[at + 2], CODE_MARK) << "part " << k << " field +" << field << " is written raw";
                }
            }
        }
        EXPECT_GT(links, 8u) << "the lasers left too few links to show anything";
        Snapshot back = file;
        replay_snapshot_pointers_decode(back.data());
        EXPECT_EQ(back, working);
        EXPECT_TRUE(replay_snapshot_check(file.data(), arcade_word_read(file.data(), REPLAY_SNAPSHOT_LOOP),
                                          arcade_word_read(file.data(), REPLAY_SNAPSHOT_STAGE)));
    }
}

// This program's own entries follow the format's and keep their places: the segments' frame lists
// at 44 of the laser parts' list, the option glow's frame-set tables at 44 and its frame lists at
// 20 of the option glow's lists. A format code still decodes as the format says.
TEST_F(ReplayLaserLinks, OwnEntriesFollowTheFormatsAndKeepTheirPlaces) {
    const auto laser = code_table(CodeTable::laser_sprites);
    const auto glow_sets = code_table(CodeTable::glow_sprites);
    const auto glow_frames = code_table(CodeTable::glow_params);
    ASSERT_EQ(laser.size(), 52u);
    ASSERT_EQ(glow_sets.size(), 47u);
    ASSERT_EQ(glow_frames.size(), 35u);
    const auto format = code_table(CodeTable::option_sprites);
    for (std::size_t i = 0; i < format.size(); ++i) {
        EXPECT_EQ(code_target_link(laser[i]), code_target_link(format[i])) << i;
        EXPECT_EQ(code_target_link(glow_sets[i]), code_target_link(format[i])) << i;
    }
    EXPECT_EQ(code_target_link(laser[44]), packed(&laser_segment_frames[0]));
    EXPECT_EQ(code_target_link(laser[48]), packed(&laser_front_frames[2]));
    EXPECT_EQ(code_target_link(laser[51]), packed(&laser_ship_glow_frames[2]));
    EXPECT_EQ(code_target_link(glow_sets[46]), packed(&laser_option_glow_sets[2]));
    EXPECT_EQ(code_target_link(glow_frames[20 + 5 * 1 + 3]), packed(&laser_option_glow_frames[1][3]));

    // Player 1's segment 0 on the second kind group's list: 45 x 4 = 0xB4; part 31's glow frame
    // list of group 2, power 4: (20 + 14) x 4 = 0x88.
    Snapshot s(REPLAY_SNAPSHOT_BYTES, 0);
    const std::size_t segment = LASER_PARTS_P1 + 30;
    const std::size_t glow = LASER_PARTS_P2 + 31 * LASER_PART_RECORD_BYTES + 42;
    arcade_long_write(s.data(), segment, packed(&laser_segment_frames[1]));
    arcade_long_write(s.data(), glow, packed(&laser_option_glow_frames[2][4]));
    replay_snapshot_pointers_encode(s.data());
    EXPECT_EQ(bytes_at(s, segment), (std::array<std::uint8_t, 4>{0xB4, 0x00, 0x99, 0x80}));
    EXPECT_EQ(bytes_at(s, glow), (std::array<std::uint8_t, 4>{0x88, 0x00, 0x99, 0x80}));
    // A format entry keeps its format code: the front of ship type 1's list, entry 5.
    arcade_long_write(s.data(), segment, packed(&laser_front_frames[1]));
    replay_snapshot_pointers_encode(s.data());
    EXPECT_EQ(bytes_at(s, segment), (std::array<std::uint8_t, 4>{0x14, 0x00, 0x99, 0x80}));
    // A stored file of an earlier build with the raw link is still accepted and loads it.
    arcade_long_write(s.data(), segment, packed(&laser_segment_frames[3]));
    EXPECT_TRUE(replay_snapshot_check(s.data(), 0, 0));
    // Past the own entries nothing is named.
    code_at(s, segment, 4 * 52, CODE_TABLE);
    EXPECT_FALSE(replay_snapshot_check(s.data(), 0, 0));
}

// A destroyed ship's explosion cursor is written as this program's own code, the byte offset into
// the explosion sequence with the block kind, and loads back; a ship that is not destroyed keeps
// its hit box in the same bytes, never coded.
TEST_F(ReplayLaserLinks, ADestroyedShipsExplosionCursorIsWrittenAsACode) {
    Snapshot s(REPLAY_SNAPSHOT_BYTES, 0);
    const std::size_t p2_cursor = PLAYER2_RECORD + pr::explosion_cursor;
    arcade_word_write(s.data() + PLAYER2_RECORD, pr::flags, PLAYER_DESTROYED_FLAG);
    arcade_long_write(s.data(), p2_cursor, packed(D_00255EE0.data()) + 4 * 9);
    // Player 1 is not destroyed: its hit box words happen to read as the same link.
    const std::size_t p1_box = PLAYER1_RECORD + pr::explosion_cursor;
    arcade_long_write(s.data(), p1_box, packed(D_00255EE0.data()) + 4 * 9);
    const Snapshot working = s;
    replay_snapshot_pointers_encode(s.data());
    EXPECT_EQ(bytes_at(s, p2_cursor), (std::array<std::uint8_t, 4>{36, 0x00, 0x99, 0x81}));
    EXPECT_EQ(bytes_at(s, p1_box), bytes_at(working, p1_box));
    EXPECT_TRUE(replay_snapshot_check(s.data(), 0, 0));
    replay_snapshot_pointers_decode(s.data());
    EXPECT_EQ(s, working);
    // Past the sequence's 38 frames a code names nothing and is refused.
    code_at(s, p2_cursor, 4 * 38, CODE_BLOCK);
    EXPECT_FALSE(replay_snapshot_check(s.data(), 0, 0));
}

// No value of a written replay depends on where the build put its objects: the same game,
// recorded in two processes whose links are packed against image starts 1 MiB apart (every link
// of the second is 1 MiB larger), writes byte-identical replay files.
TEST_F(ReplayLaserLinks, WrittenReplayHoldsNoValueOfTheModulesLayout) {
    if (const char* out = std::getenv("ILKROVAN_TEST_REPLAY_OUT")) {
        // The recording process. Player 2's ship is in its explosion, four frames in, as a side
        // that was destroyed just before the part began.
        lasers_fired(0, 2, 2, 6);
        auto* p2 = reinterpret_cast<std::uint8_t*>(g_player2);
        arcade_word_write(p2, pr::flags, arcade_word_read(p2, pr::flags) | PLAYER_DESTROYED_FLAG);
        arcade_long_write(p2, pr::explosion_cursor, pc_arcade_address_encode(D_00255EE0.data()) + 16);
        g_replay_mode = 1;
        g_replay_buffer_state = 2;
        replay_record_begin();
        replay_file_image_make();
        std::FILE* f = std::fopen(out, "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(g_replay_file_loaded, 1, REPLAY_IMAGE_BYTES, f), REPLAY_IMAGE_BYTES);
        std::fclose(f);
        g_replay_mode = 0;
        g_replay_buffer_state = 0;
        return;
    }
    TempFolder folder;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto record = [&](const char* shift, const std::string& name) {
        const std::string command = std::string("ILKROVAN_TEST_IMAGE_SHIFT=") + shift + " ILKROVAN_TEST_REPLAY_OUT=" +
                                    folder.file(name) + " " + program +
                                    " --gtest_filter=ReplayLaserLinks.WrittenReplayHoldsNoValueOfTheModulesLayout"
                                    " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = read_file(folder.path() / name);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    const std::vector<std::uint8_t> here = record("0", "here"), moved = record("0x100000", "moved");
    ASSERT_EQ(here.size(), REPLAY_IMAGE_BYTES);
    ASSERT_EQ(moved.size(), REPLAY_IMAGE_BYTES);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < here.size(); ++i) {
        if (here[i] == moved[i]) continue;
        if (++differing <= 16) ADD_FAILURE() << "image byte 0x" << std::hex << i << " (snapshot offset 0x"
                                             << static_cast<std::ptrdiff_t>(i - REPLAY_IMAGE_SNAPSHOT) << ")";
    }
    EXPECT_EQ(differing, 0u);
    // The file is one the game plays, and its snapshot holds the lasers' links.
    std::memcpy(g_replay_file_loaded, here.data(), here.size());
    ASSERT_TRUE(replay_file_adopt());
    std::size_t links = 0;
    for (std::size_t k = 0; k < 2 * LASER_PART_RECORDS; ++k)
        for (const std::size_t field : {30, 40, 42, 44})
            links += arcade_long_read(pc_replay + REPLAY_IMAGE_SNAPSHOT + LASER_PARTS_P1,
                                      k * LASER_PART_RECORD_BYTES + field) != 0;
    EXPECT_GT(links, 8u);
}

}  // namespace replay_snapshot_test_cases
