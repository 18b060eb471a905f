/*
 * Decides whether a breakable bullet ends this frame: a running bomb or a beaten boss is tested
 * first, a bullet cancel second, and the result goes out in cond_flag.
 */
#include "game/bosses/breakable_bullets.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/pickups.hpp"
#include "game/runtime/registers.hpp"

namespace {

constexpr std::uint8_t HIT_BITS = 0x5C;

void pickup_left(std::uint16_t kind_x4) {
    reg_set_w(reg_d0, kind_x4);
    pickup_spawn_here();
    cond_flag = 1;
}

}  // namespace

void breakable_bullet_check() {
    // The bomb header is negative while a bomb runs (bit 0: a laser bomb); g_boss_present reads
    // negative from the boss's defeat on.
    const auto bomb = static_cast<std::int16_t>(g_bomb_entities[0]);
    const auto boss = static_cast<std::int16_t>(g_boss_present);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(bomb));
    // The OR is negative when either word has its top bit set, so one test covers both cases.
    if (static_cast<std::int16_t>(bomb | boss) < 0) {
        if (bomb == 0 || (bomb & 1) == 0) {
            pickup_left(0);
            return;
        }
        // Under a laser bomb a bullet that was hit ends without a pickup; an unhit one flies on
        // unless the boss is beaten or a cancel runs.
        if ((reg_d1 & HIT_BITS) != 0) {
            cond_flag = 1;
            return;
        }
        if (boss < 0) {
            pickup_left(0);
            return;
        }
    }
    if (g_bullet_cancel != 0) {
        if (g_bullet_cancel_kind < 0) {
            auto* const flags = reinterpret_cast<std::uint16_t*>(reg_a6);
            *flags = static_cast<std::uint16_t>((*flags & 0xFF00u) | BREAKABLE_BULLET_FADE);
            reg_set_w(reg_d0, static_cast<std::uint16_t>(g_bullet_cancel_kind));
        } else {
            pickup_left(static_cast<std::uint16_t>(g_bullet_cancel_kind));
            return;
        }
        cond_flag = 1;
        return;
    }
    cond_flag = 0;
}
