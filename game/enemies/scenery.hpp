#pragma once
// Scenery objects: single sprites that belong to the ground picture (landscape pieces that are not
// tiles of the map), placed by the stages' scenery events and run by the scenery runner. They have
// no hit entity. A setup fills the object the runner claimed (reg_a6) with its sprite and the
// packed update routine; the update, once a frame, releases the object when its mode or position
// says so, else moves it with the ground and draws it on its sprite layer.
//
// Setups change no register but reg_tmp. Updates run under the runner's contract (reg_a6 = the
// object, reg_d7.w = 7 - its index).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// The two-part object of stage 2 (entry 7): its codes from the last frame entry down to entry 0,
// (first part, second part) as ArcadeLong pairs.
inline constexpr std::size_t STAGE2_SCENERY_05_FRAMES = 32;
struct SceneryFramePair {
    ArcadeLong first, second;
};
extern const std::array<SceneryFramePair, STAGE2_SCENERY_05_FRAMES> g_stage2_scenery_05_frames;
// The frame offset its setup writes (entry 31, 8 bytes an entry).
inline constexpr std::int16_t STAGE2_SCENERY_05_FIRST_OFFSET = 8 * (STAGE2_SCENERY_05_FRAMES - 1);

// The setup tables of the five stages (the scenery events' entry numbers index them); the runner
// reaches them through stage_scenery_setups.
extern const std::array<Routine, 13> stage1_scenery_setups;
extern const std::array<Routine, 8> stage2_scenery_setups;
extern const std::array<Routine, 14> stage3_scenery_setups;
extern const std::array<Routine, 7> stage4_scenery_setups;
extern const std::array<Routine, 4> stage5_scenery_setups;

// Whether a routine is one that an object may hold as its update routine (a stored state naming
// any other is refused); stage2_scenery_05_update also needs a frame offset of at most
// STAGE2_SCENERY_05_FIRST_OFFSET.
bool scenery_update_known(Routine routine);

void stage1_scenery_00_setup();
void stage1_scenery_00_update();
void stage1_scenery_01_setup();
void stage1_scenery_01_update();
void stage1_scenery_02_setup();
void stage1_scenery_02_update();
void stage1_scenery_03_setup();
void stage1_scenery_03_update();
void stage1_scenery_04_setup();
void stage1_scenery_04_update();
void stage1_scenery_05_setup();
void stage1_scenery_05_update();
void stage1_scenery_06_setup();
void stage1_scenery_06_update();
void stage1_scenery_07_setup();
void stage1_scenery_07_update();
void stage1_scenery_08_setup();
void stage1_scenery_08_update();
void stage1_scenery_09_setup();
void stage1_scenery_09_update();
void stage1_scenery_10_setup();
void stage1_scenery_10_update();
void stage1_scenery_11_setup();
void stage1_scenery_11_update();
void stage1_scenery_12_setup();
void stage1_scenery_12_update();
void stage2_scenery_00_setup();
void stage2_scenery_00_update();
void stage2_scenery_01_setup();
void stage2_scenery_01_update();
void stage2_scenery_02_setup();
void stage2_scenery_02_update();
void stage2_scenery_03_setup();
void stage2_scenery_03_update();
void stage2_scenery_02_setup_alt();
void stage2_scenery_03_setup_alt();
void stage2_scenery_04_setup();
void stage2_scenery_04_update();
void stage2_scenery_05_setup();
void stage2_scenery_05_update();
void stage3_scenery_00_setup();
void stage3_scenery_00_update();
void stage3_scenery_01_setup();
void stage3_scenery_01_update();
void stage3_scenery_02_setup();
void stage3_scenery_02_update();
void stage3_scenery_03_setup();
void stage3_scenery_03_update();
void stage3_scenery_04_setup();
void stage3_scenery_04_update();
void stage3_scenery_05_setup();
void stage3_scenery_05_update();
void stage3_scenery_06_setup();
void stage3_scenery_06_update();
void stage3_scenery_07_setup();
void stage3_scenery_07_update();
void stage3_scenery_08_setup();
void stage3_scenery_08_update();
void stage3_scenery_09_setup();
void stage3_scenery_09_update();
void stage3_scenery_10_setup();
void stage3_scenery_10_update();
void stage3_scenery_11_setup();
void stage3_scenery_11_update();
void stage3_scenery_12_setup();
void stage3_scenery_12_update();
void stage3_scenery_13_setup();
void stage3_scenery_13_update();
void stage4_scenery_00_setup();
void stage4_scenery_00_update();
void stage4_scenery_01_setup();
void stage4_scenery_01_update();
void stage4_scenery_02_setup();
void stage4_scenery_02_update();
void stage4_scenery_03_setup();
void stage4_scenery_03_update();
void stage4_scenery_04_setup();
void stage4_scenery_04_update();
void stage4_scenery_05_setup();
void stage4_scenery_05_update();
void stage4_scenery_00_setup_alt();
void stage5_scenery_00_setup();
void stage5_scenery_00_update();
void stage5_scenery_01_setup();
void stage5_scenery_01_update();
void stage5_scenery_02_setup();
void stage5_scenery_02_update();
void stage5_scenery_03_setup();
void stage5_scenery_03_update();
