// The boss bar layout of the HUD: while a boss is on stage the side panels slide away, the boss
// bar slides in and its HP bar grows to full length, then shows the boss's remaining HP in whole
// units, with the ship and stock rows moved to the bar; after the boss the bar slides out and
// the panels come back once the boss bonus tally has ended.
#include <cstdint>

#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/hud_local.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"

namespace {

// Bits of both state bytes: the three set-up frames, then the moves.
constexpr std::uint8_t SET_UP_FIRST = 0x02, SET_UP_SECOND = 0x04, SET_UP_DONE = 0x01;
constexpr std::uint8_t BAR_MOVES = 0x08;     // entering: the bar slides in; leaving: panels slide back
constexpr std::uint8_t BAR_IN_PLACE = 0x10;  // entering only
constexpr std::uint8_t BAR_DONE = 0x80;      // entering: the HP bar is full; leaving: panels back
// The plates move 128 per step going out and 64 coming back. The last step out is drawn at count
// 18, (18 - 50) * 128 = -4096, and the first step back at count 64, -64 * 64 = -4096, so both
// slides meet at the same place.
constexpr std::uint16_t SLIDE_AWAY_COUNT = 50, SLIDE_AWAY_END = 17, BAR_IN_COUNT = 56;
constexpr std::uint16_t BAR_OUT_COUNT = 56, PANELS_BACK_COUNT = 65;
constexpr std::uint16_t ENTER_MOVE = 8, LEAVE_MOVE_X = 16, LEAVE_MOVE_Y = 8;
constexpr std::int16_t ROWS_SETTLE_ENTERING = 12, ROWS_SETTLE_LEAVING = 16;
// Counts below zero are a pause before the HP bar appears.
constexpr std::int16_t HP_GROW_START = -30, HP_GROW_LAST = 110;
constexpr std::uint32_t BAR_FRAME_SPRITE = 3234, HP_BAR_SPRITE = 3233;
constexpr std::uint16_t BAR_FRAME_SIZE = 0x2E0, BAR_ATTR = 9, BAR_ATTR_LOW_HP = 25;
constexpr std::uint16_t BAR_IN_LONG = 0x6780, BAR_OUT_LONG = 0x75C0, HP_BAR_LONG = 0x67C0, HP_BAR_SHORT = 0x01C0;
constexpr std::uint16_t HP_GROW_SIZE = 516, HP_BAR_SIZE = 512;
constexpr std::uint32_t BAR_FRAME_TEXT = 0x03B6000A;
constexpr std::uint16_t BAR_TEXT_ROW = 212;
constexpr std::uint16_t GAUGE_ON_BAR = 0xF000, GAUGE_ON_BAR_LONG = 3584;
constexpr std::int32_t LOW_HP = 28600;
// Byte 1 bit 0 of g_boss_near_death: the low-HP voice has played.
constexpr std::uint16_t NEAR_DEATH_VOICE_PLAYED = 0x0100;
// These two numbers have to agree with PALETTE_COUNTING and PALETTE_FALLING in boss_bonus.cpp,
// which the hit counter is drawn with.
constexpr std::uint16_t HIT_COUNTER_FLASH_PALETTE = 7, HIT_COUNTER_BASE_PALETTE = 8;
constexpr std::uint16_t FINAL_STAGE = 4;

// The shared count is stored unsigned but must be read signed, because the HP bar's growth starts
// at -30.
std::int16_t move_count() { return static_cast<std::int16_t>(g_boss_hp_bar_move_count); }
void move_count_set(int value) { g_boss_hp_bar_move_count = static_cast<std::uint16_t>(value); }

// One set-up frame: the next of the three set-up bits. True on the third.
bool set_up_step(std::uint8_t& flags) {
    // The bits are set one per call, with SET_UP_DONE last, since the callers stay in their set-up
    // branch until they see that bit.
    if ((flags & SET_UP_FIRST) == 0) {
        flags |= SET_UP_FIRST;
        return false;
    }
    if ((flags & SET_UP_SECOND) == 0) {
        flags |= SET_UP_SECOND;
        return false;
    }
    flags |= SET_UP_DONE;
    return true;
}

void gauges_draw(std::uint16_t d7) {
    hud_gauge_draw(score_side_p1, GAUGE_ON_BAR, d7);
    hud_gauge_draw(score_side_p2, GAUGE_ON_BAR, d7);
}

void plates_draw(std::uint16_t b) {
    hud_plate_draw(score_side_p1, b);
    hud_plate_draw(score_side_p2, b);
}

void palette_load(std::uint16_t palette, const std::uint16_t* colours) {
    const RegisterImage kept;
    // sprite_palette_load takes its arguments in reg_d0 and reg_a0, so the registers are saved
    // here and put back for the caller.
    reg_d0 = palette;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(colours));
    sprite_palette_load();
    kept.restore();
}

void bar_texts_put(const ScoreSide& s) {
    if (!hud_side_takes_part(s)) return;
    lives_put_body(s);
    hyper_count_put_body(s);
}

void panels_slide_away() {
    // The offset uses the count before the decrement, so the first step is drawn at 0.
    plates_draw(static_cast<std::uint16_t>((move_count() - SLIDE_AWAY_COUNT) * 128));
    hud_lives_draw_boss_entering();
    move_count_set(move_count() - 1);
    if (move_count() == SLIDE_AWAY_END) {
        move_count_set(BAR_IN_COUNT);
        g_boss_bar_flags |= BAR_MOVES;
    }
}

void bar_slide_in() {
    const std::int16_t c = move_count();
    // The decrement comes before the row drawing, which compares the new count with
    // ROWS_SETTLE_ENTERING. With c = 56 the frame sprite is at 0x7580, with c = 1 at 0x67C0; c = 0
    // is the closing step.
    move_count_set(c - 1);
    if (c != 0) {
        score_sprite_put(static_cast<std::uint16_t>(BAR_IN_LONG + 64 * c), 0, BAR_FRAME_SPRITE, BAR_FRAME_SIZE, BAR_ATTR);
        gauges_draw(static_cast<std::uint16_t>(GAUGE_ON_BAR_LONG - 64 * (c - 1)));
        hud_lives_draw_boss_entering();
        return;
    }
    // The bit is set before the row call because that call then also writes the lives and hyper
    // count texts. The growing and full-bar states do not call it again, so this is where the
    // texts get onto the bar.
    g_boss_bar_flags |= BAR_IN_PLACE;
    hud_lives_draw_boss_entering();
    move_count_set(HP_GROW_START);
    // From here on the bar frame is a text block that stays until it is cleared, in place of the
    // sprite put again on each sliding frame.
    text_block_put(BAR_TEXT_ROW, 0, 27, 1, BAR_FRAME_TEXT);
    gauges_draw(GAUGE_ON_BAR_LONG);
}

bool laser_bomb_running() { return bomb_active() && (bomb_header() & 1) != 0; }

// The HP bar in whole units of the boss's HP; nothing while no boss HP or unit is set.
void hp_bar_draw() {
    if (g_boss_hp == nullptr || g_boss_hp_unit == 0) return;
    const auto hp = static_cast<std::int32_t>(arcade_long_read(g_boss_hp, 0));
    if (hp < 0) return;
    std::uint16_t attribute = BAR_ATTR;
    if (hp <= LOW_HP && !(g_stage == FINAL_STAGE && g_loop != 0)) {
        attribute = BAR_ATTR_LOW_HP;
        // While a laser bomb runs the voice is put off, not dropped: the bit stays clear and the
        // first low-HP frame after the bomb plays it. The bit also makes g_boss_near_death
        // nonzero, which p1_laser_bomb_boss_hit tests.
        if (!laser_bomb_running() && (g_boss_near_death & NEAR_DEATH_VOICE_PLAYED) == 0) {
            g_boss_near_death |= NEAR_DEATH_VOICE_PLAYED;
            voice_hyper();
        }
    }
    // The division drops the remainder: with a unit of 100, 250 HP gives 2 units and size 514,
    // while 99 HP gives 0 and no bar although the boss still has HP.
    const std::uint32_t units = static_cast<std::uint32_t>(hp) / g_boss_hp_unit;
    if (units == 0) return;
    score_sprite_put(HP_BAR_LONG, HP_BAR_SHORT, HP_BAR_SPRITE, static_cast<std::uint16_t>(HP_BAR_SIZE + units),
                     attribute);
}

void hp_bar_grow() {
    gauges_draw(GAUGE_ON_BAR_LONG);
    const std::int16_t before = move_count();
    move_count_set(before + 1);
    if (before == HP_GROW_LAST) {
        g_boss_bar_flags |= BAR_DONE;
        hp_bar_draw();
        return;
    }
    // The first bar drawn has before = -1 and size 514; it then grows by 2 per frame to 734 at
    // before = 109. The next call sets BAR_DONE and switches to the real HP.
    if (move_count() < 0) return;
    score_sprite_put(HP_BAR_LONG, 0, HP_BAR_SPRITE, static_cast<std::uint16_t>(HP_GROW_SIZE + 2 * before), BAR_ATTR);
}

void bar_slide_out() {
    hud_lives_draw_boss_leaving();
    const std::int16_t count = move_count();
    // Count 56 gives 0x67C0, where the sliding sprite stopped on its way in, and count 1 gives
    // 0x7580, where it had started.
    score_sprite_put(static_cast<std::uint16_t>(BAR_OUT_LONG - 64 * count), 0, BAR_FRAME_SPRITE, BAR_FRAME_SIZE,
                     BAR_ATTR);
    gauges_draw(static_cast<std::uint16_t>(64 * count));
    move_count_set(count - 1);
    if (move_count() == 0) {
        move_count_set(PANELS_BACK_COUNT);
        g_boss_hp_bar_flags |= BAR_MOVES;
    }
}

void panels_slide_back() {
    // The tally ends by setting the hit counter to 0, and that alone finishes this state. The
    // count waits at 0 if the tally takes longer, and a slide still under way is cut short.
    if (g_boss_hits != 0) {
        if (move_count() > 0) move_count_set(move_count() - 1);
        plates_draw(static_cast<std::uint16_t>(-64 * move_count()));
        hud_lives_draw_boss_leaving();
        return;
    }
    // The bit must precede the row call, which then writes the side texts at their panel places;
    // from the next frame hud_boss_bar_leave goes to the normal panel.
    g_boss_hp_bar_flags |= BAR_DONE;
    g_p1_hit10_display_timer = 0;
    g_p2_hit10_display_timer = 0;
    hud_lives_draw_boss_leaving();
    for (const ScoreSide* s : {&score_side_p1, &score_side_p2}) {
        if (!hud_side_takes_part(*s)) continue;
        (s->index == 0 ? hud_p1_caption_put : hud_p2_caption_put)();
        hud_caption_frame_put(*s);
    }
}

void rows_draw(std::uint16_t long_axis, std::uint16_t short_p1, std::uint16_t short_p2) {
    for (const ScoreSide* s : {&score_side_p1, &score_side_p2}) {
        if (!hud_side_takes_part(*s)) continue;
        hud_ship_row_draw(*s, hud_marks_less_1(*s), long_axis, s->index == 0 ? short_p1 : short_p2,
                          HUD_SHIP_ROW_SIZE);
    }
}

}  // namespace

void hud_boss_bar_enter() {
    // Leaving can take over at any stage of entering, since it keeps its progress in a state byte
    // of its own.
    if (boss_present_b1() & 0x08) {
        hud_boss_bar_leave();
        return;
    }
    std::uint8_t& flags = g_boss_bar_flags;
    if ((flags & SET_UP_DONE) == 0) {
        // The count and row moves are reset on each of the three set-up frames, so the slide
        // starts to advance from the third.
        move_count_set(SLIDE_AWAY_COUNT);
        g_lives_display_move_x = ENTER_MOVE;
        g_lives_display_move_y = ENTER_MOVE;
        if (set_up_step(flags)) {
            hud_p1_caption_clear();
            hud_p2_caption_clear();
            palette_load(HIT_COUNTER_FLASH_PALETTE, hit_count_flash_palette.data());
            palette_load(HIT_COUNTER_BASE_PALETTE, hit_count_base_palette.data());
        }
        // The state bits accumulate, so the tests below run from the latest stage to the earliest;
        // in another order BAR_MOVES would hide the later states.
        panels_slide_away();
    } else if (flags & BAR_DONE) {
        gauges_draw(GAUGE_ON_BAR_LONG);
        hp_bar_draw();
    } else if (flags & BAR_IN_PLACE) {
        hp_bar_grow();
    } else if (flags & BAR_MOVES) {
        bar_slide_in();
    } else {
        panels_slide_away();
    }
    hud_boss_hits_update();
}

void hud_boss_bar_leave() {
    std::uint8_t& flags = g_boss_hp_bar_flags;
    if (flags & BAR_DONE) {
        hud_p1_panel();
        return;
    }
    if ((flags & SET_UP_DONE) == 0) {
        // The text block is cleared on the third set-up frame, while the sprite is already drawn
        // from the first, so the bar does not vanish in between.
        if (set_up_step(flags)) text_block_clear(BAR_TEXT_ROW, 0, 27, 6);
        g_lives_display_move_x = LEAVE_MOVE_X;
        g_lives_display_move_y = LEAVE_MOVE_Y;
        move_count_set(BAR_OUT_COUNT);
        bar_slide_out();
    } else if (flags & BAR_MOVES) {
        panels_slide_back();
    } else {
        bar_slide_out();
    }
    hud_boss_hits_update();
}

void hud_lives_draw_boss_entering() {
    const auto mx = g_lives_display_move_x, my = g_lives_display_move_y;
    // As the moves run from 8 to 0, player 1's row goes from 1280 to 256 and player 2's from
    // 0x3300 to 0x3700 on the short axis. The moves were copied first, so this frame shows the
    // values before the decrements below.
    rows_draw(static_cast<std::uint16_t>(0x5F80 - 64 * my), static_cast<std::uint16_t>(128 * mx + 256),
              static_cast<std::uint16_t>(0x3700 - 128 * mx));
    // The short-axis move runs at once, but the long-axis one waits for the last steps of the
    // bar's slide.
    if ((g_boss_bar_flags & BAR_MOVES) && move_count() <= ROWS_SETTLE_ENTERING && g_lives_display_move_y > 0)
        --g_lives_display_move_y;
    if (g_boss_bar_flags & BAR_IN_PLACE) {
        bar_texts_put(score_side_p1);
        bar_texts_put(score_side_p2);
    }
    if (g_lives_display_move_x > 0) --g_lives_display_move_x;
}

void hud_lives_draw_boss_leaving() {
    const auto mx = g_lives_display_move_x, my = g_lives_display_move_y;
    rows_draw(static_cast<std::uint16_t>(0x5DC0 + 64 * my), static_cast<std::uint16_t>(1280 - 64 * mx),
              static_cast<std::uint16_t>(0x3300 + 64 * mx));
    // Here the roles are swapped: the long axis moves at once and the short axis waits for the
    // last 16 counts of the panels' return, one step per count from 16 to 1.
    if ((g_boss_hp_bar_flags & BAR_MOVES) && move_count() <= ROWS_SETTLE_LEAVING && g_lives_display_move_x > 0)
        --g_lives_display_move_x;
    if (g_boss_hp_bar_flags & BAR_DONE) {
        bar_texts_put(score_side_p1);
        bar_texts_put(score_side_p2);
    }
    if (g_lives_display_move_y > 0) --g_lives_display_move_y;
}
