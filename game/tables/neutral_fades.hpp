#pragma once
// Fade scripts over whole palettes, for the fades whose ranges are unknown to this program: each
// range is one palette of 32 sprite or background colours (or 16 text colours), so a fade-in shows
// its palettes, a fade-out or a fade to black hides them. The script words are those of
// game/runtime/video/fade.hpp; a fade-in or fade-out range's target link ships holding its slot's
// placeholder and is stored at boot (game/tables/table_checks.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/video/palette.hpp"
#include "game/tables/table_checks.hpp"

// A range's speed that is the script's own: the speed given to the builder.
inline constexpr std::uint16_t NEUTRAL_FADE_SCRIPT_SPEED = 0xFFFF;

// A palette a range covers: the fade area (NEUTRAL_FADE_SPRITES, NEUTRAL_FADE_BACKGROUND or
// NEUTRAL_FADE_TEXT) and the palette's number in that bank; a speed code of its own, or the
// script's.
struct NeutralFadeRange {
    std::uint16_t area, palette;
    std::uint16_t speed = NEUTRAL_FADE_SCRIPT_SPEED;
};
inline constexpr std::uint16_t NEUTRAL_FADE_SPRITES = 0, NEUTRAL_FADE_BACKGROUND = 8, NEUTRAL_FADE_TEXT = 16;

// Words of a script of N ranges: fade-in 7 a range, fade-out 6, fade to black 4.
inline constexpr std::size_t neutral_fade_in_words(std::size_t n) { return 1 + 7 * n; }
inline constexpr std::size_t neutral_fade_out_words(std::size_t n) { return 1 + 6 * n; }
inline constexpr std::size_t neutral_fade_to_black_words(std::size_t n) { return 1 + 4 * n; }

namespace neutral_fade_detail {
constexpr std::uint16_t colours_of(std::uint16_t area) {
    return static_cast<std::uint16_t>(area == NEUTRAL_FADE_TEXT ? TEXT_PALETTE_COLORS : PALETTE_COLORS);
}
constexpr std::uint16_t offset_of(NeutralFadeRange r) {
    return static_cast<std::uint16_t>(r.palette * colours_of(r.area) * sizeof(ArcadeColor));
}
constexpr std::uint16_t last_of(NeutralFadeRange r) { return static_cast<std::uint16_t>(colours_of(r.area) - 1); }
constexpr std::uint16_t speed_of(NeutralFadeRange r, std::uint16_t script_speed) {
    return r.speed != NEUTRAL_FADE_SCRIPT_SPEED ? r.speed : script_speed;
}

// The fade-ins and fade-outs: a fade-in range leads with its start colour, then both hold the
// area, the palette's offset, the target link (stored at boot), the last colour and the speed.
template <std::size_t N, bool FadeIn>
consteval std::array<std::uint16_t, 1 + (FadeIn ? 7 : 6) * N> toward_targets(
    const std::array<NeutralFadeRange, N>& ranges, std::uint16_t speed, std::uint16_t start_colour) {
    constexpr std::size_t lead = FadeIn ? 1 : 0, range_words = 6 + lead;
    std::array<std::uint16_t, 1 + range_words * N> w{};
    w[0] = N;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t at = 1 + range_words * i + lead;
        if (FadeIn) w[at - 1] = start_colour;
        w[at] = ranges[i].area;
        w[at + 1] = offset_of(ranges[i]);
        w[at + 4] = last_of(ranges[i]);
        w[at + 5] = neutral_fade_detail::speed_of(ranges[i], speed);
    }
    return slot_placeholders_stamp(w, {2 + 2 * (lead + 2), 2 * range_words, N});
}
}  // namespace neutral_fade_detail

// A fade-in from `start_colour` to each range's target (links at byte 8, every 14 bytes).
template <std::size_t N>
consteval std::array<std::uint16_t, 1 + 7 * N> neutral_fade_in(const std::array<NeutralFadeRange, N>& ranges,
                                                               std::uint16_t speed, std::uint16_t start_colour = 0) {
    return neutral_fade_detail::toward_targets<N, true>(ranges, speed, start_colour);
}

// A fade-out toward each range's target (links at byte 6, every 12 bytes).
template <std::size_t N>
consteval std::array<std::uint16_t, 1 + 6 * N> neutral_fade_out(const std::array<NeutralFadeRange, N>& ranges,
                                                                std::uint16_t speed) {
    return neutral_fade_detail::toward_targets<N, false>(ranges, speed, 0);
}

// A fade to black (no links).
template <std::size_t N>
consteval std::array<std::uint16_t, 1 + 4 * N> neutral_fade_to_black(const std::array<NeutralFadeRange, N>& ranges,
                                                                     std::uint16_t speed) {
    std::array<std::uint16_t, 1 + 4 * N> w{};
    w[0] = N;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t at = 1 + 4 * i;
        w[at] = ranges[i].area;
        w[at + 1] = neutral_fade_detail::offset_of(ranges[i]);
        w[at + 2] = neutral_fade_detail::last_of(ranges[i]);
        w[at + 3] = neutral_fade_detail::speed_of(ranges[i], speed);
    }
    return w;
}

// Ranges over the sprite palettes listed.
template <std::size_t N, class Palette>
consteval std::array<NeutralFadeRange, N> neutral_sprite_ranges_of(const std::array<Palette, N>& palettes) {
    std::array<NeutralFadeRange, N> r{};
    for (std::size_t i = 0; i < N; ++i) r[i] = {NEUTRAL_FADE_SPRITES, static_cast<std::uint16_t>(palettes[i])};
    return r;
}
template <std::size_t N, class Palette>
consteval std::array<NeutralFadeRange, N> neutral_sprite_ranges_of(const Palette (&palettes)[N]) {
    return neutral_sprite_ranges_of(std::to_array(palettes));
}

// The start colour of the flashes: white.
inline constexpr std::uint16_t NEUTRAL_FADE_WHITE = 0x7FFF;

// Ranges over the palettes first .. first + N - 1 of one area.
template <std::size_t N>
consteval std::array<NeutralFadeRange, N> neutral_ranges(std::uint16_t area, std::uint16_t first) {
    std::array<NeutralFadeRange, N> r{};
    for (std::size_t i = 0; i < N; ++i) r[i] = {area, static_cast<std::uint16_t>(first + i)};
    return r;
}
// Ranges over sprite palettes first .. first + N - 1.
template <std::size_t N>
consteval std::array<NeutralFadeRange, N> neutral_sprite_ranges(std::uint16_t first) {
    return neutral_ranges<N>(NEUTRAL_FADE_SPRITES, first);
}

// The speed of these fades: fade_speeds entry 3, one unit a frame, so a range arrives in 32 frames.
inline constexpr std::uint16_t NEUTRAL_FADE_SPEED = 3;
inline constexpr unsigned NEUTRAL_FADE_FRAMES = 32;
