// The enemy part of the gameplay snapshot's combat block: what a capture stores comes back whole,
// and a block whose links the engine could not follow is refused.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/scenery.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace enemy_snapshot_test_cases {

using test_support::EnemyScenario;

// The kind's three routines do no more than hand over to the path engine, so what a snapshot of
// this enemy has to bring back is the state the engine itself keeps in the slot and its entities.
void mover_first() { enemy_set_entity_count(2); }
void mover_start() { enemy_path_start(); }
void mover_frame() { enemy_path_step(); }
constexpr EnemyKindRoutines mover{mover_first, mover_start, mover_frame};
constexpr std::uint8_t MOVER = 240;

// A real function, so a link to it encodes like any routine's, but it is not among the routines
// registered for MOVER. A case that uses it tests which routine is named and not whether a number
// is too large.
void not_a_kind() {}

// Where a slot keeps its links (a request holds the same from +18 on, for its slot to take over):
// the first entity, the path cursor, the animation cursor and the per-frame routine.
constexpr std::size_t FIRST_ENTITY = 6, PATH = 18, ANIM_CURSOR = 68, ROUTINE = 76;

using Block = std::vector<std::uint8_t>;
// The vector starts out all zero, so bytes the capture does not write are equal in two blocks and
// whole blocks can be compared with ==.
Block capture() {
    Block b(SNAPSHOT_COMBAT_BYTES);
    pc_combat_capture(b.data());
    return b;
}
// Swapping the halves but not the bytes within them gives 0x00012345 as 01 00 45 23. Writing the
// number with a plain memcpy would swap the two words and store a different link.
void put_u32(Block& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 16);  // ArcadeLong: high word first, words native
    b[at + 1] = static_cast<std::uint8_t>(v >> 24);
    b[at + 2] = static_cast<std::uint8_t>(v);
    b[at + 3] = static_cast<std::uint8_t>(v >> 8);
}

// The order matters: the request is made after the last run before the capture, so the block holds
// it still waiting, beside a live enemy partway along its path.
TEST(EnemySnapshot, TheCombatBlockComesBackWhole) {
    EnemyScenario s;
    s.kind(MOVER, mover);
    s.place(MOVER, s.path({0x10, 0x00, 0x10, 0x00, 0xC0, 16, 0x00, 0}));
    s.run(3);
    scenery_reset();
    s.request(MOVER, 0);
    const Block stored = capture();
    ASSERT_TRUE(pc_combat_check(stored.data()));
    s.run(10);
    enemies_reset();
    // Running on and resetting must first have changed the state. Otherwise the comparison after
    // the apply would pass even if the apply did nothing.
    ASSERT_NE(capture(), stored);
    pc_combat_apply(stored.data());
    EXPECT_EQ(capture(), stored);
    EXPECT_EQ(g_spawn_request_end, 80);
    EXPECT_NE(g_scenery.setups, nullptr);
    // y is read after the apply and before the next frame, so 179 is the distance of that one
    // frame. It shows that the path cursor and the routine work again, beyond their bytes being
    // equal.
    const std::int16_t y = s.entity()->y;
    s.run(1);
    EXPECT_EQ(s.entity()->y, y + 179) << "the restored enemy runs on";
}

// The unchanged block is checked first. As each case then makes its change to a fresh copy, a
// refusal can be laid to that case's change alone.
TEST(EnemySnapshot, BlocksTheEngineCannotFollowAreRefused) {
    EnemyScenario s;
    s.kind(MOVER, mover);
    s.place(MOVER, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    s.run(1);
    scenery_reset();
    const Block good = capture();
    ASSERT_TRUE(pc_combat_check(good.data()));
    // Slot 10 stands for an enemy in use: a free slot holding a routine of no kind is taken in the
    // last test, while the same link in this slot has to be refused.
    const std::size_t slot = SNAPSHOT_COMBAT_ENEMY_SLOTS + 10 * sizeof(EnemySlot);
    const std::uint32_t past = pc_arcade_image_size + 1;
    const auto entity_link = [](std::size_t index) { return pc_arcade_address_encode(&g_enemy_entities[index]); };
    struct Case {
        std::string name;
        std::function<void(Block&)> change;
    };
    // Two kinds of bad link are covered: numbers beyond the module, and addresses that encode well
    // but name the wrong thing. The entity link plus 2 is of the second kind, as it points two
    // bytes into record 3 instead of at its start.
    const Case cases[] = {
        {"slot routine outside the kinds",
         [&](Block& b) { put_u32(b, slot + ROUTINE, pc_arcade_address_encode(reinterpret_cast<const void*>(not_a_kind))); }},
        {"slot path past the module", [&](Block& b) { put_u32(b, slot + PATH, past); }},
        {"entities running past the pools", [&](Block& b) { put_u32(b, slot + FIRST_ENTITY, entity_link(148)); }},
        {"entity link between two records",
         [&](Block& b) { put_u32(b, slot + FIRST_ENTITY, entity_link(3) + 2); }},
        {"spare slot link past the module",
         [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_ENEMY_SLOTS + ENEMY_SLOT_COUNT * sizeof(EnemySlot) + ANIM_CURSOR, past); }},
        {"request path past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SPAWN_REQUESTS + PATH, past); }},
        {"event cursor past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 2, past); }},
        {"delayed call of no sound list",
         [](Block& b) {
             put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 60,
                     pc_arcade_address_encode(reinterpret_cast<const void*>(not_a_kind)));
         }},
        {"scenery routine past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCENERY + 8, past); }},
        {"scenery link to no setup table",
         [](Block& b) {
             // The slot array is a genuine address, so the range cannot be the reason for refusal.
             // This link is copied as one native 32-bit number, without the word swap of put_u32.
             const std::uint32_t v = pc_arcade_address_encode(g_enemy_slots);
             std::memcpy(b.data() + SNAPSHOT_COMBAT_SCENERY_LINK, &v, 4);
         }},
        {"cursor past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_ENEMY_CURSOR + 8, past); }},
        {"free first slot's path past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_ENEMY_SLOTS + PATH, past); }},
        {"request animation cursor past the module",
         [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SPAWN_REQUESTS + ANIM_CURSOR, past); }},
        {"plane 1 palette cursor past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 6, past); }},
        {"plane 1 sound cursor past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 10, past); }},
        {"plane 1 map loop past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 14, past); }},
        {"plane 2 event cursor past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 30, past); }},
        {"plane 2 map loop past the module", [&](Block& b) { put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + 42, past); }},
        {"scenery object running no scenery update",
         [](Block& b) {
             // Words are stored low byte first, so 0x80 in byte 1 sets the word to 0x8000 and puts
             // the object in use. The next case shows that this alone, with no update routine, is
             // refused as well.
             b[SNAPSHOT_COMBAT_SCENERY + 1] = 0x80;
             put_u32(b, SNAPSHOT_COMBAT_SCENERY + 8, pc_arcade_address_encode(reinterpret_cast<const void*>(not_a_kind)));
         }},
        {"scenery object in use without an update",
         [](Block& b) { b[SNAPSHOT_COMBAT_SCENERY + 1] = 0x80; }},
        {"two-part scenery frame past its table",
         [](Block& b) {
             b[SNAPSHOT_COMBAT_SCENERY + 1] = 0x80;
             put_u32(b, SNAPSHOT_COMBAT_SCENERY + 8,
                     pc_arcade_address_encode(reinterpret_cast<const void*>(stage2_scenery_05_update)));
             // Low byte first, 0 and 1 make 0x0100, or 256. That is 8 beyond the 248 accepted
             // below, with the same routine and the same in-use mark.
             b[SNAPSHOT_COMBAT_SCENERY + 6] = 0;
             b[SNAPSHOT_COMBAT_SCENERY + 7] = 1;  // 256
         }},
    };
    // A two-part object on its first frame, and one whose animation has run out, are taken.
    for (const std::int16_t offset : {std::int16_t{248}, std::int16_t{-8}}) {
        Block live = good;
        live[SNAPSHOT_COMBAT_SCENERY + 1] = 0x80;
        put_u32(live, SNAPSHOT_COMBAT_SCENERY + 8,
                pc_arcade_address_encode(reinterpret_cast<const void*>(stage2_scenery_05_update)));
        // The signed word is copied as it lies in memory: 248 becomes F8 00 and -8 becomes F8 FF.
        // The check therefore has to read it as signed, or -8 would look like 65528.
        std::memcpy(live.data() + SNAPSHOT_COMBAT_SCENERY + 6, &offset, 2);
        EXPECT_TRUE(pc_combat_check(live.data())) << offset;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block bad = good;
        c.change(bad);
        EXPECT_FALSE(pc_combat_check(bad.data()));
    }
}

// A block whose links all lie in the module is taken, whichever of them are under way: every
// cursor of both event lists, a free slot's animation cursor, a request's path and animation
// cursor. A free slot is passed over whatever else it still holds (a target byte, a routine of no
// kind).
TEST(EnemySnapshot, BlocksWithEveryLinkInsideAreTaken) {
    EnemyScenario s;
    s.kind(MOVER, mover);
    s.place(MOVER, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    s.run(1);
    scenery_reset();
    Block b = capture();
    ASSERT_TRUE(pc_combat_check(b.data()));
    // Links into the module, none on a 256-byte boundary.
    const auto* base = reinterpret_cast<const std::uint8_t*>(g_enemy_slots);
    std::uint32_t n = 0;
    // Each call moves on by 0x41, giving offsets 0x35, 0x76, 0xB7, 0xF8, 0x139 and so on, so the
    // eleven links written below all differ.
    const auto inside = [&] { return pc_arcade_address_encode(base + 0x35 + 0x41 * n++); };
    // The outer loop visits the two lists, one ScrollListState apart, and the inner one the four
    // links at +0, +4, +8 and +12 of each.
    for (std::size_t at = 2; at < 2 + 2 * sizeof(ScrollListState); at += sizeof(ScrollListState))
        for (std::size_t field = 0; field < 16; field += 4) put_u32(b, SNAPSHOT_COMBAT_SCROLL_EVENTS + at + field, inside());
    put_u32(b, SNAPSHOT_COMBAT_ENEMY_SLOTS + ANIM_CURSOR, inside());
    put_u32(b, SNAPSHOT_COMBAT_SPAWN_REQUESTS + PATH, inside());
    put_u32(b, SNAPSHOT_COMBAT_SPAWN_REQUESTS + ANIM_CURSOR, inside());
    b[SNAPSHOT_COMBAT_ENEMY_SLOTS + SLOT_TARGET] = 1;
    put_u32(b, SNAPSHOT_COMBAT_ENEMY_SLOTS + ROUTINE, pc_arcade_address_encode(reinterpret_cast<const void*>(not_a_kind)));
    EXPECT_TRUE(pc_combat_check(b.data()));
}

}  // namespace enemy_snapshot_test_cases
