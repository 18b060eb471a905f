/*
 * Runs the shots of both players from firing to removal. A volley step looks for free records in
 * fixed slot ranges of its side's pool and fills them from templates; word 0 of a record is both
 * its in-use mark and its state. The per-frame update walks the two pools, scrolls the live shots
 * and calls the routine of their kind, which leads a shot through muzzle frames, launch and
 * flight, or into its impact once struck. Arguments and results travel in the shared reg_
 * variables, so a value needed after a call has to be kept or set again.
 */
#include "game/play/player_shots.hpp"

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_shot_tables.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t D_0029E390[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
std::uint16_t D_0029EA50[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
std::uint16_t g_player_shot_count;

namespace {

std::uint16_t word(const std::uint8_t* r, std::size_t o) { return arcade_word_read(r, o); }
std::int16_t sword(const std::uint8_t* r, std::size_t o) { return static_cast<std::int16_t>(arcade_word_read(r, o)); }
void word_set(std::uint8_t* r, std::size_t o, std::uint16_t v) { arcade_word_write(r, o, v); }
// The sum wraps at 16 bits, so negative steps work on unsigned storage: 0x0100 with v = -0x200
// stores 0xFF00, which sword reads as -0x100.
void word_add(std::uint8_t* r, std::size_t o, int v) { word_set(r, o, static_cast<std::uint16_t>(word(r, o) + v)); }
// Follows a link: the arcade address stored at `offset` is decoded into a host pointer.
std::uint8_t* linked(const void* table, std::size_t offset) {
    return static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(table, offset)));
}

// The frame at `offset` of the list linked at +30 becomes the sprite code.
void frame_show(std::uint8_t* shot, std::size_t offset) {
    arcade_long_write(shot, ps::sprite, arcade_long_read(linked(shot, ps::frames), offset));
}

void shot_draw() { entity_draw_with_player_shots(); }

// reg_d0 = speed, reg_d1 = direction from +26; the velocity goes to +44 and +46.
void velocity_take(std::uint8_t* shot) {
    // Speed sits in the high byte and direction in the low one: 0x50FF is speed 80, direction 255.
    const std::uint16_t dir_speed = word(shot, ps::direction);
    reg_d0 = dir_speed >> 8;
    reg_d1 = dir_speed & 0xFF;
    velocity_from_dir256();
    word_set(shot, ps::velocity_long, reg_w(reg_d2));
    word_set(shot, ps::velocity_short, reg_w(reg_d3));
    reg_a6 = shot;
}

// Flight limits of one kind. The short axis is tested with a single unsigned compare of position +
// short_bias against short_limit, which covers both edges.
struct Bounds {
    std::uint16_t long_limit;  // 0: removed when negative as a signed word
    std::uint16_t short_bias, short_limit;
};
// Indexed by kind. A non-zero long_limit also removes shots at negative positions, since these
// read as 0x8000 and above.
constexpr Bounds kind_bounds[SHOT_KINDS] = {
    {0, 0x400, 0x4000}, {0x77FF, 0x800, 0x4800}, {0x77FF, 0x400, 0x4000}, {0x73FF, 0x600, 0x4400},
    {0, 0xC00, 0x5000}, {0, 0xC00, 0x5000},      {0x77FF, 0xA00, 0x4C00}, {0x77FF, 0xA00, 0x4C00},
};

// These kinds have a second muzzle frame, take the launch adjustment of their flight record and
// loop two flight pictures.
bool long_axis_pair_kind(unsigned kind) { return kind == 0 || kind == 1 || kind == 4 || kind == 5; }

// One frame of a running impact. The counter is a byte offset into the frame list and runs down: a
// start of 16 shows offsets 12, 8, 4 and 0, and the fifth call finds 0 and frees the record.
void impact_frame(std::uint8_t* shot, unsigned kind) {
    const std::uint16_t o = word(shot, ps::frame);
    word_set(shot, ps::frame, static_cast<std::uint16_t>(o - 4));
    if (o < 4) {
        word_set(shot, ps::flags, 0);
        return;
    }
    word_add(shot, ps::pos_long, sword(shot, ps::velocity_long));
    word_add(shot, ps::pos_short, sword(shot, ps::velocity_short));
    frame_show(shot, o - 4u);
    if (kind == 1) {
        // reg_d6 carries the scroll step that player_shots_update applies to the shots still to
        // come, so it is put back after the zoomed draw.
        const std::uint32_t kept = reg_d6;
        // Shot power 8 gives index 4. Power 10, reached with the style bonus in player_shot_fire,
        // gives 5, the last entry; larger values are held there.
        const std::size_t zoom = word(shot, ps::power) / 2;
        reg_d6 = player_shot_2_frame_set_table[zoom < 6 ? zoom : 5];
        entity_draw_with_player_shots_zoom();
        reg_d6 = kept;
        return;
    }
    shot_draw();
}

// A small random value: the low word of rng_next_pair_small_d1.
std::int16_t small_random() {
    rng_next_pair_small_d1();
    return static_cast<std::int16_t>(reg_w(reg_d1));
}

// The struck bit stays set, so a launched shot comes here on each later frame as well. SHOT_IMPACT
// makes the setup run once; after that only impact_frame runs.
void impact(std::uint8_t* shot, unsigned kind) {
    std::uint16_t f = word(shot, ps::flags);
    if (!(f & SHOT_IMPACT)) {
        word_set(shot, ps::flags, f |= SHOT_IMPACT);
        if (g_two_player_game != 0) {
            reg_d0 = 20;
            sparks_spawn_for_shot();
            reg_a6 = shot;
        }
        // At this point SHOT_MUZZLE_2 is still set only if the shot was struck before its first
        // flight step, because launch clears it for these two kinds.
        if (kind <= 1 && (f & SHOT_MUZZLE_2) && (!(word(shot, ps::style) & 4) || word(shot, ps::power) == 10))
            word_add(shot, ps::pos_long, kind == 0 ? -0x200 : 0x300);
        std::int16_t vl = sword(shot, ps::velocity_long), vs = sword(shot, ps::velocity_short);
        if (kind <= 1) {
            // Two separate statements fix the order of the random draws: long axis first, then
            // short. Kinds 0 and 1 scatter the velocity, kinds 2 and 3 the position, and kinds 4
            // to 7 draw no numbers.
            const std::int16_t r1 = small_random(), r2 = small_random();
            vl = static_cast<std::int16_t>(vl + (r1 >> 1));
            vs = static_cast<std::int16_t>(vs + (r2 >> 1));
        } else if (kind <= 3) {
            const std::int16_t r1 = small_random(), r2 = small_random();
            word_add(shot, ps::pos_long, r1 >> 2);
            word_add(shot, ps::pos_short, r2 >> 2);
        }
        // A full step is taken here and a quarter of it is stored as the drift. impact_frame adds
        // that drift in the same frame, so a velocity of 0x400 moves the shot by 0x500 first and
        // by 0x100 a frame afterwards.
        word_add(shot, ps::pos_long, vl);
        word_add(shot, ps::pos_short, vs);
        word_set(shot, ps::velocity_long, static_cast<std::uint16_t>(vl >> 2));
        word_set(shot, ps::velocity_short, static_cast<std::uint16_t>(vs >> 2));
        reg_a6 = shot;
        sfx_enemy_fire_0();
        // The shot's +38 is a byte offset into the link table of its kind. The record's word at
        // byte 12 starts the countdown in impact_frame.
        const std::uint8_t* rec = linked(player_shot_impact_tables[kind]->data(), word(shot, ps::table));
        word_set(shot, ps::offset_long, word(rec, 0));
        word_set(shot, ps::offset_short, word(rec, 2));
        word_set(shot, ps::size, word(rec, 4));
        arcade_long_write(shot, ps::frames, arcade_long_read(rec, 6));
        word_set(shot, ps::spare, word(rec, 10));
        word_set(shot, ps::frame, word(rec, 12));
    }
    impact_frame(shot, kind);
}

// Moves, checks and draws a flying shot. Leaving the limits on either axis clears word 0, which
// frees the record without drawing it.
void flight_step(std::uint8_t* shot, unsigned kind) {
    if (kind >= 2) word_set(shot, ps::flags, word(shot, ps::flags) | SHOT_MUZZLE_2);
    const Bounds& b = kind_bounds[kind];
    word_add(shot, ps::pos_long, sword(shot, ps::velocity_long));
    const std::uint16_t l = word(shot, ps::pos_long);
    if (b.long_limit == 0 ? (l & 0x8000) != 0 : l > b.long_limit) {
        word_set(shot, ps::flags, 0);
        return;
    }
    word_add(shot, ps::pos_short, sword(shot, ps::velocity_short));
    // For kind 0 (bias 0x400, limit 0x4000) positions from -0x400 to 0x3C00 stay. At -0x401 the
    // sum wraps to 0xFFFF and the shot goes.
    if (static_cast<std::uint16_t>(word(shot, ps::pos_short) + b.short_bias) > b.short_limit) {
        word_set(shot, ps::flags, 0);
        return;
    }
    if (long_axis_pair_kind(kind) || kind >= 6) {
        const std::uint16_t o = word(shot, ps::frame);
        frame_show(shot, o);
        // The picture is shown before the offset steps down. Below zero it restarts at 8 for kinds
        // 6 and 7 (8, 4, 0) and at 4 for the pair kinds (4, 0). Kinds 2 and 3 keep the picture set
        // at launch.
        const int next = static_cast<int>(o) - 4;
        word_set(shot, ps::frame, static_cast<std::uint16_t>(next >= 0 ? next : kind >= 6 ? 8 : 4));
    }
    shot_draw();
}

// The launch frame: the flight record of entry +38, then the first flight step.
void launch(std::uint8_t* shot, unsigned kind) {
    std::uint16_t f = static_cast<std::uint16_t>(word(shot, ps::flags) | SHOT_LAUNCHED);
    if (!long_axis_pair_kind(kind)) f |= SHOT_MUZZLE_2;
    word_set(shot, ps::flags, f);
    // Kind 0 takes its velocity ahead of the struck test, as impact builds its movement from +44
    // and +46.
    if (kind == 0) velocity_take(shot);
    if (f & SHOT_STRUCK) {
        impact(shot, kind);
        return;
    }
    const std::uint8_t* rec = linked(player_shot_flight_tables[kind]->data(), word(shot, ps::table));
    word_set(shot, ps::offset_long, word(rec, 0));
    word_set(shot, ps::offset_short, word(rec, 2));
    word_set(shot, ps::size, word(rec, 4));
    // A one-time shift along the long axis, applied before the first flight step.
    if (long_axis_pair_kind(kind)) word_add(shot, ps::pos_long, sword(rec, 6));
    if (kind != 0) velocity_take(shot);
    // From here on a hit on kind 0 or 1 no longer gets the muzzle shift in impact. flight_step
    // sets the bit again for kinds 2 to 7.
    word_set(shot, ps::flags, static_cast<std::uint16_t>(word(shot, ps::flags) & ~SHOT_MUZZLE_2));
    if (kind == 2 || kind == 3) frame_show(shot, 0);
    flight_step(shot, kind);
}

// reg_d0 holds word 0 & 15, so it equals Kind only until launch sets bit 3; a launched shot
// arrives with Kind + 8. Before launch, the struck bit is left waiting and is first looked at in
// launch.
template <unsigned Kind>
void shot_update() {
    std::uint8_t* const shot = reg_a6;
    if (reg_w(reg_d0) != Kind) {
        if (reg_d1 & SHOT_STRUCK) impact(shot, Kind);
        else flight_step(shot, Kind);
        return;
    }
    std::uint16_t f = word(shot, ps::flags);
    if (!(f & SHOT_FIRST_DONE)) {
        word_set(shot, ps::flags, f | SHOT_FIRST_DONE);
        // Bit 0x4000 is flipped for the first muzzle frame and flipped back on the second, so the
        // pair kinds launch with the colour word they were fired with.
        if (long_axis_pair_kind(Kind)) word_set(shot, ps::colour, word(shot, ps::colour) ^ 0x4000);
        shot_draw();
        return;
    }
    if (long_axis_pair_kind(Kind) && !(f & SHOT_MUZZLE_2)) {
        word_set(shot, ps::flags, f | SHOT_MUZZLE_2);
        // The shot has not launched yet, so it follows its owner by the movement words of the
        // record in reg_a4.
        word_add(shot, ps::pos_long, sword(reg_a4, pr::moved_long));
        word_add(shot, ps::pos_short, sword(reg_a4, pr::moved_short));
        word_set(shot, ps::colour, word(shot, ps::colour) ^ 0x4000);
        shot_draw();
        return;
    }
    launch(shot, Kind);
}

}  // namespace

void player_shot_1_update() { shot_update<0>(); }
void player_shot_2_update() { shot_update<1>(); }
void player_shot_3_update() { shot_update<2>(); }
void player_shot_4_update() { shot_update<3>(); }
void player_shot_5_update() { shot_update<4>(); }
void player_shot_6_update() { shot_update<5>(); }
void player_shot_7_update() { shot_update<6>(); }
void player_shot_8_update() { shot_update<7>(); }

// The eight routines appear twice because the index includes the launched bit: kind 2 is called
// through entry 2 before launch and entry 10 after it.
const std::array<Routine, 16> player_shot_update_routines{{
    player_shot_1_update, player_shot_2_update, player_shot_3_update, player_shot_4_update,
    player_shot_5_update, player_shot_6_update, player_shot_7_update, player_shot_8_update,
    player_shot_1_update, player_shot_2_update, player_shot_3_update, player_shot_4_update,
    player_shot_5_update, player_shot_6_update, player_shot_7_update, player_shot_8_update,
}};

void player_shots_update() {
    std::uint8_t* const kept_a4 = reg_a4;
    std::uint8_t* const kept_a5 = reg_a5;
    g_player_shot_count = 0;
    reg_d6 = static_cast<std::uint32_t>(static_cast<std::int32_t>(g_side_scroll_step));
    for (int side = 0; side < 2; ++side) {
        std::uint8_t* const pool = reinterpret_cast<std::uint8_t*>(side == 0 ? D_0029E390 : D_0029EA50);
        for (std::size_t i = 0; i < PLAYER_SHOT_COUNT; ++i) {
            // The owner registers are loaded again for each slot, so a routine may change them
            // without affecting the next shot.
            reg_a4 = player_record(side);
            reg_a5 = reinterpret_cast<std::uint8_t*>(side == 0 ? &g_p1_hyper_active : &g_p2_hyper_active);
            reg_d7 = static_cast<std::uint32_t>(static_cast<int>(PLAYER_SHOT_COUNT) - 1 - static_cast<int>(i));
            std::uint8_t* const shot = pool + i * PLAYER_SHOT_BYTES;
            const std::uint16_t w0 = word(shot, ps::flags);
            if (w0 == 0) continue;
            word_set(shot, ps::pos_short, static_cast<std::uint16_t>(word(shot, ps::pos_short) - reg_w(reg_d6)));
            // Counted before the routine runs, so a shot that is freed during this frame is still
            // included.
            ++g_player_shot_count;
            reg_a6 = shot;
            reg_d0 = w0 & 0x0F;
            reg_d1 = w0;
            call_routine(routine_at(player_shot_update_routines, w0 & 0x0F));
        }
    }
    reg_a4 = kept_a4;
    reg_a5 = kept_a5;
}

void player_shot_fire() {
    std::uint8_t* const s = reg_a0;
    const std::uint8_t* const t = reg_a1;
    const std::uint8_t* const p = reg_a6;
    word_set(s, ps::flags, word(t, 0));
    // The start offsets word by word: each position word its own 16-bit sum.
    word_set(s, ps::pos_long, static_cast<std::uint16_t>(word(t, 2) + word(p, pr::pos_long)));
    word_set(s, ps::pos_short, static_cast<std::uint16_t>(word(t, 4) + word(p, pr::pos_short)));
    word_set(s, ps::offset_long, word(t, 6));
    word_set(s, ps::offset_short, word(t, 8));
    reg_a2 = linked(t, 10);
    // The gun phase is a byte offset into the template's gun frame list, giving the picture for
    // the muzzle frames.
    arcade_long_write(s, ps::sprite, arcade_long_read(reg_a2, word(p, pr::gun_phase)));
    for (std::size_t o = 14; o <= 28; o += 2) word_set(s, o, word(t, o));
    // This has to follow the copy loop, which writes the whole colour word at +28.
    arcade_byte_write(s, ps::colour, arcade_byte_read(p, pr::shot_palette));  // the low byte
    for (std::size_t o = 30; o <= 34; o += 2) word_set(s, o, word(t, o));
    word_set(s, ps::frame, word(p, pr::gun_phase_2));
    word_set(s, ps::table, word(t, 36));
    const std::uint16_t style = word(p, pr::power_style);
    word_set(s, ps::style, style);
    // Styles with bit 2 set count as one power step higher: style 4 at shot power 8 stores 10. The
    // impact code reads this value, while the template was already chosen by the plain shot power.
    const auto power = static_cast<std::uint16_t>(word(p, pr::shot_power) + ((style & 4) ? 2 : 0));
    word_set(s, ps::power, power);
    // Added after the loop has copied the template's damage to +24.
    if (ivory_crown_active() && word(p, pr::ship_type) == 0) word_add(s, ps::damage, 5);
    reg_a1 = const_cast<std::uint8_t*>(t) + SHOT_TEMPLATE_BYTES;
    reg_a0 = s + ps::velocity_long;
    reg_d0 = power;
}

// ---- The ship's volley ----

namespace {

std::uint8_t* pool_slot(std::uint8_t* pool, std::size_t i) { return pool + i * PLAYER_SHOT_BYTES; }

// The first free record among slots first to last (inclusive), or null.
std::uint8_t* first_free(std::uint8_t* pool, std::size_t first, std::size_t last) {
    // The range is also cut at the end of the pool, so a `last` beyond slot 35 is harmless.
    for (std::size_t i = first; i <= last && i < PLAYER_SHOT_COUNT; ++i) {
        if (word(pool_slot(pool, i), 0) == 0) return pool_slot(pool, i);
    }
    return nullptr;
}

// Cycles 8, 4, 0 and back to 8, one 4-byte frame link at a time.
void gun_phase_step(std::uint8_t* rec) {
    const std::uint16_t g = word(rec, pr::gun_phase);
    word_set(rec, pr::gun_phase, g <= 3 ? 8 : static_cast<std::uint16_t>(g - 4));
}
// Alternates between 4 and 0. player_shot_fire copies it to the shot as the first flight frame
// offset.
void gun_phase_2_step(std::uint8_t* rec) {
    const std::uint16_t g = word(rec, pr::gun_phase_2);
    word_set(rec, pr::gun_phase_2, g <= 3 ? 4 : static_cast<std::uint16_t>(g - 4));
}

// Stays silent while the delay byte is non-zero and sets it to 2 when it plays, so calls close
// together give one sound.
void shot_sound(std::uint8_t* rec, bool hyper) {
    if (arcade_byte_read(rec, pr::shot_sound_delay) != 0) return;
    arcade_byte_write(rec, pr::shot_sound_delay, 2);
    if (hyper) sfx_shot_hyper();
    else if (word(rec, pr::ship_type) == 0) sfx_shot_a();
    else sfx_shot_b();
}

void volley_end(std::uint8_t* rec) {
    arcade_byte_write(rec, pr::volley_steps, 0);
    word_set(rec, pr::flags, static_cast<std::uint16_t>(word(rec, pr::flags) & ~PLAYER_VOLLEY_FIRED));
}

void fire_into(std::uint8_t* shot, const std::uint8_t* templ, std::uint8_t* rec) {
    reg_a0 = shot;
    reg_a1 = const_cast<std::uint8_t*>(templ);
    reg_a6 = rec;
    player_shot_fire();
}

}  // namespace

void player_volley_step() {
    std::uint8_t* const rec = reg_a6;
    const bool hyper = (word(rec, pr::flags) & PLAYER_HYPER) != 0;
    const std::uint16_t type = word(rec, pr::ship_type), style = word(rec, pr::power_style);
    const std::uint16_t power = word(rec, pr::shot_power);
    const bool fast = type == 0 && power == 8;
    arcade_byte_write(rec, pr::volley_timer, hyper || fast ? 2 : arcade_byte_read(rec, pr::volley_interval));

    const bool p1 = rec == player_record(0);
    std::size_t n = hyper ? 6 : word(linked(p1 ? &g_p1_weapon_level_data : &g_p2_weapon_level_data, 0), 0);
    std::uint8_t* const pool = reinterpret_cast<std::uint8_t*>(p1 ? D_0029E390 : D_0029EA50);
    // Byte offset of a 4-byte link: styles 2, 4 and 6 give 0, 8 and 16, plus 4 in a hyper. The
    // inner list is read at 2 * power, so power 8 takes the link at byte 16, the fifth. A style
    // below 2 would wrap.
    const std::size_t entry = 4u * style - 8 + (hyper ? 4 : 0);
    auto templ = [&](const void* lists) { return linked(linked(lists, entry), 2u * power); };
    const bool both_sides = g_two_player_game == 0;

    if (type == 0 && style != 4) {
        // The ranges include their last slot: n = 3 searches 14-17 and 21-24. With the hyper's 6
        // they are 14-20 and 21-27, which still do not overlap.
        if (both_sides && n > 3) n = 3;
        bool first_fired = false;
        if (std::uint8_t* a = first_free(pool, 14, 14 + n)) {
            fire_into(a, templ(ship0_shot_lists_1.data()), rec);
            gun_phase_step(rec);
            first_fired = true;
        }
        if (std::uint8_t* b = first_free(pool, 21, 21 + n)) {
            fire_into(b, templ(ship0_shot_lists_2.data()), rec);
            gun_phase_step(rec);
            gun_phase_2_step(rec);
            shot_sound(rec, hyper);
        } else {
            if (power != 8) volley_end(rec);
            if (first_fired) shot_sound(rec, hyper);
        }
    } else if (type != 0 && style != 4) {
        // m is how many busy slots the search may pass in total. With m = 7 a pair can still be
        // found after seven busy slots, so it reaches slot 22 at most. Both slots must be found
        // before either shot is fired.
        std::size_t m = 2 * n + 1;
        if (both_sides && m > 7) m = 7;
        std::size_t skipped = 0, at = 14;
        std::uint8_t *a = nullptr, *b = nullptr;
        for (std::uint8_t** found : {&a, &b}) {
            while (at < PLAYER_SHOT_COUNT && word(pool_slot(pool, at), 0) != 0 && skipped <= m) ++skipped, ++at;
            if (at >= PLAYER_SHOT_COUNT || skipped > m) break;
            *found = pool_slot(pool, at++);
        }
        if (a == nullptr || b == nullptr) {
            if (power != 8) volley_end(rec);
        } else {
            // The order matters: firing b leaves reg_a1 on the template that follows, and a is
            // fired from it. The phase step between them gives the two shots different gun
            // pictures.
            fire_into(b, templ(ship0_shot_lists_3.data()), rec);
            gun_phase_step(rec);
            fire_into(a, reg_a1, rec);
            gun_phase_step(rec);
            gun_phase_2_step(rec);
            shot_sound(rec, hyper);
        }
    } else {
        // Style 4 fires one shot per step, from slots 9 to 9 + n; with the cap that is 9-13.
        n += 2;
        if (both_sides && n > 4) n = 4;
        if (std::uint8_t* a = first_free(pool, 9, 9 + n)) {
            fire_into(a, templ(type == 0 ? ship0_shot_lists_1.data() : ship0_shot_lists_3.data()), rec);
            gun_phase_step(rec);
            gun_phase_2_step(rec);
            shot_sound(rec, hyper);
        } else if (power != 8) {
            volley_end(rec);
        }
    }
    reg_a6 = rec;
}
