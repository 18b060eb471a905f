// The places of the bullet and explosion pictures on their fixed texture pages. Only the first
// entries of each table are known; the others are SPRITE_UV_UNKNOWN, and their codes are drawn
// from their own pictures in the sprite data like every other code.
#include "game/play/arcade_sprites.hpp"

#include <initializer_list>

namespace {

template <std::size_t N>
constexpr std::array<SpriteUv, N> uv_table(std::initializer_list<SpriteUv> given) {
    std::array<SpriteUv, N> table{};
    for (SpriteUv& entry : table) entry = SPRITE_UV_UNKNOWN;
    std::size_t i = 0;
    for (const SpriteUv& entry : given) table[i++] = entry;
    return table;
}

constexpr auto g_bullet_uv_0140 = uv_table<718 - 320 + 1>({{2, 2}, {2, 10}, {2, 18}});
constexpr auto g_bullet_uv_0bbf = uv_table<3022 - 3007 + 1>({{18, 354}, {18, 370}});
constexpr auto g_bullet_uv_0bff = uv_table<3086 - 3071 + 1>({{290, 290}, {290, 314}});
constexpr auto g_bullet_uv_1340 = uv_table<5055 - 4928 + 1>({{2, 354}, {2, 370}});
constexpr auto g_bullet_uv_13e0 = uv_table<5195 - 5088 + 1>({{114, 98}, {114, 106}});
constexpr auto g_explosion_uv_11e2 = uv_table<4601 - 4578 + 1>({{2, 2}, {2, 42}});
constexpr auto g_explosion_uv_123e = uv_table<4681 - 4670 + 1>({{130, 2}, {130, 42}});
constexpr auto g_explosion_uv_1286 = uv_table<4765 - 4742 + 1>({{802, 2}, {802, 26}});
constexpr auto g_explosion_uv_12ba = uv_table<4847 - 4794 + 1>({{418, 2}, {418, 66}});

}  // namespace

const std::array<FixedPageRange, FIXED_PAGE_RANGES> g_fixed_page_ranges{{
    {320, 718, g_bullet_uv_0140.data(), SpritePage::bullets},
    {3007, 3022, g_bullet_uv_0bbf.data(), SpritePage::bullets},
    {3071, 3086, g_bullet_uv_0bff.data(), SpritePage::bullets},
    {4928, 5055, g_bullet_uv_1340.data(), SpritePage::bullets},
    {5088, 5195, g_bullet_uv_13e0.data(), SpritePage::bullets},
    {4578, 4601, g_explosion_uv_11e2.data(), SpritePage::explosions},
    {4670, 4681, g_explosion_uv_123e.data(), SpritePage::explosions},
    {4742, 4765, g_explosion_uv_1286.data(), SpritePage::explosions},
    {4794, 4847, g_explosion_uv_12ba.data(), SpritePage::explosions},
}};
