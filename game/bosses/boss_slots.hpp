#pragma once
// The boss slot framework: every boss runs its behaviour as small routines side by side: up to
// five phase routines, one movement routine, up to ten attack routines, up to ten animation
// routines, up to twenty part routines and a hit flash. A boss's start routine hands its routine
// tables to boss_slots_init and its per-frame routine calls boss_slots_run. One boss at a time.
//
// A routine is called with reg_a4 = its slot (the movement work area, or the BossPart for a
// part), reg_d0 = its table offset (index x 8, + 4 for the update routine) and reg_a0 (reg_a3 for
// parts) = the routine; it may start and stop slots, write its own slot and free it by writing
// word 0 = 0. All operations take and return values in the register file and keep the registers
// they do not return.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// One routine table of a boss: begin and update routines in pairs (entry 2i begins routine i,
// entry 2i + 1 updates it), or, for the part list, one routine per part. Each boss keeps its
// tables as std::array<Routine, N> and hands views of them over.
struct BossRoutineTables {
    std::span<const Routine> routines;
};

// A slot: word 0 is 0 (free) or 0x8000 | routine index; bit 8 started, bit 9 paused (attack
// slots). The other 30 bytes belong to the routine; the start operations leave them as they are.
struct BossSlot {
    std::uint16_t word;
    std::uint8_t data[30];
};
static_assert(sizeof(BossSlot) == 32);
inline constexpr std::uint16_t BOSS_SLOT_BUSY = 0x8000, BOSS_SLOT_STARTED = 0x0100, BOSS_SLOT_PAUSED = 0x0200;

// A part: flags (bit 15 present, bit 0 shown), the packed address of its routine, one more word.
struct BossPart {
    std::uint16_t flags;
    ArcadeLong routine;
    std::uint16_t extra;
};
static_assert(sizeof(BossPart) == 8);
inline constexpr std::uint16_t BOSS_PART_PRESENT = 0x8000, BOSS_PART_SHOWN = 0x0001;

inline constexpr std::size_t BOSS_PHASE_SLOTS = 5, BOSS_ATTACK_SLOTS = 10, BOSS_ANIMATION_SLOTS = 10;
inline constexpr std::size_t BOSS_PARTS = 20;

// The movement words, the running movement's work area (reg_a4 of the movement routine) and the
// parameter block of a queued movement, copied into the work area when it starts.
struct BossMoveBlock {
    std::uint16_t queued;        // 1 = a movement is queued
    std::uint16_t queued_index;  // its routine index
    std::uint16_t reserved[2];
    std::uint16_t half;          // 0 = begin routine next, 4 = update routine
    std::int16_t current;        // running movement, -1 none
    std::uint16_t work[BOSS_MOVE_BLOCK_WORDS];
    std::uint16_t params[BOSS_MOVE_BLOCK_WORDS];
    std::uint16_t tail[2];
};
static_assert(sizeof(BossMoveBlock) == 16 + 4 * BOSS_MOVE_BLOCK_WORDS);

// The phase slots, their spare, and the hit flash with the slots' ended flag.
struct BossPhaseStorage {
    std::uint16_t head[2];
    BossSlot slots[BOSS_PHASE_SLOTS];
    BossSlot spare;
    std::uint16_t flash_state;  // 0 none, 1 fading, 2 last frame
    std::uint16_t flash_parameter;
    std::uint16_t flash_value;
    std::uint16_t flash_colour;
    std::uint16_t flash_countdown;
    std::uint16_t ended;
};
static_assert(sizeof(BossPhaseStorage) == 208);

struct BossAnimationStorage {
    std::uint16_t head[2];
    BossSlot slots[BOSS_ANIMATION_SLOTS];
    BossSlot spare;
    std::uint16_t tail[6];
};
static_assert(sizeof(BossAnimationStorage) == 368);

extern BossMoveBlock D_00295E50;
extern BossPart D_00295EA0[BOSS_PARTS];
extern BossSlot D_002960B0[BOSS_ATTACK_SLOTS];
extern BossSlot boss_attack_start_buffer;
extern BossPhaseStorage boss_phase_storage;
extern BossAnimationStorage boss_animation_storage;
extern std::uint8_t boss_has_parts;
// The tables given to boss_slots_init; null switches that kind off.
extern const BossRoutineTables* boss_phase_table;
extern const BossRoutineTables* boss_animation_table;
extern const BossRoutineTables* boss_attack_table;
extern const BossRoutineTables* boss_move_table;

// The routine tables of every boss (known_tables in boss_slots.cpp, where each boss adds its
// own), for the quick state's check of the stored table links and part routines.
extern const std::span<const BossRoutineTables* const> g_boss_routine_tables;
// Test seam: the tables of test bosses, which that check accepts besides the bosses' own (an
// empty span: the bosses' own alone).
void boss_routine_tables_for_test(std::span<const BossRoutineTables* const> tables);

// in: reg_a0 movement, reg_a1 attack, reg_a2 part list, reg_a3 animation, reg_a4 phase tables
// (const BossRoutineTables*, null for none). Clears the whole storage, flash and ended flag
// included, and builds one present part per list entry (at most 20).
void boss_slots_init();
// Per frame. out: cond_flag 1 once the slots have ended, else 0.
void boss_slots_run();
// One step of the phase, movement, attack and animation slots.
void boss_slots_step();
void boss_slots_end();

// in: reg_d0.b = routine index. out: reg_a0 = the slot taken, or the kind's spare slot (nothing
// written) when all are busy. Animations are never given slot 0.
void boss_phase_start();
void boss_attack_start();
void boss_animation_start();
// in: reg_d0.b = routine index. out: cond_flag 1 when a slot of the kind (or its spare's word)
// runs it.
void boss_phase_running();
void boss_attack_running();
void boss_animation_running();
// in: reg_d0.b = routine index: frees every slot of the kind that runs it.
void boss_phase_stop();
void boss_attack_stop();
void boss_animation_stop();
void boss_phase_stop_all();
void boss_attack_stop_all();

// in: reg_d0 = movement index. out: reg_a0 = the parameter block, which the caller fills before
// the next step.
void boss_movement_start();
// out: reg_d0 = the running movement index, -1 none.
void boss_movement_current();
void boss_movement_stop();

// in: reg_d0 = part entry 0-19; another entry changes nothing.
void boss_part_show();
void boss_part_hide();
void boss_part_show_all();
void boss_part_hide_all();

// in: reg_d0 = the flash's parameter word (the sprite drawn).
void boss_flash_start();
// out: cond_flag 1 while a flash runs.
void boss_flash_running();
// One flash frame; boss_slots_run calls it.
void boss_flash_update();

// in: reg_d0 = a divisor times 4 (88 or 120). out: reg_d2.w = g_rank / (reg_d0 / 4), reg_d0 = 4,
// reg_d1 = reg_d0 / 4 with its low byte replaced by the difficulty - 1. A reg_d0 below 4 divides
// by 1.
void boss_level_get();
