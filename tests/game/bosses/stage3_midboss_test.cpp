// The third stage's mid-boss on the kind bench: the side units trail the body nine frames through
// the scroll-corrected history; the entry, after which the body and units take hits and the cloud
// starts; the units blown off by the timer at 600 or by the hit points at 10240, the body's death
// only in a later frame; a unit shot off (scored once), which lengthens attack a, quickens attack
// b (a countdown already loaded keeps its old reload once) and doubles the pod batches; attack
// b's reloads; the pods' growth and their end with the mid-boss (the Ivory Crown edition lets
// them fly on); the leave; the aims of the attacks; the pause while enemies are stopped.
#include "game/bosses/stage3_midboss.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"

namespace stage3_midboss_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t MIDBOSS = 18, POD = 19, CLOUD = 20;
constexpr std::uint16_t SHOT_TYPE = 3, FAN_TYPE = 4, POD_SHOT_TYPE = 22;

// What the mid-boss and its pods did, frame by frame.
struct Fight {
    std::map<int, std::uint16_t> mode, timer;
    std::map<int, std::uint8_t> b_reload;
    std::map<int, std::int32_t> hit_points;
    std::map<int, std::map<std::uint16_t, int>> fired;
    std::map<int, int> pods_requested, pods_live;
    std::map<int, EnemyEntity> body, unit1, unit2;
    int entry_end = 0;
};

struct ScenarioPositionView {
    std::int16_t y, x;
};

std::uint8_t slot_kind(const EnemySlot& s) { return arcade_byte_read(&s, SLOT_KIND); }

class Stage3Midboss : public testing::Test {
protected:
    void SetUp() override {
        test_support::midboss_bench_start_fresh_rank();
    }
    void TearDown() override {
        g_enemy_signal_4 = g_enemy_signal_e = 0;
        g_scroll_line = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
    // The mid-boss started at scroll line 200, the players below it.
    std::shared_ptr<Fight> place(EnemyScenario& s) {
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200)
            .player1(0x1000, 0x1800)
            .player2(0x1000, 0x2400)
            .objects()
            .record();
        auto run = std::make_shared<Fight>();
        s.add_pass_probe([run](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame) ++run->fired[frame][b.type];
            for (const auto& r : sc.requests)
                if (r.frame == frame && r.kind == POD) ++run->pods_requested[frame];
            int pods = 0;
            for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
                pods += g_enemy_slots[i].in_use != 0 && slot_kind(g_enemy_slots[i]) == POD;
            run->pods_live[frame] = pods;
            if (sc.removal_frame() != 0 || sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            const EnemySlot* slot = sc.slot();
            run->mode[frame] = arcade_word_read(slot, S3MB_MODE);
            run->timer[frame] = arcade_word_read(slot, S3MB_TIMER);
            run->b_reload[frame] = arcade_byte_read(sc.entity(5), S3MB_B_RELOAD);
            run->hit_points[frame] = static_cast<std::int32_t>(arcade_long_read(slot, S3MB_HIT_POINTS));
            run->body[frame] = *sc.entity(0);
            run->unit1[frame] = *sc.entity(1);
            run->unit2[frame] = *sc.entity(2);
            if (run->entry_end == 0 && run->mode[frame] != STAGE3_MIDBOSS_ENTRY) run->entry_end = frame;
        });
        return run;
    }
    static std::uint16_t timer_of(EnemyScenario& s) { return arcade_word_read(s.slot(), S3MB_TIMER); }
};

// The palettes of the sprites queued on layer 4 in the last frame whose size word is `size`.
std::vector<int> layer4_palettes(std::uint16_t size) {
    std::vector<int> palettes;
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
    for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer4) / SPRITE_ENTRY_BYTES; ++i) {
        if (arcade_word_read(&e[i], 8) != size) continue;
        const std::uint16_t attribute = arcade_word_read(&e[i], 10);
        palettes.push_back((attribute | attribute >> 8) & 0x1F);
    }
    return palettes;
}

// Runs of a mode (attack a is modes 1 and 3, attack b modes 2 and 4; a run begins where the mode
// word first shows it), each with the frames that fired bullets of `type`.
std::vector<std::vector<int>> volleys(const Fight& f, std::uint16_t mode, std::uint16_t type) {
    std::vector<std::vector<int>> out;
    std::uint16_t before = 0xFFFF;
    const auto same = [mode](std::uint16_t m) { return m == mode || (mode < 3 && m == mode + 2); };
    for (const auto& [frame, m] : f.mode) {
        if (same(m) && before != m) out.emplace_back();
        before = m;
        if (!same(m)) continue;
        const auto shots = f.fired.find(frame);
        if (shots != f.fired.end() && shots->second.count(type) != 0) out.back().push_back(frame);
    }
    return out;
}
std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> out;
    for (std::size_t i = 1; i < frames.size(); ++i) out.push_back(frames[i] - frames[i - 1]);
    return out;
}
// Pods requested per batch (a batch's launches are 17 frames apart).
std::vector<int> batches(const Fight& f) {
    std::vector<int> out;
    int last = -1000;
    for (const auto& [frame, n] : f.pods_requested) {
        if (frame - last > 17) out.push_back(0);
        out.back() += n;
        last = frame;
    }
    return out;
}

// The body draws with palette 0x12, each unit's frame with 0x13 and its gun with 0x12; a hit
// flashes the hit part's sprites to 0x1F (0x12 XOR 0x0D, 0x13 XOR 0x0C) for that frame only.
TEST_F(Stage3Midboss, PartsDrawWithTheirPalettesAndAHitFlashesThem) {
    constexpr std::uint16_t BODY_SIZE = 0x0E78, FRAME_SIZE = 0x1038, GUN_SIZE = 0x0E38;
    EnemyScenario s;
    auto run = place(s);
    s.run(150);
    ASSERT_NE(run->entry_end, 0);
    EXPECT_EQ(layer4_palettes(BODY_SIZE), std::vector<int>{0x12});
    EXPECT_EQ(layer4_palettes(FRAME_SIZE), (std::vector<int>{0x13, 0x13}));
    EXPECT_EQ(layer4_palettes(GUN_SIZE), (std::vector<int>{0x12, 0x12}));
    s.entity(0)->flags |= 0x1000;
    s.entity(1)->flags |= 0x1000;
    s.run(1);
    EXPECT_EQ(layer4_palettes(BODY_SIZE), std::vector<int>{0x1F});
    EXPECT_EQ(layer4_palettes(FRAME_SIZE), (std::vector<int>{0x1F, 0x13})) << "unit 1 flashes, unit 2 not";
    EXPECT_EQ(layer4_palettes(GUN_SIZE), (std::vector<int>{0x1F, 0x12}));
    s.run(1);
    EXPECT_EQ(layer4_palettes(BODY_SIZE), std::vector<int>{0x12});
    EXPECT_EQ(layer4_palettes(FRAME_SIZE), (std::vector<int>{0x13, 0x13}));
    EXPECT_EQ(layer4_palettes(GUN_SIZE), (std::vector<int>{0x12, 0x12}));
}

// The units stand where the body stood nine frames before, 0x1000 to each side, with every
// frame's side scroll taken off the short coordinate since (16-bit wraps kept); before ten
// frames have passed, at the start position with the scroll of the frames so far.
TEST_F(Stage3Midboss, UnitsTrailTheBodyNineFramesCorrectedForTheSideScroll) {
    EnemyScenario s;
    auto run = place(s);
    constexpr std::int16_t STEP = 0x0C01;
    g_side_scroll_step = STEP;
    s.run(140);
    ASSERT_GT(run->entry_end, 20);
    for (int t = 2; t <= 140; ++t) {
        SCOPED_TRACE(t);
        const bool early = t <= static_cast<int>(STAGE3_MIDBOSS_TRAIL);
        const ScenarioPositionView then = early ? ScenarioPositionView{-4096, 0x1C00} : ScenarioPositionView{s.positions()[t - 10].y, s.positions()[t - 10].x};
        const int y = then.y;
        const auto x = static_cast<std::uint16_t>(then.x - (early ? t : 10) * STEP);
        EXPECT_EQ(run->unit1[t].y, y);
        EXPECT_EQ(run->unit2[t].y, y);
        EXPECT_EQ(static_cast<std::uint16_t>(run->unit1[t].x), static_cast<std::uint16_t>(x - 0x1000));
        EXPECT_EQ(static_cast<std::uint16_t>(run->unit2[t].x), static_cast<std::uint16_t>(x + 0x1000));
    }
    // The body moved through both the entry and the drift.
    EXPECT_NE(s.positions()[59].y, s.positions()[49].y);
    EXPECT_NE(s.positions()[139].x, s.positions()[59].x);
}

// The entry slows down past long 15360 and ends with the body and both units hittable, the cloud
// queued and attack a as the first mode; the signals rise at the start.
// Its start loads sprite palettes 18, 19 and 10 from its three start tables. Its death flash
// whitens sprite palettes 30 and 23 and background palette 0, the slowest range at one unit every
// third step (speed code 5), every range arrived after 3 x 32 steps.
TEST_F(Stage3Midboss, ItsPalettesShowAndItsDeathFlashFadesBackFromWhite) {
    using namespace boss_palette_checks;
    stage3_midboss_pointers_store();
    fades_reset();
    EnemyScenario s;
    place(s);
    const std::pair<std::size_t, const std::array<std::uint16_t, 32>*> loads[] = {
        {18, &stage3_midboss_start_table}, {19, &stage3_midboss_start_table_2}, {10, &stage3_midboss_start_table_3}};
    for (const auto& [n, table] : loads) ASSERT_TRUE(differs_from_fill(*table)) << n;
    fill_sprite_bank();
    s.run(1);
    for (const auto& [n, table] : loads) EXPECT_TRUE(holds(sprite_palette(n), *table)) << "palette " << n;
    expect_others_untouched(g_palette_bank_b, {18, 19, 10});
    // Each range is one palette of 32 colours: the first colour of the palette after it is left
    // as it was.
    ArcadeColor* const after[] = {sprite_palette(31), sprite_palette(24), background_palette(1)};
    for (ArcadeColor* c : after) *c = 0x1234;
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage3_midboss_flash_palettes.data());
    fade_in_and_release();
    expect_filled(sprite_palette(30), WHITE);
    expect_filled(sprite_palette(23), WHITE);
    expect_filled(background_palette(0), WHITE);
    for (const ArcadeColor* c : after) EXPECT_EQ(*c, 0x1234);
    EXPECT_EQ(steps_until_done(), 96);
    for (const ArcadeColor* c : after) EXPECT_EQ(*c, 0x1234);
}

TEST_F(Stage3Midboss, EntryEndsHittableWithTheCloud) {
    EnemyScenario s;
    auto run = place(s);
    s.run(120);
    const int end = run->entry_end;
    ASSERT_GT(end, 50);
    EXPECT_EQ(run->mode[end], 1);
    for (int f = 2; f < end; ++f) EXPECT_EQ(run->body[f].flags, 0x8000) << f;
    EXPECT_EQ(run->body[end].flags, 0xA001);
    EXPECT_EQ(run->unit1[end].flags, 0xA001);
    EXPECT_EQ(run->unit2[end].flags, 0xA001);
    int clouds = 0;
    for (const auto& r : s.requests) {
        if (r.kind != CLOUD) continue;
        ++clouds;
        EXPECT_EQ(r.frame, end);
    }
    EXPECT_EQ(clouds, 1);
    // Speed 384 per frame up to 15360, then 9 less after each move.
    EXPECT_EQ(s.positions()[0].y, -4096 + 384);
    EXPECT_GT(run->body[end].y, 15360);
    EXPECT_EQ(g_enemy_signal_e, 1);
    EXPECT_EQ(g_enemy_signal_4, 1);
}

// Unhurt, the units go when the timer is down to 600 (1200 frames in) with their explosion lists;
// the body's fans follow; at 0 the mid-boss leaves, releases the scroll and is removed. Every
// pod explodes when signal 4 falls (normal edition); the Ivory Crown edition's pods fly on.
TEST_F(Stage3Midboss, TheTimerBlowsTheUnitsOffThenEndsTheFight) {
    for (const bool ivory : {false, true}) {
#if EMBER_EDITION
        if (ivory) continue;
#else
        g_ivory_crown_active = ivory ? 1 : 0;
#endif
        SCOPED_TRACE(ivory);
        EnemyScenario s;
        auto run = place(s);
        s.damage(1805, 0, 32767).damage(1806, 0, 5);
        s.run(1200);
        EXPECT_EQ(timer_of(s), STAGE3_MIDBOSS_SIDES_TIMER);
        EXPECT_EQ(arcade_byte_read(s.entity(1), S3MB_BLOWN_OFF), 0);
        const std::size_t before = s.explosions.size();
        s.run(1);
        EXPECT_EQ(arcade_byte_read(s.entity(1), S3MB_BLOWN_OFF), 1);
        EXPECT_EQ(arcade_byte_read(s.entity(2), S3MB_BLOWN_OFF), 1);
        EXPECT_EQ(s.entity(1)->flags, 0x8000);
        EXPECT_EQ(arcade_byte_read(s.slot(), S3MB_SIDES_GONE), 1);
        std::multiset<std::uint16_t> kinds;
        for (std::size_t i = before; i < s.explosions.size(); ++i) kinds.insert(s.explosions[i].kind);
        EXPECT_EQ(kinds.count(130), 10u);
        EXPECT_EQ(kinds.count(133), 4u);
        EXPECT_EQ(kinds.count(135), 6u);
        s.run(60);
        EXPECT_EQ(run->mode[1261], STAGE3_MIDBOSS_BODY_FANS);
        EXPECT_FALSE(volleys(*run, STAGE3_MIDBOSS_BODY_FANS, FAN_TYPE).at(0).empty());
        s.run(539);
        EXPECT_EQ(timer_of(s), 1);
        EXPECT_EQ(g_enemy_signal_4, 1);
        const int pods_before = run->pods_live[1800];
        EXPECT_GT(pods_before, 0);
        s.run(2);
        EXPECT_EQ(g_enemy_signal_4, 0);
        EXPECT_EQ(run->mode[1802], STAGE3_MIDBOSS_LEAVE);
        if (!ivory) {
            EXPECT_EQ(run->pods_live[1802], 0);
            int pod_blasts = 0;
            for (const auto& e : s.explosions) pod_blasts += e.kind == 2 && (e.frame == 1801 || e.frame == 1802);
            EXPECT_GE(pod_blasts, pods_before);
        } else {
            EXPECT_GT(run->pods_live[1802], 0);
        }
        s.run(600);
        // No hit lowers the hit points once the timer is out: the leaving body cannot die.
        EXPECT_EQ(run->hit_points[1806], STAGE3_MIDBOSS_HIT_POINTS);
        EXPECT_EQ(run->body[1806].flags, 0xA001);
        ASSERT_GT(s.removal_frame(), 1806);
        EXPECT_EQ(g_enemy_signal_e, 0);
        EXPECT_LT(static_cast<std::int16_t>(run->body[s.removal_frame() - 1].y), 0) << "moved off past the wrap";
    }
}

// The hit points falling to 10240 while the units live blow them off and cannot kill, however
// deep the blow; the next hit kills: 0x712 to the hitter, signal 4 down, twelve blasts nine
// frames apart, then the final blow and the removal 140 frames after the kill.
TEST_F(Stage3Midboss, TheBodyDiesOnlyInALaterFrame) {
    EnemyScenario s;
    auto run = place(s);
    const int blow = 150, kill = 151;
    s.damage(blow, 0, 32767).damage(kill, 0, 1, 1).run(kill - 1);
    EXPECT_LT(run->hit_points[blow], 0);
    EXPECT_EQ(arcade_byte_read(s.slot(), S3MB_DYING), 0);
    EXPECT_EQ(arcade_byte_read(s.entity(1), S3MB_BLOWN_OFF), 1);
    EXPECT_EQ(arcade_byte_read(s.entity(2), S3MB_BLOWN_OFF), 1);
    EXPECT_EQ(run->body[blow].hp, 0x7FFF) << "the accumulator is reset";
    s.run(1);
    EXPECT_EQ(arcade_byte_read(s.slot(), S3MB_DYING), 1);
    EXPECT_EQ(g_enemy_signal_4, 0);
    EXPECT_EQ(s.entity(0)->flags, 0x8000);
    bool scored = false;
    for (const auto& sc : s.scores) scored = scored || (sc.frame == kill && sc.credit == 0x08);
    EXPECT_TRUE(scored);
    s.run(200);
    EXPECT_EQ(s.removal_frame(), kill + 140);
    std::vector<int> blast_frames;
    for (const auto& e : s.explosions)
        if (e.frame > kill && (e.kind == 8 || e.kind == 133 || e.kind == 141) &&
            (blast_frames.empty() || blast_frames.back() != e.frame))
            blast_frames.push_back(e.frame);
    // Twelve timed blasts, then the final blow's six (all in one frame).
    ASSERT_EQ(blast_frames.size(), 13u);
    EXPECT_EQ(blast_frames.front(), kill + 9);
    EXPECT_EQ(gaps(std::vector<int>(blast_frames.begin(), blast_frames.begin() + 12)), std::vector<int>(11, 9));
    EXPECT_EQ(blast_frames.back(), kill + 124);
    EXPECT_EQ(g_enemy_signal_e, 0);
}

// A unit shot down: 0x173 once, blown off; attack a then fires 32 volleys of seven from the other
// unit, attack b reloads every 9 frames for 16 volleys, and the pods come ten a batch.
TEST_F(Stage3Midboss, OneUnitShotOff) {
    EnemyScenario s;
    auto run = place(s);
    const int shot = 120;
    s.add_probe([](EnemyScenario& sc, int frame) {
        if (frame == 1 && sc.slot() != nullptr) arcade_word_write(sc.slot(), S3MB_TIMER, 9000);
    });
    s.damage(shot, 1, 16385).run(shot);
    EXPECT_EQ(arcade_byte_read(s.entity(1), S3MB_BLOWN_OFF), 1);
    EXPECT_EQ(arcade_byte_read(s.entity(2), S3MB_BLOWN_OFF), 0);
    EXPECT_EQ(arcade_byte_read(s.slot(), S3MB_SIDES_GONE), 0) << "shot down, not blown by the body's rule";
    int unit_kills = 0;
    for (const auto& sc : s.scores) unit_kills += sc.frame == shot;
    EXPECT_EQ(unit_kills, 1);
    s.run(2000 - shot);
    const auto a = volleys(*run, 1, FAN_TYPE), b = volleys(*run, 2, SHOT_TYPE);
    // The first attack a was under way at the shot; the next ones have 32 volleys.
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[1].size(), 32u);
    for (const int f : a[1]) EXPECT_EQ(run->fired[f][FAN_TYPE], 7);
    ASSERT_GE(b.size(), 1u);
    EXPECT_EQ(b[0].size(), 16u);
    EXPECT_EQ(gaps(b[0]), std::vector<int>(15, 9));
    for (const int f : b[0]) EXPECT_EQ(run->fired[f][SHOT_TYPE], 2) << "two shots (the double ones double only past the first loop)";
    const auto sizes = batches(*run);
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 5);
    for (std::size_t i = 1; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], 10) << i;
}

// A unit shot off during attack b: the countdown already loaded runs out, reloads once more
// with the old 28, and from then on with 8.
TEST_F(Stage3Midboss, AUnitLostInAttackBReloadsTheOldValueOnceThenEight) {
    std::vector<int> unhurt;
    {
        EnemyScenario s;
        auto run = place(s);
        s.run(800);
        unhurt = volleys(*run, 2, SHOT_TYPE).at(0);
        ASSERT_EQ(gaps(unhurt), std::vector<int>(7, 29));
    }
    EnemyScenario s;
    auto run = place(s);
    s.damage(unhurt[2] + 5, 1, 16385).run(800);
    const auto b = volleys(*run, 2, SHOT_TYPE).at(0);
    EXPECT_EQ(gaps(b), std::vector<int>({29, 29, 29, 29, 9, 9, 9}));
    EXPECT_EQ(run->fired[b[2]][SHOT_TYPE], 4);
    EXPECT_EQ(run->fired[b[3]][SHOT_TYPE], 2);
}

// Unhurt, the successive attacks b reload 28, 24, 20, 16, 16 frames (volleys 29 ... 17 frames
// apart), eight volleys each, aimed anew each time; the pods come five a batch, 17 frames apart.
TEST_F(Stage3Midboss, AttackBReloadsShortenToSixteen) {
    EnemyScenario s;
    auto run = place(s);
    s.add_probe([](EnemyScenario& sc, int frame) {
        if (frame == 1 && sc.slot() != nullptr) arcade_word_write(sc.slot(), S3MB_TIMER, 9000);
    });
    s.run(3200);
    const auto b = volleys(*run, 2, SHOT_TYPE);
    ASSERT_GE(b.size(), 5u);
    const int reloads[] = {28, 24, 20, 16, 16};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].size(), 8u);
        EXPECT_EQ(gaps(b[i]), std::vector<int>(7, reloads[i] + 1));
        for (const int f : b[i]) EXPECT_EQ(run->fired[f][SHOT_TYPE], 4) << "two units, two shots each";
    }
    const auto sizes = batches(*run);
    ASSERT_GE(sizes.size(), 3u);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 5) << i;
    std::vector<int> launches;
    for (const auto& [frame, n] : run->pods_requested) launches.push_back(frame);
    ASSERT_GE(launches.size(), 5u);
    EXPECT_EQ(gaps(std::vector<int>(launches.begin(), launches.begin() + 5)), std::vector<int>(4, 17));
}

// Every pod grows by (64, 64, 32, 32) every other frame over 23 steps to zoom index 92 and never
// past it; a pod shot down explodes (kind 2).
TEST_F(Stage3Midboss, PodsGrowToFullSize) {
    EnemyScenario s;
    place(s);
    int full = 0, grown_checks = 0;
    std::size_t pod_slot = ENEMY_SLOT_COUNT;
    s.add_probe([&](EnemyScenario&, int) {
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
            const EnemySlot& slot = g_enemy_slots[i];
            if (slot.in_use == 0 || slot_kind(slot) != POD) continue;
            const EnemyEntity* pod = EnemyScenario::slot_entity(i);
            const std::uint16_t zoom = arcade_word_read(&slot, S3POD_ZOOM);
            EXPECT_LE(zoom, S3POD_ZOOM_FULL);
            EXPECT_EQ(pod->hit_up, 0x400 + 16 * zoom);
            EXPECT_EQ(pod->hit_down, 0x400 + 16 * zoom);
            EXPECT_EQ(pod->hit_right, 0x400 + 8 * zoom);
            EXPECT_EQ(pod->hit_left, 0x400 + 8 * zoom);
            ++grown_checks;
            full += zoom == S3POD_ZOOM_FULL;
            pod_slot = i;
        }
    });
    s.run(500);
    EXPECT_GT(grown_checks, 100);
    EXPECT_GT(full, 0);
    ASSERT_LT(pod_slot, ENEMY_SLOT_COUNT);
    ASSERT_NE(EnemyScenario::slot_entity(pod_slot), nullptr);
    const EnemyEntity pod = *EnemyScenario::slot_entity(pod_slot);
    const std::size_t before = s.explosions.size();
    s.damage_slot(501, pod_slot, 0, 2000).run(1);
    // Where it was, one step on: the explosion of kind 2 takes the pod's place.
    bool exploded = false;
    for (std::size_t i = before; i < s.explosions.size(); ++i) {
        const auto y = static_cast<std::int16_t>(s.explosions[i].position >> 16);
        exploded = exploded || (s.explosions[i].kind == 2 && std::abs(y - pod.y) < 0x100);
    }
    EXPECT_TRUE(exploded);
}

// Directions of the bullets of `type` fired in frame `frame`.
std::multiset<std::uint16_t> directions(const EnemyScenario& s, int frame, std::uint16_t type) {
    std::multiset<std::uint16_t> out;
    for (const auto& b : s.bullets)
        if (b.frame == frame && b.type == type) out.insert(static_cast<std::uint16_t>(b.direction & 0xFF));
    return out;
}

// With a player on the move, attack a keeps the aims it took when the guns came out for all its
// volleys, while attack b aims anew at every volley. With nobody in play the aims are 32.
TEST_F(Stage3Midboss, AttackAAimsOnceAttackBEveryVolley) {
    {
        EnemyScenario s;
        auto run = place(s);
        s.add_probe([](EnemyScenario& sc, int frame) {
            sc.player1(0x1000, static_cast<std::uint16_t>(0x0800 + 40 * (frame % 200)));
        });
        s.run(1000);
        const auto a = volleys(*run, 1, FAN_TYPE), b = volleys(*run, 2, SHOT_TYPE);
        ASSERT_GE(a.size(), 1u);
        ASSERT_GE(b.size(), 1u);
        ASSERT_EQ(a[0].size(), 6u);
        for (const int f : a[0]) EXPECT_EQ(directions(s, f, FAN_TYPE), directions(s, a[0][0], FAN_TYPE)) << f;
        std::set<std::multiset<std::uint16_t>> b_aims;
        for (const int f : b[0]) b_aims.insert(directions(s, f, SHOT_TYPE));
        EXPECT_GT(b_aims.size(), 2u);
    }
    {
        EnemyScenario s;
        auto run = place(s);
        s.player1_out().player2_out();
        s.run(600);
        const auto a = volleys(*run, 1, FAN_TYPE);
        ASSERT_GE(a.size(), 1u);
        ASSERT_FALSE(a[0].empty());
        // Both units' fans around 32 (the bench records 64-step directions in 256 steps).
        std::multiset<std::uint16_t> fan;
        for (const int d : {20, 24, 28, 32, 36, 40, 44})
            for (int unit = 0; unit < 2; ++unit) fan.insert(static_cast<std::uint16_t>(4 * d));
        for (const int f : a[0]) EXPECT_EQ(directions(s, f, FAN_TYPE), fan) << f;
        // Pods are still launched (toward 128), but none fires.
        EXPECT_GT(run->pods_requested.size(), 0u);
        for (const auto& [frame, types] : run->fired) EXPECT_EQ(types.count(POD_SHOT_TYPE), 0u) << frame;
    }
}

// While enemies are stopped the modes, the timer, the launcher and the body stand still, but the
// units still close in on the body through the history and hits still count.
TEST_F(Stage3Midboss, EnemiesStoppedPauseAllButTheHistoryAndHits) {
    EnemyScenario s;
    auto run = place(s);
    s.damage(320, 0, 1000);
    s.run(300);
    g_enemies_stopped = 1;
    s.run(30);
    g_enemies_stopped = 0;
    EXPECT_EQ(run->timer[330], run->timer[300]);
    EXPECT_EQ(run->mode[330], run->mode[300]);
    EXPECT_EQ(run->body[330].y, run->body[300].y);
    EXPECT_EQ(run->body[330].x, run->body[300].x);
    EXPECT_EQ(run->unit1[330].y, run->body[300].y);
    EXPECT_EQ(run->unit1[330].x, run->body[300].x - 0x1000);
    EXPECT_EQ(run->hit_points[330], STAGE3_MIDBOSS_HIT_POINTS - 1000);
    EXPECT_NE(run->unit1[300].y, run->body[300].y) << "the units were trailing before";
}

}  // namespace stage3_midboss_test_cases

namespace stage3_midboss_test_cases {

// With nobody in play the aims are 32. Attack a's first volley: from each unit, seven (-4, 4)
// bullets at 64-step directions 20 to 44 by 4, each from the unit's position plus the 2CC ring
// pair of its direction and the unit's draw offset (one 32-bit sum). Attack b's first volley:
// (8, 3) at 256-step 126 and 130 from each unit plus its draw offset. The units take their new
// places after the attacks have fired, so a volley leaves from where they stood a frame before.
TEST_F(Stage3Midboss, TheUnitsFansAndShotsLeaveTheirGunsAtTheirSpeeds) {
    const auto packed = [](int along, int across) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(along)) << 16 | static_cast<std::uint16_t>(across);
    };
    const auto halves_add = [](std::uint32_t at, std::uint32_t offset) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>((at >> 16) + (offset >> 16))) << 16 |
               static_cast<std::uint16_t>((at & 0xFFFF) + (offset & 0xFFFF));
    };
    const auto speed_of = [](const test_support::ScenarioBullet& x) {
        const int add = test_support::type_speed_add(x.type);
        return static_cast<std::int8_t>(x.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed);
    };
    EnemyScenario s;
    auto run = place(s);
    s.player1_out().player2_out();
    s.run(1200);
    const auto a = volleys(*run, 1, FAN_TYPE), b = volleys(*run, 2, SHOT_TYPE);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(a[0].empty());
    ASSERT_FALSE(b.empty());
    ASSERT_FALSE(b[0].empty());
    {
        SCOPED_TRACE("attack a");
        const int f = a[0][0];
        std::vector<test_support::ScenarioBullet> fan;
        for (const auto& x : s.bullets)
            if (x.frame == f && x.type == FAN_TYPE) fan.push_back(x);
        ASSERT_EQ(fan.size(), 14u);
        for (std::size_t i = 0; i < 14; ++i) {
            SCOPED_TRACE(i);
            const EnemyEntity& unit = (i < 7 ? run->unit1 : run->unit2).at(f - 1);
            const int d = 20 + 4 * static_cast<int>(i % 7);
            EXPECT_EQ(fan[i].direction, 4 * d);
            EXPECT_EQ(speed_of(fan[i]), -4);
            EXPECT_EQ(fan[i].origin, halves_add(packed(unit.y, unit.x),
                                                test_support::ring_entry64(4, d) + packed(unit.sprite_dy, unit.sprite_dx)))
                << std::hex << fan[i].origin;
        }
    }
    {
        SCOPED_TRACE("attack b");
        const int f = b[0][0];
        std::multiset<std::uint16_t> seen;
        std::set<std::uint32_t> origins;
        for (const auto& x : s.bullets) {
            if (x.frame != f || x.type != SHOT_TYPE) continue;
            seen.insert(x.direction);
            origins.insert(x.origin);
            EXPECT_GE(speed_of(x), 8);
        }
        EXPECT_EQ(std::set<std::uint16_t>(seen.begin(), seen.end()), (std::set<std::uint16_t>{126, 130}));
        std::set<std::uint32_t> guns;
        for (const EnemyEntity* unit : {&run->unit1.at(f - 1), &run->unit2.at(f - 1)})
            guns.insert(halves_add(packed(unit->y, unit->x), packed(unit->sprite_dy, unit->sprite_dx)));
        EXPECT_EQ(origins, guns);
    }
}

}  // namespace stage3_midboss_test_cases

namespace stage3_midboss_test_cases {

class Stage3MidbossPairSums : public Stage3Midboss {};

// Attack b aims from each unit's draw position, its position + its draw offset as one 32-bit sum.
// Unit 2's offset (-6145, -512) is the one long 0xE7FFFE00: with its short coordinate at 0x200 or
// more the short half carries and the point lies 6144 back along, not 6145. Player 1 follows unit
// 2 one unit behind that point along the long axis (+ 0xE7FEFE00) or one unit ahead of it
// (+ 0xE800FE00); the aim is 32 or 0, and the shots leave at 4 x aim - 2 and + 2.
TEST_F(Stage3MidbossPairSums, AttackBAimsFromTheDrawPositionAddedAsOneLong) {
    struct Case {
        const char* name;
        std::uint32_t player_from_unit2;
        std::uint16_t first, second;
    };
    const Case cases[] = {
        // p + 0xE7FFFE00 - 0x00010000: one unit back, aim 32: 126 and 130.
        {"one unit behind the point", 0xE7FEFE00u, 126, 130},
        // p + 0xE7FFFE00 + 0x00010000: one unit ahead, aim 0: 254 and 2.
        {"one unit ahead of the point", 0xE800FE00u, 254, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyScenario s;
        auto run = place(s);
        s.player2_out();
        bool carried = true;
        // After each frame: unit 2 stands where the next frame's attack aims from.
        s.add_probe([&](EnemyScenario& sc, int) {
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            const EnemyEntity& u = *sc.entity(2);
            const std::uint32_t p = static_cast<std::uint32_t>(static_cast<std::uint16_t>(u.y)) << 16 |
                                    static_cast<std::uint16_t>(u.x);
            if (static_cast<std::uint16_t>(u.x) < 0x200) carried = false;
            const std::uint32_t at = p + c.player_from_unit2;
            sc.player1(static_cast<std::uint16_t>(at >> 16), static_cast<std::uint16_t>(at));
        });
        s.run(1200);
        const auto b = volleys(*run, 2, SHOT_TYPE);
        ASSERT_FALSE(b.empty());
        ASSERT_FALSE(b[0].empty());
        EXPECT_TRUE(carried) << "unit 2's short coordinate stays at 0x200 or more";
        const int f = b[0][0];
        std::vector<std::uint16_t> directions;
        for (const auto& x : s.bullets)
            if (x.frame == f && x.type == SHOT_TYPE) directions.push_back(x.direction);
        ASSERT_EQ(directions.size(), 4u) << "unit 1's two shots, then unit 2's";
        EXPECT_EQ(directions[2], c.first);
        EXPECT_EQ(directions[3], c.second);
    }
}

}  // namespace stage3_midboss_test_cases
