/*
 * Builds lists of link stores at compile time and writes them into the arcade tables at boot. A
 * row names a table slot, the routine or data it must point to, and whether the slot's placeholder
 * is checked first. The lists are constants, so a boot function only hands them to link_stores_run
 * in a fixed order, with two frame-address initialisers run between them. link_slot_check is the
 * test for a checked row: it reports a mismatch and leaves the slot as it was. The same lists are
 * also offered for reading through table_checks_lists, which stores nothing.
 */
#include "game/tables/table_checks.hpp"

#include <cstdio>

#include "game/bosses/final_boss.hpp"
#include "game/bosses/stage3_midboss.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/select_screen_data.hpp"
#include "game/play/side_panel.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/staff_roll.hpp"
#include "game/play/bullets_local.hpp"
#include "game/tables/player_shot_links.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/tables_local.hpp"

// Works only while the slot still holds its placeholder, so it must run before the link is
// written. The false result is a report and not a veto: nothing is repaired or stopped here.
bool link_slot_check(const void* arcade_table, std::size_t slot_offset,
                     std::string_view table_name) {
    // Two bytes make one half-word, so the slot at byte 22 has k = 11. The cast keeps 16 bits, and
    // an offset of 131072 or more would wrap round to a small k; LINK_SLOT_OFFSET_LIMIT lies just
    // below that.
    const auto k = static_cast<std::uint16_t>(slot_offset / 2);
    // A slot that already holds its link passes only if the link's first half happens to equal k.
    // Running the same checked store twice would therefore normally print an error line the second
    // time.
    if (arcade_word_read(arcade_table, slot_offset) == k) return true;
    // Names are at most LINK_TABLE_NAME_MAX characters (checked when the rows are made), so the
    // line always fits.
    char line[LINK_TABLE_NAME_MAX + 32];
    // The precision bounds the name because a string_view need not end in a zero byte. Around the
    // name go at most 7 characters of "error! ", two brackets, five digits (65535) and the final
    // zero, 15 in all, within the 32 spare bytes.
    std::snprintf(line, sizeof line, "error! %.*s[%u]", static_cast<int>(table_name.size()),
                  table_name.data(), static_cast<unsigned>(k));
    // puts adds the line feed itself, so the format string has none.
    std::puts(line);
    return false;
}

namespace {

// The lists of step 2, in the order of its checks; the owners of the tables add their rows in
// the order of the arcade tables given with each list. Every row here is checked
// (link_store_checked) except the last three of the staff roll.

// Gameplay: "shot_para_tbl" (bullet_type_setup_routines), "shot_tbl" (bullet_type_records),
// "bulljmp" (bullet_move_routines), "bull_n02tbl" (D_0024EBC0), "bull_n15tbl" (D_0024EDB0),
// "bull_spdjmp" (D_0024EF30 + 0x180). bull_spdjmp's eight slots are stored and never read; each
// links the bullet velocity routine, which has no octant entries of its own.
constexpr LinkTable shot_para_tbl = link_table(bullet_type_setup_routines, "shot_para_tbl");
constexpr LinkTable shot_tbl = link_table(bullet_type_records, "shot_tbl");
// The routine linked here comes from bullet_first_frames, whereas shot_para_tbl gets the one from
// bullet_setups; both are indexed by the same bullet type.
constexpr LinkTable bulljmp = link_table(bullet_move_routines, "bulljmp");
constexpr LinkTable bull_n02tbl = link_table(D_0024EBC0, "bull_n02tbl");
constexpr LinkTable bull_n15tbl = link_table(D_0024EDB0, "bull_n15tbl");
// The third argument moves the table's start into the middle of D_0024EF30. Slot offsets and k
// both count from there, so the first slot has offset 0 and k = 0.
constexpr LinkTable bull_spdjmp = link_table(D_0024EF30, "bull_spdjmp", BULLET_SPEED_JUMP_AT);
// Indexed by bullet type, so the position of an entry is its meaning: type 22 shares the setup of
// type 19, and type 28 uses bullet_init_from_task. The 36 common entries gain a 37th under
// EMBER_EDITION, and BULLET_TYPE_COUNT has to follow the same switch: too many entries do not
// compile, while too few silently leave value-initialised ones at the end.
constexpr std::array<Routine, BULLET_TYPE_COUNT> bullet_setups{
    bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_03,
    bullet_type_setup_03, bullet_type_setup_03, bullet_type_setup_03, bullet_type_setup_00,
    bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_00,
    bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_00,
    bullet_type_setup_00, bullet_type_setup_17, bullet_type_setup_18, bullet_type_setup_19,
    bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_19, bullet_type_setup_23,
    bullet_type_setup_23, bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_27,
    bullet_init_from_task, bullet_type_setup_00, bullet_type_setup_30, bullet_type_setup_31,
    bullet_type_setup_32, bullet_type_setup_00, bullet_type_setup_00, bullet_type_setup_03,
#if EMBER_EDITION
    bullet_init_from_task,
#endif
};
// Also indexed by bullet type. The names mostly follow the index, but types 14 and 15 reuse the
// routine of type 10, and the EMBER_EDITION entry, type 36, links bullet_type_24_setup instead of
// a move routine. The rule about the length of bullet_setups holds here too.
constexpr std::array<Routine, BULLET_TYPE_COUNT> bullet_first_frames{
    bullet_move_type_00, bullet_move_type_01, bullet_move_type_02, bullet_move_type_03,
    bullet_move_type_04, bullet_move_type_05, bullet_move_type_06, bullet_move_type_07,
    bullet_move_type_08, bullet_move_type_09, bullet_move_type_10, bullet_move_type_11,
    bullet_move_type_12, bullet_move_type_13, bullet_move_type_10, bullet_move_type_10,
    bullet_move_type_16, bullet_move_type_17, bullet_move_type_18, bullet_move_type_19,
    bullet_move_type_20, bullet_move_type_21, bullet_move_type_22, bullet_move_type_23,
    bullet_move_type_24, bullet_move_type_25, bullet_move_type_26, bullet_move_type_27,
    bullet_move_type_28, bullet_move_type_29, bullet_move_type_30, bullet_move_type_31,
    bullet_move_type_32, bullet_move_type_33, bullet_move_type_34, bullet_move_type_35,
#if EMBER_EDITION
    bullet_type_24_setup,
#endif
};
// The array size is the sum of the six loop counts, with one running index through all of them. A
// loop that wrote past the end would stop the build, because the function is evaluated at compile
// time; a size that is too large would instead leave default rows at the tail. With 36 types the
// first three loops fill rows 0 to 107.
consteval auto make_bullet_links() {
    std::array<LinkStore, 3 * BULLET_TYPE_COUNT + 2 * BULLET_LOOK_LISTS + BULLET_SPEED_JUMP_SLOTS> rows{};
    std::size_t r = 0;
    for (std::size_t t = 0; t < BULLET_TYPE_COUNT; ++t) {
        rows[r++] = link_store_checked(shot_para_tbl, static_cast<std::uint32_t>(4 * t), link_to(bullet_setups[t]));
    }
    // The records all lie in one word array, so the link is that array plus the byte offset of the
    // type's record, and not a separate object per type.
    for (std::size_t t = 0; t < BULLET_TYPE_COUNT; ++t) {
        rows[r++] = link_store_checked(shot_tbl, static_cast<std::uint32_t>(4 * t),
                                       link_to(bullet_type_record_words, bullet_type_record_offset(t)));
    }
    for (std::size_t t = 0; t < BULLET_TYPE_COUNT; ++t) {
        rows[r++] = link_store_checked(bulljmp, static_cast<std::uint32_t>(4 * t), link_to(bullet_first_frames[t]));
    }
    // The look lists lie end to end in one array, BULLET_LOOK_LIST_BYTES apart, while their links
    // are 4 bytes apart. List 2, for example, is linked from slot offset 8, where k = 4.
    for (std::size_t i = 0; i < BULLET_LOOK_LISTS; ++i) {
        rows[r++] = link_store_checked(bull_n02tbl, static_cast<std::uint32_t>(4 * i),
                                       link_to(bullet_look_lists_n02, static_cast<std::uint32_t>(BULLET_LOOK_LIST_BYTES * i)));
    }
    for (std::size_t i = 0; i < BULLET_LOOK_LISTS; ++i) {
        rows[r++] = link_store_checked(bull_n15tbl, static_cast<std::uint32_t>(4 * i),
                                       link_to(bullet_look_lists_n15, static_cast<std::uint32_t>(BULLET_LOOK_LIST_BYTES * i)));
    }
    // These slots are 8 bytes apart, not 4, and only the first 4 bytes of each step are a link.
    // Slot 1 lies at offset 8 with k = 4, and slot 7 at offset 56 with k = 28.
    for (std::size_t i = 0; i < BULLET_SPEED_JUMP_SLOTS; ++i) {
        rows[r++] = link_store_checked(bull_spdjmp, static_cast<std::uint32_t>(8 * i), link_to(bullet_velocity_from_dir256));
    }
    return rows;
}
constexpr auto bullet_links = make_bullet_links();
// Enemies: "exp_tbl" (explosion_scripts), "exp_tbl_80" (explosion_scripts_b), every entry's
// frame list and then its timing list, entry by entry.
constexpr LinkTable explosion_scripts_tbl = link_table(explosion_scripts, "exp_tbl");
constexpr LinkTable explosion_scripts_b_tbl = link_table(explosion_scripts_b, "exp_tbl_80");
// An entry is two links, 8 bytes: the frame list at +0 and the timing list at +4. Entry 3 thus
// fills offsets 24 and 28, with k = 12 and 14. The row count must equal two tables times two links
// times EXPLOSION_SCRIPT_ENTRIES, so EXPLOSION_SCRIPT_LINKS has to change together with the number
// of entries.
consteval std::array<LinkStore, 2 * EXPLOSION_SCRIPT_LINKS> explosion_rows() {
    std::array<LinkStore, 2 * EXPLOSION_SCRIPT_LINKS> rows{};
    std::size_t at = 0;
    // The false pass completes exp_tbl before the true pass starts exp_tbl_80, which keeps the
    // stores in arcade table order.
    for (const bool second : {false, true}) {
        const LinkTable& table = second ? explosion_scripts_b_tbl : explosion_scripts_tbl;
        for (std::uint32_t entry = 0; entry < EXPLOSION_SCRIPT_ENTRIES; ++entry) {
            const std::size_t script = explosion_entry_script(second, entry);
            // List starts are counted in half-words and link targets in bytes, hence the doubling:
            // a list starting at half-word 10 is linked at byte 20.
            const auto frames = static_cast<std::uint32_t>(2 * explosion_frame_list_start(script));
            const auto timings = static_cast<std::uint32_t>(2 * explosion_timing_list_start(script));
            rows[at++] = link_store_checked(table, 8 * entry, link_to(explosion_frame_lists, frames));
            rows[at++] = link_store_checked(table, 8 * entry + 4, link_to(explosion_timing_lists, timings));
        }
    }
    return rows;
}
constexpr auto explosion_links = explosion_rows();
// Enemies: "hah_random_tbl" (debris_random_patterns), the frame lists that pattern 0 draws from.
constexpr LinkTable debris_random_patterns_tbl = link_table(debris_random_patterns, "hah_random_tbl");
// Four neighbouring links with k = 0, 2, 4 and 6. The slot number is not the number in the
// pattern's name: the second slot links debris_pattern_2.
constexpr auto debris_links = link_rows(link_store_checked(debris_random_patterns_tbl, 0, link_to(debris_pattern_0)),
                                        link_store_checked(debris_random_patterns_tbl, 4, link_to(debris_pattern_2)),
                                        link_store_checked(debris_random_patterns_tbl, 8, link_to(debris_pattern_3)),
                                        link_store_checked(debris_random_patterns_tbl, 12, link_to(debris_pattern_4)));
// Front end: "end_fadein_tbl" (ending_fade_in_table: the text colours and both picture
// palettes), "end_fadein_g_tbl0" to "end_fadein_g_tbl4" (ending_picture_fades, groups 0 to 4:
// both picture palettes), each range's target at +8, 14 bytes apart.
constexpr std::uint32_t ENDING_FADE_TARGET = 8, ENDING_FADE_RANGE_BYTES = 14;
constexpr LinkTable end_fadein_tbl = link_table(ending_fade_in_table, "end_fadein_tbl");
// Each group is an arcade table of its own, so k starts again from 0 in each one. A separate name
// per group is what tells their error lines apart, since the same two indexes, 4 and 11, occur in
// all five.
constexpr LinkTable end_fadein_g_tbl[PICTURE_IN_GROUPS] = {
    link_table(ending_picture_fades[0], "end_fadein_g_tbl0"), link_table(ending_picture_fades[1], "end_fadein_g_tbl1"),
    link_table(ending_picture_fades[2], "end_fadein_g_tbl2"), link_table(ending_picture_fades[3], "end_fadein_g_tbl3"),
    link_table(ending_picture_fades[4], "end_fadein_g_tbl4"),
};
// Three rows for the first table and two for each group, 13 with five groups. The slots of
// end_fadein_tbl lie at 8, 22 and 36, so their k are 4, 11 and 18. The groups skip the text
// colours and share the two picture palette targets, ending_fade_in_05 and ending_fade_in_09.
consteval std::array<LinkStore, 3 + 2 * PICTURE_IN_GROUPS> ending_rows() {
    std::array<LinkStore, 3 + 2 * PICTURE_IN_GROUPS> rows{};
    std::size_t at = 0;
    rows[at++] = link_store_checked(end_fadein_tbl, ENDING_FADE_TARGET, link_to(ending_fade_in_table_at_4));
    rows[at++] = link_store_checked(end_fadein_tbl, ENDING_FADE_TARGET + ENDING_FADE_RANGE_BYTES, link_to(ending_fade_in_05));
    rows[at++] = link_store_checked(end_fadein_tbl, ENDING_FADE_TARGET + 2 * ENDING_FADE_RANGE_BYTES, link_to(ending_fade_in_09));
    for (const LinkTable& group : end_fadein_g_tbl) {
        rows[at++] = link_store_checked(group, ENDING_FADE_TARGET, link_to(ending_fade_in_05));
        rows[at++] = link_store_checked(group, ENDING_FADE_TARGET + ENDING_FADE_RANGE_BYTES, link_to(ending_fade_in_09));
    }
    return rows;
}
constexpr auto ending_links = ending_rows();
// Front end: "stf_tbl" (g_credits_script), 31 checked slots, then the three slots at 0x13C,
// 0x146 and 0x150 stored without a check: each entry's text link at +6.
constexpr LinkTable stf_tbl = link_table(g_credits_script, "stf_tbl");
// Entries are 10 bytes long with the link at +6, so entry 31 gives 31 * 10 + 6 = 316, the 0x13C at
// which the unchecked slots begin. An entry inserted earlier moves all later slots and their k.
consteval std::array<LinkStore, CREDITS_TEXTS> credits_rows() {
    std::array<LinkStore, CREDITS_TEXTS> rows{};
    for (std::size_t e = 0; e < CREDITS_TEXTS; ++e) {
        const auto slot = static_cast<std::uint32_t>(e * CREDITS_ENTRY_BYTES + CREDITS_TEXT_LINK);
        // All texts share one pool, and credits_text_offsets gives the start of each. Its order
        // must follow the script's entries, because the same index picks both the slot and the
        // text.
        const LinkTarget text = link_to(credits_text_pool, credits_text_offsets[e]);
        // The unchecked kind of row stores its link without comparing the slot with k, so nothing
        // is printed for these entries whatever they hold.
        rows[e] = e < CREDITS_CHECKED_TEXTS ? link_store_checked(stf_tbl, slot, text) : link_store(stf_tbl, slot, text);
    }
    return rows;
}
constexpr auto credits_links = credits_rows();
// Enemies: "groevent_tbl", "gev_snd_proc_tbl", "bg_pal_tbl", "stg_tbl", "gro_stg1_tbl" to
// "gro_stg5_tbl", "gro_stg_tbl", then per stage 1 to 5 "avram_pal_tblN", "avram_snd_tblN",
// "avram_tblN".
constexpr auto stage_map_links = link_rows();
// Front end: "name_fin_tbl", "nam_mozi_dir", "dollsel_data_1p", "dollsel_data_2p",
// "figsel_data_1p", "figsel_data_2p", "sel_game_tbl_1p", "sel_game_tbl_2p", "sel_win_kyok_tbl",
// "subsel_fig_barner" and the "subsel_" text and attack tables.
constexpr LinkTable dollsel_data_1p = link_table(doll_select_p1, "dollsel_data_1p");
constexpr LinkTable dollsel_data_2p = link_table(doll_select_p2, "dollsel_data_2p");
constexpr LinkTable figsel_data_1p_tbl = link_table(figsel_data_1p, "figsel_data_1p");
constexpr LinkTable figsel_data_2p_tbl = link_table(figsel_data_2p, "figsel_data_2p");
constexpr LinkTable sel_game_tbl_1p = link_table(join_select_p1_table, "sel_game_tbl_1p");
constexpr LinkTable sel_game_tbl_2p = link_table(join_select_p2_table, "sel_game_tbl_2p");
constexpr LinkTable sel_win_kyok = link_table(sel_win_kyok_tbl, "sel_win_kyok_tbl");
// Each player's tables must link that player's own input and credit routines. The check cannot
// catch a mix-up, because it looks at the slot's old content and not at the target. sel_win_kyok
// holds an animation link and a palette link per doll, 8 bytes together: doll 2 is at 16 and 20,
// with k = 8 and 10.
constexpr auto name_entry_and_select_links = link_rows(
    link_store_checked(dollsel_data_1p, SELECT_HELD_LINK, link_to(input_get_p1_held)),
    link_store_checked(dollsel_data_1p, SELECT_PRESSED_LINK, link_to(input_get_p1_pressed)),
    link_store_checked(dollsel_data_2p, SELECT_HELD_LINK, link_to(input_get_p2_held)),
    link_store_checked(dollsel_data_2p, SELECT_PRESSED_LINK, link_to(input_get_p2_pressed)),
    link_store_checked(figsel_data_1p_tbl, SELECT_HELD_LINK, link_to(input_get_p1_held)),
    link_store_checked(figsel_data_1p_tbl, SELECT_PRESSED_LINK, link_to(input_get_p1_pressed)),
    link_store_checked(figsel_data_2p_tbl, SELECT_HELD_LINK, link_to(input_get_p2_held)),
    link_store_checked(figsel_data_2p_tbl, SELECT_PRESSED_LINK, link_to(input_get_p2_pressed)),
    link_store_checked(sel_game_tbl_1p, JOIN_HELD_LINK, link_to(input_get_p1_held)),
    link_store_checked(sel_game_tbl_1p, JOIN_PRESSED_LINK, link_to(input_get_p1_pressed)),
    link_store_checked(sel_game_tbl_1p, JOIN_CREDIT_LINK, link_to(p1_credit_spend_one)),
    link_store_checked(sel_game_tbl_1p, JOIN_RECORD_LINK, link_to(join_select_p1_table_at_8)),
    link_store_checked(sel_game_tbl_2p, JOIN_HELD_LINK, link_to(input_get_p2_held)),
    link_store_checked(sel_game_tbl_2p, JOIN_PRESSED_LINK, link_to(input_get_p2_pressed)),
    link_store_checked(sel_game_tbl_2p, JOIN_CREDIT_LINK, link_to(p2_credit_spend_one)),
    link_store_checked(sel_game_tbl_2p, JOIN_RECORD_LINK, link_to(join_select_p2_table_at_8)),
    link_store_checked(sel_win_kyok, 0, link_to(select_doll_animations[0])),
    link_store_checked(sel_win_kyok, 4, link_to(select_doll_palettes[0])),
    link_store_checked(sel_win_kyok, 8, link_to(select_doll_animations[1])),
    link_store_checked(sel_win_kyok, 12, link_to(select_doll_palettes[1])),
    link_store_checked(sel_win_kyok, 16, link_to(select_doll_animations[2])),
    link_store_checked(sel_win_kyok, 20, link_to(select_doll_palettes[2])));
// Bosses: "st5b_2_tsuno_sht_ofs_tbl", "st5b_mo1_flush_tbl", "st5b_mo3_flush_tbl",
// "st5bflush0_tbl", "st5bmd2_fade_tbl0", "st5b_siro_fade_tbl0". The flashes fade back to the
// boss's palettes (stage5_boss_palettes: sprite palettes 16 to 23, then 15) and to
// stage5_boss_flash_targets (sprite palette 30, background palettes 8, 10, 11, 22, 23, 29); the
// final explosion's fade-out goes to the core's and the bomb barrier's palettes (23 and 15).
constexpr LinkTable st5b_mo1_flush_tbl = link_table(stage5_boss_flash_palettes_a, "st5b_mo1_flush_tbl");
constexpr LinkTable st5b_mo3_flush_tbl = link_table(stage5_boss_flash_palettes_b, "st5b_mo3_flush_tbl");
constexpr LinkTable st5bflush0_tbl = link_table(stage5_boss_flash_palettes_c, "st5bflush0_tbl");
// Its slots are at 6 and 18, 12 bytes apart, so flash_slot does not fit and the offsets are
// written out; k is 3 and 9.
constexpr LinkTable st5bmd2_fade_tbl0 = link_table(stage5_boss_fade_palettes_a, "st5bmd2_fade_tbl0");
constexpr LinkTable st5b_siro_fade_tbl0 = link_table(stage5_boss_fade_palettes_b, "st5b_siro_fade_tbl0");
// Slot i of a flash list lies at 8 + 14 i.
constexpr std::uint32_t flash_slot(std::uint32_t i) { return 8 + 14 * i; }
// Indexes into stage5_boss_palettes are not palette numbers: 0 to 7 mean sprite palettes 16 to 23,
// and 8 means 15. The first flash list restores indexes 0 to 6 and the second 7 and 8, each also
// taking all seven flash targets. The last list jumps from index 2 to 6, that is from palette 18
// to 22. Slot 13 of the first list lies at 8 + 14 * 13 = 190, so its k is 95.
constexpr auto stage5_boss_links = link_rows(
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(0), link_to(stage5_boss_flash_targets[0])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(1), link_to(stage5_boss_palettes[0])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(2), link_to(stage5_boss_palettes[1])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(3), link_to(stage5_boss_palettes[2])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(4), link_to(stage5_boss_palettes[3])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(5), link_to(stage5_boss_palettes[4])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(6), link_to(stage5_boss_palettes[5])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(7), link_to(stage5_boss_palettes[6])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(8), link_to(stage5_boss_flash_targets[1])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(9), link_to(stage5_boss_flash_targets[2])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(10), link_to(stage5_boss_flash_targets[3])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(11), link_to(stage5_boss_flash_targets[4])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(12), link_to(stage5_boss_flash_targets[5])),
    link_store_checked(st5b_mo1_flush_tbl, flash_slot(13), link_to(stage5_boss_flash_targets[6])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(0), link_to(stage5_boss_flash_targets[0])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(1), link_to(stage5_boss_palettes[7])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(2), link_to(stage5_boss_palettes[8])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(3), link_to(stage5_boss_flash_targets[1])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(4), link_to(stage5_boss_flash_targets[2])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(5), link_to(stage5_boss_flash_targets[3])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(6), link_to(stage5_boss_flash_targets[4])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(7), link_to(stage5_boss_flash_targets[5])),
    link_store_checked(st5b_mo3_flush_tbl, flash_slot(8), link_to(stage5_boss_flash_targets[6])),
    link_store_checked(st5bflush0_tbl, flash_slot(0), link_to(stage5_boss_flash_targets[0])),
    link_store_checked(st5bflush0_tbl, flash_slot(1), link_to(stage5_boss_flash_targets[1])),
    link_store_checked(st5bflush0_tbl, flash_slot(2), link_to(stage5_boss_flash_targets[2])),
    link_store_checked(st5bflush0_tbl, flash_slot(3), link_to(stage5_boss_flash_targets[3])),
    link_store_checked(st5bflush0_tbl, flash_slot(4), link_to(stage5_boss_flash_targets[4])),
    link_store_checked(st5bflush0_tbl, flash_slot(5), link_to(stage5_boss_flash_targets[5])),
    link_store_checked(st5bmd2_fade_tbl0, 6, link_to(stage5_boss_palettes[7])),
    link_store_checked(st5bmd2_fade_tbl0, 18, link_to(stage5_boss_palettes[8])),
    link_store_checked(st5b_siro_fade_tbl0, flash_slot(0), link_to(stage5_boss_palettes[0])),
    link_store_checked(st5b_siro_fade_tbl0, flash_slot(1), link_to(stage5_boss_palettes[1])),
    link_store_checked(st5b_siro_fade_tbl0, flash_slot(2), link_to(stage5_boss_palettes[2])),
    link_store_checked(st5b_siro_fade_tbl0, flash_slot(3), link_to(stage5_boss_palettes[6])));

// Bosses, a sub-step of step 1: "st3mb_tbl" (stage3_midboss_table), "st3mbflush0_tbl"
// (stage3_midboss_flash_palettes), "st3mb_md_tbl" (stage3_midboss_mode_routines),
// "s3mm2_st_tbl0" (stage3_midboss2_state_routines_0 + 0x10), "s3mm2_st_tbl1"
// (stage3_midboss2_state_routines_1).
constexpr LinkTable st3mbflush0_tbl = link_table(stage3_midboss_flash_palettes, "st3mbflush0_tbl");
// The offsets are 8, 22 and 36, the same 14-byte spacing that flash_slot computes, and the
// expected indexes are 4, 11 and 18.
constexpr auto stage3_midboss_links = link_rows(
    link_store_checked(st3mbflush0_tbl, 0x08, link_to(stage3_midboss_flash_targets[0])),
    link_store_checked(st3mbflush0_tbl, 0x16, link_to(stage3_midboss_flash_targets[1])),
    link_store_checked(st3mbflush0_tbl, 0x24, link_to(stage3_midboss_flash_targets[2])));
// Gameplay, a sub-step of step 1: the 127 "hoshot_", "hoa_", "hopt_", "hop_" and "hot_" tables
// of shot 7, in the order of their names.
constexpr auto player_shot_7_links = player_shot_links::option_kind_rows<6>();

// The first eight entries follow the order in which checked_pointers_store runs them; the last two
// belong to functions of their own and carry those functions' names. A list added to a boot
// function needs an entry here as well, or readers of table_checks_lists will not see it.
constexpr LinkStoreList checked_lists[] = {
    {"checked_pointers_store: bullets", bullet_links},
    {"checked_pointers_store: explosions", explosion_links},
    {"checked_pointers_store: debris", debris_links},
    {"checked_pointers_store: ending", ending_links},
    {"checked_pointers_store: staff roll", credits_links},
    {"checked_pointers_store: stage maps and scroll events", stage_map_links},
    {"checked_pointers_store: name entry and selection screens", name_entry_and_select_links},
    {"checked_pointers_store: stage-5 boss", stage5_boss_links},
    {"stage3_midboss_pointers_store", stage3_midboss_links},
    {"player_shot_7_tables_init", player_shot_7_links},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run, and it can be
// read before or after the stores are made.
std::span<const LinkStoreList> table_checks_lists() { return checked_lists; }

// Meant to run once per boot, while the slots still hold their placeholders. The order is fixed by
// the two initialisers among the lists, and it also decides the order of error lines on standard
// output. No outcome is looked at, so a mismatch in one list does not keep the later ones from
// being stored.
void checked_pointers_store() {
    link_stores_run(bullet_links);
    link_stores_run(explosion_links);
    // The rows of this step are handed out by debris_frame_addresses_init_lists, so checked_lists
    // has no entry for them. The same goes for spark_and_wreck_frame_addresses_init below.
    debris_frame_addresses_init();
    link_stores_run(debris_links);
    spark_and_wreck_frame_addresses_init();
    link_stores_run(ending_links);
    link_stores_run(credits_links);
    link_stores_run(stage_map_links);
    link_stores_run(name_entry_and_select_links);
    link_stores_run(stage5_boss_links);
}

// Part of step 1, so checked_pointers_store leaves this list out. Running it from both places
// would compare k with links that are already stored.
void stage3_midboss_pointers_store() { link_stores_run(stage3_midboss_links); }

// Follows the same rule as the mid-boss: its rows run only from here and not again in step 2. They
// come from option_kind_rows at compile time, so a change to shot 7's links is made there.
void player_shot_7_tables_init() { link_stores_run(player_shot_7_links); }
