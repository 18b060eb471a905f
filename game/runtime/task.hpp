#pragma once
// The task scheduler. All game logic runs as tasks (attract, menus, game flow, players, objects,
// HUD, screens): up to 20 of them in a table kept in descending priority, each run once per game
// step. Tasks start and stop only through request queues, so the table never changes while the
// tasks run: a request made during a frame takes effect at the start of the next frame's run.
//
// Task code addresses its slot by byte offset (reg_a5 points at it while its routine runs), so
// the slot keeps the arcade layout; the whole state is captured and restored byte for byte by
// the gameplay snapshot. Game thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

inline constexpr std::size_t TASK_SLOT_COUNT = 20;
inline constexpr std::size_t TASK_TYPE_COUNT = 22;
inline constexpr std::size_t TASK_SLOT_BYTES = 80;
inline constexpr std::size_t TASK_WORK_BYTES = 70;
// A type word is the type in the low byte with this bit set; 0 marks a free slot.
inline constexpr std::uint16_t TASK_TYPE_BUSY = 0x8000;

struct TaskSlot {
    std::uint16_t type;                   // 0x00  type in the low byte, bit 15 set; 0 = free
    std::uint16_t step;                   // 0x02  the task's own state number, 0 at start
    std::uint8_t work[TASK_WORK_BYTES];   // 0x04  laid out by each task type
    std::int16_t priority;                // 0x4A  copied from the type's entry at start
    ArcadeLong id;                        // 0x4C  high word first; 0 = no task
};
static_assert(sizeof(TaskSlot) == TASK_SLOT_BYTES && alignof(TaskSlot) == 2);
static_assert(offsetof(TaskSlot, step) == 0x02 && offsetof(TaskSlot, work) == 0x04);
static_assert(offsetof(TaskSlot, priority) == 0x4A && offsetof(TaskSlot, id) == 0x4C);
static_assert(std::is_trivially_copyable_v<TaskSlot> && std::is_standard_layout_v<TaskSlot>);

// One entry per task type; task routines receive the table in reg_a0.
struct TaskTypeEntry {
    ArcadeLong link;         // +0  always 0 and never read: the routines are held natively
    std::int16_t priority;   // +4  higher runs earlier in the frame
    std::uint16_t unused;    // +6  0
};
static_assert(sizeof(TaskTypeEntry) == 8 && offsetof(TaskTypeEntry, priority) == 4);
static_assert(std::is_trivially_copyable_v<TaskTypeEntry> &&
              std::is_standard_layout_v<TaskTypeEntry>);

// The scheduler's tables, zero at load.
// Running tasks in descending priority; free slots (type 0, priority 0) lie behind busy ones.
extern TaskSlot active_tasks[TASK_SLOT_COUNT];
// Start requests in the order queued; g_task_start_requests_used counts bytes, 80 a request.
extern TaskSlot start_requests[TASK_SLOT_COUNT];
extern std::uint16_t g_task_start_requests_used;
// Stop requests; only the first two words of a record (the id, high word first) are used.
// g_task_stop_requests_used counts bytes, 80 a request.
extern TaskSlot stop_requests[TASK_SLOT_COUNT];
extern std::uint16_t g_task_stop_requests_used;
// Handed out instead of a real record (full start queue, task not found), so that callers may
// write into what they get without harm.
extern TaskSlot dummy_task;
// The last id handed out; ids count up from 1 after each reset.
extern std::uint32_t g_task_last_id;

// Priority of each task type (arcade layout).
extern TaskTypeEntry g_task_table[TASK_TYPE_COUNT];

// Empties both queues, sets the last id to 0 and frees every slot (type word, priority and id
// become 0; step and work area keep their bytes). Registers unchanged.
void task_reset_all();

// in: reg_d0.w = task type.  out: reg_a0 = the start request record, reg_d0 = the new task's id.
// keeps: every other cell.
// The caller may write the step and work area of the record before the next frame: the record
// becomes the task's slot when the request is served. With 20 requests queued already the request
// is lost: reg_a0 = dummy_task, reg_d0 = 0. A type above 21 or without routine is fatal.
void task_start();

// in: reg_a0 = a stored task id (two words, high first).  keeps: every cell.
// Queues a stop request for that id; dropped when 20 are queued already.
void task_request_stop();

// in: reg_a5 = the running task's slot.  out: reg_a0 = that slot's id field.  keeps: every
// other cell. Queues a stop request for the slot's task; the current call still finishes.
void task_stop_self();

// in: reg_d0 = task id.  out: reg_a0 = the slot of the running task with that id and cond_flag
// 0; when there is none (or the id is 0) reg_a0 = dummy_task and cond_flag 1.  keeps: every
// other cell. The game flow's player-slot logic relies on this.
void task_find();

// Once per game step: serves the stop requests (last queued first), then the start requests (in
// queue order), then calls the routine of each busy slot in table order with
//   reg_a5 = the slot, reg_a0 = g_task_table, reg_d1.w = type * 8,
//   reg_d0.w = the number of slots after this one.
// The scheduler keeps its own place: what a routine leaves in reg_a5 does not change which slot
// runs next, and reg_d0 is set back after each call. Afterwards reg_d0.w is 0xFFFF (its high word
// as before); reg_a0, reg_a5 and reg_d1 are as the last routine left them. A busy slot whose type
// is above 21 or has no routine is fatal.
void task_run_all();

// The scheduler's whole state as a stored block of the gameplay snapshot (little-endian):
//   0x0000 active_tasks, 0x0640 start_requests, 0x0C80 stop_requests (1600 bytes each),
//   0x12C0 dummy_task (80), 0x1310 g_task_last_id (4), 0x1314 start bytes used (2),
//   0x1316 stop bytes used (2).
inline constexpr std::size_t TASK_STATE_BYTES = 4888;
inline constexpr std::size_t TASK_STATE_ACTIVE = 0x0000;
inline constexpr std::size_t TASK_STATE_START_REQUESTS = 0x0640;
inline constexpr std::size_t TASK_STATE_STOP_REQUESTS = 0x0C80;
inline constexpr std::size_t TASK_STATE_DUMMY = 0x12C0;
inline constexpr std::size_t TASK_STATE_LAST_ID = 0x1310;
inline constexpr std::size_t TASK_STATE_START_USED = 0x1314;
inline constexpr std::size_t TASK_STATE_STOP_USED = 0x1316;
static_assert(TASK_STATE_START_REQUESTS == TASK_STATE_ACTIVE + TASK_SLOT_COUNT * TASK_SLOT_BYTES);
static_assert(TASK_STATE_STOP_REQUESTS ==
              TASK_STATE_START_REQUESTS + TASK_SLOT_COUNT * TASK_SLOT_BYTES);
static_assert(TASK_STATE_DUMMY == TASK_STATE_STOP_REQUESTS + TASK_SLOT_COUNT * TASK_SLOT_BYTES);
static_assert(TASK_STATE_LAST_ID == TASK_STATE_DUMMY + TASK_SLOT_BYTES);
static_assert(TASK_STATE_BYTES == TASK_STATE_STOP_USED + 2);

void pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES> block);
// Whether the block is one the scheduler can run; changes nothing. Refused: a queue count above
// 1600 or not a multiple of 80, or a busy slot or queued start request whose type word is not
// bit 15 plus a type with a routine. Stop requests are not examined (an unknown id stops nothing).
bool pc_tasks_check(std::span<const std::uint8_t, TASK_STATE_BYTES> block);
// Installs a block that pc_tasks_check accepted.
void pc_tasks_apply(std::span<const std::uint8_t, TASK_STATE_BYTES> block);
// pc_tasks_check, then pc_tasks_apply when it accepts: false with nothing changed otherwise.
bool pc_tasks_restore(std::span<const std::uint8_t, TASK_STATE_BYTES> block);

// The routine of each task type; null where a type has none (see task_types.cpp).
extern const std::array<Routine, TASK_TYPE_COUNT> task_routines;

// The routine of a task type. A type above 21 or without routine is a program fault: the
// program writes "Task type without routine: <type>" to stderr and aborts.
Routine task_routine_at(std::uint16_t type);
// Whether the type is 0 to 21 and has a routine (what task_routine_at accepts).
bool task_type_has_routine(std::uint16_t type);

// Test seam: runs `routine` for the type instead of its own routine (nullptr puts the own
// routine back). Only tests call it.
void task_routine_override(std::uint16_t type, Routine routine);
