// The final boss's first-form horns and rage (attack table entries 3 and 4) in their two
// versions: the first-loop set and the second-loop set, which differ in their parameters, in
// the fire entries they use and in the second-loop set's restart while bullets are blocked.
#include <array>
#include <cstdint>

#include "game/bosses/final_boss.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"

using namespace stage5_boss;

namespace {

constexpr std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

std::int16_t w(std::size_t i) { return static_cast<std::int16_t>(work(2 * i)); }
void w_set(std::size_t i, int v) { work_set(2 * i, static_cast<std::uint16_t>(v)); }

// An escalation word or byte of entity 9 or 14, raised by `step` while at most `ceiling`.
std::uint16_t esc_word(std::size_t e, std::size_t word) { return word_of(e, 2 * word); }
std::uint8_t esc_high(std::size_t e, std::size_t word) { return byte_of(e, 2 * word); }
std::uint8_t esc_low(std::size_t e, std::size_t word) { return byte_of(e, 2 * word + 1); }
void raise_word(std::size_t e, std::size_t word, int step, int ceiling) {
    if (esc_word(e, word) <= ceiling) word_set(e, 2 * word, static_cast<std::uint16_t>(esc_word(e, word) + step));
}
void raise_byte(std::size_t e, std::size_t offset, int step, int ceiling) {
    if (byte_of(e, offset) <= ceiling) byte_set(e, offset, static_cast<std::uint8_t>(byte_of(e, offset) + step));
}

void attack_stop(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_attack_stop();
    });
}

void shot(Routine entry, int speed, std::uint16_t type, int direction, std::uint32_t offset) {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a6 = reg_a6;
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    reg_d1 = static_cast<std::uint8_t>(direction);
    reg_d2 = body_pair();
    reg_d3 = offset;
    reg_d4 = 0;
    entry();
    reg_a4 = a4;
    reg_a6 = a6;
}
std::uint32_t offset_166(int direction) {
    const CoordOffset& o = stage1_midboss_direction64_offsets_166[((static_cast<std::uint8_t>(direction) + 2) & 0xFC) / 4];
    return pair(o.y, o.x);
}

const std::uint16_t* target_player() {
    std::uint8_t* const a0 = reg_a0;
    std::uint8_t* const a1 = reg_a1;
    target_player_get();
    const auto* target = cond_flag != 0 ? nullptr : reinterpret_cast<const std::uint16_t*>(reg_a0);
    reg_a0 = a0;
    reg_a1 = a1;
    return target;
}
std::uint8_t aim_from(std::uint32_t from, const std::uint16_t* target) {
    reg_d0 = from >> 16;
    reg_d1 = from & 0xFFFF;
    reg_d2 = target[1];
    reg_d3 = target[2];
    direction256_between();
    return static_cast<std::uint8_t>(reg_d1);
}

constexpr std::uint16_t HORNS = 3, RAGE = 4;

// ---- Attack 3: horns ----

enum : std::size_t { H_DELAY = 0, H_COUNT, H_COUNT_RELOAD, H_VOLLEYS, H_PAUSE, H_SPEED, H_SPEED_START, H_INDEX, H_SHIFT };

struct HornRow {
    std::int16_t along_a, across_a, bend_a, along_b, across_b, bend_b;
};
constexpr std::array<HornRow, 5> HORN_ROWS{{
    {0x0DC0, -0x12C0, 16, 0x0DC0, 0x12C0, -16},
    {0x0B40, -0x1000, 8, 0x0B40, 0x1000, -8},
    {0x0940, -0x0D00, 0, 0x0940, 0x0D00, 0},
    {0x0800, -0x09C0, -8, 0x0800, 0x09C0, 8},
    {0x06C0, -0x06C0, -16, 0x06C0, 0x06C0, 16},
}};

void horn_start(bool second_loop) {
    w_set(H_DELAY, 32 + 2);
    w_set(H_COUNT, 29);
    w_set(H_COUNT_RELOAD, 29);
    w_set(H_VOLLEYS, 3 + esc_high(ATTACK_A, 11));
    w_set(H_PAUSE, (second_loop ? 26 : 32) - esc_low(ATTACK_A, 11) + 4);
    const int speed = (second_loop ? -2 : -1) + static_cast<std::int16_t>(esc_word(ANIMATION, 15));
    w_set(H_SPEED, speed);
    w_set(H_SPEED_START, speed);
    w_set(H_INDEX, 48);
}

void horn_run(bool second_loop) {
    if (second_loop && g_bullets_blocked != 0) return horn_start(true);
    if (w(H_DELAY) != 0) {
        w_set(H_DELAY, w(H_DELAY) - 1);
        return;
    }
    if (w(H_COUNT) == w(H_COUNT_RELOAD)) {
        rng_next_0_to_3();
        w_set(H_SHIFT, static_cast<int>(reg_d0 & 3));
    }
    if (const std::uint16_t* target = target_player(); target != nullptr) {
        const std::uint8_t d1 = aim_from(body_pair() + pair(0x0940, 0x0D00), target);
        const std::uint8_t d2 = aim_from(body_pair() + pair(0x0940, -0x0D00), target);
        const HornRow& row = HORN_ROWS[static_cast<std::size_t>(w(H_INDEX)) / 12];
        const int k = w(H_SHIFT);
        const Routine entry = second_loop ? bullet_fire256_double : bullet_fire256;
        shot(entry, w(H_SPEED), 11, d1 + (row.bend_a >> k), pair(row.along_a, row.across_a));
        shot(entry, w(H_SPEED), 11, d2 + (row.bend_b >> k), pair(row.along_b, row.across_b));
    }
    w_set(H_INDEX, w(H_INDEX) == 0 ? 48 : w(H_INDEX) - 12);
    w_set(H_SPEED, w(H_SPEED) + 1);
    if (w(H_COUNT) != 0) {
        w_set(H_COUNT, w(H_COUNT) - 1);
        return;
    }
    enemy_switch_target_player();
    if (w(H_COUNT_RELOAD) <= 58) w_set(H_COUNT_RELOAD, w(H_COUNT_RELOAD) + 15);
    w_set(H_COUNT, w(H_COUNT_RELOAD));
    w_set(H_DELAY, w(H_PAUSE));
    w_set(H_SPEED_START, w(H_SPEED_START) + 1);
    w_set(H_SPEED, w(H_SPEED_START));
    if (w(H_VOLLEYS) != 0) {
        w_set(H_VOLLEYS, w(H_VOLLEYS) - 1);
        return;
    }
    raise_byte(ATTACK_A, 2 * 11 + 1, 2, 23);
    raise_byte(ATTACK_A, 2 * 11, 1, 1);
    raise_word(ANIMATION, 15, 1, 5);
    attack_stop(HORNS);
}

// ---- Attack 4: rage ----

enum : std::size_t {
    R_DELAY = 0, R_RELOAD, R_COUNT, R_COUNT_RELOAD, R_VOLLEYS, R_VOLLEYS_RELOAD, R_SPEED, R_SWEEP, R_STEP, R_PAUSE
};

bool below_warning() { return hp() < (ivory_crown_active() ? 0xEB33 : 0x15000); }

void rage_start(bool second_loop) {
    w_set(R_DELAY, 32);
    w_set(R_RELOAD, 11);
    w_set(R_COUNT, second_loop ? 99 : 69);
    w_set(R_COUNT_RELOAD, second_loop ? 99 : 69);
    w_set(R_VOLLEYS, second_loop ? 1 : 0);
    w_set(R_VOLLEYS_RELOAD, second_loop ? 1 : 0);
    w_set(R_SPEED, second_loop ? -8 : -6);
    w_set(R_SWEEP, 0x40);
    w_set(R_STEP, 1);
    w_set(R_PAUSE, 64);
}

void rage_run(bool second_loop) {
    if (second_loop && g_bullets_blocked != 0) return rage_start(true);
    if (w(R_DELAY) != 0) {
        w_set(R_DELAY, w(R_DELAY) - 1);
        return;
    }
    const bool low = below_warning();
    w_set(R_DELAY, w(R_RELOAD) - (low ? (second_loop ? 4 : 2) : 0));
    const int s = w(R_SWEEP);
    const int fan_starts[4] = {s, s + 64, s - 128, s - 64};
    const int fans = second_loop ? 2 : 4, shots = second_loop ? 4 : 2;
    for (int f = 0; f < fans; ++f) {
        const int start = second_loop ? fan_starts[2 * f] : fan_starts[f];
        for (int k = 0; k < shots; ++k) {
            const int dir = start + 16 * k;
            shot(second_loop ? bullet_fire256_direct : bullet_fire256, w(R_SPEED), 25, dir,
                 pair(-0x0F40, 0) + offset_166(dir));
        }
    }
    if (!second_loop && low) kept(slowdown_allow_with_boss);
    w_set(R_SWEEP, static_cast<std::uint8_t>(s + w(R_STEP) * (low ? (second_loop ? 4 : 2) : 1)));
    if (w(R_COUNT) != 0) {
        w_set(R_COUNT, w(R_COUNT) - 1);
        return;
    }
    w_set(R_COUNT, w(R_COUNT_RELOAD));
    w_set(R_DELAY, w(R_PAUSE));
    w_set(R_STEP, -w(R_STEP));
    if (w(R_SPEED) <= (second_loop ? 7 : 5)) w_set(R_SPEED, w(R_SPEED) + 2);
    if (w(R_VOLLEYS) != 0) {
        w_set(R_VOLLEYS, w(R_VOLLEYS) - 1);
        return;
    }
    w_set(R_VOLLEYS, w(R_VOLLEYS_RELOAD));
    if (w(R_RELOAD) > (second_loop ? 5 : 7)) {
        w_set(R_RELOAD, w(R_RELOAD) - 2);
        if (!second_loop && w(R_RELOAD) < 8) kept(slowdown_allow_with_boss);
    }
    if (w(R_COUNT_RELOAD) <= 198) w_set(R_COUNT_RELOAD, w(R_COUNT_RELOAD) + 20);
    w_set(R_COUNT, w(R_COUNT_RELOAD));
}

}  // namespace

void stage5_boss_fire_loop1_form1_horn_start() { horn_start(false); }
void stage5_boss_fire_loop1_form1_horn() { horn_run(false); }
void stage5_boss_fire_form1_horn_start() { horn_start(true); }
void stage5_boss_fire_form1_horn() { horn_run(true); }
void stage5_boss_fire_loop1_form1_rage_start() { rage_start(false); }
void stage5_boss_fire_loop1_form1_rage() { rage_run(false); }
void stage5_boss_fire_form1_rage_start() { rage_start(true); }
void stage5_boss_fire_form1_rage() { rage_run(true); }
