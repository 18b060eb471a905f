#pragma once
// The stage-4 wave cannon (kind 159) and the tachyon particles (kind 164) it draws into its
// emitter while it charges. The cannon's explosion cluster, wave_cannon_explode, is declared
// with the effects (effects.hpp), since the final boss sets it off as well.
//
// Byte fields as in stage4_installations.hpp: the colour byte is the low byte of word +28 and
// the flip byte (+29) its high byte; slot bytes go through the byte accessors.

#include <array>
#include <cstddef>
#include <cstdint>

// The enemy contract (reg_a5 = slot, reg_a6 = first entity).
void stage4_wave_cannon_first();
void stage4_wave_cannon_start();
void stage4_wave_cannon();
void stage4_tachyon_particle_first();
void stage4_tachyon_particle_start();
void stage4_tachyon_particle();

// The cannon's three entity templates (long form: body, emitter and beam, second body box)
// followed by its damage-animation list, whose four code-sequence links are stored at boot.
inline constexpr std::size_t WAVE_CANNON_ANIMS_AT = 84;  // byte offset of the list
inline constexpr std::size_t WAVE_CANNON_WORDS = 42 + 4 * 7 + 1;
extern std::array<std::uint16_t, WAVE_CANNON_WORDS> D_00263B80;
extern const std::array<std::uint16_t, 19> stage4_wave_cannon_start_table_3;  // slot words from +22
extern const std::array<std::uint16_t, 32> D_002618B0;                        // palette 19 (and the reactor's 18)
extern const std::array<std::uint16_t, 32> stage4_wave_cannon_start_table_2;  // palette 20
extern const std::array<std::uint16_t, 32> stage4_wave_cannon_start_table;    // palette 21
extern const std::array<std::uint16_t, 32> stage4_wave_cannon_table;          // the wreck's palette
extern const std::array<std::uint16_t, 30> stage4_wave_cannon_table_3;        // emitter frames
extern const std::array<std::uint8_t, 8> stage4_wave_cannon_table_2;          // explosion kinds
// Fade scripts: charging (out), charged (in), the kill (out, kept by its handle), the final blast
// (in). Each acts on the cannon's sprite palettes 19, 20 and 21: the fade-outs toward
// palette_black, the fade-ins from black to D_002618B0, stage4_wave_cannon_start_table_2 and
// stage4_wave_cannon_start_table (target links stored at boot).
inline constexpr std::size_t WAVE_CANNON_FADE_RANGES = 3;
inline constexpr std::size_t WAVE_CANNON_FADE_IN_WORDS = 1 + 7 * WAVE_CANNON_FADE_RANGES;
inline constexpr std::size_t WAVE_CANNON_FADE_OUT_WORDS = 1 + 6 * WAVE_CANNON_FADE_RANGES;
extern std::array<std::uint16_t, WAVE_CANNON_FADE_OUT_WORDS> D_00263C70;
extern std::array<std::uint16_t, WAVE_CANNON_FADE_IN_WORDS> D_00263CF0;
extern std::array<std::uint16_t, WAVE_CANNON_FADE_OUT_WORDS> D_00263C80;
extern std::array<std::uint16_t, WAVE_CANNON_FADE_IN_WORDS> D_00263C90;

// Tachyon particle: its template, slot words from +22, and three (first, end) code-long sets.
extern const std::array<std::uint16_t, 14> stage4_tachyon_particle_start_table_2;
extern const std::array<std::uint16_t, 7> D_00263EB8;
extern const std::array<std::uint16_t, 12> stage4_tachyon_particle_start_table;
