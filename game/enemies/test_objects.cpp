#include "game/enemies/test_objects.hpp"

#include <cstddef>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/items.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

constinit std::array<std::uint16_t, 4> g_explosion_test_labels =
    slot_placeholders_stamp(std::array<std::uint16_t, 4>{}, {0, 4, 2});
// What the labels show is the test's own choice: sprite code 0 for both sets.
const std::array<std::uint16_t, 2> g_explosion_test_labels_at_0{0, 0};
const std::array<std::uint16_t, 2> g_explosion_test_labels_at_2{0, 0};
Routine g_item_test_spawn = item_spawn;

namespace {

constexpr std::uint16_t INPUT_UP = 0x01, INPUT_DOWN = 0x02, INPUT_B = 0x20, INPUT_C = 0x40;
constexpr std::int16_t START_Y = 0x3800, START_X = 0x1C00;
constexpr std::uint16_t DEBUG_NUMBER_LAST = 4, WRECK_KIND_LAST = 3;

// Entity templates, long form: flags, sprite offsets, code (high word first), size, no hit box,
// no hit points, direction and speed 0, attribute word, draw layer 0.
constexpr std::uint16_t TEMPLATE_OFFSET = static_cast<std::uint16_t>(-512);
constexpr std::uint16_t test_template[14] = {0x8000, TEMPLATE_OFFSET, TEMPLATE_OFFSET, 0, 235, 0x0210, 0,
                                             0,      0,               0,               0, 0,   arcade_byte_pair(0, 0x10), 0};
constexpr std::uint16_t map_cell_template[14] = {0x8000, TEMPLATE_OFFSET, TEMPLATE_OFFSET, 0, 235, 0x0210, 0,
                                                 0,      0,               0,               0, 0,   arcade_byte_pair(0, 0x08), 0};

// Start data copied into the slot from +22: the spawn tests' word +24 is their start delay; the
// explosion test's word +24 holds the period reload (0x70) in its low byte and the first
// countdown (0x10) in its high byte.
constexpr std::uint16_t spawn_test_start[2] = {0, 4};
constexpr std::uint16_t explosion_test_start[2] = {0, arcade_byte_pair(0x70, 0x10)};
constexpr std::uint16_t map_cell_start[2] = {0, 0};

constexpr std::size_t SLOT_SET = 22;              // byte: the explosion set, 0 or 1
constexpr std::size_t SLOT_DELAY_WORD = 24;       // the spawn tests' start delay
constexpr std::size_t SLOT_TIMER_WORD = 24;       // the explosion test's reload and countdown

// The nine places of the explosion test (y, x).
struct Place {
    std::int16_t y, x;
};
constexpr Place explosion_places[9] = {{23040, 2560}, {23040, 7168}, {23040, 11776},
                                       {15360, 2560}, {15360, 7168}, {15360, 11776},
                                       {7680, 2560},  {7680, 7168},  {7680, 11776}};
constexpr std::uint16_t EXPLOSION_TEST_DRAW_CODE = 16;
constexpr std::uint16_t EXPLOSION_SECOND_TABLE = 0x80;
constexpr std::uint32_t MARKER_SPRITE = 43;
constexpr std::uint16_t MARKER_SIZE = 0x0208;
constexpr std::int16_t MARKER_DY = -768, MARKER_DX = -256, LABEL_SHIFT = 0x400;

std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

// Entity from the template, start data into the slot, the entity at the field's centre.
template <std::size_t N>
void test_object_start(const std::uint16_t* entity_template, const std::uint16_t (&start)[N]) {
    std::uint8_t* const entity = reg_a6;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entity_template));
    enemy_init_entities();
    reg_a6 = entity;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(start));
    reg_set_w(reg_d0, N - 1);
    enemy_set_task_state();
    auto& e = *reinterpret_cast<EnemyEntity*>(entity);
    e.y = START_Y;
    e.x = START_X;
}

// Steps 1-2 of kinds 1, 3 and 4: true on the frame a spawn with debug number reg_d0.w (0 to
// `last`) is due.
bool spawn_test_due(std::uint16_t last = DEBUG_NUMBER_LAST) {
    std::uint8_t* const entity = reg_a6;
    entity_move_by_p2_stick();
    reg_a6 = entity;
    const std::uint16_t delay = arcade_word_read(reg_a5, SLOT_DELAY_WORD);
    if (delay != 0) {
        arcade_word_write(reg_a5, SLOT_DELAY_WORD, static_cast<std::uint16_t>(delay - 1));
        return false;
    }
    input_get_p2_pressed();
    if ((reg_w(reg_d0) & INPUT_C) == 0) return false;
    debug_number_get();
    return reg_w(reg_d0) <= last;
}

void explosion_test_spawn_set(std::uint8_t set) {
    input_get_p2_held();
    const std::uint16_t table = (reg_w(reg_d0) & INPUT_B) != 0 ? EXPLOSION_SECOND_TABLE : 0;
    for (std::size_t i = 0; i < std::size(explosion_places); ++i) {
        reg_set_w(reg_d0, static_cast<std::uint16_t>((set * 9 + i) | table));
        explosion_spawn();
        auto& e = *reinterpret_cast<Explosion*>(reg_a0);
        e.y = explosion_places[i].y;
        e.x = explosion_places[i].x;
        e.draw_code = EXPLOSION_TEST_DRAW_CODE;
    }
}

void explosion_test_markers_draw(std::uint8_t set) {
    const std::uint32_t link = arcade_long_read(g_explosion_test_labels.data(), 4 * set);
    const auto* label = static_cast<const std::uint16_t*>(pc_arcade_address_decode(link));
    const std::uint32_t label_code = (static_cast<std::uint32_t>(label[0]) << 16) | label[1];
    reg_set_w(reg_d3, MARKER_SIZE);
    reg_set_w(reg_d4, 0);
    for (const Place& place : explosion_places) {
        const auto y = static_cast<std::int16_t>(place.y + MARKER_DY), x = static_cast<std::int16_t>(place.x + MARKER_DX);
        reg_d1 = pair(y, x);
        reg_d2 = MARKER_SPRITE;
        sprite_draw_layer5_keep();
        reg_d1 = pair(static_cast<std::int16_t>(y - LABEL_SHIFT), static_cast<std::int16_t>(x + LABEL_SHIFT));
        reg_d2 = label_code;
        sprite_draw_layer5_keep();
    }
}

// The stick-steered objects move at speed 16: their motion word (direction byte, speed byte)
// holds 16 in the speed byte, which the stick's moves read (the direction byte is the stick's).
constexpr std::uint16_t STICK_SPEED_16 = arcade_byte_pair(0, 16);
// The animation tests: flags 0xA001, offset (-0x400, -0x300), sprite 0x02D3, size 0x0418, box
// 0x400 all round, HP 1536, palette 21, draw layer 0.
constexpr std::uint16_t anim_test_template[14] = {
    0xA001, static_cast<std::uint16_t>(-0x400), static_cast<std::uint16_t>(-0x300), 0, 0x02D3, 0x0418, 0x400, 0x400,
    0x400,  0x400, 1536, STICK_SPEED_16, arcade_byte_pair(21, 0), 0};
// The wreck test: the spawn tests' sprite and size, not hittable, steered.
constexpr std::uint16_t wreck_test_template[14] = {0x8000, TEMPLATE_OFFSET, TEMPLATE_OFFSET, 0, 235, 0x0210, 0,
                                                   0,      0,               0,               0, STICK_SPEED_16, 0, 0};
// Word +28: frame interval (low, +28) and countdown (high, +29), 2 each; word +30: the frame's
// byte offset. Words +24 and +26 are read by nothing.
constexpr std::uint16_t anim_test_start[5] = {0, arcade_byte_pair(0x0A, 0x15), arcade_byte_pair(0x10, 0x40),
                                              arcade_byte_pair(2, 2), 0};
constexpr std::size_t ANIM_INTERVAL = 28, ANIM_COUNTDOWN = 29, ANIM_OFFSET = 30;
constexpr std::uint16_t ANIM_TEST_PALETTE = 21;

void anim_test_start_at_centre() {
    test_object_start(anim_test_template, anim_test_start);
    reg_set_w(reg_d0, ANIM_TEST_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_0025FF30.data()));
    sprite_palette_load();
}

// offset_mask: the frame table's length in bytes minus 4; draw_back: subtracted from the position
// pair as one 32-bit value.
void anim_test_step(const std::uint16_t* frames, std::uint16_t offset_mask, std::uint32_t draw_back, std::uint16_t size) {
    std::uint8_t* const entity = reg_a6;
    entity_move_by_p2_stick();
    reg_a6 = entity;
    const std::uint8_t countdown = arcade_byte_read(reg_a5, ANIM_COUNTDOWN);
    if (countdown != 0) {
        arcade_byte_write(reg_a5, ANIM_COUNTDOWN, static_cast<std::uint8_t>(countdown - 1));
    } else {
        arcade_byte_write(reg_a5, ANIM_COUNTDOWN, arcade_byte_read(reg_a5, ANIM_INTERVAL));
        arcade_word_write(reg_a5, ANIM_OFFSET,
                          static_cast<std::uint16_t>((arcade_word_read(reg_a5, ANIM_OFFSET) + 4) & offset_mask));
    }
    const auto& e = *reinterpret_cast<const EnemyEntity*>(entity);
    reg_d1 = pair(e.y, e.x) - draw_back;
    reg_d2 = frames[arcade_word_read(reg_a5, ANIM_OFFSET) / 4];
    reg_d3 = size;
    reg_d4 = arcade_byte_read(entity, 28);  // the palette byte
    sprite_draw_layer5();
    reg_a0 = entity;
    enemy_hitbox_debug_draw();
    reg_a6 = entity;
}

}  // namespace

const std::array<std::uint16_t, 16> stage5_anim_test_a_table{0x1D6A, 0x1D6B, 0x1D6C, 0x1D6D, 0x1D6E, 0x1D6F,
                                                              0x1D70, 0x1D71, 0x1D72, 0x1D73, 0x1D74, 0x1D75,
                                                              0x1D76, 0x1D77, 0x1D78, 0x1D79};
const std::array<std::uint16_t, 8> stage5_anim_test_b_table{0x1D7A, 0x1D7B, 0x1D7C, 0x1D7D,
                                                             0x1D7E, 0x1D7F, 0x1D80, 0x1D81};
const std::array<std::uint16_t, 32> D_0025FF30 = neutral_palette(21);

void item_test_count_0() { enemy_set_entity_count(0); }
void item_test_begin() { test_object_start(test_template, spawn_test_start); }
void item_test_update() {
    if (spawn_test_due()) {
        reg_set_w(reg_d0, static_cast<std::uint16_t>(4 * reg_w(reg_d0)));
        std::uint8_t* const entity = reg_a6;
        call_routine(g_item_test_spawn);
        reg_a6 = entity;
    }
    entity_draw();
}

void explosion_test_first() { enemy_set_entity_count(0); }
void explosion_test_setup() { test_object_start(test_template, explosion_test_start); }
void explosion_test_main() {
    input_get_p2_pressed();
    // Sets 0 and 1 only: kinds past the second set would name no script.
    std::uint8_t set = arcade_byte_read(reg_a5, SLOT_SET) & 1;
    if ((reg_w(reg_d0) & (INPUT_UP | INPUT_DOWN)) != 0) {
        set = static_cast<std::uint8_t>(set ^ 1);
        arcade_byte_write(reg_a5, SLOT_SET, set);
    }
    const std::uint16_t timer = arcade_word_read(reg_a5, SLOT_TIMER_WORD);
    const std::uint8_t reload = static_cast<std::uint8_t>(timer);
    auto countdown = static_cast<std::int8_t>((timer >> 8) - 1);
    if (countdown < 0) {
        countdown = static_cast<std::int8_t>(reload);
        explosion_test_spawn_set(set);
    }
    arcade_word_write(reg_a5, SLOT_TIMER_WORD,
                      static_cast<std::uint16_t>((static_cast<std::uint8_t>(countdown) << 8) | reload));
    explosion_test_markers_draw(set);
}

void debris_test_first() { enemy_set_entity_count(0); }
void debris_test_setup() { test_object_start(test_template, spawn_test_start); }
void debris_test_main() {
    if (spawn_test_due()) {
        const std::uint32_t n = reg_w(reg_d0);
        reg_d0 = 0x00020000u | (n * 1024);
        std::uint8_t* const entity = reg_a6;
        debris_spawn();
        reg_a6 = entity;
    }
    entity_draw();
}

void map_cell_test_first() { enemy_set_entity_count(0); }
void map_cell_test_setup() { test_object_start(map_cell_template, map_cell_start); }
void map_cell_test_main() {
    std::uint8_t* const entity = reg_a6;
    entity_move_by_p2_stick();
    reg_a6 = entity;
    entity_draw_with_bullets();
}

void wreck_test_first() { enemy_set_entity_count(0); }
void wreck_test_setup() { test_object_start(wreck_test_template, spawn_test_start); }
void wreck_test_main() {
    if (spawn_test_due(WRECK_KIND_LAST)) {
        reg_d0 = 4u * reg_w(reg_d0);
        reg_set_b(reg_d1, 0);
        std::uint8_t* const entity = reg_a6;
        wreck_spawn();
        reg_a6 = entity;
    }
    entity_draw();
}

void stage5_anim_test_a_first() { enemy_set_entity_count(0); }
void stage5_anim_test_a_start() { anim_test_start_at_centre(); }
void stage5_anim_test_a() { anim_test_step(stage5_anim_test_a_table.data(), 0x3F, pair(0x27FF, 0x1800), 0x28C0); }
void stage5_anim_test_b_first() { enemy_set_entity_count(0); }
void stage5_anim_test_b_start() { anim_test_start_at_centre(); }
void stage5_anim_test_b() { anim_test_step(stage5_anim_test_b_table.data(), 0x1F, pair(0x23FF, 0x1200), 0x2490); }
