/*
 * Queues the sprites of both ships: the ship itself, its shadow, exhaust flame and shields, and
 * the explosion after its loss. player_sprite_update turns the roll into a sprite code and a hit
 * box in the record named by reg_a6, and the draws for each side read that record afterwards. For
 * a live record, one pair of draws works while the ship is in play and the other once it is
 * destroyed. Sprite requests pass through reg_d1 to reg_d4, and the draws for each side give
 * reg_a6 back as they found it. Drawing also steps animation counters in the record, so a second
 * call in a frame speeds the animation up.
 */
#include "game/play/player_draw.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/player_tables.hpp"
#include "game/play/players_local.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

using namespace player_detail;

namespace {

// Roll tables: 17 entries, roll -32 first; entry k = (roll + 32) / 4.
constexpr std::size_t ROLL_ENTRIES = 17;
// The clamp keeps the result within 0 to 16, the range of the roll tables. Roll -32 gives 0, level
// flight gives 8 and roll 32 gives 16.
std::size_t roll_entry(const std::uint8_t* rec) {
    const int roll = std::clamp<int>(sword(rec, pr::roll), -32, 32);
    return static_cast<std::size_t>((roll + 32) / 4);
}
// Any nonzero ship type counts as 1, which keeps the index inside the two-row tables.
int type_row(const std::uint8_t* rec) { return word(rec, pr::ship_type) == 0 ? 0 : 1; }

// The ship's first sprite code by ship type (player_ship_sprite_tables), its shadow's
// (player_ship_shadow_tables), the exhaust pair's first codes (player_exhaust_sprite_tables and
// the pulling-back player_exhaust_slow_sprite_tables; the second code lies 17 further).
constexpr std::uint16_t ship_codes[2] = {719, 736};
constexpr std::uint16_t shadow_codes[2] = {2640, 2657};
constexpr std::uint16_t exhaust_codes[2] = {753, 787};
constexpr std::uint16_t exhaust_slow_codes[2] = {821, 855};
// Each exhaust row is therefore 34 codes long, two runs of 17 roll entries: 753 to 769, then 770
// to 786, and the next row starts at 787.
constexpr std::uint16_t EXHAUST_SECOND = 17;
// The laser-bomb barrier by shield frame / 4 (player_shield_sprite_tables) and its palette by
// side (player_shield_palettes); the invincibility shield's palette by side (player_draw_table).
constexpr std::uint16_t barrier_codes[2][4] = {{2324, 2323, 2322, 2321}, {2496, 2495, 2494, 2493}};
constexpr std::uint16_t barrier_palettes[2] = {6, 6};
constexpr std::uint16_t shield_palettes[2] = {2, 3};
// Flame placements (D_0028C868, the pulling-back D_0028C880): long and short offset, size word.
struct FlamePlacement {
    std::int16_t long_offset, short_offset;
    std::uint16_t size;
};
constexpr FlamePlacement flame_placements[2] = {{-1920, -1024, 0x220}, {-1856, -512, 0x210}};
constexpr FlamePlacement flame_slow_placements[2] = {{-1024, -1024, 0x420}, {-512, -1024, 0x420}};
constexpr std::uint16_t FLAME_PALETTE = 26;

// The hit box (+20, +22) of a roll entry (player_ship_hitbox_tables).
struct RollBox {
    std::uint16_t right, left;
};
// The box is full, 192 on both sides, when level, and one side narrows by 16 per entry as the ship
// rolls: entry 0 gives right 64 and left 192, entry 16 gives right 192 and left 64.
constexpr RollBox roll_box(std::size_t k) {
    return k <= 8 ? RollBox{static_cast<std::uint16_t>(64 + 16 * k), 192}
                  : RollBox{192, static_cast<std::uint16_t>(192 - 16 * (k - 8))};
}

// The invincibility shield's code by shield frame / 4 (player_shield_start_sprites).
std::uint16_t shield_code(std::uint16_t frame) { return static_cast<std::uint16_t>(2585 - std::min<std::uint16_t>(frame / 4, 15)); }

// Packs the position as the draw routines take it in reg_d1, long axis in the high word and short
// axis in the low word.
std::uint32_t pair_of(const std::uint8_t* rec) {
    return (static_cast<std::uint32_t>(word(rec, pr::pos_long)) << 16) | word(rec, pr::pos_short);
}

void draw_regs(std::uint32_t pair, std::uint32_t code, std::uint16_t size, std::uint16_t palette, Routine draw) {
    reg_d1 = pair;
    reg_d2 = code;
    reg_set_w(reg_d3, size);
    reg_set_w(reg_d4, palette);
    draw();
}

// Any nonzero frame selects the second run of codes. Ship type 0 flying level with frame 4 gives
// 753 + 8 + 17 = 778. The recoil is taken off the long axis, so the flame shifts along it.
void flame_draw(std::uint8_t* rec, std::uint16_t first_code, const FlamePlacement& place, std::uint16_t frame,
                std::int16_t recoil) {
    const std::uint16_t code = static_cast<std::uint16_t>(first_code + (frame == 0 ? 0 : EXHAUST_SECOND));
    const auto l = static_cast<std::uint16_t>(word(rec, pr::pos_long) + place.long_offset - recoil);
    const auto s = static_cast<std::uint16_t>(word(rec, pr::pos_short) + place.short_offset);
    draw_regs((static_cast<std::uint32_t>(l) << 16) | s, code, place.size, FLAME_PALETTE, sprite_draw_with_players);
}

// The records of both sides stored in the working replay image at the replay's start (the
// replay snapshot at image offset 0x400 holds player 1's at +0x0C16, player 2's at +0x0C78).
constexpr std::size_t REPLAY_START_RECORD[2] = {0x400 + 0x0C16, 0x400 + 0x0C78};

void ship_draw(int side) {
    std::uint8_t* const saved_a6 = reg_a6;
    // At position 0 of a stage 0 replay the ship is drawn from the record stored in the replay
    // image. The live record is neither read nor stepped, and player_draw_plain leaves the stored
    // one as it was.
    if (g_stage == 0 && g_replay_mode == 2 && g_replay_position == 0) {
        std::uint8_t* const stored = pc_replay + REPLAY_START_RECORD[side];
        if (flags(stored) & PLAYER_IN_PLAY) {
            reg_a6 = stored;
            player_draw_plain();
        }
        reg_a6 = saved_a6;
        return;
    }
    std::uint8_t* const rec = player_record(side);
    if (!(flags(rec) & PLAYER_IN_PLAY) || g_players_hidden) return;
    reg_a6 = rec;
    reg_d0 = flags(rec);
    const int row = type_row(rec);
    // The barrier takes precedence over the invincibility shield. Both step the same shield_frame
    // word, so no more than one of them may run in a frame.
    if (flags(rec) & PLAYER_RECOIL) {
        const std::uint16_t frame = word(rec, pr::shield_frame);
        // shield_frame can still hold up to 60 from the invincibility shield, so the index is
        // capped at 3 until the count has fallen to the barrier's own range.
        draw_regs(coord_pair_sub(pair_of(rec), 0x07FF0600u), barrier_codes[row][std::min<std::uint16_t>(frame / 4, 3)], 0x830,
                  barrier_palettes[side], sprite_draw_with_players);
        const std::uint8_t delay = byte(rec, pr::barrier_delay);
        if (delay != 0) {
            byte_set(rec, pr::barrier_delay, static_cast<std::uint8_t>(delay - 1));
        } else {
            // A code stays for barrier_reload + 1 draws before the frame steps through 12, 8, 4, 0
            // and back to 12.
            byte_set(rec, pr::barrier_delay, byte(rec, pr::barrier_reload));
            word_set(rec, pr::shield_frame, frame == 0 ? 12 : static_cast<std::uint16_t>(frame - 4));
        }
    } else if (g_frame_mod2 != 0 && byte(rec, pr::invincible) != 0) {
        const std::uint16_t frame = word(rec, pr::shield_frame);
        // Less (0xD00, 0x500), each half on its own.
        draw_regs(coord_pair_sub_halves(pair_of(rec), coord_pair_offset(0xD00, 0x500)), shield_code(frame), 0xA28,
                  shield_palettes[side], sprite_draw_with_players);
        // Sixteen steps from 60 down to 0, so the code climbs from 2585 - 15 = 2570 to 2585 and
        // then starts over.
        word_set(rec, pr::shield_frame, frame == 0 ? 60 : static_cast<std::uint16_t>(frame - 4));
    }
    // reg_a6 is set again before each call that takes the record through it, so nothing depends on
    // the sprite routines keeping it.
    reg_a6 = rec;
    if (!g_setting_hitbox_display) entity_draw_with_players();
    reg_a6 = rec;
    ship_afterimage_update();
    if (g_setting_hitbox_display) player_draw_unused();
    if (g_frame_mod2 != 0) {
        // The pulling-back flame needs both a nonzero ship type and bit 0x02 of the held input;
        // type 0 keeps the ordinary flame.
        const bool slow = row == 1 && (byte(rec, pr::held) & 0x02);
        const std::size_t k = roll_entry(rec);
        const std::uint16_t first = static_cast<std::uint16_t>((slow ? exhaust_slow_codes : exhaust_codes)[row] + k);
        const std::uint16_t frame = word(rec, pr::flame_frame);
        flame_draw(rec, first, (slow ? flame_slow_placements : flame_placements)[row], frame, sword(rec, pr::last_recoil));
        // Alternates between 4 and 0, which switches the flame between its two code runs on
        // successive draws.
        word_set(rec, pr::flame_frame, frame < 4 ? 4 : static_cast<std::uint16_t>(frame - 4));
    }
    reg_a6 = saved_a6;
}

// The band of an explosion frame: one or two pieces across the short axis, leaving 0x1000 free
// on each side of the ship.
void band_draw(const std::uint8_t* rec, std::uint32_t code) {
    const auto l = static_cast<std::uint16_t>(word(rec, pr::pos_long) - 0x400);
    const std::uint16_t s = word(rec, pr::pos_short);
    const std::uint16_t palette = word(rec, pr::explosion_palette);
    // The first piece runs from short position 0 to 0x1000 before the ship. Its length goes into
    // the low part of the size word in steps of 64 units: at 0x1C00, 0xC00 >> 6 = 0x30 gives
    // 0x430. Nearer the edge the subtraction would wrap, so the piece is left out.
    if (s > 0x0FFF) {
        draw_regs(static_cast<std::uint32_t>(l) << 16, code, static_cast<std::uint16_t>(0x400 + ((s - 0x1000) >> 6)),
                  palette, sprite_draw_with_players_keep);
    }
    const auto right = static_cast<std::uint16_t>(s + 0x1000);
    // The second piece reaches from 0x1000 past the ship to 0x3800. At 0x1C00 it starts at 0x2C00
    // and is 0x430 too; once its start reaches 0x3800 nothing remains to draw.
    if (right <= 0x37FF) {
        draw_regs((static_cast<std::uint32_t>(l) << 16) | right, code,
                  static_cast<std::uint16_t>(0x400 + ((0x3800 - right) >> 6)), palette, sprite_draw_with_players_keep);
    }
}

void explosion_draw(int side) {
    std::uint8_t* const rec = player_record(side);
    const std::uint16_t f = flags(rec);
    // Runs for a side that is destroyed, no longer in play and not yet done with its explosion.
    if ((f & (PLAYER_IN_PLAY | PLAYER_DESTROYED_FLAG)) != PLAYER_DESTROYED_FLAG || (f & PLAYER_EXPLOSION_DONE)) return;
    std::uint8_t* const saved_a6 = reg_a6;
    // The ship stays visible for this many more frames while the explosion is already being drawn.
    if (const std::uint16_t left = word(rec, pr::ship_frames_left); left != 0) {
        word_set(rec, pr::ship_frames_left, static_cast<std::uint16_t>(left - 1));
        reg_a6 = rec;
        entity_draw_with_players();
    }
    // The cursor is a packed address of an entry whose first long is in turn the address of this
    // frame's draw list. It is read here but not advanced.
    const auto* entry = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(rec, pr::explosion_cursor)));
    const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(entry, 0)));
    // The list is a run of longs, each a command with operands or a plain sprite code, ended by a
    // negative long. Operands differ in size (6, 4 or 2 bytes), so the position is kept in bytes;
    // a wrong step would read every later item askew.
    for (std::size_t at = 0;;) {
        const std::uint32_t value = arcade_long_read(list, at);
        at += 4;
        if (static_cast<std::int32_t>(value) < 0) break;
        if (value == player_explosion::CMD_PLACE) {
            // Offset and size are kept in the record, so they apply to the sprite codes that
            // follow, also in later lists, until the next placement.
            word_set(rec, pr::explosion_long, arcade_word_read(list, at));
            word_set(rec, pr::explosion_short, arcade_word_read(list, at + 2));
            word_set(rec, pr::explosion_size, arcade_word_read(list, at + 4));
            at += 6;
        } else if (value == player_explosion::CMD_BAND) {
            band_draw(rec, arcade_long_read(list, at));
            at += 4;
        } else if (value == player_explosion::CMD_SHORT) {
            // Moves the record's own short position, so later sprites and bands in the list follow
            // it and the change outlasts this draw.
            word_set(rec, pr::pos_short, arcade_word_read(list, at));
            at += 2;
        } else {
            const std::uint32_t offset =
                (static_cast<std::uint32_t>(word(rec, pr::explosion_long)) << 16) | word(rec, pr::explosion_short);
            draw_regs(coord_pair_add(pair_of(rec), offset), value, word(rec, pr::explosion_size), word(rec, pr::explosion_palette),
                      sprite_draw_with_players_keep);
        }
    }
    reg_a6 = saved_a6;
}

}  // namespace

// in: reg_a6 = the player record. Sets the sprite code that the ship draw uses later, so it has to
// run first for the roll to show in the same frame.
void player_sprite_update() {
    std::uint8_t* const rec = reg_a6;
    const std::size_t k = roll_entry(rec);
    const int row = type_row(rec);
    arcade_long_write(rec, pr::sprite, static_cast<std::uint32_t>(ship_codes[row] + k));
    RollBox box = roll_box(k);
    // The Ivory Crown edition takes 64 off both sides. The smallest side of the ordinary box is
    // 64, so the result reaches 0 at full roll but does not wrap.
    if (ivory_crown_active()) {
        box.right = static_cast<std::uint16_t>(box.right - 64);
        box.left = static_cast<std::uint16_t>(box.left - 64);
    }
    word_set(rec, pr::box_right, box.right);
    word_set(rec, pr::box_left, box.left);
    // The shadow uses the frames on which the flame is not drawn, and is left out in later loops
    // and in stage 2.
    if (g_players_hidden == 0 && g_frame_mod2 == 0 && g_loop == 0 && g_stage != 2) {
        // Halves the distance to a centre point, so the shadow moves half as far as the ship. The
        // signed cast keeps positions below the centre right: 0x1000 around 0x1C00 is -0xC00,
        // halved -0x600, giving 0x1600.
        const auto halve = [](std::uint16_t v, std::uint16_t centre) {
            return static_cast<std::uint16_t>((static_cast<std::int16_t>(v - centre) >> 1) + centre);
        };
        const std::uint32_t pair = (static_cast<std::uint32_t>(halve(word(rec, pr::pos_long), 0x1400)) << 16) |
                                   halve(word(rec, pr::pos_short), 0x1C00);
        draw_regs(coord_pair_sub(pair, 0x01FF0200u), static_cast<std::uint32_t>(shadow_codes[row] + k), 0x210, 24,
                  sprite_draw_with_player_shadows);
    }
    reg_a6 = rec;
    maximum_score_add(rec);
}

void p1_draw() { ship_draw(0); }
void p2_draw() { ship_draw(1); }
// Despite the name, this draws the side's explosion and does nothing while the ship is in play.
void p1_draw_while_entering() { explosion_draw(0); }
void p2_draw_while_entering() { explosion_draw(1); }

// in: reg_a6 = the record, which may be a stored one. Draws the ship level, entry 17 / 2 = 8, so
// type 0 uses code 727; the sprite field is swapped for the draw and put back, leaving the record
// unchanged.
void player_draw_plain() {
    std::uint8_t* const rec = reg_a6;
    const int row = type_row(rec);
    const std::uint32_t kept = arcade_long_read(rec, pr::sprite);
    arcade_long_write(rec, pr::sprite, static_cast<std::uint32_t>(ship_codes[row] + ROLL_ENTRIES / 2));
    entity_draw_with_players();
    arcade_long_write(rec, pr::sprite, kept);
    if (g_frame_mod2 != 0) {
        // Takes the flame frame from the global counter instead of the record: g_frame_mod4 of 1
        // gives 0 and 3 gives 4, so the flame still alternates without flame_frame being stepped.
        const std::uint16_t frame = static_cast<std::uint16_t>((g_frame_mod4 >> 1) * 4);
        flame_draw(rec, static_cast<std::uint16_t>(exhaust_codes[row] + ROLL_ENTRIES / 2), flame_placements[row], frame,
                   0);
    }
    reg_a6 = rec;
}

void player_draw_unused() {}
