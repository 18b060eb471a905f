#pragma once
// An attack's bullets as a table test compares them: one row per bullet (the frame counted from
// the attack's start, the type, the direction, the speed word and the origin pair), a recording
// of a scenario's new bullets into rows, and a row-by-row comparison that names each row that
// differs.

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace test_support {

struct ShotRow {
    int frame;
    std::uint16_t type;
    int direction;
    int speed;  // the speed word the bullet was fired with (signed)
    std::uint32_t origin;
    bool operator==(const ShotRow&) const = default;
};
inline void PrintTo(const ShotRow& r, std::ostream* os) {
    *os << "{frame " << r.frame << " type " << r.type << " dir " << r.direction << " speed " << r.speed << " from 0x"
        << std::hex << r.origin << std::dec << "}";
}

// Keeps the bullets a scenario fires as rows, with frames counted from `start` (the bench frame
// that counts as 0). The speed word is the bullet's speed less its type's add and the speed
// bonuses the game had in the frame's enemy pass. The pool is emptied after every frame, so an
// attack may fire more than it holds.
class ShotRecorder {
public:
    explicit ShotRecorder(EnemyScenario& s) : s_(s) {
        s.add_pass_probe([this](EnemyScenario&, int frame) { bonus_[frame] = g_bullet_speed_bonus + g_hyper_bullet_speed; });
        s.add_probe([this](EnemyScenario& sc, int) {
            for (; taken_ < sc.bullets.size(); ++taken_) {
                const ScenarioBullet& b = sc.bullets[taken_];
                if (b.frame < start_ || start_ < 0) continue;
                rows_.push_back({b.frame - start_, b.type, b.direction,
                                 static_cast<std::int8_t>(b.speed - type_speed_add(b.type) - bonus_[b.frame]), b.origin});
            }
            sc.bullets_empty();
        });
    }
    // Rows from the bench frame `frame` on, counted from it.
    void start_at(int frame) {
        start_ = frame;
        rows_.clear();
        taken_ = s_.bullets.size();
    }
    const std::vector<ShotRow>& rows() const { return rows_; }

private:
    EnemyScenario& s_;
    int start_ = -1;
    std::size_t taken_ = 0;
    std::map<int, int> bonus_;
    std::vector<ShotRow> rows_;
};

// The rows seen against the rows expected: the counts, then each row that differs (at most 12).
inline void expect_rows(const std::vector<ShotRow>& seen, const std::vector<ShotRow>& expected) {
    EXPECT_EQ(seen.size(), expected.size()) << "bullets";
    int reported = 0;
    for (std::size_t i = 0; i < seen.size() && i < expected.size() && reported < 12; ++i) {
        if (seen[i] == expected[i]) continue;
        ++reported;
        ADD_FAILURE() << "row " << i << ": seen " << testing::PrintToString(seen[i]) << ", expected "
                      << testing::PrintToString(expected[i]);
    }
    if (seen.size() > expected.size()) ADD_FAILURE() << "first extra row " << testing::PrintToString(seen[expected.size()]);
    if (expected.size() > seen.size()) ADD_FAILURE() << "first missing row " << testing::PrintToString(expected[seen.size()]);
}

}  // namespace test_support
