// Where the stage-1 boss's parts are drawn in a frame of each of its forms (the entrance, the
// fight at rest, the sides on their orbits' layers, a wreck falling, the defeat): each part's
// sprite queued as its sprite call would queue it with the part's own position offset, code,
// attribute, palette and layer; and the length of the hit-point bar at the start and after a
// known hit.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/random.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/stage1_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage1_boss_draws_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t BOSS_KIND = 14;
constexpr std::size_t BODY = 0, RIGHT = 1, RIGHT_ROTOR = 2, LEFT = 3, LEFT_ROTOR = 4, GATLING = 5, TURRETS = 6,
                      COUNTERS = 8;

// A queued sprite, all of its words.
struct Entry {
    std::uint16_t at_long, at_short, code_high, code_low, size, attribute;
    bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) {
    *os << std::hex << "{" << e.at_long << "," << e.at_short << " code " << e.code_high << ":" << e.code_low << " size "
        << e.size << " attr " << e.attribute << "}";
}
constexpr SpriteCategory LAYERS[] = {SpriteCategory::layer2, SpriteCategory::layer3, SpriteCategory::layer4,
                                     SpriteCategory::layer5};
using Queues = std::map<int, std::vector<Entry>>;  // by layer
// The boss's own sprites by their size words (the explosions on these layers are not the parts').
bool part_size(std::uint16_t size) {
    for (const std::uint16_t s : {0x1460, 0x1A60, 0x0A40, 0x0420, 0x0418, 0x1A90, 0x20D8, 0})
        if (size == s) return true;
    return false;
}
// The sides, the gatling, the core and the turrets take their codes from sprite lists whose codes
// are the retail data's and unknown to this program: their code words are not compared (left 0 on
// both sides); the body's and the entrance pictures' codes are.
bool listed_code(std::uint16_t size) { return size == 0x1460 || size == 0x0A40 || size == 0x0420 || size == 0x0418; }
Queues queues() {
    Queues out;
    for (const SpriteCategory c : LAYERS) {
        const SpriteEntry* e = sprite_queue_entries(c);
        auto& v = out[static_cast<int>(c)];
        for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i)
            if (part_size(e[i].size)) {
                const bool listed = listed_code(e[i].size);
                v.push_back({e[i].position_long, e[i].position_short, static_cast<std::uint16_t>(listed ? 0 : e[i].code_high),
                             static_cast<std::uint16_t>(listed ? 0 : e[i].code_low), e[i].size, e[i].attribute});
            }
    }
    return out;
}

std::uint16_t word(EnemyScenario& s, std::size_t entity, std::size_t w) {
    return reinterpret_cast<const std::uint16_t*>(s.entity(entity))[w];
}
// The queue entry a sprite call makes of the registers a part draw hands it, by the builders' rule:
// the position words of the pair `at` (sprite_words_at); zoomed, each half first moved on its own
// by (128 - the high byte of its zoom word) x m(the size in units of 8 pixels: the size word's
// bits 3-8 across, (size >> 8) & 0x3E along), m(k) = k for 2 to 31 and 56, else 1, then shifted
// down by 6, masked to 0x07FF03FF and the zoom words set in; then the code's two words, the size
// and the palette.
Entry entry_of(std::uint32_t at, std::uint32_t code, std::uint16_t size, std::uint16_t palette, bool zoomed = false,
               std::uint32_t zoom = 0) {
    std::uint32_t words = test_support::sprite_words_at(at);
    if (zoomed) {
        const auto m = [](int k) { return (k >= 2 && k <= 31) || k == 56 ? k : 1; };
        const int across = (size & 0x1FF) >> 3, along = (size >> 8) & 0x3E;
        const auto y = static_cast<std::uint16_t>((at >> 16) + (128 - static_cast<int>(zoom >> 24)) * m(along));
        const auto x = static_cast<std::uint16_t>((at & 0xFFFF) + (128 - static_cast<int>((zoom >> 8) & 0xFF)) * m(across));
        words = (static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 16 | x) >> 6) &
                 0x07FF03FFu) |
                zoom;
    }
    return {static_cast<std::uint16_t>(words >> 16), static_cast<std::uint16_t>(words), static_cast<std::uint16_t>(code >> 16),
            static_cast<std::uint16_t>(code), size, palette};
}

// The draw layer of a side by its orbit direction: layer 3 at 192, else by eighths of the turn.
SpriteCategory side_layer(std::uint8_t orbit) {
    if (orbit == 192) return SpriteCategory::layer3;
    constexpr int layers[8] = {4, 4, 3, 2, 2, 2, 4, 4};
    switch (layers[orbit / 32]) {
        case 2: return SpriteCategory::layer2;
        case 3: return SpriteCategory::layer3;
        default: return SpriteCategory::layer4;
    }
}
// The zoom pair of a standing side: 0xC000 at orbit eighth-step 0, 0x800 less a step down to
// 0x4000 at step 16, then 0x800 more a step.
std::uint32_t rest_zoom(std::uint8_t orbit) {
    const int i = orbit / 8;
    const std::uint32_t z = i <= 16 ? 0xC000 - 0x800 * i : 0x4000 + 0x800 * (i - 16);
    return z << 16 | z;
}

// The sprites the shown parts queue in this frame, from the boss's state as the frame left it
// (the listed codes 0, see queues()).
Queues expected(EnemyScenario& s, const std::set<int>& shown) {
    Queues q;
    for (const SpriteCategory c : LAYERS) q[static_cast<int>(c)];
    const auto put = [&q](SpriteCategory layer, std::uint32_t at, std::uint32_t code, std::uint16_t size,
                          std::uint16_t palette, bool zoomed = false, std::uint32_t zoom = 0) {
        q[static_cast<int>(layer)].push_back(entry_of(at, code, size, palette, zoomed, zoom));
    };
    const std::uint32_t body = test_support::pair_of(s.entity(BODY));
    for (const int part : {0, 1}) {
        if (shown.count(part) == 0) continue;
        const std::size_t side = part == 0 ? RIGHT : LEFT, rotor = part == 0 ? RIGHT_ROTOR : LEFT_ROTOR;
        const auto orbit = static_cast<std::uint8_t>(word(s, rotor, 5));
        const bool standing = arcade_byte_read(s.entity(side), 30) == 0;
        const std::uint32_t zoom = standing ? rest_zoom(orbit) : static_cast<std::uint32_t>(word(s, rotor, 3)) << 16 | word(s, rotor, 4);
        const std::uint32_t code = 0;
        const std::uint32_t at = test_support::pair_of(s.entity(side)) - 0x13FF0C00u;
        const std::uint16_t palette = static_cast<std::uint8_t>(s.entity(side)->colour);
        put(side_layer(orbit), at, code, 0x1460, palette, true, zoom);
        if (part == 1 && orbit != 192) put(SpriteCategory::layer3, at, code, 0x1460, palette, true, zoom);
    }
    if (shown.count(2) != 0) put(SpriteCategory::layer3, body - 0x19FF0C00u, 0x195E, 0x1A60, static_cast<std::uint8_t>(s.entity(BODY)->colour));
    if (shown.count(3) != 0)
        put(SpriteCategory::layer3, test_support::pair_of(s.entity(GATLING)) - 0x09FF0800u, 0, 0x0A40,
            static_cast<std::uint8_t>(s.entity(GATLING)->colour));
    if (shown.count(4) != 0) put(SpriteCategory::layer3, body - 0x11FF0400u, 0, 0x0420, 21);
    if (shown.count(5) != 0) {
        const std::uint32_t base = body - 0x03FF0300u;
        const std::uint32_t at[4] = {body + 0x05C10100u, base + 0x09BFFC40u, base + 0x0F400600u, base + 0x0F3FF9C0u};
        for (int i = 0; i < 4; ++i) put(SpriteCategory::layer3, at[i], 0, 0x0418, 23);
    }
    if (shown.count(6) != 0) {
        // The entrance pictures: records 0 to 11 codes 0x1A5B on at (-0x1A00, -0x1200), attribute
        // 0x1A90; 12 to 23 codes 0x1A67 on at (-0x2000, -0x1B00), attribute 0x20D8; record 24 code
        // 0xA201FE00 at (0xFE00, 0), attribute 0.
        const int index = word(s, COUNTERS, 13), record = index / 16;
        std::uint32_t code = 0xA201FE00u, offset = 0xFE000000u;
        std::uint16_t attribute = 0;
        if (record < 12) {
            code = 0x1A5Bu + static_cast<std::uint32_t>(record);
            offset = test_support::constant(-0x1A00, -0x1200);
            attribute = 0x1A90;
        } else if (record < 24) {
            code = 0x1A67u + static_cast<std::uint32_t>(record - 12);
            offset = test_support::constant(-0x2000, -0x1B00);
            attribute = 0x20D8;
        }
        put(SpriteCategory::layer5, body - (index < 177 ? 0x09FFFE80u : 0x07FFFF80u) + offset, code, attribute, 19);
    }
    return q;
}

struct Bench {
    EnemyScenario s;
    explicit Bench(bool ivory = false) {
        test_support::stage1_boss_bench_start(s, ivory);
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    }
    ~Bench() {
        test_support::stage1_boss_bench_end();
    }
    void to_fight() {
        while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
        ASSERT_EQ(boss_present_b1(), 0x17);
    }
    // The frame's queues against the parts `shown` drawn from the state the frame left.
    void expect_frame(const std::set<int>& shown, const char* what) {
        SCOPED_TRACE(what);
        const Queues seen = queues();
        EXPECT_EQ(seen, expected(s, shown));
    }
};

const std::set<int> ALL_PARTS{0, 1, 2, 3, 4, 5, 6};

TEST(Stage1BossDrawTables, EachFormDrawsItsPartsAtTheirPlaces) {
    Bench b;
    // The entrance wait and the approach: the entrance picture alone, its record by the picture
    // index, below index 177 at its first place, from 177 at its second.
    bool early = false, late = false;
    for (int f = 0; f < 400 && boss_present_b1() != 0x17; ++f) {
        b.s.run(1);
        if (boss_present_b1() == 0x17) break;
        const int index = word(b.s, COUNTERS, 13);
        early = early || (index > 0 && index < 177);
        late = late || index >= 177;
        b.expect_frame({6}, "the entrance");
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(early && late) << "both places seen";
    ASSERT_EQ(boss_present_b1(), 0x17);
    b.expect_frame(ALL_PARTS, "the fight's first frame");
    b.s.run(30);
    b.expect_frame(ALL_PARTS, "the fight at rest");
    // The sides off their resting orbits (every eighth of the turn): each on its orbit's layer,
    // the left once more on layer 3.
    for (const auto& [right, left] : {std::pair<int, int>{100, 20}, {230, 150}, {64, 192}, {0, 70}, {40, 170}, {200, 120}, {250, 255}}) {
        SCOPED_TRACE(testing::Message() << "orbits " << right << ", " << left);
        for (const auto& [rotor, orbit] : {std::pair<std::size_t, int>{RIGHT_ROTOR, right}, {LEFT_ROTOR, left}}) {
            auto& w = reinterpret_cast<std::uint16_t*>(b.s.entity(rotor))[5];
            w = static_cast<std::uint16_t>((w & 0xFF00) | orbit);
        }
        b.s.run(1);
        b.expect_frame(ALL_PARTS, "orbits set");
    }
}

// Rows written out for a few frames. The entrance wait: the body stands at its start (0x97FF,
// 0xFE00), its picture index at 0 (record 0, code 0x1A5B). The first frame of the approach: the
// body turns from direction 32 one step toward (0x5400, 0x1C00) (that aim is 26: octant 1,
// 0x2D00 over 0x43FF, index 84, angle 47, (256 - 47 + 4) >> 3 = 26), to 31, and moves at 30:
// fold 4, (177, 11) x 30 >> 4 = (331, 20), the long half back: (0x96B4, 0xFE14); the index
// cycles to 16 (record 1, code 0x1A5C). The picture lies at the body - 0x09FFFE80 + (-0x1A00,
// -0x1200):
//   0x97FFFE00 - 0x09FFFE80 + 0xE600EE00 = 0x7400ED80, words 0x81D0, 0x83B6;
//   0x96B4FE14 - 0x09FFFE80 + 0xE600EE00 = 0x72B5ED94, words 0x81CA, 0x83B6.
// Then the fight's first frame, each row by its part's place (the frame's state) and the
// numbers of its part: the sides at rest (orbits 64 and 192, zoom 0x8000 both ways: no shift)
// once each on layer 3, palette 21; the body 0x195E, palette 19; the gatling, palette 22; the
// core, palette 21; the four turrets, palette 23; record 24 on layer 5.
TEST(Stage1BossDrawTables, TheEntrancesFirstFramesAndTheFightsFirstRowByRow) {
    Bench b;
    const auto only_layer5 = [](std::uint16_t along, std::uint16_t across, std::uint16_t code) {
        Queues q;
        for (const SpriteCategory c : LAYERS) q[static_cast<int>(c)];
        q[static_cast<int>(SpriteCategory::layer5)].push_back({along, across, 0, code, 0x1A90, 19});
        return q;
    };
    b.s.run(1);
    EXPECT_EQ(queues(), only_layer5(0x81D0, 0x83B6, 0x1A5B)) << "the first frame";
    while (test_support::pair_of(b.s.entity(BODY)) == 0x97FFFE00u && b.s.frame() < 400) {
        EXPECT_EQ(queues(), only_layer5(0x81D0, 0x83B6, 0x1A5B)) << "the wait, frame " << b.s.frame();
        if (testing::Test::HasFailure()) return;
        b.s.run(1);
    }
    EXPECT_EQ(queues(), only_layer5(0x81CA, 0x83B6, 0x1A5C)) << "the approach's first frame, " << b.s.frame();
    b.to_fight();
    const auto row = [](std::uint32_t at, std::uint32_t code, std::uint16_t size, std::uint16_t palette) {
        const std::uint32_t w = test_support::sprite_words_at(at);
        return Entry{static_cast<std::uint16_t>(w >> 16), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(code >> 16),
                     static_cast<std::uint16_t>(code), size, palette};
    };
    const std::uint32_t body = test_support::pair_of(b.s.entity(BODY));
    Queues q;
    for (const SpriteCategory c : LAYERS) q[static_cast<int>(c)];
    q[static_cast<int>(SpriteCategory::layer3)] = {
        row(test_support::pair_of(b.s.entity(RIGHT)) - 0x13FF0C00u, 0, 0x1460, 21),
        row(test_support::pair_of(b.s.entity(LEFT)) - 0x13FF0C00u, 0, 0x1460, 21),
        row(body - 0x19FF0C00u, 0x195E, 0x1A60, 19),
        row(test_support::pair_of(b.s.entity(GATLING)) - 0x09FF0800u, 0, 0x0A40, 22),
        row(body - 0x11FF0400u, 0, 0x0420, 21),
        // The turrets: body + 0x05C10100, then base = body - 0x03FF0300 plus 0x09BFFC40,
        // 0x0F400600 and 0x0F3FF9C0.
        row(body + 0x05C10100u, 0, 0x0418, 23),
        row(body + 0x05C0F940u, 0, 0x0418, 23),
        row(body + 0x0B410300u, 0, 0x0418, 23),
        row(body + 0x0B40F6C0u, 0, 0x0418, 23),
    };
    // Record 24: body - 0x07FFFF80 (index 384) + (0xFE00, 0), code 0xA201FE00, attribute 0.
    q[static_cast<int>(SpriteCategory::layer5)] = {row(body - 0x07FFFF80u + 0xFE000000u, 0xA201FE00u, 0, 19)};
    EXPECT_EQ(queues(), q) << "the fight's first frame";

    // The sides set off their resting orbits: right 100, left 20. The right on layer 2 (100 / 32
    // = 3), zoom 0xC000 - 12 x 0x800 = 0x6000; the left on layer 4 (20 / 32 = 0), zoom 0xC000 - 2
    // x 0x800 = 0xB000, and again on layer 3. The size word 0x1460 is 20 units along and 12
    // across: a zoom byte z moves the place by (128 - z) x 20 along and (128 - z) x 12 across
    // before the shift, (+640, +384) at 0x60 and (-960, -576) at 0xB0; the zoom words go in with
    // the position words.
    for (const auto& [rotor, orbit] : {std::pair<std::size_t, int>{RIGHT_ROTOR, 100}, {LEFT_ROTOR, 20}}) {
        auto& w = reinterpret_cast<std::uint16_t*>(b.s.entity(rotor))[5];
        w = static_cast<std::uint16_t>((w & 0xFF00) | orbit);
    }
    b.s.run(1);
    const auto zoomed = [](std::uint32_t at, int along, int across, std::uint32_t zoom) {
        const std::uint32_t w = test_support::sprite_words_at(test_support::halves(at, along, across));
        return Entry{static_cast<std::uint16_t>((w >> 16 & 0x7FF) | zoom >> 16), static_cast<std::uint16_t>((w & 0x3FF) | (zoom & 0xFFFF)),
                     0, 0, 0x1460, 21};
    };
    const Entry right = zoomed(test_support::pair_of(b.s.entity(RIGHT)) - 0x13FF0C00u, 640, 384, 0x60006000u);
    const Entry left = zoomed(test_support::pair_of(b.s.entity(LEFT)) - 0x13FF0C00u, -960, -576, 0xB000B000u);
    const std::uint32_t moved = test_support::pair_of(b.s.entity(BODY));
    const Queues sides = queues();
    EXPECT_EQ(sides.at(static_cast<int>(SpriteCategory::layer2)), std::vector<Entry>{right});
    EXPECT_EQ(sides.at(static_cast<int>(SpriteCategory::layer4)), std::vector<Entry>{left});
    const std::vector<Entry>& layer3 = sides.at(static_cast<int>(SpriteCategory::layer3));
    ASSERT_EQ(layer3.size(), 8u) << "the left side, the body, the gatling, the core and the four turrets";
    EXPECT_EQ(layer3[0], left);
    EXPECT_EQ(layer3[1], row(moved - 0x19FF0C00u, 0x195E, 0x1A60, 19));
}

// A killed side falls as a wreck on its stored, shrinking zoom until its part is hidden; the
// other side falls a frame later; the body, gatling, core and turrets stay.
TEST(Stage1BossDrawTables, AWreckIsDrawnOnItsShrinkingZoomUntilHidden) {
    Bench b;
    b.to_fight();
    const int k = b.s.frame() + 1;
    b.s.damage(k, RIGHT, 30000).damage(k, RIGHT, 6865);
    std::set<int> shown = ALL_PARTS;
    for (int f = 0; f < 200; ++f) {
        b.s.run(1);
        for (const int part : {0, 1})
            if ((D_00295EA0[part].flags & BOSS_PART_SHOWN) == 0) shown.erase(part);
        b.expect_frame(shown, "the wreck");
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(shown, (std::set<int>{2, 3, 4, 5, 6})) << "both sides hidden by now";
}

// The hit-point bar: the body's hit points in units of 416, 224 at the start (93184 in both
// editions); the sides' hits leave it; a hit of 417 takes it to 222; the time limit's defeat
// takes it away.
TEST(Stage1BossDrawTables, TheHitPointBarIsTheBodysHitPointsIn416s) {
    for (const bool ivory : {false, true}) {
#if EMBER_EDITION
        if (ivory) continue;
#endif
        SCOPED_TRACE(ivory);
        Bench b(ivory);
        b.to_fight();
        const auto bar = [] {
            g_boss_bar_flags = 0x9F;  // the bar in place
            sprite_lists_reset();
            hud_boss_bar_enter();
            const SpriteEntry* e = sprite_queue_entries(SpriteCategory::score);
            for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::score) / SPRITE_ENTRY_BYTES; ++i)
                if (e[i].code_low == 3233) return e[i].size - 512;
            return -1;
        };
        EXPECT_EQ(bar(), 224);
        b.s.damage(b.s.frame() + 1, RIGHT, 5000).damage(b.s.frame() + 1, LEFT, 3000);
        b.s.run(1);
        EXPECT_EQ(bar(), 224) << "the sides' hits";
        b.s.damage(b.s.frame() + 1, BODY, 417);
        b.s.run(1);
        EXPECT_EQ(bar(), 222);
#if !EMBER_EDITION
        // The time limit's defeat sets the hit points to -1: the bar is gone with the fight.
        b.s.slot()->state[6] = 1;
        b.s.run(1);
        ASSERT_EQ(boss_present_b1(), 0xD7);
        EXPECT_EQ(bar(), -1) << "no bar after the time limit";
#endif
        g_boss_bar_flags = 0;
    }
}

// The boss's first frame: the body at (0x97FF, 0xFE00) with the field unscrolled, the bar's unit
// 416; then, once the fight is on, each hittable part's palette over two hit frames and a quiet
// one (its flash alternates with 31), and a side whose hit points come to exactly 0 stands while
// one at -1 falls.
TEST(Stage1BossDrawTables, TheStartPlaceAndEachPartsFlash) {
    Bench b;
    b.s.run(1);
    EXPECT_EQ(test_support::pair_of(b.s.entity(BODY)), 0x97FFFE00u);
    EXPECT_EQ(g_boss_hp_unit, 416u);
    b.to_fight();
    struct Flash {
        std::size_t part;
        std::uint8_t normal;
    };
    for (const Flash& f : {Flash{BODY, 19}, Flash{RIGHT, 21}, Flash{LEFT, 21}}) {
        SCOPED_TRACE(f.part);
        std::vector<int> seen;
        for (const bool hit : {true, true, true, false}) {
            if (hit) b.s.damage(b.s.frame() + 1, f.part, 1);
            b.s.run(1);
            seen.push_back(static_cast<std::uint8_t>(b.s.entity(f.part)->colour));
        }
        EXPECT_EQ(seen, (std::vector<int>{31, f.normal, 31, f.normal}));
    }
    for (const std::int32_t hp : {0, -1}) {
        SCOPED_TRACE(hp);
        Bench c;
        c.to_fight();
        arcade_long_write(c.s.slot()->state, 4, static_cast<std::uint32_t>(hp + 1));  // the right side's
        c.s.damage(c.s.frame() + 1, RIGHT, 1);
        c.s.run(1);
        EXPECT_EQ(arcade_byte_read(c.s.entity(RIGHT), 30) != 0, hp < 0) << "destroyed";
    }
}

// ---- The explosion lists: every explosion a list starts, with all the fields it fills ----

// An explosion as its starter left it: frame, kind, position, delay, the high byte of its
// attribute word, draw code, drift direction and speed, start offset, debris words.
struct Blast {
    int frame, kind;
    std::uint32_t at;
    int delay, mirror, priority, direction, speed, offset_long, offset_short, debris, variant;
    bool operator==(const Blast&) const = default;
};
void PrintTo(const Blast& b, std::ostream* os) {
    *os << "{f" << b.frame << " kind " << b.kind << std::hex << " at " << b.at << std::dec << " delay " << b.delay
        << " mirror " << b.mirror << " prio " << b.priority << " dir " << b.direction << " speed " << b.speed << " off "
        << b.offset_long << "," << b.offset_short << " debris " << b.debris << "," << b.variant << "}";
}
// One list entry: delay, kind, mirror byte, offset long, offset short, last word.
struct ListEntry {
    int delay, kind, mirror, offset_long, offset_short, last;
};

struct BlastRecorder {
    std::vector<Blast> seen;
    std::map<int, std::uint16_t> cursor;  // the random cursor after each frame
    explicit BlastRecorder(EnemyScenario& s) {
        s.add_pass_probe([this](EnemyScenario&, int frame) {
            for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
                const Explosion& e = g_explosions[i];
                const bool now = e.kind != 0;
                if (now && !live[i]) {
                    const std::uint32_t off = arcade_long_get(e.start_offset);
                    seen.push_back({frame, e.kind & 0xFF, test_support::pair_of(e.y, e.x), e.delay,
                                    arcade_byte_read(&e, 29), e.draw_code, arcade_byte_read(&e, 26), arcade_byte_read(&e, 27),
                                    static_cast<std::int16_t>(off >> 16), static_cast<std::int16_t>(off), e.debris,
                                    e.debris_variant});
                }
                live[i] = now;
            }
        });
        // After the frame: what the explosions' own update freed is free for the next pass.
        s.add_probe([this](EnemyScenario&, int frame) {
            cursor[frame] = rng_cursor;
            for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) live[i] = g_explosions[i].kind != 0;
        });
    }
    std::array<bool, EXPLOSION_COUNT> live{};
    // The explosions of `frame` at `at` with draw code `priority`.
    std::vector<Blast> at(int frame, std::uint32_t where, int priority) const {
        std::vector<Blast> out;
        for (const Blast& b : seen)
            if (b.frame == frame && b.at == where && b.priority == priority) out.push_back(b);
        return out;
    }
};

// A debris list (draw code 12, no drift, no debris thrown) or a blast list (draw code 4, its word
// 13's speed, its direction plus the draw `turns[i]`, debris variant 0x0400) at `at`.
std::vector<Blast> list_at(int frame, std::uint32_t at, const std::vector<ListEntry>& list, bool blasts,
                           const std::vector<int>& turns = {}) {
    std::vector<Blast> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ListEntry& e = list[i];
        out.push_back({frame, e.kind, at, e.delay, e.mirror, blasts ? 4 : 12,
                       blasts ? static_cast<std::uint8_t>((e.last & 0xFF) + turns.at(i)) : 0, blasts ? e.last >> 8 : 0,
                       e.offset_long, e.offset_short, 0, blasts ? 0x0400 : 0});
    }
    return out;
}
// The next `n` signed draws from `cursor`, from the random tables written out by hand.
std::vector<int> draws_after(std::uint16_t cursor, int n) {
    test_support::written::Draws draws(cursor);
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) out.push_back(draws.next());
    return out;
}

// The body's lists after the defeat: the debris (D + 1), the second debris (D + 34) and, after
// the final flash, the final blasts with a draw added to each direction.
TEST(Stage1BossDrawTables, TheBodyExplosionsListsAsTheyStart) {
    Bench b;
    BlastRecorder r(b.s);
    b.to_fight();
    arcade_long_write(b.s.slot()->state, 0, 0);
    b.s.damage(b.s.frame() + 1, BODY, 1);
    b.s.run(1);
    const int d = b.s.frame();
    ASSERT_EQ(boss_present_b1(), 0xD7);
    std::map<int, std::uint32_t> body;
    b.s.add_pass_probe([&](EnemyScenario& s, int frame) { body[frame] = test_support::pair_of(s.entity(BODY)); });
    b.s.run(400);
    const std::vector<ListEntry> debris{{0, 133, 0, -6144, -512, 0}, {2, 135, 0, -3072, 1024, 0}, {4, 13, 0, -512, 0, 0},
                                        {5, 135, 64, -2560, -1024, 0}, {6, 135, 64, 1024, -1536, 0}, {5, 7, 0, -6144, 1024, 0},
                                        {8, 5, 64, 3072, 512, 0},   {9, 13, 64, -2560, 0, 1}};
    const std::vector<ListEntry> debris_b{{0, 133, 0, -7168, -512, 0}, {2, 135, 0, -8192, 1024, 0}, {4, 13, 0, -9216, 0, 0},
                                          {5, 135, 64, -10240, -1024, 0}};
    const std::vector<ListEntry> finals{{0, 13, 0, -6144, -512, 0x0800},  {1, 13, 0, -3072, 1024, 0x0820},
                                        {2, 13, 0, -512, 0, 0x0840},      {3, 13, 64, -2560, -1024, 0x0860},
                                        {4, 13, 64, 1024, -1536, 0x0880}, {5, 13, 0, -6144, 1024, 0x08A0},
                                        {6, 13, 64, 3072, 512, 0x08C0},   {7, 13, 64, -2560, 0, 0x08E0}};
    EXPECT_EQ(r.at(d + 1, body.at(d + 1), 12), list_at(d + 1, body.at(d + 1), debris, false));
    EXPECT_EQ(r.at(d + 34, body.at(d + 34), 12), list_at(d + 34, body.at(d + 34), debris_b, false));
    int last = 0;
    for (const Blast& x : r.seen)
        if (x.priority == 4 && x.frame > d + 300) last = last == 0 ? x.frame : last;
    ASSERT_GT(last, 0) << "the final blasts";
    EXPECT_EQ(r.at(last, body.at(last), 4), list_at(last, body.at(last), finals, true, draws_after(r.cursor.at(last - 1), 8)));
    // The sparks: A (from D + 2, every 9 frames) two of kind 16, speed 24 at (-6144, 1024) and
    // speed 20 at (-3073, -2048); B (from D + 53, every 10) one of kind 5, speed 20 at (-2048, 0);
    // all at the body with draw code 12 and a drawn direction (not compared); none once the chain's
    // eighth record has gone (D + 254).
    std::vector<std::array<int, 6>> sparks, expected_sparks;  // frame, kind, speed, offset long, offset short, at the body
    for (const Blast& x : r.seen) {
        const bool large = x.kind == 16 && ((x.offset_long == -6144 && x.offset_short == 1024) || (x.offset_long == -3073 && x.offset_short == -2048));
        const bool small = x.kind == 5 && x.offset_long == -2048 && x.offset_short == 0;
        if (x.frame > d && (large || small) && x.priority == 12)
            sparks.push_back({x.frame, x.kind, x.speed, x.offset_long, x.offset_short, x.at == body.at(x.frame) ? 1 : 0});
    }
    for (int f = d + 2; f <= d + 254; ++f) {
        if (f >= d + 53 && (f - d - 53) % 10 == 0) expected_sparks.push_back({f, 5, 20, -2048, 0, 1});
        if ((f - d - 2) % 9 == 0) {
            expected_sparks.push_back({f, 16, 24, -6144, 1024, 1});
            expected_sparks.push_back({f, 16, 20, -3073, -2048, 1});
        }
    }
    EXPECT_EQ(sparks, expected_sparks);
    // With the final blasts, three large bursts (draw code 12, no speed shift), each from its
    // own base direction (four draws x 4 plus 0x40, less 0x50, less 0x80) at the body less
    // 0x07FFF600, 0x800 and 0x0C000000 (one 32-bit sum): eleven pieces (kind, base speed, delay)
    // each turned by its own draw shifted right by 2. The draws follow the final blasts' eight.
    const int pieces[11][3] = {{7, 5, 0},  {4, 7, 1},   {7, 10, 2},  {4, 14, 3},  {7, 18, 6}, {4, 22, 8},
                               {7, 28, 10}, {5, 34, 12}, {4, 40, 14}, {5, 46, 16}, {5, 52, 18}};
    const std::uint32_t centres[3] = {body.at(last) - 0x07FFF600u, body.at(last) - 0x800u, body.at(last) - 0x0C000000u};
    const int bases[3] = {0x40, -0x50, -0x80};
    std::vector<std::array<int, 7>> bursts, expected_bursts;  // frame, kind, at, delay, priority, direction, speed
    test_support::written::Draws draws(r.cursor.at(last - 1));
    for (int n = 0; n < 8; ++n) draws.next();  // the final blasts' eight
    for (int k = 0; k < 3; ++k) {
        const int base = 4 * draws.next() + bases[k];
        for (const auto& piece : pieces)
            expected_bursts.push_back({last, piece[0], static_cast<int>(centres[k]), piece[2], 12,
                                       static_cast<std::uint8_t>(base + (draws.next() >> 2)), piece[1]});
    }
    for (const Blast& x : r.seen)
        if (x.frame == last && x.priority == 12)
            bursts.push_back({x.frame, x.kind, static_cast<int>(x.at), x.delay, x.priority, x.direction, x.speed});
    EXPECT_EQ(bursts, expected_bursts);
    // The chain at the body (draw code 12, debris variant 0x0800): records 0 to 7 13 frames apart
    // from D + 163, then records 0 to 15 (8 to 15 repeat 0 to 7), the first 13 frames on and then
    // every 5; each with its kind, mirror byte, offset and word 13 (speed high, direction low).
    const int chain[8][5] = {{133, 0, -6144, -1024, 0x04C0}, {135, 0, -3072, 2048, 0x0440}, {13, 0, -512, 0, 0x0400},
                             {135, 64, -2560, -2048, 0x04C0}, {135, 64, 1024, -3072, 0x04C0}, {7, 0, -6144, 2048, 0x0440},
                             {5, 64, 3072, 1024, 0x0440},     {13, 64, -2560, 0, 0x0480}};
    std::vector<Blast> records, expected_records;
    for (const Blast& x : r.seen)
        if (x.frame > d + 100 && x.frame < last && x.priority == 12 && x.variant == 0x0800 && x.kind != 16)
            records.push_back(x);  // (a spark of kind 16 may take a record a chain explosion left)
    for (int k = 0; k < 24; ++k) {
        const int f = k < 8 ? d + 163 + 13 * k : d + 254 + 13 + 5 * (k - 8);
        const int* row = chain[(k < 8 ? k : k - 8) % 8];
        Blast x = {f, row[0], body.at(f), 0, row[1], 12, row[4] & 0xFF, row[4] >> 8, row[2], row[3], 0, 0x0800};
        // What the chain leaves to the explosion's own start (its delay and debris count).
        for (const Blast& y : records)
            if (y.frame == f && y.kind == x.kind) {
                x.delay = y.delay;
                x.debris = y.debris;
            }
        expected_records.push_back(x);
    }
    EXPECT_EQ(records, expected_records);
}

// A side's wreck lists: the right side's debris on the frame after its kill (the wreck's first
// step), the left side's (every short offset the other way) a frame later, and each side's blasts when its fall ends.
TEST(Stage1BossDrawTables, TheWrecksListsAsTheyStart) {
    Bench b;
    BlastRecorder r(b.s);
    b.to_fight();
    std::map<int, std::array<std::uint32_t, 2>> sides;
    b.s.add_pass_probe([&](EnemyScenario& s, int frame) {
        sides[frame] = {test_support::pair_of(s.entity(RIGHT)), test_support::pair_of(s.entity(LEFT))};
    });
    const int k = b.s.frame() + 1;
    b.s.damage(k, RIGHT, 30000).damage(k, RIGHT, 6865);
    b.s.run(300);
    const std::vector<ListEntry> debris{{0, 13, 0, 512, 0, 0},       {7, 5, 0, -2048, 1024, 1},  {6, 3, 0, -512, 0, 0},
                                        {9, 3, 0, -2560, -1024, 0},  {4, 135, 64, -2560, -1024, 2}, {9, 3, 0, -4096, 0, 0},
                                        {12, 4, 0, 512, 0, 3},       {8, 133, 0, -2560, 1536, 0}};
    const std::vector<ListEntry> blasts{{0, 13, 0, 512, 0, 0x0800}, {1, 5, 0, -2048, 1024, 0x0400}, {2, 3, 0, -512, 0, 0},
                                        {3, 3, 0, -2560, -1024, 0}};
    const auto mirrored = [](std::vector<ListEntry> list) {
        for (ListEntry& e : list) e.offset_short = -e.offset_short;
        return list;
    };
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side);
        // The first debris of this side: its wreck's first step.
        int first = 0;
        for (const Blast& x : r.seen)
            if (first == 0 && x.priority == 12 && x.at == sides.at(x.frame)[side]) first = x.frame;
        ASSERT_GT(first, 0);
        EXPECT_EQ(first, side == 0 ? k + 1 : k + 2) << "the wreck's first step follows its kill; the left falls a frame later";
        const std::uint32_t at = sides.at(first)[side];
        EXPECT_EQ(r.at(first, at, 12), list_at(first, at, side == 0 ? debris : mirrored(debris), false));
        // The blasts (the left wreck's smoke of kind 16 shares their draw code).
        const auto blasts_at = [&](int frame) {
            std::vector<Blast> out;
            for (const Blast& x : r.at(frame, sides.at(frame)[side], 4))
                if (x.kind != 16) out.push_back(x);
            return out;
        };
        int end = 0;
        for (int f = first; end == 0 && f <= b.s.frame(); ++f)
            if (!blasts_at(f).empty()) end = f;
        ASSERT_GT(end, first);
        // The directions take a draw each (the left wreck's smoke draws too): compared less it.
        std::vector<Blast> seen = blasts_at(end);
        std::vector<int> turns;
        for (std::size_t i = 0; i < seen.size() && i < blasts.size(); ++i) {
            turns.push_back(static_cast<std::int8_t>(seen[i].direction - (blasts[i].last & 0xFF)));
            EXPECT_LE(std::abs(turns.back()), 7);
        }
        EXPECT_EQ(seen, list_at(end, sides.at(end)[side], side == 0 ? blasts : mirrored(blasts), true, turns));
        // The left wreck's smoke: the debris list's flag numbers 1 to 3 switch on three emitters as
        // it starts, each throwing at once and then every reload + 1 frames until the wreck ends:
        // (reload, kind, draw code, speed, offset long, offset short) (8, 16, 4, 16, -3584, 512),
        // (5, 6, 8, 12, -2561, -1024), (7, 16, 4, 16, -513, -1024). The right wreck has none.
        const int emitters[3][6] = {{8, 16, 4, 16, -3584, 512}, {5, 6, 8, 12, -2561, -1024}, {7, 16, 4, 16, -513, -1024}};
        std::vector<std::array<int, 6>> smoke, expected_smoke;  // frame, kind, draw code, speed, offsets
        for (const Blast& x : r.seen)
            if (x.frame >= first && x.frame < end && x.at == sides.at(x.frame)[side] && x.priority != 12 &&
                (x.kind == 16 || x.kind == 6))
                smoke.push_back({x.frame, x.kind, x.priority, x.speed, x.offset_long, x.offset_short});
        if (side == 1) {
            for (int f = first; f < end; ++f)
                for (const auto& e : emitters)
                    if ((f - first) % (e[0] + 1) == 0) expected_smoke.push_back({f, e[1], e[2], e[3], e[4], e[5]});
        }
        EXPECT_EQ(smoke, expected_smoke);
    }
}

// ---- The kinds of the boss's set ----

std::vector<Entry> queue_of(SpriteCategory c) {
    std::vector<Entry> v;
    const SpriteEntry* e = sprite_queue_entries(c);
    for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i)
        v.push_back({e[i].position_long, e[i].position_short, e[i].code_high, e[i].code_low, e[i].size, e[i].attribute});
    return v;
}

// The shell in flight, frame by frame with the bullets: its picture (codes 0x1A4B to 0x1A5A, the
// first for its first frame, then one on every second frame) at its place less 0x05FF0300,
// attribute 0x0618, palette 17. The entrance piece on layer 1: code 0x1A3A at its place and its
// picture (codes 0x1A3B to 0x1A4A, one on each frame while slow) at its place less 0x023FFF80,
// attribute 0x1488, palette 19.
TEST(Stage1BossDrawTables, TheShellAndTheEntrancePiece) {
    {
        g_boss_present = 0;
        EnemyScenario s;
        s.objects().player1(0x1000, 0x1C00).record();
        s.request(30, -1);
        const std::uint16_t words[4] = {0x5000, 0x1C00, 0x2020, 0xFFFF};
        for (std::size_t i = 0; i < 4; ++i) arcade_word_write(reg_a0, 22 + 2 * i, words[i]);
        s.damage(12, 0, 5);  // a hit on the way changes nothing it shows
        int k = 0;
        for (int f = 0; f < 31; ++f) {
            s.run(1);
            const std::vector<Entry> seen = queue_of(SpriteCategory::bullets);
            if (seen.empty() && k == 0) continue;
            ++k;
            SCOPED_TRACE(k);
            const std::vector<Entry> expected{entry_of(test_support::pair_of(s.entity()) - 0x05FF0300u,
                                                       0x1A4Bu + static_cast<std::uint32_t>((k / 2) % 16), 0x0618, 17)};
            EXPECT_EQ(seen, expected);
        }
        EXPECT_EQ(k, 31) << "drawn from its first frame to the one before its burst";
    }
    {
        EnemyScenario s;
        s.player1(0x1000, 0x1C00);
        s.place(36, s.path({0x60, 0x00, 0x1C, 0x00, 0xC0, 2, 0x20, 0}), 0x01);
        for (int k = 1; k <= 40; ++k) {
            sprite_lists_reset();
            s.run(1);
            SCOPED_TRACE(k);
            const std::vector<Entry> seen = queue_of(SpriteCategory::layer1);
            const std::uint32_t at = test_support::pair_of(s.entity());
            const std::vector<Entry> expected{
                entry_of(at, 0x1A3A, 0x1488, 19),
                entry_of(at - 0x023FFF80u, 0x1A3Bu + static_cast<std::uint32_t>(k % 16), 0x1488, 19)};
            EXPECT_EQ(seen, expected);
        }
    }
}

// A wreck's fall, frame by frame (the right side killed, the left falling a frame later): it
// stands on its first frame (the debris), then a drop counter of 16 with reload 8, one less after
// each drop, down to 0; each drop adds 16 to its fall speed and takes 2048 off both zoom words;
// the drop that turns the second word negative zeroes both and the fall, and hides the side. Each
// frame it moves back along by its fall speed.
TEST(Stage1BossDrawTables, AWreckFallsByItsDrops) {
    Bench b;
    b.to_fight();
    std::map<int, std::array<std::int16_t, 2>> along;  // the sides' long axes after each frame
    std::map<int, std::array<bool, 2>> shown;
    b.s.add_probe([&](EnemyScenario& s, int frame) {
        along[frame] = {s.entity(RIGHT)->y, s.entity(LEFT)->y};
        shown[frame] = {(D_00295EA0[0].flags & BOSS_PART_SHOWN) != 0, (D_00295EA0[1].flags & BOSS_PART_SHOWN) != 0};
    });
    const int k = b.s.frame() + 1;
    const std::uint16_t zoom = word(b.s, RIGHT_ROTOR, 4);
    EXPECT_EQ(zoom, 0x8000) << "a side at rest";
    b.s.damage(k, RIGHT, 30000).damage(k, RIGHT, 6865);
    b.s.run(250);
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side);
        const int first = k + 1 + side;  // the wreck's first step
        int count = 16, reload = 8, fall = 0, drops = 0, hidden = 0;
        std::int16_t y = along.at(first - 1)[side];
        std::uint16_t z = zoom;
        for (int f = first; hidden == 0 && f < first + 200; ++f) {
            if (f > first) {
                if (count != 0) {
                    --count;
                } else {
                    count = reload;
                    reload = std::max(reload - 1, 0);
                    fall += 16;
                    ++drops;
                    z = static_cast<std::uint16_t>(z - 2048);
                    if (static_cast<std::int16_t>(z) < 0) {
                        fall = 0;
                        hidden = f;
                    }
                }
            }
            y = static_cast<std::int16_t>(y - fall);
            ASSERT_EQ(along.at(f)[side], y) << "frame " << f - first;
            ASSERT_EQ(shown.at(f)[side], hidden == 0) << "frame " << f - first;
        }
        EXPECT_EQ(drops, 17);
        EXPECT_EQ(along.at(hidden + 1)[side], y) << "it stands once it is gone";
    }
}

// A shell when the boss is beaten: one explosion of kind 1 at its place, with its speed byte, its
// direction x 4 and draw code 16, and no bullets.
TEST(Stage1BossDrawTables, ABeatenBossesShellGoesWithOneExplosion) {
    g_boss_present = 0;
    EnemyScenario s;
    s.objects().player1(0x1000, 0x1C00).record();
    BlastRecorder r(s);
    s.request(30, -1);
    const std::uint16_t words[4] = {0x5000, 0x1C00, 0x2021, 0};
    for (std::size_t i = 0; i < 4; ++i) arcade_word_write(reg_a0, 22 + 2 * i, words[i]);
    s.run(6);
    const std::uint32_t at = test_support::pair_of(s.entity());
    const int speed = s.entity()->motion[1];
    s.set(g_boss_present, 0xD705).run(1);
    ASSERT_EQ(r.seen.size(), 1u);
    const Blast& x = r.seen[0];
    EXPECT_EQ(x.kind, 1);
    EXPECT_EQ(x.at, at);
    EXPECT_EQ(x.priority, 16);
    EXPECT_EQ(x.speed, speed);
    EXPECT_EQ(x.direction, 0x84);
    EXPECT_TRUE(s.bullets.empty());
    g_boss_present = 0;
}

// The entities as the boss starts (after its first frame): flag word, words 3 to 7, the hit box
// (words 8 to 11), word 13 and the palette byte; the hittable parts are switched off until the
// entrance ends.
TEST(Stage1BossDrawTables, ItsEntitiesStartFromTheirTemplate) {
    Bench b;
    b.s.run(1);
    const std::array<std::uint16_t, 12> rows[] = {
        {0x8000, 0, 0, 0, 0, 0, 0x0E00, 0x1780, 0x0800, 0x0800, 0x1000, 19},
        {0x8000, 0, 0, 0, 0, 0, 0x0B00, 0x0D00, 0x0780, 0x0500, 0x1000, 21},
        {0x8000, 0x8000, 0x8000, 0x8240, 0, 0, 0x0B00, 0x0D00, 0x0780, 0x0500, 0x1000, 21},
        {0x8000, 0, 0, 0, 0, 0, 0x0B00, 0x0D00, 0x0500, 0x0780, 0x1000, 21},
        {0x8000, 0x8000, 0x8000, 0x82C0, 0, 0, 0x0B00, 0x0D00, 0x0780, 0x0500, 0x1000, 21},
        {0x8000, 0, 0, 0, 0, 0x0808, 0, 0, 0, 0, 0x1000, 22},
        {0x8000, 0x2020, 0x2020, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t e = 0; e < std::size(rows); ++e) {
        SCOPED_TRACE(e);
        const auto* w = reinterpret_cast<const std::uint16_t*>(b.s.entity(e));
        const std::array<std::uint16_t, 12> seen{w[0], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[13],
                                                 static_cast<std::uint8_t>(w[14])};
        EXPECT_EQ(seen, rows[e]);
    }
    for (const std::size_t e : {std::size_t{0}, std::size_t{1}, std::size_t{3}})
        EXPECT_EQ(b.s.entity(e)->hp, 0x7FFF) << "the accumulator of part " << e;
    EXPECT_EQ(b.s.slot()->entity_count, 8) << "it owns nine entities, no more";
}

// The gatling's barrels from the end of the entrance (its spin reload 8, count 8): the barrel
// frame goes up by 4 on the count's action, from 24 back to 0, and each action reloads the
// count from the reload and moves the reload one toward 2, so the frame changes 9, 8, 7, 6, 5, 4
// and then every 3 frames.
TEST(Stage1BossDrawTables, TheGatlingsBarrelsTurnFasterUntilEveryThirdFrame) {
    Bench b;
    b.to_fight();
    std::vector<std::pair<int, int>> changes;  // (frame, barrel frame)
    int barrel = word(b.s, GATLING, 5);
    EXPECT_EQ(barrel, 0);
    for (int f = 0; f < 80; ++f) {
        b.s.run(1);
        const int now = word(b.s, GATLING, 5);
        if (now != barrel) changes.push_back({b.s.frame(), now});
        barrel = now;
    }
    ASSERT_GE(changes.size(), 12u);
    const int gaps[] = {9, 8, 7, 6, 5, 4, 3, 3, 3, 3, 3};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].second, 4 * ((i + 1) % 7));
        if (i > 0 && i <= std::size(gaps)) {
            EXPECT_EQ(changes[i].first - changes[i - 1].first, gaps[i - 1]);
        }
    }
}

}  // namespace stage1_boss_draws_cases
