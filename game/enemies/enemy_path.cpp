/*
 * Interprets the byte code that moves an enemy along its path. enemy_path_start must run first: it
 * places the entity, runs the entries ahead of the first motion entry and stores the path at that
 * entry. Then enemy_path_step reads on from the stored path each frame until one motion entry has
 * been applied. Speed entries and commands met on the way take no frame of their own. Commands
 * pass the read position through reg_a0, and enemy_move_end_requested tells both readers to stop
 * because the enemy is gone.
 */
#include "game/enemies/enemy_path.hpp"

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"

// Describes the latest call only: start, step and run_command clear it, and a rejected path sets
// it as the end command does.
std::uint8_t enemy_move_end_requested;

// The order is the byte code's numbering, so moving an entry changes the meaning of existing
// paths: 0x80 loops, 0x8A ends, 0x8B does nothing.
const std::array<Routine, 12> g_enemy_path_commands{
    enemy_path_loop,     enemy_path_draw_layer, enemy_path_ground_hits, enemy_path_air_hits,
    enemy_path_state_23, enemy_path_poke_state, enemy_path_poke_entity, enemy_path_state_25,
    enemy_path_user,     enemy_path_side_scroll, enemy_path_end,        enemy_path_nothing,
};

namespace {

// Entries other than motion that one call reads at most. A loop without a motion entry in its
// body would otherwise never leave the frame; the data never come near this.
constexpr int PATH_ENTRIES_PER_CALL = 256;

EnemySlot& current_slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
EnemyEntity& current_entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }

// Reads byte by byte, so the word may lie at an odd address and the host's byte order does not
// matter.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The velocity is cached in the slot. This bit makes the next moving frame work it out again after
// a change of direction or speed.
void mark_recompute(EnemySlot& slot) {
    arcade_byte_write(&slot, SLOT_CONTROL, static_cast<std::uint8_t>(arcade_byte_read(&slot, SLOT_CONTROL) |
                                                                      SLOT_CONTROL_RECOMPUTE));
}

// A command byte outside the table or a runaway loop: the enemy ends as the end command ends it.
void path_reject() {
    enemy_move_end_requested = 1;
    enemy_remove();
}

// Runs the command at p; false when the enemy has gone. On success reg_a0 is past the command.
bool run_command(const std::uint8_t* p) {
    enemy_move_end_requested = 0;
    // Bits 4 and 5 are ignored, so 0x8A and 0x9A are the same command. Indexes 12 to 15 have no
    // routine and are rejected.
    const unsigned index = p[0] & 0x0Fu;
    reg_a0 = const_cast<std::uint8_t*>(p + 1);
    if (index >= g_enemy_path_commands.size())
        path_reject();
    else
        call_routine(g_enemy_path_commands[index]);
    return enemy_move_end_requested == 0;
}

// Stores a poke's word at byte offset o / 2 of a record of `size` bytes; a word that would not
// lie wholly inside the record is not written.
void poke(std::uint8_t* record, std::size_t size) {
    const std::uint8_t* p = reg_a0;
    const std::uint8_t code = p[0];
    const std::uint16_t a = be16(p + 1), b = be16(p + 3);
    const auto low = static_cast<std::uint16_t>((b >> 4) & 0xFF);
    // The value's two bytes sit four bits off the byte grid: a = 0x0120 and b = 0x0340 give 0x1200
    // | 0x34 = 0x1234.
    const auto value = static_cast<std::uint16_t>(((a & 0x0FF0) << 4) | low);
    const std::size_t offset = code / 2u;
    if (offset + 2 <= size) arcade_word_write(record, offset, value);
    reg_set_w(reg_d0, code);
    reg_set_w(reg_d1, value);
    reg_set_w(reg_d2, low);
    // The five argument bytes are consumed even when the write was skipped, which keeps the stream
    // in step.
    reg_a0 += 5;
}

// Applies one frame of a motion entry and leaves the velocity in reg_d2 and reg_d3. The direction
// byte keeps bit 6, so other code can see from it that the enemy stands still.
void apply_motion(std::uint8_t motion) {
    EnemySlot& slot = current_slot();
    EnemyEntity& entity = current_entity();
    arcade_byte_write(&entity, ENTITY_DIRECTION, static_cast<std::uint8_t>(motion & 0x7F));
    cond_flag = 0;
    if ((motion & 0x40) != 0) {
        reg_set_w(reg_d1, static_cast<std::uint16_t>(motion & 0x7F));
        reg_set_w(reg_d2, 0);
        reg_set_w(reg_d3, 0);
        return;
    }
    const std::uint8_t control = arcade_byte_read(&slot, SLOT_CONTROL);
    // On a recomputing frame entity_velocity supplies the velocity and the addition below is
    // skipped. An entry with count 4 thus has one such frame and three that add the cached
    // velocity.
    if ((control & SLOT_CONTROL_RECOMPUTE) != 0) {
        arcade_byte_write(&slot, SLOT_CONTROL, static_cast<std::uint8_t>(control & ~SLOT_CONTROL_RECOMPUTE));
        entity_velocity();
        slot.velocity_y = static_cast<std::int16_t>(reg_w(reg_d2));
        slot.velocity_x = static_cast<std::int16_t>(reg_w(reg_d3));
        cond_flag = 0;
        return;
    }
    entity.y = static_cast<std::int16_t>(entity.y + slot.velocity_y);
    entity.x = static_cast<std::int16_t>(entity.x + slot.velocity_x);
    reg_set_w(reg_d1, static_cast<std::uint16_t>(motion & 0x7F));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(slot.velocity_y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(slot.velocity_x));
}

}  // namespace

void enemy_path_start() {
    enemy_move_end_requested = 0;
    EnemySlot& slot = current_slot();
    const auto* p = enemy_link_unpack<const std::uint8_t>(slot.path);
    if (p == nullptr) {
        enemy_remove_now();
        return;
    }
    EnemyEntity& entity = current_entity();
    // A slot that brings its own position has no 4-byte header in its stream, so p must not
    // advance here.
    if ((arcade_byte_read(&slot, SLOT_CONTROL) & SLOT_CONTROL_START_POSITION) != 0) {
        entity.y = static_cast<std::int16_t>(slot.start_y);
        entity.x = static_cast<std::int16_t>(slot.start_x + g_side_scroll_x);
    } else {
        entity.y = static_cast<std::int16_t>(be16(p));
        entity.x = static_cast<std::int16_t>(be16(p + 2));
        p += 4;
    }
    for (int read = 0; p[0] >= 0x80; ++read) {
        if (read == PATH_ENTRIES_PER_CALL) {
            path_reject();
            return;
        }
        if (p[0] >= 0xC0) {
            arcade_byte_write(&entity, ENTITY_SPEED, p[1]);
            p += 2;
            continue;
        }
        if (!run_command(p)) return;
        p = reg_a0;
    }
    // Stored only now, still pointing at the motion entry, so the first step call carries that
    // entry out. A command that ended the enemy returns before this.
    arcade_long_set(slot.path, enemy_link_pack(p));
    arcade_byte_write(&entity, ENTITY_DIRECTION, p[0]);
    reg_d1 = 0;
    // Shifts the short axis by the spawn column relative to the scroll, modulo 128. Column 10 with
    // line step 2 gives 8 << 9 = 0x1000, less 0x800, so x grows by 0x800. The sum wraps to 16
    // bits.
    const auto column = static_cast<std::uint16_t>(((slot.column - g_scroll_line_step) & 0x7F) << 9);
    entity.x = static_cast<std::int16_t>(static_cast<std::uint16_t>(entity.x) + column - 0x800);
    mark_recompute(slot);
    slot.path_bytes[0] = slot.path_bytes[1] = 0;
}

void enemy_path_step() {
    enemy_move_end_requested = 0;
    // While enemies are stopped, neither the path nor the repeat count advances, and ground
    // enemies do not follow the scroll here.
    if (g_enemies_stopped != 0) {
        cond_flag = 0;
        reg_set_w(reg_d2, 0);
        reg_set_w(reg_d3, 0);
        return;
    }
    EnemySlot& slot = current_slot();
    if ((arcade_byte_read(&slot, SLOT_SPAWN_FLAGS) & SPAWN_GROUND) != 0) entity_follow_scroll();
    const auto* p = enemy_link_unpack<const std::uint8_t>(slot.path);
    if (p == nullptr) {
        cond_flag = 0;
        reg_set_w(reg_d2, 0);
        reg_set_w(reg_d3, 0);
        return;
    }
    for (int read = 0;; ++read) {
        if (read == PATH_ENTRIES_PER_CALL) {
            path_reject();
            cond_flag = 0;
            return;
        }
        const std::uint8_t first = p[0];
        if (first < 0x80) {
            const std::uint8_t count = p[1];
            // Count 0 never moves the path on, so later entries are not reached.
            if (count == 0) {
                apply_motion(first);
                return;
            }
            const std::uint8_t repeat = arcade_byte_read(&slot, SLOT_REPEAT);
            // With count 3 the repeat byte goes 0, 1, 2, 3 over three calls. The fourth call finds
            // 3, clears it and goes on to the next entry in the same frame, so no frame is lost
            // between entries.
            if (repeat != count) {
                arcade_byte_write(&slot, SLOT_REPEAT, static_cast<std::uint8_t>(repeat + 1));
                apply_motion(first);
                return;
            }
            arcade_byte_write(&slot, SLOT_REPEAT, 0);
            p += 2;
        } else if (first >= 0xC0) {
            arcade_byte_write(&current_entity(), ENTITY_SPEED, p[1]);
            p += 2;
        } else {
            if (!run_command(p)) {
                cond_flag = 0;
                return;
            }
            p = reg_a0;
        }
        // Saved after each consumed entry, so the next frame resumes here.
        arcade_long_set(slot.path, enemy_link_pack(p));
        mark_recompute(slot);
    }
}

void enemy_path_loop() {
    const std::uint8_t n = reg_a0[0];
    // Counts back in 2-byte entries, with the loop command itself as one of them. From a command
    // at address C, n = 3 continues at C - 4, replaying the two entries before it; n = 0 continues
    // at C + 2, just past the command.
    reg_a0 = reg_a0 - 1 - (2 * static_cast<std::ptrdiff_t>(n) - 2);
    reg_d0 = 2u * n;
}

void enemy_path_draw_layer() {
    arcade_byte_write(reg_a6, ENTITY_LAYER, reg_a0[0]);
    reg_a0 += 1;
}

void enemy_path_ground_hits() {
    const std::uint8_t arg = reg_a0[0];
    std::uint8_t flag_byte = entity_flag_byte(reg_a6);
    // Argument 1 clears the bit; other values set it.
    flag_byte = arg == 1 ? static_cast<std::uint8_t>(flag_byte & ~0x20) : static_cast<std::uint8_t>(flag_byte | 0x20);
    entity_flag_byte_set(reg_a6, flag_byte);
    reg_set_b(reg_d0, static_cast<std::uint8_t>(arg - 1));
    reg_a0 += 1;
}

void enemy_path_air_hits() {
    const std::uint8_t arg = reg_a0[0];
    EnemyEntity& entity = current_entity();
    // The two masks are complements: argument 1 clears bits 0x2001, other values set both.
    entity.flags = arg == 1 ? static_cast<std::uint16_t>(entity.flags & 0xDFFE)
                            : static_cast<std::uint16_t>(entity.flags | 0x2001);
    reg_set_b(reg_d0, static_cast<std::uint8_t>(arg - 1));
    reg_a0 += 1;
}

void enemy_path_state_23() {
    arcade_byte_write(reg_a5, 35, reg_a0[0]);
    reg_a0 += 1;
}

void enemy_path_poke_state() { poke(reg_a5, sizeof(EnemySlot)); }
void enemy_path_poke_entity() { poke(reg_a6, sizeof(EnemyEntity)); }

void enemy_path_state_25() {
    arcade_byte_write(reg_a5, 37, reg_a0[0]);
    reg_a0 += 1;
}

void enemy_path_user() {
    arcade_byte_write(reg_a6, ENTITY_OWN, reg_a0[0]);
    reg_a0 += 1;
}

void enemy_path_side_scroll() {
    EnemyEntity& entity = current_entity();
    // Takes off the side scroll that enemy_path_start adds to a slot-given position. The argument
    // byte is skipped unread.
    entity.x = static_cast<std::int16_t>(entity.x - static_cast<std::int16_t>(g_side_scroll_x));
    reg_set_w(reg_d0, g_side_scroll_x);
    reg_a0 += 1;
}

void enemy_path_end() {
    enemy_move_end_requested = 1;
    enemy_remove();
}

void enemy_path_nothing() {}
