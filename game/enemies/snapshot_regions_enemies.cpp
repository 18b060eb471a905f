// Frame regions of enemies and bosses outside the combat block. Entries go in at their place, in
// the order given, as these globals arrive.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/players.hpp"

// The boss routine table links (move, attack, animation, phase: four link regions), the parts
// flag, animation and phase storage, the boss work buffers (the move block sized by
// BOSS_MOVE_BLOCK_WORDS).
constinit const FrameRegion pc_boss_regions[] = {
    frame_region(g_boss_hp_unit), frame_region(g_boss_score),
    frame_link_region(boss_move_table), frame_link_region(boss_attack_table),
    frame_link_region(boss_animation_table), frame_link_region(boss_phase_table), frame_region(boss_has_parts),
    frame_region(boss_phase_storage), frame_region(boss_animation_storage), frame_region(D_00295E50),
    frame_region(D_00295EA0), frame_region(D_002960B0), frame_region(boss_attack_start_buffer),
    frame_region_end,
};

// The enemy animation records.
constinit const FrameRegion pc_enemy_anim_regions[] = {
    frame_region(g_enemy_anims),
    frame_region_end,
};

// A stage-2 boss bullet buffer.
constinit const FrameRegion pc_shoulder_regions[] = {
    frame_region_end,
};

// Second-loop starting lives, a wreck work block.
constinit const FrameRegion pc_wreck_regions[] = {
    frame_region(g_loop2_starting_lives),
    frame_region_end,
};
