// The stage-3 boss's kind routines, its pooled damage intake, the defeat and the mode sequence:
// the entrance, the first phase's cycle of modes 2, 3, 6, 4, 5, 7, the phase explosion, the
// second phase's mode 8 and the final explosion.
#include "game/bosses/stage3_boss.hpp"

#include <algorithm>
#include <array>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"

using namespace stage3;

namespace {

// The two masks are complements: 0x5C picks out the hit bits and 0xA3 keeps the rest of the flag
// byte. A change to one needs the same change to the other.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
// PART_TAKES_HITS contains the 0x8000 of PART_NO_HITS, so assigning PART_NO_HITS drops just the
// bits 0x2001.
constexpr std::uint16_t PART_TAKES_HITS = 0xA001, PART_NO_HITS = 0x8000;
constexpr std::uint16_t ACCUMULATOR_FULL = 0x7FFF;
constexpr std::uint8_t PALETTE_WARNING = 25, PALETTE_FLASH = 31;
constexpr std::uint16_t NORMAL_PALETTES = 0x1011;  // body 16, lids, turrets and six-gun 17
constexpr std::uint8_t LEGS_PALETTE = 0x12;
constexpr std::int32_t HP_WITHOUT_PLAYERS = 512;
constexpr std::uint16_t TIME_LIMIT_WITHOUT_PLAYERS = 120;
// Words 0 and 1 hold the 32-bit hit points (hp_set), so the time limit starts at word 2.
constexpr std::size_t STATE_TIME_LIMIT = 2;  // slot state word

// Mode, movement, fire and animation numbers.
enum : std::uint8_t {
    // The values follow the order of the routine pairs in stage3_boss_mode_routines; a mode moved
    // here must move there too.
    MODE_ENTER = 0, MODE_FINAL_EXPLOSION, MODE_LOW_MAIN_GUN_B, MODE_HIGH_SIX_GUN, MODE_MID_LID_GUNS,
    MODE_HIGH_SIX_GUN_B, MODE_SIX_GUN_CLOSE_WAIT, MODE_SIX_GUN_B_CLOSE_WAIT, MODE_LOW_ALL_GUNS, MODE_PHASE_EXPLOSION
};
enum : std::uint8_t { MOVE_ENTER = 0, MOVE_LOW, MOVE_HIGH, MOVE_MID };
enum : std::uint8_t {
    FIRE_DRONE = 0, FIRE_MAIN_GUN, FIRE_SIDE_TURRETS, FIRE_LID_SIX_GUN, FIRE_BODY_SIX_GUN, FIRE_SIX_GUN,
    FIRE_MAIN_GUN_B, FIRE_SIDE_TURRETS_B, FIRE_SIX_GUN_B
};
enum : std::uint8_t {
    ANIM_LEGS = 0, ANIM_TURRETS, ANIM_LID_OPEN, ANIM_LID_CLOSE, ANIM_SIX_GUN_OPEN, ANIM_SIX_GUN_CLOSE, ANIM_LID_IDLE,
    ANIM_ENTRANCE
};
constexpr std::uint32_t PART_SIX_GUN = 8, PART_ENTRANCE = 9;

// g_boss_hp is set to this same storage in stage3_boss_start, so the hit points must stay at the
// start of the state words.
void hp_set(std::int32_t value) { arcade_long_write(slot().state, 0, static_cast<std::uint32_t>(value)); }
std::uint16_t& time_limit() { return slot().state[STATE_TIME_LIMIT]; }
// The register pointers are not const, so the cast drops it. The tables passed through here are
// constants and may only be read through the result.
std::uint8_t* bytes_of(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }

// Entity 3's palette bytes: body and lid (word 3), legs and bar (word 4).
void palettes_normal() {
    word_set(S3_PALETTES, 3, NORMAL_PALETTES);
    high_set(S3_PALETTES, 4, LEGS_PALETTE);
}

// Passes the number in d0 and the colours in a0, so whatever the caller held in those two
// registers is lost.
void sprite_palette(std::uint16_t number, const ArcadeColor* colours) {
    reg_set_w(reg_d0, number);
    reg_a0 = bytes_of(colours);
    sprite_palette_load();
}

// Steps 6 and 7 of the intake: the second-phase trigger (every frame) and the time limit.
void second_phase_test() {
    // The phase test stops a second trigger: the hit points stay under the threshold, and without
    // it the explosion mode would restart on each later frame.
    if (second_phase() || hp() >= STAGE3_BOSS_SECOND_PHASE_HP) return;
    // Both stops come before start_phase, so that they end the old mode and its attacks and not
    // the mode started next.
    boss_attack_stop_all();
    boss_phase_stop_all();
    start_phase(MODE_PHASE_EXPLOSION);
    // While this word is set, hit_frame throws damage away. mode_low_all_guns clears it once the
    // second phase opens fire.
    word_set(S3_WORDS, S3_WORD_SHIELD, 1);
    high_set(S3_WORDS, S3_WORD_PHASE, 1);
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    g_bullet_limit_raised_3 = 1;
    bullet_cancel_on_boss_hit();
}

void time_limit_step() {
    // The limit does not count while the enemies are stopped.
    if (g_enemies_stopped != 0) return;
    if (!boss_time_limit_run_out(time_limit())) return;
    active_players_mask();
    if (reg_w(reg_d0) != 0) {
        // No hit caused this defeat, so the credit left by an earlier hit is wiped before the
        // defeat runs.
        word_set(S3_WORDS, S3_WORD_CREDIT, 0);
        stage3_boss_defeated();
    } else {
        // With no active player the boss is not defeated; the limit is set to 120 and runs out
        // again later, when the players are tested afresh.
        time_limit() = TIME_LIMIT_WITHOUT_PLAYERS;
    }
}

// Returns true when the defeat ran (the intake ends there).
bool hit_frame(std::uint8_t hits) {
    // Clears the hit bits of each part, so that the same hit is not counted again on the next
    // frame.
    for (const std::size_t e : stage3_boss_hittable)
        entity_flag_byte_set(&entity(e), static_cast<std::uint8_t>(entity_flag_byte(&entity(e)) & HIT_BITS_CLEAR));
    // The credit is stored before the shield test, so hits on the shielded boss still update it
    // and still score.
    word_set(S3_WORDS, S3_WORD_CREDIT, hits);
    std::uint8_t* const a6 = reg_a6;
    reg_set_w(reg_d1, hits);
    score_add_no_chain();
    reg_a6 = a6;
    // The XOR below swaps the normal palettes with the flash: 16 ^ 0x0F, 17 ^ 0x0E and 18 ^ 0x0D
    // all give 31, and a hit on the next frame turns them back. The warning palette does not fit
    // that scheme (25 ^ 0x0F is 22), so it goes to the flash directly.
    if (high(S3_PALETTES, 3) == PALETTE_WARNING) {
        high_set(S3_PALETTES, 3, PALETTE_FLASH);
        low_set(S3_PALETTES, 3, PALETTE_FLASH);
        high_set(S3_PALETTES, 4, PALETTE_FLASH);
    } else {
        high_set(S3_PALETTES, 3, static_cast<std::uint8_t>(high(S3_PALETTES, 3) ^ 0x0F));
        low_set(S3_PALETTES, 3, static_cast<std::uint8_t>(low(S3_PALETTES, 3) ^ 0x0E));
        high_set(S3_PALETTES, 4, static_cast<std::uint8_t>(high(S3_PALETTES, 4) ^ 0x0D));
    }
    // One hit-point count for all five: the frame costs the largest single damage, not the sum.
    std::int16_t smallest = 0x7FFF;
    // The same words are read in two ways: signed for the smallest, which finds the most damage,
    // and unsigned for the largest, which finds a word raised past 0x7FFF.
    std::uint16_t largest = 0;
    for (const std::size_t e : stage3_boss_hittable) {
        const std::int16_t accumulator = entity(e).hp;
        smallest = std::min(smallest, accumulator);
        largest = std::max(largest, static_cast<std::uint16_t>(accumulator));
        // The refill comes before the shield test, so damage taken under the shield is dropped and
        // not saved up for when it goes off.
        entity(e).hp = static_cast<std::int16_t>(ACCUMULATOR_FULL);
    }
    if (word(S3_WORDS, S3_WORD_SHIELD) != 0) return false;
    // In game mode 2 a word above 0x7FFF gives hit points back, up to the full count: 0x8009
    // restores 10. The frame then costs nothing, whatever the other parts took.
    if (g_game_mode == 2 && largest > ACCUMULATOR_FULL) {
        hp_set(std::min<std::int32_t>(hp() + (largest - ACCUMULATOR_FULL), STAGE3_BOSS_HP));
        return false;
    }
    // With words 0x7FFF, 0x7FF5 and 0x7FFD the smallest is 0x7FF5, so the frame costs 10 and not
    // 12. The result is unsigned because a word driven below zero gives more than 32767.
    const auto damage = static_cast<std::uint16_t>(ACCUMULATOR_FULL - smallest);
    hp_set(hp() - damage);
    // Defeat needs a count below zero: 5 hit points less 5 damage leaves 0, and the boss fights
    // on.
    if (hp() >= 0) return false;
    active_players_mask();
    if (reg_w(reg_d0) == 0) {
        // With no active player the killing hit does not count and the boss goes on with 512 hit
        // points.
        hp_set(HP_WITHOUT_PLAYERS);
        return false;
    }
    // The calls above may have changed d1, so the credit is loaded again for the defeat. A defeat
    // by time limit skips both this load and the clear bonus.
    reg_d1 = word(S3_WORDS, S3_WORD_CREDIT);
    g_boss_score = STAGE3_BOSS_CLEAR_BONUS;
    stage3_boss_defeated();
    return true;
}

}  // namespace

// ---- Kind routines ----

void stage3_boss_first() { enemy_set_entity_count(S3_ENTITIES - 1); }

// The calls below take their arguments in the registers, a5 and a6 included, so the slot and
// entity pointers are saved here and put back at the end.
void stage3_boss_start() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    reg_a0 = bytes_of(stage3_boss_start_table_3);
    enemy_init_entities();
    reg_a0 = bytes_of(stage3_boss_start_table_4);
    reg_set_w(reg_d0, 2);
    enemy_set_task_state();
    entity(S3_BODY).y = 0x3800;
    entity(S3_BODY).x = 0x1C00;
    // The five tables go in a0 to a4 in the order movement, fire, draw, animation, mode, and must
    // be loaded before boss_slots_init. show_part and start_phase come after it because they need
    // the slots set up.
    reg_a0 = bytes_of(&stage3_boss_move_table);
    reg_a1 = bytes_of(&stage3_boss_fire_table);
    reg_a2 = bytes_of(&stage3_boss_draw_table);
    reg_a3 = bytes_of(&stage3_boss_anim_table);
    reg_a4 = bytes_of(&stage3_boss_mode_table);
    boss_slots_init();
    show_part(PART_ENTRANCE);
    start_phase(MODE_ENTER);
    sprite_palette(16, stage3_boss_enter_flash_at_4.data());
    sprite_palette(17, stage3_boss_enter_flash_at_11.data());
    sprite_palette(18, stage3_boss_enter_flash_at_18.data());
    sprite_palette(19, stage3_boss_start_table.data());
    sprite_palette(20, stage3_boss_start_table_2.data());
    sprite_palette(10, palette_white);
    if (!ivory_crown_active()) g_boss_hyper_wait = 1;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x05));
    g_boss_hp_unit = STAGE3_BOSS_HP_UNIT;
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x01));
    g_boss_hp = slot().state;
    // The shield stays off: the parts take no hits before the entrance ends because none of them
    // is hittable yet.
    stage3_boss_parts_flags_init();
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    if (g_loop != 0) g_bullet_limit_raised_3 = 1;
    reg_a5 = a5;
    reg_a6 = a6;
}

// The intake comes first, so a mode it starts for the phase change or the defeat is in place
// before the slots are run on the same frame.
void stage3_boss_main() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    stage3_boss_take_damage();
    reg_a5 = a5;
    reg_a6 = a6;
    boss_slots_run_or_clear(a5, a6);
}

void stage3_boss_take_damage() {
    std::uint8_t* const a6 = reg_a6;
    // The defeat sets this word. From then on no damage, phase change or time limit is handled, so
    // the defeat cannot start twice.
    if (word(S3_WORDS, S3_WORD_STOP) != 0) return;
    std::uint8_t hits = 0;
    // The flag bytes of the parts are merged, so one hit part is enough to make this a hit frame.
    for (const std::size_t e : stage3_boss_hittable) hits |= entity_flag_byte(&entity(e));
    hits &= HIT_BITS;
    if (hits == 0) {
        // Restored on each frame without a hit, which ends a flash and also the warning colour of
        // an earlier blink frame.
        palettes_normal();
        // The unsigned compare makes a negative count very large, so it does not pass as a low
        // one.
        if (static_cast<std::uint32_t>(hp()) <= STAGE3_BOSS_WARNING_HP && g_damage_blink_counter == 0) {
            high_set(S3_PALETTES, 3, PALETTE_WARNING);
            low_set(S3_PALETTES, 3, PALETTE_WARNING);
            high_set(S3_PALETTES, 4, PALETTE_WARNING);
        }
    } else if (hit_frame(hits)) {
        // The defeat has set the hit points to -1. Going on to second_phase_test could then start
        // the phase explosion over the final one.
        reg_a6 = a6;
        return;
    }
    reg_a6 = a6;
    second_phase_test();
    reg_a6 = a6;
    time_limit_step();
    reg_a6 = a6;
}

// Reached from a killing hit and from the time limit. It sets the stop word, ends the attacks and
// modes, and only then starts the final explosion, which would otherwise be stopped with them.
void stage3_boss_defeated() {
    std::uint8_t* const a6 = reg_a6;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0xC0));
    slowdown_turn_off();
    boss_kill_counter_clamp();
    boss_defeat_begin();
    reg_a6 = a6;
    word_set(S3_WORDS, S3_WORD_STOP, 1);
    boss_attack_stop_all();
    boss_phase_stop_all();
    stop_animation(ANIM_LID_OPEN);
    stop_animation(ANIM_LID_CLOSE);
    word_set(S3_ANIM, S3_TRACK_STOP_LEFT, 1);
    word_set(S3_ANIM, S3_TRACK_STOP_RIGHT, 1);
    hp_set(-1);
    // The flags are assigned and not masked, so the part loses its hit bits along with anything
    // else set there.
    entity(S3_BODY).flags = PART_NO_HITS;
    low_set(S3_BODY, 15, 1);
    for (const std::size_t e : {S3_LID_LEFT, S3_LID_RIGHT, S3_TURRET_LEFT, S3_TURRET_RIGHT}) entity(e).flags = PART_NO_HITS;
    // The killing hit may have left the flash palette on, and the intake, which normally resets
    // it, no longer runs after the stop word is set.
    palettes_normal();
    start_phase(MODE_FINAL_EXPLOSION);
}

void stage3_boss_shield_off() { word_set(S3_WORDS, S3_WORD_SHIELD, 0); }

void stage3_boss_parts_flags_set() {
    // The OR keeps the other flag bits, where stage3_boss_parts_flags_init overwrites the whole
    // word.
    for (const std::size_t e : stage3_boss_hittable) entity(e).flags |= PART_TAKES_HITS;
}

void stage3_boss_parts_flags_init() {
    for (const std::size_t e : stage3_boss_hittable) entity(e).flags = PART_NO_HITS;
}

// ---- Modes ----

namespace {

// A mode waits for the routines it started; the start half of most modes sets up and runs on as
// the run half.
void mode_enter_start() {
    // This mode ends on its first frame without naming a successor; the movement and the animation
    // carry the entrance on.
    start_movement(MOVE_ENTER);
    start_animation(ANIM_ENTRANCE);
    end_own();
}
void mode_enter() { end_own(); }

void mode_low_main_gun_b() {
    // Only the main gun is waited for. The side turrets started with it do not hold up the change
    // of mode.
    if (attack_running(FIRE_MAIN_GUN_B)) return;
    start_phase(MODE_HIGH_SIX_GUN);
    end_own();
}
void mode_low_main_gun_b_start() {
    start_movement(MOVE_LOW);
    start_attack(FIRE_MAIN_GUN_B);
    start_attack(FIRE_SIDE_TURRETS_B);
    mode_low_main_gun_b();
}

// The six-gun opens after a delay that shortens on each cycle (112, 64, 16, 16, ...) and is kept
// across the phase change.
void open_six_gun(std::uint8_t delay) {
    std::uint8_t* const six_gun = start_animation(ANIM_SIX_GUN_OPEN);
    // The countdown takes the delay and the reload is 1, so the delay applies once, before the
    // first step, and not between steps.
    arcade_byte_write(six_gun, ANIM_RELOAD, 1);
    arcade_byte_write(six_gun, ANIM_COUNTDOWN, delay);
}
void mode_high_six_gun() {
    if (animation_running(ANIM_SIX_GUN_OPEN)) return;
    start_attack(FIRE_SIX_GUN);
    start_phase(MODE_SIX_GUN_CLOSE_WAIT);
    end_own();
}
void mode_high_six_gun_start() {
    start_movement(MOVE_HIGH);
    // The delay used now is read before it is shortened for the next cycle: 112, then 64, then 16.
    // At 16 it stays, because 16 - 48 would wrap to 224 in a byte.
    const std::uint8_t delay = high(S3_COUNTERS_A, 10);
    open_six_gun(delay);
    if (delay > 16) high_set(S3_COUNTERS_A, 10, static_cast<std::uint8_t>(delay - 48));
    mode_high_six_gun();
}

void mode_six_gun_close_wait() {
    // This mode has nothing to set up, so the routine table lists it as both its start and its run
    // half. It needs the attack finished and the six-gun closed.
    if (attack_running(FIRE_SIX_GUN) || animation_running(ANIM_SIX_GUN_CLOSE)) return;
    start_phase(MODE_MID_LID_GUNS);
    end_own();
}

void mode_mid_lid_guns() {
    // The body six-gun alone decides the end of the mode; the lid six-gun is not tested.
    if (attack_running(FIRE_BODY_SIX_GUN)) return;
    start_phase(MODE_HIGH_SIX_GUN_B);
    end_own();
}
void mode_mid_lid_guns_start() {
    start_movement(MOVE_MID);
    start_attack(FIRE_LID_SIX_GUN);
    start_attack(FIRE_BODY_SIX_GUN);
    mode_mid_lid_guns();
}

void mode_high_six_gun_b() {
    if (animation_running(ANIM_SIX_GUN_OPEN)) return;
    start_attack(FIRE_SIX_GUN_B);
    start_phase(MODE_SIX_GUN_B_CLOSE_WAIT);
    end_own();
}
void mode_high_six_gun_b_start() {
    // The delay is fixed at 80 here and leaves the shortening one in S3_COUNTERS_A alone. No
    // movement is started either, so the one from the mode before stays in force.
    open_six_gun(80);
    mode_high_six_gun_b();
}

constexpr std::size_t WAIT_COUNTER = 2;
void mode_six_gun_b_close_wait() {
    // Zero means still waiting. When attack and closing are both over the counter becomes 1, and
    // the next frame takes it to 0 and starts the next cycle. The start half must clear it, or a
    // leftover value would be counted down instead.
    if (w(WAIT_COUNTER) == 0) {
        if (!attack_running(FIRE_SIX_GUN_B) && !animation_running(ANIM_SIX_GUN_CLOSE)) w_set(WAIT_COUNTER, 1);
        return;
    }
    w_set(WAIT_COUNTER, static_cast<std::uint16_t>(w(WAIT_COUNTER) - 1));
    if (w(WAIT_COUNTER) != 0) return;
    start_phase(MODE_LOW_MAIN_GUN_B);
    end_own();
}
void mode_six_gun_b_close_wait_start() {
    w_set(WAIT_COUNTER, 0);
    mode_six_gun_b_close_wait();
}

// The second phase: after its 128 frames the lids open, the main gun and the side turrets start
// and the shield goes off; no further mode runs.
void mode_low_all_guns() {
    // The start half counts on its own frame too: 128 becomes 127 at once, the 128th run reaches 0
    // and the 129th reaches -1 and acts. The value must be read as signed to see the -1.
    const auto counter = static_cast<std::int16_t>(w(WAIT_COUNTER) - 1);
    w_set(WAIT_COUNTER, static_cast<std::uint16_t>(counter));
    if (counter >= 0) return;
    start_animation(ANIM_LID_OPEN);
    start_attack(FIRE_MAIN_GUN);
    start_attack(FIRE_SIDE_TURRETS);
    // From here hits cost hit points again. The attacks just started outlive this mode.
    stage3_boss_shield_off();
    end_own();
}
void mode_low_all_guns_start() {
    w_set(WAIT_COUNTER, 128);
    start_movement(MOVE_LOW);
    mode_low_all_guns();
}

// Phase explosion: 24 blasts, one every 5 frames; the six-gun is hidden on the 64th frame.
constexpr std::size_t PX_HIDE = 2, PX_RELOAD = 4, PX_COUNTDOWN = 5, PX_COUNT = 6;
void phase_blast() {
    EnemyEntity& body = entity(S3_BODY);
    rng_next_unsigned();
    if ((reg_w(reg_d0) & 0x80) != 0) {
        sfx_explosion_air_medium();
    } else {
        sfx_explosion_air_large();
    }
    rng_next_unsigned();
    // The mask keeps the index within 0 to 7. d0 carries the chosen explosion into
    // explosion_spawn, which leaves the new record in a0.
    reg_set_w(reg_d0, stage3_boss_phase_blasts[reg_w(reg_d0) & 7]);
    explosion_spawn();
    auto& e = *reinterpret_cast<Explosion*>(reg_a0);
    e.y = body.y;
    e.x = body.x;
    e.draw_code = 16;
    e.debris = 0;
    e.debris_variant = 0x0800;
    arcade_byte_write(&e, 27, 2);
    rng_next_masked();
    arcade_byte_write(&e, 26, static_cast<std::uint8_t>(96 + reg_d0));
    // A long-axis velocity change of -7 taken off every frame: the blast speeds up by 7 a frame.
    arcade_byte_write(&e, 32, 0);
    arcade_byte_write(&e, 33, 0);
    e.decel_y = -7;
    e.decel_x = 0;
    rng_next_pair_large_d1();
    const auto first = static_cast<std::int16_t>(reg_d1);
    rng_next_pair_large_d1();
    const auto second = static_cast<std::int16_t>(reg_d1);
    // The two axes use separate draws. A first draw of 1000 gives 500 - 6592 = -6092 on the long
    // axis; a second of -100 gives -100 - 50 = -150 on the short one.
    const int offset_long = (first >> 1) - 6592;
    const int offset_short = second + (second >> 1);
    e.start_offset = arcade_long_make(pair(offset_long, offset_short));
}
void mode_phase_explosion() {
    // Counted before the blast countdown, whose early return would otherwise skip it on most
    // frames.
    if (w(PX_HIDE) != 0) {
        w_set(PX_HIDE, static_cast<std::uint16_t>(w(PX_HIDE) - 1));
        if (w(PX_HIDE) == 0) hide_part(PART_SIX_GUN);
    }
    // Starting from 4, four runs count down to 0 and the fifth fires, so blasts come on frames 5,
    // 10 and so on to 120. The hide delay must stay within those 120 frames, or the mode would end
    // with the six-gun still shown.
    if (b(PX_COUNTDOWN) != 0) {
        b_set(PX_COUNTDOWN, static_cast<std::uint8_t>(b(PX_COUNTDOWN) - 1));
        return;
    }
    b_set(PX_COUNTDOWN, b(PX_RELOAD));
    phase_blast();
    const auto count = static_cast<std::int16_t>(w(PX_COUNT) - 1);
    w_set(PX_COUNT, static_cast<std::uint16_t>(count));
    if (count >= 0) return;
    start_phase(MODE_LOW_ALL_GUNS);
    end_own();
}
void mode_phase_explosion_start() {
    w_set(PX_HIDE, 64);
    b_set(PX_RELOAD, 4);
    b_set(PX_COUNTDOWN, 4);
    // The count ends below zero, so 23 gives 24 blasts.
    w_set(PX_COUNT, 23);
    mode_phase_explosion();
}

// ---- Final explosion ----

// Work of mode 1, by byte offset in its slot.
constexpr std::size_t FX_STATE = 2, FX_RELOAD = 4, FX_COUNTDOWN = 5, FX_INDEX = 6, FX_PASSES = 8,
                      FX_BONUS = 10, FX_BURST_RELOAD = 11, FX_BURST_COUNTDOWN = 12, FX_LARGE_SOUND = 13,
                      FX_SOUND_TOGGLE = 14, FX_SPEED_RELOAD = 15, FX_SPEED_COUNTDOWN = 16, FX_WAIT = 18;

// One chain explosion at the body; returns its record.
Explosion& chain_blast(std::size_t index) {
    // A row is four words: the explosion for d0, the value for byte 29 of the record, then the
    // long and short offsets from the body.
    const std::int16_t* row = &stage3_boss_blast_chain[4 * index];
    EnemyEntity& body = entity(S3_BODY);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(row[0]));
    explosion_spawn();
    auto& e = *reinterpret_cast<Explosion*>(reg_a0);
    arcade_byte_write(&e, 29, static_cast<std::uint8_t>(row[1]));
    e.y = body.y;
    e.x = body.x;
    e.start_offset = arcade_long_make(pair(row[2], row[3]));
    e.draw_code = 8;
    return e;
}

void final_first_pass() {
    if (!tick(FX_COUNTDOWN, b(FX_RELOAD))) return;
    // The toggle flips with each blast, so only every other one makes a sound.
    const auto toggle = static_cast<std::uint8_t>(b(FX_SOUND_TOGGLE) ^ 1);
    b_set(FX_SOUND_TOGGLE, toggle);
    if (toggle != 0) {
        rng_next_unsigned();
        if ((reg_w(reg_d0) & 0x80) == 0) {
            sfx_explosion_air_medium();
        } else {
            sfx_explosion_air_large();
        }
    }
    Explosion& e = chain_blast(w(FX_INDEX) / 8);
    e.debris = 0;
    e.debris_variant = 0;
    // The index is a byte offset, 8 for each row of four words, which is why it is divided by 8 to
    // find the row.
    w_set(FX_INDEX, static_cast<std::uint16_t>(w(FX_INDEX) + 8));
    if (w(FX_INDEX) < 8 * S3_CHAIN_ROWS) return;
    w_set(FX_INDEX, 0);
    w_set(FX_PASSES, static_cast<std::uint16_t>(w(FX_PASSES) - 1));
    if (w(FX_PASSES) != 0) return;
    // Sets up the growing fire. Its interval starts at 16 and is cut by one at each speed step
    // until it reaches 2.
    b_set(FX_RELOAD, 16);
    b_set(FX_COUNTDOWN, 32);
    b_set(FX_SPEED_RELOAD, 17);
    b_set(FX_SPEED_COUNTDOWN, 17);
    w_set(FX_STATE, 1);
}

void final_growing_fire() {
    // Taken before the speed step below can lower the interval, so the burst's sound goes by the
    // value the frame began with.
    const bool growing = b(FX_RELOAD) != 2;
    if (tick(FX_BURST_COUNTDOWN, b(FX_BURST_RELOAD))) {
        const std::uint32_t body = body_pair();
        rng_next_unsigned();
        const std::uint8_t direction = static_cast<std::uint8_t>(reg_d0);
        rng_next_word();
        const auto w1 = static_cast<std::int16_t>(reg_d0);
        rng_next_word();
        const auto w2 = static_cast<std::int16_t>(reg_d0);
        reg_d0 = 0;
        reg_d1 = direction;
        // The draws are halved and quartered as signed words, so the burst lies from -20480 to
        // 12287 of the body on the long axis and from -8192 to 8191 on the short.
        reg_d2 = body + pair((w2 >> 1) - 4096, w1 >> 2);
        reg_d3 = 8;
        explosion_burst_medium();
        if (growing) sfx_explosion_ground_medium();
    }
    if (tick(FX_SPEED_COUNTDOWN, b(FX_SPEED_RELOAD)) && b(FX_RELOAD) != 2) {
        // Interval and bonus move together: from 16 down to 2 is 14 steps, so the bonus ends at
        // 14.
        b_set(FX_RELOAD, static_cast<std::uint8_t>(b(FX_RELOAD) - 1));
        b_set(FX_BONUS, static_cast<std::uint8_t>(b(FX_BONUS) + 1));
    }
    if (!tick(FX_COUNTDOWN, b(FX_RELOAD))) return;
    if (b(FX_RELOAD) != 2 && tick(FX_LARGE_SOUND, 4)) sfx_explosion_air_large();
    const std::uint16_t index = w(FX_INDEX);
    Explosion& e = chain_blast(index / 8);
    rng_next();
    // With a bonus of 6 and a draw of 20 the speed is 3 + 5 + 2 = 10.
    const auto speed = static_cast<std::uint8_t>((static_cast<std::int8_t>(b(FX_BONUS)) >> 1) +
                                                 (static_cast<std::int8_t>(reg_d0) >> 2) + 2);
    arcade_byte_write(&e, 27, speed);
    rng_next_unsigned();
    arcade_byte_write(&e, 26, static_cast<std::uint8_t>(reg_d0));
    // Offset 120 is row 15, the last of a pass. The flash starts only at the end of a pass with
    // the interval already at 2; otherwise the chain begins again from row 0.
    if (index != 120) {
        w_set(FX_INDEX, static_cast<std::uint16_t>(index + 8));
        return;
    }
    w_set(FX_INDEX, 0);
    if (b(FX_RELOAD) != 2) return;
    reg_set_w(reg_d0, 10);
    boss_flash_start();
    w_set(FX_STATE, 2);
}

void final_flash() {
    boss_flash_running();
    // boss_flash_running leaves its answer in cond_flag; the parts are hidden and the screen faded
    // back in only when the flash is over.
    if (cond_flag != 0) return;
    // The Ivory Crown edition's flash fades back faster; the script is changed in place.
    if (ivory_crown_active()) stage3_boss_final_flash[7] = 3;
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage3_boss_final_flash.data());
    fade_in_and_release();
    boss_part_hide_all();
    w_set(FX_WAIT, ivory_crown_active() ? 8 : 0);
    w_set(FX_STATE, 3);
}

void final_big_blast() {
    if (ivory_crown_active()) {
        if (w(FX_WAIT) != 0) {
            w_set(FX_WAIT, static_cast<std::uint16_t>(w(FX_WAIT) - 1));
            return;
        }
#if !EMBER_EDITION
        ivory_crown_boss_burst(entity(S3_BODY).y, entity(S3_BODY).x);
#endif
    } else {
        // All the rows are spawned on this one frame, and the delay of row i is i, so they do not
        // all begin together. The bonus has reached 14 by now, which makes the speed the draw plus
        // 18.
        for (std::size_t i = 0; i < S3_CHAIN_ROWS; ++i) {
            Explosion& e = chain_blast(i);
            e.debris = 0;
            e.debris_variant = 0;
            e.delay = static_cast<std::uint16_t>(i);
            rng_next();
            arcade_byte_write(&e, 27, static_cast<std::uint8_t>(reg_d0 + b(FX_BONUS) + 4));
            rng_next_unsigned();
            arcade_byte_write(&e, 26, static_cast<std::uint8_t>(reg_d0));
        }
    }
    // FX_WAIT held the short wait before the blast and is used again here for the 128 frames after
    // it.
    w_set(FX_WAIT, 128);
    sfx_explosion_boss();
    w_set(FX_STATE, 4);
}

void mode_final_explosion() {
    // One state runs per frame, so a state set by a routine begins on the next frame. State 4
    // falls to the default case, which counts the last wait and then ends the boss's slots.
    switch (w(FX_STATE)) {
        case 0: final_first_pass(); break;
        case 1: final_growing_fire(); break;
        case 2: final_flash(); break;
        case 3: final_big_blast(); break;
        default:
            if (w(FX_WAIT) != 0) {
                w_set(FX_WAIT, static_cast<std::uint16_t>(w(FX_WAIT) - 1));
                return;
            }
            boss_slots_end();
            end_own();
            break;
    }
}
void mode_final_explosion_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage3_boss_final_fade.data());
    fade_out_and_release();
    w_set(FX_STATE, 0);
    // Interval and countdown of 1 make the first pass quick, and FX_PASSES allows it a single run
    // through the rows.
    b_set(FX_RELOAD, 1);
    b_set(FX_COUNTDOWN, 1);
    w_set(FX_INDEX, 0);
    w_set(FX_PASSES, 1);
    b_set(FX_BONUS, 0);
    b_set(FX_BURST_RELOAD, 32);
    b_set(FX_BURST_COUNTDOWN, 32);
    b_set(FX_LARGE_SOUND, 0);
    b_set(FX_SOUND_TOGGLE, 0);
    mode_final_explosion();
}

}  // namespace

// Each mode has two entries, start half then run half, in the order of the mode numbers, so mode 2
// sits at indices 4 and 5. A missing entry would leave an empty routine at the end without an
// error.
constexpr std::array<Routine, 2 * STAGE3_BOSS_MODES> stage3_boss_mode_routines{
    mode_enter_start,           mode_enter,
    mode_final_explosion_start, mode_final_explosion,
    mode_low_main_gun_b_start,  mode_low_main_gun_b,
    mode_high_six_gun_start,    mode_high_six_gun,
    mode_mid_lid_guns_start,    mode_mid_lid_guns,
    mode_high_six_gun_b_start,  mode_high_six_gun_b,
    mode_six_gun_close_wait,    mode_six_gun_close_wait,
    mode_six_gun_b_close_wait_start, mode_six_gun_b_close_wait,
    mode_low_all_guns_start,    mode_low_all_guns,
    mode_phase_explosion_start, mode_phase_explosion,
};
constexpr BossRoutineTables stage3_boss_mode_table{stage3_boss_mode_routines};
