// The score task and the HUD's panels: the caption animations, the panel intro of a stage start,
// each side's gauge, captions, big hit counter and combo gauge, and the ship and stock rows.
#include "game/play/hud.hpp"

#include <algorithm>
#include <cstring>

#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud_local.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_tables.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"

std::uint8_t g_bomb_panel_seen;
std::uint16_t g_score_task_active;
std::uint16_t g_score_panel_intro;
std::uint8_t g_p1_score_panel_flags, g_p2_score_panel_flags;
std::uint32_t g_maximum_text_anim_sprite, g_hyper_text_anim_sprite;
std::uint16_t g_hyper_text_anim_frame;
// hud_update counts the high byte down and reloads it from the low byte, so 0x0003 becomes 0x0303
// and the caption's frame changes every fourth update.
std::uint16_t g_hyper_text_anim_delay;
std::uint16_t g_boss_hp_bar_move_count;
std::uint8_t g_boss_bar_flags, g_boss_hp_bar_flags;
std::uint16_t g_lives_display_move_x, g_lives_display_move_y;

namespace {

constexpr std::uint8_t PHASE_BEGIN = 0, PHASE_RUN = 1, PHASE_FINISH = 2;
// Slide lengths in HUD frames, at 64 short-axis units a frame. The longer playback counts start
// the rows farther out, so they come to rest later; a count of 1 draws one frame already at rest.
constexpr std::uint16_t INTRO_SLIDE = 83, INTRO_REPLAY_LOOP1 = 149, INTRO_REPLAY_LOOP2 = 190, INTRO_SIMULATION = 1;
// The loop word of the snapshot in the replay image.
constexpr std::size_t REPLAY_IMAGE_LOOP = 0x35BC;
// A byte offset into hyper_text_frames: 56 is four times 14, the index of its last entry.
constexpr std::uint16_t HYPER_TEXT_LAST_OFFSET = 56;
constexpr std::uint32_t STOCK_TEXT_IN_HYPER = 0x0414000A;
constexpr std::uint16_t STOCK_TEXT_ROW = 200;
constexpr std::uint32_t MAX_HITS_LABEL_TEXT = 0x053D000A;
constexpr std::uint16_t CAPTION_SPRITE_LONG = 0x64C0;
constexpr std::uint16_t CAPTION_SPRITE_SIZE = 0x430, CAPTION_SPRITE_ATTR = 9;
constexpr std::uint16_t HIT10_SLIDE_FRAMES = 41;
constexpr std::uint16_t HITS_DIGIT_LONG = 0x4FC0, HITS_LABEL_LONG = 0x4EC0;
constexpr std::uint16_t HITS_DIGIT_SIZE = 0x610, HITS_LABEL_SIZE = 0x420;
constexpr std::int16_t HITS_DIGIT_STEP = 1152, HITS_RIGHT_ALIGNED_FROM = 0x1C00;
constexpr std::uint32_t HITS_STEADY_ODD = 3275, HITS_STEADY_EVEN = 3285;
constexpr std::uint16_t HITS_GROWING_FRAMES = 12, HITS_LABEL_FRAMES = 23;
constexpr std::uint32_t COMBO_GAUGE_FIRST = 3453;
constexpr std::uint16_t COMBO_GAUGE_LONG = 0x5BC0, COMBO_GAUGE_SIZE = 0x810;
constexpr std::uint16_t INTRO_ROW_LONG = 0x5DC0;

// What tells the sides' panels apart.
struct HudPanelSide {
    // The side's counters and flags are written through this const reference, so const here does
    // not make the side's state read-only.
    const ScoreSide& s;
    std::uint16_t caption_short;     // HYPER and MAXIMUM sprites
    std::uint16_t hits_short;        // the big hit counter at rest
    std::int16_t hits_slide_sign;    // +1 slides toward the low short axis, -1 the other way
    std::uint16_t hits_palette;
    std::uint16_t combo_short, combo_attr;
    std::uint16_t maximum_sprite_last;  // g_game_frame & 63 up to this shows the MAXIMUM sprite
    std::uint16_t& maximum_level;
};

const HudPanelSide panel_p1{score_side_p1, 0x0400, 0x0040, 1, 7, 0x0000, 9, 19, g_p1_maximum_level};
// The MAXIMUM sprite limit of 43 is the last of the 44 sprite codes that open g_maximum_text; a
// higher limit would draw the text entries behind them as sprites.
const HudPanelSide panel_p2{score_side_p2, 0x2800, 0x1FC0, -1, 8, 0x3400, 0x4009, 43, g_p2_maximum_level};

void text_sheet_put(std::uint16_t row, std::uint16_t column, std::uint16_t width_less_1,
                    std::uint16_t height_less_1, std::uint32_t value, std::uint16_t sheet_width) {
    const ScoringRegisters kept;
    const std::uint32_t tmp5 = reg_tmp5;
    reg_d0 = row;
    reg_d1 = column;
    // The sheet call takes the width in reg_d3 and the height in reg_d2, the reverse of this
    // function's parameter order.
    reg_d3 = width_less_1;
    reg_d2 = height_less_1;
    reg_d4 = value;
    reg_d5 = sheet_width;
    deferred_text_put_sheet();
    reg_tmp5 = tmp5;
    kept.restore();
}

// Takes a word index, so callers halve the byte offsets from mr::. The memcpy reads the record
// without assuming alignment.
std::uint16_t maximum_word(const ScoreSide& s, std::size_t word) {
    std::uint16_t value;
    std::memcpy(&value, player_maximum_record(s.index) + 2 * word, sizeof value);
    return value;
}

// The big hit counter's palette half: flash while its colour timer runs, else the base one and,
// from 100 hits, the high one over it.
void hits_palette_load(std::uint16_t hits, std::uint16_t colour_timer, std::uint16_t palette) {
    const auto half = [palette](const std::array<std::uint16_t, 32>& table) {
        reg_set_w(reg_d0, palette);
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(table.data() + 16));
        palette_bank_b_load_half();
    };
    if (colour_timer != 0) {
        half(hit_count_flash_palette);
        return;
    }
    half(hit_count_base_palette);
    // The count is BCD, so 0x100 is one hundred hits and 0x099 still keeps the base colours. This
    // load must follow the base one, since both go to the same palette half.
    if (hits >= 0x100) half(hit_count_high_palette);
}

void caption_sprite_draw(const HudPanelSide& p, std::uint32_t code) {
    score_sprite_put(CAPTION_SPRITE_LONG, p.caption_short, code, CAPTION_SPRITE_SIZE, CAPTION_SPRITE_ATTR);
}

// Picks one caption for the side. Outside a hyper it follows a 128-frame cycle: 64 frames of
// maximum hits, then 64 shared by the MAXIMUM sprite and the multiplier. At frame 90 the low six
// bits give 26, so player 1 (limit 19) shows the multiplier while player 2 (limit 43) still shows
// the sprite.
void captions_draw(const HudPanelSide& p) {
    const ScoreSide& s = p.s;
    const std::uint16_t column = hud_text_column(s);
    if (s.hyper_active != 0) {
        // Bit 0 latches the texts so that they are put once per hyper, while the caption sprite
        // has to be queued again on each frame.
        if ((s.panel_flags & 1) == 0) {
            s.panel_flags |= 1;
            hud_caption_frame_put(s);
            text_block_put(STOCK_TEXT_ROW, column, 5, 2, STOCK_TEXT_IN_HYPER);
        }
        caption_sprite_draw(p, g_hyper_text_anim_sprite);
        return;
    }
    // Cleared on each frame without a hyper, so that the next hyper puts its texts again.
    s.panel_flags &= static_cast<std::uint8_t>(~1u);
    const ScoringRegisters kept;
    reg_d0 = HUD_CAPTION_ROW;
    reg_d1 = column;
    if ((g_game_frame & 0x40) == 0 || (record_flags(s) & PLAYER_MAXIMUM_SUSPENDED) != 0 ||
        maximum_word(s, mr::value / 2) == 0) {
        reg_d6 = s.max_hits;
        hud_max_hits_text_put();
    } else if ((g_game_frame & 63) <= p.maximum_sprite_last) {
        // Overwrites the maximum hits or multiplier text, which is put at this same row and
        // column, before the sprite is drawn there.
        hud_caption_frame_put(s);
        caption_sprite_draw(p, g_maximum_text_anim_sprite);
    } else {
        // The number shown comes from the BCD counter word, whereas the test for an empty MAXIMUM
        // above reads the separate value word.
        reg_d6 = maximum_word(s, mr::counter_bcd / 2);
        reg_d5 = p.maximum_level;
        hud_multiplier_text_put();
    }
    kept.restore();
}

// Counts down and draws the big hit counter, including the frame on which the timer reaches 0. The
// animation count rises after the draw, so the stored count is the one shown first.
void hit_counter_step(const HudPanelSide& p) {
    const ScoreSide& s = p.s;
    if (s.hit10_display_timer == 0) return;
    const std::uint16_t old = s.hit10_display_timer;
    s.hit10_display_timer = static_cast<std::uint16_t>(old - 1);
    std::int32_t short_axis = p.hits_short;
    // The slide starts when the old timer value is 42, with an offset of 128, and ends at 1 with
    // 42 * 128 = 5376. Player 1 thus goes from 64 down to -5312 and player 2 from 8128 up to
    // 13504.
    if (s.hit10_display_timer <= HIT10_SLIDE_FRAMES) short_axis += p.hits_slide_sign * (old - 43) * 128;
    const ScoringRegisters kept;
    reg_d0 = s.hits_shown;
    reg_d6 = s.hit10_anim_count;
    reg_d2 = s.hit10_color_timer;
    reg_d4 = p.hits_palette;
    // A negative position wraps to 16 bits here; hud_hits_draw reads it back as signed.
    reg_d1 = static_cast<std::uint16_t>(short_axis);
    hud_hits_draw();
    kept.restore();
    ++s.hit10_anim_count;
    if (s.hit10_color_timer != 0) --s.hit10_color_timer;
}

void combo_step(const HudPanelSide& p) {
    const ScoreSide& s = p.s;
    if (s.combo_timer == 0) return;
    --s.combo_timer;
    // Expiry ends the chain: its points and first score are cleared and no gauge is drawn on this
    // frame.
    if (s.combo_timer == 0) {
        s.first_score = 0;
        s.chain_points = 0;
        return;
    }
    const ScoringRegisters kept;
    reg_d6 = s.combo_timer;
    reg_d1 = (static_cast<std::uint32_t>(COMBO_GAUGE_LONG) << 16) | p.combo_short;
    reg_d4 = p.combo_attr;
    hud_combo_gauge_draw();
    kept.restore();
}

// Drawing and timing are one step here: the hit and combo timers advance as their parts are drawn.
// A second call in a frame would run them twice as fast, and a side that takes no part has its
// timers left as they are.
void panel_body(const HudPanelSide& p) {
    const ScoreSide& s = p.s;
    if (!hud_side_takes_part(s)) return;
    hud_gauge_draw(s, 0, 0);
    if (!boss_layout()) captions_draw(p);
    hit_counter_step(p);
    combo_step(p);
}

void ship_row_body(const ScoreSide& s) {
    hud_ship_row_draw(s, static_cast<std::int16_t>(reg_w(reg_d0)), reg_hi(reg_d1), reg_w(reg_d1), reg_w(reg_d3));
}

void lives_row_body(const ScoreSide& s) {
    // The count comes in less one and signed, so 0 means one mark and a negative value means none.
    const auto marks_less_1 = static_cast<std::int16_t>(reg_w(reg_d7));
    if (marks_less_1 < 0) return;
    const auto& texts = s.index == 0 ? lives_text_p1 : lives_text_p2;
    // Bit 1 of the ship type selects the text: types 0 and 1 use the first entry, 2 and 3 the
    // second.
    const std::uint32_t value = texts[(s.ship_type >> 1) & 1];
    const auto row = reg_w(reg_d0);
    auto column = reg_w(reg_d1);
    for (std::int16_t i = 0; i <= marks_less_1; ++i) {
        text_block_put(row, column, 0, 1, value);
        // Player 1's marks run toward higher columns and player 2's toward lower ones.
        column = static_cast<std::uint16_t>(s.index == 0 ? column + 0x100 : column - 0x100);
    }
}

// The texts an ended intro leaves: lives marks, stock text, side caption and caption frame.
void intro_texts_put(const ScoreSide& s) {
    if (!hud_side_takes_part(s)) return;
    lives_put_body(s);
    hyper_count_put_body(s);
    (s.index == 0 ? hud_p1_caption_put : hud_p2_caption_put)();
    hud_caption_frame_put(s);
}

void intro_slide_frame(std::uint16_t count) {
    // Zero on the last slide frame (count 1) and 64 lower for each frame before it, modulo 65536.
    // At count 83 it is -5248, which puts player 1's row at -3968 and player 2's at 18304; they
    // come to rest at 1280 and 0x3300.
    const auto s = static_cast<std::uint16_t>(64 - 64 * count);
    if (hud_side_takes_part(score_side_p1)) {
        hud_ship_row_draw(score_side_p1, hud_marks_less_1(score_side_p1), INTRO_ROW_LONG,
                          static_cast<std::uint16_t>(1344 - 64 * count), HUD_SHIP_ROW_SIZE);
        hud_plate_draw(score_side_p1, s);
    }
    if (hud_side_takes_part(score_side_p2)) {
        hud_ship_row_draw(score_side_p2, hud_marks_less_1(score_side_p2), INTRO_ROW_LONG,
                          static_cast<std::uint16_t>(0x3300 - s), HUD_SHIP_ROW_SIZE);
        hud_plate_draw(score_side_p2, s);
    }
}

}  // namespace

void hud_caption_frame_put(const ScoreSide& s) {
    text_block_put(HUD_CAPTION_ROW, hud_text_column(s), 5, 2, HUD_CAPTION_FRAME_TEXT);
}

void hud_ship_row_draw(const ScoreSide& s, std::int16_t marks_less_1, std::uint16_t long_axis,
                       std::uint16_t short_axis, std::uint16_t size_word) {
    const bool p2 = s.index != 0;
    const auto& marks = p2 ? lives_sprites_p2 : lives_sprites_p1;
    const std::uint32_t mark = marks[(s.ship_type >> 1) & 1];
    const CoordPair at = coord_pair_make(long_axis, short_axis);
    // The first mark at the position less (512, 256), as one long; each further mark 0x200 along
    // the short half alone.
    CoordPair mark_at = coord_pair_sub(at, coord_pair_offset(512, 256));
    for (std::int16_t i = 0; i <= marks_less_1; ++i) {
        score_sprite_put(coord_pair_y(mark_at), coord_pair_x(mark_at), mark, size_word, p2 ? 1 : 0);
        // The halves are added apart so that a short axis passing zero, as it can during the intro
        // slide, does not carry into the long axis.
        mark_at = coord_pair_add_halves(mark_at, coord_pair_offset(0, p2 ? -0x200 : 0x200));
    }
    // During a hyper the ship marks stay but the stock count is left out.
    if (s.hyper_active != 0) return;
    // Caps the index into hyper_item_count_sprites, which has six entries; the side's own stock
    // value is not changed.
    const std::uint16_t stocks = std::min<std::uint16_t>(s.hyper_items, HYPER_STOCKS_MAX);
    // The stock count at the position plus (256, -256) (player 2: (256, -2816)), as one long.
    const CoordPair stock_at = coord_pair_add(at, coord_pair_offset(256, p2 ? -2816 : -256));
    score_sprite_put(coord_pair_y(stock_at), coord_pair_x(stock_at), hyper_item_count_sprites[stocks],
                     CAPTION_SPRITE_SIZE, CAPTION_SPRITE_ATTR);
}

void hud_plate_draw(const ScoreSide& s, std::uint16_t b) {
    if (!hud_side_takes_part(s)) return;
    const ScoringRegisters kept;
    reg_set_w(reg_d6, b);
    (s.index == 0 ? hud_p1_gauge_plate_draw : hud_p2_gauge_plate_draw)();
    kept.restore();
}

void hud_gauge_draw(const ScoreSide& s, std::uint16_t d6, std::uint16_t d7) {
    if (!hud_side_takes_part(s)) return;
    const ScoringRegisters kept;
    reg_d6 = d6;
    reg_d7 = d7;
    (s.index == 0 ? hud_p1_hyper_gauge_draw_at : hud_p2_hyper_gauge_draw_at)();
    kept.restore();
}

void hud_setup() {}
void hud_setup_nothing() {}

// Steps by the phase byte of its slot. It moves itself from begin to run, but the finish phase has
// to be written from outside this function. The begin call draws nothing, so the first panel frame
// comes with the next call.
void score_task() {
    switch (arcade_byte_read(reg_a5, 3)) {
    case PHASE_BEGIN:
        arcade_byte_write(reg_a5, 3, PHASE_RUN);
        g_score_task_active = 1;
        break;
    case PHASE_RUN:
        // Comes before the playback check, so pending scores are applied even on frames that draw
        // nothing.
        score_pending_apply();
        // A playback of the first stage draws nothing before its first game frame: the replay's
        // start state is not in place yet.
        if (g_replay_mode == 2 && g_stage == 0 && g_game_frame_ran == 0) break;
        hud_update();
        break;
    case PHASE_FINISH:
        g_score_task_active = 0;
        task_stop_self();
        break;
    default:
        break;
    }
}

void score_panel_intro_begin() {
    g_score_panel_intro = 1;
    // The boss bar counts its moves in the same word as the intro, so the count is left alone
    // while a boss is on stage. hud_intro ends the intro without reading it in that case.
    if (boss_on_stage()) return;
    std::uint16_t count = INTRO_SLIDE;
    if (g_replay_mode == 2 && g_stage == 0) {
        std::uint16_t recorded_loop;
        // The loop is taken from the recording and not from g_loop, because the playback's start
        // state may not be in place yet.
        std::memcpy(&recorded_loop, pc_replay + REPLAY_IMAGE_LOOP, sizeof recorded_loop);
        count = recorded_loop == 0 ? INTRO_REPLAY_LOOP1 : INTRO_REPLAY_LOOP2;
    }
    // Tested last so that a simulation overrides the playback counts as well.
    if (g_simulation_active != 0) count = INTRO_SIMULATION;
    g_boss_hp_bar_move_count = count;
}

void hud_update() {
    // Past the 44 sprite codes this picks up text entries for frames 44 to 63 of the cycle;
    // captions_draw does not use the value then, as both sides' limits lie below 44.
    g_maximum_text_anim_sprite = arcade_long_get(g_maximum_text[g_game_frame & 63]);
    // The delay word: the reload in the low byte, the countdown in the high byte.
    auto countdown = static_cast<std::int8_t>(g_hyper_text_anim_delay >> 8);
    --countdown;
    if (countdown < 0) {
        countdown = static_cast<std::int8_t>(g_hyper_text_anim_delay & 0xFF);
        // The animation runs backwards through the table: offset 56, then 52, down to 0 and round
        // to 56 again. The clamp brings a larger starting offset back to the last frame.
        const std::uint16_t offset = std::min(g_hyper_text_anim_frame, HYPER_TEXT_LAST_OFFSET);
        g_hyper_text_anim_sprite = hyper_text_frames[offset / 4];
        g_hyper_text_anim_frame = offset < 4 ? HYPER_TEXT_LAST_OFFSET : static_cast<std::uint16_t>(offset - 4);
    }
    g_hyper_text_anim_delay = static_cast<std::uint16_t>((g_hyper_text_anim_delay & 0x00FF) |
                                                         (static_cast<std::uint8_t>(countdown) << 8));
    if (g_score_panel_intro != 0) {
        hud_intro();
        return;
    }
    hud_update_playing();
}

// Both hyper steps run before the layout is chosen, so hypers go on whether the boss bar or the
// panels are shown.
void hud_update_playing() {
    hud_p1_hyper_update();
    hud_p2_hyper_update();
    // The stage clear keeps the boss layout until the fade to the next stage ends.
    if (boss_on_stage() || (D_0028E960 & STAGE_CLEAR_BOSS_LAYOUT) != 0) {
        hud_boss_bar_enter();
        return;
    }
    hud_p1_panel();
}

void hud_intro() {
    // A boss cuts the intro short: stock and lives texts are put at once, without the side
    // captions and caption frames, and the normal frame follows in the same call.
    if (boss_on_stage()) {
        for (const ScoreSide* s : {&score_side_p1, &score_side_p2}) {
            if (!hud_side_takes_part(*s)) continue;
            hyper_count_put_body(*s);
            lives_put_body(*s);
        }
        g_score_panel_intro = 0;
        hud_update_playing();
        return;
    }
    const std::uint16_t count = g_boss_hp_bar_move_count;
    if (count != 0) {
        g_boss_hp_bar_move_count = static_cast<std::uint16_t>(count - 1);
        // Draws with the count from before the decrement, so the last slide frame has count 1. The
        // call after that, at count 0, puts the texts and draws no panel; playing frames start one
        // call later.
        intro_slide_frame(count);
        return;
    }
    intro_texts_put(score_side_p1);
    intro_texts_put(score_side_p2);
    g_score_panel_intro = 0;
}

void hud_p1_panel() {
    panel_body(panel_p1);
    hud_p2_panel();
}

void hud_p2_panel() {
    panel_body(panel_p2);
    hud_boss_hits_update();
}

void hud_hits_draw() {
    const ScoringRegisters kept;
    const std::uint16_t hits = reg_w(reg_d0);
    const std::uint16_t g = reg_w(reg_d6);
    const std::uint16_t palette = reg_w(reg_d4);
    // The palette load overwrites reg_d0, which is why the hits, animation count and palette were
    // copied to locals first. reg_d1 is read only afterwards, so the load has to leave it
    // unchanged.
    hits_palette_load(hits, reg_w(reg_d2), palette);
    const std::uint32_t steady = g_frame_mod2 == 1 ? HITS_STEADY_ODD : HITS_STEADY_EVEN;
    auto short_axis = static_cast<std::int16_t>(reg_w(reg_d1));
    bool shown = false;
    for (int place = 0; place < 4; ++place) {
        const std::uint16_t digit = (hits >> (4 * (3 - place))) & 0xF;
        if (!shown && digit == 0) {
            // Leading zeros take up room only for positions above 0x1C00, which right-aligns
            // player 2's number. For 25 hits at rest, player 2's first digit moves from 8128 to
            // 10432, while player 1's stays at 64.
            if (short_axis > HITS_RIGHT_ALIGNED_FROM) short_axis = static_cast<std::int16_t>(short_axis + HITS_DIGIT_STEP);
            continue;
        }
        shown = true;
        // Each growing set lasts three frames: counts 0 to 2 use the first set and 9 to 11 the
        // fourth. From 12 on, two steady sets alternate with the frame parity.
        const std::uint32_t code = g < HITS_GROWING_FRAMES ? hud_hit_digit_sets[g / 3] + digit
                                                           : steady + hud_digit_offsets[std::min<std::uint16_t>(digit, 9)];
        score_sprite_put(HITS_DIGIT_LONG, static_cast<std::uint16_t>(short_axis), code, HITS_DIGIT_SIZE, palette);
        short_axis = static_cast<std::int16_t>(short_axis + HITS_DIGIT_STEP);
    }
    // The label starts 512 before the end of the last digit cell, so it moves with the number's
    // length and slide.
    reg_d1 = static_cast<std::uint16_t>(short_axis - 512);
    hud_hits_label_draw();
    kept.restore();
}

void hud_hits_label_draw() {
    const std::uint16_t g = reg_w(reg_d6);
    // Runs backwards through the 12 label frames, two counts to a frame: count 0 gives index 11,
    // counts 1 and 2 give 10, and 22 gives 0.
    const std::uint32_t code = g < HITS_LABEL_FRAMES ? hud_hit_label_frames[(HITS_LABEL_FRAMES - g) / 2] : HUD_HIT_LABEL_STEADY;
    score_sprite_put(HITS_LABEL_LONG, reg_w(reg_d1), code, HITS_LABEL_SIZE, reg_w(reg_d4));
}

void hud_combo_gauge_draw() {
    const std::uint16_t timer = reg_w(reg_d6);
    // Each loop has its own table, indexed by the remaining timer. Timers beyond 56 in the first
    // loop, or 90 in the second, use the table's last level.
    std::uint8_t level = 0;
    if (g_loop == 0)
        level = combo_gauge_levels_loop1[std::min<std::size_t>(timer, combo_gauge_levels_loop1.size() - 1)];
    else
        level = combo_gauge_levels_loop2[std::min<std::size_t>(timer, combo_gauge_levels_loop2.size() - 1)];
    score_sprite_put(reg_hi(reg_d1), reg_w(reg_d1), COMBO_GAUGE_FIRST + level, COMBO_GAUGE_SIZE, reg_w(reg_d4));
}

void hud_max_hits_text_put() {
    const std::uint16_t row = reg_w(reg_d0);
    const std::uint16_t hits = reg_w(reg_d6);
    auto column = reg_w(reg_d1);
    text_block_put(row, column, 5, 2, MAX_HITS_LABEL_TEXT);
    column = static_cast<std::uint16_t>(column + 512);
    bool shown = false;
    for (std::size_t place = 0; place < 4; ++place) {
        const std::uint16_t digit = (hits >> (4 * (3 - place))) & 0xF;
        if (shown || digit != 0) {
            shown = true;
            text_sheet_put(row, column, 0, 2, hit_count_digit_text[place][std::min<std::uint16_t>(digit, 9)], 10);
        }
        // The column advances for skipped zeros too, so the digits keep their places: 0x0025 puts
        // the 2 at 1024 and the 5 at 1280 past the label's column.
        column = static_cast<std::uint16_t>(column + 256);
    }
}

void hud_multiplier_text_put() {
    const std::uint16_t row = reg_w(reg_d0);
    const std::uint16_t value = reg_w(reg_d6) & 0xFF;
    const std::uint16_t level = reg_w(reg_d5);
    auto column = reg_w(reg_d1);
    // Both forms fill the same 768 columns, so the suffix position does not depend on the value.
    // For 0x25 the tens text is entry 60 + 2 and the ones text for 5 goes 512 further on; the tens
    // entry for 0 is not reached.
    if (value >= 0x10) {
        text_block_put(row, column, 1, 2, arcade_long_get(g_maximum_text[MAXIMUM_TEXT_TENS + std::min(value >> 4, 9)]));
        text_sheet_put(row, static_cast<std::uint16_t>(column + 512), 0, 2,
                       multiplier_ones_text[std::min(value & 0xF, 9)], 3);
    } else {
        text_block_put(row, column, 2, 2, arcade_long_get(g_maximum_text[MAXIMUM_TEXT_DIGITS + std::min<int>(value, 9)]));
    }
    column = static_cast<std::uint16_t>(column + 768);
    // Four levels share a suffix: 0 to 3 the first, 4 to 7 the second, and 8 upward the third.
    text_sheet_put(row, column, 2, 2, arcade_long_get(g_maximum_text[MAXIMUM_TEXT_SUFFIXES + std::min(level / 4, 2)]),
                   9);
}

void hud_p1_multiplier_frame_restore() { hud_caption_frame_put(score_side_p1); }
void hud_p2_multiplier_frame_restore() { hud_caption_frame_put(score_side_p2); }
void hud_p1_item_count_frame_restore() {
    text_block_put(STOCK_TEXT_ROW, HUD_TEXT_COLUMN_P1, 5, 2, STOCK_TEXT_IN_HYPER);
}
void hud_p2_item_count_frame_restore() {
    text_block_put(STOCK_TEXT_ROW, HUD_TEXT_COLUMN_P2, 5, 2, STOCK_TEXT_IN_HYPER);
}

void hud_p1_ship_and_hyper_count_draw() { ship_row_body(score_side_p1); }
void hud_p2_ship_and_hyper_count_draw() {
    ship_row_body(score_side_p2);
    const auto marks = static_cast<std::int16_t>(reg_w(reg_d0));
    const int past = marks < 0 ? 0 : marks + 1;
    // Leaves the short axis where one more mark would go: from 0x3300 with three marks (reg_d0 =
    // 2) it becomes 0x2C00. The long half of reg_d1 is untouched.
    reg_set_w(reg_d1, static_cast<std::uint16_t>(reg_w(reg_d1) - 256 - 0x200 * past));
}

void hud_p1_lives_row_draw() { lives_row_body(score_side_p1); }
void hud_p2_lives_row_draw() { lives_row_body(score_side_p2); }

void hud_text_sprite_draw() {
    score_sprite_put(reg_hi(reg_d1), reg_w(reg_d1), reg_d2, CAPTION_SPRITE_SIZE, CAPTION_SPRITE_ATTR);
}

void sprite_draw_with_score_entry() { sprite_draw_with_score(); }
void sprite_draw_with_score_entry_2() { sprite_draw_with_score(); }
void sprite_draw_with_score_keep_entry() { sprite_draw_with_score_keep(); }
