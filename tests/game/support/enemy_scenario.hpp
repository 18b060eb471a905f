#pragma once
// The scenario harness of the enemy kinds: one enemy spawned through a synthetic placement or a
// spawn request with a synthetic path, the players fixed in place, damage injected on given
// frames, N frames stepped, and what the enemy did recorded frame by frame, so that a scenario
// test is a short table.
//
//   EnemyScenario s;
//   const auto path = s.path({0x7E, 0x00, 0x24, 0x00, 0x20, 0x10, 0x00, 0x00});  // header, motion
//   s.player1(0x1000, 0x1C00).place(61, path).damage(30, 0, 100).run(120);
//   EXPECT_EQ(s.removal_frame(), 31);
//
// A frame is the enemy part of the objects task: the frame counters advance, then enemies_frame
// and enemy_anims_update. Frame numbers count from 1. Damage of frame f is applied before frame
// f runs, as the collision pass of frame f - 1 would have left it (hit points down, credit bits
// in the flag word).
//
// What is recorded: the first entity's position after every frame, the frame the enemy's slot
// was freed, the sound commands of each frame, the changes of the sixteen enemy signal words,
// and whatever the probes add. A probe runs after every frame; the owners of the bullets,
// scores and explosions add probes that append to `bullets`, `scores` and `explosions` (see
// add_probe), so every kind's scenario reads the same records.
//
// Synthetic data lives in static storage of the test program: the engine keeps packed links to
// it, which must point into the program image.

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace test_support {

// A bullet fired: type, speed adjustment, direction, origin (CoordPair) and the frame.
struct ScenarioBullet {
    std::uint16_t type;
    std::uint16_t speed;
    std::uint16_t direction;
    std::uint32_t origin;
    int frame;
};
// A pending score added: the side's credit bit, the packed BCD value, the frame.
struct ScenarioScore {
    std::uint16_t credit;
    std::uint32_t value;
    int frame;
};
// An explosion started: kind, position (CoordPair), frame.
struct ScenarioExplosion {
    std::uint16_t kind;
    std::uint32_t position;
    int frame;
};
// A signal word that changed after a frame.
struct ScenarioSignal {
    const char* name;
    std::uint16_t value;
    int frame;
};
// The first entity after a frame.
struct ScenarioPosition {
    std::int16_t y, x;
};

class EnemyScenario {
public:
    static constexpr std::size_t PATH_BYTES = 4096, PATHS = 64, PLACEMENTS = 32;

    EnemyScenario() {
        pc_arcade_address_init();
        storage() = Storage{};
        std::memcpy(storage().placements, &SPAWN_LIST_END, sizeof SPAWN_LIST_END);
        for (StageEnemyTables& row : storage().rows)
            row = StageEnemyTables{storage().placements, storage().offsets, storage().paths, PATHS, PATH_BYTES};
        enemy_stage_tables_override(storage().rows);
        players_clear();
        game_stage_signals_clear();
        g_stage = 0;
        g_stage_x2 = 0;
        g_stage_x4 = 0;
        g_loop = 0;
        g_game_mode = 0;
        g_enemies_stopped = 0;
        g_scroll_line = 0;
        g_scroll_line_step = 0;
        g_ground_state = GroundState{};
        frame_counters_reset();
        enemy_anims_clear();
        enemies_reset();
        sounds_.install();
    }
    ~EnemyScenario() {
        SoundCommandRecorder::uninstall();
        enemy_stage_tables_override(nullptr);
        for (const std::uint8_t kind : overridden_) enemy_kind_override(kind, nullptr);
    }
    EnemyScenario(const EnemyScenario&) = delete;
    EnemyScenario& operator=(const EnemyScenario&) = delete;

    // A path's bytes; returns its index for place() and request().
    std::uint16_t path(std::initializer_list<std::uint8_t> bytes) {
        Storage& s = storage();
        const auto index = static_cast<std::uint16_t>(path_count_++);
        s.offsets[index] = static_cast<std::uint16_t>(path_used_);
        for (const std::uint8_t b : bytes) s.paths[path_used_++] = b;
        return index;
    }
    // Runs the kind number with routines of the test's own.
    EnemyScenario& kind(std::uint8_t number, const EnemyKindRoutines& routines) {
        kinds_.push_back(routines);
        enemy_kind_override(number, &kinds_.back());
        overridden_.push_back(number);
        return *this;
    }
    // A placement at the scroll line `line` (the scenario starts there).
    EnemyScenario& place(std::uint8_t kind, std::uint16_t path_index, std::uint8_t spawn_flags = 0,
                         std::uint16_t column = 4, std::int16_t line = 1) {
        Storage& s = storage();
        s.placements[placement_count_++] =
            SpawnListEntry{line, column, static_cast<std::uint16_t>((kind << 8) | spawn_flags), path_index};
        std::memcpy(&s.placements[placement_count_], &SPAWN_LIST_END, sizeof SPAWN_LIST_END);
        enemies_reset();
        g_scroll_line = static_cast<std::uint16_t>(line);
        return *this;
    }
    // A spawn request with the path (or none) and the request flags.
    EnemyScenario& request(std::uint8_t kind, int path_index, std::uint16_t flags = 0, std::uint8_t control = 0) {
        reg_set_w(reg_d0, static_cast<std::uint16_t>((control << 8) | kind));
        reg_set_w(reg_d1, flags);
        enemy_request_start_flags();
        const std::uint32_t link =
            path_index < 0 ? 0 : pc_arcade_address_encode(storage().paths + storage().offsets[path_index]);
        arcade_long_write(reg_a0, 18, link);
        return *this;
    }
    EnemyScenario& player1(std::uint16_t y, std::uint16_t x) { return player(g_player1, y, x); }
    EnemyScenario& player2(std::uint16_t y, std::uint16_t x) { return player(g_player2, y, x); }
    // Before frame `frame`: entity `entity` of the tracked enemy loses `amount` hit points to
    // side 0 (player 1) or 1 (player 2).
    EnemyScenario& damage(int frame, std::size_t entity, std::int16_t amount, int side = 0) {
        damages_.push_back({frame, entity, amount, side});
        return *this;
    }
    void add_probe(std::function<void(EnemyScenario&, int frame)> probe) { probes_.push_back(std::move(probe)); }

    // Steps `frames` frames.
    EnemyScenario& run(int frames) {
        for (int i = 0; i < frames; ++i) step();
        return *this;
    }

    // The results.
    int frame() const { return frame_; }
    // The slot of the enemy being followed (the first one started); -1 before one has started.
    int slot_index() const { return slot_; }
    // The frame after which the followed enemy's slot was free; 0 while it lives.
    int removal_frame() const { return removal_frame_; }
    const std::vector<ScenarioPosition>& positions() const { return positions_; }
    const std::vector<std::vector<SoundCommand>>& sounds() const { return sounds_by_frame_; }
    const std::vector<ScenarioSignal>& signals() const { return signals_; }
    std::vector<ScenarioBullet> bullets;
    std::vector<ScenarioScore> scores;
    std::vector<ScenarioExplosion> explosions;
    EnemySlot* slot() { return slot_ < 0 ? nullptr : &g_enemy_slots[slot_]; }
    EnemyEntity* entity(std::size_t index = 0) {
        EnemySlot* s = slot();
        if (s == nullptr) return nullptr;
        auto* first = static_cast<EnemyEntity*>(pc_arcade_address_decode(arcade_long_get(s->first_entity)));
        return first == nullptr ? nullptr : first + index;
    }

private:
    struct Storage {
        SpawnListEntry placements[PLACEMENTS + 1];
        std::uint16_t offsets[PATHS];
        std::uint8_t paths[PATH_BYTES];
        StageEnemyTables rows[2 * STAGE_COUNT];
    };
    static Storage& storage() {
        static Storage s;
        return s;
    }
    struct Damage {
        int frame;
        std::size_t entity;
        std::int16_t amount;
        int side;
    };

    EnemyScenario& player(std::uint16_t* record, std::uint16_t y, std::uint16_t x) {
        record[0] = PLAYER_IN_PLAY;
        record[1] = y;
        record[2] = x;
        return *this;
    }

    void step() {
        ++frame_;
        for (const Damage& d : damages_) {
            if (d.frame != frame_) continue;
            EnemyEntity* e = entity(d.entity);
            if (e == nullptr) continue;
            e->hp = static_cast<std::int16_t>(e->hp - d.amount);
            e->flags = static_cast<std::uint16_t>(e->flags | (d.side == 0 ? 0x1000 : 0x0800));
        }
        frame_counters_advance();
        enemies_frame();
        enemy_anims_update();
        follow_slot();
        EnemyEntity* e = removal_frame_ == 0 ? entity() : nullptr;
        positions_.push_back(e == nullptr ? ScenarioPosition{0, 0} : ScenarioPosition{e->y, e->x});
        sounds_by_frame_.push_back(sounds_.take());
        record_signals();
        for (auto& probe : probes_) probe(*this, frame_);
    }

    void follow_slot() {
        if (slot_ < 0) {
            for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
                if (g_enemy_slots[i].in_use != 0) {
                    slot_ = static_cast<int>(i);
                    return;
                }
            }
            // Started and removed within one frame: the claim left the kind in the slot.
            for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
                if (arcade_long_get(g_enemy_slots[i].routine) != 0 || arcade_long_get(g_enemy_slots[i].first_entity) != 0) {
                    slot_ = static_cast<int>(i);
                    removal_frame_ = frame_;
                    return;
                }
            }
            return;
        }
        if (removal_frame_ == 0 && g_enemy_slots[slot_].in_use == 0) removal_frame_ = frame_;
    }

    void record_signals() {
        const std::array<std::pair<const char*, std::uint16_t*>, 16> words{{
            {"g_enemy_signal_0", &g_enemy_signal_0}, {"g_enemy_signal_1", &g_enemy_signal_1},
            {"g_enemy_signal_2", &g_enemy_signal_2}, {"g_enemy_signal_3", &g_enemy_signal_3},
            {"g_enemy_signal_4", &g_enemy_signal_4}, {"g_enemy_signal_5", &g_enemy_signal_5},
            {"g_enemy_signal_6", &g_enemy_signal_6}, {"g_enemy_signal_7", &g_enemy_signal_7},
            {"g_enemy_signal_8", &g_enemy_signal_8}, {"g_enemy_signal_9", &g_enemy_signal_9},
            {"g_enemy_signal_a", &g_enemy_signal_a}, {"g_enemy_signal_b", &g_enemy_signal_b},
            {"g_enemy_signal_c", &g_enemy_signal_c}, {"g_enemy_signal_d", &g_enemy_signal_d},
            {"g_enemy_signal_e", &g_enemy_signal_e}, {"g_enemy_signal_f", &g_enemy_signal_f},
        }};
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (*words[i].second == signal_values_[i]) continue;
            signal_values_[i] = *words[i].second;
            signals_.push_back({words[i].first, signal_values_[i], frame_});
        }
    }

    SoundCommandRecorder sounds_;
    std::deque<EnemyKindRoutines> kinds_;
    std::vector<std::uint8_t> overridden_;
    std::vector<Damage> damages_;
    std::vector<std::function<void(EnemyScenario&, int)>> probes_;
    std::vector<ScenarioPosition> positions_;
    std::vector<std::vector<SoundCommand>> sounds_by_frame_;
    std::vector<ScenarioSignal> signals_;
    std::array<std::uint16_t, 16> signal_values_{};
    std::size_t path_used_ = 0, path_count_ = 0, placement_count_ = 0;
    int frame_ = 0;
    int slot_ = -1;
    int removal_frame_ = 0;
};

}  // namespace test_support
