/*
 * Starts, steps and frees palette fades held in two fixed pools: slots for fades and records for
 * their ranges. A start reads the script in reg_a0, claims a slot and links one record per range
 * into the slot's chain through packed addresses. Each fades_update walks the chains of the slots
 * in use, and record_step moves the bank's colours toward their targets and raises the bank's
 * dirty flag. An arrived record is free at once but stays linked, so a new start has to unlink it
 * from the older chain first. The last functions split, join and dim single colours.
 */
#include "game/runtime/video/fade.hpp"

#include <array>

#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

FadeSlot g_fade_slots[FADE_SLOT_COUNT];
FadeRecord g_fade_records[FADE_RECORD_COUNT];

namespace {

// Entries 0-3 tick on every update with steps 4, 3, 2 and 1; entries 4-31 keep step 1 and wait 1
// to 28 updates between ticks. Entry 6 is {3, 1}: one unit on every fourth update.
constexpr std::array<FadeSpeed, FADE_SPEED_COUNT> make_fade_speeds() {
    std::array<FadeSpeed, FADE_SPEED_COUNT> speeds{};
    for (std::uint16_t k = 0; k < 4; ++k) speeds[k] = {0, static_cast<std::uint16_t>(4 - k)};
    for (std::uint16_t k = 4; k < FADE_SPEED_COUNT; ++k) speeds[k] = {static_cast<std::uint16_t>(k - 3), 1};
    return speeds;
}
constexpr std::array<FadeSpeed, FADE_SPEED_COUNT> speed_table = make_fade_speeds();

constexpr std::uint16_t slot_in_use = 0x8000;
constexpr std::uint16_t record_in_use = 0x8000;
constexpr std::uint16_t range_active = 0xFFFF;
// A component spans 0-31, so progress must pass 31: 32 ticks at step 1, 16 at step 2, 11 at step 3
// and 8 at step 4.
constexpr std::uint16_t arrived_after = 31;
constexpr std::uint16_t component_max = 31;
constexpr ArcadeColor color_bits = 0x7FFF;

enum class FadeKind { in, out, to_black };

// The start operations' save area for reg_a0-reg_a4.
std::uint8_t* saved_a[5];

// Null packs to 0, the link that ends a chain; walk_chain needs record_at to turn it back into
// null.
PackedArcadeAddress pack(const void* p) { return p ? pc_arcade_address_encode(p) : 0; }

FadeRecord* record_at(const ArcadeLong& link) {
    return static_cast<FadeRecord*>(pc_arcade_address_decode(arcade_long_get(link)));
}

// Both results of a failed start give null, so callers may pass a start's result on untested. A
// handle names a slot, not one start: once the slot is freed and taken again, the same value
// stands for the newer fade.
FadeSlot* slot_of(std::uint32_t handle) {
    if (handle == 0 || handle == FADE_NONE) return nullptr;
    return static_cast<FadeSlot*>(pc_arcade_address_decode(handle));
}

void free_record(FadeRecord& r) {
    r.in_use = 0;
    r.active = 0;
}

// A chain's next record; a chain never holds more records than the pool, so a walk stops there
// even if a link was damaged.
template <class Visit>
void walk_chain(const FadeSlot& slot, Visit visit) {
    FadeRecord* r = record_at(slot.first);
    for (std::size_t n = 0; r != nullptr && n < FADE_RECORD_COUNT; ++n) {
        // Read before the visit, so nothing the visitor does to the record changes where the walk
        // goes.
        FadeRecord* next = record_at(r->next);
        if (!visit(*r)) return;
        r = next;
    }
}

// Freeing an arrived record again does no harm: had a newer start taken it, it would have left
// this chain.
void free_fade(FadeSlot& slot) {
    walk_chain(slot, [](FadeRecord& r) {
        free_record(r);
        return true;
    });
    slot.in_use = 0;
}

// Takes record r out of whichever running fade's chain still links it (a range of that fade that
// has arrived), joining its neighbours, so the older fade keeps only its own records.
void unlink_from_older_chains(FadeRecord* r, const FadeSlot* starting) {
    const std::uint32_t packed = pack(r);
    for (FadeSlot& slot : g_fade_slots) {
        // Until its first record is linked, the starting slot may still hold a link from its
        // previous use.
        if (slot.in_use == 0 || &slot == starting) continue;
        if (arcade_long_get(slot.first) == packed) {
            slot.first = r->next;
            continue;
        }
        walk_chain(slot, [&](FadeRecord& x) {
            if (arcade_long_get(x.next) != packed) return true;
            x.next = r->next;
            return false;
        });
    }
}

// One component moved `step` unit moves toward target, the direction fixed at the start.
std::uint16_t step_component(std::uint16_t c, std::uint16_t target, std::uint16_t step) {
    if (c == target) return c;
    const bool up = target > c;
    // From 14 toward 31, three moves give 15, 17, 18; from 18 toward 0 they give 17, 15, 14. The
    // checks at 0 and 31 keep the component within five bits.
    for (std::uint16_t i = 0; i < step; ++i) {
        if (up) {
            if (target == 16 && c == 17) break;
            if (c >= component_max) break;
            ++c;
            if (c == 16) ++c;  // 16 is never taken: 15 goes to 17
        } else {
            if (target == 16 && c == 15) break;
            if (c == 0) break;
            --c;
            if (c == 16) --c;  // and 17 goes to 15
        }
    }
    return c;
}

// The result is built from three five-bit components, so bit 15 of a stepped colour comes out 0.
ArcadeColor step_color(ArcadeColor current, ArcadeColor target, std::uint16_t step) {
    ArcadeColor out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const auto c = static_cast<std::uint16_t>((current >> shift) & 31);
        const auto t = static_cast<std::uint16_t>((target >> shift) & 31);
        out = static_cast<ArcadeColor>(out | (step_component(c, t, step) << shift));
    }
    return out;
}

void record_step(FadeRecord* r) {
    {
        if (r->in_use == 0 || r->active == 0) return;
        // The tick comes when the counter drops below 0: with delay 3, on updates four, eight,
        // twelve and so on.
        if (--r->delay_counter >= 0) return;
        r->delay_counter = static_cast<std::int16_t>(r->delay_reload);
        r->progress = static_cast<std::uint16_t>(r->progress + r->step);
        // Arrival is judged by progress, not by the colours. The record is marked free here, but
        // its addresses stay in place and the loop below still applies the final tick.
        if (r->progress > arrived_after) {
            r->in_use = 0;
            r->active = 0;
        }
        auto* dest = static_cast<ArcadeColor*>(pc_arcade_address_decode(arcade_long_get(r->destination)));
        const auto* target = static_cast<const ArcadeColor*>(pc_arcade_address_decode(arcade_long_get(r->target)));
        auto* dirty = static_cast<std::uint16_t*>(pc_arcade_address_decode(arcade_long_get(r->dirty)));
        for (std::size_t i = 0; i <= r->last; ++i) {
            const ArcadeColor t = target[r->to_black ? 0 : i];
            // Bit 15 is left out because step_color drops it; otherwise a target with that bit set
            // would never match and would raise the dirty flag on every tick.
            if (((dest[i] ^ t) & color_bits) == 0) continue;
            dest[i] = step_color(dest[i], t, r->step);
            *dirty = 1;
        }
    }
}

void fade_step(FadeSlot& slot) {
    walk_chain(slot, [](FadeRecord& r) {
        record_step(&r);
        return true;
    });
}

bool any_active(const FadeSlot& slot) {
    bool active = false;
    walk_chain(slot, [&](FadeRecord& r) {
        active = r.active != 0;
        return !active;
    });
    return active;
}

// The record search of one start: upward from the record after the one taken last.
FadeRecord* take_record(std::size_t& from) {
    for (std::size_t i = from; i < FADE_RECORD_COUNT; ++i) {
        if (g_fade_records[i].in_use == 0) {
            from = i + 1;
            return &g_fade_records[i];
        }
    }
    return nullptr;
}

std::uint32_t fade_start(FadeKind kind, std::uint16_t release) {
    FadeSlot* slot = nullptr;
    for (FadeSlot& s : g_fade_slots) {
        if (s.in_use == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return FADE_NONE;
    slot->in_use = slot_in_use;
    slot->release = release;

    const std::uint8_t* script = reg_a0;
    const std::uint16_t ranges = arcade_word_read(script, 0);
    // Byte position just past the range count. A range takes 14 bytes for a fade-in, 12 for a
    // fade-out and 8 for a fade to black, so a fade-in's second range begins at byte 16.
    std::size_t at = 2;
    std::size_t search_from = 0;
    FadeRecord* previous = nullptr;
    FadeRecord* taken[FADE_RECORD_COUNT];
    std::size_t taken_count = 0;
    for (std::uint16_t n = 0; n < ranges; ++n) {
        FadeRecord* r = take_record(search_from);
        if (r == nullptr) {
            // Undo this start only: its records and its slot. The slot's old link counts only
            // once this start has linked a record to it.
            for (std::size_t i = 0; i < taken_count; ++i) free_record(*taken[i]);
            // Older chains need no repair, because the records unlinked from them had already
            // arrived.
            slot->in_use = 0;
            return 0;
        }
        // Must run before r->next is cleared below, since the older chain is joined through that
        // link.
        unlink_from_older_chains(r, slot);
        taken[taken_count++] = r;
        r->in_use = record_in_use;
        if (previous == nullptr) {
            arcade_long_set(slot->first, pack(r));
        } else {
            arcade_long_set(previous->next, pack(r));
        }
        r->progress = 0;
        r->next = ArcadeLong{};

        std::uint16_t start_color = 0;
        if (kind == FadeKind::in) {
            start_color = arcade_word_read(script, at);
            at += 2;
        }
        const std::uint16_t area = arcade_word_read(script, at);
        const std::uint16_t offset = arcade_word_read(script, at + 2);
        at += 4;
        const FadeArea& fade_area = fade_areas[area / 8];
        std::uint32_t target_link;
        if (kind == FadeKind::to_black) {
            // One black colour serves a range of any length, because record_step reads only
            // target[0] when to_black is set.
            target_link = pack(palette_black);
        } else {
            target_link = arcade_long_read(script, at);
            at += 4;
        }
        const std::uint16_t last = arcade_word_read(script, at);
        const std::uint16_t speed = arcade_word_read(script, at + 2);
        at += 4;

        ArcadeColor* destination = fade_area.bank + offset / sizeof(ArcadeColor);
        r->last = last;
        arcade_long_set(r->dirty, pack(fade_area.dirty));
        // The target is kept as an address and read on each tick, so those colours must stay in
        // place until the range arrives; the script itself is no longer needed once the start
        // returns.
        arcade_long_set(r->target, target_link);
        arcade_long_set(r->destination, pack(destination));
        r->to_black = kind == FadeKind::to_black ? 1 : 0;
        r->start_color = start_color;
        // The mask keeps the index inside the 32 entries: a speed word of 33 selects entry 1.
        const FadeSpeed& s = speed_table[speed & 31];
        r->delay_counter = static_cast<std::int16_t>(s.delay);
        r->delay_reload = s.delay;
        r->step = s.step;
        r->active = range_active;
        if (kind == FadeKind::in) {
            // Filled now rather than on the first tick, so the bank shows the start colour during
            // the first delay.
            for (std::size_t i = 0; i <= last; ++i) destination[i] = start_color;
            *fade_area.dirty = 1;
        }
        previous = r;
    }
    return pack(slot);
}

// The saves live in shared variables, so one start has to finish before another begins.
void fade_start_entry(FadeKind kind, std::uint16_t release) {
    reg_save_d1 = reg_d1;
    reg_save_d2 = reg_d2;
    reg_save_d3 = reg_d3;
    reg_save_d4 = reg_d4;
    reg_save_d5 = reg_d5;
    reg_save_d6 = reg_d6;
    reg_save_d7 = reg_d7;
    saved_a[0] = reg_a0;
    saved_a[1] = reg_a1;
    saved_a[2] = reg_a2;
    saved_a[3] = reg_a3;
    saved_a[4] = reg_a4;
    reg_d0 = fade_start(kind, release);
    reg_d1 = reg_save_d1;
    reg_d2 = reg_save_d2;
    reg_d3 = reg_save_d3;
    reg_d4 = reg_save_d4;
    reg_d5 = reg_save_d5;
    reg_d6 = reg_save_d6;
    reg_d7 = reg_save_d7;
    reg_a0 = saved_a[0];
    reg_a1 = saved_a[1];
    reg_a2 = saved_a[2];
    reg_a3 = saved_a[3];
    reg_a4 = saved_a[4];
}

}  // namespace

const FadeSpeed fade_speeds[FADE_SPEED_COUNT] = {
    speed_table[0],  speed_table[1],  speed_table[2],  speed_table[3],  speed_table[4],
    speed_table[5],  speed_table[6],  speed_table[7],  speed_table[8],  speed_table[9],
    speed_table[10], speed_table[11], speed_table[12], speed_table[13], speed_table[14],
    speed_table[15], speed_table[16], speed_table[17], speed_table[18], speed_table[19],
    speed_table[20], speed_table[21], speed_table[22], speed_table[23], speed_table[24],
    speed_table[25], speed_table[26], speed_table[27], speed_table[28], speed_table[29],
    speed_table[30], speed_table[31],
};

void fade_in() { fade_start_entry(FadeKind::in, 0); }
void fade_in_and_release() { fade_start_entry(FadeKind::in, 1); }
void fade_out() { fade_start_entry(FadeKind::out, 0); }
void fade_out_and_release() { fade_start_entry(FadeKind::out, 1); }
void fade_to_black() { fade_start_entry(FadeKind::to_black, 0); }
void fade_to_black_and_release() { fade_start_entry(FadeKind::to_black, 1); }

void fade_is_running() {
    const FadeSlot* slot = slot_of(reg_d0);
    cond_flag = slot != nullptr && any_active(*slot) ? 1 : 0;
}

void fade_release() {
    FadeSlot* slot = slot_of(reg_d0);
    if (slot != nullptr) free_fade(*slot);
}

std::uint32_t fade_started(void (*start)(), const void* words) {
    // The fades only read their scripts.
    reg_a0 = static_cast<std::uint8_t*>(const_cast<void*>(words));
    start();
    return reg_d0;
}

bool fade_handle_running(std::uint32_t handle) {
    reg_d0 = handle;
    fade_is_running();
    return cond_flag != 0;
}

void fade_handle_release(std::uint32_t handle) {
    reg_d0 = handle;
    fade_release();
}

void fades_update() {
    for (FadeSlot& slot : g_fade_slots) {
        if (slot.in_use == 0) continue;
        fade_step(slot);
        // Checked after the step, so a release fade is freed in the update of its last tick. Other
        // fades hold their slot after arriving until fade_release is called.
        if (slot.release != 0 && !any_active(slot)) free_fade(slot);
    }
}

void fades_reset() {
    for (FadeSlot& slot : g_fade_slots) slot.in_use = 0;
    for (FadeRecord& r : g_fade_records) free_record(r);
}

void color_to_rgb() {
    const std::uint16_t c = reg_w(reg_d1);
    reg_set_w(reg_d4, c & 31);
    reg_set_w(reg_d3, (c >> 5) & 31);
    reg_set_w(reg_d2, (c >> 10) & 31);
    reg_d0 = 10;
}

void rgb_to_color() {
    const auto red = static_cast<std::uint16_t>(reg_w(reg_d4) & 31);
    const auto green = static_cast<std::uint16_t>((reg_w(reg_d3) & 31) << 5);
    const auto blue = static_cast<std::uint16_t>((reg_w(reg_d2) & 31) << 10);
    reg_set_w(reg_d4, red);
    reg_set_w(reg_d3, green);
    reg_set_w(reg_d2, blue);
    // Red 1, green 2 and blue 3 give 1 | 0x40 | 0xC00 = 0xC41.
    reg_d1 = static_cast<std::uint32_t>(red | green | blue);
    reg_d0 = 10;
}

ArcadeColor arcade_color_at_brightness(ArcadeColor color, std::uint16_t brightness) {
    ArcadeColor out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const auto c = static_cast<std::uint16_t>((color >> shift) & 31);
        // Component 31 at brightness 16 gives 3968 >> 8 = 15, and at 32 it gives 31. At 265 the
        // value 65720 wraps to 184 and gives 0.
        const auto product = static_cast<std::uint16_t>(8u * c * brightness);
        std::uint16_t v = static_cast<std::uint16_t>(product >> 8);
        // Without the cap, a brightness above 32 could spill bits into the next component.
        if (v > component_max) v = component_max;
        out = static_cast<ArcadeColor>(out | (v << shift));
    }
    return out;
}

void color_at_brightness() {
    reg_set_w(reg_d0, arcade_color_at_brightness(reg_w(reg_d0), reg_w(reg_d1)));
}
