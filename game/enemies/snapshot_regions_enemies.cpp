// Frame regions of enemies and bosses outside the combat block. Entries go in at their place, in
// the order given, as these globals arrive.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include <cstddef>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/scenery.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/players.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/host/byte_io.hpp"

// The boss routine table links (move, attack, animation, phase: four link regions), the parts
// flag, animation and phase storage, the boss work buffers (the move block sized by
// BOSS_MOVE_BLOCK_WORDS).
constinit const FrameRegion pc_boss_regions[] = {
    frame_region(g_boss_hp_unit), frame_region(g_boss_score),
    frame_link_region(boss_move_table), frame_link_region(boss_attack_table),
    frame_link_region(boss_animation_table), frame_link_region(boss_phase_table), frame_region(boss_has_parts),
    frame_region(boss_phase_storage), frame_region(boss_animation_storage), frame_region(D_00295E50),
    frame_region(D_00295EA0), frame_region(D_002960B0), frame_region(boss_attack_start_buffer),
    frame_region(stage2_boss_flash_palettes),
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

namespace {

bool link_inside(std::uint32_t packed) { return packed <= pc_arcade_image_size; }
std::uint32_t long_at(const std::uint8_t* record, std::size_t offset) { return arcade_long_read(record, offset); }

// An entity link that names the first of `count` records lying wholly in the entity pools.
bool entity_run_inside(std::uint32_t packed, std::size_t count) {
    if (packed == 0 || !link_inside(packed)) return false;
    const auto at = static_cast<std::uint64_t>(pc_arcade_image_base + packed - 1);
    const auto first = reinterpret_cast<std::uint64_t>(g_enemy_entities);
    if (at < first || (at - first) % sizeof(EnemyEntity) != 0) return false;
    return (at - first) / sizeof(EnemyEntity) + count <= ENEMY_ENTITY_ALL;
}

}  // namespace

bool pc_enemy_regions_check(const IncomingRegions& incoming) {
    const EnemyAnimPool anims = incoming.value(g_enemy_anims);
    for (const EnemyAnim& anim : anims.anims) {
        if (!link_inside(arcade_long_get(anim.owner)) || !link_inside(arcade_long_get(anim.sequence))) return false;
    }
    return true;
}

bool pc_enemies_combat_check(const std::uint8_t* block) {
    // Every packed link the engine follows lies in the module; a live enemy runs a routine of the
    // kinds and owns a run of entities inside the pools.
    const std::uint8_t* slots = block + SNAPSHOT_COMBAT_ENEMY_SLOTS;
    for (std::size_t i = 0; i <= ENEMY_SLOT_COUNT; ++i) {
        const std::uint8_t* slot = slots + i * sizeof(EnemySlot);
        for (const std::size_t offset : {std::size_t{6}, std::size_t{18}, std::size_t{68}, std::size_t{76}})
            if (!link_inside(long_at(slot, offset))) return false;
        if (i == ENEMY_SLOT_COUNT || arcade_word_read(slot, 0) == 0) continue;
        const std::uint32_t routine = long_at(slot, 76);
        if (routine == 0 || !enemy_routine_known(reinterpret_cast<Routine>(pc_arcade_address_decode(routine))))
            return false;
        if (!entity_run_inside(long_at(slot, 6), arcade_word_read(slot, 4) + 1u)) return false;
    }
    const std::uint8_t* requests = block + SNAPSHOT_COMBAT_SPAWN_REQUESTS;
    for (std::size_t i = 0; i <= SPAWN_REQUEST_COUNT; ++i) {
        const std::uint8_t* request = requests + i * sizeof(SpawnRequest);
        if (!link_inside(long_at(request, 18)) || !link_inside(long_at(request, 68))) return false;
    }
    const std::uint8_t* events = block + SNAPSHOT_COMBAT_SCROLL_EVENTS;
    for (std::size_t plane = 0; plane < 2; ++plane) {
        for (std::size_t offset = 0; offset < 16; offset += 4)
            if (!link_inside(long_at(events, 2 + plane * sizeof(ScrollListState) + offset))) return false;
    }
    const std::uint32_t delayed = long_at(events, offsetof(ScrollEventState, delayed_routine));
    if (delayed != 0 && !scroll_delayed_routine_known(delayed)) return false;
    // A scenery object in use runs one of the scenery updates; the two-part object's frame offset
    // indexes its frame table.
    for (std::size_t i = 0; i < SCENERY_COUNT; ++i) {
        const std::uint8_t* object = block + SNAPSHOT_COMBAT_SCENERY + i * sizeof(SceneryObject);
        const std::uint32_t routine = long_at(object, offsetof(SceneryObject, routine));
        if (!link_inside(routine)) return false;
        if (entity_flag_byte(object) == 0) continue;
        const auto update = reinterpret_cast<Routine>(pc_arcade_address_decode(routine));
        if (routine == 0 || !scenery_update_known(update)) return false;
        if (update == stage2_scenery_05_update &&
            static_cast<std::int16_t>(arcade_word_read(object, offsetof(SceneryObject, frame_offset))) >
                STAGE2_SCENERY_05_FIRST_OFFSET)
            return false;
    }
    ByteReader r{block, SNAPSHOT_COMBAT_BYTES};
    const std::uint32_t setups = r.seek(SNAPSHOT_COMBAT_SCENERY_LINK).u32le();
    if (setups != 0 &&
        (!link_inside(setups) || !scenery_setups_known(static_cast<const Routine*>(pc_arcade_address_decode(setups)))))
        return false;
    const std::uint8_t* cursor = block + SNAPSHOT_COMBAT_ENEMY_CURSOR;
    return link_inside(long_at(cursor, 0)) && link_inside(long_at(cursor, 4)) && link_inside(long_at(cursor, 8));
}
