#pragma once
// The turrets and the reactor of the fourth stage: the crane turret (kind 162), a twin-barrelled
// ground turret that rises, sweeps a fan across the field and sinks again; the rail turret (kind
// 163), a rail flying in with a turret sliding along it; and the reactor (kind 161), an animated
// decoration.
//
// Byte fields as in stage4_installations.hpp: the colour byte is the low byte of word +28 and
// the flip byte (+29) its high byte; slot bytes go through the byte accessors.

#include <array>
#include <cstdint>

// The enemy contract (reg_a5 = slot, reg_a6 = first entity).
void crane_turret_first();
void crane_turret_start();
void crane_turret();
void rail_turret_first();
void rail_turret_start();
void rail_turret();
// in: reg_a5 = slot, reg_a6 = the rail (E0). The fan of a closed rail turret, when its countdown
// allows.
void rail_turret_fire();
void stage4_reactor_first();
void stage4_reactor_start();
void stage4_reactor();

extern const std::array<std::uint16_t, 14> crane_turret_start_table_3;  // E0 template
extern const std::array<std::uint16_t, 15> crane_turret_start_table_2;  // slot words from +22
extern const std::array<std::uint8_t, 10> crane_turret_start_table;     // (colour, mask) by stage
extern const std::array<std::uint16_t, 46> crane_turret_table;          // 23 sprite longs
extern const std::array<std::uint16_t, 28> rail_turret_start_table_2;   // E0, E1 templates
extern const std::array<std::uint16_t, 20> rail_turret_start_table;     // slot words from +22
extern const std::array<std::uint16_t, 16> rail_turret_table;           // 8 sprite longs
// Direction steps of a volley: rail_turret_table_3 (player above the muzzles) directly followed
// by rail_turret_table_2 (player below).
extern const std::array<std::int16_t, 8> rail_turret_tables_3_2;
extern const std::array<std::uint16_t, 14> stage4_reactor_start_table;   // E0 template
extern const std::array<std::uint16_t, 3> stage4_reactor_start_table_2;  // slot words from +22
extern const std::array<std::uint16_t, 32> stage4_reactor_table;         // 16 sprite longs
