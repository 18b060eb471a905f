// The spark setups, their frame lists and the tables of the velocity routines.
#include "game/enemies/effects_tables.hpp"

namespace {

// Builds N / 2 frame entries, each a zero word followed by a code word, with the codes counting
// down from `first`. spark_frames<16>(2519) gives 0, 2519, 0, 2518 and so on to 0, 2512. N counts
// words, so it must be twice the number of frames.
template <std::size_t N>
consteval std::array<std::uint16_t, N> spark_frames(std::uint16_t first) {
    std::array<std::uint16_t, N> words{};
    for (std::size_t i = 0; i < N / 2; ++i) words[2 * i + 1] = static_cast<std::uint16_t>(first - i);
    return words;
}

// The signed arguments are stored as their 16-bit patterns, so an offset of -512 becomes 0xFE00
// and an attribute of -1 becomes 0xFFFF. The link is split into a high and a low word because the
// setup is a plain run of words.
consteval SparkSetup setup(std::uint16_t mode, std::int16_t offset_y, std::int16_t offset_x, std::uint16_t size,
                           std::int16_t attribute, std::uint16_t frame_timers, std::uint16_t first_offset,
                           std::uint16_t second_timers) {
    const SlotPlaceholder link = slot_placeholder(SPARK_SETUP_LINK);
    return {mode, static_cast<std::uint16_t>(offset_y), static_cast<std::uint16_t>(offset_x), size,
            static_cast<std::uint16_t>(attribute), 0, frame_timers, first_offset, link.hi, link.lo,
            second_timers};
}
// The first offsets passed here are multiples of 4, the byte size of one entry made by
// spark_frames.
consteval SparkSetup shot_setup(std::uint16_t first_offset, std::uint16_t second_timers = 0x0E06) {
    return setup(12, -512, -256, 520, 30, 0x0000, first_offset, second_timers);
}
consteval SparkSetup bomb_setup() { return setup(0, -1024, -768, 1048, 6, 0x0002, 28, 0); }

}  // namespace

constinit const SparkFrames36 spark_frames_long_0 = spark_frames<72>(5123);
constinit const SparkFrames36 spark_frames_long_1 = spark_frames<72>(5195);
// The three small lists start at 2519, 2527 and 2535 but all end on 2512, so the longer ones only
// add entries ahead of the same last eight.
constinit const std::array<std::uint16_t, 16> spark_frames_small_0 = spark_frames<16>(2519);
constinit const std::array<std::uint16_t, 32> spark_frames_small_1 = spark_frames<32>(2527);
constinit const std::array<std::uint16_t, 48> spark_frames_small_2 = spark_frames<48>(2535);

// The laser setup takes the source's attribute (a negative word).
constinit SparkSetup spark_setup_laser = setup(4, -512, -256, 520, -1, 0x0000, 140, 0x0E06);
// The three bomb setups hold equal values but are separate writable objects, so a change to one
// leaves the others as they were.
constinit SparkSetup spark_setup_bomb_0 = bomb_setup();
constinit SparkSetup spark_setup_bomb_1 = bomb_setup();
constinit SparkSetup spark_setup_bomb_2 = bomb_setup();
constinit SparkSetup spark_setup_shot_00 = shot_setup(140);
constinit SparkSetup spark_setup_shot_01 = shot_setup(128);
constinit SparkSetup spark_setup_shot_02 = shot_setup(116);
constinit SparkSetup spark_setup_shot_03 = shot_setup(104);
// This is the one shot setup that replaces the default second timers with 0.
constinit SparkSetup spark_setup_shot_04 = shot_setup(92, 0);
constinit SparkSetup spark_setup_shot_05 = shot_setup(80);
constinit SparkSetup spark_setup_shot_06 = shot_setup(68);
constinit SparkSetup spark_setup_shot_07 = shot_setup(56);
constinit SparkSetup spark_setup_shot_08 = shot_setup(44);
constinit SparkSetup spark_setup_shot_09 = shot_setup(32);
// Setups 10 to 14 repeat the values of setups 0, 2, 5, 8 and 9 as objects of their own.
constinit SparkSetup spark_setup_shot_10 = shot_setup(140);
constinit SparkSetup spark_setup_shot_11 = shot_setup(116);
constinit SparkSetup spark_setup_shot_12 = shot_setup(80);
constinit SparkSetup spark_setup_shot_13 = shot_setup(44);
constinit SparkSetup spark_setup_shot_14 = shot_setup(32);

namespace {

consteval std::array<SparkSetup*, 256> shot_setups_spread() {
    SparkSetup* const setups[SPARK_SHOT_SETUP_COUNT] = {
        &spark_setup_shot_00, &spark_setup_shot_01, &spark_setup_shot_02, &spark_setup_shot_03,
        &spark_setup_shot_04, &spark_setup_shot_05, &spark_setup_shot_06, &spark_setup_shot_07,
        &spark_setup_shot_08, &spark_setup_shot_09, &spark_setup_shot_10, &spark_setup_shot_11,
        &spark_setup_shot_12, &spark_setup_shot_13, &spark_setup_shot_14};
    std::array<SparkSetup*, 256> table{};
    std::size_t at = 0;
    // Setup 7 fills 32 entries and the other fourteen 16 each: 14 * 16 + 32 = 256. Indexes 112 to
    // 143 therefore give setup 7, and setup 8 begins at 144.
    for (std::size_t s = 0; s < SPARK_SHOT_SETUP_COUNT; ++s)
        for (std::size_t i = 0; i < (s == 7 ? 32u : 16u); ++i) table[at++] = setups[s];
    // In a consteval function, reaching this throw stops the build, so a changed setup count or
    // share cannot leave null pointers at the end.
    if (at != table.size()) throw "the shot setups do not fill their table";
    return table;
}

}  // namespace

constinit const std::array<SparkSetup*, 256> spark_setups_shot = shot_setups_spread();
constinit const std::array<SparkSetup*, 3> spark_setups_bomb{&spark_setup_bomb_0, &spark_setup_bomb_1,
                                                             &spark_setup_bomb_2};

constinit const std::array<Routine, 8> spark_velocity_routines{
    spark_velocity_spread,     spark_velocity_none,       spark_velocity_random64,  spark_velocity_random256,
    spark_velocity_forward64,  spark_velocity_forward256, spark_velocity_sideways64, spark_velocity_backward256};

// Only the range of the random direction offsets is known (-6 to 6, the 256-step table the same
// values times 4): both stay neutral, every spark keeps its routine's base direction.
constinit const std::array<std::int8_t, 64> spark_random_dirs64{};
constinit const std::array<std::int8_t, 64> spark_random_dirs256{};

// The last step is 48 instead of 32, so the spans cannot be worked out by multiplying.
constinit const std::array<std::int16_t, 5> spark_spans_by_laser_power{32, 64, 96, 128, 176};
