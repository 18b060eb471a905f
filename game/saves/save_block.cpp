/*
 * Moves rankings and settings between the live globals and a SaveBlock, the fixed image at the
 * front of the card file buffer. Saving copies the globals into that image; loading first repairs
 * a copy of it field by field, then spreads it over the globals and refreshes the menus and the
 * display. The game mode decides which ranking table counts as the live one, and both directions
 * must agree on that. Separately, a snapshot of the live state is kept, and a later comparison
 * reports the first difference from it with a reason code.
 */
#include "game/saves/save_block.hpp"

#include <cstdio>
#include <cstring>

#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/render_target.hpp"

// Holds the whole card file; the SaveBlock takes its first bytes, and the code here leaves the
// bytes behind it alone.
std::uint8_t g_mc_save_buf[CARD_GAME_FILE_BYTES];
std::uint8_t settings_snapshot[SAVE_BLOCK_BYTES];
std::uint8_t g_autosave_step;

namespace {

constexpr std::uint8_t game_mode_second_set = 2;

// The order is that of SaveBlock::buttons: player 1's four buttons, then player 2's. The default
// for an entry is found from its index modulo 4, so the two groups must keep the same order.
std::uint8_t* const button_globals[8] = {&g_p1_btn_map_a, &g_p1_btn_map_b, &g_p1_btn_map_c, &g_p1_btn_map_d,
                                         &g_p2_btn_map_a, &g_p2_btn_map_b, &g_p2_btn_map_c, &g_p2_btn_map_d};

// The count comes from RANKING_ROWS and not from the arguments, so both sides must hold at least
// that many elements.
template <class T>
void copy_rows(T* to, const T* from) {
    std::memcpy(to, from, sizeof(T) * RANKING_ROWS);
}

// The reserved bytes of the image are left as they are.
void set_image_from(RankingSetImage& image, const RankingColumns& set) {
    copy_rows(image.ship_types, set.ship_types);
    copy_rows(image.power_styles, set.power_styles);
    copy_rows(image.loops, set.loops);
    copy_rows(image.stages, set.stages);
    copy_rows(image.hits, set.hits);
    // Names are copied as one block for all rows, sized by the image.
    std::memcpy(image.names, set.names, sizeof image.names);
    copy_rows(image.scores, set.scores);
    copy_rows(image.score_tops, set.score_tops);
    copy_rows(image.continues, set.continues);
}

// The set is taken by const reference, yet its tables are written: its columns are pointers, and
// the const does not reach what they point to.
void set_image_to(const RankingColumns& set, const RankingSetImage& image) {
    copy_rows(set.ship_types, image.ship_types);
    copy_rows(set.power_styles, image.power_styles);
    copy_rows(set.loops, image.loops);
    copy_rows(set.stages, image.stages);
    copy_rows(set.hits, image.hits);
    std::memcpy(set.names, image.names, sizeof image.names);
    copy_rows(set.scores, image.scores);
    copy_rows(set.score_tops, image.score_tops);
    copy_rows(set.continues, image.continues);
}

// Everything but the ranking sets, which the callers choose by game mode.
void block_fill_settings(SaveBlock& block) {
    // The two text tables have fixed sources in every game mode, unlike the ranking sets.
    std::memcpy(block.first_texts, g_ember_crown_ranking_texts, sizeof block.first_texts);
    std::memcpy(block.second_texts, g_stored_ranking_texts, sizeof block.second_texts);
    block.coin_mode = g_setting_coin_mode;
    block.continue_on = g_setting_continue;
    block.demo_sound = g_setting_demo_sound;
    block.chute_type = g_setting_chute_type;
    // Some block fields have other names than their globals: lever holds the screen mode,
    // monitor_type the wide screen flag and monitor_mode the screen variant.
    // save_block_to_settings must mirror these pairs.
    block.lever = g_setting_screen_mode;
    block.difficulty = g_setting_difficulty;
    block.extend = g_setting_extend;
    block.ship_stock = g_setting_ship_stock;
    block.rapid_fire = g_setting_rapid_fire;
    block.slowdown = g_slowdown_setting;
    block.vib_state_p1 = g_pad_vib_state_p1;
    block.vib_state_p2 = g_pad_vib_state_p2;
    block.wallpaper = g_setting_wallpaper;
    block.vib_enabled = g_pad_vib_enabled;
    block.autosave = g_setting_autosave;
    for (std::size_t i = 0; i < 8; ++i) block.buttons[i] = *button_globals[i];
    block.offset_x = g_display_offset_x;
    block.offset_y = g_display_offset_y;
    block.stage_select = g_stage_select_unlocked;
    block.unlocked_options = g_unlocked_options;
    std::memcpy(block.practice, g_practice_ranking, sizeof block.practice);
    block.music_set = g_bgm_alternate_set;
    block.monitor_type = g_screen_wide;
    block.replay_save = g_setting_replay_save;
    block.monitor_mode = g_setting_screen_variant;
    block.map_display = g_stage_map_enabled;
}

// The live state as the snapshot holds it.
SaveBlock live_image() {
    // Zeroed first, because set_image_from does not write the reserved bytes. Here ranking_live
    // goes into the first set whatever the game mode, while save_block_from_settings chooses by
    // mode.
    SaveBlock block{};
    set_image_from(block.first, ranking_live);
    set_image_from(block.second, ranking_second);
    block_fill_settings(block);
    return block;
}

// ---- Checks of a loaded block ----

bool packed_decimal(std::uint32_t value, int digits) {
    // Takes one decimal digit from each four bits. With 4 digits 0x1234 passes, 0x12A4 fails on
    // the A, and 0x12345 fails because a 1 is left after four shifts.
    for (int i = 0; i < digits; ++i, value >>= 4) {
        if ((value & 0x0F) > 9) return false;
    }
    return value == 0;
}

// Letter codes go up in steps of 4 from 0, so a code of 6 is refused although it lies in the
// range; the blank has a code of its own.
bool name_code_valid(std::uint32_t code) {
    return (code <= NAME_CODE_LAST_LETTER && code % 4 == 0) || code == NAME_CODE_BLANK;
}

// Zero is accepted beside letters and the hyphen, so unused bytes stay as they are.
bool text_byte_valid(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '-' || byte == 0;
}

// The defaults a checked entry falls back on, per set and row.
struct EntryDefaults {
    std::uint16_t ship_type, power_style, loop, stage, hits;
    // Points at the default row's codes; they are copied only when an entry's name is refused.
    const std::uint32_t* name;
    std::uint32_t score;
    std::uint16_t score_top, continues;
};

// The default rows supply no loop and no top score digit here; both fall back to 0.
EntryDefaults first_defaults(std::size_t r) {
    const RankingDefaultRow& d = ranking_default_first(r);
    return {d.ship_type, d.power_style, 0, d.stage, d.hits, d.name, d.score, 0, d.continues};
}

EntryDefaults second_defaults(std::size_t r) {
    const RankingDefaultRow& d = ranking_default_second(r);
    // The stage comes from the first set's default row even for the second set, and the continues
    // are 0.
    return {d.ship_type, d.power_style, 0, ranking_default_first(r).stage, d.hits, d.name, d.score, 0, 0};
}

// Each bad field is replaced by itself with the default of the same row, so the good fields of a
// damaged entry survive. An entry can end up as a mix of loaded and default values.
template <class Defaults>
void set_checked(RankingSetImage& set, Defaults defaults_of) {
    constexpr std::uint16_t last_loop = 1, last_stage = 5, last_digit = 9;
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const EntryDefaults d = defaults_of(r);
        const std::uint16_t ship = set.ship_types[r];
        // Ship types are the even numbers 0, 2, 4 and 6: 5 fails the second test and 8 the first.
        if (ship > 6 || ship % 2 != 0) set.ship_types[r] = d.ship_type;
        const std::uint16_t style = set.power_styles[r];
        if (style != 2 && style != 4 && style != 6) set.power_styles[r] = d.power_style;
        if (set.loops[r] > last_loop) set.loops[r] = d.loop;
        if (set.stages[r] > last_stage) set.stages[r] = d.stage;
        // Hits are four packed decimal digits and scores eight; score_tops is a plain number from
        // 0 to 9.
        if (!packed_decimal(set.hits[r], 4)) set.hits[r] = d.hits;
        if (!packed_decimal(set.scores[r], 8)) set.scores[r] = d.score;
        if (set.score_tops[r] > last_digit) set.score_tops[r] = d.score_top;
        if (set.continues[r] > last_digit) set.continues[r] = d.continues;
        // A name is kept or replaced as a whole: one bad code brings in the default name, not a
        // single default letter.
        bool name_ok = true;
        for (std::uint32_t code : set.names[r]) name_ok = name_ok && name_code_valid(code);
        if (!name_ok) std::memcpy(set.names[r], d.name, sizeof set.names[r]);
    }
}

void texts_checked(std::uint8_t (&texts)[RANKING_ROWS][RANKING_TEXT_BYTES]) {
    for (auto& text_row : texts) {
        for (std::uint8_t& byte : text_row) {
            // Here one bad byte is replaced and the rest of the text stays, unlike the names.
            if (!text_byte_valid(byte)) byte = '-';
        }
    }
}

// Both bounds are allowed values. Callers name T explicitly so that plain integer constants
// convert to the field's type.
template <class T>
void in_range_or(T& value, T first, T last, T fallback) {
    if (value < first || value > last) value = fallback;
}

// ---- The change check ----

// Prints the reason code of the first difference.
int changed(int code) {
    // Returns 1 so that the change check can report and leave in one statement.
    std::printf("--Data Chg!-[%d]-\n", code);
    return 1;
}

}  // namespace

SaveBlock save_block_checked(const SaveBlock& loaded) {
    // The repairs are made on a copy; the loaded block is not changed.
    SaveBlock block = loaded;
    set_checked(block.first, first_defaults);
    set_checked(block.second, second_defaults);
    texts_checked(block.first_texts);
    texts_checked(block.second_texts);
    in_range_or<std::uint8_t>(block.coin_mode, 0, 18, SETTING_DEFAULT_COIN_MODE);
    in_range_or<std::uint8_t>(block.continue_on, 0, 1, SETTING_DEFAULT_CONTINUE);
    in_range_or<std::uint8_t>(block.demo_sound, 0, 1, SETTING_DEFAULT_DEMO_SOUND);
    in_range_or<std::uint8_t>(block.chute_type, 0, 2, SETTING_DEFAULT_CHUTE_TYPE);
    in_range_or<std::uint8_t>(block.lever, 0, 1, 0);
    in_range_or<std::uint8_t>(block.difficulty, 0, 3, SETTING_DEFAULT_DIFFICULTY);
    in_range_or<std::uint8_t>(block.extend, 0, 3, SETTING_DEFAULT_EXTEND);
    in_range_or<std::uint8_t>(block.ship_stock, 0, 4, SETTING_DEFAULT_SHIP_STOCK);
    in_range_or<std::uint8_t>(block.rapid_fire, 0, 1, SETTING_DEFAULT_RAPID_FIRE);
    in_range_or<std::uint8_t>(block.slowdown, 0, 1, 1);
    in_range_or<std::uint8_t>(block.vib_state_p1, 0, 1, 0);
    in_range_or<std::uint8_t>(block.vib_state_p2, 0, 1, 0);
    // WALLPAPER_NONE is both the highest allowed value and the fallback.
    in_range_or<std::uint16_t>(block.wallpaper, 0, WALLPAPER_NONE, WALLPAPER_NONE);
    in_range_or<std::uint8_t>(block.vib_enabled, 0, 1, 0);
    in_range_or<std::uint8_t>(block.autosave, 0, 1, 0);
    for (std::size_t i = 0; i < 8; ++i) {
        // Both players share the four defaults: entry 6, player 2's third button, falls back on
        // default 2.
        in_range_or<std::uint8_t>(block.buttons[i], 0, PAD_BUTTON_COUNT - 1, SETTING_DEFAULT_BUTTONS[i % 4]);
    }
    in_range_or<std::int8_t>(block.offset_x, -DISPLAY_OFFSET_LIMIT, DISPLAY_OFFSET_LIMIT, 0);
    in_range_or<std::int8_t>(block.offset_y, -DISPLAY_OFFSET_LIMIT, DISPLAY_OFFSET_LIMIT, 0);
    // A value out of range becomes the highest allowed one, not 0.
    in_range_or<std::uint8_t>(block.stage_select, 0, STAGE_SELECT_STAGES, STAGE_SELECT_STAGES);
    // A practice place holds a score divided by 10; a negative one is no score.
    for (auto& stage : block.practice) {
        for (auto& difficulty : stage) {
            for (std::int32_t& place : difficulty) {
                if (place < 0) place = 0;
            }
        }
    }
    in_range_or<std::uint8_t>(block.music_set, 0, 1, 0);
    in_range_or<std::uint8_t>(block.monitor_type, 0, 1, 0);
    in_range_or<std::uint8_t>(block.replay_save, 0, 1, 0);
    // The upper bound depends on the lever field, which must have been checked before this line.
    // With lever 1 a value of 2 becomes 0; with lever 0 it is kept, since 3 is the limit there.
    in_range_or<std::uint8_t>(block.monitor_mode, 0, block.lever == 1 ? 1 : 3, 0);
    in_range_or<std::uint8_t>(block.map_display, 0, 1, 1);
    return block;
}

void save_block_from_settings() {
    SaveBlock block;
    // Starts from the buffer's present content, so the reserved bytes that the copies below skip
    // are written back as they were.
    std::memcpy(&block, g_mc_save_buf, sizeof block);
    // In this mode ranking_live holds the second set, and the first set is taken from
    // ranking_stored. In the other modes the live table is the first set and ranking_second
    // supplies the second.
    if (g_game_mode == game_mode_second_set) {
        set_image_from(block.first, ranking_stored);
        set_image_from(block.second, ranking_live);
    } else {
        set_image_from(block.first, ranking_live);
        set_image_from(block.second, ranking_second);
    }
    block_fill_settings(block);
    std::memcpy(g_mc_save_buf, &block, sizeof block);
}

void save_block_to_settings() {
    SaveBlock loaded;
    std::memcpy(&loaded, g_mc_save_buf, sizeof loaded);
    // The globals are filled from the checked block, not from the loaded bytes.
    const SaveBlock block = save_block_checked(loaded);

    // The first set goes to both the live and the stored table. In the second-set mode the live
    // table is then overwritten with the second set, so that line has to stay after this one; the
    // stored table keeps the first set for the next save.
    set_image_to(ranking_live, block.first);
    set_image_to(ranking_stored, block.first);
    set_image_to(ranking_second, block.second);
    std::memcpy(g_ember_crown_ranking_texts, block.first_texts, sizeof block.first_texts);
    std::memcpy(g_stored_ranking_texts, block.second_texts, sizeof block.second_texts);
    if (g_game_mode == game_mode_second_set) set_image_to(ranking_live, block.second);

    g_setting_coin_mode = block.coin_mode;
    g_setting_continue = block.continue_on;
    g_setting_demo_sound = block.demo_sound;
    g_setting_chute_type = block.chute_type;
    g_setting_screen_mode = block.lever;
    g_setting_difficulty = block.difficulty;
    g_setting_extend = block.extend;
    g_setting_ship_stock = block.ship_stock;
    g_setting_rapid_fire = block.rapid_fire;
    g_slowdown_setting = block.slowdown;
    g_pad_vib_state_p1 = block.vib_state_p1;
    g_pad_vib_state_p2 = block.vib_state_p2;
    g_setting_wallpaper = block.wallpaper;
    g_pad_vib_enabled = block.vib_enabled;
    g_setting_autosave = block.autosave;
    for (std::size_t i = 0; i < 8; ++i) *button_globals[i] = block.buttons[i];
    g_display_offset_x = block.offset_x;
    g_display_offset_y = block.offset_y;
    g_stage_select_unlocked = block.stage_select;
    g_unlocked_options = block.unlocked_options;
    std::memcpy(g_practice_ranking, block.practice, sizeof g_practice_ranking);
    g_bgm_alternate_set = block.music_set;
    g_screen_wide = block.monitor_type;
    g_setting_replay_save = block.replay_save;
    g_setting_screen_variant = block.monitor_mode;
    g_stage_map_enabled = block.map_display;

    // Both calls come last because they work from the globals set above.
    menu_values_from_settings();
    display_settings_apply();
}

void display_settings_apply() {
    g_display_reset_pending = 1;
    display_set_offset(g_display_offset_x, g_display_offset_y);
    // With no wallpaper chosen nothing is loaded.
    if (g_setting_wallpaper != WALLPAPER_NONE) menu_wallpaper_load(g_setting_wallpaper);
}

void save_snapshot_take() {
    const SaveBlock block = live_image();
    std::memcpy(settings_snapshot, &block, sizeof block);
    // A new snapshot also puts the autosave sequence back to its first step.
    g_autosave_step = 0;
}

// Returns 0 when nothing differs, else 1 at the first difference found, so later differences are
// not printed. Differences in the ranking rows have code 0, names 1 and texts 2. Both images are
// built by live_image, so they are laid out alike.
int save_snapshot_changed_check() {
    SaveBlock saved;
    std::memcpy(&saved, settings_snapshot, sizeof saved);
    const SaveBlock live = live_image();

    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const RankingSetImage& a = saved.first;
        const RankingSetImage& b = live.first;
        // The comma runs the print first and returns the value of changed. Columns of the first
        // set print a tag of their own, while the second set reports code 0 without one.
        if (a.ship_types[r] != b.ship_types[r]) return std::printf("typhi chg\n"), changed(0);
        if (a.power_styles[r] != b.power_styles[r]) {
            std::printf("kyohi chg[%d] [%d][%d]\n", static_cast<int>(r), a.power_styles[r], b.power_styles[r]);
            return changed(0);
        }
        if (a.loops[r] != b.loops[r]) return std::printf("roundhi chg\n"), changed(0);
        if (a.stages[r] != b.stages[r]) return std::printf("areahi chg\n"), changed(0);
        if (a.hits[r] != b.hits[r]) return std::printf("gphi chg\n"), changed(0);
        if (a.scores[r] != b.scores[r]) return std::printf("scohi chg\n"), changed(0);
        if (a.score_tops[r] != b.score_tops[r]) return std::printf("okuhi chg\n"), changed(0);
        if (a.continues[r] != b.continues[r]) return std::printf("cnthi chg\n"), changed(0);
        const RankingSetImage& c = saved.second;
        const RankingSetImage& d = live.second;
        if (c.ship_types[r] != d.ship_types[r] || c.power_styles[r] != d.power_styles[r] ||
            c.loops[r] != d.loops[r] || c.stages[r] != d.stages[r] || c.hits[r] != d.hits[r] ||
            c.scores[r] != d.scores[r] || c.score_tops[r] != d.score_tops[r] || c.continues[r] != d.continues[r])
            return changed(0);
    }
    if (std::memcmp(saved.first.names, live.first.names, sizeof saved.first.names) != 0 ||
        std::memcmp(saved.second.names, live.second.names, sizeof saved.second.names) != 0)
        return changed(1);
    if (std::memcmp(saved.first_texts, live.first_texts, sizeof saved.first_texts) != 0 ||
        std::memcmp(saved.second_texts, live.second_texts, sizeof saved.second_texts) != 0)
        return changed(2);

    // The settings in their fixed order; the code of each is its place in this list plus 2.
    const bool settings_differ[] = {
        saved.coin_mode != live.coin_mode,
        saved.continue_on != live.continue_on,
        saved.demo_sound != live.demo_sound,
        saved.chute_type != live.chute_type,
        saved.lever != live.lever,
        saved.difficulty != live.difficulty,
        saved.extend != live.extend,
        saved.ship_stock != live.ship_stock,
        saved.rapid_fire != live.rapid_fire,
        saved.slowdown != live.slowdown,
        saved.vib_state_p1 != live.vib_state_p1,
        saved.vib_state_p2 != live.vib_state_p2,
        saved.wallpaper != live.wallpaper,
        saved.vib_enabled != live.vib_enabled,
        saved.autosave != live.autosave,
        saved.offset_x != live.offset_x,
        saved.offset_y != live.offset_y,
        saved.stage_select != live.stage_select,
        saved.unlocked_options != live.unlocked_options,
        saved.music_set != live.music_set,
        saved.monitor_type != live.monitor_type,
        saved.replay_save != live.replay_save,
        saved.monitor_mode != live.monitor_mode,
        saved.map_display != live.map_display,
    };
    // Codes follow from the list order: music_set is at place 19, which gives 21, and map_display
    // at place 23 gives 25. Adding or moving an entry shifts the codes after it, so music_set_code
    // and the 26 and 27 below would have to follow.
    constexpr int first_setting_code = 2, music_set_code = 21;
    for (std::size_t i = 0; i < std::size(settings_differ); ++i) {
        if (!settings_differ[i]) continue;
        const int code = first_setting_code + static_cast<int>(i);
        if (code == music_set_code) std::printf("com_bgm");
        return changed(code);
    }
    // The practice table and the buttons are arrays, compared as whole blocks after the single
    // settings, with the next two codes.
    if (std::memcmp(saved.practice, live.practice, sizeof saved.practice) != 0) return changed(26);
    if (std::memcmp(saved.buttons, live.buttons, sizeof saved.buttons) != 0) return changed(27);
    std::printf("--Data Ok!--");
    return 0;
}
