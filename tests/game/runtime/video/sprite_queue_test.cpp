// The sprite queues and the frame sprite list: the budget and merge with their edition figures,
// the fillers and the terminator, the debug hit display, the Ivory Crown shake, and what happens
// to an entry added to a full queue.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace sprite_queue_test_cases {

// The figures of each edition, written out rather than taken from the code under test.
constexpr std::size_t max_sprites = edition::ember ? 1168 : 498;
constexpr std::size_t merge_limit_bytes = edition::ember ? 14016 : 5976;
constexpr std::size_t budget_bytes = edition::ember ? 14028 : 5988;
static_assert(max_sprites * 12 == merge_limit_bytes && merge_limit_bytes + 12 == budget_bytes);
constexpr std::size_t list_entries = edition::ember ? 1200 : 512;

// A recognisable sprite: its code low word names the category and the entry's number.
std::uint16_t tag(SpriteCategory c, std::size_t n) {
    return static_cast<std::uint16_t>((static_cast<unsigned>(c) << 11) | (n & 0x7FF));
}

void put(SpriteCategory c, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        SpriteEntry* e = sprite_queue_reserve(c);
        ASSERT_NE(e, &g_sprite_dropped_entry) << "room of category " << static_cast<int>(c);
        *e = SpriteEntry{0x8000 | 100, 0x8000 | 50, 0, tag(c, n), 0x0210, 3};
    }
}

bool is_filler(const ArcadeSpriteEntry& e) {
    const ArcadeSpriteEntry f = ivory_crown_active() ? SPRITE_FILLER_IVORY_CROWN : SPRITE_FILLER;
    return std::memcmp(&e, &f, sizeof e) == 0;
}
bool is_zero(const ArcadeSpriteEntry& e) {
    return e.position_long == 0 && e.position_short == 0 && e.code_high == 0 && e.code_low == 0 &&
           e.size == 0;
}

// The sprites of the built list, in order, by their code low word; stops at the terminator.
struct BuiltList {
    std::vector<std::uint16_t> codes;
    std::vector<std::size_t> filler_positions;  // list indexes
    std::size_t length = 0;                      // entries before the terminator
};
BuiltList read_list() {
    BuiltList list;
    for (std::size_t i = 0; i < list_entries; ++i) {
        const ArcadeSpriteEntry& e = g_arcade_sprites[i];
        if (is_zero(e)) break;
        ++list.length;
        if (is_filler(e)) {
            list.filler_positions.push_back(i);
        } else {
            list.codes.push_back(e.code_low);
        }
    }
    return list;
}

class SpriteLists : public ::testing::Test {
protected:
    void SetUp() override {
        sprite_lists_reset();
        std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
        g_setting_hitbox_display = 0;
        g_setting_hitbox_bullets_shown = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
        g_boss_shake_x = 0;
        g_boss_shake_y = 0;
#endif
    }
    void TearDown() override {
        sprite_lists_reset();
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
    static void expect_all_empty() {
        for (std::size_t i = 0; i < SPRITE_CATEGORY_COUNT; ++i) {
            EXPECT_EQ(sprite_queue_used(static_cast<SpriteCategory>(i)), 0u) << "category " << i;
        }
    }
};

// Fillers go before sprite 52, 102, 152, ... only where such a sprite follows; the list ends in
// a zero terminator, except a full list, which ends at the entry after it that no build writes.
TEST_F(SpriteLists, FillersAndTerminatorByCount) {
    struct Case {
        std::size_t sprites;
        std::size_t fillers;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {51, 0}, {52, 1}, {101, 1}, {102, 2}, {max_sprites - 1, (max_sprites - 3) / 50},
                          {max_sprites, (max_sprites - 2) / 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprites);
        std::memset(g_arcade_sprites, 0xEE, sizeof g_arcade_sprites);
        std::memset(&g_arcade_sprites[c.sprites + c.fillers], 0, sizeof(ArcadeSpriteEntry) * (c.sprites == max_sprites));
        put(SpriteCategory::layer2, c.sprites);
        sprite_lists_build();
        const BuiltList list = read_list();
        EXPECT_EQ(list.codes.size(), c.sprites);
        EXPECT_EQ(list.filler_positions.size(), c.fillers);
        for (std::size_t k = 0; k < list.filler_positions.size(); ++k) {
            EXPECT_EQ(list.filler_positions[k], 51 + 51 * k) << "filler " << k;
        }
        for (std::size_t n = 0; n < list.codes.size(); ++n) {
            ASSERT_EQ(list.codes[n], tag(SpriteCategory::layer2, n)) << "sprite " << n;
        }
        const std::size_t end = c.sprites + c.fillers;
        if (c.sprites == max_sprites) {
            // No terminator: the entry after the list keeps what it held (zero, from the start).
            EXPECT_EQ(end, edition::ember ? 1191u : 507u);
            EXPECT_TRUE(is_zero(g_arcade_sprites[end]));
        } else {
            EXPECT_TRUE(is_zero(g_arcade_sprites[end])) << "terminator written";
            if (end + 1 < list_entries) {
                EXPECT_EQ(g_arcade_sprites[end + 1].code_low, 0xEEEE) << "nothing past it";
            }
        }
        expect_all_empty();
    }
}

TEST_F(SpriteLists, AFullListHasNoTerminatorAndItsNextEntryIsNeverWritten) {
    // Every build of fewer sprites writes its terminator before the full list's end.
    for (std::size_t n = 0; n <= max_sprites; ++n) {
        put(SpriteCategory::layer3, n);
        sprite_lists_build();
        const std::size_t full_end = max_sprites + (max_sprites - 2) / 50;
        ASSERT_TRUE(is_zero(g_arcade_sprites[full_end])) << "after a build of " << n;
    }
    EXPECT_EQ(read_list().codes.size(), max_sprites);
}

TEST_F(SpriteLists, ConversionMovesTheAttributeByteIntoTheCodeWord) {
    SpriteEntry* e = sprite_queue_reserve(SpriteCategory::players);
    *e = SpriteEntry{0x8123, 0x8045, 0xAB05, 0x6789, 0x0410, 0x1203};  // attribute 0x12 | 0x03
    sprite_lists_build();
    const ArcadeSpriteEntry& a = g_arcade_sprites[0];
    EXPECT_EQ(a.position_long, 0x8123);
    EXPECT_EQ(a.position_short, 0x8045);
    EXPECT_EQ(a.code_high, 0x1305) << "the code's low byte, the attribute byte above it";
    EXPECT_EQ(a.code_low, 0x6789);
    EXPECT_EQ(a.size, 0x0410);
    EXPECT_TRUE(is_zero(g_arcade_sprites[1]));
}

// Layer-1 entries first, then the categories in the fixed merge order; the categories that
// nothing appends to still take their place.
TEST_F(SpriteLists, MergeFollowsTheFixedOrder) {
    g_setting_hitbox_display = 1;  // so that `extra` is merged too
    for (std::size_t i = SPRITE_CATEGORY_COUNT; i-- > 0;) put(static_cast<SpriteCategory>(i), 1);
    sprite_lists_build();
    const BuiltList list = read_list();
    ASSERT_EQ(list.codes.size(), SPRITE_CATEGORY_COUNT);
    for (std::size_t i = 0; i < SPRITE_CATEGORY_COUNT; ++i) {
        EXPECT_EQ(list.codes[i], tag(static_cast<SpriteCategory>(i), 0)) << "position " << i;
    }
    expect_all_empty();
}

TEST_F(SpriteLists, HitDisplaySettingsChooseTheMergedQueues) {
    struct Case {
        std::uint8_t hit_display, bullets_hidden;
        bool extra_drawn, bullets_drawn;
    };
    const Case cases[] = {{0, 0, false, true}, {0, 1, false, true}, {1, 0, true, true}, {1, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.hit_display} << "," << int{c.bullets_hidden});
        g_setting_hitbox_display = c.hit_display;
        g_setting_hitbox_bullets_shown = c.bullets_hidden;
        put(SpriteCategory::extra, 2);
        put(SpriteCategory::bullets, 3);
        put(SpriteCategory::bullets2, 4);
        sprite_lists_build();
        EXPECT_EQ(read_list().codes.size(), (c.extra_drawn ? 2u : 0u) + (c.bullets_drawn ? 7u : 0u));
        expect_all_empty();
    }
}

// Hidden bullets are not counted either: with them left out the total stays under the budget,
// so the sparks survive.
TEST_F(SpriteLists, HiddenBulletsDoNotCountTowardTheBudget) {
    g_setting_hitbox_display = 1;
    g_setting_hitbox_bullets_shown = 1;
    put(SpriteCategory::layer2, max_sprites - 20);
    put(SpriteCategory::bullets, 200);
    put(SpriteCategory::sparks, 10);
    sprite_lists_build();
    EXPECT_EQ(g_sprite_sparks_dropped, 0);
    EXPECT_EQ(read_list().codes.size(), max_sprites - 10);
}

TEST_F(SpriteLists, BudgetAtTheEditionFigures) {
    // Exactly the merge limit: nothing dropped, all drawn.
    put(SpriteCategory::layer2, max_sprites - 1);
    put(SpriteCategory::sparks, 1);
    ASSERT_EQ((max_sprites - 1 + 1) * 12, merge_limit_bytes);
    sprite_lists_build();
    EXPECT_EQ(g_sprite_sparks_dropped, 0);
    EXPECT_EQ(g_sprite_overflow_bytes, -12);
    BuiltList list = read_list();
    ASSERT_EQ(list.codes.size(), max_sprites);
    EXPECT_EQ(list.codes.back(), tag(SpriteCategory::sparks, 0));

    // One entry more reaches the budget: the sparks go first, the debris queues stay.
    put(SpriteCategory::layer2, max_sprites - 1);
    put(SpriteCategory::debris1, 1);
    put(SpriteCategory::sparks, 1);
    ASSERT_EQ((max_sprites + 1) * 12, budget_bytes);
    sprite_lists_build();
    EXPECT_EQ(g_sprite_sparks_dropped, 1);
    EXPECT_EQ(g_sprite_debris_dropped, 0);
    EXPECT_EQ(g_sprite_overflow_bytes, 0);
    list = read_list();
    ASSERT_EQ(list.codes.size(), max_sprites);
    EXPECT_EQ(list.codes.back(), tag(SpriteCategory::debris1, 0));
}

// Two entries more than the list takes besides a full spark queue: the sparks are emptied, the
// remaining total still reaches the budget so the debris queues are emptied too, and the merge
// stops at the list's maximum, dropping the last two entries of the latest category.
TEST_F(SpriteLists, OverBudgetDropsSparksThenDebrisThenTheLatestEntries) {
    put(SpriteCategory::layer2, max_sprites - 8);
    put(SpriteCategory::score, 10);
    put(SpriteCategory::sparks, 60);
    sprite_lists_build();
    EXPECT_EQ(g_sprite_sparks_dropped, 1);
    EXPECT_EQ(g_sprite_debris_dropped, 1);
    const BuiltList list = read_list();
    ASSERT_EQ(list.codes.size(), max_sprites);
    EXPECT_EQ(list.codes.back(), tag(SpriteCategory::score, 7)) << "score entries 8 and 9 dropped";
    expect_all_empty();
}

// Queues far past the budget: more excess than 16 bits hold as a signed count (both editions'
// stores allow it). The stored overflow stays the largest 16-bit excess, its count follows it,
// and both drops happen, so the three agree; a wrapped sum would report a negative overflow and
// drop nothing.
TEST_F(SpriteLists, AnExcessBeyondSixteenBitsIsHeldAtItsLargestAndStillDrops) {
    constexpr std::size_t excess_entries = 32768 / 12 + 10;
    std::size_t left = max_sprites + 1 + excess_entries;  // entries from the budget on
    const SpriteCategory fillers[] = {SpriteCategory::layer1, SpriteCategory::layer2, SpriteCategory::layer3,
                                      SpriteCategory::layer4, SpriteCategory::layer5, SpriteCategory::bullets,
                                      SpriteCategory::bullets2};
    put(SpriteCategory::sparks, 60);
    put(SpriteCategory::debris1, 20);
    left -= 80;
    for (SpriteCategory c : fillers) {
        const std::size_t n = std::min(left, sprite_queue_room(c));
        put(c, n);
        left -= n;
    }
    ASSERT_EQ(left, 0u) << "the queues hold the test's total";
    sprite_lists_build();
    EXPECT_EQ(g_sprite_overflow_bytes, 32767);
    EXPECT_EQ(g_sprite_overflow_count, 32767 / 12);
    EXPECT_EQ(g_sprite_sparks_dropped, 1);
    EXPECT_EQ(g_sprite_debris_dropped, 1);
    EXPECT_EQ(read_list().codes.size(), max_sprites);
    expect_all_empty();
}

TEST_F(SpriteLists, DebrisIsDroppedOnlyWhenDroppingSparksIsNotEnough) {
    put(SpriteCategory::layer2, max_sprites - 5);
    put(SpriteCategory::debris1, 3);
    put(SpriteCategory::sparks, 10);
    sprite_lists_build();
    EXPECT_EQ(g_sprite_sparks_dropped, 1);
    EXPECT_EQ(g_sprite_debris_dropped, 0);
    EXPECT_EQ(read_list().codes.size(), max_sprites - 2);
}

TEST_F(SpriteLists, AFullLayerOneMergesNothing) {
    // Layer 1 takes entries drawn to it directly beyond the list's maximum.
    put(SpriteCategory::layer1, max_sprites + 2);
    put(SpriteCategory::players, 5);
    sprite_lists_build();
    const BuiltList list = read_list();
    ASSERT_EQ(list.codes.size(), max_sprites);
    EXPECT_EQ(list.codes.back(), tag(SpriteCategory::layer1, max_sprites - 1));
    expect_all_empty();
}

TEST_F(SpriteLists, EmitStopsAtTheMaximumAndEmptiesItsSource) {
    put(SpriteCategory::layer1, max_sprites - 3);
    put(SpriteCategory::items, 5);
    reg_a0 = reinterpret_cast<std::uint8_t*>(sprite_queue_entries(SpriteCategory::items));
    reg_a1 = reinterpret_cast<std::uint8_t*>(&g_sprite_items_used);
    sprite_list_emit();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_sprite_items_used, 0);
    EXPECT_EQ(g_sprite_layer1_used, merge_limit_bytes);

    sprite_lists_reset();
    put(SpriteCategory::items, 5);
    reg_a0 = reinterpret_cast<std::uint8_t*>(sprite_queue_entries(SpriteCategory::items));
    reg_a1 = reinterpret_cast<std::uint8_t*>(&g_sprite_items_used);
    sprite_list_emit();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_sprite_layer1_used, 60);
}

TEST_F(SpriteLists, BuildClearsThenSetsDisplayControlBitZero) {
    g_display_control = 0x0010;
    sprite_lists_build();
    EXPECT_EQ(g_display_control, 0x0011);
}

// The ground task's fast-forward: counts saved and restored discard what was queued meanwhile.
TEST_F(SpriteLists, RestoredCountsKeepOnlyTheEntriesQueuedBefore) {
    put(SpriteCategory::layer4, 3);
    const std::uint16_t saved = g_sprite_layer4_used;
    put(SpriteCategory::layer4, 40);
    g_sprite_layer4_used = saved;
    sprite_lists_build();
    EXPECT_EQ(read_list().codes.size(), 3u);
}

// An entry added to a full queue is dropped: its words land in the scratch entry, never in the
// queue that follows in the store, and the count stays at the room.
TEST_F(SpriteLists, AnEntryAddedToAFullQueueIsDropped) {
    const std::size_t room = sprite_queue_room(SpriteCategory::warning);
    ASSERT_EQ(room, 16u);
    put(SpriteCategory::warning, room);
    std::vector<std::uint8_t> store_before(g_sprite_queues, g_sprite_queues + SPRITE_QUEUES_BYTES);

    std::uint8_t record[32] = {};
    reg_a6 = record;
    reg_a0 = nullptr;
    entity_draw_with_warning();
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_sprite_dropped_entry + 1));
    reg_d1 = 0x12345678;
    sprite_draw_with_warning_keep();
    sprite_warning_take_entry();
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_sprite_dropped_entry));
    EXPECT_EQ(g_sprite_warning_used, room * 12);
    EXPECT_TRUE(std::equal(store_before.begin(), store_before.end(), g_sprite_queues)) << "the store changed";

    sprite_lists_build();
    EXPECT_EQ(read_list().codes.size(), room);
}

TEST_F(SpriteLists, EveryQueueHasItsRoomInsideTheStore) {
    struct Room {
        SpriteCategory c;
        std::size_t room;
    };
    const Room rooms[] = {{SpriteCategory::layer1, 2 * max_sprites}, {SpriteCategory::layer5, max_sprites},
                          {SpriteCategory::bullets, BULLET_POOL_SIZE}, {SpriteCategory::extra, 2 * max_sprites},
                          {SpriteCategory::special_items, 70}, {SpriteCategory::items_first, 25},
                          {SpriteCategory::player_shadows, 6}, {SpriteCategory::bombs, 90},
                          {SpriteCategory::last_boss, 4}, {SpriteCategory::sparks, 60}};
    for (const Room& r : rooms) EXPECT_EQ(sprite_queue_room(r.c), r.room) << static_cast<int>(r.c);
    EXPECT_EQ(sprite_queue_offset(SpriteCategory::bullets2), 0x9F0u);
    EXPECT_EQ(sprite_queue_offset(SpriteCategory::bullets), 0x9F0u + SPRITE_BULLET_QUEUE_BYTES);
    // No two queues overlap and all lie inside the store.
    std::vector<int> owner(SPRITE_QUEUES_BYTES, -1);
    for (std::size_t i = 0; i < SPRITE_CATEGORY_COUNT; ++i) {
        const auto c = static_cast<SpriteCategory>(i);
        const std::size_t begin = sprite_queue_offset(c);
        const std::size_t end = begin + sprite_queue_room(c) * 12;
        ASSERT_LE(end, SPRITE_QUEUES_BYTES);
        for (std::size_t b = begin; b < end; ++b) {
            ASSERT_EQ(owner[b], -1) << "categories " << owner[b] << " and " << i;
            owner[b] = static_cast<int>(i);
        }
    }
}

#if !EMBER_EDITION
TEST_F(SpriteLists, IvoryCrownShakeMovesEverySpriteAndUsesItsFiller) {
    g_ivory_crown_active = 1;
    g_boss_shake_y = 2;   // long axis
    g_boss_shake_x = -3;  // short axis
    put(SpriteCategory::layer2, 52);
    SpriteEntry* zoomed = sprite_queue_entries(SpriteCategory::layer2);
    zoomed->position_long = 0x4000 | 100;
    zoomed->position_short = 0xA000 | 80;
    sprite_lists_build();
    // 100 + 2 = 102 on the long axis, and 80 - 3 = 77 on the short axis carries one into it.
    EXPECT_EQ(g_arcade_sprites[0].position_long, 0x4000 | 103);
    EXPECT_EQ(g_arcade_sprites[0].position_short, 0xA000 | 77);
    EXPECT_EQ(g_arcade_sprites[1].position_long, 0x8000 | 103);
    EXPECT_EQ(g_arcade_sprites[1].position_short, 0x8000 | 47);
    const ArcadeSpriteEntry& filler = g_arcade_sprites[51];
    EXPECT_EQ(filler.position_long, 0xFC00);
    EXPECT_EQ(filler.position_short, 0x3800);
    EXPECT_EQ(filler.size, 0x0201);
}

TEST_F(SpriteLists, WithoutTheIvoryCrownTheShakeIsIgnored) {
    g_boss_shake_y = 5;
    g_boss_shake_x = 5;
    put(SpriteCategory::layer2, 52);
    sprite_lists_build();
    EXPECT_EQ(g_arcade_sprites[0].position_long, 0x8000 | 100);
    EXPECT_EQ(g_arcade_sprites[51].position_long, 0xFBFF);
    EXPECT_EQ(g_arcade_sprites[51].position_short, 0xFC00);
}
#endif

}  // namespace sprite_queue_test_cases
