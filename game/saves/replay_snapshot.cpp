#include "game/saves/replay_snapshot.hpp"

#include <cstdio>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/continue.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bombs.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/options.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot_local.hpp"

namespace {

using namespace replay_snapshot_detail;

// How a field of the snapshot meets the game.
enum class FieldKind : std::uint8_t {
    copy,        // the global's bytes, as they are
    zero,        // a gap: written 0, not read
    absent,      // a word the game does not keep: written 0, not read
    low_byte,    // one byte: the low byte of a 16-bit global
    byte_word,   // a 16-bit word holding an 8-bit global in its low byte
    pickups,     // the edition's pickup pool (its first 70 records)
    boss_hp,     // g_boss_hp in the console form
};

struct Field {
    std::uint16_t offset;
    std::uint16_t size;
    FieldKind kind;
    void* global;
};

template <class T>
constexpr Field copy(std::uint16_t offset, T& global) {
    return {offset, static_cast<std::uint16_t>(sizeof(T)), FieldKind::copy, &global};
}
constexpr Field copy_bytes(std::uint16_t offset, void* first, std::uint16_t size) {
    return {offset, size, FieldKind::copy, first};
}
constexpr Field zero(std::uint16_t offset, std::uint16_t size) { return {offset, size, FieldKind::zero, nullptr}; }
constexpr Field absent(std::uint16_t offset, std::uint16_t size) {
    return {offset, size, FieldKind::absent, nullptr};
}
constexpr Field low_byte(std::uint16_t offset, std::uint16_t& global) {
    return {offset, 1, FieldKind::low_byte, &global};
}
constexpr Field byte_word(std::uint16_t offset, std::uint8_t& global) {
    return {offset, 2, FieldKind::byte_word, &global};
}

// Bytes of a 16-bit array from a byte offset.
constexpr void* bytes_at(std::uint16_t* words, std::size_t byte_offset) { return words + byte_offset / 2; }

// Every field in snapshot order. The offsets are the replay format's: the list must tile the
// snapshot without a hole or an overlap (checked below), so a field of the wrong size moves no
// other field unnoticed. "absent" marks words of the format that this game has no global for:
// nothing reads them, so a loaded value would go nowhere.
constexpr Field fields[] = {
    {0x0000, PICKUP_POOL_BYTES, FieldKind::pickups, nullptr},
    copy(0x0C08, g_bullet_count),
    copy(0x0C0A, g_stage_bees_collected),
    copy(0x0C0C, g_bee_value_step),
    copy(0x0C0E, g_p1_stage_stars_large),
    copy(0x0C10, g_p1_stage_stars_small),
    copy(0x0C12, g_p2_stage_stars_large),
    copy(0x0C14, g_p2_stage_stars_small),
    // g_player1 is g_player_records[1], g_player2 g_player_records[0].
    copy_bytes(PLAYER1_RECORD, g_player_records[1], PLAYER_RECORD_SNAPSHOT_BYTES),
    copy_bytes(PLAYER2_RECORD, g_player_records[0], PLAYER_RECORD_SNAPSHOT_BYTES),
    copy_bytes(OPTIONS_P1, g_p1_options, OPTION_SET_SNAPSHOT_BYTES),
    copy_bytes(OPTIONS_P2, g_p2_options, OPTION_SET_SNAPSHOT_BYTES),
    copy(SHOTS, D_0029E390),
    copy(SHOTS + sizeof D_0029E390, D_0029EA50),
    copy(LASER_PARTS_P1, g_p1_laser_entities),
    copy(LASER_PARTS_P2, g_p2_laser_entities),
    copy(0x2722, g_p1_laser_segments),
    copy(0x2742, g_p2_laser_segments),
    copy(0x2762, D_0029D730),
    copy(0x2782, D_0029D710),
    copy(BOMB_PARTS, g_bomb_entities),
    zero(0x3012, 8),
    copy(0x301A, g_laser_bomb_impact_frame),
    copy(LEVEL_LINKS, g_p1_weapon_level_data),
    copy(LEVEL_LINKS + 4, g_p1_option_level_data),
    copy(LEVEL_LINKS + 8, g_p2_weapon_level_data),
    copy(LEVEL_LINKS + 12, g_p2_option_level_data),
    // The afterimage histories as four pairs, last pair first, then player 1's counters and then
    // player 2's.
    copy_bytes(0x302C, bytes_at(g_player_afterimages, 0xE0), 64),
    copy_bytes(0x306C, bytes_at(g_player_afterimages, 0xA0), 64),
    copy_bytes(0x30AC, bytes_at(g_player_afterimages, 0x60), 64),
    copy_bytes(0x30EC, bytes_at(g_player_afterimages, 0x20), 64),
    copy_bytes(0x312C, bytes_at(g_player_afterimages, 0x10), 16),
    copy_bytes(0x313C, bytes_at(g_player_afterimages, 0x00), 16),
    copy(0x314C, g_p1_maximum_level),
    copy(0x314E, g_p2_maximum_level),
    copy(0x3150, g_p1_maximum_anim_delay),
    copy(0x3152, g_p1_maximum_anim_delay_reset),
    copy(0x3154, g_p2_maximum_anim_delay),
    copy(0x3156, g_p2_maximum_anim_delay_reset),
    copy(0x3158, g_p1_hyper_ready_sprite),
    copy(0x315C, g_p2_hyper_ready_sprite),
    copy(0x3160, g_p1_hyper_ready_anim_delay),
    copy(0x3162, g_p2_hyper_ready_anim_delay),
    copy(MISSED, g_p1_missed),
    copy(MISSED + 2, g_p2_missed),
    copy(PAST_FIRST_SHIP, g_p1_past_first_ship),
    copy(PAST_FIRST_SHIP + 2, g_p2_past_first_ship),
    copy(0x316C, g_p1_continued),
    copy(0x316E, g_p2_continued),
    copy(0x3170, g_p1_death_count),
    copy(0x3172, g_p2_death_count),
    copy(0x3174, g_p1_stage_misses),
    copy(0x3176, g_p2_stage_misses),
    copy(0x3178, g_p1_bombs_used),
    copy(0x317A, g_p2_bombs_used),
    copy(0x317C, g_p1_stage_bomb_used),
    copy(0x317E, g_p2_stage_bomb_used),
    absent(0x3180, 4),  // loop2_extend_ok of both sides
    copy(0x3184, g_p1_laser_bomb_active),
    copy(0x3186, g_p2_laser_bomb_active),
    copy(0x3188, g_hyper_bullet_speed),
    copy(0x318A, g_laser_bomb_hit_position),
    copy(LASER_BOMB_HIT_ENTITY, g_laser_bomb_hit_entity),
    absent(0x3190, 4),  // the laser bomb's push-back and hit flag
    copy(0x3194, g_player_shot_count),
    copy(0x3196, g_player_laser_count),
    absent(0x3198, 4),  // y_delta of both sides
    copy(0x319C, g_p1_laser_stop_y),
    copy(0x319E, g_p2_laser_stop_y),
    absent(0x31A0, 4),  // the laser bomb's two sizzle words
    copy(0x31A4, g_bomb_afterglow_timer),
    copy(0x31A6, g_player_shots_disabled),
    copy(0x31A8, g_players_hidden),
    copy(0x31AA, g_players_stage_clear),
    copy(0x31AC, g_p1_died_in_hyper),
    copy(0x31AE, g_p2_died_in_hyper),
    copy(0x31B0, g_two_player_game),
    copy(0x31B2, g_two_player_state),
    copy(0x31B4, g_two_player_seen),
    copy(REPLAY_SNAPSHOT_STAGE, g_stage),
    copy(0x31B8, g_stage_x2),
    copy(0x31BA, g_stage_x4),
    copy(REPLAY_SNAPSHOT_LOOP, g_loop),
    copy(0x31BE, g_game_completed),
    copy(0x31C0, g_true_last_boss),
    copy(0x31C2, g_rank),
    copy(0x31C4, g_rank_15_16),
    copy(0x31C6, g_rank_14_16),
    copy(0x31C8, g_rank_13_16),
    copy(0x31CA, g_rank_12_16),
    copy(0x31CC, g_rank_11_16),
    copy(0x31CE, g_rank_10_16),
    copy(0x31D0, g_rank_9_16),
    copy(0x31D2, g_rank_8_16),
    copy(0x31D4, g_rank_7_16),
    copy(0x31D6, g_rank_6_16),
    copy(0x31D8, g_rank_5_16),
    copy(0x31DA, g_rank_4_16),
    copy(0x31DC, g_rank_3_16),
    copy(0x31DE, g_rank_2_16),
    copy(0x31E0, g_rank_1_16),
    copy(0x31E2, g_p1_lives),
    copy(0x31E4, g_p2_lives),
    zero(0x31E6, 2),
    copy(0x31E8, g_play_time),
    copy(0x31EC, g_damage_blink_counter),
    copy(0x31EE, g_name_entry_player),
    copy(0x31EF, g_name_entry_player_pad),
    copy(0x31F0, g_scroll_line),
    copy(0x31F2, g_scroll_line_step),
    copy(0x31F4, g_scroll_line_offset),
    zero(0x31F6, 6),
    copy(0x31FC, g_enemy_signal_0),
    copy(0x31FE, g_enemy_signal_1),
    copy(0x3200, g_enemy_signal_2),
    copy(0x3202, g_enemy_signal_3),
    copy(0x3204, g_enemy_signal_4),
    copy(0x3206, g_enemy_signal_5),
    copy(0x3208, g_enemy_signal_6),
    copy(0x320A, g_enemy_signal_7),
    copy(0x320C, g_enemy_signal_8),
    copy(0x320E, g_enemy_signal_9),
    copy(0x3210, g_enemy_signal_a),
    copy(0x3212, g_enemy_signal_b),
    copy(0x3214, g_enemy_signal_c),
    copy(0x3216, g_enemy_signal_d),
    copy(0x3218, g_enemy_signal_e),
    copy(0x321A, g_enemy_signal_f),
    copy(0x321C, g_boss_present),
    copy(PLAYER_SLOTS, g_player_slots),
    copy(0x3266, g_continue_pending_count),
    zero(0x3268, 20),
    copy(0x327C, g_p1_score),
    copy(0x3280, g_p2_score),
    copy(0x3284, g_high_score),
    copy(0x3288, g_p1_score_billions),
    copy(0x328A, g_p2_score_billions),
    copy(0x328C, g_high_score_billions),
    copy(0x328E, g_p1_score_digits),
    copy(0x3290, g_high_score_digits),
    copy(0x3292, g_p2_score_digits),
    absent(0x3294, 12),  // the saved scores (u32) and their high parts of both sides
    copy(0x32A0, g_p1_extend_score),
    copy(0x32A4, g_p2_extend_score),
    copy(0x32A8, g_p1_extend_setting),
    copy(0x32AA, g_p2_extend_setting),
    copy(0x32AC, g_p1_score_pending),
    copy(0x32B0, g_p2_score_pending),
    copy(SCORE_CELLS, g_score_cells),
    copy(0x3368, g_extra_score_cells),
    copy(0x337C, g_score_check_scratch),
    copy(0x3380, g_score_check_billions),
    copy(0x3382, g_p1_score_panel_flags),
    copy(0x3383, g_p2_score_panel_flags),
    copy(0x3384, g_hyper_text_anim_delay),
    copy(0x3386, g_hyper_text_anim_frame),
    copy(0x3388, g_hyper_text_anim_sprite),
    absent(0x338C, 4),  // the MAXIMUM text's delay and frame
    copy(0x3390, g_maximum_text_anim_sprite),
    absent(0x3394, 2),  // the level display timer
    zero(0x3396, 2),
    copy(0x3398, g_score_scratch),
    copy(0x339C, g_p1_combo_at_bomb),
    copy(0x339E, g_p2_combo_at_bomb),
    copy(0x33A0, g_max_combo_time),
    absent(0x33A2, 4),  // the boss hit carry and the score's player flag
    zero(0x33A6, 2),
    // Player 1's chain block.
    copy(0x33A8, g_p1_chain_first_score),
    absent(0x33AC, 4),  // the first score shown
    copy(0x33B0, g_p1_combo_timer),
    absent(0x33B2, 6),  // the chain points, hit and combo-break display timers
    copy(0x33B8, g_p1_hit10_display_timer),
    copy(0x33BA, g_p1_hit10_color_timer),
    copy(0x33BC, g_p1_hit10_anim_count),
    zero(0x33BE, 2),
    copy(0x33C0, g_p1_chain_points),
    absent(0x33C4, 8),  // the chain points shown, twice
    copy(0x33CC, g_p1_hits),
    copy(0x33CE, g_p1_hits_shown),
    copy(0x33D0, g_p1_laser_hit_timer),
    copy(0x33D2, g_p1_laser_hit_step),
    // Player 2's chain block.
    copy(0x33D4, g_p2_chain_first_score),
    absent(0x33D8, 4),
    copy(0x33DC, g_p2_combo_timer),
    absent(0x33DE, 6),
    copy(0x33E4, g_p2_hit10_display_timer),
    copy(0x33E6, g_p2_hit10_color_timer),
    copy(0x33E8, g_p2_hit10_anim_count),
    zero(0x33EA, 2),
    copy(0x33EC, g_p2_chain_points),
    absent(0x33F0, 8),
    copy(0x33F8, g_p2_hits),
    copy(0x33FA, g_p2_hits_shown),
    copy(0x33FC, g_p2_laser_hit_timer),
    copy(0x33FE, g_p2_laser_hit_step),
    copy(0x3400, g_boss_hit_decay_timer),
    copy(0x3402, g_boss_hit_anim_count),
    copy(0x3404, g_boss_hits),
    copy(0x3406, g_boss_hit_palette),
    copy(0x3408, g_boss_hit_bonus_timer),
    zero(0x340A, 2),
    copy(0x340C, g_boss_hit_bonus),
    copy(0x3410, g_boss_score),
    byte_word(0x3414, g_boss_hp_bar_flags),
    copy(BOSS_HP_BAR_MOVE_COUNT, g_boss_hp_bar_move_count),
    copy(0x3418, g_lives_display_move_y),
    copy(0x341A, g_lives_display_move_x),
    copy(0x341C, g_boss_hp_unit),
    {BOSS_HP_LINK, 4, FieldKind::boss_hp, nullptr},
    copy(0x3424, g_boss_near_death),
    absent(0x3426, 2),  // the boss explosion flash
    copy(0x3428, g_p1_max_hits),
    copy(0x342A, g_p2_max_hits),
    copy(0x342C, g_p1_laser_hyper_timer),
    copy(0x342E, g_p2_laser_hyper_timer),
    absent(0x3430, 4),  // the shot hyper timers
    copy(0x3434, g_p1_hyper_active),
    copy(0x3436, g_p2_hyper_active),
    copy(0x3438, g_p1_hyper_time),
    copy(0x343A, g_p2_hyper_time),
    copy(0x343C, g_p1_hyper_total),
    copy(0x343E, g_p2_hyper_total),
    copy(0x3440, g_p1_hyper_gauge),
    copy(0x3442, g_p2_hyper_gauge),
    copy(0x3444, g_p1_combo_decay),  // the hyper's combo decay word, cleared with the hyper state
    copy(0x3446, g_p2_combo_decay),
    absent(0x3448, 2),  // the hyper text slide
    copy(0x344A, g_p1_hyper_level),
    copy(0x344C, g_p2_hyper_level),
    copy(0x344E, g_p1_hyper_in_effect),
    copy(0x3450, g_p2_hyper_in_effect),
    copy(0x3452, g_p1_hyper_items),
    copy(0x3454, g_p2_hyper_items),
    zero(0x3456, 2),
    copy(0x3458, g_p1_position_trail),
    copy(0x3498, g_p2_position_trail),
    copy(0x34D8, g_p1_hyper_items_pending),
    copy(0x34DA, g_p2_hyper_items_pending),
    copy(0x34DC, g_boss_hyper_wait),
    copy(0x34DE, g_hyper_hit_scratch),
    copy(0x34E0, g_hyper_level_hit_scratch),
    absent(0x34E2, 4),  // the boss double speed and the hyper debug check
    copy(0x34E6, g_score_panel_intro),
    copy(0x34E8, g_score_task_active),
    zero(0x34EA, 2),
    copy(0x34EC, g_p1_hyper_effect_sprite),
    copy(0x34F0, g_p2_hyper_effect_sprite),
    copy(0x34F4, g_p1_hyper_effect_frame),
    copy(0x34F6, g_p2_hyper_effect_frame),
    copy(0x34F8, g_p1_hyper_effect_flag),
    copy(0x34FA, g_p2_hyper_effect_flag),
    copy(0x34FC, g_p1_hyper_effect_delay),
    copy(0x34FE, g_p2_hyper_effect_delay),
    copy(0x3500, g_game_frame),
    copy(0x3502, g_frame_mod2),
    copy(0x3504, g_frame_mod3),
    copy(0x3506, g_frame_mod4),
    copy(0x3508, g_frame_mod8),
    copy(0x350A, g_frame_mod16),
    copy(0x350C, g_setting_difficulty),
    copy(0x350D, g_setting_extend),
    copy(0x350E, g_setting_ship_stock),
    copy(0x350F, g_setting_loop_count),
    copy(0x3510, g_setting_start_round),
    copy(REPLAY_SNAPSHOT_TEXT_LAYER, g_text_layer),
    zero(0x5511, 1),
    copy(REPLAY_SNAPSHOT_GROUND_STATE, g_ground_state),
    low_byte(0x5532, g_p1_stage_start_timer),
    low_byte(0x5533, g_p2_stage_start_timer),
};

// The fields tile the snapshot: each starts where the one before ends, the last ends at its size.
consteval bool fields_tile_the_snapshot() {
    std::size_t at = 0;
    for (const Field& f : fields) {
        if (f.offset != at || f.size == 0) return false;
        if (f.kind == FieldKind::low_byte && f.size != 1) return false;
        at += f.size;
    }
    return at == REPLAY_SNAPSHOT_BYTES;
}
static_assert(fields_tile_the_snapshot(), "a snapshot field is misplaced or of the wrong size");

static_assert(sizeof(ScorePickup) * PICKUP_SPAWN_SLOTS == PICKUP_POOL_BYTES);
static_assert(sizeof D_0029E390 + sizeof D_0029EA50 == SHOT_RECORDS * SHOT_RECORD_BYTES);
static_assert(sizeof g_p1_laser_entities == LASER_PART_RECORDS * LASER_PART_RECORD_BYTES);
static_assert(sizeof g_bomb_entities == BOMB_PART_RECORDS * BOMB_PART_RECORD_BYTES);
static_assert(sizeof g_player_slots == 2 * PLAYER_SLOT_RECORD_BYTES);
static_assert(sizeof g_score_cells == 2 * SCORE_CELL_BANK_CELLS * SCORE_CELL_BYTES);
static_assert(sizeof g_text_layer == TEXT_LAYER_BYTES);
static_assert(sizeof g_player_afterimages == 288 && sizeof g_ground_state == 32);
static_assert(PLAYER_RECORD_SNAPSHOT_BYTES <= sizeof g_player_records[0]);
static_assert(OPTION_SET_SNAPSHOT_BYTES <= sizeof g_p1_options);

ScorePickup* snapshot_pickup_pool() {
#if !EMBER_EDITION
    if (ivory_crown_active()) return ivory_crown_pickups;
#endif
    return g_pickups;
}

// The boss HP link in the console form: the console address of the HP field of one of the enemy
// slots, else 0.
std::uint32_t boss_hp_console_link() {
    if (g_boss_hp == nullptr) return 0;
    const auto* base = reinterpret_cast<const std::uint8_t*>(g_enemy_slots);
    const auto* field = reinterpret_cast<const std::uint8_t*>(g_boss_hp);
    if (field < base) return 0;
    const auto offset = static_cast<std::size_t>(field - base);
    if (!boss_hp_offset_valid(offset)) return 0;
    return ENEMY_SLOTS_ADDRESS_BASE + static_cast<std::uint32_t>(offset);
}

std::uint16_t read16(const std::uint8_t* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
void write16(std::uint8_t* at, std::uint16_t v) { std::memcpy(at, &v, 2); }
std::uint32_t read32(const std::uint8_t* at) {
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}
void write32(std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

// The recording's header fields of the working image, from the recorded side (player 1 when in
// play, else player 2); the start point, miss rule and rank rule as a recording has them.
void header_fill(const std::uint8_t* snapshot) {
    std::uint8_t* header = pc_replay;
    const bool p1 = (g_player1[0] & 0x8000) != 0;
    const std::uint16_t* record = p1 ? g_player1 : g_player2;
    const std::uint8_t* record_bytes = reinterpret_cast<const std::uint8_t*>(record);
    const std::uint16_t flags = record[0];
    // The side's MAXIMUM value word and bomb count of its afterimage counters: player 1's at 0x10,
    // player 2's at 0x00.
    const std::size_t counters = p1 ? 0x10 : 0x00;
    const std::uint16_t maximum_value = g_player_afterimages[counters / 2];
    const std::uint16_t maximum_bombs = g_player_afterimages[(counters + 0x0C) / 2];
    const std::uint16_t hyper_in_effect = p1 ? g_p1_hyper_in_effect : g_p2_hyper_in_effect;
    const std::uint16_t hyper_time = p1 ? g_p1_hyper_time : g_p2_hyper_time;
    const std::uint16_t death_count = p1 ? g_p1_death_count : g_p2_death_count;

    write16(header + 0x0A, g_setting_difficulty);
    write16(header + 0x0C, read16(snapshot + REPLAY_SNAPSHOT_LOOP));
    write16(header + 0x0E, read16(snapshot + REPLAY_SNAPSHOT_STAGE));
    write16(header + 0x10, static_cast<std::uint16_t>(arcade_word_read(record_bytes, 0x22) >> 1));
    write16(header + 0x12, static_cast<std::uint16_t>(arcade_word_read(record_bytes, 0x20) >> 1));
    const std::uint8_t capacity = arcade_byte_read(record_bytes, 0x24);
    write16(header + 0x14, capacity == 0 ? 0 : static_cast<std::uint16_t>(capacity - 1));
    // The bomb stock: 7 for a side with bit 1 of its flags set (the first edition only while bit
    // 14 is clear and the side's MAXIMUM value is not 0).
    std::uint16_t stock = arcade_byte_read(record_bytes, 0x25);
    if constexpr (edition::ember) {
        if ((flags & 0x0002) != 0) stock = 7;
    } else {
        std::printf(flags & 0x0002 ? "------1  on-" : "------1  off-");
        std::printf(flags & 0x4000 ? "------6  on-" : "------6  off-");
        std::printf("------[%d]\n", maximum_value);
        if ((flags & 0x0002) != 0 && (flags & 0x4000) == 0 && maximum_value != 0) stock = 7;
    }
    write16(header + 0x16, stock);
    write16(header + 0x18, 0);
    write16(header + 0x1A, 0);
    write16(header + 0x1C, hyper_in_effect != 0 ? (p1 ? g_p1_hyper_level : g_p2_hyper_level)
                                                : (p1 ? g_p1_hyper_items : g_p2_hyper_items));
    const std::uint16_t pending = p1 ? g_p1_hyper_items_pending : g_p2_hyper_items_pending;
    const std::uint16_t gauge = p1 ? g_p1_hyper_gauge : g_p2_hyper_gauge;
    // The second edition counts an empty gauge as 1.
    const std::uint16_t gauge_part = edition::ember && gauge == 0 ? 1 : static_cast<std::uint16_t>(gauge / 24);
    write16(header + 0x1E, static_cast<std::uint16_t>(pending * 100 + gauge_part));
    write16(header + 0x20, g_rank);
    write16(header + 0x22, 1);
    write16(header + 0x26, static_cast<std::uint16_t>(p1 ? g_p1_lives : g_p2_lives));
    write16(header + 0x28, g_setting_extend);
    write16(header + 0x2A, hyper_in_effect != 0 ? 1 : 0);
    write16(header + 0x2C, hyper_in_effect != 0 ? static_cast<std::uint16_t>(hyper_time / 24) : 0);
    write16(header + 0x2E, static_cast<std::uint16_t>((p1 ? g_p1_maximum_level : g_p2_maximum_level) >> 2));
    write16(header + 0x30, maximum_bombs == 0 ? 0 : static_cast<std::uint16_t>(maximum_bombs - 1));
    write16(header + 0x32, p1 ? g_p1_hyper_total : g_p2_hyper_total);
    // The ships lost since the last continue, at most 8; the second edition keeps 0 here.
    write16(header + 0x34, edition::ember ? 0 : (death_count > 8 ? 8 : death_count));
    write16(header + 0x36, REPLAY_HEADER_VERSION);
}

}  // namespace

bool replay_snapshot_detail::boss_hp_offset_valid(std::size_t offset) {
    return offset <= BOSS_HP_LINK_LAST && offset % ENEMY_SLOT_RECORD_BYTES == BOSS_HP_FIELD;
}

void capture_replay_snapshot(std::uint8_t* dest, int with_header) {
    std::memset(dest, 0, REPLAY_SNAPSHOT_BYTES);
    for (const Field& f : fields) {
        std::uint8_t* at = dest + f.offset;
        switch (f.kind) {
        case FieldKind::copy: std::memcpy(at, f.global, f.size); break;
        case FieldKind::zero:
        case FieldKind::absent: break;
        case FieldKind::low_byte: *at = static_cast<std::uint8_t>(*static_cast<const std::uint16_t*>(f.global)); break;
        case FieldKind::byte_word: write16(at, *static_cast<const std::uint8_t*>(f.global)); break;
        case FieldKind::pickups: std::memcpy(at, snapshot_pickup_pool(), f.size); break;
        case FieldKind::boss_hp: write32(at, boss_hp_console_link()); break;
        }
    }
    if (with_header != 0) {
        std::printf("replay size[%d]\n", static_cast<int>(REPLAY_SNAPSHOT_BYTES));
        header_fill(dest);
    }
}

void replay_snapshot_save(std::uint8_t* dest) { capture_replay_snapshot(dest, 1); }

void replay_snapshot_load(const std::uint8_t* src) {
    for (const Field& f : fields) {
        const std::uint8_t* at = src + f.offset;
        switch (f.kind) {
        case FieldKind::copy: std::memcpy(f.global, at, f.size); break;
        case FieldKind::zero:
        case FieldKind::absent: break;
        case FieldKind::low_byte: *static_cast<std::uint16_t*>(f.global) = *at; break;
        case FieldKind::byte_word: *static_cast<std::uint8_t*>(f.global) = static_cast<std::uint8_t>(read16(at)); break;
        case FieldKind::pickups: std::memcpy(snapshot_pickup_pool(), at, f.size); break;
        case FieldKind::boss_hp: {
            const std::uint32_t link = read32(at);
            const std::uint32_t offset = link - ENEMY_SLOTS_ADDRESS_BASE;
            g_boss_hp = link >= ENEMY_SLOTS_ADDRESS_BASE && boss_hp_offset_valid(offset)
                            ? reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(g_enemy_slots) + offset)
                            : nullptr;
            break;
        }
        }
    }
}
