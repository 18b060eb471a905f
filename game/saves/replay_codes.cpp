// The position-free codes of the replay snapshot, the edition pickup list and the start state's
// score cells: where they stand, how a link is coded and decoded, and the checks that a file's
// links name only targets of their fields before the game follows them.
#include <array>
#include <cstddef>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/game_task.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/options.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shot_tables.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "platform/host/arcade_address.hpp"

namespace replay_snapshot_detail {
namespace {

// How a field is coded.
enum class Coding : std::uint8_t {
    table,           // 0x80 codes of one table
    blocks,          // 0x81 codes of one block list
    table_or_blocks, // 0x80 first, else 0x81 (bomb parts 0-41)
    text,            // 0x82: a text-layer cell in the console form
    entity,          // 0x83: an entity of the second pool, a native u32
};

// One run of records with a coded field: `count` records from `first`, `stride` bytes apart.
struct Site {
    std::uint16_t first;
    std::uint16_t stride;
    std::uint8_t count;
    std::uint8_t field;
    Coding coding;
    CodeTable table;
    CodeBlocks blocks;
};

constexpr Site table_site(std::size_t first, std::size_t stride, std::size_t count, std::size_t field, CodeTable t) {
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(stride), static_cast<std::uint8_t>(count),
            static_cast<std::uint8_t>(field), Coding::table, t, CodeBlocks::none};
}
constexpr Site block_site(std::size_t first, std::size_t stride, std::size_t count, std::size_t field, CodeBlocks b) {
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(stride), static_cast<std::uint8_t>(count),
            static_cast<std::uint8_t>(field), Coding::blocks, CodeTable::count, b};
}

constexpr std::size_t LP = LASER_PART_RECORD_BYTES;
constexpr std::size_t lp_at(std::size_t side_first, std::size_t k) { return side_first + LP * k; }

// The coded fields of the snapshot, in the order the encoder visits them.
constexpr Site snapshot_sites[] = {
    table_site(0, PICKUP_RECORD_BYTES, PICKUP_RECORDS, 36, CodeTable::players),
    table_site(0, PICKUP_RECORD_BYTES, PICKUP_RECORDS, 40, CodeTable::draw_routines),
    table_site(OPTIONS_P1, OPTIONS_P2 - OPTIONS_P1, 2, 22, CodeTable::option_style_a),
    table_site(OPTIONS_P1, OPTIONS_P2 - OPTIONS_P1, 2, 48, CodeTable::option_style_a),
    table_site(OPTIONS_P1, OPTIONS_P2 - OPTIONS_P1, 2, 70, CodeTable::option_style_b),
    table_site(OPTIONS_P1, OPTIONS_P2 - OPTIONS_P1, 2, 88, CodeTable::option_style_c),
    table_site(SHOTS, SHOT_RECORD_BYTES, SHOT_RECORDS, 30, CodeTable::shot_lists),
    // Each side's laser parts: segments, front, glows (0-27 and 30), the muzzle (28, 29), the
    // option glow (31). The frame lists and glow tables that no format entry names have this
    // program's own entries after the format's (laser_sprites, glow_sprites, glow_params).
    table_site(lp_at(LASER_PARTS_P1, 0), LP, 28, 30, CodeTable::laser_sprites),
    table_site(lp_at(LASER_PARTS_P1, 30), LP, 1, 30, CodeTable::laser_sprites),
    block_site(lp_at(LASER_PARTS_P1, 28), LP, 2, 30, CodeBlocks::option_params),
    table_site(lp_at(LASER_PARTS_P1, 0), LP, 31, 40, CodeTable::option_params_a),
    block_site(lp_at(LASER_PARTS_P1, 0), LP, 31, 44, CodeBlocks::option_params),
    table_site(lp_at(LASER_PARTS_P1, 31), LP, 1, 30, CodeTable::glow_sprites),
    table_site(lp_at(LASER_PARTS_P1, 31), LP, 1, 42, CodeTable::glow_params),
    table_site(lp_at(LASER_PARTS_P2, 0), LP, 28, 30, CodeTable::laser_sprites),
    table_site(lp_at(LASER_PARTS_P2, 30), LP, 1, 30, CodeTable::laser_sprites),
    block_site(lp_at(LASER_PARTS_P2, 28), LP, 2, 30, CodeBlocks::option_params),
    table_site(lp_at(LASER_PARTS_P2, 0), LP, 31, 40, CodeTable::option_params_a),
    block_site(lp_at(LASER_PARTS_P2, 0), LP, 31, 44, CodeBlocks::option_params),
    table_site(lp_at(LASER_PARTS_P2, 31), LP, 1, 30, CodeTable::glow_sprites),
    table_site(lp_at(LASER_PARTS_P2, 31), LP, 1, 42, CodeTable::glow_params),
    {BOMB_PARTS, BOMB_PART_RECORD_BYTES, 42, 30, Coding::table_or_blocks, CodeTable::bomb, CodeBlocks::bomb},
    table_site(BOMB_PARTS + 42 * BOMB_PART_RECORD_BYTES, BOMB_PART_RECORD_BYTES, 3, 30, CodeTable::bomb),
    block_site(LEVEL_LINKS, 4, 4, 0, CodeBlocks::weapon_levels),
    {LASER_BOMB_HIT_ENTITY, 4, 1, 0, Coding::entity, CodeTable::count, CodeBlocks::none},
    table_site(PLAYER_SLOTS, PLAYER_SLOT_RECORD_BYTES, 2, 8, CodeTable::lives),
    {SCORE_CELLS, SCORE_CELL_BYTES, 2 * SCORE_CELL_BANK_CELLS, 2, Coding::text, CodeTable::count, CodeBlocks::none},
};
static_assert(LASER_PARTS_P2 - LASER_PARTS_P1 == LASER_PART_RECORDS * LP);
static_assert(SCORE_CELLS + SCORE_CELL_BANK_CELLS * SCORE_CELL_BYTES == 0x330E, "player 2's bank follows at 0x330E");

// The edition pickup list: the pickup fields alone.
constexpr Site pickup_sites[] = {
    table_site(0, PICKUP_RECORD_BYTES, 1, 36, CodeTable::players),
    table_site(0, PICKUP_RECORD_BYTES, 1, 40, CodeTable::draw_routines),
};

// The start state's score cells.
constexpr Site start_state_sites[] = {
    {START_STATE_SCORE_CELLS_P1, SCORE_CELL_BYTES, SCORE_CELL_BANK_CELLS, 2, Coding::text, CodeTable::count,
     CodeBlocks::none},
    {START_STATE_SCORE_CELLS_P2, SCORE_CELL_BYTES, SCORE_CELL_BANK_CELLS, 2, Coding::text, CodeTable::count,
     CodeBlocks::none},
};

consteval bool sites_inside(const Site* sites, std::size_t n, std::size_t bytes) {
    for (std::size_t i = 0; i < n; ++i) {
        const Site& s = sites[i];
        if (s.count == 0 || s.first + (s.count - 1) * std::size_t{s.stride} + s.field + 4 > bytes) return false;
    }
    return true;
}
static_assert(sites_inside(snapshot_sites, std::size(snapshot_sites), REPLAY_SNAPSHOT_BYTES));
static_assert(sites_inside(start_state_sites, std::size(start_state_sites), REPLAY_START_STATE_BYTES));

// A field's 4 bytes: an ArcadeLong link, or (the entity field) a native u32.
std::uint32_t field_link(const std::uint8_t* at, Coding coding) {
    if (coding == Coding::entity) {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    return arcade_long_read(at, 0);
}
void field_link_set(std::uint8_t* at, Coding coding, std::uint32_t link) {
    if (coding == Coding::entity) {
        std::memcpy(at, &link, 4);
        return;
    }
    arcade_long_write(at, 0, link);
}
void code_write(std::uint8_t* at, std::uint16_t value, std::uint8_t kind) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = CODE_MARK;
    at[3] = kind;
}

std::uint32_t entities_second_link() { return pc_arcade_address_encode(enemy_entities_second()); }

// ---- Encoding ----

bool table_code(std::uint32_t link, CodeTable table, std::uint16_t& code) {
    const std::span<const CodeTarget> t = code_table(table);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::uint32_t target = code_target_link(t[i]);
        if (target != 0 && target == link) {
            code = static_cast<std::uint16_t>(4 * i);
            return true;
        }
    }
    return false;
}

bool block_code(std::uint32_t link, CodeBlocks blocks, std::uint16_t& code) {
    const std::span<const CodeBlock> b = code_blocks(blocks);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (!b[i].named) continue;
        const std::uint32_t difference = link - code_block_link(b[i]);
        if (difference % 2 == 0 && difference < b[i].size) {
            code = static_cast<std::uint16_t>(1024 * i + difference);
            return true;
        }
    }
    return false;
}

void encode_field(std::uint8_t* at, const Site& site) {
    const std::uint32_t link = field_link(at, site.coding);
    if (link == 0) return;
    std::uint16_t code = 0;
    switch (site.coding) {
    case Coding::table:
        if (table_code(link, site.table, code)) code_write(at, code, CODE_TABLE);
        return;
    case Coding::blocks:
        if (block_code(link, site.blocks, code)) code_write(at, code, CODE_BLOCK);
        return;
    case Coding::table_or_blocks:
        if (table_code(link, site.table, code)) {
            code_write(at, code, CODE_TABLE);
        } else if (block_code(link, site.blocks, code)) {
            code_write(at, code, CODE_BLOCK);
        }
        return;
    case Coding::text: {
        const std::uint32_t offset = link - TEXT_LAYER_ADDRESS_BASE;
        if (offset < TEXT_LAYER_BYTES && offset % 4 == 0) code_write(at, static_cast<std::uint16_t>(offset), CODE_TEXT);
        return;
    }
    case Coding::entity: {
        const std::uint32_t offset = link - entities_second_link();
        if (offset <= ENTITY_CODE_LAST && offset % ENTITY_BYTES == 0)
            code_write(at, static_cast<std::uint16_t>(offset), CODE_ENTITY);
        return;
    }
    }
}

// ---- Decoding and checking ----

// The link a valid code of the field stands for; false for a code that is invalid for the field
// or names an entry this game does not have.
bool code_link(std::uint16_t value, std::uint8_t kind, const Site& site, std::uint32_t& link) {
    const bool table_kind = kind == CODE_TABLE && (site.coding == Coding::table || site.coding == Coding::table_or_blocks);
    const bool block_kind = kind == CODE_BLOCK && (site.coding == Coding::blocks || site.coding == Coding::table_or_blocks);
    if (table_kind) {
        const std::span<const CodeTarget> t = code_table(site.table);
        if (value % 4 != 0 || value / 4u >= t.size() || !t[value / 4u].named) return false;
        link = code_target_link(t[value / 4u]);
        return true;
    }
    if (block_kind) {
        const std::span<const CodeBlock> b = code_blocks(site.blocks);
        std::size_t index = (value >> 8) / 4u;
        std::uint32_t offset = value & 0xFFu;
        // In the option parameter blocks this value stands for the hyper header template.
        if (site.blocks == CodeBlocks::option_params && value == 0x5030) {
            index = 23;
            offset = 0;
        }
        if ((value >> 8) % 4 != 0 || index >= b.size() || !b[index].named || offset % 2 != 0 ||
            offset >= b[index].size)
            return false;
        link = code_block_link(b[index]) + offset;
        return true;
    }
    if (kind == CODE_TEXT && site.coding == Coding::text) {
        if (value % 4 != 0 || value >= TEXT_LAYER_BYTES) return false;
        link = TEXT_LAYER_ADDRESS_BASE + value;
        return true;
    }
    if (kind == CODE_ENTITY && site.coding == Coding::entity) {
        if (value % ENTITY_BYTES != 0 || value > ENTITY_CODE_LAST) return false;
        link = entities_second_link() + value;
        return true;
    }
    return false;
}

bool link_in_table(std::uint32_t link, CodeTable table) {
    for (const CodeTarget& t : code_table(table))
        if (code_target_link(t) == link) return true;
    return false;
}
bool link_in_blocks(std::uint32_t link, CodeBlocks blocks) {
    std::uint16_t code = 0;
    return block_code(link, blocks, code);
}

// Whether a working-form link is one its field may hold: 0, a target of its table or block list,
// a text-layer cell, an entity of the second pool.
bool link_fits(std::uint32_t link, const Site& site) {
    if (link == 0) return true;
    switch (site.coding) {
    case Coding::table: return link_in_table(link, site.table);
    case Coding::blocks: return link_in_blocks(link, site.blocks);
    case Coding::table_or_blocks: return link_in_table(link, site.table) || link_in_blocks(link, site.blocks);
    case Coding::text: {
        const std::uint32_t offset = link - TEXT_LAYER_ADDRESS_BASE;
        return offset < TEXT_LAYER_BYTES && offset % 4 == 0;
    }
    case Coding::entity: {
        const std::uint32_t offset = link - entities_second_link();
        return offset <= ENTITY_CODE_LAST && offset % ENTITY_BYTES == 0;
    }
    }
    return false;
}

// A field of a file-form area: its code decoded (or its raw link), and whether it passes.
bool field_decoded(const std::uint8_t* at, const Site& site, std::uint32_t& link) {
    if (at[2] == CODE_MARK && at[3] >= CODE_TABLE && at[3] <= CODE_ENTITY) {
        const auto value = static_cast<std::uint16_t>(at[0] | at[1] << 8);
        if (code_link(value, at[3], site, link)) return true;
    }
    link = field_link(at, site.coding);
    return link_fits(link, site);
}

template <class Visit>
void for_each_field(std::span<const Site> sites, std::size_t records_first, Visit visit) {
    for (const Site& site : sites)
        for (std::size_t k = 0; k < site.count; ++k) visit(records_first + site.first + k * site.stride + site.field, site);
}

void encode_area(std::uint8_t* area, std::span<const Site> sites, std::size_t records = 1, std::size_t stride = 0) {
    for (std::size_t r = 0; r < records; ++r)
        for_each_field(sites, r * stride, [&](std::size_t at, const Site& site) { encode_field(area + at, site); });
}

// Decodes every valid code in place; codes that are invalid for their field stay.
void decode_area(std::uint8_t* area, std::span<const Site> sites, std::size_t records = 1, std::size_t stride = 0) {
    for (std::size_t r = 0; r < records; ++r)
        for_each_field(sites, r * stride, [&](std::size_t at, const Site& site) {
            std::uint8_t* field = area + at;
            if (field[2] != CODE_MARK) return;
            std::uint32_t link = 0;
            if (code_link(static_cast<std::uint16_t>(field[0] | field[1] << 8), field[3], site, link))
                field_link_set(field, site.coding, link);
        });
}

// Whether every field of a file-form area decodes to a link that fits it.
bool check_file_area(const std::uint8_t* area, std::span<const Site> sites, std::size_t records = 1,
                     std::size_t stride = 0) {
    bool ok = true;
    for (std::size_t r = 0; r < records; ++r)
        for_each_field(sites, r * stride, [&](std::size_t at, const Site& site) {
            std::uint32_t link = 0;
            if (!field_decoded(area + at, site, link)) ok = false;
        });
    return ok;
}

// Whether every field of a working-form area holds a link that fits it.
bool check_working_area(const std::uint8_t* area, std::span<const Site> sites) {
    bool ok = true;
    for_each_field(sites, 0, [&](std::size_t at, const Site& site) {
        if (!link_fits(field_link(area + at, site.coding), site)) ok = false;
    });
    return ok;
}

// The checks of a decoded snapshot that go beyond its coded fields: the live pickups' links and
// courses, a destroyed ship's explosion cursor, the loop and the stage.
bool working_snapshot_fits(const std::uint8_t* snapshot) {
    std::array<ScorePickup, PICKUP_RECORDS> pickups;
    std::memcpy(pickups.data(), snapshot, sizeof pickups);
    if (!pickups_records_check(pickups.data(), pickups.size())) return false;
    const std::uint32_t sequence = pc_arcade_address_encode(D_00255EE0.data());
    for (const std::size_t record : {std::size_t{PLAYER1_RECORD}, std::size_t{PLAYER2_RECORD}}) {
        if (!(arcade_word_read(snapshot + record, pr::flags) & PLAYER_DESTROYED_FLAG)) continue;
        const std::uint32_t cursor = arcade_long_read(snapshot + record, pr::explosion_cursor);
        if (cursor < sequence || cursor - sequence >= 4 * PLAYER_EXPLOSION_FRAMES || (cursor - sequence) % 4 != 0)
            return false;
    }
    return arcade_word_read(snapshot, REPLAY_SNAPSHOT_LOOP) < 2 && arcade_word_read(snapshot, REPLAY_SNAPSHOT_STAGE) < 5;
}

constexpr std::size_t player_records[] = {PLAYER1_RECORD, PLAYER2_RECORD};

// What play follows in a decoded snapshot, beyond what the links check holds: a ship in play
// fires through its two level links and indexes its shot lists by its power style and its shot
// and laser power; an active option set that has been set up animates and forms through its
// four links; a live shot shows frames from its frame list and takes its flight and impact
// records from its kind's tables by its table offset; laser and bomb parts step their frame
// lists (below); the text layer that a playback puts back is drawn cell by cell.
constexpr std::uint16_t ship_type_last = 7;
constexpr std::uint16_t power_last = 8;

bool power_valid(std::uint16_t power) { return power <= power_last && power % 2 == 0; }

// The ship rules: what the update of a ship reads through its record. Its volleys and its
// options' read their level through the level links; with links_loaded_first nothing reaches the
// ship's fire button before the links are loaded, and only a volley under way fires.
bool ship_fits(const std::uint8_t* snapshot, std::size_t side, bool links_loaded_first) {
    const std::uint8_t* record = snapshot + player_records[side];
    const std::uint16_t style = arcade_word_read(record, pr::power_style);
    if (arcade_word_read(record, pr::ship_type) > ship_type_last || (style != 2 && style != 4 && style != 6) ||
        !power_valid(arcade_word_read(record, pr::shot_power)) || !power_valid(arcade_word_read(record, pr::laser_power)))
        return false;
    const std::size_t links = LEVEL_LINKS + 8 * side;
    if (arcade_long_read(snapshot, links) != 0 && arcade_long_read(snapshot, links + 4) != 0) return true;
    return links_loaded_first && arcade_byte_read(record, pr::volley_steps) == 0 &&
           arcade_byte_read(record, pr::option_volley_steps) == 0;
}

// The level links: the row (0 to 5) of the level tables that a link names a word of, or none.
constexpr std::size_t no_row = 6;
std::size_t level_row(std::uint32_t link, const std::uint16_t (&tables)[6][5]) {
    const std::uint32_t offset = link - pc_arcade_address_encode(tables);
    if (offset >= sizeof tables || offset % 2 != 0) return no_row;
    return offset / sizeof tables[0];
}

// A side's links against the ships that move them (replay_snapshot_level_links_check).
bool level_links_fit(const std::uint8_t* snapshot, std::size_t side, const ReplaySideChoice& choice) {
    const std::uint8_t* record = snapshot + player_records[side];
    std::size_t rows[2];
    std::size_t row_count = 0;
    const bool ship = (arcade_word_read(record, pr::flags) & (PLAYER_IN_PLAY | PLAYER_DESTROYED_FLAG)) != 0;
    if (ship)
        rows[row_count++] = player_ship_index_of(arcade_word_read(record, pr::ship_type),
                                                 arcade_word_read(record, pr::power_style)) / 2;
    // The next spawn keeps the links after a loss that left the side past its first ship, and when
    // its task keeps the record (the player slot's first start of the second loop).
    const std::uint8_t* slot = snapshot + PLAYER_SLOTS + side * PLAYER_SLOT_RECORD_BYTES;
    const bool keeps = (arcade_word_read(snapshot, MISSED + 2 * side) != 0 &&
                        arcade_word_read(snapshot, PAST_FIRST_SHIP + 2 * side) != 0) ||
                       choice.keeps_record ||
                       (arcade_word_read(slot, offsetof(PlayerSlot, step)) == PLAYER_SLOT_FIRST_START &&
                        arcade_word_read(snapshot, REPLAY_SNAPSHOT_LOOP) != 0);
    if (choice.ship_type != REPLAY_SIDE_ABSENT && (ship || keeps))
        rows[row_count++] = player_ship_index_of(choice.ship_type, choice.power_style) / 2;
    const std::size_t at = LEVEL_LINKS + 8 * side;
    const std::uint32_t shot = arcade_long_read(snapshot, at), laser = arcade_long_read(snapshot, at + 4);
    // A side whose record has no power style has not launched since the game's clear, which left
    // its links 0; a join would spawn its first ship keeping any other links.
    if (arcade_word_read(record, pr::power_style) == 0 && (shot != 0 || laser != 0)) return false;
    const std::size_t shot_row = level_row(shot, player_shot_levels), laser_row = level_row(laser, player_laser_levels);
    if ((shot != 0 && shot_row == no_row) || (laser != 0 && laser_row == no_row)) return false;
    if (shot != 0 && laser != 0 && shot_row != laser_row) return false;
    for (std::size_t i = 0; i < row_count; ++i)
        if ((shot != 0 && shot_row != rows[i]) || (laser != 0 && laser_row != rows[i])) return false;
    return true;
}

bool option_set_fits(const std::uint8_t* options) {
    // A set not yet set up takes its links from its style's template at its first update.
    const std::uint16_t flags = arcade_word_read(options, os::flags);
    if ((flags & (OPTIONS_ACTIVE | OPTIONS_SET_UP)) != (OPTIONS_ACTIVE | OPTIONS_SET_UP)) return true;
    for (const std::size_t field : {os::form_block, os::first_form_block, os::sprites, os::shadows})
        if (arcade_long_read(options, field) == 0) return false;
    return true;
}

bool shot_fits(const std::uint8_t* shot) {
    const std::uint16_t flags = arcade_word_read(shot, ps::flags);
    if (flags == 0) return true;
    if (arcade_long_read(shot, ps::frames) == 0) return false;
    const std::size_t kind = flags & (SHOT_KINDS - 1), table = arcade_word_read(shot, ps::table);
    if (table % 4 != 0 || table / 4 >= SHOT_TABLE_ENTRIES) return false;
    return arcade_long_read(player_shot_flight_tables[kind]->data(), table) != 0 &&
           arcade_long_read(player_shot_impact_tables[kind]->data(), table) != 0;
}

// A laser part of a side in play runs by its kind (its flags' low five bits): a front, a muzzle, a
// ship glow and an option glow step the frame list at +30, the muzzle spawns segments from its
// header template at +44 and the option glow steps its current frame list at +42.
enum LaserPartRole : std::size_t { segment, front, muzzle, ship_glow, option_glow, roles };
bool laser_part_fits(const std::uint8_t* part) {
    const std::uint16_t flags = arcade_word_read(part, lp::flags);
    if (flags == 0) return true;
    const std::size_t kind = flags & 0x1F;
    if (kind >= LASER_PART_KINDS) return false;
    const std::size_t role = kind % roles;
    if (role == segment) return true;
    if (arcade_long_read(part, lp::frames) == 0) return false;
    if (role == muzzle) return arcade_long_read(part, lp::header_link) != 0;
    if (role == option_glow) return arcade_long_read(part, lp::glow_frames) != 0;
    return true;
}

// A bomb's parts show frames from the list at +30: the header once its bomb has started, every
// other part while it is out (the laser bomb's beam draws each segment that is out).
constexpr std::uint16_t BOMB_RUNS = 0x8000, BOMB_STARTED = 0x0100;
bool bomb_parts_fit(const std::uint8_t* parts) {
    const std::uint16_t header = arcade_word_read(parts, 0);
    if ((header & (BOMB_RUNS | BOMB_STARTED)) == (BOMB_RUNS | BOMB_STARTED) && arcade_long_read(parts, 30) == 0)
        return false;
    for (std::size_t i = 1; i < BOMB_PART_RECORDS; ++i) {
        const std::uint8_t* part = parts + i * BOMB_PART_RECORD_BYTES;
        if (arcade_word_read(part, 0) != 0 && arcade_long_read(part, 30) == 0) return false;
    }
    return true;
}

// One side as play starts from a snapshot: its record's flags, its option set's, its player
// slot, and whether the frame step runs its player task as a ship (the task has had its first
// call, so every frame runs the update on the record whatever the record's flags say).
struct Side {
    std::uint16_t flags;
    bool options_active;
    bool runs;
    const std::uint8_t* slot;
    bool in_play() const { return (flags & PLAYER_IN_PLAY) != 0; }
    bool destroyed() const { return (flags & PLAYER_DESTROYED_FLAG) != 0; }
    bool names_task() const { return arcade_long_read(slot, offsetof(PlayerSlot, player_task)) != 0; }
};

Side side_of(const std::uint8_t* snapshot, std::size_t side, bool runs) {
    return {arcade_word_read(snapshot + player_records[side], pr::flags),
            (arcade_word_read(snapshot + (side == 0 ? OPTIONS_P1 : OPTIONS_P2), os::flags) & OPTIONS_ACTIVE) != 0, runs,
            snapshot + PLAYER_SLOTS + side * PLAYER_SLOT_RECORD_BYTES};
}

// What the frame step and the objects pass follow through one side's record: a ship in play, a
// running task's record that is not a destroyed ship (the update runs it as a ship: the stage-0
// playback's records before the part starts, a ship lost with its task ending, a side waiting at
// its continue with the task the playback started), and the record of an active option set (the
// set takes its style's template and the ship's power from it) hold the ship rules; the laser parts
// of a side in play or running hold theirs.
bool side_fits(const std::uint8_t* snapshot, std::size_t side, const Side& s, bool links_loaded_first) {
    if ((s.in_play() || (!s.destroyed() && (s.runs || s.options_active))) &&
        !ship_fits(snapshot, side, links_loaded_first))
        return false;
    if (!s.in_play() && !s.runs) return true;
    const std::size_t parts = side == 0 ? LASER_PARTS_P1 : LASER_PARTS_P2;
    for (std::size_t i = 0; i < LASER_PART_RECORDS; ++i)
        if (!laser_part_fits(snapshot + parts + i * LASER_PART_RECORD_BYTES)) return false;
    return true;
}

// A replay part starts where a recording began: with play under way, both player slots set up,
// and each side in one of the states the game leaves there. A side the part plays (its header's
// doll, the record's power style: the playback starts its player task) has a ship in play or
// destroyed, whose task its slot names, or a ship lost after its explosion (the slot still names
// the ended task and asks for the next ship, or names none while the side waits at its continue
// or is out of the game). A side the part does not play (never launched, doll and power style 0)
// has no ship, no task and no active option set. A slot step that starts a player task is only the
// next ship's, and only for a lost ship.
bool part_side_fits(const std::uint8_t* snapshot, std::size_t side, const Side& s, std::uint16_t doll) {
    const std::uint16_t step = arcade_word_read(s.slot, offsetof(PlayerSlot, step));
    if (arcade_word_read(s.slot, offsetof(PlayerSlot, task_type)) != 2 + side ||
        arcade_byte_read(s.slot, offsetof(PlayerSlot, side)) != side || step >= PLAYER_SLOT_STEP_COUNT ||
        step == PLAYER_SLOT_JOIN || step == PLAYER_SLOT_FIRST_START)
        return false;
    if (arcade_word_read(snapshot + player_records[side], pr::power_style) != (s.runs ? doll : 0)) return false;
    const bool ship = s.in_play() || s.destroyed();
    if (!s.runs) return !ship && !s.names_task() && !s.options_active;
    if (ship && !s.names_task()) return false;
    return step != PLAYER_SLOT_NEXT_SHIP || (!ship && s.names_task());
}

bool play_state_fits(const std::uint8_t* snapshot, const bool runs[2], const std::uint16_t* part_dolls,
                     bool links_loaded_first) {
    for (std::size_t side = 0; side < 2; ++side) {
        const Side s = side_of(snapshot, side, runs[side]);
        if (!side_fits(snapshot, side, s, links_loaded_first)) return false;
        if (part_dolls != nullptr && !part_side_fits(snapshot, side, s, part_dolls[side])) return false;
    }
    if (!option_set_fits(snapshot + OPTIONS_P1) || !option_set_fits(snapshot + OPTIONS_P2)) return false;
    for (std::size_t i = 0; i < SHOT_RECORDS; ++i)
        if (!shot_fits(snapshot + SHOTS + i * SHOT_RECORD_BYTES)) return false;
    if (!bomb_parts_fit(snapshot + BOMB_PARTS)) return false;
    return text_layer_cells_drawable(snapshot + REPLAY_SNAPSHOT_TEXT_LAYER);
}

// The sides a replay part plays, from its header: the playback starts the player task of each
// side whose doll word is not the absent mark, and that task has run its first call by the time
// the part's snapshot is loaded. The header's ship type and doll are the side's choice, which the
// playback hands to the game as the ship select does (the absent mark: the side does not play).
struct PartSides {
    bool runs[2];
    std::uint16_t dolls[2];
    ReplaySideChoice choices[2];
};
PartSides part_sides(const std::uint8_t* header) {
    PartSides sides{};
    const std::size_t doll_words[2] = {rh::p1_doll, rh::p2_doll};
    const std::size_t ship_words[2] = {rh::p1_ship_type, rh::p2_ship_type};
    for (std::size_t side = 0; side < 2; ++side) {
        const std::uint16_t doll = replay_image_word(header, doll_words[side]);
        sides.runs[side] = doll != REPLAY_SIDE_ABSENT;
        sides.dolls[side] = sides.runs[side] ? doll : 0;
        sides.choices[side] = {sides.runs[side] ? replay_image_word(header, ship_words[side]) : REPLAY_SIDE_ABSENT, doll,
                               false};
    }
    return sides;
}

// A destroyed ship's explosion cursor (+20 of its record while the record's destroyed flag is set;
// the same bytes hold its hit box otherwise) has this program's own code: the byte offset into
// the explosion sequence, with the block kind.
bool destroyed(const std::uint8_t* snapshot, std::size_t record) {
    return (arcade_word_read(snapshot + record, pr::flags) & PLAYER_DESTROYED_FLAG) != 0;
}
std::uint32_t explosion_sequence_link() { return pc_arcade_address_encode(D_00255EE0.data()); }
bool explosion_offset_valid(std::uint32_t offset) {
    return offset < 4 * PLAYER_EXPLOSION_FRAMES && offset % 4 == 0;
}

void explosion_cursors_encode(std::uint8_t* snapshot) {
    for (const std::size_t record : player_records) {
        if (!destroyed(snapshot, record)) continue;
        std::uint8_t* at = snapshot + record + pr::explosion_cursor;
        const std::uint32_t offset = arcade_long_read(at, 0) - explosion_sequence_link();
        if (explosion_offset_valid(offset)) code_write(at, static_cast<std::uint16_t>(offset), CODE_BLOCK);
    }
}

void explosion_cursors_decode(std::uint8_t* snapshot) {
    for (const std::size_t record : player_records) {
        if (!destroyed(snapshot, record)) continue;
        std::uint8_t* at = snapshot + record + pr::explosion_cursor;
        const std::uint32_t offset = static_cast<std::uint32_t>(at[0] | at[1] << 8);
        if (at[2] == CODE_MARK && at[3] == CODE_BLOCK && explosion_offset_valid(offset))
            arcade_long_write(at, 0, explosion_sequence_link() + offset);
    }
}

}  // namespace
}  // namespace replay_snapshot_detail

using namespace replay_snapshot_detail;

void replay_snapshot_pointers_encode(std::uint8_t* snapshot) {
    encode_area(snapshot, snapshot_sites);
    explosion_cursors_encode(snapshot);
}

void replay_snapshot_pointers_decode(std::uint8_t* snapshot) {
    decode_area(snapshot, snapshot_sites);
    explosion_cursors_decode(snapshot);
}

void replay_pickup_pointers_encode(std::uint8_t* records, std::size_t count) {
    encode_area(records, pickup_sites, count, PICKUP_RECORD_BYTES);
}

void replay_pickup_pointers_decode(std::uint8_t* records, std::size_t count) {
    decode_area(records, pickup_sites, count, PICKUP_RECORD_BYTES);
}

void replay_text_pointers_encode(std::uint8_t* start_state) { encode_area(start_state, start_state_sites); }

void replay_text_pointers_decode(std::uint8_t* start_state) { decode_area(start_state, start_state_sites); }

namespace {

bool file_snapshot_fits(const std::uint8_t* snapshot, std::uint16_t round, std::uint16_t stage, const bool runs[2],
                        const std::uint16_t* part_dolls, const ReplaySideChoice* choices) {
    if (arcade_word_read(snapshot, REPLAY_SNAPSHOT_LOOP) != round ||
        arcade_word_read(snapshot, REPLAY_SNAPSHOT_STAGE) != stage)
        return false;
    if (!check_file_area(snapshot, snapshot_sites)) return false;
    // The pickups' other checks read the decoded records: decode a scratch copy of them.
    std::array<std::uint8_t, REPLAY_SNAPSHOT_BYTES> scratch;
    std::memcpy(scratch.data(), snapshot, scratch.size());
    replay_snapshot_pointers_decode(scratch.data());
    return working_snapshot_fits(scratch.data()) && play_state_fits(scratch.data(), runs, part_dolls, false) &&
           (choices == nullptr || replay_snapshot_level_links_check(scratch.data(), choices));
}

constexpr bool no_side_runs[2] = {false, false};

}  // namespace

bool replay_snapshot_check(const std::uint8_t* snapshot, std::uint16_t round, std::uint16_t stage) {
    return file_snapshot_fits(snapshot, round, stage, no_side_runs, nullptr, nullptr);
}

bool replay_part_snapshot_check(const std::uint8_t* snapshot, const std::uint8_t* header) {
    const PartSides sides = part_sides(header);
    return file_snapshot_fits(snapshot, replay_image_word(header, rh::round), replay_image_word(header, rh::stage),
                              sides.runs, sides.dolls, sides.choices);
}

bool replay_snapshot_links_check(const std::uint8_t* snapshot) {
    return check_working_area(snapshot, snapshot_sites) && working_snapshot_fits(snapshot);
}

bool replay_snapshot_play_check(const std::uint8_t* snapshot, const bool runs[2], bool links_loaded_first) {
    return replay_snapshot_links_check(snapshot) && play_state_fits(snapshot, runs, nullptr, links_loaded_first);
}

bool replay_snapshot_level_links_check(const std::uint8_t* snapshot, const ReplaySideChoice choices[2]) {
    return level_links_fit(snapshot, 0, choices[0]) && level_links_fit(snapshot, 1, choices[1]);
}

bool replay_part_play_check(const std::uint8_t* snapshot, const std::uint8_t* header) {
    const PartSides sides = part_sides(header);
    return replay_snapshot_links_check(snapshot) && play_state_fits(snapshot, sides.runs, sides.dolls, false) &&
           replay_snapshot_level_links_check(snapshot, sides.choices);
}

bool replay_pickup_pointers_check(const std::uint8_t* records, std::size_t count) {
    if (!check_file_area(records, pickup_sites, count, PICKUP_RECORD_BYTES)) return false;
    for (std::size_t r = 0; r < count; ++r) {
        std::array<std::uint8_t, PICKUP_RECORD_BYTES> scratch;
        std::memcpy(scratch.data(), records + r * PICKUP_RECORD_BYTES, scratch.size());
        decode_area(scratch.data(), pickup_sites);
        ScorePickup pickup;
        std::memcpy(&pickup, scratch.data(), sizeof pickup);
        if (!pickups_records_check(&pickup, 1)) return false;
    }
    return true;
}

bool replay_text_pointers_check(const std::uint8_t* start_state) {
    return check_file_area(start_state, start_state_sites);
}
