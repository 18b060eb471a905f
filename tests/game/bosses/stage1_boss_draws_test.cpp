// Where the stage-1 boss's parts are drawn in a frame of each of its forms (the entrance, the
// fight at rest, the sides on their orbits' layers, a wreck falling, the defeat): each part's
// sprite queued as its sprite call would queue it with the part's own position offset, code,
// attribute, palette and layer; and the length of the hit-point bar at the start and after a
// known hit.
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/stage1_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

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
Queues queues() {
    Queues out;
    for (const SpriteCategory c : LAYERS) {
        const SpriteEntry* e = sprite_queue_entries(c);
        auto& v = out[static_cast<int>(c)];
        for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i)
            if (part_size(e[i].size))
                v.push_back({e[i].position_long, e[i].position_short, e[i].code_high, e[i].code_low, e[i].size, e[i].attribute});
    }
    return out;
}

std::uint16_t word(EnemyScenario& s, std::size_t entity, std::size_t w) {
    return reinterpret_cast<const std::uint16_t*>(s.entity(entity))[w];
}
std::uint32_t code_of(const ArcadeLong& l) { return arcade_long_get(l); }

// One sprite call with the registers a part draw hands it.
void put(Routine call, std::uint32_t at, std::uint32_t code, std::uint16_t attribute, std::uint16_t palette,
         std::uint32_t zoom = 0) {
    reg_d1 = at;
    reg_d2 = code;
    reg_d3 = attribute;
    reg_d4 = palette;
    reg_d6 = zoom;
    call();
}

// The draw layer of a side by its orbit direction: layer 3 at 192, else by eighths of the turn.
Routine side_layer(std::uint8_t orbit) {
    if (orbit == 192) return sprite_draw_layer3_zoom_keep;
    constexpr int layers[8] = {4, 4, 3, 2, 2, 2, 4, 4};
    switch (layers[orbit / 32]) {
        case 2: return sprite_draw_layer2_zoom_keep;
        case 3: return sprite_draw_layer3_zoom_keep;
        default: return sprite_draw_layer4_zoom_keep;
    }
}
// The zoom pair of a standing side: 0xC000 at orbit eighth-step 0, 0x800 less a step down to
// 0x4000 at step 16, then 0x800 more a step.
std::uint32_t rest_zoom(std::uint8_t orbit) {
    const int i = orbit / 8;
    const std::uint32_t z = i <= 16 ? 0xC000 - 0x800 * i : 0x4000 + 0x800 * (i - 16);
    return z << 16 | z;
}

// The sprites the shown parts queue in this frame, from the boss's state as the frame left it.
Queues expected(EnemyScenario& s, const std::set<int>& shown) {
    using stage1_boss::stage1_boss_gatling_sprites;
    sprite_lists_reset();
    const std::uint32_t body = test_support::pair_of(s.entity(BODY));
    for (const int part : {0, 1}) {
        if (shown.count(part) == 0) continue;
        const std::size_t side = part == 0 ? RIGHT : LEFT, rotor = part == 0 ? RIGHT_ROTOR : LEFT_ROTOR;
        const auto orbit = static_cast<std::uint8_t>(word(s, rotor, 5));
        const bool standing = arcade_byte_read(s.entity(side), 30) == 0;
        const std::uint32_t zoom = standing ? rest_zoom(orbit) : static_cast<std::uint32_t>(word(s, rotor, 3)) << 16 | word(s, rotor, 4);
        const auto& sprites = part == 0 ? stage1_boss::stage1_boss_right_side_sprites : stage1_boss::stage1_boss_left_side_sprites;
        const std::uint32_t code = code_of(sprites[word(s, side, 5) / 4]);
        const std::uint32_t at = test_support::pair_of(s.entity(side)) - 0x13FF0C00u;
        const std::uint16_t palette = static_cast<std::uint8_t>(s.entity(side)->colour);
        put(side_layer(orbit), at, code, 0x1460, palette, zoom);
        if (part == 1 && orbit != 192) put(sprite_draw_layer3_zoom_keep, at, code, 0x1460, palette, zoom);
    }
    if (shown.count(2) != 0) put(sprite_draw_layer3_keep, body - 0x19FF0C00u, 0x195E, 0x1A60, static_cast<std::uint8_t>(s.entity(BODY)->colour));
    if (shown.count(3) != 0) {
        const int gun = static_cast<std::int16_t>(word(s, GATLING, 6));
        put(sprite_draw_layer3_keep, test_support::pair_of(s.entity(GATLING)) - 0x09FF0800u,
            code_of(stage1_boss_gatling_sprites[static_cast<std::size_t>(gun + 7)][word(s, GATLING, 5) / 4]), 0x0A40,
            static_cast<std::uint8_t>(s.entity(GATLING)->colour));
    }
    if (shown.count(4) != 0) put(sprite_draw_layer3_keep, body - 0x11FF0400u, code_of(stage1_boss::stage1_boss_core_sprite), 0x0420, 21);
    if (shown.count(5) != 0) {
        const std::uint32_t base = body - 0x03FF0300u;
        const std::uint32_t at[4] = {body + 0x05C10100u, base + 0x09BFFC40u, base + 0x0F400600u, base + 0x0F3FF9C0u};
        const std::uint16_t w3 = word(s, TURRETS, 3), w4 = word(s, TURRETS, 4);
        const std::uint8_t frames[4] = {static_cast<std::uint8_t>(w3 >> 8), static_cast<std::uint8_t>(w3),
                                        static_cast<std::uint8_t>(w4 >> 8), static_cast<std::uint8_t>(w4)};
        for (int i = 0; i < 4; ++i)
            put(sprite_draw_layer3_keep, at[i], code_of(stage1_boss::stage1_boss_turret_sprites[(frames[i] & 0x3E) / 2]),
                0x0418, 23);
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
        put(sprite_draw_layer5_keep, body - (index < 177 ? 0x09FFFE80u : 0x07FFFF80u) + offset, code, attribute, 19);
    }
    Queues q = queues();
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
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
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
    for (const auto& [right, left] : {std::pair<int, int>{100, 20}, {230, 150}, {64, 192}, {0, 70}, {40, 170}, {200, 120}}) {
        SCOPED_TRACE(testing::Message() << "orbits " << right << ", " << left);
        for (const auto& [rotor, orbit] : {std::pair<std::size_t, int>{RIGHT_ROTOR, right}, {LEFT_ROTOR, left}}) {
            auto& w = reinterpret_cast<std::uint16_t*>(b.s.entity(rotor))[5];
            w = static_cast<std::uint16_t>((w & 0xFF00) | orbit);
        }
        b.s.run(1);
        b.expect_frame(ALL_PARTS, "orbits set");
    }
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
// editions); the sides' hits leave it; a hit of 417 takes it to 222.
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

}  // namespace stage1_boss_draws_cases
