#pragma once
// The boss state words that gameplay reads.

#include <cstdint>

// Boss presence, one 16-bit word whose two bytes are addressed separately. Bits 0-7 (byte 0):
// 0x01 a boss is on stage, 0x04 the bonus tally counts hits, 0x08 the tally may run (0x02 and
// 0x10 belong to the HUD). Bits 8-15 (byte 1): 0x05 when the boss starts, 0x12 once its
// entrance is over, 0x08 when the boss bar leaves, 0xC0 when the boss is defeated, so the whole
// word reads negative from its defeat on. Cleared between stages.
extern std::uint16_t g_boss_present;
inline std::uint8_t boss_present_b0() { return static_cast<std::uint8_t>(g_boss_present); }
inline std::uint8_t boss_present_b1() { return static_cast<std::uint8_t>(g_boss_present >> 8); }
inline void boss_present_b0_set(std::uint8_t value) {
    g_boss_present = static_cast<std::uint16_t>((g_boss_present & 0xFF00u) | value);
}
inline void boss_present_b1_set(std::uint8_t value) {
    g_boss_present = static_cast<std::uint16_t>((g_boss_present & 0x00FFu) | (value << 8));
}
// Final-boss state: 1 when all forms come and form 1 starts, 2 at form 2 in the Ivory Crown
// edition, -1 at form 3; 0 otherwise.
extern std::int16_t g_true_last_boss;
// The current boss's hit points (an ArcadeLong in its work area), null while no boss runs; hit
// points per bar unit; the boss's score, packed BCD.
extern std::uint16_t* g_boss_hp;
extern std::uint32_t g_boss_hp_unit;
extern std::uint32_t g_boss_score;
