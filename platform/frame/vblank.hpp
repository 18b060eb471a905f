#pragma once
// Field pacing: the console's 59.94 Hz video fields kept on a nanosecond clock, the moment at
// which input is read, and the choice of presented frames while fast-forward runs.

#include <cstdint>
#include <type_traits>

struct SDL_Renderer;

// The time source of the pacing. The real one is SDL's tick counter and precise delay; tests
// install a clock whose time moves only when the code sleeps or the test advances it.
struct FieldClock {
    virtual std::uint64_t now_ns() = 0;
    virtual void sleep_ns(std::uint64_t duration) = 0;

protected:
    ~FieldClock() = default;  // never owned through this interface
};

// SDL_GetTicksNS and SDL_DelayPrecise: no busy loop and no vertical sync.
struct SdlFieldClock final : FieldClock {
    std::uint64_t now_ns() override;
    void sleep_ns(std::uint64_t duration) override;
};

// Time that moves only when the pacing sleeps, and then at once, or when its owner moves it:
// every field lasts exactly its length and nothing waits for real time. The headless runner's
// clock, which its module holds as a global, and the tests' clock. The start is any fixed time;
// runs are compared with each other.
struct ManualClock final : FieldClock {
    std::uint64_t t = 1'000'000'000;  // ns
    std::uint64_t sleep_count = 0;    // sleeps so far: tests count the waits
    std::uint64_t now_ns() override { return t; }
    void sleep_ns(std::uint64_t duration) override {
        t += duration;
        ++sleep_count;
    }
};
// A module's globals are constant-initialised and have no destructors (a reload starts fresh).
static_assert(std::is_trivially_destructible_v<ManualClock>);

// One period of 50,050,000 ns holds 3 fields at normal speed (60000/1001 Hz) and 12 during
// fast-forward.
inline constexpr std::uint64_t field_period_ns = 50'050'000;
inline constexpr std::uint32_t fields_per_period_normal = 3;
inline constexpr std::uint32_t fields_per_period_fast = 12;
// One normal field, rounded down: the ceiling of the measured drawing time.
inline constexpr std::uint64_t render_budget_cap_ns = 16'683'333;

struct FieldPacing {
    std::uint32_t fields_per_period = fields_per_period_normal;
    std::uint64_t render_budget = 4'000'000;  // ns from reading input to the end of drawing
    std::uint64_t next_field = 0;             // field to wait for next; 0: clock not started
    std::uint64_t epoch = 0;                  // tick time of the start or the last speed change
    std::uint64_t epoch_field = 0;            // field number that epoch stands for
    std::uint64_t poll_time = 0;              // tick time of this pass's input read; 0: none open
    std::uint32_t frames_until_present = 0;   // frames still skipped before the next presented
    SDL_Renderer* display_renderer = nullptr; // flushed before the drawing time is measured
};
// Starts at its initial values with every load of the module.
extern FieldPacing g_field_pacing;

// Chooses the clock; nullptr restores SDL's. Done once before the first pass (tests: per test).
void pc_field_clock_install(FieldClock* clock);
// Puts the pacing back to its load-time values (the clock choice is kept).
void pc_field_pacing_reset();

// Called at the start of each frame-loop pass: sleeps until input should be read, as late before
// the next field as the render budget allows, and returns the tick time after the sleep.
std::uint64_t pc_wait_to_poll_input(SDL_Renderer* renderer);

// Called once per pass with the fast-forward state: whether this pass's frame is presented.
// A change of state switches the clock's speed at once.
bool pc_frame_should_present(bool fast);

// Waits for the next field and returns its parity (0 or 1); the argument is ignored. Fields that
// have already passed are dropped, not made up.
int sceGsSyncV(int mode);
