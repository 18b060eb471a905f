/*
 * Steps the routines a boss runs side by side: phases, one movement, attacks and animations, each
 * kind from its own routine table. boss_slots_init binds the tables and clears the state; after
 * that the start functions claim a free slot or queue a movement, and boss_slots_run performs the
 * steps, calls the shown parts and draws the flash. A routine index names a pair, a begin routine
 * for the first step and an update routine for the later ones. Arguments and answers pass through
 * the reg_ registers and cond_flag. Once boss_slots_end is called, later runs report the end
 * instead of stepping. The last section checks stored slot state before a restore accepts it.
 */
#include "game/bosses/boss_slots.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage1_boss.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

BossMoveBlock D_00295E50;
BossPart D_00295EA0[BOSS_PARTS];
BossSlot D_002960B0[BOSS_ATTACK_SLOTS];
// Takes the writes of an attack start that finds all slots in use. No step runs it.
BossSlot boss_attack_start_buffer;
BossPhaseStorage boss_phase_storage;
BossAnimationStorage boss_animation_storage;
std::uint8_t boss_has_parts;
const BossRoutineTables* boss_phase_table;
const BossRoutineTables* boss_animation_table;
const BossRoutineTables* boss_attack_table;
const BossRoutineTables* boss_move_table;

namespace {

// Every boss's five tables; a stored link or part routine outside them is refused on restore.
constexpr std::array<const BossRoutineTables*, 27> known_tables{
    &stage1_boss_mode_routines, &stage1_boss_move_routines, &stage1_boss_fire_routines, &stage1_boss_anim_routines,
    &stage1_boss_draw_routines, &stage2_boss_mode_table, &stage2_boss_move_table, &stage2_boss_anim_table,
    &stage2_boss_fire_table, &stage2_boss_draw_table, &stage3_boss_mode_table, &stage3_boss_move_table,
    &stage3_boss_fire_table, &stage3_boss_anim_table, &stage3_boss_draw_table, &stage4_boss_mode_routines,
    &stage4_boss_move_routines, &stage4_boss_fire_routines, &stage4_boss_anim_routines, &stage4_boss_draw_routines,
    &stage5_boss_move_table, &stage5_boss_anim_table, &stage5_boss_mode_table, &stage5_boss_draw_table,
    &stage5_boss_fire_table, &stage5_boss_fire_loop1_table, &single_loop_attacks};

// The flash value falls from 0x1C00 by 0x400, so it reaches 0 at the seventh update, while the
// colour climbs from 1 by 32 to 0xE1. The eighth update holds 0 and 0xE0, and the ninth is the
// last to draw.
constexpr std::uint16_t FLASH_VALUE_START = 0x1C00, FLASH_VALUE_STEP = 0x400;
constexpr std::uint16_t FLASH_COLOUR_STEP = 32, FLASH_COLOUR_LAST = 0xE0;
constexpr std::uint16_t FLASH_ATTRIBUTE_HIGH = 0x3800;
constexpr std::uint32_t FLASH_SPRITE_CODE = 0x10AA;
// Offset of the update routine of a pair in bytes; a routine index is 8 bytes of table.
constexpr std::uint16_t UPDATE_HALF = 4;

std::uint8_t* bytes_of(void* record) { return static_cast<std::uint8_t*>(record); }

// A table entry by byte offset; an offset past the table, or an empty entry, is a fault of the
// boss that started the routine.
Routine table_routine(const BossRoutineTables& table, std::size_t offset) {
    const std::size_t index = offset / 4;
    if (index >= table.routines.size()) routine_table_fatal("Boss routine index past its table", index);
    const Routine routine = table.routines[index];
    if (routine == nullptr) routine_table_fatal("Boss routine table entry without routine", index);
    return routine;
}

// The low byte of the word is the routine index: index 3 begins at offset 24, entry 6, and updates
// at offset 28, entry 7. The routine gets its slot in reg_a4.
void call_slot(BossSlot& slot, const BossRoutineTables& table) {
    std::uint16_t offset = static_cast<std::uint16_t>((slot.word & 0xFF) * 8);
    if ((slot.word & BOSS_SLOT_STARTED) != 0) offset = static_cast<std::uint16_t>(offset + UPDATE_HALF);
    // Set before the call, because the routine may stop its own slot by clearing the word; setting
    // the bit afterwards would make that slot look in use again.
    slot.word |= BOSS_SLOT_STARTED;
    const Routine routine = table_routine(table, offset);
    reg_a4 = bytes_of(&slot);
    reg_d0 = offset;
    reg_a0 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine));
    call_routine(routine);
}

// The slots run by index, so a routine that starts or stops later slots of its kind is seen in
// the same step.
void run_slots(BossSlot* slots, std::size_t count, const BossRoutineTables* table, bool pausable) {
    if (table == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) {
        BossSlot& slot = slots[i];
        if (slot.word == 0) continue;
        if (pausable && (slot.word & BOSS_SLOT_PAUSED) != 0) {
            // A paused slot still counts as started, so one paused before its first step goes on
            // with its update routine and its begin routine is not run.
            slot.word |= BOSS_SLOT_STARTED;
            continue;
        }
        call_slot(slot, *table);
    }
}

// Movement has one place instead of slots. A queued request replaces the current movement at the
// start of the step and begins with half 0: movement 2 is called at offset 16, entry 4, and from
// the next step at offset 20, entry 5.
void run_movement() {
    if (boss_move_table == nullptr) return;
    BossMoveBlock& move = D_00295E50;
    if (move.queued != 0) {
        // Cleared before the routine is called, so that a movement can queue its own successor for
        // the next step.
        move.queued = 0;
        move.half = 0;
        move.current = static_cast<std::int16_t>(move.queued_index);
        std::memcpy(move.work, move.params, sizeof move.work);
    }
    if (move.current == -1) return;
    const std::uint16_t half = move.half;
    const std::size_t offset = static_cast<std::uint16_t>(move.current) * 8u + half;
    const Routine routine = table_routine(*boss_move_table, offset);
    reg_a4 = bytes_of(move.work);
    reg_d0 = static_cast<std::uint32_t>(offset);
    reg_a0 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine));
    call_routine(routine);
    if (half == 0) move.half = UPDATE_HALF;
}

// Claims the first free slot for the index in the low byte of reg_d0 and hands it back in reg_a0
// for the caller to fill. Just the word is written, so the rest of the slot keeps what its last
// user left. With all slots taken the caller gets the spare, which is not stepped, and no routine
// starts.
void start_in(BossSlot* slots, std::size_t first, std::size_t count, BossSlot& spare) {
    const std::uint16_t index = static_cast<std::uint8_t>(reg_d0);
    for (std::size_t i = first; i < count; ++i) {
        if (slots[i].word != 0) continue;
        // The busy bit keeps the word of routine index 0 from reading as a free slot.
        slots[i].word = static_cast<std::uint16_t>(BOSS_SLOT_BUSY | index);
        reg_a0 = bytes_of(&slots[i]);
        return;
    }
    reg_a0 = bytes_of(&spare);
}

bool runs(const BossSlot& slot, std::uint8_t index) {
    return slot.word != 0 && static_cast<std::uint8_t>(slot.word) == index;
}

void running_in(const BossSlot* slots, std::size_t count, const BossSlot& spare) {
    const auto index = static_cast<std::uint8_t>(reg_d0);
    cond_flag = std::any_of(slots, slots + count, [index](const BossSlot& slot) { return runs(slot, index); }) ||
                        runs(spare, index)
                    ? 1
                    : 0;
}

// Stops each slot with this index, not just the first. Nothing is called to wind the routine down.
void stop_in(BossSlot* slots, std::size_t count) {
    const auto index = static_cast<std::uint8_t>(reg_d0);
    for (std::size_t i = 0; i < count; ++i)
        if (runs(slots[i], index)) slots[i].word = 0;
}

void stop_all_in(BossSlot* slots, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) slots[i].word = 0;
}

BossPart* part_at(std::uint32_t entry) { return entry < BOSS_PARTS ? &D_00295EA0[entry] : nullptr; }

// Hyper speeds the boss up: a second step on odd frames once its entrance is over and while it
// is not defeated, except in the final boss's last form.
bool second_step_due() {
    // In the fight the byte can be 0x17, of which the mask leaves 0x10 and passes; the defeat
    // makes that 0xD7, which leaves 0x50 and fails.
    return (boss_present_b1() & 0x50) == 0x10 && (g_p1_hyper_active != 0 || g_p2_hyper_active != 0) &&
           g_true_last_boss >= 0 && g_frame_mod2 != 0;
}

void run_parts() {
    if (boss_has_parts == 0) return;
    for (BossPart& part : D_00295EA0) {
        if ((part.flags & BOSS_PART_PRESENT) == 0 || (part.flags & BOSS_PART_SHOWN) == 0) continue;
        const PackedArcadeAddress packed = arcade_long_get(part.routine);
        // A list entry without routine gives a present part that nothing calls.
        if (packed == 0) continue;
        const auto routine = reinterpret_cast<Routine>(pc_arcade_address_decode(packed));
        // The routine gets its part in reg_a4 and its own address in reg_a3.
        reg_a4 = bytes_of(&part);
        reg_a3 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine));
        call_routine(routine);
    }
}

}  // namespace

const std::span<const BossRoutineTables* const> g_boss_routine_tables{known_tables};

// The tables come in registers: movement in reg_a0, attacks in reg_a1, parts in reg_a2, animations
// in reg_a3, phases in reg_a4. Clearing the storage also drops the ended mark of an earlier boss.
// It has to come before any start, whose slot it would wipe.
void boss_slots_init() {
    std::memset(&D_00295E50, 0, sizeof D_00295E50);
    std::memset(D_00295EA0, 0, sizeof D_00295EA0);
    std::memset(D_002960B0, 0, sizeof D_002960B0);
    std::memset(&boss_attack_start_buffer, 0, sizeof boss_attack_start_buffer);
    std::memset(&boss_phase_storage, 0, sizeof boss_phase_storage);
    std::memset(&boss_animation_storage, 0, sizeof boss_animation_storage);
    boss_move_table = reinterpret_cast<const BossRoutineTables*>(reg_a0);
    boss_attack_table = reinterpret_cast<const BossRoutineTables*>(reg_a1);
    const auto* parts = reinterpret_cast<const BossRoutineTables*>(reg_a2);
    boss_animation_table = reinterpret_cast<const BossRoutineTables*>(reg_a3);
    boss_phase_table = reinterpret_cast<const BossRoutineTables*>(reg_a4);
    // The cleared value 0 is a real movement index, so having no movement must be marked with -1.
    if (boss_move_table != nullptr) D_00295E50.current = -1;
    boss_has_parts = parts != nullptr ? 1 : 0;
    if (parts == nullptr) return;
    const std::size_t count = std::min(parts->routines.size(), BOSS_PARTS);
    for (std::size_t i = 0; i < count; ++i) {
        const Routine routine = parts->routines[i];
        // Present but not yet shown, so run_parts passes over the part until boss_part_show or
        // boss_part_show_all.
        D_00295EA0[i].flags = BOSS_PART_PRESENT;
        arcade_long_set(D_00295EA0[i].routine,
                        routine == nullptr ? 0 : pc_arcade_address_encode(reinterpret_cast<const void*>(routine)));
    }
}

// Phases go first, so a movement, attack or animation they start takes its first step in this same
// pass. An attack started by an animation waits for the next pass.
void boss_slots_step() {
    run_slots(boss_phase_storage.slots, BOSS_PHASE_SLOTS, boss_phase_table, false);
    run_movement();
    run_slots(D_002960B0, BOSS_ATTACK_SLOTS, boss_attack_table, true);
    run_slots(boss_animation_storage.slots, BOSS_ANIMATION_SLOTS, boss_animation_table, false);
}

// cond_flag tells the caller that the slots have ended. An end set during this run is reported by
// the next call, so this frame's parts and flash still run.
void boss_slots_run() {
    cond_flag = 0;
    if (boss_phase_storage.ended != 0) {
        cond_flag = 1;
        return;
    }
    const std::uint32_t d0 = reg_d0, d1 = reg_d1, d2 = reg_d2, d3 = reg_d3, d4 = reg_d4;
    std::uint8_t* const a0 = reg_a0;
    std::uint8_t* const a3 = reg_a3;
    std::uint8_t* const a4 = reg_a4;
    // Stopped enemies freeze the slots and the movement, while the parts and the flash go on.
    if (g_enemies_stopped == 0) {
        boss_slots_step();
        if (second_step_due()) boss_slots_step();
    }
    run_parts();
    boss_flash_update();
    reg_d0 = d0, reg_d1 = d1, reg_d2 = d2, reg_d3 = d3, reg_d4 = d4;
    reg_a0 = a0, reg_a3 = a3, reg_a4 = a4;
    // Cleared again because the routines called above may write cond_flag too, for example through
    // boss_phase_running.
    cond_flag = 0;
}

void boss_slots_end() { boss_phase_storage.ended = 1; }

void boss_phase_start() { start_in(boss_phase_storage.slots, 0, BOSS_PHASE_SLOTS, boss_phase_storage.spare); }
void boss_attack_start() { start_in(D_002960B0, 0, BOSS_ATTACK_SLOTS, boss_attack_start_buffer); }
void boss_animation_start() {
    // Begins at slot 1: slot 0 is not handed out here, yet it is stepped, searched and stopped
    // like the others.
    start_in(boss_animation_storage.slots, 1, BOSS_ANIMATION_SLOTS, boss_animation_storage.spare);
}

void boss_phase_running() { running_in(boss_phase_storage.slots, BOSS_PHASE_SLOTS, boss_phase_storage.spare); }
void boss_attack_running() { running_in(D_002960B0, BOSS_ATTACK_SLOTS, boss_attack_start_buffer); }
void boss_animation_running() {
    running_in(boss_animation_storage.slots, BOSS_ANIMATION_SLOTS, boss_animation_storage.spare);
}

void boss_phase_stop() { stop_in(boss_phase_storage.slots, BOSS_PHASE_SLOTS); }
void boss_attack_stop() { stop_in(D_002960B0, BOSS_ATTACK_SLOTS); }
void boss_animation_stop() { stop_in(boss_animation_storage.slots, BOSS_ANIMATION_SLOTS); }
void boss_phase_stop_all() { stop_all_in(boss_phase_storage.slots, BOSS_PHASE_SLOTS); }
void boss_attack_stop_all() { stop_all_in(D_002960B0, BOSS_ATTACK_SLOTS); }

// Leaves the current movement in place until the next movement step; a second request before that
// replaces the first. The caller fills the parameters through reg_a0, and the step copies them to
// the work area.
void boss_movement_start() {
    D_00295E50.queued = 1;
    D_00295E50.queued_index = static_cast<std::uint16_t>(reg_d0);
    reg_a0 = bytes_of(D_00295E50.params);
}

// Sign-extended, so no movement gives 0xFFFFFFFF. A queued movement does not show here yet.
void boss_movement_current() { reg_d0 = static_cast<std::uint32_t>(static_cast<std::int32_t>(D_00295E50.current)); }
// Does not cancel a queued request, which still begins at the next movement step.
void boss_movement_stop() { D_00295E50.current = -1; }

void boss_part_show() {
    if (BossPart* part = part_at(reg_d0)) part->flags |= BOSS_PART_SHOWN;
}
void boss_part_hide() {
    if (BossPart* part = part_at(reg_d0)) part->flags &= static_cast<std::uint16_t>(~BOSS_PART_SHOWN);
}
void boss_part_show_all() {
    for (BossPart& part : D_00295EA0)
        if ((part.flags & BOSS_PART_PRESENT) != 0) part.flags |= BOSS_PART_SHOWN;
}
void boss_part_hide_all() {
    for (BossPart& part : D_00295EA0)
        if ((part.flags & BOSS_PART_PRESENT) != 0) part.flags &= static_cast<std::uint16_t>(~BOSS_PART_SHOWN);
}

void boss_flash_start() {
    boss_phase_storage.flash_parameter = static_cast<std::uint16_t>(reg_d0);
    boss_phase_storage.flash_state = 1;
    boss_phase_storage.flash_value = FLASH_VALUE_START;
    boss_phase_storage.flash_colour = 1;
}

void boss_flash_running() { cond_flag = boss_phase_storage.flash_state != 0 ? 1 : 0; }

void boss_flash_update() {
    BossPhaseStorage& flash = boss_phase_storage;
    if (flash.flash_state == 0) return;
    std::uint16_t attribute;
    if (flash.flash_state == 1) {
        flash.flash_colour = static_cast<std::uint16_t>(flash.flash_colour + FLASH_COLOUR_STEP);
        // Computed as a signed int so that the step below 0 can be seen; in 16 bits it would wrap
        // to 0xFC00.
        const int value = static_cast<std::int16_t>(flash.flash_value) - FLASH_VALUE_STEP;
        if (value >= 0) {
            flash.flash_value = static_cast<std::uint16_t>(value);
            attribute = static_cast<std::uint16_t>(flash.flash_colour | FLASH_ATTRIBUTE_HIGH);
        } else {
            flash.flash_value = 0;
            flash.flash_colour = FLASH_COLOUR_LAST;
            flash.flash_state = 2;
            flash.flash_countdown = 1;
            attribute = FLASH_ATTRIBUTE_HIGH | FLASH_COLOUR_LAST;
        }
    } else {
        flash.flash_countdown = static_cast<std::uint16_t>(flash.flash_countdown - 1);
        // The flash ends here, but this frame is still drawn.
        if (flash.flash_countdown == 0) flash.flash_state = 0;
        attribute = static_cast<std::uint16_t>(flash.flash_colour | FLASH_ATTRIBUTE_HIGH);
    }
    reg_d1 = flash.flash_value;
    reg_d2 = FLASH_SPRITE_CODE;
    reg_d3 = attribute;
    reg_d4 = flash.flash_parameter;
    sprite_draw_with_warning_keep();
}

// With 88 in reg_d0 the divisor is 22, so a rank of 220 gives 10 in reg_d2. reg_d1 gets the
// difficulty less 1 in its low byte, and reg_d0 leaves as 4.
void boss_level_get() {
    // The bosses pass 88 or 120; a smaller value would divide by zero.
    const std::uint32_t divisor = std::max<std::uint32_t>(reg_d0 / 4, 1);
    reg_d2 = static_cast<std::uint16_t>(g_rank / divisor);
    reg_d1 = ((reg_d0 / 4) & 0xFF00u) | static_cast<std::uint8_t>(g_setting_difficulty - 1);
    reg_d0 = 4;
}

namespace {

// Set only by tests.
std::span<const BossRoutineTables* const> g_test_tables;

// Null stands both for no link and for an unknown one, so the caller has to test the link against
// 0 itself.
const BossRoutineTables* known_table(PackedArcadeAddress packed) {
    if (packed == 0) return nullptr;
    const void* address = pc_arcade_address_decode(packed);
    for (const auto tables : {g_boss_routine_tables, g_test_tables})
        for (const BossRoutineTables* table : tables)
            if (table == address) return table;
    return nullptr;
}

bool known_part_routine(PackedArcadeAddress packed) {
    // A stored link past the module image names no routine (and would stop the program if
    // unpacked).
    if (packed > pc_arcade_image_size) return false;
    const void* address = pc_arcade_address_decode(packed);
    for (const auto tables : {g_boss_routine_tables, g_test_tables})
        for (const BossRoutineTables* table : tables)
            for (const Routine routine : table->routines)
                if (routine != nullptr && reinterpret_cast<const void*>(routine) == address) return true;
    return false;
}

// A routine index whose begin and update routines both lie in the table.
bool pair_in(const BossRoutineTables& table, std::size_t index) { return index * 2 + 1 < table.routines.size(); }

bool slots_in(const BossSlot* slots, std::size_t count, const BossRoutineTables* table) {
    if (table == nullptr) return true;  // slots of a kind without table never run
    return std::all_of(slots, slots + count, [table](const BossSlot& slot) {
        return slot.word == 0 || pair_in(*table, static_cast<std::uint8_t>(slot.word));
    });
}

}  // namespace

// The stored table links must name tables of the bosses, the running slots and movement routine
// indices inside their tables (the step calls them), and every present part's routine must be one
// of the bosses' part routines (the run calls it).
bool pc_boss_slots_regions_check(const IncomingRegions& incoming) {
    const PackedArcadeAddress links[] = {
        incoming.packed_link(&boss_move_table), incoming.packed_link(&boss_attack_table),
        incoming.packed_link(&boss_animation_table), incoming.packed_link(&boss_phase_table)};
    for (const PackedArcadeAddress link : links)
        if (link != 0 && known_table(link) == nullptr) return false;
    const BossRoutineTables* move_table = known_table(links[0]);
    const BossRoutineTables* attack_table = known_table(links[1]);
    const BossRoutineTables* animation_table = known_table(links[2]);
    const BossRoutineTables* phase_table = known_table(links[3]);

    // The checks read the incoming values and leave the live storage untouched.
    const auto phases = incoming.value(boss_phase_storage);
    const auto animations = incoming.value(boss_animation_storage);
    const std::uint8_t* attack_bytes = incoming.bytes_of(D_002960B0, sizeof D_002960B0);
    BossSlot attacks[BOSS_ATTACK_SLOTS];
    for (std::size_t i = 0; i < BOSS_ATTACK_SLOTS; ++i) attacks[i] = IncomingRegions::element<BossSlot>(attack_bytes, i);
    if (!slots_in(phases.slots, BOSS_PHASE_SLOTS, phase_table) || !slots_in(attacks, BOSS_ATTACK_SLOTS, attack_table) ||
        !slots_in(animations.slots, BOSS_ANIMATION_SLOTS, animation_table))
        return false;

    const auto move = incoming.value(D_00295E50);
    if (move_table != nullptr) {
        // half is added to a byte offset, so a value of 8 would call the begin routine of the next
        // index.
        if (move.half != 0 && move.half != UPDATE_HALF) return false;
        if (move.queued != 0 && !pair_in(*move_table, move.queued_index)) return false;
        if (move.current != -1 && (move.current < 0 || !pair_in(*move_table, static_cast<std::size_t>(move.current))))
            return false;
    }

    const std::uint8_t* part_bytes = incoming.bytes_of(D_00295EA0, sizeof D_00295EA0);
    for (std::size_t i = 0; i < BOSS_PARTS; ++i) {
        const auto part = IncomingRegions::element<BossPart>(part_bytes, i);
        const PackedArcadeAddress routine = arcade_long_get(part.routine);
        // Hidden parts are checked as well, since boss_part_show can have them called later. A
        // present part without routine is accepted, as run_parts skips it.
        if ((part.flags & BOSS_PART_PRESENT) != 0 && routine != 0 && !known_part_routine(routine)) return false;
    }
    return true;
}

// Replaces the earlier test tables. The span is a view and not a copy, so the caller's array must
// outlive its use.
void boss_routine_tables_for_test(std::span<const BossRoutineTables* const> tables) { g_test_tables = tables; }
