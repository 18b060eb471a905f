/*
 * Runs the current bomb, spread or laser, from its first frame to the afterglow that follows it.
 * bombs_update reads the flags in word 0 of the header, record 0 of g_bomb_entities, loads the
 * address registers and calls the matching update, which keeps its phase and counters in header
 * fields. A spread bomb lives in the header by itself; a laser bomb adds records 1 to 41 for the
 * beam and 42 to 44 for tip, muzzle and impact. Either ending starts the afterglow timer and calls
 * bombs_clear, and the timer then runs down while no bomb is active.
 */
#include "game/play/bombs.hpp"

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bomb_tables.hpp"
#include "game/play/collision.hpp"
#include "game/play/motion.hpp"
#include "game/play/options.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t g_bomb_entities[BOMB_PART_COUNT * BOMB_PART_BYTES / 2];
std::uint16_t g_laser_bomb_impact_frame;
// Nonzero while something stops the beam at g_laser_bomb_hit_position; laser_bomb_end resets it so
// that the next laser bomb starts unblocked.
std::uint32_t g_laser_bomb_hit_entity;
std::uint16_t g_p1_laser_bomb_active, g_p2_laser_bomb_active;
// Zero means no afterglow. A bomb's end sets it to 40, and bombs_update counts it only on calls
// that find no bomb running.
std::uint16_t g_bomb_afterglow_timer;
std::uint16_t g_bomb_afterglow_side;

namespace {

std::uint16_t word(const std::uint8_t* r, std::size_t o) { return arcade_word_read(r, o); }
std::int16_t sword(const std::uint8_t* r, std::size_t o) { return static_cast<std::int16_t>(arcade_word_read(r, o)); }
void word_set(std::uint8_t* r, std::size_t o, std::uint16_t v) { arcade_word_write(r, o, v); }
void word_or(std::uint8_t* r, std::size_t o, std::uint16_t bits) { word_set(r, o, word(r, o) | bits); }
void word_clear(std::uint8_t* r, std::size_t o, std::uint16_t bits) {
    word_set(r, o, static_cast<std::uint16_t>(word(r, o) & ~bits));
}
// Follows a packed address stored in a record or table; link_of makes such an address from a
// pointer.
std::uint8_t* linked(const void* table, std::size_t offset) {
    return static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(table, offset)));
}
std::uint32_t link_of(const void* target) { return pc_arcade_address_encode(target); }

std::uint8_t* part(std::size_t i) { return reinterpret_cast<std::uint8_t*>(g_bomb_entities) + i * BOMB_PART_BYTES; }
std::uint8_t* header() { return part(0); }
constexpr std::size_t TIP = 42, MUZZLE = 43, IMPACT = 44;

constexpr std::uint16_t BOMB_RUNS = 0x8000, BOMB_STARTED = 0x0100, BOMB_P2 = 0x0080, BOMB_B = 0x0002;
// HIDDEN belongs to the laser's part records, the other two to the header. The spread bomb uses
// the same 0x0200 bit of the header for its every-other-frame toggle in phase 3.
constexpr std::uint16_t HIDDEN = 0x0200, IMPACT_FRESH = 0x2000, TIP_RESTARTS = 0x4000;

bool type_b() { return (word(header(), 0) & BOMB_B) != 0; }
int bomber_side() { return (word(header(), 0) & BOMB_P2) ? 1 : 0; }

// Copies words of a template over a record from `at`.
void template_copy(std::uint8_t* rec, std::size_t at, const std::uint16_t* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) word_set(rec, at + 2 * i, words[i]);
}

void draw_entity(std::uint8_t* rec) {
    reg_a6 = rec;
    entity_draw_with_bombs_keep();
}

// ---- Spread bomb ----

void spread_phase_start(const std::array<std::uint16_t, SPREAD_PHASE_WORDS + 2>& t, const void* b_frames) {
    // Loads the next phase over the header. The copied range takes in the phase number at +40, the
    // list offset at +36 and the counter at +42, so this also switches the branch taken in
    // spread_bomb_update.
    std::uint8_t* const h = header();
    template_copy(h, SPREAD_PHASE_AT, t.data(), SPREAD_PHASE_WORDS);
    word_set(h, 6, t[SPREAD_PHASE_WORDS]);
    word_set(h, 8, t[SPREAD_PHASE_WORDS + 1]);
    // The template's own link serves the other type, so type B must replace it after the copy.
    if (type_b()) arcade_long_write(h, 30, link_of(b_frames));
    // Phase 3 toggles this bit before testing it; starting from clear makes its first call show a
    // frame.
    word_clear(h, 0, 0x0200);
}

void spread_bomb_end(std::uint8_t* bomber) {
    // Lowers the speed to normal if it is above it; a bomber already slower keeps that speed.
    if (arcade_byte_read(bomber, pr::speed) > arcade_byte_read(bomber, pr::normal_speed))
        arcade_byte_write(bomber, pr::speed, arcade_byte_read(bomber, pr::normal_speed));
    g_bomb_afterglow_timer = 40;
    // The side has to be read before bombs_clear, which wipes the header word it comes from.
    g_bomb_afterglow_side = static_cast<std::uint16_t>(bomber_side());
    bombs_clear();
}

void spread_phase_3(std::uint8_t* h, std::uint8_t* bomber) {
    // Works on every second call. Four codes are shown on calls 1, 3, 5 and 7, and call 9 meets
    // the end mark and finishes the bomb.
    word_set(h, 0, word(h, 0) ^ 0x0200);
    if (!(word(h, 0) & 0x0200)) return;
    const std::uint16_t o = word(h, 36);
    if (arcade_long_read(linked(h, 30), o) == 0xFFFFFFFFu) {
        spread_bomb_end(bomber);
        return;
    }
    arcade_long_write(h, 10, arcade_long_read(linked(h, 30), o));
    word_set(h, 36, static_cast<std::uint16_t>(o + 4));
    draw_entity(h);
}

void spread_phase_2(std::uint8_t* h, std::uint8_t* bomber) {
    // The position jitters by 64 either way on each call, including the odd frames on which
    // nothing is drawn.
    rng_next_bit();
    word_set(h, 4, static_cast<std::uint16_t>(word(h, 4) + ((reg_d0 & 1) ? 64 : -64)));
    if (g_game_frame & 1) return;
    const std::uint16_t o = word(h, 36);
    arcade_long_write(h, 10, arcade_long_read(linked(h, 30), o));
    draw_entity(h);
    // Offsets run from 28 down to 0, eight codes to a pass. Below 4 the list is used up, and one
    // of the passes counted at +42 is spent.
    if (o >= 4) {
        word_set(h, 36, static_cast<std::uint16_t>(o - 4));
        return;
    }
    const auto passes = static_cast<std::uint16_t>(word(h, 42) - 1);
    word_set(h, 42, passes);
    if (passes != 0) {
        word_set(h, 36, 28);
        return;
    }
    spread_phase_start(spread_bomb_phase3_template, spread_bomb_b_phase3_frames.data());
    // Runs phase 3 at once, so its first code appears in the same frame as the last one of phase
    // 2.
    spread_phase_3(h, bomber);
}

void spread_phase_1(std::uint8_t* h, std::uint8_t* bomber) {
    const std::uint8_t* r = linked(h, 30);
    // The end mark is tested before drawing, and phase 2 takes over in this same call, leaving no
    // empty frame between them.
    if (word(r, 0) == 0xFFFF) {
        spread_phase_start(spread_bomb_phase2_template, spread_bomb_b_phase2_frames.data());
        spread_phase_2(h, bomber);
        return;
    }
    // The record's (long, short) offset added to the bomb's position as one long.
    reg_d1 = coord_pair_add(coord_pair_make(word(h, 2), word(h, 4)), coord_pair_make(word(r, 0), word(r, 2)));
    reg_d2 = arcade_long_read(r, 4);
    reg_d3 = word(r, 8);
    reg_d4 = word(r, 10);
    sprite_draw_with_bombs_keep();
    // The delay word +34: the counter in its high byte, the reload in its low byte.
    auto count = static_cast<std::uint8_t>(arcade_byte_read(h, 35) - 1);
    if (count == 0) {
        count = arcade_byte_read(h, 34);
        // Twelve bytes make one record of six words; the link itself walks through the list, so no
        // separate index is kept.
        arcade_long_write(h, 30, arcade_long_read(h, 30) + 12);
    }
    arcade_byte_write(h, 35, count);
}

void spread_bomb_update() {
    std::uint8_t* const h = reg_a6;
    std::uint8_t* const bomber = reg_a5;
    // Takes the sideways scroll out of the position so that the bomb stays with the scrolling
    // scene.
    word_set(h, 4, static_cast<std::uint16_t>(word(h, 4) - g_side_scroll_step));
    if (!(word(h, 0) & BOMB_STARTED)) {
        word_or(h, 0, BOMB_STARTED);
        template_copy(h, SPREAD_PHASE1_AT, spread_bomb_phase1_template.data(), SPREAD_PHASE1_WORDS);
        // The long position is fixed, while the short one keeps what the header already held,
        // since the template starts beyond both.
        word_set(h, 2, 0x4400);
        if (type_b()) arcade_long_write(h, 30, link_of(spread_bomb_b_phase1_frames.data()));
        if (type_b()) sfx_spread_bomb_b();
        else sfx_spread_bomb_a();
        if (bomber_side() == 0) vibration_start_pad1(200, 100);
        else vibration_start_pad2(200, 100);
    }
    switch (word(h, 40)) {
        case 0: spread_phase_1(h, bomber); break;
        case 1: spread_phase_2(h, bomber); break;
        default: spread_phase_3(h, bomber); break;
    }
}

// ---- Laser bomb ----

bool script_phase() { return word(header(), 24) != 0; }
bool hidden(std::uint8_t* rec) { return (word(rec, 0) & HIDDEN) != 0; }

void frame_at(std::uint8_t* rec, std::size_t offset) {
    arcade_long_write(rec, 10, arcade_long_read(linked(rec, 30), offset));
}

// A segment laid at `along` on the ship's short axis.
void segment_place(std::uint8_t* seg, std::uint16_t along, std::uint16_t across) {
    template_copy(seg, 6, laser_bomb_segment_template.data(), laser_bomb_segment_template.size());
    word_set(seg, 0, 0x8000);
    word_set(seg, 2, along);
    word_set(seg, 4, across);
}

// Moves and draws the beam, adding at most one segment per frame. Existing segments advance 0x400
// plus the ship's own movement, which keeps them one segment length ahead of the newest.
void laser_bomb_beam_draw(std::uint8_t* ship) {
    std::uint8_t* const h = header();
    std::uint8_t* const tip = part(TIP);
    const std::uint16_t shared = word(tip, 42);
    // The tip's +42 cycles through 28 down to 0 and picks the frame list for the next new segment,
    // so neighbours in the beam animate differently.
    word_set(tip, 42, shared < 4 ? 28 : static_cast<std::uint16_t>(shared - 4));
    const bool fading = script_phase();
    const std::uint16_t base_offset = word(h, 36);
    bool placed = false;
    for (std::size_t i = 1; i <= 41; ++i) {
        std::uint8_t* const seg = part(i);
        if (word(seg, 0) == 0) {
            // Once the script phase begins no segment is added here; laser_bomb_beam_rebuild lays
            // them out instead.
            if (placed || fading) continue;
            placed = true;
            segment_place(seg, static_cast<std::uint16_t>(word(ship, pr::pos_long) + 0x600), word(ship, pr::pos_short));
            arcade_long_write(seg, 30, arcade_long_read(linked(h, 44), word(tip, 42)));
            frame_at(seg, base_offset);
            draw_entity(seg);
            continue;
        }
        // The limits are tested after half of the step. With the ship at rest a segment at 0x1600
        // is tested at 0x1800 and then stored at 0x1A00.
        const int g = word(seg, 2) + sword(ship, pr::moved_long) + 0x200;
        const bool stopped = g_laser_bomb_hit_entity != 0 && g_laser_bomb_hit_position < g;
        const bool passed_impact = fading && !hidden(part(IMPACT)) && !(word(h, 0) & TIP_RESTARTS) &&
                                   g >= word(part(IMPACT), 2);
        if (stopped || g > 0x77FF || passed_impact) {
            word_set(seg, 0, 0);
            continue;
        }
        word_set(seg, 2, static_cast<std::uint16_t>(g + 0x200));
        word_set(seg, 4, word(ship, pr::pos_short));
        if (!fading) frame_at(seg, base_offset);
        draw_entity(seg);
    }
}

// The script phase lays the beam out again from the ship with the codes of the current row.
void laser_bomb_beam_rebuild(std::uint8_t* ship) {
    std::uint8_t* const h = header();
    std::uint8_t* const tip = part(TIP);
    std::uint8_t* const impact = part(IMPACT);
    // How far to lay the beam. With a hit it goes to the full length, and the draw cuts it at the
    // hit position; otherwise it ends a little past a visible tip, or at the farthest live segment
    // while the impact still shows.
    int end = 0x7800;
    if (g_laser_bomb_hit_entity == 0) {
        if (hidden(impact)) {
            if (!hidden(tip)) end = word(tip, 2) + 0x800;
        } else {
            end = 0;
            for (std::size_t i = 1; i <= 41; ++i)
                if (word(part(i), 0) != 0 && word(part(i), 2) > end) end = word(part(i), 2);
        }
    }
    const std::uint8_t* row = linked(h, 44);
    // The draw adds the ship's movement again, so it is taken off here. A ship at 0x1000 that
    // moved 0x40 gets its first segment at 0x15C0, and the draw brings it to 0x1A00.
    int along = word(ship, pr::pos_long) + 0x600 - sword(ship, pr::moved_long);
    std::uint16_t offset = 28;
    std::size_t i = 1;
    for (; i <= 41 && along < end; ++i, along += 0x400) {
        segment_place(part(i), static_cast<std::uint16_t>(along), word(ship, pr::pos_short));
        arcade_long_write(part(i), 10, arcade_long_read(row, offset));
        // A row holds eight codes, read from the last to the first, so the ninth segment repeats
        // the first one's code.
        offset = offset < 4 ? 28 : static_cast<std::uint16_t>(offset - 4);
    }
    for (; i <= 41; ++i) word_set(part(i), 0, 0);
}

void laser_bomb_tip_update(std::uint8_t* ship) {
    std::uint8_t* const tip = part(TIP);
    // A nonzero +40 means that the tip has left the screen; laser_bomb_impact_update clears it
    // when the tip restarts.
    if (word(tip, 40) != 0) return;
    // While the beam is blocked the tip is hidden and its position stands still, since the restart
    // gives it a new one.
    if (g_laser_bomb_hit_entity != 0 ||
        (word(part(IMPACT), 40) != 0 && !(word(header(), 0) & TIP_RESTARTS))) {
        word_or(tip, 0, HIDDEN);
        return;
    }
    word_clear(tip, 0, HIDDEN);
    const int along = word(tip, 2) + sword(ship, pr::moved_long) + 0x400;
    word_set(tip, 2, static_cast<std::uint16_t>(along));
    if (along > 0x7DFF) {
        word_set(tip, 40, 1);
        word_or(tip, 0, HIDDEN);
    }
}

void impact_show(std::uint8_t* impact) {
    word_clear(impact, 0, HIDDEN);
    word_set(impact, 40, 1);
    word_clear(header(), 0, TIP_RESTARTS);
}

void laser_bomb_impact_update() {
    std::uint8_t* const h = header();
    std::uint8_t* const impact = part(IMPACT);
    // While the hit lasts the impact follows it. The first update without a hit still shows the
    // impact, which bridges a one-frame gap between targets; the second hides it and sends the tip
    // on.
    if (g_laser_bomb_hit_entity != 0) {
        word_clear(h, 0, IMPACT_FRESH);
        word_set(impact, 2, g_laser_bomb_hit_position);
        impact_show(impact);
        return;
    }
    if (word(impact, 40) == 0) return;
    if (!(word(h, 0) & IMPACT_FRESH)) {
        word_or(h, 0, IMPACT_FRESH);
        impact_show(impact);
        return;
    }
    word_or(impact, 0, HIDDEN);
    word_set(impact, 40, 0);
    std::uint8_t* const tip = part(TIP);
    // An impact at 0x3000 restarts the tip at 0x3400, or at 0x2C00 in the script phase. The tip
    // was updated earlier in this frame, so it reappears on the next.
    word_set(tip, 2, static_cast<std::uint16_t>(word(impact, 2) + (script_phase() ? -0x400 : 0x400)));
    word_set(tip, 40, 0);
    word_or(h, 0, TIP_RESTARTS);
}

void laser_bomb_end(std::uint8_t* ship) {
    // Kept in a local because bombs_clear erases the flag that tells the side.
    const int side = bomber_side();
    g_bomb_afterglow_timer = 40;
    g_bomb_afterglow_side = static_cast<std::uint16_t>(side);
    if (side == 0) p1_laser_stop();
    else p2_laser_stop();
    (side == 0 ? g_p1_laser_bomb_active : g_p2_laser_bomb_active) = 0;
    word_clear(ship, pr::flags, PLAYER_BOMBER | PLAYER_RECOIL);
    g_laser_bomb_hit_entity = 0;
    bombs_clear();
}

void laser_bomb_first_update(std::uint8_t* ship) {
    std::uint8_t* const h = header();
    word_or(h, 0, BOMB_STARTED);
    template_copy(h, LASER_BOMB_BASE_AT, laser_bomb_template.data(), LASER_BOMB_BASE_WORDS);
    word_set(h, 6, static_cast<std::uint16_t>(laser_bomb_sprite_offsets[0]));
    word_set(h, 8, static_cast<std::uint16_t>(laser_bomb_sprite_offsets[1]));
    for (std::size_t p = 0; p < 3; ++p) {
        std::uint8_t* const rec = part(TIP + p);
        template_copy(rec, LASER_BOMB_PART_AT,
                      laser_bomb_template.data() + LASER_BOMB_BASE_WORDS + p * LASER_BOMB_PART_WORDS,
                      LASER_BOMB_PART_WORDS);
        word_set(rec, 0, 0x8000);
        word_set(rec, 6, static_cast<std::uint16_t>(laser_bomb_sprite_offsets[2 + p]));
    }
    // The impact starts hidden, 0x8200 being the active bit plus HIDDEN, and appears with the
    // first hit.
    word_set(part(IMPACT), 0, 0x8200);
    if (type_b()) {
        const LaserBombFrames& b = laser_bomb_b_frames;
        arcade_long_write(h, 30, link_of(b.base.data()));
        arcade_long_write(h, 40, link_of(laser_bomb_b_beam_table.data()));
        arcade_long_write(h, 44, link_of(laser_bomb_b_beam_frames.data()));
        arcade_long_write(part(TIP), 30, link_of(b.tip.data()));
        arcade_long_write(part(MUZZLE), 30, link_of(b.muzzle.data()));
        arcade_long_write(part(IMPACT), 30, link_of(b.impact.data()));
    }
    // The tip update later in this same call adds 0x400 and the ship's movement, so the tip first
    // shows ahead of the ship.
    word_set(part(TIP), 2, static_cast<std::uint16_t>(word(ship, pr::pos_long) - 0x200));
    if (type_b()) sfx_laser_bomb_b();
    else sfx_laser_bomb_a();
    if (bomber_side() == 0) vibration_start_pad1(200, 120);
    else vibration_start_pad2(200, 120);
}

// Each call ties the parts to the ship, picks their sprite codes, then updates beam, tip and
// impact before drawing, because the draws depend on the HIDDEN bits those updates set. The timed
// phase loops its frames until +26 runs out; the script phase then plays one record per call.
void laser_bomb_update() {
    std::uint8_t* const h = reg_a6;
    std::uint8_t* const ship = reg_a5;
    if (!(word(h, 0) & BOMB_STARTED)) laser_bomb_first_update(ship);
    std::uint8_t* const tip = part(TIP);
    std::uint8_t* const muzzle = part(MUZZLE);
    std::uint8_t* const impact = part(IMPACT);
    word_set(h, 2, word(ship, pr::pos_long));
    word_set(h, 4, word(ship, pr::pos_short));
    word_set(tip, 4, word(ship, pr::pos_short));
    word_set(impact, 4, word(ship, pr::pos_short));
    word_set(muzzle, 2, word(ship, pr::pos_long));
    word_set(muzzle, 4, word(ship, pr::pos_short));
    const std::uint16_t o = word(h, 36);
    // Steps down through the frame lists and reloads from +38 at the end.
    word_set(h, 36, o < 4 ? word(h, 38) : static_cast<std::uint16_t>(o - 4));

    bool script = script_phase();
    if (!script) {
        const std::uint16_t at = word(h, 36);
        for (std::uint8_t* rec : {h, tip, muzzle, impact}) frame_at(rec, at);
        const auto count = static_cast<std::uint16_t>(word(h, 26) - 1);
        word_set(h, 26, count);
        if (count == 0) {
            word_set(h, 24, 1);
            script = true;
        }
    }
    if (script) {
        const std::uint8_t* r = linked(h, 40);
        if (arcade_long_read(r, 0) == 0xFFFFFFFFu) {
            laser_bomb_end(ship);
            return;
        }
        std::uint8_t* const parts[4] = {h, tip, muzzle, impact};
        for (std::size_t p = 0; p < 4; ++p) arcade_long_write(parts[p], 10, arcade_long_read(r, 4 * p));
        // The header's +44 changes from the beam frame table to a beam row. That is possible
        // because new segments, which need the table, are not added in the script phase.
        arcade_long_write(h, 44, arcade_long_read(r, 16));
        arcade_long_write(h, 40, arcade_long_read(h, 40) + 20);
        laser_bomb_beam_rebuild(ship);
    }
    laser_bomb_beam_draw(ship);
    laser_bomb_tip_update(ship);
    laser_bomb_impact_update();
    draw_entity(h);
    if (!hidden(tip)) draw_entity(tip);
    draw_entity(muzzle);
    if (!hidden(impact)) {
        draw_entity(impact);
        reg_d0 = 2;
        reg_a6 = impact;
        sparks_spawn_for_bomb();
    }
    // draw_entity leaves A6 on the last record drawn, so the header is put back for the caller.
    reg_a6 = h;
}

void afterglow_end() {
    std::uint8_t* const bomber = player_record(g_bomb_afterglow_side == 0 ? 0 : 1);
    std::uint8_t* const other = player_record(g_bomb_afterglow_side == 0 ? 1 : 0);
    // With the ivory crown active, a bomber's value other than 255 is left to stand; in the other
    // cases it is cleared along with the other player's.
    if (!ivory_crown_active() || arcade_byte_read(bomber, pr::invincible) == 255)
        arcade_byte_write(bomber, pr::invincible, 0);
    arcade_byte_write(other, pr::invincible, 0);
    if constexpr (edition::ember) reg_d0 = 0;
}

}  // namespace

void bombs_update() {
    std::uint8_t* const h = header();
    const std::uint16_t w0 = word(h, 0);
    if (w0 & BOMB_RUNS) {
        std::uint8_t* const kept_a5 = reg_a5;
        const int side = (w0 & BOMB_P2) ? 1 : 0;
        reg_a6 = h;
        reg_a4 = reinterpret_cast<std::uint8_t*>(side == 0 ? g_p1_options : g_p2_options);
        reg_a5 = player_record(side);
        reg_d0 = w0 & 7;
        // Bit 0 selects the laser and bit 1 the type, so it is masked out of the test. A header
        // with bit 2 set runs neither update.
        if ((w0 & 5) == 1) laser_bomb_update();
        else if ((w0 & 5) == 0) spread_bomb_update();
        // A5 is the one register restored; A4, A6 and D0 are left changed.
        reg_a5 = kept_a5;
        return;
    }
    if (g_bomb_afterglow_timer != 0 && --g_bomb_afterglow_timer == 0) afterglow_end();
}

// Ends any bomb for both sides, resetting a chain whose side has its combo-at-bomb value set.
// Clearing word 0 is enough to free a record; its other fields stay until the next start
// overwrites them.
void bombs_clear() {
    if (g_p1_combo_at_bomb) p1_chain_reset();
    if (g_p2_combo_at_bomb) p2_chain_reset();
    g_p1_laser_bomb_active = g_p2_laser_bomb_active = 0;
    for (int side = 0; side < 2; ++side) word_clear(player_record(side), pr::flags, PLAYER_BOMBER);
    for (std::size_t i = 0; i < BOMB_PART_COUNT; ++i) word_set(part(i), 0, 0);
}
