/*
 * Fills the constant tables of the stage-3 midboss: draw codes, extents, zooms, explosion rows and
 * routine lists. The evenly stepped tables are computed by constexpr helpers from a start value
 * and a step, while the irregular ones are written out by hand. Negative offsets pass through N,
 * because the explosion rows mix them with unsigned words in one array.
 */
#include "game/bosses/midboss_explode.hpp"
#include "game/bosses/stage3_midboss.hpp"
#include "game/runtime/arcade_long.hpp"

namespace {

// Keeps the low 16 bits, so -1536 is stored as 0xFA00; a reader has to cast the word back to a
// signed type to get the offset again.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

constexpr std::array<std::uint16_t, 8> run_of_codes(std::uint16_t first) {
    std::array<std::uint16_t, 8> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<std::uint16_t>(first + k);
    return t;
}
constexpr std::array<std::int16_t, 8> body_extents() {
    std::array<std::int16_t, 8> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<std::int16_t>(0x0B00 + 0x80 * k);
    return t;
}
constexpr std::array<std::uint16_t, 16> pod_codes() {
    std::array<std::uint16_t, 16> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<std::uint16_t>(0x1C8B + k);
    return t;
}
// Puts the same zoom in both halves of the long: entry 0 is 0x40004000 and entry 23 is 0xF800F800.
// At this step a 25th entry would reach 0x10000 and no longer fit its half.
constexpr std::array<std::uint32_t, 24> pod_zooms() {
    std::array<std::uint32_t, 24> t{};
    for (std::size_t k = 0; k < t.size(); ++k) {
        const auto z = static_cast<std::uint32_t>(0x4000 + 0x0800 * k);
        t[k] = (z << 16) | z;
    }
    return t;
}

}  // namespace

const std::array<Stage3MidbossPoint, 4> stage3_midboss2_state_routines_0{{
    {0x6800, 0x2800}, {0x6400, 0x2200}, {0x6600, 0x1600}, {0x6200, 0x1000}}};
const std::array<std::uint16_t, 8> stage3_midboss_hit_box_set_table = run_of_codes(0x1C62);
const std::array<std::int16_t, 8> stage3_midboss_hit_box_set_table_2 = body_extents();
// The side runs and the pod run follow one another without a gap: 0x1C6B, 0x1C73, 0x1C7B, 0x1C83,
// then the pods from 0x1C8B. Lengthening one run would make it overlap the next.
const std::array<std::uint16_t, 8> stage3_midboss_side1_draw_table = run_of_codes(0x1C6B);
const std::array<std::uint16_t, 8> stage3_midboss_side2_draw_table = run_of_codes(0x1C7B);
const std::array<std::uint16_t, 8> stage3_midboss_side1_draw_table_2 = run_of_codes(0x1C73);
const std::array<std::uint16_t, 8> stage3_midboss_side2_draw_table_2 = run_of_codes(0x1C83);

// A side unit's blow-off: delay, kind, attribute byte, offset long, offset short, motion word
// (direction, speed).
const std::array<std::uint16_t, 61> D_00263470{
    0, 135, 0,  0,        512,     0,      1, 130, 0,  0,        512,     arcade_byte_pair(0x30, 7),
    1, 135, 64, N(-1536), N(-512), 0,      0, 130, 0,  N(-4608), 0,       arcade_byte_pair(0xC0, 8),
    2, 133, 0,  N(-2048), 512,     0,      1, 130, 0,  N(-1536), 512,     arcade_byte_pair(0x50, 7),
    0, 135, 0,  N(-4096), 0,       0,      1, 130, 64, N(-1024), N(-512), arcade_byte_pair(0xD0, 8),
    0, 133, 64, N(-6144), N(-512), 0,      1, 130, 64, N(-5120), N(-512), arcade_byte_pair(0x40, 7),
    EXPLOSION_LIST_END};
const std::array<std::uint16_t, 37> stage3_midboss_dying_table_2{
    2, 8,   0,  2048,     1024,     0, 4,  133, 0, 0,        512,      0,
    0, 141, 0,  N(-2048), 0,        0, 6,  8,   64, N(-4096), N(-1024), 0,
    8, 133, 0,  N(-6144), N(-1024), 0, 10, 141, 0, N(-6144), 2048,     0,
    EXPLOSION_LIST_END};
// The same six rows as stage3_midboss_dying_table_2 with every delay set to 0, so no blast is
// staggered. The 36 words are rows only, with no end word.
const std::array<std::uint16_t, 36> stage3_midboss_dying_table{
    0, 8,   0,  2048,     1024,     0, 0, 133, 0, 0,        512,      0,
    0, 141, 0,  N(-2048), 0,        0, 0, 8,   64, N(-4096), N(-1024), 0,
    0, 133, 0,  N(-6144), N(-1024), 0, 0, 141, 0, N(-6144), 2048,     0};

const std::array<std::uint16_t, 16> stage3_midboss_pod_table = pod_codes();
const std::array<std::uint32_t, 24> stage3_midboss_pod_table_2 = pod_zooms();

// Indexed by mode number: the two attacks alternate through modes 1 to 4, so a change to either
// routine affects two modes.
const std::array<Routine, 7> stage3_midboss_mode_routines{
    stage3_midboss_mode_00,       stage3_midboss_mode_attack_a, stage3_midboss_mode_attack_b,
    stage3_midboss_mode_attack_a, stage3_midboss_mode_attack_b, stage3_midboss_mode_05,
    stage3_midboss_mode_leave};
const std::array<Routine, 8> stage3_midboss2_state_routines_1{
    stage3_midboss_shot, stage3_midboss_shot, stage3_midboss_shot, stage3_midboss_shot,
    stage3_midboss_shot, stage3_midboss_shot, stage3_midboss_shot, stage3_midboss_shot};
