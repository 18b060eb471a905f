// The boss slot framework: set-up from the routine tables, the begin/update call of a slot, the
// start, running and stop operations of phases, attacks and animations with their spare slots,
// paused attacks, the movement queue, the hyper's second step, the parts, the hit flash, the
// level figure, and the guards against a bad part entry or divisor.
#include "game/bosses/boss_slots.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

namespace boss_slots_test_cases {

// What each routine saw: its name, reg_d0, reg_a4 and the routine register.
struct Call {
    // A slot's routine logs the slot or work area in a4, and d0 is the byte offset of the
    // routine's table entry. A part's routine logs its part record in a4, and d0 is the part's
    // number.
    std::string name;
    std::uint32_t d0;
    std::uint8_t* a4;
    std::uint8_t* routine;
    // Whole call lists are compared with ==, so a wrong offset, record or routine address fails a
    // test even when the names match.
    bool operator==(const Call&) const = default;
};
// Routines take no arguments and return nothing, so what they saw has to go into this shared list.
// SetUp empties it, and tests clear it between stages.
std::vector<Call> calls;
// Run by the next call of the routine that takes it, then cleared.
void (*on_next_call)() = nullptr;

// Each name yields a separate function with its own address, which lets a test tell table entries
// apart. Part picks the register that holds the routine's address: a3 for parts, a0 for slots.
template <const char* Name, bool Part = false>
void recorder() {
    calls.push_back({Name, reg_d0, reg_a4, Part ? reg_a3 : reg_a0});
    if (on_next_call) {
        // The hook is copied and cleared before it runs, so it acts once and an action could set a
        // follow-up without having it wiped.
        auto action = on_next_call;
        on_next_call = nullptr;
        action();
    }
}

// These arrays stand at namespace scope because a pointer template argument needs an object with
// static storage.
constexpr char b0[] = "begin 0", u0[] = "update 0", b1[] = "begin 1", u1[] = "update 1", b2[] = "begin 2",
               u2[] = "update 2", p0[] = "part 0", p1[] = "part 1";

// Entries come in pairs: index i begins at entry 2 * i and updates at 2 * i + 1. Six entries
// therefore cover indices 0 to 2; index 2 uses entries 4 and 5.
const std::array<Routine, 6> routines{recorder<b0>, recorder<u0>, recorder<b1>, recorder<u1>, recorder<b2>, recorder<u2>};
const BossRoutineTables table{routines};
// A part list has one routine per part, not pairs. The null in the middle makes part 1 present but
// without a routine, and parts from 3 on are absent.
const std::array<Routine, 3> part_routines{recorder<p0, true>, nullptr, recorder<p1, true>};
const BossRoutineTables parts{part_routines};

std::uint8_t* routine_cell(Routine routine) { return reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine)); }
std::uint8_t* bytes(void* record) { return static_cast<std::uint8_t*>(record); }

class BossSlots : public testing::Test {
protected:
    // The slot storage and flags are globals that outlive a test, so each test starts by resetting
    // them. The address mapping is set up before init, because the part records hold their
    // routines as encoded addresses.
    void SetUp() override {
        pc_arcade_address_init();
        sprite_lists_reset();
        calls.clear();
        on_next_call = nullptr;
        g_enemies_stopped = 0;
        g_boss_present = 0;
        g_p1_hyper_active = g_p2_hyper_active = 0;
        g_true_last_boss = 0;
        g_frame_mod2 = 0;
        init(&table, &table, &parts, &table, &table);
    }
    // Setting up again with null tables drops the pointers to this file's tables, so tests that
    // run later do not find them.
    void TearDown() override {
        init(nullptr, nullptr, nullptr, nullptr, nullptr);
        g_boss_present = 0;
    }
    // The set-up takes its tables in registers: movement in a0, attacks in a1, parts in a2,
    // animations in a3, phases in a4. A null pointer means the boss has no table of that kind.
    static void init(const BossRoutineTables* move, const BossRoutineTables* attack, const BossRoutineTables* part_list,
                     const BossRoutineTables* animation, const BossRoutineTables* phase) {
        auto cell = [](const BossRoutineTables* t) { return reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(t)); };
        reg_a0 = cell(move);
        reg_a1 = cell(attack);
        reg_a2 = cell(part_list);
        reg_a3 = cell(animation);
        reg_a4 = cell(phase);
        boss_slots_init();
    }
    // The start operations take the index in d0 and leave the address of the chosen record in a0.
    // That record may be the spare, so a non-null result does not prove that a slot was taken.
    static std::uint8_t* start(void (*op)(), std::uint8_t index) {
        reg_d0 = index;
        op();
        return reg_a0;
    }
    // The running queries answer through cond_flag, so it has to be read before another operation
    // overwrites it.
    static bool running(void (*op)(), std::uint8_t index) {
        reg_d0 = index;
        op();
        return cond_flag != 0;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }
};

TEST_F(BossSlots, InitClearsTheStorageAndBuildsTheParts) {
    // The storage is dirtied first; otherwise the zero checks below would also pass if the set-up
    // cleared nothing.
    boss_phase_storage.ended = 1;
    boss_phase_storage.flash_state = 1;
    D_002960B0[3].word = 0x8001;
    D_00295E50.queued = 1;
    init(&table, nullptr, &parts, nullptr, &table);
    EXPECT_EQ(boss_phase_storage.ended, 0);
    EXPECT_EQ(boss_phase_storage.flash_state, 0);
    EXPECT_EQ(D_002960B0[3].word, 0);
    EXPECT_EQ(D_00295E50.queued, 0);
    // With a movement table, -1 marks that no movement is running, since 0 is a valid index.
    EXPECT_EQ(D_00295E50.current, -1);
    EXPECT_EQ(boss_move_table, &table);
    EXPECT_EQ(boss_attack_table, nullptr);
    EXPECT_EQ(boss_phase_table, &table);
    EXPECT_EQ(boss_has_parts, 1);
    EXPECT_EQ(D_00295EA0[0].flags, BOSS_PART_PRESENT);
    EXPECT_EQ(arcade_long_get(D_00295EA0[0].routine), pc_arcade_address_encode(reinterpret_cast<const void*>(part_routines[0])));
    EXPECT_EQ(D_00295EA0[1].flags, BOSS_PART_PRESENT);
    // A missing routine is stored as a plain 0, and the part still counts as present.
    EXPECT_EQ(arcade_long_get(D_00295EA0[1].routine), 0u);
    EXPECT_EQ(D_00295EA0[3].flags, 0);

    init(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(D_00295E50.current, 0) << "no movement table: no movement index";
    EXPECT_EQ(boss_has_parts, 0);
    EXPECT_EQ(D_00295EA0[0].flags, 0);

    // A list of more than twenty entries gives twenty parts.
    std::array<Routine, 24> many{};
    many.fill(recorder<p0, true>);
    const BossRoutineTables long_list{many};
    init(nullptr, nullptr, &long_list, nullptr, nullptr);
    for (const BossPart& part : D_00295EA0) EXPECT_EQ(part.flags, BOSS_PART_PRESENT);
}

TEST_F(BossSlots, ASlotRunsItsBeginRoutineOnceThenItsUpdate) {
    std::uint8_t* slot = start(boss_phase_start, 2);
    EXPECT_EQ(slot, bytes(&boss_phase_storage.slots[0]));
    // The word holds 0x8000 for a busy slot and the index in its low byte, so index 2 gives
    // 0x8002.
    EXPECT_EQ(boss_phase_storage.slots[0].word, 0x8002);
    boss_slots_step();
    boss_slots_step();
    // Table entries are four bytes apart, so index 2 begins at offset 2 * 8 = 16 and updates at 16
    // + 4 = 20.
    EXPECT_EQ(calls, (std::vector<Call>{{b2, 16, slot, routine_cell(routines[4])}, {u2, 20, slot, routine_cell(routines[5])}}));
    // The first step added 0x0100, the mark that the begin routine's turn is past; it makes the
    // second step choose the update.
    EXPECT_EQ(boss_phase_storage.slots[0].word, 0x8102);
}

TEST_F(BossSlots, ARoutineStartsALaterSlotThatRunsInTheSameStepAndFreesItself) {
    start(boss_attack_start, 0);
    // This runs inside slot 0's begin routine, while the step is still going through the slots.
    // Slot 0 is still busy when the new attack starts, so that attack gets slot 1; freeing slot 0
    // first would hand it out again.
    on_next_call = [] {
        reg_d0 = 1;
        boss_attack_start();
        // and frees its own slot
        D_002960B0[0].word = 0;
    };
    boss_slots_step();
    EXPECT_EQ(names(), (std::vector<std::string>{b0, b1}));
    // The step must not write the started mark back after the routine returns, or a slot that
    // freed itself would come alive again.
    EXPECT_EQ(D_002960B0[0].word, 0);
    EXPECT_EQ(D_002960B0[1].word, 0x8101);
}

TEST_F(BossSlots, StartsTakeTheFirstFreeSlotOrTheSpare) {
    struct Kind {
        const char* name;
        void (*start)();
        BossSlot* slots;
        std::size_t count;
        // The first slot a start may give out: 0 for phases and attacks, 1 for animations.
        std::size_t first;
        BossSlot* spare;
    };
    const Kind kinds[] = {
        {"phase", boss_phase_start, boss_phase_storage.slots, BOSS_PHASE_SLOTS, 0, &boss_phase_storage.spare},
        {"attack", boss_attack_start, D_002960B0, BOSS_ATTACK_SLOTS, 0, &boss_attack_start_buffer},
        {"animation", boss_animation_start, boss_animation_storage.slots, BOSS_ANIMATION_SLOTS, 1,
         &boss_animation_storage.spare},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        init(nullptr, nullptr, nullptr, nullptr, nullptr);
        // A marker byte that shows whether handing out the spare clears its data.
        k.spare->data[0] = 0x5A;
        for (std::size_t i = k.first; i < k.count; ++i) {
            // The same index again goes into a further slot.
            EXPECT_EQ(start(k.start, 1), bytes(&k.slots[i]));
            EXPECT_EQ(k.slots[i].word, 0x8001);
        }
        EXPECT_EQ(start(k.start, 2), bytes(k.spare)) << "all busy: the spare";
        // The requested index is not written to the spare, so an overflowing start leaves no busy
        // word behind.
        EXPECT_EQ(k.spare->word, 0);
        EXPECT_EQ(k.spare->data[0], 0x5A) << "the spare is handed out as it is";
        // The second usable slot is freed while the first stays busy, so the search has to pass a
        // taken slot to find it.
        k.slots[k.first + 1].word = 0;
        EXPECT_EQ(start(k.start, 2), bytes(&k.slots[k.first + 1])) << "a freed slot is taken again";
        EXPECT_EQ(k.slots[0].word, k.first == 0 ? 0x8001 : 0) << "animation slot 0 is never given out";
    }
}

TEST_F(BossSlots, RunningAndStopping) {
    struct Kind {
        const char* name;
        void (*start)();
        void (*running)();
        void (*stop)();
        void (*stop_all)();
        BossSlot* spare;
    };
    const Kind kinds[] = {
        {"phase", boss_phase_start, boss_phase_running, boss_phase_stop, boss_phase_stop_all, &boss_phase_storage.spare},
        {"attack", boss_attack_start, boss_attack_running, boss_attack_stop, boss_attack_stop_all, &boss_attack_start_buffer},
        {"animation", boss_animation_start, boss_animation_running, boss_animation_stop, nullptr,
         &boss_animation_storage.spare},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        init(nullptr, nullptr, nullptr, nullptr, nullptr);
        start(k.start, 1);
        start(k.start, 2);
        // Index 1 now holds two slots with index 2 between them, so a stop that ended at the first
        // match would be noticed.
        start(k.start, 1);
        EXPECT_TRUE(running(k.running, 1));
        EXPECT_FALSE(running(k.running, 3));
        reg_d0 = 1;
        k.stop();
        EXPECT_FALSE(running(k.running, 1)) << "every slot of the index stops";
        EXPECT_TRUE(running(k.running, 2));
        // The word is set by hand because a start that falls back to the spare leaves it at 0.
        k.spare->word = 0x8003;
        EXPECT_TRUE(running(k.running, 3)) << "the spare's word counts";
        // Animations have no stop-all operation here, hence the null entry in their row.
        if (k.stop_all != nullptr) {
            k.stop_all();
            EXPECT_FALSE(running(k.running, 2));
        }
    }
}

TEST_F(BossSlots, APausedAttackKeepsItsPlaceAndSkipsItsRoutine) {
    start(boss_attack_start, 0);
    D_002960B0[0].word |= BOSS_SLOT_PAUSED;
    start(boss_attack_start, 1);
    boss_slots_step();
    EXPECT_EQ(names(), (std::vector<std::string>{b1}));
    // 0x8300 is busy 0x8000, started 0x0100 and paused 0x0200 with index 0. The step marks a
    // paused attack as started although its routine was skipped.
    EXPECT_EQ(D_002960B0[0].word, 0x8300) << "started, still paused";
    // The cast is needed because ~ promotes its operand to int, wider than the slot word.
    D_002960B0[0].word &= static_cast<std::uint16_t>(~BOSS_SLOT_PAUSED);
    calls.clear();
    boss_slots_step();
    EXPECT_EQ(names(), (std::vector<std::string>{u0, u1})) << "the begin routine never runs";
}

TEST_F(BossSlots, AMovementStartsFromItsParameterBlock) {
    boss_slots_step();
    EXPECT_TRUE(calls.empty()) << "no movement after the set-up";
    reg_d0 = 1;
    boss_movement_start();
    auto* params = reinterpret_cast<std::uint16_t*>(reg_a0);
    EXPECT_EQ(params, D_00295E50.params);
    // The first and last words are marked to show that the whole block reaches the work area,
    // where the routines find it through a4.
    params[0] = 0x1234;
    params[BOSS_MOVE_BLOCK_WORDS - 1] = 0x5678;  // word 31 in the second edition, 15 in the first
    boss_slots_step();
    boss_slots_step();
    std::uint8_t* work = bytes(D_00295E50.work);
    EXPECT_EQ(calls, (std::vector<Call>{{b1, 8, work, routine_cell(routines[2])}, {u1, 12, work, routine_cell(routines[3])}}));
    EXPECT_EQ(D_00295E50.work[0], 0x1234);
    EXPECT_EQ(D_00295E50.work[BOSS_MOVE_BLOCK_WORDS - 1], 0x5678);
    boss_movement_current();
    EXPECT_EQ(reg_d0, 1u);
    boss_movement_stop();
    boss_movement_current();
    // No movement is reported as -1 across all 32 bits of d0, not just its low word.
    EXPECT_EQ(reg_d0, 0xFFFFFFFFu);
    calls.clear();
    boss_slots_step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(BossSlots, HyperStepsTwiceOnOddFramesUnderTheBossRule) {
    struct Case {
        const char* name;
        std::uint8_t present_b1;
        bool hyper;
        std::int16_t true_last_boss;
        std::uint16_t odd;
        std::uint16_t stopped;
        std::size_t steps;
    };
    const Case cases[] = {
        {"entrance over, hyper, odd frame", 0x12, true, 0, 1, 0, 2},
        {"even frame", 0x12, true, 0, 0, 0, 1},
        {"no hyper", 0x12, false, 0, 1, 0, 1},
        {"entrance not over", 0x05, true, 0, 1, 0, 1},
        {"defeated", 0xD2, true, 0, 1, 0, 1},
        {"final boss's first form", 0x12, true, 1, 1, 0, 2},
        {"final boss's last form", 0x12, true, -1, 1, 0, 1},
        {"enemies stopped: no step", 0x12, true, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the phase table is set, and one phase runs, so the number of logged calls equals
        // the number of steps.
        init(nullptr, nullptr, nullptr, nullptr, &table);
        start(boss_phase_start, 0);
        boss_slots_step();  // past the begin routine
        calls.clear();
        boss_present_b1_set(c.present_b1);
        g_p1_hyper_active = c.hyper ? 1 : 0;
        g_true_last_boss = c.true_last_boss;
        g_frame_mod2 = c.odd;
        g_enemies_stopped = c.stopped;
        // d5 is preloaded to check that the run hands it back unchanged, whether it steps twice,
        // once or not at all.
        reg_d5 = 0xABCD;
        boss_slots_run();
        EXPECT_EQ(calls.size(), c.steps);
        // A run skipped because enemies are stopped still reports 0; the flag is 1 once the slots
        // have been ended.
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(reg_d5, 0xABCDu);
    }
}

TEST_F(BossSlots, EndedSlotsRunNothing) {
    start(boss_phase_start, 0);
    boss_slots_end();
    boss_slots_run();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BossSlots, ShownPartsRunAndAPartWithoutRoutineIsNeverCalled) {
    // Parts 0 and 1 are present but not shown, so only part 2 may run. Its d0 is the part number
    // 2, not a byte offset.
    reg_d0 = 2;
    boss_part_show();
    boss_slots_run();
    EXPECT_EQ(calls, (std::vector<Call>{{p1, 2, bytes(&D_00295EA0[2]), routine_cell(part_routines[2])}}));
    calls.clear();
    boss_part_show_all();
    EXPECT_EQ(D_00295EA0[1].flags, BOSS_PART_PRESENT | BOSS_PART_SHOWN);
    EXPECT_EQ(D_00295EA0[3].flags, 0) << "only present parts";
    boss_slots_run();
    EXPECT_EQ(names(), (std::vector<std::string>{p0, p1})) << "entry 1 has no routine";
    reg_d0 = 0;
    boss_part_hide();
    calls.clear();
    boss_slots_run();
    EXPECT_EQ(names(), (std::vector<std::string>{p1}));
    boss_part_hide_all();
    EXPECT_EQ(D_00295EA0[2].flags, BOSS_PART_PRESENT);

    // Entries past the twentieth change nothing, also not what lies behind the parts.
    const BossSlot attack_before = D_002960B0[0];
    // 20 is the first entry past the end. 0x80000000 is negative as a signed long, so a signed
    // comparison with twenty would let it through.
    for (std::uint32_t entry : {20u, 21u, 0xFFFFu, 0x80000000u}) {
        reg_d0 = entry;
        boss_part_show();
        boss_part_hide();
    }
    EXPECT_EQ(std::memcmp(&attack_before, &D_002960B0[0], sizeof attack_before), 0);
}

TEST_F(BossSlots, AHitFlashDrawsOnNineFrames) {
    reg_d0 = 0x0123;
    boss_flash_start();
    boss_flash_running();
    EXPECT_EQ(cond_flag, 1);
    std::uint16_t& drawn = sprite_queue_used(SpriteCategory::warning);
    // The queue's fill is counted in bytes and need not be zero, so drawn entries are measured
    // from this point.
    const std::uint16_t before = drawn;
    int frames = 0;
    std::vector<std::uint16_t> values;
    // The limit of 20 frames keeps the test from hanging if the flash does not end.
    while (boss_phase_storage.flash_state != 0 && frames < 20) {
        boss_slots_run();
        values.push_back(boss_phase_storage.flash_value);
        ++frames;
    }
    EXPECT_EQ(frames, 9);
    // The value falls by 0x400 a frame, reaches 0 on the seventh and stays there for the last two.
    EXPECT_EQ(values, (std::vector<std::uint16_t>{0x1800, 0x1400, 0x1000, 0x0C00, 0x0800, 0x0400, 0, 0, 0}));
    EXPECT_EQ(boss_phase_storage.flash_colour, 0xE0);
    EXPECT_EQ(drawn - before, 9 * SPRITE_ENTRY_BYTES);
    // The flash is one sprite 0x10AA a frame: at long 0 and short = the value (in pixels, value /
    // 64), its size word the colour word with 0x38 in its high byte (448 long; the short side grows
    // by 32 pixels a frame from 33), its attribute the start parameter.
    struct Drawn {
        std::uint16_t position_short, size;
    };
    // The first row's place is 0x1800 / 64 = 96. The size's low byte grows from 0x21 by 0x20 a
    // frame to 0xE1 on the seventh, then rests at 0xE0.
    const Drawn expected[] = {{0x8000 | 96, 0x3821}, {0x8000 | 80, 0x3841}, {0x8000 | 64, 0x3861},
                              {0x8000 | 48, 0x3881}, {0x8000 | 32, 0x38A1}, {0x8000 | 16, 0x38C1},
                              {0x8000 | 0, 0x38E1},  {0x8000 | 0, 0x38E0},  {0x8000 | 0, 0x38E0}};
    // The fill is in bytes, so it is divided by the entry size to index the flash's first sprite.
    const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::warning) + before / SPRITE_ENTRY_BYTES;
    for (int f = 0; f < 9; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(entries[f].position_long, 0x8000);
        EXPECT_EQ(entries[f].position_short, expected[f].position_short);
        EXPECT_EQ(entries[f].code_high, 0);
        EXPECT_EQ(entries[f].code_low, 0x10AA);
        EXPECT_EQ(entries[f].size, expected[f].size);
        EXPECT_EQ(entries[f].attribute, 0x0123);
    }
    boss_flash_running();
    EXPECT_EQ(cond_flag, 0);
    boss_slots_run();
    EXPECT_EQ(drawn - before, 9 * SPRITE_ENTRY_BYTES);
}

TEST_F(BossSlots, LevelFigure) {
    struct Case {
        std::uint32_t d0;
        std::uint16_t rank;
        std::uint8_t difficulty;
        std::uint32_t d2, d1;
    };
    // d2 is the rank over a quarter of d0, rounded down: 88 / 4 = 22 and 240 / 22 gives 10. The
    // low byte of d1 is the difficulty less one, wrapping to 0xFF at 0. At 0x400 the divisor 256
    // shows in d1's upper byte, giving 0x102.
    const Case cases[] = {
        {88, 240, 1, 10, 0x00},  {120, 240, 1, 8, 0x00}, {88, 21, 2, 0, 0x01},  {120, 255, 0, 8, 0xFF},
        {0x400, 255, 3, 0, 0x102}, {4, 77, 1, 77, 0x00},
        // Below 4: no division by zero; the rank divided by 1.
        {0, 99, 1, 99, 0x00},    {3, 99, 1, 99, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d0);
        g_rank = c.rank;
        g_setting_difficulty = c.difficulty;
        reg_d0 = c.d0;
        // The upper half of d2 is filled so that a result written only to the low word would fail.
        reg_d2 = 0xFFFF0000u;
        boss_level_get();
        EXPECT_EQ(reg_d2, c.d2);
        EXPECT_EQ(reg_d1, c.d1);
        EXPECT_EQ(reg_d0, 4u);
    }
    // SetUp does not touch the rank or the difficulty, so they are put back here for later tests.
    g_rank = 0;
    g_setting_difficulty = 1;
}

using BossSlotsDeathTest = BossSlots;

TEST_F(BossSlotsDeathTest, ARoutineIndexPastItsTableIsAFault) {
    // The start accepts any index; the table's length is checked when the slot is stepped. Index 3
    // needs entry 2 * 3 = 6, and the six entries end at 5.
    start(boss_phase_start, 3);
    // GoogleTest runs this statement in a child process, so the abort leaves the test program
    // running.
    EXPECT_DEATH(boss_slots_step(), "^Boss routine index past its table: 6\n$");
}

}  // namespace boss_slots_test_cases
