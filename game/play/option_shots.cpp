/*
 * Fires the shots of a side's two option pods by filling free records of that side's shot pool
 * from templates and drawing them at once. option_volley_step decides from button state, flags and
 * timers whether this frame fires, and calls the routine it is given. The three style routines
 * find slots, choose templates by ship type, hyper state and shot power, advance the gun cycles
 * and fill one shot per pod. Inputs travel in registers: reg_a4 is the player record, reg_a6 the
 * options record. reg_d7 first names the side and later carries the second gun cycle, so pool and
 * level must be read before the cycles step.
 */
#include "game/play/option_shots.hpp"

#include "game/play/game_flow.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/options.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

std::uint8_t B(const std::uint8_t* p, std::size_t o) { return arcade_byte_read(p, o); }
void B_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_byte_write(p, o, static_cast<std::uint8_t>(v)); }
std::uint16_t W(const std::uint8_t* p, std::size_t o) { return arcade_word_read(p, o); }
void W_set(std::uint8_t* p, std::size_t o, std::uint32_t v) { arcade_word_write(p, o, static_cast<std::uint16_t>(v)); }
std::uint32_t L(const void* p, std::size_t o) { return arcade_long_read(p, o); }
const std::uint8_t* link_at(const void* p, std::size_t o) {
    return static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(p, o)));
}

bool in_hyper(const std::uint8_t* rec) { return (W(rec, pr::flags) & PLAYER_HYPER) != 0; }
// Ship type as a byte offset of the two-type tables: 0 or 2.
std::size_t ship_type(const std::uint8_t* rec) { return W(rec, pr::ship_type) != 0 ? 2 : 0; }

// The side's shot pool (reg_d7 = 1 for player 1).
std::uint8_t* pool() {
    return reinterpret_cast<std::uint8_t*>(reg_w(reg_d7) != 0 ? D_0029E390 : D_0029EA50);
}
// The first free record of a pool among slots first to last; null when none.
std::uint8_t* first_free(std::uint8_t* shots, std::size_t first, std::size_t last) {
    // The last slot is inclusive, and the second limit keeps a large level inside the pool.
    // Finding a slot does not reserve it: it stays free until a fill writes its first word.
    for (std::size_t i = first; i <= last && i < PLAYER_SHOT_COUNT; ++i) {
        std::uint8_t* shot = shots + i * PLAYER_SHOT_BYTES;
        if ((W(shot, 0) & 0x8000) == 0) return shot;
    }
    return nullptr;
}

// The option level: the word the side's option level link names; 6 in a hyper.
std::uint16_t option_level(const std::uint8_t* rec) {
    // In a hyper the side's level link is not followed; the level comes from a table with one word
    // per ship type.
    if (in_hyper(rec)) return D_0028D960.at(ship_type(rec) / 2);
    const ArcadeLong& link = reg_w(reg_d7) != 0 ? g_p1_option_level_data : g_p2_option_level_data;
    return W(static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(link))), 0);
}

// The template of a list for the ship type, hyper state and shot power: the list's four entries
// are ship type 0, ship type 0 in a hyper, ship type 2, ship type 2 in a hyper.
const std::uint8_t* list_template(std::size_t list, const std::uint8_t* rec) {
    // The second ship type in a hyper gives 4 x 2 + 4 = 12, the fourth link. The link found there
    // leads to a list with one 4-byte link per two steps of shot power, so power 8 reads byte 16,
    // the fifth.
    const std::size_t entry_at = 4 * ship_type(rec) + (in_hyper(rec) ? 4 : 0);
    return link_at(link_at(option_shot_lists.at(list).data(), entry_at), W(rec, pr::shot_power) * 2u);
}

// A gun cycle: 8, 4, 0, 8.
std::uint16_t gun_cycle_step(std::uint8_t* o, std::size_t field) {
    // The cycle value is a byte offset into a list of three longs. The signed cast is needed so
    // that 0 - 4 is seen as negative and restarts at 8.
    const auto v = static_cast<std::int16_t>(W(o, field) - 4);
    W_set(o, field, v < 0 ? 8 : v);
    return W(o, field);
}
void gun_cycles_step(std::uint8_t* o) {
    // Overwrites the side number in reg_d7, so neither pool nor option_level may be called after
    // this.
    reg_d6 = gun_cycle_step(o, os::gun_cycle);
    reg_d7 = gun_cycle_step(o, os::gun_cycle_2);
}

// A shot filled from a template by the pod, then drawn at once.
void fire_from(std::uint8_t* shot, const std::uint8_t* templ, std::uint8_t* pod, Routine fill) {
    // The fill routines also read reg_a4, reg_d6 and reg_d7, which must be set beforehand. reg_a6
    // is left on the pod.
    reg_a0 = shot;
    reg_a1 = const_cast<std::uint8_t*>(templ);
    reg_a6 = pod;
    fill();
}
void draw_shot(std::uint8_t* shot) {
    // The draw routine takes its object in reg_a6, so the pod is put back afterwards.
    std::uint8_t* const a6 = reg_a6;
    reg_a6 = shot;
    entity_draw_keep();
    reg_a6 = a6;
}

// The registers the fire routines give back.
struct FireKept {
    // Saved when the object is created and restored on every way out, early returns included. It
    // must be the first statement of a fire routine, before any of these registers changes.
    std::uint8_t* a3 = reg_a3;
    std::uint8_t* a5 = reg_a5;
    std::uint8_t* a6 = reg_a6;
    std::uint32_t d6 = reg_d6, d7 = reg_d7;
    ~FireKept() { reg_a3 = a3, reg_a5 = a5, reg_a6 = a6, reg_d6 = d6, reg_d7 = d7; }
};

}  // namespace

void option_shot_fire() {
    std::uint8_t* s = reg_a0;
    const std::uint8_t* t = reg_a1;
    const std::uint8_t* pod = reg_a6;
    const std::uint8_t* rec = reg_a4;
    W_set(s, 0, W(t, 0));
    // The start offsets word by word: each position word its own 16-bit sum.
    W_set(s, 2, W(t, 2) + W(pod, os::pos_long));
    W_set(s, 4, W(t, 4) + W(pod, os::pos_short));
    W_set(s, 6, W(t, 6));
    W_set(s, 8, W(t, 8));
    // reg_d6 is 0, 4 or 8 and picks one long of the template's gun list.
    arcade_long_write(s, 10, L(link_at(t, SHOT_GUN_SLOT), reg_w(reg_d6)));
    for (std::size_t o = 14; o <= 28; o += 2) W_set(s, o, W(t, o));
    // Has to follow the word copy, which would otherwise overwrite the palette byte.
    B_set(s, 28, B(rec, pr::shot_palette));
    for (std::size_t o = 30; o <= 34; o += 2) W_set(s, o, W(t, o));
    // The second gun cycle takes word 36, so the template's own word 36 moves on to 38.
    W_set(s, 36, reg_w(reg_d7));
    W_set(s, 38, W(t, 36));
    W_set(s, 40, W(rec, pr::power_style));
    W_set(s, 42, W(rec, pr::shot_power));
    // Both pointers are left just past what was used, so a caller firing again must reload them,
    // as fire_from does.
    reg_a1 = const_cast<std::uint8_t*>(t) + 2 * SHOT_TEMPLATE_WORDS;
    reg_a0 = s + 44;
}

void option_shot_fire_wide() {
    std::uint8_t* s = reg_a0;
    const std::uint8_t* t = reg_a1;
    std::uint8_t* pod = reg_a6;
    const std::uint8_t* rec = reg_a4;
    // Aims above 32 use the placement of their mirror image: 40 gives (64 - 40) / 2 = 12, the same
    // entry as 24. That leaves entries 0 to 16 in use.
    const unsigned c = B(pod, os::aim) & 62u;
    const bool mirrored = c > 32;
    const std::uint8_t* r = link_at(link_at(t, WIDE_PLACEMENTS_SLOT), 4u * (mirrored ? (64 - c) / 2 : c / 2));
    W_set(s, 0, W(t, 0));
    W_set(s, 2, W(pod, os::pos_long) + W(r, 0));
    W_set(s, 4, W(pod, os::pos_short));
    W_set(s, 6, W(t, 6));
    W_set(s, 8, W(t, 8));
    arcade_long_write(s, 10, L(link_at(t, WIDE_GUN_SLOT), reg_w(reg_d6)));
    for (std::size_t o = 14; o <= 28; o += 2) W_set(s, o, W(t, o));
    B_set(s, 28, B(rec, pr::shot_palette));
    arcade_long_write(s, 30, L(r, 4));
    W_set(s, 34, W(t, 30));
    W_set(s, 36, reg_w(reg_d7));
    W_set(s, 38, W(t, 32));
    W_set(s, 40, W(rec, pr::power_style));
    W_set(s, 42, W(rec, pr::shot_power));
    auto short_offset = static_cast<std::int16_t>(W(r, 2));
    // Edits the copied template values in place, so it must come after the copies. Negating the
    // byte mirrors a direction: 8 becomes 0xF8, which is 56 in 64 steps.
    if (mirrored) {
        B_set(s, 26, static_cast<std::uint8_t>(-B(s, 26)));
        W_set(s, 28, W(s, 28) | 0x4000);
        short_offset = static_cast<std::int16_t>(-short_offset);
    }
    // Drawn before the short offset is added: the first picture sits at the pod's own short
    // position, and the stored position includes the offset from then on. Callers must not draw
    // this shot again.
    draw_shot(s);
    W_set(s, 4, W(s, 4) + short_offset);
}

void option_pair_draw() {
    // The registers are copied first because the first fill moves reg_a0 and reg_a1. Pod 1 takes
    // the first template and the later slot, pod 2 the template right behind it and the earlier
    // slot.
    std::uint8_t* o = reg_a6;
    std::uint8_t* later = reg_a0;
    std::uint8_t* earlier = reg_a3;
    const std::uint8_t* first = reg_a1;
    fire_from(later, first, o, option_shot_fire);
    draw_shot(later);
    fire_from(earlier, first + 2 * SHOT_TEMPLATE_WORDS, o + os::pod2, option_shot_fire);
    draw_shot(earlier);
    reg_a6 = o;
}

// This and the next two entries advance the same field, so a call to one moves the cycle for the
// others.
void option_gun_cycle_a() { reg_d6 = gun_cycle_step(reg_a6, os::gun_cycle); }
void option_gun_cycle_b() { reg_d6 = gun_cycle_step(reg_a6, os::gun_cycle); }
void option_gun_cycle_c() { reg_d6 = gun_cycle_step(reg_a6, os::gun_cycle); }
void option_second_gun_cycle() { reg_d7 = gun_cycle_step(reg_a6, os::gun_cycle_2); }

void option_volley_step(Routine fire) {
    std::uint8_t* o = reg_a6;
    std::uint8_t* rec = reg_a4;
    const bool hyper = (W(rec, pr::flags) & PLAYER_HYPER) != 0;
    const std::uint16_t shot_power = W(rec, pr::shot_power);
    bool fire_now = false;
    if ((B(o, os::pressed) & 0x10) != 0) {
        // Follow-up shots still owed after the press. With a base of 0, power 4 gives 2 and power
        // 8 gives 4, the same as a hyper.
        B_set(rec, pr::option_volley_steps, B(rec, pr::option_volley_base) + (hyper ? 4 : shot_power / 2));
        const std::uint16_t flags = W(o, os::flags);
        W_set(o, os::flags, flags & ~OPTIONS_RAPID_PRESS);
        // A rapid press fires at once and cancels the follow-ups.
        if ((flags & OPTIONS_RAPID_PRESS) != 0) {
            W_set(o, os::flags, W(o, os::flags) | OPTIONS_VOLLEY_FIRED);
            B_set(rec, pr::option_volley_steps, 0);
            fire_now = true;
        } else {
            W_set(o, os::flags, W(o, os::flags) & ~OPTIONS_VOLLEY_FIRED);
            // Tests the flags as they were before the clears. If the previous call fired with this
            // flag set, the new press waits: a timer of 1 runs out on the next call without a
            // press.
            if ((flags & OPTIONS_VOLLEY_FIRED) != 0)
                B_set(rec, pr::option_volley_timer, 1);
            else
                fire_now = true;
        }
    } else {
        W_set(o, os::flags, W(o, os::flags) & ~OPTIONS_VOLLEY_FIRED);
        if (B(rec, pr::option_volley_steps) == 0) return;
        // The timer counts in a byte and a shot is due only when it reaches exactly 0.
        const auto timer = static_cast<std::uint8_t>(B(rec, pr::option_volley_timer) - 1);
        B_set(rec, pr::option_volley_timer, timer);
        if (timer != 0) return;
        B_set(rec, pr::option_volley_steps, B(rec, pr::option_volley_steps) - 1);
        W_set(o, os::flags, W(o, os::flags) | OPTIONS_VOLLEY_FIRED);
        fire_now = true;
    }
    if (!fire_now) return;
    // Reloaded on every shot. A value of 2 fires on every second call while steps remain.
    B_set(rec, pr::option_volley_timer, hyper || shot_power == 8 ? 2 : B(rec, pr::option_volley_interval));
    fire();
}

void option_shots_fire_style_a() {
    const FireKept kept;
    std::uint8_t* o = reg_a6;
    const std::uint8_t* rec = reg_a4;
    std::size_t n = option_level(rec);
    // n is the last slot offset, so a pod can have n + 1 shots out. Level 6 uses slots 0 to 6 and
    // 7 to 13, which just do not overlap.
    if (g_two_player_game == 0 && n > 4) n = 4;
    const std::uint8_t* a = list_template(0, rec);
    const std::uint8_t* b = list_template(1, rec);
    std::uint8_t* shots = pool();
    std::uint8_t* pod1_shot = first_free(shots, 0, n);
    std::uint8_t* pod2_shot = first_free(shots, 7, 7 + n);
    // Steps once for both pods, even when neither finds a slot. Each pod then fires or skips on
    // its own.
    gun_cycles_step(o);
    if (pod1_shot != nullptr) {
        fire_from(pod1_shot, a, o, option_shot_fire);
        draw_shot(pod1_shot);
    }
    if (pod2_shot != nullptr) {
        fire_from(pod2_shot, b, o + os::pod2, option_shot_fire);
        draw_shot(pod2_shot);
    }
}

void option_shots_fire_style_b() {
    const FireKept kept;
    std::uint8_t* o = reg_a6;
    const std::uint8_t* rec = reg_a4;
    std::size_t n = option_level(rec) + 2u;
    if (g_two_player_game == 0 && n > 4) n = 4;
    const std::uint8_t* t = list_template(2, rec);
    // True for aims 0 to 15 and 48 to 63: 50 + 16 = 66 has bit 5 clear, 20 + 16 = 36 has it set.
    // It decides which slot range each pod fills.
    const bool front_half = ((B(o, os::aim) + 16) & 32) == 0;
    std::uint8_t* shots = pool();
    std::uint8_t* x = first_free(shots, 0, n);
    std::uint8_t* y = first_free(shots, 23, 23 + n);
    std::uint8_t* pod1_shot = front_half ? y : x;
    std::uint8_t* pod2_shot = front_half ? x : y;
    // Both pods fire or neither does, and a refused volley leaves the gun cycles alone.
    if (pod1_shot == nullptr || pod2_shot == nullptr) return;
    gun_cycles_step(o);
    fire_from(pod1_shot, t, o, option_shot_fire_wide);
    // A second step gives pod 2 the next gun entry: from 8, pod 1 gets 4 and pod 2 gets 0.
    gun_cycles_step(o);
    fire_from(pod2_shot, t, o + os::pod2, option_shot_fire_wide);
}

void option_shots_fire_style_c() {
    const FireKept kept;
    std::uint8_t* o = reg_a6;
    const std::uint8_t* rec = reg_a4;
    const std::size_t c = option_level(rec);
    // Level 1 gives m = 3: the earlier slot is sought in 0 to 3, the later one up to 4. The limit
    // of 9 is what level 4 gives.
    const std::size_t m = g_two_player_game == 0 && c >= 5 ? 9 : 2 * c + 1;
    const std::uint8_t* pair = list_template(3, rec);
    std::uint8_t* shots = pool();
    gun_cycles_step(o);
    std::uint8_t* earlier = first_free(shots, 0, m);
    if (earlier == nullptr) return;
    // The earlier slot still counts as free, so the second search starts behind it; otherwise both
    // shots would share one record.
    const auto next = static_cast<std::size_t>((earlier - shots) / PLAYER_SHOT_BYTES) + 1;
    std::uint8_t* later = first_free(shots, next, m + 1);
    if (later == nullptr) return;
    reg_a6 = o;
    reg_a1 = const_cast<std::uint8_t*>(pair);
    reg_a0 = later;
    reg_a3 = earlier;
    option_pair_draw();
}
