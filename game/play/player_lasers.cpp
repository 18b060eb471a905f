/*
 * Runs the laser beam of each side as parts in slots (segments, front, muzzle, ship glow, option
 * glow) tied together by a beam header and an impact record. The muzzle's script starts a beam by
 * filling the header and both glows; laser_beam_control then lengthens it and feeds in segments,
 * while player_lasers_update moves and draws the parts by kind. Segments and front mark the header
 * on passing the far edge, and a struck header stops the beam and brings up the impact. Arguments
 * travel in the shared reg_ globals, so a caller must load these first.
 */
#include "game/play/player_lasers.hpp"

#include <algorithm>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bombs.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/motion.hpp"
#include "game/play/options.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

// The part slots of each side. Segments take the first free slot from 0 up, while the front and
// the two glows are written to fixed slots over whatever was there.
std::uint16_t g_p1_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
std::uint16_t g_p2_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
std::uint16_t g_p1_laser_segments[LASER_HEADER_BYTES / 2], g_p2_laser_segments[LASER_HEADER_BYTES / 2];
std::uint16_t D_0029D730[LASER_IMPACT_BYTES / 2], D_0029D710[LASER_IMPACT_BYTES / 2];
// The line where the side's beam last stopped, copied from the header by laser_beam_control. While
// an impact lasts, segments at or past it are freed.
std::uint16_t g_p1_laser_stop_y, g_p2_laser_stop_y;
// Parts in use on the sides in play, counted afresh by player_lasers_update. A part that frees
// itself during that pass is still counted.
std::uint16_t g_player_laser_count;

namespace {

std::uint16_t W(const void* p, std::size_t o) { return arcade_word_read(p, o); }
// Keeps the low 16 bits of the value, so the position sums below wrap at 0x10000.
void W_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_word_write(p, o, static_cast<std::uint16_t>(v)); }
std::uint32_t L(const void* p, std::size_t o) { return arcade_long_read(p, o); }
// Follows a link stored in a record or table as a 32-bit arcade address, giving a host pointer.
const std::uint8_t* link_at(const void* p, std::size_t o) {
    return static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(p, o)));
}
std::uint8_t* bytes(std::uint16_t* words) { return reinterpret_cast<std::uint8_t*>(words); }

// One side's laser areas. Side 0 is player 1.
struct LaserSide {
    int side;
    std::uint8_t* record;
    std::uint8_t* options;
    std::uint8_t* parts;
    std::uint8_t* header;
    std::uint8_t* impact;
    // These three are references to the side's globals: a LaserSide can be built anew at each use,
    // and writing s.stop changes the global itself.
    std::uint16_t& stop;
    std::uint16_t& laser_bomb;
    std::uint16_t& hyper_active;
    const std::array<Routine, LASER_PART_KINDS>& routines;
    Routine start_a, start_b, start_hyper;

    // The value of a part's side word (+26): non-zero for player 1.
    std::uint16_t side_word() const { return side == 0 ? 1 : 0; }
    // g_frame_mod2 on which the side's lasers are drawn when both sides play.
    std::uint16_t parity() const { return static_cast<std::uint16_t>(side); }
    std::uint8_t* part(std::size_t slot) const { return parts + slot * LASER_PART_BYTES; }
};

LaserSide laser_side(int side) {
    if (side == 0)
        return {0, bytes(g_player1), bytes(g_p1_options), bytes(g_p1_laser_entities), bytes(g_p1_laser_segments),
                bytes(D_0029D730), g_p1_laser_stop_y, g_p1_laser_bomb_active, g_p1_hyper_active,
                p1_laser_part_routines, sfx_p1_laser_a_start, sfx_p1_laser_b_start, sfx_p1_laser_hyper_start};
    return {1, bytes(g_player2), bytes(g_p2_options), bytes(g_p2_laser_entities), bytes(g_p2_laser_segments),
            bytes(D_0029D710), g_p2_laser_stop_y, g_p2_laser_bomb_active, g_p2_hyper_active,
            p2_laser_part_routines, sfx_p2_laser_a_start, sfx_p2_laser_b_start, sfx_p2_laser_hyper_start};
}
// The side of a part, by its side word.
LaserSide side_of_part(const std::uint8_t* part) { return laser_side(W(part, lp::side) != 0 ? 0 : 1); }

// Ship type 0 or 2; any non-zero type takes the rows of type 2.
std::uint16_t ship_type(const std::uint8_t* record) { return W(record, pr::ship_type) != 0 ? 2 : 0; }
// The power style as a table row: a style outside 2, 4, 6 (a stored record) counts as the
// nearest, as the ship's own tables take it.
std::uint16_t power_style(const std::uint8_t* record) {
    // The clamp comes first, then the low bit is dropped: 0 gives 2, 5 gives 4 and 9 gives 6. The
    // damage index relies on this, as it subtracts 2 from the style.
    return static_cast<std::uint16_t>(std::clamp<int>(W(record, pr::power_style), 2, 6) & ~1);
}
std::uint16_t laser_power(const std::uint8_t* record) { return W(record, pr::laser_power); }
bool in_hyper(const std::uint8_t* record) { return (W(record, pr::flags) & PLAYER_HYPER) != 0; }
std::uint8_t shot_palette(const std::uint8_t* record) { return arcade_byte_read(record, pr::shot_palette); }
// Packs two neighbouring words into one value, the first in the high half: 0x1200 and 0x0340 give
// 0x12000340.
std::uint32_t coord_pair(const std::uint8_t* p, std::size_t o) {
    return static_cast<std::uint32_t>(W(p, o)) << 16 | W(p, o + 2);
}
void coord_pair_set(std::uint8_t* p, std::size_t o, std::uint32_t pair) {
    W_set(p, o, pair >> 16);
    W_set(p, o + 2, pair);
}

// The drawing rule of the laser parts and the impact: nothing while the side's laser bomb runs;
// with both sides in play, player 1's on even frames and player 2's on odd frames.
bool laser_frame_of(const LaserSide& s) { return g_two_player_game != 0 || g_frame_mod2 == s.parity(); }
void part_draw(const LaserSide& s) {
    if (s.laser_bomb != 0 || !laser_frame_of(s)) return;
    entity_draw_with_player_lasers_keep();
}

// Templates of a laser kind, chosen as the muzzle's option code chose them: hyper, strong (power
// styles with bit 2) or kinds a and b by ship type; then by laser power.
const std::uint8_t* laser_template(const std::uint8_t* record, const std::uint16_t* by_type,
                                   const std::uint16_t* strong_by_type, const std::uint16_t* hyper) {
    // Hyper is tested first, so it overrides both the power style and the ship type. Styles 4 and
    // 6 both have bit 2 set and count as strong.
    const std::uint8_t* table;
    if (in_hyper(record))
        table = reinterpret_cast<const std::uint8_t*>(hyper);
    else if ((power_style(record) & 4) != 0)
        table = link_at(strong_by_type, ship_type(record) * 2u);
    else
        table = link_at(by_type, ship_type(record) * 2u);
    // Laser power counts in twos, so doubling it steps through four-byte links: power 6 gives
    // offset 12, the fourth link.
    return link_at(table, laser_power(record) * 2u);
}
const std::uint8_t* segment_template(const std::uint8_t* record) {
    if (in_hyper(record)) return link_at(option_hyper_sprites_a.data(), laser_power(record) * 2u);
    // Strong segments share one list for both ship types, unlike strong fronts, which
    // laser_template also splits by type.
    if ((power_style(record) & 4) != 0) return link_at(option_strong_sprites_a.data(), laser_power(record) * 2u);
    return link_at(link_at(option_sprites_a_tables.data(), ship_type(record) * 2u), laser_power(record) * 2u);
}
const std::uint8_t* front_template(const std::uint8_t* record) {
    return laser_template(record, option_sprites_b_tables.data(), option_strong_sprites_b_tables.data(),
                          option_hyper_sprites_b.data());
}

// The Ivory Crown edition's extra laser damage out of hyper.
std::uint16_t ivory_crown_damage_bonus(const std::uint8_t* record) {
    // In hyper, or with the edition off, the table damage stands. Otherwise style 2 gains 2 on
    // ship type 0 and 4 on type 2, style 6 gains 4 on type 0, and the rest gain nothing.
    if (!ivory_crown_active() || in_hyper(record)) return 0;
    const std::uint16_t style = power_style(record), type = ship_type(record);
    if (style == 2) return type == 0 ? 2 : 4;
    if (style == 6 && type == 0) return 4;
    return 0;
}

// The front in slot 27, made in the beam's first growing frame; a resumed front starts at the
// last stop line.
void front_create(const LaserSide& s, bool resumed) {
    const std::uint8_t* rec = s.record;
    const std::uint8_t* t = front_template(rec);
    std::uint8_t* f = s.part(LASER_FRONT_SLOT);
    W_set(f, lp::flags, W(t, 0));
    // Starts 0x600 behind the option position because laser_front_update adds 0x800 and the ship's
    // move before it draws: the first update puts the front 0x200 ahead, plus that move.
    W_set(f, lp::pos_long, W(s.options, os::pos_long) - 0x600);
    W_set(f, lp::pos_short, W(s.options, os::pos_short));
    W_set(f, lp::offset_long, W(t, 2));
    W_set(f, lp::offset_short, W(t, 4));
    W_set(f, lp::size, W(t, 6));
    for (std::size_t i = 0; i < 4; ++i) W_set(f, lp::box + 2 * i, W(t, 8 + 2 * i));
    std::uint16_t damage = W(t, 16);
    // The front takes the style 2 part of the edition's bonus; the style 6 bonus goes to the
    // header's damage alone.
    if (ivory_crown_active() && !in_hyper(rec) && power_style(rec) == 2) damage += ship_type(rec) == 0 ? 2 : 4;
    W_set(f, lp::damage, damage);
    W_set(f, lp::side, s.side_word());
    W_set(f, lp::colour, (W(t, 18) & 0xFF00) | shot_palette(rec));
    for (std::size_t i = 0; i < 5; ++i) W_set(f, lp::frames + 2 * i, W(t, 20 + 2 * i));
    // A resumed front replaces the start position set above with one counted from stop_taken, so
    // the beam grows on from where it was held. The flag also keeps laser_front_update from
    // spawning sparks.
    if (resumed) {
        W_set(f, lp::flags, W(f, lp::flags) | LASER_FRONT_RESUMED);
        W_set(f, lp::pos_long, W(t, 30) + W(s.header, lh::stop_taken) + 0x400);
    }
}

// Shows the frame at +36 of the list at `list` and steps +36 down by 4, to `restart` below 4.
void frame_step(std::uint8_t* part, const std::uint8_t* list, std::uint16_t restart) {
    // The offset counts bytes in a list of four-byte links and runs downwards. From 8 with a
    // restart of 8 the entries shown are 8, 4, 0, then 8 again.
    const std::uint16_t o = W(part, lp::frame);
    arcade_long_write(part, lp::sprite, L(list, o));
    W_set(part, lp::frame, o < 4 ? restart : o - 4);
}

// The spawn routine finds its source in reg_a6, so that register is swapped for the call and put
// back for the caller.
void sparks_from(std::uint8_t* source, Routine spawn) {
    std::uint8_t* const a6 = reg_a6;
    reg_a6 = source;
    spawn();
    reg_a6 = a6;
}

// ---- Part routines of one side ----

template <int S>
void segment_body() {
    const LaserSide s = laser_side(S);
    std::uint8_t* seg = reg_a6;
    // A segment moves 0x800 a frame plus the ship's own move, so it keeps its place relative to
    // the ship. The front moves by the same step, and laser_beam_control lengthens the beam by
    // 0x800 too, so these three must change together.
    const std::uint16_t pos = static_cast<std::uint16_t>(W(seg, lp::pos_long) + W(s.record, pr::moved_long) + 0x800);
    if (pos > LASER_FAR_EDGE) {
        // The first part past the far edge marks the header. The edge word makes
        // laser_beam_control stop the growth, and LASER_RESUMES makes the next front start from
        // the stop line instead of the ship.
        if (W(s.header, lh::edge) == 0) {
            W_set(s.header, lh::flags, W(s.header, lh::flags) | LASER_RESUMES);
            W_set(s.header, lh::edge, 1);
        }
        W_set(seg, lp::flags, 0);
        return;
    }
    W_set(seg, lp::pos_long, pos);
    W_set(seg, lp::pos_short, W(s.record, pr::pos_short));
    const std::uint32_t d0 = reg_d0, d1 = reg_d1;
    reg_set_w(reg_d0, pos);
    reg_set_w(reg_d1, s.stop);
    laser_segment_hit_check();
    reg_d0 = d0, reg_d1 = d1;
}

template <int S>
void front_body() {
    const LaserSide s = laser_side(S);
    const RegisterImage kept;
    reg_a0 = s.header;
    reg_a1 = s.impact;
    reg_set_w(reg_d1, W(s.record, pr::moved_long));
    reg_set_w(reg_d2, W(s.record, pr::pos_short));
    laser_front_update();
    kept.restore();
}

template <int S, int KIND_GROUP>
void muzzle_body() {
    const LaserSide s = laser_side(S);
    const RegisterImage kept;
    std::uint8_t* m = reg_a6;
    reg_a4 = s.options;
    // The hyper kind has its own start sound whatever the ship. The other kinds choose by ship
    // type, not by their kind group.
    const Routine start_sound = KIND_GROUP == 3 ? s.start_hyper : ship_type(s.record) == 0 ? s.start_a : s.start_b;
    reg_d0 = coord_pair(s.options, os::pos_long);
    coord_pair_set(m, lp::pos_long, reg_d0);
    const std::uint8_t* entry = link_at(m, lp::frames);
    const std::uint16_t control = W(entry, 0);
    // A set top bit marks the entry that starts the beam, and the control value is then stored
    // inverted: 0xFFFD is kept as 0x0002.
    W_set(m, lp::control, (control & 0x8000) != 0 ? static_cast<std::uint16_t>(~control) : control);
    if (control == MUZZLE_SCRIPT_END) {
        W_set(m, lp::flags, 0);
        kept.restore();
        return;
    }
    // The beam starts here, part way through the muzzle's script: laser_segment_spawn fills the
    // header and the glows. A running laser bomb silences the sound but does not stop the beam
    // from starting.
    if ((control & 0x8000) != 0) {
        if (s.laser_bomb == 0) call_routine(start_sound);
        laser_segment_spawn();
        reg_a6 = m;
    }
    arcade_long_write(m, lp::sprite, L(entry, 2));
    // Entries are six bytes, a control word and a sprite link. One is used up on each update, so
    // the script's length is the muzzle's life in frames.
    arcade_long_write(m, lp::frames, pc_arcade_address_encode(entry + 6));
    // The step does not build up over frames, as the position was taken again from the options
    // above.
    W_set(m, lp::pos_long, W(m, lp::pos_long) + W(m, lp::step));
    if (laser_frame_of(s)) entity_draw_with_player_lasers_keep();
    kept.restore();
}

template <int S>
void ship_glow_body() {
    const LaserSide s = laser_side(S);
    std::uint8_t* g = reg_a6;
    W_set(g, lp::pos_long, W(s.record, pr::pos_long));
    W_set(g, lp::pos_short, W(s.record, pr::pos_short));
    // The glow follows the ship on every frame, but it animates and draws on its side's parity
    // frame alone, whatever g_two_player_game holds. Its animation therefore runs at half speed.
    if (g_frame_mod2 != s.parity()) return;
    frame_step(g, link_at(g, lp::frames), W(g, lp::control));
    if (s.laser_bomb == 0) entity_draw_with_player_lasers_keep();
}

template <int S>
void option_glow_body() {
    const LaserSide s = laser_side(S);
    const std::uint32_t d0 = reg_d0, d1 = reg_d1;
    reg_d0 = coord_pair(s.options, os::pos_long);
    reg_set_w(reg_d1, laser_power(s.record));
    laser_option_glow_update();
    reg_d0 = d0, reg_d1 = d1;
}

}  // namespace

// ---- The part routines ----
void p1_laser_segment_a() { segment_body<0>(); }
void p1_laser_segment_b() { segment_body<0>(); }
void p1_laser_segment_strong() { segment_body<0>(); }
void p1_laser_segment_hyper() { segment_body<0>(); }
void p2_laser_segment_a() { segment_body<1>(); }
void p2_laser_segment_b() { segment_body<1>(); }
void p2_laser_segment_strong() { segment_body<1>(); }
void p2_laser_segment_hyper() { segment_body<1>(); }
void p1_laser_front_a() { front_body<0>(); }
void p1_laser_front_b() { front_body<0>(); }
void p1_laser_front_strong() { front_body<0>(); }
void p1_laser_front_hyper() { front_body<0>(); }
void p2_laser_front_a() { front_body<1>(); }
void p2_laser_front_b() { front_body<1>(); }
void p2_laser_front_strong() { front_body<1>(); }
void p2_laser_front_hyper() { front_body<1>(); }
// The kind group matters for the hyper sound alone; otherwise the kinds share one body and differ
// by the templates and links stored in their parts.
void p1_laser_muzzle_a() { muzzle_body<0, 0>(); }
void p1_laser_muzzle_b() { muzzle_body<0, 1>(); }
void p1_laser_muzzle_strong() { muzzle_body<0, 2>(); }
void p1_laser_muzzle_hyper() { muzzle_body<0, 3>(); }
void p2_laser_muzzle_a() { muzzle_body<1, 0>(); }
void p2_laser_muzzle_b() { muzzle_body<1, 1>(); }
void p2_laser_muzzle_strong() { muzzle_body<1, 2>(); }
void p2_laser_muzzle_hyper() { muzzle_body<1, 3>(); }
void p1_laser_ship_glow_a() { ship_glow_body<0>(); }
void p1_laser_ship_glow_b() { ship_glow_body<0>(); }
void p1_laser_ship_glow_strong() { ship_glow_body<0>(); }
void p1_laser_ship_glow_hyper() { ship_glow_body<0>(); }
void p2_laser_ship_glow_a() { ship_glow_body<1>(); }
void p2_laser_ship_glow_b() { ship_glow_body<1>(); }
void p2_laser_ship_glow_strong() { ship_glow_body<1>(); }
void p2_laser_ship_glow_hyper() { ship_glow_body<1>(); }
void p1_laser_option_glow_a() { option_glow_body<0>(); }
void p1_laser_option_glow_b() { option_glow_body<0>(); }
void p1_laser_option_glow_strong() { option_glow_body<0>(); }
void p1_laser_option_glow_hyper() { option_glow_body<0>(); }
void p2_laser_option_glow_a() { option_glow_body<1>(); }
void p2_laser_option_glow_b() { option_glow_body<1>(); }
void p2_laser_option_glow_strong() { option_glow_body<1>(); }
void p2_laser_option_glow_hyper() { option_glow_body<1>(); }

// Indexed by the low five bits of a part's flags: five parts per kind, in the order segment,
// front, muzzle, ship glow, option glow, for kinds a, b, strong and hyper. Index 12 is the strong
// muzzle. The order must match the flags words in the templates and the table of the other side.
constexpr std::array<Routine, LASER_PART_KINDS> p1_laser_part_routines{{
    p1_laser_segment_a, p1_laser_front_a, p1_laser_muzzle_a, p1_laser_ship_glow_a, p1_laser_option_glow_a,
    p1_laser_segment_b, p1_laser_front_b, p1_laser_muzzle_b, p1_laser_ship_glow_b, p1_laser_option_glow_b,
    p1_laser_segment_strong, p1_laser_front_strong, p1_laser_muzzle_strong, p1_laser_ship_glow_strong,
    p1_laser_option_glow_strong,
    p1_laser_segment_hyper, p1_laser_front_hyper, p1_laser_muzzle_hyper, p1_laser_ship_glow_hyper,
    p1_laser_option_glow_hyper,
}};
constexpr std::array<Routine, LASER_PART_KINDS> p2_laser_part_routines{{
    p2_laser_segment_a, p2_laser_front_a, p2_laser_muzzle_a, p2_laser_ship_glow_a, p2_laser_option_glow_a,
    p2_laser_segment_b, p2_laser_front_b, p2_laser_muzzle_b, p2_laser_ship_glow_b, p2_laser_option_glow_b,
    p2_laser_segment_strong, p2_laser_front_strong, p2_laser_muzzle_strong, p2_laser_ship_glow_strong,
    p2_laser_option_glow_strong,
    p2_laser_segment_hyper, p2_laser_front_hyper, p2_laser_muzzle_hyper, p2_laser_ship_glow_hyper,
    p2_laser_option_glow_hyper,
}};

// Runs the parts of both sides in slot order. Inside the loop reg_a6 is the current part and
// reg_d7 the loop counter, so a part routine must return with both unchanged.
void player_lasers_update() {
    std::uint8_t* const a5 = reg_a5;
    g_hyper_hit_scratch = 0;
    g_player_laser_count = 0;
    for (int side = 0; side < 2; ++side) {
        const LaserSide s = laser_side(side);
        // A side out of play is skipped whole: its parts keep their state and are neither moved
        // nor drawn.
        if ((W(s.record, pr::flags) & PLAYER_IN_PLAY) == 0) continue;
        g_hyper_hit_scratch = s.hyper_active;
        reg_a6 = s.parts;
        reg_loop_start(reg_d7, LASER_PART_COUNT);
        do {
            const std::uint16_t word0 = W(reg_a6, lp::flags);
            if (word0 != 0) {
                reg_set_w(reg_d0, word0);
                reg_set_w(reg_d1, word0 & 0x1F);
                ++g_player_laser_count;
                call_routine(routine_at(s.routines, reg_w(reg_d1), "Laser part kind past its table"));
            }
            reg_a6 += LASER_PART_BYTES;
        } while (reg_loop_next(reg_d7));
    }
    reg_a5 = a5;
}

// Takes the muzzle in reg_a6 and the side's options in reg_a4. Fills the beam header from the
// template linked in the muzzle, then has laser_parts_spawn make the glows. It leaves reg_a2,
// reg_a4 and reg_a5 changed, which muzzle_body undoes.
void laser_segment_spawn() {
    std::uint8_t* const m = reg_a6;
    const LaserSide s = side_of_part(m);
    W_set(reg_a4, os::flags, W(reg_a4, os::flags) | OPTIONS_LASER_RUNS);
    const std::uint8_t* rec = s.record;
    std::uint8_t* h = s.header;
    const std::uint8_t* t = link_at(m, lp::header_link);
    // The template replaces the whole flags word, so marks left by the previous beam, such as
    // struck or resumes, do not carry over.
    W_set(h, lh::flags, W(t, 0));
    coord_pair_set(h, lh::base_long, coord_pair_add(coord_pair(rec, pr::pos_long), L(t, 2)));
    W_set(h, lh::length, W(t, 6));
    W_set(h, lh::extent_high, W(t, 8));
    W_set(h, lh::extent_low, W(t, 10));
    W_set(h, lh::edge, W(t, 12));
    const std::uint16_t power = laser_power(rec), style = power_style(rec), type = ship_type(rec);
    // A byte offset into a table of words, with five powers (0 to 8 in twos) per group. Ship type
    // 2, style 4 and power 6 give 6 + 10 + 30 = 46, word 23. Hyper starts at 60 and ignores type
    // and style.
    const std::size_t at = in_hyper(rec) ? power + 60u : power + 5u * (style - 2u) + (type == 2 ? 30u : 0u);
    const std::uint16_t damage =
        static_cast<std::uint16_t>(routine_at(laser_segment_spawn_table, at / 2, "Laser damage past its table") +
                                   ivory_crown_damage_bonus(rec));
    W_set(h, lh::damage, damage);
    // The second copy is the one laser_beam_control restores the damage from after a strike.
    W_set(h, lh::base_damage, damage);
    W_set(h, lh::ship_type, type);
    W_set(h, lh::style, style - 2);
    // laser_parts_spawn takes the damage for the ship glow from this register.
    reg_set_w(reg_d0, damage);
    laser_parts_spawn();
    reg_a2 = h;
    reg_a5 = s.record;
    reg_a4 = reinterpret_cast<std::uint8_t*>(&s.stop);
}

// Takes the muzzle in reg_a6 and the beam's damage in reg_d0. One template holds both glows: the
// ship glow up to byte 25, the option glow from byte 26.
void laser_parts_spawn() {
    const std::uint8_t* m = reg_a6;
    const LaserSide s = side_of_part(m);
    const std::uint8_t* t = link_at(m, lp::glow_link);
    const std::uint8_t palette = static_cast<std::uint8_t>(W(m, lp::colour));
    std::uint8_t* g = s.part(LASER_SHIP_GLOW_SLOT);
    W_set(g, lp::flags, W(t, 0));
    W_set(g, lp::offset_long, W(t, 2));
    W_set(g, lp::offset_short, W(t, 4));
    W_set(g, lp::size, W(t, 6));
    for (std::size_t i = 0; i < 4; ++i) W_set(g, lp::box + 2 * i, W(t, 8 + 2 * i));
    W_set(g, lp::damage, reg_w(reg_d0));
    W_set(g, lp::side, W(m, lp::side));
    W_set(g, lp::colour, (W(t, 16) & 0xFF00) | palette);
    for (std::size_t i = 0; i < 4; ++i) W_set(g, lp::frames + 2 * i, W(t, 18 + 2 * i));
    // No position, offset or size is set here: laser_option_glow_update writes the position at
    // each update, and the rest when it sees the power change.
    std::uint8_t* o = s.part(LASER_OPTION_GLOW_SLOT);
    W_set(o, lp::flags, W(t, 26));
    W_set(o, lp::side, W(m, lp::side));
    W_set(o, lp::colour, (W(t, 28) & 0xFF00) | palette);
    for (std::size_t i = 0; i < 6; ++i) W_set(o, lp::frames + 2 * i, W(t, 30 + 2 * i));
}

// Takes the options in reg_a6, the ship in reg_a4 and the side in reg_d7, non-zero for player 1.
// Settles whether the beam stops, holds or grows on this frame, then adds one segment at the
// muzzle end.
void laser_beam_control() {
    const LaserSide s = laser_side(reg_w(reg_d7) != 0 ? 0 : 1);
    std::uint8_t* o = reg_a6;
    const std::uint8_t* rec = reg_a4;
    std::uint8_t* h = s.header;
    std::uint8_t* imp = s.impact;
    coord_pair_set(h, lh::base_long, coord_pair_add(coord_pair(rec, pr::pos_long), coord_pair_offset(0x800, 0)));
    // Cancels the ship's move and part of the step that segment_body adds later. With the same
    // move in both, the segment's first update puts it at the option position + 0x500.
    const auto behind = static_cast<std::uint16_t>(W(rec, pr::moved_long) + 0x300);
    bool stop = false;
    // A strike comes before the edge mark and clears it, so the beam can grow again once the
    // strike and the linger are over.
    if ((W(h, lh::flags) & LASER_STRUCK) != 0) {
        W_set(o, os::laser_state, 0);
        W_set(h, lh::edge, 0);
        W_set(h, lh::damage, W(h, lh::base_damage));
        stop = true;
    } else if (W(h, lh::edge) != 0) {
        stop = true;
    } else {
        bool grow = true;
        // The linger holds the beam at its length after a strike. From 3 it holds for two frames
        // and grows on the third, when the count reaches 0.
        if (W(imp, li::linger) != 0) {
            W_set(imp, li::linger, W(imp, li::linger) - 1);
            grow = W(imp, li::linger) == 0;
        }
        if (grow) {
            W_set(h, lh::length, W(h, lh::length) + 0x800);
            const std::uint16_t flags = W(o, os::flags);
            W_set(o, os::flags, flags | OPTIONS_BEAM_GROWS);
            // Tests the flags as they were before the bit was set, so a front is made on the first
            // growing frame after a start or a stop, and not again while growth goes on.
            if ((flags & OPTIONS_BEAM_GROWS) == 0) {
                const bool resumed = (W(h, lh::flags) & LASER_RESUMES) != 0;
                front_create(s, resumed);
                // A new beam spends this frame on its front and adds no segment. A resumed one
                // goes on and adds its segment at once.
                if (!resumed) {
                    W_set(h, lh::flags, W(h, lh::flags) | LASER_RESUMES);
                    W_set(o, os::laser_state, 2);
                    return;
                }
            }
        }
    }
    if (stop) {
        // Clearing this bit is what makes the next growing frame create a new front.
        W_set(o, os::flags, W(o, os::flags) & ~OPTIONS_BEAM_GROWS);
        s.stop = W(h, lh::stop);
        W_set(h, lh::stop_taken, W(h, lh::stop));
        // Worked out as a signed number so that a stop line behind the beam's base gives 0 instead
        // of a huge length. Stop 0x3000 with base 0x1800 gives 0x1800; stop 0x1000 gives 0.
        const int length = static_cast<int>(W(h, lh::stop)) - static_cast<int>(W(h, lh::base_long));
        W_set(h, lh::length, length < 0 ? 0 : length);
    }
    // Reached by stopped and held beams as well, so segments keep flowing from the ship up to the
    // stop line.
    std::uint8_t* seg = nullptr;
    for (std::size_t slot = 0; slot < LASER_SEGMENT_SLOTS && seg == nullptr; ++slot)
        if ((W(s.part(slot), lp::flags) & LASER_PART_LIVE) == 0) seg = s.part(slot);
    // With all segment slots taken, the beam gets no segment on this frame and the animation
    // offset stays where it is.
    if (seg == nullptr) return;
    const std::uint8_t* t = segment_template(rec);
    W_set(seg, lp::flags, W(t, 0));
    W_set(seg, lp::pos_long, W(o, os::pos_long) - behind);
    W_set(seg, lp::pos_short, W(o, os::pos_short));
    W_set(seg, lp::offset_long, W(t, 2));
    W_set(seg, lp::offset_short, W(t, 4));
    const std::uint16_t at = W(o, os::segment_frame);
    arcade_long_write(seg, lp::sprite, L(link_at(t, 6), at));
    W_set(seg, lp::size, W(t, 10));
    W_set(seg, lp::side, s.side_word());
    W_set(seg, lp::colour, shot_palette(rec));
    // Successive segments take successive sprites, wrapping at the template's limit: with a limit
    // of 12 the offsets run 0, 4, 8, 0.
    const auto next = static_cast<std::uint16_t>(at + 4);
    W_set(o, os::segment_frame, next >= W(t, 12) ? 0 : next);
}

// Takes the segment in reg_a6, its position in reg_d0 and the stop line in reg_d1. Draws the
// segment, or frees it at the stop line while an impact lasts.
void laser_segment_hit_check() {
    std::uint8_t* seg = reg_a6;
    const LaserSide s = side_of_part(seg);
    std::uint8_t* imp = s.impact;
    const std::uint16_t pos = reg_w(reg_d0), stop = reg_w(reg_d1);
    // A struck beam refills the linger on each segment's update. Once the strike is over and
    // laser_beam_control has counted it down to 0, the impact is switched off and segments pass
    // the old stop line freely.
    if ((W(s.header, lh::flags) & LASER_STRUCK) != 0) {
        W_set(imp, li::linger, LASER_IMPACT_LINGER);
    } else if (W(imp, li::linger) == 0) {
        W_set(imp, li::flags, 0);
        part_draw(s);
        return;
    }
    const RegisterImage kept;
    reg_a0 = imp;
    reg_a5 = s.record;
    if (pos >= stop) {
        W_set(seg, lp::flags, 0);
        // An impact already running is not started again here, as that would set its animation
        // back to the first frame.
        if ((W(imp, li::flags) & 0x8000) == 0) {
            reg_set_w(reg_d1, stop);
            laser_impact_start();
        }
        kept.restore();
        return;
    }
    // A segment short of the stop line that has reached the impact restarts it from its own
    // position.
    if (W(imp, li::pos_long) <= pos) {
        reg_set_w(reg_d1, pos);
        laser_impact_start();
    }
    kept.restore();
    part_draw(s);
}

// Takes the impact in reg_a0, the segment in reg_a6, the ship in reg_a5 and the position in
// reg_d1. The impact is placed 0x200 beyond that position.
void laser_impact_start() {
    std::uint8_t* imp = reg_a0;
    const std::uint8_t* seg = reg_a6;
    const std::uint8_t* rec = reg_a5;
    W_set(imp, li::flags, 0x8000);
    W_set(imp, li::pos_long, reg_w(reg_d1) + 0x200);
    W_set(imp, li::pos_short, W(seg, lp::pos_short));
    // Five power levels per group: ship type 0, ship type 2, strong, then hyper. Power 4 in hyper
    // gives 2 + 15 = 17; power 8 with style 2 on ship type 2 gives 4 + 5 = 9.
    std::size_t entry = laser_power(rec) / 2u;
    if (in_hyper(rec))
        entry += 15;
    else if ((power_style(rec) & 4) != 0)
        entry += 10;
    else if (ship_type(rec) == 2)
        entry += 5;
    const std::size_t at = IMPACT_ENTRY_BYTES * entry;
    if (entry >= IMPACT_ENTRIES) routine_table_fatal("Laser impact entry past its table", entry);
    W_set(imp, li::frame, W(D_002576C0.data(), at + 2));
    W_set(imp, li::restart, W(D_002576C0.data(), at + 2));
    arcade_long_write(imp, li::frames, L(D_002576C0.data(), at + 4));
    W_set(imp, li::colour, (W(imp, li::colour) & 0xFF00) | (W(seg, lp::colour) & 0xFF));
}

// Places, animates and draws the running impacts. Position and animation advance even on frames
// where the drawing rule or a laser bomb hides the impact.
void laser_impacts_update() {
    for (int side = 0; side < 2; ++side) {
        const LaserSide s = laser_side(side);
        std::uint8_t* imp = s.impact;
        if ((W(imp, li::flags) & 0x8000) == 0) continue;
        if (g_two_player_game != 0 && s.laser_bomb == 0) {
            if (side == 0 && g_frame_mod2 != 0) sparks_from(imp, sparks_spawn_for_laser_first_half);
            if (side == 1 && g_frame_mod2 == 0) sparks_from(imp, sparks_spawn_for_laser_second_half);
        }
        const auto beyond = static_cast<std::uint16_t>(s.stop + (side == 0 ? 0x180 : 0));
        const auto ahead = static_cast<std::uint16_t>(W(s.options, os::pos_long) + 0x400);
        // The impact stays at least 0x400 ahead of the options however near the stop line is. For
        // side 0, stop 0x3000 and options at 0x1000 give the larger of 0x3180 and 0x1400, so
        // 0x3180.
        W_set(imp, li::pos_long, beyond > ahead ? beyond : ahead);
        W_set(imp, li::pos_short, W(s.record, pr::pos_short));
        const std::uint16_t at = W(imp, li::frame);
        const std::uint8_t* frame = link_at(imp, li::frames) + at;
        for (std::size_t i = 0; i < 5; ++i) W_set(imp, li::offset_long + 2 * i, W(frame, 2 * i));
        // Frames are ten bytes and play from the highest offset down: 20, 10, 0, then the restart
        // offset.
        W_set(imp, li::frame, at <= 9 ? W(imp, li::restart) : at - 10);
        if (s.laser_bomb == 0 && laser_frame_of(s)) {
            std::uint8_t* const a6 = reg_a6;
            reg_a6 = imp;
            entity_draw_with_player_lasers_keep();
            reg_a6 = a6;
        }
    }
}

// Takes the front in reg_a6, the header in reg_a0, the impact in reg_a1, the ship's move in reg_d1
// and its short position in reg_d2.
void laser_front_update() {
    std::uint8_t* f = reg_a6;
    std::uint8_t* h = reg_a0;
    const std::uint8_t* imp = reg_a1;
    const LaserSide s = side_of_part(f);
    W_set(f, lp::pos_long, W(f, lp::pos_long) + reg_w(reg_d1) + 0x800);
    W_set(f, lp::pos_short, reg_w(reg_d2));
    // With a restart of 4, the front plays its list down once and then alternates between the last
    // two entries: 12, 8, 4, 0, 4, 0.
    frame_step(f, link_at(f, lp::frames), 4);
    if ((W(f, lp::flags) & LASER_FRONT_WAITING) == 0) {
        if ((W(f, lp::flags) & LASER_FRONT_RESUMED) == 0 && g_two_player_game != 0) {
            // The spark timer: counter in the high byte, reload in the low byte.
            const std::uint8_t counter = arcade_byte_read(f, lp::step + 1);
            // Sparks come on the update that finds the counter at 0, so a reload of 3 gives sparks
            // on every fourth update.
            if (counter == 0) {
                arcade_byte_write(f, lp::step + 1, arcade_byte_read(f, lp::step));
                sparks_spawn_for_laser();
            } else {
                arcade_byte_write(f, lp::step + 1, static_cast<std::uint8_t>(counter - 1));
            }
        }
        if (W(f, lp::pos_long) > LASER_FAR_EDGE) {
            if (W(h, lh::edge) == 0) {
                W_set(h, lh::flags, W(h, lh::flags) | LASER_RESUMES);
                W_set(h, lh::edge, 1);
            }
            W_set(f, lp::flags, 0);
            return;
        }
        if ((W(h, lh::flags) & LASER_STRUCK) == 0) {
            part_draw(s);
            return;
        }
    }
    // A struck front stays on screen until the impact is running, then gives way to it. Without
    // the waiting flag, a strike that ended first would send it back to the normal path above.
    if ((W(imp, li::flags) & 0x8000) != 0) {
        W_set(f, lp::flags, 0);
        return;
    }
    W_set(f, lp::flags, W(f, lp::flags) | LASER_FRONT_WAITING);
    part_draw(s);
}

// Takes the glow in reg_a6, the options' position in reg_d0 and the laser power in reg_d1.
void laser_option_glow_update() {
    std::uint8_t* g = reg_a6;
    const LaserSide s = side_of_part(g);
    coord_pair_set(g, lp::pos_long, reg_d0);
    const std::uint16_t power = reg_w(reg_d1);
    bool animate;
    // In this part lp::glow_link holds the power last set up, not a link. A change of power loads
    // that power's frame list, offsets and size and restarts the animation at once, without
    // waiting for the delay.
    if (power != W(g, lp::glow_link)) {
        W_set(g, lp::glow_link, power);
        const std::uint8_t* set = link_at(link_at(g, lp::frames), power * 2u);
        arcade_long_write(g, lp::glow_frames, L(set, 0));
        W_set(g, lp::offset_long, W(set, 4));
        W_set(g, lp::offset_short, W(set, 6));
        W_set(g, lp::size, W(set, 8));
        W_set(g, lp::frame, W(g, lp::step));
        animate = true;
    } else {
        // The frame delay: counter in the high byte, reload in the low byte.
        const std::uint8_t counter = arcade_byte_read(g, lp::control + 1);
        // At 0 this wraps to 0xFF, but the reload below overwrites it in the same call. A reload
        // of 2 changes the frame on every third update.
        arcade_byte_write(g, lp::control + 1, static_cast<std::uint8_t>(counter - 1));
        animate = counter == 0;
    }
    if (animate) {
        arcade_byte_write(g, lp::control + 1, arcade_byte_read(g, lp::control));
        frame_step(g, link_at(g, lp::glow_frames), W(g, lp::step));
    }
    part_draw(s);
}
