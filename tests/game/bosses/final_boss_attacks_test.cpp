// The final boss's second- and third-form attacks, each started alone on a boss in its fight (its
// modes stopped, so no other attack fires): shot counts, types, relative speeds and directions,
// timing, the blocked-bullets rules, the stinger's near-player rule, the waves without a player,
// the rings' signal and the rage's holds. Every bullet fired is recorded and the pool emptied at
// once, so no shot is lost to a full pool.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/rank.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_rules.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace final_boss_attacks_test_cases {

using test_support::EnemyScenario;
using test_support::ShotRow;

// Every bullet type's record adds 20 to the speed word (the Ivory Crown types 36 to 38 are fired
// with the record of type 27).
constexpr int SPEED_ADD = 20;

struct AttackBench : final_boss_test::FinalBossBench {
    int started = 0;  // the frame whose objects pass ran the attack's start
    std::optional<test_support::AttackRecording> rec;  // the attack's bullets as rows
    explicit AttackBench(bool ivory = false, std::uint16_t loop = 1) : FinalBossBench(loop, 0, ivory, false) {
        s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
        for (int i = 0; i < 800 && !mode_running(6); ++i) s.run(1);
    }

    // The boss's modes and attacks stopped and attack `index` started alone; its start runs in
    // the next frame.
    void start(std::uint8_t index) {
        ASSERT_NE(s.slot(), nullptr) << "the boss is in its fight";
        boss_phase_stop_all();
        boss_attack_stop_all();
        if (rec) rec->finish();
        s.bullets.clear();
        test_support::AttackPlan plan;
        plan.attack = index;
        plan.speed_add = [](std::uint16_t) { return SPEED_ADD; };
        rec.emplace(s, plan);
        started = s.frame() + 1;
    }
    // The rows from the next frame on, counted from the frame after this one (an attack the boss
    // started on this frame itself).
    void watch() {
        if (rec) rec->finish();
        s.bullets.clear();
        test_support::AttackPlan plan;
        plan.start = [] { return nullptr; };
        plan.first = 1;
        plan.speed_add = [](std::uint16_t) { return SPEED_ADD; };
        rec.emplace(s, plan);
        started = s.frame();
    }
    // The bullets recorded so far taken off: the rows from the next frame on.
    void clear_shots() {
        s.bullets.clear();
        if (rec) rec->clear_shots();
    }
    std::uint16_t escalation(std::size_t entity, std::size_t offset) {
        return arcade_byte_read(s.entity(entity), offset);
    }
    // Runs until the attack ends (at most `limit` frames); the frames run.
    int run_out(std::uint8_t index, int limit) {
        for (int i = 1; i <= limit; ++i) {
            s.run(1);
            if (!attack_running(index)) return i;
        }
        return 0;
    }
    // The attack's bullets as rows (frames counted from its start frame).
    const std::vector<ShotRow>& rows() const { return rec->run().shots; }
    // The rows grouped by frame.
    std::map<int, std::vector<ShotRow>> steps() const {
        std::map<int, std::vector<ShotRow>> by;
        for (const ShotRow& r : rows()) by[r.frame].push_back(r);
        return by;
    }
};

std::uint8_t dir(const ShotRow& b) { return static_cast<std::uint8_t>(b.direction); }
std::vector<int> step_frames(const std::map<int, std::vector<ShotRow>>& by) {
    std::vector<int> f;
    for (const auto& [frame, shots] : by) f.push_back(frame);
    return f;
}

// ---- Form 1: aimed arm guns, mouth and fixed arm guns, first-loop (loop 0) and second-loop sets ----

bool guns_held(AttackBench& b) {
    for (std::size_t gun = 1; gun <= 6; ++gun)
        if (arcade_word_read(b.s.entity(gun), 30) == 0) return false;
    return true;
}

TEST(FinalBossAttacks, TheAimedArmGunsFireVolleysThenABigFanEachCycle) {
    struct Case {
        std::uint16_t loop;
        std::size_t volley, fan;  // bullets of a gun volley and of the big fan
        int volleys, cycles, apart;
    };
    // The second loop's guns 2 and 5 fire pairs; its fans have nine shots.
    for (const Case& c : {Case{0, 10, 6 * 7, 3, 7, 5}, Case{1, 12, 6 * 9, 4, 5, 6}}) {
        AttackBench b(false, c.loop);
        b.start(0);
        bool held = false;
        b.s.add_probe([&](EnemyScenario&, int) { held = held || guns_held(b); });
        ASSERT_GT(b.run_out(0, 3000), 0) << c.loop;
        const auto by = b.steps();
        const auto frames = step_frames(by);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.volleys * c.cycles)) << c.loop;
        EXPECT_EQ(frames[0], 33) << "the delay of 32";
        for (int cycle = 0; cycle < c.cycles; ++cycle) {
            for (int v = 0; v < c.volleys; ++v) {
                const std::size_t i = static_cast<std::size_t>(cycle * c.volleys + v);
                const auto& shots = by.at(frames[i]);
                const bool last = v == c.volleys - 1;
                ASSERT_EQ(shots.size(), c.volley + (last ? c.fan : 0)) << c.loop << " volley " << i;
                for (std::size_t k = 0; k < c.volley; ++k) EXPECT_EQ(shots[k].type, 7);
                if (v > 0) {
                    EXPECT_EQ(frames[i] - frames[i - 1], c.apart) << c.loop;
                } else if (cycle > 0) {
                    EXPECT_EQ(frames[i] - frames[i - 1], 65) << "the pause of 64";
                }
            }
        }
        // The fan's rows are 8 steps apart within a fan.
        const auto& fan_frame = by.at(frames[static_cast<std::size_t>(c.volleys - 1)]);
        EXPECT_EQ(static_cast<std::uint8_t>(dir(fan_frame[c.volley + 1]) - dir(fan_frame[c.volley])), 8);
        // The gun speed rises by one each cycle.
        EXPECT_EQ(by.at(frames[static_cast<std::size_t>(c.volleys)])[0].speed - by.at(frames[0])[0].speed, 1);
        EXPECT_TRUE(held) << "the guns are held while they fire";
        EXPECT_FALSE(guns_held(b)) << "and let go after the fan";
    }
}

// The fields each aimed-arm-gun attack raises, checked against their caps: from zero, and after
// five attacks (extra cycles capped at 6, the pause cut at 32, the volley cut at 1 or 2).
TEST(FinalBossAttacks, TheAimedArmGunsEscalateUpToTheirCaps) {
    struct Field {
        std::size_t offset;  // entity 14 byte offset
        bool word;
    };
    constexpr Field cycles{7, false}, pause{8, false}, volley{9, false}, speed{10, true}, fan{24, true};
    struct Case {
        std::uint16_t loop;
        int before[5], after[5];  // cycles, pause cut, volley cut, gun speed, fan speed
        int fans, pause_frames, apart;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}, {2, 8, 1, 1, 2}, 7, 65, 5},
        {0, {6, 32, 2, 5, 8}, {6, 32, 2, 6, 8}, 13, 33, 3},
        {1, {0, 0, 0, 0, 0}, {2, 8, 1, 1, 1}, 5, 65, 6},
        {1, {6, 32, 3, 5, 4}, {6, 32, 3, 6, 4}, 11, 33, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " from " << c.before[0]);
        AttackBench b(false, c.loop);
        const Field fields[5] = {cycles, pause, volley, speed, fan};
        auto* e = reinterpret_cast<std::uint8_t*>(b.s.entity(14));
        for (std::size_t i = 0; i < 5; ++i) {
            if (fields[i].word) {
                arcade_word_write(e, fields[i].offset, static_cast<std::uint16_t>(c.before[i]));
            } else {
                arcade_byte_write(e, fields[i].offset, static_cast<std::uint8_t>(c.before[i]));
            }
        }
        b.start(0);
        ASSERT_GT(b.run_out(0, 5000), 0);
        const auto by = b.steps();
        const auto frames = step_frames(by);
        std::size_t fans = 0;
        std::vector<int> fan_frames;
        for (const auto& [frame, shots] : by)
            if (shots.size() > 12) {
                ++fans;
                fan_frames.push_back(frame);
            }
        EXPECT_EQ(fans, static_cast<std::size_t>(c.fans));
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[1] - frames[0], c.apart) << "the volley reload less its cut";
        ASSERT_GE(fan_frames.size(), 2u);
        const auto after_fan = std::upper_bound(frames.begin(), frames.end(), fan_frames[0]);
        ASSERT_NE(after_fan, frames.end());
        EXPECT_EQ(*after_fan - fan_frames[0], c.pause_frames) << "the pause of 64 less its cut";
        for (std::size_t i = 0; i < 5; ++i) {
            const int v = fields[i].word ? arcade_word_read(e, fields[i].offset) : arcade_byte_read(e, fields[i].offset);
            EXPECT_EQ(v, c.after[i]) << "field " << i;
        }
    }
}

TEST(FinalBossAttacks, TheFormOneMouthSweepsTwoWaysAndAimsOnItsOwnSteps) {
    struct Case {
        std::uint16_t loop;
        int first;               // frame of the first step
        std::size_t aimed_steps;  // steps that aim
    };
    for (const Case& c : {Case{0, 113, 9}, Case{1, 33, 70}}) {
        AttackBench b(false, c.loop);
        b.start(1);
        std::int16_t body_x_at_first = 0;
        b.s.add_probe([&](EnemyScenario& s, int frame) {
            if (frame == b.started + c.first) body_x_at_first = s.entity(0)->x;
        });
        ASSERT_GT(b.run_out(1, 2000), 0) << c.loop;
        const auto by = b.steps();
        const auto frames = step_frames(by);
        ASSERT_EQ(frames.size(), 140u) << c.loop;
        EXPECT_EQ(frames[0], c.first);
        EXPECT_EQ(frames[1] - frames[0], 4);
        std::size_t aimed = 0;
        for (const auto& [frame, shots] : by) {
            const bool aims = std::any_of(shots.begin(), shots.end(), [&](const ShotRow& x) {
                return x.type == (c.loop == 0 ? 11 : 19);
            });
            aimed += aims ? 1 : 0;
        }
        EXPECT_EQ(aimed, c.aimed_steps) << c.loop;
        const auto& first = by.at(frames[0]);
        if (c.loop == 0) {
            // The first step (counter 139) does not aim: its sweeps start from the low byte of
            // the body's short coordinate + 0x1040; counter 139 is odd, so four shots a sweep.
            ASSERT_EQ(first.size(), 8u);
            const auto d = static_cast<std::uint8_t>(body_x_at_first + 0x1040);
            EXPECT_EQ(dir(first[0]), static_cast<std::uint8_t>(d + 64));
            EXPECT_EQ(dir(first[4]), static_cast<std::uint8_t>(64 - d));
            EXPECT_EQ(first[0].type, 4);
            EXPECT_EQ(first[1].type, 5);
            EXPECT_EQ(first[2].type, 6);
            EXPECT_EQ(first[3].type, 3);
            EXPECT_EQ((dir(first[1]) - dir(first[0])) & 0xFF, 32);
            EXPECT_EQ((dir(first[2]) - dir(first[0])) & 0xFF, 128);
            EXPECT_EQ((dir(first[3]) - dir(first[0])) & 0xFF, 160);
            // A cluster of seven at counter 128.
            std::size_t clusters = 0;
            for (const auto& [frame, shots] : by)
                clusters += static_cast<std::size_t>(std::count_if(shots.begin(), shots.end(),
                                                                   [](const ShotRow& x) { return x.type == 11; }));
            EXPECT_EQ(clusters, 9u * 7);
        } else {
            // The aimed shot first; then the sweeps, their first two calls fired as 2-way pairs.
            ASSERT_EQ(first.size(), 1u + 2 * 6);
            const std::uint8_t d = dir(first[0]);
            EXPECT_EQ(first[0].type, 19);
            EXPECT_EQ(static_cast<std::uint8_t>(dir(first[1]) + 8), static_cast<std::uint8_t>(d + 64));
            EXPECT_EQ(static_cast<std::uint8_t>(dir(first[7]) + 8), static_cast<std::uint8_t>(64 - d));
        }
        EXPECT_EQ(b.escalation(14, 13), 20) << "twenty more steps next time";
        EXPECT_EQ(b.escalation(14, 14), 1);
        EXPECT_EQ(b.escalation(14, 16), 1);
        EXPECT_FALSE(guns_held(b));
    }
}

TEST(FinalBossAttacks, TheFormOneMouthWithNobodyInPlay) {
    // Second loop: the aimed steps lose their aimed shot only; first loop: the aimed steps fire
    // nothing at all. Both count every step.
    for (const std::uint16_t loop : {0, 1}) {
        AttackBench b(false, loop);
        b.start(1);
        g_player1[0] = 0;
        ASSERT_GT(b.run_out(1, 2000), 0);
        const auto frames = step_frames(b.steps());
        EXPECT_EQ(frames.size(), loop == 0 ? 140u - 9 : 140u) << loop;
        for (const auto& shot : b.rows()) EXPECT_NE(shot.type, loop == 0 ? 11 : 19);
    }
}

TEST(FinalBossAttacks, TheFixedArmGunsFirePairsTurnAndAimByThePlayersPlace) {
    for (const std::uint16_t loop : {0, 1}) {
        for (const bool far : {false, true}) {
            SCOPED_TRACE(testing::Message() << "loop " << loop << (far ? " far" : " near"));
            AttackBench b(false, loop);
            b.start(2);
            // Far: the player above the body by more than 0x0A00 gets one aimed shot.
            b.s.add_probe([&](EnemyScenario& s, int) {
                g_player1[1] = static_cast<std::uint16_t>(s.entity(0)->y + (far ? -0x1000 : 0x1000));
            });
            std::uint8_t gun1 = 0, gun2 = 0;
            b.s.run(33);
            gun1 = arcade_byte_read(b.s.entity(1), ENTITY_DIRECTION);
            gun2 = arcade_byte_read(b.s.entity(2), ENTITY_DIRECTION);
            b.s.run(1);
            const auto by = b.steps();
            ASSERT_EQ(by.size(), 1u);
            const auto& shots = by.begin()->second;
            EXPECT_EQ(by.begin()->first, 33);
            // Counter 9 (first loop) has bit 1 clear: no aim; counter 11 (second loop) bit 0 set.
            const std::size_t aimed = loop == 0 ? 0 : (far ? 1 : 3);
            ASSERT_EQ(shots.size(), aimed + 12);
            for (std::size_t k = 0; k < aimed; ++k) EXPECT_EQ(shots[k].type, 22);
            const int s = static_cast<std::int8_t>(dir(shots[aimed]) - 0x70);
            const std::uint8_t fixed[6][2] = {{0x70, 0xC0}, {0x7C, 0xB8}, {0x98, 0xB0},
                                              {0x90, 0x40}, {0x84, 0x48}, {0x68, 0x50}};
            EXPECT_LE(std::abs(s), 7) << "the scatter byte";
            EXPECT_EQ(shots[aimed + 1].type, 19);
            EXPECT_EQ(static_cast<int>(shots[aimed + 1].speed) - shots[aimed].speed, loop == 0 ? 13 : 12);
            EXPECT_EQ(dir(shots[aimed + 1]), static_cast<std::uint8_t>(fixed[0][1] + s));
            for (int g = 1; g < 6; ++g) {
                const int sg = static_cast<std::int8_t>(dir(shots[aimed + 2 * g]) - fixed[g][0]);
                EXPECT_LE(std::abs(sg), 7);
            }
            EXPECT_EQ(arcade_byte_read(b.s.entity(1), ENTITY_DIRECTION), (gun1 + 1) & 63) << "gun 1 turns up";
            EXPECT_EQ(arcade_byte_read(b.s.entity(2), ENTITY_DIRECTION), (gun2 - 1) & 63) << "gun 2 turns down";
            EXPECT_TRUE(guns_held(b));
            if (loop == 1 && !far) {
                // The second loop's attack: 18 cycles; the turn reverses for the next attack.
                ASSERT_GT(b.run_out(2, 3000), 0);
                EXPECT_FALSE(guns_held(b));
                EXPECT_EQ(b.escalation(9, 29), 0xFF);
                EXPECT_EQ(b.escalation(14, 18), 1);
                EXPECT_EQ(b.escalation(14, 20), 1);
                std::size_t pauses = 0;
                const auto frames = step_frames(b.steps());
                for (std::size_t i = 1; i < frames.size(); ++i) pauses += frames[i] - frames[i - 1] == 9 ? 1 : 0;
                EXPECT_EQ(pauses, 17u);
                b.start(2);
                b.s.run(33);
                gun1 = arcade_byte_read(b.s.entity(1), ENTITY_DIRECTION);
                b.s.run(1);
                EXPECT_EQ(arcade_byte_read(b.s.entity(1), ENTITY_DIRECTION), (gun1 - 1) & 63);
            }
        }
    }
}

// ---- Form 1: horns and rage, first-loop (loop 0) and second-loop sets ----

TEST(FinalBossAttacks, TheFormOneHornVolleysGrowToSixtyShotsAHorn) {
    struct Case {
        std::uint16_t loop;
        std::size_t per_frame;  // the second loop's double fire gives two bullets a call
        int pause;
    };
    // Ember-mode's first-loop horn starts 2 frames sooner and pauses 4 frames less.
    const bool ember = edition::ember;
    for (const Case& c : {Case{0, 2, ember ? 32 : 36}, Case{1, 4, 30}}) {
        AttackBench b(false, c.loop);
        b.start(3);
        ASSERT_GT(b.run_out(3, 2000), 0) << c.loop;
        const auto by = b.steps();
        ASSERT_EQ(by.size(), 30u + 45u + 60u + 60u) << c.loop;
        const auto frames = step_frames(by);
        EXPECT_EQ(frames[0], c.loop == 0 && ember ? 33 : 35) << "the delay of 34 (ember first loop: 32)";
        std::vector<std::size_t> volley_starts{0};
        for (std::size_t i = 1; i < frames.size(); ++i)
            if (frames[i] - frames[i - 1] != 1) {
                volley_starts.push_back(i);
                EXPECT_EQ(frames[i] - frames[i - 1], c.pause + 1) << c.loop;
            }
        EXPECT_EQ(volley_starts, (std::vector<std::size_t>{0, 30, 75, 135})) << c.loop;
        for (const auto& [frame, shots] : by) {
            ASSERT_EQ(shots.size(), c.per_frame) << c.loop;
            for (const auto& shot : shots) EXPECT_EQ(shot.type, 11);
        }
        // The speed rises a step a shot frame within a volley and restarts one higher.
        const auto speed = [&](std::size_t i) { return static_cast<int>(by.at(frames[i])[0].speed); };
        EXPECT_EQ(speed(1) - speed(0), 1);
        EXPECT_EQ(speed(30) - speed(0), 1);
        EXPECT_EQ(b.escalation(14, 22), 2) << "shorter interval next time";
        EXPECT_EQ(b.escalation(14, 23), 1) << "one more volley next time";
        EXPECT_EQ(b.escalation(9, 30), 1) << "faster horns next time";
    }
}

TEST(FinalBossAttacks, BelowTheWarningTheFormOneRageSweepsFasterAndStepsSooner) {
    struct Case {
        std::uint16_t loop;
        bool low;
        int apart, sweep;
    };
    for (const Case& c : {Case{0, false, 12, 1}, Case{0, true, 10, 2}, Case{1, false, 12, 1}, Case{1, true, 8, 4}}) {
        AttackBench b(false, c.loop);
        b.set_hp(c.low ? 0x14000 : 0x20000);
        // Below its rage threshold the boss's rage mode takes over and starts the rage itself.
        b.s.run(2);
        if (AttackBench::mode_running(14)) {
            for (int i = 0; i < 200 && !AttackBench::attack_running(4); ++i) b.s.run(1);
            b.watch();
        } else {
            b.start(4);
        }
        b.clear_shots();
        b.s.run(80);
        const auto by = b.steps();
        ASSERT_GE(by.size(), 3u) << c.loop << c.low;
        const auto frames = step_frames(by);
        EXPECT_EQ(frames[0], 33);
        EXPECT_EQ(frames[2] - frames[1], c.apart) << c.loop << c.low;
        const auto& first = by.at(frames[1]);
        const auto& next = by.at(frames[2]);
        ASSERT_EQ(first.size(), 8u);
        EXPECT_EQ(static_cast<std::uint8_t>(dir(next[0]) - dir(first[0])), c.sweep) << c.loop << c.low;
        EXPECT_EQ(static_cast<std::uint8_t>(dir(first[1]) - dir(first[0])), 16);
        for (const auto& shot : first) EXPECT_EQ(shot.type, 25);
    }
}

// ---- Form 1: where the fixed arm guns, the horns and the rage fire from ----

// The 0x166 step of a 256-step direction: the 64-step entry nearest to it, added to the offset
// (along, across) as one long.
std::uint32_t at_166(std::uint32_t body, int along, int across, int direction) {
    const auto [y, x] = test_support::rules::step(2, direction);
    return test_support::offset_from(body, test_support::constant(along, across) + test_support::constant(y, x));
}
// The aim from `from` at the player, worked out from the aiming rule.
std::uint8_t aim(std::uint32_t from, const std::uint16_t* player) {
    return static_cast<std::uint8_t>(test_support::rule_aim256(from, player[1], player[2]));
}

// The bench's boss with the body's position after each frame's enemy pass, the pass that fires.
struct PlacedAttack : AttackBench {
    std::map<int, std::uint32_t> body;
    explicit PlacedAttack(std::uint16_t loop) : AttackBench(false, loop) {
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            body[frame] = static_cast<std::uint32_t>(static_cast<std::uint16_t>(sc.entity(0)->y)) << 16 |
                          static_cast<std::uint16_t>(sc.entity(0)->x);
        });
    }
};

// Fixed arm guns, first step (first loop: counter 9 has bit 1 clear, so no aimed part): each gun
// fires from its place plus the muzzle of its direction, at its two fixed directions plus its
// scatter byte, speed word 3 and then 3 + 13, type 19.
TEST(FinalBossAttacks, TheFixedArmGunsFireFromTheirMuzzlesAtTheirFixedDirections) {
    PlacedAttack b(0);
    b.start(2);
    b.s.run(33);
    std::uint8_t gun_direction[6];
    for (std::size_t g = 0; g < 6; ++g) gun_direction[g] = arcade_byte_read(b.s.entity(g + 1), ENTITY_DIRECTION) & 63;
    b.s.run(1);
    const auto by = b.steps();
    ASSERT_EQ(by.size(), 1u);
    ASSERT_EQ(by.begin()->first, 33);
    const auto& shots = by.begin()->second;
    ASSERT_EQ(shots.size(), 12u);
    const std::uint32_t body = b.body.at(b.started + 33);
    const auto& place = final_boss_test::ARM_GUN_PLACE;
    const auto& muzzle = final_boss_test::ARM_GUN_MUZZLE;
    const std::uint8_t fixed[6][2] = {{0x70, 0xC0}, {0x7C, 0xB8}, {0x98, 0xB0}, {0x90, 0x40}, {0x84, 0x48}, {0x68, 0x50}};
    for (std::size_t g = 0; g < 6; ++g) {
        SCOPED_TRACE(testing::Message() << "gun " << g + 1 << " at direction " << int{gun_direction[g]});
        const auto& m = muzzle[gun_direction[g]];
        const std::uint32_t from = test_support::offset_from(body, test_support::constant(place[g][0], place[g][1]) + test_support::constant(m[0], m[1]));
        const ShotRow& first = shots[2 * g];
        const ShotRow& second = shots[2 * g + 1];
        const int s = static_cast<std::int8_t>(dir(first) - fixed[g][0]);
        EXPECT_LE(std::abs(s), 7) << "the scatter byte";
        EXPECT_EQ(dir(second), static_cast<std::uint8_t>(fixed[g][1] + s)) << "one scatter byte for both shots";
        EXPECT_EQ(first.origin, from);
        EXPECT_EQ(second.origin, from);
        EXPECT_EQ(first.type, 19);
        EXPECT_EQ(second.type, 19);
        EXPECT_EQ(first.speed, 3);
        EXPECT_EQ(second.speed, 3 + 13);
    }
}

// Horns, first shot frame: the index starts at 48, so horn A fires from (0x06C0, -0x06C0) at the
// aim from (0x0940, +0x0D00) bent by -16 >> k, and horn B from (0x06C0, 0x06C0) at the aim from
// (0x0940, -0x0D00) bent by +16 >> k; the next frame's index 36 gives (0x0800, -+0x09C0) and the
// bends -8 and +8 shifted alike. Speed word -1, type 11.
TEST(FinalBossAttacks, TheFormOneHornsFireFromTheirTableOffsetsBentFromTheirAims) {
    PlacedAttack b(0);
    b.start(3);
    const int first = edition::ember ? 33 : 35;  // ember-mode's first-loop horn: 2 frames sooner
    b.s.run(first + 2);
    const auto by = b.steps();
    ASSERT_GE(by.size(), 2u);
    const auto frames = step_frames(by);
    ASSERT_EQ(std::vector<int>(frames.begin(), frames.begin() + 2), (std::vector<int>{first, first + 1}));
    struct Row {
        int along, across_a, bend_a;
    };
    const Row rows[2] = {{0x06C0, -0x06C0, -16}, {0x0800, -0x09C0, -8}};
    int k = -1;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& shots = by.at(first + i);
        ASSERT_EQ(shots.size(), 2u);
        const std::uint32_t body = b.body.at(b.started + first + i);
        // The aim points: the body plus (0x0940, +-0x0D00) as one long.
        const std::uint8_t d1 = aim(body + test_support::constant(0x0940, 0x0D00), g_player1);
        const std::uint8_t d2 = aim(body + test_support::constant(0x0940, -0x0D00), g_player1);
        EXPECT_EQ(shots[0].origin, test_support::halves(body, rows[i].along, rows[i].across_a));
        EXPECT_EQ(shots[1].origin, test_support::halves(body, rows[i].along, -rows[i].across_a));
        // The shift k is drawn at the volley's first shot and kept through it.
        if (k < 0) {
            for (int t = 0; t < 4; ++t)
                if (dir(shots[0]) == static_cast<std::uint8_t>(d1 + (rows[i].bend_a >> t))) k = t;
            ASSERT_GE(k, 0) << "horn A bent by -16 >> k";
        }
        EXPECT_EQ(dir(shots[0]), static_cast<std::uint8_t>(d1 + (rows[i].bend_a >> k)));
        EXPECT_EQ(dir(shots[1]), static_cast<std::uint8_t>(d2 + (-rows[i].bend_a >> k)));
        for (const auto& shot : shots) {
            EXPECT_EQ(shot.type, 11);
            EXPECT_EQ(shot.speed, -1 + i) << "one faster each shot frame";
        }
    }
}

// Rage, first step (sweep 0x40): first loop four fans of two, 16 apart, from s, s + 64, s - 128
// and s - 64; second loop two fans of four from s and s - 128; each shot from the body +
// (-0x0F40, 0) + the 0x166 step of its direction, type 25, speed word -6 (second loop -8).
TEST(FinalBossAttacks, TheFormOneRageFansLeaveTheMouthAtTheirDirections) {
    struct Case {
        std::uint16_t loop;
        std::vector<int> directions;
        int speed;
    };
    for (const Case& c : {Case{0, {0x40, 0x50, 0x80, 0x90, 0xC0, 0xD0, 0x00, 0x10}, -6},
                          Case{1, {0x40, 0x50, 0x60, 0x70, 0xC0, 0xD0, 0xE0, 0xF0}, -8}}) {
        SCOPED_TRACE(c.loop);
        PlacedAttack b(c.loop);
        b.start(4);
        b.s.run(34);
        const auto by = b.steps();
        ASSERT_EQ(by.size(), 1u);
        ASSERT_EQ(by.begin()->first, 33);
        const auto& shots = by.begin()->second;
        // The second loop's direct entry fires one bullet a call.
        ASSERT_EQ(shots.size(), c.directions.size());
        const std::uint32_t body = b.body.at(b.started + 33);
        for (std::size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(dir(shots[i]), c.directions[i]) << i;
            EXPECT_EQ(shots[i].origin, at_166(body, -0x0F40, 0, c.directions[i])) << i;
            EXPECT_EQ(shots[i].type, 25);
            EXPECT_EQ(shots[i].speed, c.speed);
        }
    }
}

// ---- Form 2 ----

TEST(FinalBossAttacks, TheJetFiresTenShotStreamsInFourLayersFromSpeedWordZero) {
    struct Case {
        bool ivory;
        int steps_apart;
        std::vector<int> layers;
    };
    std::vector<Case> cases{{false, 4, {0, 4, 8, 12}}};
    if (!EMBER_EDITION) cases.push_back({true, 3, {0, 5, 10, 14}});
    for (const Case& c : cases) {
        AttackBench b(c.ivory);
        b.start(6);
        ASSERT_GT(b.run_out(6, 1000), 0);
        const auto by = b.steps();
        ASSERT_EQ(by.size(), 60u) << c.ivory;
        EXPECT_EQ(by.begin()->first, 33) << "the delay of 32";
        const auto frames = step_frames(by);
        for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], c.steps_apart);
        for (const auto& [frame, shots] : by) {
            ASSERT_EQ(shots.size(), 10u);
            // Layers 2, 2+... in the order of the fire: 2, 3, 2, 3 shots.
            const std::size_t first[4] = {0, 2, 5, 7};
            const int base = shots[0].speed;
            for (std::size_t l = 0; l < 4; ++l)
                EXPECT_EQ(static_cast<int>(shots[first[l]].speed) - base, c.layers[l]) << c.ivory << " layer " << l;
            for (const auto& shot : shots) EXPECT_EQ(shot.type, 19);
            const std::uint8_t d = dir(shots[2]);
            EXPECT_EQ(dir(shots[0]), static_cast<std::uint8_t>(d - 1));
            EXPECT_EQ(dir(shots[1]), static_cast<std::uint8_t>(d + 1));
            EXPECT_EQ(dir(shots[3]), static_cast<std::uint8_t>(d - 2));
            EXPECT_EQ(dir(shots[4]), static_cast<std::uint8_t>(d + 2));
        }
        EXPECT_EQ(b.escalation(15, 7), 10) << "ten more steps next time";
    }
}

// Shots that fly by their own velocity: the jet's type-19 shots leave with no parent to follow
// (nothing in their parameter), and the form-3 rage's ring shots of type 27 (hit points below
// both holds) with no drift (the signals the ring clears). From the frame after their first each
// moves along the long axis by the velocity it had, and all ten of the first volley are still in
// flight eight frames later.
TEST(FinalBossAttacks, TheJetsAndTheRingsShotsFlyByTheirOwnVelocity) {
    struct Case {
        std::uint8_t attack;
        std::uint16_t type;
        std::int32_t hp;  // 0: the boss's own
    };
    for (const Case& c : {Case{6, 19, 0}, Case{13, 27, 0x10000}}) {
        SCOPED_TRACE(c.type);
        final_boss_test::FinalBossBench b(1, 0, false, false);
        for (int i = 0; i < 800 && !b.mode_running(6); ++i) b.s.run(1);
        ASSERT_TRUE(b.mode_running(6));
        boss_phase_stop_all();
        boss_attack_stop_all();
        if (c.hp != 0) b.set_hp(c.hp);
        b.s.entity(0)->y = 0x6000;  // in the upper half of the field, where the fight is
        bullets_clear();
        reg_set_w(reg_d0, c.attack);
        boss_attack_start();
        const auto flying = [&c](const EnemyBullet& x) {
            return (x.flags & BULLET_LIVE) != 0 && (x.flags & BULLET_TYPE_MASK) == c.type;
        };
        std::vector<std::size_t> volley;
        for (int i = 0; i < 40 && volley.empty(); ++i) {
            b.s.run(1);
            for (std::size_t k = 0; k < BULLET_POOL_SIZE; ++k)
                if (flying(g_bullets.bullets[k])) volley.push_back(k);
        }
        ASSERT_EQ(volley.size(), 10u);
        b.s.run(1);
        for (int f = 0; f < 8; ++f) {
            std::vector<EnemyBullet> before;
            for (const std::size_t k : volley) before.push_back(g_bullets.bullets[k]);
            b.s.run(1);
            for (std::size_t i = 0; i < volley.size(); ++i) {
                SCOPED_TRACE(i);
                const EnemyBullet& now = g_bullets.bullets[volley[i]];
                ASSERT_TRUE(flying(now)) << "frame " << f;
                EXPECT_EQ(now.y, static_cast<std::uint16_t>(before[i].y + before[i].vy)) << "frame " << f;
                if (f == 7) {
                    EXPECT_TRUE(now.vy != 0 || now.vx != 0);
                }
            }
        }
    }
}

TEST(FinalBossAttacks, TheJetWithNobodyInPlayFiresNothingButCountsItsSteps) {
    AttackBench b;
    b.start(6);
    g_player1[0] = 0;
    EXPECT_GT(b.run_out(6, 400), 200);
    EXPECT_TRUE(b.rows().empty());
}

TEST(FinalBossAttacks, TheHornVolleysGrowToSixtyStepsAndBendByTheListsTwoOneZero) {
    AttackBench b;
    b.start(7);
    ASSERT_GT(b.run_out(7, 2000), 0);
    const auto by = b.steps();
    ASSERT_EQ(by.size(), 30u + 45u + 60u);
    const auto frames = step_frames(by);
    std::vector<std::size_t> volley_starts{0};
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i] - frames[i - 1] != 2) volley_starts.push_back(i);
    ASSERT_EQ(volley_starts, (std::vector<std::size_t>{0, 30, 75}));
    EXPECT_EQ(frames[0], 97) << "the delay of 96";
    EXPECT_EQ(frames[30] - frames[29], 49) << "the pause of 48";
    const int outer[3] = {12, 14, 16};
    for (std::size_t v = 0; v < 3; ++v) {
        const auto& shots = by.at(frames[volley_starts[v]]);
        ASSERT_EQ(shots.size(), 4u);
        // Position 64: horn A bends by -o, horn B by +o; type 3 first, then type 4.
        EXPECT_EQ(static_cast<std::uint8_t>(dir(shots[0]) - dir(shots[2])), static_cast<std::uint8_t>(-2 * outer[v]));
        EXPECT_EQ(shots[0].type, 3);
        EXPECT_EQ(shots[1].type, 4);
    }
    // Speeds: S rises by 2 per volley.
    const int s0 = by.at(frames[0])[0].speed, s1 = by.at(frames[30])[0].speed, s2 = by.at(frames[75])[0].speed;
    EXPECT_EQ(s1 - s0, 2);
    EXPECT_EQ(s2 - s1, 2);
    // The escalation: pause cut in word 5 high, horn speed in word 6.
    EXPECT_EQ(b.escalation(15, 11), 8);
    EXPECT_EQ(b.escalation(15, 12), 2);
}

TEST(FinalBossAttacks, TheStingerSkipsItsTripletWhenThePlayerIsFarBelowAndSweepsFromTenAndEight) {
    for (const bool below : {false, true}) {
        AttackBench b;
        b.start(8);
        b.s.add_probe([&](EnemyScenario& s, int) {
            const std::int16_t y = s.entity(0)->y;
            g_player1[1] = static_cast<std::uint16_t>(below ? y - 0x2A00 : y - 0x1000);
        });
        b.s.run(120);
        const auto by = b.steps();
        ASSERT_FALSE(by.empty());
        const auto& shots = by.begin()->second;
        ASSERT_EQ(shots.size(), below ? 14u : 17u) << below;
        const std::size_t sweep = below ? 0 : 3;
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_EQ(shots[sweep + 2 * k].type, 23);
            EXPECT_EQ(shots[sweep + 2 * k + 1].type, 24);
            EXPECT_EQ(static_cast<std::uint8_t>(dir(shots[sweep + 2 * k + 1]) - dir(shots[sweep + 2 * k])), 128);
            // The speed words fall by 2 a pair: 10, 8, ... -2 and 8, 6, ... -4.
            if (k > 0) {
                for (std::size_t side = 0; side < 2; ++side)
                    EXPECT_EQ(static_cast<std::int16_t>(shots[sweep + 2 * k + side].speed -
                                                        shots[sweep + 2 * (k - 1) + side].speed),
                              -2);
            }
        }
        if (!below) {
            for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(shots[k].type, 19);
            EXPECT_EQ(static_cast<int>(shots[1].speed) - shots[0].speed, 4);
            EXPECT_EQ(static_cast<int>(shots[2].speed) - shots[0].speed, 8);
        }
        const auto frames = step_frames(by);
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[1] - frames[0], 6);
    }
}

TEST(FinalBossAttacks, BlockedBulletsRestartAFormTwoAttackFromItsDelay) {
    AttackBench b;
    b.start(5);
    b.s.run(60);
    ASSERT_FALSE(b.rows().empty());
    g_bullets_blocked = 1;
    b.s.run(10);
    g_bullets_blocked = 0;
    b.clear_shots();
    const int cleared = b.s.frame();
    b.s.run(60);
    ASSERT_FALSE(b.rows().empty());
    EXPECT_EQ(b.rows().front().frame + b.started - cleared, 33) << "the delay of 32 again";
    EXPECT_TRUE(AttackBench::attack_running(5));
}

// A new ship blocks the bullets for 120 frames; the game task counts them down, here the bench.
void new_ship(AttackBench& b) {
    g_bullets_blocked = 120;
    b.s.add_probe([](EnemyScenario&, int) {
        if (g_bullets_blocked != 0) --g_bullets_blocked;
    });
}
BossSlot* attack_slot(std::uint8_t index) {
    for (BossSlot& slot : D_002960B0)
        if (slot.word != 0 && (slot.word & 0xFF) == index) return &slot;
    return nullptr;
}
std::int16_t work_word(const BossSlot& slot, std::size_t i) {
    return static_cast<std::int16_t>(arcade_word_read(slot.data, 2 * i));
}
// True when `dir` (low byte) and `step` are a sweep start's two draws made between the cursors
// `from` and `to`: a masked draw plus `add`, then an unsigned draw whose top bit negates +n.
bool drawn_between(std::uint16_t from, std::uint16_t to, std::int16_t dir, std::int16_t step, int add, int n) {
    const int draws = static_cast<std::uint8_t>(to - from);
    for (int i = 0; i + 2 <= draws; ++i) {
        const auto c = static_cast<std::uint8_t>(from + i);
        test_support::written::Draws rng(c);
        const auto masked = static_cast<std::uint8_t>(rng.masked() + add);
        const int sign = (rng.unsigned_byte() & 0x80) != 0 ? -n : n;
        if (masked == static_cast<std::uint8_t>(dir) && sign == step) return true;
    }
    return false;
}

// Work words of the form-2 attacks: the delay, the step counter, the sweep direction and step.
enum : std::size_t { W_DELAY = 0, W_COUNT = 2, W_DIR = 6, W_STEP = 7, W_INDEX = 8, W_VOLLEYS = 9 };

// A new ship during a form-2 attack: on every frame of the 120 the attack runs its start again
// (the mouth and the stinger draw their sweep afresh each time) and fires nothing; once the block
// is over it starts again from its delay with the sweep of the last restart.
TEST(FinalBossAttacks, ANewShipRestartsAFormTwoAttackWithNewDrawsEveryBlockedFrame) {
    struct Case {
        std::uint8_t attack;
        std::int16_t delay, count;  // the start's values (no escalation yet)
        int sweep_add;              // the masked draw's addition; 0: no sweep drawn
        int sweep_n;
    };
    const Case cases[] = {{5, 32, 39, 96, 6}, {6, 32, 59, 0, 0}, {7, 96, 29, 0, 0}, {8, 96, 79, -32, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attack));
        AttackBench b;
        b.start(c.attack);
        b.s.run(c.delay + 30);
        ASSERT_FALSE(b.rows().empty()) << "under way";
        BossSlot* slot = attack_slot(c.attack);
        ASSERT_NE(slot, nullptr);
        std::uint16_t cursor = rng_cursor;
        std::set<std::uint8_t> sweeps;
        int restarts = 0, fresh_draws = 0;
        b.s.add_pass_probe([&](EnemyScenario&, int) {
            if (g_bullets_blocked == 0) return;
            ++restarts;
            EXPECT_EQ(work_word(*slot, W_DELAY), c.delay);
            EXPECT_EQ(work_word(*slot, W_COUNT), c.count);
            if (c.attack == 6) {
                EXPECT_EQ(work_word(*slot, W_INDEX), 20);
            }
            if (c.attack == 7) {
                EXPECT_EQ(work_word(*slot, W_INDEX), 64);
                EXPECT_EQ(work_word(*slot, W_VOLLEYS), 2);
            }
            if (c.sweep_add != 0) {
                const std::int16_t dir = work_word(*slot, W_DIR), step = work_word(*slot, W_STEP);
                fresh_draws += drawn_between(cursor, rng_cursor, dir, step, c.sweep_add, c.sweep_n);
                sweeps.insert(static_cast<std::uint8_t>(dir));
            }
        });
        b.s.add_probe([&](EnemyScenario&, int) { cursor = rng_cursor; });
        new_ship(b);
        b.clear_shots();
        b.s.run(120);
        EXPECT_EQ(g_bullets_blocked, 0);
        EXPECT_EQ(restarts, 120);
        EXPECT_TRUE(b.rows().empty());
        if (c.sweep_add != 0) {
            EXPECT_EQ(fresh_draws, 120) << "a new sweep on every blocked frame";
            EXPECT_GT(sweeps.size(), 20u);
        }
        const std::int16_t sweep = work_word(*slot, W_DIR);
        const int unblocked = b.s.frame();
        b.s.run(c.delay + 2);
        ASSERT_FALSE(b.rows().empty());
        EXPECT_EQ(b.rows().front().frame + b.started - unblocked, c.delay + 1) << "the delay again";
        EXPECT_EQ(attack_slot(c.attack), slot) << "still running";
        // The first sweep after the block is the one drawn on its last frame.
        if (c.attack == 5) {
            const auto first =
                std::find_if(b.rows().begin(), b.rows().end(), [](const auto& x) { return x.type == 4; });
            ASSERT_NE(first, b.rows().end());
            EXPECT_EQ(dir(*first), static_cast<std::uint8_t>(sweep - 60));
        }
        if (c.attack == 8) {
            const auto first =
                std::find_if(b.rows().begin(), b.rows().end(), [](const auto& x) { return x.type == 23; });
            ASSERT_NE(first, b.rows().end());
            EXPECT_EQ(dir(*first), static_cast<std::uint8_t>(sweep - 45));
        }
    }
}

// The same new ship ends the form-3 wave attack on its first frame, with the target player
// switched, while the form-3 fans and rings run on (the bullet code refuses their shots).
TEST(FinalBossAttacks, ANewShipEndsTheWavesButTheOtherFormThreeAttacksRunOn) {
    for (const std::uint8_t attack : {11, 9, 10}) {
        SCOPED_TRACE(static_cast<int>(attack));
        AttackBench b;
        b.start(attack);
        b.s.run(40);
        BossSlot* slot = attack_slot(attack);
        ASSERT_NE(slot, nullptr);
        const std::uint8_t target = arcade_byte_read(b.s.slot(), SLOT_TARGET);
        const std::int16_t count = work_word(*slot, W_COUNT);
        new_ship(b);
        b.clear_shots();
        b.s.run(1);
        if (attack == 11) {
            EXPECT_EQ(attack_slot(attack), nullptr) << "ended at once";
            EXPECT_NE(arcade_byte_read(b.s.slot(), SLOT_TARGET), target) << "the target player switched";
            EXPECT_TRUE(b.rows().empty());
            continue;
        }
        b.s.run(60);
        EXPECT_EQ(attack_slot(attack), slot);
        EXPECT_LT(work_word(*slot, W_COUNT), count - 8) << "its steps go on";
        EXPECT_TRUE(b.rows().empty()) << "refused by the bullet code";
    }
}

// At its end the stinger runs its start once more, its two draws included, before it stops.
TEST(FinalBossAttacks, TheStingerRerunsItsStartAtItsEnd) {
    AttackBench b;
    b.start(8);
    b.s.run(2);
    BossSlot* slot = attack_slot(8);
    ASSERT_NE(slot, nullptr);
    const std::int16_t extra = b.escalation(15, 15);
    std::uint16_t cursor = rng_cursor;
    int ended = 0;
    bool fresh = false;
    std::int16_t swept_dir = 0;
    b.s.add_pass_probe([&](EnemyScenario&, int frame) {
        if (ended != 0 || slot->word != 0) {
            if (slot->word != 0) swept_dir = work_word(*slot, W_DIR);
            return;
        }
        ended = frame;
        fresh = drawn_between(cursor, rng_cursor, work_word(*slot, W_DIR), work_word(*slot, W_STEP), -32, 3);
    });
    b.s.add_probe([&](EnemyScenario&, int) { cursor = rng_cursor; });
    ASSERT_GT(b.run_out(8, 1000), 0);
    ASSERT_NE(ended, 0);
    EXPECT_EQ(work_word(*slot, W_DELAY), 96) << "the start's delay";
    EXPECT_EQ(work_word(*slot, W_COUNT), 79 + extra) << "the start's step count";
    EXPECT_TRUE(fresh) << "its sweep drawn again in the end frame";
    EXPECT_NE(work_word(*slot, W_DIR), swept_dir);
    EXPECT_EQ(b.escalation(15, 15), extra + 20) << "and the escalation raised";
}

// ---- Form 3 ----

TEST(FinalBossAttacks, TheWavesWithNobodyOnTheirFirstStepBuildOnDirectionZero) {
    for (const bool nobody : {false, true}) {
        AttackBench b;
        b.start(11);
        if (nobody) g_player1[0] = 0;
        b.s.run(17);
        EXPECT_TRUE(b.rows().empty());
        b.s.run(1);
        EXPECT_EQ(b.rows().size(), nobody ? 0u : 18u) << "the first step";
        if (nobody) b.s.player1(0x1000, 0x1C00);
        b.s.run(2);
        ASSERT_EQ(b.rows().size(), nobody ? 18u : 36u);
        const auto& wave = std::vector<ShotRow>(b.rows().end() - 18, b.rows().end());
        const int a = nobody ? 0 : 128, c = 178;
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(dir(wave[k]), static_cast<std::uint8_t>(a - c - 73 - 22 * k));
            EXPECT_EQ(dir(wave[9 + k]), static_cast<std::uint8_t>(a + c + 73 + 22 * k));
        }
        const std::uint16_t types[9] = {3, 4, 5, 6, 5, 4, 3, 4, 5};
        for (int k = 0; k < 9; ++k) EXPECT_EQ(wave[k].type, types[k]);
    }
}

TEST(FinalBossAttacks, BlockedBulletsEndTheWavesAtOnce) {
    AttackBench b;
    b.start(11);
    b.s.run(40);
    ASSERT_TRUE(AttackBench::attack_running(11));
    g_bullets_blocked = 1;
    b.s.run(1);
    g_bullets_blocked = 0;
    EXPECT_FALSE(AttackBench::attack_running(11));
}

TEST(FinalBossAttacks, TheRingsFireTwelveAndSetTheNearnessSignal) {
    for (const bool near : {false, true}) {
        AttackBench b;
        b.start(10);
        b.s.add_probe([&](EnemyScenario& s, int) {
            g_player1[1] = static_cast<std::uint16_t>(s.entity(0)->y + (near ? 0x0800 : 0x6000));
            g_player1[2] = static_cast<std::uint16_t>(s.entity(0)->x);
        });
        b.s.run(40);
        EXPECT_EQ(g_enemy_signal_2, near ? 1 : 0);
        const auto by = b.steps();
        ASSERT_GE(by.size(), 2u);
        const auto& ring = by.begin()->second;
        ASSERT_EQ(ring.size(), 12u);
        for (std::size_t k = 1; k < 12; ++k)
            EXPECT_EQ(static_cast<std::uint8_t>(dir(ring[k]) - dir(ring[0])), static_cast<std::uint8_t>(21 * k));
        EXPECT_EQ(std::next(by.begin())->first - by.begin()->first, 6);
    }
}

TEST(FinalBossAttacks, TheRageAboveItsFirstHoldFiresOnlyItsFirstVolleyFor256Frames) {
    AttackBench b;
    b.set_hp(0x30000);
    b.start(13);
    b.s.run(257);
    const auto by = b.steps();
    ASSERT_FALSE(by.empty());
    EXPECT_EQ(by.begin()->first, 2);
    for (const auto& [frame, shots] : by) {
        EXPECT_EQ(shots.size(), 4u) << frame;
        EXPECT_EQ((frame - 2) % 5, 0) << frame;
    }
    b.clear_shots();
    b.s.run(70);
    EXPECT_GT(b.rows().size(), 4u * 14) << "the third volley has joined in";
}

TEST(FinalBossAttacks, TheRageBelowItsHoldsFiresAllThreeVolleys) {
    AttackBench b;
    b.set_hp(0x10000);
    b.start(13);
    b.s.run(40);
    std::size_t tens = 0;
    for (const auto& [frame, shots] : b.steps()) tens += shots.size() >= 10 ? 1 : 0;
    EXPECT_GE(tens, 1u) << "the second volley's ten shots by its 33rd frame";
    EXPECT_TRUE(AttackBench::attack_running(13));
}

}  // namespace final_boss_attacks_test_cases

namespace final_boss_attacks_test_cases {

// The Ivory Crown rage steps entity 15 word 5 as its type index, so there the horns keep their
// pause cut in word 3's low byte.
TEST(FinalBossAttacks, TheIvoryCrownHornsKeepTheirPauseCutApartFromTheRagesTypeIndex) {
    if (EMBER_EDITION) GTEST_SKIP() << "no Ivory Crown edition";
    AttackBench b(true);
    b.start(7);
    ASSERT_GT(b.run_out(7, 2000), 0);
    EXPECT_EQ(b.escalation(15, 6), 8);
    EXPECT_EQ(b.escalation(15, 10), 0);
    EXPECT_EQ(b.escalation(15, 11), 0);
}

}  // namespace final_boss_attacks_test_cases

namespace final_boss_attacks_test_cases {

// ---- Form 1: offsets and aim points that add as one long ----

// Attack `index` started alone on a boss that stands still at (0x6000, 0x2000): its movement and
// the arm-gun tracking stopped, the guns turned to the given directions. The fire entry adds a
// shot's offset to the body each half by itself; the offsets and aim points the attacks build
// before it are one-long sums, so a short half that wraps carries into the long half.
struct StillAttack : AttackBench {
    StillAttack(std::uint8_t index, const std::uint8_t (&gun_directions)[6]) : AttackBench(false, 0) {
        start(index);
        boss_movement_stop();
        reg_set_w(reg_d0, 2);
        boss_animation_stop();
        s.entity(0)->y = 0x6000;
        s.entity(0)->x = 0x2000;
        std::uint8_t* const a6 = reg_a6;
        reg_a6 = reinterpret_cast<std::uint8_t*>(s.entity(0));
        stage5_boss_parts_follow();
        reg_a6 = a6;
        for (std::size_t gun = 1; gun <= 6; ++gun)
            arcade_byte_write(s.entity(gun), ENTITY_DIRECTION, gun_directions[gun - 1]);
    }
};

// Fixed arm guns, first step (frame 33, first loop: no aimed part): each gun's first shot leaves
// from the body + (the gun's place + the muzzle of its direction, one long); the fire entry then
// adds that offset's halves to the body's (0x6000, 0x2000).
TEST(FinalBossPairSums, TheArmGunMuzzlesAddTheGunsPlaceAndTheMuzzleAsOneLong) {
    struct Row {
        int gun;
        std::uint8_t direction;
        std::uint32_t origin;
    };
    const Row rows[6] = {
        // 0x14C0F180 + 0xF700F9C0 = 0x0BC1EB40; (0x6000 + 0x0BC1, 0x2000 + 0xEB40)
        {1, 40, 0x6BC10B40},
        // 0xFB00EE40 + 0xF480FCC0 = 0xEF81EB00; (0x6000 + 0xEF81, 0x2000 + 0xEB00)
        {2, 36, 0x4F810B00},
        // 0xE880EEC0 + 0xFD80F700 = 0xE601E5C0; (0x6000 + 0xE601, 0x2000 + 0xE5C0)
        {3, 46, 0x460105C0},
        // 0x07401040 + 0x0080F6C0 = 0x07C10700; (0x6000 + 0x07C1, 0x2000 + 0x0700)
        {4, 48, 0x67C12700},
        // 0xF78014C0 + 0x0600F7C0 = 0xFD810C80; (0x6000 + 0xFD81, 0x2000 + 0x0C80)
        {5, 52, 0x5D812C80},
        // 0xE5401040 + 0x0A40F9C0 = 0xEF810A00; (0x6000 + 0xEF81, 0x2000 + 0x0A00)
        {6, 56, 0x4F812A00},
    };
    std::uint8_t directions[6];
    for (const Row& r : rows) directions[r.gun - 1] = r.direction;
    StillAttack b(2, directions);
    b.s.run(34);
    const auto by = b.steps();
    ASSERT_EQ(by.size(), 1u);
    ASSERT_EQ(by.begin()->first, 33);
    const auto& shots = by.begin()->second;
    ASSERT_EQ(shots.size(), 12u);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "gun " << r.gun << " at direction " << int{r.direction});
        const auto g = static_cast<std::size_t>(r.gun - 1);
        EXPECT_EQ(shots[2 * g].origin, r.origin) << std::hex << shots[2 * g].origin;
        EXPECT_EQ(shots[2 * g + 1].origin, r.origin) << std::hex << shots[2 * g + 1].origin;
    }
}

// Aimed arm guns, first loop: the third volley (frame 43) brings the big fan, ten gun shots and
// then six rows of seven, 8 apart. A row's shot leaves from the body + (the row's offset + the
// 0x166 step of its direction, one long). Row 3 (0x80, (0x06C0, -0x06C0)) and row 6 (0x80,
// (0x06C0, 0x06C0)) at 0x88: entry 34, fold 8 (174, 22) x -2 = (-0x15C, -0x2C); row 4 (0xA4,
// (0x0DC0, 0x12C0)) at 0x8C: entry 35, fold 12 (170, 34) x -2 = (-0x154, -0x44).
TEST(FinalBossPairSums, TheBigFanAddsItsRowsOffsetAndTheStepOfTheDirectionAsOneLong) {
    struct Row {
        std::size_t shot;  // in the frame: ten gun shots, then 7 per row
        std::uint8_t direction;
        std::uint32_t origin;
    };
    const Row rows[3] = {
        // row 3, 5th shot: 0x06C0F940 + 0xFEA4FFD4 = 0x0565F914; (0x6000 + 0x0565, 0x2000 + 0xF914)
        {10 + 2 * 7 + 4, 0x88, 0x65651914},
        // row 4, 1st shot: 0x0DC012C0 + 0xFEACFFBC = 0x0C6D127C; (0x6000 + 0x0C6D, 0x2000 + 0x127C)
        {10 + 3 * 7 + 0, 0x8C, 0x6C6D327C},
        // row 6, 5th shot: 0x06C006C0 + 0xFEA4FFD4 = 0x05650694; (0x6000 + 0x0565, 0x2000 + 0x0694)
        {10 + 5 * 7 + 4, 0x88, 0x65652694},
    };
    const std::uint8_t directions[6] = {40, 36, 46, 24, 20, 30};
    StillAttack b(0, directions);
    b.s.run(44);
    const auto by = b.steps();
    ASSERT_EQ(by.count(43), 1u);
    const auto& shots = by.at(43);
    ASSERT_EQ(shots.size(), 10u + 6 * 7);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shot);
        EXPECT_EQ(dir(shots[r.shot]), r.direction);
        EXPECT_EQ(shots[r.shot].origin, r.origin) << std::hex << shots[r.shot].origin;
    }
}

// Horns, first shot frame (index 48): horn B aims from the body + (0x0940, -0x0D00) as one long,
// 0x60002000 + 0x0940F300 = 0x69411300. With the player at (0x6941, 0x1310) that is straight
// along +x (64); from (0x6940, 0x1300) it would be dy 1 over 1.5 dx 24: index 2, angle 2,
// octant 2, 62. Horn A aims from 0x60002000 + 0x09400D00 = 0x69402D00: dy 1, dx -0x19F0, octant
// 6, index 0, 192. Horn A's bend -16 >> k gives the drawn k; horn B bends by +16 >> k.
TEST(FinalBossPairSums, TheHornsAimFromTheBodyPlusTheirAimOffsetAsOneLong) {
    const std::uint8_t directions[6] = {40, 36, 46, 24, 20, 30};
    StillAttack b(3, directions);
    g_player1[1] = 0x6941;
    g_player1[2] = 0x1310;
    const int first = edition::ember ? 33 : 35;  // ember-mode's first-loop horn: 2 frames sooner
    b.s.run(first + 1);
    const auto by = b.steps();
    ASSERT_EQ(by.count(first), 1u);
    const auto& shots = by.at(first);
    ASSERT_EQ(shots.size(), 2u);
    int k = -1;
    for (int t = 0; t < 4; ++t)
        if (dir(shots[0]) == static_cast<std::uint8_t>(192 + (-16 >> t))) k = t;
    ASSERT_GE(k, 0) << "horn A at 192 bent by -16 >> k: " << int{dir(shots[0])};
    EXPECT_EQ(dir(shots[1]), 64 + (16 >> k)) << "horn B";
}

}  // namespace final_boss_attacks_test_cases
