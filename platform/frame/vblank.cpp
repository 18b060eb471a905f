#include "platform/frame/vblank.hpp"

#include <algorithm>

#include <SDL3/SDL.h>

std::uint64_t SdlFieldClock::now_ns() { return SDL_GetTicksNS(); }

void SdlFieldClock::sleep_ns(std::uint64_t duration) { SDL_DelayPrecise(duration); }

constinit FieldPacing g_field_pacing{};

namespace {

constinit SdlFieldClock sdl_clock;
constinit FieldClock* field_clock = &sdl_clock;

// Slack on top of the render budget between reading input and the field.
constexpr std::uint64_t poll_margin_ns = 1'000'000;
// Fast fields that a fast-forward may lag behind its clock and still make up: one period.
constexpr std::uint64_t fast_catch_up_fields = fields_per_period_fast;

void start_clock_if_needed(std::uint64_t now) {
    if (g_field_pacing.next_field != 0) return;
    g_field_pacing.epoch = now;
    g_field_pacing.next_field = 1;
}

// Field n is due at epoch + ceil((n - epoch_field) x period / fields_per_period).
std::uint64_t field_due_ns(std::uint64_t field) {
    const FieldPacing& p = g_field_pacing;
    const std::uint64_t x = (field - p.epoch_field) * field_period_ns;
    return p.epoch + (x + p.fields_per_period - 1) / p.fields_per_period;
}

}  // namespace

void pc_field_clock_install(FieldClock* clock) { field_clock = clock ? clock : &sdl_clock; }

void pc_field_pacing_reset() { g_field_pacing = FieldPacing{}; }

std::uint64_t pc_wait_to_poll_input(SDL_Renderer* renderer) {
    FieldPacing& p = g_field_pacing;
    p.display_renderer = renderer;
    const std::uint64_t now = field_clock->now_ns();
    start_clock_if_needed(now);
    const std::uint64_t due = field_due_ns(p.next_field);
    const std::uint64_t poll_at = now + p.render_budget + poll_margin_ns;
    if (poll_at < due) field_clock->sleep_ns(due - poll_at);
    p.poll_time = field_clock->now_ns();
    return p.poll_time;
}

bool pc_frame_should_present(bool fast) {
    FieldPacing& p = g_field_pacing;
    const bool running_fast = p.fields_per_period == fields_per_period_fast;
    if (fast == running_fast) {
        if (p.frames_until_present == 0) {
            if (fast) p.frames_until_present = 3;
            return true;
        }
        --p.frames_until_present;
        return false;
    }
    // Re-basing on the switch keeps field numbers continuous: the next field falls due one
    // field of the new length from now.
    p.epoch = field_clock->now_ns();
    if (p.next_field != 0) {
        p.epoch_field = p.next_field - 1;
    } else {
        p.next_field = 1;
        p.epoch_field = 0;
    }
    p.fields_per_period = fast ? fields_per_period_fast : fields_per_period_normal;
    p.poll_time = 0;  // this pass straddles two speeds: it is not measured
    p.frames_until_present = fast ? 3 : 0;
    return true;
}

int sceGsSyncV(int /*mode*/) {
    FieldPacing& p = g_field_pacing;
    std::uint64_t now = field_clock->now_ns();
    start_clock_if_needed(now);
    if (p.poll_time != 0) {
        if (p.display_renderer) SDL_FlushRenderer(p.display_renderer);
        now = field_clock->now_ns();
        const std::uint64_t measured = std::min(now - p.poll_time, render_budget_cap_ns);
        p.poll_time = 0;
        p.render_budget = std::max(p.render_budget - p.render_budget / 32, measured);
    }
    const std::uint64_t due = field_due_ns(p.next_field);
    std::uint64_t reached;
    if (now < due) {
        field_clock->sleep_ns(due - now);
        reached = p.next_field;
    } else {
        reached = p.epoch_field + (now - p.epoch) * p.fields_per_period / field_period_ns;
        // During fast-forward the presented frame costs more than a fast field while the skipped
        // ones cost less: fields it overran are made up by the passes after it, which run without
        // waiting, so that four fields still pass per normal field. Only a lag longer than that
        // allowance, which the frames can no longer catch up, is dropped.
        if (p.fields_per_period == fields_per_period_fast && reached < p.next_field + fast_catch_up_fields) {
            reached = p.next_field;
        }
        reached = std::max(reached, p.next_field);
    }
    p.next_field = reached + 1;
    return static_cast<int>(reached % 2);
}
