// The bombs' tables. The sprite codes, and the laser bomb's tip, muzzle and impact shapes, are
// this program's own choice, not the retail pictures.
#include "game/play/bomb_tables.hpp"

#include "game/tables/table_checks.hpp"

namespace {

// Builds the bombs' record templates and frame lists at compile time as flat arrays of 16-bit
// words. The builders start from a zeroed array and write sprite codes for variant a (false) or b
// (true), each code in the low word of a pair whose high word stays 0. Templates and tables with
// link slots pass through slot_placeholders_stamp and stay writable, while the plain frame lists
// are const. Position alone gives a word its meaning, so an inserted or dropped word shifts the
// slots and the fields behind it.
constexpr std::uint16_t u(int v) { return static_cast<std::uint16_t>(v); }

consteval auto phase1_frames(bool b) {
    std::array<std::uint16_t, SPREAD_PHASE1_RECORDS * 6 + 1> w{};
    for (std::size_t r = 0; r < SPREAD_PHASE1_RECORDS; ++r) {
        // Negative offsets are stored as their two's complement word, so -9216 becomes 0xDC00.
        // Word 2 of the record is left at 0 as the high half of the code in word 3.
        w[r * 6] = u(-9216);
        w[r * 6 + 1] = u(-6144);
        w[r * 6 + 3] = spread_bomb_code(b, 1, r);
        w[r * 6 + 4] = 0x24C0;
        w[r * 6 + 5] = 6;
    }
    w[SPREAD_PHASE1_RECORDS * 6] = 0xFFFF;
    return w;
}
consteval auto phase2_frames(bool b) {
    std::array<std::uint16_t, 16> w{};
    // Eight code pairs fill the array with no end mark, so a reader has to stop or wrap by offset.
    for (std::size_t f = 0; f < 8; ++f) w[2 * f + 1] = spread_bomb_code(b, 2, f);
    return w;
}
consteval auto phase3_frames(bool b) {
    std::array<std::uint16_t, 10> w{};
    for (std::size_t f = 0; f < 4; ++f) w[2 * f + 1] = spread_bomb_code(b, 3, f);
    // The end mark takes a whole pair here because the entries are pairs; phase 1's list ends with
    // a single word.
    w[8] = w[9] = 0xFFFF;
    return w;
}

// Phases 2 and 3 from +10: code, size, hit box, +24, +26, colour, link, +34, +36, +38, +40, +42;
// then the sprite offsets.
consteval auto spread_phase(std::uint16_t box, std::uint16_t word24, std::uint16_t first, std::uint16_t phase,
                            std::uint16_t passes) {
    // Element n lands at record byte 10 + 2n, so the link in elements 10 and 11 is byte 0x14 of
    // this array and +30 of the record.
    std::array<std::uint16_t, SPREAD_PHASE_WORDS + 2> t{0, 0, 0x22C0, box, box, box, box, word24, 0, 6, 0, 0,
                                                       0, first, first, phase, passes, u(-8192), u(-6144)};
    return slot_placeholders_stamp(t, {0x14, 0, 1});
}

// The 79 words are 19 for the base followed by three parts of 20.
consteval auto laser_template() {
    std::array<std::uint16_t, 79> t{};
    // Record 0 from +10: code, size, hit box, phase, main counter, colour, base frames, +34,
    // frame offset, restart, script, beam frame table.
    const std::uint16_t base[LASER_BOMB_BASE_WORDS] = {0, 0, 0x1070, 0x1200, 0x0E00, 0x0E00, 0x0E00, 0, 120, 6,
                                                       0, 0, 0, 8, 8, 0, 0, 0, 0};
    for (std::size_t i = 0; i < LASER_BOMB_BASE_WORDS; ++i) t[i] = base[i];
    // Tip, muzzle, impact from +8: short offset, code, size, hit box, +24, +26, colour, frames,
    // +34, +36, +38, +40, +42 (the tip's: the shared segment frame offset), +44, +46.
    const std::uint16_t parts[3][LASER_BOMB_PART_WORDS] = {
        {u(-1024), 0, 0, 0x0820, 0x0400, 0x0400, 0x0400, 0x0400, 0, 0, 6, 0, 0, 0, 0, 0, 0, 28, 0, 0},
        {u(-2048), 0, 0, 0x0840, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {u(-3072), 0, 0, 0x0C60, 0x0800, 0x0800, 0x0800, 0x0800, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t p = 0; p < 3; ++p)
        for (std::size_t i = 0; i < LASER_BOMB_PART_WORDS; ++i)
            t[LASER_BOMB_BASE_WORDS + p * LASER_BOMB_PART_WORDS + i] = parts[p][i];
    // Byte offsets of the six links. The first three lie in the base; in a part the link follows
    // 11 words, so the tip's is word 19 + 11 = 30, byte 0x3C, and the next two come 40 bytes
    // apart.
    for (std::size_t slot : {0x14, 0x1E, 0x22, 0x3C, 0x64, 0x8C}) t = slot_placeholders_stamp(t, {slot, 0, 1});
    return t;
}

constexpr std::array<std::uint16_t, 6> three(bool b, std::size_t part) {
    std::array<std::uint16_t, 6> w{};
    for (std::size_t f = 0; f < 3; ++f) w[2 * f + 1] = laser_bomb_code(b, part + f);
    return w;
}
consteval LaserBombFrames laser_frames(bool b) {
    LaserBombFrames l{three(b, 0x00), three(b, 0x10), three(b, 0x20), three(b, 0x30), {}, {}};
    // A beam frame owns three code pairs, six words; list 2 starts at word 12 with codes 0x46 to
    // 0x48.
    for (std::size_t i = 0; i < LASER_BOMB_BEAM_FRAMES; ++i)
        for (std::size_t f = 0; f < 3; ++f) l.beam_frame_lists[i * 6 + 2 * f + 1] = laser_bomb_code(b, 0x40 + i * 3 + f);
    // A script record owns eight code pairs. The space from 0x80 up to beam_table's 0xE0 holds 12
    // records of 8 codes; more would run into that range.
    for (std::size_t r = 0; r < LASER_BOMB_SCRIPT_RECORDS; ++r)
        for (std::size_t f = 0; f < 8; ++f) l.beam_rows[r * 16 + 2 * f + 1] = laser_bomb_code(b, 0x80 + r * 8 + f);
    return l;
}
consteval auto beam_table(bool b) {
    std::array<std::uint16_t, LASER_BOMB_SCRIPT_RECORDS * 10 + 2> w{};
    for (std::size_t r = 0; r < LASER_BOMB_SCRIPT_RECORDS; ++r)
        for (std::size_t part = 0; part < 4; ++part) w[r * 10 + 2 * part + 1] = laser_bomb_code(b, 0xE0 + r * 4 + part);
    // The stamp below covers the link pair in words 8 and 9 of each 20-byte record, so this
    // closing pair keeps its end value.
    w[LASER_BOMB_SCRIPT_RECORDS * 10] = w[LASER_BOMB_SCRIPT_RECORDS * 10 + 1] = 0xFFFF;
    return slot_placeholders_stamp(w, {0x10, 20, LASER_BOMB_SCRIPT_RECORDS});
}

}  // namespace

constinit std::array<std::uint16_t, SPREAD_PHASE1_WORDS> spread_bomb_phase1_template =
    slot_placeholders_stamp(std::array<std::uint16_t, SPREAD_PHASE1_WORDS>{0, 0x1800, 0x1800, 0x1800, 0x1800, 2, 0, 6,
                                                                           0, 0, 0x0102, 0, 0, 0, 0},
                            {0x10, 0, 1});
// The 28 equals 7 * 4, the byte offset of the last of phase 2's eight code pairs; phase 3 begins
// at 0.
constinit std::array<std::uint16_t, SPREAD_PHASE_WORDS + 2> spread_bomb_phase2_template = spread_phase(0x1E00, 256, 28, 1, 6);
constinit std::array<std::uint16_t, SPREAD_PHASE_WORDS + 2> spread_bomb_phase3_template = spread_phase(0x1400, 16, 0, 2, 0);

const std::array<std::uint16_t, SPREAD_PHASE1_RECORDS * 6 + 1> spread_bomb_a_phase1_frames = phase1_frames(false);
const std::array<std::uint16_t, SPREAD_PHASE1_RECORDS * 6 + 1> spread_bomb_b_phase1_frames = phase1_frames(true);
const std::array<std::uint16_t, 16> spread_bomb_a_phase2_frames = phase2_frames(false);
const std::array<std::uint16_t, 16> spread_bomb_b_phase2_frames = phase2_frames(true);
const std::array<std::uint16_t, 10> spread_bomb_a_phase3_frames = phase3_frames(false);
const std::array<std::uint16_t, 10> spread_bomb_b_phase3_frames = phase3_frames(true);

constinit std::array<std::uint16_t, 79> laser_bomb_template = laser_template();
// The last three values repeat the short offsets that open the tip, muzzle and impact parts of
// laser_template.
const std::int16_t laser_bomb_sprite_offsets[5] = {-3584, -3584, -1024, -2048, -3072};
// This template stops at the colour word and holds no link slot, which is why it can be const.
const std::array<std::uint16_t, 12> laser_bomb_segment_template = {
    u(-512), u(-2048), 0, 0, 0x0240, 0x0200, 0x0200, 0x0800, 0x0800, 0, 0, 6};

const LaserBombFrames laser_bomb_a_frames = laser_frames(false);
const LaserBombFrames laser_bomb_b_frames = laser_frames(true);
// Every long of this table is a link slot, hence the stride of 4 from offset 0.
constinit std::array<std::uint16_t, LASER_BOMB_BEAM_FRAMES * 2> laser_bomb_a_beam_frames =
    slot_placeholders_stamp(std::array<std::uint16_t, LASER_BOMB_BEAM_FRAMES * 2>{}, {0, 4, LASER_BOMB_BEAM_FRAMES});
constinit std::array<std::uint16_t, LASER_BOMB_BEAM_FRAMES * 2> laser_bomb_b_beam_frames =
    slot_placeholders_stamp(std::array<std::uint16_t, LASER_BOMB_BEAM_FRAMES * 2>{}, {0, 4, LASER_BOMB_BEAM_FRAMES});
constinit std::array<std::uint16_t, LASER_BOMB_SCRIPT_RECORDS * 10 + 2> laser_bomb_a_beam_table = beam_table(false);
constinit std::array<std::uint16_t, LASER_BOMB_SCRIPT_RECORDS * 10 + 2> laser_bomb_b_beam_table = beam_table(true);
