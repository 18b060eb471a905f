// The code tables and block lists of the replay snapshot's position-free codes. Their order and
// sizes are part of the replay format (the disc's demo replays are coded with them): an index or a
// block's size never changes. Entries whose object this game does not have are kept in their
// place, unnamed: nothing codes to them and a code naming one is refused.
#include <array>
#include <cstddef>

#include "game/play/bomb_tables.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/player_shot_tables.hpp"
#include "game/play/players.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/saves/replay_snapshot_local.hpp"
#include "platform/host/arcade_address.hpp"

namespace replay_snapshot_detail {
namespace {

constexpr CodeTarget object(const void* at, std::uint32_t offset = 0) { return {at, nullptr, offset, true}; }
constexpr CodeTarget routine(Routine r) { return {nullptr, r, 0, true}; }
constexpr CodeTarget unnamed() { return {nullptr, nullptr, 0, false}; }
constexpr CodeBlock block(const void* at, std::uint16_t size) { return {at, size, true}; }
constexpr CodeBlock unnamed_block(std::uint16_t size) { return {nullptr, size, false}; }

// g_player1 and g_player2 (g_player_records[1] and [0]).
constexpr std::array<CodeTarget, 2> players{object(g_player_records[1]), object(g_player_records[0])};
constexpr std::array<CodeTarget, 2> lives{object(&g_p1_lives), object(&g_p2_lives)};
constexpr std::array<CodeTarget, 6> draw_routines{routine(entity_draw_layer1), routine(entity_draw_layer1),
                                                  routine(entity_draw_layer2), routine(entity_draw_layer3),
                                                  routine(entity_draw_layer4), routine(entity_draw_layer5)};

// The option styles' laser-form blocks, sprite lists and shadow lists, by power style 2, 4, 6.
constexpr std::array<CodeTarget, 3> option_style_a{object(&option_laser_form_blocks[0]),
                                                   object(&option_laser_form_blocks[1]),
                                                   object(&option_laser_form_blocks[2])};
constexpr std::array<CodeTarget, 3> option_style_b{object(&option_sprite_lists[0]), object(&option_sprite_lists[1]),
                                                   object(&option_sprite_lists[2])};
constexpr std::array<CodeTarget, 3> option_style_c{object(&option_shadow_lists[0]), object(&option_shadow_lists[1]),
                                                   object(&option_shadow_lists[2])};

// The muzzle's glow templates: laser kinds a and b, strong of ship types 0 and 2, hyper.
constexpr std::array<CodeTarget, 5> option_params_a{
    object(&laser_glow_templates[0]), object(&laser_glow_templates[1]), object(&laser_glow_templates[2]),
    object(&laser_glow_templates[3]), object(&laser_glow_templates[4])};

// Twenty parameter records of 16 bytes that this game's option glow does not use.
consteval std::array<CodeTarget, 20> option_params_b_table() {
    std::array<CodeTarget, 20> t{};
    for (CodeTarget& e : t) e = unnamed();
    return t;
}
constexpr auto option_params_b = option_params_b_table();

// Entry 0 and entries 11 to 18 name objects this game does not have. Entries 1 to 10 are the front
// frame lists by ship type and laser power (this game keeps one list per ship type, and one for
// the hyper), 19 to 43 the muzzle templates.
consteval std::array<CodeTarget, 44> option_sprites_table() {
    std::array<CodeTarget, 44> t{};
    std::size_t n = 0;
    t[n++] = unnamed();
    for (int p = 1; p <= 4; ++p) t[n++] = object(&laser_front_frames[0]);
    for (int p = 0; p <= 4; ++p) t[n++] = object(&laser_front_frames[1]);
    t[n++] = object(&laser_front_frames[3]);
    for (int i = 11; i <= 18; ++i) t[n++] = unnamed();
    for (std::size_t i = 0; i < 10; ++i) t[n++] = object(&option_power_value[i]);
    for (std::size_t i = 0; i < 10; ++i) t[n++] = object(&option_strong_param[i]);
    for (std::size_t i = 0; i < 5; ++i) t[n++] = object(&option_hyper_param[i]);
    if (n != t.size()) throw "option sprite entries miscounted";
    return t;
}
constexpr auto option_sprites = option_sprites_table();

// A format table followed by this program's own entries. Their order is part of this program's
// replay files as the format tables' is of every replay: an entry keeps its index for good, and
// new ones go at the end.
template <std::size_t N, std::size_t M>
consteval std::array<CodeTarget, N + M> extended(const std::array<CodeTarget, N>& format,
                                                 const std::array<CodeTarget, M>& own) {
    std::array<CodeTarget, N + M> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = format[i];
    for (std::size_t i = 0; i < M; ++i) t[N + i] = own[i];
    return t;
}
// A laser part's frame list (parts 0-27 and 30): 44-47 the segments' by kind group, 48 the front of
// the third group (the other fronts have format entries), 49-51 the ship glows'.
constexpr auto laser_sprites = extended(
    option_sprites, std::array<CodeTarget, 8>{object(&laser_segment_frames[0]), object(&laser_segment_frames[1]),
                                              object(&laser_segment_frames[2]), object(&laser_segment_frames[3]),
                                              object(&laser_front_frames[2]), object(&laser_ship_glow_frames[0]),
                                              object(&laser_ship_glow_frames[1]), object(&laser_ship_glow_frames[2])});
// The option glow's frame-set table (part 31), by kind group: 44-46.
constexpr auto glow_sprites = extended(
    option_sprites, std::array<CodeTarget, 3>{object(&laser_option_glow_sets[0]), object(&laser_option_glow_sets[1]),
                                              object(&laser_option_glow_sets[2])});
// The option glow's frame list (part 31): 20 + 5 x kind group + laser power.
consteval std::array<CodeTarget, 15> glow_frame_entries() {
    std::array<CodeTarget, 15> t{};
    for (std::size_t g = 0; g < 3; ++g)
        for (std::size_t p = 0; p < 5; ++p) t[5 * g + p] = object(&laser_option_glow_frames[g][p]);
    return t;
}
constexpr auto glow_params = extended(option_params_b, glow_frame_entries());

// For each ship type's laser bomb: the base, muzzle, tip and impact frame lists, the beam frame
// table, the beam frame lists 7 down to 0, the script, the twelve beam rows; then the template
// and the segment template.
consteval void laser_bomb_entries(std::array<CodeTarget, 54>& t, std::size_t& n, const LaserBombFrames& f,
                                  const void* beam_frames, const void* beam_table) {
    t[n++] = object(&f.base);
    t[n++] = object(&f.muzzle);
    t[n++] = object(&f.tip);
    t[n++] = object(&f.impact);
    t[n++] = object(beam_frames);
    for (std::uint32_t j = LASER_BOMB_BEAM_FRAMES; j-- > 0;) t[n++] = object(&f.beam_frame_lists, 12 * j);
    t[n++] = object(beam_table);
    for (std::uint32_t r = 0; r < LASER_BOMB_SCRIPT_RECORDS; ++r) t[n++] = object(&f.beam_rows, 32 * r);
}
consteval std::array<CodeTarget, 54> bomb_table() {
    std::array<CodeTarget, 54> t{};
    std::size_t n = 0;
    laser_bomb_entries(t, n, laser_bomb_a_frames, &laser_bomb_a_beam_frames, &laser_bomb_a_beam_table);
    laser_bomb_entries(t, n, laser_bomb_b_frames, &laser_bomb_b_beam_frames, &laser_bomb_b_beam_table);
    t[n++] = object(&laser_bomb_template);
    t[n++] = object(&laser_bomb_segment_template);
    if (n != t.size()) throw "bomb entries miscounted";
    return t;
}
constexpr auto bomb = bomb_table();

// The shots' frame lists: the flight lists of the ship's templates (list family 0 for lists 1 and
// 2, 1 for list 3; entries 0, 2, 4 by power, the hyper entries 1, 3, 5 at power 0), the option
// shots' flight lists (entries 0-3 of the option lists are shot kinds 2, 6, 3, 7), the wide
// shots' flight lists by placement, and the impact lists of each shot kind by record number.
constexpr CodeTarget ship_flight(std::size_t family, std::size_t entry, std::size_t power) {
    return object(&player_shot_frame_lists, static_cast<std::uint32_t>(shot_flight_frames_at(family, entry, power)));
}
constexpr CodeTarget impact_frames(std::size_t kind_number, std::size_t record_number) {
    const std::size_t kind = kind_number - 1;
    return object(&player_shot_frame_lists,
                  static_cast<std::uint32_t>(shot_impact_frames_at(kind, shot_impact_group(kind, record_number))));
}
constexpr std::size_t option_flight_of_entry[4] = {0, 2, 1, 3};
constexpr CodeTarget option_flight(std::size_t entry) {
    return object(&option_shot_flight_frames[option_flight_of_entry[entry]]);
}
constexpr std::size_t set_a[9] = {0, 4, 8, 10, 12, 14, 15, 19, 23};
constexpr std::size_t set_b[15] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 21, 23};
constexpr std::size_t set_c[9] = {0, 2, 6, 10, 11, 13, 15, 17, 21};

consteval std::array<CodeTarget, 336> shot_lists_table() {
    std::array<CodeTarget, 336> t{};
    std::size_t n = 0;
    // One half of the table: ship list family (1 or 3), option entries (0 and 1, or 2 and 3), the
    // option shot kinds of its impact lists (3 and 7, or 4 and 8) and the ship kind (5 or 6).
    auto half = [&](std::size_t family, std::size_t option_entry, std::size_t kind_a, std::size_t kind_b,
                    std::size_t ship_kind) {
        for (std::size_t aa = 0; aa <= 4; aa += 2)
            for (std::size_t bb = 0; bb < 5; ++bb) t[n++] = ship_flight(family, aa, bb);
        for (std::size_t bb = 0; bb < 5; ++bb) t[n++] = option_flight(option_entry);
        for (std::size_t cc = 0; cc < 5; ++cc)
            for (std::size_t dd = 0; dd < WIDE_PLACEMENTS; ++dd) t[n++] = object(&wide_option_flight_frames[dd]);
        for (std::size_t bb = 0; bb < 5; ++bb) t[n++] = option_flight(option_entry);
        for (std::size_t nn : set_a) t[n++] = impact_frames(kind_a, nn);
        for (std::size_t nn : set_b) t[n++] = impact_frames(ship_kind, nn);
        t[n++] = option_flight(option_entry + 1);
        for (int i = 0; i < 4; ++i) t[n++] = unnamed();  // flight records 0x28 to 0x88 of kinds 7, 8
        t[n++] = unnamed();                              // kind 7's direction record, or entry 292
        t[n++] = option_flight(option_entry + 1);
        for (std::size_t aa = 1; aa <= 5; aa += 2) t[n++] = ship_flight(family, aa, 0);
        for (std::size_t nn : set_c) t[n++] = impact_frames(kind_b, nn);
    };
    half(0, 0, 3, 7, 5);
    half(1, 2, 4, 8, 6);
    for (std::size_t nn : set_b) t[n++] = impact_frames(1, nn);
    for (std::size_t nn : set_b) t[n++] = impact_frames(2, nn);
    if (n != t.size()) throw "shot list entries miscounted";
    return t;
}
constexpr auto shot_lists = shot_lists_table();

// Block lists.
consteval std::array<CodeBlock, 12> weapon_levels_blocks() {
    std::array<CodeBlock, 12> b{};
    for (std::size_t i = 0; i < 6; ++i) {
        b[2 * i] = block(&player_shot_levels[i], 10);
        b[2 * i + 1] = block(&player_laser_levels[i], 10);
    }
    return b;
}
constexpr auto weapon_levels = weapon_levels_blocks();
static_assert(sizeof player_shot_levels[0] == 10 && sizeof player_laser_levels[0] == 10);

constexpr std::array<CodeBlock, 6> bomb_blocks{
    block(&spread_bomb_a_phase1_frames, 50), block(&spread_bomb_b_phase1_frames, 50),
    block(&spread_bomb_a_phase2_frames, 32), block(&spread_bomb_b_phase2_frames, 32),
    block(&spread_bomb_a_phase3_frames, 20), block(&spread_bomb_b_phase3_frames, 20)};
static_assert(sizeof spread_bomb_a_phase1_frames == 50 && sizeof spread_bomb_b_phase1_frames == 50);
static_assert(sizeof spread_bomb_a_phase2_frames == 32 && sizeof spread_bomb_b_phase2_frames == 32);
static_assert(sizeof spread_bomb_a_phase3_frames == 20 && sizeof spread_bomb_b_phase3_frames == 20);

// The muzzle scripts (kind a, kind b, strong, hyper; 50-byte blocks: the script's eight frames and
// its end word), then the header templates (14 bytes) of kinds a and b by power, of strong by
// power, four that this game does not have, and of the hyper.
consteval std::array<CodeBlock, 24> option_params_blocks() {
    std::array<CodeBlock, 24> b{};
    std::size_t n = 0;
    b[n++] = block(&laser_muzzle_script_a, 50);
    b[n++] = block(&laser_muzzle_script_b, 50);
    b[n++] = block(&laser_muzzle_script_strong, 50);
    b[n++] = block(&laser_muzzle_script_hyper, 50);
    for (std::size_t i = 0; i < 10; ++i) b[n++] = block(&laser_header_templates[i % 5], 14);
    for (std::size_t i = 0; i < 5; ++i) b[n++] = block(&laser_strong_header_templates[i], 14);
    for (int i = 0; i < 4; ++i) b[n++] = unnamed_block(14);
    b[n++] = block(&laser_hyper_header_template, 14);
    if (n != b.size()) throw "option parameter blocks miscounted";
    return b;
}
constexpr auto option_params = option_params_blocks();
// A script block's offsets (even, below 50) stay inside this game's scripts; the header templates
// are exactly their blocks.
static_assert(sizeof(MuzzleScript) >= 50 && sizeof(HeaderTemplate) == 14);

}  // namespace

std::span<const CodeTarget> code_table(CodeTable table) {
    switch (table) {
    case CodeTable::players: return players;
    case CodeTable::lives: return lives;
    case CodeTable::draw_routines: return draw_routines;
    case CodeTable::option_style_a: return option_style_a;
    case CodeTable::option_style_b: return option_style_b;
    case CodeTable::option_style_c: return option_style_c;
    case CodeTable::option_params_a: return option_params_a;
    case CodeTable::option_params_b: return option_params_b;
    case CodeTable::option_sprites: return option_sprites;
    case CodeTable::bomb: return bomb;
    case CodeTable::shot_lists: return shot_lists;
    case CodeTable::laser_sprites: return laser_sprites;
    case CodeTable::glow_sprites: return glow_sprites;
    case CodeTable::glow_params: return glow_params;
    case CodeTable::count: break;
    }
    return {};
}

std::span<const CodeBlock> code_blocks(CodeBlocks blocks) {
    switch (blocks) {
    case CodeBlocks::weapon_levels: return weapon_levels;
    case CodeBlocks::bomb: return bomb_blocks;
    case CodeBlocks::option_params: return option_params;
    case CodeBlocks::none: break;
    }
    return {};
}

std::uint32_t code_target_link(const CodeTarget& target) {
    if (!target.named) return 0;
    if (target.routine != nullptr) return pc_arcade_address_encode(reinterpret_cast<const void*>(target.routine));
    if (target.object == nullptr) return 0;
    return pc_arcade_address_encode(static_cast<const std::uint8_t*>(target.object) + target.offset);
}

std::uint32_t code_block_link(const CodeBlock& block) {
    return block.named ? pc_arcade_address_encode(block.object) : 0;
}

}  // namespace replay_snapshot_detail
