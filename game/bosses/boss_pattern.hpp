#pragma once
// What every stage boss does the same way: the start flags, the damage intake through a shield
// over its hittable parts, the time limit, the defeat and the per-frame main that hands over to
// the stage clear once the final explosion has ended the slot framework. A boss describes itself
// in one BossPattern (its parts, values and the routines where it departs) and its own kind
// routines call these with reg_a5 = its EnemySlot and reg_a6 = its entity 0.
//
// The boss's words: its hit points are the ArcadeLong at the first state words of its slot
// (g_boss_hp points there); a further part keeps its own ArcadeLong at the state word its
// BossHitPart names. One entity that is never hit carries the damage-stop, shield and credit
// words in its words 3, 4 and 5. A hittable part's hit-point word (+24) is its damage
// accumulator: the weapons subtract their damage from it during a frame, the intake reads
// 0x7FFF minus it and puts it back to 0x7FFF.

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/registers.hpp"

// One hittable part, in the boss's intake order; the body comes first.
struct BossHitPart {
    std::uint8_t entity;          // index from entity 0
    std::uint8_t hp_word;         // state word index of its ArcadeLong hit points (0: the body's)
    std::uint8_t palette;         // its normal palette
    std::uint8_t flash_mask;      // palette XOR mask = the hit-flash palette 31
    std::uint32_t warning_hp;     // at or below (unsigned): the warning palette 25 blinks
    std::int32_t start_hp;        // what a simulation game's gains stop at
    // A part other than the body that falls below 0 during the intake: `scored` (its score,
    // items and bullet cancel; may be null) and then `destroyed`, which also runs for every part
    // still standing at the defeat and must leave the part's flag word at exactly 0x8000.
    Routine scored;
    Routine destroyed;
};

struct BossPattern {
    const BossHitPart* parts;
    std::size_t part_count;
    std::uint8_t words_entity;    // the entity that carries the damage-stop, shield, credit words
    std::int8_t time_limit_word;  // state word index of the frame counter; -1: no time limit here
    std::int8_t cancel_word;      // state word index of the bullet-cancel counter; -1: none
    std::uint32_t hp_unit;        // g_boss_hp_unit: starting hit points / 224
    std::uint32_t clear_bonus;    // g_boss_score when the body falls to damage (packed BCD)
    // The last step of the defeat: starts the final explosion (a dying movement and animation,
    // or a final mode), which ends with boss_slots_end.
    Routine final_explosion;
    // The main's order: false runs the damage routine before boss_slots_run; true runs the
    // slots and the end test first and the damage routine after them (the stage-4 boss).
    bool slots_first = false;
};

inline constexpr std::uint16_t BOSS_PART_TAKES_HITS = 0xA001, BOSS_PART_NO_HITS = 0x8000;
inline constexpr std::uint8_t BOSS_PALETTE_FLASH = 31, BOSS_PALETTE_WARNING = 25;
inline constexpr std::uint16_t BOSS_ACCUMULATOR_FULL = 0x7FFF;
inline constexpr std::int32_t BOSS_HP_WITHOUT_PLAYERS = 512;
inline constexpr std::uint16_t BOSS_TIME_LIMIT_WITHOUT_PLAYERS = 120;
inline constexpr std::uint16_t BOSS_CANCEL_FRAMES = 110;
// Words of the boss-words entity.
inline constexpr std::size_t BOSS_WORD_STOP = 3, BOSS_WORD_SHIELD = 4, BOSS_WORD_CREDIT = 5;

// Start, steps 8 to 11: the hyper wait (normal edition), g_boss_present's start bits, the bar
// unit and g_boss_hp, shield on, parts disabled, the raised bullet limits. reg_a5, reg_a6 = the
// boss.
void boss_pattern_start(const BossPattern& pattern);
// The entrance is over: the fight bits of g_boss_present, the hyper wait (Ivory Crown edition),
// shield off, parts enabled. The boss starts its own movement, modes, animations and flash.
void boss_pattern_entrance_end(const BossPattern& pattern);

void boss_pattern_shield_on(const BossPattern& pattern);
void boss_pattern_shield_off(const BossPattern& pattern);
void boss_pattern_parts_enable(const BossPattern& pattern);
void boss_pattern_parts_disable(const BossPattern& pattern);
void boss_pattern_stop(const BossPattern& pattern);

// The damage routine: nothing while the damage-stop word is set; the intake of each part in
// order, then the time limit. reg_a5, reg_a6 = the boss; both come back unchanged.
void boss_pattern_damage(const BossPattern& pattern);
// The time-limit step alone (the damage routine performs it).
void boss_pattern_time_limit(const BossPattern& pattern);
// One frame of a boss's time-limit word, true when it has run out. play-mode counts the word
// down; ember-mode's bosses have no time limit: the word is only compared with 0, so it keeps
// the value the boss loaded at its start and never runs out.
inline bool boss_time_limit_run_out(std::uint16_t& word) {
    if constexpr (!edition::ember) word = static_cast<std::uint16_t>(word - 1);
    return word == 0;
}
// The defeat sequence, ending with the pattern's final explosion.
void boss_pattern_defeat(const BossPattern& pattern);
// A boss main's run of its slots (boss_slots_run), reg_a5 and reg_a6 put back to `a5` and `a6`
// after it. Once the slots have ended (cond_flag set), the stage clear leads on to the next stage
// and the boss's enemy slot (a5) is freed in the same frame: true, the main returns.
bool boss_slots_run_or_clear(std::uint8_t* a5, std::uint8_t* a6);
// The per-frame main: damage, the bullet-cancel counter, boss_slots_run, and once the slots have
// ended, stage_clear_to_next_stage and enemy_remove in the same frame; then the hit-box draws.
// With slots_first the slots and the end test come before the damage and the counter.
void boss_pattern_main(const BossPattern& pattern);

// The hit points of part `index` (32-bit signed) in the slot at reg_a5.
std::int32_t boss_pattern_part_hp(const BossPattern& pattern, std::size_t index);

// The aim of a boss's attacks. The target player's record (target_player_get with reg_a5 = the
// boss's EnemySlot), or null with nobody in play; reg_a0 and reg_a1 come back unchanged.
const std::uint16_t* boss_target_player();
// The Direction256 from the position pair `from` to the target's position
// (direction256_between); writes reg_d0 to reg_d3.
std::uint8_t boss_aim_from(std::uint32_t from, const std::uint16_t* target);
