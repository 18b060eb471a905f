/*
 * Runs two ground turrets and an animated reactor that takes no damage. For each, a first function
 * sets the entity count, a start function loads tables and starts the path, and a per-frame
 * function moves it, removes it once it leaves a window it has already entered, and draws it. The
 * turrets also handle hits and step a mode word through waiting, opening, firing and closing. The
 * entity arrives in reg_a6 and its state slot in reg_a5. Helpers take arguments and give results
 * through these shared registers, so callers save both pointers and set registers again around
 * calls.
 */
#include "game/enemies/stage4_turrets.hpp"

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/wave_cannon.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

constexpr std::size_t ENTITY_BYTES = sizeof(EnemyEntity);
// Assigned whole, not or-ed in: bit 0x80 is what destroyed() tests, and the write also drops
// LOW_BARREL, LOW_RETURN and the hit bits.
constexpr std::uint16_t DESTROYED_WORD = 0x8080;
constexpr std::uint8_t DAMAGED_COLOUR = 0x19, MIRROR_FLIP = 0x40;
// Both bits live in the low byte of the crane's entity flags: one picks the barrel for the next
// shot, the other says that the sweep is on its way back.
constexpr std::uint8_t LOW_BARREL = 0x40, LOW_RETURN = 0x20;

EnemyEntity& entity_at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
// Drops const only because the address registers are mutable pointers; nothing may write through
// the result when it points at a const table.
std::uint8_t* bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
// Packs y into the high half and x into the low half. The cast to 16 bits keeps a negative x from
// spreading its sign into y: pair(0, -0x0200) is 0x0000FE00.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
// Keeps the high byte, where the crane holds its mirror flip.
void colour_byte_set(EnemyEntity& e, std::uint8_t c) {
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | c);
}
std::uint8_t colour_byte(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.colour); }
bool destroyed(const EnemyEntity& e) { return (e.flags & 0x80) != 0; }

std::uint8_t byte_at(const std::uint8_t* slot, std::size_t at) { return arcade_byte_read(slot, at); }
void byte_set(std::uint8_t* slot, std::size_t at, std::uint8_t v) { arcade_byte_write(slot, at, v); }
std::uint16_t word_at(const std::uint8_t* slot, std::size_t at) { return arcade_word_read(slot, at); }
std::int16_t sword_at(const std::uint8_t* slot, std::size_t at) { return static_cast<std::int16_t>(arcade_word_read(slot, at)); }
void word_set(std::uint8_t* slot, std::size_t at, int v) { arcade_word_write(slot, at, static_cast<std::uint16_t>(v)); }

// A byte countdown: true on the frame it was already 0 (the caller reloads it).
bool ran_out(std::uint8_t* slot, std::size_t count) {
    // A count of n therefore waits n calls and fires on the next: 3 gives false three times, then
    // true. It stays at 0 until the caller reloads it, so every later call is true as well. Some
    // modes rely on that to wait once and then run freely.
    const std::uint8_t left = byte_at(slot, count);
    if (left == 0) return true;
    byte_set(slot, count, static_cast<std::uint8_t>(left - 1));
    return false;
}
// A byte countdown with its reload: true on the frame it ran out (and was reloaded).
bool countdown_reloads(std::uint8_t* slot, std::size_t count, std::size_t reload) {
    // A reload value of n gives one true in every n + 1 calls.
    if (!ran_out(slot, count)) return false;
    byte_set(slot, count, byte_at(slot, reload));
    return true;
}

void draw_layer3(std::uint8_t* entity) {
    // Leaves reg_a6 on the entity drawn, so a caller that draws a second entity has to point it
    // back at the first.
    reg_a6 = entity;
    entity_draw_layer3();
}

// An explosion at the entity; the caller fills what its table gives beyond the kind and position.
Explosion& explosion_at(const EnemyEntity& e, std::uint16_t kind) {
    // The kind goes in through the low word of reg_d0 and the new explosion comes back in reg_a0,
    // which is read at once, before another call can reuse the register.
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = e.y;
    x.x = e.x;
    return x;
}

// ---- Crane turret ----

constexpr std::size_t C_SHOT_PERIOD = 22, C_SEEN = 23, C_MODE = 24, C_FLASH = 26, C_COLOUR = 27;
// C_COUNT is the one wait shared by all four modes, so each change of mode must leave it loaded
// for the next. C_SHOTS_LEFT is tested before it is lowered: a reload of n gives n + 1 shots.
constexpr std::size_t C_COUNT = 29, C_SHOTS = 30, C_SHOTS_LEFT = 31, C_FRAME = 32, C_FRAME_PERIOD = 34;
constexpr std::size_t C_FRAME_COUNT = 35, C_MUZZLE_B = 40, C_MUZZLE_A = 42, C_WRECK = 46, C_STEPS = 48;
constexpr std::size_t C_STEP = 49, C_RETURNS = 50, C_RETURNS_LEFT = 51;

// The offset is in bytes and table entries are longs, so frames are 4 apart: offset 88 is entry
// 22.
void crane_frame_set(std::uint8_t* e0, std::uint16_t at) {
    arcade_long_write(e0, 10, arcade_long_read(crane_turret_table.data(), at));
}

// Fires one shot and picks the next barrel. Shots alternate between muzzle A at base - angle and
// muzzle B at base + angle. At step 2 the angle is 16, giving 48 and then 80; mirrored, base 192
// and the negated angle give 208 and 176, the same directions reflected.
void crane_shot(std::uint8_t* e0, std::uint8_t* slot) {
    EnemyEntity& t = entity_at(e0);
    const bool returning = (t.flags & LOW_RETURN) != 0;
    // On the way out the angle grows by 8 with each step. On the way back it narrows by 2 with
    // each shot, down to 16 when no returns are left.
    int angle = returning ? 2 * byte_at(slot, C_RETURNS_LEFT) + 16 : 8 * byte_at(slot, C_STEP);
    int base = 64;
    if ((t.colour >> 8) == MIRROR_FLIP) {
        base = 192;
        angle = -angle;
    }
    int direction;
    std::int16_t muzzle_y, muzzle_x;
    if ((t.flags & LOW_BARREL) == 0) {
        muzzle_y = -0x0F00;
        muzzle_x = sword_at(slot, C_MUZZLE_A);
        direction = base - angle;
        t.flags = static_cast<std::uint16_t>(t.flags | LOW_BARREL);
    } else {
        muzzle_y = -0x0D00;
        muzzle_x = sword_at(slot, C_MUZZLE_B);
        direction = base + angle;
        t.flags = static_cast<std::uint16_t>(t.flags & ~LOW_BARREL);
    }
    reg_d0 = ivory_crown_active() ? 0x00000005u : 0x00040005u;
    reg_d1 = static_cast<std::uint8_t>(direction);
    reg_d2 = pair(t.y, t.x);
    reg_d3 = pair(muzzle_y, muzzle_x);
    reg_d4 = 0;
    reg_a6 = e0;
    reg_a5 = slot;
    bullet_fire256_2way();
    if (returning) {
        // The last return shot resets the whole sweep before handing over to mode 3, so the next
        // opening starts again at step 0 with the outward half.
        if (ran_out(slot, C_RETURNS_LEFT)) {
            byte_set(slot, C_RETURNS_LEFT, byte_at(slot, C_RETURNS));
            t.flags = static_cast<std::uint16_t>(t.flags & ~LOW_RETURN);
            byte_set(slot, C_STEP, 0);
            byte_set(slot, C_COUNT, 16);
            word_set(slot, C_MODE, 3);
        }
    } else if (ran_out(slot, C_SHOTS_LEFT)) {
        // Replaces the shot period that crane_modes loaded just before this call, which is why the
        // reload there has to come first.
        byte_set(slot, C_COUNT, 4);
        byte_set(slot, C_SHOTS_LEFT, byte_at(slot, C_SHOTS));
        const auto step = static_cast<std::uint8_t>(byte_at(slot, C_STEP) + 1);
        byte_set(slot, C_STEP, step);
        // After the last step the crane keeps firing in mode 2; only LOW_RETURN changes, after a
        // longer wait of 16.
        if (step == byte_at(slot, C_STEPS)) {
            byte_set(slot, C_COUNT, 16);
            t.flags = static_cast<std::uint16_t>(t.flags | LOW_RETURN);
        }
    }
}

// Mode 0 waits folded, mode 1 opens, mode 2 fires until crane_shot ends the sweep, and the default
// mode folds again. The frame ends are tested by equality, so C_FRAME has to stay a multiple of 4
// and enter each mode on the right side of its end.
void crane_modes(std::uint8_t* e0, std::uint8_t* slot) {
    switch (word_at(slot, C_MODE)) {
    case 0:
        if (ran_out(slot, C_COUNT)) {
            byte_set(slot, C_COUNT, 16);
            word_set(slot, C_MODE, 1);
        }
        break;
    case 1:
        if (countdown_reloads(slot, C_FRAME_COUNT, C_FRAME_PERIOD)) {
            const auto at = static_cast<std::uint16_t>(word_at(slot, C_FRAME) + 4);
            word_set(slot, C_FRAME, at);
            crane_frame_set(e0, at);
            if (at == 88) word_set(slot, C_MODE, 2);
        }
        break;
    case 2:
        if (ran_out(slot, C_COUNT)) {
            byte_set(slot, C_COUNT, byte_at(slot, C_SHOT_PERIOD));
            crane_shot(e0, slot);
        }
        break;
    default:
        // C_COUNT stays at 0 after this pause, so from then on only the frame countdown sets the
        // pace.
        if (!ran_out(slot, C_COUNT)) break;
        if (countdown_reloads(slot, C_FRAME_COUNT, C_FRAME_PERIOD)) {
            const auto at = static_cast<std::uint16_t>(word_at(slot, C_FRAME) - 4);
            word_set(slot, C_FRAME, at);
            crane_frame_set(e0, at);
            // Folding stops at 56, not at 0, so each later opening runs from 56 to 88 in eight
            // steps of 4.
            if (at == 56) {
                word_set(slot, C_MODE, 0);
                // A larger rank value shortens the folded wait. It must not exceed 64, or the byte
                // wraps round to a long wait.
                byte_set(slot, C_COUNT, static_cast<std::uint8_t>(64 - g_rank_4_16));
            }
        }
        break;
    }
}

struct ChainRow {
    std::uint16_t kind;
    std::int16_t offset_y;
};
// The three explosions sit 0x1000 apart along y, and crane_kill spawns them all in the same frame.
constexpr ChainRow crane_explosions[3] = {{0x0D, -0x1400}, {0x0D, -0x0400}, {0x85, 0x0C00}};

// Does not remove the entity: it marks it destroyed, and crane_turret then counts down C_WRECK,
// starting in this same frame.
void crane_kill(std::uint8_t* e0, std::uint8_t* slot, std::uint8_t hits) {
    EnemyEntity& t = entity_at(e0);
    sfx_explosion_ground_large();
    reg_d0 = 0x46;
    reg_d1 = hits;
    reg_a6 = e0;
    score_add();
    t.flags = DESTROYED_WORD;
    // Puts the normal colour back, since the flash or damage colour of this frame would otherwise
    // stay on the wreck.
    colour_byte_set(t, byte_at(slot, C_COLOUR));
    for (const ChainRow& row : crane_explosions) {
        Explosion& x = explosion_at(t, row.kind);
        x.draw_code = 16;
        x.ground = 1;
        x.debris = 1;
        x.debris_variant = 0;
        x.start_offset = arcade_long_make(pair(row.offset_y, 0));
    }
}

// ---- Rail turret ----

constexpr std::size_t R_SHOT_PERIOD = 22, R_SEEN = 23, R_MODE = 24, R_FLASH = 26, R_COLOUR = 27;
constexpr std::size_t R_COUNT = 29, R_SHOTS = 30, R_SHOTS_LEFT = 31, R_FRAME = 32, R_FRAME_PERIOD = 34;
constexpr std::size_t R_FRAME_COUNT = 35, R_WRECK = 36, R_TURRET_FLASH = 38, R_TURRET_COLOUR = 39;
// R_ALONG is the turret's signed x offset from the rail. Muzzles, explosions and pickups are all
// placed with it.
constexpr std::size_t R_VOLLEY_DIR = 41, R_SPEED = 42, R_ALONG = 44, R_CHAIN_PERIOD = 46, R_CHAIN_COUNT = 47;
// R_STEPS is a long that holds an encoded table address, chosen on the first shot of a volley and
// kept for the rest of it.
constexpr std::size_t R_CHAIN_LEFT = 48, R_CHAIN_RIGHT = 50, R_STEPS = 52, R_PAUSE = 56, R_FAN_COUNT = 57;
constexpr std::size_t R_FANS = 58, R_FANS_LEFT = 59;

// Both fans are symmetric about 129, with four directions 2 apart on each side of a gap. The gap
// is 12 wide here and 22 wide in the second table, which is used when g_loop is not 0.
constexpr std::uint8_t fan_first_loop[8] = {117, 119, 121, 123, 135, 137, 139, 141};
constexpr std::uint8_t fan_second_loop[8] = {112, 114, 116, 118, 140, 142, 144, 146};

const std::uint16_t* rail_target() {
    // A nonzero cond_flag means there is no target; otherwise reg_a0 points at the player's words,
    // of which 1 is y and 2 is x.
    target_player_get();
    return cond_flag != 0 ? nullptr : reinterpret_cast<const std::uint16_t*>(reg_a0);
}

// Score pickups of a destroyed rail turret: only in the first loop, and only when it was
// destroyed open unless the Ivory Crown edition is on.
bool rail_pickups(const std::uint8_t* slot) {
    // The mode stops changing once the rail is destroyed, so the later chain explosions see the
    // same mode as the kill did.
    return g_loop == 0 && (ivory_crown_active() || word_at(slot, R_MODE) != 0);
}

void rail_pickup(std::uint8_t* e0, std::uint16_t kind_x4, std::int16_t along) {
    reg_a6 = e0;
    reg_set_w(reg_d0, kind_x4);
    reg_d1 = pair(0, along);
    reg_d2 = 4;
    pickup_spawn_variant();
}

void rail_step(std::uint8_t* slot) {
    // Turns round only after passing a limit while heading outward: from 0x13C0 at speed 128 it
    // reaches 0x1440, and the next call brings it back to 0x13C0. Testing the sign of the speed
    // lets a turret that starts beyond a limit travel inward without being turned again.
    const std::int16_t speed = sword_at(slot, R_SPEED);
    const auto along = static_cast<std::int16_t>(sword_at(slot, R_ALONG) + speed);
    word_set(slot, R_ALONG, along);
    if (speed < 0 && along < -0x1400) word_set(slot, R_SPEED, 128);
    else if (speed >= 0 && along > 0x1400) word_set(slot, R_SPEED, -128);
}

void rail_frame_set(std::uint8_t* e0, std::uint16_t at) {
    // Writes to the second entity: only the turret is animated, never the rail.
    arcade_long_write(e0 + ENTITY_BYTES, 10, arcade_long_read(rail_turret_table.data(), at));
}

// Fires four bullets as one shot of a volley. Only the first shot aims; the later ones reuse the
// stored direction and step table, so a volley does not follow the player.
void rail_volley_shot(std::uint8_t* e0, std::uint8_t* slot) {
    const EnemyEntity& rail = entity_at(e0);
    const std::int16_t along = sword_at(slot, R_ALONG);
    bool fire = true;
    if (byte_at(slot, R_SHOTS_LEFT) == byte_at(slot, R_SHOTS)) {
        reg_a5 = slot;
        const std::uint16_t* player = rail_target();
        if (player == nullptr) {
            // With no target the first shot is skipped but still counted, and the next one fires
            // without aiming. A step table must therefore exist already, even if no volley has
            // aimed before.
            if (arcade_long_read(slot, R_STEPS) == 0)
                arcade_long_write(slot, R_STEPS, pc_arcade_address_encode(rail_turret_tables_3_2.data() + 4));
            fire = false;
        } else {
            // The aim point (long + 0x0800, short + +44 - 0x0100) as one long.
            const CoordPair from = coord_pair_add(pair(rail.y, rail.x), coord_pair_offset(0x0800, along - 0x0100));
            const auto from_y = static_cast<std::int16_t>(rail.y + 0x0800);
            reg_set_w(reg_d0, static_cast<std::uint16_t>(coord_pair_y(from)));
            reg_set_w(reg_d1, static_cast<std::uint16_t>(coord_pair_x(from)));
            reg_set_w(reg_d2, player[1]);
            reg_set_w(reg_d3, player[2]);
            direction256_between();
            byte_set(slot, R_VOLLEY_DIR, static_cast<std::uint8_t>(reg_d1));
            // The comparison is unsigned and strict: a player level with the aim point gets the
            // first four steps, one with a smaller y the second four.
            const bool below = player[1] < static_cast<std::uint16_t>(from_y);
            arcade_long_write(slot, R_STEPS,
                              pc_arcade_address_encode(rail_turret_tables_3_2.data() + (below ? 4 : 0)));
        }
    }
    if (fire) {
        const CoordOffset muzzles[4] = {{0x0800, static_cast<std::int16_t>(along - 0x0480)},
                                        {0x0800, static_cast<std::int16_t>(along + 0x0280)},
                                        {0x0600, static_cast<std::int16_t>(along + 0x0280)},
                                        {0x0600, static_cast<std::int16_t>(along - 0x0480)}};
        const auto* steps = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(slot, R_STEPS)));
        std::uint16_t direction = byte_at(slot, R_VOLLEY_DIR);
        for (std::size_t i = 0; i < 4; ++i) {
            // Steps add up from muzzle to muzzle: steps a and b put the first bullet at direction
            // + a and the second at direction + a + b.
            direction = static_cast<std::uint16_t>(direction + arcade_word_read(steps, 2 * i));
            reg_d0 = 0x00080016;
            reg_d1 = direction;
            reg_d2 = pair(rail.y, rail.x);
            reg_d3 = pair(muzzles[i].y, muzzles[i].x);
            reg_d4 = 0;
            reg_a6 = e0;
            reg_a5 = slot;
            bullet_fire256_fast();
        }
    }
    // Reloading R_SHOTS_LEFT to R_SHOTS is also what makes the next volley aim afresh. The count
    // of 1 replaces the shot period set by rail_modes before the call.
    if (ran_out(slot, R_SHOTS_LEFT)) {
        byte_set(slot, R_COUNT, 1);
        byte_set(slot, R_SHOTS_LEFT, byte_at(slot, R_SHOTS));
        word_set(slot, R_MODE, 3);
    }
}

// Mode 0 slides and fires fans, mode 1 opens, mode 2 fires the volley and the default mode closes.
// Mode 2 alone leaves out rail_step, so the turret stands still and its muzzles keep their place
// through a volley.
void rail_modes(std::uint8_t* e0, std::uint8_t* slot) {
    switch (word_at(slot, R_MODE)) {
    case 0:
        reg_a6 = e0;
        reg_a5 = slot;
        rail_turret_fire();
        if (ran_out(slot, R_COUNT)) {
            byte_set(slot, R_COUNT, 16);
            word_set(slot, R_MODE, 1);
        }
        rail_step(slot);
        break;
    case 1:
        if (countdown_reloads(slot, R_FRAME_COUNT, R_FRAME_PERIOD)) {
            const auto at = static_cast<std::uint16_t>(word_at(slot, R_FRAME) + 4);
            word_set(slot, R_FRAME, at);
            rail_frame_set(e0, at);
            if (at == 28) word_set(slot, R_MODE, 2);
        }
        rail_step(slot);
        break;
    case 2:
        if (ran_out(slot, R_COUNT)) {
            byte_set(slot, R_COUNT, byte_at(slot, R_SHOT_PERIOD));
            rail_volley_shot(e0, slot);
        }
        break;
    default:
        // The frame countdown is not touched until the pause is over, because the second test is
        // skipped while the first is false.
        if (ran_out(slot, R_COUNT) && countdown_reloads(slot, R_FRAME_COUNT, R_FRAME_PERIOD)) {
            const auto at = static_cast<std::uint16_t>(word_at(slot, R_FRAME) - 4);
            word_set(slot, R_FRAME, at);
            rail_frame_set(e0, at);
            if (at == 0) {
                // The wait in mode 0 can end in the middle of a series of fans, so both fan
                // counters are set afresh for the next one.
                byte_set(slot, R_FAN_COUNT, 16);
                word_set(slot, R_MODE, 0);
                byte_set(slot, R_COUNT, static_cast<std::uint8_t>(128 - g_rank_2_16));
                byte_set(slot, R_FANS_LEFT, byte_at(slot, R_FANS));
            }
        }
        rail_step(slot);
        break;
    }
}

void rail_draw(std::uint8_t* e0, std::uint8_t* slot) {
    draw_layer3(e0);
    EnemyEntity& turret = entity_at(e0 + ENTITY_BYTES);
    // Adds the offset to the stored x and leaves it there. The caller must have copied rail.x into
    // turret.x in the same frame, or the offset would pile up from frame to frame.
    turret.x = static_cast<std::int16_t>(turret.x + sword_at(slot, R_ALONG));
    draw_layer3(e0 + ENTITY_BYTES);
    reg_a6 = e0;
}

void rail_chain_explosion(std::uint8_t* e0, std::uint8_t* slot, std::int16_t along) {
    const EnemyEntity& rail = entity_at(e0);
    // These two bullets and the pickups below exclude each other: rail_pickups needs g_loop to be
    // 0.
    if (g_loop != 0) {
        for (const int side : {0x0200, -0x0200}) {
            reg_d0 = 0xFFF80013;
            reg_d1 = 128;
            reg_d2 = pair(rail.y, rail.x);
            reg_d3 = pair(0, along + side);
            reg_d4 = 0;
            reg_a6 = e0;
            reg_a5 = slot;
            bullet_fire256_fixed();
        }
    }
    sfx_explosion_air_medium();
    Explosion& x = explosion_at(rail, 0x0C);
    x.draw_code = 8;
    x.ground = 2;
    x.debris = 0;
    x.debris_variant = 0;
    x.start_offset = arcade_long_make(pair(-0x0200, along));
    if (rail_pickups(slot)) {
        rail_pickup(e0, 72, static_cast<std::int16_t>(along + 0x0200));
        rail_pickup(e0, 72, static_cast<std::int16_t>(along - 0x0200));
    }
}

// The destroyed rail lies on the ground while explosions run outward along it.
void rail_wreck(std::uint8_t* e0, std::uint8_t* slot) {
    EnemyEntity& rail = entity_at(e0);
    EnemyEntity& turret = entity_at(e0 + ENTITY_BYTES);
    reg_a6 = e0;
    entity_follow_scroll();
    turret.y = rail.y;
    turret.x = rail.x;
    // Each side moves 0x0800 outward until it passes its own limit. With rail.x at 0x1C00 and the
    // turret centred, the left side explodes at 0x1400, 0x0C00, 0x0400 and -0x0400, the right side
    // at 0x2400, 0x2C00, 0x3400 and 0x3C00. The left sum is compared signed because its limit is
    // negative.
    if (countdown_reloads(slot, R_CHAIN_COUNT, R_CHAIN_PERIOD)) {
        const std::int16_t left = sword_at(slot, R_CHAIN_LEFT);
        if (static_cast<std::int16_t>(rail.x + left) >= -0x0800) {
            rail_chain_explosion(e0, slot, left);
            word_set(slot, R_CHAIN_LEFT, left - 0x0800);
        }
        const std::int16_t right = sword_at(slot, R_CHAIN_RIGHT);
        if (static_cast<std::uint16_t>(rail.x + right) <= 0x4000) {
            rail_chain_explosion(e0, slot, right);
            word_set(slot, R_CHAIN_RIGHT, right + 0x0800);
        }
    }
    // The kill frame counts too, since rail_kill calls this directly. A start value of n removes
    // the rail on the nth call, before drawing, so n must not be 0.
    const auto left = static_cast<std::uint16_t>(word_at(slot, R_WRECK) - 1);
    word_set(slot, R_WRECK, left);
    if (left == 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    rail_draw(e0, slot);
}

void rail_kill(std::uint8_t* e0, std::uint8_t* slot, std::uint8_t hits) {
    EnemyEntity& rail = entity_at(e0);
    EnemyEntity& turret = entity_at(e0 + ENTITY_BYTES);
    sfx_explosion_ground_large();
    reg_d0 = 0x88;
    reg_d1 = hits;
    reg_a6 = e0;
    score_add();
    rail.flags = DESTROYED_WORD;
    turret.flags = 0x8000;
    colour_byte_set(rail, byte_at(slot, R_COLOUR));
    colour_byte_set(turret, byte_at(slot, R_TURRET_COLOUR));
    const std::int16_t along = sword_at(slot, R_ALONG);
    if (rail_pickups(slot)) rail_pickup(e0, 76, along);
    Explosion& x = explosion_at(rail, 0x0D);
    x.draw_code = 12;
    x.ground = 2;
    x.debris = 0;
    x.debris_variant = 0x0400;
    x.start_offset = arcade_long_make(pair(-0x0600, along));
    // The blast above already covers the turret's own place, so the chain starts one step of
    // 0x0800 to each side of it.
    word_set(slot, R_CHAIN_LEFT, along - 0x0800);
    word_set(slot, R_CHAIN_RIGHT, along + 0x0800);
    rail_wreck(e0, slot);
}

// ---- Reactor ----

constexpr std::size_t X_SEEN = 23, X_PERIOD = 24, X_COUNT = 25, X_FRAME = 26;

}  // namespace

// The argument is one less than the number of entities used: 0 here for one, 1 for the rail and
// its turret.
void crane_turret_first() { enemy_set_entity_count(0); }

void crane_turret_start() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    reg_a0 = bytes(crane_turret_start_table_3.data());
    enemy_init_entities();
    reg_set_w(reg_d0, 14);
    reg_a0 = bytes(crane_turret_start_table_2.data());
    enemy_set_task_state();
    reg_a6 = e0;
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& t = entity_at(e0);
    // Comes after enemy_set_task_state, which supplies the count being shortened; so do the sign
    // changes of the muzzle offsets below.
    byte_set(slot, C_COUNT, static_cast<std::uint8_t>(byte_at(slot, C_COUNT) - g_rank_3_16));
    // A nonzero ENTITY_OWN byte asks for the mirrored crane and is cleared once read. crane_shot
    // compares the whole high colour byte with MIRROR_FLIP, so no other bit may be set there.
    if (arcade_byte_read(e0, ENTITY_OWN) != 0) {
        t.colour = static_cast<std::uint16_t>(t.colour | (MIRROR_FLIP << 8));
        arcade_byte_write(e0, ENTITY_OWN, 0);
        word_set(slot, C_MUZZLE_B, -sword_at(slot, C_MUZZLE_B));
        word_set(slot, C_MUZZLE_A, -sword_at(slot, C_MUZZLE_A));
    }
    // The table holds a colour and a flash mask for each stage, and stages past the fifth share
    // the fifth pair. A g_stage_x2 of 6 gives stage 3, bytes 6 and 7.
    const std::size_t stage = g_stage_x2 / 2 < 5 ? g_stage_x2 / 2 : 4;
    const std::uint8_t colour = crane_turret_start_table[2 * stage];
    colour_byte_set(t, colour);
    byte_set(slot, C_COLOUR, colour);
    byte_set(slot, C_FLASH, crane_turret_start_table[2 * stage + 1]);
    reg_a6 = e0;
}

void crane_turret() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& t = entity_at(e0);
    // One unsigned comparison covers both edges: y from -0x1C00 up to 0x8BFF, taken as 16 bits, is
    // inside. Leaving counts only after C_SEEN is set, so a crane that starts outside is not
    // removed before it arrives.
    if (static_cast<std::uint16_t>(t.y + 0x1C00) < 0xA800) {
        byte_set(slot, C_SEEN, 1);
    } else if (byte_at(slot, C_SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    if (!destroyed(t)) {
        std::uint32_t credit = 0;
        reg_a6 = e0;
        if (enemy_hit_flash_step(reinterpret_cast<std::uint8_t*>(&t.colour), byte_at(slot, C_COLOUR),
                                 byte_at(slot, C_FLASH), 0x057F, credit)) {
            crane_kill(e0, slot, static_cast<std::uint8_t>(credit));
        } else {
            // The crane holds its modes until y reaches 0x1000, and while enemies are stopped, but
            // is still drawn.
            if (g_enemies_stopped == 0 && t.y > 0x0FFF) crane_modes(e0, slot);
            draw_layer3(e0);
            reg_a5 = slot;
            return;
        }
    }
    // Signed, so a start value of n draws the wreck n times and removes it on the call after.
    const auto left = static_cast<std::int16_t>(word_at(slot, C_WRECK) - 1);
    word_set(slot, C_WRECK, left);
    reg_a6 = e0;
    if (left < 0) enemy_remove(); else entity_draw_layer3();
    reg_a6 = e0;
    reg_a5 = slot;
}

void rail_turret_first() { enemy_set_entity_count(1); }

void rail_turret_start() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    reg_a0 = bytes(rail_turret_start_table_2.data());
    enemy_init_entities();
    reg_set_w(reg_d0, 19);
    reg_a0 = bytes(rail_turret_start_table.data());
    enemy_set_task_state();
    reg_a6 = e0;
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& rail = entity_at(e0);
    // Replaces the x left by the path start with a fixed place, corrected for the side scroll.
    rail.x = static_cast<std::int16_t>(0x1C00 - g_side_scroll_x);
    rng_next_word();
    // The signed shift halves the random word and keeps its sign, so the turret can start on
    // either side of the rail's centre.
    const auto along = static_cast<std::int16_t>(static_cast<std::int16_t>(reg_d0) >> 1);
    word_set(slot, R_ALONG, along);
    entity_at(e0 + ENTITY_BYTES).x = static_cast<std::int16_t>(0x1C00 + along);
    rng_next_unsigned();
    if (reg_b(reg_d0) >= 128) word_set(slot, R_SPEED, -sword_at(slot, R_SPEED));
    rng_next();
    const auto r = static_cast<std::int8_t>(reg_b(reg_d0));
    // The random byte is signed and shifts the first wait both ways round 14: -3 takes off 8
    // frames, 5 takes off 24.
    byte_set(slot, R_COUNT, static_cast<std::uint8_t>(byte_at(slot, R_COUNT) - (2 * r + 14)));
    reg_a6 = e0;
}

void rail_turret() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    EnemyEntity& rail = entity_at(e0);
    EnemyEntity& turret = entity_at(e0 + ENTITY_BYTES);
    if (destroyed(rail)) {
        rail_wreck(e0, slot);
        reg_a5 = slot;
        return;
    }
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    // Inside means y from -0x0E00 to 0x7DFF.
    if (static_cast<std::uint16_t>(rail.y + 0x0E00) < 0x8C00) {
        byte_set(slot, R_SEEN, 1);
    } else if (byte_at(slot, R_SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    // Undoes the offset that rail_draw added to x in the previous frame.
    turret.y = rail.y;
    turret.x = rail.x;
    // Only the turret's hit bits are read, so hits on the rail entity have no effect here. Mask
    // 0x5C of the flag byte matches the bits that 0xA3FF clears below, so each hit is counted
    // once.
    const auto hits = static_cast<std::uint8_t>(entity_flag_byte(&turret) & 0x5C);
    if (hits != 0) {
        turret.flags = static_cast<std::uint16_t>(turret.flags & 0xA3FF);
        reg_a6 = e0 + ENTITY_BYTES;
        reg_d1 = hits;
        score_add_no_chain();
        // The flash is an XOR on the colour shown, so hits in successive frames switch it on and
        // off. If the damage colour is showing, the normal colours are taken first, since the XOR
        // would otherwise give a colour that is neither normal nor flash.
        const bool dark = colour_byte(rail) == DAMAGED_COLOUR;
        const std::uint8_t rail_colour = dark ? byte_at(slot, R_COLOUR) : colour_byte(rail);
        const std::uint8_t turret_colour = dark ? byte_at(slot, R_TURRET_COLOUR) : colour_byte(turret);
        // Destruction needs hp below 0; at exactly 0 the turret survives and goes on flashing.
        if (turret.hp < 0) {
            rail_kill(e0, slot, hits);
            reg_a5 = slot;
            return;
        }
        colour_byte_set(rail, static_cast<std::uint8_t>(rail_colour ^ byte_at(slot, R_FLASH)));
        colour_byte_set(turret, static_cast<std::uint8_t>(turret_colour ^ byte_at(slot, R_TURRET_FLASH)));
    } else {
        // In a frame without a hit, both entities get their normal colours back, except when hp is
        // at most 0x077F and the blink counter is at 0.
        const bool low = static_cast<std::uint16_t>(turret.hp) <= 0x077F && g_damage_blink_counter == 0;
        colour_byte_set(rail, low ? DAMAGED_COLOUR : byte_at(slot, R_COLOUR));
        colour_byte_set(turret, low ? DAMAGED_COLOUR : byte_at(slot, R_TURRET_COLOUR));
    }
    if (g_enemies_stopped == 0) {
        if (rail.y <= 0x0FFF) rail_step(slot);
        else rail_modes(e0, slot);
    }
    rail_draw(e0, slot);
    reg_a5 = slot;
}

void rail_turret_fire() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    if (!ran_out(slot, R_FAN_COUNT)) return;
    // Reloaded before the target is looked for, so without a target the fan is tried again after
    // the same delay and R_FANS_LEFT is not used up.
    byte_set(slot, R_FAN_COUNT, g_loop != 0 ? 22 : 18);
    // The fan keeps its fixed directions; the target only decides whether it is fired.
    if (rail_target() == nullptr) {
        reg_a6 = e0;
        return;
    }
    const EnemyEntity& rail = entity_at(e0);
    const std::uint8_t* const directions = g_loop != 0 ? fan_second_loop : fan_first_loop;
    for (std::size_t i = 0; i < 8; ++i) {
        reg_d0 = 0xFFFD0013;
        reg_d1 = directions[i];
        reg_d2 = pair(rail.y, rail.x);
        reg_d3 = pair(0, sword_at(slot, R_ALONG) - 0x0100);
        reg_d4 = 0;
        reg_a6 = e0;
        reg_a5 = slot;
        bullet_fire256_2way();
    }
    // After the last fan of a series the pause replaces the short delay set above. R_FANS_LEFT
    // reloaded with n gives n + 1 fans.
    if (ran_out(slot, R_FANS_LEFT)) {
        byte_set(slot, R_FANS_LEFT, byte_at(slot, R_FANS));
        byte_set(slot, R_FAN_COUNT, byte_at(slot, R_PAUSE));
    }
    reg_a6 = e0;
    reg_a5 = slot;
}

void stage4_reactor_first() { enemy_set_entity_count(0); }

void stage4_reactor_start() {
    std::uint8_t* const e0 = reg_a6;
    reg_a0 = bytes(stage4_reactor_start_table.data());
    enemy_init_entities();
    reg_set_w(reg_d0, 2);
    reg_a0 = bytes(stage4_reactor_start_table_2.data());
    enemy_set_task_state();
    reg_a6 = e0;
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    // The palette is loaded only if the path start did not ask for an end.
    reg_set_w(reg_d0, 18);
    reg_a0 = bytes(D_002618B0.data());
    sprite_palette_load();
    reg_a6 = e0;
}

void stage4_reactor() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    const EnemyEntity& r = entity_at(e0);
    // Inside means y from -0x3800 to 0xA7FF as 16 bits, a taller window than those of the turrets.
    if (static_cast<std::uint16_t>(r.y + 0x3800) < 0xE000) {
        byte_set(slot, X_SEEN, 1);
    } else if (byte_at(slot, X_SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    if (countdown_reloads(slot, X_COUNT, X_PERIOD)) {
        const std::uint16_t at = word_at(slot, X_FRAME);
        arcade_long_write(e0, 10, arcade_long_read(stage4_reactor_table.data(), at));
        // The animation runs backwards through sixteen longs: 60, 56 and so on down to 0, then 60
        // again. The offset is lowered after use, so the frame just written is the one it named
        // before.
        word_set(slot, X_FRAME, at < 4 ? 60 : at - 4);
    }
    reg_a6 = e0;
    entity_draw_layer2();
    reg_a6 = e0;
}
