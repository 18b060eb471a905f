// The enemy bullets' tables: the type records, the link tables the boot fills, and the look
// tables of the movement. This program has the look tables only in part; what it does not have is
// kept neutral (offset 0, sprite code 0, attribute 0, every direction on the first look list).
#include "game/play/bullets_local.hpp"

#include <array>

#include "game/tables/table_checks.hpp"

namespace {

struct TypeRow {
    std::uint16_t flags;
    std::int16_t sprite_dy, sprite_dx;
    std::uint16_t size;
    bool setup;
};

constexpr TypeRow small{0, -512, -512, 0x0210, true};

constexpr TypeRow type_row(std::uint16_t t) {
    const auto plain = [t](std::uint16_t mark, std::int16_t dx, std::uint16_t size, bool setup) {
        return TypeRow{static_cast<std::uint16_t>(0x8100 | mark | t), -1024, dx, size, setup};
    };
    switch (t) {
        case 0: case 1: case 2: return plain(0, -768, 0x0418, false);
        case 3: case 4: case 5: case 6: return plain(0, -512, 0x0410, true);
        case 7: return plain(0, -768, 0x0418, true);
        case 8: case 9: case 10: case 11: case 12: case 13: return plain(0, -768, 0x0418, false);
        case 16: return plain(0x80, -768, 0x0418, false);
        case 17: case 18: return plain(0x80, -768, 0x0418, true);
        case 19: case 22: case 24: {
            TypeRow r = small;
            r.flags = static_cast<std::uint16_t>(0x8100 | t);
            return r;
        }
        case 20: case 21: return plain(0x80, -768, 0x0418, false);
        case 23: case 25: case 26: case 28: case 29: case 34: return plain(0, -768, 0x0418, true);
        case 27: case 30: case 31: case 32: case 33: return plain(0, -512, 0x0410, true);
        case 35: return plain(0x80, -512, 0x0410, true);
        case 36: return plain(0, -768, 0x0418, true);  // ember-mode's own type
        default: return TypeRow{0, 0, 0, 0, false};     // 14 and 15: all zero
    }
}

constexpr bool next_type_has_cancel_look(std::size_t t) {
    return t == 10 || t == 11 || t == 12 || t == 18 || t == 20 || t == 23;
}

consteval std::array<std::uint16_t, BULLET_TYPE_RECORD_WORDS> make_records() {
    std::array<std::uint16_t, BULLET_TYPE_RECORD_WORDS> w{};
    w[0] = 1;  // type 0 takes the second cancel look
    for (std::size_t t = 0; t < BULLET_TYPE_COUNT; ++t) {
        const TypeRow r = type_row(static_cast<std::uint16_t>(t));
        if (r.flags == 0) continue;
        std::uint16_t* rec = &w[1 + BULLET_TYPE_WORDS * t];
        rec[TYPE_FLAGS] = r.flags;
        rec[TYPE_SPRITE_DY] = static_cast<std::uint16_t>(r.sprite_dy);
        rec[TYPE_SPRITE_DX] = static_cast<std::uint16_t>(r.sprite_dx);
        rec[TYPE_SIZE] = r.size;
        rec[TYPE_ATTRIBUTE] = arcade_byte_pair(0x1A, 0);  // palette 26, no attribute bits
        rec[TYPE_SPEED_ADD] = 20;
        rec[TYPE_RUNS_SETUP] = r.setup ? 1 : 0;
        rec[TYPE_NEXT_CANCEL_LOOK] = next_type_has_cancel_look(t) ? 1 : 0;
    }
    return w;
}
constexpr auto records = make_records();

template <std::size_t N>
consteval std::array<ArcadeLong, N> placeholders(std::size_t stride) {
    std::array<ArcadeLong, N> slots{};
    for (std::size_t i = 0; i < N; ++i) slots[i] = slot_placeholder(i * stride);
    return slots;
}

// The oriented looks: entries 0, 1 and 8 whole, and the codes of the first quarter turn (459 to
// 483 in steps of 3); the other quarters mirror them through attribute flips unknown to this program.
consteval std::array<std::uint16_t, D_0024EF30.size()> make_oriented_looks() {
    std::array<std::uint16_t, D_0024EF30.size()> w{};
    for (std::size_t k = 0; k <= 8; ++k) w[k * BULLET_ORIENTED_LOOK_WORDS + 3] = static_cast<std::uint16_t>(459 + 3 * k);
    w[0 * 6 + 0] = 0;   w[0 * 6 + 1] = 512;
    w[1 * 6 + 0] = 64;  w[1 * 6 + 1] = 512;
    w[8 * 6 + 0] = 384; w[8 * 6 + 1] = 0;   w[8 * 6 + 4] = 0x2000;
    return slot_placeholders_stamp(w, {BULLET_SPEED_JUMP_AT, 8, BULLET_SPEED_JUMP_SLOTS, BULLET_SPEED_JUMP_AT});
}

}  // namespace

constinit const std::array<std::uint16_t, BULLET_TYPE_RECORD_WORDS> bullet_type_record_words = records;

constinit BulletLinkTable bullet_type_records = placeholders<BULLET_TYPE_COUNT>(4);
constinit BulletLinkTable bullet_type_setup_routines = placeholders<BULLET_TYPE_COUNT>(4);
constinit BulletLinkTable bullet_move_routines = placeholders<BULLET_TYPE_COUNT>(4);
constinit std::array<ArcadeLong, BULLET_LOOK_LISTS> D_0024EBC0 = placeholders<BULLET_LOOK_LISTS>(4);
constinit std::array<ArcadeLong, BULLET_LOOK_LISTS> D_0024EDB0 = placeholders<BULLET_LOOK_LISTS>(4);
const std::uint16_t bullet_look_lists_n02[BULLET_LOOK_LISTS][BULLET_LOOK_LIST_BYTES / 2] = {};
const std::uint16_t bullet_look_lists_n15[BULLET_LOOK_LISTS][BULLET_LOOK_LIST_BYTES / 2] = {};
const std::uint16_t D_0024EC80[128] = {};

constinit std::array<std::uint16_t, (BULLET_SPEED_JUMP_AT + 8 * BULLET_SPEED_JUMP_SLOTS) / 2> D_0024EF30 =
    make_oriented_looks();

const std::uint16_t D_0024EEB0[32] = {};
const ArcadeLong D_0024ED80[BULLET_CYCLE_STARTS] = {};
const ArcadeLong D_0024EE60[BULLET_CYCLE_STARTS] = {};
const std::uint16_t D_0024EE90[12] = {};

#if EMBER_EDITION
const std::int16_t bullets_update_table[8] = {200, 200, 200, 157, 1000, 0, 0, 0};
const std::int16_t bullets_update_table_2[8] = {187, 188, 200, 185, 1000, 0, 0, 0};
#else
const std::uint16_t D_0024F330[5] = {188, 189, 200, 188, 1000};
#endif
