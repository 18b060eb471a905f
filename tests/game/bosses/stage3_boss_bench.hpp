#pragma once
// The stage-3 boss on the scenario bench: placed at the start of a synthetic stage with player 1
// in play, the whole objects task stepped and recorded. Helpers read the boss's words and the
// framework's slots; the bench leaves no boss tables or boss state to later tests.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

struct Stage3Bench {
    EnemyScenario s;
    Stage3Bench() {
        task_reset_all();
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        g_player_shots_disabled = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = 0;
        // The bench steps no fades: the boss's fades start from free slots on every run.
        fades_reset();
        s.objects().player1(0x1000, 0x1C00).record();
        s.place(STAGE3_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    ~Stage3Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_game_mode = 0;
    }
    Stage3Bench(const Stage3Bench&) = delete;
    Stage3Bench& operator=(const Stage3Bench&) = delete;

    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void set_hp(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    std::uint16_t boss_word(std::size_t w) { return arcade_word_read(s.entity(S3_WORDS), 2 * w); }
    // A palette byte of entity 3: word 3 or 4, its high or low byte.
    std::uint8_t palette(std::size_t w, bool high) {
        return arcade_byte_read(s.entity(S3_PALETTES), 2 * w + (high ? 1 : 0));
    }
    std::uint16_t anim_word(std::size_t w) { return arcade_word_read(s.entity(S3_ANIM), 2 * w); }

    static const BossSlot* mode_slot(std::uint8_t index) {
        for (const BossSlot& slot : boss_phase_storage.slots)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == index) return &slot;
        return nullptr;
    }
    static bool mode_running(std::uint8_t index) { return mode_slot(index) != nullptr; }
    static bool attack_running(std::uint8_t index) {
        for (const BossSlot& slot : D_002960B0)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == index) return true;
        return false;
    }
    static bool animation_running(std::uint8_t index) {
        for (const BossSlot& slot : boss_animation_storage.slots)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == index) return true;
        return false;
    }
    static std::vector<int> shown_parts() {
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(BOSS_PARTS); ++i)
            if ((D_00295EA0[i].flags & (BOSS_PART_PRESENT | BOSS_PART_SHOWN)) == (BOSS_PART_PRESENT | BOSS_PART_SHOWN))
                shown.push_back(i);
        return shown;
    }
    // Runs until the entrance is over (parts hittable).
    void to_fight() {
        while (boss_present_b1() != 0x17 && s.frame() < 600) s.run(1);
        ASSERT_EQ(boss_present_b1(), 0x17);
    }
    // Runs on to the fight and holds the boss there: every mode and attack stopped and kept so
    // (a probe stops the modes each frame), its movement stopped, then two frames run.
    void to_fight_held() {
        to_fight();
        boss_phase_stop_all();
        boss_attack_stop_all();
        boss_movement_stop();
        s.add_probe([](EnemyScenario&, int) { boss_phase_stop_all(); });
        s.run(2);
    }
    // Runs until the first fighting mode has started its routines (and replaced the entrance walk).
    void to_first_mode() {
        const auto started = [] {
            const BossSlot* mode = mode_slot(2);
            return mode != nullptr && (mode->word & BOSS_SLOT_STARTED) != 0;
        };
        while (!started() && s.frame() < 600) s.run(1);
        ASSERT_TRUE(started());
        ASSERT_EQ(D_00295E50.current, 1);
    }
};

}  // namespace test_support
