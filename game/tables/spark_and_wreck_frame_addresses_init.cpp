#include "game/tables/pointer_tables.hpp"

#include "game/tables/tables_local.hpp"

namespace {

// Enemies, unchecked, in this order: spark_setup_shot_14, then spark_setup_shot_00 to
// spark_setup_shot_13, each at +0x10 to spark_frames_long_1; spark_setup_bomb_0 to
// spark_setup_bomb_2 at +0x10 to spark_frames_small_0 to spark_frames_small_2;
// spark_setup_laser at +0x10 to spark_frames_long_0; wreck_setup_0 to wreck_setup_3 at +0x10,
// +0x14 and +0x18 to wreck_frames_00 to wreck_frames_11 in order.
constexpr auto spark_and_wreck_frame_links = link_rows();

constexpr LinkStoreList lists[] = {
    {"spark_and_wreck_frame_addresses_init", spark_and_wreck_frame_links}};

}  // namespace

std::span<const LinkStoreList> spark_and_wreck_frame_addresses_init_lists() { return lists; }

void spark_and_wreck_frame_addresses_init() { link_stores_run(spark_and_wreck_frame_links); }
