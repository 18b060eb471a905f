// The gameplay snapshot: the frame-region lists, capture and restore of the running state, and
// the refusals that must leave the game exactly as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include "game/bosses/boss_slots.hpp"
#include "game/frontend/attract.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "platform/host/arcade_address.hpp"
#include "module/quick_state.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/support/temp_folder.hpp"

namespace snapshot_test_cases {

using Bytes = SnapshotBytes;

// Stores the low byte first at any byte offset, so alignment does not matter. Example: 3240 is
// 0x0CA8 and goes in as A8 0C. The vector is indexed without a bounds check, so at + 1 has to lie
// inside the bytes.
void put_u16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Same byte order as put_u16 over four bytes: byte i takes bits 8*i and up, so 0x3F000000 is
// stored as 00 00 00 3F.
void put_u32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// An ArcadeLong: high word first, each word little-endian.
void put_long(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // Example: 0x00123456 is stored as 12 00 56 34. Using put_u32 for such a field would swap its
    // two halves.
    put_u16(bytes, at, static_cast<std::uint16_t>(value >> 16));
    put_u16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

// The inverse of put_u32: it starts at the highest byte and shifts down to the lowest, so bytes 01
// 02 00 00 read as 0x0201.
std::uint32_t get_u32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

// Counts, state numbers and links of the frame regions that index an array or select a buffer.
// Each is judged from the incoming bytes before anything is installed.
struct Fault {
    const char* name;
    // A plain function pointer, so the table's lambdas cannot capture. They work out their offsets
    // when a test calls them, not when the table is built.
    void (*change)(Bytes& bytes);
};
// Shared by RefusedSnapshotsChangeNothing, which hands the bytes straight to the restore, and by
// the QuickLoad test that sends them through a state file. A new entry is picked up by both. An
// entry edits a copy of a good snapshot, so apart from the named fault the bytes have to stay
// acceptable.
const Fault region_index_faults[] = {
    {"disc read state past its steps", [](Bytes& b) { b[payload_offset_of(&g_cd_async_state)] = 9; }},
    {"pad buffer link to another global",
     [](Bytes& b) {
         // A region link is stored as its offset in the module plus 1, because 0 stands for no
         // link. The frame counter lies inside the module, so a range check alone would accept
         // this value; it has to be compared with the pad buffers.
         put_u32(b, payload_offset_of(&g_pad_dma_buf),
                 static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&g_frame_counter) -
                                            pc_arcade_image_base + 1));
     }},
    {"text queue count past the queue", [](Bytes& b) { put_u32(b, payload_offset_of(&g_text_queue_count), 513); }},
    {"overlay queue count below zero",
     [](Bytes& b) { put_u32(b, payload_offset_of(&g_overlay_queue_count), 0xFFFFFFFF); }},
    {"glyph cache link past the tail sentinel",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_glyph_cache_storage) + 5 * 12, 0xFFFD); }},
    {"glyph cache back link past the last record",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_glyph_cache_storage) + 5 * 12 + 2, GLYPH_CACHE_RECORDS); }},
    {"glyph cache key past the map",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_glyph_cache_storage) + 5 * 12 + 4, GLYPH_CACHE_KEYS); }},
    {"glyph map entry past the cells",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_glyph_cache_map) + 2 * 77, GLYPH_CACHE_CELLS); }},
    {"tile map entry past the cells",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_glyph_cache_sub_map) + 2 * 9, TILE_CACHE_CELLS); }},
    {"tile cache key past its map",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_glyph_cache_sub_storage) + 3 * 12 + 4, TILE_CACHE_KEYS); }},
    {"deferred text link outside the list",
     [](Bytes& b) {
         put_u32(b, payload_offset_of(&g_deferred_text_next), pc_arcade_address_encode(&g_frame_counter));
     }},
    {"deferred text cell outside the module",
     [](Bytes& b) {
         put_u32(b, payload_offset_of(&g_deferred_text) + offsetof(DeferredTextEntry, cell), pc_arcade_image_size + 1);
     }},
    {"music fade volume far out of its percent range",
     [](Bytes& b) {
         // The mode is written together with the volume, so the case does not depend on the mode
         // the captured slot happened to have. As an integer the volume is 1,056,964,608.
         put_u32(b, payload_offset_of(&g_bgm_fade_state) + offsetof(MusicFadeSlot, mode), 3);
         put_u32(b, payload_offset_of(&g_bgm_fade_state) + offsetof(MusicFadeSlot, volume), 0x3F000000);
     }},
    {"music fade frame count below zero",
     [](Bytes& b) {
         // Adding sizeof(MusicFadeSlot) selects the second slot, so a check that stops after the
         // first one would miss this. 0x80000000 has just the sign bit set and is negative as a
         // signed 32-bit count.
         put_u32(b, payload_offset_of(&g_bgm_fade_state) + sizeof(MusicFadeSlot) + offsetof(MusicFadeSlot, frames),
                 0x80000000u);
     }},
    {"player slot step past the step table",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_player_slots) + sizeof(PlayerSlot) + offsetof(PlayerSlot, step), 10); }},
    {"player slot naming the other side's task type",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_player_slots) + offsetof(PlayerSlot, task_type), 3); }},
    {"player slot naming a task type without routine",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_player_slots) + sizeof(PlayerSlot) + offsetof(PlayerSlot, task_type), 18); }},
    {"sprite queue count past its room",
     [](Bytes& b) {
         // The count is in bytes, not entries. One whole entry past the room keeps it a multiple
         // of SPRITE_ENTRY_BYTES, so the upper limit is what refuses it; the next case breaks the
         // multiple instead. A count equal to the room is accepted, as
         // LiveQueuesCachesAndFadesGoBackWhole shows.
         const std::size_t room = sprite_queue_room(SpriteCategory{}) * SPRITE_ENTRY_BYTES;
         put_u16(b, payload_offset_of(&sprite_queue_used(SpriteCategory{})),
                 static_cast<std::uint16_t>(room + SPRITE_ENTRY_BYTES));
     }},
    {"sprite queue count inside an entry",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_sprite_bullets_used), SPRITE_ENTRY_BYTES + 1); }},
    {"render target at a block no image holds",
     [](Bytes& b) { put_u16(b, payload_offset_of(&g_render_target) + offsetof(RenderTarget, frame_base), 0x3FFF); }},
    {"render target wider than the game made it",
     [](Bytes& b) { put_u32(b, payload_offset_of(&g_render_target) + offsetof(RenderTarget, width), 0xFFFFFFFF); }},
    {"fade slot link inside a record",
     [](Bytes& b) {
         // Two bytes past the start of record 1 is still within the record array, so the check
         // must ask for the start of a record and not just for an address in the array.
         const std::size_t at = payload_offset_of(&g_fade_slots) + sizeof(FadeSlot) + offsetof(FadeSlot, first);
         put_long(b, at, pc_arcade_address_encode(&g_fade_records[1]) + 2);
     }},
    {"fade record link to another global",
     [](Bytes& b) {
         const std::size_t at = payload_offset_of(&g_fade_records) + offsetof(FadeRecord, next);
         put_long(b, at, pc_arcade_address_encode(&g_frame_counter));
     }},
    {"running fade record writing outside the palette banks",
     [](Bytes& b) {
         // The record is marked running and its dirty and target links are good, which leaves the
         // destination as the fault. With last = 31 the fade covers colours 0 to 31, but the
         // destination starts 16 colours before the end of the bank, so 16 of the 32 would land
         // behind it. The live test starts 32 before the end and is accepted.
         const std::size_t at = payload_offset_of(&g_fade_records) + 2 * sizeof(FadeRecord);
         put_u16(b, at + offsetof(FadeRecord, in_use), 0x8000);
         put_u16(b, at + offsetof(FadeRecord, last), 31);
         put_long(b, at + offsetof(FadeRecord, dirty), pc_arcade_address_encode(&fade_areas_1));
         put_long(b, at + offsetof(FadeRecord, target), pc_arcade_address_encode(g_palette_bank_a));
         put_long(b, at + offsetof(FadeRecord, destination),
                  pc_arcade_address_encode(&g_palette_bank_b[BANK_COLORS - 16]));
     }},
    {"boss routine table link to something else",
     [](Bytes& b) { put_u32(b, payload_offset_of(&boss_attack_table), pc_arcade_address_encode(&g_frame_counter)); }},
    {"boss part routine outside every boss table",
     [](Bytes& b) {
         const std::uint32_t packed = pc_arcade_address_encode(&g_frame_counter);
         // The part is marked present so that its routine counts. Adding sizeof(BossPart) picks
         // the second part, while the next case uses the first.
         put_u16(b, payload_offset_of(&D_00295EA0) + sizeof(BossPart) + offsetof(BossPart, flags), BOSS_PART_PRESENT);
         // The routine is an ArcadeLong too: the high word goes first and the low word two bytes
         // later, the same layout put_long writes.
         put_u16(b, payload_offset_of(&D_00295EA0) + sizeof(BossPart) + offsetof(BossPart, routine),
                 static_cast<std::uint16_t>(packed >> 16));
         put_u16(b, payload_offset_of(&D_00295EA0) + sizeof(BossPart) + offsetof(BossPart, routine) + 2,
                 static_cast<std::uint16_t>(packed));
     }},
    {"boss part routine past the module image",
     [](Bytes& b) {
         put_u16(b, payload_offset_of(&D_00295EA0) + offsetof(BossPart, flags), BOSS_PART_PRESENT);
         put_long(b, payload_offset_of(&D_00295EA0) + offsetof(BossPart, routine), pc_arcade_image_size + 1);
     }},
    {"attract step past its routines", [](Bytes& b) { put_u16(b, payload_offset_of(&g_attract_step), ATTRACT_STEP_COUNT); }},
    {"replay position past the input bytes",
     [](Bytes& b) { put_u32(b, payload_offset_of(&g_replay_position), REPLAY_INPUT_BYTES + 1); }},
#if !EMBER_EDITION
    {"boss shake step past the ending pair",
     [](Bytes& b) { put_u16(b, payload_offset_of(&shake_frame), SHAKE_TABLE_SIZE + 1); }},
#endif
};

// Puts the running game into a numbered state made of recognisable globals. SetUp leaves state 1,
// which most tests capture as the good snapshot; they then switch to state 2 and check whether a
// load brings state 1 back or leaves state 2 untouched. The state lives in globals shared by the
// whole test program, so TearDown sets it to known values again.
class GameSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        task_reset_all();
        // A restore sets the display up again from the restored screen settings, as the boot
        // does before the first frame: the derived display state is in its booted form here too.
        display_reset();
        set_state(1);
    }
    void TearDown() override {
        // Seed 0 is a baseline and not a full clear: the pad link becomes null and the replay
        // bytes 0, but reg_d3 is left at 3 and the frame counter at 5000.
        set_state(0);
        task_reset_all();
    }

    // A recognisable value in a global of each structured block and of several region lists.
    static void set_state(std::uint32_t seed) {
        // The literals in CaptureRestoreCaptureIsByteEqual come from these formulas with seed 1:
        // reg_d3 = 0x1003, reg_tmp5 = 0x2005, frame counter 5001. Change both places together.
        // Seed 2 gives 0x2003, 0x4005 and 5002.
        reg_d3 = 0x1000 * seed + 3;
        reg_tmp5 = 0x2000 * seed + 5;
        cond_flag = static_cast<std::uint8_t>(seed & 1);
        g_game_frame = static_cast<std::uint16_t>(100 + seed);
        g_frame_counter = 5000 + seed;
        rng_cursor = static_cast<std::uint16_t>(0x0300 + seed);
        g_input_p2_pressed = static_cast<ArcadeInputWord>(0x40 + seed);
        g_cd_last_read_size = 2048 * seed;
        g_cd_file.lsn = 77 + seed;
        // Seed 0 gives no link, odd seeds the first buffer and other even seeds the DMA area, so
        // states 1 and 2 differ in a link as well as in plain values.
        g_pad_dma_buf = seed == 0 ? nullptr : seed % 2 ? g_pad_dma_buf_1 : g_pad_dma_area;
        pc_replay[1234] = static_cast<std::uint8_t>(seed);
        // The last byte of the loaded file, so a region that is cut short shows up as a
        // difference.
        g_replay_file_loaded[CARD_REPLAY_FILE_BYTES - 1] = static_cast<std::uint8_t>(seed * 3);
        // The remainder keeps the mode within 0 to 2. Mode 3 is refused by the snapshot check, so
        // a larger seed used directly could make a good capture unrestorable.
        g_replay_mode = static_cast<std::uint8_t>(seed % 3);
        // The tail constant is a byte offset and the record is indexed in 16-bit words, hence the
        // division by 2.
        g_player1[(SNAPSHOT_PLAYER_RECORD_TAIL_FROM + 12) / 2] = static_cast<std::uint16_t>(0xBEE0 + seed);
        g_task_last_id = 40 + seed;
    }
};

// The frame regions of the finished game add up to this figure; the lists name the globals that
// exist so far. That no writable global is forgotten is checked against the module's symbols
// (snapshot_coverage_test.cpp). This build's lists of the system, the game flow and the score
// cells hold about 11,400 bytes more than those groups of the original, and the menu's region
// list about 36,000 bytes with its 640 row records, which the allowance covers.
constexpr std::size_t region_allowance_bytes = 65'536;
// An upper limit, not an exact size: 11,847,588 bytes for the ember edition and 11,626,569 for the
// other one.
constexpr std::size_t full_region_bytes = (edition::ember ? 11'782'052 : 11'561'033) + region_allowance_bytes;

TEST(FrameRegions, TheFixedPartIsTheBlocksThenTheRegions) {
    const std::size_t total = pc_frame_regions_size();
    EXPECT_LE(total, full_region_bytes);
    // The two sizes must move together: the image store begins directly after the fixed part, so a
    // wrong total would shift where it is looked for.
    EXPECT_EQ(pc_snapshot_fixed_size(), SNAPSHOT_FIXED_BYTES + total);
    EXPECT_EQ(pc_frame_region_groups().size(), FRAME_REGION_GROUP_COUNT);
}

TEST(FrameRegions, EveryRegionIsWholeAndListedOnce) {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (const FrameRegion* list : pc_frame_region_groups()) {
        ASSERT_NE(list, nullptr);
        // A list has no stored length; an entry of size 0 ends it.
        for (const FrameRegion* region = list; region->size != 0; ++region) {
            ASSERT_NE(region->address, nullptr);
            if (region->link) {
                EXPECT_EQ(region->size, 4u);
            }
            const auto at = reinterpret_cast<std::uintptr_t>(region->address);
            // A link takes 4 bytes in the snapshot but a full pointer in memory, and overlap is a
            // question of memory. Using region->size here would miss a global listed in the second
            // half of a 64-bit pointer.
            spans.emplace_back(at, at + (region->link ? sizeof(void*) : region->size));
        }
    }
    std::sort(spans.begin(), spans.end());
    // After sorting by start address it is enough to compare neighbours: if no span reaches into
    // the next one, no two spans overlap. Spans that merely touch are fine.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "two regions overlap: a global listed twice";
    }
}

TEST_F(GameSnapshot, CaptureRestoreCaptureIsByteEqual) {
    const Bytes first = capture_bytes();
    // The image store adds 2 bytes even when it holds no image.
    ASSERT_EQ(first.size(), pc_snapshot_fixed_size() + 2) << "fixed part and the empty image store";
    set_state(2);
    const Bytes other = capture_bytes();
    // Guards the test itself: if both states gave the same bytes, a restore that does nothing
    // would pass.
    ASSERT_NE(first, other);

    ASSERT_TRUE(pc_snapshot_restore(first.data(), first.size())) << SDL_GetError();
    EXPECT_EQ(capture_bytes(), first);
    // Equal bytes alone would not notice a global that capture and restore both leave out, so a
    // sample of the globals is compared directly.
    EXPECT_EQ(reg_d3, 0x1003u);
    EXPECT_EQ(reg_tmp5, 0x2005u);
    EXPECT_EQ(g_frame_counter, 5001u);
    EXPECT_EQ(rng_cursor, 0x0301);
    EXPECT_EQ(g_cd_file.lsn, 78u);
    EXPECT_EQ(g_pad_dma_buf, g_pad_dma_buf_1);
    EXPECT_EQ(pc_replay[1234], 1);
    EXPECT_EQ(g_replay_mode, 1);
    EXPECT_EQ(g_player1[(SNAPSHOT_PLAYER_RECORD_TAIL_FROM + 12) / 2], 0xBEE1);
    EXPECT_EQ(g_task_last_id, 41u);
}

// The index checks take the values a running game holds: caches and lists after their resets,
// filled queues and a fade that is running.
TEST_F(GameSnapshot, LiveQueuesCachesAndFadesGoBackWhole) {
    glyph_cache_init();
    layers_reset();
    ASSERT_GE(glyph_cache_lookup(100), 0);
    ASSERT_GE(glyph_cache_sub_lookup(7), 0);
    g_text_queue_count = TEXT_QUEUE_CAPACITY;
    g_overlay_queue_count = 3;
    // Filled to exactly the room, the largest count the check may accept. The fault table tests
    // one entry more.
    sprite_queue_used(SpriteCategory{}) =
        static_cast<std::uint16_t>(sprite_queue_room(SpriteCategory{}) * SPRITE_ENTRY_BYTES);
    // A reference to the global record, so the assignments below, including the later reset to
    // FadeRecord{}, change the game's own fade list.
    FadeRecord& record = g_fade_records[4];
    record.in_use = 0x8000;
    record.last = 31;
    arcade_long_set(record.dirty, pc_arcade_address_encode(&fade_areas_1));
    arcade_long_set(record.target, pc_arcade_address_encode(g_palette_bank_a));
    // With last = 31 the fade writes 32 colours and ends exactly at the end of the bank, the
    // furthest destination that still fits.
    arcade_long_set(record.destination, pc_arcade_address_encode(&g_palette_bank_b[BANK_COLORS - 32]));
    arcade_long_set(g_fade_slots[2].first, pc_arcade_address_encode(&record));
    const Bytes live = capture_bytes();

    // Empties part of what was captured, so that the comparison after the restore cannot succeed
    // on leftovers.
    glyph_cache_init();
    g_text_queue_count = 0;
    record = FadeRecord{};
    g_fade_slots[2] = FadeSlot{};
    ASSERT_TRUE(pc_snapshot_restore(live.data(), live.size())) << SDL_GetError();
    EXPECT_EQ(capture_bytes(), live);
    EXPECT_EQ(g_text_queue_count, TEXT_QUEUE_CAPACITY);
    EXPECT_EQ(arcade_long_get(g_fade_slots[2].first), pc_arcade_address_encode(&record));

    // The fixture's TearDown does not touch the queues or fades, so a filled queue or a running
    // fade would carry over into later tests in the same process.
    sprite_lists_reset();
    g_text_queue_count = 0;
    g_overlay_queue_count = 0;
    record = FadeRecord{};
    g_fade_slots[2] = FadeSlot{};
}

TEST_F(GameSnapshot, LinksAreStoredRelativeToTheModule) {
    Bytes bytes = capture_bytes();
    const std::size_t at = payload_offset_of(&g_pad_dma_buf);
    const auto offset = reinterpret_cast<std::uintptr_t>(g_pad_dma_buf_1) - pc_arcade_image_base;
    // Without the + 1, a link to the first byte of the module would be stored as 0 and read back
    // as no link.
    EXPECT_EQ(get_u32(bytes, at), offset + 1);

    // A link to nothing is 0 and comes back as none.
    g_pad_dma_buf = nullptr;
    bytes = capture_bytes();
    EXPECT_EQ(get_u32(bytes, at), 0u);
    // A non-null value first, so the null seen after the restore must come from the snapshot.
    g_pad_dma_buf = g_pad_dma_area;
    ASSERT_TRUE(pc_snapshot_restore(bytes.data(), bytes.size()));
    EXPECT_EQ(g_pad_dma_buf, nullptr);

    // A stored link names the same place of the module whatever the module's address: another
    // buffer's offset brings back that buffer.
    put_u32(bytes, at, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_pad_dma_area) -
                                                  pc_arcade_image_base + 1));
    ASSERT_TRUE(pc_snapshot_restore(bytes.data(), bytes.size()));
    EXPECT_EQ(g_pad_dma_buf, g_pad_dma_area);
}

TEST_F(GameSnapshot, RefusedSnapshotsChangeNothing) {
    const Bytes good = capture_bytes();
    set_state(2);
    const Bytes running = capture_bytes();
    const std::size_t fixed = pc_snapshot_fixed_size();
    const std::size_t combat = SNAPSHOT_COMBAT_OFFSET, player = SNAPSHOT_PLAYER_OFFSET;
    // With the stored form of offset plus 1, the last byte of the module is stored as
    // pc_arcade_image_size. One more is the smallest value that points outside.
    const std::uint32_t past_module = pc_arcade_image_size + 1;

    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Builds one case from a fresh copy of the good snapshot, so faults do not pile up. The
    // generic parameter takes both capturing lambdas and the function pointers of the fault table.
    const auto with = [&](std::string name, auto change) {
        Bytes bytes = good;
        change(bytes);
        cases.push_back({std::move(name), std::move(bytes)});
    };
    with("fixed part only", [&](Bytes& b) { b.resize(fixed); });
    with("image store cut", [&](Bytes& b) { b.resize(fixed + 1); });
    with("image store with a byte past its end", [&](Bytes& b) { b.push_back(0); });
    with("image store end marker wrong", [&](Bytes& b) { b[fixed + 1] = 0x41; });
    with("spawn request end past the queue",
         [&](Bytes& b) { put_u16(b, combat + SNAPSHOT_COMBAT_SPAWN_REQUEST_END, 3240); });
    with("spawn request end inside a request",
         [&](Bytes& b) { put_u16(b, combat + SNAPSHOT_COMBAT_SPAWN_REQUEST_END, 81); });
    with("scenery link outside the module",
         [&](Bytes& b) { put_u32(b, combat + SNAPSHOT_COMBAT_SCENERY_LINK, past_module); });
    with("boss hit-point link outside the module",
         [&](Bytes& b) { put_u32(b, player + SNAPSHOT_BOSS_HP_LINK, past_module); });
    with("base rank link outside the module",
         [&](Bytes& b) { put_u32(b, player + SNAPSHOT_BASE_RANKS_LINK, past_module); });
    with("base rank link to another global", [&](Bytes& b) {
        // An address inside the module, so it passes a range check and must be refused for not
        // being a base rank table. The shot frame case below works the same way.
        put_u32(b, player + SNAPSHOT_BASE_RANKS_LINK, pc_arcade_address_encode(&g_bullet_speed_bonus));
    });
    with("replay snapshot shot frame link to another global", [&](Bytes& b) {
        put_long(b, player + replay_snapshot_detail::SHOTS + 30, pc_arcade_address_encode(&g_bullet_speed_bonus));
    });
    with("replay snapshot pickup draw link to a routine that draws no pickup", [&](Bytes& b) {
        put_long(b, player + 40, pc_arcade_address_encode(reinterpret_cast<const void*>(&task_reset_all)));
    });
    with("replay snapshot laser bomb entity link inside an entity", [&](Bytes& b) {
        put_u32(b, player + replay_snapshot_detail::LASER_BOMB_HIT_ENTITY,
                pc_arcade_address_encode(&g_enemy_entities[ENEMY_ENTITY_COUNT]) + 4);
    });
    with("replay snapshot stage past the last stage", [&](Bytes& b) { put_u16(b, player + REPLAY_SNAPSHOT_STAGE, 5); });
    with("task start queue count past the queue",
         [&](Bytes& b) { put_u16(b, SNAPSHOT_TASK_OFFSET + TASK_STATE_START_USED, 1680); });
    with("task stop queue count inside a request",
         [&](Bytes& b) { put_u16(b, SNAPSHOT_TASK_OFFSET + TASK_STATE_STOP_USED, 40); });
    with("busy task of an unknown type",
         [&](Bytes& b) { put_u16(b, SNAPSHOT_TASK_OFFSET + TASK_STATE_ACTIVE, TASK_TYPE_BUSY | 60); });
    with("replay mode 3", [&](Bytes& b) { b[SNAPSHOT_REPLAY_OFFSET + SNAPSHOT_REPLAY_STATE] = 3; });
    with("frame-region link outside the module",
         [&](Bytes& b) { put_u32(b, payload_offset_of(&g_pad_dma_buf), past_module); });
    // This fixture installs no music hooks, so the block has to be zero. A single set byte is
    // enough for a refusal, and the effects block follows the same rule.
    with("music block of a service that keeps none", [&](Bytes& b) { b[SNAPSHOT_MUSIC_OFFSET + 5] = 1; });
    with("effects block of a service that keeps none", [&](Bytes& b) { b[SNAPSHOT_EFFECTS_OFFSET] = 1; });
    // The last byte of the fixed part, directly before the image store.
    with("word after the regions not zero", [&](Bytes& b) { b[fixed - 1] = 1; });
    for (const Fault& f : region_index_faults) with(f.name, f.change);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(pc_snapshot_check(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(pc_snapshot_restore(c.bytes.data(), c.bytes.size()));
        // Compared with state 2 and not with the good state 1: a restore that installs some blocks
        // before it finds the fault would leave a mixture here. The assertion stops the loop
        // because later cases need the same starting state.
        ASSERT_EQ(capture_bytes(), running);
    }
    // Accepting changes nothing either: every block's check only reads.
    EXPECT_TRUE(pc_snapshot_check(good.data(), good.size()));
    ASSERT_EQ(capture_bytes(), running);
    EXPECT_TRUE(pc_snapshot_restore(good.data(), good.size()));
}

TEST_F(GameSnapshot, ATooShortSnapshotIsIncomplete) {
    const Bytes good = capture_bytes();
    // The fixed part by itself is still 2 bytes short, since the empty image store is missing.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, pc_snapshot_fixed_size()}) {
        // Clears the message of the previous length, which would otherwise satisfy the comparison
        // below.
        SDL_ClearError();
        EXPECT_FALSE(pc_snapshot_restore(good.data(), length));
        EXPECT_STREQ(SDL_GetError(), "Incomplete gameplay snapshot");
    }
}

class QuickLoad : public GameSnapshot {
protected:
    // Writes payload as the quick state of mode 1, as a save would.
    void write_state(const Bytes& payload) {
        // Goes past the capture so that a test can choose the payload, while the slot writer still
        // gives it a matching header and checksum. A failed ASSERT_TRUE leaves just this helper;
        // the calling test goes on.
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, payload.data(), payload.size())) << SDL_GetError();
    }

    TempFolder temp;
    // Initialised from temp, so temp has to stay declared before it.
    std::string path = temp.file("quick.state");
    static constexpr std::uint64_t build = 0x0000'1000'CAFE'F00Dull;
};

TEST_F(QuickLoad, SaveThenLoadBringsTheStateBack) {
    const Bytes saved = capture_bytes();
    ASSERT_TRUE(pc_game_save(path.c_str(), 1, build)) << SDL_GetError();
    set_state(2);
    ASSERT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(capture_bytes(), saved);
}

TEST_F(QuickLoad, AStateOfAnotherModeOrBuildIsRefusedAndChangesNothing) {
    ASSERT_TRUE(pc_game_save(path.c_str(), 1, build));
    set_state(2);
    const Bytes running = capture_bytes();
    // Mode and build are tested one at a time with the other one correct, because both give the
    // same message and a joint mismatch would hide a missing check.
    EXPECT_FALSE(pc_game_load(path.c_str(), 4, build));
    EXPECT_STREQ(SDL_GetError(), "Savestate format, build or game mode does not match");
    EXPECT_FALSE(pc_game_load(path.c_str(), 1, build + 1));
    EXPECT_STREQ(SDL_GetError(), "Savestate format, build or game mode does not match");
    EXPECT_EQ(capture_bytes(), running);
}

TEST_F(QuickLoad, EveryDamagedHeaderOrPayloadGivesItsMessageAndChangesNothing) {
    ASSERT_TRUE(pc_game_save(path.c_str(), 1, build));
    const std::string good = read_file(path);
    set_state(2);
    const Bytes running = capture_bytes();
    struct Case {
        const char* name;
        void (*damage)(std::string& bytes);
        const char* message;
    };
    // The damaged offsets follow the header: magic from byte 0, version at 8, mode at 12, build at
    // 16, length at 24 and a checksum that includes byte 31. An appended byte is reported as a
    // length error and not as damage, so the order of the loader's checks is part of what is
    // tested.
    const Case cases[] = {
        {"magic", [](std::string& b) { b[0] = 'X'; }, "Savestate format, build or game mode does not match"},
        {"version", [](std::string& b) { b[8] = 9; }, "Savestate format, build or game mode does not match"},
        {"mode", [](std::string& b) { b[12] = 2; }, "Savestate format, build or game mode does not match"},
        {"build", [](std::string& b) { b[16] ^= 1; }, "Savestate format, build or game mode does not match"},
        {"length field", [](std::string& b) { b[24] ^= 4; }, "Invalid savestate length"},
        {"byte appended", [](std::string& b) { b.push_back('x'); }, "Invalid savestate length"},
        {"payload byte", [](std::string& b) { b[b.size() / 2] ^= 0x80; }, "Damaged savestate payload"},
        {"checksum", [](std::string& b) { b[31] ^= 0x80; }, "Damaged savestate payload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(write_file(path, bytes));
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        EXPECT_STREQ(SDL_GetError(), c.message);
        ASSERT_EQ(capture_bytes(), running);
    }
}

TEST_F(QuickLoad, AWellFormedFileWithABadSnapshotLeavesTheGameAsItWas) {
    const Bytes good = capture_bytes();
    set_state(2);
    const Bytes running = capture_bytes();

    std::vector<Fault> cases = {
        {"too short", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"spawn request end", [](Bytes& b) { put_u16(b, SNAPSHOT_COMBAT_OFFSET + SNAPSHOT_COMBAT_SPAWN_REQUEST_END, 3240); }},
    };
    cases.insert(cases.end(), std::begin(region_index_faults), std::end(region_index_faults));
    for (const Fault& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.change(bytes);
        // The header is made for the damaged bytes, so the file's own checks pass and the refusal
        // has to come from the snapshot check.
        write_state(bytes);
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        // The loader reports this one message for all these faults, even for the short payload,
        // where the restore by itself says that the snapshot is incomplete.
        EXPECT_STREQ(SDL_GetError(), "Could not restore gameplay snapshot");
        ASSERT_EQ(capture_bytes(), running);
    }
}

// A music service whose check takes every block and whose install fails the given number of
// times: the one kind of fault that shows only after part of the state is in.
int music_install_failures = 0;
// The hooks are capture, check and install, in that order. Capture fills the block with zeros so
// that two captures of the same state stay byte-equal, and install counts music_install_failures
// down to 0 before it begins to succeed.
constexpr SnapshotBlockHooks failing_music{
    [](std::uint8_t* block) {
        std::memset(block, 0, SNAPSHOT_MUSIC_BYTES);
        return true;
    },
    [](const std::uint8_t*) { return true; },
    [](const std::uint8_t*) {
        if (music_install_failures == 0) return true;
        --music_install_failures;
        return false;
    },
};

class QuickLoadWithFailingMusic : public QuickLoad {
protected:
    void SetUp() override {
        QuickLoad::SetUp();
        pc_snapshot_music_hooks_install(&failing_music);
    }
    void TearDown() override {
        // Takes the service off before the base TearDown, so later tests run without music hooks
        // again, and the counter below is cleared in case a test stopped early.
        pc_snapshot_music_hooks_install(nullptr);
        music_install_failures = 0;
        QuickLoad::TearDown();
    }
};

TEST_F(QuickLoadWithFailingMusic, AFailedInstallPutsTheBackupBack) {
    write_state(capture_bytes());
    set_state(2);
    const Bytes running = capture_bytes();
    // One failure: the install of the loaded state uses it up, and the install of the backup then
    // succeeds and brings state 2 back.
    music_install_failures = 1;
    EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
    EXPECT_STREQ(SDL_GetError(), "Could not restore gameplay snapshot");
    EXPECT_EQ(music_install_failures, 0) << "the game's blocks went in before the music failed";
    EXPECT_EQ(capture_bytes(), running);
}

TEST_F(QuickLoadWithFailingMusic, ABackupThatCannotGoBackReportsTheLostState) {
    write_state(capture_bytes());
    set_state(2);
    // Two failures: the loaded state's install takes the count from 2 to 1 and the backup's
    // install from 1 to 0. The game is then in neither state for certain, so the test checks the
    // message and the count but not the bytes.
    music_install_failures = 2;
    EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
    EXPECT_STREQ(SDL_GetError(), "Could not recover game state");
    EXPECT_EQ(music_install_failures, 0) << "the backup's install failed too";
}

TEST_F(QuickLoad, NoFileYetReportsTheOpenErrorAndChangesNothing) {
    const Bytes running = capture_bytes();
    EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
    // Looks just for the file name, because the rest of an open error's text depends on the
    // platform.
    EXPECT_NE(std::string(SDL_GetError()).find("quick.state"), std::string::npos) << SDL_GetError();
    EXPECT_EQ(capture_bytes(), running);
}

}  // namespace snapshot_test_cases
