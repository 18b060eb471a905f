#pragma once
// A synthetic stage for the ground and scroll-event tests: a map whose cells name their row and
// column, event lists written by the test, scenery setups of the test's own, and a ground task
// record driven frame by frame without a disc (the stage load is done at once).

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

namespace test_support {

inline constexpr std::size_t RIG_MAP_ROWS = 300;
// The cell of map row r, column c.
inline constexpr std::uint32_t rig_cell(std::size_t row, std::size_t column) {
    return (static_cast<std::uint32_t>(row + 1) << 16) | static_cast<std::uint32_t>(column << 1);
}

struct RigStorage {
    StageMapRow map[RIG_MAP_ROWS];
    std::uint16_t plane1[512];
    std::uint16_t plane2[64];
    std::uint16_t palettes[64];
    std::uint16_t sounds[64];
    TaskSlot ground;
};
inline RigStorage& rig_storage() {
    static RigStorage s;
    return s;
}

inline void rig_loader() { g_loaded_stage = g_stage; }

// Scenery setups of the rig: each records its index and stores the rig's update, which counts
// its calls and releases the object once it falls below 0.
inline std::vector<int> g_rig_setups_called;
inline int g_rig_updates;
inline void rig_scenery_update() {
    ++g_rig_updates;
    auto& object = *reinterpret_cast<SceneryObject*>(reg_a6);
    if (object.y < 0) entity_release();
}
template <int N>
void rig_scenery_setup() {
    g_rig_setups_called.push_back(N);
    auto& object = *reinterpret_cast<SceneryObject*>(reg_a6);
    arcade_long_set(object.routine, pc_arcade_address_encode(reinterpret_cast<const void*>(&rig_scenery_update)));
}
inline constexpr Routine rig_setups[3] = {rig_scenery_setup<0>, rig_scenery_setup<1>, rig_scenery_setup<2>};

class GroundRig {
public:
    // Event words of a list: line, skipped word, routine code, arguments.
    static constexpr std::uint16_t PALETTES = 0, MAP_LOOP = 4, SPEED = 8, LINE_HOLD = 12, SCENERY = 16, SOUNDS = 20,
                                   FLAGS = 24;

    GroundRig() {
        pc_arcade_address_init();
        RigStorage& s = rig_storage();
        for (std::size_t r = 0; r < RIG_MAP_ROWS; ++r)
            for (std::size_t c = 0; c < 9; ++c) s.map[r].cells[c] = rig_cell(r, c);
        plane1({});
        plane2({});
        stage_.maps.fill(StageMap{s.map, RIG_MAP_ROWS});
        stage_.boss_lines.fill(200);
        ground_stage_override(&stage_);
        ground_stage_loader_override(rig_loader);
        for (std::size_t i = 0; i < SCROLL_STAGES; ++i) {
            scroll_.lists[i] = StageScrollEvents{s.plane1, s.plane2};
            scroll_.setups[i] = ScenerySetups{rig_setups, 3};
        }
        scroll_events_override(&scroll_);
        g_rig_setups_called.clear();
        g_rig_updates = 0;
        players_clear();
        game_stage_signals_clear();
        g_stage = g_stage_x2 = g_stage_x4 = 0;
        g_loop = 0;
        g_game_mode = 0;
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_enemies_stopped = 0;
        g_scroll_line_step = 0;
        std::memset(g_bg_layer, 0, sizeof g_bg_layer);
        frame_counters_reset();
    }
    ~GroundRig() {
        ground_stage_override(nullptr);
        ground_stage_loader_override(nullptr);
        scroll_events_override(nullptr);
    }
    GroundRig(const GroundRig&) = delete;
    GroundRig& operator=(const GroundRig&) = delete;

    // Plane lists: the four link words (palette list, sound list) and the events; the end mark is
    // added.
    void plane1(std::initializer_list<std::uint16_t> events, bool with_lists = false) {
        write_list(rig_storage().plane1, events, with_lists);
    }
    void plane2(std::initializer_list<std::uint16_t> events) { write_list(rig_storage().plane2, events, false); }
    // Palette list entries (palette link, slot), ended.
    void palette_list(std::initializer_list<std::pair<const void*, std::uint16_t>> entries) {
        std::uint16_t* p = rig_storage().palettes;
        for (const auto& [palette, slot] : entries) {
            const std::uint32_t link = pc_arcade_address_encode(palette);
            *p++ = static_cast<std::uint16_t>(link >> 16);
            *p++ = static_cast<std::uint16_t>(link);
            *p++ = slot;
        }
        *p++ = 0xFFFF;
        *p++ = 0xFFFF;
    }
    // Sound list words, ended.
    void sound_list(std::initializer_list<std::uint16_t> words) {
        std::uint16_t* p = rig_storage().sounds;
        for (const std::uint16_t w : words) *p++ = w;
        *p = 0xFFFF;
    }
    GroundStageOverride& stage() { return stage_; }

    // Starts the ground task at `line`, lets the stage load and runs until the task is running.
    void start(std::uint16_t line = 0) {
        restart(line);
        frame();                   // start
        frame();                   // load done
        g_game_frame_ran = 1;
        frame();                   // rows filled
        frame();                   // running (or fast-forwarded)
    }
    // A fresh ground task at `line`, not yet run.
    void restart(std::uint16_t line = 0) {
        TaskSlot& task = rig_storage().ground;
        task = TaskSlot{};
        task.type = TASK_TYPE_BUSY | 1;
        arcade_word_write(&task, GROUND_START_LINE, line);
    }
    // One ground task frame.
    void frame() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(&rig_storage().ground);
        ground_task();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    std::uint8_t* task() { return reinterpret_cast<std::uint8_t*>(&rig_storage().ground); }
    std::uint16_t word(std::size_t offset) { return arcade_word_read(task(), offset); }
    std::uint16_t ring_row() { return word(GROUND_RING_ROW); }
    // The bg cell of ring row `ring`, column c.
    static std::uint32_t ring_cell(std::size_t ring, std::size_t column) { return g_bg_layer[column * 64 + ring]; }

private:
    void write_list(std::uint16_t* list, std::initializer_list<std::uint16_t> events, bool with_lists) {
        std::uint32_t palettes = 0, sounds = 0;
        if (with_lists) {
            palettes = pc_arcade_address_encode(rig_storage().palettes);
            sounds = pc_arcade_address_encode(rig_storage().sounds);
        }
        list[0] = static_cast<std::uint16_t>(palettes >> 16);
        list[1] = static_cast<std::uint16_t>(palettes);
        list[2] = static_cast<std::uint16_t>(sounds >> 16);
        list[3] = static_cast<std::uint16_t>(sounds);
        std::uint16_t* p = list + 4;
        for (const std::uint16_t w : events) *p++ = w;
        *p = 0xFFFF;
    }

    GroundStageOverride stage_{};
    ScrollStageOverride scroll_{};
};

}  // namespace test_support
