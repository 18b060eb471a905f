// The items' tables: record templates by kind, the kinds' frames and the taken animations.
#include "game/play/items.hpp"

namespace {

constexpr std::uint16_t neg(int v) { return static_cast<std::uint16_t>(v); }

// Words +6 .. +30: sprite offsets, 2 zero words, the frame word, the hit box, 4 zero words.
constexpr ItemTemplate item_template(int dy, int dx, std::uint16_t frame, std::uint16_t box_long,
                                     std::uint16_t box_short) {
    return {neg(dy), neg(dx), 0, 0, frame, box_long, box_long, box_short, box_short, 0, 0, 0, 0};
}

template <std::size_t Frames>
constexpr std::array<std::uint16_t, 4 + 2 * Frames> taken_animation(int dy, int dx, std::uint16_t size,
                                                                    std::uint32_t first) {
    std::array<std::uint16_t, 4 + 2 * Frames> a{neg(dy), neg(dx), size, 0};
    for (std::size_t i = 0; i < Frames; ++i) {
        a[4 + 2 * i] = static_cast<std::uint16_t>((first + i) >> 16);
        a[5 + 2 * i] = static_cast<std::uint16_t>(first + i);
    }
    return a;
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> frames_from(std::uint32_t first) {
    std::array<std::uint32_t, N> a{};
    for (std::size_t i = 0; i < N; ++i) a[i] = first + static_cast<std::uint32_t>(i);
    return a;
}

}  // namespace

// Kinds 6 and 7 have no item data: nothing spawns their codes, and their templates are zero.
const std::array<ItemTemplate, 8> D_0026B090{
    item_template(-1024, -768, 0x418, 1536, 1280),   // power-up
    item_template(-1024, -1024, 0x420, 1536, 1792),  // maximum power-up
    item_template(-1024, -768, 0x418, 1536, 1280),   // bomb
    item_template(-1024, -768, 0, 1536, 1280),       // hyper item of player 1
    item_template(-1024, -1024, 0x420, 1536, 1280),  // extend
    item_template(-1024, -768, 0, 1536, 1280),       // hyper item of player 2
    ItemTemplate{},
    ItemTemplate{},
};

const std::array<std::uint32_t, 4> item_powerup_frames = frames_from<4>(2874);
const std::array<std::uint32_t, 4> item_max_powerup_frames = frames_from<4>(2898);
const std::array<std::uint32_t, 4> item_bomb_frames = frames_from<4>(2878);
const std::array<std::uint32_t, 4> item_extend_frames = frames_from<4>(2902);
const std::array<std::uint32_t, 16> item_hyper_frames = frames_from<16>(2882);

// The four taken animations share the power-ups' placement and size.
const std::array<std::uint16_t, 4 + 2 * ITEM_TAKEN_FRAMES> D_0026AFC0 =
    taken_animation<ITEM_TAKEN_FRAMES>(-1024, -2560, 0x450, 2981);
const std::array<std::uint16_t, 4 + 2 * ITEM_TAKEN_FRAMES> D_0026AF40 =
    taken_animation<ITEM_TAKEN_FRAMES>(-1024, -2560, 0x450, 2957);
const std::array<std::uint16_t, 4 + 2 * ITEM_TAKEN_FRAMES> item_bomb_table =
    taken_animation<ITEM_TAKEN_FRAMES>(-1024, -2560, 0x450, 2933);
const std::array<std::uint16_t, 4 + 2 * ITEM_TAKEN_FRAMES> item_extend_table =
    taken_animation<ITEM_TAKEN_FRAMES>(-1024, -2560, 0x450, 2909);
const std::array<std::uint16_t, 4 + 2 * ITEM_REFUSED_FRAMES> item_taken_begin_with_sound_table =
    taken_animation<ITEM_REFUSED_FRAMES>(-1024, -1536, 0x430, 4004);
