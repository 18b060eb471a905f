#pragma once
// The one rule by which a boss's breakable bullet (an enemy kind with a hit box, not a record of
// the enemy bullet pool) ends when a bomb goes off, when the boss is beaten or while a bullet
// cancel runs. The bullet's per-frame routine calls it once a frame.

#include <cstdint>

// The fade mark: the low byte of the bullet entity's flag word, set during a plain cancel; the
// bullet then fades instead of being removed at once.
inline constexpr std::uint8_t BREAKABLE_BULLET_FADE = 0x80;

// in: reg_a6 = the bullet's entity, reg_d1.b = its flag byte (only the hit bits 0x5C count).
// out: cond_flag 1 when the bullet is finished (a pickup, where one is left, already spawned at
// its position; the fade mark set during a plain cancel), 0 when it flies on. reg_d0 = the last
// value loaded.
void breakable_bullet_check();
