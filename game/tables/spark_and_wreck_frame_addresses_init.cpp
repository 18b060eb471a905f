/*
 * Builds at compile time a list of 31 pointer links, each naming a setup table, a byte offset in
 * it and the frame table to link there, and hands that list to link_stores_run when the init
 * function is called. A LinkTable handle stands for each destination, and link_to wraps each
 * target. The same row list feeds both the init function and the named list returned to callers,
 * so a row edited here changes both together.
 */
#include "game/tables/pointer_tables.hpp"

#include "game/enemies/effects_tables.hpp"
#include "game/tables/tables_local.hpp"

namespace {

// Enemies, unchecked, in this order: spark_setup_shot_14, then spark_setup_shot_00 to
// spark_setup_shot_13, each at +0x10 to spark_frames_long_1; spark_setup_bomb_0 to
// spark_setup_bomb_2 at +0x10 to spark_frames_small_0 to spark_frames_small_2;
// spark_setup_laser at +0x10 to spark_frames_long_0; wreck_setup_0 to wreck_setup_3 at +0x10,
// +0x14 and +0x18 to wreck_frames_00 to wreck_frames_11 in order.
constexpr LinkTable shot_14_tbl = link_table(spark_setup_shot_14);
constexpr LinkTable shot_00_tbl = link_table(spark_setup_shot_00);
constexpr LinkTable shot_01_tbl = link_table(spark_setup_shot_01);
constexpr LinkTable shot_02_tbl = link_table(spark_setup_shot_02);
constexpr LinkTable shot_03_tbl = link_table(spark_setup_shot_03);
constexpr LinkTable shot_04_tbl = link_table(spark_setup_shot_04);
constexpr LinkTable shot_05_tbl = link_table(spark_setup_shot_05);
constexpr LinkTable shot_06_tbl = link_table(spark_setup_shot_06);
constexpr LinkTable shot_07_tbl = link_table(spark_setup_shot_07);
constexpr LinkTable shot_08_tbl = link_table(spark_setup_shot_08);
constexpr LinkTable shot_09_tbl = link_table(spark_setup_shot_09);
constexpr LinkTable shot_10_tbl = link_table(spark_setup_shot_10);
constexpr LinkTable shot_11_tbl = link_table(spark_setup_shot_11);
constexpr LinkTable shot_12_tbl = link_table(spark_setup_shot_12);
constexpr LinkTable shot_13_tbl = link_table(spark_setup_shot_13);
// The three bomb tables each get their own small frame table, unlike the fifteen shot tables,
// which all share one target.
constexpr LinkTable bomb_0_tbl = link_table(spark_setup_bomb_0);
constexpr LinkTable bomb_1_tbl = link_table(spark_setup_bomb_1);
constexpr LinkTable bomb_2_tbl = link_table(spark_setup_bomb_2);
constexpr LinkTable laser_tbl = link_table(spark_setup_laser);
// Each wreck handle is used by three rows, at three offsets, where a spark handle is used by one.
constexpr LinkTable wreck_0_tbl = link_table(wreck_setup_0);
constexpr LinkTable wreck_1_tbl = link_table(wreck_setup_1);
constexpr LinkTable wreck_2_tbl = link_table(wreck_setup_2);
constexpr LinkTable wreck_3_tbl = link_table(wreck_setup_3);

// Both are byte offsets, not indexes. The wreck rows add 4 and 8 to WRECK, so a base of 0x10 gives
// 0x14 and 0x18.
constexpr std::uint32_t SPARK = SPARK_SETUP_LINK, WRECK = WRECK_SETUP_LINKS;
// Wreck targets run on across the setups: setup i, slot k takes frame table 3 * i + k, so setup 2
// at WRECK + 4 takes wreck_frames_07. No two rows name the same table and offset, so no row
// replaces the link of another.
constexpr auto spark_and_wreck_frame_links = link_rows(
    link_store(shot_14_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_00_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_01_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_02_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_03_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_04_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_05_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_06_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_07_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_08_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_09_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_10_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_11_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_12_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(shot_13_tbl, SPARK, link_to(spark_frames_long_1)),
    link_store(bomb_0_tbl, SPARK, link_to(spark_frames_small_0)),
    link_store(bomb_1_tbl, SPARK, link_to(spark_frames_small_1)),
    link_store(bomb_2_tbl, SPARK, link_to(spark_frames_small_2)),
    link_store(laser_tbl, SPARK, link_to(spark_frames_long_0)),
    link_store(wreck_0_tbl, WRECK, link_to(wreck_frames_00)),
    link_store(wreck_0_tbl, WRECK + 4, link_to(wreck_frames_01)),
    link_store(wreck_0_tbl, WRECK + 8, link_to(wreck_frames_02)),
    link_store(wreck_1_tbl, WRECK, link_to(wreck_frames_03)),
    link_store(wreck_1_tbl, WRECK + 4, link_to(wreck_frames_04)),
    link_store(wreck_1_tbl, WRECK + 8, link_to(wreck_frames_05)),
    link_store(wreck_2_tbl, WRECK, link_to(wreck_frames_06)),
    link_store(wreck_2_tbl, WRECK + 4, link_to(wreck_frames_07)),
    link_store(wreck_2_tbl, WRECK + 8, link_to(wreck_frames_08)),
    link_store(wreck_3_tbl, WRECK, link_to(wreck_frames_09)),
    link_store(wreck_3_tbl, WRECK + 4, link_to(wreck_frames_10)),
    link_store(wreck_3_tbl, WRECK + 8, link_to(wreck_frames_11)));

// One named entry covers the spark and wreck rows together.
constexpr LinkStoreList lists[] = {
    {"spark_and_wreck_frame_addresses_init", spark_and_wreck_frame_links}};

}  // namespace

// The span views a constexpr array at namespace scope, which lives as long as the program, so
// callers may keep it.
std::span<const LinkStoreList> spark_and_wreck_frame_addresses_init_lists() { return lists; }

// Passes the rows directly and does not go through lists, so a second row list added there would
// also need its own call here.
void spark_and_wreck_frame_addresses_init() { link_stores_run(spark_and_wreck_frame_links); }
