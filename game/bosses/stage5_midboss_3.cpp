/*
 * Runs one mid-boss from set-up to removal, with its state split between the slot at reg_a5 and
 * spare bytes of the entities at reg_a6. On a normal frame the main routine settles the gathered
 * hits, checks for dying and leaving, and only then steps the phases, the attacks and the drawing.
 * The phase step opens fire by setting the attack state, which the attack step then passes between
 * spiral and sweep. Running out of hit points only sets a dying flag; the main routine then
 * cancels bullets for a counted time and removes the mid-boss afterwards.
 */
#include "game/bosses/stage5_midboss_3.hpp"

#include "game/bosses/midboss_explode.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// Negative constants cannot go straight into a braced list of unsigned words; this stores them as
// two's complement, so -0x0800 becomes 0xF800.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

// Fourteen records of six words, closed by the end marker, which must stay last. A changed record
// count also changes the array size here and in the header.
const std::array<std::uint16_t, 14 * 6 + 1> stage5_midboss3_explosions{
    2,  0x08, 0,    0x0800,    0x0400,    0, 4,  0x85, 0, 0,         0x0200,    0,
    0,  0x8D, 0,    N(-0x0800), 0,        0, 6,  0x08, 0x40, N(-0x1000), N(-0x0400), 0,
    8,  0x85, 0,    N(-0x1800), N(-0x0400), 0, 10, 0x8D, 0, N(-0x1800), 0x0800,    0,
    0,  0x09, 0,    0,         0,         0, 2,  0x85, 0, N(-0x1800), N(-0x0A00), 0,
    4,  0x0C, 0,    N(-0x1000), 0x0600,   0, 6,  0x85, 0, N(-0x2400), 0x0200,    0,
    8,  0x09, 0,    N(-0x0400), N(-0x0800), 0, 10, 0x8C, 0, 0x0800,    0x0A00,    0,
    12, 0x09, 0,    N(-0x0800), 0x0C00,   0, 14, 0x85, 0, N(-0x1C00), N(-0x0C00), 0,
    EXPLOSION_LIST_END};
const std::array<std::uint16_t, 1> stage5_midboss3_main_table{0x1F5F};

namespace {

constexpr std::size_t TEMPLATE_WORDS = 14, ENTITIES = 4;
// The hit bits overlap neither of the other two values, so clearing them after a hit leaves the
// body present and hittable.
constexpr std::uint16_t PRESENT = 0x8000, HITTABLE = 0xA000, HIT_BITS = 0x5C00;
constexpr std::uint8_t PALETTE = 16, FLASH_MASK = 0x0F;
// The palette byte: the low byte of word 14.
constexpr std::size_t PALETTE_BYTE = 28;

// Slot state (byte offsets; state word k at 22 + 2k, its low byte first): step reload and count
// (word 1 low and high), the steps taken, the phase-0 timer, the aimed-volley reload and countdown
// (word 11 low and high).
constexpr std::size_t STEP_COUNT = 25, STEP_RELOAD = 24, STEPS_TAKEN = 26, PHASE_TIMER = 28, VOLLEY_COUNT = 45,
                      VOLLEY_RELOAD = 44;
// Entity 1 (byte offsets): the spiral, the sweep, the attack delay, the killing hit's credit.
constexpr std::size_t SPIRAL_COUNTDOWN = 6, SPIRAL_RELOAD = 7, SPIRAL_DURATION = 8, SWEEP_COUNTDOWN = 12,
                      SWEEP_RELOAD = 13, SWEEP_DURATION = 14, ATTACK_DELAY = 20, CREDIT = 22;
// Entity 2 (byte offsets): the cancel count, the dying and removal flags.
constexpr std::size_t CANCEL_COUNT = 8, DYING = 10, REMOVAL = 11;

constexpr std::uint16_t NO_ATTACK = 0, DELAY = 1, SPIRAL = 2, SWEEP = 3;
constexpr std::uint16_t PHASE1_STEPS = 7;
// Speed words and bullet types of the two patterns; their muzzle 0x1000 ahead on the long axis.
constexpr std::int16_t SPIRAL_SPEED = 5, SWEEP_SPEED = -3;
constexpr std::uint16_t SPIRAL_TYPE = 3, SWEEP_TYPE = 4;
constexpr std::uint32_t MUZZLE = 0x10000000;

// Templates in the 14-word form: flag word, then entity words 3 to 15 (bytes 6 to 31).
constexpr std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES> make_entities() {
    std::array<std::uint16_t, TEMPLATE_WORDS * ENTITIES> t{};
    // Template word w lands in entity word w + 2: PALETTE, at index 12, goes to word 14, which is
    // byte 28, where palette() reads it. The 0x7FFF is the value hits() measures damage from.
    const std::uint16_t body[TEMPLATE_WORDS] = {HITTABLE, 0x1001, 0, 0, 0, 0, 0x1400, 0x1400, 0x1400, 0x1400,
                                                0x7FFF,   arcade_byte_pair(0, 8), PALETTE, 0};
    for (std::size_t w = 0; w < TEMPLATE_WORDS; ++w) t[w] = body[w];
    for (std::size_t e = 1; e < ENTITIES; ++e) t[e * TEMPLATE_WORDS] = PRESENT;
    // Word k of an entity sits at byte 2k, template word k - 2 of the row.
    t[TEMPLATE_WORDS + ATTACK_DELAY / 2 - 2] = STAGE5_MIDBOSS3_ATTACK_DELAY;
    t[2 * TEMPLATE_WORDS + CANCEL_COUNT / 2 - 2] = STAGE5_MIDBOSS3_CANCELS;
    return t;
}
constexpr auto stage5_midboss3_start_table_2 = make_entities();

// Word k lands at slot byte 22 + 2k: word 1 holds the step count and reload, word 3 the quiet
// timer at byte 28. The hit points go high word first in words 14 and 15, so 0x1C000 is stored as
// 1 and 0xC000.
constexpr std::array<std::uint16_t, 16> stage5_midboss3_start_table{
    0, arcade_byte_pair(3, 3), 0, STAGE5_MIDBOSS3_QUIET_FRAMES, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    static_cast<std::uint16_t>(STAGE5_MIDBOSS3_HIT_POINTS >> 16), static_cast<std::uint16_t>(STAGE5_MIDBOSS3_HIT_POINTS)};

}  // namespace

// The mid-boss palette: its colours are unknown to this program, so it is its neutral colours in
// the hue of sprite palette 16, where it is loaded.
const std::array<std::uint16_t, 32> stage5_midboss3_palette = neutral_palette(PALETTE);

namespace {

// Drops const only because the registers hold plain byte pointers; the tables behind them are
// constant and must not be written through it.
std::uint8_t* as_bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t* e1() { return reg_a6 + sizeof(EnemyEntity); }
std::uint8_t* e2() { return reg_a6 + 2 * sizeof(EnemyEntity); }

std::uint8_t sb(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void sb_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a5, offset, v); }
std::uint16_t sw(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
void sw_set(std::size_t offset, std::uint16_t v) { arcade_word_write(reg_a5, offset, v); }
std::uint8_t b1(std::size_t offset) { return arcade_byte_read(e1(), offset); }
void b1_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(e1(), offset, v); }
std::uint16_t w1(std::size_t offset) { return arcade_word_read(e1(), offset); }
void w1_set(std::size_t offset, std::uint16_t v) { arcade_word_write(e1(), offset, v); }

std::uint32_t body_position() {
    // x is cut to 16 bits first, so a negative x does not spread its sign into the y half.
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(body().y)) << 16) | static_cast<std::uint16_t>(body().x);
}
std::uint16_t attack() { return static_cast<std::uint16_t>(sb(S5MB3_ATTACK)); }
void attack_set(std::uint16_t v) { sb_set(S5MB3_ATTACK, static_cast<std::uint8_t>(v)); }
std::uint8_t palette() { return arcade_byte_read(reg_a6, PALETTE_BYTE); }
void palette_set(std::uint8_t v) { arcade_byte_write(reg_a6, PALETTE_BYTE, v); }

void palette_reload() {
    reg_set_w(reg_d0, PALETTE);
    reg_a0 = as_bytes(stage5_midboss3_palette.data());
    sprite_palette_load();
}

void release_ground() {
    reg_set_w(reg_d0, 32);
    reg_set_w(reg_d1, 32);
    ground_speeds_request();
}

void draw_body() {
    reg_d1 = body_position() + 0xE400EA00u;  // (-0x1C00, -0x1600)
    reg_d2 = stage5_midboss3_main_table[0];
    reg_d3 = 0x1CB0;
    reg_d4 = palette();
    sprite_draw_layer1();
}

void fire(std::int16_t speed, std::uint16_t type, std::uint8_t direction, Routine entry) {
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    reg_d1 = direction;
    reg_d2 = body_position() + MUZZLE;
    reg_d3 = 0;
    reg_d4 = 0;
    entry();
}

// ---- Attacks ----

void spiral_start() {
    // The draw leaves its result in reg_d0, which is read at the end of this function; a call that
    // changes reg_d0 must not come in between. The total starts at 71 to 102.
    rng_next_unsigned();
    b1_set(SPIRAL_COUNTDOWN, 1);
    b1_set(SPIRAL_RELOAD, 4);
    w1_set(SPIRAL_DURATION, STAGE5_MIDBOSS3_ATTACK_FRAMES);
    b1_set(S5MB3_SPIRAL_COUNT, 60);
    b1_set(S5MB3_SPIRAL_TOTAL, static_cast<std::uint8_t>(102 - (reg_b(reg_d0) & 31)));
}

// true when the spiral has run its course.
bool spiral() {
    const std::uint8_t countdown = b1(SPIRAL_COUNTDOWN);
    if (countdown != 0) {
        b1_set(SPIRAL_COUNTDOWN, static_cast<std::uint8_t>(countdown - 1));
    } else {
        b1_set(SPIRAL_COUNTDOWN, b1(SPIRAL_RELOAD));
        const auto count = static_cast<std::uint8_t>(b1(S5MB3_SPIRAL_COUNT) + 1);
        b1_set(S5MB3_SPIRAL_COUNT, count);
        const auto total = static_cast<std::uint8_t>(b1(S5MB3_SPIRAL_TOTAL) + count);
        b1_set(S5MB3_SPIRAL_TOTAL, total);
        // The count grows by one per volley and is added to the total, so the turn between volleys
        // itself widens: 61, then 62, then 63. From a total of 102 the first volley has total 163
        // and fires at 139, 151, 163 and 175, each with its opposite 128 away. A reload of 4 means
        // a volley every fifth frame.
        auto b = static_cast<std::uint8_t>(total - 24);
        for (int i = 0; i < 4; ++i) {
            fire(SPIRAL_SPEED, SPIRAL_TYPE, b, bullet_fire256_2way);
            fire(SPIRAL_SPEED, SPIRAL_TYPE, static_cast<std::uint8_t>(b + 128), bullet_fire256_2way);
            b = static_cast<std::uint8_t>(b + 12);
        }
    }
    const auto left = static_cast<std::uint16_t>(w1(SPIRAL_DURATION) - 1);
    w1_set(SPIRAL_DURATION, left);
    return left == 0;
}

void sweep_start() {
    w1_set(S5MB3_SWEEP_ALTERNATION, 0);
    w1_set(SWEEP_DURATION, STAGE5_MIDBOSS3_ATTACK_FRAMES);
    const std::uint8_t reload = g_loop == 0 ? 5 : 4;
    b1_set(SWEEP_RELOAD, reload);
    b1_set(SWEEP_COUNTDOWN, (g_game_frame & 2) == 0 ? reload : 2);
    rng_next_unsigned();
    b1_set(S5MB3_SWEEP_DIRECTION, static_cast<std::uint8_t>(reg_b(reg_d0) - 32));
}

// true when the sweep has run its course.
bool sweep() {
    const std::uint8_t before = b1(S5MB3_SWEEP_DIRECTION);
    const auto direction = static_cast<std::uint8_t>(before + 2);
    b1_set(S5MB3_SWEEP_DIRECTION, direction);
    const auto countdown = static_cast<std::int8_t>(b1(SWEEP_COUNTDOWN) - 1);
    b1_set(SWEEP_COUNTDOWN, static_cast<std::uint8_t>(countdown));
    // The direction moves by 2 on every frame, firing or not. A reload of 5 gives five firing
    // frames, with the countdown at 4 down to 0, and then a pause while it runs below zero. The
    // second shot of each pair uses the negated direction, which mirrors it about 0.
    if (countdown >= 0) {
        Routine entry = bullet_fire256_double;
        if (g_loop != 0) {
            const std::uint16_t alternation = w1(S5MB3_SWEEP_ALTERNATION);
            if (alternation != 0) entry = bullet_fire256_fixed;
            w1_set(S5MB3_SWEEP_ALTERNATION, alternation == 0 ? 1 : 0);
        }
        fire(SWEEP_SPEED, SWEEP_TYPE, direction, entry);
        fire(SWEEP_SPEED, SWEEP_TYPE, static_cast<std::uint8_t>(-direction), entry);
    } else {
        // The pause is a frame shorter while the sweep passes straight ahead.
        const bool ahead = static_cast<std::uint8_t>(before + 18) <= 32;
        // The byte wrap lets one comparison cover directions 238 to 255 and 0 to 14. There the
        // reload comes at -2, after two silent frames, and elsewhere at -3, after three.
        if (ahead ? countdown != -1 : countdown < -2) b1_set(SWEEP_COUNTDOWN, b1(SWEEP_RELOAD));
    }
    const auto left = static_cast<std::uint16_t>(w1(SWEEP_DURATION) - 1);
    w1_set(SWEEP_DURATION, left);
    return left == 0;
}

void phase_step() {
    if (sb(S5MB3_PHASE) == 0) {
        const auto timer = static_cast<std::uint16_t>(sw(PHASE_TIMER) - 1);
        sw_set(PHASE_TIMER, timer);
        if (timer != 0) return;
        sb_set(S5MB3_PHASE, 1);
    }
    // Tested again instead of using else, so the frame that ends phase 0 already counts here. With
    // a reload of 3 each step takes four frames, and seven steps take 28.
    if (sb(S5MB3_PHASE) == 1) {
        const std::uint8_t count = sb(STEP_COUNT);
        if (count != 0) {
            sb_set(STEP_COUNT, static_cast<std::uint8_t>(count - 1));
            return;
        }
        sb_set(STEP_COUNT, sb(STEP_RELOAD));
        const auto steps = static_cast<std::uint16_t>(sw(STEPS_TAKEN) + 1);
        sw_set(STEPS_TAKEN, steps);
        if (steps != PHASE1_STEPS) return;
        sb_set(S5MB3_PHASE, 2);
        // The main routine calls attack_step() after this one, so the delay loses its first frame
        // at once.
        attack_set(DELAY);
        g_slowdown_boss_allowed = 0;
        g_slowdown_off = 0;
        sb_set(VOLLEY_RELOAD, 64);
        sb_set(VOLLEY_COUNT, 95);
        return;
    }
    // The aimed volley: the mid-boss takes aim every 65 frames but fires nothing.
    const std::uint8_t count = sb(VOLLEY_COUNT);
    if (count != 0) {
        sb_set(VOLLEY_COUNT, static_cast<std::uint8_t>(count - 1));
        return;
    }
    sb_set(VOLLEY_COUNT, sb(VOLLEY_RELOAD));
}

// The fallthroughs run the next attack's first step on the frame the previous state ends. Going
// from sweep back to spiral has no such path, so that spiral takes its first step a frame later.
void attack_step() {
    switch (attack()) {
    case DELAY: {
        const auto delay = static_cast<std::uint16_t>(w1(ATTACK_DELAY) - 1);
        w1_set(ATTACK_DELAY, delay);
        if (delay != 0) return;
        spiral_start();
        attack_set(SPIRAL);
        [[fallthrough]];
    }
    case SPIRAL:
        if (!spiral()) return;
        sweep_start();
        attack_set(SWEEP);
        [[fallthrough]];
    case SWEEP:
        if (attack() == SWEEP && sweep()) {
            spiral_start();
            attack_set(SPIRAL);
        }
        return;
    default:
        return;
    }
}

void destroyed() {
    reg_d0 = ivory_crown_active() ? 0x600 : 0x1000;
    reg_d1 = w1(CREDIT);
    score_add();
    vibration_start_pad1(180, 80);
    vibration_start_pad2(180, 80);
    release_ground();
    // Drops the hittable bit together with any hit bits, leaving the body merely present while the
    // dying count runs.
    body().flags = PRESENT;
    g_enemy_signal_2 = 0;
    arcade_byte_write(e2(), DYING, 1);
    // The explosion walk takes its arguments in registers, so they are saved and put back around
    // it; the palette write below and the rest of the frame still need reg_a6 and reg_a5.
    const RegisterImage kept;
    reg_a1 = as_bytes(stage5_midboss3_explosions.data());
    reg_d2 = body_position();
    midboss_explode_by_table();
    kept.restore();
    sfx_explosion_extra_1();
    palette_set(PALETTE);
}

void hits() {
    const std::uint16_t bits = body().flags & HIT_BITS;
    if (bits == 0) {
        palette_set(PALETTE);
        return;
    }
    body().flags = static_cast<std::uint16_t>(body().flags & ~HIT_BITS);
    w1_set(CREDIT, static_cast<std::uint16_t>(bits >> 8));
    reg_d1 = bits >> 8;
    score_add_no_chain();
    // Toggles the palette between 16 and 31 on each frame with a hit, so steady fire flickers; the
    // first frame without one restores 16.
    palette_set(static_cast<std::uint8_t>(palette() ^ FLASH_MASK));
    // The entity's word is refilled to 0x7FFF each time, so the shortfall is the damage since the
    // last check: 0x7FF0 means 15. The total of 0x1C000 would not fit in that word.
    const auto damage = static_cast<std::int32_t>(0x7FFF - body().hp);
    body().hp = 0x7FFF;
    const auto left = static_cast<std::int32_t>(arcade_long_read(reg_a5, S5MB3_HIT_POINTS)) - damage;
    arcade_long_write(reg_a5, S5MB3_HIT_POINTS, static_cast<std::uint32_t>(left));
    // Only a result below zero destroys it; at exactly zero it stands until it is damaged again.
    if (left < 0) destroyed();
}

}  // namespace

void stage5_midboss3_first() { enemy_set_entity_count(ENTITIES - 1); }

void stage5_midboss3_start() {
    reg_a0 = as_bytes(stage5_midboss3_start_table_2.data());
    enemy_init_entities();
    reg_a0 = as_bytes(stage5_midboss3_start_table.data());
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage5_midboss3_start_table.size() - 1));
    enemy_set_task_state();
    enemy_path_start();
    // If the path start asks for the move to end, the bullet limit, signal 2, the palette and the
    // slowdown are left untouched.
    if (enemy_move_end_requested != 0) return;
    g_bullet_limit_raised_1 = 1;
    g_enemy_signal_2 = 1;
    palette_reload();
    slowdown_allow_with_boss();
}

void stage5_midboss3_main() {
    palette_reload();
    const bool dying = arcade_byte_read(e2(), DYING) != 0;
    // While enemies are stopped, no timer or hit is processed; the body is only redrawn, and not
    // at all once it is dying.
    if (g_enemies_stopped != 0) {
        if (!dying) draw_body();
        return;
    }
    if (arcade_byte_read(e2(), REMOVAL) != 0) {
        release_ground();
        g_enemy_signal_2 = 0;
        enemy_remove();
        return;
    }
    hits();
    // Read again because hits() may just have set it, so the cancel count starts on the frame of
    // destruction. It reaches 0 on the 96th frame and removal follows on the next one.
    if (arcade_byte_read(e2(), DYING) != 0) {
        reg_d1 = w1(CREDIT);
        bullet_cancel_with_flags();
        const auto left = static_cast<std::uint16_t>(arcade_word_read(e2(), CANCEL_COUNT) - 1);
        arcade_word_write(e2(), CANCEL_COUNT, left);
        if (left == 0) arcade_byte_write(e2(), REMOVAL, 1);
    }
    // The entered flag is set only above the line, so a mid-boss that starts below it is not
    // removed before it has come in. This test also applies while it is dying.
    if (body().y > STAGE5_MIDBOSS3_LEAVE_LINE) {
        sb_set(S5MB3_ENTERED, 1);
    } else if (sb(S5MB3_ENTERED) != 0) {
        g_enemy_signal_2 = 0;
        enemy_remove();
        return;
    }
    entity_follow_scroll();
    if (arcade_byte_read(e2(), DYING) != 0) return;
    phase_step();
    attack_step();
    draw_body();
}
