#pragma once
// A scenario's bullets by frame, with the followed enemy's place and the speed bonuses of each
// frame, as a shot test's pass probe keeps them.

#include <cstdint>
#include <map>
#include <vector>

#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace test_support {

struct FrameShots {
    std::map<int, std::vector<ScenarioBullet>> shots;
    std::map<int, std::uint32_t> body;
    std::map<int, int> bonus;

    // Keeps the bullets fired in `frame`, the speed bonuses of its enemy pass and, while the
    // followed enemy is in play, the place of its first entity.
    void record(EnemyScenario& sc, int frame) {
        for (const auto& b : sc.bullets)
            if (b.frame == frame) shots[frame].push_back(b);
        bonus[frame] = g_bullet_speed_bonus + g_hyper_bullet_speed;
        if (sc.entity(0) != nullptr && sc.slot()->in_use != 0) body[frame] = pair_of(sc.entity(0));
    }
    // The frames that fired, in order.
    std::vector<int> firing_frames() const {
        std::vector<int> out;
        for (const auto& f : shots)
            if (!f.second.empty()) out.push_back(f.first);
        return out;
    }
    // The bullets of `type` fired in `frame`.
    std::vector<ScenarioBullet> of_type(int frame, std::uint16_t type) const {
        std::vector<ScenarioBullet> out;
        if (shots.count(frame) != 0)
            for (const auto& b : shots.at(frame))
                if (b.type == type) out.push_back(b);
        return out;
    }
    // The rows of the bullets of `type` fired in `frame`, their speed words under its bonuses.
    std::vector<ShotRow> rows_of(int frame, std::uint16_t type) const {
        return shot_rows_of(of_type(frame, type), bonus.count(frame) != 0 ? bonus.at(frame) : 0);
    }
    // The frames that fired a bullet of `type`, in order.
    std::vector<int> frames_with(std::uint16_t type) const {
        std::vector<int> out;
        for (const auto& f : shots)
            if (!of_type(f.first, type).empty()) out.push_back(f.first);
        return out;
    }
};

}  // namespace test_support
