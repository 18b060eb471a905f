// The score pickup pool: the spawn entries and their common body, the start routines, the walk,
// the air, ground and homing stars, their collection and the value display.
#include "game/play/pickups.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups_local.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

// A record is free when its flags word is 0. Spawns search the first PICKUP_SPAWN_SLOTS records,
// while the walk may go through the whole pool.
ScorePickup g_pickups[PICKUP_SLOTS];
#if !EMBER_EDITION
ScorePickup ivory_crown_pickups[IVORY_CROWN_PICKUP_SLOTS];
#endif
// Counts the live pickups, whatever the name says: pickup_spawn_init raises it and record_free
// lowers it. It must equal the number of records with flags set, because the walk stops after that
// many.
std::uint16_t g_bullet_count;
std::uint16_t g_p1_stage_stars_small, g_p1_stage_stars_large;
std::uint16_t g_p2_stage_stars_small, g_p2_stage_stars_large;
// One count for both sides, so the reset of either player's counts clears it as well.
std::uint16_t g_stage_bees_collected;
// Outlives the stage resets; only bee_counts_reset and pickups_clear set it back to 0.
std::uint16_t g_bee_value_step;
// The caller's reg_d7 and, below, reg_a0 during a spawn. They are single globals, so a start
// routine must not spawn another pickup before pickup_spawn_init has restored them.
std::uint32_t D_0028DE90;
std::uint8_t* D_0028DE8C;
std::uint32_t D_0028DE94;

using namespace pickups_detail;

namespace {

// Adding the bias and comparing unsigned tests both edges at once, since a value below the low
// edge wraps to a large one. A spawn is accepted for x from -0x0E00 up to but not including
// 0x4600, and for y from -0x0800 up to 0x9800.
constexpr std::uint16_t FIELD_X_BIAS = 0x0E00, FIELD_X_LIMIT = 0x5400;
constexpr std::uint16_t FIELD_Y_BIAS = 0x0800, FIELD_Y_LIMIT = 0xA000;
// Ground stars live for x from -0x1C00 up to 0x5400, which is 0x0E00 more on each side than the
// spawn window, and for y from -0x0800 up to 0x8000.
constexpr std::uint16_t GROUND_X_BIAS = 0x1C00, GROUND_X_LIMIT = 0x7000;
constexpr std::uint16_t GROUND_Y_BIAS = 0x0800, GROUND_Y_LIMIT = 0x8800;
constexpr std::uint16_t CROWDED = 52, CROWDED_IVORY_CROWN = 60;
constexpr std::uint16_t CROWDED_HOMING = 35, CROWDED_HOMING_IVORY_CROWN = 40;
constexpr std::uint16_t HOMING_NEAR = 0x5FF;
constexpr std::uint16_t HOMING_SPEED = 64;
constexpr std::uint16_t DISPLAY_LIFT = 0x600;
constexpr std::uint16_t DISPLAY_HOLD = 40;
constexpr std::uint32_t DISPLAY_ZOOM = 0x40004000;
constexpr std::uint16_t DISPLAY_ATTRIBUTE = arcade_byte_pair(0x1D, 0);  // palette 29

struct DisplayLayout {
    std::int16_t sprite_dy, sprite_dx;
    std::uint16_t size;
};
// Indexed by value set. sprite_dx is -32 times the low byte of size (0x28 is 40, giving -1280), so
// a new size needs its offset changed with it.
constexpr DisplayLayout display_layouts[3] = {{-1024, -1024, 0x0420}, {-1024, -1280, 0x0428}, {-1024, -1536, 0x0430}};

std::uint8_t* bytes(ScorePickup* p) { return reinterpret_cast<std::uint8_t*>(p); }

std::uint16_t pickup_kind(std::uint16_t flags) { return static_cast<std::uint16_t>((flags & PICKUP_KIND_MASK) >> 2); }

// Says when the pool is full enough for stars to be drawn only every other frame. They still move
// and animate in the frames that are not drawn.
bool crowded(std::uint16_t normal, [[maybe_unused]] std::uint16_t ivory_crown) {
#if !EMBER_EDITION
    if (ivory_crown_active()) return g_bullet_count >= ivory_crown;
#endif
    return g_bullet_count >= normal;
}

// The walk's counter: neighbouring records of the walk are drawn in alternate frames.
bool alternate_frame_skips() { return (reg_w(reg_d7) & 1) == g_frame_mod2; }

// The search of the spawn entries over the first 70 records; reg_d7.w = 69 - slot.
void spawn_search(std::uint16_t layer_code, bool keep_offset) {
    // The search uses both registers to hand over the slot, so the caller's values are kept here.
    // pickup_spawn_init puts them back on each of its returns, and the code after the loop does so
    // when no slot is free.
    D_0028DE90 = reg_d7;
    D_0028DE8C = reg_a0;
    if (!keep_offset) reg_d1 = 0;
    reg_set_w(reg_d2, layer_code);
    ScorePickup* pool = pickups_active_pool();
    for (std::size_t i = 0; i < PICKUP_SPAWN_SLOTS; ++i) {
        if (pool[i].flags != 0) continue;
        reg_a0 = bytes(&pool[i]);
        // Besides being the search counter, this value reaches homing_setup, which makes the
        // star's re-aim mask from its low four bits.
        reg_set_w(reg_d7, static_cast<std::uint16_t>(PICKUP_SPAWN_SLOTS - 1 - i));
        pickup_spawn_init();
        // 0 means that a free slot was found, even if pickup_spawn_init then rejected the kind or
        // the position. Callers see 1 only when all the searched slots are taken.
        cond_flag = 0;
        return;
    }
    reg_d7 = D_0028DE90;
    reg_a0 = D_0028DE8C;
    cond_flag = 1;
}

// Keeps the low 8 bits of reg_d2, times 4: 5 and 0x105 both give 20, which draw_link_for_code
// turns back into index 5.
std::uint16_t layer_code_of_d2() { return static_cast<std::uint16_t>((reg_w(reg_d2) * 4) & 0x3FC); }

// ---- Start routines ----

void store_velocity64(std::uint8_t* r) {
    // The direction is taken modulo 64. The velocity comes back in reg_d2 and reg_d3, so a caller
    // that needs those registers must save them first, as pickup_init_jitter does.
    reg_d1 = b(r, sp::direction) & 63;
    reg_d0 = b(r, sp::speed);
    velocity_from_direction();
    w_set(r, sp::vy, reg_w(reg_d2));
    w_set(r, sp::vx, reg_w(reg_d3));
}

// Speed + amount; direction - (bit + 1) + (0..3); the velocity. reg_d2 and reg_d3 kept.
void pickup_init_jitter(std::uint8_t* r, std::uint8_t amount) {
    const std::uint32_t d2 = reg_d2, d3 = reg_d3;
    b_set(r, sp::speed, static_cast<std::uint8_t>(b(r, sp::speed) + amount));
    rng_next_bit();
    // The direction changes by -(1 or 2) + (0 to 3), which is -2 to +2 in all: a start of 32 ends
    // between 30 and 34.
    const auto less = static_cast<std::uint8_t>(reg_w(reg_d0) + 1);
    rng_next_0_to_3();
    const auto more = static_cast<std::uint8_t>(reg_d0);
    b_set(r, sp::direction, static_cast<std::uint8_t>(b(r, sp::direction) - less + more));
    store_velocity64(r);
    reg_d2 = d2, reg_d3 = d3;
}

void start_code_offset(std::uint8_t* r, const std::array<std::uint16_t, 8>& offsets) {
    // Bits 1 to 3 of the random word pick one of eight offsets: 0x2B & 0x0E is 10, so entry 5. The
    // offset goes on top of the template's code, so the template must have been copied before.
    rng_next_unsigned();
    l_set(r, sp::code, l(r, sp::code) + offsets[(reg_w(reg_d0) & 0x0E) / 2]);
}

void set_kind(std::uint8_t* r, std::uint16_t kind) {
    w_set(r, sp::flags, static_cast<std::uint16_t>((w(r, sp::flags) & ~PICKUP_KIND_MASK) | (kind << 2)));
}

// A nonzero becomes replaces the kind that chose this start routine, so the walk afterwards runs
// the routine of the new kind; 0 keeps the kind. The speed ends at 4 or 5.
void scatter(const std::array<std::uint16_t, 8>& offsets, std::uint16_t becomes) {
    std::uint8_t* r = reg_a0;
    b_set(r, sp::direction, 32);
    b_set(r, sp::speed, 4);
    start_code_offset(r, offsets);
    rng_next_0_to_3();
    pickup_init_jitter(r, static_cast<std::uint8_t>(reg_d0 / 2));
    if (becomes != 0) set_kind(r, becomes);
}

void spread() {
    std::uint8_t* r = reg_a0;
    b_set(r, sp::direction, 32);
    b_set(r, sp::speed, 4);
    rng_next();
    // As a signed byte the magnitude is 0 to 128, so halving adds 0 to 64 to the speed of 4.
    const int v = static_cast<std::int8_t>(reg_b(reg_d0));
    pickup_init_jitter(r, static_cast<std::uint8_t>(std::abs(v) / 2));
    // Added after the velocity has been stored, so the extra 5 shows only once the velocity is
    // worked out again, as air_star does when g_frame_mod8 is 0.
    b_set(r, sp::speed, static_cast<std::uint8_t>(b(r, sp::speed) + 5));
}

void random_delay() {
    rng_next_masked();
    // Holds back the first animation step by 0 to 31 more frames, so stars spawned together need
    // not animate in step.
    b_set(reg_a0, sp::anim_counter, static_cast<std::uint8_t>(b(reg_a0, sp::anim_counter) + (reg_d0 & 0x1F)));
}

void homing_setup(std::uint16_t* player, const std::array<std::uint16_t, 8>& offsets) {
    std::uint8_t* r = reg_a0;
    l_set(r, sp::target, pc_arcade_address_encode(player));
    b_set(r, sp::first_aim, 0);
    // For a homing star this byte is no speed but the mask that homing_star tests against
    // g_frame_mod8. Slot 0 has reg_d7 = 69, so mask 5 and a re-aim when the frame count is 0 or 2;
    // slot 5 has 64, so mask 0 and a re-aim in each frame. This spreads the aiming work over the
    // frames.
    b_set(r, sp::speed, static_cast<std::uint8_t>(reg_w(reg_d7) & 0x0F));
    start_code_offset(r, offsets);
}

// ---- Per-frame helpers ----

void animate(std::uint8_t* r, const StarSize& size) {
    // The counter runs down to 0 and the step comes in the frame after, so a reload of 3 shows
    // each picture for 4 frames. A code outside the range of the size goes back to first_code,
    // which also closes the loop.
    const auto counter = static_cast<std::int8_t>(b(r, sp::anim_counter) - 1);
    if (counter >= 0) {
        b_set(r, sp::anim_counter, static_cast<std::uint8_t>(counter));
        return;
    }
    b_set(r, sp::anim_counter, b(r, sp::anim));
    std::uint32_t code = l(r, sp::code) + 1;
    if (code > size.last_code || code < size.first_code) code = size.first_code;
    l_set(r, sp::code, code);
}

std::uint16_t& tally_of(bool player1, bool large) {
    if (player1) return large ? g_p1_stage_stars_large : g_p1_stage_stars_small;
    return large ? g_p2_stage_stars_large : g_p2_stage_stars_small;
}

void tally_add(std::uint16_t& tally, std::uint16_t count) {
    // The sum is cut to 16 bits before the cap is applied, so a count must be small enough that
    // PICKUP_TALLY_MAX plus the count still fits a word.
    tally = std::min<std::uint16_t>(static_cast<std::uint16_t>(tally + count), PICKUP_TALLY_MAX);
}

void pay(std::uint8_t* r, std::uint32_t value) {
    reg_d0 = value;
    // The high byte of the flags tells score_add_masked whom to pay, so this has to run before
    // pickup_collected_begin clears bits 8 to 10.
    reg_set_b(reg_d1, static_cast<std::uint8_t>(w(r, sp::flags) >> 8));
    score_add_masked();
}

// Air and ground stars: the tally of the touching side, the score, the sound and the display.
void star_collect(std::uint8_t* r, const StarSize& size) {
    // If both sides touch the star in the same frame, the tally goes to player 1.
    const bool player1 = (w(r, sp::flags) & PICKUP_TOUCHED_P1) != 0;
    tally_add(tally_of(player1, size.large_tally), size.count);
    w_set(r, sp::value_index, size.index);
    // Stored times 4, and pickup_collected_begin divides by 4 again.
    w_set(r, sp::value_set, static_cast<std::uint16_t>(size.set * 4));
    pay(r, size.value);
    size.sound();
    // Replaces the whole low byte, so the kind is lost here and the star's own routine no longer
    // applies to the record.
    w_set(r, sp::flags, static_cast<std::uint16_t>((w(r, sp::flags) & 0xFF00) | 0x84));
    pickup_collected_begin();
}

bool touched(std::uint16_t flags) { return (flags & (PICKUP_TOUCHED_P1 | PICKUP_TOUCHED_P2)) != 0; }

void air_star(const StarSize& size) {
    std::uint8_t* r = reg_a6;
    if (touched(w(r, sp::flags))) {
        star_collect(r, size);
        return;
    }
    animate(r, size);
    // pickup_accelerate
    if (g_frame_mod8 == 0) {
        if (g_enemies_stopped == 0) b_set(r, sp::speed, static_cast<std::uint8_t>(b(r, sp::speed) + 1));
        store_velocity64(r);
    }
    w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) + w(r, sp::vy)));
    w_set(r, sp::x, static_cast<std::uint16_t>(w(r, sp::x) + w(r, sp::vx)));
    // Compared as signed, so y = 0xFF00 counts as -256. Only y is tested: an air star that has
    // drifted off sideways lives on until it passes this limit.
    if (static_cast<std::int16_t>(w(r, sp::y)) < size.y_limit) {
        record_free(r);
        return;
    }
    if (crowded(CROWDED, CROWDED_IVORY_CROWN) && alternate_frame_skips()) return;
    entity_draw_with_special_items();
}

void ground_star(const StarSize& size) {
    std::uint8_t* r = reg_a6;
    if (touched(w(r, sp::flags))) {
        star_collect(r, size);
        return;
    }
    // A ground star has no velocity of its own; it follows the scroll of layer B and stands still
    // while the enemies are stopped.
    if (g_enemies_stopped == 0) w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) + g_layer_b_shift));
    pickup_bounds_check();
    if (cond_flag) {
        record_free(r);
        return;
    }
    animate(r, size);
    record_draw_by_link(r);
}

// The aim of a homing star: at its target, or in the Ivory Crown edition at a fixed point.
// out: the Direction256.
std::uint8_t homing_aim(std::uint8_t* target, [[maybe_unused]] bool player1, [[maybe_unused]] const StarSize& size) {
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        reg_set_w(reg_d2, player1 ? 12 : 11);
        // The size is recognised by its address, so callers must pass star_small itself and not a
        // copy.
        reg_set_w(reg_d3, &size == &star_small ? 0x673C : 0x6740);
        direction256_to_point();
        return reg_b(reg_d1);
    }
#endif
    reg_a0 = target;
    direction256_to_entity();
    return reg_b(reg_d1);
}

void homing_velocity(std::uint8_t* r, std::uint8_t direction) {
    b_set(r, sp::direction, direction);
    reg_d1 = direction;
    // The speed is a constant because the record's speed byte holds the re-aim mask. The direction
    // here has 256 steps, not the 64 of store_velocity64.
    reg_d0 = HOMING_SPEED;
    velocity_from_dir256();
    w_set(r, sp::vy, reg_w(reg_d2));
    w_set(r, sp::vx, reg_w(reg_d3));
}

void homing_star(const StarSize& size, bool player1) {
    std::uint8_t* r = reg_a6;
    const std::uint16_t own = player1 ? PICKUP_TOUCHED_P1 : PICKUP_TOUCHED_P2;
    // Only the touch of the star's own player counts; the other player's bit is ignored.
    if (w(r, sp::flags) & own) {
        // Homing stars go into the small tally whatever their size, and they are freed at once
        // without a value display.
        tally_add(tally_of(player1, false), size.count);
        pay(r, size.value);
        sfx_score_item_pickup();
        record_free(r);
        return;
    }
    auto* target = static_cast<std::uint8_t*>(pc_arcade_address_decode(l(r, sp::target)));
    // pickup_home_on_target
    if (b(r, sp::first_aim) == 0) {
        homing_velocity(r, homing_aim(target, player1, size));
        b_set(r, sp::first_aim, 1);
    }
    if ((g_frame_mod8 & b(r, sp::speed)) == 0) {
        // Tested only in re-aim frames, so a star with mask 7 can fly on for up to 7 frames after
        // its player has left play.
        if ((arcade_word_read(target, 0) & PLAYER_IN_PLAY) == 0) {
            record_free(r);
            return;
        }
        const std::uint8_t direction = homing_aim(target, player1, size);
        if (direction != b(r, sp::direction)) homing_velocity(r, direction);
    }
    w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) + w(r, sp::vy)));
    w_set(r, sp::x, static_cast<std::uint16_t>(w(r, sp::x) + w(r, sp::vx)));
    animate(r, size);
    // pickup_draw_when_crowded
    if (crowded(CROWDED_HOMING, CROWDED_HOMING_IVORY_CROWN)) {
        // Word 4 of the player record is compared with the star's x. Stars within HOMING_NEAR of
        // the player are drawn in each frame even when the pool is crowded.
        const int distance = std::abs(static_cast<int>(arcade_word_read(target, 4)) - static_cast<int>(w(r, sp::x)));
        if (distance > HOMING_NEAR && alternate_frame_skips()) return;
    }
    entity_draw_with_special_items();
}

}  // namespace

namespace pickups_detail {

// Call it once per live record: a second call would lower g_bullet_count again and make the walk
// miss a live pickup. Freeing during the walk does no harm, as the walk counts on its own copy.
void record_free(std::uint8_t* r) {
    w_set(r, sp::flags, 0);
    w_set(r, sp::y, 0);
    --g_bullet_count;
}

void record_draw_by_link(std::uint8_t* r) {
    const std::uint32_t link = l(r, sp::draw);
    if (link == 0) return;
    call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(link)));
}

std::uint32_t draw_link_for_code(std::uint16_t code) {
    // A code past the table, or an entry without a routine, gives link 0. record_draw_by_link then
    // draws nothing, while the record stays alive.
    const std::size_t index = code / 4u;
    if (index >= entity_draw_layer_routines.size() || entity_draw_layer_routines[index] == nullptr) return 0;
    return pc_arcade_address_encode(reinterpret_cast<const void*>(entity_draw_layer_routines[index]));
}

}  // namespace pickups_detail

ScorePickup* pickups_active_pool() {
#if !EMBER_EDITION
    // Both pools share g_bullet_count, so a change of edition is consistent only while no pickups
    // are live.
    if (ivory_crown_active()) return ivory_crown_pickups;
#endif
    return g_pickups;
}

std::size_t pickups_active_slots() {
#if !EMBER_EDITION
    if (ivory_crown_active()) return IVORY_CROWN_PICKUP_SLOTS;
#endif
    return PICKUP_SLOTS;
}

// The plain entries take the offset from the source in reg_d1 and the "here" entries set it to 0.
// The variant entries take the layer code from reg_d2, where the others use 0.
void pickup_spawn_plain() { spawn_search(0, true); }
void pickup_spawn_here() { spawn_search(0, false); }
void pickup_spawn_variant() { spawn_search(layer_code_of_d2(), true); }
void pickup_spawn_variant_here() { spawn_search(layer_code_of_d2(), false); }

void pickup_spawn_init() {
    // In: reg_a0 = the free record, reg_a6 = the source with its position at +2 and +4, reg_d0 =
    // the kind times 4, reg_d1 = the offset pair and reg_d2 = the layer code. reg_a1 is kept
    // across the start routine.
    std::uint8_t* const r = reg_a0;
    std::uint8_t* const a1 = reg_a1;
    const std::uint16_t kind_x4 = reg_w(reg_d0);
    const auto end = [&] {
        reg_a1 = a1;
        reg_d7 = D_0028DE90;
        reg_a0 = D_0028DE8C;
    };
    const std::size_t kind = kind_x4 / 4u;
    // A kind past the tables (or not a multiple of 4) makes no pickup: the record stays free.
    if (kind_x4 % 4 != 0 || kind >= PICKUP_KIND_COUNT) {
        cond_flag = 0;
        end();
        return;
    }
    ++g_bullet_count;
    w_set(r, sp::flags, static_cast<std::uint16_t>(PICKUP_LIVE | kind_x4));
    D_0028DE94 = reg_d1;
    const CoordPair at = coord_pair_add(coord_pair_make(arcade_word_read(reg_a6, 2), arcade_word_read(reg_a6, 4)), reg_d1);
    const std::uint16_t y = coord_pair_y(at);
    // pickups_update_loop takes g_side_scroll_step off each record before running it, so it is
    // added here to cancel that first subtraction.
    const auto x = static_cast<std::uint16_t>(coord_pair_x(at) + g_side_scroll_step);
    w_set(r, sp::y, y);
    w_set(r, sp::x, x);
    // Outside the window the spawn is undone: the flags and the count go back, while the position
    // stays in the record, which is harmless because only the flags mark it as used.
    if (static_cast<std::uint16_t>(x + g_side_scroll_x + FIELD_X_BIAS) >= FIELD_X_LIMIT ||
        static_cast<std::uint16_t>(y + FIELD_Y_BIAS) >= FIELD_Y_LIMIT) {
        w_set(r, sp::flags, 0);
        --g_bullet_count;
        cond_flag = 0;
        end();
        return;
    }
    const PickupTemplate& t = *pickup_init_routines[kind];
    w_set(r, sp::sprite_dy, static_cast<std::uint16_t>(t.sprite_dy));
    w_set(r, sp::sprite_dx, static_cast<std::uint16_t>(t.sprite_dx));
    w_set(r, sp::code, t.code_high);
    w_set(r, sp::code + 2, t.code_low);
    w_set(r, sp::size, t.size);
    for (std::size_t i = 0; i < 4; ++i) w_set(r, 16 + 2 * i, t.reach[i]);
    w_set(r, sp::anim, t.anim);
    w_set(r, sp::attribute, t.attribute);
    l_set(r, sp::draw, draw_link_for_code(reg_w(reg_d2)));
    // The start routine comes last, because it works on the template's values: it adds to the code
    // and the animation counter and may change the kind.
    call_routine(routine_at(pickup_spawn_init_table, kind));
    end();
}

void pickups_update() {
    if (g_bullet_count == 0) return;
    pickups_update_loop();
}

void pickups_update_loop() {
    // Taken before the walk, so that pickups freed on the way do not shorten it. The walk ends
    // after the last live record instead of testing every slot.
    std::uint16_t left = g_bullet_count;
    ScorePickup* pool = pickups_active_pool();
    const std::size_t slots = pickups_active_slots();
    for (std::size_t i = 0; i < slots && left != 0; ++i) {
        std::uint8_t* r = bytes(&pool[i]);
        const std::uint16_t flags = w(r, sp::flags);
        if (flags == 0) continue;
        --left;
        // Drops by one for each live record, so neighbours differ in parity and take turns being
        // drawn.
        reg_set_w(reg_d7, left);
        reg_a6 = r;
        w_set(r, sp::x, static_cast<std::uint16_t>(w(r, sp::x) - g_side_scroll_step));
        reg_d1 = flags;
        // Tested before the kind, because star_collect has overwritten the kind bits.
        if (flags & PICKUP_COLLECTED) {
            pickup_collected_update();
            continue;
        }
        const std::uint16_t kind = pickup_kind(flags);
        if (kind >= pickups_update_loop_table.size()) {
            record_free(r);
            continue;
        }
        call_routine(routine_at(pickups_update_loop_table, kind));
    }
}

void pickups_clear() {
#if !EMBER_EDITION
    if (ivory_crown_active())
        std::memset(ivory_crown_pickups, 0, sizeof ivory_crown_pickups);
    else
#endif
        std::memset(g_pickups, 0, sizeof g_pickups);
    g_p1_stage_stars_small = g_p1_stage_stars_large = 0;
    g_p2_stage_stars_small = g_p2_stage_stars_large = 0;
    g_bee_value_step = 0;
    g_stage_bees_collected = 0;
    g_bullet_count = 0;
}

// Keeps g_bee_value_step, unlike bee_counts_reset.
void stage_counts_reset() {
    g_p1_stage_stars_small = g_p1_stage_stars_large = 0;
    g_p2_stage_stars_small = g_p2_stage_stars_large = 0;
    g_stage_bees_collected = 0;
}

void p1_stage_counts_reset() {
    g_p1_stage_stars_small = g_p1_stage_stars_large = 0;
    g_stage_bees_collected = 0;
}

void p2_stage_counts_reset() {
    g_p2_stage_stars_small = g_p2_stage_stars_large = 0;
    g_stage_bees_collected = 0;
}

void bee_counts_reset() {
    stage_counts_reset();
    g_bee_value_step = 0;
}

void pickup_init_scatter_0() { scatter(pickup_start_offsets_0, 5); }
void pickup_init_scatter_1() { scatter(pickup_start_offsets_1, 6); }
void pickup_init_scatter_2() { scatter(pickup_start_offsets_2, 7); }
void pickup_init_scatter_3() { scatter(pickup_start_offsets_3, 0); }
void pickup_init_spread_a() { spread(); }
void pickup_init_spread_b() { spread(); }
void pickup_init_spread_c() { spread(); }
void pickup_init_spread_reset() {
    spread();
    // Clears the kind that pickup_spawn_init wrote into the low byte, so the walk goes on with
    // kind 0.
    w_set(reg_a0, sp::flags, static_cast<std::uint16_t>(w(reg_a0, sp::flags) & 0xFF00));
}
void pickup_init_random_delay_a() { random_delay(); }
void pickup_init_random_delay_b() { random_delay(); }
void pickup_init_to_player1_offsets_0() { homing_setup(g_player1, pickup_start_offsets_0); }
void pickup_init_to_player1_offsets_1() { homing_setup(g_player1, pickup_start_offsets_1); }
void pickup_init_to_player1_offsets_2() { homing_setup(g_player1, pickup_start_offsets_2); }
void pickup_init_to_player1_offsets_3() { homing_setup(g_player1, pickup_start_offsets_3); }
void pickup_init_to_player2_offsets_0() { homing_setup(g_player2, pickup_start_offsets_0); }
void pickup_init_to_player2_offsets_1() { homing_setup(g_player2, pickup_start_offsets_1); }
void pickup_init_to_player2_offsets_2() { homing_setup(g_player2, pickup_start_offsets_2); }
void pickup_init_to_player2_offsets_3() { homing_setup(g_player2, pickup_start_offsets_3); }

void score_pickup_kind0() { air_star(star_small); }
void score_pickup_air_star_medium() { air_star(star_medium); }
void score_pickup_air_star_large() { air_star(star_large); }
void score_pickup_air_star_huge() { air_star(star_huge); }
void score_pickup_ground_star_small() { ground_star(star_ground_small); }
void score_pickup_ground_star_large() { ground_star(star_ground_large); }
void score_pickup_p1_homing_star_small() { homing_star(star_small, true); }
void score_pickup_p1_homing_star_medium() { homing_star(star_medium, true); }
void score_pickup_p1_homing_star_large() { homing_star(star_large, true); }
void score_pickup_p1_homing_star_huge() { homing_star(star_huge, true); }
void score_pickup_p2_homing_star_small() { homing_star(star_small, false); }
void score_pickup_p2_homing_star_medium() { homing_star(star_medium, false); }
void score_pickup_p2_homing_star_large() { homing_star(star_large, false); }
void score_pickup_p2_homing_star_huge() { homing_star(star_huge, false); }

// Works on reg_a6 and sets cond_flag to 1 when the record is outside the ground window; the caller
// has to free it.
void pickup_bounds_check() {
    const std::uint8_t* r = reg_a6;
    cond_flag = static_cast<std::uint16_t>(w(r, sp::x) + g_side_scroll_x + GROUND_X_BIAS) >= GROUND_X_LIMIT ||
                static_cast<std::uint16_t>(w(r, sp::y) + GROUND_Y_BIAS) >= GROUND_Y_LIMIT;
}

void pickup_collected_begin() {
    std::uint8_t* r = reg_a6;
    // The collection has just written both words: a set of 0 to 2 and an index of 0 to 9.
    const std::size_t set = w(r, sp::value_set) / 4u;
    const std::size_t index = w(r, sp::value_index);
    // Clears bits 5 and 8 to 10 and keeps the rest.
    w_set(r, sp::flags, static_cast<std::uint16_t>(w(r, sp::flags) & 0xF8DF));
    w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) + DISPLAY_LIFT));
    const DisplayLayout& layout = display_layouts[set];
    w_set(r, sp::sprite_dy, static_cast<std::uint16_t>(layout.sprite_dy));
    w_set(r, sp::sprite_dx, static_cast<std::uint16_t>(layout.sprite_dx));
    w_set(r, sp::size, layout.size);
    w_set(r, sp::code_step, 1);
    l_set(r, sp::code, pickup_collection_sprites[set][index]);
    // Overwrites the set stored by star_collect, which is why set and index are read into locals
    // first.
    w_set(r, sp::value_set, 16);
    // With these values the code climbs 7 steps, one every 2 frames, holds for DISPLAY_HOLD
    // frames, then falls 7 steps back to where it began. The 15th step frees the record, 68 calls
    // after the start: 14 + 40 + 12 + 2.
    b_set(r, sp::step_reload, 2);
    b_set(r, sp::step_counter, 2);
    b_set(r, sp::steps_left, 15);
    b_set(r, sp::growing, 7);
    w_set(r, sp::attribute, DISPLAY_ATTRIBUTE);
    const auto scrolled = static_cast<std::uint16_t>(w(r, sp::x) + g_side_scroll_step);
    // The two directions lie half a circle of 64 apart, so displays on either side of 0x1C00 drift
    // opposite ways.
    reg_d1 = scrolled < 0x1C00 ? 16 : 48;
    rng_next();
    // Gives a speed of 6, 8, 10 or 12: a random byte of -5 has magnitude 5, 5 & 6 is 4, and the
    // speed is 10. Only the x part of the velocity is kept.
    reg_d0 = static_cast<std::uint32_t>((std::abs(static_cast<int>(static_cast<std::int8_t>(reg_b(reg_d0)))) & 6) + 6);
    velocity_from_direction();
    w_set(r, sp::drift, reg_w(reg_d3));
}

// Returns false once the record has been freed; the caller must not use it as a pickup after that.
bool pickups_detail::pickup_display_step(std::uint8_t* r) {
    w_set(r, sp::x, static_cast<std::uint16_t>(w(r, sp::x) + w(r, sp::drift)));
    const auto counter = static_cast<std::uint8_t>(b(r, sp::step_counter) - 1);
    if (counter != 0) {
        b_set(r, sp::step_counter, counter);
    } else {
        const auto steps = static_cast<std::uint8_t>(b(r, sp::steps_left) - 1);
        if (steps == 0) {
            record_free(r);
            return false;
        }
        b_set(r, sp::steps_left, steps);
        b_set(r, sp::step_counter, b(r, sp::step_reload));
        const auto growing = static_cast<std::int8_t>(b(r, sp::growing) - 1);
        b_set(r, sp::growing, static_cast<std::uint8_t>(growing));
        const std::uint32_t step = w(r, sp::code_step);
        if (growing >= 0) {
            l_set(r, sp::code, l(r, sp::code) + step);
            // Replaces the reload just stored, so the top picture stays for the hold time before
            // the code starts to fall.
            if (growing == 0) b_set(r, sp::step_counter, DISPLAY_HOLD);
        } else {
            l_set(r, sp::code, l(r, sp::code) - step);
        }
    }
    // The zoom draw takes its factor in reg_d6, so the caller's value is saved around it.
    const std::uint32_t d6 = reg_d6;
    reg_d6 = DISPLAY_ZOOM;
    entity_draw_layer5_zoom();
    reg_d6 = d6;
    return true;
}

void pickup_collected_update() { pickup_display_step(reg_a6); }

// Tells whether the links in the records can be followed: record_draw_by_link calls the draw link
// as a routine and homing_star reads through its target. It stops at the first record that fails.
bool pickups_records_check(const ScorePickup* records, std::size_t count) {
    const std::uint32_t player1 = pc_arcade_address_encode(g_player1);
    const std::uint32_t player2 = pc_arcade_address_encode(g_player2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* r = reinterpret_cast<const std::uint8_t*>(&records[i]);
        const std::uint16_t flags = w(r, sp::flags);
        // Collected records are passed over because the value display uses neither the draw link
        // nor the target.
        if (flags == 0 || (flags & PICKUP_COLLECTED)) continue;
        const std::uint32_t draw = l(r, sp::draw);
        bool draw_known = draw == 0;
        // Codes go up in fours because draw_link_for_code divides by 4, so each table entry is
        // tried once.
        for (std::size_t code = 0; code < entity_draw_layer_routines.size() * 4 && !draw_known; code += 4)
            draw_known = draw_link_for_code(static_cast<std::uint16_t>(code)) == draw;
        if (!draw_known) return false;
        const std::uint16_t kind = pickup_kind(flags);
        if (kind >= 8 && kind <= 15 && l(r, sp::target) != player1 && l(r, sp::target) != player2) return false;
        if (kind == PICKUP_KIND_FLYING_BEE && (flags & PICKUP_BEE_COLLECTED) == 0 &&
            !course_offset_valid(b(r, sp::course_next)))
            return false;
    }
    return true;
}
