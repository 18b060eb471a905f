/*
 * Keeps a sheet of cloud going with just two entities. The start routine puts both at the same
 * point with the second hidden; the frame routine then moves them together and adds up the
 * movement in MOVED. When that sum reaches -SCREEN, place_next sends the entity that NEXT_ENTITY
 * points to back to the top with its next picture. Drawing goes on while enemies are stopped; only
 * the movement waits.
 */
#include "game/enemies/stage3_cloud.hpp"

#include <array>
#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/stage3_kinds_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/video/sprite_entry.hpp"

using namespace stage3_kinds;

namespace {


// Slot words.
constexpr std::size_t MOVED = 24, NEXT_ENTITY = 26, NEXT_PICTURE = 28, CYCLES_LEFT = 30, NO_MORE = 34;
// The words fill the slot from byte 22, so word 2 (32) is NEXT_ENTITY at 26 and word 4 (2) is
// CYCLES_LEFT at 30.
constexpr std::size_t STATE_WORDS = 7;
// Entity byte +30: drawn while non-zero.
constexpr std::size_t DRAWN = ENTITY_LAYER;
constexpr std::int16_t SCREEN = 0x7000, TOP_MARGIN = 0x2000, START_X_LEFT = 2048;
constexpr std::uint16_t END_LINE = 280;

// Templates D_00258410: E0 drawn with the first picture, heading down the long axis at speed 64;
// E1 hidden until its first placement.
constexpr std::uint16_t cloud_entities[2 * 14] = {
    0x8000, 0, 0, 0, 0x1CD1, 0x3920, 0, 0, 0, 0, 0, arcade_byte_pair(32, 64), arcade_byte_pair(23, 0), arcade_byte_pair(1, 0),
    0x8000, 0, 0, 0, 0,      0x3920, 0, 0, 0, 0, 0, 0,             arcade_byte_pair(23, 0), 0};
// Start words D_00258400: E1 placed next, with the second picture; two picture cycles after the
// mid-boss has gone.
constexpr std::uint16_t cloud_state[STATE_WORDS] = {0, 0, 32, 4, 2, 0, 0};
// The cloud pictures (D_00258450) by byte offset / 4.
constexpr std::array<std::uint32_t, 4> D_00258450{0x1CD1, 0x1CD2, 0x1CD3, 0x1CD4};

EnemyEntity& part(std::size_t byte_offset) { return (&entity())[byte_offset / sizeof(EnemyEntity)]; }

// Keeps the overshoot, so the clouds stay exactly 0x7000 apart. With MOVED at -0x7010, y becomes
// -0x9010, which wraps in 16 bits to 0x6FF0; adding SCREEN leaves -0x10 for the next round.
void place_next() {
    EnemyEntity& placed = part(slot_word(NEXT_ENTITY));
    placed.y = static_cast<std::int16_t>(slot_word(MOVED) - TOP_MARGIN);
    arcade_byte_write(&placed, DRAWN, 1);
    arcade_long_write(&placed, 10, D_00258450[(slot_word(NEXT_PICTURE) / 4) & 3]);
    slot_word_set(MOVED, slot_word(MOVED) + SCREEN);
    slot_word_set(NEXT_ENTITY, (slot_word(NEXT_ENTITY) + sizeof(EnemyEntity)) & 0x3F);
    // Only a placement with picture 0 counts a cycle. The first one after the signal drops takes
    // CYCLES_LEFT from 2 to 1 and still shows; the second reaches 0 and is hidden, as NO_MORE then
    // hides the later ones.
    if (slot_word(NEXT_PICTURE) == 0 && g_enemy_signal_e == 0 && slot_word(CYCLES_LEFT) != 0) {
        slot_word_set(CYCLES_LEFT, slot_word(CYCLES_LEFT) - 1);
        if (slot_word(CYCLES_LEFT) == 0) {
            slot_word_set(NO_MORE, 1);
            slot_word_set(NEXT_PICTURE, 4);
            arcade_byte_write(&placed, DRAWN, 0);
            return;
        }
    }
    slot_word_set(NEXT_PICTURE, (slot_word(NEXT_PICTURE) + 4) & 0xF);
    if (slot_word(NO_MORE) != 0) arcade_byte_write(&placed, DRAWN, 0);
}

}  // namespace

void stage3_cloud_first() { enemy_set_entity_count(1); }

void stage3_cloud_start() {
    init_from(cloud_entities, cloud_state, STATE_WORDS);
    entity().y = SCREEN;
    entity().x = static_cast<std::int16_t>(-g_side_scroll_x_prev - START_X_LEFT);
    part(sizeof(EnemyEntity)).y = entity().y;
    part(sizeof(EnemyEntity)).x = entity().x;
}

void stage3_cloud() {
    if (static_cast<std::int16_t>(g_scroll_line) >= END_LINE) {
        enemy_remove();
        return;
    }
    EnemyEntity& second = part(sizeof(EnemyEntity));
    if (g_enemies_stopped == 0) {
        reg_set_w(reg_d0, arcade_byte_read(reg_a6, ENTITY_SPEED));
        reg_set_w(reg_d1, arcade_byte_read(reg_a6, ENTITY_DIRECTION));
        velocity_from_direction();
        const auto v = static_cast<std::int16_t>(reg_w(reg_d2));
        entity().y = static_cast<std::int16_t>(entity().y + v);
        second.y = static_cast<std::int16_t>(second.y + v);
        second.x = entity().x;
        slot_word_set(MOVED, slot_word(MOVED) + v);
        // Relies on v being negative: MOVED falls from 0 and its negation climbs to 0x7000.
        if (static_cast<std::uint16_t>(-slot_word(MOVED)) >= static_cast<std::uint16_t>(SCREEN)) place_next();
    }
    std::uint8_t* const first = reg_a6;
    // The addresses are taken before the loop because entity() follows reg_a6, which is changed
    // for each draw and must be put back afterwards.
    for (EnemyEntity* e : {&entity(), &second}) {
        if (arcade_byte_read(e, DRAWN) == 0) continue;
        reg_a6 = reinterpret_cast<std::uint8_t*>(e);
        entity_draw_layer3_keep();
    }
    reg_a6 = first;
}
