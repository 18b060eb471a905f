#pragma once
// One enemy kind's fire as one table row: the kind placed on a still path at a known point (or
// requested there), player 1 fixed where its aims are worked out by hand, the bullets of the
// first volley compared as shot rows (frame, type, 256-step direction, speed word, origin) and
// the frame the next volley opens with.
//
//   FireCase{"ground turret a", 142, {}, {0x1000, 0x2C00},
//            volley({81, 86, 91, 96, 101}, {{6, 112, 2, 0x4C081D80}}), 101, 170};
//
// Frames count from 1, the frame the kind starts in; the rows of frames `from` (1 unless the setup
// says otherwise) to `last` must be the volley exactly, and the first frame after `last` that
// fires must be `next`. A row may keep to some bullet types (a kind with two guns of its own).

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace test_support::fire {

// A bullet of a volley without its frame: type, 256-step direction, speed word, origin pair.
struct Shot {
    std::uint16_t type;
    int direction;
    int speed;
    std::uint32_t origin;
};

// The same shots fired on each of `frames`.
inline std::vector<ShotRow> volley(std::initializer_list<int> frames, std::initializer_list<Shot> shots) {
    std::vector<ShotRow> out;
    for (const int f : frames)
        for (const Shot& s : shots) out.push_back({f, s.type, s.direction & 0xFF, s.speed, s.origin});
    return out;
}
// Rows joined in order.
inline std::vector<ShotRow> join(std::initializer_list<std::vector<ShotRow>> groups) {
    std::vector<ShotRow> out;
    for (const auto& p : groups) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Where and how the kind is started, and the game state it reads.
struct Setup {
    std::uint16_t stage = 0;
    std::int16_t line = 1;  // the scroll line the placement is met at
    std::int16_t y = 0x5000, x = 0x1C00;  // the still path's start
    std::uint8_t spawn_flags = 0;
    std::uint16_t rng = 0;                 // the draw cursor before frame 1
    std::uint16_t loop = 0;
    std::vector<std::uint8_t> prefix{};    // path commands before the still motion byte
    int from = 1;                          // the first frame of the volley compared
    bool ivory = false;                    // the Ivory Crown edition (play-mode's test program only)
    bool pulse = false;                    // the formation pulse (g_enemy_signal_1) held at 1
    bool request = false;                  // started by a request whose start words are (y, x), no path
    int kill = 0;                          // the frame before which a hit lands on entity 0
    std::int16_t hit = 0x7FFF;             // the damage of that hit (deadly unless the row says less)
    std::size_t hit_entity = 0;            // the entity that hit lands on
};

struct FireCase {
    const char* name;
    std::uint8_t kind;
    Setup setup;
    struct {
        std::uint16_t y, x;
    } player;
    std::vector<ShotRow> volley;  // every bullet of frames `from` to `last`
    int last;
    int next;  // the first frame after `last` that fires; 0: none in the 100 frames after it
    std::vector<std::uint16_t> types{};  // only the bullets of these types (none: all)
};
inline std::ostream& operator<<(std::ostream& os, const FireCase& c) { return os << c.name; }
inline void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }
// The row's name as a test name: letters and digits, the rest as underscores.
inline std::string case_name(const testing::TestParamInfo<FireCase>& info) {
    std::string out;
    for (const char* p = info.param.name; *p != 0; ++p)
        out += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
    return out;
}

// A path that starts at (y, x), runs `prefix` and then stands still for good.
inline std::uint16_t still_path(EnemyScenario& s, const Setup& u) {
    const auto uy = static_cast<std::uint16_t>(u.y), ux = static_cast<std::uint16_t>(u.x);
    std::vector<std::uint8_t> b{static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy),
                                static_cast<std::uint8_t>(ux >> 8), static_cast<std::uint8_t>(ux)};
    b.insert(b.end(), u.prefix.begin(), u.prefix.end());
    b.push_back(0x40);
    b.push_back(0x00);
    while (b.size() < 12) b.push_back(0x00);
    return s.path({b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]});
}

// Runs the case to its `next` frame and compares: the first volley row by row (any order within
// a frame: the pool decides it), then the frame the next volley opens with.
inline void expect_fire(const FireCase& c) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.volley.empty()) << "a row names the bullets it expects";
#if !EMBER_EDITION
    g_ivory_crown_active = c.setup.ivory ? 1 : 0;
#endif
    EnemyScenario s;
    s.stage(c.setup.stage).loop(c.setup.loop).rank(0).rng(c.setup.rng);
    if (c.setup.request) {
        s.request(c.kind, -1);
        arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(c.setup.y));
        arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(c.setup.x));
    } else {
        s.place(c.kind, still_path(s, c.setup), c.setup.spawn_flags, 4, c.setup.line);
    }
    if (c.setup.pulse) s.set(g_enemy_signal_1, 1);
    s.player1(c.player.y, c.player.x).record();
    if (c.setup.kill != 0) s.damage(c.setup.kill, c.setup.hit_entity, c.setup.hit);
    ShotRecorder rec(s);
    rec.start_at(0);
    const int end = c.next != 0 ? c.next : c.last + 100;
    s.run(end);
    const auto of_types = [&c](std::vector<ShotRow> rows) {
        if (!c.types.empty())
            std::erase_if(rows, [&c](const ShotRow& r) {
                return std::find(c.types.begin(), c.types.end(), r.type) == c.types.end();
            });
        return rows;
    };
    expect_shots(of_types(rec.rows(c.setup.from, c.last)), c.volley, InFrame::any_order);
    int next = 0;
    for (const ShotRow& r : of_types(rec.rows(c.last + 1, end)))
        if (next == 0) next = r.frame;
    EXPECT_EQ(next, c.next) << "the frame of the next volley";
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
}

}  // namespace test_support::fire
