#include "game/enemies/enemies.hpp"

#include <cstring>

#include "game/enemies/enemies_local.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/saves/replay.hpp"

EnemySlot g_enemy_slots[ENEMY_SLOT_COUNT + 1];
EnemyEntity g_enemy_entities[ENEMY_ENTITY_ALL];
EnemyEntity g_spare_entities[SPARE_ENTITY_COUNT];
SpawnRequest g_spawn_requests[SPAWN_REQUEST_COUNT];
SpawnRequest g_spawn_request_spare;
std::uint16_t g_spawn_request_end;
std::uint16_t g_enemy_count, g_enemy_count_second;
std::uint16_t D_0028E7EC, D_0028E7E0, D_0028E7DC, D_0028E7D8;
StageEnemyCursor g_stage_enemy_cursor;

namespace {

// Set only by tests: replaces both stage tables, and the routines of single kinds.
const StageEnemyTables* g_stage_tables_override;
const EnemyKindRoutines* g_kind_overrides[ENEMY_KIND_COUNT];

EnemySlot& slot_at(std::uint8_t* address) { return *reinterpret_cast<EnemySlot*>(address); }
std::uint8_t* bytes_of(void* record) { return static_cast<std::uint8_t*>(record); }

bool second_pool(const EnemySlot& slot) {
    return (arcade_byte_read(&slot, SLOT_SPAWN_FLAGS) & (SPAWN_SECOND_POOL | SPAWN_SECOND_POOL_ALT)) != 0;
}

Routine kind_first_routine(std::uint8_t kind) {
    if (g_kind_overrides[kind] != nullptr) return g_kind_overrides[kind]->first;
    return kind < 128 ? routine_at(g_enemy_first_routines, kind) : routine_at(g_enemy_first_routines_high, kind - 128u);
}
// which: 0 the start routine, 1 the per-frame routine.
Routine kind_routine(std::uint8_t kind, unsigned which) {
    if (g_kind_overrides[kind] != nullptr)
        return which == 0 ? g_kind_overrides[kind]->start : g_kind_overrides[kind]->frame;
    return kind < 128 ? routine_at(g_enemy_routines, 2u * kind + which)
                      : routine_at(g_enemy_routines_high, 2u * (kind - 128u) + which);
}

EnemyEntity* entities_end() { return g_enemy_entities + ENEMY_ENTITY_ALL; }

// Releases the slot's entities with the given flag byte; the walk stops at the end of the pools
// whatever the count says.
void remove_with(std::uint8_t flag_byte) {
    EnemySlot& slot = slot_at(reg_a5);
    auto* entity = enemy_link_unpack<EnemyEntity>(slot.first_entity);
    std::uint32_t left = slot.entity_count + 1u;
    while (entity != nullptr && left > 0 && entity >= g_enemy_entities && entity < entities_end()) {
        if (flag_byte == 0)
            entity->flags = 0;
        else
            entity_flag_byte_set(entity, flag_byte);
        ++entity;
        --left;
    }
    slot.in_use = 0;
    reg_a6 = bytes_of(entity);
    reg_set_w(reg_d1, 0xFFFF);
}

const StageEnemyTables* stage_tables(bool boss_start) {
    if (g_stage_tables_override != nullptr) return g_stage_tables_override + (boss_start ? STAGE_COUNT : 0);
    return boss_start ? g_stage_boss_start_enemies.data() : g_stage_enemies.data();
}

// The row whose offset table and path block the cursor names; none for a cursor that names
// no row of the tables in use.
const StageEnemyTables* cursor_row() {
    for (const bool boss_start : {false, true}) {
        const StageEnemyTables* rows = stage_tables(boss_start);
        for (std::size_t i = 0; i < STAGE_COUNT; ++i) {
            if (enemy_link_pack(rows[i].path_offsets) == arcade_long_get(g_stage_enemy_cursor.path_offsets) &&
                enemy_link_pack(rows[i].paths) == arcade_long_get(g_stage_enemy_cursor.paths))
                return &rows[i];
        }
    }
    return nullptr;
}

// The packed path of a placement's path word, 0 when the index or the offset lies outside the
// stage's tables.
std::uint32_t placement_path(const StageEnemyTables* row, std::uint16_t path_word) {
    const std::size_t index = path_word & 0x0FFFu;
    if (row == nullptr || row->paths == nullptr || index >= row->path_offset_count) return 0;
    const std::size_t offset = row->path_offsets[index];
    if (offset >= row->path_bytes) return 0;
    return enemy_link_pack(row->paths + offset);
}

void placements_start_due() {
    const auto* entry = enemy_link_unpack<const SpawnListEntry>(g_stage_enemy_cursor.placement);
    if (entry == nullptr) return;
    const StageEnemyTables* row = cursor_row();
    const auto line = static_cast<std::int16_t>(g_scroll_line);
    while (entry->line != -1 && entry->line <= line) {
        if (entry->line == line) {
            reg_set_w(reg_d0, static_cast<std::uint16_t>(entry->flags_kind >> 8));
            reg_set_w(reg_d1, static_cast<std::uint8_t>(entry->flags_kind));
            const std::uint32_t path = placement_path(row, entry->path);
            enemy_slot_claim();
            if (cond_flag == 0) {
                EnemySlot& slot = slot_at(reg_a0);
                slot.column = entry->column;
                arcade_long_set(slot.path, path);
                reg_a5 = reg_a0;
                enemy_start();
            }
        }
        ++entry;
    }
    arcade_long_set(g_stage_enemy_cursor.placement, enemy_link_pack(entry));
}

void requests_drain() {
    while (g_spawn_request_end != 0 && g_spawn_request_end <= SPAWN_REQUEST_COUNT * sizeof(SpawnRequest)) {
        const std::uint16_t popped = static_cast<std::uint16_t>(g_spawn_request_end - sizeof(SpawnRequest));
        const SpawnRequest& request = g_spawn_requests[popped / sizeof(SpawnRequest)];
        reg_set_w(reg_d0, arcade_byte_read(&request, REQUEST_KIND));
        reg_set_w(reg_d1, request.flags);
        enemy_slot_claim();
        const bool claimed = cond_flag == 0;
        if (claimed) {
            EnemySlot& slot = slot_at(reg_a0);
            arcade_byte_write(&slot, SLOT_CONTROL, arcade_byte_read(&request, REQUEST_CONTROL));
            std::memcpy(bytes_of(&slot) + offsetof(SpawnRequest, slot_copy), request.slot_copy,
                        sizeof request.slot_copy);
        }
        g_spawn_request_end = popped;
        if (claimed) {
            reg_a5 = reg_a0;
            enemy_start();
        }
    }
}

void request_queue(std::uint16_t flags) {
    SpawnRequest* request = &g_spawn_request_spare;
    if (g_spawn_request_end < SPAWN_REQUEST_COUNT * sizeof(SpawnRequest)) {
        request = &g_spawn_requests[g_spawn_request_end / sizeof(SpawnRequest)];
        g_spawn_request_end = static_cast<std::uint16_t>(g_spawn_request_end + sizeof(SpawnRequest));
    }
    arcade_byte_write(request, REQUEST_KIND, reg_b(reg_d0));
    arcade_byte_write(request, REQUEST_CONTROL, static_cast<std::uint8_t>(reg_w(reg_d0) >> 8));
    request->flags = flags;
    std::memset(request->slot_copy, 0, sizeof(ArcadeLong));
    reg_a0 = bytes_of(request);
}

}  // namespace

bool enemy_routine_known(Routine routine) {
    if (routine == nullptr) return false;
    for (const auto* table : {&g_enemy_routines, &g_enemy_routines_high})
        for (const Routine known : *table)
            if (known == routine) return true;
    for (const EnemyKindRoutines* kind : g_kind_overrides)
        if (kind != nullptr && (kind->start == routine || kind->frame == routine)) return true;
    return false;
}

void enemy_stage_tables_override(const StageEnemyTables* rows) { g_stage_tables_override = rows; }
void enemy_kind_override(std::uint8_t kind, const EnemyKindRoutines* routines) { g_kind_overrides[kind] = routines; }

void enemies_reset() {
    std::memset(g_enemy_slots, 0, sizeof g_enemy_slots);
    std::memset(g_enemy_entities, 0, sizeof g_enemy_entities);
    std::memset(g_spare_entities, 0, sizeof g_spare_entities);
    std::memset(g_spawn_requests, 0, sizeof g_spawn_requests);
    std::memset(&g_spawn_request_spare, 0, sizeof g_spawn_request_spare);
    g_spawn_request_end = 0;
    g_enemy_count = g_enemy_count_second = 0;
    D_0028E7EC = D_0028E7E0 = D_0028E7DC = D_0028E7D8 = 0;
    stage_enemies_select();
}

void enemies_frame() {
    std::uint8_t* const saved_a5 = reg_a5;
    enemies_start_due();
    enemies_run();
    reg_a5 = saved_a5;
}

void enemy_start() {
    EnemySlot& slot = slot_at(reg_a5);
    const std::uint8_t kind = arcade_byte_read(&slot, SLOT_KIND);
    call_routine(kind_first_routine(kind));
    reg_set_w(reg_d0, slot.entity_count);
    if (enemy_entities_claim() != 0) {
        slot.in_use = 0;
        return;
    }
    arcade_long_set(slot.first_entity, enemy_link_pack(reg_a6));
    arcade_long_set(slot.routine, enemy_routine_pack(kind_routine(kind, 1)));
    const bool player2 = (slot.in_use & 1) != 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(player2 ? g_player2 : g_player1);
    reg_d0 = player2 ? 1 : 0;
    arcade_byte_write(&slot, SLOT_TARGET, player2 ? 1 : 0);
    slot.word62 = 0;
    EnemyEntity* first = reinterpret_cast<EnemyEntity*>(reg_a6);
    call_routine(kind_routine(kind, 0));
    if ((arcade_byte_read(&slot, SLOT_SPAWN_FLAGS) & SPAWN_GROUND) != 0) {
        reg_set_w(reg_d0, g_side_scroll_x);
        first->x = static_cast<std::int16_t>(first->x - g_side_scroll_x);
    }
    reg_set_w(reg_d0, static_cast<std::uint16_t>(slot.entity_count + 1));
}

int enemy_entities_claim() {
    const EnemySlot& slot = slot_at(reg_a5);
    EnemyEntity* const pool = second_pool(slot) ? enemy_entities_second() : g_enemy_entities;
    const std::size_t size = second_pool(slot) ? ENEMY_ENTITY_SECOND_COUNT : ENEMY_ENTITY_COUNT;
    const std::size_t wanted = reg_w(reg_d0) + 1u;
    std::size_t run = 0;
    for (std::size_t i = 0; i < size; ++i) {
        run = entity_flag_byte(&pool[i]) == 0 ? run + 1 : 0;
        if (run < wanted) continue;
        for (std::size_t k = i + 1; k-- > i + 1 - wanted;) pool[k].flags = ENTITY_LIVE;
        reg_a6 = bytes_of(&pool[i + 1 - wanted]);
        reg_set_w(reg_d0, 0xFFFF);
        return 0;
    }
    return 1;
}

void enemy_set_entity_count(std::uint16_t n) { slot_at(reg_a5).entity_count = n; }

void enemy_init_entities_n() {
    const auto* words = reinterpret_cast<const std::uint16_t*>(reg_a0);
    auto* entity = reinterpret_cast<EnemyEntity*>(reg_a6);
    const bool in_pools = entity >= g_enemy_entities && entity < entities_end();
    do {
        if (in_pools && entity >= entities_end()) break;
        std::uint8_t* const e = bytes_of(entity);
        const std::uint16_t first = words[0];
        if ((first & 0x8000) == 0) {
            arcade_word_write(e, 0, static_cast<std::uint16_t>(first | 0x8000));
            for (std::size_t w = 1; w <= 5; ++w) arcade_word_write(e, 4 + 2 * w, words[w]);
            for (std::size_t off = 16; off <= 26; off += 2) arcade_word_write(e, off, 0);
            arcade_word_write(e, 28, words[6]);
            arcade_word_write(e, 30, words[7]);
            words += 8;
        } else {
            arcade_word_write(e, 0, first);
            for (std::size_t w = 1; w <= 13; ++w) arcade_word_write(e, 4 + 2 * w, words[w]);
            words += 14;
        }
        ++entity;
    } while (reg_loop_next(reg_d7));
    reg_set_w(reg_d7, 0xFFFF);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(words));
    reg_a1 = bytes_of(entity);
}

void enemy_init_entities() {
    reg_set_w(reg_d7, slot_at(reg_a5).entity_count);
    enemy_init_entities_n();
}

void enemy_set_task_state() {
    EnemySlot& slot = slot_at(reg_a5);
    const auto* words = reinterpret_cast<const std::uint16_t*>(reg_a0);
    constexpr std::size_t room = (sizeof(EnemySlot) - offsetof(EnemySlot, state)) / 2;
    const std::size_t count = reg_w(reg_d0) + 1u;
    for (std::size_t i = 0; i < count && i < room; ++i)
        arcade_word_write(&slot, offsetof(EnemySlot, state) + 2 * i, words[i]);
}

void enemy_remove() {
    remove_with(1);
    reg_d0 = 1;
}

void enemy_remove_now() {
    remove_with(0);
    reg_d0 = 0;
}

void enemies_remove_all() {
    EnemyEntity* entity = g_enemy_entities;
    for (; entity < g_enemy_entities + ENEMY_ENTITY_COUNT; ++entity) {
        const std::uint8_t flag_byte = entity_flag_byte(entity);
        if ((flag_byte & (ENTITY_HITTABLE >> 8)) != 0) {
            active_players_mask();
            entity_flag_byte_set(entity, static_cast<std::uint8_t>(flag_byte | reg_b(reg_d0)));
            entity->hp = -1;
        } else if ((flag_byte & (ENTITY_CLEAR_ALL >> 8)) != 0) {
            entity->hp = -1;
        }
    }
    reg_a0 = bytes_of(entity);
    reg_set_w(reg_d3, 0xFFFF);
}

void enemies_run() {
    g_enemy_count = 0;
    g_enemy_count_second = 0;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
        EnemySlot& slot = g_enemy_slots[i];
        if (slot.in_use == 0) continue;
        const Routine routine = enemy_routine_unpack(slot.routine);
        auto* first = enemy_link_unpack<EnemyEntity>(slot.first_entity);
        if (routine == nullptr || first == nullptr) continue;
        reg_a5 = bytes_of(&slot);
        reg_a6 = bytes_of(first);
        reg_set_w(reg_d0, g_side_scroll_step);
        first->x = static_cast<std::int16_t>(first->x - static_cast<std::int16_t>(g_side_scroll_step));
        reg_a1 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine));
        const std::uint32_t saved_d6 = reg_d6;
        reg_set_w(reg_d6, static_cast<std::uint16_t>(ENEMY_SLOT_COUNT - 1 - i));
        call_routine(routine);
        reg_d6 = saved_d6;
        if ((slot.in_use & SLOT_IN_USE) == 0) continue;
        std::uint16_t& count = second_pool(slot) ? g_enemy_count_second : g_enemy_count;
        count = static_cast<std::uint16_t>(count + slot.entity_count + 1);
    }
    D_0028E7E0 = 0;
    D_0028E7DC = 0;
}

void stage_enemies_select() {
    const bool boss_start = g_game_mode == 2 || (g_simulation_active != 0 && g_simulation_boss_start != 0);
    const StageEnemyTables* rows = stage_tables(boss_start);
    const std::size_t stage = g_stage_x4 / 4u;
    const StageEnemyTables empty{};
    const StageEnemyTables& row = stage < STAGE_COUNT ? rows[stage] : empty;
    arcade_long_set(g_stage_enemy_cursor.placement, enemy_link_pack(row.placements));
    arcade_long_set(g_stage_enemy_cursor.path_offsets, enemy_link_pack(row.path_offsets));
    arcade_long_set(g_stage_enemy_cursor.paths, enemy_link_pack(row.paths));
    g_spawn_request_end = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<StageEnemyTables*>(g_stage_enemies.data()));
    reg_a4 = bytes_of(&g_stage_enemy_cursor);
}

void enemies_start_due() {
    placements_start_due();
    requests_drain();
}

void enemy_slot_claim() {
    const std::uint16_t kind = reg_w(reg_d0);
    const std::uint16_t flags = reg_w(reg_d1);
    std::size_t first = 10, last = ENEMY_SLOT_COUNT;
    std::uint16_t count = 0;
    if (kind >= 32 && kind <= 35) {
        first = 2;
        last = 10;
        count = reg_w(reg_d3);
    } else if ((flags & REQUEST_RESERVED_SLOTS) != 0) {
        first = 0;
        last = 2;
        count = reg_w(reg_d3);
    }
    for (std::size_t i = first; i < last; ++i) {
        EnemySlot& slot = g_enemy_slots[i];
        if (slot.in_use != 0) {
            ++count;
            continue;
        }
        slot.in_use = static_cast<std::uint16_t>(SLOT_IN_USE | count);
        slot.side_control[0] = slot.side_control[1] = 0;
        slot.entity_count = 0;
        arcade_byte_write(&slot, SLOT_KIND, static_cast<std::uint8_t>(kind));
        slot.column = 0;
        arcade_byte_write(&slot, SLOT_SPAWN_FLAGS, static_cast<std::uint8_t>(flags));
        reg_set_w(reg_d3, slot.in_use);
        reg_a0 = bytes_of(&slot);
        cond_flag = 0;
        return;
    }
    reg_set_w(reg_d3, count);
    reg_a0 = bytes_of(&enemy_spare_slot());
    cond_flag = 1;
}

void enemy_request_start() { request_queue(SPAWN_SECOND_POOL); }
void spawn_request_add() { request_queue(0); }
void enemy_request_start_flags() { request_queue(reg_w(reg_d1)); }
