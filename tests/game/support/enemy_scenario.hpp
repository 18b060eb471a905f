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
//
// The bench (for bosses and every other kind): objects() steps the whole objects task instead
// of the enemy part alone (wrecks, pickups, explosions, bullets, collisions: everything a frame
// of play runs there); record() fills `bullets`, `scores`, `explosions`, `requests` and
// `boss_frames` by itself (bullets, explosions and requests as they stand right after the enemy
// pass, so a bullet's origin is where it was fired; the pending score of each side after each
// frame, taken off as the score task would); stage(), loop(), game_mode(), rank(), rng() and
// set() give the game state a kind reads; player1_out() and player2_out() take a side out of
// play; digest() hashes the gameplay snapshot and save() / restore() carry it over, so a run
// repeated, or saved and restored midway, can be compared. Damage of a frame lowers the hit-point
// word, which is a boss part's damage accumulator, and sets the hit bit of the side (0x10
// player 1, 0x08 player 2) in the flag byte, as a collision pass leaves them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/objects_task.hpp"
#include "game/play/pickups.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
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
// A spawn request left queued by the enemy pass: kind, control and request flags, path link,
// the first four state words, the start position, the frame.
struct ScenarioRequest {
    std::uint8_t kind, control;
    std::uint16_t flags;
    std::uint32_t path;
    std::array<std::uint16_t, 4> state;
    std::uint16_t start_y, start_x;
    int frame;
};
// The boss slot framework after a frame: g_boss_present, the slot words (0 free, else 0x8000 |
// started 0x100 | paused 0x200 | routine index), the current movement (-1 none), whether the
// slots have ended.
struct ScenarioBossFrame {
    std::uint16_t present;
    std::array<std::uint16_t, BOSS_PHASE_SLOTS> phases;
    std::int16_t movement;
    std::array<std::uint16_t, BOSS_ATTACK_SLOTS> attacks;
    std::array<std::uint16_t, BOSS_ANIMATION_SLOTS> animations;
    bool ended;
    int frame;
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
        // Kinds that start fades and never release them (or were cut off before they could)
        // would leave a later scenario without a free fade slot.
        fades_reset();
        // A boss fight cut off during the Ivory Crown burst would leave its shake running.
        slowdown_init();
#if !EMBER_EDITION
        shake_frame = 0;
        g_boss_shake_x = g_boss_shake_y = 0;
#endif
        sounds_.install();
        current() = this;
    }
    ~EnemyScenario() {
        SoundCommandRecorder::uninstall();
        // Entities of the scenario's own kinds hold routines no stored state may name: none is
        // left to a later test's snapshot.
        enemies_reset();
        bullets_clear();
        enemy_stage_tables_override(nullptr);
        for (const std::uint8_t kind : overridden_) enemy_kind_override(kind, nullptr);
        if (objects_) objects_task_override(nullptr, nullptr);
        if (current() == this) current() = nullptr;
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
    // The same for entity `entity` of the enemy in slot `slot` (a boss's sub-object, say); nothing
    // when that slot is free by then.
    EnemyScenario& damage_slot(int frame, std::size_t slot, std::size_t entity, std::int16_t amount, int side = 0) {
        damages_.push_back({frame, entity, amount, side, static_cast<int>(slot)});
        return *this;
    }
    void add_probe(std::function<void(EnemyScenario&, int frame)> probe) { probes_.push_back(std::move(probe)); }
    // A probe run right after the enemy pass, before the rest of the objects task.
    void add_pass_probe(std::function<void(EnemyScenario&, int frame)> probe) { pass_probes_.push_back(std::move(probe)); }

    // The bench's settings.
    EnemyScenario& stage(std::uint16_t index) {
        g_stage = index;
        g_stage_x2 = static_cast<std::uint16_t>(2 * index);
        g_stage_x4 = static_cast<std::uint16_t>(4 * index);
        return *this;
    }
    EnemyScenario& loop(std::uint16_t value) { return set(g_loop, value); }
    EnemyScenario& game_mode(std::uint8_t mode) { return set(g_game_mode, mode); }
    // The rank and its sixteenths, as the rank update leaves them.
    EnemyScenario& rank(std::uint16_t value) {
        g_rank = value;
        const int h = value >> 1, q = value >> 2, e = value >> 3, x = value >> 4;
        const int sums[15] = {x,         q - e,         q - e + x,     q,     q + x,     q + e,     q + e + x, h,
                              h + x,     h + q - e,     h + q - e + x, h + q, h + q + x, h + q + e, h + q + e + x};
        std::uint16_t* const fractions[15] = {&g_rank_1_16,  &g_rank_2_16,  &g_rank_3_16,  &g_rank_4_16,
                                              &g_rank_5_16,  &g_rank_6_16,  &g_rank_7_16,  &g_rank_8_16,
                                              &g_rank_9_16,  &g_rank_10_16, &g_rank_11_16, &g_rank_12_16,
                                              &g_rank_13_16, &g_rank_14_16, &g_rank_15_16};
        for (int i = 0; i < 15; ++i) *fractions[i] = static_cast<std::uint8_t>(sums[i]);
        return *this;
    }
    EnemyScenario& rng(std::uint16_t cursor) { return set(rng_cursor, cursor); }
    // Any other word or flag of the game state.
    template <typename T, typename V>
    EnemyScenario& set(T& global, V value) {
        global = static_cast<T>(value);
        return *this;
    }
    EnemyScenario& player1_out() { return out(g_player1); }
    EnemyScenario& player2_out() { return out(g_player2); }
    // Steps the whole objects task (with its collision pass) from now on.
    // Makes the boot's link stores once per program (the bullet types, pickups and effects follow
    // them), empties the object pools as the task's first call does, and clears the bomb, the
    // bullet blocks and the boss presence.
    EnemyScenario& objects() {
        if (!objects_) {
            static bool stored = false;
            if (!stored) {
                pointer_tables_init();
                if (arcade_long_get(bullet_type_records[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
                startup_pointers_store_a();
                startup_pointers_store_b();
                stored = true;
            }
            TaskSlot task{};
            std::uint8_t* const a5 = reg_a5;
            reg_a5 = reinterpret_cast<std::uint8_t*>(&task);
            objects_task_begin();
            reg_a5 = a5;
            pickups_clear();
            g_bomb_entities[0] = 0;
            g_bullets_blocked = 0;
            g_no_enemy_bullets = 0;
            g_boss_present = 0;
            g_bullet_cancel = 0;
            g_bullet_cancel_kind = 0;
            for (std::size_t i = 0; i < OBJECTS_FRAME_STEP_COUNT; ++i) steps_[i] = objects_frame_steps[i];
            for (Routine& r : steps_)
                if (r == enemies_frame) r = enemies_frame_recorded;
            objects_task_override(steps_.data(), nullptr);
            objects_ = true;
        }
        return *this;
    }
    // Fills bullets, scores, explosions, requests and boss_frames from now on.
    EnemyScenario& record() {
        recording_ = true;
        mark_live();
        return *this;
    }
    // Empties the bullet pool between frames (a bench that fires more than the pool holds); the
    // next frame's new bullets are still recorded.
    void bullets_empty() {
        bullets_clear();
        mark_live();
    }

    // The gameplay snapshot: its bytes, their hash, and putting them back (false when refused).
    static std::vector<std::uint8_t> save() {
        std::vector<std::uint8_t> bytes(pc_snapshot_fixed_size());
        if (!pc_snapshot_fixed_capture(bytes.data(), bytes.size())) bytes.clear();
        return bytes;
    }
    static bool restore(const std::vector<std::uint8_t>& bytes) {
        return pc_snapshot_fixed_check(bytes.data(), bytes.size()) && pc_snapshot_fixed_apply(bytes.data(), bytes.size());
    }
    // A point of the run to come back to: the snapshot and the bench's own count of frames and
    // records, so the damage given for later frames comes again and the records run on.
    struct Mark {
        std::vector<std::uint8_t> snapshot;
        int frame, slot, removal_frame;
        std::size_t records[7];
        std::array<bool, BULLET_POOL_SIZE> bullets;
        std::array<bool, EXPLOSION_COUNT> explosions;
        std::array<std::uint16_t, 16> signals;
    };
    Mark mark() const {
        return {save(), frame_, slot_, removal_frame_,
                {positions_.size(), sounds_by_frame_.size(), signals_.size(), bullets.size(), scores.size(),
                 explosions.size(), requests.size()},
                bullet_live_, explosion_live_, signal_values_};
    }
    // false (nothing changed) when the snapshot is refused.
    bool back_to(const Mark& m) {
        if (!restore(m.snapshot)) return false;
        frame_ = m.frame;
        slot_ = m.slot;
        removal_frame_ = m.removal_frame;
        positions_.resize(m.records[0]);
        sounds_by_frame_.resize(m.records[1]);
        signals_.resize(m.records[2]);
        bullets.resize(m.records[3]);
        scores.resize(m.records[4]);
        explosions.resize(m.records[5]);
        requests.resize(m.records[6]);
        boss_frames.resize(static_cast<std::size_t>(std::count_if(boss_frames.begin(), boss_frames.end(),
                                                                  [&](const auto& b) { return b.frame <= frame_; })));
        bullet_live_ = m.bullets;
        explosion_live_ = m.explosions;
        signal_values_ = m.signals;
        return true;
    }
    static std::uint64_t digest() {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (const std::uint8_t b : save()) h = (h ^ b) * 0x100000001B3ull;
        return h;
    }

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
    std::vector<ScenarioRequest> requests;
    std::vector<ScenarioBossFrame> boss_frames;
    EnemySlot* slot() { return slot_ < 0 ? nullptr : &g_enemy_slots[slot_]; }
    // Entity `index` of the live enemy in slot `slot`, or nullptr.
    static EnemyEntity* slot_entity(std::size_t slot, std::size_t index = 0) {
        if (slot >= ENEMY_SLOT_COUNT || g_enemy_slots[slot].in_use == 0) return nullptr;
        auto* first = static_cast<EnemyEntity*>(pc_arcade_address_decode(arcade_long_get(g_enemy_slots[slot].first_entity)));
        return first == nullptr ? nullptr : first + index;
    }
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
        int slot = -1;  // -1: the followed enemy
    };

    // A ship in play as a launch leaves it: power style 2 and its level links on the first rows of
    // the level tables (a saved state with a ship in play and no links is one the quick load
    // refuses).
    EnemyScenario& player(std::uint16_t* record, std::uint16_t y, std::uint16_t x) {
        record[0] = PLAYER_IN_PLAY;
        record[1] = y;
        record[2] = x;
        arcade_word_write(record, pr::power_style, 2);
        const bool p1 = record == g_player1;
        arcade_long_set(p1 ? g_p1_weapon_level_data : g_p2_weapon_level_data,
                        pc_arcade_address_encode(player_shot_levels[0]));
        arcade_long_set(p1 ? g_p1_option_level_data : g_p2_option_level_data,
                        pc_arcade_address_encode(player_laser_levels[0]));
        return *this;
    }

    void step() {
        ++frame_;
        for (const Damage& d : damages_) {
            if (d.frame != frame_) continue;
            EnemyEntity* e = d.slot < 0 ? entity(d.entity) : slot_entity(static_cast<std::size_t>(d.slot), d.entity);
            if (e == nullptr) continue;
            e->hp = static_cast<std::int16_t>(e->hp - d.amount);
            e->flags = static_cast<std::uint16_t>(e->flags | (d.side == 0 ? 0x1000 : 0x0800));
        }
        frame_counters_advance();
        if (objects_ || recording_) g_damage_blink_counter = g_game_frame & 0x0E;  // as the game task leaves it
        if (objects_) {
            sprite_lists_reset();
            TaskSlot task{};
            std::uint8_t* const a5 = reg_a5;
            reg_a5 = reinterpret_cast<std::uint8_t*>(&task);
            arcade_byte_write(reg_a5, 3, 1);  // the phase byte: past the task's first call
            objects_task();
            reg_a5 = a5;
        } else {
            enemies_frame_recorded();
            enemy_anims_update();
        }
        if (recording_) record_frame();
        follow_slot();
        EnemyEntity* e = removal_frame_ == 0 ? entity() : nullptr;
        positions_.push_back(e == nullptr ? ScenarioPosition{0, 0} : ScenarioPosition{e->y, e->x});
        sounds_by_frame_.push_back(sounds_.take());
        record_signals();
        for (auto& probe : probes_) probe(*this, frame_);
    }

    static EnemyScenario*& current() {
        static EnemyScenario* running = nullptr;
        return running;
    }
    // The enemy pass, and what it fired and queued.
    static void enemies_frame_recorded() {
        enemies_frame();
        EnemyScenario* const s = current();
        if (s == nullptr) return;
        if (s->recording_) s->record_enemy_pass();
        for (auto& probe : s->pass_probes_) probe(*s, s->frame_);
    }
    EnemyScenario& out(std::uint16_t* record) {
        record[0] = 0;
        return *this;
    }
    void mark_live() {
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) bullet_live_[i] = g_bullets.bullets[i].flags != 0;
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) explosion_live_[i] = g_explosions[i].kind != 0;
    }
    void record_enemy_pass() {
        const int f = frame_;
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
            const EnemyBullet& b = g_bullets.bullets[i];
            if (b.flags != 0 && !bullet_live_[i])
                bullets.push_back({static_cast<std::uint16_t>(b.flags & BULLET_TYPE_MASK), b.speed, b.direction,
                                   static_cast<std::uint32_t>((b.y << 16) | b.x), f});
        }
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& e = g_explosions[i];
            if (e.kind != 0 && !explosion_live_[i])
                explosions.push_back({static_cast<std::uint16_t>(e.kind & 0xFF),
                                      static_cast<std::uint32_t>((static_cast<std::uint16_t>(e.y) << 16) |
                                                                 static_cast<std::uint16_t>(e.x)),
                                      f});
        }
        mark_live();
        for (std::size_t at = 0; at < g_spawn_request_end; at += sizeof(SpawnRequest)) {
            const SpawnRequest& r = g_spawn_requests[at / sizeof(SpawnRequest)];
            ScenarioRequest q{arcade_byte_read(&r, REQUEST_KIND), arcade_byte_read(&r, REQUEST_CONTROL), r.flags,
                              arcade_long_read(&r, 18), {}, arcade_word_read(&r, 72), arcade_word_read(&r, 74), f};
            for (std::size_t w = 0; w < q.state.size(); ++w) q.state[w] = arcade_word_read(&r, 22 + 2 * w);
            requests.push_back(q);
        }
    }
    void record_frame() {
        if (g_p1_score_pending != 0) scores.push_back({0x10, g_p1_score_pending, frame_});
        if (g_p2_score_pending != 0) scores.push_back({0x08, g_p2_score_pending, frame_});
        g_p1_score_pending = g_p2_score_pending = 0;
        ScenarioBossFrame b{g_boss_present, {}, D_00295E50.current, {}, {}, boss_phase_storage.ended != 0, frame_};
        for (std::size_t i = 0; i < BOSS_PHASE_SLOTS; ++i) b.phases[i] = boss_phase_storage.slots[i].word;
        for (std::size_t i = 0; i < BOSS_ATTACK_SLOTS; ++i) b.attacks[i] = D_002960B0[i].word;
        for (std::size_t i = 0; i < BOSS_ANIMATION_SLOTS; ++i) b.animations[i] = boss_animation_storage.slots[i].word;
        boss_frames.push_back(b);
        mark_live();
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
    std::vector<std::function<void(EnemyScenario&, int)>> probes_, pass_probes_;
    std::vector<ScenarioPosition> positions_;
    std::vector<std::vector<SoundCommand>> sounds_by_frame_;
    std::vector<ScenarioSignal> signals_;
    std::array<std::uint16_t, 16> signal_values_{};
    std::size_t path_used_ = 0, path_count_ = 0, placement_count_ = 0;
    int frame_ = 0;
    int slot_ = -1;
    int removal_frame_ = 0;
    bool objects_ = false, recording_ = false;
    std::array<Routine, OBJECTS_FRAME_STEP_COUNT> steps_{};
    std::array<bool, BULLET_POOL_SIZE> bullet_live_{};
    std::array<bool, EXPLOSION_COUNT> explosion_live_{};
};

}  // namespace test_support
