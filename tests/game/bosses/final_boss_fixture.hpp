#pragma once
// The final boss on the scenario bench, shared by its fight and attack tests: a clean fight
// state (tasks, fades, vibration, slowdown, the boss and bullet-limit words), the chosen edition,
// loop and game mode, the boss placed through the enemy engine and the whole objects task
// stepped with player 1 in place; the destructor puts the shared words back.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace final_boss_test {

inline constexpr EnemyKindRoutines final_boss_kind{stage5_boss_first, stage5_boss_start, stage5_boss_main};

inline void set_ivory_crown(bool on, bool single_loop) {
#if EMBER_EDITION
    (void)on;
    (void)single_loop;
#else
    g_ivory_crown_active = on ? 1 : 0;
    g_ivory_crown_single_loop = single_loop ? 1 : 0;
#endif
}

inline constexpr std::uint8_t SECOND_POOL = 0x80;

// The final explosion's blast table: each entry's explosion kind and first-frame offset (long,
// short) from the body.
struct FinalBlastEntry {
    int kind, along, across;
};
inline constexpr FinalBlastEntry FINAL_BLASTS[16] = {
    {9, 0, 0},             {133, -0x1800, 0x0A00}, {12, -0x1000, -0x0600}, {133, -0x2400, -0x0200},
    {9, -0x0400, 0x0800},  {12, 0x0800, -0x0A00},  {9, -0x0800, -0x0C00},  {133, -0x1C00, 0x0C00},
    {9, 0, 0},             {133, -0x1800, -0x0A00}, {12, -0x1000, 0x0600}, {133, -0x2400, 0x0200},
    {9, -0x0400, -0x0800}, {12, 0x0800, 0x0A00},   {9, -0x0800, 0x0C00},   {133, -0x1C00, -0x0C00},
};

// The arm guns' places (long, short) from the body, and the muzzle of each 64-step gun direction.
inline constexpr int ARM_GUN_PLACE[6][2] = {{0x14C0, -0x0E80}, {-0x0500, -0x11C0}, {-0x1780, -0x1140},
                                         {0x0740, 0x1040},  {-0x0880, 0x14C0}, {-0x1AC0, 0x1040}};
inline constexpr int ARM_GUN_MUZZLE[64][2] = {
    {0x0E00, 0x0000},   {0x0E00, 0x0100},   {0x0D40, 0x0200},   {0x0D00, 0x0300},   {0x0C40, 0x03C0},
    {0x0BC0, 0x04C0},   {0x0A80, 0x0580},   {0x0A00, 0x0640},   {0x0900, 0x0700},   {0x0800, 0x0780},
    {0x0700, 0x07C0},   {0x05C0, 0x0800},   {0x04C0, 0x0840},   {0x03C0, 0x0880},   {0x02C0, 0x08C0},
    {0x0180, 0x08C0},   {0x0080, 0x08C0},   {-0x00C0, 0x08C0},  {-0x01C0, 0x08C0},  {-0x0280, 0x0880},
    {-0x0400, 0x0880},  {-0x04C0, 0x0800},  {-0x05C0, 0x0780},  {-0x06C0, 0x0740},  {-0x0800, 0x06C0},
    {-0x0900, 0x0640},  {-0x0980, 0x0580},  {-0x0A40, 0x04C0},  {-0x0AC0, 0x03C0},  {-0x0B80, 0x0300},
    {-0x0C00, 0x0200},  {-0x0C00, 0x0100},  {-0x0C40, 0x0000},  {-0x0C00, -0x0100}, {-0x0C00, -0x01C0},
    {-0x0BC0, -0x0280}, {-0x0B80, -0x0340}, {-0x0B00, -0x0400}, {-0x0A80, -0x04C0}, {-0x09C0, -0x0580},
    {-0x0900, -0x0640}, {-0x0840, -0x06C0}, {-0x0740, -0x0780}, {-0x0640, -0x0800}, {-0x0500, -0x0840},
    {-0x0380, -0x0880}, {-0x0280, -0x0900}, {-0x0100, -0x0900}, {0x0080, -0x0940},  {0x0200, -0x0900},
    {0x0380, -0x08C0},  {0x0500, -0x08C0},  {0x0600, -0x0840},  {0x0780, -0x0800},  {0x0880, -0x0780},
    {0x0980, -0x0700},  {0x0A40, -0x0640},  {0x0B00, -0x0580},  {0x0B80, -0x04C0},  {0x0C00, -0x0400},
    {0x0C80, -0x0340},  {0x0D00, -0x0280},  {0x0D40, -0x01C0},  {0x0D80, -0x0100},
};

struct FinalBossBench {
    test_support::EnemyScenario s;

    FinalBossBench(std::uint16_t loop, std::uint8_t game_mode, bool ivory, bool single_loop) {
        task_reset_all();
        fades_reset();
        vibration_stop_all();
        slowdown_init();
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hp = nullptr;
        g_boss_hyper_wait = 0;
        g_true_last_boss = 0;
        g_bullets_blocked = 0;
        g_bomb_entities[0] = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = 0;
        set_ivory_crown(ivory, single_loop);
        s.kind(STAGE5_BOSS_KIND, final_boss_kind).objects().player1(0x1000, 0x1C00).record();
        s.loop(loop).game_mode(game_mode);
        // Placed as the stage lists place it: into the second entity pool.
        s.place(STAGE5_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), SECOND_POOL);
    }
    ~FinalBossBench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_boss_hp = nullptr;
        g_true_last_boss = 0;
        g_loop = 0;
        g_game_mode = 0;
        g_bullets_blocked = 0;
        g_bomb_entities[0] = 0;
        set_ivory_crown(false, false);
    }
    FinalBossBench(const FinalBossBench&) = delete;
    FinalBossBench& operator=(const FinalBossBench&) = delete;

    static bool mode_running(std::uint8_t index) { return running(boss_phase_storage.slots, index); }
    static bool attack_running(std::uint8_t index) { return running(D_002960B0, index); }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void set_hp(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    // Runs frame by frame until `done` holds, at most 1200 frames; whether it holds.
    template <class Done>
    bool run_until(Done done) {
        for (int i = 0; i < 1200 && !done(); ++i) s.run(1);
        return done();
    }

private:
    template <class Slots>
    static bool running(const Slots& slots, std::uint8_t index) {
        return std::any_of(std::begin(slots), std::end(slots),
                           [index](const BossSlot& slot) { return slot.word != 0 && (slot.word & 0xFF) == index; });
    }
};

}  // namespace final_boss_test
