// mid_flyer_a (two turning turrets and salvo fans) and mid_flyer_b (an opening hatch and two fan
// turrets, its turret and hatch state kept in its second entity).
#include "game/enemies/midsize_flyers.hpp"

#include "game/enemies/effects.hpp"
#include "game/enemies/midsize_frame.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

// Runs two flying enemies from start to destruction. Their start routines load entity templates
// and a byte list of timers, then adjust them for stage, loop and rank; the per-frame routines ask
// mid_frame_begin for the flyer's status, turn turrets, fire and draw, in that order. One flyer
// alternates between a salvo phase and a turret phase, while the other runs its hatch and turrets
// side by side. Most state lives at byte offsets in the slot at reg_a5, so offset constants and
// byte lists must change together.
const std::array<std::uint32_t, 6> mid_flyer_b_table{0x186E, 0x186F, 0x1870, 0x1871, 0x1872, 0x1873};

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }
// Keeps the low byte, so direction sums wrap round the 256-step circle: B(4 - 10) is 250.
constexpr std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }

// The bomb header: non-zero while a bomb is live.
bool bomb_live() { return g_bomb_entities[0] != 0; }
// Tests bit 15 of the header alone, whereas bomb_live accepts any non-zero value, so the two
// helpers are not interchangeable.
bool bomb_live_negative() { return (g_bomb_entities[0] & 0x8000) != 0; }

// Templates (full form: flags, sprite offsets, code, size, box, hit points, motion, palette,
// layer), then the damage-animation list, whose entries the game gives only by shape: its end
// mark alone.
constexpr std::uint16_t mid_flyer_a_entities[2 * 14 + 1] = {
    0xA000, N(-0x1400), N(-0x1100), 0, 0, 0, 0x0A00, 0x0A00, 0x0A00, 0x0A00, 3584, 0, 0, 0,
    0xA000, 0,          0,          0, 0, 0, 0x0600, 0,      0x1000, 0x1000, 3584, 0, 0, 0,
    0xFFFF};
constexpr std::uint16_t mid_flyer_b_entities[2 * 14 + 1] = {
    0xA000, N(-0x1200), N(-0x1200), 0, 0, 0, 0x0A00, 0x0C00, 0x1000, 0x1000, 32767, 0, 0, 0,
    0x8000, 0,          0,          0, 0, 0, 0,      0,      0,      0,      0,     0, 0, 0,
    0xFFFF};
constexpr std::size_t TEMPLATE_WORDS = 2 * 14;

// ---- mid_flyer_a ----

constexpr std::size_t A_PHASE = MID_OWN, A_SALVO_COUNT = 26, A_SALVO = 27, A_SALVO_RELOAD = 28, A_TURRET_COUNT = 29,
                      A_BURST = 30, A_BURST_RELOAD = 31, A_TURN = 32, A_TURN_RELOAD = 33, A_T1_CODE = 34, A_T1_DIR = 38,
                      A_T2_DIR = 39, A_T2_CODE = 40, A_SALVO_INTERVAL = 44, A_BURST_INTERVAL = 45, A_INVULNERABLE = 46;
// Byte i of this list belongs at slot offset 22 + i: the fifth is A_SALVO_COUNT at 26, and the
// last two form the A_INVULNERABLE word at 46. Inserting a byte shifts everything after it.
constexpr std::uint8_t mid_flyer_a_state_bytes[] = {
    0, 0,         // phase, seen
    0, 0,         // base palette, flash
    0, 1, 1,      // salvo countdown; salvo counter, reload
    0, 4, 4,      // turret countdown; turret-burst counter, reload
    2, 2,         // turn countdown, reload
    0, 0, 0, 0,   // turret 1 sprite code
    0, 0,         // turret 1 and turret 2 directions
    0, 0, 0, 0,   // turret 2 sprite code
    16, 4,        // salvo interval, burst interval
    0xFF, 0xFF};  // invulnerability count (-1 none)
constexpr auto mid_flyer_a_state = mid_state_words(mid_flyer_a_state_bytes);
constexpr MidPalettes mid_flyer_a_palettes{{{12, 19}, {18, 13}, {18, 13}, {18, 13}, {12, 19}}};
constexpr CoordPair A_T1_POINT = mid_pair(0x0680, 0x0500), A_T2_POINT = mid_pair(0x0680, -0x0500);

// Held at full while the count is not negative; a live bomb wears it down twice as fast.
void a_invulnerability() {
    // Starting from 48 this takes 49 frames without a bomb, or 25 with one live throughout (48,
    // 46, ... 0, -2). The count is signed, so the listed 0xFFFF reads as -1 and leaves the hit
    // points alone.
    auto count = static_cast<std::int16_t>(arcade_word_read(reg_a5, A_INVULNERABLE));
    if (count < 0) return;
    mid_body().hp = 32767;
    mid_second().hp = 32767;
    count = static_cast<std::int16_t>(count - (bomb_live() ? 2 : 1));
    arcade_word_write(reg_a5, A_INVULNERABLE, static_cast<std::uint16_t>(count));
    if (count < 0) {
        mid_body().hp = 5120;
        mid_second().hp = 5120;
    }
}

const MidKind mid_flyer_a_kind{{MidWindowKind::range, -0x1400, 0x7800, true, -0x1800, 0x5000}, 596, true,
                               a_invulnerability};

constexpr std::array<MidBlast, 6> mid_flyer_a_blasts{{
    {13, -0x0800, 0, 0, 0, 0, 1, 0x400, false},
    {132, -0x0A00, 0x0600, 0, 84, 7, 1, 0, false},
    {132, -0x0A00, -0x0600, 0, 172, 7, 1, 0x400, true},
    {13, -0x0E00, -0x0200, 2, 152, 7, 1, 0, false},
    {13, -0x0E00, 0x0100, 4, 104, 7, 1, 0, false},
    {133, -0x0A00, 0, 4, 128, 12, 1, 0x400, false},
}};

// One turret a turn, the other the next, while no turret burst runs.
void twin_turrets_turn(std::uint8_t* base, std::size_t burst, std::size_t reload, std::size_t c1, std::size_t d1,
                       CoordPair p1, std::size_t c2, std::size_t d2, CoordPair p2,
                       const std::array<ArcadeLong, DIRECTION_SPRITES>& sprites) {
    // The burst counter equals its reload value between bursts, so the turrets hold their
    // direction from a burst's first shot to its last. Both counters are read from the slot even
    // when base points to the second entity, as it does for mid_flyer_b.
    if (mid_byte(burst) != mid_byte(reload)) return;
    // Flag 0x40 of the body remembers whose turn it is. The template flags 0xA000 leave it clear,
    // so turret 1 goes first.
    const bool second = (mid_body().flags & 0x40) != 0;
    mid_body().flags = static_cast<std::uint16_t>(mid_body().flags ^ 0x40);
    if (second)
        mid_turret_turn(base, c2, d2, p2, sprites);
    else
        mid_turret_turn(base, c1, d1, p1, sprites);
}

void a_salvo() {
    if (!mid_countdown(A_SALVO_COUNT)) return;
    mid_byte_set(A_SALVO_COUNT, mid_byte(A_SALVO_INTERVAL));
    const std::uint8_t counter = mid_byte(A_SALVO);
    std::uint8_t aim = 0;
    // Without an aim no bullet leaves, but the counter below still steps, so the salvo phase ends
    // on time and the turrets get their turn.
    if (mid_aim256(mid_pair(-0x0200, 0), aim)) {
        const CoordPair extra = mid_pair(-0x0200, 0);
        const bool stage5 = g_stage == 4;
        // The counter runs down to 0. Normally it takes 1 then 0, giving one eight-shot fan and
        // one seven-shot fan of 3-way bullets; in stage 5 it runs 5 to 0, giving two eight-shot
        // fans, the second a speed step lower, then four 3-way fans.
        const bool eight = stage5 ? counter >= 4 : counter == 1;
        if (eight) {
            const std::int16_t speed = stage5 && counter == 4 ? -1 : 0;
            // Count, half-width and step belong together: 28 is half of seven steps of 8, so the
            // shots lie at aim -28, -20 ... +20, +28 with none on the aim itself. The seven-shot
            // fan has 36 = 6 * 12 / 2 and does put one on it.
            mid_fan(bullet_fire256, 4, speed, aim, 8, 28, 8, g_direction64_offsets_2CC, extra);
        } else {
            mid_fan(bullet_fire256_3way, stage5 ? 4 : 5, stage5 ? -2 : -1, aim, 7, 36, 12, g_direction64_offsets_432,
                    extra);
        }
    }
    if (counter > 0) {
        mid_byte_set(A_SALVO, static_cast<std::uint8_t>(counter - 1));
        return;
    }
    mid_byte_set(A_SALVO, mid_byte(A_SALVO_RELOAD));
    // Replaces the short interval stored above. This countdown runs inside a_salvo, so the wait
    // stands still through the turret phase and is served when phase 0 returns.
    mid_byte_set(A_SALVO_COUNT, B(80 - g_rank_3_16));
    mid_byte_set(A_PHASE, 1);
}

void a_turret_shot(std::size_t direction, CoordPair point) {
    const std::uint8_t d = mid_byte(direction);
    // The mask brings the direction into 0 to 63 and drops its low bit, so two neighbouring
    // directions share one of 32 muzzle offsets: 36 and 37 both take entry 18.
    const CoordOffset& o = g_direction_offsets_600[(d & 0x3E) / 2];
    mid_fire(bullet_fire_3way, 0x13, g_stage == 4 ? 7 : 2, d, coord_pair_add(point, mid_pair(o.y, o.x)));
}

void a_turrets() {
    if (!mid_countdown(A_TURRET_COUNT)) return;
    mid_byte_set(A_TURRET_COUNT, mid_byte(A_BURST_INTERVAL));
    a_turret_shot(A_T1_DIR, A_T1_POINT);
    a_turret_shot(A_T2_DIR, A_T2_POINT);
    if (!mid_counter_step(A_BURST, A_BURST_RELOAD)) return;
    mid_byte_set(A_TURRET_COUNT, B(48 - g_rank_3_16));
    mid_byte_set(A_PHASE, 0);
}

void a_draw() {
    entity_draw_layer5();
    mid_sprite(sprite_draw_layer5, mid_pair(0x80, 0), arcade_long_read(reg_a5, A_T1_CODE), 0x0628);
    // Each turret sprite sits 0x0600 and 0x0500 below its firing point on the two axes: 0x0680 -
    // 0x0600 = 0x80 and -0x0500 - 0x0500 = -0x0A00. Move a point and its sprite together.
    mid_sprite(sprite_draw_layer5, mid_pair(0x80, -0x0A00), arcade_long_read(reg_a5, A_T2_CODE), 0x0628);
    mid_shadow(mid_pair(-0x2A00, 0), 0x186C, 0x0A40);
}

// ---- mid_flyer_b ----

constexpr std::size_t B_HATCH_COUNT = 26, B_VOLLEY = 27, B_VOLLEY_RELOAD = 28, B_TURRET_COUNT = 29, B_FAN = 30,
                      B_FAN_RELOAD = 31, B_TURN = 32, B_TURN_RELOAD = 33, B_HATCH_INTERVAL = 34, B_FAN_INTERVAL = 35,
                      B_INVULNERABLE = 36;
// In the second entity.
constexpr std::size_t S_T1_CODE = 6, S_T1_DIR = 10, S_T2_DIR = 11, S_T2_CODE = 12, S_HATCH_CODE = 16,
                      S_HATCH_INDEX = 20, S_HATCH_MODE = 21, S_HATCH_FRAME = 22, S_HATCH_FRAME_RELOAD = 23;
constexpr std::uint8_t mid_flyer_b_state_bytes[] = {
    0, 0,     // spare, seen
    0, 0,     // base palette, flash
    0, 2, 2,  // hatch countdown; hatch volley counter, reload
    48, 6, 6,  // turret countdown; turret-fan counter, reload
    1, 1,     // turn countdown, reload
    16, 8,    // hatch shot interval, turret-fan interval
    4, 0};    // invulnerability count (word 4, low byte first)
constexpr auto mid_flyer_b_state = mid_state_words(mid_flyer_b_state_bytes);
constexpr MidPalettes mid_flyer_b_palettes{{{17, 14}, {17, 14}, {17, 14}, {17, 14}, {13, 18}}};
constexpr CoordPair B_T1_POINT = mid_pair(0x05C0, 0x0A40), B_T2_POINT = mid_pair(0x05C0, -0x0A00);

std::uint8_t* store() { return reinterpret_cast<std::uint8_t*>(&mid_second()); }

void b_invulnerability() {
    // The listed 4 gives 5 frames of full hit points, or 3 with a bomb throughout (4, 2, 0, -2).
    // The template's 32767 is just the holding value; 9728 is what the flyer then fights with.
    auto count = static_cast<std::int16_t>(arcade_word_read(reg_a5, B_INVULNERABLE));
    if (count < 0) return;
    mid_body().hp = 32767;
    count = static_cast<std::int16_t>(count - (bomb_live_negative() ? 2 : 1));
    arcade_word_write(reg_a5, B_INVULNERABLE, static_cast<std::uint16_t>(count));
    if (count < 0) mid_body().hp = 9728;
}

const MidKind mid_flyer_b_kind{{MidWindowKind::range, -0x0E00, 0x7800, false, 0, 0}, 2431, false, b_invulnerability};

constexpr std::array<MidBlast, 8> mid_flyer_b_blasts{{
    {13, 0x0600, 0, 0, 0, 0, 1, 0x400, false},
    {5, -0x0400, 0, 0, 0, 0, 1, 0, false},
    {4, 0x0200, 0x0800, 0, 0, 0, 1, 0, false},
    {4, 0x0200, -0x0A00, 0, 0, 0, 1, 0x400, false},
    {8, -0x0800, 0x0600, 0, 0, 0, 1, 0, false},
    {8, -0x0800, -0x0800, 0, 0, 0, 1, 0, false},
    {4, -0x0400, 0x0E00, 0, 0, 0, 1, 0x400, false},
    {4, -0x0400, -0x1000, 0, 0, 0, 1, 0, false},
}};

std::uint8_t s_byte(std::size_t offset) { return arcade_byte_read(store(), offset); }
void s_byte_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(store(), offset, v); }
// Sets index and sprite code together so that they cannot drift apart. The index moves in steps of
// 4: 20 gives entry 5, the fully open frame, and the modulo keeps a larger index inside the table.
void hatch_index_set(std::uint8_t index) {
    s_byte_set(S_HATCH_INDEX, index);
    arcade_long_write(store(), S_HATCH_CODE, mid_flyer_b_table[(index / 4) % mid_flyer_b_table.size()]);
}
// The hatch's frame clock: true every other frame.
bool hatch_frame_due() {
    const std::uint8_t v = s_byte(S_HATCH_FRAME);
    if (v != 0) {
        s_byte_set(S_HATCH_FRAME, static_cast<std::uint8_t>(v - 1));
        return false;
    }
    s_byte_set(S_HATCH_FRAME, s_byte(S_HATCH_FRAME_RELOAD));
    return true;
}

void b_hatch_volley() {
    std::uint8_t aim = 0;
    if (mid_aim256(mid_pair(-0x0880, 0), aim)) {
        // Both sides use the one aim taken from the middle, so their shots run parallel instead of
        // meeting at the player.
        for (const int side : {0x0380, -0x0380}) {
            mid_fire(bullet_fire256_2way, 5, -3, B(aim + 10), mid_pair(-0x0880, side));
            mid_fire(bullet_fire256_2way, 5, -3, B(aim - 10), mid_pair(-0x0880, side));
        }
    }
    if (!mid_counter_step(B_VOLLEY, B_VOLLEY_RELOAD)) return;
    mid_byte_set(B_HATCH_COUNT, B(64 - g_rank_4_16));
    s_byte_set(S_HATCH_MODE, 3);
}

void b_hatch() {
    const std::uint8_t index = s_byte(S_HATCH_INDEX);
    switch (s_byte(S_HATCH_MODE)) {
    case 0:
        if (!mid_countdown(B_HATCH_COUNT)) return;
        // The interval stored here is not spent while the hatch opens; it becomes the delay
        // between full opening and the first volley.
        mid_byte_set(B_HATCH_COUNT, mid_byte(B_HATCH_INTERVAL));
        s_byte_set(S_HATCH_MODE, 1);
        return;
    case 1:
        if (!hatch_frame_due()) return;
        hatch_index_set(B(index + 4));
        if (index + 4 >= 20) s_byte_set(S_HATCH_MODE, 2);
        return;
    case 2:
        // While open, the hatch flickers between its last two frames. Closing may therefore begin
        // from 16 or 20, and the default case handles both by stepping down to 0.
        if (hatch_frame_due()) hatch_index_set(index == 20 ? 16 : 20);
        if (!mid_countdown(B_HATCH_COUNT)) return;
        // Must precede b_hatch_volley, which overwrites it with the long rank-based wait after the
        // last volley.
        mid_byte_set(B_HATCH_COUNT, mid_byte(B_HATCH_INTERVAL));
        b_hatch_volley();
        return;
    default:
        if (!hatch_frame_due()) return;
        hatch_index_set(B(index >= 4 ? index - 4 : 0));
        if (s_byte(S_HATCH_INDEX) <= 3) s_byte_set(S_HATCH_MODE, 0);
        return;
    }
}

void b_turret_fan(std::size_t direction, CoordPair point) {
    const std::uint8_t d = s_byte(direction);
    const CoordOffset& o = g_direction_offsets_500[(d & 0x3E) / 2];
    // The turret direction has 64 steps and this bullet routine takes 256, hence d * 4. Seven
    // shots, half-width 45 and step 15 cover aim -45 to +45 evenly.
    mid_fan(bullet_fire256_fixed, 7, 4, B(d * 4), 7, 45, 15, g_direction64_offsets_166,
            coord_pair_add(point, mid_pair(o.y, o.x)));
}

void b_turrets() {
    if (!mid_countdown(B_TURRET_COUNT)) return;
    mid_byte_set(B_TURRET_COUNT, mid_byte(B_FAN_INTERVAL));
    b_turret_fan(S_T1_DIR, B_T1_POINT);
    b_turret_fan(S_T2_DIR, B_T2_POINT);
    if (!mid_counter_step(B_FAN, B_FAN_RELOAD)) return;
    mid_byte_set(B_TURRET_COUNT, B(128 - g_rank_6_16));
}

void b_draw() {
    entity_draw_layer5();
    mid_sprite(sprite_draw_layer5, mid_pair(-0x0C00, -0x0500), arcade_long_read(store(), S_HATCH_CODE), 0x0428);
    mid_sprite(sprite_draw_layer5, mid_pair(-0x40, 0x0640), arcade_long_read(store(), S_T1_CODE), 0x0620);
    mid_sprite(sprite_draw_layer5, mid_pair(-0x40, -0x0E00), arcade_long_read(store(), S_T2_CODE), 0x0620);
    mid_shadow(mid_pair(-0x2C00, 0x0100), 0x1874, 0x0848);
}

}  // namespace

void mid_flyer_a_first() { enemy_set_entity_count(1); }

void mid_flyer_a_start() {
    if (!mid_start(mid_flyer_a_entities, TEMPLATE_WORDS, mid_flyer_a_state.data(), mid_flyer_a_state.size() - 1))
        return;
    if (g_loop != 0) mid_body().hp = mid_second().hp = 4608;
    if (g_stage == 4) {
        // Overrides the later-loop value above. With the count at 48, a_invulnerability holds
        // 32767 at first and then gives 5120, so the number here does not set the stage-5
        // toughness.
        mid_body().hp = mid_second().hp = 32767;
        arcade_word_write(reg_a5, A_INVULNERABLE, 48);
        mid_byte_set(A_SALVO, 5);
        mid_byte_set(A_SALVO_RELOAD, 5);
        // Counter and reload are changed as a pair: twin_turrets_turn compares them, and unequal
        // values would freeze the turrets until a burst had ended.
        mid_byte_set(A_BURST, 8);
        mid_byte_set(A_BURST_RELOAD, 8);
        mid_byte_set(A_SALVO_INTERVAL, 12);
    }
    mid_byte_set(A_SALVO_COUNT, B(80 - g_rank_2_16));
    mid_byte_set(A_TURRET_COUNT, B(40 - g_rank_2_16));
    mid_turret_aim_start(reg_a5, A_T1_CODE, A_T1_DIR, A_T1_POINT, g_direction_sprites_g);
    mid_turret_aim_start(reg_a5, A_T2_CODE, A_T2_DIR, A_T2_POINT, g_direction_sprites_g);
    mid_palettes_set(mid_flyer_a_palettes);
}

void mid_flyer_a() {
    const MidStep step = mid_frame_begin(mid_flyer_a_kind);
    if (step.status == MidFrame::gone) return;
    if (step.status == MidFrame::destroyed) {
        mid_kill_score(0x83, step.credit);
        sfx_explosion_ground_large();
        mid_blasts(mid_flyer_a_blasts);
        enemy_remove();
        return;
    }
    // The && keeps the turn countdown still while turning is not allowed. Turning before attacking
    // lets a shot use this frame's direction.
    if (mid_turns_allowed() && mid_countdown(A_TURN)) {
        mid_byte_set(A_TURN, mid_byte(A_TURN_RELOAD));
        twin_turrets_turn(reg_a5, A_BURST, A_BURST_RELOAD, A_T1_CODE, A_T1_DIR, A_T1_POINT, A_T2_CODE, A_T2_DIR,
                          A_T2_POINT, g_direction_sprites_g);
    }
    if (mid_attack_allowed()) {
        if (mid_byte(A_PHASE) == 0)
            a_salvo();
        else
            a_turrets();
    }
    a_draw();
}

void mid_flyer_b_first() { enemy_set_entity_count(1); }

void mid_flyer_b_start() {
    if (!mid_start(mid_flyer_b_entities, TEMPLATE_WORDS, mid_flyer_b_state.data(), mid_flyer_b_state.size() - 1))
        return;
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    mid_byte_set(B_HATCH_COUNT, B(128 - g_rank_7_16));
    s_byte_set(S_HATCH_MODE, 0);
    s_byte_set(S_HATCH_FRAME, 1);
    s_byte_set(S_HATCH_FRAME_RELOAD, 1);
    // Also writes the first hatch sprite code, which b_draw needs from the first frame. The store
    // is filled after mid_start because that call is given the template for the same entity.
    hatch_index_set(0);
    mid_turret_aim_start(store(), S_T1_CODE, S_T1_DIR, B_T1_POINT, g_direction_sprites_d);
    mid_turret_aim_start(store(), S_T2_CODE, S_T2_DIR, B_T2_POINT, g_direction_sprites_d);
    mid_palettes_set(mid_flyer_b_palettes);
}

void mid_flyer_b() {
    const MidStep step = mid_frame_begin(mid_flyer_b_kind);
    if (step.status == MidFrame::gone) return;
    if (step.status == MidFrame::destroyed) {
        mid_kill_score(0x271, step.credit);
        sfx_explosion_ground_large();
        mid_blasts(mid_flyer_b_blasts);
        enemy_remove();
        return;
    }
    if (mid_turns_allowed() && mid_countdown(B_TURN)) {
        mid_byte_set(B_TURN, mid_byte(B_TURN_RELOAD));
        twin_turrets_turn(store(), B_FAN, B_FAN_RELOAD, S_T1_CODE, S_T1_DIR, B_T1_POINT, S_T2_CODE, S_T2_DIR, B_T2_POINT,
                          g_direction_sprites_d);
    }
    if (mid_attack_allowed()) {
        b_hatch();
        b_turrets();
    }
    b_draw();
}
