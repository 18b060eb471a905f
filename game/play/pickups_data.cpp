// The score pickups' tables: record templates, the kinds' start and per-frame routines, the draw
// routines by layer, the start-code offsets, the value display codes, the star sizes, the bee
// flight course (also the hyper items' path) and the bee values.
#include "game/play/pickups.hpp"

#include "game/play/pickups_local.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace {

constexpr std::uint16_t TEMPLATE_ATTRIBUTE = arcade_byte_pair(0x1C, 0);  // palette 28
// The animation delay word +24: reload (low) and counter (high).
constexpr std::uint16_t ANIM_DELAY_1 = arcade_byte_pair(1, 1), ANIM_DELAY_2 = arcade_byte_pair(2, 2);
// The low code word is the first of sixteen animation codes and equals first_code of the matching
// star size further down: 3007, 3071, 3103, 3023, 3039 and 3055 for templates 0, 2, 3, 5, 6 and 7.
// Change both together.
constexpr PickupTemplate template_0{-1024, -512, 0, 3007, 0x0410, {0x580, 0x580, 0x480, 0x480}, ANIM_DELAY_1, TEMPLATE_ATTRIBUTE};
// Shared by the ground bee and the flying bee. For bees the word at +24 is the wing beat, not a
// delay pair, so it starts at 0.
constexpr PickupTemplate template_1{-1536, -768, 0, 3005, 0x0618, {0x980, 0x980, 0x780, 0x780}, 0, TEMPLATE_ATTRIBUTE};
constexpr PickupTemplate template_2{-1024, -768, 0, 3071, 0x0418, {0x680, 0x680, 0x500, 0x500}, ANIM_DELAY_1, TEMPLATE_ATTRIBUTE};
constexpr PickupTemplate template_3{-2048, -1536, 0, 3103, 0x0830, {0xA80, 0xA80, 0x880, 0x880}, ANIM_DELAY_2, TEMPLATE_ATTRIBUTE};
constexpr PickupTemplate template_5{-1024, -768, 0, 3023, 0x0418, {0x600, 0x600, 0x500, 0x500}, ANIM_DELAY_1, TEMPLATE_ATTRIBUTE};
constexpr PickupTemplate template_6{-1536, -1024, 0, 3039, 0x0620, {0x800, 0x800, 0x680, 0x680}, ANIM_DELAY_1, TEMPLATE_ATTRIBUTE};
constexpr PickupTemplate template_7{-2048, -1536, 0, 3055, 0x0830, {0x980, 0x980, 0x780, 0x780}, ANIM_DELAY_1, TEMPLATE_ATTRIBUTE};

// Each value equals its own byte offset, since the entries are two bytes wide: (rng & 0x0E) = 14
// reads entry 7, which is 14. Added to a star's first code, 3007 + 14 = 3021, it stays below the
// last code 3022.
constexpr std::array<std::uint16_t, 8> start_offsets{0, 2, 4, 6, 8, 10, 12, 14};

}  // namespace

// Holds templates, not routines. It is indexed by kind like the two tables after it, so a kind
// must keep the same position in all three.
const std::array<const PickupTemplate*, PICKUP_KIND_COUNT> pickup_init_routines{
    &template_0, &template_1, &template_2, &template_3, &template_0, &template_5, &template_6,
    &template_7, &template_0, &template_5, &template_6, &template_7, &template_0, &template_5,
    &template_6, &template_7, &template_1, &template_5, &template_6, &template_7,
};

// Kinds 17 to 19 share the template and per-frame routine of kinds 5 to 7, as kind 0 does with
// kind 4; this start routine is what sets them apart.
const std::array<Routine, PICKUP_KIND_COUNT> pickup_spawn_init_table{
    pickup_init_scatter_3,
    pickup_init_timer,
    pickup_init_random_delay_a,
    pickup_init_random_delay_b,
    pickup_init_spread_reset,
    pickup_init_spread_a,
    pickup_init_spread_b,
    pickup_init_spread_c,
    pickup_init_to_player1_offsets_3,
    pickup_init_to_player1_offsets_0,
    pickup_init_to_player1_offsets_1,
    pickup_init_to_player1_offsets_2,
    pickup_init_to_player2_offsets_3,
    pickup_init_to_player2_offsets_0,
    pickup_init_to_player2_offsets_1,
    pickup_init_to_player2_offsets_2,
    pickup_init_timer,
    pickup_init_scatter_0,
    pickup_init_scatter_1,
    pickup_init_scatter_2,
};

// Both bee kinds run one routine. The kind sits in bits 2 to 6 of the flag word, so kind 1 gives
// 0x0004 and kind 16 gives 0x0040, and PICKUP_GROUND_BEE tells them apart.
const std::array<Routine, PICKUP_KIND_COUNT> pickups_update_loop_table{
    score_pickup_kind0,
    score_pickup_bee,
    score_pickup_ground_star_small,
    score_pickup_ground_star_large,
    score_pickup_kind0,
    score_pickup_air_star_medium,
    score_pickup_air_star_large,
    score_pickup_air_star_huge,
    score_pickup_p1_homing_star_small,
    score_pickup_p1_homing_star_medium,
    score_pickup_p1_homing_star_large,
    score_pickup_p1_homing_star_huge,
    score_pickup_p2_homing_star_small,
    score_pickup_p2_homing_star_medium,
    score_pickup_p2_homing_star_large,
    score_pickup_p2_homing_star_huge,
    score_pickup_bee,
    score_pickup_air_star_medium,
    score_pickup_air_star_large,
    score_pickup_air_star_huge,
};

// The null slots give link 0, for which record_draw_by_link draws nothing.
const std::array<Routine, 8> entity_draw_layer_routines{
    entity_draw_layer1, entity_draw_layer1, entity_draw_layer2, entity_draw_layer3,
    entity_draw_layer4, entity_draw_layer5, nullptr, nullptr,
};

const std::array<std::uint16_t, 8> pickup_start_offsets_0 = start_offsets;
const std::array<std::uint16_t, 8> pickup_start_offsets_1 = start_offsets;
const std::array<std::uint16_t, 8> pickup_start_offsets_2 = start_offsets;
const std::array<std::uint16_t, 8> pickup_start_offsets_3 = start_offsets;

namespace {
// Each value owns eight consecutive codes, so a set spans 80 and the next one follows directly:
// 3836 + 80 = 3916.
constexpr std::array<std::uint32_t, 10> collection_codes(std::uint32_t first) {
    std::array<std::uint32_t, 10> codes{};
    for (std::uint32_t i = 0; i < codes.size(); ++i) codes[i] = first + 8 * i;
    return codes;
}
}  // namespace

// The set follows the magnitude of the value (tens, hundreds, thousands) and the index is its
// leading digit: 500 points use set 1, index 5, code 3916 + 40 = 3956.
const std::array<std::array<std::uint32_t, 10>, 3> pickup_collection_sprites{
    collection_codes(3836), collection_codes(3916), collection_codes(3996)};

namespace pickups_detail {
// Values are packed BCD, so 0x50 pays 50 points; set and index must name the same amount for the
// display to match the payment.
const StarSize star_small{false, 1, 0x50, 0, 5, sfx_score_item_pickup, 3007, 3022, 0};
const StarSize star_medium{false, 2, 0x100, 1, 1, sfx_score_item_pickup, 3023, 3038, -512};
const StarSize star_large{false, 4, 0x500, 1, 5, sfx_score_item_pickup, 3039, 3054, -1024};
const StarSize star_huge{false, 8, 0x1000, 2, 1, sfx_score_item_pickup_2, 3055, 3070, -1536};
const StarSize star_ground_small{true, 1, 0x50, 0, 5, sfx_score_item_pickup, 3071, 3086, 0};
const StarSize star_ground_large{true, 2, 0x1000, 2, 1, sfx_score_item_pickup_2, 3103, 3118, 0};
}  // namespace pickups_detail

// The walk starts at byte offset 150, the last entry, and runs backwards to entry 0, which leads
// to 150 again. One lap is 136 frames, and frames x dy and frames x dx each sum to 0 over it; an
// edit to a single entry upsets that balance.
const std::array<CourseEntry, COURSE_ENTRIES> D_00269490{{
    {4, 150, -12, 31}, {4, 0, -24, 29},   {4, 6, -34, 26},    {4, 12, -42, 21},   {6, 18, -20, 10},
    {10, 24, -10, 5},  {10, 30, 10, -5},  {6, 36, 20, -10},   {4, 42, 42, -21},   {4, 48, 34, -26},
    {4, 54, 24, -29},  {4, 60, 12, -31},  {4, 66, 0, -32},    {4, 72, -12, -31},  {4, 78, -24, -29},
    {4, 84, -34, -26}, {4, 90, -42, -21}, {6, 96, -20, -10},  {10, 102, -10, -5}, {10, 108, 10, 5},
    {6, 114, 20, 10},  {4, 120, 42, 21},  {4, 126, 34, 26},   {4, 132, 24, 29},   {4, 138, 12, 31},
    {4, 144, 0, 32},
}};

// Sixteen entries because g_bee_value_step reaches 60, and 60 / 4 = 15. Step 36 selects entry 9,
// 0x1000, which is 1000 points.
const std::array<std::uint32_t, 16> bee_collected_table{0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800,
                                                        0x900, 0x1000, 0, 0, 0, 0, 0, 0};
// Runs parallel to the values above. The set is already multiplied by 4: {1, 8} is set 2, index 1,
// code 3996 + 8 = 4004.
const std::array<std::array<std::uint16_t, 2>, 16> bee_collected_table_2{{
    {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {1, 8},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
}};
const std::array<std::uint32_t, 5> pickup_draw_value_table{4575, 4574, 4573, 4572, 4571};
