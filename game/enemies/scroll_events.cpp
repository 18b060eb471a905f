/*
 * Runs the scroll's timed events and the pool of scenery objects they place. For a given line,
 * plane 1's list is worked through before plane 2's, and each event goes to a handler that reads
 * its words through reg_a1. A handler must leave reg_a1 just past those words, because the next
 * event is read from there. Palette and sound events step through side lists with cursors of their
 * own. Scenery events claim a free pool object, which the runner then updates until its flag byte
 * is cleared. A start at a later line replays the earlier lines first.
 */
#include "game/enemies/scroll_events.hpp"

#include <cstring>

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/saves/replay.hpp"

ScrollEventState g_scroll_events;
SceneryPool g_scenery;

// The order is part of the data format: an event's code word is four times the index here, so code
// 16 runs scroll_event_scenery.
const std::array<Routine, 7> scroll_event_routines{scroll_event_palettes, scroll_event_map_loop, scroll_event_speed,
                                                   scroll_event_line_hold, scroll_event_scenery, scroll_event_sounds,
                                                   scroll_event_flags};
// Indexed directly by the first word of a sound entry, not in steps of four. The word counts in
// scroll_delayed_routine_known must follow the same order.
const std::array<Routine, 3> scroll_sound_routines{scroll_sound_call, scroll_sound_music_stop,
                                                   scroll_sound_music_fade};

namespace {

constexpr std::uint16_t LIST_END = 0xFFFF;
constexpr std::size_t MAP_ROW_BYTES = 36;
constexpr std::uint32_t PALETTE_LIST_END = 0xFFFFFFFF;

// Set only by tests.
const ScrollStageOverride* g_scroll_override;

const std::array<StageScrollEvents, SCROLL_STAGES>& event_lists() {
    return g_scroll_override != nullptr ? g_scroll_override->lists : stage_scroll_event_lists;
}
const std::array<ScenerySetups, SCROLL_STAGES>& setup_tables() {
    return g_scroll_override != nullptr ? g_scroll_override->setups : stage_scenery_setups;
}

ScrollListState& list_state() { return *reinterpret_cast<ScrollListState*>(reg_a6); }
bool plane1() { return reg_w(reg_d6) != 0; }
const std::uint16_t* args() { return reinterpret_cast<const std::uint16_t*>(reg_a1); }
void args_skip(std::size_t words) { reg_a1 += 2 * words; }

// Joins two list words, high half first: 0x0012, 0x3456 gives 0x00123456.
std::uint32_t long_of(const std::uint16_t* words) { return (static_cast<std::uint32_t>(words[0]) << 16) | words[1]; }

// The map cursor of the plane: the task's +10 for plane 1, +16 for plane 2.
std::size_t map_cursor_offset() { return plane1() ? GROUND_MAP_CURSOR : GROUND_PLANE2_CURSOR; }

// Runs the events at the cursor whose line word equals the given line. Since the test is for
// equality, an event whose line was passed over stops its list for good, so lines must ascend and
// be run without gaps. An event is its line, a word not read here, its code, then the handler's
// words.
void run_list(ScrollListState& state, bool is_plane1, std::uint16_t line) {
    const auto* event = enemy_link_unpack<const std::uint16_t>(state.cursor);
    if (event == nullptr) return;
    while (event[0] != LIST_END && event[0] == line) {
        const std::uint16_t code = event[2];
        if (code % 4 != 0 || code / 4 >= scroll_event_routines.size()) return;  // the list stays blocked
        reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(event + 3));
        reg_a6 = reinterpret_cast<std::uint8_t*>(&state);
        reg_set_w(reg_d6, is_plane1 ? 1 : 0);
        reg_set_w(reg_d1, line);
        reg_set_w(reg_d2, code);
        reg_a2 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(scroll_event_routines[code / 4]));
        call_routine(scroll_event_routines[code / 4]);
        event = args();
        // Stored after each event, so one that has run is not run again, even when a later event
        // in the same call stops the list.
        arcade_long_set(state.cursor, enemy_link_pack(event));
    }
}

// The pool keeps only the bare routine pointer, so the table is searched for again to learn its
// count. A null pointer matches nothing, which leaves scenery_start without effect.
const ScenerySetups* current_setups() {
    for (const ScenerySetups& setups : setup_tables())
        if (setups.routines == g_scenery.setups && setups.routines != nullptr) return &setups;
    return nullptr;
}

}  // namespace

void scroll_events_override(const ScrollStageOverride* tables) { g_scroll_override = tables; }

bool scenery_setups_known(const Routine* setups) {
    for (const ScenerySetups& known : setup_tables())
        if (known.routines == setups) return true;
    return false;
}

// Tells whether a packed routine occurs as the target of a call entry in some stage's sound list.
// It walks each list entry by entry, and a first word of 3 or more, the end mark included, ends
// the walk.
bool scroll_delayed_routine_known(std::uint32_t packed) {
    // The words each sound code takes after it.
    constexpr std::size_t sound_words[] = {3, 0, 1};
    for (const StageScrollEvents& lists : event_lists()) {
        for (const std::uint16_t* list : {lists.plane1, lists.plane2}) {
            if (list == nullptr) continue;
            const auto* entry = static_cast<const std::uint16_t*>(pc_arcade_address_decode(long_of(list + 2)));
            while (entry != nullptr && entry[0] < std::size(sound_words)) {
                if (entry[0] == 0 && long_of(entry + 2) == packed) return true;
                entry += 1 + sound_words[entry[0]];
            }
        }
    }
    return false;
}

// Resets the event state and points the cursors of both planes into the current stage's lists. A
// list opens with the palette list's address and the sound list's address, two words each, and its
// events follow from word 4.
void scroll_events_start() {
    std::memset(&g_scroll_events, 0, sizeof g_scroll_events);
    const std::size_t stage = g_stage_x4 / 4u;
    if (stage < SCROLL_STAGES) {
        const StageScrollEvents& lists = event_lists()[stage];
        for (const bool is_plane1 : {true, false}) {
            const std::uint16_t* list = is_plane1 ? lists.plane1 : lists.plane2;
            if (list == nullptr) continue;
            ScrollListState& state = g_scroll_events.planes[is_plane1 ? 0 : 1];
            arcade_long_set(state.palette_cursor, long_of(list));
            arcade_long_set(state.sound_cursor, long_of(list + 2));
            arcade_long_set(state.cursor, enemy_link_pack(list + 4));
        }
    }
    if (g_scroll_line == 0) return;
    // While this is set, scenery events consume their words but place no objects.
    g_scroll_events.replaying = 1;
    std::uint8_t* const task = reg_a5;
    const std::uint32_t cursor1 = arcade_long_read(task, GROUND_MAP_CURSOR);
    const std::uint32_t cursor2 = arcade_long_read(task, GROUND_PLANE2_CURSOR);
    const std::uint32_t saved_d7 = reg_d7;
    for (std::uint16_t line = 0; line < g_scroll_line; ++line) {
        reg_set_w(reg_d7, line);
        scroll_events_run_line();
        reg_a5 = task;
    }
    reg_d7 = saved_d7;
    // Replayed loop events move the map cursors and hold events set the line hold. The cursors are
    // put back to their values on entry, and the hold and any pending loop are dropped.
    arcade_long_write(task, GROUND_MAP_CURSOR, cursor1);
    arcade_long_write(task, GROUND_PLANE2_CURSOR, cursor2);
    arcade_word_write(task, GROUND_LINE_HOLD, 0);
    for (ScrollListState& state : g_scroll_events.planes) arcade_long_set(state.loop_target, 0);
    g_scroll_events.replaying = 0;
}

void scroll_events_run() {
    reg_set_w(reg_d7, g_scroll_line);
    scroll_events_run_line();
}

// Expects the line in reg_d7 and the ground task in reg_a5. The task pointer is restored after
// each list because handlers may change it.
void scroll_events_run_line() {
    const std::uint16_t line = reg_w(reg_d7);
    std::uint8_t* const task = reg_a5;
    run_list(g_scroll_events.planes[0], true, line);
    reg_a5 = task;
    run_list(g_scroll_events.planes[1], false, line);
    reg_a5 = task;
    if (arcade_long_get(g_scroll_events.delayed_routine) == 0) return;
    // The count drops in the same call that stored it: a delay of 0 runs the routine at once, and
    // a delay of 2 runs it on the third call.
    if (--g_scroll_events.delayed_checks >= 0) return;
    const Routine routine = enemy_routine_unpack(g_scroll_events.delayed_routine);
    reg_a0 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine));
    call_routine(routine);
    reg_a5 = task;
    // Cleared only after the call, so a delayed routine that the called one stores here is lost.
    arcade_long_set(g_scroll_events.delayed_routine, 0);
}

// Counts down plane 1's map loop and does nothing when no loop target is set. At the end of a pass
// it either sends the map cursor back to the target or ends the loop.
void scroll_map_loop_step() {
    ScrollListState& state = g_scroll_events.planes[0];
    if (arcade_long_get(state.loop_target) == 0) return;
    --state.row_counter;
    if (static_cast<std::int16_t>(state.row_counter) > 0) return;
    // 0xFFFF loops without end. Otherwise the count drops first: 3 gives two more jumps back and
    // ends at the third expiry, while 0 and 1 both end at the first.
    if (state.repeats == 0xFFFF || static_cast<std::int16_t>(--state.repeats) > 0) {
        state.row_counter = state.period;
        arcade_long_write(reg_a5, GROUND_MAP_CURSOR, arcade_long_get(state.loop_target));
        return;
    }
    arcade_long_set(state.loop_target, 0);
    arcade_word_write(reg_a5, GROUND_LINE_HOLD, 0);
    // Resumes at the line stored by scroll_event_line_hold.
    g_scroll_line = state.held_line;
}

void scroll_event_palettes() {
    ScrollListState& state = list_state();
    const std::uint16_t wanted = args()[0];
    // The word is consumed before any early return, or run_list would read it as the start of the
    // next event.
    args_skip(1);
    const auto* entry = enemy_link_unpack<const std::uint16_t>(state.palette_cursor);
    if (entry == nullptr) return;
    for (std::uint16_t loaded = 0; loaded < wanted; ++loaded) {
        const std::uint32_t palette = long_of(entry);
        // Returning here leaves the stored cursor where this event found it.
        if (palette == PALETTE_LIST_END) return;
        // A zero address loads nothing but still counts as one of the wanted entries.
        if (palette != 0) {
            const std::uint32_t saved_d0 = reg_d0;
            std::uint8_t* const saved_a0 = reg_a0;
            reg_a0 = static_cast<std::uint8_t*>(pc_arcade_address_decode(palette));
            reg_set_w(reg_d0, entry[2]);
            sprite_palette_load();
            reg_d0 = saved_d0;
            reg_a0 = saved_a0;
        }
        entry += 3;
    }
    arcade_long_set(state.palette_cursor, enemy_link_pack(entry));
}

// Moves the plane's map cursor by a signed number of rows and keeps the result as the loop target.
// At 36 bytes a row, -10 rows moves it back 360 bytes.
void scroll_event_map_loop() {
    ScrollListState& state = list_state();
    const auto rows = static_cast<std::int16_t>(args()[0]);
    const std::uint16_t period = args()[1], repeats = args()[2];
    args_skip(3);
    const std::size_t offset = map_cursor_offset();
    const std::uint32_t target =
        arcade_long_read(reg_a5, offset) + static_cast<std::uint32_t>(static_cast<std::int32_t>(rows) * 36);
    arcade_long_write(reg_a5, offset, target);
    arcade_long_set(state.loop_target, target);
    state.period = period;
    // One more than the period, so the first pass lasts one step longer than those that
    // scroll_map_loop_step starts.
    state.row_counter = static_cast<std::uint16_t>(period + 1);
    state.repeats = repeats;
    reg_set_w(reg_d2, static_cast<std::uint16_t>(rows));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(rows * static_cast<std::int32_t>(MAP_ROW_BYTES)));
    reg_set_w(reg_d0, static_cast<std::uint16_t>(period + 1));
}

void scroll_event_speed() {
    arcade_word_write(reg_a5, plane1() ? GROUND_SPEED_A : GROUND_SPEED_B, args()[0]);
    args_skip(1);
}

void scroll_event_line_hold() {
    arcade_word_write(reg_a5, GROUND_LINE_HOLD, 1);
    list_state().held_line = static_cast<std::uint16_t>(g_scroll_line + 4);
    reg_set_w(reg_d0, list_state().held_line);
}

void scroll_event_scenery() {
    const std::uint16_t index = args()[0], y = args()[1], x = args()[2];
    args_skip(3);
    if (g_scroll_events.replaying != 0) return;
    const std::uint32_t saved_d0 = reg_d0, saved_d1 = reg_d1;
    reg_set_w(reg_d0, index);
    // Packs y in the high word and x in the low word, as scenery_start unpacks them. With x 2148
    // and a side scroll of 40, the object starts at 2148 - 40 - 2048 = 60.
    reg_d1 = (static_cast<std::uint32_t>(y) << 16) |
             static_cast<std::uint16_t>(x - g_side_scroll_x_prev - 2048);
    scenery_start();
    reg_d0 = saved_d0;
    reg_d1 = saved_d1;
}

void scroll_event_sounds() {
    ScrollListState& state = list_state();
    const std::uint16_t wanted = args()[0];
    args_skip(1);
    const auto* entry = enemy_link_unpack<const std::uint16_t>(state.sound_cursor);
    if (entry == nullptr) return;
    // The sound routines may change reg_a1, which run_list needs to find the next event.
    std::uint8_t* const saved_a1 = reg_a1;
    for (std::uint16_t ran = 0; ran < wanted && entry[0] != LIST_END; ++ran) {
        const std::uint16_t code = entry[0];
        if (code >= scroll_sound_routines.size()) break;  // the list stays on the unknown entry
        reg_a2 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entry + 1));
        reg_a3 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(scroll_sound_routines[code]));
        call_routine(scroll_sound_routines[code]);
        // Each sound routine moves reg_a2 past its own words, so it now points at the next entry.
        entry = reinterpret_cast<const std::uint16_t*>(reg_a2);
    }
    reg_a1 = saved_a1;
    arcade_long_set(state.sound_cursor, enemy_link_pack(entry));
}

// The levels build on each other: 3 raises the first three limits, and 4 raises them and also
// requests the bullet clear. Other values change nothing.
void scroll_event_flags() {
    const std::uint16_t f = args()[0];
    args_skip(1);
    if (f < 1 || f > 4) return;
    g_bullet_limit_raised_1 = 1;
    if (f >= 2) g_bullet_limit_raised_2 = 1;
    if (f >= 3) g_bullet_limit_raised_3 = 1;
    if (f == 4) g_bullets_clear_request = 1;
}

// Only stores the routine and its delay; scroll_events_run_line makes the call. A second entry
// replaces one still waiting.
void scroll_sound_call() {
    const auto* words = reinterpret_cast<const std::uint16_t*>(reg_a2);
    g_scroll_events.delayed_checks = static_cast<std::int16_t>(words[0]);
    arcade_long_set(g_scroll_events.delayed_routine, long_of(words + 1));
    reg_a2 += 6;
}

void scroll_sound_music_stop() { music_stop(); }

void scroll_sound_music_fade() {
    const auto* words = reinterpret_cast<const std::uint16_t*>(reg_a2);
    const std::uint32_t saved_d1 = reg_d1;
    reg_set_w(reg_d1, words[0]);
    music_fade_out();
    reg_d1 = saved_d1;
    reg_a2 += 2;
}

void scenery_reset() {
    std::memset(&g_scenery, 0, sizeof g_scenery);
    const std::size_t stage = g_stage_x4 / 4u;
    g_scenery.setups = stage < SCROLL_STAGES ? setup_tables()[stage].routines : nullptr;
}

// Takes the setup index in reg_d0 and the packed position in reg_d1. The first free object is
// claimed; when none is free, nothing is placed.
void scenery_start() {
    const ScenerySetups* setups = current_setups();
    const std::uint16_t index = reg_w(reg_d0);
    if (setups == nullptr || index >= setups->count) return;
    for (std::size_t i = 0; i < SCENERY_COUNT; ++i) {
        SceneryObject& object = g_scenery.objects[i];
        if (entity_flag_byte(&object) != 0) continue;
        const RegisterImage kept;
        entity_flag_byte_set(&object, 0x80);
        object.y = static_cast<std::int16_t>(reg_d1 >> 16);
        object.x = static_cast<std::int16_t>(reg_d1);
        reg_a6 = reinterpret_cast<std::uint8_t*>(&object);
        reg_set_w(reg_d7, static_cast<std::uint16_t>(SCENERY_COUNT - 1 - i));
        call_routine(setups->routines[index]);
        // Undoes the register changes made for the setup and by it, so the caller sees none.
        kept.restore();
        return;
    }
}

void scenery_run() {
    if (g_simulation_active != 0 && g_ground_no_draw != 0 && g_stage == 2) return;
    for (std::size_t i = 0; i < SCENERY_COUNT; ++i) {
        SceneryObject& object = g_scenery.objects[i];
        if (entity_flag_byte(&object) == 0) continue;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(g_side_scroll_step));
        // The side scroll is applied before the update, so its position test and drawing use the
        // shifted x.
        object.x = static_cast<std::int16_t>(object.x - g_side_scroll_step);
        const Routine routine = enemy_routine_unpack(object.routine);
        if (routine == nullptr) {
            // An object without a routine could never release itself, so its slot is freed here.
            entity_flag_byte_set(&object, 0);
            continue;
        }
        const std::uint32_t saved_d7 = reg_d7;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&object);
        reg_a1 = reinterpret_cast<std::uint8_t*>(reinterpret_cast<void*>(routine));
        reg_set_w(reg_d7, static_cast<std::uint16_t>(SCENERY_COUNT - 1 - i));
        call_routine(routine);
        reg_d7 = saved_d7;
    }
}

void scenery_draw(Routine routine) {
    if (g_ground_no_draw != 0) return;
    const auto& object = *reinterpret_cast<const SceneryObject*>(reg_a6);
    // x goes through an unsigned word so that a negative value, such as -2 (0xFFFE), does not
    // spread its sign bits over y.
    reg_d1 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(object.y)) << 16) | static_cast<std::uint16_t>(object.x);
    reg_d2 = arcade_long_get(object.code);
    reg_set_w(reg_d3, object.sprite_word);
    reg_d4 = object.colour;
    call_routine(routine);
}

// Clearing the flag byte is all it takes to free the slot; the other fields keep their old values
// until the next setup.
void entity_release() { entity_flag_byte_set(reg_a6, 0); }
