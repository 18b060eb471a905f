/*
 * Runs a large cannon made of three entities in a row (body, emitter, extra hit box) and the
 * short-lived particles it requests while charging. The body follows its path, and its falling y
 * drives the modes from approach to charge; the emitter's animation then decides when the beam
 * comes on. An update deals with leaving, destruction, hits, modes, emitter and drawing in that
 * order, with its state in the slot. After the kill a countdown sequence takes over the updates.
 * Values pass through the register globals, so reg_a5 and reg_a6 are set again around calls.
 */
#include "game/enemies/wave_cannon.hpp"

#include <cstddef>
#include <cstdint>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// Slot fields of the cannon.
constexpr std::size_t SEEN = 23, MODE = 24, COVER = 30, EMIT_PERIOD = 34, EMIT_COUNT = 35, EMIT_AT = 36;
constexpr std::size_t EMIT_END = 38, EMIT_RESTART = 40, SLID = 42, SEQUENCE = 44, BOOM_PERIOD = 46;
constexpr std::size_t BOOM_COUNT = 47, WRECK = 48, PROTECTION = 50, FADE_HIGH = 52, FADE_LOW = 54;
// SOUND has two uses in turn: in mode 2 it delays the charge loop, and from the beam on it delays
// the beam loop and then holds one of the negative sound states. CREDIT keeps the hit bits of the
// kill for the later bullet cancels.
constexpr std::size_t SOUND = 56, CREDIT = 58;
// Slot fields of a particle.
constexpr std::size_t P_END = 22, P_PERIOD = 26, P_COUNT = 27, P_TRAIL_Y = 28, P_TRAIL_X = 30, P_OFFSET_X = 32;
// These two offsets are written into the spawn request by particle_request and read back from the
// particle's slot, so both sides must agree on them.
constexpr std::size_t P_OWNER = 36, P_OFFSET_Y = 40;

// Tested in the high byte of the flags; the masks with 0xA3FF clear the same bits, 0x5C00, in the
// whole word.
constexpr std::uint8_t HIT_BITS = 0x5C;
// The flash mask swaps 0x13 and 0x1F: 0x13 ^ 0x0C = 0x1F, and back again on the next hit.
constexpr std::uint8_t NORMAL_COLOUR = 0x13, DAMAGED_COLOUR = 0x19, FLASH_MASK = 0x0C;
// SOUND reaches -1 by counting down past 0 on the update that starts the beam loop; -2 keeps the
// stop from being repeated.
constexpr std::int16_t SOUND_LOOPING = -1, SOUND_STOPPED = -2;
constexpr std::uint16_t BEAM_CODE = 0x1DE6;
constexpr std::size_t ENTITY_BYTES = sizeof(EnemyEntity);

EnemyEntity& entity_at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
std::uint8_t* bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
// y goes in the high word. Casting x to 16 bits unsigned first keeps a negative x from filling the
// y half: pair(0, -1) is 0x0000FFFF.
std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint8_t colour_byte(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.colour); }
void colour_byte_set(EnemyEntity& e, std::uint8_t c) {
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | c);
}
bool destroyed(const EnemyEntity& e) { return (e.flags & 0x80) != 0; }

std::uint8_t byte_at(const std::uint8_t* slot, std::size_t at) { return arcade_byte_read(slot, at); }
void byte_set(std::uint8_t* slot, std::size_t at, std::uint8_t v) { arcade_byte_write(slot, at, v); }
std::uint16_t word_at(const std::uint8_t* slot, std::size_t at) { return arcade_word_read(slot, at); }
void word_set(std::uint8_t* slot, std::size_t at, std::uint16_t v) { arcade_word_write(slot, at, v); }

// A byte countdown with its reload: true on the frame it ran out (and was reloaded).
bool countdown_reloads(std::uint8_t* slot, std::size_t count, std::size_t reload) {
    // The reload update counts too, so a reload value of n gives true once in n + 1 calls, and 0
    // gives true on every call.
    const std::uint8_t left = byte_at(slot, count);
    if (left != 0) {
        byte_set(slot, count, static_cast<std::uint8_t>(left - 1));
        return false;
    }
    byte_set(slot, count, byte_at(slot, reload));
    return true;
}

void palette_load(std::uint16_t palette, const std::uint16_t* colours) {
    reg_set_w(reg_d0, palette);
    reg_a0 = bytes(colours);
    sprite_palette_load();
}

void draw_layer1(std::uint8_t* entity) {
    reg_a6 = entity;
    entity_draw_layer1();
}

void particle_request(std::uint8_t* e0) {
    // The caller's reg_d0 is kept across the request. The owner stored is the emitter, the entity
    // after e0, so particles gather on it and not on the body.
    const std::uint32_t d0 = reg_d0;
    reg_set_w(reg_d0, 164);
    spawn_request_add();
    arcade_long_write(reg_a0, P_OWNER, pc_arcade_address_encode(e0 + ENTITY_BYTES));
    arcade_word_write(reg_a0, P_OFFSET_Y, 0x0800);
    reg_d0 = d0;
}

// The emitter's next frame; the loop between +40 and +38 holds the charge and the beam.
void emitter_step(std::uint8_t* e0, std::uint8_t* slot) {
    if (!countdown_reloads(slot, EMIT_COUNT, EMIT_PERIOD)) return;
    const std::uint16_t at = word_at(slot, EMIT_AT);
    arcade_long_write(e0 + ENTITY_BYTES, 10, arcade_long_read(stage4_wave_cannon_table_3.data(), at));
    // The end is exclusive and tested by equality, so a new EMIT_END must be a multiple of 4 ahead
    // of EMIT_AT. With end 32 and restart 24, offsets 24 and 28 repeat.
    const auto next = static_cast<std::uint16_t>(at + 4);
    word_set(slot, EMIT_AT, next == word_at(slot, EMIT_END) ? word_at(slot, EMIT_RESTART) : next);
}

void wave_cannon_kill(std::uint8_t* e0, std::uint8_t* slot, std::uint8_t hits) {
    EnemyEntity& body = entity_at(e0);
    word_set(slot, CREDIT, hits);
    reg_d0 = 0x788;
    reg_d1 = hits;
    reg_a6 = e0;
    score_add();
    sfx_charge_loop_stop();
    sfx_heli_stop();
    sfx_explosion_extra_1();
    // Bit 0x80 sends later updates to wave_cannon_destroyed. Bit 0x2000, which made the parts
    // hittable, is dropped on all three entities.
    body.flags = 0x8080;
    entity_at(e0 + ENTITY_BYTES).flags = 0x8000;
    entity_at(e0 + 2 * ENTITY_BYTES).flags = 0x8000;
    colour_byte_set(body, NORMAL_COLOUR);
    reg_d1 = word_at(slot, CREDIT);
    bullet_cancel_with_flags();
    reg_a0 = bytes(D_00263C80.data());
    fade_out();
    // fade_out leaves a 32-bit value in reg_d0 that fade_release needs near the end of the
    // sequence, so it is stored in two words.
    word_set(slot, FADE_HIGH, static_cast<std::uint16_t>(reg_d0 >> 16));
    word_set(slot, FADE_LOW, static_cast<std::uint16_t>(reg_d0));
    draw_layer1(e0);
}

void random_explosion(std::uint8_t* e0, std::uint8_t* slot) {
    if (!countdown_reloads(slot, BOOM_COUNT, BOOM_PERIOD)) return;
    const EnemyEntity& body = entity_at(e0);
    installation_random_blast(body.y, body.x, stage4_wave_cannon_table_2, true);
}

// Each frame after the kill: cancelling among random explosions, the double blast, the wreck.
void wave_cannon_destroyed(std::uint8_t* e0, std::uint8_t* slot) {
    EnemyEntity& body = entity_at(e0);
    const std::uint16_t sequence = word_at(slot, SEQUENCE);
    if (sequence != 0) {
        reg_d1 = word_at(slot, CREDIT);
        bullet_cancel_with_flags();
        word_set(slot, SEQUENCE, static_cast<std::uint16_t>(sequence - 1));
        // The value tested is the one before the decrement, so 1 is the last update of the
        // sequence. Older explosions are cleared first, then two blasts are set off 0x0D80 to
        // either side by moving x for the calls and putting it back.
        if (sequence == 1) {
            explosions_clear();
            const std::int16_t x = body.x;
            reg_a6 = e0;
            body.x = static_cast<std::int16_t>(x - 0x0D80);
            wave_cannon_explode();
            body.x = static_cast<std::int16_t>(x + 0x0D80);
            reg_a6 = e0;
            wave_cannon_explode();
            body.x = x;
            sfx_explosion_extra_1();
            vibration_start_pad1(180, 100);
            vibration_start_pad2(180, 100);
        } else {
            if (sequence == 2) {
                // One update before the double blast, the fade stored at the kill is released and
                // the picture fades back in.
                reg_d0 = (static_cast<std::uint32_t>(word_at(slot, FADE_HIGH)) << 16) | word_at(slot, FADE_LOW);
                fade_release();
                reg_a0 = bytes(D_00263C90.data());
                fade_in_and_release();
            }
            random_explosion(e0, slot);
        }
    } else {
        const std::uint16_t wreck = word_at(slot, WRECK);
        if (wreck != 0) {
            reg_d1 = word_at(slot, CREDIT);
            bullet_cancel_with_flags();
            word_set(slot, WRECK, static_cast<std::uint16_t>(wreck - 1));
            // The wreck's sprite and colours change together. The kill set the colour byte to
            // 0x13, which is palette 19, so loading that palette recolours the body.
            if (wreck == 1) {
                arcade_long_write(e0, 10, 0x1DD3);
                palette_load(19, stage4_wave_cannon_table.data());
            }
        }
    }
    draw_layer1(e0);
}

// The modes while enemies move; true when the beam came on this frame.
bool wave_cannon_modes(std::uint8_t* e0, std::uint8_t* slot) {
    EnemyEntity& body = entity_at(e0);
    const std::uint16_t mode = word_at(slot, MODE);
    const auto cover = static_cast<std::int16_t>(word_at(slot, COVER));
    // COVER grows from mode 1 on until it passes 0x23FF; the main routine stops drawing the cover
    // sprite at that same limit.
    if (mode != 0 && cover <= 0x23FF) word_set(slot, COVER, static_cast<std::uint16_t>(cover + 0x40));
    if (mode == 0) {
        // Compared unsigned, so a y of 0x8000 or more counts as still far off and not as negative.
        if (static_cast<std::uint16_t>(body.y) <= 0x7000) {
            word_set(slot, COVER, static_cast<std::uint16_t>(word_at(slot, COVER) - 0x40));
            word_set(slot, MODE, 1);
        }
        return false;
    }
    if (mode == 1) {
        if (body.y <= 0x5000) {
            reg_a0 = bytes(D_00263C70.data());
            fade_out();
            sfx_charge_begin();
            word_set(slot, SOUND, 32);
            word_set(slot, MODE, 2);
        }
        return false;
    }
    // The body slides out of its housing and can be hit once it is out.
    if ((entity_flag_byte(e0) & 0x20) == 0) {
        body.y = static_cast<std::int16_t>(body.y + 0x40);
        // The step that reaches 0x1040 is taken back, leaving a slide of 0x1000, or 64 steps of
        // 0x40 when counted from 0. The flags then set bit 0x2000, which makes body and box
        // hittable and also ends this block.
        const auto slid = static_cast<std::uint16_t>(word_at(slot, SLID) + 0x40);
        word_set(slot, SLID, slid);
        if (slid == 0x1040) {
            body.y = static_cast<std::int16_t>(body.y - 0x40);
            word_set(slot, SLID, 0x1000);
            body.flags = 0xA000;
            entity_at(e0 + 2 * ENTITY_BYTES).flags = 0xA000;
        }
    }
    if (mode == 2) {
        const std::uint16_t sound = word_at(slot, SOUND);
        if (sound != 0) {
            word_set(slot, SOUND, static_cast<std::uint16_t>(sound - 1));
            if (sound == 1) sfx_charge_loop_start();
        }
        particle_request(e0);
        if (static_cast<std::uint16_t>(body.y) <= 0x4600) {
            // The emitter now runs on to offset 28 and repeats offsets 24 and 28 until mode 3
            // moves the end.
            word_set(slot, EMIT_END, 32);
            word_set(slot, EMIT_RESTART, 24);
            word_set(slot, MODE, 3);
        }
    } else if (mode == 3) {
        if (static_cast<std::uint16_t>(body.y) <= 0x4000) {
            // Moving the end to 60 lets the emitter out of the charge loop: it plays offsets 32 to
            // 48 once and then repeats 52 and 56.
            word_set(slot, EMIT_END, 60);
            word_set(slot, EMIT_RESTART, 52);
            reg_a0 = bytes(D_00263CF0.data());
            fade_in_and_release();
            sfx_charge_loop_stop();
            word_set(slot, MODE, 4);
        }
    } else if (mode == 4) {
        // The beam waits for the emitter's animation and not for a position, so mode 4 lasts until
        // emitter_step has written this code.
        if (arcade_long_read(e0 + ENTITY_BYTES, 10) == BEAM_CODE) {
            entity_at(e0 + ENTITY_BYTES).flags = 0xA001;
            sfx_beam_fire();
            word_set(slot, SOUND, 64);
            word_set(slot, MODE, 5);
            return true;
        }
    }
    return false;
}

}  // namespace

// The count is passed less one: 2 gives body, emitter and box.
void stage4_wave_cannon_first() { enemy_set_entity_count(2); }

void stage4_wave_cannon_start() {
    std::uint8_t* const e0 = reg_a6;
    reg_a0 = bytes(D_00263B80.data());
    enemy_init_entities();
    arcade_long_write(reg_a5, 68, pc_arcade_address_encode(bytes(D_00263B80.data()) + WAVE_CANNON_ANIMS_AT));
    // 18 stands for 19 words from slot offset 22, which ends exactly with CREDIT at 58.
    reg_set_w(reg_d0, 18);
    reg_a0 = bytes(stage4_wave_cannon_start_table_3.data());
    enemy_set_task_state();
    reg_a6 = e0;
    enemy_path_start();
    // When the path already asks for the end, the routine leaves before any palette is loaded.
    if (enemy_move_end_requested != 0) return;
    palette_load(19, D_002618B0.data());
    palette_load(20, stage4_wave_cannon_start_table_2.data());
    palette_load(21, stage4_wave_cannon_start_table.data());
    reg_a6 = e0;
}

void stage4_wave_cannon() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& body = entity_at(e0);
    EnemyEntity& emitter = entity_at(e0 + ENTITY_BYTES);
    EnemyEntity& box = entity_at(e0 + 2 * ENTITY_BYTES);
    // In range means y from -0x3800 up to 0xA7FF read as unsigned: -0x3800 gives 0, while -0x3801
    // gives 0xFFFF and is out. SEEN keeps the cannon from being removed before it has come in. The
    // test precedes the destroyed branch, so a wreck leaves the same way.
    if (static_cast<std::uint16_t>(body.y + 0x3800) < 0xE000) {
        byte_set(slot, SEEN, 1);
    } else if (byte_at(slot, SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    if (destroyed(body)) {
        wave_cannon_destroyed(e0, slot);
        reg_a5 = slot;
        return;
    }
    // Shots on the emitter and the beam are dropped.
    emitter.flags = static_cast<std::uint16_t>(emitter.flags & 0xA3FF);
    // Refilled on every update before destruction, so damage to the emitter does not add up.
    emitter.hp = 0x7FFF;
    emitter.y = static_cast<std::int16_t>(body.y - 0x2400);
    emitter.x = body.x;
    box.y = body.y;
    box.x = body.x;
    const std::uint16_t protection = word_at(slot, PROTECTION);
    if (protection != 0) {
        // While the countdown runs, hit points are refilled before the hits are looked at; a hit
        // still scores and flashes but leaves no damage.
        word_set(slot, PROTECTION, static_cast<std::uint16_t>(protection - 1));
        body.hp = 0x7800;
        box.hp = 0x7800;
    }
    const auto hits = static_cast<std::uint8_t>((entity_flag_byte(e0) | entity_flag_byte(&box)) & HIT_BITS);
    if (hits != 0) {
        // The hit bits are cleared once read, so a hit is not counted again on the next update.
        body.flags = static_cast<std::uint16_t>(body.flags & 0xA3FF);
        box.flags = static_cast<std::uint16_t>(box.flags & 0xA3FF);
        reg_a6 = e0;
        reg_d1 = hits;
        score_add_no_chain();
        const std::uint8_t c = colour_byte(body);
        // The damaged colour goes straight to 0x1F because the mask would turn 0x19 into 0x15,
        // outside the flashing pair.
        colour_byte_set(body, c == DAMAGED_COLOUR ? 0x1F : static_cast<std::uint8_t>(c ^ FLASH_MASK));
        // Body and box share one pool: with 100 and 90 left, both go on with 90. When both are hit
        // in one update, only the larger loss counts. The kill needs a value below 0, so exactly 0
        // survives.
        const std::int16_t h = body.hp < box.hp ? body.hp : box.hp;
        body.hp = h;
        box.hp = h;
        if (h < 0) {
            wave_cannon_kill(e0, slot, hits);
            reg_a5 = slot;
            return;
        }
    } else {
        // 0x1DFF is just under a quarter of the 0x7800 set during protection. This branch also
        // ends the hit flash on the first update without a hit.
        const bool low = static_cast<std::uint16_t>(body.hp) <= 0x1DFF && g_damage_blink_counter == 0;
        colour_byte_set(body, low ? DAMAGED_COLOUR : NORMAL_COLOUR);
    }
    reg_a6 = e0;
    reg_a5 = slot;
    enemy_anims_spawn_listed();
    // Read before the modes run, so the update on which the beam comes on is not counted as
    // beaming yet.
    const bool was_beaming = word_at(slot, MODE) == 5;
    bool beam_on = false;
    if (g_enemies_stopped == 0) beam_on = wave_cannon_modes(e0, slot);
    // While this flag is set the emitter's animation stands still, so mode 4 cannot reach the beam
    // frame.
    if (g_no_enemy_bullets == 0) {
        if (beam_on) {
            // Counting from 63, the beam loop starts on the 64th update after this one.
            word_set(slot, SOUND, 63);
        } else if (was_beaming) {
            const auto sound = static_cast<std::int16_t>(word_at(slot, SOUND));
            if (sound != SOUND_LOOPING) {
                word_set(slot, SOUND, static_cast<std::uint16_t>(sound - 1));
                if (sound == 0) sfx_beam_loop_start();
            }
        }
        emitter_step(e0, slot);
    }
    draw_layer1(e0);
    if (emitter.y >= -0x07FF) {
        draw_layer1(e0 + ENTITY_BYTES);
    } else if (static_cast<std::int16_t>(word_at(slot, SOUND)) == SOUND_LOOPING) {
        sfx_heli_stop();
        word_set(slot, SOUND, static_cast<std::uint16_t>(SOUND_STOPPED));
    }
    // Read as signed because mode 0 takes 0x40 off and may leave a value below 0. Colour 20 below
    // is the second palette loaded at the start.
    if (static_cast<std::int16_t>(word_at(slot, COVER)) <= 0x23FF) {
        reg_d2 = 0x00001DD4;
        // (long - 0x4800 - +30, short - 0x0C00) as one long.
        reg_d1 = coord_pair_sub(pair(body.y, body.x),
                                coord_pair_offset(0x4800 + static_cast<std::int16_t>(word_at(slot, COVER)), 0x0C00));
        reg_d3 = 0x1860;
        reg_d4 = 20;
        reg_a6 = e0;
        sprite_draw_layer1();
    }
    reg_a6 = e0;
    reg_a5 = slot;
}

// ---- Tachyon particles ----

void stage4_tachyon_particle_first() { enemy_set_entity_count(0); }

void stage4_tachyon_particle_start() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    reg_a0 = bytes(stage4_tachyon_particle_start_table_2.data());
    enemy_init_entities();
    // 6 stands for seven words, slot offsets 22 to 35, which stops just short of P_OWNER at 36.
    // Longer start data would overwrite the owner and offset that came with the request.
    reg_set_w(reg_d0, 6);
    reg_a0 = bytes(D_00263EB8.data());
    enemy_set_task_state();
    EnemyEntity& p = entity_at(e0);
    p.y = 0;
    p.x = 0x1C00;
    // The pair is drawn for its place in the random sequence; the particles keep their fixed
    // offset from the emitter.
    rng_next_pair_large_d1();
    word_set(slot, P_OFFSET_X, 6);
    rng_next();
    const auto r = static_cast<std::int8_t>(reg_b(reg_d0));
    // Speed is also the particle's lifetime. For r = 0 it is 112 and loses 4 an update, so the
    // particle is removed on its 29th moving update unless its animation ends first.
    arcade_byte_write(e0, ENTITY_SPEED, static_cast<std::uint8_t>(112 + 2 * r));
    rng_next_unsigned();
    // The sum lies between 64 and 191, half of the 256 directions.
    arcade_byte_write(e0, ENTITY_DIRECTION, static_cast<std::uint8_t>((reg_b(reg_d0) & 0x7F) + 64));
    rng_next_0_to_2();
    const std::size_t set = reg_d0 < 3 ? reg_d0 : 2;
    // A row is two longs, the first sprite code and the end code. As the start may be up to 3
    // codes later and the end is tested by equality, the end must be at least 4 above the first.
    const std::uint32_t first = arcade_long_read(stage4_tachyon_particle_start_table.data(), 8 * set);
    arcade_long_write(slot, P_END, arcade_long_read(stage4_tachyon_particle_start_table.data(), 8 * set + 4));
    rng_next_0_to_3();
    arcade_long_write(e0, 10, first + reg_d0);
    reg_a6 = e0;
}

void stage4_tachyon_particle() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    EnemyEntity& p = entity_at(e0);
    if (g_enemies_stopped == 0) {
        const auto* owner = static_cast<const EnemyEntity*>(pc_arcade_address_decode(arcade_long_read(slot, P_OWNER)));
        if (owner == nullptr) {
            // Only the wave cannon's requests name an owner; a particle without one has nothing
            // to circle.
            enemy_remove();
            return;
        }
        const auto offset_y = static_cast<std::int16_t>(word_at(slot, P_OFFSET_Y));
        const auto offset_x = static_cast<std::int16_t>(word_at(slot, P_OFFSET_X));
        // The position is built afresh from the owner on every moving update, so the particle
        // follows the emitter and its distance shrinks as the speed falls.
        p.y = static_cast<std::int16_t>(owner->y + offset_y);
        p.x = static_cast<std::int16_t>(owner->x + offset_x);
        reg_set_w(reg_d4, 1);
        reg_a6 = e0;
        entity_advance_scaled();
        p.y = static_cast<std::int16_t>(p.y + static_cast<std::int16_t>(reg_d2));
        // The same direction and speed with scale 3 instead of 1 give a second place, kept for the
        // trail sprite.
        reg_d1 = arcade_byte_read(e0, ENTITY_DIRECTION);
        reg_d0 = arcade_byte_read(e0, ENTITY_SPEED);
        reg_set_w(reg_d4, 3);
        velocity_from_dir_scaled();
        word_set(slot, P_TRAIL_Y, static_cast<std::uint16_t>(owner->y + offset_y + static_cast<std::int16_t>(reg_d2)));
        word_set(slot, P_TRAIL_X, static_cast<std::uint16_t>(owner->x + offset_x + static_cast<std::int16_t>(reg_d3)));
        const std::uint8_t speed = arcade_byte_read(e0, ENTITY_SPEED);
        arcade_byte_write(e0, ENTITY_SPEED, static_cast<std::uint8_t>(speed - 4));
        if (speed <= 3) {
            reg_a6 = e0;
            enemy_remove();
            return;
        }
    }
    // Outside the stop check, as is the animation below: a stopped particle stays in place and
    // keeps its speed but still flickers and can reach its end code.
    p.colour = static_cast<std::uint16_t>(p.colour ^ 0x6000);
    reg_a6 = e0;
    // Between animation steps only the particle is drawn; the trail sprite appears just on the
    // updates that advance the code.
    if (!countdown_reloads(slot, P_COUNT, P_PERIOD)) {
        entity_draw_layer4();
        reg_a6 = e0;
        return;
    }
    const std::uint32_t code = arcade_long_read(e0, 10) + 1;
    arcade_long_write(e0, 10, code);
    // The end code itself is not shown: the particle is removed before either draw.
    if (code == arcade_long_read(slot, P_END)) {
        enemy_remove();
        return;
    }
    entity_draw_layer4();
    reg_d1 = pair(static_cast<std::int16_t>(word_at(slot, P_TRAIL_Y)), static_cast<std::int16_t>(word_at(slot, P_TRAIL_X))) +
             pair(p.sprite_dy, p.sprite_dx);
    reg_d2 = code;
    reg_d3 = p.sprite[2];
    reg_d4 = p.colour;
    reg_a6 = e0;
    sprite_draw_layer4();
    reg_a6 = e0;
}
