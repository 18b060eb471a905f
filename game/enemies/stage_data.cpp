// The stage content tables of the enemy engine and the ground: spawn lists, path offset tables and
// path blocks, ground maps and their palettes, scroll-event lists with their palette and sound
// lists. Only what the game's own rules give is filled in: the boss-start spawn lists, the boss
// lines of the fast-forward, the opening events of stage 1 and the scenery placements of every
// stage (the scenery setups themselves are in scenery.cpp). The rest of the content (the stage spawn lists, paths,
// maps, palettes, the other scroll events) comes from no source the program may use and stays
// empty: no spawns, no paths, empty map rows; the background palettes are the program's neutral
// colours.
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

namespace {

// ---- Spawn lists ----

constexpr SpawnListEntry no_placements[] = {SPAWN_LIST_END};

// An entry of a boss-start list: line, column word, spawn flags, kind, path word.
constexpr SpawnListEntry placement(std::int16_t line, std::uint16_t column, std::uint8_t flags, std::uint8_t kind,
                                   std::uint16_t path) {
    return SpawnListEntry{line, column, static_cast<std::uint16_t>((kind << 8) | flags), path};
}

// Kinds: 14, 48, 160, 64, 176 the stage bosses, 36 the stage-1 boss entrance, 49 the warning sign,
// 133 the item carrier, 134 the bomb carrier (play-mode only).
constexpr SpawnListEntry g_stage1_boss_start_placements[] = {
    placement(464, 0x0000, 0x01, 36, 0x0096),
    placement(481, 0x0000, 0x80, 49, 0x0091),
    placement(488, 0x0000, 0x80, 14, 0x0092),
    SPAWN_LIST_END,
};
constexpr SpawnListEntry g_stage2_boss_start_placements[] = {
#if !EMBER_EDITION
    placement(469, 0x000F, 0x00, 134, 0x0002),
#endif
    placement(476, 0x0000, 0x80, 48, 0x0000),
    placement(483, 0x0000, 0x00, 49, 0x0076),
    SPAWN_LIST_END,
};
constexpr SpawnListEntry g_stage3_boss_start_placements[] = {
#if !EMBER_EDITION
    placement(410, 0xFFFA, 0x00, 133, 0x0008),
#endif
    placement(415, 0x0000, 0x00, 49, 0x0067),
    placement(423, 0x0000, 0x80, 160, 0x0067),
    SPAWN_LIST_END,
};
constexpr SpawnListEntry g_stage4_boss_start_placements[] = {
#if !EMBER_EDITION
    placement(709, 0x000F, 0x00, 134, 0x0002),
#endif
    placement(728, 0x0000, 0x00, 49, 0x0076),
    placement(744, 0x0000, 0x80, 64, 0x009C),
    SPAWN_LIST_END,
};
constexpr SpawnListEntry g_stage5_boss_start_placements[] = {
    placement(794, 0x0000, 0x80, 176, 0x10F6),
#if !EMBER_EDITION
    placement(798, 0x000B, 0x00, 133, 0x0102),
    placement(800, 0x0000, 0x00, 134, 0x0102),
#endif
    placement(807, 0x0000, 0x00, 49, 0x10F7),
    SPAWN_LIST_END,
};

// The path offset tables and path blocks of the five stages: empty.
constexpr StageEnemyTables stage_row(const SpawnListEntry* placements) {
    return StageEnemyTables{placements, nullptr, nullptr, 0, 0};
}

}  // namespace

const std::array<StageEnemyTables, STAGE_COUNT> g_stage_enemies{
    stage_row(no_placements), stage_row(no_placements), stage_row(no_placements),
    stage_row(no_placements), stage_row(no_placements),
};
const std::array<StageEnemyTables, STAGE_COUNT> g_stage_boss_start_enemies{
    stage_row(g_stage1_boss_start_placements), stage_row(g_stage2_boss_start_placements),
    stage_row(g_stage3_boss_start_placements), stage_row(g_stage4_boss_start_placements),
    stage_row(g_stage5_boss_start_placements),
};

// ---- Kind start data ----

constinit std::array<std::uint16_t, BATTLESHIP_START_WORDS> battleship_start_data = slot_placeholders_stamp(
    std::array<std::uint16_t, BATTLESHIP_START_WORDS>{0x0000, arcade_byte_pair(0x0F, 0x10), 0x0000, 0x3000},
    {BATTLESHIP_START_LINKS_AT, 4, 2});
static_assert(BATTLESHIP_START_LINKS_AT >= 2 * BATTLESHIP_START_STATE_WORDS,
              "the link slots must not overlap the words the start routine copies");

// ---- Ground ----

const std::array<StageMap, STAGE_MAP_STAGES_COUNT> stage_maps{};
const std::array<ArcadeColor, PALETTE_COUNT * PALETTE_COLORS> stage_background_palettes = [] {
    std::array<ArcadeColor, PALETTE_COUNT * PALETTE_COLORS> colours{};
    for (std::size_t p = 0; p < PALETTE_COUNT; ++p) {
        const auto palette = neutral_palette(static_cast<unsigned>(p));
        for (std::size_t i = 0; i < PALETTE_COLORS; ++i) colours[p * PALETTE_COLORS + i] = palette[i];
    }
    return colours;
}();
const std::array<const ArcadeColor*, STAGE_MAP_STAGES_COUNT> stage_map_palettes{
    stage_background_palettes.data(), stage_background_palettes.data(), stage_background_palettes.data(),
    stage_background_palettes.data(), stage_background_palettes.data()};
const std::array<std::uint16_t, STAGE_MAP_STAGES_COUNT> ground_boss_lines =
    edition::ember ? std::array<std::uint16_t, 5>{463, 470, 409, 710, 793}
                   : std::array<std::uint16_t, 5>{463, 469, 410, 709, 793};

// ---- Scroll events ----

namespace {

// Event words: line, the skipped word, the routine code, the arguments.
constexpr std::uint16_t SKIP = 0xFFFF, END = 0xFFFF;
constexpr std::uint16_t EV_PALETTES = 0, EV_MAP_LOOP = 4, EV_SPEED = 8, EV_LINE_HOLD = 12, EV_SCENERY = 16;
#define SPEED(line, s) line, SKIP, EV_SPEED, s
#define SCENERY(line, entry, y, x) line, SKIP, EV_SCENERY, entry, y, x
constexpr std::uint16_t Y = 0x7000;

// Lists without palette and sound lists (the four link words 0).
constexpr std::uint16_t stage1_scroll_events[] = {
    0, 0, 0, 0,
    SPEED(0, 512),
    52, SKIP, EV_MAP_LOOP, static_cast<std::uint16_t>(-28), 28, 2,
    52, SKIP, EV_LINE_HOLD,
    56, SKIP, EV_PALETTES, 1,
    57, SKIP, EV_PALETTES, 1,
    58, SKIP, EV_PALETTES, 1,
    SPEED(60, 448), SPEED(68, 384), SPEED(76, 320), SPEED(84, 256), SPEED(92, 192), SPEED(96, 128),
    SPEED(104, 64),
    SCENERY(144, 12, Y, 0x0C00), SCENERY(146, 1, Y, 0), SCENERY(158, 2, Y, 0x2400),
    SCENERY(192, 0, Y, 0x0A00), SCENERY(238, 3, Y, 0), SCENERY(254, 5, Y, 0x3000),
    SCENERY(276, 4, Y, 0), SCENERY(294, 6, Y, 0x1800), SCENERY(326, 8, Y, 0),
    SCENERY(334, 7, Y, 0x3000), SCENERY(368, 9, Y, 0), SCENERY(396, 10, Y, 0x2800),
    SCENERY(429, 11, Y, 0),
    END,
};
constexpr std::uint16_t stage2_scroll_events[] = {
    0, 0, 0, 0,
    SCENERY(36, 0, Y, 0), SCENERY(145, 6, Y, 0x4000), SCENERY(224, 1, Y, 0), SCENERY(326, 2, Y, 0),
    SCENERY(358, 3, Y, 0), SCENERY(360, 4, 0x7040, 0x3400), SCENERY(392, 5, 0x7040, 0x3400),
    SCENERY(444, 7, 0x7200, 0x2400),
    END,
};
constexpr std::uint16_t stage3_scroll_events[] = {
    0, 0, 0, 0,
    SCENERY(32, 0, Y, 0), SCENERY(60, 1, Y, 0), SCENERY(88, 2, Y, 0), SCENERY(112, 4, Y, 0),
    SCENERY(116, 3, Y, 0x3800), SCENERY(140, 5, Y, 0), SCENERY(168, 6, Y, 0), SCENERY(196, 7, Y, 0),
    END,
};
constexpr std::uint16_t stage4_scroll_events[] = {
    0, 0, 0, 0,
    SCENERY(0, 5, 0x6200, 0), SCENERY(164, 1, Y, 0), SCENERY(360, 2, Y, 0), SCENERY(528, 3, Y, 0),
    SCENERY(696, 4, Y, 0),
    END,
};
constexpr std::uint16_t stage5_scroll_events[] = {
    0, 0, 0, 0,
    SCENERY(74, 0, Y, 0), SCENERY(104, 1, Y, 0), SCENERY(144, 2, Y, 0), SCENERY(375, 3, Y, 0),
    END,
};
#undef SPEED
#undef SCENERY
constexpr std::uint16_t no_plane2_scroll_events[] = {0, 0, 0, 0, END};

}  // namespace

const std::array<StageScrollEvents, SCROLL_STAGES> stage_scroll_event_lists{{
    {stage1_scroll_events, no_plane2_scroll_events},
    {stage2_scroll_events, no_plane2_scroll_events},
    {stage3_scroll_events, no_plane2_scroll_events},
    {stage4_scroll_events, no_plane2_scroll_events},
    {stage5_scroll_events, no_plane2_scroll_events},
}};
