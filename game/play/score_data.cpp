// The scoring tables (arcade data) and each side's scoring words gathered for the shared bodies.
#include <array>
#include <cstdint>

#include "game/play/boss_bonus.hpp"
#include "game/play/hyper.hpp"
#include "game/play/scores.hpp"
#include "game/play/scoring_local.hpp"

namespace {

// Entry i is first - i, worked out at compile time, so index 0 holds the highest code:
// codes_falling<32>(0xD1E) runs from 0xD1E down to 0xCFF.
template <std::size_t N>
constexpr std::array<std::uint32_t, N> codes_falling(std::uint32_t first) {
    std::array<std::uint32_t, N> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = first - static_cast<std::uint32_t>(i);
    return t;
}

// Each count starts 18 tile codes after the one before, with the tile code in the high half and
// the attributes in the low half. For 5 stocks the tile is 0x426 + 90 = 0x480, giving 0x0480000A.
constexpr std::array<std::uint32_t, 6> count_texts() {
    std::array<std::uint32_t, 6> t{};
    for (std::uint32_t stocks = 0; stocks < t.size(); ++stocks)
        t[stocks] = ((0x426 + 18 * stocks) << 16) | 0x000A;
    return t;
}

}  // namespace

// Two tables in one: ship type 2 is a byte offset and so picks index 1, 18 frames, while the loop
// ceilings 56 and 90 start at COMBO_TIME_BY_LOOP_FIRST.
const std::array<std::uint16_t, 4> laser_hit_step_by_ship{20, 18, 56, 90};
const std::array<std::uint16_t, 5> D_0026B8A8{2, 2, 3, 2, 2};
const std::array<std::uint16_t, 5> D_0026B8B8{1, 1, 1, 1, 1};
// Must stay signed, because the entry for one stock takes 1 away from the feed instead of adding
// to it.
const std::array<std::int16_t, 6> D_0026B898{0, -1, 0, 1, 2, 3};

// Packed BCD, picked by a byte offset: setting 4 is index 1. EXTEND_NONE lies above 0x99999999,
// the highest value eight BCD digits can hold, so a valid score cannot reach it.
const ExtendTable extend_scores_first{0x01000000, 0x05000000, 0x00500000, EXTEND_NONE};
const ExtendTable extend_scores_later{0x02000000, 0x05000000, 0x01500000, EXTEND_NONE};
#if !EMBER_EDITION
const ExtendTable ivory_crown_first_extend{0x02000000, 0x06000000, 0x00700000, EXTEND_NONE};
const ExtendTable ivory_crown_later_extend{0x03000000, 0x06000000, 0x01100000, EXTEND_NONE};
#endif
// Tile code high, attributes low; the two ship types' marks are 4 tile codes apart.
const std::array<std::uint32_t, 2> lives_text_p1{0x06270012, 0x062B0012};
const std::array<std::uint32_t, 2> lives_text_p2{0x06290014, 0x062D0014};

const std::array<std::uint16_t, 5> D_00255740{31, 46, 61, 76, 91};
const std::array<std::uint32_t, 32> hyper_stock_frames_p1 = codes_falling<32>(0xD1E);
const std::array<std::uint32_t, 32> hyper_stock_frames_p2 = codes_falling<32>(0xE59);
const std::array<std::uint32_t, 45> hyper_gauge_frames = codes_falling<45>(0xD6B);
const std::array<std::uint32_t, 6> hyper_item_count_text = count_texts();
const std::array<std::uint32_t, 19> D_0026B8D0{0,     0xA09, 0xA08, 0xA07, 0xA06, 0xA05, 0xA04,
                                               0x9F4, 0x9F5, 0x9F6, 0x9F7, 0x9F8, 0x9F9, 0x9FA,
                                               0x9FB, 0x9FC, 0x9FD, 0x9FE, 0x9FF};

const std::array<std::uint32_t, 4> hud_boss_hit_digit_sets{0xD9E, 0xDA8, 0xDB2, 0xDBC};
const std::uint32_t hud_boss_hit_digits_steady = 0xDEE;
const std::array<std::uint16_t, 4> hud_boss_hit_flicker{0, 20, 10, 20};
const std::array<std::uint32_t, 14> hud_boss_hit_label_frames = codes_falling<14>(0xE37);
const std::uint32_t boss_hit_bonus_digits = 0x149F;

// The initialisers follow the member order of ScoreSide. Many neighbours are references of the
// same type, so two swapped names would still compile and bind the wrong word. The struct is
// const, yet the globals stay writable through its references. Player 1 uses record 1 and player 2
// record 0, the reverse of their index.
constinit const ScoreSide score_side_p1{
    0, CREDIT_P1, 0x00, HYPER_ITEM_CODE_P1, HYPER_CANCEL_KIND_P1, g_player_records[1], g_p1_lives, g_p1_ship_type,
    g_p1_score, g_p1_score_billions, g_p1_score_digits, g_p1_score_pending, g_p1_extend_score,
    g_p1_extend_setting, g_p1_score_cells, g_extra_score_cells[0], g_p1_score_panel_flags, g_p1_hits,
    g_p1_max_hits, g_p1_hits_shown, g_p1_chain_points, g_p1_chain_first_score, g_p1_combo_timer,
    g_p1_laser_hit_step, g_p1_laser_hit_timer, g_p1_laser_hyper_timer, g_p1_hit10_display_timer,
    g_p1_hit10_color_timer, g_p1_hit10_anim_count, g_p1_combo_at_bomb, g_p1_combo_decay, g_p1_hyper_gauge,
    g_p1_hyper_items, g_p1_hyper_items_pending, g_p1_hyper_in_effect, g_p1_hyper_active, g_p1_hyper_level,
    g_p1_hyper_total, g_p1_hyper_time, g_p1_hyper_effect_flag, g_p1_hyper_effect_sprite,
    g_p1_hyper_effect_delay, g_p1_hyper_effect_frame, g_p1_stage_start_timer};
// The bomb owner 0x80 lets bomb_is_sides compare bit 7 directly: a running bomb with header 0x8080
// belongs to this side, one with 0x8000 to player 1.
constinit const ScoreSide score_side_p2{
    1, CREDIT_P2, 0x80, HYPER_ITEM_CODE_P2, HYPER_CANCEL_KIND_P2, g_player_records[0], g_p2_lives, g_p2_ship_type,
    g_p2_score, g_p2_score_billions, g_p2_score_digits, g_p2_score_pending, g_p2_extend_score,
    g_p2_extend_setting, g_p2_score_cells, g_extra_score_cells[1], g_p2_score_panel_flags, g_p2_hits,
    g_p2_max_hits, g_p2_hits_shown, g_p2_chain_points, g_p2_chain_first_score, g_p2_combo_timer,
    g_p2_laser_hit_step, g_p2_laser_hit_timer, g_p2_laser_hyper_timer, g_p2_hit10_display_timer,
    g_p2_hit10_color_timer, g_p2_hit10_anim_count, g_p2_combo_at_bomb, g_p2_combo_decay, g_p2_hyper_gauge,
    g_p2_hyper_items, g_p2_hyper_items_pending, g_p2_hyper_in_effect, g_p2_hyper_active, g_p2_hyper_level,
    g_p2_hyper_total, g_p2_hyper_time, g_p2_hyper_effect_flag, g_p2_hyper_effect_sprite,
    g_p2_hyper_effect_delay, g_p2_hyper_effect_frame, g_p2_stage_start_timer};
