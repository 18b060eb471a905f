#pragma once
// A bullet as every boss and mid-boss table compares it: one row per bullet (the frame counted as
// the table counts, the type, the 256-step direction, the speed word and the origin pair), the
// one conversion of a fired bullet into a row, a recorder of a scenario's new bullets, and one
// comparison that names, frame by frame, each field that differs.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace test_support {

struct ShotRow {
    int frame;
    std::uint16_t type;
    int direction;  // 256 steps, 0..255
    int speed;      // the speed word the bullet was fired with (signed)
    std::uint32_t origin;
    auto operator<=>(const ShotRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ShotRow& r) {
    return os << "{frame " << r.frame << " type " << r.type << " dir " << r.direction << " speed " << r.speed
              << " from 0x" << std::hex << r.origin << std::dec << "}";
}
inline void PrintTo(const ShotRow& r, std::ostream* os) { *os << r; }

// A fired bullet as a row: its frame counted from `start`, its speed byte less its type's add and
// the speed bonuses `bonus` of the enemy pass that fired it, as a signed byte.
inline ShotRow shot_row_of(const ScenarioBullet& b, int start, int bonus) {
    return {b.frame - start, b.type, b.direction & 0xFF, static_cast<std::int8_t>(b.speed - type_speed_add(b.type) - bonus),
            b.origin};
}

// The rows of `bullets`, fired in one enemy pass under its speed bonuses `bonus`, each at the
// frame it was fired on.
inline std::vector<ShotRow> shot_rows_of(const std::vector<ScenarioBullet>& bullets, int bonus) {
    std::vector<ShotRow> out;
    for (const ScenarioBullet& b : bullets) out.push_back(shot_row_of(b, 0, bonus));
    return out;
}

// Keeps the bullets a scenario fires as rows, with frames counted from `start` (the bench frame
// that counts as 0) and the speed bonuses of each frame's enemy pass. The pool is emptied after
// every frame, so an attack may fire more than it holds.
class ShotRecorder {
public:
    explicit ShotRecorder(EnemyScenario& s) : s_(s) {
        s.add_pass_probe([this](EnemyScenario&, int frame) { bonus_[frame] = g_bullet_speed_bonus + g_hyper_bullet_speed; });
        s.add_probe([this](EnemyScenario& sc, int) {
            for (; taken_ < sc.bullets.size(); ++taken_) {
                const ScenarioBullet& b = sc.bullets[taken_];
                if (b.frame < start_ || start_ < 0) continue;
                rows_.push_back(shot_row_of(b, start_, bonus_[b.frame]));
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
    // The rows of frames `first` to `last`.
    std::vector<ShotRow> rows(int first, int last) const {
        std::vector<ShotRow> out;
        for (const ShotRow& r : rows_)
            if (r.frame >= first && r.frame <= last) out.push_back(r);
        return out;
    }

private:
    EnemyScenario& s_;
    int start_ = -1;
    std::size_t taken_ = 0;
    std::map<int, int> bonus_;
    std::vector<ShotRow> rows_;
};

// Whether the bullets of one frame must come in the table's order (the order the attack fires
// them) or in any (the pool or the table's build decides the order).
enum class InFrame { in_order, any_order };

// The fields in which two rows of the same frame differ, as "dir 0x84, expected 0x80; ...".
inline std::string shot_fields_differing(const ShotRow& seen, const ShotRow& expected) {
    std::ostringstream why;
    if (seen.type != expected.type) why << " type " << seen.type << ", expected " << expected.type << ";";
    if (seen.direction != expected.direction)
        why << " dir " << seen.direction << ", expected " << expected.direction << ";";
    if (seen.speed != expected.speed) why << " speed " << seen.speed << ", expected " << expected.speed << ";";
    if (seen.origin != expected.origin)
        why << std::hex << " from 0x" << seen.origin << ", expected 0x" << expected.origin << ";" << std::dec;
    return why.str();
}

// The rows seen against the rows expected, frame by frame: on failure the counts, and for each
// frame that differs (at most 12 lines) the field that differs in each row, or the row missing or
// extra. A SCOPED_TRACE of the attack's name goes with it.
inline testing::AssertionResult same_shots(const std::vector<ShotRow>& seen, const std::vector<ShotRow>& expected,
                                           InFrame order = InFrame::in_order) {
    std::map<int, std::vector<ShotRow>> by_frame_seen, by_frame_expected;
    for (const ShotRow& r : seen) by_frame_seen[r.frame].push_back(r);
    for (const ShotRow& r : expected) by_frame_expected[r.frame].push_back(r);
    std::map<int, std::pair<std::vector<ShotRow>, std::vector<ShotRow>>> frames;
    for (auto& [f, rows] : by_frame_seen) frames[f].first = rows;
    for (auto& [f, rows] : by_frame_expected) frames[f].second = rows;
    std::ostringstream why;
    int lines = 0;
    for (auto& [frame, pair] : frames) {
        auto& [s, e] = pair;
        if (order == InFrame::any_order) {
            std::sort(s.begin(), s.end());
            std::sort(e.begin(), e.end());
        }
        if (s == e) continue;
        if (lines >= 12) {
            why << "\n  ...";
            break;
        }
        why << "\n  frame " << frame << ": " << s.size() << " seen, " << e.size() << " expected";
        ++lines;
        for (std::size_t i = 0; i < std::max(s.size(), e.size()) && lines < 12; ++i) {
            if (i < s.size() && i < e.size() && s[i] == e[i]) continue;
            why << "\n    row " << i << ": ";
            if (i >= e.size()) why << "extra " << s[i];
            else if (i >= s.size()) why << "missing " << e[i];
            else why << s[i] << ":" << shot_fields_differing(s[i], e[i]);
            ++lines;
        }
    }
    if (lines == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << seen.size() << " bullets seen, " << expected.size() << " expected" << why.str();
}

inline void expect_shots(const std::vector<ShotRow>& seen, const std::vector<ShotRow>& expected,
                         InFrame order = InFrame::in_order) {
    EXPECT_TRUE(same_shots(seen, expected, order));
}

// The rows of the bullets of `types` that a recorded run (frame -> a record with `shots`) fired
// in frames `first` to `last`, in firing order.
template <typename Tape>
std::vector<ShotRow> shots_of_types(const Tape& tape, int first, int last, std::initializer_list<std::uint16_t> types) {
    std::vector<ShotRow> out;
    for (int f = first; f <= last; ++f)
        for (const ShotRow& r : tape.at(f).shots)
            for (const std::uint16_t t : types)
                if (r.type == t) out.push_back(r);
    return out;
}

}  // namespace test_support
