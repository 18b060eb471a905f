/*
 * Runs the game's tasks from a table whose busy slots lie packed at the front. Start and stop
 * calls only append a record to a queue; task_run_all serves the stops, then the starts, and then
 * calls each busy slot's routine. Arguments and results travel in the shared register cells,
 * chiefly reg_d0, reg_a0 and reg_a5, so a call can overwrite what its caller holds there. The
 * snapshot functions copy all of this state as bytes, and a block has to pass pc_tasks_check
 * before pc_tasks_apply installs it.
 */
#include "game/runtime/task.hpp"

#include <bit>
#include <cstring>

#include "platform/host/byte_io.hpp"

TaskSlot active_tasks[TASK_SLOT_COUNT];
TaskSlot start_requests[TASK_SLOT_COUNT];
std::uint16_t g_task_start_requests_used;
TaskSlot stop_requests[TASK_SLOT_COUNT];
std::uint16_t g_task_stop_requests_used;
TaskSlot dummy_task;
std::uint32_t g_task_last_id;

// The tables go into the snapshot block as they lie in memory, which is its little-endian form.
static_assert(std::endian::native == std::endian::little);

namespace {

// The used counters move from 0 to 1600 in steps of 80, so dividing by 80 gives the next free
// record: 160 means records 0 and 1 are taken.
constexpr std::uint16_t QUEUE_BYTES = TASK_SLOT_COUNT * TASK_SLOT_BYTES;
constexpr std::size_t TABLE_BYTES = sizeof active_tasks;
static_assert(TABLE_BYTES == QUEUE_BYTES);

std::uint8_t* record_cell(TaskSlot& slot) { return reinterpret_cast<std::uint8_t*>(&slot); }

// A removed or reset slot keeps its step and work area: only these mark it busy.
void clear_slot_marks(TaskSlot& slot) {
    slot.type = 0;
    // insert_task compares priorities without looking at the type, so a free slot that kept
    // priority 50 would push a request of 40 in behind it.
    slot.priority = 0;
    slot.id = ArcadeLong{0, 0};
}

void remove_task(std::uint32_t id) {
    if (id == 0) return;
    for (std::size_t i = 0; i < TASK_SLOT_COUNT; ++i) {
        if (active_tasks[i].type == 0 || arcade_long_get(active_tasks[i].id) != id) continue;
        // Closes the gap so that busy slots stay packed: for slot 5, the 14 slots from 6 to 19
        // move down by one. For slot 19 the length is 0.
        std::memmove(&active_tasks[i], &active_tasks[i + 1],
                     (TASK_SLOT_COUNT - 1 - i) * sizeof(TaskSlot));
        // After the move the last slot still holds a copy of the one before it, which would run as
        // a second task if it stayed marked.
        clear_slot_marks(active_tasks[TASK_SLOT_COUNT - 1]);
        return;
    }
}

// Ahead of every task of equal or lower priority, so that of equal priorities the newest runs
// first; the last slot falls off a full table.
void insert_task(const TaskSlot& request) {
    for (std::size_t i = 0; i < TASK_SLOT_COUNT; ++i) {
        // With priorities 90, 50, 50 and 0 in the table, a new 50 goes to index 1. When all 20
        // slots rank higher, the loop ends and the request is dropped.
        if (active_tasks[i].priority > request.priority) continue;
        std::memmove(&active_tasks[i + 1], &active_tasks[i],
                     (TASK_SLOT_COUNT - 1 - i) * sizeof(TaskSlot));
        active_tasks[i] = request;
        return;
    }
}

// What the run accepts: a free slot, or bit 15 over a type that has a routine.
bool type_word_runs(std::uint16_t word) {
    if (word == 0) return true;
    // The high byte has to be exactly 0x80: 0x8003 goes on to the routine test, while 0x0003 and
    // 0x8103 are refused.
    if ((word & 0xFF00) != TASK_TYPE_BUSY) return false;
    return task_type_has_routine(word & 0x00FF);
}

}  // namespace

void task_reset_all() {
    // The queued records keep their bytes; zero counts are enough, because only records below the
    // counts are served.
    g_task_start_requests_used = 0;
    g_task_stop_requests_used = 0;
    // Ids begin at 1 again, so an id kept from before a reset can match a newer task.
    g_task_last_id = 0;
    for (TaskSlot& slot : active_tasks) clear_slot_marks(slot);
}

void task_start() {
    if (g_task_start_requests_used >= QUEUE_BYTES) {
        reg_d0 = 0;
        reg_a0 = record_cell(dummy_task);
        return;
    }
    const std::uint16_t type = reg_w(reg_d0);
    task_routine_at(type);  // a type without routine stops the program here
    // The work area is not cleared: it holds what the caller writes, the rest is left from
    // earlier use of this record.
    TaskSlot& request = start_requests[g_task_start_requests_used / TASK_SLOT_BYTES];
    g_task_start_requests_used = static_cast<std::uint16_t>(g_task_start_requests_used +
                                                            TASK_SLOT_BYTES);
    request.type = static_cast<std::uint16_t>(type | TASK_TYPE_BUSY);
    request.step = 0;
    // The index is in range here, because task_routine_at has already stopped the program for a
    // type outside the table.
    request.priority = g_task_table[type].priority;
    // Raised before use, so 0 stays free to mean no task. A start lost to a full queue uses up no
    // id.
    ++g_task_last_id;
    arcade_long_set(request.id, g_task_last_id);
    reg_d0 = g_task_last_id;
    reg_a0 = record_cell(request);
}

void task_request_stop() {
    if (g_task_stop_requests_used >= QUEUE_BYTES) return;
    TaskSlot& request = stop_requests[g_task_stop_requests_used / TASK_SLOT_BYTES];
    g_task_stop_requests_used = static_cast<std::uint16_t>(g_task_stop_requests_used +
                                                           TASK_SLOT_BYTES);
    arcade_long_write(&request, 0, arcade_long_read(reg_a0, 0));
}

void task_stop_self() {
    reg_a0 = reg_a5 + offsetof(TaskSlot, id);
    task_request_stop();
}

// Searches the running table only, so a task that was just started is not found until task_run_all
// has inserted it.
void task_find() {
    const std::uint32_t id = reg_d0;
    if (id != 0) {
        for (TaskSlot& slot : active_tasks) {
            if (arcade_long_get(slot.id) != id) continue;
            reg_a0 = record_cell(slot);
            cond_flag = 0;
            return;
        }
    }
    reg_a0 = record_cell(dummy_task);
    cond_flag = 1;
}

void task_run_all() {
    // Stops go first so that the slots they free can take this frame's starts. They reach only
    // tasks already in the table: one that was started and stopped since the last run is still
    // inserted below.
    for (std::size_t used = g_task_stop_requests_used; used >= TASK_SLOT_BYTES;
         used -= TASK_SLOT_BYTES) {
        remove_task(arcade_long_read(&stop_requests[used / TASK_SLOT_BYTES - 1], 0));
    }
    g_task_stop_requests_used = 0;

    const std::size_t starts = g_task_start_requests_used / TASK_SLOT_BYTES;
    for (std::size_t n = 0; n < starts; ++n) {
        // Passes over a record whose type word was set to 0 after it was queued.
        if (start_requests[n].type != 0) insert_task(start_requests[n]);
    }
    // Both counts are 0 before any routine runs, so requests made by the routines fill the queues
    // from record 0 and wait for the next call.
    g_task_start_requests_used = 0;

    std::size_t place = 0;
    reg_loop_start(reg_d0, TASK_SLOT_COUNT);
    do {
        TaskSlot& slot = active_tasks[place++];
        // In a do-while loop, continue jumps to the condition, so the register counter also steps
        // for free slots.
        if (slot.type == 0) continue;
        const std::uint16_t type = slot.type & 0x00FF;
        const Routine routine = task_routine_at(type);
        // Routines may use reg_d0 freely, as task_start does when it returns an id; without this
        // copy the loop count would be lost.
        const std::uint32_t remaining = reg_d0;
        reg_a5 = record_cell(slot);
        reg_a0 = reinterpret_cast<std::uint8_t*>(g_task_table);
        reg_set_w(reg_d1, static_cast<std::uint16_t>(type * sizeof(TaskTypeEntry)));
        call_routine(routine);
        reg_d0 = remaining;
    } while (reg_loop_next(reg_d0));
}

void pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES> block) {
    // Free and already served records are stored too, because task_start hands records out
    // uncleared and their old bytes can reach a later task.
    std::memcpy(&block[TASK_STATE_ACTIVE], active_tasks, TABLE_BYTES);
    std::memcpy(&block[TASK_STATE_START_REQUESTS], start_requests, TABLE_BYTES);
    std::memcpy(&block[TASK_STATE_STOP_REQUESTS], stop_requests, TABLE_BYTES);
    std::memcpy(&block[TASK_STATE_DUMMY], &dummy_task, sizeof dummy_task);
    ByteWriter out{block};
    out.seek(TASK_STATE_LAST_ID).u32le(g_task_last_id);
    out.seek(TASK_STATE_START_USED).u16le(g_task_start_requests_used);
    out.seek(TASK_STATE_STOP_USED).u16le(g_task_stop_requests_used);
}

bool pc_tasks_check(std::span<const std::uint8_t, TASK_STATE_BYTES> block) {
    ByteReader in{block};
    const std::uint16_t start_used = in.seek(TASK_STATE_START_USED).u16le();
    const std::uint16_t stop_used = in.seek(TASK_STATE_STOP_USED).u16le();
    for (std::uint16_t used : {start_used, stop_used}) {
        // A full queue of 1600 is accepted. Anything larger would index past the 20 records, and a
        // value between multiples of 80 would not stand for whole records.
        if (used > QUEUE_BYTES || used % TASK_SLOT_BYTES != 0) return false;
    }
    for (std::size_t i = 0; i < TASK_SLOT_COUNT; ++i) {
        if (!type_word_runs(in.seek(TASK_STATE_ACTIVE + i * TASK_SLOT_BYTES).u16le())) return false;
    }
    // Looks only at records below the count: with 160 bytes used, records 0 and 1. Leftovers
    // behind them are never inserted.
    for (std::size_t i = 0; i < start_used / TASK_SLOT_BYTES; ++i) {
        if (!type_word_runs(in.seek(TASK_STATE_START_REQUESTS + i * TASK_SLOT_BYTES).u16le())) {
            return false;
        }
    }
    return true;
}

// Checks nothing itself: the counts it installs become array indices in task_run_all, and the type
// words select routines.
void pc_tasks_apply(std::span<const std::uint8_t, TASK_STATE_BYTES> block) {
    ByteReader in{block};
    std::memcpy(active_tasks, &block[TASK_STATE_ACTIVE], TABLE_BYTES);
    std::memcpy(start_requests, &block[TASK_STATE_START_REQUESTS], TABLE_BYTES);
    std::memcpy(stop_requests, &block[TASK_STATE_STOP_REQUESTS], TABLE_BYTES);
    std::memcpy(&dummy_task, &block[TASK_STATE_DUMMY], sizeof dummy_task);
    g_task_last_id = in.seek(TASK_STATE_LAST_ID).u32le();
    g_task_start_requests_used = in.seek(TASK_STATE_START_USED).u16le();
    g_task_stop_requests_used = in.seek(TASK_STATE_STOP_USED).u16le();
}

bool pc_tasks_restore(std::span<const std::uint8_t, TASK_STATE_BYTES> block) {
    if (!pc_tasks_check(block)) return false;
    pc_tasks_apply(block);
    return true;
}
