/*
 * Drives the task scheduler through its register interface and checks what one run does with the
 * requests queued before it. A start takes the type in reg_d0 and leaves the new id there and the
 * request record in reg_a0; a stop reads an id through reg_a0. task_run_all then serves the stops,
 * serves the starts and calls the routines of the busy slots from slot 0 on. The fixture swaps in
 * fake routines that log type and id in g_runs and can act through g_on_run. The last tests copy
 * the scheduler's state to a byte block and back.
 */
#include "game/runtime/task.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/frontend/attract.hpp"
#include "tests/game/support/register_image.hpp"

namespace task_test_cases {

using test_support::RegisterImage;

struct TaskCall {
    std::uint16_t type;
    std::uint32_t id;
    bool operator==(const TaskCall&) const = default;
};

// Every routine call, in order; a test may add behaviour to the calls through on_run.
std::vector<TaskCall> g_runs;
std::function<void(std::uint16_t type)> g_on_run;

// Meaningful only inside a routine, while the run has the slot of the current task in reg_a5.
TaskSlot& running_slot() { return *reinterpret_cast<TaskSlot*>(reg_a5); }

// A routine takes no arguments, so the type is a template parameter: one function per type lets
// the log show which table entry was called. The call is logged before the hook runs, so anything
// the hook logs comes after it.
template <std::uint16_t Type>
void fake_task() {
    g_runs.push_back({Type, arcade_long_get(running_slot().id)});
    if (g_on_run) g_on_run(Type);
}

// Type 18 has no routine and gets no fake; the tests rely on it staying that way.
template <std::size_t... Types>
void install_fakes(std::index_sequence<Types...>) {
    ((Types == 18 ? void() : task_routine_override(Types, &fake_task<Types>)), ...);
}

// Returns the new id, or 0 when the queue is full. reg_a0 still points at the request record
// afterwards, so a test that wants to edit the record must do so before the next call that changes
// reg_a0.
std::uint32_t start(std::uint16_t type) {
    reg_set_w(reg_d0, type);
    task_start();
    return reg_d0;
}

// The id is passed by address. This replaces the record address a preceding start() left in
// reg_a0, and the new address is good only until this function returns.
void request_stop(std::uint32_t id) {
    ArcadeLong stored = arcade_long_make(id);
    reg_a0 = reinterpret_cast<std::uint8_t*>(&stored);
    task_request_stop();
}

// A busy slot's type word has bit 15 set, so 0x800A is masked to 10; a zero word marks a free
// slot.
std::vector<std::uint16_t> running_types() {
    std::vector<std::uint16_t> types;
    for (const TaskSlot& slot : active_tasks) {
        if (slot.type != 0) types.push_back(slot.type & 0xFF);
    }
    return types;
}

std::vector<std::uint32_t> running_ids() {
    std::vector<std::uint32_t> ids;
    for (const TaskSlot& slot : active_tasks) {
        if (slot.type != 0) ids.push_back(arcade_long_get(slot.id));
    }
    return ids;
}

using Block = std::array<std::uint8_t, TASK_STATE_BYTES>;

// Takes the whole scheduler state as bytes, which lets tests compare two moments with one ==.
Block capture() {
    Block block{};
    pc_tasks_capture(block);
    return block;
}

std::uint8_t* cell(TaskSlot& slot) { return reinterpret_cast<std::uint8_t*>(&slot); }

class TaskTest : public testing::Test {
protected:
    // The arrays are zeroed by hand because task_reset_all leaves the step and work bytes of the
    // slots as they were, and they would carry over between tests. Table-driven tests also call
    // this to start each case from an empty table.
    void SetUp() override {
        std::memset(active_tasks, 0, sizeof active_tasks);
        std::memset(start_requests, 0, sizeof start_requests);
        std::memset(stop_requests, 0, sizeof stop_requests);
        std::memset(&dummy_task, 0, sizeof dummy_task);
        task_reset_all();
        install_fakes(std::make_index_sequence<TASK_TYPE_COUNT>{});
        g_runs.clear();
        g_on_run = nullptr;
    }
    void TearDown() override {
        // The table test expects attract_task at type 8, so no fake may outlive its test.
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) {
            task_routine_override(type, nullptr);
        }
        // The hooks capture locals of the test body by reference, which are gone by now.
        g_on_run = nullptr;
    }
};

TEST(TaskTable, PrioritiesOfTheTaskTypes) {
    // Indexed by type: type 10 has the highest priority, 31, and types 20 and 21 the lowest, 8.
    // Type 18 has a priority although it has no routine.
    constexpr std::array<std::int16_t, TASK_TYPE_COUNT> priorities{
        9, 26, 28, 27, 9, 24, 10, 30, 10, 10, 31, 10, 9, 11, 20, 30, 30, 10, 10, 30, 8, 8};
    for (std::size_t type = 0; type < TASK_TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(g_task_table[type].priority, priorities[type]);
        EXPECT_EQ(arcade_long_get(g_task_table[type].link), 0u);
        EXPECT_EQ(g_task_table[type].unused, 0u);
    }
    // The boot starts the attract sequence before any other task.
    EXPECT_EQ(task_routine_at(8), &attract_task);
    EXPECT_FALSE(task_type_has_routine(18));
    // The first number past the table must be answered as having no routine, not looked up.
    EXPECT_FALSE(task_type_has_routine(TASK_TYPE_COUNT));
}

// Each frame's requests are made outside the run, then one run serves them.
struct OrderCase {
    const char* what;
    std::vector<std::vector<std::uint16_t>> frames;
    std::vector<std::uint16_t> order;
};

// By the priority table, types 10, 2, 3, 1, 5 are 31, 28, 27, 26, 24, while 8, 9 and 17 all share
// 10. In the last case types 20, 0, 14, 7 have 8, 9, 20, 30 and so run in reverse.
const OrderCase order_cases[] = {
    {"a new task goes after higher priorities and ahead of the equal one",
     {{10, 2, 3, 1, 5}, {5}}, {10, 2, 3, 1, 5, 5}},
    {"of equal requests served in one frame the later runs first", {{8, 9, 17}}, {17, 9, 8}},
    {"a later start of equal priority runs first", {{8}, {9}}, {9, 8}},
    {"higher priority first whatever the request order", {{20, 0, 14, 7}}, {7, 14, 0, 20}},
};

TEST_F(TaskTest, TasksRunInPriorityOrderNewestFirstAmongEquals) {
    for (const OrderCase& c : order_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const auto& frame : c.frames) {
            for (std::uint16_t type : frame) start(type);
            task_run_all();
        }
        EXPECT_EQ(running_types(), c.order);
        // The last frame ran the table in that order.
        std::vector<std::uint16_t> ran;
        // g_runs holds the calls of all frames, so only its tail belongs to the last one. In the
        // first case the frames make 5 and 6 calls, and the loop starts at index 11 - 6 = 5.
        for (std::size_t i = g_runs.size() - c.order.size(); i < g_runs.size(); ++i) {
            ran.push_back(g_runs[i].type);
        }
        EXPECT_EQ(ran, c.order);
    }
}

// Both tasks have the same type, so only their ids can tell which one is ahead.
TEST_F(TaskTest, TheNewerTaskOfEqualPriorityIsAheadOfTheOlder) {
    const std::uint32_t older = start(5);
    task_run_all();
    const std::uint32_t newer = start(5);
    task_run_all();
    EXPECT_EQ(running_ids(), (std::vector<std::uint32_t>{newer, older}));
}

TEST_F(TaskTest, RequestsTakeEffectAtTheNextRun) {
    const std::uint32_t first = start(8);
    EXPECT_EQ(running_types(), std::vector<std::uint16_t>{});
    // The request record becomes the slot: what the caller writes arrives in the task.
    reinterpret_cast<TaskSlot*>(reg_a0)->work[0] = 17;
    // The hook fires again in the second run; a nonzero id here keeps it from starting another
    // task.
    std::uint32_t started_in_run = 0;
    g_on_run = [&](std::uint16_t type) {
        if (type == 8 && started_in_run == 0) started_in_run = start(9);
    };
    task_run_all();
    // The start made during the run is not called in that run.
    EXPECT_EQ(g_runs, (std::vector<TaskCall>{{8, first}}));
    EXPECT_EQ(active_tasks[0].work[0], 17);
    EXPECT_EQ(active_tasks[0].step, 0);
    g_runs.clear();
    task_run_all();
    // Types 8 and 9 both have priority 10, so the newer task takes slot 0 and runs first.
    EXPECT_EQ(g_runs, (std::vector<TaskCall>{{9, started_in_run}, {8, first}}));
}

TEST_F(TaskTest, AStartRequestWhoseTypeWordWasClearedStartsNothing) {
    const std::uint32_t kept = start(8);
    start(10);
    // The caller can still cancel a start by zeroing the type word in the queued record; the run
    // skips it and leaves slot 1 free.
    reinterpret_cast<TaskSlot*>(reg_a0)->type = 0;
    task_run_all();
    EXPECT_EQ(running_ids(), std::vector<std::uint32_t>{kept});
    EXPECT_EQ(active_tasks[1].type, 0);
    EXPECT_EQ(active_tasks[1].priority, 0);
}

TEST_F(TaskTest, StopsAreServedBeforeStarts) {
    const std::uint32_t running = start(10);
    task_run_all();
    // In one frame: stop the running task, start another and ask to stop it while its start is
    // still queued; that stop finds nothing and the task starts anyway.
    const std::uint32_t queued = start(2);
    request_stop(running);
    request_stop(queued);
    g_runs.clear();
    task_run_all();
    // Had starts been served first, the second stop would have found the new task and nothing
    // would have run.
    EXPECT_EQ(g_runs, (std::vector<TaskCall>{{2, queued}}));
    EXPECT_EQ(g_task_stop_requests_used, 0);
    EXPECT_EQ(g_task_start_requests_used, 0);
}

TEST_F(TaskTest, RemovalMovesLaterSlotsUpAndKeepsTheLastSlotsBytes) {
    for (std::uint16_t type : {10, 2, 3}) start(type);
    task_run_all();
    // An id of 0 or one that no slot holds removes nothing.
    request_stop(0);
    request_stop(12345);
    task_run_all();
    EXPECT_EQ(running_types(), (std::vector<std::uint16_t>{10, 2, 3}));

    // Free slots are marked too, so that slot 19 holds known bytes although only three tasks run.
    for (TaskSlot& slot : active_tasks) slot.step = 0x77;
    active_tasks[19].work[5] = 0x42;
    // Removing slot 1 copies slots 2 to 19 one place up. Nothing follows slot 19, so it keeps its
    // old bytes apart from type, priority and id.
    request_stop(arcade_long_get(active_tasks[1].id));
    task_run_all();
    EXPECT_EQ(running_types(), (std::vector<std::uint16_t>{10, 3}));
    // The last slot is marked free; its step and work area are what moved up, left in place.
    EXPECT_EQ(active_tasks[19].type, 0);
    EXPECT_EQ(active_tasks[19].priority, 0);
    EXPECT_EQ(arcade_long_get(active_tasks[19].id), 0u);
    EXPECT_EQ(active_tasks[19].step, 0x77);
    EXPECT_EQ(active_tasks[19].work[5], 0x42);
}

TEST_F(TaskTest, TheTwentyFirstStartRequestGetsTheDummyRecord) {
    // Ids count up from 1 and records are handed out in order, so start n gets record n - 1.
    for (std::uint32_t n = 1; n <= TASK_SLOT_COUNT; ++n) {
        ASSERT_EQ(start(0), n);
        ASSERT_EQ(reg_a0, cell(start_requests[n - 1]));
    }
    reg_set_w(reg_d0, 18);  // the full queue is checked first: even a bad type is not fatal
    task_start();
    EXPECT_EQ(reg_d0, 0u);
    EXPECT_EQ(reg_a0, cell(dummy_task));
    // The refused start uses up no id.
    EXPECT_EQ(g_task_last_id, TASK_SLOT_COUNT);
    task_run_all();
    EXPECT_EQ(running_types().size(), TASK_SLOT_COUNT);
}

TEST_F(TaskTest, AFullTablePushesOutTheLastTaskOrDropsALowerOne) {
    // Nineteen tasks of priority 9 and one of priority 8 fill all 20 slots, with the lowest in
    // slot 19.
    for (std::size_t n = 0; n < TASK_SLOT_COUNT - 1; ++n) start(0);  // priority 9
    const std::uint32_t last = start(20);                              // priority 8
    task_run_all();
    ASSERT_EQ(active_tasks[19].priority, 8);

    const std::uint32_t newcomer = start(12);  // priority 9: the type 20 task falls off
    task_run_all();
    EXPECT_EQ(running_types().size(), TASK_SLOT_COUNT);
    EXPECT_EQ(active_tasks[19].priority, 9);
    // The newcomer goes ahead of all its equals, and here that is slot 0.
    EXPECT_EQ(running_ids()[0], newcomer);
    reg_d0 = last;
    task_find();
    // A cond_flag of 1 means not found: the displaced task is gone, not merely moved.
    EXPECT_EQ(cond_flag, 1);

    const Block before = capture();
    start(21);
    reinterpret_cast<TaskSlot*>(reg_a0)->priority = 7;  // below every running task: dropped
    task_run_all();
    const Block after = capture();
    // The length is the offset of the start requests, so only the active slots are compared. The
    // request record and the last id do change and lie outside that range.
    EXPECT_EQ(std::memcmp(&before[TASK_STATE_ACTIVE], &after[TASK_STATE_ACTIVE],
                          TASK_STATE_START_REQUESTS),
              0);
}

TEST_F(TaskTest, AFullStopQueueDropsTheRequest) {
    const std::uint32_t id = start(10);
    task_run_all();
    // No task has id 999, but these requests still take up all 20 places in the queue.
    for (std::size_t n = 0; n < TASK_SLOT_COUNT; ++n) request_stop(999);
    request_stop(id);
    // The counter is in bytes: 20 records of 80 give 1600, and the dropped request adds nothing.
    EXPECT_EQ(g_task_stop_requests_used, TASK_SLOT_COUNT * TASK_SLOT_BYTES);
    task_run_all();
    EXPECT_EQ(running_ids(), std::vector<std::uint32_t>{id});
}

TEST_F(TaskTest, ATaskThatStopsItselfAndStartsASuccessorIsReplacedNextFrame) {
    const std::uint32_t first = start(8);
    task_run_all();
    std::uint32_t successor = 0;
    std::uint8_t* id_field = nullptr;
    g_on_run = [&](std::uint16_t type) {
        if (type != 8) return;
        task_stop_self();
        // task_stop_self leaves the address of the slot's own id in reg_a0; it has to be read
        // before start() puts the new record there.
        id_field = reg_a0;
        successor = start(9);
        // The id 0 tells this entry from the one the fake logged, and shows that a stop request
        // does not end the routine at once.
        g_runs.push_back({8, 0});  // the call goes on after the requests
    };
    g_runs.clear();
    task_run_all();
    EXPECT_EQ(id_field, cell(active_tasks[0]) + offsetof(TaskSlot, id));
    EXPECT_EQ(g_runs, (std::vector<TaskCall>{{8, first}, {8, 0}}));
    g_runs.clear();
    task_run_all();
    // The stop and the start were queued in the same frame, so there is no frame in which both
    // tasks run.
    EXPECT_EQ(g_runs, (std::vector<TaskCall>{{9, successor}}));
}

TEST_F(TaskTest, FindLooksUpRunningTasksById) {
    const std::uint32_t a = start(10);
    const std::uint32_t b = start(2);
    task_run_all();
    const std::uint32_t queued = start(3);

    struct FindCase {
        std::uint32_t id;
        std::uint8_t* slot;
        std::uint8_t cond;
    };
    const FindCase cases[] = {
        {a, cell(active_tasks[0]), 0},
        {b, cell(active_tasks[1]), 0},
        {0, cell(dummy_task), 1},       // free slots hold id 0, yet 0 is never found
        {queued, cell(dummy_task), 1},  // not running until the next frame
        {0xDEADBEEF, cell(dummy_task), 1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.id);
        reg_d0 = c.id;
        // Preset to the opposite of the expected value, so a lookup that leaves the flag alone
        // fails.
        cond_flag = static_cast<std::uint8_t>(1 - c.cond);
        task_find();
        EXPECT_EQ(reg_a0, c.slot);
        EXPECT_EQ(cond_flag, c.cond);
    }
}

TEST_F(TaskTest, ResetFreesEverySlotAndRestartsTheIds) {
    start(10);
    start(2);
    task_run_all();
    active_tasks[0].step = 3;
    active_tasks[0].work[0] = 0x55;
    start(3);
    // Queues a stop for the id that the first start after the reset will be given again.
    request_stop(1);
    task_reset_all();
    EXPECT_EQ(g_task_start_requests_used, 0);
    EXPECT_EQ(g_task_stop_requests_used, 0);
    for (const TaskSlot& slot : active_tasks) {
        EXPECT_EQ(slot.type, 0);
        EXPECT_EQ(slot.priority, 0);
        EXPECT_EQ(arcade_long_get(slot.id), 0u);
    }
    // Reset frees a slot by clearing type, priority and id; step and work area stay.
    EXPECT_EQ(active_tasks[0].step, 3);
    EXPECT_EQ(active_tasks[0].work[0], 0x55);
    EXPECT_EQ(start(5), 1u);
    g_runs.clear();
    task_run_all();
    // The start of type 3 queued before the reset is gone as well.
    EXPECT_EQ(g_runs, (std::vector<TaskCall>{{5, 1}}));
}

// Register contracts: every cell but the listed results keeps its value.
struct ContractCase {
    const char* routine;
    void (*prepare)();
    void (*call)();
    std::vector<std::string> results;
};

// Global because prepare has returned by the time the routine reads the id through reg_a0.
ArcadeLong g_stored_id;

const ContractCase contract_cases[] = {
    {"task_start", [] { reg_set_w(reg_d0, 5); }, task_start, {"reg_d0", "reg_a0"}},
    {"task_request_stop",
     [] {
         g_stored_id = arcade_long_make(1);
         reg_a0 = reinterpret_cast<std::uint8_t*>(&g_stored_id);
     },
     task_request_stop, {}},
    {"task_stop_self", [] { reg_a5 = reinterpret_cast<std::uint8_t*>(&active_tasks[0]); },
     task_stop_self, {"reg_a0"}},
    {"task_find", [] { reg_d0 = 1; }, task_find, {"reg_a0", "cond_flag"}},
    {"task_find (not found)", [] { reg_d0 = 77; }, task_find, {"reg_a0"}},
};

TEST_F(TaskTest, RegisterContracts) {
    start(10);
    task_run_all();  // task 1 runs in slot 0
    // No run happens between the cases, so their starts and stops stay queued and task 1 remains
    // in slot 0 for the lookups.
    for (const ContractCase& c : contract_cases) {
        SCOPED_TRACE(c.routine);
        test_support::fill_register_sentinels();
        c.prepare();
        // Taken after prepare, so that the input registers it loads do not count as changes.
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        c.call();
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), c.results);
    }
}

TEST_F(TaskTest, StartReturnsTheRequestRecordAndTheNewId) {
    test_support::fill_register_sentinels();
    reg_set_w(reg_d0, 21);
    task_start();
    EXPECT_EQ(reg_d0, 1u);
    ASSERT_EQ(reg_a0, cell(start_requests[0]));
    const TaskSlot& record = start_requests[0];
    // Bit 15 marks the record as in use and the low byte holds the type: 0x8000 + 21 = 0x8015.
    EXPECT_EQ(record.type, 0x8015);
    EXPECT_EQ(record.step, 0);
    EXPECT_EQ(record.priority, 8);
    EXPECT_EQ(arcade_word_read(&record, 0x4C), 0);  // the id high word first
    EXPECT_EQ(arcade_word_read(&record, 0x4E), 1);
}

TEST_F(TaskTest, RoutinesRunWithTheirSlotAndTypeAndCannotDerailTheRun) {
    start(10);
    start(5);
    task_run_all();
    struct Seen {
        std::uint8_t* a5;
        std::uint8_t* a0;
        std::uint32_t d0, d1;
    };
    std::vector<Seen> seen;
    // Set only after the run that started both tasks, so just one later frame is recorded.
    g_on_run = [&](std::uint16_t) {
        seen.push_back({reg_a5, reg_a0, reg_d0, reg_d1});
        reg_a5 = cell(active_tasks[7]);  // neither may change what runs next
        reg_d0 = 0;
    };
    // Nonzero high words show that the run changes only the low words of the two registers.
    reg_d0 = 0x12340000;
    reg_d1 = 0xABCD0000;
    g_runs.clear();
    task_run_all();
    ASSERT_EQ(seen.size(), 2u);
    const auto* table = reinterpret_cast<std::uint8_t*>(g_task_table);
    EXPECT_EQ(seen[0].a5, cell(active_tasks[0]));
    EXPECT_EQ(seen[0].a0, table);
    // The low word of reg_d1 is the type times 8, here 80 for type 10, and reg_a0 is the start of
    // the table.
    EXPECT_EQ(seen[0].d1, 0xABCD0000u + 10 * 8);
    EXPECT_EQ(seen[0].d0, 0x12340000u + 19);
    EXPECT_EQ(seen[1].a5, cell(active_tasks[1]));
    EXPECT_EQ(seen[1].d1 & 0xFFFF, 5u * 8);
    // The low word of reg_d0 counts the slots left, 19 for slot 0 and 18 for slot 1, even though
    // the first call set the register to 0.
    EXPECT_EQ(seen[1].d0, 0x12340000u + 18);
    // After slot 19 the count goes from 0 to -1, which is 0xFFFF in the low word; the high word is
    // kept.
    EXPECT_EQ(reg_d0, 0x1234FFFFu);
}

using TaskDeathTest = TaskTest;

TEST_F(TaskDeathTest, ATaskTypeWithoutRoutineStopsTheProgram) {
    EXPECT_DEATH(start(18), "^Task type without routine: 18\n$");
    EXPECT_DEATH(start(22), "^Task type without routine: 22\n$");
    // 0x0105 has a valid type 5 in its low byte, but a start checks the whole word and reports
    // 261.
    EXPECT_DEATH(start(0x0105), "^Task type without routine: 261\n$");
    // EXPECT_DEATH runs its statement in a child process, so slot 0 is set here in the parent and
    // both stay usable for the next check. The run reports the type without bit 15.
    active_tasks[0].type = 0x8012;
    EXPECT_DEATH(task_run_all(), "^Task type without routine: 18\n$");
    active_tasks[0].type = 0x8016;
    EXPECT_DEATH(task_run_all(), "^Task type without routine: 22\n$");
}

// A state with every part in use: running tasks with work in progress, queued starts and stops.
void build_busy_state() {
    // Gives ids 1 to 7. Types 0 and 4 share priority 9, so type 4, started later, lands ahead of
    // type 0.
    for (std::uint16_t type : {10, 2, 3, 1, 5, 0, 4}) start(type);
    task_run_all();
    for (TaskSlot& slot : active_tasks) {
        // The cast drops the part that comes from bit 15: 0x800A * 3 = 0x1801E, stored as 0x1E,
        // which is 30.
        if (slot.type != 0) slot.work[0] = static_cast<std::uint8_t>(slot.type * 3);
    }
    start(9);
    // Must come before request_stop, which points reg_a0 elsewhere.
    reinterpret_cast<TaskSlot*>(reg_a0)->work[1] = 0x99;
    request_stop(arcade_long_get(active_tasks[2].id));
    dummy_task.work[3] = 0x33;
}

TEST_F(TaskTest, CaptureWritesTheStoredLayout) {
    build_busy_state();
    const Block block = capture();
    EXPECT_EQ(std::memcmp(&block[TASK_STATE_ACTIVE], active_tasks, sizeof active_tasks), 0);
    EXPECT_EQ(std::memcmp(&block[TASK_STATE_START_REQUESTS], start_requests,
                          sizeof start_requests), 0);
    EXPECT_EQ(std::memcmp(&block[TASK_STATE_STOP_REQUESTS], stop_requests, sizeof stop_requests),
              0);
    // The work area begins 4 bytes into a slot, so this is work[3] of the dummy record.
    EXPECT_EQ(block[TASK_STATE_DUMMY + 4 + 3], 0x33);
    // The first slot runs the game flow (type 10, priority 31, id 1), bytes as stored.
    EXPECT_EQ(block[0x00], 0x0A);
    EXPECT_EQ(block[0x01], 0x80);
    EXPECT_EQ(block[0x4A], 31);
    // The id is stored high word first, at 0x4C and then 0x4E, but each word has its low byte
    // first, so id 1 puts its 1 at 0x4E.
    EXPECT_EQ(block[0x4F], 0x00);
    EXPECT_EQ(block[0x4E], 0x01);
    // Seven running tasks and one queued start make the last id 8. It takes four bytes, and the
    // two byte counts that follow take two each.
    const std::uint8_t scalars[] = {8, 0, 0, 0, 80, 0, 80, 0};  // last id 8, one start, one stop
    EXPECT_EQ(std::memcmp(&block[TASK_STATE_LAST_ID], scalars, sizeof scalars), 0);
    // Four different bytes show the byte order, which a small id cannot.
    g_task_last_id = 0x01020304;
    const Block wide = capture();
    const std::uint8_t id_bytes[] = {4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(&wide[TASK_STATE_LAST_ID], id_bytes, sizeof id_bytes), 0);
}

TEST_F(TaskTest, ARestoredStateRunsAsBefore) {
    // Each call changes the state, so a run too many or too few after the restore shows up in the
    // final block.
    g_on_run = [](std::uint16_t) { ++running_slot().work[0]; };
    build_busy_state();
    const Block saved = capture();

    g_runs.clear();
    task_run_all();
    start(0);
    task_run_all();
    const std::vector<TaskCall> first_runs = g_runs;
    const Block first_end = capture();

    // Puts the scheduler in an unrelated state, so the restore has to replace everything the block
    // covers.
    task_reset_all();
    start(16);
    task_run_all();
    ASSERT_TRUE(pc_tasks_restore(saved));
    EXPECT_EQ(capture(), saved);

    g_runs.clear();
    task_run_all();
    start(0);
    task_run_all();
    // The ids match too, because the last id is part of the block: start(0) gets id 9 both times.
    EXPECT_EQ(g_runs, first_runs);
    EXPECT_EQ(capture(), first_end);
}

struct RestoreCase {
    const char* what;
    void (*damage)(Block&);
    bool accepted;
};

// Low byte first, as capture stores its words.
void put16(Block& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Each case damages a block from build_busy_state, in which slots 0 to 6 are busy and one start
// and one stop are queued. The counts are in bytes, so 1600 is a full queue and 1680 is a whole
// number of records but one too many. Only the records within the start count are checked for
// their type.
const RestoreCase restore_cases[] = {
    {"start count not a multiple of 80", [](Block& b) { put16(b, TASK_STATE_START_USED, 85); },
     false},
    {"stop count not a multiple of 80", [](Block& b) { put16(b, TASK_STATE_STOP_USED, 85); },
     false},
    {"start count past the queue", [](Block& b) { put16(b, TASK_STATE_START_USED, 1680); }, false},
    {"stop count past the queue", [](Block& b) { put16(b, TASK_STATE_STOP_USED, 1680); }, false},
    {"full queues", [](Block& b) {
         put16(b, TASK_STATE_START_USED, 1600);
         put16(b, TASK_STATE_STOP_USED, 1600);
         // With the count at 1600 every record is live, so each gets a start of type 7, which has
         // a routine.
         for (std::size_t i = 0; i < TASK_SLOT_COUNT; ++i) {
             put16(b, TASK_STATE_START_REQUESTS + i * TASK_SLOT_BYTES, 0x8000 | 7);
         }
     }, true},
    {"busy slot of type 18", [](Block& b) { put16(b, 3 * TASK_SLOT_BYTES, 0x8012); }, false},
    {"busy slot of type 22", [](Block& b) { put16(b, 3 * TASK_SLOT_BYTES, 0x8016); }, false},
    {"busy slot without bit 15", [](Block& b) { put16(b, 3 * TASK_SLOT_BYTES, 0x0005); }, false},
    {"busy slot with bits 8-14", [](Block& b) { put16(b, 3 * TASK_SLOT_BYTES, 0x8105); }, false},
    {"last slot of type 18", [](Block& b) { put16(b, 19 * TASK_SLOT_BYTES, 0x8012); }, false},
    {"queued start of type 18",
     [](Block& b) { put16(b, TASK_STATE_START_REQUESTS, 0x8012); }, false},
    {"cancelled queued start (type word 0)",
     [](Block& b) { put16(b, TASK_STATE_START_REQUESTS, 0); }, true},
    {"stale record past the start count",
     [](Block& b) { put16(b, TASK_STATE_START_REQUESTS + TASK_SLOT_BYTES, 0x8012); }, true},
    {"stop request of any id", [](Block& b) { put16(b, TASK_STATE_STOP_REQUESTS, 0xFFFF); },
     true},
};

TEST_F(TaskTest, RestoreRefusesABlockTheSchedulerCouldNotRun) {
    for (const RestoreCase& c : restore_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        build_busy_state();
        Block block = capture();
        c.damage(block);
        task_reset_all();
        // Makes the current state differ from the block, so a refused restore that had already
        // copied something would be noticed.
        start(16);
        const Block before = capture();
        EXPECT_EQ(pc_tasks_check(block), c.accepted);
        EXPECT_EQ(capture(), before) << "the check only reads";
        EXPECT_EQ(pc_tasks_restore(block), c.accepted);
        // An accepted block comes back byte for byte, including the stale record past the start
        // count.
        EXPECT_EQ(capture(), c.accepted ? block : before);
    }
}

}  // namespace task_test_cases
