/*
 * Runs eight kinds of stage enemy, each through a routine that sets the entity count, one that
 * builds the entity and slot words from templates, and a frame step. The frame steps share reg_a5
 * as the slot and reg_a6 as the entity, so helpers put reg_a6 back after calls that may change it.
 * A step moves the enemy, runs its phase and draws it, and returns at once when the enemy is
 * removed. The hatch passes its position to the drone through a spawn request's slot words. Spider
 * heads hold a global signal word at 1 while they live.
 */
#include "game/enemies/stage5_enemy.hpp"

#include <cstddef>

#include "game/bosses/midboss_explode.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// The same bits, shifted down by eight, are the 0x5C credit mask in hits().
constexpr std::uint16_t HIT_BITS = 0x5C00;
// It lies in the high byte of the colour word, so writes to the palette byte leave it standing and
// a flashing enemy stays mirrored.
constexpr std::uint16_t MIRROR_BIT = 0x4000;  // in the palette word: drawn mirrored

EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t* bytes(const void* table) { return static_cast<std::uint8_t*>(const_cast<void*>(table)); }
// Both halves pass through 16 bits first, as a negative x would otherwise sign-extend over the y
// half: y 1, x -1 gives 0x0001FFFF.
std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t position_pair() { return pair(body().y, body().x); }
std::uint8_t byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void byte_set(std::size_t offset, std::uint8_t value) { arcade_byte_write(reg_a5, offset, value); }
std::uint16_t word(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
void word_set(std::size_t offset, std::uint16_t value) { arcade_word_write(reg_a5, offset, value); }
// A countdown byte tested before it is lowered: true when found at 0, then reloaded from the
// byte after it (the reload is the high byte of each reload-and-count word).
bool count_down(std::size_t count) {
    // The test comes before the decrement, so a reload of n gives a period of n + 1 calls: with 3
    // and 3, three calls return false and the fourth returns true. A reload of 0 returns true on
    // every call.
    const std::uint8_t v = byte(count);
    if (v != 0) {
        byte_set(count, static_cast<std::uint8_t>(v - 1));
        return false;
    }
    byte_set(count, byte(count + 1));
    return true;
}
std::uint8_t palette_byte() { return arcade_byte_read(reg_a6, 28); }
void palette_byte_set(std::uint8_t value) { arcade_byte_write(reg_a6, 28, value); }
bool on_line(const std::uint16_t (&lines)[2]) { return g_scroll_line == lines[0] || g_scroll_line == lines[1]; }

// Entity, state words and path; false when the path ended the enemy at once.
bool start_on_path(const std::uint16_t* entity_template, const std::uint16_t* state, std::size_t state_words) {
    // Kept here because the path call may leave reg_a6 elsewhere, while the callers go on to write
    // through body(). On false they must leave the slot and entity alone, since the enemy has
    // already ended.
    std::uint8_t* const entity = reg_a6;
    enemy_entities_and_state(entity_template, state, state_words);
    enemy_path_start();
    reg_a6 = entity;
    return enemy_move_end_requested == 0;
}

// The hit step of every kind here (state +24 normal palette, +25 flash mask): a hit pays its
// credit and flashes; no hit shows the normal palette. Returns the credit bits of a kill, 0 when
// the enemy lives on (a kill always carries some credit bit).
std::uint32_t hits() {
    // Without a new hit the normal palette is written again each frame, which is what ends a
    // flash.
    if ((body().flags & HIT_BITS) == 0) {
        palette_byte_set(byte(24));
        return 0;
    }
    // The credit is taken before the hit bits are cleared. Clearing them makes each hit count
    // once; left set, they would pay again on the next frame.
    const std::uint32_t credit = (body().flags >> 8) & 0x5C;
    body().flags = static_cast<std::uint16_t>(body().flags & ~HIT_BITS);
    reg_d1 = credit;
    score_add_no_chain();
    // The xor toggles rather than sets: palette 22 with mask 9 gives 31, and a hit on the very
    // next frame gives 22 again, so steady fire flickers. The drone and spiderling also reach 31,
    // from 21 and 10.
    palette_byte_set(static_cast<std::uint8_t>(palette_byte() ^ byte(25)));
    // Only a negative hp is a kill; an enemy at exactly 0 lives on.
    return body().hp < 0 ? credit : 0;
}

void kill_score(std::uint32_t value, std::uint32_t credit) {
    std::uint8_t* const entity = reg_a6;
    reg_d0 = value;
    reg_d1 = credit;
    score_add();
    reg_a6 = entity;
}

// Takes the position from the entity, so it has to run before the enemy is removed.
void explode_list(const std::uint16_t* list) {
    std::uint8_t* const entity = reg_a6;
    reg_a1 = bytes(list);
    reg_d2 = position_pair();
    stage5_explosions_from_table();
    reg_a6 = entity;
}

// The offset is subtracted as one long, so a borrow from the x half lowers y by one more. With
// back 0x03FF0400, an x half of 0x0100 borrows and y drops by 0x400 instead of 0x3FF.
void draw_sprite(std::uint16_t code, std::uint32_t back, std::uint16_t size, Routine draw) {
    std::uint8_t* const entity = reg_a6;
    reg_d1 = position_pair() - back;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = body().colour;
    draw();
    reg_a6 = entity;
}

// 256-step shots: count shots from `first` stepping by `step`, each with the firing entry.
void fan256(std::uint32_t from, std::uint16_t type, std::int16_t speed, int first, int step, int count, Routine fire) {
    std::uint8_t* const entity = reg_a6;
    for (int k = 0; k < count; ++k) {
        reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
        // The direction wraps to 8 bits, so callers may pass values below 0 or above 255: 5 - 10
        // becomes 251.
        reg_d1 = static_cast<std::uint8_t>(first + step * k);
        reg_d2 = from;
        reg_d3 = 0;
        reg_d4 = 0;
        fire();
        reg_a6 = entity;
    }
}

// ---- Small turret (69) ----

// Of each state word the first named byte is the high one (+1): +23 phase, +22 entered, +25 flash
// 9, +24 normal 22, +27/+26 open-step reload 16 and closed-wait countdown 32, +29/+28 frame-step
// reload and count, +30 frame, +33/+32 volley reload and countdown, +35/+34 shot reload and
// countdown, +37/+36 shots per volley and shots left, +39 the fire direction.
constexpr std::uint16_t small_turret_entity[14] = {0xA000, 0, 0, 0, 0, 0, 0x400, 0x400, 0x400, 0x400, 0x600, 0, arcade_byte_pair(22, 0), 0};
// In these pairs the first value lands on the lower offset: (32, 16) puts the wait of 32 at +26
// and the step reload of 16 at +27.
constexpr std::uint16_t small_turret_state[9] = {0, arcade_byte_pair(22, 9), arcade_byte_pair(32, 16), arcade_byte_pair(3, 3), 0, 0, 0, 0, 0};
constexpr std::size_t T_PHASE = 23, T_WAIT = 26, T_STEP = 28, T_FRAME = 30, T_VOLLEY = 32, T_SHOT = 34,
                      T_PER_VOLLEY = 37, T_SHOTS_LEFT = 36, T_DIRECTION = 39;
constexpr std::uint8_t CLOSED = 0, OPENING = 1, FIRING = 2, CLOSING = 3, SHUT = 4;
constexpr std::int16_t CLOSE_AT = 0x13FF;

// Pays the score, leaves an explosion at the turret's position and spawns a pickup. The entity is
// released last because the explosion copies its coordinates from it.
void small_turret_destroyed(std::uint32_t credit) {
    kill_score(0x34, credit);
    std::uint8_t* const entity = reg_a6;
    reg_set_w(reg_d0, 0x88);
    explosion_spawn();
    auto& blast = *reinterpret_cast<Explosion*>(reg_a0);
    blast.y = body().y;
    blast.x = body().x;
    blast.ground = 2;
    blast.draw_code = GROUND_LIST_EXPLOSION_PRIORITY;
    blast.debris = 0;
    blast.debris_variant = 0;
    sfx_explosion_air_small();
    reg_a6 = entity;
    reg_set_w(reg_d0, 2 * 4);
    reg_d1 = 0;
    reg_d2 = 1;
    pickup_spawn_variant();
    reg_a6 = entity;
    enemy_remove();
}

// Counts a volley in, then its shots. With the values set on opening and a target present, shots
// leave on calls 9, 13 and 17, then 29, 33 and 37. The shot countdown stands still between
// volleys, so a later volley starts three calls after its own countdown has run out.
void small_turret_fire() {
    // The phase changes for the next frame only; a shot due in this call is still fired.
    if (body().y <= CLOSE_AT) byte_set(T_PHASE, CLOSING);
    if (byte(T_SHOTS_LEFT) == 0) {
        if (!count_down(T_VOLLEY)) return;
        // Falls through to the shot countdown, so a volley's first shot can leave in the call that
        // loads it.
        byte_set(T_SHOTS_LEFT, byte(T_PER_VOLLEY));
    }
    if (!count_down(T_SHOT)) return;
    std::uint8_t* const entity = reg_a6;
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-2)) << 16) | 6;
    reg_d1 = byte(T_DIRECTION);
    reg_d2 = position_pair();
    reg_d3 = 0;
    reg_d4 = 0;
    bullet_fire_fast();
    reg_a6 = entity;
    const auto left = static_cast<std::uint8_t>(byte(T_SHOTS_LEFT) - 1);
    byte_set(T_SHOTS_LEFT, left);
    if (left != 0) return;
    // Aims once after the last shot, so all three shots of the next volley share one direction.
    // When no direction comes back (cond_flag set) the old one is kept.
    direction_to_target_player();
    reg_a6 = entity;
    if (cond_flag == 0) byte_set(T_DIRECTION, static_cast<std::uint8_t>(reg_w(reg_d1)));
}

// Opening: a frame step every fourth frame; at the full frame the turret aims. Returns true when
// it aimed (the firing step follows in the same frame).
bool small_turret_open() {
    if (!count_down(T_STEP)) return false;
    // Frames are stored times four, 0 to 28, and divided by four again when drawn. Seven steps of
    // four calls take the turret from 0 to 28.
    const auto frame = static_cast<std::uint16_t>(word(T_FRAME) + 4);
    if (frame <= 27) {
        word_set(T_FRAME, frame);
        return false;
    }
    word_set(T_FRAME, 28);
    std::uint8_t* const entity = reg_a6;
    direction_to_target_player();
    reg_a6 = entity;
    // With no direction found the turret stays in its opening phase at frame 28. Four calls later
    // 28 + 4 again exceeds 27, so the aim is retried.
    if (cond_flag != 0) return false;
    // Rounds the first aim to the nearest multiple of 4 within 64 directions: 13 becomes 12, 14
    // becomes 16 and 63 becomes 0. Later aims in small_turret_fire() are not rounded.
    byte_set(T_DIRECTION, static_cast<std::uint8_t>((reg_w(reg_d1) + 2) & 0x3C));
    byte_set(T_PER_VOLLEY, 3);
    word_set(T_VOLLEY, arcade_byte_pair(8, 8));
    // Reload 3 in the high byte and count 0 in the low one, so the first volley's first shot does
    // not wait.
    word_set(T_SHOT, 0x0300);
    // A turret that finishes opening too low on the field goes straight to closing without having
    // fired a volley.
    byte_set(T_PHASE, body().y <= CLOSE_AT ? CLOSING : FIRING);
    return true;
}

void small_turret_close() {
    if (!count_down(T_STEP)) return;
    // Signed arithmetic keeps a frame below 4 from wrapping. From 28 the steps are 24, 20 and so
    // on to 4, and the next one gives 0 and shuts the turret for good, as no phase leads out of
    // SHUT.
    const int frame = word(T_FRAME) - 4;
    if (frame < 4) {
        word_set(T_FRAME, 0);
        byte_set(T_PHASE, SHUT);
        return;
    }
    word_set(T_FRAME, static_cast<std::uint16_t>(frame));
}

// ---- Spider turrets (72, 74) and heads (73, 75) ----

// Turrets (first named byte of a word high): +23 variant, +22 entered, +25 flash 9, +24 normal 22,
// +27/+26 animation reload and count, +28 frame, +31/+30 volley reload and countdown, +33 aim,
// +35/+34 fans per volley and fans left, +37/+36 fan reload and countdown. Entity 1's byte +31: dead.
constexpr std::uint16_t small_spider_turret_entities[28] = {
    0xA000, 0, 0, 0, 0, 0, 0xC00, 0xC00, 0xC00, 0xC00, 0x1800, 0, arcade_byte_pair(22, 0), 0,
    0x8000, 0, 0, 0, 0, 0, 0,     0,     0,     0,     0,      0, 0,  0};
constexpr std::uint16_t large_spider_turret_entities[28] = {
    0xA000, 0, 0, 0, 0, 0, 0xC00, 0x1000, 0x1000, 0x1000, 0x2400, 0, arcade_byte_pair(22, 0), 0,
    0x8000, 0, 0, 0, 0, 0, 0,     0,      0,      0,      0,      0, 0,  0};
constexpr std::uint16_t small_spider_turret_state[8] = {0, arcade_byte_pair(22, 9), arcade_byte_pair(2, 2), 0, arcade_byte_pair(0, 32), 0, arcade_byte_pair(0, 3),
                                                        arcade_byte_pair(0, 24)};
constexpr std::uint16_t large_spider_turret_state[8] = {0, arcade_byte_pair(22, 9), arcade_byte_pair(2, 2), 0, arcade_byte_pair(0, 48), 0, arcade_byte_pair(0, 6),
                                                        arcade_byte_pair(0, 24)};
constexpr std::size_t S_VARIANT = 23, S_ENTERED = 22, S_ANIM = 26, S_FRAME = 28, S_VOLLEY = 30, S_AIM = 33,
                      S_PER_VOLLEY = 35, S_FANS_LEFT = 34, S_FAN = 36, DEAD = 31;

// What differs between the small and the large turret; spider_turret() and its helpers read the
// rest from the slot.
struct SpiderTurret {
    bool large;
    const std::uint16_t* list;
    std::uint32_t score, ivory_crown_score;
    // At or below this y an entered turret is removed, whether alive or dead.
    std::int16_t leave_at;
    // Packed y and x offsets. The mirrored one is the y offset minus the x offset taken as one
    // long: 0x03000000 - 0x100 = 0x02FFFF00. Adding it as one long normally carries out of the x
    // half and restores y to 0x300.
    std::uint32_t muzzle, muzzle_mirrored;
    const std::array<std::uint16_t, 8>& frames;
    std::uint32_t draw_back;
    std::uint16_t size;
};
const SpiderTurret small_spider_turret{false, stage5_small_spider_turret_table.data(), 0x230, 0x130, -0x1400,
                                       0x03000100, 0x02FFFF00, stage5_small_spider_turret_draw_table, 0x09FF0A00,
                                       0x0A50};
const SpiderTurret large_spider_turret{true, stage5_large_spider_turret_table_2.data(), 0x280, 0x180, -0x2400,
                                       0x06000300, 0x05FFFD00, stage5_large_spider_turret_table, 0x11FF1400, 0x12A0};

std::uint8_t* second_entity() { return reg_a6 + sizeof(EnemyEntity); }
// The mark sits in the second entity, so the first one and the slot can keep running after the
// explosion.
bool dead() { return arcade_byte_read(second_entity(), DEAD) != 0; }

// Nothing after the path start runs when the path has ended the enemy, so the bullet limits are
// not raised for a turret that never appeared.
void spider_turret_start(const std::uint16_t* entities, const std::uint16_t* state) {
    if (!start_on_path(entities, state, 8)) return;
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    if (!on_line(MIRRORED_TURRET_LINES)) return;
    // The variant byte and the mirror bit must be set together: the first moves the muzzle, the
    // second turns the picture.
    byte_set(S_VARIANT, 1);
    body().colour = static_cast<std::uint16_t>(body().colour | MIRROR_BIT);
}

// Marks the turret dead but does not remove it. The slot goes on scrolling, undrawn and without
// firing, until it passes leave_at. spider_turret() no longer calls hits() after this, so a wreck
// cannot pay its score twice.
void spider_turret_explode(const SpiderTurret& t) {
    body().flags = 0x8000;
    explode_list(t.list);
    sfx_explosion_ground_large();
    arcade_byte_write(second_entity(), DEAD, 1);
    palette_byte_set(22);
}

// Loading a volley uses up a call, so the first fan leaves on the second call. In a small turret
// with a target the three fans leave on calls 2, 27 and 52. The next volley loads on call 85 and
// its first fan leaves on call 110.
void spider_turret_fire(const SpiderTurret& t) {
    if (byte(S_FANS_LEFT) == 0) {
        if (count_down(S_VOLLEY)) byte_set(S_FANS_LEFT, byte(S_PER_VOLLEY));
        return;
    }
    const std::uint32_t muzzle = byte(S_VARIANT) != 0 ? t.muzzle_mirrored : t.muzzle;
    std::uint8_t* const entity = reg_a6;
    // The aim point adds the muzzle half by half; the fan leaves from the one-long sum.
    const CoordPair aim_from = coord_pair_add_halves(position_pair(), muzzle);
    reg_set_w(reg_d0, coord_pair_y(aim_from));
    reg_set_w(reg_d1, coord_pair_x(aim_from));
    aim256_at_player();
    reg_a6 = entity;
    // Without a target the function returns before the fan countdown is lowered, so the fan is
    // held back rather than lost.
    if (cond_flag != 0) return;
    byte_set(S_AIM, reg_b(reg_d1));
    if (!count_down(S_FAN)) return;
    const std::uint32_t from = coord_pair_add(position_pair(), muzzle);
    const int aim = byte(S_AIM);
    // Both fans are centred on the aim: seven shots from -9 to +9 in steps of 3 for the large
    // turret, five from -10 to +10 in steps of 5 for the small one.
    if (t.large) {
        fan256(from, 11, -1, aim - 9, 3, 7, bullet_fire256_2way);
    } else {
        fan256(from, 11, -2, aim - 10, 5, 5, bullet_fire256_double);
    }
    byte_set(S_FANS_LEFT, static_cast<std::uint8_t>(byte(S_FANS_LEFT) - 1));
}

void spider_turret_draw(const SpiderTurret& t) {
    if (dead()) return;
    draw_sprite(t.frames[(word(S_FRAME) / 4) & 7], t.draw_back, t.size, sprite_draw_layer1);
}

// Order matters: a live turret that has come down to y 0x2800 blows up without paying the kill
// score, and its hits are not read in that frame. The large one must first have been above
// leave_at, while the small one has no such condition.
void spider_turret(const SpiderTurret& t) {
    if (dead()) {
        palette_byte_set(22);
    } else if (body().y <= 0x2800 && (!t.large || byte(S_ENTERED) != 0)) {
        spider_turret_explode(t);
    } else if (const std::uint32_t credit = hits(); credit != 0) {
        kill_score(ivory_crown_active() ? t.ivory_crown_score : t.score, credit);
        spider_turret_explode(t);
    }
    if (body().y > t.leave_at) {
        // Set on each frame above the limit, so a turret that starts below it is not removed
        // before it has come in.
        byte_set(S_ENTERED, 1);
    } else if (byte(S_ENTERED) != 0) {
        enemy_remove();
        return;
    }
    // Only the large turret obeys g_enemies_stopped; the small one keeps scrolling and firing.
    if (!t.large || g_enemies_stopped == 0) {
        std::uint8_t* const entity = reg_a6;
        entity_follow_scroll();
        reg_a6 = entity;
        if (!dead()) spider_turret_fire(t);
        // One step every third call; the mask wraps 28 to 0, so the eight frames repeat every 24
        // calls.
        if (count_down(S_ANIM)) word_set(S_FRAME, static_cast<std::uint16_t>((word(S_FRAME) + 4) & 31));
    }
    if (t.large) {
        spider_turret_draw(t);
    } else {
        stage5_small_spider_turret_draw();
    }
}

// Heads: +23 variant, +22 entered, +25 flash 9, +24 normal 22, +27/+26 fire reload and count,
// +28 swing (0 to 116, steps of 4), +30 the packed address of its signal word.
constexpr std::uint16_t small_spider_head_entity[14] = {0xA000, 0, 0, 0, 0, 0, 0xC00, 0x800, 0x800, 0xA00, 0x2200,
                                                        0,      arcade_byte_pair(22, 0), 0};
constexpr std::uint16_t large_spider_head_entity[14] = {0xA000, 0,  0,      0,      0,      0,      0x1200,
                                                        0xC00,  0xE00, 0xE00, 0x3E00, 0, arcade_byte_pair(22, 0), 0};
constexpr std::uint16_t spider_head_state[6] = {0, arcade_byte_pair(22, 9), arcade_byte_pair(3, 3), 0, 0, 0};
// Differs from the normal state only in the fire reload: a sweep step every third call instead of
// every fourth.
constexpr std::uint16_t fast_spider_head_state[6] = {0, arcade_byte_pair(22, 9), arcade_byte_pair(2, 2), 0, 0, 0};
constexpr std::size_t H_VARIANT = 23, H_ENTERED = 22, H_FIRE = 26, H_SWING = 28, H_SIGNAL = 30;
constexpr std::uint16_t SWING_LAST = 116;

// The words a head may hold. A stored link to anything else (a damaged snapshot) writes nothing.
std::uint16_t* head_signal() {
    // The slot keeps the link as an encoded long, so it is decoded and compared with the four
    // permitted words before it is used as a pointer.
    const void* const word = pc_arcade_address_decode(arcade_long_read(reg_a5, H_SIGNAL));
    for (std::uint16_t* allowed : {&g_enemy_signal_4, &g_enemy_signal_5, &g_enemy_signal_6, &g_enemy_signal_7})
        if (word == allowed) return allowed;
    return nullptr;
}
void head_signal_set(std::uint16_t value) {
    if (std::uint16_t* const w = head_signal()) *w = value;
}

// The signal is raised only once the path start has succeeded. From then on spider_head() lowers
// it on a kill and on leaving the field.
void spider_head_start(const std::uint16_t* entity_template, const std::uint16_t* state, std::uint16_t& signal) {
    if (!start_on_path(entity_template, state, 6)) return;
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    signal = 1;
    arcade_long_write(reg_a5, H_SIGNAL, pc_arcade_address_encode(&signal));
    if (!on_line(MIRRORED_HEAD_LINES)) return;
    byte_set(H_VARIANT, 1);
    body().colour = static_cast<std::uint16_t>(body().colour | MIRROR_BIT);
}

// Turns the stored swing into a table index, 116 giving 29; the remainder bounds the index for the
// sweep tables.
std::size_t swing_step() { return (word(H_SWING) / 4) % SWEEP_STEPS; }
// Thirty steps from 0 to 116, then back to 0.
void swing_advance() {
    const std::uint16_t swing = word(H_SWING);
    word_set(H_SWING, swing >= SWING_LAST ? 0 : static_cast<std::uint16_t>(swing + 4));
}
// The x offset is negated for a mirrored head. The sum is one long, so a carry out of the x half
// raises y by one.
std::uint32_t muzzle_of(const Stage5Offset& o) {
    const std::int16_t x = byte(H_VARIANT) != 0 ? static_cast<std::int16_t>(-o.x) : o.x;
    return position_pair() + pair(o.y, x);
}

// Fires from the current step and then advances, so the head drawn in this frame already shows the
// next step. Blocked bullets skip the shots but not the advance, and the swing keeps its rhythm.
void small_head_sweep() {
    const std::size_t s = swing_step();
    if (g_bullets_blocked == 0) {
        // A mirrored head reflects the direction: 32 becomes 224, and 0 gives 256, which the cast
        // brings back to 0.
        const std::uint8_t d = byte(H_VARIANT) != 0 ? static_cast<std::uint8_t>(256 - stage5_small_spider_head_table_4[s])
                                                    : stage5_small_spider_head_table_4[s];
        const std::uint32_t from = muzzle_of(stage5_small_spider_head_table_2[s]);
        fan256(from, 4, 0, d, 0, 1, bullet_fire256_fixed);
        fan256(from, 5, -4, d, 0, 1, bullet_fire256_2way);
        if (g_scroll_line > 615) fan256(from, 3, 4, d, 0, 1, bullet_fire256_double);
    }
    swing_advance();
}

// Advances first, so the shots leave from the step that is drawn in the same frame. The mirrored
// directions have a table of their own here rather than being computed.
void large_head_sweep() {
    swing_advance();
    const std::size_t s = swing_step();
    const int d = byte(H_VARIANT) != 0 ? stage5_large_spider_head_table_5[s] : stage5_large_spider_head_table_4[s];
    const std::uint32_t from = muzzle_of(stage5_large_spider_head_table_3[s]);
    fan256(from, 3, 1, d, 0, 1, bullet_fire256_double);
    fan256(from, 4, -3, d + 2, 0, 1, bullet_fire256_fixed);
    fan256(from, 4, -3, d - 2, 0, 1, bullet_fire256_fixed);
    fan256(from, 5, -7, d + 1, 0, 1, bullet_fire256_fixed);
}

struct SpiderHead {
    bool large;
    const std::uint16_t* list;
    std::uint32_t score, ivory_crown_score;
    // The lowest y at which the head still counts as present; below it an entered head is removed.
    std::int16_t leave_below;
    std::uint32_t draw_back;
    std::uint16_t size;
};
const SpiderHead small_spider_head{false, stage5_small_spider_head_table_5.data(), 0x350, 0x250, -0x1FFF, 0x0FFF0A00,
                                   0x1050};
const SpiderHead large_spider_head{true, stage5_large_spider_head_table_2.data(), 0x390, 0x290, -0x3BFF, 0x1DFF1600,
                                   0x1EB0};

// Handles a kill, then leaving, then the sweep and the drawing. Both ways out lower the signal
// before enemy_remove(), because the link to the signal word is read from the slot.
void spider_head(const SpiderHead& h) {
    if (const std::uint32_t credit = hits(); credit != 0) {
        kill_score(ivory_crown_active() ? h.ivory_crown_score : h.score, credit);
        explode_list(h.list);
        sfx_explosion_ground_large();
        head_signal_set(0);
        enemy_remove();
        return;
    }
    if (body().y >= h.leave_below) {
        byte_set(H_ENTERED, 1);
    } else if (byte(H_ENTERED) != 0) {
        head_signal_set(0);
        enemy_remove();
        return;
    }
    // As with the turrets, only the large head stands still while g_enemies_stopped is set.
    if (!h.large || g_enemies_stopped == 0) {
        std::uint8_t* const entity = reg_a6;
        entity_follow_scroll();
        reg_a6 = entity;
        if (count_down(H_FIRE)) (h.large ? large_head_sweep : small_head_sweep)();
    }
    const std::size_t s = swing_step();
    // The large head looks its sprite up. The small one counts up from 0x1F48 to 0x1F57 over steps
    // 0 to 15 and then back down, so the return swing reuses the same pictures.
    const std::uint16_t code = h.large ? stage5_large_spider_head_table[s]
                                       : static_cast<std::uint16_t>(0x1F48 + (s <= 15 ? s : SWEEP_STEPS - s));
    draw_sprite(code, h.draw_back, h.size, sprite_draw_layer1);
}

// ---- Bee hatch (70) ----

// +23 phase, +22 entered, +25 delay, +27/+26 step reload and count, +28 frame, +31/+30 release
// reload and countdown, +32 the release count (drawn, never read), +34 the delay after a release.
constexpr std::uint16_t bee_hatch_entity[14] = {0x8000, 0, 0, 0, 0, 0, 0x400, 0x400, 0x400, 0x400, 0, 0, arcade_byte_pair(22, 0), 0};
constexpr std::uint16_t bee_hatch_state[7] = {0, arcade_byte_pair(0, 32), arcade_byte_pair(2, 2), 0, 0, 0, 0};
constexpr std::size_t B_PHASE = 23, B_ENTERED = 22, B_DELAY = 25, B_STEP = 26, B_FRAME = 28, B_RELEASE = 30,
                      B_RELEASES = 32, B_AFTER = 34;
constexpr std::uint8_t HATCH_WAITING = 0, HATCH_OPENING = 1, HATCH_RELEASING = 2, HATCH_OPEN = 4;
constexpr std::uint8_t BEE_DRONE = 85;

// The waiting time depends on the scroll line at which the hatch starts, so it has to be read
// during the start; other lines get 32.
std::uint8_t bee_hatch_delay() {
    switch (g_scroll_line) {
        case 228:
        case 262: return 240;
        case 230: return 96;
        case 264: return 64;
        case 278: return 128;
        default: return 32;
    }
}

// Asks for a drone and leaves the hatch position in the request's words +22 and +24, where
// stage5_bee_drone_start() picks it up. The position is read first because the request call may
// change reg_a6.
void bee_hatch_release() {
    const std::int16_t y = body().y, x = body().x;
    reg_set_w(reg_d0, BEE_DRONE);
    spawn_request_add();
    arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(y));
    arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(x));
    word_set(B_AFTER, 64);
    // Replaces the releasing phase set just before the call. No step handles the open phase, so
    // the hatch stays at its last frame until it leaves.
    byte_set(B_PHASE, HATCH_OPEN);
}

void bee_hatch_open() {
    const std::uint16_t frame = word(B_FRAME);
    if (frame == 0) {
        // A hatch still shut at or below this y does not begin to open. Once the first step is
        // made, its height no longer matters.
        if (body().y <= 0x3C00) return;
        if (count_down(B_STEP)) word_set(B_FRAME, 4);
        return;
    }
    if (!count_down(B_STEP)) return;
    // With a step every third call the frame reaches 4 on the third call and 24 on the eighteenth;
    // the twenty-first finds 28 and releases the drone.
    if (frame + 4 <= 27) {
        word_set(B_FRAME, static_cast<std::uint16_t>(frame + 4));
        return;
    }
    word_set(B_FRAME, 28);
    // The hatch draws how many drones it would release; it releases one and never reads it.
    std::uint8_t* const entity = reg_a6;
    rng_next_unsigned();
    reg_a6 = entity;
    byte_set(B_RELEASES, static_cast<std::uint8_t>(2 + (reg_w(reg_d0) & 3)));
    // Reload 40 in the high byte, count 0 in the low byte.
    word_set(B_RELEASE, 40 << 8);
    byte_set(B_PHASE, HATCH_RELEASING);
    bee_hatch_release();
}

// ---- Bee drone (85) ----

// +23 phase, +22 in band, +25 flash 10, +24 normal 21, +27/+26 frame-step reload and count,
// +28 frame, +31/+30 fire reload and countdown, +33 aim, +34 bob, +37 bob angle, +39/+38 volley
// reload and count, +40 invulnerable frames, +42 rise.
constexpr std::uint16_t bee_drone_entity[14] = {0x8000, 0, 0, 0, 0, 0, 0xC00, 0x600, 0x600, 0x600, 0x7FFF, 0, arcade_byte_pair(21, 0), 0};
constexpr std::uint16_t bee_drone_state[11] = {0, arcade_byte_pair(21, 10), arcade_byte_pair(3, 3), 0, arcade_byte_pair(16, 96), 0, 0, 0, arcade_byte_pair(1, 1), 16, 0};
constexpr std::size_t D_PHASE = 23, D_IN_BAND = 22, D_STEP = 26, D_FRAME = 28, D_FIRE_RELOAD = 31, D_FIRE = 30,
                      D_AIM = 33, D_BOB = 34, D_ANGLE = 37, D_VOLLEY_RELOAD = 39, D_VOLLEY = 38, D_GUARD = 40,
                      D_RISE = 42;
constexpr std::uint8_t EMERGING = 0, RISING = 2, HOVERING = 3;

// Fires one of two patterns, chosen by the volley count, which runs 1, 0, 1. The aim is taken only
// when the count equals its reload, so the second volley reuses the direction of the first.
void bee_drone_volley() {
    std::uint8_t* const entity = reg_a6;
    if (byte(D_VOLLEY) == byte(D_VOLLEY_RELOAD)) {
        reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y - 0x600));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
        aim256_at_player();
        reg_a6 = entity;
        // With no target the volley goes to direction 128.
        byte_set(D_AIM, cond_flag == 0 ? reg_b(reg_d1) : 128);
    }
    const int aim = byte(D_AIM);
    const bool first = byte(D_VOLLEY) != 0;
    // Five clusters of three, then four clusters of five. Around an aim of 128 the first covers 76
    // to 148 and the second 94 to 138.
    const int clusters = first ? 5 : 4, shots = first ? 3 : 5;
    for (int k = 0; k < clusters; ++k) {
        for (int i = 0; i < shots; ++i) {
            const auto d = static_cast<std::uint8_t>(first ? aim - 52 + 16 * k + 4 * i : aim - 34 + 12 * k + 2 * i);
            // Rounds the 256-step direction to one of 64 table entries; the mask wraps the top
            // end, so 254 gives 256 >> 2 = 64 and then entry 0.
            const CoordOffset& o = g_direction64_offsets_2CC[((d + 2) >> 2) & 63];
            const std::uint32_t from = position_pair() + pair(static_cast<std::int16_t>(o.y + 0x200), o.x);
            fan256(from, first ? 5 : 4, -1, d, 0, 1, first ? bullet_fire256_fixed : bullet_fire256_double);
        }
    }
    const std::uint8_t count = byte(D_VOLLEY);
    if (count != 0) {
        // The countdown keeps the 16 set by bee_drone_fire(), so the second volley follows 17
        // calls after the first. After the second, 96 makes the pause 97 calls.
        byte_set(D_VOLLEY, static_cast<std::uint8_t>(count - 1));
    } else {
        byte_set(D_VOLLEY, 1);
        byte_set(D_FIRE, 96);
    }
}

void bee_drone_fire() {
    const std::uint8_t countdown = byte(D_FIRE);
    if (countdown != 0) {
        byte_set(D_FIRE, static_cast<std::uint8_t>(countdown - 1));
        return;
    }
    // Reloaded before the tests, so a volley that is blocked or too low on the field is tried
    // again 17 calls later.
    byte_set(D_FIRE, 16);
    if (g_bullets_blocked != 0 || body().y <= 0x2000) return;
    bee_drone_volley();
}

// The rise is added to the picture's offset only, not to the entity's y; the hit box is shifted
// separately in stage5_bee_drone().
void bee_drone_draw() {
    const BeeDroneFrame& f = stage5_bee_drone_table[(word(D_FRAME) / 16) & 15];
    std::uint8_t* const entity = reg_a6;
    reg_d1 = position_pair() + pair(static_cast<std::int16_t>(f.offset.y + word(D_RISE)), f.offset.x);
    reg_d2 = f.code;
    reg_d3 = f.size;
    reg_d4 = body().colour;
    sprite_draw_layer5();
    reg_a6 = entity;
}

// ---- Spiderling (84) ----

// +23 phase, +22 on field, +25 flash 10, +24 normal 21, +27/+26 aim reload and countdown,
// +29/+28 animation reload and count, +30 frame, +33/+32 slow-down reload and count, +34 timer,
// +36 after-image zoom, +39/+38 shot reload and countdown, +41/+40 shots per burst and left,
// +43 aim.
constexpr std::uint16_t spiderling_entity[14] = {0xA001, 0, 0, 0, 0, 0, 0x200, 0x200, 0x200, 0x200, 0x100, 0, arcade_byte_pair(21, 0), 0};
constexpr std::uint16_t spiderling_state[11] = {0, arcade_byte_pair(21, 10), arcade_byte_pair(32, 32), arcade_byte_pair(1, 1), 0, arcade_byte_pair(1, 1), 0, 0, arcade_byte_pair(0, 4),
                                              arcade_byte_pair(0, 6), 0};
constexpr std::size_t P_PHASE = 23, P_ON_FIELD = 22, P_AIM_COUNT = 26, P_ANIM = 28, P_FRAME = 30, P_SLOW = 32,
                      P_TIMER = 34, P_ZOOM = 36, P_SHOT = 38, P_PER_BURST = 41, P_SHOTS_LEFT = 40, P_AIM = 43;
constexpr std::uint8_t SLOWING = 0, DRIFTING = 1, DASHING = 2;

// With a direction found, two parting shots leave: one straight at the player and a slower-valued
// one turned by a random amount. The explosion then takes over the spiderling's heading and speed.
void spiderling_destroyed(std::uint32_t credit) {
    kill_score(0x10, credit);
    std::uint8_t* const entity = reg_a6;
    direction256_to_target_player();
    reg_a6 = entity;
    if (cond_flag == 0) {
        const std::uint8_t a = reg_b(reg_d1);
        fan256(position_pair(), 6, -4, a, 0, 1, bullet_fire256);
        rng_next_d5();
        fan256(position_pair(), 6, -1, a + reg_w(reg_d5), 0, 1, bullet_fire256);
    }
    reg_set_w(reg_d0, 1);
    explosion_spawn();
    auto& blast = *reinterpret_cast<Explosion*>(reg_a0);
    blast.y = body().y;
    blast.x = body().x;
    blast.draw_code = 12;
    // Converts a 64-step heading to 256 steps: 48 becomes 192.
    arcade_byte_write(&blast, 26, static_cast<std::uint8_t>(4 * arcade_byte_read(entity, ENTITY_DIRECTION)));
    arcade_byte_write(&blast, 27, arcade_byte_read(entity, ENTITY_SPEED));
    sfx_explosion_air_small();
    reg_a6 = entity;
    enemy_remove();
}

void speed_set(std::uint8_t speed) { arcade_byte_write(reg_a6, ENTITY_SPEED, speed); }
std::uint8_t speed() { return arcade_byte_read(reg_a6, ENTITY_SPEED); }

// Moves first with the speed and heading of the last frame, then updates them by phase: slow down,
// drift, dash, and from then on drift and dash in turn.
void spiderling_move() {
    std::uint8_t* const entity = reg_a6;
    entity_velocity();
    reg_a6 = entity;
    switch (byte(P_PHASE)) {
        case SLOWING:
            // The countdown starts at 1, so the first call never lowers the speed. A speed already
            // at 2 or less goes straight to drifting, which keeps the byte from wrapping below 0.
            if (count_down(P_SLOW)) speed_set(static_cast<std::uint8_t>(speed() - 1));
            if (speed() <= 2) {
                byte_set(P_PHASE, DRIFTING);
                word_set(P_TIMER, 63);
            }
            break;
        case DRIFTING:
            if (word(P_TIMER) != 0) {
                word_set(P_TIMER, static_cast<std::uint16_t>(word(P_TIMER) - 1));
                break;
            }
            byte_set(P_PHASE, DASHING);
            word_set(P_ZOOM, 60);
            speed_set(24);
            // reg_d1 is preloaded with the present heading because cond_flag is not tested here;
            // if the call leaves the register alone, the heading stays as it was.
            reg_d1 = arcade_byte_read(entity, ENTITY_DIRECTION);
            direction_to_target_player();
            reg_a6 = entity;
            arcade_byte_write(entity, ENTITY_DIRECTION, reg_b(reg_d1));
            break;
        default:
            // The dash steers towards the player each frame and loses 1 speed a frame: from 24 it
            // reaches 2 after 22 calls.
            entity_turn_to_target_player();
            reg_a6 = entity;
            speed_set(static_cast<std::uint8_t>(speed() - 1));
            if (speed() <= 2) {
                // Turns the heading half round in 64 steps, 10 to 42 and 40 to 8, so the
                // spiderling drifts away from where it was dashing.
                arcade_byte_write(entity, ENTITY_DIRECTION,
                                  static_cast<std::uint8_t>((arcade_byte_read(entity, ENTITY_DIRECTION) + 32) & 63));
                word_set(P_TIMER, 64);
                byte_set(P_PHASE, DRIFTING);
            }
            break;
    }
}

// The burst's shots are counted off one every five frames outside the dash; none is fired.
void spiderling_shots() {
    // With no shots left, the aim countdown of 32 runs first; then a burst of six is loaded and a
    // direction with a random offset stored. Without a target the direction is 32 and the count
    // begins on the next call.
    std::uint8_t* const entity = reg_a6;
    if (byte(P_SHOTS_LEFT) == 0) {
        if (!count_down(P_AIM_COUNT)) return;
        byte_set(P_SHOTS_LEFT, byte(P_PER_BURST));
        direction_to_target_player();
        reg_a6 = entity;
        if (cond_flag != 0) {
            byte_set(P_AIM, 32);
            return;
        }
        const std::uint8_t aim = reg_b(reg_d1);
        rng_next();
        reg_a6 = entity;
        byte_set(P_AIM, static_cast<std::uint8_t>(aim + reg_w(reg_d0)));
    }
    if (byte(P_PHASE) == DASHING) return;
    if (!count_down(P_SHOT)) return;
    // The shot countdown has already been reloaded here, so a blocked count is tried again five
    // calls later.
    if (g_bullets_blocked != 0) return;
    byte_set(P_SHOTS_LEFT, static_cast<std::uint8_t>(byte(P_SHOTS_LEFT) - 1));
}

void spiderling_draw() {
    const std::uint16_t code = stage5_spiderling_table_2[(word(P_FRAME) / 4) & 1];
    std::uint8_t* const entity = reg_a6;
    // The after-image is drawn only on alternate frames, in palette 25 instead of the entity's own
    // colour, so it flickers behind the normal drawing.
    if (g_frame_mod2 != 0) {
        const std::uint16_t zoom = stage5_spiderling_table[(word(P_ZOOM) / 4) & 15];
        reg_d1 = position_pair() - 0x01FF0200u;
        reg_d2 = code;
        reg_d3 = 0x0210;
        reg_d4 = 25;
        // The same zoom value goes into both halves of the register.
        reg_d6 = (static_cast<std::uint32_t>(zoom) << 16) | zoom;
        sprite_draw_layer5_zoom_keep();
        reg_a6 = entity;
    }
    draw_sprite(code, 0x01FF0200u, 0x0210, sprite_draw_layer5);
}

}  // namespace

void stage5_explosions_from_table() { explosions_by_table_walk(GROUND_LIST_EXPLOSION_PRIORITY); }

// The argument is one less than the number of entities: 0 goes with the single template here, 1
// with the spider turrets' pair.
void stage5_small_turret_first() { enemy_set_entity_count(0); }
void stage5_small_turret_start() {
    if (start_on_path(small_turret_entity, small_turret_state, 9)) g_bullet_limit_raised_1 = 1;
}
// Scrolls, takes hits, then runs the phase. There is no entered flag, so a turret starting below
// -0x7FF would be removed on its first step.
void stage5_small_turret() {
    if (body().y < -0x7FF) {
        enemy_remove();
        return;
    }
    std::uint8_t* const entity = reg_a6;
    entity_follow_scroll();
    reg_a6 = entity;
    if (const std::uint32_t credit = hits(); credit != 0) {
        small_turret_destroyed(credit);
        return;
    }
    switch (byte(T_PHASE)) {
        case CLOSED:
            // The wait of 32 ends on frame 33, and opening begins in that same frame. The turret
            // is fully open on frame 60, and with a target its first shot leaves on frame 68.
            if (count_down(T_WAIT)) {
                byte_set(T_PHASE, OPENING);
                if (small_turret_open()) small_turret_fire();
            }
            break;
        case OPENING:
            if (small_turret_open()) small_turret_fire();
            break;
        case FIRING: small_turret_fire(); break;
        case CLOSING: small_turret_close(); break;
        default: break;
    }
    draw_sprite(stage5_small_turret_table[(word(T_FRAME) / 4) & 7], 0x03FF0400u, 0x0420, sprite_draw_layer1);
}

void stage5_small_spider_turret_first() { enemy_set_entity_count(1); }
void stage5_small_spider_turret_start() {
    spider_turret_start(small_spider_turret_entities, small_spider_turret_state);
}
void stage5_small_spider_turret() { spider_turret(small_spider_turret); }
void stage5_small_spider_turret_draw() { spider_turret_draw(small_spider_turret); }

void stage5_large_spider_turret_first() { enemy_set_entity_count(1); }
void stage5_large_spider_turret_start() {
    spider_turret_start(large_spider_turret_entities, large_spider_turret_state);
}
void stage5_large_spider_turret() { spider_turret(large_spider_turret); }

void stage5_small_spider_head_first() { enemy_set_entity_count(0); }
void stage5_small_spider_head_start() {
    // The scroll line at the start picks the signal word, so heads from the two parts of the stage
    // do not lower each other's.
    std::uint16_t& signal = g_scroll_line == MIRRORED_HEAD_LINES[0] || g_scroll_line < 608 ? g_enemy_signal_4 : g_enemy_signal_6;
    spider_head_start(small_spider_head_entity, spider_head_state, signal);
}
void stage5_small_spider_head() { spider_head(small_spider_head); }

void stage5_large_spider_head_first() { enemy_set_entity_count(0); }
void stage5_large_spider_head_start() {
    // Late heads and the second mirrored line use the quicker sweep and signal 7.
    const bool fast = g_scroll_line == MIRRORED_HEAD_LINES[1] || g_scroll_line >= 640;
    g_enemy_signal_5 = 1;
    spider_head_start(large_spider_head_entity, fast ? fast_spider_head_state : spider_head_state,
                      fast ? g_enemy_signal_7 : g_enemy_signal_5);
}
void stage5_large_spider_head() { spider_head(large_spider_head); }

void stage5_bee_hatch_first() { enemy_set_entity_count(0); }
void stage5_bee_hatch_start() {
    if (start_on_path(bee_hatch_entity, bee_hatch_state, 7)) byte_set(B_DELAY, bee_hatch_delay());
}
// The hatch takes no damage, as hits() is not called; it goes only by leaving the field. It
// scrolls even while enemies are stopped, but its phases then wait.
void stage5_bee_hatch() {
    if (body().y > -0x2000) {
        byte_set(B_ENTERED, 1);
    } else if (byte(B_ENTERED) != 0) {
        enemy_remove();
        return;
    }
    std::uint8_t* const entity = reg_a6;
    entity_follow_scroll();
    reg_a6 = entity;
    if (g_enemies_stopped == 0) {
        if (byte(B_PHASE) == HATCH_WAITING) {
            // The delay runs only while the hatch is inside this band; outside it the count is
            // held, not reset.
            const bool in_band = body().y >= 0x5001 && body().y <= 0x6FFF && body().x >= 1 && body().x <= 0x37FF;
            if (byte(B_ENTERED) != 0 && in_band) {
                const std::uint8_t delay = byte(B_DELAY);
                if (delay != 0) {
                    byte_set(B_DELAY, static_cast<std::uint8_t>(delay - 1));
                } else {
                    byte_set(B_PHASE, HATCH_OPENING);
                }
            }
        }
        // Tested after the waiting step, so a hatch whose delay has just run out starts opening in
        // the same frame.
        if (byte(B_PHASE) == HATCH_OPENING) bee_hatch_open();
    }
    draw_sprite(stage5_bee_hatch_table[(word(B_FRAME) / 4) & 7], 0x0FFF1000u, 0x1080, sprite_draw_layer1);
}

void stage5_bee_drone_first() { enemy_set_entity_count(0); }
void stage5_bee_drone_start() {
    // The request's position must be read now: the state words copied below start at +22 and
    // overwrite it.
    const auto y = static_cast<std::int16_t>(word(22) + 0x200), x = static_cast<std::int16_t>(word(24));
    std::uint8_t* const entity = reg_a6;
    reg_a0 = bytes(bee_drone_entity);
    enemy_init_entities();
    reg_a6 = entity;
    body().y = y;
    body().x = x;
    reg_a0 = bytes(bee_drone_state);
    // One less than the eleven state words.
    reg_set_w(reg_d0, 10);
    enemy_set_task_state();
    // A drone asked for too low on the field is dropped before its palette is loaded.
    if (y <= 0x2800) {
        enemy_remove();
        return;
    }
    reg_set_w(reg_d0, 21);
    reg_a0 = bytes(bee_drone_palette.data());
    sprite_palette_load();
}
void stage5_bee_drone() {
    // For 16 frames after emerging the hp is rewritten ahead of hits(): 0x7FFF for fifteen of
    // them, then 0x1100 on the last. Damage taken meanwhile is overwritten, so it cannot add up to
    // a kill.
    if (byte(D_PHASE) >= RISING && word(D_GUARD) != 0) {
        const auto left = static_cast<std::uint16_t>(word(D_GUARD) - 1);
        word_set(D_GUARD, left);
        body().hp = left != 0 ? 0x7FFF : 0x1100;
    }
    if (const std::uint32_t credit = hits(); credit != 0) {
        kill_score(ivory_crown_active() ? 0x113 : 0x213, credit);
        sfx_explosion_ground_large();
        explode_list(stage5_bee_drone_table_2.data());
        enemy_remove();
        return;
    }
    if (g_enemies_stopped == 0) {
        // Takes off the last frame's bob before scrolling and the band test, so the sway never
        // builds up into drift. The new bob is added below.
        body().y = static_cast<std::int16_t>(body().y - word(D_BOB));
        std::uint8_t* const entity = reg_a6;
        entity_follow_scroll();
        reg_a6 = entity;
        if (body().y >= -0x1400 && body().y < 0x7800) {
            byte_set(D_IN_BAND, 1);
        } else if (byte(D_IN_BAND) != 0) {
            enemy_remove();
            return;
        }
        if (byte(D_PHASE) == EMERGING && count_down(D_STEP)) {
            const auto frame = static_cast<std::uint16_t>(word(D_FRAME) + 16);
            word_set(D_FRAME, frame);
            // Eight steps of four calls bring the frame from 0 to 128. Frames move by 16, so the
            // exact comparison cannot be jumped over.
            if (frame == 128) {
                body().flags = 0xA001;
                byte_set(D_PHASE, RISING);
                byte_set(D_FIRE_RELOAD, 96);
                byte_set(D_FIRE, 16);
            }
        }
        if (byte(D_PHASE) >= RISING) {
            // The angle moves 2 of 256 a frame, so one bob lasts 128 frames; only the y part of
            // the velocity is used.
            reg_set_w(reg_d1, byte(D_ANGLE));
            reg_set_w(reg_d0, 40);
            velocity_from_dir256();
            reg_a6 = entity;
            const auto bob = static_cast<std::uint16_t>(reg_w(reg_d2));
            word_set(D_BOB, bob);
            body().y = static_cast<std::int16_t>(body().y + bob);
            byte_set(D_ANGLE, static_cast<std::uint8_t>(byte(D_ANGLE) + 2));
            // In 24 frames of 64 the rise reaches 0x600. Adding to one edge and taking from the
            // other moves the hit box along with the picture without changing its height.
            if (word(D_RISE) < 0x600) {
                word_set(D_RISE, static_cast<std::uint16_t>(word(D_RISE) + 64));
                body().hit_up = static_cast<std::int16_t>(body().hit_up + 64);
                body().hit_down = static_cast<std::int16_t>(body().hit_down - 64);
            }
        }
        if (byte(D_PHASE) == RISING && count_down(D_STEP)) {
            const auto frame = static_cast<std::uint16_t>(word(D_FRAME) + 16);
            // Clamped at 240, the last of sixteen pictures. Reaching it starts the hovering phase,
            // and firing is tested in the same frame.
            word_set(D_FRAME, frame >= 240 ? 240 : frame);
            if (frame >= 240) byte_set(D_PHASE, HOVERING);
        }
        if (byte(D_PHASE) == HOVERING) bee_drone_fire();
    }
    bee_drone_draw();
}

void stage5_spiderling_first() { enemy_set_entity_count(0); }
void stage5_spiderling_start() {
    // The spawn data lies in the same slot words that the state template fills, so all four are
    // read before enemy_set_task_state().
    const std::uint16_t y = word(22), x = word(24), motion = word(26), layer = word(28);
    std::uint8_t* const entity = reg_a6;
    reg_a0 = bytes(spiderling_entity);
    enemy_init_entities();
    reg_a6 = entity;
    body().y = static_cast<std::int16_t>(y);
    body().x = static_cast<std::int16_t>(x);
    arcade_word_write(entity, ENTITY_DIRECTION, motion);
    arcade_word_write(entity, ENTITY_LAYER, static_cast<std::uint16_t>(layer - 1));
    reg_a0 = bytes(spiderling_state);
    reg_set_w(reg_d0, 10);
    enemy_set_task_state();
    reg_set_w(reg_d0, 21);
    reg_a0 = bytes(spiderling_palette.data());
    sprite_palette_load();
    palette_byte_set(21);
}
// Removal outside the bounds applies only after the spiderling has once been inside, so it may
// start off the field.
void stage5_spiderling() {
    if (const std::uint32_t credit = hits(); credit != 0) {
        spiderling_destroyed(credit);
        return;
    }
    std::uint8_t* const entity = reg_a6;
    entity_check_bounds();
    if (cond_flag == 0) {
        byte_set(P_ON_FIELD, 1);
    } else if (byte(P_ON_FIELD) != 0) {
        enemy_remove();
        return;
    }
    if (g_enemies_stopped == 0) {
        spiderling_move();
        reg_a6 = entity;
        spiderling_shots();
        reg_a6 = entity;
        if (count_down(P_ANIM)) word_set(P_FRAME, static_cast<std::uint16_t>(word(P_FRAME) ^ 4));
        // The zoom falls by 4 on even game frames, so the 60 set at the start of a dash fades to 0
        // in fifteen steps, about 30 frames.
        if ((g_game_frame & 1) == 0) {
            const std::uint16_t zoom = word(P_ZOOM);
            word_set(P_ZOOM, zoom >= 5 ? static_cast<std::uint16_t>(zoom - 4) : 0);
        }
    }
    spiderling_draw();
}
