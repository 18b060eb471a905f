#pragma once
// The bombs' arcade-layout tables, shared by the bomb code and the boot's link stores
// (game/tables): the spread-bomb phase templates and frame lists, the laser-bomb template,
// segment template, frame lists, beam frames, beam rows and scripts. Links are ArcadeLong packed
// addresses stored at boot; each slot ships its placeholder. The sprite codes of every frame
// list and beam row, and the sprite offsets, sizes and hit boxes of the laser bomb's tip, muzzle
// and impact, are this program's own choice, not the retail pictures.

#include <array>
#include <cstddef>
#include <cstdint>

// Spread-bomb phase 1, copied over record 0 from +14 (15 words): size, hit box, +24, +26, colour,
// the frame-record list link (+0x10, to +30), the delay pair +34 (countdown high byte, reload low
// byte), +36 to +42.
inline constexpr std::size_t SPREAD_PHASE1_AT = 14, SPREAD_PHASE1_WORDS = 15;
// Phases 2 and 3, copied from +10 (17 words: sprite code, size, hit box, +24, +26, colour, the
// frame list link at +0x14 to +30, +34 to +42), then two words for the sprite offsets +6 and +8.
inline constexpr std::size_t SPREAD_PHASE_AT = 10, SPREAD_PHASE_WORDS = 17;
extern std::array<std::uint16_t, SPREAD_PHASE1_WORDS> spread_bomb_phase1_template;
extern std::array<std::uint16_t, SPREAD_PHASE_WORDS + 2> spread_bomb_phase2_template, spread_bomb_phase3_template;
// Phase 1: four frame records of six words (long offset, short offset, ArcadeLong sprite code,
// size, palette), ended by 0xFFFF. Phase 2: eight codes, shown from offset 28 down. Phase 3: four
// codes, then 0xFFFF, 0xFFFF.
inline constexpr std::size_t SPREAD_PHASE1_RECORDS = 4;
extern const std::array<std::uint16_t, SPREAD_PHASE1_RECORDS * 6 + 1> spread_bomb_a_phase1_frames, spread_bomb_b_phase1_frames;
extern const std::array<std::uint16_t, 16> spread_bomb_a_phase2_frames, spread_bomb_b_phase2_frames;
extern const std::array<std::uint16_t, 10> spread_bomb_a_phase3_frames, spread_bomb_b_phase3_frames;

// laser_bomb_template, 79 words: 19 copied over record 0 from +10 (its links at template +0x14,
// +0x1E, +0x22 land on +30 the base frames, +40 the script, +44 the beam frame table), then 20
// each over records 42, 43 and 44 from +8 (their frame lists at +0x3C, +0x64, +0x8C land on +30).
inline constexpr std::size_t LASER_BOMB_BASE_AT = 10, LASER_BOMB_PART_AT = 8;
inline constexpr std::size_t LASER_BOMB_BASE_WORDS = 19, LASER_BOMB_PART_WORDS = 20;
extern std::array<std::uint16_t, 79> laser_bomb_template;
// The sprite offsets the template does not reach: the base's +6 and +8, then +6 of the tip, the
// muzzle and the impact.
extern const std::int16_t laser_bomb_sprite_offsets[5];
// A new beam segment, copied from +6 (12 words: sprite offsets, code, size, hit box, +24, +26,
// colour).
extern const std::array<std::uint16_t, 12> laser_bomb_segment_template;

// One ship type's laser-bomb set: frame lists of three codes for the base, tip, muzzle and
// impact; eight beam frame lists of three codes, linked from the beam frame table; twelve beam
// rows of eight codes; the script of twelve ten-word records (codes of the base, tip, muzzle and
// impact, then the link of a beam row at +0x10), ended by 0xFFFF, 0xFFFF.
inline constexpr std::size_t LASER_BOMB_SCRIPT_RECORDS = 12, LASER_BOMB_BEAM_FRAMES = 8;
struct LaserBombFrames {
    std::array<std::uint16_t, 6> base, tip, muzzle, impact;
    std::array<std::uint16_t, LASER_BOMB_BEAM_FRAMES * 6> beam_frame_lists;
    std::array<std::uint16_t, LASER_BOMB_SCRIPT_RECORDS * 16> beam_rows;
};
extern const LaserBombFrames laser_bomb_a_frames, laser_bomb_b_frames;
extern std::array<std::uint16_t, LASER_BOMB_BEAM_FRAMES * 2> laser_bomb_a_beam_frames, laser_bomb_b_beam_frames;
extern std::array<std::uint16_t, LASER_BOMB_SCRIPT_RECORDS * 10 + 2> laser_bomb_a_beam_table, laser_bomb_b_beam_table;

// The chosen sprite codes: spread bomb 0x0C00 (type 0) / 0x0C40 (type 2) plus phase x 16 and the
// frame; laser bomb 0x0D00 / 0x0E00 plus the part.
inline constexpr std::uint16_t spread_bomb_code(bool b, std::size_t phase, std::size_t frame) {
    return static_cast<std::uint16_t>((b ? 0x0C40 : 0x0C00) + phase * 16 + frame);
}
inline constexpr std::uint16_t laser_bomb_code(bool b, std::size_t part) {
    return static_cast<std::uint16_t>((b ? 0x0E00 : 0x0D00) + part);
}
